// The vector view: the "Vector Display" dialog and its settings, the item's values, the
// backdrop and the line arrows of displacements, field vectors and principal directions,
// thinned out by the sample filter; solid arrows are built here as screen-space solids.
// LEAST: vectors per node or element from outside solvers and the face form of principal
// directions in volumes are still to come; solid arrows are rasterised by the view's own
// depth buffer, not merged into the software renderer's face list.
#include "results/vector_display.h"

#include "results/contours_animation.h"
#include "results/deformed_shape.h"
#include "results/diagram_scale.h"
#include "results/phreatic_surface.h"
#include "results/result_items.h"
#include "results/result_windows.h"
#include "results/unit_system.h"
#include "results/vector_lines.h"

#include "analysis/drivers/analysis_control.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/display_filters.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "platform/cursors.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Draws results as arrows or flow lines over a backdrop of the model. The dialog writes its
// choices into VectorSettings, computeVectorItemValues records the chosen item there, and
// drawVectorView draws from that record at the first view and at refreshes. Line arrows are
// computed and drawn one by one with the current pen. Solid arrows first collect their triangles
// in solidArrowTables and are then rasterised into the canvas bitmap with a depth buffer. Both
// ways place arrows by the nodes' screen coordinates, so projectAllNodesToScreen has to run before
// anchors are taken.
VectorViewRecord vectorViewUnit;
// The three references are only short names for parts of the one record that vectorView hands out,
// so a change made through either way is seen by the other.
VectorSettingsRecord& VectorSettings = vectorViewUnit.settings;
ArrowProfile& arrowProfile = vectorViewUnit.profile;
SolidArrowTables& solidArrowTables = vectorViewUnit.arrows;

constexpr double pi = 3.14159265358979323846;
// The barbs of a line arrow's head open 25 degrees to each side, as the load arrows do.
constexpr double barbAngle = 25.0 * pi / 180.0;

// The radio buttons of a group are numbered without gaps, because the handler takes the setting as
// the control's number minus the group's first: item 28 minus 25 stores colour 3. The colour range
// up to the group box is also enabled and disabled as one run. The numbers in the template below
// must follow these.
enum : int16_t {
    itemItemCombo = 4,
    itemFirstRendering = 5, itemLastRendering = 9,
    itemFirstSurface = 10, itemLastSurface = 14,
    itemFirstPlacement = 15, itemLastPlacement = 17,
    itemFirstHead = 18, itemLastHead = 20,
    itemLength = 21, itemThickness = 22, itemSample = 23, itemNormalize = 24,
    itemFirstColour = 25, itemLastPlainColour = 30, itemComponentColours = 31, itemSignColours = 32,
    itemColourGroup = 33
};
// Surface and placement settings are looked up by the button's position in its group, so their
// stored values need not follow the order of the buttons. Rendering, head and colour are plain
// offsets and have no such table.
const int16_t surfaceOfRadio[5] = {vectorBackdropWireframe, vectorBackdropOpaque, vectorBackdropTransparent,
                                   vectorBackdropOutline, vectorBackdropNone};
const int16_t placementOfRadio[3] = {arrowAtStartPoint, arrowAtMidPoint, arrowAtEndPoint};

const DialogItemTemplate vectorItems[] = {
    {40, itemGroupBox, "Vector Item", 6, 4, 292, 30, 0},
    {itemItemCombo, itemComboBox, "", 12, 16, 280, 120, 0},
    {41, itemGroupBox, "Arrow Rendering", 6, 38, 144, 70, 0},
    {5, itemRadioButton, "Line arrow on surface", 12, 50, 134, 10, itemStyleGroup},
    {6, itemRadioButton, "Line in 3-D volume", 12, 61, 134, 10, 0},
    {7, itemRadioButton, "Solid arrow on surface", 12, 72, 134, 10, 0},
    {8, itemRadioButton, "Solid in 3-D volume", 12, 83, 134, 10, 0},
    {9, itemRadioButton, "Continuous line (2-D only)", 12, 94, 134, 10, 0},
    {42, itemGroupBox, "Surface Rendering", 154, 38, 144, 70, 0},
    {10, itemRadioButton, "Wireframe", 160, 50, 134, 10, itemStyleGroup},
    {11, itemRadioButton, "Opaque", 160, 61, 134, 10, 0},
    {12, itemRadioButton, "Transparent", 160, 72, 134, 10, 0},
    {13, itemRadioButton, "Outline", 160, 83, 134, 10, 0},
    {14, itemRadioButton, "None", 160, 94, 134, 10, 0},
    {43, itemGroupBox, "Placement Focus", 6, 112, 144, 48, 0},
    {15, itemRadioButton, "Staring point", 12, 124, 134, 10, itemStyleGroup},
    {16, itemRadioButton, "Mid point", 12, 135, 134, 10, 0},
    {17, itemRadioButton, "End point", 12, 146, 134, 10, 0},
    {44, itemGroupBox, "Arrow Head", 154, 112, 144, 48, 0},
    {18, itemRadioButton, "None", 160, 124, 134, 10, itemStyleGroup},
    {19, itemRadioButton, "At starting point", 160, 135, 134, 10, 0},
    {20, itemRadioButton, "At end point", 160, 146, 134, 10, 0},
    {45, itemStaticText, "Length", 12, 168, 40, 10, 0},
    {itemLength, itemEdit, "", 56, 166, 40, 12, 0},
    {46, itemStaticText, "Thickness", 104, 168, 44, 10, 0},
    {itemThickness, itemEdit, "", 150, 166, 40, 12, 0},
    {47, itemStaticText, "Sample out of", 198, 168, 52, 10, 0},
    {itemSample, itemEdit, "", 252, 166, 40, 12, 0},
    {itemNormalize, itemCheckBox, "Normalize the vector length", 12, 184, 200, 10, 0},
    {itemColourGroup, itemGroupBox, "Color of Line Arrow", 6, 198, 292, 70, 0},
    {25, itemRadioButton, "Black", 12, 210, 60, 10, itemStyleGroup},
    {26, itemRadioButton, "White", 76, 210, 60, 10, 0},
    {27, itemRadioButton, "Blue", 140, 210, 60, 10, 0},
    {28, itemRadioButton, "Red", 12, 221, 60, 10, 0},
    {29, itemRadioButton, "Yellow", 76, 221, 60, 10, 0},
    {30, itemRadioButton, "Green", 140, 221, 60, 10, 0},
    {31, itemRadioButton, "Component colors (Red,Blue,Green)", 12, 235, 200, 10, 0},
    {32, itemRadioButton, "Positive(Red), negative(Blue)", 12, 248, 200, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 90, 276, 56, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 158, 276, 56, 14, 0},
};

intptr_t vectorDisplayDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t);

const DialogTemplate vectorTemplates[] = {
    {vectorDisplayDialog, "Vector Display", 304, 296, vectorItems, (int32_t)(sizeof vectorItems / sizeof vectorItems[0]),
     vectorDisplayDialogProc},
};
DialogTemplateTable vectorTemplateTable(vectorTemplates, 1);

// Set when the dialog is initialised and cleared after the modal run. The functions that update
// controls test it first, so the settings can also be changed with no dialog open.
WindowRef vectorDialog = nullptr;
// While this is set the dialog procedure ignores commands, so that filling the controls cannot
// change the settings they are filled from.
bool vectorDialogInitialising = false;

// The braces fill VectorChoices by position, so the order here must stay that of its members. The
// copy is what revertVectorDisplayDialog puts back.
VectorChoices choicesOf(const VectorSettingsRecord& s) {
    return {s.arrowRendering, s.surfaceRendering, s.arrowHead, s.arrowPlacement, s.lineColor,
            s.arrowLength,    s.arrowThickness,   s.sampleStep, s.normalizeLength};
}

bool isDisplacementGroup(int16_t group) { return group == resultNodalValues || group == resultDisplacementRate; }
bool isDirectionGroup(int16_t group) {
    return group == resultPrincipalStressDirections || group == resultPrincipalStrainDirections;
}
bool isFieldAnalysis() { return isHeatKind() || isSeepageKind(); }
// Imported principal axes are directions whatever number their block has.
bool isDirectionItem(const ResultItem& item) {
    return item.evaluationCode == evaluateImportedDirections || isDirectionGroup(item.dataGroup);
}
bool isDisplacementItem(const ResultItem& item) {
    return item.evaluationCode != evaluateImportedDirections && isDisplacementGroup(item.dataGroup);
}

const ResultItem* comboItem() { return resultItemAt(ContourSettings.currentItem); }

// The colours serve line arrows only, so a solid rendering disables the whole range, the group box
// included. With a line rendering just the component colours depend on the item: they tell
// principal axes apart and need a direction item.
void updateVectorColorControls() {
    if (!vectorDialog) return;
    const bool line = VectorSettings.arrowRendering == vectorLineOnSurface ||
                      VectorSettings.arrowRendering == vectorLineInVolume ||
                      VectorSettings.arrowRendering == vectorContinuousLine;
    const ResultItem* item = comboItem();
    const bool directions = item && isDirectionItem(*item);
    for (int16_t i = itemFirstColour; i <= itemColourGroup; ++i) {
        bool on = line && (i != itemComponentColours || directions);
        on ? enableDialogItem(vectorDialog, i) : disableDialogItem(vectorDialog, i);
    }
}

// What an item asks of the head and the colours; at the start heat and seepage arrows point.
void applyItemRules(const ResultItem* item, bool atStart) {
    VectorSettingsRecord& s = VectorSettings;
    if (isFieldAnalysis()) {
        if (atStart) s.arrowHead = arrowHeadAtEnd;
    } else if (item && isDirectionItem(*item) && item->component == -1) {
        // A principal axis has no sense along its line, so it gets no head. With all components
        // drawn together the colours are what distinguishes them.
        s.arrowHead = arrowHeadNone;
        s.lineColor = vectorComponentColours;
    } else {
        // Component colours are given up once a single component or another kind of item is
        // chosen, and the colour used before them returns. That may also be the sign colouring,
        // since the handler records any choice but the component colours as the last plain one.
        if (s.lineColor == vectorComponentColours) s.lineColor = s.lastPlainColor;
        s.arrowHead = item && isDisplacementItem(*item) ? arrowHeadAtEnd : arrowHeadNone;
    }
    if (!vectorDialog) return;
    checkRadioButton(vectorDialog, itemFirstColour, itemSignColours, itemFirstColour + s.lineColor);
    checkRadioButton(vectorDialog, itemFirstHead, itemLastHead, itemFirstHead + s.arrowHead);
    updateVectorColorControls();
}

void setEditValue(int16_t item, double value) {
    setDialogItemReal(vectorDialog, item, value);
}

void fillVectorItemCombo() {
    // With no stored count the catalogue is built, otherwise it is read from file. If reading
    // fails the list stays empty and currentItem is left as it was.
    if (storedResultItemCounts[3] == 0) buildVectorItemCatalogue(1);
    else if (!loadVectorItemsFromFile()) return;
    ContourSettings.currentItem = ContourSettings.vectorItem;
    WindowRef combo = getDialogItem(vectorDialog, itemItemCombo);
    for (int16_t i = 1; i <= resultItemCatalogue.resultItemCount; ++i)
        addControlString(combo, resultItemCatalogue.items[i].name);
    // Catalogue items count from 1 and list rows from 0. A remembered item outside the catalogue,
    // say 7 of 5, falls back to the first.
    if (ContourSettings.currentItem < 1 || ContourSettings.currentItem > resultItemCatalogue.resultItemCount)
        ContourSettings.currentItem = 1;
    setControlSelection(combo, ContourSettings.currentItem - 1);
}

