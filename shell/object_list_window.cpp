// The object list view and its reservation lists, with the preview of the selected objects
// of the listed kind: turned by a trackball drag, panned by the right button, zoomed by the
// trackbar and the "View Scale" steps, optionally numbered. A preview drawing borrows the
// main view's projection and switches and gives them back.
// The listing, order, search and selection are those of the stage window's panel.
#include "shell/object_list_window.h"

#include "model/companion_files.h"

#include "graphics/rendering/curve_drawing.h"
#include "graphics/rendering/depth_cueing.h"
#include "graphics/rendering/hidden_lines.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/scene_rendering.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/display_filters.h"
#include "graphics/views/element_picking.h"
#include "graphics/views/orientation_cube.h"
#include "graphics/views/view_projection.h"
#include "platform/cursors.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/keys_and_time.h"
#include "results/diagram_scale.h"
#include "shell/object_numbers.h"
#include "shell/pointer_polling.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/object_info_windows.h"
#include "graphics/views/selection_tools.h"
#include "graphics/views/views.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/object_list_panel.h"
#include "model/stage_window.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/file_references.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/work_files.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/dialog_procedures.h"
#include "shell/file_types.h"
#include "shell/frame_window.h"
#include "shell/menu_states.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Null while the window is closed. Most entry points test it first, so they may be called at any
// time and then do nothing.
WindowRef objectListWindow = nullptr;
// Outlives the window: the pan and the open or folded state carry over to the next opening, while
// zoom, scale, angles and number switches are set anew by initObjectListPreview.
ObjectListPreview objectListPreview;

namespace {

// The three order buttons must keep consecutive item numbers in this sequence, because the order
// is computed from the distance to byNumberItem. The preview items start at x = 100, beyond the
// template's width of 98, and come into sight only when applyObjectListWidth widens the window.
const DialogItemTemplate objectListItems[] = {
    {-1, itemStaticText, "Search", 4, 6, 24, 8, 0},
    {searchItem, itemEdit, "", 30, 4, 50, 12, 0},
    {30, itemPushButton, ">", 84, 4, 10, 12, 0},
    {objectKindComboItem, itemComboBox, "", 4, 20, 90, 60, 0},
    {objectListBoxItem, itemListBox, "", 4, 36, 90, 130, 0},
    {namedOnlyItem, itemCheckBox, "Named objects only", 4, 170, 90, 10, 0},
    {-1, itemGroupBox, "List order", 4, 182, 90, 40, 0},
    {byNumberItem, itemRadioButton, "By number", 8, 192, 80, 9, itemStyleGroup},
    {alphabetDescendingItem, itemRadioButton, "Alphabet decending", 8, 201, 80, 9, 0},
    {alphabetAscendingItem, itemRadioButton, "Alphabet ascending", 8, 210, 80, 9, 0},
    {reserveItem, itemPushButton, "Reserve Selection", 4, 226, 90, 12, 0},
    {clearReservationItem, itemPushButton, "Clear Reservation", 4, 240, 90, 12, 0},
    {applyReservationItem, itemPushButton, "Apply Reservation", 4, 254, 78, 12, 0},
    {functionHelpItem, itemPushButton, "?", 84, 254, 10, 12, 0},
    {saveListItem, itemPushButton, "Save reservation list", 4, 268, 90, 12, 0},
    {readListItem, itemPushButton, "Read reservation list", 4, 282, 78, 12, 0},
    {fileHelpItem, itemPushButton, "?", 84, 282, 10, 12, 0},
    // The preview half, outside the narrow window.
    {previewItem, itemCanvas, "", 100, 4, 196, 196, 0},
    {nodeNumberItem, itemCheckBox, "Node Number", 100, 206, 64, 10, 0},
    {elementNumberItem, itemCheckBox, "Elem Number", 168, 206, 64, 10, 0},
    {-1, itemStaticText, "View Scale", 236, 206, 60, 8, 0},
    {viewScaleItem, itemComboBox, "", 236, 216, 60, 90, 0},
    {zoomLabelItem, itemStaticText, "Zoom", 100, 222, 24, 8, 0},
    {zoomTrackbarItem, itemTrackbar, "", 125, 220, 104, 14, 0},
};
// The number of rows is written by hand as 3 in objectListTemplates, so a row added here needs
// that count raised too.
const DialogItemTemplate functionHelpItems[] = {
    {itemHeadline, itemStaticText, "Help for Object List Function", 8, 6, 200, 10, 0},
    {4, itemStaticText,
     "Click a row to select its object; type a name to find it. Reserve Selection marks the selected objects with "
     "\"+\", Clear Reservation unmarks them and Apply Reservation adds the marked objects to the selection.",
     8, 20, 200, 50, 0},
    {itemOk, itemDefaultButton, "Close", 80, 76, 50, 14, 0},
};
// Counted by hand in objectListTemplates, like the rows of the function help.
const DialogItemTemplate fileHelpItems[] = {
    {itemHeadline, itemStaticText, "Help for Object List File", 8, 6, 200, 10, 0},
    {4, itemStaticText,
     "Save reservation list writes the numbers of the reserved objects into a text file; Read reservation list "
     "reserves the objects of such a file again.",
     8, 20, 200, 50, 0},
    {itemOk, itemDefaultButton, "Close", 80, 76, 50, 14, 0},
};
// 372 and 373 are the numbers that showObjectListFunctionHelp and showObjectListFileHelp hand to
// showHelp; they must agree.
const DialogTemplate objectListTemplates[] = {
    {objectListTemplate, "Object List View", 98, 300, objectListItems,
     (int32_t)(sizeof objectListItems / sizeof objectListItems[0]), nullptr},
    {372, "Help for Object List Function", 216, 96, functionHelpItems, 3, nullptr},
    {373, "Help for Object List File", 216, 96, fileHelpItems, 3, nullptr},
};
// The 3 is the number of templates above and must grow with the array.
DialogTemplateTable objectListTemplateTable(objectListTemplates, 3);

// The reservation marks of every object of the listed kind, in table order.
struct TableObject {
    // Files and labels count from 1, so position 4 is written to a reservation list as 5.
    int32_t number;       // 0-based position in its table
    // Points into the model record itself: writing through it changes the object's selection. The
    // pointers are good only while the records stay where they are, so the list is built anew for
    // each operation and not kept.
    uint8_t* selected;
    // Also points into the record, which is why a reservation lasts beyond the window and the
    // listing.
    uint8_t* reserved;
};

// Gives the reserve, clear, apply and file routines one loop for all three kinds. Unnamed or
// filtered-out objects are included, since the model tables are walked and not the rows. A kind
// that is neither curves nor surface meshes is taken as volume meshes.
std::vector<TableObject> allObjects() {
    std::vector<TableObject> all;
    int16_t kind = objectListPanelKind();
    if (kind == highlightCurves)
        for (int32_t i = 0; i < modelTables.curveCount; ++i)
            all.push_back({i, &modelTables.curveTable[i]->selected, &modelTables.curveTable[i]->reserved});
    else if (kind == highlightSurfaceMeshes)
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
            all.push_back({i, &modelTables.surfaceMeshTable[i]->selected, &modelTables.surfaceMeshTable[i]->reserved});
    else
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i)
            all.push_back({i, &modelTables.volumeMeshTable[i]->selected, &modelTables.volumeMeshTable[i]->reserved});
    return all;
}

