// Which load sets and which of their assignments the view draws: a set from the stage
// of its assignment on, and each assignment only in the stage whose objects first carry
// it, so that a staged view shows the loads a stage adds and not those of earlier stages.
#pragma once

#include <cstdint>

struct LoadSet;

// Greenhouse: the set's class is ticked in the display selection. A staged model with a
// current stage: the set was assigned in that stage or an earlier one. Otherwise always.
bool isLoadSetShown(const LoadSet* set);
// The stage state of every assignment: 1 when its object first becomes active in the
// current stage, -1 in an earlier one, 0 not yet. Nothing outside a staged model with a
// current stage (the stage selector's reset state shows everything).
void computeLoadAssignmentStageStates();
bool isLoadAssignmentShownInStage(const LoadSet* set, int32_t i);
