// Surface meshes made again over their boundary curves after a curve changed shape (a
// node at a curve end moved): the generator that made each one runs again on its curves.
#pragma once

#include <cstdint>

struct Curve;

// Re-meshes every standalone surface mesh bounded by one of the curves, by the generator
// that made it ("4 Edges", "3 Edges" or the automatic mesher). When the new mesh has the old one's elements and
// nodes in the same order, the old inner nodes take the new places (every reference to
// the mesh, its elements and nodes stays); otherwise the surface takes the new elements,
// each with the property sets of its old first element. True when any was re-meshed.
// Faces of volume meshes and meshes of other generators are left as they are.
bool remeshSurfacesOfCurves(Curve* const* curves, int32_t count);
