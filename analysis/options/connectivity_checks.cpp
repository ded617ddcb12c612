// Element groups are found over a node-to-element map rather than by marking nodes
// pass after pass: the groups are the same, the cost stays linear in the elements.
#include "analysis/options/connectivity_checks.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/analysis_progress.h"
#include "attributes/windows/property_window.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "analysis/options/results_discard.h"
#include "attributes/records/property_kinds.h"
#include "geometry/curve_lifecycle.h"
#include "graphics/views/selection_tools.h"
#include "graphics/rendering/stock_pens.h"
#include "mesh/surface_meshing.h"
#include "mesh/volume_quality.h"
#include "model/element_type_codes.h"
#include "attributes/records/property_set_records.h"
#include "model/model_purge.h"
#include "model/stage_object_lists.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_targets.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"
#include "platform/progress_panel.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <cstdio>

// Checks the mesh for three things: element groups not joined to the largest one, nodes that no
// element uses, and solids whose shape ratio is close to zero. A finder gathers the elements or
// nodes, and a check function reports them and highlights them in the view. The check functions
// see to it that collectAnalysisElements runs first, because the searches work on
// modelTables.elementTable and its indices; groupConnectedElements relies on its caller for that.
// Only the node check can alter the model: on Delete it removes the meshes and curves that hold
// the nodes it found.
int16_t getSharedNodeThreshold(const Element* element) {
    // The active analysis kind picks the table, not the element's own property; the node count
    // then picks the row.
    int16_t kind = analysisSettings.activeAnalysisKind;
    int32_t n = element->nodeCount;
    if (isAreaElementType(kind)) {
        // The nodes of one edge: two corners, or three with a mid-side node. Two 4-node elements
        // that touch at a single corner share 1 node and are not joined by it.
        if (n == 3 || n == 4) return 2;
        if (n == 6 || n == 8) return 3;
    } else if (isVolumeElementType(kind)) {
        // From 6 nodes up this is a full face, such as 4 of 8 or 8 of 20 nodes; a 4-node solid
        // already joins over 2 nodes, one edge.
        switch (n) {
        case 4: return 2;
        case 6: return 3;
        case 8: return 4;
        case 10: case 15: return 6;
        case 20: return 8;
        default: break;
        }
    } else if (isFacedInterfaceType(kind)) {
        // Half of the element's nodes, which is one of its two faces.
        switch (n) {
        case 6: return 3;
        case 8: return 4;
        case 12: return 6;
        case 16: return 8;
        default: break;
        }
    }
    // Other kinds, and node counts not listed above, join over a single common node.
    return 1;
}

namespace {

// A borrowed view of one mesh's or curve segment's element array; it owns nothing and holds only
// while the model tables stay unchanged.
struct ElementLists {
    Element** elements;
    int32_t count;
};

// Meshes and curve chains in the order their first element is looked for.
std::vector<ElementLists> meshObjects() {
    std::vector<ElementLists> objects;
    const ModelTables& t = modelTables;
    for (int32_t v = 0; v < t.volumeMeshCount; ++v)
        if (t.volumeMeshTable[v]) objects.push_back({t.volumeMeshTable[v]->elements, t.volumeMeshTable[v]->elementCount});
    for (int32_t s = 0; s < t.surfaceMeshCount; ++s)
        if (t.surfaceMeshTable[s])
            objects.push_back({t.surfaceMeshTable[s]->elements, t.surfaceMeshTable[s]->elementCount});
    // Each segment of a chain becomes an entry of its own, so the whole-object joining below works
    // by segment.
    for (int32_t c = 0; c < t.curveCount; ++c)
        for (Curve* seg = t.curveTable[c]; seg; seg = seg->next)
            objects.push_back({seg->lineElements, seg->lineElementCount});
    return objects;
}

}  // namespace

