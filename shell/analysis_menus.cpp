// Analysis menus. The Solve menu's analysis items run from the analysis (checks, options
// and the solve command); the other analyses and the result
// menus of seepage and slope stability are not built yet and say so plainly. The
// Solve, post-processing and diagram menus keep the items of the start-up bar; the
// auto-solve switches are kept for the model set-up.
#include "shell/analysis_menus.h"

#include "analysis/analysis_element_list.h"
#include "analysis/solution_storage.h"
#include "analysis/solve_command.h"
#include "analysis/solve_menu_commands.h"
#include "platform/menus.h"
#include "platform/modeless_dialogs.h"
#include "shell/command_dispatch.h"
#include "shell/menu_table.h"

int16_t slipSurfaceCurveKind = 31;

void updateSolveMenuState() {}
void updateGeotechnicalSolveMenuState() {}
void updateDiagramMenuState() {}
void rebuildElementOrientationMenu() {}
void enableSolveCommands(bool) {}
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

void switchAutoSolveOn() { autoSolveSwitch = 1; }
void switchAutoSolveOff() { autoSolveSwitch = 0; }
void setAutoSolve(bool on) { autoSolveSwitch = on ? 1 : 0; }
