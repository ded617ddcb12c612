// The parallel-plane tool: its menu, its two dialogs, the plane outlines over the view and
// their drag. The set itself and its rules are in graphics/views/parallel_plane_set.
#include "results/parallel_planes.h"

#include "geometry/point_in_shape.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/object_hiding.h"
#include "graphics/views/parallel_plane_set.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/menu_primitives.h"
#include "platform/notices.h"
#include "results/clipping_plane.h"
#include "results/cross_planes.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "shell/frame_window.h"
#include "shell/menu_bar.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/main_loop.h"
#include "shell/pointer_polling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

int16_t scopeBeforeTool = 0;
bool toolStarted = false;
bool outlineDrawn = false;   // the exclusive-or outline of a drag is on the window

ParallelPlaneSet& set() { return ParallelPlanes; }
int16_t count() { return std::clamp<int16_t>(set().planeCount, 1, parallelPlaneRoom); }

// The coordinate bar shows the current plane's coordinate or ratio with its axis label.
void showInCoordinateBar() {
    planesSetByCoordinates = planesByCoordinates() ? 1 : 0;
    parallelPlaneAxis = set().planeAxis;
    sectionPlaneValue = planesByCoordinates() ? set().currentCoordinate : set().currentRatio;
    if (toolState[wordCurrentTool] == toolParallelPlanes) showToolInCoordinateBar(toolParallelPlanes);
}

void refreshBarValue() {
    sectionPlaneValue = planesByCoordinates() ? set().currentCoordinate : set().currentRatio;
    refreshCoordinateValues();
}

// The current plane after a new spreading: the first.
void takeFirstAsCurrent() {
    set().currentPlane = 0;
    set().currentRatio = set().planeRatios[0];
    set().currentCoordinate = ratioToPlaneCoordinate(set().currentRatio);
}

void reallocate() {
    allocateParallelPlanes();
    takeFirstAsCurrent();
}

// The view drawn again: its overlay pass puts the outlines into the fresh picture.
void redrawPlanes() { redrawGraphicView(-1, false, true); }

void projectCorners(int16_t plane, double coordinate, int32_t window[4][2]) {
    (void)plane;
    double corners[4][3];
    getPlaneCorners(coordinate, corners);
    for (int i = 0; i < 4; ++i) projectPointToWindow(corners[i], window[i]);
}

void drawOutline(const int32_t window[4][2]) {
    moveToPoint(window[3][0], window[3][1]);
    for (int i = 0; i < 4; ++i) lineToPoint(window[i][0], window[i][1]);
}

// The current plane's outline in exclusive-or: drawn again at the same place it comes off.
void drawCurrentPlaneOutlineXor() {
    if (!currentViewWindow) return;
    int32_t window[4][2];
    projectCorners(set().currentPlane, set().currentCoordinate, window);
    beginWindowDrawing(currentViewWindow, 0);
    setXorPenMode();
    selectRedPen();
    drawOutline(window);
    setCopyPenMode();
    endWindowDrawing();
}

void checkMenuBarCopy() {
    if (MenuRef menu = menuHandleById(menuParallelPlane)) checkParallelPlaneMenuItems(menu);
}

void runParallelPlaneItem(int16_t position) {
    ParallelPlaneSet& s = set();
    switch (position) {
    case 1: case 2: case 3:
        s.planeAxis = (int16_t)(position - 1);
        reallocate();
        showInCoordinateBar();
        redrawPlanes();
        return;
    case 5: case 6: case 7: case 8: case 9: case 10: {
        static const int16_t counts[6] = {1, 2, 3, 4, 5, 10};
        s.planeCount = counts[position - 5];
        reallocate();
        refreshBarValue();
        redrawPlanes();
        return;
    }
    case 11:
        showPlaneCountDialog();
        reallocate();
        refreshBarValue();
        redrawPlanes();
        return;
    case 13:
        if (showCustomPlaneDialog()) showInCoordinateBar();
        redrawPlanes();
        return;
    case 15: case 16:
        setPlanesByCoordinates(position == 15);
        showInCoordinateBar();
        return;
    case 18: sectionInstantUpdate = sectionInstantUpdate ? 0 : 1; return;
    default: return;
    }
}

}  // namespace

void startParallelPlaneTool() {
    ensureSectionSelection();
    if (MenuRef menu = menuHandleById(menuParallelPlane)) {
        insertMenuBarPopup(menu);
        redrawMenuBar();
        checkParallelPlaneMenuItems(menu);
    }
    computeNodeExtents();
    reallocate();
    toolStarted = true;
    parallelPlanesDefined = 1;
    scopeBeforeTool = displayedObjectScope == 4 ? 0 : displayedObjectScope;
    displayedObjectScope = 4;
    showInCoordinateBar();
    redrawPlanes();
}

