/*
 * Draws temporary marks straight over the current view window: crack tip nodes, the mesh chosen
 * for reshaping and the deformation conditions. Without a view window the mark functions return at
 * once; otherwise they open the window with beginWindowDrawing, choose a pen and close with
 * endWindowDrawing. What to draw is read afresh on each call from the node table, the mesh editing
 * state or the deformation markers, so nothing is kept between calls. Redrawing the model must
 * come before the marks, as redrawCrackTipView does.
 */
#include "graphics/rendering/crack_tip_marks.h"

#include "graphics/rendering/colour_tables.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "mesh/mesh_deformation.h"
#include "mesh/mesh_editing.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>
#include <vector>

void drawCrackTipMarks() {
    if (!currentViewWindow) return;
    beginWindowDrawing(currentViewWindow, 0);
    selectRedPen();
    const bool tipShown = meshEditingState().crackTipMarksShown != 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        // Role -1 is marked whether or not the tip marks are switched on; only role 1 depends on
        // the switch, and other roles get no mark.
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

void drawDeformationConditions() {
    if (!currentViewWindow) return;
    const std::vector<DeformationMarker> markers = deformationMarkers();
    // Leaving before beginWindowDrawing keeps the begin and end calls paired.
    if (markers.empty()) return;
    beginWindowDrawing(currentViewWindow, 0);
    selectPurpleMarkerPen();
    for (const DeformationMarker& m : markers) {
        int32_t from[2], to[2];
        projectPointToWindow(m.node->coordinates, from);
        if (!m.arrow) {
            drawPointMarker(PixelPoint{from[0], from[1]}, 3);
            continue;
        }
        const double target[3] = {m.node->coordinates[0] + m.motion[0], m.node->coordinates[1] + m.motion[1],
                                  m.node->coordinates[2] + m.motion[2]};
        projectPointToWindow(target, to);
        moveToPoint(from[0], from[1]);
        lineToPoint(to[0], to[1]);
        // The head at the target along the line on the screen, half its length, at most 7 pixels.
        const double dx = to[0] - from[0], dy = to[1] - from[1], length = std::hypot(dx, dy);
        // A target on the same pixel as its node gives no direction, and the division below would
        // be by zero.
        if (length <= 0) continue;
        const double size = std::min(0.5 * length, 7.0), ux = dx / length, uy = dy / length;
        // Each pass draws one side of the head. From (100,100) to (112,100) the length is 12 and
        // the size 6, so the sides end at (106,103) and (106,97).
        for (double side : {-1.0, 1.0}) {
            moveToPoint(to[0], to[1]);
            lineToPoint((int32_t)std::lround(to[0] - size * (ux - 0.5 * side * uy)),
                        (int32_t)std::lround(to[1] - size * (uy + 0.5 * side * ux)));
        }
    }
    endWindowDrawing();
}
