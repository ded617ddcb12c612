// The skyline, sparse and frontal solvers on the same systems: against a dense reference
// and closed-form values, their status codes, the kept factor and the frontal question.
#include <gtest/gtest.h>

#include "analysis/elements/destroyed_elements.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/solvers/frontal_solver.h"
#include "analysis/solvers/skyline_solver.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/options/solution_status_window.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/solvers/sparse_direct_kit.h"
#include "analysis/solvers/sparse_solver.h"
#include "bench/brick_cube_model.h"
#include "model/analysis_kind.h"
#include "shell/analysis_menus.h"
#include "shell/program_entry.h"
#include "tests/analysis/solver_test_systems.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>

namespace {

enum SolverKind { skyline, sparse, frontal };

int16_t solveBy(SolverKind kind) {
    return kind == skyline ? solveBySkyline(1) : kind == sparse ? solveBySparse(1) : solveByFrontal(1);
}

// The solver settings are globals that outlive a test, so the fixture runs this both before and
// after each one. A kept factor or a reuse flag left over would otherwise make the next solve skip
// its own matrix.
void resetSolverRun() {
    solveState.silentSolveFlag = solveState.savedSilentSolveFlag = solveState.autoSolveSwitch = 0;
    solveState.reuseDecomposedMatrix = solveState.saveDecomposedMatrix = solveState.quietSolve = 0;
    solveState.multiLoadCaseCount = 0;
    solveState.reactionOutput = 0;
    analysisSettings.destructive = 0;
    releaseSparseSolverFactor();
    freeSparseSolverIndexArrays();
    closeSolverScratchFiles();
}

// Puts the loads (by DOF position) into the system vectors and solves.
int16_t solveWith(SolverKind kind, TestSystem& system, const std::vector<std::vector<double>>& loadCases) {
    system.install();
    // A single case is not counted as multiple: the count stays 0 and the loads go to loadVector.
    // Three cases set it to 3 and fill loadCaseVectors[0] to [2]. The count is settled before the
    // vectors are allocated and chosen.
    solveState.multiLoadCaseCount = loadCases.size() > 1 ? (int32_t)loadCases.size() : 0;
    allocateLoadAndSolutionVectors();
    for (size_t c = 0; c < loadCases.size(); ++c) {
        double* v = solveState.multiLoadCaseCount ? solveState.loadCaseVectors[c] : solveState.loadVector;
        std::copy(loadCases[c].begin(), loadCases[c].end(), v);
    }
    // The loads go in first because the copy writes every position, restrained ones included, and
    // would overwrite values imposed earlier.
    applyPrescribedDisplacements(1.0);
    return solveBy(kind);
}

int16_t solveWith(SolverKind kind, TestSystem& system, const std::vector<double>& loads) {
    return solveWith(kind, system, std::vector<std::vector<double>>{loads});
}

// A plane truss of four panels: pinned at the left, on a roller settling by 0.01 at the
// right, a vertical spring under the middle, loads on the top chord.
TestSystem warrenTruss() {
    TestSystem s;
    std::vector<std::array<double, 2>> at;
    // Nodes 0 to 4 are the bottom chord, nodes 5 to 8 the top chord at mid-panel, 0.8 higher.
    for (int i = 0; i <= 4; ++i) at.push_back({(double)i, 0.0});
    for (int i = 0; i < 4; ++i) at.push_back({i + 0.5, 0.8});
    for (size_t n = 0; n < at.size(); ++n) s.addNode(2);
    auto bar = [&](int a, int b, double EA) { s.addBar(a, b, at[a].data(), at[b].data(), EA); };
    // The order of these loops fixes the element numbers: 0 to 3 bottom chord, 4 to 6 top chord, 7
    // to 14 diagonals. The destruction test picks its bar by number, so a new bar belongs at the
    // end. The stiffnesses differ from bar to bar, so exchanged elements would show in the result.
    for (int i = 0; i < 4; ++i) bar(i, i + 1, 2000.0 + 100 * i);
    for (int i = 0; i < 3; ++i) bar(5 + i, 6 + i, 1500.0);
    for (int i = 0; i < 4; ++i) {
        bar(i, 5 + i, 900.0 + 50 * i);
        bar(i + 1, 5 + i, 1100.0 - 30 * i);
    }
    s.restrain(0, 0);
    s.restrain(0, 1);
    s.restrain(4, 1, -0.01);
    // Fifteen bars and three restraints just hold the 18 displacements of nine nodes. This spring
    // is the one redundancy, and it keeps the truss stable when a top chord bar is destroyed.
    s.spring(2, 1, 500.0);
    return s;
}

std::vector<double> trussLoads(const TestSystem& s, double scale) {
    std::vector<double> f(s.positionCount(), 0.0);
    // The vertical loads on nodes 5 to 8 are -10, -20, -30 and -40 times the scale, each with a
    // horizontal 3 times the scale. Only the loads scale; the settlement belongs to the system and
    // stays at -0.01.
    for (int i = 5; i < 9; ++i) {
        f[s.firstPosition(i) + 1] = -10.0 * scale * (i - 4);
        f[s.firstPosition(i)] = 3.0 * scale;
    }
    return f;
}

// A chain of displacement-pressure elements: each node has two displacements and a
// pressure as extra DOF; element matrices [K B; B' -C] with K and C positive definite.
TestSystem coupledChain() {
    TestSystem s;
    s.consolidation = 1;
    const int nodes = 5;
    for (int n = 0; n < nodes; ++n) s.addNode(2, 3);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int e = 0; e < nodes - 1; ++e) {
        double K[4][4], B[4][2], C[2][2];
        double M[4][4];
        for (auto& row : M)
            for (double& v : row) v = u(random);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                // K = 8 I + M M' is positive definite whatever the random M, with no eigenvalue
                // below 8.
                K[i][j] = i == j ? 8.0 : 0.0;
                for (int k = 0; k < 4; ++k) K[i][j] += M[i][k] * M[j][k];
            }
        for (auto& row : B)
            for (double& v : row) v = u(random);
        // C has the eigenvalues 1 and 2. Entering as -C it makes the system indefinite, so a
        // solver has to accept the negative pivots of the pressure equations instead of reporting
        // them as ill-conditioning.
        C[0][0] = C[1][1] = 1.5;
        C[0][1] = C[1][0] = 0.5;
        // Local order by node: u0x u0y p0 u1x u1y p1.
        const int displacementOf[4] = {0, 1, 3, 4}, pressureOf[2] = {2, 5};
        // The 6 x 6 matrix is stored in full by rows, and the two index tables scatter the blocks
        // into it. K[2][3] goes to row 3, column 4, index 22; B[1][0] goes to index 8 and its
        // mirror 13.
        std::vector<double> full(36, 0.0);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) full[displacementOf[i] * 6 + displacementOf[j]] = K[i][j];
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 2; ++j)
                full[displacementOf[i] * 6 + pressureOf[j]] = full[pressureOf[j] * 6 + displacementOf[i]] = B[i][j];
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) full[pressureOf[i] * 6 + pressureOf[j]] = -C[i][j];
        s.addElement({e, e + 1}, 2, 3, full);
    }
    s.restrain(0, 0);
    s.restrain(0, 1, 0.02);
    return s;
}

