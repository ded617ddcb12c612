// The solve command: checks the model, collects the analysis elements, saves the
// model into the analysis backup that receives the results, prepares the elements
// and the result area, runs the driver of the analysis kind and puts the interface
// back. The options dialogs of the analysis kinds are not shown: their defaults stand.
#include "analysis/drivers/solve_command.h"

#include "analysis/constitutive/nonlinear_elastic_points.h"
#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/combination_increments.h"
#include "analysis/drivers/fluid_flow_driver.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/options/buckling_analysis_options.h"
#include "analysis/drivers/buckling_run.h"
#include "analysis/solvers/eigen_extraction.h"
#include "analysis/elements/angle_weights.h"
#include "analysis/elements/line_elements.h"
#include "analysis/drivers/dynamic_drivers.h"
#include "analysis/solvers/frontal_solver.h"
#include "analysis/drivers/consolidation_driver.h"
#include "analysis/drivers/coupled_drivers.h"
#include "analysis/recovery/pore_pressures.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/heat_driver.h"
#include "analysis/drivers/adaptive_solution.h"
#include "analysis/drivers/field_pass.h"
#include "analysis/drivers/linear_static_driver.h"
#include "analysis/drivers/traveling_load_run.h"
#include "analysis/drivers/nonlinear_dynamic_driver.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/drivers/seepage_driver.h"
#include "analysis/options/sequential_analysis_options.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/drivers/run_readiness.h"
#include "analysis/elements/skew_supports.h"
#include "analysis/options/solution_status_window.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/solvers/sparse_solver.h"
#include "analysis/drivers/stage_result_files.h"
#include "analysis/drivers/staged_consolidation.h"
#include "analysis/drivers/staged_coupled.h"
#include "analysis/drivers/staged_construction.h"
#include "analysis/drivers/staged_field.h"
#include "analysis/drivers/unit_load_cases.h"
#include "analysis/recovery/nodal_smoothing.h"
#include "attributes/records/element_types.h"
#include "attributes/records/embedded_bars.h"
#include "attributes/records/load_combinations.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_value_checks.h"
#include "geometry/divide_menu.h"
#include "mesh/renumbering.h"
#include "model/project_setup.h"
#include "model/analysis_kind.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/model_file_reader.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/stage_run_table.h"
#include "model/stage_table.h"
#include "model/work_lists.h"
#include "platform/background_writeback.h"
#include "platform/cursors.h"
#include "platform/reporting.h"
#include "platform/settings_folder.h"
#include "results/sections_isosurfaces.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/preferences.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

uint8_t coupledRun = 0;
int16_t fieldAnalysis = 0;
uint8_t keepMatrixForReanalysis = 0;
int32_t scratchFileStamp = 0;
uint8_t optimizeElementNumbersOption = 0, optimizeNodeNumbersOption = 0;
int16_t runRangeFirst = 0, runRangeLast = 0;
uint8_t continueRunRange = 0;
int16_t runPortionMode = 1, runPortionSize = 1;
uint8_t resultOutputEnabled = 1;
uint8_t eigenResultsPending = 0;
double strengthReductionFactor = 1.0, loadFactor = 1.0;
uint8_t showEndDialogOption = 1;
int16_t currentStepIndex = 0, currentIterationIndex = 0, nextOutputIndex = 0, currentCombinationIndex = 0;

namespace {

// The per-run options the solve takes from the preferences.
void applySolverPreferences() {
    recoveryMethod = solverPreferences.smoothingMethod;
    averageByPropertySet = solverPreferences.materialAwareSmoothing ? 1 : 0;
    nodalConstraintMethod = solverPreferences.constraintMethod == constraintPenalty ? constraintPenalty
                                                                                   : constraintStaticCondensation;
    showEndDialogOption = solverPreferences.noticeOfCompletion ? 1 : 0;
    frontalBufferCount = solverPreferences.frontalBufferCount;
}

void resetStepCounters() {
    currentIterationIndex = currentStepIndex = nextOutputIndex = currentCombinationIndex = 0;
}

bool isFieldFamily() {
    return analysisSettings.analysisFamily == analysisHeat || analysisSettings.analysisFamily == analysisSeepage;
}

// While the field pass of a coupled model is current its structural sets sit in the
// second table.
const PropertySet* structuralSetOf(const Element* element) {
    bool fieldCurrent = analysisSettings.coupled && analysisSettings.coupledPass == fieldPass;
    return fieldCurrent ? element->secondFieldPropertySet : element->propertySet;
}

// The nonlinear-elastic laws step their stresses by their tangent in the material-
// nonlinear static run alone; the other runs step stresses their own ways.
bool takesNonlinearElasticLaws() {
    const AnalysisSettings& s = analysisSettings;
    return !s.viscoPlastic && !s.dynamic && !s.staged && !coupledRun && !isGeotechnicalConsolidation();
}

bool hasUnbuiltMaterialModel() {
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const PropertySet* set = structuralSetOf(modelTables.elementTable[e]);
        if (!set || !isContinuumType(set->elementType)) continue;
        int16_t m = set->materialModel;
        // A critical-state point needs the mean stress of an in-situ start.
        if (isCamClayModel(m) && (!analysisSettings.inSituStressApplied || analysisSettings.viscoPlastic)) return true;
        if (isNonlinearElasticModel(m) && !takesNonlinearElasticLaws()) return true;
    }
    return false;
}

