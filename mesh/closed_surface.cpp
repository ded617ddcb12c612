// The closed surface model: records built from the picked surface meshes or from
// element lists, its checks, orientation and exterior angles. Edge lookups go
// through a hash of node or vertex pairs, so a build is linear in the surface size.
#include "mesh/closed_surface.h"

#include "mesh/region_mesh_records.h"

#include "geometry/frames_and_projections.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/work_lists.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/memory_blocks.h"
#include "platform/program_hooks.h"
#include "platform/reporting.h"
#include "session/selection_state.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Turns surface elements into linked vertex, edge and face records held in one global model, then
// checks that they close up, turns the faces outward and measures the angles at the edges. Both
// builds mark the corner nodes in use, gather nodes, edges and faces into a SurfaceSource, and let
// appendSurfaceRecords make the records. orientClosedSurface then fills in the faces of each edge,
// which the neighbour lookups, the direction check and the angles depend on. The checks leave
// their findings in the edge marks and the visited flags, and the drawing functions read them from
// there, so each drawing belongs right after its own check.
ClosedSurfaceModel closedSurfaceModel;
uint8_t unbalancedEdgeReported = 0;

namespace {

// A list that starts at capacity 0 gets 100 slots on the first record and is extended to 200 when
// the 101st is about to be added.
constexpr int32_t recordListGrowth = 100;
// Below this distance the far corner of the box is taken to be a vertex.
constexpr double cornerVertexDistance = 0.001;

ClosedSurfaceModel& model() { return closedSurfaceModel; }

// The addresses are put in order before mixing, so (a, b) and (b, a) give the same key.
// UnorderedPairEqual calls those two pairs equal, and a hash map needs equal keys to have equal
// hashes; change one only together with the other.
uint64_t pairKey(uintptr_t a, uintptr_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t)a * 0x9E3779B97F4A7C15ull ^ (uint64_t)b;
}

struct PairHash {
    size_t operator()(const std::pair<const void*, const void*>& p) const {
        return (size_t)pairKey((uintptr_t)p.first, (uintptr_t)p.second);
    }
};
struct UnorderedPairEqual {
    bool operator()(const std::pair<const void*, const void*>& a, const std::pair<const void*, const void*>& b) const {
        return (a.first == b.first && a.second == b.second) || (a.first == b.second && a.second == b.first);
    }
};
// First entry (in insertion order) per unordered pair.
using PairIndex = std::unordered_map<std::pair<const void*, const void*>, int32_t, PairHash, UnorderedPairEqual>;

// Any count other than 4 or 8 is taken as a triangle: 3 and 6 give 3 corners, 8 gives 4.
int32_t cornerCountOfNodes(int32_t nodeCount) { return nodeCount == 4 || nodeCount == 8 ? 4 : 3; }
bool isQuadraticNodeCount(int32_t nodeCount) { return nodeCount == 6 || nodeCount == 8; }
// Corner k of an element: every second node of a quadratic one.
Node* cornerNode(const Element* e, int32_t k) { return e->nodes[isQuadraticNodeCount(e->nodeCount) ? 2 * k : k]; }

// Called before a record is appended, so that slot number count exists afterwards. The list may
// move in memory when it grows, which is why its address is passed and why no pointer into the
// list may be kept across a call.
void growList(void*** list, int32_t count, int32_t* capacity) {
    if (count < *capacity) return;
    int32_t next = count + recordListGrowth;
    *list = *list ? (void**)reallocateBlock(*list, next, sizeof(void*)) : (void**)allocateZeroedBlock(next, sizeof(void*));
    *capacity = next;
}

// Adds a single slot at a time: with count 5 and capacity 5 the list becomes 6 long, so each
// append to a full list reallocates it.
void growExactly(void*** list, int32_t count, int32_t* capacity) {
    if (count < *capacity) return;
    int32_t next = count + 1;
    *list = *list ? (void**)reallocateBlock(*list, next, sizeof(void*)) : (void**)allocateZeroedBlock(next, sizeof(void*));
    *capacity = next;
}

// The nodes, elements and edges (pairs of nodes) a build turns into records.
struct SurfaceSource {
    // Has to hold every node that elements and edges refer to, each once. appendSurfaceRecords
    // looks vertices up by node, and a node absent here would give a null vertex.
    std::vector<Node*> nodes;
    std::vector<std::vector<Node*>> elements;   // corner nodes of each face
    // Each pair of nodes once, in either direction. The order here becomes the order of the edge
    // records.
    std::vector<std::pair<Node*, Node*>> edges;
};

