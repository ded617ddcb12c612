// The colour tables, the colour maps that fill them and the lit colours read from them,
// against the tables of the maps and the rules of the lighting.
#include <gtest/gtest.h>

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/colour_maps.h"
#include "graphics/rendering/colour_tables.h"
#include "graphics/rendering/depth_cueing.h"
#include "graphics/rendering/lit_colours.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "model/analysis_kind.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "results/contours_animation.h"
#include "session/view_requests.h"
#include "shell/screen_preferences.h"
#include "tests/model/model_fixture.h"
#include "tests/support/test_support.h"

#include <array>
#include <vector>

namespace {

// The tests work on global colour tables and switches. The fixture sets a canvas target,
// true-colour mode and cleared contour settings before each test, and puts the shared switches
// back afterwards. A test writes table entries or selects a map, then reads the result through two
// helpers that bring both tables to the same 8-bit red, green, blue triple. The map selectors read
// the mode, the contour settings and the output target when called, so a test sets these first and
// selects again after each change. The lighting tests write an entry of their own and pass its
// index to shadeColorIndex.
typedef std::array<int, 3> Rgb;

Rgb trueColour(int index) { return {ColorTable[index][0], ColorTable[index][1], ColorTable[index][2]}; }
// A ColorRef holds red in the low byte, then green, then blue, so rgbColor(10, 200, 30) comes back
// as {10, 200, 30}.
Rgb paletteColour(int index) {
    ColorRef c = ColorRefTable[index];
    return {(int)(c & 255), (int)((c >> 8) & 255), (int)((c >> 16) & 255)};
}

class ColourTables : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        OutputTarget = outputToCanvas;
        paletteColorMode = 0;
        ContourSettings = ContourSettingsRecord{};
        createColorTables();
        // The contour selector builds only for a view window; any live handle stands for it.
        currentViewWindow = fakeView();
    }
    // The grid colour switches and DisplayFlags are not reset here, so a test that changes them
    // puts them back itself.
    void TearDown() override {
        OutputTarget = outputToWindow;
        paletteColorMode = 0;
        ContourSettings = ContourSettingsRecord{};
        currentViewWindow = nullptr;
        shadingContrast = 60;
        shadingBrightness = 100;
        depthCuedOn = translucentOn = 0;
        depthCueFactor = 0;
        EmptyModel::TearDown();
    }
    // The value 1 only has to differ from null. It points at nothing, so no code reached from
    // these tests may dereference it.
    static WindowRef fakeView() { return reinterpret_cast<WindowRef>(1); }
};

TEST_F(ColourTables, ChannelsOfSixteenBitsBecomeEightByTheOneConversion) {
    const struct {
        uint16_t in;
        uint8_t out;
    } rows[] = {{0, 0}, {18, 0}, {288, 0}, {510, 0}, {511, 1}, {32767, 127}, {49151, 191}, {65535, 255}};
    // The rows pin a conversion that differs from taking the high byte: 288 and 510 have a high
    // byte of 1 but must give 0, and 511 is the first listed value to give 1. From 511 on, the
    // listed results equal the high byte.
    for (const auto& r : rows) EXPECT_EQ(convertChannel16To8(r.in), r.out) << r.in;
    // The first argument packs red in its low 16 bits and green in its high 16, and blue comes
    // separately. The shifted constant is unsigned because 65535 << 16 does not fit a signed
    // 32-bit int.
    setColorTableEntry(5, 65535 | (65535u << 16), 65535);
    EXPECT_EQ(paletteColour(5), (Rgb{255, 255, 255}));
    setColorTableEntry(6, 288 | (32767u << 16), 18);
    EXPECT_EQ(paletteColour(6), (Rgb{0, 127, 0}));
    // The true-colour entries take the high byte.
    setTrueColorEntry(7, 32767 | (65535u << 16), 0);
    EXPECT_EQ(trueColour(7), (Rgb{127, 255, 0}));
    EXPECT_EQ(ColorTable[7][3], 0);
    setTrueColorEntry(8, 65535, 65535);
    EXPECT_EQ(trueColour(8), (Rgb{255, 0, 255}));
}

