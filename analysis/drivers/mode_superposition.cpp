// Mode superposition. The modes are M-orthonormal, so each modal equation has unit
// mass: q'' + 2 xi w q' + w^2 q = phi' F(t). The step coefficients express the new
// acceleration, velocity and displacement of a mode through the old ones and the
// modal load, so each step is a 3 x 3 product per mode.
#include "analysis/drivers/mode_superposition.h"

#include "analysis/drivers/dynamic_settings.h"
#include "analysis/solvers/equation_model.h"
#include "model/analysis_kind.h"
#include "analysis/solvers/mass_damping_assembly.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cmath>
#include <vector>

ModalParticipation modalParticipation = {};

// Gives xi of mode i from lambda, the squared circular frequencies. A negative lambda counts as
// zero, which keeps the root real, and under Rayleigh damping a mode of zero frequency gets zero
// instead of a division by zero.
double computeModalDampingRatio(int32_t i, const double* lambda, int32_t p) {
    const DynamicAnalysisSettings& s = dynamicSettings;
    double w = std::sqrt(std::max(lambda[i], 0.0));
    auto rayleigh = [&](double a, double b) { return w > 0.0 ? (a * lambda[i] + b) * 0.5 / w : 0.0; };
    switch (s.dampingOption) {
    case dampingRayleigh: return rayleigh(s.stiffnessDamping, s.massDamping);
    case dampingModeRayleigh: {
        double r1 = s.modeDampingRatios[0], r2 = s.modeDampingRatios[1];
        if (i == 0) return r1;
        if (i == 1) return r2;
        // Finds a and b so that (a w^2 + b) / (2 w) gives r1 at w0 and r2 at w1; the higher modes
        // follow from them. With w0 = 1, w1 = 3, r1 = 0.02 and r2 = 0.04, den is 8, a = 0.025 and
        // b = 0.015, and a mode at w = 5 gets 0.064. Equal frequencies give no unique pair, so r1
        // is used.
        double w0 = std::sqrt(lambda[0]), w1 = p > 1 ? std::sqrt(lambda[1]) : w0;
        double den = w1 * w1 - w0 * w0;
        if (std::fabs(den) < 1e-300) return r1;
        double b = 2 * w0 * w1 * (r1 * w1 - r2 * w0) / den;
        double a = 2 * (r2 * w1 - r1 * w0) / den;
        return rayleigh(a, b);
    }
    case dampingModal: {
        int32_t rows = s.modalDampingRows;
        if (rows <= 0 || !s.modalDampingTable) return 0.0;
        const double* t = s.modalDampingTable;
        // The table holds pairs of frequency (cycles, not radians) and ratio, in rising frequency.
        // With rows (1, 0.02) and (3, 0.04), f = 2 stops at h = 1 and interpolates to 0.03.
        // Outside the table the nearest end row's ratio holds.
        double f = w * 0.5 / M_PI;
        int32_t h = 0;
        while (h < rows && t[2 * h] <= f) ++h;
        if (h == 0) return t[1];
        if (h == rows) return t[2 * rows - 1];
        double f0 = t[2 * (h - 1)], f1 = t[2 * h];
        if (std::fabs(f1 - f0) < 1e-6) return t[2 * h + 1];
        double r = (f - f0) / (f1 - f0);
        return (1 - r) * t[2 * (h - 1) + 1] + r * t[2 * h + 1];
    }
    default: return 0.0;
    }
}

