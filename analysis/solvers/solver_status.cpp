// The run status of the solvers and the hooks of what only a window can do for them:
// the disk-space check that waits for the user, and the report boxes of a run's end.
#include "analysis/solvers/solver_status.h"

#include <cstdarg>
#include <cstdio>

SolverRunStatus solverRunStatus;

namespace {

const SolverWindowHooks* windowHooks = nullptr;

}  // namespace

const SolverWindowHooks* installSolverWindowHooks(const SolverWindowHooks* hooks) {
    const SolverWindowHooks* previous = windowHooks;
    windowHooks = hooks;
    return previous;
}

bool ensureDiskSpaceForSolution(int64_t bytes) {
    bool allowed = !windowHooks || !windowHooks->ensureDiskSpace || windowHooks->ensureDiskSpace(bytes);
    solverRunStatus.diskWriteAllowed = allowed ? 1 : 0;
    return allowed;
}

void showRunEndReport(int16_t status) {
    if (windowHooks && windowHooks->showRunEndReport) windowHooks->showRunEndReport(status);
}

void noteRunShortfall(const char* format, ...) {
    char* text = solverRunStatus.solutionProgressContext.shortfall;
    if (text[0]) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof solverRunStatus.solutionProgressContext.shortfall, format, args);
    va_end(args);
}
