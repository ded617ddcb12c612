// The "Traveling Load" panel. It edits the model's one train and its path: every edit
// marks the model changed and, where the positions depend on it, makes them be laid out
// again; the apply switch cannot stay on without loads or without a path.
#include "results/traveling_load_panel.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/traveling_load_run.h"
#include "analysis/elements/traveling_load_files.h"
#include "analysis/elements/traveling_loads.h"
#include "analysis/options/results_discard.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/point_graph.h"
#include "graphics/views/pick_candidates.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/selection_tools.h"
#include "graphics/views/views.h"
#include "session/selection_state.h"
#include "model/model_records.h"
#include "platform/drawing_targets.h"
#include "model/analysis_kind.h"
#include "model/companion_files.h"
#include "model/model_file_layout.h"
#include "model/project_setup.h"
#include "platform/child_processes.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/file_references.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "results/member_diagrams.h"
#include "results/traveling_diagram_panel.h"
#include "results/traveling_envelopes.h"
#include "results/unit_system.h"
#include "session/running_command.h"
#include "session/command_codes.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// Lets the user edit the load pattern and path held in travelingLoad, and draws the train both in
// the panel's small picture and in the model view. Control notifications reach panelProc, which
// hands them to handleTravelingLoadPanelCommand; that changes the pattern, clears the position
// layout where needed and ends in afterCommand, which redraws and rechecks the apply switch. The
// drawing routines share one arrow scale, which setTravelingLoadSymbolScale turns on before arrows
// are drawn and turns off afterwards. The view routines turn a stored position into a path
// distance, then into model points, then into window pixels. Clearing the path can be undone and
// redone through the last action kept in toolState.
TravelingLoadPanel travelingLoadPanel{nullptr, 0, {1.0, 1.0}, 0};

namespace {

constexpr uint16_t staticPanelDialog = 552, dynamicPanelDialog = 559;
constexpr double editLimit = 1e29;

// Dialog 559 is dialog 552 with the speed at its foot.
const DialogItemTemplate panelItems[] = {
    {travelAssign, itemDefaultButton, "Assign", 4, 4, 46, 14, 0},
    {travelUnassign, itemPushButton, "Unassign", 54, 4, 46, 14, 0},
    {travelApply, itemCheckBox, "Apply traveling load", 4, 22, 120, 10, 0},
    {travelShowResultant, itemCheckBox, "Show the resultant", 4, 34, 120, 10, 0},
    {travelLibrary, itemComboBox, "", 4, 48, 160, 120, 0},
    {travelLibraryHelp, itemPushButton, "?", 168, 47, 16, 13, 0},
    {travelPreview, itemCanvas, "", 4, 64, 180, 90, 0},
    {travelTrackbarPlace, itemStaticText, "", 4, 158, 100, 14, itemStyleHidden},
    {travelScaleTrackbar, itemTrackbar, "", 4, 158, 100, 14, 0},
    {travelNegate, itemPushButton, "+/-", 110, 158, 34, 14, 0},
    {travelMirror, itemPushButton, "<->", 150, 158, 34, 14, 0},
    {200, itemStaticText, "Load direction", 4, 178, 60, 10, 0},
    {travelDirection, itemComboBox, "", 66, 176, 40, 60, 0},
    {travelList, itemListView, "", 4, 192, 180, 78, 0},
    {travelRowNumber, itemStaticText, "", 4, 276, 16, 10, 0},
    {travelRowPosition, itemEdit, "", 22, 274, 60, 12, 0},
    {travelRowMagnitude, itemEdit, "", 86, 274, 60, 12, 0},
    {travelAdd, itemPushButton, "Add", 4, 290, 34, 14, 0},
    {travelDelete, itemPushButton, "Delete", 40, 290, 34, 14, 0},
    {travelRead, itemPushButton, "Read", 76, 290, 34, 14, 0},
    {travelSave, itemPushButton, "Save", 112, 290, 34, 14, 0},
    {travelFormatHelp, itemPushButton, "?", 148, 290, 16, 14, 0},
    {travelUniformOn, itemCheckBox, "Uniform Load", 4, 310, 80, 10, 0},
    {travelUniformWLabel, itemStaticText, "w=", 4, 324, 12, 10, 0},
    {travelUniformW, itemEdit, "", 16, 322, 42, 12, 0},
    {travelUniformXLabel, itemStaticText, "x=", 62, 324, 12, 10, 0},
    {travelUniformX, itemEdit, "", 74, 322, 42, 12, 0},
    {travelUniformLLabel, itemStaticText, "L=", 120, 324, 12, 10, 0},
    {travelUniformL, itemEdit, "", 132, 322, 42, 12, 0},
    {201, itemStaticText, "Speed", 4, 342, 30, 10, 0},
    {travelSpeed, itemEdit, "", 36, 340, 50, 12, 0},
    {travelSpeedUnit, itemStaticText, "distance/time", 90, 342, 80, 10, 0},
};
// Counts the full list, speed items included. The static template uses this count less 3, which
// cuts off the speed label, edit and unit, so those three must stay last in panelItems.
constexpr int32_t panelItemCount = (int32_t)(sizeof panelItems / sizeof panelItems[0]);

// Declared ahead of its body because the templates below store its address.
intptr_t panelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);

const DialogTemplate panelTemplates[] = {
    {staticPanelDialog, "Traveling Load", 188, 340, panelItems, panelItemCount - 3, panelProc},
    {dynamicPanelDialog, "Traveling Load", 188, 358, panelItems, panelItemCount, panelProc},
};
DialogTemplateTable panelTemplateTable(panelTemplates, 2);

TravelingLoadPanel& panel() { return travelingLoadPanel; }
TravelingLoadPattern& pattern() { return travelingLoad.pattern; }
// Null while the panel is closed, and refreshTravelingLoadPanel also relies on null for a control
// the open template lacks: the speed edit and its unit exist in the dynamic dialog alone.
WindowRef item(int16_t id) { return panel().window ? getDialogItem(panel().window, id) : nullptr; }

// Pixels per unit force of the traveling-load arrows while the symbol scale is on.
double arrowPixelsPerForce = 1.0;
// Kept from one preview drawing to the next and released in closeTravelingLoadPanel.
OffscreenImage previewImage{};

void changed() { modelFileState.modelModifiedFlag = 1; }
// Marks the laid-out load positions as stale. Call it after an edit that can move the train or
// change where it may stand; a change of speed leaves the layout as it is.
void invalid() { travelingLoadRun.positions.valid = 0; }

// Keeps the library box in step with the pattern: after an edit the entry that now matches is
// looked up again, so a changed train does not stay listed under its old name. With no entries
// loaded there is nothing to select and the box is left alone.
void sync() {
    TravelingLoadLibrary& library = travelingLoad.library;
    if (library.entries.empty()) return;
    library.selected = findMatchingLibraryEntry();
    if (WindowRef combo = item(travelLibrary)) setControlSelection(combo, library.selected);
}

void showText(int16_t id, const char* format, double value) {
    char text[64];
    snprintf(text, sizeof text, format, value);
    // Held while the text is set, because setting an edit's text raises the same change
    // notification as typing. handleTravelingLoadPanelCommand drops notifications while controls
    // are being filled; otherwise the rounded "%g" text would be read back into the pattern.
    FillingControls filling;
    setDialogItemText(panel().window, id, text);
}

