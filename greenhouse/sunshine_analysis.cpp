// The sunshine analysis: the sweep of the sun over a day or a year with the floor's shade
// rate drawn for every sample, the dialog that chooses the period and the series, and the
// graph of the series.
#include "greenhouse/sunshine_analysis.h"

#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/sunshine_panel.h"

#include "graphics/rendering/greenhouse_scene.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/shaded_floor_ratio.h"
#include "graphics/rendering/stock_pens.h"
#include "model/model_records.h"
#include "platform/cursors.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/interface_language.h"
#include "platform/modeless_dialogs.h"
#include "platform/tool_tips.h"
#include "session/running_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// One slot per sample for the four series plus the maxima their axes are scaled by.
// computeSunshineSeries fills it; the graph and the read-out take values from it without computing
// again.
SunshineSeries sunshineSeries{};
// Set by computeEndWallArea at the start of a sweep and read by computeSunlitArea for each sample,
// so it has to be fresh before the sweep's loop.
double endWallArea = 0;
SunshineAnalysisState sunshineAnalysis{};
// Where each sample was last drawn, in pixels of the graph image. Drawing writes index 0 up to and
// including the last sample, 1440 for a minute series, so the capacity must be at least 1441.
PixelPoint seriesScreenPoints[4][sunshineSampleCapacity];
// Steps along the x axis: 72 for a day, 36 for a year. drawSunshineGraph sets it and nearestSample
// reads it, so a pointer search matches the graph drawn last.
int16_t xSampleCount = 72;

// The read-out box with its text, over the graph.
void drawReadoutBox(WindowRef window, const PixelRect& box);

namespace {

constexpr double pi = 3.14159265358979323846;

// The numbers from the month box to the minute box must stay consecutive with label 17 in the
// middle, because takeAnalysisCombo indexes a table by them; the four series boxes must be
// consecutive too, because their offset is the series index. The combo boxes are filled later by
// fillSunCombos.
const DialogItemTemplate analysisItems[] = {
    {1, itemGroupBox, "Analysis Period", 4, 2, 72, 28, 0},
    {analysisAnnualItem, itemRadioButton, "Annual", 8, 14, 36, 10, itemStyleGroup},
    {analysisDailyItem, itemRadioButton, "Daily", 45, 14, 30, 10, 0},
    {5, itemGroupBox, "Analysis Area", 80, 2, 120, 28, 0},
    {analysisWholeAreaItem, itemRadioButton, "Whole area", 84, 14, 52, 10, itemStyleGroup},
    {analysisSelectedPointItem, itemRadioButton, "Selected point", 138, 14, 60, 10, 0},
    {9, itemGroupBox, "Data Class", 204, 2, 156, 32, 0},
    {analysisSeriesFirstItem, itemCheckBox, "Shade rate", 208, 11, 74, 10, 0},
    {analysisSeriesFirstItem + 1, itemCheckBox, "Incid. angle", 284, 11, 72, 10, 0},
    {analysisSeriesFirstItem + 2, itemCheckBox, "Radiation intensity", 208, 22, 74, 10, 0},
    {analysisSeriesFirstItem + 3, itemCheckBox, "Insolation energy", 284, 22, 72, 10, 0},
    {14, itemStaticText, "Period", 4, 40, 28, 9, 0},
    {analysisMonthItem, itemComboBox, "", 34, 38, 52, 120, 0},
    {analysisThirdItem, itemComboBox, "", 90, 38, 36, 60, 0},
    {17, itemStaticText, "Time", 134, 40, 24, 9, 0},
    {analysisHourItem, itemComboBox, "", 160, 38, 52, 140, 0},
    {analysisMinuteItem, itemComboBox, "", 216, 38, 36, 60, 0},
    {analysisLightSourceItem, itemPushButton, "Light Source", 306, 37, 54, 14, 0},
};
const DialogTemplate analysisTemplates[] = {
    {sunshineAnalysisTemplate, "Sunshine Analysis", 364, 230, analysisItems,
     (int32_t)(sizeof analysisItems / sizeof analysisItems[0]), nullptr},
};
DialogTemplateTable analysisTemplateTable(analysisTemplates, 1);

struct KoreanItemText {
    int16_t item;
    const char* text;
};
// Laid over the English texts once the dialog exists. The combo boxes have no entry, since they
// carry no caption.
const KoreanItemText koreanItemTexts[] = {
    {1, "분석 기간"},          {analysisAnnualItem, "연간"},       {analysisDailyItem, "일간"},
    {5, "분석 영역"},          {analysisWholeAreaItem, "전체 영역"}, {analysisSelectedPointItem, "선택 지점"},
    {9, "데이터 종류"},        {analysisSeriesFirstItem, "차광률"}, {analysisSeriesFirstItem + 1, "입사각"},
    {analysisSeriesFirstItem + 2, "일사 강도"}, {analysisSeriesFirstItem + 3, "일사 에너지"},
    {14, "기간"},              {17, "시각"},                       {analysisLightSourceItem, "광원"},
};

// Null while no dialog is open, also during its creation and from early in its closing.
WindowRef dialog() { return sunshineAnalysisWindow; }

// The greenhouse's length along its ridge: from the first frame to the last.
double houseLengthAlongRidge() {
    double corners[4][3];
    // Without a floor the length is 0, which leaves computeSunlitArea with no roof or wall share.
    if (!computeGreenhouseFloorCorners(corners)) return 0;
    // The ridge runs along z, so the z distance of two floor corners is the length, whichever end
    // comes first.
    return std::fabs(corners[1][2] - corners[0][2]);
}

// The first frame's curve of each member list, null where a list has none.
const Curve* firstFrameCurve(int16_t list) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    // The range check comes first, as the count lookup would otherwise read outside the lists.
    if (list < 0 || list >= f.memberListCount || f.frameMemberCounts[list] < 1) return nullptr;
    return f.frameMembers[list][0];
}

// Turns sunDirection into model coordinates for the lights. It must follow computeSunDirection,
// and computeSunlitArea is given this result during the sweep.
void lightsFromSun() {
    double model[3];
    sunToModel(sunDirection, model);
    for (int k = 0; k < 3; ++k) sunLightPosition[k] = (float)model[k];
}

// The boxes are set from the state and never read back; a click changes the state first and then
// comes through here.
void showSeriesBoxes() {
    for (int16_t k = 0; k < 4; ++k) setCheckBox(dialog(), analysisSeriesFirstItem + k, sunshineAnalysis.seriesShown[k]);
}

