// The Solve menu's analysis commands. Every check of "Solve" ends the command with its
// notice and changes nothing, except an incomplete staged assignment, which makes the
// stage current and highlights the elements.
#include "analysis/options/solve_menu_commands.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/options/analysis_options.h"
#include "analysis/options/connectivity_checks.h"
#include "analysis/drivers/dynamic_loads.h"
#include "analysis/drivers/model_snapshot.h"
#include "analysis/elements/shape_functions.h"
#include "analysis/options/output_items_dialog.h"
#include "analysis/options/solution_status_window.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/drivers/stage_result_files.h"
#include "attributes/records/integration_scheme.h"
#include "attributes/records/loads.h"
#include "attributes/windows/property_window.h"
#include "exchange/outside_solvers.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "shell/analysis_menus.h"

#include <cstdio>

std::vector<Element*> highlightedUnassignedElements;

namespace {

// The objects a coverage check looks at: the model's or one stage's.
struct CoveredObjects {
    Curve* const* curves;
    int32_t curveCount;
    SurfaceMesh* const* surfaces;
    int32_t surfaceCount;
    VolumeMesh* const* volumes;
    int32_t volumeCount;
};

// The rule of the model's class: line models answer for their curves, volume models for
// their volume meshes (an interface volume may stay unassigned), the others for their
// surface meshes; a model without the class's objects falls to the next rule down.
// Edge elements on curves of a continuum carry no set of their own and are not asked.
template <typename SetOf>
void coverByModelClass(const CoveredObjects& objects, SetOf setOf, PropertyCoverage& coverage,
                       std::vector<Element*>& missing) {
    auto visit = [&](Element* e, bool mayStayUnassigned) {
        if (!e) return;
        if (setOf(e)) coverage.anyAssigned = true;
        else if (!mayStayUnassigned) {
            coverage.allAssigned = false;
            missing.push_back(e);
        }
    };
    auto visitCurves = [&](auto each) {
        for (int32_t c = 0; c < objects.curveCount; ++c)
            for (Curve* segment = objects.curves[c]; segment; segment = segment->next)
                for (int32_t e = 0; segment->lineElements && e < segment->lineElementCount; ++e)
                    each(segment->lineElements[e]);
    };
    int16_t modelClass = analysisSettings.modelClass;
    if (modelClass == modelVolume && modelTables.volumeMeshCount > 0) {
        coverage.allAssigned = true;
        for (int32_t v = 0; v < objects.volumeCount; ++v) {
            const VolumeMesh* mesh = objects.volumes[v];
            for (int32_t e = 0; mesh && e < mesh->elementCount; ++e)
                visit(mesh->elements[e], mesh->kindCode == interfaceVolumeCode);
        }
        return;
    }
    if (modelClass != modelLineElements && modelTables.surfaceMeshCount > 0) {
        coverage.allAssigned = true;
        for (int32_t s = 0; s < objects.surfaceCount; ++s) {
            const SurfaceMesh* mesh = objects.surfaces[s];
            for (int32_t e = 0; mesh && e < mesh->elementCount; ++e) visit(mesh->elements[e], false);
        }
        // Axisymmetric shells on curves count as assigned elements of the model.
        if (analysisSettings.activeAnalysisKind == elementAxisymmetric)
            visitCurves([&](Element* e) {
                if (e && setOf(e)) coverage.anyAssigned = true;
            });
        return;
    }
    coverage.allAssigned = modelTables.curveCount > 0;
    visitCurves([&](Element* e) { visit(e, false); });
}

void runWithChosenOptions();

// Line models toggle solving after each change; a coupled model runs its field and
// structural passes together and stays in the structural session, whose results the run
// stores.
void autoSolve() {
    if (analysisSettings.modelClass == modelLineElements) {
        setAutoSolve(!solveState.autoSolveSwitch);
        return;
    }
    if (!analysisSettings.coupled) return;
    coupledRun = 1;
    runWithChosenOptions();
}

// A structural pass of a coupled model needs the field's solution first.
bool coupledFieldSolvedFirst() {
    if (!analysisSettings.coupled || analysisSettings.coupledPass != structuralPass ||
        analysisSetup.coupledSolutionState != 1)
        return true;
    showNotice(isHeatFieldKind() ? "The heat conduction analysis should be completed before executing structural analysis"
                                 : "The seepage analysis should be completed before executing structural analysis");
    return false;
}

}  // namespace

