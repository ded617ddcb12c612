// Direct time integration and mode superposition on hand-built systems: a mass on a
// spring against its closed forms (step load, damped harmonic load, free vibration,
// the stability limit of the explicit method, Rayleigh damping by the logarithmic
// decrement), and a three-mass chain where the modes stepped one by one reproduce
// the direct integration of the whole system.
#include <gtest/gtest.h>

#include "analysis/drivers/dynamic_loads.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/solvers/eigen_extraction.h"
#include "analysis/elements/element_damping.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/solvers/mass_damping_assembly.h"
#include "analysis/drivers/mode_superposition.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/drivers/time_integration.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "analysis/solvers/dense_eigensolver.h"
#include "analysis/solvers/sparse_solver.h"
#include "tests/support/report_recorder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// Force law of the running test, called with the time and the load vector to add to; empty means
// no load. Tests assign lambdas that capture their locals by reference, so it must be emptied
// before those locals are gone from use.
std::function<void(double, double*)> appliedForce;
void applyForce(double t) {
    // The vector must be cleared at each step because it does double duty: after a step it holds
    // the solved displacements, which is where record reads them. Without the clearing, the last
    // solution would be applied as load wherever the force law writes nothing.
    for (int32_t p = 0; p < solveState.systemVectorLength; ++p) solveState.loadVector[p] = 0.0;
    if (appliedForce) appliedForce(t, solveState.loadVector);
}

// One entry a step, appended by record and shared by all tests in this group. A test that runs the
// integration twice has to clear the ones it reads, or the second run is compared with the first.
std::vector<double> displacements, velocities, times;
bool record(int32_t, double t) {
    displacements.push_back(solveState.loadVector[0]);
    velocities.push_back(responseVelocity[0]);
    times.push_back(t);
    return true;
}

// A system held in skyline storage through the solver's globals while a test runs.
class HandSystem : public ::testing::Test {
protected:
    // Points the solver's globals at this fixture's own vectors, so none of these may be resized
    // or reassigned afterwards without setting the pointer again. The pointer list has n + 1
    // entries, the last being the entry count. Stiffness is kept twice: K is the working copy that
    // solving overwrites, Kkept the original it is restored from.
    void use(const std::vector<double>& stiffness, const std::vector<int32_t>& pointers, const std::vector<double>& mass,
             int32_t n) {
        K = stiffness;
        Kkept = stiffness;
        ptr = pointers;
        M = mass;
        // Damping has the length of the stiffness, since it shares the same column pointers.
        C.assign(K.size(), 0.0);
        map.resize(n);
        for (int32_t i = 0; i < n; ++i) map[i] = i;
        load.assign(n, 0.0);
        solveState.equationCount = n;
        solveState.systemVectorLength = n;
        solveState.equationToDofMap = map.data();
        solveState.skylineColumnPointers = ptr.data();
        solveState.matrixEntries = K.data();
        solveState.matrixEntryCount = (int64_t)K.size();
        solveState.massMatrixEntries = M.data();
        solveState.loadVector = load.data();
        // The displacement vector found here is put back by TearDown. A second call without a
        // TearDown between would save the null pointer set on the next line and lose the original,
        // so tests that build several systems call TearDown by hand.
        keptDisplacementVector = solveState.displacementVector;
        solveState.displacementVector = nullptr;
        dynamicStorageSparse = 0;
        equationModel = EquationModel{};
        dampingPresent = 0;
        dampingMatrixEntries = nullptr;
        resetDynamicSettings();
        // Both the hook and the force law are set after the settings are reset, so each test
        // starts unloaded and undamped until it says otherwise.
        stepLoadBuilder = applyForce;
        appliedForce = nullptr;
        displacements.clear(), velocities.clear(), times.clear();
    }
    void TearDown() override {
        // The response vectors are released first; then each global that points into a member
        // vector is cleared, because the members die with the fixture. Running this twice leaves
        // the same state, which the tests that call it by hand depend on: the framework calls it
        // once more at the end.
        freeDynamicResponseVectors();
        solveState.equationToDofMap = nullptr;
        solveState.skylineColumnPointers = nullptr;
        solveState.matrixEntries = nullptr;
        solveState.matrixEntryCount = 0;
        solveState.massMatrixEntries = nullptr;
        solveState.loadVector = nullptr;
        solveState.displacementVector = keptDisplacementVector;
        dampingMatrixEntries = nullptr;
        dampingPresent = 0;
        solveState.equationCount = solveState.systemVectorLength = 0;
        stepLoadBuilder = buildTimeHistoryLoads;
        appliedForce = nullptr;
        resetDynamicSettings();
    }
    // Rayleigh damping of the options through the damping assembly.
    void rayleigh(double massCoefficient, double stiffnessCoefficient) {
        dynamicSettings.dampingOption = dampingRayleigh;
        dynamicSettings.massDamping = massCoefficient;
        dynamicSettings.stiffnessDamping = stiffnessCoefficient;
        dampingPresent = 1;
        // Damping is built from the stiffness, so K has to hold the original again; an extraction
        // or an earlier run may have overwritten it. C is zeroed so that a repeated call does not
        // start from the previous matrix.
        std::copy(Kkept.begin(), Kkept.end(), K.begin());
        std::fill(C.begin(), C.end(), 0.0);
        dampingMatrixEntries = C.data();
        assembleSkylineDampingMatrix();
    }
    // Steps the system from rest (or u0 at DOF 0) and records DOF 0.
    void integrate(int16_t method, double dt, int32_t steps, double u0 = 0.0) {
        // The order matters. Method and step come before the constants computed from them, and the
        // start displacement is set after the state is initialized but before the initial
        // acceleration, which has to balance it: for the mass on a spring with u0 = 1, equilibrium
        // gives -800 x 1 / 2 = -400. The effective matrix is formed last, so the acceleration is
        // still found with the plain stiffness.
        std::copy(Kkept.begin(), Kkept.end(), K.begin());
        dynamicSettings.integrationMethod = method;
        dynamicSettings.timeStep = dt;
        computeIntegrationConstants();
        allocateDynamicResponseVectors();
        initializeDynamicState();
        responseDisplacement[0] = u0;
        computeInitialAcceleration(0.0);
        if (method == integrateCentralDifference) formEffectiveMassMatrix();
        else formEffectiveStiffnessMatrix();
        // Both step numbers are inclusive, so 0 to steps - 1 records exactly steps entries. A
        // failed assertion leaves only this helper; the calling test goes on with what was
        // recorded.
        ASSERT_EQ(integrateSteps(0, steps - 1, 0.0, record), statusSolved);
    }
    std::vector<double> K, Kkept, M, C, load;
    std::vector<int32_t> ptr, map;
    double* keptDisplacementVector = nullptr;
};

