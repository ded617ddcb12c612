// The "Performance Curve" window and its graph: the stored sweep of a design method drawn
// over the rafter count, the rafter section area or the total rafter weight, a curve per
// section or per rafter count, points without a value left as gaps.
// LEAST: the axis titles are texts (no title pictures); the tip does not fill the Model
// Configuration window.
#include "greenhouse/performance_curve_window.h"

#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/greenhouse_solve.h"
#include "greenhouse/performance_analysis.h"
#include "greenhouse/performance_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"
#include "platform/interface_language.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/tool_tips.h"
#include "platform/window_system.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The one state that the window procedure, the controls, the drawing and the tip share. A non-null
// window means the window is open; plotted and screenPoints are indexed by row (rafter count),
// then column (rafter section).
PerformanceCurveState curveState{};

// Method entries count on from here in the order of the stored tables, so entry minus 52 is the
// table index: 53 gives table 1.
constexpr int16_t firstMethodEntry = 52;

// The items with bare numbers are the label and the group boxes; setKoreanTexts addresses them by
// these numbers, and findContentArea measures from item 17, so a renumbering has to be carried
// over there. itemStyleGroup stands on the first button of each radio group.
const DialogItemTemplate curveItems[] = {
    {1, itemStaticText, "Evaluation", 4, 5, 40, 9, 0},
    {curveMethodCombo, itemComboBox, "", 46, 3, 112, 60, 0},
    {3, itemGroupBox, "Ordinate", 162, 0, 120, 26, 0},
    {curveSafetyFactorRadio, itemRadioButton, "Safety factor", 166, 12, 58, 10, itemStyleGroup},
    {curveLoadFactorRadio, itemRadioButton, "Load factor", 226, 12, 54, 10, 0},
    {6, itemGroupBox, "Abscissa", 4, 28, 278, 24, 0},
    {curveByRaftersRadio, itemRadioButton, "Number of rafters", 8, 39, 80, 10, itemStyleGroup},
    {curveBySectionAreaRadio, itemRadioButton, "Rafter section area", 90, 39, 84, 10, 0},
    {curveByWeightRadio, itemRadioButton, "Total weight of rafters", 176, 39, 100, 10, 0},
    {10, itemGroupBox, "Curves", 286, 0, 112, 36, 0},
    {curveVariableRaftersRadio, itemRadioButton, "Number of rafters", 290, 11, 106, 10, itemStyleGroup},
    {curveVariableSectionRadio, itemRadioButton, "Dimensions of rafter section", 290, 23, 106, 10, 0},
    {curveDataPointsBox, itemCheckBox, "Show data points", 4, 56, 70, 10, 0},
    {curveCurrentModelBox, itemCheckBox, "Indicate the current model value", 76, 56, 122, 10, 0},
    {curveSpecifyMaxBox, itemCheckBox, "Specify max.", 200, 56, 58, 10, 0},
    {curveMaxEdit, itemEdit, "", 260, 55, 32, 12, 0},
    {17, itemGroupBox, "Rafters", 296, 38, 102, 30, 0},
    {curveByNumberRadio, itemRadioButton, "By the number", 300, 48, 94, 9, itemStyleGroup},
    {curveByIntervalRadio, itemRadioButton, "By the interval", 300, 58, 94, 9, 0},
};
const DialogTemplate curveTemplates[] = {
    {performanceCurveTemplate, "Performance Curve", 402, 270, curveItems,
     (int32_t)(sizeof curveItems / sizeof curveItems[0]), nullptr},
};
DialogTemplateTable curveTemplateTable(curveTemplates, 1);

// Indexed by method in the order of PerformanceMethod, then by language: 0 English, 1 Korean.
const char* const methodNames[3][2] = {{"Allowable stress design", "허용응력 설계"},
                                        {"Ultimate strength design", "극한강도 설계"},
                                        {"Load resistance factor design", "하중저항계수 설계"}};

bool korean() { return greenhouseKoreanTexts != 0; }

// The clamp keeps the index inside the three tables: an entry below 52 gives the first table and
// one above 54 the last.
const std::vector<std::vector<double>>& methodTable(int16_t entry) {
    return performanceCurveTable().methodValues[std::clamp<int16_t>((int16_t)(entry - firstMethodEntry), 0, 2)];
}

// The rafters' label by the representation.
const char* raftersLabel() {
    if (curveState.byNumber) return korean() ? "서까래 개수" : "Number of rafters";
    return korean() ? "서까래 간격" : "Interval between rafters";
}

