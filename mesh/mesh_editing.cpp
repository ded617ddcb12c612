// Mesh editing: smoothing, reshaping onto a primitive and crack-tip quarter points.
#include "mesh/mesh_editing.h"

#include "mesh/mesh_carving.h"

#include "analysis/options/results_discard.h"
#include "mesh/mesh_refinement.h"

#include "geometry/curve_intersection.h"
#include "geometry/frames_and_projections.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "mesh/mesh_menus.h"
#include "mesh/mesh_operation.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"
#include "platform/reporting.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// One instance holds what must outlive a single call: the picked surface and primitive, the
// iteration count, the panel handle, the tool to restore and the crack-tip display flag. The 100
// is the same iteration default that resetMeshReshaping puts back.
MeshEditingState editingState = {nullptr, nullptr, 100, nullptr, toolNone, 0, 0};

constexpr uint16_t reshapingDialog = 610;
constexpr int16_t itemStick = 1, itemPickSurface = 2, itemPickPrimitive = 3, itemIterations = 4;
// Both crack-tip searches test this before adding, so 300 elements are accepted and the 301st
// makes the command refuse.
constexpr int32_t crackTipElementLimit = 300;

// The caption has the bare id 10 because no code here addresses it; the named ids are the ones the
// command handler and the enabling code use.
const DialogItemTemplate reshapingItems[] = {
    {itemPickSurface, itemPushButton, "Select Surface Mesh", 8, 6, 124, 14, 0},
    {itemPickPrimitive, itemPushButton, "Select Target Primitive", 8, 24, 124, 14, 0},
    {10, itemStaticText, "# of smoothing iteration.", 8, 45, 84, 10, 0},
    {itemIterations, itemEdit, "", 94, 43, 38, 12, 0},
    {itemStick, itemDefaultButton, "Stick Surface Mesh to Primitive", 8, 62, 124, 14, 0},
};
const DialogTemplate reshapingTemplates[] = {
    {reshapingDialog, "Mesh Reshaping", 140, 82, DIALOG_ITEMS(reshapingItems), nullptr},
};
DialogTemplateTable reshapingTemplateTable(reshapingTemplates, 1);

void redrawModel() { requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true); }

// Working storage of one smoothing: each movable node with the nodes it shares an element with.
struct Neighbourhood {
    Node* node;
    std::vector<Node*> neighbours;
};

// The neighbour lists of the movable nodes (meshMark 1) among the listed nodes, in their
// order; neighbours come in node-list order too.
std::vector<Neighbourhood> neighbourhoodsOf(Node* const* nodes, int32_t nodeCount, Element* const* elements,
                                            int32_t elementCount) {
    // Maps a node to its index in the given list, which gives the working arrays below a key.
    // Element nodes that are not in the list are not found here and are skipped, both as movable
    // nodes and as neighbours.
    std::unordered_map<const Node*, int32_t> position;
    position.reserve((size_t)nodeCount * 2);
    for (int32_t i = 0; i < nodeCount; ++i) position.emplace(nodes[i], i);
    // Elements are recorded for movable nodes alone. Fixed nodes still turn up as neighbours
    // later, because the second loop walks all nodes of those elements.
    std::vector<std::vector<int32_t>> elementsOfNode((size_t)nodeCount);
    for (int32_t e = 0; e < elementCount; ++e) {
        const Element* element = elements[e];
        if (!element) continue;
        for (int k = 0; k < element->nodeCount; ++k) {
            auto at = position.find(element->nodes[k]);
            if (at != position.end() && nodes[at->second]->meshMark == 1) elementsOfNode[(size_t)at->second].push_back(e);
        }
    }
    std::vector<Neighbourhood> records;
    // A scratch flag per list position that keeps a neighbour from being added twice when several
    // elements share it. It is shared by all nodes, so the flags set for one node must be cleared
    // again before the next one starts.
    std::vector<uint8_t> mark((size_t)nodeCount, 0);
    std::vector<int32_t> touched;
    for (int32_t i = 0; i < nodeCount; ++i) {
        if (nodes[i]->meshMark != 1 || elementsOfNode[(size_t)i].empty()) continue;
        touched.clear();
        for (int32_t e : elementsOfNode[(size_t)i])
            for (int k = 0; k < elements[e]->nodeCount; ++k) {
                auto at = position.find(elements[e]->nodes[k]);
                // Skips nodes outside the list, the node itself and neighbours already noted. The
                // node's own position therefore does not enter the mean taken in runSweeps.
                if (at == position.end() || at->second == i || mark[(size_t)at->second]) continue;
                mark[(size_t)at->second] = 1;
                touched.push_back(at->second);
            }
        // A node without neighbours gets no record, which guarantees runSweeps a count of at least
        // one to divide by.
        if (touched.empty()) continue;
        // The elements deliver neighbours in arbitrary order. Sorting by list position fixes the
        // order of the later sums, and with it their rounding.
        std::sort(touched.begin(), touched.end());
        Neighbourhood record{nodes[i], {}};
        for (int32_t j : touched) {
            record.neighbours.push_back(nodes[j]);
            // Clearing just the flags that were set costs as much as the neighbour count, not as
            // much as the whole node list.
            mark[(size_t)j] = 0;
        }
        records.push_back(std::move(record));
    }
    return records;
}

