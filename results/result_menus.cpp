// The result view menus. The contour scale item is kept in step.
// LEAST: result views are not built yet: their menus say so plainly, their
// windows never open and nothing is plotted.
#include "results/result_menus.h"

#include "shell/command_dispatch.h"
#include "shell/menu_states.h"
#include "platform/menu_primitives.h"
#include "platform/product_variants.h"

int16_t postprocessingSelection = 0;
int16_t resultSelection = 0;
uint8_t contourScaleShown = 0;
ContourFaceList contourFaceList = {nullptr, 0, 0};

void handlePostprocessingMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleGreenhouse3dDataMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleContourKindMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleVectorKindMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleResponseSpectrumMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleCurvePlotMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleStageSelectionMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleIncrementSelectionMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleModeSelectionMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleClippingMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleCrossPlaneMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleDiscSizeMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleDiscColourMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleDiscFileMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleDiscViewMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleDiscColourScaleMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleDiscOptionMenu(int16_t position) { reportChosenItemNotAvailable(position); }

void openNodalValueWindow() {
    leaveCurrentCommand(commandNodalValueWindow);
    reportCommandNotAvailable("The nodal value window");
}

void drawNodalReactions() {
    leaveCurrentCommand(commandNodalReactionWindow);
    reportCommandNotAvailable("The nodal reaction display");
}

void updateResultMenus() {}
void updateDeformedShapeItem() {}

void hideContourScale() {
    contourScaleShown = 0;
    if (isGreenhouseVariant()) {
        // The greenhouse keeps its scale item in the diagram menu.
        MenuRef diagram = menuHandles.diagram[2];
        setMenuItemTextLocalized(diagram, 24, "Show Contour Scale", "등고선 축척 표시", nullptr, nullptr);
        disableMenuItemAt(diagram, 24);
        return;
    }
    setMenuItemText(menuHandles.currentPost, 24, "Show Scale");
    disableMenuItemAt(menuHandles.currentPost, 24);
}

void closeTransientResultPanels() {}

int32_t gatherVolumeNodeValues(double** values, PixelPoint** points) {
    *values = nullptr;
    *points = nullptr;
    return 0;
}

void closeMohrCircleWindow(int16_t) { finishCommandExit(); }
void closeCurvePlot(int16_t) { finishCommandExit(); }
void closeDynamicResponseWindow(int16_t) { finishCommandExit(); }
void closeModeShapeWindow(int16_t) { finishCommandExit(); }
void closeMultiStepView(int16_t) { finishCommandExit(); }
void closeStepBrowser(int16_t) { finishCommandExit(); }
void closeFrameAnimationPanel(int16_t) { finishCommandExit(); }
void closeFlowPathWindow(int16_t) { finishCommandExit(); }
void closeClipSectionDiagram(int16_t) { finishCommandExit(); }
void closeYieldSurfaceWindow(int16_t) { finishCommandExit(); }
void closeNodalReactionWindow(int16_t) { finishCommandExit(); }
void closeNodalValueWindow(int16_t) { finishCommandExit(); }
