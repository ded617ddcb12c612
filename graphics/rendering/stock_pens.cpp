// The stock pens and brushes and the selector family. A selector is one row of
// effects applied in a fixed order: width, code, pen, fill brush, edge pen, text.
// The GDI pen is always the stock pen; the code only records what was selected.
#include "graphics/rendering/stock_pens.h"

#include "graphics/rendering/colour_tables.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/rendering/render_switches.h"
#include "platform/drawing_primitives.h"
#include "results/sections_isosurfaces.h"

// Owns the shared pens and brushes and makes them current for drawing. createPenTable fills the
// table from the colour specifications, and it has to run before the selectors, which only look
// handles up. A selector typically describes its effect as a Selection row that apply carries out
// on the selected pen, the text colour and the shared current-pen, brush and edge variables.
// Selectors with a rule first look at the background, the deformed-shape overlay or the display
// options. A few also pass the recorded state on to OpenGL, which does not use the window pens.
PenTableRecord PenTable = {};

namespace {

// Serves pens and brushes alike; the brush rows carry a width of 0, which createPenTable does not
// read.
struct StockColor {
    uint8_t r, g, b;
    uint8_t width;
};
// In the order of StockPen.
const StockColor penSpecs[stockPenCount] = {
    {0, 0, 0, 1},       {0, 0, 0, 3},       {255, 255, 255, 1}, {255, 255, 255, 3}, {127, 127, 127, 1},
    {127, 127, 127, 2}, {191, 191, 191, 1}, {191, 191, 191, 3}, {63, 63, 63, 1},    {223, 223, 223, 1},
    {144, 144, 144, 1}, {255, 0, 0, 1},     {127, 0, 0, 2},     {255, 127, 127, 1}, {255, 127, 127, 2},
    {255, 127, 127, 3}, {255, 159, 159, 1}, {255, 191, 223, 1}, {255, 223, 255, 1}, {255, 0, 255, 1},
    {255, 255, 0, 1},   {255, 255, 191, 1}, {0, 239, 0, 1},     {143, 255, 143, 1}, {63, 255, 63, 2},
    {0, 127, 0, 1},     {0, 127, 0, 2},     {63, 63, 255, 1},   {0, 0, 255, 2},     {127, 127, 255, 1},
    {127, 127, 255, 2}, {159, 159, 255, 1}, {223, 223, 255, 1}, {63, 255, 255, 1},  {47, 191, 191, 1},
    {191, 0, 191, 1},   {191, 0, 191, 2},   {159, 0, 159, 3},   {159, 159, 0, 1},   {159, 127, 0, 2},
};
// In the order of StockBrush.
const StockColor brushSpecs[stockBrushCount] = {
    {0, 0, 0, 0},       {255, 255, 255, 0}, {127, 127, 127, 0}, {191, 191, 191, 0}, {63, 63, 63, 0},
    {223, 223, 223, 0}, {255, 0, 0, 0},     {255, 159, 159, 0}, {255, 127, 127, 0}, {255, 223, 223, 0},
    {0, 0, 255, 0},     {127, 127, 255, 0}, {159, 159, 255, 0}, {223, 223, 255, 0}, {191, 223, 223, 0},
    {47, 191, 191, 0},  {0, 255, 0, 0},     {0, 127, 0, 0},     {255, 255, 191, 0}, {191, 0, 191, 0},
    {255, 223, 255, 0}, {63, 0, 63, 0},     {95, 95, 0, 0},
};
const uint8_t greyRamp[greyRampLevels] = {47, 63, 79, 95, 111, 127, 143, 159, 175, 191, 207, 224};

ColorRef colorOf(const StockColor& c) { return rgbColor(c.r, c.g, c.b); }

// Marks a field of a Selection as untouched. Table indices start at 0, so -1 cannot be mistaken
// for a pen or brush.
constexpr int8_t none = -1;
constexpr int16_t keep = -1;
// Black text packs to 0, so 0 could not stand for no text; a colour packed into three bytes is
// never negative.
constexpr int32_t noText = -1;

// One selector: what it records and what it makes current. keep and none leave a state as it was.
struct Selection {
    // The code is recorded separately from the pen, so two selectors can share a pen and still
    // leave different codes for whoever reads currentPenColor.
    int16_t code, width;
    int8_t pen, brush, edge;
    int32_t text;     // packed colour, noText for none
};

// Only the pen and the text colour are selected at once. The brush and the edge pen are merely
// stored in currentFillBrush and currentEdgePen, for drawing code to pick up, and untouched fields
// keep what an earlier selector left there.
void apply(const Selection& s) {
    if (s.width != keep) currentPenWidth = s.width;
    if (s.code != keep) currentPenColor = s.code;
    if (s.pen != none) selectPen(PenTable.pens[s.pen]);
    if (s.brush != none) currentFillBrush = PenTable.brushes[s.brush];
    if (s.edge != none) currentEdgePen = PenTable.pens[s.edge];
    if (s.text != noText) setTextColor((ColorRef)s.text);
}

int32_t textOf(int r, int g, int b) { return (int32_t)rgbColor(r, g, b); }

// Both flags must be set; the foreground selectors then switch to blue tones.
bool deformedOverlayActive() { return deformedShapeShown && deformedOverlayOn; }

}  // namespace