// Carries the state into the controls, never the other way, so it must run after a change of
// state. The text of the maximum's edit field is not written here; handlePerformanceCurveControl
// does that.
void showState() {
    PerformanceCurveState& s = curveState;
    WindowRef w = s.window;
    checkRadioButton(w, curveSafetyFactorRadio, curveLoadFactorRadio, s.ordinate == 1 ? curveSafetyFactorRadio : curveLoadFactorRadio);
    // The abscissa 1 to 3 is added to the first button's number, so the three abscissa buttons
    // need consecutive numbers in this order.
    checkRadioButton(w, curveByRaftersRadio, curveByWeightRadio, curveByRaftersRadio + s.abscissa - 1);
    checkRadioButton(w, curveVariableRaftersRadio, curveVariableSectionRadio,
                     s.curveVariable == 1 ? curveVariableRaftersRadio : curveVariableSectionRadio);
    checkRadioButton(w, curveByNumberRadio, curveByIntervalRadio, s.byNumber ? curveByNumberRadio : curveByIntervalRadio);
    setCheckBox(w, curveDataPointsBox, s.showDataPoints);
    setCheckBox(w, curveCurrentModelBox, s.showCurrentModel);
    setCheckBox(w, curveSpecifyMaxBox, s.specifyMax);
    if (s.specifyMax) enableDialogItem(w, curveMaxEdit);
    else disableDialogItem(w, curveMaxEdit);
    setDialogItemText(w, curveByRaftersRadio, raftersLabel());
    setDialogItemText(w, curveVariableRaftersRadio, raftersLabel());
}

// The two rafter count buttons are absent from the list because showState writes their texts,
// which depend on the representation as well as on the language.
void setKoreanTexts(WindowRef w) {
    const struct {
        int16_t item;
        const char* text;
    } texts[] = {{1, "평가 기준"},        {3, "세로축"},           {curveSafetyFactorRadio, "안전율"},
                 {curveLoadFactorRadio, "하중 계수"}, {6, "가로축"}, {curveBySectionAreaRadio, "서까래 단면적"},
                 {curveByWeightRadio, "서까래 총 중량"}, {10, "곡선"}, {curveVariableSectionRadio, "서까래 단면 치수"},
                 {curveDataPointsBox, "데이터 점 표시"}, {curveSpecifyMaxBox, "최대값 지정"},
                 {curveCurrentModelBox, "현재 모델 값 표시"}, {17, "서까래"}, {curveByNumberRadio, "개수로"},
                 {curveByIntervalRadio, "간격으로"}};
    for (const auto& t : texts) setDialogItemText(w, t.item, t.text);
}

// The graph's area: the client area below the controls.
void findContentArea() {
    PerformanceCurveState& s = curveState;
    PixelRect client{}, lowest{};
    getClientRect(s.window, &client);
    // Item 17 reaches lowest of the controls (38 + 30 = 68 in the template, against 67 for the
    // edit field), so the graph starts 4 pixels below it. A control placed lower would be covered
    // by the graph.
    getDialogItemClientRect(s.window, 17, &lowest);
    s.content = PixelRect{client.left, lowest.bottom + 4, client.right, client.bottom};
}

intptr_t curveWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // The destroyed window is forgotten before the test below, so that no later message or call
    // works on a dead handle.
    if (message == msgDestroy && window == curveState.window) curveState.window = nullptr;
    // Messages that arrive while the dialog is still being created also end here, since the state
    // gets its window only when createPlacedDialog has returned.
    if (messageSuppressionFlag || !curveState.window || window != curveState.window) return 0;
    switch (message) {
    case msgPaint:
        // Painting only copies the kept image. A change of state becomes visible through
        // redrawPerformanceCurve, not through a repaint.
        if (isImageAllocated(&curveState.image)) {
            const PixelRect& r = curveState.content;
            copyDcAreaToWindowRect(curveState.image.dc, window, 0, 0, r.left, r.top, r.right, r.bottom);
        }
        return 0;
    case msgMouseMove: probePerformanceCurve(lowWordSigned(lng), highWordSigned(lng)); return 0;
    case msgClose: closePerformanceCurve(); return 1;
    case msgCommand: {
        // The low 16 bits of the word are the control's number and the high 16 bits its
        // notification code.
        const int16_t number = (int16_t)(word & 0xffff), code = (int16_t)(word >> 16);
        if (number == itemCancel && lng == 0) {
            closePerformanceCurve();
            return 1;
        }
        handlePerformanceCurveControl(number, code);
        return 1;
    }
    default: return 0;
    }
}

// Maps a value linearly into the frame with 10 pixels free at each side. With left 50, width 340
// and a range of 5 to 9, the value 7 gives 50 + 10 + 2 * 320 / 4 = 220. A range of zero length, as
// with a single rafter count, puts the point in the middle instead of dividing by zero.
double xOfValue(double value, double first, double last, int32_t left, int32_t width) {
    const double span = last - first;
    return left + 10 + (span != 0 ? (value - first) * (width - 20) / span : (width - 20) / 2.0);
}

}  // namespace

PerformanceCurveState& performanceCurveState() { return curveState; }

