// Segment intersections and distances. Decisions whether segments meet use the
// adjustable GeometryTolerance; degeneracy uses the fixed thresholds of vector_math.
#include "geometry/segment_intersections.h"

#include "geometry/frames_and_projections.h"
#include "geometry/geometry_kernel.h"
#include "geometry/vector_math.h"

#include <algorithm>
#include <cmath>

namespace {

// A line a x + b y = c in plane coordinates, scaled to c = 1 unless it passes near the origin.
struct PlaneLine {
    double a, b, c;
};

// f is the cross product of the two position vectors, and dividing by it makes c equal to 1.
// Example: p = (1, 0), q = (0, 1) gives f = 1 and the line x + y = 1. When f is near zero the line
// runs close to the origin, so the coefficients stay undivided and c is taken as 0.
PlaneLine lineThrough(const double* p, const double* q) {
    double f = p[0] * q[1] - q[0] * p[1];
    if (std::fabs(f) >= parallelThreshold) return {(q[1] - p[1]) / f, (p[0] - q[0]) / f, 1.0};
    return {q[1] - p[1], p[0] - q[0], 0.0};
}

// Solves the two line equations by Cramer's rule. Nearly parallel lines yield the plane origin as
// a placeholder, so a caller that must refuse them has to test for that itself.
void meetLines(const PlaneLine& l, const PlaneLine& m, double* x, double* y) {
    double d = l.a * m.b - m.a * l.b;
    if (std::fabs(d) >= parallelThreshold) {
        *x = (l.c * m.b - m.c * l.b) / d;
        *y = (l.a * m.c - m.a * l.c) / d;
    } else {
        *x = *y = 0.0;
    }
}

// The parameter of (x, y) on p-q, divided by the larger component of the direction.
double parameterOn(const double* p, const double* q, double x, double y) {
    double dx = q[0] - p[0], dy = q[1] - p[1];
    // Dividing by the larger component keeps the quotient well conditioned and avoids a zero
    // divisor on axis-parallel segments.
    if (std::fabs(dy) < std::fabs(dx)) return (x - p[0]) / dx;
    if (dy != 0.0) return (y - p[1]) / dy;
    return 0.0;   // a null segment
}

// The plane that holds both directions and the four points in its coordinates.
struct CommonPlane {
    double frame[3][3];
    double a1[2], a2[2], b1[2], b2[2];
    double normalSquared;   // squared length of uA x uB, below 1e-6 when parallel
};

// The frame rows are the direction of A, the in-plane perpendicular to it, and the common normal.
// Dropping the coordinate along the normal makes skew lines cross in the plane, and that crossing
// corresponds to their two closest points in space.
void projectIntoCommonPlane(const double* a1, const double* a2, const double* b1, const double* b2,
                            CommonPlane* plane) {
    double uA[3] = {0, 0, 0}, uB[3] = {0, 0, 0};
    computeUnitDirectionLoose(a1, a2, uA);
    computeUnitDirectionLoose(b1, b2, uB);
    double n[3], w[3];
    computeUnitCrossProduct(uA, uB, n);
    computeUnitCrossProduct(n, uA, w);
    for (int i = 0; i < 3; ++i) plane->frame[0][i] = uA[i], plane->frame[1][i] = w[i], plane->frame[2][i] = n[i];
    plane->normalSquared = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    projectPointToFrame2D(plane->frame, a1, plane->a1);
    projectPointToFrame2D(plane->frame, a2, plane->a2);
    projectPointToFrame2D(plane->frame, b1, plane->b1);
    projectPointToFrame2D(plane->frame, b2, plane->b2);
}

void meetingParameters(const CommonPlane& plane, double* tA, double* tB) {
    double x, y;
    meetLines(lineThrough(plane.a1, plane.a2), lineThrough(plane.b1, plane.b2), &x, &y);
    *tA = parameterOn(plane.a1, plane.a2, x, y);
    *tB = parameterOn(plane.b1, plane.b2, x, y);
}

// With a relative tolerance of 0.001, parameters from -0.001 to 1.001 pass. Callers clamp
// afterwards, so the slight overshoot never moves a point off its segment.
bool isWithinBand(double t) {
    double r = GeometryTolerance.relative;
    return t >= -r && t <= 1.0 + r;
}

double clampUnit(double t) { return t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t; }

// Only the model's own coordinates are written. With two of them out[2] keeps what the caller put
// there, hence the callers that preset z before a distance in space.
void pointAt(const double* p, const double* q, double t, double* out) {
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i) out[i] = p[i] + t * (q[i] - p[i]);
}

