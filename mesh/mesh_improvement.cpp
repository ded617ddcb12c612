// Improvement passes of the automatic meshers. Only nodes the run made move or go;
// boundary nodes are fixed. Elements a pass replaces are marked and dropped at its end,
// keeping the order of the rest; the edge list is rebuilt after a pass that reconnects.
#include "mesh/mesh_improvement.h"

#include "geometry/geometry_kinds.h"
#include "geometry/primitive_maps.h"
#include "geometry/surface_primitives.h"
#include "geometry/vector_math.h"
#include "mesh/mesh_edges.h"
#include "mesh/quad_paver.h"
#include "mesh/region_geometry.h"
#include "mesh/region_mesh_records.h"
#include "mesh/region_subdivision.h"
#include "mesh/sphere_region_meshing.h"
#include "model/model_records.h"
#include "platform/reporting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <unordered_map>

namespace {

// Every corner turns left: the element is strictly convex and counter-clockwise.
bool turnsLeftEverywhere(const RegionElement* e) {
    const int32_t n = e->nodeCount;
    for (int32_t k = 0; k < n; ++k) {
        const double* a = e->nodes[k]->coordinates;
        const double* b = e->nodes[(k + 1) % n]->coordinates;
        const double* c = e->nodes[(k + 2) % n]->coordinates;
        // The cross product of two consecutive sides, taken at their common corner b. For (0,0),
        // (1,0), (1,1) it is 1 * 1 - 0 * 0 = 1, a left turn. Zero fails too, so an element with a
        // straight corner or a repeated point does not pass, nor does one listed clockwise.
        if ((b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]) <= 0) return false;
    }
    return true;
}

constexpr int32_t selectionOffset = 100;

// On a sphere the nodes hold (u, v): means are taken of directions or in a chart about
// the node, since the parameters fold at the poles and jump at the seam.
bool onSphere() { return currentSurfacePrimitive && currentSurfacePrimitive->kind == primitiveSphere; }

// The plain mean off the sphere. On it, the nodes' unit directions are added, the sum is scaled
// back to length one and turned into parameters again, with the third coordinate set to 0. The
// count must be at least 1, since the plane branch divides by it and the sphere branch may fall
// back on the first node.
void averageNodePositions(RegionNode* const* nodes, int32_t count, double* out) {
    double sum[3] = {0, 0, 0};
    for (int32_t i = 0; i < count; ++i) {
        double d[3];
        if (onSphere()) sphereParametersToDirection(nodes[i]->coordinates, d);
        else copyCoordinates(nodes[i]->coordinates, d);
        for (int c = 0; c < 3; ++c) sum[c] += d[c];
    }
    if (!onSphere()) {
        for (int c = 0; c < 3; ++c) out[c] = sum[c] / count;
        return;
    }
    const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    // Directions that cancel, such as two opposite points of the sphere, have no mean direction.
    // The first node's place is given instead of dividing by a length near zero.
    if (length < 1e-12) {
        copyCoordinates(nodes[0]->coordinates, out);
        return;
    }
    for (double& c : sum) c /= length;
    sphereDirectionToParameters(sum, out);
    out[2] = 0;
}

// Elements around each node, in element-list order; kept current by the passes.
struct ElementAdjacency {
    // Indexed by the node's tableIndex, so a list belongs to a node of the run's table and not to
    // a position in usedNodes.
    std::vector<std::vector<RegionElement*>> at;

    // Elements still marked as replaced are left out, so a pass has to clear stale marks before it
    // builds this, or live elements would be missing from the lists.
    ElementAdjacency() {
        for (RegionElement* element : regionMeshLists.elements)
            if (!element->replacedMark) add(element);
    }
    // Grows the table when a node made after the constructor is asked for; the node's tableIndex
    // must not exceed the table's size. Growing can move the lists, so a reference got here must
    // not be held across a call that may add nodes. Passes that rewire elements take a copy first.
    std::vector<RegionElement*>& of(const RegionNode* node) {
        size_t i = static_cast<size_t>(node->tableIndex);
        if (i >= at.size()) at.resize(regionMeshLists.nodeTable.size() + 1);
        return at[i];
    }
    void add(RegionElement* element) {
        for (int32_t k = 0; k < element->nodeCount; ++k) of(element->nodes[k]).push_back(element);
    }
    // Goes by the corners the element has now. When a corner is exchanged the order is therefore
    // remove, exchange, add; exchanging first would leave the element in the old node's list.
    void remove(RegionElement* element) {
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            auto& list = of(element->nodes[k]);
            list.erase(std::remove(list.begin(), list.end(), element), list.end());
        }
    }
};

// The position of the node in the element, or -1 when it is not a corner. Several callers use the
// result as an index without a test, which holds because they took the element from that node's
// own list.
int32_t cornerOf(const RegionElement* element, const RegionNode* node) {
    for (int32_t k = 0; k < element->nodeCount; ++k)
        if (element->nodes[k] == node) return k;
    return -1;
}

// Shifts the later elements down, so positions in the list change. Passes call it after their
// loops over the list, not inside them. The pointers themselves stay as they were.
void dropReplacedElements() {
    auto& elements = regionMeshLists.elements;
    elements.erase(std::remove_if(elements.begin(), elements.end(), [](RegionElement* e) { return e->replacedMark; }),
                   elements.end());
}

// Works from the whole element list, marked or not, so replaced elements have to be dropped before
// this or their sides would be passed on as well.
void rebuildEdges() {
    regionMeshLists.edges.clear();
    buildMeshEdges(regionMeshLists.elements.data(), 0, static_cast<int32_t>(regionMeshLists.elements.size()));
}

// The order counts: first the run's nodes are freed, then the boundary nodes and the element
// corners with a placedMark are fixed. A boundary node that is also in usedNodes would otherwise
// end up free. Passes that move or delete nodes rely on these marks being fresh.
void markFixedNodes() {
    for (RegionNode* node : regionMeshLists.usedNodes) node->fixedMark = 0;
    for (RegionNode* node : regionMeshLists.boundaryNodes) node->fixedMark = 1;
    for (const RegionElement* e : regionMeshLists.elements)
        for (int32_t k = 0; k < e->nodeCount; ++k)
            if (e->nodes[k]->placedMark) e->nodes[k]->fixedMark = 1;
}

// The corners go in as given, so they must follow the outline round. The element is returned so
// that the caller can enter it in its adjacency, which this does not do.
RegionElement* appendQuad(RegionNode* a, RegionNode* b, RegionNode* c, RegionNode* d) {
    RegionElement* element = createRegionElement(4);
    element->nodes[0] = a, element->nodes[1] = b, element->nodes[2] = c, element->nodes[3] = d;
    appendRegionElement(element);
    return element;
}

}  // namespace

