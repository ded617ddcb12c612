// The cross planes and the least form of their tool: shown or hidden one by one, moved
// by a typed point (coordinates or ratios of the model's extents) and put back to the
// middle; the views cut the model by them while the tool is current.
#include "results/cross_planes.h"

#include "geometry/vector_math.h"
#include "graphics/model_drawing.h"
#include "graphics/render_switches.h"
#include "graphics/view_projection.h"
#include "platform/menu_primitives.h"
#include "results/sections_isosurfaces.h"
#include "shell/coordinate_bar.h"
#include "shell/menu_bar.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/tool_state.h"

#include <algorithm>

CrossPlaneState CrossPlanes = {};
uint8_t sectionInstantUpdate = 1;

namespace {

int16_t scopeBeforeTool = 0;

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
