// Mapped meshing over grids of facet points: the structured grid back end, the
// four-edge (Coons), three-edge (triangle blend and trimmap) and two-edge (lofted)
// surfaces. Interpolation is uniform in the index of the boundary points: the spacing
// of the boundary division alone shapes the interior.
// Hexahedra in tetra and prism edges come from box-shaped blocks cut along the faces'
// trimmap lines.
// In line-element models the grids give line members on the interior cell sides, and
// the trimmap on its inner lines. The faces of a volume are bounded by the picked edges
// they lie on.
// LEAST: the trimmap keeps one facet point per patch where two patches meet.
#include "mesh/mapped_meshing.h"

#include "geometry/curve_lifecycle.h"
#include "geometry/division_settings.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "mesh/curve_division.h"
#include "mesh/curve_node_chains.h"
#include "mesh/mapped_grid_nodes.h"
#include "mesh/mesh_menus.h"
#include "mesh/surface_meshing.h"
#include "model/element_shapes.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "model/work_lists.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"
#include "session/selection_state.h"
#include "mesh/curve_snapping.h"

#include <algorithm>
#include <array>
#include <map>
#include <cmath>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Builds surface meshes and solid meshes from curves that already carry node divisions. The region
// generators turn the picks into node chains, orient and join them into sides, and put those in
// chainSlots, which the build functions read. A patch goes through a fixed order, sizes in
// mappedGrid, then facet points, nodes and elements, because gridPoints and lattice are shared
// state that each patch replaces. The results gather in meshWorkLists until a commit call closes
// the surface. The solid generators open the volume record, mesh its faces with the same surface
// builders and then fill the inside, asking a node finder for boundary positions so that solid and
// faces share nodes.
MappedNodeList* mappedNodeLists = nullptr;
int32_t mappedNodeListCount = 0;
int16_t meshGeneratorCode = 0;
// Points and nodes along a direction are tied by points = (nodes - 1) * facetStep() + 1, so 5
// nodes at order 2 go with 9 points. The index arithmetic of the grid code rests on this relation.
MappedGrid mappedGrid = {};
// The sides the builders work on. A four-edge patch takes slots 0 and 2 along u and slots 3 and 1
// along v, each running toward rising index; a three-edge patch takes slots 0 to 2 head to tail
// round the triangle. Generators clear the slots they filled once the chains are to be destroyed.
CurveNodeChain* chainSlots[chainSlotCount] = {};
// Extra turn, in node steps, that alignClosedChains gives the first chain after it has found the
// best fit, so 0 leaves the fit as found.
int16_t alignmentShift = 0;

void resetMeshPanels() {
    initMeshPanelSettings();
    alignmentShift = 0;
}

namespace {

// The grid being built: its facet points (row by row, u fastest) and the node of each
// lattice point (null at the centres of Quad 8 blocks).
std::vector<SeedPoint*> gridPoints;
// Counted in nodes, not facet points: with 5 nodes along u, lattice point (2, 3) is entry 3 * 5 +
// 2 = 17.
std::vector<Node*> lattice;

// Facet intervals in one node interval. Node i of a row therefore sits at facet point i *
// facetStep(): at order 3 the nodes 0, 1, 2 are at points 0, 3, 6.
int32_t facetStep() { return ElementOrder < 1 ? 1 : ElementOrder; }

bool isQuadratic(int16_t shape) { return shape == shapeTriangle6 || shape == shapeQuad8; }

// Knows the surface shapes only: a code other than the three listed counts as 8 nodes, so solid
// shapes must not be passed.
int32_t nodesPerElement(int16_t shape) {
    switch (shape) {
    case shapeTriangle3: return 3;
    case shapeTriangle6: return 6;
    case shapeQuad4: return 4;
    default: return 8;
    }
}

double distanceBetween(const double* a, const double* b) {
    double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// nodeTags runs parallel to surfaceNodes: entry n holds the facet point index of node n. Both are
// written at the same index before the count moves on.
void appendNode(Node* node, int32_t facetIndex) {
    MeshWorkLists& l = meshWorkLists;
    ensureSurfaceNodeListCapacity();
    if (!l.nodeTags) l.nodeTags = allocateArray<int32_t>(l.surfaceNodeCapacity);
    l.surfaceNodes[l.surfaceNodeCount] = node;
    l.nodeTags[l.surfaceNodeCount++] = facetIndex;
}

// An edge whose two ends are one node is recorded all the same; collapseDegenerateGridElements
// takes such records out again.
void appendEdge(Node* a, Node* b) {
    MeshWorkLists& l = meshWorkLists;
    ensureEdgeListCapacity();
    l.edges[l.edgeCount++] = createSurfaceEdgeRecord(a, b);
}

// Writes without looking at the capacity, so ensureMesherElementListCapacity has to run first. The
// grid builder calls it once per cell, and a triangle cell appends two elements after that one
// call.
Element* appendElement(int16_t shape) {
    MeshWorkLists& l = meshWorkLists;
    Element* e = createGeneratedSurfaceElement(nodesPerElement(shape));
    l.surfaceElements[l.surfaceElementCount++] = e;
    return e;
}

// Room for a whole patch at once: the lists then fill without a resize per entry.
int32_t facetPointCapacity = 0;
void reserveWorkLists(int32_t nodes, int32_t elements, int32_t edges, int32_t facets) {
    MeshWorkLists& l = meshWorkLists;
    auto reserve = [](auto*& list, int32_t count, int32_t& capacity, int32_t more) {
        // A missing list is allocated even when the remembered capacity looks large enough, since
        // that number then describes a block that is gone.
        if (list && count + more + workListSpare < capacity) return;
        capacity = count + more + workListSpare + 1;
        list = reallocateArray(list, capacity);
    };
    // The old capacity is kept to notice that surfaceNodes has grown; nodeTags must grow with it
    // because the two share one index and one capacity.
    int32_t nodeCapacity = l.surfaceNodeCapacity;
    reserve(l.surfaceNodes, l.surfaceNodeCount, l.surfaceNodeCapacity, nodes);
    if (l.nodeTags && nodeCapacity != l.surfaceNodeCapacity) l.nodeTags = reallocateArray(l.nodeTags, l.surfaceNodeCapacity);
    if (!l.nodeTags) l.nodeTags = allocateArray<int32_t>(l.surfaceNodeCapacity);
    reserve(l.surfaceElements, l.surfaceElementCount, l.surfaceElementCapacity, elements);
    reserve(l.edges, l.edgeCount, l.edgeCapacity, edges);
    // This capacity is held here and not in the work lists, so it means something only while the
    // list exists.
    if (!l.facetPoints) facetPointCapacity = 0;
    reserve(l.facetPoints, l.facetPointCount, facetPointCapacity, facets);
}

// While a volume is cut into hexahedral blocks, the trimmap hands over its inner lines
// (side middle to centre, nodes only), so the blocks meet the face meshes exactly.
std::vector<std::vector<Node*>>* trimmapLineRecord = nullptr;

// Grows the list in lots of 1000 and keeps an entry spare, so a single point seldom costs a
// reallocation.
void addFacetPointToLists(SeedPoint* p) {
    MeshWorkLists& l = meshWorkLists;
    if (!l.facetPoints || l.facetPointCount + 1 >= facetPointCapacity) reserveWorkLists(0, 0, 0, 1000);
    l.facetPoints[l.facetPointCount++] = p;
}

}  // namespace

// ---- Structured grid back end -------------------------------------------------------

void sizeStructuredGridWorkLists() {
    // mappedGrid must hold the node and point counts of the patch before this runs. gridPoints is
    // overwritten, so the points of an earlier patch are reachable afterwards through the facet
    // list and no longer through the grid.
    MeshWorkLists& l = meshWorkLists;
    int32_t A = mappedGrid.nodesAlongU, B = mappedGrid.nodesAlongV, cells = (A - 1) * (B - 1);
    l.elementNodeCount = (int16_t)nodesPerElement(l.elementShapeCode);
    // A Quad 8 block of two by two cells has no node at its centre. With 5 by 5 nodes there are 16
    // cells, so 25 - 16 / 4 = 21 nodes remain.
    int32_t nodes = l.elementShapeCode == shapeQuad8 ? A * B - cells / 4 : A * B;
    // The first patch of a generation starts the surface; later patches add to it.
    if (l.currentSurfaceIndex < 0 || !l.surfaceNodes) {
        if (!isLineElementModel()) startSurfaceMeshForPickedCurves();
        l.surfaceNodeCount = l.surfaceElementCount = l.edgeCount = 0;
    }
    // The quadratic shapes cover two by two cells. For 5 by 5 nodes and 16 cells this gives 16
    // Quad 4, 32 Tria 3, 4 Quad 8 or 8 Tria 6.
    int32_t elements = l.elementShapeCode == shapeQuad4 ? cells : l.elementShapeCode == shapeTriangle3 ? 2 * cells
                       : l.elementShapeCode == shapeQuad8 ? cells / 4 : cells / 2;
    // Four edges per element plus A + B for the closing row and column is an upper bound, not the
    // exact count: a Quad 4 cell adds two edges and a Tria 3 cell three for its two elements.
    reserveWorkLists(nodes, elements, 4 * elements + A + B, mappedGrid.pointsAlongU * mappedGrid.pointsAlongV);
    gridPoints.assign((size_t)mappedGrid.pointsAlongU * mappedGrid.pointsAlongV, nullptr);
    // The records go into the facet list in grid order and in one run, which lets
    // createStructuredGridNodes find the first of them by counting back from the end of the list.
    for (SeedPoint*& p : gridPoints) {
        p = createPointRecord();
        addFacetPointToLists(p);
    }
}

// Runs after the points have their coordinates, since a node is asked for by position. It fills
// lattice, which the element and edge builders read, so it must come before
// buildStructuredGridElements.
void createStructuredGridNodes() {
    MeshWorkLists& l = meshWorkLists;
    int32_t A = mappedGrid.nodesAlongU, B = mappedGrid.nodesAlongV, PU = mappedGrid.pointsAlongU, s = facetStep();
    lattice.assign((size_t)A * B, nullptr);
    // Index of this patch's first point in the whole facet list. Earlier patches of the same
    // surface lie before it, so the tags need this offset to stay valid in a trimmap of three
    // patches.
    int32_t base = l.facetPointCount - (int32_t)gridPoints.size();
    GridNodeFinder finder;
    for (int32_t j = 0; j < B; j++)
        for (int32_t i = 0; i < A; i++) {
            // The lattice entry stays null here, and the Quad 8 element and edge lists do not
            // touch it.
            if (l.elementShapeCode == shapeQuad8 && i % 2 == 1 && j % 2 == 1) continue;
            // Node position to facet position: at order 2 with 9 points along u, node (1, 2) is
            // point 2 * 2 * 9 + 1 * 2 = 38.
            int32_t f = j * s * PU + i * s;
            SeedPoint* p = gridPoints[(size_t)f];
            // A point that already carries a node keeps it, so a patch is tied to the curve nodes
            // it was given; the finder is asked for the rest.
            if (!p->node) p->node = finder.take(p->coordinates);
            p->gridIndices[0] = (int16_t)i;
            p->gridIndices[1] = (int16_t)j;
            lattice[(size_t)j * A + i] = p->node;
            appendNode(p->node, base + f);
        }
}

namespace {

Node* at(int32_t i, int32_t j) { return lattice[(size_t)j * mappedGrid.nodesAlongU + i]; }
// Index inside this grid alone, without the offset of the patch in the facet list; the facet
// builders get gridPoints as their base.
int32_t facetOf(int32_t i, int32_t j) { return j * facetStep() * mappedGrid.pointsAlongU + i * facetStep(); }

// Right: the diagonal from the cell's (0,0) to its opposite corner.
bool rightDiagonal(int32_t ci, int32_t cj, int32_t i, int32_t j, int32_t span) {
    // ci and cj count cells while i and j are lattice indices. For quadratic shapes the lattice
    // index goes up by two per cell and is even throughout, so the alternation of case 1 has to
    // use the cell numbers.
    switch (meshPanelSettings.triangleArrangement) {
    case 1: return (ci + cj) % 2 == 0;
    case 2: return false;
    case 3: return true;
    default: {
        double d1 = distanceBetween(at(i, j)->coordinates, at(i + span, j + span)->coordinates);
        double d2 = distanceBetween(at(i + span, j)->coordinates, at(i, j + span)->coordinates);
        // Takes the shorter diagonal. The tolerance sends near ties to the right diagonal, so
        // rounding noise in a regular grid does not make the pattern flip from cell to cell.
        return d1 < d2 + CoincidenceTolerance;
    }
    }
}

struct LatticePoint {
    int32_t di, dj;
};

// The points are offsets from (i, j) in the element's node order, and that order also decides
// which lattice points count as corners for the facets.
Element* makeElement(int16_t shape, int32_t i, int32_t j, std::initializer_list<LatticePoint> points) {
    Element* e = appendElement(shape);
    int32_t k = 0;
    for (const LatticePoint& p : points) e->nodes[k++] = at(i + p.di, j + p.dj);
    // Facets from the element's corners in its node order.
    int32_t step = isQuadratic(shape) ? 2 : 1, n = step * facetStep();
    const LatticePoint* c = points.begin();
    auto facet = [&](int32_t corner) { return facetOf(i + c[corner].di, j + c[corner].dj); };
    SeedPoint* const* grid = gridPoints.data();
    // Three corners fix a quadrilateral patch of the regular grid, so the fourth is not passed.
    // Corners are entries 0, 1, 2 of a linear shape and 0, 2, 4 of a quadratic one. n is the
    // number of facet intervals on an element side, 2 * 3 = 6 for a quadratic shape at order 3.
    if (shape == shapeQuad4) buildGridQuadFacets(e, grid, facet(0), facet(1), facet(2), n);
    else if (shape == shapeQuad8) buildGridQuadFacets(e, grid, facet(0), facet(2), facet(4), n);
    else if (shape == shapeTriangle3) buildGridTriangleFacets(e, grid, facet(0), facet(1), facet(2), n);
    else buildGridTriangleFacets(e, grid, facet(0), facet(2), facet(4), n);
    return e;
}

void edge(int32_t i, int32_t j, LatticePoint a, LatticePoint b) { appendEdge(at(i + a.di, j + a.dj), at(i + b.di, j + b.dj)); }

// A line member from lattice point (i, j) over span steps of (di, dj): straight, or
// through the middle node for the quadratic shapes. Members whose ends coincide or that
// repeat a member made before are dropped.
void addGridMember(int32_t i, int32_t j, int32_t di, int32_t dj, int32_t span, std::vector<Curve*>& made) {
    Node* a = at(i, j);
    Node* b = at(i + span * di, j + span * dj);
    if (!a || !b || a == b) return;
    // Ends are compared both ways round and a middle node is not looked at. The list covers this
    // grid alone, so members of another patch are unknown here.
    for (const Curve* c : made)
        if ((c->nodes[0] == a && c->nodes[c->nodeCount - 1] == b) || (c->nodes[0] == b && c->nodes[c->nodeCount - 1] == a))
            return;
    // For a span of 2 the middle node is the lattice point one step along, which for a diagonal is
    // the centre of the block.
    Curve* curve = span == 1 ? createLineCurveBetween(a, b) : createQuadraticCurveThrough(a, at(i + di, j + dj), b);
    appendCurve(curve);
    made.push_back(curve);
}

// Line-element models: the interior cell sides (and, for triangles, the cell diagonals)
// become line members; the boundary sides are the picked curves themselves.
void buildGridLineMembers() {
    int16_t shape = meshWorkLists.elementShapeCode;
    int32_t A = mappedGrid.nodesAlongU, B = mappedGrid.nodesAlongV, span = isQuadratic(shape) ? 2 : 1;
    bool triangles = shape == shapeTriangle3 || shape == shapeTriangle6;
    std::vector<Curve*> made;
    for (int32_t j = 0, cj = 0; j + span <= B - 1; j += span, cj++)
        for (int32_t i = 0, ci = 0; i + span <= A - 1; i += span, ci++) {
            // j > 0 and i > 0 leave out the bottom row and the left column, and the loop bounds
            // leave out the top row and the right column. A grid of 3 by 3 nodes with Quad 4 cells
            // gives 4 members, all meeting at the middle node.
            if (j > 0) addGridMember(i, j, 1, 0, span, made);
            if (i > 0) addGridMember(i, j, 0, 1, span, made);
            if (!triangles) continue;
            if (rightDiagonal(ci, cj, i, j, span)) addGridMember(i, j, 1, 1, span, made);
            else addGridMember(i + span, j, -1, 1, span, made);
        }
}

}  // namespace

void buildStructuredGridElements() {
    // Needs the lattice of the current patch. Line-element models take only members from it and
    // leave the element and edge lists alone.
    if (isLineElementModel()) {
        buildGridLineMembers();
        return;
    }
    MeshWorkLists& l = meshWorkLists;
    int16_t shape = l.elementShapeCode;
    int32_t A = mappedGrid.nodesAlongU, B = mappedGrid.nodesAlongV;
    // With a span of 2 an even node count would leave the last interval without elements.
    // mapFourEdgeRegion and buildTwoEdgeSurface turn such divisions away before they get here.
    int32_t span = isQuadratic(shape) ? 2 : 1;
    for (int32_t j = 0, cj = 0; j + span <= B - 1; j += span, cj++)
        for (int32_t i = 0, ci = 0; i + span <= A - 1; i += span, ci++) {
            ensureMesherElementListCapacity();
            switch (shape) {
            case shapeQuad4:
                makeElement(shape, i, j, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
                // A cell records two of its sides so that a side shared by neighbours is recorded
                // once.
                edge(i, j, {0, 0}, {1, 0});
                edge(i, j, {0, 0}, {0, 1});
                break;
            case shapeQuad8:
                makeElement(shape, i, j, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}});
                edge(i, j, {0, 0}, {1, 0});
                edge(i, j, {1, 0}, {2, 0});
                edge(i, j, {0, 0}, {0, 1});
                edge(i, j, {0, 1}, {0, 2});
                break;
            case shapeTriangle3: {
                Element *first, *second;
                bool right = rightDiagonal(ci, cj, i, j, 1);
                // The node lists of both arrangements turn from u toward v, so the two triangles
                // of a cell, and those of neighbouring cells, face the same way.
                if (right) {
                    first = makeElement(shape, i, j, {{0, 0}, {1, 0}, {1, 1}});
                    second = makeElement(shape, i, j, {{1, 1}, {0, 1}, {0, 0}});
                } else {
                    first = makeElement(shape, i, j, {{0, 0}, {1, 0}, {0, 1}});
                    second = makeElement(shape, i, j, {{1, 1}, {0, 1}, {1, 0}});
                }
                (void)first;
                (void)second;
                edge(i, j, {0, 0}, {1, 0});
                edge(i, j, {0, 0}, {0, 1});
                if (right) edge(i, j, {0, 0}, {1, 1});
                else edge(i, j, {1, 0}, {0, 1});
                break;
            }
            default: {
                bool right = rightDiagonal(ci, cj, i, j, 2);
                if (right) {
                    // The centre of the block, (1, 1), is the middle node of the diagonal and is
                    // used by both triangles. That is why the lattice keeps it for Tria 6 and
                    // drops it for Quad 8.
                    makeElement(shape, i, j, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 1}});
                    makeElement(shape, i, j, {{2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}, {1, 1}});
                } else {
                    makeElement(shape, i, j, {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {0, 2}, {0, 1}});
                    makeElement(shape, i, j, {{2, 2}, {1, 2}, {0, 2}, {1, 1}, {2, 0}, {2, 1}});
                }
                edge(i, j, {0, 0}, {1, 0});
                edge(i, j, {1, 0}, {2, 0});
                edge(i, j, {0, 0}, {0, 1});
                edge(i, j, {0, 1}, {0, 2});
                if (right) {
                    edge(i, j, {0, 0}, {1, 1});
                    edge(i, j, {1, 1}, {2, 2});
                } else {
                    edge(i, j, {2, 0}, {1, 1});
                    edge(i, j, {1, 1}, {0, 2});
                }
                break;
            }
            }
        }
    // The cells gave their bottom and left sides: the last column and row close the grid.
    for (int32_t j = 0; j + 1 < B; j++) {
        // For 3 by 3 nodes with Quad 4 the cells give 8 edges; this column and the top row add 2
        // each, which makes the 12 edges of the grid.
        int32_t i = A - 1;
        if (at(i, j + 1)) appendEdge(at(i, j), at(i, j + 1));
    }
    for (int32_t i = 0; i + 1 < A; i++) appendEdge(at(i, B - 1), at(i + 1, B - 1));
}

