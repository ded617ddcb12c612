// Paths and angles on surface primitives.
#include "geometry/primitive_paths.h"

#include "geometry/frames_and_projections.h"
#include "geometry/geometry_kinds.h"
#include "geometry/primitive_maps.h"
#include "geometry/primitive_working_plane.h"
#include "geometry/surface_primitives.h"
#include "geometry/vector_math.h"
#include "mesh/parameter_angles.h"
#include "model/model_records.h"

#include <cmath>

namespace {

// Divides the path between two parameter pairs at given fractions and measures angles at a vertex,
// working on currentSurfacePrimitive with its shared origin and frame, which must be set before a
// call. divideParameterPath chooses by kind: great circle for spheres, development for cylinders,
// linear steps for flat planes, arc length over sampled chords for tori and patches. Both vertex
// angle functions take their directions from vertexDirections and fall back to the parameter plane
// when it returns false. Building great circle points overwrites the shared PlaneFrame.
constexpr double reflexFloor = 1e-15;

void cross3(const double* a, const double* b, double* out) { computeCrossProduct(a, b, out); }

// Turns away from start by theta * w[k] in the plane of the centre, start and end: w = 0.25 on a
// 90 degree arc gives 22.5 degrees. out[0] and out[n] are not written.
void sphereInnerPoints(int32_t n, const double* w, const double* start, const double* end, double (*out)[2]) {
    const SurfacePrimitive* p = currentSurfacePrimitive;
    double a[3], b[3];
    mapCurrentPrimitivePoint(start, a);
    mapCurrentPrimitivePoint(end, b);
    setPlaneFrameFromPoints(currentPrimitiveOrigin, a, b);
    double theta = computeAngleAtVertex(currentPrimitiveOrigin, a, b);
    double frame[2][3];
    // Copied out of the shared PlaneFrame, so the loop does not depend on what the calls inside it
    // do to that frame.
    for (int k = 0; k < 3; ++k) frame[0][k] = PlaneFrame[0][k], frame[1][k] = PlaneFrame[1][k];
    for (int32_t k = 1; k < n; ++k) {
        double phi = theta * w[k], at[3];
        for (int c = 0; c < 3; ++c)
            at[c] = currentPrimitiveOrigin[c] + p->radius1 * (std::cos(phi) * frame[0][c] + std::sin(phi) * frame[1][c]);
        findSurfacePrimitiveParameters(p, at, out[k]);
    }
}

void cylinderInnerPoints(int32_t n, const double* w, const double* start, const double* end, double (*out)[2]) {
    const SurfacePrimitive* p = currentSurfacePrimitive;
    // Turning start to u = 0.5 puts the seam half a turn away, so the straight line to end takes
    // the short way round. From 0.9 to 0.1 the shift is -0.4 and end lands on 0.7: a step of 0.2
    // across the seam instead of 0.8 back.
    double shift = 0.5 - start[0];
    double e = wrapOnce(end[0] + shift);
    double a[2], b[2];
    developCylinderParameters(p, 0.5, start[1], a);
    developCylinderParameters(p, e, end[1], b);
    for (int32_t k = 1; k < n; ++k) {
        double x[2] = {a[0] + w[k] * (b[0] - a[0]), a[1] + w[k] * (b[1] - a[1])};
        undevelopCylinderPoint(p, x, out[k]);
        out[k][0] = wrapOnce(out[k][0] - shift);
    }
}

// Inner points spaced by arc length along the straight parameter segment.
void arcLengthPoints(int32_t n, const double* w, const double* start, const double* end, double (*out)[2]) {
    // sampleParameterSegment writes m + 1 points with m at most 99, which just fills this array.
    double points[parameterSampleLimit][3];
    int32_t m = 0;
    sampleParameterSegment(currentSurfacePrimitive, start, end, points, &m);
    double lengths[parameterSampleLimit], total = 0.0;
    for (int32_t j = 0; j < m; ++j) total += lengths[j] = computeDistance(points[j], points[j + 1]);
    double accumulated = 0.0, before = 0.0;
    int32_t j = 0;
    for (int32_t k = 1; k < n; ++k) {
        double s = total * w[k];
        // j, before and accumulated carry over from one fraction to the next, so the fractions
        // must not decrease. With m = 10, first chords of 1 and 3 and s = 2, the loop stops at j =
        // 2 with before = 1; t is then 1/3 and the point lies (1 + 1/3) / 10 of the way along the
        // segment.
        while (s > accumulated && j < m) {
            before = accumulated;
            accumulated += lengths[j++];
        }
        // No chord was entered because s is not above zero: the fraction is 0, or the whole
        // segment has no length on the surface.
        if (j == 0) {
            out[k][0] = start[0], out[k][1] = start[1];
            continue;
        }
        double step = lengths[j - 1];
        double t = step > 0.0 ? (s - before) / step : 0.0;
        for (int c = 0; c < 2; ++c) {
            double pa = start[c] + ((double)(j - 1) / m) * (end[c] - start[c]);
            double pb = start[c] + ((double)j / m) * (end[c] - start[c]);
            out[k][c] = pa + t * (pb - pa);
        }
    }
}

// The two unit directions at b: towards c (q) and towards a (r), with the orientation s
// of the turn from r to q about the surface normal.
struct VertexDirections {
    double q[3], r[3];
    double orientation;
    bool reflexSide;   // the kind orients its angles
};

void developedPoint(const SurfacePrimitive* p, double u, double v, double* out) {
    developCylinderParameters(p, u, v, out);
    out[2] = 0.0;
}

// The outward normal of the current torus at the parameters.
void torusNormal(const double* at, double* n) {
    double a = twoPi * at[0], b = twoPi * at[1];
    // The first parameter runs round the tube, the second round the axis: u = 0 points straight
    // out from the axis, u = 0.25 along the third frame row. The rows are the local axes, so the
    // loop sums rows weighted by the local components.
    double local[3] = {std::cos(a) * std::cos(b), std::cos(a) * std::sin(b), std::sin(a)};
    for (int i = 0; i < 3; ++i) {
        n[i] = 0.0;
        for (int m = 0; m < 3; ++m) n[i] += local[m] * currentPrimitiveFrame[m][i];
    }
}

// Returns false, with d unwritten, when there is no current primitive or its kind is a flat plane
// or patch.
bool vertexDirections(const double* a, const double* b, const double* c, VertexDirections* d) {
    const SurfacePrimitive* p = currentSurfacePrimitive;
    if (!p) return false;
    switch (p->kind) {
    case primitiveSphere: {
        double pa[3], pb[3], pc[3], turn[3];
        sphereParametersToDirection(a, pa);
        sphereParametersToDirection(b, pb);
        sphereParametersToDirection(c, pc);
        // These are normals of the two great circle planes, not tangents at b. Both are the
        // tangents turned by 90 degrees about pb, so the angle between them is the same.
        computeUnitCrossProduct(pb, pc, d->q);
        computeUnitCrossProduct(pb, pa, d->r);
        cross3(d->r, d->q, turn);
        d->orientation = computeDotProduct(turn, pb);
        d->reflexSide = true;
        return true;
    }
    case primitiveCylinder: {
        // The same shift as in cylinderInnerPoints: b sits at 0.5, so a and c are both seen the
        // short way round.
        double shift = 0.5 - b[0];
        double pa[3], pb[3], pc[3];
        developedPoint(p, wrapOnce(a[0] + shift), a[1], pa);
        developedPoint(p, 0.5, b[1], pb);
        developedPoint(p, wrapOnce(c[0] + shift), c[1], pc);
        d->q[0] = d->q[1] = d->q[2] = d->r[0] = d->r[1] = d->r[2] = 0.0;
        computeUnitDirection(pb, pc, d->q);
        computeUnitDirection(pb, pa, d->r);
        // The order here is q x r, the reverse of the r x q of the sphere and torus. With q = (1,
        // 0) and r = (0, 1) it is 1 and the signed angle stays 90 degrees; exchanged, it is -1 and
        // gives 270.
        d->orientation = d->q[0] * d->r[1] - d->q[1] * d->r[0];
        d->reflexSide = true;
        return true;
    }
    case primitiveTorus: {
        double pa[3], pb[3], pc[3], turn[3], normal[3];
        mapCurrentPrimitivePoint(a, pa);
        mapCurrentPrimitivePoint(b, pb);
        mapCurrentPrimitivePoint(c, pc);
        d->q[0] = d->q[1] = d->q[2] = d->r[0] = d->r[1] = d->r[2] = 0.0;
        // The directions are straight chords through space, not projected into the tangent plane.
        computeUnitDirection(pb, pc, d->q);
        computeUnitDirection(pb, pa, d->r);
        // Oriented by the surface normal at b, as on the sphere.
        torusNormal(b, normal);
        cross3(d->r, d->q, turn);
        d->orientation = computeDotProduct(turn, normal);
        d->reflexSide = true;
        return true;
    }
    default: return false;
    }
}

}  // namespace

