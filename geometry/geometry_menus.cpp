// The geometry editing menus. The Edit menu's Clear deletes the selected curves or
// surface primitives (or takes back the last drawing step while a drawing tool is
// current); Cut, Copy and Paste move curves through the curve clipboard; Undo and Redo
// take back and redo a deletion or a Paste or walk through the drawing steps, and
// "Check Line Compatibility" runs the curve consistency check, which one Undo takes back.
// LEAST: the other geometry editing commands are not built yet: their menus say so
// plainly, their panels never open, and the Edit items they govern keep their states.
#include "geometry/geometry_menus.h"

#include "geometry/curve_clipboard.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/corner_rounding.h"
#include "geometry/curve_intersection.h"
#include "geometry/curve_reshape.h"
#include "model/model_file_layout.h"
#include "platform/keys_and_time.h"
#include "geometry/primitive_tools.h"
#include "geometry/curve_lifecycle.h"
#include "geometry/divide_menu.h"
#include "geometry/element_facing.h"
#include "geometry/surface_primitives.h"
#include "geometry/usage_marks.h"
#include "analysis/options/results_discard.h"
#include "graphics/views/drawing_grid.h"
#include "model/model_change_record.h"
#include "model/model_tables.h"
#include "platform/menu_primitives.h"
#include "platform/reporting.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/menu_states.h"

int16_t elementOrientationDisplay = 0;

