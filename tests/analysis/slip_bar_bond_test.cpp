// Slip bars in material-nonlinear static runs: the bond law caps the bond stress, and a
// bar pulled out of a held block carries the bond stresses that its equilibrium gives,
// kept in the step's slot 19 and read back from it.
#include <gtest/gtest.h>

#include "tests/analysis/slip_bar_models.h"
#include "tests/analysis/nonlinear_dynamic_models.h"
#include "tests/analysis/solved_model_fixture.h"

#include "analysis/elements/line_elements.h"
#include "analysis/recovery/slip_bar_forces.h"
#include "analysis/solvers/solver_status.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "platform/dialog_templates.h"
#include "shell/preferences.h"
#include "tests/support/running_frame.h"
#include "tests/support/test_support.h"

#include <cmath>

namespace {

class SlipBarBond : public SolvedModel {};

TEST_F(SlipBarBond, TheBondLawCapsTheStressAtItsLimit) {
    PropertySet* set = createPropertySet(elementSlipBar, 2);
    PropertyParameters& p = set->parameters;
    p.sectionArea[0] = 0.25, p.bondingPerimeter[0] = 0.5, p.bondStrength[0] = 2.0, p.yieldStress[0] = 1.0e6;
    // "Nonlinear bonding": strength times perimeter over area.
    const double capacity = 2.0 * 0.5 / 0.25;
    struct Case {
        const char* name;
        int16_t model;
        double yield, base, change, allowed;
    } cases[] = {
        {"linear keeps any change", 1, 1e6, 0.2, 50.0, 50.0},
        {"a change below 1e-15 is none", 1, 1e6, 0.2, 1e-16, 0.0},
        {"within the capacity", 2, 1e6, 1.0, 2.0, 2.0},
        {"past the capacity", 2, 1e6, 3.5, 1.0, 1.000001 * capacity - 3.5},
        {"past it the other way", 2, 1e6, -3.5, -1.0, -1.000001 * capacity + 3.5},
        {"the yield stress below the capacity limits", 2, 3.0, 0.0, 3.5, 1.000001 * 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set->materialModel = c.model;
        p.yieldStress[0] = c.yield;
        EXPECT_NEAR(limitBarStress(nullptr, set, c.base, c.change), c.allowed, 1e-12);
    }
    set->materialModel = 2;
    EXPECT_DOUBLE_EQ(computeBondCapacity(nullptr, set), capacity);
    // "Friction bonding" without a continuum pressing on the bar holds nothing.
    set->materialModel = 3;
    EXPECT_EQ(computeBondCapacity(nullptr, set), 0.0);
    EXPECT_EQ(limitBondStress(nullptr, set, 0.7), 0.0);
}

TEST_F(SlipBarBond, APulledBarCarriesTheBondStressesOfItsEquilibrium) {
    double elastic[2];
    SlipBarModel::elasticBondStresses(elastic);
    ASSERT_NEAR(elastic[0], 0.25, 1e-12);
    ASSERT_NEAR(elastic[1], 0.75, 1e-12);
    const double cap = 0.6;
    const double capped = SlipBarModel::P * SlipBarModel::axialElasticity / (2 * SlipBarModel::k * SlipBarModel::L) -
                          1.000001 * cap;
    struct Case {
        const char* name;
        int16_t model;
        double strength, near, far;
        int16_t increments;
        bool viscoplastic;
        bool geometric = false;
    } cases[] = {
        {"linear bond", 1, 0.0, elastic[0], elastic[1], 1, false},
        {"the pulled end's bond at its strength", 2, cap, capped, 1.000001 * cap, 1, false},
        // Elastic up to 0.8 of the load: the last increment takes the bond to its strength
        // from the stress the increments before left.
        {"the same in four increments", 2, cap, capped, 1.000001 * cap, 4, false},
        // The visco-plastic method reaches the same balance over its pseudo-time steps.
        {"linear bond, visco-plastic", 1, 0.0, elastic[0], elastic[1], 1, true},
        {"capped bond, visco-plastic", 2, cap, capped, 1.000001 * cap, 1, true},
        {"capped bond, visco-plastic in four increments", 2, cap, capped, 1.000001 * cap, 4, true},
        // On the displaced geometry: the bar only stretches along its own line, so its force
        // and its bonds are those of the linear run, and the bond law caps them as before.
        {"linear bond, displaced geometry", 1, 0.0, elastic[0], elastic[1], 1, false, true},
        {"capped bond, displaced geometry", 2, cap, capped, 1.000001 * cap, 1, false, true},
        {"capped bond, displaced geometry in four increments", 2, cap, capped, 1.000001 * cap, 4, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFreshModel();
        SlipBarModel model;
        model.build(c.model, c.strength);
        analysisSettings.viscoPlastic = c.viscoplastic ? 1 : 0;
        // A geometric-nonlinear run: the material-nonlinear one would take the model first.
        analysisSettings.geometricNonlinear = c.geometric ? 1 : 0;
        if (c.geometric) analysisSettings.materialNonlinear = 0;
        analysisSettings.loadIncrementCount = c.increments;
        setUniformLoadSteps(c.increments);
        SlipBarModel::addPull(model.bar[2]);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_EQ(elementScalarResultCount, 2);
        EXPECT_NEAR(elementScalarResults[0], c.near, 1e-6 * c.far);
        EXPECT_NEAR(elementScalarResults[1], c.far, 1e-6 * c.far);
        // The step's slot 19 gives them back.
        freeElementScalarResults();
        ASSERT_GT(resultArea.resultDirectory[resultSlipBars], 0);
        ASSERT_TRUE(readElementScalarResults());
        ASSERT_EQ(elementScalarResultCount, 2);
        EXPECT_NEAR(elementScalarResults[0], c.near, 1e-6 * c.far);
        EXPECT_NEAR(elementScalarResults[1], c.far, 1e-6 * c.far);
    }
    analysisSettings.viscoPlastic = 0;
    analysisSettings.geometricNonlinear = 0;
    analysisSettings.materialNonlinear = 1;
}

// A prescribed strain or a temperature rise held by the slip curve acts on the bars of its
// linked curve. The bar's end nodes take +P and -P along it (P = EA e, or -EA alpha dT),
// so u1 = 0 and u0 = -u2 = P / (k + EA): each bar carries P k / (k + EA) and the bonds
// the mean slips times 10 / L, +-P / (2 (k + EA)) 10 / L. With the bar's ends held too,
// the bars carry P and the bonds nothing.
TEST_F(SlipBarBond, ASlipCurvesStrainOrTemperatureActsOnItsBars) {
    const double EA = SlipBarModel::barEA, k = SlipBarModel::k, strain = 0.02, alpha = 1e-5, rise = 40.0;
    struct Case {
        const char* name;
        int16_t kind;
        double P;
        bool endsHeld;
    } cases[] = {
        {"prescribed strain", loadSelfStraining, EA * strain, false},
        {"prescribed strain, the bar's ends held", loadSelfStraining, EA * strain, true},
        {"temperature rise", loadThermal, -EA * alpha * rise, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFreshModel();
        SlipBarModel model;
        model.build(1, 0.0);
        for (Element* bar : {model.barCurve->lineElements[0], model.barCurve->lineElements[1]})
            bar->propertySet->parameters.thermalExpansion[0] = bar->propertySet->parameters.thermalExpansion[1] = alpha;
        if (c.endsHeld) model.bar[0]->boundarySet = model.bar[2]->boundarySet = model.heldNodes[0]->boundarySet;
        LoadSet* set = load(c.kind, loadNoDirection, c.kind == loadThermal ? rise : strain, loadObjectCurves,
                            {model.slipCurve});
        set->locationMode = 2;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        double N = c.endsHeld ? c.P : c.P * k / (k + EA);
        double tau = c.endsHeld ? 0.0 : 0.5 * c.P / (k + EA) * SlipBarModel::axialElasticity / SlipBarModel::L;
        for (int e = 0; e < 2; ++e) {
            const double* F = memberEndForcesOf(model.barCurve->lineElements[e]->lineElementNumber);
            // Tension pulls end 0 back and end 1 on.
            EXPECT_NEAR(F[6], N, 1e-9 * std::fabs(c.P)) << e;
            EXPECT_NEAR(F[0], -N, 1e-9 * std::fabs(c.P)) << e;
        }
        ASSERT_EQ(elementScalarResultCount, 2);
        EXPECT_NEAR(elementScalarResults[0], tau, 1e-9 * std::fabs(c.P));
        EXPECT_NEAR(elementScalarResults[1], -tau, 1e-9 * std::fabs(c.P));
    }
}

// The user solves, from the Solve menu, a bar bonded to a held block whose prescribed strain
// the slip curve holds (as it does when the strain was given to the curve before it became
// a slip bar): the bars carry EA e k / (k + EA) and the bonds +-EA e / (2 (k + EA)) 10 / L.
uint16_t slipOptionsSeen = 0;
void acceptRunOptions(WindowRef dialog, uint16_t number) {
    slipOptionsSeen = number;
    clickDialogButton(getDialogItem(dialog, itemOk));
}

using SlipBarBondMenu = InRunningFrame<SlipBarBond>;

TEST_F(SlipBarBondMenu, AStrainOnTheSlipCurveSolvedFromTheMenuStrainsItsBars) {
    solverPreferences.noticeOfCompletion = 1;
    const double EA = SlipBarModel::barEA, k = SlipBarModel::k, strain = 0.02, P = EA * strain;
    SlipBarModel model;
    model.build(1, 0.0);
    LoadSet* set = load(loadSelfStraining, loadNoDirection, strain, loadObjectCurves, {model.slipCurve});
    set->locationMode = 2;
    saveModel();
    slipOptionsSeen = 0;
    setModalDialogObserver(acceptRunOptions);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 60000);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(slipOptionsSeen, elastoPlasticOptions);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    bool completed = false;
    for (const RecordedBox& box : boxes.boxes()) completed = completed || box.text == "Processing completed successfully.";
    EXPECT_TRUE(completed);
    for (int e = 0; e < 2; ++e)
        EXPECT_NEAR(memberEndForcesOf(model.barCurve->lineElements[e]->lineElementNumber)[6], P * k / (k + EA), 1e-9 * P) << e;
    const double tau = 0.5 * P / (k + EA) * SlipBarModel::axialElasticity / SlipBarModel::L;
    ASSERT_EQ(elementScalarResultCount, 2);
    EXPECT_NEAR(elementScalarResults[0], tau, 1e-9 * P);
    EXPECT_NEAR(elementScalarResults[1], -tau, 1e-9 * P);
    saveScreenshot(mainFrameWindow, "slip-curve-strain-solved-from-menu");
}

// The slip elements join the nodes of the bar's curve to their own curve's: the model file
// keeps them, and the pair, and opens again (it was refused as damaged).
TEST_F(SlipBarBond, AModelWithASlipBarPairIsSavedAndOpensAgain) {
    SlipBarModel model;
    model.build(2, 0.6);
    saveModel();
    ASSERT_TRUE(readModelFile(path().c_str()));
    const Curve* slip = nullptr;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        if (curve->lineElementCount > 0 && isSlipBarElement(curve->lineElements[0])) slip = curve;
    }
    ASSERT_NE(slip, nullptr);
    ASSERT_EQ(slip->lineElementCount, 2);
    ASSERT_NE(slip->linkedCurve, nullptr);
    ASSERT_EQ(slip->linkedCurve->nodeCount, 3);
    for (int16_t e = 0; e < 2; ++e) {
        const Element* bond = slip->lineElements[e];
        ASSERT_EQ(bond->nodeCount, 4);
        EXPECT_EQ(bond->nodes[0], slip->linkedCurve->nodes[e]) << "the bar's nodes first";
        EXPECT_EQ(bond->nodes[1], slip->linkedCurve->nodes[e + 1]);
        EXPECT_EQ(bond->nodes[2], slip->nodes[e]);
        EXPECT_EQ(bond->nodes[3], slip->nodes[e + 1]);
    }
    EXPECT_EQ(slip->lineElements[0]->propertySet->materialModel, 2);
    EXPECT_DOUBLE_EQ(slip->lineElements[0]->propertySet->parameters.bondStrength[0], 0.6);
}

// Kept increments each store their own bond stresses: a linear bond's grow with the load.
TEST_F(SlipBarBond, EachKeptIncrementStoresItsBondStresses) {
    double elastic[2];
    SlipBarModel::elasticBondStresses(elastic);
    SlipBarModel model;
    model.build(1, 0.0);
    analysisSettings.keepIntermediateResults = 1;
    analysisSettings.loadIncrementCount = 4;
    setUniformLoadSteps(4);
    SlipBarModel::addPull(model.bar[2]);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& list = resultArea.resultStepCatalogue[nonlinearStepList];
    ASSERT_EQ(list.count, 4);
    for (int32_t k = 0; k < list.count; ++k) {
        SCOPED_TRACE(k);
        FILE* file = fopen(path().c_str(), "rb");
        ASSERT_TRUE(file && readResultDirectory(file, list.offsets[k]));
        fclose(file);
        ASSERT_TRUE(readElementScalarResults());
        double factor = (k + 1) / 4.0;
        EXPECT_NEAR(elementScalarResults[0], factor * elastic[0], 1e-6 * elastic[1]);
        EXPECT_NEAR(elementScalarResults[1], factor * elastic[1], 1e-6 * elastic[1]);
    }
}

// The pulled bar with a mass of 1 along it at each of its nodes and its pull applied at
// once, stepped by Newmark's method: each step's bond stress starts from the last one's,
// so the material-nonlinear run swings as the linear one does.
class SlipBarDynamic : public YieldingBarModel {};

TEST_F(SlipBarDynamic, APulledBarOnItsBondsSwingsAsTheLinearRun) {
    std::vector<double> runs[2];
    for (int pass = 0; pass < 2; ++pass) {
        clearModelTables();
        clearAllDynamicMotionAssignments();
        SlipBarModel model;
        model.build(1, 0.0);
        analysisSettings.dynamic = 1;
        analysisSettings.materialNonlinear = pass == 0 ? 1 : 0;
        analysisSettings.stiffnessUpdate = stiffnessEachIncrement;
        DynamicMotionSet* mass = appendDynamicMotionSet();
        mass->motionType = motionDirectionalMass;
        mass->values[0] = 1.0;
        for (Node* n : model.bar) n->dynamicMotionSet = mass;
        applyAtOnce(load(loadNodalForce, loadDirectionX, SlipBarModel::P, loadObjectNodes, {model.bar[2]}), SlipBarModel::P);
        setSteps(integrateNewmark, 399, 5);
        solve(solverSkyline);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const ResultStepList& list = resultArea.resultStepCatalogue[dynamicStepList];
        for (int32_t k = 0; k < list.count; ++k) {
            FILE* file = fopen(path().c_str(), "rb");
            ASSERT_TRUE(file && readResultDirectory(file, list.offsets[k]));
            fclose(file);
            runs[pass].push_back(nodeValues(resultNodalValues, model.bar[2], 2)[0]);
        }
    }
    ASSERT_GT(runs[0].size(), 50u);
    ASSERT_EQ(runs[0].size(), runs[1].size());
    double peak = 0.0;
    for (double u : runs[1]) peak = std::max(peak, std::fabs(u));
    ASSERT_GT(peak, 0.0);
    for (size_t k = 0; k < runs[0].size(); ++k) EXPECT_NEAR(runs[0][k], runs[1][k], 1e-8 * peak) << k;
}

}  // namespace
