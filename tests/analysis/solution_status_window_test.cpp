// The Solution Status window: its status line and factor line, Pause and Stop as the
// solvers see them, the disk-space wait and the dialogs that end a run.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/solvers/frontal_solver.h"
#include "analysis/solvers/skyline_solver.h"
#include "analysis/options/solution_status_window.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/solvers/sparse_solver.h"
#include "model/model_file_reader.h"
#include "platform/progress_panel.h"
#include "shell/analysis_menus.h"
#include "shell/preferences.h"
#include "tests/analysis/solution_window_presser.h"
#include "tests/analysis/solver_test_systems.h"
#include "tests/support/test_support.h"

#include <sys/statvfs.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Exercises the progress window, the disk check and the solvers through the globals they share:
// solverRunStatus, solveState, solverPreferences and progressPanel. Each test starts with default
// preferences, a fresh progress context and no window open. A test sets flags first, opens the
// window, then reads its text items or posts messages that a solve picks up while it runs. Dialogs
// that take over the window's slot during a run are answered by the presser's timer, and message
// boxes are collected by AnsweredMessageBoxes.
class SolutionStatusWindow : public testing::Test {
protected:
    void SetUp() override {
        setDefaultSolverPreferences();
        solverRunStatus.solutionProgressContext = SolutionProgressContext{};
        solverRunStatus.solutionProgressContext.elementCount = 100;
        // A silent flag left at 1 would keep openSolutionStatusWindow from opening anything, and
        // the tests that read the window would fail.
        solveState.silentSolveFlag = solveState.quietSolve = solveState.reuseDecomposedMatrix = 0;
        failureReportedFlag = 0;
        solveState.multiLoadCaseCount = 0;
        closeSolutionStatusWindow();
    }
    void TearDown() override {
        closeSolutionStatusWindow();
        // Some tests replace the reader with a lambda returning a fixed figure, which must not
        // reach the next test.
        freeDiskSpaceReader = savedReader;
        setDefaultSolverPreferences();
        releaseSparseSolverFactor();
        freeSparseSolverIndexArrays();
    }
    // Initialised when the fixture object is built, before a test body can replace the reader.
    FreeDiskSpaceReader savedReader = freeDiskSpaceReader;
};

TEST_F(SolutionStatusWindow, StatusLineCarriesTheRunCounters) {
    REQUIRE_WINDOW_SYSTEM();
    // Counters are zero-based and shown plus one: increment 2 with iteration 0 gives "N=3: I=1:",
    // and stageIndex 1 gives "S=2:". The linear row ignores both counters, and the adaptive row
    // shows increment 1 as "N=2:" but drops iteration 6.
    struct Case {
        const char* name;
        void (*set)(SolutionProgressContext&);
        int16_t increment, iteration;
        const char* line;
    } cases[] = {
        {"linear", [](SolutionProgressContext&) {}, 3, 4, "Solving."},
        {"material-nonlinear", [](SolutionProgressContext& c) { c.incremental = 1; }, 0, 4, "N=1: I=5: Solving."},
        {"staged transient heat",
         [](SolutionProgressContext& c) { c.staged = 1, c.fieldTransient = 1, c.stageIndex = 1; }, 2, -1,
         "S=2: T=3: Solving."},
        {"staged nonlinear",
         [](SolutionProgressContext& c) { c.staged = 1, c.incremental = 1, c.stageIndex = 1; }, 2, 0,
         "S=2: N=3: I=1: Solving."},
        {"nonlinear load combination",
         [](SolutionProgressContext& c) { c.incremental = 1, c.nonlinearCombination = 1, c.combinationIndex = 3; },
         -1, -1, "S=4: Solving."},
        {"structural pass of a coupled transient run",
         [](SolutionProgressContext& c) { c.coupledTransientStructuralPass = 1, c.timeStep = 4; }, -1, -1,
         "S=5: Solving."},
        {"adaptive", [](SolutionProgressContext& c) { c.adaptive = 1; }, 1, 6, "N=2: Solving."},
    };
    openSolutionStatusWindow();
    ASSERT_EQ(getSolutionWindowTemplate(), statusDialog);
    for (const Case& c : cases) {
        // A fresh context for each row keeps the flags of the row before from adding their
        // prefixes.
        solverRunStatus.solutionProgressContext = SolutionProgressContext{};
        c.set(solverRunStatus.solutionProgressContext);
        showSolutionProgress("Solving.", c.increment, c.iteration);
        EXPECT_STREQ(getSolutionStatusItemText(3), c.line) << c.name;
    }
    showTimeIntegrationStep(6);
    EXPECT_STREQ(getSolutionStatusItemText(3), "Time integration:step 7 ");
}

