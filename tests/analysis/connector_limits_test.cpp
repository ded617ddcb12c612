// Connectors between members: the fixity ratios of joints, the bending pattern of the
// beam interface, and the clamps' status words as their forces pass their limits.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/joint_elements.h"
#include "analysis/elements/line_elements.h"
#include "analysis/options/analysis_options.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/element_types.h"
#include "attributes/records/joint_generation.h"
#include "attributes/records/property_set_records.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "platform/window_system.h"
#include "shell/frame_window.h"
#include "shell/menu_states.h"
#include "shell/program_entry.h"
#include "tests/analysis/frame_models.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(JointFixity, RatiosBecomeSpringsPerEA) {
    struct Case {
        uint8_t ratioForm;
        double m, spring;
    } cases[] = {
        {1, 0.0, 0.0}, {1, -0.2, 0.0}, {1, 0.5, 1.0}, {1, 0.75, 3.0},
        {1, 0.9999999, 0.9999999 / (1 - 0.9999999)}, {1, 0.99999995, 1e7}, {1, 1.0, 1e7},
        {0, 0.5, 0.5},   // without the ratio form the value is the spring
        {0, 12.0, 12.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m);
        EXPECT_NEAR(computeJointFixityStiffness(c.ratioForm, c.m), c.spring, 1e-9 * std::max(1.0, c.spring));
    }
}

// With k1 = 12 EI / L^3 and k5 = 4 EI / L (EI = L = 1) the beam interface couples like a
// frame member: c1 = sqrt(0.75 * 12 * 4) = 6 = 6 EI / L^2, the far rotation 0.5 k5 = 2.
TEST(BeamInterfaceStiffness, TheCouplingsFollowTheFramePattern) {
    const double k[6] = {5.0, 12.0, 3.0, 7.0, 16.0, 4.0};
    double K[12][12];
    computeBeamInterfaceLocalStiffness(k, K);
    EXPECT_DOUBLE_EQ(K[1][5], 6.0);
    EXPECT_DOUBLE_EQ(K[1][11], 6.0);
    EXPECT_DOUBLE_EQ(K[7][5], -6.0);
    EXPECT_DOUBLE_EQ(K[5][11], 2.0);
    EXPECT_DOUBLE_EQ(K[11][5], 2.0);
    EXPECT_DOUBLE_EQ(K[2][4], -std::sqrt(0.75 * 3.0 * 16.0));
    EXPECT_DOUBLE_EQ(K[4][10], 8.0);
    EXPECT_DOUBLE_EQ(K[0][6], -5.0);
    EXPECT_DOUBLE_EQ(K[3][9], -7.0);
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) EXPECT_EQ(K[i][j], K[j][i]) << i << " " << j;
}

class ClampStatus : public FrameModel {
protected:
    void SetUp() override {
        FrameModel::SetUp();
        useKind(elementFrame3d);
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
    }
    void TearDown() override {
        analysisSettings.materialNonlinear = 0;
        // The clamps lie in no mesh, which would free them with the model.
        for (Element* e : made) destroyElementRecord(e);
        made.clear();
        FrameModel::TearDown();
    }
    std::vector<Element*> made;
    // Clamps of model 23 between pairs of nodes: stiffness 100, plastic value 1 and the
    // yield limits 1 to 6 by component.
    std::vector<Element*> clamps(int count) {
        PropertySet* set = createPropertySet(elementBeamInterface, 23);
        set->materialModel = 23;
        for (int c = 0; c < 6; ++c) {
            set->parameters.springValues[c] = 100.0;
            set->parameters.springValues[6 + c] = 1.0;
            set->parameters.springValues[12 + c] = c + 1.0;
        }
        std::vector<Element*> out;
        for (int i = 0; i < count; ++i) out.push_back(elementOf({node(i, 0, 0), node(i, 0, 0.1)}, set, 1));
        made.insert(made.end(), out.begin(), out.end());
        setElementTable(out.data(), (int32_t)out.size());
        numberLineElementsAndNodes();
        allocateLineElementResultArrays();
        clearLineElementResultArrays();
        return out;
    }
    static const int16_t* status(int32_t clamp) { return lineElementResults.clampStatus + clamp * 6; }
};

