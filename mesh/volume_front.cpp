// The front records of the tetrahedral mesher: faces, edges and nodes made, measured,
// linked, removed and compacted, and the consistency checks of their lists.
#include "mesh/volume_front.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "geometry/vector_math.h"
#include "mesh/volume_meshing.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/reporting.h"

// Faces, edges and nodes live in lists of one shared record and are searched through box grids,
// which are built at the first search after an invalidation and then follow creations, moves and
// releases. Removing a face takes it off its edges at once, while its nodes and emptied edges wait
// for compactFrontLists. After a node moves, its faces and edges must be measured again, because
// the searches go by the stored boxes. Edge angles come from the first two faces of an edge, and
// the sharp and uneven edges are mirrored in lists of their own. Edge serials rise along the edge
// list, which compaction relies on.
VolumeFront volumeFront;
uint8_t tetraMesherDisplayActive = 0;

namespace {

void sub(const double* a, const double* b, double* out) {
    for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}
double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1], out[1] = a[2] * b[0] - a[0] * b[2], out[2] = a[0] * b[1] - a[1] * b[0];
}
// A vector no longer than 1e-29 stays as it is, so a zero vector comes back as zero instead of as
// a division by zero.
void unit(double* v) {
    double l = std::sqrt(dot(v, v));
    if (l > 1e-29)
        for (int i = 0; i < 3; ++i) v[i] /= l;
}

}  // namespace

void reportFrontFailure(const char* text) {
    if (volumeFront.logFailures) reportLog("%s\n", text);
    else reportNotice(text);
}

namespace {

// The box a face is listed under in the face grid: that of its nodes and of its stored
// box, which a degenerate face keeps from before.
void faceGridBox(const VolumeFrontFace* face, double lo[3], double hi[3]) {
    for (int i = 0; i < 3; ++i) {
        lo[i] = std::min({face->nodes[0]->coordinates[i], face->nodes[1]->coordinates[i], face->nodes[2]->coordinates[i], face->boxMin[i]});
        hi[i] = std::max({face->nodes[0]->coordinates[i], face->nodes[1]->coordinates[i], face->nodes[2]->coordinates[i], face->boxMax[i]});
    }
}

// The reach is an upper bound over the faces listed so far: it rises here and does not fall when a
// large face goes, until buildFaceGrid starts it again. Infinite and undefined values are left
// out, since one of them would spoil the bound for good.
void noteFaceReach(const VolumeFrontFace* face) {
    double r = std::max(face->longestEdge, face->sizeKey);
    if (std::isfinite(r)) volumeFront.faceReach = std::max(volumeFront.faceReach, r);
}

// The box a face is listed under in the reach grid: its grid box grown by its own reach. A
// reach that is not a number lists it everywhere.
void faceReachBox(const VolumeFrontFace* face, double lo[3], double hi[3]) {
    faceGridBox(face, lo, hi);
    // The 0.0 keeps a negative size from shrinking the box below the face itself.
    double r = std::max({face->longestEdge, face->sizeKey, 0.0});
    if (!std::isfinite(r)) r = HUGE_VAL;
    for (int i = 0; i < 3; ++i) lo[i] -= r, hi[i] += r;
}

// Both face grids use the same item number, the face's slot in gridFaces, and freed slots are
// taken again before the table grows. The face stores the number plus one, so that 0 can mean
// unlisted: the first face gets item 0 and gridItem 1.
void listInFaceGrid(VolumeFrontFace* face) {
    VolumeFront& f = volumeFront;
    int32_t item = (int32_t)f.gridFaces.size();
    if (!f.freeFaceItems.empty()) {
        item = f.freeFaceItems.back();
        f.freeFaceItems.pop_back();
        f.gridFaces[(size_t)item] = face;
    } else f.gridFaces.push_back(face);
    face->gridItem = item + 1;
    double lo[3], hi[3];
    faceGridBox(face, lo, hi);
    f.faceGrid.insert(item, lo, hi);
    faceReachBox(face, lo, hi);
    f.faceReachGrid.insert(item, lo, hi);
    noteFaceReach(face);
}

// A gridItem can be left over from a grid dropped since, so the number alone proves nothing. The
// slot must also lead back to this very face, or a move or removal would hit another face's entry.
bool listedInFaceGrid(const VolumeFrontFace* face) {
    const VolumeFront& f = volumeFront;
    return f.faceGridReady && face->gridItem > 0 && (size_t)face->gridItem <= f.gridFaces.size() &&
           f.gridFaces[(size_t)face->gridItem - 1] == face;
}

// The cell is one and a half times the mean longest side: faces with longest sides 2 and 4 give a
// mean of 3, cells of 4.5, and 9 in the reach grid. An empty front, or a mean that is tiny or not
// finite, falls back to cells of 1.
void buildFaceGrid() {
    VolumeFront& f = volumeFront;
    double sum = 0;
    for (const VolumeFrontFace* g : f.frontFaces) sum += g->longestEdge;
    double cell = f.frontFaces.empty() ? 1 : 1.5 * sum / (double)f.frontFaces.size();
    f.faceGrid.reset(std::isfinite(cell) && cell > 1e-12 ? cell : 1);
    // Boxes grown by about a side each way: cells as wide keep a face in a few of them.
    f.faceReachGrid.reset(2 * f.faceGrid.cellSize());
    f.gridFaces.clear();
    f.freeFaceItems.clear();
    f.faceGridReady = true;
    // Reset before the listing loop, which raises it again through listInFaceGrid.
    f.faceReach = 0;
    // Faces made later take their size from the snapshot: bounded by its sizes.
    for (const FrontFaceSnapshot& shot : f.frontSnapshot)
        if (std::isfinite(shot.values[15])) f.faceReach = std::max(f.faceReach, shot.values[15]);
    for (VolumeFrontFace* g : f.frontFaces) listInFaceGrid(g);
}

}  // namespace