constexpr double mass = 2.0, spring = 800.0;   // omega = 20
const double omega = std::sqrt(spring / mass), period = 2 * M_PI / omega;

class MassOnSpring : public HandSystem {
protected:
    // One column with one entry: the pointers 0 and 1 enclose the single diagonal term.
    void SetUp() override { use({spring}, {0, 1}, {mass}, 1); }
};

struct MethodCase {
    int16_t method;
    const char* name;
};
// The tests that loop over these use a step of period / 200, where omega dt is about 0.031, far
// below the limit of 2 for the central difference method.
const MethodCase methods[] = {{integrateNewmark, "Newmark"}, {integrateWilsonTheta, "Wilson"},
                              {integrateCentralDifference, "central difference"}};

// From rest, a constant force gives F / k (1 - cos omega t), which swings between zero and twice
// the static deflection: 2 x 10 / 800 = 0.025. The error allowed is one percent of that, 0.00025,
// over 600 steps or three periods.
TEST_F(MassOnSpring, StepLoadFollowsOneMinusCosineWithEveryMethod) {
    const double F = 10.0;
    for (const MethodCase& m : methods) {
        displacements.clear(), times.clear();
        appliedForce = [&](double, double* r) { r[0] = F; };
        integrate(m.method, period / 200, 600);
        double peak = 2 * F / spring, worst = 0.0;
        for (size_t i = 0; i < times.size(); ++i)
            worst = std::fmax(worst, std::fabs(displacements[i] - F / spring * (1 - std::cos(omega * times[i]))));
        EXPECT_LT(worst, 0.01 * peak) << m.name;
        // Each pass allocates its response vectors anew through integrate, so those of this method
        // are released first.
        freeDynamicResponseVectors();
    }
}

