// Meeting points of two segments or lines in space and in the plane, the gap between
// two segments, and distances from a point to a segment. The 3-D intersection works
// in the plane spanned by both directions, so its parameters are those of the two
// closest points of the lines in space.
#pragma once

#include <cstdint>

// Modes of intersectSegments3D: infinite lines, segments, segments after a box test.
constexpr int16_t intersectLines = 0, intersectSegments = 1, intersectBoxedSegments = 2;

// Segments a1-a2 and b1-b2. On success point is the meeting point and, in the segment
// modes, gap the distance between the two closest points (point is then their
// midpoint). Parallel segments, and parameters outside the relative tolerance band of
// GeometryTolerance, are refused in the segment modes; lines are never refused.
bool intersectSegments3D(const double* a1, const double* a2, const double* b1, const double* b2, double* point,
                         double* gap, int16_t mode);
// Distance between the clamped closest points of two non-parallel segments, with their
// midpoint; 1e29 when a parameter falls outside the relative tolerance band.
double computeSegmentGap(const double* a1, const double* a2, const double* b1, const double* b2, double* midpoint);
// Closest points of two segments with parameters clamped to [0, 1], parallel ones too;
// returns their distance.
double computeClosestPointsOfSegments(const double* a1, const double* a2, const double* b1, const double* b2,
                                      double* pointA, double* pointB, double* tA, double* tB);
// Segments in x and y; parameters receives tA and tB unclamped.
bool intersectSegments2D(const double* a1, const double* a2, const double* b1, const double* b2, double* parameters);

// Distance from p to segment a-b, with the nearest point of the segment.
double computeDistanceToSegment(const double* p, const double* a, const double* b, double* nearest);
// Foot of the perpendicular on the infinite line through a and b, its parameter (left
// unchanged for a null segment) and the distance to it.
double projectPointOntoLine(const double* p, const double* a, const double* b, double* foot, double* t);
// t = |ap| / |ab| (at most 1), not a projection; the distance from p to a + t (b - a).
double computeDistanceToSegmentWithParameter(const double* p, const double* a, const double* b, double* t);
