// Curve display points: the shared buffer and its growth, the dispatcher by kind and
// the generators of the spline family. Spline kinds give resolution x (n - 1) + 1 points.
#include "geometry/curve_display_points.h"

#include "geometry/curve_construction.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/geometry_editing.h"
#include "geometry/geometry_kernel.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "geometry/interpolation_bases.h"
#include "model/model_records.h"
#include "platform/memory_blocks.h"

#include <cmath>
#include <vector>

// Turns curve records into polylines held in one shared buffer, which each tessellation
// overwrites, so a caller must use the points before the next curve is tessellated.
// tessellateCurve chooses the generator by kind; a generator sets the point count first, which
// makes room in the buffer, and then writes the points. Cubic splines also pass through a second
// shared pair of arrays: solveCubicSpline fills them and the span evaluation reads them straight
// afterwards. Single points at a parameter come from the same evaluators, and picks from the
// drawing tool are turned into control points and end tangents here too.
CurvePointBufferRecord CurvePointBuffer = {nullptr, 0, 10, 0, nullptr, nullptr};
// Entry j is the distance from point j to point j + 1, so n points use n - 1 entries.
double* splineChordLengths = nullptr;
// One x, y, z row per spline point, valid only for the points solved last.
double (*splineSecondDerivatives)[3] = nullptr;
// Nonzero makes tessellateCurveForIntersection use a curve's seed points where it has some.
uint8_t curveIntersectionApproximation = 0;

namespace {

// Points that both spline arrays can hold; they grow together, so one capacity serves for the two.
int32_t splineArrayCapacity = 0;

// The spline work arrays hold n points; they grow by whole steps of 1000.
void ensureSplineArrays(int32_t n) {
    if (n <= splineArrayCapacity) return;
    // From an empty start, 1500 points give a capacity of 2000. Growth may move the arrays, so
    // pointers into them must be taken after this call.
    int32_t grown = splineArrayCapacity;
    while (grown < n) grown += 1000;
    splineChordLengths = reallocateArray(splineChordLengths, grown);
    splineSecondDerivatives = static_cast<double(*)[3]>(reallocateBlock(splineSecondDerivatives, grown, 3 * sizeof(double)));
    splineArrayCapacity = grown;
}

// The count has to be stored before growing, because growCurvePointBuffer sizes the arrays from
// it. Take pointers into the buffer only after this call, since growth may move it.
void setPointCount(int32_t count) {
    CurvePointBuffer.pointCount = count;
    growCurvePointBuffer();
}


void copyControlPoints(const Curve* curve) {
    setPointCount(curve->controlPointCount);
    for (int32_t i = 0; i < curve->controlPointCount; ++i) copyCoordinates(curve->controlPoints[i], CurvePointBuffer.points[i]);
}

// With a resolution of 10, 4 control points give 31 display points: 3 spans of 10 plus the first
// point. An empty curve would give a count below 1, so callers test the control point count first.
int32_t splinePointCount(const Curve* curve) {
    return CurvePointBuffer.splineResolution * (curve->controlPointCount - 1) + 1;
}

// Closed means one shared end point record, or two records whose coordinates coincide within the
// tolerance. A curve without a start point counts as open.
bool isClosedCurve(const Curve* curve) {
    const ModelPoint* start = curve->endPoints[0];
    const ModelPoint* end = curve->endPoints[1];
    if (!start) return false;
    if (start == end) return true;
    return end && isSamePoint(start->coordinates, end->coordinates, CoincidenceTolerance);
}

bool isZeroVector(const double* v) {
    static const double zero[3] = {0, 0, 0};
    return isSamePoint(v, zero, CoincidenceTolerance);
}

// Chord lengths and second derivatives of the spline through the points with the
// curve's end conditions, into the shared arrays.
void solveCubicSpline(const double (*points)[3], int32_t n, const double* startTangent, const double* endTangent) {
    ensureSplineArrays(n);
    for (int32_t j = 0; j + 1 < n; ++j) splineChordLengths[j] = computeDistance(points[j], points[j + 1]);
    // A zero tangent stands for an end without a prescribed direction, which is then solved as
    // free.
    bool freeStart = isZeroVector(startTangent), freeEnd = isZeroVector(endTangent);
    std::vector<double> values((size_t)n), derivatives((size_t)n);
    // Each coordinate is solved on its own over the same chord lengths, so the three results share
    // one parameter. The solver takes flat arrays, hence the gathering before it and the
    // scattering after.
    for (int k = 0; k < 3; ++k) {
        for (int32_t j = 0; j < n; ++j) values[(size_t)j] = points[j][k];
        computeSplineSecondDerivatives(values.data(), splineChordLengths, n - 1, freeStart, startTangent[k], freeEnd,
                                       endTangent[k], derivatives.data());
        for (int32_t j = 0; j < n; ++j) splineSecondDerivatives[j][k] = derivatives[(size_t)j];
    }
}

// The spans of the solved spline through the points, r points each after the first.
void fillCubicSplineSpans(const double (*points)[3], int32_t n) {
    int32_t r = CurvePointBuffer.splineResolution;
    copyCoordinates(points[0], CurvePointBuffer.points[0]);
    // Starting k at 1 keeps a joint from being written twice, as k = r already lands on the next
    // control point. With r = 10, span 2 and k = 3 fill index 23 at t = 0.3.
    for (int32_t j = 0; j + 1 < n; ++j)
        for (int32_t k = 1; k <= r; ++k)
            evaluateCubicSplineSpanPoint(points[j], points[j + 1], CurvePointBuffer.points[j * r + k],
                                         splineSecondDerivatives[j], splineSecondDerivatives[j + 1],
                                         splineChordLengths[j], (double)k / r);
}

}  // namespace