// A colour written straight into the palette table reaches its pen and brush only when
// they are made anew; the fill then draws in it.
TEST_F(ColourTables, ThePenAndBrushOfAnIndexAreMadeAnewInItsTableColour) {
    setColorTableEntry(9, 65535 | (65535u << 16), 65535);   // white pen and brush
    ColorRefTable[9] = rgbColor(10, 200, 30);
    auto fillWithIndex9 = [](int32_t width, int32_t height) {
        setCurrentPenAndBrush(9);
        fillRectWithCurrentBrush(PixelRect{0, 0, width, height});
    };
    // Draws with the current pen and brush of index 9 on each call, so the same lambda shows the
    // colour before and after the renewal.
    auto filledColour = [&]() {
        BitmapRef bitmap = drawSketchBitmap(4, 4, fillWithIndex9);
        // Four bytes a pixel: one stride down and 4 bytes along. With a stride of 16 that is
        // offset 20. The bytes run blue, green, red, hence the reversed offsets in the returned
        // triple.
        const size_t stride = (size_t)getBitmapStride(bitmap), inner = stride + 4;   // pixel (1, 1)
        std::vector<uint8_t> pixels(stride * 4);
        readBitmapPixels(bitmap, pixels.data(), (int32_t)pixels.size());
        // The bitmap belongs to the caller and is deleted once its bytes are copied out.
        deleteGdiObject(bitmap);
        return Rgb{pixels[inner + 2], pixels[inner + 1], pixels[inner]};
    };
    EXPECT_EQ(filledColour(), (Rgb{255, 255, 255})) << "the old brush until it is renewed";
    renewColourPenAndBrush(9);
    EXPECT_EQ(filledColour(), (Rgb{10, 200, 30}));
    renewColourPenAndBrush(colorTableSize);   // beyond the table: nothing
    renewColourPenAndBrush(-1);
}

TEST_F(ColourTables, IndicesBeyondTheTablesChangeNothing) {
    ColorRef before = ColorRefTable[999];
    setColorTableEntry(1000, 0, 0);
    setColorTableEntry(-1, 0, 0);
    setTrueColorEntry(1000, 0, 0);
    EXPECT_EQ(ColorRefTable[999], before);
    // Four distinct non-zero values, so that any write by the rejected call would show.
    uint8_t lit[4] = {1, 2, 3, 4};
    shadeColorIndex(1000, 1.0, 0, 0, 0, lit);
    EXPECT_EQ(lit[0], 1);
    EXPECT_EQ(lit[3], 4);
}

TEST_F(ColourTables, GreyLevelsKeepWithinOneTo255) {
    EXPECT_EQ(greyLevelOfFraction(0), 1);
    // 0.5 * 255 = 127.5 is cut to 127, not rounded up. The other two lines check the clamps at 1
    // and 255.
    EXPECT_EQ(greyLevelOfFraction(0.5), 127);
    EXPECT_EQ(greyLevelOfFraction(2), 255);
}

TEST_F(ColourTables, TheCurrentPropertySetTakesTheWidePenUnlessOnlyItIsShown) {
    PropertySet* first = propertySet(0);
    // A second set, so that table position 1 below holds one that is not current.
    propertySet(0);
    currentPropertySet = first;
    createPropertySetPens();
    selectPropertySetPen(first);
    EXPECT_EQ(currentPenColor, 10000 + first->number);
    EXPECT_EQ(currentPenWidth, 2);
    DisplayFlags[flagCurrentSetOnlyShown] = 1;
    selectPropertySetPen(first);
    EXPECT_EQ(currentPenWidth, 1);
    DisplayFlags[flagCurrentSetOnlyShown] = 0;
    selectPropertySetPen(attributeSetTables.propertySetTable[1]);
    EXPECT_EQ(currentPenWidth, 1);
    deletePropertySetPens();
    EXPECT_FALSE(arePropertySetPensMade());
}

