// Consolidation runs in total values: every step solves K u + Q p = F with the flow rows
// Q^T u - theta dt H p = Q^T u_previous + (1 - theta) dt H p_previous, so that a load
// applied at the first step meets an almost undrained soil and drains as the steps go
// on; theta = 2/3 keeps the accuracy of steps that grow with the time without the
// oscillations of the midpoint rule. The matrix holds dt: it is factorised again at
// every step, never taken over from a step of another size.
// LEAST: linear steps only; nonlinear consolidation needs the nonlinear static road.
#include "analysis/consolidation_driver.h"

#include "analysis/analysis_control.h"
#include "analysis/analysis_element_list.h"
#include "analysis/element_matrices.h"
#include "analysis/equation_model.h"
#include "analysis/field_pass.h"
#include "analysis/field_time_stepping.h"
#include "analysis/library_element.h"
#include "analysis/linear_static_driver.h"
#include "analysis/load_vector.h"
#include "analysis/post_solution.h"
#include "analysis/solution_storage.h"
#include "analysis/solve_command.h"
#include "analysis/solve_model_view.h"
#include "analysis/solver_status.h"
#include "analysis/sparse_solver.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "model/result_area_writer.h"
#include "model/work_lists.h"
#include "platform/reporting.h"

#include <algorithm>
#include <vector>

namespace {

// Weight of the end of the step in the flow rows.
constexpr double flowTheta = 2.0 / 3.0;

// The previous step's terms on the flow rows of the load vector; the element flow
// block holds -theta dt H.
void addPreviousVolumeTerm(const std::vector<double>& previous) {
    std::vector<int32_t> equations, positions;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        LibraryElement* view = getSolveElementView(e);
        if (!view || !view->hasPorePressures || view->dofPerNodeExtra <= view->dofPerNode) continue;
        int16_t n = computeElementMatricesWithoutRecord(view);
        int32_t local = getElementLocalDofCount(e);
        if (n <= 0 || n != local) continue;
        equations.resize(local);
        positions.resize(local);
        gatherElementDofs(e, equations.data(), positions.data());
        int16_t d = view->dofPerNodeExtra, pressure = (int16_t)(d - 1);
        for (int32_t a = 0; a < local; ++a) {
            if (a % d != pressure || equations[a] < 0) continue;
            double sum = 0.0;
            for (int32_t b = 0; b < local; ++b) {
                double entry = packedElementMatrix[packedSymmetricIndex(a, b)] * previous[positions[b]];
                sum += b % d != pressure ? entry : -(1.0 - flowTheta) / flowTheta * entry;
            }
            loadVector[positions[a]] += sum;
        }
    }
}

}  // namespace

void runConsolidationAnalysis() {
    uint8_t savedReuse = reuseDecomposedMatrix, savedKeep = keepMatrixForReanalysis;
    if (timeStepCount < 1) {
        reportNotice("Number of transient steps should be greater than 1.");
        solutionState = statusRunRefused;
        return;
    }
    collectAnalysisElements();
    attachSolveDefaultsToNodes();
    assignNodeDofCounts();
    buildSolveModelView();
    allocateLoadAndSolutionVectors();
    reactionOutput = 0;
    reportProgressRange(timeStepCount);
    if (runRangeFirst == 0) resizeResultStepList(&resultArea.resultStepCatalogue[transientStepList], 0);
    std::vector<double> previous(systemVectorLength, 0.0);
    int16_t status = statusSolved;
    elapsedTime = timeReachedBefore(runRangeFirst);
    for (int32_t k = runRangeFirst; k <= runRangeLast; ++k) {
        currentStepIndex = (int16_t)k;
        nextOutputIndex = (int16_t)k;
        timeStepInProgress = 1;
        double dt = computeTimeStepIncrement(initialTimeStep, k);
        elapsedTime += dt;
        currentTimeIncrement = flowTheta * dt;
        // A fresh view computes every element matrix with this step's size.
        buildSolveModelView();
        buildLoadVector(loadModeStatic, 0.0);
        addPreviousVolumeTerm(previous);
        reuseDecomposedMatrix = 0;
        keepMatrixForReanalysis = 0;
        freeSparseSolverIndexArrays();
        status = runEquationSolver(1);
        if (status == statusSolved) std::copy(loadVector, loadVector + systemVectorLength, previous.begin());
        finishSolutionStep(status);
        timeStepInProgress = 0;
        showStepProgress(k + 1);
        reportProgressPosition(k);
        if (status != statusSolved || solutionState != statusSolved) break;
        recordFieldOutputStep(k, elapsedTime);
    }
    status = status == statusSolved ? solutionState : status;
    freeLoadAndSolutionVectors();
    freeNodeDofTables();
    detachSolveDefaultsFromNodes();
    reuseDecomposedMatrix = savedReuse;
    keepMatrixForReanalysis = savedKeep;
    solutionState = status;
}
