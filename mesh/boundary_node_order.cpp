// Boundary nodes first. The use counts are kept here, one per object, rather than in
// the records.
#include "mesh/boundary_node_order.h"

#include "geometry/curve_lifecycle.h"
#include "mesh/surface_meshing.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_queries.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "shell/frame_window.h"

#include <unordered_map>

namespace {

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

int32_t shownTotal = 0, shownBoundary = 0;

intptr_t boundaryNodeProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        setDialogItemInt(dialog, totalNodeCountItem, shownTotal);
        setDialogItemInt(dialog, boundaryNodeCountItem, shownBoundary);
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t item = (int16_t)(word & 0xffff);
    if (item == itemOk || item == itemCancel) endDialog(dialog, item);
    return 1;
}

void markNodes(std::vector<uint8_t>& marks, Node* const* nodes, int32_t count) {
    for (int32_t k = 0; nodes && k < count; ++k)
        if (nodes[k] && nodes[k]->index >= 0 && (size_t)nodes[k]->index < marks.size()) marks[(size_t)nodes[k]->index] = 1;
}

}  // namespace

std::vector<uint8_t> markOuterBoundaryNodes() {
    const ModelTables& t = modelTables;
    std::vector<uint8_t> marks((size_t)t.nodeCount, 0);
    for (int32_t i = 0; i < t.nodeCount; ++i) t.nodeTable[i]->index = i;
    if (getModelDimension() == 3) {
        std::unordered_map<const SurfaceMesh*, int32_t> uses;
        for (int32_t v = 0; v < t.volumeMeshCount; ++v) {
            const VolumeMesh* volume = t.volumeMeshTable[v];
            for (int16_t s = 0; s < volume->surfaceCount; ++s) ++uses[volume->surfaces[s]];
        }
        for (int32_t i = 0; i < t.surfaceMeshCount; ++i) {
            SurfaceMesh* surface = t.surfaceMeshTable[i];
            int32_t n = uses[surface] == 1 ? 0 : uses[surface];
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
            for (const Curve* segment = curve; segment; segment = segment->next)
                markNodes(marks, segment->nodes, segment->nodeCount);
        }
    }
    return marks;
}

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
    for (int pass = 1; pass >= 0; --pass)
        for (int32_t i = 0; i < t.nodeCount; ++i)
            if (marks[(size_t)i] == pass) order.push_back(t.nodeTable[i]);
    for (int32_t i = 0; i < t.nodeCount; ++i) {
        t.nodeTable[i] = order[(size_t)i];
        t.nodeTable[i]->index = i;
    }
    return true;
}
