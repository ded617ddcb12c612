// The progress panel: its scaled bar, its text, Stop and the phase progress of
// the solvers.
#include <gtest/gtest.h>

#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/analysis_progress.h"
#include "model/model_tables.h"
#include "platform/device_contexts.h"
#include "platform/font_cache.h"
#include "platform/modeless_dialogs.h"
#include "platform/progress_panel.h"
#include "platform/window_wrappers.h"
#include "shell/analysis_menus.h"
#include "tests/support/test_support.h"

#include <string>

namespace {

// Runs the progress panel with real windows and reads the outcome from progressPanel, the global
// that holds its window, bar, position and maximum. A value passes through the total's scale to
// become the bar position; solver reports first turn a phase and a count into such a value. Stop
// is noticed by polling, as a working loop would do it. The fixture sets the global switches so
// that reports get through, and puts a marker in activePanel to be found again after closing.
class Progress : public testing::Test {
protected:
    WindowRef earlierPanel = reinterpret_cast<WindowRef>(0x20);   // compared, never used as a window
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        createDialogFonts();
        activePanel = earlierPanel;
        solveState.silentSolveFlag = 0;
        progressDisplayOption = 1;
        errorReductionCycle = 0;
    }
    void TearDown() override {
        // Close first: closing puts the marker back into activePanel, and clearing that before
        // would leave the false handle behind for later tests.
        closeProgressPanel();
        activePanel = nullptr;
        progressSuspended = 0;
        solveState.silentSolveFlag = 0;
    }
    std::string titleOf(WindowRef window) {
        char text[256];
        getWindowTitle(window, text, sizeof text);
        return text;
    }
};

TEST_F(Progress, PanelOpensAsTheActivePanelAndClosingRestoresThePreviousOne) {
    // Set beforehand so that the 0 checked below shows that opening lifts the suspension.
    progressSuspended = 1;
    openProgressPanel("Processing mesh generation...");
    WindowRef panel = progressPanel.window;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(activePanel, panel);
    EXPECT_EQ(progressSuspended, 0);
    EXPECT_TRUE(isWindowVisible(panel));
    EXPECT_EQ(titleOf(panel), "Processing mesh generation...");
    WindowRef text = getDialogItemWindow(panel, progressTextItem);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(titleOf(text), "Processing mesh generation...");
    EXPECT_EQ(getDialogItemWindow(panel, progressBarItem), progressPanel.bar);
    PixelRect bar;
    getClientRect(progressPanel.bar, &bar);
    EXPECT_EQ(bar.right, 255);
    EXPECT_EQ(bar.bottom, 18);
    EXPECT_EQ(progressPanel.maximum, 32767);      // a total of 100000

    setProgressPanelText("Checking element quality...");
    EXPECT_EQ(titleOf(text), "Checking element quality...");

    // Opening again replaces the panel; the first one does not linger.
    int32_t windows = getLiveWindowCount();
    openProgressPanelWithTotal(500, "Second");
    EXPECT_EQ(getLiveWindowCount(), windows);
    EXPECT_EQ(titleOf(progressPanel.window), "Second");
    EXPECT_EQ(progressPanel.maximum, 500);
    closeProgressPanel();
    EXPECT_EQ(progressPanel.window, nullptr);
    // The marker, not the first panel: replacing a panel must not record the replaced one as the
    // panel to return to.
    EXPECT_EQ(activePanel, earlierPanel);
    setProgressPosition(10);      // no panel: nothing happens
    EXPECT_EQ(progressPanel.barPosition, 0);
}

TEST_F(Progress, BarPositionIsTheValueTimesTheScaleAndStaysWithinRange) {
    // Totals above 32767 are scaled down to that range and the fraction is dropped: 50000 * 32767
    // / 100000 = 16383.5 gives 16383. Smaller totals keep scale 1, and positions are held between
    // 0 and the maximum.
    struct Case {
        int32_t total, value, position, maximum;
    } cases[] = {
        {100000, 50000, 16383, 32767},   // scale 32767 / 100000
        {32767, 40000, 32767, 32767},    // scale 1.0, shown at most the range
        {32768, 32768, 32767, 32767},
        {1000, 500, 500, 1000},
        {1000, 5000, 1000, 1000},
        {1000, -5, 0, 1000},
    };
    for (const Case& c : cases) {
        openProgressPanelWithTotal(c.total, "Solving...");
        setProgressPosition(c.value);
        EXPECT_EQ(progressPanel.barPosition, c.position) << c.total << " " << c.value;
        EXPECT_EQ(progressPanel.maximum, c.maximum) << c.total;
    }

    setProgressRange(200000);
    EXPECT_EQ(progressTotal, 200000);
    setProgressPosition(100000);
    EXPECT_EQ(progressPanel.barPosition, 16383);
    // While suspended both setters do nothing; otherwise the bar would go to 32767 and the total
    // to 10.
    progressSuspended = 1;
    setProgressPosition(200000);
    setProgressRange(10);
    EXPECT_EQ(progressPanel.barPosition, 16383);
    EXPECT_EQ(progressTotal, 200000);
}

