// The two maps of every surface primitive: parameters (u, v) in the unit square to a
// point in space, and a point back to the parameters of the nearest surface position;
// the sphere direction helpers and the one-dimensional bases of the patch kinds.
#pragma once

#include <cstdint>

struct SurfacePrimitive;

// The "Primitive Precision": the width at which the search on free-form patches stops.
extern double primitivePrecision;

// The local point of the kind placed by origin and frame (rows: local axes).
void mapSurfacePrimitivePoint(const SurfacePrimitive* primitive, double u, double v, const double* origin,
                              const double frame[3][3], double* out);
void mapCurrentPrimitivePoint(const double* parameters, double* out);
// Analytic kinds read the placement of the current primitive; planes are not clamped;
// free-form patches are searched on a shrinking grid.
void findSurfacePrimitiveParameters(const SurfacePrimitive* primitive, const double* point, double* parameters);
void projectPointOntoCurrentPrimitive(const double* point, double* out);
void sphereParametersToDirection(const double* parameters, double* direction);
void sphereDirectionToParameters(const double* direction, double* parameters);
void clampToUnitInterval(double* value);
// The angle in radians between the unit directions of two sphere parameter points.
double computeSphereParameterAngle(const double* p, const double* q);
// Surface points of a patch along the straight parameter line from p to q, both ends
// included: from 10 points for a short line up to 99 across the whole square.
int32_t samplePatchPolyline(const SurfacePrimitive* primitive, const double* p, const double* q, double (*out)[3]);
constexpr int32_t patchPolylineMostPoints = 99;
// Angles at O between the directions to P and Q on the current primitive, taken in its
// tangent plane at O (patches and flat planes: in the parameter plane). The oriented one
// sweeps from P to Q the way the plane's clockwise angle does with u across and v up, in
// (0, 2 pi]; the other is the plain angle in [0, pi].
double computeOrientedParameterAngle(const double* p, const double* o, const double* q);
double computeParameterAngle(const double* o, const double* p, const double* q);
// The n basis values at x of the patch's kind: 81 and 86 Bernstein, 85 B-spline of
// order min(4, n), 87 Lagrange; nothing for other kinds.
void evaluatePrimitiveBasis(const SurfacePrimitive* primitive, int32_t n, double x, double* out);