// A set whose modulus and expansion follow the temperature of a nonlinear heat part is a
// nonlinear-elastic law, which the elasto-plastic road does not take.
bool hasTemperatureFollowingSet() {
    if (!analysisSettings.heatNonlinear) return false;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const PropertySet* set = structuralSetOf(modelTables.elementTable[e]);
        if (set && set->drainageFlag && isContinuumType(set->elementType)) return true;
    }
    return false;
}

// A consolidating skeleton yields by plastic return in balanced time steps; the
// visco-plastic method and displaced geometry are not part of those steps.
bool isPlasticConsolidationBuilt() {
    return !analysisSettings.viscoPlastic && !analysisSettings.geometricNonlinear && !hasUnbuiltMaterialModel();
}

// Geometric-nonlinear runs follow the continua, thin 4-node shells, trusses, plane and space
// frames (their end releases too), and slip bars with the truss bars they bond to the
// continua; plates (no in-plane moves), other shells and other line elements have no
// displaced-geometry forces here.
bool followsDisplacedGeometry() {
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        const PropertySet* set = element->propertySet;
        if (!set || isContinuumType(set->elementType) || set->elementType == elementSlipBar) continue;
        if (isTrussType((ElementTypeCode)set->elementType) && !set->annexedSet) continue;
        if (set->elementType == elementFrame2d || set->elementType == elementFrame3d) continue;
        // A stage does not carry a shell's forces on the displaced shape yet.
        if (followsShellCorners(set, element->nodeCount) && !analysisSettings.staged) continue;
        // Embedded bars follow their hosts' displaced points, stage to stage too.
        if (set->elementType == elementEmbeddedBar) continue;
        bool bondedBar = isTrussType((ElementTypeCode)set->elementType) && set->annexedSet &&
                         set->annexedSet->elementType == elementSlipBar;
        if (!bondedBar) return false;
    }
    // Embedded frames are not in the element table; their pieces have no displaced-
    // geometry forces yet, so their stiffness would stand in the matrix alone.
    if (embeddedBarsStale) buildAllEmbeddedBars();
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        const Element* member = embeddedBars[k] ? embeddedBars[k]->barElement : nullptr;
        if (member && member->propertySet && member->propertySet->elementType == elementEmbeddedFrame) return false;
    }
    return true;
}

