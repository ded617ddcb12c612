// Embedded bars in elasto-plastic static runs: the bar's force goes back into its
// hosts as internal force, so an elastic run meets the linear closed form; a bar that
// reaches its yield force or whose hosts fail is switched off and the host carries
// alone; and a host-shear bond takes its capacity from the host's shear along the bar.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/options/analysis_options.h"
#include "analysis/elements/embedded_members.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/options/solution_status_window.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/anchor_generation.h"
#include "attributes/records/element_types.h"
#include "attributes/records/embedded_bars.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_purge.h"
#include "model/result_groups.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"
#include "shell/preferences.h"
#include "results/result_windows.h"
#include "model/model_file_layout.h"
#include "model/work_lists.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// The bar adds a quarter of the host's stiffness: its whole share moves to the host
// when it switches off, within what one plastic update of the host takes.
constexpr double Eh = 1000.0, h = 1.0, t = 1.0, Eb = 21000.0, Ab = 0.0125, L = 4.0, P = 10.0;
constexpr int cells = 4;
// Bond and strength laws of an embedded bar's material.
constexpr int16_t linearBar = 1, strengthBond = 2, hostShearBond = 3, hostShearBondToo = 5;

// u = P L / (E h A h + (E b - E h) A b) with the bar carrying; P L / (E h A h) without.
double reinforcedStretch(double load) { return load * L / (Eh * h * t + (Eb - Eh) * Ab); }
double hostStretch(double load) { return load * L / (Eh * h * t); }

class EmbeddedBarNonlinear : public SolvedModel {
protected:
    std::vector<Node*> bottom, top;

    void SetUp() override {
        SolvedModel::SetUp();
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 30;
        analysisSettings.convergenceTolerance = 1e-4;
        analysisSettings.stiffnessUpdate = 2;   // each iteration
        analysisSettings.failureFactorAnalysis = 0;
        analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.keepIntermediateResults = 0;
        increments(1);
    }
    void TearDown() override {
        analysisSettings.materialNonlinear = 0;
        SolvedModel::TearDown();
    }
    // The yielding host's iterations close in slowly: the tolerance of plastic runs.
    static void looseIterations() {
        analysisSettings.iterationsPerStep = 60;
        analysisSettings.convergenceTolerance = 0.1;
    }
    static void increments(int16_t count) {
        analysisSettings.loadIncrementCount = count;
        setUniformLoadSteps(count);
    }

    // A plane stress block (E h, area h t, Poisson's ratio 0) held at x = 0 and pulled by
    // P at x = L, with a bar along its middle line.
    PropertySet* block(int16_t hostModel, double hostYield, int16_t barModel, double hostHardening = 0.0,
                       double barModulus = Eb) {
        useKind(elementPlaneStress);
        PropertySet* host = material(elementPlaneStress, Eh, 0.0, t);
        host->materialModel = hostModel;
        for (int s = 0; s < 2; ++s) {
            host->parameters.yieldStress[s] = hostYield;
            host->parameters.tensileStrength[s] = 1e20;
            host->parameters.hardening[s] = hostHardening;
        }
        PropertySet* bar = material(elementEmbeddedBar, barModulus, 0.0);
        bar->materialModel = barModel;
        bar->parameters.sectionArea[0] = Ab;
        bar->parameters.yieldStress[0] = 1e20;
        bar->parameters.bondStrength[0] = 1e20;
        bar->parameters.bondingPerimeter[0] = 1.0;
        bottom.clear(), top.clear();
        for (int i = 0; i <= cells; ++i) bottom.push_back(node(L * i / cells, 0)), top.push_back(node(L * i / cells, h));
        std::vector<Element*> quads;
        for (int i = 0; i < cells; ++i)
            quads.push_back(elementOf({bottom[i], bottom[i + 1], top[i + 1], top[i]}, host, 2));
        surfaceOf(quads);
        Curve* curve = edge({node(0, h / 2), node(L, h / 2)});
        curve->lineElements[0]->propertySet = bar;
        bottom[0]->boundarySet = support(3);
        top[0]->boundarySet = support(1);
        load(loadUniform, loadDirectionX, P / h * t, loadObjectCurves, {edge({bottom[cells], top[cells]})});
        return bar;
    }
    double endStretch() const { return nodeValues(resultNodalValues, top[cells], 2)[0]; }
    static const EmbeddedBarRecord& record() { return *embeddedBars[0]; }
};