void showPeriodAndArea() {
    // Period 2 is the year, 1 the day; below, area 2 is the picked point and 1 the whole floor.
    checkRadioButton(dialog(), analysisAnnualItem, analysisDailyItem,
                     analysisPeriod == 2 ? analysisAnnualItem : analysisDailyItem);
    checkRadioButton(dialog(), analysisWholeAreaItem, analysisSelectedPointItem,
                     analysisArea == 2 ? analysisSelectedPointItem : analysisWholeAreaItem);
}

void takeAnalysisCombo(int16_t number) {
    const int32_t selected = getControlSelection(getDialogItem(dialog(), number));
    // A negative selection means no entry is chosen, so the settings stay as they are.
    if (selected < 0) return;
    // Maps item offset to combo kind: month 0, third 1, the "Time" label between them -1, hour 2,
    // minute 3. The label is dropped by the test below.
    const int16_t kinds[] = {0, 1, -1, 2, 3};
    const int16_t kind = kinds[number - analysisMonthItem];
    if (kind < 0) return;
    const int32_t hour = getControlSelection(getDialogItem(dialog(), analysisHourItem));
    // A true result means the choice also affected the time, so the hour and minute boxes are set
    // again from the settings.
    if (chooseSunComboEntry(kind, selected, hour))
        setSunCombos(dialog(), 0, 0, analysisHourItem, analysisMinuteItem);
    computeSunshineSeries();
    redrawSunshineGraph();
    refreshSunshineViews();
}

// The value's height in the graph for a series' axis.
struct ValueAxis {
    // Twelve is also the upper limit in niceAxisTicks; the two must change together.
    double ticks[12];
    int32_t tickCount;
    // Margins are in pixels, scale in pixels per unit of value. A value v lies at bottom -
    // bottomMargin - scale * v.
    double bottomMargin, topMargin, scale;
};

// Chooses ticks and scale for one series. With a plot height of 250, the incidence axis has its
// last tick at 90 and a top margin of 10, so the scale is 240 / 90 = 2.67 pixels per degree.
ValueAxis axisOf(int16_t j, double plotHeight) {
    ValueAxis a{};
    a.bottomMargin = 0, a.topMargin = 10;
    // A picked point is either shaded or not, so its axis has just 0 and 1, held 40 pixels away
    // from the foot and the top. The same 40 bounds the shade bars and the search in
    // nearestSample.
    if (j == 0 && analysisArea == 2) {
        a.ticks[0] = 0, a.ticks[1] = 1, a.tickCount = 2;
        a.bottomMargin = a.topMargin = 40;
    } else if (j == 1) {
        // Fixed ticks of 15 to 90 degrees, so the angle's axis does not depend on the house or the
        // date.
        for (int32_t k = 0; k < 6; ++k) a.ticks[k] = 15.0 * (k + 1);
        a.tickCount = 6;
    } else {
        const double maximum = j == 0 ? sunshineSeries.maxShadeRate
                               : j == 2 ? sunshineSeries.maxRadiationIntensity
                                        : sunshineSeries.maxInsolationEnergy;
        a.tickCount = niceAxisTicks(maximum, a.ticks);
    }
    const double last = a.ticks[a.tickCount - 1];
    // The last tick, not the maximum, reaches the top margin; the largest value therefore stays
    // within the plot. The test keeps a zero tick from being divided by.
    a.scale = last > 0 ? (plotHeight - a.bottomMargin - a.topMargin) / last : 0;
    return a;
}

// Fixes the series order used by every index j here: shade rate, incidence angle, radiation
// intensity, insolation energy. The check boxes and seriesScreenPoints follow it.
const double* seriesValues(int16_t j) {
    const SunshineSeries& s = sunshineSeries;
    const double* values[] = {s.shadeRate, s.incidenceAngle, s.radiationIntensity, s.insolationEnergy};
    return values[j];
}

// Ownership differs by series: the shade pen is created here and handed over through made, for the
// caller to delete after deselecting it. The others belong to PenTable and must not be deleted,
// which is why made stays null for them.
PenRef seriesPen(int16_t j, PenRef* made) {
    if (j == 0) return *made = createSolidPen(1, rgbColor(127, 127, 127));
    const int8_t pens[] = {penGrey1, penBlue1, penGreen1, penRed1};
    return PenTable.pens[pens[j]];
}

// The sample drawn nearest the pointer (client coordinates), within 8 square pixels, among
// the shown series; -1 when none. Ties go to the first series, then the first sample.
int32_t nearestSample(int32_t pointerX, int32_t pointerY, int16_t* series = nullptr) {
    const SunshineAnalysisState& a = sunshineAnalysis;
    // The stored points count from the corner of the graph image, the pointer from the window's
    // client corner.
    const int32_t x = pointerX - a.graphArea.left, y = pointerY - a.graphArea.top;
    // The loop below stops before this count, so the closing sample at the end of the axis cannot
    // be picked: the highest step is 71 for a day and 1439 for minutes.
    const int32_t count = minuteResolutionOn() ? 1440 : xSampleCount;
    // Repeats the plot margins of drawSunshineGraph, 10 above and 40 below, plus the 40 of the
    // shade band. A change there must be made here too.
    const int32_t bandTop = 10 + 40, bandBottom = (a.graphArea.bottom - a.graphArea.top - 40) - 40;
    int32_t best = -1;
    // For curves this is a squared distance: an offset of (2, 1) gives 5 and hits, (2, 2) gives 8
    // and misses. For bars it is compared with the plain column distance, so up to 7 pixels count.
    int64_t bestDistance = 8;
    for (int16_t j = 0; j < 4; ++j) {
        if (!a.seriesShown[j]) continue;
        // A picked point's shade bars are found by their column alone, inside their band.
        const bool bars = j == 0 && analysisArea == 2 && probePointSet;
        if (bars && (y <= bandTop || y >= bandBottom)) continue;
        for (int32_t k = 0; k < count; ++k) {
            const int64_t dx = x - seriesScreenPoints[j][k].x, dy = y - seriesScreenPoints[j][k].y;
            const int64_t d = bars ? (dx < 0 ? -dx : dx) : dx * dx + dy * dy;
            // The strict comparison is what lets the earlier series and sample win a tie.
            if (d < bestDistance) {
                bestDistance = d, best = k;
                if (series) *series = j;
            }
        }
    }
    return best;
}

