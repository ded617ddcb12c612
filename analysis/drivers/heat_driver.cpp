// Steady and transient heat runs. A transient run from step 0 solves its initial state
// first as a steady problem (initial-condition sets as the boundary sets when given);
// every later step is a backward-Euler solve with the capacity over the step.
#include "analysis/drivers/heat_driver.h"

#include "analysis/drivers/burnt_boundary.h"
#include "analysis/drivers/burnt_front_motion.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/field_loads.h"
#include "analysis/drivers/field_pass.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/linear_static_driver.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/stage_result_files.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/drivers/time_log.h"
#include "attributes/records/field_conditions.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_writer.h"
#include "model/work_lists.h"
#include "platform/keys_and_time.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cmath>

namespace {

void buildHeatLoads() { buildHeatFluxVector(); }

int16_t passCount() { return analysisSettings.heatNonlinear ? std::max<int16_t>(heatIterationLimit, 1) : 1; }

}  // namespace

// The passes of one heat solve; a nonlinear step that runs out of passes is told.
int16_t solveHeatPasses() {
    int16_t passes = passCount(), status = statusSolved;
    bool converged = passes == 1;
    for (int16_t pass = 0; pass < passes; ++pass) {
        currentIterationIndex = pass;
        applyPrescribedFieldValues();
        collectConvectionSides();
        status = solveFieldPass(buildHeatLoads);
        if (status != statusSolved) break;
        if (passes > 1 && isHeatIterationConverged()) {
            converged = true;
            break;
        }
        if (pass + 1 < passes) endFieldPass();
    }
    if (status == statusSolved && !converged)
        reportLog("Heat iterations did not converge within the step; the last iterate stands.\n");
    return status;
}

void endHeatStep() {
    freeConvectionSides();
    endFieldPass();
    detachSolveDefaultsFromNodes();
}

bool isHeatIterationConverged() {
    if (!solveState.loadVector || !solveState.nodeFirstDofPositions) return true;
    double largest = 0.0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->dofCount > 0)
            largest = std::max(largest, std::fabs(solveState.loadVector[solveState.nodeFirstDofPositions[i]]));
    double limit = largest * convergenceTolerance * 0.01;
    bool converged = true;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        if (modelTables.nodeTable[i]->dofCount <= 0) continue;
        NodeFieldHistory* h = getNodeFieldHistory(modelTables.nodeTable[i]);
        double u = solveState.loadVector[solveState.nodeFirstDofPositions[i]];
        if (h && converged && std::fabs(u - h->iterate) > limit) converged = false;
        if (h) h->iterate = u;
    }
    return converged;
}

void runHeatAnalysis() {
    currentTimeIncrement = initialTimeStep;
    // The burnt elements of an earlier run stand again before the DOFs are counted.
    if (isTransientFieldAnalysis() && runRangeFirst == 0 && isEliminatingHeatRun()) beginEliminatingHeatRun();
    if (isTransientFieldAnalysis() && runRangeFirst == 0 && isReshapingHeatRun()) beginReshapingHeatRun();
    if (isTransientFieldAnalysis() && runRangeFirst == 0 && isRegeneratingHeatRun()) beginRegeneratingHeatRun();
    beginFieldRun();
    allocateNodeHistoryRecords();
    int16_t status = isTransientFieldAnalysis() ? runTransientHeatSteps() : solveSteadyHeat();
    analysisSetup.solutionState = status;
    freeNodeHistoryRecords();
    endFieldRun();
    // The step that failed has told its status already, a refused run its notice.
}

int16_t solveSteadyHeat() {
    uint32_t start = getTicks();
    if (!solveState.silentSolveFlag) recordAvailableMemory(2);
    collectAnalysisElements();
    uint32_t input = getTicks();
    int16_t status = solveHeatPasses();
    uint32_t solved = getTicks();
    storeNodeFieldValues();
    finishSolutionStep(status);
    if (!solveState.silentSolveFlag) writeTimeLog(start, input, solved, getTicks());
    endHeatStep();
    return analysisSetup.solutionState == statusSolved ? status : analysisSetup.solutionState;
}