// Shows the number, position and magnitude of the selected load under the list, or hides all three
// when the selected row is outside the list. An empty pattern gives that case, since
// refreshTravelingLoadPanel then sets the row to -1.
void showSelectedRow() {
    int16_t row = panel().selectedLoadRow;
    bool shown = row >= 0 && row < pattern().pointLoadCount;
    for (int16_t id : {travelRowNumber, travelRowPosition, travelRowMagnitude}) {
        if (shown) showDialogItem(panel().window, id);
        else hideDialogItem(panel().window, id);
    }
    if (!shown) return;
    // Rows count from 0 inside the program and from 1 on the panel.
    showText(travelRowNumber, "%.0f", row + 1.0);
    showText(travelRowPosition, "%g", pattern().position[row]);
    showText(travelRowMagnitude, "%g", pattern().magnitude[row]);
}

// Rebuilds the list from the pattern, so it suits changes that touch many rows. A typed edit
// changes its one cell in takeRowEdit instead, which leaves the edit being typed in untouched.
void fillLoadList() {
    WindowRef list = item(travelList);
    if (!list) return;
    FillingControls filling;
    clearListView(list);
    char text[64];
    for (int16_t i = 0; i < pattern().pointLoadCount; ++i) {
        snprintf(text, sizeof text, "%d", i + 1);
        int32_t row = addListViewRow(list, text);
        snprintf(text, sizeof text, "%g", pattern().position[i]);
        setListViewCell(list, row, 1, text);
        snprintf(text, sizeof text, "%g", pattern().magnitude[i]);
        setListViewCell(list, row, 2, text);
    }
    showSelectedRow();
}

void showUniformItems() {
    bool on = pattern().uniformLoadOn != 0;
    setButtonCheckState(item(travelUniformOn), on ? 1 : 0);
    for (int16_t id : {travelUniformWLabel, travelUniformW, travelUniformXLabel, travelUniformX, travelUniformLLabel,
                       travelUniformL}) {
        if (on) showDialogItem(panel().window, id);
        else hideDialogItem(panel().window, id);
    }
}

// Enables the switch when there are both loads and a path, without turning it on. When either is
// missing it clears the pattern's flag as well as the check mark, so that the solver's flag and
// the panel agree.
void keepApplySwitchSound() {
    if (hasTravelingLoads() && travelingLoad.path.elementCount > 0) {
        enableDialogItem(panel().window, travelApply);
        return;
    }
    pattern().applyTravelingLoad = 0;
    setButtonCheckState(item(travelApply), 0);
    disableDialogItem(panel().window, travelApply);
}

// The arrow of a force at a window point along an axis of the preview (0 across, else
// up the picture); the tail is returned.
PixelPoint drawPreviewArrow(PixelPoint head, double value, int16_t direction) {
    // With the scale on, the factor 30 cancels the 30 in setTravelingLoadSymbolScale, so the
    // largest load becomes 50 pixels long at display factor 1. With loads of 20 and 10 the arrows
    // are 50 and 25 pixels long.
    double length = std::fabs(value) * arrowPixelsPerForce * 30.0;
    double sign = value < 0 ? -1.0 : 1.0;
    // Positive loads point along +X (right) or +Y (up, which is -y on the window).
    double ux = direction == 0 ? sign : 0.0, uy = direction == 0 ? 0.0 : -sign;
    PixelPoint tail{head.x - (int32_t)std::lround(length * ux), head.y - (int32_t)std::lround(length * uy)};
    moveToPoint(tail.x, tail.y);
    lineToPoint(head.x, head.y);
    // The two barbs go back 6 pixels along the shaft and 3 to either side. For an arrow pointing
    // right at (100, 80) they end at (94, 83) and (94, 77).
    int32_t bx = (int32_t)std::lround(-ux * 6), by = (int32_t)std::lround(-uy * 6);
    moveToPoint(head.x, head.y);
    lineToPoint(head.x + bx - (int32_t)(uy * 3), head.y + by + (int32_t)(ux * 3));
    moveToPoint(head.x, head.y);
    lineToPoint(head.x + bx + (int32_t)(uy * 3), head.y + by - (int32_t)(ux * 3));
    return tail;
}

// The label's left edge: centred on the tail, kept inside the picture.
int32_t previewTextLeft(int32_t tailX, int32_t length, const PixelRect& r) {
    // Reckons 8 pixels per character, so half the text is 4 per character. A three-character label
    // on a tail at 195 in a picture ending at 200 would start at 183 and end at 207; it is moved
    // to 173, ending 3 pixels inside the edge. The right edge is tested last and wins when a text
    // is too long for both.
    int32_t left = std::max(tailX - 4 * length, r.left + 3);
    if (left + 8 * length > r.right - 3) left = r.right - 8 * length - 3;
    return left;
}

void drawPreviewLabel(int32_t tailX, int32_t tailY, const char* text, const PixelRect& r) {
    int32_t length = (int32_t)strlen(text);
    // The text sits just above the tail, but its top stays at least 9 pixels below the picture's
    // top edge, so a long arrow cannot push its label out of sight.
    drawTextAt(previewTextLeft(tailX, length, r), std::max(tailY - 2 - 13, r.top + 9), text);
}

// Draws the whole picture into previewImage and hands it to the canvas at the end, from the same
// layout for loads, uniform load and resultant. It can be called at any time: without a panel or
// canvas it returns at once. An empty pattern still gets a white field and a frame, which wipes
// off the former train.
void drawPreview() {
    WindowRef canvas = item(travelPreview);
    PixelRect r;
    if (!canvas || !getPointGraphCanvas(canvas, &r)) return;
    PointGraphDrawing drawing{};
    if (!beginPointGraphDrawing(&previewImage, canvas, r, &drawing)) return;
    eraseRectToWhite(r.left, r.top, r.right, r.bottom);
    const TravelingLoadPattern& p = pattern();
    if (p.pointLoadCount > 0 || p.uniformLoadOn) {
        TravelingPreviewLayout layout = layOutTravelingPreview(r);
        selectPen(drawing.grey);
        drawGraphSegment(r.left + layout.margin, layout.baseY, r.right - layout.margin, layout.baseY);
        setTravelingLoadSymbolScale(true);
        PenRef purple = createSolidPen(2, travelingLoadColour());
        PenRef kept = selectPen(purple);
        int16_t direction = p.loadDirection;
        char text[64];
        for (int16_t i = 0; i < p.pointLoadCount; ++i) {
            // Skipped here as in layOutTravelingPreview, which leaves such loads out of the
            // extent; the two tests belong together.
            if (std::fabs(p.magnitude[i]) < 1e-6) continue;
            PixelPoint head{travelingPreviewX(layout, r, p.position[i]), layout.baseY};
            PixelPoint tail = drawPreviewArrow(head, p.magnitude[i], direction);
            snprintf(text, sizeof text, "%g", std::fabs(p.magnitude[i]));
            drawPreviewLabel(tail.x, tail.y, text, r);
        }
        if (p.uniformLoadOn && std::fabs(p.uniformIntensity) > 1e-6) {
            // The intensity is brought to the size of a point load by symbolScaleRatio, the same
            // product that setTravelingLoadSymbolScale compares with the magnitudes. The label
            // below shows the unscaled intensity.
            double w = p.uniformIntensity * p.symbolScaleRatio;
            PixelPoint a{travelingPreviewX(layout, r, p.uniformStart), layout.baseY};
            PixelPoint b{travelingPreviewX(layout, r, p.uniformStart + p.uniformLength), layout.baseY};
            PixelPoint ta = drawPreviewArrow(a, w, direction), tb = drawPreviewArrow(b, w, direction);
            drawGraphSegment(ta.x, ta.y, tb.x, tb.y);
            snprintf(text, sizeof text, "w = %g", std::fabs(p.uniformIntensity));
            drawPreviewLabel((ta.x + tb.x) / 2, std::min(ta.y, tb.y), text, r);
        }
        if (p.showResultant) {
            TravelingResultant R = computeTravelingLoadResultant();
            // Without a finite offset the resultant has no place on the picture and is left out.
            if (std::isfinite(R.offset)) {
                selectPen(drawing.grey);
                PixelPoint head{travelingPreviewX(layout, r, R.offset), layout.baseY};
                PixelPoint tail = drawPreviewArrow(head, R.symbolValue, direction);
                snprintf(text, sizeof text, "=%g", std::fabs(R.resultant));
                drawTextAt(tail.x + 10, tail.y - 13, text);
            }
        }
        // The purple pen must be out of the drawing before it is deleted, so the former pen is
        // selected first.
        selectPen(kept);
        deleteGdiObject(purple);
        setTravelingLoadSymbolScale(false);
    }
    selectPen(drawing.grey);
    drawRectangleOutline(r.left, r.top, r.right, r.bottom);
    endPointGraphDrawing(&previewImage, canvas, &drawing);
}

