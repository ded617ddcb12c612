// The Sphere, Cylinder and Torus tools: their picks (the centre, then a point on the axis
// or on the sphere) and the panels that set the radii of the next primitive, or of the
// one under edit.
#include "geometry/primitive_tools.h"

#include "geometry/curve_construction.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/curve_drawing_tools.h"
#include "geometry/drawing_tool_modes.h"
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

WindowRef spherePanel = nullptr;
WindowRef cylinderPanel = nullptr;
WindowRef torusPanel = nullptr;

namespace {

constexpr int16_t firstRadiusField = 1, secondRadiusField = 2;
// The Redo steps this tool's Undo gave; they end with the tool.
int32_t ownRedoSteps = 0;

const DialogItemTemplate oneRadiusItems[] = {
    {3, itemStaticText, "Radius", 6, 8, 34, 10, 0},
    {firstRadiusField, itemEdit, "", 42, 6, 50, 12, 0},
};
const DialogItemTemplate twoRadiiItems[] = {
    {3, itemStaticText, "Radius1", 6, 8, 34, 10, 0},
    {firstRadiusField, itemEdit, "", 42, 6, 50, 12, 0},
    {4, itemStaticText, "Radius2", 6, 24, 34, 10, 0},
    {secondRadiusField, itemEdit, "", 42, 22, 50, 12, 0},
};

// What the three analytic tools differ in; everything else is shared.
struct PrimitiveTool {
    int16_t tool, kind;
    uint16_t panelTemplate;
    const char* title;
    WindowRef* panel;
    double* radius1;
    double* radius2;  // null for the sphere's one radius
};
const PrimitiveTool primitiveTools[] = {
    {toolSphere, primitiveSphere, 480, "Sphere", &spherePanel, &primitiveSettings.sphereRadius, nullptr},
    {toolCylinder, primitiveCylinder, 481, "Cylinder", &cylinderPanel, &primitiveSettings.cylinderRadius1,
     &primitiveSettings.cylinderRadius2},
    {toolTorus, primitiveTorus, 482, "Torus", &torusPanel, &primitiveSettings.torusRadius1,
     &primitiveSettings.torusRadius2},
};

const DialogTemplate primitivePanelTemplates[] = {
    {480, "Sphere", 100, 24, oneRadiusItems, 2, nullptr},
    {481, "Cylinder", 100, 40, twoRadiiItems, 4, nullptr},
    {482, "Torus", 100, 40, twoRadiiItems, 4, nullptr},
};
DialogTemplateTable primitivePanelTemplateTable(primitivePanelTemplates, 3);

const PrimitiveTool* toolOfCode(int16_t code) {
    for (const PrimitiveTool& t : primitiveTools)
        if (t.tool == code) return &t;
    return nullptr;
}

int16_t picksNeeded(int16_t kind) { return kind == primitiveSphere && sphereMode == sphereByRadius ? 1 : 2; }

void closePanelOf(const PrimitiveTool& t) {
    WindowRef panel = *t.panel;
    *t.panel = nullptr;
    closeWindowQuietly(panel);
}

intptr_t primitivePanelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t) {
    const PrimitiveTool* owner = nullptr;
    for (const PrimitiveTool& t : primitiveTools)
        if (*t.panel == window) owner = &t;
    if (message == msgDestroy && owner) *owner->panel = nullptr;
    if (messageSuppressionFlag || !owner) return 0;
    if (message == msgClose) {
        closePanelOf(*owner);
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t item = (int16_t)(word & 0xffff), code = (int16_t)(word >> 16);
    if ((item == firstRadiusField || item == secondRadiusField) && code == (int16_t)notifyEditChange) {
        if (owner->tool == toolSphere) handleSpherePanelItem(item);
        else if (owner->tool == toolCylinder) handleCylinderPanelItem(item);
        else handleTorusPanelItem(item);
    }
    return 1;
}

void showRadius(WindowRef panel, int16_t field, double value) {
    uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    setDialogItemReal(panel, field, value);
    messageSuppressionFlag = kept;
}

void openPanelOf(const PrimitiveTool& t) {
    if (!*t.panel) *t.panel = createPlacedDialog(t.panelTemplate, t.title, &anchorRightOfView, primitivePanelProc);
    showRadius(*t.panel, firstRadiusField, *t.radius1);
    if (t.radius2) showRadius(*t.panel, secondRadiusField, *t.radius2);
}

void startToolOf(const PrimitiveTool& t) {
    primitiveShapeKind = t.kind;
    startDrawingTool(t.kind, picksNeeded(t.kind));
}

void dropOwnRedoSteps() {
    redoStepCount -= std::min(ownRedoSteps, redoStepCount);
    ownRedoSteps = 0;
}

void discardPrimitivePicks() {
    resetPrimitiveCreation();
    redrawGraphicView(0, false, true);
}

void handleRadiusField(const PrimitiveTool& t, int16_t field) {
    const bool second = field == secondRadiusField;
    if ((field != firstRadiusField && !(second && t.radius2)) || !*t.panel || isKeyDown(keyReturn)) return;
    double value;
    if (!getDialogItemReal(*t.panel, field, &value)) return;
    (second ? *t.radius2 : *t.radius1) = value;
    if (primitiveUnderEdit && primitiveUnderEdit->kind == t.kind) {
        (second ? primitiveUnderEdit->radius2 : primitiveUnderEdit->radius1) = value;
        if (t.kind == primitiveCylinder) refreshPrimitiveBoundaryCurves(primitiveUnderEdit);
        redrawGraphicView(0, true, true);
        return;
    }
    int16_t n = DrawingTool.pickCount;
    if (n > 0) redrawDrawingFeedback(n, n, true, false);
}

}  // namespace

