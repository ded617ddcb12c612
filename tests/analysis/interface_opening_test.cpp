// "No tension slip" interfaces in dynamic runs. A stiff block of mass 10 rests on a
// horizontal interface of length 1 and gap 0.01 over held nodes; a normal modulus of 10
// gives the interface a normal stiffness E L / h = 1000 (omega = 10). Pushed, the block
// swings on the closed interface; pulled, the interface opens once its normal stress
// passes its tensile strength and the block goes on against what an open interface keeps
// (a two-thousandth of its stiffness).
#include <gtest/gtest.h>

#include "tests/analysis/nonlinear_dynamic_models.h"
#include "tests/support/running_frame.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include "analysis/options/dynamic_analysis_options.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/elements/interface_elements.h"
#include "analysis/elements/library_element.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/elements/embedded_members.h"
#include "analysis/solvers/skyline_solver.h"
#include "tests/support/report_recorder.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "platform/window_wrappers.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr double normalModulus = 10.0, gap = 0.01, blockMass = 10.0, keptShare = 0.0005;
constexpr double stiffness = normalModulus * 1.0 / gap;   // = barStiffness

// The block's lift at t under a force P on it: the closed interface up to t0, then from
// the state reached there against the stiffness the open interface keeps.
double expectedLift(double P, double t, double t0) {
    double w = std::sqrt(stiffness / blockMass);
    if (t <= t0) return P / stiffness * (1 - std::cos(w * t));
    double u0 = P / stiffness * (1 - std::cos(w * t0)), v0 = P / stiffness * w * std::sin(w * t0);
    double k = keptShare * stiffness, w2 = std::sqrt(k / blockMass), tau = t - t0;
    return P / k + (u0 - P / k) * std::cos(w2 * tau) + v0 / w2 * std::sin(w2 * tau);
}

template <class Base>
class InterfaceBlockModel : public Base {
protected:
    // The block on its interface pulled up (P > 0) or pushed down by P at its top; the
    // interface of "No tension slip" (material 2) or linear (1) with the tensile strength.
    void buildBlock(double P, int16_t interfaceMaterial, double strength) {
        this->useKind(elementPlaneStrain);
        analysisSettings.dynamic = 1;
        PropertySet* blockSet = this->material(elementPlaneStrain, 1e7, 0.0);
        PropertySet* layer = interfaceSet = this->material(elementSurfaceInterface, normalModulus, 0.0);
        layer->materialModel = interfaceMaterial;
        for (int s = 0; s < 2; ++s) {
            layer->parameters.gapWidth[s] = gap;
            layer->parameters.tensileStrength[s] = strength;
        }
        held[0] = this->node(0, 0), held[1] = this->node(1, 0);
        foot[0] = this->node(0, 0), foot[1] = this->node(1, 0);
        top[0] = this->node(1, 1), top[1] = this->node(0, 1);
        this->surfaceOf({this->elementOf({foot[0], foot[1], top[0], top[1]}, blockSet, 2),
                         this->elementOf({held[0], held[1], foot[0], foot[1]}, layer, 2)});
        held[0]->boundarySet = held[1]->boundarySet = this->support(3);
        DynamicMotionSet* mass = appendDynamicMotionSet();
        mass->motionType = motionNodalMass;
        mass->values[0] = blockMass / 4;
        for (Node* n : {foot[0], foot[1], top[0], top[1]}) n->dynamicMotionSet = mass;
        this->applyAtOnce(this->load(loadNodalForce, loadDirectionY, P / 2, loadObjectNodes, {top[0], top[1]}), P / 2);
    }
    // The top's lift at every stored step after the first, against the closed form.
    void expectLiftHistory(double P, double t0, double tolerance) {
        const ResultStepList& list = resultArea.resultStepCatalogue[dynamicStepList];
        ASSERT_GT(list.count, 2);
        for (int32_t k = 1; k < list.count; ++k) {
            FILE* file = fopen(this->path().c_str(), "rb");
            ASSERT_TRUE(file && readResultDirectory(file, list.offsets[k]));
            fclose(file);
            double t = list.stepValues[k], expected = expectedLift(P, t, t0);
            // The one-point interface lets the block rock a little: the mean of the top
            // lifts, against the larger of the lift and the closed swing's amplitude.
            double lift = 0.5 * (this->nodeValues(resultNodalValues, top[0], 2)[1] +
                                 this->nodeValues(resultNodalValues, top[1], 2)[1]);
            double scale = std::fmax(std::fabs(expected), 2 * std::fabs(P) / stiffness);
            EXPECT_NEAR(lift, expected, tolerance * scale) << "t = " << t;
        }
    }
    Node *held[2] = {}, *foot[2] = {}, *top[2] = {};
    PropertySet* interfaceSet = nullptr;
};