// Orders the neighbours of centre into one ring. Each element gives the corner after centre and
// the corner before it; mode 0 adds a quad's opposite corner between them. Four quads round a node
// thus give a ring of 8 in mode 0, the outline of the patch, and of 4 in mode 1, the nodes sharing
// a side with it.
std::vector<RegionNode*> orderNodeRing(const std::vector<RegionElement*>& elements, const RegionNode* centre,
                                       uint8_t mode) {
    std::vector<RegionNode*> ring;
    if (elements.empty()) return ring;
    struct Corners {
        RegionNode* next;
        RegionNode* last;
        RegionNode* opposite;
    };
    auto cornersOf = [&](const RegionElement* e) {
        // Every element handed in must have centre as a corner: a position of -1 from cornerOf
        // would be used as if it were real.
        int32_t n = e->nodeCount, p = cornerOf(e, centre);
        RegionNode* opposite = n == 4 && mode == 0 ? e->nodes[(p + 2) % 4] : nullptr;
        return Corners{e->nodes[(p + 1) % n], e->nodes[n == 3 ? (p + 2) % 3 : (p + 3) % 4], opposite};
    };
    for (RegionElement* e : elements) e->takenMark = 0;
    Corners first = cornersOf(elements[0]);
    if (first.opposite) ring.push_back(first.opposite);
    ring.push_back(first.last);
    // Inserted in front: the ring's head is its first entry.
    for (size_t round = 1; round < elements.size(); ++round) {
        // The elements come in list order, not in order round the node. Each round looks for one
        // that continues the chain and starts again from the front, so one round fewer than there
        // are elements is enough to place them.
        for (size_t i = 1; i < elements.size(); ++i) {
            RegionElement* e = elements[i];
            if (e->takenMark) continue;
            Corners c = cornersOf(e);
            if (c.next == ring.back()) {
                if (c.opposite) ring.push_back(c.opposite);
                ring.push_back(c.last);
            } else if (c.last == ring.front()) {
                std::vector<RegionNode*> front{c.next};
                if (c.opposite) front.push_back(c.opposite);
                ring.insert(ring.begin(), front.begin(), front.end());
            } else {
                continue;
            }
            e->takenMark = 1;
            break;
        }
    }
    // A closed ring ends where it began: the next corner of the first element.
    if (ring.size() > 1 && ring.back() == first.next && ring.front() != first.next) return ring;
    // Completes a ring that did not come round to its start. A single quad A, B, C, D about A
    // gives C, D in mode 0, and B is put in front to make B, C, D.
    if (ring.front() != first.next && ring.back() != first.next) ring.insert(ring.begin(), first.next);
    if (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
    return ring;
}

// Moves the free nodes one after another to a weighted mean of their side neighbours. A node is
// written back at once, so those after it in usedNodes already see its new place, and the result
// depends on the list order. The elements keep their corners, so the edge list stays valid.
void smoothMeshNodes() {
    markFixedNodes();
    ElementAdjacency adjacency;
    for (RegionNode* node : regionMeshLists.usedNodes) {
        if (node->fixedMark) continue;
        const auto& around = adjacency.of(node);
        if (around.size() < 2) continue;
        std::vector<RegionNode*> ring = orderNodeRing(around, node, 1);
        size_t n = ring.size();
        if (n < 2) continue;
        std::vector<double> lengths(n);
        for (size_t k = 0; k < n; ++k) lengths[k] = computeNodeDistance(ring[k], ring[(k + 1) % n]);
        const bool sphere = onSphere();
        SphereProjection chart;
        // The chart is set up about the node's present place before that place is overwritten, and
        // the same chart takes the mean back to parameters.
        if (sphere) setUpSphereProjection(node->coordinates, &chart);
        double total = 0, position[3] = {0, 0, 0};
        for (size_t k = 0; k < n; ++k) {
            // A neighbour weighs half the two ring sides that meet at it. With ring sides 1, 1, 3,
            // 3 the weights are 2, 1, 2, 3 and their sum 8, so a cluster of close neighbours does
            // not drag the node towards itself.
            double w = 0.5 * (lengths[k] + lengths[(k + n - 1) % n]);
            total += w;
            double at[3] = {0, 0, 0};
            if (sphere) projectSphereParameter(chart, ring[k]->coordinates, at);
            else copyCoordinates(ring[k]->coordinates, at);
            for (int c = 0; c < 3; ++c) position[c] += w * at[c];
        }
        // When the ring nodes coincide the weights add up to zero; the node stays rather than
        // being divided by it.
        if (total <= 0) continue;
        for (double& c : position) c /= total;
        if (sphere) unprojectSpherePoint(chart, position, node->coordinates), node->coordinates[2] = 0;
        else copyCoordinates(position, node->coordinates);
    }
}

// Cuts quads with an obtuse corner in two. The original element becomes one triangle in its old
// position and the other is appended, so nothing is marked or dropped. Appended triangles are
// reached by the same loop and passed over by the corner count.
void splitObtuseQuads() {
    auto& elements = regionMeshLists.elements;
    for (size_t i = 0; i < elements.size(); ++i) {
        RegionElement* element = elements[i];
        if (element->nodeCount != 4) continue;
        // A copy of the corners, because the element they come from is also the target of one of
        // the two triangles.
        RegionNode* quad[4] = {element->nodes[0], element->nodes[1], element->nodes[2], element->nodes[3]};
        if (findObtuseQuadCorner(quad) < 0) continue;
        RegionElement* added = createRegionElement(3);
        splitQuadIntoTriangles(quad, element, added);
        // The new triangle's first two nodes are the ends of the diagonal.
        if (added->nodes[0] != element->nodes[0] || added->nodes[1] != element->nodes[2]) {
            // Two exchanges that turn (x, y, z) into (y, z, x): the corners rotate and the turning
            // sense stays. A triangle D, A, C becomes A, C, D, with the diagonal A-C in front for
            // the edge made below.
            std::swap(added->nodes[0], added->nodes[1]);
            std::swap(added->nodes[1], added->nodes[2]);
        }
        appendRegionElement(added);
        // The diagonal is the one side the split adds, so it is appended here and no rebuilding of
        // the edge list is needed.
        regionMeshLists.edges.push_back(createMeshEdge(added->nodes[0], added->nodes[1]));
    }
}

// Takes a quad with an obtuse corner a together with a quad neighbour at the opposite corner c.
// Their union is a hexagon, refilled with three quads round one new node that is joined to a, so
// the obtuse angle is shared between two quads. Quads whose angle is below atLeast are left.
void reshapeObtuseQuads(double atLeast) {
    auto& elements = regionMeshLists.elements;
    for (RegionElement* e : elements) e->replacedMark = 0;
    // The sizes at the start are the way back: the pass appends elements and nodes and marks old
    // ones, without altering or erasing them, so cutting the lists to these sizes undoes it.
    size_t startElements = elements.size(), startNodes = regionMeshLists.nodeTable.size();
    ElementAdjacency adjacency;
    std::vector<RegionNode*> made;
    bool failed = false;
    // The quads the pass makes are not reshaped again in it: a reshape whose new quads
    // have an obtuse corner of their own would otherwise run on until the guard below
    // undid every reshape of the pass, the good ones with it.
    for (size_t i = 0; i < startElements && !failed; ++i) {
        RegionElement* element = elements[i];
        if (element->replacedMark || element->nodeCount != 4) continue;
        RegionNode* quad[4] = {element->nodes[0], element->nodes[1], element->nodes[2], element->nodes[3]};
        int32_t k = findObtuseQuadCorner(quad);
        if (k < 0 || quad[k]->workAngle < atLeast) continue;
        // Kept in a local because workAngle belongs to the node, which neighbouring quads share;
        // testing another of them can overwrite it.
        const double obtuse = quad[k]->workAngle;
        RegionNode* a = quad[k];
        RegionNode* b = quad[(k + 1) % 4];
        RegionNode* c = quad[(k + 2) % 4];
        RegionNode* d = quad[(k + 3) % 4];
        struct Option {
            RegionElement* neighbour;
            RegionNode* hexagon[6];
            RegionNode* anchor;
            double point[3];
            double deviation;
        };
        std::vector<Option> options;
        for (RegionElement* j : adjacency.of(c)) {
            if (j == element || j->replacedMark || j->nodeCount != 4 || options.size() == 2) continue;
            int32_t p = -1;
            RegionNode* anchor = nullptr;
            // With the shared side B-C, p is the place of b in j, and the corners after it are two
            // new ones and then c: the hexagon is a, b, new, new, c, d. With C-D, p is the place
            // of d and the corners are c, new, new, giving a, b, c, new, new, d.
            if (cornerOf(j, b) >= 0) p = cornerOf(j, b), anchor = b;
            else if (cornerOf(j, d) >= 0) p = cornerOf(j, d), anchor = d;
            if (p < 0) continue;
            // Joined along B-C or C-D, j runs the shared side the other way, so one
            // formula gives the outline of the union.
            Option o{j, {a, b, j->nodes[(p + 1) % 4], j->nodes[(p + 2) % 4], j->nodes[(p + 3) % 4], d}, anchor, {}, 0};
            // The new node is joined to hexagon corners 0, 2 and 4, so it starts at their mean.
            // Corner 0 is a, which is how the obtuse corner gets divided.
            RegionNode* alternate[3] = {o.hexagon[0], o.hexagon[2], o.hexagon[4]};
            averageNodePositions(alternate, 3, o.point);
            // A stand-alone node used to measure the angles. A real one enters the node table
            // after an option has been accepted.
            RegionNode x{};
            copyCoordinates(o.point, x.coordinates);
            double worst = 0;
            for (int q = 0; q < 3; ++q) {
                RegionNode* quadOf[4] = {o.hexagon[2 * q], o.hexagon[2 * q + 1], o.hexagon[(2 * q + 2) % 6], &x};
                for (int corner = 0; corner < 4; ++corner) {
                    double angle = computeCornerAngle(quadOf[corner]->coordinates, quadOf[(corner + 3) % 4]->coordinates,
                                                      quadOf[(corner + 1) % 4]->coordinates);
                    // Over the twelve corners of the three quads, the one farthest from a right
                    // angle decides. Corners of 60 and 130 degrees deviate by 30 and 40, so 40
                    // counts.
                    worst = std::max(worst, std::fabs(angle - halfPi));
                }
            }
            o.deviation = worst;
            options.push_back(o);
        }
        if (options.empty()) continue;
        const Option& chosen = options.size() == 1 || options[0].deviation < options[1].deviation ? options[0] : options[1];
        // Only a reshape whose corners all stand nearer a right angle than the obtuse one.
        if (chosen.deviation >= obtuse - halfPi) continue;
        // The node goes into the table now but into usedNodes when the pass has succeeded; until
        // then it is remembered in made. It takes the spacing of the obtuse corner.
        RegionNode* x = addRegionNode(chosen.point);
        x->targetSpacing = a->targetSpacing;
        made.push_back(x);
        const auto& h = chosen.hexagon;
        RegionElement* added[3] = {appendQuad(h[0], h[1], h[2], x), appendQuad(h[2], h[3], h[4], x), appendQuad(h[4], h[5], h[0], x)};
        element->replacedMark = chosen.neighbour->replacedMark = 1;
        adjacency.remove(element);
        adjacency.remove(chosen.neighbour);
        for (RegionElement* e : added) adjacency.add(e);
        // Replaced quads stay in the list during the pass, so each reshape makes it three longer.
        // From 30 elements the eleventh reshape gives 63, more than twice the start, and the whole
        // pass is undone.
        if (elements.size() > 2 * startElements) failed = true;
    }
    if (failed) {
        elements.resize(startElements);
        regionMeshLists.nodeTable.resize(startNodes);
        for (RegionElement* e : elements) e->replacedMark = 0;
        return;
    }
    regionMeshLists.usedNodes.insert(regionMeshLists.usedNodes.end(), made.begin(), made.end());
    dropReplacedElements();
    rebuildEdges();
}

namespace {

// The caller passes the number of elements round the node and how many of them are quads. Three or
// four triangles go, as do two quads alone, or one quad among three or among seven elements. Six
// triangles, or four quads, stay. From eight elements on, the smoothing level alone decides.
bool shouldRemoveNode(int32_t b, int32_t q) {
    if (b >= 8) return meshSmoothingLevel == 4;
    switch (q) {
    case 0: return b == 3 || b == 4;
    case 1: return b == 3 || b >= 7;
    case 2: return b == 2;
    default: return false;
    }
}

// Fills the hole a removed node leaves by treating its ring as a polygon to subdivide. On a sphere
// the ring nodes hold chart coordinates for that time, and both their own values and the current
// primitive are put back afterwards; an exit between the two would leave them changed.
void remeshNodeRingPolygon(const std::vector<RegionNode*>& ring, const RegionNode* centre) {
    // On a sphere the hole is meshed in the chart about the removed node, a plane.
    SurfacePrimitive* primitive = currentSurfacePrimitive;
    const bool sphere = onSphere();
    SphereProjection chart;
    std::vector<std::array<double, 4>> saved;
    const size_t firstNew = regionMeshLists.nodeTable.size();
    if (sphere) {
        setUpSphereProjection(centre->coordinates, &chart);
        for (size_t i = 0; i < ring.size(); ++i) {
            RegionNode* node = ring[i];
            saved.push_back({node->coordinates[0], node->coordinates[1], node->coordinates[2], node->targetSpacing});
            // A node that stands in the ring twice is projected once. The second time its
            // coordinates already lie in the chart and would be read as sphere parameters. The
            // saving above still happens for every entry, so saved and ring keep the same indices.
            if (std::find(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(i), node) != ring.begin() + static_cast<std::ptrdiff_t>(i))
                continue;
            double plane[2];
            projectSphereParameter(chart, node->coordinates, plane);
            node->coordinates[0] = plane[0], node->coordinates[1] = plane[1], node->coordinates[2] = 0;
        }
        // With no current primitive, onSphere gives false and the subdivision works on the chart
        // coordinates as on a plane.
        currentSurfacePrimitive = nullptr;
    }
    RegionPolygon* polygon = createRegionPolygon(static_cast<int32_t>(ring.size()));
    for (size_t i = 0; i < ring.size(); ++i) polygon->nodes[i] = ring[i];
    // The side lengths and node spacings are filled in before the subdivision, and the polygon is
    // destroyed here once it is meshed; its nodes belong to the run and live on.
    computeSideLengths(polygon);
    computeNodeSpacing(polygon, 0.4);
    subdivideRegionPolygon(polygon);
    destroyRegionPolygon(polygon);
    if (!sphere) return;
    currentSurfacePrimitive = primitive;
    // Nodes made by the subdivision have chart coordinates and need the way back to the sphere.
    // The ring nodes do not take this path: their saved values are restored below, which avoids
    // rounding them through the chart.
    for (size_t i = firstNew; i < regionMeshLists.nodeTable.size(); ++i) {
        RegionNode* node = regionMeshLists.nodeTable[i];
        const double plane[2] = {node->coordinates[0], node->coordinates[1]};
        unprojectSpherePoint(chart, plane, node->coordinates);
        node->coordinates[2] = 0;
    }
    // A node may stand in the ring twice; the first saving holds its own values.
    for (size_t i = ring.size(); i-- > 0;) {
        for (int c = 0; c < 3; ++c) ring[i]->coordinates[c] = saved[i][c];
        ring[i]->targetSpacing = saved[i][3];
    }
}

}  // namespace

namespace {

// Every side from the node to a neighbour is held by exactly two of its elements.
bool isClosedFan(const std::vector<RegionElement*>& around, const RegionNode* node) {
    // Counts how often each neighbour along a side occurs. Four quads closed round a node give
    // four neighbours counted twice. If one quad is missing, the neighbours on both sides of the
    // gap are counted once and the test fails.
    std::unordered_map<const RegionNode*, int32_t> sides;
    for (const RegionElement* e : around) {
        const int32_t n = e->nodeCount, p = cornerOf(e, node);
        if (p < 0) return false;
        ++sides[e->nodes[(p + 1) % n]];
        ++sides[e->nodes[(p + n - 1) % n]];
    }
    for (const auto& side : sides)
        if (side.second != 2) return false;
    return true;
}

}  // namespace

// Deletes free interior nodes with an unfavourable number of elements and fills the hole each
// leaves. Holes of one pass do not touch each other's nodes: the ring is excluded from deletion
// and the new elements are locked. The result tells the caller whether another pass may find more.
bool removeIrregularInteriorNodes() {
    auto& elements = regionMeshLists.elements;
    auto& used = regionMeshLists.usedNodes;
    for (RegionNode* node : used) node->workCount = 0, node->deletedMark = 0;
    markFixedNodes();
    for (RegionElement* e : elements) e->replacedMark = 0, e->lockedMark = 0;
    size_t startNodes = regionMeshLists.nodeTable.size();
    ElementAdjacency adjacency;
    bool removed = false;
    for (size_t u = 0; u < used.size(); ++u) {
        RegionNode* node = used[u];
        if (node->workCount != 0 || node->fixedMark) continue;
        // A copy, since taking the elements out of the adjacency further down would empty the list
        // being walked.
        std::vector<RegionElement*> around = adjacency.of(node);
        if (around.empty()) continue;
        bool locked = false;
        int32_t quads = 0;
        for (RegionElement* e : around) locked = locked || e->lockedMark, quads += e->nodeCount == 4;
        // A node next to an element already replaced or made in this pass waits for the next one,
        // because its surroundings have just changed.
        if (locked || !shouldRemoveNode(static_cast<int32_t>(around.size()), quads)) continue;
        // A node the elements do not close round stands on a border of the mesh: its ring
        // would be no polygon, and a ring of two no element.
        if (!isClosedFan(around, node)) continue;
        std::vector<RegionNode*> ring = orderNodeRing(around, node, 0);
        size_t c = ring.size();
        // The ring of a closed fan has one corner per element and one more per quad. Three
        // triangles give 3, four triangles 4, two quads 4, and seven elements with one quad 8,
        // which goes to the polygon subdivision.
        if (c == 5 || c > 15 || c < 3) continue;
        node->deletedMark = 1;
        removed = true;
        // Any value but 0 bars a node from being deleted in this pass, so the corners of a new
        // filling stay in place.
        for (RegionNode* r : ring) r->workCount = 1;
        for (RegionElement* e : around) e->lockedMark = 1, e->replacedMark = 1, adjacency.remove(e);
        size_t before = elements.size();
        if (c <= 3) {
            RegionElement* element = createRegionElement(static_cast<int32_t>(c));
            for (size_t k = 0; k < c; ++k) element->nodes[k] = ring[k];
            appendRegionElement(element);
        } else if (c == 4) {
            if (autoMeshElementShape == autoShapeTriangles) {
                RegionElement* first = createRegionElement(3);
                RegionElement* second = createRegionElement(3);
                RegionNode* quad[4] = {ring[0], ring[1], ring[2], ring[3]};
                splitQuadIntoTriangles(quad, first, second);
                appendRegionElement(first);
                appendRegionElement(second);
            } else {
                appendQuad(ring[0], ring[1], ring[2], ring[3]);
            }
        } else {
            remeshNodeRingPolygon(ring, node);
        }
        // Everything appended since before was taken is entered here, whichever branch made it, so
        // the adjacency is right for the nodes still to come.
        for (size_t e = before; e < elements.size(); ++e) elements[e]->lockedMark = 1, adjacency.add(elements[e]);
    }
    used.erase(std::remove_if(used.begin(), used.end(), [](RegionNode* n) { return n->deletedMark; }), used.end());
    dropReplacedElements();
    // Nodes made by the subdivision join usedNodes after the loop; added earlier, they would have
    // been examined and perhaps removed in the same pass.
    for (size_t i = startNodes; i < regionMeshLists.nodeTable.size(); ++i) used.push_back(regionMeshLists.nodeTable[i]);
    if (removed) rebuildEdges();
    return removed;
}

namespace {

// The rules that simplify a quad mesh where free nodes have two or three elements. One adjacency
// serves all the sweeps, so a rule has to record its changes there through replace, or by remove
// and add when it exchanges a corner.
struct ValenceCleanUp {
    ElementAdjacency adjacency;

    // A negative workCount marks the nodes the caller wants kept; it is set before the first sweep
    // and overrides what fixedMark says.
    bool kept(const RegionNode* n) const { return n->workCount < 0; }
    int32_t valence(const RegionNode* n) { return static_cast<int32_t>(adjacency.of(n).size()); }
    double meanQuality(const std::vector<RegionElement*>& elements) {
        double sum = 0;
        for (RegionElement* e : elements) sum += computeQuadQuality(e->nodes);
        return sum / static_cast<double>(elements.size());
    }
    // The old elements are marked for the caller to drop later and leave the adjacency at once, so
    // valences asked for right after this are those of the new elements.
    void replace(const std::vector<RegionElement*>& old, const std::vector<RegionElement*>& added) {
        for (RegionElement* e : old) e->replacedMark = 1, adjacency.remove(e);
        for (RegionElement* e : added) adjacency.add(e);
    }
    // Tries the three diagonals of the hexagon h, given in order round its outline, each cutting
    // it into two quads. A cut is taken when neither quad has a negative quality and their mean
    // beats that of the old elements. Qualities 0.6 and 0.8 against an old mean of 0.65 are
    // accepted with 0.7; otherwise nothing changes.
    bool resplitHexagon(RegionNode* const* h, const std::vector<RegionElement*>& old) {
        double best = meanQuality(old);
        int32_t chosen = -1;
        for (int32_t r = 0; r < 3; ++r) {
            RegionNode* first[4] = {h[r], h[r + 1], h[r + 2], h[r + 3]};
            RegionNode* second[4] = {h[r + 3], h[(r + 4) % 6], h[(r + 5) % 6], h[r]};
            double a = computeQuadQuality(first), b = computeQuadQuality(second);
            if (a >= 0 && b >= 0 && 0.5 * (a + b) > best) best = 0.5 * (a + b), chosen = r;
        }
        if (chosen < 0) return false;
        int32_t r = chosen;
        replace(old, {appendQuad(h[r], h[r + 1], h[r + 2], h[r + 3]), appendQuad(h[r + 3], h[(r + 4) % 6], h[(r + 5) % 6], h[r])});
        return true;
    }
    // Two quads v, a, b, c and v, c, d, a become the single quad a, b, c, d: three corners from
    // the first and the opposite corner of the second. The caller has made sure that exactly two
    // elements meet at v.
    bool removeTwoElementNode(RegionNode* v) {
        std::vector<RegionElement*> around = adjacency.of(v);
        if (around[0]->nodeCount != 4 || around[1]->nodeCount != 4) return false;
        int32_t k = cornerOf(around[0], v), o = cornerOf(around[1], v);
        RegionNode* quad[4] = {around[0]->nodes[(k + 1) % 4], around[0]->nodes[(k + 2) % 4], around[0]->nodes[(k + 3) % 4],
                               around[1]->nodes[(o + 2) % 4]};
        // A negative quality refuses the joined quad. Unlike the hexagon rules, no comparison with
        // the two old quads is made.
        if (computeQuadQuality(quad) < 0) return false;
        replace(around, {appendQuad(quad[0], quad[1], quad[2], quad[3])});
        v->deletedMark = 1;
        return true;
    }
    // Three quads round v leave a hexagon. From v,1,2,3 come 1, 2, 3; from v,3,4,5 come 4, 5; from
    // v,5,6,1 come 6 and 1 again. The seventh entry repeats the first, and the split reads the
    // first six.
    bool removeThreeElementNode(RegionNode* v) {
        std::vector<RegionElement*> around = adjacency.of(v);
        for (RegionElement* e : around)
            if (e->nodeCount != 4) return false;
        std::vector<RegionNode*> h;
        int32_t k = cornerOf(around[0], v);
        for (int32_t s = 1; s <= 3; ++s) h.push_back(around[0]->nodes[(k + s) % 4]);
        RegionElement* others[2] = {around[1], around[2]};
        // The outline has to go on from its last corner so far, so of the other two quads the one
        // that contains that corner comes first.
        if (cornerOf(others[0], h[2]) < 0) std::swap(others[0], others[1]);
        for (RegionElement* e : others) {
            int32_t p = cornerOf(e, v);
            h.push_back(e->nodes[(p + 2) % 4]);
            h.push_back(e->nodes[(p + 3) % 4]);
        }
        if (!resplitHexagon(h.data(), around)) return false;
        v->deletedMark = 1;
        return true;
    }
    // Two nodes of three quads each, joined by an edge: two quads hold both nodes and one more
    // hangs on each, four in all. Another number means the nodes are not placed like that, and the
    // rule declines.
    bool removeThreeElementEdge(RegionNode* a, RegionNode* b) {
        std::vector<RegionElement*> around = adjacency.of(a);
        for (RegionElement* e : adjacency.of(b))
            if (std::find(around.begin(), around.end(), e) == around.end()) around.push_back(e);
        if (around.size() != 4) return false;
        std::vector<RegionNode*> h;
        for (RegionElement* e : around) {
            if (e->nodeCount != 4) return false;
            bool hasA = cornerOf(e, a) >= 0, hasB = cornerOf(e, b) >= 0;
            // Quads with both nodes are skipped. The two that are left each give their three
            // corners away from the node, together the six of the hexagon in order.
            if (hasA == hasB) continue;
            int32_t p = cornerOf(e, hasA ? a : b);
            for (int32_t s = 1; s <= 3; ++s) h.push_back(e->nodes[(p + s) % 4]);
        }
        if (h.size() != 6 || !resplitHexagon(h.data(), around)) return false;
        a->deletedMark = b->deletedMark = 1;
        return true;
    }
    // Merges s into r halfway between them and lets the quad between them go. With three elements
    // at each, two remain on either side, so r ends with four. The coordinates change before the
    // other elements are rewired, and no quality is tested.
    bool collapseQuad(RegionElement* quad, RegionNode* r, RegionNode* s) {
        double midpoint[3];
        RegionNode* ends[2] = {r, s};
        averageNodePositions(ends, 2, midpoint);
        copyCoordinates(midpoint, r->coordinates);
        std::vector<RegionElement*> around = adjacency.of(s);
        replace({quad}, {});
        for (RegionElement* e : around) {
            if (e == quad) continue;
            adjacency.remove(e);
            e->nodes[cornerOf(e, s)] = r;
            adjacency.add(e);
        }
        s->deletedMark = 1;
        return true;
    }
    // Nodes deleted earlier in the sweep still stand in usedNodes and in the edge list until it
    // ends, so they are filtered out here.
    bool usable(const RegionNode* n) const { return !n->deletedMark && !kept(n) && !n->fixedMark; }
    // One sweep; the valences stay current through the adjacency, so the rules go on after a change.
    bool sweep() {
        bool changed = false;
        auto& used = regionMeshLists.usedNodes;
        for (size_t i = 0; i < used.size(); ++i) {
            RegionNode* v = used[i];
            if (!usable(v)) continue;
            int32_t n = valence(v);
            if (n == 2) changed = removeTwoElementNode(v) || changed;
            else if (n == 3) changed = removeThreeElementNode(v) || changed;
        }
        auto& edges = regionMeshLists.edges;
        for (size_t i = 0; i < edges.size(); ++i) {
            RegionNode* a = edges[i]->first;
            RegionNode* b = edges[i]->second;
            if (!usable(a) || !usable(b)) continue;
            if (valence(a) == 3 && valence(b) == 3) changed = removeThreeElementEdge(a, b) || changed;
        }
        auto& elements = regionMeshLists.elements;
        for (size_t i = 0; i < elements.size(); ++i) {
            RegionElement* e = elements[i];
            if (e->replacedMark || e->nodeCount != 4) continue;
            for (int32_t pair = 0; pair < 2; ++pair) {
                RegionNode* r = e->nodes[pair];
                RegionNode* s = e->nodes[pair + 2];
                if (!usable(r) || !usable(s) || valence(r) != 3 || valence(s) != 3) continue;
                changed = collapseQuad(e, r, s) || changed;
                // The quad is gone after a collapse, so its other diagonal must not be tried.
                break;
            }
        }
        return changed;
    }
};

}  // namespace

namespace {

// Clears the marks over the whole node table and then sets those of the kept nodes; the other
// order would wipe them. fixedMark is used as the previous pass left it, so it has to be current
// on entry.
bool runValenceCleanUp(RegionNode* const* keptNodes, int32_t keptCount) {
    for (RegionNode* node : regionMeshLists.nodeTable) node->workCount = 0, node->deletedMark = 0;
    for (int32_t i = 0; i < keptCount; ++i) keptNodes[i]->workCount = -1;
    for (RegionElement* e : regionMeshLists.elements) e->replacedMark = 0;
    // Built after the replaced marks are cleared, since marked elements would be left out. It
    // lasts through all the sweeps, while the element, node and edge lists are brought up to date
    // after each.
    ValenceCleanUp cleanUp;
    bool changed = false;
    // Every rule removes a node or an element, so the sweeps end.
    while (cleanUp.sweep()) {
        changed = true;
        dropReplacedElements();
        auto& used = regionMeshLists.usedNodes;
        used.erase(std::remove_if(used.begin(), used.end(), [](RegionNode* n) { return n->deletedMark; }), used.end());
        rebuildEdges();
    }
    return changed;
}

}  // namespace

void cleanUpQuadValences(RegionNode* const* keptNodes, int32_t keptCount) { runValenceCleanUp(keptNodes, keptCount); }

namespace {

// The largest interior angle of a quad and its corner, in the quad's own turning
// sense, so that a reflex corner reads above pi.
double largestQuadAngle(const RegionElement* e, int32_t* corner) {
    const double* p[4];
    for (int32_t k = 0; k < 4; ++k) p[k] = e->nodes[k]->coordinates;
    double area = 0;
    // Twice the signed area: positive for a counter-clockwise quad, negative for a clockwise one.
    // Its sign stands for the turning sense of the whole quad.
    for (int32_t k = 0; k < 4; ++k) area += p[k][0] * p[(k + 1) % 4][1] - p[(k + 1) % 4][0] * p[k][1];
    double largest = -1;
    for (int32_t k = 0; k < 4; ++k) {
        const double* before = p[(k + 3) % 4];
        const double* after = p[(k + 1) % 4];
        double angle = computeCornerAngle(p[k], before, after);
        double turn = (after[0] - p[k][0]) * (before[1] - p[k][1]) - (after[1] - p[k][1]) * (before[0] - p[k][0]);
        // A corner that turns against the quad is reflex. An angle measured as 160 degrees there
        // is really 360 - 160 = 200. For equal angles the first corner is kept.
        if (turn * area < 0) angle = twoPi - angle;
        if (angle > largest) largest = angle, *corner = k;
    }
    return largest;
}

// The two or three quads round a free node taken as one quad or hexagon; a hexagon is
// split along the diagonal that leaves both quads convex and least flat. The quad left
// over and the node are marked for removal. False, with nothing changed, where the
// outline is not convex that way.
bool collapseNodeOfFewQuads(RegionNode* node, const std::vector<RegionElement*>& around) {
    // The number of elements must be 2 or 3: the arrays hold three entries, and the first two
    // elements are written to.
    const size_t count = around.size();
    std::array<RegionNode*, 3> spokeIn{}, spokeOut{}, opposite{};
    for (size_t q = 0; q < count; ++q) {
        const RegionElement* e = around[q];
        if (e->nodeCount != 4) return false;
        int32_t j = 0;
        while (e->nodes[j] != node) ++j;
        // Seen from the node, each quad has a side neighbour after it, the opposite corner, and a
        // side neighbour before it. Where quads join, the one before of the first is the one after
        // of the next.
        spokeOut[q] = e->nodes[(j + 1) % 4], opposite[q] = e->nodes[(j + 2) % 4], spokeIn[q] = e->nodes[(j + 3) % 4];
    }
    std::array<RegionNode*, 6> outline{};
    size_t q = 0;
    for (size_t k = 0; k < count; ++k) {
        outline[2 * k] = spokeOut[q], outline[2 * k + 1] = opposite[q];
        // Three stands for "not found", as the quads have indices 0 to 2. The walk has to return
        // to quad 0 at the last step and not sooner; otherwise the quads do not close round the
        // node and nothing is changed.
        size_t next = 3;
        for (size_t r = 0; r < count; ++r)
            if (spokeOut[r] == spokeIn[q]) next = r;
        if (next == 3 || (k + 1 == count && next != 0) || (k + 1 < count && next == 0)) return false;
        q = next;
    }
    const int32_t sides = static_cast<int32_t>(2 * count);
    // The trials write straight into the first two elements so that they can be measured in place.
    // These copies bring the old corners back when no trial is good enough.
    std::array<RegionNode*, 4> keptA, keptB;
    for (int32_t j = 0; j < 4; ++j) keptA[j] = around[0]->nodes[j], keptB[j] = around[1]->nodes[j];
    // Lays the outline into the elements from corner d. Three quads have six outline corners: d to
    // d + 3 go to the first element and d + 3 round to d to the second. With two quads the four
    // corners fill the first element alone.
    auto lay = [&](int32_t d) {
        for (int32_t j = 0; j < 4; ++j) around[0]->nodes[j] = outline[static_cast<size_t>((d + j) % sides)];
        if (count == 3)
            for (int32_t j = 0; j < 4; ++j) around[1]->nodes[j] = outline[static_cast<size_t>((d + 3 + j) % sides)];
    };
    int32_t best = -1;
    // Starting at the limit means that a result with a corner as flat as that is refused, even if
    // it is the best of the trials.
    double bestAngle = flatQuadCornerLimit;
    for (int32_t d = 0; d < (count == 3 ? 3 : 1); ++d) {
        lay(d);
        bool convex = true;
        double largest = 0;
        for (size_t k = 0; k + 1 < count; ++k) {
            const RegionElement* e = around[k];
            for (int32_t j = 0; j < 4; ++j) {
                const double* a = e->nodes[j]->coordinates;
                const double* b = e->nodes[(j + 1) % 4]->coordinates;
                const double* c = e->nodes[(j + 2) % 4]->coordinates;
                convex = convex && (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]) > 0;
            }
            int32_t corner = -1;
            largest = std::max(largest, largestQuadAngle(e, &corner));
        }
        if (convex && largest < bestAngle) bestAngle = largest, best = d;
    }
    if (best < 0) {
        for (int32_t j = 0; j < 4; ++j) around[0]->nodes[j] = keptA[j], around[1]->nodes[j] = keptB[j];
        return false;
    }
    // The last trial left its own corners in the elements, so the best one is laid again.
    lay(best);
    around[count - 1]->replacedMark = 1;
    node->deletedMark = 1;
    return true;
}

}  // namespace

