// Result window handles, the contour legend and captions in the label cell and font of
// the label size class, the loading of stored steps and the contour hover pointer.
// LEAST: the result windows, the band-value legend and the frame-section image
// arrive with the result views.
#include "results/result_windows.h"

#include "graphics/model_line_redraws.h"
#include "platform/product_variants.h"
#include "shell/tool_state.h"

#include "graphics/model_drawing.h"
#include "graphics/result_overlay_masks.h"
#include "graphics/contour_rendering.h"
#include "graphics/render_switches.h"
#include "graphics/stock_pens.h"
#include "analysis/solve_command.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/stage_table.h"
#include "model/work_lists.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "results/contours_animation.h"
#include "results/member_diagrams.h"
#include "results/result_menus.h"
#include "results/result_steps.h"
#include "results/unit_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

WindowRef dynamicResponseWindow = nullptr;
WindowRef mohrCircleWindow = nullptr;
WindowRef multiStepViewWindow = nullptr;
WindowRef multiStepViewWindowB = nullptr;
WindowRef clipSectionDiagramWindow = nullptr;
WindowRef yieldSurfaceWindow = nullptr;
WindowRef frameAnimationWindow = nullptr;

uint8_t contourProbeFlag = 0;

uint8_t resultOverlayFlag = 0;
int16_t contourScaleKind = 0;
int16_t bandScaleKind = 1;

ContourScaleFrameRecord ContourScaleFrame = {1, 30, 75, 39, 439, 10, 15};
ScaleBandRect scaleBandRects[101] = {};
char contourCaptionText[96] = "";

int16_t labelCharWidth = 6, labelCharHeight = 12;

int16_t updateLabelCharSize() {
    int16_t c = DisplayOptions.fontSizeClass;
    if (c >= 1 && c <= 8) {
        labelCharWidth = (int16_t)(6 + (c - 1) / 2);
        labelCharHeight = (int16_t)(2 * labelCharWidth);
    }
    return c;
}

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

void selectLogoForSizeClass() {
    int16_t c = DisplayOptions.fontSizeClass;
    if (c < 1 || c > 8) return;
    // Height and width by pairs of classes.
    static const int32_t standard[4][2] = {{22, 105}, {24, 117}, {28, 134}, {32, 151}};
    static const int32_t geotechnical[4][2] = {{34, 154}, {36, 166}, {39, 178}, {42, 193}};
    const int32_t(*sizes)[2] = isStandardOrFlowVariant() ? standard : isGeotechnicalVariant() ? geotechnical : nullptr;
    if (sizes) setViewLogoSize(sizes[(c - 1) / 2][0], sizes[(c - 1) / 2][1]);
}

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

void moveContourScale(int16_t left, int16_t top) {
    if (!contourScaleShown) return;
    ContourScaleFrameRecord& f = ContourScaleFrame;
    f.barLeft = left, f.barRight = (int16_t)(left + 29), f.textLeft = (int16_t)(left + 74);
    f.scaleTop = top, f.scaleBottom = (int16_t)(top + 400);
    // The scale is drawn into the view image: the picture under its old place comes back first.
    if (DisplayMode == displayContours) drawContourView(true);
    else drawContourScaleOverlay(1);
}

void followResultLogo() {
    ContourScaleFrameRecord& f = ContourScaleFrame;
    int32_t shift = toolState[22] + 8;
    if (!resultBackgroundTitleShown) shift = -shift;
    // A legend the user dragged up to the top stays in the view.
    f.captionY = (int16_t)std::max(0, f.captionY + shift);
    int32_t top = std::max(0, f.scaleTop + shift);
    f.scaleBottom = (int16_t)(top + f.scaleBottom - f.scaleTop);
    f.scaleTop = (int16_t)top;
}

ResultCaptionBox resultCaptionBox = {0, 0, 0, 0};

namespace {

bool extremeCaptionsShown() { return resultCaptionBox.extremes && anyDiagramShown(); }

}  // namespace

