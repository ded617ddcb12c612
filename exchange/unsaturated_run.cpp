/*
 * Starts the solver as a child process and follows it through the number it writes into the
 * monitor file. startUnsaturatedSeepageSolver writes the input, creates the monitor file and
 * launches the program, in that order; pollUnsaturatedSeepageProgress then advances the run by at
 * most one state per call. All state lives in the UnsaturatedRun, whose runState goes from running
 * to end seen to finished. Work files are cleared once, guarded by cleanUpPending.
 */
#include "exchange/unsaturated_run.h"

#include "exchange/outside_solver_run.h"
#include "platform/reporting.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

// Text without a leading number, such as an empty file, gives 0. Once progress has been shown, a
// passing 0 moves nothing on screen, because only a new highest value does.
int32_t parseUnsaturatedMonitorValue(const std::string& text) {
    const std::string head = text.substr(0, (size_t)monitorReadLimit);
    char* end = nullptr;
    const long value = std::strtol(head.c_str(), &end, 10);
    return end == head.c_str() ? 0 : (int32_t)value;
}

std::string unsaturatedProgressLine(int32_t value) {
    if (value <= 0) return "Preparing data";
    char line[64];
    snprintf(line, sizeof line, "Processing %d of %d.", (int)value, (int)unsaturatedProgressTotal);
    return line;
}

bool createSeepageMonitorFile(UnsaturatedRun& run, int64_t nowMs) {
    run.follower = MonitorFollower{};
    run.follower.path = (fs::path(run.workingFolder) / unsaturatedMonitorFileName).string();
    FILE* file = fopen(run.follower.path.c_str(), "w");
    if (!file) return false;
    const bool written = fprintf(file, "%20d\n", (int)unsaturatedAborted) > 0;
    // fclose stands first in the test so that the file is closed even when the write failed.
    if (fclose(file) != 0 || !written) return false;
    std::string unused;
    // Reads back the value just written, so that the follower starts from this state of the file.
    readChangedMonitorFile(run.follower, nowMs, true, unused);
    return true;
}

const std::vector<std::string>& seepageWorkFileNames() {
    static const std::vector<std::string> names = {"project1.dat", "project1.ot1", "project1.ot2",
                                                   "project1.ot3", "project1.cov", "project1.err"};
    return names;
}

// Names are matched in any letter case. The monitor file is not in the list and is neither moved
// nor deleted here.
void cleanUpSeepageWorkFiles(const UnsaturatedRun& run) {
    const std::vector<std::string>& names = seepageWorkFileNames();
    if (run.deleteAuxiliaryFiles) {
        for (const std::string& name : names) removeAnyCase(run.workingFolder, name);
    } else {
        std::vector<std::string> present;
        for (const std::string& name : names)
            for (const std::string& file : filesNamedAnyCase(run.workingFolder, name)) present.push_back(file);
        OutsideSolverFileOptions into;
        into.createOutputFolder = run.createAuxiliaryDirectory;
        into.outputFolderName = run.auxiliaryDirectoryName;
        moveSolverWorkFiles(present, run.workingFolder, run.modelFolder, into);
    }
    leaveSolverFolderPlaceholder(run.workingFolder);
}

int16_t startUnsaturatedSeepageSolver(UnsaturatedRun& run, int64_t nowMs) {
    OutsideRunMonitor& m = run.monitor;
    m = OutsideRunMonitor{};
    // The file starts with the same value, so the initial -2 counts as no change. Only a -2 that
    // follows another value is taken as an abort.
    m.lastProgress = unsaturatedAborted;
    // Lies below every progress value, so that even a first 0 is shown.
    m.highestIncrement = -1000;
    // Returns before cleanUpPending is set, so the input file stays in the working folder as the
    // result of the run.
    if (run.inputDataOnly) return run.writeInput && run.writeInput(run) ? unsaturatedInputWritten : unsaturatedBeginFailed;
    reportProgressText("Data conversion for Pellund");
    if (!run.writeInput || !run.writeInput(run)) return unsaturatedBeginFailed;
    // From here on the folder holds work files of this run to clear.
    m.cleanUpPending = true;
    m.runState = siblingRunFinished;
    reportProgressText("Processing started...");
    reportProgressPosition(0);
    if (!createSeepageMonitorFile(run, nowMs)) {
        reportNotice("The file 'Report' cannot be created!");
        return unsaturatedBeginFailed;
    }
    // By its exact name from the one folder: no shell, no search path.
    if (!startChildProcess(run.solver, (fs::path(run.workingFolder) / unsaturatedSolverProgram).string(), {}, run.workingFolder)) {
        reportNoticeFormat("%s Data cannot be found.(2)", unsaturatedSolverProgram);
        return unsaturatedBeginFailed;
    }
    m.runState = siblingRunRunning;
    m.lastPollMs = nowMs;
    return unsaturatedSolverStarted;
}