PropertyCoverage checkPropertyAssignmentCoverage() {
    PropertyCoverage coverage = {false, false, -1};
    highlightedUnassignedElements.clear();
    if (analysisSettings.staged && stageTables.stageCount > 0) {
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            const Stage* stage = stageTables.stageTable[k];
            std::vector<Element*> missing;
            coverByModelClass({stage->curves, stage->curveCount, stage->surfaceMeshes, stage->surfaceMeshCount,
                               stage->volumeMeshes, stage->volumeMeshCount},
                              [k](const Element* e) {
                                  return e->stagePropertySets ? e->stagePropertySets[k] : e->propertySet;
                              },
                              coverage, missing);
            if (!coverage.allAssigned) {
                coverage.incompleteStage = k;
                highlightedUnassignedElements = missing;
                break;
            }
        }
        return coverage;
    }
    const ModelTables& t = modelTables;
    coverByModelClass({t.curveTable, t.curveCount, t.surfaceMeshTable, t.surfaceMeshCount, t.volumeMeshTable,
                       t.volumeMeshCount},
                      [](const Element* e) { return e->propertySet; }, coverage, highlightedUnassignedElements);
    return coverage;
}

bool hasLoadingForAnalysis() {
    int16_t kind = analysisSettings.activeAnalysisKind;
    return (kind > elementFrame3d && kind != elementAxisymmetricShell) || attributeSetTables.loadSetCount > 0 ||
           (analysisSettings.dynamic && hasDynamicLoadsOrMotions());
}

namespace {

template <typename Record> bool carriesFieldCondition(const Record* r) {
    return r && (r->fieldSetA || r->fieldSetB);
}

bool anyElementCarriesFieldCondition(Element* const* elements, int32_t count) {
    for (int32_t i = 0; elements && i < count; ++i)
        if (carriesFieldCondition(elements[i])) return true;
    return false;
}

// A prescribed temperature, a convection side, a flux, a source or an initial temperature
// anywhere in the model: without any, a heat solve answers a uniform 0.
bool hasHeatConditions() {
    const ModelTables& t = modelTables;
    for (int32_t i = 0; i < t.nodeCount; ++i)
        if (carriesFieldCondition(t.nodeTable[i])) return true;
    for (int32_t i = 0; i < t.curveCount; ++i)
        if (carriesFieldCondition(t.curveTable[i]) ||
            anyElementCarriesFieldCondition(t.curveTable[i]->lineElements, t.curveTable[i]->lineElementCount))
            return true;
    for (int32_t i = 0; i < t.surfaceMeshCount; ++i)
        if (carriesFieldCondition(t.surfaceMeshTable[i]) ||
            anyElementCarriesFieldCondition(t.surfaceMeshTable[i]->elements, t.surfaceMeshTable[i]->elementCount))
            return true;
    for (int32_t i = 0; i < t.volumeMeshCount; ++i)
        if (carriesFieldCondition(t.volumeMeshTable[i]) ||
            anyElementCarriesFieldCondition(t.volumeMeshTable[i]->elements, t.volumeMeshTable[i]->elementCount))
            return true;
    return false;
}

}  // namespace