void initVectorDisplayDialog() {
    VectorSettingsRecord& s = VectorSettings;
    // The choices are kept before applyItemRules can change the head or the colour, so that Cancel
    // brings back the state from before the dialog opened.
    s.kept = choicesOf(s);
    // Component colours cannot serve as their own fallback, so black takes that place when they
    // are the current choice.
    s.lastPlainColor = s.lineColor == vectorComponentColours ? vectorBlack : s.lineColor;
    // In heat and seepage runs this opening call puts the head at the arrow's end. Later item
    // changes skip the rules in those runs, so a head chosen by hand survives them.
    applyItemRules(resultItemAt(ContourSettings.vectorItem), true);
    checkRadioButton(vectorDialog, itemFirstRendering, itemLastRendering, itemFirstRendering + s.arrowRendering);
    for (int16_t k = 0; k < 5; ++k)
        if (surfaceOfRadio[k] == s.surfaceRendering) checkRadioButton(vectorDialog, itemFirstSurface, itemLastSurface, itemFirstSurface + k);
    for (int16_t k = 0; k < 3; ++k)
        if (placementOfRadio[k] == s.arrowPlacement)
            checkRadioButton(vectorDialog, itemFirstPlacement, itemLastPlacement, itemFirstPlacement + k);
    checkRadioButton(vectorDialog, itemFirstHead, itemLastHead, itemFirstHead + s.arrowHead);
    checkRadioButton(vectorDialog, itemFirstColour, itemSignColours, itemFirstColour + s.lineColor);
    updateVectorColorControls();
    setEditValue(itemLength, s.arrowLength);
    setEditValue(itemThickness, s.arrowThickness);
    setDialogItemInt(vectorDialog, itemSample, s.sampleStep);
    setCheckBox(vectorDialog, itemNormalize, s.normalizeLength != 0);
}

intptr_t vectorDisplayDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        vectorDialog = dialog;
        vectorDialogInitialising = true;
        fillVectorItemCombo();
        initVectorDisplayDialog();
        vectorDialogInitialising = false;
        return 1;
    }
    if (message != msgCommand || vectorDialogInitialising) return 0;
    // The low 16 bits of word carry the control and the next 16 the notification: 0x00010004 is
    // notification 1 from control 4. A result of 0 keeps the dialog open, and any other closes it
    // with that result.
    int16_t result = handleVectorDisplayCommand((int16_t)(word & 0xffff), (int16_t)((word >> 16) & 0xffff));
    if (result != 0) endDialog(dialog, result);
    return 1;
}

}  // namespace

VectorViewRecord& vectorView() { return vectorViewUnit; }

// The three solid arrow sizes match what O.K. computes for a length and thickness of 1, namely 50,
// 10 and 5, so arrows can be drawn before the dialog was ever used. The scale factors are set to 1
// along with them. A shownGroup of -1 means that no item has been recorded, and drawVectorView
// then returns false.
void resetVectorSettings() {
    VectorSettingsRecord& s = VectorSettings;
    s = VectorSettingsRecord{};
    s.arrowRendering = vectorLineOnSurface;
    s.surfaceRendering = vectorBackdropWireframe;
    s.arrowHead = arrowHeadAtEnd;
    s.arrowPlacement = arrowAtMidPoint;
    s.lineColor = s.lastPlainColor = vectorBlack;
    s.arrowLength = s.arrowThickness = 1.0;
    s.sampleStep = 1;
    s.normalizeLength = 0;
    s.lengthScale = 50.0;
    s.headSize = 10.0;
    s.shaftRadius = 5.0;
    s.kept = choicesOf(s);
    s.shownGroup = -1;
    DisplayScaleFactors.vectorFineFactor = DisplayScaleFactors.vectorStepFactor = 1.0;
}

// Changes go into VectorSettings at once, not at O.K., so a cancelled dialog has to be followed by
// revertVectorDisplayDialog. It returns 1 when the settings are accepted, -1 on Cancel and 0 to
// stay open.
int16_t handleVectorDisplayCommand(int16_t control, int16_t notification) {
    VectorSettingsRecord& s = VectorSettings;
    if (control == itemOk) {
        // Typed numbers are stored without a range check, because a field passes through odd
        // values while it is edited. The check waits for O.K., and a length, thickness or sample
        // step out of range keeps the dialog open.
        if (s.arrowLength <= 0.0 || s.arrowThickness <= 0.0 || s.sampleStep < 1) {
            showNotice("Invalid Setting!                               The scale should be greater than zero.");
            return 0;
        }
        ContourSettings.vectorItem = ContourSettings.currentItem;
        // Solid arrows take their sizes from these three values, while line arrows multiply
        // arrowLength and the factors when drawn. A length of 2 with factors 1 and 1.5 gives 150,
        // and a thickness of 0.5 gives a head of 5 and a shaft of 2.5.
        s.lengthScale = s.arrowLength * 50.0 * DisplayScaleFactors.vectorFineFactor * DisplayScaleFactors.vectorStepFactor;
        s.headSize = s.arrowThickness * 10.0;
        s.shaftRadius = s.arrowThickness * 5.0;
        return 1;
    }
    if (control == itemCancel) return -1;
    // O.K. and Cancel are answered above without touching a control. The rest read or set controls
    // and need the window.
    if (!vectorDialog) return 0;
    if (control == itemItemCombo) {
        if (notification != notifySelectionChange) return 0;
        ContourSettings.currentItem = (int16_t)(getControlSelection(getDialogItem(vectorDialog, itemItemCombo)) + 1);
        if (!isFieldAnalysis()) applyItemRules(comboItem(), false);
        return 0;
    }
    if (control >= itemFirstRendering && control <= itemLastRendering) {
        s.arrowRendering = (int16_t)(control - itemFirstRendering);
        checkRadioButton(vectorDialog, itemFirstRendering, itemLastRendering, control);
        updateVectorColorControls();
    } else if (control >= itemFirstSurface && control <= itemLastSurface) {
        s.surfaceRendering = surfaceOfRadio[control - itemFirstSurface];
        checkRadioButton(vectorDialog, itemFirstSurface, itemLastSurface, control);
    } else if (control >= itemFirstPlacement && control <= itemLastPlacement) {
        s.arrowPlacement = placementOfRadio[control - itemFirstPlacement];
        checkRadioButton(vectorDialog, itemFirstPlacement, itemLastPlacement, control);
    } else if (control >= itemFirstHead && control <= itemLastHead) {
        s.arrowHead = (int16_t)(control - itemFirstHead);
        checkRadioButton(vectorDialog, itemFirstHead, itemLastHead, control);
    } else if (control == itemLength || control == itemThickness) {
        char text[256] = "";
        double value;
        // A text that does not parse, such as a half-typed number, leaves the last good value in
        // force. The sample step below is treated the same way.
        if (getDialogItemText(vectorDialog, control, text) && parseRealField(text, &value))
            (control == itemLength ? s.arrowLength : s.arrowThickness) = value;
    } else if (control == itemSample) {
        char text[256] = "";
        int32_t value;
        if (getDialogItemText(vectorDialog, control, text) && parseIntField(text, &value)) s.sampleStep = value;
    } else if (control == itemNormalize) {
        s.normalizeLength = s.normalizeLength ? 0 : 1;
        setCheckBox(vectorDialog, itemNormalize, s.normalizeLength != 0);
    } else if (control >= itemFirstColour && control <= itemSignColours) {
        s.lineColor = (int16_t)(control - itemFirstColour);
        if (control != itemComponentColours) s.lastPlainColor = s.lineColor;
        checkRadioButton(vectorDialog, itemFirstColour, itemSignColours, control);
    }
    return 0;
}

// The item is not among the kept choices and needs no restoring: vectorItem is written only on
// O.K., and the next dialog takes its current item from there.
void revertVectorDisplayDialog() {
    VectorSettingsRecord& s = VectorSettings;
    const VectorChoices& k = s.kept;
    s.arrowRendering = k.arrowRendering;
    s.surfaceRendering = k.surfaceRendering;
    s.arrowHead = k.arrowHead;
    s.arrowPlacement = k.arrowPlacement;
    s.lineColor = k.lineColor;
    s.arrowLength = k.arrowLength;
    s.arrowThickness = k.arrowThickness;
    s.sampleStep = k.sampleStep;
    s.normalizeLength = k.normalizeLength;
}

bool showVectorDisplayDialog() {
    intptr_t result = runModalDialog(vectorDisplayDialog, currentViewWindow, vectorDisplayDialogProc);
    // The window is gone once the modal run returns, so the handle is cleared before anything can
    // test it.
    vectorDialog = nullptr;
    return result == 1;
}

// ---- Line arrows ---------------------------------------------------------------------

void computeLineArrow(const double* d, double factor, const int32_t point[2], LineArrowPixels* out) {
    const VectorSettingsRecord& s = VectorSettings;
    // The direction is not normalised, so the shaft is L times its projected length: it shows the
    // size of the vector and shortens as the vector turns out of the screen. A negative factor
    // makes L negative and swaps the sides of tip and tail.
    const double L = s.arrowLength * DisplayScaleFactors.vectorFineFactor * DisplayScaleFactors.vectorStepFactor * factor;
    // The model direction turned into the screen, y down, not normalised.
    const int16_t n = analysisSetup.CoordinateCount == 2 ? 2 : 3;
    double v[3] = {d[0], d[1], n == 3 ? d[2] : 0.0}, turned[3] = {};
    rotateToView(v, turned, 2);
    // The view's y axis points up and the screen's down, hence the changed sign.
    const double q[2] = {turned[0], -turned[1]};
    double T[2];
    // T is the tip, and along is its distance from the given point. With L 40, q (1, 0) and a
    // point at x 100 the tip lies at 140, 120 or 100 for start, mid and end placement, and the
    // tail 40 pixels before it at 100, 80 or 60.
    const double along = s.arrowPlacement == arrowAtStartPoint ? L : s.arrowPlacement == arrowAtMidPoint ? L / 2 : 0.0;
    for (int k = 0; k < 2; ++k) T[k] = point[k] + along * q[k];
    for (int k = 0; k < 2; ++k) {
        out->tip[k] = (int32_t)T[k];
        out->tail[k] = (int32_t)(out->tip[k] - L * q[k]);
    }
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1]);
    // The head takes 40 percent of the shaft but at most 5 pixels: a shaft of 10 pixels gets 4,
    // and from 12.5 pixels on it stays at 5.
    out->headSize = std::min(length * std::fabs(L) * 0.4, 5.0);
    out->headShown = s.arrowHead != arrowHeadNone && length > 1e-15 && L != 0.0;
    if (!out->headShown) return;
    // The barbs run back from the head point against the way the arrow points.
    double u[2] = {q[0] / length, q[1] / length};
    // With a negative L the arrow points against q, and u has to turn with it or the barbs would
    // stand out beyond the tip.
    if (L < 0) u[0] = -u[0], u[1] = -u[1];
    const int32_t* at = out->tip;
    // A head at the start uses the same barb formula, with the tail as its point and the direction
    // turned round.
    if (s.arrowHead == arrowHeadAtStart) {
        u[0] = -u[0], u[1] = -u[1];
        at = out->tail;
    }
    out->headPoint[0] = at[0], out->headPoint[1] = at[1];
    for (int side = 0; side < 2; ++side) {
        const double a = side ? -barbAngle : barbAngle;
        // u turned by 25 degrees to one side and then the other, and stepped back from the head
        // point. For u (1, 0), a head of 5 and a point at (100, 100) the steps 4.53 and 2.11 are
        // cut to 4 and 2, so the barbs end at (96, 98) and (96, 102).
        const double bx = u[0] * std::cos(a) - u[1] * std::sin(a), by = u[0] * std::sin(a) + u[1] * std::cos(a);
        out->barbs[side][0] = at[0] - (int32_t)(out->headSize * bx);
        out->barbs[side][1] = at[1] - (int32_t)(out->headSize * by);
    }
}