void exitParallelPlaneTool() {
    if (!toolStarted) return;
    toolStarted = false;
    sectionToolStarted = false;
    outlineDrawn = false;
    removeMenuFromMenuBar(menuParallelPlane);
    redrawMenuBar();
    if (displayedObjectScope == 4) displayedObjectScope = scopeBeforeTool;
    syncSurfaceVisibilityWithVolumes();
    redrawGraphicView(-1, false, true);
}

void handleParallelPlaneMenu(int16_t position) {
    runParallelPlaneItem(position);
    checkMenuBarCopy();
}

void checkParallelPlaneMenuItems(PlatformMenu* menu) {
    if (!menu) return;
    for (int16_t k = 0; k < 3; ++k) checkMenuItemAt(menu, (int16_t)(k + 1), set().planeAxis == k);
    int16_t countItem = 11;
    static const int16_t counts[6] = {1, 2, 3, 4, 5, 10};
    for (int16_t i = 0; i < 6; ++i)
        if (set().planeCount == counts[i]) countItem = (int16_t)(5 + i);
    for (int16_t item = 5; item <= 11; ++item) checkMenuItemAt(menu, item, item == countItem);
    checkMenuItemAt(menu, 15, planesByCoordinates());
    checkMenuItemAt(menu, 16, !planesByCoordinates());
    checkMenuItemAt(menu, 18, sectionInstantUpdate != 0);
}

// ---- dialog 671 "Setting Num. of Planes"

namespace {

constexpr uint16_t planeCountDialog = 671;
constexpr int16_t planeCountField = 3;

const DialogItemTemplate planeCountItems[] = {
    {4, itemStaticText, "No. of Parallel Planes:", 8, 10, 90, 10, 0},
    {planeCountField, itemEdit, "", 100, 8, 40, 12, 0},
    {itemOk, itemDefaultButton, "O.K.", 20, 30, 44, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 84, 30, 44, 14, 0},
};

int32_t typedCount = 0;
bool typedCountValid = false;

bool readCount(WindowRef dialog, int16_t item, int32_t* value) {
    int32_t n = 0;
    if (!getDialogItemInt(dialog, item, &n) || n < 1 || n > parallelPlaneRoom) return false;
    *value = n;
    return true;
}

intptr_t planeCountProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        messageSuppressionFlag = 1;
        setDialogItemInt(dialog, planeCountField, set().planeCount);
        messageSuppressionFlag = 0;
        typedCount = set().planeCount;
        typedCountValid = true;
        return 1;
    }
    if (message != msgCommand) return 0;
    const int16_t item = lowWordSigned((intptr_t)word);
    if (item == planeCountField) typedCountValid = readCount(dialog, item, &typedCount);
    else if (item == itemOk) endDialog(dialog, typedCountValid ? 1 : -1);
    else if (item == itemCancel) endDialog(dialog, -1);
    return 1;
}

// ---- dialog 617 "Custom Parallel Plane Setting"

constexpr uint16_t customPlaneDialog = 617;
constexpr int16_t planeList = 3, positionField = 25, countField = 26, firstAxisRadio = 27, firstRuleRadio = 30,
                  byCoordinatesBox = 33;

const DialogItemTemplate customPlaneItems[] = {
    {planeList, itemListBox, "", 8, 8, 80, 120, 0},
    {40, itemStaticText, "Position", 96, 8, 60, 10, 0},
    {positionField, itemEdit, "", 96, 20, 70, 12, 0},
    {41, itemStaticText, "No. of planes", 96, 38, 60, 10, 0},
    {countField, itemEdit, "", 96, 50, 70, 12, 0},
    {42, itemGroupBox, "Axis normal to planes", 176, 8, 110, 30, 0},
    {firstAxisRadio, itemRadioButton, " X", 184, 20, 30, 12, 0},
    {firstAxisRadio + 1, itemRadioButton, " Y", 216, 20, 30, 12, 0},
    {firstAxisRadio + 2, itemRadioButton, " Z", 248, 20, 30, 12, 0},
    {43, itemGroupBox, "Plane allocation", 176, 44, 110, 62, 0},
    {firstRuleRadio, itemRadioButton, "", 184, 56, 14, 12, 0},
    {37, itemPicture, "", 200, 56, 80, 12, 0},
    {firstRuleRadio + 1, itemRadioButton, "", 184, 72, 14, 12, 0},
    {38, itemPicture, "", 200, 72, 80, 12, 0},
    {firstRuleRadio + 2, itemRadioButton, "", 184, 88, 14, 12, 0},
    {39, itemPicture, "", 200, 88, 80, 12, 0},
    {44, itemStaticText, " Location represented", 96, 70, 76, 10, 0},
    {byCoordinatesBox, itemCheckBox, " by coordinates", 96, 82, 76, 12, 0},
    {itemOk, itemDefaultButton, "O.K.", 176, 114, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 236, 114, 50, 14, 0},
};