// The linear static, elasto-plastic static, geometric-nonlinear static, linear dynamic,
// heat, seepage, consolidation, steady and transient heat-stress and seepage-stress
// drivers (an elasto-plastic skeleton in all of them) and coupled consolidation, and the
// linear buckling of truss and frame models, and the linear, elasto-plastic and geometric-nonlinear staged runs of
// continua, the staged
// heat and seepage runs, the staged seepage-stress runs (geometric-nonlinear ones of continua too) and the staged consolidation of a linear skeleton (coupled
// with a steady seepage field or not); the
// steady and time-stepping fluid flow; the other staged runs are not part of this program yet.
bool hasDriverForAnalysis() {
    const AnalysisSettings& s = analysisSettings;
    if (s.staged && coupledRun && !isGeotechnicalConsolidation())
        return canRunCoupledStagedAnalysis() && (!s.materialNonlinear || !hasUnbuiltMaterialModel()) &&
               (!isGeometricNonlinearStagedRun() || followsDisplacedGeometry());
    if (s.staged && isGeotechnicalConsolidation()) return canRunStagedConsolidation();
    if (s.staged && isFieldFamily()) return canRunStagedFieldAnalysis();
    if (s.staged)
        return canRunStagedAnalysis() && (!s.materialNonlinear || !hasUnbuiltMaterialModel()) &&
               (!isGeometricNonlinearStagedRun() || followsDisplacedGeometry());
    // Steady and time-stepping fluid flow.
    if (isFluidAnalysis()) return true;
    if (bucklingAnalysisActive)
        return isLineElementModel() && !s.dynamic && !s.materialNonlinear && !s.geometricNonlinear && !coupledRun &&
               !isLinearLoadCombinationMode();
    if (isDynamicStructural())
        return !s.materialNonlinear ||
               (canRunNonlinearDynamic() && !isGeotechnicalConsolidation() && !hasUnbuiltMaterialModel());
    if (coupledRun) {
        // The structural settings, whichever pass is current: a nonlinear skeleton is not
        // to be solved as a linear one.
        bool consolidation = !isTransientFieldAnalysis() && isGeotechnicalConsolidation();
        bool plastic = s.materialNonlinear && !s.dynamic;
        if (s.geometricNonlinear) return false;
        // Coupled consolidation: seepage under a linear or elasto-plastic skeleton.
        if (consolidation) return isSeepageFieldKind() && (!plastic || isPlasticConsolidationBuilt());
        return !plastic || (!hasUnbuiltMaterialModel() && !(isHeatFieldKind() && hasTemperatureFollowingSet()));
    }
    if (isFieldFamily()) return true;
    if (s.analysisFamily != analysisStructural) return false;
    // The elasto-plastic road, by plastic return or by the visco-plastic method; the
    // nonlinear-elastic models are not built.
    if (isMaterialNonlinearStatic()) return !isGeotechnicalConsolidation() ? !hasUnbuiltMaterialModel()
                                                                           : isPlasticConsolidationBuilt();
    // Consolidation follows no displaced geometry.
    if (isGeometricNonlinear()) return !isGeotechnicalConsolidation() && followsDisplacedGeometry();
    return true;
}

// Every driver that runs hands its status to the post-solution step, which stores it.
void runDriver() {
    resetStepCounters();
    if (analysisSettings.staged && coupledRun && !isGeotechnicalConsolidation()) {
        analysisSetup.solutionState = runCoupledStagedAnalysis();
        return;
    }
    if (analysisSettings.staged && isGeotechnicalConsolidation()) {
        runStagedConsolidationAnalysis();
        return;
    }
    if (analysisSettings.staged && isFieldFamily() && !coupledRun) {
        fieldAnalysis = 1;
        analysisSetup.solutionState = runStagedFieldAnalysis();
        fieldAnalysis = 0;
        return;
    }
    if (analysisSettings.staged) {
        runStagedStructuralAnalysis();
        return;
    }
    if (coupledRun) {
        if (isTransientFieldAnalysis()) runCoupledTransientAnalysis();
        else if (isGeotechnicalConsolidation()) runCoupledConsolidationAnalysis();
        else runCoupledSteadyAnalysis();
        return;
    }
    if (isFluidAnalysis()) {
        runFluidFlowAnalysis();
        return;
    }
    if (isFieldFamily()) {
        fieldAnalysis = 1;
        if (analysisSettings.analysisFamily == analysisHeat) runHeatAnalysis();
        else runSeepageAnalysis();
        fieldAnalysis = 0;
        return;
    }
    // Pore pressures that cannot be had end the run: a solve on the last run's would
    // pass for this model's.
    if (!transferPorePressuresToElements()) {
        analysisSetup.solutionState = statusRunRefused;
        return;
    }
    if (isGeotechnicalConsolidation()) {
        runConsolidationAnalysis();
        return;
    }
    if (isTravelingLoadRunDue() && !unitLoadRun.influenceLineMode) {
        runTravelingLoadAnalysis();
        return;
    }
    if (unitLoadRun.influenceLineMode) {
        runUnitLoadCaseAnalysis();
        return;
    }
    if (isLinearLoadCombinationMode()) {
        runLinearLoadCombinationAnalysis();
        return;
    }
    if (isNonlinearLoadCombination() && !isDynamicStructural() && !bucklingAnalysisActive) {
        runNonlinearLoadCombinations();
        return;
    }
    if (bucklingAnalysisActive) {
        runBucklingAnalysis();
        return;
    }
    if (isDynamicStructural()) {
        runDynamicAnalysis();
        return;
    }
    if (isMaterialNonlinearStatic()) {
        runMaterialNonlinearStaticAnalysis();
        return;
    }
    if (isGeometricNonlinear()) {
        runGeometricNonlinearAnalysis();
        return;
    }
    if (isAdaptiveRun()) {
        runAdaptiveAnalysis();
        return;
    }
    runLinearStaticAnalysis();
}