// Keeps at least 100 entries spare beyond the current count. The buffer never shrinks, and
// existing storage is left in place while it is large enough.
void growCurvePointBuffer() {
    CurvePointBufferRecord& b = CurvePointBuffer;
    if (b.capacity >= b.pointCount + 100 && b.points) return;
    int32_t grown = b.capacity > 0 ? b.capacity : curvePointBufferStart;
    while (grown < b.pointCount + 100) grown += curvePointBufferStep;
    // The three arrays grow together because the single capacity describes all of them.
    b.points = static_cast<double(*)[3]>(reallocateBlock(b.points, grown, 3 * sizeof(double)));
    b.parameters = reallocateArray(b.parameters, grown);
    b.values = reallocateArray(b.values, grown);
    b.capacity = grown;
}

// Straight interpolation plus a cubic correction from the second derivatives m0 and m1 over a span
// of length h. The correction vanishes at t = 0 and t = 1, so the span meets both points. With p0
// = p1 = 0, h = 1 and m0 = m1 = 8, t = 0.5 gives -1.
void evaluateCubicSplineSpanPoint(const double* p0, const double* p1, double* out, const double* m0,
                                  const double* m1, double h, double t) {
    double s = 1.0 - t;
    for (int k = 0; k < 3; ++k)
        out[k] = t * p1[k] + s * p0[k] + h * h * ((s * s - 1.0) * s * m0[k] + (t * t - 1.0) * t * m1[k]) / 6.0;
}

// With fewer than two control points nothing is written and the buffer keeps its previous content,
// count included.
void tessellateCubicSpline(const Curve* curve) {
    int32_t n = curve->controlPointCount;
    if (n < 2) return;
    setPointCount(splinePointCount(curve));
    solveCubicSpline(curve->controlPoints, n, curve->geometry[curveStartTangent], curve->geometry[curveEndTangent]);
    fillCubicSplineSpans(curve->controlPoints, n);
}

namespace {

// The Bezier point at t by de Casteljau's steps.
void evaluateBezierPoint(const Curve* curve, double t, std::vector<double>& q, double* out) {
    int32_t n = curve->controlPointCount;
    // The steps overwrite their input, so they run on a copy of the control points; passing q in
    // lets a caller reuse its storage from point to point.
    q.resize((size_t)n * 3);
    for (int32_t k = 0; k < n; ++k)
        for (int c = 0; c < 3; ++c) q[(size_t)k * 3 + c] = curve->controlPoints[k][c];
    // Each pass leaves one point fewer, and rising k reads entry k + 1 before it is overwritten.
    // Control values 0, 1, 4 at t = 0.5 become 0.5, 2.5 and then 1.5, which ends up in the first
    // entry.
    for (int32_t pass = 1; pass < n; ++pass)
        for (int32_t k = 0; k < n - pass; ++k)
            for (int c = 0; c < 3; ++c)
                q[(size_t)k * 3 + c] = t * q[(size_t)(k + 1) * 3 + c] + (1.0 - t) * q[(size_t)k * 3 + c];
    for (int c = 0; c < 3; ++c) out[c] = q[(size_t)c];
}

}  // namespace

