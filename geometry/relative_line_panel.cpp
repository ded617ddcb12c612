// The panel of a constrained Line mode: its angles, its length and how the length is
// found, the base curve picked with the curve selection, and the flip of the newest line
// to its other end point.
#include "geometry/relative_lines.h"

#include "geometry/curve_construction.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/geometry_kinds.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/views/selection.h"
#include "graphics/views/selection_tools.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"
#include "platform/reporting.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/command_dispatch.h"
#include "shell/coordinate_bar.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/tool_button_states.h"

#include <cmath>

// Runs the modeless panel that edits the shared relativeLine state, from which the line geometry
// is computed. The mode must be set before openRelativeLineDialog, which picks a template, fills
// the fields and, where a base is needed, starts the curve selection. Control messages pass
// through relativeLineProc to handleRelativeLineDialogItem. A base curve arrives in two steps:
// checkBaseCurveSelection offers the selected curve as pendingBaseCurve, and the base button then
// promotes it to baseCurve and gives the tool back to point picking. Closing the panel drops the
// base and the mode, so lines are unconstrained again.
WindowRef relativeLineDialog = nullptr;

namespace {

enum : uint16_t { axisAngleTemplate = 472, baseLineTemplate = 473, baseAngleTemplate = 474 };
// The order of these numbers is used in arithmetic. The three length radios must follow the order
// of the length methods, because the checked one is givenLengthRadio + lengthMethod, and the three
// angle items must be consecutive, because item - firstAngleItem is the index into angles.
enum : int16_t {
    baseCurveItem = 1, flipItem = 2, givenLengthRadio = 3, stickToBaseRadio = 4, bySecondPointRadio = 5,
    lengthItem = 6, firstAngleItem = 7, secondAngleItem = 8, thirdAngleItem = 9, awayRadio = 10, towardRadio = 11
};

// Layout: an angle group on top (472 and 474), the length group under it, the buttons last.
#define LENGTH_GROUP(top)                                                                           \
    {20, itemGroupBox, "Method of Determining Length", 4, top, 162, 52, 0},                         \
    {givenLengthRadio, itemRadioButton, "Apply the given length", 10, top + 10, 90, 10, itemStyleGroup}, \
    {stickToBaseRadio, itemRadioButton, "Stick to the base curve", 10, top + 22, 90, 10, 0},        \
    {bySecondPointRadio, itemRadioButton, "Set by the second point", 10, top + 34, 90, 10, 0},      \
    {lengthItem, itemEdit, "", 104, top + 9, 56, 12, 0},                                            \
    {flipItem, itemPushButton, "<---->", 10, top + 58, 40, 14, 0},                                  \
    {baseCurveItem, itemDefaultButton, "Set Base Curve", 70, top + 58, 90, 14, 0}

const DialogItemTemplate axisAngleItems[] = {
    {21, itemGroupBox, "Directional Angles", 4, 4, 162, 50, 0},
    {22, itemStaticText, "Angle with X axis", 10, 15, 70, 10, 0},
    {firstAngleItem, itemEdit, "", 84, 13, 46, 12, 0},
    {23, itemStaticText, "Degree", 134, 15, 30, 10, 0},
    {24, itemStaticText, "Angle with Y axis", 10, 27, 70, 10, 0},
    {secondAngleItem, itemEdit, "", 84, 25, 46, 12, 0},
    {25, itemStaticText, "Degree", 134, 27, 30, 10, 0},
    {26, itemStaticText, "Angle with Z axis", 10, 39, 70, 10, 0},
    {thirdAngleItem, itemEdit, "", 84, 37, 46, 12, 0},
    {27, itemStaticText, "Degree", 134, 39, 30, 10, 0},
    LENGTH_GROUP(58),
};
const DialogItemTemplate baseLineItems[] = {LENGTH_GROUP(4)};
const DialogItemTemplate baseAngleItems[] = {
    {21, itemGroupBox, "Directional Angles", 4, 4, 162, 38, 0},
    {22, itemStaticText, "Angle with the base curve", 10, 15, 90, 10, 0},
    {firstAngleItem, itemEdit, "", 104, 13, 40, 12, 0},
    {23, itemStaticText, "o", 148, 15, 10, 10, 0},
    {awayRadio, itemRadioButton, "Away", 10, 27, 50, 10, itemStyleGroup},
    {towardRadio, itemRadioButton, "Toward", 70, 27, 50, 10, 0},
    LENGTH_GROUP(46),
};
#undef LENGTH_GROUP

template <size_t N>
constexpr int32_t countOf(const DialogItemTemplate (&)[N]) { return (int32_t)N; }

const DialogTemplate relativeLineTemplates[] = {
    {axisAngleTemplate, "Line Angled To Axis", 170, 134, axisAngleItems, countOf(axisAngleItems), nullptr},
    {baseLineTemplate, "Line Normal to Base", 170, 80, baseLineItems, countOf(baseLineItems), nullptr},
    {baseAngleTemplate, "Line Angled To Base", 170, 122, baseAngleItems, countOf(baseAngleItems), nullptr},
};
// The count must follow the number of entries in the list above.
DialogTemplateTable relativeLineTemplateTable(relativeLineTemplates, 3);

const char* const setBaseText[] = {"Set Base Curve", "设定基准曲线"};
const char* const cancelBaseText[] = {"Cancel Base Curve", "取消基准曲线"};

WindowRef& dialog() { return relativeLineDialog; }
// The Line tool waits for its base curve under the curve selection.
bool pickingBase = false;

// Writes a field without setting off its own handler: while the flag is up, relativeLineProc drops
// the change notification. Otherwise writing a computed angle would look like typing and start
// another recomputation. The earlier flag value is put back instead of 0, so a suppression already
// in force outlives this call.
void setItemQuietly(int16_t item, double value) {
    uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    setDialogItemReal(dialog(), item, value);
    messageSuppressionFlag = kept;
}

void showBaseButtonText(const char* const* text) {
    setControlTextLocalized(dialog(), baseCurveItem, text[0], text[0], text[1], text[0]);
}

void setToolCode(int16_t code) {
    toolState[wordCurrentTool] = code;
    showToolInCoordinateBar(toolStraightLine);
}

// The Line tool waits for one curve picked with the curve selection.
void waitForBaseCurve() {
    // The tool code changes along with pickingBase because both are tested later: the code tells
    // whether the pick is still running, the flag whether this panel has curve marks to clear.
    toolState[wordCurrentTool] = toolBaseCurvePick;
    pickingBase = true;
    startSelectionTool(toolBaseCurvePick);
    showToolInCoordinateBar(toolBaseCurvePick);
}

// Back to taking points, the curve selection marks cleared.
void takePointsAgain() {
    // The marks are cleared only for a pick begun by this panel, so a selection made elsewhere is
    // left alone.
    if (pickingBase) clearCurveMarks();
    pickingBase = false;
    setToolCode(toolStraightLine);
    DrawingTool.toolKind = curveStraightLine;
    DrawingTool.pointsToComplete = 2;
}

// The recomputed angle keeps the sign of the value it replaces.
double recomputedAngle(double first, double second, double replaced) {
    // The completed angle lies between 0 and 90, so the sign has to come from the old value: 60
    // and 90 give 30, or -30 where the field held a negative angle.
    double r = completeDirectionAngle(first, second);
    if (std::fabs(r) < 0.0001) r = 0;
    return replaced < 0 ? -r : r;
}

intptr_t relativeLineProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // Handled ahead of the suppression test, so the handle is forgotten even when the window goes
    // away during a quiet update. The comparison matters when the panel is reopened or closed:
    // both clear the global before destroying the window, and the late message then changes
    // nothing.
    if (message == msgDestroy && window == relativeLineDialog) {
        relativeLineDialog = nullptr;
        relativeLinePanelOpen = 0;
    }
    if (messageSuppressionFlag) return 0;
    // A zero lng means the command came from no control, so a button that happens to carry the
    // cancel number does not close the panel.
    if (message == msgClose || (message == msgCommand && (word & 0xffff) == itemCancel && lng == 0)) {
        closeRelativeLineDialog();
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t item = (int16_t)(word & 0xffff), code = (int16_t)(word >> 16);
    bool edit = item == lengthItem || (item >= firstAngleItem && item <= thirdAngleItem);
    // Edit fields act only on a change of their text, and the other items only on codes that are
    // not that change. Focus messages from an edit field, for example, stop here.
    if (edit != (code == (int16_t)notifyEditChange)) return 1;
    handleRelativeLineDialogItem(item);
    return 1;
}

}  // namespace

