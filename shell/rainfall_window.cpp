// The Rainfall window (dialog 550): Assign puts the picked curves (surface meshes in
// volume models) into the rainfall record, Delete takes them all off, the edits set the
// direction vector. In a staged model Assign and Delete write the copies of the current
// stage and every stage after it.
#include "shell/rainfall_window.h"

#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/seepage_slope.h"
#include "analysis/options/results_discard.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/series_dialogs.h"
#include "attributes/windows/soil_function_editor.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <cstdio>

namespace {

// Edits the live rainfall record through a tool window and keeps the copies of a staged model in
// step with it. startRainfallTool loads the current stage's copy into the live record and fills
// the window; commands then pass through rainfallWindowProc, which filters the notifications, to
// handleRainfallCommand. Assign and Delete finish changing the live record before
// storeFromCurrentStage copies it out. The filling flag stops the program's own writing into the
// edits from being taken for typing.
RainfallWindowState windowState{nullptr, 0};

// Declared ahead because the dialog template below refers to it.
intptr_t rainfallWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);

const DialogItemTemplate items550[] = {
    {rainfallAssign, itemDefaultButton, "Assign", 4, 4, 46, 14, 0},
    {rainfallNew, itemPushButton, "New", 54, 4, 46, 14, 0},
    {rainfallDelete, itemPushButton, "Delete", 104, 4, 46, 14, 0},
    {rainfallIntensityButton, itemPushButton, "Edit Rainfall Internsity Curve", 4, 22, 146, 14, 0},
    {8, itemStaticText, "Rainfall Direction Vector", 4, 42, 146, 10, 0},
    {9, itemStaticText, "Vx", 4, 56, 12, 10, 0},
    {rainfallVx, itemEdit, "", 16, 54, 32, 12, 0},
    {10, itemStaticText, "Vy", 54, 56, 12, 10, 0},
    {rainfallVy, itemEdit, "", 66, 54, 32, 12, 0},
    {11, itemStaticText, "Vz", 104, 56, 12, 10, 0},
    {rainfallVz, itemEdit, "", 116, 54, 32, 12, 0},
};
const DialogTemplate rainfallTemplates[] = {
    {550, "Rainfall", 154, 72, items550, (int32_t)(sizeof items550 / sizeof items550[0]), rainfallWindowProc},
};
DialogTemplateTable rainfallTemplateTable(rainfallTemplates, 1);

RainfallDefinition& record() { return liveRainfall; }
// Volume models take their rainfall on surface meshes.
bool onSurfaces() { return analysisSettings.analysisDimension == 3; }

// Falls back to 0 for an unstaged model or when no stage is current. Callers still compare the
// result with the number of copies before using it as an index.
int32_t editedStage() {
    return analysisSettings.staged && stageTables.currentStageIndex > 0 ? stageTables.currentStageIndex : 0;
}

// Room for one copy per stage; new copies are empty.
bool ensureStageCopies() {
    WaterTableData& d = waterTable.waterTableData;
    int32_t wanted = stageTables.stageCount;
    // The array only grows: with 5 copies and 3 stages nothing is done.
    if (d.rainfalls && d.rainfallCount >= wanted) return true;
    d.rainfalls = reallocateArray(d.rainfalls, wanted);
    for (int32_t i = d.rainfalls ? d.rainfallCount : 0; i < wanted; ++i) d.rainfalls[i] = RainfallDefinition{};
    d.rainfallCount = d.rainfalls ? wanted : 0;
    return d.rainfalls != nullptr;
}

// The current stage's copy and those after it (every stage without a current one).
void storeFromCurrentStage() {
    if (!analysisSettings.staged || stageTables.stageCount <= 0 || !ensureStageCopies()) return;
    // With five copies and stage index 2 current, copies 2, 3 and 4 are overwritten while 0 and 1
    // keep their rainfall.
    int32_t first = stageTables.currentStage ? editedStage() : 0;
    for (int32_t i = first; i < waterTable.waterTableData.rainfallCount; ++i)
        copyRainfallDefinition(waterTable.waterTableData.rainfalls[i], record());
}

// A record never given a direction falls down the vertical axis.
void giveDefaultDirection(RainfallDefinition& r) {
    // A defined record or any nonzero component is left alone, so a direction the user has set is
    // never replaced.
    if (r.defined || r.values[2] != 0 || r.values[3] != 0 || r.values[4] != 0) return;
    r.values[0] = r.values[1] = 1.0;
    // The components lie in slots 2 to 4, so vertical axis 2 sets slot 4 to -1. An axis outside 0
    // to 2 is treated as axis 1.
    r.values[2 + (verticalAxis >= 0 && verticalAxis <= 2 ? verticalAxis : 1)] = -1.0;
}

