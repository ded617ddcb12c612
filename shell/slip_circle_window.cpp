// The Safety Factor window (dialog 839): the search settings of the current slip-surface
// set, Compute, the set list (New, Delete, the name), the method and the file (Read,
// Save). It is a running command (-320): another command closes it.
// A set's surface is drawn with the curve tools and dragged with the Reshape tool's press.
#include "shell/slip_circle_window.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/seepage_slope.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/windows/property_window.h"
#include "geometry/curve_construction.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/geometry_kinds.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/views/picking.h"
#include "graphics/views/view_projection.h"
#include "graphics/rendering/model_drawing.h"
#include "model/analysis_kind.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/file_references.h"
#include "platform/product_variants.h"
#include "platform/reporting.h"
#include "results/slip_surface_sets.h"
#include "results/slope_stability.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/dialog_procedures.h"
#include "shell/pointer_polling.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// Turns edits, buttons, drawn curves and presses in the view into changes of the current
// slip-surface set, and shows the least factor found. openSafetyFactorWindow saves the tool, curve
// kind and modified flag and installs the curve and redraw hooks; leaveSafetyFactorWindow gives
// them back. In between, selectSlipPickingTool sets the step: 1 while the set's surface is still
// to be drawn, 2 once it can be dragged. A drawn curve is only marked by its hook and becomes the
// surface in trackSafetyFactorWindow. windowState is shared by all of this, and a set counts in
// the shown factor only while it is both defined and computed.
enum : int16_t {
    itemCompute = 3, itemName = 5, itemPrevious = 6, itemNext = 7, itemNew = 8, itemDelete = 9, itemFactor = 10,
    itemCircle = 11, itemCurve = 12, itemBishop = 13, itemFem = 16, itemLayers = 22, itemDivisionsA = 23,
    itemDivisionsB = 24, itemRadii = 25, itemRotation = 26, itemRead = 35, itemSave = 36, itemPrint = 37, itemHorizontal = 38,
    itemVertical = 39, itemGridPoints = 17, itemSlipCircle = 18, itemCurrentOnly = 19, itemComputeInstantly = 20,
    itemRenderContours = 21, itemContourMaximum = 27, itemContourMaximumTitle = 34, itemTrackbarPlace = 97,
    itemDisplayedMinimum = 40, itemDisplayedMaximum = 41, itemColourBar = 2
};

// In dialog units; the width and height are turned into pixels when the bar is drawn.
constexpr int16_t colourBarTop = 313, colourBarWidth = 117, colourBarHeight = 9;

// Some runs of numbers must stay unbroken: 13 to 16 are the methods in the order of set->method,
// and 17 to 21 index the switches in handleSafetyFactorWindowCommand. The group style starts a new
// radio group, at Circle and at Bishop. Labels 28 to 32 are shown and hidden by number in
// refreshSafetyFactorWindow.
const DialogItemTemplate safetyFactorItems[] = {
    {itemRead, itemPushButton, "Read", 4, 4, 25, 14, 0},
    {itemSave, itemPushButton, "Save", 31, 4, 25, 14, 0},
    {itemPrint, itemPushButton, "Print", 58, 4, 25, 14, 0},
    {itemCompute, itemDefaultButton, "Compute", 85, 4, 36, 14, 0},
    {itemNew, itemPushButton, "New", 4, 22, 36, 14, 0},
    {itemDelete, itemPushButton, "Delete", 44, 22, 36, 14, 0},
    {itemPrevious, itemPushButton, "<", 84, 22, 18, 14, 0},
    {itemNext, itemPushButton, ">", 103, 22, 18, 14, 0},
    {itemName, itemEdit, "", 4, 40, 117, 12, 0},
    {itemFactor, itemStaticText, "Safety factor not computed", 4, 56, 117, 10, 0},
    {42, itemGroupBox, "Slip Surface Style", 4, 68, 117, 24, 0},
    {itemCircle, itemRadioButton, "Circle", 10, 78, 50, 10, itemStyleGroup},
    {itemCurve, itemRadioButton, "Curve", 64, 78, 50, 10, 0},
    {43, itemGroupBox, "Theoretical Basis", 4, 94, 117, 36, 0},
    {13, itemRadioButton, "Bishop", 10, 104, 50, 10, itemStyleGroup},
    {14, itemRadioButton, "Fellenius", 64, 104, 54, 10, 0},
    {15, itemRadioButton, "Janbu", 10, 116, 50, 10, 0},
    {itemFem, itemRadioButton, "FEM", 64, 116, 50, 10, 0},
    {44, itemStaticText, "Horizontal seismic coeff.", 4, 136, 86, 10, 0},
    {itemHorizontal, itemEdit, "0", 92, 134, 29, 12, 0},
    {45, itemStaticText, "Vertical seismic coeff.", 4, 150, 86, 10, 0},
    {itemVertical, itemEdit, "0", 92, 148, 29, 12, 0},
    {28, itemStaticText, "Minimum slip depth layers", 4, 166, 86, 10, 0},
    {itemLayers, itemEdit, "1", 92, 164, 29, 12, 0},
    {29, itemStaticText, "Grid  resolution", 4, 180, 60, 10, 0},
    {itemDivisionsA, itemEdit, "10", 64, 178, 24, 12, 0},
    {30, itemStaticText, "x", 90, 180, 6, 10, 0},
    {itemDivisionsB, itemEdit, "10", 97, 178, 24, 12, 0},
    {31, itemStaticText, "Trial radii of slip circle", 4, 194, 86, 10, 0},
    {itemRadii, itemEdit, "20", 92, 192, 29, 12, 0},
    {32, itemStaticText, "Rotation of rectangle", 4, 208, 86, 10, 0},
    {itemRotation, itemEdit, "0", 92, 206, 29, 12, 0},
    {itemContourMaximumTitle, itemStaticText, "Max. contour value", 4, 222, 86, 10, 0},
    {itemContourMaximum, itemEdit, "", 92, 220, 29, 12, 0},
    {itemGridPoints, itemCheckBox, "Show grid points", 4, 236, 117, 10, 0},
    {itemSlipCircle, itemCheckBox, "Show slip circle", 4, 248, 117, 10, 0},
    {itemCurrentOnly, itemCheckBox, "Show current only", 4, 260, 117, 10, 0},
    {itemComputeInstantly, itemCheckBox, "Compute instantly", 4, 272, 117, 10, 0},
    {itemRenderContours, itemCheckBox, "Render contours", 4, 284, 117, 10, 0},
    {itemTrackbarPlace, itemTrackbar, "", 4, 298, 117, 14, 0},
    {itemColourBar, itemPicture, "", 4, colourBarTop, colourBarWidth, colourBarHeight, 0},
    {itemDisplayedMinimum, itemStaticText, "", 4, 324, 56, 10, 0},
    {itemDisplayedMaximum, itemStaticText, "", 65, 324, 56, 10, itemStyleRightAligned},
};
const DialogTemplate safetyFactorTemplates[] = {
    {safetyFactorDialog, "Safety Factor", 125, 338, safetyFactorItems,
     (int32_t)(sizeof safetyFactorItems / sizeof safetyFactorItems[0]), nullptr},
};
DialogTemplateTable safetyFactorTemplateTable(safetyFactorTemplates, 1);

