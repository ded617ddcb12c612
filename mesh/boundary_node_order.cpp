// Boundary nodes first. The use counts are kept here, one per object, rather than in
// the records.
#include "mesh/boundary_node_order.h"

#include "analysis/drivers/analysis_control.h"
#include "attributes/records/property_kinds.h"
#include "geometry/curve_lifecycle.h"
#include "mesh/surface_meshing.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_queries.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "shell/frame_window.h"

#include <cmath>
#include <unordered_map>

namespace {

// Works on a true array only; given a pointer, the division would yield a wrong count.
#define COUNT(a) (int32_t)(sizeof(a) / sizeof((a)[0]))

const DialogItemTemplate boundaryNodeItems[] = {
    {6, itemStaticText, "Total number of nodes", 12, 10, 100, 10, 0},
    {totalNodeCountItem, itemStaticText, "", 116, 10, 50, 10, itemStyleRightAligned},
    {7, itemStaticText, "Number of boundary nodes", 12, 24, 100, 10, 0},
    {boundaryNodeCountItem, itemStaticText, "", 116, 24, 50, 10, itemStyleRightAligned},
    {itemOk, itemDefaultButton, "O.K.", 30, 42, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 98, 42, 50, 14, 0},
};
const DialogTemplate boundaryNodeTemplates[] = {
    {boundaryNodeRenumberingDialog, "Boundary Node Renumbering", 178, 62, boundaryNodeItems, COUNT(boundaryNodeItems),
     nullptr},
};
DialogTemplateTable boundaryNodeTemplateTable(boundaryNodeTemplates, COUNT(boundaryNodeTemplates));

// The counts reach the dialog procedure through these two, so renumberBoundaryNodesFirst sets them
// before it opens the dialog.
int32_t shownTotal = 0, shownBoundary = 0;

intptr_t boundaryNodeProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        setDialogItemInt(dialog, totalNodeCountItem, shownTotal);
        setDialogItemInt(dialog, boundaryNodeCountItem, shownBoundary);
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t item = (int16_t)(word & 0xffff);
    // The closing item is handed on as the dialog's result, which renumberBoundaryNodesFirst
    // compares with itemOk.
    if (item == itemOk || item == itemCancel) endDialog(dialog, item);
    return 1;
}

// Marks by node index, so the indices must already equal the table positions. A null list, null
// entries and indices outside the marks are passed over.
void markNodes(std::vector<uint8_t>& marks, Node* const* nodes, int32_t count) {
    for (int32_t k = 0; nodes && k < count; ++k)
        if (nodes[k] && nodes[k]->index >= 0 && (size_t)nodes[k]->index < marks.size()) marks[(size_t)nodes[k]->index] = 1;
}

}  // namespace

std::vector<uint8_t> markOuterBoundaryNodes() {
    const ModelTables& t = modelTables;
    std::vector<uint8_t> marks((size_t)t.nodeCount, 0);
    // markNodes finds a node's mark through its index, so stale indices would mark the wrong
    // nodes. This renumbering stays in place even when the dialog is cancelled later.
    for (int32_t i = 0; i < t.nodeCount; ++i) t.nodeTable[i]->index = i;
    if (getModelDimension() == 3) {
        std::unordered_map<const SurfaceMesh*, int32_t> uses;
        for (int32_t v = 0; v < t.volumeMeshCount; ++v) {
            const VolumeMesh* volume = t.volumeMeshTable[v];
            for (int16_t s = 0; s < volume->surfaceCount; ++s) ++uses[volume->surfaces[s]];
        }
        for (int32_t i = 0; i < t.surfaceMeshCount; ++i) {
            SurfaceMesh* surface = t.surfaceMeshTable[i];
            // Zero stands for a boundary candidate: a surface used by no volume or by one gives 0,
            // while one shared by two keeps 2 and is left out.
            int32_t n = uses[surface] == 1 ? 0 : uses[surface];
            // Only candidates are compared with the other surfaces, and the first duplicate ends
            // the search. Two separate surfaces on the same nodes, one per volume, each have a use
            // count of 1 and would otherwise both pass as outer.
            for (int32_t j = 0; n == 0 && j < t.surfaceMeshCount; ++j)
                if (j != i && isDuplicateSurfaceMesh(surface, t.surfaceMeshTable[j])) n = 2;
            if (n == 0) markNodes(marks, surface->nodes, surface->nodeCount);
        }
    } else {
        std::unordered_map<const Curve*, int32_t> uses;
        for (int32_t s = 0; s < t.surfaceMeshCount; ++s) {
            const SurfaceMesh* surface = t.surfaceMeshTable[s];
            for (int16_t c = 0; c < surface->curveCount; ++c) ++uses[surface->curves[c]];
        }
        for (int32_t i = 0; i < t.curveCount; ++i) {
            Curve* curve = t.curveTable[i];
            int32_t n = uses[curve] == 1 ? 0 : uses[curve];
            for (int32_t j = 0; n == 0 && j < t.curveCount; ++j)
                if (j != i && isSameCurveNodes(curve, t.curveTable[j])) n = 2;
            if (n != 0) continue;
            // The uses are counted under the curve in the table, but its nodes are spread over the
            // linked segments, so the whole chain is walked.
            for (const Curve* segment = curve; segment; segment = segment->next)
                markNodes(marks, segment->nodes, segment->nodeCount);
        }
    }
    return marks;
}

