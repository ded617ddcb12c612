// The "Load Combination" window: one weighted case at a time, with a row per load set
// (its use mark and factor). It runs beside the load window, which keeps its rows in step.
#pragma once

#include <cstdint>

#include "attributes/records/load_combinations.h"
#include "platform/window_system.h"

// Assign > Load Combination: the window opens on the last case (the first is made).
void openLoadCombinationWindow();
void handleLoadCombinationCommand(int16_t control, int16_t notification);
void refreshLoadCombinationWindow();
// Row count, scroll buttons and the window's height after the load set count changed.
void layoutLoadCombinationWindow();
// Marks the row of the load set the load window shows; scrolls it into view.
void markCurrentLoadSetRow(int16_t loadSetIndex);
// With more than one case: the current case is parked (Edit > Undo brings it back).
void deleteCurrentLoadCombination();
// Edit > Undo after a deletion: every parked case back at its position.
void restoreLoadCombinationOrder();
// Edit > Undo while the window is open and its last action was a deletion: the case back
// at its position (the last case current); false when there is nothing to take back.
bool undoLoadCombinationDeletion();
void stepLoadCombination(bool up);
void scrollLoadSetRows(bool up);
// Position of the case among the live ones; -1 for null or absent.
int16_t indexOfLoadCombination(const LoadCombination* combination);

// What closing the window after a change asks of the results shown (under Auto Solve the
// quick run again); the result displays install it at start-up, unset nothing runs.
void setCombinationCloseRoutine(void (*routine)());
// The window while open, else null.
WindowRef loadCombinationWindowRef();
// The first load set shown in row 1.
int16_t firstShownLoadSetRow();
