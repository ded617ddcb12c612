// The cross planes and the least form of their tool: shown or hidden one by one, moved
// by a typed point (coordinates or ratios of the model's extents) or by dragging a plane's
// outline, and put back to the middle; the views cut the model by them while the tool is current.
#include "results/cross_planes.h"

#include "geometry/vector_math.h"
#include "graphics/model_drawing.h"
#include "graphics/render_switches.h"
#include "graphics/view_projection.h"
#include "graphics/stock_pens.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/menu_primitives.h"
#include "results/clipping_plane.h"
#include "results/sections_isosurfaces.h"
#include "shell/coordinate_bar.h"
#include "shell/menu_bar.h"
#include "shell/menu_ids.h"
#include "shell/main_loop.h"
#include "shell/menu_table.h"
#include "shell/pointer_polling.h"
#include "shell/tool_state.h"
#include "shell/view_windows.h"

#include <algorithm>

CrossPlaneState CrossPlanes = {};
uint8_t sectionInstantUpdate = 1;

namespace {

int16_t scopeBeforeTool = 0;
int16_t draggedCrossPlane = -1;

void redrawCut() { redrawGraphicView(-1, false, true); }

void saveExtents() {
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 3; ++k) CrossPlanes.crossPlaneSavedExtents[i][k] = modelExtents[i][k];
}

// The places kept from the last time the tool ended stay when the model has the same extents.
void initCrossPlanes() {
    computeNodeExtents();
    if (isSamePoint(modelExtents[0], CrossPlanes.crossPlaneSavedExtents[0], 1e-9) &&
        isSamePoint(modelExtents[1], CrossPlanes.crossPlaneSavedExtents[1], 1e-9)) {
        for (int k = 0; k < 3; ++k) {
            CrossPlanes.crossPlanePositions[k] = CrossPlanes.savedCrossPlanePositions[k];
            CrossPlanes.crossPlaneRatios[k] = CrossPlanes.savedCrossPlaneRatios[k];
        }
        return;
    }
    for (int16_t k = 0; k < 3; ++k) {
        CrossPlanes.crossPlaneRatios[k] = 0.5;
        setCrossPlaneFromRatio(k);
    }
    saveExtents();
}

}  // namespace

bool isCrossPlaneShown(int16_t k) { return k >= 0 && k < 3 && DisplayFlags[flagCrossPlaneShown + k] != 0; }

int16_t crossPlaneViewerSide(int16_t k) {
    double axis[3] = {0, 0, 0}, view[3];
    axis[k] = 1;
    rotateToView(axis, view, 3);
    return view[2] > 0.0 ? 1 : -1;
}

void setCrossPlaneFromRatio(int16_t k) {
    double& r = CrossPlanes.crossPlaneRatios[k];
    r = std::clamp(r, 0.0, 1.0);
    CrossPlanes.crossPlanePositions[k] = (1 - r) * modelExtents[0][k] + r * modelExtents[1][k];
}

void setCrossPlaneFromCoordinate(int16_t k) {
    double low = modelExtents[0][k], high = modelExtents[1][k];
    double& p = CrossPlanes.crossPlanePositions[k];
    p = std::clamp(p, low, high);
    if (high - low > 0) CrossPlanes.crossPlaneRatios[k] = (p - low) / (high - low);
}

void resetCrossPlanePlaces() {
    computeNodeExtents();
    for (int16_t k = 0; k < 3; ++k) {
        CrossPlanes.crossPlaneRatios[k] = 0.5;
        setCrossPlaneFromRatio(k);
        DisplayFlags[flagCrossPlaneShown + k] = 1;
    }
}

void resetCrossPlanes() {
    for (int k = 0; k < 3; ++k) {
        DisplayFlags[flagCrossPlaneShown + k] = 1;
        CrossPlanes.crossPlaneSavedExtents[0][k] = -1e29;
        CrossPlanes.crossPlaneSavedExtents[1][k] = 1e29;
    }
    CrossPlanes.crossPlaneInputByCoordinates = 1;
    CrossPlanes.crossPlanesDisplayed = 0;
    sectionInstantUpdate = 1;
}

void startCrossPlaneTool() {
    // The tool's options stand in the menu bar as "Cross" while it is current.
    if (MenuRef menu = menuHandleById(menuCrossPlane)) {
        insertMenuBarPopup(menu);
        checkCrossPlaneMenuItems(menu);
    }
    initCrossPlanes();
    CrossPlanes.crossPlanesDisplayed = 1;
    scopeBeforeTool = displayedObjectScope == 3 ? 0 : displayedObjectScope;
    displayedObjectScope = 3;
}

void exitCrossPlaneTool() {
    for (int k = 0; k < 3; ++k) {
        CrossPlanes.savedCrossPlanePositions[k] = CrossPlanes.crossPlanePositions[k];
        CrossPlanes.savedCrossPlaneRatios[k] = CrossPlanes.crossPlaneRatios[k];
    }
    saveExtents();
    removeMenuFromMenuBar(menuCrossPlane);
    redrawMenuBar();
    if (displayedObjectScope != 3) return;
    displayedObjectScope = scopeBeforeTool;
    redrawCut();
}

