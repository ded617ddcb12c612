// The nearest typical soil to a set of ground values and the pull-out resistance of the
// buried rafter ends, against sums and products worked by hand.
#include <gtest/gtest.h>

#include "greenhouse/soil_properties.h"

namespace {

TEST(SoilProperties, TheNearestClassWeighsEachValueByItsTableValue) {
    const struct { const char* name; double values[6]; int16_t expected; } cases[] = {
        // |50000-15000|/15000 + 0 + 0 + 10/25 + 100000/150000 + 2000/15000 = 3.53; every sand
        // adds the whole cohesion of 20000, every clay more than 6.
        {"the sheet's defaults", {50000, 0.1, 20000, 35, 250000, 17000}, 3},
        {"loose sand itself", {20000, 0.1, 0, 30, 200000, 15000}, 2},
        {"soft clay itself", {3000, 0.25, 15000, 10, 50000, 16000}, 6},
        // Half-way between the modulus of compact and medium sand: 5000/40000 < 5000/30000.
        {"half-way, the smaller relative difference", {35000, 0.1, 0, 37.5, 275000, 18500}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(nearestSoilClass(c.values), c.expected) << c.name;
    EXPECT_STREQ(soilClasses[3].english, "Silty sand");
}

TEST(SoilProperties, PullOutCoefficientAndResistance) {
    const struct { double angle, coefficient; } coefficients[] = {
        {0, 1.0}, {19.99, 1.0}, {20, 1.1}, {27, 1.3}, {30, 1.8}, {35, 2.5}, {44.9, 4.8}, {45, 4.8}, {60, 4.8}};
    for (const auto& c : coefficients) EXPECT_EQ(pullOutCoefficientFor(c.angle), c.coefficient) << c.angle;
    // 30 degrees = 0.5236 rad; 0.5236 x 0.5 x 0.5 x 16000 x 1.8 = 3769.9, stored as 3700.
    const double r = pullOutResistanceOf(30, 0.5, 16000, 1.8, 0);
    EXPECT_NEAR(r, 3769.9, 0.05);
    EXPECT_EQ(roundedPullOutResistance(r), 3700);
    EXPECT_EQ(roundedPullOutResistance(pullOutResistanceOf(30, 0.5, 16000, 1.8, 250)), 4000);
    EXPECT_EQ(roundedPullOutResistance(99.9), 0);
}

}  // namespace