// Without limits reached, every bar law and increment count meets the linear answer,
// and the stored bar force is E b A b times the strain.
TEST_F(EmbeddedBarNonlinear, AnElasticRunMeetsTheLinearClosedFormAndStoresTheBarForce) {
    struct Case { int16_t barModel, incrementCount; } cases[] = {{linearBar, 1}, {linearBar, 4}, {strengthBond, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.barModel << " " << c.incrementCount);
        clearModelTables();
        increments(c.incrementCount);
        block(materialVonMises, 1e20, c.barModel);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        double u = reinforcedStretch(P);
        EXPECT_NEAR(endStretch(), u, 1e-6 * u);
        ASSERT_TRUE(readEmbeddedBarResults());
        ASSERT_EQ(embeddedBarCount, 1);
        for (int j = 0; j <= record().pieceCount; ++j)
            EXPECT_NEAR(record().resultArrays[embeddedCurrentForce][j], Eb * Ab * u / L, 1e-6 * Eb * Ab * u / L) << j;
    }
}

// The elastic bar force at the full load is 1.6 times its yield force: the first half
// stays elastic, the second reaches the yield force, switches the bar off, and the block
// ends where the host alone takes it. The bar keeps the force of its last converged step.
TEST_F(EmbeddedBarNonlinear, ABarReachingItsYieldForceIsSwitchedOffAndTheHostCarriesAlone) {
    increments(2);
    PropertySet* bar = block(materialLinearElastic, 0.0, strengthBond);
    double elasticForce = Eb * Ab * reinforcedStretch(P) / L, yieldForce = elasticForce / 1.6;
    bar->parameters.yieldStress[0] = yieldForce / Ab;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_NEAR(endStretch(), hostStretch(P), 1e-6 * hostStretch(P));
    ASSERT_EQ(embeddedBarCount, 1);
    for (int s = 0; s < record().pieceCount; ++s) EXPECT_EQ(record().boundaryFlags[s], 0) << s;
    ASSERT_TRUE(readEmbeddedBarResults());
    for (int j = 0; j <= record().pieceCount; ++j)
        EXPECT_NEAR(record().resultArrays[embeddedCurrentForce][j], 0.5 * elasticForce, 1e-6 * elasticForce) << j;
}

// The host (von Mises, Poisson's ratio 0, plastic modulus H = 100 E h) reaches its
// yield stress s y at a load factor below 1: the increment that yields every host
// switches the bar off, and the increments after it load the host alone:
// u = L (s / E h + (s - s y) / H). A yield in the last increment and one halfway.
TEST_F(EmbeddedBarNonlinear, HostsThatYieldSwitchTheBarOffAndTheHostCarriesAlone) {
    for (double yieldFactor : {0.95, 0.55}) {
        SCOPED_TRACE(yieldFactor);
        clearModelTables();
        increments(10);
        double hostYield = Eh * reinforcedStretch(yieldFactor * P) / L;
        block(materialVonMises, hostYield, strengthBond, 100 * Eh);
        looseIterations();
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_EQ(embeddedBarCount, 1);
        for (int s = 0; s < record().pieceCount; ++s) EXPECT_EQ(record().boundaryFlags[s], 0) << s;
        double stress = P / (h * t), u = L * (stress / Eh + (stress - hostYield) / (100 * Eh));
        EXPECT_NEAR(endStretch(), u, 0.01 * u);
    }
}