TEST_F(SolutionStatusWindow, FactorLineTellsLoadFromSafety) {
    REQUIRE_WINDOW_SYSTEM();
    // Set before the window opens, because the opening picks the template and this flag calls for
    // the one with two lines.
    solverRunStatus.solutionProgressContext.safetyFactorAnalysis = 1;
    openSolutionStatusWindow();
    ASSERT_EQ(getSolutionWindowTemplate(), statusDialogTwoLines);
    // Item 6 must go on showing this text while the factor in item 7 changes.
    strcpy(statusDetailText, "Iteration 3, error 0.2 %");
    // A factor above 1 reads as safety and one from 0 to 1 as load, so 1.0 is still a load factor;
    // -1.0 blanks the line with two spaces.
    const std::pair<double, const char*> cases[] = {
        {1.0, "Load Factor = 1.000"}, {1.2, "Safety Factor = 1.200"}, {0.0, "Load Factor = 0.000"}, {-1.0, "  "}};
    for (auto [factor, line] : cases) {
        showLoadFactorLine(factor);
        EXPECT_STREQ(getSolutionStatusItemText(7), line) << factor;
        EXPECT_STREQ(getSolutionStatusItemText(6), statusDetailText);
    }
}

TEST_F(SolutionStatusWindow, WithoutProgressMessagesTheRunIsSilent) {
    solverPreferences.progressMessages = 0;
    openSolutionStatusWindow();
    EXPECT_EQ(progressPanel.window, nullptr);
    // The progress calls must also work with no window open: the text stays empty and the poll
    // reports no stop.
    showSolutionProgress("Solving.", 0, 0);
    EXPECT_STREQ(getSolutionStatusItemText(3), "");
    EXPECT_FALSE(pollSolutionPauseStop());
    solverPreferences.progressMessages = 1;
    // Messages are on again here, so the silent flag alone must keep the window away.
    solveState.silentSolveFlag = 1;
    openSolutionStatusWindow();
    EXPECT_EQ(progressPanel.window, nullptr);
}

TEST_F(SolutionStatusWindow, StopEndsEitherSolveWithStatusFour) {
    REQUIRE_WINDOW_SYSTEM();
    TestSystem s;
    for (int n = 0; n < 4; ++n) s.addNode(1);
    // Three unit springs in a row over four nodes, held at node 0, so both solvers have a solvable
    // system and end early only because of the stop.
    for (int e = 0; e < 3; ++e) s.addElement({e, e + 1}, 1, 1, {1, -1, -1, 1});
    s.restrain(0, 0);
    s.install();
    allocateLoadAndSolutionVectors();
    // Skyline: the Stop button's command message; sparse: a click on the button.
    openSolutionStatusWindow();
    // The solve runs on this thread and returns only when it ends, so the stop has to be waiting
    // in the queue beforehand.
    postMessage(progressPanel.window, msgCommand, 2, 0);
    EXPECT_EQ(solveBySkyline(1), statusStopped);
    closeSolutionStatusWindow();
    openSolutionStatusWindow();
    // The point must lie on the Stop button; a change to the panel's layout has to be followed
    // here.
    postMessage(progressPanel.window, msgLeftButtonUp, 0, packPoint(200, 90));
    EXPECT_EQ(solveBySparse(1), statusStopped);
    // The stopped sparse solve must also give up its handle, not just return the status.
    EXPECT_EQ(sparseSolverHandle[0], nullptr);
}

