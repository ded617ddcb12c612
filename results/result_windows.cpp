// Result window handles, the contour legend and captions in the label cell and font of
// the label size class, the loading of stored steps and the contour hover pointer.
// LEAST: the result windows and the frame-section image arrive with the result views.
#include "results/result_windows.h"

#include "graphics/rendering/model_line_redraws.h"
#include "platform/product_variants.h"

#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/result_overlay_masks.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "analysis/drivers/solve_command.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/stage_table.h"
#include "model/work_lists.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/print_job_state.h"
#include "results/contours_animation.h"
#include "results/deformed_shape.h"
#include "results/member_diagrams.h"
#include "results/member_section_results.h"
#include "results/result_menus.h"
#include "results/result_steps.h"
#include "results/unit_system.h"
#include "session/tool_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

// Draws the contour legend and result captions into the view image or onto the printed page,
// answers hit tests on them, and loads stored result steps from the model file. ContourScaleFrame
// holds where the legend and captions stand; the reset, move and logo functions change it, and the
// drawing and hit-test functions read it. Each scale drawing refills scaleBandRects and restarts
// legendTexts, so both describe the scale drawn last, and getContourScaleValueAt turns a point
// back into a value from those rectangles. Step loading runs from loadCurrentResultStep, which
// picks the list and record, down to loadResultStepOf, which replaces the result directory or
// leaves it as it was.
WindowRef dynamicResponseWindow = nullptr;
WindowRef mohrCircleWindow = nullptr;
WindowRef multiStepViewWindow = nullptr;
WindowRef multiStepViewWindowB = nullptr;
WindowRef clipSectionDiagramWindow = nullptr;
WindowRef yieldSurfaceWindow = nullptr;
WindowRef frameAnimationWindow = nullptr;

// Nonzero makes showContourHoverCursor show the probe pointer in place of the arrow.
uint8_t contourProbeFlag = 0;

uint8_t resultOverlayFlag = 0;

// The same place resetContourScaleFrame computes for a label height of 12 without the logo:
// captions at y 15, the column two label lines lower at 39 and 400 pixels high.
ContourScaleFrameRecord ContourScaleFrame = {1, 30, 75, 39, 439, 10, 15};
// Band 0 is the top of the column and carries the highest values. The rectangles hold page pixels
// after a printed scale and view pixels after the others.
ScaleBandRect scaleBandRects[101] = {};
char contourCaptionText[96] = "";

int16_t labelCharWidth = 6, labelCharHeight = 12;

// Classes go in pairs: 1 and 2 give a 6 by 12 cell, 3 and 4 give 7 by 14, 5 and 6 give 8 by 16, 7
// and 8 give 9 by 18. A class outside 1 to 8 keeps the cell set before. Legend and caption
// positions are computed from this cell, so it has to be current before they are.
int16_t updateLabelCharSize() {
    int16_t c = DisplayOptions.fontSizeClass;
    if (c >= 1 && c <= 8) {
        labelCharWidth = (int16_t)(6 + (c - 1) / 2);
        labelCharHeight = (int16_t)(2 * labelCharWidth);
    }
    return c;
}

// The scale drawings keep the returned font and select it again when their text is done. A class
// outside 1 to 8 selects nothing and returns null, which they take as nothing to restore.
FontRef selectScaledLabelFont() {
    switch (DisplayOptions.fontSizeClass) {
    case 1: case 2: case 3: return selectFontArial14();
    case 4: return selectFontArialBold15();
    case 5: return selectFontArial16();
    case 6: return selectFontArialBold16();
    case 7: return selectFontArial18();
    case 8: return selectFontArialBold18();
    default: return nullptr;
    }
}

// Codes 7 to 12 are accepted. On the printer the size is the code times the print scale with the
// fraction cut off, so code 9 at scale 2.5 asks for 22. That branch returns null although a font
// was selected, so a caller gets no font to put back.
FontRef selectFontBySizeCode(int16_t code) {
    if (code < 7 || code > 12) return nullptr;
    if (OutputTarget == outputToPrinter) {
        selectPrinterFont(printerFontKind, std::trunc(code * printScale));
        return nullptr;
    }
    switch (code) {
    case 7: return selectFontArial10();
    case 8: return selectFontArial12();
    case 9: return selectFontArial13();
    case 10: return selectFontArial14();
    case 11: return selectFontArial16();
    default: return selectFontArial18();
    }
}