using InterfaceOpening = InterfaceBlockModel<YieldingBarModel>;
using InterfaceOpening = InterfaceBlockModel<YieldingBarModel>;

// Interfaces in material-nonlinear static runs: the stiff block (E b = 1e11, so
// k b = 1e11 between its foot and its top) on its interface (length L = 1, layer h: the
// gap 0.01, or L / 1000 for "No compression slip"; normal modulus E = 10, shear modulus
// G = 10), held sideways, pulled up (P > 0) or pushed down at its top and tied to held
// nodes above it by two linear anchors of E A / L = ka. The interface's point takes the
// normal strain v / h of the foot's lift v and the shear -v / L; its nodal force is
// L sn - h t. Elastic, K = E L / h + G h / L in series with the block, and the top lifts
// by P / (2 ka + K kb / (K + kb)). Capped at a normal stress s0, every component scaled
// alike, the interface carries s0 (L + G h^2 / (E L)) and the anchors the rest: the top
// lifts by (P - that) / (2 ka). A shear held to the friction of the compression plus a
// cohesion, both 0 here, leaves K = E L / h.
template <class Base>
class StaticInterfaceBlock : public InterfaceBlockModel<Base> {
protected:
    static constexpr double ka = 1000.0, L = 1.0, kb = 1e11;
    static double elasticK(double h) { return normalModulus * L / h + normalModulus * h / L; }
    static double shearFreeK(double h) { return normalModulus * L / h; }
    static double topLift(double P, double K) { return P / (2 * ka + K * kb / (K + kb)); }
    static double cappedLift(double P, double limit, double h) {
        return (P - limit * (L + normalModulus * h * h / (normalModulus * L))) / (2 * ka);
    }
    void buildHeldBlock(double P, int16_t interfaceMaterial, double strength) {
        this->useKind(elementPlaneStrain);
        analysisSettings.dynamic = 0;
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.loadIncrementCount = 1;
        setUniformLoadSteps(1);
        analysisSettings.iterationsPerStep = 200;
        analysisSettings.convergenceTolerance = 1e-8;
        analysisSettings.failureFactorAnalysis = analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.keepIntermediateResults = 0;
        PropertySet* blockSet = this->material(elementPlaneStrain, kb, 0.0);
        PropertySet* layer = this->interfaceSet = this->material(elementSurfaceInterface, normalModulus, 0.0);
        layer->materialModel = interfaceMaterial;
        for (int s = 0; s < 2; ++s) {
            layer->parameters.gapWidth[s] = gap;
            layer->parameters.tensileStrength[s] = strength;
            layer->parameters.frictionCoefficient[s] = 0.0;
            layer->parameters.yieldStress[s] = 0.0;
        }
        PropertySet* tie = this->material(elementAnchor, ka, 0.0);
        tie->parameters.sectionArea[0] = 1.0;
        this->held[0] = this->node(0, 0), this->held[1] = this->node(1, 0);
        this->foot[0] = this->node(0, 0), this->foot[1] = this->node(1, 0);
        this->top[0] = this->node(1, 1), this->top[1] = this->node(0, 1);
        this->surfaceOf({this->elementOf({this->foot[0], this->foot[1], this->top[0], this->top[1]}, blockSet, 2),
                         this->elementOf({this->held[0], this->held[1], this->foot[0], this->foot[1]}, layer, 2)});
        Node* above[2] = {this->node(1, 2), this->node(0, 2)};
        for (int k = 0; k < 2; ++k) {
            this->edge({this->top[k], above[k]})->lineElements[0]->propertySet = tie;
            above[k]->boundarySet = this->support(3);
        }
        this->held[0]->boundarySet = this->held[1]->boundarySet = this->support(3);
        BoundarySet* sideways = this->support(1);
        for (Node* n : {this->foot[0], this->foot[1], this->top[0], this->top[1]}) n->boundarySet = sideways;
        this->load(loadNodalForce, loadDirectionY, P / 2, loadObjectNodes, {this->top[0], this->top[1]});
    }
    double lift() const {
        return 0.5 * (this->nodeValues(resultNodalValues, this->top[0], 2)[1] +
                      this->nodeValues(resultNodalValues, this->top[1], 2)[1]);
    }
};

