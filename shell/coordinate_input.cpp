// The coordinate Input box and the tool options menu.
// LEAST: the surface tools take a typed point only for the handles of the primitive they
// have just made, and the member section items of "Mark contour" are not built yet:
// applying the point and the items of those tools say so plainly.
#include "shell/coordinate_input.h"

#include "analysis/drivers/analysis_control.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/curve_drawing_tools.h"
#include "geometry/curve_reshape.h"
#include "geometry/primitive_reshape.h"
#include "geometry/primitive_tools.h"
#include "graphics/views/pick_candidates.h"
#include "graphics/rendering/render_switches.h"
#include "model/project_queries.h"
#include "results/contour_probe.h"
#include "results/clipping_plane.h"
#include "results/cross_planes.h"
#include "results/parallel_planes.h"
#include "results/contours_animation.h"
#include "results/member_section_results.h"
#include "results/result_items.h"
#include "platform/tool_bar_controls.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/dialog_validators.h"
#include "platform/keys_and_time.h"
#include "platform/menu_primitives.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/command_dispatch.h"
#include "graphics/views/working_planes.h"
#include "shell/coordinate_bar.h"
#include "shell/dialog_procedures.h"
#include "shell/frame_window.h"
#include "shell/object_numbers.h"
#include "shell/pointer_polling.h"

#include <cstdio>
#include <vector>

// Lets the user type a point for the current tool and pick that tool's options from a popup menu.
// The input box shows the drawing tool's own point or offset, and edits write straight into it;
// the itemOk command reads the field texts afresh, checks them and passes the point to the current
// tool or to the primitive under edit. The options menu is rebuilt for the current tool whenever
// it is shown, and a chosen command is turned back into a menu position by the numbering used to
// build it. The box handle, the relative mode and the marks for offered contour items are shared
// state that ties these steps together.
WindowRef coordinateInputBox = nullptr;
// The mode in force before the box opened. Closing the box puts it back, so a switch made with the
// label button does not outlast the box.
uint8_t savedModeRelative = 0;
// Borrowed pointer into DrawingTool, at the cursor point or at the stored difference. It has to be
// set again whenever the mode changes, or edits would go to the other point.
double* inputValues = nullptr;
MenuRef toolOptionsMenu = nullptr;

namespace {

// The edit items need consecutive numbers, because a field is addressed as firstInputField plus
// the coordinate index: item 5 is index 2. The label button stands beside all three rows, from 2
// to 42, where the last field also ends (30 + 12).
const DialogItemTemplate inputItems[] = {
    {inputLabelItem, itemPushButton, "", 2, 2, 12, 40, 0},
    {3, itemEdit, "", 16, 2, 44, 12, 0},
    {4, itemEdit, "", 16, 16, 44, 12, 0},
    {5, itemEdit, "", 16, 30, 44, 12, 0},
};
// The 4 is the number of entries in inputItems and must change together with them.
const DialogTemplate inputTemplate[] = {{coordinateInputTemplate, "Input", 63, 45, inputItems, 4, nullptr}};
DialogTemplateTable inputTemplateTable(inputTemplate, 1);

// The vertical label strips of the box: absolute and relative.
constexpr int16_t absoluteStrip = labelXyz, relativeStrip = labelDeltaXyz;

// Returns the live storage and not a copy, so a write through the result changes the drawing tool
// itself.
double* pointOfMode() {
    return coordinateBar.coordinateModeRelative ? DrawingTool.storedDifference : DrawingTool.cursorCoordinates;
}

void showLabelStrip() {
    setDialogItemText(coordinateInputBox, inputLabelItem,
                      coordinateBarPictureText(coordinateBar.coordinateModeRelative ? relativeStrip : absoluteStrip));
}

// The first test is a range, so it depends on the tool codes from toolStraightLine to toolTorus
// being consecutive; a code inserted between them would open the box too.
bool opensInputBox(int16_t tool) {
    return (tool >= toolStraightLine && tool <= toolTorus) || tool == toolReshapeCurve || tool == toolReshapeSurface ||
           tool == toolTrackball || tool == toolPlanePointPick;
}

struct OptionItem {
    const char* text;   // null: a separator
};

// Set while the shown options menu lists the contour items (commands follow the items).
uint8_t contourItemsOffered = 0;
// The member components listed in the open menu of "Mark contour", 0 when none.
int16_t memberItemsOffered = 0;

// The contour of the chosen item is shown and "Mark contour" reads its values under the pointer.
void markContourOfItem(int16_t item) {
    ContourSettings.currentItem = ContourSettings.contourItem = item;
    clearContourLineLabels();
    // Clearing this before the call marks the prepared values as stale, since they may belong to
    // the item chosen before.
    valuesPrepared = 0;
    // On failure the tool is not switched, so "Mark contour" never becomes current here without
    // values to read.
    if (!prepareContourValues()) return;
    showContourDisplay();
    selectTool(toolMarkContour);
}

// Appends the texts in order and advances the caller's command counter, so that later items can
// carry on from it.
void appendItems(std::initializer_list<const char*> texts, int32_t* command) {
    for (const char* text : texts) {
        if (text)
            appendMenuEntry(toolOptionsMenu, 0, *command, text);
        else
            appendMenuEntry(toolOptionsMenu, menuEntrySeparator, 0, "");
        // Separators use up a number as well. This keeps command - toolOptionsFirstCommand + 1
        // equal to the position in the menu: for the circle tool the separator is 10005 and
        // "Clockwise Circle" is 10006, position 7.
        ++*command;
    }
}

// Adds one item whose text tells what choosing it will do, by the present state of numbersShown.
// It has a fixed command of its own, so the handler needs no menu position for it.
void addNumberItem(int16_t tool) {
    static const char* const hide[] = {"Hide Node Number", "Hide Curve Number", "Hide Primitive Number", "",
                                       "Hide Surface Mes Number", "Hide Volume Mesh Number",
                                       "Hide Line Element Number", "Hide Surface Element Number",
                                       "Hide Volume Element Number"};
    static const char* const show[] = {"Show Node Number", "Show Curve Number", "Show Primitive Number", "",
                                       "Show Surface Mesh Number", "Show Volume Mesh Number",
                                       "Show Line Element Number", "Show Surface Element Number",
                                       "Show Volume Element Number"};
    // Both tables must follow the order of the tool codes counted from toolSelectNode. The blank
    // entry at index 3 holds its place so that the names after it stay aligned.
    int index = tool - toolSelectNode;
    appendMenuEntry(toolOptionsMenu, 0, numberDisplayCommand, numbersShown ? hide[index] : show[index]);
}

}  // namespace

