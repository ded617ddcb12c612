// The scales of the time-history graph against values worked by hand.
#include <gtest/gtest.h>

#include "attributes/windows/time_history_scales.h"

#include <vector>

namespace {

TEST(TimeHistoryScales, TheValueAxisTakesRoundStepsBeyondTheLargestMagnitude) {
    struct Case {
        double magnitude;
        int32_t intervals;
        double unit;   // the axis runs from -intervals * unit to intervals * unit
    } cases[] = {
        {3.7, 8, 0.5},      // values -3.7..2.2: steps of 0.5 labelled -4..4
        {1.0, 4, 0.25},     // a maximum of 1
        {1.3, 6, 0.25},
        {2.0, 4, 0.5},
        {2.2, 5, 0.5},
        {7.0, 7, 1.0},
        {7.5, 8, 1.0},
        {370.0, 8, 50.0},
        {0.037, 8, 0.005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.magnitude);
        ValueAxis axis = chooseValueAxis(c.magnitude);
        EXPECT_EQ(axis.intervals, c.intervals);
        EXPECT_NEAR(axis.unit, c.unit, 1e-12 * c.unit);
        // The slack is for rounding, since a magnitude may equal the end of the axis, as 7.0 does.
        EXPECT_GE(axis.intervals * axis.unit, c.magnitude * (1 - 1e-12)) << "the axis holds every value";
    }
}

// The argument is seconds per pixel: at 10 / 400 = 0.025 a tick of 2 s spans 80 pixels, while 1 s
// would span only 40.
TEST(TimeHistoryScales, TicksAreOneTwoOrFiveTimesAPowerOfTenAndEverySecondIsLabelled) {
    // 10 s over 400 pixels: a tick every 2 s, labels at 0, 4 and 8.
    EXPECT_DOUBLE_EQ(chooseTimeTick(10.0 / 400), 2.0);
    EXPECT_EQ(labelledTickTimes(0.0, 10.0 / 400, 400), (std::vector<double>{0.0, 4.0, 8.0}));
    EXPECT_NEAR(chooseTimeTick(1000.0 / 400), 200.0, 1e-9) << "80 pixels a tick, as above";
    EXPECT_NEAR(chooseTimeTick(0.01 / 400), 0.002, 1e-15);
    EXPECT_NEAR(chooseTimeTick(30.0 / 400), 5.0, 1e-12) << "67 pixels a tick";
    // Only ticks 0 and 1 fit: the last one is labelled too.
    EXPECT_EQ(labelledTickTimes(0.0, 1.5 / 100, 100), (std::vector<double>{0.0, 1.0}));
    EXPECT_TRUE(labelledTickTimes(0.0, 0.0, 100).empty()) << "all rows at one time: no axis";
}

TEST(TimeHistoryScales, ZoomRunsFromOneTo64) {
    bool zoomed = false;
    double factor = 1.0;
    // Doubling reaches 64 on the sixth call; the last two check that it stays there.
    for (int i = 0; i < 8; ++i) factor = zoomTimeAxis(factor, true, &zoomed);
    EXPECT_EQ(factor, 64.0);
    EXPECT_TRUE(zoomed);
    // Five halvings take 64 to 2; the flag must clear once the sixth brings the factor back to 1.
    for (int i = 0; i < 5; ++i) factor = zoomTimeAxis(factor, false, &zoomed);
    EXPECT_EQ(factor, 2.0);
    factor = zoomTimeAxis(factor, false, &zoomed);
    EXPECT_EQ(factor, 1.0);
    EXPECT_FALSE(zoomed);
}

TEST(TimeHistoryScales, TheNearestRowOfATimeTiesToTheEarlierRow) {
    // Column 0 holds the row's time, in ascending order; the other columns stay zero.
    const double rows[4][7] = {{0.0}, {1.0}, {2.0}, {4.0}};
    struct Case {
        double t;
        int32_t row;
    } cases[] = {{-1.0, 0}, {0.4, 0}, {0.5, 0}, {0.6, 1}, {1.5, 1}, {3.0, 2}, {3.1, 3}, {9.0, 3}};
    for (const Case& c : cases) EXPECT_EQ(nearestTimeStep(rows, 4, c.t), c.row) << c.t;
    EXPECT_EQ(nearestTimeStep(rows, 1, 5.0), 0);
    // Without rows there is no valid index, hence -1.
    EXPECT_EQ(nearestTimeStep(rows, 0, 5.0), -1);
}

}  // namespace
