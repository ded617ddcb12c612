// The tool windows of the drawing tools: the arc angle and circle radius fields with their
// "Make Circle" button, and the degree of the spline curves drawn next.
#include "geometry/curve_tool_windows.h"

#include "geometry/curve_construction.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/geometry_editing.h"
#include "graphics/views/working_planes.h"
#include "model/model_records.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/reporting.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>

WindowRef arcAngleWindow = nullptr, circleRadiusWindow = nullptr, bSplineWindow = nullptr, nurbsWindow = nullptr;
double arcAngleDegrees = 90;
uint8_t angleErrorShown = 0;

namespace {

constexpr int16_t makeCircleItem = 1, valueItem = 2;

const DialogItemTemplate arcAngleItems[] = {
    {3, itemStaticText, "Degree", 6, 8, 30, 10, 0},
    {valueItem, itemEdit, "", 40, 6, 50, 12, 0},
    {makeCircleItem, itemDefaultButton, "Make Circle", 30, 24, 60, 14, 0},
};
const DialogItemTemplate circleRadiusItems[] = {
    {3, itemStaticText, "Radius", 6, 8, 30, 10, 0},
    {valueItem, itemEdit, "", 40, 6, 50, 12, 0},
    {makeCircleItem, itemDefaultButton, "Make Circle", 30, 24, 60, 14, 0},
};
const DialogItemTemplate splineDegreeItems[] = {
    {4, itemStaticText, "Degree", 6, 8, 30, 10, 0},
    {splineDegreeItem, itemComboBox, "", 40, 6, 74, 60, 0},
};
const DialogTemplate toolWindowTemplates[] = {
    {arcAngleDialog, "Center & Angle Arc", 100, 44, arcAngleItems, 3, nullptr},
    {circleRadiusDialog, "Circle Radius", 100, 44, circleRadiusItems, 3, nullptr},
    {bSplineDialog, "B-Spline Curve", 120, 26, splineDegreeItems, 2, nullptr},
    {nurbsDialog, "NURBS Curve", 120, 26, splineDegreeItems, 2, nullptr},
};
DialogTemplateTable toolWindowTemplateTable(toolWindowTemplates, 4);

const char* const splineDegreeEntries[] = {"2nd (Quadratic)", "3rd (Cubic)", "4th (Quartic)", "5th (Quintic)"};
constexpr int8_t lowestSplineDegree = 2, highestSplineDegree = 5;

intptr_t splineWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgDestroy) {
        if (window == bSplineWindow) bSplineWindow = nullptr;
        if (window == nurbsWindow) nurbsWindow = nullptr;
    }
    if (messageSuppressionFlag) return 0;
    if (message == msgClose) {
        if (window == bSplineWindow) closeBSplineWindow();
        else closeNurbsWindow();
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t item = (int16_t)(word & 0xffff), code = (int16_t)(word >> 16);
    if (item == splineDegreeItem && code == (int16_t)notifySelectionChange) handleSplineWindowCommand(window, item);
    return 1;
}

intptr_t toolWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // Destroyed with its owner: the handle goes with it.
    if (message == msgDestroy) {
        if (window == arcAngleWindow) arcAngleWindow = nullptr;
        if (window == circleRadiusWindow) circleRadiusWindow = nullptr;
    }
    if (messageSuppressionFlag) return 0;
    if (message == msgClose || (message == msgCommand && (word & 0xffff) == itemCancel && lng == 0)) {
        if (window == arcAngleWindow) closeArcAngleWindow();
        else closeCircleRadiusWindow();
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t item = (int16_t)(word & 0xffff), code = (int16_t)(word >> 16);
    if (item == valueItem && code != (int16_t)notifyEditChange) return 1;
    if (window == arcAngleWindow) handleArcAngleWindowCommand(item);
    else handleCircleRadiusWindowCommand(item);
    return 1;
}

void finishPick() {
    DrawingToolState& tool = DrawingTool;
    if (tool.pickCount < 1) return;
    completeDrawnCurve();
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
    updateToolWindowOkButton();
}

void showValue(WindowRef window, double value) {
    uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    setDialogItemReal(window, valueItem, value);
    messageSuppressionFlag = kept;
}

}  // namespace

void openArcAngleWindow() {
    if (!arcAngleWindow)
        arcAngleWindow = createPlacedDialog(arcAngleDialog, "Center & Angle Arc", &anchorRightOfView, toolWindowProc);
    arcAngleDegrees = 90;
    showValue(arcAngleWindow, arcAngleDegrees);
    angleErrorShown = 0;
    updateToolWindowOkButton();
}

