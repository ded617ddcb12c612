// The recursive-subdivision tetrahedral mesher: convex corners of a closed cell are
// taken off as single tetrahedra, cells of four and six faces are finished directly, and
// a cell with no such corner is cut in two along a loop of its edges spanned by
// triangles, each part filled in turn (a failed part undoes the cut; the next loop is tried).
// A block with holes through it is cut along two loops round a hole's wall at once, or
// along one loop across a wall between two holes, until every part is a ball.
// Front door of the mesher for "Auto Mesh(Volume)" (meshVolumeRecursively of
// mesh/volume_meshing.h) and for the commands that fill a cavity.
#pragma once

#include <cstdint>
#include <vector>

struct Element;
struct Node;

// One face of a cell: three nodes, the normal (by the right hand) out of the cell.
struct CellTriangle {
    Node* nodes[3];
};

// Fills the closed cell with new 4-node tetrahedra appended to the list; the vertex
// order decides which corner is tried first (the last first) and the corner order of
// the small cells. Cuts are spanned with inner nodes smoothed at the level of smoothing
// (1 to 4) where the span fits the cell, else by the loop's nodes alone. False, with the list and the node table as they were, when the cell
// is not one closed surface with or without holes through it, or no loop finishes it.
bool subdivideCell(std::vector<CellTriangle> cell, const std::vector<Node*>& vertexOrder, std::vector<Element*>* tetrahedra,
                   int16_t smoothingLevel);

// Whether the triangles spanning the loop (a closed chain of the cell's edges) lie inside
// the cell, as a cut must: the loop's edges vote that the span leaves them into the cell,
// no inner edge of the span passes through a face and no cell edge through the span.
bool isSpanInsideCell(const std::vector<CellTriangle>& cell, const std::vector<CellTriangle>& span, const std::vector<Node*>& loop);

// Flat tetrahedra on four nodes of the enclosing surface, shape ratio 0.05 or less, taken
// out: across the pair of opposite edges passing closest, the first not on the surface,
// the sliver and the two other tetrahedra of that edge become two (an edge flip), or every
// tetrahedron round the edge is split at a new node amid their nodes. A change that would
// not fill the same volume with sound tetrahedra is not made. The tetrahedra need not be
// oriented. The number of slivers taken out.
int32_t removeSurfaceSlivers(const std::vector<CellTriangle>& surface, std::vector<Element*>* tetrahedra);