// Flood fill over common nodes. The result runs parallel to elementTable and holds group numbers
// from 1 upwards, given in the order of each group's lowest element index; an empty table gives an
// empty result.
std::vector<int32_t> groupConnectedElements() {
    const int32_t n = modelTables.elementCount;
    Element** table = modelTables.elementTable;
    std::vector<int32_t> group(n, -1);
    std::unordered_map<const Element*, int32_t> position;
    std::unordered_map<const Node*, std::vector<int32_t>> elementsOfNode;
    for (int32_t e = 0; e < n; ++e) {
        position[table[e]] = e;
        for (int32_t k = 0; k < table[e]->nodeCount; ++k) elementsOfNode[table[e]->nodes[k]].push_back(e);
    }
    std::vector<ElementLists> objects = meshObjects();
    // Gives -1 for an element that a mesh holds but the analysis table does not; such elements are
    // passed over.
    auto indexOf = [&](const Element* element) {
        auto it = position.find(element);
        return it == position.end() ? -1 : it->second;
    };

    bool progress = n > 1000 && progressDisplayOption;
    if (progress) openProgressPanelWithTotal(n, "Checking element connectivity...");
    // About a hundred updates whatever the size: 2500 elements move the bar every 25.
    int32_t groups = 0, grouped = 0, step = std::max<int32_t>(1, n / 100);
    std::vector<int32_t> pending;
    std::unordered_map<int32_t, int32_t> shared;
    // The group is set as the element is pushed, not when it is taken off, so no element enters
    // the pending list twice.
    auto join = [&](int32_t e, int32_t g) {
        group[e] = g;
        pending.push_back(e);
        if (progress && ++grouped % step == 0) setProgressPosition(grouped);
    };
    for (int32_t start = 0; start < n; ++start) {
        if (group[start] != -1) continue;
        int32_t g = ++groups;
        join(start, g);
        // The first mesh or chain that starts with this element, or holds it while its
        // own first element is still without a group, joins whole.
        for (const ElementLists& object : objects) {
            if (object.count <= 0 || !object.elements) continue;
            int32_t first = indexOf(object.elements[0]);
            bool seeds = first == start;
            // The element-by-element search runs only while the object's first element is still
            // ungrouped, which spares the scan for objects already placed.
            if (!seeds && first >= 0 && group[first] == -1)
                for (int32_t k = 0; k < object.count && !seeds; ++k) seeds = object.elements[k] == table[start];
            if (!seeds) continue;
            // These join without the shared-node test, so a mesh found this way stays one group
            // even where its elements meet in too few nodes. This is done for the starting element
            // only; objects reached later come in through their nodes.
            for (int32_t k = 0; k < object.count; ++k) {
                int32_t e = indexOf(object.elements[k]);
                if (e >= 0 && group[e] == -1) join(e, g);
            }
            break;
        }
        while (!pending.empty()) {
            int32_t a = pending.back();
            pending.pop_back();
            // Counts, for each ungrouped neighbour, the nodes it has in common with this element.
            // Next to an 8-node solid, a neighbour across a face reaches 4 and joins, while one
            // along an edge reaches 2 and does not, unless another element brings it in.
            shared.clear();
            for (int32_t k = 0; k < table[a]->nodeCount; ++k) {
                auto it = elementsOfNode.find(table[a]->nodes[k]);
                if (it == elementsOfNode.end()) continue;
                for (int32_t b : it->second)
                    if (group[b] == -1) ++shared[b];
            }
            // The limit is that of the element already in the group, not of the neighbour being
            // tested.
            int16_t threshold = getSharedNodeThreshold(table[a]);
            for (const auto& [b, count] : shared)
                if (group[b] == -1 && count >= threshold) join(b, g);
        }
    }
    if (progress) closeProgressPanel();
    return group;
}

void checkElementConnectivity() {
    collectAnalysisElements();
    std::vector<int32_t> group = groupConnectedElements();
    int32_t groups = 0;
    for (int32_t g : group) groups = std::max(groups, g);
    // Covers an empty model too, where the highest group number stays 0.
    if (groups <= 1) {
        showNotice("There is no incompatible element.");
        return;
    }
    if (groups == 2) showNotice("There is an incompatible element group.");
    else showNoticeFormat("There are %d incompatible element groups.", groups - 1);
    // Indexed by group number, so slot 0 stays unused.
    std::vector<int32_t> size(groups + 1, 0);
    for (int32_t g : group) ++size[g];
    int32_t largest = 1;
    // The largest group counts as the body of the model and the others as incompatible. On a tie
    // the lower number wins: sizes 40, 40 and 5 keep group 1 and highlight the other 45 elements.
    for (int32_t g = 2; g <= groups; ++g)
        if (size[g] > size[largest]) largest = g;
    std::vector<Element*> apart;
    for (size_t e = 0; e < group.size(); ++e)
        if (group[e] != largest) apart.push_back(modelTables.elementTable[e]);
    highlightUnassignedElements(apart.data(), (int32_t)apart.size());
}

// ---- Nodes no element uses ----

namespace {

// Filled by checkIncompatibleNodes and kept after Show, so that drawIncompatibleNodes can mark the
// nodes again. These are plain pointers into the model, so the list has to be emptied before nodes
// are deleted.
std::vector<Node*> incompatibleNodes;
// Borrowed from the caller of askShowOrDeleteNodes and read as the dialog opens; the text has to
// last until then.
const char* nodeMessage = "";

enum : uint16_t { nodeConnectivityDialog = 415 };
enum : int16_t { nodeMessageText = 3, nodeQuestionText = 4, nodeDeleteButton = 6 };

intptr_t nodeConnectivityProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        setItemWindowText(getDialogItem(dialog, nodeMessageText), nodeMessage);
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t control = (int16_t)(word & 0xffff);
    // The close box and Escape send 2: they delete nothing.
    if (control == itemOk || control == itemCancel || control == nodeDeleteButton) endDialog(dialog, control);
    return 1;
}