// What follows every command: the preview, the view, the apply switch.
void afterCommand() {
    drawPreview();
    if (currentViewWindow) requestRedraw(viewRedrawModel);
    keepApplySwitchSound();
}

// Reads a number from an edit and leaves value untouched on failure: unreadable text, a value that
// is not finite, or one beyond 1e29 in size. Callers return on false, so half-typed text does not
// disturb the pattern.
bool readEdit(int16_t id, double* value) {
    char text[dialogTextCapacity];
    double v = 0.0;
    if (!getDialogItemText(panel().window, id, text) || !parseRealField(text, &v)) return false;
    if (!std::isfinite(v) || std::fabs(v) > editLimit) return false;
    *value = v;
    return true;
}

// Runs on each change of the text, not when the edit is left. The value goes to the pattern and to
// the matching list cell, column 1 for the position and 2 for the magnitude; the edit itself is
// not rewritten, which would disturb the typing.
void takeRowEdit(int16_t id) {
    int16_t row = panel().selectedLoadRow;
    if (row < 0 || row >= pattern().pointLoadCount) return;
    double v;
    if (!readEdit(id, &v)) return;
    (id == travelRowPosition ? pattern().position : pattern().magnitude)[row] = v;
    char text[64];
    snprintf(text, sizeof text, "%f", v);
    FillingControls filling;
    setListViewCell(item(travelList), row, id == travelRowPosition ? 1 : 2, text);
    sync();
    changed();
    invalid();
}

// Serves the three uniform-load edits; a control that is neither the intensity nor the start is
// taken as the length, so it must not be called for other edits.
void takeUniformEdit(int16_t id) {
    double v;
    if (!readEdit(id, &v)) return;
    if (id == travelUniformW) pattern().uniformIntensity = v;
    else if (id == travelUniformX) pattern().uniformStart = v;
    else pattern().uniformLength = v;
    changed();
    invalid();
    sync();
}

void assignPath() { assignTravelingLoadToSelection(); }

// Asks before results are discarded and returns false when the user declines, with path and
// pattern unchanged. True means the assignment was carried out, even if the selection gave no
// path.
bool assignSelectedCurvesAsPath() {
    if (!confirmDiscardResults(0, "Assigning the traveling load", 0)) return false;
    // Must be read before the assignment. Only the first path turns the apply switch on by itself;
    // replacing an existing path keeps the user's choice, so a switch turned off stays off.
    bool wasEmpty = travelingLoad.path.elementCount == 0;
    assignTravelingPath();
    if (wasEmpty && travelingLoad.path.elementCount > 0 && !pattern().applyTravelingLoad) {
        pattern().applyTravelingLoad = 1;
        enableDialogItem(panel().window, travelApply);
        setButtonCheckState(item(travelApply), 1);
    }
    invalid();
    changed();
    return true;
}

std::string libraryPath() { return programFolder() + "/TravelLoadLib.txt"; }

void readDataFile() {
    const char *filter, *extension;
    getDataFileFilter(travelingLoadFileCode, &filter, &extension);
    std::string path = chooseFilePath(false, panel().window, filter, extension, "", 0);
    // A cancelled choice and a failed read both end here, before the model is marked changed.
    if (path.empty() || !readTravelingLoadFile(path)) return;
    changed();
    invalid();
    refreshTravelingLoadPanel();
}

void saveDataFile() {
    const char *filter, *extension;
    getDataFileFilter(travelingLoadFileCode, &filter, &extension);
    std::string path = chooseFilePath(true, panel().window, filter, extension, "untitled.txt", 0);
    if (path.empty()) return;
    FILE* file = fopen(path.c_str(), "w");
    bool written = file && writeTravelingLoadFile(file);
    // Output is buffered, so a full disk may show up only when the file is closed. The result of
    // fclose therefore counts as part of the writing, and a failure there gives the same notice as
    // a file that could not be opened.
    if (file && fclose(file) != 0) written = false;
    if (!written) showNotice("File creation error!");
}

void showHelp(const char* text) { showNotice(text); }

const char* const libraryHelp =
    "TravelLoadLib.txt in the program's folder holds the library: per train a line with its name, a line with "
    "the number of point loads and 1 or 0 for a uniform load, a line per point load (position, magnitude), "
    "then the uniform load's intensity and length when it has one.";
const char* const formatHelp =
    "A traveling load data file: the code 45, a line with the number of point loads (0 to 30) and 1 or 0 for "
    "a uniform load, a line per point load (position, magnitude), then the uniform load's two values.";

// Closing goes through the command exit and does not destroy the window here, so that the running
// command ends together with its panel.
void closeFromBox() { leaveCurrentCommand(commandNone); }

// Turns window messages into panel commands. Initialisation is answered before the suppression
// test; the other messages are ignored while messageSuppressionFlag is set. Returning 0 leaves a
// message to the dialog's default handling.
intptr_t panelProc(WindowRef, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgInitDialog) return 1;
    if (messageSuppressionFlag) return 0;
    switch (message) {
    // The panel has one trackbar, so a scroll message needs no check of its sender.
    case msgHorizontalScroll: handleTravelingLoadPanelCommand(travelScaleTrackbar, 0); return 1;
    case msgCommand: {
        // The low 16 bits of the word hold the control's number and the high 16 bits the
        // notification. A cancel with no control behind it closes the panel.
        int16_t control = (int16_t)(word & 0xffff);
        if (control == itemCancel && lng == 0) {
            closeFromBox();
            return 1;
        }
        handleTravelingLoadPanelCommand(control, (uint16_t)((word >> 16) & 0xffff));
        return 1;
    }
    case msgNotify: {
        const auto* header = (const NotifyHeader*)lng;
        if (!header || header->item != travelList || header->code != notifyListViewClick) return 0;
        // The row comes from the list's own current row and not from the notification.
        handleTravelingLoadListClick(getListViewCurrentRow(getDialogItem(panel().window, travelList)));
        return 1;
    }
    case msgClose: closeFromBox(); return 1;
    default: return 0;
    }
}

}  // namespace

bool assignTravelingLoadToSelection() {
    if (!panel().window) return false;
    return assignSelectedCurvesAsPath();
}

void registerTravelingLoadPickHandOff() {
    PickHandOffHook hook;
    // The window is asked for when the hook is used, so registering once is enough although the
    // panel opens and closes later.
    hook.window = [] { return panel().window; };
    hook.assign = assignTravelingLoadToSelection;
    registerPickHandOff(hook);
}

