/*
 * Starts an outside solver as a child process, follows it through a monitor file, and moves or
 * deletes the files it leaves. A successful start makes the run active; the caller then polls it,
 * and each poll returns one RunTick saying what happened. The phase, the last stage and the last
 * counters live in OutsideSolverRun and carry the state from poll to poll. Ended is the last
 * phase: the poll after it reports the files cleared and makes the run inactive. The file
 * functions take folders and names only, so they do not depend on a run.
 */
#include "exchange/outside_solver_run.h"

#include "exchange/outside_solvers.h"
#include "platform/reporting.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

const char* outsideSolverLabel(int16_t solverKind) {
    if (solverKind == outsidePlaneStress) return "ZEPH-2D";
    if (solverKind == outsideSolidStress) return "ZEPH-3D";
    if (solverKind == outsidePlaneConsolidation) return "MORVEN-2D";
    if (solverKind == outsideSolidConsolidation) return "MORVEN-3D";
    if (solverKind == outsideVolumeSeepage) return "PERC-3D";
    return nullptr;
}

// The null for an unknown kind is what makes startOutsideSolverRun refuse the run, so a new solver
// kind needs an entry here before it can start.
const char* outsideSolverProgramName(int16_t solverKind) {
    if (solverKind == outsidePlaneStress) return "ZEPH.EXE";
    if (solverKind == outsideSolidStress) return "ZEPH3D.EXE";
    if (solverKind == outsidePlaneConsolidation) return "MORVEN.EXE";
    if (solverKind == outsideSolidConsolidation) return "MORVEN3D.EXE";
    if (solverKind == outsideVolumeSeepage) return "PERC3D.EXE";
    return nullptr;
}

// The 2-D solvers get a text too: a run that dies unseen would look like one still going.
const char* outsideSolverAbnormalEndText(int16_t solverKind) {
    if (solverKind == outsidePlaneStress) return "Abnormal termination of ZEPH 2D";
    if (solverKind == outsideSolidStress) return "Abnormal termination of ZEPH 3D";
    if (solverKind == outsidePlaneConsolidation) return "Abnormal termination of MORVEN 2D";
    if (solverKind == outsideSolidConsolidation) return "Abnormal termination of MORVEN 3D";
    if (solverKind == outsideVolumeSeepage) return "Abnormal termination of PERCOLA 3D";
    return nullptr;
}

// Resets what an earlier run left in the same object, then creates the monitor file and launches
// the solver. An unknown kind returns false without a notice; the other two failures show one.
bool startOutsideSolverRun(OutsideSolverRun& run, int64_t nowMs) {
    const char* program = outsideSolverProgramName(run.solverKind);
    if (!program) return false;
    run.solverLabel = outsideSolverLabel(run.solverKind);
    run.solverRunPhase = solverRunRunning;
    run.lastStage = monitorStageNotStarted;
    run.lastCounterN = 0;
    run.lastCounterI = 0;
    run.resultsRead = false;
    int16_t layout = monitorLayoutOfSolverKind(run.solverKind);
    // Done before the launch, so a failure here returns with no child process to clean up.
    if (!createSolverMonitorFile(run.monitor, run.solverFolder, layout, run.totalTimePoints, nowMs)) {
        reportNotice("monitor.chk cannot not be created!");
        return false;
    }
    std::string path = (fs::path(run.solverFolder) / program).string();
    if (!startChildProcess(run.process, path, {}, run.solverFolder)) {
        reportNoticeFormat("%s Data cannot be found.(2)", program);
        return false;
    }
    // Set only once the process has started; a failed start leaves both flags as it found them.
    run.resultFilesPending = true;
    run.active = true;
    return true;
}

namespace {

// The phase becomes ended before the callback runs and stays so whatever it returns, so results
// are asked for once per run. An unset callback counts as refused.
RunTick readResultsNow(OutsideSolverRun& run) {
    run.solverRunPhase = solverRunEnded;
    RunTick tick;
    run.resultsRead = run.readResults && run.readResults(run);
    tick.what = run.resultsRead ? runTickResultsRead : runTickResultsRefused;
    return tick;
}

}  // namespace