// The face joins the front even when its frame cannot be computed, as the result is not passed on.
// The frame comes before the grid listing, which needs the box and the longest side. The serial is
// the list position at this moment and goes out of date when earlier faces are removed, while made
// keeps counting up.
VolumeFrontFace* createFrontFace(Node* const nodes[3]) {
    auto* face = new VolumeFrontFace{};
    for (int k = 0; k < 3; ++k) face->nodes[k] = nodes[k];
    face->serial = (int32_t)volumeFront.frontFaces.size();
    face->made = ++volumeFront.faceSerials;
    face->listOrder = volumeFront.listOrders++;
    volumeFront.frontFaces.push_back(face);
    computeFrontFaceFrame(face);
    if (volumeFront.faceGridReady) listInFaceGrid(face);
    return face;
}

// Frees the record and its grid slot but does not touch frontFaces or the edges that hold the
// face. The caller must have taken it out of both, as removeFrontFace does.
void releaseFrontFace(VolumeFrontFace* face) {
    if (listedInFaceGrid(face)) {
        int32_t item = face->gridItem - 1;
        volumeFront.faceGrid.remove(item);
        volumeFront.faceReachGrid.remove(item);
        // The emptied slot makes collectGridFaces pass over the item until another face takes the
        // number.
        volumeFront.gridFaces[(size_t)item] = nullptr;
        volumeFront.freeFaceItems.push_back(item);
    }
    delete face;
}

namespace {

// The faces one of the two grids lists over the box.
void collectGridFaces(BoxGrid VolumeFront::*grid, const double lo[3], const double hi[3],
                      std::vector<VolumeFrontFace*>& out) {
    // One table serves both grids because they share item numbers; the member pointer picks which
    // boxes are searched. The previous contents of the output are dropped.
    VolumeFront& f = volumeFront;
    if (!f.faceGridReady) buildFaceGrid();
    thread_local std::vector<int32_t> items;
    (f.*grid).query(lo, hi, items);
    out.clear();
    for (int32_t item : items)
        if (VolumeFrontFace* g = f.gridFaces[(size_t)item]) out.push_back(g);
}

}  // namespace

// The hits are candidates by box alone. A face can be returned without touching the query box, so
// exact tests remain with the caller.
void collectFrontFacesNear(const double lo[3], const double hi[3], std::vector<VolumeFrontFace*>& out) {
    collectGridFaces(&VolumeFront::faceGrid, lo, hi, out);
}

void collectFrontFacesReaching(const double lo[3], const double hi[3], std::vector<VolumeFrontFace*>& out) {
    collectGridFaces(&VolumeFront::faceReachGrid, lo, hi, out);
}

// To be called after a change of sizeKey, or the reach grid keeps the old box and searches can
// miss the face. The plain grid needs no move, since its box does not depend on the size. An
// unlisted face needs nothing: the next build reads the new key.
void noteFrontFaceSizeKey(VolumeFrontFace* face) {
    if (!listedInFaceGrid(face)) return;
    double lo[3], hi[3];
    faceReachBox(face, lo, hi);
    volumeFront.faceReachGrid.move(face->gridItem - 1, lo, hi);
    noteFaceReach(face);
}

// A new stamp makes the skip verdicts stored on edges and faces stale without visiting them. After
// 4294967295 the counter wraps to 0; the old stamps are then cleared and counting restarts at 1,
// so a verdict from long ago cannot match a new stamp.
uint32_t nextFrontCullStamp() {
    VolumeFront& f = volumeFront;
    if (++f.cullStamps == 0) {
        for (VolumeFrontEdge* e : f.frontEdges) e->cullStamp = 0;
        for (VolumeFrontFace* g : f.frontFaces) g->cullStamp = 0;
        f.cullStamps = 1;
    }
    return f.cullStamps;
}

namespace {

// Works as for the faces: a freed slot is reused first, and the stored number is one more than the
// slot so that 0 means unlisted.
void listInEdgeGrid(VolumeFrontEdge* edge) {
    VolumeFront& f = volumeFront;
    int32_t item = (int32_t)f.gridEdges.size();
    if (!f.freeGridItems.empty()) {
        item = f.freeGridItems.back();
        f.freeGridItems.pop_back();
        f.gridEdges[(size_t)item] = edge;
    } else f.gridEdges.push_back(edge);
    edge->gridItem = item + 1;
    f.edgeGrid.insert(item, edge->boxMin, edge->boxMax);
}

// As with faces, the slot must point back to the edge, because the number survives a rebuild of
// the grid.
bool listedInEdgeGrid(const VolumeFrontEdge* edge) {
    const VolumeFront& f = volumeFront;
    return f.edgeGridReady && edge->gridItem > 0 && (size_t)edge->gridItem <= f.gridEdges.size() &&
           f.gridEdges[(size_t)edge->gridItem - 1] == edge;
}

void buildEdgeGrid() {
    VolumeFront& f = volumeFront;
    double sum = 0;
    for (const VolumeFrontEdge* e : f.frontEdges) sum += e->length;
    // Cells a little longer than the mean edge: a search box spans two or three a side.
    double cell = f.frontEdges.empty() ? 1 : 1.5 * sum / (double)f.frontEdges.size();
    f.edgeGrid.reset(std::isfinite(cell) && cell > 1e-12 ? cell : 1);
    f.gridEdges.clear();
    f.freeGridItems.clear();
    f.edgeGridReady = true;
    for (VolumeFrontEdge* e : f.frontEdges) listInEdgeGrid(e);
}

}  // namespace

// No search for an existing edge between the two nodes is made here; linkFaceEdges does that
// first. The serial grows with each edge and the edge goes to the end of the list, which keeps
// frontEdges ascending by serial for the halving search in compactFrontLists.
VolumeFrontEdge* createFrontEdge(Node* a, Node* b) {
    auto* edge = new VolumeFrontEdge{};
    edge->ends[0] = a, edge->ends[1] = b;
    edge->serial = ++volumeFront.edgeSerials;
    computeFrontEdgeExtent(edge);
    volumeFront.frontEdges.push_back(edge);
    if (volumeFront.edgeGridReady) listInEdgeGrid(edge);
    return edge;
}

