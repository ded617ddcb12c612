// Analysis menus. No analysis can run yet, so the Solve, post-processing and
// diagram menus keep the items of the start-up bar; the auto-solve switches
// are kept for the model set-up.
#include "shell/analysis_menus.h"

uint8_t silentSolveFlag = 0;
uint8_t savedSilentSolveFlag = 0;
uint8_t autoSolveSwitch = 0;

void updateSolveMenuState() {}
void updateGeotechnicalSolveMenuState() {}
void updateDiagramMenuState() {}
void rebuildElementOrientationMenu() {}
void enableSolveCommands(bool) {}
void resetBubbleItems() {}
void installAnalysisMenus() {}
void chooseDiagramMenu() {}

void switchAutoSolveOn() { autoSolveSwitch = 1; }
void switchAutoSolveOff() { autoSolveSwitch = 0; }
void setAutoSolve(bool on) { autoSolveSwitch = on ? 1 : 0; }