TEST_F(ClampStatus, CapacitiesAreTheSetsValuesAndLimitsMarkTheirIncrement) {
    std::vector<Element*> set = clamps(2);
    ASSERT_EQ(lineElementResults.clampCount, 2);
    ClampCapacity capacity[6];
    getClampCapacities(set[1]->propertySet, capacity);
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(capacity[c].stiffness, 100.0);
        EXPECT_EQ(capacity[c].plastic, 1.0);
        EXPECT_EQ(capacity[c].yieldLimit, c + 1.0);
    }
    struct Case {
        const char* name;
        double forces[12];
        int16_t increment;
        int16_t status[6];
        double held[12];
    } cases[] = {
        {"within every limit", {0.5, 1, 2, 3, 4, 5, 0.5, -1, -2, -3, -4, -5}, 0, {0, 0, 0, 0, 0, 0},
         {0.5, 1, 2, 3, 4, 5, 0.5, -1, -2, -3, -4, -5}},
        {"sliding and rotation past", {0, 3, 0, 0, 0, -9, 0, -3, 0, 0, 0, 9}, 4, {0, 5, 0, 0, 0, 5},
         {0, 2, 0, 0, 0, -6, 0, -2, 0, 0, 0, 6}},
        {"opened at end 2", {4, 0, 0, 0, 0, 0, -4, 0, 0, 0, 0, 0}, 2, {-1, 5, 0, 0, 0, 5},
         {4, 0, 0, 0, 0, 0, -4, 0, 0, 0, 0, 0}},
    };
    // One clamp through the cases in turn: its words keep what earlier increments set.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        updateClampStatus(set[1], set[1]->propertySet, c.forces, c.increment);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(status(1)[k], c.status[k]) << k;
        for (int k = 0; k < 12; ++k) EXPECT_NEAR(c.forces[k], c.held[k], 1e-12) << k;
        for (int k = 0; k < 6; ++k) EXPECT_EQ(status(0)[k], 0) << k;
    }
    // A later increment past a limit again writes its own number.
    double again[12] = {0, 2.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    updateClampStatus(set[1], set[1]->propertySet, again, 8);
    EXPECT_EQ(status(1)[1], 9);
    EXPECT_EQ(status(1)[0], -1);
}

// The house's factors on a clamp of stiffness 100, plastic value 1 and yield limits 1 to
// 6: the gapping keeps its 100 and 1, the other components take C times theirs; every
// yield limit takes Fyp times its own, and C times that as well by displacement.
TEST_F(ClampStatus, TheHousesFactorsScaleTheComponentsButTheGappingAndEveryYieldLimit) {
    std::vector<Element*> set = clamps(1);
    const PropertySet* clamp = set[0]->propertySet;
    const ClampFactors kept = clampFactors();
    const struct {
        double c, fyp;
        uint8_t byDisplacement;
        double yieldScale;
    } cases[] = {{1, 1, 0, 1}, {2, 3, 0, 3}, {2, 3, 1, 6}, {0.5, 1, 1, 0.5}};
    for (const auto& f : cases) {
        SCOPED_TRACE(testing::Message() << "C " << f.c << " Fyp " << f.fyp << " by displacement " << (int)f.byDisplacement);
        clampFactors() = ClampFactors{f.c, f.fyp, f.byDisplacement};
        ClampCapacity capacity[6];
        getClampCapacities(clamp, capacity);
        double k[6];
        getBeamInterfaceStiffnesses(clamp, k);
        for (int c = 0; c < 6; ++c) {
            const double scale = c == 0 ? 1.0 : f.c;
            EXPECT_DOUBLE_EQ(capacity[c].stiffness, 100.0 * scale) << c;
            EXPECT_DOUBLE_EQ(capacity[c].plastic, 1.0 * scale) << c;
            EXPECT_DOUBLE_EQ(capacity[c].yieldLimit, (c + 1.0) * f.yieldScale) << c;
            EXPECT_DOUBLE_EQ(k[c], 100.0 * scale) << c;
        }
    }
    clampFactors() = kept;
}

TEST_F(ClampStatus, AClampOutsideTheArraysIsRefusedWithItsNotice) {
    std::vector<Element*> set = clamps(1);
    Element* stray = elementOf({node(5, 0, 0), node(5, 0, 0.1)}, set[0]->propertySet, 1);
    made.push_back(stray);
    double forces[12] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    ReportRecorder recorder;
    updateClampStatus(stray, stray->propertySet, forces, 0);
    EXPECT_EQ(recorder.notices(), std::vector<std::string>{"Incompatible number of clamps"});
    for (double f : forces) EXPECT_EQ(f, 9.0);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(status(0)[k], 0);
}

