// The surface primitive tools: the Surface tool's patches and planes from three picks, with
// the panel of the net sizes and the "Curved Surface Options" dialog of the degrees; the
// Sphere, Cylinder and Torus tools from their picks (the centre, then a point on the axis or
// on the sphere). The panels set the next primitive, or the one under edit.
#include "geometry/primitive_tools.h"

#include "geometry/curve_construction.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/curve_drawing_tools.h"
#include "geometry/curve_tool_windows.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/geometry_editing.h"
#include "geometry/geometry_kinds.h"
#include "geometry/primitive_reshape.h"
#include "geometry/surface_primitives.h"
#include "geometry/vector_math.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/views/picking.h"
#include "graphics/views/primitive_picking.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/font_cache.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/command_dispatch.h"
#include "platform/rubber_bands.h"
#include "shell/coordinate_bar.h"
#include "shell/frame_window.h"
#include "shell/menu_bar.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"

#include <algorithm>
#include <cmath>

// Each of the four panel variables is null while its panel is closed. The window procedures
// compare them with the window a message came for, so messages that arrive before the variable is
// set or after it is cleared are ignored.
WindowRef patchPanel = nullptr;
WindowRef spherePanel = nullptr;
WindowRef cylinderPanel = nullptr;
WindowRef torusPanel = nullptr;

namespace {

// The same two item numbers serve the sphere, cylinder and torus panels, which lets
// handleRadiusField treat all three alike.
constexpr int16_t firstRadiusField = 1, secondRadiusField = 2;
// The Redo steps this tool's Undo gave; they end with the tool.
int32_t ownRedoSteps = 0;
// The point of the patch panel's X, Y, Z fields, for "Apply Coordinates".
double enteredPoint[3] = {0, 0, 0};
// Set by Undo of the edit tool: the primitive under edit has its values from the pick again.
bool editUndone = false;

// A value typed after Undo, or the primitive let go, ends what Redo could give back.
void dropEditRedo() {
    // editUndone stands for exactly one step in the shared redo count, so that step is taken out
    // once; a second call finds the flag down and changes nothing.
    if (!editUndone) return;
    editUndone = false;
    if (selectionState.redoStepCount > 0) --selectionState.redoStepCount;
}

const DialogItemTemplate oneRadiusItems[] = {
    {3, itemStaticText, "Radius", 6, 8, 34, 10, 0},
    {firstRadiusField, itemEdit, "", 42, 6, 50, 12, 0},
};
const DialogItemTemplate twoRadiiItems[] = {
    {3, itemStaticText, "Radius1", 6, 8, 34, 10, 0},
    {firstRadiusField, itemEdit, "", 42, 6, 50, 12, 0},
    {4, itemStaticText, "Radius2", 6, 24, 34, 10, 0},
    {secondRadiusField, itemEdit, "", 42, 22, 50, 12, 0},
};

// What the three analytic tools differ in; everything else is shared.
struct PrimitiveTool {
    // The tool code is matched against the current tool, the kind against the primitives made or
    // edited. They are separate number sets and must not be swapped.
    int16_t tool, kind;
    // Must equal the number of an entry in primitivePanelTemplates.
    uint16_t panelTemplate;
    const char* title;
    // Points at the global panel variable, not at a window: *panel is null while the panel is
    // closed, and clearing it through the table clears the global.
    WindowRef* panel;
    // The radii point into primitiveSettings, which holds the values for the next primitive. A
    // primitive under edit has its own copies, which must be set as well.
    double* radius1;
    double* radius2;  // null for the sphere's one radius
};
// The row order matters: the start, close and panel functions below take row 0 as the sphere, 1 as
// the cylinder and 2 as the torus.
const PrimitiveTool primitiveTools[] = {
    {toolSphere, primitiveSphere, 480, "Sphere", &spherePanel, &primitiveSettings.sphereRadius, nullptr},
    {toolCylinder, primitiveCylinder, 481, "Cylinder", &cylinderPanel, &primitiveSettings.cylinderRadius1,
     &primitiveSettings.cylinderRadius2},
    {toolTorus, primitiveTorus, 482, "Torus", &torusPanel, &primitiveSettings.torusRadius1,
     &primitiveSettings.torusRadius2},
};

// The coordinate fields take three numbers in a row, 5, 6 and 7 for X, Y and Z, because the code
// finds them as firstCoordinateField + k. Nothing else in the panel may use 6 or 7.
constexpr int16_t netSizeUField = 1, netSizeVField = 2, curveOptionsButton = 3, firstCoordinateField = 5,
                  applyCoordinatesButton = 8;
// These number items of the options dialog, not of the patch panel, so 5 is the V degree list
// there and the X field here.
constexpr int16_t degreeUList = 4, degreeVList = 5;
// 39 intervals, 40 control points a direction.
constexpr int32_t largestNetSize = 39;
constexpr uint16_t patchPanelTemplate = 483, curvedSurfaceOptionsTemplate = 484;

const DialogItemTemplate patchPanelItems[] = {
    {10, itemStaticText, "Control", 6, 4, 30, 9, 0},
    {11, itemStaticText, "Net", 6, 13, 30, 9, 0},
    {netSizeUField, itemEdit, "", 38, 6, 24, 12, 0},
    {12, itemStaticText, "X", 63, 8, 9, 10, itemStyleCentred},
    {netSizeVField, itemEdit, "", 73, 6, 24, 12, 0},
    {curveOptionsButton, itemPushButton, "Curve Options", 6, 24, 91, 14, 0},
    {13, itemStaticText, "X", 6, 45, 10, 10, 0},
    {firstCoordinateField, itemEdit, "", 18, 43, 79, 12, 0},
    {14, itemStaticText, "Y", 6, 60, 10, 10, 0},
    {firstCoordinateField + 1, itemEdit, "", 18, 58, 79, 12, 0},
    {15, itemStaticText, "Z", 6, 75, 10, 10, 0},
    {firstCoordinateField + 2, itemEdit, "", 18, 73, 79, 12, 0},
    {applyCoordinatesButton, itemPushButton, "Apply Coordinates", 6, 90, 91, 14, 0},
};
const DialogItemTemplate curvedSurfaceOptionsItems[] = {
    {itemHeadline, itemStaticText, "Curved Surface Options", 6, 6, 156, 10, 0},
    {10, itemStaticText, "Degree of Basis Functions in 2 Directions", 6, 22, 156, 10, 0},
    {degreeUList, itemComboBox, "", 6, 36, 75, 80, 0},
    {degreeVList, itemComboBox, "", 87, 36, 75, 80, 0},
    {6, itemCheckBox, "Uniform", 6, 56, 70, 10, 0},
    {7, itemCheckBox, "Rational", 87, 56, 70, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 30, 74, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 90, 74, 50, 14, 0},
};
// The order carries the degree: the entry at index 0 is degree 1, and takeDegree adds one to the
// chosen index. Its upper limit of 4 goes with these five texts.
const char* const degreeTexts[] = {"1st (Linear)", "2nd (Quadratic)", "3rd (Cubic)", "4th (Quartic)", "5th (Quintic)"};

// The number after each item array is its length (2, 4, 4, 13 and 8) and must be changed together
// with the array.
const DialogTemplate primitivePanelTemplates[] = {
    {480, "Sphere", 100, 24, oneRadiusItems, 2, nullptr},
    {481, "Cylinder", 100, 40, twoRadiiItems, 4, nullptr},
    {482, "Torus", 100, 40, twoRadiiItems, 4, nullptr},
    {patchPanelTemplate, "Bezier Surface", 103, 110, patchPanelItems, 13, nullptr},
    {curvedSurfaceOptionsTemplate, "Curved Surface Options", 168, 94, curvedSurfaceOptionsItems, 8, nullptr},
};
DialogTemplateTable primitivePanelTemplateTable(primitivePanelTemplates, 5);

// Set when the patch panel opens: its net sizes may change before the first pick.
bool patchPanelFresh = false;
// Up while the two degree lists are being filled, so that commands arriving meanwhile are not
// taken for a choice by the user.
bool optionsInitialising = false;
int32_t optionsDialogLeft = 0;

// Null for the Surface tool as well as for tools that make no primitive; callers that also serve
// patches test toolSurface separately.
const PrimitiveTool* toolOfCode(int16_t code) {
    for (const PrimitiveTool& t : primitiveTools)
        if (t.tool == code) return &t;
    return nullptr;
}

// The answer for a sphere depends on sphereMode at the time of the call: one pick when the radius
// is typed, two when a second point gives it. Kinds with a control net need three, the others two.
int16_t picksNeeded(int16_t kind) {
    if (isControlNetKind(kind)) return 3;
    return kind == primitiveSphere && sphereMode == sphereByRadius ? 1 : 2;
}

// Writing a field would otherwise reach the panel's procedure as if the user had typed it. The
// flag is put back to its earlier value, not to zero, so a call made while messages are already
// suppressed leaves them suppressed.
void showQuietly(WindowRef panel, int16_t field, int32_t value) {
    uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    setDialogItemInt(panel, field, value);
    messageSuppressionFlag = kept;
}

intptr_t patchPanelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t) {
    // Comes before the suppression test, so the variable never keeps naming a destroyed window
    // even when the destruction happens with messages suppressed.
    if (message == msgDestroy && window == patchPanel) patchPanel = nullptr;
    if (messageSuppressionFlag || window != patchPanel) return 0;
    if (message == msgClose) {
        closePatchPanel();
        return 1;
    }
    if (message != msgCommand) return 0;
    // The low 16 bits name the item, the high 16 bits the notification: 0x00020005 would be item 5
    // with code 2.
    int16_t item = (int16_t)(word & 0xffff), code = (int16_t)(word >> 16);
    bool button = item == curveOptionsButton || item == applyCoordinatesButton;
    // Buttons react to a click and fields to a change of their text; other notifications are
    // swallowed.
    if (button ? code == (int16_t)notifyClicked : code == (int16_t)notifyEditChange) handlePatchPanelItem(item);
    return 1;
}