// A bar that carries a half or a quarter of the block's stiffness reaches its yield
// force halfway through ten increments (at 0.45 of the load) and switches off; the
// hosts (von Mises, H = 100 E h), elastic until then, take its share in one iteration
// and yield. Every later increment moves the end as the hardening host alone, by
// L dP / (h t) (1 / E h + 1 / H), and the run ends at u = L (s / E h + (s - s y) / H).
TEST_F(EmbeddedBarNonlinear, AHalfOrAQuarterShareSwitchedOffHalfwayLeavesTheHostMovingAlone) {
    const double H = 100 * Eh;
    for (double share : {0.5, 0.25}) {
        SCOPED_TRACE(share);
        clearModelTables();
        increments(10);
        // (E b - E h) A b is share / (1 - share) of E h h t.
        double barModulus = Eh + share / (1.0 - share) * Eh * h * t / Ab;
        double strainAtSwitch = 0.45 * P / (Eh * h * t + (barModulus - Eh) * Ab);
        double hostYield = 1.05 * Eh * strainAtSwitch;
        PropertySet* bar = block(materialVonMises, hostYield, strengthBond, H, barModulus);
        bar->parameters.yieldStress[0] = barModulus * strainAtSwitch;
        looseIterations();
        analysisSettings.keepIntermediateResults = 1;
        ReportRecorder recorder;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_FALSE(incrementFailed) << recorder.convergenceText();
        const ResultStepList& list = resultArea.resultStepCatalogue[nonlinearStepList];
        ASSERT_EQ(list.count, 10);
        double total = 0.0, step = L * 0.1 * P / (h * t) * (1 / Eh + 1 / H);
        for (int32_t k = 0; k < list.count; ++k) {
            SCOPED_TRACE(testing::Message() << "increment " << k + 1);
            ASSERT_TRUE(loadResultStep(nonlinearStepList, k));
            total += endStretch();
            if (k >= 5) {
                EXPECT_NEAR(endStretch(), step, 0.01 * step);
            }
        }
        double stress = P / (h * t), u = L * (stress / Eh + (stress - hostYield) / H);
        EXPECT_NEAR(total, u, 0.01 * u);
    }
}

// A node between two anchors on one line, pushed along it: the first is linear, the
// second follows its material: the "No tension" anchor carries only when shortened, the
// "No compression" one only when stretched, and none carries more than its yield stress
// times its area; "Nonlinear elastic" carries either way up to that force. The node
// moves by (P - F2) / (E A / L), the second anchor's force F2 being -P / 2 where it
// carries elastically, 0 on the side its material refuses and -+ the yield force where
// capped. The forces the iterations leave are stored.
TEST_F(EmbeddedBarNonlinear, AnAnchorCarriesOnlyOnTheSideItsMaterialAllows) {
    const double E = 2.0e5, A = 0.01, length = 2.0, force = 30.0, EAL = E * A / length;
    constexpr int16_t noTension = 2, noCompression = 3, nonlinearElastic = 4;
    const double free = 1.0e6, capping = 1000.0, cap = capping * A;   // cap 10 < the half of P
    // A push along +X stretches the first anchor and shortens the second.
    struct Case { int16_t model; double push, yield, second; } cases[] = {
        {noTension, force, free, -force / 2},        {noTension, -force, free, 0.0},
        {noCompression, -force, free, force / 2},    {noCompression, force, free, 0.0},
        {noTension, force, capping, -cap},           {noCompression, -force, capping, cap},
        {nonlinearElastic, force, capping, -cap},    {nonlinearElastic, -force, capping, cap},
        {noTension, -force, capping, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.push << " " << c.yield);
        clearModelTables();
        increments(2);
        useKind(elementPlaneStress);
        Node *left = node(0, 0), *n = node(length, 0), *right = node(2 * length, 0);
        PropertySet* sets[2];
        for (int k = 0; k < 2; ++k) {
            sets[k] = material(elementAnchor, E, 0.0);
            sets[k]->materialModel = k == 0 ? 1 : c.model;
            sets[k]->parameters.sectionArea[0] = A;
            sets[k]->parameters.yieldStress[0] = c.yield;
        }
        edge({left, n})->lineElements[0]->propertySet = sets[0];
        edge({n, right})->lineElements[0]->propertySet = sets[1];
        left->boundarySet = right->boundarySet = support(3);
        n->boundarySet = support(2);
        load(loadNodalForce, loadDirectionX, c.push, loadObjectNodes, {n});
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        double u = (c.push + c.second) / EAL;
        EXPECT_NEAR(nodeValues(resultNodalValues, n, 2)[0], u, 1e-6 * std::fabs(u));
        ASSERT_TRUE(readAnchorForces());
        ASSERT_EQ(anchorForceCount, 2);
        EXPECT_NEAR(anchorForces[0], EAL * u, 1e-6 * force);
        EXPECT_NEAR(anchorForces[1], c.second, 1e-6 * force);
    }
}