// A clamp in a material-nonlinear run. Member 1 runs up through A, clamped at both ends
// (0, -1) and (0, 1) and so stiff that A hardly moves; member 2 leaves A along x to C,
// clamped at (1, 0). The clamp joins member 2's own node B, coincident with A, to A.
// P pushes B along x; a load on a clamp's node is shared by both its nodes, so B takes
// P/2. The clamp's sliding along member 2 (k2) and member 2's axial stiffness EA/L share
// that half and half while the clamp holds, so its force P/4 passes its limit Y past the
// load factor 4Y/P; from there it carries Y and member 2 the rest, so B moves by
// (P/2 - Y) L / (E A). The first elastic solution of the whole load already passes the
// limit (status 1); each later increment past it rewrites the word.
class ClampInRun : public FrameModel {
protected:
    void SetUp() override {
        FrameModel::SetUp();
        useKind(elementFrame2d);
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 200;
        analysisSettings.convergenceTolerance = 1e-6;
        analysisSettings.keepIntermediateResults = 1;
        analysisSettings.loadIncrementCount = 10;
        setUniformLoadSteps(10);
    }
    void TearDown() override {
        analysisSettings.materialNonlinear = 0;
        FrameModel::TearDown();
    }
    static constexpr double E = 100.0, Y = 1.6, P = 10.0, k2 = 100.0;
    // The clamp set: in the plane only sliding along both members and twisting; every
    // limit but the sliding along member 2 out of reach.
    static PropertySet* clampSet() {
        PropertySet* set = createPropertySet(elementBeamInterface, materialNonlinearElastic);
        set->materialModel = materialNonlinearElastic;
        double* v = set->parameters.springValues;
        const double stiffness[6] = {0.0, 100.0, k2, 100.0, 0.0, 0.0};
        for (int c = 0; c < 6; ++c) {
            v[c] = stiffness[c];
            v[6 + c] = 1.0;
            v[12 + c] = c == 2 ? Y : 1e9;
        }
        return set;
    }
    Node* build() {
        Node* A = node(0, 0);
        Node *bottom = node(0, -1), *top = node(0, 1), *C = node(1, 0);
        Curve* first = members({bottom, A, top}, section(E, 1.0, 1e8));
        Curve* second = members({A, C}, section(E, 1.0, 1.0));
        bottom->boundarySet = top->boundarySet = C->boundarySet = support(7);
        first->marked = 1;
        second->selected = 1;
        currentPropertySet = clampSet();
        EXPECT_EQ(createBeamInterfacesAtSharedNodes(), 1);
        second->selected = 0;
        Node* B = second->lineElements[0]->nodes[0];
        EXPECT_NE(B, A);
        load(loadNodalForce, loadDirectionX, P, loadObjectNodes, {B});
        return B;
    }
};

TEST_F(ClampInRun, AClampPastItsSlidingLimitHoldsItAndTheMemberTakesTheRest) {
    Node* B = build();
    ReportRecorder recorder;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(lineElementResults.clampCount, 1);
    // The clamp's held force in its own axes: sliding along member 2 is its component 2.
    ASSERT_NE(lineElementResults.clampEndForces, nullptr);
    EXPECT_NEAR(std::fabs(lineElementResults.clampEndForces[2]), Y, 1e-6 * Y) << recorder.convergenceText();
    const ResultStepList& list = resultArea.resultStepCatalogue[nonlinearStepList];
    ASSERT_EQ(list.count, 10);
    // Each kept increment stores its own displacement change.
    double reached = 0.0;
    for (int32_t k = 0; k < list.count; ++k) {
        SCOPED_TRACE(k);
        FILE* file = fopen(path().c_str(), "rb");
        ASSERT_TRUE(file && readResultDirectory(file, list.offsets[k]));
        fclose(file);
        ASSERT_TRUE(readClampStatusResults());
        const int16_t* words = lineElementResults.clampStatus;
        double half = P * (k + 1) / 10.0 / 2;
        bool past = half / 2 > Y;
        EXPECT_EQ(words[2], past ? k + 1 : 1);
        for (int c : {0, 1, 3, 4, 5}) EXPECT_EQ(words[c], 0) << c;
        reached += nodeValues(resultNodalValues, B, 3)[0];
        double expected = past ? (half - Y) / E : half / (2 * E);
        EXPECT_NEAR(reached, expected, 1e-5 * expected);
    }
}

// Without a clamp the run keeps no status words and writes no block for them.
TEST_F(ClampInRun, AModelWithoutClampsKeepsNoStatusWords) {
    Node *a = node(0, 0), *b = node(1, 0);
    members({a, b}, section(E, 1.0, 1.0));
    a->boundarySet = support(7);
    load(loadNodalForce, loadDirectionX, P, loadObjectNodes, {b});
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(lineElementResults.clampCount, 0);
    EXPECT_EQ(lineElementResults.clampStatus, nullptr);
    EXPECT_FALSE(readClampStatusResults());
}

