// The elastic line of solved members against the beam tables, and the member forces of
// space frames against statics and St. Venant torsion.
#include <gtest/gtest.h>

#include "tests/analysis/frame_models.h"

#include "analysis/solvers/solver_status.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/connectivity_sets.h"
#include "attributes/records/load_combinations.h"
#include "results/deformed_shape.h"
#include "results/diagram_scale.h"
#include "results/member_diagrams.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr double E = 2.0e5, A = 0.01, I = 3.0e-5, L = 6.0, w = 4.0, P = 12.0;
constexpr double EI = E * I;
// The distance from the nearer end: mid-span loads are symmetric.
double half(double x) { return std::min(x, L - x); }

class MemberDeflection : public FrameModel {
protected:
    void SetUp() override {
        FrameModel::SetUp();
        useKind(elementFrame2d);
    }
    // The vertical displacement at x along the single member.
    static double deflectionAt(double x) {
        double v[3], value = 0.0;
        EXPECT_TRUE(computeMemberDeflection(0, x, v, &value));
        EXPECT_NEAR(v[0], 0.0, 1e-12) << "a transverse load moves nothing along the member";
        return v[1];
    }
};

// One member, two supports, one load; the elastic line at the quarter and middle
// points, from the textbook's deflection formulas (downward loads).
TEST_F(MemberDeflection, OneMemberFollowsTheTextbookElasticLines) {
    struct Case {
        const char* name;
        int supportA, supportB;
        bool releaseEnd, uniform;
        std::function<double(double)> expected;
    };
    const Case cases[] = {
        {"simply supported, uniform", 3, 2, false, true,
         [](double x) { return -w * x * (L * L * L - 2 * L * x * x + x * x * x) / (24 * EI); }},
        {"simply supported, mid-span force", 3, 2, false, false,
         [](double x) { return -P * half(x) * (3 * L * L - 4 * half(x) * half(x)) / (48 * EI); }},
        {"clamped both ends, uniform", 7, 7, false, true,
         [](double x) { return -w * x * x * (L - x) * (L - x) / (24 * EI); }},
        {"clamped both ends, mid-span force", 7, 7, false, false,
         [](double x) { return -P * half(x) * half(x) * (3 * L - 4 * half(x)) / (48 * EI); }},
        // Pinned to the far support by the member's release: a propped cantilever.
        {"clamped and released, uniform", 7, 7, true, true,
         [](double x) { return -w * x * x * (3 * L * L - 5 * L * x + 2 * x * x) / (48 * EI); }},
        {"cantilever, uniform", 7, 0, false, true,
         [](double x) { return -w * x * x * (6 * L * L - 4 * L * x + x * x) / (24 * EI); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        useKind(elementFrame2d);
        Node *a = node(0, 0), *b = node(L, 0);
        Curve* beam = members({a, b}, section(E, A, I));
        a->boundarySet = support(c.supportA);
        if (c.supportB) b->boundarySet = support(c.supportB);
        ConnectivitySet pinnedEnd{};
        pinnedEnd.endRelease[endReleased] = 1;
        if (c.releaseEnd) memberOf(beam)->connectivitySet = &pinnedEnd;
        if (c.uniform) load(loadUniform, loadDirectionY, -w, loadObjectCurves, {beam});
        else pointLoad(-P, 0.5, loadObjectCurves, beam);
        solveLineElementModel();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (double x : {L / 4, L / 2, 0.8 * L, L}) {
            double want = c.expected(x);
            EXPECT_NEAR(deflectionAt(x), want, 1e-9 * w * L * L * L * L / EI) << "at " << x;
        }
        memberOf(beam)->connectivitySet = nullptr;
    }
}

TEST_F(MemberDeflection, ACantileverTipForceBendsTheMemberOnItsCubic) {
    Node *a = node(0, 0), *b = node(L, 0);
    members({a, b}, section(E, A, I));
    a->boundarySet = support(7);
    load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {b});
    load(loadNodalForce, loadDirectionX, P, loadObjectNodes, {b});
    solveLineElementModel();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    double v[3], value;
    ASSERT_TRUE(computeMemberDeflection(0, L, v, &value));
    EXPECT_NEAR(v[1], -P * L * L * L / (3 * EI), 1e-10 * P * L * L * L / EI);
    EXPECT_NEAR(v[0], P * L / (E * A), 1e-12);
    EXPECT_NEAR(value, -std::hypot(v[0], v[1]), 1e-15) << "a downward deflection of a rightward member is negative";
    ASSERT_TRUE(computeMemberDeflection(0, L / 2, v, nullptr));
    EXPECT_NEAR(v[1], -5 * P * L * L * L / (48 * EI), 1e-10 * P * L * L * L / EI);
    EXPECT_NEAR(v[0], P * L / (2 * E * A), 1e-12);
    EXPECT_NEAR(computeMemberDeformationScale(), 0.1 * L / std::hypot(P * L * L * L / (3 * EI), P * L / (E * A)), 1e-9);
}

// A post held at its foot with a sideways force at its top: one picture moves the top by
// the factor times P L^3 / 3EI sideways (nothing along the post but P L / EA = 0), the
// picture after it finds the post standing again bit for bit, and a shape the deformed
// display set up is neither moved twice nor put back by the picture.
TEST_F(MemberDeflection, ThePictureWrapperMovesACantileverPostsTopByItsDeflectionAtTheScale) {
    Node *foot = node(0, 0), *top = node(0, L);
    members({foot, top}, section(E, A, I));
    foot->boundarySet = support(7);
    load(loadNodalForce, loadDirectionX, P, loadObjectNodes, {top});
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_TRUE(computeNodalDisplacements(6000));
    const DisplayScaleFactorsRecord kept = DisplayScaleFactors;
    DisplayScaleFactors.automaticDeformationScale = 50.0;
    DisplayScaleFactors.deformedFineFactor = 2.0, DisplayScaleFactors.deformedStepFactor = 1.0;
    const double sway = 100.0 * P * L * L * L / (3 * EI);
    const double rest[2] = {top->coordinates[0], top->coordinates[1]};

    applyDeformedShape(0, true);
    EXPECT_EQ(top->coordinates[0], rest[0]) << "a picture that does not ask moves nothing";
    applyDeformedShape(1, true);
    EXPECT_NEAR(top->coordinates[0], sway, 1e-9 * sway);
    EXPECT_NEAR(top->coordinates[1], L, 1e-9 * L);
    EXPECT_EQ(foot->coordinates[0], 0.0);
    EXPECT_TRUE(modelDeformed);
    applyDeformedShape(1, false);
    EXPECT_EQ(top->coordinates[0], rest[0]);
    EXPECT_EQ(top->coordinates[1], rest[1]);
    EXPECT_FALSE(modelDeformed);

    saveNodeCoordinates();
    displaceNodesToDeformedShape();
    applyDeformedShape(1, true);
    EXPECT_NEAR(top->coordinates[0], sway, 1e-9 * sway) << "moved once";
    applyDeformedShape(1, false);
    EXPECT_NEAR(top->coordinates[0], sway, 1e-9 * sway) << "the display's shape stays";
    restoreNodeCoordinates();
    EXPECT_EQ(top->coordinates[0], rest[0]);
    DisplayScaleFactors = kept;
}

// A cantilever of a space frame along X: tip torque T twists it by TL/GJ; a tip force
// along Z bends it about local y.
TEST_F(MemberDeflection, ASpaceFrameCantileverTwistsByTLOverGJAndBendsAboutY) {
    clearModelTables();
    useKind(elementFrame3d);
    const double nu = 0.25, J = 5.0e-5, Iy = 2.0e-5, T = 7.0, Pz = 3.0;
    Node *a = node(0, 0, 0), *b = node(L, 0, 0);
    PropertySet* set = section(E, A, I, elementFrame3d);
    set->parameters.poissonXY[0] = set->parameters.poissonXY[1] = nu;
    set->parameters.torsionalConstant[0] = set->parameters.torsionalConstant[1] = J;
    set->parameters.inertiaY[0] = set->parameters.inertiaY[1] = Iy;
    members({a, b}, set);
    a->boundarySet = support(63);
    load(loadNodalMoment, loadDirectionX, T, loadObjectNodes, {b});
    load(loadNodalForce, loadDirectionZ, Pz, loadObjectNodes, {b});
    solveLineElementModel();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    double G = E / (2 * (1 + nu));
    EXPECT_NEAR(nodalDisplacementsOf(b->numberedNodeIndex)[3], T * L / (G * J), 1e-12 * T * L / (G * J));
    for (double x : {0.0, L / 3, L}) {
        EXPECT_NEAR(computeMemberDiagramValue(0, 3, x), T, 1e-10 * T) << x;
        EXPECT_NEAR(computeMemberDiagramValue(0, 2, x), -Pz, 1e-10 * Pz) << x;
        EXPECT_NEAR(computeMemberDiagramValue(0, 4, x), -Pz * (L - x), 1e-10 * Pz * L) << x;
        EXPECT_NEAR(computeMemberDiagramValue(0, 5, x), 0.0, 1e-10 * Pz * L) << x;
    }
    double v[3];
    ASSERT_TRUE(computeMemberDeflection(0, L / 2, v, nullptr));
    EXPECT_NEAR(v[2], 5 * Pz * L * L * L / (48 * E * Iy), 1e-10 * Pz * L * L * L / (E * Iy));
    ASSERT_TRUE(computeMemberDeflection(0, L, v, nullptr));
    EXPECT_NEAR(v[2], Pz * L * L * L / (3 * E * Iy), 1e-10 * Pz * L * L * L / (E * Iy));
    EXPECT_NEAR(v[1], 0.0, 1e-15);
}

// Two load cases of a simply supported beam, each a load combination of its own: the
// run keeps each case's member results; the diagrams show the combination of the cases
// marked shown, each times its factor, or else the current case alone.
TEST_F(MemberDeflection, LoadCasesAreKeptApartAndCombinedByTheirFactors) {
    Node *a = nullptr, *b = nullptr;
    Curve* beam = nullptr;
    ASSERT_NO_FATAL_FAILURE(solveBeamOfTwoCombinations(E, A, I, L, w, P, &a, &b, &beam));
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(lineElementResults.caseCount, 2);
    int32_t nb = b->numberedNodeIndex;
    EXPECT_NEAR(lineElementResults.caseNodalReactions[0][nb * 6 + 1], w * L / 2, 1e-10 * w * L);
    EXPECT_NEAR(lineElementResults.caseNodalReactions[1][nb * 6 + 1], P / 2, 1e-10 * P);

    struct Case {
        const char* name;
        uint8_t shown[2];
        double factor[2];
        int16_t current;
        double uniform, point;   // the factors the diagrams must carry
    };
    const Case cases[] = {{"none marked: the current case", {0, 0}, {1, 1}, 1, 0.0, 1.0},
                          {"none marked: the other current case", {0, 0}, {1, 1}, 0, 1.0, 0.0},
                          {"both marked", {1, 1}, {1.0, 2.0}, 0, 1.0, 2.0},
                          {"one marked, scaled", {0, 1}, {5.0, -0.5}, 0, 0.0, -0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int k = 0; k < 2; ++k)
            attributeSetTables.loadCombinations[k]->shownInView = c.shown[k],
            attributeSetTables.loadCombinations[k]->viewFactor = c.factor[k];
        attributeSetTables.currentLoadCombinationIndex = c.current;
        loadMemberForcesForStep();
        double moment = c.uniform * w * L * L / 8 + c.point * P * L / 4;
        double sag = c.uniform * 5 * w * L * L * L * L / (384 * EI) + c.point * P * L * L * L / (48 * EI);
        EXPECT_NEAR(computeMemberDiagramValue(0, 2, L / 2), moment, 1e-10 * (w * L * L + P * L));
        EXPECT_NEAR(computeMemberDiagramValue(0, 1, 0.0), c.uniform * w * L / 2 + c.point * P / 2, 1e-10 * (w * L + P));
        EXPECT_NEAR(deflectionAt(L / 2), -sag, 1e-10 * w * L * L * L * L / EI);
        EXPECT_NEAR(nodalReactionsOf(nb)[1], c.uniform * w * L / 2 + c.point * P / 2, 1e-10 * (w * L + P));
    }
    attributeSetTables.loadCombinationsOn = 0;
}

}  // namespace