const DialogItemTemplate nodeConnectivityItems[] = {
    {10, itemPicture, "", 8, 8, 21, 20, itemStyleIconWarning},
    {nodeMessageText, itemStaticText, "", 36, 8, 188, 16, 0},
    {nodeQuestionText, itemStaticText, "Delete or show the incompatible node(s)", 36, 26, 188, 16, 0},
    {nodeDeleteButton, itemPushButton, "Delete", 116, 50, 52, 14, 0},
    {itemOk, itemDefaultButton, "Show", 172, 50, 52, 14, 0},
};
const DialogTemplate nodeConnectivityTemplates[] = {
    {nodeConnectivityDialog, "Node Connectivity", 232, 72, nodeConnectivityItems, 5, nodeConnectivityProc},
};
DialogTemplateTable nodeConnectivityTemplateTable(nodeConnectivityTemplates, 1);

bool anyMarked(const std::unordered_set<const Node*>& marked, Node* const* nodes, int32_t count) {
    for (int32_t k = 0; k < count; ++k)
        if (nodes && marked.count(nodes[k])) return true;
    return false;
}

}  // namespace

std::vector<Node*> findIncompatibleNodes() {
    collectAnalysisElements();
    std::unordered_set<const Node*> used;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        for (int32_t k = 0; k < element->nodeCount; ++k) used.insert(element->nodes[k]);
    }
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* seg = modelTables.curveTable[c]; seg; seg = seg->next) {
            // One line element with a property excluded from analysis is enough to count all nodes
            // of its segment as used, so they are not reported as left over.
            bool withoutStiffness = false;
            for (int32_t e = 0; e < seg->lineElementCount && !withoutStiffness; ++e)
                withoutStiffness = seg->lineElements && isExcludedFromAnalysisProperty(seg->lineElements[e], 0);
            if (withoutStiffness)
                for (int32_t k = 0; k < seg->nodeCount; ++k) used.insert(seg->nodes[k]);
        }
    std::vector<Node*> apart;
    for (int32_t n = 0; n < modelTables.nodeCount; ++n)
        if (!used.count(modelTables.nodeTable[n])) apart.push_back(modelTables.nodeTable[n]);
    return apart;
}

// True means show. Only the Delete button gives false, so closing the dialog or pressing Escape
// also leads to the nodes being drawn.
bool askShowOrDeleteNodes(const char* message) {
    hideToolTipsForModal();
    nodeMessage = message;
    intptr_t answer = runModalDialog(nodeConnectivityDialog, programFrameWindow(), nodeConnectivityProc);
    restoreToolTipState();
    return answer != nodeDeleteButton;
}

void drawIncompatibleNodes() {
    if (!currentViewWindow || incompatibleNodes.empty()) return;
    // The markers go onto the offscreen canvas first and reach the window in one copy at the end.
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    selectPinkPenAndBrush();
    for (const Node* node : incompatibleNodes) drawPointHighlightMarker(node->coordinates);
    selectForegroundPen();
    copyDcToMainViewWindow(ViewCanvas.dc);
}

