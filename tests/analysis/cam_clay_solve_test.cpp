// A modified Cam-clay layer solved from its in-situ stresses: a laterally confined
// column (oedometer) of normally consolidated clay under a stiff overburden, loaded by
// a surcharge, against the closed-form settlement of the e - ln p' line.
#include <gtest/gtest.h>

#include "analysis/options/analysis_options.h"
#include "analysis/constitutive/material_presence.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/element_types.h"
#include "attributes/records/in_situ_stress.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "results/result_windows.h"
#include "results/stress_point_pick.h"
#include "results/yield_surface.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"
#include "tests/support/report_recorder.h"
#include "tests/support/running_frame.h"
#include "platform/dialog_templates.h"
#include "shell/preferences.h"
#include "shell/program_entry.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double gammaSoil = 10.0, surcharge = 100.0;
constexpr double M = 1.2, lambda = 0.05, kappa = 0.01, nu = 0.3, e0 = 1.0;
constexpr double clayTop = 2.0, groundTop = 12.0;

// The stress ratio q/p' that one-dimensional compression keeps on the modified
// Cam-clay surface: the deviatoric strain, elastic plus plastic, is 2/3 of the
// volumetric one.
double oedometricStressRatio() {
    auto excess = [](double eta) {
        double elastic = eta * kappa * (1.0 + nu) / (4.5 * (1.0 - 2.0 * nu));
        return elastic + (lambda - kappa) * 2.0 * eta / (M * M - eta * eta) - 2.0 / 3.0 * lambda;
    };
    double low = 0.0, high = M;
    for (int k = 0; k < 100; ++k) {
        double mid = 0.5 * (low + high);
        (excess(mid) > 0.0 ? high : low) = mid;
    }
    return 0.5 * (low + high);
}

// Settlement of the clay between the depths a and b: lambda / (1 + e0) times the
// integral of ln((gamma z + dq) / (gamma z)).
double closedFormSettlement(double a, double b) {
    auto F = [](double u) { return u * std::log(u) - u; };
    double integral = (F(gammaSoil * b + surcharge) - F(gammaSoil * a + surcharge) - F(gammaSoil * b) +
                       F(gammaSoil * a)) / gammaSoil;
    return lambda / (1.0 + e0) * integral;
}

