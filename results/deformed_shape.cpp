// The deformed shape display.
// LEAST: the animation, the mixed and combined underlays, the rigid-body exclusion of
// displayed parts and the line-model scale are still to come: the deformed mesh is
// drawn alone as a wire frame.
#include "results/deformed_shape.h"

#include "analysis/analysis_control.h"
#include "attributes/load_combinations.h"
#include "graphics/element_drawing.h"
#include "graphics/model_drawing.h"
#include "graphics/render_switches.h"
#include "graphics/stock_pens.h"
#include "graphics/view_projection.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/work_lists.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "results/diagram_scale.h"
#include "results/result_windows.h"
#include "results/sections_isosurfaces.h"
#include "shell/command_dispatch.h"
#include "shell/view_windows.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

DeformedShapeSettingsRecord DeformedShapeSettings = {1, 100, 1, 4, 0, 0, 1, 20, 0, -1.0};
uint8_t modelDeformed = 0;
uint8_t displacementsStale = 1;
double deformationMagnitude = 0.0;
double rigidBodyDisplacement[3] = {};
char deformedShapeCaption[64] = "";

namespace {

std::vector<double> keptCoordinates;      // three per node of the table, undeformed
std::vector<double> nodeDisplacements;    // three per node of the table
int16_t savedDisplayMode = displayWireframe;

int translationCount() {
    int n = dofLayout.translationEnd - dofLayout.firstTranslation;
    return n < 1 ? 0 : n > 3 ? 3 : n;
}

// Adds factor x the node DOF values of the loaded displacement block into the table.
bool addStoredDisplacements(double factor) {
    int32_t count = 0;
    if (!loadResultComponent(resultNodalValues, 0, 1, evaluateStoredComponent, &count)) return false;
    int t = translationCount();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        if (node->dofCount <= 0) continue;
        for (int k = 0; k < t; ++k) {
            int32_t at = node->firstDof + dofLayout.firstTranslation + k;
            if (at >= 0 && at < count) nodeDisplacements[(size_t)i * 3 + k] += factor * getResultValue(at);
        }
    }
    return true;
}

}  // namespace

void resetDeformedShapeSettings() {
    DeformedShapeSettings = {1, 100, 1, 4, 0, 0, 1, 20, 0, -1.0};
    deformedShapeShown = modelDeformed = deformedOverlayOn = 0;
    displacementsStale = 1;
    DisplayScaleFactors.automaticDeformationScale = 0.0;
    keptCoordinates.clear();
}

double getDistortionFactor() {
    return DisplayScaleFactors.automaticDeformationScale * DisplayScaleFactors.deformedFineFactor *
           DisplayScaleFactors.deformedStepFactor;
}

void saveNodeCoordinates() {
    keptCoordinates.resize((size_t)modelTables.nodeCount * 3);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        for (int k = 0; k < 3; ++k) keptCoordinates[(size_t)i * 3 + k] = modelTables.nodeTable[i]->coordinates[k];
}

void restoreNodeCoordinates() {
    if (!modelDeformed) return;
    // A table that changed since the coordinates were kept is not written over.
    if (keptCoordinates.size() != (size_t)modelTables.nodeCount * 3) return;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        for (int k = 0; k < 3; ++k) modelTables.nodeTable[i]->coordinates[k] = keptCoordinates[(size_t)i * 3 + k];
    modelDeformed = 0;
}

bool computeNodalDisplacements(int16_t) {
    if (!isSolutionAvailable()) return false;
    nodeDisplacements.assign((size_t)modelTables.nodeCount * 3, 0.0);
    if (!isLinearLoadCombinationMode()) return loadCurrentResultStep() && addStoredDisplacements(1.0);
    const ResultStepList& cases = resultArea.resultStepCatalogue[combinationStepList];
    int32_t kept = currentResultStep;
    bool sound = true;
    for (int16_t c = 0; c < loadCombinationCount && c < cases.count && sound; ++c) {
        const LoadCombination* lc = loadCombinations[c];
        if (!lc || !lc->shownInView) continue;
        sound = loadResultStep(combinationStepList, c) && addStoredDisplacements(lc->viewFactor);
    }
    currentResultStep = kept;
    return sound;
}

void getNodeDisplacement(int32_t i, double out[3]) {
    for (int k = 0; k < 3; ++k)
        out[k] = (size_t)i * 3 + k < nodeDisplacements.size() ? nodeDisplacements[(size_t)i * 3 + k] : 0.0;
}

