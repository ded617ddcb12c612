// Working planes and the "Construct Plane" panel.
#include "graphics/views/working_planes.h"

#include "geometry/curve_construction.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/frames_and_projections.h"
#include "geometry/geometry_kinds.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_aids.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/project_queries.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/keys_and_time.h"
#include "platform/menus.h"
#include "platform/modeless_dialogs.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/coordinate_bar.h"
#include "shell/dialog_procedures.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Keeps the user's working planes, converts points between a plane and the model, and runs the
// panel that makes, names, deletes and restores planes. In the table the registered planes fill
// the entries below the count; the entry at the count holds either the plane being made or the one
// deleted last, which is what makes undo possible. The current plane is a pointer into that table,
// null, or gridXyzPlane, and only a registered one affects coordinates. Panel actions change the
// table first, then refresh the panel and the Get Plane menu from it.
WorkingPlanes workingPlanes = {};
// Becomes current when the last registered plane is deleted. It is never in the table, so the
// conversions treat it as no plane at all, and it must not be passed to free.
WorkingPlane gridXyzPlane = {};
// Nonzero only between beginPlaneGridPass and endPlaneGridPass. The grid conversions do nothing
// outside that span.
uint8_t planeGridPassOn = 0;
WindowRef constructPlanePanel = nullptr;
WindowRef constructPlaneSpin = nullptr;

