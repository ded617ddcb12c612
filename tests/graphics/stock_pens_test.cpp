// The pen selectors on an off-screen image: each draws its stock colour and width and
// records the colour code and width that OpenGL draws with.
#include <gtest/gtest.h>

#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "results/sections_isosurfaces.h"
#include "shell/screen_preferences.h"
#include "tests/support/test_support.h"

namespace {

// Runs pen selectors against a small off-screen image and checks them three ways: the recorded
// code and width, the pixels of a line or text drawn afterwards, and the current brush and edge
// pen compared with entries of PenTable. The selectors work on program-wide state, so the fixture
// rebuilds the image and pen table before each test and puts some of the shared settings back
// afterwards. Where a test must show that a selector leaves something alone, it first stores a
// marker value there and looks for it after the call.
constexpr int16_t unchanged = -1;

class PenSelectors : public testing::Test {
protected:
    // Starts as null because Google Test calls TearDown even when SetUp stops early;
    // deleteOffscreenImage then receives null members instead of indeterminate ones.
    OffscreenImage image = {nullptr, nullptr, nullptr};

    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        OutputTarget = outputToWindow;
        openGlViewFlag = 0;
        // With 1 here the foreground pen is black (code 15); with 0 it is white (code 10). Tests
        // that switch to 0 rely on this line and on TearDown to get back.
        screenPreferences.windowBackground = 1;
        ASSERT_TRUE(createOffscreenImage(&image, nullptr, 0, 0, 39, 39));
        drawingBounds = PixelRect{0, 0, 39, 39};
        createPenTable();
        // The font cache outlives a single test: it is built only when its first entry is null,
        // and TearDown does not release it.
        if (FontCache[0] == nullptr) createFontCache();
        selectFontArial14();
    }
    void TearDown() override {
        deleteOffscreenImage(&image);
        screenPreferences.windowBackground = 1;
        // Left on, these two flags would turn the foreground pen blue (code 30) in whatever test
        // runs next.
        deformedShapeShown = deformedOverlayOn = 0;
        currentFillBrush = currentEdgePen = nullptr;
    }
    // The colour and thickness of a horizontal line drawn with the selected pen.
    void drawnLine(ColorRef* colour, int* thickness, bool onBlack) {
        // The background has to differ from the pen. A white line on white would match in all 13
        // sampled rows and measure 13 instead of 1.
        patBlt(image.dc, 0, 0, 40, 40, onBlack ? ropBlackness : ropWhiteness);
        moveToPoint(5, 20);
        lineToPoint(30, 20);
        *colour = getPixelColor(image.dc, 15, 20);
        *thickness = 0;
        // Counts matching pixels down column 15, well inside the line's ends at x = 5 and 30. The
        // rows 14 to 26 are centred on the line at y = 20, so a three-pixel pen gives 3 with
        // background left on both sides.
        for (int y = 14; y <= 26; ++y) *thickness += getPixelColor(image.dc, 15, y) == *colour;
    }
};