TEST_F(MassOnSpring, DampedHarmonicLoadFollowsItsClosedForm) {
    const double F = 5.0, xi = 0.05, Omega = 0.6 * omega, c = 2 * xi * std::sqrt(spring * mass);
    // The coefficient is written straight into the matrix instead of through rayleigh, which would
    // overwrite it: c = 2 x 0.05 x sqrt(1600) = 4. integrate restores only the stiffness, so this
    // value holds for all three methods.
    C[0] = c;
    dampingPresent = 1;
    dampingMatrixEntries = C.data();
    dynamicSettings.dampingOption = dampingRayleigh;
    double r = Omega / omega, X = F / spring / std::hypot(1 - r * r, 2 * xi * r), phi = std::atan2(2 * xi * r, 1 - r * r);
    // A and B are the free vibration that makes the closed form start from rest, as the
    // integration does. A cancels the steady part -X sin(phi) at time zero, and B cancels the
    // velocity left by the steady part and the decay of A. Without them the comparison would fail
    // during the first periods, where the transient has not died out.
    double wd = omega * std::sqrt(1 - xi * xi), A = X * std::sin(phi), B = (xi * omega * A - X * Omega * std::cos(phi)) / wd;
    auto exact = [&](double t) {
        return X * std::sin(Omega * t - phi) + std::exp(-xi * omega * t) * (A * std::cos(wd * t) + B * std::sin(wd * t));
    };
    for (const MethodCase& m : methods) {
        displacements.clear(), times.clear();
        appliedForce = [&](double t, double* R) { R[0] = F * std::sin(Omega * t); };
        integrate(m.method, period / 200, 600);
        double peak = 0.0, worst = 0.0;
        for (size_t i = 0; i < times.size(); ++i) {
            // The tolerance is scaled by the largest exact value at the sampled times, because the
            // transient and steady parts together exceed the steady amplitude X.
            peak = std::fmax(peak, std::fabs(exact(times[i])));
            worst = std::fmax(worst, std::fabs(displacements[i] - exact(times[i])));
        }
        EXPECT_LT(worst, 0.01 * peak) << m.name;
        freeDynamicResponseVectors();
    }
}

TEST_F(MassOnSpring, NewmarkKeepsTheAmplitudeOfAFreeVibration) {
    // Fifty periods at a coarse twenty steps each. With the coefficients 0.25 and 0.5 the method
    // is the constant average acceleration rule, which keeps the energy of an undamped linear
    // system apart from rounding. Only the period is distorted, so the test compares energies and
    // not displacements with a cosine.
    integrate(integrateNewmark, period / 20, 1000, 1.0);
    double low = 1e300, high = 0.0;
    // The energy u^2 + (v / omega)^2 from the first solved step on.
    for (size_t i = 0; i < displacements.size(); ++i) {
        double e = displacements[i] * displacements[i] + std::pow(velocities[i] / omega, 2);
        low = std::fmin(low, e), high = std::fmax(high, e);
    }
    EXPECT_LT((high - low) / high, 1e-9);
    EXPECT_NEAR(high, 1.0, 0.01);
}

TEST_F(MassOnSpring, CentralDifferenceIsStableBelowTwoOverOmegaOnly) {
    // Each step follows u(n+1) = (2 - (omega dt)²) u(n) - u(n-1). At omega dt = 1.9 the factor is
    // -1.61 and both roots have size one, so the motion stays bounded. At 2.1 it is -2.41 and one
    // root is about -1.88, so the motion nearly doubles every step and passes 1e6 long before step
    // 400.
    integrate(integrateCentralDifference, 1.9 / omega, 400, 1.0);
    double stable = 0.0;
    for (double u : displacements) stable = std::fmax(stable, std::fabs(u));
    EXPECT_LT(stable, 2.0);
    freeDynamicResponseVectors();
    displacements.clear();
    integrate(integrateCentralDifference, 2.1 / omega, 400, 1.0);
    EXPECT_GT(std::fabs(displacements.back()), 1e6);
}

TEST_F(MassOnSpring, RayleighDampingRatioByLogarithmicDecrement) {
    const double alpha = 0.4, beta = 0.0005;
    rayleigh(alpha, beta);
    EXPECT_DOUBLE_EQ(C[0], alpha * mass + beta * spring);
    // Six periods at a thousand steps each give the five peaks needed below. The start at u0 = 1
    // is itself a maximum but is not recorded, as the first entry follows the first step.
    integrate(integrateNewmark, period / 1000, 6000, 1.0);
    // Positive peaks by parabolic interpolation of the sampled response.
    std::vector<double> peaks;
    for (size_t i = 1; i + 1 < displacements.size(); ++i) {
        double a = displacements[i - 1], b = displacements[i], c = displacements[i + 1];
        // The vertex of the parabola through three equally spaced samples. The test is strict on
        // one side only, so two equal top samples count as one peak and the divisor stays
        // positive: 0.9, 1, 1 gives 1 + 0.125 x 0.01 / 0.1 = 1.0125.
        if (b > a && b >= c && b > 0) peaks.push_back(b + 0.125 * (a - c) * (a - c) / (2 * b - a - c));
    }
    ASSERT_GE(peaks.size(), 5u);
    // The first and fifth peaks are four cycles apart, hence the division by 4. The expected ratio
    // is (0.4 / 20 + 0.0005 x 20) / 2 = 0.015, the same as c / (2 sqrt(k m)) = 1.2 / 80.
    double delta = std::log(peaks[0] / peaks[4]) / 4;
    double measured = delta / std::sqrt(4 * M_PI * M_PI + delta * delta);
    double expected = (alpha / omega + beta * omega) / 2;
    EXPECT_NEAR(measured, expected, 0.01 * expected);
}