// The state is acceleration, velocity, displacement, in that order; a row of C with its entry of L
// gives one new value. The Newmark and Wilson branches divide by lambda and w, so they need a
// positive lambda.
void computeModalStepCoefficients(double lambda, double xi, double C[9], double L[3]) {
    double dt = dynamicSettings.timeStep, w = std::sqrt(lambda);
    switch (dynamicSettings.integrationMethod) {
    case integrateCentralDifference: {
        // A recurrence on displacements alone: only C[0], C[1] and L[0] are set, for the current
        // displacement, the previous one and the load. With lambda = 4, xi = 0.05 and dt = 0.1, c
        // is 0.01, C[0] about 1.9406, C[1] about -0.9802 and L[0] about 0.0099.
        double c = w * xi * dt;
        C[0] = (2 - lambda * dt * dt) / (1 + c);
        C[1] = (c - 1) / (1 + c);
        L[0] = dt * dt / (1 + c);
        break;
    }
    case integrateNewmark: {
        double al = newmarkAlpha, de = newmarkDelta;
        // The first row solves equilibrium at the end of the step for the new acceleration; the
        // other two put that result into the Newmark formulas for velocity and displacement. A
        // change in the first row must be carried into both.
        double h = 1.0 / (1.0 / (lambda * dt * dt) + 2 * xi * de / (w * dt) + al);
        double m = h * xi / (w * dt);
        double rows[3][4] = {
            {-(0.5 - al) * h - 2 * (1 - de) * m, (-h - 2 * m) / dt, -h / (dt * dt), h / (lambda * dt * dt)},
            {(1 - de - (0.5 - al) * de * h - 2 * (1 - de) * de * m) * dt, 1 - de * h - 2 * de * m, -de * h / dt,
             de * h / (lambda * dt)},
            {(0.5 - al - (0.5 - al) * al * h - 2 * (1 - de) * al * m) * dt * dt, (1 - al * h - 2 * al * m) * dt,
             1 - al * h, al * h / lambda}};
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k) C[3 * r + k] = rows[r][k];
            L[r] = rows[r][3];
        }
        break;
    }
    case integrateWilsonTheta: {
        double th = wilsonTheta;
        // Here the acceleration is taken as linear over th times dt, equilibrium is written at
        // that later time, and the rows bring the result back to the end of the step.
        double l = 1.0 / (th * th * th / 6 + th / (lambda * dt * dt) + th * th * xi / (w * dt));
        double o = l * xi / (w * dt);
        double rows[3][4] = {
            {1 - l * th * th / 3 - 1 / th - o * th, (-l * th - 2 * o) / dt, -l / (dt * dt), l / (lambda * dt * dt)},
            {(1 - 0.5 / th - l * th * th / 6 - o * th / 2) * dt, 1 - 0.5 * l * th - o, -0.5 * l / dt,
             0.5 * l / (lambda * dt)},
            {(0.5 - 1 / (6 * th) - l * th * th / 18 - o * th / 6) * dt * dt, (1 - l * th / 6 - o / 3) * dt, 1 - l / 6,
             l / (6 * lambda)}};
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k) C[3 * r + k] = rows[r][k];
            L[r] = rows[r][3];
        }
        break;
    }
    default: break;
    }
}

// As the modes have unit modal mass, the effective mass is the factor squared. For two masses of 2
// and the mode (0.5, 0.5), Mr is (2, 2), g is 2 and the effective mass 4 equals the total. Modes
// beyond the 64th are left out.
void computeModalParticipation(int32_t p) {
    ModalParticipation& mp = modalParticipation;
    mp = ModalParticipation{};
    mp.modeCount = std::min(p, 64);
    bool consistentMassRun = dynamicSettings.massKind == consistentMass;
    int32_t n = solveState.equationCount;
    // One influence vector per translational direction: 1 at every equation of a
    // node's translation in that direction.
    std::vector<int16_t> direction(n, -1);
    for (int32_t node = 0; node < solveState.dofTableNodeCount; ++node)
        for (int16_t k = analysisSetup.dofLayout.firstTranslation; k < analysisSetup.dofLayout.translationEnd && k < solveState.dofTableComponentCount; ++k) {
            int32_t e = solveState.dofTable[k][node];
            if (e >= 0 && e < n) direction[e] = (int16_t)(k - analysisSetup.dofLayout.firstTranslation);
        }
    std::vector<double> r(n), Mr(n);
    for (int16_t d = 0; d < 3; ++d) {
        for (int32_t e = 0; e < n; ++e) r[e] = direction[e] == d ? 1.0 : 0.0;
        multiplyMass(r.data(), Mr.data(), consistentMassRun);
        double total = 0.0;
        for (int32_t e = 0; e < n; ++e) total += r[e] * Mr[e];
        mp.totalMass[d] = total;
        for (int32_t i = 0; i < mp.modeCount; ++i) {
            double g = 0.0;
            for (int32_t e = 0; e < n; ++e) g += solveState.modeVectors[i][e] * Mr[e];
            mp.factors[d][i] = g;
            mp.effectiveMasses[d][i] = g * g;
        }
    }
}

// Modal state after the latest step, three values per mode in the first vector. Central difference
// steps from the last two displacements, so these are kept as well for a continued run.
std::vector<double> modalStepState, modalCurrentDisplacement, modalPreviousDisplacement;
bool modalStateRestored = false;