// The run range of the analysis kind: every combination of a multi-load run, else one step.
void setRunRange() {
    runRangeFirst = 0;
    runRangeLast = 0;
    if (analysisSettings.staged) {
        // A session of a run in several sessions processes the stages its options chose.
        const SequentialProcessing& q = analysisSetup.sequentialProcessing;
        runRangeLast = (int16_t)(stageTables.stageCount - 1);
        if (q.continuation) {
            runRangeFirst = std::min<int16_t>(q.startStage, runRangeLast);
            runRangeLast = std::max<int16_t>(runRangeFirst, std::min<int16_t>(q.endStage, runRangeLast));
        }
    } else if (isTransientFieldAnalysis() || isGeotechnicalConsolidation()) {
        runRangeLast = (int16_t)(timeStepCount > 0 ? timeStepCount - 1 : 0);
        // A later session of a heat or seepage run starts where the options dialog put it.
        const SequentialProcessing& q = analysisSetup.sequentialProcessing;
        if (isContinuableFieldRun() && q.continuation && q.startStage > 0 && q.startStage <= runRangeLast)
            runRangeFirst = q.startStage;
    }
    else if (isMultiLoadMode()) runRangeLast = (int16_t)(attributeSetTables.loadCombinationCount - 1);
    else if (isNonlinearLoadCombination()) {
        // A run in several parts solves the combinations "From" .. "to" of its options.
        const SequentialProcessing& q = analysisSetup.sequentialProcessing;
        runRangeLast = (int16_t)(attributeSetTables.loadCombinationCount - 1);
        if (q.continuation) {
            runRangeFirst = std::min<int16_t>(q.startStage, runRangeLast);
            runRangeLast = std::max<int16_t>(runRangeFirst, std::min<int16_t>(q.endStage, runRangeLast));
        }
    }
}

// The combination catalogue holds a step per combination before the result area is written.
void sizeCombinationCatalogue() {
    ResultStepList* list = &resultArea.resultStepCatalogue[combinationStepList];
    if (isNonlinearLoadCombination() && !isDynamicStructural()) {
        // Entries are written as the combinations are solved; the area keeps room for all.
        resizeResultStepList(list, attributeSetTables.loadCombinationCount);
        list->position = 0;
        return;
    }
    if (!isLinearLoadCombinationMode()) {
        resizeResultStepList(list, 0);
        return;
    }
    resizeResultStepList(list, attributeSetTables.loadCombinationCount);
    for (int32_t c = 0; c < attributeSetTables.loadCombinationCount; ++c) {
        list->offsets[c] = 0;
        list->stepNumbers[c] = c;
        list->stepValues[c] = 1.0;
        list->increments[c] = 0.0;
        list->factors[c] = 1.0;
        list->stepFlags[c] = 0;
    }
    list->position = attributeSetTables.loadCombinationCount;
}