// Opens the panel for the mode already in relativeLine, and does nothing for a mode outside the
// constrained range. Any earlier base choice is dropped first. Length methods the mode cannot use
// are replaced before the radios are checked.
void openRelativeLineDialog() {
    RelativeLineState& s = relativeLine;
    if (s.mode < relativeAxisAngles || s.mode > relativeBaseAngle) return;
    s.baseCurve = s.pendingBaseCurve = nullptr;
    // Parallel, normal and tangent share one template, as they need no angle fields; only the
    // title tells them apart.
    uint16_t number = s.mode == relativeAxisAngles ? axisAngleTemplate
                    : s.mode == relativeBaseAngle  ? baseAngleTemplate
                                                   : baseLineTemplate;
    // Indexed by mode, so the order must match the mode values; the empty entry fills slot 0.
    static const char* const titles[] = {"", "Line Angled To Axis", "Line Parallel to Base", "Line Normal to Base",
                                         "Line Tangent to Base", "Line Angled To Base"};
    // The old window is destroyed directly and not through closeRelativeLineDialog, which would
    // reset the mode that is about to be shown.
    if (relativeLineDialog) {
        WindowRef old = relativeLineDialog;
        relativeLineDialog = nullptr;
        destroyWindowIfAny(old);
    }
    relativeLineDialog = createPlacedDialog(number, titles[s.mode], &anchorRightOfView, relativeLineProc);
    if (!relativeLineDialog) return;
    relativeLinePanelOpen = 1;
    if (s.mode == relativeAxisAngles) {
        for (int k = 0; k < 3; ++k) setItemQuietly((int16_t)(firstAngleItem + k), s.angles[k]);
    } else if (s.mode == relativeParallel) {
        // A parallel line never meets its base.
        if (s.lengthMethod == lengthToBase) s.lengthMethod = lengthGiven;
        disableDialogItem(dialog(), stickToBaseRadio);
    } else if (s.mode == relativeTangent) {
        // Tangent lines have no case in computeRelativeLineToSecondPoint, so that method is
        // swapped for one that works and its radio is disabled.
        if (s.lengthMethod == lengthBySecondPoint) s.lengthMethod = lengthToBase;
        disableDialogItem(dialog(), bySecondPointRadio);
    } else if (s.mode == relativeBaseAngle) {
        setItemQuietly(firstAngleItem, s.angles[0]);
        // As with tangents, the second-point computation has no case for this mode.
        disableDialogItem(dialog(), bySecondPointRadio);
        checkRadioButton(dialog(), awayRadio, towardRadio, s.away ? awayRadio : towardRadio);
        if (s.lengthMethod == lengthBySecondPoint) s.lengthMethod = lengthGiven;
        // When the line ends on the base, its end is the crossing itself, so there is no side to
        // choose.
        if (s.lengthMethod == lengthToBase) {
            disableDialogItem(dialog(), awayRadio);
            disableDialogItem(dialog(), towardRadio);
        }
    }
    setItemQuietly(lengthItem, s.length);
    checkRadioButton(dialog(), givenLengthRadio, bySecondPointRadio, givenLengthRadio + s.lengthMethod);
    showBaseButtonText(setBaseText);
    // The axis mode needs a base only to measure the length against; the other modes take their
    // direction from it and always wait for one.
    if (s.mode != relativeAxisAngles || s.lengthMethod == lengthToBase) waitForBaseCurve();
    // The base button stays disabled until checkBaseCurveSelection accepts a curve, and the flip
    // button until a line with two candidate ends exists.
    disableDialogItem(dialog(), baseCurveItem);
    disableDialogItem(dialog(), flipItem);
}