void openToolInputOnRightClick() {
    int16_t tool = toolState[wordCurrentTool];
    if (opensInputBox(tool)) openCoordinateInputBox();
}

// Creates and places the box but does not store its handle; the caller has to put the result in
// coordinateInputBox. A box already open is returned as it is, whatever template or title is asked
// for. Null means that creation failed.
WindowRef createInputDialog(uint16_t templateNumber, const char* title) {
    if (coordinateInputBox) return coordinateInputBox;
    WindowRef box = createDialogFromTemplate(templateNumber, currentViewWindow, toolWindowProc);
    if (!box) return nullptr;
    messageSuppressionFlag = 1;
    setWindowTitle(box, title);
    messageSuppressionFlag = 0;
    // The pointer position is relative to the view, so the view's screen origin is added. Without
    // a view window the origin stays 0, 0.
    PixelRect view{0, 0, 0, 0};
    if (currentViewWindow) getClientRectOnScreen(currentViewWindow, &view);
    setWindowPosition(box, view.left + pointerState.position.x, view.top + pointerState.position.y);
    showWindow(box, showNormal);
    return box;
}

void openCoordinateInputBox() {
    bool wasOpen = coordinateInputBox != nullptr;
    coordinateInputBox = createInputDialog(coordinateInputTemplate, "Input");
    if (!coordinateInputBox) return;
    // The fields are set up and the mode saved only for a new box. Saving the mode again on a
    // second call would overwrite the one to restore with one switched inside the box.
    if (!wasOpen) {
        int16_t dims = getModelDimension();
        std::vector<int16_t> fields;
        for (int16_t i = 0; i < 3; ++i) {
            // The box names the axis of a refused text itself.
            markNumberField(getDialogItem(coordinateInputBox, firstInputField + i), NumberFieldKind::checkedByDialog);
            // Fields beyond the model's dimension are hidden and left out of the tab cycle: with 2
            // dimensions the cycle is items 3 and 4, and item 5 disappears.
            if (i < dims) fields.push_back((int16_t)(firstInputField + i));
            else hideDialogItem(coordinateInputBox, firstInputField + i);
        }
        setDialogTabCycle(coordinateInputBox, fields.data(), (int32_t)fields.size());
        savedModeRelative = coordinateBar.coordinateModeRelative;
    }
    // The target must be chosen after the box exists but also on a repeated call, as the mode may
    // have changed in the meantime.
    inputValues = pointOfMode();
    refreshCoordinateInputBox();
}