// The result area of the run's file, with the catalogues sized; the first step's
// results follow it.
bool prepareRunResultOutput() {
    // The lists of result items laid out here take the shells' groups of a solid model.
    detectShellsInSolidModel();
    sizeCombinationCatalogue();
    sizeAdaptiveCatalogue();
    if (isDynamicStructural()) sizeDynamicResultCatalogue();
    // An incremental run stores at most one step per increment; the area keeps room for them.
    if ((isMaterialNonlinearStatic() || isGeometricNonlinear()) && !isDynamicStructural())
        resizeResultStepList(&resultArea.resultStepCatalogue[nonlinearStepList],
                             analysisSettings.loadIncrementCount > 0 ? analysisSettings.loadIncrementCount : 0);
    // A time-stepped run stores at most one step per time step. The catalogue is written
    // again over the room kept here when the run ends: room too small for it would let it
    // run into the first step's results.
    if ((isTransientFieldAnalysis() || isGeotechnicalConsolidation()) && !isDynamicStructural()) {
        ResultStepList* list = &resultArea.resultStepCatalogue[transientStepList];
        if (list->count < timeStepCount) resizeResultStepList(list, timeStepCount);
    }
    // A staged run stores one step per stage.
    stageSubStepsKept = 0;
    if (analysisSettings.staged) {
        ResultStepList* list = &resultArea.resultStepCatalogue[stageStepList];
        // A staged consolidation stores its stages' time steps.
        int32_t room = coupledRun && !isGeotechnicalConsolidation()
                           ? std::max<int32_t>(countCoupledStagedSteps(), stageTables.stageCount)
                       : isGeotechnicalConsolidation()
                           ? std::max<int32_t>(countStagedConsolidationSteps(), stageTables.stageCount)
                       : isFieldFamily() ? std::max<int32_t>(countStagedFieldSteps(), stageTables.stageCount)
                                         : stageTables.stageCount;
        if (list->count < room) resizeResultStepList(list, room);
        // Runs that store their stages' steps list them per stage too.
        stageSubStepsKept = coupledRun || isGeotechnicalConsolidation() || isFieldFamily() ? 1 : 0;
    }
    FILE* file = analysisResultPath[0] ? fopen(analysisResultPath, "r+b") : nullptr;
    if (!file) return false;
    bool sound = prepareResultOutput(file);
    fclose(file);
    resultWritePosition = getRunResultStart(resultArea.resultBlocksStart);
    return sound;
}

void finishRunResultOutput() {
    FILE* file = analysisResultPath[0] ? fopen(analysisResultPath, "r+b") : nullptr;
    if (!file) return;
    finishResultOutput(file);
    fclose(file);
}

// The solver scratch files lie beside the model file, named after the model up to
// its first dot; an untitled model's lie in the settings folder under this process's
// name, never beside a model closed before nor another program's.
void placeScratchFilesBesideModel() {
    if (!modelFilePath[0]) {
        setSolverScratchFileBase(settingsFilePath(("untitled-" + std::to_string((long)getpid())).c_str()).c_str());
        return;
    }
    std::string path = modelFilePath;
    size_t slash = path.find_last_of('/');
    size_t dot = path.find('.', slash == std::string::npos ? 0 : slash + 1);
    setSolverScratchFileBase(path.substr(0, dot).c_str());
}

void restoreCursor() {
    if (!solveState.silentSolveFlag) showArrowCursor();
}

}  // namespace

void resetRunOptions() {
    // Skyline by default; the options dialog turns to the sparse solver for large
    // models without a solution.
    analysisSetup.solverKind = solverSkyline;
    optimizeElementNumbersOption = optimizeNodeNumbersOption = 0;
    keepMatrixForReanalysis = 0;
    solveState.reuseDecomposedMatrix = 0;
    analysisSettings.errorReductionCycleCount = 0;
    coupledRun = 0;
    runPortionMode = 1;
    runPortionSize = 1;
    analysisSetup.sequentialProcessing = SequentialProcessing{};
    resetBucklingOptions();
}

void saveOrRestoreNodeBoundaryLinks(bool save) {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (save) node->spareLink = node->boundarySet;
        else node->boundarySet = static_cast<BoundarySet*>(node->spareLink);
    }
}

void renumberForChosenSolver() {
    if (analysisSetup.solverKind == solverFrontal && optimizeElementNumbersOption) optimizeElementNumbering(false);
    if (analysisSetup.solverKind == solverSkyline && optimizeNodeNumbersOption) optimizeNodeNumbering(false);
    for (int32_t e = 0; e < modelTables.elementCount; ++e) modelTables.elementTable[e]->index = e;
}