// Takes the edge out of the sharp and uneven lists and the grid before freeing it, as these would
// otherwise keep a dangling pointer. The caller has to drop it from frontEdges and failedEdges.
void releaseFrontEdge(VolumeFrontEdge* edge) {
    // Erased under the key it was entered with, since frontAngle may have changed since then.
    if (edge->sharpListed) volumeFront.sharpEdges.erase({edge->sharpKey, edge->serial});
    if (edge->unevenListed) volumeFront.unevenEdges.erase(edge->serial);
    if (listedInEdgeGrid(edge)) {
        int32_t item = edge->gridItem - 1;
        volumeFront.edgeGrid.remove(item);
        volumeFront.gridEdges[(size_t)item] = nullptr;
        volumeFront.freeGridItems.push_back(item);
    }
    delete edge;
}

namespace {

// -1 or 1 beyond the closing box on the axis, 0 within.
int closingCode(const Node* n, int axis) {
    const EdgeClosingCulling& c = volumeFront.closingCulling;
    double x = n->coordinates[axis];
    return x < c.lo[axis] ? -1 : x > c.hi[axis] ? 1 : 0;
}

// True when the nodes share one outer side of the box on some axis, so nothing spanned between
// them can enter it. Codes of -1 and 1 on an axis do not count: an edge from one side to the other
// may pass right through.
bool allBeyondOneSide(Node* const* nodes, int count) {
    for (int i = 0; i < 3; ++i) {
        int code = closingCode(nodes[0], i);
        if (!code) continue;
        bool all = true;
        for (int k = 1; k < count && all; ++k) all = closingCode(nodes[k], i) == code;
        if (all) return true;
    }
    return false;
}

// Unset keys are passed over, so a null node does not match an empty entry.
bool isClosingKey(const Node* n) {
    for (const Node* k : volumeFront.closingCulling.key)
        if (k && k == n) return true;
    return false;
}

}  // namespace

namespace {

// -1 or 1 beyond the box of the face culling on the axis of the face's frame, 0 within.
int faceCullingCode(const Node* n, int axis) {
    // The first two axes measure along the face's in-plane directions and the third is the height
    // over its plane, so the box is aligned with the face and not with the model axes.
    const FaceStepCulling& c = volumeFront.faceCulling;
    const double* p = n->coordinates;
    double x = axis == 0 ? dot(p, c.axisU) : axis == 1 ? dot(p, c.axisV) : dot(c.normal, p) - c.planeConstant;
    return x < c.lo[axis] ? -1 : x > c.hi[axis] ? 1 : 0;
}

// The same one-side test as for the closing box, made in the frame of the face.
bool allBeyondOneFaceSide(Node* const* nodes, int count) {
    for (int i = 0; i < 3; ++i) {
        int code = faceCullingCode(nodes[0], i);
        if (!code) continue;
        bool all = true;
        for (int k = 1; k < count && all; ++k) all = faceCullingCode(nodes[k], i) == code;
        if (all) return true;
    }
    return false;
}

bool isFaceCullingOwn(const Node* n) {
    const FaceStepCulling& c = volumeFront.faceCulling;
    return n == c.own[0] || n == c.own[1] || n == c.own[2];
}

}  // namespace

// Works out on demand whether the culling under way may ignore the edge, and stores the verdict
// under the culling's stamp so that later calls just read it. A pending edge closing goes before a
// pending face step. With neither pending, the verdict stored last is returned.
bool frontEdgeSkipped(VolumeFrontEdge* edge) {
    const EdgeClosingCulling& c = volumeFront.closingCulling;
    if (c.pending) {
        if (edge->cullStamp == c.stamp) return edge->skip != 0;
        bool k0 = isClosingKey(edge->ends[0]), k1 = isClosingKey(edge->ends[1]);
        // An edge between two key nodes is skipped and one with a single key node is kept, even
        // when its far end lies outside the box. The box decides for the rest.
        edge->skip = k0 && k1 ? 1 : (k0 || k1) ? 0 : allBeyondOneSide(edge->ends, 2);
        edge->cullStamp = c.stamp;
        return edge->skip != 0;
    }
    const FaceStepCulling& f = volumeFront.faceCulling;
    if (!f.pending || edge->cullStamp == f.stamp) return edge->skip != 0;
    // Here an edge between two nodes of the face is skipped, and one with a single such node is
    // skipped when its other end is in the list of nodes behind. Edges apart from the face are
    // judged by the box.
    bool k0 = isFaceCullingOwn(edge->ends[0]), k1 = isFaceCullingOwn(edge->ends[1]);
    if (k0 && k1) edge->skip = 1;
    else if (k0 || k1) {
        const Node* other = k0 ? edge->ends[1] : edge->ends[0];
        edge->skip = std::find(f.behind.begin(), f.behind.end(), other) != f.behind.end();
    } else edge->skip = allBeyondOneFaceSide(edge->ends, 2);
    edge->cullStamp = f.stamp;
    return edge->skip != 0;
}

// Follows the same order and stamps as frontEdgeSkipped. The faces being worked on, two for a
// closing and one for a face step, are skipped outright; the others go by the box.
bool frontFaceSkipped(VolumeFrontFace* face) {
    const EdgeClosingCulling& c = volumeFront.closingCulling;
    if (c.pending) {
        if (face->cullStamp == c.stamp) return face->skip != 0;
        face->skip = face == c.own[0] || face == c.own[1] ? 1 : allBeyondOneSide(face->nodes, 3);
        face->cullStamp = c.stamp;
        return face->skip != 0;
    }
    const FaceStepCulling& f = volumeFront.faceCulling;
    if (!f.pending || face->cullStamp == f.stamp) return face->skip != 0;
    face->skip = face == f.face ? 1 : allBeyondOneFaceSide(face->nodes, 3);
    face->cullStamp = f.stamp;
    return face->skip != 0;
}

// Fixes the verdicts of the edges and faces round the given nodes from the present coordinates.
// Later calls under the same stamp return these stored verdicts, even if the nodes have moved by
// then.
void settleFrontFaceCullingAt(const std::vector<Node*>& nodes) {
    if (volumeFront.closingCulling.pending || !volumeFront.faceCulling.pending) return;
    // Every face on a node has a side among the edges that end there.
    std::vector<VolumeFrontEdge*> at;
    for (const Node* n : nodes) {
        // The true is needed: without it the search also returns edges that merely pass close to
        // the node.
        collectFrontEdgesAt(n, at, true);
        for (VolumeFrontEdge* e : at) {
            frontEdgeSkipped(e);
            for (VolumeFrontFace* g : e->faces)
                if (g) frontFaceSkipped(g);
        }
    }
}

