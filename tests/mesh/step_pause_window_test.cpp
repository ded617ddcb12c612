// The meshers' step pause in the running program: with the flag set one click on the view
// ends one wait, the process idle meanwhile; with it clear the call returns at once, even
// with a button held.
#include <gtest/gtest.h>

#include "mesh/step_pause.h"
#include "mesh/volume_mesh_panel.h"
#include "platform/input_simulation.h"
#include "platform/window_system.h"
#include "shell/frame_window.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/user_input.h"

#include <chrono>
#include <ctime>
#include <string>

namespace {

class StepPauseInFrame : public ViewFixture {
protected:
    const char* startedModel() const override { return "dam-with-result-blocks.mtr"; }
    void TearDown() override {
        resetStepPause();
        ViewFixture::TearDown();
    }
    struct Clicks {
        int given = 0;
        std::string shot;
    };
    // A click in the middle of the view, the view's picture kept first.
    static void clickView(void* context) {
        Clicks* clicks = static_cast<Clicks*>(context);
        if (clicks->shot.empty()) clicks->shot = saveScreenshot(mainFrameWindow, "step-pause-waiting");
        PixelRect r{};
        getClientRect(currentViewWindow, &r);
        simulateClick(currentViewWindow, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ++clicks->given;
    }
    static void releaseView(void*) {
        PixelRect r{};
        getClientRect(currentViewWindow, &r);
        simulateMouseRelease(currentViewWindow, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
};

TEST_F(StepPauseInFrame, WithTheFlagSetEachClickEndsOneWaitAndTheProcessSleeps) {
    ASSERT_NE(currentViewWindow, nullptr);
    stepPause().visualizationPauseFlag = 1;
    Clicks clicks;
    for (int wait = 1; wait <= 2; ++wait) {
        SCOPED_TRACE(wait);
        scheduleSimulatedInput(300, clickView, &clicks);
        const std::clock_t cpuBefore = std::clock();
        const auto wallBefore = std::chrono::steady_clock::now();
        waitForStepClick();
        const double cpu = double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        // The wait ended on this wait's own click, not on the one before.
        EXPECT_EQ(clicks.given, wait);
        EXPECT_EQ(stepPause().waitsEnded, wait);
        // Waiting in the event loop, not polling the buttons: most of the time asleep.
        EXPECT_LT(cpu, 0.5 * wall) << cpu << " s of processor in " << wall << " s";
    }
    EXPECT_FALSE(clicks.shot.empty());
}

TEST_F(StepPauseInFrame, AButtonHeldAtTheStartEndsTheWaitOnItsRelease) {
    PixelRect r{};
    getClientRect(currentViewWindow, &r);
    ASSERT_TRUE(simulateMousePress(currentViewWindow, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
    // Clear: back at once though the button is down.
    waitForStepClick();
    EXPECT_EQ(stepPause().waitsEnded, 0);
    stepPause().visualizationPauseFlag = 1;
    scheduleSimulatedInput(100, releaseView, nullptr);
    waitForStepClick();
    EXPECT_EQ(stepPause().waitsEnded, 1);
    saveScreenshot(mainFrameWindow, "step-pause-released");
}

// The meshers' reset of their visualisation switches clears the flag.
TEST_F(StepPauseInFrame, TheVolumeMeshOptionsResetClearsThePause) {
    stepPause().visualizationPauseFlag = 1;
    resetVolumeMeshOptions();
    EXPECT_EQ(stepPause().visualizationPauseFlag, 0);
    waitForStepClick();
    EXPECT_EQ(stepPause().waitsEnded, 0);
}

}  // namespace