// Three masses on springs k, k, k from a wall: skyline columns (0), (1, 0-1), (2, 1-2).
class ThreeMassChain : public HandSystem {
protected:
    void SetUp() override {
        double k = 1000.0;
        // Each column starts with its diagonal and climbs from there. The last diagonal is k, not
        // 2k, because the third mass has a spring on one side only.
        use({2 * k, 2 * k, -k, k, -k}, {0, 1, 3, 5}, {1.0, 1.5, 0.5}, 3);
    }
};

std::vector<double> fullOf(const std::vector<double>& K, const std::vector<int32_t>& ptr, int32_t n) {
    // Entry t of column c belongs to row c - t and is written to both halves. For the chain,
    // column 2 starts at entry 3, so K[4] with t = 1 goes to places (2, 1) and (1, 2).
    std::vector<double> full((size_t)n * n, 0.0);
    for (int32_t c = 0; c < n; ++c)
        for (int32_t t = 0; t < ptr[c + 1] - ptr[c]; ++t) full[(size_t)c * n + c - t] = full[(size_t)(c - t) * n + c] = K[ptr[c] + t];
    return full;
}

// With all three modes kept and Rayleigh damping, the equations separate exactly, so both ways
// carry out the same recurrence in different coordinates. That is why the tolerance is near
// rounding and does not depend on the step. Central difference is stable here: no eigenvalue
// exceeds 4000, so omega dt is at most about 0.13.
TEST_F(ThreeMassChain, ModeSuperpositionOfAllModesEqualsDirectIntegration) {
    for (int16_t method : {integrateNewmark, integrateCentralDifference}) {
        // Modes: the extraction consumes K.
        std::copy(Kkept.begin(), Kkept.end(), K.begin());
        dynamicSettings.modeCount = 3;
        allocateModeVectors(3);
        ASSERT_TRUE(solveSubspaceIteration(3, 3, false, 3));
        // This has to follow the extraction, since it also restores the stiffness that the
        // extraction used up.
        rayleigh(0.3, 0.002);
        appliedForce = [](double t, double* r) { r[2] = 20.0 * std::sin(30.0 * t) + 5.0; };
        displacements.clear();
        integrate(method, 0.002, 400);
        std::vector<double> direct = displacements;
        displacements.clear();
        dynamicSettings.integrationMethod = method;
        allocateDynamicResponseVectors();
        // The modal run takes the time step that integrate set above and needs the mode vectors,
        // which are therefore freed only after the comparison.
        ASSERT_EQ(integrateModalResponse(3, 0, 399, 0.0, record), statusSolved);
        double peak = 0.0;
        for (double u : direct) peak = std::fmax(peak, std::fabs(u));
        ASSERT_EQ(displacements.size(), direct.size());
        for (size_t i = 0; i < direct.size(); ++i) EXPECT_NEAR(displacements[i], direct[i], 1e-8 * peak) << i << " method " << method;
        freeModeVectors(3);
        freeDynamicResponseVectors();
    }
}

TEST_F(ThreeMassChain, ModesAreMassOrthonormalEigenpairs) {
    allocateModeVectors(3);
    ASSERT_TRUE(solveSubspaceIteration(3, 3, false, 3));
    // The residual is checked against the kept stiffness, as the working copy no longer holds it
    // after the extraction.
    std::vector<double> full = fullOf(Kkept, ptr, 3);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double dot = 0.0;
            for (int e = 0; e < 3; ++e) dot += solveState.modeVectors[i][e] * M[e] * solveState.modeVectors[j][e];
            EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-10);
        }
        for (int r = 0; r < 3; ++r) {
            double Kphi = 0.0;
            for (int e = 0; e < 3; ++e) Kphi += full[(size_t)r * 3 + e] * solveState.modeVectors[i][e];
            EXPECT_NEAR(Kphi, solveState.modeValues[i] * M[r] * solveState.modeVectors[i][r], 1e-8 * solveState.modeValues[i]);
        }
    }
    freeModeVectors(3);
}

