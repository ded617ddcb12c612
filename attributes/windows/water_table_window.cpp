// The Water Table window: the definition kind by radio, Assign (Import for the seepage
// data), Delete, the elevation edit, "Apply water table for solution" and the listing of
// the imported data; Assign and Delete write the stage copies of a staged model.
// LEAST: the tool palette is left as it is.
#include "attributes/windows/water_table_window.h"

#include "analysis/recovery/pore_pressures.h"
#include "analysis/options/results_discard.h"
#include "analysis/drivers/seepage_slope.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/records/imported_pore_pressures.h"
#include "attributes/windows/water_table_overlay.h"
#include "graphics/views/views.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "model/stage_window.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/memory_blocks.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "platform/window_wrappers.h"
#include "session/running_command.h"
#include "session/tool_state.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Runs a modeless window that edits workingCopy and writes it back to the model on command.
// startWaterTableTool and reloadWaterTableWindowForStage load the edited stage's copy into
// liveWaterTable and from there into workingCopy. waterTableWindowProc filters the messages and
// hands clicks and text changes to handleWaterTableCommand, which ends by setting the buttons
// anew. Assign goes through assignByKind and storeIntoStages, so that liveWaterTable and the stage
// copy change together before the view is redrawn. waterTableWindow must be set before
// initWaterTableWindow runs, because the helpers reach the controls through it.
WindowRef waterTableWindow = nullptr;

namespace {

// The elevation typed but not yet assigned.
bool elevationTyped = false;
// Has a meaning while elevationTyped is true; assignByKind moves it into the record's level and
// clears the mark.
double typedElevation = 0.0;
// Curves past this position were drawn while the window was open.
int32_t curveCountAtToolStart = 0;
// While on, the window's controls are set by the program, not the user.
bool fillingControls = false;
// The window edits its own copy: a kind clicked or an elevation typed reaches the model's
// record only through Assign, Delete or the apply box, so closing without them keeps it.
WaterTableDefinition workingCopy = {};

// Declared ahead because the templates below hold its address.
intptr_t waterTableWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);

// The numbers are those of WaterTableControl, which the command switch tests. Item 1, "New", has
// no name there and is disabled when the window is filled.
const DialogItemTemplate items509[] = {
    {waterTableAssign, itemDefaultButton, "Assign", 4, 4, 46, 14, 0},
    {1, itemPushButton, "New", 54, 4, 46, 14, 0},
    {waterTableDelete, itemPushButton, "Delete", 104, 4, 46, 14, 0},
    {waterTableImportRadio, itemRadioButton, "Import seepage analysis data", 4, 24, 146, 10, 0},
    {waterTableSelectRadio, itemRadioButton, "Select existing curves", 4, 36, 146, 10, 0},
    {waterTableCreateRadio, itemRadioButton, "Create new curves", 4, 48, 146, 10, 0},
    {waterTableElevationRadio, itemRadioButton, "Set elevation", 4, 60, 60, 10, 0},
    {waterTableElevationEdit, itemEdit, "", 70, 59, 80, 12, 0},
    {waterTableApplyBox, itemCheckBox, "Apply water table for solution", 4, 76, 146, 10, 0},
    {waterTableListingButton, itemPushButton, "Text Of Imported Seepage Data", 4, 90, 146, 14, 0},
};
// The distributor edition has no seepage import.
const DialogItemTemplate items539[] = {
    {waterTableAssign, itemDefaultButton, "Assign", 4, 4, 46, 14, 0},
    {1, itemPushButton, "New", 54, 4, 46, 14, 0},
    {waterTableDelete, itemPushButton, "Delete", 104, 4, 46, 14, 0},
    {waterTableSelectRadio, itemRadioButton, "Select existing curves", 4, 24, 146, 10, 0},
    {waterTableCreateRadio, itemRadioButton, "Create new curves", 4, 36, 146, 10, 0},
    {waterTableElevationRadio, itemRadioButton, "Set elevation", 4, 48, 60, 10, 0},
    {waterTableElevationEdit, itemEdit, "", 70, 47, 80, 12, 0},
    {waterTableApplyBox, itemCheckBox, "Apply water table for solution", 4, 64, 146, 10, 0},
};
const DialogTemplate waterTableTemplates[] = {
    {509, "Water Table", 156, 110, items509, (int32_t)(sizeof items509 / sizeof items509[0]), waterTableWindowProc},
    {539, "Water Table", 156, 80, items539, (int32_t)(sizeof items539 / sizeof items539[0]), waterTableWindowProc},
};
DialogTemplateTable waterTableTemplateTable(waterTableTemplates, 2);