// Needed after the selection flags are written directly, as applyReservation does, because the
// flags alone change nothing on the screen.
void redrawKindHighlight() {
    int16_t kind = objectListPanelKind();
    if (kind == highlightCurves) redrawSelectedCurvesHighlight(1);
    else if (kind == highlightSurfaceMeshes) redrawSelectedSurfacesHighlight(1);
    else redrawSelectedVolumesHighlight(1);
}

// Inverse of kindOfTool for the three kinds; anything that is not a curve or surface kind falls to
// the volume tool.
int16_t toolOfKind(int16_t kind) { return kind == highlightCurves ? toolSelectCurve : kind == highlightSurfaceMeshes ? toolSelectSurfaceMesh : toolSelectVolumeMesh; }

// Zero means the tool selects none of the listed kinds, and callers then leave the kind as it is.
int16_t kindOfTool(int16_t tool) {
    if (tool == toolSelectCurve) return highlightCurves;
    if (tool == toolSelectSurfaceMesh) return highlightSurfaceMeshes;
    if (tool == toolSelectVolumeMesh) return highlightVolumeMeshes;
    return 0;
}

// The entries stand in the order of the kind numbers, so entry index = kind - 1: surfaces, kind 2,
// are entry 1. The command handler turns the index back with k + 1. Volumes come last and only in
// a volume model, so their absence does not shift the other two.
void fillKindCombo() {
    WindowRef combo = getDialogItem(objectListWindow, objectKindComboItem);
    // The earlier value is put back at the end instead of 0, so that a caller that has already
    // raised the flag keeps it raised.
    uint8_t saved = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    clearControlStrings(combo);
    addControlString(combo, chooseLocalizedText("Curve List", nullptr, "曲线目录", nullptr));
    addControlString(combo, chooseLocalizedText("Surface List", nullptr, "曲面目录", nullptr));
    if (analysisSettings.modelClass == modelVolume)
        addControlString(combo, chooseLocalizedText("Volume List", nullptr, "体积目录", nullptr));
    setControlSelection(combo, objectListPanelKind() - 1);
    messageSuppressionFlag = saved;
}

// Short name for the same object, not a copy.
ObjectListPreview& pv = objectListPreview;

// Measures the freshly created window, so it must run before applyObjectListWidth resizes it;
// otherwise the wide size would be taken for the narrow one. The canvas is kept in window client
// pixels, the same coordinates in which the pointer is compared with it.
void initObjectListPreview() {
    PixelRect outer, canvas;
    getWindowRect(objectListWindow, &outer);
    pv.narrowWidth = outer.right - outer.left;
    pv.height = outer.bottom - outer.top;
    getDialogItemScreenRect(objectListWindow, previewItem, &canvas);
    // Screen coordinates on both sides: the distance from the window's left edge to the canvas's
    // right edge, plus a margin of 10 pixels.
    pv.wideWidth = canvas.right - outer.left + 10;
    getDialogItemClientRect(objectListWindow, previewItem, &pv.canvas);
    pv.centre[0] = (int16_t)((pv.canvas.left + pv.canvas.right) / 2);
    pv.centre[1] = (int16_t)((pv.canvas.top + pv.canvas.bottom) / 2);
    // The preview starts from the main view each time the window opens; the pan stays.
    pv.nodeNumbers = pv.elementNumbers = 0;
    // Only a starting value is copied. Later zooming or turning of the preview changes pv and
    // leaves the main view's own zoom and angles alone.
    pv.zoom = ViewState.zoom;
    pv.scale = 1.0;
    DisplayScaleFactors.objectListStepFactor = 1.0;
    for (int k = 0; k < 3; ++k) pv.angles[k] = ViewState.viewAngles[k];
    // The matrix must match the angles from the start, since a trackball drag multiplies onto the
    // matrix it finds.
    makeRotationFromAngles(pv.angles, pv.matrix);
    setCheckBox(objectListWindow, nodeNumberItem, false);
    setCheckBox(objectListWindow, elementNumberItem, false);
    pv.zoomTrackbar = getDialogItem(objectListWindow, zoomTrackbarItem);
    if (pv.zoomTrackbar) {
        // The middle, 6000, is zoom 1 and each 1000 steps double or halve it, so the ends are 1/64
        // and 64; see previewZoomOfPosition.
        setTrackbarRange(pv.zoomTrackbar, 0, 12000);
        setTrackbarPosition(pv.zoomTrackbar, trackbarPositionOfFactor(pv.zoom));
    }
    uint8_t saved = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    if (WindowRef combo = fillScaleStepCombo(objectListWindow, viewScaleItem)) {
        // Finds the first step that is not below the scale of 1.0; if every step is smaller, the
        // loop stops on the last entry, so the index stays within the table.
        int16_t k = 0;
        while (k < scaleStepCount - 1 && scaleStepTable[k] < pv.scale) ++k;
        setControlSelection(combo, k);
    }
    messageSuppressionFlag = saved;
    // Comes last because it may draw the preview, which needs the canvas, centre, zoom and angles
    // set above.
    applyObjectListWidth(true);
}

// The panel's order runs from 1 to 3, so order 2 checks the button one after byNumberItem. The
// preview is set up first because refreshObjectListRows ends by drawing it.
void initObjectListView() {
    initObjectListPreview();
    fillKindCombo();
    setCheckBox(objectListWindow, namedOnlyItem, objectListPanel.namedOnly != 0);
    checkRadioButton(objectListWindow, byNumberItem, alphabetAscendingItem, byNumberItem + objectListPanel.order - 1);
    refreshObjectListRows();
}

// Messages that arrive while the suppression flag is up are left unhandled, the initialisation
// included. Only the Close button ends the dialog here.
intptr_t helpDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        raiseWindow(dialog);
        setItemHeadlineFont(dialog, itemHeadline);
        return 1;
    }
    if (message == msgCommand && lowWordSigned((intptr_t)word) == itemOk) endDialog(dialog, 1);
    return 0;
}

// The list window is hidden while the modal help runs and comes back without taking the
// activation.
void showHelp(uint16_t templateNumber) {
    withdrawWindow(objectListWindow);
    runModalDialog(templateNumber, mainFrameWindow, helpDialogProc);
    showWindow(objectListWindow, showNoActivate);
}

}  // namespace

PixelRect getPreviewCanvasRect() { return objectListPreview.canvas; }

// The common last step after a change of rows, marks or kind. It builds the list from the panel's
// state and then draws the preview, which does nothing while it is folded away.
void refreshObjectListRows() {
    if (!objectListWindow) return;
    initialiseObjectListPanel(objectListWindow, objectListBoxItem);
    // The rows follow the selection, made here or in the view: so does the preview.
    drawObjectListPreview();
}