void takeDegree(WindowRef dialog, int16_t list) {
    WindowRef combo = getDialogItem(dialog, list);
    int32_t index = combo ? getControlSelection(combo) : -1;
    // The index counts from 0, so "3rd (Cubic)" at index 2 gives degree 3. An index of -1, for no
    // choice or no list, leaves all settings as they were.
    if (index < 0 || index > 4) return;
    const int16_t degree = (int16_t)(index + 1);
    selectComboItem(combo, degree);
    (list == degreeUList ? primitiveSettings.degreeU : primitiveSettings.degreeV) = degree;
    // Under the Reshape tool the primitive itself takes the degree as well as the settings. In the
    // drawing tools only the settings change, and the feedback is redrawn if picks are already
    // there to show it.
    if (toolState[wordCurrentTool] == toolReshapeSurface && primitiveUnderEdit) {
        (list == degreeUList ? primitiveUnderEdit->degreeU : primitiveUnderEdit->degreeV) = (uint8_t)degree;
        requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
    } else if (DrawingTool.pickCount > 0) {
        redrawDrawingFeedback(DrawingTool.pickCount, DrawingTool.pickCount, true, false);
    }
}

void initCurvedSurfaceOptions(WindowRef dialog) {
    optionsInitialising = true;
    applyHeadlineFont(dialog);
    // Right and top edges on the patch panel's.
    if (patchPanel) {
        PixelRect panel, own;
        getWindowRect(patchPanel, &panel);
        getWindowRect(dialog, &own);
        // The left edge is the panel's right edge less the dialog's own width: with the panel
        // ending at 900 and a dialog 340 wide, it is 560.
        optionsDialogLeft = panel.right - (own.right - own.left);
        moveWindowTo(dialog, (int16_t)optionsDialogLeft, (int16_t)panel.top, 0);
    }
    const int16_t lists[] = {degreeUList, degreeVList};
    const int16_t degrees[] = {primitiveSettings.degreeU, primitiveSettings.degreeV};
    for (int k = 0; k < 2; ++k) {
        WindowRef combo = getDialogItem(dialog, lists[k]);
        if (!combo) continue;
        applyDialogFont(combo);
        for (const char* text : degreeTexts) addControlString(combo, text);
        selectComboItem(combo, degrees[k]);
    }
    optionsInitialising = false;
}

