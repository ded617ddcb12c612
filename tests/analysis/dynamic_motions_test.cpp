// Supports that move during a direct integration: a mass on a bar whose far end is
// shaken (a harmonic displacement) or accelerated (a table of constant acceleration),
// solved through the solve command and checked against the closed forms of a base-
// excited oscillator, m u'' + k (u - u_g(t)) = 0 from rest.
#include <gtest/gtest.h>

#include "analysis/drivers/dynamic_loads.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "tests/analysis/base_motion_closed_form.h"
#include "tests/analysis/frame_models.h"
#include "tests/support/report_recorder.h"
#include "attributes/records/loads.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr double barStiffness = 800.0, nodalMass = 2.0;   // omega = 20
const double omega = std::sqrt(barStiffness / nodalMass), period = 2 * M_PI / omega;
constexpr double shakeAmplitude = 0.01, shakeFrequency = 12.0, baseAcceleration = 0.5;

struct MotionCase {
    const char* name;
    int16_t kind;
    int16_t integration;
    int32_t solver;
    // Base and mass displacements at time t.
    std::function<double(double)> base, mass;
};

double shakenMass(double t) {
    double w2 = omega * omega, W = shakeFrequency;
    return shakeAmplitude * w2 / (w2 - W * W) * (std::sin(W * t) - W / omega * std::sin(omega * t));
}
double shakenBase(double t) { return shakeAmplitude * std::sin(shakeFrequency * t); }
double acceleratedBase(double t) { return 0.5 * baseAcceleration * t * t; }
double acceleratedMass(double t) {
    return acceleratedBase(t) - baseAcceleration / (omega * omega) * (1 - std::cos(omega * t));
}

class MovingSupport : public FrameModel {
protected:
    void TearDown() override {
        resetDynamicSettings();
        analysisSettings.dynamic = 0;
        clearAllDynamicMotionAssignments();
        FrameModel::TearDown();
    }
    // A bar of stiffness k from the base (0, 0) to a mass at (1, 0), both held vertically.
    void build(int16_t motionKind) {
        useKind(elementTruss2d);
        analysisSettings.dynamic = 1;
        base = node(0, 0);
        tip = node(1, 0);
        bar = section(barStiffness, 1.0, 0.0, elementTruss2d);
        members({base, tip}, bar);
        base->boundarySet = tip->boundarySet = support(2);
        DynamicMotionSet* mass = appendDynamicMotionSet();
        mass->motionType = motionNodalMass;
        mass->values[0] = nodalMass;
        tip->dynamicMotionSet = mass;
        DynamicMotionSet* motion = appendDynamicMotionSet();
        motion->motionType = motionKind;
        if (motionKind == motionDisplacement) {
            motion->motionState = motionHarmonic;
            motion->values[0] = shakeAmplitude;
            motion->harmonicFrequency = shakeFrequency;
        } else {
            motion->motionState = motionTable;
            allocateMotionHistory(motion, 2);
            motion->times[0] = 0.0, motion->times[1] = 100.0;
            motion->rows[0] = motion->rows[motionDirectionCount] = baseAcceleration;
        }
        base->dynamicMotionSet = motion;
    }
    void stepThreePeriods(int16_t integration, double dt = period / 200) {
        resetDynamicSettings();
        dynamicSettings.solutionMethod = solveByDirectIntegration;
        dynamicSettings.integrationMethod = integration;
        dynamicSettings.massKind = lumpedMass;
        dynamicSettings.timeStep = dt;
        dynamicSettings.lastStep = 599;
        dynamicSettings.saveEvery = 1;
        dynamicSettings.saveInterval = 5;
        storeDynamicSettingsInModel();
    }
    // The x displacement of a node at stored step k.
    double storedX(int32_t k, const Node* n) {
        const ResultStepList& list = resultArea.resultStepCatalogue[dynamicStepList];
        FILE* file = fopen(path().c_str(), "rb");
        EXPECT_TRUE(file && readResultDirectory(file, list.offsets[k]));
        if (file) fclose(file);
        return nodeValues(resultNodalValues, n, 2)[0];
    }
    Node *base = nullptr, *tip = nullptr;
    PropertySet* bar = nullptr;
};

// A bar with mass of its own under the tip's mass, damped by Rayleigh's C = alpha M + beta K.
struct AcceleratedBaseCase {
    const char* name;
    int16_t integration, massKind;
    int32_t solver;
    double density, alpha, beta;

    // The tip's mass M_ff, and with the bar's coupling M_fp of its ends.
    double tipMass() const { return nodalMass + density * (massKind == consistentMass ? 1.0 / 3 : 0.5); }
    double loadedMass() const { return tipMass() + (massKind == consistentMass ? density / 6 : 0.0); }
    double omega() const { return std::sqrt(barStiffness / tipMass()); }
    double stretch(double t) const {
        return acceleratedBaseStretch(tipMass(), loadedMass(), barStiffness, alpha, beta, baseAcceleration, t);
    }
};