namespace {

// Edit menu positions of the commands built here.
constexpr int16_t editUndo = 1, editRedo = 2, editCut = 4, editCopy = 5, editPaste = 6, editClear = 7, editIntersect = 13, editFillet = 14,
                  editCheckLineCompatibility = 20;
constexpr int16_t editStickToGrid = 24, editStickToControlPoint = 27;
// Command word of a deletion (Cut, Clear), kept as the last command for Undo and Redo.
constexpr int16_t deletionCommand = commandDeleteObjects;

// What Undo and Redo would act on.
enum class EditStep { none, curvesDeleted, curvesRestored, primitivesDeleted, primitivesRestored, curvesPasted, pasteUndone };
EditStep lastEditStep = EditStep::none;

// "Stick To Grid", "Stick To Curve End", "Stick To Node", "Stick To Control Point".
void toggleStickSwitch(int16_t position) {
    uint8_t* switches[] = {&stickToGrid, &stickToCurveEnd, &stickToNode, &stickToControlPoint};
    uint8_t* on = switches[position - editStickToGrid];
    *on = !*on;
    checkMenuItemAt(menuHandles.edit, position, *on != 0);
}

bool isDrawingTool(int16_t tool) { return tool >= toolStraightLine && tool <= toolRectangle; }

void clearSelection() {
    int16_t tool = toolState[wordCurrentTool];
    if (isDrawingTool(tool)) {
        stepBackInCurveTool();
    } else if (tool == toolSelectCurve) {
        leaveCurrentCommand(deletionCommand);
        if (deleteSelectedCurvesCommand()) {
            lastEditStep = EditStep::curvesDeleted;
            setLastCommand(deletionCommand);
        }
    } else if (tool == toolSelectSurface) {
        leaveCurrentCommand(deletionCommand);
        int16_t before = modelTables.surfacePrimitiveCount;
        deleteSurfacePrimitivesCommand();
        if (modelTables.surfacePrimitiveCount != before) {
            lastEditStep = EditStep::primitivesDeleted;
            setLastCommand(deletionCommand);
        }
    } else if (tool == toolReshapeCurve) {
        if (!deleteReshapeControlPoint()) beepWarning();
    } else {
        reportChosenItemNotAvailable(editClear);
    }
}

void undoLastStep() {
    if (isDrawingTool(toolState[wordCurrentTool])) {
        stepBackInCurveTool();
        return;
    }
    if (isPrimitiveToolCode(toolState[wordCurrentTool])) {
        stepBackPrimitiveCreation();
        return;
    }
    if (toolState[wordCurrentTool] == toolReshapeSurface) {
        undoPrimitiveEdit();
        return;
    }
    if (toolState[wordCurrentTool] == toolReshapeCurve) {
        if (curveReshape.target && curveReshape.moved == 1) {
            undoCurveReshapeDrag();
            curveReshape.moved = 2;
            ++selectionState.redoStepCount;
        } else {
            beepWarning();
        }
        return;
    }
    switch (lastEditStep) {
    case EditStep::curvesDeleted:
        restoreParkedCurvesAndRedraw();
        lastEditStep = EditStep::curvesRestored;
        break;
    case EditStep::primitivesDeleted:
        undeleteSurfacePrimitives();
        lastEditStep = EditStep::primitivesRestored;
        break;
    case EditStep::curvesPasted:
        if (undoPaste()) {
            lastEditStep = EditStep::pasteUndone;
            requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
        }
        break;
    default: reportChosenItemNotAvailable(editUndo); break;
    }
}

void redoLastStep() {
    if (isDrawingTool(toolState[wordCurrentTool])) {
        stepForwardInCurveTool();
        return;
    }
    if (isPrimitiveToolCode(toolState[wordCurrentTool])) {
        stepForwardPrimitiveCreation();
        return;
    }
    if (toolState[wordCurrentTool] == toolReshapeSurface) {
        redoPrimitiveEdit();
        return;
    }
    if (toolState[wordCurrentTool] == toolReshapeCurve) {
        if (curveReshape.target && curveReshape.moved == 2) {
            redoCurveReshapeDrag();
            curveReshape.moved = 1;
            if (selectionState.redoStepCount > 0) --selectionState.redoStepCount;
        } else {
            beepWarning();
        }
        return;
    }
    switch (lastEditStep) {
    case EditStep::curvesRestored:
        if (deleteSelectedCurvesCommand()) lastEditStep = EditStep::curvesDeleted;
        break;
    case EditStep::primitivesRestored: {
        int16_t before = modelTables.surfacePrimitiveCount;
        deleteSurfacePrimitivesCommand();
        if (modelTables.surfacePrimitiveCount != before) lastEditStep = EditStep::primitivesDeleted;
        break;
    }
    case EditStep::pasteUndone:
        if (redoPaste()) {
            lastEditStep = EditStep::curvesPasted;
            requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
        }
        break;
    default: reportChosenItemNotAvailable(editRedo); break;
    }
}

bool isCurveTool(int16_t tool) { return isDrawingTool(tool) || tool == toolSelectCurve; }

// Meshes do not go on the clipboard: Cut and Copy of them are refused rather than
// deleting them or reporting a copy that was never made.
bool refuseMeshClipboard(int16_t tool) {
    if (tool != toolSelectSurfaceMesh && tool != toolSelectVolumeMesh) return false;
    reportNotice("Meshes cannot be cut or copied to the clipboard. Use Clear to delete them.");
    return true;
}

// Cut puts the selected curves on the clipboard, then deletes them as Clear does.
void cutSelection() {
    const int16_t tool = toolState[wordCurrentTool];
    if (refuseMeshClipboard(tool)) return;
    if (!isCurveTool(tool)) {
        reportChosenItemNotAvailable(editCut);
        return;
    }
    if (!confirmDiscardResults(1, "Deleting a modeling object", 1)) return;
    leaveCurrentCommand(deletionCommand);
    if (!copySelectedCurvesToClipboard()) return;
    forgetPasteStep();
    if (!deleteSelectedCurvesCommand()) return;
    lastEditStep = EditStep::curvesDeleted;
    setLastCommand(deletionCommand);
    selectionState.undoAvailable = 1;
    modelFileState.modelModifiedFlag = 1;
}

// Copy asks before results go and stops when nothing was copied. Curves go on the
// clipboard; the primitive tools' copy is not built, and primitives do not go on it.
void copySelection() {
    const int16_t tool = toolState[wordCurrentTool];
    if (refuseMeshClipboard(tool)) return;
    if (!isCurveTool(tool) && !isPrimitiveToolCode(tool) && tool != toolSelectSurface) {
        reportChosenItemNotAvailable(editCopy);
        return;
    }
    if (!confirmDiscardResults(1, "Copying a model object", 1)) return;
    leaveCurrentCommand(commandCopyObjects);
    if (isCurveTool(tool)) {
        // The model is not changed: nothing to undo or save.
        if (copySelectedCurvesToClipboard()) setLastCommand(commandCopyObjects);
        return;
    }
    if (!copySelectedPrimitives()) return;
    setLastCommand(commandCopyObjects);
    selectionState.undoAvailable = 1;
    modelFileState.modelModifiedFlag = 1;
}

// The pasted curves lie on the copied ones and are the new selection.
void pasteObjects() {
    leaveCurrentCommand(commandPasteObjects);
    if (!pasteClipboardCurves()) return;
    lastEditStep = EditStep::curvesPasted;
    setLastCommand(commandPasteObjects);
    selectionState.undoAvailable = 1;
    modelFileState.modelModifiedFlag = 1;
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
}

// The check merges and removes records of the user's drawing in place: recorded, one
// Edit > Undo gives all of it back (unless the record refused a step of it).
void checkLineCompatibility() {
    beginModelChangeRecord();
    if (checkCurveConsistency(true)) modelFileState.modelModifiedFlag = 1;
    endModelChangeRecord();
}

}  // namespace