// A degree takes effect as soon as it is selected in its list, not when the dialog is closed.
intptr_t curvedSurfaceOptionsProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        initCurvedSurfaceOptions(dialog);
        return 1;
    }
    if (message != msgCommand || optionsInitialising) return 0;
    int16_t item = (int16_t)(word & 0xffff), code = (int16_t)(word >> 16);
    if (item == itemOk) endDialog(dialog, 1);
    else if (item == itemCancel) endDialog(dialog, 255);
    else if ((item == degreeUList || item == degreeVList) && code == (int16_t)notifySelectionChange) takeDegree(dialog, item);
    return 1;
}

// The tool's own menu stands in the bar while the tool is current.
void showToolMenuInBar(int16_t menuId, bool shown) {
    MenuRef menu = getBoundSubmenu(menuId);
    if (!menu) return;
    // Taken out before it is put in, so showing a menu that is already in the bar does not leave
    // it there twice.
    removeMenuFromMenuBar(menuId);
    if (shown) {
        insertMenuBarPopup(menu);
        if (menuId == menuSurfaceKind) checkSurfaceKindMenu(menu);
        else checkSphereModeMenu(menu);
    }
    redrawMenuBar();
}

void closePanelOf(const PrimitiveTool& t) {
    // The variable is cleared before the window closes. Messages sent during the closing then find
    // no owner in primitivePanelProc and do nothing.
    WindowRef panel = *t.panel;
    *t.panel = nullptr;
    closeWindowQuietly(panel);
}

// One procedure serves three panels and finds out which by comparing the window with each row's
// variable. While a panel is being created its variable is still null, so its first messages have
// no owner and return 0.
intptr_t primitivePanelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t) {
    const PrimitiveTool* owner = nullptr;
    for (const PrimitiveTool& t : primitiveTools)
        if (*t.panel == window) owner = &t;
    if (message == msgDestroy && owner) *owner->panel = nullptr;
    if (messageSuppressionFlag || !owner) return 0;
    if (message == msgClose) {
        closePanelOf(*owner);
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t item = (int16_t)(word & 0xffff), code = (int16_t)(word >> 16);
    if ((item == firstRadiusField || item == secondRadiusField) && code == (int16_t)notifyEditChange) {
        if (owner->tool == toolSphere) handleSpherePanelItem(item);
        else if (owner->tool == toolCylinder) handleCylinderPanelItem(item);
        else handleTorusPanelItem(item);
    }
    return 1;
}

// The counterpart of showQuietly for real numbers; without the suppression, showing a radius would
// run handleRadiusField as if it had been typed.
void showRadius(WindowRef panel, int16_t field, double value) {
    uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    setDialogItemReal(panel, field, value);
    messageSuppressionFlag = kept;
}

// The radii are written even when the panel is already open, so callers can set primitiveSettings
// first and use this call to bring the fields up to date.
void openPanelOf(const PrimitiveTool& t) {
    if (!*t.panel) *t.panel = createPlacedDialog(t.panelTemplate, t.title, &anchorRightOfView, primitivePanelProc);
    showRadius(*t.panel, firstRadiusField, *t.radius1);
    if (t.radius2) showRadius(*t.panel, secondRadiusField, *t.radius2);
}

void startToolOf(const PrimitiveTool& t) {
    // The shape kind is set first because handlePrimitiveMouseDown compares it with the drawing
    // tool's kind and restarts the tool when they differ.
    primitiveShapeKind = t.kind;
    startDrawingTool(t.kind, picksNeeded(t.kind));
}

void dropOwnRedoSteps() {
    // The smaller of the two numbers is taken off, so the shared count cannot fall below zero:
    // with 3 own steps and 2 in the shared count, 2 are taken and 0 remain.
    selectionState.redoStepCount -= std::min(ownRedoSteps, selectionState.redoStepCount);
    ownRedoSteps = 0;
}

void discardPrimitivePicks() {
    resetPrimitiveCreation();
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
}

void handleRadiusField(const PrimitiveTool& t, int16_t field) {
    const bool second = field == secondRadiusField;
    // The second field counts only for tools with a second radius, so the sphere ignores it.
    // Changes that arrive while Return is held down are ignored too.
    if ((field != firstRadiusField && !(second && t.radius2)) || !*t.panel || isKeyDown(keyReturn)) return;
    double value;
    if (!getDialogItemReal(*t.panel, field, &value)) return;
    (second ? *t.radius2 : *t.radius1) = value;
    if (primitiveUnderEdit && primitiveUnderEdit->kind == t.kind) {
        double& radius = second ? primitiveUnderEdit->radius2 : primitiveUnderEdit->radius1;
        // The panel shown again by Undo is no new value.
        if (radius != value) dropEditRedo();
        radius = value;
        // A cylinder's boundary curves depend on its radii and have to be derived again before the
        // redraw.
        if (t.kind == primitiveCylinder) refreshPrimitiveBoundaryCurves(primitiveUnderEdit);
        requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
        return;
    }
    int16_t n = DrawingTool.pickCount;
    // With picks already made but no primitive of this kind under edit, the feedback of the
    // unfinished shape is drawn again with the new radius.
    if (n > 0) redrawDrawingFeedback(n, n, true, false);
}

}  // namespace

