// Remeshing of selected surface elements.
#include "mesh/element_remeshing.h"

#include "geometry/curve_lifecycle.h"
#include "geometry/element_facing.h"
#include "mesh/auto_meshing.h"
#include "mesh/element_patches.h"
#include "mesh/element_removal.h"
#include "mesh/marked_edge_chains.h"
#include "mesh/mesh_edges.h"
#include "mesh/mesh_refinement.h"
#include "mesh/region_mesh_records.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"
#include "session/selection_state.h"
#include "session/view_requests.h"
#include "platform/program_hooks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Starts at zero, so the notice is shown until its check box is ticked. The flag's address goes to
// confirmWithoutUndo, and the dialog procedure behind it writes through that address.
ElementRemeshingState remeshingState;

using NodePair = std::pair<const Node*, const Node*>;
// Two neighbours may run their common side in opposite directions, so the pair is put in pointer
// order: keyOf(a, b) equals keyOf(b, a), and both uses fall on one map entry.
NodePair keyOf(const Node* a, const Node* b) { return a < b ? NodePair{a, b} : NodePair{b, a}; }
struct PairHash {
    std::size_t operator()(const NodePair& p) const noexcept {
        return std::hash<const void*>()(p.first) * 31u ^ std::hash<const void*>()(p.second);
    }
};

// Newell's sums without the final division, so the vector's length is twice the element's area. A
// unit square (0,0), (1,0), (1,1), (0,1) at height 0 gives (0, 0, 2). Summed over a patch, large
// elements weigh more than small ones, and a reversed node order flips the sign.
std::array<double, 3> normalOf(const Element* e) {
    std::array<double, 3> n = {0, 0, 0};
    for (int k = 0; k < e->nodeCount; ++k) {
        const double* p = e->nodes[k]->coordinates;
        const double* q = e->nodes[(k + 1) % e->nodeCount]->coordinates;
        n[0] += (p[1] - q[1]) * (p[2] + q[2]);
        n[1] += (p[2] - q[2]) * (p[0] + q[0]);
        n[2] += (p[0] - q[0]) * (p[1] + q[1]);
    }
    return n;
}

// Patches of the selection: elements joined through sides that no curve running between two
// selected elements follows.
std::vector<std::vector<Element*>> selectedPatches(const SurfaceMesh* surface) {
    // Picked in mesh order, which also settles which element becomes patch[0], the one whose node
    // count decides the shape of the new mesh.
    std::vector<Element*> picked;
    for (int32_t e = 0; e < surface->elementCount; ++e)
        if (surface->elements[e]->selected) picked.push_back(surface->elements[e]);
    return groupElementsIntoPatches(surface, picked);
}

// The outline loops of a patch: its sides used once, each loop closed on its first node.
std::vector<std::vector<Node*>> outlineLoops(const std::vector<Element*>& patch) {
    // A side counted once lies on the outline, a side counted twice between two elements. The
    // lookup ignores direction, but the stored side keeps its element's direction, so the loops
    // run the way the elements do.
    std::unordered_map<NodePair, int32_t, PairHash> use;
    std::vector<std::pair<Node*, Node*>> sides;
    for (const Element* e : patch)
        for (int k = 0; k < e->nodeCount; ++k) ++use[keyOf(e->nodes[k], e->nodes[(k + 1) % e->nodeCount])];
    for (const Element* e : patch)
        for (int k = 0; k < e->nodeCount; ++k) {
            Node* a = e->nodes[k];
            Node* b = e->nodes[(k + 1) % e->nodeCount];
            if (use[keyOf(a, b)] == 1) sides.emplace_back(a, b);
        }
    std::unordered_map<const Node*, std::vector<size_t>> from;
    for (size_t s = 0; s < sides.size(); ++s) from[sides[s].first].push_back(s);
    std::vector<bool> used(sides.size(), false);
    std::vector<std::vector<Node*>> loops;
    // Each unused side starts a walk from end node to start node. A lone triangle A, B, C gives A,
    // B, C, A; a patch with a hole gives one loop for the rim and one for the hole.
    for (size_t s = 0; s < sides.size(); ++s) {
        if (used[s]) continue;
        std::vector<Node*> loop = {sides[s].first};
        size_t side = s;
        while (true) {
            used[side] = true;
            Node* next = sides[side].second;
            loop.push_back(next);
            if (next == loop.front()) break;
            bool more = false;
            // Where outlines touch at a node several sides leave it, and the first unused one in
            // side order is taken.
            for (size_t t : from[next])
                if (!used[t]) {
                    side = t;
                    more = true;
                    break;
                }
            // With no unused side to go on from, the run is kept open, without the closing repeat
            // of its first node.
            if (!more) break;
        }
        loops.push_back(std::move(loop));
    }
    return loops;
}

