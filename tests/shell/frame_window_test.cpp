// The frame window in this process: start-up, commands, fitting the view, closing.
#include <gtest/gtest.h>

#include "greenhouse/greenhouse_setup_dialog.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/interface_language.h"
#include "platform/keys_and_time.h"
#include "platform/product_variants.h"
#include "results/member_diagrams.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/module_init.h"
#include "shell/preferences.h"
#include "shell/program_entry.h"
#include "shell/recent_files.h"
#include "shell/tool_state.h"
#include "shell/view_windows.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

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
    // Without a view the tool path only beeps.
    sendMessage(mainFrameWindow, msgCommand, 99, 0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "The command \"Get Info\" is not available in this version of the program yet.");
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

namespace {

std::function<void(WindowRef)> answerNewProject;
void answerNewProjectDialog(WindowRef dialog, uint16_t number) {
    if (number == greenhouseNewProjectTemplate && answerNewProject) answerNewProject(dialog);
}

std::string itemText(WindowRef dialog, int32_t item) {
    char text[dialogTextCapacity] = "";
    getDialogItemText(dialog, item, text);
    return text;
}

void chooseSpanEntry(WindowRef dialog, int32_t entry) {
    WindowRef combo = getDialogItem(dialog, 33);
    setControlSelection(combo, entry);
    sendMessage(dialog, msgCommand, (uintptr_t)33 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)combo);
    pumpFor(20);
}

// Looks the dialog over, clicks and double-clicks the newest recent file, and chooses a
// propped arch of two spans with frames in cm.
void chooseHouseInNewProject(WindowRef d) {
    EXPECT_EQ(itemText(d, itemHeadline), "New Project");
    EXPECT_EQ(itemText(d, itemOk), "Start");
    EXPECT_EQ(getDialogItem(d, itemCancel), nullptr);
    EXPECT_TRUE(isWindowVisible(getDialogItem(d, 31)));
    EXPECT_EQ(itemText(d, 31), "Worksheet");
    EXPECT_TRUE(isCheckBoxChecked(d, 7)) << "no house chosen yet reads as the simple arch";
    WindowRef list = getDialogItem(d, 28);
    ASSERT_EQ(getControlStringCount(list), 2);
    char line[64];
    getControlString(list, 0, line, sizeof line);
    EXPECT_STREQ(line, "strip.mtr");
    getControlString(list, 1, line, sizeof line);
    EXPECT_STREQ(line, "strip-with-in-situ.mtr");
    EXPECT_EQ(getControlSelection(list), -1);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(d, 29)));
    ASSERT_TRUE(simulateClick(list, 20, 6));
    pumpFor(50);
    EXPECT_EQ(recentListSelection, 0);
    EXPECT_TRUE(isWindowEnabled(getDialogItem(d, 29)));
    ASSERT_TRUE(simulateDoubleClick(list, 20, 6));
    pumpFor(50);
    // A propped arch of two spans, frames in cm.
    clickDialogButton(getDialogItem(d, 9));
    chooseSpanEntry(d, 1);
    clickDialogButton(getDialogItem(d, 19));
    pumpFor(20);
    saveScreenshot(d, "greenhouse-new-project");
}

}  // namespace

// With no model named, the greenhouse edition starts with "New Project" over its frame: the
// house set-up of "Project Setup" with Start for O.K., no Cancel, the worksheet button and
// the recent files newest first. A click on a line offers "Open the selected"; a double
// click opens it (said plainly not there yet: the edition's files cannot be read). Start
// keeps the house chosen.
TEST(GreenhouseStartUp, TheLaunchAsksForANewProjectOverTheRecentFiles) {
    REQUIRE_WINDOW_SYSTEM();
    setenv("QUADRIVEL_VARIANT", "-3", 1);
    const std::string data = std::string(QUADRIVEL_TEST_DATA) + "/model-files/";
    // The edition keeps its own recent-file list.
    const ProductVariant keptVariant = productVariant;
    productVariant = variantGreenhouse;
    clearRecentFileList();
    addRecentFile((data + "strip-with-in-situ.mtr").c_str());
    addRecentFile((data + "strip.mtr").c_str());
    productVariant = keptVariant;
    static int opened;
    opened = 0;
    answerNewProject = [](WindowRef d) {
        ++opened;
        chooseHouseInNewProject(d);
        ASSERT_TRUE(pressDialogItem(d, itemOk));
    };
    setModalDialogObserver(answerNewProjectDialog);
    AnsweredMessageBoxes boxes;
    ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(opened, 1);
    std::vector<std::string> notices;
    for (const RecordedBox& box : boxes.boxes()) notices.push_back(box.text);
    EXPECT_EQ(notices, std::vector<std::string>{
                           "Opening a greenhouse project is not available in this version of the program yet."});
    EXPECT_EQ(houseSetup.houseVariant, 2);
    EXPECT_EQ(houseSetup.spanCount, 2);
    EXPECT_EQ(houseSetup.lengthUnit, 1);
    EXPECT_EQ(simpleArchHouse, 0);
    EXPECT_EQ(projectSetupDialog, nullptr);
    // The edition's start: member diagrams from ten, the model tool not the results'.
    EXPECT_EQ(frameWorkMode, 10);
    EXPECT_NE(toolState[wordCurrentTool], toolSelectCurve);
    EXPECT_EQ(greenhouseKoreanTexts, 1);

    // The answer of the dialog: Start with the set-up as found, Start after a change, the
    // close box.
    struct Case {
        const char* name;
        int32_t unitRadio;   // 0 none
        bool close;
        int32_t result;
    };
    for (const Case c : {Case{"Start, unchanged", 0, false, 1}, Case{"Start, sections in m", 21, false, -1},
                         Case{"closed", 0, true, 0}}) {
        SCOPED_TRACE(c.name);
        static Case current;
        current = c;
        answerNewProject = [](WindowRef d) {
            if (current.unitRadio) clickDialogButton(getDialogItem(d, current.unitRadio));
            if (current.close) sendMessage(d, msgClose, 0, 0);
            else clickDialogButton(getDialogItem(d, itemOk));
        };
        setModalDialogObserver(answerNewProjectDialog);
        EXPECT_EQ(showNewProjectDialog(), c.result);
        setModalDialogObserver(nullptr);
    }
    answerNewProject = nullptr;
    clearRecentFileList();
    writeRecentFileList();
    shutDownProgram();
    unsetenv("QUADRIVEL_VARIANT");
}

}  // namespace