bool checkModelBeforeSolve() {
    highlightedUnassignedElements.clear();
    if (analysisSettings.staged && stageTables.stageCount == 0) {
        showNotice("No model step defined!");
        return false;
    }
    PropertyCoverage coverage = checkPropertyAssignmentCoverage();
    if (!coverage.anyAssigned) {
        highlightedUnassignedElements.clear();
        showNotice("Element properties are not assigned!");
        return false;
    }
    if (!coverage.allAssigned) {
        if (coverage.incompleteStage >= 0) {
            highlightUnassignedElements(highlightedUnassignedElements.data(), (int32_t)highlightedUnassignedElements.size());
            showNoticeFormat("The highlighted elements are not completely assigned in step %d!",
                             coverage.incompleteStage + 1);
            stageTables.currentStageIndex = coverage.incompleteStage;
            stageTables.currentStage = stageTables.stageTable[coverage.incompleteStage];
        } else {
            highlightUnassignedElements(highlightedUnassignedElements.data(), (int32_t)highlightedUnassignedElements.size());
            showNotice("The highlighted elements are not assigned!");
        }
        return false;
    }
    if (!isGeotechnicalVariant() && !hasLoadingForAnalysis() && !analysisSettings.coupled &&
        !askYesNo("Load conditions are not assigned!"))
        return false;
    // Staged models take their conditions stage by stage.
    if (isHeatKind() && !analysisSettings.staged && !hasHeatConditions()) {
        showNotice("No temperature, convection, flux or heat source is assigned: the heat conduction analysis "
                   "would give a uniform 0.");
        return false;
    }
    return true;
}

bool chooseRunOptions() {
    // A staged model changed since its stored runs may start again from stage 1 or not at all.
    if (!confirmStagedRestart()) return false;
    // Every analysis of the unsaturated-flow edition is a seepage run with its own options.
    const bool unsaturated = isDistributorVariant() && isSeepageKind() && !solveState.silentSolveFlag;
    if (unsaturated ? !showUnsaturatedAnalysisOptions() : !showAnalysisOptionsDialog()) return false;
    // The options of the dialog steer the run: a reanalysis takes the kept matrix.
    solveState.reuseDecomposedMatrix = analysisSettings.reanalysis;
    return true;
}

namespace {

void runWithChosenOptions() {
    if (chooseRunOptions()) runSolveCommand();
}

}  // namespace

void solveCheckedModel() {
    coupledRun = 0;
    runWithChosenOptions();
}

void solveFromSolveMenu() {
    if (!checkModelBeforeSolve()) return;
    solveCheckedModel();
    // What a run left set aside goes: a second model with its tables, the record always.
    clearSetAsideModel();
}

bool runGeotechnicalSolveMenuPosition(int16_t position) {
    switch (position) {
    case geotechnicalOutputItems: showAnalysisOutputItemsDialog(); return true;
    case geotechnicalCheckConnectivity: checkIncompatibleNodes(); return true;
    case geotechnicalAnalysisInfo: showSolutionStateMessage(analysisSetup.solutionState); return true;
    case geotechnicalSolve:
        if (coupledFieldSolvedFirst() && checkModelBeforeSolve()) {
            // The sibling programs solve where they are installed; without them the
            // program's own solvers run the model.
            if (siblingProgramsInstalled()) solveWithSiblingSolver();
            else runWithChosenOptions();
            clearSetAsideModel();
        }
        return true;
    // The output of an analysis that already ran, extracted and imported; no analysis runs.
    case geotechnicalExternalProcess:
        if (checkModelBeforeSolve()) runSiblingExternalProcess();
        return true;
    default: return false;
    }
}

void chooseBubbleFunctions(int16_t position) {
    if (position == 1 || position == 2) bubbleOption = (int16_t)(position - 1);
}

bool runSolveMenuPosition(int16_t position) {
    switch (position) {
    case solveIntegrationScheme: showIntegrationSchemeDialog(); return true;
    case solveOutputItems: showAnalysisOutputItemsDialog(); return true;
    case solveAnalysisInfo: showSolutionStateMessage(analysisSetup.solutionState); return true;
    case solveRegisterProcess: showNotice("This function is not available yet!"); return true;
    case solveAutoSolve: autoSolve(); return true;
    // Only the geotechnical and the pre- and post-processing editions run outside processes.
    case solveExternalProcess: return !isGeotechnicalVariant() && !isPreAndPostProcessingVariant();
    case solveSolve:
        if (isPreAndPostProcessingVariant()) {
            solveWithOutsideSolver();
            clearSetAsideModel();
        } else if (isDistributorVariant()) {
            // The edition's own checks and options: the program's run options do not apply.
            solveWithUnsaturatedSeepageSolver();
            clearSetAsideModel();
        } else {
            solveFromSolveMenu();
        }
        return true;
    default: return false;
    }
}