const char* patchPanelTitle(int16_t kind) {
    switch (kind) {
    case primitiveNurbsPatch: return "MURBS Surface";
    case primitiveBSplinePatch: return "B-Spline Surface";
    case primitiveLagrangianPatch: return "Lagrangian Surface";
    default: return "Bezier Surface";
    }
}

// primitiveShapeKind has to be set before openPatchPanel, which reads it for the title and opens
// no panel at all for a flat plane.
void startPatchTool() {
    primitiveShapeKind = surfaceKind;
    startDrawingTool(primitiveShapeKind, picksNeeded(primitiveShapeKind));
    showToolMenuInBar(menuSurfaceKind, true);
    openPatchPanel();
}

void closePatchPanel() {
    WindowRef panel = patchPanel;
    patchPanel = nullptr;
    closeWindowQuietly(panel);
}

void closePatchTool() {
    closePatchPanel();
    showToolMenuInBar(menuSurfaceKind, false);
    endObjectEditing();
}

void openPatchPanel() {
    if (primitiveShapeKind == primitiveFlatPlane) return;
    const char* title = patchPanelTitle(primitiveShapeKind);
    if (!patchPanel) patchPanel = createPlacedDialog(patchPanelTemplate, title, &anchorRightOfView, patchPanelProc);
    else setWindowTitle(patchPanel, title);
    if (!patchPanel) return;
    showQuietly(patchPanel, netSizeUField, primitiveSettings.netSizeU);
    showQuietly(patchPanel, netSizeVField, primitiveSettings.netSizeV);
    // Raised just before the refresh, which uses it once and lowers it.
    patchPanelFresh = true;
    refreshPatchPanelEnabling();
    setCoordinateFieldsEnabled(false, false);
}

void refreshPatchPanelEnabling() {
    if (!patchPanel) return;
    const int16_t n = DrawingTool.pickCount;
    // Example: the panel opens with no picks and the net fields are enabled. A later refresh still
    // at 0 picks disables them, 1 or 2 picks enable them again, and the third disables them.
    const bool enable = (patchPanelFresh && n == 0) || n == 1 || n == 2;
    for (int16_t field : {netSizeUField, netSizeVField})
        enable ? enableDialogItem(patchPanel, field) : disableDialogItem(patchPanel, field);
    patchPanelFresh = false;
}

// The numbers shown come from DrawingTool.cursorCoordinates, so a caller that wants another point
// in the fields must copy it there first, as showHandleInPatchPanel does. enteredPoint is filled
// along with them, so "Apply Coordinates" starts from the point on show even when only one field
// is typed.
void setCoordinateFieldsEnabled(bool enable, bool enableApply) {
    if (!patchPanel) return;
    uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    for (int16_t k = 0; k < 3; ++k) {
        const int16_t field = (int16_t)(firstCoordinateField + k);
        if (enable) {
            enableDialogItem(patchPanel, field);
            enteredPoint[k] = DrawingTool.cursorCoordinates[k];
            setDialogItemReal(patchPanel, field, enteredPoint[k]);
        } else {
            disableDialogItem(patchPanel, field);
            setItemWindowText(getDialogItem(patchPanel, field), " ");
        }
    }
    enable && enableApply ? enableDialogItem(patchPanel, applyCoordinatesButton)
                          : disableDialogItem(patchPanel, applyCoordinatesButton);
    messageSuppressionFlag = kept;
}

void handlePatchPanelItem(int16_t field) {
    if (!patchPanel) return;
    if (field == curveOptionsButton) {
        runCurvedSurfaceOptions();
        return;
    }
    // The coordinate fields and "Apply Coordinates" serve the Reshape tool's picked handle.
    if (field == applyCoordinatesButton) {
        // The call fails when there is no picked handle to move, and the beep tells the user so.
        // The button is disabled either way until a coordinate is typed again.
        if (!applyReshapePointAt(enteredPoint)) beepWarning();
        disableDialogItem(patchPanel, applyCoordinatesButton);
        return;
    }
    if (field >= firstCoordinateField && field < firstCoordinateField + 3) {
        double value;
        if (isKeyDown(keyReturn) || !getDialogItemReal(patchPanel, field, &value)) return;
        const int16_t k = (int16_t)(field - firstCoordinateField);
        enteredPoint[k] = value;
        // "Apply Coordinates" becomes available only once a typed value differs from where the
        // handle is.
        if (std::fabs(value - primitiveReshape.handlePosition[k]) > 1e-20)
            enableDialogItem(patchPanel, applyCoordinatesButton);
        return;
    }
    if ((field != netSizeUField && field != netSizeVField) || isKeyDown(keyReturn)) return;
    int32_t value;
    if (!getDialogItemInt(patchPanel, field, &value)) return;
    // A reference to the setting in force: an accepted value is written through it, and a refused
    // one is replaced in the field by what it still holds.
    int16_t& setting = field == netSizeUField ? primitiveSettings.netSizeU : primitiveSettings.netSizeV;
    const char* refusal = nullptr;
    // The stage is checked before the range, since the net is fixed once the third pick is made or
    // a primitive is under edit. Otherwise 1 to 39 are accepted, 0 is refused as not positive and
    // 40 as too large.
    if (primitiveUnderEdit || DrawingTool.pickCount >= 3) refusal = "The net size cannot be modified at this stage.";
    else if (value < 1) refusal = "Zero or negative value of the net size is not allowed.";
    else if (value > largestNetSize) refusal = "The net size is Too large.";
    if (!refusal) {
        setting = (int16_t)value;
        return;
    }
    showNotice(refusal);
    // The panel is tested again because patchPanelProc clears the variable if the window goes away
    // while the notice is up.
    if (patchPanel) showQuietly(patchPanel, field, setting);
}

void runCurvedSurfaceOptions() {
    runModalDialog(curvedSurfaceOptionsTemplate, mainFrameWindow, curvedSurfaceOptionsProc);
}

