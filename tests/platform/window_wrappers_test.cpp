// Window wrappers: quiet operations, parking, the view area and the 16-bit reductions.
#include <gtest/gtest.h>

#include "platform/window_wrappers.h"
#include "shell/frame_window.h"
#include "tests/support/test_support.h"

#include <vector>

namespace {

// Filled by the window procedure for each window of the test class that is destroyed, in whichever
// test, so a test that reads it clears it first.
std::vector<uint8_t> flagsSeenAtDestroy;

intptr_t watchingProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // The flag has to be sampled while the message is handled: it is 0 again once
    // destroyWindowQuietly has returned.
    if (message == msgDestroy) flagsSeenAtDestroy.push_back(messageSuppressionFlag);
    return defaultWindowProc(window, message, word, lng);
}

class WindowWrappers : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        registerWindowClass(WindowClassSpec{"WrapperTestWindow", 0, watchingProc, stockBrushWhite, nullptr, nullptr});
    }
    WindowRef make(int x, int y, int width, int height) {
        return createWindow("WrapperTestWindow", "", windowStylePopup, x, y, width, height, nullptr, nullptr);
    }
    int left(WindowRef window) {
        PixelRect r;
        getWindowScreenRect(&r, window);
        return r.left;
    }
};

// Parking shifts a window right by 5000 (100 becomes 5100) and unparking takes that off again. A
// window already past 2500 is not parked and one short of it is not unparked, so a repeated call
// does no harm. The size stays as it was.
TEST_F(WindowWrappers, ParkingMovesOnlyWindowsOnTheirSideOf2500) {
    WindowRef near = make(100, 100, 50, 40), far = make(2600, 100, 50, 40);
    parkWindowOffscreen(far);
    EXPECT_EQ(left(far), 2600);
    unparkWindow(near);
    EXPECT_EQ(left(near), 100);
    parkWindowOffscreen(near);
    EXPECT_EQ(left(near), 5100);
    PixelRect size;
    getWindowSizeRect(&size, near);
    EXPECT_EQ(size.right, 50);
    EXPECT_EQ(size.bottom, 40);
    unparkWindow(near);
    EXPECT_EQ(left(near), 100);
    destroyWindow(near);
    destroyWindow(far);
}

TEST_F(WindowWrappers, QuietDestroyIgnoresNullAndHidesItsMessages) {
    flagsSeenAtDestroy.clear();
    destroyWindowQuietly(nullptr);
    destroyWindowQuietly(make(10, 10, 20, 20));
    // One entry, from the real window; the null call sent no destroy message.
    ASSERT_EQ(flagsSeenAtDestroy.size(), 1u);
    EXPECT_EQ(flagsSeenAtDestroy[0], 1);
    EXPECT_EQ(messageSuppressionFlag, 0);
}

TEST_F(WindowWrappers, ViewAreaStartsRightOfTheToolBarAndBelowTheModeBar) {
    // getViewAreaRect takes no window and measures the global main frame, so the test puts its own
    // 1000 by 700 window there and restores the former one at the end.
    WindowRef saved = mainFrameWindow;
    mainFrameWindow = make(0, 0, 1000, 700);
    PixelRect area;
    getViewAreaRect(&area);
    EXPECT_EQ(area.left, 87);
    EXPECT_EQ(area.top, 41);
    EXPECT_EQ(area.right, 1000);
    EXPECT_EQ(area.bottom, 700);
    destroyWindow(mainFrameWindow);
    mainFrameWindow = saved;
}

TEST_F(WindowWrappers, PointsAndRectanglesAreReducedTo16Bits) {
    // 70000 - 65536 = 4464, which is 2 away from 4466; the y values also differ by 2, within the
    // distance of 3.
    EXPECT_TRUE(arePointsNear(PixelPoint{70000, 5}, PixelPoint{4466, 7}, 3));   // 70000 is 4464 in 16 bits
    // A difference equal to the distance, 13 - 10 = 3, no longer counts as near.
    EXPECT_FALSE(arePointsNear(PixelPoint{10, 5}, PixelPoint{13, 5}, 3));
    WindowRef window = make(200, 150, 40, 30);
    PixelRect r = {0, 0, 40000, 10};
    clientRectToScreen(window, &r);
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.top, 150);
    // 40000 + 200 = 40200 exceeds 32767 and wraps to 40200 - 65536 = -25336.
    EXPECT_EQ(r.right, (int16_t)40200);
    screenRectToClient(window, &r);
    EXPECT_EQ(r.left, 0);
    destroyWindow(window);
}

}  // namespace
