// A run of the unsaturated-flow solver "Pellund_Solver.EXE" from the program folder: the
// input file, the monitor file "Report" the solver rewrites with its progress, the ticks
// that follow it, and the results read back when it reports its end.
#pragma once

#include "exchange/sibling_run.h"
#include "exchange/solver_monitor.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr const char* unsaturatedSolverProgram = "Pellund_Solver.EXE";
constexpr const char* unsaturatedMonitorFileName = "Report";
// The solver counts its progress in ten-thousandths.
constexpr int32_t unsaturatedProgressTotal = 10000;
// Monitor values: aborted, finished.
constexpr int32_t unsaturatedAborted = -2, unsaturatedFinished = -1;

struct UnsaturatedRun;
using UnsaturatedRunStep = std::function<bool(UnsaturatedRun&)>;

struct UnsaturatedRun {
    std::string workingFolder;
    // Where the work files go after the run: the model's folder, or the auxiliary
    // directory in it; or they are deleted.
    std::string modelFolder;
    bool deleteAuxiliaryFiles = false, createAuxiliaryDirectory = true;
    std::string auxiliaryDirectoryName;
    bool inputDataOnly = false;
    OutsideRunMonitor monitor;      // lastProgress, runState; highestIncrement is the highest value shown
    MonitorFollower follower;
    ChildProcess solver;
    UnsaturatedRunStep writeInput;      // "project1.dat"
    UnsaturatedRunStep importResults;   // "project1.ot1" into the model
};

// The monitor value at the start of the file; 0 when none reads.
int32_t parseUnsaturatedMonitorValue(const std::string& text);
// The status line of a value.
std::string unsaturatedProgressLine(int32_t value);

// Writes "Report" with -2 right-aligned in 20 columns; false when it cannot be written.
bool createSeepageMonitorFile(UnsaturatedRun& run, int64_t nowMs);
// How the run began: failed, the input written only, the solver started.
constexpr int16_t unsaturatedBeginFailed = 0, unsaturatedInputWritten = 1, unsaturatedSolverStarted = 2;
int16_t startUnsaturatedSeepageSolver(UnsaturatedRun& run, int64_t nowMs);
// The solver's work files, in the order the clean-up takes them.
const std::vector<std::string>& seepageWorkFileNames();
// Once the run is over: the work files deleted, or moved into the auxiliary directory or
// the model's folder (an older copy there replaced); the folder's placeholder left.
void cleanUpSeepageWorkFiles(const UnsaturatedRun& run);
// One tick: the status window's button pressed since the last tick (1 Pause, 2 Stop, 0
// none) ends the solver, which cannot be held and resumed; a changed monitor file moves
// the status; the end recovers the results on the next tick; an abort, a solver gone
// before its end or a failed import is told.
SiblingTick pollUnsaturatedSeepageProgress(UnsaturatedRun& run, int64_t nowMs, int32_t statusButton);
