// The staged seepage-stress driver. The stage models are the structural staged run's,
// built in the structural pass, whose tables the run opens and closes; the field pass is
// entered for each field solve and left for each structural one, the stage's model put
// in the tables again after every switch. The structural state (totals, stresses,
// reactions, released forces) is the structural staged run's own: each stage solves its
// change, here under the change of the coupled loads since the structure last took them
// (the reference pressures of pore_pressures). A transient stage's coupling steps each
// start from the state the stage began with, so its last one is the stage's change.
// The field's own results are not stored: the stored steps are the structural ones, with
// the pore pressures they took.
#include "analysis/drivers/staged_coupled.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/coupled_drivers.h"
#include "analysis/drivers/field_pass.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/drivers/heat_driver.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/drivers/open_head_boundary.h"
#include "analysis/recovery/pore_pressures.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/drivers/seepage_driver.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/solvers/sparse_solver.h"
#include "analysis/drivers/stage_result_files.h"
#include "analysis/drivers/staged_consolidation.h"
#include "analysis/drivers/staged_construction.h"
#include "analysis/drivers/staged_field.h"
#include "analysis/drivers/time_log.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "attributes/records/nodal_loads.h"
#include "model/result_area_writer.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "model/stage_view_marks.h"
#include "platform/keys_and_time.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

ResultStepList* stageCatalogue() { return &resultArea.resultStepCatalogue[stageStepList]; }

// The structural supports of the nodes are kept aside while the field marks its own.
void enterFieldPass(int16_t s) {
    saveOrRestoreNodeBoundaryLinks(true);
    switchAnalysisPass(true);
    fieldAnalysis = 1;
    reenterStageModel(s);
}

void enterStructuralPass(int16_t s) {
    switchAnalysisPass(false);
    fieldAnalysis = 0;
    saveOrRestoreNodeBoundaryLinks(false);
    reenterStageModel(s);
}

// One seepage solve of the stage under the conditions now applied; solved, the nodes
// carry its pore pressures (none outside the stage).
int16_t solveStageSeepage() {
    int16_t status = solveSeepageIterations();
    if (status == statusSolved) {
        computeNodePorePressures();
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (isNodeOrphanedByDestruction(i)) modelTables.nodeTable[i]->seepageValue = 0.0;
    } else {
        finishSolutionStep(status);
    }
    endFieldPass();
    detachSolveDefaultsFromNodes();
    return status;
}

// The temperatures the structure took at the end of the stage before, node by node (the
// reference temperature before the first stage): each coupling step of a stage starts from
// that stage's start and takes the rise over them. The last coupling step's are kept for
// the next stage.
std::vector<double> takenTemperatures, coupledTemperatures;

void startTakenTemperatures() { takenTemperatures.assign((size_t)modelTables.nodeCount, referenceTemperature); }

// The stage's solved temperatures; a node the field left unsolved or outside the stage
// keeps the one the structure took.
std::vector<double> collectStageTemperatures() {
    std::vector<double> temperatures = takenTemperatures;
    for (int32_t i = 0; i < modelTables.nodeCount && i < (int32_t)temperatures.size(); ++i) {
        const NodeFieldHistory* h = getNodeFieldHistory(modelTables.nodeTable[i]);
        if (h && !isUnsetFieldValue(h->current) && !isNodeOrphanedByDestruction(i)) temperatures[(size_t)i] = h->current;
    }
    return temperatures;
}

// One steady heat solve of the stage under the conditions now applied; solved, the nodes'
// field histories hold its temperatures.
int16_t solveStageHeat() {
    int16_t status = solveHeatPasses();
    if (status == statusSolved) storeNodeFieldValues();
    else finishSolutionStep(status);
    endHeatStep();
    return status;
}

int16_t solveStageField() { return isHeatFieldKind() ? solveStageHeat() : solveStageSeepage(); }

// A geometric-nonlinear stage goes in load increments on the shape reached, steady or
// transient: solved linearly it would pass a small-displacement answer for the large one.
int16_t runStructuralStage(int16_t s) {
    return isNonlinearStagedRun() ? runStructuralStageNonlinear(s) : runStructuralStageLinear(s);
}

// The stage's structure under the change of its coupled loads, stored as the stage's next
// step at elapsedTime: the pore pressures and seepage forces, or the temperatures' rise
// since the structure last took them as thermal loads.
int16_t solveStageStructure(int16_t s) {
    if (isHeatFieldKind()) {
        std::vector<double> temperatures = collectStageTemperatures(), rise(temperatures.size());
        for (size_t i = 0; i < rise.size(); ++i) rise[i] = temperatures[i] - takenTemperatures[i];
        coupledNodeTemperatures = rise.data();
        coupledTemperatureCount = (int32_t)rise.size();
        coupledReferenceTemperature = 0.0;
        int16_t status = runStructuralStage(s);
        coupledNodeTemperatures = nullptr;
        coupledTemperatureCount = 0;
        if (status == statusSolved) coupledTemperatures = std::move(temperatures);
        return status;
    }
    takeSeepagePorePressuresIntoElements();
    coupledSeepageForcesOn = 1;
    int16_t status = runStructuralStage(s);
    coupledSeepageForcesOn = 0;
    return status;
}

