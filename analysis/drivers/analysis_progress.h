// What the progress of an analysis is measured against: the progress display
// option, the analysis element list's length and the error-reduction cycle.
#pragma once

#include <cstdint>

extern uint8_t progressDisplayOption;    // phase progress is shown only while on
extern int32_t analysisElementCount;     // elements in the analysis element list
extern int16_t errorReductionCycle;      // 0 outside the cycles; each adds 100 to the position

// Shows the solver's progress by phase, every 1000th count, while the analysis shows progress.
void reportSolverPhaseProgress(int16_t phase, int32_t count);