// The pen is the caller's choice, and the call belongs between beginViewDrawing and
// endViewDrawing. A tail to tip line is drawn even when the head is left out.
void drawLineArrowAtPoint(const double* d, double factor, const int32_t point[2]) {
    LineArrowPixels a;
    computeLineArrow(d, factor, point, &a);
    moveToPoint(a.tip[0], a.tip[1]);
    lineToPoint(a.tail[0], a.tail[1]);
    if (!a.headShown) return;
    for (int side = 0; side < 2; ++side) {
        moveToPoint(a.headPoint[0], a.headPoint[1]);
        lineToPoint(a.barbs[side][0], a.barbs[side][1]);
    }
}

// With a step of 3 two calls return false and the third true, then the count starts again; a step
// of 1 lets each call through. The line arrow loops ask it after the front-most test, so that
// elements hidden from view do not use up turns and the visible arrows thin out evenly.
bool advanceSampleCounter() {
    VectorSettingsRecord& s = VectorSettings;
    if (++s.sampleCounter < s.sampleStep) return false;
    s.sampleCounter = 0;
    return true;
}

// Twenty bands are counted from the largest magnitude down: 0 at the maximum, 19 near zero. The
// sign does not matter. With a maximum of 8 a value of -6 lies 2/8 below it, which is band 5, or
// 25 in ramp 1. A maximum of zero or less puts any value in band 19, and values above the maximum
// stay in band 0.
int32_t vectorColourIndex(double maximum, double value, int32_t ramp) {
    double d = maximum > 0.0 ? (maximum - std::fabs(value)) / maximum * 20.0 : 20.0;
    int32_t index = d >= 20.0 ? 19 : d <= 0.0 ? 0 : (int32_t)d;
    return index + 20 * ramp;
}

// Each row holds D direction parts and then the principal value at position D. An axis and its
// opposite mean the same, so rows that point against the reference are turned before they are
// added: (1, 0) and (-1, 0) give (1, 0) instead of cancelling. The result u has unit length. The
// value is the plain mean of the n rows, those without a direction included.
void averageElementPrincipalDirection(const double (*rows)[4], double u[3], double* v, int32_t n) {
    const int16_t D = analysisSettings.analysisDimension == 3 ? 3 : 2;
    u[0] = u[1] = u[2] = 0.0;
    *v = 0.0;
    if (n <= 0) {
        u[0] = 1.0;
        return;
    }
    int32_t reference = -1;
    auto lengthOf = [&](const double* r) {
        double sum = 0.0;
        for (int k = 0; k < D; ++k) sum += r[k] * r[k];
        return std::sqrt(sum);
    };
    // The first row longer than 0.1 becomes the reference, and shorter rows count as having no
    // direction. The rows before it are not added to the sum for that reason.
    for (int32_t i = 0; i < n && reference < 0; ++i)
        if (lengthOf(rows[i]) > 0.1) reference = i;
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i) sum += rows[i][D];
    *v = sum / n;
    if (reference < 0) {
        // No node has a direction: the x axis stands in.
        u[0] = 1.0;
        return;
    }
    for (int k = 0; k < D; ++k) u[k] = rows[reference][k];
    for (int32_t i = reference + 1; i < n; ++i) {
        double dot = 0.0;
        for (int k = 0; k < D; ++k) dot += rows[i][k] * rows[reference][k];
        const double sign = dot >= 0.0 ? 1.0 : -1.0;
        for (int k = 0; k < D; ++k) u[k] += sign * rows[i][k];
    }
    const double length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    if (length <= 1e-29) {
        u[0] = 1.0, u[1] = u[2] = 0.0;
        return;
    }
    for (int k = 0; k < 3; ++k) u[k] /= length;
}

namespace {

// Component and sign colours select nothing here and leave the current pen in place, since they
// depend on the single arrow and not on the setting alone.
void selectVectorLinePen() {
    switch (VectorSettings.lineColor) {
    case vectorBlack: selectBlackPen(); break;
    case vectorWhite: selectWhitePen(); break;
    case vectorBlue: selectBluePen(); break;
    case vectorRed: selectRedPen(); break;
    case vectorYellow: selectYellowPen(); break;
    case vectorGreen: selectGreenPen(); break;
    default: break;
    }
}

// Red or blue by the sign of the tested value; the plain colours otherwise.
void selectPenForValue(double value) {
    if (VectorSettings.lineColor == vectorSignColours) value >= 0 ? selectBluePen() : selectRedPen();
    else selectVectorLinePen();
}

// The element must have at least one node, and the nodes must have been projected. The truncated
// pixel is also the one isFrontMostAt looks up, so rasterizeOwner tests the same whole-number
// points and not the pixel centres.
void centroidPixel(const Element* e, int32_t P[2]) {
    double x = 0.0, y = 0.0;
    for (int32_t i = 0; i < e->nodeCount; ++i) x += e->nodes[i]->screenCoordinates[0], y += e->nodes[i]->screenCoordinates[1];
    P[0] = (int32_t)(x / e->nodeCount);
    P[1] = (int32_t)(y / e->nodeCount);
}

// The elements arrows stand on: surface number and element number with each, -1 for no
// front-most test.
struct ArrowSite {
    Element* element;
    // The mesh's place in surfaceMeshTable and the element's place in that mesh.
    // buildFrontMostRaster stores the same pair for its faces, and isFrontMostAt compares the two,
    // so both have to count alike.
    int32_t surface, number;
    // On a volume's face: the volume element whose node values the face takes.
    const Element* owner = nullptr;
};
// The model class decides where arrows stand: on shells or volume elements in a volume model, on
// the curves' line elements, or else on the surface elements. Volume and line elements get surface
// -1 and so escape the front-most test. An entry's element can be null, which the drawing loops
// check.
std::vector<ArrowSite> arrowSites() {
    std::vector<ArrowSite> sites;
    const int16_t modelClass = analysisSettings.modelClass;
    if (modelClass == modelVolume && ContourSettings.elementTypeFilter == elementShell) {
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
            SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
            if (!surface || !isSurfaceMeshDisplayed(surface)) continue;
            for (int32_t i = 0; i < surface->elementCount; ++i) {
                // An element without a property set in the current stage, or with one that is not
                // a shell, gets no arrow.
                const PropertySet* set = getPropertySetInCurrentStage(surface->elements[i]);
                if (set && set->elementType == elementShell) sites.push_back({surface->elements[i], m, i});
            }
        }
    } else if (modelClass == modelVolume) {
        // Every element of the displayed volumes.
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            VolumeMesh* volume = modelTables.volumeMeshTable[v];
            if (!volume || !isVolumeMeshDisplayed(volume)) continue;
            for (int32_t i = 0; i < volume->elementCount; ++i) sites.push_back({volume->elements[i], -1, i});
        }
    } else if (modelClass == modelLineElements) {
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            Curve* curve = modelTables.curveTable[c];
            if (!curve) continue;
            for (int32_t i = 0; i < curve->lineElementCount; ++i) sites.push_back({curve->lineElements[i], -1, i});
        }
    } else {
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
            SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
            if (!surface || !isSurfaceMeshDisplayed(surface)) continue;
            for (int32_t i = 0; i < surface->elementCount; ++i) sites.push_back({surface->elements[i], m, i});
        }
    }
    return sites;
}

// The faces of the displayed volumes, each with the first element of its volume that holds
// all its nodes.
std::vector<ArrowSite> volumeFaceSites() {
    // A volume knows its faces by pointer only, while the front-most test needs the mesh's number
    // in the table.
    std::unordered_map<const SurfaceMesh*, int32_t> numberOf;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) numberOf[modelTables.surfaceMeshTable[m]] = m;
    std::vector<ArrowSite> sites;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!volume || !isVolumeMeshDisplayed(volume)) continue;
        // Listing the elements at each node keeps the search short: a face need only look through
        // the elements that hold its first node. The list is made anew for each volume, so a face
        // shared by two displayed volumes gives two sites, each with an owner from its own volume.
        std::unordered_map<const Node*, std::vector<const Element*>> elementsAt;
        for (int32_t i = 0; i < volume->elementCount; ++i)
            for (int32_t k = 0; k < volume->elements[i]->nodeCount; ++k)
                elementsAt[volume->elements[i]->nodes[k]].push_back(volume->elements[i]);
        for (int16_t f = 0; f < volume->surfaceCount; ++f) {
            SurfaceMesh* surface = volume->surfaces[f];
            auto number = numberOf.find(surface);
            if (!surface || number == numberOf.end()) continue;
            for (int32_t i = 0; i < surface->elementCount; ++i) {
                Element* face = surface->elements[i];
                // The first node is the key of the search below, so a face without nodes cannot be
                // placed.
                if (!face || face->nodeCount <= 0) continue;
                const Element* owner = nullptr;
                auto candidates = elementsAt.find(face->nodes[0]);
                if (candidates == elementsAt.end()) continue;
                // Candidates come in element order: the first holding every node owns the face.
                for (const Element* e : candidates->second) {
                    bool all = true;
                    for (int32_t t = 0; t < face->nodeCount && all; ++t)
                        all = std::find(e->nodes, e->nodes + e->nodeCount, face->nodes[t]) != e->nodes + e->nodeCount;
                    if (all) {
                        owner = e;
                        break;
                    }
                }
                if (owner) sites.push_back({face, number->second, i, owner});
            }
        }
    }
    return sites;
}

// The front-most displayed surface element at every pixel of the view, rasterised once a
// drawing: each candidate arrow looks its centroid up instead of picking over all faces.
struct FrontMostRaster {
    int32_t width = 0, height = 0;
    std::vector<float> depth;
    std::vector<int32_t> owner;                      // index into sites, -1 none
    std::vector<std::pair<int32_t, int32_t>> sites;  // surface, element
};

