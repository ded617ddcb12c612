// A change of the analysis subject or switches, and what the model keeps through it.
// LEAST: coupled sessions keep no second pass of their own yet (switching coupling on
// or off clears the sets of the side that changes); the slope-stability records and the
// drawing-plane defaults have no state to reset.
#include "model/analysis_settings_change.h"

#include "analysis/analysis_control.h"
#include "analysis/line_elements.h"
#include "analysis/seepage_slope.h"
#include "analysis/solution_storage.h"
#include "attributes/boundary_conditions.h"
#include "attributes/boundary_sets.h"
#include "attributes/connectivity_sets.h"
#include "attributes/dynamic_motion_sets.h"
#include "attributes/field_conditions.h"
#include "attributes/load_combinations.h"
#include "attributes/loads.h"
#include "attributes/local_axis_sets.h"
#include "attributes/attribute_set_tables.h"
#include "attributes/property_set_records.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup_dialog.h"
#include "model/result_area_writer.h"
#include "model/stage_table.h"
#include "model/work_lists.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "shell/analysis_menus.h"
#include "shell/document_commands.h"

namespace {

void clearFieldBoundaryConditions() { clearFieldConditionTables(); }

void clearWaterTableRecords() { freeWaterTableData(); }

// Every result of the model goes, in both passes.
void resetEverything() {
    resetAllSolutionStates();
    clearStructuralAttributeSets();
    clearFieldBoundaryConditions();
    clearAllPropertySets();
    clearLocalAxisSetsAndLinks();
    clearWaterTableRecords();
    clearStageTable();
}

template <class Visit>
void forEachMeshElement(Visit visit) {
    ModelTables& t = modelTables;
    for (int32_t i = 0; i < t.surfaceMeshCount; i++)
        if (SurfaceMesh* s = t.surfaceMeshTable[i])
            for (int32_t e = 0; e < s->elementCount; e++)
                if (s->elements[e]) visit(s->elements[e]);
    for (int32_t i = 0; i < t.volumeMeshCount; i++)
        if (VolumeMesh* v = t.volumeMeshTable[i])
            for (int32_t e = 0; e < v->elementCount; e++)
                if (v->elements[e]) visit(v->elements[e]);
}

void clearSecondFieldProperties() {
    forEachMeshElement([](Element* e) {
        e->secondFieldPropertySet = nullptr;
        if (e->stageSecondFieldPropertySets)
            for (int32_t s = 0; s < stageCount; s++) e->stageSecondFieldPropertySets[s] = nullptr;
    });
}

bool isLineKind(int16_t kind) {
    return (kind >= elementTruss2d && kind <= elementFrame3d) || kind == elementAxisymmetricShell;
}

void emptyStepList(int16_t list) { resizeResultStepList(&resultArea.resultStepCatalogue[list], 0); }

}  // namespace

void clearLocalAxisSetsAndLinks() {
    ModelTables& t = modelTables;
    for (int32_t i = 0; i < t.elementCount; i++)
        if (t.elementTable[i]) t.elementTable[i]->localAxisSet = nullptr;
    for (int32_t i = 0; i < t.curveCount; i++)
        if (t.curveTable[i]) t.curveTable[i]->localAxisSet = nullptr;
    for (int32_t i = 0; i < t.surfaceMeshCount; i++)
        if (t.surfaceMeshTable[i]) t.surfaceMeshTable[i]->localAxisSet = nullptr;
    for (int32_t i = 0; i < t.volumeMeshCount; i++)
        if (t.volumeMeshTable[i]) t.volumeMeshTable[i]->localAxisSet = nullptr;
    forEachMeshElement([](Element* e) { e->localAxisSet = nullptr; });
    clearAllLocalAxisSets();
}

void clearStructuralAttributeSets() {
    clearAllConnectivitySets();
    clearAllBoundaryAssignments();
    clearAllLoadSets();
    freeLineElementResultArrays();
    clearAllDynamicMotionSets();
    clearLoadCombinations();
}

