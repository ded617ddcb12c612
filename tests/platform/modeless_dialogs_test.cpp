// Modeless panels at their anchors, the passing notice, and the program's
// questions: yes/no, OK/cancel and the questions asked before a set is edited
// while results exist.
#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/analysis_control.h"
#include "analysis/options/results_discard.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"
#include "session/view_requests.h"
#include "shell/analysis_menus.h"
#include "shell/dialog_procedures.h"
#include "shell/frame_window.h"
#include "shell/menu_states.h"
#include "shell/preferences.h"
#include "tests/platform/simulated_input.h"
#include "tests/support/test_support.h"

#include <functional>
#include <string>

namespace {

// The creation calls pass only these numbers, and the table below ties them to their templates.
constexpr uint16_t panelDialog = 60010, widePanelDialog = 60011;
const DialogItemTemplate panelItems[] = {{4, itemStaticText, "Panel", 4, 4, 60, 10, 0}};
// The two panels differ in width, 120 against 260; the wide one is there to run past the screen's
// right edge.
const DialogTemplate panelTemplates[] = {
    {panelDialog, "Panel", 120, 60, panelItems, 1, nullptr},
    {widePanelDialog, "Wide panel", 260, 60, panelItems, 1, nullptr},
};
DialogTemplateTable panelTemplateTable(panelTemplates, 2);

// Serves both as the procedure of the test window class and as the one handed to
// createPlacedDialog, leaving all messages to the default handling.
intptr_t plainWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    return defaultWindowProc(window, message, word, lng);
}

PixelRect rectOf(WindowRef window) {
    PixelRect r;
    readWindowRect(&r, window);
    return r;
}

// A frame with a view inside it, standing in for the program's own.
class PlacedDialogs : public testing::Test {
protected:
    // The class is registered once per process, while the windows are new for each test. The
    // program's globals for frame and view are pointed at them, because the placement code takes
    // its parent windows from there and not from arguments.
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        if (!isWindowClassRegistered("PlacementTestWindow"))
            registerWindowClass(WindowClassSpec{"PlacementTestWindow", 0, plainWindowProc, stockBrushWhite, nullptr, nullptr});
        frame = createWindow("PlacementTestWindow", "Frame", windowStyleOverlapped, 40, 30, 700, 500, nullptr, nullptr);
        // The view starts at the top left of the frame's client area, so a panel placed 50 pixels
        // above it would reach into the title bar.
        view = createWindow("PlacementTestWindow", "View", windowStyleChild | windowStyleVisible, 0, 0, 500, 400, frame, nullptr);
        showWindow(frame, showNormal);
        pumpFor(20);
        savedFrame = mainFrameWindow;
        savedView = currentViewWindow;
        mainFrameWindow = frame;
        currentViewWindow = view;
        savedPosition = screenPreferences.modelessDialogPosition;
    }
    // The notice is closed while the globals still name the test windows. Destroying the frame
    // takes its child view along, and only then do the globals get their former values back.
    void TearDown() override {
        closePassingNotice();
        if (frame) destroyWindow(frame);
        mainFrameWindow = savedFrame;
        currentViewWindow = savedView;
        screenPreferences.modelessDialogPosition = savedPosition;
        setModalDialogObserver(nullptr);
    }
    WindowRef frame = nullptr, view = nullptr, savedFrame = nullptr, savedView = nullptr;
    int16_t savedPosition = 1;
};

