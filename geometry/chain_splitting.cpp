// Point-on-chain test by curve kind and the split of a chain at a point.
#include "geometry/chain_splitting.h"

#include "geometry/curve_construction.h"
#include "geometry/curve_display_points.h"
#include "geometry/geometry_kernel.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <cmath>
#include <initializer_list>

// Finds which segment of a curve chain a point lies on, then builds two new chains that meet at
// that point. The hit tests leave their result in the global ChainHit, and for tessellated curves
// in CurvePointBuffer as well; the cutters read both instead of taking arguments. A split
// therefore has to follow its own hit test, before another test or tessellation overwrites that
// state. The split point must also be in ChainHit by then, and for splines and parabolas the split
// parameter too. Splitting leaves the source chain unchanged and assembles its output from copies
// and newly created pieces.
ChainHitRecord ChainHit = {};

namespace {

constexpr double angleTolerance = 0.001;


// Tests each display segment in the curve buffer; the first hit is recorded.
bool isPointOnDisplaySegments(Curve* curve, const double* p) {
    // Stops at the first hit, so a point on a shared vertex is credited to the earlier segment.
    // With fewer than two buffered points nothing can match.
    for (int32_t k = 0; k + 1 < CurvePointBuffer.pointCount; ++k) {
        if (!isPointOnSegment(CurvePointBuffer.points[k], CurvePointBuffer.points[k + 1], p)) continue;
        ChainHit.hitDisplaySegment = (int16_t)k;
        // Tells splitCurveChainAt that the buffered points can be used for the cut when the kind
        // has no cutter of its own.
        curve->hitKind = curveSegmented;
        return true;
    }
    return false;
}

// The angle at the centre made signed by the side d and the sweep direction w.
double signedAngle(double angle, double d, double w) {
    // The result takes the sign of w and stays within one turn. For an angle of 90 degrees, d and
    // w both positive give 90, d negative with w positive gives 270, d positive with w negative
    // gives -270, and both negative give -90.
    if (d >= 0.0) return w >= 0.0 ? angle : angle - twoPi;
    return w >= 0.0 ? twoPi - angle : -angle;
}

// Carries over only the general attributes. Control points, end points and geometry are left for
// the cutter to fill.
Curve* newPiece(const Curve* segment) {
    Curve* piece = createCurveRecord();
    piece->kind = segment->kind;
    piece->degree = segment->degree;
    piece->layer = segment->layer;
    piece->standalone = 1;
    for (int k = 0; k < 4; ++k) piece->displayFlags[k] = 1;
    return piece;
}

void setControlPoints(Curve* piece, int32_t count) { resizeCurveControlPoints(piece, count); }

// The first piece runs from the segment's start to the split point, the second on to its end.
void joinAtSplitPoint(const Curve* segment, Curve* first, Curve* second) {
    first->endPoints[0] = segment->endPoints[0];
    first->endPoints[1] = ChainHit.splitPoint;
    second->endPoints[0] = ChainHit.splitPoint;
    second->endPoints[1] = segment->endPoints[1];
}

// No live curve other than the segment's own chain ends at the point.
bool isPointUsedElsewhere(const ModelPoint* point, const Curve* segment) {
    // Goes through the segments of every chain in the table and skips only the given segment, so a
    // neighbour in the same chain also counts as use. Points are compared by address, not by
    // position.
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            if (s != segment && (s->endPoints[0] == point || s->endPoints[1] == point)) return true;
    return false;
}

// True for a closed segment whose start point serves nothing else. Such a curve is not cut in two:
// its start and end simply move to the split point.
bool isUndividedClosed(const Curve* segment) {
    return segment->nodeCount == 0 && segment->endPoints[0] && segment->endPoints[0] == segment->endPoints[1] &&
           !isPointUsedElsewhere(segment->endPoints[0], segment);
}

// Appends copies of the segment and of every segment after it to the part.
void appendCopies(Curve** part, Curve** tail, const Curve* from) {
    for (const Curve* s = from; s; s = s->next) {
        Curve* copy = copyCurveSegment(s);
        if (*tail) (*tail)->next = copy;
        else *part = copy;
        *tail = copy;
    }
}

// Links the record itself rather than a copy, so the piece must not already belong to another
// chain.
void appendOne(Curve** part, Curve** tail, Curve* piece) {
    if (*tail) (*tail)->next = piece;
    else *part = piece;
    *tail = piece;
}

}  // namespace

