// Progress measures of an analysis, set by the drivers as they run, and the
// solvers' progress by phase on the progress panel.
#include "analysis/drivers/analysis_progress.h"

#include "model/model_tables.h"
#include "platform/progress_panel.h"
#include "analysis/solvers/solution_storage.h"

uint8_t progressDisplayOption = 1;
int32_t analysisElementCount = 0;
int16_t errorReductionCycle = 0;

namespace {

// count * factor / divisor in 64 bits; an empty list adds nothing.
int32_t share(int32_t count, int32_t factor, int32_t divisor) {
    return divisor > 0 ? (int32_t)((int64_t)count * factor / divisor) : 0;
}

}  // namespace

void reportSolverPhaseProgress(int16_t phase, int32_t count) {
    if (!progressDisplayOption || solveState.silentSolveFlag || !isProgressPanelOpen() || progressSuspended || count % 1000 != 0)
        return;
    int32_t n = analysisElementCount, e = modelTables.elementCount;
    int32_t added;
    switch (phase) {
    case 1: added = share(count, 10, n); break;
    case 2: added = share(count, 10, n) + 10; break;
    case 3: case 7: added = 20; break;
    case 4: added = 30; break;
    case 5: added = share(count, 30, n) + 40; break;
    case 6: case 9: added = share(count, 30, n) + 70; break;
    case 8: added = share(count, 40, e) + 30; break;
    default: return;
    }
    setProgressPosition(errorReductionCycle * 100 + added);
}