void fillDirection() {
    windowState.filling = 1;
    // Relies on the three edits having consecutive numbers in the order of the components.
    for (int16_t k = 0; k < 3; ++k) setDialogItemReal(windowState.window, (int16_t)(rainfallVx + k), record().values[2 + k]);
    windowState.filling = 0;
}

bool anyPicked() { return onSurfaces() ? isAnySurfaceMeshSelected() : isAnyCurveSelected(); }

// Adds the selected objects of a table to a rainfall list, skipping those already in it, so a
// repeated Assign only adds what is new.
template <typename T>
void appendPicked(T** list, int16_t& count, T* const* table, int32_t tableCount, const char* full) {
    for (int32_t k = 0; k < tableCount; ++k) {
        T* object = table[k];
        if (!object || !object->selected) continue;
        bool listed = false;
        for (int16_t i = 0; i < count && !listed; ++i) listed = list[i] == object;
        if (listed) continue;
        // Tested after the search for duplicates, so a full list still accepts objects it already
        // holds. The first new object that does not fit gives one notice and ends the loop; those
        // added before it stay.
        if (count >= rainfallListLimit) {
            showNotice(full);
            return;
        }
        list[count++] = object;
    }
}

void assignRainfall() {
    if (!confirmDiscardResults(0, "Assigning water table or rainfall data", 0)) return;
    RainfallDefinition& r = record();
    if (onSurfaces()) {
        appendPicked(r.surfaces, r.surfaceCount, modelTables.surfaceMeshTable, modelTables.surfaceMeshCount,
                     "Too many surfaces for rainfall definition.");
        // Only one kind of object is kept in the record, so the other list is emptied.
        r.curveCount = 0;
    } else {
        appendPicked(r.curves, r.curveCount, modelTables.curveTable, modelTables.curveCount,
                     "Too many curves for rainfall definition.");
        r.surfaceCount = 0;
    }
    r.defined = 1;
    waterTable.waterTableData.rainfallOn = 1;
    // Comes last because the whole record is copied, including the defined mark just set.
    storeFromCurrentStage();
    requestRedraw(viewRedrawModel);
}

void deleteRainfall() {
    if (!confirmDiscardResults(0, "Deleting water table or rainfall data", 0)) return;
    RainfallDefinition& r = record();
    waterTable.waterTableData.rainfallOn = 0;
    r.curveCount = r.surfaceCount = 0;
    r.defined = 0;
    // The intensity curve is freed and its pointer and count are cleared together, so it cannot be
    // freed twice. This precedes the store, so the stages receive the emptied record.
    if (r.pairCount != 0) {
        freeBlock(r.pairs);
        r.pairs = nullptr;
        r.pairCount = 0;
    }
    storeFromCurrentStage();
    requestRedraw(viewRedrawModel);
}

void readDirection(int16_t item) {
    char text[dialogTextCapacity + 1] = "";
    double value = 0;
    // Text that does not parse is ignored and the old value stays. Parsing comes before the
    // question about results, so an unfinished entry does not raise it.
    if (!getDialogItemText(windowState.window, item, text) || !parseRealField(text, &value)) return;
    if (!confirmDiscardResults(0, "Editing rainfall direction", 0)) return;
    // The edit's number gives the slot: the second edit, rainfallVy, writes slot 3.
    record().values[2 + (item - rainfallVx)] = value;
    requestRedraw(viewRedrawModel);
}

intptr_t rainfallWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgInitDialog) return 1;
    // The window is recorded only after its creation has returned, so messages sent while it is
    // being built are dropped here.
    if (messageSuppressionFlag || windowState.filling || window != windowState.window) return 0;
    if (message == msgClose) {
        leaveCurrentCommand(commandNone);
        return 1;
    }
    if (message != msgCommand) return 0;
    // The low half of the word is the control's number, the high half its notification.
    int16_t control = (int16_t)(word & 0xffff);
    uint16_t notification = (uint16_t)(word >> 16);
    // Without a control behind the message, as when Esc is pressed, the last argument is 0.
    if (control == itemCancel && lng == 0) {
        leaveCurrentCommand(commandNone);
        return 1;
    }
    bool edit = control >= rainfallVx && control <= rainfallVz;
    // An edit passes only with a change notice, and another control never with one; the next test
    // then limits the others to clicks. Focus notices thus end here.
    if (edit != (notification == notifyEditChange)) return 1;
    if (!edit && notification != notifyClicked) return 1;
    handleRainfallCommand(control);
    return 1;
}

}  // namespace