// Works per axis: a padded box test first, then interpolation along the longest axis and a
// comparison on the others. For a = (0,0), b = (10,2), p = (5,1), the x axis gives t = 0.5, which
// predicts y = 1 and so a hit.
bool isPointOnSegment(const double* a, const double* b, const double* p) {
    double tolerance = GeometryTolerance.absolute;
    for (int k = 0; k < analysisSetup.CoordinateCount; ++k) {
        double low = std::fmin(a[k], b[k]) - tolerance, high = std::fmax(a[k], b[k]) + tolerance;
        if (p[k] < low || p[k] > high) return false;
    }
    int m = 0;
    // Dividing by the largest extent keeps t well conditioned. If it is zero, both ends coincide
    // and t becomes 0, the box test having already placed p near them.
    for (int k = 1; k < analysisSetup.CoordinateCount; ++k)
        if (std::fabs(b[k] - a[k]) > std::fabs(b[m] - a[m])) m = k;
    double span = b[m] - a[m];
    double t = span != 0.0 ? (p[m] - a[m]) / span : 0.0;
    double r = GeometryTolerance.relative;
    // Stored before the range check, so a miss can also change segmentParameter.
    ChainHit.segmentParameter = t;
    if (t < -r || t > 1.0 + r) return false;
    t = t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
    ChainHit.segmentParameter = t;
    for (int k = 0; k < analysisSetup.CoordinateCount; ++k) {
        if (k == m) continue;
        if (std::fabs(a[k] + t * (b[k] - a[k]) - p[k]) > tolerance) return false;
    }
    return true;
}

bool isPointOnArcSegment(const Curve* curve, const double* p) {
    if (curve->controlPointCount < 1 || !curve->endPoints[0] || !curve->endPoints[1]) return false;
    double tolerance = GeometryTolerance.absolute;
    const double* c = curve->controlPoints[0];
    const double* s = curve->endPoints[0]->coordinates;
    const double* e = curve->endPoints[1]->coordinates;
    const double* normal = curve->geometry[curvePlaneNormal];
    double radius = curve->geometryValues[curveFirstRadius];
    double sweep = curve->geometryValues[curveSweepAngle];
    // Cheap rejection by distance from the centre, before any angle is worked out.
    if (std::fabs(radius - computeDistance(c, p)) > tolerance) return false;
    double u1[3] = {0, 0, 0}, u2[3] = {0, 0, 0}, ue[3] = {0, 0, 0}, n[3];
    computeUnitDirection(c, p, u1);
    computeUnitDirection(c, s, u2);
    computeUnitDirection(c, e, ue);
    // For a point in the arc's plane this normal is parallel to the stored one, so d is close to 1
    // or -1, and its sign tells on which side of the start the point lies.
    computeUnitCrossProduct(u2, u1, n);
    double d = normal[0] * n[0] + normal[1] * n[1] + normal[2] * n[2];
    double opposite[3];
    for (int k = 0; k < 3; ++k) opposite[k] = 2.0 * c[k] - s[k];
    // Diametrically opposite the start, the two directions are parallel and their cross product
    // has no usable direction, so the plane check is waived there.
    if (!isSamePoint(opposite, p, tolerance) && std::fabs(std::fabs(d) - 1.0) > angleTolerance) return false;
    double a1 = signedAngle(computeGuardedArcCosine(computeDotProduct(u2, u1)), d, sweep);
    // This is the signed angle from the start to the point, which splitArcSegment later uses as
    // the first piece's sweep. It is written even if the final check fails.
    ChainHit.hitAngle = a1;
    double along[3];
    computeCrossProduct(u1, ue, along);
    double l = normal[0] * along[0] + normal[1] * along[1] + normal[2] * along[2];
    double a2 = signedAngle(computeGuardedArcCosine(computeDotProduct(u1, ue)), l, sweep);
    // The angles start-to-point and point-to-end add up to the sweep only if the point is on the
    // arc. With a sweep of 90 degrees, a point at 30 gives 30 + 60 = 90, while one at 120 gives
    // 120 + 330 = 450 and is rejected.
    return std::fabs(sweep - a1 - a2) <= angleTolerance;
}

// Tests against the chords of the tessellated curve, not its exact equation, and leaves those
// points in the buffer for the cutter.
bool isPointOnEllipseSegment(Curve* curve, const double* p) {
    tessellateEllipseCurve(curve);
    return isPointOnDisplaySegments(curve, p);
}