// The buffer must hold at least 32 characters. Six significant digits are kept: 1234567 becomes
// 1.23457e+06.
void formatNumberG(double value, char* buffer) { std::snprintf(buffer, 32, "%g", value); }

// A class outside 1 to 8, or a product variant with neither table, leaves the logo size as it is.
// Class 5 takes row (5 - 1) / 2 = 2, which is 28 by 134 in the standard table.
void selectLogoForSizeClass() {
    int16_t c = DisplayOptions.fontSizeClass;
    if (c < 1 || c > 8) return;
    // Height and width by pairs of classes.
    static const int32_t standard[4][2] = {{22, 105}, {24, 117}, {28, 134}, {32, 151}};
    static const int32_t geotechnical[4][2] = {{34, 154}, {36, 166}, {39, 178}, {42, 193}};
    const int32_t(*sizes)[2] = isStandardOrFlowVariant() ? standard : isGeotechnicalVariant() ? geotechnical : nullptr;
    if (sizes) setViewLogoSize(sizes[(c - 1) / 2][0], sizes[(c - 1) / 2][1]);
}

// Puts the legend and captions back at their default place. The label cell is updated first
// because the column's top is computed from its height; with a stale cell the captions would
// overlap the column or stand too far from it.
void resetContourScaleFrame() {
    ContourScaleFrameRecord& f = ContourScaleFrame;
    updateLabelCharSize();
    selectLogoForSizeClass();
    f.barLeft = 1, f.barRight = 30, f.textLeft = 75;
    f.captionX = 10;
    // The legend starts below the logo when the result pictures show it.
    int32_t offset = resultBackgroundTitleShown ? toolState[22] + 8 : 0;
    f.captionY = (int16_t)(offset + 15);
    f.scaleTop = (int16_t)(f.captionY + 2 * labelCharHeight);
    f.scaleBottom = (int16_t)(f.scaleTop + 400);
}

// Moves the column but not the captions, which setCaptionPosition places. The offsets 29 and 74
// keep the default widths, where a left edge of 1 gives 30 and 75, and the height stays 400.
// Nothing is stored while the scale is hidden.
void moveContourScale(int16_t left, int16_t top) {
    if (!contourScaleShown) return;
    ContourScaleFrameRecord& f = ContourScaleFrame;
    f.barLeft = left, f.barRight = (int16_t)(left + 29), f.textLeft = (int16_t)(left + 74);
    f.scaleTop = top, f.scaleBottom = (int16_t)(top + 400);
    // The scale is drawn into the view image: the picture under its old place comes back first.
    if (DisplayMode == displayContours) drawContourView(true);
    else drawContourScaleOverlay(1);
}

// To be called after resultBackgroundTitleShown has changed: the legend moves down by the logo's
// room when the title is now shown and up by the same amount when it is now hidden. A second call
// without a change of the flag would shift it again.
void followResultLogo() {
    ContourScaleFrameRecord& f = ContourScaleFrame;
    int32_t shift = toolState[22] + 8;
    if (!resultBackgroundTitleShown) shift = -shift;
    // A legend the user dragged up to the top stays in the view.
    f.captionY = (int16_t)std::max(0, f.captionY + shift);
    int32_t top = std::max(0, f.scaleTop + shift);
    // The bottom is computed while scaleTop still holds the old value, so the column keeps its
    // height even when the new top was held at 0. Storing the top first would lose that height.
    f.scaleBottom = (int16_t)(top + f.scaleBottom - f.scaleTop);
    f.scaleTop = (int16_t)top;
}

// The right and bottom edges of the captions, whether they are drawn, and whether they are a
// diagram's extremes. The left and top edges are captionX and captionY of ContourScaleFrame.
ResultCaptionBox resultCaptionBox = {0, 0, 0, 0};

namespace {

bool extremeCaptionsShown() { return resultCaptionBox.extremes && anyDiagramShown(); }

}  // namespace

// The new place is stored even when no caption is drawn, so the next drawing uses it; the view is
// redrawn just when a caption stands in it.
void setCaptionPosition(int16_t x, int16_t y) {
    ContourScaleFrame.captionX = x;
    ContourScaleFrame.captionY = y;
    // The captions are drawn into the view image: the picture under their old place comes back.
    if (!resultCaptionBox.drawn) return;
    if (DisplayMode == displayContours) drawContourView(true);
    else if (extremeCaptionsShown()) refreshDiagramView();
}