// A stress or consolidation run that ends well takes three polls: "Recovering analysis
// results...", then the reading of the results, then the clearing. A seepage run skips the first,
// reading its results in the poll that sees the finished record.
RunTick pollOutsideSolverRun(OutsideSolverRun& run, int64_t nowMs) {
    RunTick tick;
    if (!run.active) return tick;
    // The poll after the results or an abnormal end. Clearing resultFilesPending lets the
    // files-cleared tick go out once.
    if (run.solverRunPhase == solverRunEnded) {
        run.active = false;
        if (run.resultFilesPending) {
            run.resultFilesPending = false;
            tick.what = runTickFilesCleared;
        }
        return tick;
    }
    bool seepage = monitorLayoutOfSolverKind(run.solverKind) == monitorLayoutSeepage;
    // Asked before the file is read, so an end mark written just before the end is seen.
    bool alive = isChildProcessRunning(run.process);
    std::string text;
    MonitorRecord record;
    if (readChangedMonitorFile(run.monitor, nowMs, !alive, text)) {
        record = parseMonitorRecord(monitorLayoutOfSolverKind(run.solverKind), text, run.totalTimePoints);
        if (record.parsed) reportLog("%s", record.logLine.c_str());
    }
    if (record.parsed && seepage) {
        if (record.stage == monitorStageFinished) run.solverRunPhase = solverRunEndReported;
        else if (record.stage == monitorStageNotStarted) run.solverRunPhase = solverRunRunning;
    }
    // For the solvers other than seepage this is the poll after the recovering tick, which gave
    // the caller a chance to show its text before the reading starts.
    if (run.solverRunPhase == solverRunEndReported) return readResultsNow(run);
    if (record.parsed && record.stage == monitorStageFinished) {
        if (run.lastStage == monitorStageFinished) return tick;
        run.lastStage = monitorStageFinished;
        run.solverRunPhase = solverRunEndReported;
        tick.what = runTickRecovering;
        tick.text = "Recovering analysis results...";
        tick.label = record.label;
        // One past the last stage's position: with 5 stages, stage 5 gives 6 and the end gives 7.
        tick.barPosition = run.stageCount + 2;
        return tick;
    }
    // Every tick asks whether the solver still runs: one that dies before its first
    // record would otherwise be waited for forever.
    if (!alive) {
        run.solverRunPhase = solverRunEnded;
        tick.what = runTickAbnormalEnd;
        tick.text = outsideSolverAbnormalEndText(run.solverKind);
        return tick;
    }
    if (!record.parsed) return tick;
    // An unchanged record gives the default tick, so progress is reported only when the stage or a
    // counter moves.
    if (record.stage == run.lastStage && record.counterN == run.lastCounterN && record.counterI == run.lastCounterI)
        return tick;
    char line[96];
    if (seepage) snprintf(line, sizeof line, run.transient ? "Solving transient" : "Solving steady state");
    else if (record.stage > 0) snprintf(line, sizeof line, "Solving stage %d of %d.", (int)record.stage, (int)run.stageCount);
    else snprintf(line, sizeof line, "Preparing data");
    tick.what = runTickProgress;
    tick.text = line;
    tick.label = record.label;
    tick.counterN = record.counterN;
    tick.counterI = record.counterI;
    tick.barPosition = record.stage + 1;
    run.lastStage = record.stage;
    run.lastCounterN = record.counterN;
    run.lastCounterI = record.counterI;
    return tick;
}

void stopOutsideSolverRun(OutsideSolverRun& run) {
    stopChildProcess(run.process);
    reportNotice("Processing is terminated by user intervention.");
}

