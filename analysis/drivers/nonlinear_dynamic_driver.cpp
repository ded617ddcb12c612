// Material-nonlinear direct integration. A time step seeks the displacement U at its
// end that balances R(t) + M x + C y = (a0 M + a1 C) U + F(U), with x and y the
// method's combinations of the state at the step's start and F the internal forces of
// the points; Newton-Raphson iterates on K + a0 M + a1 C. The converged U gives the
// velocity and acceleration by the method's own update, whatever the mass storage.
// Static sets are loads like the others, balanced by a linear preload at the start.
// Moving supports strain the elements through the points, not as loads.
#include "analysis/drivers/nonlinear_dynamic_driver.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/dynamic_drivers.h"
#include "analysis/drivers/dynamic_loads.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/elements/element_damping.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/elements/interface_elements.h"
#include "analysis/drivers/linear_static_driver.h"
#include "analysis/drivers/load_vector.h"
#include "analysis/solvers/mass_damping_assembly.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/constitutive/plastic_points.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/drivers/stage_result_files.h"
#include "analysis/drivers/time_integration.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_writer.h"
#include "platform/keys_and_time.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cstdio>
#include <vector>

int32_t dynamicIterationCount = 0, dynamicStiffnessFormCount = 0;

namespace {

// Step flags of the stored steps: as the nonlinear static increments keep them.
constexpr int16_t stepElastic = 0, stepYielded = 1, stepFailed = 2;

// Halvings of a failing increment while a factor search is on.
constexpr int16_t factorBisectionLimit = 20;

struct StepState {
    std::vector<double> internal;   // F of the displacement reached, per DOF position
    std::vector<int32_t> moved;     // DOF positions of the supports that move
    bool factorized = false;
    bool failed = false;            // the current step did not reach balance
    bool failureReached = false;    // some step has failed during the run
    double factor = 1.0;            // the share of the step's load change that is balanced
};
StepState state;

bool damped() { return dampingPresent && dampingMatrixEntries; }

void gather(const double* dofValues, std::vector<double>& out) {
    out.resize(solveState.equationCount);
    for (int32_t e = 0; e < solveState.equationCount; ++e) out[e] = dofValues[solveState.equationToDofMap[e]];
}

void scatter(const std::vector<double>& equations) {
    std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
    for (int32_t e = 0; e < solveState.equationCount; ++e) solveState.loadVector[solveState.equationToDofMap[e]] = equations[e];
}

// K (tangent or elastic) + a0 M + a1 C, factorized. A tangent that has lost its
// definiteness gives way to the elastic stiffness.
int16_t formEffectiveStiffness(bool tangent) {
    if (state.factorized) releaseEffectiveFactor();
    state.factorized = false;
    for (int pass = 0; pass < 2; ++pass) {
        tangentStiffnessAssembly = tangent ? 1 : 0;
        int16_t status = assembleDynamicStiffness();
        if (status != statusSolved) return status;
        formEffectiveStiffnessMatrix();
        status = factorizeEffectiveMatrix();
        if (status == statusSolved) {
            state.factorized = true;
            ++dynamicStiffnessFormCount;
            return status;
        }
        releaseEffectiveFactor();
        if (!tangent || status != statusIllConditioned) return status;
        tangent = false;
    }
    return statusIllConditioned;
}

// r = effective load - (a0 M + a1 C) U - F(U), over equations; returns |r|^2.
double computeResidual(const std::vector<double>& effective, const std::vector<double>& U, std::vector<double>& r) {
    const double* c = integrationConstants.a;
    int32_t n = solveState.equationCount;
    std::vector<double> product(n);
    r = effective;
    multiplyMass(U.data(), product.data(), dynamicSettings.massKind == consistentMass);
    for (int32_t e = 0; e < n; ++e) r[e] -= c[0] * product[e];
    if (damped()) {
        multiplyStoredSymmetric(dampingMatrixEntries, U.data(), product.data());
        for (int32_t e = 0; e < n; ++e) r[e] -= c[1] * product[e];
    }
    double norm = 0.0;
    for (int32_t e = 0; e < n; ++e) {
        r[e] -= state.internal[solveState.equationToDofMap[e]];
        norm += r[e] * r[e];
    }
    return norm;
}

// A failure or safety factor asked for: a failing increment is halved until the load
// factor of the step's load change that the structure can carry is found.
bool isDynamicFactorSearchOn() {
    const AnalysisSettings& a = analysisSettings;
    return a.safetyFactorAnalysis || a.failureFactorAnalysis;
}

// The safety-factor search needs no notice: it expects the structure to fail.
void showCapacityNoticeOnce() {
    if (capacityNoticeShown || analysisSettings.safetyFactorAnalysis) return;
    reportNotice("The applied load exceeds the resisting capacity!");
    capacityNoticeShown = 1;
}

void showStepFactor(const char* phase, double factor) {
    char text[96];
    if (factor < 0.0) std::snprintf(text, sizeof text, "%s", phase);
    else std::snprintf(text, sizeof text, "%s  Load Factor = %5.3f", phase, factor);
    reportProgressText(text, currentStepIndex, currentIterationIndex);
}

// The loads of the time t. Moving supports take their place at t; the points follow
// them, so that their stiffness coupling with the free equations is the points' own,
// while their inertia and damping reach the free equations as loads.
void buildNonlinearStepLoads(double t) {
    applyLoadTimeFunctions(t);
    applyPrescribedMotions(t);
    buildLoadVector(loadModeTimeHistory, t);
    applyMovingSupportCoupling(solveState.loadVector, responseVelocity, responseAcceleration);
}

void collectMovedPositions() {
    state.moved.clear();
    for (int32_t node = 0; node < equationModel.nodeCount; ++node)
        for (int16_t d = 0; d < motionDirectionCount && d < getNodeDofCount(node); ++d)
            if (hasDofPrescribedMotion(node, d)) state.moved.push_back(solveState.nodeFirstDofPositions[node] + d);
}

std::vector<double> movedValues() {
    std::vector<double> values;
    for (int32_t p : state.moved) values.push_back(responseDisplacement[p]);
    return values;
}

// The supports' change of the step, from the values from to the share of the way to
// where they stand now, per DOF position; empty when no support moves.
std::vector<double> supportChange(const std::vector<double>& from, double share) {
    std::vector<double> change;
    if (state.moved.empty()) return change;
    change.assign(solveState.systemVectorLength, 0.0);
    for (size_t k = 0; k < state.moved.size(); ++k)
        change[state.moved[k]] = share * (responseDisplacement[state.moved[k]] - from[k]);
    return change;
}

// With moving supports the points go back to the step's start and follow the whole
// change of the step (free equations U - start, supports support) as one increment:
// the supports' change is large beside an iteration's, and a return taken in parts
// would yield where the whole does not.
bool followFromStepStart(const std::vector<double>& start, const std::vector<double>& U,
                         const std::vector<double>& support) {
    restorePointStatesOfStep();
    std::copy(support.begin(), support.end(), solveState.loadVector);
    for (int32_t e = 0; e < solveState.equationCount; ++e) solveState.loadVector[solveState.equationToDofMap[e]] = U[e] - start[e];
    return followWholeDisplacementChange(true, state.internal.data());
}

// The load change of the step, as the effective load holds it, over equations: the
// increments of a step take it in equal parts.
std::vector<double> stepLoadChange(double t) {
    std::vector<double> before, after;
    stepLoadBuilder(t - dynamicSettings.timeStep);
    gather(solveState.loadVector, before);
    stepLoadBuilder(t);
    gather(solveState.loadVector, after);
    double share = dynamicSettings.integrationMethod == integrateWilsonTheta ? wilsonTheta : 1.0;
    for (int32_t e = 0; e < solveState.equationCount; ++e) after[e] = share * (after[e] - before[e]);
    return after;
}

// Newton-Raphson from U to balance with the effective load; false when it did not
// converge within the iterations or a point failed. 3 or the solver's status in status.
// support: the step's change of the moving supports (empty without them), followed
// from the step's start, where U stood at start.
bool iterateToBalance(const std::vector<double>& effective, double referenceNorm, int32_t step, int32_t firstStep,
                      const std::vector<double>& start, const std::vector<double>& support, std::vector<double>& U,
                      int16_t* status) {
    const AnalysisSettings& a = analysisSettings;
    int16_t limit = a.iterationsPerStep > 0 ? a.iterationsPerStep : 1;
    int16_t update = a.stiffnessUpdate;
    ConvergenceState convergence{};
    std::vector<double> r;
    *status = statusSolved;
    for (int16_t i = 0; i <= limit; ++i) {
        if (i == 0 && !support.empty() && !followFromStepStart(start, U, support)) return false;
        double residualNorm = computeResidual(effective, U, r);
        // The effective load of a structure carried along by its supports is mostly the
        // inertia of that motion: the balance is measured against the step's first
        // out-of-balance instead.
        if (i == 0 && !support.empty()) referenceNorm = residualNorm;
        int16_t result = checkIterationConvergence(&convergence, i, limit, a.convergenceTolerance, referenceNorm,
                                                   residualNorm, referenceNorm, true);
        if (result == 1) return true;
        if (i == limit) return false;
        if (!state.factorized || isStiffnessReformNeeded(update, (int16_t)std::min(step - firstStep, 1), i)) {
            *status = formEffectiveStiffness(update != stiffnessConstant);
            if (*status != statusSolved) return false;
        }
        currentIterationIndex = i;
        ++dynamicIterationCount;
        scatter(r);
        solveEffectiveSystem();
        for (int32_t e = 0; e < solveState.equationCount; ++e) U[e] += solveState.loadVector[solveState.equationToDofMap[e]];
        bool followed = support.empty() ? followDisplacementChange(i == 0, state.internal.data())
                                        : followFromStepStart(start, U, support);
        if (!followed) return false;
        if (isStopRequested()) {
            *status = statusStopped;
            return false;
        }
    }
    return false;
}

// The points and internal forces back at U, followed from the step's start.
void returnToConverged(const std::vector<double>& start, const std::vector<double>& U,
                       const std::vector<double>& support) {
    if (support.empty()) std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
    followFromStepStart(start, U, support);
}

// Brings the step ending at t into balance and updates the state. 3 done. With a factor
// search a failing increment is halved, from the last balanced share of the step's load
// change, at most 20 times; the step then ends at the share reached.
int16_t runNonlinearTimeStep(int32_t step, int32_t firstStep, double t) {
    int16_t increments = analysisSettings.loadIncrementCount > 1 ? analysisSettings.loadIncrementCount : 1;
    bool wilson = dynamicSettings.integrationMethod == integrateWilsonTheta;
    bool search = isDynamicFactorSearchOn();
    keepPointStatesOfStep();
    std::vector<double> start, change;
    gather(responseDisplacement, start);
    std::vector<double> supportsBefore = movedValues();
    if (increments > 1 || search) change = stepLoadChange(t);
    buildEffectiveLoadVector(t);
    std::vector<double> effective, U = start;
    gather(solveState.loadVector, effective);
    // The supports move at once, to where the balance is sought.
    std::vector<double> support = supportChange(supportsBefore, wilson ? wilsonTheta : 1.0);
    double effectiveNorm = 0.0;
    for (double v : effective) effectiveNorm += v * v;
    state.failed = false;
    if (search && state.failureReached) showStepFactor("Load increment under non-failure state.", -1.0);
    double base = 0.0, size = 1.0 / increments;
    std::vector<double> balanced = U;
    for (int16_t k = 1, halvings = 0; k <= increments;) {
        double factor = state.failed ? base + size : (double)k / increments;
        std::vector<double> target = effective;
        if (factor < 1.0)
            for (int32_t e = 0; e < solveState.equationCount; ++e) target[e] -= (1.0 - factor) * change[e];
        int16_t status;
        bool ok = iterateToBalance(target, effectiveNorm, step, firstStep, start, support, U, &status);
        if (status != statusSolved) return status;
        if (ok) {
            base = factor;
            balanced = U;
        }
        if (!ok && !state.failed) showCapacityNoticeOnce();
        state.failed = state.failed || !ok;
        if (!state.failed) {
            ++k;
            continue;
        }
        if (!search) break;
        // Once an increment has failed every later attempt halves again.
        if (!ok) {
            U = balanced;
            returnToConverged(start, U, support);
        }
        if (++halvings > factorBisectionLimit) break;
        size *= 0.5;
        showStepFactor("Getting the failure load factor", base + size);
    }
    state.factor = state.failed && search ? base : 1.0;
    state.failureReached = state.failureReached || state.failed;
    // The method's update from U: loadVector then holds the displacement at the step's end.
    scatter(U);
    updateDynamicState();
    if (wilson) {
        // U stood at t + theta dt; the points go back to the step's start and follow the
        // displacement of its end.
        std::vector<double> end;
        gather(solveState.loadVector, end);
        restorePointStatesOfStep();
        for (int32_t e = 0; e < solveState.equationCount; ++e) end[e] -= start[e];
        scatter(end);
        for (size_t k = 0; k < state.moved.size(); ++k)
            solveState.loadVector[state.moved[k]] = responseDisplacement[state.moved[k]] - supportsBefore[k];
        followWholeDisplacementChange(true, state.internal.data());
        for (int32_t e = 0; e < solveState.equationCount; ++e) end[e] += start[e];
        scatter(end);
    }
    commitPointStatesOfStep();
    return statusSolved;
}

// False when storing failed.
bool storeStep(int32_t step, double t) {
    ResultStepList* list = &resultArea.resultStepCatalogue[dynamicStepList];
    int32_t at = dynamicCatalogueCursor;
    bool stored = storeDynamicStepIfListed(step, t);
    if (dynamicCatalogueCursor > at) {
        list->stepFlags[at] = state.failed ? stepFailed : hasAnyPointYielded() ? stepYielded : stepElastic;
        list->factors[at] = state.factor;
    }
    return stored;
}

void runNonlinearDynamic() {
    const DynamicAnalysisSettings& s = dynamicSettings;
    if (s.lastStep + 1 < 1) return;
    timingMarks[0] = getTicks();
    dynamicIterationCount = dynamicStiffnessFormCount = 0;
    computeDynamicDampingPresence();
    bool pointsLive = false;
    state = StepState{};
    // The embedded members' held forces stand in the loads of each time as its time
    // functions give them: the points take them whole.
    double savedLoadFactor = loadFactor;
    loadFactor = 1.0;
    int16_t status = openDirectIntegrationRun();
    if (status == directIntegrationRunEnded) {
        loadFactor = savedLoadFactor;
        return;
    }
    if (status != statusSolved) goto cleanup;
    // The static sets stay among the loads; the run starts balanced under them.
    if (hasStaticLoadSets()) {
        status = solveDynamicStaticPreload();
        if (status != statusSolved) {
            reportNotice("Stiffness matrix is ill-conditioned.");
            goto cleanup;
        }
        for (int32_t p = 0; p < solveState.systemVectorLength; ++p) responseDisplacement[p] += staticPreloadDisplacement[p];
        staticPreloadDisplacement = static_cast<double*>(releaseBlock(staticPreloadDisplacement));
    }
    status = dynamicStorageSparse ? assembleSparseMassMatrix(dynamicMassEntryCount())
                                  : assembleSkylineMassMatrix(dynamicMassEntryCount());
    if (status != statusSolved) goto cleanup;
    computeIntegrationConstants();
    assembleSkylineDampingMatrix();
    prepareMovingSupportCoupling();
    // At the start the points are elastic: the supports' stiffness coupling is exact.
    stepLoadBuilder = buildTimeHistoryLoads;
    if (s.firstStep == 0) computeInitialAcceleration(0.0);
    stepLoadBuilder = buildNonlinearStepLoads;
    collectMovedPositions();
    beginNonlinearPointStates();
    pointsLive = true;
    state.internal.assign(solveState.systemVectorLength, 0.0);
    // The points take up the start displacement (preload, initial values, supports).
    std::copy(responseDisplacement, responseDisplacement + solveState.systemVectorLength, solveState.loadVector);
    followWholeDisplacementChange(true, state.internal.data());
    commitPointStatesOfStep();
    timingMarks[1] = getTicks();
    {
        double t = dynamicStartTime(s.firstStep);
        bool interfaces = hasNoTensionSlipInterfaces();
        if (isProgressShown()) reportProgressRange(s.lastStep - s.firstStep + 1);
        char text[64];
        for (int32_t n = s.firstStep; n <= s.lastStep; ++n) {
            currentStepIndex = (int16_t)n;
            if (isProgressStep(n + 1) || isProgressShown()) {
                snprintf(text, sizeof text, "Time integration: step %d ", n + 1);
                reportProgressText(text);
                if (isProgressShown()) reportProgressPosition(n - s.firstStep);
            }
            t += computeDynamicStepIncrement(s.timeStep, n);
            status = runNonlinearTimeStep(n, s.firstStep, t);
            if (status != statusSolved) break;
            // An interface that opened or closed changes the stiffness: the next step forms
            // it again, and its iterations take the interface's new forces.
            if (interfaces && updateInterfaceOpenings(solveState.loadVector, nullptr) && state.factorized) {
                releaseEffectiveFactor();
                state.factorized = false;
            }
            if (!storeStep(n, t)) break;
            if (isStopRequested()) {
                status = statusStopped;
                break;
            }
        }
    }
    reportLog("Total Number of Iteration= %d\n", dynamicIterationCount);
    // The run's entry ends here: without it the steps stored in a file of their own
    // would not be found. A later session still starts again (no plastic state is kept).
    if (status == statusSolved) writeRestartRecord(s.lastStep);
cleanup:
    if (state.factorized) releaseEffectiveFactor();
    if (pointsLive) endNonlinearPointStates();
    state = StepState{};
    stepLoadBuilder = buildTimeHistoryLoads;
    timingMarks[2] = timingMarks[3] = getTicks();
    endDynamicRun();
    loadFactor = savedLoadFactor;
    if (status != statusSolved) finishSolutionStep(status);
    else if (analysisSetup.solutionState != statusSolved && analysisSetup.solutionState != 2)
        analysisSetup.solutionState = statusSolved;
    dynamicCatalogueCursor = 0;
}

}  // namespace

namespace {

// A support held at a displacement other than zero: the points do not follow it yet.
bool hasDisplacedSupport() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const BoundarySet* set = modelTables.nodeTable[i]->boundarySet;
        if (!set || set->inputMode == 1) continue;
        for (int16_t k = 0; k < boundaryDofLimit; ++k)
            if (!set->dofFree[k] && set->dofValue[k] != 0.0) return true;
    }
    return false;
}

}  // namespace

bool canRunNonlinearDynamic() {
    loadDynamicSettingsFromModel();
    const AnalysisSettings& a = analysisSettings;
    const DynamicAnalysisSettings& s = dynamicSettings;
    return s.solutionMethod == solveByDirectIntegration && s.integrationMethod != integrateCentralDifference &&
           !a.viscoPlastic && !a.geometricNonlinear && !hasDisplacedSupport();
}

void runNonlinearDynamicSkyline() { runNonlinearDynamic(); }
void runNonlinearDynamicSparse() { runNonlinearDynamic(); }