// Ends the constrained mode as well as the window. The handle is cleared before the window is
// destroyed, so the destroy message no longer matches and all the state is reset here.
void closeRelativeLineDialog() {
    WindowRef window = relativeLineDialog;
    relativeLineDialog = nullptr;
    relativeLinePanelOpen = 0;
    destroyWindowIfAny(window);
    if (pickingBase) clearCurveMarks();
    pickingBase = false;
    // The Line tool comes back only if the base pick is still running; a different tool chosen in
    // the meantime is kept.
    if (toolState[wordCurrentTool] == toolBaseCurvePick) {
        setToolCode(toolStraightLine);
        updateToolButtonStates();
    }
    relativeLine.baseCurve = relativeLine.pendingBaseCurve = nullptr;
    relativeLine.mode = relativeNone;
    // Without this, flipRelativeLineEnd could still move the newest line to a candidate of the
    // mode just left.
    relativeLine.twoCandidates = 0;
    // Comes after the mode is reset, so that the menu marks are refreshed from the new state.
    if (MenuRef line = getBoundSubmenu(menuLineConstraint)) checkLineConstraintMenu(line);
    if (DrawingTool.toolKind == curveStraightLine) DrawingTool.pointsToComplete = 2;
}

// Applies one control to the relativeLine state. The radio cases compare the old lengthMethod
// before overwriting it, since entering or leaving "stick to base" is what starts or ends a base
// pick.
void handleRelativeLineDialogItem(int16_t item) {
    RelativeLineState& s = relativeLine;
    if (!relativeLineDialog) return;
    double value = 0;
    switch (item) {
    case baseCurveItem:
        // Called for its side effect: it clears pointers to curves that are no longer in the
        // model, before they are tested below.
        currentBaseCurve();
        // The button is a toggle. With a base set it cancels it and starts a new pick; with only a
        // pending curve it confirms that one.
        if (s.baseCurve) {
            if (toolState[wordCurrentTool] == toolBaseCurvePick) return;
            clearCurveMarks();
            s.baseCurve = nullptr;
            waitForBaseCurve();
            showBaseButtonText(setBaseText);
            disableDialogItem(dialog(), baseCurveItem);
            requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
        } else if (s.pendingBaseCurve) {
            s.baseCurve = s.pendingBaseCurve;
            takePointsAgain();
            updateToolButtonStates();
            setGridHiddenAndRedraw(0);
            showBaseButtonText(cancelBaseText);
            requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
        }
        return;
    case flipItem: flipRelativeLineEnd(); return;
    case givenLengthRadio: case bySecondPointRadio:
        // The axis mode has no more use for a base once the length comes from elsewhere, so a pick
        // in progress ends and points are taken again.
        if (s.mode == relativeAxisAngles && s.lengthMethod == lengthToBase) {
            s.pendingBaseCurve = s.baseCurve = nullptr;
            takePointsAgain();
            disableDialogItem(dialog(), baseCurveItem);
            disableDialogItem(dialog(), flipItem);
        }
        if (s.mode == relativeBaseAngle) {
            enableDialogItem(dialog(), awayRadio);
            enableDialogItem(dialog(), towardRadio);
        }
        s.lengthMethod = item == givenLengthRadio ? lengthGiven : lengthBySecondPoint;
        checkRadioButton(dialog(), givenLengthRadio, bySecondPointRadio, item);
        return;
    case stickToBaseRadio:
        // Only the axis mode starts a pick here; the other modes asked for their base when the
        // panel opened.
        if (s.mode == relativeAxisAngles && s.lengthMethod != lengthToBase) {
            s.pendingBaseCurve = s.baseCurve = nullptr;
            showBaseButtonText(setBaseText);
            waitForBaseCurve();
        }
        if (s.mode == relativeBaseAngle) {
            disableDialogItem(dialog(), awayRadio);
            disableDialogItem(dialog(), towardRadio);
        }
        s.lengthMethod = lengthToBase;
        checkRadioButton(dialog(), givenLengthRadio, bySecondPointRadio, item);
        return;
    case lengthItem:
        // If no number can be read, as in a half-typed field, the previous length stays in force.
        if (getDialogItemReal(dialog(), lengthItem, &value)) s.length = value;
        return;
    case firstAngleItem:
        if (!getDialogItemReal(dialog(), item, &value)) return;
        s.angles[0] = value;
        // The three angles depend on each other, so typing one recomputes another, never the field
        // being typed in. With the third at 90, typing 60 here sets the second to 30. In the
        // base-angle mode there is one free angle and nothing to complete.
        if (s.mode == relativeAxisAngles) {
            s.angles[1] = recomputedAngle(s.angles[0], s.angles[2], s.angles[1]);
            setItemQuietly(secondAngleItem, s.angles[1]);
        }
        return;
    case secondAngleItem: case thirdAngleItem:
        if (!getDialogItemReal(dialog(), item, &value)) return;
        // Items 8 and 9 map to angles[1] and angles[2]; the first angle is then the one that gives
        // way.
        s.angles[item - firstAngleItem] = value;
        s.angles[0] = recomputedAngle(s.angles[1], s.angles[2], s.angles[0]);
        setItemQuietly(firstAngleItem, s.angles[0]);
        return;
    case awayRadio: case towardRadio:
        s.away = item == awayRadio ? 1 : 0;
        checkRadioButton(dialog(), awayRadio, towardRadio, item);
        return;
    default: return;
    }
}