void closeArcAngleWindow() {
    WindowRef window = arcAngleWindow;
    arcAngleWindow = nullptr;
    destroyWindowIfAny(window);
}

void openCircleRadiusWindow() {
    if (!circleRadiusWindow)
        circleRadiusWindow = createPlacedDialog(circleRadiusDialog, "Circle Radius", &anchorRightOfView, toolWindowProc);
    DrawingToolState& tool = DrawingTool;
    if (tool.pickCount >= 2) {
        const double* a = tool.pickedPoints[0]->coordinates;
        const double* b = tool.pickedPoints[1]->coordinates;
        double d2 = 0;
        for (int k = 0; k < 3; ++k) d2 += (a[k] - b[k]) * (a[k] - b[k]);
        if (d2 > 0) centreRadiusCircleRadius = std::sqrt(d2);
    }
    showValue(circleRadiusWindow, centreRadiusCircleRadius);
    updateToolWindowOkButton();
}

void closeCircleRadiusWindow() {
    WindowRef window = circleRadiusWindow;
    circleRadiusWindow = nullptr;
    destroyWindowIfAny(window);
}

void handleArcAngleWindowCommand(int16_t item) {
    if (item == makeCircleItem) {
        finishPick();
        angleErrorShown = 0;
        return;
    }
    if (item != valueItem || !arcAngleWindow || isKeyDown(keyReturn)) return;
    double value;
    if (!getDialogItemReal(arcAngleWindow, valueItem, &value)) return;
    if (value > -360 && value < 360) {
        arcAngleDegrees = value;
        angleErrorShown = 0;
        return;
    }
    if (!angleErrorShown) reportNotice("Invalid angle. Out of allowable range.");
    angleErrorShown = 1;
}

void handleCircleRadiusWindowCommand(int16_t item) {
    if (item == makeCircleItem) {
        finishPick();
        return;
    }
    if (item != valueItem || !circleRadiusWindow || isKeyDown(keyReturn)) return;
    double value;
    if (!getDialogItemReal(circleRadiusWindow, valueItem, &value)) return;
    // A circle needs a positive radius: any other value keeps the last one.
    if (value > 0) centreRadiusCircleRadius = value;
}

void fillSplineDegreeCombo(WindowRef window) {
    WindowRef combo = getDialogItem(window, splineDegreeItem);
    if (!combo) return;
    uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    clearControlStrings(combo);
    for (const char* entry : splineDegreeEntries) addControlString(combo, entry);
    int8_t degree = std::clamp(currentCurveDegree, lowestSplineDegree, highestSplineDegree);
    setControlSelection(combo, degree - lowestSplineDegree);
    messageSuppressionFlag = kept;
}

void handleSplineWindowCommand(WindowRef window, int16_t item) {
    if (item != splineDegreeItem || !window) return;
    int32_t entry = getControlSelection(getDialogItem(window, splineDegreeItem));
    if (entry < 0 || entry > highestSplineDegree - lowestSplineDegree) return;
    currentCurveDegree = (int8_t)(entry + lowestSplineDegree);
    if (DrawingTool.pickCount > 0) requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
}

void openBSplineWindow() {
    if (!bSplineWindow)
        bSplineWindow = createPlacedDialog(bSplineDialog, "B-Spline Curve", &anchorRightOfView, splineWindowProc);
    fillSplineDegreeCombo(bSplineWindow);
}

void closeBSplineWindow() {
    WindowRef window = bSplineWindow;
    bSplineWindow = nullptr;
    destroyWindowIfAny(window);
    resetScratchCurve();
}

void openNurbsWindow() {
    if (!nurbsWindow) nurbsWindow = createPlacedDialog(nurbsDialog, "NURBS Curve", &anchorRightOfView, splineWindowProc);
    fillSplineDegreeCombo(nurbsWindow);
}

void closeNurbsWindow() {
    WindowRef window = nurbsWindow;
    nurbsWindow = nullptr;
    destroyWindowIfAny(window);
    resetScratchCurve();
}

void updateToolWindowOkButton() {
    int16_t picks = DrawingTool.pickCount;
    if (arcAngleWindow) {
        if (picks >= 2) enableDialogItem(arcAngleWindow, makeCircleItem);
        else disableDialogItem(arcAngleWindow, makeCircleItem);
    }
    if (circleRadiusWindow) {
        if (picks >= 1) enableDialogItem(circleRadiusWindow, makeCircleItem);
        else disableDialogItem(circleRadiusWindow, makeCircleItem);
    }
    updateRegisterButton();
}