TEST_F(SolutionStatusWindow, PausedSolveGoesOnAfterResume) {
    REQUIRE_WINDOW_SYSTEM();
    TestSystem s;
    for (int n = 0; n < 3; ++n) s.addNode(1);
    // Two springs of stiffness 4 in series act as one of stiffness 2, so the load of 2 at the free
    // end moves it by 2 / 2 = 1.0.
    for (int e = 0; e < 2; ++e) s.addElement({e, e + 1}, 1, 1, {4, -4, -4, 4});
    s.restrain(0, 0);
    s.install();
    allocateLoadAndSolutionVectors();
    std::fill(solveState.loadVector, solveState.loadVector + 3, 0.0);
    solveState.loadVector[2] = 2.0;
    openSolutionStatusWindow();
    // The helper has to exist before the solve starts, since only its timer can press item 1 and
    // end the pause while this thread is inside the solver.
    WindowRef helper = startPresser({{pauseDialog, 1}});
    postMessage(progressPanel.window, msgCommand, 1, 0);
    EXPECT_EQ(solveBySkyline(1), statusSolved);
    // Proves that the pause dialog really came up; a solve that ignored the pause would give the
    // same result.
    EXPECT_EQ(presser.done, 1u);
    EXPECT_EQ(getSolutionWindowTemplate(), statusDialog);   // the status window is back
    // The solver leaves the solution in the load vector, over the load of 2.0 set above.
    EXPECT_DOUBLE_EQ(solveState.loadVector[2], 1.0);
    destroyWindow(helper);
}

TEST_F(SolutionStatusWindow, DiskCheckWaitsUntilSpaceSufficesOrTheUserStops) {
    REQUIRE_WINDOW_SYSTEM();
    // Static because a lambda without captures cannot read an ordinary local; the test changes the
    // figure between calls.
    static double freeBytes;
    freeDiskSpaceReader = [] { return freeBytes; };
    solverPreferences.checkDiskSpace = 1;
    openSolutionStatusWindow();

    // A request of 1000 needs more than 1.2 x 1000 = 1200, so 1201 passes without a dialog.
    freeBytes = 1201.0;
    EXPECT_TRUE(ensureDiskSpaceForSolution(1000));
    EXPECT_EQ(solverRunStatus.diskWriteAllowed, 1);
    EXPECT_EQ(getSolutionWindowTemplate(), statusDialog);

    // Exactly 1.2 times is not enough; resuming with too little space asks again.
    freeBytes = 1200.0;
    // Item 1 resumes, the check finds 1200 again and the dialog returns; item 2 then stops the
    // wait, which makes two presses.
    WindowRef helper = startPresser({{diskSpaceDialog, 1}, {diskSpaceDialog, 2}});
    EXPECT_FALSE(ensureDiskSpaceForSolution(1000));
    EXPECT_EQ(presser.done, 2u);
    // The refusal also withdraws the permission that the first call had set to 1.
    EXPECT_EQ(solverRunStatus.diskWriteAllowed, 0);
    destroyWindow(helper);
    closeSolutionStatusWindow();

    // Unreadable free space refuses even an empty write; a kept solution never waits.
    freeBytes = 0.0;
    solveState.silentSolveFlag = 1;
    // The comparison is strict: 0 is not greater than 1.2 x 0, so even a request for nothing
    // fails.
    EXPECT_FALSE(ensureDiskSpaceForSolution(0));
    EXPECT_EQ(progressPanel.window, nullptr);
    solveState.silentSolveFlag = 0;
}