std::vector<double> coupledLoads(const TestSystem& s) {
    std::vector<double> f(s.positionCount(), 0.0);
    // Node 0 carries the supports and gets no load. Node 1 gets 2.0, -0.5 and 0.25 at its pressure
    // position.
    for (int n = 1; n < 5; ++n) {
        f[s.firstPosition(n)] = 1.0 + n;
        f[s.firstPosition(n) + 1] = -0.5 * n;
        f[s.firstPosition(n) + 2] = 0.25;
    }
    return f;
}

// The solvers' view of a brick block as a test system, for the dense reference.
TestSystem brickSystem(BrickBlock& block) {
    TestSystem s;
    s.dimension = 3;
    for (int32_t n = 0; n < block.nodeCount(); ++n) s.addNode(3);
    // 576 = 24 x 24, for eight nodes with three displacements each. One matrix serves all
    // elements, as the bricks of a block are equal.
    std::vector<double> full(576);
    // The block packs its stiffness by columns of the upper triangle: (i, j) with i <= j lies at i
    // + j (j + 1) / 2. Taking min and max reads both halves from it, so (5, 2) and (2, 5) both
    // come from index 17.
    for (int i = 0; i < 24; ++i)
        for (int j = 0; j < 24; ++j) full[i * 24 + j] = block.stiffness[std::min(i, j) + std::max(i, j) * (std::max(i, j) + 1) / 2];
    for (int32_t e = 0; e < block.elementCount(); ++e)
        s.addElement(std::vector<int32_t>(block.elementNodes.begin() + block.elementStart[e],
                                          block.elementNodes.begin() + block.elementStart[e + 1]),
                     3, 3, full);
    return s;
}

