// The main view's scroll bars in the running program: their range is the drawn picture
// joined with the window, and clicks on their arrows, troughs and thumbs pan the view.
#include <gtest/gtest.h>

#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_projection.h"
#include "platform/drawing_primitives.h"
#include "platform/window_scroll_bars.h"
#include "session/view_requests.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <array>
#include <cmath>

namespace {

class ViewScrollBars : public TwoSurfacesInFrame {
protected:
    static PixelRect content() {
        PixelRect r;
        getWindowContentRect(&r, currentViewWindow);
        return r;
    }
    static ScrollBarState bar(int16_t which) {
        ScrollBarState s{0, 0, 0, 0};
        EXPECT_TRUE(getWindowScrollBar(currentViewWindow, which, &s));
        return s;
    }
    // Where the model point (x, y, 0) lies in the window, in pixels.
    static std::array<double, 2> onScreen(double x, double y) {
        double p[3] = {x, y, 0}, s[3];
        projectPointToScreen(p, s, 2);
        return {s[0], s[1]};
    }
    static PixelPoint centreOfPart(int16_t which, int16_t part) {
        PixelRect r{0, 0, 0, 0};
        EXPECT_TRUE(getWindowScrollBarPartRect(currentViewWindow, which, part, &r)) << which << " " << part;
        return PixelPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // A click on the part, then the program's loop until the view has panned.
    static void clickPart(int16_t which, int16_t part) {
        static double before;
        static int16_t axis;
        axis = which;
        before = ViewState.panOffset[axis];
        PixelPoint at = centreOfPart(which, part);
        ASSERT_TRUE(simulateClick(currentViewWindow, at.x, at.y));
        ASSERT_TRUE(pumpUntil([] { return ViewState.panOffset[axis] != before; }, 3000)) << which << " " << part;
        pumpFor(100);
    }
    // Wheel notches in at the middle until the picture runs past the window on every side.
    static void zoomPastTheWindow() {
        PixelRect r = content();
        for (int notch = 0; notch < 16; ++notch) {
            if (projectedBounds.minX < r.left && projectedBounds.maxX > r.right && projectedBounds.minY < r.top &&
                projectedBounds.maxY > r.bottom) {
                // A wheel zoom redraws without the range; the next whole redraw sets it.
                redrawGraphicView(-1, true, false);
                pumpFor(50);
                return;
            }
            turnWheelInView((r.left + r.right) / 2, (r.top + r.bottom) / 2, 120);
            pumpFor(150);
        }
        FAIL() << "the picture never ran past the window";
    }
};

// A picture that fits in the window: each bar spans exactly the window, its page the
// window's width or height, its position the near edge. An arrow still pans by a line
// of 10 pixels past that range, which is not a limit.
TEST_F(ViewScrollBars, APictureInsideTheWindowGivesTheWindowAsRangeAndALineStillPans) {
    const PixelRect r = content();
    ASSERT_GT(projectedBounds.minX, r.left);
    ASSERT_LT(projectedBounds.maxX, r.right);
    ASSERT_GT(projectedBounds.minY, r.top);
    ASSERT_LT(projectedBounds.maxY, r.bottom);
    const ScrollBarState across = bar(0), down = bar(1);
    EXPECT_EQ(across.minimum, r.left);
    EXPECT_EQ(across.maximum, r.right);
    EXPECT_EQ(across.page, r.right - r.left);
    EXPECT_EQ(across.position, r.left);
    EXPECT_EQ(down.minimum, r.top);
    EXPECT_EQ(down.maximum, r.bottom);
    EXPECT_EQ(down.page, r.bottom - r.top);
    EXPECT_EQ(down.position, r.top);
    EXPECT_TRUE(isWindowScrollBarShown(currentViewWindow, 0) && isWindowScrollBarShown(currentViewWindow, 1));
    saveScreenshot(mainFrameWindow, "view-scroll-bars-fitted");

    struct Case {
        int16_t bar, part;
        double dx, dy;
    };
    const Case cases[] = {{0, scrollPartLineDown, -10, 0}, {0, scrollPartLineDown, -10, 0}, {0, scrollPartLineUp, 10, 0},
                          {1, scrollPartLineDown, 0, -10}, {1, scrollPartLineUp, 0, 10}, {1, scrollPartLineUp, 0, 10}};
    for (const Case& c : cases) {
        const auto before = onScreen(4, 2);
        ASSERT_NO_FATAL_FAILURE(clickPart(c.bar, c.part));
        const auto after = onScreen(4, 2);
        EXPECT_NEAR(after[0] - before[0], c.dx, 1e-9) << c.bar << " " << c.part;
        EXPECT_NEAR(after[1] - before[1], c.dy, 1e-9) << c.bar << " " << c.part;
        EXPECT_EQ(bar(c.bar).position, c.bar == 0 ? r.left : r.top);
    }
    saveScreenshot(mainFrameWindow, "view-scroll-bars-after-lines");
}

// With the picture larger than the window the range reaches over every drawn point;
// a line moves the picture and the range by 10, a page by the window's width, and the
// thumb dragged to the far end brings the picture's far edge to the window's.
TEST_F(ViewScrollBars, LinePageAndThumbPanTheZoomedPictureAndItsRange) {
    ASSERT_NO_FATAL_FAILURE(zoomPastTheWindow());
    const PixelRect r = content();
    ScrollBarState across = bar(0);
    const auto corner = onScreen(0, 0), far = onScreen(4, 2);
    // Drawn positions are truncated to whole pixels.
    EXPECT_LE(across.minimum, (int32_t)corner[0]);
    EXPECT_GE(across.maximum, (int32_t)far[0]);
    EXPECT_LT(across.minimum, r.left);
    EXPECT_GT(across.maximum, r.right);
    EXPECT_TRUE(isWindowScrollBarEnabled(currentViewWindow, 0));

    auto before = onScreen(2, 1);
    ASSERT_NO_FATAL_FAILURE(clickPart(0, scrollPartLineDown));
    auto after = onScreen(2, 1);
    EXPECT_NEAR(after[0] - before[0], -10, 1e-9);
    EXPECT_EQ(bar(0).minimum, across.minimum - 10);
    EXPECT_EQ(bar(0).maximum, across.maximum - 10);

    across = bar(0);
    before = after;
    ASSERT_NO_FATAL_FAILURE(clickPart(0, scrollPartPageDown));
    after = onScreen(2, 1);
    EXPECT_NEAR(after[0] - before[0], -(r.right - r.left), 1e-9);
    saveScreenshot(mainFrameWindow, "view-scroll-bars-paged");

    // The vertical thumb pulled past the bottom of its bar: the picture's lowest drawn
    // pixel comes to the window's last row.
    const ScrollBarState down = bar(1);
    ASSERT_GT(down.maximum, r.bottom);
    const PixelPoint thumb = centreOfPart(1, scrollPartThumb);
    static double panBefore;
    panBefore = ViewState.panOffset[1];
    ASSERT_TRUE(simulateMousePress(currentViewWindow, thumb.x, thumb.y));
    for (int k = 1; k <= 8; ++k) simulateMouseMove(currentViewWindow, thumb.x, thumb.y + 150 * k, simulatedLeft);
    ASSERT_TRUE(simulateMouseRelease(currentViewWindow, thumb.x, thumb.y + 1200));
    ASSERT_TRUE(pumpUntil([] { return ViewState.panOffset[1] != panBefore; }, 3000));
    pumpFor(150);
    const int32_t last = down.maximum - down.page + 1;
    EXPECT_NEAR(ViewState.panOffset[1], panBefore - (last - r.top), 1e-9);
    EXPECT_EQ(projectedBounds.maxY, r.bottom - 1);
    EXPECT_EQ(bar(1).maximum, r.bottom);
    EXPECT_EQ(bar(1).position, r.top);
    saveScreenshot(mainFrameWindow, "view-scroll-bars-thumb-at-end");
}

// An arrow held down repeats: each repeat pans a line, and the range follows the picture
// without a full redraw in between.
TEST_F(ViewScrollBars, AHeldArrowPansLineByLineAndTheRangeFollows) {
    ASSERT_NO_FATAL_FAILURE(zoomPastTheWindow());
    const ScrollBarState down = bar(1);
    const auto before = onScreen(2, 1);
    const PixelPoint arrow = centreOfPart(1, scrollPartLineDown);
    static double panBefore;
    panBefore = ViewState.panOffset[1];
    // The bar as it stands while the arrow is still held.
    static ScrollBarState held;
    static double heldBefore;
    static std::array<double, 2> heldAt;
    heldBefore = before[1];
    ASSERT_TRUE(simulateMousePress(currentViewWindow, arrow.x, arrow.y));
    ASSERT_TRUE(pumpUntil(
        [] {
            if (ViewState.panOffset[1] > panBefore - 40) return false;
            getWindowScrollBar(currentViewWindow, 1, &held);
            heldAt = onScreen(2, 1);
            return true;
        },
        5000));
    ASSERT_TRUE(simulateMouseRelease(currentViewWindow, arrow.x, arrow.y));
    pumpFor(300);
    const double moved = heldAt[1] - heldBefore;
    EXPECT_LE(moved, -40);
    EXPECT_NEAR(moved / 10, std::round(moved / 10), 1e-9) << moved;
    const PixelRect r = content();
    EXPECT_EQ(held.minimum, std::min(r.top, down.minimum + (int32_t)std::lround(moved)));
    EXPECT_EQ(held.maximum, std::max(r.bottom, down.maximum + (int32_t)std::lround(moved)));
    EXPECT_EQ(held.position, content().top);
    saveScreenshot(mainFrameWindow, "view-scroll-bars-held-arrow");
}

}  // namespace
