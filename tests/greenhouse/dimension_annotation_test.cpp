// The dimension annotation drawn through a plain view of 10 pixels a model unit with the
// model origin at window (100, 100): where its lines, its label and its label box fall.
#include <gtest/gtest.h>

#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/dimension_annotation.h"
#include "model/analysis_kind.h"
#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "tests/support/test_support.h"
#include "tests/support/view_input.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Drawn {
    std::vector<uint8_t> pixels;
    int32_t stride = 0;
    bool red(int32_t x, int32_t y) const { return colour(x, y) == stockPenColor(penRed1); }
    bool blue(int32_t x, int32_t y) const {
        const uint8_t* p = &pixels[(size_t)y * stride + x * 4];
        return p[0] > 128 && p[1] < 100 && p[2] < 100;
    }
    ColorRef colour(int32_t x, int32_t y) const {
        const uint8_t* p = &pixels[(size_t)y * stride + x * 4];
        return rgbColor(p[2], p[1], p[0]);
    }
    int32_t bluePixels(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
        int32_t n = 0;
        for (int32_t y = top; y <= bottom; ++y)
            for (int32_t x = left; x <= right; ++x) n += blue(x, y);
        return n;
    }
    int32_t redPixels() const {
        int32_t n = 0;
        for (int32_t y = 0; y < 300; ++y)
            for (int32_t x = 0; x < 400; ++x) n += red(x, y);
        return n;
    }
};

// What one drawing is asked for.
struct Request {
    double p1[3], p2[3];
    int16_t code;
    double value;
    bool wantRect;
    int16_t mode;
} request;
PixelRect labelBox;

void drawRequest(int32_t, int32_t) {
    drawDimensionAnnotation(request.p1, request.p2, request.code, request.value,
                            request.wantRect ? &labelBox : nullptr, request.mode);
}

class DimensionAnnotation : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        if (FontCache[0] == nullptr) createFontCache();
        createPenTable();
        keptView = ViewState, keptCount = analysisSetup.CoordinateCount;
        analysisSetup.CoordinateCount = 3;
        lookStraightDown(10, 100);
    }
    void TearDown() override {
        ViewState = keptView;
        analysisSetup.CoordinateCount = keptCount;
    }
    Drawn draw(const Request& r) {
        request = r;
        labelBox = {-1, -1, -1, -1};
        BitmapRef bitmap = drawSketchBitmap(400, 300, drawRequest);
        Drawn d;
        if (!bitmap) return d;
        d.stride = getBitmapStride(bitmap);
        d.pixels.resize((size_t)d.stride * 300);
        readBitmapPixels(bitmap, d.pixels.data(), (int32_t)d.pixels.size());
        deleteGdiObject(bitmap);
        return d;
    }
    ViewStateRecord keptView;
    int16_t keptCount = 3;
};

TEST(DimensionLabel, TheModeNamesAValueACountOfPartsOrNothing) {
    struct Case {
        int16_t mode;
        double value;
        const char* text;
    } const cases[] = {{1, 6, "6"}, {1, 0.5, "0.5"}, {4, 0.5, "4 x 0.5"}, {-2, 3, "3 x 0.5"}, {-4, 2, "2 x 0.25"},
                       {0, 6, ""}};
    for (const Case& c : cases) {
        char text[32];
        formatDimensionLabel(c.value, c.mode, text, (int32_t)sizeof text);
        EXPECT_STREQ(text, c.text) << c.mode << " " << c.value;
    }
}

