// Curves rebuilt through an end that follows a moved node.
#include "geometry/curve_end_moves.h"

#include "geometry/curve_chain_points.h"
#include "geometry/curve_construction.h"
#include "geometry/curve_display_points.h"
#include "geometry/frames_and_projections.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "model/model_records.h"
#include "platform/notices.h"

#include <cmath>
#include <vector>

namespace {

// Straight-line distance between two points of three coordinates; the radii, chords and polyline
// lengths below are measured with it.
double distance3(const double* a, const double* b) {
    double s = 0;
    for (int k = 0; k < 3; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
    return std::sqrt(s);
}

void copy3(const double* from, double* to) {
    for (int k = 0; k < 3; ++k) to[k] = from[k];
}

// The curve's display polyline, copied out of the shared buffer.
std::vector<double> displayPolyline(const Curve* curve) {
    CurvePointBuffer.pointCount = 0;
    tessellateCurve(curve);
    // The copy has to outlive the next tessellation: updateCurvesAtMovedNode keeps the polyline of
    // the old shape while it makes the one of the new shape.
    std::vector<double> points;
    for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i)
        points.insert(points.end(), CurvePointBuffer.points[i], CurvePointBuffer.points[i] + 3);
    return points;
}

// The fraction of the polyline's length at its point nearest to p.
double fractionAlong(const std::vector<double>& line, const double* p) {
    // The polyline is a flat run of x, y, z triples, so its point count is a third of its size.
    // Fewer than two points have no length, and the fraction is then 0.
    size_t n = line.size() / 3;
    if (n < 2) return 0;
    // total is the length of the segments already passed, and at is the length from the start to
    // the nearest place found so far.
    double total = 0, best = searchNone, at = 0;
    for (size_t i = 1; i < n; ++i) {
        const double* a = &line[3 * (i - 1)];
        const double* b = &line[3 * i];
        double ab[3], length2 = 0, t = 0;
        for (int k = 0; k < 3; ++k) ab[k] = b[k] - a[k], length2 += ab[k] * ab[k];
        // A segment of no length keeps t at 0 and counts as its first point, which avoids dividing
        // by zero. Otherwise t is held within 0 to 1, so that the nearest place lies on the
        // segment and not on its extension.
        if (length2 > 0) {
            for (int k = 0; k < 3; ++k) t += (p[k] - a[k]) * ab[k];
            t = std::fmin(1.0, std::fmax(0.0, t / length2));
        }
        double q[3];
        for (int k = 0; k < 3; ++k) q[k] = a[k] + t * ab[k];
        double d = distance3(p, q), length = std::sqrt(length2);
        // Only a strictly nearer place replaces the best one, so a point exactly at the seam of a
        // closed polyline gives 0 and not 1.
        if (d < best) best = d, at = total + t * length;
        total += length;
    }
    // For the polyline (0,0,0), (4,0,0), (4,6,0) and p = (5,3,0), the second segment is nearest
    // with t = 0.5. Then at = 4 + 3 = 7, total = 10 and the fraction is 0.7.
    return total > 0 ? at / total : 0;
}

void pointAtFraction(const std::vector<double>& line, double fraction, double* out) {
    size_t n = line.size() / 3;
    if (n == 0) return;
    double total = 0;
    for (size_t i = 1; i < n; ++i) total += distance3(&line[3 * (i - 1)], &line[3 * i]);
    double wanted = fraction * total;
    for (size_t i = 1; i < n; ++i) {
        const double* a = &line[3 * (i - 1)];
        const double* b = &line[3 * i];
        double length = distance3(a, b);
        // The last segment takes whatever length is left, so rounding in the subtractions can't
        // run the walk off the end; t stops at 1 for the same reason.
        if (wanted <= length || i == n - 1) {
            double t = length > 0 ? std::fmin(1.0, wanted / length) : 0;
            for (int k = 0; k < 3; ++k) out[k] = a[k] + t * (b[k] - a[k]);
            return;
        }
        wanted -= length;
    }
    // Reached only with a single point, as the loop returns at the last segment at the latest.
    copy3(&line[0], out);
}

// Arcs and circles measure their points by the angle from the start, exactly; the other
// kinds by the length along their display points.
bool measuredByAngle(const Curve* curve) {
    // The angle needs a centre and a start point, and the sweep must not be zero because
    // fractionOnCurve divides by it.
    return isArcOrCircleKind(curve->kind) && curve->controlPointCount >= 1 && curve->endPoints[0] &&
           std::fabs(curve->geometryValues[curveSweepAngle]) > 1e-12;
}

double fractionOnCurve(const Curve* curve, const std::vector<double>& line, const double* p) {
    if (!measuredByAngle(curve)) return fractionAlong(line, p);
    double sweep = curve->geometryValues[curveSweepAngle];
    double angle = computeAngleOfArcPoint(curve, p);
    // A negative sweep runs the other way round, so a positive angle is brought down by a full
    // turn to have the sign of the sweep. With a sweep of -90 degrees, an angle of 315 becomes -45
    // and the fraction 0.5. An angle of exactly 0 is the start and stays.
    if (sweep < 0 && angle > 0) angle -= twoPi;
    return angle / sweep;
}

// Must choose between angle and length by the same test as fractionOnCurve, or a fraction measured
// one way would be placed the other way.
void pointOnCurve(const Curve* curve, const std::vector<double>& line, double fraction, double* out) {
    if (measuredByAngle(curve)) computeArcPointAtAngle(curve, fraction * curve->geometryValues[curveSweepAngle], out);
    else pointAtFraction(line, fraction, out);
}

// A node move sets the end point itself.
void placeEndInPlace(Curve* curve, int16_t end, const double* at) {
    // The coordinates are written into the existing point record, so whatever else refers to that
    // point moves along. A missing end is passed over.
    if (curve->endPoints[end]) copy3(at, curve->endPoints[end]->coordinates);
}

// Ellipse control points: 0 the centre, 1 and 2 the ends of the two semi-axes.
void rebuildFirstSemiAxis(Curve* e, CurveEndPlacer place) {
    // Keeps the direction of the second semi-axis and the length of the first, and turns the first
    // square to the second. With the centre at the origin, p[2] = (0,3,0) and p[1] moved to
    // (4,1,0), r is about 4.12 and p[1] becomes (4.12,0,0).
    double(*p)[3] = e->controlPoints;
    setPlaneFrameFromPoints(p[0], p[2], p[1]);
    double r = distance3(p[1], p[0]);
    e->geometryValues[curveFirstRadius] = r;
    for (int k = 0; k < 3; ++k) p[1][k] = p[0][k] + r * PlaneFrame[1][k];
    // Squaring can shift the axis end away from where the caller put it, so the start point is
    // placed again to stay on the ellipse.
    if (e->endPoints[0]) place(e, 0, p[1]);
    // The frame is built again with the first semi-axis leading: the order used above, second
    // before first, would give the opposite normal.
    setPlaneFrameFromPoints(p[0], p[1], p[2]);
    copy3(PlaneFrame[2], e->geometry[curvePlaneNormal]);
}

void rebuildSecondSemiAxis(Curve* e, CurveEndPlacer place) {
    // The mirror of rebuildFirstSemiAxis: here the first semi-axis keeps its direction and the
    // second is made square to it at its own length.
    double(*p)[3] = e->controlPoints;
    setPlaneFrameFromPoints(p[0], p[1], p[2]);
    copy3(PlaneFrame[2], e->geometry[curvePlaneNormal]);
    double r = distance3(p[2], p[0]);
    e->geometryValues[curveSecondRadius] = r;
    for (int k = 0; k < 3; ++k) p[2][k] = p[0][k] + r * PlaneFrame[1][k];
    // Only a quarter ellipse ends at its second semi-axis; for the other kinds p[2] is no end of
    // the curve.
    if (e->kind == curveQuarterEllipse && e->endPoints[1]) place(e, 1, p[2]);
}

void rebuildHalfEllipseEnd(Curve* e) {
    double(*p)[3] = e->controlPoints;
    const double* end = e->endPoints[1] ? e->endPoints[1]->coordinates : p[1];
    // The two ends of a half ellipse are opposite each other, so the centre is their midpoint. The
    // old p[2] then only tells on which side the curve bulges, and the stored second radius is
    // kept. Ends at (0,0,0) and (10,0,0) with a second radius of 3 give the centre (5,0,0), a
    // first radius of 5 and p[2] = (5,3,0) if the bulge was towards +y.
    for (int k = 0; k < 3; ++k) p[0][k] = 0.5 * (p[1][k] + end[k]);
    setPlaneFrameFromPoints(p[0], p[1], p[2]);
    copy3(PlaneFrame[2], e->geometry[curvePlaneNormal]);
    e->geometryValues[curveFirstRadius] = distance3(p[1], p[0]);
    double r = e->geometryValues[curveSecondRadius];
    for (int k = 0; k < 3; ++k) p[2][k] = p[0][k] + r * PlaneFrame[1][k];
}

// Control-point curves: the end's control point goes with it; a closed curve's
// first and last control points are one place.
void moveControlPointEnd(Curve* curve, int16_t endIndex, const double* p) {
    int32_t n = curve->controlPointCount;
    if (n < 1) return;
    if (curve->kind == curvePoint) {
        for (int32_t i = 0; i < n; ++i) copy3(p, curve->controlPoints[i]);
        return;
    }
    // Closed means that both ends are the same point record; two separate points at equal
    // coordinates do not count.
    bool closed = curve->endPoints[0] && curve->endPoints[0] == curve->endPoints[1];
    if (endIndex == 0 || closed) copy3(p, curve->controlPoints[0]);
    if (endIndex == 1 || closed) copy3(p, curve->controlPoints[n - 1]);
}

bool endsAtControlPoints(int16_t kind) {
    return kind == curvePoint || kind == curveStraightLine || isControlPointSplineKind(kind) ||
           kind == curveParabola || kind == curvePolyline || kind == curveRectangle;
}

}  // namespace

