// The crossing test of the window picks against an exact clip of the segment.
#include <gtest/gtest.h>

#include "platform/rubber_bands.h"

#include <algorithm>
#include <random>

namespace {

// Liang-Barsky: whether any part of the segment lies in the closed rectangle.
bool clipsRectangle(double px, double py, double qx, double qy, const PixelRect& r) {
    double dx = qx - px, dy = qy - py;
    double p[4] = {-dx, dx, -dy, dy};
    double q[4] = {px - r.left, r.right - px, py - r.top, r.bottom - py};
    double t0 = 0, t1 = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

TEST(SelectionRectangle, SegmentsCrossItExactlyWhereAnExactClipSaysSo) {
    selectionRect = PixelRect{100, 80, 300, 220};
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(0.0, 400.0);
    int crossing = 0, compared = 0;
    for (int i = 0; i < 20000; ++i) {
        double px = coordinate(random), py = coordinate(random), qx = coordinate(random), qy = coordinate(random);
        // Away from the shortcut for segments less than a pixel wide or high.
        if (std::abs(qx - px) < 1 || std::abs(qy - py) < 1) continue;
        bool expected = clipsRectangle(px, py, qx, qy, selectionRect);
        ASSERT_EQ(segmentCrossesSelectionRect(px, py, qx, qy), expected)
            << "(" << px << ", " << py << ") - (" << qx << ", " << qy << ")";
        crossing += expected;
        ++compared;
    }
    // Both outcomes were met many times.
    EXPECT_GT(crossing, 1000);
    EXPECT_GT(compared - crossing, 1000);
}

TEST(SelectionRectangle, EdgeCasesOfTheCrossingTest) {
    selectionRect = PixelRect{10, 10, 50, 50};
    struct Case {
        double px, py, qx, qy;
        bool crosses;
    };
    for (const Case& c : {Case{20, 20, 40, 30, true},       // wholly inside
                          Case{0, 5, 60, 2, false},        // both ends above
                          Case{70, 30, 70.5, 80, false},   // both right of the right edge
                          Case{-5, 30, -4.5, 90, false},   // both left, narrow
                          Case{30, -5, 30.5, 90, true},    // narrow and through: the one-pixel shortcut
                          Case{0, 30, 60, 31, true}}) {    // flat and through
        EXPECT_EQ(segmentCrossesSelectionRect(c.px, c.py, c.qx, c.qy), c.crosses)
            << c.px << " " << c.py << " " << c.qx << " " << c.qy;
    }
}

TEST(SelectionRectangle, NormalisedRectanglesAndInclusivePointTests) {
    PixelRect r;
    makeNormalizedRect(&r, 30, 5, 10, 25);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 25);
    EXPECT_TRUE(isPointInRect(10, 5, 30, 25, PixelPoint{30, 25}));
    EXPECT_FALSE(isPointInRect(10, 5, 30, 25, PixelPoint{31, 25}));
}

// The capture confirmation: step k is inset by k/20 of the half sizes (integer pixels),
// so the rectangles close in on the centre and stay centred on it.
TEST(CaptureFlash, TwentyRectanglesShrinkTowardTheCentre) {
    struct Case {
        PixelRect rect;
        int32_t step;
        PixelRect want;
    } const cases[] = {
        {{0, 0, 799, 599}, 0, {0, 0, 799, 599}},
        {{0, 0, 799, 599}, 10, {199, 149, 600, 450}},    // half way: a quarter in from each side
        {{0, 0, 799, 599}, 19, {379, 284, 420, 315}},    // 799 * 19 / 40 = 379.5, 599 * 19 / 40 = 284.5
        {{100, 50, 140, 90}, 4, {104, 54, 136, 86}},
    };
    for (const Case& c : cases) {
        const PixelRect r = captureFlashRect(c.rect, c.step);
        EXPECT_EQ(r.left, c.want.left) << c.step;
        EXPECT_EQ(r.top, c.want.top) << c.step;
        EXPECT_EQ(r.right, c.want.right) << c.step;
        EXPECT_EQ(r.bottom, c.want.bottom) << c.step;
    }
    const PixelRect view{0, 0, 639, 479};
    for (int32_t k = 1; k < captureFlashSteps; ++k) {
        const PixelRect a = captureFlashRect(view, k - 1), b = captureFlashRect(view, k);
        EXPECT_TRUE(b.left >= a.left && b.top >= a.top && b.right <= a.right && b.bottom <= a.bottom) << k;
        EXPECT_EQ(b.left + b.right, view.left + view.right) << k;
        EXPECT_EQ(b.top + b.bottom, view.top + view.bottom) << k;
    }
}