void accumulateDisplacementRange(double maximum[3], double minimum[3]) {
    bool any = false;
    int t = translationCount();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        if (modelTables.nodeTable[i]->dofCount <= 0) continue;
        any = true;
        double d[3];
        getNodeDisplacement(i, d);
        for (int k = 0; k < t; ++k) {
            if (d[k] > maximum[k]) maximum[k] = d[k];
            if (d[k] < minimum[k]) minimum[k] = d[k];
        }
    }
    if (any) return;
    for (int k = 0; k < 3; ++k) {
        if (maximum[k] < 0) maximum[k] = 0;
        if (minimum[k] > 0) minimum[k] = 0;
    }
}

void computeAutoDistortionScale(double maximum[3], double minimum[3]) {
    computeNodeExtents();
    double extent = 0;
    for (int k = 0; k < 3; ++k) extent = std::fmax(extent, modelExtents[1][k] - modelExtents[0][k]);
    double sum = 0;
    for (int k = 0; k < 3; ++k) {
        if (maximum[k] < -1e28) maximum[k] = minimum[k] = 0;   // a component nothing took part in
        rigidBodyDisplacement[k] = !DeformedShapeSettings.excludeRigidBody ? 0.0
                                   : minimum[k] > 0                        ? minimum[k]
                                   : maximum[k] < 0                        ? maximum[k]
                                                                           : 0.0;
        if (maximum[k] < 0) maximum[k] = 0;
        if (minimum[k] > 0) minimum[k] = 0;
        sum += (maximum[k] - minimum[k]) * (maximum[k] - minimum[k]);
    }
    deformationMagnitude = std::sqrt(sum);
    DisplayScaleFactors.automaticDeformationScale = deformationMagnitude < 1e-29 ? 0.0 : 0.2 * extent / deformationMagnitude;
}

void prepareDeformedShape(int16_t component) {
    if (!displacementsStale) return;
    double maximum[3] = {-1e29, -1e29, -1e29}, minimum[3] = {1e29, 1e29, 1e29};
    int32_t kept = currentResultStep;
    bool stepped = false;
    for (int16_t list : {transientStepList, dynamicStepList, nonlinearStepList, stageStepList}) {
        const ResultStepList& steps = resultArea.resultStepCatalogue[list];
        if (steps.count <= 0) continue;
        stepped = true;
        for (int32_t s = 0; s < steps.count; ++s) {
            if (steps.offsets[s] <= 0 || !loadResultStep(list, s)) continue;
            nodeDisplacements.assign((size_t)modelTables.nodeCount * 3, 0.0);
            if (addStoredDisplacements(1.0)) accumulateDisplacementRange(maximum, minimum);
        }
        loadResultStep(list, kept < steps.count ? kept : 0);
        break;
    }
    if (computeNodalDisplacements(component) && !stepped) accumulateDisplacementRange(maximum, minimum);
    computeAutoDistortionScale(maximum, minimum);
    if (DisplayScaleFactors.automaticDeformationScale > 1e-6) displacementsStale = 0;
}

void displaceNodesToDeformedShape() {
    if (modelDeformed) return;
    double f = getDistortionFactor();
    int t = translationCount();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (node->dofCount <= 0) continue;
        double d[3];
        getNodeDisplacement(i, d);
        for (int k = 0; k < t; ++k) {
            double reference = DeformedShapeSettings.excludeRigidBody ? rigidBodyDisplacement[k] : 0.0;
            node->coordinates[k] += f * (d[k] - reference);
        }
    }
    modelDeformed = 1;
}

void drawDeformedShapeView() {
    double f = getDistortionFactor();
    std::snprintf(deformedShapeCaption, sizeof deformedShapeCaption, "(Max.=%-10.3e, R=%-8.1f)  ", deformationMagnitude, f);
    restoreNodeCoordinates();
    deformedOverlayOn = 1;
    displaceNodesToDeformedShape();
    DisplayMode = displayDeformedShape;
    selectForegroundPen();
    beginViewDrawing(&ViewCanvas, true);
    drawModelScene();
    // The element edges of the moved mesh, whatever the meshes' display switches.
    projectAllNodesToScreen();
    selectForegroundPen();
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        Element* e = modelTables.elementTable[i];
        if (e->nodeCount < 3) continue;
        int16_t kind = analysisSettings.activeAnalysisKind;
        if (kind == elementSolid) drawSolidElementEdges(e, false);
        else drawPlanarElementOutline(e);
    }
    char line[160];
    std::snprintf(line, sizeof line, "%s%s", DeformedShapeSettings.showIncrement ? "Displacement Increment: " : "Displacement: ",
                  deformedShapeCaption);
    drawTextOutlined(ContourScaleFrame.captionX, ContourScaleFrame.captionY, line, setInverseForegroundTextColor,
                     setForegroundTextColor);
    endViewDrawing(&ViewCanvas);
}