TEST_F(PlacedDialogs, ToolPanelFollowsTheModelessDialogPreference) {
    PixelRect viewClient, viewOuter;
    getClientRectOnScreen(view, &viewClient);
    getWindowRect(view, &viewOuter);

    screenPreferences.modelessDialogPosition = 1;
    // An anchor is a point passed by address. The named ones each stand for a placement rule,
    // while an ordinary point is used as the position itself.
    WindowRef panel = createPlacedModelessDialog(panelDialog, "Load Condition", &anchorToolPanel);
    ASSERT_NE(panel, nullptr);
    PixelRect r = rectOf(panel);
    EXPECT_EQ(r.right, viewClient.right);
    // 50 pixels above the view, but never above the frame's client area or the screen's work area.
    PixelRect work, frameClient;
    getDisplayWorkArea(&work);
    getClientRectOnScreen(frame, &frameClient);
    // The largest top wins because y grows downwards. With the view at the frame's top, 50 pixels
    // above it lies too high, so one of the other two limits decides.
    EXPECT_EQ(r.top, std::max({viewClient.top - 50, frameClient.top, work.top}));
    EXPECT_TRUE(isWindowVisible(panel));
    // The owner is the view, not the frame.
    EXPECT_EQ(getOwnerWindow(panel), view);
    char title[64];
    getWindowTitle(panel, title, sizeof title);
    EXPECT_STREQ(title, "Load Condition");
    closeWindowQuietly(panel);
    EXPECT_FALSE(isWindow(panel));
    // The flag must be back at 0 after a quiet close, or it would still be in force for whatever
    // runs next.
    EXPECT_EQ(messageSuppressionFlag, 0);

    screenPreferences.modelessDialogPosition = 0;
    // Only y counts here: the panel's left edge comes from the view's outer right edge, and its
    // top is 120 + 20 = 140.
    anchorRightOfViewAtPoint = PixelPoint{0, 120};
    panel = createPlacedModelessDialog(panelDialog, "Load Condition", &anchorToolPanel);
    r = rectOf(panel);
    EXPECT_EQ(r.left, viewOuter.right);
    EXPECT_EQ(r.top, 140);
    destroyWindowIfAny(panel);
}

// A panel kept above the view's top right corner stops at the frame's client area, clear
// of the title bar's buttons, when the view starts at the frame's top.
TEST_F(PlacedDialogs, APanelAboveTheViewStaysBelowTheFramesTitleBar) {
    PixelRect viewClient, frameClient;
    getClientRectOnScreen(view, &viewClient);
    getClientRectOnScreen(frame, &frameClient);
    // The case means something only if the unrestricted position lies above the frame's client
    // area, so that is checked first.
    ASSERT_LT(viewClient.top - 50, frameClient.top);
    WindowRef panel = createPlacedDialog(panelDialog, "Diagram Scale", &anchorParentTopRight, plainWindowProc);
    ASSERT_NE(panel, nullptr);
    PixelRect r = rectOf(panel);
    EXPECT_EQ(r.top, frameClient.top);
    EXPECT_EQ(r.right, viewClient.right);
    destroyWindow(panel);

    // Lower in the frame, the panel keeps its 50 pixels above the view.
    moveWindow(view, 0, 120, 500, 300, true);
    pumpFor(20);
    // The rectangle is in screen coordinates and went stale with the move, so it is read again.
    // With the view 120 pixels down in the frame, a panel 50 above it still fits below the title
    // bar, and no limit applies.
    getClientRectOnScreen(view, &viewClient);
    panel = createPlacedDialog(panelDialog, "Diagram Scale", &anchorParentTopRight, plainWindowProc);
    r = rectOf(panel);
    EXPECT_EQ(r.top, viewClient.top - 50);
    destroyWindow(panel);
}

TEST_F(PlacedDialogs, AWidePanelIsPulledBackOntoTheScreen) {
    // Far to the right, the view leaves too little room beside it for the wide panel.
    setWindowPosition(frame, 760, 30);
    pumpFor(20);
    DisplayMetrics metrics;
    getDisplayMetrics(&metrics);
    WindowRef panel = createPlacedModelessDialog(widePanelDialog, "Wide", &anchorRightOfView);
    PixelRect r = rectOf(panel), viewOuter = rectOf(view);
    // On a display wide enough for the panel this stops the test, which would otherwise prove
    // nothing about pulling back.
    ASSERT_GT(viewOuter.right + (r.right - r.left), metrics.width);
    EXPECT_EQ(r.right, metrics.width);
    destroyWindow(panel);
}

