// Runs of the sibling solver programs against stand-ins that speak their file protocol:
// each work flow starts just its programs, the progress file drives the status lines and
// the end, every failure stops the run where it happens, and the work files are cleared
// afterwards as the options say.
#include <gtest/gtest.h>

#include "exchange/sibling_run.h"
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

// A stand-in program: it logs its name to started.log, then runs the steps: "wait N" waits
// for the file goN the test leaves, "progress TEXT" rewrites ProgressReport, "exit N" ends.
void writeStandIn(const fs::path& folder, const char* program, const std::vector<std::string>& steps = {}) {
    // A step that is neither "wait" nor "progress" goes into the script as it stands, so "exit 3"
    // is plain shell. A progress text is put between single quotes and so must not hold one
    // itself.
    std::ostringstream script;
    script << "#!/bin/sh\necho " << program << " >> started.log\n";
    for (const std::string& step : steps) {
        if (step.rfind("wait ", 0) == 0)
            script << "n=0; while [ ! -e go" << step.substr(5)
                   << " ] && [ $n -lt 1500 ]; do sleep 0.02; n=$((n+1)); done\n";
        else if (step.rfind("progress ", 0) == 0)
            script << "printf '%s\\n' '" << step.substr(9) << "' > p.tmp && mv p.tmp ProgressReport\n";
        else
            script << step << "\n";
    }
    fs::path path = folder / program;
    // The stream is a temporary, closed at the end of this statement, so the script is complete
    // before it is made executable and started.
    std::ofstream(path) << script.str();
    chmod(path.c_str(), 0755);
}

// Only the analysis gets steps. The other three log their names and end with code 0, and a test
// that wants one of them to fail overwrites or removes it after this call.
void writeAllStandIns(const fs::path& folder, const std::vector<std::string>& analysisSteps) {
    writeStandIn(folder, siblingPreProcessorProgram);
    writeStandIn(folder, siblingSelectionProgram);
    writeStandIn(folder, siblingAnalysisProgram, analysisSteps);
    writeStandIn(folder, siblingProcessingProgram);
}

// Counts how often the run called back into the program. The callbacks made by runIn hold a
// reference to this object, so it must be declared before the run and outlive it.
struct Calls {
    int inputs = 0, selectionWritten = 0, selectionRead = 0, imports = 0;
};

// Builds a run whose working folder is also its model folder. importTakes is what the import
// callback returns: false plays results that were read but refused.
SiblingRun runIn(const fs::path& folder, Calls& calls, bool importTakes = true) {
    SiblingRun run;
    run.workingFolder = folder.string();
    run.modelFolder = folder.string();
    run.stageCount = 3;
    // The folder is captured by value because the callback is called after runIn has returned.
    // Each file holds its own name, which lets a test tell a file written here from one it put
    // there itself.
    run.writeInputFiles = [&calls, folder](SiblingRun&) {
        ++calls.inputs;
        for (const char* name : {"brenwick.cnn", "brenwick.gpd", "brenwick.gad"}) std::ofstream(folder / name) << name;
        return true;
    };
    // The increment comes before the comparison, so the callback counts the call and reports
    // success in one expression.
    run.writeComponentSelection = [&calls](SiblingRun&) { return ++calls.selectionWritten > 0; };
    run.readComponentSelection = [&calls](SiblingRun&) { return ++calls.selectionRead > 0; };
    run.importResults = [&calls, importTakes](SiblingRun&) {
        ++calls.imports;
        return importTakes;
    };
    return run;
}

