// Inclusion tests of points in triangles, quadrilaterals and tetrahedra, with area and
// volume coordinates. Members of a family differ only in their thresholds; callers
// choose the member whose tolerance suits them.
#pragma once

#include <cstdint>

// Area coordinates of a degenerate triangle: far outside for every later test.
constexpr double degenerateAreaCoordinate = -1.1e29;

// Area coordinates (w0, w1, w2) of p in the triangle a, b, c (x and y). Inside when no
// weight is below -1e-15 (-1e-6 for the loose member); false for a degenerate triangle.
bool computeBarycentricCoordinates(const double* a, const double* b, const double* c, const double* p, double* w);
bool computeBarycentricCoordinatesLoose(const double* a, const double* b, const double* c, const double* p,
                                        double* w);
// 1 inside, -1 on the boundary band (a weight within 1e-4 of 0), 0 outside or degenerate.
int16_t classifyPointInTriangle(const double* a, const double* b, const double* c, const double* p, double* w);

// Edge-sign tests in x and y; a point on an edge's line within 1e-6 (1e-15 for the
// fine member) is decided by that edge alone.
bool isPointInTriangle2D(const double* a, const double* b, const double* c, const double* p);
bool isPointInTriangle2DFine(const double* a, const double* b, const double* c, const double* p);
bool isTriangleWellShaped(const double* a, const double* b, const double* c);
// A convex quadrilateral of screen points against the pointer's pixel. A quadrilateral
// with a null diagonal contains nothing.
bool isPixelPointInQuadrilateral(const double corners[4][2], const int32_t pointer[2]);
// The height at a plan point of a quadrilateral of 3-D points, from the triangle
// (V0, V1, V2) or (V0, V2, V3) that holds it; false when neither does.
bool interpolateQuadrilateralHeight(const double corners[4][3], const double* plan, double* height);

// The point projected into the plane of a 3-D triangle or quadrilateral.
bool isPointOverTriangle3D(const double corners[3][3], const double* p);
bool isPointOverQuadrilateral3D(const double corners[4][3], const double* p);

// Volumes.
double computeTetrahedronVolume(const double corners[4][3]);
double computeHexahedronVolume(const double corners[8][3]);
double computeWedgeVolume(const double corners[6][3]);
// Volume coordinates of p: 1 inside, -1 outside, 0 degenerate; the weights are always
// written (never negative: an outside point shows a weight sum above 1).
int16_t locatePointInTetrahedron(const double corners[4][3], const double* p, double* weights);
int16_t locatePointInTetrahedronLoose(const double corners[4][3], const double* p, double* weights);