// Judges the current curve selection as a base for the mode. Exactly one selected curve may pass;
// the scan stops at the second one. A kind covered by no branch is turned down without a notice.
void checkBaseCurveSelection() {
    RelativeLineState& s = relativeLine;
    if (!relativeLineDialog) return;
    Curve* chosen = nullptr;
    const char* notice = nullptr;
    bool accepted = false;
    for (int32_t i = 0; i < modelTables.curveCount && !notice; ++i) {
        Curve* c = modelTables.curveTable[i];
        if (!c->selected) continue;
        if (chosen) notice = "Select only one curve.";
        chosen = c;
    }
    if (chosen && !notice) {
        int16_t kind = chosen->kind;
        int16_t mode = s.mode;
        // Tested before the kind, so even a straight line is refused when it is part of a chain.
        if (chosen->next) {
            notice = "A linked curve cannot be set as the base curve.";
        } else if (kind == curveStraightLine) {
            // In the axis mode a line is accepted only while the length is measured to the base;
            // otherwise the selection is ignored quietly.
            if (mode == relativeTangent) notice = "A straight line cannot be set as the tangent base curve.";
            else accepted = mode != relativeAxisAngles || s.lengthMethod == lengthToBase;
        } else if (isArcOrCircleKind(kind)) {
            if (mode == relativeAxisAngles || mode == relativeBaseAngle)
                notice = "A circular arc cannot be set as the base curve for angled line.";
            else if (mode == relativeParallel) notice = "A circular arc cannot be set as the parallel base curve.";
            else accepted = true;
        } else if (isEllipseKind(kind)) {
            notice = "An elliptic arc cannot be set as the base curve.";
        } else if ((kind >= curveCubicSpline && kind <= curveBezier) ||
                   (kind >= curveParabola && kind <= curveSegmented) || kind == curveRectangle) {
            notice = "A curve cannot be set as the base curve.";
        }
    }
    if (notice) reportNotice(notice);
    // Only the pending slot changes. A refused selection also clears an earlier pending curve, so
    // the button can confirm nothing but the latest valid choice.
    s.pendingBaseCurve = accepted ? chosen : nullptr;
    if (accepted) enableDialogItem(dialog(), baseCurveItem);
    else disableDialogItem(dialog(), baseCurveItem);
    disableDialogItem(dialog(), flipItem);
}