// Creates only the entries that are still null, so a repeated call neither leaks nor replaces a
// handle already in use. createColorTables, in contrast, is called each time.
void createPenTable() {
    for (int i = 0; i < stockPenCount; ++i)
        if (!PenTable.pens[i]) PenTable.pens[i] = createSolidPen(penSpecs[i].width, colorOf(penSpecs[i]));
    for (int i = 0; i < stockBrushCount; ++i)
        if (!PenTable.brushes[i]) PenTable.brushes[i] = createSolidBrush(colorOf(brushSpecs[i]));
    for (int i = 0; i < greyRampLevels; ++i) {
        ColorRef grey = rgbColor(greyRamp[i], greyRamp[i], greyRamp[i]);
        if (!PenTable.greyRampPens[i]) PenTable.greyRampPens[i] = createSolidPen(1, grey);
        if (!PenTable.greyRampBrushes[i]) PenTable.greyRampBrushes[i] = createSolidBrush(grey);
    }
    createColorTables();
}

// The table is cleared after the deletions so that no entry keeps a dead handle and a later
// createPenTable builds all of them again. Selectors must not run between the two calls.
void deletePenTable() {
    deleteColorIndexPens();
    for (PenRef& pen : PenTable.pens) deleteGdiObject(pen);
    for (BrushRef& brush : PenTable.brushes) deleteGdiObject(brush);
    for (PenRef& pen : PenTable.greyRampPens) deleteGdiObject(pen);
    for (BrushRef& brush : PenTable.greyRampBrushes) deleteGdiObject(brush);
    PenTable = PenTableRecord{};
}

// Reads the specification rather than the pen, so the colour is available before createPenTable
// has run. The index must be a valid stock pen, as it is not checked.
ColorRef stockPenColor(int8_t pen) { return colorOf(penSpecs[pen]); }
ColorRef stockBrushColor(int8_t brush) { return colorOf(brushSpecs[brush]); }

int16_t foregroundPenCode() { return isLightBackground() ? penCodeBlack : penCodeWhite; }

// Needs an exact match: on a light background 255, 255, 255 is background and 254, 255, 255 is
// not. As the three channels are compared with one value, their order does not matter.
bool isBackgroundColor(const uint8_t* rgb) {
    uint8_t v = isLightBackground() ? 255 : 0;
    return rgb[0] == v && rgb[1] == v && rgb[2] == v;
}

// ---------------------------------------------------------------------------
// The fixed selectors

