// The geometry editing menus.
// LEAST: the geometry editing commands are not built yet: their menus say so
// plainly, their panels never open, and the Edit items they govern keep their states.
#include "geometry/geometry_menus.h"

#include "shell/command_dispatch.h"

int16_t elementOrientationDisplay = 0;

void handleEditMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleDivideMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleDuplicateMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleElementOrientationMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleConvertCoordinateMenu(int16_t position) { reportChosenItemNotAvailable(position); }

void updateEditItemStates() {}
void updateDivideMenuState() {}
bool isUndoAvailable() { return false; }
bool isObjectClipboardFilled() { return false; }

void closeEdgeToCurvePanel(int16_t) { finishCommandExit(); }
void closeFilletPanel(int16_t) { finishCommandExit(); }
void closeIntersectionPanel(int16_t) { finishCommandExit(); }
void finishObjectSeparation(int16_t) { finishCommandExit(); }
