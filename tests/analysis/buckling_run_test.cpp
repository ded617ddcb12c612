// The buckling run of plane frames through the solve command: Euler's loads of a
// pinned and a clamped-free column on both storages, the member geometric stiffness
// against its closed form, the modes stored as eigen blocks, and a column in tension.
#include <gtest/gtest.h>

#include "tests/analysis/frame_models.h"
#include "tests/support/report_recorder.h"

#include "analysis/options/buckling_analysis_options.h"
#include "analysis/drivers/buckling_run.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/solvers/eigen_extraction.h"
#include "analysis/recovery/eigen_result_blocks.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"

#include <cmath>
#include <vector>

namespace {

constexpr double E = 2.0e5, A = 0.01, I = 3.0e-5, L = 4.0;
const double eulerLoad = M_PI * M_PI * E * I / (L * L);

class BucklingRun : public FrameModel {
protected:
    void SetUp() override {
        FrameModel::SetUp();
        useKind(elementFrame2d);
        bucklingAnalysisActive = 1;
        analysisSetup.bucklingTrialModes = 3;
        dynamicSettings.massKind = consistentMass;
    }
    void TearDown() override {
        bucklingAnalysisActive = 0;
        resetBucklingOptions();
        resetBucklingResults();
        FrameModel::TearDown();
    }
    // A vertical column of n members under a downward unit load at its top; clamped at
    // the foot and free at the top, or pinned at the foot and held sideways at the top.
    std::vector<Node*> column(int n, bool cantilever, double P = -1.0) {
        std::vector<Node*> nodes;
        for (int k = 0; k <= n; ++k) nodes.push_back(node(0, L * k / n));
        members(nodes, section(E, A, I));
        nodes.front()->boundarySet = support(cantilever ? 7 : 3);
        if (!cantilever) nodes.back()->boundarySet = support(1);
        load(loadNodalForce, loadDirectionY, P, loadObjectNodes, {nodes.back()});
        return nodes;
    }
};

// The first factors against Euler's loads with the unit load: pinned π²EI/L² and
// 4π²EI/L², clamped-free π²EI/(4L²) and 9π²EI/(4L²), on both storages.
TEST_F(BucklingRun, TheLoadFactorsOfColumnsAreEulersLoads) {
    struct Case {
        bool cantilever;
        int32_t solver;
        double first, second;
    } cases[] = {
        {false, solverSkyline, eulerLoad, 4 * eulerLoad},
        {false, solverSparse, eulerLoad, 4 * eulerLoad},
        {true, solverSkyline, eulerLoad / 4, 9 * eulerLoad / 4},
        {true, solverSparse, eulerLoad / 4, 9 * eulerLoad / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cantilever ? "cantilever" : "pinned");
        SCOPED_TRACE(c.solver);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        std::vector<Node*> nodes = column(12, c.cantilever);
        solve(c.solver);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_EQ(bucklingModeCount, 3);
        EXPECT_NEAR(bucklingLoadFactor, c.first, 0.01 * c.first);
        EXPECT_NEAR(bucklingLoadFactors[1], c.second, 0.02 * c.second);
        // The stored blocks hold the same factors, and mode 1 has the restrained DOFs at 0.
        double values[3];
        int32_t count = 0;
        ASSERT_TRUE(readEigenValues(path().c_str(), values, 3, &count));
        ASSERT_EQ(count, 3);
        for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(values[k], bucklingLoadFactors[k]);
        std::vector<double> mode(4000);
        ASSERT_TRUE(readModeShape(path().c_str(), 0, mode.data(), 4000, &count));
        ASSERT_EQ(count, 3 * 13);
        EXPECT_EQ(mode[0], 0.0);
        EXPECT_EQ(mode[1], 0.0);
        // The column sways sideways: the middle node of the pinned one moves most.
        double sway = std::fabs(mode[3 * 6]);
        EXPECT_GT(sway, 0.0);
        if (!c.cantilever) {
            EXPECT_EQ(mode[3 * 12], 0.0);
            for (int k = 1; k < 12; ++k) EXPECT_LE(std::fabs(mode[3 * k]), sway * (1 + 1e-9));
        }
    }
}

// A member of length 2 along x under P = 10 in compression: m = P/L = 5.
TEST_F(BucklingRun, TheMemberGeometricStiffnessIsTheClosedForm) {
    const double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double packed[78];
    ASSERT_EQ(computeMemberGeometricStiffness(elementFrame2d, 10.0, 2.0, axes, A, 0, I, true, packed), 6);
    struct Entry {
        int i, j;
        double value;
    } entries[] = {{0, 0, 5}, {1, 1, 6}, {1, 2, 1}, {2, 2, 8.0 / 3}, {2, 5, -2.0 / 3}, {0, 3, -5}, {4, 5, -1},
                   {1, 4, -6}, {0, 1, 0}};
    for (const Entry& e : entries) EXPECT_NEAR(packed[packedSymmetricIndex(e.i, e.j)], e.value, 1e-12);
    // Turned by 90°, the transverse terms land on global x.
    const double turned[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    ASSERT_EQ(computeMemberGeometricStiffness(elementFrame2d, 10.0, 2.0, turned, A, 0, I, true, packed), 6);
    EXPECT_NEAR(packed[packedSymmetricIndex(0, 0)], 6, 1e-12);
    EXPECT_NEAR(packed[packedSymmetricIndex(1, 1)], 5, 1e-12);
    EXPECT_NEAR(packed[packedSymmetricIndex(0, 2)], -1, 1e-12);
    // The diagonal form keeps the local values unturned; a truss has no rotations.
    double diagonal[12];
    ASSERT_EQ(computeMemberGeometricStiffness(elementFrame2d, 10.0, 2.0, turned, A, 0, I, false, diagonal), 6);
    EXPECT_NEAR(diagonal[0], 5, 1e-12);
    EXPECT_NEAR(diagonal[4], 6, 1e-12);
    EXPECT_NEAR(diagonal[5], 8.0 / 3, 1e-12);
    ASSERT_EQ(computeMemberGeometricStiffness(elementTruss2d, -10.0, 2.0, axes, A, 0, I, true, packed), 4);
    EXPECT_NEAR(packed[packedSymmetricIndex(1, 1)], -5, 1e-12);
    EXPECT_NEAR(packed[packedSymmetricIndex(1, 3)], 5, 1e-12);
}

// Pulled instead of pushed, the column has no positive load factor.
TEST_F(BucklingRun, AColumnInTensionDoesNotBuckle) {
    column(6, true, +1.0);
    ReportRecorder reports;
    solve();
    EXPECT_NE(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(bucklingModeCount, 0);
    EXPECT_FALSE(bucklingModesAvailable);
    ASSERT_FALSE(reports.notices().empty());
    EXPECT_EQ(reports.notices().back(), "No buckling");
}

}  // namespace

namespace {

// A pinned column with a slender pulled bar at its top: the bar's tension must not stop
// the run (its geometric stiffness makes the second matrix indefinite), and the column
// still buckles at its Euler load, the bar being too slender and too lightly pulled to
// hold the column's top.
TEST_F(BucklingRun, AMemberInTensionBesideACompressedColumn) {
    std::vector<Node*> nodes = column(12, false);
    Node* end = node(2.0, L);
    members({nodes.back(), end}, section(E, A, I * 1e-6));
    end->boundarySet = support(2);
    load(loadNodalForce, loadDirectionX, 0.01, loadObjectNodes, {end});
    ReportRecorder reports;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved) << (reports.notices().empty() ? "" : reports.notices().back());
    EXPECT_NEAR(bucklingLoadFactor, eulerLoad, 0.01 * eulerLoad);
}

}  // namespace

namespace {

// A pinned space-frame column along x, twice as stiff about its local y axis as about
// z: π²EIz/L² and π²E·2Iz/L², each within 1 %.
TEST_F(BucklingRun, ASpaceFrameColumnBucklesAboutItsWeakAxisFirst) {
    useKind(elementFrame3d);
    PropertySet* set = section(E, A, I, elementFrame3d);
    for (int s = 0; s < 2; ++s) set->parameters.inertiaY[s] = 2 * I, set->parameters.torsionalConstant[s] = I;
    std::vector<Node*> nodes;
    for (int k = 0; k <= 12; ++k) nodes.push_back(node(L * k / 12, 0, 0));
    members(nodes, set);
    nodes.front()->boundarySet = support(1 | 2 | 4 | 8);
    nodes.back()->boundarySet = support(2 | 4);
    load(loadNodalForce, loadDirectionX, -1.0, loadObjectNodes, {nodes.back()});
    solve(solverSparse);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_NEAR(bucklingLoadFactors[0], eulerLoad, 0.01 * eulerLoad);
    EXPECT_NEAR(bucklingLoadFactors[1], 2 * eulerLoad, 0.01 * 2 * eulerLoad);
}

}  // namespace

namespace {

// A portal frame loaded at its top corners: the beam carries no axial force, so much of
// the model has no geometric stiffness and some of the ten modes have none either. The
// run still gives the sway load of the clamped legs, each held at its top by the beam in
// double curvature (6EI/L): the root φ = 2.71646 of the legs' stability equation by
// slope-deflection with stability functions, P = φ²EI/L², within 1 %.
TEST_F(BucklingRun, APortalFrameWhoseBeamCarriesNoForceSways) {
    Node *a = node(0, 0), *b = node(0, L / 2), *c = node(0, L), *d = node(L / 2, L), *e = node(L, L),
         *f = node(L, L / 2), *g = node(L, 0);
    members({a, b, c, d, e, f, g}, section(E, A, I));
    a->boundarySet = support(7);
    g->boundarySet = support(7);
    load(loadNodalForce, loadDirectionY, -1.0, loadObjectNodes, {c});
    load(loadNodalForce, loadDirectionY, -1.0, loadObjectNodes, {e});
    analysisSetup.bucklingTrialModes = 10;
    ReportRecorder reports;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved) << (reports.notices().empty() ? "" : reports.notices().back());
    const double swayLoad = 2.71646 * 2.71646 * E * I / (L * L);
    EXPECT_NEAR(bucklingLoadFactor, swayLoad, 0.01 * swayLoad);
}

}  // namespace
