// Mapped meshing: the structured grid back end (sizing, nodes, elements and edges over a
// grid of facet points), the four-edge transfinite, three-edge and two-edge (lofted)
// surfaces, and the box-, tetra- and prism-edge volumes. Every generator fills the mesh
// work lists and commits them.
#pragma once

#include <cstdint>

void resetMeshPanels();

struct Node;
struct Curve;
struct CurveNodeChain;
// The node lists the mapped mesher prepares for a region, each a node array with a count.
struct MappedNodeList {
    Node** nodes;
    int32_t count;
};
extern MappedNodeList* mappedNodeLists;
extern int32_t mappedNodeListCount;

// Set by every structured or layered generator before it fills the work lists.
extern int16_t meshGeneratorCode;
struct MappedGrid {
    int16_t sideEndCurve[4];
    int16_t nodesAlongU, nodesAlongV, nodesAlongW;
    int16_t pointsAlongU, pointsAlongV;
};
extern MappedGrid mappedGrid;
constexpr int32_t chainSlotCount = 12;
extern CurveNodeChain* chainSlots[chainSlotCount];
extern int16_t alignmentShift;

// The structured grid: A x B nodes on a grid of pointsAlongU x pointsAlongV facet points.
void sizeStructuredGridWorkLists();
void createStructuredGridNodes();
void buildStructuredGridElements();
// Elements a revolve or twist about an axis through grid nodes left degenerate.
void collapseDegenerateGridElements();

// Surface generators; false when refused (the panel names the refusal).
bool mapFourEdgeRegion(bool quiet);
void buildFourEdgeMappedMesh();
bool mapThreeEdgeRegion(bool quiet);
void buildThreeEdgeMappedMesh();
bool generateTwoEdgeSurface();
// Volume generators.
bool generateBoxVolume();
bool generateTetraVolume();
bool generatePrismEdgeVolume();
// The box on twelve divided edges, as the Box panel's Generate makes it but without its
// redraw, undo step or notice, and with the picks left as they were; false, nothing
// added, when the edges form no box or their divisions do not fit.
bool meshBoxFromEdges(Curve* const edges[12], int16_t shape);
// True when the picked curves join into the edges of a box, tetrahedron or prism, each
// corner to corner: the volume panels enable Generate then.
bool boxEdgesFormRegion();
bool tetraEdgesFormRegion();
bool prismEdgesFormRegion();

// True when the curves, taken in order and each either way round, join end to end
// into at most 1 + extraChains chains.
bool curvesFormChains(Curve* const* curves, int32_t count, int32_t extraChains);
