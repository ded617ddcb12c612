// Evaluation and inversion of surface primitives.
#include "geometry/primitive_maps.h"

#include "geometry/frames_and_projections.h"
#include "geometry/geometry_kernel.h"
#include "geometry/geometry_kinds.h"
#include "geometry/surface_primitives.h"
#include "geometry/vector_math.h"
#include "geometry/interpolation_bases.h"
#include "model/model_records.h"

#include <algorithm>
#include <cmath>

// Converts both ways between a pair of surface parameters and a point on a sphere, cylinder,
// torus, flat plane or free-form patch. Going forward, localPoint evaluates the shape in its own
// axes and mapSurfacePrimitivePoint places it with an origin and frame. Going back,
// findSurfacePrimitiveParameters uses closed formulas, except for patches, which are searched by
// repeated forward evaluation. Angles between parameter points build on the forward map. Many
// functions read the current primitive, its origin and its frame from shared globals, which have
// to be set before the call.
double primitivePrecision = 0.0001;

namespace {

// Sizes the stack arrays in patchPoint, which leaves the point at zero when a direction has more
// control points than this.
constexpr int32_t basisLimit = 41;
const double identityFrame[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const double zeroOrigin[3] = {0, 0, 0};

// Both ends of the interval are kept: 1.0 stays 1.0, while 2.25 becomes 0.25 and -0.25 becomes
// 0.75.
double wrapUnit(double value) {
    while (value > 1.0) value -= 1.0;
    while (value < 0.0) value += 1.0;
    return value;
}

// Tensor product sum: each control point is weighted by its u basis value times its v basis value.
void patchPoint(const SurfacePrimitive* p, double u, double v, double* local) {
    int32_t pu = p->pointsInU, pv = p->pointsInV;
    local[0] = local[1] = local[2] = 0.0;
    if (pu < 1 || pv < 1 || pu > basisLimit || pv > basisLimit) return;
    double bu[basisLimit], bv[basisLimit];
    evaluatePrimitiveBasis(p, pu, u, bu);
    evaluatePrimitiveBasis(p, pv, v, bv);
    for (int32_t k = 0; k < pu * pv; ++k) {
        // Control points are stored with v running fastest. With pv = 4, k = 6 is u index 1 and v
        // index 2.
        double w = bu[k / pv] * bv[k % pv];
        for (int c = 0; c < 3; ++c) local[c] += w * p->controlPoints[k][c];
    }
}

void localPoint(const SurfacePrimitive* p, double u, double v, double* local) {
    double r1 = p->radius1, r2 = p->radius2;
    switch (p->kind) {
    case primitiveSphere: {
        // u is latitude from the south pole (0) to the north pole (1), and v is longitude. The
        // inverses rely on this order, which is swapped on the cylinder, where u is the turn.
        double a = (u - 0.5) * piValue, b = twoPi * v;
        local[0] = r1 * std::cos(a) * std::cos(b);
        local[1] = r1 * std::cos(a) * std::sin(b);
        local[2] = r1 * std::sin(a);
        break;
    }
    case primitiveCylinder: {
        // The radius runs linearly from radius1 at the bottom to radius2 at the top, so unequal
        // radii give a cone.
        double r = (1.0 - v) * r1 + v * r2, b = twoPi * u;
        local[0] = r * std::cos(b);
        local[1] = r * std::sin(b);
        local[2] = p->height * v;
        break;
    }
    case primitiveTorus: {
        // u turns around the tube, whose radius is radius1; v turns around the axis, with radius2
        // the distance from the axis to the tube's centre.
        double a = twoPi * wrapUnit(u), b = twoPi * wrapUnit(v);
        double rho = r1 * std::cos(a) + r2;
        local[0] = rho * std::cos(b);
        local[1] = rho * std::sin(b);
        local[2] = r1 * std::sin(a);
        break;
    }
    case primitiveFlatPlane:
        for (int c = 0; c < 3; ++c) {
            const double* p0 = p->controlPoints[0];
            const double* p1 = p->controlPoints[1];
            const double* p2 = p->controlPoints[2];
            // The three control points are consecutive corners: (0,0) gives p0, (1,0) gives p1 and
            // (1,1) gives p2. The fourth corner, at (0,1), is p0 + p2 - p1.
            local[c] = p0[c] + u * (p1[c] - p0[c]) + v * (p2[c] - p1[c]);
        }
        break;
    default:
        if (isFreeFormPatchKind(p->kind)) patchPoint(p, u, v, local);
        break;
    }
}

// The point in the current primitive's local coordinates.
void toLocal(const double* point, double* local) {
    // Projects onto the rows of the current frame, which undoes mapSurfacePrimitivePoint as long
    // as those rows are orthonormal.
    for (int m = 0; m < 3; ++m) {
        local[m] = 0.0;
        for (int i = 0; i < analysisSetup.CoordinateCount; ++i)
            local[m] += (point[i] - currentPrimitiveOrigin[i]) * currentPrimitiveFrame[m][i];
    }
}

// The angle of (x, y) about the axis as a fraction of a turn, 0 for a point on the axis.
double turnFraction(double x, double y, double radius) {
    if (radius < 1e-6) return 0.0;
    double angle = computeGuardedArcCosine(x / radius);
    // The arc cosine covers only half a turn, so the sign of y picks the other half: (0, -1) with
    // radius 1 gives 0.75, not 0.25.
    if (y < 0.0) angle = twoPi - angle;
    return angle / twoPi;
}

void invertSphere(const SurfacePrimitive* p, const double* local, double* out) {
    double s = p->radius1 > 0.0 ? local[2] / p->radius1 : 0.0;
    out[0] = computeGuardedArcSine(s) / piValue + 0.5;
    clampToUnitInterval(&out[0]);
    // c is the cosine of the latitude, so c times radius1 is the distance from the axis of a
    // surface point at this height.
    double c = computeGuardedSquareRoot(1.0 - s * s);
    out[1] = turnFraction(local[0], local[1], c * p->radius1);
    // Longitude has no meaning at a pole, so it is fixed at 0 to give a repeatable answer.
    if (c < 1e-6) out[1] = 0.0;
    clampToUnitInterval(&out[1]);
}

void invertCylinder(const SurfacePrimitive* p, const double* local, double* out) {
    // The height comes first because the radius used for the turn depends on it. Clamping before
    // that gives points beyond an end the radius of that end.
    out[1] = p->height != 0.0 ? local[2] / p->height : 0.0;
    clampToUnitInterval(&out[1]);
    double r = (1.0 - out[1]) * p->radius1 + out[1] * p->radius2;
    out[0] = turnFraction(local[0], local[1], r);
    clampToUnitInterval(&out[0]);
}

void invertTorus(const SurfacePrimitive* p, const double* local, double* out) {
    double rho = std::sqrt(local[0] * local[0] + local[1] * local[1]);
    // This is the cosine of the tube angle. With radius1 = 1 and radius2 = 3, the point (0, -3, 1)
    // has rho 3 and ratio 0, giving u = 0.25 and v = 0.75.
    double ratio = p->radius1 != 0.0 ? (rho - p->radius2) / p->radius1 : 1.0;
    out[0] = computeGuardedArcCosine(ratio) / twoPi;
    if (local[2] < 0.0) out[0] = 1.0 - out[0];
    clampToUnitInterval(&out[0]);
    if (rho < 1e-6) {
        out[1] = 0.0;
    } else {
        out[1] = computeGuardedArcCosine(local[0] / rho) / twoPi;
        if (local[1] < 0.0) out[1] = 1.0 - out[1];
    }
    clampToUnitInterval(&out[1]);
}

// Solves w = u * d1 + v * d2 by Cramer's rule in the plane's two axes. The result isn't clamped,
// so a point outside the outline gets parameters below 0 or above 1.
void invertPlane(const SurfacePrimitive* p, const double* point, double* out) {
    const double* p0 = p->controlPoints[0];
    const double* p1 = p->controlPoints[1];
    const double* p2 = p->controlPoints[2];
    // Overwrites the shared PlaneFrame, so a caller can't count on its earlier contents after
    // inverting a flat plane.
    setPlaneFrameFromPoints(p0, p1, p2);
    double d1[3], d2[3], w[3];
    for (int c = 0; c < 3; ++c) d1[c] = p1[c] - p0[c], d2[c] = p2[c] - p1[c], w[c] = point[c] - p0[c];
    double d1x = computeDotProduct(d1, PlaneFrame[0]), d1y = computeDotProduct(d1, PlaneFrame[1]);
    double d2x = computeDotProduct(d2, PlaneFrame[0]), d2y = computeDotProduct(d2, PlaneFrame[1]);
    double wx = computeDotProduct(w, PlaneFrame[0]), wy = computeDotProduct(w, PlaneFrame[1]);
    double det = d1x * d2y - d1y * d2x;
    // The determinant is the signed area spanned by the two edges; near zero they are parallel and
    // the parameters fall back to (0, 0).
    if (std::fabs(det) > 1e-6) {
        out[0] = (wx * d2y - wy * d2x) / det;
        out[1] = (d1x * wy - d1y * wx) / det;
    } else {
        out[0] = out[1] = 0.0;
    }
}

// A shrinking grid search: nine inner samples, the box halved around the nearest.
void searchPatch(const SurfacePrimitive* p, const double* point, double* out) {
    double uLow = 0.0, uHigh = 1.0, vLow = 0.0, vHigh = 1.0;
    // The fallback is needed for the loop to end: with a precision of zero or less, the width test
    // would hold forever.
    double precision = primitivePrecision > 0.0 ? primitivePrecision : 0.0001;
    // Both sides of the box halve together, so testing u covers v too. At 0.0001 this takes 14
    // passes, since 1/8192 is still too wide and 1/16384 is not.
    while (uHigh - uLow >= precision) {
        double us[5], vs[5];
        for (int b = 0; b <= 4; ++b) {
            double t = b / 4.0;
            us[b] = (1.0 - t) * uLow + t * uHigh;
            vs[b] = (1.0 - t) * vLow + t * vHigh;
        }
        double best = searchNone;
        // The centre sample is kept if no distance is below searchNone.
        int bestU = 2, bestV = 2;
        for (int iu = 1; iu <= 3; ++iu)
            for (int iv = 1; iv <= 3; ++iv) {
                double at[3];
                // The zero origin and identity frame leave the patch in its control points'
                // coordinates, so the point is compared with those directly.
                mapSurfacePrimitivePoint(p, us[iu], vs[iv], zeroOrigin, identityFrame, at);
                double d = computeDistance(at, point);
                if (d < best) best = d, bestU = iu, bestV = iv;
            }
        // The neighbours of the best sample are two quarters apart, which halves the box. Earlier
        // choices are never revisited, so a surface that folds back near the point can lead to a
        // local minimum.
        uLow = us[bestU - 1], uHigh = us[bestU + 1];
        vLow = vs[bestV - 1], vHigh = vs[bestV + 1];
    }
    out[0] = 0.5 * (uLow + uHigh);
    out[1] = 0.5 * (vLow + vHigh);
}

}  // namespace

void mapSurfacePrimitivePoint(const SurfacePrimitive* primitive, double u, double v, const double* origin,
                              const double frame[3][3], double* out) {
    double local[3] = {0, 0, 0};
    localPoint(primitive, u, v, local);
    // Only the first CoordinateCount entries of out are written. The rows of frame are the local
    // axes.
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i) {
        out[i] = origin[i];
        for (int m = 0; m < analysisSetup.CoordinateCount; ++m) out[i] += local[m] * frame[m][i];
    }
}