bool isPointOnSplineSegment(Curve* curve, const double* p) {
    tessellateSplineCurve(curve);
    return isPointOnDisplaySegments(curve, p);
}

// Returns at the first segment hit, so the buffer still holds that segment's points if it was
// tessellated. Kinds that match none of the branches, NURBS among them, never report a hit.
bool hitTestCurveChain(Curve* curve, const double* point) {
    for (Curve* s = curve; s; s = s->next) {
        s->hitKind = s->kind;
        bool hit = false;
        if (s->kind == curveStraightLine && s->endPoints[0] && s->endPoints[1])
            hit = isPointOnSegment(s->endPoints[0]->coordinates, s->endPoints[1]->coordinates, point);
        else if (isArcOrCircleKind(s->kind)) hit = isPointOnArcSegment(s, point);
        else if (isPlainEllipseKind(s->kind)) hit = isPointOnEllipseSegment(s, point);
        else if (isSplineFamilyKind(s->kind) && s->kind != curveNurbs) hit = isPointOnSplineSegment(s, point);
        if (hit) return true;
        // The index is advanced but never reset here, so it must be zero on entry to count from
        // the head of the chain. A hit on the third segment then leaves 2.
        if (s->next) ChainHit.hitSegment++;
    }
    return false;
}

Curve* copyCurveChain(const Curve* curve) {
    Curve *head = nullptr, *tail = nullptr;
    appendCopies(&head, &tail, curve);
    return head;
}

// Needs both end points of the segment to be set, since their coordinates become the outer control
// points.
void splitLineSegment(const Curve* segment, Curve* first, Curve* second) {
    ModelPoint* split = ChainHit.splitPoint;
    const ModelPoint* ends[2] = {segment->endPoints[0], segment->endPoints[1]};
    setControlPoints(first, 2);
    setControlPoints(second, 2);
    copyCoordinates(ends[0]->coordinates, first->controlPoints[0]);
    copyCoordinates(split->coordinates, first->controlPoints[1]);
    copyCoordinates(split->coordinates, second->controlPoints[0]);
    copyCoordinates(ends[1]->coordinates, second->controlPoints[1]);
    joinAtSplitPoint(segment, first, second);
}

void splitArcSegment(const Curve* segment, Curve* first, Curve* second) {
    ModelPoint* split = ChainHit.splitPoint;
    for (Curve* piece : {first, second}) {
        setControlPoints(piece, 1);
        copyCoordinates(segment->controlPoints[0], piece->controlPoints[0]);
        copyCoordinates(segment->geometry[curvePlaneNormal], piece->geometry[curvePlaneNormal]);
        piece->geometryValues[curveFirstRadius] = segment->geometryValues[curveFirstRadius];
    }
    double sweep = segment->geometryValues[curveSweepAngle];
    // The closed arc keeps its full sweep and only its seam moves. The second piece is marked
    // curveNone to show that it is empty.
    if (isUndividedClosed(segment)) {
        first->geometryValues[curveSweepAngle] = sweep;
        first->endPoints[0] = first->endPoints[1] = split;
        second->kind = curveNone;
        return;
    }
    first->endPoints[0] = segment->endPoints[0];
    first->endPoints[1] = split;
    first->geometryValues[curveSweepAngle] = ChainHit.hitAngle;
    second->endPoints[0] = split;
    second->endPoints[1] = segment->endPoints[1];
    // Both sweeps keep the sign of the original and add up to it: a sweep of 90 degrees hit at 30
    // gives 30 and 60.
    second->geometryValues[curveSweepAngle] = sweep - ChainHit.hitAngle;
}

