// The frame window in this process: start-up, commands, fitting the view, closing.
#include <gtest/gtest.h>

#include "platform/interface_language.h"
#include "platform/keys_and_time.h"
#include "platform/product_variants.h"
#include "results/member_diagrams.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/module_init.h"
#include "shell/preferences.h"
#include "shell/program_entry.h"
#include "shell/tool_state.h"
#include "shell/view_windows.h"
#include "tests/support/test_support.h"

#include <cstdlib>

namespace {

class FrameWindow : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        ASSERT_NE(mainFrameWindow, nullptr);
    }
    void TearDown() override {
        if (mainFrameWindow) shutDownProgram();
    }
    std::string frameTitle() {
        char title[256];
        getWindowTitle(mainFrameWindow, title, sizeof title);
        return title;
    }
};

TEST_F(FrameWindow, StartsTitledWithTheTitleCardCentred) {
    EXPECT_EQ(frameTitle(), "Quadrivel :  ");
    ASSERT_NE(titleWindow, nullptr);
    EXPECT_TRUE(isWindowVisible(titleWindow));
    EXPECT_EQ(getParentWindow(titleWindow), mainFrameWindow);
    PixelRect client, title, frameOnScreen;
    getClientRect(mainFrameWindow, &client);
    getWindowRect(titleWindow, &title);
    getClientRectOnScreen(mainFrameWindow, &frameOnScreen);
    EXPECT_EQ(title.right - title.left, 332);
    EXPECT_EQ(title.bottom - title.top, 210);
    EXPECT_EQ(title.left - frameOnScreen.left, (client.right - 332 + 100) / 2);
    EXPECT_EQ(title.top - frameOnScreen.top, (client.bottom - 210) / 2);
    EXPECT_EQ(messageSuppressionFlag, 0);
    EXPECT_EQ(lastToolCommand, 255);
    EXPECT_NE(currentFillBrush, nullptr);
    EXPECT_NE(currentEdgePen, nullptr);
}

TEST_F(FrameWindow, TitleCardLeavesOnItsTimer) {
    WindowRef card = titleWindow;
    ASSERT_NE(card, nullptr);
    sendMessage(card, msgTimer, 1, 0);
    EXPECT_FALSE(isWindow(card));
    EXPECT_EQ(titleWindow, nullptr);
}

TEST_F(FrameWindow, TitleCardLeavesAtTheThirdPointerMoveAfterFiftyMilliseconds) {
    WindowRef card = titleWindow;
    titleWindowState.eventCount = 1;
    titleWindowState.creationTicks = getTicks();
    sendMessage(card, msgMouseMove, 0, 0);         // within 50 ms: counted only
    EXPECT_TRUE(isWindow(card));
    titleWindowState.creationTicks = getTicks() - 6;   // 100 ms ago
    sendMessage(card, msgMouseMove, 0, 0);         // the third event closes it, not the second
    EXPECT_TRUE(isWindow(card));
    sendMessage(card, msgKillFocus, 0, 0);
    EXPECT_FALSE(isWindow(card));
}

TEST_F(FrameWindow, HundredAndUpTakeTheMenuPathNinetyNineTheToolPath) {
    AnsweredMessageBoxes boxes;
    sendMessage(mainFrameWindow, msgCommand, 100, 0);    // carried by no menu item
    sendMessage(mainFrameWindow, msgCommand, 117, 0);    // File, "&Close": nothing to close
    EXPECT_TRUE(boxes.boxes().empty());
    sendMessage(mainFrameWindow, msgCommand, 114, 0);
    sendMessage(mainFrameWindow, msgCommand, 99, 0);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, "The command \"Get Info\" is not available in this version of the program yet.");
    EXPECT_EQ(boxes.boxes()[1].text, "Tool 99 is not available in this version of the program yet.");
    EXPECT_EQ(lastToolCommand, 99);
}

TEST_F(FrameWindow, AnotherToolSuppressesItsMenuTheSameToolDoesNot) {
    AnsweredMessageBoxes boxes;
    sendMessage(mainFrameWindow, msgCommand, 5, 0);
    EXPECT_EQ(toolMenuSuppressed, 1);
    EXPECT_EQ(toolCommandPending, 1);
    toolMenuSuppressed = 0;
    sendMessage(mainFrameWindow, msgCommand, 5, 0);
    EXPECT_EQ(toolMenuSuppressed, 0);
    sendMessage(mainFrameWindow, msgLeftButtonDown, 0, 0);
    sendMessage(mainFrameWindow, msgCommand, 6, 0);
    EXPECT_EQ(toolMenuSuppressed, 1);
}