TEST(ModalDamping, TheTwoModeRayleighFitGivesItsRatiosAtBothFrequencies) {
    resetDynamicSettings();
    dynamicSettings.dampingOption = dampingModeRayleigh;
    dynamicSettings.modeDampingRatios[0] = 0.02;
    dynamicSettings.modeDampingRatios[1] = 0.05;
    double l0 = 100.0, l1 = 2500.0;
    // The third mode uses the fitted form: placed at each given frequency it returns that ratio.
    double atFirst[3] = {l0, l1, l0}, atSecond[3] = {l0, l1, l1};
    // The values passed are squared circular frequencies, so these are 10 and 50. The fit solves
    // alpha / 10 + 10 beta = 0.04 and alpha / 50 + 50 beta = 0.1, giving alpha of about 0.2083 and
    // beta of about 0.001917.
    EXPECT_NEAR(computeModalDampingRatio(2, atFirst, 3), 0.02, 1e-12);
    EXPECT_NEAR(computeModalDampingRatio(2, atSecond, 3), 0.05, 1e-12);
    // A mode with a ratio of its own returns it unchanged, even when a count of one leaves no
    // second frequency to fit.
    EXPECT_DOUBLE_EQ(computeModalDampingRatio(0, atFirst, 1), 0.02);
    // Plain Rayleigh: (alpha / omega + beta omega) / 2 with alpha the mass coefficient.
    dynamicSettings.dampingOption = dampingRayleigh;
    dynamicSettings.massDamping = 0.5, dynamicSettings.stiffnessDamping = 0.001;
    EXPECT_NEAR(computeModalDampingRatio(0, atFirst, 3), (0.5 / 10 + 0.001 * 10) / 2, 1e-14);
    // A modal table: first ratio below, last above, interpolated between.
    double table[] = {1.0, 0.01, 3.0, 0.03};
    dynamicSettings.dampingOption = dampingModal;
    dynamicSettings.modalDampingRows = 2;
    dynamicSettings.modalDampingTable = table;
    // The table pairs a frequency in cycles with a ratio, while the modes carry (2 pi f)². The 2
    // lies halfway between the rows at 1 and 3 and so gives 0.02; 0.5 and 9 lie outside and take
    // the end values.
    double f2 = std::pow(2 * M_PI * 2.0, 2), low = std::pow(2 * M_PI * 0.5, 2), high = std::pow(2 * M_PI * 9.0, 2);
    double values[3] = {low, f2, high};
    EXPECT_DOUBLE_EQ(computeModalDampingRatio(0, values, 3), 0.01);
    EXPECT_NEAR(computeModalDampingRatio(1, values, 3), 0.02, 1e-12);
    EXPECT_DOUBLE_EQ(computeModalDampingRatio(2, values, 3), 0.03);
    // The table is a local array, so the global pointer to it is dropped before the settings are
    // reset and the test ends.
    dynamicSettings.modalDampingTable = nullptr;
    resetDynamicSettings();
}