void rebuildCircle(Curve* circle) {
    // The centre stays and the start point decides the new radius. The old normal is needed to
    // choose the plane and is then replaced by the one of the new frame.
    if (circle->controlPointCount < 1 || !circle->endPoints[0]) return;
    const double* centre = circle->controlPoints[0];
    setPlaneFrameFromNormal(centre, circle->endPoints[0]->coordinates, circle->geometry[curvePlaneNormal]);
    computeUnitCrossProduct(PlaneFrame[0], PlaneFrame[1], circle->geometry[curvePlaneNormal]);
    circle->geometryValues[curveFirstRadius] = distance3(circle->endPoints[0]->coordinates, centre);
}

// The code says which part was moved. updateCurvesAtMovedNode passes its end index, 0 or 1, and so
// relies on movedEllipseStart and movedEllipseEnd having those values.
void rebuildEllipse(Curve* e, int16_t code, CurveEndPlacer place) {
    if (e->controlPointCount < 3 || !e->endPoints[0] || !e->endPoints[1]) return;
    const bool half = e->kind == curveHalfEllipse, quarter = e->kind == curveQuarterEllipse;
    if (code == movedEllipseStart) {
        copy3(e->endPoints[0]->coordinates, e->controlPoints[1]);
        if (half) rebuildHalfEllipseEnd(e);
        else rebuildFirstSemiAxis(e, place);
    } else if (code == movedEllipseEnd) {
        // The end of an elliptic arc lies at its sweep: it has no semi-axis to take.
        if (quarter) {
            copy3(e->endPoints[1]->coordinates, e->controlPoints[2]);
            rebuildSecondSemiAxis(e, place);
        } else if (half) {
            rebuildHalfEllipseEnd(e);
        } else if (e->kind == curveFullEllipse) {
            // A full ellipse begins and ends at the first semi-axis, so its end drives the same
            // control point as its start.
            copy3(e->endPoints[1]->coordinates, e->controlPoints[1]);
            rebuildFirstSemiAxis(e, place);
        }
    } else if (code == movedFirstSemiAxis) {
        rebuildFirstSemiAxis(e, place);
    } else if (code == movedSecondSemiAxis) {
        rebuildSecondSemiAxis(e, place);
    }
}