void mapCurrentPrimitivePoint(const double* parameters, double* out) {
    // With no current primitive, out keeps what it held.
    if (!currentSurfacePrimitive) return;
    mapSurfacePrimitivePoint(currentSurfacePrimitive, parameters[0], parameters[1], currentPrimitiveOrigin,
                             currentPrimitiveFrame, out);
}

// Sphere, cylinder and torus are inverted through the current origin and frame, not ones derived
// from the argument, so the primitive passed has to be the current one.
void findSurfacePrimitiveParameters(const SurfacePrimitive* primitive, const double* point, double* parameters) {
    double local[3];
    switch (primitive->kind) {
    case primitiveSphere: toLocal(point, local), invertSphere(primitive, local, parameters); break;
    case primitiveCylinder: toLocal(point, local), invertCylinder(primitive, local, parameters); break;
    case primitiveTorus: toLocal(point, local), invertTorus(primitive, local, parameters); break;
    case primitiveFlatPlane: invertPlane(primitive, point, parameters); break;
    default:
        if (isFreeFormPatchKind(primitive->kind)) searchPatch(primitive, point, parameters);
        break;
    }
}

void projectPointOntoCurrentPrimitive(const double* point, double* out) {
    if (!currentSurfacePrimitive) return;
    // The zeros matter for a kind with no inversion, whose parameters are left unset by the call
    // below.
    double parameters[2] = {0, 0};
    findSurfacePrimitiveParameters(currentSurfacePrimitive, point, parameters);
    mapCurrentPrimitivePoint(parameters, out);
}