void repairFlatCornerQuads() {
    auto flatCornerOf = [](const RegionElement* e) {
        int32_t corner = -1;
        return e->nodeCount == 4 && largestQuadAngle(e, &corner) >= flatQuadCornerLimit ? corner : -1;
    };
    // Most of the work below is skipped when no quad has a corner at the limit, and the lists stay
    // untouched.
    bool any = false;
    for (const RegionElement* e : regionMeshLists.elements) any = any || flatCornerOf(e) >= 0;
    if (!any) return;
    // First into three quads with a neighbour, as for obtuse corners; what is left is
    // cut into two triangles from the flat corner, whose diagonal always lies inside.
    if (autoMeshElementShape == autoShapeQuadrilaterals) reshapeObtuseQuads(flatQuadCornerLimit);
    auto& elements = regionMeshLists.elements;
    // A quadrilaterals-only mesh takes no triangles: a free node straightened by the
    // smoothing moves into its flat quad, if every quad round it stays clear of flat.
    if (autoMeshElementShape == autoShapeQuadrilaterals) {
        bool collapsed = false;
        // Boundary nodes are looked up directly as well as through fixedMark, so one whose mark is
        // not set still does not move.
        std::set<const RegionNode*> held(regionMeshLists.boundaryNodes.begin(), regionMeshLists.boundaryNodes.end());
        for (size_t i = 0, count = elements.size(); i < count; ++i) {
            RegionElement* element = elements[i];
            int32_t k = flatCornerOf(element);
            if (k < 0) continue;
            RegionNode* node = element->nodes[k];
            if (node->fixedMark || held.count(node)) continue;
            std::vector<RegionElement*> around;
            for (RegionElement* e : elements)
                for (int32_t j = 0; j < e->nodeCount; ++j)
                    if (e->nodes[j] == node && !e->replacedMark) around.push_back(e);
            // The mean of the other three corners is the point to move towards. For the flat node
            // (1,0) between (0,0) and (2,0), with (1,3) opposite, it is (1,1).
            double mean[2] = {0, 0};
            for (int32_t j = 1; j < 4; ++j)
                for (int c = 0; c < 2; ++c) mean[c] += element->nodes[(k + j) % 4]->coordinates[c] / 3;
            const double kept[2] = {node->coordinates[0], node->coordinates[1]};
            bool moved = false;
            // A quarter of the way first, then half: in that example (1,0.25), then (1,0.5). The
            // first place where no quad round the node has a flat corner is kept, so the node
            // moves as little as the two choices allow.
            for (double t : {0.25, 0.5}) {
                for (int c = 0; c < 2; ++c) node->coordinates[c] = kept[c] + t * (mean[c] - kept[c]);
                moved = true;
                for (const RegionElement* e : around) moved = moved && flatCornerOf(e) < 0;
                if (moved) break;
            }
            if (moved) continue;
            // Neither place helped. The node goes back before the collapse is tried, because that
            // can fail and must then leave the mesh as it was.
            node->coordinates[0] = kept[0], node->coordinates[1] = kept[1];
            // A node of two or three quads closed flat round it: the quad or hexagon they
            // make is taken without it.
            if ((around.size() == 2 || around.size() == 3) && collapseNodeOfFewQuads(node, around)) collapsed = true;
        }
        if (collapsed) {
            dropReplacedElements();
            auto& used = regionMeshLists.usedNodes;
            used.erase(std::remove_if(used.begin(), used.end(), [](RegionNode* n) { return n->deletedMark; }), used.end());
            for (RegionNode* n : used) n->deletedMark = 0;
            rebuildEdges();
        }
    }
    // This loop runs for every element shape, so a quad that is still flat after the steps above
    // becomes two triangles. The count is taken beforehand, which keeps the appended triangles out
    // of the loop.
    for (size_t i = 0, count = elements.size(); i < count; ++i) {
        RegionElement* element = elements[i];
        int32_t k = flatCornerOf(element);
        if (k < 0) continue;
        RegionNode* q[4] = {element->nodes[k], element->nodes[(k + 1) % 4], element->nodes[(k + 2) % 4],
                            element->nodes[(k + 3) % 4]};
        RegionElement* added = createRegionElement(3);
        // The quad q0, q1, q2, q3 becomes the triangle q0, q1, q2 in place, with q0, q2, q3
        // appended, both in the old turning sense. As q0 is the flat corner, the diagonal divides
        // its angle. The edge q0-q2 is the one new side.
        element->nodeCount = 3;
        element->nodes[0] = q[0], element->nodes[1] = q[1], element->nodes[2] = q[2], element->nodes[3] = nullptr;
        added->nodes[0] = q[0], added->nodes[1] = q[2], added->nodes[2] = q[3];
        appendRegionElement(added);
        regionMeshLists.edges.push_back(createMeshEdge(q[0], q[2]));
    }
}

