// Material-nonlinear direct integration through the solve command: a bar of one
// plane-stress element (E A / L = 1000, nu = 0, free to contract) carrying a mass of 10
// at its free end (omega = 10), loaded at once by a force F along it. Elastic, it swings
// as (F / k)(1 - cos omega t), as the linear run does; elastic-perfectly plastic with a
// yield force Ry, it overshoots to Ry^2 / (2 k (Ry - F)) by the energy balance and then
// swings elastically by 2 (Ry - F) / k below that.
#include <gtest/gtest.h>

#include "analysis/options/analysis_options.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/drivers/nonlinear_dynamic_driver.h"
#include "analysis/constitutive/plastic_points.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "tests/analysis/base_motion_closed_form.h"
#include "tests/analysis/nonlinear_dynamic_models.h"
#include "tests/support/report_recorder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class NonlinearDynamic : public YieldingBarModel {};

struct SteppingCase {
    const char* name;
    int32_t solver;
    int16_t integration;
    int16_t stiffnessUpdate;
};

const SteppingCase steppingCases[] = {
    {"skyline, Newmark, tangent each iteration", solverSkyline, integrateNewmark, stiffnessEachIteration},
    {"sparse, Newmark, tangent each step", solverSparse, integrateNewmark, stiffnessEachIncrement},
    {"skyline, Newmark, constant stiffness", solverSkyline, integrateNewmark, stiffnessConstant},
    {"skyline, Wilson theta, tangent each step", solverSkyline, integrateWilsonTheta, stiffnessEachIncrement},
};

TEST_F(NonlinearDynamic, AnElasticBarSwingsAsTheClosedFormAndAsTheLinearRun) {
    const double F = 0.5;
    for (const SteppingCase& c : steppingCases) {
        SCOPED_TRACE(c.name);
        std::vector<double> times, nonlinear, linear;
        for (int pass = 0; pass < 2; ++pass) {
            clearModelTables();
            clearAllDynamicMotionAssignments();
            buildBar(1e20, F);
            setSteps(c.integration, 599, 5);
            analysisSettings.materialNonlinear = pass == 0 ? 1 : 0;
            analysisSettings.stiffnessUpdate = c.stiffnessUpdate;
            ReportRecorder reports;
            solve(c.solver);
            for (const std::string& text : reports.notices()) ADD_FAILURE() << text;
            ASSERT_EQ(analysisSetup.solutionState, statusSolved);
            readHistory(&times, pass == 0 ? &nonlinear : &linear);
        }
        ASSERT_EQ(nonlinear.size(), 121u);   // step 1 and every fifth to 600
        ASSERT_EQ(linear.size(), nonlinear.size());
        const double peak = 2 * F / barStiffness;
        for (size_t k = 0; k < times.size(); ++k) {
            double exact = F / barStiffness * (1 - std::cos(barOmega * times[k]));
            EXPECT_NEAR(nonlinear[k], exact, 0.01 * peak) << "t = " << times[k];
            EXPECT_NEAR(nonlinear[k], linear[k], 1e-8 * peak) << "t = " << times[k];
        }
    }
}

// The same bar tied at each free node by a linear anchor (E A / L = 500) to a held node
// beyond it: the anchors carry the force they reached at the last step plus that of
// the step's stretch, so the nonlinear run swings as the linear one, with
// omega = sqrt((1000 + 2 500) / 10).
TEST_F(NonlinearDynamic, ABarTiedByAnchorsSwingsAsTheClosedFormAndAsTheLinearRun) {
    const double F = 0.5, ka = 500.0, k = barStiffness + 2 * ka, omega = std::sqrt(k / barMass);
    std::vector<double> times, nonlinear, linear;
    for (int pass = 0; pass < 2; ++pass) {
        clearModelTables();
        clearAllDynamicMotionAssignments();
        buildBar(1e20, F);
        PropertySet* tie = material(elementAnchor, ka, 0.0);
        tie->parameters.sectionArea[0] = 1.0;
        for (Node* tip : {tipNode, tipNode2}) {
            Node* beyond = node(2, tip->coordinates[1]);
            beyond->boundarySet = support(3);
            edge({tip, beyond})->lineElements[0]->propertySet = tie;
        }
        setSteps(integrateNewmark, 599, 5);
        analysisSettings.materialNonlinear = pass == 0 ? 1 : 0;
        analysisSettings.stiffnessUpdate = stiffnessEachIncrement;
        ReportRecorder reports;
        solve(solverSkyline);
        for (const std::string& text : reports.notices()) ADD_FAILURE() << text;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        readHistory(&times, pass == 0 ? &nonlinear : &linear);
    }
    ASSERT_EQ(linear.size(), nonlinear.size());
    ASSERT_GT(nonlinear.size(), 100u);
    const double peak = 2 * F / k;
    // Steps of a two-hundredth of the bar's own period: 0.03 of this one's.
    for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_NEAR(nonlinear[i], F / k * (1 - std::cos(omega * times[i])), 0.03 * peak) << "t = " << times[i];
        EXPECT_NEAR(nonlinear[i], linear[i], 1e-8 * peak) << "t = " << times[i];
    }
}