bool stageFailedToCarry() { return isNonlinearStagedRun() && incrementFailed; }

// A later session's reference: the pressures the structure took at the end of stage k,
// from the field the stored run ended with (the stage's last step coupled).
void takeReferenceOfStoredStage(int16_t k) {
    clearCoupledReferencePressures();
    if (isHeatFieldKind()) {
        takenTemperatures = collectStageTemperatures();
        return;
    }
    std::vector<double> pressures;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!stageHoldsElement(k, element)) continue;
        pressures.assign((size_t)element->nodeCount, 0.0);
        for (int32_t n = 0; n < element->nodeCount; ++n) {
            const NodeFieldHistory* h = getNodeFieldHistory(element->nodes[n]);
            double head = h && !isUnsetFieldValue(h->current) ? h->current : 0.0;
            pressures[(size_t)n] = computePorePressureFromHead(element->nodes[n], head);
        }
        setCoupledReferencePressures(element, pressures.data());
    }
}

}  // namespace

bool isCouplingStep(int16_t t, int16_t count, int16_t every) { return isStageOutputStep(t, count, every); }

bool canRunCoupledStagedAnalysis() {
    const AnalysisSettings& s = analysisSettings;
    if (!s.staged || !s.coupled || !coupledRun || stageTables.stageCount < 1) return false;
    if (!isSeepageFieldKind() && !isHeatFieldKind()) return false;
    if (s.dynamic || isGeotechnicalConsolidation() || isFluidAnalysis()) return false;
    if (s.materialNonlinear && s.viscoPlastic) return false;
    // Geometric stages take no thermal strains.
    if (isGeometricNonlinearStagedRun() && isHeatFieldKind()) return false;
    return stagesCarryTheirElements(s.coupledPass == fieldPass);
}

int32_t countCoupledStagedSteps() {
    if (!isTransientFieldAnalysis()) return stageTables.stageCount;
    int32_t n = 0;
    for (int16_t k = 0; k < stageTables.stageCount; ++k) {
        StageTimeSteps steps = stageTimeSteps(k);
        for (int16_t t = 0; t < steps.count; ++t) n += isCouplingStep(t, steps.count, steps.every) ? 1 : 0;
    }
    return n;
}

int16_t runCoupledStagedAnalysis() {
    if (stageTables.stageCount < 1) return statusRunRefused;
    bool transient = isTransientFieldAnalysis();
    if (transient && countCoupledStagedSteps() < 1) return statusRunRefused;
    uint8_t savedReuse = solveState.reuseDecomposedMatrix, savedKeep = keepMatrixForReanalysis;
    Stage* savedStage = stageTables.currentStage;
    int16_t savedIndex = stageTables.currentStageIndex;
    keepMatrixForReanalysis = 0;
    uint32_t start = (uint32_t)getTicks();
    if (!solveState.silentSolveFlag) recordAvailableMemory(2);
    int16_t first = runRangeFirst, last = std::min<int16_t>(runRangeLast, (int16_t)(stageTables.stageCount - 1));
    reportProgressRange(last - first + 1);
    // The field's run records first, then the stage models of the structural pass.
    switchAnalysisPass(true);
    fieldAnalysis = 1;
    beginFieldRun();
    allocateNodeHistoryRecords();
    switchAnalysisPass(false);
    fieldAnalysis = 0;
    openStageModels(true);
    stageTables.currentStage = savedStage;
    stageTables.currentStageIndex = savedIndex;
    storeStagesAsSubSteps(true);
    clearCoupledReferencePressures();
    startTakenTemperatures();
    int16_t status = statusSolved;
    if (geometricSessionCannotStartAt(first)) {
        reportNotice("This analysis is not available in this version of the program yet.");
        status = statusRunRefused;
    } else if (!openStageCatalogueForRun(first, last, stagedFieldPlan)) {
        status = statusRunRefused;
    } else if (first > 0) {
        // A later session starts from the structure and the field the stored run ended with.
        markLoadsOfEarlierStagesApplied(first);
        takeReferenceOfStoredStage((int16_t)(first - 1));
    }
    ResultStepList* list = stageCatalogue();
    nextOutputIndex = 0;
    uint32_t input = (uint32_t)getTicks();
    bool failedToCarry = false;
    for (int16_t s = first; status == statusSolved && s <= last; ++s) {
        char text[64];
        std::snprintf(text, sizeof text, "Processing stage %d of %d.", (int)s + 1, (int)stageTables.stageCount);
        reportProgressText(text);
        enterStageModel(s);
        prepareStageUnloadingData(s);
        status = transient ? runCoupledStageTransient(s) : runCoupledStageSteady(s);
        freeSparseSolverIndexArrays();
        // A stage that could not carry its loads is stored, coded failed; no stage follows it.
        if (status == statusSolved && stageFailedToCarry()) {
            failedToCarry = true;
            break;
        }
        if (status != statusSolved) break;
        if (isHeatFieldKind()) takenTemperatures = coupledTemperatures;
        else keepCoupledReferencePressures();
        if (!transient && s < last && isStopRequested()) {
            status = statusStopped;
            finishSolutionStep(status);
            break;
        }
        closeRunOutputFileAfterStep(s, last);
    }
    if (status == statusSolved) resizeResultStepList(list, list->position);
    if (status == statusSolved && !failedToCarry) writeRestartRecord(last);
    if (!solveState.silentSolveFlag) writeTimeLog(start, input, (uint32_t)getTicks(), (uint32_t)getTicks());
    storeStagesAsSubSteps(false);
    freeNodeHistoryRecords();
    // The supports come back with the stage models below.
    endFieldRun();
    closeStageModels();
    stageTables.currentStage = savedStage;
    stageTables.currentStageIndex = savedIndex;
    applyStageActivation(1);
    // Pore pressures left in the elements would pass for imported ones in later runs.
    releaseElementPorePressures();
    clearCoupledReferencePressures();
    takenTemperatures.clear();
    coupledTemperatures.clear();
    analysisSettings.transient = transient ? 1 : 0;
    solveState.reuseDecomposedMatrix = savedReuse;
    keepMatrixForReanalysis = savedKeep;
    markObjectsShownForStageView();
    analysisSetup.coupledSolutionState = status;
    return status;
}

