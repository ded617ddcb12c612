// Surface meshes made again over their boundary curves after a curve changed shape (a
// node at a curve end moved): the generator that made each one runs again on its curves.
#pragma once

#include <cstdint>

struct Curve;
struct Element;

// Re-meshes every surface mesh bounded by one of the curves, by the generator that made
// it ("4 Edges", "3 Edges" or the automatic mesher; two-edge surfaces and the four- or
// three-sided faces of volume generators by "4 Edges" or "3 Edges" over their curves).
// When the new mesh matches the old one element by element, the old inner nodes take the
// new places (every reference to the mesh, its elements and nodes stays); otherwise a
// standalone surface takes the new elements, each with the property sets of its old first
// element, while a volume's face keeps its grid. A surface no generator meshed again has
// its free nodes smoothed (smoothSurfaceMesh) between its moved boundary curves. Then every volume on a changed face: one
// the tetrahedral generator filled is filled again over its faces (which may then take
// fresh grids too), keeping its record and its first element's sets; the inner nodes of
// the others move by the mean of their element mates' moves. True when any was re-meshed.
bool remeshSurfacesOfCurves(Curve* const* curves, int32_t count);

// The places of the curves' nodes before a move (in place of those kept earlier), from
// which the next remeshSurfacesOfCurves measures how far the volumes' faces moved.
void keepCurveNodePlacesBeforeMove(Curve* const* curves, int32_t count);

// The element's nodes after the first in reverse order, (a, b, c, d, e) becoming
// (a, e, d, c, b): the element faces the other way with its first node kept.
void reverseElementNodesAfterFirst(Element* element);