TEST_F(FrameWindow, ClosingWithoutAModelQuitsInOrder) {
    AnsweredMessageBoxes boxes;
    ASSERT_NE(logFile, nullptr);
    sendMessage(mainFrameWindow, msgClose, 0, 0);
    EXPECT_EQ(quitRequested, 1);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(runMainLoopUntilQuit(), 0);
    shutDownProgram();
    EXPECT_EQ(logFile, nullptr);
    EXPECT_EQ(convergenceFile, nullptr);
    EXPECT_EQ(mainFrameWindow, nullptr);
    EXPECT_EQ(getLiveWindowCount(), 0);
}

TEST_F(FrameWindow, DestroyingTheFramePostsQuit) {
    destroyWindow(mainFrameWindow);
    mainFrameWindow = nullptr;
    EXPECT_EQ(runMainLoopUntilQuit(), 0);
}

TEST_F(FrameWindow, SuppressedCloseGetsOnlyTheDefaultHandling) {
    AnsweredMessageBoxes boxes;
    WindowRef frame = mainFrameWindow;
    messageSuppressionFlag = 1;
    sendMessage(frame, msgClose, 0, 0);
    messageSuppressionFlag = 0;
    EXPECT_EQ(quitRequested, 0);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(isWindow(frame));
    mainFrameWindow = nullptr;
}

TEST_F(FrameWindow, TitlesFollowTheOpenModel) {
    currentModelName[0] = 0;
    updateWindowTitles();
    ASSERT_NE(currentViewWindow, nullptr);
    EXPECT_EQ(frameTitle(), "Quadrivel :  untitled");
    snprintf(currentModelName, sizeof currentModelName, "beam.mtr");
    updateWindowTitles();
    char view[64];
    getWindowTitle(currentViewWindow, view, sizeof view);
    EXPECT_STREQ(view, "beam.mtr");
    EXPECT_EQ(frameTitle(), "Quadrivel :  beam.mtr");
    closeViewWindow();
    EXPECT_EQ(currentViewWindow, nullptr);
    EXPECT_EQ(frameTitle(), "Quadrivel :  ");
}

TEST_F(FrameWindow, ViewFollowsTheFramesRightAndBottomEdges) {
    updateWindowTitles();
    ASSERT_NE(currentViewWindow, nullptr);
    PixelRect before;
    getWindowRect(currentViewWindow, &before);
    setWindowSize(mainFrameWindow, 900, 700);
    pumpFor(200);
    PixelRect client, view;
    getClientRectOnScreen(mainFrameWindow, &client);
    getWindowRect(currentViewWindow, &view);
    EXPECT_EQ(view.left, before.left);
    EXPECT_EQ(view.top, before.top);
    EXPECT_EQ(view.right, client.right);
    EXPECT_EQ(view.bottom, client.bottom);
    EXPECT_EQ(view.left - client.left, 88);
}

TEST_F(FrameWindow, WindowSizePreferenceSetsTheFrame) {
    windowSizeChoice = 2;
    applyWindowSizePreference();
    pumpFor(100);
    PixelRect outer;
    getWindowRect(mainFrameWindow, &outer);
    EXPECT_EQ(outer.right - outer.left, 800);
    EXPECT_EQ(outer.bottom - outer.top, 600);
    EXPECT_EQ(toolState[wordFrameWidth], 800);
    windowSizeChoice = 0;
}

TEST_F(FrameWindow, ScreenshotOfTheStartingFrame) {
    pumpFor(200);
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("frame-at-start.png").c_str()));
}

TEST(GreenhouseStartUp, MemberDiagramsStartAtTenAndTheModelToolIsNotResults) {
    REQUIRE_WINDOW_SYSTEM();
    setenv("QUADRIVEL_VARIANT", "-3", 1);
    AnsweredMessageBoxes boxes;
    ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
    // The edition's own commands are not built: the start says so instead of offering nothing.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "The greenhouse commands are not available in this version of the program yet.");
    EXPECT_EQ(frameWorkMode, 10);
    EXPECT_NE(toolState[wordCurrentTool], toolSelectCurve);
    EXPECT_EQ(greenhouseKoreanTexts, 1);
    shutDownProgram();
    unsetenv("QUADRIVEL_VARIANT");
}

}  // namespace