WaterTableDefinition& record() { return workingCopy; }
bool solidModel() { return analysisSettings.activeAnalysisKind == elementSolid; }
// A kind without a case of its own falls back to the "Select existing curves" radio, so one radio
// is checked whatever the record holds.
int16_t radioOfKind(int16_t kind) {
    switch (kind) {
    case waterTableByNewCurves: return waterTableCreateRadio;
    case waterTableByLevel: return waterTableElevationRadio;
    case waterTableImported: return waterTableImportRadio;
    default: return waterTableSelectRadio;
    }
}
// The stage whose copy the window edits: the current one, the first without one.
int32_t editedStage() {
    // Stage indices count from 0. An index of 0 or below, and a model without stages, both give
    // copy 0.
    return analysisSettings.staged && stageTables.currentStageIndex > 0 ? stageTables.currentStageIndex : 0;
}
// Room for one copy per stage (one in a model without stages); new copies are empty.
bool ensureStageCopies() {
    WaterTableData& d = waterTable.waterTableData;
    int32_t wanted = analysisSettings.staged && stageTables.stageCount > 0 ? stageTables.stageCount : 1;
    // The array is never shortened here: with 5 copies and 3 stages left, the 5 stay and the call
    // succeeds.
    if (d.waterTables && d.waterTableCount >= wanted) return true;
    d.waterTables = reallocateArray(d.waterTables, wanted);
    for (int32_t i = d.waterTables ? d.waterTableCount : 0; i < wanted; ++i) d.waterTables[i] = WaterTableDefinition{};
    d.waterTableCount = d.waterTables ? wanted : 0;
    return d.waterTables != nullptr;
}
// Writes the window's copy into liveWaterTable and into the stage copies first to last, both
// included. liveWaterTable comes first, so it is up to date even when no room for the stage copies
// can be had. The range is cut at the number of copies held.
void storeIntoStages(int32_t first, int32_t last) {
    copyWaterTableDefinition(liveWaterTable, record());
    if (!ensureStageCopies()) return;
    for (int32_t i = first; i <= last && i < waterTable.waterTableData.waterTableCount; ++i)
        copyWaterTableDefinition(waterTable.waterTableData.waterTables[i], record());
}

// Shows the edit for the elevation kind and hides it for the others. Without a set elevation
// (flagB 0) the field gets a blank, not a 0 that would read as a real level.
void showElevation() {
    WindowRef w = waterTableWindow;
    if (record().kind != waterTableByLevel) {
        hideDialogItem(w, waterTableElevationEdit);
        return;
    }
    char text[32] = " ";
    if (record().flagB) formatRealField(record().level, text);
    // Setting the text can raise the same change notification as typing. The mark makes
    // waterTableWindowProc drop it; otherwise readTypedElevation would ask for confirmation and
    // count the stored level as newly typed.
    fillingControls = true;
    setDialogItemText(w, waterTableElevationEdit, text);
    fillingControls = false;
    showDialogItem(w, waterTableElevationEdit);
}

// Starts the picking or drawing tool that the record's kind needs. The elevation and import kinds
// need none and leave the tool as it is.
void selectWaterTableTool() {
    switch (record().kind) {
    case waterTableBySelectedObjects: selectTool(solidModel() ? toolSelectSurfaceMesh : toolSelectCurve); break;
    case waterTableByNewCurves: selectTool(toolStraightLine); break;
    default: break;
    }
}

// Sets the controls from workingCopy; a typed but unassigned elevation is forgotten.
void initWaterTableWindow() {
    WindowRef w = waterTableWindow;
    elevationTyped = false;
    if (solidModel()) {
        disableDialogItem(w, waterTableCreateRadio);
        // Curves cannot be created for a solid model, so that kind becomes the selection kind.
        // This touches workingCopy alone; the model's record follows when something is stored.
        if (record().kind == waterTableByNewCurves) record().kind = waterTableBySelectedObjects;
    }
    // The two outer numbers bound the radio group, so the four radios must keep consecutive
    // numbers, 4 to 7.
    checkRadioButton(w, waterTableSelectRadio, waterTableImportRadio, radioOfKind(record().kind));
    showElevation();
    setCheckBox(w, waterTableApplyBox, record().flagA != 0);
    disableDialogItem(w, 1);
    updateWaterTableButtons();
}