// The drawn flag alone is not enough, since it stays set when the display mode changes; the
// captions must also belong to what is shown now, a contour with its scale or a diagram with its
// extremes. The right and bottom edges lie outside the box.
bool isOnResultCaptions(int32_t x, int32_t y) {
    const ContourScaleFrameRecord& f = ContourScaleFrame;
    bool shown = (contourScaleShown && DisplayMode == displayContours) || extremeCaptionsShown();
    return resultCaptionBox.drawn && shown && x >= f.captionX && x < resultCaptionBox.right && y >= f.captionY &&
           y < resultCaptionBox.bottom;
}

bool isOnContourScale(int32_t x, int32_t y) {
    const ContourScaleFrameRecord& f = ContourScaleFrame;
    return contourScaleShown && DisplayMode == displayContours && x >= f.barLeft && x < f.barRight &&
           y >= f.scaleTop && y < f.scaleBottom;
}

// Stage and step indices count from 0 and are shown from 1. Stage index 2 with the item "Sxx" in a
// contour view gives "<Step 3>Contour: Sxx". A staged analysis takes precedence over a transient
// one, and other analyses get no prefix.
void buildResultCaptionLine(char* text, size_t capacity) {
    char prefix[32] = "";
    if (analysisSettings.staged)
        std::snprintf(prefix, sizeof prefix, "<Step %d>", (int)stageTables.currentStageIndex + 1);
    else if (isTransientFieldAnalysis())
        std::snprintf(prefix, sizeof prefix, "<Step %d>", (int)currentResultStep + 1);
    const char* displacement = DeformedShapeSettings.showIncrement ? "Displacement Increment: " : "Displacement: ";
    const char* mode = DisplayMode == displayContours        ? "Contour: "
                       : DisplayMode == displayIsoSurfaces   ? "Iso-surface: "
                       : DisplayMode == displaySurfacePlot   ? "Surface Plot: "
                       : DisplayMode == displayVectors       ? "Vector: "
                       : DisplayMode == displayDeformedShape ? displacement
                                                             : " ";
    std::snprintf(text, capacity, "%s%s%s", prefix, mode, contourCaptionText);
}

namespace {

void setRedCaptionTextColor() { setTextColor(colorRefFromRgbWords(255, 63, 63)); }

}  // namespace

// Returns false with an empty text when there is no factor to show, and sets red for a safety or
// failure factor. Outside a material nonlinear static analysis there is none.
bool formatFactorCaption(char* text, size_t capacity, bool* red) {
    text[0] = 0;
    *red = false;
    if (!isMaterialNonlinearStatic()) return false;
    const AnalysisSettings& a = analysisSettings;
    // With method 0 the factor comes from strength reduction, and it is shown just on the side the
    // analysis looks for: 1 or more for a safety factor, 1 or less for a failure factor. A safety
    // run at 1.25 gives "(SAFETY FACTOR=1.250)", one at 0.9 gives no caption unless the failure
    // analysis is also set.
    if (a.factorMethod == 0) {
        double f = strengthReductionFactor;
        if (!((a.safetyFactorAnalysis && f >= 1.0) || (a.failureFactorAnalysis && f <= 1.0))) return false;
        std::snprintf(text, capacity, "(SAFETY FACTOR=%5.3f)", f);
        *red = true;
        return true;
    }
    // With the other methods a step that did not converge marks failure, so its load factor is
    // shown as the failure factor. This comes before the safety-factor test and holds whether or
    // not that analysis is set.
    if (CurrentResultStep.notConverged) {
        std::snprintf(text, capacity, "(FAILURE FACTOR=%5.3f)", CurrentResultStep.loadFactor);
        *red = true;
        return true;
    }
    if (!a.safetyFactorAnalysis) return false;
    std::snprintf(text, capacity, "(LOAD FACTOR=%5.3f)", CurrentResultStep.loadFactor);
    return true;
}

// Texts and positions of the legend drawn last. The scale drawings set the count back to 0;
// drawResultCaptions appends to the list, so calling it by itself does not start a new one.
LegendText legendTexts[legendTextRoom];
int16_t legendTextCount = 0;
char secondCaptionText[96] = "";
int16_t isoSurfaceCount = 0;
double isoSurfaceValues[contourLevelRoom] = {};
// Set after the scale with one value per band was drawn, and cleared when drawContourScale draws
// the scale with values at the band edges.
uint8_t bandValueScaleDrawn = 0;