// Meant for grids where neighbouring lattice points can share a node. Elements and edges are
// compacted in place: kept never passes the read index, so an entry is read before it can be
// overwritten.
void collapseDegenerateGridElements() {
    MeshWorkLists& l = meshWorkLists;
    int32_t kept = 0;
    for (int32_t e = 0; e < l.surfaceElementCount; e++) {
        Element* element = l.surfaceElements[e];
        // Drop repeated nodes in cyclic order; quadratic elements keep their corner pattern.
        if (element->nodeCount == 4 || element->nodeCount == 3) {
            Node* distinct[4];
            int32_t n = 0;
            for (int32_t k = 0; k < element->nodeCount; k++) {
                Node* node = element->nodes[k];
                // Only a repeat of the node just before is dropped. Nodes a, a, b, c leave a, b,
                // c.
                if (n > 0 && distinct[n - 1] == node) continue;
                distinct[n++] = node;
            }
            // The list is cyclic, so the last node is compared with the first too. Nodes a, b, b,
            // a first leave a, b, a and then a, b, which is no area, and the element is destroyed.
            if (n > 1 && distinct[n - 1] == distinct[0]) n--;
            if (n < 3) {
                destroyElementRecord(element);
                continue;
            }
            // A four-node element with one collapsed side goes on as a triangle in the same
            // record. The spare fourth entry is cleared so that no stale node stays behind.
            if (n == 3 && element->nodeCount == 4) {
                element->nodeCount = 3;
                element->shapeCode = shapeTriangle3;
                for (int32_t k = 0; k < 3; k++) element->nodes[k] = distinct[k];
                element->nodes[3] = nullptr;
            }
        } else if (element->nodeCount == 8 || element->nodeCount == 6) {
            // Corners are the even entries, so side c runs from entry 2c to entry 2c + 2, wrapping
            // at the end. The search stops at the first side whose two corners are the same node.
            int32_t corners = element->nodeCount / 2, equal = -1;
            for (int32_t c = 0; c < corners && equal < 0; c++)
                if (element->nodes[2 * c] == element->nodes[(2 * c + 2) % element->nodeCount]) equal = c;
            // A six-node triangle with a collapsed side has no area left, so it is removed and not
            // reshaped.
            if (equal >= 0 && element->nodeCount == 6) {
                destroyElementRecord(element);
                continue;
            }
            if (equal >= 0) {
                // The collapsed side of a Quad 8 goes: a Tria 6 remains.
                Node* nodes[8];
                int32_t n = 0;
                for (int32_t k = 0; k < 8; k++)
                    if (k != 2 * equal + 1 && k != (2 * equal + 2) % 8) nodes[n++] = element->nodes[k];
                int32_t start = 0;
                if ((2 * equal + 2) % 8 == 0) start = 0;
                for (int32_t k = 0; k < 6; k++) element->nodes[k] = nodes[(start + k) % 6];
                element->nodeCount = 6;
                element->shapeCode = shapeTriangle6;
            }
        }
        l.surfaceElements[kept++] = element;
    }
    l.surfaceElementCount = kept;
    // Edges that lost their length go; the duplicate nodes of the list go at the commit.
    int32_t edges = 0;
    // The edge records belong to the list, so a dropped one is freed here.
    for (int32_t e = 0; e < l.edgeCount; e++) {
        SurfaceEdge* record = l.edges[e];
        if (record->nodes[0] == record->nodes[1]) {
            freeBlock(record);
            continue;
        }
        l.edges[edges++] = record;
    }
    l.edgeCount = edges;
}

// ---- Loops of picked curves -----------------------------------------------------------

namespace {

// A picked curve may be a chain of segments linked by next. Segments without nodes are stepped
// over, and a curve with no nodes at all gives null.
Node* firstNodeOf(const Curve* c) {
    for (const Curve* s = c; s; s = s->next)
        if (s->nodeCount > 0) return s->nodes[0];
    return nullptr;
}
// The last segment that has nodes decides, so an undivided segment at the end does not hide the
// node before it.
Node* lastNodeOf(const Curve* c) {
    Node* last = nullptr;
    for (const Curve* s = c; s; s = s->next)
        if (s->nodeCount > 0) last = s->nodes[s->nodeCount - 1];
    return last;
}

// One picked curve in the loop: its chain, oriented along the loop, and its intervals.
struct LoopCurve {
    // The loop owns the chain until destroyLoop. Copies of a loop share the same chain pointers,
    // so only one of the copies may be destroyed.
    Curve* curve;
    CurveNodeChain* chain;
    // Number of node intervals, one less than the nodes. Reversing the chain does not change it.
    int32_t intervals;
};

// The caller owns the chain returned. Wrapping the curve in an array lets the multi-curve builder
// serve for one curve.
CurveNodeChain* chainOfCurve(Curve* curve) {
    Curve* one[1] = {curve};
    return buildCurveNodeChain(one, 1);
}

// Orients every curve's chain so that each ends where the next begins; false when the
// curves do not close into one loop.
bool orientLoop(std::vector<LoopCurve>& loop) {
    size_t n = loop.size();
    // A single curve is refused even when it closes on itself, because a side partition needs
    // joints between curves.
    if (n < 2) return false;
    Node* a0 = firstNodeOf(loop[0].curve);
    Node* a1 = lastNodeOf(loop[0].curve);
    Node* b0 = firstNodeOf(loop[1].curve);
    Node* b1 = lastNodeOf(loop[1].curve);
    // The first chain has to end at the second curve. If its head touches that curve it is turned
    // round, and the loop below only has to follow on from its tail.
    if (a0 == b0 || a0 == b1) reverseCurveNodeChain(loop[0].chain);
    (void)a1;
    for (size_t i = 1; i < n; i++) {
        // Joints are compared as nodes, not as coordinates: curves that merely meet in space do
        // not join. When neither end of the next chain matches, the function gives up and the
        // chains turned so far stay turned.
        Node* end = loop[i - 1].chain->nodes[loop[i - 1].chain->nodeCount - 1];
        if (loop[i].chain->nodes[0] != end) reverseCurveNodeChain(loop[i].chain);
        if (loop[i].chain->nodes[0] != end) return false;
    }
    // The open end has to come back to the start, otherwise the curves form a path and not a loop.
    return loop[n - 1].chain->nodes[loop[n - 1].chain->nodeCount - 1] == loop[0].chain->nodes[0];
}

// The chain of loop curves first..last (inclusive) joined at their shared joints.
CurveNodeChain* joinLoopChains(const std::vector<LoopCurve>& loop, size_t first, size_t last) {
    // Neighbouring chains share one entry, so each adds its count less one. Chains of 5 and 4
    // nodes join to 1 + 4 + 3 = 8 nodes.
    int32_t nodes = 1, points = 1;
    for (size_t i = first; i <= last; i++) {
        nodes += loop[i].chain->nodeCount - 1;
        points += loop[i].chain->pointCount - 1;
    }
    CurveNodeChain* chain = allocateCurveNodeChain(nodes);
    // There are more facet points than nodes once the order is above 1, so the point array is
    // replaced by one of the size just counted.
    freeBlock(chain->points);
    chain->points = allocateArray<SeedPoint*>(points);
    // Both counts restart at zero and serve as write positions while the chains are copied.
    chain->nodeCount = chain->pointCount = 0;
    for (size_t i = first; i <= last; i++) {
        const CurveNodeChain* c = loop[i].chain;
        // From the second chain on, the first entry is the joint that the chain before has already
        // written.
        for (int32_t k = i == first ? 0 : 1; k < c->nodeCount; k++) chain->nodes[chain->nodeCount++] = c->nodes[k];
        // Pointers are copied, not records: the joined chain shares its nodes and facet points
        // with the chains it came from.
        for (int32_t k = i == first ? 0 : 1; k < c->pointCount; k++) chain->points[chain->pointCount++] = c->points[k];
    }
    for (int k = 0; k < 3; k++) {
        chain->startTangent[k] = loop[first].chain->startTangent[k];
        chain->endTangent[k] = loop[last].chain->endTangent[k];
    }
    return chain;
}

void destroyLoop(std::vector<LoopCurve>& loop) {
    for (LoopCurve& c : loop) destroyCurveNodeChain(c.chain);
    loop.clear();
}

// Takes the curves in pick order. orientLoop compares each one with its neighbour in the list, so
// the order of picking has to go round the region.
std::vector<LoopCurve> pickedLoop() {
    std::vector<LoopCurve> loop;
    for (int32_t i = 0; i < selectionState.pickedCurveCount; i++) {
        CurveNodeChain* chain = chainOfCurve(selectionState.pickedCurveList[i]);
        loop.push_back({selectionState.pickedCurveList[i], chain, chain->nodeCount - 1});
    }
    return loop;
}

// |cos| of the corner where curve a ends and curve b begins.
double cornerCosine(const LoopCurve& a, const LoopCurve& b) {
    // Only the last interval of a and the first interval of b count. The result is 0 at a right
    // angle and 1 where the curves run on straight; chains or intervals without length also give
    // 1, so they lose every comparison for the best corner.
    const CurveNodeChain *p = a.chain, *q = b.chain;
    if (p->nodeCount < 2 || q->nodeCount < 2) return 1.0;
    double d1[3], d2[3];
    for (int k = 0; k < 3; k++) {
        d1[k] = p->nodes[p->nodeCount - 1]->coordinates[k] - p->nodes[p->nodeCount - 2]->coordinates[k];
        d2[k] = q->nodes[1]->coordinates[k] - q->nodes[0]->coordinates[k];
    }
    double l1 = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
    double l2 = std::sqrt(d2[0] * d2[0] + d2[1] * d2[1] + d2[2] * d2[2]);
    if (l1 <= 0 || l2 <= 0) return 1.0;
    return std::fabs((d1[0] * d2[0] + d1[1] * d2[1] + d1[2] * d2[2]) / (l1 * l2));
}

// Splits of the loop into sides with equal opposite sums: ends[d] is the last curve of side d.
struct SidePartition {
    // The sides are runs of neighbouring curves: side 0 starts at curve 0 and side d at ends[d -
    // 1] + 1. For three sides the last two entries are both n - 1.
    int32_t ends[4];
};

int32_t sumOf(const std::vector<LoopCurve>& loop, int32_t first, int32_t last) {
    int32_t s = 0;
    for (int32_t i = first; i <= last; i++) s += loop[(size_t)i].intervals;
    return s;
}

// Tries the cuts q0 < q1 < q2 and leaves at least one curve for each side. Among the splits that
// fit it keeps the one whose corner after side 0 is nearest a right angle, which sorts out loops
// that can be divided in several ways.
bool partitionFour(const std::vector<LoopCurve>& loop, SidePartition& out) {
    int32_t n = (int32_t)loop.size(), total = sumOf(loop, 0, n - 1);
    double best = 1.0;
    bool found = false;
    for (int32_t q0 = 0; q0 <= n - 4; q0++)
        for (int32_t q1 = q0 + 1; q1 <= n - 3; q1++) {
            bool split = false;
            for (int32_t q2 = q1 + 1; q2 <= n - 2 && !split; q2++) {
                int32_t s0 = sumOf(loop, 0, q0), s1 = sumOf(loop, q0 + 1, q1), s2 = sumOf(loop, q1 + 1, q2);
                int32_t s3 = total - s0 - s1 - s2;
                // With intervals 2, 2, 3, 4, 3 the cuts 1, 2, 3 give sums 4, 3, 4, 3 and fit; a
                // first side made of curve 0 alone finds no partner.
                if (s0 == s2 && s1 == s3) {
                    double c = cornerCosine(loop[(size_t)q0], loop[(size_t)q0 + 1]);
                    // The comparison is strict and starts from 1, so a split whose first corner
                    // has a cosine of exactly 1 is not accepted.
                    if (c < best) {
                        best = c;
                        out = SidePartition{{q0, q1, q2, n - 1}};
                        found = true;
                    }
                    split = true;
                }
            }
            if (split) break;   // the shortest side 1 that splits
        }
    return found;
}

// Takes the first split into three equal sums without weighing the corners. Intervals 2, 2, 4, 4
// are cut after curves 1 and 2 into 4, 4, 4.
bool partitionThree(const std::vector<LoopCurve>& loop, SidePartition& out) {
    int32_t n = (int32_t)loop.size(), total = sumOf(loop, 0, n - 1);
    for (int32_t q0 = 0; q0 <= n - 3; q0++)
        for (int32_t q1 = q0 + 1; q1 <= n - 2; q1++) {
            int32_t s0 = sumOf(loop, 0, q0), s1 = sumOf(loop, q0 + 1, q1);
            if (s0 == s1 && s0 == total - s0 - s1) {
                out = SidePartition{{q0, q1, n - 1, n - 1}};
                return true;
            }
        }
    return false;
}

// Finds the start curve of side 0 whose corner with the list's end is nearest a right
// angle and partitions from there; the loop is left rotated to that start.
template <typename Partition>
bool partitionLoop(std::vector<LoopCurve>& loop, int32_t sides, Partition partition, SidePartition& out) {
    int32_t n = (int32_t)loop.size();
    if (n < sides) return false;
    // With this setting the first picked curve stays at the start of side 0 whenever the loop can
    // be partitioned from there; otherwise the search below still runs.
    if (observeFirstCurveSelection && partition(loop, out)) return true;
    double best = 1.0;
    int32_t bestStart = -1;
    std::vector<LoopCurve> trial = loop;
    // Each side has at least one curve, so one side of any partition starts at index n - sides or
    // earlier. Later starts would only number the same sides differently. For four curves and four
    // sides the given order alone is tried.
    for (int32_t s = 0; s <= n - sides; s++) {
        // The rotation adds up: in pass s the trial list starts with curve s of the loop. It
        // shares the chains with the loop and must not be destroyed.
        if (s > 0) std::rotate(trial.begin(), trial.begin() + 1, trial.end());
        SidePartition p;
        if (!partition(trial, p)) continue;
        double c = cornerCosine(trial[(size_t)n - 1], trial[0]);
        if (c < best) {
            best = c;
            bestStart = s;
        }
    }
    if (bestStart < 0) return false;
    std::rotate(loop.begin(), loop.begin() + bestStart, loop.end());
    // Run once more on the rotated loop, because out has to hold cut positions counted from the
    // new start and the trial result was not kept.
    return partition(loop, out);
}

void finishSurfaceGeneration(bool quiet) {
    (void)quiet;
    for (int32_t c = 0; c < modelTables.curveCount; c++) modelTables.curveTable[c]->selected = 0;
}

// Copies of the chain points into the grid, at (column, row).
void copyIntoGrid(int32_t column, int32_t row, const SeedPoint* from) {
    copyChainPoint(from, gridPoints[(size_t)row * mappedGrid.pointsAlongU + column]);
}

}  // namespace

bool curvesFormChains(Curve* const* curves, int32_t count, int32_t extraChains) {
    if (count <= 0) return false;
    int32_t chains = 1;
    Node* end = nullptr;
    for (int32_t i = 0; i < count; i++) {
        Node* a = firstNodeOf(curves[i]);
        Node* b = lastNodeOf(curves[i]);
        if (!a || !b) return false;
        if (i == 0) {
            // The first curve runs toward the second.
            Node* c = count > 1 ? firstNodeOf(curves[1]) : nullptr;
            Node* d = count > 1 ? lastNodeOf(curves[1]) : nullptr;
            // For a single curve c and d are null, a is not, and the running end becomes b.
            end = (a == c || a == d) ? a : b;
            continue;
        }
        if (a == end) end = b;
        else if (b == end) end = a;
        else {
            // Neither end touches the running end, so a further chain begins and runs in the
            // stored direction of its curve. With extraChains of 1, two separate chains pass and a
            // third makes the result false.
            chains++;
            end = b;
        }
    }
    return chains <= 1 + extraChains;
}

