// The limit state point of the performance sweep: the elasto-plastic run of a frame,
// raised past its load until it fails, gives the collapse factor of plastic analysis.
#include <gtest/gtest.h>

#include "analysis/options/analysis_options.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/records/element_types.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/performance_analysis.h"
#include "tests/analysis/frame_models.h"

#include <cmath>

namespace {

class LimitStatePoint : public FrameModel {
protected:
    void SetUp() override {
        FrameModel::SetUp();
        useKind(elementFrame2d);
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 400;
        analysisSettings.convergenceTolerance = 0.01;
        analysisSettings.loadIncrementCount = 3;
        setUniformLoadSteps(3);
    }
    void TearDown() override {
        analysisSettings.materialNonlinear = 0;
        FrameModel::TearDown();
    }
    // A hinge-model frame set of plastic moment Mp (yield stress 1, so Mp is its modulus).
    static PropertySet* plasticFrame(double Mp) {
        PropertySet* set = section(1.0e4, 1.0e3, 1.0);
        set->materialModel = materialNonlinearElastic;
        for (int s = 0; s < 2; ++s) {
            set->parameters.yieldStress[s] = 1.0;
            set->parameters.plasticModulus[s] = Mp;
            set->parameters.tensileStrength[s] = 1e20;
        }
        return set;
    }
};

}  // namespace

// A cantilever of span L with P at its tip collapses when the clamp's moment reaches Mp:
// lambda = Mp / (P L), whether the full load stands (5 here) or fails at once (0.4). Fixed
// bases h = 4, L = 8, Mp = 1, H = V = 1 at the portal's beam: the combined mechanism,
// 6 Mp / (H h + V L / 2) = 0.75. The run's switches and steps are the user's again.
TEST_F(LimitStatePoint, TheIndexIsTheCollapseFactorOfPlasticAnalysis) {
    const double L = 4.0, Mp = 2.0;
    for (double P : {0.1, 1.25}) {
        SCOPED_TRACE(P);
        TearDown();
        SetUp();
        Node *a = node(0, 0), *b = node(L, 0);
        members({a, b}, plasticFrame(Mp));
        a->boundarySet = support(7);
        load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {b});
        saveModel();
        const double expected = Mp / (P * L);
        EXPECT_NEAR(solveUltimateStrengthPoint(), expected, 0.02 * expected);
        EXPECT_EQ(analysisSettings.materialNonlinear, 0);
        EXPECT_EQ(analysisSettings.safetyFactorAnalysis, 0);
        EXPECT_EQ(analysisSettings.maximumFactor, 1.2);
        EXPECT_EQ(analysisSettings.loadIncrementCount, 3);
        EXPECT_DOUBLE_EQ(loadStepFactors[0], 1.0 / 3);
        EXPECT_DOUBLE_EQ(loadStepFactors[2], 1.0);
    }
    TearDown();
    SetUp();
    const double h = 4.0, span = 8.0;
    Node *A = node(0, 0), *B = node(0, h), *M = node(span / 2, h), *C = node(span, h), *D = node(span, 0);
    members({A, B, M, C, D}, plasticFrame(1.0));
    A->boundarySet = D->boundarySet = support(7);
    load(loadNodalForce, loadDirectionX, 1.0, loadObjectNodes, {B});
    load(loadNodalForce, loadDirectionY, -1.0, loadObjectNodes, {M});
    saveModel();
    const double combined = 6.0 / (h + span / 2);
    EXPECT_NEAR(solveUltimateStrengthPoint(), combined, 0.02 * combined);
}

