// Edit > Intersect on two surface primitives: the lines where the surfaces cross become
// polyline curves, cut where they cross each other and the outlines of both primitives,
// and join the curve lists of both.
#pragma once

#include <cstdint>

struct SurfacePrimitive;

// "Intersection Precision" of the primitive kind (scales the distance at which crossing
// points are one) and the number of times both parameter squares are quartered.
extern double primitiveIntersectionPrecision;
extern int16_t primitiveSubdivisionLevels;

// The larger size of the two primitives times the precision over the finest grid, over
// ten; b may be null.
double computePrimitiveMergeDistance(const SurfacePrimitive* a, const SurfacePrimitive* b);
// True when crossing curves were made. A flat plane should come second.
bool intersectSurfacePrimitives(SurfacePrimitive* a, SurfacePrimitive* b);

struct Curve;

// The pieces of a one-segment polyline between the control points at the positions (any
// order, ends and repeats ignored): for a closed curve one piece per position, the first
// running through the curve's end; otherwise one more. They are appended to the curve
// table, linked back to the curve, which stays where it is. The number of pieces made.
int32_t splitPolylineCurveAt(Curve* curve, const int32_t* positions, int32_t n, bool closed);
// Cuts two one-segment polylines where they cross within the absolute tolerance: each
// crossing of two of their segments becomes a control point of both, at the middle of the
// two closest points, and both are cut there, their pieces following each other at the
// end of the curve table in place of the curve. A crossing at an end of a curve leaves that
// curve whole, and so does a division (more than its two end nodes). True when any cut.
bool intersectPolylineCurves(Curve* a, Curve* b);