// ---- Four-edge transfinite mapping -----------------------------------------------------

void buildFourEdgeMappedMesh() {
    // The slots must already run toward rising u and v, with equal counts in 0 and 2 and in 1 and
    // 3; the sizes are read from slots 0 and 1 alone. Ownership of the chains stays with the
    // caller.
    CurveNodeChain** c = chainSlots;
    mappedGrid.nodesAlongU = (int16_t)c[0]->nodeCount;
    mappedGrid.nodesAlongV = (int16_t)c[1]->nodeCount;
    mappedGrid.pointsAlongU = (int16_t)c[0]->pointCount;
    mappedGrid.pointsAlongV = (int16_t)c[1]->pointCount;
    sizeStructuredGridWorkLists();
    int32_t U = mappedGrid.pointsAlongU, V = mappedGrid.pointsAlongV;
    double a = U - 1, b = V - 1;
    for (int32_t i = 0; i < U; i++) {
        // The first and last rows are copied whole, corners included. The columns below skip both
        // rows, so a corner is set once.
        copyIntoGrid(i, 0, c[0]->points[i]);
        copyIntoGrid(i, V - 1, c[2]->points[i]);
    }
    for (int32_t j = 1; j < V - 1; j++) {
        copyIntoGrid(0, j, c[3]->points[j]);
        copyIntoGrid(U - 1, j, c[1]->points[j]);
        double v = j / b;
        for (int32_t i = 1; i < U - 1; i++) {
            double u = i / a;
            SeedPoint* p = gridPoints[(size_t)j * U + i];
            for (int k = 0; k < 3; k++) {
                // The Coons sum: both blends across the patch added together, which counts the
                // corners twice. On the unit square at u = v = 0.5 the x value of S is 1.0 and
                // that of K is 0.5, so x comes out at 0.5.
                double S = (1 - v) * c[0]->points[i]->coordinates[k] + v * c[2]->points[i]->coordinates[k] +
                           (1 - u) * c[3]->points[j]->coordinates[k] + u * c[1]->points[j]->coordinates[k];
                // The bilinear surface through the four corners. Corner (1, 0) is read from the
                // head of slot 1 and both corners at v = 1 from slot 2, which is right only if
                // these slots run the way described.
                double K = (1 - u) * (1 - v) * c[0]->points[0]->coordinates[k] +
                           u * (1 - v) * c[1]->points[0]->coordinates[k] +
                           (1 - u) * v * c[2]->points[0]->coordinates[k] + u * v * c[2]->points[U - 1]->coordinates[k];
                p->coordinates[k] = S - K;
            }
        }
    }
    createStructuredGridNodes();
    buildStructuredGridElements();
}

namespace {

// Facet intervals of at least one while a generator runs: 0 means one point per node.
struct FacetOrderScope {
    // The initialiser runs before the constructor body, so the setting is saved before it is
    // raised. The destructor puts it back on every return path, refusals included.
    int16_t kept = ElementOrder;
    FacetOrderScope() {
        if (ElementOrder < 1) ElementOrder = 1;
    }
    ~FacetOrderScope() { ElementOrder = kept; }
};

void startGeneration() {
    // These two values are what sizeStructuredGridWorkLists tests to tell the first patch of a
    // generation from the ones that follow.
    meshWorkLists.currentSurfaceIndex = -1;
    meshWorkLists.surfaceNodes = nullptr;
}

}  // namespace

bool mapFourEdgeRegion(bool quiet) {
    FacetOrderScope order;
    meshGeneratorCode = 2;
    std::vector<LoopCurve> loop = pickedLoop();
    int32_t total = loop.empty() ? 0 : sumOf(loop, 0, (int32_t)loop.size() - 1);
    SidePartition sides{};
    // Equal opposite sides add up to 2 * (s0 + s1), so an odd total cannot be split and is
    // dismissed first. Orientation has to come before partitioning, since the corner angles are
    // measured along the direction of the loop.
    if (total % 2 == 1 || !orientLoop(loop) || !partitionLoop(loop, 4, partitionFour, sides)) {
        destroyLoop(loop);
        return false;
    }
    int32_t first = 0;
    for (int d = 0; d < 4; d++) {
        // The joined sides share node and point pointers with the loop but have arrays of their
        // own, hence the separate destruction of slots and loop at the end.
        chainSlots[d] = joinLoopChains(loop, (size_t)first, (size_t)sides.ends[d]);
        first = sides.ends[d] + 1;
    }
    // Going round the loop, side 2 runs back along u and side 3 back along v. Turning both gives
    // the rising directions that buildFourEdgeMappedMesh expects.
    reverseCurveNodeChain(chainSlots[2]);
    reverseCurveNodeChain(chainSlots[3]);
    int16_t shape = meshWorkLists.elementShapeCode;
    // Opposite sides have equal counts after the partition, so one of each pair is enough. An even
    // node count means an odd number of intervals.
    bool refused = isQuadratic(shape) && (chainSlots[0]->nodeCount % 2 == 0 || chainSlots[1]->nodeCount % 2 == 0);
    if (refused) reportNotice("In order to generate quadratic elements, each edge should be divided into even number of segments.");
    else {
        warnOddSeedCurveDivisions(shape);
        // The order is fixed: reset for a new surface, fill the work lists, then commit them.
        startGeneration();
        buildFourEdgeMappedMesh();
        commitGeneratedSurfaceMesh(1);
    }
    // Reached by the refused case too, so the slots do not keep pointers to destroyed chains.
    for (int d = 0; d < 4; d++) {
        destroyCurveNodeChain(chainSlots[d]);
        chainSlots[d] = nullptr;
    }
    destroyLoop(loop);
    if (refused) return false;
    finishSurfaceGeneration(quiet);
    return true;
}

// ---- Three-edge mapping ---------------------------------------------------------------

namespace {

// A point of the triangle blend at area weights (a, b, c): the six side samples are taken
// at fractional positions along the sides.
void sampleChain(const CurveNodeChain* chain, double t, double* out) {
    // Uniform in the index of the points, not in arc length. With 5 points and t = 0.3, x is 1.2,
    // and the result lies a fifth of the way from point 1 to point 2.
    int32_t count = chain->pointCount;
    double x = (count - 1) * t;
    int32_t i = (int32_t)x;
    double f = x - i;
    // At t = 1, or slightly above it through rounding, the last point is returned and no neighbour
    // beyond the array is read.
    if (i >= count - 1) {
        i = count - 1;
        f = 0;
    }
    for (int k = 0; k < 3; k++) {
        double p = chain->points[i]->coordinates[k];
        out[k] = f > 0 ? (1 - f) * p + f * chain->points[i + 1]->coordinates[k] : p;
    }
}

// Needs slots 0 to 2 running A to B, B to C and C to A. Three straight blends go through the
// point, one along each line of constant a, b or c. Where the sides are straight and evenly
// divided each gives the point itself, so 3X less the corner blend X, halved, is X again.
void trianglePatchPoint(double a, double b, double* out) {
    double c = 1 - a - b;
    const CurveNodeChain *AB = chainSlots[0], *BC = chainSlots[1], *CA = chainSlots[2];
    double s[6][3];
    sampleChain(AB, b, s[0]);
    sampleChain(AB, 1 - a, s[1]);
    sampleChain(BC, 1 - b, s[2]);
    sampleChain(BC, c, s[3]);
    sampleChain(CA, 1 - c, s[4]);
    sampleChain(CA, a, s[5]);
    // Entries 0 and 2 belong to the line of constant b, 1 and 5 to constant a, 3 and 4 to constant
    // c; each pair sums to 1. At a corner a denominator becomes 0, and the weight is set to 0 in
    // place of a division by zero.
    double w[6] = {1 - b > 0 ? a / (1 - b) : 0, 1 - a > 0 ? b / (1 - a) : 0, 1 - b > 0 ? c / (1 - b) : 0,
                   1 - c > 0 ? b / (1 - c) : 0, 1 - c > 0 ? a / (1 - c) : 0, 1 - a > 0 ? c / (1 - a) : 0};
    const double* A = AB->points[0]->coordinates;
    const double* B = BC->points[0]->coordinates;
    const double* C = CA->points[0]->coordinates;
    for (int k = 0; k < 3; k++) {
        double S = 0;
        for (int q = 0; q < 6; q++) S += w[q] * s[q][k];
        out[k] = 0.5 * (S - (a * A[k] + b * B[k] + c * C[k]));
    }
}

// A line member between two nodes, through the middle node when there is one.
void addNodeMember(Node* a, Node* middle, Node* b) {
    appendCurve(middle ? createQuadraticCurveThrough(a, middle, b) : createLineCurveBetween(a, b));
}

// Line-element models: every interior edge of the node lattice (row R holding R + 1 nodes)
// becomes a member over span rows: the sides of each strip but the outer two, and the
// rows but the last.
template <typename NodeAt>
void buildTriangleLatticeMembers(NodeAt node, int32_t N, int32_t span) {
    // For a span of 2 the middle node lies at the average row and column. Both ends are even
    // there, so the halves are whole numbers.
    auto member = [&](int32_t r0, int32_t k0, int32_t r1, int32_t k1) {
        Node* middle = span == 2 ? node((r0 + r1) / 2, (k0 + k1) / 2) : nullptr;
        addNodeMember(node(r0, k0), middle, node(r1, k1));
    };
    // p = 0 and p = r are the two outer sides, and the row at N - 1 is the third. With 3 nodes per
    // side and a span of 1, three members remain, the triangle that joins the side middles.
    for (int32_t r = 0; r + span <= N - 1; r += span)
        for (int32_t p = 0; p <= r; p += span) {
            if (p > 0) member(r, p, r + span, p);
            if (p < r) member(r, p, r + span, p + span);
            if (r + span < N - 1) member(r + span, p, r + span, p + span);
        }
}

// Triangular lattice: P rows from the apex A, row r holding r + 1 points.
void buildTriangleLattice() {
    // All three sides must have the same number of nodes and points, because the sizes come from
    // slot 0 alone.
    MeshWorkLists& l = meshWorkLists;
    int16_t shape = l.elementShapeCode;
    int32_t N = chainSlots[0]->nodeCount, P = chainSlots[0]->pointCount, e = P - 1, s = facetStep();
    if (!isLineElementModel()) startSurfaceMeshForPickedCurves();
    l.elementNodeCount = (int16_t)nodesPerElement(shape);
    std::vector<SeedPoint*> grid((size_t)P * (P + 1) / 2);
    // Rows are stored one after the other with a growing length: point (3, 1) is entry 3 * 4 / 2 +
    // 1 = 7.
    auto index = [](int32_t r, int32_t k) { return r * (r + 1) / 2 + k; };
    for (SeedPoint*& p : grid) {
        p = createPointRecord();
        addFacetPointToLists(p);
    }
    int32_t base = l.facetPointCount - (int32_t)grid.size();
    GridNodeFinder finder;
    for (int32_t r = 0; r < P; r++)
        for (int32_t k = 0; k <= r; k++) {
            SeedPoint* p = grid[(size_t)index(r, k)];
            // The base row is tested first and takes both its corners from slot 1; the column k =
            // 0 then covers the apex. Slot 2 runs from C back to A, so row r reads it at e - r.
            // Inside, the weights are (e - r) / e and (r - k) / e: with e = 4, point (3, 1) has
            // 0.25 and 0.5, leaving 0.25 for C.
            if (r == e) copyChainPoint(chainSlots[1]->points[k], p);
            else if (k == 0) copyChainPoint(chainSlots[0]->points[r], p);
            else if (k == r) copyChainPoint(chainSlots[2]->points[e - r], p);
            else trianglePatchPoint((double)(e - r) / e, (double)(r - k) / e, p->coordinates);
            // Only points on the node lattice get a node, and one that came with a side point is
            // kept.
            if (r % s == 0 && k % s == 0 && !p->node) p->node = finder.take(p->coordinates);
        }
    // Lattice of nodes: row R holds R + 1 nodes.
    std::vector<Node*> nodes((size_t)N * (N + 1) / 2);
    for (int32_t R = 0; R < N; R++)
        for (int32_t K = 0; K <= R; K++) {
            // Row R of the nodes is row R * s of the facet points. The entry found this way gives
            // the node, and with base added also its tag.
            int32_t f = index(R * s, K * s);
            nodes[(size_t)index(R, K)] = grid[(size_t)f]->node;
            appendNode(grid[(size_t)f]->node, base + f);
        }
    auto node = [&](int32_t R, int32_t K) { return nodes[(size_t)index(R, K)]; };
    if (isLineElementModel()) {
        buildTriangleLatticeMembers(node, N, isQuadratic(shape) ? 2 : 1);
        return;
    }
    // An upward element has its apex first; a downward one its top-left corner.
    auto make = [&](std::initializer_list<std::pair<int32_t, int32_t>> points, bool upward) {
        ensureMesherElementListCapacity();
        Element* el = appendElement(shape);
        int32_t q = 0;
        for (auto& p : points) el->nodes[q++] = node(p.first, p.second);
        // Facets from the corners in the element's node order (entries 0, 1, 2 or 0, 2, 4).
        int32_t n = (shape == shapeTriangle3 ? 1 : 2) * s, step = shape == shapeTriangle3 ? 1 : 2;
        auto cornerAt = [&](int32_t entry) {
            const std::pair<int32_t, int32_t>& p = points.begin()[entry * step];
            return index(p.first * s, p.second * s);
        };
        buildGridTriangleFacetsByBase(el, grid.data(), (int32_t)grid.size(), cornerAt(0), cornerAt(1), cornerAt(2), n);
        // Each side of a downward triangle is also a side of an upward one, so recording the
        // upward ones covers each edge once. With 3 nodes per side, 3 upward triangles give the 9
        // edges.
        if (upward)
            for (int32_t k = 0; k < q; k++) appendEdge(el->nodes[k], el->nodes[(k + 1) % q]);
    };
    if (shape == shapeTriangle3) {
        for (int32_t r = 0; r + 1 < N; r++)
            for (int32_t n = 0; n <= 2 * r; n++) {
                // Row r holds 2r + 1 triangles, upward and downward in turn, which adds up to (N -
                // 1) squared for the whole patch.
                int32_t p = n / 2;
                if (n % 2 == 0) make({{r, p}, {r + 1, p + 1}, {r + 1, p}}, true);
                else make({{r, p}, {r, p + 1}, {r + 1, p + 1}}, false);
            }
    } else {
        for (int32_t st = 0; st < (N - 1) / 2; st++) {
            // A strip covers two node rows, because the middle nodes lie on the odd rows. N
            // therefore has to be odd, which mapThreeEdgeRegion checks for Tria 6.
            int32_t R = 2 * st;
            for (int32_t n = 0; n <= 2 * st; n++) {
                if (n % 2 == 0) make({{R, n}, {R + 1, n + 1}, {R + 2, n + 2}, {R + 2, n + 1}, {R + 2, n}, {R + 1, n}}, true);
                else make({{R, n - 1}, {R, n}, {R, n + 1}, {R + 1, n + 1}, {R + 2, n + 1}, {R + 1, n}}, false);
            }
        }
    }
}

}  // namespace

void buildThreeEdgeMappedMesh() {
    MeshWorkLists& l = meshWorkLists;
    int16_t shape = l.elementShapeCode;
    // Both triangle shapes use the lattice; what gets past the next two tests is Quad 4 or Quad 8.
    if (!isQuadratic(shape) && shape != shapeQuad4) {
        buildTriangleLattice();
        return;
    }
    if (shape == shapeTriangle6) {
        buildTriangleLattice();
        return;
    }
    // Trimmap: three quadrilaterals from the side middles to the centre.
    int32_t N = chainSlots[0]->nodeCount, P = chainSlots[0]->pointCount, h = (N + 1) / 2, hp = (P + 1) / 2;
    CurveNodeChain* halves[3][2];
    for (int d = 0; d < 3; d++)
        for (int part = 0; part < 2; part++) {
            // The halves share the middle entry of their side: with 5 nodes, h is 3 and the parts
            // take nodes 0 to 2 and 2 to 4. Nodes and points are copied as pointers, so the
            // records still belong to the sides.
            CurveNodeChain* c = allocateCurveNodeChain(h);
            freeBlock(c->points);
            c->points = allocateArray<SeedPoint*>(hp);
            c->pointCount = hp;
            for (int32_t k = 0; k < h; k++) c->nodes[k] = chainSlots[d]->nodes[part * (h - 1) + k];
            for (int32_t k = 0; k < hp; k++) c->points[k] = chainSlots[d]->points[part * (hp - 1) + k];
            halves[d][part] = c;
        }
    // Inner lines from the middle of BC (0), CA (1) and AB (2) to the centre.
    CurveNodeChain* lines[3];
    // Points along one inner line are counted in facet intervals, and a node falls on each
    // multiple of s.
    int32_t M = hp - 1, s = facetStep();
    GridNodeFinder finder;
    for (int k = 0; k < 3; k++) {
        lines[k] = createCurveNodeChainWithPoints(h);
        for (int32_t m = 0; m <= M; m++) {
            SeedPoint* p = lines[k]->points[m];
            if (m == 0) {
                copyChainPoint(chainSlots[(k + 1) % 3]->points[hp - 1], p);
            } else if (m == M && k > 0) {
                copyChainPoint(lines[0]->points[M], p);
            } else {
                // The weight of the line's own corner grows from 0 at the side to 1/3 at the
                // centre while the other two share the rest. With M = 4 and m = 2 it is 1/6 and
                // the others 5/12 each, which sums to 1.
                double own = (double)m / M / 3.0, other = 0.5 - 0.5 * own, w[3] = {other, other, other};
                w[k] = own;
                trianglePatchPoint(w[0], w[1], p->coordinates);
            }
            if (m % s == 0) {
                if (!p->node) p->node = finder.take(p->coordinates);
                lines[k]->nodes[m / s] = p->node;
            }
        }
    }
    // Recorded before the patches are built and while the lines run from side to centre, since the
    // loop further down turns them for a while. Each face adds three entries of h nodes, in the
    // order of the lines.
    if (trimmapLineRecord)
        for (int k = 0; k < 3; k++) trimmapLineRecord->emplace_back(lines[k]->nodes, lines[k]->nodes + h);
    // (corner, slot 0, slot 1, slot 2 reversed, slot 3) for the quadrilaterals at A, B, C.
    struct Quad {
        // The members stand for slots 0 to 3. For the patch at A: slot 0 runs from the middle of
        // CA to A, slot 1 from A to the middle of AB, slot 3 from the middle of CA to the centre,
        // and slot 2 has to run from the centre to the middle of AB.
        CurveNodeChain *s0, *s1, *s2, *s3;
    } quads[3] = {{halves[2][1], halves[0][0], lines[2], lines[1]},
                  {halves[0][1], halves[1][0], lines[0], lines[2]},
                  {halves[1][1], halves[2][0], lines[1], lines[0]}};
    CurveNodeChain* kept[4];
    // buildFourEdgeMappedMesh takes its sides from the shared slots, so the three whole sides are
    // set aside and put back for the caller.
    for (int d = 0; d < 4; d++) kept[d] = chainSlots[d];
    for (const Quad& q : quads) {
        chainSlots[0] = q.s0;
        chainSlots[1] = q.s1;
        chainSlots[2] = q.s2;
        chainSlots[3] = q.s3;
        // The lines run toward the centre but slot 2 must come from it. Each line is slot 2 of one
        // patch and slot 3 of another, so it has to be turned back after use.
        reverseCurveNodeChain(q.s2);
        buildFourEdgeMappedMesh();
        reverseCurveNodeChain(q.s2);
    }
    for (int d = 0; d < 4; d++) chainSlots[d] = kept[d];
    // The inner lines join the three patches: without members there the frame would hang
    // together only at its boundary.
    if (isLineElementModel()) {
        // The grids give members strictly inside a patch, so the seams between the patches are
        // added here once for each line.
        int32_t span = isQuadratic(shape) ? 2 : 1;
        for (CurveNodeChain* line : lines)
            for (int32_t m = 0; m + span < h; m += span)
                addNodeMember(line->nodes[m], span == 2 ? line->nodes[m + 1] : nullptr, line->nodes[m + span]);
    }
    for (auto& pair : halves)
        for (CurveNodeChain* c : pair) destroyCurveNodeChain(c);
    // Each line owns its point records; the centre is a copy in each.
    for (int k = 0; k < 3; k++) {
        for (int32_t m = 0; m <= M; m++) freeBlock(lines[k]->points[m]);
        destroyCurveNodeChain(lines[k]);
    }
}