// The first test matters: with both windows null the comparison alone would report an active
// panel.
bool travelingLoadPanelActive() { return panel().window && panel().window == activeAttributeWindow; }

// The result says whether the command belonged to this panel, not whether something was cleared:
// with an empty path, or when the user declines, it is still true, so that the caller does not
// pass the clear on. False means the panel is not the active one.
bool clearTravelingLoadPath() {
    if (!travelingLoadPanelActive()) return false;
    if (travelingLoad.path.elementCount == 0) return true;
    if (!confirmDiscardResults(0, "Deleting the traveling load", 0)) return true;
    // Taken before the path goes, because unassigning turns the switch off and
    // undoTravelingLoadClear needs the former state.
    panel().applyAtClear = pattern().applyTravelingLoad;
    unassignTravelingPath();
    clearCurveSelectionAndRestoreView();
    changed();
    resetSolutionState(1);
    invalid();
    // These two marks are what undo and redo test. Undo later clears undoAvailable but leaves the
    // last action standing, which is how redoTravelingLoadClear still recognises its turn.
    toolState[wordLastAction] = actionAttributeCleared;
    selectionState.undoAvailable = 1;
    refreshDiagramView();
    afterCommand();
    return true;
}

// Acts only when the panel is active, the last action was a clear, it has not been undone yet and
// a saved path exists; otherwise it returns false without changing anything.
bool undoTravelingLoadClear() {
    if (!travelingLoadPanelActive() || !selectionState.undoAvailable ||
        toolState[wordLastAction] != actionAttributeCleared || travelingLoad.path.savedCount <= 0)
        return false;
    restoreTravelingPath();
    // The switch the clear turned off comes back with its path.
    if (panel().applyAtClear && hasTravelingLoads()) pattern().applyTravelingLoad = 1;
    changed();
    resetSolutionState(0);
    invalid();
    selectionState.undoAvailable = 0;
    // Sets the switch from the restored flag; afterCommand then checks it against loads and path,
    // and turns it off again if the loads have been deleted since the clear.
    enableDialogItem(panel().window, travelApply);
    setButtonCheckState(item(travelApply), pattern().applyTravelingLoad ? 1 : 0);
    refreshDiagramView();
    afterCommand();
    redrawSelectionHighlight();
    return true;
}

// Redo is the clear run once more: it asks again about discarding results and makes undo available
// again.
bool redoTravelingLoadClear() {
    return travelingLoadPanelActive() && toolState[wordLastAction] == actionAttributeCleared && clearTravelingLoadPath();
}

// Finds the span of the visible symbols and the scale that fits it into the picture. Few symbols
// get wide margins (40 pixels for up to two, 20 for three, 10 beyond), the uniform load counting
// as one. In a picture 280 wide, loads at 0 and 10 give (280 - 80) / 10 = 20 pixels per unit.
TravelingPreviewLayout layOutTravelingPreview(const PixelRect& r) {
    const TravelingLoadPattern& p = pattern();
    TravelingPreviewLayout layout{0, 1e300, -1e300, 0.0, 10, r.bottom - 20};
    for (int16_t i = 0; i < p.pointLoadCount; ++i) {
        if (std::fabs(p.magnitude[i]) <= 1e-6) continue;
        layout.xmin = std::min(layout.xmin, p.position[i]);
        layout.xmax = std::max(layout.xmax, p.position[i]);
        ++layout.symbols;
    }
    if (p.uniformLoadOn && std::fabs(p.uniformIntensity) > 1e-6) {
        for (double x : {p.uniformStart, p.uniformStart + p.uniformLength}) {
            layout.xmin = std::min(layout.xmin, x);
            layout.xmax = std::max(layout.xmax, x);
        }
        ++layout.symbols;
    }
    // Replaces the huge starting limits, which would otherwise go into the extent and the position
    // arithmetic.
    if (layout.symbols == 0) layout.xmin = layout.xmax = 0.0;
    layout.margin = layout.symbols <= 2 ? 40 : layout.symbols == 3 ? 20 : 10;
    double extent = layout.xmax - layout.xmin;
    // A single load, or several at one place, has no extent to divide by. Scale 0 then puts
    // everything at the left margin.
    layout.scale = extent < 1e-6 ? 0.0 : (r.right - r.left - 2.0 * layout.margin) / extent;
    return layout;
}

// Goes with the layout made for the same rectangle. With margin 40 and 20 pixels per unit from
// xmin 0, a load at 4 stands 40 + 80 = 120 pixels from the left edge.
int32_t travelingPreviewX(const TravelingPreviewLayout& layout, const PixelRect& r, double position) {
    return r.left + layout.margin + (int32_t)std::lround((position - layout.xmin) * layout.scale);
}

// Brackets a drawing: on saves the arrow scale and sets one fitted to the largest load, off puts
// the saved scale back. The calls must come in pairs and must not nest, since a second on would
// save the fitted scale as the one to restore. An off without an on changes nothing but the flag.
void setTravelingLoadSymbolScale(bool on) {
    TravelingLoadPanel& k = panel();
    const TravelingLoadPattern& p = pattern();
    if (!on) {
        if (k.symbolScaleOn) arrowPixelsPerForce = k.savedSymbolScales[0];
        k.symbolScaleOn = 0;
        return;
    }
    k.savedSymbolScales[0] = arrowPixelsPerForce;
    k.savedSymbolScales[1] = arrowPixelsPerForce * p.symbolScaleRatio;
    k.symbolScaleOn = 1;
    double M = 0.0;
    for (int16_t i = 0; i < p.pointLoadCount; ++i) M = std::max(M, std::fabs(p.magnitude[i]));
    if (p.uniformLoadOn) M = std::max(M, std::fabs(p.uniformIntensity * p.symbolScaleRatio));
    // With a largest load of 20 and display factor 1 this is 50 / 600 = 0.0833, and 20 * 0.0833 *
    // 30 gives 50 pixels. When all loads are zero the scale is kept as it was, which avoids
    // dividing by zero.
    if (M > 0.0) arrowPixelsPerForce = 50.0 / (M * 30.0) * p.loadDisplayFactor;
}

// The trackbar is logarithmic: 1000 steps double the arrows. Position 6000 stands for factor 1,
// 7000 for 2, and the ends 0 and 12000 for 1/64 and 64.
double travelingDisplayFactorOf(int32_t position) { return std::pow(2.0, (position - 6000) / 1000.0); }
// The inverse of travelingDisplayFactorOf; the factor must be above zero for the logarithm to
// exist.
int32_t travelingTrackbarPositionOf(double factor) { return (int32_t)(1000.0 * std::log2(factor) + 6000.0); }