bool anyPicked() { return solidModel() ? isAnySurfaceMeshSelected() : isAnyCurveSelected(); }

// Appends the object unless listed or the list is full; false once it is full.
template <typename T>
bool appendListed(T** list, int16_t& count, T* object, bool& noticeShown) {
    // An object already listed counts as success, so assigning the same selection twice neither
    // doubles an entry nor uses up room.
    for (int16_t i = 0; i < count; ++i)
        if (list[i] == object) return true;
    if (count >= waterTableListLimit) {
        if (!noticeShown)
            showNotice(solidModel() ? "Too many surfaces for water table definition." : "Too many curves for water table definition.");
        // The caller passes the same variable for the whole loop, which keeps the notice to one
        // per Assign.
        noticeShown = true;
        return false;
    }
    list[count++] = object;
    return true;
}

// Turns the window's state into the record's definition for its kind. False means that nothing was
// defined, and assignWaterTable then stores nothing.
bool assignByKind() {
    WaterTableDefinition& r = record();
    bool full = false;
    switch (r.kind) {
    // The selection is added to what the list already holds; it does not replace it. To start
    // afresh the user deletes the water table first. The list of the other object type is emptied,
    // so that one type defines the water table.
    case waterTableBySelectedObjects:
        if (solidModel()) {
            for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
                if (modelTables.surfaceMeshTable[s]->selected &&
                    !appendListed(r.surfaces, r.surfaceCount, modelTables.surfaceMeshTable[s], full))
                    break;
            r.curveCount = 0;
        } else {
            for (int32_t c = 0; c < modelTables.curveCount; ++c)
                if (modelTables.curveTable[c]->selected && !appendListed(r.curves, r.curveCount, modelTables.curveTable[c], full))
                    break;
            r.surfaceCount = 0;
        }
        return true;
    case waterTableByNewCurves:
        // New curves are found by position: with 12 curves at the start and 15 now, positions 12,
        // 13 and 14 are added. The mark then moves to 15, so Assign stays disabled until another
        // curve is drawn.
        for (int32_t c = curveCountAtToolStart; c < modelTables.curveCount; ++c)
            if (!appendListed(r.curves, r.curveCount, modelTables.curveTable[c], full)) break;
        r.surfaceCount = 0;
        curveCountAtToolStart = modelTables.curveCount;
        return true;
    case waterTableByLevel:
        r.curveCount = r.surfaceCount = 0;
        r.level = typedElevation;
        // flagB tells a set elevation from none, since a level of 0.0 is a valid elevation.
        r.flagB = 1;
        elevationTyped = false;
        return true;
    case waterTableImported:
        importSeepagePorePressures(r, true);
        // Without imported values the assignment fails here, before the lists and the elevation
        // mark are cleared.
        if (!r.reals) return false;
        elevationTyped = false;
        r.flagB = 0;
        r.curveCount = r.surfaceCount = 0;
        return true;
    default: return false;
    }
}

bool confirmEditing() { return confirmDiscardResults(0, "Editing water table", 0); }

void assignWaterTable() {
    // The confirmation comes first, so a refusal leaves the record untouched. The order inside the
    // condition matters, because assignByKind already changes the record.
    if (!confirmEditing() || !assignByKind()) return;
    // Assigning also switches "Apply water table for solution" on, whatever the box showed before;
    // the box is set to match below.
    record().flagA = 1;
    waterTable.waterTableDefined = 1;
    storeIntoStages(editedStage(), editedStage());
    setCheckBox(waterTableWindow, waterTableApplyBox, true);
    redrawWaterTableWindow(2);
}

// Clears the definition in workingCopy and stores the emptied record. The kind is kept, so the
// radio and the tool stay as the user chose them.
void deleteWaterTable() {
    if (!confirmEditing()) return;
    WaterTableDefinition& r = record();
    waterTable.waterTableDefined = 0;
    elevationTyped = false;
    r.curveCount = r.surfaceCount = 0;
    r.flagB = r.flagA = 0;
    releaseImportedWaterTableValues(r);
    // In a staged model the deletion runs from the current stage to the last. With 5 stages and
    // current index 2, copies 2, 3 and 4 are overwritten, while 0 and 1 keep their water table.
    if (analysisSettings.staged && stageTables.stageCount > 0 && waterTable.waterTableData.waterTables)
        storeIntoStages(stageTables.currentStageIndex > 0 ? stageTables.currentStageIndex : 0,
                        stageTables.stageCount - 1);
    else if (waterTable.waterTableData.waterTables)
        storeIntoStages(0, 0);
    else
        copyWaterTableDefinition(liveWaterTable, r);
    setCheckBox(waterTableWindow, waterTableApplyBox, r.flagA != 0);
    redrawWaterTableWindow(2);
}

