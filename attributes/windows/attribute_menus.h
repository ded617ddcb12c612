// The Assign menus and the exit routines of the attribute windows (property
// sets and layers, boundary and field conditions, loads, joints, motions,
// local axes, load combinations).
#pragma once

#include <cstdint>

void handleAssignMenu(int16_t position);
void handleFlowAssignMenu(int16_t position);
// Assign item 23 ("Clear") follows the assignment of the picked object.
void updateAssignMenuClearItem();
// The standard edition's linear, unstaged structural models take a traveling load.
bool isTravelingLoadItemAvailable();

// Exit routines, given the code of the command that replaces them.
void closePropertyLayerWindow(int16_t newCode);
void closePropertySetWindow(int16_t newCode);
void closeBoundaryConditionWindow(int16_t newCode);
void closeLoadConditionWindow(int16_t newCode);
void closeFieldConditionWindow(int16_t newCode);
void closeMemberJointWindow(int16_t newCode);
void closeDynamicMotionWindow(int16_t newCode);
void closeLoadCombinationWindow(int16_t newCode);
void closeLocalAxisWindow(int16_t newCode);

// Registers the exit routines of the attribute commands with the session; run at start-up.
void registerAttributeCommandExits();