// A cantilever that would carry Mp / (P L) = 50 times its load is still standing when
// the limit state point has taken its 200 load steps, 20 increments of 1/20 and 180 more:
// the run ends there and the point gets the factor carried, 200 / 20 = 10. The limit is
// the point's own; the user's runs have none after it.
TEST_F(LimitStatePoint, AFrameStillStandingAtTheStepLimitGetsTheFactorOfTwoHundredSteps) {
    const double L = 4.0, Mp = 2.0, P = 0.01;
    Node *a = node(0, 0), *b = node(L, 0);
    members({a, b}, plasticFrame(Mp));
    a->boundarySet = support(7);
    load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {b});
    saveModel();
    EXPECT_NEAR(solveUltimateStrengthPoint(), (double)ultimateStrengthStepLimit / ultimateStrengthIncrements, 1e-9);
    EXPECT_EQ(analysisSettings.loadStepLimit, 0);
}

namespace {

class SweepRowSystem : public FrameModel {
protected:
    void SetUp() override {
        FrameModel::SetUp();
        useKind(elementFrame3d);
        initAnalysisOptionDefaults();
    }
    void TearDown() override {
        releaseSweepRow();
        FrameModel::TearDown();
    }
    // A pipe set: outer diameter D, area A, both bending moments I, allowable stress sa.
    static PropertySet* pipe(double D, double A, double I, double sa) {
        PropertySet* set = section(2.0e11, A, I, elementFrame3d);
        set->sectionLengthUnit = houseSetup.lengthUnit;
        set->sectionValues[0] = D;
        for (int s = 0; s < 2; ++s) {
            set->parameters.inertiaY[s] = I, set->parameters.torsionalConstant[s] = 2 * I;
            set->parameters.compressiveStrength[s] = sa;
        }
        return set;
    }
};

}  // namespace

// A cantilever of span L along x, clamped at its root, pulled by N along its axis and
// pushed down by P at its tip: the root carries N and M = P L, its ratio is
// (N / A + P L (D / 2) / I) / sa and the point's index its reciprocal, 1 / 0.051163. The
// row's system is numbered once: the next point, the pipe twice the area and inertia,
// solves the same equations again and has half the ratio. The whole solve command gives
// the same index.
TEST_F(SweepRowSystem, ARowsPointsSolveItsNumberedSystemAgainWithTheirOwnSections) {
    const double L = 2.0, N = 1000.0, P = 100.0, D = 0.1, A = 1.0e-3, I = 1.0e-6, sa = 215.0e6;
    std::vector<Node*> nodes;
    for (int k = 0; k <= 4; ++k) nodes.push_back(node(L * k / 4, 0, 0));
    PropertySet* set = pipe(D, A, I, sa);
    members(nodes, set);
    nodes.front()->boundarySet = support(63);
    load(loadNodalForce, loadDirectionX, N, loadObjectNodes, {nodes.back()});
    load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {nodes.back()});
    saveModel();
    const double ratio = (N / A + P * L * (D / 2) / I) / sa;
    const double whole = solveAllowableStressPoint();
    EXPECT_NEAR(whole, 1.0 / ratio, 1e-9 / ratio);
    ASSERT_TRUE(prepareSweepRow(true));
    const int32_t equations = solveState.equationCount, decompositions = solveState.decompositionCount;
    EXPECT_EQ(equations, 4 * 6) << "the clamped root holds its six";
    EXPECT_NEAR(solveAllowableStressPoint(), 1.0 / ratio, 1e-9 / ratio);
    EXPECT_NEAR(solveAllowableStressPoint(), whole, 1e-12 * whole) << "a second solve of the same sections";
    for (int s = 0; s < 2; ++s) {
        set->parameters.sectionArea[s] = 2 * A;
        set->parameters.inertiaY[s] = set->parameters.inertiaZ[s] = 2 * I;
        set->parameters.torsionalConstant[s] = 4 * I;
    }
    EXPECT_NEAR(solveAllowableStressPoint(), 2.0 / ratio, 1e-9 / ratio);
    EXPECT_EQ(solveState.equationCount, equations);
    EXPECT_EQ(solveState.decompositionCount, decompositions + 3) << "one decomposition a point, no renumbering";
    releaseSweepRow();
    EXPECT_EQ(solveState.matrixEntries, nullptr) << "the row's matrix given back";
}
