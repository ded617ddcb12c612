// The Torus tool: two picks (the centre, then a point on the axis) and the panel that
// sets the tube and ring radii of the next torus, or of the one under edit.
#include "geometry/primitive_tools.h"

#include "geometry/curve_construction.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/curve_drawing_tools.h"
#include "geometry/geometry_kinds.h"
#include "geometry/surface_primitives.h"
#include "graphics/drawing_grid.h"
#include "graphics/model_drawing.h"
#include "graphics/picking.h"
#include "graphics/selection.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "shell/document_commands.h"
#include "shell/tool_state.h"

#include <algorithm>

WindowRef torusPanel = nullptr;

namespace {

constexpr uint16_t torusPanelTemplate = 482;
constexpr int16_t tubeField = 1, ringField = 2, torusPickCount = 2;
// The Redo steps this tool's Undo gave; they end with the tool.
int32_t ownRedoSteps = 0;

const DialogItemTemplate torusItems[] = {
    {3, itemStaticText, "Radius1", 6, 8, 34, 10, 0},
    {tubeField, itemEdit, "", 42, 6, 50, 12, 0},
    {4, itemStaticText, "Radius2", 6, 24, 34, 10, 0},
    {ringField, itemEdit, "", 42, 22, 50, 12, 0},
};
const DialogTemplate primitivePanelTemplates[] = {
    {torusPanelTemplate, "Torus", 100, 40, torusItems, 4, nullptr},
};
DialogTemplateTable primitivePanelTemplateTable(primitivePanelTemplates, 1);

intptr_t torusPanelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgDestroy && window == torusPanel) torusPanel = nullptr;
    if (messageSuppressionFlag) return 0;
    if (message == msgClose) {
        closeTorusTool();
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t item = (int16_t)(word & 0xffff), code = (int16_t)(word >> 16);
    if ((item == tubeField || item == ringField) && code == (int16_t)notifyEditChange) handleTorusPanelItem(item);
    return 1;
}

void showRadius(int16_t field, double value) {
    uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    setDialogItemReal(torusPanel, field, value);
    messageSuppressionFlag = kept;
}

void dropOwnRedoSteps() {
    redoStepCount -= std::min(ownRedoSteps, redoStepCount);
    ownRedoSteps = 0;
}

void discardPrimitivePicks() {
    resetPrimitiveCreation();
    redrawGraphicView(0, false, true);
}

}  // namespace

void startTorusTool() {
    primitiveShapeKind = primitiveTorus;
    startDrawingTool(primitiveTorus, torusPickCount);
    if (!torusPanel) torusPanel = createPlacedDialog(torusPanelTemplate, "Torus", &anchorRightOfView, torusPanelProc);
    showRadius(tubeField, primitiveSettings.torusRadius1);
    showRadius(ringField, primitiveSettings.torusRadius2);
}

void closeTorusTool() {
    WindowRef panel = torusPanel;
    torusPanel = nullptr;
    closeWindowQuietly(panel);
}

bool startPrimitiveTool(int16_t tool) {
    if (tool != toolTorus) return false;
    startTorusTool();
    // The picks land on the grid.
    setGridHiddenAndRedraw(0);
    primitiveToolStartMark = modelTables.surfacePrimitiveCount;
    purgeDiscardedSurfacePrimitives();
    resetPrimitiveCreation();
    return true;
}

void handlePrimitiveMouseDown() {
    DrawingToolState& tool = DrawingTool;
    if (tool.toolKind != primitiveShapeKind) startDrawingTool(primitiveShapeKind, torusPickCount);
    ModelPoint* point = trackSnappedPick(cursorPointInView());
    if (!point) return;
    // A torus needs an axis: the centre picked again gives none.
    if (tool.pickCount == 1 && tool.pickedPoints[0] == point) return;
    undoAvailable = 1;
    modelModifiedFlag = 1;
    // A new pick ends what Undo had kept for Redo.
    dropOwnRedoSteps();
    if (addDrawingPick(point)) {
        primitiveCreationMark = modelTables.surfacePrimitiveCount;
        redrawGraphicView(0, false, true);
    }
}

bool pressPrimitiveTool(int16_t tool) {
    if (tool != toolTorus) return false;
    handlePrimitiveMouseDown();
    return true;
}

bool leavePrimitiveTool(int16_t tool) {
    if (tool != toolTorus) return false;
    closeTorusTool();
    dropOwnRedoSteps();
    if (DrawingTool.pickCount > 0 && arePicksComplete()) {
        createSurfacePrimitiveFromPicks();
        redrawGraphicView(0, false, true);
    } else if (DrawingTool.pickCount > 0) {
        discardPrimitivePicks();
    }
    purgeUnusedPoints();
    return true;
}

void stepBackPrimitiveCreation() {
    DrawingToolState& tool = DrawingTool;
    const int16_t count = modelTables.surfacePrimitiveCount;
    if (tool.pickCount > 0) {
        dropLastPick();
    } else if (count != 0 && count == primitiveCreationMark) {
        // The torus made last goes and its centre is picked again.
        reopenLastCurve();
    } else if (count > primitiveToolStartMark && count > 0) {
        modelTables.surfacePrimitiveCount--;
        redrawGraphicView(0, false, true);
    } else {
        beepWarning();
        return;
    }
    // Redo may take the step again.
    ++redoStepCount;
    ++ownRedoSteps;
}

void stepForwardPrimitiveCreation() {
    DrawingToolState& tool = DrawingTool;
    const int16_t count = modelTables.surfacePrimitiveCount;
    if (count < primitiveCreationMark - 1 && modelTables.surfacePrimitiveTable[count]) {
        modelTables.surfacePrimitiveCount++;
        redrawGraphicView(0, false, true);
    } else if (tool.pickCount < tool.pickHighWater) {
        repickNextPoint();
        if (tool.pickCount == 0) redrawGraphicView(0, false, true);
    } else {
        beepWarning();
        return;
    }
    if (ownRedoSteps > 0) {
        --ownRedoSteps;
        --redoStepCount;
    }
}

void handleTorusPanelItem(int16_t field) {
    if ((field != tubeField && field != ringField) || !torusPanel || isKeyDown(keyReturn)) return;
    double value;
    if (!getDialogItemReal(torusPanel, field, &value)) return;
    double& setting = field == tubeField ? primitiveSettings.torusRadius1 : primitiveSettings.torusRadius2;
    setting = value;
    if (primitiveUnderEdit && primitiveUnderEdit->kind == primitiveTorus) {
        (field == tubeField ? primitiveUnderEdit->radius1 : primitiveUnderEdit->radius2) = value;
        redrawGraphicView(0, true, true);
        return;
    }
    int16_t n = DrawingTool.pickCount;
    if (n > 0) redrawDrawingFeedback(n, n, true, false);
}