// The read-out follows the pointer after it rests a while.
constexpr uint32_t readoutTimer = 7051;
constexpr int32_t readoutHoverDelay = 400;
// The last pointer place seen without a button, in client coordinates. The timer message works
// from this stored point.
PixelPoint hoverPoint{-1000, -1000};
// Doubles as the flag for a visible box: a left edge at or below -900 means none is shown.
PixelRect readoutRect{-1000, -1000, -1000, -1000};
// Kept so that a paint message can draw the same box again without searching for the sample.
char readoutText[96] = "";
// The program's tool tip switch as it was before the dialog opened. The dialog forces the switch
// on and closing puts this value back.
uint8_t keptToolTipSwitch = 1;

void hidePreviousReadout(WindowRef window) {
    if (readoutRect.left <= -900) return;
    // Puts back what drawSampleReadout saved under the box. It must run before another box is
    // saved, or the old box would become part of the saved picture.
    restoreWindowAreaUnder(window, readoutRect.left, readoutRect.top, readoutRect.right, readoutRect.bottom);
    readoutRect = PixelRect{-1000, -1000, -1000, -1000};
}

// The views lit by the sun of the settings, or of a sample's time.
void lightViewsFromSun() {
    // The direction comes from the sun settings, the lights from the direction, the picture from
    // the lights; another order would draw the previous sun.
    computeSunDirection();
    lightsFromSun();
    redrawGraphicView(0, false, true);
}

// A held button over the graph takes the time of the sample under it.
void selectSampleAt(int32_t x, int32_t y) {
    const int32_t j = nearestSample(x, y);
    // Too far from a drawn sample, a click or drag leaves the settings alone.
    if (j < 0) return;
    if (minuteResolutionOn()) {
        // Minute and 20-minute step are kept in agreement. Sample 605, which is 10:05, gives step
        // 605 * 72 / 1440 = 30, the step that starts at 10:00.
        sunMinute = (int16_t)j;
        sunTimeStep = (int16_t)(j * 72 / 1440);
        setSunCombos(dialog(), 0, 0, analysisHourItem, analysisMinuteItem);
    } else if (analysisPeriod == 1) {
        sunTimeStep = (int16_t)j;
        setSunCombos(dialog(), 0, 0, analysisHourItem, analysisMinuteItem);
    } else {
        // In a year's graph the sample is a third of a month, 0 to 35, so the date boxes change
        // and the time stays.
        sunPeriod = (int16_t)j;
        setSunCombos(dialog(), analysisMonthItem, analysisThirdItem, 0, 0);
    }
}

// A picked point's shaded minutes as grey bars across the band; each sample's point on
// the axis' foot.
void drawProbeShadeBars(int32_t left, double step, int32_t n, int32_t bandTop, int32_t bandBottom, int32_t foot) {
    const double* values = sunshineSeries.shadeRate;
    BrushRef grey = createSolidBrush(rgbColor(127, 127, 127));
    BrushRef keptBrush = currentFillBrush;
    // fillRectWithCurrentBrush takes its colour from this global, so the former brush is kept and
    // put back at the end.
    currentFillBrush = grey;
    bool open = false;
    double start = 0, end = 0;
    // Ends the open bar at the given x. Below one pixel a rectangle could come out with no width,
    // so a vertical line in the caller's pen stands for it: on a plot 360 pixels wide a single
    // minute is 360 / 1440 = 0.25 pixel.
    auto close = [&](double to) {
        if (to - start >= 1) {
            fillRectWithCurrentBrush(PixelRect{(int32_t)start, bandTop, (int32_t)to, bandBottom});
        } else {
            moveToPoint((int32_t)start, bandTop);
            lineToPoint((int32_t)start, bandBottom);
        }
        open = false;
    };
    for (int32_t k = 0; k <= n; ++k) {
        const int32_t x = left + (int32_t)(k * step);
        // Stored even for sunlit minutes, since the search for bars uses the column of whichever
        // minute lies nearest.
        seriesScreenPoints[0][k] = PixelPoint{x, foot};
        // The samples of a picked point are 0 or 1, and 0.5 parts the two without relying on exact
        // values.
        if (values[k] > 0.5) {
            // A bar begins half a step before its first shaded minute and ends half a step after
            // its last, so each minute is centred on its column.
            if (!open) start = x - 0.5 * step, open = true;
            end = x;
        } else if (open) {
            close(end + 0.5 * step);
        }
    }
    // Shade that lasts to the last minute runs to the end of the axis.
    if (open) close(left + (int32_t)(n * step));
    // The former brush goes back before the grey one is deleted; otherwise later fills would use a
    // deleted brush.
    currentFillBrush = keptBrush;
    deleteGdiObject(grey);
}

// The axis titles are drawn here, the program carrying no picture resources.
struct GraphTitle {
    const char* english;
    const char* korean;
    int32_t width;
};
// Indexed like graphPictures and like the resource numbers in loadGraphPictures, so the order
// matters. It is not the order of the series: insolation is third here and radiation last.
const GraphTitle graphTitles[7] = {
    {"Shade rate (%)", "차광률 (%)", 110},          {"Incidence angle (deg)", "입사각 (도)", 150},
    {"Insolation energy (kW)", "일사 에너지 (kW)", 160}, {"Hour", "시각", 50},
    {"Month", "월", 50},                               {"Shading", "그늘", 70},
    {"Radiation intensity (kW/m2)", "일사 강도 (kW/m2)", 190},
};
constexpr int32_t graphTitleHeight = 16;
// The drawing callback receives just a width and a height, so the text reaches it through this
// variable, set right before the call.
const char* titleBeingDrawn = "";

void drawGraphTitle(int32_t width, int32_t height) {
    // The ground must be white, because drawBitmapAnd combines the title with the graph and white
    // pixels change nothing there.
    patBlt(currentDrawingDc.dc, 0, 0, width, height, ropWhiteness);
    setTransparentBackground(true);
    drawTextAt(1, 12, titleBeingDrawn);
}