RainfallWindowState& rainfallWindowState() { return windowState; }

void updateRainfallButtons() {
    WindowRef w = windowState.window;
    if (!w) return;
    (anyPicked() ? enableDialogItem : disableDialogItem)(w, rainfallAssign);
    // Delete follows the list of the kind in use, so an intensity curve alone does not enable it.
    bool listed = onSurfaces() ? record().surfaceCount > 0 : record().curveCount > 0;
    (listed ? enableDialogItem : disableDialogItem)(w, rainfallDelete);
}

void handleRainfallCommand(int16_t item) {
    switch (item) {
    case rainfallAssign: assignRainfall(); break;
    case rainfallDelete: deleteRainfall(); break;
    // The addresses are passed so that the editor can replace both the array and its count.
    case rainfallIntensityButton: editRainfallIntensitySeries(&record().pairs, &record().pairCount); break;
    case rainfallVx: case rainfallVy: case rainfallVz: readDirection(item); break;
    default: break;
    }
    updateRainfallButtons();
}

void startRainfallTool() {
    if (windowState.window && toolState[wordCurrentCommand] == commandRainfallMode) {
        raiseWindow(windowState.window);
        return;
    }
    leaveCurrentCommand(commandRainfallMode);
    setRunningCommand(commandRainfallMode);
    int32_t at = editedStage();
    // The array may be missing or shorter than the stage number; the live record is then shown as
    // it stands.
    if (analysisSettings.staged && waterTable.waterTableData.rainfalls && at < waterTable.waterTableData.rainfallCount)
        copyRainfallDefinition(liveRainfall, waterTable.waterTableData.rainfalls[at]);
    // Follows the loading, so a stage copy without a direction gets the default too.
    giveDefaultDirection(liveRainfall);
    WindowRef dialog = createAttributeWindowWith(550, "Rainfall", rainfallWindowProc);
    if (!dialog) {
        // The command was already marked as running, which must be taken back when no window
        // appears.
        setRunningCommand(commandNone);
        return;
    }
    // Must precede fillDirection and updateRainfallButtons, which reach the controls through this
    // pointer.
    windowState.window = activeAttributeWindow = dialog;
    disableDialogItem(dialog, rainfallNew);
    fillDirection();
    if (analysisSettings.analysisDimension != 3) disableDialogItem(dialog, rainfallVz);
    updateRainfallButtons();
    selectTool(onSurfaces() ? toolSelectSurfaceMesh : toolSelectCurve);
    requestRedraw(viewRedrawModel);
}

// Does nothing while the window is closed or the model is unstaged. The edits are refilled after
// the record is settled, so they show the new stage's direction.
void reloadRainfallWindowForStage() {
    if (!windowState.window || !analysisSettings.staged) return;
    // The stage code has loaded the stage's copy when rainfall is on; a copy kept without
    // it is taken here.
    int32_t at = editedStage();
    if (!waterTable.waterTableData.rainfallOn && waterTable.waterTableData.rainfalls &&
        at < waterTable.waterTableData.rainfallCount)
        copyRainfallDefinition(liveRainfall, waterTable.waterTableData.rainfalls[at]);
    giveDefaultDirection(liveRainfall);
    fillDirection();
    updateRainfallButtons();
    requestRedraw(viewRedrawModel);
}

void leaveRainfallWindow(int16_t newCode) {
    // These codes keep an open window: its own command, the stage window, through which the edited
    // stage can change, and the two picking tools that Assign depends on.
    if (windowState.window && (newCode == commandRainfallMode || newCode == commandStageWindow ||
                               newCode == toolSelectCurve || newCode == toolSelectSurfaceMesh))
        return;
    if (windowState.window) closeAttributeWindow(windowState.window, commandRainfallMode);
    else finishCommandExit();
}

void editSuctionData() {
    if (!confirmDiscardResults(0, "Editing seepage data", 0)) return;
    // Whatever command is running is closed before the editor opens, but only after the user has
    // agreed to discard the results.
    leaveCurrentCommand(commandNone);
    // The editor marks the condition as set on O.K.; Cancel leaves it as it was.
    if (openSoilFunctionEditor(soilInitialSeepageCondition, nullptr)) noteAttributeChange();
}
