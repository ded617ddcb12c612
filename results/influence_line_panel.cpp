// The "Influence Line" panel of the plane-frame results: the quantity, the unit load's
// component, the segments per element, the scale and the section, picked on an element
// (a node for the reactions) or typed. Every change solves the unit-load cases again
// and the view draws the line in place of the member diagrams.
#include "results/influence_lines.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/unit_load_cases.h"
#include "analysis/elements/line_elements.h"
#include "analysis/solvers/solver_status.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/picking.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/print_job_state.h"
#include "results/diagram_menus.h"
#include "results/contours_animation.h"
#include "results/diagram_scale.h"
#include "results/member_diagrams.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/pointer_polling.h"

#include <cmath>
#include <cstdio>
#include <cstring>


namespace {

// Turns edits in the panel and clicks in the view into values of the shared influenceLineSettings,
// then has recomputeInfluenceLine solve and redraw from them. Opening comes first: it remembers
// the current tool, creates the dialog, clears the picks and sets panelOpen, without which
// recomputing and picking do nothing. Changes of quantity, component, segments, section or measure
// solve again, while the scale and the area box only refresh the view. The drawing pass reads the
// stored lines and solves nothing. Leaving clears picks, lines and stations, and gives the former
// tool back.
constexpr uint16_t influencePanelDialog = 860;
// The two radio groups need consecutive numbers: checkRadioButton is given the first and last of
// each, and the component is stored as control - itemNormal, so Moment (4) gives 2. The spin has
// no template entry and is attached when the panel opens.
enum : int16_t {
    itemQuantity = 1, itemNormal = 2, itemTangential = 3, itemMoment = 4, itemSegments = 5, itemScaleBar = 6,
    itemSegmentSpin = 8, itemPrompt = 10, itemPositionLabel = 11, itemPosition = 12, itemRatio = 14,
    itemDistance = 15, itemShowArea = 16, itemComponentGroup = 20, itemSegmentLabel = 21, itemMeasureGroup = 22,
    itemScaleLabel = 23
};

// itemStyleGroup on "Normal" and on "Ratio to element length" starts a new radio group at each, so
// picking a component leaves the measure alone.
const DialogItemTemplate influencePanelItems[] = {
    {itemQuantity, itemComboBox, "", 6, 6, 120, 80, 0},
    {itemComponentGroup, itemGroupBox, "Unit Force Component", 4, 22, 144, 24, 0},
    {itemNormal, itemRadioButton, "Normal", 8, 32, 38, 10, itemStyleGroup},
    {itemTangential, itemRadioButton, "Tangential", 48, 32, 50, 10, 0},
    {itemMoment, itemRadioButton, "Moment", 100, 32, 44, 10, 0},
    {itemSegmentLabel, itemStaticText, "Element Segments", 6, 52, 64, 10, 0},
    {itemSegments, itemEdit, "", 72, 50, 36, 12, 0},
    {itemScaleLabel, itemStaticText, "Scale", 6, 68, 30, 10, 0},
    {itemScaleBar, itemTrackbar, "", 36, 66, 92, 14, 0},
    {itemShowArea, itemCheckBox, "Show diagram area", 6, 84, 100, 10, 0},
    {itemPrompt, itemStaticText, "Click a point on element.", 6, 98, 122, 10, 0},
    {itemPositionLabel, itemStaticText, "Position", 6, 114, 34, 10, 0},
    {itemPosition, itemEdit, "", 42, 112, 60, 12, 0},
    {itemMeasureGroup, itemGroupBox, "Measure of Position", 4, 128, 124, 36, 0},
    {itemRatio, itemRadioButton, "Ratio to element length", 8, 138, 110, 10, itemStyleGroup},
    {itemDistance, itemRadioButton, "Distance", 8, 150, 110, 10, 0},
};
const DialogTemplate influencePanelTemplate[] = {
    {influencePanelDialog, "Influence Line", 152, 168, influencePanelItems,
     (int32_t)(sizeof influencePanelItems / sizeof influencePanelItems[0]), nullptr}};
DialogTemplateTable influencePanelTemplates(influencePanelTemplate, 1);

// The order is that of the quantity codes, because the panel stores the combo box index plus one:
// "Bending Moment" at index 2 becomes quantity 3. A name moved here without its code would select
// another quantity.
const char* const quantityNames[influenceQuantityCount] = {"Axial Force",  "Shear Force",     "Bending Moment",
                                                           "Reaction Rx",  "Reaction Ry",     "Reaction Moment",
                                                           "Deflection"};

// Up while the code itself writes an edit. Filling an edit raises the same change notification as
// typing, and both take functions return at once while this is set, so a displayed value is not
// read back and solved again.
bool fillingFields = false;
// An edit may speak again while its notice is up: one notice for one entry.
bool tellingNotice = false;

void tellOnce(const char* text) {
    if (tellingNotice) return;
    tellingNotice = true;
    showNotice(text);
    tellingNotice = false;
}
// Put back into toolState on leaving, since selectPickTool replaces the current tool while the
// panel is open.
int16_t toolBeforePanel = toolNone;

void showSectionPosition() {
    const InfluenceLineSettings& s = influenceLineSettings;
    if (!influenceLineSettings.panel) return;
    char text[32] = "";
    double L = 0.0, axes[3][3];
    // The field is left blank without a picked element, with the -1 that stands for no section, or
    // with a position past the end in the current measure: 1.5 shows as a distance on a member of
    // length 4 but not as a ratio.
    bool shown = s.pickedElement && s.sectionPosition >= 0.0 && computeLineElementGeometry(s.pickedElement, axes, &L) &&
                 s.sectionPosition <= (s.measure == 1 ? L : 1.0);
    if (shown) snprintf(text, sizeof text, "%g", s.sectionPosition);
    // "%g" keeps six digits, so reading the text back would turn a picked 1/3 into 0.333333; the
    // flag prevents that.
    fillingFields = true;
    setDialogItemText(influenceLineSettings.panel, itemPosition, text);
    fillingFields = false;
}


// Reactions are read at a node, the other quantities at a section of an element.
void selectPickTool() {
    InfluenceLineSettings& s = influenceLineSettings;
    bool reaction = isReactionQuantity(s.quantity);
    // The pick of the other kind is dropped, so changing from a reaction to a section quantity or
    // back needs a new click. Changing between two section quantities keeps the element and its
    // section.
    if (reaction) s.pickedElement = nullptr, s.sectionPosition = -1.0;
    else s.pickedNode = nullptr;
    if (influenceLineSettings.panel) {
        setDialogItemText(influenceLineSettings.panel, itemPrompt, reaction ? "Click a node." : "Click a point on element.");
        for (int16_t item : {itemPositionLabel, itemPosition, itemMeasureGroup, itemRatio, itemDistance})
            reaction ? hideDialogItem(influenceLineSettings.panel, item) : showDialogItem(influenceLineSettings.panel, item);
    }
    toolState[wordCurrentTool] = reaction ? toolSelectNode : toolSelectLineElement;
    showSectionPosition();
}

void showSegmentCount() {
    fillingFields = true;
    setDialogItemInt(influenceLineSettings.panel, itemSegments, influenceLineSettings.segmentCount);
    fillingFields = false;
}

void syncScaleTrackbar() {
    const InfluenceLineSettings& s = influenceLineSettings;
    // Factors are kept per quantity, with index quantity - 1, so the bar has to be set again
    // whenever the quantity changes.
    if (WindowRef bar = influenceLineSettings.panel ? getDialogItem(influenceLineSettings.panel, itemScaleBar) : nullptr)
        setTrackbarPosition(bar, trackbarPositionOfFactor(s.scaleFactors[s.quantity - 1]));
}

void applyScaleTrackbar() {
    InfluenceLineSettings& s = influenceLineSettings;
    WindowRef bar = getDialogItem(influenceLineSettings.panel, itemScaleBar);
    if (!bar) return;
    // The bar is logarithmic with its middle at 6000: position 6000 gives factor 1, 7000 gives 2
    // and 5000 gives 0.5. The range 0 to 12000 therefore spans 1/64 to 64.
    s.scaleFactors[s.quantity - 1] = std::pow(2.0, (getTrackbarPosition(bar) - 6000) / 1000.0);
    refreshDiagramView();
    syncScaleTrackbar();
}

// Runs at each change of the edit, so it also sees half-typed numbers. A text that does not parse
// leaves the last count in force.
void takeSegmentCount() {
    int32_t value = 0;
    char text[64];
    if (fillingFields || !getDialogItemText(influenceLineSettings.panel, itemSegments, text) || !parseIntField(text, &value)) return;
    if (value > influenceSegmentLimit) {
        char notice[96];
        snprintf(notice, sizeof notice, "The number of segments should be less than or equal to %d.", influenceSegmentLimit);
        tellOnce(notice);
        return;
    }
    // Too small a value is passed over without a notice, because typing 12 goes through 1 first;
    // the former count stays until the 2 arrives.
    if (value < 2) return;
    influenceLineSettings.segmentCount = (int16_t)value;
    recomputeInfluenceLine();
}

void stepSegmentCount(bool up) {
    InfluenceLineSettings& s = influenceLineSettings;
    int16_t next = (int16_t)(s.segmentCount + (up ? 1 : -1));
    // A step outside 2 to influenceSegmentLimit changes nothing, neither the count nor the field.
    if (next < 2 || next > influenceSegmentLimit) return;
    s.segmentCount = next;
    // Written under fillingFields, so the edit's own notification does not solve a second time
    // beside the call below.
    showSegmentCount();
    recomputeInfluenceLine();
}

void takeSectionPosition() {
    InfluenceLineSettings& s = influenceLineSettings;
    double value = 0.0, L = 0.0, axes[3][3];
    char text[64];
    if (fillingFields || !getDialogItemText(influenceLineSettings.panel, itemPosition, text) || !parseRealField(text, &value)) return;
    if (value < 0.0) {
        tellOnce("Negative value is not acceptable.");
        return;
    }
    // This test also yields L, which the distance limit further down compares with, so it has to
    // come before that one.
    if (!s.pickedElement || !computeLineElementGeometry(s.pickedElement, axes, &L)) {
        tellOnce("Element should be clicked first.");
        return;
    }
    if (s.measure == 0 && value > 1.0) {
        tellOnce("The value should be less than 1.0");
        return;
    }
    if (s.measure == 1 && value > L) {
        char notice[96];
        snprintf(notice, sizeof notice, "The value should be less than the element length %f.", L);
        tellOnce(notice);
        return;
    }
    // Stored in the current measure, as a ratio or as a distance; computeInfluenceLine turns it
    // into sectionRatio.
    s.sectionPosition = value;
    recomputeInfluenceLine();
}

// Keeps the section in place and converts only its number: ratio 0.25 on a member of length 8
// becomes distance 2, and 2 / 8 gives 0.25 again. Choosing the measure already set returns early,
// since converting twice would move the section.
void changeMeasure(uint8_t measure) {
    InfluenceLineSettings& s = influenceLineSettings;
    checkRadioButton(influenceLineSettings.panel, itemRatio, itemDistance, measure ? itemDistance : itemRatio);
    if (measure == s.measure) return;
    s.measure = measure;
    double L = 0.0, axes[3][3];
    // With no section placed there is nothing to convert, and the -1 must stay as it is rather
    // than be scaled by L.
    if (!s.pickedElement || s.sectionPosition < 0.0 || !computeLineElementGeometry(s.pickedElement, axes, &L)) return;
    s.sectionPosition = measure ? s.sectionPosition * L : s.sectionPosition / L;
    showSectionPosition();
    recomputeInfluenceLine();
}

intptr_t influencePanelProc(WindowRef, uint32_t message, uintptr_t word, intptr_t lng) {
    InfluenceLineSettings& s = influenceLineSettings;
    switch (message) {
    case msgHorizontalScroll: applyScaleTrackbar(); return 1;
    case msgNotify: {
        auto* step = (UpDownNotify*)lng;
        if (!step || step->header.code != notifyUpDownDelta) return 0;
        stepSegmentCount(step->delta > 0);
        return 1;
    }
    case msgCommand: {
        int16_t control = (int16_t)(word & 0xffff);
        uint16_t notification = (uint16_t)((word >> 16) & 0xffff);
        // Only a cancel with no control handle in lng leaves the command. One sent by a control
        // goes on to the tests below and is handled there by its item number.
        if (control == itemCancel && lng == 0) {
            leaveInfluenceLineCommand(commandNone);
            return 1;
        }
        if (control == itemQuantity && notification == notifySelectionChange) {
            int32_t chosen = getControlSelection(getDialogItem(influenceLineSettings.panel, itemQuantity));
            if (chosen < 0 || chosen >= influenceQuantityCount) return 1;
            s.quantity = (int16_t)(chosen + 1);
            // Sets the picks and the tool for the new quantity before the solve, which returns no
            // lines until a fitting node or element has been picked.
            selectPickTool();
            syncScaleTrackbar();
            recomputeInfluenceLine();
        } else if (control >= itemNormal && control <= itemMoment) {
            s.unitForceComponent = (int16_t)(control - itemNormal);
            checkRadioButton(influenceLineSettings.panel, itemNormal, itemMoment, control);
            recomputeInfluenceLine();
        } else if (control == itemSegments && notification == notifyEditChange) {
            takeSegmentCount();
        } else if (control == itemPosition && notification == notifyEditChange) {
            takeSectionPosition();
        } else if (control == itemRatio || control == itemDistance) {
            changeMeasure(control == itemDistance ? 1 : 0);
        } else if (control == itemShowArea) {
            s.showArea = getButtonCheckState(getDialogItem(influenceLineSettings.panel, itemShowArea)) ? 1 : 0;
            // The area is computed with every line, so showing or hiding it takes a redraw and no
            // solve.
            refreshDiagramView();
        }
        return 1;
    }
    case msgClose: leaveInfluenceLineCommand(commandNone); return 1;
    default: return 0;
    }
}

// The ratio of the element under the window point, or -1 when the point is off it
// (beyond its ends or more than 10 pixels aside); a distance by the "Distance" measure.
double measureSectionPositionOnElement(const Element* element, PixelPoint p) {
    int32_t a[2], b[2];
    projectPointToWindow(element->nodes[0]->coordinates, a);
    projectPointToWindow(element->nodes[1]->coordinates, b);
    double dx = b[0] - a[0], dy = b[1] - a[1], L = std::hypot(dx, dy);
    // A member seen nearly end on covers less than a pixel and has no direction to divide by, so
    // it counts as missed.
    if (L < 1.0) return -1.0;
    double ux = dx / L, uy = dy / L, px = p.x - a[0], py = p.y - a[1];
    // Projection of the point on the member's direction and on its normal, in pixels. With ends at
    // (100, 200) and (300, 200), the point (150, 206) gives along 50 and across 6, hence ratio
    // 0.25; on a member 8 long the distance measure returns 2.
    double along = px * ux + py * uy, across = -px * uy + py * ux;
    if (along < 0.0 || along > L || std::fabs(across) > 10.0) return -1.0;
    double ratio = along / L, length = 0.0, axes[3][3];
    if (influenceLineSettings.measure == 1 && computeLineElementGeometry(element, axes, &length)) return ratio * length;
    return ratio;
}

// The section at the window point of the element; false when the point is off it.
bool placeSection(Element* element, PixelPoint p) {
    InfluenceLineSettings& s = influenceLineSettings;
    if (!element) return false;
    double position = measureSectionPositionOnElement(element, p);
    // A miss returns before anything is stored, so the former element and section stay picked.
    if (position < 0.0) return false;
    s.pickedElement = element;
    s.sectionPosition = position;
    setDialogItemText(s.panel, itemPrompt, "Click a point on element.");
    showSectionPosition();
    recomputeInfluenceLine();
    return true;
}

}  // namespace