// The great-circle angle in radians, from 0 to pi, found from the unit directions and so
// independent of the radius.
double computeSphereParameterAngle(const double* p, const double* q) {
    double a[3], b[3];
    sphereParametersToDirection(p, a);
    sphereParametersToDirection(q, b);
    return computeGuardedArcCosine(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}

// Samples a straight parameter segment, both ends included. The caller's array needs room for
// patchPolylineMostPoints points.
int32_t samplePatchPolyline(const SurfacePrimitive* primitive, const double* p, const double* q, double (*out)[3]) {
    constexpr int32_t fewest = 10;
    double length = std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]));
    // The count grows with parameter length, from 10 for a zero-length segment to the maximum at
    // sqrt(2), the diagonal of the unit square.
    int32_t count = fewest + static_cast<int32_t>(std::lround((patchPolylineMostPoints - fewest) * length / std::sqrt(2.0)));
    count = std::min(std::max(count, fewest), patchPolylineMostPoints);
    double origin[3], frame[3][3];
    getSurfacePrimitiveOrigin(primitive, origin);
    getSurfacePrimitiveFrame(primitive, frame);
    for (int32_t k = 0; k < count; ++k) {
        double t = static_cast<double>(k) / (count - 1);
        mapSurfacePrimitivePoint(primitive, (1 - t) * p[0] + t * q[0], (1 - t) * p[1] + t * q[1], origin, frame, out[k]);
    }
    return count;
}