double distance3(const double* p, const double* q) {
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) sum += (q[i] - p[i]) * (q[i] - p[i]);
    return computeGuardedSquareRoot(sum);
}

bool boxesApart(const double* a1, const double* a2, const double* b1, const double* b2) {
    double tolerance = GeometryTolerance.absolute;
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i) {
        double loA = std::min(a1[i], a2[i]), hiA = std::max(a1[i], a2[i]);
        double loB = std::min(b1[i], b2[i]), hiB = std::max(b1[i], b2[i]);
        // Boxes that touch, or lie no further apart than the absolute tolerance, are not apart;
        // one separated axis is enough to decide.
        if (loB - tolerance > hiA || hiB + tolerance < loA) return true;
    }
    return false;
}

}  // namespace

bool intersectSegments3D(const double* a1, const double* a2, const double* b1, const double* b2, double* point,
                         double* gap, int16_t mode) {
    if (mode == intersectBoxedSegments && boxesApart(a1, a2, b1, b2)) return false;
    CommonPlane plane;
    projectIntoCommonPlane(a1, a2, b1, b2, &plane);
    // Has to come before the parameters are used: for parallel directions meetLines falls back to
    // the origin, and the parameters derived from it would say nothing about the segments.
    if (mode != intersectLines && plane.normalSquared < parallelThreshold) return false;
    double tA, tB;
    meetingParameters(plane, &tA, &tB);
    if (mode == intersectLines) {
        // In this mode the point lies on line A rather than midway between the lines, and gap is
        // not written.
        pointAt(a1, a2, tA, point);
        return true;
    }
    if (!isWithinBand(tA) || !isWithinBand(tB)) return false;
    double pA[3] = {a1[0], a1[1], a1[2]}, pB[3] = {b1[0], b1[1], b1[2]};
    pointAt(a1, a2, clampUnit(tA), pA);
    pointAt(b1, b2, clampUnit(tB), pB);
    *gap = distance3(pA, pB);
    // The size of the gap does not affect the result. Example: (0, 0, 0)-(2, 0, 0) and (1, -1,
    // 3)-(1, 1, 3) have both parameters at 0.5, so the call succeeds with gap 3 and point (1, 0,
    // 1.5); the caller judges the gap.
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i) point[i] = 0.5 * (pA[i] + pB[i]);
    return true;
}

double computeSegmentGap(const double* a1, const double* a2, const double* b1, const double* b2, double* midpoint) {
    CommonPlane plane;
    projectIntoCommonPlane(a1, a2, b1, b2, &plane);
    double tA, tB;
    meetingParameters(plane, &tA, &tB);
    // On this exit midpoint is left as it was, so the returned distance must be checked before
    // midpoint is read.
    if (!isWithinBand(tA) || !isWithinBand(tB)) return searchNone;
    double pA[3] = {a1[0], a1[1], a1[2]}, pB[3] = {b1[0], b1[1], b1[2]};
    pointAt(a1, a2, clampUnit(tA), pA);
    pointAt(b1, b2, clampUnit(tB), pB);
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i) midpoint[i] = 0.5 * (pA[i] + pB[i]);
    return distance3(pA, pB);
}

double computeClosestPointsOfSegments(const double* a1, const double* a2, const double* b1, const double* b2,
                                      double* pointA, double* pointB, double* tA, double* tB) {
    double uA[3] = {0, 0, 0}, uB[3] = {0, 0, 0};
    computeUnitDirectionLoose(a1, a2, uA);
    computeUnitDirectionLoose(b1, b2, uB);
    double c = std::fabs(computeDotProduct(uA, uB));
    // c is the cosine of the angle between the segments, so directions within about 0.8 degrees of
    // each other take the parallel branch.
    if (1.0 - c >= 0.0001) {
        CommonPlane plane;
        projectIntoCommonPlane(a1, a2, b1, b2, &plane);
        // r and s are the ends of B relative to a1. A lies along the first frame axis, so B meets
        // the line of A where its second coordinate becomes zero.
        double r[2] = {plane.b1[0] - plane.a1[0], plane.b1[1] - plane.a1[1]};
        double s[2] = {plane.b2[0] - plane.a1[0], plane.b2[1] - plane.a1[1]};
        double q = plane.a2[0] - plane.a1[0];
        double dy = s[1] - r[1];
        *tB = dy != 0.0 ? -r[1] / dy : 0.0;
        // tB is clamped before x is taken, so tA belongs to a point that really lies on segment B.
        // Example: r = (1, -1), s = (3, 1), q = 4 gives tB = 0.5, x = 2 and tA = 0.5.
        double x = r[0] + clampUnit(*tB) * (s[0] - r[0]);
        *tA = q != 0.0 ? x / q : 0.0;
    } else {
        double x[4] = {computeDotProduct(a1, uA), computeDotProduct(a2, uA), computeDotProduct(b1, uA),
                       computeDotProduct(b2, uA)};
        double sorted[4] = {x[0], x[1], x[2], x[3]};
        std::sort(sorted, sorted + 4);
        // The middle of the two inner positions is the centre of the overlap, or of the space
        // between separate segments. A at 0 to 10 and B at 6 to 14 give m = 8, tA = 0.8, tB =
        // 0.25; with B at 14 to 20, m = 12 and clamping picks the facing ends.
        double m = 0.5 * (sorted[1] + sorted[2]);
        *tA = x[1] != x[0] ? (m - x[0]) / (x[1] - x[0]) : 0.0;
        *tB = x[3] != x[2] ? (m - x[2]) / (x[3] - x[2]) : 0.0;
    }
    *tA = clampUnit(*tA);
    *tB = clampUnit(*tB);
    pointAt(a1, a2, *tA, pointA);
    pointAt(b1, b2, *tB, pointB);
    return computeDistance(pointA, pointB);
}