// Needed after changes that bypass the create and release functions. Both grids are rebuilt at
// their next search, and the next compaction goes over the whole lists instead of relying on the
// noted nodes and edges.
void invalidateFrontEdgeGrid() {
    volumeFront.edgeGridReady = false;
    volumeFront.faceGridReady = false;
    volumeFront.compactWhole = true;
}

namespace {

// The order in which the grid yields edges depends on its cells, so sorting by serial gives
// callers a repeatable order, that of frontEdges.
void sortInEdgeListOrder(std::vector<VolumeFrontEdge*>& edges) {
    std::sort(edges.begin(), edges.end(), [](const VolumeFrontEdge* a, const VolumeFrontEdge* b) {
        return a->serial != b->serial ? a->serial < b->serial : a->gridItem < b->gridItem;
    });
}

}  // namespace

// Callers that filter the result pass false and sort afterwards, which spares sorting edges that
// are about to be dropped.
void collectFrontEdgesNear(const double lo[3], const double hi[3], std::vector<VolumeFrontEdge*>& out, bool inListOrder) {
    VolumeFront& f = volumeFront;
    if (!f.edgeGridReady) buildEdgeGrid();
    thread_local std::vector<int32_t> items;
    f.edgeGrid.query(lo, hi, items);
    out.clear();
    for (int32_t item : items)
        if (VolumeFrontEdge* e = f.gridEdges[(size_t)item]) out.push_back(e);
    if (inListOrder) sortInEdgeListOrder(out);
}

void collectFrontEdgesBetweenFaceNodes(const VolumeFrontFace* face, std::vector<VolumeFrontEdge*>& out) {
    // From the nodes, not the face's box: a degenerate face has none.
    double lo[3], hi[3];
    for (int i = 0; i < 3; ++i) {
        lo[i] = std::min({face->nodes[0]->coordinates[i], face->nodes[1]->coordinates[i], face->nodes[2]->coordinates[i]});
        hi[i] = std::max({face->nodes[0]->coordinates[i], face->nodes[1]->coordinates[i], face->nodes[2]->coordinates[i]});
        // The room grows with the face and with its distance from the origin, where rounding is
        // coarser: from 998 to 1000 it is 2e-6 + 1e-9. The last term keeps it above zero for a
        // face lying flat in a coordinate plane.
        double pad = 1e-6 * (hi[i] - lo[i]) + 1e-12 * std::fabs(hi[i]) + 1e-300;
        lo[i] -= pad, hi[i] += pad;
    }
    // The others in the box go before the sort.
    collectFrontEdgesNear(lo, hi, out, false);
    auto own = [face](const Node* n) { return n == face->nodes[0] || n == face->nodes[1] || n == face->nodes[2]; };
    out.erase(std::remove_if(out.begin(), out.end(), [&own](const VolumeFrontEdge* e) { return !own(e->ends[0]) || !own(e->ends[1]); }),
              out.end());
    sortInEdgeListOrder(out);
}

// With inListOrder the result holds just the edges that end at the node, sorted. Without it the
// raw box hits are returned, among them edges that do not touch the node, and the caller has to
// check the ends.
void collectFrontEdgesAt(const Node* node, std::vector<VolumeFrontEdge*>& out, bool inListOrder) {
    // A little room: an edge's box may miss its own end by a rounding.
    if (!volumeFront.edgeGridReady) buildEdgeGrid();
    double pad = 1e-6 * volumeFront.edgeGrid.cellSize(), lo[3], hi[3];
    for (int i = 0; i < 3; ++i) lo[i] = node->coordinates[i] - pad, hi[i] = node->coordinates[i] + pad;
    collectFrontEdgesNear(lo, hi, out, false);
    if (!inListOrder) return;
    out.erase(std::remove_if(out.begin(), out.end(), [node](const VolumeFrontEdge* e) { return e->ends[0] != node && e->ends[1] != node; }),
              out.end());
    sortInEdgeListOrder(out);
}

// The node also goes on the list of leaving nodes, so the next compaction tests it and drops it
// from frontNodes if no face has taken it by then.
Node* addFrontNode(const double point[3]) {
    Node* node = addNodeAt(point);
    node->onEnclosingSurface = 0;
    volumeFront.frontNodes.push_back(node);
    // Unused until a face takes it.
    volumeFront.leavingNodes.push_back(node);
    return node;
}

bool frontEdgeJoins(Node* a, Node* b, const VolumeFrontEdge* edge) {
    return (edge->ends[0] == a && edge->ends[1] == b) || (edge->ends[0] == b && edge->ends[1] == a);
}

// Finds or makes the edge of each side and enters the face in its next free slot. A face p, q, r
// makes p-q; a neighbour running q to p finds the same edge and takes slot 1. A map passed in must
// already hold the existing edges, since one missing from it would be made twice. Without a map
// the whole edge list is scanned for each side.
void linkFaceEdges(VolumeFrontFace* face, FrontEdgesByEnds* byEnds) {
    for (int i = 0; i < 3; ++i) {
        Node* a = face->nodes[i];
        Node* b = face->nodes[(i + 1) % 3];
        VolumeFrontEdge* found = nullptr;
        if (byEnds) {
            // The key has the smaller pointer first, so both directions of a side lead to one
            // entry.
            auto at = byEnds->find({std::min(a, b), std::max(a, b)});
            if (at != byEnds->end()) found = at->second;
        } else
            for (VolumeFrontEdge* edge : volumeFront.frontEdges)
                if (frontEdgeJoins(a, b, edge)) {
                    found = edge;
                    break;
                }
        if (!found) {
            found = createFrontEdge(a, b);
            if (byEnds) byEnds->emplace(std::make_pair(std::min(a, b), std::max(a, b)), found);
        }
        // A fifth face is still counted, so the build can report it.
        if (found->state < 4) found->faces[found->state] = face;
        // Used as a face count while linking. removeFrontFace does not lower it and
        // checkFrontConsistency sets it to 1, so after either has run countEdgeFaces has to be
        // asked instead.
        ++found->state;
        face->edges[i] = found;
    }
}