const DialogTemplate parallelPlaneTemplates[] = {
    {planeCountDialog, "Setting Num. of Planes", 148, 52, DIALOG_ITEMS(planeCountItems), nullptr},
    {customPlaneDialog, "Custom Parallel Plane Setting", 294, 136, DIALOG_ITEMS(customPlaneItems), nullptr},
};
DialogTemplateTable parallelPlaneTemplateTable(parallelPlaneTemplates, 2);

struct SavedSettings {
    int16_t allocation, axis, count;
    bool byCoordinates;
    double ratios[parallelPlaneRoom];
};
SavedSettings saved = {};
int32_t selectedLine = -1;

void saveParallelPlaneSettings() {
    saved.allocation = set().planeAllocation;
    saved.axis = set().planeAxis;
    saved.count = set().planeCount;
    saved.byCoordinates = planesByCoordinates();
    std::memcpy(saved.ratios, set().planeRatios, sizeof saved.ratios);
}

void restoreParallelPlaneSettings() {
    set().planeAllocation = saved.allocation;
    set().planeAxis = saved.axis;
    set().planeCount = saved.count;
    setPlanesByCoordinates(saved.byCoordinates);
    std::memcpy(set().planeRatios, saved.ratios, sizeof saved.ratios);
}

void setPositionText(WindowRef dialog, const char* text) {
    messageSuppressionFlag = 1;
    setDialogItemText(dialog, positionField, text);
    messageSuppressionFlag = 0;
}

void fillPlaneList(WindowRef dialog) {
    WindowRef list = getDialogItem(dialog, planeList);
    clearControlStrings(list);
    char text[64];
    for (int16_t i = 0; i < count(); ++i) {
        formatPlanePosition(i, text, sizeof text);
        addControlString(list, text);
    }
    if (selectedLine >= count()) selectedLine = -1;
    setControlSelection(list, selectedLine);
    if (selectedLine >= 0) {
        formatPlanePosition((int16_t)selectedLine, text, sizeof text);
        setPositionText(dialog, text);
    }
}

void clearPlaneSelection(WindowRef dialog) {
    if (selectedLine < 0) return;
    selectedLine = -1;
    setControlSelection(getDialogItem(dialog, planeList), -1);
    setPositionText(dialog, "");
}

void initCustomPlaneDialog(WindowRef dialog) {
    saveParallelPlaneSettings();
    selectedLine = 0;
    fillPlaneList(dialog);
    messageSuppressionFlag = 1;
    setDialogItemInt(dialog, countField, set().planeCount);
    messageSuppressionFlag = 0;
    checkRadioButton(dialog, firstAxisRadio, firstAxisRadio + 2, firstAxisRadio + set().planeAxis);
    checkRadioButton(dialog, firstRuleRadio, firstRuleRadio + 2, firstRuleRadio + set().planeAllocation);
    setCheckBox(dialog, byCoordinatesBox, planesByCoordinates());
}

