// The sampled value curves of the member components against the statics of simple beams:
// where the points stand, the jumps under concentrated loads, the reading between points.
#include <gtest/gtest.h>

#include "tests/analysis/frame_models.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/line_elements.h"
#include "attributes/records/loads.h"
#include "model/analysis_kind.h"
#include "graphics/views/view_projection.h"
#include "model/element_type_codes.h"
#include "results/member_section_results.h"
#include "results/member_value_curves.h"

#include <cmath>
#include <vector>

namespace {

constexpr double L = 6.0, E = 2e8, A = 0.01, I = 1e-4, w = 4.0, P = 10.0, C = 12.0;

// The values of the curve's points standing exactly at the ratio, in order.
std::vector<double> valuesAt(const MemberValueCurve& curve, double ratio) {
    std::vector<double> values;
    for (const MemberValuePoint& p : curve)
        if (p.ratio == ratio) values.push_back(p.value);
    return values;
}

class MemberValueCurves : public FrameModel {
protected:
    Curve* beam = nullptr;
    // A simply supported span (pin, roller) with the loads the callback puts on it.
    template <typename Loads>
    void solveSpan(Loads loads, int16_t type = elementFrame2d) {
        useKind(elementFrame2d);
        Node *a = node(0, 0), *b = node(L, 0);
        beam = members({a, b}, section(E, A, I, type));
        a->boundarySet = support(3);
        b->boundarySet = support(2);
        loads(beam);
        solveLineElementModel();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    }
    const MemberValueCurve& curveFor(int16_t code, int slot = 0) {
        currentMemberComponent = code;
        computeMemberComponentValues();
        const MemberValueCurve* curve = memberCurveOf(memberOf(beam), slot);
        EXPECT_NE(curve, nullptr);
        static const MemberValueCurve none;
        return curve ? *curve : none;
    }
    void TearDown() override {
        currentMemberComponent = componentAxialForce;
        memberComponentCurves.drawingSideFlipped.clear();
        FrameModel::TearDown();
    }
};

// Under w the shear runs straight from wL/2 to -wL/2 and needs its two ends alone; the
// moment is sampled and has a point exactly at mid-span, wL^2/8, where the shear is 0.
TEST_F(MemberValueCurves, AUniformLoadGivesAStraightShearAndAMomentPeakAtMidSpan) {
    ASSERT_NO_FATAL_FAILURE(solveSpan([](Curve* c) { load(loadUniform, loadDirectionY, -w, loadObjectLineElements, {memberOf(c)}); }));
    const MemberValueCurve shear = curveFor(componentShearY);
    ASSERT_EQ(shear.size(), 2u);
    EXPECT_EQ(shear[0].ratio, 0.0);
    EXPECT_EQ(shear[1].ratio, 1.0);
    EXPECT_NEAR(shear[0].value, w * L / 2, 1e-9 * w * L);
    EXPECT_NEAR(shear[1].value, -w * L / 2, 1e-9 * w * L);
    EXPECT_NEAR(interpolateValueCurve(shear, 0.5), 0.0, 1e-9 * w * L);

    // The view shows the span 400 pixels long: a sample every four pixels.
    const double keptScale = ViewState.mainScale;
    ViewState.mainScale = 400.0 / L;
    const MemberValueCurve moment = curveFor(componentBendingMoment);
    ViewState.mainScale = keptScale;
    EXPECT_GE(moment.size(), 101u);
    bool atMidSpan = false;
    for (const MemberValuePoint& p : moment)
        if (std::fabs(p.ratio - 0.5) <= 1e-12) {
            atMidSpan = true;
            EXPECT_NEAR(p.value, w * L * L / 8, 1e-9 * w * L * L);
        }
    EXPECT_TRUE(atMidSpan) << "no sample where the shear is zero";
    // Every sample lies on the parabola w x (L - x) / 2.
    for (const MemberValuePoint& p : moment) {
        const double x = p.ratio * L;
        EXPECT_NEAR(p.value, w * x * (L - x) / 2, 1e-9 * w * L * L) << "at " << p.ratio;
    }
}

// A point force at mid-span: two shear points at 0.5, +P/2 then -P/2, read there as the
// value after the jump; the moment has no jump, PL/4 at the load.
TEST_F(MemberValueCurves, APointForceJumpsTheShearAndTheJumpReadsAsTheValueAfterIt) {
    ASSERT_NO_FATAL_FAILURE(solveSpan([](Curve* c) { pointLoad(-P, 0.5, loadObjectLineElements, memberOf(c)); }));
    const MemberValueCurve shear = curveFor(componentShearY);
    const std::vector<double> atHalf = valuesAt(shear, 0.5);
    ASSERT_EQ(atHalf.size(), 2u);
    EXPECT_NEAR(atHalf[0], P / 2, 1e-9 * P);
    EXPECT_NEAR(atHalf[1], -P / 2, 1e-9 * P);
    EXPECT_NEAR(interpolateValueCurve(shear, 0.5), -P / 2, 1e-9 * P);
    EXPECT_NEAR(interpolateValueCurve(shear, 0.25), P / 2, 1e-9 * P);
    const MemberValueCurve moment = curveFor(componentBendingMoment);
    EXPECT_NEAR(interpolateValueCurve(moment, 0.5), P * L / 4, 1e-9 * P * L);
    EXPECT_NEAR(interpolateValueCurve(moment, 0.25), P * L / 8, 1e-9 * P * L);
}

// A couple C (counter-clockwise) at mid-span: the reactions are -+C/L, the shear C/L all
// along without a jump; the sagging moment runs up to C/2 and drops by C to -C/2.
TEST_F(MemberValueCurves, APointMomentJumpsTheMomentByItsValueAndLeavesTheShear) {
    ASSERT_NO_FATAL_FAILURE(solveSpan(
        [](Curve* c) { pointLoad(C, 0.5, loadObjectLineElements, memberOf(c), loadPointMoment, loadDirectionZ); }));
    const MemberValueCurve moment = curveFor(componentBendingMoment);
    const std::vector<double> atHalf = valuesAt(moment, 0.5);
    ASSERT_EQ(atHalf.size(), 2u);
    EXPECT_NEAR(atHalf[0], C / 2, 1e-9 * C);
    EXPECT_NEAR(atHalf[1], -C / 2, 1e-9 * C);
    EXPECT_NEAR(interpolateValueCurve(moment, 0.25), C / 4, 1e-9 * C);
    const MemberValueCurve shear = curveFor(componentShearY);
    for (double s : {0.0, 0.25, 0.5, 0.75, 1.0}) EXPECT_NEAR(interpolateValueCurve(shear, s), C / L, 1e-9 * C) << s;
}

// A member whose diagram the sides pass turned over reads its moments with the opposite
// sign; its forces keep theirs.
TEST_F(MemberValueCurves, AFlippedMemberChangesTheSignOfItsMomentsOnly) {
    ASSERT_NO_FATAL_FAILURE(solveSpan([](Curve* c) { load(loadUniform, loadDirectionY, -w, loadObjectLineElements, {memberOf(c)}); }));
    const Element* member = memberOf(beam);
    MemberValueCurve moment, flippedMoment, shear, flippedShear;
    memberComponentCurves.drawingSideFlipped.assign((size_t)lineElementCount, 0);
    buildMemberMomentCurve(member, &moment, 2);
    buildMemberForceCurve(member, &shear, 1);
    memberComponentCurves.drawingSideFlipped[(size_t)member->lineElementNumber] = 1;
    buildMemberMomentCurve(member, &flippedMoment, 2);
    buildMemberForceCurve(member, &flippedShear, 1);
    ASSERT_EQ(moment.size(), flippedMoment.size());
    for (size_t k = 0; k < moment.size(); ++k) EXPECT_EQ(flippedMoment[k].value, -moment[k].value);
    ASSERT_EQ(shear.size(), flippedShear.size());
    for (size_t k = 0; k < shear.size(); ++k) EXPECT_EQ(flippedShear[k].value, shear[k].value);
}

// A truss member has no shear: its curve is left as it was. A kind without member
// components (heat) leaves the code and the curves alone.
TEST_F(MemberValueCurves, ATrussUnderAShearAndAHeatRunLeaveTheCurvesAsTheyWere) {
    ASSERT_NO_FATAL_FAILURE(solveSpan([](Curve* c) { load(loadNodalForce, loadDirectionX, P, loadObjectNodes, {c->lineElements[0]->nodes[1]}); },
                                      elementTruss2d));
    const MemberValueCurve axial = curveFor(componentAxialForce);
    ASSERT_FALSE(axial.empty());
    EXPECT_NEAR(interpolateValueCurve(axial, 0.3), P, 1e-9 * P) << "the pull is tension, positive";
    const MemberValueCurve afterShear = curveFor(componentShearY);
    ASSERT_EQ(afterShear.size(), axial.size());
    for (size_t k = 0; k < axial.size(); ++k) EXPECT_EQ(afterShear[k].value, axial[k].value);

    const int16_t keptKind = analysisSettings.activeAnalysisKind;
    analysisSettings.activeAnalysisKind = 12;
    currentMemberComponent = componentBendingMoment;
    computeMemberComponentValues();
    EXPECT_EQ(currentMemberComponent, componentBendingMoment);
    const MemberValueCurve* kept = memberCurveOf(memberOf(beam), 0);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->size(), axial.size());
    analysisSettings.activeAnalysisKind = keptKind;
}

TEST(ValueCurveReading, BetweenAtAndBeyondItsPoints) {
    const MemberValueCurve curve = {{0.0, 1.0, -1}, {0.5, 3.0, -1}, {0.5, -3.0, -1}, {0.8, 0.0, -1},
                                    {0.800001, 2.0, -1}, {1.0, 4.0, -1}};
    const struct {
        double ratio, value;
        const char* what;
    } cases[] = {
        {-0.1, 1.0, "before the first point: its value"},
        {0.25, 2.0, "linear between two points"},
        {0.5, -3.0, "at a jump: the value after it"},
        {0.65, -1.5, "linear after the jump"},
        {0.8000005, 1.0, "points closer than 1e-5: their mean"},
        {1.0, 4.0, "the last point"},
        {1.5, 4.0, "beyond the last point: its value"},
    };
    for (const auto& c : cases) EXPECT_NEAR(interpolateValueCurve(curve, c.ratio), c.value, 1e-12) << c.what;
    EXPECT_EQ(interpolateValueCurve(MemberValueCurve{}, 0.5), 0.0);
}

}  // namespace