// An anchor from a point inside the left element of a block held at its base to a node
// outside, held across it and pulled along it by P. Whether the run iterates ("Nonlinear
// elastic", below its yield force) or not (linear), the anchor carries P, the outer node moves
// from the inner end's interpolated move by the stretch P L / (E A), and the block's
// nodes move alike in both runs.
TEST_F(EmbeddedBarNonlinear, AnAnchorEndingInsideAnElementCarriesThePullInBothRuns) {
    const double E = 2000.0, A = 0.5, pull = 5.0, inner[2] = {0.3, 0.6}, outer[2] = {-1.0, 0.6};
    const double stretch = pull * (inner[0] - outer[0]) / (E * A);
    std::vector<double> linear;
    for (int nonlinear = 0; nonlinear < 2; ++nonlinear) {
        SCOPED_TRACE(nonlinear ? "iterated" : "linear");
        clearModelTables();
        increments(2);
        analysisSettings.materialNonlinear = (uint8_t)nonlinear;
        useKind(elementPlaneStress);
        QuadraticMesh block = quadraticMesh(material(elementPlaneStress, 1000.0, 0.25), 0, 2, 0, 1, 2, 1);
        for (Node* n : block.row(0)) n->boundarySet = support(3);
        Node *inside = node(inner[0], inner[1]), *free = node(outer[0], outer[1]);
        free->boundarySet = support(2);
        Curve* anchor = edge({inside, free});
        PropertySet* set = material(elementAnchor, E, 0.0);
        set->materialModel = nonlinear ? 4 : 1;   // "Nonlinear elastic" below its yield force
        set->parameters.sectionArea[0] = A;
        set->parameters.yieldStress[0] = 1.0e6;
        anchor->lineElements[0]->propertySet = set;
        buildAnchorElement(anchor);
        analysisSetup.anchorsPresent = 1;
        const Element* host = anchor->lineElements[0]->anchorAttachment->hosts[0];
        ASSERT_EQ(host, block.elements[0]);
        load(loadNodalForce, loadDirectionX, -pull, loadObjectNodes, {free});
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_TRUE(readAnchorForces());
        ASSERT_EQ(anchorForceCount, 1);
        EXPECT_NEAR(anchorForces[0], pull, 1e-6 * pull);
        // The inner end's move by the host's functions at s = -0.4, t = 0.2.
        const double s = 2 * inner[0] - 1, t = 2 * inner[1] - 1;
        const double corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        double end = 0.0;
        for (int k = 0; k < 8; ++k) {
            double N;
            if (k % 2 == 0) {
                const double* c = corner[k / 2];
                N = (1 + s * c[0]) * (1 + t * c[1]) * (s * c[0] + t * c[1] - 1) / 4;
            } else if (k == 1 || k == 5) {
                N = (1 - s * s) * (1 + t * (k == 1 ? -1 : 1)) / 2;
            } else {
                N = (1 + s * (k == 3 ? 1 : -1)) * (1 - t * t) / 2;
            }
            end += N * nodeValues(resultNodalValues, host->nodes[k], 1)[0];
        }
        double moved = nodeValues(resultNodalValues, free, 1)[0];
        EXPECT_NEAR(moved - end, -stretch, 1e-6 * stretch);
        std::vector<double> grid;
        for (Node* n : block.grid)
            if (n) grid.push_back(nodeValues(resultNodalValues, n, 2)[0]), grid.push_back(nodeValues(resultNodalValues, n, 2)[1]);
        if (!nonlinear) linear = grid;
        else
            for (size_t i = 0; i < grid.size(); ++i) EXPECT_NEAR(grid[i], linear[i], 1e-6 * stretch) << i;
    }
}