bool mapThreeEdgeRegion(bool quiet) {
    FacetOrderScope order;
    meshGeneratorCode = 3;
    std::vector<LoopCurve> loop = pickedLoop();
    SidePartition sides{};
    if (!orientLoop(loop) || !partitionLoop(loop, 3, partitionThree, sides)) {
        destroyLoop(loop);
        return false;
    }
    int32_t first = 0;
    for (int d = 0; d < 3; d++) {
        chainSlots[d] = joinLoopChains(loop, (size_t)first, (size_t)sides.ends[d]);
        first = sides.ends[d] + 1;
    }
    int16_t shape = meshWorkLists.elementShapeCode;
    // The partition made the three sums equal, so one side stands for all. The trimmap halves each
    // side: Quad 4 needs an even count, and for Quad 8 each half must be even as well. Six
    // intervals would leave halves of 3.
    int32_t intervals = chainSlots[0]->nodeCount - 1;
    const char* refusal = nullptr;
    if (shape == shapeTriangle6 && intervals % 2 == 1)
        refusal = "In order to generate quadratic elements, each edge should be divided into even number of segments.";
    else if (shape == shapeQuad4 && intervals % 2 == 1)
        refusal = "In order to trimmap with Quad4 elements, each edge should be divided into even number of segments.";
    else if (shape == shapeQuad8 && intervals % 4 != 0)
        refusal = "In order to trimmap with Quad8 elements, each edge should be divided into multiples of 4.";
    if (refusal) reportNotice(refusal);
    else {
        warnOddSeedCurveDivisions(shape);
        startGeneration();
        buildThreeEdgeMappedMesh();
        commitGeneratedSurfaceMesh(1);
    }
    for (int d = 0; d < 3; d++) {
        destroyCurveNodeChain(chainSlots[d]);
        chainSlots[d] = nullptr;
    }
    destroyLoop(loop);
    if (refusal) return false;
    finishSurfaceGeneration(quiet);
    return true;
}

// ---- Two-edge lofted surface -----------------------------------------------------------

namespace {

// Pairs the nodes index by index, with b read backwards on request. The shorter count limits the
// pairs.
double chainDistanceSum(const CurveNodeChain* a, const CurveNodeChain* b, bool reversed) {
    double sum = 0;
    int32_t n = std::min(a->nodeCount, b->nodeCount);
    for (int32_t i = 0; i < n; i++)
        sum += distanceBetween(a->nodes[i]->coordinates, b->nodes[reversed ? n - 1 - i : i]->coordinates);
    return sum;
}

// Turns the first chain when pairing it backwards is closer, which keeps the loft from crossing
// over itself. The second chain keeps its direction.
void orientChainPair(CurveNodeChain* a, CurveNodeChain* b) {
    if (chainDistanceSum(a, b, false) - chainDistanceSum(a, b, true) > 0) reverseCurveNodeChain(a);
}

}  // namespace

// A closed chain repeats its first entry at the end, so n entries hold n - 1 different nodes. A
// turn by k makes node k the new start: a, b, c, d, a turned by 1 is b, c, d, a, b.
void rotateClosedChain(CurveNodeChain* chain, int32_t k) {
    int32_t n = chain->nodeCount, p = chain->pointCount;
    while (k >= n) k -= n;
    while (k <= -n) k += n;
    if (k == 0 || n < 2) return;
    if (p > 1) {
        // The facet points turn by the same stretch, k node intervals of facetStep() points each,
        // so that node i stays at point i * facetStep(). A negative turn is brought into range by
        // adding one full round.
        int32_t kp = k * facetStep();
        if (kp < 1) kp += p - 1;
        std::vector<SeedPoint*> old(chain->points, chain->points + p);
        for (int32_t i = 0; i < p - 1; i++) chain->points[i] = old[(size_t)((kp + i) % (p - 1))];
        // The closing entry is written again from the new start; the copy above covers the
        // different entries only.
        chain->points[p - 1] = chain->points[0];
    }
    if (k < 1) k += n - 1;
    std::vector<Node*> old(chain->nodes, chain->nodes + n);
    for (int32_t i = 0; i < n - 1; i++) chain->nodes[i] = old[(size_t)((k + i) % (n - 1))];
    chain->nodes[n - 1] = chain->nodes[0];
}

// Expects two closed chains with equal node counts. It turns and if need be reverses a to lie
// opposite b, while b moves by a single step at most, for the sake of the even positions.
void alignClosedChains(CurveNodeChain* a, CurveNodeChain* b, int32_t shift) {
    int32_t n = a->nodeCount, h = n / 2;
    Node* firstA = a->nodes[0];
    Node* firstB = b->nodes[0];
    double best = 1e29;
    int32_t keep = 0;
    // i runs half a round ahead of j. A start is rated by the larger distance of its own pair and
    // of the pair half way round, so a start that fits at one spot only does not win. With 9
    // entries h is 4, and i wraps to 0 when j reaches 4.
    for (int32_t j = 0, i = h; j < n; j++, i++) {
        if (i >= n - 1) i = 0;
        double f = std::max({distanceBetween(a->nodes[j]->coordinates, b->nodes[0]->coordinates),
                             distanceBetween(a->nodes[i]->coordinates, b->nodes[h]->coordinates),
                             distanceBetween(a->nodes[j]->coordinates, b->nodes[n - 1]->coordinates)});
        if (f < best) {
            best = f;
            keep = j;
        }
    }
    rotateClosedChain(a, keep);
    // The directions can be compared only once the starts lie near each other, so this comes after
    // the first turn and before the fine search.
    orientChainPair(a, b);
    double bestTotal = 1e29;
    int32_t bestR = 0;
    // Each pass turns a by one more step and adds up all pair distances. The last entry repeats
    // the first and is left out of the sum.
    for (int32_t r = 1; r <= n - 1; r++) {
        rotateClosedChain(a, 1);
        double t = 0;
        for (int32_t k = 0; k < n - 1; k++) t += distanceBetween(a->nodes[k]->coordinates, b->nodes[k]->coordinates);
        if (t < bestTotal) {
            bestTotal = t;
            bestR = r;
        }
    }
    // After n - 1 single turns the chain is back where it started.
    rotateClosedChain(a, bestR);
    // Looks for the place to which the turns have moved a's original first node. In quadratic
    // grids the even positions are element corners, so that node should sit at an even one.
    // Turning both chains by one step moves it there and leaves the pairing as it was.
    int32_t k = 0;
    while (k < n - 1 && a->nodes[k] != firstA) k++;
    if (k % 2 == 1) {
        rotateClosedChain(a, 1);
        rotateClosedChain(b, 1);
    }
    int32_t l = 0;
    while (l < n - 1 && b->nodes[l] != firstB) l++;
    // b's first node needs an even position too, but here b is moved alone, which changes the
    // pairing. One step back and one step forward are both measured; the turn by 2 goes from the
    // first to the second, and the turn by -2 returns when the first is no longer than the second.
    if (l % 2 == 1) {
        auto score = [&]() {
            double t = 0;
            for (int32_t g = 0; g < n - 1; g++) t += distanceBetween(a->nodes[g]->coordinates, b->nodes[g]->coordinates);
            return t;
        };
        rotateClosedChain(b, -1);
        double minus = score();
        rotateClosedChain(b, 2);
        double plus = score();
        if (minus <= plus) rotateClosedChain(b, -2);
    }
    // Applied last, so it counts from the fitted position and the searches cannot undo it.
    rotateClosedChain(a, shift);
}

namespace {

const double* pointOf(const ModelPoint* p) { return p->coordinates; }

ModelPoint* chainEndPoint(const Curve* c) {
    const Curve* last = c;
    while (last->next) last = last->next;
    return last->endPoints[1];
}

// A straight curve from p to q divided like the grid's rows; its nodes are the grid's.
Curve* createStraightSideCurve(ModelPoint* p, ModelPoint* q) {
    Curve* curve = createCurveRecord();
    curve->kind = curveStraightLine;
    curve->endPoints[0] = p;
    curve->endPoints[1] = q;
    // The count is set before the allocation, which is given nothing but the curve.
    curve->controlPointCount = 2;
    allocateCurveControlPoints(curve);
    for (int k = 0; k < 3; k++) {
        curve->controlPoints[0][k] = p->coordinates[k];
        curve->controlPoints[1][k] = q->coordinates[k];
    }
    appendCurve(curve);
    // Count and ratio are the ones buildTwoEdgeSurface uses for its row positions, so the
    // divisions fall on the node rows of the outer columns.
    divideCurveChain(curve, curveDivision.divisionCount, curveDivision.weightRatio);
    setCurveChainDivision(curve, curveDivision.weightFirst, curveDivision.weightSecond);
    return curve;
}

// Returns false so that a caller can report and leave in one statement.
bool refuse(const char* text) {
    reportNotice(text);
    return false;
}

bool buildTwoEdgeSurface() {
    int32_t n = selectionState.pickedCurveCount;
    if (n < 2) return refuse("Incompatible edge formation.  Only one edge is formed!");
    int32_t totals[2] = {0, 0}, edgeBreak = 0, edgeNumber = 0;
    ModelPoint* running = selectionState.pickedCurveList[0]->endPoints[0];
    for (int32_t j = 0; j < n; j++) {
        Curve* c = selectionState.pickedCurveList[j];
        // The picks must follow each other head to tail in their stored direction; the first one
        // that does not start at the running end opens the second edge. Points are compared by
        // identity, not by position.
        if (c->endPoints[0] != running) {
            if (edgeNumber >= 1) return refuse("Incompatible edge formation.  More than 2 edges are formed!");
            edgeBreak = j;
            edgeNumber = 1;
        }
        running = chainEndPoint(c);
        // Counted in intervals so that joints inside an edge are not counted twice: curves of 5
        // and 4 nodes make 4 + 3 = 7.
        totals[edgeNumber] += countCurveChainNodes(c) - 1;
    }
    // Curve 0 matches the running point by construction, so 0 can only mean that no break was
    // found.
    if (edgeBreak == 0) return refuse("Incompatible edge formation.  Only one edge is formed!");
    ModelPoint* S1 = selectionState.pickedCurveList[0]->endPoints[0];
    ModelPoint* E1 = chainEndPoint(selectionState.pickedCurveList[edgeBreak - 1]);
    ModelPoint* S2 = selectionState.pickedCurveList[edgeBreak]->endPoints[0];
    ModelPoint* E2 = chainEndPoint(selectionState.pickedCurveList[n - 1]);
    bool closed1 = S1 == E1, closed2 = S2 == E2;
    if (closed1 != closed2) return refuse("Incompatible edge formation.  One is open, and the other is closed!");
    if (totals[0] != totals[1]) return refuse("Incompatible edge formation.  The 2 edges do not have equal number of nodes!");
    CurveNodeChain* c0 = buildCurveNodeChain(selectionState.pickedCurveList, edgeBreak);
    CurveNodeChain* c1 = buildCurveNodeChain(selectionState.pickedCurveList + edgeBreak, n - edgeBreak);
    // Closed edges have no natural start and need a turn as well as a direction; open ones need
    // the direction alone.
    if (c0->nodes[0] == c0->nodes[c0->nodeCount - 1]) alignClosedChains(c0, c1, alignmentShift);
    else if (c1->nodes[0] == c1->nodes[c1->nodeCount - 1]) alignClosedChains(c1, c0, alignmentShift);
    else orientChainPair(c0, c1);
    int32_t N = c0->pointCount, s = facetStep(), divisions = curveDivision.divisionCount;
    mappedGrid.pointsAlongU = (int16_t)N;
    // Node count worked back from the facet points: 13 points at order 3 give 12 / 3 + 1 = 5
    // nodes. Across the loft it goes the other way, from the divisions to nodes and points.
    mappedGrid.nodesAlongU = (int16_t)((N - 1) / s + 1);
    mappedGrid.nodesAlongV = (int16_t)(divisions + 1);
    mappedGrid.pointsAlongV = (int16_t)(divisions * s + 1);
    bool ok = true;
    if (isQuadratic(meshWorkLists.elementShapeCode) &&
        (mappedGrid.nodesAlongU % 2 == 0 || mappedGrid.nodesAlongV % 2 == 0))
        ok = refuse("In order to generate quadratic elements, each edge should be divided into even number of segments.");
    if (ok) {
        chainSlots[0] = c0;
        chainSlots[1] = c1;
        // Row positions: graded across, each node interval split evenly into facet rows.
        std::vector<double> nodeRows((size_t)divisions + 1), rows((size_t)mappedGrid.pointsAlongV);
        computeGradedPositions(divisions, curveDivision.weightRatio, nodeRows.data());
        for (int32_t r = 0; r < mappedGrid.pointsAlongV; r++) {
            int32_t j = r / s, f = r % s;
            // Between two node rows the facet rows are evenly spaced. With node rows at 0 and 0.25
            // and s = 2, row 1 lies at 0.125. The last row has f = 0, so the entry after the end
            // of nodeRows is not read.
            rows[(size_t)r] = f == 0 ? nodeRows[(size_t)j] : nodeRows[(size_t)j] + (nodeRows[(size_t)j + 1] - nodeRows[(size_t)j]) * f / s;
        }
        startGeneration();
        sizeStructuredGridWorkLists();
        // orientChainPair may have reversed c0, and then column 0 starts at the old end point.
        // Swapping the two keeps the side curves on the outer columns; c1 is not turned for open
        // edges, so S2 and E2 stand.
        if (!isSamePoint(c0->points[0]->coordinates, pointOf(S1), CoincidenceTolerance)) std::swap(S1, E1);
        int32_t M = mappedGrid.pointsAlongV;
        for (int32_t col = 0; col < N; col++) {
            copyIntoGrid(col, 0, c0->points[col]);
            copyIntoGrid(col, M - 1, c1->points[col]);
            // Straight lines between matching columns; the first and last rows are the edges
            // themselves.
            for (int32_t r = 1; r < M - 1; r++) {
                double t = rows[(size_t)r];
                SeedPoint* p = gridPoints[(size_t)r * N + col];
                for (int k = 0; k < 3; k++)
                    p->coordinates[k] = (1 - t) * c0->points[col]->coordinates[k] + t * c1->points[col]->coordinates[k];
            }
        }
        createStructuredGridNodes();
        buildStructuredGridElements();
        // A closed pair has no open sides to bound. An open pair gets a straight curve along its
        // first and its last column.
        if (closed1 && closed2) {
            meshPanelAdjustReady = 1;
        } else {
            meshPanelAdjustReady = 0;
            Curve* sides[2] = {createStraightSideCurve(S1, S2), createStraightSideCurve(E1, E2)};
            if (!isLineElementModel()) {
                SurfaceMesh* surface = modelTables.surfaceMeshTable[meshWorkLists.currentSurfaceIndex];
                // The surface was opened with the picked curves alone. Its array is replaced by
                // one with two more entries, and the old block is freed after the copy.
                Curve** curves = allocateArray<Curve*>(surface->curveCount + 2);
                for (int16_t i = 0; i < surface->curveCount; i++) curves[i] = surface->curves[i];
                curves[surface->curveCount] = sides[0];
                curves[surface->curveCount + 1] = sides[1];
                freeBlock(surface->curves);
                surface->curves = curves;
                surface->curveCount = (int16_t)(surface->curveCount + 2);
            }
        }
        commitGeneratedSurfaceMesh(1);
        // The chains are destroyed just below, so the shared slots are cleared first.
        chainSlots[0] = chainSlots[1] = nullptr;
    }
    destroyCurveNodeChain(c0);
    destroyCurveNodeChain(c1);
    return ok;
}

}  // namespace