void chooseKind(int16_t kind, int16_t radio) {
    // The kind is set before the calls below, because showElevation and selectWaterTableTool both
    // read it from the record.
    record().kind = kind;
    // A water table made of curves or surfaces has no single elevation, so a level set earlier no
    // longer counts. Returning to "Set elevation" then shows a blank field.
    if (kind == waterTableBySelectedObjects || kind == waterTableByNewCurves) record().flagB = 0;
    checkRadioButton(waterTableWindow, waterTableSelectRadio, waterTableImportRadio, radio);
    if (kind != waterTableByLevel) {
        hideDialogItem(waterTableWindow, waterTableElevationEdit);
        if (kind != waterTableImported) selectWaterTableTool();
        return;
    }
    showElevation();
}

// Runs at each change of the text, not when the field is left. The number goes to typedElevation,
// and the record's level waits for Assign.
void readTypedElevation() {
    // Text that is no number is no elevation (the plain reader would take it as 0).
    char text[dialogTextCapacity + 1] = {};
    getDialogItemText(waterTableWindow, waterTableElevationEdit, text);
    double value = 0.0;
    if (!parseRealField(text, &value)) return;
    // Asked after the text has proved to be a number, so that a lone minus sign or an emptied
    // field raises no question.
    if (!confirmEditing()) return;
    elevationTyped = true;
    typedElevation = value;
}

intptr_t waterTableWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgInitDialog) return 1;
    // While the dialog is being created waterTableWindow is not yet set to it, so its early
    // commands are dropped here too.
    if (messageSuppressionFlag || fillingControls || window != waterTableWindow) return 0;
    if (message == msgClose) {
        leaveCurrentCommand(commandNone);
        return 1;
    }
    if (message != msgCommand) return 0;
    closePassingNotice();
    int16_t control = (int16_t)(word & 0xffff);
    uint16_t notification = (uint16_t)(word >> 16);
    // Escape sends the cancel number with no control handle. The handle has to be tested as well,
    // because the Delete button has number 2 too and would otherwise close the window.
    if (control == itemCancel && lng == 0) {
        leaveCurrentCommand(commandNone);
        return 1;
    }
    // The edit reports every change of its text; the others their clicks.
    if (control == waterTableElevationEdit && notification != notifyEditChange) return 1;
    if (control != waterTableElevationEdit && notification != notifyClicked) return 1;
    handleWaterTableCommand(control);
    return 1;
}

}  // namespace

void reloadWaterTableWindowForStage() {
    if (!waterTableWindow) return;
    // The stage's copy goes to liveWaterTable first and then to workingCopy, so the window and the
    // model agree. Choices made for the former stage but not assigned are lost. A stage without a
    // copy keeps what liveWaterTable holds.
    const int32_t at = editedStage();
    if (waterTable.waterTableData.waterTables && at < waterTable.waterTableData.waterTableCount)
        copyWaterTableDefinition(liveWaterTable, waterTable.waterTableData.waterTables[at]);
    copyWaterTableDefinition(workingCopy, liveWaterTable);
    initWaterTableWindow();
    redrawWaterTableWindow(2);
}