intptr_t analysisProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // Handled ahead of the guard below, so that a window destroyed in some other way does not
    // leave its reference behind.
    if (message == msgDestroy && window == sunshineAnalysisWindow) sunshineAnalysisWindow = nullptr;
    // During creation the reference is still null, and closing clears it early, so messages from
    // either phase end here and do not touch a half-built or released graph.
    if (messageSuppressionFlag || !sunshineAnalysisWindow || window != sunshineAnalysisWindow) return 0;
    switch (message) {
    case msgPaint:
        if (isImageAllocated(&sunshineAnalysis.graphImage)) {
            const PixelRect& r = sunshineAnalysis.graphArea;
            // Copies the finished image, so uncovering the window costs no new sweep or drawing.
            copyDcAreaToWindowRect(sunshineAnalysis.graphImage.dc, window, 0, 0, r.left, r.top, r.right, r.bottom);
        }
        // The read-out stays over the graph until the pointer moves.
        if (readoutRect.left > -900) drawReadoutBox(window, readoutRect);
        return 0;
    case msgLeftButtonDown: selectSampleAt(lowWordSigned(lng), highWordSigned(lng)); return 0;
    case msgMouseMove:
        hidePreviousReadout(window);
        // With a button held the move is a drag and picks samples; returning here keeps the hover
        // timer from being set.
        if (word & (mouseKeyLeft | mouseKeyRight | mouseKeyMiddle)) {
            selectSampleAt(lowWordSigned(lng), highWordSigned(lng));
            return 0;
        }
        hoverPoint = PixelPoint{lowWordSigned(lng), highWordSigned(lng)};
        // The read-out waits for this timer, so moving quickly over the graph does not light and
        // redraw the model view at each position.
        setTimer(window, readoutTimer, readoutHoverDelay);
        return 0;
    case msgTimer:
        if (word != readoutTimer) return 0;
        // Window timers repeat until killed; without this the read-out would be drawn again after
        // every delay while the pointer rests.
        killTimer(window, readoutTimer);
        hidePreviousReadout(window);
        if (toolTipsEnabled) drawSampleReadout(&readoutRect, window);
        return 0;
    case msgClose: closeSunshineAnalysisDialog(); return 1;
    case msgCommand: {
        // The low half of the word is the item number and the high half the notification code; lng
        // is the control, 0 when the command came from the keyboard.
        int16_t number = (int16_t)(word & 0xffff), code = (int16_t)(word >> 16);
        // "Annual" shares the cancel number; only Escape (no control) closes.
        if (number == itemCancel && lng == 0) {
            closeSunshineAnalysisDialog();
            return 1;
        }
        handleSunshineAnalysisCommand(number, code);
        return 1;
    }
    default: return 0;
    }
}

}  // namespace

void computeEndWallArea() {
    endWallArea = 0;
    // The foot of the end wall is the first node of the left wall's first frame. Without that wall
    // the area stays 0.
    const Curve* base = firstFrameCurve(leftWallList);
    if (!base || base->nodeCount < 1) return;
    const double y0 = base->nodes[0]->coordinates[1];
    for (int16_t list = 0; list < greenhouseFrames.memberListCount; ++list) {
        const Curve* curve = firstFrameCurve(list);
        if (!curve) continue;
        for (int16_t e = 0; e < curve->lineElementCount; ++e) {
            const double* a = curve->lineElements[e]->nodes[0]->coordinates;
            const double* b = curve->lineElements[e]->nodes[1]->coordinates;
            // Adds the strip between the element and the foot: its width times its mean height.
            // From (-4, 2) to (0, 4) over a foot at 0 that is 4 * 3 = 12. An upright element has
            // no width and adds nothing.
            endWallArea += std::fabs(b[0] - a[0]) * ((a[1] + b[1]) / 2 - y0);
        }
    }
}

// The cover's area as the sun sees it, from the first frame's outline carried along the ridge. s
// must be a unit vector in model coordinates, as its products with the normals serve as cosines.
double computeSunlitArea(const float s[3]) {
    // A sun below the horizon lights nothing; exactly on the horizon it still counts.
    if (s[1] < 0) return 0;
    double sum = 0;
    for (int16_t list = 0; list < greenhouseFrames.memberListCount; ++list) {
        const Curve* curve = firstFrameCurve(list);
        if (!curve) continue;
        for (int16_t e = 0; e < curve->lineElementCount; ++e) {
            const double* p1 = curve->lineElements[e]->nodes[0]->coordinates;
            const double* p2 = curve->lineElements[e]->nodes[1]->coordinates;
            double d[2] = {p1[0] - p2[0], p1[1] - p2[1]};
            const double length = std::hypot(d[0], d[1]);
            // Skips an element whose nodes coincide, which the division below could not handle.
            if (!(length > 0)) continue;
            d[0] /= length, d[1] /= length;
            // The element's direction turned by a right angle within the frame's plane. A level
            // element from (0, 3) to (2, 3) has d = (-1, 0) and so n = (0, 1).
            double n[2] = {d[1], -d[0]};
            // The cover's normal never points down.
            if (n[1] < 0) n[0] = -n[0], n[1] = -n[1];
            // Surfaces turned away from the sun give a negative cosine and count as 0, so they do
            // not reduce the sum. The level element of length 2 under s[1] = 0.5 adds 1.
            const double c = std::max(0.0, s[0] * n[0] + s[1] * n[1]);
            sum += c * length;
        }
    }
    // One gable end faces the sun.
    return sum * houseLengthAlongRidge() + std::fabs(s[2]) * endWallArea;
}

