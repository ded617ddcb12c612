// The staged heat and seepage driver. The stage models are those of the structural staged
// run: the DOF layout stays the whole model's, the elements outside a stage are flagged
// removed and their lone nodes get no equations, so each stored step has the whole
// model's layout and the nodes outside the stage read as no value. The nodes' field
// history runs on from stage to stage: a transient stage steps from the field the stage
// before ended with, under the conditions of its own sets.
#include "analysis/drivers/staged_field.h"

#include "analysis/drivers/staged_consolidation.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/drivers/field_pass.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/heat_driver.h"
#include "analysis/drivers/open_head_boundary.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/drivers/seepage_driver.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/solvers/sparse_solver.h"
#include "analysis/drivers/stage_result_files.h"
#include "analysis/drivers/staged_construction.h"
#include "analysis/options/step_table_dialogs.h"
#include "analysis/drivers/time_log.h"
#include "attributes/records/field_conditions.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/work_lists.h"
#include "model/result_area_writer.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "platform/keys_and_time.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cstdio>

namespace {

ResultStepList* stageCatalogue() { return &resultArea.resultStepCatalogue[stageStepList]; }

bool isHeatRun() { return analysisSettings.analysisFamily == analysisHeat; }

// One solve of the stage's field under the conditions now applied.
int16_t solveStageField() { return isHeatRun() ? solveHeatPasses() : solveSeepageIterations(); }

void endStageSolve() {
    if (isHeatRun()) {
        endHeatStep();
        return;
    }
    endFieldPass();
    detachSolveDefaultsFromNodes();
}

// The solved step's results go to the file and the catalogue; on failure its notice is told.
int16_t storeSolvedStep(int16_t s, int16_t status, double dt, int32_t timeStep) {
    if (status == statusSolved) {
        if (isHeatRun()) storeNodeFieldValues();
        else computeNodePorePressures();
        // Nodes outside the stage carry no pressure either.
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (isNodeOrphanedByDestruction(i)) modelTables.nodeTable[i]->seepageValue = 0.0;
    }
    nextOutputIndex = (int16_t)stageCatalogue()->position;
    finishSolutionStep(status);
    // A seepage step out of passes keeps its last pass and says so in its status word.
    int16_t code = !isHeatRun() && seepagePassLimitReached ? stepNotConvergedMark : (int16_t)0;
    if (status == statusSolved && analysisSetup.solutionState == statusSolved) storeStageCatalogueStep(s, dt, timeStep, 1.0, code);
    return status == statusSolved ? analysisSetup.solutionState : status;
}

}  // namespace

bool prepareStagedHeatStart(bool* initialConditions) {
    *initialConditions = hasInitialFieldConditions();
    if (!*initialConditions) {
        resetNodeHeadHistory();
        return true;
    }
    swapFieldConditionTables();
    analysisSettings.transient = 0;
    int16_t status = solveHeatPasses();
    storeNodeFieldValues();
    endHeatStep();
    analysisSettings.transient = 1;
    swapFieldConditionTables();
    if (status != statusSolved) return false;
    advanceNodeFieldHistory();
    return true;
}

StageTimeSteps stageTimeSteps(int16_t s) {
    const Stage* stage = stageTables.stageTable[s];
    if (isVariableStepProcessing() && stage->stepCount > 0)
        return {stage->stepCount, std::max<int16_t>(stage->outputInterval, 1), stage->initialTimeStep,
                stage->timeStepFactor};
    return {timeStepCount, std::max<int16_t>(outputStepInterval, 1), initialTimeStep, timeIncrementFactor};
}

bool canRunStagedFieldAnalysis() {
    const AnalysisSettings& s = analysisSettings;
    bool field = s.analysisFamily == analysisHeat || s.analysisFamily == analysisSeepage;
    return s.staged && field && stageTables.stageCount > 0 && !s.coupled && !coupledRun && !isFluidAnalysis();
}

StageOutputPlan stagedFieldPlan(int16_t s) {
    if (!isTransientFieldAnalysis()) return {1, 1};
    StageTimeSteps steps = stageTimeSteps(s);
    return {std::max<int16_t>(steps.count, 0), steps.every};
}

int32_t countStagedFieldSteps() {
    int32_t n = 0;
    for (int16_t k = 0; k < stageTables.stageCount; ++k)
        n += isTransientFieldAnalysis() ? std::max<int16_t>(stageTimeSteps(k).count, 0) : 1;
    return n;
}