class CamClaySolve : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        analysisSettings.materialNonlinear = 1;
        analysisSettings.geotechnical = 1;
        analysisSettings.geotechnicalMode = geotechnicalNormal;
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 30;
        analysisSettings.convergenceTolerance = 0.1;
        analysisSettings.stiffnessUpdate = 2;
        analysisSettings.failureFactorAnalysis = 0;
        analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.loadIncrementCount = 50;
        setUniformLoadSteps(50);
        // The field defined as the ground's weight, the unit weights being weights (" G=" 1).
        analysisSettings.inSituStressDefined = 1;
        inSituStress.inSituStressField.method = gravityLoad;
        inSituStress.inSituStressField.gravityAcceleration = 1.0;
    }
    void TearDown() override {
        analysisSettings.materialNonlinear = 0;
        analysisSettings.geotechnical = 0;
        analysisSettings.inSituStressDefined = analysisSettings.inSituStressApplied = 0;
        inSituStress.inSituStressField.camClayVariables = false;
        inSituStress.inSituStressField.rowCount = 0;
        inSituStress.inSituStressField.method = gravityLoad;
        SolvedModel::TearDown();
    }

    // Plane strain column 1 wide: clay from 0 to 2 in 4 rows under 10 of stiff elastic
    // ground in 5 rows, both of unit weight 10, sides and base on rollers, the surcharge
    // on top. Returns the node at the top of the clay.
    Node* oedometer() {
        useKind(elementPlaneStrain);
        double eta = oedometricStressRatio(), K0 = (3.0 - eta) / (3.0 + 2.0 * eta);
        PropertySet* clay = material(elementPlaneStrain, 1.0, nu, 1.0, gammaSoil);
        clay->materialModel = materialModifiedCamClay;
        // The critical-state line through the clay's mid-depth state, so the void ratio
        // stays e0 there.
        double sv = gammaSoil * (groundTop - 1.0), p = sv * (1.0 + 2.0 * K0) / 3.0, q = sv * (1.0 - K0);
        double pc = p + q * q / (M * M * p);
        for (int s = 0; s < 2; ++s) {
            PropertyParameters& par = clay->parameters;
            par.criticalStateFriction[s] = M;
            par.normalCompressionSlope[s] = lambda;
            par.swellingSlope[s] = kappa;
            par.voidRatio[s] = e0;
            par.criticalStateVoidRatio[s] = e0 + kappa * std::log(p) + (lambda - kappa) * std::log(0.5 * pc);
            par.earthPressureAtRest[s] = K0;
        }
        PropertySet* ground = material(elementPlaneStrain, 1.0e7, nu, 1.0, gammaSoil);
        for (double& k : ground->parameters.earthPressureAtRest) k = K0;
        const std::vector<double> ys = {0.0, 0.5, 1.0, 1.5, clayTop, 4.0, 6.0, 8.0, 10.0, groundTop};
        QuadraticMesh m = mappedQuadraticMesh(clay, 1, (int)ys.size() - 1, [&](int i, int j) {
            double y = j % 2 ? 0.5 * (ys[j / 2] + ys[j / 2 + 1]) : ys[j / 2];
            return std::array<double, 2>{0.5 * i, y};
        });
        for (size_t k = 4; k < m.elements.size(); ++k) m.elements[k]->propertySet = ground;
        BoundarySet* sides = support(1);
        BoundarySet* base = support(3);
        for (Node* n : m.column(0)) n->boundarySet = sides;
        for (Node* n : m.column(2)) n->boundarySet = sides;
        for (Node* n : m.row(0)) n->boundarySet = base;
        load(loadUniform, loadDirectionY, -surcharge, loadObjectCurves, {edge(m.row(2 * m.ny), 3)});
        return m.at(1, 8);
    }

    static double expectedSettlement() { return closedFormSettlement(groundTop - clayTop, groundTop); }
    static double settlement(const Node* n) { return -nodeValues(resultNodalValues, n, 2)[1]; }
};

TEST_F(CamClaySolve, ANormallyConsolidatedLayerSettlesAlongItsCompressionLine) {
    analysisSettings.inSituStressApplied = 1;
    Node* top = oedometer();
    ReportRecorder recorder;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_FALSE(incrementFailed) << recorder.convergenceText().substr(0, 4000);
    double expected = expectedSettlement();
    std::printf("oedometer: settlement %.6f, closed form %.6f\n", settlement(top), expected);
    EXPECT_NEAR(settlement(top), expected, 0.03 * expected);
}

// The options dialog of the run: the user ticks "Apply in-situ stress" and presses O.K.
uint16_t insituDialogSeen = 0;
void applyInSituStressAndAccept(WindowRef dialog, uint16_t number) {
    if (number != elastoPlasticOptions) return;
    insituDialogSeen = number;
    clickDialogButton(getDialogItem(dialog, 48));
    clickDialogButton(getDialogItem(dialog, itemOk));
}

// The "Contour Display" dialog's item names, then Cancel.
std::vector<std::string> contourItemNames;
void readContourItemsAndCancel(WindowRef dialog, uint16_t number) {
    if (number != 650) return;
    WindowRef items = getDialogItem(dialog, 4);
    char text[128];
    for (int32_t i = 0; i < getControlStringCount(items); ++i) {
        getControlString(items, i, text, sizeof text);
        contourItemNames.push_back(text);
    }
    clickDialogButton(getDialogItem(dialog, itemCancel));
}

using CamClaySolveMenu = InRunningFrame<CamClaySolve>;