// Cuts along the buffered display points, not the segment's own control points, with the split
// falling between points k and k + 1.
void splitPolylineSegment(const Curve* segment, Curve* first, Curve* second) {
    ModelPoint* split = ChainHit.splitPoint;
    int32_t k = ChainHit.hitDisplaySegment, count = CurvePointBuffer.pointCount;
    double(*points)[3] = CurvePointBuffer.points;
    if (isUndividedClosed(segment)) {
        // The last buffered point repeats point 0, so point 0 is dropped and the split is added at
        // both ends. With count = 5 and k = 1 the order is split, 2, 3, 4, 1, split, which makes
        // count + 1 = 6 points.
        setControlPoints(first, count + 1);
        int32_t at = 0;
        copyCoordinates(split->coordinates, first->controlPoints[at++]);
        for (int32_t i = k + 1; i < count; ++i) copyCoordinates(points[i], first->controlPoints[at++]);
        for (int32_t i = 1; i <= k; ++i) copyCoordinates(points[i], first->controlPoints[at++]);
        copyCoordinates(split->coordinates, first->controlPoints[at++]);
        first->endPoints[0] = first->endPoints[1] = split;
        second->kind = curveNone;
        return;
    }
    // With count = 5 and k = 1, the first piece gets 0, 1, split (k + 2 = 3 points) and the second
    // gets split, 2, 3, 4 (count - k = 4 points).
    setControlPoints(first, k + 2);
    for (int32_t i = 0; i <= k; ++i) copyCoordinates(points[i], first->controlPoints[i]);
    copyCoordinates(split->coordinates, first->controlPoints[k + 1]);
    setControlPoints(second, count - k);
    copyCoordinates(split->coordinates, second->controlPoints[0]);
    for (int32_t i = k + 1; i < count; ++i) copyCoordinates(points[i], second->controlPoints[i - k]);
    joinAtSplitPoint(segment, first, second);
}

void splitCubicSplineSegment(const Curve* segment, Curve* first, Curve* second) {
    ModelPoint* split = ChainHit.splitPoint;
    int32_t n = segment->controlPointCount;
    // Each span between control points covers splineResolution display segments, so at resolution
    // 10 display segment 23 lies in span 2, between control points 2 and 3.
    int32_t span = ChainHit.hitDisplaySegment / (CurvePointBuffer.splineResolution > 0 ? CurvePointBuffer.splineResolution : 1);
    double t = ChainHit.splitParameter;
    // Here t is the fraction within the span. When the split practically coincides with a control
    // point, that point is left out so that it does not appear twice. With n = 5, span 2 and t =
    // 0.4 the pieces are 0, 1, 2, split and split, 3, 4; with t = 0 the first becomes 0, 1, split.
    int32_t firstLast = t < 1e-5 ? span - 1 : span;
    int32_t secondFrom = t > 0.99999 ? span + 2 : span + 1;
    if (firstLast < 0) firstLast = 0;
    if (secondFrom > n) secondFrom = n;
    setControlPoints(first, firstLast + 2);
    for (int32_t i = 0; i <= firstLast; ++i) copyCoordinates(segment->controlPoints[i], first->controlPoints[i]);
    copyCoordinates(split->coordinates, first->controlPoints[firstLast + 1]);
    setControlPoints(second, n - secondFrom + 1);
    copyCoordinates(split->coordinates, second->controlPoints[0]);
    for (int32_t i = secondFrom; i < n; ++i) copyCoordinates(segment->controlPoints[i], second->controlPoints[i - secondFrom + 1]);
    copyCoordinates(ChainHit.splitTangents[0], first->geometry[curveStartTangent]);
    // Both pieces receive the same tangent at the split, so they join without a kink.
    copyCoordinates(ChainHit.splitTangents[1], first->geometry[curveEndTangent]);
    copyCoordinates(ChainHit.splitTangents[1], second->geometry[curveStartTangent]);
    copyCoordinates(ChainHit.splitTangents[2], second->geometry[curveEndTangent]);
    joinAtSplitPoint(segment, first, second);
}

void splitParabolaSegment(const Curve* segment, Curve* first, Curve* second) {
    ModelPoint* split = ChainHit.splitPoint;
    int32_t n = segment->controlPointCount;
    // Unlike in the cubic spline cutter, t runs over the whole curve from 0 to 1. Both pieces keep
    // n control points, with the inner ones evaluated on the original curve.
    double t = ChainHit.splitParameter;
    setControlPoints(first, n);
    setControlPoints(second, n);
    copyCoordinates(segment->controlPoints[0], first->controlPoints[0]);
    copyCoordinates(split->coordinates, first->controlPoints[n - 1]);
    copyCoordinates(split->coordinates, second->controlPoints[0]);
    copyCoordinates(segment->controlPoints[n - 1], second->controlPoints[n - 1]);
    if (n == 3) {
        // Each inner point is taken at the middle of its piece's parameter range: t = 0.4 gives
        // 0.2 and 0.7.
        evaluateLagrangeCurvePoint(segment, t / 2.0, first->controlPoints[1]);
        evaluateLagrangeCurvePoint(segment, (1.0 + t) / 2.0, second->controlPoints[1]);
    } else if (n == 4) {
        evaluateLagrangeCurvePoint(segment, t * 0.333, first->controlPoints[1]);
        evaluateLagrangeCurvePoint(segment, t * 0.666, first->controlPoints[2]);
        // Approximate thirds of the range from t to 1: t = 0.4 gives about 0.6 and 0.8.
        evaluateLagrangeCurvePoint(segment, 0.333 + 0.666 * t, second->controlPoints[1]);
        evaluateLagrangeCurvePoint(segment, 0.666 + 0.333 * t, second->controlPoints[2]);
    } else {
        // Longer parabolas: the inner points at even steps, which keeps both pieces on the curve.
        for (int32_t i = 1; i + 1 < n; ++i) {
            double f = (double)i / (n - 1);
            evaluateLagrangeCurvePoint(segment, t * f, first->controlPoints[i]);
            evaluateLagrangeCurvePoint(segment, t + (1.0 - t) * f, second->controlPoints[i]);
        }
    }
    joinAtSplitPoint(segment, first, second);
}