TEST_F(SolutionStatusWindow, StopAtTheDiskDialogEndsTheAssemblyWithStatusSix) {
    REQUIRE_WINDOW_SYSTEM();
    freeDiskSpaceReader = [] { return 10.0; };
    solverPreferences.checkDiskSpace = 1;
    setSolverScratchFileBase((testSettingsFolder() + "/disk-model").c_str());
    // The reader already reports only 10 bytes, so the check is off while the files are created
    // and on again for the solves.
    solverPreferences.checkDiskSpace = 0;
    ASSERT_TRUE(createSolverScratchFiles());
    solverPreferences.checkDiskSpace = 1;
    TestSystem s;
    for (int n = 0; n < 3; ++n) s.addNode(1);
    for (int e = 0; e < 2; ++e) s.addElement({e, e + 1}, 1, 1, {1, -1, -1, 1});
    s.restrain(0, 0);
    for (int16_t (*solve)(uint8_t) : {solveBySkyline, solveByFrontal}) {
        // The system and its vectors are set up anew for each solver, so the second does not start
        // from what the first left behind.
        s.install();
        allocateLoadAndSolutionVectors();
        openSolutionStatusWindow();
        WindowRef helper = startPresser({{diskSpaceDialog, 2}});
        EXPECT_EQ(solve(1), statusDiskFull);
        destroyWindow(helper);
        closeSolutionStatusWindow();
    }
    deleteSolverScratchFiles();
}

TEST_F(SolutionStatusWindow, EndAndReportDialogsShowTheRunsFigures) {
    // Boxes are collected in the order of the calls, and the indices 0 to 3 below depend on that
    // order.
    AnsweredMessageBoxes boxes;
    SolutionProgressContext& run = solverRunStatus.solutionProgressContext;
    run.materialNonlinearStatic = 1;
    run.loadIncrementCount = 10;
    // With 6 of 10 increments stored, 4 are unsolved; the zero-based steps 2 and 5 print as 3 and
    // 6.
    run.storedIncrementCount = 6;
    run.initialPlastificationStep = 2;
    run.plasticFailureStep = 5;
    run.loadFactor = 0.85;
    showSolutionEndDialog();
    // All 10 increments are now stored, so the success text appears although the plastic step
    // fields are still set.
    run.storedIncrementCount = 10;
    showSolutionEndDialog();
    // Unlike the step indices, this position is printed as it stands: 7 stays 7.
    solverRunStatus.failedDofPosition = 7;
    solverRunStatus.failedPivotValue = -1.5e-12;
    showSolutionStateMessage(5);
    showSolutionStateMessage(1);
    showSolutionStateMessage(7);
    // Five calls leave four boxes, so a state code without a message opens none.
    ASSERT_EQ(boxes.boxes().size(), 4u);
    const std::string& plastic = boxes.boxes()[0].text;
    for (const char* part : {"The analsis reached the total plastic failure step.", "Initial plastification step 3",
                             "Plastic failure step 6", "No. of unsolved steps 4", "Load factor at collapse  0.850"})
        EXPECT_NE(plastic.find(part), std::string::npos) << part;
    EXPECT_EQ(boxes.boxes()[1].text, "Processing completed successfully.");
    EXPECT_EQ(boxes.boxes()[2].text,
              "Processing failed due to equation ill-conditioning.\nEquation No. 7\nValue -1.500000e-12");
    EXPECT_EQ(boxes.boxes()[3].text, "The problem has not been solved.");
    EXPECT_EQ(boxes.boxes()[3].title, "Solve Status");
}

