// Marked element edges made curves: the pick, the chaining, the curve through a node
// chain, the panel and Undo and Redo of the last conversion.
#include "mesh/marked_edge_chains.h"

#include "geometry/curve_lifecycle.h"
#include "geometry/geometry_kinds.h"
#include "geometry/screen_picking.h"
#include "mesh/curve_division.h"
#include "mesh/curve_node_chains.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/memory_blocks.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/reporting.h"
#include "platform/rubber_bands.h"
#include "platform/window_wrappers.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <unordered_map>
#include <vector>

namespace {

constexpr uint16_t edgeToCurveDialog = 460;
constexpr int16_t itemConvert = 1, itemPrompt = 2;

const DialogItemTemplate edgeToCurveItems[] = {
    {itemPrompt, itemStaticText, "Select element edges, and click the button.", 6, 4, 138, 18, 0},
    {itemConvert, itemDefaultButton, "Convert Element Edges to Curve", 6, 25, 138, 14, 0},
};
const DialogTemplate edgeToCurveTemplates[] = {
    {edgeToCurveDialog, "Edge to Curve", 150, 45, DIALOG_ITEMS(edgeToCurveItems), nullptr},
};
DialogTemplateTable edgeToCurveTemplateTable(edgeToCurveTemplates, 1);

struct EdgeToCurveRecord {
    WindowRef panel = nullptr;
    int16_t toolAtOpening = toolNone;
    // The last conversion: the curves from firstNew on, parked while undone.
    int32_t firstNew = -1, made = 0;
    bool undone = false;
};

EdgeToCurveRecord& edgeState() {
    static EdgeToCurveRecord record;
    return record;
}

template <typename F>
void forEachEdge(F f) {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; e < surface->edgeCount; ++e)
            if (surface->edges[e]) f(surface->edges[e]);
    }
}

void updateConvertButton() {
    WindowRef panel = edgeState().panel;
    if (!panel) return;
    if (countMarkedElementEdges() > 0) enableDialogItem(panel, itemConvert);
    else disableDialogItem(panel, itemConvert);
}

intptr_t edgeToCurvePanelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgDestroy && window == edgeState().panel) edgeState().panel = nullptr;
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgCommand:
        if ((int16_t)(word & 0xffff) == itemConvert) {
            if (convertMarkedEdgesToCurves() > 0) {
                selectionState.undoAvailable = 1;
                setLastCommand(commandEdgeToCurve);
                requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
            }
            updateConvertButton();
        }
        return 1;
    case msgClose: leaveCurrentCommand(commandNone); return 1;
    default: return 0;
    }
}

// The nodes of the chain from its head, the head again at the end of a loop.
std::vector<Node*> walkChain(Node* head, std::unordered_map<Node*, Node*>& links) {
    std::vector<Node*> nodes{head};
    Node* at = head;
    for (;;) {
        auto next = links.find(at);
        if (next == links.end() || !next->second) break;
        Node* to = next->second;
        links.erase(next);
        nodes.push_back(to);
        if (to == head) break;
        at = to;
    }
    return nodes;
}

}  // namespace

WindowRef edgeToCurvePanel() { return edgeState().panel; }

void clearElementEdgeMarks() {
    forEachEdge([](SurfaceEdge* e) { e->pickMark = 0; });
}

int32_t countMarkedElementEdges() {
    int32_t n = 0;
    forEachEdge([&](SurfaceEdge* e) { n += e->pickMark ? 1 : 0; });
    return n;
}

void pickElementEdgeAt(PixelPoint pointer, bool shift) {
    if (!shift) clearElementEdgeMarks();
    SurfaceEdge* found = nullptr;
    int32_t best = 5;
    const int32_t at[2] = {pointer.x, pointer.y};
    forEachEdge([&](SurfaceEdge* e) {
        const int32_t a[2] = {(int32_t)e->nodes[0]->screenCoordinates[0], (int32_t)e->nodes[0]->screenCoordinates[1]};
        const int32_t b[2] = {(int32_t)e->nodes[1]->screenCoordinates[0], (int32_t)e->nodes[1]->screenCoordinates[1]};
        int32_t d = measurePixelDistanceToSegment(at, a, b, best);
        if (d >= 0 && d < best) best = d, found = e;
    });
    if (found) found->pickMark = shift ? (uint8_t)!found->pickMark : (uint8_t)1;
    updateConvertButton();
    // The view draws the marks over its picture.
    if (currentViewWindow) invalidateWindow(currentViewWindow, false);
}

