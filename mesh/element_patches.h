// Patches of surface elements joined side to side: the side tests between elements and
// along boundary curves, the curves that run through a selection, and the grouping of a
// selection into patches that do not cross those curves.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

struct Node;
struct Element;
struct Curve;
struct SurfaceMesh;

// a and b consecutive in the element's node list, either order, the last node followed by the first.
bool elementHasEdge(const Node* a, const Node* b, const Element* element);
int32_t countElementsWithEdge(const Node* a, const Node* b, Element* const* elements, int32_t count);
// False when either node is none.
bool isEdgeOfSurfaceMesh(const Node* a, const Node* b, const SurfaceMesh* surface);
// a and b consecutive among the nodes of the chain's segments (repeated joint nodes once).
bool curveChainHasSegment(const Curve* chain, const Node* a, const Node* b);
// The 1-based index of the first boundary curve of the surface holding the segment; 0 for
// none or no surface.
int32_t findBoundaryCurveOfSegment(const SurfaceMesh* surface, const Node* a, const Node* b);

// The boundary curves of the surface with a segment that two selected elements have as a side.
std::unordered_set<const Curve*> markCurvesInsideSelection(const SurfaceMesh* surface, Element* const* selected,
                                                          int32_t count);
// The side two elements share: 1 when B runs it against A, -1 the same way, 0 when they share
// none, or when it lies on one of the marked curves (surface and marks given).
int compareSharedElementEdge(const SurfaceMesh* surface, const Element* a, const Element* b,
                             const std::unordered_set<const Curve*>* marked = nullptr);
// The selection in patches: each grown from the first element left through shared sides
// (compareSharedElementEdge non-zero), its elements in the selection's order.
std::vector<std::vector<Element*>> groupElementsIntoPatches(const SurfaceMesh* surface, const std::vector<Element*>& selected);