// The fixed sequence after a region is meshed. Edges come first, because the splitting adds to
// that list and the valence sweeps read it. Changes of connection follow, chosen by smoothing
// level and element shape, then the smoothing that evens out their result.
void improveGeneratedMesh(bool flat) {
    buildMeshEdges(regionMeshLists.elements.data(), 0, static_cast<int32_t>(regionMeshLists.elements.size()));
    if (meshSmoothingLevel >= 2) smoothMeshNodes();
    if (autoMeshElementShape == autoShapeMixed) splitObtuseQuads();
    // A second removal runs when the first one took something out, since nodes locked beside a
    // hole were put off then.
    if (meshSmoothingLevel >= 3 && removeIrregularInteriorNodes()) removeIrregularInteriorNodes();
    if (autoMeshElementShape == autoShapeQuadrilaterals) {
        reshapeObtuseQuads();
        cleanUpQuadValences(regionMeshLists.boundaryNodes.data(), static_cast<int32_t>(regionMeshLists.boundaryNodes.size()));
    }
    // In the plane, level 4 gives 3 passes, level 2 gives 1, and levels 0 and 1 give none.
    // Otherwise the number is 10, whatever the level.
    int32_t passes = flat ? std::max(0, std::min<int32_t>(meshSmoothingLevel, 4) - 1) : 10;
    for (int32_t i = 0; i < passes; ++i) smoothMeshNodes();
    // Comes last because smoothing moves nodes and can itself straighten a corner.
    repairFlatCornerQuads();
}