void markElementEdgesInRect(const PixelRect& rect, uint8_t mode, bool shift) {
    if (!shift) clearElementEdgeMarks();
    forEachEdge([&](SurfaceEdge* e) {
        const double* p = e->nodes[0]->screenCoordinates;
        const double* q = e->nodes[1]->screenCoordinates;
        auto inside = [&rect](const double* a) {
            return a[0] >= rect.left && a[0] <= rect.right && a[1] >= rect.top && a[1] <= rect.bottom;
        };
        const bool both = inside(p) && inside(q);
        const bool meets = both || inside(p) || inside(q) || segmentCrossesRect(p[0], p[1], q[0], q[1], rect);
        if (mode == windowModeInside ? both : meets) e->pickMark = (uint8_t) !(shift && e->pickMark);
    });
    updateConvertButton();
    if (currentViewWindow) invalidateWindow(currentViewWindow, false);
}

void pickElementEdges(PixelPoint pointer, bool shift) {
    if (trackRubberBandRectangle()) markElementEdgesInRect(rubberBandWindow.rect, rubberBandWindow.mode, shift);
    else pickElementEdgeAt(pointer, shift);
}

bool collectElementEdgePoints(Node* a, Node* b, int32_t order, double (*points)[3]) {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            const Element* element = surface->elements[e];
            const int32_t n = element ? element->nodeCount : 0;
            for (int32_t j = 0; j < n; ++j) {
                Node* here = element->nodes[j];
                Node* next = element->nodes[(j + 1) % n];
                if (!((here == a && next == b) || (here == b && next == a))) continue;
                // Quadratic elements run corner, mid-side, corner: the side through the pair
                // is the parabola x(s) = c0 s(s - 1)/2 + m (1 - s²) + c1 s(s + 1)/2.
                const bool quadratic = n == 6 || n == 8;
                double sa = 0, sb = 1;
                const double *c0 = a->coordinates, *m = nullptr, *c1 = b->coordinates;
                if (quadratic) {
                    const bool cornerFirst = j % 2 == 0;
                    const int32_t k0 = cornerFirst ? j : j - 1;
                    c0 = element->nodes[k0]->coordinates;
                    m = element->nodes[(k0 + 1) % n]->coordinates;
                    c1 = element->nodes[(k0 + 2) % n]->coordinates;
                    const double sHere = cornerFirst ? -1 : 0, sNext = cornerFirst ? 0 : 1;
                    sa = here == a ? sHere : sNext;
                    sb = here == a ? sNext : sHere;
                }
                for (int32_t i = 0; i <= order; ++i) {
                    const double t = (double)i / order;
                    for (int k = 0; k < 3; ++k) {
                        if (!quadratic) {
                            points[i][k] = (1 - t) * a->coordinates[k] + t * b->coordinates[k];
                            continue;
                        }
                        const double x = sa + t * (sb - sa);
                        points[i][k] = c0[k] * x * (x - 1) / 2 + m[k] * (1 - x * x) + c1[k] * x * (x + 1) / 2;
                    }
                }
                // The ends are the nodes themselves.
                for (int k = 0; k < 3; ++k) {
                    points[0][k] = a->coordinates[k];
                    points[order][k] = b->coordinates[k];
                }
                return true;
            }
        }
    }
    return false;
}

Curve* createCurveFromNodeChain(Node* const* nodes, int32_t n, bool fromSurfaceEdges) {
    if (n < 2) return nullptr;
    Curve* curve = createCurveRecord();
    curve->kind = n == 2 ? curveStraightLine : curveSegmented;
    curve->nodeCount = (int16_t)n;
    curve->nodes = allocateArray<Node*>(n);
    resizeCurveControlPoints(curve, n);
    for (int32_t i = 0; i < n; ++i) {
        curve->nodes[i] = nodes[i];
        for (int k = 0; k < 3; ++k) curve->controlPoints[i][k] = nodes[i]->coordinates[k];
    }
    curve->endPoints[0] = findOrAddPoint(nodes[0]->coordinates);
    curve->endPoints[1] = findOrAddPoint(nodes[n - 1]->coordinates);
    if (!curve->endPoints[0] || !curve->endPoints[1]) showNotice("dot not created");
    createCurveLineElements(curve);
    curve->weights[0] = curve->weights[1] = 1.0;
    // The division points: the nodes and, for higher orders, the points of the element side
    // between them (evenly spaced where no element has the pair as a side).
    const int32_t order = ElementOrder > 0 ? ElementOrder : 1;
    const int32_t count = (n - 1) * order + 1;
    curve->seedPointCount = (int16_t)count;
    curve->seedPoints = allocateArray<SeedPoint*>(count);
    std::vector<double> between((size_t)(order + 1) * 3);
    auto* side = reinterpret_cast<double(*)[3]>(between.data());
    bool missing = false;
    int32_t at = 0;
    for (int32_t i = 0; i + 1 < n; ++i) {
        const double* a = nodes[i]->coordinates;
        const double* b = nodes[i + 1]->coordinates;
        if (!fromSurfaceEdges || !collectElementEdgePoints(nodes[i], nodes[i + 1], order, side)) {
            missing = missing || fromSurfaceEdges;
            for (int32_t j = 0; j <= order; ++j)
                for (int k = 0; k < 3; ++k) side[j][k] = (1 - (double)j / order) * a[k] + (double)j / order * b[k];
        }
        for (int32_t j = i == 0 ? 0 : 1; j <= order; ++j) {
            SeedPoint* p = createPointRecord();
            for (int k = 0; k < 3; ++k) p->coordinates[k] = side[j][k];
            if (j == 0) p->node = nodes[0];
            if (j == order) p->node = nodes[i + 1];
            curve->seedPoints[at++] = p;
        }
    }
    if (missing) reportNotice("Edge element could not be found.");
    appendCurve(curve);
    addNewCurvesToStages(modelTables.curveCount - 1);
    return curve;
}

