// View aids: grid, images, coordinate readout, labels and layers. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself. The grid layout of a model
// with objects fits its box to the model extents, with the grid origin at the model origin.
#include "graphics/views/view_aids.h"

#include "graphics/rendering/colour_tables.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/views/view_projection.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "session/view_requests.h"

#include <algorithm>

uint8_t secondGridLayout = 0;
GridPlaneState gridPlanes = {0, {0, 0, 0}};

// Start-up runs it after the preference file: the live grid settings are the user's
// stored ones by then, so only the snapping takes its defaults here.
void initGridSettings() { setGridSnappingDefaults(); }
void initImageSettings() {}
void initCoordinateReadout() {}
void initLayers() { initModelLayers(); }
void applyLabelPreferences() {}
// An empty model gets the standard layout: the range from the origin over the cells of
// the window, at the grid's own scale.
static void layoutEmptyModelGrid(const PixelRect& content) {
    int32_t cells[3];
    computeGridCells(content.right - content.left, content.bottom - content.top, cells);
    for (int k = 0; k < 3; ++k) {
        gridBox[0][k] = gridBox[2][k] = 0;
        gridBox[1][k] = cells[k] * GridSettings.gridScale;
    }
    if (GridSettings.gridScale > 0) ViewState.baseScale = GridSettings.gridPitch / GridSettings.gridScale;
}

void layoutGridForWindow() {
    markGridShadesStale();
    for (int k = 0; k < 3; ++k) gridBox[2][k] = 0, threeDCursorPosition[k] = 10;
    if (modelTables.nodeCount == 0 && modelTables.pointCount == 0) {
        PixelRect content = {0, 0, 0, 0};
        if (currentViewWindow) getWindowContentRect(&content, currentViewWindow);
        if (content.right > content.left && content.bottom > content.top) layoutEmptyModelGrid(content);
        return;
    }
    computeModelExtents();
    for (int k = 0; k < 3; ++k) {
        bool found = modelExtents[0][k] <= modelExtents[1][k];   // not found: an axis of a flat model
        gridBox[0][k] = found ? modelExtents[0][k] : 0;
        gridBox[1][k] = found ? modelExtents[1][k] : 0;
    }
    PixelRect content = {0, 0, 0, 0};
    if (currentViewWindow) getWindowContentRect(&content, currentViewWindow);
    double width = content.right - content.left, height = content.bottom - content.top;
    double spanX = gridBox[1][0] - gridBox[0][0], spanY = gridBox[1][1] - gridBox[0][1];
    if (width <= 0 || height <= 0) return;
    // Four fifths of the window for the larger span; a point-sized model keeps its scale.
    double scale = 1e300;
    if (spanX > 0) scale = std::min(scale, 0.8 * width / spanX);
    if (spanY > 0) scale = std::min(scale, 0.8 * height / spanY);
    if (scale < 1e300) ViewState.baseScale = scale;
}
void resetLayers() { resetModelLayers(); }
void resetGridDisplay() {
    defaultGridFace = -1;
    threeDCursorShown = 0;
}
void updateCoordinateReadout() {}