void tessellateBezierCurve(const Curve* curve) {
    int32_t n = curve->controlPointCount;
    if (n < 1) return;
    int32_t count = splinePointCount(curve);
    setPointCount(count);
    std::vector<double> q;
    // A single control point gives a count of 1, where the parameter is fixed at 0 to avoid
    // dividing by zero.
    for (int32_t i = 0; i < count; ++i)
        evaluateBezierPoint(curve, count > 1 ? (double)i / (count - 1) : 0.0, q, CurvePointBuffer.points[i]);
}

// For n = 5 and order 4 the nine knots are 0, 0, 0, 0, 1, 2, 2, 2, 2. The repeated end knots are
// what make the curve start and end on its outer control points.
double clampedUniformKnot(int32_t j, int32_t n, int32_t order) {
    int32_t last = n - 1;
    if (j < order) return 0.0;
    if (j > last) return last - order + 2;
    return j - order + 1;
}

// Cox-de Boor over the clamped uniform knots; a term whose knot difference is 0 is dropped.
void computeClampedBSplineBasis(int32_t n, int32_t order, double u, double* out) {
    // Stretches u from 0 to 1 over the knot range, which is 0 to 2 for n = 5 and order 4. The
    // order must not exceed n, or the range is empty.
    double x = u * (n - 1 - order + 2);
    int32_t knots = n + order;
    std::vector<double> t((size_t)knots), basis((size_t)knots);
    for (int32_t j = 0; j < knots; ++j) t[(size_t)j] = clampedUniformKnot(j, n, order);
    // The intervals are half open, so at u = 1 no interval matches and every weight is 0;
    // evaluateBSplinePoint handles that end itself.
    for (int32_t j = 0; j + 1 < knots; ++j) basis[(size_t)j] = (x >= t[(size_t)j] && x < t[(size_t)j + 1]) ? 1.0 : 0.0;
    // Raises the order in place: rising j still finds the previous order's value in entry j + 1.
    // Each pass shortens the usable part by one, leaving the n weights at the front.
    for (int32_t k = 2; k <= order; ++k)
        for (int32_t j = 0; j + k < knots; ++j) {
            double value = 0.0;
            double left = t[(size_t)j + k - 1] - t[(size_t)j];
            double right = t[(size_t)j + k] - t[(size_t)j + 1];
            if (left != 0.0) value += (x - t[(size_t)j]) / left * basis[(size_t)j];
            if (right != 0.0) value += (t[(size_t)j + k] - x) / right * basis[(size_t)j + 1];
            basis[(size_t)j] = value;
        }
    for (int32_t j = 0; j < n; ++j) out[j] = basis[(size_t)j];
}

// Uniform B-spline weight, nonzero only for w between 0 and the order. For order 2 it is a hat: w
// = 0.5 and w = 1.5 both give 0.5. Each call above order 1 makes two more, so the cost doubles
// with each order.
double computePeriodicBSplineBasis(int32_t order, double w) {
    if (order <= 1) return (w >= 0.0 && w < 1.0) ? 1.0 : 0.0;
    return (w * computePeriodicBSplineBasis(order - 1, w) +
            (order - w) * computePeriodicBSplineBasis(order - 1, w - 1.0)) /
           (order - 1);
}

void evaluatePeriodicBSplinePoint(const double (*points)[3], int32_t m, int32_t order, double u, double* out) {
    out[0] = out[1] = out[2] = 0.0;
    for (int32_t j = 0; j < m; ++j) {
        // Wraps the distance to control point j into 0 to m; adding m first keeps the fmod
        // argument from going negative. With m = 4 and u = 0.125, point 3 gets 0.5 - 3 + 4 = 1.5.
        double w = std::fmod(m * u - j + m, (double)m);
        double weight = computePeriodicBSplineBasis(order, w);
        for (int c = 0; c < 3; ++c) out[c] += weight * points[j][c];
    }
}