namespace {

void keepLegendText(int32_t x, int32_t y, const char* text) {
    // A text beyond the room is still drawn by the caller but not kept.
    if (legendTextCount >= legendTextRoom) return;
    LegendText& t = legendTexts[legendTextCount++];
    t.x = x, t.y = y;
    std::snprintf(t.text, sizeof t.text, "%s", text);
}

// The colour is passed as a function because an outlined text needs two: the inverse foreground
// colour for the outline and its own for the letters.
void writeLegendText(int32_t x, int32_t y, const char* text, bool outlined, void (*ownColour)()) {
    if (outlined) {
        drawTextOutlined(x, y, text, setInverseForegroundTextColor, ownColour);
    } else {
        ownColour();
        drawTextAt(x, y, text);
    }
    keepLegendText(x, y, text);
}

// Bands of equal height from the column's top, band 0 at the top; with fewer than 100 a
// one-pixel line is left between bands.
void computeBandRects(int32_t top, int32_t bottom, int16_t n) {
    // Whole pixels per band. From 39 to 439 with 10 bands the height is 40, so band 0 covers 39 to
    // 78 and band 1 starts at 79. With 9 bands the height is 44 and the few pixels left over stay
    // empty at the foot of the column.
    int32_t h = (bottom - top) / n;
    for (int16_t i = 0; i < n; ++i) {
        scaleBandRects[i].top = (int16_t)(top + i * h);
        scaleBandRects[i].bottom = (int16_t)(scaleBandRects[i].top + (n == 100 ? h : h - 1));
    }
}

// Rounds to the nearest page pixel: 39 at a scale of 2.5 is 97.5 and becomes 98.
int16_t printScaled(int32_t v) { return (int16_t)std::lround(v * printScale); }

// Band i takes the colour of band number n - i: the highest colour at the top. The right
// and bottom edges are outside the band, as a rectangle fill leaves them.
void fillScaleBands(int32_t left, int32_t right, int16_t n) {
    for (int16_t i = 0; i < n; ++i) {
        uint8_t rgb[3];
        contourBandColour((int16_t)(n - 1 - i), n, rgb);
        for (int32_t y = scaleBandRects[i].top; y < scaleBandRects[i].bottom; ++y)
            for (int32_t x = left; x < right; ++x) setPixelRgb(x, y, rgb[0], rgb[1], rgb[2]);
    }
}

}  // namespace

// Draws into whatever target is open; drawContourScaleOverlay opens and closes the view image
// around it.
void drawContourScale() {
    if (!contourScaleShown) return;
    const ContourScaleFrameRecord& f = ContourScaleFrame;
    int16_t n = ContourSettings.bandCount;
    // The n bands have n + 1 edge values, and levels[n] is read below, so n itself must lie inside
    // the level table.
    if (n < 1 || n >= contourLevelRoom) return;
    legendTextCount = 0;
    updateLabelCharSize();
    drawViewLogo(resultBackgroundTitleShown != 0);
    // The rectangles are always computed anew in view pixels, because the printing branch below
    // overwrites them with page pixels. Scaling rectangles left from an earlier page would enlarge
    // them twice.
    computeBandRects(f.scaleTop, f.scaleBottom, n);
    int32_t left = f.barLeft, right = f.barRight, gap = 4, drop = 4;
    char text[256];
    FontRef before = selectScaledLabelFont();
    if (isPrinting()) {
        // The page has more pixels than the view: the column and its gaps grow with it.
        for (int16_t i = 0; i < n; ++i)
            scaleBandRects[i] = {printScaled(scaleBandRects[i].top), printScaled(scaleBandRects[i].bottom)};
        left = printScaled(left), right = printScaled(right), gap = printScaled(gap), drop = printScaled(drop);
    } else if (ContourSettings.whiteScaleBackground) {
        // The legend on a plain box of the view's background, as wide as the lowest value.
        formatContourNumber(ContourLevels.levels[0], text, sizeof text);
        int32_t w = 0, th = 0;
        measureTextExtent(text, &w, &th);
        fillRectWithBackground(left, scaleBandRects[0].top - 5, 4 + right + w + 5 - 1, scaleBandRects[n - 1].bottom + 8 - 1);
    }
    fillScaleBands(left, right, n);
    // One value more than there are bands: each band's top edge, and at i = n the bottom edge of
    // the last. Levels rise with their index, so the top edge gets levels[n] and the bottom one
    // levels[0].
    for (int16_t i = 0; i <= n; ++i) {
        // A hundred bands are too low for a value each; every fifth edge is labelled, which gives
        // 21 values.
        if (n == 100 && i % 5 != 0) continue;
        int32_t y = (i < n ? scaleBandRects[i].top : scaleBandRects[n - 1].bottom) + drop;
        formatContourNumber(ContourLevels.levels[n - i], text, sizeof text);
        writeLegendText(right + gap, y, text, !ContourSettings.whiteScaleBackground, setForegroundTextColor);
    }
    drawResultCaptions();
    if (before) selectFont(before);
    int32_t unitTop = scaleBandRects[n - 1].bottom + 4;
    // The unit labels return the y where they ended, and a line of them takes one and a half label
    // heights. With a label height of 12, ending 36 pixels below unitTop means two lines, and the
    // plastic zone sample moves down by as many.
    int32_t unitLines = (drawLegendUnitLabels(f.barLeft, unitTop) - unitTop) / ((3 * labelCharHeight) / 2);
    drawPlasticZoneSample(scaleBandRects[n - 1].bottom, scaleBandRects[0].bottom - scaleBandRects[0].top, unitLines);
    bandValueScaleDrawn = 0;
}