// The weights w0, w1 and w2 say how near a point is to each corner; none may be negative inside.
// For corners (0, 0), (10, 0), (0, 10) the pixel (2, 3) has w1 0.2, w2 0.3 and w0 0.5. The small
// slack lets points on an edge shared by two triangles through, so that no gap opens between them.
// A triangle seen edge-on has a determinant near zero and is left out.
void rasterizeOwner(const double* a, const double* b, const double* c, FrontMostRaster& r, int32_t id) {
    const int32_t x0 = std::max(0, (int32_t)std::floor(std::min({a[0], b[0], c[0]})));
    const int32_t x1 = std::min(r.width - 1, (int32_t)std::ceil(std::max({a[0], b[0], c[0]})));
    const int32_t y0 = std::max(0, (int32_t)std::floor(std::min({a[1], b[1], c[1]})));
    const int32_t y1 = std::min(r.height - 1, (int32_t)std::ceil(std::max({a[1], b[1], c[1]})));
    const double det = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
    if (std::fabs(det) < 1e-12) return;
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
            // The pixel's own point, as the arrows' truncated centroids stand on it.
            const double w1 = ((x - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (y - a[1])) / det;
            const double w2 = ((b[0] - a[0]) * (y - a[1]) - (x - a[0]) * (b[1] - a[1])) / det;
            const double w0 = 1 - w1 - w2;
            const double slack = -1e-9;
            if (w0 < slack || w1 < slack || w2 < slack) continue;
            const float z = (float)(w0 * a[2] + w1 * b[2] + w2 * c[2]);
            const size_t at = (size_t)y * r.width + x;
            // Larger depth is nearer, and at equal depth the earlier face stays. The owner is
            // asked first because the depth of an untouched pixel is a mere 0, which would
            // otherwise beat faces with negative depth.
            if (r.owner[at] >= 0 && z <= r.depth[at]) continue;
            r.depth[at] = z;
            r.owner[at] = id;
        }
}

// Without a canvas or with an empty one the raster comes back with width and height 0.
// isFrontMostAt then finds no pixel inside it, so sites on surfaces get no arrow. The number
// written to a pixel stands for the whole element, shared by all its triangles.
FrontMostRaster buildFrontMostRaster() {
    FrontMostRaster r;
    if (!ViewCanvas.dc) return r;
    getDcSize(ViewCanvas.dc, &r.width, &r.height);
    if (r.width <= 0 || r.height <= 0) return r;
    r.depth.assign((size_t)r.width * r.height, 0.0f);
    r.owner.assign((size_t)r.width * r.height, -1);
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        if (!surface || !isSurfaceMeshDisplayed(surface)) continue;
        for (int32_t i = 0; i < surface->elementCount; ++i) {
            const Element* e = surface->elements[i];
            if (!e) continue;
            const int32_t id = (int32_t)r.sites.size();
            r.sites.push_back({m, i});
            int8_t triangles[8][3];
            const int16_t count = getElementFaceTriangles(e, triangles);
            double centre[3] = {};
            if (e->nodeCount == 8) interpolateCentreScreenPosition(e, centre);
            for (int16_t k = 0; k < count; ++k) {
                const double* p[3];
                // Corner number 8 stands for the middle of an eight-node element. No node lies
                // there, so its position is interpolated above.
                for (int j = 0; j < 3; ++j) p[j] = triangles[k][j] == 8 ? centre : e->nodes[triangles[k][j]]->screenCoordinates;
                rasterizeOwner(p[0], p[1], p[2], r, id);
            }
        }
    }
    return r;
}

// The element is the front-most displayed surface element at its centroid.
bool isFrontMostAt(const FrontMostRaster& r, const int32_t P[2], int32_t surface, int32_t element) {
    // Sites with no surface number pass untested and never read the raster, which is why the
    // callers build it only when anyFrontMostTest finds a site that needs it.
    if (surface < 0) return true;
    if (P[0] < 0 || P[1] < 0 || P[0] >= r.width || P[1] >= r.height) return false;
    const int32_t id = r.owner[(size_t)P[1] * r.width + P[0]];
    return id >= 0 && r.sites[(size_t)id].first == surface && r.sites[(size_t)id].second == element;
}

bool anyFrontMostTest(const std::vector<ArrowSite>& sites) {
    for (const ArrowSite& s : sites)
        if (s.surface >= 0) return true;
    return false;
}

void drawVectorBaseView() {
    // DisplayMode is changed only for the redraw of the backdrop and put back at the end, for
    // refreshVectorView recognises the vector view by it.
    const int16_t mode = DisplayMode;
    switch (VectorSettings.surfaceRendering) {
    case vectorBackdropNone: beginViewDrawing(&ViewCanvas, true); endViewDrawing(&ViewCanvas); break;
    case vectorBackdropWireframe: redrawModelView(); break;
    default:
        // The greenhouse's outlined house with OpenGL is its hidden-line frame picture.
        if (VectorSettings.surfaceRendering == vectorBackdropOutline && drawGreenhouseFramePictureGl(0, 1)) break;
        DisplayMode = VectorSettings.surfaceRendering == vectorBackdropOpaque        ? displayShaded
                      : VectorSettings.surfaceRendering == vectorBackdropTransparent ? displayTranslucent
                                                                                     : displayOutline;
        redrawGraphicView(10, false, true);
        break;
    }
    DisplayMode = mode;
}

// The nodes' pore pressures of a seepage run, a shared node keeping its last element's
// value; empty when the run keeps none. The item catalogue, its current item and the
// view's caption are left as they were.
std::vector<double> loadNodalPorePressures() {
    const auto catalogue = std::make_unique<ResultItemCatalogue>(resultItemCatalogue);
    const int16_t item = ContourSettings.currentItem;
    const std::string name = contourItemName, caption = contourCaptionText;
    std::vector<double> pressures;
    if (computePhreaticPorePressures()) {
        int32_t count = 0;
        const double* slots = phreaticPorePressureSlots(&count);
        pressures.assign((size_t)modelTables.nodeCount, 0.0);
        // The slots run through the elements in table order and through each element's nodes in
        // turn, so these loops must keep that order. The walk stops at count. Nodes it does not
        // reach keep a pressure of 0, which fieldNodalVectors does not treat as unsaturated.
        int32_t at = 0;
        for (int32_t e = 0; e < modelTables.elementCount && at < count; ++e) {
            const Element* element = modelTables.elementTable[e];
            for (int32_t k = 0; k < element->nodeCount && at < count; ++k) pressures[(size_t)element->nodes[k]->index] = slots[at++];
        }
    }
    // This runs whether or not the pressures could be computed, so a failure also leaves the item
    // and the caption as they were.
    resultItemCatalogue = *catalogue;
    ContourSettings.currentItem = item;
    std::snprintf(contourItemName, sizeof contourItemName, "%s", name.c_str());
    std::snprintf(contourCaptionText, sizeof contourCaptionText, "%s", caption.c_str());
    return pressures;
}

// The nodes' vectors of the field analyses (component c, -1 the whole vector); the
// unsaturated zone of a seepage run shows none.
std::vector<double> fieldNodalVectors(int16_t c, int32_t count) {
    std::vector<double> vectors((size_t)modelTables.nodeCount * 3, 0.0);
    const int16_t D = analysisSettings.analysisDimension == 3 ? 3 : 2;
    // Results are kept per element node, so i moves on for each node of each element, shared ones
    // too. A shared node is written several times and ends with the value of its last element.
    int32_t i = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        for (int32_t k = 0; k < element->nodeCount; ++k, ++i) {
            double* v = &vectors[(size_t)element->nodes[k]->index * 3];
            if (c < 0) {
                // The buffer holds one block of count values per component. With a count of 400,
                // component 1 of element node 25 is entry 425. In a two-dimensional run the third
                // part is set to 0, as there is no block for it.
                for (int n = 0; n < 3; ++n) v[n] = n < D && n * count + i < (int64_t)count * D ? getResultValue(n * count + i) : 0.0;
            } else {
                v[0] = v[1] = v[2] = 0.0;
                // A single component gives an arrow along its own axis, the other two parts being
                // zero. Component numbers of 3 and more, and entries past count, leave the vector
                // at zero.
                if (c < 3 && i < count) v[c] = getResultValue(i);
            }
        }
    }
    if (isSeepageKind()) {
        const std::vector<double> pressures = loadNodalPorePressures();
        // A negative pore pressure marks the unsaturated zone. When the run keeps no pressures the
        // list is empty and the vectors stay untouched.
        for (size_t n = 0; n < pressures.size(); ++n)
            if (pressures[n] < 0) vectors[n * 3] = vectors[n * 3 + 1] = vectors[n * 3 + 2] = 0.0;
    }
    return vectors;
}

std::vector<double> nodalDisplacementVectors() {
    std::vector<double> vectors((size_t)modelTables.nodeCount * 3, 0.0);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) getNodeDisplacement(i, &vectors[(size_t)i * 3]);
    return vectors;
}

// Arrows of the mean nodal vector at the element centroids.
void drawDisplacementArrows(int16_t argument) {
    // The backdrop is drawn before any result is loaded, so if loading fails the model still
    // appears, only without arrows.
    drawVectorBaseView();
    std::vector<double> vectors;
    double factor = 1.0;
    // The meaning of argument differs between the branches: here it is a component with -1 for the
    // whole vector, while for displacements it is the evaluation code handed to
    // prepareDeformedShape.
    if (isFieldAnalysis()) {
        int32_t count = 0;
        if (!loadResultComponent(VectorSettings.shownGroup, argument < 0 ? -1 : argument, argument < 0 ? 0 : 1,
                                 evaluateStoredComponent, &count))
            return;
        const int16_t D = analysisSettings.analysisDimension == 3 ? 3 : 2;
        // The whole vector is loaded as D blocks, so one block is count / D long. A single
        // component is one block by itself.
        vectors = fieldNodalVectors(argument, argument < 0 ? count / D : count);
        // The longest arrow a tenth of the model.
        computeModelExtents();
        double largest = 0.0;
        for (size_t i = 0; i + 2 < vectors.size(); i += 3)
            largest = std::max(largest, std::sqrt(vectors[i] * vectors[i] + vectors[i + 1] * vectors[i + 1] + vectors[i + 2] * vectors[i + 2]));
        const double extent = std::max({modelExtents[1][0] - modelExtents[0][0], modelExtents[1][1] - modelExtents[0][1],
                                        modelExtents[1][2] - modelExtents[0][2]});
        // With a largest side of 50 and a longest vector of 0.2 the factor is 25 before the view's
        // scale, which makes that vector 5 model units long. A field that is zero all over gets a
        // factor of 0 instead of a division by zero.
        factor = largest >= 1e-29 ? extent / largest * 0.1 * ViewState.mainScale : 0.0;
    } else {
        displacementsStale = 1;
        prepareDeformedShape(argument);
        vectors = nodalDisplacementVectors();
        factor = getDistortionFactor() * ViewState.mainScale;
    }
    // The centroids and the front-most raster both read the coordinates set here, so it has to
    // come before them.
    projectAllNodesToScreen();
    const std::vector<ArrowSite> sites = arrowSites();
    const FrontMostRaster front = anyFrontMostTest(sites) ? buildFrontMostRaster() : FrontMostRaster{};
    beginViewDrawing(&ViewCanvas, false);
    for (const ArrowSite& site : sites) {
        const Element* e = site.element;
        if (!e || e->nodeCount <= 0) continue;
        int32_t P[2];
        centroidPixel(e, P);
        if (!isFrontMostAt(front, P, site.surface, site.number)) continue;
        if (!advanceSampleCounter()) continue;
        double v[3] = {};
        // The nodes' vectors are averaged with their directions, so opposite ones cancel. When
        // nothing is left no arrow is drawn, though the element has already used its turn in the
        // sample filter.
        for (int32_t i = 0; i < e->nodeCount; ++i)
            for (int k = 0; k < 3; ++k) v[k] += vectors[(size_t)e->nodes[i]->index * 3 + k] / e->nodeCount;
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (length <= 1e-29) continue;   // no movement: no arrow
        selectPenForValue(length * factor);
        drawLineArrowAtPoint(v, factor, P);
    }
    endViewDrawing(&ViewCanvas);
}