class DirectSolvers : public testing::TestWithParam<SolverKind> {
protected:
    // Resetting on both sides also covers a test that a failed ASSERT leaves early, before its own
    // clean-up.
    void SetUp() override { resetSolverRun(); }
    void TearDown() override { resetSolverRun(); }
};

TEST_P(DirectSolvers, SolutionsAgreeWithDenseReference) {
    BrickBlock block;
    // Two bricks each way give node indices 0 to 2 in every direction. The block only supplies the
    // mesh and the stiffness here; brickSystem() carries over no supports, so they are set on the
    // test system below.
    block.nx = block.ny = block.nz = 2;
    block.youngsModulus = 210.0;
    block.build();
    struct Case {
        const char* name;
        TestSystem system;
        std::vector<double> loads;
    };
    std::vector<Case> cases;
    TestSystem truss = warrenTruss();
    cases.push_back({"truss with supports, a spring and a settlement", truss, trussLoads(truss, 1.0)});
    TestSystem coupled = coupledChain();
    cases.push_back({"indefinite displacement-pressure chain", coupled, coupledLoads(coupled)});
    TestSystem bricks = brickSystem(block);
    // All nodes of the base are fixed in the three directions, which removes every rigid body
    // motion. The corner restrained next also imposes a nonzero value away from the base.
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 2; ++j)
            for (int c = 0; c < 3; ++c) bricks.restrain(block.nodeIndex(i, j, 0), c);
    bricks.restrain(block.nodeIndex(2, 2, 2), 2, -0.001);
    std::vector<double> brickLoads(bricks.positionCount(), 0.0);
    brickLoads[bricks.firstPosition(block.nodeIndex(0, 0, 2))] = 0.7;
    brickLoads[bricks.firstPosition(block.nodeIndex(1, 2, 2)) + 1] = -0.4;
    cases.push_back({"3-D brick block", bricks, brickLoads});

    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> reference = c.system.denseSolution(c.loads);
        ASSERT_EQ(solveWith(GetParam(), c.system, c.loads), statusSolved);
        // The solver leaves the displacements in loadVector, in place of the loads it was given.
        EXPECT_LT(relativeDifference(solveState.loadVector, reference), 1e-10);
        // The index arrays describe the sparsity of the system just solved, and the next case has
        // different equations.
        freeSparseSolverIndexArrays();
    }
}

TEST_P(DirectSolvers, EveryLoadCaseGetsItsOwnSolution) {
    TestSystem truss = warrenTruss();
    std::vector<std::vector<double>> loads = {trussLoads(truss, 1.0), trussLoads(truss, -2.0), trussLoads(truss, 0.5)};
    // An extra load in the last case alone makes it no multiple of the others, so solutions mixed
    // up between cases cannot pass.
    loads[2][truss.firstPosition(3)] = 40.0;
    ASSERT_EQ(solveWith(GetParam(), truss, loads), statusSolved);
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_LT(relativeDifference(solveState.loadCaseVectors[c], truss.denseSolution(loads[c])), 1e-10);
    }
}

TEST_P(DirectSolvers, TwoBarTrussDeflectsAsInTheTextbook) {
    // Apex load P on two equal bars at angle theta: delta = P L / (2 EA sin^2 theta).
    TestSystem s;
    // The 3-4-5 triangle gives L = 5 and a sine of 0.8, hence a deflection of 12 * 5 / (2 * 1000 *
    // 0.64) = 0.046875. The apex is node 1, so its vertical displacement is position 3; by
    // symmetry position 2 stays zero.
    const double a = 3.0, h = 4.0, EA = 1000.0, P = 12.0;
    double A[2] = {0, 0}, B[2] = {a, h}, C[2] = {2 * a, 0};
    for (int n = 0; n < 3; ++n) s.addNode(2);
    s.addBar(0, 1, A, B, EA);
    s.addBar(1, 2, B, C, EA);
    for (int c = 0; c < 2; ++c) {
        s.restrain(0, c);
        s.restrain(2, c);
    }
    std::vector<double> f(6, 0.0);
    f[3] = -P;
    ASSERT_EQ(solveWith(GetParam(), s, f), statusSolved);
    double L = std::hypot(a, h), sine = h / L;
    EXPECT_NEAR(solveState.loadVector[3], -P * L / (2 * EA * sine * sine), 1e-12);
    EXPECT_NEAR(solveState.loadVector[2], 0.0, 1e-12);
}