namespace {

// The point at u (0 to 1) of the B-spline of at most the order: periodic when the curve
// is closed, else clamped, so that u = 1 is its last control point.
void evaluateBSplinePoint(const Curve* curve, int32_t largestOrder, double u, std::vector<double>& basis,
                          double* out) {
    int32_t n = curve->controlPointCount;
    if (isClosedCurve(curve) && n > 2) {
        // The last control point of a closed curve repeats the first, so only n - 1 take part;
        // counting it twice would pull the curve towards the joint.
        int32_t m = n - 1;
        // The end is evaluated as the start, so the polyline closes on exactly the same
        // coordinates.
        if (u >= 1.0) u = 0.0;
        evaluatePeriodicBSplinePoint(curve->controlPoints, m, m < largestOrder ? m : largestOrder, u, out);
        return;
    }
    if (u >= 1.0) {
        copyCoordinates(curve->controlPoints[n - 1], out);
        return;
    }
    basis.resize((size_t)n);
    computeClampedBSplineBasis(n, n < largestOrder ? n : largestOrder, u, basis.data());
    out[0] = out[1] = out[2] = 0.0;
    for (int32_t j = 0; j < n; ++j)
        for (int c = 0; c < 3; ++c) out[c] += basis[(size_t)j] * curve->controlPoints[j][c];
}

// A degree of 0 or less falls back to order 2, which joins the control points by straight pieces.
int32_t bSplineOrderOf(const Curve* curve) {
    if (curve->kind == curveNurbs) return 4;
    return curve->degree > 0 ? curve->degree + 1 : 2;
}

}  // namespace

// Closed curves are periodic and end on their first point, open ones clamped from the
// first to the last control point. The order is the largest one, or the point count
// when that is smaller: fewer points than the order leave no span.
void tessellateBSplineOfOrder(const Curve* curve, int32_t largestOrder) {
    // At least two control points keep count - 1 above zero for the division below, given a
    // resolution of at least 1.
    int32_t n = curve->controlPointCount;
    if (n < 2) return;
    int32_t count = splinePointCount(curve);
    setPointCount(count);
    std::vector<double> basis;
    for (int32_t i = 0; i < count; ++i)
        evaluateBSplinePoint(curve, largestOrder, (double)i / (count - 1), basis, CurvePointBuffer.points[i]);
}

// The order is 4 whatever the degree byte says.
void tessellateUniformBSpline(const Curve* curve) { tessellateBSplineOfOrder(curve, 4); }

void tessellateLagrangeCurve(const Curve* curve) {
    int32_t n = curve->controlPointCount;
    if (n < 1) return;
    int32_t r = CurvePointBuffer.splineResolution;
    int32_t count = splinePointCount(curve);
    setPointCount(count);
    std::vector<double> basis((size_t)(n > 2 ? n : 2));
    for (int32_t i = 0; i < count; ++i) {
        double* out = CurvePointBuffer.points[i];
        // Every r-th point falls on a control point, since i = j * r gives the parameter j / (n -
        // 1). Copying it avoids rounding, and with a single control point it also avoids a
        // division by zero.
        if (i % r == 0) {
            copyCoordinates(curve->controlPoints[i / r], out);
            continue;
        }
        computeLagrangeBasis(n, (double)i / (count - 1), basis.data());
        out[0] = out[1] = out[2] = 0.0;
        for (int32_t j = 0; j < n; ++j)
            for (int c = 0; c < 3; ++c) out[c] += basis[(size_t)j] * curve->controlPoints[j][c];
    }
}