namespace {

// The item's action; the marks follow in both menus.
void runCrossPlaneItem(int16_t position) {
    switch (position) {
    case 1: case 2: case 3: {
        uint8_t& shown = DisplayFlags[flagCrossPlaneShown + position - 1];
        shown = shown ? 0 : 1;
        break;
    }
    case 5: case 6:
        CrossPlanes.crossPlaneInputByCoordinates = position == 5 ? 1 : 0;
        showToolInCoordinateBar(toolOrthogonalPlanes);
        return;
    case 7:
        resetCrossPlanePlaces();
        refreshCoordinateValues();
        break;
    case 9: sectionInstantUpdate = sectionInstantUpdate ? 0 : 1; return;
    default: return;
    }
    redrawCut();
}

}  // namespace

void handleCrossPlaneMenu(int16_t position) {
    runCrossPlaneItem(position);
    if (MenuRef menu = menuHandleById(menuCrossPlane)) checkCrossPlaneMenuItems(menu);
}

void checkCrossPlaneMenuItems(PlatformMenu* menu) {
    for (int16_t k = 0; k < 3; ++k) checkMenuItemAt(menu, (int16_t)(k + 1), isCrossPlaneShown(k));
    checkMenuItemAt(menu, 5, CrossPlanes.crossPlaneInputByCoordinates != 0);
    checkMenuItemAt(menu, 6, CrossPlanes.crossPlaneInputByCoordinates == 0);
    checkMenuItemAt(menu, 9, sectionInstantUpdate != 0);
}

namespace {

// Plane k's rectangle at P_k over the extents of the two other axes.
void crossPlaneCorners(int16_t k, double corners[4][3]) {
    int a = (k + 1) % 3, b = (k + 2) % 3;
    const double* low = modelExtents[0];
    const double* high = modelExtents[1];
    const double along[4] = {low[a], low[a], high[a], high[a]}, across[4] = {low[b], high[b], high[b], low[b]};
    for (int i = 0; i < 4; ++i) {
        corners[i][k] = CrossPlanes.crossPlanePositions[k];
        corners[i][a] = along[i];
        corners[i][b] = across[i];
    }
}

// Segments 4k to 4k + 3: the edges of plane k's rectangle on the window.
void projectCrossPlaneSegments() {
    for (int16_t k = 0; k < 3; ++k) {
        double corners[4][3];
        crossPlaneCorners(k, corners);
        int32_t window[4][2];
        for (int i = 0; i < 4; ++i) projectPointToWindow(corners[i], window[i]);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 2; ++j) {
                sectionEdgeSegments[4 * k + i][0][j] = window[i][j];
                sectionEdgeSegments[4 * k + i][1][j] = window[(i + 1) % 4][j];
            }
    }
}

void drawCrossPlaneOutline(int16_t k) {
    if (!isCrossPlaneShown(k) || !currentViewWindow) return;
    projectCrossPlaneSegments();
    beginWindowDrawing(currentViewWindow, 0);
    selectRedPen();
    for (int i = 0; i < 4; ++i) {
        moveToPoint(sectionEdgeSegments[4 * k + i][0][0], sectionEdgeSegments[4 * k + i][0][1]);
        lineToPoint(sectionEdgeSegments[4 * k + i][1][0], sectionEdgeSegments[4 * k + i][1][1]);
    }
    endWindowDrawing();
}

// One pointer step: its share of axis k's extent on the screen moves the plane's ratio.
void dragCrossPlane(PixelPoint now, PixelPoint before, int16_t k) {
    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0}, a[3], b[3];
    low[k] = modelExtents[0][k];
    high[k] = modelExtents[1][k];
    projectPointToScreen(low, a, 2);
    projectPointToScreen(high, b, 2);
    double ex = b[0] - a[0], ey = b[1] - a[1], length = ex * ex + ey * ey;
    double t = length > 0 ? ((now.x - before.x) * ex + (now.y - before.y) * ey) / length : 0.0;
    CrossPlanes.crossPlaneRatios[k] += t;
    setCrossPlaneFromRatio(k);
    refreshCoordinateValues();
}

}  // namespace

void trackCrossPlaneMouse() {
    PixelPoint start = pointerState.position;
    takeDoubleClickFlag();
    computeNodeExtents();
    projectCrossPlaneSegments();
    int32_t p[2] = {start.x, start.y};
    int16_t segment = pickScreenEdge(p, 0, 12);
    auto k = (int16_t)(segment / 4);
    if (segment < 0 || !isCrossPlaneShown(k)) {
        while (isPointerButtonDown()) pollPointerInView();
        return;
    }
    draggedCrossPlane = k;
    drawCrossPlaneOutline(k);
    PixelPoint last = start;
    while (isPointerButtonDown()) {
        PixelPoint now = pollPointerInView();
        if (now.x == last.x && now.y == last.y) continue;
        dragCrossPlane(now, last, k);
        if (sectionInstantUpdate) {
            dragRedrawing = 1;
            redrawGraphicView(-1, false, false);
        }
        drawCrossPlaneOutline(k);
        last = now;
    }
    draggedCrossPlane = -1;
    dragRedrawing = 0;
    redrawCut();
}

void redrawCrossPlaneDragOutline() {
    if (draggedCrossPlane >= 0) drawCrossPlaneOutline(draggedCrossPlane);
}

void applyCrossPlaneInput(const double values[3]) {
    computeNodeExtents();
    for (int16_t k = 0; k < 3; ++k) {
        if (CrossPlanes.crossPlaneInputByCoordinates) {
            CrossPlanes.crossPlanePositions[k] = values[k];
            setCrossPlaneFromCoordinate(k);
        } else {
            CrossPlanes.crossPlaneRatios[k] = values[k];
            setCrossPlaneFromRatio(k);
        }
    }
    refreshCoordinateValues();
    redrawCut();
}