TEST_F(Progress, BarPaintsTheShareDone) {
    openProgressPanelWithTotal(1000, "Solving...");
    setProgressPosition(500);
    pumpFor(50);     // the panel is mapped and painted
    DcRef dc = getWindowDc(progressPanel.bar);
    // Half of a bar 255 pixels wide ends near x = 127, so 60 and 200 lie well to either side of
    // the edge.
    ColorRef done = getPixelColor(dc, 60, 9), toDo = getPixelColor(dc, 200, 9);
    releaseDc(dc);
    EXPECT_EQ(done, rgbColor(0, 0, 128));
    EXPECT_EQ(toDo, rgbColor(255, 255, 255));
}

TEST_F(Progress, StopEndsTheLoopThatPollsThePanel) {
    openProgressPanelWithTotal(1000, "Meshing...");
    WindowRef stop = getDialogItemWindow(progressPanel.window, progressStopItem);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(titleOf(stop), "Stop");
    int step = 0;
    for (; step < 1000; ++step) {
        setProgressPosition(step);
        if (step == 10) {   // the user presses Stop, as the window system delivers it
            postMessage(stop, msgLeftButtonDown, mouseKeyLeft, packPoint(5, 5));
            postMessage(stop, msgLeftButtonUp, 0, packPoint(5, 5));
        }
        // The posted press takes effect inside this poll, so the loop ends in the same step 10
        // whose position was just set.
        if (pollProgressStop()) break;
    }
    EXPECT_EQ(step, 10);
    EXPECT_EQ(progressPanel.barPosition, 10);

    // A press that is released outside the button is no click; the close box stops too.
    openProgressPanelWithTotal(1000, "Meshing again...");
    stop = getDialogItemWindow(progressPanel.window, progressStopItem);
    // The Stop pressed on the previous panel must not carry over to this one.
    EXPECT_FALSE(pollProgressStop());
    postMessage(stop, msgLeftButtonDown, mouseKeyLeft, packPoint(5, 5));
    postMessage(stop, msgLeftButtonUp, 0, packPoint(-20, 5));
    EXPECT_FALSE(pollProgressStop());
    postMessage(progressPanel.window, msgClose, 0, 0);
    EXPECT_TRUE(pollProgressStop());
    EXPECT_NE(progressPanel.window, nullptr);   // the operation closes it
}

TEST_F(Progress, SolverPhasesReportEveryThousandthCount) {
    openProgressPanelWithTotal(1000, "Solving...");
    analysisElementCount = 4000;
    modelTables.elementCount = 2000;
    // With a total of 1000 the bar position equals the reported value. Phase 6 starts at 70, and
    // 3000 of 4000 analysis elements bring it to 92; phase 4 with count 1000 gives 30 in cycle 0
    // and 130 in cycle 1, so that cycle adds 100. A count such as 1500, no multiple of 1000,
    // reports nothing, nor do phases 0 and 10.
    struct Case {
        int16_t phase;
        int32_t count;
        int16_t cycle;
        int32_t position;   // -1: nothing reported
    } cases[] = {
        {1, 2000, 0, 5},   {2, 2000, 0, 15},  {3, 7000, 0, 20}, {7, 0, 0, 20},   {4, 1000, 0, 30},
        {5, 2000, 0, 55},  {6, 3000, 0, 92},  {9, 3000, 0, 92}, {8, 1000, 0, 50}, {4, 1000, 1, 130},
        {1, 1500, 0, -1},  {10, 1000, 0, -1}, {0, 1000, 0, -1},
    };
    for (const Case& c : cases) {
        errorReductionCycle = c.cycle;
        // No case expects 999, so finding it again means that nothing was reported.
        setProgressPosition(999);
        reportSolverPhaseProgress(c.phase, c.count);
        EXPECT_EQ(progressPanel.barPosition, c.position < 0 ? 999 : c.position) << c.phase << " " << c.count;
    }
    errorReductionCycle = 0;

    // Empty element lists add nothing instead of dividing by zero.
    analysisElementCount = 0;
    modelTables.elementCount = 0;
    reportSolverPhaseProgress(6, 2000);
    EXPECT_EQ(progressPanel.barPosition, 70);
    reportSolverPhaseProgress(8, 2000);
    EXPECT_EQ(progressPanel.barPosition, 30);

    struct Off {
        uint8_t* flag;
        uint8_t value;
    } offs[] = {{&solveState.silentSolveFlag, 1}, {&progressDisplayOption, 0}, {&progressSuspended, 1}};
    for (const Off& off : offs) {
        // Must come before the switch is thrown, since progressSuspended would block this call as
        // well.
        setProgressPosition(999);
        uint8_t saved = *off.flag;
        *off.flag = off.value;
        reportSolverPhaseProgress(4, 1000);
        *off.flag = saved;
        EXPECT_EQ(progressPanel.barPosition, 999);
    }
}

}  // namespace