void restoreUndeformedShape() {
    restoreNodeCoordinates();
    modelDeformed = 0;
    deformedOverlayOn = 0;
    redrawGraphicView(-1, true, true);
}

void leaveDeformedShapeDisplay() {
    if (!deformedShapeShown) return;
    if (DisplayMode == displayDeformedShape) DisplayMode = savedDisplayMode;
    deformedShapeShown = 0;
}

namespace {

constexpr uint16_t deformedShapeDialog = 657;

const DialogItemTemplate deformedItems[] = {
    {itemHeadline, itemStaticText, "Deformed Shape", 6, 4, 200, 12, 0},
    {30, itemStaticText, "Distortion Factor", 6, 22, 70, 10, 0},
    {33, itemEdit, "", 80, 20, 70, 12, 0},
    {20, itemCheckBox, "Exclude Rigid Body Displacement", 6, 38, 150, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 46, 56, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 106, 56, 50, 14, 0},
};

void showDistortionFactor(WindowRef dialog) {
    displacementsStale = 1;
    prepareDeformedShape(6000);
    double f = getDistortionFactor();
    DeformedShapeSettings.shownDistortionFactor = f;
    if (std::fabs(DisplayScaleFactors.automaticDeformationScale) < 1e-6) {
        setDialogItemText(dialog, 30, "(No deformation.)");
        hideDialogItem(dialog, 33);
        return;
    }
    setDialogItemText(dialog, 30, "Distortion Factor");
    char text[64];
    std::snprintf(text, sizeof text, "%g", f);
    setDialogItemText(dialog, 33, text);
}

intptr_t deformedProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        restoreNodeCoordinates();
        saveNodeCoordinates();
        setCheckBox(dialog, 20, DeformedShapeSettings.excludeRigidBody);
        showDistortionFactor(dialog);
        setItemHeadlineFont(dialog, itemHeadline);
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t control = (int16_t)(word & 0xffff);
    if (control == 20) {
        DeformedShapeSettings.excludeRigidBody = !DeformedShapeSettings.excludeRigidBody;
        showDistortionFactor(dialog);
    } else if (control == itemOk) {
        double v;
        char typed[64] = "", shown[64];
        std::snprintf(shown, sizeof shown, "%g", DeformedShapeSettings.shownDistortionFactor);
        // A factor the user typed over the shown one becomes the fine factor over the automatic one.
        if (getDialogItemText(dialog, 33, typed) && std::strcmp(typed, shown) != 0 && getDialogItemReal(dialog, 33, &v) &&
            v > 0 && std::fabs(DisplayScaleFactors.automaticDeformationScale) > 1e-6)
            DisplayScaleFactors.deformedFineFactor =
                v / (DisplayScaleFactors.automaticDeformationScale * DisplayScaleFactors.deformedStepFactor);
        endDialog(dialog, 1);
    } else if (control == itemCancel) {
        endDialog(dialog, 2);
    }
    return 1;
}

const DialogTemplate deformedTemplate[] = {
    {deformedShapeDialog, "Deformed Shape", 210, 76, deformedItems, (int32_t)(sizeof deformedItems / sizeof deformedItems[0]),
     deformedProc}};
DialogTemplateTable deformedTemplates(deformedTemplate, 1);

}  // namespace

void runDeformedShapeCommand(int16_t position) {
    switch (position) {
    case 1:
        if (!isSolutionAvailable()) return;
        if (runModalDialog(deformedShapeDialog, currentViewWindow, deformedProc) != 1) return;
        if (DisplayMode != displayDeformedShape) savedDisplayMode = DisplayMode;
        deformedShapeShown = deformedShapeOpened = 1;
        drawDeformedShapeView();
        break;
    case 3:
        leaveDeformedShapeDisplay();
        restoreUndeformedShape();
        break;
    default: reportChosenItemNotAvailable(position); break;
    }
}