// Principal directions: one line per element along its mean axis, its length by the
// mean principal value, for one component or (component -1) the first two.
void drawPrincipalDirectionArrows(const ResultItem& item) {
    drawVectorBaseView();
    const bool all = item.component < 0;
    int32_t total = 0;
    if (!loadResultComponent(item.dataGroup, all ? -1 : item.component, all ? 0 : 1, evaluateStoredComponent, &total))
        return;
    const int16_t D = analysisSettings.analysisDimension == 3 ? 3 : 2;
    // For each component an element node has D direction parts and one value. In a two-dimensional
    // run 100 element nodes make 300 numbers a component.
    const int32_t perComponent = countElementNodes() * (D + 1);
    // With all components asked for, at most the first two are drawn, and fewer when the loaded
    // numbers do not fill them: 600 numbers at 300 a component are two, 450 only one.
    const int16_t components = all ? (int16_t)std::min<int32_t>(2, perComponent > 0 ? total / perComponent : 0) : 1;
    // From here on an element's index is read as the place of its first node among the result
    // rows, and a negative one as an element without results. meanOf depends on it.
    numberElementResultOffsets();
    projectAllNodesToScreen();
    const std::vector<ArrowSite> elementSites = arrowSites();
    // "Line arrow on surface" in a volume: at the faces in view, by their volume elements' values.
    const bool onFaces = analysisSettings.modelClass == modelVolume && ContourSettings.elementTypeFilter != elementShell &&
                         VectorSettings.arrowRendering == vectorLineOnSurface;
    const std::vector<ArrowSite> sites = onFaces ? volumeFaceSites() : elementSites;
    // The mean direction and value of a site's element, or of a face from the rows of its
    // owner at the face's nodes.
    struct Mean {
        double u[3], v;
        bool valid;
    };
    auto meanOf = [&](const ArrowSite& site, int16_t c, Mean& m) {
        const Element* e = site.owner ? site.owner : site.element;
        const Element* at = site.element;
        m.valid = false;
        if (!e || e->index < 0 || !at || at->nodeCount <= 0) return;
        double rows[20][4] = {};
        const int32_t n = std::min<int32_t>(at->nodeCount, 20);
        for (int32_t t = 0; t < n; ++t) {
            // A face's nodes are looked up in the owning volume element by pointer, since the rows
            // follow the owner's node order. A node that is not found gives nodeCount, and the
            // test below then leaves the mean invalid.
            const int32_t node = site.owner ? (int32_t)(std::find(e->nodes, e->nodes + e->nodeCount, at->nodes[t]) - e->nodes) : t;
            for (int16_t j = 0; j <= D; ++j) {
                // With 300 numbers a component and D 2, component 1 at local node 2 of an element
                // whose index is 12 starts at 300 + 14 * 3 = 342. The sum is made in 64 bits and
                // checked against total before it is cut to 32.
                const int64_t index = (int64_t)c * perComponent + (int64_t)(e->index + node) * (D + 1) + j;
                if (node >= e->nodeCount || index >= total) return;
                rows[t][j] = getResultValue((int32_t)index);
            }
        }
        averageElementPrincipalDirection(rows, m.u, &m.v, n);
        m.valid = true;
    };
    // The means lie component after component, site k of component c at c * sites.size() + k. They
    // are all computed before drawing starts, because the scale needs the largest value first.
    std::vector<Mean> means(sites.size() * components);
    double largest = 0.0;
    for (int16_t c = 0; c < components; ++c)
        for (size_t k = 0; k < sites.size(); ++k) {
            Mean& m = means[c * sites.size() + k];
            meanOf(sites[k], c, m);
            if (m.valid && !onFaces) largest = std::max(largest, std::fabs(m.v));
        }
    // On faces the scale is still the volume elements' own.
    if (onFaces)
        for (int16_t c = 0; c < components; ++c)
            for (const ArrowSite& site : elementSites) {
                Mean m;
                meanOf(site, c, m);
                if (m.valid) largest = std::max(largest, std::fabs(m.v));
            }
    const bool normalized = VectorSettings.normalizeLength != 0;
    const FrontMostRaster front = anyFrontMostTest(sites) ? buildFrontMostRaster() : FrontMostRaster{};
    beginViewDrawing(&ViewCanvas, false);
    // An all-zero field has no scale: nothing to draw.
    if (normalized || largest > 0.0) {
        // The largest value gets a length of 40 and the others their share. With a largest of 5
        // the rate is 8, so a value of -2 gives -16, and the sign turns the arrow round.
        // Normalised lines are 20 long whatever their value. computeLineArrow then applies the
        // user's length and the scale factors.
        const double r = normalized ? 20.0 : 40.0 / largest;
        for (int16_t c = 0; c < components; ++c)
            for (size_t k = 0; k < sites.size(); ++k) {
                const Mean& m = means[c * sites.size() + k];
                // A zero value has no length to show and is left out before it can use a turn of
                // the sample filter. Normalised lines are drawn for it too.
                if (!m.valid || (!normalized && m.v == 0.0)) continue;
                const double l = normalized ? (m.v >= 0 ? r : -r) : m.v * r;
                int32_t P[2];
                centroidPixel(sites[k].element, P);
                if (!isFrontMostAt(front, P, sites[k].surface, sites[k].number)) continue;
                if (!advanceSampleCounter()) continue;
                // The component only matters for the colour when several are drawn together; -1
                // sends a single one to the other pens.
                const int16_t shownComponent = all ? c : (int16_t)-1;
                if (shownComponent >= 0 && VectorSettings.lineColor == vectorComponentColours) {
                    shownComponent == 0 ? selectBluePen() : shownComponent == 1 ? selectRedPen() : selectGreenPen();
                } else if (VectorSettings.lineColor == vectorSignColours) {
                    l >= 0 ? selectBluePen() : selectRedPen();
                } else {
                    selectVectorLinePen();
                }
                drawLineArrowAtPoint(m.u, l, P);
            }
    }
    endViewDrawing(&ViewCanvas);
}

void drawStreamLines(int16_t code) {
    drawVectorBaseView();
    displacementsStale = 1;
    prepareDeformedShape(code);
    const std::vector<double> vectors = nodalDisplacementVectors();
    double maximum = 0.0;
    // Continuous lines are drawn for two-dimensional runs only, so the maximum is taken from the x
    // and y parts.
    for (size_t i = 0; i + 2 < vectors.size(); i += 3) maximum = std::max(maximum, std::hypot(vectors[i], vectors[i + 1]));
    const std::vector<FlowLine> lines = traceStreamLines(vectors);
    projectAllNodesToScreen();
    beginViewDrawing(&ViewCanvas, false);
    drawFlowLines(lines, maximum, 0, true);
    endViewDrawing(&ViewCanvas);
}

// Both families of every node: the mean of its element nodes' directions (normalised
// where more than one element meets) and values.
std::vector<double> nodalPrincipalFamilies(const ResultItem& item, double* scale) {
    // Six numbers a node: x, y and the value of the first family, then the same for the second.
    std::vector<double> families((size_t)modelTables.nodeCount * 6, 0.0);
    std::vector<int32_t> count((size_t)modelTables.nodeCount, 0);
    *scale = 0.0;
    int32_t total = 0;
    if (!loadResultComponent(item.dataGroup, -1, 0, evaluateStoredComponent, &total)) return families;
    // Two direction parts and a value make the 3, as this is reached in two-dimensional runs only.
    const int32_t perComponent = countElementNodes() * 3;
    // Both families are read below, so fewer than two full components give zero families and a
    // scale of 0.
    if (total < 2 * perComponent) return families;
    numberElementResultOffsets();
    // Only the largest first value and the smallest second value are followed, and the one with
    // the greater magnitude becomes the scale: 3 and -8 give 8.
    double maxP1 = -1e29, minP2 = 1e29;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        if (!surface || !isSurfaceMeshDisplayed(surface)) continue;
        for (int32_t i = 0; i < surface->elementCount; ++i) {
            const Element* e = surface->elements[i];
            if (!e || e->index < 0) continue;
            for (int32_t k = 0; k < e->nodeCount; ++k) {
                double* node = &families[(size_t)e->nodes[k]->index * 6];
                for (int f = 0; f < 2; ++f)
                    for (int c = 0; c < 3; ++c)
                        node[3 * f + c] += getResultValue(f * perComponent + 3 * (e->index + k) + c);
                maxP1 = std::max(maxP1, getResultValue(3 * (e->index + k) + 2));
                minP2 = std::min(minP2, getResultValue(perComponent + 3 * (e->index + k) + 2));
                count[(size_t)e->nodes[k]->index] += 1;
            }
        }
    }
    for (size_t n = 0; n < count.size(); ++n) {
        // A node of a single element already holds its own values. A node met by no displayed
        // element keeps its zeros and must not be divided by a count of 0.
        if (count[n] <= 1) continue;
        double* node = &families[n * 6];
        for (int k = 0; k < 6; ++k) node[k] /= count[n];
        for (int f = 0; f < 2; ++f) {
            const double l = std::hypot(node[3 * f], node[3 * f + 1]);
            if (l > 1e-29) node[3 * f] /= l, node[3 * f + 1] /= l;
        }
    }
    *scale = std::fabs(maxP1) > std::fabs(minP2) ? std::fabs(maxP1) : std::fabs(minP2);
    return families;
}

void drawPrincipalTrajectories(const ResultItem& item) {
    drawVectorBaseView();
    double scale = 0.0;
    const std::vector<double> families = nodalPrincipalFamilies(item, &scale);
    projectAllNodesToScreen();
    beginViewDrawing(&ViewCanvas, false);
    for (int16_t pass = 0; pass < 2; ++pass) {
        // A component of -1 draws both families, 0 or 1 only its own. The families are computed
        // together either way.
        if (item.component >= 0 && item.component != pass) continue;
        drawFlowLines(tracePrincipalTrajectories(families, pass), scale, pass, false);
    }
    endViewDrawing(&ViewCanvas);
}

bool isVectorArrayItem(const ResultItem& item) {
    return item.evaluationCode == evaluateNodeVectors || item.evaluationCode == evaluateElementVectors;
}