// Sweeps the sun by writing the sun settings themselves, because computeSunDirection reads them,
// and puts them back afterwards. It fills indices 0 to n, that is n + 1 samples, the last one
// closing the axis: step 72 is 24:00.
int16_t computeSunshineSeries() {
    // 1440 minutes, 72 steps of 20 minutes, or 36 thirds of a month.
    const int16_t n = minuteResolutionOn() ? 1440 : analysisPeriod == 1 ? 72 : 36;
    const int16_t keptMinute = sunMinute, keptStep = sunTimeStep, keptPeriod = sunPeriod;
    computeEndWallArea();
    SunshineSeries& s = sunshineSeries;
    for (int16_t i = 0; i <= n; ++i) {
        if (minuteResolutionOn()) sunMinute = i;
        else if (analysisPeriod == 1) sunTimeStep = i;
        else sunPeriod = i;
        // Both calls come before the sample's values: the shade, the angle and the sunlit area
        // depend on the sun they set.
        computeSunDirection();
        lightsFromSun();
        // The two flags mark the first and the last call of a run. A single evaluation, as after
        // the sweep, passes both as 1.
        const double rate = computeShadedFloorRatio(i == 0, i == n);
        // A negative ratio is stored as 0, so no curve goes below the axis.
        s.shadeRate[i] = rate < 0 ? 0 : rate;
        const double y = sunDirection[1];
        // The height component of the unit vector is the sine of the altitude, so 0.5 gives 30
        // degrees; at or below the horizon the value is 0. Rounding may push it past 1, where asin
        // has no result, hence the min.
        s.incidenceAngle[i] = y > 0 ? std::fabs(std::asin(std::min(1.0, y))) * 180 / pi : 0;
        const double zenith = std::acos(std::max(-1.0, std::min(1.0, y)));
        // The bound lies just under pi / 2 and keeps 1 / cos from growing without limit near the
        // horizon. At a zenith angle of 60 degrees the cosine is 0.5, giving 1.353 * 0.7 squared =
        // 0.663.
        s.radiationIntensity[i] = zenith >= 1.5707649108683606 ? 0 : 1.353 * std::pow(0.7, 1 / std::cos(zenith));
        s.insolationEnergy[i] = computeSunlitArea(sunLightPosition) * s.radiationIntensity[i];
    }
    // Restored before the sun is computed once more below, so direction and lights belong to the
    // chosen time again.
    sunMinute = keptMinute, sunTimeStep = keptStep, sunPeriod = keptPeriod;
    // The views keep the chosen sun, not the sweep's last one.
    computeSunDirection();
    lightsFromSun();
    // A panel left open beside the dialog shows the chosen sun's shadow again.
    if (lightSourcePanel && shadowSectionShown) computeShadedFloorRatio(1, 1);
    // Starting from 0 leaves a maximum of 0 for a night or an empty house; niceAxisTicks copes
    // with that.
    s.maxShadeRate = s.maxRadiationIntensity = s.maxInsolationEnergy = 0;
    for (int16_t i = 0; i <= n; ++i) {
        s.maxShadeRate = std::max(s.maxShadeRate, s.shadeRate[i]);
        s.maxRadiationIntensity = std::max(s.maxRadiationIntensity, s.radiationIntensity[i]);
        s.maxInsolationEnergy = std::max(s.maxInsolationEnergy, s.insolationEnergy[i]);
    }
    // This is the index of the last sample; the arrays hold one value more.
    s.sampleCount = n;
    return n;
}

// Brings the maximum to between 1 and 10, picks a step and scales the ticks back. For 37, m is
// 3.7, the scale 10 and the step 0.5; floor(7.4) + 1 = 8 ticks run from 5 to 40. The first tick is
// one step up, as 0 is the axis itself.
int32_t niceAxisTicks(double maximum, double ticks[12]) {
    double m = maximum, scale = 1;
    // A maximum of 0 could never be multiplied up to 1, so the loops are entered just above this
    // limit.
    if (m > 1e-6) {
        while (m > 10) m /= 10, scale *= 10;
        while (m < 1) m *= 10, scale /= 10;
    }
    // The bands keep the number of ticks between 5 and 10 for a normalised maximum.
    const double step = m < 2.5 ? 0.25 : m < 5 ? 0.5 : m < 9 ? 1 : 2;
    // A maximum too small to normalise still gets the five ticks of the smallest decade.
    // A maximum of exactly 10 is its own top tick, not 12.
    const int32_t above = m >= 10 ? (int32_t)std::floor(m / step) : (int32_t)std::floor(m / step) + 1;
    // Five is the least number drawn and twelve the size of the caller's array.
    const int32_t count = std::min(std::max(above, 5), 12);
    for (int32_t k = 0; k < count; ++k) ticks[k] = (k + 1) * step * scale;
    return count;
}

int16_t seriesTitlePicture(int16_t j) {
    static const int16_t pictures[4] = {shadeRatePicture, incidencePicture, radiationPicture, insolationPicture};
    // For a picked point the first series is plain shade or sun, not a percentage, so its title
    // changes with it.
    if (j == 0 && analysisArea == 2) return probeShadingPicture;
    return pictures[j];
}

void loadGraphPictures() {
    // Frees what an earlier load left, so loading twice does not lose bitmaps.
    releaseGraphPictures();
    const bool korean = greenhouseKoreanTexts != 0;
    for (int16_t k = 0; k < 7; ++k) {
        BitmapRef& picture = sunshineAnalysis.graphPictures[k];
        // Seven English pictures start at 3549 and seven Korean ones at 3556, both in the order of
        // graphTitles. Where the resource is absent the title is drawn instead.
        picture = loadBitmapResource((uint16_t)((korean ? 3556 : 3549) + k));
        if (picture) continue;
        titleBeingDrawn = korean ? graphTitles[k].korean : graphTitles[k].english;
        picture = drawSketchBitmap(graphTitles[k].width, graphTitleHeight, drawGraphTitle);
    }
}

void releaseGraphPictures() {
    for (BitmapRef& picture : sunshineAnalysis.graphPictures) {
        if (picture) deleteGdiObject(picture);
        // Cleared after deletion, so a second release, as at the start of a load, finds nothing to
        // delete.
        picture = nullptr;
    }
}

// Keeps at most one series with an axis, since the four have different units. A series switched on
// takes the axis; when one is switched off it goes to the first still shown. With 0, 1 and 3 shown
// and the axis at 3, switching 1 off moves it to 0.
void toggleSunshineSeries(int16_t k) {
    SunshineAnalysisState& a = sunshineAnalysis;
    a.seriesShown[k] = !a.seriesShown[k];
    if (a.seriesShown[k]) {
        for (int16_t j = 0; j < 4; ++j) a.seriesWithAxis[j] = j == k;
        return;
    }
    // Cleared first, so that with no series left there is no axis either.
    for (bool& axis : a.seriesWithAxis) axis = false;
    for (int16_t j = 0; j < 4; ++j)
        if (j != k && a.seriesShown[j]) {
            a.seriesWithAxis[j] = true;
            return;
        }
}

// The dialog opens on a day, the whole floor and the incidence angle alone. The kept window place
// and the bar mode are not touched, so they outlast a closing.
void resetSunshineAnalysisState() {
    SunshineAnalysisState& a = sunshineAnalysis;
    releaseImageBitmap(&a.graphImage);
    sunshineAnalysisWindow = nullptr;
    analysisPeriod = 1;
    analysisArea = 1;
    for (int16_t k = 0; k < 4; ++k) a.seriesShown[k] = a.seriesWithAxis[k] = k == 1;
    probePointSet = false;
}