// A second call with the panel open just raises it. Otherwise the former command is left first,
// curve selection is made the tool so that a path can be picked, and the library is read before
// its box is filled. If the window cannot be made, the command is ended again.
void openTravelingLoadPanel() {
    TravelingLoadPanel& k = panel();
    if (toolState[wordCurrentCommand] == commandTravelingLoadPanel || (k.window && k.window == activeAttributeWindow)) {
        if (k.window) raiseWindow(k.window);
        return;
    }
    k.selectedLoadRow = 0;
    leaveCurrentCommand(commandTravelingLoadPanel);
    selectTool(toolSelectCurve);
    setRunningCommand(commandTravelingLoadPanel);
    readTravelingLoadLibrary(libraryPath());
    uint16_t number = isDynamicStructural() ? dynamicPanelDialog : staticPanelDialog;
    WindowRef dialog = createAttributeWindowWith(number, "Traveling Load", panelProc);
    if (!dialog) {
        finishCommandExit();
        return;
    }
    // Both must be set before the controls are filled, since item() looks them up through the
    // panel's window and travelingLoadPanelActive compares the two.
    k.window = activeAttributeWindow = dialog;
    hideDialogItem(dialog, travelTrackbarPlace);
    {
        FillingControls filling;
        if (WindowRef bar = item(travelScaleTrackbar)) setTrackbarRange(bar, 0, 12000);
        WindowRef library = item(travelLibrary);
        for (const TravelingLoadLibraryEntry& e : travelingLoad.library.entries) addControlString(library, e.name);
        setControlSelection(library, travelingLoad.library.selected);
        WindowRef direction = item(travelDirection);
        for (const char* axis : {"X", "Y", "Z"}) addControlString(direction, axis);
        setControlSelection(direction, pattern().loadDirection);
        WindowRef list = item(travelList);
        addListViewColumn(list, "No", 30);
        addListViewColumn(list, "Position", 50);
        addListViewColumn(list, "Magnitude", 90);
    }
    refreshTravelingLoadPanel();
    keepApplySwitchSound();
    enableDialogItem(dialog, travelUnassign);
    enableAttributeMenuForOpenWindow();
    if (currentViewWindow) requestRedraw(viewRedrawModel);
}

// Brings every control in line with the pattern after a change made elsewhere than in the
// controls, such as a file read, a library choice or an added row. Does nothing while the panel is
// closed.
void refreshTravelingLoadPanel() {
    TravelingLoadPanel& k = panel();
    if (!k.window) return;
    // Deleting the last of three loads moves the selection from row 2 to row 1; with no loads left
    // it becomes -1, which showSelectedRow takes as nothing to show.
    if (k.selectedLoadRow >= pattern().pointLoadCount) k.selectedLoadRow = (int16_t)(pattern().pointLoadCount - 1);
    fillLoadList();
    // Mirroring reverses the order of the loads along the train, so the button is offered from two
    // loads on.
    if (pattern().pointLoadCount >= 2) showDialogItem(k.window, travelMirror);
    else hideDialogItem(k.window, travelMirror);
    showUniformItems();
    showText(travelUniformW, "%g", pattern().uniformIntensity);
    showText(travelUniformX, "%g", pattern().uniformStart);
    showText(travelUniformL, "%g", pattern().uniformLength);
    if (item(travelSpeed)) showText(travelSpeed, "%g", pattern().speed);
    if (item(travelSpeedUnit)) {
        // Length per time in the model's units; without units the words.
        char unit[64] = "";
        if (currentUnitSystem.unitsOn) getUnitText(resultUnitTable[unitRecordVelocity], unit, sizeof unit);
        setDialogItemText(k.window, travelSpeedUnit, unit[0] ? unit : "distance/time");
    }
    {
        FillingControls filling;
        if (WindowRef bar = item(travelScaleTrackbar))
            setTrackbarPosition(bar, travelingTrackbarPositionOf(pattern().loadDisplayFactor));
        setControlSelection(item(travelDirection), pattern().loadDirection);
    }
    setButtonCheckState(item(travelApply), pattern().applyTravelingLoad ? 1 : 0);
    setButtonCheckState(item(travelShowResultant), pattern().showResultant ? 1 : 0);
    sync();
    drawPreview();
}

void handleTravelingLoadListClick(int32_t row) {
    if (!panel().window || row < 0 || row >= pattern().pointLoadCount) return;
    panel().selectedLoadRow = (int16_t)row;
    showSelectedRow();
}

// Carries out one control's command. A break leads to afterCommand and its redraw; a return skips
// it, for notifications that are not a change, rejected input or nothing to do. The first test
// drops notifications raised while the panel fills its own controls.
void handleTravelingLoadPanelCommand(int16_t control, uint16_t notification) {
    TravelingLoadPanel& k = panel();
    if (!k.window || isFillingAttributeControls()) return;
    TravelingLoadPattern& p = pattern();
    bool edit = notification == notifyEditChange;
    switch (control) {
    case travelScaleTrackbar: {
        WindowRef bar = item(travelScaleTrackbar);
        // The pattern keeps the factor and not the trackbar position. It changes the length of the
        // drawn arrows alone, so neither the solution nor the layout is reset.
        double factor = travelingDisplayFactorOf(getTrackbarPosition(bar));
        p.loadDisplayFactor = factor;
        FillingControls filling;
        setTrackbarPosition(bar, travelingTrackbarPositionOf(factor));
        break;
    }
    case travelAssign: assignPath(); break;
    case travelUnassign: clearTravelingLoadPath(); break;
    case travelApply:
        p.applyTravelingLoad = p.applyTravelingLoad ? 0 : 1;
        setButtonCheckState(item(travelApply), p.applyTravelingLoad);
        resetSolutionState(0);
        invalid();
        break;
    case travelLibrary: {
        if (notification != notifySelectionChange) return;
        int32_t chosen = getControlSelection(item(travelLibrary));
        if (chosen < 0) return;
        // Given both the entry being left and the one chosen, so library.selected must still hold
        // the old one here; the refresh below updates it through sync.
        selectTravelingLoadLibraryEntry(travelingLoad.library.selected, (int16_t)chosen);
        changed();
        invalid();
        refreshTravelingLoadPanel();
        break;
    }
    case travelLibraryHelp: showHelp(libraryHelp); break;
    case travelDirection: {
        if (notification != notifySelectionChange) return;
        int32_t chosen = getControlSelection(item(travelDirection));
        if (chosen < 0 || chosen > 2) return;
        p.loadDirection = (int16_t)chosen;
        changed();
        invalid();
        break;
    }
    case travelNegate:
        // Turning the signs round moves no load along the path, so the solution is reset but the
        // layout of positions stays.
        negateTravelingPointLoads();
        resetSolutionState(0);
        fillLoadList();
        sync();
        changed();
        break;
    case travelMirror:
        if (p.pointLoadCount == 0) return;
        mirrorTravelingPointLoads();
        resetSolutionState(0);
        fillLoadList();
        sync();
        changed();
        invalid();
        break;
    case travelUniformOn:
        p.uniformLoadOn = p.uniformLoadOn ? 0 : 1;
        showUniformItems();
        sync();
        changed();
        invalid();
        break;
    case travelUniformW: case travelUniformX: case travelUniformL:
        if (!edit) return;
        takeUniformEdit(control);
        break;
    case travelAdd: {
        // A negative row means nothing was inserted. The notice appears only when the limit is the
        // reason; other refusals are silent.
        int16_t row = insertTravelingPointLoad(k.selectedLoadRow);
        if (row < 0) {
            if (p.pointLoadCount >= travelingPointLoadLimit) showNotice("The traveling load holds at most 30 point loads.");
            return;
        }
        k.selectedLoadRow = row;
        refreshTravelingLoadPanel();
        changed();
        invalid();
        break;
    }
    case travelDelete:
        if (p.pointLoadCount == 0) return;
        // The call returns the row to select next, and the refresh then brings it inside the
        // shortened list.
        k.selectedLoadRow = deleteTravelingPointLoad(k.selectedLoadRow);
        refreshTravelingLoadPanel();
        changed();
        invalid();
        break;
    case travelRead: readDataFile(); break;
    case travelSave: saveDataFile(); break;
    case travelFormatHelp: showHelp(formatHelp); break;
    // Edits send other notifications too, such as gaining the focus; a change of text is the one
    // that is taken.
    case travelRowPosition: case travelRowMagnitude:
        if (!edit) return;
        takeRowEdit(control);
        break;
    case travelShowResultant:
        p.showResultant = p.showResultant ? 0 : 1;
        setButtonCheckState(item(travelShowResultant), p.showResultant);
        break;
    case travelSpeed: {
        double v;
        if (!edit || !readEdit(travelSpeed, &v)) return;
        p.speed = v;
        changed();
        break;
    }
    default: return;
    }
    afterCommand();
}