// Works in the order vertices, edges, faces, because each kind of record points to those made
// before it. Records are added behind whatever the model already holds.
void appendSurfaceRecords(const SurfaceSource& source) {
    ClosedSurfaceModel& m = model();
    std::unordered_map<const Node*, SurfaceVertex*> vertexOf;
    for (Node* node : source.nodes) {
        SurfaceVertex* v = createSurfaceVertex();
        v->node = node;
        vertexOf[node] = v;
    }
    // Only edges made by this call are indexed. Vertices are made anew too, so an earlier edge
    // could not match a corner of these faces.
    int32_t firstEdge = m.edgeCount;
    for (const auto& pair : source.edges) {
        ClosedSurfaceEdge* edge = createSurfaceEdge();
        edge->ends[0] = vertexOf[pair.first];
        edge->ends[1] = vertexOf[pair.second];
        computeEdgeLength(edge);
    }
    PairIndex edgeIndex;
    // emplace leaves an existing entry alone, so if two edges join the same vertices the lower
    // index stays.
    for (int32_t i = firstEdge; i < m.edgeCount; ++i)
        edgeIndex.emplace(std::pair<const void*, const void*>(m.edges[i]->ends[0], m.edges[i]->ends[1]), i);
    for (const auto& corners : source.elements) {
        SurfaceFace* face = createSurfaceFace();
        int32_t n = (int32_t)corners.size();
        for (int32_t k = 0; k < n; ++k) face->corners[k] = vertexOf[corners[k]];
        computeFaceArea(face);
        computeFaceNormal(face);
        // The first edges in list order joining two corners of the face.
        std::vector<int32_t> found;
        // Tries every pair of corners, not just consecutive ones: three for a triangle, six for a
        // quadrilateral, whose two diagonals match only if some edge joins those corners.
        for (int32_t a = 0; a < n; ++a)
            for (int32_t b = a + 1; b < n; ++b) {
                auto it = edgeIndex.find({face->corners[a], face->corners[b]});
                if (it != edgeIndex.end()) found.push_back(it->second);
            }
        // Sorting puts the edges in list order: indices 7, 2, 5 are stored as 2, 5, 7. Slot k of a
        // face's edges is therefore not the side from corner k to corner k + 1.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        // Each side without an edge record gives its own notice, and its slot is not assigned.
        // This is why later code tests the edge slots for null.
        for (int32_t k = 0; k < n; ++k) {
            if (k < (int32_t)found.size()) face->edges[k] = m.edges[found[(size_t)k]];
            else reportNotice("Wrong formation");
        }
    }
}

void setEnclosingOnAllEdges() {
    for (int32_t i = 0; i < model().edgeCount; ++i) model().edges[i]->enclosing = 1;
}

// Sides of an element as node pairs: consecutive corners (mid-side nodes skipped).
void appendElementSides(const Element* e, SurfaceSource& source, PairIndex& seen) {
    int32_t corners = cornerCountOfNodes(e->nodeCount);
    for (int32_t k = 0; k < corners; ++k) {
        Node* a = cornerNode(e, k);
        Node* b = cornerNode(e, (k + 1) % corners);
        // seen is shared by all elements of a build, so a side between two elements is added by
        // the first and skipped by the second, even though the second normally runs along it the
        // other way.
        if (seen.emplace(std::pair<const void*, const void*>(a, b), 0).second) source.edges.push_back({a, b});
    }
}

std::vector<Node*> cornersOf(const Element* e) {
    std::vector<Node*> corners;
    for (int32_t k = 0; k < cornerCountOfNodes(e->nodeCount); ++k) corners.push_back(cornerNode(e, k));
    return corners;
}

// Marked nodes in node-table order, flagged as on the enclosing surface.
void collectMarkedNodes(SurfaceSource& source) {
    // Walking the node table rather than the elements gives one vertex per node however many
    // elements share it, in an order that does not depend on the selection.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (!node->meshMark) continue;
        // Unlike meshMark, this flag stays set after the build.
        node->onEnclosingSurface = 1;
        source.nodes.push_back(node);
    }
}

// meshMark is scratch space on the nodes. The builds clear it before marking, so that old marks
// add no stray vertices, and again after collecting, so that none are left behind.
void clearNodeMeshMarks() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->meshMark = 0;
}