void showSunshineAnalysisDialog(WindowRef owner, bool fromPanel) {
    // There is a single dialog sharing global state, so a second request just raises it.
    if (sunshineAnalysisWindow) {
        raiseWindow(sunshineAnalysisWindow);
        return;
    }
    PixelRect panelRect{};
    const bool hadPanel = fromPanel && owner;
    // Read before the panel is hidden, as its place may be needed for the dialog.
    if (hadPanel) getWindowRect(owner, &panelRect);
    if (fromPanel) hideSunshinePanel();
    resetSunshineAnalysisState();
    SunshineAnalysisState& a = sunshineAnalysis;
    PixelPoint place = anchorRightOfView;
    PixelPoint* anchor = &anchorRightOfView;
    if (fromPanel) {
        // A place kept from an earlier closing wins over the place of the panel.
        place = a.dialogPlaceKept ? PixelPoint{a.dialogPlace.left, a.dialogPlace.top}
                                  : PixelPoint{panelRect.left, panelRect.top};
        anchor = &place;
    }
    const bool korean = greenhouseKoreanTexts != 0;
    sunshineAnalysisWindow =
        createPlacedDialog(sunshineAnalysisTemplate, korean ? "일조 분석" : "Sunshine Analysis", anchor, analysisProc);
    // When creation fails there is no window to fill, and neither pictures nor image have been
    // made yet.
    if (!sunshineAnalysisWindow) return;
    WindowRef w = sunshineAnalysisWindow;
    if (fromPanel && a.dialogPlaceKept)
        moveWindow(w, a.dialogPlace.left, a.dialogPlace.top, a.dialogPlace.right - a.dialogPlace.left,
                   a.dialogPlace.bottom - a.dialogPlace.top, true);
    activePanel = w;
    // The button leads back to the panel, so it is offered just when the dialog was opened from
    // there.
    if (!fromPanel) disableDialogItem(w, analysisLightSourceItem);
    if (korean)
        for (const KoreanItemText& t : koreanItemTexts) setDialogItemText(w, t.item, t.text);
    fillSunCombos(w, analysisMonthItem, analysisThirdItem, analysisHourItem, analysisMinuteItem);
    setSunCombos(w, analysisMonthItem, analysisThirdItem, analysisHourItem, analysisMinuteItem);
    showSeriesBoxes();
    showPeriodAndArea();
    loadGraphPictures();
    // Kept before it is forced on; the timer message shows a read-out only while the switch is on.
    keptToolTipSwitch = toolTipsEnabled;
    toolTipsEnabled = 1;
    hoverPoint = PixelPoint{-1000, -1000};
    readoutRect = PixelRect{-1000, -1000, -1000, -1000};
    getWindowContentRect(&a.graphArea, w);
    // The graph is drawn into this image and copied from it, both after a change and on a paint
    // message.
    createOffscreenImage(&a.graphImage, w, 0, 0, a.graphArea.right - a.graphArea.left - 1,
                         a.graphArea.bottom - a.graphArea.top - 1);
    // The sweep precedes the drawing, which needs its values and the maxima for the axes.
    computeSunshineSeries();
    redrawSunshineGraph();
}

// A change of period or area runs the sweep again; a change of the shown series just redraws,
// since the sweep computes all four regardless.
void handleSunshineAnalysisCommand(int16_t number, int16_t code) {
    WindowRef w = dialog();
    if (!w) return;
    SunshineAnalysisState& a = sunshineAnalysis;
    switch (number) {
    case analysisAnnualItem:
    case analysisDailyItem:
        analysisPeriod = number == analysisAnnualItem ? 2 : 1;
        showPeriodAndArea();
        computeSunshineSeries();
        redrawSunshineGraph();
        return;
    case analysisWholeAreaItem:
        analysisArea = 1;
        showPeriodAndArea();
        enableDialogItem(w, analysisAnnualItem);
        // The picked point goes before the sweep, so the samples are computed for the whole floor.
        probePointSet = false;
        computeSunshineSeries();
        redrawSunshineGraph();
        return;
    case analysisSelectedPointItem:
        analysisArea = 2;
        // Any earlier point is dropped, and the graph asks for a new one until the floor is
        // clicked.
        probePointSet = false;
        for (int16_t k = 0; k < 4; ++k) a.seriesShown[k] = a.seriesWithAxis[k] = k == 0;
        // A picked point is followed through a day, so a chosen year falls back to the day and
        // "Annual" is disabled below. Returning to the whole area enables it again.
        if (analysisPeriod == 2) analysisPeriod = 1;
        showPeriodAndArea();
        showSeriesBoxes();
        disableDialogItem(w, analysisAnnualItem);
        computeSunshineSeries();
        redrawSunshineGraph();
        return;
    case analysisLightSourceItem:
        // The dialog closes before the panel appears, so its place is kept and its images are
        // freed first.
        closeSunshineAnalysisDialog();
        showSunshinePanel();
        return;
    default: break;
    }
    if (number >= analysisSeriesFirstItem && number < analysisSeriesFirstItem + 4) {
        toggleSunshineSeries((int16_t)(number - analysisSeriesFirstItem));
        showSeriesBoxes();
        redrawSunshineGraph();
        return;
    }
    // Other notifications of a combo box, such as opening its list, must not start a sweep.
    if (number >= analysisMonthItem && number <= analysisMinuteItem && code == (int16_t)notifySelectionChange)
        takeAnalysisCombo(number);
}

void closeSunshineAnalysisDialog() {
    WindowRef w = sunshineAnalysisWindow;
    if (!w) return;
    SunshineAnalysisState& a = sunshineAnalysis;
    // Taken while the window still exists; the next opening from the panel uses both its place and
    // its size.
    getWindowRect(w, &a.dialogPlace);
    a.dialogPlaceKept = true;
    setRunningCommand(commandNone);
    if (activePanel == w) activePanel = nullptr;
    // Cleared before the window is closed, so analysisProc ignores the messages that closing
    // causes. The local w still refers to the window for the calls below.
    sunshineAnalysisWindow = nullptr;
    killTimer(w, readoutTimer);
    closeWindowQuietly(w);
    toolTipsEnabled = keptToolTipSwitch;
    discardOffscreenImage(&a.graphImage);
    releaseImageBitmap(&a.graphImage);
    releaseGraphPictures();
    setRunningCommand(commandNone);
    setLastCommand(commandSunshineAnalysis);
    probePointSet = false;
}

void formatSampleValue(int16_t series, double value, char* out, size_t size) {
    if (series != 2) std::snprintf(out, size, "%.1f", value);
    else if (value > 100) std::snprintf(out, size, "%.0f", value);
    else if (value > 10) std::snprintf(out, size, "%.1f", value);
    else if (value > 1) std::snprintf(out, size, "%.2f", value);
    else if (value > 0.1) std::snprintf(out, size, "%.3f", value);
    else std::snprintf(out, size, "%g", value);
}