// The entries of an item of vectors per node or per element read into the vector store;
// their count, 0 when the item cannot be read.
int32_t loadVectorArray(const ResultItem& item) {
    int32_t count = 0;
    if (!loadResultComponent(item.dataGroup, 0, 1, item.evaluationCode, &count) || !resultValueBuffer.vectors) return 0;
    return item.evaluationCode == evaluateNodeVectors ? modelTables.nodeCount : modelTables.elementCount;
}

double vectorEntryLength(int32_t i) {
    const double* v = resultValueBuffer.vectors + (size_t)i * 3;
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The longest entry a fifth of the model's largest side, as a factor in model units.
double computeVectorArrayScale(int32_t entries) {
    computeModelExtents();
    const double extent = std::max({modelExtents[1][0] - modelExtents[0][0], modelExtents[1][1] - modelExtents[0][1],
                                    modelExtents[1][2] - modelExtents[0][2]});
    double largest = 0.0;
    for (int32_t i = 0; i < entries; ++i) largest = std::max(largest, vectorEntryLength(i));
    // With a largest side of 100 and a longest entry of 4 the factor is 5, so that entry becomes
    // 20 units long. Entries that are all zero give 0.
    return largest >= 1e-29 ? extent / largest * 0.2 : 0.0;
}

// Where an entry's arrow stands: its node, or its element's centroid.
void vectorEntryAnchor(const ResultItem& item, int32_t i, int32_t P[2]) {
    if (item.evaluationCode == evaluateNodeVectors) {
        const Node* n = modelTables.nodeTable[i];
        P[0] = (int32_t)n->screenCoordinates[0], P[1] = (int32_t)n->screenCoordinates[1];
    } else {
        centroidPixel(modelTables.elementTable[i], P);
    }
}

// One arrow per node or per element, every one of them: no sample filter, no front test.
void drawVectorArrayArrows(const ResultItem& item) {
    drawVectorBaseView();
    const int32_t entries = loadVectorArray(item);
    if (entries <= 0) return;
    const double factor = computeVectorArrayScale(entries) * ViewState.mainScale;
    projectAllNodesToScreen();
    beginViewDrawing(&ViewCanvas, false);
    for (int32_t i = 0; i < entries; ++i) {
        double v[3];
        for (int k = 0; k < 3; ++k) v[k] = resultValueBuffer.vectors[(size_t)i * 3 + k];
        const double length = vectorEntryLength(i);
        if (length <= 1e-29) continue;
        int32_t P[2];
        vectorEntryAnchor(item, i, P);
        selectPenForValue(length * factor);
        drawLineArrowAtPoint(v, factor, P);
    }
    endViewDrawing(&ViewCanvas);
}

void drawLineVectors(const ResultItem& item) {
    // In a three-dimensional run the continuous line setting is not honoured and the item falls
    // through to arrows.
    const bool continuous = VectorSettings.arrowRendering == vectorContinuousLine && analysisSettings.analysisDimension == 2;
    // The order of the tests matters. Vector arrays and field analyses are taken first, so the
    // continuous setting has no effect on them, and whatever is no displacement at the end is
    // drawn as principal directions. A displacement item for the whole vector is asked for by the
    // magnitude code, a single component by its own code.
    if (isVectorArrayItem(item)) {
        drawVectorArrayArrows(item);
    } else if (isFieldAnalysis()) {
        drawDisplacementArrows(item.component);
    } else if (continuous && isDisplacementItem(item)) {
        drawStreamLines(item.component < 0 ? (int16_t)evaluateMagnitude : item.evaluationCode);
    } else if (continuous) {
        drawPrincipalTrajectories(item);
    } else if (isDisplacementItem(item)) {
        drawDisplacementArrows(item.component < 0 ? (int16_t)evaluateMagnitude : item.evaluationCode);
    } else {
        drawPrincipalDirectionArrows(item);
    }
}

// Solid arrows: one per element of the set, built in screen space, then rasterised with
// a depth buffer; the opaque and transparent backdrops enter the model's faces first, so
// that the model hides the arrows' parts behind it. Each face is lit by the facet light.
struct ArrowCandidate {
    const Element* element;
    // The direction may have any size, as buildSolidArrow normalises it. The length alone decides
    // how long the arrow becomes.
    double direction[3];
    double length;
    const Node* node = nullptr;   // stands at the node rather than the element's centroid
};

void rasterizeSolidArrows(bool behindModel);

void drawSolidArrowView(const ResultItem& item) {
    drawVectorBaseView();
    projectAllNodesToScreen();
    // The triangles of the last drawing go first, or they would be drawn again with the new ones.
    // The rings are built once for the whole set, since the head and the radii are the same for
    // all arrows; only the positions along the shaft change from arrow to arrow.
    freeSolidArrowTables();
    buildArrowProfileRings();
    const VectorSettingsRecord& s = VectorSettings;
    std::vector<ArrowCandidate> candidates;
    const std::vector<ArrowSite> sites = arrowSites();
    double largest = 0.0;
    if (isVectorArrayItem(item)) {
        const int32_t entries = loadVectorArray(item);
        for (int32_t i = 0; i < entries; ++i) largest = std::max(largest, vectorEntryLength(i));
        const bool nodal = item.evaluationCode == evaluateNodeVectors;
        for (int32_t i = 0; i < entries; ++i) {
            ArrowCandidate a{nodal ? nullptr : modelTables.elementTable[i], {0, 0, 0}, 0.0, nodal ? modelTables.nodeTable[i] : nullptr};
            for (int k = 0; k < 3; ++k) a.direction[k] = resultValueBuffer.vectors[(size_t)i * 3 + k];
            const double length = vectorEntryLength(i);
            // The longest entry gets lengthScale and the others their share: with 50, an entry
            // half as long as the longest gets 25.
            a.length = s.normalizeLength ? s.lengthScale : largest > 0.0 ? length * s.lengthScale / largest : 0.0;
            // An arrow is at least two head sizes long, so the shaft never gets shorter than the
            // head: a head size of 10 means 20 or more.
            a.length = std::max(a.length, 2 * s.headSize);
            candidates.push_back(a);
        }
    } else if (isDirectionItem(item)) {
        int32_t total = 0;
        // Solid arrows show one component at a time, so an item for all of them is drawn by its
        // first. Only that component is loaded, which is why the row offsets below have no
        // component part.
        const int16_t c = item.component < 0 ? (int16_t)0 : item.component;
        if (!loadResultComponent(item.dataGroup, c, 1, evaluateStoredComponent, &total)) return;
        const int16_t D = analysisSettings.analysisDimension == 3 ? 3 : 2;
        numberElementResultOffsets();
        for (const ArrowSite& site : sites) {
            const Element* e = site.element;
            if (!e || e->index < 0 || e->nodeCount <= 0) continue;
            ArrowCandidate a{e, {0, 0, 0}, 0.0};
            double value = 0.0;
            bool inside = true;
            for (int32_t t = 0; t < e->nodeCount && inside; ++t) {
                const int64_t at = (int64_t)(e->index + t) * (D + 1);
                // An element whose rows run past the loaded numbers is dropped as a whole, not
                // averaged over the nodes that are there.
                if (at + D >= total) inside = false;
                else {
                    for (int16_t k = 0; k < D; ++k) a.direction[k] += getResultValue((int32_t)(at + k)) / e->nodeCount;
                    value += getResultValue((int32_t)(at + D)) / e->nodeCount;
                }
            }
            if (!inside) continue;
            a.length = std::fabs(value);
            largest = std::max(largest, a.length);
            candidates.push_back(a);
        }
        const bool surfaces = analysisSettings.modelClass != modelVolume || ContourSettings.elementTypeFilter == elementShell;
        const double scale = (surfaces ? 3.0 : 1.0) * s.lengthScale;
        // Lengths are only known once the largest value is, hence this second pass. On surfaces
        // the scale is three times lengthScale: with 50 the largest value gets 150 and one half as
        // large 75. Unlike the other kinds these arrows have no least length.
        for (ArrowCandidate& a : candidates)
            a.length = s.normalizeLength ? scale : largest > 0.0 ? a.length * scale / largest : 0.0;
    } else {
        std::vector<double> vectors;
        if (isFieldAnalysis()) {
            int32_t count = 0;
            const int16_t c = item.component;
            if (!loadResultComponent(item.dataGroup, c < 0 ? -1 : c, c < 0 ? 0 : 1, evaluateStoredComponent, &count)) return;
            const int16_t D = analysisSettings.analysisDimension == 3 ? 3 : 2;
            vectors = fieldNodalVectors(c, c < 0 ? count / D : count);
        } else {
            displacementsStale = 1;
            prepareDeformedShape(item.component < 0 ? (int16_t)evaluateMagnitude : item.evaluationCode);
            vectors = nodalDisplacementVectors();
        }
        for (const ArrowSite& site : sites) {
            const Element* e = site.element;
            if (!e || e->nodeCount <= 0) continue;
            ArrowCandidate a{e, {0, 0, 0}, 0.0};
            for (int32_t i = 0; i < e->nodeCount; ++i) {
                const double* v = &vectors[(size_t)e->nodes[i]->index * 3];
                for (int k = 0; k < 3; ++k) a.direction[k] += v[k] / e->nodeCount;
                // The largest is taken over single nodes, while an arrow's length is that of the
                // element's mean. A mean cannot be longer than the longest vector in it, so before
                // the least length is applied no arrow exceeds lengthScale.
                largest = std::max(largest, std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
            }
            a.length = std::sqrt(a.direction[0] * a.direction[0] + a.direction[1] * a.direction[1] + a.direction[2] * a.direction[2]);
            candidates.push_back(a);
        }
        for (ArrowCandidate& a : candidates) {
            a.length = s.normalizeLength ? s.lengthScale : largest > 0.0 ? a.length * s.lengthScale / largest : 0.0;
            a.length = std::max(a.length, 2 * s.headSize);
        }
    }
    // No field: no arrows.
    if (largest <= 0.0 && !s.normalizeLength) return;
    for (ArrowCandidate& a : candidates) {
        double anchor[3] = {0, 0, 0};
        if (a.node) {
            for (int k = 0; k < 3; ++k) anchor[k] = a.node->screenCoordinates[k];
        } else {
            for (int32_t i = 0; i < a.element->nodeCount; ++i)
                for (int k = 0; k < 3; ++k) anchor[k] += a.element->nodes[i]->screenCoordinates[k] / a.element->nodeCount;
        }
        // The anchor is in screen coordinates with depth. The call normalises a.direction in
        // place.
        buildSolidArrow(anchor, a.direction, a.length);
    }
    // Only the filled backdrops can hide an arrow. With a wireframe, an outline or no model the
    // depth buffer starts empty, and arrows hide nothing but each other.
    rasterizeSolidArrows(s.surfaceRendering == vectorBackdropOpaque || s.surfaceRendering == vectorBackdropTransparent);
}

// The view's pixels as the canvas keeps them (4 bytes each: blue, green, red, alpha).
struct CanvasPixels {
    // stride is the bytes of one row, which may be more than the 4 * width that the pixels take.
    int32_t width = 0, height = 0, stride = 0;
    std::vector<uint8_t> bytes;
    // The colour comes in as red, green, blue and is stored the other way round; the alpha byte
    // keeps its value. Nothing is checked here, so x and y must lie inside the canvas, as
    // rasterizeTriangle's clipping sees to.
    void set(int32_t x, int32_t y, const uint8_t* rgb) {
        uint8_t* p = &bytes[(size_t)y * stride + (size_t)x * 4];
        p[0] = rgb[2], p[1] = rgb[1], p[2] = rgb[0];
    }
};

// The pixels whose centres lie in the triangle, row by row over the span the three edges
// leave open; nearer ones (larger depth) take the colour.
void rasterizeTriangle(const double* a, const double* b, const double* c, int32_t width, int32_t height,
                       std::vector<float>& depth, const uint8_t* rgb, CanvasPixels* canvas) {
    const double det = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
    if (std::fabs(det) < 1e-12) return;
    const int32_t y0 = std::max(0, (int32_t)std::floor(std::min({a[1], b[1], c[1]})));
    const int32_t y1 = std::min(height - 1, (int32_t)std::ceil(std::max({a[1], b[1], c[1]})));
    // w1 and w2 are linear in px on a row: w = slope px + offset.
    const double s1 = (c[1] - a[1]) / det, s2 = -(b[1] - a[1]) / det;
    for (int32_t y = y0; y <= y1; ++y) {
        const double py = y + 0.5;
        const double o1 = (-a[0] * (c[1] - a[1]) - (c[0] - a[0]) * (py - a[1])) / det;
        const double o2 = ((b[0] - a[0]) * (py - a[1]) + a[0] * (b[1] - a[1])) / det;
        const double slopes[3] = {s1, s2, -s1 - s2}, offsets[3] = {o1, o2, 1 - o1 - o2};
        // Each edge narrows the open span: a rising weight sets its lower end, a falling one its
        // upper end, and a weight constant along the row empties it when negative. For corners (0,
        // 0), (10, 0), (0, 20) the row y 2 is open from 0 to 8.75.
        double lo = -0.5, hi = width - 0.5;
        bool empty = false;
        for (int k = 0; k < 3 && !empty; ++k) {
            if (slopes[k] > 0) lo = std::max(lo, -offsets[k] / slopes[k]);
            else if (slopes[k] < 0) hi = std::min(hi, -offsets[k] / slopes[k]);
            else empty = offsets[k] < 0;
        }
        if (empty || lo > hi) continue;
        // Taking off 0.5 goes from centres back to pixel numbers, so that span from 0 to 8.75
        // covers the pixels 0 to 8.
        const int32_t x0 = std::max(0, (int32_t)std::ceil(lo - 0.5)), x1 = std::min(width - 1, (int32_t)std::floor(hi - 0.5));
        float* row = &depth[(size_t)y * width];
        for (int32_t x = x0; x <= x1; ++x) {
            const double px = x + 0.5;
            const double w1 = s1 * px + o1, w2 = s2 * px + o2, w0 = 1 - w1 - w2;
            // The span's ends carry rounding errors, so the weights are tested once more at the
            // pixel itself.
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            const float z = (float)(w0 * a[2] + w1 * b[2] + w2 * c[2]);
            if (z <= row[x]) continue;
            row[x] = z;
            // Without a colour only the depth is taken, and then the canvas is not touched.
            if (rgb) canvas->set(x, y, rgb);
        }
    }
}

// Works on a copy of the canvas: the pixels are read, the arrows painted over them and the whole
// written back, so the backdrop stays wherever no arrow covers it. It needs the vertices in screen
// coordinates, as buildSolidArrow leaves them, and does nothing without a bitmap or with rows
// shorter than 4 bytes a pixel.
void rasterizeSolidArrows(bool behindModel) {
    const SolidArrowTables& t = solidArrowTables;
    if (!ViewCanvas.dc || !ViewCanvas.bitmap) return;
    CanvasPixels canvas;
    canvas.width = getBitmapWidth(ViewCanvas.bitmap);
    canvas.height = getBitmapHeight(ViewCanvas.bitmap);
    canvas.stride = getBitmapStride(ViewCanvas.bitmap);
    const int32_t width = canvas.width, height = canvas.height;
    if (width <= 0 || height <= 0 || canvas.stride < 4 * width) return;
    canvas.bytes.resize((size_t)canvas.stride * height);
    readBitmapPixels(ViewCanvas.bitmap, canvas.bytes.data(), (int32_t)canvas.bytes.size());
    // Larger depth is nearer, so the start value lies behind anything drawn.
    std::vector<float> depth((size_t)width * height, -1e30f);
    if (behindModel) {
        // The model's displayed faces take their depths first.
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
            const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
            if (!surface || !isSurfaceMeshDisplayed(surface)) continue;
            for (int32_t i = 0; i < surface->elementCount; ++i) {
                const Element* e = surface->elements[i];
                if (!e) continue;
                int8_t triangles[8][3];
                const int16_t count = getElementFaceTriangles(e, triangles);
                double centre[3] = {};
                if (e->nodeCount == 8) interpolateCentreScreenPosition(e, centre);
                for (int16_t k = 0; k < count; ++k) {
                    const double* p[3];
                    for (int j = 0; j < 3; ++j)
                        p[j] = triangles[k][j] == 8 ? centre : e->nodes[triangles[k][j]]->screenCoordinates;
                    // Only the depths are taken, as the faces themselves are already in the
                    // picture from the backdrop.
                    rasterizeTriangle(p[0], p[1], p[2], width, height, depth, nullptr, &canvas);
                }
            }
        }
    }
    // The lights' frames for the view as it stands: a wireframe backdrop builds none.
    buildLightFrames();
    // The brightest a facet can be, to scale the intensities into 0 .. 1.
    const double brightest = LightSourceTable.twoLightShading ? 3.0 : 1.7;
    // Every arrow is a closed solid: a face whose outside looks away from the viewer lies
    // behind the arrow's own front and is left out. The outside is told by a point inside
    // the part the face bounds: halfway between tip and head base for the head, the
    // shaft's middle for the shaft and its ends.
    const bool head = arrowProfile.count == 32;
    // These counts must match what buildSolidArrow adds: with a head 10 + 20 + 20 + 10 = 60 faces
    // on 32 vertices, without one 10 + 20 + 10 = 40 on 22.
    const int32_t facesPerArrow = head ? 60 : 40, verticesPerArrow = arrowProfile.count;
    // Leaving faces out relies on finding an arrow's vertices by counting. If the tables do not
    // hold whole arrows of that size, all faces are drawn and the depth buffer alone sorts them.
    const bool cull = t.faceCount % facesPerArrow == 0 && t.vertexCount == t.faceCount / facesPerArrow * verticesPerArrow;
    double headInside[3] = {}, shaftInside[3] = {};
    for (int32_t f = 0; f < t.faceCount; ++f) {
        const double* a = t.vertices[t.faces[f].vertex[0]];
        const double* b = t.vertices[t.faces[f].vertex[1]];
        const double* c = t.vertices[t.faces[f].vertex[2]];
        // The facet normal in view axes (the screen's y turned up again).
        const double u[3] = {b[0] - a[0], -(b[1] - a[1]), b[2] - a[2]}, v[3] = {c[0] - a[0], -(c[1] - a[1]), c[2] - a[2]};
        double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A facet without area has no normal and covers no pixels.
        if (length <= 0.0) continue;
        for (double& x : n) x /= length;
        if (cull) {
            const int32_t local = f % facesPerArrow, first = f / facesPerArrow * verticesPerArrow;
            // The inside points are made at an arrow's first face and used again for its others,
            // so this must stay ahead of the culling tests and the faces must be visited in order.
            if (local == 0) {
                // This arrow's inside points, in view axes like the normal.
                const int32_t shaftRing = head ? 10 : 0;
                // With a head, vertices 0 to 9 are the head's base and 10 to 29 the two shaft
                // rings. Without one the shaft rings are 0 to 19, and headInside goes unused.
                for (int k = 0; k < 3; ++k) {
                    double ring0 = 0.0, shaft = 0.0;
                    for (int i = 0; i < 10; ++i) ring0 += t.vertices[first + i][k] / 10;
                    for (int i = 0; i < 20; ++i) shaft += t.vertices[first + shaftRing + i][k] / 20;
                    headInside[k] = (t.vertices[first + arrowProfile.axisA][k] + ring0) / 2;
                    shaftInside[k] = shaft;
                }
                headInside[1] = -headInside[1], shaftInside[1] = -shaftInside[1];
            }
            // Faces 0 to 29 bound the head: ten of its cone and twenty of the flat ring behind it.
            // The rest belong to the shaft and its end.
            const double* inside = head && local < 30 ? headInside : shaftInside;
            const double centre[3] = {(a[0] + b[0] + c[0]) / 3 - inside[0], -(a[1] + b[1] + c[1]) / 3 - inside[1],
                                      (a[2] + b[2] + c[2]) / 3 - inside[2]};
            // The order of a face's corners does not tell its outside, so the normal is turned to
            // point away from the inside point. After that a negative z means that the face looks
            // away from the viewer.
            if (n[0] * centre[0] + n[1] * centre[1] + n[2] * centre[2] < 0)
                for (double& x : n) x = -x;
            if (n[2] < 0) continue;
        }
        const double light = std::clamp(computeLightIntensity(n) / brightest, 0.0, 1.0);
        // No light gives 60, 20, 10 and full light 255, 110, 50. The clamp above keeps the sums
        // within a byte.
        const uint8_t rgb[3] = {(uint8_t)(60 + 195 * light), (uint8_t)(20 + 90 * light), (uint8_t)(10 + 40 * light)};
        rasterizeTriangle(a, b, c, width, height, depth, rgb, &canvas);
    }
    writeBitmapPixels(ViewCanvas.bitmap, canvas.bytes.data(), (int32_t)canvas.bytes.size());
    // The window shows the canvas again.
    beginViewDrawing(&ViewCanvas, false);
    endViewDrawing(&ViewCanvas);
}

}  // namespace