bool intersectSegments2D(const double* a1, const double* a2, const double* b1, const double* b2, double* parameters) {
    for (int i = 0; i < 2; ++i) {
        // The boxes are compared without a tolerance, unlike those of the 3-D test.
        if (std::max(a1[i], a2[i]) < std::min(b1[i], b2[i])) return false;
        if (std::max(b1[i], b2[i]) < std::min(a1[i], a2[i])) return false;
    }
    PlaneLine l = lineThrough(a1, a2), m = lineThrough(b1, b2);
    double d = l.a * m.b - m.a * l.b;
    if (std::fabs(d) < parallelThreshold) return false;
    double x = (l.c * m.b - m.c * l.b) / d, y = (l.a * m.c - m.a * l.c) / d;
    parameters[0] = parameterOn(a1, a2, x, y);
    parameters[1] = parameterOn(b1, b2, x, y);
    // The band is fixed here and does not follow GeometryTolerance. The parameters are already
    // stored when it refuses, whereas the earlier exits leave them untouched.
    constexpr double low = -1e-6, high = 1.000001;
    return parameters[0] >= low && parameters[0] <= high && parameters[1] >= low && parameters[1] <= high;
}

namespace {

// Parameter of the projection of p on the line a-b, from positions along its unit direction.
double projectionParameter(const double* p, const double* a, const double* b) {
    double u[3] = {0, 0, 0};
    computeUnitDirection(a, b, u);
    auto along = [&](const double* x) { return u[0] * x[0] + u[1] * x[1] + u[2] * x[2]; };
    // span is the length of a-b measured along its own direction; a zero span gives parameter 0
    // instead of a division by zero.
    double span = along(b) - along(a);
    return span != 0.0 ? (along(p) - along(a)) / span : 0.0;
}

void midpointOf(const double* a, const double* b, double* out) {
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i) out[i] = 0.5 * (a[i] + b[i]);
}

}  // namespace

double computeDistanceToSegment(const double* p, const double* a, const double* b, double* nearest) {
    if (computeDistance(a, b) < parallelThreshold) {
        midpointOf(a, b, nearest);
    } else {
        double t = projectionParameter(p, a, b);
        // Clamping separates this from projectPointOntoLine. For a = (0, 0, 0), b = (10, 0, 0), p
        // = (15, 5, 0), t = 1.5 becomes 1 and the distance is about 7.07; the infinite line gives
        // 5.
        pointAt(a, b, clampUnit(t), nearest);
    }
    return computeDistance(p, nearest);
}

double projectPointOntoLine(const double* p, const double* a, const double* b, double* foot, double* t) {
    if (computeDistance(a, b) < parallelThreshold) {
        midpointOf(a, b, foot);
    } else {
        *t = projectionParameter(p, a, b);
        pointAt(a, b, *t, foot);
    }
    return computeDistance(p, foot);
}

double computeDistanceToSegmentWithParameter(const double* p, const double* a, const double* b, double* t) {
    double length = computeDistance(a, b), reach = computeDistance(a, p);
    if (length < parallelThreshold) {
        *t = 0.0;
        return reach;
    }
    *t = reach > length ? 1.0 : reach / length;
    double at[3] = {a[0], a[1], a[2]};
    pointAt(a, b, *t, at);
    return computeDistance(p, at);
}