void setCaptionPosition(int16_t x, int16_t y) {
    ContourScaleFrame.captionX = x;
    ContourScaleFrame.captionY = y;
    // The captions are drawn into the view image: the picture under their old place comes back.
    if (!resultCaptionBox.drawn) return;
    if (DisplayMode == displayContours) drawContourView(true);
    else if (extremeCaptionsShown()) refreshDiagramView();
}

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

void buildResultCaptionLine(char* text, size_t capacity) {
    char prefix[32] = "";
    if (analysisSettings.staged)
        std::snprintf(prefix, sizeof prefix, "<Step %d>", (int)currentStageIndex + 1);
    else if (isTransientFieldAnalysis())
        std::snprintf(prefix, sizeof prefix, "<Step %d>", (int)currentResultStep + 1);
    const char* mode = DisplayMode == displayContours        ? "Contour: "
                       : DisplayMode == displayIsoSurfaces   ? "Iso-surface: "
                       : DisplayMode == displaySurfacePlot   ? "Surface Plot: "
                       : DisplayMode == displayVectors       ? "Vector: "
                       : DisplayMode == displayDeformedShape ? "Displacement: "
                                                             : " ";
    std::snprintf(text, capacity, "%s%s%s", prefix, mode, contourCaptionText);
}

namespace {

void setRedCaptionTextColor() { setTextColor(colorRefFromRgbWords(255, 63, 63)); }

}  // namespace

bool formatFactorCaption(char* text, size_t capacity, bool* red) {
    text[0] = 0;
    *red = false;
    if (!isMaterialNonlinearStatic()) return false;
    const AnalysisSettings& a = analysisSettings;
    if (a.factorMethod == 0) {
        double f = strengthReductionFactor;
        if (!((a.safetyFactorAnalysis && f >= 1.0) || (a.failureFactorAnalysis && f <= 1.0))) return false;
        std::snprintf(text, capacity, "(SAFETY FACTOR=%5.3f)", f);
        *red = true;
        return true;
    }
    if (CurrentResultStep.notConverged) {
        std::snprintf(text, capacity, "(FAILURE FACTOR=%5.3f)", CurrentResultStep.loadFactor);
        *red = true;
        return true;
    }
    if (!a.safetyFactorAnalysis) return false;
    std::snprintf(text, capacity, "(LOAD FACTOR=%5.3f)", CurrentResultStep.loadFactor);
    return true;
}

