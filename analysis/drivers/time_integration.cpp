// Direct time integration. Everything works in DOF positions except the products
// and solutions, which gather the equations' values through equationToDofMap. The
// central difference step writes equilibrium at the time it starts from, so that its
// solution, like the implicit methods', is the displacement at the step's end.
#include "analysis/drivers/time_integration.h"

#include "analysis/drivers/dynamic_loads.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/solvers/eigen_extraction.h"
#include "analysis/elements/element_damping.h"
#include "analysis/drivers/load_vector.h"
#include "analysis/solvers/mass_damping_assembly.h"
#include "analysis/options/solution_status_window.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/solvers/skyline_solver.h"
#include "analysis/solvers/sparse_solver.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cstdio>
#include <vector>

// Advances the structure's displacement, velocity and acceleration step by step by Newmark, Wilson
// theta or central difference. The state lives in the response vectors, while
// solveState.loadVector changes role within each step: right-hand side first, then the solution,
// then the displacement at the step's end. A run allocates the vectors, sets the starting state,
// balances the initial acceleration while matrixEntries still holds plain K, forms the effective
// matrix and only then calls integrateSteps. The function pointers let a caller replace the loads
// or have matrices reassembled between steps.
double* responseDisplacement = nullptr;
// Displacement one step back, which only the central difference method reads while stepping.
double* responsePreviousDisplacement = nullptr;
double* responseVelocity = nullptr;
double* responseAcceleration = nullptr;
// Added to the displacement left in loadVector after each step, never to responseDisplacement, so
// the integration itself runs on the dynamic part alone.
double* staticPreloadDisplacement = nullptr;
// Separate storage for the explicit method's effective matrix, because its steps still multiply by
// the K in matrixEntries. The implicit methods build theirs inside matrixEntries.
double* effectiveMassEntries = nullptr;
// Whatever is set here must leave the loads of the given time in solveState.loadVector. Wilson
// theta calls it twice a step, so a builder must cope with going back in time.
StepLoadBuilder stepLoadBuilder = buildTimeHistoryLoads;
// Each change test works only together with its assembly function: integrateSteps ignores the pair
// if either is null, and the matrices then stay constant for the run.
bool (*stepStiffnessChange)(const double* displacement) = nullptr;
int16_t (*stepStiffnessAssembly)() = nullptr;
bool (*stepMatricesChange)() = nullptr;
int16_t (*stepMatricesAssembly)() = nullptr;

namespace {

const double* a() { return integrationConstants.a; }
bool explicitMethod() { return dynamicSettings.integrationMethod == integrateCentralDifference; }
bool consistent() { return dynamicSettings.massKind == consistentMass; }
bool damped() { return dampingPresent && dampingMatrixEntries; }

// y (equations) = A x with x gathered from DOF-position vectors.
void gatherEquations(const double* dofValues, std::vector<double>& out) {
    // Only DOF positions that own an equation are picked up. With a map of {0, 2}, the values {5,
    // 7, 9} gather to {5, 9}.
    out.resize(solveState.equationCount);
    for (int32_t e = 0; e < solveState.equationCount; ++e) out[e] = dofValues[solveState.equationToDofMap[e]];
}

// R[dof] += M x + C y, x and y combinations of the state vectors (equation order).
void addMassAndDampingTerms(const std::vector<double>& x, const std::vector<double>* y) {
    std::vector<double> product(solveState.equationCount);
    multiplyMass(x.data(), product.data(), consistent());
    for (int32_t e = 0; e < solveState.equationCount; ++e) solveState.loadVector[solveState.equationToDofMap[e]] += product[e];
    // Without damping the second combination is ignored, so callers can pass y unconditionally.
    if (!y || !damped()) return;
    multiplyStoredSymmetric(dampingMatrixEntries, y->data(), product.data());
    for (int32_t e = 0; e < solveState.equationCount; ++e) solveState.loadVector[solveState.equationToDofMap[e]] += product[e];
}

double* effectiveEntries() { return explicitMethod() ? effectiveMassEntries : solveState.matrixEntries; }

}  // namespace