int16_t runTransientHeatSteps() {
    uint8_t savedReuse = solveState.reuseDecomposedMatrix, savedKeep = keepMatrixForReanalysis;
    keepMatrixForReanalysis = 1;
    if (timeStepCount < 1) {
        reportNotice("Number of transient steps should be greater than 1.");
        return statusRunRefused;
    }
    bool initial = hasInitialFieldConditions();
    uint32_t start = getTicks();
    collectAnalysisElements();
    reportProgressRange(timeStepCount);
    if (runRangeFirst == 0) resizeResultStepList(&resultArea.resultStepCatalogue[transientStepList], 0);
    const bool eliminating = runRangeFirst == 0 && isEliminatingHeatRun();
    const bool reshaping = runRangeFirst == 0 && isReshapingHeatRun();
    const bool regenerating = runRangeFirst == 0 && isRegeneratingHeatRun();
    if (!prepareTransientHeatStart(runRangeFirst, initial)) return statusRunRefused;
    int16_t status = statusSolved;
    timeStepInProgress = 0;
    analysisSettings.transient = 1;
    uint32_t input = getTicks();
    elapsedTime = fieldTimeReachedBefore(runRangeFirst, false);
    for (currentStepIndex = runRangeFirst; currentStepIndex <= runRangeLast; ++currentStepIndex) {
        currentTimeIncrement = computeTimeStepIncrement(initialTimeStep, currentStepIndex);
        // Step 0 is the initial state, solved already; it spends no time, so that the
        // time written with a step is the time its state has evolved through.
        if (currentStepIndex == 0) continue;
        bool output = isOutputStep(currentStepIndex);
        showStepProgress(currentStepIndex + 1);
        reportProgressPosition(currentStepIndex);
        timeStepInProgress = 1;
        advanceNodeFieldHistory();
        elapsedTime += currentTimeIncrement;
        status = solveTransientHeatStep(output);
        if (output && status == statusSolved) ++nextOutputIndex;
        timeStepInProgress = 0;
        if (status != statusSolved) break;
        // A coupled run's field keeps no end records of its own parts.
        if (!coupledRun) closeRunOutputFileAfterStep(currentStepIndex, runRangeLast);
    }
    analysisSettings.transient = 1;
    if (nextOutputIndex > 0) --nextOutputIndex;
    if (!solveState.silentSolveFlag) writeTimeLog(start, input, getTicks(), getTicks());
    if (status == statusSolved && !coupledRun) writeRestartRecord(runRangeLast);
    solveState.reuseDecomposedMatrix = savedReuse;
    keepMatrixForReanalysis = savedKeep;
    if (eliminating) endEliminatingHeatRun();
    if (reshaping) endReshapingHeatRun();
    if (regenerating) endRegeneratingHeatRun();
    return status;
}

bool prepareTransientHeatStart(int16_t first, bool initialConditions) {
    if (first > 0) return continueFieldRunFrom(first);
    currentStepIndex = 0;
    nextOutputIndex = 0;
    showStepProgress(1);
    reportProgressPosition(0);
    timeStepInProgress = 1;
    solveState.reuseDecomposedMatrix = 0;
    if (initialConditions) swapFieldConditionTables();
    else applyFieldConditionSeries(0.0);
    analysisSettings.transient = 0;
    bool output = isOutputStep(0);
    elapsedTime = -1.0;
    int16_t status = solveTransientHeatStep(output);
    if (!coupledRun && output && status == statusSolved) ++nextOutputIndex;
    analysisSettings.transient = 1;
    if (initialConditions) swapFieldConditionTables();
    timeStepInProgress = 0;
    return true;
}

int16_t solveTransientHeatStep(bool output) {
    solveState.reuseDecomposedMatrix = 0;
    if (elapsedTime >= 0.0) applyFieldConditionSeries(elapsedTime);
    const bool eliminating = !coupledRun && isEliminatingHeatRun();
    if (eliminating) drawExposedEdgesOfLastStep();
    int16_t status = solveHeatPasses();
    storeNodeFieldValues();
    if (eliminating) keepConvectionSidesOfStep();
    if (status == statusSolved && output) {
        finishSolutionStep(statusSolved);
        if (!coupledRun && analysisSetup.solutionState == statusSolved)
            recordFieldOutputStep(currentStepIndex, elapsedTime < 0.0 ? 0.0 : elapsedTime);
        status = analysisSetup.solutionState;
    } else if (status != statusSolved) {
        finishSolutionStep(status);
    }
    endHeatStep();
    // The burnt elements go once the step's results are stored; the field pass of a
    // coupled run leaves the structure's turn alone.
    if (status == statusSolved && !coupledRun) {
        eliminateBurntElements(elapsedTime, currentTimeIncrement);
        reshapeBurntFront(elapsedTime, currentTimeIncrement);
        regenerateBurntRegion(elapsedTime, currentTimeIncrement);
    }
    return status;
}