// The mass and damping terms of the balance: a bar with a mass of its own, consistent,
// and Rayleigh damping steps as the linear run does while it stays elastic.
TEST_F(NonlinearDynamic, AnElasticBarWithConsistentMassAndDampingStepsAsTheLinearRun) {
    for (int16_t integration : {integrateNewmark, integrateWilsonTheta}) {
        SCOPED_TRACE(integration);
        std::vector<double> times, nonlinear, linear;
        for (int pass = 0; pass < 2; ++pass) {
            clearModelTables();
            clearAllDynamicMotionAssignments();
            buildBar(1e20, 0.5);
            for (int k = 0; k < 2; ++k) barSet->parameters.unitWeight[k] = 50.0;
            setSteps(integration, 199, 5);
            dynamicSettings.massKind = consistentMass;
            dynamicSettings.dampingOption = dampingRayleigh;
            dynamicSettings.massDamping = 0.5;
            dynamicSettings.stiffnessDamping = 0.002;
            storeDynamicSettingsInModel();
            analysisSettings.materialNonlinear = pass == 0 ? 1 : 0;
            ReportRecorder reports;
            solve(solverSparse);
            for (const std::string& text : reports.notices()) ADD_FAILURE() << text;
            ASSERT_EQ(analysisSetup.solutionState, statusSolved);
            readHistory(&times, pass == 0 ? &nonlinear : &linear);
        }
        ASSERT_EQ(linear.size(), nonlinear.size());
        double peak = *std::max_element(linear.begin(), linear.end());
        ASSERT_GT(peak, 0.0);
        for (size_t k = 0; k < times.size(); ++k) EXPECT_NEAR(nonlinear[k], linear[k], 1e-8 * peak) << "t = " << times[k];
    }
}

TEST_F(NonlinearDynamic, AYieldingBarOvershootsToItsEnergyBalanceAndSwingsBelowIt) {
    const double Ry = 1.0, F = 0.75 * Ry;
    const double top = Ry * Ry / (2 * barStiffness * (Ry - F)), bottom = top - 2 * (Ry - F) / barStiffness;
    for (const SteppingCase& c : steppingCases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        clearAllDynamicMotionAssignments();
        buildBar(Ry, F);
        setSteps(c.integration, 599, 1);
        analysisSettings.stiffnessUpdate = c.stiffnessUpdate;
        ReportRecorder reports;
        solve(c.solver);
        for (const std::string& text : reports.notices()) ADD_FAILURE() << text;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        std::vector<double> times, u;
        readHistory(&times, &u);
        ASSERT_EQ(u.size(), 600u);
        // The overshoot comes within the first period, the swing back half a period later;
        // the later swings stay between the two.
        size_t highest = 0;
        for (size_t k = 0; k < u.size() && times[k] < barPeriod; ++k)
            if (u[k] > u[highest]) highest = k;
        EXPECT_NEAR(u[highest], top, 0.01 * top);
        double lowest = u[highest];
        for (size_t k = highest; k < u.size() && times[k] < times[highest] + 0.6 * barPeriod; ++k)
            lowest = std::fmin(lowest, u[k]);
        EXPECT_NEAR(lowest, bottom, 0.01 * top);
        EXPECT_NEAR(*std::max_element(u.begin(), u.end()), top, 0.01 * top);
        EXPECT_NEAR(*std::min_element(u.begin() + highest, u.end()), bottom, 0.01 * top);
        // The steps keep whether the bar has yielded: elastic at first, yielded from the
        // overshoot on; at the overshoot the bar carries its yield stress.
        const ResultStepList& list = resultArea.resultStepCatalogue[dynamicStepList];
        FILE* file = fopen(path().c_str(), "rb");
        ASSERT_TRUE(file && readResultDirectory(file, list.offsets[highest]));
        fclose(file);
        std::vector<double> sx = component(resultStresses, 0);
        ASSERT_FALSE(sx.empty());
        for (double v : sx) EXPECT_NEAR(v, Ry, 0.01 * Ry);
        EXPECT_EQ(list.stepFlags[0], 0);
        EXPECT_EQ(list.stepFlags[highest], 1);
        EXPECT_EQ(list.stepFlags[list.count - 1], 1);
    }
}