namespace {

// The Get Plane items carry these commands: "Grid XYZ", then one per registered plane.
constexpr int32_t planeMenuFirstCommand = 9330;

// The tool that was current when the panel opened, selected again when it closes.
int16_t toolBeforePanel = toolNone;

// The grid switches set aside while a pass draws in the plane.
struct {
    // Holds meaningful values only while planeGridPassOn is set.
    uint8_t shown;
    uint8_t planes[3];
} passGrid = {};

// The item numbers are the control values that handleConstructPlaneCommand switches on.
const DialogItemTemplate constructPlaneItems[] = {
    {-1, itemStaticText, "Plane", 6, 8, 24, 10, 0},
    {planeNameField, itemEdit, "", 32, 6, 60, 12, 0},
    {planeRegisterButton, itemPushButton, "Register", 6, 26, 50, 14, 0},
    {planeNewButton, itemPushButton, "New", 60, 26, 50, 14, 0},
    {planeDeleteButton, itemPushButton, "Delete", 114, 26, 50, 14, 0},
};
const DialogTemplate constructPlaneTemplates[] = {
    {constructPlaneTemplate, "Construct Plane", 172, 48, constructPlaneItems,
     (int32_t)(sizeof constructPlaneItems / sizeof constructPlaneItems[0]), nullptr},
};
DialogTemplateTable constructPlaneTemplateTable(constructPlaneTemplates, 1);

// Records are zero-filled and released with std::free, so WorkingPlane has to stay plain data
// without constructors. The result is null when memory runs out.
WorkingPlane* newPlaneRecord() { return (WorkingPlane*)std::calloc(1, sizeof(WorkingPlane)); }

// Goes by pointer, not by name or contents: the plane being made and gridXyzPlane both count as
// unregistered.
bool isRegistered(const WorkingPlane* plane) { return plane && indexOfWorkingPlane(plane) >= 0; }

// The slot above the registered planes, made ready for the next plane: the slots above
// it freed, and named with the smallest number no registered plane has as its name.
void prepareNewPlaneSlot() {
    // The plane deleted last is given up for the new one.
    if (toolState[wordLastCommand] == planeDeletedAction) setLastCommand(constructPlaneCommand);
    // Starts one above the slot, whose record is reused, and stops at the first empty entry.
    for (int16_t i = (int16_t)(workingPlanes.workingPlaneCount + 1);
         i < workingPlaneCapacity && workingPlanes.WorkingPlaneTable[i]; ++i) {
        // The current pointer is dropped before the record is freed, so it never points at
        // released memory.
        if (workingPlanes.currentWorkingPlane == workingPlanes.WorkingPlaneTable[i])
            workingPlanes.currentWorkingPlane = nullptr;
        std::free(workingPlanes.WorkingPlaneTable[i]);
        workingPlanes.WorkingPlaneTable[i] = nullptr;
    }
    if (workingPlanes.workingPlaneCount >= workingPlaneCapacity) return;
    WorkingPlane*& slot = workingPlanes.WorkingPlaneTable[workingPlanes.workingPlaneCount];
    if (!slot) slot = newPlaneRecord();
    if (!slot) return;
    // Also wipes a deleted plane still kept here, after which it can no longer be restored.
    std::memset(slot, 0, sizeof *slot);
    // There are fewer registered planes than numbers tried, so one is always free. Planes named
    // "1" and "3" give the new one "2".
    for (int n = 1; n <= workingPlaneCapacity + 1; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%d", n);
        bool used = false;
        for (int16_t i = 0; i < workingPlanes.workingPlaneCount && !used; ++i)
            used = std::strcmp(workingPlanes.WorkingPlaneTable[i]->name, name) == 0;
        if (!used) {
            std::strcpy(slot->name, name);
            break;
        }
    }
    // A slot just emptied is not a usable plane, so it may not stay current.
    if (workingPlanes.currentWorkingPlane == slot) workingPlanes.currentWorkingPlane = nullptr;
}

// Null when the table is full or no slot has been prepared. Right after a deletion it returns the
// deleted plane kept in that entry.
WorkingPlane* planeBeingMade() {
    return workingPlanes.workingPlaneCount < workingPlaneCapacity
               ? workingPlanes.WorkingPlaneTable[workingPlanes.workingPlaneCount]
               : nullptr;
}

void updatePanel() {
    if (!constructPlanePanel) return;
    redrawGraphicView(0, false, true);
    const WorkingPlane* shown =
        workingPlanes.currentWorkingPlane ? workingPlanes.currentWorkingPlane : planeBeingMade();
    // Setting the text can send a change notice back to the panel, which would be taken as a
    // rename. handleConstructPlaneCommand ignores everything while the flag is up.
    messageSuppressionFlag = 1;
    setDialogItemText(constructPlanePanel, planeNameField, shown ? shown->name : "");
    messageSuppressionFlag = 0;
    disableDialogItem(constructPlanePanel, planeRegisterButton);
    if (workingPlanes.currentWorkingPlane) {
        // After the last plane is deleted gridXyzPlane is current with a count of 0: Delete goes
        // off, but New stays on.
        if (workingPlanes.workingPlaneCount > 0) enableDialogItem(constructPlanePanel, planeDeleteButton);
        else disableDialogItem(constructPlanePanel, planeDeleteButton);
        enableDialogItem(constructPlanePanel, planeNewButton);
    } else {
        disableDialogItem(constructPlanePanel, planeDeleteButton);
        disableDialogItem(constructPlanePanel, planeNewButton);
    }
    updateRegisterButton();
}

// Turns the three picked points into a registered plane. With fewer picks, another tool kind or no
// slot it only beeps and changes nothing.
void registerPlane() {
    DrawingToolState& tool = DrawingTool;
    // The slot still holds the deleted plane then, and its name and data must not end up in the
    // new one.
    if (isPlaneDeletionUndoable()) prepareNewPlaneSlot();
    WorkingPlane* plane = planeBeingMade();
    if (!plane || tool.toolKind != curveConstructionPlane || tool.pickCount < 3) {
        beepWarning();
        return;
    }
    const double* p[3] = {tool.pickedPoints[0]->coordinates, tool.pickedPoints[1]->coordinates,
                          tool.pickedPoints[2]->coordinates};
    // The axes are left in the shared PlaneFrame, so they are copied out at once.
    setPlaneFrameFromPoints(p[0], p[1], p[2]);
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            plane->axes[r][k] = PlaneFrame[r][k];
            plane->points[r][k] = p[r][k];
        }
    plane->position = workingPlanes.workingPlaneCount;
    // Raising the count is what registers the plane, since its record already sits at that index.
    // The position above needs the old count.
    ++workingPlanes.workingPlaneCount;
    workingPlanes.currentWorkingPlane = plane;
    // Comes after the copying, because p points into the tool's own picked points.
    startDrawingTool(curveConstructionPlane, tool.pointsToComplete);
    modelFileState.modelModifiedFlag = 1;
    updatePanel();
    rebuildPlaneMenu();
    redrawGraphicView(0, false, true);
}

