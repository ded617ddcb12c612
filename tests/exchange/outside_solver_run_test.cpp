// Runs of outside solvers: the monitor file's records in their three layouts, the run
// followed tick by tick against stand-in solvers that speak the monitor protocol, and the
// solver's files cleared out of its folder afterwards.
#include <gtest/gtest.h>

#include "exchange/outside_solver_run.h"
#include "exchange/outside_solvers.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Exercises the monitor parser, the run follower and the result file mover by direct calls, with
// no window or timer. For a run, a shell script takes the place of the solver program in a fresh
// folder, the run is started there, and a driver polls it with a made-up clock. Script and test
// keep in step through small "go" files: the test creates one, the script writes its next record,
// and the poll turns that record into a tick. After the end of a run one further poll reports the
// clearing, and the caller then moves the files itself. The result readers share one global
// counter, which a test must zero before it starts a run.
TEST(SolverMonitor, InitialRecordsHaveTheLayoutsBytesAndParseAsNotStarted) {
    std::string staged2d = "    0\nany" + std::string(55, ' ') + "\n    -2    0\n";
    std::string staged3d = "     0         0\nany" + std::string(54, ' ') +
                           "\n    -2   -2    0    0    0    0  0.00e+00  0.00e+00  0.00e+00\n";
    // Of the three layouts only this one carries the count passed in: the 12 stands
    // right-justified in the last ten columns, while the staged records ignore it.
    std::string seepage = "         0\n       0.000000         0         0        12\n";
    EXPECT_EQ(initialMonitorRecord(monitorLayoutStaged2d, 12), staged2d);
    EXPECT_EQ(initialMonitorRecord(monitorLayoutStaged3d, 12), staged3d);
    EXPECT_EQ(initialMonitorRecord(monitorLayoutSeepage, 12), seepage);
    // The label lines keep the widths the solvers write.
    EXPECT_EQ(staged2d.find('\n', 6) - 6, 58u);
    // The search starts just past the first line, which is 16 characters and a newline. The
    // difference is therefore the label line without its newline: 3 for "any" plus 54 blanks gives
    // 57.
    EXPECT_EQ(staged3d.find('\n', 17) - 17, 57u);
    for (int16_t layout : {monitorLayoutStaged2d, monitorLayoutStaged3d, monitorLayoutSeepage}) {
        // The record written before the solver runs must itself parse and read as not started,
        // because a poll may come before the solver's first write.
        MonitorRecord record = parseMonitorRecord(layout, initialMonitorRecord(layout, 12), 12);
        EXPECT_TRUE(record.parsed) << layout;
        EXPECT_EQ(record.stage, monitorStageNotStarted) << layout;
        EXPECT_EQ(record.counterN, 0) << layout;
    }
    MonitorRecord first = parseMonitorRecord(monitorLayoutSeepage, seepage, 12);
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.time, 0.0);
    // The seepage log line is built anew and is not the record's text: the counters stand in
    // columns of eleven instead of ten, and there are four of them where the record's line has
    // three.
    EXPECT_EQ(first.logLine, "       0.000000          0          0         12         12\n");
}