// Node count of the first element of the first picked surface mesh with elements; 0 when none.
int32_t firstPickedNodeCount(int32_t* firstSurface) {
    // firstSurface is written only when an element is found, so callers set it beforehand.
    for (int32_t s = 0; s < selectionState.pickedSurfaceCount; ++s)
        if (selectionState.pickedSurfaceList[s]->elementCount > 0) {
            *firstSurface = s;
            return selectionState.pickedSurfaceList[s]->elements[0]->nodeCount;
        }
    return 0;
}

void drawEdgeInView(const ClosedSurfaceEdge* edge) {
    int32_t a[2], b[2];
    projectPointToWindow(edge->ends[0]->node->coordinates, a);
    projectPointToWindow(edge->ends[1]->node->coordinates, b);
    moveToPoint(a[0], a[1]);
    lineToPoint(b[0], b[1]);
}

}  // namespace

// --- Element checks -----------------------------------------------------------

bool classifySelectedSurfaceElements() {
    int32_t first = 0;
    int32_t nodeCount = firstPickedNodeCount(&first);
    // With no elements picked the answer is true and the model's corner count and linear flag keep
    // their former values.
    if (nodeCount == 0) return true;
    // The node counts must be identical, not just of the same order: a triangle of 3 nodes next to
    // a quadrilateral of 4 is refused here, while checkUniformElementOrder accepts the pair.
    for (int32_t s = first; s < selectionState.pickedSurfaceCount; ++s)
        for (int32_t e = 0; e < selectionState.pickedSurfaceList[s]->elementCount; ++e)
            if (selectionState.pickedSurfaceList[s]->elements[e]->nodeCount != nodeCount) return false;
    ClosedSurfaceModel& m = model();
    switch (nodeCount) {
        case 3: m.surfaceCornerCount = 3, m.surfaceIsLinear = 1; break;
        case 4: m.surfaceCornerCount = 4, m.surfaceIsLinear = 1; break;
        case 6: m.surfaceCornerCount = 3, m.surfaceIsLinear = 0; break;
        case 8: m.surfaceCornerCount = 4, m.surfaceIsLinear = 0; break;
        default: break;
    }
    return true;
}

bool checkUniformElementOrder() {
    int32_t first = 0;
    int32_t nodeCount = firstPickedNodeCount(&first);
    if (nodeCount == 0) return true;
    // The first element found sets the order. If it has 3 nodes, a later one with 4 passes and one
    // with 6 stops the check with a notice, leaving autoMeshElementOrder unchanged.
    int16_t order = nodeCount == 3 || nodeCount == 4 ? 1 : 2;
    for (int32_t s = 0; s < selectionState.pickedSurfaceCount; ++s)
        for (int32_t e = 0; e < selectionState.pickedSurfaceList[s]->elementCount; ++e) {
            int32_t n = selectionState.pickedSurfaceList[s]->elements[e]->nodeCount;
            bool linear = n == 3 || n == 4;
            bool quadratic = n == 6 || n == 8;
            if ((order == 1 && quadratic) || (order == 2 && linear)) {
                reportNotice("Cannot process intersection between linear and quadratic elements.");
                return false;
            }
        }
    // The order of the selection is the order the automatic meshers then make.
    autoMeshElementOrder = order;
    return true;
}

// --- Builds --------------------------------------------------------------------

void buildClosedSurfaceFromSelection() {
    // Only corner nodes are marked, so the mid-side nodes of quadratic elements never become
    // vertices.
    clearNodeMeshMarks();
    for (int32_t s = 0; s < selectionState.pickedSurfaceCount; ++s) {
        const SurfaceMesh* surface = selectionState.pickedSurfaceList[s];
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            const Element* element = surface->elements[e];
            for (int32_t k = 0; k < cornerCountOfNodes(element->nodeCount); ++k) cornerNode(element, k)->meshMark = 1;
        }
    }
    SurfaceSource source;
    collectMarkedNodes(source);
    clearNodeMeshMarks();
    PairIndex seen;
    // Reads the flag set by classifySelectedSurfaceElements, which must have run for this
    // selection. Linear meshes supply their own edge records; for quadratic ones the edges are
    // derived below from the element sides, corner to corner.
    if (model().surfaceIsLinear) {
        // The union of the meshes' edge records, each pair of nodes once.
        for (int32_t s = 0; s < selectionState.pickedSurfaceCount; ++s) {
            const SurfaceMesh* surface = selectionState.pickedSurfaceList[s];
            for (int32_t i = 0; i < surface->edgeCount; ++i) {
                Node* a = surface->edges[i]->nodes[0];
                Node* b = surface->edges[i]->nodes[1];
                if (seen.emplace(std::pair<const void*, const void*>(a, b), 0).second) source.edges.push_back({a, b});
            }
        }
    }
    for (int32_t s = 0; s < selectionState.pickedSurfaceCount; ++s) {
        const SurfaceMesh* surface = selectionState.pickedSurfaceList[s];
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            source.elements.push_back(cornersOf(surface->elements[e]));
            if (!model().surfaceIsLinear) appendElementSides(surface->elements[e], source, seen);
        }
    }
    appendSurfaceRecords(source);
    // The faces are not oriented here, and the edges do not know their faces yet.
    // orientClosedSurface has to follow before anything asks for a neighbouring face.
    setEnclosingOnAllEdges();
}