// Takes the current plane out of the list but keeps its record just above it for
// restoreDeletedPlane. Deleting B from A, B, C leaves A, C in the list, a count of 2, and B in
// entry 2.
void deleteCurrentPlane() {
    int16_t at = indexOfWorkingPlane(workingPlanes.currentWorkingPlane);
    if (workingPlanes.workingPlaneCount == 0 || at < 0) {
        beepWarning();
        return;
    }
    WorkingPlane* removed = workingPlanes.WorkingPlaneTable[at];
    // Remembered so that a restore can put the plane back in its old place.
    removed->position = at;
    // The slot being made is dropped; the deleted plane is kept above the list.
    if (workingPlanes.workingPlaneCount < workingPlaneCapacity)
        std::free(workingPlanes.WorkingPlaneTable[workingPlanes.workingPlaneCount]);
    for (int16_t i = at; i + 1 < workingPlanes.workingPlaneCount; ++i)
        workingPlanes.WorkingPlaneTable[i] = workingPlanes.WorkingPlaneTable[i + 1];
    --workingPlanes.workingPlaneCount;
    workingPlanes.WorkingPlaneTable[workingPlanes.workingPlaneCount] = removed;
    // The entry that held the freed slot now lies above the kept plane and would otherwise be a
    // dangling pointer.
    for (int16_t i = (int16_t)(workingPlanes.workingPlaneCount + 1); i < workingPlaneCapacity; ++i)
        workingPlanes.WorkingPlaneTable[i] = nullptr;
    modelFileState.modelModifiedFlag = 1;
    // This mark is what isPlaneDeletionUndoable looks for; preparing a new slot takes it away.
    setLastCommand(planeDeletedAction);
    // The plane that moved into the gap becomes current, or the one before it if the last was
    // deleted. Deleting index 2 of three selects index 1.
    if (at < workingPlanes.workingPlaneCount) workingPlanes.currentWorkingPlane = workingPlanes.WorkingPlaneTable[at];
    else if (at > 0) workingPlanes.currentWorkingPlane = workingPlanes.WorkingPlaneTable[at - 1];
    else workingPlanes.currentWorkingPlane = &gridXyzPlane;
    updatePanel();
    rebuildPlaneMenu();
}

void renameFromPanel() {
    char text[dialogTextCapacity + 1] = "";
    // An emptied name field keeps the old name, so a plane is not left nameless while the user
    // retypes it.
    if (!getDialogItemText(constructPlanePanel, planeNameField, text) || !text[0]) return;
    WorkingPlane* plane =
        isRegistered(workingPlanes.currentWorkingPlane) ? workingPlanes.currentWorkingPlane : planeBeingMade();
    if (!plane || std::strcmp(plane->name, text) == 0) return;
    // A name longer than the field is cut to fit.
    std::snprintf(plane->name, sizeof plane->name, "%s", text);
    // The plane being made is not in the menu, so renaming it needs no rebuild.
    if (isRegistered(plane)) rebuildPlaneMenu();
}

void stepPlane(int16_t by) {
    int16_t at = indexOfWorkingPlane(workingPlanes.currentWorkingPlane);
    // With no registered plane current, stepping up starts at the first plane and stepping down
    // does nothing. The ends do not wrap: from index 2 of three, a step up gives 3 and is refused.
    int16_t next = at < 0 ? (by > 0 ? 0 : -1) : (int16_t)(at + by);
    if (next < 0 || next >= workingPlanes.workingPlaneCount) return;
    workingPlanes.currentWorkingPlane = workingPlanes.WorkingPlaneTable[next];
    updatePanel();
    rebuildPlaneMenu();
}

}  // namespace

// Gives -1 for null and for a record outside the registered part of the table, which callers use
// as the test for "not registered".
int16_t indexOfWorkingPlane(const WorkingPlane* plane) {
    for (int16_t i = 0; plane && i < workingPlanes.workingPlaneCount; ++i)
        if (workingPlanes.WorkingPlaneTable[i] == plane) return i;
    return -1;
}

bool isUserPlaneCurrent() { return isRegistered(workingPlanes.currentWorkingPlane); }

// The count is checked against the capacity before it is used as an index, since a full table has
// no entry for a kept plane.
bool isPlaneDeletionUndoable() {
    return constructPlanePanel && toolState[wordLastCommand] == planeDeletedAction &&
           workingPlanes.workingPlaneCount < workingPlaneCapacity &&
           workingPlanes.WorkingPlaneTable[workingPlanes.workingPlaneCount];
}