// The end code of an item: 1 O.K., -1 Cancel, 0 the dialog stays.
intptr_t handleCustomPlaneDialog(WindowRef dialog, int16_t item) {
    ParallelPlaneSet& s = set();
    if (item == planeList) {
        selectedLine = getControlSelection(getDialogItem(dialog, planeList));
        if (selectedLine >= 0) {
            char text[64];
            formatPlanePosition((int16_t)selectedLine, text, sizeof text);
            setPositionText(dialog, text);
        }
        return 0;
    }
    if (item == positionField) {
        double value = 0;
        if (selectedLine < 0 || !getDialogItemReal(dialog, item, &value) || std::fabs(value) > 1e29) return 0;
        if (planesByCoordinates()) {
            s.currentCoordinate = value;
            planeCoordinateToRatio(value, &s.currentRatio);
        } else {
            s.currentRatio = value;
        }
        s.planeRatios[selectedLine] = s.currentRatio;
        // The line shows the value taken; the field keeps what is being typed.
        WindowRef list = getDialogItem(dialog, planeList);
        clearControlStrings(list);
        char text[64];
        for (int16_t i = 0; i < count(); ++i) {
            formatPlanePosition(i, text, sizeof text);
            addControlString(list, text);
        }
        setControlSelection(list, selectedLine);
        return 0;
    }
    if (item == countField) {
        clearPlaneSelection(dialog);
        int32_t n = 0;
        if (readCount(dialog, item, &n)) {
            s.planeCount = (int16_t)n;
            allocateParallelPlanes();
            fillPlaneList(dialog);
        }
        return 0;
    }
    if (item >= firstAxisRadio && item <= firstAxisRadio + 2) {
        s.planeAxis = (int16_t)(item - firstAxisRadio);
        checkRadioButton(dialog, firstAxisRadio, firstAxisRadio + 2, item);
        allocateParallelPlanes();
        fillPlaneList(dialog);
        return 0;
    }
    if (item >= firstRuleRadio && item <= firstRuleRadio + 2) {
        s.planeAllocation = (int16_t)(item - firstRuleRadio);
        checkRadioButton(dialog, firstRuleRadio, firstRuleRadio + 2, item);
        allocateParallelPlanes();
        fillPlaneList(dialog);
        return 0;
    }
    if (item == byCoordinatesBox) {
        setPlanesByCoordinates(!planesByCoordinates());
        setCheckBox(dialog, byCoordinatesBox, planesByCoordinates());
        fillPlaneList(dialog);
        return 0;
    }
    if (item == itemOk) {
        if (!planesByCoordinates())
            for (int16_t i = 0; i < count(); ++i)
                if (s.planeRatios[i] < 0.0 || s.planeRatios[i] > 1.0) {
                    showNotice("Invalid allocation of parallel plane(s).");
                    fillPlaneList(dialog);
                    return 0;
                }
        s.currentPlane = (int16_t)std::max<int32_t>(selectedLine, 0);
        sortParallelPlanes();
        return 1;
    }
    if (item == itemCancel) {
        restoreParallelPlaneSettings();
        return -1;
    }
    return 0;
}

intptr_t customPlaneProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        initCustomPlaneDialog(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    intptr_t end = handleCustomPlaneDialog(dialog, lowWordSigned((intptr_t)word));
    if (end != 0) endDialog(dialog, end);
    return 1;
}

}  // namespace

bool showPlaneCountDialog() {
    if (runModalDialog(planeCountDialog, mainFrameWindow, planeCountProc) != 1) return false;
    set().planeCount = (int16_t)typedCount;
    return true;
}

bool showCustomPlaneDialog() { return runModalDialog(customPlaneDialog, mainFrameWindow, customPlaneProc) == 1; }

void applyTypedPlanePosition(double value) {
    ParallelPlaneSet& s = set();
    if (s.currentPlane < 0 || s.currentPlane >= count()) s.currentPlane = 0;
    if (planesByCoordinates()) {
        s.currentCoordinate = value;
        planeCoordinateToRatio(value, &s.currentRatio);
    } else {
        s.currentRatio = value;
        s.currentCoordinate = ratioToPlaneCoordinate(value);
    }
    s.planeRatios[s.currentPlane] = s.currentRatio;
    sortParallelPlanes();
    refreshBarValue();
    redrawPlanes();
}

void redrawParallelPlaneOverlay() {
    if (!currentViewWindow || toolState[wordCurrentTool] != toolParallelPlanes) return;
    outlineDrawn = false;
    // Into the view's image, so that the window's repaint keeps them.
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    selectRedPen();
    setCopyPenMode();
    for (int16_t i = 0; i < count(); ++i) {
        int32_t window[4][2];
        projectCorners(i, ratioToPlaneCoordinate(set().planeRatios[i]), window);
        drawOutline(window);
    }
    selectForegroundPenAndBrush();
    copyDcToMainViewWindow(ViewCanvas.dc);
    refreshBarValue();
}