// A second call only raises the open window. Otherwise the running command is left before this one
// is registered, and the current tool decides the kind listed, if it is one of the three selection
// tools.
void openObjectListView() {
    if (objectListWindow) {
        raiseWindow(objectListWindow);
        return;
    }
    leaveCurrentCommand(commandStageWindow);
    setRunningCommand(commandStageWindow);
    int16_t kind = kindOfTool(toolState[wordCurrentTool]);
    // Set before the window is filled, because the kind combo, the rows and the preview all take
    // their kind from the panel.
    if (kind) pickState.highlightKind = kind;
    objectListWindow = createPlacedModelessDialog(objectListTemplate, "Object List View", &anchorToolPanel);
    if (!objectListWindow) return;
    hideStageListPanelButton();
    initObjectListView();
    drawObjectListPreview();
    redrawGraphicView(0, false, true);
    // The tool is chosen from the model class after the window exists: curves for line elements,
    // volume meshes for volume models, surface meshes for plane ones. Other classes keep the
    // current tool.
    int16_t modelClass = analysisSettings.modelClass;
    if (modelClass == modelLineElements) selectTool(toolSelectCurve);
    else if (modelClass == modelVolume) selectTool(toolSelectVolumeMesh);
    else if (modelClass == modelPlane) selectTool(toolSelectSurfaceMesh);
    redrawSelectionHighlight();
}

// Serves both as the close routine and as the answer to a starting tool. Code 0 closes without
// question; a code for which keepsObjectListOpen holds leaves the window open and at most switches
// the kind listed.
void closeObjectListWindow(int16_t code) {
    if (!objectListWindow) return;
    if (code != 0 && keepsObjectListOpen(code)) {
        // The selection tool being started decides the kind listed.
        int16_t kind = kindOfTool(code);
        // A tool without a kind, or with the kind already shown, needs no refill.
        if (kind && kind != objectListPanelKind()) {
            pickState.highlightKind = kind;
            fillKindCombo();
            refreshObjectListRows();
        }
        return;
    }
    // The global is cleared before the window is destroyed, so that a call arriving during the
    // closing meets the null tests and returns instead of using a dying window.
    WindowRef closing = objectListWindow;
    objectListWindow = nullptr;
    pv.zoomTrackbar = nullptr;
    pv.busy = 0;
    closeWindowQuietly(closing);
    // The list arrays serve the stage window's panel as well, so they are freed only when that
    // window is not open. The same holds for the running command two lines on, which both windows
    // share.
    if (objectListPanel.listBox && !stageWindow) freeObjectListArrays();
    objectListPanel.listBox = nullptr;
    if (!stageWindow) endRunningCommand(commandStageWindow);
    showStageListPanelButton();
    redrawGraphicView(0, false, true);
}

// An open information window of the kind takes the row's object; a double click opens it.
void showInfoForListedObject(int32_t row, bool singleClick) {
    // A negative number stands for a row without an object, such as no selection. The number is an
    // index from 0 into the table of the listed kind and is checked against that table's count
    // before use.
    int32_t n = listedObjectNumber(row);
    if (n < 0) return;
    switch (objectListPanelKind()) {
    case 1:
        // A single click only refills an information window that is already open; without one it
        // does nothing, so plain selecting does not bring up windows.
        if (n < modelTables.curveCount && (curveInfoWindow || !singleClick)) openCurveInfoWindow(modelTables.curveTable[n]);
        break;
    case 2:
        if (n < modelTables.surfaceMeshCount && (surfaceInfoWindow || !singleClick))
            openSurfaceInfoWindow(modelTables.surfaceMeshTable[n]);
        break;
    case 3:
        if (n < modelTables.volumeMeshCount && (volumeInfoWindow || !singleClick))
            openVolumeInfoWindow(modelTables.volumeMeshTable[n]);
        break;
    default: break;
    }
}

// Takes the item number and the notification of each control. Switches are flipped in the
// program's own state first and the control is then set from that state, so the two cannot drift
// apart.
void handleObjectListWindowCommand(int16_t control, int16_t notification) {
    if (!objectListWindow) return;
    switch (control) {
    case objectKindComboItem: {
        if (notification != notifySelectionChange) return;
        // The selection is negative when nothing is chosen; otherwise entry 0 is kind 1, the
        // reverse of the computation in fillKindCombo.
        int32_t k = getControlSelection(getDialogItem(objectListWindow, objectKindComboItem));
        if (k >= 0) selectObjectListKind((int16_t)(k + 1));
        return;
    }
    case objectListBoxItem: {
        if (notification == notifyEditTextChange) return;
        int32_t row = getControlSelection(getDialogItem(objectListWindow, objectListBoxItem));
        // The selection changes first, then the information window follows the same row.
        selectObjectFromList(row);
        showInfoForListedObject(row, notification != notifyDoubleClick);
        // An information window that was just opened or refilled may lie over the list, so the
        // list is brought forward again for the next click.
        if (curveInfoWindow || surfaceInfoWindow || volumeInfoWindow) raiseWindow(objectListWindow);
        return;
    }
    case namedOnlyItem:
        // The stored flag is toggled and the rows rebuilt from it; the model's objects are not
        // touched.
        objectListPanel.namedOnly = objectListPanel.namedOnly ? 0 : 1;
        setCheckBox(objectListWindow, namedOnlyItem, objectListPanel.namedOnly != 0);
        refreshObjectList();
        return;
    case byNumberItem:
    case alphabetDescendingItem:
    case alphabetAscendingItem:
        // The distance from the first button gives the order: the button two after byNumberItem
        // yields 3. The lists must be sorted before they are refreshed, or the rows would still
        // show the old order.
        objectListPanel.order = (int16_t)(control - byNumberItem + 1);
        checkRadioButton(objectListWindow, byNumberItem, alphabetAscendingItem, control);
        sortObjectLists();
        refreshObjectList();
        return;
    case searchItem:
        if (notification == notifyEditChange) searchObjectListFromField(objectListWindow, searchItem);
        return;
    case reserveItem: reserveSelectedObjects(); return;
    case clearReservationItem: clearReservationOfSelected(); return;
    case applyReservationItem: applyReservation(); return;
    case saveListItem: saveReservationList(); return;
    case readListItem: readReservationList(); return;
    case fileHelpItem: showObjectListFileHelp(); return;
    case functionHelpItem: showObjectListFunctionHelp(); return;
    case nodeNumberItem:
    case elementNumberItem: {
        // A reference, so that the toggle below writes into whichever of the two switches the
        // control stands for.
        uint8_t& on = control == nodeNumberItem ? pv.nodeNumbers : pv.elementNumbers;
        on = on ? 0 : 1;
        setCheckBox(objectListWindow, control, on != 0);
        drawObjectListPreview();
        return;
    }
    case viewScaleItem: {
        if (notification != notifySelectionChange) return;
        int32_t k = getControlSelection(getDialogItem(objectListWindow, viewScaleItem));
        if (k < 0 || k >= scaleStepCount) return;
        // The step goes into the shared factor too, so both hold the same value. The scale
        // multiplies the trackbar's zoom and does not replace it.
        pv.scale = DisplayScaleFactors.objectListStepFactor = scaleStepTable[k];
        drawObjectListPreview();
        return;
    }
    case previewToggleItem:
        // The state lies in pv and not in the window, so a list closed with the preview open comes
        // back with it open.
        pv.shown = pv.shown ? 0 : 1;
        applyObjectListWidth(true);
        return;
    default: return;
    }
}

// Adds to the marks already set; objects reserved earlier and no longer selected stay reserved.
// That lets a reservation be collected over several selections.
void reserveSelectedObjects() {
    for (TableObject& o : allObjects())
        if (*o.selected) *o.reserved = 1;
    refreshObjectListRows();
}

// Clears the marks of selected objects only; the others keep their reservation.
void clearReservationOfSelected() {
    for (TableObject& o : allObjects())
        if (*o.selected) *o.reserved = 0;
    refreshObjectListRows();
}

