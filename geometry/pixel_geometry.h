// Window-pixel geometry of the pickers: the distance from a point to a segment and
// the area coordinates of a point in a triangle.
#pragma once

#include <cstdint>

// Distance from p to the segment ab, or -1 when p lies outside the segment's box widened
// by half the tolerance on every side.
double measurePixelDistanceToSegment(const double p[2], const double a[2], const double b[2], double tolerance);
// Area coordinates of p in the triangle abc; false for a degenerate triangle.
bool computeBarycentricCoordinates(const double p[2], const double a[2], const double b[2], const double c[2],
                                   double weights[3]);
// The point is inside when every area coordinate is at least -1e-15.
bool areInsideWeights(const double weights[3]);