// Takes the sides from each element's own node count and neither reads nor sets the model's linear
// flag and corner count. Unlike the build from the selection, it also orients the surface.
void buildClosedSurfaceFromElementLists(Element** const* lists, const int32_t* counts, int32_t listCount) {
    clearNodeMeshMarks();
    for (int32_t l = 0; l < listCount; ++l)
        for (int32_t e = 0; e < counts[l]; ++e)
            for (int32_t k = 0; k < cornerCountOfNodes(lists[l][e]->nodeCount); ++k) cornerNode(lists[l][e], k)->meshMark = 1;
    SurfaceSource source;
    collectMarkedNodes(source);
    clearNodeMeshMarks();
    PairIndex seen;
    for (int32_t l = 0; l < listCount; ++l)
        for (int32_t e = 0; e < counts[l]; ++e) {
            source.elements.push_back(cornersOf(lists[l][e]));
            appendElementSides(lists[l][e], source, seen);
        }
    appendSurfaceRecords(source);
    orientClosedSurface();
    setEnclosingOnAllEdges();
}

// --- Orientation ---------------------------------------------------------------

namespace {

// A null fourth corner is what marks a triangle, so corners[3] must stay null on one.
int32_t cornerCountOf(const SurfaceFace* face) { return face->corners[3] ? 4 : 3; }

// The faces of every edge, in face-list order; a third face is reported once per run.
void recordEdgeFaces() {
    ClosedSurfaceModel& m = model();
    std::unordered_map<const ClosedSurfaceEdge*, std::vector<SurfaceFace*>> facesOf;
    for (int32_t f = 0; f < m.faceCount; ++f)
        for (int32_t k = 0; k < 4; ++k) {
            ClosedSurfaceEdge* edge = m.faces[f]->edges[k];
            if (!edge) continue;
            // A face that holds the same edge in two slots is listed once for it.
            // checkEdgeFaceCounts counts slots instead, so there such a face adds two.
            bool listedBefore = false;
            for (int32_t j = 0; j < k; ++j) listedBefore = listedBefore || m.faces[f]->edges[j] == edge;
            if (!listedBefore) facesOf[edge].push_back(m.faces[f]);
        }
    for (int32_t i = 0; i < m.edgeCount; ++i) {
        ClosedSurfaceEdge* edge = m.edges[i];
        edge->faceCount = 0;
        for (SurfaceFace* face : facesOf[edge]) {
            // The first edge found with a third face keeps two faces and raises the notice. While
            // the flag stays set, further such edges are filled silently, up to the four slots of
            // the record.
            if (edge->faceCount == 2 && !unbalancedEdgeReported) {
                reportNotice("Unbalanced edge face");
                unbalancedEdgeReported = 1;
                break;
            }
            if (edge->faceCount == 4) break;
            edge->faces[edge->faceCount++] = face;
        }
    }
}

// Every face made consistent with a settled neighbour, starting from the first face.
void propagateFaceOrientation() {
    // A breadth-first walk: the faces already settled are the seeds, and each one decides the
    // direction of its unsettled neighbours. Faces that cannot be reached across edges keep the
    // direction they had.
    ClosedSurfaceModel& m = model();
    std::vector<SurfaceFace*> queue;
    for (int32_t f = 0; f < m.faceCount; ++f)
        if (m.faces[f]->settled) queue.push_back(m.faces[f]);
    for (size_t q = 0; q < queue.size(); ++q) {
        SurfaceFace* settled = queue[q];
        for (int32_t k = 0; k < cornerCountOf(settled); ++k) {
            SurfaceFace* across = getFaceAcrossEdge(settled, k);
            if (!across || across->settled) continue;
            if (!isOrientationConsistent(across, settled)) flipFace(across);
            // Set on queueing, so a face enters the queue once and is never flipped again. Two
            // settled faces are not compared with each other; checkFaceDirections finds any pair
            // that still disagrees, as on a one-sided surface.
            across->settled = 1;
            queue.push_back(across);
        }
    }
}

void flipAllFaces() {
    for (int32_t f = 0; f < model().faceCount; ++f) flipFace(model().faces[f]);
}

bool faceHasCorner(const SurfaceFace* face, const SurfaceVertex* vertex) {
    for (int32_t k = 0; k < cornerCountOf(face); ++k)
        if (face->corners[k] == vertex) return true;
    return false;
}

// True when every face was flipped.
bool pointFacesOutward() {
    ClosedSurfaceModel& m = model();
    if (m.vertexCount == 0) return false;
    // far becomes the corner of the bounding box with the largest x, y and z. No part of the solid
    // lies beyond it, so the way from the nearest vertex towards it is taken as leading outward.
    double far[3] = {-searchNone, -searchNone, -searchNone};
    for (int32_t i = 0; i < m.vertexCount; ++i)
        for (int k = 0; k < 3; ++k) far[k] = std::max(far[k], m.vertices[i]->node->coordinates[k]);
    SurfaceVertex* nearest = nullptr;
    double nearestDistance = searchNone;
    for (int32_t i = 0; i < m.vertexCount; ++i) {
        double d = computeDistance(m.vertices[i]->node->coordinates, far);
        if (d < nearestDistance) nearestDistance = d, nearest = m.vertices[i];
    }
    if (nearestDistance >= cornerVertexDistance) {
        double direction[3];
        computeUnitDirection(nearest->node->coordinates, far, direction);
        // Of the faces at that vertex, the one whose normal lies closest to the direction, either
        // way, decides. With products 0.2 and -0.9, best ends as -0.9 and all faces are flipped. A
        // best of zero flips them too.
        double best = 0.0;
        for (int32_t f = 0; f < m.faceCount; ++f) {
            if (!faceHasCorner(m.faces[f], nearest)) continue;
            double dot = computeDotProduct3(direction, m.faces[f]->normal);
            if (std::fabs(dot) > std::fabs(best)) best = dot;
        }
        if (best > 0.0) return false;
        flipAllFaces();
        return true;
    }
    // The vertex is the box corner: its sharpest edge tells the side. (Its first edge
    // may lie flat in a face, where the angle says nothing.)
    double sharpest = -1.0, angle = piValue;
    for (int32_t i = 0; i < m.edgeCount; ++i) {
        ClosedSurfaceEdge* edge = m.edges[i];
        // The angle needs a face on both sides, so edges with fewer are passed over. If none
        // qualifies, angle stays at pi and nothing is flipped.
        if ((edge->ends[0] != nearest && edge->ends[1] != nearest) || !edge->faces[0] || !edge->faces[1]) continue;
        double a = computeEdgeDihedralAngle(edge, edge->faces[0], edge->faces[1]);
        if (std::fabs(a - piValue) > sharpest) sharpest = std::fabs(a - piValue), angle = a;
    }
    // The solid is convex at a corner of its own box, so the exterior angle there must exceed pi.
    // A cube gives 3 pi / 2 with outward normals and pi / 2 with inward ones, and the latter leads
    // to the flip.
    if (angle >= piValue) return false;
    flipAllFaces();
    return true;
}

}  // namespace