// Adds to the selection without clearing it, and leaves the reservation in place so that it can be
// applied again. The flags are written directly, hence the highlight, menu and preview calls that
// follow.
void applyReservation() {
    for (TableObject& o : allObjects())
        if (*o.reserved) *o.selected = 1;
    redrawKindHighlight();
    updateEditMenuState();
    drawObjectListPreview();
}

// Writes the file type number, then the kind and the count, then the numbers from 1 in columns of
// eight, ten to a line. Twelve objects make one full line and one of two. The count comes before
// the numbers so that the reader can tell a cut-off file.
bool writeReservationList(const char* path) {
    // The list is written whole into a work file of its own beside the chosen file, then
    // put in its place: two programs saving lists in one folder keep each its own.
    std::string work;
    // Filled by createWorkFile and handed on to the replacing or discarding call, which need it
    // together with the path.
    WorkFileMark mark;
    FILE* file = createWorkFile(path, "objects.lst", &work, &mark);
    if (!file) return false;
    // Collected first because the count has to be written before the first number.
    std::vector<int32_t> numbers;
    for (TableObject& o : allObjects())
        if (*o.reserved) numbers.push_back(o.number + 1);
    bool written = fprintf(file, "%8d\n", objectListFileType) > 0 &&
                   fprintf(file, "%8d%8d\n", objectListPanelKind(), (int)numbers.size()) > 0;
    // The loop stops at the first failed write, and the failure then keeps the chosen file from
    // being replaced.
    for (size_t i = 0; written && i < numbers.size(); ++i) {
        written = fprintf(file, "%8d", numbers[i]) > 0;
        if (written && i % 10 == 9) written = fputc('\n', file) != EOF;
    }
    // The close comes first in the expression so that it runs even after a failed write. Its
    // result counts as well, since buffered data may reach the disk only here and fail there.
    written = fclose(file) == 0 && written;
    if (written && replaceWithWorkFile(work, mark, path)) return true;
    // Reached when writing, closing or replacing failed: the work file is dropped and the caller
    // is told.
    discardWorkFile(work, mark);
    return false;
}

// Reads and checks the whole file before it touches the model, so a false return leaves the kind,
// the marks and the tool as they were. It also works while the list window is closed.
bool readReservationListFile(const char* path) {
    FILE* file = openCompanionFileAt(path, objectListFileType);
    if (!file) return false;
    short kind = 0, count = 0;
    // Scanning begins with the kind and the count, the second line that writeReservationList puts
    // out.
    bool header = fscanf(file, "%hd %hd", &kind, &count) == 2;
    if (header && (kind < 1 || kind > 3)) {
        showNoticeFormat("The object type (%d) is invalid.", kind);
        fclose(file);
        return false;
    }
    std::vector<int32_t> numbers;
    for (int32_t i = 0; header && i < count; ++i) {
        int value;
        // Stops at the end of the file or at text that is no number; the shortfall is caught by
        // the comparison with the count below.
        if (fscanf(file, "%d", &value) != 1) break;
        numbers.push_back(value);
    }
    fclose(file);
    // A list that ends early would reserve only part of what was saved: nothing changes.
    if (!header || count < 0 || (int32_t)numbers.size() != count) {
        showNotice("The object list file is incomplete.");
        return false;
    }
    // Must come before allObjects, which lists the objects of the panel's current kind.
    pickState.highlightKind = kind;
    std::vector<TableObject> all = allObjects();
    // The file replaces the reservation of this kind instead of adding to it; marks on objects of
    // the other kinds are left alone.
    for (TableObject& o : all) *o.reserved = 0;
    // Numbers are 1-based, so 5 marks all[4]. A number outside the present table is passed over,
    // as can happen when the model has changed since the saving, and a repeated one merely sets
    // the same mark twice.
    for (int32_t n : numbers)
        if (n >= 1 && n <= (int32_t)all.size()) *all[(size_t)(n - 1)].reserved = 1;
    selectTool(toolOfKind(kind));
    if (objectListWindow) fillKindCombo();
    refreshObjectListRows();
    return true;
}

void saveReservationList() {
    FileTypeEntry entry;
    // Without an entry for the file type there is no filter or extension to offer, so nothing is
    // asked.
    if (!getFileTypeEntry(objectListFileType, &entry)) return;
    std::string path = chooseFilePath(true, mainFrameWindow, entry.filter, entry.defaultExtension, "untitled.txt",
                                      entry.flags);
    // An empty path means that no file was chosen and passes without a notice.
    if (!path.empty() && !writeReservationList(path.c_str()))
        showNotice("The object list file could not be written.");
}

void readReservationList() {
    std::string path = chooseDataFile(objectListFileType);
    if (!path.empty()) readReservationListFile(path.c_str());
}

void showObjectListFunctionHelp() { showHelp(372); }
void showObjectListFileHelp() { showHelp(373); }

namespace {

// The selected objects of the listed kind: curves (each with the segments of its chain),
// surface meshes, or volume meshes.
std::vector<Curve*> selectedCurveSegments() {
    // Only the curve in the table carries the selection that is tested; the segments linked
    // through next follow it whatever their own flags say.
    std::vector<Curve*> out;
    for (int32_t i = 0; i < modelTables.curveCount; ++i)
        if (modelTables.curveTable[i]->selected)
            for (Curve* c = modelTables.curveTable[i]; c; c = c->next) out.push_back(c);
    return out;
}

// Marks are indexed by the node's own index. Empty places and indexes outside the array are
// skipped, and nodes shared by several objects are simply marked again.
void markNodes(Node** nodes, int32_t count, std::vector<uint8_t>& marks) {
    for (int32_t k = 0; k < count; ++k)
        if (nodes[k] && nodes[k]->index >= 0 && nodes[k]->index < (int32_t)marks.size()) marks[(size_t)nodes[k]->index] = 1;
}

// Rebuilt from zero at each drawing, so it follows the selection and the present node count. The
// result decides which nodes are projected and numbered, and what the preview is centred on.
void markPreviewNodes() {
    pv.nodeMark.assign((size_t)modelTables.nodeCount, 0);
    int16_t kind = objectListPanelKind();
    if (kind == highlightCurves) {
        for (Curve* c : selectedCurveSegments()) markNodes(c->nodes, c->nodeCount, pv.nodeMark);
    } else if (kind == highlightSurfaceMeshes) {
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
            SurfaceMesh* s = modelTables.surfaceMeshTable[i];
            if (s->selected) markNodes(s->nodes, s->nodeCount, pv.nodeMark);
        }
    } else if (kind == highlightVolumeMeshes) {
        // A volume contributes the nodes of its bounding surfaces only; nodes inside it are
        // neither projected nor numbered.
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) {
            VolumeMesh* v = modelTables.volumeMeshTable[i];
            if (!v->selected) continue;
            for (int16_t k = 0; k < v->surfaceCount; ++k)
                if (v->surfaces[k]) markNodes(v->surfaces[k]->nodes, v->surfaces[k]->nodeCount, pv.nodeMark);
        }
    }
}