namespace {

PixelPoint windowPointOf(const double p[3]) {
    int32_t w[2];
    projectPointToWindow(p, w);
    return PixelPoint{w[0], w[1]};
}

// The point at the fraction of the element, from its first node.
void pointOnElement(const Element* element, double fraction, double out[3]) {
    for (int i = 0; i < 3; ++i)
        out[i] = element->nodes[0]->coordinates[i] + fraction * (element->nodes[1]->coordinates[i] - element->nodes[0]->coordinates[i]);
}

// The window tail of the arrow of a force in the global direction whose head is at the
// point, and the arrow's unit direction on the window.
PixelPoint viewArrowTail(const double at[3], double value, int16_t direction, double* ux, double* uy) {
    double ahead[3] = {at[0], at[1], at[2]};
    // The step is one unit of length divided by the view scale, so it adapts to the zoom; the
    // floors keep it from vanishing and from dividing by zero.
    double span = std::max(1e-6, 1.0 / std::max(ViewState.mainScale, 1e-12));
    ahead[direction] += span;
    PixelPoint head = windowPointOf(at), next = windowPointOf(ahead);
    double dx = next.x - head.x, dy = next.y - head.y, n = std::hypot(dx, dy);
    *ux = *uy = 0.0;
    // An axis seen end on projects to one point and has no direction on the window. The head is
    // returned as the tail, and drawViewArrow then draws nothing.
    if (n < 1e-9) return head;
    double length = std::fabs(value) * arrowPixelsPerForce * 30.0, sign = value < 0 ? -1.0 : 1.0;
    *ux = sign * dx / n, *uy = sign * dy / n;
    return PixelPoint{head.x - (int32_t)std::lround(length * *ux), head.y - (int32_t)std::lround(length * *uy)};
}

// An arrow of the force in the global direction whose head is at the point; the tail.
PixelPoint drawViewArrow(const double at[3], double value, int16_t direction) {
    double ux = 0.0, uy = 0.0;
    PixelPoint head = windowPointOf(at), tail = viewArrowTail(at, value, direction, &ux, &uy);
    if (tail.x == head.x && tail.y == head.y) return head;
    moveToPoint(tail.x, tail.y);
    lineToPoint(head.x, head.y);
    // Each barb is the reversed direction turned by 0.45 radians, about 26 degrees, and 8 pixels
    // long. For an arrow pointing up the window they end about 3 pixels to either side and 7 below
    // the head.
    for (double turn : {0.45, -0.45}) {
        double c = std::cos(turn), sn = std::sin(turn);
        double bx = -(ux * c - uy * sn) * 8, by = -(ux * sn + uy * c) * 8;
        moveToPoint(head.x, head.y);
        lineToPoint(head.x + (int32_t)std::lround(bx), head.y + (int32_t)std::lround(by));
    }
    return tail;
}

}  // namespace

// The point at path distance d beyond the path's start (d < 0) or end (d > length) on the
// extension of the first or the last element.
void pointOffPath(double d, double out[3]) {
    const TravelingPath& path = travelingLoad.path;
    bool before = d < 0.0;
    int32_t i = before ? 0 : path.elementCount - 1;
    const Element* e = path.element[(size_t)i];
    const Node* end = before ? path.startNode : path.endNode;
    // The end node is matched and not assumed to be the second, since an element's own direction
    // may run against the path. The vector from the other node to the end node thus points away
    // from the path on both sides.
    const Node* other = e->nodes[0] == end ? e->nodes[1] : e->nodes[0];
    double run = before ? -d : d - travelingPathDistanceBefore(path.elementCount), u[3], n = 0.0;
    for (int k = 0; k < 3; ++k) u[k] = end->coordinates[k] - other->coordinates[k], n += u[k] * u[k];
    n = std::sqrt(n);
    // An end element without length has no direction; its end node is returned then.
    for (int k = 0; k < 3; ++k) out[k] = end->coordinates[k] + (n > 0.0 ? u[k] / n * run : 0.0);
}