void orientClosedSurface() {
    ClosedSurfaceModel& m = model();
    // Has to come first, since getFaceAcrossEdge finds neighbours through the faces stored on the
    // edges.
    recordEdgeFaces();
    // The first face serves as the reference for all others; whether it points outward is settled
    // only afterwards, for all faces together.
    for (int32_t f = 0; f < m.faceCount; ++f) m.faces[f]->settled = f == 0 ? 1 : 0;
    propagateFaceOrientation();
    // Also sorts the model's edge list, so an edge index taken before this call may name another
    // edge after it. Pointers to the records stay valid.
    computeDihedralAngles(m.edges, m.edgeCount);
    // Angles are measured outside the solid: after a flip they are measured again.
    if (pointFacesOutward()) computeDihedralAngles(m.edges, m.edgeCount);
}

// --- Checks --------------------------------------------------------------------

bool checkEdgeFaceCounts() {
    // Counts in mark how many face slots hold each edge; a closed surface gives 2 everywhere. A
    // free border gives 1, a third face gives 3, and both fail. The marks are kept for
    // drawUnbalancedEdges and are lost once checkFaceConnectivity runs.
    ClosedSurfaceModel& m = model();
    for (int32_t i = 0; i < m.edgeCount; ++i) m.edges[i]->mark = 0;
    for (int32_t f = 0; f < m.faceCount; ++f)
        for (int32_t k = 0; k < 4; ++k)
            if (m.faces[f]->edges[k]) ++m.faces[f]->edges[k]->mark;
    bool balanced = true;
    for (int32_t i = 0; i < m.edgeCount; ++i) balanced = balanced && m.edges[i]->mark == 2;
    return balanced;
}

