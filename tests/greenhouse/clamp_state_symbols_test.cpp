// The clamp state symbols: which a clamp's status words call for and their shapes, sized
// on the screen in pixels except the flat bars, which keep their model length.
#include <gtest/gtest.h>

#include "greenhouse/clamp_state_symbols.h"
#include "greenhouse/clamp_status_window.h"

#include <string>

#include <cmath>
#include <vector>

namespace {

// Rows are the clamp's axes a1, a2 and a3 in model coordinates. With the identity, coordinate 0, 1
// or 2 of a corner is directly the clamp axis, which the size checks rely on.
const double globalAxes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const double origin[3] = {0, 0, 0};

// The sign of word 0 chooses compression (below 0) or tension, and above 0 it adds gapping. Words
// 1 to 5 each add their own state when above 0, whatever the size of the number. The kinds come in
// that order, tension or compression first.
TEST(ClampStateSymbols, TheWordsCallForTensionOrCompressionAndEachStatePastItsLimit) {
    const struct {
        int16_t words[6];
        std::vector<int16_t> kinds;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0}, {symbolTension}},
        {{-1, 0, 0, 0, 0, 0}, {symbolCompression}},
        // Gapping is in tension as well.
        {{3, 0, 0, 0, 0, 0}, {symbolTension, symbolGapping}},
        {{-1, 2, 0, 0, 0, 4}, {symbolCompression, symbolSlidingRafter, symbolRotationPurlin}},
        {{0, 0, 1, 1, 1, 0}, {symbolTension, symbolSlidingPurlin, symbolTwisting, symbolRotationRafter}},
    };
    for (const auto& c : cases) {
        // Room for the most a clamp can call for: tension, gapping and the five states of words 1
        // to 5.
        int16_t kinds[7];
        const int32_t n = clampStateSymbolKinds(c.words, kinds);
        EXPECT_EQ(std::vector<int16_t>(kinds, kinds + n), c.kinds) << c.words[0] << " " << c.words[1];
    }
}

// Corners 0 and 2 of a rectangle lie diagonally opposite, so half their distance along an axis is
// the plate's half size there.
double halfSpan(const ClampSymbolShape& s, int axis) {
    return std::fabs(s.corners[2][axis] - s.corners[0][axis]) / 2;
}

// At 10 pixels a unit the gapping plate is 1.2 x 8 = 9.6 pixels, 0.96 units, across the
// members and 0.4 along the rafter; at twice the zoom half that. The flat bar stays 0.15.
TEST(ClampStateSymbols, PixelSizesShrinkInModelUnitsWithTheZoomButTheFlatBarsDoNot) {
    for (double scale : {10.0, 20.0}) {
        SCOPED_TRACE(scale);
        ClampSymbolShape s;
        ASSERT_TRUE(describeClampStateSymbol(symbolGapping, origin, globalAxes, scale, true, &s));
        EXPECT_EQ(s.shape, shapeRectangle);
        EXPECT_NEAR(halfSpan(s, 0), 9.6 / scale, 1e-12);
        EXPECT_NEAR(halfSpan(s, 1), 4.0 / scale, 1e-12);
        EXPECT_NEAR(halfSpan(s, 2), 0.0, 1e-12);
        EXPECT_FLOAT_EQ(s.fill[0], 0.5f);
        EXPECT_FLOAT_EQ(s.outline[1], 0.7f);

        ASSERT_TRUE(describeClampStateSymbol(symbolSlidingPurlin, origin, globalAxes, scale, true, &s));
        EXPECT_NEAR(halfSpan(s, 2), 9.6 / scale, 1e-12);   // along the purlin
        EXPECT_NEAR(halfSpan(s, 1), 4.0 / scale, 1e-12);

        ASSERT_TRUE(describeClampStateSymbol(symbolRotationRafter, origin, globalAxes, scale, true, &s));
        EXPECT_EQ(s.shape, shapeCylinder);
        // For a cylinder, corners 0 and 1 mark its two ends: 14.4 pixels are 1.44 units at scale
        // 10 and 0.72 at 20.
        EXPECT_NEAR(s.corners[1][1] - s.corners[0][1], 14.4 / scale, 1e-12);
        EXPECT_NEAR(s.radius, 6.0 / scale, 1e-12);
        EXPECT_EQ(s.circleCount, 2);

        ASSERT_TRUE(describeClampStateSymbol(symbolPlasticHinge, origin, globalAxes, scale, true, &s));
        EXPECT_EQ(s.shape, shapeBall);
        EXPECT_NEAR(s.radius, 8.0 / scale, 1e-12);

        for (int16_t kind : {symbolGapping, symbolSlidingRafter, symbolSlidingPurlin}) {
            ASSERT_TRUE(describeClampStateSymbol(kind, origin, globalAxes, scale, false, &s));
            EXPECT_EQ(s.shape, shapeBar);
            // Works because the three kinds have consecutive values in axis order, each bar lying
            // along its own axis. The length 0.3 is twice 0.15 and has no scale in it.
            const int axis = kind - symbolGapping;
            EXPECT_NEAR(s.corners[1][axis] - s.corners[0][axis], 0.3, 1e-12) << kind;
            EXPECT_FLOAT_EQ(s.lineWidth, 2.0f);
        }
    }
}

