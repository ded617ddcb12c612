// The Edit menu's "Duplicate and" submenu. "Dup & Move" copies the picked surface meshes
// "No. of Steps" times, the k-th moved by k times the offset; "Dup & Move Normal" makes
// "No. of Sets" copies, the k-th moved by k times the distance along the surfaces' normals
// (Reverse makes them again on the other side); "Dup & Revolve" makes "No. of Steps"
// copies, the k-th turned by k times the step angle about an axis drawn, picked or the last
// one used. Each optionally deletes the originals. Copies that meet share their nodes.
// LEAST: "Mirror", and copies of curves, volume meshes and surface
// primitives, are not built yet: their items say so.
#include "mesh/duplication_panels.h"

#include "analysis/results_discard.h"
#include "geometry/curve_lifecycle.h"
#include "geometry/vector_math.h"
#include "graphics/model_drawing.h"
#include "graphics/selection.h"
#include "mesh/defining_line.h"
#include "mesh/extrusion_generators.h"
#include "mesh/sweep_generators.h"
#include "mesh/layered_volumes.h"
#include "mesh/mapped_meshing.h"
#include "mesh/mesh_menus.h"
#include "mesh/surface_meshing.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/reporting.h"
#include "shell/command_dispatch.h"
#include "shell/menu_states.h"
#include "shell/tool_state.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int16_t meshDuplicateMove = -236, meshDuplicateMoveNormal = -238, meshDuplicateRevolve = -237;
constexpr int16_t itemAxisInput = 2, itemAxisLast = 4, itemStepAngle = 5, itemRevolveSteps = 6, itemRevolveReverse = 7,
                  itemRevolveDeleteOriginal = 8;
constexpr const char* axisRefusal = "This outline is not a valid axis of rotation!";
constexpr int16_t itemDuplicate = 1, itemOffsetX = 2, itemSteps = 5, itemDeleteOriginal = 6, itemDistance = 2,
                  itemSets = 3, itemReverse = 4, itemNormalDeleteOriginal = 5;

double duplicationOffset[3] = {0, 0, 0};
int16_t duplicationStepCount = 1;
uint8_t deleteOriginal = 0;
double normalOffsetDistance = 1.0;
bool alongNormals = false;
bool aboutAxis = false;
double duplicationStepAngle = 90.0;
int16_t revolvePickStep = 0;   // 0 the objects, 1 the axis
std::vector<SurfaceMesh*> revolveObjects;
std::vector<SurfaceMesh*> lastCollectedSurfaces;

const DialogItemTemplate moveItems[] = {
    {20, itemStaticText, "Offset X", 6, 8, 40, 10, 0}, {itemOffsetX, itemEdit, "", 60, 6, 60, 12, 0},
    {21, itemStaticText, "Offset Y", 6, 24, 40, 10, 0}, {3, itemEdit, "", 60, 22, 60, 12, 0},
    {22, itemStaticText, "Offset Z", 6, 40, 40, 10, 0}, {4, itemEdit, "", 60, 38, 60, 12, 0},
    {23, itemStaticText, "No. of Steps", 6, 56, 50, 10, 0}, {itemSteps, itemEdit, "", 60, 54, 30, 12, 0},
    {itemDeleteOriginal, itemCheckBox, "Delete the original.", 6, 72, 100, 10, 0},
    {itemDuplicate, itemDefaultButton, "Duplicate", 100, 86, 54, 14, 0},
};
const DialogItemTemplate moveNormalItems[] = {
    {20, itemStaticText, "Offset Distance", 6, 8, 60, 10, 0}, {itemDistance, itemEdit, "", 70, 6, 60, 12, 0},
    {21, itemStaticText, "No. of Sets", 6, 24, 60, 10, 0}, {itemSets, itemEdit, "", 70, 22, 30, 12, 0},
    {itemNormalDeleteOriginal, itemCheckBox, "Delete the original.", 6, 40, 100, 10, 0},
    {itemReverse, itemPushButton, "Reverse", 6, 54, 44, 14, 0},
    {itemDuplicate, itemDefaultButton, "Duplicate", 100, 54, 54, 14, 0},
};
const DialogItemTemplate revolveItems[] = {
    {30, itemGroupBox, "Axis Setting", 4, 4, 152, 24, 0},
    {itemAxisInput, itemRadioButton, "Input", 10, 14, 36, 10, itemStyleGroup},
    {3, itemRadioButton, "Select", 56, 14, 40, 10, 0}, {itemAxisLast, itemRadioButton, "Last", 106, 14, 36, 10, 0},
    {20, itemStaticText, "Step Angle", 6, 36, 44, 10, 0}, {itemStepAngle, itemEdit, "", 54, 34, 40, 12, 0},
    {21, itemStaticText, "(Degree)", 98, 36, 40, 10, 0},
    {22, itemStaticText, "No. of Steps", 6, 52, 50, 10, 0}, {itemRevolveSteps, itemEdit, "", 60, 50, 30, 12, 0},
    {itemRevolveDeleteOriginal, itemCheckBox, "Delete the original.", 6, 68, 100, 10, 0},
    {itemRevolveReverse, itemPushButton, "Reverse", 6, 82, 44, 14, 0},
    {itemDuplicate, itemDefaultButton, "Set Object", 100, 82, 54, 14, 0},
};
const DialogTemplate duplicationTemplates[] = {
    {592, "Dup & Revolve", 160, 102, DIALOG_ITEMS(revolveItems), nullptr},
    {591, "Dup & Move", 160, 106, DIALOG_ITEMS(moveItems), nullptr},
    {602, "Dup & Move Normal", 160, 74, DIALOG_ITEMS(moveNormalItems), nullptr},
};
DialogTemplateTable duplicationTemplateTable(duplicationTemplates, 3);