// Returns false, with out unwritten, for fewer than two control points or a kind without a
// parameter form here. A cubic spline is solved anew on each call, which replaces the shared
// spline arrays.
bool evaluateCurveAtDisplayParameter(const Curve* curve, double u, double* out) {
    int32_t n = curve->controlPointCount;
    if (n < 2) return false;
    u = u < 0 ? 0 : u > 1 ? 1 : u;
    switch (curve->kind) {
    case curveCubicSpline: {
        solveCubicSpline(curve->controlPoints, n, curve->geometry[curveStartTangent], curve->geometry[curveEndTangent]);
        // Each span takes an equal share of u, whatever its chord length, as in the display
        // points. With n = 4, u = 0.5 gives 1.5, so span 1 at t = 0.5; u = 1 would give span 3 and
        // is held to span 2 at t = 1.
        int32_t span = (int32_t)std::floor(u * (n - 1));
        if (span > n - 2) span = n - 2;
        evaluateCubicSplineSpanPoint(curve->controlPoints[span], curve->controlPoints[span + 1], out,
                                     splineSecondDerivatives[span], splineSecondDerivatives[span + 1],
                                     splineChordLengths[span], u * (n - 1) - span);
        return true;
    }
    case curveBSpline:
    case curveNurbs: {
        std::vector<double> basis;
        evaluateBSplinePoint(curve, bSplineOrderOf(curve), u, basis, out);
        return true;
    }
    case curveBezier: {
        std::vector<double> q;
        evaluateBezierPoint(curve, u, q, out);
        return true;
    }
    case curveParabola: evaluateLagrangeCurvePoint(curve, u, out); return true;
    default: return false;
    }
}

void tessellateSplineCurve(const Curve* curve) {
    switch (curve->kind) {
    case curveCubicSpline: tessellateCubicSpline(curve); break;
    case curveBSpline: tessellateBSplineOfOrder(curve, bSplineOrderOf(curve)); break;
    case curveBezier: tessellateBezierCurve(curve); break;
    case curveNurbs: tessellateUniformBSpline(curve); break;
    case curveParabola: tessellateLagrangeCurve(curve); break;
    case curvePolyline:
    case curveSegmented:
    case curveRectangle: copyControlPoints(curve); break;
    default: break;
    }
}

// A null curve or a kind not listed leaves the buffer as it was.
void tessellateCurve(const Curve* curve) {
    if (!curve) return;
    int16_t kind = curve->kind;
    if (kind == curvePoint) tessellatePointCurve(curve);
    else if (kind == curveStraightLine) tessellateLineCurve(curve);
    else if (isArcOrCircleKind(kind)) tessellateArcCurve(curve);
    else if (isEllipseKind(kind)) tessellateEllipseCurve(curve);
    else if (isSplineFamilyKind(kind)) tessellateSplineCurve(curve);
    else if (kind == curveConstructionPlane) copyControlPoints(curve);
}

// With the approximation flag set, seed points replace the tessellation and a curve without them
// gets its normal display points. With the flag clear, only plain ellipses and the spline family
// are tessellated; for other kinds the buffer is not touched.
void tessellateCurveForIntersection(const Curve* curve) {
    if (!curve) return;
    if (curveIntersectionApproximation) {
        if (curve->seedPointCount <= 0) {
            tessellateCurve(curve);
            return;
        }
        setPointCount(curve->seedPointCount);
        for (int32_t i = 0; i < curve->seedPointCount; ++i)
            copyCoordinates(curve->seedPoints[i]->coordinates, CurvePointBuffer.points[i]);
        return;
    }
    if (isPlainEllipseKind(curve->kind)) tessellateEllipseCurve(curve);
    else if (isSplineFamilyKind(curve->kind)) tessellateSplineCurve(curve);
}

bool isCircularCurveKind(const Curve* curve) { return isArcOrCircleKind(curve->kind); }
bool isRoundCurveKind(const Curve* curve) {
    return isArcOrCircleKind(curve->kind) || isPlainEllipseKind(curve->kind);
}
bool isConicCurveKind(const Curve* curve) { return isArcOrCircleKind(curve->kind) || isEllipseKind(curve->kind); }

