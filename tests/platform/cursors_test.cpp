// Pointer shapes by name.
#include <gtest/gtest.h>

#include "platform/cursors.h"
#include "tests/support/cursor_fixture.h"

namespace {

using Cursors = CursorFixture;

// Each show function returns the shape that was up before, which lets a caller put it back. The
// calls therefore form a chain, each one checked against the shape left by the last. Two shapes
// have two functions each, so there the previous shape can equal the new one.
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
        // Read before the call, since the call replaces it.
        CursorRef before = getShownCursor();
        EXPECT_EQ(c.show(), before) << c.name;
        EXPECT_EQ(shown(), c.name);
    }
    // Depends on the order of the table: its last row leaves the YieldSurfPointUp shape showing. A
    // row added at the end changes what is expected here.
    EXPECT_EQ(showWaitCursor(), CursorSet[cursorYieldSurfPointUp]);
    EXPECT_EQ(getShownCursor(), CursorSet[cursorWait]);
    for (CursorRef cursor : CursorSet) EXPECT_NE(cursor, nullptr);
    // Showing shapes must not leave an override set.
    EXPECT_EQ(overrideCursor, nullptr);
}

}  // namespace