namespace {

struct TangentChords {
    double a[3], b[3];   // the chords O->P and O->Q in the tangent plane at O
    double normal[3];    // the unit normal along du x dv
};

// The model chords from O, with their parts along the normal at O taken away.
void tangentChords(const double* p, const double* o, const double* q, TangentChords* t) {
    constexpr double step = 1e-6;
    double at[3], pp[3], qq[3];
    mapCurrentPrimitivePoint(o, at);
    mapCurrentPrimitivePoint(p, pp);
    mapCurrentPrimitivePoint(q, qq);
    double du[3], dv[3];
    // Central differences around O. They aren't divided by the step because only the direction of
    // the normal is used. At an edge they step slightly outside the unit square, which the forward
    // map accepts.
    double u0[2] = {o[0] - step, o[1]}, u1[2] = {o[0] + step, o[1]}, v0[2] = {o[0], o[1] - step}, v1[2] = {o[0], o[1] + step};
    double a0[3], a1[3], b0[3], b1[3];
    mapCurrentPrimitivePoint(u0, a0), mapCurrentPrimitivePoint(u1, a1);
    mapCurrentPrimitivePoint(v0, b0), mapCurrentPrimitivePoint(v1, b1);
    for (int c = 0; c < 3; ++c) du[c] = a1[c] - a0[c], dv[c] = b1[c] - b0[c];
    computeCrossProduct(du, dv, t->normal);
    double length = std::sqrt(t->normal[0] * t->normal[0] + t->normal[1] * t->normal[1] + t->normal[2] * t->normal[2]);
    // On a unit sphere's equator this length is about 8e-11, so the limit is reached only where
    // the longitude step collapses.
    if (length < 1e-14 && currentSurfacePrimitive->kind == primitiveSphere) {
        // At a pole du x dv vanishes; it points into the sphere elsewhere.
        for (int c = 0; c < 3; ++c) t->normal[c] = currentPrimitiveOrigin[c] - at[c];
        length = std::sqrt(t->normal[0] * t->normal[0] + t->normal[1] * t->normal[1] + t->normal[2] * t->normal[2]);
    }
    // If no normal is found it stays zero, and the projection below then leaves the chords
    // unchanged.
    for (int c = 0; c < 3; ++c) t->normal[c] = length > 0 ? t->normal[c] / length : 0.0;
    double alongA = 0, alongB = 0;
    for (int c = 0; c < 3; ++c) t->a[c] = pp[c] - at[c], t->b[c] = qq[c] - at[c];
    for (int c = 0; c < 3; ++c) alongA += t->a[c] * t->normal[c], alongB += t->b[c] * t->normal[c];
    for (int c = 0; c < 3; ++c) t->a[c] -= alongA * t->normal[c], t->b[c] -= alongB * t->normal[c];
}

bool isParameterPlaneKind(int16_t kind) { return kind == primitiveFlatPlane || isFreeFormPatchKind(kind); }

double planeAngle(const double* a, const double* b) {
    double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]), lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    // A chord of zero length counts as parallel, giving angle 0 instead of a division by zero.
    double cosine = la * lb > 0 ? (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb) : 1.0;
    return computeGuardedArcCosine(cosine);
}

}  // namespace