void sampleParameterSegment(const SurfacePrimitive* primitive, const double* start, const double* end,
                            double (*points)[3], int32_t* m) {
    double du = end[0] - start[0], dv = end[1] - start[1];
    double length = computeGuardedSquareRoot(du * du + dv * dv);
    // A length of 0.5 gives 25 chords and 26 points; 0.1 would give 5 and is raised to 10. The
    // upper bound protects arrays of parameterSampleLimit points.
    int32_t count = (int32_t)(50.0 * length);
    if (count < 10) count = 10;
    if (count >= 99) count = 99;
    for (int32_t i = 0; i <= count; ++i)
        mapSurfacePrimitivePoint(primitive, start[0] + i * du / count, start[1] + i * dv / count,
                                 currentPrimitiveOrigin, currentPrimitiveFrame, points[i]);
    *m = count;
}

void divideParameterPath(int32_t n, const double* fractions, const double* start, const double* end,
                         double (*out)[2]) {
    const SurfacePrimitive* p = currentSurfacePrimitive;
    if (!p || n < 1) return;
    switch (p->kind) {
    case primitiveSphere: sphereInnerPoints(n, fractions, start, end, out); return;
    case primitiveCylinder: cylinderInnerPoints(n, fractions, start, end, out); return;
    case primitiveFlatPlane:
        for (int32_t k = 0; k <= n; ++k)
            for (int c = 0; c < 2; ++c) out[k][c] = start[c] + fractions[k] * (end[c] - start[c]);
        // The exact ends replace the interpolated ones, so neighbouring paths meet without
        // rounding differences.
        out[0][0] = start[0], out[0][1] = start[1], out[n][0] = end[0], out[n][1] = end[1];
        return;
    default:
        if (p->kind != primitiveTorus && !isFreeFormPatchKind(p->kind)) return;
        out[0][0] = start[0], out[0][1] = start[1];
        out[n][0] = end[0], out[n][1] = end[1];
        arcLengthPoints(n, fractions, start, end, out);
        return;
    }
}