// Returns false only when the change was refused; asking for the kind already set counts as
// success and redraws nothing.
bool changePatchKind(int16_t kind) {
    if (kind == surfaceKind) return true;
    const bool drawn = surfaceBeingDrawn || primitiveUnderEdit ||
                       (toolState[wordCurrentTool] == toolSurface && DrawingTool.pickCount > 0);
    // Only a change to or from the flat plane is refused while a surface is drawn or under edit.
    // The other patch kinds can replace one another at that stage, and a patch under edit is
    // converted in place below.
    if ((kind == primitiveFlatPlane || surfaceKind == primitiveFlatPlane) && drawn) {
        showNotice("The curve type cannot be altered at this stage.");
        return false;
    }
    surfaceKind = kind;
    if (toolState[wordCurrentTool] == toolSurface) {
        primitiveShapeKind = kind;
        selectCurveToolKind(kind);
    }
    if (primitiveUnderEdit && isFreeFormPatchKind(primitiveUnderEdit->kind)) primitiveUnderEdit->kind = kind;
    // A flat plane has no panel, so choosing it closes the panel. Choosing a patch kind afterwards
    // opens it again, but only while the Surface tool is current.
    if (kind == primitiveFlatPlane) closePatchPanel();
    else if (patchPanel) setWindowTitle(patchPanel, patchPanelTitle(kind));
    else if (toolState[wordCurrentTool] == toolSurface) openPatchPanel();
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
    return true;
}

void startSphereTool() {
    startToolOf(primitiveTools[0]);
    showToolMenuInBar(menuSphereMode, true);
    // The panel holds nothing but the radius, so it opens only in the mode where the radius is
    // typed.
    if (sphereMode == sphereByRadius) openSpherePanel();
}

void startCylinderTool() {
    startToolOf(primitiveTools[1]);
    openPanelOf(primitiveTools[1]);
}

void startTorusTool() {
    startToolOf(primitiveTools[2]);
    openPanelOf(primitiveTools[2]);
}

void openSpherePanel() {
    openPanelOf(primitiveTools[0]);
    raiseWindow(spherePanel);
}

void closeSpherePanel() { closePanelOf(primitiveTools[0]); }
void closeSphereTool() {
    closeSpherePanel();
    showToolMenuInBar(menuSphereMode, false);
}
void closeCylinderTool() { closePanelOf(primitiveTools[1]); }
void closeTorusTool() { closePanelOf(primitiveTools[2]); }

bool isPrimitiveToolCode(int16_t tool) { return tool == toolSurface || toolOfCode(tool) != nullptr; }

bool startPrimitiveTool(int16_t tool) {
    if (tool == toolSurface) startPatchTool();
    else if (tool == toolSphere) startSphereTool();
    else if (tool == toolCylinder) startCylinderTool();
    else if (tool == toolTorus) startTorusTool();
    else return false;
    // The picks land on the grid.
    setGridHiddenAndRedraw(0);
    // Remembers how many primitives there were when the tool started. stepBackPrimitiveCreation
    // lowers the count only while it is above this mark, so its count step does not reach older
    // primitives.
    primitiveToolStartMark = modelTables.surfacePrimitiveCount;
    // Slots behind the count may still hold primitives undone earlier. They are freed here, or a
    // Redo in the new tool could count them in again.
    purgeDiscardedSurfacePrimitives();
    resetPrimitiveCreation();
    endObjectEditing();
    return true;
}

namespace {

// A press on a handle of the primitive under edit drags it; false when none is hit.
bool dragTargetHandleUnderPointer(int16_t barTool) {
    PrimitiveReshapeState& reshape = primitiveReshape;
    // False leaves the press to the caller, to pick or draw with. Once a handle is hit the answer
    // is true even if it is let go without moving, so the same press does not also place a point.
    if (!reshape.target || reshape.target != primitiveUnderEdit || !pickReshapeHandle()) return false;
    // The start is kept before the drag changes handlePosition.
    copyCoordinates(reshape.handlePosition, reshape.dragStartPosition);
    copyCoordinates(reshape.handlePosition, DrawingTool.cursorCoordinates);
    storeCursorCoordinates();
    showToolInCoordinateBar(barTool);
    refreshCoordinateValues();
    showReshapeTarget(true);
    showHandleInPatchPanel();
    if (dragReshapeHandle()) {
        // moved is 1 after a move and 2 after its Undo. A new move replaces the undone one, so the
        // step that one held in the redo count is given up before moved becomes 1 again.
        if (reshape.moved == 2 && selectionState.redoStepCount > 0) --selectionState.redoStepCount;
        reshape.modified = 1;
        reshape.moved = 1;
        if (isKeyDown(keyCapsLockOn)) reshape.keepSource = 1;
        selectionState.undoAvailable = 1;
        modelFileState.modelModifiedFlag = 1;
        // A new move ends what Undo had kept for Redo.
        dropEditRedo();
    }
    showHandleInPatchPanel();
    return true;
}

// The primitive made last stops being the tool's target (its handles go from the view).
void finishPanelDrivenReshape() {
    // Leaves a target picked with the Reshape tool alone; that one is let go by
    // finishPrimitiveEdit.
    if (!primitiveReshape.panelDriven) return;
    finishPrimitiveReshape();
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
}

}  // namespace

