// Consolidation runs in total values: every step solves K u + Q p = F with the flow rows
// Q^T u - theta dt H p = Q^T u_previous + (1 - theta) dt H p_previous, so that a load
// applied at the first step meets an almost undrained soil and drains as the steps go
// on; theta = 2/3 keeps the accuracy of steps that grow with the time without the
// oscillations of the midpoint rule. The matrix holds dt: it is factorised again at
// every step, never taken over from a step of another size.
// An elasto-plastic skeleton brings every time step into balance by Newton-Raphson
// iteration: the points of the nonlinear static road carry the effective stresses, the
// coupling and flow terms stay linear.
// A run is continued in a later session from the values of its last step, kept in the
// run's end record; a plastic skeleton's record holds its internal forces and point
// states too, so that the continued steps are those of one whole run.
#include "analysis/drivers/consolidation_driver.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/drivers/field_pass.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/elements/library_element.h"
#include "analysis/drivers/linear_static_driver.h"
#include "analysis/drivers/load_vector.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/constitutive/plastic_points.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/skyline_solver.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/solvers/sparse_solver.h"
#include "analysis/drivers/stage_result_files.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_writer.h"
#include "model/work_lists.h"
#include "platform/processor_threads.h"
#include "platform/reporting.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Weight of the end of the step in the flow rows.
constexpr double flowTheta = 2.0 / 3.0;
// Step flags of the stored steps, as the nonlinear static increments keep them.
constexpr int16_t stepYielded = 1, stepFailed = 2;

bool isConsolidationElement(int32_t e, LibraryElement* view) {
    // An element outside the stage has no rows of its own to add to.
    return !isElementDestroyed(e) && view && view->hasPorePressures && view->dofPerNodeExtra > view->dofPerNode;
}

// A block of elements whose matrices worker threads form ahead of the visits.
struct FormedBlock {
    int32_t first = 0, count = 0;
    std::vector<std::vector<double>> packed;
    std::vector<int16_t> dofs;
    std::vector<int32_t> degenerateReports;
    std::atomic<int32_t> next{0};
};

void formBlockMatrices(FormedBlock& block) {
    deferDegenerateElementReports(true);
    for (int32_t k = block.next.fetch_add(1); k < block.count; k = block.next.fetch_add(1)) {
        int32_t e = block.first + k;
        LibraryElement* view = getSolveElementView(e);
        block.dofs[k] = 0;
        if (!isConsolidationElement(e, view)) continue;
        int16_t n = computeElementMatricesWithoutRecord(view);
        block.degenerateReports[k] = takeDeferredDegenerateReports();
        block.dofs[k] = n;
        if (n > 0) block.packed[k].assign(packedElementMatrix, packedElementMatrix + (size_t)n * (n + 1) / 2);
    }
    deferDegenerateElementReports(false);
    releaseElementWorkBuffersOfThisThread();
}

// Visits every consolidation element with its matrix of this step's size (packed): local
// DOF count, DOFs per node (the pore pressure last) and DOF positions. Where the run's
// elements may be formed on worker threads they are, a block ahead; the visits stay on
// this thread in element order, so the sums are those of the one-thread loop.
template <typename Visit>
void forEachConsolidationElement(Visit visit) {
    std::vector<int32_t> equations, positions;
    auto visitFormed = [&](int32_t e, int16_t n, const double* packed) {
        int32_t local = getElementLocalDofCount(e);
        if (n <= 0 || n != local) return;
        equations.resize(local);
        positions.resize(local);
        gatherElementDofs(e, equations.data(), positions.data());
        visit(local, getSolveElementView(e)->dofPerNodeExtra, equations, positions, packed);
    };
    int32_t elements = modelTables.elementCount;
    int32_t cores = usableProcessorCount();   // its affinity mask, not the machine
    int32_t workers = elements > 1 && elementsFormedOnThreads() ? std::min({cores - 1, 8, elements}) : 0;
    constexpr int32_t blockSize = 2048;
    int32_t serialFrom = workers > 0 ? elements : 0;
    for (int32_t first = 0; workers > 0 && first < elements; first += blockSize) {
        FormedBlock block;
        block.first = first;
        block.count = std::min(blockSize, elements - first);
        block.packed.resize(block.count);
        block.dofs.assign(block.count, 0);
        block.degenerateReports.assign(block.count, 0);
        std::vector<std::thread> threads;
        try {
            for (int32_t k = 0; k < workers; ++k) threads.emplace_back(formBlockMatrices, std::ref(block));
        } catch (const std::system_error&) {
            // The threads made carry the block.
        }
        if (threads.empty()) {
            // No thread at all: this block and the rest on this thread.
            serialFrom = first;
            break;
        }
        for (std::thread& t : threads) t.join();
        for (int32_t k = 0; k < block.count; ++k) {
            for (int32_t r = 0; r < block.degenerateReports[k]; ++r) reportDegenerateElement();
            visitFormed(first + k, block.dofs[k], block.packed[k].data());
        }
    }
    for (int32_t e = serialFrom; e < elements; ++e) {
        LibraryElement* view = getSolveElementView(e);
        if (!isConsolidationElement(e, view)) continue;
        int16_t n = computeElementMatricesWithoutRecord(view);
        visitFormed(e, n, packedElementMatrix);
    }
}

