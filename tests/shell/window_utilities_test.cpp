// The colour conversion of the window utilities: 16-bit components to 8 bits as the
// colour tables convert them, near-black staying dark.
#include <gtest/gtest.h>

#include "shell/window_utilities.h"

namespace {

TEST(WindowUtilities, SixteenBitColoursBecomeEightBitsAsTheColourTablesMakeThem) {
    // trunc((c + 1) / 256) - 1, at least 0, worked by hand.
    const struct {
        uint16_t in;
        uint16_t out;
    } cases[] = {{0, 0}, {1, 0}, {128, 0}, {254, 0}, {255, 0}, {256, 0}, {510, 0}, {511, 1},
                 {767, 2}, {32767, 127}, {65534, 254}, {65535, 255}};
    for (const auto& c : cases) {
        RgbWords out{999, 999, 999};
        convertRgb16To8(RgbWords{c.in, 65535, 0}, &out);
        EXPECT_EQ(out.red, c.out) << c.in;
        EXPECT_EQ(out.green, 255) << c.in;
        EXPECT_EQ(out.blue, 0) << c.in;
        convertRgb16To8(RgbWords{0, 0, c.in}, &out);
        EXPECT_EQ(out.blue, c.out) << c.in;
        convertRgb16To8(RgbWords{0, c.in, 0}, &out);
        EXPECT_EQ(out.green, c.out) << c.in;
    }
}

}  // namespace