TEST_P(DirectSolvers, BrickColumnUnderPressureMatchesClosedForm) {
    // Rollers on three faces, uniform pressure p on top: uz = -pH/E, ux = nu p Lx/E.
    BrickBlock block;
    block.nx = 2, block.ny = 2, block.nz = 3;
    block.hx = 0.5, block.hy = 0.75, block.hz = 1.0;
    block.youngsModulus = 1000.0, block.poissonsRatio = 0.3;
    block.build();
    const double p = 2.5;
    for (int k = 0; k <= 3; ++k)
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 2; ++i) {
                // One bit per direction held: 1 for x, 2 for y, 4 for z. A node on several faces
                // collects them all, so the corner at the origin gets 7, while a node on none of
                // the three is skipped.
                int mask = (i == 0 ? 1 : 0) | (j == 0 ? 2 : 0) | (k == 0 ? 4 : 0);
                if (mask) block.restrain(block.nodeIndex(i, j, k), mask);
            }
    block.install();
    solveState.multiLoadCaseCount = 0;
    assignNodeDofPositions();
    allocateLoadAndSolutionVectors();
    // The loop below accumulates into the vector, so it has to start from zero.
    std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            for (int c = 0; c < 4; ++c) {
                // c % 2 and c / 2 walk the four corners of a top face, each taking a quarter of
                // its load, 0.234375. The middle node collects four shares, 0.9375, and the
                // sixteen shares add up to p Lx Ly = 3.75.
                int32_t node = block.nodeIndex(i + c % 2, j + c / 2, 3);
                solveState.loadVector[3 * node + 2] -= p * block.hx * block.hy / 4;
            }
    applyPrescribedDisplacements(1.0);
    ASSERT_EQ(solveBy(GetParam()), statusSolved);
    double H = 3.0, Lx = 1.0, Ly = 1.5, E = 1000.0, nu = 0.3;
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 2; ++i) EXPECT_NEAR(solveState.loadVector[3 * block.nodeIndex(i, j, 3) + 2], -p * H / E, 1e-12);
    // The strain is uniform, so a face moves sideways by the same amount at every height and any
    // node on it will do. The expected values are 0.00075 in x and, for the wider side, 0.001125
    // in y; the top sinks by 0.0075.
    EXPECT_NEAR(solveState.loadVector[3 * block.nodeIndex(2, 1, 2)], nu * p * Lx / E, 1e-12);
    EXPECT_NEAR(solveState.loadVector[3 * block.nodeIndex(1, 2, 1) + 1], nu * p * Ly / E, 1e-12);
}

TEST_P(DirectSolvers, SkewedSupportImposesItsValueAlongItsAxis) {
    // A horizontal bar ends on a roller whose normal n lies 30 degrees above the bar and
    // which moves by d along n. Along the roller's tangent t only the bar resists:
    // k t_x (d n_x + a t_x) = f_t gives the tangential displacement a.
    TestSystem s;
    double A[2] = {0, 0}, B[2] = {1, 0};
    const double k = 50.0, d = 0.01, ft = 3.0, angle = M_PI / 6;
    // n and t are orthonormal: (0.866, 0.5) and (-0.5, 0.866).
    const double n[2] = {std::cos(angle), std::sin(angle)}, t[2] = {-std::sin(angle), std::cos(angle)};
    s.addNode(2);
    s.addNode(2);
    s.addBar(0, 1, A, B, k);
    s.restrain(0, 0);
    s.restrain(0, 1);
    NodeSupport& roller = s.support(1);
    roller.skewAxes = 1;
    // Flags and values count along the support's own axes once skewAxes is set. Index 0 is
    // therefore the normal n, not global x, and the tangent stays free.
    roller.freeFlags[0] = 0;
    roller.values[0] = d;
    for (int c = 0; c < 2; ++c) {
        roller.axes[0][c] = n[c];
        roller.axes[1][c] = t[c];
    }
    // The load acts along t alone, so the normal motion comes only from the imposed d.
    std::vector<double> f = {0, 0, ft * t[0], ft * t[1]};
    ASSERT_EQ(solveWith(GetParam(), s, f), statusSolved);
    // The balance from the comment above, solved for a: (3 / (50 * -0.5) - 0.00866) / -0.5 is
    // about 0.257. The expected displacement is then d along n plus a along t.
    double a = (ft / (k * t[0]) - d * n[0]) / t[0];
    for (int c = 0; c < 2; ++c) EXPECT_NEAR(solveState.loadVector[2 + c], d * n[c] + a * t[c], 1e-5 * std::fabs(a)) << c;
}