// Host-shear bonds: a host under uniaxial stress s along X and a bar at 30 degrees to
// it. In the bar's axes the shear is -s sin 30 cos 30 = -s sqrt(3) / 4 at every point;
// the capacity is its size times the perimeter times the tributary length.
class HostShearBond : public EmbeddedBarNonlinear {
protected:
    static constexpr double stress = 8.0, perimeter = 0.5;
    static bool uniaxialHostStress(int32_t, int16_t, double* s) {
        s[0] = stress;
        for (int i = 1; i < 6; ++i) s[i] = 0.0;
        return true;
    }
    static bool noHostStress(int32_t, int16_t, double*) { return false; }

    void TearDown() override {
        embeddedHostPointStress = savedSource;
        releaseSolveModelView();
        detachSolveDefaultsFromNodes();
        EmbeddedBarNonlinear::TearDown();
    }
    // A 4 x 2 block of unit squares with a bar from (0.5, 0.2) at 30 degrees.
    PropertySet* slantedBar(int16_t barModel) {
        useKind(elementPlaneStress);
        PropertySet* host = material(elementPlaneStress, Eh, 0.25, t);
        std::vector<std::vector<Node*>> grid(3);
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 4; ++i) grid[j].push_back(node(i, j));
        std::vector<Element*> quads;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 4; ++i)
                quads.push_back(elementOf({grid[j][i], grid[j][i + 1], grid[j + 1][i + 1], grid[j + 1][i]}, host, 2));
        surfaceOf(quads);
        PropertySet* bar = material(elementEmbeddedBar, Eb, 0.0);
        bar->materialModel = barModel;
        bar->parameters.sectionArea[0] = Ab;
        bar->parameters.bondStrength[0] = 100.0;
        bar->parameters.bondingPerimeter[0] = perimeter;
        double length = 3.0, c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
        Curve* curve = edge({node(0.5, 0.2), node(0.5 + length * c, 0.2 + length * s)});
        curve->lineElements[0]->propertySet = bar;
        buildAllEmbeddedBars();
        EXPECT_TRUE(collectAnalysisElements());
        attachSolveDefaultsToNodes();
        assignNodeDofCounts();
        buildSolveModelView();
        return bar;
    }
    bool (*savedSource)(int32_t, int16_t, double*) = embeddedHostPointStress;
};

