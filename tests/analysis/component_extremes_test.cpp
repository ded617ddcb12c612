// The range pairs of a block laid out component after component, found on worker threads
// in pieces: each component's highest and lowest value, a NaN on neither side, and of the
// equal zeros the first one met, as a single loop over the values takes them.
#include <gtest/gtest.h>

#include "analysis/recovery/post_solution.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(ComponentExtremes, EachComponentKeepsItsHighestAndLowestAsOneLoopTakesThem) {
    // Longer than several pieces of the search, the ends placed in late pieces.
    constexpr int64_t count = 200003;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double (*value)(int64_t i);
        double highest, lowest;
        bool highestNegative, lowestNegative;   // the sign of an end that is zero
    };
    const Case cases[] = {
        {"spread, NaNs between",
         [](int64_t i) {
             if (i == 5 || i == 65536 || i == count - 1) return std::numeric_limits<double>::quiet_NaN();
             if (i == 150001) return 777.5;
             if (i == 70000) return -3.25;
             return std::sin(0.001 * (double)i);
         },
         777.5, -3.25, false, true},
        {"no number at all", [](int64_t) { return std::numeric_limits<double>::quiet_NaN(); }, -1e29, 1e29, true,
         false},
        // Zeros of both signs, the first one met negative, the lanes' first ones not all.
        {"zeros over negatives", [](int64_t i) { return i == 0 ? -5.0 : i == 1 ? -0.0 : i % 7 == 3 ? -2.0 : 0.0; },
         0.0, -5.0, true, true},
        {"zeros under positives", [](int64_t i) { return i == 0 ? 4.0 : i == 1 ? 0.0 : i % 2 == 0 ? -0.0 : 3.0; },
         4.0, 0.0, false, false},
        {"one value, otherwise NaN", [](int64_t i) { return i == 199999 ? -0.0 : std::numeric_limits<double>::quiet_NaN(); },
         0.0, 0.0, true, true},
    };
    const int32_t components = (int32_t)(sizeof cases / sizeof cases[0]);
    std::vector<double> values((size_t)(components * count));
    for (int32_t c = 0; c < components; ++c)
        for (int64_t i = 0; i < count; ++i) values[(size_t)(c * count + i)] = cases[c].value(i);
    std::vector<double> extremes(2 * (size_t)components, nan);
    findComponentExtremes(values.data(), components, count, extremes.data());
    for (int32_t c = 0; c < components; ++c) {
        SCOPED_TRACE(cases[c].name);
        EXPECT_EQ(extremes[2 * (size_t)c], cases[c].highest);
        EXPECT_EQ(extremes[2 * (size_t)c + 1], cases[c].lowest);
        if (cases[c].highest == 0.0) {
            EXPECT_EQ(std::signbit(extremes[2 * (size_t)c]), cases[c].highestNegative);
        }
        if (cases[c].lowest == 0.0) {
            EXPECT_EQ(std::signbit(extremes[2 * (size_t)c + 1]), cases[c].lowestNegative);
        }
    }
    // A block too short for a piece of its own, and a value between the lanes' tail.
    const double shortBlock[] = {0.5, nan, -0.0, 4.0, 0.0, -7.0, 9.0, 1.0, 2.0, 9.5, -0.0};
    double pair[2];
    findComponentExtremes(shortBlock, 1, 11, pair);
    EXPECT_EQ(pair[0], 9.5);
    EXPECT_EQ(pair[1], -7.0);
}

}  // namespace