// Gives the top of the ordinate and its tick values for a largest value y. The top is at least
// 0.001, also for y of 0 or below, so the drawing can divide by it.
OrdinateTicks choosePerformanceOrdinateTicks(double y) {
    OrdinateTicks t{};
    auto steps = [&](double top, double step, int n) {
        t.top = top;
        for (int i = 1; i <= n; ++i) t.ticks.push_back(step * i);
    };
    if (y <= 0.001) steps(0.001, 0.00025, 4);
    else if (y <= 0.01) steps(0.01, 0.0025, 4);
    else if (y <= 0.1) steps(0.1, 0.025, 4);
    else if (y <= 1.0) steps(1.0, 0.25, 4);
    else if (y < 1.5) steps(1.5, 0.25, 6);
    else if (y < 2.0) steps(2.0, 0.25, 8);
    else if (y < 3.0) steps(3.0, 0.5, 6);
    else {
        int n = (int)y;
        // A value up to 0.1 over a whole number keeps that number as the top: 7.05 gives 7, while
        // 7.3 gives 8. The small excess then rises into the strip the drawing leaves free above
        // the top tick.
        if (y - n > 0.1) ++n;
        const double top = n;
        double step = 1.0;
        // From 14 up the ticks are thinned by halving their count and doubling the step until
        // fewer than 10 remain. For 30 the count goes 30, 15, 7 and the step 1, 2, 4, giving ticks
        // 4 to 28 under a top that stays 30.
        if (n >= 14)
            while (n >= 10) n /= 2, step *= 2;
        t.top = top;
        for (int i = 1; i <= n; ++i) t.ticks.push_back(step * i);
    }
    return t;
}

double weightAxisStep(double range) {
    // Written as a negation so that NaN takes this way too, as do zero and negative ranges; the
    // step is then positive for the caller's division.
    if (!(range > 0)) return 1.0;
    // The step follows the leading digit of the range: 37 gives base 10 and digit 3, so a step of
    // 5. The cast cuts toward zero, so for 0.05 the base is 0.1 and the digit 0, which gives a
    // step of 0.02.
    const int e = (int)std::log10(range);
    const double base = std::pow(10.0, e);
    const int n = (int)(range / base);
    return n <= 2 ? 0.2 * base : n <= 5 ? 0.5 * base : base;
}

void formatRafterIntervalLabel(double interval, char* out, size_t size) {
    std::snprintf(out, size, interval >= 10 ? "%.1g" : interval >= 1.0 ? "%.2g" : "%.3g", interval);
}

// Prepares the state for a new opening; the window, the content area and the kept tool tip switch
// are left alone. The defaults must form an allowed pair of abscissa and curve variable, here
// rafter count with a curve per section.
void resetPerformanceCurveState() {
    PerformanceCurveState& s = curveState;
    releaseImageBitmap(&s.image);
    s.methodEntry = firstMethodEntry, s.ordinate = 1, s.abscissa = 1, s.curveVariable = 2, s.byNumber = 1;
    s.showDataPoints = s.showCurrentModel = s.specifyMax = false;
    // -1 stands for no maximum given; drawPerformanceGraph tests for it.
    s.ordinateMax = -1.0;
    s.plotted.clear(), s.screenPoints.clear(), s.comboEntries.clear();
    // A tip far outside the window means none is shown; probePerformanceCurve tells this from its
    // left edge.
    s.tip = PixelRect{-1000, -1000, -1000, -1000};
}

bool findNearestPerformancePoint(int32_t x, int32_t y, int32_t* row, int32_t* column) {
    const PerformanceCurveState& s = curveState;
    // The limit is a squared distance and must be undercut: a pointer off by 2 and 1 pixels (5)
    // hits the point, one off by 2 and 2 (8) does not. Of equally near points the first found
    // stays.
    int32_t best = 8;
    bool found = false;
    for (size_t j = 0; j < s.screenPoints.size(); ++j)
        for (size_t k = 0; k < s.screenPoints[j].size(); ++k) {
            const PixelPoint p = s.screenPoints[j][k];
            // A negative x marks a point without a value. When nothing is hit, row and column keep
            // what the caller put in them.
            if (p.x < 0) continue;
            const int32_t d = (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y);
            if (d < best) best = d, *row = (int32_t)j, *column = (int32_t)k, found = true;
        }
    return found;
}