// Replaces each recorded node by the plain mean of its neighbours, in place: a node later in the
// list already sees the new positions of earlier ones in the same sweep. The result therefore
// depends on the record order. With neighbours at x = 0, 0, 3 and 5 the node moves to 8 / 4 = 2,
// wherever it was before.
void runSweeps(const std::vector<Neighbourhood>& records, int32_t sweeps) {
    for (int32_t s = 0; s < sweeps; ++s)
        for (const Neighbourhood& r : records) {
            double sum[3] = {0, 0, 0};
            for (const Node* n : r.neighbours)
                for (int k = 0; k < 3; ++k) sum[k] += n->coordinates[k];
            const double count = (double)r.neighbours.size();
            for (int k = 0; k < 3; ++k) r.node->coordinates[k] = sum[k] / count;
        }
}

// For smoothing, mark 1 means movable and 0 fixed; the crack-tip functions reuse the same field
// for "already moved". The value means something only within one operation, so each operation sets
// it anew before reading it.
void markNodes(Node* const* nodes, int32_t count, uint8_t mark) {
    for (int32_t i = 0; i < count; ++i) nodes[i]->meshMark = mark;
}

// Each entry of curves heads a chain linked through next, and the whole chain has to be walked to
// hold the full outline. It must run after the surface's nodes were marked 1, or that marking
// would release the boundary again.
void fixBoundaryCurveNodes(const SurfaceMesh* surface) {
    for (int16_t c = 0; c < surface->curveCount; ++c)
        for (const Curve* s = surface->curves[c]; s; s = s->next) markNodes(s->nodes, s->nodeCount, 0);
}

// Holds the skin of the volume while its interior moves, so the surface meshes, which share these
// nodes, keep their shape. Like the curve version it must follow the marking with 1.
void fixBoundingSurfaceNodes(const VolumeMesh* volume) {
    for (int16_t s = 0; s < volume->surfaceCount; ++s)
        if (const SurfaceMesh* surface = volume->surfaces[s]) markNodes(surface->nodes, surface->nodeCount, 0);
}

// Compares pointers, so a different surface mesh lying at the same place does not count as a
// boundary.
bool boundsSurface(const VolumeMesh* volume, const SurfaceMesh* surface) {
    for (int16_t s = 0; s < volume->surfaceCount; ++s)
        if (volume->surfaces[s] == surface) return true;
    return false;
}

// One pass over the elements' sides: each movable node takes the mean of itself and the
// nodes before and after it in each element holding it.
void smoothSurfaceNodesStep(const SurfaceMesh* surface) {
    std::unordered_map<Node*, std::pair<int32_t, std::array<double, 3>>> sums;
    sums.reserve((size_t)surface->nodeCount * 2);
    for (int32_t i = 0; i < surface->nodeCount; ++i) {
        Node* n = surface->nodes[i];
        // The count starts at 1 with the node's own position, which damps the movement and keeps
        // the later division away from zero.
        sums[n] = {1, {n->coordinates[0], n->coordinates[1], n->coordinates[2]}};
    }
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        const Element* element = surface->elements[e];
        const int n = element->nodeCount;
        for (int j = 0; j < n; ++j) {
            Node* node = element->nodes[j];
            // Fixed nodes collect no sum of their own but still pull on their movable neighbours
            // through before and after.
            if (node->meshMark != 1) continue;
            auto& [count, sum] = sums[node];
            // Adding n before the remainder keeps the index from going negative: with n = 4 and j
            // = 0 it gives 3, the last node of the element.
            const Node* before = element->nodes[(j + n - 1) % n];
            const Node* after = element->nodes[(j + 1) % n];
            // A neighbour across a side shared by two elements is added twice, once from each. An
            // interior node among four quadrilaterals of four nodes thus ends with a count of 1 +
            // 4 * 2 = 9.
            for (int k = 0; k < 3; ++k) sum[(size_t)k] += before->coordinates[k] + after->coordinates[k];
            count += 2;
        }
    }
    // Positions are written only after every element was read, so the whole step works from the
    // old positions and the unordered walk over the map cannot affect the result.
    for (auto& [node, value] : sums)
        if (node->meshMark == 1)
            for (int k = 0; k < 3; ++k) node->coordinates[k] = value.second[(size_t)k] / value.first;
}

// The edges of a solid element as pairs of local nodes.
std::vector<std::pair<int, int>> solidEdgesOf(int nodeCount) {
    // For 10, 15 and 20 nodes an edge is listed as two halves that meet in its mid-edge node. The
    // ten-node element has the halves 0-1 and 1-2 for the edge from corner 0 to corner 2, so
    // mid-edge nodes are smoothed between their corners.
    switch (nodeCount) {
    case 4: return {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    case 6: return {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}};
    case 8:
        return {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    case 10:
        return {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {0, 6}, {6, 9}, {2, 7}, {7, 9}, {4, 8}, {8, 9}};
    case 15:
        return {{0, 1},  {1, 2},   {2, 3},   {3, 4},   {4, 5},  {5, 0},  {9, 10}, {10, 11}, {11, 12},
                {12, 13}, {13, 14}, {14, 9}, {0, 6},   {6, 9},  {2, 7},  {7, 11}, {4, 8},   {8, 13}};
    case 20:
        return {{0, 1},   {1, 2},   {2, 3},   {3, 4},   {4, 5},   {5, 6},  {6, 7},  {7, 0},
                {12, 13}, {13, 14}, {14, 15}, {15, 16}, {16, 17}, {17, 18}, {18, 19}, {19, 12},
                {0, 8},   {8, 12},  {2, 9},   {9, 14},  {4, 10},  {10, 16}, {6, 11}, {11, 18}};
    // An unknown node count contributes no edges. Its nodes then move only if another element
    // supplies edges for them.
    default: return {};
    }
}

// The standard library has no hash for a pair. This one depends on the order of the two pointers,
// as does the pair's equality, so callers must bring both ends into one fixed order before a
// lookup.
struct NodePairHash {
    size_t operator()(const std::pair<Node*, Node*>& p) const {
        return std::hash<const void*>()(p.first) * 31u ^ std::hash<const void*>()(p.second);
    }
};

}  // namespace