// The recovery view has a fixed column from y 20 to 320 and does not follow ContourScaleFrame or
// the switch that hides the main scale. It still refills scaleBandRects, so these no longer
// describe the main view's scale afterwards.
void drawRecoveryViewContourScale() {
    int16_t n = ContourSettings.bandCount;
    if (n < 1 || n >= contourLevelRoom) return;
    legendTextCount = 0;
    computeBandRects(20, 20 + 300, n);
    const int32_t left = 1, right = 15, labelX = 19, drop = 4;
    if (ContourSettings.whiteScaleBackground && !isPrinting())
        for (int32_t y = 15; y < scaleBandRects[n - 1].bottom + 8; ++y)
            for (int32_t x = left; x < 75; ++x) setPixelRgb(x, y, 255, 255, 255);
    fillScaleBands(left, right, n);
    char text[256];
    for (int16_t i = 0; i <= n; ++i) {
        if (n == 100 && i % 5 != 0) continue;
        int32_t y = (i < n ? scaleBandRects[i].top : scaleBandRects[n - 1].bottom) + drop;
        formatContourNumber(ContourLevels.levels[n - i], text, sizeof text);
        writeLegendText(labelX, y, text, true, setForegroundTextColor);
    }
}

// Takes its height from the caller's top but its left and right edges from ContourScaleFrame. The
// column starts 5 pixels below top, so the white box shows a margin above it. Like the recovery
// view's scale it draws whether or not the main scale is shown.
void drawAdaptiveViewContourScale(int32_t top) {
    int16_t n = ContourSettings.bandCount;
    if (n < 1 || n >= contourLevelRoom) return;
    legendTextCount = 0;
    computeBandRects(top + 5, top + 5 + 400, n);
    const ContourScaleFrameRecord& f = ContourScaleFrame;
    const int32_t left = f.barLeft, right = f.barRight, gap = 4, drop = 4;
    if (ContourSettings.whiteScaleBackground && !isPrinting())
        for (int32_t y = top; y < scaleBandRects[n - 1].bottom + 8; ++y)
            for (int32_t x = left; x < 405; ++x) setPixelRgb(x, y, 255, 255, 255);
    fillScaleBands(left, right, n);
    char text[256];
    for (int16_t i = 0; i <= n; ++i) {
        if (n == 100 && i % 5 != 0) continue;
        int32_t y = (i < n ? scaleBandRects[i].top : scaleBandRects[n - 1].bottom) + drop;
        formatContourNumber(ContourLevels.levels[n - i], text, sizeof text);
        writeLegendText(right + gap, y, text, true, setForegroundTextColor);
    }
}

