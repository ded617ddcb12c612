/*
 * Puts arrows on the offscreen view canvas for the curve chains and surface meshes of a rainfall
 * record, then copies the canvas to the main view window. The window pass checks its conditions
 * before it opens the canvas; the direction is worked out once per record and shared by its
 * arrows.
 */
#include "graphics/rendering/rainfall_overlay.h"

#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/seepage_slope.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/load_window.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_targets.h"
#include "session/command_codes.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <cmath>

namespace {

void arrowAt(const Node* node, const double down[3]) {
    int32_t w[2];
    projectPointToWindow(node->coordinates, w);
    drawUnitLoadArrowAtPoint(down, PixelPoint{w[0], w[1]});
}

}  // namespace

void rainfallArrowDirection(const RainfallDefinition& record, double direction[3]) {
    double length = 0;
    // The vector sits in values[2] to values[4]: (0, -3, 4) has length 5 and becomes (0, -0.6,
    // 0.8).
    for (int k = 0; k < 3; ++k) length += record.values[2 + k] * record.values[2 + k];
    length = std::sqrt(length);
    for (int k = 0; k < 3; ++k) direction[k] = length > 1e-30 ? record.values[2 + k] / length : 0.0;
    // The loop above has left zeros here, so setting one component gives a unit vector. A
    // verticalAxis outside 0 to 2 falls back to index 1.
    if (length <= 1e-30) direction[verticalAxis >= 0 && verticalAxis <= 2 ? verticalAxis : 1] = -1.0;
}

void drawRainfallOverlay(const RainfallDefinition& record) {
    if (!record.defined) return;
    double down[3];
    rainfallArrowDirection(record, down);
    selectBluePen();
    for (int16_t i = 0; i < record.curveCount; ++i)
        for (const Curve* segment = record.curves[i]; segment; segment = segment->next)
            for (int32_t k = 0; segment->nodes && k < segment->nodeCount; ++k) arrowAt(segment->nodes[k], down);
    for (int16_t i = 0; i < record.surfaceCount; ++i) {
        const SurfaceMesh* mesh = record.surfaces[i];
        for (int32_t k = 0; mesh && mesh->nodes && k < mesh->nodeCount; ++k) arrowAt(mesh->nodes[k], down);
    }
    // Later drawing would otherwise inherit the blue pen.
    selectForegroundPenAndBrush();
}

void drawRainfallWindowOverlay() {
    if (!currentViewWindow || !activeAttributeWindow || toolState[wordCurrentCommand] != commandRainfallMode) return;
    if (!liveRainfall.defined) return;
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    drawRainfallOverlay(liveRainfall);
    copyDcToMainViewWindow(ViewCanvas.dc);
}