TEST_F(ColourTables, GridColoursAreSetOnceWhileTheOnceSwitchHolds) {
    screenPreferences.windowBackground = 1;
    gridColorsOnce = 1;
    gridColorsSet = 0;
    setGridBoxColors();
    EXPECT_EQ(paletteColour(230), (Rgb{191, 191, 191}));
    EXPECT_EQ(paletteColour(237), (Rgb{159, 159, 159}));
    EXPECT_EQ(paletteColour(233), (Rgb{255, 255, 255}));
    EXPECT_EQ(paletteColour(236), (Rgb{0, 0, 0}));
    // The first call left gridColorsSet on, so the next one ignores the new background until the
    // flag is cleared. Entry 230 then goes from 191 to 63.
    screenPreferences.windowBackground = 0;
    setGridBoxColors();
    EXPECT_EQ(paletteColour(230), (Rgb{191, 191, 191}));   // the switch held
    gridColorsSet = 0;
    setGridBoxColors();
    EXPECT_EQ(paletteColour(230), (Rgb{63, 63, 63}));
    EXPECT_EQ(paletteColour(236), (Rgb{255, 255, 255}));
    gridColorsOnce = gridColorsSet = 0;
    screenPreferences.windowBackground = 1;
}

// ---- Colour maps

TEST_F(ColourTables, FiveRainbowBandsPlainWithWhiteMiddleAndReversed) {
    selectContourColorMap(5);
    EXPECT_EQ(colorMapId, mapFiveBands);
    // Entry 0 is the background and the bands start at entry 1, hence the k + 1 below.
    EXPECT_EQ(trueColour(0), (Rgb{255, 255, 255}));
    const std::vector<Rgb> bands = {{0, 127, 255}, {0, 191, 255}, {127, 255, 127}, {255, 191, 0}, {255, 127, 0}};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(trueColour(k + 1), bands[k]) << k;

    ContourSettings.whiteMiddle = 1;
    selectContourColorMap(5);
    EXPECT_EQ(trueColour(3), (Rgb{239, 239, 239}));
    // Cleared again so that the reversal is checked alone. Reversing swaps the bands end for end
    // but leaves entry 0 white.
    ContourSettings.whiteMiddle = 0;

    ContourSettings.reverseScaleBand = 1;
    selectContourColorMap(5);
    EXPECT_EQ(trueColour(1), (Rgb{255, 127, 0}));
    EXPECT_EQ(trueColour(5), (Rgb{0, 127, 255}));
    EXPECT_EQ(trueColour(0), (Rgb{255, 255, 255}));
}

TEST_F(ColourTables, BlueGreenFiveBandsAndGrayTenBands) {
    ContourSettings.colorScheme = 7;
    selectContourColorMap(5);
    const std::vector<Rgb> blueGreen = {{0, 0, 130}, {0, 0, 193}, {0, 0, 255}, {0, 125, 255}, {0, 250, 255}};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(trueColour(k + 1), blueGreen[k]) << k;
    ContourSettings.colorScheme = 4;
    selectContourColorMap(10);
    // Ten levels evenly spaced from 62 to 231: the step is 169 / 9, about 18.8, and each level is
    // rounded, as in 62 + 18.8 = 81 and 62 + 37.6 = 100.
    const int greys[10] = {62, 81, 100, 118, 137, 156, 175, 193, 212, 231};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(trueColour(k + 1), (Rgb{greys[k], greys[k], greys[k]})) << k;
}