// What one preview drawing borrows from the main view: besides the projection and the
// switches, the marks a face build leaves on the surfaces and their elements.
struct LentViewState {
    // Taken as a whole, which covers every field that centring and projecting overwrite.
    ViewStateRecord view;
    // Every projection widens these; the main view's scroll range and depth cue read them.
    ProjectedBounds bounds;
    DepthCueRange depthCue;
    double depthCueAt;
    uint8_t hideFilter, fastRedraw, curvesHidden;
    // Three values for each node in table order. The nodes hold a single set of screen
    // coordinates, which the preview overwrites with its own.
    std::vector<double> screen;
    // Two bytes for each object, visible and then shown: surface 3 has them at positions 6 and 7.
    std::vector<uint8_t> surfaceFlags, volumeFlags;
    struct SurfaceMarks {
        int16_t renderFlag, shadingCode, styleWord;
        VolumeMesh* owningVolume;
    };
    std::vector<SurfaceMarks> surfaceMarks;
    // Has no element numbers of its own, so saving and restoring must walk the elements through
    // eachSurfaceElement in the same order.
    std::vector<uint8_t> exteriorMarks;   // by element of every surface in table order
    std::vector<int16_t> renderMarks;
    // The current face list and the main view's hidden-line faces (slot 2), set aside while
    // the preview builds faces of its own objects.
    RenderFaceListRecord currentFaces, lineFaces;
};

template <class Visit>
void eachSurfaceElement(Visit visit) {
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
        SurfaceMesh* s = modelTables.surfaceMeshTable[i];
        for (int32_t e = 0; e < s->elementCount; ++e)
            if (s->elements[e]) visit(s->elements[e]);
    }
}

// Called with false before the first change and with true after the last, with the same record.
// Whatever new state a preview drawing comes to alter must be added to both halves, or the main
// view keeps the preview's value.
void swapPreviewViewState(bool restore, LentViewState& lent) {
    if (!restore) {
        lent.view = ViewState;
        lent.bounds = projectedBounds;
        lent.depthCue = depthCueRange;
        lent.depthCueAt = depthCueFactor;
        lent.hideFilter = DisplayFlags[flagShutInvisibleNodes];
        lent.fastRedraw = DisplayFlags[flagFastRedraw];
        lent.curvesHidden = curvesHiddenGlobally;
        lent.screen.resize((size_t)modelTables.nodeCount * 3);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            std::memcpy(&lent.screen[(size_t)i * 3], modelTables.nodeTable[i]->screenCoordinates, sizeof(double) * 3);
        lent.surfaceFlags.resize((size_t)modelTables.surfaceMeshCount * 2);
        lent.surfaceMarks.clear();
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
            const SurfaceMesh* s = modelTables.surfaceMeshTable[i];
            lent.surfaceFlags[(size_t)i * 2] = s->visible;
            lent.surfaceFlags[(size_t)i * 2 + 1] = s->shown;
            lent.surfaceMarks.push_back({s->renderFlag, s->shadingCode, s->styleWord, s->owningVolume});
        }
        lent.exteriorMarks.clear();
        lent.renderMarks.clear();
        eachSurfaceElement([&lent](const Element* e) {
            lent.exteriorMarks.push_back(e->exteriorMark);
            lent.renderMarks.push_back(e->renderMark);
        });
        lent.volumeFlags.resize((size_t)modelTables.volumeMeshCount * 2);
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) {
            lent.volumeFlags[(size_t)i * 2] = modelTables.volumeMeshTable[i]->visible;
            lent.volumeFlags[(size_t)i * 2 + 1] = modelTables.volumeMeshTable[i]->shown;
        }
        // renderFaceList also serves as the passage to and from the slots, so the current list has
        // to be copied out before slot 2 is brought into it.
        lent.currentFaces = renderFaceList;
        manageFaceListSlots(2, 2);
        lent.lineFaces = renderFaceList;
        manageFaceListSlots(2, 0);
        // With the globals emptied, building the preview's faces starts from nothing and does not
        // take the lent lists for its own.
        clearFaceListGlobals();
        return;
    }
    ViewState = lent.view;
    projectedBounds = lent.bounds;
    depthCueRange = lent.depthCue;
    depthCueFactor = lent.depthCueAt;
    DisplayFlags[flagShutInvisibleNodes] = lent.hideFilter;
    DisplayFlags[flagFastRedraw] = lent.fastRedraw;
    curvesHiddenGlobally = lent.curvesHidden;
    // The second test in these loops keeps the reading within what was saved.
    for (int32_t i = 0; i < modelTables.nodeCount && (size_t)i * 3 < lent.screen.size(); ++i)
        std::memcpy(modelTables.nodeTable[i]->screenCoordinates, &lent.screen[(size_t)i * 3], sizeof(double) * 3);
    for (int32_t i = 0; i < modelTables.surfaceMeshCount && (size_t)i * 2 < lent.surfaceFlags.size(); ++i) {
        modelTables.surfaceMeshTable[i]->visible = lent.surfaceFlags[(size_t)i * 2];
        modelTables.surfaceMeshTable[i]->shown = lent.surfaceFlags[(size_t)i * 2 + 1];
    }
    for (int32_t i = 0; i < modelTables.volumeMeshCount && (size_t)i * 2 < lent.volumeFlags.size(); ++i) {
        modelTables.volumeMeshTable[i]->visible = lent.volumeFlags[(size_t)i * 2];
        modelTables.volumeMeshTable[i]->shown = lent.volumeFlags[(size_t)i * 2 + 1];
    }
    // The preview's hidden-line faces are freed; the main view's come back to their slot
    // as they were, with their outline marks and screen bounds.
    manageFaceListSlots(2, 2);
    // The pointers are compared because an unchanged list is still the main view's, and freeing it
    // would leave lineFaces pointing at released memory.
    if (renderFaceList.faces != lent.lineFaces.faces) releaseFaceList(&renderFaceList);
    renderFaceList = lent.lineFaces;
    manageFaceListSlots(2, 1);
    // Last of the face steps, since the slot calls above use renderFaceList for their transfer.
    renderFaceList = lent.currentFaces;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount && (size_t)i < lent.surfaceMarks.size(); ++i) {
        SurfaceMesh* s = modelTables.surfaceMeshTable[i];
        const LentViewState::SurfaceMarks& m = lent.surfaceMarks[(size_t)i];
        s->renderFlag = m.renderFlag, s->shadingCode = m.shadingCode, s->styleWord = m.styleWord;
        s->owningVolume = m.owningVolume;
    }
    size_t k = 0;
    eachSurfaceElement([&lent, &k](Element* e) {
        // Stops taking marks when the saved ones are used up; both mark arrays have the same
        // length, so one test covers both.
        if (k >= lent.exteriorMarks.size()) return;
        e->exteriorMark = lent.exteriorMarks[k];
        e->renderMark = lent.renderMarks[k++];
    });
}

void widenBox(const double p[3], double low[3], double high[3]) {
    for (int k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], p[k]);
        high[k] = std::max(high[k], p[k]);
    }
}