void freeWorkingPlanes() {
    // Runs over the whole table, not just the registered part, so the plane being made or kept
    // after deletion is freed too.
    for (WorkingPlane*& slot : workingPlanes.WorkingPlaneTable) {
        std::free(slot);
        slot = nullptr;
    }
    workingPlanes.workingPlaneCount = 0;
    workingPlanes.currentWorkingPlane = nullptr;
}

void initWorkingPlanes() {
    freeWorkingPlanes();
    std::memset(&gridXyzPlane, 0, sizeof gridXyzPlane);
    planeGridPassOn = 0;
    // Last, because the menu is filled from the list that was just emptied.
    rebuildPlaneMenu();
}

// Adds local[k] times axis k to the plane's first point. With that point at (10, 0, 0) and first
// axis (0, 1, 0), local (2, 0, 0) gives (10, 2, 0). A two-dimensional model uses the first two
// axes only.
void planeToModelCoordinates(const WorkingPlane* plane, const double local[3], double model[3]) {
    int16_t d = getModelDimension();
    // Summed apart from the arguments, so local and model may be the same array, as the in-place
    // callers below rely on.
    double out[3] = {plane->points[0][0], plane->points[0][1], plane->points[0][2]};
    for (int16_t k = 0; k < d && k < 3; ++k)
        for (int i = 0; i < 3; ++i) out[i] += local[k] * plane->axes[k][i];
    for (int i = 0; i < 3; ++i) model[i] = out[i];
}

// Projects the offset from the plane's first point onto each axis: model (10, 2, 0) gives back
// local (2, 0, 0) in the example above. This reverses planeToModelCoordinates only for
// perpendicular axes of unit length. In a two-dimensional model the third local value is 0.
void modelToPlaneCoordinates(const WorkingPlane* plane, const double model[3], double local[3]) {
    int16_t d = getModelDimension();
    double out[3] = {0, 0, 0};
    for (int16_t k = 0; k < d && k < 3; ++k)
        for (int i = 0; i < 3; ++i) out[k] += (model[i] - plane->points[0][i]) * plane->axes[k][i];
    for (int i = 0; i < 3; ++i) local[i] = out[i];
}

bool beginPlaneGridPass() {
    // A second begin is refused, as it would save the switches already changed for the pass and
    // lose the user's own.
    if (planeGridPassOn || !isUserPlaneCurrent()) return false;
    planeGridPassOn = 1;
    passGrid.shown = gridPlanes.gridShown;
    for (int k = 0; k < 3; ++k) passGrid.planes[k] = gridPlanes.planeShown[k];
    // Only the plane's own x-y face is laid out.
    gridPlanes.planeShown[0] = 1;
    gridPlanes.planeShown[1] = gridPlanes.planeShown[2] = 0;
    gridPlanes.gridShown = 1;
    return true;
}

// Does nothing unless a pass is on, so it cannot put back stale switches.
void endPlaneGridPass() {
    if (!planeGridPassOn) return;
    planeGridPassOn = 0;
    gridPlanes.gridShown = passGrid.shown;
    for (int k = 0; k < 3; ++k) gridPlanes.planeShown[k] = passGrid.planes[k];
}

void applyConstructPlaneFrame(double point[3]) {
    if (planeGridPassOn && isUserPlaneCurrent())
        planeToModelCoordinates(workingPlanes.currentWorkingPlane, point, point);
}

void storePlaneCurrentPoint(const double local[3]) {
    // The point is stored in plane coordinates, and only during a grid pass.
    if (!planeGridPassOn || !isUserPlaneCurrent()) return;
    for (int k = 0; k < 3; ++k) workingPlanes.currentWorkingPlane->currentPoint[k] = local[k];
}

void modelToPlaneFrame(double point[3]) {
    if (planeGridPassOn && isUserPlaneCurrent())
        modelToPlaneCoordinates(workingPlanes.currentWorkingPlane, point, point);
}

// Unlike modelToPlaneFrame this works outside a grid pass as well. Without a registered plane the
// point stays in model coordinates.
void modelToCurrentPlane(double point[3]) {
    if (isUserPlaneCurrent()) modelToPlaneCoordinates(workingPlanes.currentWorkingPlane, point, point);
}