TEST(SolverMonitor, RecordsParseByLayoutAndDamagedOnesAreRefused) {
    // The members after parsed count only where it is true; the zeros of the refused rows are not
    // compared. In a 3-D row the numbers behind the label give the stage first, counterN third and
    // counterI fifth, so "2 5 4 6 1 8" yields 2, 4 and 1. The 2-D layout has no counterI and
    // reports -1.
    struct Case {
        int16_t layout;
        std::string text;
        bool parsed;
        int32_t stage, counterN, counterI;
        const char* label;
    } cases[] = {
        {monitorLayoutStaged2d, "1\r\nLOADING\r\n 3 7\r\n", true, 3, 7, -1, "LOADING"},
        {monitorLayoutStaged2d, "1 END -1 9", true, -1, 9, -1, "END"},
        {monitorLayoutStaged2d, "1 LOADING 3", false, 0, 0, 0, ""},
        {monitorLayoutStaged2d, "1 LOADING x3 7", false, 0, 0, 0, ""},
        {monitorLayoutStaged3d, "0 0\nSTAGE\n2 5 4 6 1 8 0 1.5e+00 2.0 3.0\n", true, 2, 4, 1, "STAGE"},
        {monitorLayoutStaged3d, "0 0 STAGE 2 5 4 6 1", false, 0, 0, 0, ""},
        {monitorLayoutStaged3d, "0 0 STAGE 2.5 5 4 6 1 8", false, 0, 0, 0, ""},
        {monitorLayoutSeepage, "999\n 12.5 3 4 20\n", true, 1, 3, 4, ""},
        {monitorLayoutSeepage, "1 40.0 19 2 20", true, -1, 19, 2, ""},
        {monitorLayoutSeepage, "7 40.0 19 2 20", true, -2, 19, 2, ""},
        {monitorLayoutSeepage, "999 time 3 4 20", false, 0, 0, 0, ""},
        {monitorLayoutSeepage, "", false, 0, 0, 0, ""},
        // Only the first 200 bytes count: the last field lies beyond them.
        {monitorLayoutStaged2d, "1 LOADING 3" + std::string(200, ' ') + "7", false, 0, 0, 0, ""},
    };
    // In the seepage rows the stage comes from the leading status: 999 gives 1 for a solver at
    // work, 1 gives -1 for the end mark, and 7, being neither, gives -2.
    for (const Case& c : cases) {
        MonitorRecord record = parseMonitorRecord(c.layout, c.text, 20);
        EXPECT_EQ(record.parsed, c.parsed) << c.text;
        // Leaves the row when a refusal was wanted, and also when the parse failed against
        // expectation: that failure is already recorded, and the fields would only add noise to
        // it.
        if (!c.parsed || !record.parsed) continue;
        EXPECT_EQ(record.stage, c.stage) << c.text;
        EXPECT_EQ(record.counterN, c.counterN) << c.text;
        EXPECT_EQ(record.counterI, c.counterI) << c.text;
        EXPECT_EQ(record.label, c.label) << c.text;
    }
    EXPECT_EQ(parseMonitorRecord(monitorLayoutStaged3d, "0 0 STAGE 2 5 4 6 1 8", 0).logLine,
              "0 0 STAGE 2 5 4 6 1 8\n");
}

// A stand-in solver: a shell script in the solver folder under the kind's program name.
// Each "record" line is written to monitor.chk in turn; "wait N" waits for the file goN
// that the test leaves once it has seen what came before; "exit N" ends the program.
void writeStandIn(const fs::path& folder, const char* program, const std::vector<std::string>& steps) {
    // A step goes into the script between single quotes, so it must not contain one itself.
    // Besides the forms named above, "file NAME" leaves a small result file of that name.
    std::ostringstream script;
    script << "#!/bin/sh\n";
    for (const std::string& step : steps) {
        // rfind with position 0 tests for a prefix. A wait gives up after 1500 turns of 0.02
        // seconds, about 30 seconds, so a script whose go file never comes still ends. A step with
        // none of the prefixes is a record: it is written to monitor.tmp and renamed, so that a
        // poll can't read half a record.
        if (step.rfind("wait ", 0) == 0)
            script << "n=0; while [ ! -e go" << step.substr(5) << " ] && [ $n -lt 1500 ]; do sleep 0.02; n=$((n+1)); done\n";
        else if (step.rfind("exit ", 0) == 0)
            script << step << "\n";
        else if (step.rfind("file ", 0) == 0)
            script << "printf 'out' > '" << step.substr(5) << "'\n";
        else
            script << "printf '%s\\n' '" << step << "' > monitor.tmp && mv monitor.tmp monitor.chk\n";
    }
    fs::path path = folder / program;
    // The stream is a temporary and closes at the end of this statement. The script is then whole
    // on disk before it is made executable and started; a program file still open for writing
    // can't be executed.
    std::ofstream(path) << script.str();
    chmod(path.c_str(), 0755);
}

// Counts the calls of both readers below and lives on from test to test.
int readerCalls = 0;
bool acceptResults(OutsideSolverRun&) {
    ++readerCalls;
    return true;
}
// A false return must come back from the poll as runTickResultsRefused and leave resultsRead
// false.
bool refuseResults(OutsideSolverRun&) {
    ++readerCalls;
    return false;
}