TEST_F(PlacedDialogs, EveryAnchorAppliesItsRule) {
    PixelRect viewClient, frameOuter, frameClient;
    getClientRect(view, &viewClient);   // the rules use the parent's client rectangle as it stands
    getWindowRect(frame, &frameOuter);
    getClientRect(frame, &frameClient);
    PixelPoint somewhere{333, 222};
    // The expected position is a function of the panel's size, which is known only once the window
    // exists. For a client area 500 wide and a panel 120 wide, the centred rule gives left = (500
    // - 120) / 2 = 190. The bottom left rule takes its height from the frame, while the centred
    // and bottom right rules measure the view.
    struct Case {
        const char* name;
        PixelPoint* anchor;
        std::function<PixelPoint(int32_t w, int32_t h)> expected;
    };
    const Case cases[] = {
        {"centred", &anchorCentred, [&](int32_t w, int32_t h) { return PixelPoint{(viewClient.right - w) / 2, (viewClient.bottom - h) / 2}; }},
        {"top left", &anchorTopLeft, [&](int32_t, int32_t) { return PixelPoint{1, 0}; }},
        {"frame top right", &anchorFrameTopRight, [&](int32_t w, int32_t) { return PixelPoint{frameOuter.right - w, frameOuter.top}; }},
        {"bottom right", &anchorBottomRight, [&](int32_t w, int32_t h) { return PixelPoint{viewClient.right - w - 10, viewClient.bottom - h + 10}; }},
        {"bottom left", &anchorBottomLeft, [&](int32_t, int32_t h) { return PixelPoint{10, frameClient.bottom - h - 50}; }},
        {"a point", &somewhere, [&](int32_t, int32_t) { return somewhere; }},
    };
    for (const Case& c : cases) {
        WindowRef panel = createPlacedModelessDialog(panelDialog, c.name, c.anchor);
        PixelRect r = rectOf(panel);
        PixelPoint want = c.expected(r.right - r.left, r.bottom - r.top);
        EXPECT_EQ(r.left, want.x) << c.name;
        EXPECT_EQ(r.top, want.y) << c.name;
        destroyWindow(panel);
    }
    // The same 20 pixels are added here: 70 + 20 = 90. The left edge is the right edge of the
    // view.
    PixelRect placed = placeDialogRightOfFrame(createPassiveModelessDialog(panelDialog), 70);
    EXPECT_EQ(placed.top, 90);
    EXPECT_EQ(placed.left, rectOf(view).right);
    // Both closing calls accept null and return 0, so callers need not test the handle first.
    EXPECT_EQ(closeWindowQuietly(nullptr), 0);
    EXPECT_EQ(destroyWindowIfAny(nullptr), 0);
}