int16_t runStagedFieldAnalysis() {
    if (stageTables.stageCount < 1) return statusRunRefused;
    // A steady stage takes no time steps: only a transient run needs them, in some stage.
    bool transient = isTransientFieldAnalysis();
    if (transient && countStagedFieldSteps() < 1) return statusRunRefused;
    uint8_t savedReuse = solveState.reuseDecomposedMatrix, savedKeep = keepMatrixForReanalysis;
    Stage* savedStage = stageTables.currentStage;
    int16_t savedIndex = stageTables.currentStageIndex;
    keepMatrixForReanalysis = 1;
    uint32_t start = (uint32_t)getTicks();
    if (!solveState.silentSolveFlag) recordAvailableMemory(2);
    int16_t first = runRangeFirst, last = std::min<int16_t>(runRangeLast, (int16_t)(stageTables.stageCount - 1));
    reportProgressRange(last - first + 1);
    beginFieldRun();
    openStageModels();
    stageTables.currentStage = savedStage;
    stageTables.currentStageIndex = savedIndex;
    allocateNodeHistoryRecords();
    int16_t status = statusSolved;
    if (!openStageCatalogueForRun(first, last, stagedFieldPlan)) {
        status = statusRunRefused;
    } else if (first > 0 && isHeatRun()) {
        // A heat record keeps the values reached only: the next step starts from them.
        advanceNodeFieldHistory();
    }
    ResultStepList* list = stageCatalogue();
    nextOutputIndex = 0;
    uint32_t input = (uint32_t)getTicks();
    for (int16_t s = first; status == statusSolved && s <= last; ++s) {
        char text[64];
        std::snprintf(text, sizeof text, "Processing stage %d of %d.", (int)s + 1, (int)stageTables.stageCount);
        reportProgressText(text);
        enterStageModel(s);
        // The stage's own sets are live now.
        if (!isHeatRun()) detectOpenHeadBoundaries();
        status = transient ? runFieldStageTransient(s) : runFieldStageSteady(s);
        freeSparseSolverIndexArrays();
        // A transient stage watches for Stop at every step; steady stages between them.
        if (status == statusSolved && !transient && s < last && isStopRequested()) {
            status = statusStopped;
            finishSolutionStep(status);
        }
        if (status == statusSolved) closeRunOutputFileAfterStep(s, last);
    }
    if (status == statusSolved) resizeResultStepList(list, list->position);
    if (status == statusSolved) writeRestartRecord(last);
    if (!solveState.silentSolveFlag) writeTimeLog(start, input, (uint32_t)getTicks(), (uint32_t)getTicks());
    freeNodeHistoryRecords();
    closeStageModels();
    stageTables.currentStage = savedStage;
    stageTables.currentStageIndex = savedIndex;
    applyStageActivation(1);
    endFieldRun();
    analysisSettings.transient = transient ? 1 : 0;
    solveState.reuseDecomposedMatrix = savedReuse;
    keepMatrixForReanalysis = savedKeep;
    return status;
}

int16_t runFieldStageSteady(int16_t s) {
    if (s == 0) {
        fieldIterateAvailable = 0;
        clearCurrentNodeHeads();
    }
    fieldIterateAvailable = 0;
    currentStepIndex = s;
    char text[64];
    std::snprintf(text, sizeof text, "Processing step %d of %d.", (int)s + 1, (int)stageTables.stageCount);
    reportProgressText(text, s);
    reportProgressPosition(s);
    applyFieldConditionSeries(0.0);
    analysisSettings.transient = 0;
    // A steady stage is stored under its start time, as the structural stages are.
    elapsedTime = stageTables.stageTable[s]->startTime;
    int16_t status = solveStageField();
    status = storeSolvedStep(s, status, 0.0, 0);
    endStageSolve();
    return status;
}

int16_t runFieldStageTransient(int16_t s) {
    StageTimeSteps steps = stageTimeSteps(s);
    if (steps.count < 1) return statusSolved;
    double keptFactor = timeIncrementFactor;
    int16_t keptLimit = seepageIterationLimit;
    timeIncrementFactor = steps.factor;
    int16_t status = statusSolved;
    // Only the run's first stage starts from initial conditions; later ones from the
    // field the stage before left.
    bool initial = true;
    if (s == 0) {
        bool ready = isHeatRun() ? prepareStagedHeatStart(&initial) : prepareTransientSeepageStart(0, &initial);
        if (!ready) {
            reportNotice("Improperly defined initial condition(s).");
            status = statusRunRefused;
        }
    }
    reportProgressRange(steps.count);
    for (int16_t t = 0; status == statusSolved && t < steps.count; ++t) {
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
        bool output = isStageOutputStep(t, steps.count, steps.every);
        if (output || status != statusSolved) {
            elapsedTime = stepEnd;
            status = storeSolvedStep(s, status, dt, t);
        } else if (isHeatRun()) {
            storeNodeFieldValues();
        }
        endStageSolve();
        if (status != statusSolved) break;
        advanceNodeFieldHistory();
        elapsedTime = stepEnd;
        timeStepInProgress = 0;
        if (isStopRequested()) {
            status = statusStopped;
            finishSolutionStep(status);
        }
    }
    timeStepInProgress = 0;
    analysisSettings.transient = 1;
    seepageIterationLimit = keptLimit;
    timeIncrementFactor = keptFactor;
    resetFieldConditionSeries();
    return status;
}