SafetyFactorWindowState windowState{10, 10, 1, 20, 0, 0, 0, 0, 0, -1, nullptr, 1, 0, 0, 0, 0};

// A zero parts the label from the pattern, and the literal's own closing zero after the written
// one ends the list.
const char* const safFilter = "Slope stability data files {*.saf}\0*.saf\0";

// An edit reports a change for the program's text as it does for typing. While filling is up
// handleSafetyFactorWindowCommand drops those reports; without it, showing a set's values would
// run takeEdit and clear its computed flag.
void setText(int16_t item, const char* text) {
    windowState.filling = 1;
    setDialogItemText(safetyFactorWindow, item, text);
    windowState.filling = 0;
}

void setInt(int16_t item, int32_t value) {
    windowState.filling = 1;
    setDialogItemInt(safetyFactorWindow, item, value);
    windowState.filling = 0;
}

void setReal(int16_t item, double value) {
    windowState.filling = 1;
    setDialogItemReal(safetyFactorWindow, item, value);
    windowState.filling = 0;
}

bool readInt(int16_t item, int32_t* value) { return getDialogItemInt(safetyFactorWindow, item, value); }

bool readReal(int16_t item, double* value) { return getDialogItemReal(safetyFactorWindow, item, value); }

void redrawSets() { redrawSafetyFactorView(); }

// Serves both grid edits. Text that does not read as a number, as in the middle of typing, changes
// nothing.
void takeDivisions(int16_t item) {
    int32_t v = 0;
    if (!readInt(item, &v)) return;
    int16_t& windowValue = item == itemDivisionsA ? windowState.windowDivisionsA : windowState.windowDivisionsB;
    // Zero or less is refused and the last accepted number is written back.
    if (v <= 0) {
        reportNotice("The number of grid division should be greater than 0!");
        setInt(item, windowValue);
        return;
    }
    // Too large a number is cut to the limit and then taken, unlike one below 1.
    if (v > slipGridDivisionLimit) {
        reportNoticeFormat("The grid divisions should be less than or equal to %d!", (int)slipGridDivisionLimit);
        v = slipGridDivisionLimit;
        setInt(item, v);
    }
    // Kept even without a set, because the next rectangle drawn takes its divisions from the
    // window.
    windowValue = (int16_t)v;
    SlipSurfaceSet* set = currentSlipSurfaceSet();
    if (!set) return;
    set->computed = 0;
    // Only a drawn circle grid has corners to lay the divisions over. A set not yet drawn gets
    // them in finishSlipSurfaceDefinition.
    if (set->defined && set->style == slipSurfaceCircleGrid) {
        (item == itemDivisionsA ? set->divisionsA : set->divisionsB) = (int16_t)v;
        setUpSlipGrid(*set);
        redrawSets();
    }
}