// Moves the view origin to the middle of the box around the selection, so that the preview turns
// about the selected objects. A box from 2 to 10 along an axis gives 6.
void centrePreviewOnSelection() {
    // The box starts inside out, so the first point sets both ends, and a box still inside out
    // afterwards shows that no point was added.
    double low[3] = {1e29, 1e29, 1e29}, high[3] = {-1e29, -1e29, -1e29};
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (pv.nodeMark[(size_t)i]) widenBox(modelTables.nodeTable[i]->coordinates, low, high);
    if (objectListPanelKind() == highlightCurves)
        for (Curve* c : selectedCurveSegments()) {
            for (ModelPoint* e : c->endPoints)
                if (e) widenBox(e->coordinates, low, high);
            // Control points count as well as nodes, so a curve that is not meshed yet still has a
            // box. They may lie off the curve, which then makes the box larger than the drawn
            // line.
            for (int16_t k = 0; c->controlPoints && k < c->controlPointCount; ++k) widenBox(c->controlPoints[k], low, high);
        }
    if (low[0] > high[0]) return;   // nothing selected: the view centre stays
    for (int k = 0; k < 3; ++k) ViewState.viewOrigin[k] = (low[k] + high[k]) * 0.5;
}

// Loads the preview's angles, zoom and centre into the main view's state and projects the marked
// nodes with it. It may run only between the two swapPreviewViewState calls. The matrix is rebuilt
// from the angles here, so a change to pv.matrix alone would be lost.
void projectPreviewNodes() {
    makeRotationFromAngles(pv.angles, pv.matrix);
    // Three factors multiply: with zoom 2 and scale step 1.5 the preview is drawn at three times
    // the base scale.
    const double s = pv.zoom * ViewState.baseScale * pv.scale;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            ViewState.orientation[r][c] = pv.matrix[r][c];
            // Column 1 changes its sign in the scaled matrix only; orientation receives the plain
            // rotation.
            ViewState.scaledView[r][c] = s * pv.matrix[r][c] * (c == 1 ? -1.0 : 1.0);
        }
    ViewState.zoom = pv.zoom;
    ViewState.mainScale = s;
    // The canvas draws in its own pixels, the pointer is the window's.
    const int32_t cx = pv.centre[0] - pv.canvas.left, cy = pv.centre[1] - pv.canvas.top;
    ViewState.windowRect = PixelRect{0, 0, pv.canvas.right - pv.canvas.left, pv.canvas.bottom - pv.canvas.top};
    ViewState.windowCentre[0] = (int16_t)cx, ViewState.windowCentre[1] = (int16_t)cy;
    ViewState.windowOffset[0] = ViewState.windowOffset[1] = 0;
    ViewState.perspectiveOn = 0;
    // The offset must be zero before the trial projection below, or the old offset would enter the
    // difference.
    for (double& p : ViewState.panOffset) p = 0.0;
    int32_t at[2];
    // Projects the view origin without an offset and then sets the offset that brings it to the
    // centre plus the pan. If it lands at 130, with the centre at 150 and a pan of 20, the offset
    // becomes 40 and the origin ends at 170.
    projectPointToWindow(ViewState.viewOrigin, at);
    ViewState.panOffset[0] = cx + pv.pan[0] - at[0];
    ViewState.panOffset[1] = cy + pv.pan[1] - at[1];
    // Unmarked nodes keep whatever screen coordinates they had, so later steps must not use them
    // without checking the mark.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (pv.nodeMark[(size_t)i]) projectPointToScreen(modelTables.nodeTable[i]->coordinates, modelTables.nodeTable[i]->screenCoordinates, 3);
}

// The surfaces the preview draws: kind 2 the selected ones; kind 3 those bounding exactly
// one selected volume, so that a face two selected volumes share is not one.
std::vector<SurfaceMesh*> previewSurfaces() {
    std::vector<SurfaceMesh*> out;
    int16_t kind = objectListPanelKind();
    if (kind == highlightSurfaceMeshes) {
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
            if (modelTables.surfaceMeshTable[i]->selected) out.push_back(modelTables.surfaceMeshTable[i]);
    } else if (kind == highlightVolumeMeshes) {
        // Counts how many selected volumes each surface bounds. For two selected neighbours the
        // common face reaches 2 and is left out; with only one of them selected it stays at 1 and
        // is drawn as an outer face.
        std::vector<int32_t> uses((size_t)modelTables.surfaceMeshCount, 0);
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) {
            VolumeMesh* v = modelTables.volumeMeshTable[i];
            if (!v->selected) continue;
            for (int16_t k = 0; k < v->surfaceCount; ++k)
                if (v->surfaces[k] && v->surfaces[k]->index >= 0 && v->surfaces[k]->index < modelTables.surfaceMeshCount)
                    ++uses[(size_t)v->surfaces[k]->index];
        }
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
            if (uses[(size_t)i] == 1) out.push_back(modelTables.surfaceMeshTable[i]);
    }
    return out;
}

// Which marked nodes no preview face covers.
void cullHiddenPreviewNodes() {
    pv.nodeShown.assign((size_t)modelTables.nodeCount, 0);
    // Curves cover nothing, so all their nodes count as shown.
    if (objectListPanelKind() == highlightCurves) {
        for (Curve* c : selectedCurveSegments()) markNodes(c->nodes, c->nodeCount, pv.nodeShown);
        return;
    }
    std::vector<SurfaceMesh*> surfaces = previewSurfaces();
    // Starts with the nodes of the preview surfaces as shown; nodes on no such surface stay
    // unshown, for instance those only on a face between two selected volumes.
    for (SurfaceMesh* s : surfaces) markNodes(s->nodes, s->nodeCount, pv.nodeShown);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        if (!pv.nodeShown[(size_t)i]) continue;
        Node* n = modelTables.nodeTable[i];
        const int32_t at[2] = {(int32_t)n->screenCoordinates[0], (int32_t)n->screenCoordinates[1]};
        bool hidden = false;
        for (SurfaceMesh* s : surfaces) {
            for (int32_t e = 0; e < s->elementCount && !hidden; ++e) {
                const Element* element = s->elements[e];
                // An element that holds the node itself is passed over, since it meets the node's
                // pixel at the node's own depth and might count as covering it.
                if (std::find(element->nodes, element->nodes + element->nodeCount, n) != element->nodes + element->nodeCount)
                    continue;
                // Set anew from the node for each element, because the hit test gets its address
                // and may change it.
                double depth = n->screenCoordinates[2], hit[3];
                int32_t triangle = 0;
                hidden = hitTestElementAtScreenPoint(at, element, &depth, &triangle, hit);
            }
            if (hidden) break;
        }
        if (hidden) pv.nodeShown[(size_t)i] = 0;
    }
}

// Counts by nodeShown, so cullHiddenPreviewNodes has to come first.
int32_t shownNodesOf(const Element* e) {
    int32_t v = 0;
    for (int16_t k = 0; k < e->nodeCount; ++k)
        if (e->nodes[k] && e->nodes[k]->index >= 0 && e->nodes[k]->index < (int32_t)pv.nodeShown.size() &&
            pv.nodeShown[(size_t)e->nodes[k]->index])
            ++v;
    return v;
}

// A volume element is numbered when more of its nodes show than one face of it holds.
bool volumeElementShown(const Element* e) {
    int32_t v = shownNodesOf(e);
    switch (e->nodeCount) {
    case 4:
    case 6: return v > 2;
    case 8: return v > 3;
    case 10:
    case 15: return v > 5;
    case 20: return v > 7;
    default: return false;
    }
}