namespace {

// How far the quads stray from right angles: the largest |corner - pi/2| over their
// corners, or a value above any real one when a quad is no longer convex in its own sense.
double worstRightAngleDeviation(const std::vector<RegionElement*>& quads, const std::vector<double>& senses) {
    // |corner - pi/2| grows with |cos corner|: one arcsine at the end.
    double worstCosine = 0;
    for (size_t e = 0; e < quads.size(); ++e) {
        const RegionElement* quad = quads[e];
        for (int32_t k = 0; k < 4; ++k) {
            const double* before = quad->nodes[(k + 3) % 4]->coordinates;
            const double* at = quad->nodes[k]->coordinates;
            const double* after = quad->nodes[(k + 1) % 4]->coordinates;
            double u[2] = {before[0] - at[0], before[1] - at[1]}, v[2] = {after[0] - at[0], after[1] - at[1]};
            double turn = v[0] * u[1] - v[1] * u[0];
            // The sign of the turn is compared with the quad's own sense, so clockwise quads are
            // measured too. Ten lies above any real deviation, which is at most pi/2. A side of
            // length zero makes the turn zero and leaves here, before the division by the lengths.
            if (turn * senses[e] <= 0) return 10.0;
            // One root of the product of squares: this runs for every trial of every node.
            double lengths = std::sqrt((u[0] * u[0] + u[1] * u[1]) * (v[0] * v[0] + v[1] * v[1]));
            worstCosine = std::max(worstCosine, std::fabs(u[0] * v[0] + u[1] * v[1]) / lengths);
        }
    }
    // For a corner of 60 or 120 degrees |cos| is 0.5, and the arcsine gives 30 degrees, its
    // distance from a right angle. The cap at 1 catches rounding, for which the arcsine would have
    // no value.
    return std::asin(std::min(worstCosine, 1.0));
}

// The largest longest-to-shortest side ratio of the quads.
double worstSideRatio(const std::vector<RegionElement*>& quads) {
    // Squared sides, one root at the end.
    double worst = 1;
    for (const RegionElement* quad : quads) {
        double longest = 0, shortest = 1e300;
        for (int32_t k = 0; k < 4; ++k) {
            const double* p = quad->nodes[k]->coordinates;
            const double* q = quad->nodes[(k + 1) % 4]->coordinates;
            double side = (q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]);
            longest = std::max(longest, side), shortest = std::min(shortest, side);
        }
        // Sides of 1 and 3 give squares 1 and 9 and, after the root at the end, a ratio of 3. A
        // side of length zero gives 1e300, which is passed on without a root and is above any cap.
        worst = std::max(worst, shortest > 0 ? longest / shortest : 1e300);
    }
    return worst < 1e300 ? std::sqrt(worst) : worst;
}

}  // namespace

// Moves free corners of badly angled quads without changing connections. workCount is the state of
// a node here: 0 not a candidate, 1 waiting to be tried, 2 tried without gain. Coordinates are
// treated as plane x and y.
void improveWorstQuadAngles(double deviationLimit, double sideRatioLimit) {
    markFixedNodes();
    ElementAdjacency adjacency;
    auto quadsOnly = [](const std::vector<RegionElement*>& around) {
        for (const RegionElement* e : around)
            if (e->nodeCount != 4) return false;
        return !around.empty();
    };
    // The nodes worth moving: the free corners of quads past the limit.
    std::vector<RegionNode*> candidates;
    for (RegionNode* node : regionMeshLists.usedNodes) node->workCount = 0;
    for (RegionElement* quad : regionMeshLists.elements) {
        if (quad->nodeCount != 4) continue;
        std::vector<double> sense(1, 0.0);
        for (int32_t k = 0; k < 4; ++k) {
            const double* p = quad->nodes[k]->coordinates;
            const double* q = quad->nodes[(k + 1) % 4]->coordinates;
            sense[0] += p[0] * q[1] - q[0] * p[1];
        }
        if (worstRightAngleDeviation({quad}, sense) <= deviationLimit) continue;
        for (int32_t k = 0; k < 4; ++k) {
            RegionNode* n = quad->nodes[k];
            if (n->fixedMark || n->workCount) continue;
            n->workCount = 1;
            candidates.push_back(n);
        }
    }
    static const double directions[8][2] = {{1, 0}, {0.7071067811865476, 0.7071067811865476}, {0, 1},
                                            {-0.7071067811865476, 0.7071067811865476}, {-1, 0},
                                            {-0.7071067811865476, -0.7071067811865476}, {0, -1},
                                            {0.7071067811865476, -0.7071067811865476}};
    // A compass search per node over its own quads: first their worst corner back within
    // the limit, then their sides evened while no corner leaves it; no move turns a quad
    // over, and a node that moved wakes its neighbours.
    for (int32_t sweep = 0; sweep < 12; ++sweep) {
        bool moved = false;
        // The list can grow while it is walked, as a node that moved adds its neighbours; hence
        // the index, and the size asked for anew each time.
        for (size_t c = 0; c < candidates.size(); ++c) {
            RegionNode* node = candidates[c];
            const std::vector<RegionElement*>& around = adjacency.of(node);
            if (node->workCount != 1 || !quadsOnly(around)) continue;
            std::vector<double> senses;
            double shortest = 1e300;
            for (const RegionElement* quad : around) {
                double twice = 0;
                for (int32_t k = 0; k < 4; ++k) {
                    const double* p = quad->nodes[k]->coordinates;
                    const double* q = quad->nodes[(k + 1) % 4]->coordinates;
                    twice += p[0] * q[1] - q[0] * p[1];
                    // The shortest side round the node sets the scale of the search, so steps fit
                    // small and large elements alike.
                    shortest = std::min(shortest, std::hypot(q[0] - p[0], q[1] - p[1]));
                }
                // The senses are taken before the node moves and kept for all its trials. A trial
                // that turns a quad over then disagrees with them and counts as very bad.
                senses.push_back(twice);
            }
            // Quads already turned inside out are left as they are.
            const double deviation = worstRightAngleDeviation(around, senses);
            // Passes over quads already within the limit, quads that are not convex (their value
            // of 10 is above pi/2), and quads with a side of length zero, for which there would be
            // no step.
            if (deviation <= deviationLimit || deviation > halfPi || !(shortest > 0)) continue;
            // First the corners back within the limit, then the sides as even as the corners
            // allow, never past the ratio cap (or the ratio the quads had, if more).
            const double ratioLimit = std::max(worstSideRatio(around), sideRatioLimit);
            auto badness = [&]() {
                // An angle excess weighs a hundredfold, so corners come before sides. With 0.1
                // radians too much and a side ratio of 2 the value is 12; within the limit at a
                // ratio of 3 it is 3. Trials past the ratio cap get 1e300 and cannot win.
                double excess = worstRightAngleDeviation(around, senses) - deviationLimit;
                double ratio = worstSideRatio(around);
                return ratio > ratioLimit ? 1e300 : (excess > 0 ? 100 * excess : 0) + ratio;
            };
            const double start = badness();
            double best = start, place[2] = {node->coordinates[0], node->coordinates[1]};
            int32_t tries = 0;
            // The step begins at a quarter of the shortest side and is halved when none of the
            // eight directions helps: 0.25, 0.125 and so on to 0.0078, after which 0.0039 ends the
            // search. The limit of 64 rounds bounds a search that keeps finding small gains.
            for (double step = 0.25 * shortest; step > 0.004 * shortest && tries < 64; ++tries) {
                bool better = false;
                for (const auto& d : directions) {
                    node->coordinates[0] = place[0] + step * d[0], node->coordinates[1] = place[1] + step * d[1];
                    double value = badness();
                    // A gain moves the centre at once, so the directions still to come in this
                    // round start from the better place.
                    if (value < best - 1e-12) {
                        best = value, place[0] = node->coordinates[0], place[1] = node->coordinates[1];
                        better = true;
                    }
                }
                if (!better) step *= 0.5;
            }
            // The node stands wherever the last trial put it; this sets it on the best place
            // found, which is the old one if nothing helped.
            node->coordinates[0] = place[0], node->coordinates[1] = place[1];
            // A node that cannot better its quads waits until a neighbour moves.
            if (best < start - 1e-9) {
                moved = true;
                for (const RegionElement* quad : around)
                    for (int32_t k = 0; k < 4; ++k) {
                        RegionNode* n = quad->nodes[k];
                        // The moved node itself still has 1 and is tried again in the next sweep.
                        // Neighbours at 0 are new to the list; those at 2 are already in it and
                        // are merely woken.
                        if (n->fixedMark || n->workCount == 1) continue;
                        if (n->workCount == 0) candidates.push_back(n);
                        n->workCount = 1;
                    }
            } else {
                node->workCount = 2;
            }
        }
        if (!moved) break;
    }
}

namespace {

using DirectedSides = std::unordered_map<const RegionNode*, std::vector<std::pair<const RegionNode*, RegionElement*>>>;

// Lists the sides under their first node, in the direction their element runs them. In a mesh of
// one turning sense two neighbours run a shared side in opposite directions, so a neighbour is
// found by asking for the reversed side.
DirectedSides directedSidesOf(const std::vector<RegionElement*>& elements) {
    DirectedSides sides;
    for (RegionElement* e : elements)
        if (!e->replacedMark)
            for (int32_t k = 0; k < e->nodeCount; ++k) sides[e->nodes[k]].push_back({e->nodes[(k + 1) % e->nodeCount], e});
    return sides;
}

// The element other than except with the side from a to b, if any.
RegionElement* elementWithSide(const DirectedSides& sides, const RegionNode* a, const RegionNode* b, const RegionElement* except) {
    auto found = sides.find(a);
    if (found == sides.end()) return nullptr;
    // The mark is tested here again, since elements may have been replaced after the sides were
    // gathered.
    for (const auto& [to, e] : found->second)
        if (to == b && e != except && !e->replacedMark) return e;
    return nullptr;
}

// The quad runs before-at and at-after, so the neighbours are sought with at-before and after-at.
// A result of false means both sides at the corner lie on the border of the mesh.
bool isCornerEdgeShared(const DirectedSides& sides, const RegionElement* quad, int32_t b) {
    const RegionNode* before = quad->nodes[(b + 3) % 4];
    const RegionNode* at = quad->nodes[b];
    const RegionNode* after = quad->nodes[(b + 1) % 4];
    return elementWithSide(sides, at, before, quad) || elementWithSide(sides, after, at, quad);
}

constexpr size_t maximumCornerPatch = 10;

// The elements round the far node e of a bad boundary corner o of patch[0], taken out and
// their outline filled again without e: the corner's two sides, then every side of the
// others that does not touch e, chained from the corner. False, with nothing changed,
// when the outline does not close or cannot be filled with convex quadrilaterals.
bool remeshCornerPatch(const std::vector<RegionElement*>& patch, int32_t o) {
    const RegionElement* quad = patch[0];
    RegionNode* l = quad->nodes[o];
    RegionNode* g = quad->nodes[(o + 1) % 4];
    RegionNode* e = quad->nodes[(o + 2) % 4];
    RegionNode* h = quad->nodes[(o + 3) % 4];
    // Sides that touch e lie inside the patch; the remaining ones of the other quads form the
    // outline to be refilled.
    std::vector<std::pair<RegionNode*, RegionNode*>> sides;
    for (size_t k = 1; k < patch.size(); ++k) {
        const RegionElement* other = patch[k];
        if (other->nodeCount != 4) return false;
        for (int32_t s = 0; s < 4; ++s) {
            RegionNode* a = other->nodes[s];
            RegionNode* b = other->nodes[(s + 1) % 4];
            if (a != e && b != e) sides.push_back({a, b});
        }
    }
    std::vector<RegionNode*> outline{h, l};
    std::vector<uint8_t> taken(sides.size(), 0);
    // Follows the sides by their end nodes from g until h is reached. With three quads round e,
    // l,g,e,h and g,q,f,e and e,f,p,h, the outline becomes h, l, g, q, f, p. A missing
    // continuation or more than 20 corners gives up before anything is marked.
    for (RegionNode* end = g; end != h;) {
        if (outline.size() > 2 * maximumCornerPatch) return false;
        outline.push_back(end);
        size_t next = 0;
        while (next < sides.size() && (taken[next] || sides[next].first != end)) ++next;
        if (next == sides.size()) return false;
        taken[next] = 1;
        end = sides[next].second;
    }
    auto& table = regionMeshLists.nodeTable;
    const size_t firstNew = table.size();
    // The patch is marked as replaced before its outline is filled and unmarked if that fails. The
    // caller drops marked elements at the end of its pass.
    for (RegionElement* element : patch) element->replacedMark = 1;
    if (!fillFrontLoop(outline.data(), static_cast<int32_t>(outline.size()))) {
        for (RegionElement* element : patch) element->replacedMark = 0;
        return false;
    }
    // Nodes the filling made are in the node table; they have to join usedNodes too, or later
    // passes would not smooth them or free their marks.
    for (size_t i = firstNew; i < table.size(); ++i) regionMeshLists.usedNodes.push_back(table[i]);
    return true;
}

}  // namespace