// Ticks the run until one shows the wanted kind or the run is over; each tick is a
// second and a bit later than the one before, as the timer's are.
struct TickDriver {
    explicit TickDriver(OutsideSolverRun& followed) : run(followed) {}
    // A reference, so the run must outlive the driver. Tests also poll or stop the same run
    // directly between two calls of until.
    OutsideSolverRun& run;
    // The clock handed to the poll. It jumps by 2000 a turn while only about 10 milliseconds
    // really pass, so the run's own timing does not slow the tests. A test that polls by hand
    // continues from this value.
    int64_t now = 0;
    // Every tick but the quiet ones, in order of arrival. When until returns true, back() is the
    // tick it was waiting for.
    std::vector<RunTick> seen;
    bool until(int16_t what) {
        // The turn limit amounts to at least 30 seconds of sleeping. The run's active flag is
        // tested before a poll, not after it, so a tick that itself ends the run is still recorded
        // and can still be the wanted one.
        for (int turn = 0; turn < 3000 && run.active; ++turn) {
            now += 2000;
            RunTick tick = pollOutsideSolverRun(run, now);
            if (tick.what != runTickQuiet) seen.push_back(tick);
            if (tick.what == what) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

// Fills in the run but starts nothing. A test may still change the reader or add the time points,
// as long as it does so before the start.
OutsideSolverRun runIn(const fs::path& folder, int16_t kind, int32_t stages) {
    OutsideSolverRun run;
    run.solverKind = kind;
    run.solverFolder = folder.string();
    run.stageCount = stages;
    run.readResults = acceptResults;
    return run;
}

TEST(OutsideSolverRun, AStagedRunShowsEachStageThenReadsItsResultsOnceAndClearsItsFiles) {
    ReportRecorder recorder;
    // The blanks, the semicolon and the quotes in the name would break a start that handed the
    // path to a shell unquoted.
    fs::path folder = freshFolder("solver folder; with \"blanks\"");
    // Each record but the first step's wait is fenced by a go file, so a later record can't
    // overwrite one that no poll has seen yet. The two result files are left before the record of
    // stage 3, hence they exist by the time the run ends.
    writeStandIn(folder, "ZEPH3D.EXE",
                 {"wait 1", "0 0 ZEPH 0 0 0 0 0 0", "wait 2", "0 0 ZEPH 1 0 0 0 0 0", "wait 3",
                  "0 0 ZEPH 2 0 1 0 2 0", "wait 4", "file zeph3d_model.fil", "file zeph3d_stage002.fil",
                  "0 0 ZEPH 3 0 2 0 0 0", "wait 5", "0 0 ZEPH -1 0 2 0 0 0", "exit 0"});
    OutsideSolverRun run = runIn(folder, outsideSolidStress, 3);
    readerCalls = 0;
    ASSERT_TRUE(startOutsideSolverRun(run, 0));
    // The script still waits for go1 here, so the file can only hold what the start itself wrote.
    EXPECT_EQ(readWholeFile(folder / "monitor.chk"), initialMonitorRecord(monitorLayoutStaged3d, 0));
    TickDriver ticks(run);
    const char* expected[] = {"Preparing data", "Solving stage 1 of 3.", "Solving stage 2 of 3.", "Solving stage 3 of 3."};
    for (int step = 1; step <= 4; ++step) {
        // Creating the file is the signal; its content does not matter. It has to come before the
        // call of until, which would otherwise poll an unchanged record to the end of its turns.
        std::ofstream(folder / ("go" + std::to_string(step))) << "";
        ASSERT_TRUE(ticks.until(runTickProgress)) << step;
        EXPECT_EQ(ticks.seen.back().text, expected[step - 1]);
        EXPECT_EQ(ticks.seen.back().label, "ZEPH");
    }
    // Index 2 is the record "2 0 1 0 2 0", which holds only if an unchanged record gives quiet
    // ticks and each step added exactly one entry. The bar stands one past the stage, 3 for stage
    // 2, and the recovering tick below brings it to 5 for three stages.
    EXPECT_EQ(ticks.seen[2].barPosition, 3);
    EXPECT_EQ(ticks.seen[2].counterN, 1);
    EXPECT_EQ(ticks.seen[2].counterI, 2);
    std::ofstream(folder / "go5") << "";
    ASSERT_TRUE(ticks.until(runTickRecovering));
    EXPECT_EQ(ticks.seen.back().text, "Recovering analysis results...");
    EXPECT_EQ(ticks.seen.back().barPosition, 5);
    // The end mark alone does not call the reader. It gives a tick of its own, in which the
    // recovering text can be shown before the reading begins.
    EXPECT_EQ(readerCalls, 0);
    // The results are read on the next tick, the file unchanged or not.
    EXPECT_EQ(pollOutsideSolverRun(run, ticks.now + 1).what, runTickResultsRead);
    EXPECT_EQ(readerCalls, 1);
    EXPECT_TRUE(run.resultsRead);
    fs::path model = freshFolder("solver model");
    // This tick announces the clearing but moves nothing to the model: the run was never told that
    // folder. The mover has to be called by whoever polls.
    EXPECT_EQ(pollOutsideSolverRun(run, ticks.now + 2).what, runTickFilesCleared);
    // Default options mean no deleting and no output folder, so the files land directly in the
    // model's folder.
    moveOutsideSolverResultFiles(run.solverKind, run.stageCount, run.solverFolder, model.string(), {});
    EXPECT_TRUE(fs::exists(model / "zeph3d_model.fil"));
    EXPECT_TRUE(fs::exists(model / "zeph3d_stage002.fil"));
    EXPECT_FALSE(fs::exists(folder / "zeph3d_model.fil"));
    EXPECT_FALSE(run.active);
    EXPECT_TRUE(recorder.notices().empty());
    EXPECT_NE(recorder.logText().find("0 0 ZEPH 2 0 1 0 2 0"), std::string::npos);
}

TEST(OutsideSolverRun, ASolverEndingWithoutItsEndMarkIsAnAbnormalEndWithNoResults) {
    struct Case {
        int16_t kind;
        const char* program;
        std::vector<std::string> steps;
        const char* text;
    } cases[] = {
        {outsideSolidStress, "ZEPH3D.EXE", {"0 0 ZEPH 1 0 0 0 0 0", "wait 1", "exit 3"}, "Abnormal termination of ZEPH 3D"},
        {outsidePlaneStress, "ZEPH.EXE", {"1 ZEPH 1 0", "wait 1", "exit 0"}, "Abnormal termination of ZEPH 2D"},
        {outsideSolidConsolidation, "MORVEN3D.EXE", {"wait 1", "exit 1"}, "Abnormal termination of MORVEN 3D"},
        // Dies before its first record: still seen, though the status says not running.
        {outsideVolumeSeepage, "PERC3D.EXE", {"wait 1", "exit 0"}, "Abnormal termination of PERCOLA 3D"},
        {outsideVolumeSeepage, "PERC3D.EXE", {"999 1.0 0 0 5", "wait 1", "exit 0"}, "Abnormal termination of PERCOLA 3D"},
    };
    // What decides is the missing end mark, not the exit code: the rows leave with 3, 1 and 0 and
    // are all reported alike.
    for (const Case& c : cases) {
        fs::path folder = freshFolder("abnormal");
        writeStandIn(folder, c.program, c.steps);
        OutsideSolverRun run = runIn(folder, c.kind, 2);
        readerCalls = 0;
        ASSERT_TRUE(startOutsideSolverRun(run, 0));
        // The go file is there before the first poll, so the script may be gone before its record
        // is seen. The test therefore waits for the abnormal end alone and expects nothing of the
        // ticks before it.
        std::ofstream(folder / "go1") << "";
        TickDriver ticks(run);
        ASSERT_TRUE(ticks.until(runTickAbnormalEnd)) << c.program;
        EXPECT_EQ(ticks.seen.back().text, c.text);
        EXPECT_EQ(readerCalls, 0);
        EXPECT_FALSE(run.resultsRead);
        // A failed run gets its clearing tick too, so the solver's folder can be tidied although
        // nothing was read.
        EXPECT_EQ(pollOutsideSolverRun(run, ticks.now + 1).what, runTickFilesCleared);
    }
}

TEST(OutsideSolverRun, StopEndsTheSolverAndTheNextTickReportsTheAbnormalEnd) {
    ReportRecorder recorder;
    fs::path folder = freshFolder("stopped");
    // No go9 is ever created. The end mark could follow only after the wait's 30 seconds, so an
    // abnormal end seen before that comes from the stop.
    writeStandIn(folder, "ZEPH3D.EXE", {"0 0 ZEPH 2 0 0 0 0 0", "wait 9", "0 0 ZEPH -1 0 0 0 0 0"});
    OutsideSolverRun run = runIn(folder, outsideSolidStress, 3);
    readerCalls = 0;
    ASSERT_TRUE(startOutsideSolverRun(run, 0));
    TickDriver ticks(run);
    // Waiting for progress first makes sure that the solver is really running when it is stopped.
    ASSERT_TRUE(ticks.until(runTickProgress));
    stopOutsideSolverRun(run);
    // The notice to the user is given by the stop itself, at once; the end of the run is left for
    // a later poll to find.
    ASSERT_EQ(recorder.notices().size(), 1u);
    EXPECT_EQ(recorder.notices()[0], "Processing is terminated by user intervention.");
    ASSERT_TRUE(ticks.until(runTickAbnormalEnd));
    EXPECT_EQ(ticks.seen.back().text, "Abnormal termination of ZEPH 3D");
    EXPECT_EQ(readerCalls, 0);
}

TEST(OutsideSolverRun, SeepageReadsOnTheEndTickAndARefusedReadLeavesTheRunUnsolved) {
    fs::path folder = freshFolder("seepage");
    // Status 1 is the seepage end mark. The last wait keeps the process alive behind it, so the
    // results must be asked for on the strength of the record and not of the program's exit.
    writeStandIn(folder, "PERC3D.EXE", {"wait 0", "999 1.0 0 3 5", "wait 1", "1 5.0 4 0 5", "wait 2"});
    OutsideSolverRun run = runIn(folder, outsideVolumeSeepage, 0);
    run.transient = true;
    // Has to be set before the start, which writes this 5 into the first monitor record.
    run.totalTimePoints = 5;
    run.readResults = refuseResults;
    readerCalls = 0;
    ASSERT_TRUE(startOutsideSolverRun(run, 0));
    EXPECT_EQ(readWholeFile(folder / "monitor.chk"), initialMonitorRecord(monitorLayoutSeepage, 5));
    std::ofstream(folder / "go0") << "";
    TickDriver ticks(run);
    ASSERT_TRUE(ticks.until(runTickProgress));
    EXPECT_EQ(ticks.seen.back().text, "Solving transient");
    std::ofstream(folder / "go1") << "";
    ASSERT_TRUE(ticks.until(runTickResultsRefused));
    EXPECT_EQ(readerCalls, 1);
    EXPECT_FALSE(run.resultsRead);
    // The stand-in still waits: ended here, before its folder goes.
    stopChildProcess(run.process);
    EXPECT_FALSE(isChildProcessRunning(run.process));
}

TEST(OutsideSolverRun, AMissingSolverProgramIsNamedAndNothingStarts) {
    ReportRecorder recorder;
    fs::path folder = freshFolder("no solver; here");
    OutsideSolverRun run = runIn(folder, outsideSolidStress, 1);
    EXPECT_FALSE(startOutsideSolverRun(run, 0));
    ASSERT_EQ(recorder.notices().size(), 1u);
    EXPECT_EQ(recorder.notices()[0], "ZEPH3D.EXE Data cannot be found.(2)");
    EXPECT_FALSE(run.active);
    // A run that failed to start may still be polled; it answers with a quiet tick.
    EXPECT_EQ(pollOutsideSolverRun(run, 5000).what, runTickQuiet);
    // A solver folder that cannot take the monitor file.
    run.solverFolder = (folder / "absent").string();
    EXPECT_FALSE(startOutsideSolverRun(run, 0));
    // The program is missing from this folder as well, yet the last notice names the monitor file.
    EXPECT_EQ(recorder.notices().back(), "monitor.chk cannot not be created!");
}

// The output folder named in the options is one folder beside the model: a name that
// would reach elsewhere becomes the model's own "<name>_proj".
TEST(OutsideSolverFiles, TheOutputFolderIsOneFolderBesideTheModel) {
    // The options and the model's file name are global, so both are put back at the end for the
    // tests that follow.
    const OutsideSolverOptions kept = modelFileState.outsideSolverOptions.options;
    snprintf(modelFileName, sizeof modelFileName, "%s", "dam.mtr");
    struct Case {
        const char* typed;
        const char* used;
    };
    // Blanks and semicolons are fine within one folder name. Either kind of slash, "." and "..",
    // and an empty name fall back to the model's name without its extension: "dam.mtr" gives
    // "dam_proj".
    const Case cases[] = {{"results", "results"}, {"dam run 2; x", "dam run 2; x"}, {"../up", "dam_proj"},
                          {"/tmp/elsewhere", "dam_proj"}, {"a\\b", "dam_proj"}, {"..", "dam_proj"},
                          {".", "dam_proj"}, {"", "dam_proj"}};
    for (const Case& c : cases) {
        OutsideSolverOptions& o = modelFileState.outsideSolverOptions.options;
        snprintf(o.outputFolderName, sizeof o.outputFolderName, "%s", c.typed);
        o.deleteOutputFiles = 0;
        o.createOutputFolder = 1;
        const OutsideSolverFileOptions files = outsideSolverFileOptions();
        EXPECT_EQ(files.outputFolderName, c.used) << c.typed;
        EXPECT_TRUE(files.createOutputFolder);
        EXPECT_FALSE(files.deleteOutputFiles);
    }
    modelFileName[0] = 0;
    modelFileState.outsideSolverOptions.options = kept;
}

TEST(OutsideSolverFiles, FilesAreDeletedOrMovedBesideTheModelAndAModelInTheSolverFolderKeepsThem) {
    // One deck, a pair of files for the model and a pair for each stage: 1 + 2 + 2 * 3 = 9. With
    // no stages 3 remain. The 2-D solver has more files, 15 for four stages where this pattern
    // would give 11. Stage numbers are padded to three digits.
    std::vector<std::string> staged = outsideSolverFileNames(outsideSolidStress, 3);
    std::vector<std::string> expected = {"zeph3d.dat", "zeph3d_model.fil", "zeph3d_model.lst",
                                         "zeph3d_stage001.fil", "zeph3d_stage001.lst", "zeph3d_stage002.fil",
                                         "zeph3d_stage002.lst", "zeph3d_stage003.fil", "zeph3d_stage003.lst"};
    EXPECT_EQ(staged, expected);
    EXPECT_EQ(outsideSolverFileNames(outsideSolidConsolidation, 0).size(), 3u);
    EXPECT_EQ(outsideSolverFileNames(outsidePlaneStress, 4).size(), 15u);
    EXPECT_EQ(outsideSolverFileNames(outsideVolumeSeepage, 0).size(), 9u);
    EXPECT_EQ(outsideSolverFileNames(outsideSolidStress, 50).back(), "zeph3d_stage050.lst");

    fs::path solver = freshFolder("files solver");
    fs::path model = freshFolder("files model");
    auto leave = [&](const char* name, const char* text) { std::ofstream(solver / name) << text; };
    // Only two of the nine possible files are left, so the move must pass over names that do not
    // exist.
    leave("zeph3d.dat", "deck");
    leave("zeph3d_stage001.fil", "one");
    OutsideSolverFileOptions intoFolder{false, true, "out put"};
    fs::create_directories(model / "out put");
    // A file of the same name from an earlier run is in the way and must be replaced.
    std::ofstream(model / "out put" / "zeph3d.dat") << "older";
    moveOutsideSolverResultFiles(outsideSolidStress, 3, solver.string(), model.string(), intoFolder);
    EXPECT_EQ(readWholeFile(model / "out put" / "zeph3d.dat"), "deck");
    EXPECT_EQ(readWholeFile(model / "out put" / "zeph3d_stage001.fil"), "one");
    EXPECT_FALSE(fs::exists(solver / "zeph3d.dat"));
    EXPECT_TRUE(fs::exists(solver / "DirDummyFile"));

    leave("zeph3d.dat", "deck");
    // Deleting wins over the output folder: with both switched on, the files vanish and the folder
    // is not even created.
    OutsideSolverFileOptions deleting{true, true, "never"};
    moveOutsideSolverResultFiles(outsideSolidStress, 3, solver.string(), model.string(), deleting);
    EXPECT_FALSE(fs::exists(solver / "zeph3d.dat"));
    EXPECT_FALSE(fs::exists(model / "never"));

    // The model lies in the solver folder: the files stay there whole.
    leave("zeph3d.dat", "deck");
    // Source and destination are the same folder. A move that first removed the older file at its
    // destination would destroy the only copy.
    moveOutsideSolverResultFiles(outsideSolidStress, 3, solver.string(), solver.string(), {});
    EXPECT_EQ(readWholeFile(solver / "zeph3d.dat"), "deck");
}

}  // namespace
