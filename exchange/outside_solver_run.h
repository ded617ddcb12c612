// One run of an outside solver: the program started from the solver folder, followed
// through its monitor file tick by tick until its end mark or its end, then its files
// cleared out of the solver folder.
#pragma once

#include "exchange/solver_monitor.h"
#include "platform/child_processes.h"

#include <cstdint>
#include <string>
#include <vector>

// Stored per run: running, end reported (results to read), ended.
constexpr int16_t solverRunRunning = 0, solverRunEndReported = 1, solverRunEnded = 2;
// Most stages whose files and options the solvers know.
constexpr int32_t outsideSolverStageLimit = 50;

struct OutsideSolverRun;
// Reads the solver's results back at its end mark; false leaves the model unsolved (the
// reader has said why).
using OutsideResultReader = bool (*)(OutsideSolverRun& run);

struct OutsideSolverRun {
    int16_t solverKind = 0;
    std::string solverLabel;
    std::string solverFolder;     // where the solver program lies and runs
    ChildProcess process;
    MonitorFollower monitor;
    int16_t solverRunPhase = solverRunEnded;
    bool resultFilesPending = false;
    bool active = false;          // started and its files not yet cleared
    bool resultsRead = false;     // the reader ran and took the results
    int32_t stageCount = 0;       // stages of a staged model, 0 without
    int32_t totalTimePoints = 0;  // seepage: output time points
    bool transient = false;       // seepage: transient run
    int32_t maxIterations = 0;    // seepage: iterations of a steady run
    int32_t lastStage = monitorStageNotStarted;
    int32_t lastCounterN = 0;
    int32_t lastCounterI = 0;
    OutsideResultReader readResults = nullptr;
};

// The label, program name and abnormal-end text of a kind; null for a kind without a solver.
const char* outsideSolverLabel(int16_t solverKind);
const char* outsideSolverProgramName(int16_t solverKind);
const char* outsideSolverAbnormalEndText(int16_t solverKind);

// What one tick of the run showed; the caller draws it.
constexpr int16_t runTickQuiet = 0, runTickProgress = 1, runTickRecovering = 2, runTickResultsRead = 3,
    runTickResultsRefused = 4, runTickAbnormalEnd = 5, runTickFilesCleared = 6;
struct RunTick {
    int16_t what = runTickQuiet;
    std::string text;     // progress line or the notice of an abnormal end
    std::string label;    // label line of the status window
    int32_t counterN = -1;
    int32_t counterI = -1;
    int32_t barPosition = -1;
};

// Writes the monitor file and starts the kind's program from the solver folder with no
// arguments; false after telling the user (monitor not written, program missing).
bool startOutsideSolverRun(OutsideSolverRun& run, int64_t nowMs);
// One tick of the progress timer.
RunTick pollOutsideSolverRun(OutsideSolverRun& run, int64_t nowMs);
// Ends the solver program at the user's request and says so.
void stopOutsideSolverRun(OutsideSolverRun& run);

// What happens to the solver's files after a run.
struct OutsideSolverFileOptions {
    bool deleteOutputFiles = false;
    bool createOutputFolder = false;
    std::string outputFolderName;
};
// The solver's input and output file names of a kind, fixed files first, then each
// stage's ".fil" and ".lst".
std::vector<std::string> outsideSolverFileNames(int16_t solverKind, int32_t stageCount);
// Deletes the files or moves them beside the model (or into its output folder), then
// leaves the empty placeholder "DirDummyFile" in the solver folder. A file already where
// it would go stays.
void moveOutsideSolverResultFiles(int16_t solverKind, int32_t stageCount, const std::string& solverFolder,
                                  const std::string& modelFolder, const OutsideSolverFileOptions& options);
// The same for a list of file names in the solver folder, without the placeholder.
void moveSolverWorkFiles(const std::vector<std::string>& names, const std::string& solverFolder,
                         const std::string& modelFolder, const OutsideSolverFileOptions& options);
// Creates the empty placeholder "DirDummyFile" in the solver folder when it is missing; one
// already there keeps its bytes.
void leaveSolverFolderPlaceholder(const std::string& solverFolder);
// The files of the folder whose names are the name but for case (the outside programs and
// the input writers spell one work file apart), and their removal.
std::vector<std::string> filesNamedAnyCase(const std::string& folder, const std::string& name);
void removeAnyCase(const std::string& folder, const std::string& name);