// The result is in radians on the unit sphere; an arc length needs the radius as a factor.
double greatCircleAngle(const double* a, const double* b) {
    double pa[3], pb[3];
    sphereParametersToDirection(a, pa);
    sphereParametersToDirection(b, pb);
    return computeGuardedArcCosine(computeDotProduct(pa, pb));
}

void greatCircleMidpoint(const double* a, const double* b, double* out) {
    static const double zero[3] = {0, 0, 0};
    double pa[3], pb[3], m[3];
    sphereParametersToDirection(a, pa);
    sphereParametersToDirection(b, pb);
    setPlaneFrameFromPoints(zero, pa, pb);
    double theta = computeAngleAtVertex(zero, pa, pb);
    for (int k = 0; k < 3; ++k) m[k] = std::cos(theta / 2) * PlaneFrame[0][k] + std::sin(theta / 2) * PlaneFrame[1][k];
    sphereDirectionToParameters(m, out);
}

double signedAngleAtParameterVertex(const double* a, const double* b, const double* c) {
    VertexDirections d;
    if (!vertexDirections(a, b, c, &d)) return computeSignedParameterAngle(a, b, c);
    double angle = computeGuardedArcCosine(computeDotProduct(d.q, d.r));
    // A 60 degree angle with negative orientation becomes 300. On a straight line the orientation
    // is near zero and either branch gives about pi, so rounding there does no harm.
    if (d.reflexSide && d.orientation < reflexFloor) angle = twoPi - angle;
    return angle;
}

double angleAtParameterVertex(const double* a, const double* b, const double* c) {
    VertexDirections d;
    if (vertexDirections(a, b, c, &d)) return computeGuardedArcCosine(computeDotProduct(d.q, d.r));
    // Here u and v count as plain Cartesian coordinates, with no wrapping at a seam.
    double r[3] = {0, 0, 0}, q[3] = {0, 0, 0};
    double a2[3] = {a[0], a[1], 0}, b2[3] = {b[0], b[1], 0}, c2[3] = {c[0], c[1], 0};
    computeUnitDirection2D(b2, a2, r);
    computeUnitDirection2D(b2, c2, q);
    return computeGuardedArcCosine(r[0] * q[0] + r[1] * q[1]);
}