TEST(IntegrationConstants, FollowTheMethodsAndLeaveCodeTwoAlone) {
    resetDynamicSettings();
    dynamicSettings.timeStep = 0.1;
    dynamicSettings.integrationMethod = integrateNewmark;
    computeIntegrationConstants();
    // With a step of 0.1 these are 400, 20 and 0.05. The 400 must still stand after the constants
    // are computed for method code 2, and becomes about 306.1 for Wilson, whose theta is 1.4.
    EXPECT_DOUBLE_EQ(integrationConstants.a[0], 1 / (0.25 * 0.01));
    EXPECT_DOUBLE_EQ(integrationConstants.a[1], 0.5 / (0.25 * 0.1));
    EXPECT_DOUBLE_EQ(integrationConstants.a[7], 0.05);
    dynamicSettings.integrationMethod = 2;
    computeIntegrationConstants();
    EXPECT_DOUBLE_EQ(integrationConstants.a[0], 1 / (0.25 * 0.01));
    dynamicSettings.integrationMethod = integrateWilsonTheta;
    computeIntegrationConstants();
    EXPECT_DOUBLE_EQ(integrationConstants.a[0], 6 / (1.4 * 1.4 * 0.01));
    EXPECT_DOUBLE_EQ(integrationConstants.a[8], 0.01 / 6);
    // Central difference modal coefficients without damping.
    dynamicSettings.integrationMethod = integrateCentralDifference;
    double C[9], L[3];
    // For eigenvalue 400 and no damping the next value is C[0] u(n) + C[1] u(n-1) + L[0] r, here
    // -2, -1 and 0.01, the modal mass being one.
    computeModalStepCoefficients(400.0, 0.0, C, L);
    EXPECT_DOUBLE_EQ(C[0], 2 - 400.0 * 0.01);
    EXPECT_DOUBLE_EQ(C[1], -1.0);
    EXPECT_DOUBLE_EQ(L[0], 0.01);
    // The size is the smallest of twice the modes, the modes plus eight, and the number of
    // equations: 6 for 3 modes, 28 rather than 40 for 20, and 12 when there are only 12 equations.
    EXPECT_EQ(subspaceSizeFor(3, 100), 6);
    EXPECT_EQ(subspaceSizeFor(20, 100), 28);
    EXPECT_EQ(subspaceSizeFor(20, 12), 12);
    resetDynamicSettings();
}

TEST(MotionTables, ConstantAccelerationGivesHalfATimesHSquaredAfterOneInterval) {
    DynamicMotionSet set{};
    set.motionType = motionAcceleration;
    set.motionState = motionTable;
    double times[3] = {0.0, 0.5, 1.0};
    double rows[3 * motionDirectionCount] = {};
    // A row holds one value for each direction, so direction 0 of row r is at r times the
    // direction count; the other directions stay zero.
    for (int r = 0; r < 3; ++r) rows[r * motionDirectionCount] = 3.0;
    set.times = times;
    set.rows = rows;
    set.stepCount = 3;
    // The outputs start at -1 so that a velocity the function never wrote would not pass as a
    // result.
    double v = -1, a = -1;
    EXPECT_NEAR(evaluateMotionValue(&set, 0, 0.5, &v, &a), 0.5 * 3.0 * 0.25, 1e-14);
    EXPECT_NEAR(v, 1.5, 1e-14);
    EXPECT_NEAR(evaluateMotionValue(&set, 0, 1.0, &v, &a), 0.5 * 3.0 * 1.0, 1e-14);
    // Between table times the motion is integrated from the last row, not interpolated: 0.84375
    // here, where a straight line between 0.375 and 1.5 would give 0.9375.
    EXPECT_NEAR(evaluateMotionValue(&set, 0, 0.75, &v, &a), 0.5 * 3.0 * 0.75 * 0.75, 1e-14);
    // A velocity table of one row moves nothing.
    set.motionType = motionVelocity;
    // One row spans no interval to integrate over, so the displacement is zero even at a later
    // time.
    set.stepCount = 1;
    EXPECT_DOUBLE_EQ(evaluateMotionValue(&set, 0, 2.0, &v, &a), 0.0);
    // A harmonic displacement is restrained only where it moves.
    set.motionType = motionDisplacement;
    set.motionState = motionHarmonic;
    set.values[0] = 0.2;
    set.harmonicFrequency = 3.0;
    // The sine takes 3.0 x 0.4 = 1.2 directly, so the frequency is circular, without a factor 2
    // pi.
    EXPECT_NEAR(evaluateMotionValue(&set, 0, 0.4, &v, &a), 0.2 * std::sin(1.2), 1e-15);
}

}  // namespace