TEST_F(PlacedDialogs, OnePassingNoticeAtATimeAndAClickClosesIt) {
    PixelPoint at{200, 150};
    // The point is kept in dialogPlacementPoint, yet the window itself ends up at the view's
    // bottom right, as the check of its left edge shows.
    showPassingNotice("1. Select curves with joint nodes.", "2. Click the Assign button.", &at);
    WindowRef first = passingNoticeWindow;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(getDialogTemplateNumber(first), 381);
    EXPECT_EQ(dialogPlacementPoint.x, 200);
    EXPECT_EQ(dialogPlacementPoint.y, 150);
    char text[dialogTextCapacity];
    getDialogItemText(first, 5, text);
    EXPECT_STREQ(text, "2. Click the Assign button.");
    PixelRect r = rectOf(first), viewClient;
    getClientRect(view, &viewClient);
    EXPECT_EQ(r.left, viewClient.right - (r.right - r.left) - 10);   // finally at the bottom right

    showPassingNoticeDialog(395, "Double click the contour image", "to obtain the contour image of the cross section.");
    // A request made while a notice is open is dropped, not queued, so the handle stays the same
    // and the later texts are not shown.
    EXPECT_EQ(passingNoticeWindow, first);   // the open one stays

    // A click on its text reaches the notice itself and closes it.
    PixelRect line;
    // Item 4 is a line of text; the click is aimed at it, not at the bare background, to show that
    // the text does not swallow it.
    getDialogItemScreenRect(first, 4, &line);
    ASSERT_TRUE(clickAtCentreOf(line));
    pumpFor(30);
    EXPECT_EQ(passingNoticeWindow, nullptr);
    EXPECT_FALSE(isWindow(first));

    // With the first notice closed, a new one can open. Its headline belongs to template 396, and
    // the second text may be null.
    showPassingNoticeDialog(396, "Property set 2", nullptr);
    ASSERT_NE(passingNoticeWindow, nullptr);
    getDialogItemText(passingNoticeWindow, itemHeadline, text);
    EXPECT_STREQ(text, "The solved results has been erased by this action!");
    closePassingNotice();
    EXPECT_EQ(passingNoticeWindow, nullptr);
}

// ---------------------------------------------------------------------------
// Questions

uint16_t askedTemplate;
// Set before a question is asked, since the call returns only after the observer has pressed the
// button.
int16_t buttonToPress;
std::string askedText;

// Runs while the modal dialog is open and answers it, as no user is there to do so. The template
// number and the text of item 4 are copied out before the click, because the dialog may be gone
// after it.
void pressChosenButton(WindowRef dialog, uint16_t number) {
    askedTemplate = number;
    char text[dialogTextCapacity];
    getDialogItemText(dialog, 4, text);
    askedText = text;
    clickDialogButton(getDialogItem(dialog, buttonToPress));
}

TEST_F(PlacedDialogs, OkCancelAndYesNoQuestions) {
    setModalDialogObserver(pressChosenButton);
    // Button 1 makes the question return true, button 2 false.
    buttonToPress = 1;
    EXPECT_TRUE(askOkCancel("Delete the selected curves?"));
    EXPECT_EQ(askedTemplate, 401);
    EXPECT_EQ(askedText, "Delete the selected curves?");
    buttonToPress = 2;
    EXPECT_FALSE(askQuadOnlyIncompatible());
    EXPECT_EQ(askedText, "Incompatible for the \"Quad only\" option!\nUse\"Triangle and Quad\" option?");
    EXPECT_EQ(messageSuppressionFlag, 0);

    // Yes/no questions are message boxes and not dialog templates, so the observer does not see
    // them; this object supplies the answers and keeps a list of what was shown.
    AnsweredMessageBoxes boxes(answerYes);
    EXPECT_TRUE(askYesNo("Remove the stage?"));
    boxes.setAnswer(answerNo);
    EXPECT_FALSE(askYesNo("Remove the stage?"));
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].title, "Confirmation");
    EXPECT_EQ(boxes.boxes()[0].flags, (uint32_t)(boxYesNo | boxIconWarning));
    showInformationNotice("Done.");
    showWarningBox("Careful.");
    // The two notices join the same list after the two questions, at indexes 2 and 3.
    ASSERT_EQ(boxes.boxes().size(), 4u);
    EXPECT_EQ(boxes.boxes()[2].title, "Notice");
    EXPECT_EQ(boxes.boxes()[2].flags, (uint32_t)(boxOk | boxIconInformation));
    EXPECT_EQ(boxes.boxes()[3].title, "Warning");
}

// Pumping first lets the dialog paint before its image is saved. Button 2 then closes it, which is
// why the question returns false.
void photographTheAsk(WindowRef dialog, uint16_t) {
    pumpFor(50);
    EXPECT_TRUE(saveWindowImage(dialog, testArtifactPath("ask_ok_cancel.png").c_str()));
    clickDialogButton(getDialogItem(dialog, 2));
}