TEST_P(DirectSolvers, MechanismIsReportedAsIllConditioned) {
    // A bar free to slide along its axis: no support holds x.
    TestSystem s;
    double A[2] = {0, 0}, B[2] = {2, 0};
    s.addNode(2);
    s.addNode(2);
    s.addBar(0, 1, A, B, 100.0);
    s.restrain(0, 1);
    s.restrain(1, 1);
    std::vector<double> f(4, 0.0);
    f[2] = 1.0;
    ReportRecorder reports;
    // A position that no DOF has, so that the check below proves the solver wrote the failure
    // itself.
    solverRunStatus.failedDofPosition = -1;
    EXPECT_EQ(solveWith(GetParam(), s, f), statusIllConditioned);
    // The bar's axial stiffness is 100 / 2 = 50. Eliminating position 0 leaves 50 - 50 = 0 at
    // position 2, the x of node 1, so the pivot fails there. The sparse solver is checked by its
    // notice and its released handle instead.
    if (GetParam() != sparse) {
        EXPECT_EQ(solverRunStatus.failedDofPosition, 2);
        EXPECT_LE(solverRunStatus.failedPivotValue, 0.0);
    } else {
        EXPECT_TRUE(reports.texts(RecordedReport::question).empty());
        ASSERT_EQ(reports.notices().size(), 1u);
        EXPECT_EQ(reports.notices()[0], "Decomposition stage:Matrix ill-conditioning.");
        EXPECT_EQ(sparseSolverHandle[0], nullptr);   // released after the failure
    }
}

TEST_P(DirectSolvers, FullyRestrainedModelHoldsOnlyImposedValues) {
    TestSystem s;
    double A[2] = {0, 0}, B[2] = {1, 0};
    s.addNode(2);
    s.addNode(2);
    s.addBar(0, 1, A, B, 10.0);
    s.restrain(0, 0);
    s.restrain(0, 1);
    s.restrain(1, 0, 0.25);
    s.restrain(1, 1, -0.5);
    std::vector<double> f = {3.0, 4.0, 5.0, 6.0};
    // Loads at restrained DOFs never stand in for their displacements, quiet solves included.
    for (uint8_t quiet : {0, 1}) {
        solveState.quietSolve = quiet;
        EXPECT_EQ(solveWith(GetParam(), s, f), statusSolved);
        // With every DOF held there are no equations, so the solve must succeed without creating a
        // sparse handle.
        EXPECT_EQ(solveState.equationCount, 0);
        EXPECT_EQ(sparseSolverHandle[0], nullptr);
        const double expected[4] = {0.0, 0.0, 0.25, -0.5};
        // Exact comparison is right here, since the imposed values should arrive without any
        // arithmetic on them.
        for (int p = 0; p < 4; ++p) EXPECT_EQ(solveState.loadVector[p], expected[p]) << (int)quiet;
    }
}

TEST_P(DirectSolvers, KeptFactorSolvesTheNextLoadWithoutAssembly) {
    // The frontal solver keeps nothing in memory: its rows come back from ".fro".
    if (GetParam() == frontal) return;
    TestSystem truss = warrenTruss();
    // This flag makes the solver keep its factor after the solve; releaseKeptSolution() at the end
    // gives it up and clears the flag.
    solveState.silentSolveFlag = 1;
    ASSERT_EQ(solveWith(GetParam(), truss, trussLoads(truss, 1.0)), statusSolved);
    if (GetParam() == sparse) {
        EXPECT_TRUE(isSparseKitFactorized(sparseSolverHandle));
    }
    // The same address after the second solve shows that the matrix was not allocated anew.
    const double* keptMatrix = solveState.matrixEntries;
    solveState.reuseDecomposedMatrix = 1;
    std::vector<double> second = trussLoads(truss, -1.5);
    // The first solution still occupies loadVector, so the new loads replace it and the imposed
    // values are applied again. The system is not installed a second time, and solveBy() starts
    // from the kept factor.
    std::copy(second.begin(), second.end(), solveState.loadVector);
    applyPrescribedDisplacements(1.0);
    ASSERT_EQ(solveBy(GetParam()), statusSolved);
    EXPECT_LT(relativeDifference(solveState.loadVector, truss.denseSolution(second)), 1e-10);
    EXPECT_EQ(solveState.matrixEntries, keptMatrix);
    releaseKeptSolution();
    EXPECT_EQ(solveState.silentSolveFlag, 0);
    EXPECT_EQ(solveState.matrixEntries, nullptr);
    EXPECT_EQ(sparseSolverHandle[0], nullptr);
}

