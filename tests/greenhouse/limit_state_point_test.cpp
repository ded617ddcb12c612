// The limit state point of the performance sweep: the elasto-plastic run of a frame,
// raised past its load until it fails, gives the collapse factor of plastic analysis.
#include <gtest/gtest.h>

#include "analysis/options/analysis_options.h"
#include "attributes/records/element_types.h"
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
