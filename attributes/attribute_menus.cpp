// The Assign menus.
// LEAST: the attribute windows are not built yet: the Assign menus say so plainly
// and no attribute window ever opens.
#include "attributes/attribute_menus.h"

#include "shell/command_dispatch.h"

void handleAssignMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleFlowAssignMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void updateAssignMenuClearItem() {}

void closePropertyLayerWindow(int16_t) { finishCommandExit(); }
void closePropertySetWindow(int16_t) { finishCommandExit(); }
void closeBoundaryConditionWindow(int16_t) { finishCommandExit(); }
void closeLoadConditionWindow(int16_t) { finishCommandExit(); }
void closeFieldConditionWindow(int16_t) { finishCommandExit(); }
void closeMemberJointWindow(int16_t) { finishCommandExit(); }
void closeDynamicMotionWindow(int16_t) { finishCommandExit(); }
void closeLoadCombinationWindow(int16_t) { finishCommandExit(); }
void closeMultiLoadView(int16_t) { finishCommandExit(); }
void closeLocalAxisWindow(int16_t) { finishCommandExit(); }