namespace {

struct OutsideStep {
    bool (*writeStep)(int32_t step, void* context);
    void* context;
    int32_t step;
};

bool writeOutsideStepBlocks(void* context) {
    OutsideStep& step = *static_cast<OutsideStep*>(context);
    return step.writeStep(step.step, step.context);
}

// The steps one after the other, each recorded in its list; false at the first that fails.
bool writeOutsideSteps(int32_t stepCount, const double* stepTimes, bool (*writeStep)(int32_t step, void* context),
                       void* context, ResultStepList* list, bool staged) {
    // The disk takes each step while the next is made; the sync at the end waits for less.
    BackgroundWriteback writeback(analysisResultPath);
    // The model the results follow was saved just before.
    writeback.start(0, resultWritePosition);
    for (int32_t s = 0; s < stepCount; ++s) {
        OutsideStep step{writeStep, context, s};
        const int64_t stepStart = resultWritePosition;
        if (!writeOutsideSolvedStep(writeOutsideStepBlocks, &step)) {
            resultWritePosition = resultStepEndPosition;
            return false;
        }
        writeback.start(stepStart, resultStepEndPosition);
        if (staged) {
            recordResultStep(list, s, resultWritePosition, s, stageTables.stageTable[s]->startTime, 0.0, 1.0, 0);
            list->position = s + 1;
            resultWritePosition = resultStepEndPosition;
        } else if (stepTimes) recordOutputStepAt(transientStepList, s, s, stepTimes[s]);
        else resultWritePosition = resultStepEndPosition;
    }
    return true;
}

}  // namespace

bool storeOutsideSolvedSteps(int32_t stepCount, const double* stepTimes, bool (*writeStep)(int32_t step, void* context),
                             void* context, bool staged) {
    if (stepCount <= 0 || (staged && stepCount > stageTables.stageCount) || !saveModelBeforeAnalysis()) return false;
    modelFileState.resultAreaFloor = 0;
    resultOutputEnabled = 1;
    backupResultStepCatalogue();
    ResultStepList* list = &resultArea.resultStepCatalogue[staged ? stageStepList : transientStepList];
    if (staged) resizeResultStepList(list, 0);
    if (stepTimes || staged) {
        resizeResultStepList(list, stepCount);
        list->position = 0;
    }
    bool sound = prepareRunResultOutput();
    sound = sound && writeOutsideSteps(stepCount, stepTimes, writeStep, context, list, staged);
    // The steps kept the value buffer between them.
    reserveResultBuffer(0);
    if (sound) finishRunResultOutput();
    if (!sound) restoreResultStepCatalogue();
    const int16_t kept = analysisSetup.solutionState;
    if (sound) analysisSetup.solutionState = statusSolved;
    commitModelAfterAnalysis(sound);
    if (!sound) {
        analysisSetup.solutionState = kept;
        return false;
    }
    openStoredResultArea(modelFilePath);
    showCurrentCycleResults();
    return true;
}