// The clockwise sweep from P to Q about O, seen against the normal. In the plane with O at the
// origin, P = (1, 0) and Q = (0, 1) give 3/2 pi; swapped, they give pi/2.
double computeOrientedParameterAngle(const double* p, const double* o, const double* q) {
    double a[3] = {p[0] - o[0], p[1] - o[1], 0}, b[3] = {q[0] - o[0], q[1] - o[1], 0}, normal[3] = {0, 0, 1};
    if (currentSurfacePrimitive && !isParameterPlaneKind(currentSurfacePrimitive->kind)) {
        TangentChords t;
        tangentChords(p, o, q, &t);
        for (int c = 0; c < 3; ++c) a[c] = t.a[c], b[c] = t.b[c], normal[c] = t.normal[c];
    }
    double angle = planeAngle(a, b);
    double cross[3];
    computeCrossProduct(a, b, cross);
    // As in the plane: a sweep from P to Q with Q on the left of P is the long way round.
    double side = -(cross[0] * normal[0] + cross[1] * normal[1] + cross[2] * normal[2]);
    if (angle >= piValue) return piValue;
    // Coinciding directions have side 0 and so return a full turn, not 0.
    return side <= 1e-12 ? twoPi - angle : angle;
}

// The unsigned angle at O, from 0 to pi. Note that O comes first here but second in
// computeOrientedParameterAngle.
double computeParameterAngle(const double* o, const double* p, const double* q) {
    double a[3] = {p[0] - o[0], p[1] - o[1], 0}, b[3] = {q[0] - o[0], q[1] - o[1], 0};
    if (currentSurfacePrimitive && !isParameterPlaneKind(currentSurfacePrimitive->kind)) {
        TangentChords t;
        tangentChords(p, o, q, &t);
        for (int c = 0; c < 3; ++c) a[c] = t.a[c], b[c] = t.b[c];
    }
    return planeAngle(a, b);
}

void sphereParametersToDirection(const double* parameters, double* direction) {
    double a = (parameters[0] - 0.5) * piValue, b = twoPi * parameters[1];
    direction[0] = std::cos(a) * std::cos(b);
    direction[1] = std::cos(a) * std::sin(b);
    direction[2] = std::sin(a);
}

// Expects a unit vector, since the third component is taken directly as the sine of the latitude.
void sphereDirectionToParameters(const double* direction, double* parameters) {
    double s = direction[2];
    parameters[0] = computeGuardedArcSine(s) / piValue + 0.5;
    clampToUnitInterval(&parameters[0]);
    double c = computeGuardedSquareRoot(1.0 - s * s);
    parameters[1] = c < 1e-6 ? 0.0 : turnFraction(direction[0], direction[1], c);
    clampToUnitInterval(&parameters[1]);
}

void clampToUnitInterval(double* value) {
    if (*value > 1.0) *value = 1.0;
    else if (*value < 0.0) *value = 0.0;
}

// Fills n values. Another kind leaves out untouched, so a new free-form kind needs a case here, or
// patchPoint would sum unset values.
void evaluatePrimitiveBasis(const SurfacePrimitive* primitive, int32_t n, double x, double* out) {
    switch (primitive->kind) {
    case primitiveNurbsPatch:
    case primitiveBezierPatch: computeBernsteinBasis(n, x, out); break;
    case primitiveBSplinePatch: computeOrder4BSplineBasis(n, x, out); break;
    case primitiveLagrangianPatch: computeLagrangeBasis(n, x, out); break;
    default: break;
    }
}