namespace {

// A uniform load between two model points: an arrow at each end and about every 25
// pixels between, their tails joined.
void drawUniformRun(const double a[3], const double b[3], double w, int16_t direction) {
    PixelPoint pa = windowPointOf(a), pb = windowPointOf(b);
    // The number of gaps, one more arrow being drawn: a run of 110 pixels gives 4 gaps and 5
    // arrows. At least one gap keeps an arrow at each end of a short run, and at most 200 limits
    // the work at a close zoom.
    const int32_t arrows = std::clamp((int32_t)(std::hypot(pb.x - pa.x, pb.y - pa.y) / 25.0), 1, 200);
    PixelPoint first{0, 0}, last{0, 0};
    for (int32_t k = 0; k <= arrows; ++k) {
        double t = (double)k / arrows, at[3];
        for (int i = 0; i < 3; ++i) at[i] = a[i] + t * (b[i] - a[i]);
        PixelPoint tail = drawViewArrow(at, w, direction);
        if (k == 0) first = tail;
        last = tail;
    }
    moveToPoint(first.x, first.y);
    lineToPoint(last.x, last.y);
}

// The uniform load with the reference point at path distance s: its part on the path in
// the pen selected, on every covered element; with off given, the parts before the
// path's start and past its end on the extensions of the end elements in that pen.
void drawUniformLoadAt(double s, PenRef on, PenRef off) {
    const TravelingLoadPattern& p = pattern();
    const TravelingPath& path = travelingLoad.path;
    if (!p.uniformLoadOn || std::fabs(p.uniformIntensity) <= 1e-6 || path.elementCount <= 0) return;
    const double w = p.uniformIntensity * p.symbolScaleRatio, length = travelingPathDistanceBefore(path.elementCount);
    const double first = s + p.uniformStart, last = first + p.uniformLength;
    selectPen(on);
    // This call works out the covered flags and the fractions read in the loop for this s, so it
    // has to come first and the values must not be reused for another position.
    if (computeUniformLoadCoverage(s))
        for (int32_t i = 0; i < path.elementCount; ++i) {
            if (!path.covered[(size_t)i]) continue;
            double a[3], b[3];
            pointOnElement(path.element[(size_t)i], path.startFraction[(size_t)i], a);
            // The end fraction is counted back from the second node: 0.2 puts the end of the load
            // at 0.8 of the element.
            pointOnElement(path.element[(size_t)i], 1.0 - path.endFraction[(size_t)i], b);
            drawUniformRun(a, b, w, p.loadDirection);
        }
    if (!off) return;
    selectPen(off);
    double a[3], b[3];
    // Both parts can occur at once. A load from -5 to 12 on a path of length 10 gets a run from -5
    // to the start node here and one from the end node to 12 below. A load wholly off one end is
    // drawn between two points on the extension.
    if (first < 0.0) {
        pointOffPath(first, a);
        if (last < 0.0) pointOffPath(last, b);
        else for (int i = 0; i < 3; ++i) b[i] = path.startNode->coordinates[i];
        drawUniformRun(a, b, w, p.loadDirection);
    }
    if (last > length) {
        pointOffPath(last, b);
        if (first > length) pointOffPath(first, a);
        else for (int i = 0; i < 3; ++i) a[i] = path.endNode->coordinates[i];
        drawUniformRun(a, b, w, p.loadDirection);
    }
}

// The centre-line mark of a member's middle: a dark-green line across the member on the
// window, 20 pixels to one side and 200 to the side towards the window's top, ended by
// the centre-line glyph.
void drawMemberCentreMark(const Element* e) {
    double middle[3];
    pointOnElement(e, 0.5, middle);
    PixelPoint m = windowPointOf(middle), a = windowPointOf(e->nodes[0]->coordinates), b = windowPointOf(e->nodes[1]->coordinates);
    double dx = b.x - a.x, dy = b.y - a.y, n = std::hypot(dx, dy);
    // A member seen end on, or too small on the window, has no usable direction across it.
    if (n < 1.0) return;
    // The unit vector at right angles to the member on the window. For a level member drawn left
    // to right it is (0, 1), which points down, so the next line turns it to (0, -1).
    double ux = -dy / n, uy = dx / n;
    if (uy > 0.0 || (uy == 0.0 && ux < 0.0)) ux = -ux, uy = -uy;   // the long side goes up the window
    PenRef green = createSolidPen(1, rgbColor(0, 100, 0)), glyph = createSolidPen(1, rgbColor(0, 160, 0));
    PenRef kept = selectPen(green);
    PixelPoint from{m.x - (int32_t)std::lround(20 * ux), m.y - (int32_t)std::lround(20 * uy)};
    PixelPoint to{m.x + (int32_t)std::lround(200 * ux), m.y + (int32_t)std::lround(200 * uy)};
    moveToPoint(from.x, from.y);
    lineToPoint(to.x, to.y);
    // The glyph, 8 wide and 6 high, its lower edge on the line's end: a ring crossed by an upright.
    selectPen(glyph);
    frameEllipse(to.x - 3, to.y - 6, to.x + 3, to.y);
    moveToPoint(to.x, to.y - 6);
    lineToPoint(to.x, to.y);
    moveToPoint(to.x - 4, to.y - 3);
    lineToPoint(to.x + 4, to.y - 3);
    selectPen(kept);
    deleteGdiObject(green);
    deleteGdiObject(glyph);
}

// The train's resultant in grey with the reference point at path distance s, its value
// beside the tail when asked; with centre, the middle of the resultant's element marked.
void drawResultantAt(double s, bool values, bool centre) {
    const TravelingLoadPattern& p = pattern();
    TravelingResultant R = computeTravelingLoadResultant();
    if (!std::isfinite(R.offset)) return;
    double fraction = 0.0, at[3];
    int32_t entry = locateOnTravelingPath(R.offset, s, &fraction);
    if (entry < 0) return;
    const Element* e = travelingLoad.path.element[(size_t)entry];
    pointOnElement(e, fraction, at);
    PenRef grey = createSolidPen(1, travelingResultantColour());
    PenRef kept = selectPen(grey);
    PixelPoint tail = drawViewArrow(at, R.symbolValue, p.loadDirection);
    if (values) {
        char text[64];
        snprintf(text, sizeof text, "=%g", std::fabs(R.resultant));
        setTextColor(travelingResultantColour());
        setTransparentBackground(true);
        drawTextAt(tail.x + 10, tail.y - 13, text);
    }
    selectPen(kept);
    deleteGdiObject(grey);
    if (centre) drawMemberCentreMark(e);
}

}  // namespace

// Draws the train at one laid-out position; an index outside the layout, such as -1, draws
// nothing. Loads beyond the ends of the path are drawn in grey on its extension. With preview set,
// the caller must have put the pen into exclusive-or mode, and drawing the same position again
// takes the train off.
void drawTravelingLoadTrain(int32_t position, bool preview) {
    const TravelingPath& path = travelingLoad.path;
    const std::vector<double>& values = travelingLoadRun.positions.value;
    if (path.elementCount <= 0 || position < 0 || (size_t)position >= values.size()) return;
    const TravelingLoadPattern& p = pattern();
    // The stored value is the path distance of the reference point; taking off its offset gives
    // the distance of the pattern's zero. With value 12 and offset 4, s is 8, so loads at 0 and 6
    // stand at 8 and 14; on a path of length 10 the second is off the end.
    double s = values[(size_t)position] - getTravelingReferenceOffset();
    double length = travelingPathDistanceBefore(path.elementCount);
    // The preview is drawn in exclusive-or: its pen turns the background to the preview colour.
    const ColorRef previewPen = travelingPreviewColour() ^ (isLightBackground() ? rgbColor(255, 255, 255) : rgbColor(0, 0, 0));
    PenRef purple = createSolidPen(1, preview ? previewPen : travelingLoadColour());
    PenRef grey = createSolidPen(1, preview ? previewPen : rgbColor(192, 192, 192));
    PenRef kept = selectPen(purple);
    setTravelingLoadSymbolScale(true);
    bool joinedStart = false, joinedEnd = false;
    for (int16_t i = 0; i < p.pointLoadCount; ++i) {
        double d = s + p.position[i], at[3];
        bool off = d < 0.0 || d > length;
        if (off) {
            pointOffPath(d, at);
            selectPen(grey);
            // One line from the path's end node is drawn per side, to the first load in the list
            // found off that side. The two flags keep later loads from drawing it again.
            bool& joined = d < 0.0 ? joinedStart : joinedEnd;
            if (!joined) {
                PixelPoint node = windowPointOf((d < 0.0 ? path.startNode : path.endNode)->coordinates), load = windowPointOf(at);
                moveToPoint(node.x, node.y);
                lineToPoint(load.x, load.y);
                joined = true;
            }
        } else {
            double fraction = 0.0;
            int32_t entry = locateOnTravelingPath(p.position[i], s, &fraction);
            if (entry < 0) continue;
            pointOnElement(path.element[(size_t)entry], fraction, at);
            selectPen(purple);
        }
        PixelPoint tail = drawViewArrow(at, p.magnitude[i], p.loadDirection);
        // Labels are left out of the preview: the exclusive-or applies to pens and not to text, so
        // a second drawing could not take a label off.
        if (travelingDiagramPanel.showLoadValues && !preview) {
            char text[64];
            snprintf(text, sizeof text, "%g", std::fabs(p.magnitude[i]));
            PixelPoint head = windowPointOf(at);
            setTextColor(off ? rgbColor(192, 192, 192) : travelingLoadColour());
            setTransparentBackground(true);
            // The label goes on the side of the tail away from the arrow: above when the tail is
            // higher than the head, below when the arrow points up the window.
            drawTextAt(tail.x - 4 * (int32_t)strlen(text), tail.y <= head.y ? tail.y - 2 - 13 : tail.y + 9, text);
        }
    }
    drawUniformLoadAt(s, purple, grey);
    const bool resultant = (panel().window && p.showResultant) || (travelingDiagramPanel.window && travelingDiagramPanel.showForceResultant);
    // Left out of the preview for the reason that drawResultantAt selects its own grey pen and may
    // write text, which would not come off again.
    if (resultant && !preview)
        drawResultantAt(s, travelingDiagramPanel.showLoadValues != 0, travelingDiagramPanel.window && travelingDiagramPanel.showMemberCenter);
    setTravelingLoadSymbolScale(false);
    // The envelopes' labels carry positions in their colour codes and keep the colour selected.
    setTextColor(rgbColor(0, 0, 0));
    selectPen(kept);
    deleteGdiObject(purple);
    deleteGdiObject(grey);
}

