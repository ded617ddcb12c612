// The Solve, post-processing and diagram menus that follow the analysis kind,
// and the auto-solve of line-element models.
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

// Auto-solve of line-element models.
extern uint8_t silentSolveFlag;
extern uint8_t savedSilentSolveFlag;
extern uint8_t autoSolveSwitch;
void switchAutoSolveOn();
void switchAutoSolveOff();
void setAutoSolve(bool on);