// The previous step's terms on the flow rows of the load vector; the element flow
// block holds -theta dt H.
void addPreviousVolumeTerm(const std::vector<double>& previous) {
    forEachConsolidationElement([&](int32_t local, int16_t d, const std::vector<int32_t>& equations,
                                    const std::vector<int32_t>& positions, const double* packed) {
        int16_t pressure = (int16_t)(d - 1);
        for (int32_t a = 0; a < local; ++a) {
            if (a % d != pressure || equations[a] < 0) continue;
            double sum = 0.0;
            for (int32_t b = 0; b < local; ++b) {
                double entry = packed[packedSymmetricIndex(a, b)] * previous[positions[b]];
                sum += b % d != pressure ? entry : -(1.0 - flowTheta) / flowTheta * entry;
            }
            solveState.loadVector[positions[a]] += sum;
        }
    });
}

// The linear part of the internal forces at the values x: Q p on the displacement rows,
// Q^T u - theta dt H p on the flow rows; the skeleton's own forces come from its points.
void addCouplingAndFlowForces(const std::vector<double>& x, std::vector<double>& into) {
    forEachConsolidationElement([&](int32_t local, int16_t d, const std::vector<int32_t>&,
                                    const std::vector<int32_t>& positions, const double* packed) {
        int16_t pressure = (int16_t)(d - 1);
        for (int32_t a = 0; a < local; ++a)
            for (int32_t b = 0; b < local; ++b) {
                if (a % d != pressure && b % d != pressure) continue;
                into[positions[a]] += packed[packedSymmetricIndex(a, b)] * x[positions[b]];
            }
    });
}

// The DOF positions the solve moves.
std::vector<int32_t> collectActivePositions() {
    std::vector<int32_t> active;
    for (int32_t node = 0; node < equationModel.nodeCount; ++node) {
        if (modelTables.nodeTable[node]->dofCount <= 0) continue;
        int16_t word = getNodeDofWord(node);
        for (int16_t c = 0; c < word; ++c)
            if (isNodeDofActive(node, c)) active.push_back(solveState.nodeFirstDofPositions[node] + c);
    }
    return active;
}

// What a plastic run carries from step to step: the values reached, the internal forces
// of the skeleton's points there, the free positions and whether a step has failed.
struct PlasticConsolidation {
    std::vector<double> x, skeleton;
    std::vector<int32_t> active;
    bool failed = false;
};