void drawContourScale() {
    if (!contourScaleShown) return;
    const ContourScaleFrameRecord& f = ContourScaleFrame;
    int16_t n = ContourSettings.bandCount;
    if (n < 1 || n >= contourLevelRoom) return;
    updateLabelCharSize();
    drawViewLogo(resultBackgroundTitleShown != 0);
    int32_t h = (f.scaleBottom - f.scaleTop) / n;
    for (int16_t i = 0; i < n; ++i) {
        scaleBandRects[i].top = (int16_t)(f.scaleTop + i * h);
        scaleBandRects[i].bottom = (int16_t)(scaleBandRects[i].top + (n == 100 ? h : h - 1));
    }
    char text[256];
    FontRef before = selectScaledLabelFont();
    if (ContourSettings.whiteScaleBackground && !isPrinting()) {
        // The legend on a plain box of the view's background, as wide as the lowest value.
        formatContourNumber(ContourLevels.levels[0], text, sizeof text);
        int32_t w = 0, th = 0;
        measureTextExtent(text, &w, &th);
        fillRectWithBackground(f.barLeft, scaleBandRects[0].top - 5, 4 + f.barRight + w + 5 - 1,
                               scaleBandRects[n - 1].bottom + 8 - 1);
    }
    for (int16_t i = 0; i < n; ++i) {
        uint8_t rgb[3];
        contourBandColour((int16_t)(n - 1 - i), n, rgb);
        // Right and bottom edges are outside the band, as a rectangle fill leaves them.
        for (int32_t y = scaleBandRects[i].top; y < scaleBandRects[i].bottom; ++y)
            for (int32_t x = f.barLeft; x < f.barRight; ++x) setPixelRgb(x, y, rgb[0], rgb[1], rgb[2]);
    }
    for (int16_t i = 0; i <= n; ++i) {
        if (n == 100 && i % 5 != 0) continue;
        int32_t y = (i < n ? scaleBandRects[i].top : scaleBandRects[n - 1].bottom) + 4;
        formatContourNumber(ContourLevels.levels[n - i], text, sizeof text);
        if (ContourSettings.whiteScaleBackground) {
            setForegroundTextColor();
            drawTextAt(f.barRight + 4, y, text);
        } else {
            drawTextOutlined(f.barRight + 4, y, text, setInverseForegroundTextColor, setForegroundTextColor);
        }
    }
    resultCaptionBox.drawn = 0;
    if (contourCaptionText[0]) {
        buildResultCaptionLine(text, sizeof text);
        drawTextOutlined(f.captionX, f.captionY, text, setInverseForegroundTextColor, setForegroundTextColor);
        // The box counts in label cells, so a caption can be picked up wherever its font ends.
        int32_t right = f.captionX + labelCharWidth * (int32_t)std::strlen(text);
        int32_t x = right + 10;
        resultCaptionBox = {(int16_t)right, (int16_t)(f.captionY + labelCharHeight), 1, 0};
        bool red = false;
        if (formatFactorCaption(text, sizeof text, &red))
            drawTextOutlined(x, f.captionY, text, setInverseForegroundTextColor,
                             red ? setRedCaptionTextColor : setForegroundTextColor);
    }
    if (before) selectFont(before);
    int32_t unitTop = scaleBandRects[n - 1].bottom + 4;
    int32_t unitLines = (drawLegendUnitLabels(f.barLeft, unitTop) - unitTop) / ((3 * labelCharHeight) / 2);
    drawPlasticZoneSample(scaleBandRects[n - 1].bottom, scaleBandRects[0].bottom - scaleBandRects[0].top, unitLines);
}

bool isPlasticZoneIndicated() { return ContourSettings.indicatePlasticZone && isPlasticZoneMaskApplicable(); }

namespace {

// Darker: the ratio in percent of each channel; brighter: towards white by 0.6 % per
// percent. False, leaving the colour, for a null ratio.
bool tintPlasticZoneColour(uint8_t* rgb) {
    const ContourSettingsRecord& s = ContourSettings;
    bool brighter = s.plasticZoneBrightness == 1;
    double size = (brighter ? 0.006 : 0.01) * s.plasticZoneDimPercent;
    if (std::fabs(size) < 1e-5) return false;
    for (int k = 0; k < 3; ++k) {
        double c = brighter ? (1.0 - size) * rgb[k] + 255.0 * size : size * rgb[k];
        rgb[k] = (uint8_t)std::clamp(c, 0.0, 255.0);
    }
    return true;
}

}  // namespace

void drawPlasticZoneSample(int32_t lowestBandBottom, int32_t bandHeight, int32_t unitLines) {
    if (!isPlasticZoneIndicated()) return;
    const ContourScaleFrameRecord& f = ContourScaleFrame;
    int16_t n = ContourSettings.bandCount;
    int32_t y = lowestBandBottom + 3 * labelCharHeight + (3 * labelCharHeight * unitLines) / 2;
    setForegroundTextColor();
    drawTextAt(f.barLeft, y, "Elastic");
    int32_t top = y + (7 * labelCharHeight) / 10, bottom = top + bandHeight;
    uint8_t middle[3];
    contourBandColour((int16_t)((n + 1) / 2 - 1), n, middle);
    uint8_t tinted[3] = {middle[0], middle[1], middle[2]};
    bool tint = tintPlasticZoneColour(tinted);
    // The zone's mark lies below the box's falling diagonal.
    double left = f.barLeft, right = f.barRight;
    double yLeft = 0.7 * top + 0.3 * bottom, yRight = 0.3 * top + 0.7 * bottom;
    for (int32_t py = top; py < bottom; ++py)
        for (int32_t px = f.barLeft; px < f.barRight; ++px) {
            double line = yLeft + (yRight - yLeft) * (px - left) / (right - left);
            bool marked = tint && py > line && isPlasticDitherPixel(px, py);
            const uint8_t* c = marked ? tinted : middle;
            setPixelRgb(px, py, c[0], c[1], c[2]);
        }
    setForegroundTextColor();
    drawTextAt(f.barLeft, bottom + labelCharHeight, "Plastic");
}