void handleCoordinateInputCommand(int16_t item) {
    if (item == itemOk) {
        applyCoordinateInput();
        return;
    }
    // The label button switches between absolute and relative. The field texts are not rewritten
    // here, so a 5 standing in the first field is a coordinate before the click and an offset of 5
    // after it, if applied then.
    if (item == inputLabelItem) {
        coordinateBar.coordinateModeRelative = coordinateBar.coordinateModeRelative ? 0 : 1;
        inputValues = pointOfMode();
        showLabelStrip();
        return;
    }
    if (item >= firstInputField && item < firstInputField + 3 && inputValues) {
        double value;
        // A text that does not parse, such as a half typed number, leaves the last good value in
        // place. Item 4 writes inputValues[1].
        if (getDialogItemReal(coordinateInputBox, item, &value)) inputValues[item - firstInputField] = value;
    }
}

// True means that the current tool deals with typed points, even if a reshape tool could not move
// its handle and only beeped. False means that nothing was done.
bool pickTypedPoint(const double typed[3]) {
    int16_t tool = toolState[wordCurrentTool];
    // The Reshape tool moves its picked handle there.
    if (tool == toolReshapeSurface) {
        if (!applyTypedReshapePoint(typed)) beepWarning();
        return true;
    }
    if (tool == toolReshapeCurve) {
        if (!applyTypedCurveReshapePoint(typed)) beepWarning();
        return true;
    }
    if ((tool < toolStraightLine || tool > toolRectangle) && tool != toolPlanePointPick) return false;
    DrawingToolState& drawing = DrawingTool;
    // With a working plane current the values are its coordinates, relative ones too.
    double base[3] = {drawing.storedCursor[0], drawing.storedCursor[1], drawing.storedCursor[2]};
    // The base is converted first because the typed offsets are measured along the plane's axes.
    // The sum is therefore in plane coordinates and is turned back to model coordinates below.
    // Where the two systems agree, a stored point (10, 5, 0) with offsets (2, 0, 0) gives (12, 5,
    // 0).
    modelToCurrentPlane(base);
    for (int k = 0; k < 3; ++k)
        drawing.cursorCoordinates[k] = coordinateBar.coordinateModeRelative ? base[k] + typed[k] : typed[k];
    currentPlaneToModel(drawing.cursorCoordinates);
    // The point is stored before the press is simulated, so the tool sees the typed point as its
    // cursor when it handles the press.
    storeCursorCoordinates();
    pressCurveDrawingToolAt(tool, drawing.cursorCoordinates);
    return true;
}

void applyCoordinateInput() {
    int16_t tool = toolState[wordCurrentTool];
    // The tools listed here match those pickTypedPoint accepts, so its result can be ignored at
    // the end. A primitive under edit is let through whatever the tool.
    if (!coordinateInputBox ||
        ((tool < toolStraightLine || tool > toolRectangle) && tool != toolPlanePointPick && tool != toolReshapeCurve &&
         tool != toolReshapeSurface && !isPrimitiveUnderToolEdit())) {
        reportCommandNotAvailable("Typing the next point of this tool");
        return;
    }
    // The fields as shown: the pointer over the view may have moved the point since.
    double typed[3] = {0, 0, 0};
    int16_t dims = getModelDimension();
    for (int16_t i = 0; i < dims && i < 3; ++i) {
        char text[dialogTextCapacity] = "";
        getDialogItemText(coordinateInputBox, firstInputField + i, text);
        // Every shown field must parse before anything is applied; the first one refused ends the
        // call. An empty field only beeps, while other text is reported with the coordinate's
        // name.
        if (parseRealField(text, &typed[i])) continue;
        // Nothing is picked, so the next pairs of points stay in step.
        if (!*text) beepWarning();
        else reportRefusedNumber(coordinateFieldName(i).c_str(), text);
        return;
    }
    // The primitive a tool has just made takes the point at its picked handle.
    if (isPrimitiveUnderToolEdit()) {
        if (!moveEditedPrimitiveHandleTo(typed)) beepWarning();
        return;
    }
    pickTypedPoint(typed);
}

void closeCoordinateInputBox() {
    if (coordinateInputBox) {
        messageSuppressionFlag = 1;
        destroyWindow(coordinateInputBox);
        messageSuppressionFlag = 0;
    }
    coordinateBar.coordinateModeRelative = savedModeRelative;
    // Null marks the box as closed: the refresh functions then do nothing and the next opening
    // creates a new box.
    coordinateInputBox = nullptr;
}