// The new mesh's elements, turned to run as the elements around them along a side they
// share, join the surface; with nothing around (the whole mesh remeshed) or no side shared
// they take the old patch's sense. Its facet points standing on nodes the surface has
// points for give way to those. The new mesh goes.
void mergeRemeshedPatch(SurfaceMesh* surface, SurfaceMesh* added, const std::array<double, 3>& sense) {
    // The old patch has already left the surface's element list, so the comparison is made with
    // the surrounding elements. The fallback turns an element whose normal points against the old
    // patch's summed normal; a dot product of exactly zero leaves it as it is.
    if (!matchElementOrientation(surface->elements, surface->elementCount, added->elements, added->elementCount))
        for (int32_t e = 0; e < added->elementCount; ++e) {
            Element* element = added->elements[e];
            const std::array<double, 3> n = normalOf(element);
            if (n[0] * sense[0] + n[1] * sense[1] + n[2] * sense[2] < 0) reverseElementNodeOrder(element);
        }
    // Comes after the turning, which changes the node order, and before the exchange of points
    // below, which rewrites the triangles' entries.
    buildDefaultSubTriangulations(added);
    std::unordered_map<const Node*, SeedPoint*> onNode;
    for (int32_t i = 0; i < surface->facetPointCount; ++i)
        if (SeedPoint* p = surface->facetPoints[i]; p && p->node) onNode.emplace(p->node, p);
    std::vector<SeedPoint*> points(surface->facetPoints, surface->facetPoints + surface->facetPointCount);
    for (int32_t i = 0; i < added->facetPointCount; ++i) {
        SeedPoint* p = added->facetPoints[i];
        auto older = p && p->node ? onNode.find(p->node) : onNode.end();
        if (older == onNode.end()) {
            points.push_back(p);
            continue;
        }
        // All triangle corners that refer to the surplus point are redirected to the surface's own
        // point before it is freed; otherwise they would be left dangling. A triangle has three
        // entries in the flat array, hence 3 * triangleCount.
        for (int32_t e = 0; e < added->elementCount; ++e) {
            Element* element = added->elements[e];
            for (int k = 0; k < 3 * element->triangleCount; ++k)
                if (element->triangles[k] == p) element->triangles[k] = older->second;
        }
        freeBlock(p);
    }
    // The joined list is built in a vector first, because the array it reads from is freed next.
    std::vector<Element*> elements(surface->elements, surface->elements + surface->elementCount);
    elements.insert(elements.end(), added->elements, added->elements + added->elementCount);
    freeBlock(surface->elements);
    surface->elementCount = (int32_t)elements.size();
    surface->elements = allocateArray<Element*>(surface->elementCount);
    std::copy(elements.begin(), elements.end(), surface->elements);
    freeBlock(surface->facetPoints);
    surface->facetPointCount = (int32_t)points.size();
    surface->facetPoints = allocateArray<SeedPoint*>(surface->facetPointCount);
    std::copy(points.begin(), points.end(), surface->facetPoints);
    // Nodes and edges are derived from the element list, so this has to wait until the joined list
    // is in place.
    refreshSurfaceNodesAndEdges(surface);
    collectSurfaceMeshElementTriples(surface);

    // The members now belong to the surface: the new mesh leaves with its lists only.
    freeBlock(added->elements);
    added->elements = nullptr;
    added->elementCount = 0;
    freeBlock(added->facetPoints);
    added->facetPoints = nullptr;
    added->facetPointCount = 0;
    // An edge record can have several holders; the new mesh gives up its share and frees the
    // record when no other holder remains.
    for (int32_t i = 0; i < added->edgeCount; ++i)
        if (added->edges[i] && --added->edges[i]->holders <= 0) freeBlock(added->edges[i]);
    freeBlock(added->edges);
    added->edges = nullptr;
    added->edgeCount = 0;
    destroySurfaceMeshInTable(added);
}

}  // namespace

ElementRemeshingState& elementRemeshingState() { return remeshingState; }

bool confirmRemeshWithoutUndo() { return confirmWithoutUndo(remeshNoticeDialog, &remeshingState.remeshNoticeSuppressed); }