// A press either drags a handle of the primitive made last or places the next pick. The pick that
// completes the shape creates the primitive, puts it under edit and shows its handles, so the next
// press may drag one of them.
void handlePrimitiveMouseDown() {
    DrawingToolState& tool = DrawingTool;
    // Between shapes the handles of the one made last may be dragged.
    if (primitiveReshape.panelDriven && tool.pickCount == 0) {
        if (dragTargetHandleUnderPointer(toolState[wordCurrentTool])) return;
        finishPanelDrivenReshape();
    }
    // The kind may have been changed from a menu since the last pick; the drawing tool is then
    // started again with the number of picks the new kind needs.
    if (tool.toolKind != primitiveShapeKind) startDrawingTool(primitiveShapeKind, picksNeeded(primitiveShapeKind));
    ModelPoint* point = trackSnappedPick(cursorPointInView());
    if (!point) return;
    // The first point picked again gives no axis and no radius.
    if (tool.pickCount == 1 && tool.pickedPoints[0] == point) return;
    selectionState.undoAvailable = 1;
    modelFileState.modelModifiedFlag = 1;
    // A new pick ends what Undo had kept for Redo, and the first one of a new shape the
    // edit of the primitive made last.
    dropOwnRedoSteps();
    if (tool.pickCount == 0) endObjectEditing();
    if (addDrawingPick(point)) {
        // The count now includes the new primitive. A step back that finds the count equal to this
        // mark knows it is dealing with the shape just made.
        primitiveCreationMark = modelTables.surfacePrimitiveCount;
        // Comes before beginPrimitivePanelReshape, since a handle can be dragged only while the
        // reshape target and the primitive under edit are the same one.
        beginEditingLastPrimitive();
        requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
        beginPrimitivePanelReshape();
    }
    refreshPatchPanelEnabling();
    setCoordinateFieldsEnabled(false, false);
}

bool isPrimitiveUnderToolEdit() {
    return primitiveReshape.panelDriven && primitiveReshape.target && primitiveReshape.target == primitiveUnderEdit;
}

// Serves typed coordinates. False means that no handle of the tool's own primitive was there to
// move, and the caller may use the coordinates in another way.
bool moveEditedPrimitiveHandleTo(const double typed[3]) {
    if (!isPrimitiveUnderToolEdit() || !applyTypedReshapePoint(typed)) return false;
    // A new move ends what Undo had kept for Redo.
    discardPrimitivePicks();
    purgeUnusedPoints();
    return true;
}

bool pressPrimitiveTool(int16_t tool) {
    if (!isPrimitiveToolCode(tool)) return false;
    handlePrimitiveMouseDown();
    return true;
}

bool leavePrimitiveTool(int16_t tool) {
    const PrimitiveTool* t = toolOfCode(tool);
    if (tool == toolSurface) closePatchTool();
    else if (tool == toolSphere) closeSphereTool();
    else if (t) closePanelOf(*t);
    else return false;
    finishPanelDrivenReshape();
    endObjectEditing();
    // The steps this tool added to the shared redo count are taken out, so that the next tool does
    // not offer a Redo that belongs to this one.
    dropOwnRedoSteps();
    // A shape whose picks are already sufficient is made rather than lost when the user changes
    // tools; an unfinished one is dropped.
    if (DrawingTool.pickCount > 0 && arePicksComplete()) {
        createSurfacePrimitiveFromPicks();
        requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
    } else if (DrawingTool.pickCount > 0) {
        discardPrimitivePicks();
    }
    // Comes last, when the picks have either become a primitive or been dropped and it is settled
    // which points are still in use.
    purgeUnusedPoints();
    return true;
}

void stepBackPrimitiveCreation() {
    DrawingToolState& tool = DrawingTool;
    // The last drag of a handle goes first; a step back beyond it lets the primitive go.
    if (primitiveReshape.panelDriven && primitiveReshape.moved == 1) {
        undoReshapeDrag();
        primitiveReshape.moved = 2;
        // This step goes into the shared count only and not into ownRedoSteps; the forward step
        // and a new drag take it out there again.
        ++selectionState.redoStepCount;
        return;
    }
    finishPanelDrivenReshape();
    const int16_t count = modelTables.surfacePrimitiveCount;
    if (tool.pickCount > 0) {
        dropLastPick();
    } else if (count != 0 && count == primitiveCreationMark) {
        // The primitive made last goes and its picks but the last come back.
        reopenLastCurve();
        endObjectEditing();
    } else if (count > primitiveToolStartMark && count > 0) {
        // Only the count goes down and the slot keeps its primitive, which is how Redo can bring
        // it back. With a start mark of 4 and a count of 6, the count becomes 5 and slot 5 stays
        // filled.
        modelTables.surfacePrimitiveCount--;
        requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
        endObjectEditing();
    } else {
        beepWarning();
        return;
    }
    // Redo may take the step again.
    ++selectionState.redoStepCount;
    // Counted separately as well, so that a new pick or leaving the tool can take out exactly
    // these steps.
    ++ownRedoSteps;
}

void stepForwardPrimitiveCreation() {
    DrawingToolState& tool = DrawingTool;
    if (primitiveReshape.panelDriven && primitiveReshape.moved == 2) {
        redoReshapeDrag();
        primitiveReshape.moved = 1;
        if (selectionState.redoStepCount > 0) --selectionState.redoStepCount;
        return;
    }
    const int16_t count = modelTables.surfacePrimitiveCount;
    // The primitive made last, in slot mark - 1, comes back through its picks and not through the
    // count. With a mark of 6 and a count of 4, slot 4 is counted in again; at 5 the test fails
    // and the picks are repeated instead.
    if (count < primitiveCreationMark - 1 && modelTables.surfacePrimitiveTable[count]) {
        modelTables.surfacePrimitiveCount++;
        requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
    } else if (tool.pickCount < tool.pickHighWater) {
        repickNextPoint();
        // A pick count of 0 after repeating a pick means that it completed the shape, so the view
        // is redrawn with the primitive.
        if (tool.pickCount == 0) requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
    } else {
        beepWarning();
        return;
    }
    if (ownRedoSteps > 0) {
        --ownRedoSteps;
        --selectionState.redoStepCount;
    }
}