// A joint in a material-nonlinear run keeps its own end forces. A cantilever of two
// members, the outer one of length l leaving the joint at angle a, with P down at its tip:
// the joint carries what the outer member's statics give, in that member's axes, P sin a
// along it, P cos a across and P l cos a about z, end 2 plus and end 1 minus, reached
// through ten increments; its rotational spring k turns by P l cos a / k.
class JointInRun : public ClampInRun, public ::testing::WithParamInterface<double> {
protected:
    static constexpr double k = 50.0, l = 2.0;
    struct Built {
        Element* joint;
        Node *inner, *outer;
    };
    Built build(double a) {
        Node *root = node(0, 0), *M = node(2, 0), *tip = node(2 + l * std::cos(a), l * std::sin(a));
        members({root, M}, section(E, 1.0, 1.0));
        Curve* second = members({M, tip}, section(E, 1.0, 1.0));
        root->boundarySet = support(7);
        PropertySet* set = createPropertySet(elementJoint, 1);
        set->choiceFlag = 0;
        set->parameters.modulusX[0] = set->parameters.modulusY[0] = 1e6;
        set->parameters.rotationalSpringX[0] = k;
        second->selected = 1;
        EXPECT_EQ(markJointCurves(), 1);
        second->selected = 0;
        M->selected = 1;
        currentPropertySet = set;
        EXPECT_EQ(createJointsAtSelectedNodes(), 1);
        M->selected = 0;
        Curve* joint = findJointAtNode(second->lineElements[0]->nodes[0]);
        EXPECT_NE(joint, nullptr);
        load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {tip});
        return {joint ? joint->lineElements[0] : nullptr, M, second->lineElements[0]->nodes[0]};
    }
};

TEST_P(JointInRun, TheJointKeepsTheForcesOfTheOuterMembersStatics) {
    {
        const double a = GetParam();
        Built b = build(a);
        ASSERT_NE(b.joint, nullptr);
        ReportRecorder recorder;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved) << ::testing::PrintToString(recorder.notices()) << recorder.convergenceText();
        ASSERT_EQ(lineElementResults.jointCount, 1);
        ASSERT_NE(lineElementResults.jointEndForces, nullptr);
        const double* f = lineElementResults.jointEndForces;
        const double expected[3] = {P * std::sin(a), P * std::cos(a), P * l * std::cos(a)};
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(f[6 + c], expected[c], 1e-6 * P * l) << c;
            EXPECT_NEAR(f[c], -expected[c], 1e-6 * P * l) << c;
        }
        for (int c = 3; c < 6; ++c) EXPECT_EQ(f[6 + c], 0.0) << c;
        const ResultStepList& list = resultArea.resultStepCatalogue[nonlinearStepList];
        double turn = 0.0;
        for (int32_t s = 0; s < list.count; ++s) {
            FILE* file = fopen(path().c_str(), "rb");
            ASSERT_TRUE(file && readResultDirectory(file, list.offsets[s]));
            fclose(file);
            turn += nodeValues(resultNodalValues, b.inner, 3)[2] - nodeValues(resultNodalValues, b.outer, 3)[2];
        }
        EXPECT_NEAR(turn, P * l * std::cos(a) / k, 1e-6 * P * l / k);
    }
}

INSTANTIATE_TEST_SUITE_P(AlongAndSloped, JointInRun, ::testing::Values(0.0, M_PI / 6));

// The same clamp model saved and solved by choosing Solve in the running program: the
// clamp carries its limit Y after the last increment, the word of its sliding component
// names that increment, and the last increment's own move of B is its load share
// (P/10)/2 taken by member 2 alone, (P/20) L / (E A).
class ClampSolveMenu : public ClampInRun {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setenv("QUADRIVEL_VARIANT", "0", 1);
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        ClampInRun::SetUp();
        enableMenusForModel(true);
    }
    void TearDown() override {
        if (mainFrameWindow) shutDownProgram();
        unsetenv("QUADRIVEL_VARIANT");
        ClampInRun::TearDown();
    }
};

TEST_F(ClampSolveMenu, ChoosingSolveHoldsTheClampAtItsLimit) {
    Node* B = build();
    saveModel();
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    ASSERT_EQ(lineElementResults.clampCount, 1);
    ASSERT_NE(lineElementResults.clampEndForces, nullptr);
    EXPECT_NEAR(std::fabs(lineElementResults.clampEndForces[2]), Y, 1e-6 * Y);
    // The last increment as stored in the file.
    const ResultStepList& list = resultArea.resultStepCatalogue[nonlinearStepList];
    ASSERT_EQ(list.count, 10);
    FILE* file = fopen(path().c_str(), "rb");
    ASSERT_TRUE(file && readResultDirectory(file, list.offsets[list.count - 1]));
    fclose(file);
    ASSERT_TRUE(readClampStatusResults());
    const int16_t* words = lineElementResults.clampStatus;
    EXPECT_EQ(words[2], 10);
    for (int c : {0, 1, 3, 4, 5}) EXPECT_EQ(words[c], 0) << c;
    const double last = P / 10 / 2 / E;
    EXPECT_NEAR(nodeValues(resultNodalValues, B, 3)[0], last, 1e-5 * last);
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("clamp-solved-from-menu.png").c_str()));
}

}  // namespace