// Derives the caption and the enabled buttons from the record, the selection and the typed
// elevation. It has to run again after a change in one of these; with the window closed it does
// nothing.
void updateWaterTableButtons() {
    WindowRef w = waterTableWindow;
    if (!w) return;
    const WaterTableDefinition& r = record();
    bool imported = r.kind == waterTableImported;
    const char* caption = imported ? "Import" : "Assign";
    setDialogItemText(w, waterTableAssign, caption);
    bool assignable = false, deletable = false;
    bool solid = solidModel();
    switch (r.kind) {
    case waterTableBySelectedObjects: case waterTableByNewCurves:
        // Picked objects count by the selection at this moment, new curves by the growth of the
        // curve table since the window opened or last assigned. Delete looks at what the record
        // already lists.
        assignable = r.kind == waterTableBySelectedObjects ? anyPicked() : modelTables.curveCount > curveCountAtToolStart;
        deletable = solid ? r.surfaceCount > 0 : r.curveCount > 0;
        break;
    case waterTableByLevel: assignable = elevationTyped, deletable = r.flagB != 0; break;
    // The two conditions exclude each other: imported values must be deleted before Import is
    // offered again.
    case waterTableImported: assignable = r.realCount == 0, deletable = r.realCount > 0; break;
    default: break;
    }
    (assignable ? enableDialogItem : disableDialogItem)(w, waterTableAssign);
    (deletable ? enableDialogItem : disableDialogItem)(w, waterTableDelete);
    (imported && r.realCount > 0 ? enableDialogItem : disableDialogItem)(w, waterTableListingButton);
}

void handleWaterTableCommand(int16_t item) {
    switch (item) {
    case waterTableDelete: deleteWaterTable(); break;
    case waterTableAssign: assignWaterTable(); break;
    case waterTableSelectRadio: chooseKind(waterTableBySelectedObjects, item); break;
    case waterTableCreateRadio: chooseKind(waterTableByNewCurves, item); break;
    case waterTableElevationRadio: chooseKind(waterTableByLevel, item); break;
    case waterTableImportRadio: chooseKind(waterTableImported, item); break;
    case waterTableElevationEdit: readTypedElevation(); break;
    case waterTableApplyBox:
        if (confirmEditing()) record().flagA = record().flagA ? 0 : 1;
        // The box is set from the record, so after a refused confirmation it shows the unchanged
        // value.
        setCheckBox(waterTableWindow, waterTableApplyBox, record().flagA != 0);
        if (waterTable.waterTableDefined) storeIntoStages(editedStage(), editedStage());
        else liveWaterTable.flagA = record().flagA;
        break;
    case waterTableListingButton: savePorePressureListing(&record()); break;
    default: break;
    }
    updateWaterTableButtons();
}

void startWaterTableTool() {
    // Both tests are needed: a window still open beside another current command is not merely
    // raised but goes through the full start below.
    if (waterTableWindow && toolState[wordCurrentCommand] == commandWaterTableWindow) {
        raiseWindow(waterTableWindow);
        finishWindowRaise(waterTableWindow);
        return;
    }
    leaveCurrentCommand(commandWaterTableWindow);
    setRunningCommand(commandWaterTableWindow);
    curveCountAtToolStart = modelTables.curveCount;
    // The stage's copy is the one edited.
    int32_t at = editedStage();
    if (waterTable.waterTableData.waterTables && at < waterTable.waterTableData.waterTableCount)
        copyWaterTableDefinition(liveWaterTable, waterTable.waterTableData.waterTables[at]);
    copyWaterTableDefinition(workingCopy, liveWaterTable);
    WindowRef dialog = createAttributeWindowWith(isDistributorVariant() ? 539 : 509, "Water Table", waterTableWindowProc);
    if (!dialog) {
        // The command was marked as running before the dialog existed, so a failed creation has to
        // take the mark back.
        setRunningCommand(commandNone);
        return;
    }
    // Set before the window is filled, since initWaterTableWindow and updateWaterTableButtons work
    // on waterTableWindow and not on a parameter.
    waterTableWindow = activeAttributeWindow = dialog;
    initWaterTableWindow();
    if (isPreAndPostProcessingVariant()) {
        disableDialogItem(dialog, waterTableSelectRadio);
        disableDialogItem(dialog, waterTableCreateRadio);
    }
    // Comes after initWaterTableWindow, which may have changed the kind for a solid model.
    selectWaterTableTool();
    redrawWaterTableWindow(2);
}

void leaveWaterTableMode(int16_t newCode) {
    // Picking curves or surface meshes is part of defining the water table, so those tools must
    // not close the window they serve.
    if (waterTableWindow && (newCode == commandWaterTableWindow || newCode == commandStageWindow ||
                             newCode == toolSelectCurve || newCode == toolSelectSurfaceMesh))
        return;
    // "Create new curves" draws them with the curve tools it shows.
    if (waterTableWindow && record().kind == waterTableByNewCurves && newCode >= toolStraightLine && newCode <= toolCurve)
        return;
    if (waterTableWindow) closeAttributeWindow(waterTableWindow, commandWaterTableWindow);
    else finishCommandExit();
}