// Writes the result item on the first line and a second contour item under it, with the member
// extremes or the factor caption to the right of the first. The text kept in the caption strings
// decides what appears; an empty string leaves its line out.
void drawResultCaptions() {
    const ContourScaleFrameRecord& f = ContourScaleFrame;
    char first[256] = "", second[128] = "";
    if (contourCaptionText[0]) buildResultCaptionLine(first, sizeof first);
    if (secondCaptionText[0]) std::snprintf(second, sizeof second, "Contour: %s", secondCaptionText);
    size_t firstLength = std::strlen(first), secondLength = std::strlen(second);
    int32_t lines = (firstLength > 0) + (secondLength > 0);
    // Cleared before the early return, so a caption that is no longer drawn cannot be picked up at
    // its old place.
    resultCaptionBox.drawn = 0;
    if (lines == 0) return;
    // The box counts in label cells, so a caption can be picked up wherever its font ends.
    int32_t right = f.captionX + labelCharWidth * (int32_t)std::max(firstLength, secondLength);
    resultCaptionBox = {(int16_t)right, (int16_t)(f.captionY + labelCharHeight * lines), 1, 0};
    if (secondLength) writeLegendText(f.captionX, f.captionY + labelCharHeight, second, true, setForegroundTextColor);
    if (!firstLength) return;
    writeLegendText(f.captionX, f.captionY, first, true, setForegroundTextColor);
    char text[96];
    bool red = false;
    // Counted in label cells like the box, plus a gap of 10: a first line of 20 characters from x
    // 10 puts the text beside it at 140.
    const int32_t besideX = f.captionX + labelCharWidth * (int32_t)firstLength + 10;
    // The extremes take the place of the factor caption, which would stand at the same spot.
    if (memberSectionMode) {
        // The extremes of the member component drawn and probed, beside the item and under it.
        std::snprintf(text, sizeof text, "Max.=%-12.4g", sectionReadings.sectionValueMax);
        writeLegendText(besideX, f.captionY, text, true, setForegroundTextColor);
        std::snprintf(text, sizeof text, "Min.=%-12.4g", sectionReadings.sectionValueMin);
        writeLegendText(besideX, f.captionY + labelCharHeight, text, true, setForegroundTextColor);
    } else if (formatFactorCaption(text, sizeof text, &red))
        writeLegendText(besideX, f.captionY, text, true, red ? setRedCaptionTextColor : setForegroundTextColor);
}

bool isPlasticZoneIndicated() { return ContourSettings.indicatePlasticZone && isPlasticZoneMaskApplicable(); }

namespace {

// Darker: the ratio in percent of each channel; brighter: towards white by 0.6 % per
// percent. False, leaving the colour, for a null ratio.
bool tintPlasticZoneColour(uint8_t* rgb) {
    const ContourSettingsRecord& s = ContourSettings;
    bool brighter = s.plasticZoneBrightness == 1;
    double size = (brighter ? 0.006 : 0.01) * s.plasticZoneDimPercent;
    // At a ratio of 0 the darker formula would turn the colour black, so it counts as no tint.
    if (std::fabs(size) < 1e-5) return false;
    for (int k = 0; k < 3; ++k) {
        // With 50 percent a channel of 100 becomes 0.5 * 100 = 50 when darker, and 0.7 * 100 + 0.3
        // * 255 = 146.5, stored as 146, when brighter.
        double c = brighter ? (1.0 - size) * rgb[k] + 255.0 * size : size * rgb[k];
        rgb[k] = (uint8_t)std::clamp(c, 0.0, 255.0);
    }
    return true;
}

}  // namespace

// Draws a box the height of one band under the legend, its upper part plain for "Elastic" and its
// lower part marked for "Plastic". bandHeight and lowestBandBottom come from the rectangles of the
// scale just drawn.
void drawPlasticZoneSample(int32_t lowestBandBottom, int32_t bandHeight, int32_t unitLines) {
    if (!isPlasticZoneIndicated()) return;
    const ContourScaleFrameRecord& f = ContourScaleFrame;
    int16_t n = ContourSettings.bandCount;
    // Leaves three label heights below the column plus one and a half for each unit line. With a
    // label height of 12 and two unit lines that is 36 + 36 = 72 pixels.
    int32_t y = lowestBandBottom + 3 * labelCharHeight + (3 * labelCharHeight * unitLines) / 2;
    setForegroundTextColor();
    drawTextAt(f.barLeft, y, "Elastic");
    int32_t top = y + (7 * labelCharHeight) / 10, bottom = top + bandHeight;
    uint8_t middle[3];
    // The middle band's colour stands for the contour: with 10 bands that is number 4, with one
    // band number 0.
    contourBandColour((int16_t)((n + 1) / 2 - 1), n, middle);
    uint8_t tinted[3] = {middle[0], middle[1], middle[2]};
    bool tint = tintPlasticZoneColour(tinted);
    // The zone's mark lies below the box's falling diagonal.
    double left = f.barLeft, right = f.barRight;
    // The dividing line starts 30 percent down the left side and ends 70 percent down the right.
    // For a box from 100 to 139 it falls from 111.7 to 127.3.
    double yLeft = 0.7 * top + 0.3 * bottom, yRight = 0.3 * top + 0.7 * bottom;
    for (int32_t py = top; py < bottom; ++py)
        for (int32_t px = f.barLeft; px < f.barRight; ++px) {
            double line = yLeft + (yRight - yLeft) * (px - left) / (right - left);
            // Below the line just the dither pixels are tinted, so the contour colour still shows
            // between them. Without a tint the whole box stays in the plain colour.
            bool marked = tint && py > line && isPlasticDitherPixel(px, py);
            const uint8_t* c = marked ? tinted : middle;
            setPixelRgb(px, py, c[0], c[1], c[2]);
        }
    setForegroundTextColor();
    drawTextAt(f.barLeft, bottom + labelCharHeight, "Plastic");
}

