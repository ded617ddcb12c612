// Pointer shapes by name and the choosers that depend on the active panel.
#include <gtest/gtest.h>

#include "attributes/assignment_panels.h"
#include "platform/cursors.h"
#include "platform/modeless_dialogs.h"
#include "results/result_windows.h"
#include "tests/support/test_support.h"

#include <string>

namespace {

class Cursors : public testing::Test {
protected:
    WindowRef fakePanel = reinterpret_cast<WindowRef>(0x10);   // compared, never used as a window
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        loadCursors();
        showArrowCursor();
    }
    void TearDown() override {
        activePanel = nullptr;
        dynamicMotionPanel = nullptr;
        localAxisPanel = nullptr;
        contourProbeFlag = 0;
        showArrowCursor();
    }
    std::string shown() { return cursorName(getShownCursor()); }
};

TEST_F(Cursors, EveryOperationShowsItsNamedShapeAndReturnsThePreviousOne) {
    struct Case {
        CursorRef (*show)();
        const char* name;
    } cases[] = {
        {showHandCursor, "Hand"}, {showRevolvesCursor, "Revolves"}, {showCrossCursor, "Cross"},
        {showPullHandCursor, "PullHand"}, {showGrabHandCursor, "GrabHand"}, {showFingerCursor, "Finger"},
        {showLineMoveCursor, "LineMove"}, {showFourArrowCursor, "FourArrow"},
        {showFourArrowGrabCursor, "FourArrowGrab"}, {showQuestionMarkCursor, "QuestionMark"},
        {showEraseMarkCursor, "EraseMark"}, {showCaptureCursor, "Capture"}, {showCameraCursor, "Camera"},
        {showEyeDropperCursorForBoundary, "EyeDropper"}, {showEyeDropperCursorForLocalAxis, "EyeDropper"},
        {showBucketCursorForLoad, "Bucket"}, {showBucketCursorForDynamicMotion, "Bucket"},
        {showYieldSurfRightCursor, "YieldSurfRight"}, {showYieldSurfLeftCursor, "YieldSurfLeft"},
        {showYieldSurfRightDownCursor, "YieldSurfRightDown"}, {showYieldSurfLeftDownCursor, "YieldSurfLeftDown"},
        {showYieldSurfPointDownCursor, "YieldSurfPointDown"}, {showYieldSurfPointUpCursor, "YieldSurfPointUp"},
    };
    for (const Case& c : cases) {
        CursorRef before = getShownCursor();
        EXPECT_EQ(c.show(), before) << c.name;
        EXPECT_EQ(shown(), c.name);
    }
    EXPECT_EQ(showWaitCursor(), CursorSet[cursorYieldSurfPointUp]);
    EXPECT_EQ(getShownCursor(), CursorSet[cursorWait]);
    for (CursorRef cursor : CursorSet) EXPECT_NE(cursor, nullptr);
    EXPECT_EQ(overrideCursor, nullptr);
}

TEST_F(Cursors, WithNoActivePanelBothChoosersLeaveTheShape) {
    showCrossCursor();
    EXPECT_EQ(showPanelEyeDropperCursor(), nullptr);
    EXPECT_EQ(showPanelBucketCursor(), nullptr);
    EXPECT_EQ(shown(), "Cross");
}

TEST_F(Cursors, DynamicMotionPanelTakesTheBucketButNotTheEyeDropper) {
    dynamicMotionPanel = fakePanel;
    activePanel = fakePanel;
    showCrossCursor();
    EXPECT_EQ(showPanelEyeDropperCursor(), nullptr);
    EXPECT_EQ(shown(), "Cross");
    EXPECT_EQ(showPanelBucketCursor(), CursorSet[cursorCross]);
    EXPECT_EQ(shown(), "Bucket");

    dynamicMotionPanel = nullptr;
    localAxisPanel = fakePanel;
    showPanelEyeDropperCursor();
    EXPECT_EQ(shown(), "EyeDropper");
}

TEST_F(Cursors, ContourHoverShowsTheRightArrowOnlyWhileProbing) {
    contourProbeFlag = 1;
    showContourHoverCursor();
    EXPECT_EQ(shown(), "YieldSurfRight");
    contourProbeFlag = 0;
    showContourHoverCursor();
    EXPECT_EQ(getShownCursor(), CursorSet[cursorArrow]);
}

}  // namespace