void currentPlaneToModel(double point[3]) {
    if (isUserPlaneCurrent()) planeToModelCoordinates(workingPlanes.currentWorkingPlane, point, point);
}

// A direction has no place, so the plane's first point is not taken off; only the turn into the
// plane's axes is applied.
void modelToCurrentPlaneDirection(double vector[3]) {
    if (!isUserPlaneCurrent()) return;
    int16_t d = getModelDimension();
    double out[3] = {0, 0, 0};
    for (int16_t k = 0; k < d && k < 3; ++k)
        for (int i = 0; i < 3; ++i) out[k] += vector[i] * workingPlanes.currentWorkingPlane->axes[k][i];
    for (int i = 0; i < 3; ++i) vector[i] = out[i];
}

void openConstructPlanePanel() {
    if (toolState[wordCurrentCommand] == constructPlaneCommand && constructPlanePanel) {
        raiseWindow(constructPlanePanel);
        return;
    }
    // Read before the running command is left, so that whatever leaving does to the tool cannot
    // change what the panel gives back on closing.
    int16_t tool = toolState[wordCurrentTool];
    leaveCurrentCommand(constructPlaneCommand);
    toolBeforePanel = tool;
    setRunningCommand(constructPlaneCommand);
    constructPlanePanel = createPlacedModelessDialog(constructPlaneTemplate, "Construct Plane", &anchorToolPanel);
    if (!constructPlanePanel) {
        // Without a window the command must not stay marked as running.
        setRunningCommand(commandNone);
        return;
    }
    constructPlaneSpin = attachSpinControl(constructPlanePanel, planeNameField);
    // Brings the stored positions back in line with the table order.
    for (int16_t i = 0; i < workingPlanes.workingPlaneCount; ++i) workingPlanes.WorkingPlaneTable[i]->position = i;
    // With no current plane the panel shows the plane being made, so the slot has to be prepared
    // before updatePanel reads its name.
    workingPlanes.currentWorkingPlane = nullptr;
    prepareNewPlaneSlot();
    updatePanel();
    rebuildPlaneMenu();
    selectTool(toolPlanePointPick);
}

void handleConstructPlaneCommand(int16_t control) {
    if (messageSuppressionFlag || !constructPlanePanel) return;
    switch (control) {
    case planeRegisterButton: registerPlane(); return;
    case planeNewButton:
        // The slot is made ready first, since updatePanel shows its new name once no plane is
        // current.
        prepareNewPlaneSlot();
        workingPlanes.currentWorkingPlane = nullptr;
        updatePanel();
        rebuildPlaneMenu();
        return;
    case planeDeleteButton: deleteCurrentPlane(); return;
    case planeNameField: renameFromPanel(); return;
    case planePreviousStep: stepPlane(-1); return;
    case planeNextStep: stepPlane(1); return;
    default: return;
    }
}

// The spin's up arrow goes to the next plane.
void onConstructPlaneSpin(int16_t up) { handleConstructPlaneCommand(up ? planeNextStep : planePreviousStep); }

void closeConstructPlanePanel(int16_t nextCommand) {
    // Starting the same command again is no reason to close its panel.
    if (nextCommand == constructPlaneCommand) return;
    WindowRef panel = constructPlanePanel;
    // Cleared before the window is closed, so any message sent during closing finds no panel and
    // is ignored.
    constructPlanePanel = nullptr;
    constructPlaneSpin = nullptr;
    if (panel) closeWindowQuietly(panel);
    setRunningCommand(commandNone);
    setLastCommand(constructPlaneCommand);
    if (DrawingTool.toolKind == curveConstructionPlane) startDrawingTool(curveConstructionPlane, 5);
    // Only the registered planes outlive the panel.
    if (workingPlanes.currentWorkingPlane && !isRegistered(workingPlanes.currentWorkingPlane))
        workingPlanes.currentWorkingPlane = nullptr;
    // This also frees a plane kept after deletion, so its undo ends with the panel.
    for (int16_t i = workingPlanes.workingPlaneCount; i < workingPlaneCapacity; ++i) {
        std::free(workingPlanes.WorkingPlaneTable[i]);
        workingPlanes.WorkingPlaneTable[i] = nullptr;
    }
    // Closed for itself, the panel gives back the tool it found; another tool or command
    // taking over selects its own.
    if (nextCommand == commandNone && toolState[wordCurrentTool] == toolPlanePointPick) {
        if (toolBeforePanel != toolPlanePointPick && toolBeforePanel != toolNone) selectTool(toolBeforePanel);
        else leaveCurrentTool();
    }
    rebuildPlaneMenu();
    redrawGraphicView(0, false, true);
}