// Newton-Raphson from the values reached to the balance of the step's loads and flow
// terms (external, per DOF position), on the points' tangent or on the elastic stiffness.
// True when balanced; *status 3 or the solver's status.
bool iterateConsolidationStep(PlasticConsolidation& run, const std::vector<double>& external, bool tangent,
                              int16_t* status) {
    const AnalysisSettings& s = analysisSettings;
    double externalNorm = 0.0;
    for (int32_t k : run.active) externalNorm += external[k] * external[k];
    int16_t limit = s.iterationsPerStep > 0 ? s.iterationsPerStep : 1;
    ConvergenceState convergence{};
    std::vector<double> internal(solveState.systemVectorLength);
    *status = statusSolved;
    bool balanced = false;
    for (int16_t i = 0; i < limit && !balanced; ++i) {
        currentIterationIndex = i;
        // Every step forms its matrix anew: dt is part of it.
        bool reform = i == 0 || (tangent && isStiffnessReformNeeded(s.stiffnessUpdate, 0, i));
        tangentStiffnessAssembly = reform && tangent ? 1 : 0;
        solveState.reuseDecomposedMatrix = reform ? 0 : 1;
        // The element matrices stored by an earlier assembly hold another step's size or
        // another stiffness.
        if (reform)
            for (int32_t e = 0; e < getSolveElementViewCount(); ++e) getSolveElementView(e)->matrixPosition = 0;
        solveState.saveDecomposedMatrix = 1;
        std::copy(run.skeleton.begin(), run.skeleton.end(), internal.begin());
        addCouplingAndFlowForces(run.x, internal);
        std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
        for (int32_t k : run.active) solveState.loadVector[k] = external[k] - internal[k];
        *status = runEquationSolver(0);
        if (*status != statusSolved) break;
        for (int32_t k : run.active) run.x[k] += solveState.loadVector[k];
        if (!followDisplacementChange(i == 0, run.skeleton.data())) break;
        std::copy(run.skeleton.begin(), run.skeleton.end(), internal.begin());
        addCouplingAndFlowForces(run.x, internal);
        double residualNorm = 0.0;
        for (int32_t k : run.active) residualNorm += (external[k] - internal[k]) * (external[k] - internal[k]);
        balanced = checkIterationConvergence(&convergence, i, limit, s.convergenceTolerance, externalNorm,
                                             residualNorm, externalNorm, true) == 1;
        if (isStopRequested()) *status = statusStopped;
        if (*status != statusSolved) break;
    }
    tangentStiffnessAssembly = 0;
    solveState.reuseDecomposedMatrix = 0;
    return balanced;
}

// One time step of an elasto-plastic skeleton, its loads and flow terms standing in the
// load vector: Newton-Raphson from the values of the previous step. A tangent that does
// not bring the step to balance gives way to the elastic stiffness, from the same start,
// as in the static increments. 3 or the solver's status; run.failed when the step found
// no balance.
int16_t solvePlasticConsolidationStep(PlasticConsolidation& run) {
    std::vector<double> external(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength);
    bool tangent = analysisSettings.stiffnessUpdate != stiffnessConstant;
    std::vector<double> startValues = run.x, startForces = run.skeleton;
    if (tangent) keepPointStatesOfStep();
    int16_t status;
    bool balanced = iterateConsolidationStep(run, external, tangent, &status);
    if (tangent && status == statusSolved && !balanced) {
        restorePointStatesOfStep();
        run.x = startValues;
        run.skeleton = startForces;
        balanced = iterateConsolidationStep(run, external, false, &status);
    }
    if (status == statusSolved && !balanced) {
        run.failed = true;
        if (!capacityNoticeShown) {
            reportNotice("The applied load exceeds the resisting capacity!");
            capacityNoticeShown = 1;
        }
    }
    commitPointStatesOfStep();
    std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
    std::copy(run.x.begin(), run.x.end(), solveState.loadVector);
    return status;
}

}  // namespace

double* consolidationStepValues = nullptr;
int32_t consolidationStepValueCount = 0;
std::vector<double>* consolidationPlasticState = nullptr;

double consolidationStepShare() { return flowTheta; }
void addConsolidationPreviousTerm(const std::vector<double>& previous) { addPreviousVolumeTerm(previous); }

bool isContinuableConsolidation() { return isGeotechnicalConsolidation(); }