// The work files of one solver kind, plus two for each stage where the solver writes them by
// stage. An unknown kind gives an empty list. A file not named here is neither moved nor deleted.
std::vector<std::string> outsideSolverFileNames(int16_t solverKind, int32_t stageCount) {
    std::vector<std::string> names;
    const char* staged = nullptr;
    if (solverKind == outsidePlaneStress) {
        names = {"zeph.fil",   "file02.fil", "file03.fil", "file04.fil", "zeph.dat",
                 "zeph.lst",   "file09.fil", "file10.fil", "file11.fil", "file12.fil",
                 "file25.fil", "file26.fil", "file27.fil", "file28.fil", "file29.fil"};
    } else if (solverKind == outsideSolidStress) {
        names = {"zeph3d.dat", "zeph3d_model.fil", "zeph3d_model.lst"};
        staged = "zeph3d_stage";
    } else if (solverKind == outsidePlaneConsolidation) {
        names = {"morven.dat", "morven.fil", "morven.lst"};
    } else if (solverKind == outsideSolidConsolidation) {
        names = {"morven3d.dat", "morven3d_model.fil", "morven3d_model.lst"};
        staged = "morven3d_stage";
    } else if (solverKind == outsideVolumeSeepage) {
        names = {"percola3d.dat", "percola3d.fil", "percola3d_fil.txt", "percola3d.lst", "work1.fil",
                 "work2.fil",     "work3.fil",     "work4.fil",         "work10.fil"};
    }
    if (staged) {
        // Stages past the limit get no names, and a count of zero or less adds none. With 2 stages
        // the plane of names runs zeph3d_stage001.fil, zeph3d_stage001.lst, zeph3d_stage002.fil,
        // zeph3d_stage002.lst.
        int32_t last = stageCount < outsideSolverStageLimit ? stageCount : outsideSolverStageLimit;
        char name[48];
        for (int32_t stage = 1; stage <= last; ++stage)
            for (const char* extension : {"fil", "lst"}) {
                snprintf(name, sizeof name, "%s%03d.%s", staged, (int)stage, extension);
                names.push_back(name);
            }
    }
    return names;
}

void moveOutsideSolverResultFiles(int16_t solverKind, int32_t stageCount, const std::string& solverFolder,
                                  const std::string& modelFolder, const OutsideSolverFileOptions& options) {
    std::vector<std::string> names = outsideSolverFileNames(solverKind, stageCount);
    moveSolverWorkFiles(names, solverFolder, modelFolder, options);
    if (!names.empty()) leaveSolverFolderPlaceholder(solverFolder);
}

// Deleting wins over the output folder: with both options set, no folder is made. File errors are
// not reported, and one file's failure does not stop the others.
void moveSolverWorkFiles(const std::vector<std::string>& names, const std::string& solverFolder,
                         const std::string& modelFolder, const OutsideSolverFileOptions& options) {
    std::error_code ignored;
    fs::path target = modelFolder;
    if (!options.deleteOutputFiles && options.createOutputFolder) {
        target /= options.outputFolderName;
        fs::create_directories(target, ignored);
    }
    for (const std::string& name : names) {
        fs::path source = fs::path(solverFolder) / name;
        if (options.deleteOutputFiles) {
            fs::remove(source, ignored);
            continue;
        }
        if (!fs::exists(source, ignored)) continue;
        fs::path destination = target / name;
        // A model in the solver folder keeps the files where they are.
        if (fs::equivalent(source, destination, ignored)) continue;
        fs::remove(destination, ignored);
        fs::rename(source, destination, ignored);
        // A successful rename clears the error code, so this sees the rename's own failure and not
        // one from an earlier call.
        if (ignored) {
            // Another file system: copy, then remove the source.
            if (fs::copy_file(source, destination, fs::copy_options::overwrite_existing, ignored))
                fs::remove(source, ignored);
        }
    }
}

void leaveSolverFolderPlaceholder(const std::string& solverFolder) {
    // Append mode creates the file when absent and keeps the content of an existing one.
    std::ofstream(fs::path(solverFolder) / "DirDummyFile", std::ios::app);
}

// Returns the names as the disk spells them. A case-sensitive file system can hold several, such
// as ZEPH.DAT and zeph.dat. A folder that cannot be opened gives an empty list.
std::vector<std::string> filesNamedAnyCase(const std::string& folder, const std::string& name) {
    std::vector<std::string> found;
    std::error_code failed;
    // The error-code forms of the constructor and increment keep an unreadable folder from
    // throwing.
    for (fs::directory_iterator entry(folder, failed), end; !failed && entry != end; entry.increment(failed)) {
        std::string file = entry->path().filename().string();
        if (file.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; same && i < name.size(); ++i)
            same = std::tolower((unsigned char)file[i]) == std::tolower((unsigned char)name[i]);
        if (same) found.push_back(file);
    }
    return found;
}

void removeAnyCase(const std::string& folder, const std::string& name) {
    std::error_code ignored;
    for (const std::string& file : filesNamedAnyCase(folder, name)) fs::remove(fs::path(folder) / file, ignored);
}