// By day, sample 31 is hour 31 / 3 = 10 and ten-minute digit 2 * 1 = 2, giving "(10:20)". By year,
// sample 4 is month index 1 and third 1, giving "(Feb. M)". The min keeps the closing sample 36
// inside the month names.
void formatSampleTimeLabel(int32_t sample, char* out, size_t size) {
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* thirds[] = {"F", "M", "L"};
    static const char* koreanThirds[] = {"상", "중", "하"};
    if (minuteResolutionOn()) std::snprintf(out, size, "  (%d:%d)", sample / 60, sample % 60);
    else if (analysisPeriod == 1) std::snprintf(out, size, "  (%d:%d0)", sample / 3, 2 * (sample % 3));
    else if (greenhouseKoreanTexts) std::snprintf(out, size, "  (%d월 %s)", sample / 3 + 1, koreanThirds[sample % 3]);
    else std::snprintf(out, size, "  (%s. %s)", months[std::min(sample / 3, 11)], thirds[sample % 3]);
}

void drawSampleReadout(PixelRect* out, WindowRef window) {
    *out = PixelRect{-1000, -1000, -1000, -1000};
    SunshineAnalysisState& a = sunshineAnalysis;
    int16_t series = -1;
    const int32_t sample = nearestSample(hoverPoint.x, hoverPoint.y, &series);
    if (sample < 0 || series < 0) {
        // With no sample near, the model view goes back to the sun of the settings, ending the
        // light of an earlier read-out.
        lightViewsFromSun();
        return;
    }
    // The series under the pointer takes over the axis. The redraw comes before the area under the
    // box is saved, so the saved pixels show the new axis.
    if (!a.seriesWithAxis[series]) {
        for (int16_t k = 0; k < 4; ++k) a.seriesWithAxis[k] = k == series;
        redrawSunshineGraph();
    }
    // Right of and below the pointer where the box fits, else left of or above it.
    constexpr int32_t boxWidth = 90, boxHeight = 20;
    const PixelRect& area = a.graphArea;
    // With the right edge at 400 and the pointer at 310, the box would reach 412, beyond 399, so
    // it goes left and starts at 310 - 102 = 208.
    const bool left = hoverPoint.x + 12 + boxWidth > area.right - 1;
    const bool above = hoverPoint.y + 10 + boxHeight > area.bottom - 1;
    const int32_t x = left ? hoverPoint.x - 12 - boxWidth : hoverPoint.x + 12;
    const int32_t y = above ? hoverPoint.y - 10 - boxHeight : hoverPoint.y + 10;
    if (!left && !above) showYieldSurfRightCursor();
    else if (left && !above) showYieldSurfLeftCursor();
    else if (!left) showYieldSurfRightDownCursor();
    else showYieldSurfLeftDownCursor();
    *out = PixelRect{x, y, x + boxWidth, y + boxHeight};
    // Must precede the drawing of the box, because hidePreviousReadout restores exactly these
    // pixels.
    saveWindowAreaUnder(window, x, y, x + boxWidth, y + boxHeight);
    char value[32], time[48], text[96];
    formatSampleValue(series, seriesValues(series)[sample], value, sizeof value);
    formatSampleTimeLabel(sample, time, sizeof time);
    std::snprintf(text, sizeof text, "%s%s", value, time);
    std::snprintf(readoutText, sizeof readoutText, "%s", text);
    drawReadoutBox(window, *out);
    // The model view shows the sample's sun; the settings stay as they were.
    const int16_t keptMinute = sunMinute, keptStep = sunTimeStep, keptPeriod = sunPeriod;
    // The sample's time is lent to the settings for the lighting call alone; the combo boxes are
    // not touched and the former values return right after it.
    if (minuteResolutionOn()) sunMinute = (int16_t)sample;
    else if (analysisPeriod == 1) sunTimeStep = (int16_t)sample;
    else sunPeriod = (int16_t)sample;
    lightViewsFromSun();
    sunMinute = keptMinute, sunTimeStep = keptStep, sunPeriod = keptPeriod;
}

// Draws the box from readoutText alone, so the paint message can repeat it after the graph image
// has been copied over it.
void drawReadoutBox(WindowRef window, const PixelRect& box) {
    const int32_t x = box.left, y = box.top, boxWidth = box.right - box.left, boxHeight = box.bottom - box.top;
    const char* text = readoutText;
    beginWindowDrawing(window, 0);
    BrushRef yellow = createSolidBrush(rgbColor(255, 255, 192));
    BrushRef keptBrush = currentFillBrush;
    currentFillBrush = yellow;
    fillRectWithCurrentBrush(box);
    currentFillBrush = keptBrush;
    FontRef keptFont = selectFontArial10();
    setTransparentBackground(true);
    setTextColor(rgbColor(0, 0, 0));
    drawTextAt(x + 5, y + 12, text);
    PenRef grey = createSolidPen(1, rgbColor(127, 127, 127));
    PenRef keptPen = selectPen(grey);
    drawRectangleOutline(x, y, x + boxWidth, y + boxHeight);
    // Former pen and font are selected again before the pen is deleted, since a GDI pen must not
    // be deleted while it is selected.
    selectPen(keptPen);
    selectFont(keptFont);
    deleteGdiObject(grey);
    deleteGdiObject(yellow);
    endWindowDrawing();
}

void toggleProbeBarMode() {
    if (!sunshineAnalysisWindow) return;
    // The bars and the curve show the same samples, so a redraw is enough.
    sunshineAnalysis.probeBarMode = !sunshineAnalysis.probeBarMode;
    redrawSunshineGraph();
}

void refreshSunshineAnalysis() {
    if (!sunshineAnalysisWindow) return;
    // The whole floor is swept again at once. A picked point is dropped instead, and the graph
    // asks for a new one.
    if (analysisArea == 1) computeSunshineSeries();
    else probePointSet = false;
    redrawSunshineGraph();
}

void redrawSunshineGraph() {
    WindowRef w = dialog();
    SunshineAnalysisState& a = sunshineAnalysis;
    if (!w || !isImageAllocated(&a.graphImage)) return;
    getWindowContentRect(&a.graphArea, w);
    const PixelRect area{0, 0, a.graphArea.right - a.graphArea.left, a.graphArea.bottom - a.graphArea.top};
    DcRef previous;
    // The caller may be in the middle of drawing elsewhere, so its drawing context is kept and set
    // again before the copy.
    getCurrentDrawingDc(&previous);
    beginOffscreenDrawing(&a.graphImage, nullptr, &area, true);
    // The image still holds the previous graph, which would otherwise show through.
    eraseRectToWhite(0, 0, area.right, area.bottom);
    drawSunshineGraph();
    setCurrentDrawingDc(previous);
    copyDcAreaToWindowRect(a.graphImage.dc, w, 0, 0, a.graphArea.left, a.graphArea.top, a.graphArea.right,
                           a.graphArea.bottom);
}