void allocateDynamicResponseVectors() {
    // Freeing first also drops the static preload and the effective mass, so both have to be set
    // up after this call.
    freeDynamicResponseVectors();
    // An empty system still gets vectors of one entry.
    int32_t d = solveState.systemVectorLength > 0 ? solveState.systemVectorLength : 1;
    responseDisplacement = allocateArray<double>(d);
    responsePreviousDisplacement = allocateArray<double>(d);
    responseVelocity = allocateArray<double>(d);
    responseAcceleration = allocateArray<double>(d);
}

void freeDynamicResponseVectors() {
    responseDisplacement = static_cast<double*>(releaseBlock(responseDisplacement));
    responsePreviousDisplacement = static_cast<double*>(releaseBlock(responsePreviousDisplacement));
    responseVelocity = static_cast<double*>(releaseBlock(responseVelocity));
    responseAcceleration = static_cast<double*>(releaseBlock(responseAcceleration));
    staticPreloadDisplacement = static_cast<double*>(releaseBlock(staticPreloadDisplacement));
    effectiveMassEntries = static_cast<double*>(releaseBlock(effectiveMassEntries));
}

namespace {

bool hasNonZeroPrescribedValues() {
    if (!solveState.displacementVector) return false;
    for (int32_t p = 0; p < solveState.systemVectorLength; ++p)
        if (solveState.displacementVector[p] != 0.0) return true;
    return false;
}

}  // namespace

void buildTimeHistoryLoads(double t) {
    // Load factors and support motions are brought to time t before the load vector is built from
    // them. The support terms are added last, on top of the finished vector.
    applyLoadTimeFunctions(t);
    bool moving = applyPrescribedMotions(t);
    buildLoadVector(loadModeTimeHistory, t);
    // Supports held at a displacement of their own load the free equations through their
    // stiffness from the start; moving ones also through their mass and damping.
    if (moving || hasNonZeroPrescribedValues()) applyPrescribedDisplacementLoads();
    if (moving) applyMovingSupportCoupling(solveState.loadVector, responseVelocity, responseAcceleration);
}

// Adds a0 M + a1 C onto K in place, so it needs a freshly assembled K: a second call would add the
// terms twice. With K = 1000, M = 2, a0 = 400 and no damping, a diagonal entry becomes 1800.
// Consistent mass shares K's entry layout, while lumped mass has one value per equation and
// reaches the diagonals only.
void formEffectiveStiffnessMatrix() {
    if (damped())
        for (int64_t k = 0; k < solveState.matrixEntryCount; ++k) solveState.matrixEntries[k] += a()[1] * dampingMatrixEntries[k];
    if (consistent())
        for (int64_t k = 0; k < solveState.matrixEntryCount; ++k) solveState.matrixEntries[k] += a()[0] * solveState.massMatrixEntries[k];
    else
        for (int32_t r = 0; r < solveState.equationCount; ++r) solveState.matrixEntries[findDiagonalPosition(r)] += a()[0] * solveState.massMatrixEntries[r];
}

// True when the explicit effective matrix is just a0 times the lumped masses, so that no matrix
// has to be stored or factorized. Forming, factorizing and solving all ask this same question and
// must get the same answer during a run.
bool isExplicitStepDiagonal() { return !consistent() && dynamicSettings.dampingOption == dampingNone && !damped(); }

void formEffectiveMassMatrix() {
    // The old entries go even when the step is diagonal, so a reform never leaves stale ones
    // behind.
    effectiveMassEntries = static_cast<double*>(releaseBlock(effectiveMassEntries));
    if (isExplicitStepDiagonal()) return;
    effectiveMassEntries = allocateArray<double>((int32_t)solveState.matrixEntryCount);
    if (consistent())
        for (int64_t k = 0; k < solveState.matrixEntryCount; ++k) effectiveMassEntries[k] = a()[0] * solveState.massMatrixEntries[k];
    else
        for (int32_t r = 0; r < solveState.equationCount; ++r) effectiveMassEntries[findDiagonalPosition(r)] = a()[0] * solveState.massMatrixEntries[r];
    if (damped())
        for (int64_t k = 0; k < solveState.matrixEntryCount; ++k) effectiveMassEntries[k] += a()[1] * dampingMatrixEntries[k];
}