void selectBlackPen() { apply({penCodeBlack, 1, penBlack1, none, none, noText}); }
void selectBlackPenAndBrush() { apply({penCodeBlack, 1, penBlack1, brushBlack, none, noText}); }
// Leaves currentPenWidth as it was, although the selected pen is one pixel wide.
void selectBlackPenBrushAndText() {
    apply({penCodeBlack, keep, penBlack1, brushBlack, penBlack1, textOf(0, 0, 0)});
}
// Records the black code with the brush while the selected window pen stays, so code and pen may
// differ afterwards.
void setBlackFillBrush() { apply({penCodeBlack, keep, none, brushBlack, none, noText}); }
void selectWhitePen() { apply({penCodeWhite, 1, penWhite1, none, none, noText}); }
void selectWhitePenAndBrush() { apply({penCodeWhite, 1, penWhite1, brushWhite, none, noText}); }
void selectGreyPen() { apply({penCodeGrey, 1, penGrey1, none, none, noText}); }
void setGreyFillBrush() { apply({penCodeGrey, 1, none, brushGrey, none, noText}); }
// Sets the edge pen too, unlike selectors that give none there and so leave the edge of an earlier
// selector in force.
void selectGreyPenBrushAndText() {
    apply({penCodeGrey, 1, penGrey1, brushGrey, penGrey1, textOf(127, 127, 127)});
}
void selectLightGreyPen() { apply({penCodeLightGrey, 1, penLightGrey1, none, none, noText}); }
void setLightGreyFillBrush() { apply({penCodeLightGrey, 1, none, brushLightGrey, none, noText}); }
void selectLightGreyPenBrushAndText() {
    apply({penCodeLightGrey, 1, penLightGrey1, brushLightGrey, penLightGrey1, textOf(223, 223, 223)});
}
void selectSilverPen() { apply({penCodeSilver, 1, penSilver1, none, none, noText}); }
void setSilverFillBrush() { apply({penCodeSilver, 1, none, brushSilver, none, noText}); }
void selectSilverPenBrushAndText() {
    apply({penCodeSilver, 1, penSilver1, brushSilver, none, textOf(191, 191, 191)});
}
// Uses the same pen and brush as the silver selectors but records the dimmed code, which is what
// tells the two apart later.
void selectDimPenAndBrush() { apply({penCodeDimmedOnLight, 1, penSilver1, brushSilver, none, noText}); }
void selectDimPenNoWidth() { apply({penCodeDimmedOnLight, keep, penSilver1, none, none, noText}); }
void selectThickDimPen() { apply({penCodeDimmedOnLight, keep, penSilver3, none, none, noText}); }
void selectRedPen() { apply({penCodeRed, 1, penRed1, none, none, noText}); }
// Differs from selectRedPen only in leaving currentPenWidth alone, for callers that have set a
// width of their own.
void selectRedPenNoWidth() { apply({penCodeRed, keep, penRed1, none, none, noText}); }
void setRedFillBrush() { apply({penCodeRed, 1, none, brushRed, none, noText}); }
void selectRedPenBrushAndText() { apply({penCodeRed, 1, penRed1, brushRed, none, textOf(255, 0, 0)}); }
void selectSalmonPen() { apply({penCodeSalmon, 1, penSalmon1, none, none, noText}); }
void selectSalmonPenBrushAndText() {
    apply({penCodeSalmon, 1, penSalmon1, brushSalmon, none, textOf(255, 159, 159)});
}
void selectPinkPen() { apply({penCodePink, 1, penPink1, none, none, noText}); }
void selectPinkPenNoWidth() { apply({penCodePink, keep, penPink1, none, none, noText}); }
void selectPinkPenAndBrush() { apply({penCodePink, 1, penPink1, brushPink, none, noText}); }
// Sets no pen, so outlines continue in whatever pen was selected before.
void setPalePinkBrushAndText() { apply({penCodePalePink, 1, none, brushPalePink, none, textOf(255, 223, 223)}); }
void selectRosePen() { apply({penCodeRose, 1, penRose1, none, none, noText}); }
void selectBluePen() { apply({penCodeBlue, 1, penBlue1, none, none, noText}); }
void selectBluePenAndBrush() { apply({penCodeBlue, 1, penBlue1, brushPureBlue, none, noText}); }
void selectBluePenBrushAndText() { apply({penCodeBlue, 1, penBlue1, brushPureBlue, none, textOf(0, 0, 255)}); }
// The blue pen becomes both the selected pen and the edge pen; the fill brush stays.
void selectBluePenAsEdge() { apply({penCodeBlue, 1, penBlue1, none, penBlue1, noText}); }
void setBlueFillBrush() { apply({penCodeBlue, 1, none, brushPureBlue, none, noText}); }
void selectLightBluePen() { apply({penCodeLightBlue, 1, penLightBlue1, none, none, noText}); }
void setLightBlueFillBrush() { apply({penCodeLightBlue, 1, none, brushLightBlue, none, noText}); }
void selectLightBluePenBrushAndText() {
    apply({penCodeLightBlue, 1, penLightBlue1, brushLightBlue, none, textOf(159, 159, 255)});
}
// Selects the same pen as selectBluePen; only the recorded code differs, being the highlight's.
void selectThinBluePen() { apply({penCodeHighlight, 1, penBlue1, none, none, noText}); }
void selectHighlightPenAndBrush() { apply({penCodeHighlight, 1, penBlue1, brushMidBlue, none, noText}); }
void selectPaleBluePenAndBrush() { apply({penCodePaleBlue, 1, penPaleBlue1, brushPaleBlue, none, noText}); }
void selectMidBluePen() { apply({penCodeMidBlue, keep, penMidBlue1, none, none, noText}); }
void selectCyanPen() { apply({penCodeCyan, 1, penCyan1, none, none, noText}); }
void setPaleTealBrush() { apply({penCodePaleTeal, 1, none, brushPaleTeal, none, noText}); }
void selectTealPenBrushAndText() { apply({penCodeTeal, 1, penTeal1, brushTeal, none, textOf(47, 191, 191)}); }
void selectGreenPen() { apply({penCodeGreen, 1, penGreen1, none, none, noText}); }
void selectGreenPenBrushAndText() {
    apply({penCodeGreen, 1, penGreen1, brushBrightGreen, none, textOf(0, 255, 0)});
}
void selectLightGreenPen() { apply({penCodeLightGreen, 1, penLightGreen1, none, none, noText}); }
// Shares its code with selectLightGreenPen and differs in the recorded width and the stock pen.
void selectWideLightGreenPen() { apply({penCodeLightGreen, 2, penBrightGreen2, none, none, noText}); }
void selectDarkGreenPenAndText() { apply({penCodeDarkGreen, 1, penDarkGreen1, none, none, textOf(0, 127, 0)}); }
void selectDarkGreenPenBrushAndText() {
    apply({penCodeDarkGreen, 1, penDarkGreen1, brushDarkGreen, none, textOf(0, 127, 0)});
}
void selectOlivePen() { apply({penCodeOlive, 1, penOlive1, none, none, noText}); }
void selectWideOlivePen() { apply({penCodeOlive, 1, penBrownOlive2, none, none, noText}); }
void selectYellowPen() { apply({penCodeYellow, 1, penYellow1, none, none, noText}); }
void selectLightYellowBrush() { apply({penCodeLightYellow, 1, none, brushLightYellow, none, noText}); }
void selectLightYellowPenBrushAndText() {
    apply({penCodeLightYellow, 1, penLightYellow1, brushLightYellow, penLightYellow1, textOf(255, 255, 0)});
}
void selectPurplePen() { apply({penCodePurple, 1, penPurple1, none, none, noText}); }
void selectPurplePenAndBrush() { apply({penCodePurple, 1, penPurple1, brushPurple, none, noText}); }
void selectPurpleMarkerPen() { selectPurplePenAndBrush(); }
// Records the purple code although pen and brush are pale magenta, so anything drawn by code
// cannot tell it from purple.
void selectPaleMagentaPenAndBrush() {
    apply({penCodePurple, 1, penPaleMagenta1, brushPaleMagenta, none, noText});
}
void selectMagentaPen() { apply({penCodeMagenta, 1, penMagenta1, none, none, noText}); }
// Keeps the recorded code, so currentPenColor still names the colour chosen before the rubber
// band.
void selectRubberBandPen() { apply({keep, 1, penRubberBand1, none, none, noText}); }