void startSphereTool() {
    startToolOf(primitiveTools[0]);
    if (sphereMode == sphereByRadius) openSpherePanel();
}

void startCylinderTool() {
    startToolOf(primitiveTools[1]);
    openPanelOf(primitiveTools[1]);
}

void startTorusTool() {
    startToolOf(primitiveTools[2]);
    openPanelOf(primitiveTools[2]);
}

void openSpherePanel() {
    openPanelOf(primitiveTools[0]);
    raiseWindow(spherePanel);
}

void closeSpherePanel() { closePanelOf(primitiveTools[0]); }
void closeSphereTool() { closeSpherePanel(); }
void closeCylinderTool() { closePanelOf(primitiveTools[1]); }
void closeTorusTool() { closePanelOf(primitiveTools[2]); }

bool isPrimitiveToolCode(int16_t tool) { return toolOfCode(tool) != nullptr; }

bool startPrimitiveTool(int16_t tool) {
    if (tool == toolSphere) startSphereTool();
    else if (tool == toolCylinder) startCylinderTool();
    else if (tool == toolTorus) startTorusTool();
    else return false;
    // The picks land on the grid.
    setGridHiddenAndRedraw(0);
    primitiveToolStartMark = modelTables.surfacePrimitiveCount;
    purgeDiscardedSurfacePrimitives();
    resetPrimitiveCreation();
    return true;
}

void handlePrimitiveMouseDown() {
    DrawingToolState& tool = DrawingTool;
    if (tool.toolKind != primitiveShapeKind) startDrawingTool(primitiveShapeKind, picksNeeded(primitiveShapeKind));
    ModelPoint* point = trackSnappedPick(cursorPointInView());
    if (!point) return;
    // The first point picked again gives no axis and no radius.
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
    if (!isPrimitiveToolCode(tool)) return false;
    handlePrimitiveMouseDown();
    return true;
}

bool leavePrimitiveTool(int16_t tool) {
    const PrimitiveTool* t = toolOfCode(tool);
    if (!t) return false;
    closePanelOf(*t);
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
        // The primitive made last goes and its picks but the last come back.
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

void handleSpherePanelItem(int16_t field) { handleRadiusField(primitiveTools[0], field); }
void handleCylinderPanelItem(int16_t field) { handleRadiusField(primitiveTools[1], field); }
void handleTorusPanelItem(int16_t field) { handleRadiusField(primitiveTools[2], field); }
