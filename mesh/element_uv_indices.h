// The sub-triangles a surface element carries under it (the true surface): the point that
// stands on a node, the outline of the sub-triangles, the chain of points along a side, and
// each point's two integer levels (its uv index) swept in from two sides of the element.
#pragma once

#include <cstdint>
#include <vector>

struct Node;
struct Element;
struct SeedPoint;

// A side of one sub-triangle that no other sub-triangle of the element has, in the order
// the sub-triangle lists its corners.
struct SndEdge {
    SeedPoint* first;
    SeedPoint* second;
    int16_t used;
};
constexpr int32_t elementBoundaryEdgeLimit = 256;

// The first point (sub-triangles in order, corners in order) standing on the node; null after
// "The element snd cannot be found for the node." when none does.
SeedPoint* findElementSndOfNode(const Element* element, const Node* node);
// The same point, or a new one at the node's place standing on no node, without a notice.
SeedPoint* findOrCreateElementSnd(const Element* element, Node* node);

// The element's boundary edges in sub-triangle order; false after "Number of edge snd exceeds
// allowable limit." when there are more than elementBoundaryEdgeLimit.
bool collectElementBoundaryEdges(const Element* element, std::vector<SndEdge>& edges);
// The points from start to end along the edges, at most maxIntervals + 1 of them, into chain
// (room for maxIntervals + 1); when the first way round runs long the other way is tried. The
// count of points, 0 when no chain reaches the end.
int32_t traceBoundarySndChain(std::vector<SndEdge>& edges, SeedPoint* start, SeedPoint* end, SeedPoint** chain,
                              int32_t maxIntervals);
// Between two consecutive nodes' points of the element: ElementOrder intervals.
int32_t traceElementSideSnds(const Element* element, SeedPoint* from, SeedPoint* to, SeedPoint** chain);

// Level column of every point of the element, counted from the n + 1 points of the side
// chain (level 0) across the sub-triangles; true when the sweep reaches level n.
bool sweepUvIndexFromSide(const Element* element, SeedPoint* const* chain, int column, int32_t n);

// Intervals along a side of the element's grid: ElementOrder for 3 and 4 nodes, twice it
// for 6 and 8.
int32_t elementUvIntervals(const Element* element);

// The two sides the levels were swept from (indices into the element's list of sides to try:
// (0,1), (1,2), (2,0) for triangles, (3,0), (0,1) for quadrilaterals, in corner terms).
struct ElementUvSweep {
    int32_t intervals = 0;
    int8_t sides[2] = {-1, -1};
};
// Both levels of every point of the element and, when asked, its natural coordinates:
// quadrilaterals u = (2 i0 - n) / n, v = (2 i1 - n) / n; triangles u = i1 / n,
// v = 1 - u - i0 / n. False when ElementOrder is below 2, and after "Failed to assign element
// uv index." when fewer than two sides sweep.
bool assignElementUvIndices(const Element* element, bool naturalCoordinates, ElementUvSweep* sweep = nullptr);

// The place at the natural coordinates on the sub-triangles (their corners' natural
// coordinates set): linear over the sub-triangle holding them, or the nearest one.
void interpolateSndPosition(SeedPoint* const* triangles, int32_t count, const double* natural, double* out);
// The quadrilateral's sub-triangles over an m x m grid of points: rows 0 and m - 1 from the
// first and third chain, columns 0 and m - 1 from the fourth and second (the chains meet at
// the corners, the two rows running the same way); inner points are new ones at natural
// coordinates blended from the chains, placed on the parent's sub-triangles; 2 (m - 1)^2
// sub-triangles with alternating diagonals, turning from the first row to the last column.
void buildQuadSubTriangulation(Element* quad, SeedPoint* const* parentTriangles, int32_t parentCount,
                               SeedPoint* const* const chains[4], int32_t m);