bool checkFaceConnectivity() {
    ClosedSurfaceModel& m = model();
    // From here on mark means that an edge has been queued, no longer how many faces it has.
    for (int32_t i = 0; i < m.edgeCount; ++i) m.edges[i]->mark = 0;
    for (int32_t f = 0; f < m.faceCount; ++f) m.faces[f]->visited = 0;
    if (m.edgeCount > 0) m.edges[0]->mark = 1;
    // Faces by edge, so the flood visits each face once.
    std::unordered_map<const ClosedSurfaceEdge*, std::vector<SurfaceFace*>> facesOf;
    for (int32_t f = 0; f < m.faceCount; ++f)
        for (int32_t k = 0; k < 4; ++k)
            if (m.faces[f]->edges[k]) facesOf[m.faces[f]->edges[k]].push_back(m.faces[f]);
    std::vector<ClosedSurfaceEdge*> queue;
    if (m.edgeCount > 0) queue.push_back(m.edges[0]);
    // Floods from the first edge to its faces, from those to their other edges, and so on. Two
    // separate closed shells each pass the edge count, but only the shell holding the first edge
    // is reached here.
    for (size_t q = 0; q < queue.size(); ++q)
        for (SurfaceFace* face : facesOf[queue[q]]) {
            if (face->visited) continue;
            face->visited = 1;
            for (int32_t k = 0; k < 4; ++k) {
                ClosedSurfaceEdge* edge = face->edges[k];
                if (edge && !edge->mark) edge->mark = 1, queue.push_back(edge);
            }
        }
    // The flood is complete by now, so visited is right for every face even though the loop stops
    // at the first one missed. drawUnconnectedFaces relies on that.
    for (int32_t f = 0; f < m.faceCount; ++f)
        if (!m.faces[f]->visited) {
            reportNotice("Unconnected face exist.");
            return false;
        }
    return true;
}

bool checkFaceDirections() {
    // Needs the faces stored on the edges, so it belongs after orientClosedSurface. A side without
    // a neighbour is skipped and does not count as an error.
    ClosedSurfaceModel& m = model();
    for (int32_t f = 0; f < m.faceCount; ++f)
        for (int32_t k = 0; k < cornerCountOf(m.faces[f]); ++k) {
            SurfaceFace* across = getFaceAcrossEdge(m.faces[f], k);
            if (across && !isOrientationConsistent(m.faces[f], across)) {
                reportNotice("Inconsistent face direction.");
                return false;
            }
        }
    return true;
}

void drawUnbalancedEdges() {
    beginWindowDrawing(programMainView(), 0);
    selectWideLightRedPen();
    // Any count but 2 is drawn, so free borders and edges with too many faces look alike.
    for (int32_t i = 0; i < model().edgeCount; ++i)
        if (model().edges[i]->mark != 2) drawEdgeInView(model().edges[i]);
    selectContrastPen();
    endWindowDrawing();
}

void drawUnconnectedFaces() {
    beginWindowDrawing(programMainView(), 0);
    selectWideLightRedPen();
    for (int32_t f = 0; f < model().faceCount; ++f) {
        const SurfaceFace* face = model().faces[f];
        if (face->visited) continue;
        int32_t n = cornerCountOf(face);
        int32_t p[2];
        // Starting from the last corner closes the outline without an extra line: for a triangle
        // the pen moves to corner 2 and draws to 0, 1 and 2.
        projectPointToWindow(face->corners[n - 1]->node->coordinates, p);
        moveToPoint(p[0], p[1]);
        for (int32_t k = 0; k < n; ++k) {
            projectPointToWindow(face->corners[k]->node->coordinates, p);
            lineToPoint(p[0], p[1]);
        }
    }
    selectContrastPen();
    endWindowDrawing();
}

// --- Lifecycle -----------------------------------------------------------------