// Every element of every object of the listed kind in table order, selected or not, with
// its object's selection: the walk that numbers them from 1.
template <class Visit>
void walkPreviewElements(Visit visit) {
    int16_t kind = objectListPanelKind();
    if (kind == highlightCurves) {
        for (int32_t i = 0; i < modelTables.curveCount; ++i) {
            bool selected = modelTables.curveTable[i]->selected != 0;
            for (Curve* c = modelTables.curveTable[i]; c; c = c->next)
                for (int16_t e = 0; e < c->lineElementCount; ++e) visit(c->lineElements[e], selected, kind);
        }
    } else if (kind == highlightSurfaceMeshes) {
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
            SurfaceMesh* s = modelTables.surfaceMeshTable[i];
            for (int32_t e = 0; e < s->elementCount; ++e) visit(s->elements[e], s->selected != 0, kind);
        }
    } else if (kind == highlightVolumeMeshes) {
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) {
            VolumeMesh* v = modelTables.volumeMeshTable[i];
            for (int32_t e = 0; e < v->elementCount; ++e) visit(v->elements[e], v->selected != 0, kind);
        }
    }
}

// Adds exactly one entry for each visit, so entry k belongs to the element numbered k + 1. A curve
// element needs only its selection, a surface element needs all its nodes shown, and a volume
// element goes by volumeElementShown.
void markPreviewElements() {
    pv.elementShown.clear();
    walkPreviewElements([](const Element* e, bool selected, int16_t kind) {
        bool shown = false;
        if (selected && e) {
            if (kind == highlightCurves) shown = true;
            else if (kind == highlightSurfaceMeshes) shown = shownNodesOf(e) == e->nodeCount;
            else shown = volumeElementShown(e);
        }
        pv.elementShown.push_back(shown ? 1 : 0);
    });
}

// Needs the marks of markPreviewNodes and the preview's projection in place. A node gets its
// number only if it is both marked and not covered.
void drawPreviewNodeNumbers() {
    setTextColor(colorRefFromRgbWords(0, 0, 255));
    selectFontArial13();
    cullHiddenPreviewNodes();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (pv.nodeMark[(size_t)i] && pv.nodeShown[(size_t)i]) drawObjectNumberLabel(5, i, modelTables.nodeTable[i]);
}

void drawPreviewElementNumbers() {
    setTextColor(colorRefFromRgbWords(255, 0, 0));
    selectFontArial13();
    // Done again here because the node numbers may be switched off, in which case nothing has
    // filled nodeShown for this drawing.
    cullHiddenPreviewNodes();
    markPreviewElements();
    int32_t sequence = 0;
    walkPreviewElements([&sequence](const Element* e, bool, int16_t kind) {
        // Counted before any return, so that a hidden or unselected element still uses up its
        // number and the others keep theirs whatever is selected.
        ++sequence;
        if (!e || !pv.elementShown[(size_t)(sequence - 1)]) return;
        if (kind != highlightVolumeMeshes) {
            // The label call gets the position from 0, while drawNumberAtPoint below gets the
            // number counted from 1.
            drawObjectNumberLabel(kind == highlightCurves ? 11 : 12, sequence - 1, e);
            return;
        }
        // A volume's number stands at the mean of its shown nodes, which draws it towards the
        // visible side instead of the element's middle.
        double point[3] = {0, 0, 0};
        int32_t count = 0;
        for (int16_t k = 0; k < e->nodeCount; ++k) {
            const Node* n = e->nodes[k];
            if (!n || n->index < 0 || n->index >= (int32_t)pv.nodeShown.size() || !pv.nodeShown[(size_t)n->index]) continue;
            for (int c = 0; c < 3; ++c) point[c] += n->coordinates[c];
            ++count;
        }
        // The count is at least 3 here, because volumeElementShown has already asked for that many
        // shown nodes.
        for (double& c : point) c /= count;
        drawNumberAtPoint(sequence, point);
    });
}

// The translucent picture takes the first algorithm, as the main view's does.
void drawShadedPreview(WindowRef canvas) {
    const int32_t width = pv.canvas.right - pv.canvas.left, height = pv.canvas.bottom - pv.canvas.top;
    DcRef target = nullptr;
    getCurrentDrawingDc(&target);
    OffscreenImage image = {};
    if (width <= 0 || height <= 0 || !createOffscreenImage(&image, canvas, 0, 0, width - 1, height - 1)) {
        setCurrentDrawingDc(target);
        return;
    }
    setCurrentDrawingDc(target);
    // The option belongs to the session's tool state, so it is overridden for this one rendering
    // and put back straight after.
    const int16_t algorithm = toolState[wordPreviewOption];
    if (DisplayMode == displayTranslucent) toolState[wordPreviewOption] = 0;
    renderShadedSceneApart(&image);
    toolState[wordPreviewOption] = algorithm;
    copyBitmapToDc(image.dc, image.bitmap, target);
    deleteOffscreenImage(&image);
}

// Chooses what is drawn by rewriting the shown flags of all surfaces and volumes, which is allowed
// only because swapPreviewViewState has saved them.
void drawPreviewObjects(WindowRef canvas) {
    int16_t kind = objectListPanelKind();
    if (kind == highlightCurves) {
        // Curves hidden in the main view are still drawn in the preview; the restoring swap brings
        // the switch back.
        curvesHiddenGlobally = 0;
        selectForegroundPen();
        for (Curve* c : selectedCurveSegments()) drawCurveObject(c, false);
        return;
    }
    if (kind != highlightSurfaceMeshes && kind != highlightVolumeMeshes) return;
    // Everything is hidden first, so that objects shown in the main view but not selected stay out
    // of the picture.
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) modelTables.surfaceMeshTable[i]->shown = 0;
    for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) modelTables.volumeMeshTable[i]->shown = 0;
    if (kind == highlightSurfaceMeshes) {
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
            if (modelTables.surfaceMeshTable[i]->selected) modelTables.surfaceMeshTable[i]->shown = 1;
    } else {
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) {
            VolumeMesh* v = modelTables.volumeMeshTable[i];
            if (!v->selected) continue;
            v->shown = 1;
            // A volume's bounding surfaces are shown with it, whether or not they are selected
            // themselves.
            for (int16_t k = 0; k < v->surfaceCount; ++k)
                if (v->surfaces[k]) v->surfaces[k]->shown = 1;
        }
    }
    // The shaded pictures are painted in an image of the canvas's size and copied in; the
    // others are the hidden-line pictures, of faces built for the preview alone.
    if (DisplayMode == displayShaded || DisplayMode == displayTranslucent || DisplayMode == displayShadedWithLines) {
        drawShadedPreview(canvas);
        return;
    }
    // Two passes: the dimmed pen draws first and the normal pen afterwards, so the normal lines
    // lie on top where both fall on the same pixels.
    if (DisplayMode == displayHiddenWithBack) {
        selectDimmedForegroundPen();
        prepareRenderFacesForMode(false, hiddenKindFold, true);
        selectForegroundPen();
        prepareRenderFacesForMode(true, hiddenKindFold, false);
    } else {
        selectForegroundPen();
        prepareRenderFacesForMode(true, DisplayMode == displayOutline ? hiddenKindFold : hiddenKindPlain, true);
    }
}

PixelPoint previewPointer() { return getPointerInWindow(objectListWindow); }