// Goes past apply: only the selected pen changes, while the recorded code and width still describe
// the previous selector.
void selectBlackPenOnly() { selectPen(PenTable.pens[penBlack1]); }
// Takes black on a light background and white on a dark one, records the width 3 and keeps the
// code.
void selectThickContrastPen() {
    apply({keep, 3, isLightBackground() ? penBlack3 : penWhite3, none, none, noText});
}
void selectRubberBandPenOnly() { selectPen(PenTable.pens[penRubberBand1]); }
// The wide variants record the width 2 along with the two-pixel pen, so code that reads
// currentPenWidth agrees with the window pen.
void selectWideDarkRedPen() { apply({penCodeRed, 2, penDarkRed2, none, none, noText}); }
void selectWideLightRedPen() { apply({penCodePink, 2, penPink2, none, none, noText}); }
void selectWideDarkGreenPen() { apply({penCodeGreen, 2, penDarkGreen2, none, none, noText}); }
void selectWidePureBluePen() { apply({penCodeBlue, 2, penPureBlue2, none, none, noText}); }
void selectWideHighlightPen() { apply({penCodeHighlight, 2, penMidBlue2, none, none, noText}); }
void selectWidePurplePen() { apply({penCodePurple, 2, penPurple2, none, none, noText}); }
void selectWideGreyPen() { apply({penCodeGrey, 2, penGrey2, none, none, noText}); }
void selectThickPinkPen() { apply({penCodePink, 3, penPink3, none, none, noText}); }
void selectThickDarkMagentaPen() { apply({penCodeDarkMagenta, 3, penDarkMagenta3, none, none, noText}); }

// ---------------------------------------------------------------------------
// Selectors with a rule

void selectForegroundPenAndFill() {
    // The background is asked once and decides pen and brush together, so outline and fill have
    // the same colour. The edge pen is left alone; selectForegroundPenAndBrush adds it.
    bool light = isLightBackground();
    apply({foregroundPenCode(), 1, light ? penBlack1 : penWhite1, light ? brushBlack : brushWhite, none, noText});
}