void endPrimitiveDrawingStep() {
    DrawingToolState& tool = DrawingTool;
    if (tool.pickCount < tool.pickHighWater) {
        // Picks above the current count had been undone and could be repeated up to this limit;
        // lowering it gives them up.
        tool.pickHighWater = tool.pickCount;
        // A preview needs at least two picks. Below that its contents are freed, and the pointer
        // and counts are cleared so that nothing uses or frees them again.
        if (tool.pickCount < 2 && primitivePreview && primitivePreview->kind != primitiveNone) {
            primitivePreview->kind = -1;
            freeSurfacePrimitiveContents(primitivePreview);
            primitivePreview->boundaryCurveCount = 0;
            primitivePreview->controlPoints = nullptr;
            primitivePreview->controlPointCount = 0;
        }
    }
    // When primitives were really purged, the creation state that referred to their slots is reset
    // too.
    if (purgeDiscardedSurfacePrimitives()) resetPrimitiveCreation();
    // Nothing is left for Redo to walk forward.
    selectionState.redoStepCount = 0;
    ownRedoSteps = 0;
}

void cancelNewSurfacePrimitives() {
    purgeDiscardedSurfacePrimitives();
    // The purge freed the slots behind the count: a mark beyond it would name freed slots.
    if (primitiveCreationMark <= modelTables.surfacePrimitiveCount) modelTables.surfacePrimitiveCount = primitiveCreationMark;
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
}

bool copySelectedPrimitives() { return false; }

void showHandleInPatchPanel() {
    const PrimitiveReshapeState& reshape = primitiveReshape;
    if (!patchPanel || !reshape.target || !isFreeFormPatchKind(reshape.target->kind)) return;
    // setCoordinateFieldsEnabled takes its numbers from the cursor coordinates, so the handle is
    // copied there first. "Apply Coordinates" stays off because the fields then equal the handle's
    // position.
    copyCoordinates(reshape.handlePosition, DrawingTool.cursorCoordinates);
    setCoordinateFieldsEnabled(true, false);
}

void handleSpherePanelItem(int16_t field) { handleRadiusField(primitiveTools[0], field); }
void handleCylinderPanelItem(int16_t field) { handleRadiusField(primitiveTools[1], field); }
void handleTorusPanelItem(int16_t field) { handleRadiusField(primitiveTools[2], field); }

namespace {

// What the edit changes of a primitive, as it was when picked and as typed since.
struct EditedValues {
    double radius1, radius2;
    uint8_t degreeU, degreeV;
};
EditedValues valuesOf(const SurfacePrimitive* p) { return {p->radius1, p->radius2, p->degreeU, p->degreeV}; }
// pickedValues is set once when a primitive is picked. typedValues is brought up to date only at
// the moment of an Undo, so between the two the primitive itself holds the current values.
EditedValues pickedValues{}, typedValues{};

// Sets the radii and degrees whatever the kind. Only the cylinder needs its boundary curves
// derived again here.
void giveValues(SurfacePrimitive* p, const EditedValues& v) {
    p->radius1 = v.radius1;
    p->radius2 = v.radius2;
    p->degreeU = v.degreeU;
    p->degreeV = v.degreeV;
    if (p->kind == primitiveCylinder) refreshPrimitiveBoundaryCurves(p);
}

// The panel of the primitive under edit shows its values again.
void showEditedValues(const SurfacePrimitive* p) {
    for (const PrimitiveTool& t : primitiveTools) {
        // A closed panel is passed over, and the settings behind it then keep their values.
        if (t.kind != p->kind || !*t.panel) continue;
        *t.radius1 = p->radius1;
        showRadius(*t.panel, firstRadiusField, p->radius1);
        if (t.radius2) {
            *t.radius2 = p->radius2;
            showRadius(*t.panel, secondRadiusField, p->radius2);
        }
    }
    if (isFreeFormPatchKind(p->kind)) {
        // The patch panel has no degree fields; the options dialog reads these settings when it
        // opens, so it will show the restored degrees.
        primitiveSettings.degreeU = p->degreeU;
        primitiveSettings.degreeV = p->degreeV;
    }
}

// The primitive under edit is let go: its panel closes and its derived curves follow it.
void finishPrimitiveEdit() {
    // Kept in a local variable because some of the closing functions below already end the
    // editing, while the boundary curves are refreshed after them.
    SurfacePrimitive* p = primitiveUnderEdit;
    if (!p) return;
    finishPrimitiveReshape();
    if (p->kind == primitiveFlatPlane) closePlaneEdit();
    else if (p->kind == primitiveSphere) closeSphereTool();
    else if (p->kind == primitiveCylinder) closeCylinderTool();
    else if (p->kind == primitiveTorus) closeTorusTool();
    else closePatchTool();
    // Cylinders, planes and free-form patches have their boundary curves refreshed to fit the
    // final shape; spheres and tori are left out.
    if (p->kind == primitiveCylinder || p->kind == primitiveFlatPlane || isFreeFormPatchKind(p->kind))
        refreshPrimitiveBoundaryCurves(p);
    endObjectEditing();
    dropEditRedo();
}

void showReshapeMenu(bool shown) {
    MenuRef menu = getBoundSubmenu(menuPrimitiveReshape);
    if (!menu) return;
    removeMenuFromMenuBar(menuPrimitiveReshape);
    if (shown) {
        insertMenuBarPopup(menu);
        checkPrimitiveReshapeMenu(menu);
    }
    redrawMenuBar();
}

}  // namespace

void editPatchPrimitive(SurfacePrimitive* primitive) {
    angleErrorShown = 0;
    showToolInCoordinateBar(toolSurface);
    if (primitive->kind == primitiveFlatPlane) return;
    // The panel shows intervals, one fewer than the points: 5 points in U are shown as 4.
    // handlePatchPanelItem refuses to change them while the primitive is under edit.
    primitiveSettings.netSizeU = (int16_t)(primitive->pointsInU - 1);
    primitiveSettings.netSizeV = (int16_t)(primitive->pointsInV - 1);
    primitiveSettings.degreeU = primitive->degreeU;
    primitiveSettings.degreeV = primitive->degreeV;
    const char* title = patchPanelTitle(primitive->kind);
    if (!patchPanel) patchPanel = createPlacedDialog(patchPanelTemplate, title, &anchorRightOfView, patchPanelProc);
    else setWindowTitle(patchPanel, title);
    if (!patchPanel) return;
    showQuietly(patchPanel, netSizeUField, primitiveSettings.netSizeU);
    showQuietly(patchPanel, netSizeVField, primitiveSettings.netSizeV);
    setCoordinateFieldsEnabled(false, false);
}