namespace {

int32_t badBoundaryCornerOf(const DirectedSides& sides, const RegionElement* quad) {
    if (quad->nodeCount != 4) return -1;
    double u[4][2], turn[4];
    for (int32_t k = 0; k < 4; ++k) {
        const double* p = quad->nodes[k]->coordinates;
        const double* q = quad->nodes[(k + 1) % 4]->coordinates;
        double length = std::hypot(q[0] - p[0], q[1] - p[1]);
        // Unit directions make the tests below independent of the element's size. A side without
        // length gives a zero direction and so a turn of zero at both its ends.
        u[k][0] = length > 0 ? (q[0] - p[0]) / length : 0, u[k][1] = length > 0 ? (q[1] - p[1]) / length : 0;
    }
    bool qualifies[4];
    int32_t positive = 0;
    for (int32_t b = 0; b < 4; ++b) {
        const double* in = u[(b + 3) % 4];
        turn[b] = in[0] * u[b][1] - in[1] * u[b][0];
        positive += turn[b] > 0;
        // Just corners with three fixed nodes in a row and no neighbour across either side can be
        // bad, as such a corner is fully set by the boundary and smoothing cannot open it.
        qualifies[b] = quad->nodes[(b + 3) % 4]->fixedMark && quad->nodes[b]->fixedMark && quad->nodes[(b + 1) % 4]->fixedMark &&
                       !isCornerEdgeShared(sides, quad, b);
    }
    for (int32_t b = 0; b < 4; ++b)
        if (qualifies[b] && std::fabs(turn[b]) < 1e-5) return b;
    // At most one left turn means the quad runs clockwise, and its odd corner is the one turning
    // left; otherwise it is one turning right. The nearly straight corners were looked for first,
    // over all four positions.
    for (int32_t b = 0; b < 4; ++b)
        if (qualifies[b] && (positive <= 1 ? turn[b] > 0 : turn[b] < 0)) return b;
    // The interior angle's cosine is minus the dot product of the two sides' directions.
    for (int32_t b = 0; b < 4; ++b) {
        // A cosine beyond 0.9 in size stands for an interior angle below about 26 or above about
        // 154 degrees.
        const double* in = u[(b + 3) % 4];
        if (qualifies[b] && std::fabs(in[0] * u[b][0] + in[1] * u[b][1]) > 0.9) return b;
    }
    return -1;
}

}  // namespace

// Gathers the sides of the whole mesh for one question. A loop over many quads should build them
// once and reuse them, as the repair below does.
int32_t findBadBoundaryCorner(const RegionElement* quad) {
    return badBoundaryCornerOf(directedSidesOf(regionMeshLists.elements), quad);
}

// Gives a bad corner l a second quad by leading a side into it, or rebuilds the elements round the
// opposite node e. The result is 1 for a changed mesh, 0 for an unchanged one and -1 when a patch
// is too large; on -1 the closing steps have not run.
int32_t repairBadBoundaryCorners() {
    markFixedNodes();
    auto& elements = regionMeshLists.elements;
    for (RegionElement* e : elements) e->replacedMark = 0;
    for (RegionNode* n : regionMeshLists.usedNodes) n->deletedMark = 0;
    // Only a quad with three fixed corners in a row can have such a corner.
    auto threeFixedInARow = [](const RegionElement* quad) {
        for (int32_t b = 0; b < 4; ++b)
            if (quad->nodes[(b + 3) % 4]->fixedMark && quad->nodes[b]->fixedMark && quad->nodes[(b + 1) % 4]->fixedMark) return true;
        return false;
    };
    bool changed = false;
    DirectedSides sides;
    bool stale = true;
    // From the last element to the first, so quads appended by a patch filling are not visited in
    // this run.
    for (size_t x = elements.size(); x-- > 0;) {
        RegionElement* quad = elements[x];
        if (quad->replacedMark || quad->nodeCount != 4 || !threeFixedInARow(quad)) continue;
        // The sides are gathered once, and again only after a repair changed them.
        if (stale) sides = directedSidesOf(elements), stale = false;
        const int32_t o = badBoundaryCornerOf(sides, quad);
        if (o < 0) continue;
        stale = true;
        RegionNode* l = quad->nodes[o];
        RegionNode* g = quad->nodes[(o + 1) % 4];
        RegionNode* e = quad->nodes[(o + 2) % 4];
        RegionNode* h = quad->nodes[(o + 3) % 4];
        RegionElement* across = elementWithSide(sides, h, e, quad);    // beyond e-h
        RegionElement* beyond = elementWithSide(sides, e, g, quad);    // beyond g-e
        RegionNode *i = nullptr, *p = nullptr, *q = nullptr, *f = nullptr;
        if (across && across->nodeCount == 4) {
            // The neighbour across runs h to e, so after e come i and p, and then h again.
            int32_t k = cornerOf(across, e);
            i = across->nodes[(k + 1) % 4], p = across->nodes[(k + 2) % 4];
        } else {
            across = nullptr;
        }
        if (beyond && beyond->nodeCount == 4) {
            // The neighbour beyond runs e to g, so after g come q and f, and then e. When f and i
            // are the same node, the three quads close round e.
            int32_t k = cornerOf(beyond, g);
            q = beyond->nodes[(k + 1) % 4], f = beyond->nodes[(k + 2) % 4];
        } else {
            beyond = nullptr;
        }
        // After the exchange the neighbour has p, h and l, or l, g and q, in a row. If p or q were
        // fixed, that would be three fixed corners in a row again, the very pattern being
        // repaired.
        if (f != i) {
            if (across && p->fixedMark) across = nullptr;
            if (beyond && q->fixedMark) beyond = nullptr;
        }
        if (!across && !beyond) {
            // The patch round e is re-meshed whole; past ten elements the run gives up.
            std::vector<RegionElement*> patch{quad};
            for (RegionElement* other : elements) {
                if (other == quad || other->replacedMark || cornerOf(other, e) < 0) continue;
                if (patch.size() == maximumCornerPatch) {
                    reportNotice("Number of adjacent elements exceeds the limit.");
                    return -1;
                }
                patch.push_back(other);
            }
            // A fixed e cannot be taken out, and a patch that could not be refilled was left
            // unchanged; in both cases the quad stays as it is.
            if (e->fixedMark || !remeshCornerPatch(patch, o)) continue;
            e->deletedMark = 1;
            ++pavingRun().cornerPatchesRemeshed;
            changed = true;
            continue;
        }
        auto take = [](RegionElement* element, RegionNode* from, RegionNode* to) { element->nodes[cornerOf(element, from)] = to; };
        if (across && beyond && f == i && !e->fixedMark) {
            // e collapses onto l: the corner quad goes, its two neighbours close over it.
            take(across, e, l), take(beyond, e, l);
            quad->replacedMark = 1;
            e->deletedMark = 1;
        } else if (across && beyond) {
            if (f == i) continue;
            // The two ways to lead a side into l: from i, giving the quads a1 and a2, or from f,
            // giving b1 and b2. The pair whose worse quad is better wins: 0.3 and 0.8 lose to 0.5
            // and 0.6.
            RegionNode* a1[4] = {h, l, i, p};
            RegionNode* a2[4] = {l, g, e, i};
            RegionNode* b1[4] = {h, l, f, e};
            RegionNode* b2[4] = {l, g, q, f};
            double r1 = std::min(computeQuadQuality(a1), computeQuadQuality(a2));
            double r2 = std::min(computeQuadQuality(b1), computeQuadQuality(b2));
            if (r1 > r2) take(quad, h, i), take(across, e, l);
            else take(quad, g, f), take(beyond, e, l);
        } else if (across) {
            take(quad, h, i), take(across, e, l);
        } else {
            take(quad, g, f), take(beyond, e, l);
        }
        changed = true;
    }
    if (!changed) return 0;
    dropReplacedElements();
    auto& used = regionMeshLists.usedNodes;
    used.erase(std::remove_if(used.begin(), used.end(), [](RegionNode* n) { return n->deletedMark; }), used.end());
    for (RegionNode* n : used) n->deletedMark = 0;
    rebuildEdges();
    return 1;
}

// Leaves in workCount the number of elements at each node in use. Zeroing needs a loop of its own,
// as nodes are shared between elements. Other passes use the same field for other purposes, so the
// counts hold until one of those runs.
void countNodeValences() {
    for (RegionElement* e : regionMeshLists.elements)
        for (int32_t k = 0; k < e->nodeCount; ++k) e->nodes[k]->workCount = 0;
    for (RegionElement* e : regionMeshLists.elements)
        for (int32_t k = 0; k < e->nodeCount; ++k) ++e->nodes[k]->workCount;
}

namespace {

// Drops the free nodes no element uses any more from the run's node list.
void dropUnusedFreeNodes() {
    // Overwrites workCount with 0 or 1, so valences have to be counted again afterwards. Fixed
    // nodes stay without an element; the node table itself is not shortened.
    auto& used = regionMeshLists.usedNodes;
    for (RegionNode* n : used) n->workCount = 0;
    for (RegionElement* e : regionMeshLists.elements)
        for (int32_t k = 0; k < e->nodeCount; ++k) e->nodes[k]->workCount = 1;
    used.erase(std::remove_if(used.begin(), used.end(), [](RegionNode* n) { return !n->fixedMark && n->workCount == 0; }), used.end());
}

// Of two elements on the same nodes the later goes: an element is flagged when one before
// it in the list uses only nodes of its own.
bool removeDuplicateElements() {
    auto& elements = regionMeshLists.elements;
    std::unordered_map<const RegionNode*, std::vector<size_t>> users;
    for (size_t i = 0; i < elements.size(); ++i)
        for (int32_t k = 0; k < elements[i]->nodeCount; ++k) users[elements[i]->nodes[k]].push_back(i);
    bool removed = false;
    // Walks from the end so that the earlier of two elements survives. A triangle 1, 2, 3 flags a
    // later quad 1, 2, 3, 4, but an earlier quad does not flag a later triangle, since the quad
    // has a node the triangle lacks.
    for (size_t a = elements.size(); a-- > 0;) {
        RegionElement* element = elements[a];
        auto isOwn = [element](const RegionNode* n) { return cornerOf(element, n) >= 0; };
        bool duplicate = false;
        for (int32_t k = 0; k < element->nodeCount && !duplicate; ++k)
            for (size_t b : users[element->nodes[k]]) {
                if (b >= a || elements[b]->replacedMark) continue;
                const RegionElement* before = elements[b];
                bool inside = true;
                for (int32_t j = 0; j < before->nodeCount && inside; ++j) inside = isOwn(before->nodes[j]);
                if (inside) {
                    duplicate = true;
                    break;
                }
            }
        if (duplicate) element->replacedMark = 1, removed = true;
    }
    return removed;
}

}  // namespace

