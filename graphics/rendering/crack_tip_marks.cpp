#include "graphics/rendering/crack_tip_marks.h"

#include "graphics/rendering/colour_tables.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "mesh/mesh_editing.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_targets.h"
#include "session/view_requests.h"

void drawCrackTipMarks() {
    if (!currentViewWindow) return;
    beginWindowDrawing(currentViewWindow, 0);
    selectRedPen();
    const bool tipShown = meshEditingState().crackTipMarksShown != 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        if (n->crackTipRole == -1) drawMarkerAtModelPoint(n->coordinates, markerLargeCross);
        else if (n->crackTipRole == 1 && tipShown) drawMarkerAtModelPoint(n->coordinates, markerCircle);
    }
    endWindowDrawing();
}

void redrawCrackTipView() {
    redrawGraphicView(redrawKindRenderStyle, false, true);
    drawCrackTipMarks();
}

void drawMeshReshapingSelection() {
    const MeshEditingState& state = meshEditingState();
    if (!currentViewWindow || (!state.reshapingSurface && !state.reshapingPrimitive)) return;
    beginWindowDrawing(currentViewWindow, 0);
    if (const SurfaceMesh* s = state.reshapingSurface) {
        selectPinkPen();
        for (int32_t e = 0; e < s->edgeCount; ++e)
            if (SurfaceEdge* edge = s->edges[e]) drawNodeToNodeLine(edge->nodes[0], edge->nodes[1]);
    }
    if (state.reshapingPrimitive) {
        setCurrentPenAndBrush(41);
        drawSurfacePrimitive(state.reshapingPrimitive);
    }
    endWindowDrawing();
}