void afterPick(WindowRef panel) {
    collectSelectedSurfaces();
    if (pickedSurfaceCount > 0) enableDefaultButton(panel);
    else disableDefaultButton(panel);
}

void initPanel(WindowRef panel) {
    meshUndoStep = MeshUndoStep::none;
    for (int k = 0; k < 3; k++) setDialogItemReal(panel, itemOffsetX + k, duplicationOffset[k]);
    setDialogItemInt(panel, itemSteps, duplicationStepCount);
    setCheckBox(panel, itemDeleteOriginal, deleteOriginal != 0);
}

// The k-th copy of every picked surface mesh moved by k times the offset: the extrusion's
// cap of the surface along the offset.
bool duplicateByMove() {
    std::vector<SurfaceMesh*> originals(pickedSurfaceList, pickedSurfaceList + pickedSurfaceCount);
    if (originals.empty() || duplicationStepCount < 1) return false;
    lastCollectedSurfaces = originals;
    double length = std::sqrt(duplicationOffset[0] * duplicationOffset[0] + duplicationOffset[1] * duplicationOffset[1] +
                              duplicationOffset[2] * duplicationOffset[2]);
    int16_t keptKind = extrusionDirectionKind, keptCode = meshGeneratorCode;
    double keptDirection[3] = {extrusionDirection[0], extrusionDirection[1], extrusionDirection[2]};
    meshGeneratorCode = aboutAxis ? 10 : 7;
    if (aboutAxis) {
        setAxisFrame(extrusionDirectionPoints[0], extrusionDirectionPoints[1]);
        length = 0;
    } else if (alongNormals) {
        // The normals of the picked surfaces, turned alike over them.
        extrusionDirectionKind = extrudeAlongNormal;
        setExtrusionDirections(true);
        length = normalOffsetDistance;
    } else {
        extrusionDirectionKind = extrudeAlongLine;
        for (int k = 0; k < 3; k++) extrusionDirection[k] = length > 0 ? duplicationOffset[k] / length : 0;
    }
    for (int16_t step = 1; step <= duplicationStepCount; step++)
        for (SurfaceMesh* original : originals) {
            buildOffsetCapSurface(original, step * length, aboutAxis ? step * duplicationStepAngle * piValue / 180 : 0.0);
            modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1]->isStandalone = 1;
        }
    extrusionDirectionKind = keptKind;
    meshGeneratorCode = keptCode;
    for (int k = 0; k < 3; k++) extrusionDirection[k] = keptDirection[k];
    mergeDuplicateCurves();
    if (deleteOriginal) {
        // The faces of volumes stay with their volumes.
        markSurfacesInVolumes();
        for (SurfaceMesh* original : originals)
            for (int32_t i = 0; i < modelTables.surfaceMeshCount; i++)
                if (modelTables.surfaceMeshTable[i] == original && !original->inVolume) {
                    parkSurfaceMeshAt(i);
                    break;
                }
        purgeDeletedSurfaceMeshesFromStages();
    }
    saveAndClearSurfaceSelection();
    pickedSurfaceCount = 0;
    return true;
}