MeshEditingState& meshEditingState() { return editingState; }

void initMeshReshaping() { resetMeshReshaping(); }
// The carving shares the intersection's settings and point list.
void initMeshCarving() {
    initIntersectionAndCarvingSettings();
    resetMeshCarving();
}
// Puts the mesh tools back to their starting settings. The crackTipRole stored on the nodes is not
// touched here; only the display flag is.
void resetMeshOperation() {
    resetMeshReshaping();
    resetMeshCarving();
    meshOperationState().booleanOperation = operationAOrB;
    meshOperationState().splittingBoundary = splittingNone;
    editingState.crackTipMarksShown = 0;
}

// ---- Smoothing ---------------------------------------------------------------------------

int32_t smoothingSweepCount(int32_t nodeCount) {
    // Truncated square root with a floor of 5, so larger meshes get more sweeps: 24 nodes give 4
    // and are raised to 5, 400 nodes give 20. A zero or negative count gives 5 as well.
    const int32_t root = nodeCount > 0 ? (int32_t)std::sqrt((double)nodeCount) : 0;
    return root < 5 ? 5 : root;
}

void smoothSurfaceMesh(SurfaceMesh* surface) {
    if (!surface || surface->nodeCount <= 0) return;
    // First every node is released, then the boundary is fixed again; swapping the two steps would
    // let the outline drift.
    markNodes(surface->nodes, surface->nodeCount, 1);
    fixBoundaryCurveNodes(surface);
    // The neighbour lists are built once for all sweeps, because smoothing changes coordinates and
    // not which nodes belong to an element.
    runSweeps(neighbourhoodsOf(surface->nodes, surface->nodeCount, surface->elements, surface->elementCount),
              smoothingSweepCount(surface->nodeCount));
}

void smoothVolumeMesh(VolumeMesh* volume) {
    if (!volume || volume->nodeCount <= 0) return;
    markNodes(volume->nodes, volume->nodeCount, 1);
    // Only nodes that lie on no bounding surface stay movable. A volume whose nodes are all on its
    // skin comes out unchanged.
    fixBoundingSurfaceNodes(volume);
    runSweeps(neighbourhoodsOf(volume->nodes, volume->nodeCount, volume->elements, volume->elementCount),
              smoothingSweepCount(volume->nodeCount));
}

// A selection kind other than surface or volume meshes moves nothing and ends in a plain redraw.
// The model counts as modified only when at least one selected mesh was found.
void smoothSelectedMeshes(int16_t selectionKind) {
    bool moved = false;
    if (selectionKind == selectingSurfaceMeshes) {
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
            if (SurfaceMesh* s = modelTables.surfaceMeshTable[m]; s && s->selected) {
                smoothSurfaceMesh(s);
                moved = true;
            }
    } else if (selectionKind == selectingVolumeMeshes) {
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
            if (VolumeMesh* volume = modelTables.volumeMeshTable[v]; volume && volume->selected) {
                smoothVolumeMesh(volume);
                moved = true;
            }
    }
    // Moved nodes are a change of the model: closing asks to save it.
    if (moved) modelFileState.modelModifiedFlag = 1;
    redrawModel();
}

// Smooths the surfaces bounded by the given curves and then the volumes behind them. It neither
// redraws nor marks the model modified; the returned true tells the caller that meshes were
// smoothed.
bool smoothMeshesBoundedByCurves(Curve* const* curves, int32_t count) {
    if (count <= 0) return false;
    // A set makes the test against each curve of each surface independent of how many curves were
    // passed.
    std::unordered_set<const Curve*> moved(curves, curves + count);
    std::vector<SurfaceMesh*> surfaces;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        SurfaceMesh* s = modelTables.surfaceMeshTable[m];
        for (int16_t c = 0; s && c < s->curveCount; ++c)
            if (moved.count(s->curves[c])) {
                surfaces.push_back(s);
                // One matching curve is enough, and stopping here puts a surface with several
                // matching curves on the list just once.
                break;
            }
    }
    if (surfaces.empty()) return false;
    for (SurfaceMesh* s : surfaces) smoothSurfaceMesh(s);
    // Volumes come after all surfaces, because their interior is averaged towards skin nodes that
    // must already be in their final place.
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (SurfaceMesh* s : surfaces)
            if (volume && boundsSurface(volume, s)) {
                smoothVolumeMesh(volume);
                // Leaves the search after the first match, so a volume bounded by several of these
                // surfaces is smoothed once.
                break;
            }
    }
    return true;
}

// ---- Reshaping onto a primitive -----------------------------------------------------------

void projectNodeOntoPrimitive(Node* node, const SurfacePrimitive* primitive) {
    if (node) projectPointOntoPrimitive(node->coordinates, primitive);
}