int16_t factorizeEffectiveMatrix() {
    // The diagonal case is solved by one division per equation in solveEffectiveSystem.
    if (explicitMethod() && isExplicitStepDiagonal()) return statusSolved;
    return factorizeStoredMatrix(effectiveEntries(), false);
}

void releaseEffectiveFactor() {
    // Only the sparse solver holds a factor outside the entries array; the skyline solve reads its
    // factor from the entries themselves.
    if (!dynamicStorageSparse || !sparseAnalysisDone) return;
    double dummy = 0.0;
    callSparseSolverStage(effectiveEntries(), &dummy, solveState.skylineColumnPointers, sparseColumnIndices, solveState.equationCount, 1, 3);
}

// Must run before updateDynamicState, since it reads the state at the step's start. The inertia
// and damping that this state contributes to the new equilibrium move to the right-hand side as M
// x + C y.
void buildEffectiveLoadVector(double t) {
    const double* c = a();
    std::vector<double> x(solveState.equationCount), y(solveState.equationCount);
    const double *u = responseDisplacement, *v = responseVelocity, *acc = responseAcceleration;
    auto combine = [&](double f0, double f1, double f2, std::vector<double>& out) {
        for (int32_t e = 0; e < solveState.equationCount; ++e) {
            int32_t p = solveState.equationToDofMap[e];
            out[e] = f0 * u[p] + f1 * v[p] + f2 * acc[p];
        }
    };
    switch (dynamicSettings.integrationMethod) {
    case integrateNewmark:
        stepLoadBuilder(t);
        combine(c[0], c[2], c[3], x);
        combine(c[1], c[4], c[5], y);
        addMassAndDampingTerms(x, &y);
        break;
    case integrateWilsonTheta: {
        double theta = wilsonTheta;
        stepLoadBuilder(t - dynamicSettings.timeStep);
        // Copied because the next call builds its loads in the same vector.
        std::vector<double> before(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength);
        stepLoadBuilder(t);
        // Extrapolates the load to the extended time theta steps on. With theta = 1.4 and loads of
        // 10 before and 20 now, the result is 1.4 * 20 - 0.4 * 10 = 24, that is 10 plus 1.4 times
        // the rise.
        for (int32_t p = 0; p < solveState.systemVectorLength; ++p) solveState.loadVector[p] = theta * solveState.loadVector[p] + (1 - theta) * before[p];
        combine(c[0], c[2], 2.0, x);
        combine(c[1], 2.0, c[3], y);
        addMassAndDampingTerms(x, &y);
        break;
    }
    case integrateCentralDifference: {
        stepLoadBuilder(t - dynamicSettings.timeStep);
        // R - K u + a2 M u - (a0 M - a1 C) u_prev.
        std::vector<double> uEq, prevEq, product(solveState.equationCount);
        gatherEquations(u, uEq);
        gatherEquations(responsePreviousDisplacement, prevEq);
        // This needs matrixEntries to be the plain K, which is why the explicit method never forms
        // or factorizes its effective matrix there.
        multiplyStoredSymmetric(solveState.matrixEntries, uEq.data(), product.data());
        for (int32_t e = 0; e < solveState.equationCount; ++e) solveState.loadVector[solveState.equationToDofMap[e]] -= product[e];
        // With a0 = 100, a1 = 5, a2 = 200, u = 0.02 and a previous value of 0.01, x is 4 - 1 = 3
        // and y is 0.05.
        for (int32_t e = 0; e < solveState.equationCount; ++e) x[e] = c[2] * uEq[e] - c[0] * prevEq[e];
        for (int32_t e = 0; e < solveState.equationCount; ++e) y[e] = c[1] * prevEq[e];
        addMassAndDampingTerms(x, &y);
        break;
    }
    default: break;
    }
}