void readEdit(WindowRef panel, int16_t item) {
    double v;
    if (!getDialogItemReal(panel, item, &v) || !(v > -1e29 && v < 1e29)) return;
    meshUndoStep = MeshUndoStep::none;
    if (alongNormals) {
        if (item == itemDistance) normalOffsetDistance = v;
        if (item == itemSets) duplicationStepCount = (int16_t)std::clamp(std::trunc(v), -32768.0, 32767.0);
        return;
    }
    if (item >= itemOffsetX && item < itemSteps) duplicationOffset[item - itemOffsetX] = v;
    if (item == itemSteps) duplicationStepCount = (int16_t)std::clamp(std::trunc(v), -32768.0, 32767.0);
    meshUndoStep = MeshUndoStep::none;
}

void afterRun(bool ok) {
    if (ok && deleteOriginal) {
        // One step of Undo cannot bring back both the copies and the originals.
        meshUndoStep = MeshUndoStep::none;
        updateEditMenuState();
    }
    redrawGraphicView(0, true, true);
}

void afterRevolvePick(WindowRef panel) {
    if (revolvePickStep == 1 && lineInputMode != lineInputLast) {
        bool taken = takeDefiningLine(axisRefusal);
        if (taken) enableDefaultButton(panel);
        else disableDefaultButton(panel);
        return;
    }
    afterPick(panel);
}

void initRevolvePanel(WindowRef panel) {
    meshUndoStep = MeshUndoStep::none;
    meshPanelAdjustReady = 0;
    lastCollectedSurfaces.clear();
    revolveObjects.clear();
    revolvePickStep = 0;
    if (lineInputMode == lineInputLast && !lastLineAvailable) lineInputMode = lineInputDraw;
    pickedLineCurve = nullptr;
    endDefiningLineStep();
    checkRadioButton(panel, itemAxisInput, itemAxisLast, itemAxisInput + lineInputMode);
    if (lastLineAvailable) enableDialogItem(panel, itemAxisLast);
    else disableDialogItem(panel, itemAxisLast);
    setDialogItemReal(panel, itemStepAngle, duplicationStepAngle);
    setDialogItemInt(panel, itemRevolveSteps, duplicationStepCount);
    setCheckBox(panel, itemRevolveDeleteOriginal, deleteOriginal != 0);
    disableDialogItem(panel, itemRevolveReverse);
}

void runRevolveCopies(WindowRef panel, const std::vector<SurfaceMesh*>& objects) {
    ensurePickedSurfaceListCapacity((int32_t)objects.size());
    std::copy(objects.begin(), objects.end(), pickedSurfaceList);
    pickedSurfaceCount = (int32_t)objects.size();
    bool ok = runMeshGeneration(findMeshCommandPanel(meshDuplicateRevolve), duplicateByMove, nullptr);
    if (ok) {
        lastLineAvailable = 1;
        enableDialogItem(panel, itemAxisLast);
        enableDialogItem(panel, itemRevolveReverse);
    }
    afterRun(ok);
    selectTool(toolSelectSurfaceMesh);
    afterPick(panel);
}