bool generateTwoEdgeSurface() {
    FacetOrderScope order;
    meshGeneratorCode = 0;
    warnOddSeedCurveDivisions(meshWorkLists.elementShapeCode);
    // The pick count is remembered across the build and put back before the nodes are snapped.
    int32_t picked = selectionState.pickedCurveCount;
    if (!buildTwoEdgeSurface()) return false;
    selectionState.pickedCurveCount = (int16_t)picked;
    snapCurveNodesToSurfaceMesh(modelTables.surfaceMeshCount - 1);
    compactNodeTable();
    for (int32_t c = 0; c < modelTables.curveCount; c++) modelTables.curveTable[c]->selected = 0;
    return true;
}

// ---- Mapped volumes --------------------------------------------------------------------

namespace {

// Corner-to-corner chains of the picked curves: a corner is a node where three picked
// curves end, a joint one where two do.
bool collectCornerToCornerChains(int32_t expected, std::vector<CurveNodeChain*>& chains) {
    // Counts how many picked curves end at each node; this number alone tells corners, joints and
    // loose ends apart. A closed curve counts twice at its node.
    std::unordered_map<Node*, int32_t> ends;
    std::vector<CurveNodeChain*> single;
    for (int32_t i = 0; i < selectionState.pickedCurveCount; i++) {
        single.push_back(chainOfCurve(selectionState.pickedCurveList[i]));
        if (single.back()->nodeCount < 2) {
            for (CurveNodeChain* c : single) destroyCurveNodeChain(c);
            return false;
        }
        ends[single.back()->nodes[0]]++;
        ends[single.back()->nodes[single.back()->nodeCount - 1]]++;
    }
    std::vector<bool> used(single.size(), false);
    bool ok = true;
    for (;;) {
        size_t start = single.size();
        // Looks for an unused chain that touches a corner and turns it so that it leaves the
        // corner. A run can then grow in one direction.
        for (size_t i = 0; i < single.size() && start == single.size(); i++) {
            if (used[i]) continue;
            CurveNodeChain* c = single[i];
            if (ends[c->nodes[0]] == 3) start = i;
            else if (ends[c->nodes[c->nodeCount - 1]] == 3) {
                reverseCurveNodeChain(c);
                start = i;
            }
        }
        if (start == single.size()) break;
        // A run uses the same record as a picked loop so that joinLoopChains can serve for both;
        // the curve pointer is not needed and stays null.
        std::vector<LoopCurve> run{{nullptr, single[start], single[start]->nodeCount - 1}};
        used[start] = true;
        Node* end = single[start]->nodes[single[start]->nodeCount - 1];
        // Two curve ends at a node mean that the edge simply goes on. An edge picked as three
        // curves becomes one chain this way.
        while (ends[end] == 2) {
            size_t next = single.size();
            for (size_t i = 0; i < single.size() && next == single.size(); i++) {
                if (used[i]) continue;
                CurveNodeChain* c = single[i];
                if (c->nodes[0] == end) next = i;
                else if (c->nodes[c->nodeCount - 1] == end) {
                    reverseCurveNodeChain(c);
                    next = i;
                }
            }
            if (next == single.size()) break;
            used[next] = true;
            run.push_back({nullptr, single[next], single[next]->nodeCount - 1});
            end = single[next]->nodes[single[next]->nodeCount - 1];
        }
        // A run has to end in another corner. An end where one curve, or more than three, meet
        // makes the whole set unusable.
        if (ends[end] != 3) {
            ok = false;
            break;
        }
        chains.push_back(joinLoopChains(run, 0, run.size() - 1));
    }
    for (CurveNodeChain* c : single) destroyCurveNodeChain(c);
    if (ok && (int32_t)chains.size() == expected) return true;
    // The list is emptied on failure, so the caller's own destroyChains finds nothing to destroy a
    // second time.
    for (CurveNodeChain* c : chains) destroyCurveNodeChain(c);
    chains.clear();
    return false;
}

Node* headOf(const CurveNodeChain* c) { return c->nodes[0]; }
Node* tailOf(const CurveNodeChain* c) { return c->nodes[c->nodeCount - 1]; }

// Returns the chain running from a to b, turned round if it was stored the other way, and marks it
// used so that it cannot be handed out twice. Callers clear the marks before a new search.
CurveNodeChain* takeChainBetween(std::vector<CurveNodeChain*>& chains, Node* a, Node* b) {
    for (CurveNodeChain* c : chains) {
        if (c->used) continue;
        if (headOf(c) == b && tailOf(c) == a) reverseCurveNodeChain(c);
        if (headOf(c) == a && tailOf(c) == b) {
            c->used = 1;
            return c;
        }
    }
    return nullptr;
}

void unitFrom(const double* from, const double* to, double* out) {
    double d = distanceBetween(from, to);
    for (int k = 0; k < 3; k++) out[k] = d > 0 ? (to[k] - from[k]) / d : 0;
}

// The cross product of a and b, dotted with c. Positive means that the three directions are
// right-handed, which the arrange functions use to choose the order of the axes.
double tripleProduct(const double* a, const double* b, const double* c) {
    return (a[1] * b[2] - a[2] * b[1]) * c[0] + (a[2] * b[0] - a[0] * b[2]) * c[1] + (a[0] * b[1] - a[1] * b[0]) * c[2];
}

void destroyChains(std::vector<CurveNodeChain*>& chains) {
    for (CurveNodeChain* c : chains) destroyCurveNodeChain(c);
    chains.clear();
}

// Box order of the twelve chains (slots 0-3 along u, 4-7 along v, 8-11 along w).
bool arrangeBoxEdgeChains(std::vector<CurveNodeChain*>& chains, CurveNodeChain* slots[12]) {
    if (!collectCornerToCornerChains(12, chains)) return false;
    for (CurveNodeChain* c : chains) c->used = 0;
    CurveNodeChain* s0 = chains[0];
    s0->used = 1;
    Node *a = headOf(s0), *b = tailOf(s0);
    std::vector<Node*> Fa, Fb;
    for (size_t i = 1; i < chains.size(); i++) {
        CurveNodeChain* c = chains[i];
        // Collects the far ends of the chains that leave a. At a corner of three edges, one of
        // them s0, two must remain; b is treated alike.
        if (headOf(c) == a || tailOf(c) == a) Fa.push_back(headOf(c) == a ? tailOf(c) : headOf(c));
        else if (headOf(c) == b || tailOf(c) == b) Fb.push_back(headOf(c) == b ? tailOf(c) : headOf(c));
    }
    if (Fa.size() != 2 || Fb.size() != 2) return false;
    // A chain from a neighbour of a to a neighbour of b runs alongside s0. takeChainBetween also
    // turns it to start on a's side, so it points the same way as s0.
    std::vector<CurveNodeChain*> parallel;
    for (Node* x : Fa)
        for (Node* y : Fb)
            if (CurveNodeChain* c = takeChainBetween(chains, x, y)) parallel.push_back(c);
    if (parallel.size() != 2) return false;
    double d0[3], d1[3], d2[3];
    unitFrom(s0->nodes[0]->coordinates, s0->nodes[1]->coordinates, d0);
    unitFrom(a->coordinates, headOf(parallel[0])->coordinates, d1);
    unitFrom(a->coordinates, headOf(parallel[1])->coordinates, d2);
    // Slot 1 lies at v = 1 and slot 3 at w = 1. Taking them so that u, v, w are right-handed keeps
    // the cells from being turned inside out: with s0 along x, the neighbour along y becomes slot
    // 1 and the one along z slot 3.
    bool firstIsOne = tripleProduct(d0, d1, d2) >= 0;
    slots[0] = s0;
    slots[1] = firstIsOne ? parallel[0] : parallel[1];
    slots[3] = firstIsOne ? parallel[1] : parallel[0];
    // The fourth parallel edge joins the far ends of slot 1's neighbours.
    Node *farHead = nullptr, *farTail = nullptr;
    for (CurveNodeChain* c : chains) {
        if (c->used) continue;
        if (headOf(c) == headOf(slots[1]) || tailOf(c) == headOf(slots[1]))
            farHead = headOf(c) == headOf(slots[1]) ? tailOf(c) : headOf(c);
        else if (headOf(c) == tailOf(slots[1]) || tailOf(c) == tailOf(slots[1]))
            farTail = headOf(c) == tailOf(slots[1]) ? tailOf(c) : headOf(c);
    }
    if (!farHead || !farTail || !(slots[2] = takeChainBetween(chains, farHead, farTail))) return false;
    // The marks are cleared and set for the four u edges alone, so the other eight chains are free
    // to be taken below.
    for (CurveNodeChain* c : chains) c->used = 0;
    for (int s = 0; s < 4; s++) slots[s]->used = 1;
    // Each entry names the slot to fill and the two u edges it connects, at their heads (u = 0) or
    // their tails (u = 1). Slot 4 runs from the head of slot 0 to the head of slot 1 and so points
    // toward rising v.
    struct Take {
        int slot, fromSlot, toSlot;
        bool last;
    } takes[] = {{4, 0, 1, false}, {11, 1, 2, false}, {5, 3, 2, false}, {8, 0, 3, false},
                 {7, 0, 1, true},  {10, 1, 2, true},  {6, 3, 2, true},  {9, 0, 3, true}};
    for (const Take& t : takes) {
        Node* from = t.last ? tailOf(slots[t.fromSlot]) : headOf(slots[t.fromSlot]);
        Node* to = t.last ? tailOf(slots[t.toSlot]) : headOf(slots[t.toSlot]);
        if (!(slots[t.slot] = takeChainBetween(chains, from, to))) return false;
    }
    return true;
}

// 0 unequal counts within a group; 2 some odd interval count; 4 even but not all multiples of 4; 1 otherwise.
constexpr int32_t divisionsUnequal = 0, divisionsFitAll = 1, divisionsSomeOdd = 2, divisionsEvenNotQuartered = 4;
// Groups are edges that must be divided alike. Unequal counts come before all else, and an odd
// count outweighs one that is merely no multiple of 4: intervals 4, 6, 8 give
// divisionsEvenNotQuartered, and 4, 3, 8 give divisionsSomeOdd.
int32_t classifyDivisions(const std::vector<std::vector<CurveNodeChain*>>& groups) {
    bool odd = false, notFour = false;
    for (const auto& group : groups) {
        for (CurveNodeChain* c : group)
            if (c->nodeCount != group[0]->nodeCount) return divisionsUnequal;
        int32_t n = group[0]->nodeCount - 1;
        odd = odd || n % 2 == 1;
        notFour = notFour || n % 4 != 0;
    }
    return odd ? divisionsSomeOdd : notFour ? divisionsEvenNotQuartered : divisionsFitAll;
}

// Hexahedra get quadrilateral faces even on a triangular side, which is what sends those faces to
// the trimmap.
int16_t faceShapeFor(int16_t solid, bool triangularFace) {
    switch (solid) {
    case shapeTetra4: return shapeTriangle3;
    case shapeTetra10: return shapeTriangle6;
    case shapeWedge6: return triangularFace ? shapeTriangle3 : shapeQuad4;
    case shapeWedge15: return triangularFace ? shapeTriangle6 : shapeQuad8;
    case shapeHexa8: return shapeQuad4;
    default: return shapeQuad8;
    }
}

// A face surface of the volume being built, from the chains in slots 0-3 (four-edge) or 0-2.
SurfaceMesh* buildFaceSurface(bool threeEdge, int16_t shape) {
    int16_t keptShape = meshWorkLists.elementShapeCode, keptPicked = selectionState.pickedCurveCount;
    int16_t keptArrangement = meshPanelSettings.triangleArrangement;
    // The alternating arrangement is forced because the tetrahedra inside are cut in a matching
    // checkerboard. Another panel setting would put a face diagonal across that of the solid.
    meshPanelSettings.triangleArrangement = 1;
    meshWorkLists.elementShapeCode = shape;
    // The face must not take all the picked curves as its boundary when its surface is opened. The
    // count is hidden for the build and put back before the boundary curves are assigned.
    selectionState.pickedCurveCount = 0;
    startGeneration();
    if (threeEdge) buildThreeEdgeMappedMesh();
    else buildFourEdgeMappedMesh();
    commitGeneratedSurfaceMesh(0);
    selectionState.pickedCurveCount = keptPicked;
    meshWorkLists.elementShapeCode = keptShape;
    meshPanelSettings.triangleArrangement = keptArrangement;
    // The edges bounding the face stay in use while the volume stands.
    SurfaceMesh* face = modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1];
    assignBoundaryCurvesFromPicked(face);
    return face;
}

// Opens the volume record with its element records once the counts are known.
VolumeMesh* startVolume(int32_t nodes, int32_t elements, int32_t nodesPerElement, int16_t faces) {
    // The counts and sizes are stored before startNewVolumeMesh, which takes no arguments and
    // works from them.
    MeshWorkLists& l = meshWorkLists;
    l.volumeNodeCount = nodes;
    l.boundingSurfaceCount = faces;
    l.elementNodeCount = (int16_t)nodesPerElement;
    generatedElementCount = elements;
    startNewVolumeMesh();
    // From here on the node count is the write position of addVolumeNode and no longer the size.
    l.volumeNodeCount = 0;
    return modelTables.volumeMeshTable[l.currentVolumeIndex];
}

// No capacity check: the node number given to startVolume must be at least the number of nodes
// added.
void addVolumeNode(Node* node) { meshWorkLists.volumeNodes[meshWorkLists.volumeNodeCount++] = node; }

int32_t elementCursor = 0;
// Hands out the element records made by startVolume one after another. elementCursor must be 0 at
// the start of a volume, and the requests may not exceed the element count given there.
Element* nextVolumeElement(int16_t shape) {
    Element* e = generatedElementList[elementCursor++];
    e->shapeCode = (int8_t)shape;
    return e;
}

void finishVolume(VolumeMesh* volume, std::vector<SurfaceMesh*>& faces) {
    for (size_t f = 0; f < faces.size(); f++) volume->surfaces[f] = faces[f];
    // The count is set to the elements really used before the commit reads it.
    generatedElementCount = elementCursor;
    commitGeneratedVolumeMesh();
    selectionState.pickedSurfaceCount = 0;
    for (int32_t c = 0; c < modelTables.curveCount; c++) modelTables.curveTable[c]->selected = 0;
}

// Twelve-edge transfinite point of the box at the lattice indices (l, k, j).
void twelveEdgePoint(CurveNodeChain* const E[12], int32_t l, int32_t k, int32_t j, double u, double v, double w,
                     double* out) {
    int32_t A = E[0]->nodeCount;
    for (int q = 0; q < 3; q++) {
        auto c = [&](int s, int32_t n) { return E[s]->nodes[n]->coordinates[q]; };
        // T1, T2 and T3 each blend the four edges of one direction, and T4 is the trilinear blend
        // of the eight corners. In a straight, evenly divided box all four give the same point X,
        // and 3X - 2X returns it.
        double T1 = (1 - v) * (1 - w) * c(0, l) + v * (1 - w) * c(1, l) + v * w * c(2, l) + (1 - v) * w * c(3, l);
        double T2 = (1 - u) * (1 - w) * c(4, k) + (1 - u) * w * c(5, k) + u * w * c(6, k) + u * (1 - w) * c(7, k);
        double T3 = (1 - u) * (1 - v) * c(8, j) + u * (1 - v) * c(9, j) + u * v * c(10, j) + (1 - u) * v * c(11, j);
        // Seven corners are read from the heads of chains and the last, (1, 1, 1), from the tail
        // of slot 2, so the result depends on all twelve running toward rising u, v and w.
        double T4 = (1 - u) * (1 - v) * (1 - w) * c(0, 0) + u * (1 - v) * (1 - w) * c(7, 0) +
                    (1 - u) * v * (1 - w) * c(1, 0) + (1 - u) * (1 - v) * w * c(3, 0) + u * v * (1 - w) * c(10, 0) +
                    u * (1 - v) * w * c(6, 0) + (1 - u) * v * w * c(2, 0) + u * v * w * c(2, A - 1);
        // On a face the formula falls back to that of a four-edge patch. At w = 0, T3 equals T4,
        // and what remains is T1 + T2 - T4. The boundary points of the solid therefore land on the
        // nodes of the face meshes.
        out[q] = T1 + T2 + T3 - 2 * T4;
    }
}

// Five tetrahedra per cell, four at corners round one in the middle, with corners numbered as in
// cellCorner. The even cut has its face diagonals among corners 0, 2, 5, 7 and the odd cut among
// 1, 3, 4, 6, so neighbours of opposite parity agree: 5-7 on top of an even cell is 1-3 at the
// bottom of the odd one above.
const int boxTetraEven[5][4] = {{0, 1, 2, 5}, {2, 7, 5, 6}, {0, 5, 7, 4}, {0, 2, 7, 5}, {0, 7, 2, 3}};
const int boxTetraOdd[5][4] = {{1, 4, 3, 0}, {1, 3, 6, 2}, {3, 4, 6, 7}, {1, 6, 4, 5}, {1, 4, 6, 3}};
const int cellCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// Offsets in a block of two cells a side: eight points round the lower face, four half way up and
// eight round the upper face.
const int hexa20Offsets[20][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, {0, 2, 0},
                                  {0, 1, 0}, {0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}, {0, 0, 2}, {1, 0, 2},
                                  {2, 0, 2}, {2, 1, 2}, {2, 2, 2}, {1, 2, 2}, {0, 2, 2}, {0, 1, 2}};

// In a block of two cells a side, one odd index marks the middle of an edge, two the centre of a
// face and three the centre of the body. Ten-node tetrahedra need the face centres as middles of
// the face diagonals; twenty-node hexahedra use corners and edge middles alone.
bool omittedBoxPoint(int16_t shape, int32_t l, int32_t k, int32_t j) {
    int odd = (l % 2) + (k % 2) + (j % 2);
    if (shape == shapeTetra10) return odd == 3;
    if (shape == shapeHexa20) return odd >= 2;
    return false;
}

