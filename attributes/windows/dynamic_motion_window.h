// The "Dynamic Motion" window (538): the motion sets of a dynamic structural model — a
// prescribed displacement, velocity or acceleration in time, a nodal dashpot or mass —
// their editing, and their assignment to nodes directly or through curves and meshes,
// with Check, Clear, deletion, Condense Set, Undo and the markers of the nodes that carry one.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window_system.h"

struct DynamicMotionSet;

// The window's controls beyond the shared head.
enum DynamicMotionControl : int16_t {
    motionFirstValueRow = 8,       // rows 8 to 13: values 0 to 5
    motionRowPicture = 14,
    motionTypeList = 15,
    motionHarmonicRadio = 16, motionTransientRadio = 17, motionInitialRadio = 18,
    motionEditSteps = 19,
    motionStepNumber = 22, motionStepTime = 23,
    motionStartTime = 26, motionEndTime = 27, motionAngularFactor = 28, motionTimeShift = 29,
    motionPerUnitArea = 36,
    motionFirstRowLabel = 37       // 37 to 42: the symbols of the rows
};

// Null while the window is closed.
WindowRef dynamicMotionWindow();
WindowRef motionStepSpinControl();

void openDynamicMotionWindow();
void handleDynamicMotionCommand(int16_t control, uint16_t notification);
void refreshDynamicMotionWindow();
void selectDynamicMotionSet(int32_t position);
void stepDynamicMotionSet(bool up);
void stepMotionStep(bool up);
void handleDynamicMotionMenuCommand(int16_t position);
// Before a value of the current set changes: asks when nodes carry it.
bool confirmMotionSetEdit();
// A copy of the current set (or, without one, a transient displacement of one zero step)
// appended and made current.
void addNewDynamicMotionSet();
// The rows the window shows for the analysis kind and the motion type (1 to 3), and the
// symbol of row r.
int16_t motionValueRowsFor(int16_t analysisKind, int16_t motionType);
const char* motionRowSymbol(int16_t analysisKind, int16_t motionType, int16_t row);
// The text of the tip of value row r; with units on, motionRowTip adds the row's unit in
// brackets (the dashpot per unit area with perUnitArea).
const char* motionRowTipText(int16_t analysisKind, int16_t motionType, int16_t row);
std::string motionRowTip(int16_t analysisKind, int16_t motionType, int16_t row, bool perUnitArea);
// The type list's entry in the interface language.
const char* motionTypeEntry(int16_t motionType);

// Assignment and the set operations.
void applyDynamicMotionSetToSelection();
void pickUpDynamicMotionSetFromSelection();
void removeDynamicMotionSetsFromSelection();
void deleteCurrentDynamicMotionSet();
void undoDynamicMotionAssignment();
void undoDynamicMotionSetRemoval();
void purgeUnusedDynamicMotionSets();
// 1 a set was picked up, -1 the click assigned, 0 nothing under the pointer; the click
// has already picked the object.
int16_t handleDynamicMotionDoubleClick();
// The markers of the nodes that carry a set: the current set in purple, the others pink.
void drawDynamicMotionMarkers();
