// The Edit menu's "Duplicate and" submenu. "Dup & Move" copies the picked surface meshes
// "No. of Steps" times, the k-th moved by k times the offset; "Dup & Move Normal" makes
// "No. of Sets" copies, the k-th moved by k times the distance along the surfaces' normals
// (Reverse makes them again on the other side); both optionally delete the originals.
// Copies that meet share their nodes.
// LEAST: "Revolve" and "Mirror", and copies of curves, volume meshes and surface
// primitives, are not built yet: their items say so.
#include "mesh/duplication_panels.h"

#include "analysis/results_discard.h"
#include "geometry/curve_lifecycle.h"
#include "graphics/model_drawing.h"
#include "graphics/selection.h"
#include "mesh/extrusion_generators.h"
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

constexpr int16_t meshDuplicateMove = -236, meshDuplicateMoveNormal = -238;
constexpr int16_t itemDuplicate = 1, itemOffsetX = 2, itemSteps = 5, itemDeleteOriginal = 6, itemDistance = 2,
                  itemSets = 3, itemReverse = 4, itemNormalDeleteOriginal = 5;

double duplicationOffset[3] = {0, 0, 0};
int16_t duplicationStepCount = 1;
uint8_t deleteOriginal = 0;
double normalOffsetDistance = 1.0;
bool alongNormals = false;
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
const DialogTemplate duplicationTemplates[] = {
    {591, "Dup & Move", 160, 106, DIALOG_ITEMS(moveItems), nullptr},
    {602, "Dup & Move Normal", 160, 74, DIALOG_ITEMS(moveNormalItems), nullptr},
};
DialogTemplateTable duplicationTemplateTable(duplicationTemplates, 2);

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
    meshGeneratorCode = 7;
    if (alongNormals) {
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
            buildOffsetCapSurface(original, step * length, 0.0);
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

void handleNormalControl(WindowRef panel, int16_t item, int16_t notification) {
    alongNormals = true;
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

struct RegisterDuplicationPanels {
    RegisterDuplicationPanels() {
        registerMeshCommandPanel(&movePanel);
        registerMeshCommandPanel(&moveNormalPanel);
    }
} registerDuplicationPanels;

}  // namespace

void handleDuplicateMenu(int16_t position) {
    // 1 "Move", 2 "Move Normal", 3 "Revolve", 4 "Mirror".
    if (position != 1 && position != 2) {
        reportChosenItemNotAvailable(position);
        return;
    }
    if (!confirmDiscardResults(1, "Generating a mesh by duplication", 0)) return;
    openMeshCommandPanel(position == 1 ? meshDuplicateMove : meshDuplicateMoveNormal);
}
