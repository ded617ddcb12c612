// Automatic 2-D meshing of the model's regions: the picked curves become the mesher's
// boundary, and a successful run becomes a new surface mesh bounded by those curves.
// The model is touched only after the mesher succeeded, so a refusal changes nothing,
// except for nearly meeting curve ends the user chose to link.
#include "mesh/auto_meshing.h"

#include "geometry/curve_chains.h"
#include "geometry/curve_lifecycle.h"
#include "geometry/usage_marks.h"
#include "geometry/geometry_kinds.h"
#include "geometry/surface_primitives.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/mesh_check_drawing.h"
#include "mesh/curve_division.h"
#include "mesh/curve_node_chains.h"
#include "mesh/mesh_edges.h"
#include "mesh/mesh_regions.h"
#include "mesh/primitive_region_mesher.h"
#include "mesh/region_mesh_records.h"
#include "mesh/region_mesher.h"
#include "mesh/surface_meshing.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/work_lists.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"
#include "session/selection_state.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

// Turns model curves into the mesher's boundary and turns the mesher's result back into model
// records. loadRegionCurves gives each model node one region node that remembers it in modelNode;
// after meshing, commitRegionMesh goes back through that pointer and creates model nodes only
// where it is null. The runs share loadedCurves, regionCurves and regionMeshLists, so the order is
// load, mesh, commit, finishRegionMeshRun, and one run has to end before the next begins. Mesher
// callbacks are swapped in for the length of a run and put back afterwards.
SurfaceMesh* lastAutoMeshedSurface = nullptr;
uint8_t applyPresetSize = 0;
double averageElementSize = 1.0;

void resetMappedRegions() { lastAutoMeshedSurface = nullptr; }