// Nothing is changed until the model has solved: a failure leaves the running command and its tool
// as they were. An open panel is only shown again, with its picks kept.
void openInfluenceLinePanel() {
    InfluenceLineSettings& s = influenceLineSettings;
    if (influenceLineSettings.panel) {
        showWindow(influenceLineSettings.panel, showNormal);
        return;
    }
    if (!solveForDiagrams()) {
        showNotice("Unstable structure! Check connectivities and attributes.");
        return;
    }
    // The former command is left before the tool is noted, so the tool restored later is the one
    // in force after that command's exit.
    leaveCurrentCommand(commandInfluenceLinePanel);
    toolBeforePanel = toolState[wordCurrentTool];
    setRunningCommand(commandInfluenceLinePanel);
    influenceLineSettings.panel = createPlacedDialog(influencePanelDialog, "Influence Line", &anchorParentTopRight, influencePanelProc);
    if (!influenceLineSettings.panel) {
        finishCommandExit();
        return;
    }
    s.panelOpen = 1;
    s.sectionPosition = -1.0;
    s.pickedElement = nullptr;
    s.pickedNode = nullptr;
    s.previousCaseCount = 0;
    influenceLineSettings.lines.clear();
    frameWorkMode = 3;
    WindowRef combo = getDialogItem(influenceLineSettings.panel, itemQuantity);
    for (const char* name : quantityNames) addControlString(combo, name);
    setControlSelection(combo, s.quantity - 1);
    checkRadioButton(influenceLineSettings.panel, itemNormal, itemMoment, itemNormal + s.unitForceComponent);
    checkRadioButton(influenceLineSettings.panel, itemRatio, itemDistance, s.measure ? itemDistance : itemRatio);
    setButtonCheckState(getDialogItem(influenceLineSettings.panel, itemShowArea), s.showArea);
    // The range has to be set before syncScaleTrackbar, because a trackbar holds its position
    // within its current range.
    if (WindowRef bar = getDialogItem(influenceLineSettings.panel, itemScaleBar)) setTrackbarRange(bar, 0, 12000);
    if (WindowRef spin = attachSpinToItem(influenceLineSettings.panel, itemSegmentSpin, getDialogItem(influenceLineSettings.panel, itemSegments), 18))
        setSpinRange(spin, 2, influenceSegmentLimit);
    showSegmentCount();
    syncScaleTrackbar();
    computeInfluenceBaseScales();
    selectPickTool();
    refreshDiagramView();
}