// Null while the window is closed, so callers test it before use.
WindowRef contourTrackbar() { return safetyFactorWindow ? getDialogItem(safetyFactorWindow, itemTrackbarPlace) : nullptr; }

void showContourMaximum() {
    char text[32];
    std::snprintf(text, sizeof text, "%g", getFactorMapMaximum());
    setText(itemContourMaximum, text);
}

void moveContourTrackbar() {
    const int32_t position = contourTrackbarPosition(slipFactorMap().contourFraction);
    // Remembered so that onFactorTrackbarScroll can tell a real move from a repeated message.
    windowState.trackbarPosition = position;
    if (WindowRef trackbar = contourTrackbar()) setTrackbarPosition(trackbar, position);
}

// A value outside the displayed range is refused, its message shown once until Compute or
// a value in range.
void takeContourMaximum() {
    double v = 0;
    if (!readReal(itemContourMaximum, &v)) return;
    SlipFactorMap& map = slipFactorMap();
    // This runs at each keystroke, so a number on its way to a good one can be out of range. With
    // a displayed range of 1.2 to 3.5, typing 1.5 passes through 1, which brings the lower message
    // once; 1.5 is then taken and both flags are cleared.
    if (v > map.displayedMaximum) {
        if (!windowState.aboveRangeTold)
            reportNoticeFormat("The maximum factor should be smaller than the displayed maximum %10.5g.", map.displayedMaximum);
        windowState.aboveRangeTold = 1;
        return;
    }
    if (v < map.displayedMinimum) {
        if (!windowState.belowRangeTold)
            reportNoticeFormat("The maximum factor should be greater than the displayed minimum %10.5g.", map.displayedMinimum);
        windowState.belowRangeTold = 1;
        return;
    }
    // The maximum is kept as a fraction, and the trackbar is moved to match it.
    map.contourFraction = factorToContourFraction(v);
    moveContourTrackbar();
    windowState.aboveRangeTold = windowState.belowRangeTold = 0;
    redrawSets();
}

// Called for each change of an edit, half-typed text included; what cannot be read leaves the old
// value in force.
void takeEdit(int16_t item) {
    SlipSurfaceSet* set = currentSlipSurfaceSet();
    int32_t v = 0;
    double r = 0;
    switch (item) {
    case itemDivisionsA: case itemDivisionsB: takeDivisions(item); return;
    case itemLayers:
        if (!readInt(item, &v)) return;
        // Zero layers are allowed here, while the trial radii below must be at least 1.
        if (v < 0) {
            reportNotice("The number of minimum layer should be greater than or equal to 0!");
            setInt(item, set ? set->minimumSlipLayers : windowState.windowMinimumLayers);
            return;
        }
        windowState.windowMinimumLayers = (int16_t)v;
        // The comma joins both assignments under the one condition. The window's value is taken
        // with or without a set; the set's old factor no longer counts after the change.
        if (set) set->minimumSlipLayers = (int16_t)v, set->computed = 0;
        return;
    case itemRadii:
        if (!readInt(item, &v)) return;
        if (v <= 0) {
            reportNotice("The number of trial radii should be greater than 0!");
            setInt(item, set ? set->trialRadiusCount : windowState.windowTrialRadii);
            return;
        }
        windowState.windowTrialRadii = (int16_t)v;
        if (set) set->trialRadiusCount = (int16_t)v, set->computed = 0;
        return;
    case itemRotation:
        // Before the rectangle is drawn there is nothing to turn, so the edit is ignored.
        if (!set || !set->defined || !readReal(item, &r)) return;
        set->rectangleRotation = r;
        setUpSlipGrid(*set);
        redrawSets();
        return;
    case itemContourMaximum: takeContourMaximum(); return;
    case itemHorizontal:
        // The seismic coefficients belong to the whole analysis and are shared by all sets.
        if (readReal(item, &r)) slopeStability().horizontalSeismicCoefficient = r;
        return;
    case itemVertical:
        if (readReal(item, &r)) slopeStability().verticalSeismicCoefficient = r;
        return;
    case itemName: {
        char text[dialogTextCapacity + 1] = "";
        // An emptied edit leaves the old name standing, and a name too long for the field is cut.
        if (set && getDialogItemText(safetyFactorWindow, item, text) && text[0])
            std::snprintf(set->name, sizeof set->name, "%s", text);
        return;
    }
    default: return;
    }
}

void readSetFile() {
    std::string path = chooseFilePath(false, safetyFactorWindow, safFilter, "saf", "", 0);
    if (path.empty()) return;
    if (!readSafetyFactorFile(path)) {
        reportNotice("The file is not a slope stability data file, or it is damaged: the sets are kept.");
        return;
    }
    // refreshSafetyFactorWindow fills the edits from the window's values and not from the set, so
    // the values read from the file are copied over first.
    if (SlipSurfaceSet* set = currentSlipSurfaceSet(); set && set->style == slipSurfaceCircleGrid && set->defined) {
        windowState.windowDivisionsA = set->divisionsA, windowState.windowDivisionsB = set->divisionsB;
        windowState.windowMinimumLayers = set->minimumSlipLayers, windowState.windowTrialRadii = set->trialRadiusCount;
    }
    slipFactorMap().contourFraction = 1.0;
    moveContourTrackbar();
    redrawSets();
    refreshSafetyFactorWindow();
    // The set read may be drawn already or still to be drawn, so the tool is chosen anew.
    selectSlipPickingTool();
}