// Needs a scale drawn before, since it searches the rectangles that drawing left. Returns false
// without touching value when the point is outside the column or the band count does not fit the
// level table.
bool getContourScaleValueAt(int32_t x, int32_t y, double* value) {
    const ContourScaleFrameRecord& f = ContourScaleFrame;
    int16_t n = ContourSettings.bandCount;
    if (x < f.barLeft || x > f.barRight - 1 || y < f.scaleTop || y > f.scaleBottom || n < 1 || n >= contourLevelRoom) return false;
    int16_t i = 0;
    while (i < n - 1 && scaleBandRects[i].bottom < y) ++i;
    int16_t j = (int16_t)(n - i - 1);
    if (j < 0 || j > n - 1) return false;
    // Interpolates from the band's upper level to its lower one. In a band from 39 to 78, y 39
    // gives t = 1/40, close to levels[j + 1], and y 78 gives t = 1, exactly levels[j]. The
    // separating line between two bands counts with the band above it.
    double t = (double)(y - scaleBandRects[i].top + 1) / (scaleBandRects[i].bottom - scaleBandRects[i].top + 1);
    *value = (1 - t) * ContourLevels.levels[j + 1] + t * ContourLevels.levels[j];
    return true;
}

// The scale for isosurfaces: as many bands as there are surfaces, in a column 15 pixels wide.
// Unlike drawContourScale it opens and closes the view image itself, so the checks that may return
// come before the drawing is begun.
void drawBandValueContourScale(int16_t) {
    if (!contourScaleShown) return;
    int16_t n = isoSurfaceCount;
    if (n < 1 || n >= contourLevelRoom) return;
    const ContourScaleFrameRecord& f = ContourScaleFrame;
    beginViewDrawing(&ViewCanvas, false);
    legendTextCount = 0;
    updateLabelCharSize();
    computeBandRects(f.scaleTop, f.scaleBottom, n);
    int32_t left = f.barLeft, right = f.barLeft + 15, gap = 4;
    FontRef before = selectScaledLabelFont();
    char text[256];
    if (isPrinting()) {
        for (int16_t i = 0; i < n; ++i)
            scaleBandRects[i] = {printScaled(scaleBandRects[i].top), printScaled(scaleBandRects[i].bottom)};
        left = printScaled(left), right = printScaled(right), gap = printScaled(gap);
    } else if (ContourSettings.whiteScaleBackground) {
        // Wide enough for the widest value beside the column.
        int32_t widest = 0;
        for (int16_t i = 0; i < n; ++i) {
            formatContourNumber(isoSurfaceValues[i], text, sizeof text);
            int32_t w = 0, th = 0;
            measureTextExtent(text, &w, &th);
            widest = std::max(widest, w);
        }
        fillRectWithBackground(left, scaleBandRects[0].top - 5, right + gap + widest + 5 - 1,
                               scaleBandRects[n - 1].bottom + 8 - 1);
    }
    fillScaleBands(left, right, n);
    // One value per band, at its middle, the highest at the top.
    for (int16_t i = 0; i < n; ++i) {
        // The values are stored from the lowest up while the bands run from the top down. With 5
        // surfaces band 0 shows isoSurfaceValues[4].
        formatContourNumber(isoSurfaceValues[n - i - 1], text, sizeof text);
        writeLegendText(right + gap, (scaleBandRects[i].top + scaleBandRects[i].bottom) / 2, text, true,
                        setForegroundTextColor);
    }
    drawResultCaptions();
    if (before) selectFont(before);
    endViewDrawing(&ViewCanvas);
    bandValueScaleDrawn = 1;
}