namespace {

// The chain of three masses in either storage: skyline columns or sparse rows.
class ChainStorage : public HandSystem {
protected:
    // Empty because the storage is chosen inside each test, which must call useStorage before
    // touching the solver.
    void SetUp() override {}
    void useStorage(bool sparse) {
        double k = 1000.0;
        if (!sparse) {
            use({2 * k, 2 * k, -k, k, -k}, {0, 1, 3, 5}, {1.0, 1.5, 0.5}, 3);
            return;
        }
        // The upper triangle by rows, diagonal first: row 0 holds columns 0 and 1, row 1 columns 1
        // and 2, row 2 only its diagonal. The pointers that mark skyline columns in the other
        // storage mark row starts here. The sparse flags follow this call because use resets the
        // storage to skyline.
        use({2 * k, -k, 2 * k, -k, k}, {0, 2, 4, 5}, {1.0, 1.5, 0.5}, 3);
        columns = {0, 1, 1, 2, 2};
        sparseColumnIndices = columns.data();
        sparseMapBuilt = 1;
        sparseIndicesOneBased = 0;
        dynamicStorageSparse = 1;
    }
    void TearDown() override {
        // The factor is released while its column indices still exist. Clearing the flag makes a
        // second call skip this block.
        if (dynamicStorageSparse) {
            releaseSparseSolverFactor();
            sparseColumnIndices = nullptr;
            sparseMapBuilt = 0;
            sparseIndicesOneBased = 0;
            dynamicStorageSparse = 0;
        }
        HandSystem::TearDown();
    }
    std::vector<int32_t> columns;
};

// Eigenvalues of K x = lambda M x of the chain below the shift, counted from the
// dense eigensolver on M^-1/2 K M^-1/2.
int32_t denseCountBelow(double shift) {
    // These numbers repeat the chain of useStorage and must be changed together with it. Dividing
    // each entry by sqrt(m[i] m[j]) keeps the eigenvalues and the symmetry, so (1, 0) becomes
    // -1000 / sqrt(1.5), about -816.5. The packed form is the lower triangle by rows; the
    // eigenvectors are computed only because the solver wants room for them.
    double k = 1000.0, m[3] = {1.0, 1.5, 0.5};
    double full[3][3] = {{2 * k, -k, 0}, {-k, 2 * k, -k}, {0, -k, k}};
    std::vector<double> packed;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j <= i; ++j) packed.push_back(full[i][j] / std::sqrt(m[i] * m[j]));
    double values[3], rows[3][3];
    double* vectors[3] = {rows[0], rows[1], rows[2]};
    solveSymmetricEigenPacked(packed.data(), values, vectors, 3);
    int32_t count = 0;
    for (double v : values) count += v < shift ? 1 : 0;
    return count;
}

// The negative pivots in the factors of K - shift M number the eigenvalues below the shift. The
// check compares that count with the eigenvalues handed to it, so it needs the original stiffness
// again before each run.
TEST_F(ChainStorage, SturmCountAgreesWithADenseCountAndTellsOfAMissedMode) {
    for (bool sparse : {false, true}) {
        useStorage(sparse);
        allocateModeVectors(3);
        ASSERT_TRUE(solveSubspaceIteration(3, 3, false, 3)) << sparse;
        double lambda[3] = {solveState.modeValues[0], solveState.modeValues[1], solveState.modeValues[2]};
        freeModeVectors(3);
        // All three found: the count below 1.01 times the largest is three.
        std::copy(Kkept.begin(), Kkept.end(), K.begin());
        double bounds[3] = {1e-9, 1e-9, 1e-9};
        {
            ReportRecorder reports;
            runSturmSequenceCheck(lambda, bounds, 3, false);
            EXPECT_TRUE(reports.notices().empty());
        }
        EXPECT_EQ(sturmExpectedCount, 3);
        EXPECT_EQ(sturmNegativePivots, denseCountBelow(1.01 * lambda[2])) << sparse;
        // An iteration that found the first and the third only.
        std::copy(Kkept.begin(), Kkept.end(), K.begin());
        // The shift is still 1.01 times the third eigenvalue, but only two are handed over: three
        // negative pivots against two expected leave one missing.
        double found[2] = {lambda[0], lambda[2]};
        ReportRecorder reports;
        runSturmSequenceCheck(found, bounds, 2, false);
        ASSERT_EQ(reports.notices().size(), 1u) << sparse;
        EXPECT_EQ(reports.notices()[0], "There are 1 missing eigenvalues.");
        EXPECT_EQ(sturmNegativePivots, denseCountBelow(1.01 * lambda[2]));
        // Returns the globals before the other storage is set up, so that use saves the real
        // displacement vector again.
        TearDown();
    }
}

TEST_F(ChainStorage, TooFewLumpedMassesAreRefused) {
    useStorage(false);
    M = {1.0, 0.0, 0.0};
    // Set again because the assignment above may have moved the vector's storage. Only one mass is
    // not zero, so a subspace of two is refused although a single mode is asked for.
    solveState.massMatrixEntries = M.data();
    allocateModeVectors(2);
    ReportRecorder reports;
    EXPECT_FALSE(solveSubspaceIteration(3, 2, false, 1));
    ASSERT_EQ(reports.notices().size(), 1u);
    EXPECT_EQ(reports.notices()[0], "NC is larger than the number of mass d.o.f.");
    freeModeVectors(2);
}