using InterfaceInStaticRun = StaticInterfaceBlock<YieldingBarModel>;

TEST_F(InterfaceInStaticRun, ThePointKeepsToItsMaterialAndTheAnchorsCarryTheRest) {
    constexpr int16_t linear = 1, noTension = 2, noCompression = 3;
    struct Case {
        const char* name;
        int16_t model;
        double P, strength, lift, normal;
        bool viscoplastic = false;
    };
    const double h = gap, thin = 0.001 * L;
    auto normalOf = [](double K, double lift, double layer) { return normalModulus / layer * lift * kb / (K + kb); };
    const Case cases[] = {
        {"linear", linear, 1.0, 0.0, topLift(1.0, elasticK(h)), normalOf(elasticK(h), topLift(1.0, elasticK(h)), h)},
        {"no tension, pulled past its strength", noTension, 1.0, 0.2, cappedLift(1.0, 0.2, h), 0.2},
        {"no tension, pushed: no shear without friction", noTension, -1.0, 0.2, topLift(-1.0, shearFreeK(h)),
         normalOf(shearFreeK(h), topLift(-1.0, shearFreeK(h)), h)},
        {"no compression, pushed past its limit", noCompression, -1.0, -0.2, cappedLift(-1.0, -0.2, thin), -0.2},
        {"no compression, pulled: no shear without friction", noCompression, 1.0, -0.2, topLift(1.0, shearFreeK(thin)),
         normalOf(shearFreeK(thin), topLift(1.0, shearFreeK(thin)), thin)},
        // The visco-plastic method reaches the same balance over its pseudo-time steps.
        {"no tension, pulled past its strength, visco-plastic", noTension, 1.0, 0.2, cappedLift(1.0, 0.2, h), 0.2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        buildHeldBlock(c.P, c.model, c.strength);
        analysisSettings.viscoPlastic = c.viscoplastic ? 1 : 0;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_NEAR(lift(), c.lift, 1e-7 * std::fabs(c.lift));
        // Both anchors shortened by the lift: each carries ka v.
        ASSERT_TRUE(readAnchorForces());
        ASSERT_EQ(anchorForceCount, 2);
        EXPECT_NEAR(anchorForces[0], -ka * c.lift, 1e-7 * std::fabs(c.P));
        // The point's normal stress the run ended with; open where held to a tensile limit.
        int32_t layer = -1;
        for (int32_t e = 0; e < modelTables.elementCount; ++e)
            if (modelTables.elementTable[e]->propertySet == interfaceSet) layer = e;
        double stress[3];
        bool open = false;
        ASSERT_TRUE(getInterfaceRunStress(layer, stress, &open));
        EXPECT_NEAR(stress[0], c.normal, 1e-7 * std::fabs(c.normal));
        EXPECT_EQ(open, c.model != linear && std::fabs(c.normal) == std::fabs(c.strength));
    }
    analysisSettings.viscoPlastic = 0;
}

// The same block on a linear interface, tied by two anchors that reach their limit
// Fy = sy A before the load does: elastic, each would carry ka P / (2 ka + Ks) = P / 3 of
// the load (Ks the interface in series with the block). A pulled block shortens them,
// a pushed one stretches them. An anchor past its limit carries exactly its limit force
// (0 on its free side), and the interface takes the rest: Ks v - 2 F = P (F tension
// positive).
TEST_F(InterfaceInStaticRun, AnAnchorPastItsLimitCarriesItAndTheBlockTakesTheRest) {
    constexpr int16_t noTension = 2, noCompression = 3, nonlinearElastic = 4;
    constexpr double Fy = 0.2;
    const double K = elasticK(gap), Ks = K * kb / (K + kb);
    struct Case {
        const char* name;
        int16_t model;
        double P, force;   // the load at the top, each anchor's force after the run
    };
    const Case cases[] = {
        {"no tension, pulled: held to its compression limit", noTension, 1.0, -Fy},
        {"no tension, pushed: carries nothing", noTension, -1.0, 0.0},
        {"no compression, pulled: carries nothing", noCompression, 1.0, 0.0},
        {"no compression, pushed: held to its tension limit", noCompression, -1.0, Fy},
        {"nonlinear elastic, pulled", nonlinearElastic, 1.0, -Fy},
        {"nonlinear elastic, pushed", nonlinearElastic, -1.0, Fy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        buildHeldBlock(c.P, 1, 0.0);
        for (int32_t i = 0; i < attributeSetTables.propertySetCount; ++i) {
            PropertySet* set = attributeSetTables.propertySetTable[i];
            if (!set || set->elementType != elementAnchor) continue;
            set->materialModel = c.model;
            set->parameters.yieldStress[0] = Fy / set->parameters.sectionArea[0];
        }
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        double expected = (c.P + 2 * c.force) / Ks;
        EXPECT_NEAR(lift(), expected, 1e-7 * std::fabs(expected));
        ASSERT_TRUE(readAnchorForces());
        ASSERT_EQ(anchorForceCount, 2);
        for (int k = 0; k < 2; ++k) EXPECT_NEAR(anchorForces[k], c.force, 1e-8) << k;
        EXPECT_NEAR(Ks * lift() - anchorForces[0] - anchorForces[1], c.P, 1e-7);
    }
}

TEST_F(InterfaceOpening, ABlockPulledOffANoTensionInterfaceLeavesItAndAPushedOneSwingsOnIt) {
    struct Case {
        const char* name;
        double force;
        int16_t material;
        double strength;   // times P / L
        int16_t integration;
        int32_t solver;
        int32_t stepsPerPeriod;   // the explicit steps stay below the stiff block's limit
        bool nonlinearRun = false;
    };
    const Case cases[] = {
        {"pushed", -1.0, 2, 0.0, integrateNewmark, solverSkyline, 200},
        {"pulled, linear interface", 1.0, 1, 0.0, integrateNewmark, solverSkyline, 200},
        {"pulled, no strength", 1.0, 2, 0.0, integrateNewmark, solverSkyline, 200},
        {"pulled past its strength", 1.0, 2, 0.99, integrateNewmark, solverSkyline, 200},
        {"the same, sparse storage", 1.0, 2, 0.99, integrateNewmark, solverSparse, 200},
        {"the same, Wilson theta", 1.0, 2, 0.99, integrateWilsonTheta, solverSkyline, 200},
        {"the same, central difference", 1.0, 2, 0.99, integrateCentralDifference, solverSkyline, 4000},
        {"the same, material-nonlinear run", 1.0, 2, 0.99, integrateNewmark, solverSkyline, 200, true},
        {"pushed, material-nonlinear run", -1.0, 2, 0.0, integrateNewmark, solverSkyline, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        clearAllDynamicMotionAssignments();
        buildBlock(c.force, c.material, c.strength * std::fabs(c.force));
        setSteps(c.integration, 399, 25);
        double dt = barPeriod / c.stepsPerPeriod;
        dynamicSettings.timeStep = dt;
        dynamicSettings.lastStep = 2 * c.stepsPerPeriod - 1;
        dynamicSettings.saveInterval = (int16_t)(c.stepsPerPeriod / 8);
        storeDynamicSettingsInModel();
        if (c.nonlinearRun) {
            analysisSettings.materialNonlinear = 1;
            initAnalysisOptionDefaults();
            analysisSettings.loadIncrementCount = 1;
            setUniformLoadSteps(1);
            analysisSettings.iterationsPerStep = 60;
            analysisSettings.convergenceTolerance = 1e-6;
            analysisSettings.stiffnessUpdate = stiffnessEachIteration;
            analysisSettings.failureFactorAnalysis = analysisSettings.safetyFactorAnalysis = 0;
        }
        ReportRecorder reports;
        solve(c.solver);
        for (const std::string& text : reports.notices()) ADD_FAILURE() << text;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        // The interface opens at the end of the first step whose stress P (1 - cos w t) / L
        // passes the strength: a pull on a strength of 0 after the first step, on 0.99 P/L
        // after step 50 of 200 (a quarter period).
        double opensAt = 1e9;
        if (c.material == 2 && c.force > 0)
            opensAt = dt * std::fmax(1.0, std::ceil(std::acos(1 - c.strength) / (barOmega * dt) - 1e-9));
        expectLiftHistory(c.force, opensAt, 0.01);
    }
}

// An interface that opens hands 0.9995 of the forces K u it carried to the release
// forces; one that closes again hands nothing.
TEST_F(InterfaceOpening, AnOpeningInterfaceReleasesNearlyAllItsForcesAndAClosingOneNone) {
    buildBlock(1.0, 2, 0.0);
    ASSERT_TRUE(collectAnalysisElements());
    attachSolveDefaultsToNodes();
    assignNodeDofCounts();
    buildSolveModelView();
    numberEquations();
    ASSERT_TRUE(hasNoTensionSlipInterfaces());
    // The feet lifted by 1e-3, the top by 2e-3: an opening of 1e-3, stress 10 * 0.1 = 1.
    // Moved back by h / L of the lift, the faces keep no shear strain, so the interface's
    // force is its normal force alone.
    std::vector<double> u(solveState.systemVectorLength, 0.0), release(solveState.systemVectorLength, 1.0);
    for (Node* n : {foot[0], foot[1], top[0], top[1]}) {
        u[solveState.nodeFirstDofPositions[n->index]] = -gap * 1e-3;
        u[solveState.nodeFirstDofPositions[n->index] + 1] = n == top[0] || n == top[1] ? 2e-3 : 1e-3;
    }
    LibraryElement* layer = nullptr;
    int32_t layerIndex = -1;
    for (int32_t e = 0; e < getSolveElementViewCount(); ++e)
        if (isNoTensionSlipInterface(getSolveElementView(e))) layer = getSolveElementView(e), layerIndex = e;
    ASSERT_NE(layer, nullptr);
    EXPECT_NEAR(computeInterfaceNormalStress(layer, u.data(), layerIndex), 1.0, 1e-9);

    ASSERT_TRUE(updateInterfaceOpenings(u.data(), release.data()));
    EXPECT_EQ(layer->interfaceOpen, 1);
    // The feet carry the interface's force: k * 1e-3 / 2 each, downward on the lifted
    // face; the held nodes have no equations and get nothing.
    for (Node* n : {held[0], held[1], foot[0], foot[1], top[0], top[1]}) {
        bool onFoot = n == foot[0] || n == foot[1];
        EXPECT_NEAR(release[solveState.nodeFirstDofPositions[n->index] + 1], onFoot ? 0.9995 * stiffness * 1e-3 / 2 : 0.0, 1e-9);
        EXPECT_NEAR(release[solveState.nodeFirstDofPositions[n->index]], 0.0, 1e-9);
    }
    // Unchanged, nothing flips; pressed together, it closes and releases nothing.
    EXPECT_FALSE(updateInterfaceOpenings(u.data(), release.data()));
    for (double& v : u) v = -v;
    ASSERT_TRUE(updateInterfaceOpenings(u.data(), release.data()));
    EXPECT_EQ(layer->interfaceOpen, 0);
    for (double r : release) EXPECT_EQ(r, 0.0);
    releaseSolveModelView();
    detachSolveDefaultsFromNodes();
}

// The user's road: a block pulled off its "No tension slip" interface, stepped by
// Newmark's method chosen in the options dialog of Solve > Solve.
std::function<void(WindowRef)> optionsScript;
void answerOptions(WindowRef dialog, uint16_t number) {
    if (number == dynamicOptions && optionsScript) optionsScript(dialog);
}

class InterfaceOpeningMenu : public InterfaceBlockModel<InRunningFrame<YieldingBarModel>> {
protected:
    void TearDown() override {
        optionsScript = nullptr;
        InterfaceBlockModel<InRunningFrame<YieldingBarModel>>::TearDown();
    }
};

TEST_F(InterfaceOpeningMenu, ABlockPulledPastTheInterfaceStrengthLeavesItFromTheSolveMenu) {
    buildBlock(1.0, 2, 0.99);
    resetDynamicSettings();
    dynamicSettings.solutionMethod = solveByDirectIntegration;
    storeDynamicSettingsInModel();
    openSavedModelInView();
    setModalDialogObserver(answerOptions);
    optionsScript = [](WindowRef dialog) {
        auto click = [&](int16_t item) {
            clickDialogButton(getDialogItem(dialog, item));
            pumpOneMessage();
        };
        click(dynamicDirect);
        click(dynamicNewmark);
        click(dynamicLumped);
        char step[64];
        snprintf(step, sizeof step, "%.17g", barPeriod / 200);
        setItemWindowText(getDialogItem(dialog, dynamicTimeStep), step);
        setItemWindowText(getDialogItem(dialog, dynamicEndStep), "400");
        click(dynamicSaveEvery);
        setItemWindowText(getDialogItem(dialog, dynamicSaveInterval), "25");
        saveScreenshot(dialog, "interface-opening-options");
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    AnsweredMessageBoxes boxes(answerYes);
    analysisSetup.solutionState = 1;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    for (int turn = 0; turn < 200 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
    setModalDialogObserver(nullptr);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (const auto& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    // The top nodes of the opened model: the nodes at y = 1.
    top[0] = top[1] = nullptr;
    int found = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (std::fabs(modelTables.nodeTable[i]->coordinates[1] - 1.0) < 1e-12) top[found++ % 2] = modelTables.nodeTable[i];
    ASSERT_EQ(found, 2);
    expectLiftHistory(1.0, barPeriod / 4, 0.01);
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("interface-opened-from-menu.png").c_str()));
}

// The block pulled past the strength of its "No tension slip" interface, solved from the
// Solve menu as a material-nonlinear run with its options answered O.K.: the top lifts
// by what the anchors carry beyond the interface's capped force.
using StaticInterfaceMenu = StaticInterfaceBlock<InRunningFrame<YieldingBarModel>>;

TEST_F(StaticInterfaceMenu, ABlockPulledPastItsInterfaceStrengthHangsOnItsAnchorsFromTheSolveMenu) {
    buildHeldBlock(1.0, 2, 0.2);
    openSavedModelInView();
    {
        AnsweredMessageBoxes boxes(answerOk);
        analysisSetup.solutionState = 1;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        for (int turn = 0; turn < 200 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        for (const auto& box : boxes.boxes())
            EXPECT_EQ(box.text, "Processing completed successfully.") << "unexpected box";
    }
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    // The top nodes of the opened model: the two free nodes at y = 1.
    int found = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (std::fabs(modelTables.nodeTable[i]->coordinates[1] - 1.0) < 1e-12) top[found++ % 2] = modelTables.nodeTable[i];
    ASSERT_EQ(found, 2);
    const double expected = cappedLift(1.0, 0.2, gap);
    EXPECT_NEAR(lift(), expected, 1e-7 * expected);
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("interface-static-from-menu.png").c_str()));
}

}  // namespace