TEST_F(ColourTables, PaletteMapsOfTwoHundredFortyEntries) {
    paletteColorMode = 1;
    // Five bands: 40 greys, then a ramp of 40 shades per band.
    selectContourColorMap(5);
    // 40 greys and 5 * 40 shades make 240. The greys take offsets 0 to 39 and band 1 takes 40 to
    // 79, so offset 79 is the last shade of band 1.
    EXPECT_EQ(colorMapLast - colorMapBase + 1, 240);
    EXPECT_EQ(paletteColour(colorMapBase), (Rgb{67, 67, 67}));           // 17407
    // Band 1's lightest shade: blue 14 u - 1 + 40 u with u = 65536 / 54; red stays 0.
    EXPECT_EQ(paletteColour(colorMapBase + 79)[2], convertChannel16To8(14 * 1213 - 1 + 40 * 1213));
    EXPECT_EQ(paletteColour(colorMapBase + 79)[0], 0);
    // The default map: seven ramps of 32, then whites, silvers and one black.
    selectDefaultColorMap();
    EXPECT_EQ(paletteColour(1), (Rgb{7, 7, 7}));                         // 2047
    // The ramps start at entry 1, so the second one runs from 33 to 64 and the seventh ends at 7 *
    // 32 = 224. The entries checked below lie past the ramps.
    EXPECT_EQ(paletteColour(64), (Rgb{255, 0, 0}));                      // the red ramp's last
    EXPECT_EQ(paletteColour(234), (Rgb{191, 191, 191}));
    EXPECT_EQ(paletteColour(237), (Rgb{0, 0, 0}));
    EXPECT_EQ(paletteColour(240), (Rgb{255, 255, 255}));
}

TEST_F(ColourTables, ThePrinterAndUnknownLayoutsLeaveTheColours) {
    selectContourColorMap(5);
    Rgb before = trueColour(1);
    OutputTarget = outputToPrinter;
    selectContourColorMap(10);
    selectModelClassColorMap();
    EXPECT_EQ(trueColour(1), before);
    OutputTarget = outputToCanvas;
    ContourSettings.colorScheme = 5;
    // A band count without a layout in the chosen scheme returns 0 and must leave the earlier map
    // in place.
    EXPECT_EQ(selectContourColorMap(11), 0);
    EXPECT_EQ(trueColour(1), before);
}

TEST_F(ColourTables, RebuildingByIdSkipsTheMapsThatAreNotRebuilt) {
    selectGreyStepColorMap();
    EXPECT_EQ(colorMapId, mapGreySteps);
    // Entry 0 is blackened as a marker: it is still black afterwards because the rebuild passes
    // over the grey step map.
    setTrueColorEntryRgb(0, 0, 0, 0);
    rebuildColorMap();
    EXPECT_EQ(trueColour(0), (Rgb{0, 0, 0}));
    // In true colour the plain model map is the default map and records its id.
    selectPlainModelColorMap();
    EXPECT_EQ(colorMapId, mapDefault);
    EXPECT_EQ(trueColour(4), (Rgb{255, 255, 0}));
}

TEST_F(ColourTables, PropertySetMapsHoldOneColourPerSetOrFifteenRamps) {
    for (int i = 0; i < 20; ++i) propertySet(0);
    selectPropertySetColorMap();
    const uint8_t* last = attributeSetTables.propertySetTable[19]->colour;
    // Sets fill the entries from 1, so the set at table position 19 has entry 20.
    EXPECT_EQ(trueColour(20), (Rgb{last[0], last[1], last[2]}));
    paletteColorMode = 1;
    selectPropertySetColorMap();
    // The palette map has a fixed size of 960 entries: with twenty sets there are still only
    // fifteen ramps of 60 after the first 60 entries.
    EXPECT_EQ(colorMapLast - colorMapBase + 1, 60 + 15 * 60);
}

// ---- Lit colours

TEST_F(ColourTables, ShadePositionsSpanTheContrast) {
    shadingContrast = 0;
    // The contrast sets how dark the first shade is: none leaves it at full light, and 100 takes
    // it to no light. The last position has full light at contrast 100 too.
    EXPECT_DOUBLE_EQ(lightFactorOfShade(0), 1.0);
    shadingContrast = 100;
    EXPECT_DOUBLE_EQ(lightFactorOfShade(0), 0.0);
    EXPECT_DOUBLE_EQ(lightFactorOfShade(shadeCount), 1.0);
}