int16_t integrateModalResponse(int32_t p, int32_t first, int32_t last, double t, StepObserver observer) {
    int32_t n = solveState.equationCount;
    std::vector<double> xi(p), state(3 * (size_t)p, 0.0), C(9 * (size_t)p), L(3 * (size_t)p), current(p, 0.0),
        previous(p, 0.0), load(p), next(3);
    for (int32_t i = 0; i < p; ++i) {
        xi[i] = computeModalDampingRatio(i, solveState.modeValues, p);
        computeModalStepCoefficients(solveState.modeValues[i], xi[i], &C[9 * (size_t)i], &L[3 * (size_t)i]);
    }
    bool central = dynamicSettings.integrationMethod == integrateCentralDifference;
    double dt = dynamicSettings.timeStep;
    // A run continued from a later step takes the modal state the last session left.
    if (first > 0 && modalStateRestored && modalStepState.size() == state.size()) {
        state = modalStepState;
        if (modalCurrentDisplacement.size() == current.size()) current = modalCurrentDisplacement;
        if (modalPreviousDisplacement.size() == previous.size()) previous = modalPreviousDisplacement;
    }
    // The flag serves one run; left set, it would let a later continued run take up a state not
    // restored for it.
    modalStateRestored = false;
    // The modes start at rest, with the accelerations of the loads at the start.
    if (first == 0) {
        stepLoadBuilder(t);
        for (int32_t i = 0; i < p; ++i) {
            double sum = 0.0;
            for (int32_t e = 0; e < n; ++e) sum += solveState.loadVector[solveState.equationToDofMap[e]] * solveState.modeVectors[i][e];
            // With unit mass and no motion, the modal load is the acceleration. previous is the
            // displacement one step before the start: for sum = 3 and dt = 0.1 it is 0.015, and an
            // undamped central first step then gives -0.015 + 0.03 = 0.015.
            state[3 * (size_t)i] = sum;
            previous[i] = 0.5 * dt * dt * sum;
        }
    }
    for (int32_t step = first; step <= last; ++step) {
        t += computeDynamicStepIncrement(dt, step);
        // Central difference writes equilibrium at the time it starts from.
        stepLoadBuilder(central ? t - dt : t);
        for (int32_t i = 0; i < p; ++i) {
            double sum = 0.0;
            for (int32_t e = 0; e < n; ++e) sum += solveState.loadVector[solveState.equationToDofMap[e]] * solveState.modeVectors[i][e];
            load[i] = sum;
        }
        for (int32_t i = 0; i < p; ++i) {
            double* s = &state[3 * (size_t)i];
            if (central) {
                const double* c = &C[9 * (size_t)i];
                double after = c[0] * current[i] + c[1] * previous[i] + load[i] * L[3 * (size_t)i];
                s[1] = (after - previous[i]) * 0.5 / dt;
                s[0] = (after - 2 * current[i] + previous[i]) / (dt * dt);
                s[2] = after;
                previous[i] = current[i];
                current[i] = after;
                continue;
            }
            const double* c = &C[9 * (size_t)i];
            for (int r = 0; r < 3; ++r)
                next[r] = c[3 * r] * s[0] + c[3 * r + 1] * s[1] + c[3 * r + 2] * s[2] + load[i] * L[3 * (size_t)i + r];
            // The new values wait in next until all three rows have read the old state.
            s[0] = next[0], s[1] = next[1], s[2] = next[2];
        }
        // The load vector now takes the displacements, which is why the loads are rebuilt at each
        // step. The clearing matters for positions without an equation, which the loop does not
        // write.
        std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
        for (int32_t e = 0; e < n; ++e) {
            int32_t k = solveState.equationToDofMap[e];
            double d = 0.0, v = 0.0, acc = 0.0;
            for (int32_t i = 0; i < p; ++i) {
                const double* s = &state[3 * (size_t)i];
                acc += s[0] * solveState.modeVectors[i][e];
                v += s[1] * solveState.modeVectors[i][e];
                d += s[2] * solveState.modeVectors[i][e];
            }
            solveState.loadVector[k] = d;
            if (responseVelocity) responseVelocity[k] = v;
            if (responseAcceleration) responseAcceleration[k] = acc;
            if (staticPreloadDisplacement) solveState.loadVector[k] += staticPreloadDisplacement[k];
        }
        // Added over the whole vector, so positions without an equation get their values here too.
        if (solveState.displacementVector)
            for (int32_t k = 0; k < solveState.systemVectorLength; ++k) solveState.loadVector[k] += solveState.displacementVector[k];
        // Kept before the observer is called and before a stop can return, so the state of this
        // step is at hand either way. An observer that gives false ends the run as solved, a stop
        // request as stopped.
        modalStepState = state;
        modalCurrentDisplacement = current;
        modalPreviousDisplacement = previous;
        if (observer && !observer(step, t)) break;
        if (isStopRequested()) return statusStopped;
    }
    return statusSolved;
}
