// Menu bar and item states. The menus themselves are not built yet; the
// switches that the menus mirror are kept here.
#include "shell/menu_states.h"

uint8_t silentSolveFlag = 0;
uint8_t savedSilentSolveFlag = 0;
uint8_t autoSolveSwitch = 0;

static bool modelMenusEnabled = false;
static bool solveCommandsEnabled = false;

void buildMenuBar() {}
void initialiseMenuContents() {}
void enableMenusForModel(bool enable) { modelMenusEnabled = enable; }
void enableGreenhouseMenusForModel(bool enable) { modelMenusEnabled = enable; }
void updateMenuStates() {}
void updateEditMenuState() {}
void resetCustomViewsAndNumbers() {}
void setMarkObjectUnderCursorFromOptions() {}
void clearShutInvisibleNodes() {}
void resetHideObjectsMenu() {}
void relabelFieldBoundaryItem() {}
void enableSolveCommands(bool enable) { solveCommandsEnabled = enable; }
void resetBubbleItems() {}
void installAnalysisMenus() {}
void chooseDiagramMenu() {}
void switchModelEditingOptionsOn() {}

void switchAutoSolveOn() { autoSolveSwitch = 1; }
void switchAutoSolveOff() { autoSolveSwitch = 0; }
void setAutoSolve(bool on) { autoSolveSwitch = on ? 1 : 0; }