// A step that does not reach balance within its iterations is told once, its stored
// result marked, and the run goes on to its last step.
TEST_F(NonlinearDynamic, AStepOutOfBalanceIsToldOnceMarkedAndTheRunGoesOn) {
    buildBar(1.0, 0.75);
    setSteps(integrateNewmark, 199, 1);
    analysisSettings.stiffnessUpdate = stiffnessConstant;
    analysisSettings.iterationsPerStep = 1;
    ReportRecorder reports;
    solve(solverSkyline);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(reports.notices().size(), 1u);
    EXPECT_EQ(reports.notices()[0], "The applied load exceeds the resisting capacity!");
    const ResultStepList& list = resultArea.resultStepCatalogue[dynamicStepList];
    ASSERT_EQ(list.count, 200);
    EXPECT_EQ(list.stepFlags[0], 0);   // elastic: one solve on the elastic stiffness balances it
    EXPECT_NE(std::find(list.stepFlags, list.stepFlags + list.count, 2), list.stepFlags + list.count);
}

// A force of 1.5 Ry comes within one step a hundred periods long, so that the mass
// hardly helps and the step cannot be balanced. With a failure or a safety factor asked
// for, the failing increment is halved until the share of the step's load the bar carries
// is found, Ry / F, and the step is stored there, the bar stretched to its yield Ry / k;
// the safety-factor search shows no notice. Without a search the step stays unbalanced
// at the whole load.
TEST_F(NonlinearDynamic, AFactorSearchFindsTheShareOfAStepsLoadTheBarCarries) {
    const double Ry = 1.0, F = 1.5;
    struct Case {
        const char* name;
        uint8_t failureFactor, safetyFactor;
        size_t notices;
        double factor;
    } cases[] = {
        {"failure factor", 1, 0, 1, Ry / F},
        {"safety factor", 1, 1, 0, Ry / F},
        {"no search", 0, 0, 1, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        clearAllDynamicMotionAssignments();
        buildBar(Ry, F);
        setSteps(integrateNewmark, 2, 1);
        dynamicSettings.timeStep = 100 * barPeriod;
        storeDynamicSettingsInModel();
        attributeSetTables.loadSetTable[attributeSetTables.loadSetCount - 1]->stepTable->times[0] =
            dynamicSettings.timeStep;
        analysisSettings.stiffnessUpdate = stiffnessConstant;
        analysisSettings.iterationsPerStep = 10;
        analysisSettings.failureFactorAnalysis = c.failureFactor;
        analysisSettings.safetyFactorAnalysis = c.safetyFactor;
        ReportRecorder reports;
        solve(solverSkyline);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(reports.notices().size(), c.notices);
        const ResultStepList& list = resultArea.resultStepCatalogue[dynamicStepList];
        ASSERT_EQ(list.count, 3);
        EXPECT_EQ(list.stepFlags[0], 2);
        EXPECT_NEAR(list.factors[0], c.factor, 1e-4 * c.factor);
        if (!c.failureFactor) continue;
        std::vector<double> times, u;
        readHistory(&times, &u);
        ASSERT_EQ(u.size(), 3u);
        EXPECT_NEAR(u[0], Ry / barStiffness, 1e-3 * Ry / barStiffness);
    }
}

// A held end that moves strains the bar through the points themselves. Shaken as
// A sin(W t), the elastic bar's free end follows m u'' + k (u - A sin W t) = 0 from rest,
// u = A w^2 / (w^2 - W^2) (sin W t - (W / w) sin w t), as the linear run does.
TEST_F(NonlinearDynamic, AShakenHeldEndSwingsTheElasticBarAsTheClosedFormAndAsTheLinearRun) {
    const double A = 0.01, W = 6.0, w2 = barOmega * barOmega;
    for (const SteppingCase& c : steppingCases) {
        SCOPED_TRACE(c.name);
        std::vector<double> times, nonlinear, linear, base;
        for (int pass = 0; pass < 2; ++pass) {
            clearModelTables();
            clearAllDynamicMotionAssignments();
            buildBar(1e20, 0.0);
            shakeHarmonically(baseNode, A, W);
            baseNode2->dynamicMotionSet = baseNode->dynamicMotionSet;
            setSteps(c.integration, 599, 5);
            analysisSettings.materialNonlinear = pass == 0 ? 1 : 0;
            analysisSettings.stiffnessUpdate = c.stiffnessUpdate;
            ReportRecorder reports;
            solve(c.solver);
            for (const std::string& text : reports.notices()) ADD_FAILURE() << text;
            ASSERT_EQ(analysisSetup.solutionState, statusSolved);
            readHistory(&times, pass == 0 ? &nonlinear : &linear, pass == 0 ? &base : nullptr);
        }
        ASSERT_EQ(nonlinear.size(), 121u);
        ASSERT_EQ(linear.size(), nonlinear.size());
        const double peak = A * w2 / (w2 - W * W) * (1 + W / barOmega);
        for (size_t k = 0; k < times.size(); ++k) {
            double t = times[k];
            double exact = A * w2 / (w2 - W * W) * (std::sin(W * t) - W / barOmega * std::sin(barOmega * t));
            EXPECT_NEAR(nonlinear[k], exact, 0.01 * peak) << "t = " << t;
            EXPECT_NEAR(nonlinear[k], linear[k], 1e-8 * peak) << "t = " << t;
            EXPECT_NEAR(base[k], A * std::sin(W * t), 1e-6 * A) << "t = " << t;
        }
    }
}

// An elastic bar weighing 6 itself under the tip's 10, consistent mass and Rayleigh
// damping: the held end's inertia and damping reach the tip through the bar, in the
// nonlinear run as in the linear one. The tip carries 10 + 6 / 3, the held end's motion
// drives 10 + 6 / 3 + 6 / 6 of it.
TEST_F(NonlinearDynamic, AnAcceleratedHeldEndDrivesABarWithItsOwnMassAndDampingAsTheLinearRun) {
    const double density = 6.0, a = 0.075, alpha = 0.5, beta = 0.002;
    const double m = barMass + density / 3, mLoaded = m + density / 6;
    for (const SteppingCase& c : steppingCases) {
        SCOPED_TRACE(c.name);
        std::vector<double> times, nonlinear, linear, base;
        for (int pass = 0; pass < 2; ++pass) {
            clearModelTables();
            clearAllDynamicMotionAssignments();
            buildBar(1e20, 0.0);
            barSet->parameters.unitWeight[0] = density;
            moveHeldEnd(constantAcceleration(a), baseNode, baseNode2);
            setSteps(c.integration, 599, 5);
            dynamicSettings.massKind = consistentMass;
            dynamicSettings.dampingOption = dynamicSettings.keptDampingOption = dampingRayleigh;
            dynamicSettings.massDamping = alpha;
            dynamicSettings.stiffnessDamping = beta;
            storeDynamicSettingsInModel();
            analysisSettings.materialNonlinear = pass == 0 ? 1 : 0;
            analysisSettings.stiffnessUpdate = c.stiffnessUpdate;
            ReportRecorder reports;
            solve(c.solver);
            for (const std::string& text : reports.notices()) ADD_FAILURE() << text;
            ASSERT_EQ(analysisSetup.solutionState, statusSolved);
            readHistory(&times, pass == 0 ? &nonlinear : &linear, pass == 0 ? &base : nullptr);
        }
        ASSERT_EQ(nonlinear.size(), 121u);
        ASSERT_EQ(linear.size(), nonlinear.size());
        double peak = 0.0;
        for (double t : times) peak = std::fmax(peak, std::fabs(acceleratedBaseStretch(m, mLoaded, barStiffness, alpha, beta, a, t)));
        for (size_t k = 0; k < times.size(); ++k) {
            double t = times[k], exact = acceleratedBaseStretch(m, mLoaded, barStiffness, alpha, beta, a, t);
            EXPECT_NEAR(nonlinear[k] - base[k], exact, 0.01 * peak) << "t = " << t;
            EXPECT_NEAR(nonlinear[k], linear[k], 1e-8 * peak) << "t = " << t;
        }
    }
}

// A held end accelerated at a loads the bar as a force m a applied at once would, by
// the stretch s = u - u_g: yielding at Ry with m a = 0.75 Ry, s overshoots to
// Ry^2 / (2 k (Ry - m a)) and swings back by 2 (Ry - m a) / k.
TEST_F(NonlinearDynamic, AnAcceleratedHeldEndYieldsTheBarAsTheEnergyBalanceSays) {
    const double Ry = 1.0, F = 0.75 * Ry, a = -F / barMass;
    const double top = Ry * Ry / (2 * barStiffness * (Ry - F)), bottom = top - 2 * (Ry - F) / barStiffness;
    for (const SteppingCase& c : steppingCases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        clearAllDynamicMotionAssignments();
        buildBar(Ry, 0.0);
        moveHeldEnd(constantAcceleration(a), baseNode, baseNode2);
        setSteps(c.integration, 599, 1);
        analysisSettings.stiffnessUpdate = c.stiffnessUpdate;
        ReportRecorder reports;
        solve(c.solver);
        for (const std::string& text : reports.notices()) ADD_FAILURE() << text;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        std::vector<double> times, u, base, stretch;
        readHistory(&times, &u, &base);
        ASSERT_EQ(u.size(), 600u);
        for (size_t k = 0; k < u.size(); ++k) {
            EXPECT_NEAR(base[k], 0.5 * a * times[k] * times[k], 1e-6) << "t = " << times[k];
            stretch.push_back(u[k] - base[k]);
        }
        size_t highest = 0;
        for (size_t k = 0; k < stretch.size() && times[k] < barPeriod; ++k)
            if (stretch[k] > stretch[highest]) highest = k;
        EXPECT_NEAR(stretch[highest], top, 0.01 * top);
        EXPECT_NEAR(*std::max_element(stretch.begin(), stretch.end()), top, 0.01 * top);
        EXPECT_NEAR(*std::min_element(stretch.begin() + highest, stretch.end()), bottom, 0.01 * top);
        const ResultStepList& list = resultArea.resultStepCatalogue[dynamicStepList];
        EXPECT_EQ(list.stepFlags[0], 0);
        EXPECT_EQ(list.stepFlags[list.count - 1], 1);
    }
}

// The static sets stand from the start: a bar that carries a static force and a
// transient one swings about the static deflection by the transient one alone.
TEST_F(NonlinearDynamic, StaticLoadsStandBalancedFromTheStart) {
    const double Fs = 0.3, F = 0.2;
    buildBar(1e20, F);
    load(loadNodalForce, loadDirectionX, Fs / 2, loadObjectNodes, {tipNode, tipNode2});
    setSteps(integrateNewmark, 199, 5);
    ReportRecorder reports;
    solve(solverSkyline);
    for (const std::string& text : reports.notices()) ADD_FAILURE() << text;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<double> times, u;
    readHistory(&times, &u);
    for (size_t k = 0; k < times.size(); ++k) {
        double exact = Fs / barStiffness + F / barStiffness * (1 - std::cos(barOmega * times[k]));
        EXPECT_NEAR(u[k], exact, 0.01 * 2 * F / barStiffness) << "t = " << times[k];
    }
}

// What the nonlinear stepping cannot take is refused before anything runs.
TEST_F(NonlinearDynamic, RefusesWhatItCannotStep) {
    struct Case {
        const char* name;
        int16_t method, integration;
        bool viscoplastic, displacedSupport;
    } cases[] = {
        {"central difference", solveByDirectIntegration, integrateCentralDifference, false, false},
        {"mode superposition", solveByModeSuperposition, integrateNewmark, false, false},
        {"visco-plastic method", solveByDirectIntegration, integrateNewmark, true, false},
        {"support held at a displacement", solveByDirectIntegration, integrateNewmark, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        clearAllDynamicMotionAssignments();
        buildBar(1.0, 0.5);
        setSteps(c.integration, 9, 1);
        dynamicSettings.solutionMethod = c.method;
        storeDynamicSettingsInModel();
        analysisSettings.viscoPlastic = c.viscoplastic ? 1 : 0;
        if (c.displacedSupport) baseNode->boundarySet->dofValue[0] = 0.01;
        ReportRecorder reports;
        analysisSetup.solutionState = 1;
        solve(solverSkyline);
        analysisSettings.viscoPlastic = 0;
        EXPECT_EQ(analysisSetup.solutionState, 1);
        ASSERT_EQ(reports.notices().size(), 1u);
        EXPECT_EQ(reports.notices()[0], "This analysis is not available in this version of the program yet.");
    }
}

}  // namespace