void drawContourScaleOverlay(int16_t) {
    if (!contourScaleShown) return;
    beginViewDrawing(&ViewCanvas, false);
    drawContourScale();
    endViewDrawing(&ViewCanvas);
}

// The list number is checked here and the index by loadResultStepOf, so a bad one of either gives
// false and changes nothing.
bool loadResultStep(int16_t list, int32_t index) {
    if (list < 0 || list >= storedStepListCount) return false;
    return loadResultStepOf(resultArea.resultStepCatalogue[list], index);
}

bool loadResultStepOf(const ResultStepList& steps, int32_t index) {
    // An offset of 0 or less marks an entry without a stored record.
    if (index < 0 || index >= steps.count || steps.offsets[index] <= 0) return false;
    // A stage's sub-step lies in the file of the run that stored its stage: the record the
    // readers open the file by is the stage's entry.
    const ResultStepList& stages = resultArea.resultStepCatalogue[stageStepList];
    // A sub-step list is recognised by its address within the stages' nested array. The caller
    // must pass the element itself: a copy would be taken for an ordinary list, and the file would
    // be chosen by the sub-step's index.
    const bool subStep = stages.nested && &steps >= stages.nested && &steps < stages.nested + stages.count;
    // For sub-step 5 of the stage at entry 3 the file is opened for record 3, while the offset is
    // still entry 5 of that stage's own list.
    const int32_t record = subStep ? (int32_t)(&steps - stages.nested) : index;
    FILE* file = nullptr;
    if (!openModelFileForStep(record, &file) || !file) return false;
    int64_t kept[resultDirectoryCapacity];
    // Reading goes straight into the shared directory, so a failed read could leave it half
    // replaced. The copy brings back the step shown before.
    std::memcpy(kept, resultArea.resultDirectory, sizeof kept);
    bool read = readResultDirectory(file, steps.offsets[index]);
    std::fclose(file);
    if (!read) {
        std::memcpy(resultArea.resultDirectory, kept, sizeof kept);
        return false;
    }
    // Set after a successful read, so the number and the directory change together. After a
    // sub-step it holds the stage's entry, not the sub-step's index.
    currentResultStep = record;
    return true;
}

bool loadStageStepResults(int16_t stage) {
    return loadResultStep(stageStepList, stage);
}

// Reads the step on show again, trying the analysis' own browse kind first and then whichever list
// holds steps.
bool loadCurrentResultStep() {
    int16_t kind = currentStepBrowseKind();
    if (kind == browseMaterialIncrements || kind == browseGeometricIncrements) {
        const ResultStepList& steps = resultArea.resultStepCatalogue[nonlinearStepList];
        int32_t record = CurrentResultStep.loadIncrement;
        // An increment number outside the list falls back to the last stored increment. With an
        // empty list the general search below takes over.
        if (steps.count > 0) return loadIncrementResults(record >= 0 && record < steps.count ? record : steps.count - 1);
    }
    // A staged run may keep a time-step list of its own beside the stages: the step the
    // browser stands on is the one shown.
    if ((kind == browseStageSteps || kind == browseStages) && resultArea.resultStepCatalogue[stageStepList].count > 0 &&
        reloadCurrentBrowseRecord())
        return true;
    // The first list with entries decides, in this order, and its result is returned even when the
    // read fails. A current step beyond the list falls back to entry 0: step 7 in a list of 5
    // loads the first one.
    for (int16_t list : {transientStepList, dynamicStepList, nonlinearStepList, stageStepList})
        if (resultArea.resultStepCatalogue[list].count > 0)
            return loadResultStep(list, currentResultStep < resultArea.resultStepCatalogue[list].count ? currentResultStep : 0);
    // Without stored lists there is nothing to read, and a directory already in memory counts as
    // success.
    return resultArea.resultDirectorySize > 0;
}
// The legend over a repainted surface plot, as over a contour.
void drawSurfacePlotOverlay() { drawContourScaleOverlay(0); }

CursorRef showContourHoverCursor() {
    return contourProbeFlag ? showYieldSurfRightCursor() : showArrowCursor();
}