TEST_P(DirectSolvers, FactorSavedToScratchFileServesALaterSolve) {
    // The base name comes first, because the scratch files are created under it.
    setSolverScratchFileBase((testSettingsFolder() + "/reuse-model").c_str());
    ASSERT_TRUE(createSolverScratchFiles());
    TestSystem truss = warrenTruss();
    solveState.saveDecomposedMatrix = 1;
    ASSERT_EQ(solveWith(GetParam(), truss, trussLoads(truss, 1.0)), statusSolved);
    solveState.saveDecomposedMatrix = 0;
    solveState.reuseDecomposedMatrix = 1;
    std::vector<double> second = trussLoads(truss, 2.0);
    // solveWith() installs the system and allocates its vectors afresh, so only the factor from
    // the files links this solve to the one before.
    ASSERT_EQ(solveWith(GetParam(), truss, second), statusSolved);
    EXPECT_LT(relativeDifference(solveState.loadVector, truss.denseSolution(second)), 1e-10);
    deleteSolverScratchFiles();
    // Without the files an ordinary solve still works, and only a request to reuse the factor
    // fails. The order shows that the missing files alone cause the status.
    solveState.reuseDecomposedMatrix = 0;
    EXPECT_EQ(solveWith(GetParam(), truss, second), statusSolved);
    solveState.reuseDecomposedMatrix = 1;
    EXPECT_EQ(solveWith(GetParam(), truss, second), statusMatrixFilesMissing);
}

TEST_P(DirectSolvers, DestroyedElementCountsOnlyWhileDestructionIsOn) {
    TestSystem truss = warrenTruss();
    std::vector<double> loads = trussLoads(truss, 1.0);
    truss.destroyed[4] = 1;   // a top chord bar
    analysisSettings.destructive = 0;
    // While destruction is off the mark on bar 4 must count for nothing, so the reference is this
    // copy with the mark removed. With destruction on, the marked truss is its own reference.
    TestSystem intact = truss;
    intact.destroyed[4] = 0;
    ASSERT_EQ(solveWith(GetParam(), truss, loads), statusSolved);
    EXPECT_LT(relativeDifference(solveState.loadVector, intact.denseSolution(loads)), 1e-10);
    // Bar 4 is the only link between nodes 5 and 6, so turning destruction on changes the coupling
    // pattern and the old index arrays no longer fit.
    freeSparseSolverIndexArrays();
    analysisSettings.destructive = 1;
    ASSERT_EQ(solveWith(GetParam(), truss, loads), statusSolved);
    EXPECT_LT(relativeDifference(solveState.loadVector, truss.denseSolution(loads)), 1e-10);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DirectSolvers, testing::Values(skyline, sparse, frontal),
                         [](const testing::TestParamInfo<SolverKind>& info) {
                             // The names become part of the test names, where GoogleTest accepts
                             // only letters, digits and underscores and no duplicates.
                             return std::string(info.param == skyline ? "Skyline"
                                                : info.param == sparse ? "Sparse" : "Frontal");
                         });

// A star of springs: every leaf joined to the centre, the centre on a ground spring.
// The centre as the first node makes the skyline profile quadratic; as the last node it
// does the same to the sparse row envelopes.
TestSystem springStar(int32_t leaves, bool centreFirst) {
    TestSystem s;
    s.dimension = 1;
    for (int32_t n = 0; n <= leaves; ++n) s.addNode(1);
    int32_t centre = centreFirst ? 0 : leaves;
    // Each leaf hangs on the centre by a spring of stiffness 2, and this ground spring alone holds
    // the whole star.
    s.spring(centre, 0, 5.0);
    for (int32_t n = 0; n <= leaves; ++n)
        if (n != centre) s.addElement({centre, n}, 1, 1, {2.0, -2.0, -2.0, 2.0});
    return s;
}