void projectPointOntoPrimitive(double* x, const SurfacePrimitive* primitive) {
    // Without a primitive, or without its first point as the origin, the coordinates stay as they
    // are. The same holds for a kind that is neither sphere nor cylinder.
    if (!primitive || !primitive->firstPoint) return;
    const double* origin = primitive->firstPoint->coordinates;
    if (primitive->kind == primitiveSphere) {
        const double d = computeDistance(origin, x);
        // A node at the centre has no direction to move along.
        if (d <= 0) return;
        // Scales the offset from the centre to the length of the radius. With the centre at x = 1,
        // radius 2 and a point at x = 5, d is 4 and s is 0.5, giving 0.5 * 5 + 0.5 * 1 = 3, which
        // is two away from the centre.
        const double s = primitive->radius1 / d;
        for (int k = 0; k < 3; ++k) x[k] = s * x[k] + (1.0 - s) * origin[k];
    } else if (primitive->kind == primitiveCylinder) {
        double frame[3][3];
        buildFrameAlongZAxis(primitive->axis, frame);
        const double d[3] = {x[0] - origin[0], x[1] - origin[1], x[2] - origin[2]};
        double local[3];
        // The rows of the frame serve as local axes, the third running along the primitive. The
        // way back below multiplies by the transpose, which inverts this step only because the
        // axes are perpendicular and of unit length.
        for (int r = 0; r < 3; ++r) local[r] = frame[r][0] * d[0] + frame[r][1] * d[1] + frame[r][2] * d[2];
        const double across = std::sqrt(local[0] * local[0] + local[1] * local[1]);
        // A node on the axis has no direction to move along either.
        if (across <= 0 || primitive->height == 0) return;
        // The radius runs linearly from radius1 at the origin to radius2 at the far end, so cones
        // are covered too. With radii 4 and 2, height 10 and a point at local height 5, t is 0.5
        // and the radius 3. t is not limited to 0..1: beyond the ends the same slope continues.
        const double t = local[2] / primitive->height;
        const double radius = (1.0 - t) * primitive->radius1 + t * primitive->radius2;
        // Only the two components across the axis are scaled. The point keeps its height along the
        // axis, so on a cone it moves radially and not along the surface normal.
        local[0] *= radius / across;
        local[1] *= radius / across;
        for (int k = 0; k < 3; ++k)
            x[k] = origin[k] + frame[0][k] * local[0] + frame[1][k] * local[1] + frame[2][k] * local[2];
    }
}

void smoothVolumeInteriorAlongEdges(VolumeMesh* volume) {
    if (!volume) return;
    // Same release and fixing as in smoothVolumeMesh. The averaging differs: here a node is pulled
    // along element edges only, not by every node it shares an element with, and its own position
    // counts too.
    markNodes(volume->nodes, volume->nodeCount, 1);
    fixBoundingSurfaceNodes(volume);
    // Neighbouring elements repeat their common edges. The set lets each through once, so no
    // neighbour is weighted by the number of elements around the edge, while the vector keeps the
    // order of first appearance.
    std::unordered_set<std::pair<Node*, Node*>, NodePairHash> seen;
    std::vector<std::pair<Node*, Node*>> edges;
    for (int32_t e = 0; e < volume->elementCount; ++e) {
        Element* element = volume->elements[e];
        for (auto [a, b] : solidEdgesOf(element->nodeCount)) {
            Node* p = element->nodes[a];
            Node* q = element->nodes[b];
            // Elements may list the same edge in opposite directions. Ordering the ends by address
            // makes both forms one key.
            if (q < p) std::swap(p, q);
            if (seen.insert({p, q}).second) edges.push_back({p, q});
        }
    }
    std::unordered_map<Node*, std::pair<int32_t, std::array<double, 3>>> sums;
    // A fixed ten passes, independent of the mesh size and of the panel's iteration count. Each
    // pass starts its sums again from the current coordinates.
    for (int pass = 0; pass < 10; ++pass) {
        sums.clear();
        for (int32_t i = 0; i < volume->nodeCount; ++i) {
            Node* n = volume->nodes[i];
            sums[n] = {1, {n->coordinates[0], n->coordinates[1], n->coordinates[2]}};
        }
        for (auto [p, q] : edges) {
            // Both ends are handled separately: a movable end collects the position of the other
            // one, even when that other end is fixed.
            if (p->meshMark == 1) {
                auto& s = sums[p];
                for (int k = 0; k < 3; ++k) s.second[(size_t)k] += q->coordinates[k];
                ++s.first;
            }
            if (q->meshMark == 1) {
                auto& s = sums[q];
                for (int k = 0; k < 3; ++k) s.second[(size_t)k] += p->coordinates[k];
                ++s.first;
            }
        }
        // As in the surface step, nothing moves until all edges of the pass were summed.
        for (auto& [node, value] : sums)
            if (node->meshMark == 1)
                for (int k = 0; k < 3; ++k) node->coordinates[k] = value.second[(size_t)k] / value.first;
    }
}

void stickSurfaceMeshToPrimitive(SurfaceMesh* surface, const SurfacePrimitive* primitive) {
    if (!surface) return;
    markNodes(surface->nodes, surface->nodeCount, 1);
    // Nodes on the boundary curves are neither projected nor smoothed, so the surface stays joined
    // to its neighbours there even if the curves do not lie on the primitive.
    fixBoundaryCurveNodes(surface);
    auto projectMarked = [&] {
        for (int32_t i = 0; i < surface->nodeCount; ++i)
            if (surface->nodes[i]->meshMark == 1) projectNodeOntoPrimitive(surface->nodes[i], primitive);
    };
    // Projection crowds nodes unevenly and smoothing spreads them but pulls them off the primitive
    // again, so the two alternate.
    for (int32_t pass = 0; pass < editingState.reshapingIterations; ++pass) {
        projectMarked();
        smoothSurfaceNodesStep(surface);
    }
    // The last step must be a projection, since the preceding smoothing left the nodes slightly
    // off the primitive. With zero iterations this is the only movement of the surface.
    projectMarked();
    // The volumes on either side share the moved skin nodes; their interior has to follow, or the
    // elements next to the surface would be squeezed or stretched.
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        if (VolumeMesh* volume = modelTables.volumeMeshTable[v]; volume && boundsSurface(volume, surface))
            smoothVolumeInteriorAlongEdges(volume);
    modelFileState.modelModifiedFlag = 1;
    redrawModel();
}