int16_t runCoupledStageSteady(int16_t s) {
    uint8_t savedReuse = solveState.reuseDecomposedMatrix, savedKeep = keepMatrixForReanalysis;
    keepMatrixForReanalysis = solveState.reuseDecomposedMatrix = 0;
    enterFieldPass(s);
    if (!isHeatFieldKind()) detectOpenHeadBoundaries();
    currentIterationIndex = 0;
    currentStepIndex = s;
    // Later stages start their open-head iteration from the heads the stage before left.
    if (s == 0) clearCurrentNodeHeads();
    fieldIterateAvailable = 0;
    applyFieldConditionSeries(0.0);
    uint8_t transient = analysisSettings.transient;
    analysisSettings.transient = 0;
    int16_t status = solveStageField();
    analysisSettings.transient = transient;
    enterStructuralPass(s);
    if (status == statusSolved) {
        // Stored under the stage's start time, as the structural stages are.
        elapsedTime = stageTables.stageTable[s]->startTime;
        currentTimeIncrement = 0.0;
        setStageSubStepIndex(0);
        status = solveStageStructure(s);
    }
    solveState.reuseDecomposedMatrix = savedReuse;
    keepMatrixForReanalysis = savedKeep;
    return status;
}

int16_t runCoupledStageTransient(int16_t s) {
    StageTimeSteps steps = stageTimeSteps(s);
    // A stage without time steps has no structural pass, yet what it digs away is
    // released in the next stage all the same.
    if (steps.count < 1) {
        computeStageExcavationForces(s);
        return statusSolved;
    }
    uint8_t savedReuse = solveState.reuseDecomposedMatrix, savedKeep = keepMatrixForReanalysis;
    keepMatrixForReanalysis = 0;
    double keptFactor = timeIncrementFactor;
    int16_t keptLimit = seepageIterationLimit;
    timeIncrementFactor = steps.factor;
    // Every coupling step starts from the structure the stage began with.
    std::vector<double> stageStart;
    saveStagedRunState(&stageStart);
    copyLoadSetFlags(true);
    enterFieldPass(s);
    bool heat = isHeatFieldKind();
    if (!heat) detectOpenHeadBoundaries();
    currentIterationIndex = 0;
    int16_t status = statusSolved;
    // Only the run's first stage starts from initial conditions; later ones from the field
    // the stage before left.
    bool initial = true;
    if (s == 0 && !(heat ? prepareStagedHeatStart(&initial) : prepareTransientSeepageStart(0, &initial))) {
        reportNotice("Improperly defined initial condition(s).");
        status = statusRunRefused;
    }
    reportProgressRange(steps.count);
    bool inField = true;
    int16_t coupled = 0;
    for (int16_t t = 0; status == statusSolved && t < steps.count; ++t) {
        if (!inField) {
            enterFieldPass(s);
            inField = true;
        }
        currentStepIndex = t;
        showStepProgress(t + 1);
        reportProgressPosition(t);
        timeStepInProgress = 1;
        fieldIterateAvailable = 0;
        solveState.reuseDecomposedMatrix = 0;
        // Without initial conditions the first step is the initial steady state: it has no
        // capacity term and spends no time.
        analysisSettings.transient = t == 0 && !initial ? 0 : 1;
        currentTimeIncrement = computeTimeStepIncrement(steps.initialStep, t);
        double dt = analysisSettings.transient ? currentTimeIncrement : 0.0;
        double stepEnd = elapsedTime + dt;
        applyFieldConditionSeries(stepEnd);
        status = solveStageField();
        analysisSettings.transient = 1;
        if (status != statusSolved) break;
        if (isCouplingStep(t, steps.count, steps.every)) {
            enterStructuralPass(s);
            inField = false;
            if (coupled > 0) {
                restoreStagedRunState(stageStart);
                copyLoadSetFlags(false);
            }
            elapsedTime = stepEnd;
            currentTimeIncrement = dt;
            setStageSubStepIndex(t);
            status = solveStageStructure(s);
            ++coupled;
            if (status != statusSolved || stageFailedToCarry()) break;
        }
        advanceNodeFieldHistory();
        elapsedTime = stepEnd;
        timeStepInProgress = 0;
        if (isStopRequested()) {
            status = statusStopped;
            finishSolutionStep(status);
        }
    }
    if (inField) enterStructuralPass(s);
    timeStepInProgress = 0;
    analysisSettings.transient = 1;
    seepageIterationLimit = keptLimit;
    timeIncrementFactor = keptFactor;
    resetFieldConditionSeries();
    solveState.reuseDecomposedMatrix = savedReuse;
    keepMatrixForReanalysis = savedKeep;
    return status;
}

