// Analysis menus. The Solve menu's analysis items run from the analysis (checks, options
// and the solve command); the other analyses and the result
// menus of seepage and slope stability are not built yet and say so plainly. The
// Solve menu's items follow the model and the auto-solve switch; the post-processing
// and diagram menus keep the items of the start-up bar.
#include "shell/analysis_menus.h"

#include "analysis/analysis_element_list.h"
#include "analysis/solution_storage.h"
#include "analysis/solve_command.h"
#include "model/analysis_kind.h"
#include "model/project_setup.h"
#include "platform/keys_and_time.h"
#include "platform/menu_primitives.h"
#include "analysis/solve_menu_commands.h"
#include "platform/menus.h"
#include "platform/product_variants.h"
#include "platform/modeless_dialogs.h"
#include "shell/command_dispatch.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/view_windows.h"

#include <initializer_list>

int16_t slipSurfaceCurveKind = 31;

// Items of the Solve menu (800) by position.
enum SolveItem : int16_t {
    solveItemOptimizeNodes = 1, solveItemOptimizeElements = 2, solveItemIntegrationScheme = 4,
    solveItemOutputItems = 5, solveItemAnalysisInfo = 7, solveItemFemSimulation = 9, solveItemRegisterProcess = 11,
    solveItemExternalProcess = 12, solveItemAutoSolve = 13, solveItemSolve = 14
};
// "Solve" of the geotechnical Solve menu (899).
constexpr int16_t geotechnicalSolveItem = 5;

static void enableItem(MenuRef menu, int16_t position, bool enable) {
    if (enable) enableMenuItemAt(menu, position);
    else disableMenuItemAt(menu, position);
}

// The model holds what its analysis needs, or no graphic view is open to tell.
static bool isReadyOrViewless() { return hasModelForAnalysisKind() || !currentViewWindow; }

void updateSolveMenuState() {
    if (!currentViewWindow) return;
    MenuRef solve = menuHandles.solve;
    setMenuItemText(solve, solveItemOptimizeNodes, isKeyDown(keyEitherAlt) ? "Renumber Boundary Nodes" : "Optimize Node No.");
    bool coupled = analysisSettings.coupled != 0;
    if (coupled) {
        setMenuItemText(solve, solveItemAutoSolve, "Coupled Solve");
        setMenuItemText(solve, solveItemSolve, "Unoupled Solve");
    } else {
        setMenuItemText(solve, solveItemAutoSolve, "Auto Solve");
        setMenuItemText(solve, solveItemSolve, "Solve");
        checkMenuItemAt(solve, solveItemAutoSolve, autoSolveSwitch != 0);
    }
    bool ready = hasModelForAnalysisKind();
    if (!ready) {
        disableMenuItemAt(solve, solveItemSolve);
    } else if (coupled) {
        enableItem(solve, solveItemAutoSolve, ready);
        enableItem(solve, solveItemSolve, ready && !isStagedAnalysis());
    } else if (isStructuralAnalysis()) {
        if (isLineElementModel()) {
            bool steppedRun = isDynamicStructural() || isMaterialNonlinearStatic() || isGeometricNonlinear() ||
                              isStagedAnalysis();
            enableItem(solve, solveItemAutoSolve, !steppedRun);
            enableItem(solve, solveItemSolve, !autoSolveSwitch && isReadyOrViewless());
        } else {
            enableItem(solve, solveItemSolve, isReadyOrViewless());
            disableMenuItemAt(solve, solveItemAutoSolve);
        }
    } else {
        enableItem(solve, solveItemSolve, ready);
        disableMenuItemAt(solve, solveItemAutoSolve);
    }
    disableMenuItemAt(solve, solveItemRegisterProcess);
    disableMenuItemAt(solve, solveItemExternalProcess);
    if (!isStandardOrFlowVariant())
        for (int16_t p : {solveItemIntegrationScheme, solveItemOutputItems, solveItemAnalysisInfo, solveItemFemSimulation})
            disableMenuItemAt(solve, p);
}

void updateGeotechnicalSolveMenuState() {
    enableItem(menuHandles.solve, geotechnicalSolveItem, isReadyOrViewless());
}

void updateDiagramMenuState() {}
void rebuildElementOrientationMenu() {}

void enableSolveCommands(bool enable) {
    if (isGreenhouseVariant()) return;
    MenuRef solve = menuHandleById(menuSolve);
    for (int16_t p : {solveItemOptimizeNodes, solveItemOptimizeElements, solveItemSolve}) enableItem(solve, p, enable);
    enableMenuItemAt(solve, solveItemAnalysisInfo);
}
void resetBubbleItems() {}
void installAnalysisMenus() {}
void chooseDiagramMenu() {}

void handleSolveMenu(int16_t position) {
    if (runSolveMenuPosition(position)) return;
    reportChosenItemNotAvailable(position);
}
void handleGeotechnicalSolveMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleFemSimulationMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleCheckConnectivityMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleBubbleMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleSeepageResultMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleSlopeStabilityMenu(int16_t position) { reportChosenItemNotAvailable(position); }

void closeTravelingLoadPanel(int16_t) { finishCommandExit(); }
void closeTravelingLoadDiagramPanel(int16_t) { finishCommandExit(); }
void closeBucklingView(int16_t) { finishCommandExit(); }
void leaveSafetyFactorMode(int16_t) { finishCommandExit(); }
void closeSeepageFlowPathWindow(int16_t) { finishCommandExit(); }
void closeFlowDischargeWindow(int16_t) { finishCommandExit(); }
void leaveRainfallMode(int16_t) { finishCommandExit(); }
void leaveWaterTableMode(int16_t) { finishCommandExit(); }

void setAutoSolve(bool on) {
    if (isGreenhouseVariant()) return;
    autoSolveSwitch = on ? 1 : 0;
    MenuRef solve = menuHandleById(menuSolve);
    checkMenuItemAt(solve, solveItemAutoSolve, on);
    // A silent solve runs on every change while auto-solve is on; Solve itself then waits.
    if (on) {
        silentSolveFlag = savedSilentSolveFlag;
        disableMenuItemAt(solve, solveItemSolve);
    } else {
        savedSilentSolveFlag = silentSolveFlag;
        silentSolveFlag = 0;
        enableMenuItemAt(solve, solveItemSolve);
    }
}

void switchAutoSolveOn() {
    if (isGreenhouseVariant()) {
        autoSolveSwitch = 1;
        return;
    }
    setAutoSolve(true);
    enableMenuItemAt(menuHandleById(menuSolve), solveItemAutoSolve);
}

void switchAutoSolveOff() {
    if (isGreenhouseVariant()) return;
    setAutoSolve(false);
    disableMenuItemAt(menuHandleById(menuSolve), solveItemAutoSolve);
}