void editSpherePrimitive(SurfacePrimitive* primitive) {
    angleErrorShown = 0;
    showToolInCoordinateBar(toolSphere);
    primitiveSettings.sphereRadius = primitive->radius1;
    // The sphere does not store its mode. One made by radius has the same point as both of its end
    // points, and that tells the two modes apart.
    sphereMode = primitive->firstPoint == primitive->secondPoint ? sphereByRadius : sphereByTwoPoints;
    if (sphereMode == sphereByRadius) openSpherePanel();
    showToolMenuInBar(menuSphereMode, true);
}

void editCylinderPrimitive(SurfacePrimitive* primitive) {
    angleErrorShown = 0;
    // The settings are filled before the panel opens, because openPanelOf shows what they hold.
    primitiveSettings.cylinderRadius1 = primitive->radius1;
    primitiveSettings.cylinderRadius2 = primitive->radius2;
    openPanelOf(primitiveTools[1]);
}

void editTorusPrimitive(SurfacePrimitive* primitive) {
    angleErrorShown = 0;
    primitiveSettings.torusRadius1 = primitive->radius1;
    primitiveSettings.torusRadius2 = primitive->radius2;
    openPanelOf(primitiveTools[2]);
}

void editPlanePrimitive() {
    angleErrorShown = 0;
    showToolInCoordinateBar(toolSurface);
}

void closePlaneEdit() {
    showToolMenuInBar(menuSurfaceKind, false);
    endObjectEditing();
}

void startPrimitiveReshapeTool() {
    selectionState.undoAvailable = 0;
    primitiveReshapeMode = 1;
    showReshapeMenu(true);
    setGridHiddenAndRedraw(0);
    endObjectEditing();
    editUndone = false;
}

void pressPrimitiveReshapeTool() {
    if (modelTables.curveCount == 0 && modelTables.surfacePrimitiveCount == 0) return;
    // Handles are tried before picking; otherwise a press on one would start a rubber band or pick
    // another primitive.
    if (dragTargetHandleUnderPointer(toolReshapeSurface)) return;
    // A dragged rubber band takes the first primitive it picks, a click the one under the pointer.
    SurfacePrimitive* picked = nullptr;
    if (trackRubberBandRectangle()) {
        // A negative index means that nothing lies in the rectangle, and the press then counts as
        // one on empty space.
        const int32_t index = pickPrimitiveInRectangle(rubberBandWindow.rect, rubberBandWindow.mode);
        if (index >= 0) picked = modelTables.surfacePrimitiveTable[index];
    } else {
        picked = pickPrimitiveAtCursor();
    }
    // Picking the same primitive again keeps the edit going, so the values from the first pick
    // remain the ones Undo returns to.
    if (picked && picked == primitiveUnderEdit) return;
    // The earlier primitive is let go before the new one takes its place. This also happens when
    // nothing was picked, so a press on empty space ends the edit.
    finishPrimitiveEdit();
    selectionState.undoAvailable = 0;
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
    if (!picked) return;
    primitiveUnderEdit = picked;
    // Taken before the panel opens, while the primitive still has the values that Undo must bring
    // back.
    pickedValues = typedValues = valuesOf(picked);
    switch (picked->kind) {
    case primitiveFlatPlane: editPlanePrimitive(); break;
    case primitiveSphere: editSpherePrimitive(picked); break;
    case primitiveCylinder: editCylinderPrimitive(picked); break;
    case primitiveTorus: editTorusPrimitive(picked); break;
    default: editPatchPrimitive(picked); break;
    }
    beginPrimitiveReshape(picked);
    // A value typed from now on changes the primitive, and Undo may take it back.
    selectionState.undoAvailable = 1;
}

void leavePrimitiveReshapeTool() {
    finishPrimitiveEdit();
    showReshapeMenu(false);
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
}

void undoPrimitiveEdit() {
    SurfacePrimitive* p = primitiveUnderEdit;
    // The last move of a handle goes first.
    if (p && primitiveReshape.target == p && primitiveReshape.moved == 1) {
        undoReshapeDrag();
        primitiveReshape.moved = 2;
        ++selectionState.redoStepCount;
        return;
    }
    // The typed values have a single Undo step: once they are undone, another Undo only beeps
    // until Redo or a newly typed value lowers the flag.
    if (!p || editUndone) {
        beepWarning();
        return;
    }
    // Saved before the picked values overwrite them. With a radius of 2 when picked and 5 typed,
    // Undo stores the 5 and sets 2, and Redo sets 5 again.
    typedValues = valuesOf(p);
    giveValues(p, pickedValues);
    showEditedValues(p);
    editUndone = true;
    ++selectionState.redoStepCount;
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
}

void redoPrimitiveEdit() {
    SurfacePrimitive* p = primitiveUnderEdit;
    // Handle moves and typed values have separate states, and an undone move is redone first.
    if (p && primitiveReshape.target == p && primitiveReshape.moved == 2) {
        redoReshapeDrag();
        primitiveReshape.moved = 1;
        if (selectionState.redoStepCount > 0) --selectionState.redoStepCount;
        return;
    }
    if (!p || !editUndone) {
        beepWarning();
        return;
    }
    giveValues(p, typedValues);
    showEditedValues(p);
    editUndone = false;
    if (selectionState.redoStepCount > 0) --selectionState.redoStepCount;
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
}