SiblingTick pollUnsaturatedSeepageProgress(UnsaturatedRun& run, int64_t nowMs, int32_t statusButton) {
    OutsideRunMonitor& m = run.monitor;
    SiblingTick tick;
    if (m.runState == siblingRunFinished) {
        if (m.cleanUpPending) {
            // Dropped before the clean-up, so that it cannot run twice.
            m.cleanUpPending = false;
            cleanUpSeepageWorkFiles(run);
            tick.what = siblingTickFilesCleared;
        }
        return tick;
    }
    if (m.runState == siblingRunEndSeen) {
        // Set before the import, so a failed import is not tried again on the next tick.
        m.runState = siblingRunFinished;
        tick.line = "Recovering analysis results...";
        if (run.importResults && run.importResults(run)) {
            tick.what = siblingTickSolved;
        } else {
            reportNotice(siblingSolutionFailedText);
            tick.what = siblingTickFailed;
        }
        return tick;
    }
    // Tested after the end-seen state: a button pressed once the end is known no longer stops the
    // recovery.
    if (statusButton == 1 || statusButton == 2) {
        stopChildProcess(run.solver);
        m.runState = siblingRunFinished;
        reportNotice("Processing is terminated by user intervention.");
        tick.what = siblingTickAborted;
        return tick;
    }
    // Asked before the file is read, so that an end written just before the exit is seen.
    const bool alive = isChildProcessRunning(run.solver);
    std::string text;
    const bool changed = readChangedMonitorFile(run.follower, nowMs, !alive, text);
    const int32_t value = changed ? parseUnsaturatedMonitorValue(text) : m.lastProgress;
    // Tested before the exit check, so a solver that writes -1 and leaves at once counts as
    // finished and not as lost.
    if (value == unsaturatedFinished && m.lastProgress != unsaturatedFinished) {
        tick.what = siblingTickRecovering;
        tick.line = "Recovering analysis results...";
        tick.barPosition = unsaturatedProgressTotal;
        m.lastProgress = unsaturatedFinished;
        m.runState = siblingRunEndSeen;
        return tick;
    }
    // Gone without its end: nothing more will come.
    if (!alive) {
        m.runState = siblingRunFinished;
        reportNoticeFormat("%s ended before the end of the analysis.", unsaturatedSolverProgram);
        tick.what = siblingTickAborted;
        return tick;
    }
    if (value == m.lastProgress) return tick;
    if (value == unsaturatedAborted) {
        stopChildProcess(run.solver);
        m.runState = siblingRunFinished;
        reportNotice("Processing was aborted due to incompatible input data.");
        tick.what = siblingTickAborted;
        return tick;
    }
    // The display never goes back. After 2500 the line reads "Processing 2500 of 10000." with the
    // bar at 2501, and a later 2400 changes neither.
    if (value > m.highestIncrement) {
        tick.what = siblingTickStatus;
        tick.line = unsaturatedProgressLine(value);
        tick.barPosition = value + 1;
        m.highestIncrement = value;
    }
    m.lastProgress = value;
    // Full progress also counts as the end, without waiting for -1.
    if (value == unsaturatedProgressTotal) m.runState = siblingRunEndSeen;
    return tick;
}
