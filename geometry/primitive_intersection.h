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