bool slopeStabilityModeChanged() {
    const AnalysisSettings& b = projectSetup.before;
    bool before = b.geotechnical && b.geotechnicalMode == geotechnicalSlopeStability;
    return before != isGeotechnicalSlopeStability();
}

void applyProjectSetupChanges() {
    AnalysisSettings& s = analysisSettings;
    const AnalysisSettings& b = projectSetup.before;
    // 1. Line models keep their solution in memory; others let it go.
    if (isLineKind(s.structuralKind)) {
        silentSolveFlag = savedSilentSolveFlag = 1;
        autoSolveSwitch = 1;
    } else {
        releaseKeptSolution();
    }
    if (!projectSetup.newModelMode) {
        // 3. Coupling switched on or off.
        s.coupled = s.structuralKind != kindNone && s.fieldKind != kindNone ? 1 : 0;
        if (s.coupled != b.coupled) {
            int16_t staged = s.staged;
            s.staged = b.staged;
            if (s.coupled) {
                bool keepStructural = s.coupledPass == structuralPass && s.structuralKind == b.structuralKind;
                bool keepField = s.coupledPass == fieldPass && s.fieldKind == b.fieldKind;
                if (keepStructural || keepField) {
                    clearSecondFieldProperties();
                    if (s.coupledPass == structuralPass) resetAllSolutionStates();
                    else coupledSolutionState = 1;
                } else {
                    resetEverything();
                }
            } else {
                bool sameKind = s.structuralKind != kindNone ? s.structuralKind == b.structuralKind
                                                             : s.fieldKind == b.fieldKind;
                if (!sameKind) resetEverything();
                clearWaterTableRecords();
                clearSecondFieldProperties();
                if (s.structuralKind == kindNone) clearStructuralAttributeSets();
                else clearFieldBoundaryConditions();
            }
            s.staged = staged;
        }
        // 4. The structural side.
        if ((!s.coupled || s.coupledPass == structuralPass) && s.structuralKind != kindNone) {
            if (s.dynamic != b.dynamic) {
                clearAllLoadSets();
                if (!s.dynamic) clearAllDynamicMotionSets();
            }
            if (s.structuralKind != b.structuralKind) {
                clearAllPropertySets();
                clearLocalAxisSetsAndLinks();
                clearWaterTableRecords();
            } else if ((b.materialNonlinear && !s.materialNonlinear) || (b.heatNonlinear && !s.heatNonlinear)) {
                resetAllMaterialModelsToLinear();
            }
            if (b.staged && !s.staged) clearStageTable();
            bool resultsGo = s.dynamic != b.dynamic || s.geometricNonlinear != b.geometricNonlinear ||
                             s.geotechnical != b.geotechnical ||
                             (s.geotechnical && s.geotechnicalMode != b.geotechnicalMode) ||
                             s.consolidationSettlement != b.consolidationSettlement ||
                             s.materialNonlinear != b.materialNonlinear || s.viscoPlastic != b.viscoPlastic ||
                             s.heatNonlinear != b.heatNonlinear || s.staged != b.staged;
            if (resultsGo) {
                if (s.fieldKind == kindNone) resetAllSolutionStates();
                else resetSolutionState(0);
            }
        }
        // 5. The field side.
        if ((!s.coupled || s.coupledPass == fieldPass) && s.fieldKind != kindNone) {
            if (s.transient != b.transient || s.destructive != b.destructive || s.fieldKind != b.fieldKind) {
                resetAllSolutionStates();
                clearLocalAxisSetsAndLinks();
                clearAllPropertySets();
                clearWaterTableRecords();
            }
        }
        // 6.
        if (s.transient != b.transient || s.destructive != b.destructive) clearFieldBoundaryConditions();
        // 7. The slope-stability records are the water table and rainfall of the model.
        if (slopeStabilityModeChanged()) clearWaterTableRecords();
    }
    // 9. The pass to run.
    if (!s.coupled) s.coupledPass = s.fieldKind != kindNone ? fieldPass : structuralPass;
    else s.coupledPass = fieldPass;
    // 10. Stored steps of kinds that no longer apply.
    if (!s.adaptiveAnalysis) emptyStepList(adaptiveStepList);
    if (!s.staged) emptyStepList(stageStepList);
    if (!isTransientFieldAnalysis()) emptyStepList(transientStepList);
    if (!s.materialNonlinear && !s.geometricNonlinear) emptyStepList(nonlinearStepList);
    if (!s.dynamic && !isFlowVariant()) emptyStepList(dynamicStepList);
    if (!isLinearLoadCombinationMode()) emptyStepList(combinationStepList);
    // 11. Combinations belong to linear static runs.
    if (s.dynamic || s.transient || s.staged) {
        loadCombinationsOn = 0;
        clearLoadCombinations();
    }
}