// Stops at the first empty slot, which is right because linking fills the slots in order and
// removeFrontFace closes the gaps.
int32_t countEdgeFaces(const VolumeFrontEdge* edge) {
    int32_t n = 0;
    while (n < 4 && edge->faces[n]) ++n;
    return n;
}

// Brings the sharp list in line with the edge, and has to be called whenever frontAngle or
// closeCandidate changes. The angle is part of the key, so a changed angle means leaving and
// entering again: from 0.9 to 0.7, both under the limit, the entry for 0.9 is erased and one for
// 0.7 added.
void noteSharpFrontEdge(VolumeFrontEdge* edge) {
    auto& sharp = volumeFront.sharpEdges;
    const bool wanted = edge->closeCandidate && edge->frontAngle < sharpFrontEdgeAngle;
    if (edge->sharpListed && (!wanted || edge->sharpKey != edge->frontAngle)) {
        sharp.erase({edge->sharpKey, edge->serial});
        edge->sharpListed = 0;
    }
    if (wanted && !edge->sharpListed) {
        edge->sharpKey = edge->frontAngle;
        sharp.emplace(std::make_pair(edge->sharpKey, edge->serial), edge);
        edge->sharpListed = 1;
    }
}

// Lists edges with one, three or four faces; two is the balanced state, and an edge with none is
// left to compaction. An entry is not withdrawn when the count becomes two again, so it says that
// the edge was uneven at some time and readers must count anew.
void noteUnevenFrontEdge(VolumeFrontEdge* edge) {
    if (edge->unevenListed) return;
    int32_t n = countEdgeFaces(edge);
    if (n != 1 && n < 3) return;
    volumeFront.unevenEdges.emplace(edge->serial, edge);
    edge->unevenListed = 1;
}

void relistFrontEdges() {
    // The records of the lists may be freed already: only the keys are dropped.
    volumeFront.sharpEdges.clear();
    volumeFront.unevenEdges.clear();
    for (VolumeFrontEdge* edge : volumeFront.frontEdges) {
        // Cleared first, or the two calls below would take the edge for listed and leave it out of
        // the emptied lists.
        edge->sharpListed = edge->unevenListed = 0;
        noteSharpFrontEdge(edge);
        noteUnevenFrontEdge(edge);
    }
}

// The list runs by angle and then by serial, so the first entry old enough is the sharpest, and
// the older edge wins a tie. With entries (0.5, serial 12) and (0.6, serial 7), a limit of 10
// gives the second. Null when no listed edge is old enough.
VolumeFrontEdge* sharpestFrontEdge(int64_t madeThrough) {
    for (const auto& [key, edge] : volumeFront.sharpEdges)
        if (key.second <= madeThrough) return edge;
    return nullptr;
}

// Takes the face out of the list, its edges and the grids, then frees it; the order of the
// remaining faces is kept. False means a bad index, with nothing changed, or an edge whose cross
// nodes could not be found, in which case the face is gone all the same and the run is marked
// aborted.
bool removeFrontFace(int32_t index) {
    auto& faces = volumeFront.frontFaces;
    if (index < 0 || index >= (int32_t)faces.size()) return false;
    VolumeFrontFace* face = faces[(size_t)index];
    faces.erase(faces.begin() + index);
    bool ok = true;
    // Only an edge between two of its nodes can hold the face: those lie in its box.
    std::vector<VolumeFrontEdge*> near;
    collectFrontEdgesBetweenFaceNodes(face, near);
    for (VolumeFrontEdge* edge : near)
        for (int s = 0; s < 4; ++s) {
            if (edge->faces[s] != face) continue;
            // Closes the gap so that the slots stay filled from the front: A, B, C without A
            // becomes B, C, and the angle is then taken between B and C.
            for (int t = s; t < 3; ++t) edge->faces[t] = edge->faces[t + 1];
            edge->faces[3] = nullptr;
            // The serial is noted beside the pointer because the edge may be freed before the
            // compaction, which can then search by number without reading the record.
            if (!edge->faces[0]) volumeFront.emptiedEdges.emplace_back(edge, edge->serial);
            noteUnevenFrontEdge(edge);
            // Angle and cross nodes depend on the first two slots alone, so a face leaving slot 2
            // or 3 changes neither. An edge left with one face keeps its former angle.
            if (s < 2) {
                updateFrontEdgeAngles(edge);
                if (!findEdgeCrossNodes(edge)) ok = false;
            }
            break;
        }
    // Cleared before the release, as the pointer would otherwise outlive the face.
    if (volumeFront.currentFace == face) volumeFront.currentFace = nullptr;
    for (Node* n : face->nodes) volumeFront.leavingNodes.push_back(n);
    releaseFrontFace(face);
    return ok;
}

namespace {

void compactWholeFrontLists() {
    // Marks by node table position; this runs after every tetrahedron.
    auto listed = [](const Node* n) {
        // The index may serve as a mark position only if the table entry there is this very node;
        // other nodes are kept in the set below.
        return n->index >= 0 && n->index < modelTables.nodeCount && modelTables.nodeTable[n->index] == n;
    };
    // Kept between calls and cleared where it was set: the node table is the whole model's.
    thread_local std::vector<uint8_t> used;
    if (used.size() < (size_t)modelTables.nodeCount) used.resize((size_t)modelTables.nodeCount, 0);
    std::unordered_set<const Node*> usedUnlisted;
    for (VolumeFrontFace* face : volumeFront.frontFaces)
        for (Node* n : face->nodes) {
            if (listed(n)) used[(size_t)n->index] = 1;
            else usedUnlisted.insert(n);
        }
    auto& nodes = volumeFront.frontNodes;
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                               [&](Node* n) { return listed(n) ? !used[(size_t)n->index] : !usedUnlisted.count(n); }),
                nodes.end());
    // Takes back the marks through the same faces that set them, which costs by the size of the
    // front and not of the model. A mark left standing would keep an unused node in a later call.
    for (VolumeFrontFace* face : volumeFront.frontFaces)
        for (Node* n : face->nodes)
            if (listed(n)) used[(size_t)n->index] = 0;
    auto& edges = volumeFront.frontEdges;
    std::vector<VolumeFrontEdge*> kept;
    kept.reserve(edges.size());
    for (VolumeFrontEdge* edge : edges) {
        if (edge->faces[0]) kept.push_back(edge);
        else {
            // failedEdges points into the same records, so its entries are emptied before the edge
            // is freed.
            for (VolumeFrontEdge*& failed : volumeFront.failedEdges)
                if (failed == edge) failed = nullptr;
            releaseFrontEdge(edge);
        }
    }
    edges.swap(kept);
}