void runConsolidationAnalysis() {
    uint8_t savedReuse = solveState.reuseDecomposedMatrix, savedKeep = keepMatrixForReanalysis, savedSave = solveState.saveDecomposedMatrix;
    if (timeStepCount < 1) {
        reportNotice("Number of transient steps should be greater than 1.");
        analysisSetup.solutionState = statusRunRefused;
        return;
    }
    bool plastic = isMaterialNonlinearStatic();
    // The run's hand-over slots, point states, vectors and matrix switches, put back on every way out.
    auto finish = [&] {
        consolidationStepValues = nullptr;
        consolidationStepValueCount = 0;
        consolidationPlasticState = nullptr;
        if (plastic) endNonlinearPointStates();
        freeLoadAndSolutionVectors();
        freeNodeDofTables();
        detachSolveDefaultsFromNodes();
        solveState.reuseDecomposedMatrix = savedReuse;
        keepMatrixForReanalysis = savedKeep;
        solveState.saveDecomposedMatrix = savedSave;
    };
    collectAnalysisElements();
    attachSolveDefaultsToNodes();
    assignNodeDofCounts();
    buildSolveModelView();
    allocateLoadAndSolutionVectors();
    solveState.reactionOutput = 0;
    reportProgressRange(timeStepCount);
    if (runRangeFirst == 0) resizeResultStepList(&resultArea.resultStepCatalogue[transientStepList], 0);
    std::vector<double> previous(solveState.systemVectorLength, 0.0), plasticState;
    consolidationStepValues = previous.data();
    consolidationStepValueCount = solveState.systemVectorLength;
    PlasticConsolidation plasticRun;
    if (plastic) {
        keepMatrixForReanalysis = 1;
        beginNonlinearPointStates();
        plasticRun.x.assign(solveState.systemVectorLength, 0.0);
        plasticRun.skeleton.assign(solveState.systemVectorLength, 0.0);
        plasticRun.active = collectActivePositions();
        consolidationPlasticState = &plasticState;
    }
    // A later session starts from the values the stored run ended with; a plastic run
    // from its skeleton's forces and points there too.
    bool continued = runRangeFirst == 0 || continueFieldRunFrom((int16_t)runRangeFirst);
    if (continued && plastic && runRangeFirst > 0) {
        size_t n = (size_t)solveState.systemVectorLength;
        continued = plasticState.size() >= n &&
                    restoreNonlinearRunState(std::vector<double>(plasticState.begin() + (long)n, plasticState.end()));
        if (continued) {
            plasticRun.x = previous;
            plasticRun.skeleton.assign(plasticState.begin(), plasticState.begin() + (long)n);
        } else {
            reportNotice("Improper output in the last processing.");
            analysisSetup.solutionState = statusRunRefused;
        }
    }
    if (!continued) {
        finish();
        return;
    }
    int16_t status = statusSolved;
    // What a later session of a plastic run starts from: its skeleton's forces and points.
    auto keepPlasticEndState = [&] {
        if (!plastic) return;
        plasticState = plasticRun.skeleton;
        std::vector<double> points;
        saveNonlinearRunState(&points);
        plasticState.insert(plasticState.end(), points.begin(), points.end());
    };
    elapsedTime = timeReachedBefore(runRangeFirst);
    for (int32_t k = runRangeFirst; k <= runRangeLast; ++k) {
        currentStepIndex = (int16_t)k;
        nextOutputIndex = (int16_t)k;
        timeStepInProgress = 1;
        double dt = computeTimeStepIncrement(initialTimeStep, k);
        elapsedTime += dt;
        currentTimeIncrement = flowTheta * dt;
        // A fresh view computes every element matrix with this step's size; the points of
        // a plastic run live over the view they started on.
        if (!plastic) buildSolveModelView();
        std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
        buildLoadVector(loadModeStatic, 0.0);
        // The flow rows find their equations only once numbered: the first step of a
        // later session starts from values the solver has not numbered yet.
        numberEquations();
        addPreviousVolumeTerm(previous);
        freeSparseSolverIndexArrays();
        if (plastic) {
            status = solvePlasticConsolidationStep(plasticRun);
        } else {
            solveState.reuseDecomposedMatrix = 0;
            keepMatrixForReanalysis = 0;
            status = runEquationSolver(1);
        }
        if (status == statusSolved) std::copy(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, previous.begin());
        finishSolutionStep(status);
        timeStepInProgress = 0;
        showStepProgress(k + 1);
        reportProgressPosition(k);
        if (status != statusSolved || analysisSetup.solutionState != statusSolved) break;
        recordFieldOutputStep(k, elapsedTime);
        // A step that found no balance is kept, marked, and ends the run, as a failing
        // load increment ends a static one.
        if (plastic) {
            ResultStepList* list = &resultArea.resultStepCatalogue[transientStepList];
            list->stepFlags[nextOutputIndex] = plasticRun.failed ? stepFailed : hasAnyPointYielded() ? stepYielded : 0;
            if (plasticRun.failed) break;
        }
        // "Save to multiple files": a part full of steps ends here with its own end record.
        if (k < runRangeLast && analysisSetup.sequentialProcessing.outputMode == outputMultipleFiles) {
            keepPlasticEndState();
            closeRunOutputFileAfterStep(k, runRangeLast);
        }
    }
    status = status == statusSolved ? analysisSetup.solutionState : status;
    // A failed step is stored but ends the run: nothing goes on from it.
    if (status == statusSolved && !plasticRun.failed) {
        keepPlasticEndState();
        writeRestartRecord(runRangeLast);
    }
    finish();
    analysisSetup.solutionState = status;
}
