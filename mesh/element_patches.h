// Patches of surface elements joined side to side: the side tests between elements and
// along boundary curves, the curves that run through a selection, the grouping of a
// selection into patches that do not cross those curves, a patch's outline sides with the
// facet points along each, the outline loops made curves, taking a patch out of its mesh,
// and turning new elements the way of the old ones they border.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

struct Node;
struct Element;
struct Curve;
struct SeedPoint;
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

// A side of a patch's outline, in the sense of the element side it came from.
struct PatchEdge {
    Node* first;
    Node* second;
    uint8_t useCount;    // raised for a side listed again later
    uint8_t curveIndex;  // 1-based boundary curve of the mesh it lies on, 0 for none
};
// The ElementOrder + 1 facet points of an element side, from first's point to second's.
struct EdgeSndChain {
    Node* first;
    Node* second;
    std::vector<SeedPoint*> points;
};
// The outline sides of a patch and, beside each while ElementOrder is above 0, its points
// (none when the side's points could not be traced).
struct PatchEdgeLists {
    std::vector<PatchEdge> edges;
    std::vector<std::optional<EdgeSndChain>> chains;
};
// A loop (or run) of the outline made a curve, not in the curve table; onBoundaryCurves
// when its sides lie on one of the mesh's boundary curves.
struct OutlineCurve {
    Curve* curve;
    uint8_t onBoundaryCurves;
};

// Every side of the patch that no other patch element has, or that lies on a boundary curve
// of the mesh (mesh given), once; with filterLineElements, not those that are the first two
// nodes of a line element of the mesh's boundary curves.
PatchEdgeLists collectPatchBoundaryEdges(const SurfaceMesh* surface, Element* const* elements, int32_t count,
                                        bool filterLineElements);
// The element's points from a's to b's along its side; none, after "Matching node snd
// cannot be determined.(1)", when either node has no point in the element.
std::optional<EdgeSndChain> makeEdgeSndChain(const Element* element, Node* a, Node* b);
// The outline sides joined into loops, first those on no boundary curve, then those on one
// (each keeping to its first side's curve); each loop a curve through copies of the sides'
// points, in that order, and the picked-curve list holds them.
std::vector<OutlineCurve> buildOutlineCurvesFromEdges(const PatchEdgeLists& lists);
// Both steps for a patch, all its sides taken.
std::vector<OutlineCurve> buildPatchOutlineCurves(const SurfaceMesh* surface, Element* const* elements, int32_t count);
// The patch leaves the mesh and the model: the edge records between two of its elements,
// its elements, and the mesh's nodes no element left uses.
void removePatchFromSurfaceMesh(SurfaceMesh* surface, Element* const* elements, int32_t count);
// The new elements turned, each keeping its first node, when a side they share with the old
// ones runs the same way in both; "Direction edge does not exist." and nothing turned when
// they share none. True when a shared side decided.
bool matchElementOrientation(Element* const* old, int32_t oldCount, Element* const* fresh, int32_t freshCount);