void splitCurveChainAt(Curve* curve, Curve** firstOut, Curve** secondOut) {
    Curve *first = nullptr, *firstTail = nullptr, *second = nullptr, *secondTail = nullptr;
    Curve* segment = curve;
    // Copies the segments before the hit into the first part. segmentCounter is not reset here, so
    // it must be zero on entry for hitSegment to count from the head of the chain.
    while (segment && ChainHit.segmentCounter < ChainHit.hitSegment) {
        ChainHit.segmentCounter++;
        appendOne(&first, &firstTail, copyCurveSegment(segment));
        segment = segment->next;
    }
    *firstOut = first, *secondOut = nullptr;
    // If the chain ends before the hit segment is reached, the first part holds a copy of all of
    // it and the second is null.
    if (!segment) return;
    const ModelPoint* split = ChainHit.splitPoint;
    // A split at an existing end needs no cut, only a division between segments, which avoids a
    // zero-length piece. Either part can then be null, for instance the first when the split is at
    // the very start of the chain.
    auto at = [&](const ModelPoint* end) {
        return end && (end == split || isSamePoint(end->coordinates, split->coordinates, CoincidenceTolerance));
    };
    if (at(segment->endPoints[0])) {
        appendCopies(&second, &secondTail, segment);
    } else if (at(segment->endPoints[1])) {
        appendOne(&first, &firstTail, copyCurveSegment(segment));
        appendCopies(&second, &secondTail, segment->next);
    } else {
        Curve* firstPiece = newPiece(segment);
        Curve* secondPiece = newPiece(segment);
        int16_t kind = segment->kind;
        // A piece of a circle is an arc, so the kind is shifted to its arc counterpart. This
        // relies on the arc and circle kinds being numbered in the same order.
        if (kind >= curveClockwiseCircle && kind <= curveCentreRadiusCircle)
            firstPiece->kind = secondPiece->kind = (int16_t)(kind - (curveClockwiseCircle - curveClockwiseArc));
        if (kind == curveStraightLine) splitLineSegment(segment, firstPiece, secondPiece);
        else if (isArcOrCircleKind(kind)) splitArcSegment(segment, firstPiece, secondPiece);
        else if (kind == curveCubicSpline) splitCubicSplineSegment(segment, firstPiece, secondPiece);
        else if (kind == curveParabola) splitParabolaSegment(segment, firstPiece, secondPiece);
        else if (kind == curvePolyline || kind == curveSegmented || kind == curveRectangle) {
            splitPolylineSegment(segment, firstPiece, secondPiece);
            // The pieces no longer form a rectangle. The check on the piece's kind preserves a
            // curveNone set by the cutter.
            if (kind == curveRectangle)
                for (Curve* piece : {firstPiece, secondPiece})
                    if (piece->kind == curveRectangle) piece->kind = curvePolyline;
        } else if (kind != curveCubicSpline && segment->hitKind == curveSegmented) {
            // A kind with no cutter of its own is cut along the display points it was hit on.
            firstPiece->kind = secondPiece->kind = curveSegmented;
            // The kinds are assigned before this call because, for a closed curve, it sets the
            // second piece to curveNone, and that mark must survive.
            splitPolylineSegment(segment, firstPiece, secondPiece);
        }
        appendOne(&first, &firstTail, firstPiece);
        // An empty curveNone piece is linked in as well, so after a closed curve is split the
        // second part is not null; its head's kind has to be checked.
        appendOne(&second, &secondTail, secondPiece);
        appendCopies(&second, &secondTail, segment->next);
    }
    *firstOut = first;
    *secondOut = second;
}