void saveSetFile() {
    std::string name = modelFileName[0] ? std::string(modelFileName) : std::string("untitled");
    // Cuts at the first dot: dam.v2.mtr offers dam.saf. A name without a dot stays whole, since
    // substr then takes everything.
    name = name.substr(0, name.find('.')) + ".saf";
    std::string path = chooseFilePath(true, safetyFactorWindow, safFilter, "saf", name.c_str(), 0);
    if (path.empty()) return;
    if (!writeSafetyFactorFile(path)) reportNotice("The slope stability data file cannot be written.");
}

void printReport() {
    if (slopeStability().sets.empty()) return;
    std::string name = modelFileName[0] ? std::string(modelFileName) : std::string("untitled");
    name = name.substr(0, name.find('.')) + ".txt";
    std::string path = chooseFilePath(true, safetyFactorWindow, "Text files {*.txt}\0*.txt\0", "txt", name.c_str(), 0);
    if (path.empty()) return;
    // The message comes only when there was report text to write.
    if (!writeSlopeStabilityReport(path) && !slopeStabilityReportText().empty())
        reportNotice("The slope stability report cannot be written.");
}

bool showsAFactor() {
    for (const SlipSurfaceSet& set : slopeStability().sets)
        if (set.defined && set.computed) return true;
    return false;
}

bool anySetDefined() {
    for (const SlipSurfaceSet& set : slopeStability().sets)
        if (set.defined) return true;
    return false;
}

void stepSet(int by) {
    SlopeStability& s = slopeStability();
    int32_t next = s.currentSet + by;
    // Stops at both ends without wrapping: with 3 sets and the last one current, index 2, a step
    // forward gives 3 and is ignored.
    if (next < 0 || next >= (int32_t)s.sets.size()) return;
    s.currentSet = next;
    refreshSafetyFactorWindow();
    redrawSets();
    // The neighbouring set may have another style or no surface yet, and so need another tool.
    selectSlipPickingTool();
}

// The curves drawn for surfaces since the window opened.
void dropDrawnCurves() { dropCurvesFrom(windowState.curveCountAtOpen); }

// Only marks the curve. Turning it into a surface drops curves and changes the tool, which is left
// to trackSafetyFactorWindow. Curves drawn in step 2 are not marked.
void onSlipCurveDrawn() {
    if (safetyFactorWindow && windowState.pickingStep == 1) windowState.definitionPending = 1;
}

// Every full redraw of the view while the window is open: the sets go over the new picture.
void redrawWithSlipSurfaces(int16_t kind, bool updateScrollRange, bool rebuild) {
    // The order matters: the view is drawn, its picture is held, and only then are the sets drawn,
    // so the held picture is without the surfaces of this redraw.
    redrawGraphicView(kind, updateScrollRange, rebuild);
    if (!safetyFactorWindow) return;
    snapshotMainViewImage(false);
    prepareSlipNodalStresses();
    redrawSets();
}

// The tools selectSlipPickingTool chooses from. A new tool must be added here as well, or choosing
// it would close the window.
bool isSlipPickingTool(int16_t code) { return code == toolRectangle || code == toolCurve || code == toolReshapeCurve; }

// Follows the pointer in a loop of its own until the button is released, so the whole drag happens
// within one call.
void dragRectangle(SlipSurfaceSet& set, PixelPoint at) {
    SlipRectangleDrag drag;
    if (!beginSlipRectangleDrag(set, at.x, at.y, drag)) return;
    // A full copy, results included, to put back if the press turns out to be a plain click.
    const SlipSurfaceSet held = set;
    PixelPoint last = at;
    while (isPointerButtonDown()) {
        const PixelPoint p = pollPointerInView();
        // A resting pointer costs no new grid and no redraw.
        if (p.x == last.x && p.y == last.y) continue;
        last = p;
        followSlipRectangleDrag(set, drag, p.x, p.y);
        setUpSlipGrid(set);
        // Of the drag kinds only a turn updates the angle shown. setReal keeps the new text from
        // coming back through takeEdit.
        if (drag.kind == slipDragTurn) setReal(itemRotation, set.rectangleRotation);
        redrawSets();
    }
    // A release where the press was changes nothing, results included.
    if (last.x == at.x && last.y == at.y) {
        set = held;
        setReal(itemRotation, set.rectangleRotation);
    } else {
        setUpSlipGrid(set);
    }
    redrawSets();
    showMinimumSafetyFactor();
}