TEST_F(HostShearBond, CapacityIsTheHostShearAlongTheBarTimesPerimeterAndTributaryLength) {
    for (int16_t model : {hostShearBond, hostShearBondToo}) {
        SCOPED_TRACE(model);
        clearModelTables();
        slantedBar(model);
        ASSERT_EQ(embeddedBarCount, 1);
        const EmbeddedBarRecord& r = record();
        ASSERT_GE(r.pieceCount, 3);
        embeddedHostPointStress = uniaxialHostStress;
        double shear;
        for (int16_t s = 0; s < r.pieceCount; ++s) {
            ASSERT_TRUE(computeSegmentHostShear(&r, s, &shear));
            EXPECT_NEAR(shear, -stress * std::sqrt(3.0) / 4, 1e-9 * stress) << s;
        }
        std::vector<double> capacity(r.pieceCount + 1);
        ASSERT_TRUE(computeBondCapacities(&r, capacity.data()));
        for (int j = 0; j <= r.pieceCount; ++j) {
            double tributary = 0.5 * ((j > 0 ? r.boundaries[j] - r.boundaries[j - 1] : 0.0) +
                                      (j < r.pieceCount ? r.boundaries[j + 1] - r.boundaries[j] : 0.0));
            EXPECT_NEAR(capacity[j], stress * std::sqrt(3.0) / 4 * perimeter * tributary, 1e-9 * stress) << j;
        }
        // Hosts without stresses in the run give no capacity.
        embeddedHostPointStress = noHostStress;
        EXPECT_FALSE(computeSegmentHostShear(&r, 0, &shear));
        ASSERT_TRUE(computeBondCapacities(&r, capacity.data()));
        for (double q : capacity) EXPECT_EQ(q, 0.0);
        releaseSolveModelView();
        detachSolveDefaultsFromNodes();
    }
}

// The user's road: the reinforced block whose host yields, saved, solved from the
// Solve menu with the analysis options dialog answered O.K.
using EmbeddedBarNonlinearMenu = InRunningFrame<EmbeddedBarNonlinear>;

TEST_F(EmbeddedBarNonlinearMenu, ARunFromTheSolveMenuSwitchesTheBarOffWhereItsHostsYield) {
    increments(10);
    // The hosts yield halfway: the later increments load them alone.
    double hostYield = Eh * reinforcedStretch(0.55 * P) / L;
    block(materialVonMises, hostYield, strengthBond, 100 * Eh);
    looseIterations();
    saveModel();
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    pumpProgramFor(200);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (const RecordedBox& box : boxes.boxes())
        EXPECT_NE(box.text, "The applied load exceeds the resisting capacity!");
    ASSERT_EQ(embeddedBarCount, 1);
    for (int s = 0; s < record().pieceCount; ++s) EXPECT_EQ(record().boundaryFlags[s], 0) << s;
    double stress = P / (h * t), u = L * (stress / Eh + (stress - hostYield) / (100 * Eh));
    EXPECT_NEAR(endStretch(), u, 0.01 * u);
    saveScreenshot(mainFrameWindow, "embedded-bar-host-yield-solved-from-menu");
}

// The same road for a bar of half the block's stiffness that reaches its yield force
// at 0.45 of the load: the hosts take its share in one iteration, no box says the
// capacity or the plastic failure was reached, and the end stops at the hardening
// host's closed form.
TEST_F(EmbeddedBarNonlinearMenu, AHalfShareBarSwitchedOffFromTheSolveMenuLeavesTheHostCarrying) {
    increments(10);
    const double H = 100 * Eh, barModulus = Eh + Eh * h * t / Ab;
    double strainAtSwitch = 0.45 * P / (2 * Eh * h * t), hostYield = 1.05 * Eh * strainAtSwitch;
    PropertySet* bar = block(materialVonMises, hostYield, strengthBond, H, barModulus);
    bar->parameters.yieldStress[0] = barModulus * strainAtSwitch;
    looseIterations();
    saveModel();
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    pumpProgramFor(200);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_FALSE(incrementFailed);
    for (const RecordedBox& box : boxes.boxes()) {
        EXPECT_NE(box.text, "The applied load exceeds the resisting capacity!");
        EXPECT_NE(box.text, "This stage of plastic failure may result in inaccurate analysis results!");
    }
    double stress = P / (h * t), u = L * (stress / Eh + (stress - hostYield) / H);
    EXPECT_NEAR(endStretch(), u, 0.01 * u);
    saveScreenshot(mainFrameWindow, "embedded-half-share-bar-switched-off-from-menu");
}

}  // namespace
