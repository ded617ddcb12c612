#include "exchange/sibling_run.h"

#include "analysis/options/solution_status_window.h"
#include "attributes/records/property_value_checks.h"
#include "exchange/outside_solver_run.h"
#include "exchange/outside_solvers.h"
#include "exchange/sibling_files.h"
#include "exchange/sibling_import.h"
#include "exchange/sibling_input_files.h"
#include "exchange/sibling_options_dialog.h"
#include "exchange/sibling_solvers.h"
#include "model/analysis_kind.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/stage_table.h"
#include "platform/repeating_timers.h"
#include "platform/reporting.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

fs::path inFolder(const SiblingRun& run, const char* name) { return fs::path(run.workingFolder) / name; }

int64_t writeTimeOf(const std::string& path) {
    std::error_code failed;
    auto time = fs::last_write_time(path, failed);
    return failed ? 0 : (int64_t)time.time_since_epoch().count();
}

bool opensForReading(const fs::path& path) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return false;
    fclose(file);
    return true;
}

// The input files as they stand, each checked before any program runs.
bool checkExistingInputFiles(const SiblingRun& run, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (!opensForReading(inFolder(run, name))) {
            reportNoticeFormat("The input file \"%s\" cannot be found.", name);
            return false;
        }
    return true;
}

bool copyPreviousAnalysisFiles(const SiblingRun& run) {
    std::error_code failed;
    for (const std::string* from : {&run.options.previousNbiPath, &run.options.previousGplPath}) {
        fs::path target = fs::path(run.workingFolder) / fs::path(*from).filename();
        if (fs::equivalent(*from, target, failed)) continue;
        if (!fs::copy_file(*from, target, fs::copy_options::overwrite_existing, failed)) {
            reportNoticeFormat("The file \"%s\" cannot be copied.", fs::path(*from).filename().c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

SiblingProgress parseSiblingProgress(const std::string& text) {
    SiblingProgress progress;
    std::string head = text.substr(0, 200);
    long percent = 0, increment = 0;
    double x = 0, y = 0, z = 0;
    int fields = sscanf(head.c_str(), "%ld %ld %lf %lf %lf", &percent, &increment, &x, &y, &z);
    if (fields >= 1) progress.percent = (int32_t)percent;
    if (fields >= 2) progress.increment = (int32_t)increment;
    if (fields >= 3) progress.errors[0] = x;
    if (fields >= 4) progress.errors[1] = y;
    if (fields >= 5) progress.errors[2] = z;
    return progress;
}

std::string siblingProgressLine(const char* text, int32_t percent, int32_t increment) {
    char line[256];
    if (increment < 0) {
        if (percent < 0) snprintf(line, sizeof line, "%s", text);
        else snprintf(line, sizeof line, "%d %% completed: %s", (int)percent, text);
    } else {
        if (percent < 1 || percent > 100) percent = 0;
        snprintf(line, sizeof line, "%d %% completed  ( Increment %d )", (int)percent, (int)increment);
    }
    return line;
}

std::string siblingErrorLine(const double errors[3], int16_t dimension) {
    double shown[3];
    for (int i = 0; i < 3; ++i) shown[i] = errors[i] > 1e-6 && errors[i] <= 100 ? errors[i] : 0.0;
    char line[256];
    int used = snprintf(line, sizeof line, "Errors  X-dir %g %%,  Y-dir  %g %%", shown[0], shown[1]);
    if (dimension == 3) snprintf(line + used, sizeof line - (size_t)used, ",  Z-dir  %g %%", shown[2]);
    return line;
}

bool createProgressReportFile(SiblingRun& run) {
    run.monitor.progressPath = inFolder(run, "ProgressReport").string();
    FILE* file = fopen(run.monitor.progressPath.c_str(), "w");
    if (!file) return false;
    fprintf(file, "%10d%10d\n", (int)run.stageCount, -2);
    bool written = fclose(file) == 0;
    run.monitor.knownWriteTime = writeTimeOf(run.monitor.progressPath);
    return written;
}

bool startSiblingProgram(SiblingRun& run, ChildProcess& child, const char* program) {
    if (startChildProcess(child, inFolder(run, program).string(), {}, run.workingFolder)) return true;
    reportNoticeFormat("%s cannot be found.", program);
    return false;
}

bool runWaitedSiblingProgram(SiblingRun& run, ChildProcess& child, const char* program) {
    if (!startSiblingProgram(run, child, program)) return false;
    while (!waitForChildProcessEnd(child, siblingWaitStepMilliseconds)) {
    }
    if (child.exitStatus == 0) return true;
    reportNoticeFormat("%s ended with the error code %d.", program, (int)child.exitStatus);
    return false;
}

int16_t beginSiblingRun(SiblingRun& run, int64_t nowMs) {
    OutsideRunMonitor& monitor = run.monitor;
    monitor = OutsideRunMonitor{};
    if (run.options.generateInputFilesOnly)
        return run.writeInputFiles && run.writeInputFiles(run) ? siblingInputFilesWritten : siblingBeginFailed;
    reportProgressText("Data conversion for Talmuro");
    if (run.options.useExistingInputFiles) {
        if (!checkExistingInputFiles(run, {"brenwick.cnn", "brenwick.gpd", "brenwick.gad"})) return siblingBeginFailed;
    } else if (!run.writeInputFiles || !run.writeInputFiles(run)) {
        return siblingBeginFailed;
    }
    reportProgressText("Processing geometry...");
    reportProgressPosition(0);
    if (!createProgressReportFile(run)) {
        reportNotice("The file 'ProgressReport' cannot not be created!");
        return siblingBeginFailed;
    }
    // From here on the folder holds work files of this run to clear.
    monitor.cleanUpPending = true;
    monitor.runState = siblingRunFinished;
    if (!runWaitedSiblingProgram(run, run.preProcessor, siblingPreProcessorProgram)) return siblingBeginFailed;
    if (run.workFlow == siblingExtractionOnly && !copyPreviousAnalysisFiles(run)) return siblingBeginFailed;
    if (run.workFlow != siblingAnalysisOnly) {
        if (run.options.outputItemsOn) {
            if (run.writeComponentSelection && !run.writeComponentSelection(run)) return siblingBeginFailed;
        } else {
            if (!runWaitedSiblingProgram(run, run.selection, siblingSelectionProgram)) return siblingBeginFailed;
            if (run.readComponentSelection && !run.readComponentSelection(run)) return siblingBeginFailed;
        }
    }
    if (run.workFlow == siblingExtractionOnly) return finishSiblingRun(run) ? siblingExtractionEnded : siblingBeginFailed;
    reportProgressText("Processing started...");
    reportProgressPosition(3);
    if (!startSiblingProgram(run, run.analysis, siblingAnalysisProgram)) return siblingBeginFailed;
    monitor.runState = siblingRunRunning;
    monitor.lastPollMs = nowMs;
    return siblingAnalysisStarted;
}

bool finishSiblingRun(SiblingRun& run) {
    run.monitor.runState = siblingRunFinished;
    if (run.workFlow == siblingAnalysisOnly) return true;
    if (!runWaitedSiblingProgram(run, run.processing, siblingProcessingProgram)) return false;
    if (!run.importResults || !run.importResults(run)) {
        reportNotice(siblingSolutionFailedText);
        return false;
    }
    return true;
}

SiblingTick pollSiblingRun(SiblingRun& run, int64_t nowMs, bool stopPressed) {
    OutsideRunMonitor& monitor = run.monitor;
    SiblingTick tick;
    if (monitor.runState == siblingRunFinished) {
        if (monitor.cleanUpPending) {
            monitor.cleanUpPending = false;
            cleanUpSiblingWorkFiles(run);
            tick.what = siblingTickFilesCleared;
        }
        return tick;
    }
    if (stopPressed && monitor.runState == siblingRunRunning) {
        stopChildProcess(run.analysis);
        monitor.runState = siblingRunFinished;
        reportNotice("Processing is terminated by user intervention.");
        tick.what = siblingTickAborted;
        return tick;
    }
    // Asked before the file is read, so that a mark written just before the end is seen.
    bool alive = isChildProcessRunning(run.analysis);
    bool changed = false;
    int64_t written = writeTimeOf(monitor.progressPath);
    if (written != monitor.knownWriteTime) {
        monitor.knownWriteTime = written;
        changed = true;
    } else if (std::llabs(monitor.lastPollMs - nowMs) > 1000 || !alive) {
        monitor.lastPollMs = nowMs;
        changed = true;
    }
    SiblingProgress progress;
    if (changed) {
        std::ifstream in(monitor.progressPath, std::ios::binary);
        char bytes[200];
        in.read(bytes, sizeof bytes);
        progress = parseSiblingProgress(std::string(bytes, (size_t)in.gcount()));
    } else if (monitor.runState == siblingRunRunning) {
        return tick;
    }
    if (progress.percent < 0) monitor.runState = siblingRunEndSeen;
    if (monitor.runState == siblingRunEndSeen) {
        tick.line = "Recovering analysis results...";
        tick.what = finishSiblingRun(run) ? siblingTickSolved : siblingTickFailed;
        return tick;
    }
    if (progress.increment == -99 && monitor.lastProgress != -99) {
        monitor.lastProgress = -99;
        monitor.runState = siblingRunEndSeen;
        tick.what = siblingTickRecovering;
        tick.line = "Recovering analysis results...";
        tick.barPosition = 100;
        return tick;
    }
    // The analysis is gone without its end mark: nothing more will come.
    if (!alive) {
        monitor.runState = siblingRunFinished;
        reportNoticeFormat("%s ended before the end of the analysis.", siblingAnalysisProgram);
        tick.what = siblingTickAborted;
        return tick;
    }
    if (progress.increment == monitor.lastProgress) return tick;
    if (progress.increment == -3 || progress.increment == -2) {
        monitor.runState = siblingRunFinished;
        stopChildProcess(run.analysis);
        reportNotice(progress.increment == -3 ? "Processing was aborted due to unexpected errors."
                                              : "Processing was aborted due to incompatible input data.");
        tick.what = siblingTickAborted;
        return tick;
    }
    if (progress.increment == -1 || progress.increment == 0) {
        tick.what = siblingTickStatus;
        tick.line = siblingProgressLine("Preparing data...", progress.percent, -1);
    } else if (progress.increment > monitor.highestIncrement) {
        tick.what = siblingTickStatus;
        tick.line = siblingProgressLine("", progress.percent, progress.increment);
        tick.errorLine = siblingErrorLine(progress.errors, run.dimension);
        tick.barPosition = progress.percent;
        monitor.highestIncrement = progress.increment;
    }
    monitor.lastProgress = progress.increment;
    return tick;
}

const std::vector<std::string>& siblingWorkFileNames() {
    static const std::vector<std::string> names = {"Brenwick.gad", "Brenwick.gpd", "Brenwick.nbi", "Brenwick.gpl",
                                                   "Brenwick.gpo", "Brenwick.gpe", "Brenwick.gao", "Brenwick.gae",
                                                   "Brenwick.obi", "Brenwick.pdf", "BRENWK",       "BRENDK"};
    return names;
}

void cleanUpSiblingWorkFiles(const SiblingRun& run) {
    const SiblingRunOptions& o = run.options;
    const std::vector<std::string>& names = siblingWorkFileNames();
    std::vector<std::string> present;
    for (const std::string& name : names)
        for (const std::string& file : filesNamedAnyCase(run.workingFolder, name)) present.push_back(file);
    if (o.deleteAuxiliaryFiles) {
        for (const std::string& name : names) removeAnyCase(run.workingFolder, name);
    } else if (o.createAuxiliaryDirectory) {
        OutsideSolverFileOptions into;
        into.createOutputFolder = true;
        into.outputFolderName = o.auxiliaryDirectoryName;
        moveSolverWorkFiles(present, run.workingFolder, run.modelFolder, into);
    } else {
        if (run.workFlow == siblingExtractionOnly)
            for (size_t i = 0; i < 4; ++i) removeAnyCase(run.workingFolder, names[i]);
        else
            moveSolverWorkFiles(present, run.workingFolder, run.modelFolder, OutsideSolverFileOptions{});
        removeAnyCase(run.workingFolder, "brenwick.cnn");
    }
    leaveSolverFolderPlaceholder(run.workingFolder);
}

namespace {

struct ProgramSiblingRun {
    SiblingRun run;
    int32_t timer = 0;
    bool inTick = false;   // a tick's notice runs its own loop: the ticks in it wait
    SiblingRunStep inputWriter;
    SiblingRunStep importer;
    SiblingOutputTable table;   // the programs' output table, read before each options dialog
};

ProgramSiblingRun& programSiblingRun() {
    static ProgramSiblingRun state;
    return state;
}

int64_t steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void endTimer() {
    ProgramSiblingRun& state = programSiblingRun();
    if (state.timer) stopRepeatingTimer(state.timer);
    state.timer = 0;
}

void showErrorLine(const std::string& line) { showSiblingErrorLine(line.c_str()); }

void followSiblingRun() {
    ProgramSiblingRun& state = programSiblingRun();
    SiblingRun& run = state.run;
    int32_t button = takeSolutionStatusButton();
    SiblingTick tick = pollSiblingRun(run, steadyMilliseconds(), button == 2);
    switch (tick.what) {
    case siblingTickStatus:
    case siblingTickRecovering:
        if (!tick.line.empty()) reportProgressText(tick.line.c_str());
        if (!tick.errorLine.empty()) showErrorLine(tick.errorLine);
        if (tick.barPosition >= 0) reportProgressPosition(tick.barPosition);
        break;
    case siblingTickSolved:
        closeSolutionStatusWindow();
        if (run.workFlow != siblingAnalysisOnly) announceOutsideSolverResults();
        break;
    case siblingTickFailed:
    case siblingTickAborted: closeSolutionStatusWindow(); break;
    case siblingTickFilesCleared: endTimer(); break;
    default: break;
    }
}

// The programs' output table gives the items the dialog offers; a selection made for
// another table or dimension goes back to the table's defaults.
void readSiblingOutputTable(ProgramSiblingRun& state) {
    std::ifstream in(fs::path(outsideSolverFolder()) / "OutputTable.txt", std::ios::binary);
    if (!in) {
        reportNotice("OutputTable.txt not found.");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string refusal;
    if (!parseSiblingOutputTable(text.str(), state.table, refusal)) {
        reportNotice(refusal.c_str());
        return;
    }
    SiblingRunOptions& o = siblingRunOptions();
    const int16_t dimension = analysisSettings.analysisDimension;
    const int16_t count = (int16_t)state.table.items.size();
    if (o.tableVersion != state.table.version || o.itemCount != count || o.tableDimension != dimension ||
        (int16_t)o.itemSelection.size() != count) {
        o.itemSelection.clear();
        for (const SiblingTableItem& item : state.table.items) o.itemSelection.push_back(item.defaultSelection);
    }
    o.tableVersion = state.table.version;
    o.tableDimension = dimension;
    o.itemCount = count;
    std::vector<SiblingOutputItemChoice>& choices = siblingOutputItemChoices();
    choices.clear();
    for (const SiblingTableItem& item : state.table.items)
        choices.push_back({item.number, item.defaultSelection, item.dimension == 0 || item.dimension == dimension, item.label});
}

void pollSiblingProgress() {
    ProgramSiblingRun& state = programSiblingRun();
    if (state.inTick) return;
    state.inTick = true;
    followSiblingRun();
    state.inTick = false;
}

}  // namespace

void setSiblingInputFileWriter(SiblingRunStep writer) { programSiblingRun().inputWriter = std::move(writer); }
void setSiblingResultImporter(SiblingRunStep importer) { programSiblingRun().importer = std::move(importer); }

bool siblingProgramsInstalled() {
    std::error_code failed;
    return fs::exists(fs::path(outsideSolverFolder()) / siblingPreProcessorProgram, failed);
}

bool isSiblingRunActive() {
    const ProgramSiblingRun& state = programSiblingRun();
    return state.timer != 0;
}

void closeSiblingRun() {
    ProgramSiblingRun& state = programSiblingRun();
    stopChildProcess(state.run.analysis);
    state.run.monitor.runState = siblingRunFinished;
    state.run.monitor.cleanUpPending = false;
    endTimer();
}

namespace {

// What Solve and External Process ask before anything runs: stages, no run still going,
// the options dialog, sound property sets, and the model saved as its file holds it. A
// save refused or cancelled runs nothing.
bool passSiblingCommandHead(ProgramSiblingRun& state) {
    if (analysisSettings.staged && stageTables.stageCount <= 0) {
        reportNotice("No modelling sequences are defined.");
        return false;
    }
    if (isSiblingRunActive()) {
        reportNotice("An outside solver is still running.");
        return false;
    }
    readSiblingOutputTable(state);
    if (!showSiblingAnalysisOptions()) return false;
    if (!validateAllPropertySets()) return false;
    if (modelFileState.modelModifiedFlag && !saveOrSaveAsModel()) return false;
    return saveModelBeforeAnalysis();
}

// The run of the program folder with the session's steps, or the model's own.
SiblingRun& setUpProgramRun(ProgramSiblingRun& state) {
    SiblingRun& run = state.run;
    run = SiblingRun{};
    run.workingFolder = outsideSolverFolder();
    run.modelFolder = modelFilePath[0] ? fs::path(modelFilePath).parent_path().string() : run.workingFolder;
    run.workFlow = WorkFlowOption;
    run.options = siblingRunOptions();
    run.stageCount = analysisSettings.staged ? stageTables.stageCount : 0;
    run.dimension = analysisSettings.analysisDimension;
    run.writeInputFiles = state.inputWriter ? state.inputWriter : [](SiblingRun& r) {
        const std::string name = modelFilePath[0] ? fs::path(modelFilePath).stem().string() : "untitled";
        // A run of several sessions writes its own stages; one session writes them all.
        const SiblingStageRange& range = siblingStageRange();
        const int32_t first = range.multipleSessions ? range.firstStage : 0;
        const int32_t last = range.multipleSessions ? range.lastStage : std::max(0, r.stageCount - 1);
        std::string error;
        if (writeSiblingInputFiles(name, r.workingFolder, (int16_t)first, (int16_t)last, error)) return true;
        reportNotice(error.c_str());
        return false;
    };
    run.importResults = state.importer ? state.importer : [](SiblingRun& r) {
        return prepareSiblingSolverData(r.workingFolder, r.options.deletePrnFiles != 0);
    };
    run.writeComponentSelection = [&state](SiblingRun& r) {
        if (writeSiblingComponentSelection(r.workingFolder, state.table, r.options.itemSelection, r.dimension)) return true;
        reportNotice("The file 'brenwick.ppi' cannot be created!");
        return false;
    };
    run.readComponentSelection = [&state](SiblingRun& r) {
        if (readSiblingComponentSelection(r.workingFolder, state.table, r.dimension)) return true;
        reportNotice("The selection of BrenSelect.EXE in \"brenwic.ppi\" cannot be read.");
        return false;
    };
    return run;
}

}  // namespace

void solveWithSiblingSolver() {
    ProgramSiblingRun& state = programSiblingRun();
    if (!passSiblingCommandHead(state)) return;
    SiblingRun& run = setUpProgramRun(state);
    const bool inputOnly = run.options.generateInputFilesOnly;
    if (!inputOnly) {
        openSiblingStatusWindow();
        reportProgressRange(100);
    }
    int16_t begun = beginSiblingRun(run, steadyMilliseconds());
    if (begun == siblingAnalysisStarted) {
        state.timer = startRepeatingTimer(siblingPollMilliseconds, pollSiblingProgress);
        return;
    }
    if (inputOnly) return;
    closeSolutionStatusWindow();
    if (begun == siblingExtractionEnded) announceOutsideSolverResults();
    // The work files of a run that ended here go on the timer's first tick.
    if (run.monitor.cleanUpPending) state.timer = startRepeatingTimer(siblingPollMilliseconds, pollSiblingProgress);
}

void runSiblingExternalProcess() {
    ProgramSiblingRun& state = programSiblingRun();
    if (!passSiblingCommandHead(state)) return;
    SiblingRun& run = setUpProgramRun(state);
    // The analysis alone leaves nothing to extract. The files the extraction read stay
    // for another extraction; the next run's clean-up takes them.
    if (run.workFlow == siblingAnalysisOnly) return;
    if (finishSiblingRun(run)) announceOutsideSolverResults();
}