void dragCurvePoint(SlipSurfaceSet& set, PixelPoint at) {
    // A negative index means no point was taken, and the press then changes nothing.
    const int32_t k = nearestSlipCurvePoint(set, at.x, at.y);
    if (k < 0) return;
    const SlipSurfaceSet held = set;
    PixelPoint last = at;
    while (isPointerButtonDown()) {
        const PixelPoint p = pollPointerInView();
        if (p.x == last.x && p.y == last.y) continue;
        last = p;
        // Off the grid's faces the point goes where the pointer is in the model's plane.
        double point[3];
        if (!snapPixelToGrid(p.x, p.y, point)) {
            const int32_t w[2] = {p.x, p.y};
            windowPointToModel(w, point);
        }
        set.curvePoints[(size_t)k] = {point[0], point[1], 0.0};
        redrawSets();
    }
    // Compares the last place with the press, so a drag that ends where it began also counts as a
    // click and gets the old points and factor back.
    if (last.x == at.x && last.y == at.y) {
        set = held;
    } else {
        // The factor is worked out once at the release; during the drag only the drawing follows.
        // The search mesh is prepared first, as in finishSlipSurfaceDefinition.
        set.computed = 0;
        prepareSlipSearchMesh();
        computeSlipCurveFactor(set);
    }
    redrawSets();
    showMinimumSafetyFactor();
}

}  // namespace

SafetyFactorWindowState& safetyFactorWindowState() { return windowState; }

// Has to run after anything that changes the current set, its style or whether it is defined.
// Without a window or a set it leaves the tool alone.
void selectSlipPickingTool() {
    SlipSurfaceSet* set = currentSlipSurfaceSet();
    if (!safetyFactorWindow || !set) return;
    // 1 waits for a surface to be drawn, 2 lets presses drag the one there is.
    windowState.pickingStep = set->defined ? 2 : 1;
    if (windowState.pickingStep == 2) {
        selectTool(toolReshapeCurve);
    } else if (set->style == slipSurfaceCurve) {
        // The curve tool starts with the kind it finds: a polyline through the picks.
        if (toolState[wordCurrentTool] == toolCurve && curveKind != curvePolyline) selectTool(toolNone);
        curveKind = curvePolyline;
        selectTool(toolCurve);
    } else {
        selectTool(toolRectangle);
    }
}

void finishSlipSurfaceDefinition() {
    // Cleared before the checks, so a curve refused below is not tried again at the next call.
    windowState.definitionPending = 0;
    SlipSurfaceSet* set = currentSlipSurfaceSet();
    // Only a curve added since the window opened may become a surface: with 12 curves at opening
    // there must be at least 13 now.
    if (!safetyFactorWindow || !set || windowState.pickingStep != 1 || modelTables.curveCount <= windowState.curveCountAtOpen)
        return;
    // The last entry of the table is the newest curve.
    const Curve* curve = modelTables.curveTable[modelTables.curveCount - 1];
    if (set->style == slipSurfaceCircleGrid) {
        if (curve->kind != curveRectangle || curve->controlPointCount < 4) return;
        const double(*c)[3] = curve->controlPoints;
        // Corners 0 and 2 lie opposite each other. If they agree in x or in y the rectangle has no
        // area for a grid of centres.
        if (std::fabs(c[0][0] - c[2][0]) < 1e-6 || std::fabs(c[0][1] - c[2][1]) < 1e-6) {
            reportNotice("Invalid setting of the rectangle for slip circle centers.");
            // The curve goes but the step stays at 1, so another rectangle can be drawn.
            dropDrawnCurves();
            redrawSets();
            return;
        }
        // The grid runs its first divisions from the first corner to the second: the one
        // above or below it, whichever way round the rectangle was drawn.
        const int order[4] = {0, 3, 2, 1};
        // Tells whether the first edge runs more along x than along y. Corners (0,0), (4,0),
        // (4,2), (0,2) start along x, so they are taken as 0, 3, 2, 1: (0,0), (0,2), (4,2), (4,0).
        // The second corner is then above the first.
        const bool alongX = std::fabs(c[1][0] - c[0][0]) > std::fabs(c[1][1] - c[0][1]);
        for (int k = 0; k < 4; ++k) {
            const double* p = c[alongX ? order[k] : k];
            set->rectangleCorners[k] = {p[0], p[1], 0.0};
        }
        // The set takes the window's settings before the grid is laid, as the grid is built from
        // the set.
        set->divisionsA = windowState.windowDivisionsA, set->divisionsB = windowState.windowDivisionsB;
        set->minimumSlipLayers = windowState.windowMinimumLayers, set->trialRadiusCount = windowState.windowTrialRadii;
        setUpSlipGrid(*set);
        set->defined = 1;
        // A grid waits for Compute, while a curve in the other branch is a single surface and gets
        // its factor at once.
        set->computed = 0;
    } else {
        if (curve->controlPointCount < 2) return;
        // The points are appended below, so those of an earlier definition must go first.
        set->curvePoints.clear();
        for (int32_t k = 0; k < curve->controlPointCount; ++k)
            set->curvePoints.push_back({curve->controlPoints[k][0], curve->controlPoints[k][1], 0.0});
        set->defined = 1;
        set->computed = 0;
        prepareSlipSearchMesh();
        computeSlipCurveFactor(*set);
    }
    // The set now holds its own copy of the points, and the drawn curve is no longer needed in the
    // model.
    dropDrawnCurves();
    showMinimumSafetyFactor();
    redrawSets();
    // The set is defined now, so this moves on to step 2 and the reshape tool.
    selectSlipPickingTool();
}