void refreshCoordinateInputBox() {
    if (!coordinateInputBox) return;
    showLabelStrip();
    refreshCoordinateInputValues();
}

void refreshCoordinateInputValues() {
    if (!coordinateInputBox) return;
    const double* point = pointOfMode();
    int16_t dims = getModelDimension();
    // The flag is up only while the program itself fills the fields. Any return added between the
    // two assignments would leave it set.
    messageSuppressionFlag = 1;
    for (int16_t i = 0; i < dims && i < 3; ++i) setDialogItemReal(coordinateInputBox, firstInputField + i, point[i]);
    messageSuppressionFlag = 0;
}

void showToolOptionsMenuBesideButton(WindowRef bar, int16_t command) {
    PixelRect button;
    if (!bar || !getToolBarButtonRect(bar, command, &button)) {
        showToolOptionsMenu(bar);
        return;
    }
    // Beside its button, not where the pointer last was in another window (the view's
    // last right click, far from the bar).
    PixelPoint at{button.right, button.top};
    showToolOptionsMenu(bar, &at);
}

// Builds the menu, ticks the current choices and shows it. With no point given it uses the pointer
// in the window, or with no window either the last recorded pointer position with a zero origin. A
// tool without a case gets an empty menu.
void showToolOptionsMenu(WindowRef window, const PixelPoint* at) {
    if (toolMenuSuppressed) return;
    PixelRect origin{0, 0, 0, 0};
    if (window) getClientRectOnScreen(window, &origin);
    PixelPoint p = at ? *at : window ? getPointerInWindow(window) : pointerState.position;
    // The old menu is destroyed only when the next one is built, so toolOptionsMenu stays valid
    // after the menu has been shown.
    if (toolOptionsMenu) destroyMenu(toolOptionsMenu);
    toolOptionsMenu = createPopupMenu();
    // Both marks must be cleared for each new menu; one left from a contour list would make the
    // handler read another tool's command as a contour item.
    contourItemsOffered = 0;
    memberItemsOffered = 0;
    int32_t command = toolOptionsFirstCommand;
    switch (toolState[wordCurrentTool]) {
    case toolStraightLine:
        appendItems({"No Contraint", "Angle to Coordinate Axis", "Parallel to Base Line", "Normal to Base Line/Curve",
                     "Tanget to Base Curve", "Angle to Base Curve"}, &command);
        checkLineConstraintMenu(toolOptionsMenu);
        break;
    case toolCircle:
        appendItems({"Arc", "Clockwise Arc", "Counter-CW Arc", "Three Point Arc", "Center && Angle Arc", nullptr,
                     "Clockwise Circle", "Counter-CW Circle", "Three Point Circle", "Center && Radius Circle"},
                    &command);
        checkCircleModeMenu(toolOptionsMenu);
        break;
    case toolEllipse:
        appendItems({"Quarter", "Half", "Full"}, &command);
        checkEllipseModeMenu(toolOptionsMenu);
        break;
    case toolCurve:
        appendItems({"Cubic Spline", "B-Spline", "Bezier", "NURBS", "Polynomial", "Polyline"}, &command);
        checkCurveKindMenu(toolOptionsMenu);
        break;
    case toolSurface:
        appendItems({"Flat Plane", "B-Spline Surface", "Bezier Surface", "NURBS Surface", "Lagrangian Surface",
                     nullptr, "Display Control Curve", "Display Control Net", "Display Hidden Removed"},
                    &command);
        checkSurfaceKindMenu(toolOptionsMenu);
        break;
    case toolSphere:
        appendItems({"Sphere by Redius", "Sphere by 2 Points"}, &command);
        checkSphereModeMenu(toolOptionsMenu);
        break;
    case toolSelectNode:
    case toolSelectCurve:
    case toolSelectSurface:
    case toolSelectSurfaceMesh:
    case toolSelectVolumeMesh:
    case toolSelectLineElement:
    case toolSelectSurfaceElement:
    case toolSelectVolumeElement: addNumberItem(toolState[wordCurrentTool]); break;
    case toolReshapeCurve:
        appendItems({"Reshape Curve", "Move Curve", "Resize Curve"}, &command);
        checkCurveReshapeMenu(toolOptionsMenu);
        break;
    case toolReshapeSurface:
        appendItems({"Reshape Primitive", "Move Primitive"}, &command);
        checkPrimitiveReshapeMenu(toolOptionsMenu);
        break;
    case toolMarkContour: addContourItems(); break;
    case toolParallelPlanes:
        appendItems({"Normal to X", "Normal to Y", "Normal to Z", nullptr, "1 Plane", "2 Plane", "3 Plane", "4 Plane",
                     "5 Plane", "10 Plane", "Others...", nullptr, "Custom Planes...", nullptr, "By Coordinates",
                     "By Ratio", nullptr, "Instant Update"},
                    &command);
        checkParallelPlaneMenuItems(toolOptionsMenu);
        break;
    case toolOrthogonalPlanes:
        appendItems({"XY Plane", "YZ Plane", "ZX Plane", nullptr, "By Coordinates", "By Ratio", "Reset Planes", nullptr,
                     "Instant Update"},
                    &command);
        checkCrossPlaneMenuItems(toolOptionsMenu);
        break;
    case toolClippingPlane:
        // The item texts come by position, counted from 1. A null text is a separator and still
        // advances the command, as in appendItems.
        for (int16_t position = 1; position <= clipPlaneMenuItemCount(); ++position) {
            const char* text = clipPlaneMenuItemText(position);
            if (text) appendMenuEntry(toolOptionsMenu, 0, command, text);
            else appendMenuEntry(toolOptionsMenu, menuEntrySeparator, 0, "");
            ++command;
        }
        checkClipPlaneMenuItems(toolOptionsMenu);
        break;
    default: break;
    }
    showPopupMenuAt(toolOptionsMenu, origin.left + p.x, origin.top + p.y, currentViewWindow);
}