TEST_F(PlacedDialogs, TheOkCancelQuestionIsPhotographed) {
    std::string path = testArtifactPath("ask_ok_cancel.png");
    // An image left by an earlier run would pass the checks below even if this run saved nothing.
    remove(path.c_str());
    setModalDialogObserver(photographTheAsk);
    EXPECT_FALSE(askOkCancel("Proceeding with this action will erase the solved results!"));
    std::string png = readWholeFile(path);
    ASSERT_GT(png.size(), 1000u);
    // A PNG file begins with a non-text byte followed by the letters PNG, so the comparison starts
    // at index 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST_F(PlacedDialogs, EditingASolvedModelAsksOrNotifiesAndDiscardsOnlyWhenAgreed) {
    setModalDialogObserver(pressChosenButton);
    int16_t savedEditing = editPreferences.attributeEditing;
    uint8_t savedSilent = solveState.silentSolveFlag;
    // With the flag set no question would appear, so it is cleared for the table and set again
    // only for the last case.
    solveState.silentSolveFlag = 0;
    struct Case {
        int16_t askFirst;      // the attribute-editing preference
        bool solved;
        int16_t press;         // button pressed when a dialog asks
        int16_t answer;
        uint16_t shown;        // dialog or passing notice shown
        bool discarded;
    };
    // With askFirst at 0 the answer is 1 without a question; a passing notice appears, 395 for an
    // unsolved model and 396 for a solved one, whose results are discarded. With askFirst at 1 a
    // dialog asks, 391 or 393, and the pressed button is the answer: on a solved model 2 gives up
    // the results and 3 keeps them.
    const Case cases[] = {
        {0, false, 0, 1, 395, false}, {0, true, 0, 1, 396, true},  {1, true, 3, 3, 393, false},
        {1, true, 2, 2, 393, true},   {1, false, 1, 1, 391, false},
    };
    for (const Case& c : cases) {
        editPreferences.attributeEditing = c.askFirst;
        // State 2 stands for a solved model and 1 for one without results.
        analysisSetup.solutionState = c.solved ? 2 : 1;
        buttonToPress = c.press;
        // Cleared so that a case in which no dialog opens cannot pass on the number left by the
        // previous one.
        askedTemplate = 0;
        EXPECT_EQ(askModifyOrNewSet("Property set 3", "Drag to select the elements.", 0), c.answer);
        uint16_t shown = c.askFirst ? askedTemplate : getDialogTemplateNumber(passingNoticeWindow);
        EXPECT_EQ(shown, c.shown) << c.askFirst << c.solved;
        // Discarding shows as the state falling from 2 to 1. A case that began at 1 ends at 1 as
        // well, so c.solved is needed to keep it from counting as discarded.
        EXPECT_EQ(analysisSetup.solutionState == 1 && c.solved, c.discarded) << c.askFirst << c.solved;
        if (c.askFirst) {
            EXPECT_EQ(askedText, "Property set 3");
        }
        // An open notice blocks the next one: without this, the second case would still find 395
        // instead of 396.
        closePassingNotice();
    }

    // Generating a new set: Yes goes on, No keeps everything, auto-solve asks nothing.
    editPreferences.attributeEditing = 1;
    analysisSetup.solutionState = 2;
    buttonToPress = 2;
    // No returns false and leaves the state at 2; Yes, below, returns true and drops it to 1.
    EXPECT_FALSE(askGenerateNewSet("Load set 1", "", 0));
    EXPECT_EQ(askedTemplate, 394);
    EXPECT_EQ(analysisSetup.solutionState, 2);
    buttonToPress = 1;
    EXPECT_TRUE(askGenerateNewSet("Load set 1", "", 0));
    EXPECT_EQ(analysisSetup.solutionState, 1);
    solveState.silentSolveFlag = 1;
    analysisSetup.solutionState = 2;
    askedTemplate = 0;
    // In silent mode the call agrees without a dialog, but it does not discard the results: the
    // state is still 2 afterwards.
    EXPECT_TRUE(askGenerateNewSet("Load set 1", "", 0));
    EXPECT_EQ(askedTemplate, 0);
    EXPECT_EQ(analysisSetup.solutionState, 2);

    // These globals are not covered by TearDown, so they are restored here, and the model is left
    // unsolved.
    solveState.silentSolveFlag = savedSilent;
    editPreferences.attributeEditing = savedEditing;
    analysisSetup.solutionState = 1;
}