void formatPerformanceTip(int32_t row, int32_t column, char lines[3][48]) {
    const PerformanceCurveState& s = curveState;
    const PerformanceCurveTable& t = performanceCurveTable();
    // The row and column must be those of a plotted point, as findNearestPerformancePoint gives
    // them; they index the table's axes and the plotted values alike.
    const int16_t count = t.rafterCountAxis[row];
    // N rafters leave N - 1 intervals, so a length of 100 with 11 rafters gives P=10. A single
    // rafter has no interval and gets 0.
    if (s.byNumber) std::snprintf(lines[0], 48, "N=%d", count);
    else std::snprintf(lines[0], 48, "P=%g", count > 1 ? t.tableHouseLength / (count - 1) : 0.0);
    std::snprintf(lines[1], 48, "S=%g x %g", t.rafterSectionSizes[column], t.rafterSectionWalls[column]);
    // The plotted value is shown, not the stored one, so the tip follows the chosen ordinate.
    std::snprintf(lines[2], 48, "F=%g", s.plotted[(size_t)row][(size_t)column]);
}

PixelRect probePerformanceCurve(int32_t x, int32_t y) {
    PerformanceCurveState& s = curveState;
    WindowRef w = s.window;
    if (!w) return s.tip;
    // The old tip is taken off before anything else. If the new area were saved first, it could
    // hold pixels of the old tip and later put them back on the graph.
    if (s.tip.left > -900) {
        restoreWindowAreaUnder(w, s.tip.left, s.tip.top, s.tip.right, s.tip.bottom);
        s.tip = PixelRect{-1000, -1000, -1000, -1000};
    }
    // The stored screen points count from the corner of the graph image, the pointer from the
    // corner of the client area; the content area's corner is the difference between them.
    int32_t row = -1, column = -1;
    // The image stands 20 pixels below the top of the content area.
    if (!findNearestPerformancePoint(x - s.content.left, y - s.content.top, &row, &column)) return s.tip;
    constexpr int32_t tipWidth = 70, tipHeight = 40;
    // The tip changes sides where it would leave the content area. With the right edge at 800 and
    // x at 730, 730 + 12 + 70 = 812 is too far, so it starts at 730 - 12 - 70 = 648.
    const bool left = x + 12 + tipWidth > s.content.right, above = y + 10 + tipHeight > s.content.bottom;
    const int32_t tx = left ? x - 12 - tipWidth : x + 12, ty = above ? y - 10 - tipHeight : y + 10;
    s.tip = PixelRect{tx, ty, tx + tipWidth, ty + tipHeight};
    // The pixels below the tip are saved before it is painted, since the next probe restores them.
    saveWindowAreaUnder(w, tx, ty, tx + tipWidth, ty + tipHeight);
    char lines[3][48];
    formatPerformanceTip(row, column, lines);
    beginWindowDrawing(w, 0);
    BrushRef yellow = createSolidBrush(rgbColor(255, 255, 192));
    // The fill takes its brush from a global, so the former brush goes back at once and the global
    // never keeps the yellow one that is deleted below.
    BrushRef keptBrush = currentFillBrush;
    currentFillBrush = yellow;
    fillRectWithCurrentBrush(s.tip);
    currentFillBrush = keptBrush;
    FontRef keptFont = selectFontArial10();
    setTransparentBackground(true);
    setTextColor(rgbColor(0, 0, 0));
    drawTextAt(tx + 4, ty + 10, lines[0]);
    drawTextAt(tx + 4, ty + 22, lines[1]);
    drawTextAt(tx + 4, ty + 36, lines[2]);
    PenRef grey = createSolidPen(1, rgbColor(127, 127, 127));
    PenRef keptPen = selectPen(grey);
    drawRectangleOutline(tx, ty, tx + tipWidth, ty + tipHeight);
    moveToPoint(tx, ty + 26), lineToPoint(tx + tipWidth, ty + 26);
    // The former pen and font are selected back before the deletions, because GDI objects must not
    // be deleted while selected.
    selectPen(keptPen);
    selectFont(keptFont);
    deleteGdiObject(grey);
    deleteGdiObject(yellow);
    endWindowDrawing();
    return s.tip;
}

void computePlottedValues() {
    PerformanceCurveState& s = curveState;
    const auto& values = methodTable(s.methodEntry);
    // Works on a copy, so the stored table stays as the sweep left it and the ordinate can be
    // switched back and forth.
    s.plotted = values;
    for (auto& row : s.plotted)
        for (double& v : row)
            if (s.ordinate == 2) v = std::isfinite(v) && v != 0 ? 1.0 / v : std::nan("");
}