TEST_F(MovingSupport, TheMassFollowsTheBaseExcitedOscillator) {
    const MotionCase cases[] = {
        {"shaken, Newmark", motionDisplacement, integrateNewmark, solverSkyline, shakenBase, shakenMass},
        {"shaken, central difference", motionDisplacement, integrateCentralDifference, solverSkyline, shakenBase,
         shakenMass},
        {"shaken, Wilson theta", motionDisplacement, integrateWilsonTheta, solverSkyline, shakenBase, shakenMass},
        {"accelerated, Newmark, sparse", motionAcceleration, integrateNewmark, solverSparse, acceleratedBase,
         acceleratedMass},
    };
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(c.name);
        clearAllDynamicMotionAssignments();
        clearModelTables();
        build(c.kind);
        stepThreePeriods(c.integration);
        ReportRecorder reports;
        solve(c.solver);
        for (const std::string& text : reports.notices()) ADD_FAILURE() << text;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const ResultStepList& list = resultArea.resultStepCatalogue[dynamicStepList];
        ASSERT_EQ(list.count, 121);   // step 1 and every fifth step to 600
        // The stretch of the bar is what the oscillator answers; its peak sets the scale.
        double peak = 0.0;
        for (int32_t k = 0; k < list.count; ++k)
            peak = std::fmax(peak, std::fabs(c.mass(list.stepValues[k]) - c.base(list.stepValues[k])));
        ASSERT_GT(peak, 0.0);
        for (int32_t k = 0; k < list.count; ++k) {
            double t = list.stepValues[k];
            double u = storedX(k, base), w = storedX(k, tip);
            EXPECT_NEAR(u, c.base(t), 1e-9 * (1 + std::fabs(c.base(t)))) << "base at t = " << t;
            EXPECT_NEAR(w - u, c.mass(t) - c.base(t), 0.01 * peak) << "stretch at t = " << t;
        }
    }
}

// The base's inertia and damping reach the free tip through the bar's consistent mass
// and through stiffness- and mass-proportional damping, not only through its stiffness.
TEST_F(MovingSupport, TheBarsOwnMassAndDampingCarryTheBaseMotionToTheTip) {
    const AcceleratedBaseCase cases[] = {
        {"consistent, Newmark", integrateNewmark, consistentMass, solverSkyline, 1.2, 0.0, 0.0},
        {"consistent, central difference", integrateCentralDifference, consistentMass, solverSkyline, 1.2, 0.0, 0.0},
        {"lumped, stiffness damping, Newmark, sparse", integrateNewmark, lumpedMass, solverSparse, 0.0, 0.0, 0.005},
        {"consistent, stiffness damping, Wilson theta", integrateWilsonTheta, consistentMass, solverSkyline, 1.2, 0.0,
         0.005},
        {"consistent, Rayleigh, Newmark, sparse", integrateNewmark, consistentMass, solverSparse, 1.2, 0.5, 0.002},
    };
    for (const AcceleratedBaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        clearAllDynamicMotionAssignments();
        clearModelTables();
        build(motionAcceleration);
        bar->parameters.unitWeight[0] = c.density;
        stepThreePeriods(c.integration, 2 * M_PI / c.omega() / 200);
        dynamicSettings.massKind = c.massKind;
        if (c.alpha != 0.0 || c.beta != 0.0) {
            dynamicSettings.dampingOption = dynamicSettings.keptDampingOption = dampingRayleigh;
            dynamicSettings.massDamping = c.alpha;
            dynamicSettings.stiffnessDamping = c.beta;
        }
        storeDynamicSettingsInModel();
        ReportRecorder reports;
        solve(c.solver);
        for (const std::string& text : reports.notices()) ADD_FAILURE() << text;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const ResultStepList& list = resultArea.resultStepCatalogue[dynamicStepList];
        ASSERT_EQ(list.count, 121);
        double peak = 0.0;
        for (int32_t k = 0; k < list.count; ++k) peak = std::fmax(peak, std::fabs(c.stretch(list.stepValues[k])));
        ASSERT_GT(peak, 0.0);
        for (int32_t k = 0; k < list.count; ++k) {
            double t = list.stepValues[k];
            double u = storedX(k, base), w = storedX(k, tip);
            EXPECT_NEAR(u, acceleratedBase(t), 1e-9 * (1 + acceleratedBase(t))) << "base at t = " << t;
            EXPECT_NEAR(w - u, c.stretch(t), 0.01 * peak) << "stretch at t = " << t;
        }
    }
}

}  // namespace