void applyAnalysisSettings() {
    AnalysisSettings& s = analysisSettings;
    int16_t classBefore = s.modelClass;
    shellsInSolidModel = 0;
    // 2. Combinations belong to linear static runs.
    if (s.materialNonlinear || s.geometricNonlinear || s.dynamic || s.staged || s.transient) loadCombinationCount = 0;
    // 7. Switches of a side the analysis no longer has.
    if (s.structuralKind == kindNone) s.geometricNonlinear = s.materialNonlinear = s.dynamic = 0;
    else if (s.fieldKind == kindNone) s.heatNonlinear = s.transient = 0;
    // 3.
    resolveAnalysisKind();
    installAnalysisMenus();
    assignNodeDofCounts();
    computeMaxDofCounts();
    // 4. Plane kinds have gravity along Y.
    if (s.activeAnalysisKind >= elementPlaneStress && s.activeAnalysisKind <= elementAxisymmetric) s.gravityDirection = 1;
    // 6. Instant update: line models without nonlinear, dynamic, transient or staged runs.
    bool lineNow = s.modelClass == modelLineElements;
    bool heavyRun = s.materialNonlinear || s.geometricNonlinear || s.dynamic || s.transient || s.staged;
    if (lineNow) {
        if (heavyRun) switchAutoSolveOff();
        else switchAutoSolveOn();
    } else if (classBefore == modelLineElements) {
        if (s.coupled) switchAutoSolveOn();
        else switchAutoSolveOff();
    }
    // 8.
    if (!isFlowVariant()) relabelAttributeMenuItems();
    modelModifiedFlag = 1;
}

void restoreAnalysisSettings() {
    analysisSettings = projectSetup.before;
    currentUnitSystem = projectSetup.unitsBefore;
    autoSolveSwitch = projectSetup.autoSolveBefore;
    resolveAnalysisKind();
}

void transformModelTo3dSolid() {
    AnalysisSettings& s = analysisSettings;
    int16_t dimensionBefore = s.analysisDimension;
    if (s.structuralKind != kindNone) s.structuralKind = s.analysisFamily == analysisFluid ? elementVolumeFluid : elementSolid;
    if (s.fieldKind == elementPlaneHeat || s.fieldKind == elementAxisymmetricHeat || s.fieldKind == elementLineHeat)
        s.fieldKind = elementVolumeHeat;
    else if (s.fieldKind == elementPlaneSeepage || s.fieldKind == elementAxisymmetricSeepage)
        s.fieldKind = elementVolumeSeepage;
    if (dimensionBefore == 2) {
        const AttributeSetTables& a = attributeSetTables;
        bool anySets = a.propertySetCount > 0 || a.secondFieldPropertySetCount > 0 || a.boundarySetCount > 0 || connectivitySetCount > 0 ||
                       loadSetCount > 0 || dynamicMotionSetCount > 0;
        if (anySets) showNotice("Model is to be transformed to 3D solid.  All attribute assignments will be cleared!!");
        clearAllPropertySets();
        clearLocalAxisSetsAndLinks();
        clearWaterTableRecords();
        clearAllConnectivitySets();
        clearAllBoundaryAssignments();
        clearAllLoadSets();
        clearLoadCombinations();
        clearStageTable();
    }
    resolveAnalysisKind();
}