// Works in coordinates of the image, from 0, 0. It also stores each drawn sample in
// seriesScreenPoints, so the pointer search depends on a drawing having taken place after a
// change.
void drawSunshineGraph() {
    const SunshineAnalysisState& a = sunshineAnalysis;
    const int32_t width = a.graphArea.right - a.graphArea.left, height = a.graphArea.bottom - a.graphArea.top;
    // Room for the value labels on the left and the time labels below. nearestSample repeats the
    // 10 and the 40.
    const int32_t left = 50, top = 10, right = width - 10, bottom = height - 40;
    const RegionRef keptClip = saveClipRegion();
    setClipRect(PixelRect{0, 0, width, height});
    PenRef lightGrey = createSolidPen(1, rgbColor(192, 192, 192));
    PenRef keptPen = selectPen(lightGrey);
    FontRef keptFont = selectFontArial14();
    setTransparentBackground(true);
    setTextColor(rgbColor(0, 0, 0));
    char label[32];
    const bool daily = analysisPeriod == 1;
    xSampleCount = daily ? 72 : 36;
    // Kept as a fraction: rounding the step would add up along the axis. At a width of 420 it is
    // (410 - 50) / 72 = 5 pixels.
    const double dx = (double)(right - left) / xSampleCount;
    // The hours of the day or the months of the year.
    for (int32_t i = 0; i <= xSampleCount; ++i) {
        const int32_t x = left + (int32_t)(i * dx);
        // Six steps are two hours, so step 30 is labelled 10. The first and last hour get no grid
        // line, as the frame stands there.
        if (daily && i % 6 == 0) {
            std::snprintf(label, sizeof label, "%d", i / 3);
            drawTextAt(i / 3 >= 10 ? x - 6 : x - 3, bottom + 15, label);
            if (i > 0 && i < 72) moveToPoint(x, top), lineToPoint(x, bottom + 5);
        } else if (!daily && i < 36 && i % 3 == 0) {
            if (i > 0) moveToPoint(x, top), lineToPoint(x, bottom + 5);
            const int32_t month = i / 3 + 1;
            std::snprintf(label, sizeof label, "%d", month);
            // One and a half steps to the right is the middle of the month's three thirds;
            // two-digit labels move a little left.
            drawTextAt((int32_t)(x + 1.5 * dx) - (month >= 10 ? 3 : 0), bottom + 15, label);
        }
    }
    // White leaves the graph under a title as it is.
    auto drawTitle = [&](int16_t picture, int32_t x, int32_t y) {
        if (BitmapRef b = a.graphPictures[picture]) drawBitmapAnd(b, x, y);
    };
    drawTitle(daily ? hourAxisPicture : monthAxisPicture, left + 100, bottom + 25);
    const bool probe = analysisArea == 2;
    // A picked point's minute series waits for the point; the whole floor has its samples.
    const int32_t n = !probe ? xSampleCount : probePointSet ? 1440 : -1;
    const double step = probe ? (double)(right - left) / 1440 : dx;
    const double plotHeight = bottom - top;
    for (int16_t j = 0; j < 4; ++j) {
        // Computed for every series, as a shown curve needs its scale even while another series
        // has the axis.
        const ValueAxis axis = axisOf(j, plotHeight);
        if (a.seriesWithAxis[j]) {
            drawTitle(seriesTitlePicture(j), left - 45, top + 30);
            const double last = axis.ticks[axis.tickCount - 1];
            for (int32_t k = 0; k < axis.tickCount; ++k) {
                // At a bottom of 260, no foot margin and 2.67 pixels per degree, the tick at 45
                // lies at 260 - 120 = 140. The curves use the same formula, so they meet the
                // ticks.
                const int32_t y = (int32_t)(bottom - axis.bottomMargin - axis.scale * axis.ticks[k]);
                selectPen(lightGrey);
                moveToPoint(left - 5, y), lineToPoint(right, y);
                if (probe && j == 0) std::snprintf(label, sizeof label, "   %d", (int)axis.ticks[k]);
                else if (last < 10) std::snprintf(label, sizeof label, "%5.2f", axis.ticks[k]);
                else if (last < 100) std::snprintf(label, sizeof label, "%4.1f", axis.ticks[k]);
                else std::snprintf(label, sizeof label, "%4.0f", axis.ticks[k]);
                drawTextAt(left - 25, y + 3, label);
            }
        }
        if (!a.seriesShown[j] || n < 0) continue;
        PenRef made = nullptr;
        selectPen(seriesPen(j, &made));
        const double* values = seriesValues(j);
        if (j == 0 && probe && a.probeBarMode) {
            drawProbeShadeBars(left, step, n, top + 40, bottom - 40, (int32_t)(bottom - axis.bottomMargin));
            // Selects another pen first, so that the one made for the series can be deleted.
            selectPen(lightGrey);
            if (made) deleteGdiObject(made);
            continue;
        }
        for (int32_t k = 0; k <= n; ++k) {
            const int32_t x = left + (int32_t)(k * step);
            const int32_t y = (int32_t)(bottom - axis.bottomMargin - axis.scale * values[k]);
            // Overwritten at each drawing of the series, so the search follows a new scale or
            // window size.
            seriesScreenPoints[j][k] = PixelPoint{x, y};
            if (k == 0) moveToPoint(x, y);
            else lineToPoint(x, y);
        }
        selectPen(lightGrey);
        if (made) deleteGdiObject(made);
    }
    if (probe && !probePointSet) {
        setTextColor(rgbColor(255, 0, 0));
        drawTextAt(60, 100, greenhouseKoreanTexts ? "온실 바닥을 클릭하여 위치를 지정하십시오."
                                                  : "Set the position by clicking the floor of the greenhouse.");
        setTextColor(rgbColor(0, 0, 0));
    }
    selectPen(PenTable.pens[penBlack1]);
    drawRectangleOutline(left, top, left + (int32_t)(xSampleCount * dx) + 1, bottom + 1);
    // Pen, font and clip region go back to the caller's, and the grey pen is deleted only after it
    // is no longer selected.
    selectPen(keptPen);
    selectFont(keptFont);
    deleteGdiObject(lightGrey);
    restoreClipRegion(keptClip);
}