TEST_F(CamClaySolveMenu, AnOedometerSolvedFromTheMenuSettlesAsItsCompressionLine) {
    solverPreferences.noticeOfCompletion = 1;
    analysisSettings.inSituStressApplied = 0;
    Node* top = oedometer();
    saveModel();
    insituDialogSeen = 0;
    setModalDialogObserver(applyInSituStressAndAccept);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    pumpProgramFor(200);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(insituDialogSeen, elastoPlasticOptions);
    EXPECT_TRUE(analysisSettings.inSituStressApplied);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    bool completed = false;
    for (const RecordedBox& box : boxes.boxes()) completed = completed || box.text == "Processing completed successfully.";
    EXPECT_TRUE(completed);
    double expected = expectedSettlement();
    EXPECT_NEAR(settlement(top), expected, 0.03 * expected);
    saveScreenshot(mainFrameWindow, "cam-clay-oedometer-solved-from-menu");

    // Postpro > "Contour...": the items of the Cam-clay run end with its two groups.
    contourItemNames.clear();
    setModalDialogObserver(readContourItemsAndCancel);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    pumpProgramFor(100);
    setModalDialogObserver(nullptr);
    ASSERT_GE(contourItemNames.size(), 2u);
    EXPECT_EQ(contourItemNames[contourItemNames.size() - 2], "Pre-consolid. Press");
    EXPECT_EQ(contourItemNames.back(), "Void Ratio");
    EXPECT_TRUE(camClayElementsPresent);
}

}  // namespace