TEST_F(PlacedDialogs, WindowWrappersMoveSizeAndConvert) {
    WindowRef panel = createPassiveModelessDialog(panelDialog);
    EXPECT_EQ(moveWindowTo(panel, 123, 45, 0), 1);
    EXPECT_TRUE(resizeWindow(panel, 200, 100, 1));
    PixelRect r;
    readWindowRectQuietly(&r, panel);
    EXPECT_EQ(r.left, 123);
    EXPECT_EQ(r.top, 45);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(messageSuppressionFlag, 0);
    presentWindowNow(panel);
    EXPECT_TRUE(isWindowVisible(panel));
    PixelRect client;
    getClientRectOnScreen(panel, &client);
    // A point 7 right and 9 below the client area's corner on the screen must come back as (7, 9),
    // wherever the title bar and borders put that corner.
    PixelPoint p{client.left + 7, client.top + 9};
    convertScreenPointToClient(getWindowPort(panel), &p);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 9);
    withdrawWindow(panel);
    EXPECT_FALSE(isWindowVisible(panel));
    // The last four numbers are edges, not a position and a size: from top 10 to bottom 90 the
    // height is 80.
    resizeAndShowWindow(panel, 10, 10, 160, 90);
    EXPECT_TRUE(isWindowVisible(panel));
    readWindowRect(&r, panel);
    EXPECT_EQ(r.bottom - r.top, 80);
    destroyWindow(panel);
}

}  // namespace

// A panel over the picked objects goes beside them: right first, then left, below and
// above, kept within the area; one that covers nothing, or has no side with room, stays.
TEST(PanelBesideObject, TakesTheFirstSideWithRoomWithinTheArea) {
    // The area begins at y = 20, so its top limit differs from the screen's zero.
    const PixelRect area{0, 20, 1000, 800};
    // The panel keeps its size and leaves a gap of 8 pixels. Right: 600 + 8 = 608, and 808 fits
    // within 1000. Left: 950 + 8 + 200 is past 1000, so the panel starts at 300 - 8 - 200 = 92.
    // Below: neither side fits, so top = 160 + 8 = 168. Above: 760 + 8 + 100 is past 800, so top =
    // 560 - 8 - 100 = 452. Moving sideways keeps the top, and moving up or down keeps the left
    // edge.
    struct Case {
        const char* what;
        PixelRect panel, object, expected;
    } cases[] = {
        {"covers nothing", {700, 40, 900, 140}, {100, 300, 600, 320}, {700, 40, 900, 140}},
        {"right of the object", {500, 40, 700, 140}, {100, 100, 600, 160}, {608, 40, 808, 140}},
        {"left when the right has no room", {800, 40, 1000, 140}, {300, 100, 950, 160}, {92, 40, 292, 140}},
        {"below when neither side has room", {800, 40, 1000, 140}, {50, 100, 980, 160}, {800, 168, 1000, 268}},
        {"above when below has no room", {800, 600, 1000, 700}, {50, 560, 980, 760}, {800, 452, 1000, 552}},
        {"stays when the object fills the area", {800, 40, 1000, 140}, {0, 20, 1000, 800}, {800, 40, 1000, 140}},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure of any of the four edge checks, which do not print it
        // themselves.
        SCOPED_TRACE(c.what);
        PixelRect r = panelBesideObject(c.panel, c.object, area);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}