TEST(ClampStateSymbols, ArrowsPointAlongTheClampAxisAndTheFlatTurnsAreCirclesAboutTheirAxis) {
    // The axes are permuted: a1 is model z, a2 is model x and a3 is model y. A mix-up of rows and
    // columns shows, since read by columns a1 would be model y and direction[2] would be 0.
    const double turned[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    ClampSymbolShape s;
    ASSERT_TRUE(describeClampStateSymbol(symbolTension, origin, turned, 5.0, true, &s));
    EXPECT_EQ(s.shape, shapeArrow);
    EXPECT_DOUBLE_EQ(s.direction[2], 1.0);
    // Arrow and circle sizes are handed on in pixels: at scale 5 this stays 20 and does not become
    // 4 units.
    EXPECT_DOUBLE_EQ(s.arrowPixels, 20.0);
    EXPECT_DOUBLE_EQ(s.headFraction, 0.5);
    EXPECT_FLOAT_EQ(s.outline[0], 1.0f);
    ASSERT_TRUE(describeClampStateSymbol(symbolCompression, origin, turned, 5.0, false, &s));
    EXPECT_DOUBLE_EQ(s.direction[2], -1.0);
    EXPECT_FLOAT_EQ(s.outline[2], 1.0f);

    ASSERT_TRUE(describeClampStateSymbol(symbolRotationPurlin, origin, turned, 5.0, false, &s));
    EXPECT_EQ(s.shape, shapeCircles);
    EXPECT_EQ(s.circleCount, 1);
    EXPECT_DOUBLE_EQ(s.circlePixels, 8.0);
    EXPECT_DOUBLE_EQ(s.circleAxes[0][1], 1.0);   // about a3
    ASSERT_TRUE(describeClampStateSymbol(symbolPlasticHinge, origin, turned, 5.0, false, &s));
    EXPECT_EQ(s.circleCount, 3);
    EXPECT_FLOAT_EQ(s.outline[0], 0.5f);

    // Kind 9 is no symbol, and a scale of 0 gives a pixel no length in the model; both are refused
    // through the return value.
    EXPECT_FALSE(describeClampStateSymbol(9, origin, turned, 5.0, true, &s));
    EXPECT_FALSE(describeClampStateSymbol(symbolGapping, origin, turned, 0.0, true, &s));
}

// A typed load step below 1 goes to the first step and beyond the total to the last, each
// with its notice; a number within counts from 1.
TEST(ClampStatusStep, ATypedNumberOutsideTheStepsIsCorrectedWithItsNotice) {
    // The offset counts from 0, so a typed 3 is offset 2. Typed 0 and 1, and 5 and 6, stand on
    // either side of the two limits.
    const struct {
        int32_t typed, total, offset;
        const char* notice;
    } cases[] = {
        {0, 5, 0, "Load step should be greater than 0!"},
        {-3, 5, 0, "Load step should be greater than 0!"},
        {6, 5, 4, "Load step should not exceed the total number of increments(5)!"},
        {1, 5, 0, ""},
        {5, 5, 4, ""},
        {3, 5, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Not initialised, so the function has to write an empty string even when the number needs
        // no correction.
        char notice[128];
        EXPECT_EQ(typedClampStatusOffset(c.typed, c.total, notice, sizeof notice), c.offset);
        EXPECT_EQ(std::string(notice), c.notice);
    }
}

}  // namespace