// Returns the index of the point load whose arrow lies under the window point, or -1, and writes
// element only on a hit. It repeats the placing done by drawTravelingLoadTrain, so a change to one
// must be made in the other. For a load off the path the element is the end element whose
// extension carries it.
int32_t findTravelingTrainLoadAt(int32_t position, PixelPoint p, const Element** element) {
    const TravelingPath& path = travelingLoad.path;
    const std::vector<double>& values = travelingLoadRun.positions.value;
    if (path.elementCount <= 0 || position < 0 || (size_t)position >= values.size()) return -1;
    const TravelingLoadPattern& t = pattern();
    const double s = values[(size_t)position] - getTravelingReferenceOffset();
    const double length = travelingPathDistanceBefore(path.elementCount);
    int32_t hit = -1;
    // Without the scale the tails would be computed for other lengths than those drawn.
    setTravelingLoadSymbolScale(true);
    for (int16_t i = 0; i < t.pointLoadCount; ++i) {
        const double d = s + t.position[i];
        double at[3], fraction = 0.0;
        const Element* on = nullptr;
        if (d < 0.0 || d > length) {
            pointOffPath(d, at);
            on = path.element[(size_t)(d < 0.0 ? 0 : path.elementCount - 1)];
        } else {
            int32_t entry = locateOnTravelingPath(t.position[i], s, &fraction);
            if (entry < 0) continue;
            on = path.element[(size_t)entry];
            pointOnElement(on, fraction, at);
        }
        // Within 5 pixels of the arrow's shaft, from its head to its tail.
        double ux = 0.0, uy = 0.0;
        PixelPoint head = windowPointOf(at), tail = viewArrowTail(at, t.magnitude[i], t.loadDirection, &ux, &uy);
        double sx = tail.x - head.x, sy = tail.y - head.y, run = sx * sx + sy * sy;
        // The place along the shaft nearest to the point, held between head (0) and tail (1). With
        // head (100, 200), tail (100, 150) and point (103, 170) it is 1500 / 2500 = 0.6, the
        // nearest place is (100, 170) and the distance 3 is a hit. An arrow without length is
        // tested at its head.
        double u = run > 0.0 ? std::clamp(((p.x - head.x) * sx + (p.y - head.y) * sy) / run, 0.0, 1.0) : 0.0;
        if (std::hypot(head.x + u * sx - p.x, head.y + u * sy - p.y) <= 5.0) {
            // The search goes on after a hit, so of overlapping arrows the last in the list wins,
            // which is also the one drawn on top.
            hit = i;
            if (element) *element = on;
        }
    }
    setTravelingLoadSymbolScale(false);
    return hit;
}

namespace {

void drawPreviewTrainXor(int32_t label) {
    if (label < 0 || label >= diagramValueLabelCount) return;
    setXorPenMode();
    // The label's colour code is the index of the load position that gave its value. Copy mode is
    // set again straight after, since later drawing relies on it.
    drawTravelingLoadTrain(diagramValueLabels[label].colourCode, true);
    setCopyPenMode();
}

}  // namespace

// Calling it once puts the preview on and calling it again with the same label takes it off, so
// calls must be paired. It works on the view's offscreen picture and then copies that to the
// window. A label number outside the current list is ignored.
void drawTravelingPreviewXor(int32_t label) {
    if (!travelingDiagramPanel.window || !travelingEnvelopes.showLoadPosition || !currentViewWindow) return;
    if (label < 0 || label >= diagramValueLabelCount) return;
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    drawPreviewTrainXor(label);
    copyDcToMainViewWindow(ViewCanvas.dc);
}

void drawTravelingPreviewOverlay() {
    // A preview standing when the view is drawn again is drawn the same way, so that the
    // next hover takes it off.
    const int32_t hovered = travelingEnvelopes.hoveredLabel;
    // A hoverPoint.x of -10000 or less counts as no hover. The clicked label gets no preview.
    if (travelingDiagramPanel.hoverPoint.x > -10000 && hovered != travelingEnvelopes.clickedLabel)
        drawTravelingPreviewXor(hovered);
}

// Two independent parts: with the diagram panel open, the train at the current position; with this
// panel open, the path in pink and the loads as they stand at its start. Each part draws to the
// offscreen picture and copies it to the window itself, so either can be skipped.
void drawTravelingLoadOverlay() {
    if (travelingDiagramPanel.window && travelingEnvelopes.showLoadPosition && currentViewWindow) {
        beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
        drawTravelingLoadTrain(travelingLoadRun.positions.currentPosition);
        copyDcToMainViewWindow(ViewCanvas.dc);
    }
    const TravelingPath& path = travelingLoad.path;
    if (!panel().window || path.elementCount <= 0 || !currentViewWindow) return;
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    PenRef pink = createSolidPen(3, rgbColor(255, 128, 192)), purple = createSolidPen(1, travelingLoadColour());
    PenRef kept = selectPen(pink);
    for (int32_t i = 0; i < path.elementCount; ++i) {
        const Element* e = path.element[(size_t)i];
        PixelPoint a = windowPointOf(e->nodes[0]->coordinates), b = windowPointOf(e->nodes[1]->coordinates);
        moveToPoint(a.x, a.y);
        lineToPoint(b.x, b.y);
    }
    selectPen(purple);
    setTravelingLoadSymbolScale(true);
    const TravelingLoadPattern& p = pattern();
    char text[64];
    setTextColor(travelingLoadColour());
    setTransparentBackground(true);
    // The loads standing with the reference point at the path's start.
    double shift = -getTravelingReferenceOffset();
    for (int16_t i = 0; i < p.pointLoadCount; ++i) {
        double fraction = 0.0, at[3];
        int32_t entry = locateOnTravelingPath(p.position[i], shift, &fraction);
        if (entry < 0) continue;
        pointOnElement(path.element[(size_t)entry], fraction, at);
        PixelPoint tail = drawViewArrow(at, p.magnitude[i], p.loadDirection);
        snprintf(text, sizeof text, "%g", std::fabs(p.magnitude[i]));
        drawTextAt(tail.x - 4 * (int32_t)strlen(text), tail.y - 15, text);
    }
    // With no second pen, the parts of the uniform load beyond the ends of the path are not drawn.
    drawUniformLoadAt(shift, purple, nullptr);
    if (p.showResultant) drawResultantAt(shift, true, false);
    setTravelingLoadSymbolScale(false);
    setTextColor(rgbColor(0, 0, 0));
    // All pens made here must be out of the drawing before the deletions that follow.
    selectPen(kept);
    deleteGdiObject(pink);
    deleteGdiObject(purple);
    copyDcToMainViewWindow(ViewCanvas.dc);
}

ColorRef travelingLoadColour() { return rgbColor(160, 0, 160); }
ColorRef travelingPreviewColour() { return rgbColor(0, 176, 0); }
ColorRef travelingResultantColour() { return rgbColor(128, 128, 128); }

// Called with the code of the command to come. The panel stays open for its own code and for the
// selection tools, since curves are picked for the path while it is open. Otherwise the preview
// picture, the window, the library entries and an empty path are released; the library is read
// from its file again at the next opening.
void closeTravelingLoadPanel(int16_t newCode) {
    if (newCode == commandTravelingLoadPanel || isObjectSelectionTool(newCode)) return;
    TravelingLoadPanel& k = panel();
    if (!k.window) {
        finishCommandExit();
        return;
    }
    deleteOffscreenImage(&previewImage);
    closeAttributeWindow(k.window, commandTravelingLoadPanel);
    travelingLoad.library.entries.clear();
    releaseEmptyTravelingPath();
}