void deleteObjectsWithIncompatibleNodes() {
    // The set takes over the nodes before the list is cleared. Clearing comes ahead of the
    // question, so no redraw can follow pointers to deleted nodes; if the user declines, the list
    // stays empty until the next check.
    std::unordered_set<const Node*> marked(incompatibleNodes.begin(), incompatibleNodes.end());
    incompatibleNodes.clear();
    if (marked.empty() || !confirmDiscardResults(1, "Deleting incompatible nodes", 0)) return;
    // Records parked earlier for Undo go first, so that only this deletion is parked.
    purgeDiscardedVolumeMeshes();
    purgeDiscardedSurfaceMeshes();
    purgeDiscardedCurves();
    ModelTables& t = modelTables;
    bool deleted = false;
    // Counting down keeps the entries still to be visited at their indices when one is taken out.
    for (int32_t v = t.volumeMeshCount - 1; v >= 0; --v) {
        const VolumeMesh* mesh = t.volumeMeshTable[v];
        // A volume mesh goes only if all its nodes are marked, and one without nodes stays. With 7
        // of 8 nodes marked it is kept, whereas a single marked node is enough for a surface mesh
        // or a curve.
        bool all = mesh->nodeCount > 0;
        for (int32_t k = 0; k < mesh->nodeCount && all; ++k) all = marked.count(mesh->nodes[k]) > 0;
        if (all) parkVolumeMeshAt(v), deleted = true;
    }
    // At this point the flag can only come from a volume mesh, whose face surfaces may have lost
    // their owner.
    if (deleted) parkOrphanFaceSurfaces();
    for (int32_t s = t.surfaceMeshCount - 1; s >= 0; --s) {
        const SurfaceMesh* mesh = t.surfaceMeshTable[s];
        if (anyMarked(marked, mesh->nodes, mesh->nodeCount)) parkSurfaceMeshAt(s), deleted = true;
    }
    for (int32_t c = t.curveCount - 1; c >= 0; --c) {
        bool hit = false;
        for (const Curve* seg = t.curveTable[c]; seg && !hit; seg = seg->next)
            hit = anyMarked(marked, seg->nodes, seg->nodeCount);
        if (hit) parkCurveAt(c), deleted = true;
    }
    // Nothing was parked, so the model is neither marked as modified nor redrawn.
    if (!deleted) return;
    // The stage lists are cleaned before the parked records are purged, so that no stage is left
    // naming a record that is gone. The node table is compacted last, once the meshes and curves
    // are out.
    purgeDeletedCurvesFromStages();
    purgeDeletedSurfaceMeshesFromStages();
    purgeDeletedVolumeMeshesFromStages();
    purgeDiscardedVolumeMeshes();
    purgeDiscardedSurfaceMeshes();
    purgeDiscardedCurves();
    compactNodeTable();
    modelFileState.modelModifiedFlag = 1;
    requestRedraw(viewRedrawGraphic, redrawKindCurrentDisplay, true, true);
}

void checkIncompatibleNodes() {
    // Stored in the shared list rather than passed on, because both drawing and deleting read it
    // from there.
    incompatibleNodes = findIncompatibleNodes();
    int32_t count = (int32_t)incompatibleNodes.size();
    if (count == 0) {
        showNotice("There is no incompatible node.");
        return;
    }
    char message[96];
    if (count == 1) snprintf(message, sizeof message, "There is an incompatible node.");
    else snprintf(message, sizeof message, "There are %d incompatible nodes.", count);
    if (askShowOrDeleteNodes(message)) drawIncompatibleNodes();
    else deleteObjectsWithIncompatibleNodes();
}

// ---- Degenerate solids ----

std::vector<Element*> findBadSolidElements() {
    collectAnalysisElements();
    const int32_t n = modelTables.elementCount;
    bool progress = n > 10000 && progressDisplayOption;
    if (progress) openProgressPanelWithTotal(n, "Checking element quality...");
    int32_t step = std::max<int32_t>(1, n / 100);
    std::vector<Element*> bad;
    for (int32_t e = 0; e < n; ++e) {
        Element* element = modelTables.elementTable[e];
        // Here the element's own property decides whether it is a solid, so a mixed model is
        // judged element by element; an element without a property set is passed over.
        const PropertySet* set = getPropertySetOfObject(element);
        if (set && isVolumeElementType(set->elementType) && computeElementShapeRatio(element) < 1e-5)
            bad.push_back(element);
        if (progress && (e + 1) % step == 0) setProgressPosition(e + 1);
    }
    if (progress) closeProgressPanel();
    return bad;
}

void checkElementQuality() {
    std::vector<Element*> bad = findBadSolidElements();
    if (bad.empty()) {
        showNotice("There is no bad element.");
        return;
    }
    if (bad.size() == 1) showNotice("There is an bad element.");
    else showNoticeFormat("There are %d bad elements.", (int32_t)bad.size());
    std::unordered_set<const Element*> isBad(bad.begin(), bad.end());
    // The relative name puts the file in the current working directory and replaces an earlier
    // one. If it cannot be opened, the list is skipped and the elements are still highlighted.
    if (FILE* file = fopen("Invalid.txt", "w")) {
        // Nothing reads the list back; the header number is the element count plus one.
        int32_t header = modelTables.elementCount + 1;
        fprintf(file, "\n\nBad element list (assigned element number) %d \n", header);
        for (int32_t e = 0; e < modelTables.elementCount; ++e)
            if (isBad.count(modelTables.elementTable[e])) fprintf(file, "%d \n", e + 1);
        fprintf(file, "\n\nBad element list (volume and element number) %d \n", header);
        // The same elements again, numbered within their volume mesh: the first element of the
        // third mesh prints as Volume 3, Elem No. 1. A bad element that no volume mesh holds
        // appears in the first list only.
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            const VolumeMesh* mesh = modelTables.volumeMeshTable[v];
            for (int32_t e = 0; mesh && e < mesh->elementCount; ++e)
                if (isBad.count(mesh->elements[e])) fprintf(file, "Volume %d, Elem No. %d\n", v + 1, e + 1);
        }
        fclose(file);
    }
    highlightUnassignedElements(bad.data(), (int32_t)bad.size());
}
