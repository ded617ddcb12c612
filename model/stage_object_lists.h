// The object lists of the construction stages as the creating and deleting commands
// keep them in step: removed entries are parked right behind the live part, appended
// ones follow it, and the saved counts let one swap undo the last change.
#pragma once

#include <cstdint>

// Every stage: saved counts = live counts.
void saveStageListCounts();
// Every stage: exchanges the live and saved counts of its lists (undo, and redo).
void swapStageListBackups();
// The curves from firstNew to the end of the curve table join the stages.
void addNewCurvesToStages(int32_t firstNew);
// Entries of curves that are no longer live are parked behind each stage's live part.
void purgeDeletedCurvesFromStages();