// Ticks the run, each tick two seconds after the one before, until a tick shows the kind.
struct TickDriver {
    explicit TickDriver(SiblingRun& followed) : run(followed) {}
    SiblingRun& run;
    int64_t now = 0;
    std::vector<SiblingTick> seen;
    // Returns true on the first tick of the wanted kind, and false once the run has finished
    // without one or after 3000 turns. The kind is tested before the finished state, so a tick
    // that both matches and ends the run counts as found. The clock handed to the run jumps a
    // whole poll interval while only 10 ms really pass, and it carries on from one call to the
    // next.
    bool until(int16_t what) {
        for (int turn = 0; turn < 3000; ++turn) {
            now += siblingPollMilliseconds;
            SiblingTick tick = pollSiblingRun(run, now, false);
            // Quiet ticks are left out, so after a successful call the last entry is the tick that
            // was waited for.
            if (tick.what != siblingTickQuiet) seen.push_back(tick);
            if (tick.what == what) return true;
            if (run.monitor.runState == siblingRunFinished) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

TEST(SiblingRunLines, StatusAndErrorLinesKeepTheirTemplates) {
    // A percent or increment of -1 leaves its part out of the line, while a percent above the
    // range is shown as 0: 150 with increment 7 gives "0 % completed  ( Increment 7 )".
    struct Case {
        const char* text;
        int32_t percent, increment;
        const char* line;
    } cases[] = {
        {"Preparing data...", 40, -1, "40 % completed: Preparing data..."},
        {"Optimizing element numbers...", -1, -1, "Optimizing element numbers..."},
        {"", 150, 7, "0 % completed  ( Increment 7 )"},
        {"", 55, 12, "55 % completed  ( Increment 12 )"},
    };
    for (const Case& c : cases) EXPECT_EQ(siblingProgressLine(c.text, c.percent, c.increment), c.line) << c.line;
    // An error above 100 is shown as 0, as 150 is here, while exactly 100 further down is kept.
    // The second argument is the number of directions, so with 2 the value 2.5 does not appear.
    const double errors[3] = {0.5, 150, 2.5};
    EXPECT_EQ(siblingErrorLine(errors, 2), "Errors  X-dir 0.5 %,  Y-dir  0 %");
    EXPECT_EQ(siblingErrorLine(errors, 3), "Errors  X-dir 0.5 %,  Y-dir  0 %,  Z-dir  2.5 %");
    const double tiny[3] = {1e-7, 0, 100};
    EXPECT_EQ(siblingErrorLine(tiny, 3), "Errors  X-dir 0 %,  Y-dir  0 %,  Z-dir  100 %");
}

TEST(SiblingRunLines, ProgressFieldsThatDoNotParseAreZeroAndOnlyTwoHundredBytesCount) {
    SiblingProgress full = parseSiblingProgress("  55  12 0.5 2e-3 7\n");
    EXPECT_EQ(full.percent, 55);
    EXPECT_EQ(full.increment, 12);
    EXPECT_DOUBLE_EQ(full.errors[1], 2e-3);
    // The "x" stands where the first error belongs. Reading stops there, so the 3 behind it does
    // not become the second error: both stay 0.
    SiblingProgress part = parseSiblingProgress("40 -1 x 3");
    EXPECT_EQ(part.percent, 40);
    EXPECT_EQ(part.increment, -1);
    EXPECT_EQ(part.errors[0], 0.0);
    EXPECT_EQ(part.errors[1], 0.0);
    EXPECT_EQ(parseSiblingProgress("").increment, 0);
    EXPECT_EQ(parseSiblingProgress(std::string(199, ' ') + "-99").increment, 0);
    // The 200th byte ends the read: "-99" is cut to "-9".
    EXPECT_EQ(parseSiblingProgress(std::string(196, ' ') + "3 -99").increment, -9);
}

TEST(SiblingRun, EachWorkFlowStartsJustItsPrograms) {
    // With output items on, the selection is written by the callback and BrenSelect.EXE is not
    // started; with them off, that program runs and its selection is read back. The analysis-only
    // flow does neither and imports nothing.
    struct Case {
        int16_t workFlow;
        bool outputItems, inputOnly;
        const char* started;
        int selectionWritten, selectionRead, imports;
    } cases[] = {
        {siblingAnalysisAndExtraction, true, false, "BrenPre.EXE\nBrenAna.EXE\nBrenProcess.EXE\n", 1, 0, 1},
        {siblingAnalysisAndExtraction, false, false, "BrenPre.EXE\nBrenSelect.EXE\nBrenAna.EXE\nBrenProcess.EXE\n", 0, 1, 1},
        {siblingAnalysisOnly, true, false, "BrenPre.EXE\nBrenAna.EXE\n", 0, 0, 0},
        {siblingExtractionOnly, true, false, "BrenPre.EXE\nBrenProcess.EXE\n", 1, 0, 1},
        {siblingExtractionOnly, false, false, "BrenPre.EXE\nBrenSelect.EXE\nBrenProcess.EXE\n", 0, 1, 1},
        {siblingAnalysisAndExtraction, true, true, "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        ReportRecorder recorder;
        // The blanks, the semicolon and the quotes in the name would split or end a shell command
        // that took the path unquoted, so each flow also shows that such a folder works.
        fs::path folder = freshFolder("sibling programs; \"one folder\"");
        fs::path previous = freshFolder("sibling previous");
        std::ofstream(previous / "Brenwick.nbi") << "nbi";
        std::ofstream(previous / "Brenwick.gpl") << "gpl";
        // The analysis waits for the test before its first line: the file's first content is
        // the program's own until then.
        writeAllStandIns(folder, {"wait 1", "progress 100 -99 0 0 0"});
        Calls calls;
        SiblingRun run = runIn(folder, calls);
        run.workFlow = c.workFlow;
        run.options.outputItemsOn = c.outputItems;
        run.options.generateInputFilesOnly = c.inputOnly;
        run.options.deleteAuxiliaryFiles = 1;
        run.options.previousNbiPath = (previous / "Brenwick.nbi").string();
        run.options.previousGplPath = (previous / "Brenwick.gpl").string();
        int16_t begun = beginSiblingRun(run, 0);
        SCOPED_TRACE(c.started);
        if (c.inputOnly) {
            EXPECT_EQ(begun, siblingInputFilesWritten);
            EXPECT_FALSE(fs::exists(folder / "ProgressReport"));
            EXPECT_TRUE(fs::exists(folder / "brenwick.gad"));
        } else if (c.workFlow == siblingExtractionOnly) {
            // The extraction-only flow is through when beginSiblingRun returns, so no ticks are
            // driven. The previous results file must have been copied into the working folder, and
            // it is still there although deletion is on.
            EXPECT_EQ(begun, siblingExtractionEnded);
            EXPECT_EQ(readWholeFile(folder / "Brenwick.nbi"), "nbi");
        } else {
            ASSERT_EQ(begun, siblingAnalysisStarted);
            // The -2 stands in the increment's place, where the failure test uses the same number
            // to abort a run. Until the analysis writes its own line, this content must not be
            // taken for that code.
            EXPECT_EQ(readWholeFile(folder / "ProgressReport"), "         3        -2\n");
            std::ofstream(folder / "go1") << "";
            // The analysis has already ended when the first tick comes. The end mark it left in
            // the file must count as a solved run, not as a program that died early.
            ASSERT_TRUE(waitForChildProcessEnd(run.analysis, 15000));
            TickDriver ticks(run);
            ASSERT_TRUE(ticks.until(siblingTickSolved));
        }
        EXPECT_EQ(readWholeFile(folder / "started.log"), c.started);
        EXPECT_EQ(calls.inputs, 1);
        EXPECT_EQ(calls.selectionWritten, c.selectionWritten);
        EXPECT_EQ(calls.selectionRead, c.selectionRead);
        EXPECT_EQ(calls.imports, c.imports);
        // The streamed part is evaluated only when the expectation fails, that is when there is a
        // first notice to show.
        EXPECT_TRUE(recorder.notices().empty()) << recorder.notices()[0];
    }
}

TEST(SiblingRun, TheProgressFileDrivesTheLinesAndTheEndMarkImportsOnTheNextTick) {
    ReportRecorder recorder;
    fs::path folder = freshFolder("sibling progress");
    writeAllStandIns(folder, {"wait 1", "progress 40 -1 0 0 0", "wait 2", "progress 55 7 0.5 2e-7 150", "wait 3",
                              "progress 60 7 0.5 0 0", "progress 50 5 1 1 1", "wait 4", "progress 100 -99 0 0 0",
                              "wait 5"});
    Calls calls;
    SiblingRun run = runIn(folder, calls);
    run.options.deleteAuxiliaryFiles = 1;
    ASSERT_EQ(beginSiblingRun(run, 0), siblingAnalysisStarted);
    TickDriver ticks(run);
    // The file still holds the program's own line: nothing is shown, nothing aborts.
    EXPECT_EQ(pollSiblingRun(run, ticks.now += 3000, false).what, siblingTickQuiet);
    std::ofstream(folder / "go1") << "";
    ASSERT_TRUE(ticks.until(siblingTickStatus));
    EXPECT_EQ(ticks.seen.back().line, "40 % completed: Preparing data...");
    std::ofstream(folder / "go2") << "";
    ASSERT_TRUE(ticks.until(siblingTickStatus));
    EXPECT_EQ(ticks.seen.back().line, "55 % completed  ( Increment 7 )");
    EXPECT_EQ(ticks.seen.back().errorLine, "Errors  X-dir 0.5 %,  Y-dir  0 %");
    EXPECT_EQ(ticks.seen.back().barPosition, 55);
    // The same increment again, then a smaller one: neither line nor bar move.
    std::ofstream(folder / "go3") << "";
    for (int i = 0; i < 20; ++i) {
        ticks.now += siblingPollMilliseconds;
        EXPECT_EQ(pollSiblingRun(run, ticks.now, false).what, siblingTickQuiet);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ofstream(folder / "go4") << "";
    // The end mark is answered in three ticks: this one announces the recovery with a full bar,
    // the next one imports, and the one after clears the files. The calls below move the clock by
    // 1 each, so these steps do not wait for the poll interval.
    ASSERT_TRUE(ticks.until(siblingTickRecovering));
    EXPECT_EQ(ticks.seen.back().line, "Recovering analysis results...");
    EXPECT_EQ(ticks.seen.back().barPosition, 100);
    EXPECT_EQ(calls.imports, 0);
    EXPECT_EQ(pollSiblingRun(run, ticks.now + 1, false).what, siblingTickSolved);
    EXPECT_EQ(calls.imports, 1);
    EXPECT_EQ(readWholeFile(folder / "started.log"), "BrenPre.EXE\nBrenAna.EXE\nBrenProcess.EXE\n");
    EXPECT_EQ(pollSiblingRun(run, ticks.now + 2, false).what, siblingTickFilesCleared);
    EXPECT_FALSE(fs::exists(folder / "brenwick.gad"));
    EXPECT_EQ(pollSiblingRun(run, ticks.now + 3, false).what, siblingTickQuiet);
    std::ofstream(folder / "go5") << "";
    EXPECT_TRUE(recorder.notices().empty());
}

TEST(SiblingRun, FailuresStopTheRunWhereTheyHappenAndImportNothing) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> prepare;
        bool stop;
        bool statusFirst;   // the test lets the stand-in go on once its first line was shown
        const char* notice;
        const char* started;
    } cases[] = {
        {"no pre-processor", [](const fs::path& f) { fs::remove(f / siblingPreProcessorProgram); }, false, false,
         "BrenPre.EXE cannot be found.", ""},
        {"pre-processor fails", [](const fs::path& f) { writeStandIn(f, siblingPreProcessorProgram, {"exit 3"}); }, false, false,
         "BrenPre.EXE ended with the error code 3.", "BrenPre.EXE\n"},
        {"no analysis", [](const fs::path& f) { fs::remove(f / siblingAnalysisProgram); }, false, false,
         "BrenAna.EXE cannot be found.", "BrenPre.EXE\n"},
        {"analysis dies", [](const fs::path& f) { writeStandIn(f, siblingAnalysisProgram, {"progress 40 3 0 0 0", "exit 1"}); },
         false, false, "BrenAna.EXE ended before the end of the analysis.", "BrenPre.EXE\nBrenAna.EXE\n"},
        {"unexpected errors", [](const fs::path& f) { writeStandIn(f, siblingAnalysisProgram, {"progress 40 -3 0 0 0", "wait 9"}); },
         false, false, "Processing was aborted due to unexpected errors.", "BrenPre.EXE\nBrenAna.EXE\n"},
        {"incompatible data", [](const fs::path& f) { writeStandIn(f, siblingAnalysisProgram, {"progress 10 3 0 0 0", "wait 1", "progress 40 -2 0 0 0", "wait 9"}); },
         false, true, "Processing was aborted due to incompatible input data.", "BrenPre.EXE\nBrenAna.EXE\n"},
        {"stop", [](const fs::path& f) { writeStandIn(f, siblingAnalysisProgram, {"wait 9"}); }, true, false,
         "Processing is terminated by user intervention.", "BrenPre.EXE\nBrenAna.EXE\n"},
        {"extraction fails", [](const fs::path& f) { writeStandIn(f, siblingProcessingProgram, {"exit 2"}); }, false, false,
         "BrenProcess.EXE ended with the error code 2.", "BrenPre.EXE\nBrenAna.EXE\nBrenProcess.EXE\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportRecorder recorder;
        fs::path folder = freshFolder("sibling failures");
        // The analysis waits for the test before its first line: the file's first content is
        // the program's own until then.
        writeAllStandIns(folder, {"wait 1", "progress 100 -99 0 0 0"});
        c.prepare(folder);
        Calls calls;
        SiblingRun run = runIn(folder, calls);
        run.options.deleteAuxiliaryFiles = 1;
        if (beginSiblingRun(run, 0) == siblingAnalysisStarted) {
            if (c.stop) {
                // The process may be started before its script has logged its name. Stopping it at
                // once could lose the "BrenAna.EXE" line expected below, so the test first waits
                // up to about 15 seconds for it.
                for (int i = 0; i < 3000 && readWholeFile(folder / "started.log").find("BrenAna") == std::string::npos; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                EXPECT_EQ(pollSiblingRun(run, 5000, true).what, siblingTickAborted);
                EXPECT_FALSE(isChildProcessRunning(run.analysis));
            } else {
                TickDriver ticks(run);
                if (c.statusFirst) EXPECT_TRUE(ticks.until(siblingTickStatus));
                std::ofstream(folder / "go1") << "";
                // The result is not checked, since these runs are meant to finish without being
                // solved; the call just drives ticks until then.
                ticks.until(siblingTickSolved);
            }
            // The work files go on the next tick all the same.
            EXPECT_EQ(pollSiblingRun(run, 1000000, false).what, siblingTickFilesCleared);
            EXPECT_FALSE(fs::exists(folder / "brenwick.gad"));
        }
        std::ofstream(folder / "go9") << "";
        stopChildProcess(run.analysis);
        EXPECT_EQ(recorder.notices(), std::vector<std::string>{c.notice});
        EXPECT_EQ(readWholeFile(folder / "started.log"), c.started);
        EXPECT_EQ(calls.imports, 0);
    }
}

TEST(SiblingRun, AnImportThatRefusesTheResultsSaysSolutionFailed) {
    ReportRecorder recorder;
    fs::path folder = freshFolder("sibling refused");
    writeAllStandIns(folder, {"progress -1 5 0 0 0"});
    Calls calls;
    SiblingRun run = runIn(folder, calls, false);
    ASSERT_EQ(beginSiblingRun(run, 0), siblingAnalysisStarted);
    ASSERT_TRUE(waitForChildProcessEnd(run.analysis, 15000));
    // A negative percent ends the analysis on the tick that reads it.
    TickDriver ticks(run);
    ASSERT_TRUE(ticks.until(siblingTickFailed));
    // One tick means that no recovery tick came first, unlike after the end mark -99: the negative
    // percent leads to the import at once.
    EXPECT_EQ(ticks.seen.size(), 1u);
    EXPECT_EQ(calls.imports, 1);
    EXPECT_EQ(recorder.notices(), std::vector<std::string>{"          Solution failed.         "});
}

TEST(SiblingRun, ExistingInputFilesAreCheckedBeforeAnyProgramRuns) {
    ReportRecorder recorder;
    fs::path folder = freshFolder("sibling existing inputs");
    writeAllStandIns(folder, {"progress 100 -99 0 0 0"});
    // Two of the three input files exist and "brenwick.gpd" is missing. The contents differ from
    // what the input callback would write, so the last check shows that the existing file was not
    // overwritten.
    std::ofstream(folder / "brenwick.cnn") << "cnn";
    std::ofstream(folder / "brenwick.gad") << "gad";
    Calls calls;
    SiblingRun run = runIn(folder, calls);
    run.options.useExistingInputFiles = true;
    EXPECT_EQ(beginSiblingRun(run, 0), siblingBeginFailed);
    EXPECT_EQ(recorder.notices(), std::vector<std::string>{"The input file \"brenwick.gpd\" cannot be found."});
    EXPECT_EQ(calls.inputs, 0);
    EXPECT_FALSE(fs::exists(folder / "started.log"));
    EXPECT_EQ(readWholeFile(folder / "brenwick.cnn"), "cnn");
}

TEST(SiblingRun, WorkFilesAreDeletedOrMovedAsTheOptionsSay) {
    struct Case {
        const char* name;
        int16_t deleteFiles, createDirectory, workFlow;
        bool modelInWorkingFolder;
        const char* movedTo;   // "" nowhere, "dir" the auxiliary directory, "model" the model folder
        bool inputsStay;
    } cases[] = {
        {"defaults", 0, 1, 0, false, "dir", false},
        {"delete", 1, 1, 0, false, "", false},
        {"beside the model", 0, 0, 0, false, "model", false},
        {"extraction only", 0, 0, 2, false, "", false},
        {"model in the working folder", 0, 0, 0, true, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path folder = freshFolder("sibling clean-up work");
        fs::path model = c.modelInWorkingFolder ? folder : fs::path(freshFolder("sibling clean-up model"));
        // The clean-up has to create this directory itself, so it must not be there beforehand.
        fs::remove_all(model / "dam_P");
        // The input writer's lower-case names are the table's names.
        for (const char* name : {"brenwick.gad", "brenwick.gpd", "Brenwick.nbi", "Brenwick.gpl", "BRENWK", "brenwick.cnn"})
            std::ofstream(folder / name) << name;
        // The run is built by hand, without callbacks or programs, because the clean-up is called
        // directly.
        SiblingRun run;
        run.workingFolder = folder.string();
        run.modelFolder = model.string();
        run.workFlow = c.workFlow;
        run.options.deleteAuxiliaryFiles = c.deleteFiles;
        run.options.createAuxiliaryDirectory = c.createDirectory;
        run.options.auxiliaryDirectoryName = "dam_P";
        cleanUpSiblingWorkFiles(run);
        std::string moved = c.movedTo;
        fs::path target = moved == "dir" ? model / "dam_P" : model;
        for (const char* name : {"brenwick.gad", "brenwick.gpd", "Brenwick.nbi", "BRENWK"}) {
            // In the extraction-only row (work flow 2) "BRENWK" stays while the other three go; in
            // the last row the model lies in the working folder and all four stay.
            bool kept = c.inputsStay || (c.workFlow == 2 && std::string(name) == "BRENWK");
            EXPECT_EQ(fs::exists(folder / name), kept) << name;
            if (!moved.empty()) EXPECT_EQ(readWholeFile(target / name), name);
        }
        // "brenwick.cnn" is no work file: it stays unless neither option is on.
        EXPECT_EQ(fs::exists(folder / "brenwick.cnn"), c.createDirectory == 1 || c.deleteFiles == 1);
        if (moved == "dir") EXPECT_FALSE(fs::exists(model / "dam_P" / "brenwick.cnn"));
        // The test does not create this file, so the clean-up must leave it in the working folder,
        // whatever the options.
        EXPECT_TRUE(fs::exists(folder / "DirDummyFile"));
    }
}

}  // namespace