namespace {

intptr_t reshapingPanelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    return handleMeshToolPanelMessage(window, message, word, lng, &editingState.reshapingPanel, handleMeshReshapingCommand);
}

bool anySurfaceMeshSelected() {
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
        if (modelTables.surfaceMeshTable[m] && modelTables.surfaceMeshTable[m]->selected) return true;
    return false;
}
bool anyPrimitiveSelected() {
    for (int32_t p = 0; p < modelTables.surfacePrimitiveCount; ++p)
        if (modelTables.surfacePrimitiveTable[p] && modelTables.surfacePrimitiveTable[p]->selected) return true;
    return false;
}
void setItemEnabled(int16_t item, bool enabled) {
    if (enabled) enableDialogItem(editingState.reshapingPanel, item);
    else disableDialogItem(editingState.reshapingPanel, item);
}

}  // namespace

void openMeshReshapingWindow() {
    // A second call while the tool is running only brings the panel forward and keeps the picks
    // made so far.
    if (isRunningCommand(commandMeshReshaping) && editingState.reshapingPanel) {
        raiseWindow(editingState.reshapingPanel);
        return;
    }
    // Must be read before the selectTool call further down replaces the current tool;
    // closeMeshReshapingWindow restores it.
    editingState.toolBeforeReshaping = toolState[wordCurrentTool];
    leaveCurrentCommand(commandMeshReshaping);
    setRunningCommand(commandMeshReshaping);
    editingState.reshapingPanel =
        createPlacedDialog(reshapingDialog, "Mesh Reshaping", &anchorRightOfView, reshapingPanelProc);
    activePanel = editingState.reshapingPanel;
    editingState.reshapingSurface = nullptr;
    editingState.reshapingPrimitive = nullptr;
    if (!editingState.reshapingPanel) return;
    // Picking starts with the surface: its selection tool is active, while the primitive button
    // waits for a selection and the stick button for both picks.
    setItemEnabled(itemPickSurface, true);
    selectTool(toolSelectSurfaceMesh);
    setItemEnabled(itemPickPrimitive, false);
    setItemEnabled(itemStick, false);
    setDialogItemInt(editingState.reshapingPanel, itemIterations, editingState.reshapingIterations);
}

// Drives the panel as a small sequence: pick a surface and a primitive in either order, then
// stick. The two pointers in editingState record how far the user has come.
void handleMeshReshapingCommand(int16_t item) {
    WindowRef panel = editingState.reshapingPanel;
    if (!panel) return;
    switch (item) {
    case itemStick:
        setItemEnabled(itemStick, false);
        stickSurfaceMeshToPrimitive(editingState.reshapingSurface, editingState.reshapingPrimitive);
        // Both picks are dropped after use, so the next round needs a fresh surface and primitive.
        // The iteration count is kept.
        editingState.reshapingSurface = nullptr;
        editingState.reshapingPrimitive = nullptr;
        selectTool(toolSelectSurfaceMesh);
        break;
    case itemPickSurface:
        // Takes the first selected surface in table order. The loop condition also keeps a pick
        // that is already held.
        for (int32_t m = 0; m < modelTables.surfaceMeshCount && !editingState.reshapingSurface; ++m)
            if (modelTables.surfaceMeshTable[m]->selected) editingState.reshapingSurface = modelTables.surfaceMeshTable[m];
        if (!editingState.reshapingSurface) break;
        // The selection is cleared once its result is stored, so the picked surface no longer
        // shows as selected and does not count in anySurfaceMeshSelected.
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) modelTables.surfaceMeshTable[m]->selected = 0;
        // Whichever pick comes second enables the stick button; after a first pick the tool
        // changes to the one for the missing kind.
        if (editingState.reshapingPrimitive) setItemEnabled(itemStick, true);
        else selectTool(toolSelectSurface);
        setItemEnabled(itemPickSurface, false);
        redrawModel();
        break;
    case itemPickPrimitive:
        for (int32_t p = 0; p < modelTables.surfacePrimitiveCount && !editingState.reshapingPrimitive; ++p)
            if (modelTables.surfacePrimitiveTable[p]->selected) editingState.reshapingPrimitive = modelTables.surfacePrimitiveTable[p];
        if (!editingState.reshapingPrimitive) break;
        for (int32_t p = 0; p < modelTables.surfacePrimitiveCount; ++p) modelTables.surfacePrimitiveTable[p]->selected = 0;
        if (editingState.reshapingSurface) setItemEnabled(itemStick, true);
        else selectTool(toolSelectSurfaceMesh);
        setItemEnabled(itemPickPrimitive, false);
        redrawModel();
        break;
    case itemIterations: {
        int32_t count;
        // An unreadable or negative entry leaves the previous count in force, and count is not
        // read when the conversion fails. Zero is allowed and means a single projection without
        // smoothing.
        if (getDialogItemInt(panel, itemIterations, &count) && count >= 0) editingState.reshapingIterations = count;
        break;
    }
    default: break;
    }
}

void updateMeshReshapingSelection(int16_t selectionKind) {
    if (!editingState.reshapingPanel || activePanel != editingState.reshapingPanel) return;
    // A selection kind other than surface meshes refreshes the primitive button, whatever it is.
    // The stick button is not handled here, since it depends on stored picks and not on the
    // selection.
    if (selectionKind == selectingSurfaceMeshes) setItemEnabled(itemPickSurface, anySurfaceMeshSelected());
    else setItemEnabled(itemPickPrimitive, anyPrimitiveSelected());
}