// Each patch gets temporary outline curves, is meshed from them, and then either swaps its
// elements for the new ones or stays as it was. The mesher's global shape and order settings are
// borrowed for the run and put back at the end.
int32_t remeshSurfaceMeshPatches(SurfaceMesh* surface) {
    selectionState.undoAvailable = 0;
    const int16_t shapeBefore = autoMeshElementShape, orderBefore = autoMeshElementOrder;
    int32_t replaced = 0;
    for (const std::vector<Element*>& patch : selectedPatches(surface)) {
        // The first element decides for the whole patch: 3 or 6 nodes ask for triangles, other
        // counts for quadrilaterals.
        autoMeshElementShape = patch[0]->nodeCount == 3 || patch[0]->nodeCount == 6 ? autoShapeTriangles : autoShapeQuadrilaterals;
        autoMeshElementOrder = 1;
        std::array<double, 3> sense = {0, 0, 0};
        for (const Element* e : patch) {
            const std::array<double, 3> n = normalOf(e);
            for (int d = 0; d < 3; ++d) sense[(size_t)d] += n[(size_t)d];
        }
        std::vector<Curve*> outline;
        for (const std::vector<Node*>& loop : outlineLoops(patch))
            if (Curve* c = createCurveFromNodeChain(loop.data(), (int32_t)loop.size(), true)) outline.push_back(c);
        // Success needs exactly one more surface mesh than before; a mesher that reports success
        // but adds none or several is treated as a refusal.
        const int32_t surfacesBefore = modelTables.surfaceMeshCount;
        // Meshed first: a patch the mesher refuses keeps its elements.
        const bool meshed = autoMeshCurves(outline.data(), (int32_t)outline.size(), true) &&
                            modelTables.surfaceMeshCount == surfacesBefore + 1;
        if (meshed) {
            // The mesher's new mesh is the last entry of the table.
            SurfaceMesh* added = modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1];
            const std::unordered_set<const Element*> leaving(patch.begin(), patch.end());
            int32_t kept = 0;
            for (int32_t e = 0; e < surface->elementCount; ++e)
                if (!leaving.count(surface->elements[e])) surface->elements[kept++] = surface->elements[e];
            surface->elementCount = kept;
            // The elements are destroyed only after the list above was compacted, so the surface
            // holds no pointer to them when the merge reads it.
            destroyLooseElements(patch);
            mergeRemeshedPatch(surface, added, sense);
            ++replaced;
        } else {
            // Whatever the refused attempt added is taken off the end of the table until the old
            // count is reached.
            while (modelTables.surfaceMeshCount > surfacesBefore)
                destroySurfaceMeshInTable(modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1]);
            for (Element* e : patch) e->selected = 0;
        }
        // The outline curves were only input for the mesher and go after success and refusal
        // alike.
        for (Curve* c : outline) destroyCurveInTable(c);
    }
    autoMeshElementShape = shapeBefore;
    autoMeshElementOrder = orderBefore;
    // A run in which each patch was refused leaves the model unmarked, though undo was given up at
    // the start.
    if (replaced > 0) {
        modelFileState.modelModifiedFlag = 1;
        analysisSettings.inSituStressApplied = 0;
    }
    return replaced;
}

void remeshSelectedElements(int16_t selectionKind) {
    constexpr int16_t lineElements = 11, surfaceElements = 12, solidElements = 13;
    if (selectionKind == lineElements) {
        reportNotice("Current version does not support remeshing of line elements.");
        return;
    }
    if (selectionKind == solidElements) {
        reportNotice("Current version does not support remeshing of solid elements.");
        return;
    }
    if (selectionKind != surfaceElements) {
        reportNotice("Select elements for remeshing.");
        return;
    }
    SurfaceMesh* target = nullptr;
    int32_t meshes = 0;
    // The break counts a mesh once however many of its elements are selected, so a count above 1
    // means the selection spans several meshes.
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        SurfaceMesh* s = modelTables.surfaceMeshTable[m];
        for (int32_t e = 0; e < s->elementCount; ++e)
            if (s->elements[e]->selected) {
                target = s;
                ++meshes;
                break;
            }
    }
    if (meshes == 0) {
        reportNotice("No elements are selected for remeshing.");
        return;
    }
    if (meshes > 1) {
        reportNotice("The selected elements are not within a mesh region.");
        return;
    }
    if (!confirmRemeshWithoutUndo()) return;
    // A volume that lists the mesh has its own elements behind it, and this command renews surface
    // elements only, so such a mesh is refused before anything changes.
    if (anyVolumeLists(target)) {
        reportNotice("Elements on a surface of a solid cannot be remeshed.");
        return;
    }
    remeshSurfaceMeshPatches(target);
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
}