void recomputeInfluenceLine() {
    InfluenceLineSettings& s = influenceLineSettings;
    if (!s.panelOpen) return;
    influenceLineSettings.lines = computeInfluenceLine();
    // An empty result keeps the count of the last run that gave lines.
    if (!influenceLineSettings.lines.empty()) s.previousCaseCount = (int32_t)unitLoadRun.stations.size();
    frameWorkMode = 3;
    refreshDiagramView();
}

// True means the press belonged to the panel, even when it hit nothing; false leaves it to others,
// with the panel closed or a tool that does not fit the quantity.
bool pickInfluenceSectionAtPress(int16_t tool) {
    InfluenceLineSettings& s = influenceLineSettings;
    if (!s.panelOpen) return false;
    if (isReactionQuantity(s.quantity)) {
        if (tool != toolSelectNode) return false;
        Node* node = pickNodeAtCursor();
        if (!node) return true;
        s.pickedNode = node;
        recomputeInfluenceLine();
        return true;
    }
    if (tool != toolSelectLineElement) return false;
    Element* element = pickLineElementAtCursor();
    if (!element) return true;
    PixelPoint at = cursorPointInView();
    placeSection(element, at);
    // Held down, the section follows the pointer, onto the member under it once it leaves.
    while (isPointerButtonDown()) {
        PixelPoint p = pollPointerInView();
        // Each placed section solves all unit-load cases, so a pointer at rest must not place it
        // again.
        if (p.x == at.x && p.y == at.y) continue;
        at = p;
        // The picked member is tried first, so near a joint the section stays on it until the
        // pointer is beyond its ends or too far aside.
        if (placeSection(s.pickedElement, p)) continue;
        if (Element* next = pickLineElementAtPoint(p)) placeSection(next, p);
    }
    return true;
}