// Removes duplicates, then elements hanging on a free node of their own, then free nodes between
// two quads. Each removal can create another case, so the rounds go on until one finds nothing. A
// round that leads to another has dropped at least one element, which ends the loop.
void removeRedundantElements() {
    markFixedNodes();
    auto& elements = regionMeshLists.elements;
    for (bool removed = true; removed;) {
        removed = false;
        for (RegionElement* e : elements) e->replacedMark = 0;
        removed = removeDuplicateElements();
        // Dropped before the count, so that duplicates do not make a node look better connected
        // than it is.
        dropReplacedElements();
        // An element hanging on a node of the run that no other element uses.
        countNodeValences();
        for (RegionElement* e : elements)
            for (int32_t k = 0; k < e->nodeCount; ++k)
                if (!e->nodes[k]->fixedMark && e->nodes[k]->workCount == 1) e->replacedMark = 1;
        for (RegionElement* e : elements) removed = removed || e->replacedMark;
        dropReplacedElements();
        dropUnusedFreeNodes();
        // A free node of exactly two quads: one absorbs the other across the node.
        countNodeValences();
        std::unordered_map<const RegionNode*, std::pair<RegionElement*, RegionElement*>> pairs;
        for (RegionElement* e : elements)
            for (int32_t k = 0; k < e->nodeCount; ++k) {
                const RegionNode* n = e->nodes[k];
                if (n->fixedMark || n->workCount != 2) continue;
                auto& pair = pairs[n];
                (pair.first ? pair.second : pair.first) = e;
            }
        for (RegionElement* e : elements)
            for (int32_t k = 0; k < e->nodeCount; ++k) {
                RegionNode* n = e->nodes[k];
                auto found = pairs.find(n);
                if (found == pairs.end() || found->second.first != e) continue;
                RegionElement* p = found->second.first;
                RegionElement* q = found->second.second;
                // Taken out of the map at once, so a node is handled a single time, although both
                // its elements are visited.
                pairs.erase(found);
                if (!q || p->nodeCount != 4 || q->nodeCount != 4 || q->replacedMark) continue;
                const int32_t j = cornerOf(q, n);
                if (j < 0) continue;
                // Two quads n, a, b, c and n, c, d, a become one by replacing n with the opposite
                // corner of the other: p turns into d, a, b, c and q goes. If p was itself
                // absorbed earlier in this loop, q is the one to keep and takes b.
                if (p->replacedMark) {
                    q->nodes[j] = p->nodes[(k + 2) % 4];
                } else {
                    q->replacedMark = 1;
                    p->nodes[k] = q->nodes[(j + 2) % 4];
                }
                removed = true;
            }
        dropReplacedElements();
        dropUnusedFreeNodes();
    }
    rebuildEdges();
}

// Moves free nodes to the mean of their side neighbours, for the given number of iterations. Each
// corner adds its two neighbours, so in a closed fan of four quads each of the four neighbours
// counts twice, and the weight of 8 gives the plain mean.
void smoothQuadMesh(int32_t iterations) {
    auto& elements = regionMeshLists.elements;
    markFixedNodes();
    // The free nodes in slots, each corner's slot (or -1) and each slot's weight: 2 per use.
    std::vector<RegionNode*> nodes, fixed;
    std::vector<int32_t> slots;
    // Minus one means "no slot yet". Free and fixed nodes are numbered separately, so an index has
    // a meaning only together with fixedMark, which must not change until the smoothing is done.
    for (RegionElement* e : elements)
        for (int32_t k = 0; k < e->nodeCount; ++k) e->nodes[k]->workIndex = -1;
    for (RegionElement* e : elements)
        for (int32_t k = 0; k < e->nodeCount; ++k) {
            RegionNode* n = e->nodes[k];
            if (n->workIndex < 0) {
                std::vector<RegionNode*>& list = n->fixedMark ? fixed : nodes;
                n->workIndex = static_cast<int32_t>(list.size()), list.push_back(n);
            }
            // One entry per corner in element order. The later loops count c along the same way,
            // so the element list has to stay unchanged in this function.
            slots.push_back(n->fixedMark ? -1 : n->workIndex);
        }
    std::vector<double> weight(nodes.size(), 0.0), sum(2 * nodes.size(), 0.0), start(2 * nodes.size());
    for (int32_t slot : slots)
        if (slot >= 0) weight[static_cast<size_t>(slot)] += 2;
    // The places in one array, free nodes first, and each free corner with its two side
    // neighbours there: the iterations run over these alone.
    const size_t freeCount = nodes.size();
    std::vector<double> place(2 * (freeCount + fixed.size()));
    // Two doubles per node, with the fixed nodes after the free ones: with 10 free nodes, fixed
    // slot 3 begins at 2 * (3 + 10) = 26.
    auto placeOf = [&](const RegionNode* n) { return 2 * (static_cast<size_t>(n->workIndex) + (n->fixedMark ? freeCount : 0)); };
    for (const std::vector<RegionNode*>* list : {&nodes, &fixed})
        for (const RegionNode* n : *list) place[placeOf(n)] = n->coordinates[0], place[placeOf(n) + 1] = n->coordinates[1];
    std::vector<std::array<size_t, 3>> corners;
    {
        size_t c = 0;
        for (const RegionElement* e : elements) {
            const int32_t n = e->nodeCount;
            for (int32_t k = 0; k < n; ++k, ++c)
                if (slots[c] >= 0)
                    corners.push_back({2 * static_cast<size_t>(slots[c]), placeOf(e->nodes[(k + n - 1) % n]), placeOf(e->nodes[(k + 1) % n])});
        }
    }
    for (size_t i = 0; i < nodes.size(); ++i) start[2 * i] = nodes[i]->coordinates[0], start[2 * i + 1] = nodes[i]->coordinates[1];
    std::vector<uint8_t> wasConvex;
    for (const RegionElement* e : elements) wasConvex.push_back(turnsLeftEverywhere(e));
    // Every node moves at the end of an iteration, from the places all had at its start.
    for (int32_t it = 0; it < iterations && !nodes.empty(); ++it) {
        std::fill(sum.begin(), sum.end(), 0.0);
        for (const auto& [at, before, after] : corners)
            sum[at] += place[before] + place[after], sum[at + 1] += place[before + 1] + place[after + 1];
        // Runs after the sums are complete, so the outcome does not depend on the order of the
        // nodes. The weight is at least 2, as a slot exists because some corner uses it.
        for (size_t i = 0; i < freeCount; ++i) place[2 * i] = sum[2 * i] / weight[i], place[2 * i + 1] = sum[2 * i + 1] / weight[i];
    }
    for (size_t i = 0; i < freeCount && iterations > 0; ++i) nodes[i]->coordinates[0] = place[2 * i], nodes[i]->coordinates[1] = place[2 * i + 1];
    // Plain averaging turns elements over beside a concave boundary: the nodes of an element
    // that was convex and is no longer go back, until every such element is convex again.
    for (bool restored = true; restored;) {
        restored = false;
        size_t c = 0;
        for (size_t i = 0; i < elements.size(); ++i) {
            const RegionElement* e = elements[i];
            const bool back = wasConvex[i] && !turnsLeftEverywhere(e);
            for (int32_t k = 0; k < e->nodeCount; ++k, ++c) {
                if (!back || slots[c] < 0) continue;
                const size_t at = static_cast<size_t>(slots[c]);
                // The comparison is exact because places are put back by copying. Skipping nodes
                // already back lets each return at most once, so the loop ends; at worst the start
                // mesh is reached, in which those elements were convex.
                if (nodes[at]->coordinates[0] == start[2 * at] && nodes[at]->coordinates[1] == start[2 * at + 1]) continue;
                nodes[at]->coordinates[0] = start[2 * at], nodes[at]->coordinates[1] = start[2 * at + 1];
                restored = true;
            }
        }
    }
    // Afterwards the boundary nodes alone are fixed: nodes fixed through placedMark lose the mark
    // here. A pass that must respect them has to call markFixedNodes again.
    for (RegionElement* e : elements)
        for (int32_t k = 0; k < e->nodeCount; ++k) e->nodes[k]->fixedMark = 0;
    for (RegionNode* n : regionMeshLists.boundaryNodes) n->fixedMark = 1;
}

namespace {

// The unit directions of a quad's sides (zero for a side of 1e-29 or less) and its longest side.
double quadSideDirections(const RegionElement* e, double u[4][2]) {
    double longest = 0;
    for (int32_t k = 0; k < 4; ++k) {
        const double* p = e->nodes[k]->coordinates;
        const double* q = e->nodes[(k + 1) % 4]->coordinates;
        double length = std::hypot(q[0] - p[0], q[1] - p[1]);
        longest = std::max(longest, length);
        u[k][0] = length > 1e-29 ? (q[0] - p[0]) / length : 0, u[k][1] = length > 1e-29 ? (q[1] - p[1]) / length : 0;
    }
    return longest;
}

// Finds two consecutive sides that run back on each other. Their directions must be within about
// 11.5 degrees of opposite, and the free ends of the two sides closer than a twentieth of the
// longest side: under 0.5 for a side of 10. The corner given is the one before the tip, so it and
// the one two further on are the pair to merge.
bool findFoldBack(const RegionElement* e, const double u[4][2], double longest, int32_t* corner) {
    for (int32_t b = 0; b < 4; ++b) {
        const double* next = u[(b + 1) % 4];
        if (u[b][0] * next[0] + u[b][1] * next[1] >= -0.98) continue;
        const double* p = e->nodes[b]->coordinates;
        const double* q = e->nodes[(b + 2) % 4]->coordinates;
        if (std::hypot(q[0] - p[0], q[1] - p[1]) < 0.05 * longest) {
            *corner = b;
            return true;
        }
    }
    return false;
}

// Each element the test names a corner b of goes, nodes b and b + 2 merged (at their
// midpoint when both are free; a fixed one stays where it is; never two fixed ones).
void removeElementsByCorner(bool (*test)(const RegionElement*, int32_t*)) {
    // Fresh marks are needed because they decide which node of a pair survives and which nodes may
    // be dropped at the end.
    markFixedNodes();
    auto& elements = regionMeshLists.elements;
    for (RegionElement* e : elements) e->replacedMark = 0;
    ElementAdjacency adjacency;
    bool removed = false;
    for (size_t i = elements.size(); i-- > 0;) {
        RegionElement* element = elements[i];
        int32_t b = -1;
        if (element->nodeCount != 4 || !test(element, &b)) continue;
        RegionNode* survivor = element->nodes[b];
        RegionNode* dropped = element->nodes[(b + 2) % 4];
        if (survivor->fixedMark && dropped->fixedMark) continue;
        if (dropped->fixedMark) std::swap(survivor, dropped);
        if (!survivor->fixedMark)
            for (int c = 0; c < 2; ++c) survivor->coordinates[c] = 0.5 * (survivor->coordinates[c] + dropped->coordinates[c]);
        element->replacedMark = 1;
        adjacency.remove(element);
        // A copy taken after the folded element has left the lists, so the loop rewires just the
        // elements that remain at the dropped node.
        std::vector<RegionElement*> around = adjacency.of(dropped);
        for (RegionElement* e : around) {
            adjacency.remove(e);
            e->nodes[cornerOf(e, dropped)] = survivor;
            adjacency.add(e);
        }
        removed = true;
    }
    if (!removed) return;
    dropReplacedElements();
    // The merged nodes have no element any more and leave usedNodes here, without a mark of their
    // own.
    dropUnusedFreeNodes();
    rebuildEdges();
}

}  // namespace

bool findFoldedCorner(const RegionElement* quad, int32_t* corner) {
    double u[4][2];
    double longest = quadSideDirections(quad, u);
    return findFoldBack(quad, u, longest, corner);
}