// False means the press was not used here. It is taken only in step 2, when the current set has a
// surface to drag.
bool pressSafetyFactorSurface() {
    SlipSurfaceSet* set = currentSlipSurfaceSet();
    if (!safetyFactorWindow || !set || windowState.pickingStep != 2 || !set->defined) return false;
    const PixelPoint at = cursorPointInView();
    if (set->style == slipSurfaceCircleGrid) dragRectangle(*set, at);
    else dragCurvePoint(*set, at);
    return true;
}

// The place where a curve marked by onSlipCurveDrawn is finished; it has to be called repeatedly
// while the window is open.
void trackSafetyFactorWindow() {
    if (windowState.definitionPending) finishSlipSurfaceDefinition();
    probeSlipCentreUnderPointer();
}

void showMinimumSafetyFactor() {
    if (!safetyFactorWindow) return;
    // A start above real factors. A set whose factor is not below 1e29 counts as having none.
    double least = 1e29;
    bool found = false;
    // The least factor over all sets, not that of the current one. With factors 1.42 and 1.31 the
    // window shows 1.31 whichever set is chosen.
    for (const SlipSurfaceSet& set : slopeStability().sets)
        if (set.defined && set.computed && set.minimumFactor < least) least = set.minimumFactor, found = true;
    char text[64];
    if (found) std::snprintf(text, sizeof text, "Safety factor = %10.4g", least);
    else std::snprintf(text, sizeof text, "Safety factor not computed");
    setText(itemFactor, text);
    if (found) {
        enableDialogItem(safetyFactorWindow, itemContourMaximumTitle);
        enableDialogItem(safetyFactorWindow, itemContourMaximum);
        showContourMaximum();
        setReal(itemDisplayedMinimum, slipFactorMap().displayedMinimum);
        setReal(itemDisplayedMaximum, slipFactorMap().displayedMaximum);
        showDialogItem(safetyFactorWindow, itemDisplayedMinimum);
        showDialogItem(safetyFactorWindow, itemDisplayedMaximum);
    } else {
        disableDialogItem(safetyFactorWindow, itemContourMaximumTitle);
        disableDialogItem(safetyFactorWindow, itemContourMaximum);
        // The old maximum is blanked, since without a factor there is no range it could refer to.
        setText(itemContourMaximum, " ");
        hideDialogItem(safetyFactorWindow, itemDisplayedMinimum);
        hideDialogItem(safetyFactorWindow, itemDisplayedMaximum);
    }
    // Saving and printing need a drawn surface but no computed factor.
    for (int16_t item : {itemSave, itemPrint})
        anySetDefined() ? enableDialogItem(safetyFactorWindow, item) : disableDialogItem(safetyFactorWindow, item);
}

// Fills the window from the current set. It has to run after the current set or its style changes,
// and does nothing without a window or a set.
void refreshSafetyFactorWindow() {
    if (!safetyFactorWindow) return;
    SlipSurfaceSet* set = currentSlipSurfaceSet();
    if (!set) return;
    setText(itemName, set->name);
    checkRadioButton(safetyFactorWindow, itemCircle, itemCurve, set->style == slipSurfaceCurve ? itemCurve : itemCircle);
    // Method 0 is Bishop at control 13, method 3 is FEM at 16.
    checkRadioButton(safetyFactorWindow, itemBishop, itemFem, itemBishop + set->method);
    bool circle = set->style != slipSurfaceCurve;
    // A curve has no grid of centres and no trial radii, so these edits and their labels are
    // hidden for it.
    for (int16_t item : std::initializer_list<int16_t>{itemLayers, itemDivisionsA, itemDivisionsB, itemRadii, itemRotation, (int16_t)28, (int16_t)29,
                         (int16_t)30, (int16_t)31, (int16_t)32, itemContourMaximum, itemContourMaximumTitle})
        circle ? showDialogItem(safetyFactorWindow, item) : hideDialogItem(safetyFactorWindow, item);
    // Layers, divisions and radii come from the window's values, so the settings last typed carry
    // over from set to set.
    setInt(itemLayers, windowState.windowMinimumLayers);
    setInt(itemDivisionsA, windowState.windowDivisionsA);
    setInt(itemDivisionsB, windowState.windowDivisionsB);
    setInt(itemRadii, windowState.windowTrialRadii);
    setReal(itemRotation, set->rectangleRotation);
    setReal(itemHorizontal, slopeStability().horizontalSeismicCoefficient);
    setReal(itemVertical, slopeStability().verticalSeismicCoefficient);
    // FEM can be picked only when the model has been solved.
    analysisSetup.solutionState == statusSolved ? enableDialogItem(safetyFactorWindow, itemFem)
                                                : disableDialogItem(safetyFactorWindow, itemFem);
    showMinimumSafetyFactor();
}