void leaveInfluenceLineCommand(int16_t newCode) {
    InfluenceLineSettings& s = influenceLineSettings;
    if (!influenceLineSettings.panel) {
        finishCommandExit();
        return;
    }
    // The node and element tools pick for the panel.
    if (newCode == commandInfluenceLinePanel || newCode == toolSelectNode || newCode == toolSelectCurve ||
        newCode == toolSelectLineElement || newCode == toolSelectSurfaceElement || newCode == toolSelectVolumeElement)
        return;
    WindowRef panel = influenceLineSettings.panel;
    // Cleared before the window closes, so whatever runs during the closing already finds no
    // panel.
    influenceLineSettings.panel = nullptr;
    closeWindowQuietly(panel);
    s.panelOpen = 0;
    s.pickedElement = nullptr;
    s.pickedNode = nullptr;
    influenceLineSettings.lines.clear();
    unitLoadRun.stations.clear();
    // The member results hold a unit load's: the next display solves the model's loads.
    resetSolutionState(1);
    freeLineElementResultArrays();
    toolState[wordCurrentTool] = toolBeforePanel;
    finishCommandExit();
    refreshDiagramView();
}

bool isInfluenceLineShown() { return influenceLineSettings.panelOpen != 0; }

// The base scales bring quantities of different units to drawable sizes; the trackbar factor
// multiplies them. Forces are drawn 10 model units per unit. Moments grow with the span, so 10 /
// longest cancels it: a simple span of 8 has a mid-span ordinate of 2, drawn 2.5 high.
void computeInfluenceBaseScales() {
    InfluenceLineSettings& s = influenceLineSettings;
    double longest = 0.0, unitDeflection = 0.0;
    measureInfluenceMembers(&longest, &unitDeflection);
    s.baseScales[0] = 10.0;
    // The fallback of 1 here and below avoids dividing by zero when there is no member to measure,
    // or none that bends.
    s.baseScales[1] = longest > 0.0 ? 10.0 / longest : 1.0;
    // A unit load's mid-span deflection of the softest member drawn at a quarter of the longest.
    s.baseScales[2] = unitDeflection > 0.0 ? 0.25 * longest / unitDeflection : 1.0;
}