// Records the chosen item for drawVectorView and loads its values. The captions and the unit are
// set before the test for stored results. The shown fields change only after it, so an item
// without results leaves the recorded one in place.
bool computeVectorItemValues() {
    const ResultItem* item = resultItemAt(ContourSettings.currentItem);
    if (!item || item->dataGroup < 0) return false;
    std::snprintf(contourItemName, sizeof contourItemName, "%s", item->name);
    std::snprintf(contourCaptionText, sizeof contourCaptionText, "%s", item->name);
    findResultUnitText(item->name, contourItemUnit, sizeof contourItemUnit);
    displayItemUnit = findResultItemUnit(item->name);
    secondDisplayItemUnit = nullptr;
    secondCaptionText[0] = 0;
    if (!isResultItemStored(item->dataGroup)) return false;
    VectorSettingsRecord& s = VectorSettings;
    s.shownGroup = item->dataGroup, s.shownComponent = item->component, s.shownCode = item->evaluationCode;
    std::snprintf(s.shownName, sizeof s.shownName, "%s", item->name);
    int32_t count = 0;
    // Continuous lines of principal directions are traced from both families, so all components
    // are loaded even when the item names one.
    const bool all = item->component < 0 || (analysisSettings.analysisDimension == 2 &&
                                             VectorSettings.arrowRendering == vectorContinuousLine &&
                                             isDirectionItem(*item));
    return loadResultComponent(item->dataGroup, all ? -1 : item->component, all ? 0 : 1, evaluateStoredComponent, &count);
}