TEST(DirectSolverMemory, LayoutBeyondReachAsksForTheFrontalSolver) {
    resetSolverRun();
    FILE* log = tmpfile();
    FILE* savedLog = logFile;
    logFile = log;
    // With the centre first, the column of every leaf reaches up to row 0. The heights 1 to 70001
    // add up to 2450105001 entries, above the 32-bit limit of 2147483647. With the centre last
    // only its own column is long, and the total is 140001.
    const int32_t leaves = 70000;   // n^2/2 entries exceed 32-bit positions
    TestSystem centreFirst = springStar(leaves, true);
    std::vector<double> f(leaves + 1, 1.0);
    // Accepting and refusing the offer lead to different status codes, and each answer must follow
    // exactly one question. The box recorder lives inside the loop, so its count starts again for
    // each answer.
    for (int32_t answer : {answerYes, answerNo}) {
        AnsweredMessageBoxes boxes(answer);
        EXPECT_EQ(solveWith(skyline, centreFirst, f), answer == answerYes ? statusFrontalAccepted : statusStopped);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Insufficient memory for skyline solver.   Frontal solver will be used instead.");
        EXPECT_EQ(boxes.boxes()[0].title, "Confirmation");
    }
    // The skyline stores the star whose centre comes last, the frontal solver either:
    // leaf = centre + 1/2. The sparse map, built from node adjacency, holds either star
    // in two entries per leaf and the diagonal of the centre.
    double centre = (leaves + 1) / 5.0;
    struct Case {
        SolverKind kind;
        bool centreFirst;
    } solved[] = {{skyline, false}, {frontal, true}};
    for (const Case& c : solved) {
        SCOPED_TRACE(testing::Message() << c.kind << (c.centreFirst ? " centre first" : " centre last"));
        TestSystem star = springStar(leaves, c.centreFirst);
        ASSERT_EQ(solveWith(c.kind, star, f), statusSolved);
        int32_t centreNode = c.centreFirst ? 0 : leaves, leaf = c.centreFirst ? leaves : 0;
        EXPECT_NEAR(solveState.loadVector[centreNode], centre, 1e-8 * centre);
        EXPECT_NEAR(solveState.loadVector[leaf], centre + 0.5, 1e-8 * centre);
    }
    // Here only the map is built, without a solve. It needs the installed system and its equation
    // numbers first; both stars must give 2 * 70000 + 1 = 140001 entries.
    for (bool first : {true, false}) {
        freeSparseSolverIndexArrays();
        TestSystem star = springStar(leaves, first);
        star.install();
        numberEquations();
        ASSERT_TRUE(buildEquationToDofMap() && buildSparseMatrixMap());
        EXPECT_EQ(solveState.matrixEntryCount, 2 * leaves + 1);
    }
    fflush(log);
    // The log is flushed and rewound before it is read, and the string is then cut to the length
    // actually read.
    rewind(log);
    std::string text(4096, 0);
    text.resize(fread(text.data(), 1, text.size(), log));
    EXPECT_NE(text.find("Allocate_gsm, numEntry="), std::string::npos) << text;
    // The program's own log goes back in place before the temporary one is closed, so logFile
    // never points at a closed stream.
    logFile = savedLog;
    fclose(log);
    resetSolverRun();
}

TEST(EquationNumbering, RestraintsGiveTheirTableValues) {
    resetSolverRun();
    struct Case {
        const char* name;
        int16_t family;
        double value;
        uint8_t skew;
        uint8_t orphanedWithSwitch;
        // The expected table entry for the first DOF: 0 or above is an equation number, -1 a DOF
        // without an equation, and -2 one without an equation whose value is imposed.
        int32_t expected;
    } cases[] = {
        {"restrained at zero, structural", 0, 0.0, 0, 0, -1},
        {"restrained with a tiny imposed value", 0, 2e-35, 0, 0, -2},
        {"restrained at zero, seepage", 3, 0.0, 0, 0, -2},
        {"skewed support keeps its equation", 0, 0.0, 1, 0, 0},
        {"orphaned by destruction", 0, 0.0, 0, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSystem s;
        s.family = c.family;
        s.addNode(1);
        s.addNode(1);
        s.addElement({0, 1}, 1, 1, {1, -1, -1, 1});
        if (c.orphanedWithSwitch) {
            s.orphaned[0] = 1;
        } else {
            s.restrain(0, 0, c.value);
            s.support(0).skewAxes = c.skew;
        }
        analysisSettings.destructive = c.orphanedWithSwitch;
        s.install();
        numberEquations();
        EXPECT_EQ(solveState.dofTable[0][0], c.expected);
        // Numbers stay consecutive over the DOFs that keep an equation: the second DOF is equation
        // 1 behind a kept first one, otherwise 0.
        EXPECT_EQ(solveState.dofTable[0][1], c.expected == 0 ? 1 : 0);
        analysisSettings.destructive = 0;
        numberEquations();
        EXPECT_EQ(solveState.dofTable[0][0], c.orphanedWithSwitch ? 0 : c.expected);   // flags left over count for nothing
    }
}

TEST(SkylineProfile, ColumnsReachTheirLowestCoupledRow) {
    resetSolverRun();
    // Chain 0-1-2 and an element joining 0 and 3; node 4 coupled to nothing.
    TestSystem s;
    for (int n = 0; n < 5; ++n) s.addNode(1);
    s.spring(4, 0, 1.0);
    s.addElement({0, 1}, 1, 1, {1, -1, -1, 1});
    s.addElement({1, 2}, 1, 1, {1, -1, -1, 1});
    s.addElement({0, 3}, 1, 1, {1, -1, -1, 1});
    s.install();
    numberEquations();
    ASSERT_TRUE(_Allocate_free_dof());
    computeSkylineProfile();
    // Pointer k counts the entries ahead of column k, so neighbouring pointers differ by a height.
    // Column 3 is coupled only to row 0 but stores rows 1 and 2 as well, which gives 9 - 5 = 4.
    const int32_t expected[6] = {0, 1, 3, 5, 9, 10};   // heights 1, 2, 2, 4, 1
    for (int k = 0; k <= 5; ++k) EXPECT_EQ(solveState.skylineColumnPointers[k], expected[k]) << k;
    EXPECT_EQ(solveState.matrixEntryCount, 10);
}

}  // namespace