void openPerformanceCurve() {
    if (curveState.window) {
        raiseWindow(curveState.window);
        return;
    }
    // The running command is left and the state reset before the tables are looked at, so both
    // happen even when only the notice below appears.
    leaveCurrentCommand(commandPerformanceCurveWindow);
    resetPerformanceCurveState();
    PerformanceCurveState& s = curveState;
    // 0 can stand for no table found because the entries start at 52. The search stops at the
    // first method with a stored table.
    int16_t first = 0;
    for (int16_t m = 0; m < performanceMethodCount && !first; ++m)
        if (!performanceCurveTable().methodValues[m].empty()) first = (int16_t)(firstMethodEntry + m);
    if (!first) {
        showNotice(korean() ? "성능 해석 결과가 없습니다." : "Performance analysis results do not exist.");
        return;
    }
    s.methodEntry = first;
    s.window = createPlacedDialog(performanceCurveTemplate, korean() ? "성능 곡선" : "Performance Curve", &anchorRightOfView,
                                  curveWindowProc);
    if (!s.window) return;
    setRunningCommand(commandPerformanceCurveWindow);
    activePanel = s.window;
    if (korean()) setKoreanTexts(s.window);
    // Only methods with a table are listed, and comboEntries runs in step with the lines. With
    // tables 0 and 2 stored, the second line stands for entry 54, which could not be told from the
    // line number alone.
    WindowRef combo = getDialogItem(s.window, curveMethodCombo);
    for (int16_t m = 0; m < performanceMethodCount; ++m) {
        if (performanceCurveTable().methodValues[m].empty()) continue;
        addControlString(combo, methodNames[m][korean() ? 1 : 0]);
        s.comboEntries.push_back((int16_t)(firstMethodEntry + m));
    }
    // The line of the current method (positions are 1-based).
    for (size_t line = 0; line < s.comboEntries.size(); ++line)
        if (s.comboEntries[line] == s.methodEntry) selectComboItem(combo, (int16_t)(line + 1));
    showState();
    findContentArea();
    // The image takes its size from the content area, so that must be found first; without the
    // image redrawPerformanceCurve returns without drawing.
    createOffscreenImage(&s.image, s.window, 0, 0, s.content.right - s.content.left - 1, s.content.bottom - s.content.top - 1);
    // The former switch is kept before tips are turned on, and closePerformanceCurve puts it back.
    s.keptHoverTips = toolTipsEnabled;
    toolTipsEnabled = 1;
    redrawPerformanceCurve();
}

void closePerformanceCurve() {
    PerformanceCurveState& s = curveState;
    WindowRef w = s.window;
    if (!w) return;
    if (activePanel == w) activePanel = nullptr;
    // The window is cleared from the state before it is closed, so curveWindowProc ignores the
    // messages sent during the closing and a second call of this function returns at once.
    s.window = nullptr;
    closeWindowQuietly(w);
    discardOffscreenImage(&s.image);
    releaseImageBitmap(&s.image);
    toolTipsEnabled = s.keptHoverTips;
    s.plotted.clear(), s.screenPoints.clear();
    setRunningCommand(commandNone);
    setLastCommand(commandPerformanceCurveWindow);
}

void handlePerformanceCurveControl(int16_t control, int16_t notification) {
    PerformanceCurveState& s = curveState;
    WindowRef w = s.window;
    if (!w) return;
    // A notification that comes while the pointer works in the main view (a key or a
    // focus change there) is not the user's choice in this window.
    if (currentViewWindow && getQueuePointer(nullptr) == currentViewWindow) return;
    // A case that breaks goes on to showState and a redraw; a case that returns has done its own
    // work or changes nothing.
    switch (control) {
    case curveMethodCombo: {
        if (notification != (int16_t)notifySelectionChange) return;
        const int32_t line = getControlSelection(getDialogItem(w, curveMethodCombo));
        // The selection counts from 0 here, unlike the 1-based positions of selectComboItem.
        // Without a valid selection the method stays as it is.
        if (line >= 0 && line < (int32_t)s.comboEntries.size()) s.methodEntry = s.comboEntries[(size_t)line];
        break;
    }
    case curveSafetyFactorRadio:
    case curveLoadFactorRadio:
        s.ordinate = control == curveSafetyFactorRadio ? 1 : 2;
        // A given maximum is dropped, as it belonged to the other ordinate's values. The edit
        // field is filled only after the redraw, because that is what puts the new largest value
        // into ordinateMax.
        s.specifyMax = false, s.ordinateMax = -1.0;
        showState();
        redrawPerformanceCurve();
        setDialogItemReal(w, curveMaxEdit, s.ordinateMax);
        return;
    // Abscissa and curve variable must not be the same quantity, or each curve would shrink to one
    // position on the axis. The rafter count as abscissa therefore forces curves per section, the
    // section area curves per rafter count; the total weight goes with either.
    case curveByRaftersRadio:
        s.abscissa = 1;
        if (s.curveVariable == 1) s.curveVariable = 2;
        break;
    case curveBySectionAreaRadio:
        s.abscissa = 2;
        if (s.curveVariable == 2) s.curveVariable = 1;
        break;
    case curveByWeightRadio: s.abscissa = 3; break;
    // The same rule from the other side: here the choice of curves stands and the abscissa gives
    // way. Weight as abscissa is left alone.
    case curveVariableRaftersRadio:
        s.curveVariable = 1;
        if (s.abscissa == 1) s.abscissa = 2;
        break;
    case curveVariableSectionRadio:
        s.curveVariable = 2;
        if (s.abscissa == 2) s.abscissa = 1;
        break;
    case curveDataPointsBox: s.showDataPoints = !s.showDataPoints; break;
    case curveCurrentModelBox: s.showCurrentModel = !s.showCurrentModel; break;
    case curveSpecifyMaxBox:
        s.specifyMax = !s.specifyMax;
        // The field starts with the maximum in use, which the last redraw stored, so the scale
        // begins where it was.
        if (s.specifyMax) setDialogItemReal(w, curveMaxEdit, s.ordinateMax);
        break;
    case curveMaxEdit: {
        double v;
        // A text that cannot be read as a number, as may happen in the middle of typing, leaves
        // the maximum unchanged.
        if (notification != (int16_t)notifyEditChange || !getDialogItemReal(w, curveMaxEdit, &v)) return;
        // Setting the field from the program can raise this notification too; a value that is
        // already in force causes no redraw.
        if (std::fabs(v - s.ordinateMax) > 1e-15) {
            s.ordinateMax = v;
            redrawPerformanceCurve();
        }
        return;
    }
    case curveByNumberRadio: s.byNumber = 1; break;
    case curveByIntervalRadio: s.byNumber = 0; break;
    default: break;
    }
    showState();
    redrawPerformanceCurve();
}