int32_t convertMarkedEdgesToCurves() {
    purgeDiscardedCurves();
    EdgeToCurveRecord& st = edgeState();
    const int32_t first = modelTables.curveCount;
    std::vector<SurfaceEdge*> listed;
    // An edge record two surfaces share is one edge.
    forEachEdge([&](SurfaceEdge* e) {
        if (!e->pickMark) return;
        e->pickMark = 0;
        listed.push_back(e);
    });
    if (listed.empty()) return 0;
    std::unordered_map<Node*, int32_t> meeting;
    for (SurfaceEdge* e : listed) ++meeting[e->nodes[0]], ++meeting[e->nodes[1]];
    std::vector<bool> used(listed.size(), false);
    size_t remaining = listed.size();
    while (remaining > 0) {
        size_t start = 0;
        while (used[start]) ++start;
        used[start] = true;
        --remaining;
        Node* head = listed[start]->nodes[0];
        Node* tail = listed[start]->nodes[1];
        std::unordered_map<Node*, Node*> links{{head, tail}};
        // Chains stop at nodes where one, three or more marked edges meet.
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t i = 0; i < listed.size(); ++i) {
                if (used[i]) continue;
                for (int end = 0; end < 2; ++end) {
                    Node* p = listed[i]->nodes[end];
                    Node* other = listed[i]->nodes[1 - end];
                    if (meeting[p] != 2) continue;
                    if (p == head) {
                        links[other] = p;
                        head = other;
                    } else if (p == tail) {
                        links[p] = other;
                        tail = other;
                    } else {
                        continue;
                    }
                    used[i] = true;
                    --remaining;
                    grew = true;
                    break;
                }
            }
        }
        std::vector<Node*> nodes = walkChain(head, links);
        createCurveFromNodeChain(nodes.data(), (int32_t)nodes.size(), true);
    }
    st.firstNew = first;
    st.made = modelTables.curveCount - first;
    st.undone = false;
    return st.made;
}

bool canUndoEdgeToCurve() {
    const EdgeToCurveRecord& st = edgeState();
    return st.made > 0 && !st.undone && modelTables.curveCount == st.firstNew + st.made;
}

bool canRedoEdgeToCurve() {
    const EdgeToCurveRecord& st = edgeState();
    return st.made > 0 && st.undone && modelTables.curveCount == st.firstNew;
}

bool undoEdgeToCurve() {
    if (!canUndoEdgeToCurve()) return false;
    EdgeToCurveRecord& st = edgeState();
    modelTables.curveCount = st.firstNew;
    purgeDeletedCurvesFromStages();
    st.undone = true;
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
    return true;
}

bool redoEdgeToCurve() {
    if (!canRedoEdgeToCurve()) return false;
    EdgeToCurveRecord& st = edgeState();
    restoreParkedCurves();
    addNewCurvesToStages(st.firstNew);
    st.undone = false;
    if (st.panel) disableDialogItem(st.panel, itemConvert);
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
    return true;
}

void openEdgeToCurvePanel() {
    EdgeToCurveRecord& st = edgeState();
    if (isRunningCommand(commandEdgeToCurve) && st.panel) {
        raiseWindow(st.panel);
        return;
    }
    const int16_t tool = toolState[wordCurrentTool];
    leaveCurrentCommand(commandEdgeToCurve);
    leaveCurrentTool();
    st.toolAtOpening = tool;
    setRunningCommand(commandEdgeToCurve);
    selectionState.undoAvailable = 0;
    st.panel = createPlacedDialog(edgeToCurveDialog, "Edge to Curve", &anchorRightOfView, edgeToCurvePanelProc);
    clearElementEdgeMarks();
    updateConvertButton();
}

void closeEdgeToCurvePanel(int16_t newCode) {
    if (newCode == commandEdgeToCurve) return;
    EdgeToCurveRecord& st = edgeState();
    WindowRef window = st.panel;
    st.panel = nullptr;
    destroyWindowIfAny(window);
    finishCommandExit();
    selectionState.undoAvailable = 0;
    clearElementEdgeMarks();
    if (currentViewWindow) invalidateWindow(currentViewWindow, false);
    // Closed for itself, the panel gives back the tool it found.
    if (newCode == commandNone && st.toolAtOpening != toolNone) selectTool(st.toolAtOpening);
}