void handleEditMenu(int16_t position) {
    // Any other item ends the drawing step that Redo could still walk forward.
    if (position != editUndo && position != editRedo && selectionState.redoStepCount > 0 &&
        isPrimitiveToolCode(toolState[wordCurrentTool]))
        endPrimitiveDrawingStep();
    switch (position) {
    case editCut: cutSelection(); break;
    case editCopy: copySelection(); break;
    case editPaste: pasteObjects(); break;
    case editUndo: undoLastStep(); break;
    case editRedo: redoLastStep(); break;
    case editClear: clearSelection(); break;
    case editCheckLineCompatibility: checkLineCompatibility(); break;
    case editIntersect: openIntersectionPanel(); break;
    case editFillet: openFilletPanel(); break;
    default:
        if (position >= editStickToGrid && position <= editStickToControlPoint) toggleStickSwitch(position);
        else reportChosenItemNotAvailable(position);
        break;
    }
}
void handleDivideMenu(int16_t position) { runDivideMenuCommand(position); }
// "Reverse Normal" and "Conform Normal" act on the selected surface meshes, "Local x to y"
// and "Local y to x" turn their elements' in-plane axes with any tool; the view draws the
// arrows of the first items and the meshes order the hand of volume elements.
void handleElementOrientationMenu(int16_t position) {
    constexpr int16_t reverseNormalPosition = 5, conformNormalPosition = 6, xToYPosition = 8, yToXPosition = 9;
    if (position == xToYPosition || position == yToXPosition) {
        if (turnSelectedSurfaceAxes(position == xToYPosition ? 1 : -1)) modelFileState.modelModifiedFlag = 1;
        return;
    }
    const int16_t tool = toolState[wordCurrentTool];
    const bool surfaces = tool == toolSelectSurfaceMesh || tool == toolSelectSurfaceElement;
    if (surfaces && (position == reverseNormalPosition || position == conformNormalPosition)) {
        bool changed = position == reverseNormalPosition ? reverseSelectedSurfaceNormals() : conformSelectedSurfaceNormals();
        if (changed) {
            modelFileState.modelModifiedFlag = 1;
            requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
        }
        return;
    }
    reportChosenItemNotAvailable(position);
}
void handleConvertCoordinateMenu(int16_t position) { reportChosenItemNotAvailable(position); }

void updateEditItemStates() {}
void updateDivideMenuState() { updateDivideMenu(); }
bool isUndoAvailable() {
    if (isDrawingTool(toolState[wordCurrentTool]) && canStepBackInCurveTool()) return true;
    return lastEditStep == EditStep::curvesDeleted || lastEditStep == EditStep::primitivesDeleted ||
           (lastEditStep == EditStep::curvesPasted && canUndoPaste());
}
bool isEditRedoAvailable() {
    if (isDrawingTool(toolState[wordCurrentTool]) && canStepForwardInCurveTool()) return true;
    return lastEditStep == EditStep::curvesRestored || lastEditStep == EditStep::primitivesRestored ||
           (lastEditStep == EditStep::pasteUndone && canRedoPaste());
}
bool isObjectClipboardFilled() { return clipboardCurveCount() > 0; }
void forgetEditSteps() {
    lastEditStep = EditStep::none;
    forgetPasteStep();
    forgetModelChange();
}

void finishObjectSeparation(int16_t) { finishCommandExit(); }

bool confirmGeometryChange(const char* action) { return confirmDiscardResults(1, action, 0); }

void registerGeometryCommandExits() {
    registerCommandExit(commandFillet, commandFillet, closeFilletPanel);
    registerCommandExit(commandIntersect, commandIntersect, closeIntersectionPanel);
    // Copy and Paste leave no window open.
    registerCommandExit(commandPasteObjects, commandCopyObjects, nullptr);
    registerCommandExit(commandDeleteObjects, commandDeleteObjects, finishObjectSeparation);
}