namespace {

// Borrowed chain heads, replaced by loadRegionCurves and read while a linked end is carried into
// the model; they mean something only during that run.
std::vector<Curve*> loadedCurves;

// Compares just the first and last node of each segment, so a node inside a curve gives null, as
// does one on no loaded curve. absorbModelCurveEnd then leaves the point references alone. The
// nodeCount tests keep an undivided segment from being indexed at -1.
ModelPoint* endPointAtNode(const Node* node) {
    for (Curve* curve : loadedCurves)
        for (Curve* s = curve; s; s = s->next) {
            if (s->nodeCount > 0 && s->nodes[0] == node) return s->endPoints[0];
            if (s->nodeCount > 0 && s->nodes[s->nodeCount - 1] == node) return s->endPoints[1];
        }
    return nullptr;
}

// A linked end: the curves (and their end points) take the kept node in place of the
// absorbed one, so the outline closes in the model as it does in the mesher.
void absorbModelCurveEnd(RegionNode* absorbed, RegionNode* kept) {
    Node* gone = absorbed->modelNode;
    Node* stays = kept->modelNode;
    // A region node without a model node has nothing to relink in the model, and two ends already
    // on the same node need no change.
    if (!gone || !stays || gone == stays) return;
    // Both points are looked up before the nodes are swapped: afterwards no loaded curve holds the
    // absorbed node, and its end point could not be found by it.
    ModelPoint* oldPoint = endPointAtNode(gone);
    ModelPoint* newPoint = endPointAtNode(stays);
    for (Curve* curve : loadedCurves)
        for (Curve* s = curve; s; s = s->next)
            for (int32_t i = 0; i < s->nodeCount; ++i)
                if (s->nodes[i] == gone) s->nodes[i] = stays;
    if (oldPoint && newPoint && oldPoint != newPoint) replacePointReferences(oldPoint, newPoint);
    modelFileState.modelModifiedFlag = 1;
}

// Starts by ending the previous run, so that no old curves stay in regionCurves. The curves are
// then added in the order given, which makes regionCurves[c] the copy of curves[c];
// redivideModelCurve depends on that match.
void loadRegionCurves(Curve* const* curves, int32_t count) {
    finishRegionMeshRun();
    loadedCurves.assign(curves, curves + count);
    // Curves that share a model node must share the region node too, or the outline would not
    // close. Four sides of 5 nodes each make 20 lookups, but the 4 corners are met twice, so 16
    // region nodes are created.
    std::unordered_map<Node*, RegionNode*> known;
    for (int32_t c = 0; c < count; ++c) {
        RegionCurve regionCurve{};
        // commitRegionMesh sets inUse on the curves of a finished mesh, so a side shared with an
        // earlier mesh arrives here with its division marked as fixed.
        regionCurve.divisionFixed = curves[c]->inUse;
        for (Node* node : collectCurveChainNodes(curves[c])) {
            RegionNode*& mapped = known[node];
            if (!mapped) {
                mapped = createRegionNode(node->coordinates);
                mapped->modelNode = node;
            }
            regionCurve.nodes.push_back(mapped);
        }
        regionCurves.push_back(regionCurve);
    }
}

// The run's nodes, elements and edges go through the mesh work lists into a new surface
// mesh bounded by the curves.
SurfaceMesh* commitRegionMesh(Curve* const* curves, int32_t count) {
    std::unordered_map<RegionNode*, Node*> made;
    auto modelNodeOf = [&](RegionNode* n) {
        // Boundary nodes go back to the model nodes they came from, which is what joins the new
        // mesh to its curves and neighbours. For the rest, the map makes one model node at first
        // request and returns it again when elements and edges ask for the same region node.
        if (n->modelNode) return n->modelNode;
        Node*& node = made[n];
        if (!node) node = addNodeAt(n->coordinates);
        return node;
    };
    // The surface is started from the picked curves, so the given curves stand in for the user's
    // picks for a while. The copy is taken first because the list is overwritten below.
    std::vector<Curve*> picked(selectionState.pickedCurveList,
                               selectionState.pickedCurveList + selectionState.pickedCurveCount);
    ensurePickedCurveListCapacity(count);
    for (int32_t c = 0; c < count; ++c) selectionState.pickedCurveList[c] = curves[c];
    selectionState.pickedCurveCount = static_cast<int16_t>(count);
    SurfaceMesh* surface = startSurfaceMeshForPickedCurves();
    MeshWorkLists& lists = meshWorkLists;
    const auto& used = regionMeshLists.usedNodes;
    // Count and capacity are both set to the exact size, since the lists are filled once by index
    // and not grown here.
    lists.surfaceNodeCount = lists.surfaceNodeCapacity = static_cast<int32_t>(used.size());
    lists.surfaceNodes = allocateArray<Node*>(lists.surfaceNodeCount);
    for (size_t i = 0; i < used.size(); ++i) lists.surfaceNodes[i] = modelNodeOf(used[i]);
    const auto& elements = regionMeshLists.elements;
    lists.surfaceElementCount = lists.surfaceElementCapacity = static_cast<int32_t>(elements.size());
    lists.surfaceElements = allocateArray<Element*>(lists.surfaceElementCount);
    for (size_t e = 0; e < elements.size(); ++e) {
        Element* element = createElementRecord(elements[e]->nodeCount, 2);
        element->generationMark = 1;
        for (int32_t k = 0; k < elements[e]->nodeCount; ++k) element->nodes[k] = modelNodeOf(elements[e]->nodes[k]);
        lists.surfaceElements[e] = element;
    }
    const auto& edges = regionMeshLists.edges;
    lists.edgeCount = lists.edgeCapacity = static_cast<int32_t>(edges.size());
    lists.edges = allocateArray<SurfaceEdge*>(lists.edgeCount);
    for (size_t i = 0; i < edges.size(); ++i)
        lists.edges[i] = createSurfaceEdgeRecord(modelNodeOf(edges[i]->first), modelNodeOf(edges[i]->second));
    // Needs the node, element and edge lists complete. The facets and element triples below are
    // taken from the surface itself and therefore come after it.
    commitGeneratedSurfaceMesh(1);
    // Finer facets than the elements only when the order asks for them.
    if (ElementOrder > 1) buildGeneratedElementFacets(surface->elements, surface->elementCount);
    collectSurfaceMeshElementTriples(surface);
    // The mark keeps explodeUndividedRectangles from treating these curves as free and gives them
    // a fixed division in later runs.
    for (int32_t c = 0; c < count; ++c) curves[c]->inUse = 1;
    for (size_t c = 0; c < picked.size(); ++c) selectionState.pickedCurveList[c] = picked[c];
    selectionState.pickedCurveCount = static_cast<int16_t>(picked.size());
    return surface;
}

// Re-divides the model curve behind a mesher curve with more divisions at the same grading.
std::vector<Curve*> redividedCurves;
// The position in regionCurves selects the model curve, so the argument must be an element of that
// vector, with at least two nodes. The grading is last segment over first: 5 nodes with end
// segments 1 and 2 and 2 added divisions give 4 + 2 = 6 divisions at ratio 2. A first segment of
// zero length falls back to ratio 1.
void redivideModelCurve(RegionCurve* curve, int32_t added) {
    Curve* model = redividedCurves[static_cast<size_t>(curve - regionCurves.data())];
    size_t n = curve->nodes.size();
    double first = computeDistance(curve->nodes[0]->coordinates, curve->nodes[1]->coordinates);
    double last = computeDistance(curve->nodes[n - 2]->coordinates, curve->nodes[n - 1]->coordinates);
    divideCurveChain(model, static_cast<int32_t>(n) - 1 + added, first > 0 ? last / first : 1);
}

}  // namespace