void closeMeshReshapingWindow(int16_t newCode) {
    // Also called with the code of whatever the user starts next, a command or a tool; starting
    // this same command must not close its own panel.
    if (newCode == commandMeshReshaping) return;
    // The panel picks with the selection tools: choosing one keeps it.
    if (newCode >= toolSelectNode && newCode <= toolSelectVolumeElement) return;
    // The stored handle is cleared before the window closes, so a command that arrives during the
    // closing finds no panel and returns at once.
    WindowRef window = editingState.reshapingPanel;
    editingState.reshapingPanel = nullptr;
    if (activePanel == window) activePanel = nullptr;
    closeWindowQuietly(window);
    finishCommandExit();
    // The former tool comes back last, after the command has been left; toolNone means there was
    // none to restore.
    if (editingState.toolBeforeReshaping != toolNone) selectTool(editingState.toolBeforeReshaping);
}

// Forgets the panel handle but does not close a window; closing belongs to
// closeMeshReshapingWindow. The remembered tool stays as it is.
void resetMeshReshaping() {
    editingState.reshapingSurface = nullptr;
    editingState.reshapingPrimitive = nullptr;
    editingState.reshapingPanel = nullptr;
    editingState.reshapingIterations = 100;
}

// ---- Crack tip -----------------------------------------------------------------------------

namespace {

// Puts the mid-edge node a quarter of the way from the tip to the far corner: with the tip at 0
// and the far corner at 8 it lands at 2 instead of 4. In quadratic elements this placement
// reproduces the inverse square root strain singularity at a crack tip. The old position is saved
// for the toggle, so one run must call this only once per node.
void moveToQuarterPoint(Node* mid, const Node* tip, const Node* far) {
    for (int k = 0; k < 3; ++k) {
        mid->savedPosition[k] = mid->coordinates[k];
        mid->coordinates[k] = 0.25 * far->coordinates[k] + 0.75 * tip->coordinates[k];
    }
}

// Roles are 1 for a selected tip or front node, -1 for a mid-edge node moved to its quarter point
// and 0 for the rest. The toggle relies on the -1 entries lasting after the command.
void clearCrackTipRoles() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->crackTipRole = 0;
}

bool holdsNode(const Element* element, int16_t role) {
    for (int k = 0; k < element->nodeCount; ++k)
        if (element->nodes[k]->crackTipRole == role) return true;
    return false;
}

// Common end of the planar and solid placement, reached only after nodes were handled. Recording
// the command is what makes isCrackTipLastStep true.
void finishCrackTip() {
    editingState.crackTipMarksShown = 1;
    modelFileState.modelModifiedFlag = 1;
    setLastCommand(commandCrackTip);
}

// Per corner of a quadratic solid: the three edges leaving it as (mid-edge node, far corner).
struct CornerEdges {
    int corner;
    int edges[3][2];
};
// Uses the same local numbering as solidEdgesOf. In the ten-node element corner 4 has {3, 2},
// meaning that node 3 lies between corners 4 and 2. An edge appears twice in the table, once from
// each end, because either end may be on the crack front. Other node counts give an empty list and
// leave the element alone.
std::vector<CornerEdges> cornerEdgesOf(int nodeCount) {
    switch (nodeCount) {
    case 10:
        return {{0, {{1, 2}, {5, 4}, {6, 9}}}, {2, {{1, 0}, {3, 4}, {7, 9}}},
                {4, {{3, 2}, {5, 0}, {8, 9}}}, {9, {{6, 0}, {7, 2}, {8, 4}}}};
    case 15:
        return {{0, {{1, 2}, {5, 4}, {6, 9}}},      {2, {{1, 0}, {3, 4}, {7, 11}}},
                {4, {{3, 2}, {5, 0}, {8, 13}}},     {9, {{6, 0}, {10, 11}, {14, 13}}},
                {11, {{7, 2}, {10, 9}, {12, 13}}},  {13, {{8, 4}, {14, 9}, {12, 11}}}};
    case 20:
        return {{0, {{1, 2}, {7, 6}, {8, 12}}},     {2, {{1, 0}, {3, 4}, {9, 14}}},
                {4, {{3, 2}, {5, 6}, {10, 16}}},    {6, {{5, 4}, {7, 0}, {11, 18}}},
                {12, {{8, 0}, {13, 14}, {19, 18}}}, {14, {{9, 2}, {13, 12}, {15, 16}}},
                {16, {{10, 4}, {15, 14}, {17, 18}}}, {18, {{11, 6}, {19, 12}, {17, 16}}}};
    default: return {};
    }
}

}  // namespace