void solveEffectiveSystem() {
    int32_t n = solveState.equationCount;
    std::vector<double> r;
    gatherEquations(solveState.loadVector, r);
    if (explicitMethod() && isExplicitStepDiagonal()) {
        // An equation without mass gets a zero displacement instead of a division by zero.
        // Otherwise a load of 6 on a mass of 2 with a0 = 100 gives 0.03.
        for (int32_t e = 0; e < n; ++e) r[e] = solveState.massMatrixEntries[e] > 0.0 ? r[e] / (a()[0] * solveState.massMatrixEntries[e]) : 0.0;
    } else if (!dynamicStorageSparse) {
        solveSkylineFactored(effectiveEntries(), r.data(), solveState.skylineColumnPointers, n);
    } else if (n > 0) {
        callSparseSolverStage(effectiveEntries(), r.data(), solveState.skylineColumnPointers, sparseColumnIndices, n, 1, 2);
    }
    // Cleared before the solution is scattered, so positions without an equation read zero rather
    // than a leftover load.
    std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
    for (int32_t e = 0; e < n; ++e) solveState.loadVector[solveState.equationToDofMap[e]] = r[e];
}

// Turns the solution in loadVector into the new state. Within each method the statements must keep
// their order, because the later ones overwrite values the earlier ones read.
void updateDynamicState() {
    const double* c = a();
    double dt = dynamicSettings.timeStep;
    double *u = responseDisplacement, *v = responseVelocity, *acc = responseAcceleration;
    for (int32_t e = 0; e < solveState.equationCount; ++e) {
        int32_t p = solveState.equationToDofMap[e];
        double w = solveState.loadVector[p];
        switch (dynamicSettings.integrationMethod) {
        case integrateCentralDifference:
            // Acceleration and velocity are centred on the step's start, while u moves on to its
            // end. With a0 = 100, a1 = 5, previous 0.01, u = 0.02 and w = 0.04, the acceleration
            // is 1, the velocity 0.15, and the stored pair becomes 0.02 and 0.04.
            acc[p] = c[0] * (w - 2.0 * u[p] + responsePreviousDisplacement[p]);
            v[p] = c[1] * (w - responsePreviousDisplacement[p]);
            responsePreviousDisplacement[p] = u[p];
            u[p] = w;
            break;
        case integrateNewmark: {
            // The velocity update needs both the old and the new acceleration, hence the
            // temporary. Starting from rest with a0 = 400, a7 = 0.05 and w = 0.01, the new
            // acceleration is 4 and the velocity 0.2.
            double next = c[0] * (w - u[p]) - c[2] * v[p] - c[3] * acc[p];
            v[p] += c[6] * acc[p] + c[7] * next;
            acc[p] = next;
            u[p] = w;
            break;
        }
        case integrateWilsonTheta: {
            // Here w belongs to the extended time, not to the step's end. The acceleration is
            // brought back to the step's end first, and the displacement there is then integrated
            // from the old velocity and replaces w in loadVector.
            double next = c[4] * (w - u[p]) + c[5] * v[p] + c[6] * acc[p];
            double moved = u[p] + dt * v[p] + c[8] * (next + 2.0 * acc[p]);
            v[p] += c[7] * (acc[p] + next);
            acc[p] = next;
            solveState.loadVector[p] = moved;
            u[p] = moved;
            break;
        }
        default: break;
        }
        // Comes after w was read and the state stored, so the preload reaches the reported
        // displacement without feeding back into the integration.
        if (staticPreloadDisplacement) solveState.loadVector[p] += staticPreloadDisplacement[p];
    }
}