// Takes out the items at the positions (ascending, distinct), keeping the order of the rest.
template <typename T>
void eraseAt(std::vector<T>& list, const std::vector<size_t>& at) {
    // From a, b, c, d, e with positions 1 and 3, c moves to 1 and e to 2, and the list is cut to
    // a, c, e. One pass does it, however many items go.
    if (at.empty()) return;
    size_t write = at[0], next = 0;
    for (size_t read = at[0]; read < list.size(); ++read) {
        if (next < at.size() && at[next] == read) {
            ++next;
            continue;
        }
        list[write++] = list[read];
    }
    list.resize(write);
}

// A search at the single point of the node is enough, since a face's grid box includes its nodes.
// This holds as long as the faces of a moved node have had their frames computed again.
bool usedByFrontFace(const Node* n) {
    thread_local std::vector<VolumeFrontFace*> near;
    collectFrontFacesNear(n->coordinates, n->coordinates, near);
    for (const VolumeFrontFace* g : near)
        if (g->nodes[0] == n || g->nodes[1] == n || g->nodes[2] == n) return true;
    return false;
}

}  // namespace

void compactFrontLists() {
    VolumeFront& f = volumeFront;
    // The full pass judges nodes and edges by the faces themselves, so the noted candidates can be
    // dropped unread, even if some were freed meanwhile.
    if (f.compactWhole) {
        compactWholeFrontLists();
        f.compactWhole = false;
        f.leavingNodes.clear();
        f.emptiedEdges.clear();
        return;
    }
    // Only what the removed faces held can have gone: the node list is in the order of the
    // node table and the edge list in that of making, so each is found by halving.
    thread_local std::vector<size_t> at;
    at.clear();
    auto& nodes = f.frontNodes;
    for (Node* n : f.leavingNodes) {
        // A node noted by one removed face may still belong to another, or have been taken up by a
        // new one.
        if (usedByFrontFace(n)) continue;
        auto it = std::lower_bound(nodes.begin(), nodes.end(), n, [](const Node* a, const Node* b) { return a->index < b->index; });
        if (it != nodes.end() && *it == n) at.push_back((size_t)(it - nodes.begin()));
    }
    std::sort(at.begin(), at.end());
    // Neighbouring faces removed together note the same node several times, and eraseAt needs
    // distinct positions.
    at.erase(std::unique(at.begin(), at.end()), at.end());
    eraseAt(nodes, at);
    at.clear();
    auto& edges = f.frontEdges;
    for (const auto& [edge, serial] : f.emptiedEdges) {
        auto it = std::lower_bound(edges.begin(), edges.end(), serial, [](const VolumeFrontEdge* e, int64_t s) { return e->serial < s; });
        // Still listed (the pointer, not a freed record, is compared), and still without a face.
        if (it != edges.end() && *it == edge && (*it)->serial == serial && !edge->faces[0]) at.push_back((size_t)(it - edges.begin()));
    }
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    // Runs before the list is shortened, because the positions refer to the list as it still
    // stands.
    for (size_t i : at) {
        VolumeFrontEdge* edge = edges[i];
        for (VolumeFrontEdge*& failed : f.failedEdges)
            if (failed == edge) failed = nullptr;
        releaseFrontEdge(edge);
    }
    eraseAt(edges, at);
    f.leavingNodes.clear();
    f.emptiedEdges.clear();
}

// A Shell sort with halved gaps: 10 faces are sorted at gaps 5, 2 and 1. It is not stable, so
// faces of equal size end in an order set by this gap sequence, and another sort could order them
// differently.
void sortFrontFacesBySize() {
    auto& f = volumeFront.frontFaces;
    const size_t n = f.size();
    for (size_t gap = n / 2; gap > 0; gap /= 2)
        for (size_t i = gap; i < n; ++i)
            for (size_t j = i; j >= gap && f[j - gap]->sizeKey > f[j]->sizeKey; j -= gap) std::swap(f[j - gap], f[j]);
    // The list order is numbered afresh and the counter set to the count, so faces made later rank
    // behind the sorted ones.
    for (size_t i = 0; i < n; ++i) f[i]->listOrder = (int64_t)i;
    volumeFront.listOrders = (int64_t)n;
}

// Copies the face geometry by value, so it stays readable after faces move or go. The 16 values
// are the three nodes' coordinates (0 to 8), the upper box corner (9 to 11), the lower one (12 to
// 14) and the size key (15). The serial changes with each snapshot and when the front is freed.
void snapshotFrontFaces() {
    auto& shot = volumeFront.frontSnapshot;
    ++volumeFront.snapshotSerial;
    shot.assign(volumeFront.frontFaces.size(), FrontFaceSnapshot{});
    for (size_t f = 0; f < shot.size(); ++f) {
        const VolumeFrontFace* face = volumeFront.frontFaces[f];
        double* v = shot[f].values;
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i) v[3 * k + i] = face->nodes[k]->coordinates[i];
        for (int i = 0; i < 3; ++i) v[9 + i] = face->boxMax[i], v[12 + i] = face->boxMin[i];
        v[15] = face->sizeKey;
        // buildFaceGrid also counts these sizes in; raising the bound here does the same for a
        // grid already built.
        if (std::isfinite(v[15])) volumeFront.faceReach = std::max(volumeFront.faceReach, v[15]);
    }
}