TEST_F(ColourTables, LitColoursFollowTheModesTheBrightnessAndTheSchemes) {
    // A 3-D model, so that the brightness rule lights the lit path.
    analysisSettings.modelClass = modelVolume;
    // Channels are given in 16 bits. Multiplying by 256 puts the value in the high byte, so the
    // expected colours can be read as 200, 100, 50.
    setTrueColorEntryRgb(9, 200 * 256, 100 * 256, 50 * 256);
    setTrueColorEntryRgb(10, 100 * 256, 100 * 256, 100 * 256);
    // Each row sets one rule apart from the rest. For the negative tint, -0.5 scales 200, 100, 50
    // by 1 - 0.5 to 100, 50, 25, which full light then leaves alone.
    struct Row {
        const char* name;
        int16_t index;
        double light, tint;
        int16_t style, role;
        int16_t brightness, scheme;
        Rgb expected;
    } rows[] = {
        {"no brightening at full light", 9, 1.0, 0, 0, 0, 0, 0, {200, 100, 50}},
        {"full brightness turns full light white", 9, 1.0, 0, 0, 0, 100, 0, {255, 255, 255}},
        {"black mode whatever the light", 9, 0.3, 0.5, 1, 0, 0, 0, {0, 0, 0}},
        {"pale mode with a tint is white", 9, 1.0, 0.5, 0, 3, 0, 0, {255, 255, 255}},
        {"a negative tint halves before lighting", 9, 1.0, -0.5, 0, 0, 0, 0, {100, 50, 25}},
        {"highlight orange on the plain path", colourHighlightedOrange, 1.0, 0, 0, 0, 0, 0, {255, 191, 0}},
        {"gray scheme caps the light", 10, 1.0, 0, 0, 0, 0, 4, {100, 100, 100}},
        {"gray scheme at no light", 10, 0.0, 0, 0, 0, 0, 4, {60, 60, 60}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        shadingBrightness = r.brightness;
        ContourSettings.colorScheme = r.scheme;
        uint8_t out[4];
        shadeColorIndex(r.index, r.light, r.tint, r.style, r.role, out);
        EXPECT_EQ((Rgb{out[0], out[1], out[2]}), r.expected);
        EXPECT_EQ(out[3], 0);
    }
}

TEST_F(ColourTables, StylesAndRolesResolveToTheirModes) {
    const struct {
        int16_t style, role, mode;
    } rows[] = {{0, 3, 3}, {1, 2, 0}, {5, 3, 4}, {1, 4, 1}, {2, 1, 0}, {6, 4, 3}, {2, 3, 2},
                {3, 0, 3}, {7, 1, 4}, {3, 4, 0}, {4, 0, 4}, {8, 2, 3}, {4, 3, 0}, {4, 5, -1}, {9, 0, -1}};
    // Style and role together choose the mode, and neither does so alone: role 3 gives mode 3 with
    // style 0 but mode 0 with style 4. A pair without a mode, such as role 5 or style 9, gives -1.
    for (const auto& r : rows) EXPECT_EQ(resolveShadingMode(r.style, r.role), r.mode) << r.style << "/" << r.role;
}

TEST_F(ColourTables, DepthCueBlendsTowardWhite) {
    setTrueColorEntryRgb(9, 200 * 256, 100 * 256, 0);
    // A plane model, so that the brightening of 3-D models does not enter the result.
    analysisSettings.modelClass = modelPlane;
    depthCuedOn = 1;
    // Each channel becomes c (1 - f) + trunc(255 f). With f = 0.5 the added part is 127, so 200,
    // 100, 0 give 227, 177, 127.
    depthCueFactor = 0.5;
    uint8_t out[4];
    shadeColorIndex(9, 1.0, 0, 0, 0, out);
    EXPECT_EQ((Rgb{out[0], out[1], out[2]}), (Rgb{227, 177, 127}));
    // A face nearer than the nearest node fades by a little below 0: with trunc(255 f) = -5
    // a channel at 0 stays black rather than wrapping round to 251.
    setTrueColorEntryRgb(9, 250 * 256, 100 * 256, 0);
    // Here 250 * 1.02 - 5 = 250 and 100 * 1.02 - 5 = 97, while 0 - 5 is held at 0.
    depthCueFactor = -0.02;
    shadeColorIndex(9, 1.0, 0, 0, 0, out);
    EXPECT_EQ((Rgb{out[0], out[1], out[2]}), (Rgb{250, 97, 0}));
}

}  // namespace