// Both ends and the sweep are given; the centre, the radius and the normal follow from them. Which
// end moved makes no difference, since only the present positions of the two are used.
void rebuildArcKeepingSweep(Curve* arc, int16_t endIndex) {
    (void)endIndex;
    if (arc->controlPointCount < 1 || !arc->endPoints[0] || !arc->endPoints[1]) return;
    const double* start = arc->endPoints[0]->coordinates;
    const double* end = arc->endPoints[1]->coordinates;
    double* centre = arc->controlPoints[0];
    double sweep = arc->geometryValues[curveSweepAngle];
    double chord = distance3(start, end), mid[3];
    for (int k = 0; k < 3; ++k) mid[k] = 0.5 * (start[k] + end[k]);
    // For a half turn the centre is the middle of the chord, and the tangent used further down
    // would grow without bound. The normal is left as it was.
    if (std::fabs(std::fabs(sweep) - piValue) < 1e-5) {
        arc->geometryValues[curveFirstRadius] = chord / 2;
        copy3(mid, centre);
        return;
    }
    double* axis = arc->geometry[curvePlaneNormal];
    // Start, end and centre nearly in line give no plane: the arc's middle point does.
    setPlaneFrameFromPoints(start, end, centre);
    if (std::fabs(std::fabs(sweep) - piValue) < GeometryTolerance.absolute ||
        computeDotProduct(PlaneFrame[2], PlaneFrame[2]) < 0.1) {
        double middle[3];
        computeArcPointAtAngle(arc, sweep / 2, middle);
        setPlaneFrameFromPoints(start, middle, centre);
    }
    // A proper normal has a squared length of 1 and a failed one about 0, so 0.1 tells them apart.
    // The new normal is flipped to the side of the old one, because the sign of the sweep counts
    // about it and a reversed axis would bow the arc the other way.
    if (computeDotProduct(PlaneFrame[2], PlaneFrame[2]) >= 0.1) {
        double same = computeDotProduct(axis, PlaneFrame[2]);
        for (int k = 0; k < 3; ++k) axis[k] = same < 0 ? -PlaneFrame[2][k] : PlaneFrame[2][k];
    }
    // Coinciding ends give no chord direction to divide by, so the centre and radius keep their
    // values.
    if (chord <= 0) return;
    // The axis square to the chord, and the centre where turning the start by the sweep
    // about it reaches the end: on the left of the chord for a sweep below a half turn.
    double along[3], left[3];
    for (int k = 0; k < 3; ++k) along[k] = (end[k] - start[k]) / chord;
    double slant = computeDotProduct(axis, along);
    for (int k = 0; k < 3; ++k) axis[k] -= slant * along[k];
    double size = std::sqrt(computeDotProduct(axis, axis));
    if (size <= 0) return;
    for (int k = 0; k < 3; ++k) axis[k] /= size;
    computeUnitCrossProduct(axis, along, left);
    double half = sweep / 2;
    arc->geometryValues[curveFirstRadius] = (chord / 2) / std::fabs(std::sin(half));
    // h is signed. From (0,0,0) to (2,0,0) about +z, a sweep of 90 degrees gives a radius of
    // 1.414, h = 1 and the centre (1,1,0). A sweep of 270 degrees gives h = -1 and the centre
    // (1,-1,0); a negative sweep also changes the side.
    double h = (chord / 2) / std::tan(half);
    for (int k = 0; k < 3; ++k) centre[k] = mid[k] + h * left[k];
}

