// The analyses are not built yet: the Solve menus and the result menus of
// seepage and slope stability say so plainly, and their windows never open.
#include "analysis/analysis_menus.h"

#include "shell/command_dispatch.h"

int16_t slipSurfaceCurveKind = 31;

void handleSolveMenu(int16_t position) { reportChosenItemNotAvailable(position); }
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