double influenceDrawingScale() {
    const InfluenceLineSettings& s = influenceLineSettings;
    int base = s.quantity == influenceBendingMoment ? 1 : s.quantity == influenceDeflection ? 2 : 0;
    return s.baseScales[base] * s.scaleFactors[s.quantity - 1];
}

void drawInfluenceLinePass() {
    const InfluenceLineSettings& s = influenceLineSettings;
    if (influenceLineSettings.lines.empty()) return;
    double scale = influenceDrawingScale();
    selectBluePen();
    double marker[3] = {0, 0, 0};
    bool marked = false;
    for (const InfluenceElementLine& line : influenceLineSettings.lines) {
        const double* a = line.element->nodes[0]->coordinates;
        const double* b = line.element->nodes[1]->coordinates;
        double dx = b[0] - a[0], dy = b[1] - a[1], L = std::hypot(dx, dy);
        if (L <= 0.0) continue;
        dx /= L, dy /= L;
        int32_t w[2];
        projectPointToWindow(a, w);
        moveToPoint(w[0], w[1]);
        double text[3] = {0, 0, 0}, nearest = 1e29;
        for (const InfluencePoint& p : line.points) {
            double axis[3] = {a[0] + p.ratio * (b[0] - a[0]), a[1] + p.ratio * (b[1] - a[1]), a[2] + p.ratio * (b[2] - a[2])};
            // The deflection is drawn the way the structure moves.
            double v = s.quantity == influenceDeflection ? -p.value : p.value;
            // The ordinate is set off along (-dy, dx), the normal to the left of the way from the
            // first node to the second: on a member running in +x a positive value goes to +y.
            double tip[3] = {axis[0] - dy * v * scale, axis[1] + dx * v * scale, axis[2]};
            projectPointToWindow(tip, w);
            lineToPoint(w[0], w[1]);
            // The area label goes to the station nearest mid-length, halfway up its ordinate; of
            // two equally near, the first is kept.
            if (std::fabs(p.ratio - 0.5) < nearest)
                nearest = std::fabs(p.ratio - 0.5), text[0] = axis[0] - 0.5 * dy * v * scale,
                text[1] = axis[1] + 0.5 * dx * v * scale, text[2] = axis[2];
            // The exact comparison holds because computeInfluenceStations inserts sectionRatio
            // itself as a station. A jump gives two points at that ratio, and marked keeps the
            // first.
            if (line.element == s.pickedElement && p.ratio == s.sectionRatio && !marked)
                std::copy(axis, axis + 3, marker), marked = true;
        }
        // The outline is closed at the second node as it was opened at the first, so ordinates
        // that are not zero at the ends are joined to the member.
        projectPointToWindow(b, w);
        lineToPoint(w[0], w[1]);
        if (s.showArea) {
            char number[32], label[48];
            formatContourNumber(line.area, number, sizeof number);
            snprintf(label, sizeof label, "A=%s", number);
            projectPointToWindow(text, w);
            // Centred on the point in the label font's width, in the printer's scale on paper.
            const int32_t width = 7, n = (int32_t)std::strlen(label);
            const double f = isPrinting() ? printScale : 1.0;
            selectTealPenBrushAndText();
            drawTextAt(w[0] - (int32_t)(width * n * f / 2) + 3, w[1], label);
            selectBlackPenBrushAndText();
            // The label chose other pens, and the next member's line must be blue again.
            selectBluePen();
        }
    }
    if (isReactionQuantity(s.quantity) && s.pickedNode) std::copy(s.pickedNode->coordinates, s.pickedNode->coordinates + 3, marker), marked = true;
    selectRedPen();
    if (marked) drawMarkerAtModelPoint(marker, 4);
    selectBluePen();
}