void handleRevolveControl(WindowRef panel, int16_t item, int16_t notification) {
    aboutAxis = true;
    alongNormals = false;
    if (item == itemStepAngle || item == itemRevolveSteps) {
        double v;
        if (notification != notifyEditChange || !getDialogItemReal(panel, item, &v) || !(v > -1e29 && v < 1e29)) return;
        if (item == itemStepAngle) duplicationStepAngle = v;
        else duplicationStepCount = (int16_t)std::clamp(std::trunc(v), -32768.0, 32767.0);
        meshUndoStep = MeshUndoStep::none;
        return;
    }
    if (notification != notifyClicked) return;
    if (item >= itemAxisInput && item <= itemAxisLast) {
        int16_t mode = (int16_t)(item - itemAxisInput);
        if (mode == lineInputMode) return;
        checkRadioButton(panel, itemAxisInput, itemAxisLast, item);
        if (revolvePickStep == 1 && lineInputMode == lineInputDraw) discardTemporaryLine();
        endDefiningLineStep();
        pickedLineCurve = nullptr;
        lineInputMode = mode;
        if (mode == lineInputLast) {
            revolvePickStep = 1;
            setDialogItemText(panel, itemDuplicate, "Set Object");
            selectTool(toolSelectSurfaceMesh);
            afterPick(panel);
        } else if (revolvePickStep == 1) {
            setDialogItemText(panel, itemDuplicate, "Set Axis");
            disableDefaultButton(panel);
            startDefiningLinePick();
        }
    } else if (item == itemRevolveDeleteOriginal) {
        deleteOriginal = !deleteOriginal;
        setCheckBox(panel, itemRevolveDeleteOriginal, deleteOriginal != 0);
    } else if (item == itemDuplicate) {
        if (revolvePickStep == 0 && lineInputMode != lineInputLast) {
            // The objects are kept aside while the axis is given.
            revolveObjects.assign(pickedSurfaceList, pickedSurfaceList + pickedSurfaceCount);
            saveAndClearSurfaceSelection();
            revolvePickStep = 1;
            setDialogItemText(panel, itemDuplicate, "Set Axis");
            disableDefaultButton(panel);
            startDefiningLinePick();
            return;
        }
        if (lineInputMode == lineInputLast) {
            revolveObjects.assign(pickedSurfaceList, pickedSurfaceList + pickedSurfaceCount);
        } else {
            storeDefiningLinePoints();
            if (lineInputMode == lineInputDraw) discardTemporaryLine();
            endDefiningLineStep();
            revolvePickStep = 0;
            setDialogItemText(panel, itemDuplicate, "Set Object");
        }
        pickedLineCurve = nullptr;
        runRevolveCopies(panel, revolveObjects);
        revolveObjects.clear();
    } else if (item == itemRevolveReverse) {
        bool live = !lastCollectedSurfaces.empty();
        for (SurfaceMesh* original : lastCollectedSurfaces) {
            bool found = false;
            for (int32_t i = 0; i < modelTables.surfaceMeshCount && !found; i++) found = modelTables.surfaceMeshTable[i] == original;
            live = live && found;
        }
        if (!live) {
            reportNotice("The direction of this surface cannot be reversed.");
            return;
        }
        for (int32_t i = modelTables.surfaceMeshCount - 1; i >= firstNewSurfaceIndex && i >= 0; i--) deleteSurfaceMeshAt(i);
        purgeDeletedSurfaceMeshesFromStages();
        duplicationStepAngle = -duplicationStepAngle;
        setDialogItemReal(panel, itemStepAngle, duplicationStepAngle);
        runRevolveCopies(panel, lastCollectedSurfaces);
    }
}

void closeRevolvePanel(int16_t) {
    if (revolvePickStep == 1 && lineInputMode == lineInputDraw) discardTemporaryLine();
    endDefiningLineStep();
    pickedLineCurve = nullptr;
    revolvePickStep = 0;
    revolveObjects.clear();
    lastCollectedSurfaces.clear();
}

