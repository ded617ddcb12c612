// What the reports of numerical code become in the running program: the
// "Notice" and "Confirmation" boxes, lines of the log file, and the status line,
// bar, phase progress and Pause/Stop of the Solution Status window.
#include "shell/report_handler.h"

#include "analysis/solvers/element_assembly.h"
#include "analysis/options/solution_status_window.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/progress_panel.h"
#include "shell/program_entry.h"

#include <cstdio>

namespace {

void writeLog(const char* text) {
    if (!logFile) return;
    fputs(text, logFile);
    fflush(logFile);
}

void writeConvergence(const char* text) {
    if (!convergenceFile) return;
    fputs(text, convergenceFile);
    fflush(convergenceFile);
}

}  // namespace

const ReportHandler programReportHandler = {
    .notice = showNotice,
    .ask = askYesNo,
    .log = writeLog,
    .progressText = showSolutionProgress,
    .progressRange = setProgressRange,
    .progressPosition = setProgressPosition,
    .phaseProgress = reportPhaseProgress,
    .progressShown = isSolverProgressBarShown,
    .stopRequested = pollSolutionPauseStop,
    .convergence = writeConvergence,
};