// Deletes the records directly, without the release functions, and then empties the lists and
// drops the grids as a whole. The nodes are only unlisted, not freed. Invalidating also makes the
// next compaction discard noted edges without reading them, which matters since their records are
// gone.
void freeVolumeFront() {
    for (VolumeFrontFace* face : volumeFront.frontFaces) delete face;
    for (VolumeFrontEdge* edge : volumeFront.frontEdges) delete edge;
    volumeFront.frontFaces.clear();
    volumeFront.frontEdges.clear();
    // Has to follow the clearing of frontEdges: with no edges left it just empties the sharp and
    // uneven lists, where before it would read freed records.
    relistFrontEdges();
    invalidateFrontEdgeGrid();
    volumeFront.frontNodes.clear();
    volumeFront.frontSnapshot.clear();
    ++volumeFront.snapshotSerial;
    volumeFront.currentFace = nullptr;
    for (VolumeFrontEdge*& edge : volumeFront.failedEdges) edge = nullptr;
}

namespace {

// For (0,0,0), (2,0,0), (0,1,0) axisU is (1,0,0), the normal (0,0,1) and axisV (0,1,0). The
// squared sides are 4, 5 and 1, so the longest is about 2.236 and the shortest 1. The normal
// follows the node order by the right-hand rule, so swapping two nodes turns the face over.
bool frameFrontFace(VolumeFrontFace* face) {
    const double* p[3] = {face->nodes[0]->coordinates, face->nodes[1]->coordinates, face->nodes[2]->coordinates};
    for (int i = 0; i < 3; ++i) face->centroid[i] = (p[0][i] + p[1][i] + p[2][i]) / 3;
    double t[3];
    sub(p[1], p[0], face->axisU);
    unit(face->axisU);
    sub(p[2], p[0], t);
    unit(t);
    cross(face->axisU, t, face->normal);
    unit(face->normal);
    cross(face->normal, face->axisU, face->axisV);
    unit(face->axisV);
    for (int k = 0; k < 3; ++k) {
        // Measured from the model origin, not from the first node, so any other point is brought
        // into this frame by the same two products.
        face->local[k][0] = dot(p[k], face->axisU);
        face->local[k][1] = dot(p[k], face->axisV);
        face->local[k][2] = 0;
    }
    double longest = 0, shortest = 1e300;
    for (int k = 0; k < 3; ++k) {
        const double* a = face->local[k];
        const double* b = face->local[(k + 1) % 3];
        double s = (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]);
        longest = std::max(longest, s), shortest = std::min(shortest, s);
    }
    face->longestEdge = std::sqrt(longest);
    face->shortestEdge = std::sqrt(shortest);
    // Every computation of the frame sets the size key back to the longest side. A different key
    // must be set afterwards and passed on through noteFrontFaceSizeKey.
    face->sizeKey = face->longestEdge;
    // Written as a negation so that an undefined length fails too. On failure the plane constant
    // and the boxes keep their former values, though the axes, centroid and lengths are already
    // new.
    if (!(face->longestEdge >= 1e-6 && face->longestEdge <= 1e29)) return false;
    face->planeConstant = dot(face->normal, face->centroid);
    for (int i = 0; i < 3; ++i) face->boxMax[i] = -1e29, face->boxMin[i] = 1e29;
    for (int i = 0; i < 2; ++i) face->localMax[i] = -1e29, face->localMin[i] = 1e29;
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 3; ++i) {
            face->boxMax[i] = std::max(face->boxMax[i], p[k][i]);
            face->boxMin[i] = std::min(face->boxMin[i], p[k][i]);
        }
        for (int i = 0; i < 2; ++i) {
            face->localMax[i] = std::max(face->localMax[i], face->local[k][i]);
            face->localMin[i] = std::min(face->localMin[i], face->local[k][i]);
        }
    }
    return true;
}

}  // namespace

// The grid entries are moved even when the frame fails, since the nodes may have moved and the
// lengths have changed.
bool computeFrontFaceFrame(VolumeFrontFace* face) {
    bool framed = frameFrontFace(face);
    if (listedInFaceGrid(face)) {
        double lo[3], hi[3];
        faceGridBox(face, lo, hi);
        volumeFront.faceGrid.move(face->gridItem - 1, lo, hi);
        faceReachBox(face, lo, hi);
        volumeFront.faceReachGrid.move(face->gridItem - 1, lo, hi);
        noteFaceReach(face);
    }
    return framed;
}

// Signed distance, positive on the side the normal points to: normal (0,0,1) and constant 2 give 3
// for a point at z = 5.
double heightAboveFace(const VolumeFrontFace* face, const double p[3]) { return dot(face->normal, p) - face->planeConstant; }

// The box is a cube about the middle, as wide as the edge is long in every direction: from (0,0,0)
// to (2,0,0) it runs from (0,-1,-1) to (2,1,1). It thus has room even across the edge. An edge of
// zero length keeps a zero direction.
void computeFrontEdgeExtent(VolumeFrontEdge* edge) {
    const double* a = edge->ends[0]->coordinates;
    const double* b = edge->ends[1]->coordinates;
    sub(b, a, edge->direction);
    edge->length = std::sqrt(dot(edge->direction, edge->direction));
    if (edge->length > 0)
        for (double& d : edge->direction) d /= edge->length;
    for (int i = 0; i < 3; ++i) {
        double m = (a[i] + b[i]) / 2;
        edge->boxMin[i] = m - edge->length / 2;
        edge->boxMax[i] = m + edge->length / 2;
    }
    if (listedInEdgeGrid(edge)) volumeFront.edgeGrid.move(edge->gridItem - 1, edge->boxMin, edge->boxMax);
}

// Angle between the two faces on the side of their normals; pi is flat. For perpendicular faces
// theta is pi/2, giving pi/2 when the second face rises on the normal side of the first and 3 pi/2
// when it falls away. Both face slots must be filled.
void computeFrontEdgeAngle(VolumeFrontEdge* edge) {
    const VolumeFrontFace* f = edge->faces[0];
    const VolumeFrontFace* g = edge->faces[1];
    double theta = computeGuardedArcCosine(dot(f->normal, g->normal));
    double pq[3];
    sub(g->centroid, f->centroid, pq);
    unit(pq);
    edge->frontAngle = dot(f->normal, pq) > 0 ? piValue - theta : piValue + theta;
}

