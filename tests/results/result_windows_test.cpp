// The pointer shape over contour values.
#include <gtest/gtest.h>

#include "platform/cursors.h"
#include "results/result_windows.h"
#include "tests/support/cursor_fixture.h"

namespace {

class Cursors : public CursorFixture {
protected:
    void TearDown() override {
        // Runs after each test, even one that ends early, so probing left on cannot carry over
        // into the next.
        contourProbeFlag = 0;
        CursorFixture::TearDown();
    }
};

TEST_F(Cursors, ContourHoverShowsTheRightArrowOnlyWhileProbing) {
    contourProbeFlag = 1;
    showContourHoverCursor();
    EXPECT_EQ(shown(), "YieldSurfRight");
    contourProbeFlag = 0;
    // The first call left YieldSurfRight showing, so this one must replace it with the arrow.
    showContourHoverCursor();
    EXPECT_EQ(getShownCursor(), CursorSet[cursorArrow]);
}

}  // namespace