// 20 units along x, offset down the screen (-y): extension lines from 6 to 30 pixels below
// both ends, the dimension line 18 below, broken around the label at its middle.
TEST_F(DimensionAnnotation, ALongDimensionIsBrokenAroundItsLabel) {
    const Drawn d = draw({{0, 0, 0}, {20, 0, 0}, -2, 20, true, 1});
    ASSERT_FALSE(d.pixels.empty());
    for (int32_t x : {100, 300}) {
        EXPECT_FALSE(d.red(x, 104)) << x;
        EXPECT_TRUE(d.red(x, 107)) << x;
        EXPECT_TRUE(d.red(x, 128)) << x;
        EXPECT_FALSE(d.red(x, 132)) << x;
    }
    EXPECT_TRUE(d.red(120, 118));
    EXPECT_TRUE(d.red(280, 118));
    EXPECT_FALSE(d.red(200, 118)) << "the label's gap";
    // The box is square, 2h on a side around the label centre (200, 118); its left edge then
    // moves to the text's left, 200 - (h - 5).
    const int32_t side = labelBox.right - labelBox.left, h = side / 2;
    EXPECT_EQ(side, labelBox.bottom - labelBox.top);
    EXPECT_EQ(labelBox.top, 118 - h);
    EXPECT_EQ(labelBox.left, 200 - (h - 5));
    EXPECT_GT(h, 5) << "the label has a width";
    EXPECT_GT(d.bluePixels(labelBox.left, 100, labelBox.left + 2 * (h - 5), 125), 5);
    EXPECT_EQ(d.bluePixels(0, 0, 399, 100), 0);
}

// A short dimension whose label would cover it: the line is whole and the label sits
// below it when the offset points down the screen, above it when it points up.
TEST_F(DimensionAnnotation, AShortDimensionKeepsItsLineAndPutsTheLabelBesideIt) {
    {
        const Drawn d = draw({{0, 0, 0}, {3, 0, 0}, -2, 3, true, 1});
        for (int32_t x = 101; x < 130; ++x) EXPECT_TRUE(d.red(x, 118)) << x;
        // The text's top 10 above y = 118 + 15.
        EXPECT_GT(d.bluePixels(90, 122, 140, 140), 3);
        EXPECT_EQ(d.bluePixels(0, 0, 399, 118), 0);
    }
    {
        const Drawn d = draw({{0, 0, 0}, {3, 0, 0}, 2, 3, true, 1});
        for (int32_t x = 101; x < 130; ++x) EXPECT_TRUE(d.red(x, 82)) << x;
        EXPECT_GT(d.bluePixels(90, 60, 140, 81), 3);
        EXPECT_EQ(d.bluePixels(0, 83, 399, 299), 0);
    }
}

// 8 units up from the origin, offset toward -x: extension lines from 5 to 25 pixels left of
// both ends, the dimension line at x = 85 broken around the label at (85, 60).
TEST_F(DimensionAnnotation, AVerticalDimensionStandsOffAlongX) {
    const Drawn d = draw({{0, 0, 0}, {0, 8, 0}, -1, 8, false, 1});
    for (int32_t y : {100, 20}) {
        EXPECT_TRUE(d.red(80, y)) << y;
        EXPECT_FALSE(d.red(97, y)) << y;
        EXPECT_FALSE(d.red(73, y)) << y;
    }
    EXPECT_TRUE(d.red(85, 90));
    EXPECT_TRUE(d.red(85, 30));
    EXPECT_FALSE(d.red(85, 60)) << "the label's gap";
    EXPECT_GT(d.bluePixels(70, 48, 100, 75), 3);
    EXPECT_EQ(d.bluePixels(0, 80, 399, 299), 0);
}

// Points 10 pixels apart: nothing without a label box asked for, the dimension with one.
// Label mode 0 draws the lines and no text.
TEST_F(DimensionAnnotation, CloseEndsDrawOnlyWithABoxAndModeZeroHasNoText) {
    EXPECT_EQ(draw({{0, 0, 0}, {1, 0, 0}, -2, 1, false, 1}).redPixels(), 0);
    const Drawn boxed = draw({{0, 0, 0}, {1, 0, 0}, -2, 1, true, 1});
    EXPECT_TRUE(boxed.red(100, 110));
    EXPECT_TRUE(boxed.red(110, 110));
    const Drawn plain = draw({{0, 0, 0}, {20, 0, 0}, -2, 20, false, 0});
    EXPECT_TRUE(plain.red(100, 110));
    EXPECT_TRUE(plain.red(150, 115));
    EXPECT_EQ(plain.bluePixels(0, 0, 399, 299), 0);
}

}  // namespace
