// The pending discard of results asked for before an edit.
#include "analysis/results_discard.h"

#include "analysis/analysis_control.h"
#include "model/project_setup.h"
#include "shell/command_dispatch.h"
#include "shell/view_windows.h"

uint8_t resultsDiscardPending = 0;

void discardPendingResults(int16_t fieldSelector) {
    if (!resultsDiscardPending) return;
    resultsDiscardPending = 0;
    if (analysisSettings.coupled && fieldSelector == 1)
        coupledSolutionState = 1;
    else
        resetSolutionState(0);
    updateMenuStates();
    if (currentViewWindow) invalidateWindow(currentViewWindow, false);
}