// Walks the table from its end, because a split takes the rectangle out and appends its sides; the
// entries still to be visited keep their index. A rectangle named in a full fixed list is skipped
// without stopping the others, and one notice after the loop reports the last such list.
bool explodeUndividedRectangles() {
    bool exploded = false;
    const char* fullList = nullptr;
    for (int32_t i = modelTables.curveCount - 1; i >= 0; --i) {
        Curve* curve = modelTables.curveTable[i];
        // One in use only through its partner splits too: its sides pair side by side.
        if (curve->kind != curveRectangle || curve->nodeCount > 0) continue;
        if (curve->inUse && !isInUseOnlyAsPartner(curve)) continue;
        if (const char* full = fullFixedListNamingCurve(curve, 3)) {
            fullList = full;
            continue;
        }
        int32_t before = modelTables.curveCount;
        explodeRectangleCurve(curve);
        // An unchanged count means that nothing was split. Without this test the loop below would
        // deselect four unrelated curves at the end of the table.
        if (modelTables.curveCount == before) continue;
        // The sides come at the end of the table; the tool picks regions, not curves.
        for (int32_t c = modelTables.curveCount - 4; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->selected = 0;
        exploded = true;
    }
    if (exploded) modelFileState.modelModifiedFlag = 1;
    if (fullList) reportRectangleLeftWhole(fullList, "bounds no region");
    return exploded;
}

// Both refusals are decided over the whole list before the division starts, so a point at the end
// of the list does not leave the curves before it newly divided. A nodeCount of 0 passes, as that
// is an undivided curve, while exactly 1 is refused.
bool checkMeshBoundaryCurves(Curve* const* curves, int32_t count) {
    if (autoCurveDivisionOff) return checkBoundaryCurvesDivided(curves, count);
    // A point or a lone node has no side to lay elements along; it would be meshed over
    // or taken for a region of its own.
    for (int32_t c = 0; c < count; ++c)
        if (curves[c]->kind == curvePoint) {
            reportNotice("Point cannot be included as mesh boundary.");
            return false;
        }
    for (int32_t c = 0; c < count; ++c)
        if (curves[c]->nodeCount == 1) {
            reportNotice("Improper curve with only one node cannot be included as mesh boundary.");
            return false;
        }
    return divideUndividedBoundaryCurves(curves, count);
}

bool autoMeshCurves(Curve* const* curves, int32_t count, bool silent) { return autoMeshCurvesWithSteps(curves, count, silent, {}); }

bool autoMeshCurvesWithSteps(Curve* const* curves, int32_t count, bool silent, const RegionMeshSteps& steps) {
    // Kept so that a change of the element shape during the run does not become the user's
    // setting.
    int16_t shape = autoMeshElementShape;
    if (!checkMeshBoundaryCurves(curves, count)) return false;
    loadRegionCurves(curves, count);
    EndAbsorption keptAbsorption = absorbMismatchingEnd;
    EndDisplay keptDisplay = showMismatchingEnds;
    absorbMismatchingEnd = absorbModelCurveEnd;
    showMismatchingEnds = highlightMismatchingEnds;
    // The order of the tests matters: an empty list reaches neither the step nor the mesher, and a
    // step returning false stops the run before meshing.
    bool meshed = count > 0 && (!steps.afterLoad || steps.afterLoad()) && meshRegionBySubdivision();
    absorbMismatchingEnd = keptAbsorption;
    showMismatchingEnds = keptDisplay;
    if (count == 0) reportNotice("Invalid curve boundary number!");
    if (meshed && steps.beforeCommit) steps.beforeCommit();
    if (meshed) {
        // Repeating a pair moves nothing: once the absorbed node is gone from the loaded curves,
        // no old point is found for it and only the modified flag is set again.
        for (const auto& [absorbed, kept] : linkedCurveEnds) absorbModelCurveEnd(absorbed, kept);
        lastAutoMeshedSurface = commitRegionMesh(curves, count);
        for (int32_t c = 0; c < count; ++c) curves[c]->selected = 0;
        modelFileState.modelModifiedFlag = 1;
        if (!silent) clearRegionSelection();
    }
    if (!silent && multipleRegionsFlag) reportNotice("Multiple regions cannot be meshed simultaneously.");
    // Comes after the commit, which still reads the region nodes and lists of this run.
    finishRegionMeshRun();
    autoMeshElementShape = shape;
    return meshed;
}

// The mesher chooses which curves change, and redivideModelCurve applies the choice to the model
// curves themselves. The loaded copy still has the old division, so it is dropped here and the
// next run loads the curves again.
bool makeCompatibleDivisionOfCurves(Curve* const* curves, int32_t count) {
    loadRegionCurves(curves, count);
    redividedCurves.assign(curves, curves + count);
    CurveRedivision kept = redivideCurve;
    redivideCurve = redivideModelCurve;
    bool divided = makeCompatibleDivision();
    redivideCurve = kept;
    finishRegionMeshRun();
    return divided;
}

bool autoMeshSelectedRegion(bool silent) {
    return autoMeshCurves(selectionState.pickedCurveList, selectionState.pickedCurveCount, silent);
}

// Unlike autoMeshCurves, this may commit several surfaces for one set of curves. The current
// primitive is replaced only around the mesher call and is put back whether or not that succeeds.
bool autoMeshPrimitiveCurves(SurfacePrimitive* primitive, Curve* const* curves, int32_t count, int16_t partCode) {
    if (count == 0) {
        reportNotice("Invalid curve boundary number!");
        return false;
    }
    if (!checkMeshBoundaryCurves(curves, count)) return false;
    loadRegionCurves(curves, count);
    SurfacePrimitive* kept = currentSurfacePrimitive;
    setCurrentSurfacePrimitive(primitive);
    bool meshed = meshPrimitiveRegionOnClickedSide(partCode);
    setCurrentSurfacePrimitive(kept);
    if (meshed) {
        // One surface mesh for each band or region the mesher committed.
        for (PrimitiveMeshBatch& batch : primitiveMeshBatches) {
            // commitRegionMesh takes its input from regionMeshLists alone, so the batches are put
            // there one after another. With two batches two surfaces are made, and
            // lastAutoMeshedSurface ends up as the second.
            regionMeshLists.elements = batch.elements;
            regionMeshLists.edges = batch.edges;
            regionMeshLists.usedNodes = batch.usedNodes;
            lastAutoMeshedSurface = commitRegionMesh(curves, count);
        }
        for (int32_t c = 0; c < count; ++c) curves[c]->selected = 0;
        modelFileState.modelModifiedFlag = 1;
    }
    if (multipleRegionsFlag) reportNotice("Multiple regions cannot be meshed simultaneously.");
    else if (!meshed && !regionMeshAbortFlag) reportNotice("Automatic triangulation failed!");
    finishPrimitiveRegionRun();
    finishRegionMeshRun();
    return meshed;
}