bool getContourScaleValueAt(int32_t x, int32_t y, double* value) {
    const ContourScaleFrameRecord& f = ContourScaleFrame;
    int16_t n = ContourSettings.bandCount;
    if (x < f.barLeft || x > f.barRight - 1 || y < f.scaleTop || y > f.scaleBottom || n < 1 || n >= contourLevelRoom) return false;
    int16_t i = 0;
    while (i < n - 1 && scaleBandRects[i].bottom < y) ++i;
    int16_t j = (int16_t)(n - i - 1);
    if (j < 0 || j > n - 1) return false;
    double t = (double)(y - scaleBandRects[i].top + 1) / (scaleBandRects[i].bottom - scaleBandRects[i].top + 1);
    *value = (1 - t) * ContourLevels.levels[j + 1] + t * ContourLevels.levels[j];
    return true;
}

void drawBandValueContourScale(int16_t) {}

void drawContourScaleOverlay(int16_t) {
    if (!contourScaleShown) return;
    beginViewDrawing(&ViewCanvas, false);
    drawContourScale();
    endViewDrawing(&ViewCanvas);
}

bool loadResultStep(int16_t list, int32_t index) {
    if (list < 0 || list >= storedStepListCount) return false;
    return loadResultStepOf(resultArea.resultStepCatalogue[list], index);
}

bool loadResultStepOf(const ResultStepList& steps, int32_t index) {
    if (index < 0 || index >= steps.count || steps.offsets[index] <= 0) return false;
    FILE* file = nullptr;
    if (!openModelFileForStep(index, &file) || !file) return false;
    int32_t kept[resultDirectoryCapacity];
    std::memcpy(kept, resultArea.resultDirectory, sizeof kept);
    bool read = readResultDirectory(file, steps.offsets[index]);
    std::fclose(file);
    if (!read) {
        std::memcpy(resultArea.resultDirectory, kept, sizeof kept);
        return false;
    }
    currentResultStep = index;
    return true;
}

bool loadStageStepResults(int16_t stage) {
    return loadResultStep(stageStepList, stage);
}

bool loadCurrentResultStep() {
    int16_t kind = currentStepBrowseKind();
    if (kind == browseMaterialIncrements || kind == browseGeometricIncrements) {
        const ResultStepList& steps = resultArea.resultStepCatalogue[nonlinearStepList];
        int32_t record = CurrentResultStep.loadIncrement;
        if (steps.count > 0) return loadIncrementResults(record >= 0 && record < steps.count ? record : steps.count - 1);
    }
    for (int16_t list : {transientStepList, dynamicStepList, nonlinearStepList, stageStepList})
        if (resultArea.resultStepCatalogue[list].count > 0)
            return loadResultStep(list, currentResultStep < resultArea.resultStepCatalogue[list].count ? currentResultStep : 0);
    return resultArea.resultDirectorySize > 0;
}
void drawSurfacePlotOverlay() {}

bool isSectionPixelDarker(int32_t, int32_t, ColorRef) { return false; }

CursorRef showContourHoverCursor() {
    return contourProbeFlag ? showYieldSurfRightCursor() : showArrowCursor();
}