void freeClosedSurfaceRecords() {
    // Frees the records and their lists, but neither the vertex rings nor the active lists, which
    // releaseClosedSurface handles. The nodes belong to the mesh and are left alone.
    ClosedSurfaceModel& m = model();
    for (int32_t i = 0; i < m.faceCount; ++i) freeBlock(m.faces[i]);
    for (int32_t i = 0; i < m.vertexCount; ++i) freeBlock(m.vertices[i]);
    for (int32_t i = 0; i < m.edgeCount; ++i) freeBlock(m.edges[i]);
    freeBlock(m.faces), freeBlock(m.edges), freeBlock(m.vertices);
    m.faces = nullptr, m.edges = nullptr, m.vertices = nullptr;
    // The serial counters are not reset, so serials go on rising from one build to the next.
    m.faceCount = m.faceCapacity = m.edgeCount = m.edgeCapacity = m.vertexCount = m.vertexCapacity = 0;
}

void releaseClosedSurface() {
    ClosedSurfaceModel& m = model();
    // The rings are reachable only through the vertices, so they must go before the vertices are
    // freed.
    for (int32_t i = 0; i < m.vertexCount; ++i) freeBlock(m.vertices[i]->ring);
    freeClosedSurfaceRecords();
    freeBlock(m.activeEdges), freeBlock(m.activeVertices);
    m.activeEdges = nullptr, m.activeVertices = nullptr;
    m.activeEdgeCount = m.activeEdgeCapacity = m.activeVertexCount = m.activeVertexCapacity = 0;
}

// --- Record helpers ------------------------------------------------------------

SurfaceFace* createSurfaceFace() {
    // Room is made before the record is stored at faces[faceCount]; the same order holds for edges
    // and vertices below.
    ensureFaceCapacity();
    SurfaceFace* face = allocateArray<SurfaceFace>(1);
    face->serial = model().faceSerial++;
    model().faces[model().faceCount++] = face;
    return face;
}

ClosedSurfaceEdge* createSurfaceEdge() {
    ensureEdgeCapacity();
    ClosedSurfaceEdge* edge = allocateArray<ClosedSurfaceEdge>(1);
    edge->serial = model().edgeSerial++;
    model().edges[model().edgeCount++] = edge;
    return edge;
}

SurfaceVertex* createSurfaceVertex() {
    ensureVertexCapacity();
    SurfaceVertex* vertex = allocateArray<SurfaceVertex>(1);
    vertex->serial = model().vertexSerial++;
    model().vertices[model().vertexCount++] = vertex;
    return vertex;
}

void ensureFaceCapacity() { growList((void***)&model().faces, model().faceCount, &model().faceCapacity); }
void ensureEdgeCapacity() { growList((void***)&model().edges, model().edgeCount, &model().edgeCapacity); }
void ensureVertexCapacity() { growList((void***)&model().vertices, model().vertexCount, &model().vertexCapacity); }
void ensureActiveEdgeCapacity() {
    growExactly((void***)&model().activeEdges, model().activeEdgeCount, &model().activeEdgeCapacity);
}
void ensureActiveVertexCapacity() {
    growExactly((void***)&model().activeVertices, model().activeVertexCount, &model().activeVertexCapacity);
}

// ringCount is a single byte, so n must not exceed 255. The caller fills any new entries.
void resizeVertexRing(SurfaceVertex* vertex, int32_t n) {
    vertex->ring = vertex->ring ? reallocateArray(vertex->ring, n) : allocateArray<ClosedSurfaceEdge*>(n);
    vertex->ringCount = (uint8_t)n;
}

// --- Geometry helpers ----------------------------------------------------------

void computeFaceNormal(SurfaceFace* face) {
    if (cornerCountOf(face) == 3) {
        computePlaneNormal(face->corners[0]->node->coordinates, face->corners[1]->node->coordinates,
                           face->corners[2]->node->coordinates, face->normal);
        return;
    }
    double points[4][3];
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 3; ++j) points[k][j] = face->corners[k]->node->coordinates[j];
    computeQuadrilateralNormal(points, face->normal);
}

void computeFaceArea(SurfaceFace* face) {
    const double* p[4];
    for (int k = 0; k < cornerCountOf(face); ++k) p[k] = face->corners[k]->node->coordinates;
    if (cornerCountOf(face) == 3) {
        face->area = computeTriangleArea(p[0], p[1], p[2]);
        return;
    }
    // Split along the shorter diagonal.
    if (computeDistance(p[0], p[2]) < computeDistance(p[1], p[3]))
        face->area = computeTriangleArea(p[0], p[2], p[3]) + computeTriangleArea(p[0], p[1], p[2]);
    else
        face->area = computeTriangleArea(p[1], p[2], p[3]) + computeTriangleArea(p[0], p[1], p[3]);
}