// Runs its own loop until the button is released and redraws at each accepted move. The busy flag
// keeps a second press from starting another drag while this one runs.
void rotateObjectListPreview(PixelPoint pressed) {
    pv.busy = 1;
    showFingerCursor();
    const PixelPoint c{pv.centre[0], pv.centre[1]};
    // Half the canvas width less one pixel: a canvas 300 wide gives a radius of 149.
    const int16_t r = (int16_t)std::trunc((pv.canvas.right - pv.canvas.left) * 0.5 - 1.0);
    PixelPoint start = pressed, last = start;
    bool tracking = isWithinSquareOfCentre(start, c, r);
    double kept[3][3];
    // Each turn is computed from the drag's starting point and applied to this kept matrix, not to
    // the last one, so rounding does not add up and moving back to the start restores the first
    // position.
    std::memcpy(kept, pv.matrix, sizeof kept);
    drawObjectListPreview();
    while (isPointerButtonDown()) {
        PixelPoint p = previewPointer();
        // A press outside the square does not turn anything yet; the drag begins where the pointer
        // first enters, and that point becomes its start.
        if (!tracking && isWithinSquareOfCentre(p, c, r)) {
            tracking = true;
            start = last = p;
            continue;
        }
        if (!tracking || (p.x == last.x && p.y == last.y)) continue;
        // Positions beyond the circle are ignored, so the picture keeps its last turn until the
        // pointer comes back.
        if (distanceFromCentre(p, c) > r) continue;
        double turn[3][3];
        computeArcballRotation(start.x, start.y, p.x, p.y, c.x, c.y, r, turn);
        std::memcpy(pv.matrix, kept, sizeof kept);
        multiplyMatrix3InPlace(turn, pv.matrix);
        // The angles must follow the matrix before the drawing, because projectPreviewNodes builds
        // the matrix from them again.
        extractViewAngles(pv.matrix, pv.angles);
        drawObjectListPreview();
        last = p;
    }
    if (tracking && (last.x != start.x || last.y != start.y)) drawObjectListPreview();
    showArrowCursor();
    pv.busy = 0;
}

// Moves the picture with the pointer until the button is released. The pan is stored in pixels and
// is not reset when the window is opened again.
void panObjectListPreview(PixelPoint pressed) {
    pv.busy = 1;
    showHandCursor();
    const PixelPoint start = pressed;
    PixelPoint last = start;
    const int16_t base[2] = {pv.pan[0], pv.pan[1]};
    bool moved = false;
    while (isPointerButtonDown()) {
        PixelPoint p = previewPointer();
        if (p.x == last.x && p.y == last.y) continue;
        int32_t dx = p.x - start.x, dy = p.y - start.y;
        // Up to 2 pixels count as a plain click: from x = 100, 102 does nothing and 103 starts the
        // pan. Once started it stays on, so small offsets near the start are followed as well.
        if (std::abs(dx) > 2 || std::abs(dy) > 2) moved = true;
        if (moved) {
            // Added to the pan found at the press, with the whole distance from the start, so no
            // step is counted twice.
            pv.pan[0] = (int16_t)(base[0] + dx);
            pv.pan[1] = (int16_t)(base[1] + dy);
            drawObjectListPreview();
        }
        last = p;
    }
    if (moved && (last.x != start.x || last.y != start.y)) drawObjectListPreview();
    showArrowCursor();
    pv.busy = 0;
}

}  // namespace

// Position 6000 gives 1, 7000 gives 2, 5000 gives 0.5, and the range ends 0 and 12000 give 1/64
// and 64. Equal steps of the trackbar thus change the zoom by equal ratios.
double previewZoomOfPosition(int32_t position) { return std::pow(2.0, (position - 6000) / 1000.0); }

// Takes k from 0, one less than the number drawn. The answer dates from the last drawing with
// element numbers on; an index outside that list counts as not shown.
bool isPreviewElementShown(int32_t k) { return k >= 0 && (size_t)k < pv.elementShown.size() && pv.elementShown[(size_t)k]; }

// Unfolds or folds the preview half by changing the window's width alone; the items stay where the
// template put them. Needs the widths measured by initObjectListPreview.
void applyObjectListWidth(bool keepInside) {
    if (!objectListWindow) return;
    PixelRect outer;
    getWindowRect(objectListWindow, &outer);
    setDialogItemText(objectListWindow, previewToggleItem, pv.shown ? "<" : ">");
    if (!pv.shown) {
        setWindowSize(objectListWindow, pv.narrowWidth, pv.height);
        return;
    }
    setWindowSize(objectListWindow, pv.wideWidth, pv.height);
    PixelRect view;
    if (keepInside && currentViewWindow) {
        getWindowRect(currentViewWindow, &view);
        // Moves the widened window left by the part that passes the view's right edge: at left 700
        // and width 400 it ends at 1100, so a view ending at 1000 brings it to left 600. It is not
        // moved when it fits.
        int32_t right = outer.left + pv.wideWidth;
        if (view.right < right) moveWindow(objectListWindow, outer.left - (right - view.right), outer.top, pv.wideWidth, pv.height, true);
    }
    drawObjectListPreview();
}

// Borrows the main view's state, draws and gives the state back. Between the two swaps there must
// be no early return, or the main view would be left with the preview's projection, flags and
// faces.
void drawObjectListPreview() {
    if (!objectListWindow || !pv.shown) return;
    WindowRef canvas = getDialogItem(objectListWindow, previewItem);
    if (!canvas) return;
    ++pv.drawings;
    // Comes before centring and projecting, which both read the marks. It writes to pv only and so
    // needs nothing saved.
    markPreviewNodes();
    LentViewState lent;
    swapPreviewViewState(false, lent);
    centrePreviewOnSelection();
    projectPreviewNodes();
    beginWindowDrawingWhite(canvas, 1);
    // Set after the saving swap, which brings the main view's values of both switches back.
    DisplayFlags[flagShutInvisibleNodes] = 1;
    DisplayFlags[flagFastRedraw] = 0;
    drawPreviewObjects(canvas);
    // The faces' own projection covers every node: the marked ones take the preview's again.
    projectPreviewNodes();
    if (pv.nodeNumbers) drawPreviewNodeNumbers();
    if (pv.elementNumbers) drawPreviewElementNumbers();
    // The frame is drawn after the picture and the numbers, so neither covers it.
    selectBlackPen();
    drawRectangleOutline(0, 0, pv.canvas.right - pv.canvas.left, pv.canvas.bottom - pv.canvas.top);
    endWindowDrawing();
    swapPreviewViewState(true, lent);
}

void onObjectListZoomTrackbar() {
    if (!objectListWindow || !pv.zoomTrackbar) return;
    // The position is turned into a zoom and the trackbar is then set from that zoom, so what it
    // shows agrees with the value in use.
    pv.zoom = previewZoomOfPosition(getTrackbarPosition(pv.zoomTrackbar));
    setTrackbarPosition(pv.zoomTrackbar, trackbarPositionOfFactor(pv.zoom));
    drawObjectListPreview();
}

// Takes the point in window client pixels, like pv.canvas. Presses during a running drag, or while
// the preview is folded away, are ignored.
void onObjectListPreviewMouseDown(PixelPoint p, bool rightButton) {
    if (pv.busy || !objectListWindow || !pv.shown) return;
    const PixelRect& b = pv.canvas;
    // The right and bottom edges lie outside, so a canvas from 200 to 500 accepts x from 200 to
    // 499.
    if (p.x < b.left || p.x >= b.right || p.y < b.top || p.y >= b.bottom) return;
    // The key state is asked as well, so a press reported as the left button still pans when the
    // right one is held down.
    if (rightButton || isKeyDown(keyRightButton)) panObjectListPreview(p);
    else rotateObjectListPreview(p);
}