TEST_F(SolutionStatusWindow, StatisticsGiveMemoryInKilobytesAndTimesInTicks) {
    AnsweredMessageBoxes boxes;
    // The figures are differences in units of 1000 bytes: consumed is 8.0e8 - 2.0e8 = 600000 kB,
    // environment 8.0e8 - 7.5e8 = 50000 kB and solution 6.0e8 - 2.0e8 = 400000 kB.
    const double memory[4] = {8.0e8, 7.5e8, 6.0e8, 2.0e8};
    for (int k = 0; k < 4; ++k) availableMemoryRecord[k] = memory[k];
    // Sixty ticks make a second, and times print as hours, minutes, seconds and ticks. The last
    // stamp is 216000 + 7200 + 180 + 4 ticks after the first, giving 1: 2: 3: 4; the third is 7207
    // after the second, giving 0: 2: 0: 7. The offset of 100 shows that only differences count.
    const int32_t ticks[4] = {100, 100 + 60 * 5, 100 + 60 * 5 + 3600 * 2 + 7, 100 + 216000 + 3600 * 2 + 60 * 3 + 4};
    std::copy(ticks, ticks + 4, solverRunStatus.analysisTickStamps);
    showSolutionStateMessage(3);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    const std::string& text = boxes.boxes()[0].text;
    for (const char* part : {"Total available memory       800000 kB bytes", "Total consumed memory       600000 kB bytes",
                             "Memory for environment        50000 kB bytes", "Memory for solution       400000 kB bytes",
                             "Total solution time  1: 2: 3: 4", "Time for data input  0: 0: 5: 0",
                             "Time for equation  0: 2: 0: 7"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

TEST_F(SolutionStatusWindow, QuietSolvesMoveTheBarByPhase) {
    REQUIRE_WINDOW_SYSTEM();
    openSolutionStatusWindow();
    setProgressRange(1000);   // a bar long enough for the third stage's positions
    solveState.quietSolve = 1;
    solveState.equationCount = 10000;
    // With stageCounter 2 every position falls between 200 and 300. Phase and count both matter:
    // 3000 of 10000 equations gives 203 in phase 1 but 213 in phase 2.
    solverRunStatus.solutionProgressContext.stageCounter = 2;
    const struct {
        int16_t phase;
        int32_t count;
        int32_t position;
    } cases[] = {{1, 3000, 203}, {2, 3000, 213}, {4, 0, 230}, {5, 2000, 246}, {6, 5000, 285}};
    for (auto c : cases) {
        reportPhaseProgress(c.phase, c.count);
        EXPECT_EQ(progressPanel.barPosition, c.position) << c.phase;
    }
    // Cleared so that an update would show: 2500 is no multiple of 1000 and leaves 0, while 2000
    // moved the bar above.
    progressPanel.barPosition = 0;
    reportPhaseProgress(5, 2500);   // only every 1000th count
    EXPECT_EQ(progressPanel.barPosition, 0);
    solveState.quietSolve = 0;
}

// The free space is that of the model's folder, counted in 64 bits, so a file system
// with more than 4 GiB free gives all of it; a folder that cannot be asked gives 0,
// which the disk check cannot pass.
TEST_F(SolutionStatusWindow, FreeSpaceIsTheModelFoldersAndZeroWhenItCannotBeRead) {
    char kept[sizeof modelFilePath];
    // The whole buffer is saved, because the test points the global model path at its own folders
    // and copies it back at the end.
    std::memcpy(kept, modelFilePath, sizeof kept);
    std::string folder = testSettingsFolder() + "/free-space";
    std::filesystem::create_directories(folder);
    std::snprintf(modelFilePath, sizeof modelFilePath, "%s/model.mtr", folder.c_str());
    struct statvfs info;
    ASSERT_EQ(statvfs(folder.c_str(), &info), 0);
    // Block counts from statvfs are in units of f_frsize, and f_bavail leaves out blocks reserved
    // for privileged users. Converting before multiplying avoids integer overflow.
    double own = (double)info.f_bavail * (double)info.f_frsize;
    uint64_t reported = getFreeDiskSpace();
    // Other processes may write between the two readings, hence the margin of 1 MiB.
    EXPECT_NEAR((double)reported, own, 1024.0 * 1024.0);
    EXPECT_NEAR(freeDiskSpaceReader(), own, 1024.0 * 1024.0);
    if (own > 4.0 * 1024 * 1024 * 1024) {
        EXPECT_GT(reported, uint64_t(4) << 30);
    }

    std::snprintf(modelFilePath, sizeof modelFilePath, "%s/no-such-folder/model.mtr", folder.c_str());
    EXPECT_EQ(getFreeDiskSpace(), 0u);
    solverPreferences.checkDiskSpace = 1;
    // Silent, so the refusal comes back at once instead of waiting at the disk dialog.
    solveState.silentSolveFlag = 1;
    EXPECT_FALSE(ensureDiskSpaceForSolution(0));
    solveState.silentSolveFlag = 0;
    std::memcpy(modelFilePath, kept, sizeof kept);
}

}  // namespace