namespace {


// A weightless clay oedometer 1 wide and H = 2 high standing at the stress table's
// sv = -s0, sh = K0 sv (K0 = nu / (1 - nu)) with "Variables for CamClay" giving each
// point the void ratio and preconsolidation columns, loaded by s0 / 2 in one increment.
constexpr double tableH = 2.0, tableS0 = 100.0, tableK0 = nu / (1.0 - nu), tableSetVoidRatio = 1.0, tableEcs = 2.0;

class CamClayTableMenu : public CamClaySolveMenu {
protected:
    QuadraticMesh tableOedometer(double voidRatio, double preconsolidation) {
        const double H = tableH, s0 = tableS0, K0 = tableK0;
        solverPreferences.noticeOfCompletion = 0;
        analysisSettings.inSituStressApplied = 0;
        analysisSettings.loadIncrementCount = 1;
        setUniformLoadSteps(1);
        useKind(elementPlaneStrain);
        PropertySet* clay = material(elementPlaneStrain, 1.0, nu, 1.0, 0.0);
        clay->materialModel = materialModifiedCamClay;
        for (int s = 0; s < 2; ++s) {
            PropertyParameters& par = clay->parameters;
            par.criticalStateFriction[s] = M;
            par.normalCompressionSlope[s] = lambda;
            par.swellingSlope[s] = kappa;
            par.voidRatio[s] = tableSetVoidRatio;
            par.criticalStateVoidRatio[s] = tableEcs;
            par.earthPressureAtRest[s] = K0;
        }
        QuadraticMesh m = quadraticMesh(clay, 0.0, 1.0, 0.0, H, 1, 2);
        BoundarySet* sides = support(1);
        BoundarySet* base = support(3);
        for (Node* n : m.column(0)) n->boundarySet = sides;
        for (Node* n : m.column(2)) n->boundarySet = sides;
        for (Node* n : m.row(0)) n->boundarySet = base;
        load(loadUniform, loadDirectionY, -0.5 * s0, loadObjectCurves, {edge(m.row(2 * m.ny), 3)});
        InSituStressField& f = inSituStress.inSituStressField;
        f.method = elevationTable;
        f.camClayVariables = true;
        f.referenceIsGroundSurface = false;
        f.datumLevel = 0.0;
        f.rowCount = 2;
        f.valuesPerRow = 7;
        for (int r = 0; r < 2; ++r) {
            double row[7] = {10.0 * r, -K0 * s0, -s0, 0.0, -K0 * s0, voidRatio, preconsolidation};
            std::copy(row, row + 7, f.stressTable[r]);
        }
        return m;
    }
};

// A stress table with "Variables for CamClay" gives each point its void ratio and its
// preconsolidation pressure after the stresses: a weightless clay oedometer standing at
// the table's sv = -s0, sh = K0 sv with K0 = nu / (1 - nu), loaded by s0 / 2 in one
// increment. Overconsolidated by the table's pc = 4 p0 it answers with the swelling
// line's tangent at its start, K = (1 + e0) p0 / kappa, e0 the table's void ratio: the
// settlement is H kappa dp / ((1 + e0) p0) with dp = p0 / 2. A negative void ratio
// leaves the set's, and a positive preconsolidation leaves the surface through the
// stress (normally consolidated), so the clay yields and settles further.
TEST_F(CamClayTableMenu, TheStressTablesCamClayValuesSetEachPointsVoidRatioAndPreconsolidation) {
    const double H = tableH, s0 = tableS0, K0 = tableK0, setVoidRatio = tableSetVoidRatio;
    const double p0 = s0 * (1.0 + 2.0 * K0) / 3.0;
    auto swelling = [&](double e) { return H * kappa * 0.5 / (1.0 + e); };
    struct Case {
        const char* name;
        double voidRatio, preconsolidation;   // the table's columns
        double expected;                      // settlement, 0: beyond the swelling line of e = 2
    } cases[] = {
        {"both from the table", 2.0, -4.0 * p0, swelling(2.0)},
        {"a negative void ratio is not taken", -1.0, -4.0 * p0, swelling(setVoidRatio)},
        {"a positive preconsolidation is not taken", 2.0, 4.0 * p0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        QuadraticMesh m = tableOedometer(c.voidRatio, c.preconsolidation);
        saveModel();
        setModalDialogObserver(applyInSituStressAndAccept);
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        pumpProgramFor(200);
        setModalDialogObserver(nullptr);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        double settled = settlement(m.at(1, 2 * m.ny));
        if (c.expected > 0.0) {
            EXPECT_NEAR(settled, c.expected, 1e-6 * c.expected);
        }
        else EXPECT_GT(settled, 1.5 * swelling(2.0));
    }
}

// The run writes each point's Cam-clay state with its results. Overconsolidated by the
// table to pc = 4 p0, the clay stays inside its surface under s0 / 2: every element node
// keeps minus 4 p0, and the void ratio of the swelling line through the critical state at
// pcs = pc / 2, e = ecs - (lambda - kappa) ln pcs - kappa ln p, at p = 1.5 p0 (the
// oedometer's increment adds (1 + 2 K0) / 3 of s0 / 2). The yield-surface window clicked on
// the clay takes that state.
TEST_F(CamClayTableMenu, TheRunWritesEachNodesPreconsolidationAndVoidRatio) {
    const double p0 = tableS0 * (1.0 + 2.0 * tableK0) / 3.0, pc = 4.0 * p0, p = 1.5 * p0;
    const double e = tableEcs - (lambda - kappa) * std::log(0.5 * pc) - kappa * std::log(p);
    tableOedometer(2.0, -pc);
    ASSERT_NO_FATAL_FAILURE(openSavedModelInView());
    setModalDialogObserver(applyInSituStressAndAccept);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        pumpProgramFor(200);
    }
    setModalDialogObserver(nullptr);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    struct Item {
        int16_t group;
        double expected;
    } items[] = {{resultPreconsolidationPressure, -pc}, {resultVoidRatio, e}};
    for (const Item& item : items) {
        int32_t count = 0;
        ASSERT_TRUE(loadResultComponent(item.group, 0, 1, evaluateStoredComponent, &count)) << item.group;
        EXPECT_EQ(count, 16) << "two eight-node elements";
        for (int32_t i = 0; i < count; ++i) EXPECT_NEAR(getResultValue(i), item.expected, 1e-9 * pc) << item.group;
    }

    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Yield Surface"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceWindow != nullptr; }, 5000));
    pumpFor(60);
    const PixelPoint at = pixelOfModelPoint(0.4, 1.3);
    clickInView(at.x, at.y);
    ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().element != nullptr; }, 5000));
    pumpFor(60);
    EXPECT_TRUE(yieldSurfaceView().pointCamClay);
    EXPECT_NEAR(yieldSurfaceView().pointPreconsolidation, pc, 1e-9 * pc);
    EXPECT_NEAR(yieldSurfaceView().pointVoidRatio, e, 1e-9);
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "Stress-Void Ratio Curve"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotStressVoidRatio; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-cam-clay-written-state");
    closeYieldSurfaceWindow(0);
}

}  // namespace