// Starts from rest and then writes in the nodes' own starting values. Run it before
// computeInitialAcceleration, which reads these displacements and velocities.
void initializeDynamicState() {
    int32_t d = solveState.systemVectorLength;
    std::fill(responseVelocity, responseVelocity + d, 0.0);
    std::fill(responseAcceleration, responseAcceleration + d, 0.0);
    std::fill(responseDisplacement, responseDisplacement + d, 0.0);
    std::fill(responsePreviousDisplacement, responsePreviousDisplacement + d, 0.0);
    for (int32_t i = 0; i < modelTables.nodeCount && solveState.nodeFirstDofPositions; ++i) {
        const DynamicMotionSet* set = modelTables.nodeTable[i]->dynamicMotionSet;
        // Relies on displacement, velocity and acceleration being the lowest motion types; higher
        // ones set no starting state.
        if (!set || set->motionType > motionAcceleration) continue;
        bool initial = set->motionState == motionInitial;
        // A motion table counts as a starting value only if it begins at time zero, within 1e-6.
        // One whose first time is 0.5 leaves the node at rest here.
        bool firstRow = set->motionState == motionTable && set->stepCount > 0 && set->times[0] < 1e-6;
        if (!initial && !firstRow) continue;
        int32_t first = solveState.nodeFirstDofPositions[i], count = solveState.nodeFirstDofPositions[i + 1] - first;
        for (int32_t k = 0; k < count && k < motionDirectionCount; ++k) {
            double value = initial ? set->values[k] : set->rows[k];
            double* target = set->motionType == motionDisplacement ? responseDisplacement
                             : set->motionType == motionVelocity   ? responseVelocity
                                                             : responseAcceleration;
            target[first + k] = value;
        }
    }
    if (explicitMethod()) {
        double dt = dynamicSettings.timeStep;
        // Steps back from the start to give the first explicit step its previous displacement.
        // With u = 0.02, v = 0.1, no acceleration and dt = 0.1 it is 0.01. Every position is
        // filled here, including those without an equation.
        for (int32_t p = 0; p < d; ++p)
            responsePreviousDisplacement[p] = responseDisplacement[p] - dt * responseVelocity[p] + a()[3] * responseAcceleration[p];
    }
}

// Solves M acc = R - K u - C v at t0. matrixEntries must still be the plain K, and loadVector is
// overwritten with the loads of t0. Only positions with an equation are replaced; the others keep
// the acceleration they had.
void computeInitialAcceleration(double t0) {
    int32_t n = solveState.equationCount;
    if (n <= 0) return;
    stepLoadBuilder(t0);
    std::vector<double> uEq, vEq, r(n), product(n);
    gatherEquations(responseDisplacement, uEq);
    gatherEquations(responseVelocity, vEq);
    for (int32_t e = 0; e < n; ++e) r[e] = solveState.loadVector[solveState.equationToDofMap[e]];
    multiplyStoredSymmetric(solveState.matrixEntries, uEq.data(), product.data());
    for (int32_t e = 0; e < n; ++e) r[e] -= product[e];
    if (damped()) {
        multiplyStoredSymmetric(dampingMatrixEntries, vEq.data(), product.data());
        for (int32_t e = 0; e < n; ++e) r[e] -= product[e];
    }
    if (!consistent()) {
        for (int32_t e = 0; e < n; ++e) r[e] = solveState.massMatrixEntries[e] > 0.0 ? r[e] / solveState.massMatrixEntries[e] : 0.0;
    } else {
        // Factorized as a copy, because the steps go on multiplying by the mass matrix itself.
        std::vector<double> mass(solveState.massMatrixEntries, solveState.massMatrixEntries + solveState.matrixEntryCount);
        if (!dynamicStorageSparse) {
            if (factorizeSkylineForEigen(mass.data(), solveState.skylineColumnPointers, n, false) != statusSolved) return;
            solveSkylineFactored(mass.data(), r.data(), solveState.skylineColumnPointers, n);
        } else {
            double dummy = 0.0;
            int16_t status = callSparseSolverStage(mass.data(), &dummy, solveState.skylineColumnPointers, sparseColumnIndices, n, 1, 1);
            if (status == statusSolved)
                status = callSparseSolverStage(mass.data(), r.data(), solveState.skylineColumnPointers, sparseColumnIndices, n, 1, 2);
            // Runs whether or not the calls before it succeeded, so a failed solve also releases
            // the solver's storage.
            callSparseSolverStage(mass.data(), &dummy, solveState.skylineColumnPointers, sparseColumnIndices, n, 1, 3);
            if (status != statusSolved) return;
        }
    }
    for (int32_t e = 0; e < n; ++e) responseAcceleration[solveState.equationToDofMap[e]] = r[e];
    // The backward displacement from initializeDynamicState used the accelerations known then, so
    // it is formed again with the balanced ones.
    if (explicitMethod()) {
        double dt = dynamicSettings.timeStep;
        for (int32_t e = 0; e < n; ++e) {
            int32_t p = solveState.equationToDofMap[e];
            responsePreviousDisplacement[p] =
                responseDisplacement[p] - dt * responseVelocity[p] + a()[3] * responseAcceleration[p];
        }
    }
}