// The rectangle's closing corner follows the node and the corners beside it are made
// square again with the opposite one.
static void moveRectangleCorner(Curve* rectangle, int16_t endIndex, const double* p) {
    int16_t corner = endIndex == 0 ? 0 : (int16_t)(rectangle->controlPointCount - 1);
    copy3(p, rectangle->controlPoints[corner]);
    completeRectangleCorners(rectangle, corner);
}

// Returns 0 for the first node, 1 for the last and -1 for a node that is no end. A curve with a
// single node answers 0.
int16_t curveEndOfNode(const Curve* curve, const Node* node) {
    if (!curve || curve->nodeCount < 1 || !curve->nodes) return -1;
    if (curve->nodes[0] == node) return 0;
    Node* last = curve->nodes[curve->nodeCount - 1];
    bool closed = curve->endPoints[0] && curve->endPoints[0] == curve->endPoints[1];
    // In a closed curve whose node list A, B, C, D does not repeat A, the node D lies inside the
    // curve and is no end; in an open curve the same D gives 1.
    if (closed && last != curve->nodes[0]) return -1;
    return last == node ? 1 : -1;
}

// Expects the node to have its new coordinates already. For each curve the places of the inner
// nodes and seed points are measured on the old shape, the shape is rebuilt through the moved end,
// and the fractions are turned back into coordinates.
void updateCurvesAtMovedNode(const Node* node, Curve** curves, int32_t count) {
    for (int32_t c = 0; c < count; ++c) {
        Curve* curve = curves[c];
        if (!curve || curve->nodeCount < 1 || !curve->nodes) continue;
        int16_t endIndex = curveEndOfNode(curve, node);
        // A curve that does not end at the node is reported and skipped; the rest of the list is
        // still handled.
        if (endIndex < 0) {
            showNotice("Unmatching node!");
            continue;
        }
        // Where the inner nodes and division points lie along the old shape.
        std::vector<double> before = displayPolyline(curve);
        std::vector<double> nodeFractions, seedFractions;
        // The inner nodes: all but the first, and but the last unless it lies inside.
        const int16_t innerEnd = curveEndOfNode(curve, curve->nodes[curve->nodeCount - 1]) == 1
                                     ? (int16_t)(curve->nodeCount - 1)
                                     : curve->nodeCount;
        // For nodes A, B, C, D of an open curve this measures B and C. The fraction of node k is
        // stored at k - 1, and the placing loop below must use the same bounds.
        for (int16_t k = 1; k < innerEnd; ++k)
            nodeFractions.push_back(fractionOnCurve(curve, before, curve->nodes[k]->coordinates));
        for (int16_t k = 0; k < curve->seedPointCount; ++k)
            seedFractions.push_back(fractionOnCurve(curve, before, curve->seedPoints[k]->coordinates));

        ModelPoint* end = curve->endPoints[endIndex];
        // From here on the old shape is gone, so the fractions have to be complete by now.
        if (end) copy3(node->coordinates, end->coordinates);
        bool closed = curve->endPoints[0] && curve->endPoints[0] == curve->endPoints[1];
        int16_t kind = curve->kind;
        // The order of the tests matters: endsAtControlPoints also accepts rectangles, so those
        // with five control points must be caught first, and circles must be taken before the arc
        // test. A closed arc is not rebuilt, since its chord has no length.
        if (kind == curveRectangle && curve->controlPointCount == 5) moveRectangleCorner(curve, endIndex, node->coordinates);
        else if (endsAtControlPoints(kind)) moveControlPointEnd(curve, endIndex, node->coordinates);
        else if (kind >= curveClockwiseCircle && kind <= curveCentreRadiusCircle) rebuildCircle(curve);
        else if (isArcOrCircleKind(kind) && !closed) rebuildArcKeepingSweep(curve, endIndex);
        else if (isPlainEllipseKind(kind) && end) rebuildEllipse(curve, endIndex, placeEndInPlace);

        std::vector<double> after = displayPolyline(curve);
        // Six numbers are two points, the least that has a length. With fewer, the inner nodes and
        // seed points stay where they are.
        if (after.size() < 6) continue;
        for (int16_t k = 1; k < innerEnd; ++k)
            pointOnCurve(curve, after, nodeFractions[(size_t)(k - 1)], curve->nodes[k]->coordinates);
        for (int16_t k = 0; k < curve->seedPointCount; ++k) {
            SeedPoint* seed = curve->seedPoints[k];
            pointOnCurve(curve, after, seedFractions[(size_t)k], seed->coordinates);
            // A seed point takes its own node with it, but the moved node keeps the position it
            // was given.
            if (seed->node && seed->node != node) copy3(seed->coordinates, seed->node->coordinates);
        }
    }
}