bool placeCrackTipQuarterPointsPlanar() {
    clearCrackTipRoles();
    Node* tip = nullptr;
    int32_t selected = 0;
    // Stops at the second selected node, which is already enough to refuse; tip keeps the first
    // one.
    for (int32_t i = 0; i < modelTables.nodeCount && selected < 2; ++i)
        if (Node* n = modelTables.nodeTable[i]; n->selected) {
            n->crackTipRole = 1;
            tip = tip ? tip : n;
            ++selected;
        }
    if (selected == 0) {
        reportNotice("No node for crack tip.");
        return false;
    }
    if (selected > 1) {
        reportNotice("Select only one node at the crack tip.");
        return false;
    }
    std::vector<std::pair<Element*, int>> around;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* s = modelTables.surfaceMeshTable[m];
        for (int32_t e = 0; e < s->elementCount; ++e)
            for (int k = 0; k < s->elements[e]->nodeCount; ++k)
                if (s->elements[e]->nodes[k] == tip) {
                    if ((int32_t)around.size() == crackTipElementLimit) {
                        reportNotice("Too many elements surrounding the crack tip.");
                        return false;
                    }
                    around.push_back({s->elements[e], k});
                    // An element is entered once, together with the local index of the tip, from
                    // which its two sides are derived below.
                    break;
                }
    }
    if (around.size() < 3) {
        reportNotice("The crack tip should be surrounded by at least 3 elements");
        return false;
    }
    // In a surface mesh, up to four nodes means a triangle or quadrilateral without mid-side
    // nodes, so there is nothing to move to a quarter point.
    for (const auto& [element, k] : around)
        if (element->nodeCount <= 4) {
            reportNotice("The order of some elements surrounding the crack tip is not quadratic.");
            return false;
        }
    // All refusals lie above this line, so a refused command has not moved any node. The marks are
    // cleared because an earlier smoothing may have left them set.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->meshMark = 0;
    for (const auto& [element, k] : around) {
        const int n = element->nodeCount;
        Node* const* nodes = element->nodes;
        // Element nodes run around the outline with corners and mid-side nodes alternating, so one
        // step from a corner is the mid-side node and two steps the next corner. With n = 6 and k
        // = 0 the sides are (1, 2) and (5, 4). This holds when the tip is a corner node.
        const std::pair<int, int> sides[2] = {{(k + 1) % n, (k + 2) % n}, {(n + k - 1) % n, (n + k - 2) % n}};
        for (auto [mid, far] : sides) {
            // Two elements sharing a side both reach its mid-side node. A second move would save
            // the quarter point as the old position and the toggle could not return to the
            // original one.
            if (nodes[mid]->meshMark == 0) {
                nodes[mid]->meshMark = 1;
                moveToQuarterPoint(nodes[mid], tip, nodes[far]);
            }
            nodes[mid]->crackTipRole = -1;
        }
    }
    finishCrackTip();
    return true;
}

bool placeCrackTipQuarterPointsSolid() {
    clearCrackTipRoles();
    int32_t front = 0;
    // Unlike the planar case any number of nodes may be selected, since in a solid the crack tip
    // is a line of nodes.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (Node* n = modelTables.nodeTable[i]; n->selected) {
            n->crackTipRole = 1;
            ++front;
        }
    if (front == 0) {
        reportNotice("No node for crack tip.");
        return false;
    }
    std::vector<Element*> around;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; e < volume->elementCount; ++e)
            if (holdsNode(volume->elements[e], 1)) {
                if ((int32_t)around.size() == crackTipElementLimit) {
                    reportNotice("Too many elements surrounding the crack tip.");
                    return false;
                }
                around.push_back(volume->elements[e]);
            }
    }
    if (around.size() <= 2) {
        reportNotice("The crack tip should be surrounded by at least 3 elements");
        return false;
    }
    // These are the linear solids. One such element at the front refuses the whole command before
    // anything moves.
    for (const Element* element : around)
        if (element->nodeCount == 4 || element->nodeCount == 6 || element->nodeCount == 8) {
            reportNotice("The order of some elements surrounding the crack tip is not quadratic.");
            return false;
        }
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->meshMark = 0;
    for (Element* element : around)
        for (const CornerEdges& c : cornerEdgesOf(element->nodeCount)) {
            const Node* corner = element->nodes[c.corner];
            // Only corners on the front pull mid-edge nodes. A selected mid-edge node of the front
            // causes no move by itself, because the table lists corners alone.
            if (corner->crackTipRole != 1) continue;
            for (const auto& edge : c.edges) {
                Node* mid = element->nodes[edge[0]];
                const Node* far = element->nodes[edge[1]];
                // Edges along the front keep their mid node.
                if (mid->meshMark != 0 || far->crackTipRole != 0) continue;
                // Edges are shared by several solids; the mark makes the first visit the only one,
                // so the saved position stays the original.
                mid->meshMark = 1;
                moveToQuarterPoint(mid, corner, far);
                mid->crackTipRole = -1;
            }
        }
    finishCrackTip();
    return true;
}

bool placeCrackTipQuarterPoints() {
    const int16_t kind = analysisSettings.activeAnalysisKind;
    // The planar test relies on the order of the codes: everything from elementPlaneStress up to,
    // but not including, elementSolid uses surface elements. Other kinds return false without a
    // notice.
    if (kind == elementSolid) return placeCrackTipQuarterPointsSolid();
    if (kind >= elementPlaneStress && kind < elementSolid) return placeCrackTipQuarterPointsPlanar();
    return false;
}

// Swaps current and saved positions of the moved nodes, so a second call restores the first state
// exactly. It depends on the -1 roles and saved positions left by the last placement.
void toggleCrackTipQuarterPoints() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        if (n->crackTipRole != -1) continue;
        for (int k = 0; k < 3; ++k) std::swap(n->coordinates[k], n->savedPosition[k]);
    }
    editingState.crackTipMarksShown = editingState.crackTipMarksShown ? 0 : 1;
    modelFileState.modelModifiedFlag = 1;
}

bool isCrackTipLastStep() { return toolState[wordLastCommand] == commandCrackTip; }

// ---- Mesh refinement -------------------------------------------------------------------

namespace {

// Visits surface elements first, then volume elements, and passes whether the element is solid.
// The flag is needed because a node count alone is ambiguous: 6 nodes are a quadratic triangle or
// a linear wedge.
template <typename Visit>
void forEachMeshElement(Visit visit) {
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* s = modelTables.surfaceMeshTable[m];
        for (int32_t e = 0; e < s->elementCount; ++e) visit(s->elements[e], false);
    }
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; e < volume->elementCount; ++e) visit(volume->elements[e], true);
    }
}