TEST_F(PenSelectors, EachRecordsItsCodeAndWidthAndDrawsItsStockPen) {
    struct Row {
        const char* name;
        void (*select)();
        int16_t code, width;     // unchanged: left as it was
        ColorRef colour;
        // Measured in pixels and kept apart from the recorded width because the two can differ:
        // wide olive records 1 but draws 2, and thick dim draws 3 without touching the recorded
        // width.
        int thickness;
    } rows[] = {
        {"black", selectBlackPen, 15, 1, rgbColor(0, 0, 0), 1},
        {"white", selectWhitePen, 10, 1, rgbColor(255, 255, 255), 1},
        {"grey", selectGreyPen, 12, 1, rgbColor(127, 127, 127), 1},
        {"light grey", selectLightGreyPen, 13, 1, rgbColor(223, 223, 223), 1},
        {"silver", selectSilverPen, 11, 1, rgbColor(191, 191, 191), 1},
        {"dim, no width", selectDimPenNoWidth, 16, unchanged, rgbColor(191, 191, 191), 1},
        {"thick dim", selectThickDimPen, 16, unchanged, rgbColor(191, 191, 191), 3},
        {"red", selectRedPen, 20, 1, rgbColor(255, 0, 0), 1},
        {"salmon", selectSalmonPen, 22, 1, rgbColor(255, 159, 159), 1},
        {"pink", selectPinkPen, 23, 1, rgbColor(255, 127, 127), 1},
        {"rose", selectRosePen, 25, 1, rgbColor(255, 191, 223), 1},
        {"blue", selectBluePen, 30, 1, rgbColor(63, 63, 255), 1},
        {"light blue", selectLightBluePen, 31, 1, rgbColor(159, 159, 255), 1},
        {"thin blue", selectThinBluePen, 32, 1, rgbColor(63, 63, 255), 1},
        {"mid blue", selectMidBluePen, 34, unchanged, rgbColor(127, 127, 255), 1},
        {"cyan", selectCyanPen, 35, 1, rgbColor(63, 255, 255), 1},
        {"green", selectGreenPen, 40, 1, rgbColor(0, 239, 0), 1},
        {"light green", selectLightGreenPen, 41, 1, rgbColor(143, 255, 143), 1},
        {"wide light green", selectWideLightGreenPen, 41, 2, rgbColor(63, 255, 63), 2},
        {"olive", selectOlivePen, 51, 1, rgbColor(159, 159, 0), 1},
        {"wide olive (width 1 recorded)", selectWideOlivePen, 51, 1, rgbColor(159, 127, 0), 2},
        {"yellow", selectYellowPen, 52, 1, rgbColor(255, 255, 0), 1},
        {"purple", selectPurplePen, 54, 1, rgbColor(191, 0, 191), 1},
        {"pale magenta", selectPaleMagentaPenAndBrush, 54, 1, rgbColor(255, 223, 255), 1},
        {"magenta", selectMagentaPen, 55, 1, rgbColor(255, 0, 255), 1},
        {"rubber band", selectRubberBandPen, unchanged, 1, rgbColor(144, 144, 144), 1},
        {"black only", selectBlackPenOnly, unchanged, unchanged, rgbColor(0, 0, 0), 1},
        {"thick contrast", selectThickContrastPen, unchanged, 3, rgbColor(0, 0, 0), 3},
        {"wide dark red", selectWideDarkRedPen, 20, 2, rgbColor(127, 0, 0), 2},
        {"wide light red", selectWideLightRedPen, 23, 2, rgbColor(255, 127, 127), 2},
        {"wide dark green", selectWideDarkGreenPen, 40, 2, rgbColor(0, 127, 0), 2},
        {"wide pure blue", selectWidePureBluePen, 30, 2, rgbColor(0, 0, 255), 2},
        {"wide highlight", selectWideHighlightPen, 32, 2, rgbColor(127, 127, 255), 2},
        {"wide purple", selectWidePurplePen, 54, 2, rgbColor(191, 0, 191), 2},
        {"wide grey", selectWideGreyPen, 12, 2, rgbColor(127, 127, 127), 2},
        {"thick pink", selectThickPinkPen, 23, 3, rgbColor(255, 127, 127), 3},
        {"thick dark magenta", selectThickDarkMagentaPen, 100, 3, rgbColor(159, 0, 159), 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // No row uses 999 as a code or 9 as a width, so a value that survives the call was not
        // written. The rubber band pen, for example, must leave 999 in place while changing 9 to
        // 1.
        currentPenColor = 999;
        currentPenWidth = 9;
        r.select();
        EXPECT_EQ(currentPenColor, r.code == unchanged ? 999 : r.code);
        EXPECT_EQ(currentPenWidth, r.width == unchanged ? 9 : r.width);
        ColorRef colour;
        int thickness;
        drawnLine(&colour, &thickness, r.colour == rgbColor(255, 255, 255));
        EXPECT_EQ(colour, r.colour);
        EXPECT_EQ(thickness, r.thickness);
    }
}

TEST_F(PenSelectors, BrushesEdgePensAndTextColoursFollowTheirRows) {
    struct Row {
        const char* name;
        void (*select)();
        // Index into PenTable.brushes, as edge is into PenTable.pens. The check compares table
        // entries, so an equal-looking brush created elsewhere would fail.
        int8_t brush;      // -1: left as it was
        int8_t edge;
        ColorRef text;     // invalidColor: left as it was
    } rows[] = {
        {"black pen, brush and text", selectBlackPenBrushAndText, brushBlack, penBlack1, rgbColor(0, 0, 0)},
        {"blue pen and brush", selectBluePenAndBrush, brushPureBlue, -1, invalidColor},
        {"blue as edge", selectBluePenAsEdge, -1, penBlue1, invalidColor},
        {"green pen, brush and text", selectGreenPenBrushAndText, brushBrightGreen, -1, rgbColor(0, 255, 0)},
        {"light yellow", selectLightYellowPenBrushAndText, brushLightYellow, penLightYellow1, rgbColor(255, 255, 0)},
        {"highlight pen and brush", selectHighlightPenAndBrush, brushMidBlue, -1, invalidColor},
        {"pale pink brush and text", setPalePinkBrushAndText, brushPalePink, -1, rgbColor(255, 223, 223)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Cleared for every row; otherwise a row expecting no change would see the brush or edge
        // pen chosen by the row before it.
        currentFillBrush = currentEdgePen = nullptr;
        // A near-black marker that no row sets. Rows with invalidColor must still draw their text
        // in exactly this colour.
        setTextColor(rgbColor(1, 2, 3));
        r.select();
        EXPECT_EQ(currentFillBrush, r.brush < 0 ? nullptr : PenTable.brushes[r.brush]);
        EXPECT_EQ(currentEdgePen, r.edge < 0 ? nullptr : PenTable.pens[r.edge]);
        // Wipes the previous row's letters, whose pixels could otherwise satisfy the search below.
        eraseRectToWhite(0, 0, 39, 39);
        setTransparentBackground(true);
        drawTextAt(2, 30, "MMMM");
        // One pixel of the exact colour is enough, so blended pixels at the edges of the letters
        // do not matter. Both loops stop at the first match.
        bool found = false;
        ColorRef expected = r.text == invalidColor ? rgbColor(1, 2, 3) : r.text;
        for (int y = 0; y < 40 && !found; ++y)
            for (int x = 0; x < 40 && !found; ++x) found = getPixelColor(image.dc, x, y) == expected;
        EXPECT_TRUE(found);
    }
}

TEST_F(PenSelectors, ForegroundFollowsTheBackgroundWithoutNewPens) {
    // Kept from before the background changes, to show later that the switch picks another table
    // entry instead of replacing this one.
    PenRef blackPen = PenTable.pens[penBlack1];
    selectForegroundPen();
    EXPECT_EQ(currentPenColor, 15);
    EXPECT_EQ(currentFillBrush, PenTable.brushes[brushBlack]);
    screenPreferences.windowBackground = 0;
    selectForegroundPen();
    EXPECT_EQ(currentPenColor, 10);
    EXPECT_EQ(currentFillBrush, PenTable.brushes[brushWhite]);
    EXPECT_EQ(PenTable.pens[penBlack1], blackPen);
    selectDimmedForegroundPen();
    EXPECT_EQ(currentPenColor, 17);
    // The inverse is taken against the current background: with 0 the foreground is white, so this
    // gives black, code 15.
    selectInverseForegroundPenAndBrush();
    EXPECT_EQ(currentPenColor, 15);
    EXPECT_EQ(currentEdgePen, PenTable.pens[penBlack1]);
}

TEST_F(PenSelectors, TheDeformedOverlayTurnsTheForegroundBlueButNotTheFill) {
    deformedShapeShown = deformedOverlayOn = 1;
    // Null here shows that the overlay's blue pen comes without a brush, whereas the plain
    // foreground pen also selects one.
    currentFillBrush = nullptr;
    selectForegroundPen();
    EXPECT_EQ(currentPenColor, 30);
    EXPECT_EQ(currentFillBrush, nullptr);
    // The variant with fill ignores the overlay and stays black, code 15, while both overlay flags
    // are still on.
    selectForegroundPenAndFill();
    EXPECT_EQ(currentPenColor, 15);
    selectDimmedForegroundPen();
    EXPECT_EQ(currentPenColor, 31);
}

TEST_F(PenSelectors, WidthlessSelectorsKeepTheWideHighlightWidth) {
    DisplayOptions.highlightLineOption = 2;
    selectHighlightPen();
    EXPECT_EQ(currentPenWidth, 2);
    // Writes code 23 but no width, so the 2 left by the highlight pen stays in force. Calling this
    // after another selector therefore inherits that selector's width.
    selectPinkPenNoWidth();
    EXPECT_EQ(currentPenWidth, 2);
    EXPECT_EQ(currentPenColor, 23);
    DisplayOptions.highlightLineOption = 1;
    selectHighlightPen();
    EXPECT_EQ(currentPenWidth, 1);
    // TearDown does not touch this option, so the test itself must not leave it at 1.
    DisplayOptions.highlightLineOption = 2;
}

TEST_F(PenSelectors, PurpleAndPinkRecordTheirCodeOnlyForOpenGl) {
    currentPenColor = 999;
    // SetUp has cleared openGlViewFlag, so neither call may replace the 999 marker.
    applyWidePurplePen();
    applyPinkPen();
    EXPECT_EQ(currentPenColor, 999);
    openGlViewFlag = 1;   // no context is current: the colour only records
    applyPinkPen();
    // This function records 22, not the 23 that selectPinkPen records; the two are not
    // interchangeable where the code matters.
    EXPECT_EQ(currentPenColor, 22);
    openGlViewFlag = 0;
}

TEST_F(PenSelectors, BackgroundColourBytesByTheBackground) {
    // The middle colour is one step off white in its last byte only, so the match must be exact
    // and must include the third component.
    const uint8_t white[3] = {255, 255, 255}, almost[3] = {255, 255, 254}, black[3] = {0, 0, 0};
    EXPECT_TRUE(isBackgroundColor(white));
    EXPECT_FALSE(isBackgroundColor(almost));
    EXPECT_FALSE(isBackgroundColor(black));
    screenPreferences.windowBackground = 0;
    EXPECT_TRUE(isBackgroundColor(black));
    EXPECT_FALSE(isBackgroundColor(white));
}

}  // namespace
