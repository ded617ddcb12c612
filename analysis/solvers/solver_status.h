// The status code that solvers and drivers return; the solution state keeps it. The
// status of the run the solvers keep for the Solution Status window, and the hooks
// through which they reach what only a window can do.
#pragma once

#include <cstdint>

enum SolverStatus : int16_t {
    statusSolved = 3,
    statusStopped = 4,             // also when the user declines the frontal solver
    statusIllConditioned = 5,
    statusRunRefused = 5,          // a run that ended before its first solve (its notice told why)
    statusDiskFull = 6,            // "Insufficient disk space!"
    statusMatrixFilesMissing = 7,  // "Matrix files not found or mismatching!"
    statusFrontalAccepted = 8,     // out of memory, the user accepted the frontal solver
    statusOutOfMemory = 9          // "Insufficient memory for system equations!"
};

// What the status line and the end dialogs show of the run; the drivers keep it current.
struct SolutionProgressContext {
    uint8_t staged;
    int16_t stageIndex;
    uint8_t fieldTransient;             // staged run of a transient heat or seepage analysis
    uint8_t incremental;                // material-nonlinear static or geometric-nonlinear
    uint8_t materialNonlinearStatic;
    uint8_t adaptive;
    uint8_t nonlinearCombination;
    int16_t combinationIndex;
    uint8_t coupledTransientStructuralPass;
    int16_t timeStep;
    uint8_t safetyFactorAnalysis;
    uint8_t timeStepRunning;
    int16_t stageCounter;               // batch stage counter of the phase progress
    int32_t elementCount;               // total of the progress bar
    int16_t loadIncrementCount;
    int16_t storedIncrementCount;
    int16_t initialPlastificationStep;
    int16_t plasticFailureStep;
    double loadFactor;
    char stopTime[32];
    // What the run fell short of (a step left unconverged, a search that did not run);
    // empty when it did all it was asked. The end box says it instead of plain success.
    char shortfall[200];
};
// Keeps the first shortfall of the run (printf form); the caller logs each one itself.
void noteRunShortfall(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The status of the run: what the solvers found and the window reports.
struct SolverRunStatus {
    uint8_t diskWriteAllowed = 1;       // cleared after the user stopped for lack of disk space
    int32_t failedDofPosition = 0;      // DOF position of the failed pivot
    double failedPivotValue = 0.0;
    int32_t analysisTickStamps[4] = {}; // start, end of input, end of equations, end of smoothing
    SolutionProgressContext solutionProgressContext = {};
};
extern SolverRunStatus solverRunStatus;

// What only a window can do for the solvers. The options sub-folder installs its
// routines at start-up; with none installed the program is taken to have no window.
struct SolverWindowHooks {
    // The disk-space check before a write of bytes: true when the write may go ahead.
    // The window's check waits for the user's Resume or Stop while the disk is short.
    bool (*ensureDiskSpace)(int64_t bytes);
    // The report box of a run that ended stopped by the user or ill-conditioned.
    void (*showRunEndReport)(int16_t status);
};
// Installs the hooks (null for none); answers the ones installed before.
const SolverWindowHooks* installSolverWindowHooks(const SolverWindowHooks* hooks);

// The disk-space check, kept in diskWriteAllowed. Without a window nobody is asked and
// no check is set: the write goes ahead.
bool ensureDiskSpaceForSolution(int64_t bytes);
// The report box of the run's end status (statusStopped, statusIllConditioned); none
// without a window.
void showRunEndReport(int16_t status);