TEST(SturmShift, ClustersCloseEigenvaluesAndStopsWithoutConvergedOnes) {
    double lambda[4] = {10.0, 10.1, 30.0, 50.0}, bounds[4] = {1e-8, 1e-8, 1e-8, 1e-3};
    int32_t expected = 0;
    double shift = 0.0;
    // The fourth value has an error bound of 1e-3 and does not count as converged, so three are
    // expected and the shift is 1.01 x 30 = 30.3, below the 50 that is left out.
    ASSERT_TRUE(findSturmShift(lambda, bounds, 4, &expected, &shift));
    EXPECT_EQ(expected, 3);
    EXPECT_DOUBLE_EQ(shift, 1.01 * 30.0);
    double loose[2] = {1.0, 1.0};
    ReportRecorder reports;
    EXPECT_FALSE(findSturmShift(lambda, loose, 2, &expected, &shift));
    ASSERT_EQ(reports.notices().size(), 1u);
    EXPECT_EQ(reports.notices()[0], "No eigenvalues found");
}

}  // namespace

namespace {

// A square membrane of N x N equal masses on springs, its edges held: the five-point
// stiffness in skyline columns, lumped unit masses. Its eigenvalues are
// 4 sin²(iπ/2(N+1)) + 4 sin²(jπ/2(N+1)), most of them in equal pairs (i, j) and (j, i),
// and every mass has the same weight, as on a uniform mesh.
class MembraneGrid : public HandSystem {
protected:
    void SetUp() override {}
    void build(int32_t N) {
        std::vector<double> entries;
        std::vector<int32_t> pointers;
        for (int32_t c = 0; c < N * N; ++c) {
            pointers.push_back((int32_t)entries.size());
            entries.push_back(4.0);
            // Column c reaches up to the neighbour N places before it, or to row 0 for the first
            // masses, and the zeros between are stored. The mass just before is a neighbour only
            // within the same grid row: for N = 16, column 16 has no coupling at t = 1 but has one
            // at t = 16.
            for (int32_t t = 1; t <= std::min(c, N); ++t)
                entries.push_back((t == 1 && c % N != 0) || t == N ? -1.0 : 0.0);
        }
        pointers.push_back((int32_t)entries.size());
        use(entries, pointers, std::vector<double>(N * N, 1.0), N * N);
        for (int32_t i = 1; i <= N; ++i)
            for (int32_t j = 1; j <= N; ++j) {
                double si = std::sin(i * M_PI / (2.0 * (N + 1))), sj = std::sin(j * M_PI / (2.0 * (N + 1)));
                // Values are appended and then sorted, so that entry k matches mode k. The list
                // must be empty before each build.
                exact.push_back(4.0 * (si * si + sj * sj));
            }
        std::sort(exact.begin(), exact.end());
    }
    std::vector<double> exact;
};

TEST_F(MembraneGrid, ModesConvergeAtTheRateOfTheFirstEigenvalueLeftOutOfTheSubspace) {
    struct Case { int32_t N, p; };
    for (Case c : {Case{16, 4}, Case{16, 10}, Case{24, 10}}) {
        build(c.N);
        // Gives a subspace of 8 for 4 modes and 18 for 10, so exact[q] below is the first
        // eigenvalue outside it.
        int32_t q = subspaceSizeFor(c.p, solveState.equationCount);
        allocateModeVectors(q);
        ReportRecorder reports;
        ASSERT_TRUE(solveSubspaceIteration(solveState.equationCount, q, false, c.p));
        // The error of eigenvalue p falls by (λp/λq+1)² a pass; 1e-6 from an error of
        // order one, two passes to settle the start and the pass that makes the vectors.
        double rate = std::pow(exact[c.p - 1] / exact[q], 2);
        // For N = 16 and 4 modes the eigenvalues are about 0.270 and 0.556, so the rate is about
        // 0.236 and 9.6 passes are rounded up to 10, which allows 13 in all.
        int32_t expected = (int32_t)std::ceil(std::log(1e-6) / std::log(rate)) + 3;
        EXPECT_TRUE(subspaceConverged) << c.N << " " << c.p;
        EXPECT_LE(subspacePassCount, expected) << c.N << " " << c.p;
        // A change below 1e-6 at a rate below 0.4 leaves an error below 1e-6.
        for (int32_t k = 0; k < c.p; ++k) EXPECT_NEAR(solveState.modeValues[k], exact[k], 1e-6 * exact[k]) << k;
        freeModeVectors(q);
        exact.clear();
        TearDown();
    }
}

}  // namespace