// The array must hold nodeCount + seedPointCount values, nodes first: five nodes and three seed
// points fill 0 to 4 and 5 to 7. Call it before the shape changes and placeCurveNodesAtFractions
// after, with both counts unchanged between the two, as the values are matched by position alone.
void measureCurveNodeFractions(const Curve* curve, double* fractions) {
    const std::vector<double> line = displayPolyline(curve);
    int32_t i = 0;
    for (int16_t k = 0; k < curve->nodeCount; ++k) fractions[i++] = fractionOnCurve(curve, line, curve->nodes[k]->coordinates);
    for (int16_t k = 0; k < curve->seedPointCount; ++k)
        fractions[i++] = fractionOnCurve(curve, line, curve->seedPoints[k]->coordinates);
}

void placeCurveNodesAtFractions(Curve* curve, const double* fractions) {
    const std::vector<double> line = displayPolyline(curve);
    if (line.size() < 6) return;
    int32_t i = 0;
    // The end nodes are placed here too, although they are set again below, so that the index
    // reaches the first seed value correctly.
    for (int16_t k = 0; k < curve->nodeCount; ++k) pointOnCurve(curve, line, fractions[i++], curve->nodes[k]->coordinates);
    // The end nodes sit on the end points exactly.
    if (curve->nodeCount > 0 && curve->endPoints[0]) copy3(curve->endPoints[0]->coordinates, curve->nodes[0]->coordinates);
    // A lone node belongs to the start point, so the end point is used only from two nodes on.
    if (curve->nodeCount > 1 && curve->endPoints[1])
        copy3(curve->endPoints[1]->coordinates, curve->nodes[curve->nodeCount - 1]->coordinates);
    for (int16_t k = 0; k < curve->seedPointCount; ++k) {
        SeedPoint* seed = curve->seedPoints[k];
        pointOnCurve(curve, line, fractions[i++], seed->coordinates);
        // This comes last, so a node tied to a seed point ends up at the seed's place even if the
        // steps above put it elsewhere.
        if (seed->node) copy3(seed->coordinates, seed->node->coordinates);
    }
}