void updateRegisterButton() {
    if (!constructPlanePanel) return;
    const DrawingToolState& tool = DrawingTool;
    // Needs three picks, a slot to fill and the point-pick tool still current; losing any of them
    // turns the button off again.
    bool ready = tool.toolKind == curveConstructionPlane && tool.pickCount >= 3 && planeBeingMade() &&
                 toolState[wordCurrentTool] == toolPlanePointPick;
    if (ready) enableDialogItem(constructPlanePanel, planeRegisterButton);
    else disableDialogItem(constructPlanePanel, planeRegisterButton);
}

// Puts the plane kept above the list back where it was. From A, C with B kept and position 1, C
// moves up to entry 2 and B returns to entry 1.
void restoreDeletedPlane() {
    if (workingPlanes.workingPlaneCount >= workingPlaneCapacity ||
        !workingPlanes.WorkingPlaneTable[workingPlanes.workingPlaneCount]) {
        beepWarning();
        return;
    }
    WorkingPlane* plane = workingPlanes.WorkingPlaneTable[workingPlanes.workingPlaneCount];
    // Takes away the deletion mark, so the same deletion is not offered for undo twice.
    setLastCommand(constructPlaneCommand);
    int16_t at = (int16_t)plane->position;
    // A position that no longer fits the list puts the plane at its end.
    if (at < 0 || at > workingPlanes.workingPlaneCount) at = workingPlanes.workingPlaneCount;
    // Runs from the top down so no entry is overwritten before it is moved. The first step
    // overwrites the kept plane's own entry, which is why its pointer was taken beforehand.
    for (int16_t i = workingPlanes.workingPlaneCount; i > at; --i)
        workingPlanes.WorkingPlaneTable[i] = workingPlanes.WorkingPlaneTable[i - 1];
    workingPlanes.WorkingPlaneTable[at] = plane;
    ++workingPlanes.workingPlaneCount;
    workingPlanes.currentWorkingPlane = plane;
    updatePanel();
    rebuildPlaneMenu();
}

void selectPlaneFromMenu(int16_t position) {
    // Positions count from 1: 1 is "Grid XYZ", and 2 is the plane at index 0. Other positions
    // outside the list are ignored.
    if (position == 1) {
        if (constructPlanePanel) prepareNewPlaneSlot();
        workingPlanes.currentWorkingPlane = nullptr;
    } else if (position >= 2 && position - 2 < workingPlanes.workingPlaneCount) {
        workingPlanes.currentWorkingPlane = workingPlanes.WorkingPlaneTable[position - 2];
    } else {
        return;
    }
    rebuildPlaneMenu();
    redrawGraphicView(0, false, true);
    updatePanel();
}

void rebuildPlaneMenu() {
    // The coordinate bar of a drawing tool names the axes of the plane now current.
    int16_t tool = toolState[wordCurrentTool];
    if ((tool >= toolStraightLine && tool <= toolTorus) || tool == toolPlanePointPick) {
        coordinateBar.coordinateCaption = 0;
        showToolInCoordinateBar(tool);
    }
    MenuRef menu = menuHandleById(menuGetPlane);
    if (!menu) return;
    // Removed from the end, so the indices still to be removed do not shift.
    for (int32_t i = getMenuEntryCount(menu) - 1; i >= 0; --i) removeMenuEntry(menu, i);
    appendMenuEntry(menu, 0, planeMenuFirstCommand, "Grid XYZ");
    for (int16_t i = 0; i < workingPlanes.workingPlaneCount; ++i)
        appendMenuEntry(menu, 0, planeMenuFirstCommand + 1 + i, workingPlanes.WorkingPlaneTable[i]->name);
    int16_t current = indexOfWorkingPlane(workingPlanes.currentWorkingPlane);
    // Entry 0 is "Grid XYZ", so plane index 2 checks entry 3. With no registered plane current the
    // index is -1 and "Grid XYZ" gets the mark.
    for (int32_t i = 0; i <= workingPlanes.workingPlaneCount; ++i) checkMenuEntry(menu, i, i == current + 1);
}
