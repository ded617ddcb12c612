// The pointer shapes the assignment panels take while they are the active panel.
#include <gtest/gtest.h>

#include "attributes/windows/assignment_panels.h"
#include "platform/cursors.h"
#include "platform/modeless_dialogs.h"
#include "tests/support/cursor_fixture.h"

namespace {

class Cursors : public CursorFixture {
protected:
    WindowRef fakePanel = reinterpret_cast<WindowRef>(0x10);   // compared, never used as a window
    void TearDown() override {
        // The panel handles are globals that outlive a test, so the fake one is cleared here
        // before it can make a later test see an active panel.
        activePanel = nullptr;
        dynamicMotionPanel = nullptr;
        localAxisPanel = nullptr;
        CursorFixture::TearDown();
    }
};

TEST_F(Cursors, WithNoActivePanelBothChoosersLeaveTheShape) {
    showCrossCursor();
    // A null return goes with an unchanged shape, so the cross set above must still be showing
    // after both calls.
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
    // The return value is the shape that was replaced, here the cross, while the bucket is already
    // the one shown.
    EXPECT_EQ(showPanelBucketCursor(), CursorSet[cursorCross]);
    EXPECT_EQ(shown(), "Bucket");

    // activePanel keeps the same fake handle; only the panel it matches changes. Clearing the
    // first pointer stops one handle from naming two panels at once.
    dynamicMotionPanel = nullptr;
    localAxisPanel = fakePanel;
    showPanelEyeDropperCursor();
    EXPECT_EQ(shown(), "EyeDropper");
}

}  // namespace