// With 8 nodes this is true for a surface element and false for a solid, where 8 nodes are the
// linear brick. Counts found in neither this list nor the linear one are classed as neither.
bool isQuadraticCount(int32_t nodes, bool solid) {
    return solid ? nodes == 10 || nodes == 15 || nodes == 20 : nodes == 6 || nodes == 8;
}
bool isLinearCount(int32_t nodes, bool solid) {
    return solid ? nodes == 4 || nodes == 6 || nodes == 8 : nodes == 3 || nodes == 4;
}

// Called only after the mesh was really changed, so a refused or cancelled refinement keeps its
// undo state, stress flag and results.
void finishRefinement() {
    selectionState.undoAvailable = 0;
    analysisSettings.inSituStressApplied = 0;
    modelFileState.modelModifiedFlag = 1;
    discardPendingResults(0);
    redrawModel();
}


}  // namespace

bool areAllElementsLinear() {
    bool linear = true;
    // Tests for the absence of quadratic elements, not for known linear ones. A model without
    // elements therefore passes, and it passes areAllElementsQuadratic as well, while a mixed mesh
    // fails both.
    forEachMeshElement([&](const Element* e, bool solid) { linear = linear && !isQuadraticCount(e->nodeCount, solid); });
    return linear;
}

bool areAllElementsQuadratic() {
    bool quadratic = true;
    forEachMeshElement([&](const Element* e, bool solid) { quadratic = quadratic && !isLinearCount(e->nodeCount, solid); });
    return quadratic;
}

// Returns 4 or 10, the node count of the tetrahedra, 0 for a model without elements, or -1 after a
// notice. Volumes are checked first, then the surfaces must match them.
int16_t checkTetraToHexaMesh() {
    int16_t kind = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; e < volume->elementCount; ++e) {
            const int16_t n = volume->elements[e]->nodeCount;
            if (n != 4 && n != 10) {
                reportNotice("There are non-tetraheldral volume elements!");
                return -1;
            }
            // Zero means no element has been seen yet, so the first one sets the kind and the
            // later ones must agree.
            if (kind != 0 && n != kind) {
                reportNotice("The number of nodes in volume elements is not consistent!");
                return -1;
            }
            kind = n;
        }
    }
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* s = modelTables.surfaceMeshTable[m];
        for (int32_t e = 0; e < s->elementCount; ++e) {
            const int16_t n = s->elements[e]->nodeCount;
            if (n != 3 && n != 6) {
                reportNotice("There are non-triangular surface elements!");
                return -1;
            }
            // Translates a triangle into the tetrahedron it fits: 3 nodes belong to 4, 6 nodes to
            // 10. Ten-node tetrahedra beside a three-node triangle give 4 against 10 and are
            // refused. With no volumes, the surfaces alone decide the kind.
            const int16_t solidKind = n == 3 ? 4 : 10;
            if (kind != 0 && solidKind != kind) {
                reportNotice("The number of nodes in surface elements is not consistent!");
                return -1;
            }
            kind = solidKind;
        }
    }
    return kind;
}

void runMeshRefinementCommand(int16_t item) {
    leaveCurrentCommand(commandMeshRefinement);
    switch (item) {
    case 1:
        // The order of the conditions matters: the subdivision starts only after both
        // confirmations, and the model is marked as changed only if it reports success.
        if (reportQuestion("All the elements will be subdivided.  This action cannot be undone.") &&
            confirmDiscardResults(1, "Subdividing elements", 0) && subdivideAllElements())
            finishRefinement();
        break;
    case 2:
        if (!areAllElementsLinear()) {
            reportNotice("All the elements are not linear!");
            break;
        }
        selectTool(toolSelectNode);
        // Selecting every node before the question shows the user what will be affected. The
        // selection stays if the question is declined.
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->selected = 1;
        redrawModel();
        if (reportQuestion("All the elements will be enhanced to quadratic order.  This action cannot be undone.") &&
            confirmDiscardResults(1, "Making elements quadratic", 0)) {
            makeAllElementsQuadratic();
            // The loop reads the node count again, so nodes that were added by the conversion are
            // selected together with the old ones.
            for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->selected = 1;
            finishRefinement();
        }
        break;
    case 3:
        if (!areAllElementsQuadratic()) {
            reportNotice("All the elements are not quadratic!");
            break;
        }
        if (reportQuestion("All the elements will be split into linear pieces.  This action cannot be undone.") &&
            confirmDiscardResults(1, "Splitting elements", 0)) {
            splitAllElementsIntoLinear();
            finishRefinement();
        }
        break;
    case 4:
        // A kind of -1 has already been reported by the check, and 0 means there is nothing to
        // convert; both end here without asking about the results.
        if (const int16_t kind = checkTetraToHexaMesh(); kind > 0 && confirmDiscardResults(1, "Converting elements", 0)) {
            convertAllTetraToHexa(kind);
            finishRefinement();
        }
        break;
    default: break;
    }
    // Reached for every item, also after a refusal or a cancelled question, so a preceding
    // crack-tip command no longer counts as the last step.
    setLastCommand(commandMeshRefinement);
}

// For a menu with two entries: its second one is the tetrahedron conversion, item 4 of the full
// menu. Other item numbers do nothing, not even leave the running command.
void runMeshRefinementCommandReduced(int16_t item) {
    if (item == 1) runMeshRefinementCommand(1);
    else if (item == 2) runMeshRefinementCommand(4);
}