void handleNormalControl(WindowRef panel, int16_t item, int16_t notification) {
    alongNormals = true;
    aboutAxis = false;
    if (item == itemDistance || item == itemSets) {
        if (notification == notifyEditChange) readEdit(panel, item);
        return;
    }
    if (notification != notifyClicked) return;
    if (item == itemNormalDeleteOriginal) {
        deleteOriginal = !deleteOriginal;
        setCheckBox(panel, itemNormalDeleteOriginal, deleteOriginal != 0);
    } else if (item == itemDuplicate) {
        bool ok = runMeshGeneration(findMeshCommandPanel(meshDuplicateMoveNormal), duplicateByMove, nullptr);
        if (ok) enableDialogItem(panel, itemReverse);
        afterRun(ok);
        afterPick(panel);
    } else if (item == itemReverse) {
        bool live = !lastCollectedSurfaces.empty();
        for (SurfaceMesh* original : lastCollectedSurfaces) {
            bool found = false;
            for (int32_t i = 0; i < modelTables.surfaceMeshCount && !found; i++) found = modelTables.surfaceMeshTable[i] == original;
            live = live && found;
        }
        // Originals deleted by the last run cannot be copied again.
        if (!live) {
            reportNotice("The direction of this surface cannot be reversed.");
            return;
        }
        // The last copies go and are made again on the other side of the originals.
        for (int32_t i = modelTables.surfaceMeshCount - 1; i >= firstNewSurfaceIndex && i >= 0; i--) deleteSurfaceMeshAt(i);
        purgeDeletedSurfaceMeshesFromStages();
        normalOffsetDistance = -normalOffsetDistance;
        setDialogItemReal(panel, itemDistance, normalOffsetDistance);
        std::vector<SurfaceMesh*> again = lastCollectedSurfaces;
        ensurePickedSurfaceListCapacity((int32_t)again.size());
        std::copy(again.begin(), again.end(), pickedSurfaceList);
        pickedSurfaceCount = (int32_t)again.size();
        afterRun(runMeshGeneration(findMeshCommandPanel(meshDuplicateMoveNormal), duplicateByMove, nullptr));
        afterPick(panel);
    }
}

void handleControl(WindowRef panel, int16_t item, int16_t notification) {
    alongNormals = false;
    aboutAxis = false;
    if (item >= itemOffsetX && item <= itemSteps) {
        if (notification == notifyEditChange) readEdit(panel, item);
        return;
    }
    if (notification != notifyClicked) return;
    if (item == itemDeleteOriginal) {
        deleteOriginal = !deleteOriginal;
        setCheckBox(panel, itemDeleteOriginal, deleteOriginal != 0);
    } else if (item == itemDuplicate) {
        afterRun(runMeshGeneration(findMeshCommandPanel(meshDuplicateMove), duplicateByMove, nullptr));
        afterPick(panel);
    }
}

void initNormalPanel(WindowRef panel) {
    meshUndoStep = MeshUndoStep::none;
    meshPanelAdjustReady = 0;
    lastCollectedSurfaces.clear();
    setDialogItemReal(panel, itemDistance, normalOffsetDistance);
    setDialogItemInt(panel, itemSets, duplicationStepCount);
    setCheckBox(panel, itemNormalDeleteOriginal, deleteOriginal != 0);
    disableDialogItem(panel, itemReverse);
}

void closePanel(int16_t) { lastCollectedSurfaces.clear(); }

MeshCommandPanel movePanel = {meshDuplicateMove, 591, "Dup & Move", toolSelectSurfaceMesh, false, false, initPanel,
                              handleControl, afterPick, closePanel, nullptr};

MeshCommandPanel moveNormalPanel = {meshDuplicateMoveNormal, 602, "Dup & Move Normal", toolSelectSurfaceMesh, false,
                                    false, initNormalPanel, handleNormalControl, afterPick, closePanel, nullptr};

MeshCommandPanel revolvePanel = {meshDuplicateRevolve, 592, "Dup & Revolve", toolSelectSurfaceMesh, false, false,
                                 initRevolvePanel, handleRevolveControl, afterRevolvePick, closeRevolvePanel, nullptr};

struct RegisterDuplicationPanels {
    RegisterDuplicationPanels() {
        registerMeshCommandPanel(&revolvePanel);
        registerMeshCommandPanel(&movePanel);
        registerMeshCommandPanel(&moveNormalPanel);
    }
} registerDuplicationPanels;

}  // namespace

void handleDuplicateMenu(int16_t position) {
    // 1 "Move", 2 "Move Normal", 3 "Revolve", 4 "Mirror".
    if (position < 1 || position > 3) {
        reportChosenItemNotAvailable(position);
        return;
    }
    if (!confirmDiscardResults(1, "Generating a mesh by duplication", 0)) return;
    const int16_t codes[3] = {meshDuplicateMove, meshDuplicateMoveNormal, meshDuplicateRevolve};
    openMeshCommandPanel(codes[position - 1]);
}