// Besides the angle this makes the edge a candidate for closing again, whatever it was before, and
// relists it by its sharpness. An edge without two faces is left untouched.
void updateFrontEdgeAngles(VolumeFrontEdge* edge) {
    if (!edge->faces[0] || !edge->faces[1]) return;
    computeFrontEdgeAngle(edge);
    edge->closeCandidate = 1;
    noteSharpFrontEdge(edge);
}

// Stores for each of the first two faces the node opposite the edge. An edge with fewer faces
// counts as fine and keeps its old cross nodes. A face that lacks one of the ends, or has no third
// node, aborts the run.
bool findEdgeCrossNodes(VolumeFrontEdge* edge) {
    if (!edge->faces[0] || !edge->faces[1]) return true;
    for (int s = 0; s < 2; ++s) {
        Node* found = nullptr;
        int ends = 0;
        for (Node* n : edge->faces[s]->nodes) {
            if (n == edge->ends[0] || n == edge->ends[1]) ++ends;
            else if (!found) found = n;
        }
        if (ends < 2 || !found) {
            reportFrontFailure("Wrong cross node");
            meshRunAborted = 1;
            return false;
        }
        edge->crossNodes[s] = found;
    }
    return true;
}

// Neighbours with matching orientation run along their common side in opposite directions: p, q, r
// and q, p, s match on p-q. Two faces that run along it the same way do not count.
bool facesShareReversedEdge(const VolumeFrontFace* a, const VolumeFrontFace* b) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (a->nodes[i] == b->nodes[(j + 1) % 3] && a->nodes[(i + 1) % 3] == b->nodes[j]) return true;
    return false;
}

// Works on a copy, so a pairing can be tried without changing the edge's faces, angle or place in
// the sharp list.
double measureFacePairAngle(VolumeFrontEdge* edge, VolumeFrontFace* first, VolumeFrontFace* second) {
    VolumeFrontEdge probe = *edge;
    probe.faces[0] = first, probe.faces[1] = second, probe.faces[2] = probe.faces[3] = nullptr;
    computeFrontEdgeAngle(&probe);
    return probe.frontAngle;
}

namespace {

bool failCheck(const char* format, int mode) {
    char text[96];
    std::snprintf(text, sizeof text, format, mode);
    reportNotice(text);
    meshRunAborted = 1;
    return false;
}

}  // namespace

// Stops at the first fault found, reports it with the mode number and aborts the run. Outside
// diagnostic mode nothing is looked at and the answer is true. Edges with fewer than two faces
// fail here, so it suits a closed front.
bool checkFrontConsistency(int mode) {
    if (!meshDiagnosticMode) return true;
    std::unordered_set<const Node*> nodes(volumeFront.frontNodes.begin(), volumeFront.frontNodes.end());
    std::unordered_set<const VolumeFrontFace*> faces(volumeFront.frontFaces.begin(), volumeFront.frontFaces.end());
    for (const VolumeFrontFace* face : volumeFront.frontFaces)
        for (const Node* n : face->nodes)
            if (!nodes.count(n)) return failCheck("Missing face nodes(%d)", mode);
    for (VolumeFrontEdge* edge : volumeFront.frontEdges) {
        for (const Node* n : edge->ends)
            if (!nodes.count(n)) return failCheck("Missing edge nodes(%d)", mode);
        if (!edge->faces[0] || !edge->faces[1]) return failCheck("Edge face not assigned(%d)", mode);
        bool first = faces.count(edge->faces[0]) > 0, second = faces.count(edge->faces[1]) > 0;
        if (!first && !second) return failCheck("extraneous edge(%d)", mode);
        if (!first || !second) return failCheck("Edge face is missing(%d)", mode);
        // This overwrites the face count that linkFaceEdges built up.
        edge->state = 1;
    }
    return true;
}

// Reports without aborting, unlike checkFrontConsistency. Edges with none, two or four faces pass
// in silence.
void checkEdgeFaceSlots() {
    if (!meshDiagnosticMode) return;
    for (const VolumeFrontEdge* edge : volumeFront.frontEdges) {
        int32_t n = countEdgeFaces(edge);
        if (n == 1) reportNotice("Missing edge face(1)");
        else if (n == 3) reportNotice("Unbalanced edge face(1)");
    }
}

void checkForDuplicateTetra() {
    if (!meshDiagnosticMode) return;
    // A face whose three neighbours across its sides meet in one node closes a
    // tetrahedron that is still on the front.
    const auto& faces = volumeFront.frontFaces;
    for (const VolumeFrontFace* f : faces) {
        std::vector<const VolumeFrontFace*> around;
        for (const VolumeFrontFace* g : faces) {
            if (g == f) continue;
            int shared = 0;
            // Exactly two common nodes mean a neighbour across a side; one is a mere corner
            // contact, and three is a face on the same nodes.
            for (const Node* n : g->nodes) shared += n == f->nodes[0] || n == f->nodes[1] || n == f->nodes[2];
            if (shared == 2) around.push_back(g);
        }
        if (around.size() < 3) continue;
        // A face can have more than three such neighbours, so each triple is tried. For p, q, r
        // the faces q, p, s and r, q, s and p, r, s share the third node s and are reported; the
        // first find ends the check.
        for (size_t a = 0; a < around.size(); ++a)
            for (size_t b = a + 1; b < around.size(); ++b)
                for (size_t c = b + 1; c < around.size(); ++c) {
                    auto third = [&](const VolumeFrontFace* g) {
                        for (Node* n : g->nodes)
                            if (n != f->nodes[0] && n != f->nodes[1] && n != f->nodes[2]) return n;
                        return (Node*)nullptr;
                    };
                    Node* apex = third(around[a]);
                    if (apex && apex == third(around[b]) && apex == third(around[c])) {
                        reportNotice("Formed tetra exists");
                        return;
                    }
                }
    }
}