int16_t pickParallelPlaneAt(int32_t x, int32_t y) {
    const int16_t n = count();
    auto depthSum = [](int16_t i) {
        double corners[4][3], sum = 0;
        getPlaneCorners(ratioToPlaneCoordinate(set().planeRatios[i]), corners);
        for (auto& c : corners) {
            double s[3];
            projectPointToScreen(c, s, 3);
            sum += s[2];
        }
        return sum;
    };
    auto onPlane = [&](int16_t i) {
        double corners[4][3], s[4][3];
        getPlaneCorners(ratioToPlaneCoordinate(set().planeRatios[i]), corners);
        for (int k = 0; k < 4; ++k) {
            int32_t w[2];
            projectPointToWindow(corners[k], w);
            s[k][0] = w[0], s[k][1] = w[1], s[k][2] = 0;
        }
        const double p[3] = {(double)x, (double)y, 0};
        double weights[3];
        const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& t : triangles)
            if (computeBarycentricCoordinates(s[t[0]], s[t[1]], s[t[2]], p, weights) && weights[0] >= -1e-15 &&
                weights[1] >= -1e-15 && weights[2] >= -1e-15)
                return true;
        return false;
    };
    // Larger depth is nearer: the nearer end of the set is tested first.
    const bool lastNearer = depthSum(0) <= depthSum((int16_t)(n - 1));
    for (int16_t k = 0; k < n; ++k) {
        const int16_t i = lastNearer ? (int16_t)(n - 1 - k) : k;
        if (onPlane(i)) return i;
    }
    return -1;
}

void dragParallelPlane(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
    ParallelPlaneSet& s = set();
    if (!sectionInstantUpdate && outlineDrawn) drawCurrentPlaneOutlineXor();
    outlineDrawn = true;
    const int a = std::clamp<int>(s.planeAxis, 0, 2);
    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    low[a] = modelExtents[0][a];
    high[a] = modelExtents[1][a];
    int32_t p[2], q[2];
    projectPointToWindow(low, p);
    projectPointToWindow(high, q);
    const double vx = q[0] - p[0], vy = q[1] - p[1], vv = vx * vx + vy * vy;
    const double delta = vv > 0 ? ((toX - fromX) * vx + (toY - fromY) * vy) / vv : 0.0;
    if (s.currentPlane >= 0 && s.currentPlane < count()) s.planeRatios[s.currentPlane] += delta;
    s.currentRatio = s.planeRatios[std::clamp<int16_t>(s.currentPlane, 0, (int16_t)(count() - 1))];
    s.currentCoordinate = ratioToPlaneCoordinate(s.currentRatio);
    refreshBarValue();
    if (!sectionInstantUpdate) drawCurrentPlaneOutlineXor();
}

void redrawParallelPlaneDragOutline() {
    // The repaint put the view's image back without the outline of the drag.
    if (toolState[wordCurrentTool] == toolParallelPlanes && outlineDrawn && !sectionInstantUpdate)
        drawCurrentPlaneOutlineXor();
}

void trackParallelPlaneMouse() {
    ParallelPlaneSet& s = set();
    computeNodeExtents();
    const PixelPoint start = pointerState.position;
    if (takeDoubleClickFlag()) {
        // The view-box edges: 4k to 4k + 3 run along axis k.
        int32_t best = 10;
        int16_t edge = -1;
        for (int16_t e = 0; e < 12; ++e) {
            double from[3], to[3];
            crossPlaneBoxEdge(e, from, to);
            int32_t a[2], b[2];
            projectPointToWindow(from, a);
            projectPointToWindow(to, b);
            const double ex = b[0] - a[0], ey = b[1] - a[1], length = ex * ex + ey * ey;
            const double t = length > 0 ? std::clamp(((start.x - a[0]) * ex + (start.y - a[1]) * ey) / length, 0.0, 1.0) : 0.0;
            const double d = std::hypot(start.x - (a[0] + t * ex), start.y - (a[1] + t * ey));
            if (d < best) best = (int32_t)d, edge = e;
        }
        if (edge >= 0) {
            while (isPointerButtonDown()) pollPointerInView();
            s.planeAxis = (int16_t)(edge / 4);
            reallocate();
            showInCoordinateBar();
            checkMenuBarCopy();
            redrawPlanes();
            return;
        }
    }
    const int16_t plane = pickParallelPlaneAt(start.x, start.y);
    if (plane < 0) {
        while (isPointerButtonDown()) pollPointerInView();
        return;
    }
    s.currentPlane = plane;
    s.currentRatio = s.planeRatios[plane];
    s.currentCoordinate = ratioToPlaneCoordinate(s.currentRatio);
    outlineDrawn = false;
    PixelPoint last = start;
    while (isPointerButtonDown()) {
        const PixelPoint now = pollPointerInView();
        if (now.x == last.x && now.y == last.y) continue;
        dragParallelPlane(last.x, last.y, now.x, now.y);
        if (sectionInstantUpdate) redrawGraphicView(-1, false, true);
        last = now;
    }
    sortParallelPlanes();
    outlineDrawn = false;
    refreshBarValue();
    redrawPlanes();
}