namespace {

// One curve through its points in order; a point without a value ends the piece before it.
void drawCurveThrough(const std::vector<PixelPoint>& points) {
    // Tells whether the previous point had a value. Two points, a gap and two more points give two
    // separate lines; a single point between gaps only moves the pen and shows up only with the
    // data points on.
    bool drawing = false;
    for (const PixelPoint& p : points) {
        if (p.x < 0) {
            drawing = false;
            continue;
        }
        if (drawing) lineToPoint(p.x, p.y);
        else moveToPoint(p.x, p.y);
        drawing = true;
    }
}

// Draws into the current drawing context in the image's own coordinates, so the caller must have
// switched to the image and filled the plotted values. Besides drawing, it stores the largest
// value in ordinateMax and the positions in screenPoints, on which the edit field and the tip
// depend.
void drawPerformanceGraph(int32_t width, int32_t height) {
    PerformanceCurveState& s = curveState;
    const PerformanceCurveTable& t = performanceCurveTable();
    // The first row sets the column count for the whole table; with no rows only the frame, the
    // ordinate and the titles are drawn.
    const int32_t rows = (int32_t)s.plotted.size(), columns = rows ? (int32_t)s.plotted[0].size() : 0;
    // The margins hold the tick labels at the left and the abscissa labels and titles in the 60
    // pixels below.
    const int32_t left = 50, top = 10, right = width - 10, bottom = height - 60;
    // The clip is the whole image, not the frame, so with a small given maximum the curves may run
    // above the frame. The former clip comes back at the end.
    const RegionRef keptClip = saveClipRegion();
    setClipRect(PixelRect{0, 0, width, height});
    PenRef lightGrey = createSolidPen(1, rgbColor(192, 192, 192));
    PenRef keptPen = selectPen(PenTable.pens[penBlack1]);
    FontRef keptFont = selectFontArial14();
    setTransparentBackground(true);
    setTextColor(rgbColor(0, 0, 0));
    drawRectangleOutline(left, top, right + 1, bottom + 1);
    // The ordinate: a given maximum, else the largest value.
    double y = 0.0;
    if (s.specifyMax && std::fabs(s.ordinateMax + 1.0) >= 0.0001) y = s.ordinateMax;
    else {
        for (const auto& row : s.plotted)
            for (double v : row)
                if (std::isfinite(v)) y = std::max(y, v);
        // The found maximum is kept so that the edit field can offer it when a maximum is to be
        // given.
        s.ordinateMax = y;
    }
    const OrdinateTicks ticks = choosePerformanceOrdinateTicks(y);
    // Ten pixels stay free above the top tick. At height 400 the bottom is 340 and the scale for a
    // top of 8 is 320 / 8 = 40, so the tick 8 stands at 20, below the frame's top at 10.
    const double scale = (bottom - top - 10) / ticks.top;
    char label[48];
    const char* tickFormat = ticks.top < 10 ? "%5.2f" : ticks.top < 100 ? "%4.1f" : "%4.0f";
    selectPen(lightGrey);
    for (double v : ticks.ticks) {
        const int32_t ty = (int32_t)(bottom - scale * v);
        moveToPoint(left - 5, ty), lineToPoint(right, ty);
        std::snprintf(label, sizeof label, tickFormat, v);
        drawTextAt(left - 25 - 20, ty + 3, label);
    }
    // The abscissa value of each point.
    auto valueAt = [&](int32_t j, int32_t k) {
        // By interval the axis runs backwards, so that wider intervals stand further right: counts
        // 5, 7 and 9 get the positions 4, 2 and 0. The spacing remains that of the counts; only
        // the labels show the intervals.
        if (s.abscissa == 1) return s.byNumber ? (double)t.rafterCountAxis[j] : (double)(t.rafterCountAxis[rows - 1] - t.rafterCountAxis[j]);
        if (s.abscissa == 2) return t.sectionAreaKeys[k];
        return t.rafterCountAxis[j] * t.sectionAreaKeys[k] * 1.0;
    };
    double first = 0, last = 1;
    if (rows && columns) {
        if (s.abscissa == 1) {
            // Both forms take the stored counts as ascending; for counts 5 to 9 the range is 5 to
            // 9 by number and 0 to 4 by interval.
            first = s.byNumber ? t.rafterCountAxis[0] : 0, last = s.byNumber ? t.rafterCountAxis[rows - 1] : t.rafterCountAxis[rows - 1] - t.rafterCountAxis[0];
        } else if (s.abscissa == 2) {
            first = t.sectionAreaKeys[0], last = t.sectionAreaKeys[columns - 1];
        } else {
            // The weight depends on both row and column, so its range is searched over every
            // point; the start values lie the wrong way round so that the first point replaces
            // both.
            first = 1e29, last = 0.0;
            for (int32_t j = 0; j < rows; ++j)
                for (int32_t k = 0; k < columns; ++k) first = std::min(first, valueAt(j, k)), last = std::max(last, valueAt(j, k));
        }
    }
    const int32_t frameWidth = right - left;
    auto xAt = [&](double v) { return (int32_t)xOfValue(v, first, last, left, frameWidth); };
    if (s.abscissa == 1) {
        for (int32_t j = 0; j < rows; ++j) {
            const int32_t x = xAt(valueAt(j, 0));
            if (s.byNumber) std::snprintf(label, sizeof label, "%d", t.rafterCountAxis[j]);
            else formatRafterIntervalLabel(t.tableHouseLength / (t.rafterCountAxis[j] - 1), label, sizeof label);
            drawTextAt(x - 3 - (std::strlen(label) > 1 ? 3 : 0), bottom + 15, label);
        }
        // A grid line stands at every whole number of the range, not only at the table's counts:
        // counts 5, 7 and 9 still give lines at 6 and 8, without labels.
        for (int32_t n = (int32_t)std::ceil(first); n <= (int32_t)last; ++n) {
            const int32_t x = xAt(n);
            moveToPoint(x, top), lineToPoint(x, bottom + 5);
        }
    } else if (s.abscissa == 2) {
        for (int32_t k = 0; k < columns; ++k) {
            const int32_t x = xAt(t.sectionAreaKeys[k]);
            moveToPoint(x, top), lineToPoint(x, bottom + 5);
            // The sections are lettered in column order, and the letters start over after Z:
            // column 26 is A again.
            std::snprintf(label, sizeof label, "%c", (char)('A' + k % 26));
            drawTextAt(x - 2, bottom + 15, label);
        }
    } else {
        const double step = weightAxisStep(last - first);
        // Starts at the first multiple of the step above the lowest weight. For 12 to 47 the step
        // is 5 and i runs from 3 to 9, giving 15 to 45; a multiple equal to the lowest weight is
        // passed over.
        for (int32_t i = (int32_t)(first / step + 1.0); i <= (int32_t)(last / step); ++i) {
            const double v = i * step;
            const int32_t x = xAt(v);
            moveToPoint(x, top), lineToPoint(x, bottom + 5);
            std::snprintf(label, sizeof label, v < 0.1 ? "%4.3f" : v < 1.0 ? "%4.2f" : v < 50 ? "%4.1f" : "%4.0f", v);
            // Moves the label left by about half its width, reckoned at 4 pixels a character.
            drawTextAt(x - 2 * (int32_t)std::strlen(label), bottom + 15, label);
        }
    }
    // The points, then the curves through them in the black pen.
    s.screenPoints.assign((size_t)rows, std::vector<PixelPoint>((size_t)columns, PixelPoint{-1, -1}));
    for (int32_t j = 0; j < rows; ++j)
        for (int32_t k = 0; k < columns; ++k) {
            const double v = s.plotted[(size_t)j][(size_t)k];
            if (std::isfinite(v)) s.screenPoints[(size_t)j][(size_t)k] = PixelPoint{xAt(valueAt(j, k)), (int32_t)(bottom - scale * v)};
        }
    selectPen(PenTable.pens[penBlack1]);
    // With weight as abscissa the curve variable decides; with the other two the abscissa alone
    // does, in keeping with the pairs the controls allow. Curves per section read the points down
    // a column, the others along a row.
    const bool perSection = s.abscissa == 1 || (s.abscissa == 3 && s.curveVariable == 2);
    if (perSection)
        for (int32_t k = 0; k < columns; ++k) {
            std::vector<PixelPoint> curve;
            for (int32_t j = 0; j < rows; ++j) curve.push_back(s.screenPoints[(size_t)j][(size_t)k]);
            drawCurveThrough(curve);
        }
    else
        for (int32_t j = 0; j < rows; ++j) drawCurveThrough(s.screenPoints[(size_t)j]);
    if (s.showDataPoints) {
        BrushRef blue = createSolidBrush(rgbColor(0, 0, 255));
        BrushRef keptBrush = currentFillBrush;
        currentFillBrush = blue;
        for (const auto& row : s.screenPoints)
            for (const PixelPoint& p : row)
                if (p.x >= 0) drawPointMarker(p, 1);
        currentFillBrush = keptBrush;
        deleteGdiObject(blue);
    }
    // The current model is marked only if its rafter count and section are both in the table and
    // that point has a value; otherwise nothing is drawn.
    if (s.showCurrentModel) {
        const GreenhouseDefinition& d = greenhouseDefinition;
        int32_t row = -1, column = -1;
        for (int32_t j = 0; j < rows; ++j)
            if (t.rafterCountAxis[j] == d.rafterCount) row = j;
        // Sizes are compared with a tolerance, as they are floating-point numbers; the first and
        // third dimensions of the section are set against the stored size and wall.
        for (int32_t k = 0; k < columns; ++k)
            if (std::fabs(t.rafterSectionSizes[k] - d.rafterSection.dimensions[0]) < 1e-5 &&
                std::fabs(t.rafterSectionWalls[k] - d.rafterSection.dimensions[2]) < 1e-5)
                column = k;
        if (row >= 0 && column >= 0 && s.screenPoints[(size_t)row][(size_t)column].x >= 0) {
            const PixelPoint p = s.screenPoints[(size_t)row][(size_t)column];
            const double v = s.plotted[(size_t)row][(size_t)column];
            PenRef red = createSolidPen(1, rgbColor(255, 0, 0));
            selectPen(red);
            moveToPoint(p.x, p.y), lineToPoint(p.x, bottom);
            moveToPoint(p.x, p.y), lineToPoint(left, p.y);
            setTextColor(rgbColor(255, 0, 0));
            std::snprintf(label, sizeof label, v < 10 ? "%5.2f" : v < 100 ? "%4.1f" : "%4.0f", v);
            drawTextAt(left - 25 - 20, p.y + 3, label);
            setTextColor(rgbColor(0, 0, 0));
            // The black pen is selected again before the red one is deleted, and the text colour
            // is already back for the titles that follow.
            selectPen(PenTable.pens[penBlack1]);
            deleteGdiObject(red);
        }
    }
    // The titles.
    const bool k = korean();
    drawTextAt(4, top + 60 - 20, s.ordinate == 1 ? (k ? "안전율" : "Safety factor") : (k ? "하중 계수" : "Load factor"));
    const char* abscissaTitle = s.abscissa == 1   ? raftersLabel()
                                : s.abscissa == 2 ? (k ? "서까래 단면적" : "Rafter section area")
                                                  : (k ? "서까래 총 중량" : "Total weight of rafters");
    drawTextAt(left + 100, bottom + 35, abscissaTitle);
    if (s.abscissa == 1) {
        const char* unit = houseSetup.lengthUnit == 1 ? "(cm)" : houseSetup.lengthUnit == 2 ? "(mm)" : "(m)";
        std::snprintf(label, sizeof label, k ? "전체 길이=%g %s" : "Total length=%g %s", t.tableHouseLength, unit);
        drawTextAt(left + 300, bottom + 45, label);
    }
    // The grey pen can be deleted only now that the caller's pen is selected again; the black one
    // comes from the shared table and is not deleted.
    selectPen(keptPen);
    selectFont(keptFont);
    deleteGdiObject(lightGrey);
    restoreClipRegion(keptClip);
}

}  // namespace

void redrawPerformanceCurve() {
    PerformanceCurveState& s = curveState;
    if (!s.window || !isImageAllocated(&s.image)) return;
    findContentArea();
    const int32_t width = s.content.right - s.content.left, height = s.content.bottom - s.content.top;
    // The drawing context in use is kept and put back, since a redraw can be asked for while
    // another one is current.
    DcRef previous;
    getCurrentDrawingDc(&previous);
    beginOffscreenDrawing(&s.image, nullptr, nullptr, true);
    eraseRectToWhite(0, 0, width, height);
    // Must come before the drawing, which reads the plotted values, and runs on each redraw so
    // that a changed method or ordinate takes effect.
    computePlottedValues();
    drawPerformanceGraph(width, height);
    setCurrentDrawingDc(previous);
    // The image goes straight to the window without waiting for a paint message; later paints copy
    // the same image.
    copyDcAreaToWindowRect(s.image.dc, s.window, 0, 0, s.content.left, s.content.top, s.content.right, s.content.bottom);
}