// Lists member components in member section mode and result items otherwise. Items start at 10001
// here, not 10000, so the offset from toolOptionsFirstCommand is the item number itself. Without a
// solution or a catalogue nothing is added and the marks stay 0.
void addContourItems() {
    if (!isSolutionAvailable()) return;
    if (memberSectionMode) {
        const char* names[memberComponentListRoom];
        int16_t count = 0;
        listMemberComponentNames(names, &count);
        for (int16_t i = 1; i <= count; ++i) appendMenuEntry(toolOptionsMenu, 0, toolOptionsFirstCommand + i, names[i - 1]);
        memberItemsOffered = count;
        return;
    }
    if (!fillContourItemCatalogue()) return;
    // The catalogue is indexed from 1, unlike the names array above, which starts at 0.
    for (int16_t i = 1; i <= resultItemCatalogue.resultItemCount; ++i)
        appendMenuEntry(toolOptionsMenu, 0, toolOptionsFirstCommand + i, resultItemCatalogue.items[i].name);
    contourItemsOffered = resultItemCatalogue.resultItemCount > 0;
}

// The contour lists are tested first, by their marks and not by the current tool. Each mark is
// cleared before use, so it serves one command. With a contour list 10003 means item 3; for an
// ordinary tool menu the same command is position 4.
void handleToolOptionsCommand(int32_t command) {
    // The menu of "Mark contour" closes with the previous tool current again.
    if (memberItemsOffered) {
        int16_t count = memberItemsOffered;
        memberItemsOffered = 0;
        if (command > toolOptionsFirstCommand && command <= toolOptionsFirstCommand + count) {
            chooseMemberComponent((int16_t)(command - toolOptionsFirstCommand));
            return;
        }
    }
    if (contourItemsOffered) {
        contourItemsOffered = 0;
        if (command > toolOptionsFirstCommand && command <= toolOptionsFirstCommand + resultItemCatalogue.resultItemCount) {
            markContourOfItem((int16_t)(command - toolOptionsFirstCommand));
            return;
        }
    }
    if (handlePickPopupCommand(command)) return;
    // This must be caught before the position is worked out, because 11000 would otherwise become
    // position 1001 of the current tool's menu.
    if (command == numberDisplayCommand) {
        toggleSequentialNumberDisplay();
        return;
    }
    int16_t position = (int16_t)(command - toolOptionsFirstCommand + 1);
    switch (toolState[wordCurrentTool]) {
    case toolStraightLine: selectLineConstraint(position); return;
    case toolCircle: selectCircleMode(position); return;
    case toolEllipse: selectEllipseMode(position); return;
    case toolCurve: selectCurveKind(position); return;
    case toolSurface: selectSurfaceKind(position); return;
    case toolSphere: selectSphereMode(position); return;
    case toolReshapeCurve: selectCurveReshapeMode(position); return;
    case toolReshapeSurface: selectPrimitiveReshapeMode(position); return;
    case toolClippingPlane: handleClipPlaneMenu(position); return;
    case toolOrthogonalPlanes: handleCrossPlaneMenu(position); return;
    case toolParallelPlanes: handleParallelPlaneMenu(position); return;
    default: reportCommandNotAvailable("This option"); return;
    }
}