void openSafetyFactorWindow() {
    int32_t assigned = 0, total = 0;
    std::vector<Element*> unassigned;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        if (const SurfaceMesh* mesh = modelTables.surfaceMeshTable[s])
            for (int32_t e = 0; e < mesh->elementCount; ++e) {
                ++total;
                if (mesh->elements[e]->propertySet) ++assigned;
                else unassigned.push_back(mesh->elements[e]);
            }
    // Also the answer for a model without elements, where both counts are 0.
    if (assigned == 0) {
        reportNotice("Element properties are not assigned!");
        return;
    }
    // Some elements have properties and some do not: those without are highlighted and the window
    // stays closed.
    if (assigned < total) {
        reportNotice("The highlighted elements are not assigned!");
        highlightUnassignedElements(unassigned.data(), (int32_t)unassigned.size());
        return;
    }
    // An open window is only raised. Going on would overwrite the saved tool, curve kind and curve
    // count with the window's own.
    if (isRunningCommand(commandSafetyFactorMode) && safetyFactorWindow) {
        raiseWindow(safetyFactorWindow);
        return;
    }
    // The question comes up only outside the geotechnical variant and with load conditions unmet;
    // answering no gives up the opening.
    if (!isGeotechnicalVariant() && !areLoadConditionsSatisfied() && !reportQuestion("Load conditions are not assigned!"))
        return;
    // Saved before leaveCurrentCommand, as ending the running command may change the tool.
    windowState.previousTool = (int16_t)toolState[wordCurrentTool];
    windowState.savedCurveKind = curveKind;
    // Curves from this count on are taken as the window's own and are dropped on leaving.
    windowState.curveCountAtOpen = modelTables.curveCount;
    windowState.definitionPending = 0;
    leaveCurrentCommand(commandSafetyFactorMode);
    setRunningCommand(commandSafetyFactorMode);
    // Given back on leaving, so curves drawn and dropped here do not leave the model marked as
    // changed.
    windowState.savedModelModified = modelFileState.modelModifiedFlag;
    // The restrained nodes are those whose held degrees of freedom the analysis counts.
    collectAnalysisElements();
    assignNodeDofCounts();
    prepareSlipNodalStresses();
    // The rest of the window works on a current set, so there has to be at least one.
    if (slopeStability().sets.empty()) addSlipSurfaceSet();
    safetyFactorWindow = createPlacedModelessDialog(safetyFactorDialog, "Safety Factor", &anchorToolPanel);
    // The command was set running above and must be taken back when no window comes up.
    if (!safetyFactorWindow) {
        setRunningCommand(commandNone);
        return;
    }
    if (WindowRef trackbar = contourTrackbar()) setTrackbarRange(trackbar, 0, 12000);
    // Drawn once for each opening; leaveSafetyFactorWindow deletes it and clears the handle.
    if (!windowState.colourBar)
        windowState.colourBar = drawFactorColourBar(dialogUnitsToPixelsX(colourBarWidth), dialogUnitsToPixelsY(colourBarHeight));
    if (windowState.colourBar) setStaticItemBitmap(safetyFactorWindow, itemColourBar, windowState.colourBar);
    moveContourTrackbar();
    const SlipFactorMap& map = slipFactorMap();
    const std::pair<int16_t, uint8_t> switches[] = {{itemGridPoints, map.showGridPoints}, {itemSlipCircle, map.showSlipCircle},
        {itemCurrentOnly, map.showCurrentOnly}, {itemComputeInstantly, map.computeInstantly},
        {itemRenderContours, map.renderContours}};
    for (const auto& [item, on] : switches) setCheckBox(safetyFactorWindow, item, on != 0);
    snapshotMainViewImage(false);
    refreshSafetyFactorWindow();
    redrawSets();
    // Installed only once the window exists. leaveSafetyFactorWindow takes both hooks out again.
    curveDrawnHook = onSlipCurveDrawn;
    // A wrapper already in place is kept, and then redraws do not bring the sets back through this
    // window's own.
    if (!redrawWrapper) redrawWrapper = redrawWithSlipSurfaces;
    selectSlipPickingTool();
}

void onFactorTrackbarScroll() {
    WindowRef trackbar = contourTrackbar();
    if (!trackbar) return;
    SlipFactorMap& map = slipFactorMap();
    map.contourFraction = contourFractionOfPosition(getTrackbarPosition(trackbar));
    // The position is worked out again from the fraction, so the thumb rests where that fraction
    // belongs.
    const int32_t position = contourTrackbarPosition(map.contourFraction);
    setTrackbarPosition(trackbar, position);
    // Scroll messages can repeat without a move; returning here saves a redraw of the sets.
    if (position == windowState.trackbarPosition) return;
    windowState.trackbarPosition = position;
    if (showsAFactor()) showContourMaximum();
    redrawSets();
}

// The null test matters: with the window closed contourTrackbar gives null, and a null control
// would match it.
bool isSafetyFactorTrackbar(WindowRef control) { return control && control == contourTrackbar(); }