namespace {

// K assembled again for the steps after t; the step's displacement in loadVector is kept.
int16_t refreshStiffness(double t) {
    // computeInitialAcceleration builds loads in this vector, yet the caller's observer runs after
    // the refresh and should still find the displacement there.
    std::vector<double> kept(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength);
    bool implicit = !explicitMethod();
    // The explicit step only multiplies by K; its effective mass stays factorized.
    if (implicit) releaseEffectiveFactor();
    int16_t status = stepStiffnessAssembly();
    if (status == statusSolved && implicit) {
        // The internal force jumps with the stiffness: the implicit methods carry the
        // acceleration into the next step, so it is balanced again at t.
        computeInitialAcceleration(t);
        // Only now may K be turned into the effective matrix, since the balance above multiplies
        // by K alone.
        formEffectiveStiffnessMatrix();
        status = factorizeEffectiveMatrix();
    }
    std::copy(kept.begin(), kept.end(), solveState.loadVector);
    return status;
}

// K, M and C assembled again for the steps after this one, and the effective matrix
// formed from them; the step's displacement in loadVector is kept.
int16_t reformStepMatrices() {
    std::vector<double> kept(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength);
    // Released while the entries it was made from are still in place, as forming the explicit
    // effective mass reallocates them.
    releaseEffectiveFactor();
    int16_t status = stepMatricesAssembly();
    if (status == statusSolved) {
        if (explicitMethod()) formEffectiveMassMatrix();
        else formEffectiveStiffnessMatrix();
        status = factorizeEffectiveMatrix();
    }
    std::copy(kept.begin(), kept.end(), solveState.loadVector);
    return status;
}

}  // namespace

// Runs steps first to last inclusive, counted from zero, with t the time at which the first one
// starts. The effective matrix must already be formed; it is factorized once here and again only
// when a hook reports a change. An empty range just factorizes and releases.
int16_t integrateSteps(int32_t first, int32_t last, double t, StepObserver observer) {
    int16_t status = factorizeEffectiveMatrix();
    if (status != statusSolved) {
        releaseEffectiveFactor();
        return status;
    }
    if (isProgressShown()) reportProgressRange(last - first + 1);
    char text[64];
    for (int32_t n = first; n <= last; ++n) {
        if (isProgressStep(n + 1) || isProgressShown()) {
            snprintf(text, sizeof text, "Time integration: step %d ", n + 1);
            reportProgressText(text);
            if (isProgressShown()) reportProgressPosition(n - first);
        }
        // Advanced before the loads are built, so t is the step's end throughout the loop body.
        t += computeDynamicStepIncrement(dynamicSettings.timeStep, n);
        buildEffectiveLoadVector(t);
        solveEffectiveSystem();
        updateDynamicState();
        // The supports' state at the step's end (the explicit step loaded them at its start).
        applyPrescribedMotions(t);
        // Asked once the step is complete, with the total displacement including any preload. A
        // change therefore affects the following steps, and this one is not repeated.
        if (stepStiffnessChange && stepStiffnessAssembly && stepStiffnessChange(solveState.loadVector)) {
            status = refreshStiffness(t);
            if (status != statusSolved) break;
        }
        if (stepMatricesChange && stepMatricesAssembly && stepMatricesChange()) {
            status = reformStepMatrices();
            if (status != statusSolved) break;
        }
        // An observer returning false ends the run early with the status still solved, unlike a
        // stop request, which is checked only after the observer has seen the step.
        if (observer && !observer(n, t)) break;
        if (isStopRequested()) {
            status = statusStopped;
            break;
        }
    }
    releaseEffectiveFactor();
    return status;
}