void beginStagedConsolidationField() {
    switchAnalysisPass(true);
    fieldAnalysis = 1;
    beginFieldRun();
    allocateNodeHistoryRecords();
    switchAnalysisPass(false);
    fieldAnalysis = 0;
    clearCoupledReferencePressures();
}

int16_t solveStagedConsolidationField(int16_t s) {
    enterFieldPass(s);
    detectOpenHeadBoundaries();
    currentIterationIndex = 0;
    if (s == 0) clearCurrentNodeHeads();
    fieldIterateAvailable = 0;
    applyFieldConditionSeries(0.0);
    // Without its capacity term: the consolidation steps all take the steady field.
    uint8_t transient = analysisSettings.transient;
    analysisSettings.transient = 0;
    int16_t status = solveStageSeepage();
    analysisSettings.transient = transient;
    enterStructuralPass(s);
    if (status == statusSolved) takeSeepagePorePressuresIntoElements();
    return status;
}

int16_t solveStagedConsolidationFieldStep(int16_t s, int16_t t, double dt, double end) {
    // Only the run's first stage starts from initial conditions; later ones go on from the
    // field the stage before left.
    static bool initial = true;
    enterFieldPass(s);
    int16_t status = statusSolved;
    if (t == 0) {
        detectOpenHeadBoundaries();
        if (s == 0) {
            initial = true;
            if (!prepareTransientSeepageStart(0, &initial)) {
                reportNotice("Improperly defined initial condition(s).");
                status = statusRunRefused;
            }
        }
    }
    if (status == statusSolved) {
        currentIterationIndex = 0;
        fieldIterateAvailable = 0;
        // Without initial conditions the first step is the steady state of the boundary heads.
        uint8_t transient = analysisSettings.transient;
        analysisSettings.transient = s == 0 && t == 0 && !initial ? 0 : 1;
        double keptIncrement = currentTimeIncrement;
        currentTimeIncrement = dt;
        applyFieldConditionSeries(end);
        status = solveStageSeepage();
        analysisSettings.transient = transient;
        currentTimeIncrement = keptIncrement;
        if (status == statusSolved) advanceNodeFieldHistory();
    }
    enterStructuralPass(s);
    if (status == statusSolved) takeSeepagePorePressuresIntoElements();
    return status;
}

void takeStoredStagedConsolidationField(int16_t k) {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->seepageValue = 0.0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!stageHoldsElement(k, element)) continue;
        for (int32_t n = 0; n < element->nodeCount; ++n) {
            Node* node = element->nodes[n];
            const NodeFieldHistory* h = getNodeFieldHistory(node);
            node->seepageValue = computePorePressureFromHead(node, h && !isUnsetFieldValue(h->current) ? h->current : 0.0);
        }
    }
    takeSeepagePorePressuresIntoElements();
    keepCoupledReferencePressures();
}

void endStagedConsolidationField(int16_t status) {
    resetFieldConditionSeries();
    freeNodeHistoryRecords();
    endFieldRun();
    releaseElementPorePressures();
    clearCoupledReferencePressures();
    analysisSetup.coupledSolutionState = status;
}
