// The Solve, post-processing and diagram menus: their handlers, the menu states that
// follow the analysis kind, the exit routines of the analysis windows, and the
// auto-solve of line-element models.
#pragma once

#include <cstdint>

void updateSolveMenuState();
void updateGeotechnicalSolveMenuState();
void updateDiagramMenuState();
// Refills the element-orientation submenu (152) for the current tool.
void rebuildElementOrientationMenu();
void enableSolveCommands(bool enable);
void resetBubbleItems();
void installAnalysisMenus();
void chooseDiagramMenu();

// Menu handlers: the Solve menus, FEM simulation, connectivity checks, seepage and
// slope stability results.
void handleSolveMenu(int16_t position);
void handleGeotechnicalSolveMenu(int16_t position);
void handleFemSimulationMenu(int16_t position);
void handleCheckConnectivityMenu(int16_t position);
void handleBubbleMenu(int16_t position);
void handleSeepageResultMenu(int16_t position);
void handleSlopeStabilityMenu(int16_t position);

// Curve kind of the slip surface picked in the safety-factor window.
extern int16_t slipSurfaceCurveKind;

// Exit routines, given the code of the command that replaces them.
void closeTravelingLoadPanel(int16_t newCode);
void closeTravelingLoadDiagramPanel(int16_t newCode);
void closeBucklingView(int16_t newCode);
void leaveSafetyFactorMode(int16_t newCode);
void closeSeepageFlowPathWindow(int16_t newCode);
void closeFlowDischargeWindow(int16_t newCode);
void leaveRainfallMode(int16_t newCode);
void leaveWaterTableMode(int16_t newCode);

// Auto-solve of line-element models: the Solve menu turns the switches of
// analysis/solution_storage.h (silentSolveFlag, autoSolveSwitch) on and off.
void switchAutoSolveOn();
void switchAutoSolveOff();
void setAutoSolve(bool on);
