// The menu bar of each variant and the states of its items.
#pragma once

#include <cstdint>

void buildMenuBar();
void initialiseMenuContents();
void enableMenusForModel(bool enable);
void enableGreenhouseMenusForModel(bool enable);
void updateMenuStates();
void updateEditMenuState();
void resetCustomViewsAndNumbers();
void setMarkObjectUnderCursorFromOptions();
void clearShutInvisibleNodes();
void resetHideObjectsMenu();
void relabelFieldBoundaryItem();
void enableSolveCommands(bool enable);
void resetBubbleItems();
void installAnalysisMenus();
void chooseDiagramMenu();
void switchModelEditingOptionsOn();

// Auto-solve of line-element models.
extern uint8_t silentSolveFlag;
extern uint8_t savedSilentSolveFlag;
extern uint8_t autoSolveSwitch;
void switchAutoSolveOn();
void switchAutoSolveOff();
void setAutoSolve(bool on);