// The box lattice of twelve chains (slots 0-3 along u, 4-7 along v, 8-11 along w): nodes
// strictly inside are new, the others come through the finder; elements of the shape
// from the element cursor on. With a set, a node already in the volume list is not added again.
void fillBoxLattice(CurveNodeChain* const E[12], int16_t shape, GridNodeFinder& finder, std::unordered_set<Node*>* added) {
    int32_t A = E[0]->nodeCount, B = E[4]->nodeCount, C = E[8]->nodeCount;
    std::vector<Node*> lattice3((size_t)A * B * C, nullptr);
    auto at3 = [&](int32_t l, int32_t k, int32_t j) -> Node*& { return lattice3[((size_t)j * B + k) * A + l]; };
    for (int32_t j = 0; j < C; j++)
        for (int32_t k = 0; k < B; k++)
            for (int32_t l = 0; l < A; l++) {
                if (omittedBoxPoint(shape, l, k, j)) continue;
                double p[3];
                twelveEdgePoint(E, l, k, j, (double)l / (A - 1), (double)k / (B - 1), (double)j / (C - 1), p);
                // Points strictly inside cannot belong to a face or a neighbouring block, so they
                // get new nodes without a search.
                bool inside = l > 0 && l < A - 1 && k > 0 && k < B - 1 && j > 0 && j < C - 1;
                Node* node = inside ? addNodeAt(p) : finder.take(p);
                at3(l, k, j) = node;
                // Without a set each lattice point is listed once anyway. Blocks of a split volume
                // share faces and lines, and the set keeps their nodes from being listed twice.
                if (!added || added->insert(node).second) addVolumeNode(node);
            }
    if (shape == shapeHexa8 || shape == shapeTetra4) {
        for (int32_t j = 0; j + 1 < C; j++)
            for (int32_t k = 0; k + 1 < B; k++)
                for (int32_t l = 0; l + 1 < A; l++) {
                    auto corner = [&](int c) { return at3(l + cellCorner[c][0], k + cellCorner[c][1], j + cellCorner[c][2]); };
                    if (shape == shapeHexa8) {
                        Element* e = nextVolumeElement(shape);
                        for (int c = 0; c < 8; c++) e->nodes[c] = corner(c);
                        continue;
                    }
                    // The parity of the cell position chooses the cut, so that two cells sharing a
                    // face differ in parity and cut it along the same diagonal.
                    const int(*table)[4] = (l + k + j) % 2 == 0 ? boxTetraEven : boxTetraOdd;
                    for (int t = 0; t < 5; t++) {
                        Element* e = nextVolumeElement(shape);
                        for (int c = 0; c < 4; c++) e->nodes[c] = corner(table[t][c]);
                    }
                }
    } else {
        for (int32_t j = 0; j + 2 < C + 0 && j + 2 <= C - 1; j += 2)
            for (int32_t k = 0; k + 2 <= B - 1; k += 2)
                for (int32_t l = 0; l + 2 <= A - 1; l += 2) {
                    if (shape == shapeHexa20) {
                        Element* e = nextVolumeElement(shape);
                        for (int c = 0; c < 20; c++)
                            e->nodes[c] = at3(l + hexa20Offsets[c][0], k + hexa20Offsets[c][1], j + hexa20Offsets[c][2]);
                        continue;
                    }
                    // l, k and j are even here, so half their sum gives the parity of the block in
                    // the same way as for single cells.
                    bool even = ((l + k + j) / 2) % 2 == 0;
                    const int(*table)[4] = even ? boxTetraEven : boxTetraOdd;
                    // Changes only the order in which the five elements of an even block are made;
                    // the cut is the same.
                    const int evenOrder[5] = {0, 2, 1, 3, 4};
                    for (int q = 0; q < 5; q++) {
                        const int* t = table[even ? evenOrder[q] : q];
                        int32_t p[4][3];
                        for (int c = 0; c < 4; c++)
                            for (int d = 0; d < 3; d++) p[c][d] = (d == 0 ? l : d == 1 ? k : j) + 2 * cellCorner[t[c]][d];
                        auto mid = [&](int a, int b) {
                            // The corners of a block differ by 0 or 2 in each index, so their
                            // average is a lattice point.
                            return at3((p[a][0] + p[b][0]) / 2, (p[a][1] + p[b][1]) / 2, (p[a][2] + p[b][2]) / 2);
                        };
                        Element* e = nextVolumeElement(shape);
                        // The corners of the base are entries 0, 2 and 4 with the middles between
                        // them, then come the middles toward the fourth corner, and that corner is
                        // entry 9.
                        Node* n[10] = {at3(p[0][0], p[0][1], p[0][2]), mid(0, 1), at3(p[1][0], p[1][1], p[1][2]),
                                       mid(1, 2), at3(p[2][0], p[2][1], p[2][2]), mid(2, 0), mid(0, 3), mid(1, 3),
                                       mid(2, 3), at3(p[3][0], p[3][1], p[3][2])};
                        for (int c = 0; c < 10; c++) e->nodes[c] = n[c];
                    }
                }
    }
}

// Lines of nodes by code, for volumes cut into box-shaped blocks.
using BlockLines = std::map<int, std::vector<Node*>>;

// Meshes one block of a cut volume: slot s takes line |codes[s]|, read backwards when negative.
void fillSplitBlock(const BlockLines& lines, const int codes[12], int16_t shape, GridNodeFinder& finder,
                    std::unordered_set<Node*>& added) {
    CurveNodeChain* E[12];
    for (int s = 0; s < 12; s++) {
        // at() throws for a code without a line, whereas [] would quietly add an empty one. Code 0
        // has no negative form, so the line stored under 0 can only be read forwards.
        const std::vector<Node*>& line = lines.at(std::abs(codes[s]));
        size_t n = line.size();
        E[s] = allocateCurveNodeChain((int32_t)n);
        for (size_t i = 0; i < n; i++) E[s]->nodes[i] = codes[s] < 0 ? line[n - 1 - i] : line[i];
    }
    fillBoxLattice(E, shape, finder, &added);
    for (CurveNodeChain* c : E) destroyCurveNodeChain(c);
}

// The two halves of a chain of odd node count, sharing its middle node.
void addHalfLines(BlockLines& lines, int firstCode, const CurveNodeChain* chain) {
    // With 5 nodes h is 3, and the halves are nodes 0 to 2 and 2 to 4. Both run in the direction
    // of the chain, the first ending and the second starting at the middle.
    int32_t h = (chain->nodeCount + 1) / 2;
    lines[firstCode].assign(chain->nodes, chain->nodes + h);
    lines[firstCode + 1].assign(chain->nodes + h - 1, chain->nodes + chain->nodeCount);
}

// A straight line of count nodes from one node to another, its inner nodes new; the
// finder knows them, so the blocks that reach them share them.
std::vector<Node*> straightNodeLine(Node* from, Node* to, int32_t count, GridNodeFinder& finder) {
    // count includes both ends: with 5, three new nodes are made at 0.25, 0.5 and 0.75.
    std::vector<Node*> line{from};
    for (int32_t m = 1; m + 1 < count; m++) {
        double t = (double)m / (count - 1), p[3];
        for (int q = 0; q < 3; q++) p[q] = (1 - t) * from->coordinates[q] + t * to->coordinates[q];
        Node* node = addNodeAt(p);
        finder.add(node);
        line.push_back(node);
    }
    line.push_back(to);
    return line;
}

}  // namespace

bool generateBoxVolume() {
    FacetOrderScope order;
    int16_t shape = meshWorkLists.elementShapeCode;
    std::vector<CurveNodeChain*> chains;
    CurveNodeChain* E[12] = {};
    if (!arrangeBoxEdgeChains(chains, E)) {
        destroyChains(chains);
        return false;
    }
    int32_t kind = classifyDivisions({{E[0], E[1], E[2], E[3]}, {E[4], E[5], E[6], E[7]}, {E[8], E[9], E[10], E[11]}});
    // The faces start their checkerboard at cell (0, 0) on opposite sides alike. The cut inside
    // repeats on the far face only after an even number of cells, so tetrahedra need even
    // divisions, and ten-node ones, which use two intervals per cell, need multiples of 4.
    bool refused = kind == divisionsUnequal || (kind == divisionsSomeOdd && shape != shapeHexa8) ||
                   (kind == divisionsEvenNotQuartered && shape == shapeTetra10);
    if (refused) {
        destroyChains(chains);
        return false;
    }
    meshGeneratorCode = 8;
    int32_t A = E[0]->nodeCount, B = E[4]->nodeCount, C = E[8]->nodeCount, cells = (A - 1) * (B - 1) * (C - 1);
    mappedGrid.nodesAlongU = (int16_t)A;
    mappedGrid.nodesAlongV = (int16_t)B;
    mappedGrid.nodesAlongW = (int16_t)C;
    int32_t nodes = A * B * C, elements = cells, perElement = 8;
    if (shape == shapeTetra4) elements = 5 * cells, perElement = 4;
    // Body centres carry no node. With 5 nodes along each edge there are 64 cells: 125 - 8 = 117
    // nodes and 5 * 8 = 40 elements.
    if (shape == shapeTetra10) nodes -= cells / 8, elements = 5 * (cells / 8), perElement = 10;
    // Takes off the body centres and the centres of the block faces in the three directions. For 5
    // nodes along each edge that is 8 + 36, which leaves 81 nodes in 8 elements.
    if (shape == shapeHexa20)
        nodes -= cells / 8 + ((A - 1) * (B + 1) * (C - 1) + (A - 1) * (B - 1) * (C + 1) + (A + 1) * (B - 1) * (C - 1)) / 8,
            elements = cells / 8, perElement = 20;
    VolumeMesh* volume = startVolume(nodes, elements, perElement, 6);
    // The slots of a four-edge patch for the faces u = 0, u = 1, v = 0, v = 1, w = 0 and w = 1.
    // The box edges all run toward rising u, v and w, so none has to be reversed.
    const int faceSlots[6][4] = {{4, 11, 5, 8}, {7, 10, 6, 9}, {0, 9, 3, 8}, {1, 10, 2, 11}, {0, 7, 1, 4}, {3, 6, 2, 5}};
    std::vector<SurfaceMesh*> faces;
    for (const auto& f : faceSlots) {
        for (int s = 0; s < 4; s++) chainSlots[s] = E[f[s]];
        faces.push_back(buildFaceSurface(false, faceShapeFor(shape, false)));
    }
    for (int s = 0; s < 4; s++) chainSlots[s] = nullptr;
    // Made after the faces, whose nodes the boundary points of the solid have to share.
    GridNodeFinder finder;
    elementCursor = 0;
    fillBoxLattice(E, shape, finder, nullptr);
    finishVolume(volume, faces);
    destroyChains(chains);
    return true;
}

// Stands in for a user's pick: the twelve edges replace the picked curves, the generator runs on
// them, and picks, shape and first-new indices are put back afterwards. firstNewNodeIndex is set
// to 0 and not to its former value.
bool meshBoxFromEdges(Curve* const edges[12], int16_t shape) {
    SelectionState& picks = selectionState;
    // A real copy, since the picked list itself is overwritten and may be given another block
    // while it grows.
    const std::vector<Curve*> kept(picks.pickedCurveList, picks.pickedCurveList + picks.pickedCurveCount);
    const int32_t keptSaved = picks.pickedCurveSavedCount;
    const int16_t keptShape = meshWorkLists.elementShapeCode;
    ensurePickedCurveListCapacity(12);
    for (int s = 0; s < 12; s++) picks.pickedCurveList[s] = edges[s];
    picks.pickedCurveCount = picks.pickedCurveSavedCount = 12;
    meshWorkLists.elementShapeCode = shape;
    const int32_t surfaces = firstNewSurfaceIndex, volumes = firstNewVolumeIndex;
    firstNewSurfaceIndex = modelTables.surfaceMeshCount;
    firstNewVolumeIndex = modelTables.volumeMeshCount;
    meshWorkLists.firstNewNodeIndex = modelTables.nodeCount;
    // The edges are checked first without building anything. A failure after that can leave
    // records half made, which the clean-up below removes.
    const bool ok = boxEdgesFormRegion() && generateBoxVolume();
    if (!ok) {
        discardMeshWorkLists();
        removeEmptySurfaceMeshes();
        removeEmptyVolumeMeshes();
    }
    meshWorkLists.firstNewNodeIndex = 0;
    firstNewSurfaceIndex = surfaces, firstNewVolumeIndex = volumes;
    meshWorkLists.elementShapeCode = keptShape;
    ensurePickedCurveListCapacity((int32_t)kept.size());
    for (size_t i = 0; i < kept.size(); i++) picks.pickedCurveList[i] = kept[i];
    picks.pickedCurveCount = (int16_t)kept.size();
    picks.pickedCurveSavedCount = keptSaved;
    return ok;
}

namespace {

// A chain read from one end or the other, sampled at a fraction of its node run.
struct Side {
    const CurveNodeChain* chain;
    bool reversed;
    void at(double t, double* out) const {
        if (reversed) t = 1 - t;
        int32_t n = chain->nodeCount - 1;
        double x = n * t;
        // The small margin counts a position just below a node as that node: 2.9999999999 gives i
        // = 3. The slightly negative remainder is then set to 0.
        int32_t i = (int32_t)std::floor(x + 1e-9);
        if (i >= n) i = n, x = n;
        if (i < 0) i = 0, x = 0;
        double f = x - i;
        if (f < 1e-9) f = 0;
        for (int k = 0; k < 3; k++) {
            double p = chain->nodes[i]->coordinates[k];
            // With no remainder the node's own coordinates come back unchanged, so points on an
            // edge match the edge nodes exactly.
            out[k] = f > 0 ? (1 - f) * p + f * chain->nodes[i + 1]->coordinates[k] : p;
        }
    }
};

// The side blend of a triangle whose sides run A to B, B to C, C to A, at area weights (a, b).
template <typename SideAt>
void blendTriangle(SideAt side, double a, double b, double* out) {
    double c = 1 - a - b;
    // At a corner the side weights are 0/0: the corner itself.
    if (a > 1 - 1e-14 || b > 1 - 1e-14 || c > 1 - 1e-14) {
        // Parameter 0 of side 0, 1 or 2 is its starting corner, A, B or C.
        side(a > 1 - 1e-14 ? 0 : b > 1 - 1e-14 ? 1 : 2, 0.0, out);
        return;
    }
    double s[6][3], A[3], B[3], C[3];
    // The same blend as trianglePatchPoint, but with the sides given as a function. A side may
    // then be a curve computed on another face, which the layers of a tetrahedron need.
    side(0, b, s[0]);
    side(0, 1 - a, s[1]);
    side(1, 1 - b, s[2]);
    side(1, c, s[3]);
    side(2, 1 - c, s[4]);
    side(2, a, s[5]);
    side(0, 0, A);
    side(1, 0, B);
    side(2, 0, C);
    auto ratio = [](double x, double y) { return y > 1e-14 ? x / y : 0.0; };
    double w[6] = {ratio(a, 1 - b), ratio(b, 1 - a), ratio(c, 1 - b), ratio(b, 1 - c), ratio(a, 1 - c), ratio(c, 1 - a)};
    for (int k = 0; k < 3; k++) {
        double S = 0;
        for (int q = 0; q < 6; q++) S += w[q] * s[q][k];
        out[k] = 0.5 * (S - (a * A[k] + b * B[k] + c * C[k]));
    }
}

void blendFace(const Side sides[3], double a, double b, double* out) {
    blendTriangle([&](int s, double t, double* p) { sides[s].at(t, p); }, a, b, out);
}

bool arrangeTetraEdgeChains(std::vector<CurveNodeChain*>& chains, CurveNodeChain* slots[6]) {
    if (!collectCornerToCornerChains(6, chains)) return false;
    for (CurveNodeChain* c : chains) c->used = 0;
    Node *A = headOf(chains[0]), *B = tailOf(chains[0]);
    // In a tetrahedron A and B are joined to the same two other corners, so both lists must hold
    // the same pair. They are put in the same order before being compared.
    std::vector<Node*> Fa, Fb;
    for (size_t i = 1; i < chains.size(); i++) {
        CurveNodeChain* c = chains[i];
        if (headOf(c) == A || tailOf(c) == A) Fa.push_back(headOf(c) == A ? tailOf(c) : headOf(c));
        else if (headOf(c) == B || tailOf(c) == B) Fb.push_back(headOf(c) == B ? tailOf(c) : headOf(c));
    }
    if (Fa.size() != 2 || Fb.size() != 2) return false;
    if (Fa[0] == Fb[1] && Fa[1] == Fb[0]) std::swap(Fb[0], Fb[1]);
    if (Fa != Fb) return false;
    double d0[3], d1[3], d2[3];
    unitFrom(A->coordinates, B->coordinates, d0);
    unitFrom(A->coordinates, Fa[0]->coordinates, d1);
    unitFrom(A->coordinates, Fa[1]->coordinates, d2);
    Node *C = Fa[0], *D = Fa[1];
    // Orders C and D so that AB, AC, AD are right-handed, which fixes the orientation of the
    // elements.
    if (tripleProduct(d0, d1, d2) < 0) std::swap(C, D);
    chains[0]->used = 1;
    slots[0] = chains[0];
    // Resulting slots: 0 is A-B, 1 is B-C, 2 is C-A, and 3, 4, 5 run from D to A, B and C. Slots 0
    // to 2 make a closed turn, and slots 3 to 5 start at the apex of the layers.
    Node* ends[5][2] = {{B, C}, {C, A}, {D, A}, {D, B}, {D, C}};
    for (int s = 0; s < 5; s++)
        if (!(slots[s + 1] = takeChainBetween(chains, ends[s][0], ends[s][1]))) return false;
    return true;
}

// Lattice point (j, k, l) of the tetrahedron: layer j from D, area weights in the layer.
void tetraLatticePoint(CurveNodeChain* const E[6], int32_t n, int32_t j, int32_t k, int32_t l, double* out) {
    // The three faces through D, each from its edges: A-B-D, B-C-D, C-A-D.
    const Side abd[3] = {{E[0], false}, {E[4], true}, {E[3], false}};
    const Side bcd[3] = {{E[1], false}, {E[5], true}, {E[4], false}};
    const Side cad[3] = {{E[2], false}, {E[3], true}, {E[5], false}};
    // 0 at D and 1 on the face A-B-C.
    double layer = (double)j / n;
    auto side = [&](int s, double t, double* p) {
        // Side s of layer j at fraction t: a point of the face through D at that height.
        const Side* face = s == 0 ? abd : s == 1 ? bcd : cad;
        // The two base corners of the face share the weight layer, and what is left goes to D. At
        // t = 0 the point lies on the edge from D to the first corner.
        blendFace(face, layer * (1 - t), layer * t, p);
    };
    // j must not be 0. The caller takes the k = 0 column straight from an edge, which covers the
    // single point of layer 0. For j = 3, k = 2, l = 1 the three weights are 1/3 each.
    blendTriangle(side, (double)(j - k) / j, (double)(k - l) / j, out);
}

// The four faces B-A-C, A-B-D, B-C-D, C-A-D from the edges, some read backwards. With a
// record, each face's trimmap inner lines are appended to it (three per face).
std::vector<SurfaceMesh*> buildTetraFaceSurfaces(CurveNodeChain* const E[6], int16_t faceShape,
                                                 std::vector<std::vector<Node*>>* innerLines) {
    // Each row goes round one face head to tail. An edge belongs to two faces that pass it in
    // opposite directions, hence the reversed flags.
    const struct {
        int edge;
        bool reversed;
    } faceEdges[4][3] = {{{0, true}, {2, true}, {1, true}},
                         {{0, false}, {4, true}, {3, false}},
                         {{1, false}, {5, true}, {4, false}},
                         {{2, false}, {3, true}, {5, false}}};
    std::vector<SurfaceMesh*> faces;
    // A file-wide pointer that buildThreeEdgeMappedMesh looks at. It is set for these faces only
    // and cleared afterwards, so a later surface does not write into a list that is gone.
    trimmapLineRecord = innerLines;
    for (const auto& f : faceEdges) {
        for (int s = 0; s < 3; s++) {
            // Reversed in place and turned back right after the face, since the next faces and the
            // filling of the volume read the same chain.
            if (f[s].reversed) reverseCurveNodeChain(E[f[s].edge]);
            chainSlots[s] = E[f[s].edge];
        }
        faces.push_back(buildFaceSurface(true, faceShape));
        for (int s = 0; s < 3; s++)
            if (f[s].reversed) reverseCurveNodeChain(E[f[s].edge]);
    }
    trimmapLineRecord = nullptr;
    for (int s = 0; s < 3; s++) chainSlots[s] = nullptr;
    return faces;
}

// Hexahedra in a tetrahedron: four blocks, one per corner, bounded by the halves of the
// edges, the faces' trimmap lines and the lines from the body centre to the face centres.
void splitTetraIntoHexBlocks(CurveNodeChain* const E[6], int16_t shape) {
    // The edges have an odd node count here, so the halves share a middle node. A block has h
    // nodes along each edge: N = 5 gives h = 3.
    int32_t N = E[0]->nodeCount, h = (N + 1) / 2, cells = (h - 1) * (h - 1) * (h - 1);
    int32_t blockElements = shape == shapeHexa8 ? cells : cells / 8;
    // 4 * h * h * h counts the nodes on shared block faces more than once. It serves as room for
    // the list; the real number comes from adding nodes.
    VolumeMesh* volume = startVolume(4 * h * h * h, 4 * blockElements, shape == shapeHexa8 ? 8 : 20, 4);
    std::vector<std::vector<Node*>> recorded;
    std::vector<SurfaceMesh*> faces = buildTetraFaceSurfaces(E, faceShapeFor(shape, true), &recorded);
    GridNodeFinder finder;
    BlockLines lines;
    // Line codes: 0 to 11 are the edge halves, two per edge from its head; 20 to 31 are the inner
    // lines of the faces, three per face; 40 to 43 run from the body centre to the face centres.
    for (int e = 0; e < 6; e++) addHalfLines(lines, 2 * e, E[e]);
    // Face f's line k starts at the middle of edge faceSlots[f][(k + 1) % 3].
    const int faceSlots[4][3] = {{0, 1, 2}, {0, 4, 3}, {1, 5, 4}, {2, 3, 5}};
    Node* faceCentre[4] = {};
    for (int f = 0; f < 4; f++)
        for (int k = 0; k < 3; k++) {
            Node* middle = E[faceSlots[f][(k + 1) % 3]]->nodes[h - 1];
            // The order of the recorded lines depends on the order of a face's edges, which for
            // the first face is not that of faceSlots. The line is therefore recognised by the
            // edge middle where it starts.
            for (size_t r = 3 * (size_t)f; r < 3 * (size_t)f + 3 && r < recorded.size(); r++)
                if (recorded[r].front() == middle) lines[20 + 3 * f + k] = recorded[r];
            faceCentre[f] = lines[20 + 3 * f + k].back();
        }
    // The mean of the four face centres. Each has the same share, so no corner is preferred.
    double centre[3] = {0, 0, 0};
    for (Node* c : faceCentre)
        for (int q = 0; q < 3; q++) centre[q] += 0.25 * c->coordinates[q];
    Node* body = addNodeAt(centre);
    finder.add(body);
    for (int f = 0; f < 4; f++) lines[40 + f] = straightNodeLine(body, faceCentre[f], h, finder);
    const int blocks[4][12] = {{21, -43, 24, 0, 31, -7, 25, -40, 5, -22, 41, -29},
                               {-20, 42, -23, 1, -40, 25, -9, 28, -22, -2, -27, 41},
                               {-4, -30, 42, -20, 31, -40, 28, -11, 21, -3, 26, -43},
                               {-30, -6, -23, 42, -29, 41, -27, -10, -43, 26, 8, 24}};
    mappedGrid.nodesAlongU = mappedGrid.nodesAlongV = mappedGrid.nodesAlongW = (int16_t)h;
    // Kept across the four blocks, so that nodes on their common faces enter the volume list once.
    std::unordered_set<Node*> added;
    elementCursor = 0;
    for (const auto& codes : blocks) fillSplitBlock(lines, codes, shape, finder, added);
    finishVolume(volume, faces);
}

}  // namespace