// Adds quads with a corner turning against the rest. The fold test goes first, so for a quad with
// both faults its corner is the one used for merging.
bool findFoldedOrInvertedCorner(const RegionElement* quad, int32_t* corner) {
    double u[4][2];
    double longest = quadSideDirections(quad, u);
    if (findFoldBack(quad, u, longest, corner)) return true;
    double turn[4];
    int32_t positive = 0;
    for (int32_t d = 0; d < 4; ++d) {
        const double* in = u[(d + 3) % 4];
        turn[d] = in[0] * u[d][1] - in[1] * u[d][0];
        positive += turn[d] > 0;
    }
    // With fewer than two left turns the odd corner is a left one, otherwise a right one. Three
    // left turns and one right name the right; four of one kind name none, so a quad that is
    // simply clockwise is not reported.
    for (int32_t d = 0; d < 4; ++d)
        if (positive < 2 ? turn[d] > 0 : turn[d] < 0) {
            *corner = d;
            return true;
        }
    return false;
}

void removeFoldedElements() { removeElementsByCorner(findFoldedCorner); }

void removeFoldedOrInvertedElements() { removeElementsByCorner(findFoldedOrInvertedCorner); }

// Builds the side map of the whole mesh for a single corner, so it suits an occasional question
// and not a loop.
bool isCornerEdgeShared(const RegionElement* quad, int32_t corner) {
    return isCornerEdgeShared(directedSidesOf(regionMeshLists.elements), quad, corner);
}

// Relies on the valences that countNodeValences leaves in workCount. The position is that of the
// first node of the pair, whose partner is the next corner round; without a pair it is not
// written.
bool findAdjacentValence3Pair(const RegionElement* quad, int32_t* position) {
    if (quad->nodeCount != 4) return false;
    for (int32_t w = 0; w < 4; ++w) {
        const RegionNode* l = quad->nodes[w];
        const RegionNode* m = quad->nodes[(w + 1) % 4];
        if (!l->fixedMark && !m->fixedMark && l->workCount == 3 && m->workCount == 3) {
            *position = w;
            return true;
        }
    }
    return false;
}

// One more than the index of the pair, so that 0 can mean none: 1 stands for corners 0 and 2, and
// 2 for corners 1 and 3. The caller reads them as pair - 1 and pair + 1.
int32_t findOppositeValence3Pair(const RegionElement* quad) {
    if (quad->nodeCount != 4) return 0;
    for (int32_t pair = 0; pair < 2; ++pair) {
        const RegionNode* r = quad->nodes[pair];
        const RegionNode* s = quad->nodes[pair + 2];
        if (!r->fixedMark && !s->fixedMark && r->workCount == 3 && s->workCount == 3) return pair + 1;
    }
    return 0;
}

// A corner above 2.967 radians, about 170 degrees, cannot serve as a quad's corner when it and
// both its neighbours are fixed, as no smoothing would ever bend it. The index is wrapped twice so
// that k - 1 works for k = 0, giving 5.
bool isUsableHexagonCorner(RegionNode* const nodes[6], const double angles[6], int32_t k) {
    auto at = [](int32_t i) { return ((i % 6) + 6) % 6; };
    return !(angles[at(k)] > 2.967 && nodes[at(k - 1)]->fixedMark && nodes[at(k)]->fixedMark && nodes[at(k + 1)]->fixedMark);
}

// The diagonal joins start and start + 3 and divides the angles there. The other four corners pass
// whole into one quad, so these are the ones that have to be usable.
bool isHexagonSplitValid(RegionNode* const nodes[6], const double angles[6], int32_t start) {
    for (int32_t k : {1, 2, 4, 5})
        if (!isUsableHexagonCorner(nodes, angles, start + k)) return false;
    return true;
}

// Cuts along the shortest permitted diagonal and appends exactly two quads. When none is permitted
// the cut still happens, from corner 0, so callers need to test the validity first. A count other
// than 6 does nothing.
void splitHexagonIntoQuads(RegionNode* const nodes[6], const double angles[6], int32_t count) {
    if (count != 6) return;
    int32_t chosen = 0;
    double shortest = 1e29;
    for (int32_t i = 0; i < 6; ++i) {
        if (!isHexagonSplitValid(nodes, angles, i)) continue;
        const double* a = nodes[i]->coordinates;
        const double* b = nodes[(i + 3) % 6]->coordinates;
        double d = std::hypot(b[0] - a[0], b[1] - a[1]);
        if (d < shortest) shortest = d, chosen = i;
    }
    auto n = [&](int32_t k) { return nodes[(chosen + k) % 6]; };
    appendQuad(n(0), n(1), n(2), n(3));
    appendQuad(n(0), n(3), n(4), n(5));
}

namespace {


// Two free nodes of three elements each, side by side: their four quadrilaterals become
// two over the hexagon round them; then two such nodes opposite in one quadrilateral
// merge at their midpoint and it goes. 1 changed, 0 not, -1 when a patch passes ten.
int32_t repairValence3Pairs() {
    markFixedNodes();
    auto& elements = regionMeshLists.elements;
    for (RegionElement* e : elements) e->replacedMark = 0;
    for (RegionNode* n : regionMeshLists.usedNodes) n->deletedMark = 0;
    countNodeValences();
    ElementAdjacency adjacency;
    // Keeps the valences in workCount in step with the adjacency. The tests for pairs read them,
    // so without this later quads would be judged by old counts.
    auto recount = [](const RegionElement* e, int16_t by) {
        for (int32_t k = 0; k < e->nodeCount; ++k) e->nodes[k]->workCount = static_cast<int16_t>(e->nodes[k]->workCount + by);
    };
    bool changed = false;
    for (size_t x = elements.size(); x-- > 0;) {
        RegionElement* quad = elements[x];
        int32_t w = -1;
        if (quad->replacedMark || !findAdjacentValence3Pair(quad, &w)) continue;
        RegionNode* l = quad->nodes[w];
        RegionNode* m = quad->nodes[(w + 1) % 4];
        std::vector<RegionElement*> patch{quad};
        for (const RegionNode* n : {l, m})
            for (RegionElement* e : adjacency.of(n))
                if (std::find(patch.begin(), patch.end(), e) == patch.end()) patch.push_back(e);
        if (patch.size() > maximumCornerPatch) return -1;
        // Sides that touch neither of the two nodes form the outline of the patch; chained end to
        // end they have to close, and with six corners, for the split to apply.
        std::vector<std::pair<RegionNode*, RegionNode*>> sides;
        for (const RegionElement* e : patch)
            for (int32_t k = 0; k < e->nodeCount; ++k) {
                RegionNode* a = e->nodes[k];
                RegionNode* b = e->nodes[(k + 1) % e->nodeCount];
                if (a != l && a != m && b != l && b != m) sides.push_back({a, b});
            }
        if (sides.empty()) continue;
        std::vector<RegionNode*> polygon{sides[0].first};
        std::vector<uint8_t> taken(sides.size(), 0);
        taken[0] = 1;
        bool closed = false;
        for (RegionNode* end = sides[0].second; polygon.size() <= sides.size();) {
            if (end == polygon[0]) {
                closed = true;
                break;
            }
            polygon.push_back(end);
            size_t next = 0;
            while (next < sides.size() && (taken[next] || sides[next].first != end)) ++next;
            if (next == sides.size()) break;
            taken[next] = 1;
            end = sides[next].second;
        }
        if (!closed || polygon.size() != 6) continue;
        double angles[6];
        for (int32_t k = 0; k < 6; ++k)
            angles[k] = computeFrontAngle(polygon[static_cast<size_t>((k + 5) % 6)]->coordinates, polygon[static_cast<size_t>(k)]->coordinates,
                                          polygon[static_cast<size_t>((k + 1) % 6)]->coordinates);
        bool valid = false;
        for (int32_t i = 0; i < 6 && !valid; ++i) valid = isHexagonSplitValid(polygon.data(), angles, i);
        if (!valid) continue;
        const size_t before = elements.size();
        splitHexagonIntoQuads(polygon.data(), angles, 6);
        // The hexagon itself may be concave, so both new quads are checked. If one is not strictly
        // convex they are cut off the end of the list again, before anything was marked.
        if (!turnsLeftEverywhere(elements[before]) || !turnsLeftEverywhere(elements[before + 1])) {
            elements.resize(before);
            continue;
        }
        for (RegionElement* e : patch) e->replacedMark = 1, adjacency.remove(e), recount(e, -1);
        for (size_t i = before; i < elements.size(); ++i) adjacency.add(elements[i]), recount(elements[i], 1);
        l->deletedMark = m->deletedMark = 1;
        ++pavingRun().valencePairsRepaired;
        changed = true;
    }
    for (size_t x = elements.size(); x-- > 0;) {
        RegionElement* quad = elements[x];
        if (quad->replacedMark) continue;
        const int32_t pair = findOppositeValence3Pair(quad);
        if (!pair) continue;
        RegionNode* r = quad->nodes[pair - 1];
        RegionNode* s = quad->nodes[pair + 1];
        // One place is enough to save, because s is not moved; it just stops being used.
        const double place[2] = {r->coordinates[0], r->coordinates[1]};
        for (int c = 0; c < 2; ++c) r->coordinates[c] = 0.5 * (r->coordinates[c] + s->coordinates[c]);
        std::vector<RegionElement*> around = adjacency.of(s);
        bool convex = true;
        // The elements of s are switched to r for a trial, without touching the adjacency, so the
        // elements of both nodes can be tested with r at the midpoint.
        for (RegionElement* e : around)
            if (e != quad) e->nodes[cornerOf(e, s)] = r;
        for (RegionElement* e : adjacency.of(r))
            if (e != quad) convex = convex && turnsLeftEverywhere(e);
        for (RegionElement* e : around)
            if (e != quad) convex = convex && turnsLeftEverywhere(e);
        if (!convex) {
            // Taken back: the merge would turn a neighbour over.
            for (RegionElement* e : around)
                if (e != quad) e->nodes[cornerOf(e, r)] = s;
            r->coordinates[0] = place[0], r->coordinates[1] = place[1];
            continue;
        }
        for (RegionElement* e : around)
            if (e != quad) {
                e->nodes[cornerOf(e, r)] = s;   // back to the old node for the adjacency to drop it
                adjacency.remove(e);
                e->nodes[cornerOf(e, s)] = r;
                adjacency.add(e);
            }
        // The quad leaves before the counts are joined: 3 - 1 at each node gives 2 + 2 = 4 for the
        // one that remains.
        recount(quad, -1);
        adjacency.remove(quad);
        quad->replacedMark = 1;
        r->workCount = static_cast<int16_t>(r->workCount + s->workCount);
        s->workCount = 0;
        s->deletedMark = 1;
        ++pavingRun().valencePairsRepaired;
        changed = true;
    }
    if (!changed) return 0;
    dropReplacedElements();
    auto& used = regionMeshLists.usedNodes;
    used.erase(std::remove_if(used.begin(), used.end(), [](RegionNode* n) { return n->deletedMark; }), used.end());
    rebuildEdges();
    return 1;
}

}  // namespace

// Corners are repaired before pairs, as the new quads there can create nodes of three elements. It
// stops after a pass in which neither found work, or after three. The result is 1 if anything
// changed, 0 if not, and -1 as soon as either repair gives up.
int32_t repairQuadTopology() {
    int32_t result = 0;
    for (int32_t pass = 0; pass < 3; ++pass) {
        const int32_t corners = repairBadBoundaryCorners();
        if (corners < 0) return -1;
        const int32_t pairs = repairValence3Pairs();
        if (pairs < 0) return -1;
        if (corners == 0 && pairs == 0) break;
        result = 1;
    }
    return result;
}

// Alternates removal, smoothing and repair, because each can open work for the others, until a
// round repairs nothing or eleven rounds have run. False means a patch was too large for a repair,
// and the final smoothing is then left out.
bool cleanUpQuadMesh() {
    for (int32_t pass = 0; pass <= 10; ++pass) {
        removeRedundantElements();
        smoothQuadMesh(100);
        const int32_t repaired = repairQuadTopology();
        if (repaired < 0) return false;
        if (repaired != 1) break;
        smoothQuadMesh(100);
    }
    smoothQuadMesh(100);
    return true;
}