void updateRelativeLineFlipButton() {
    if (!relativeLineDialog) return;
    if (relativeLine.twoCandidates) enableDialogItem(relativeLineDialog, flipItem);
    else disableDialogItem(relativeLineDialog, flipItem);
}

// Tells whether the first point alone fixes the line. It also disables the flip button, since the
// candidates of the previous line are about to be replaced. A base mode answers true only while
// its base is still in the model.
bool isRelativeLineSinglePick() {
    const RelativeLineState& s = relativeLine;
    if (DrawingTool.toolKind != curveStraightLine || s.mode == relativeNone) return false;
    if (relativeLineDialog) disableDialogItem(relativeLineDialog, flipItem);
    if (s.lengthMethod == lengthBySecondPoint) return false;
    return (s.mode == relativeAxisAngles && s.lengthMethod == lengthGiven) || currentBaseCurve();
}

bool isRelativeLineSecondPick() {
    const RelativeLineState& s = relativeLine;
    if (DrawingTool.toolKind != curveStraightLine || s.mode == relativeNone || s.lengthMethod != lengthBySecondPoint)
        return false;
    // Without its base a base mode draws free lines.
    return s.mode == relativeAxisAngles || currentBaseCurve();
}

// Switches the newest line between its two computed ends. The line is taken as the last entry of
// the curve table, so the candidates must belong to that entry; the kind and point count are
// checked before it is changed.
void flipRelativeLineEnd() {
    RelativeLineState& s = relativeLine;
    if (!s.twoCandidates || modelTables.curveCount < 1) return;
    Curve* line = modelTables.curveTable[modelTables.curveCount - 1];
    if (line->kind != curveStraightLine || line->controlPointCount < 2) return;
    s.showingA = s.showingA ? 0 : 1;
    const double* end = s.showingA ? s.candidateA : s.candidateB;
    double c[3] = {end[0], end[1], end[2]};
    ModelPoint* point = findOrAddPoint(c);
    line->endPoints[1] = point;
    // Copied from the point returned and not from the candidate, so the line and its end point
    // agree exactly even if an existing point nearby was reused.
    for (int k = 0; k < 3; ++k) line->controlPoints[1][k] = point->coordinates[k];
    // Must follow the reassignment, as until then the old end point is still in use by this line.
    purgeUnusedPoints();
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
}