namespace {

// The base held at x = d from the start (a prescribed support displacement, no motion
// set): the mass follows m u'' + k (u - d) = 0 from rest, u = d (1 - cos omega t), by
// mode superposition as by direct integration, and the base reads d in both. The tip is
// the model's one free equation, so its one mode comes from a subspace of one vector.
TEST_F(MovingSupport, APrescribedSupportDisplacementIsAddedToTheModalResponse) {
    const double d = 0.02, values[2] = {d, 0.0};
    std::vector<double> tipBy[2];
    for (int16_t method : {solveByModeSuperposition, solveByDirectIntegration}) {
        SCOPED_TRACE(method == solveByModeSuperposition ? "mode superposition" : "direct integration");
        clearAllDynamicMotionAssignments();
        clearModelTables();
        build(motionDisplacement);
        base->dynamicMotionSet = nullptr;
        base->boundarySet = support(3, values);
        stepThreePeriods(integrateNewmark);
        dynamicSettings.solutionMethod = method;
        dynamicSettings.modeCount = 1;
        storeDynamicSettingsInModel();
        ReportRecorder reports;
        solve(solverSkyline);
        for (const std::string& text : reports.notices()) ADD_FAILURE() << text;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const ResultStepList& list = resultArea.resultStepCatalogue[dynamicStepList];
        ASSERT_EQ(list.count, 121);
        for (int32_t k = 0; k < list.count; ++k) {
            double t = list.stepValues[k];
            EXPECT_NEAR(storedX(k, base), d, 1e-12) << "base at t = " << t;
            double w = storedX(k, tip);
            EXPECT_NEAR(w, d * (1 - std::cos(omega * t)), 0.01 * 2 * d) << "mass at t = " << t;
            tipBy[method == solveByModeSuperposition ? 0 : 1].push_back(w);
        }
    }
    ASSERT_EQ(tipBy[0].size(), tipBy[1].size());
    for (size_t k = 0; k < tipBy[0].size(); ++k) EXPECT_NEAR(tipBy[0][k], tipBy[1][k], 1e-8 * 2 * d) << k;
}

}  // namespace

namespace {

// A mass on a Hertz spring of k along X, held across by a bar to a fixed node, under a
// static force P: the run starts from the static state and the mass rests at P / k at
// every stored step. The set's radio on "Tangent", "Z" or "X": saved and opened again,
// the set keeps it and the same run gives the same spring forces.
TEST_F(MovingSupport, AHertzSpringRunsToTheSameForcesAfterSaveAndOpen) {
    constexpr double P = 4.0;
    for (uint16_t direction : {springAlongTangent, springAlongZ, springAlongX}) {
        SCOPED_TRACE(direction);
        if (direction != springAlongTangent) {
            TearDown();
            SetUp();
        }
        useKind(elementTruss2d);
        analysisSettings.dynamic = 1;
        tip = node(0, 0);
        Node* far = node(0.25, 0);
        PropertySet* hertz = material(elementHertzSpring, barStiffness, 0.0);
        hertz->parameters.sectionArea[0] = 0.25;
        hertz->directionCode = direction;
        members({tip, far}, hertz);
        Node* anchor = node(0, 1);
        members({tip, anchor}, section(barStiffness, 1.0, 0.0, elementTruss2d));
        tip->boundarySet = support(2);
        far->boundarySet = anchor->boundarySet = support(3);
        DynamicMotionSet* mass = appendDynamicMotionSet();
        mass->motionType = motionNodalMass;
        mass->values[0] = nodalMass;
        tip->dynamicMotionSet = mass;
        load(loadNodalForce, loadDirectionX, P, loadObjectNodes, {tip});
        stepThreePeriods(integrateNewmark);

        // The stored line-element forces of every stored step; the mass's place against the closed form.
        auto run = [this](bool closedForm) {
            ReportRecorder reports;
            solve(solverSkyline);
            for (const std::string& text : reports.notices()) ADD_FAILURE() << text;
            EXPECT_EQ(analysisSetup.solutionState, statusSolved);
            const ResultStepList& list = resultArea.resultStepCatalogue[dynamicStepList];
            std::vector<double> forces;
            for (int32_t k = 0; k < list.count; ++k) {
                double u = storedX(k, tip), t = list.stepValues[k];
                std::vector<double> f = component(resultLineElements, 0);
                forces.insert(forces.end(), f.begin(), f.end());
                if (closedForm) EXPECT_NEAR(u, P / barStiffness, 1e-9 * P / barStiffness) << t;
            }
            return forces;
        };
        const std::vector<double> before = run(true);
        ASSERT_FALSE(before.empty());
        saveModel();
        ASSERT_TRUE(openModelFile(path().c_str()));
        EXPECT_EQ(attributeSetTables.propertySetTable[0]->directionCode, direction);
        // The opened model has nodes of its own: the tip is found again at the origin.
        tip = nullptr;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i]->coordinates[0] == 0 && modelTables.nodeTable[i]->coordinates[1] == 0)
                tip = modelTables.nodeTable[i];
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(run(false), before);
    }
}

}  // namespace