void selectForegroundPen() {
    // While the overlay is active, the pen turns blue and the fill brush is left as it was;
    // otherwise the brush is replaced as well.
    if (deformedOverlayActive()) {
        apply({penCodeBlue, 1, penBlue1, none, none, noText});
        return;
    }
    selectForegroundPenAndFill();
}

void selectForegroundPenAndBrush() {
    selectForegroundPenAndFill();
    // Completes the shared foreground selection with a matching edge pen. It ignores the overlay,
    // unlike selectForegroundPen.
    currentEdgePen = PenTable.pens[isLightBackground() ? penBlack1 : penWhite1];
}

// Uses the background's own colour for pen, brush and edge: white on a light background, black on
// a dark one. The recorded width stays.
void selectInverseForegroundPenAndBrush() {
    bool light = isLightBackground();
    int8_t pen = light ? penWhite1 : penBlack1;
    apply({light ? penCodeWhite : penCodeBlack, keep, pen, light ? brushWhite : brushBlack, pen, noText});
}

// Sets only the pen, its code and its width, leaving the fill brush in place and ignoring the
// overlay.
void selectContrastPen() { apply({foregroundPenCode(), 1, isLightBackground() ? penBlack1 : penWhite1, none, none, noText}); }

// Takes light blue under the overlay, without touching the brush. Otherwise it takes silver on a
// light background and dark grey on a dark one, each with a code of its own and a matching brush.
void selectDimmedForegroundPen() {
    if (deformedOverlayActive()) {
        apply({penCodeLightBlue, 1, penLightBlue1, none, none, noText});
        return;
    }
    if (isLightBackground())
        apply({penCodeDimmedOnLight, 1, penSilver1, brushSilver, none, noText});
    else
        apply({penCodeDimmedOnDark, 1, penDarkGrey1, brushDarkGrey, none, noText});
}

void selectHighlightPen() {
    // Option 1 gives a one-pixel highlight and any other value a two-pixel one; the code and the
    // brush are the same in both cases.
    if (DisplayOptions.highlightLineOption == 1)
        apply({penCodeHighlight, 1, penBlue1, brushMidBlue, none, noText});
    else
        apply({penCodeHighlight, 2, penMidBlue2, brushMidBlue, none, noText});
    // The OpenGL colour call takes no argument, so apply has to record the code and the width
    // before these two calls.
    applyPenColorToGl();
    setGlLineWidth(currentPenWidth);
}

void applyWidePurplePen() {
    apply({keep, 2, penPurple2, brushPurple, none, noText});
    // Outside the OpenGL view the recorded code is left as it was, so only the window pen, the
    // brush and the width have changed.
    if (!openGlViewFlag) return;
    currentPenColor = penCodePurple;
    applyPenColorToGl();
    currentPenWidth = 2;
}

void applyPinkPen() {
    apply({keep, 1, penPink1, brushPink, none, noText});
    // In a window view it stops here with the pink pen selected and the earlier code still
    // recorded.
    if (!openGlViewFlag) return;
    // OpenGL shows these in salmon, not in the pink of the window pen.
    currentPenColor = penCodeSalmon;
    applyPenColorToGl();
}

// ---------------------------------------------------------------------------
// Text colours

void setTextColorBlack() { setTextColor(rgbColor(0, 0, 0)); }
void setTextColorWhite() { setTextColor(rgbColor(255, 255, 255)); }
void setTextColorGrey() { setTextColor(rgbColor(127, 127, 127)); }
void setTextColorLightGrey() { setTextColor(rgbColor(223, 223, 223)); }
// A lighter red than setTextColorPureRed: green and blue are 63 instead of 0.
void setTextColorRed() { setTextColor(rgbColor(255, 63, 63)); }
void setTextColorPureRed() { setTextColor(rgbColor(255, 0, 0)); }
void setTextColorBlue() { setTextColor(rgbColor(0, 0, 255)); }
void setTextColorSkyBlue() { setTextColor(rgbColor(63, 127, 255)); }
// Changes the text colour alone; pen, brush and recorded code stay, unlike with the selectors that
// also set text.
void setForegroundTextColor() { isLightBackground() ? setTextColorBlack() : setTextColorWhite(); }
// Gives text in the background's colour, readable only over a fill of the foreground colour or
// another contrasting one.
void setInverseForegroundTextColor() { isLightBackground() ? setTextColorWhite() : setTextColorBlack(); }