bool drawVectorView() {
    const VectorSettingsRecord& s = VectorSettings;
    // The item is put together from the recorded fields and not fetched from the catalogue, so a
    // redraw does not depend on what the catalogue holds by then.
    const ResultItem shown = {s.shownGroup, s.shownComponent, s.shownCode, s.shownName};
    const ResultItem* item = &shown;
    // Asked at every redraw: a model without the results says nothing and draws the model.
    if (item->dataGroup < 0 || !isSolutionAvailable() || !isResultGroupAvailable(item->dataGroup, 1)) return false;
    showWaitCursor();
    std::snprintf(contourItemName, sizeof contourItemName, "%s", item->name);
    std::snprintf(contourCaptionText, sizeof contourCaptionText, "%s", item->name);
    // This must be set before the backdrop is drawn, since drawVectorBaseView puts back the mode
    // it finds.
    DisplayMode = displayVectors;
    // Starting from 0 each time makes the sample filter pick the same arrows at every redraw of an
    // unchanged view.
    VectorSettings.sampleCounter = 0;
    // The increment switch is borrowed for the drawing, as a displacement rate is shown by the
    // increment. The drawing functions may give up early but still return here, so the user's
    // setting is put back.
    const uint8_t increment = DeformedShapeSettings.showIncrement;
    DeformedShapeSettings.showIncrement = item->dataGroup == resultDisplacementRate ? 1 : 0;
    if (VectorSettings.arrowRendering == vectorSolidOnSurface || VectorSettings.arrowRendering == vectorSolidInVolume)
        drawSolidArrowView(*item);
    else
        drawLineVectors(*item);
    DeformedShapeSettings.showIncrement = increment;
    DisplayMode = displayVectors;
    showArrowCursor();
    beginViewDrawing(&ViewCanvas, false);
    char line[160];
    std::snprintf(line, sizeof line, "Vector: %s", item->name);
    // The caption comes after the arrows so that none of them covers it.
    drawTextOutlined(ContourScaleFrame.captionX, ContourScaleFrame.captionY, line, setInverseForegroundTextColor,
                     setForegroundTextColor);
    endViewDrawing(&ViewCanvas);
    return true;
}

void openVectorView() { drawVectorView(); }

// O.K. and Cancel part here: a cancelled dialog has its settings put back and the view stays as it
// is, while an accepted one is drawn only if the item's values could be loaded.
void runVectorCommand() {
    if (!isSolutionAvailable()) return;
    if (!showVectorDisplayDialog()) {
        revertVectorDisplayDialog();
        return;
    }
    if (computeVectorItemValues()) openVectorView();
}

bool refreshVectorView() {
    if (DisplayMode != displayVectors) return false;
    return drawVectorView();
}

// ---- Solid arrows --------------------------------------------------------------------

void buildArrowProfileRings() {
    const VectorSettingsRecord& s = VectorSettings;
    const bool head = s.arrowHead != arrowHeadNone;
    ArrowProfile& p = arrowProfile;
    // The points are stored as rings of ten followed by two points on the axis. With a head ring 0
    // is its base, rings 1 and 2 the shaft's ends, and the axis points are 30 and 31. Without one
    // there are just the two shaft rings and the points 20 and 21. A count of 32 is also how the
    // other functions know that there is a head.
    p.count = head ? 32 : 22;
    p.axisA = head ? 30 : 20;
    p.axisB = p.axisA + 1;
    const int rings = head ? 3 : 2;
    for (int ring = 0; ring < rings; ++ring) {
        const double radius = head && ring == 0 ? s.headSize : s.shaftRadius;
        for (int i = 0; i < 10; ++i) {
            const double t = i * 2.0 * pi / 10.0;
            p.points[ring * 10 + i][1] = radius * std::cos(t);
            p.points[ring * 10 + i][2] = radius * std::sin(t);
        }
    }
    for (int a : {p.axisA, p.axisB}) p.points[a][1] = p.points[a][2] = 0.0;
}

// Sets the positions along the shaft, which buildArrowProfileRings leaves open, so the rings must
// be built first. Rings 0 and 1 share one position and differ in radius, which makes the head's
// flat back.
void placeArrowProfile(double L) {
    const VectorSettingsRecord& s = VectorSettings;
    ArrowProfile& p = arrowProfile;
    const double h = s.headSize;
    auto ring = [&](int r, double x) {
        for (int i = 0; i < 10; ++i) p.points[r * 10 + i][0] = x;
    };
    if (s.arrowHead == arrowHeadNone) {
        ring(0, 0.0), ring(1, L);
        p.points[p.axisA][0] = 0.0, p.points[p.axisB][0] = L;
    } else if (s.arrowHead == arrowHeadAtStart) {
        ring(0, h), ring(1, h), ring(2, L);
        p.points[p.axisA][0] = 0.0, p.points[p.axisB][0] = L;
    } else {
        ring(0, L - h), ring(1, L - h), ring(2, 0.0);
        p.points[p.axisA][0] = L, p.points[p.axisB][0] = 0.0;
    }
    // Moves the profile so that the anchor falls at 0. With L 50, a head of 10 at the end and mid
    // placement the rings go from 40, 40, 0 to 15, 15, -25, and the axis points from 50 and 0 to
    // 25 and -25.
    const double shift = s.arrowPlacement == arrowAtStartPoint ? 0.0 : s.arrowPlacement == arrowAtMidPoint ? L / 2 : L;
    for (int i = 0; i < p.count; ++i) p.points[i][0] -= shift;
}

// d must have unit length. The three axes are perpendicular unit vectors with e0 along d and e1
// level, its z part being 0. For d (0.6, 0, 0.8) g is 0.6, e1 is (0, 1, 0) and e2 is (-0.8, 0,
// 0.6).
void computeArrowFrame(const double d[3], double e0[3], double e1[3], double e2[3]) {
    const double g = std::sqrt(d[0] * d[0] + d[1] * d[1]);
    if (g > 1e-5) {
        for (int k = 0; k < 3; ++k) e0[k] = d[k];
        e1[0] = -d[1] / g, e1[1] = d[0] / g, e1[2] = 0.0;
        e2[0] = -d[0] * d[2] / g, e2[1] = -d[1] * d[2] / g, e2[2] = g;
        return;
    }
    // Along the z axis g is almost 0 and cannot be divided by, so fixed axes are used. The sign in
    // e1 follows that in e0, which keeps the frame right-handed both up and down.
    const double t = d[2] > 0 ? 1.0 : -1.0;
    e0[0] = 0.0, e0[1] = 0.0, e0[2] = t;
    e1[0] = 0.0, e1[1] = t, e1[2] = 0.0;
    e2[0] = -1.0, e2[1] = 0.0, e2[2] = 0.0;
}

// Besides the blocks the counts and capacities go back to their empty state, so the next makeRoom
// allocates from the start.
void freeSolidArrowTables() {
    SolidArrowTables& t = solidArrowTables;
    t.vertices = static_cast<double(*)[3]>(releaseBlock(t.vertices));
    t.faces = static_cast<SolidArrowFace*>(releaseBlock(t.faces));
    t = SolidArrowTables{};
}

namespace {

// Room doubles (at least 5000 more): a view may hold a hundred thousand arrows, whose
// copies in fixed steps would cost the square of their number.
template <class T>
void makeRoom(T*& block, int32_t& capacity, int32_t count) {
    // More than 100 entries stay free, so the one added next fits. A capacity of 5000 with 4900 in
    // use is no longer enough and grows to 10000, and 20000 would grow to 40000. The block may
    // move when it grows, so a pointer into it must be taken after this call.
    if (capacity > count + 100) return;
    int32_t grown = std::max(capacity + 5000, 2 * capacity);
    while (grown <= count + 100) grown += 5000;
    block = block ? reallocateArray(block, grown) : allocateArray<T>(grown);
    capacity = grown;
}

void addFace(int32_t a, int32_t b, int32_t c, int32_t group) {
    SolidArrowTables& t = solidArrowTables;
    makeRoom(t.faces, t.faceCapacity, t.faceCount);
    // The corners are places in the whole vertex table, not within the arrow.
    t.faces[t.faceCount++] = {{a, b, c}, group};
}

}  // namespace

// Appends one arrow to the tables, or returns false when the sample filter or a zero direction
// drops it. The filter is asked first, so a zero direction still uses its turn. d comes back
// normalised.
bool buildSolidArrow(const double anchor[3], double d[3], double L) {
    if (!advanceSampleCounter()) return false;
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length <= 1e-29) return false;   // no movement at the anchor: no arrow
    for (int k = 0; k < 3; ++k) d[k] /= length;
    placeArrowProfile(L);
    double e0[3], e1[3], e2[3];
    computeArrowFrame(d, e0, e1, e2);
    SolidArrowTables& t = solidArrowTables;
    const ArrowProfile& p = arrowProfile;
    // The table holds all arrows so far, so the faces below count their corners from here.
    const int32_t base = t.vertexCount;
    for (int i = 0; i < p.count; ++i) {
        double w[3], turned[3] = {};
        // The profile's x runs along the arrow and its y and z across it, so the frame's axes
        // carry each point into model directions.
        for (int k = 0; k < 3; ++k) w[k] = p.points[i][0] * e0[k] + p.points[i][1] * e1[k] + p.points[i][2] * e2[k];
        rotateToView(w, turned, 3);
        makeRoom(t.vertices, t.vertexCapacity, t.vertexCount);
        double* v = t.vertices[t.vertexCount++];
        v[0] = anchor[0] + turned[0];
        // The view's y points up and the screen's down, hence the minus here alone.
        v[1] = anchor[1] - turned[1];
        v[2] = anchor[2] + turned[2];
    }
    const bool head = p.count == 32;
    const int32_t A = base + p.axisA, B = base + p.axisB;
    // The remainder closes the ring: after point 9 comes point 0 again.
    auto ring = [&](int r, int s) { return base + 10 * r + s % 10; };
    // Ten triangles join ring 0 to the axis point A: the cone of the head, or the flat start of an
    // arrow without one. Each part of the surface gets a group number of its own, four with a head
    // and three without.
    for (int s = 0; s < 10; ++s) addFace(A, ring(0, s), ring(0, s + 1), t.groupCount);
    t.groupCount++;
    const int last = head ? 2 : 1;
    // Each four-sided piece between two rings is split into two triangles. With a head the first
    // pass makes the flat ring behind it and the second the shaft; without one there is only the
    // shaft.
    for (int r = 0; r < last; ++r) {
        for (int s = 0; s < 10; ++s) {
            addFace(ring(r, s), ring(r, s + 1), ring(r + 1, s), t.groupCount);
            addFace(ring(r, s + 1), ring(r + 1, s + 1), ring(r + 1, s), t.groupCount);
        }
        t.groupCount++;
    }
    // The end at B is closed too, because rasterizeSolidArrows leaves out faces that look away and
    // so needs a closed solid.
    for (int s = 0; s < 10; ++s) addFace(ring(last, s), ring(last, s + 1), B, t.groupCount);
    t.groupCount++;
    return true;
}