namespace {

// A chain of equal springs fixed at one end, its nodes numbered from both ends inwards
// (0, n-1, 1, n-2, ...): in that order every spring but one spans half the chain.
TestSystem zigzagChain(int32_t nodes, double k) {
    TestSystem s;
    s.dimension = 1;
    std::vector<int32_t> alongChain;
    for (int32_t i = 0; i < nodes; ++i) s.addNode(1);
    // Two indices close in from the ends, giving 0, 40, 1, 39 and so on for 41 nodes. With an odd
    // count they meet at the middle node, which the test on hi keeps from entering twice.
    for (int32_t lo = 0, hi = nodes - 1; lo <= hi; ++lo, --hi) {
        alongChain.push_back(lo);
        if (hi != lo) alongChain.push_back(hi);
    }
    // alongChain[p] is the node at place p of the chain; place 0 is held.
    std::vector<int32_t> nodeAt(alongChain);
    for (int32_t p = 0; p + 1 < nodes; ++p) s.addElement({nodeAt[p], nodeAt[p + 1]}, 1, 1, {k, -k, -k, k});
    s.restrain(nodeAt[0], 0);
    return s;
}

}  // namespace

TEST(SkylineProfile, AFrameBadlyNumberedIsSolvedInANarrowOrder) {
    resetSolverRun();
    const int32_t nodes = 41;
    const double k = 250.0, P = 3.0;
    // Place p of the chain carries P/k * p under the load P at its free end.
    struct Case {
        uint8_t narrow;
        // The exact count expected, or -1 where only a lower bound is checked. The narrow order
        // needs 40 diagonals and 39 couplings, 79 entries.
        int64_t entries;
    } cases[] = {{1, 2 * (nodes - 1) - 1}, {0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.narrow ? "narrow order" : "node order");
        TestSystem s = zigzagChain(nodes, k);
        // The inverse of the walk in zigzagChain(): place[n] tells how far node n lies from the
        // held end. The two loops must step alike, or the load and the expected values go to the
        // wrong nodes.
        std::vector<int32_t> place(nodes);
        for (int32_t lo = 0, hi = nodes - 1, p = 0; lo <= hi; ++lo, --hi) {
            place[lo] = p++;
            if (hi != lo) place[hi] = p++;
        }
        std::vector<double> f(nodes, 0.0);
        for (int32_t n = 0; n < nodes; ++n)
            if (place[n] == nodes - 1) f[n] = P;
        s.install();
        // The steps of solveWith() are spelled out here because this option has to be set between
        // installing the system and solving it.
        equationModel.narrowProfileOrder = c.narrow;
        solveState.multiLoadCaseCount = 0;
        allocateLoadAndSolutionVectors();
        std::copy(f.begin(), f.end(), solveState.loadVector);
        applyPrescribedDisplacements(1.0);
        ASSERT_EQ(solveBySkyline(1), statusSolved);
        // 40 free equations: a chain's profile is its diagonal and one coupling each.
        if (c.entries > 0) EXPECT_EQ(solveState.matrixEntryCount, c.entries);
        else EXPECT_GT(solveState.matrixEntryCount, 10 * (nodes - 1));
        // The solution is indexed by node whichever order the equations were solved in. Each place
        // adds 3 / 250 = 0.012, so the free end, node 20, moves by 0.48.
        for (int32_t n = 0; n < nodes; ++n) EXPECT_NEAR(solveState.loadVector[n], P / k * place[n], 1e-12) << n;
    }
    resetSolverRun();
}