void handleSafetyFactorWindowCommand(int16_t control, int16_t notification) {
    // Drops the reports that setText, setInt and setReal cause by their own writes.
    if (!safetyFactorWindow || windowState.filling) return;
    // Typing is sorted out first; the switch below handles buttons, radio buttons and check boxes.
    if (notification == notifyEditChange) {
        takeEdit(control);
        return;
    }
    SlipSurfaceSet* set = currentSlipSurfaceSet();
    switch (control) {
    case itemCompute:
        computeSafetyFactor();
        // New factors bring a new range, so the contour maximum starts again at the full fraction.
        slipFactorMap().contourFraction = 1.0;
        moveContourTrackbar();
        // Lets each range message appear once more for the new results.
        windowState.aboveRangeTold = windowState.belowRangeTold = 0;
        redrawSets();
        showMinimumSafetyFactor();
        return;
    case itemRead: readSetFile(); return;
    case itemSave: saveSetFile(); return;
    case itemPrint: printReport(); return;
    case itemNew:
        addSlipSurfaceSet();
        refreshSafetyFactorWindow();
        redrawSets();
        selectSlipPickingTool();
        return;
    case itemDelete:
        deleteSlipSurfaceSet();
        // Deleting the last set puts a fresh one in its place, so the window still has a set to
        // show.
        if (slopeStability().sets.empty()) addSlipSurfaceSet();
        refreshSafetyFactorWindow();
        redrawSets();
        selectSlipPickingTool();
        return;
    case itemPrevious: stepSet(-1); return;
    case itemNext: stepSet(1); return;
    case itemCircle: case itemCurve:
        if (!set) return;
        // A computed set is kept with its result and the new style goes to a set of its own. The
        // pointer is taken again because adding to the sets may move them in memory.
        if (set->computed) set = &addSlipSurfaceSet();
        // Without this the old surface would be read in the new style; cleared, it sends
        // selectSlipPickingTool back to drawing.
        set->defined = 0;
        set->style = control == itemCircle ? slipSurfaceCircleGrid : slipSurfaceCurve;
        refreshSafetyFactorWindow();
        redrawSets();
        selectSlipPickingTool();
        return;
    case itemGridPoints: case itemSlipCircle: case itemCurrentOnly: case itemComputeInstantly: case itemRenderContours: {
        SlipFactorMap& map = slipFactorMap();
        // Must stand in the order of the control numbers: Show current only is 19, and 19 - 17 = 2
        // picks the third entry.
        uint8_t* switches[] = {&map.showGridPoints, &map.showSlipCircle, &map.showCurrentOnly, &map.computeInstantly,
                               &map.renderContours};
        uint8_t& on = *switches[control - itemGridPoints];
        on = !on;
        setCheckBox(safetyFactorWindow, control, on != 0);
        // Turning instant computing off changes nothing in the view, so only that case goes
        // without a redraw.
        if (control != itemComputeInstantly || on) redrawSets();
        return;
    }
    default:
        // The distance from Bishop is the method: Janbu, control 15, gives 2.
        if (control >= itemBishop && control <= itemFem && set) {
            set->method = (int16_t)(control - itemBishop);
            // The factor held was found by the former method and no longer counts.
            set->computed = 0;
            checkRadioButton(safetyFactorWindow, itemBishop, itemFem, control);
        }
        return;
    }
}

// Called with the code of the command about to start. It keeps the window for its own command and
// tools; otherwise it undoes what openSafetyFactorWindow set up.
void leaveSafetyFactorWindow(int16_t newCode) {
    if (newCode == commandSafetyFactorMode) return;
    // The window's own tools draw and drag its surfaces.
    if (safetyFactorWindow && isSlipPickingTool(newCode)) return;
    // Each hook is cleared only if it is still this window's, so one installed by other code
    // stays.
    if (curveDrawnHook == onSlipCurveDrawn) curveDrawnHook = nullptr;
    if (redrawWrapper == redrawWithSlipSurfaces) redrawWrapper = nullptr;
    if (safetyFactorWindow) destroyWindow(safetyFactorWindow);
    // Cleared before the redraw and the tool change below, so the functions they reach see the
    // window as closed.
    safetyFactorWindow = nullptr;
    windowState.definitionPending = 0;
    dropDrawnCurves();
    // Follows destroyWindow, because the picture control was showing this bitmap.
    if (windowState.colourBar) deleteGdiObject(windowState.colourBar);
    windowState.colourBar = nullptr;
    slopeStability().crossings.clear();
    slopeStability().slices.clear();
    forgetSlipSearchMesh();
    // Comes after the drawn curves are dropped, so a mark left by dropping them is overwritten
    // too.
    modelFileState.modelModifiedFlag = windowState.savedModelModified;
    if (currentViewWindow) redrawModelView();
    finishCommandExit();
    // The tool was current before the window opened: giving it back asks nothing.
    windowState.restoringTool = 1;
    selectTool(windowState.previousTool);
    windowState.restoringTool = 0;
    // selectSlipPickingTool may have set the kind to a polyline; the kind in use before the window
    // opened returns here.
    curveKind = windowState.savedCurveKind;
}
