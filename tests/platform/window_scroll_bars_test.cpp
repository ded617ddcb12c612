// Scroll bars of windows made with the scroll styles: laid outside the client area,
// greyed or hidden when they cannot scroll, and posting the scroll codes of the clicks
// on their arrows, troughs and thumb to their window.
#include <gtest/gtest.h>

#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/window_scroll_bars.h"
#include "tests/support/test_support.h"

#include <vector>

namespace {

struct Heard {
    uint32_t message;
    uint16_t code;
    int16_t position;
    intptr_t lng;
};
std::vector<Heard> heard;

intptr_t listeningProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgHorizontalScroll || message == msgVerticalScroll)
        heard.push_back(Heard{message, lowWord(word), (int16_t)highWord(word), lng});
    return defaultWindowProc(window, message, word, lng);
}

class WindowScrollBars : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        registerWindowClass(WindowClassSpec{"ScrollBarTestWindow", 0, listeningProc, stockBrushWhite, nullptr, nullptr});
        frame = createWindow("ScrollBarTestWindow", "", windowStylePopup | windowStyleVisible, 40, 40, 400, 300, nullptr,
                             nullptr);
        view = createWindow("ScrollBarTestWindow", "",
                            windowStyleChild | windowStyleVisible | windowStyleHorizontalScroll | windowStyleVerticalScroll,
                            10, 10, 300, 200, frame, nullptr);
        ASSERT_NE(view, nullptr);
        pumpFor(50);
        heard.clear();
    }
    void TearDown() override {
        if (frame) destroyWindow(frame);
    }
    static PixelRect client(WindowRef w) {
        PixelRect r;
        getClientRect(w, &r);
        return r;
    }
    static PixelPoint centreOf(WindowRef w, int16_t bar, int16_t part) {
        PixelRect r{0, 0, 0, 0};
        EXPECT_TRUE(getWindowScrollBarPartRect(w, bar, part, &r));
        return PixelPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    WindowRef frame = nullptr, view = nullptr;
};

// The bars take their thickness from the window's size; one that cannot scroll is
// greyed when asked and stays, else it goes and the client area takes its room.
TEST_F(WindowScrollBars, TheBarsLieOutsideTheClientAreaAndGoOnlyWhenNotGreyed) {
    const PixelRect r = client(view);
    EXPECT_LT(r.right, 300);
    EXPECT_LT(r.bottom, 200);
    EXPECT_EQ(300 - r.right, 200 - r.bottom) << "one thickness for both bars";
    PixelRect arrow;
    ASSERT_TRUE(getWindowScrollBarPartRect(view, 0, scrollPartLineDown, &arrow));
    EXPECT_GE(arrow.top, r.bottom) << "below the client area";
    EXPECT_EQ(arrow.bottom, 200);

    // A page as large as the range leaves the thumb nowhere to go.
    setWindowScrollBar(view, 0, ScrollBarState{0, r.right - 1, r.right, 0}, true);
    EXPECT_TRUE(isWindowScrollBarShown(view, 0));
    EXPECT_FALSE(isWindowScrollBarEnabled(view, 0));
    EXPECT_EQ(client(view).bottom, r.bottom);
    setWindowScrollBar(view, 0, ScrollBarState{0, r.right - 1, r.right, 0}, false);
    EXPECT_FALSE(isWindowScrollBarShown(view, 0));
    EXPECT_EQ(client(view).bottom, 200);
    setWindowScrollBar(view, 0, ScrollBarState{-50, 600, r.right, 0}, false);
    EXPECT_TRUE(isWindowScrollBarEnabled(view, 0));
    EXPECT_EQ(client(view).bottom, r.bottom);

    // The position is kept within min .. max - page + 1.
    ScrollBarState kept;
    setWindowScrollBar(view, 1, ScrollBarState{0, 100, 40, 90}, true);
    ASSERT_TRUE(getWindowScrollBar(view, 1, &kept));
    EXPECT_EQ(kept.position, 61);
    EXPECT_EQ(kept.page, 40);
}

// Clicks on the arrows and the trough post line and page codes to the window; the
// thumb pulled to the end and let go posts its last position.
TEST_F(WindowScrollBars, ClicksPostTheirScrollCodesToTheWindow) {
    setWindowScrollBar(view, 0, ScrollBarState{-300, 600, 200, 0}, true);
    setWindowScrollBar(view, 1, ScrollBarState{-300, 600, 150, 0}, true);
    struct Case {
        int16_t bar, part;
        uint32_t message;
        uint16_t code;
    };
    const Case cases[] = {{0, scrollPartLineDown, msgHorizontalScroll, scrollLineDown},
                          {0, scrollPartLineUp, msgHorizontalScroll, scrollLineUp},
                          {1, scrollPartPageDown, msgVerticalScroll, scrollPageDown},
                          {1, scrollPartPageUp, msgVerticalScroll, scrollPageUp}};
    for (const Case& c : cases) {
        heard.clear();
        setWindowScrollBar(view, c.bar, ScrollBarState{-300, 600, c.bar == 0 ? 200 : 150, 0}, true);
        PixelPoint at = centreOf(view, c.bar, c.part);
        ASSERT_TRUE(simulateClick(view, at.x, at.y));
        ASSERT_TRUE(pumpUntil([] { return !heard.empty(); }, 3000)) << c.part;
        EXPECT_EQ(heard[0].message, c.message) << c.part;
        EXPECT_EQ(heard[0].code, c.code) << c.part;
        EXPECT_EQ(heard[0].lng, 0);
    }

    heard.clear();
    setWindowScrollBar(view, 0, ScrollBarState{-300, 600, 200, 0}, true);
    PixelPoint thumb = centreOf(view, 0, scrollPartThumb);
    ASSERT_TRUE(simulateMousePress(view, thumb.x, thumb.y));
    for (int k = 1; k <= 5; ++k) simulateMouseMove(view, thumb.x + 100 * k, thumb.y, simulatedLeft);
    ASSERT_TRUE(simulateMouseRelease(view, thumb.x + 500, thumb.y));
    ASSERT_TRUE(pumpUntil([] {
        for (const Heard& h : heard)
            if (h.code == scrollThumbPosition) return true;
        return false;
    }, 3000));
    EXPECT_EQ(heard.back().code, scrollThumbPosition);
    EXPECT_EQ(heard.back().position, 600 - 200 + 1);
    bool tracked = false;
    for (const Heard& h : heard) tracked = tracked || h.code == scrollThumbTrack;
    EXPECT_TRUE(tracked);
}

}  // namespace