void runSolveCommand() {
    applySolverPreferences();
    // The buckling panel stays open over its runs.
    int16_t kept = solveState.keepRunningCommand ? toolState[wordCurrentCommand] : (int16_t)0;
    leaveCurrentCommand(bucklingAnalysisActive ? bucklingPanelCommand : kept);
    closeCurveDivisionWindow();
    if (modelTransmuted) {
        reportNotice("This model has been transmuted!  The file cannot be solved.");
        return;
    }
    if (analysisSettings.staged && stageTables.stageCount == 0) {
        reportNotice("No modelling sequences are defined.");
        return;
    }
    if (!validateAllPropertySets()) return;
    // Refused before anything is saved: a run without a driver must not replace the
    // model file, or its results, by the analysis backup.
    if (!hasDriverForAnalysis()) {
        reportNotice("This analysis is not available in this version of the program yet.");
        return;
    }
    // Every adaptive run starts from the initial model the file holds.
    if (isAdaptiveRun() && !solveState.silentSolveFlag) returnToInitialAdaptiveModel();
    openSolutionStatusWindow();
    if (analysisSettings.materialNonlinear || analysisSettings.geometricNonlinear || analysisSettings.dynamic ||
        analysisSettings.staged)
        solveState.reuseDecomposedMatrix = 0;
    if (!solveState.reuseDecomposedMatrix) {
        scratchFileStamp = keepMatrixForReanalysis ? (int32_t)time(nullptr) : 0;
        collectAnalysisElements();
    }
    if (modelTables.elementCount == 0) {
        reportNotice("No element properties are assigned!");
        closeSolutionStatusWindow();
        restoreCursor();
        return;
    }
    // The first check saw no elements: material models and element kinds that a
    // driver cannot take show only once the elements are collected.
    if (!hasDriverForAnalysis()) {
        reportNotice("This analysis is not available in this version of the program yet.");
        closeSolutionStatusWindow();
        restoreCursor();
        return;
    }
    // Still before anything is saved: what the run cannot take is refused, not left out.
    if (!checkModelBeforeRun()) {
        closeSolutionStatusWindow();
        restoreCursor();
        return;
    }
    if (!solveState.silentSolveFlag) showWaitCursor();
    // The renumbering options reorder the tables before the model is saved, so that the
    // stored model and its results share one numbering; a kept factor keeps its order.
    if (!solveState.reuseDecomposedMatrix) {
        if (analysisSetup.solverKind == solverSkyline && optimizeNodeNumbersOption) optimizeNodeNumbering(false);
        if (analysisSetup.solverKind == solverFrontal && optimizeElementNumbersOption) optimizeElementNumbering(false);
    }
    int16_t savedFirst = runRangeFirst, savedLast = runRangeLast;
    uint8_t savedContinue = continueRunRange;
    if (!continueRunRange) setRunRange();
    chooseProgressStep(modelTables.elementCount);

    for (int32_t e = 0; e < modelTables.elementCount; ++e) modelTables.elementTable[e]->index = e;
    bool saved = true;
    // Where a coupled model's two result areas lie in its file, before the run's backup
    // takes the sections' directory.
    int64_t storedFieldArea = 0, storedStructuralArea = 0;
    if (!solveState.silentSolveFlag) {
        if (analysisSettings.coupled && !coupledRun) resetAllSolutionStates();
        if (modelFileState.modelModifiedFlag) saved = saveOrSaveAsModel();
        storedFieldArea = modelFileState.modelSectionDirectory[slotResultArea];
        storedStructuralArea = resultArea.fieldStepStructuralOffset;
        if (saved) reserveResultRoomForBothSessions();
        if (saved) saved = saveModelBeforeAnalysis();
        // A save refused before writing leaves no room reserved for a later one.
        modelFileState.resultAreaFloor = 0;
    }
    if (saved) {
        prepareAllElementsForSolution();
        strengthReductionFactor = loadFactor = 1.0;
        resultOutputEnabled = 1;
        eigenResultsPending = 1;
        // The catalogue is kept before the stored steps move out of the model file, so
        // that a run without a solution gives back the offsets the model file holds.
        backupResultStepCatalogue();
        int16_t storedRuns = stageTables.stageRunTable.stageRunCount;
        if (!solveState.silentSolveFlag && isMultiSessionRun()) {
            saveLiveStageTable();
            storedRuns = stageTables.stageRunTable.stageRunCount;
            setStageRestartPoint();
            takeContinuedSessionSteps(storedFieldArea, storedStructuralArea);
            trimResultFileForRestart();
        }
        if (!solveState.silentSolveFlag && !prepareRunResultOutput()) resultOutputEnabled = 0;
        if (!isStructuralAnalysis()) saveOrRestoreNodeBoundaryLinks(true);
        freeSparseSolverIndexArrays();
        if (!solveState.reuseDecomposedMatrix) {
            placeScratchFilesBesideModel();
            createSolverScratchFiles();
        }
        // A matrix kept for reanalysis goes to ".fro" once decomposed.
        solveState.saveDecomposedMatrix = keepMatrixForReanalysis && !solveState.reuseDecomposedMatrix ? 1 : 0;

        solverRunStatus.solutionProgressContext.shortfall[0] = 0;
        runDriver();
        resizeResultStepList(&resultArea.continuedFieldSteps, 0);

        if (!solveState.silentSolveFlag && isSolutionAvailable()) finishRunResultOutput();
        if (!isStructuralAnalysis()) saveOrRestoreNodeBoundaryLinks(false);
        if (!isSolutionAvailable()) restoreResultStepCatalogue();
        solveState.saveDecomposedMatrix = 0;
        if (!solveState.reuseDecomposedMatrix && !keepMatrixForReanalysis) deleteSolverScratchFiles();
        if (!solveState.silentSolveFlag) commitStageRunFiles(isSolutionAvailable(), storedRuns);
        commitModelAfterAnalysis(isSolutionAvailable());
        // The result views of this session read the results from the model file.
        if (isSolutionAvailable() && !solveState.silentSolveFlag) {
            openStoredResultArea(modelFilePath);
            showCurrentCycleResults();
        }
        releaseSolveModelView();
        if (isSolutionAvailable() && showEndDialogOption && !solveState.silentSolveFlag) {
            closeSolutionStatusWindow();
            showSolutionEndDialog();
        }
    }
    restoreCursor();
    closeSolutionStatusWindow();
    runRangeFirst = savedFirst;
    runRangeLast = savedLast;
    continueRunRange = savedContinue;
}