bool generateTetraVolume() {
    FacetOrderScope order;
    int16_t shape = meshWorkLists.elementShapeCode;
    std::vector<CurveNodeChain*> chains;
    CurveNodeChain* E[6] = {};
    if (!arrangeTetraEdgeChains(chains, E)) {
        destroyChains(chains);
        return false;
    }
    int32_t kind = classifyDivisions({{E[0], E[1], E[2], E[3], E[4], E[5]}});
    // All six edges form one group. Four-node tetrahedra take any count and ten-node ones need it
    // even; hexahedra halve the edges, so Hexa 8 needs an even count and Hexa 20 a multiple of 4.
    bool refused = kind == divisionsUnequal || (kind == divisionsSomeOdd && shape != shapeTetra4) ||
                   (kind == divisionsEvenNotQuartered && shape == shapeHexa20);
    if (refused) {
        destroyChains(chains);
        return false;
    }
    meshGeneratorCode = 9;
    int32_t N = E[0]->nodeCount, n = N - 1;
    mappedGrid.nodesAlongU = (int16_t)N;
    if (shape == shapeHexa8 || shape == shapeHexa20) {
        splitTetraIntoHexBlocks(E, shape);
        destroyChains(chains);
        return true;
    }
    int32_t elements = shape == shapeTetra4 ? n * n * n : (n / 2) * (n / 2) * (n / 2);
    VolumeMesh* volume = startVolume(N * (N + 1) * (N + 2) / 6, elements, shape == shapeTetra4 ? 4 : 10, 4);
    std::vector<SurfaceMesh*> faces = buildTetraFaceSurfaces(E, faceShapeFor(shape, true), nullptr);
    GridNodeFinder finder;
    std::vector<Node*> lattice3;
    // Layers, rows and points stored one after the other: (2, 1, 1) is entry 4 + 1 + 1 = 6.
    // index(N, 0, 0) is the first entry past the last layer and so the size of the whole lattice.
    auto index = [](int32_t j, int32_t k, int32_t l) { return j * (j + 1) * (j + 2) / 6 + k * (k + 1) / 2 + l; };
    lattice3.assign((size_t)index(N, 0, 0), nullptr);
    for (int32_t j = 0; j < N; j++)
        for (int32_t k = 0; k <= j; k++)
            for (int32_t l = 0; l <= k; l++) {
                Node* node = nullptr;
                // Points on the six edges take the edge nodes directly and need no search by
                // position. The order of the tests settles the corners, and k = 0 comes first
                // because it also covers D. Slot 2 runs from C to A, so it is read at j - l.
                if (k == 0) node = E[3]->nodes[j];
                else if (k == j && l == 0) node = E[4]->nodes[j];
                else if (l == j) node = E[5]->nodes[j];
                else if (j == n && l == 0) node = E[0]->nodes[k];
                else if (j == n && k == j) node = E[1]->nodes[l];
                else if (j == n && l == k) node = E[2]->nodes[j - l];
                else {
                    double p[3];
                    tetraLatticePoint(E, n, j, k, l, p);
                    // The four conditions say that the point lies on none of the four faces. All
                    // others go to the finder.
                    bool inside = j < n && k - l > 0 && j - k > 0 && l > 0;
                    node = inside ? addNodeAt(p) : finder.take(p);
                }
                lattice3[(size_t)index(j, k, l)] = node;
                addVolumeNode(node);
            }
    elementCursor = 0;
    // Tetrahedra of the lattice of step q (1 for Tetr 4, 2 for Tetr 10), in three families per layer.
    int32_t q = shape == shapeTetra4 ? 1 : 2, m = n / q;
    // Turns indices of the element lattice into indices of the node lattice, which is twice as
    // fine for ten-node elements. Middle nodes then lie on whole indices.
    auto fine = [&](int32_t J, int32_t K, int32_t L) { return std::array<int32_t, 3>{J * q, K * q, L * q}; };
    auto make = [&](std::array<int32_t, 3> p0, std::array<int32_t, 3> p1, std::array<int32_t, 3> p2,
                    std::array<int32_t, 3> p3) {
        Element* e = nextVolumeElement(shape);
        auto node = [&](const std::array<int32_t, 3>& p) { return lattice3[(size_t)index(p[0], p[1], p[2])]; };
        auto mid = [&](const std::array<int32_t, 3>& a, const std::array<int32_t, 3>& b) {
            return node({(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2});
        };
        if (shape == shapeTetra4) {
            e->nodes[0] = node(p0), e->nodes[1] = node(p1), e->nodes[2] = node(p2), e->nodes[3] = node(p3);
            return;
        }
        Node* list[10] = {node(p0), mid(p0, p1), node(p1), mid(p1, p2), node(p2),
                          mid(p2, p0), mid(p0, p3), mid(p1, p3), mid(p2, p3), node(p3)};
        for (int c = 0; c < 10; c++) e->nodes[c] = list[c];
    };
    // Layer j gives (j + 1)(j + 2) / 2 tetrahedra pointing to D, four for each of j(j + 1) / 2
    // octahedra, and j(j - 1) / 2 pointing away. That is 1 in layer 0 and 3 + 4 = 7 in layer 1,
    // together 8 = 2 cubed, as the element count assumes.
    for (int32_t j = 0; j < m; j++) {
        for (int32_t k = 0; k <= j; k++)
            for (int32_t l = 0; l <= k; l++)
                make(fine(j + 1, k, l), fine(j + 1, k + 1, l + 1), fine(j + 1, k + 1, l), fine(j, k, l));
        for (int32_t k = 0; k <= j - 1; k++)
            for (int32_t l = 0; l <= k; l++) {
                // The six corners of the octahedron between the tetrahedra: three in layer j and
                // three in layer j + 1. All four pieces contain U4 and D0, so they sit round that
                // one diagonal and fill the octahedron without overlap.
                auto U0 = fine(j, k, l), U4 = fine(j, k + 1, l + 1), U8 = fine(j, k + 1, l);
                auto D0 = fine(j + 1, k + 1, l), D4 = fine(j + 1, k + 1, l + 1), D8 = fine(j + 1, k + 2, l + 1);
                make(U0, U8, U4, D0);
                make(D0, D4, D8, U4);
                make(U0, U4, D4, D0);
                make(U4, D0, U8, D8);
            }
        // The tetrahedra standing the other way fit in only from layer 2 on, where a row has room
        // for k + 2.
        for (int32_t k = 0; k <= j - 2; k++)
            for (int32_t l = 0; l <= k; l++)
                make(fine(j, k + 1, l), fine(j, k + 2, l + 1), fine(j, k + 1, l + 1), fine(j + 1, k + 2, l + 1));
    }
    finishVolume(volume, faces);
    destroyChains(chains);
    return true;
}

// ---- Prism-edge volume ------------------------------------------------------------------

namespace {

bool identifyPrismEdges(std::vector<CurveNodeChain*>& chains, CurveNodeChain* slots[9]) {
    if (!collectCornerToCornerChains(9, chains)) return false;
    CurveNodeChain* vertical = nullptr;
    std::vector<Node*> Fa, Fb;
    // Tries each chain as an upright edge and stops at the first that qualifies. Fa and Fb then
    // still hold the far ends of its neighbours, which the search for the other two uprights uses.
    for (size_t s = 0; s < chains.size() && !vertical; s++) {
        CurveNodeChain* q = chains[s];
        Fa.clear();
        Fb.clear();
        for (CurveNodeChain* c : chains) {
            if (c == q) continue;
            if (headOf(c) == headOf(q) || tailOf(c) == headOf(q)) Fa.push_back(headOf(c) == headOf(q) ? tailOf(c) : headOf(c));
            else if (headOf(c) == tailOf(q) || tailOf(c) == tailOf(q))
                Fb.push_back(headOf(c) == tailOf(q) ? tailOf(c) : headOf(c));
        }
        if (Fa.size() != 2 || Fb.size() != 2) return false;
        // An edge of a triangle meets the same third corner from both its ends, which leaves three
        // different nodes. An upright has four.
        std::set<Node*> four{Fa[0], Fa[1], Fb[0], Fb[1]};
        if (four.size() == 4) vertical = q;
    }
    if (!vertical) return false;
    for (CurveNodeChain* c : chains) c->used = 0;
    vertical->used = 1;
    std::vector<CurveNodeChain*> others;
    for (Node* a : Fa)
        for (Node* b : Fb)
            if (CurveNodeChain* c = takeChainBetween(chains, a, b)) others.push_back(c);
    if (others.size() != 2) return false;
    double d0[3], d1[3], d2[3];
    unitFrom(vertical->nodes[0]->coordinates, vertical->nodes[1]->coordinates, d0);
    unitFrom(headOf(vertical)->coordinates, headOf(others[0])->coordinates, d1);
    unitFrom(headOf(vertical)->coordinates, headOf(others[1])->coordinates, d2);
    slots[0] = vertical;
    // Puts the uprights in an order that is right-handed with the direction of slot 0, so that the
    // prism elements are not turned inside out.
    slots[1] = tripleProduct(d0, d1, d2) >= 0 ? others[0] : others[1];
    slots[2] = slots[1] == others[0] ? others[1] : others[0];
    for (CurveNodeChain* c : chains) c->used = 0;
    for (int s = 0; s < 3; s++) slots[s]->used = 1;
    // Slots 3 to 5 go round the triangle at the heads of the uprights and 6 to 8 round the one at
    // the tails, in the same sense. Edge 3 + s lies below edge 6 + s.
    for (int s = 0; s < 3; s++) {
        if (!(slots[3 + s] = takeChainBetween(chains, headOf(slots[s]), headOf(slots[(s + 1) % 3])))) return false;
        if (!(slots[6 + s] = takeChainBetween(chains, tailOf(slots[s]), tailOf(slots[(s + 1) % 3])))) return false;
    }
    return true;
}

// A point of the quadrilateral side face between verticals a and b at level i and position s.
double prismSideFace(CurveNodeChain* const E[9], int A, int B, int bottom, int top, int32_t i, int32_t s, int q) {
    // One coordinate of the four-edge formula on a side face, with the horizontal edges running
    // from a to b. It repeats the sum of buildFourEdgeMappedMesh so that the points agree with the
    // nodes of that face's mesh.
    int32_t N = E[0]->nodeCount, M = E[3]->nodeCount;
    double u = (double)s / (M - 1), w = (double)i / (N - 1);
    auto c = [&](int slot, int32_t n) { return E[slot]->nodes[n]->coordinates[q]; };
    return u * c(B, i) + (1 - u) * c(A, i) + (1 - w) * c(bottom, s) + w * c(top, s) - (1 - w) * (1 - u) * c(A, 0) -
           u * (1 - w) * c(B, 0) - w * (1 - u) * c(A, N - 1) - u * w * c(B, N - 1);
}

// Indexed by the result of sideBitPattern. Entries 0 to 2 are the lower triangle and 3 to 5 the
// same corners on the upper level.
const int prismTetra[6][3][4] = {{{1, 2, 3, 4}, {2, 3, 4, 5}, {0, 1, 2, 3}}, {{0, 1, 5, 3}, {1, 5, 3, 4}, {2, 0, 1, 5}},
                                 {{2, 0, 4, 5}, {0, 4, 5, 3}, {1, 2, 0, 4}}, {{0, 1, 2, 4}, {2, 3, 4, 5}, {0, 2, 3, 4}},
                                 {{2, 0, 1, 3}, {1, 5, 3, 4}, {2, 1, 5, 3}}, {{1, 2, 0, 5}, {0, 4, 5, 3}, {1, 0, 4, 5}}};
// The same cuts into 10-node tetrahedra: local 0-5 the 6-node triangle on the lower level,
// 6-11 on the middle level, 12-17 on the upper level.
const int prismTetra10[6][3][10] = {
    {{2, 3, 4, 11, 12, 7, 8, 9, 13, 14}, {4, 11, 12, 13, 14, 9, 10, 17, 15, 16}, {0, 1, 2, 3, 4, 5, 6, 7, 11, 12}},
    {{0, 1, 2, 9, 16, 11, 6, 7, 17, 12}, {2, 9, 16, 17, 12, 7, 8, 15, 13, 14}, {4, 5, 0, 1, 2, 3, 10, 11, 9, 16}},
    {{4, 5, 0, 7, 14, 9, 10, 11, 15, 16}, {0, 7, 14, 15, 16, 11, 6, 13, 17, 12}, {2, 3, 4, 5, 0, 1, 8, 9, 7, 14}},
    {{0, 1, 2, 3, 4, 5, 7, 8, 9, 14}, {4, 11, 12, 13, 14, 9, 10, 17, 15, 16}, {0, 5, 4, 11, 12, 6, 7, 9, 13, 14}},
    {{4, 5, 0, 1, 2, 3, 11, 6, 7, 12}, {2, 9, 16, 17, 12, 7, 8, 15, 13, 14}, {4, 3, 2, 9, 16, 10, 11, 7, 17, 12}},
    {{2, 3, 4, 5, 0, 1, 9, 10, 11, 16}, {0, 7, 14, 15, 16, 11, 6, 13, 17, 12}, {2, 1, 0, 7, 14, 8, 9, 11, 15, 16}}};

// Gives the row of the cut tables for the three diagonals of a prism. Three equal bits have no row
// and return -1: with the diagonals all turning the same way a prism cannot be cut into three
// tetrahedra.
int sideBitPattern(int b0, int b1, int b2) {
    const int table[6][3] = {{1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    for (int p = 0; p < 6; p++)
        if (table[p][0] == b0 && table[p][1] == b1 && table[p][2] == b2) return p;
    return -1;
}

// The five faces: three four-edge sides, then the bottom and top triangles. With a
// record, the triangles' trimmap inner lines are appended to it.
std::vector<SurfaceMesh*> buildPrismFaceSurfaces(CurveNodeChain* const E[9], int16_t shape,
                                                 std::vector<std::vector<Node*>>* innerLines) {
    // Slots 0 and 2 are uprights, slot 1 the upper edge and slot 3 the lower one. All of them
    // already run in the direction a four-edge patch needs, the third face included, as edges 5
    // and 8 go from upright 2 to upright 0.
    const int quadFaces[3][4] = {{0, 6, 1, 3}, {1, 7, 2, 4}, {2, 8, 0, 5}};
    const int triFaces[2][3] = {{3, 4, 5}, {6, 7, 8}};
    std::vector<SurfaceMesh*> faces;
    for (const auto& f : quadFaces) {
        for (int s = 0; s < 4; s++) chainSlots[s] = E[f[s]];
        faces.push_back(buildFaceSurface(false, faceShapeFor(shape, false)));
    }
    trimmapLineRecord = innerLines;
    for (const auto& f : triFaces) {
        for (int s = 0; s < 3; s++) chainSlots[s] = E[f[s]];
        faces.push_back(buildFaceSurface(true, faceShapeFor(shape, true)));
    }
    trimmapLineRecord = nullptr;
    for (int s = 0; s < 4; s++) chainSlots[s] = nullptr;
    return faces;
}

// Hexahedra in a prism: three blocks standing on the verticals, cut along the lines from
// the middles of the triangle edges to the centroids.
void generatePrismEdgeHexVolume(CurveNodeChain* const E[9], int16_t shape) {
    // Each block takes h nodes along both half edges of the triangle and all N along the uprights.
    // M is odd here, so h reaches the middle node.
    int32_t N = E[0]->nodeCount, M = E[3]->nodeCount, h = (M + 1) / 2;
    int32_t cells = (N - 1) * (h - 1) * (h - 1), blockElements = shape == shapeHexa8 ? cells : cells / 8;
    VolumeMesh* volume = startVolume(3 * N * h * h, 3 * blockElements, shape == shapeHexa8 ? 8 : 20, 5);
    std::vector<std::vector<Node*>> recorded;
    std::vector<SurfaceMesh*> faces = buildPrismFaceSurfaces(E, shape, &recorded);
    GridNodeFinder finder;
    BlockLines lines;
    // Line codes: 0 to 2 are the uprights, 3 to 14 the halves of the six triangle edges, 20 to 22
    // the middle lines of the side faces, 23 to 28 the trimmap lines and 29 the axis.
    for (int v = 0; v < 3; v++) lines[v].assign(E[v]->nodes, E[v]->nodes + N);
    for (int e = 0; e < 6; e++) addHalfLines(lines, 3 + 2 * e, E[3 + e]);
    // The middle line of each side face, bottom to top, from the face's own nodes.
    const int sideFaces[3][4] = {{0, 1, 3, 6}, {1, 2, 4, 7}, {2, 0, 5, 8}};
    for (int f = 0; f < 3; f++)
        for (int32_t i = 0; i < N; i++) {
            double p[3];
            for (int q = 0; q < 3; q++)
                p[q] = prismSideFace(E, sideFaces[f][0], sideFaces[f][1], sideFaces[f][2], sideFaces[f][3], i, h - 1, q);
            lines[20 + f].push_back(finder.take(p));
        }
    // The trimmap's lines of the bottom (23-25) and top (26-28) run from the middles of
    // edges 1-2, 2-0 and 0-1 to the centroid.
    for (size_t r = 0; r < recorded.size() && r < 6; r++) lines[23 + (int)r] = recorded[r];
    Node* bottom = lines[23].back();
    Node* top = lines[26].back();
    // A reference into the map stays valid while other lines are added.
    std::vector<Node*>& axis = lines[29];
    axis.push_back(bottom);
    // The inner nodes of the axis are the mean of the three uprights at the same level; its two
    // ends are the trimmap centres, so the axis meets the triangle meshes.
    for (int32_t i = 1; i + 1 < N; i++) {
        double p[3];
        for (int q = 0; q < 3; q++)
            p[q] = (E[0]->nodes[i]->coordinates[q] + E[1]->nodes[i]->coordinates[q] + E[2]->nodes[i]->coordinates[q]) / 3;
        Node* node = addNodeAt(p);
        finder.add(node);
        axis.push_back(node);
    }
    axis.push_back(top);
    // In a block u runs up along the upright. In the first row slot 0 is upright 0, slots 1 and 3
    // are the middle lines of the side faces beside it, and slot 2 is the axis.
    const int blocks[3][12] = {{0, 20, 29, 22, 3, 24, 27, 9, -8, -14, 28, 25},
                               {1, 21, 29, 20, 5, 25, 28, 11, -4, -10, 26, 23},
                               {2, 22, 29, 21, 7, 23, 26, 13, -6, -12, 27, 24}};
    int16_t keptM = mappedGrid.nodesAlongV;
    mappedGrid.nodesAlongV = mappedGrid.nodesAlongW = (int16_t)h;
    std::unordered_set<Node*> added;
    elementCursor = 0;
    for (const auto& codes : blocks) fillSplitBlock(lines, codes, shape, finder, added);
    mappedGrid.nodesAlongV = keptM;
    finishVolume(volume, faces);
}

// The lattice triangle f of row j: corners as (row, column) pairs.
void prismLatticeTriangle(int32_t j, int32_t f, int32_t t[3][2]) {
    // The triangles of a row alternate as in the surface lattice, even ones with their apex in row
    // j. For j = 2 and f = 3, c is 1 and the corners are (2, 1), (2, 2), (3, 2).
    int32_t c = f / 2;
    if (f % 2 == 0) {
        int32_t r[3][2] = {{j, c}, {j + 1, c + 1}, {j + 1, c}};
        std::copy(&r[0][0], &r[0][0] + 6, &t[0][0]);
    } else {
        int32_t r[3][2] = {{j, c}, {j, c + 1}, {j + 1, c + 1}};
        std::copy(&r[0][0], &r[0][0] + 6, &t[0][0]);
    }
}

// Which way each side's face diagonal runs, so that neighbouring prisms cut shared faces
// alike and the side faces alternate as their Union Jack meshes do. lastRow is the row
// count less one; layer the element layer.
int prismCutPattern(const int32_t t[3][2], int32_t j, int32_t f, int32_t layer, int32_t lastRow) {
    // Alternates with the row and the layer. It concerns the sides that pass from one row to the
    // next; sides along a row do not depend on it unless they lie on the boundary.
    bool flag = (j + layer) % 2 == 1;
    int bits[3];
    for (int s = 0; s < 3; s++) {
        const int32_t* from = t[s];
        const int32_t* to = t[(s + 1) % 3];
        bool crosses = from[0] != to[0];
        bool forward = to[0] > from[0] || (to[0] == from[0] && to[1] > from[1]);
        // Two prisms walk their common side in opposite senses, so one gets 1 and the other 0.
        // Read from both sides these bits name the same diagonal.
        bits[s] = crosses && flag ? (forward ? 1 : 0) : (forward ? 0 : 1);
    }
    // The next three tests replace the bits of sides on the outer faces. There the diagonal has to
    // follow the face's own checkerboard and not that of the lattice.
    if (f == 2 * j) bits[0] = flag ? 1 : 0;
    if (j == lastRow && f % 2 == 0) bits[1] = (f / 2 + layer) % 2 == 0 ? 1 : 0;
    if (f == 0) bits[2] = flag ? 0 : 1;
    int pattern = sideBitPattern(bits[0], bits[1], bits[2]);
    if (pattern < 0) {
        // Pattern 0 is used after the notice so that the lookup in the cut tables stays within
        // range.
        reportNotice("Wrong Formation of edges ????");
        pattern = 0;
    }
    return pattern;
}

}  // namespace

bool generatePrismEdgeVolume() {
    FacetOrderScope order;
    int16_t shape = meshWorkLists.elementShapeCode;
    std::vector<CurveNodeChain*> chains;
    CurveNodeChain* E[9] = {};
    if (!identifyPrismEdges(chains, E)) {
        destroyChains(chains);
        return false;
    }
    // Uprights and triangle edges are two groups, so the height may be divided differently from
    // the triangles.
    int32_t kind = classifyDivisions({{E[0], E[1], E[2]}, {E[3], E[4], E[5], E[6], E[7], E[8]}});
    bool quarters = shape == shapeTetra10 || shape == shapeHexa20;
    bool refused = kind == divisionsUnequal || (kind == divisionsSomeOdd && shape != shapeWedge6) ||
                   (kind == divisionsEvenNotQuartered && quarters);
    if (refused) {
        destroyChains(chains);
        return false;
    }
    meshGeneratorCode = 27;
    int32_t N = E[0]->nodeCount, M = E[3]->nodeCount, T = M * (M + 1) / 2;
    mappedGrid.nodesAlongU = (int16_t)N;
    mappedGrid.nodesAlongV = (int16_t)M;
    if (shape == shapeHexa8 || shape == shapeHexa20) {
        generatePrismEdgeHexVolume(E, shape);
        destroyChains(chains);
        return true;
    }
    // A triangle with M - 1 intervals per side has (M - 1) squared small triangles, and each layer
    // turns them into as many prisms. Tetrahedra take three per prism, and quadratic shapes use
    // prisms of twice the size, one for every eight cells.
    int32_t cells = (M - 1) * (M - 1) * (N - 1), nodeTotal = N * T, elements = cells, perElement = 6;
    if (shape == shapeTetra4) elements = 3 * cells, perElement = 4;
    if (shape == shapeTetra10) elements = 3 * cells / 8, perElement = 10;
    // On the odd levels only element corners have nodes. With M = N = 3 this takes 3 * 4 * 2 * 2 /
    // 16 = 3 from 18 and leaves the 15 nodes of one element.
    if (shape == shapeWedge15) nodeTotal -= 3 * (M + 1) * (N - 1) * (M - 1) / 16, elements = cells / 8, perElement = 15;
    VolumeMesh* volume = startVolume(nodeTotal, elements, perElement, 5);
    std::vector<SurfaceMesh*> faces = buildPrismFaceSurfaces(E, shape, nullptr);
    GridNodeFinder finder;
    // Lattice point (level i, row j, column k); 15-node prisms skip the odd levels' points
    // that are no element corner.
    std::vector<Node*> lattice((size_t)N * T, nullptr);
    // T entries per level, and within a level the triangular storage of the surface lattice.
    auto at = [&](int32_t i, int32_t j, int32_t k) -> Node*& { return lattice[(size_t)i * T + j * (j + 1) / 2 + k]; };
    for (int32_t i = 0; i < N; i++)
        for (int32_t j = 0; j < M; j++)
            for (int32_t k = 0; k <= j; k++) {
                if (shape == shapeWedge15 && i % 2 == 1 && (j % 2 == 1 || k % 2 == 1)) continue;
                // a, b and c are whole-number area weights that sum to M - 1; c is simply k.
                // Dividing them by M - 1 gives the weights of the three uprights.
                int32_t a = M - 1 - j, b = j - k, c = M - 1 - a - b;
                Node* node;
                // The three corner columns are the uprights themselves, so their nodes are taken
                // without a search.
                if (a == M - 1) node = E[0]->nodes[i];
                else if (b == M - 1) node = E[1]->nodes[i];
                else if (a == 0 && b == 0) node = E[2]->nodes[i];
                else {
                    double L0 = (double)a / (M - 1), L1 = (double)b / (M - 1), L2 = 1 - L0 - L1, p[3];
                    auto ratio = [](double x, double y) { return y > 1e-14 ? x / y : 0.0; };
                    for (int q = 0; q < 3; q++) {
                        // A point of side face 0-1, 1-2 or 2-0 at this level. The blend runs over
                        // sides that already follow the curved faces, not over straight lines
                        // between the uprights.
                        auto F = [&](int face, int32_t s) {
                            const int f[3][4] = {{0, 1, 3, 6}, {1, 2, 4, 7}, {2, 0, 5, 8}};
                            return prismSideFace(E, f[face][0], f[face][1], f[face][2], f[face][3], i, s, q);
                        };
                        double P0 = E[0]->nodes[i]->coordinates[q], P1 = E[1]->nodes[i]->coordinates[q],
                               P2 = E[2]->nodes[i]->coordinates[q];
                        // The same six-term triangle blend as on the surfaces, with side faces in
                        // place of side curves and the upright nodes of the level as corners.
                        p[q] = 0.5 * (F(0, M - 1 - a) * ratio(L1, 1 - L0) + F(0, b) * ratio(L0, 1 - L1) +
                                      F(1, M - 1 - b) * ratio(L2, 1 - L1) + F(1, c) * ratio(L1, 1 - L2) +
                                      F(2, M - 1 - c) * ratio(L0, 1 - L2) + F(2, a) * ratio(L2, 1 - L0) - L0 * P0 -
                                      L1 * P1 - L2 * P2);
                    }
                    // Inner points go through the finder too, unlike in the box and the
                    // tetrahedron.
                    node = finder.take(p);
                }
                at(i, j, k) = node;
                addVolumeNode(node);
            }
    elementCursor = 0;
    if (shape == shapeWedge6 || shape == shapeTetra4) {
        for (int32_t layer = 0; layer + 1 < N; layer++)
            for (int32_t j = 0; j + 1 < M; j++)
                for (int32_t f = 0; f <= 2 * j; f++) {
                    int32_t t[3][2];
                    prismLatticeTriangle(j, f, t);
                    Node* local[6];
                    for (int c = 0; c < 3; c++) {
                        local[c] = at(layer, t[c][0], t[c][1]);
                        local[c + 3] = at(layer + 1, t[c][0], t[c][1]);
                    }
                    if (shape == shapeWedge6) {
                        Element* e = nextVolumeElement(shape);
                        for (int c = 0; c < 6; c++) e->nodes[c] = local[c];
                        continue;
                    }
                    // The last argument is the last value of j in this loop; that row has its base
                    // on a side face of the prism.
                    int pattern = prismCutPattern(t, j, f, layer, M - 2);
                    for (int q = 0; q < 3; q++) {
                        Element* e = nextVolumeElement(shape);
                        for (int c = 0; c < 4; c++) e->nodes[c] = local[prismTetra[pattern][q][c]];
                    }
                }
    } else {
        // Quadratic shapes: element triangles of the every-second lattice, their six-node
        // rings read from the full one.
        int32_t rows = (M - 1) / 2;
        for (int32_t layer = 0; 2 * layer + 2 < N; layer++)
            for (int32_t j = 0; j < rows; j++)
                for (int32_t f = 0; f <= 2 * j; f++) {
                    int32_t t[3][2];
                    prismLatticeTriangle(j, f, t);
                    int32_t ring[6][2];
                    for (int c = 0; c < 3; c++) {
                        const int32_t* p = t[c];
                        const int32_t* q = t[(c + 1) % 3];
                        // Doubling moves a corner to the full lattice, and the plain sum of two
                        // corners is the middle between them. Corners (1, 0) and (2, 1) become (2,
                        // 0) and (4, 2), with the middle at (3, 1).
                        ring[2 * c][0] = 2 * p[0], ring[2 * c][1] = 2 * p[1];
                        ring[2 * c + 1][0] = p[0] + q[0], ring[2 * c + 1][1] = p[1] + q[1];
                    }
                    Node* local[18];
                    for (int level = 0; level < 3; level++)
                        for (int c = 0; c < 6; c++) local[6 * level + c] = at(2 * layer + level, ring[c][0], ring[c][1]);
                    if (shape == shapeWedge15) {
                        Element* e = nextVolumeElement(shape);
                        // The middle level gives only its corners, 6, 8 and 10. Entries 7, 9 and
                        // 11 are null for this shape because their lattice points were skipped.
                        const int order[15] = {0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 13, 14, 15, 16, 17};
                        for (int c = 0; c < 15; c++) e->nodes[c] = local[order[c]];
                        continue;
                    }
                    int pattern = prismCutPattern(t, j, f, layer, rows - 1);
                    for (int q = 0; q < 3; q++) {
                        Element* e = nextVolumeElement(shape);
                        for (int c = 0; c < 10; c++) e->nodes[c] = local[prismTetra10[pattern][q][c]];
                    }
                }
    }
    finishVolume(volume, faces);
    destroyChains(chains);
    return true;
}

namespace {

template <int Slots>
bool picksFormRegion(bool (*arrange)(std::vector<CurveNodeChain*>&, CurveNodeChain**)) {
    // A dry run: chains are built from the picks, arranged and destroyed again, with no mesh made.
    // Divisions are not compared here, so a set of edges can pass and still be refused by its
    // generator.
    FacetOrderScope order;
    std::vector<CurveNodeChain*> chains;
    CurveNodeChain* slots[Slots] = {};
    bool ok = arrange(chains, slots);
    destroyChains(chains);
    return ok;
}

}  // namespace

bool boxEdgesFormRegion() { return picksFormRegion<12>(arrangeBoxEdgeChains); }
bool tetraEdgesFormRegion() { return picksFormRegion<6>(arrangeTetraEdgeChains); }
bool prismEdgesFormRegion() { return picksFormRegion<9>(identifyPrismEdges); }