// The length is stored, not worked out on demand, so it has to be computed again when an end node
// moves.
void computeEdgeLength(ClosedSurfaceEdge* edge) {
    edge->length = computeDistance(edge->ends[0]->node->coordinates, edge->ends[1]->node->coordinates);
}

// Swapping corner 1 with the last reverses the loop and keeps corner 0 first: 0 1 2 3 becomes 0 3
// 2 1. The edge slots need no change because they follow no corner order.
void flipFace(SurfaceFace* face) {
    int32_t last = cornerCountOf(face) - 1;
    std::swap(face->corners[1], face->corners[last]);
    for (int k = 0; k < 3; ++k) face->normal[k] = -face->normal[k];
}

// k is an edge slot, not a side number. Null comes back for an empty slot, for an edge with no
// second face, and when this face is not among the edge's first two.
SurfaceFace* getFaceAcrossEdge(const SurfaceFace* face, int32_t k) {
    const ClosedSurfaceEdge* edge = face->edges[k];
    if (!edge) return nullptr;
    if (edge->faces[0] == face) return edge->faces[1];
    if (edge->faces[1] == face) return edge->faces[0];
    return nullptr;
}

// Neighbours that agree run along their shared side in opposite directions. Corners 0 1 2 agree
// with 1 0 3, but not with 0 1 3. The first shared side found decides, and faces sharing none
// count as consistent.
bool isOrientationConsistent(const SurfaceFace* a, const SurfaceFace* b) {
    int32_t na = cornerCountOf(a), nb = cornerCountOf(b);
    for (int32_t i = 0; i < na; ++i) {
        const SurfaceVertex* a0 = a->corners[i];
        const SurfaceVertex* a1 = a->corners[(i + 1) % na];
        for (int32_t j = 0; j < nb; ++j) {
            const SurfaceVertex* b0 = b->corners[j];
            const SurfaceVertex* b1 = b->corners[(j + 1) % nb];
            if (a0 == b0 && a1 == b1) return false;
            if (a0 == b1 && a1 == b0) return true;
        }
    }
    return true;
}

double computeEdgeDihedralAngle(ClosedSurfaceEdge* edge, SurfaceFace* a, SurfaceFace* b) {
    // s adds up one direction per face, from the middle of the edge to the face's first corner off
    // the edge, and so points to the side towards which the two faces fold.
    double middle[3], s[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k)
        middle[k] = 0.5 * (edge->ends[0]->node->coordinates[k] + edge->ends[1]->node->coordinates[k]);
    for (SurfaceFace* face : {a, b})
        for (int32_t c = 0; c < cornerCountOf(face); ++c) {
            if (face->corners[c] == edge->ends[0] || face->corners[c] == edge->ends[1]) continue;
            double direction[3];
            computeUnitDirection(middle, face->corners[c]->node->coordinates, direction);
            for (int k = 0; k < 3; ++k) s[k] += direction[k];
            break;
        }
    // Renews the normals stored in both faces from their present corner order, so the result
    // follows the latest flips.
    computeFaceNormal(a);
    computeFaceNormal(b);
    double t[3];
    for (int k = 0; k < 3; ++k) t[k] = a->normal[k] + b->normal[k];
    double c = computeGuardedArcCosine(computeDotProduct3(a->normal, b->normal));
    // c is the angle between the normals, 0 when flat. If the normals point to the side the faces
    // fold towards, the angle is below pi, otherwise above: faces at a right angle give pi / 2 in
    // a notch and 3 pi / 2 on a ridge.
    return computeDotProduct3(s, t) >= 0.0 ? piValue - c : piValue + c;
}

void computeDihedralAngles(ClosedSurfaceEdge** edges, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        ClosedSurfaceEdge* edge = edges[i];
        // An edge lacking one of its two faces keeps the angle it had, yet still takes part in the
        // sort below.
        if (edge->faces[0] && edge->faces[1]) edge->exteriorAngle = computeEdgeDihedralAngle(edge, edge->faces[0], edge->faces[1]);
    }
    // Shell sort by decreasing exterior angle.
    for (int32_t gap = n / 2; gap > 0; gap /= 2)
        for (int32_t i = gap; i < n; ++i)
            for (int32_t j = i - gap; j >= 0 && edges[j]->exteriorAngle < edges[j + gap]->exteriorAngle; j -= gap)
                std::swap(edges[j], edges[j + gap]);
}
