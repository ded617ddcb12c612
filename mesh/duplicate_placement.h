// Where the duplication commands put a copy: a rigid move, a turn about an axis or a
// reflection in a plane, and the copies of curve chains and surface primitives placed so.
#pragma once

#include <cstdint>

struct Curve;

// out = m p + t for points, m d for directions; a reflection turns orientation over.
struct Placement {
    double m[3][3];
    double t[3];
    bool reflects;
};

Placement placementByOffset(const double* offset);
// A positive angle (radians) turns by the right-hand rule about the direction from the
// axis's second point to its first, as the revolve generators turn.
Placement placementAboutAxis(const double* first, const double* second, double angle);
// The plane through the point with the unit normal.
Placement placementByMirror(const double* point, const double* normal);
void placePoint(const Placement& placement, const double* p, double* out);

struct SurfacePrimitive;
// A new primitive of the same kind and shape, placed, with placed copies of its edge
// curves; appended to the primitive table.
SurfacePrimitive* placeSurfacePrimitiveCopy(const SurfacePrimitive* primitive, const Placement& placement);

// A new chain with the segments' kinds and shapes placed, end points found or added in
// the point table, standalone as drawn curves are; divided as the original was, with its
// line elements in line-element models; appended to the curve table.
Curve* placeCurveChainCopy(const Curve* chain, const Placement& placement);
