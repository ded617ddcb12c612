// Nodal reactions of solved systems and the hand-over to recovery.
#include <gtest/gtest.h>

#include "analysis/recovery/nodal_reactions.h"
#include "analysis/solvers/skyline_solver.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/sparse_solver.h"
#include "shell/analysis_menus.h"
#include "tests/analysis/solver_test_systems.h"

#include <array>

namespace {

// A plane truss pinned at node 0, on a roller at node 2, a spring at node 3 in x.
TestSystem bracedFrame() {
    TestSystem s;
    const std::array<std::array<double, 2>, 5> at = {{{0, 0}, {2, 0}, {4, 0}, {1, 1.5}, {3, 1.5}}};
    for (size_t n = 0; n < at.size(); ++n) s.addNode(2);
    const int bars[7][2] = {{0, 1}, {1, 2}, {0, 3}, {1, 3}, {1, 4}, {2, 4}, {3, 4}};
    for (const auto& b : bars) s.addBar(b[0], b[1], at[b[0]].data(), at[b[1]].data(), 700.0 + 40 * b[1]);
    s.restrain(0, 0);
    s.restrain(0, 1);
    s.restrain(2, 1);
    s.spring(3, 0, 250.0);
    return s;
}

void solveWithReactions(const std::vector<double>& loads, bool sparse) {
    solveState.reactionOutput = 1;
    solveState.multiLoadCaseCount = 0;
    solveState.silentSolveFlag = solveState.reuseDecomposedMatrix = 0;
    allocateLoadAndSolutionVectors();
    allocateReactionVectors();
    std::copy(loads.begin(), loads.end(), solveState.loadVector);
    applyPrescribedDisplacements(1.0);
    ASSERT_EQ(sparse ? solveBySparse(1) : solveBySkyline(1), statusSolved);
    freeSparseSolverIndexArrays();
    computeNodalReactions();
}

TEST(NodalReactions, ReactionsBalanceTheAppliedLoads) {
    for (bool sparse : {false, true}) {
        SCOPED_TRACE(sparse ? "sparse" : "skyline");
        TestSystem s = bracedFrame();
        s.install();
        std::vector<double> f(10, 0.0);
        f[2 * 3] = 12.0, f[2 * 3 + 1] = -30.0, f[2 * 4 + 1] = -18.0, f[2 * 1] = -4.0;
        solveWithReactions(f, sparse);
        // Free DOFs, the spring one included, carry exactly their load.
        for (int p : {2, 3, 4, 6, 7, 8, 9}) EXPECT_NEAR(solveState.reactionVector[p], f[p], 1e-9) << p;
        // The supports balance the loads less what the spring carries.
        double springForce = 250.0 * solveState.loadVector[6];
        double sumX = solveState.reactionVector[0], sumY = solveState.reactionVector[1] + solveState.reactionVector[5];
        EXPECT_NEAR(sumX, -(12.0 - 4.0) + springForce, 1e-9);
        EXPECT_NEAR(sumY, 30.0 + 18.0, 1e-9);
        // Moments about node 0 of the support reactions and loads vanish as well.
        double moment = 4.0 * solveState.reactionVector[5] + 1.0 * f[7] + 3.0 * f[9] - 1.5 * (f[6] - springForce);
        EXPECT_NEAR(moment, 0.0, 1e-9);
    }
}

TEST(NodalReactions, NothingChangesWithoutReactionOutput) {
    TestSystem s = bracedFrame();
    s.install();
    std::vector<double> f(10, 0.0);
    f[7] = -10.0;
    solveWithReactions(f, false);
    std::vector<double> before(solveState.reactionVector, solveState.reactionVector + 10);
    solveState.reactionOutput = 0;
    computeNodalReactions();
    EXPECT_EQ(std::vector<double>(solveState.reactionVector, solveState.reactionVector + 10), before);
    solveState.reactionOutput = 1;
}

TEST(NodalReactions, ExtraDofsReceiveNoReaction) {
    // Two nodes with a displacement and a pressure each; the element couples both.
    TestSystem s;
    s.consolidation = 1;   // indefinite: pivots count by magnitude
    s.addNode(1, 2);
    s.addNode(1, 2);
    s.addElement({0, 1}, 1, 2, {3, 1, -3, 0, 1, -2, 0, 1, -3, 0, 3, 1, 0, 1, 1, -2});
    s.restrain(0, 0);
    s.install();
    std::vector<double> f = {0, 0.5, 2.0, -0.5};
    solveWithReactions(f, false);
    EXPECT_EQ(solveState.reactionVector[1], 0.0);
    EXPECT_EQ(solveState.reactionVector[3], 0.0);
    // The displacement rows see the displacements only: 3 u1 at node 1, -3 u1 at node 0.
    EXPECT_NEAR(solveState.reactionVector[2], 3.0 * solveState.loadVector[2], 1e-12);
    EXPECT_NEAR(solveState.reactionVector[0], -3.0 * solveState.loadVector[2], 1e-12);
}

int calls[3];

TEST(RecoveryEntry, AnalysisTypeChoosesTheRecovery) {
    recoveryRoutines = RecoveryRoutines{[] { ++calls[0]; }, [] { ++calls[1]; }, [] { ++calls[2]; }};
    TestSystem s = bracedFrame();
    s.install();
    const int16_t codes[4] = {1, 5, 1, 13};
    const struct {
        int16_t type;
        int expected;   // routine index, -1 none
    } cases[] = {{0, 0}, {5, 0}, {12, 1}, {21, 1}, {51, 2}, {52, 2}, {8, -1}, {30, -1}};
    for (auto c : cases) {
        std::fill(calls, calls + 3, 0);
        recoverResultsAfterSolution(c.type, codes, 4);
        for (int r = 0; r < 3; ++r) EXPECT_EQ(calls[r], r == c.expected ? 1 : 0) << c.type;
    }
    EXPECT_EQ(distinctElementTypeCount, 3);
    EXPECT_EQ(distinctElementTypeCodes[2], 13);
    EXPECT_EQ(nodalPropertyWeights, nullptr);   // the work arrays live only during the recovery
    recoveryRoutines = RecoveryRoutines{};
}

}  // namespace
