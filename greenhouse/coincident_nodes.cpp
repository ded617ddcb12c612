// Merging member ends with the nodes they lie on. A node's work link is its merge target
// while the command runs, its use count the curves that hold it.
#include "greenhouse/coincident_nodes.h"

#include "analysis/drivers/analysis_element_list.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_load_sets.h"
#include "greenhouse/ground_supports.h"
#include "mesh/boundary_node_order.h"
#include "mesh/node_coalescing.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/cursors.h"
#include "platform/drawing_targets.h"
#include "session/running_command.h"
#include "session/view_requests.h"

#include <cmath>
#include <unordered_set>

namespace {

constexpr int16_t commandMergeNodes = -208;

// The two nodes of a clamp element stay apart: merged, the clamp would join a node to itself.
struct NodeMergeState {
    std::unordered_set<const Node*> clampNodes;
};
NodeMergeState& nodeMerge() {
    static NodeMergeState state;
    return state;
}

bool coincide(const Node* a, const Node* b) {
    const double tolerance = nodeAbsorption().absorptionTolerance;
    for (int k = 0; k < 3; ++k)
        if (std::fabs(a->coordinates[k] - b->coordinates[k]) > tolerance) return false;
    return true;
}

int32_t memberCurveEnd() {
    const int32_t clamps = greenhouseFrames.firstClampCurve;
    return clamps > 0 && clamps <= modelTables.curveCount ? clamps : modelTables.curveCount;
}

void drawMergeMarks() {
    if (!currentViewWindow) return;
    presentMainViewImage();
    beginWindowDrawing(currentViewWindow, 0);
    selectRedPen();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        if (!n->workLink) continue;
        int32_t w[2];
        projectPointToWindow(n->coordinates, w);
        drawPointMarker(PixelPoint{w[0], w[1]}, markerLargeSquare);
    }
    endWindowDrawing();
}

}  // namespace

void findMergePartner(Node* p) {
    if (!p || p->workLink) return;
    const auto& clampNodes = nodeMerge().clampNodes;
    const bool pClamped = clampNodes.count(p) != 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* q = modelTables.nodeTable[i];
        if (q == p || !coincide(p, q) || (pClamped && clampNodes.count(q))) continue;
        if (q->workLink && q->workLink != p) {
            if (computeDistance(q->coordinates, q->workLink->coordinates) > computeDistance(q->coordinates, p->coordinates))
                p->workLink = q;
            continue;
        }
        // A q that took p already is paired with it: p taking q too would leave the two
        // each other's target, and neither absorbed.
        if (q->workLink == p) continue;
        if (q->useCount == 1) {
            q->workLink = p;
        } else {
            p->workLink = q;
        }
    }
}

void mergeCoincidentNodes() {
    if (!askAbsorptionTolerance()) return;
    showWaitCursor();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        modelTables.nodeTable[i]->workLink = nullptr;
        modelTables.nodeTable[i]->useCount = 0;
    }
    auto& clampNodes = nodeMerge().clampNodes;
    clampNodes.clear();
    const int32_t members = memberCurveEnd();
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int16_t k = 0; k < s->nodeCount; ++k) {
                ++s->nodes[k]->useCount;
                if (c >= members) clampNodes.insert(s->nodes[k]);
            }
    // The clamp elements' nodes: the purlin's own and the rafter's it is joined to.
    for (int32_t c = members; c < modelTables.curveCount; ++c)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int16_t e = 0; e < s->lineElementCount; ++e)
                for (int16_t k = 0; k < s->lineElements[e]->nodeCount; ++k) clampNodes.insert(s->lineElements[e]->nodes[k]);
    // Member ends are the candidates.
    for (int32_t c = 0; c < members; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (curve->nodeCount < 1) continue;
        Curve* last = curve;
        while (last->next) last = last->next;
        curve->nodes[0]->useCount = 0;
        if (last->nodeCount > 0) last->nodes[last->nodeCount - 1]->useCount = 0;
    }
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->useCount == 0) findMergePartner(modelTables.nodeTable[i]);
    drawMergeMarks();
    if (confirmNodeAbsorption()) {
        applyNodeAbsorption();
        applyGreenhouseSupports();
        computeGreenhouseLoadSets();
        modelTables.elementCount = 0;
        collectAnalysisElements();
        assignNodeDofCounts();
        sortNodesByCoordinates();
    }
    clearAbsorptionLinks();
    clampNodes.clear();
    redrawGraphicView(-1, true, true);
    setLastCommand(commandMergeNodes);
    showArrowCursor();
}