// Needs at least one pick, as the last is read at n - 1. Coordinates are copied into the control
// points, while the end points refer to the picked records themselves.
void setSplineControlPointsFromPicks(Curve* curve, int32_t n) {
    resizeCurveControlPoints(curve, n);
    ModelPoint** picks = DrawingTool.pickedPoints;
    for (int32_t i = 0; i < n; ++i) copyCoordinates(picks[i]->coordinates, curve->controlPoints[i]);
    curve->endPoints[0] = picks[0];
    curve->endPoints[1] = picks[n - 1];
    double* start = curve->geometry[curveStartTangent];
    double* end = curve->geometry[curveEndTangent];
    auto zero = [](double* v) { v[0] = v[1] = v[2] = 0.0; };
    switch (curve->kind) {
    case curveCubicSpline:
        // Too few picks for a cubic spline turn it into a simpler kind, so the tests below look at
        // the kind again.
        if (n == 2) curve->kind = curveStraightLine;
        else if (n == 3) curve->kind = curveParabola;
        // Closure is judged by the same point record picked twice, not by equal coordinates. The
        // tangent computation reads the control points, so they must already be filled in.
        if (curve->kind == curveCubicSpline && picks[0] == picks[n - 1]) {
            computeClosedSplineEndTangent(curve);
        } else if (curve->kind == curveCubicSpline) {
            zero(start), zero(end);
        }
        break;
    case curvePolyline:
    case curveSegmented:
        if (n == 2) curve->kind = curveStraightLine;
        break;
    case curveBSpline:
    case curveBezier:
    case curveParabola:
        if (n == 2) curve->kind = curveStraightLine;
        else zero(start), zero(end);
        break;
    case curveNurbs:
        // This kind is kept even for two picks, and its plane normal is cleared along with the
        // tangents.
        zero(start), zero(end), zero(curve->geometry[curvePlaneNormal]);
        break;
    default: break;
    }
    curve->degree = currentCurveDegree;
}

void computeClosedSplineEndTangent(Curve* curve) {
    int32_t n = curve->controlPointCount;
    if (n < 3) return;
    // Rotating the closed point list by half moves the joint into the interior, where the spline
    // passes through it smoothly.
    int32_t d = n / 2;
    std::vector<double> rotated((size_t)n * 3);
    auto row = [&](int32_t i) { return reinterpret_cast<double(*)[3]>(rotated.data())[i]; };
    // The wrap skips the repeated closing point. For n = 5 and d = 2 the rows are control points
    // 2, 3, 4, 1, 2.
    for (int32_t i = 0; i < n; ++i) copyCoordinates(curve->controlPoints[i + d < n ? i + d : i + d - n + 1], row(i));
    const double(*points)[3] = reinterpret_cast<const double(*)[3]>(rotated.data());
    solveCubicSpline(points, n, curve->geometry[curveStartTangent], curve->geometry[curveEndTangent]);
    // Row of the joint after the rotation: 2 in the example of five points. It has a span on each
    // side from n = 3 upwards.
    int32_t g = n - d - 1;
    double after[3], before[3];
    evaluateCubicSplineSpanPoint(points[g], points[g + 1], after, splineSecondDerivatives[g],
                                 splineSecondDerivatives[g + 1], splineChordLengths[g], 0.01);
    evaluateCubicSplineSpanPoint(points[g - 1], points[g], before, splineSecondDerivatives[g - 1],
                                 splineSecondDerivatives[g], splineChordLengths[g - 1], 0.99);
    // The direction through the joint is taken from one point just after it and one just before
    // it.
    double t[3] = {after[0] - before[0], after[1] - before[1], after[2] - before[2]};
    double length = computeGuardedSquareRoot(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    for (int k = 0; k < 3; ++k) {
        // Both ends receive the same unit vector, so the curve runs through its joint without a
        // kink. A zero length gives zero tangents, which the solver treats as free ends.
        double value = length > 0.0 ? t[k] / length : 0.0;
        curve->geometry[curveStartTangent][k] = value;
        curve->geometry[curveEndTangent][k] = value;
    }
}

// Replaces the shared display points. The far end belongs to the last segment of the chain, hence
// the walk along next. For a null curve or fewer than two display points, out stays unwritten.
void computeCurveEndDirection(const Curve* curve, bool atStart, double* out) {
    if (!curve) return;
    if (!atStart)
        while (curve->next) curve = curve->next;
    tessellateCurve(curve);
    if (CurvePointBuffer.pointCount < 2) return;
    double(*p)[3] = CurvePointBuffer.points;
    int32_t last = CurvePointBuffer.pointCount - 1;
    // At either end the end point is passed first and its inner neighbour second, so the two
    // directions have the same sense relative to the curve.
    if (atStart) computeUnitDirection(p[0], p[1], out);
    else computeUnitDirection(p[last], p[last - 1], out);
}