// The marks go by table position, so the table must keep its order from the marking until the new
// order is built. Cancel returns before any node is moved.
bool renumberBoundaryNodesFirst() {
    ModelTables& t = modelTables;
    std::vector<uint8_t> marks = markOuterBoundaryNodes();
    shownTotal = t.nodeCount;
    shownBoundary = 0;
    for (uint8_t m : marks) shownBoundary += m;
    if (runModalDialog(boundaryNodeRenumberingDialog, mainFrameWindow, boundaryNodeProc) != itemOk) return false;
    // A stable partition: the marked nodes in their order, then the others in theirs.
    std::vector<Node*> order;
    order.reserve((size_t)t.nodeCount);
    // Pass 1 gathers the marked nodes and pass 0 the rest: marks 0, 1, 0, 1 on nodes A, B, C, D
    // give B, D, A, C.
    for (int pass = 1; pass >= 0; --pass)
        for (int32_t i = 0; i < t.nodeCount; ++i)
            if (marks[(size_t)i] == pass) order.push_back(t.nodeTable[i]);
    for (int32_t i = 0; i < t.nodeCount; ++i) {
        t.nodeTable[i] = order[(size_t)i];
        t.nodeTable[i]->index = i;
    }
    return true;
}

NodeOrderState& nodeOrderState() {
    static NodeOrderState state;
    return state;
}

// The first axis that differs by the tolerance or more decides. With z at 1.0000 and 1.0005 the
// nodes are level, so y is compared next. Coincident nodes with a unmarked give false, which makes
// the sort exchange them.
bool isNodePairInCoordinateOrder(const Node* a, bool aMarked, const Node* b) {
    for (int k = 2; k >= 0; --k)
        if (std::fabs(a->coordinates[k] - b->coordinates[k]) >= nodeOrderTolerance)
            return a->coordinates[k] <= b->coordinates[k];
    return aMarked;
}

bool sortNodesByCoordinates() {
    NodeOrderState& state = nodeOrderState();
    // A second run could change the order again: two coincident unmarked nodes are exchanged by
    // one sort and would be exchanged back by the next.
    if (state.coordinateSortDone) return false;
    state.coordinateSortDone = 1;
    ModelTables& t = modelTables;
    const int32_t n = t.nodeCount;
    // The first node of a beam-interface element goes ahead of the nodes at its place.
    std::unordered_map<const Node*, bool> marked;
    for (int32_t e = 0; e < t.elementCount; ++e) {
        const Element* element = t.elementTable[e];
        if (element && element->nodeCount > 0 && isBeamInterfaceProperty(element, 0)) marked[element->nodes[0]] = true;
    }
    // Looks up by node, not position, so a mark follows its node through the exchanges; find
    // avoids adding an entry for every node asked about.
    auto isMarked = [&](const Node* node) {
        auto at = marked.find(node);
        return at != marked.end() && at->second;
    };
    std::vector<Node*> before(t.nodeTable, t.nodeTable + n);
    Node** table = t.nodeTable;
    // The gaps halve down to 1, for 10 nodes 5, 2, 1. The tolerance comparison is no strict
    // ordering, as std::sort would require, and another exchange sequence could number coincident
    // nodes differently.
    for (int32_t gap = n / 2; gap > 0; gap /= 2)
        for (int32_t i = gap; i < n; ++i)
            for (int32_t j = i - gap; j >= 0 && !isNodePairInCoordinateOrder(table[j], isMarked(table[j]), table[j + gap]);
                 j -= gap)
                std::swap(table[j], table[j + gap]);
    bool changed = false;
    for (int32_t i = 0; i < n; ++i) {
        changed = changed || table[i] != before[(size_t)i];
        table[i]->index = i;
    }
    if (changed) {
        // Results are stored by node position: they no longer match.
        modelFileState.modelModifiedFlag = 1;
        resetSolutionState(0);
    }
    return changed;
}
