// The frontal solver: front widths, element order, pivots, Stop, reused rows, and the
// fallback from the skyline solver when the profile does not fit an address-space
// budget while the front does.
#include <gtest/gtest.h>

#include "analysis/solvers/equation_model.h"
#include "analysis/solvers/frontal_solver.h"
#include "analysis/drivers/linear_static_driver.h"
#include "analysis/solvers/skyline_solver.h"
#include "analysis/options/solution_status_window.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/solvers/sparse_solver.h"
#include "tests/analysis/solver_test_systems.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

class FrontalSolver : public testing::Test {
protected:
    void SetUp() override { resetRun(); }
    void TearDown() override {
        deleteSolverScratchFiles();
        resetRun();
    }
    static void resetRun() {
        solveState.silentSolveFlag = solveState.reuseDecomposedMatrix = solveState.saveDecomposedMatrix = solveState.quietSolve = 0;
        solveState.multiLoadCaseCount = 0;
        freeSparseSolverIndexArrays();
        closeSolverScratchFiles();
    }
    void useScratchFiles(const char* name) {
        setSolverScratchFileBase((testSettingsFolder() + "/" + name).c_str());
        ASSERT_TRUE(createSolverScratchFiles());
    }
};

int16_t solveFrontal(TestSystem& system, const std::vector<double>& loads) {
    system.install();
    allocateLoadAndSolutionVectors();
    std::copy(loads.begin(), loads.end(), solveState.loadVector);
    applyPrescribedDisplacements(1.0);
    return solveByFrontal(1);
}

// A plane frame of bars: a 5 x 3 grid of nodes with horizontal, vertical and diagonal
// bars, pinned at the left, a roller settling at the right.
TestSystem bracedGrid() {
    TestSystem s;
    const int columns = 5, rows = 3;
    auto node = [&](int i, int j) { return j * columns + i; };
    std::vector<std::array<double, 2>> at;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            s.addNode(2);
            at.push_back({1.0 * i, 0.7 * j});
        }
    auto bar = [&](int a, int b, double EA) { s.addBar(a, b, at[a].data(), at[b].data(), EA); };
    // Column by column, so that the front holds about two columns of nodes.
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j + 1 < rows; ++j) bar(node(i, j), node(i, j + 1), 800.0 + 25 * i);
        if (i + 1 == columns) break;
        for (int j = 0; j < rows; ++j) bar(node(i, j), node(i + 1, j), 1000.0 + 40 * i + 7 * j);
        for (int j = 0; j + 1 < rows; ++j) bar(node(i, j), node(i + 1, j + 1), 600.0 + 10 * j);
    }
    s.restrain(node(0, 0), 0);
    s.restrain(node(0, 0), 1);
    s.restrain(node(columns - 1, 0), 1, -0.002);
    s.spring(node(2, 0), 0, 300.0);
    return s;
}

std::vector<double> gridLoads(const TestSystem& s) {
    std::vector<double> f(s.positionCount(), 0.0);
    for (int i = 10; i < 15; ++i) {
        f[s.firstPosition(i)] = 2.0;
        f[s.firstPosition(i) + 1] = -5.0 - i;
    }
    return f;
}

// The same system with its elements in another order: order[k] is the k-th element.
TestSystem reordered(const TestSystem& s, const std::vector<int32_t>& order) {
    TestSystem r = s;
    r.elementStart = {0};
    r.elementNodes.clear();
    r.perNode.clear();
    r.perNodeExtra.clear();
    r.packed.clear();
    r.destroyed.clear();
    for (int32_t e : order) {
        for (int32_t k = s.elementStart[e]; k < s.elementStart[e + 1]; ++k) r.elementNodes.push_back(s.elementNodes[k]);
        r.elementStart.push_back((int32_t)r.elementNodes.size());
        r.perNode.push_back(s.perNode[e]);
        r.perNodeExtra.push_back(s.perNodeExtra[e]);
        r.packed.push_back(s.packed[e]);
        r.destroyed.push_back(s.destroyed[e]);
    }
    return r;
}

TestSystem reversedOrder(const TestSystem& s) {
    std::vector<int32_t> order;
    for (int32_t e = (int32_t)s.packed.size() - 1; e >= 0; --e) order.push_back(e);
    return reordered(s, order);
}

// Elements taken from both ends in turn: both ends of the model stay in the front.
TestSystem interleavedOrder(const TestSystem& s) {
    std::vector<int32_t> order;
    for (int32_t low = 0, high = (int32_t)s.packed.size() - 1; low <= high; ++low, --high) {
        order.push_back(low);
        if (high != low) order.push_back(high);
    }
    return reordered(s, order);
}

// A node is active from its first element to its last, and reversing the order maps
// that interval onto itself: the reversed front has the same width. Another order
// changes it, and the solution stays.
TEST_F(FrontalSolver, ElementOrderChangesTheFrontButNotTheSolution) {
    useScratchFiles("frontal-order");
    TestSystem forward = bracedGrid();
    std::vector<double> loads = gridLoads(forward);
    std::vector<double> reference = forward.denseSolution(loads);
    ASSERT_EQ(solveFrontal(forward, loads), statusSolved);
    EXPECT_LT(relativeDifference(solveState.loadVector, reference), 1e-10);
    int32_t forwardWidth = frontWidth;
    int64_t forwardBytes = getDecomposedMatrixFileBytes();

    TestSystem backward = reversedOrder(forward);
    ASSERT_EQ(solveFrontal(backward, loads), statusSolved);
    EXPECT_LT(relativeDifference(solveState.loadVector, reference), 1e-10);
    EXPECT_EQ(frontWidth, forwardWidth);

    TestSystem interleaved = interleavedOrder(forward);
    ASSERT_EQ(solveFrontal(interleaved, loads), statusSolved);
    EXPECT_LT(relativeDifference(solveState.loadVector, reference), 1e-10);
    EXPECT_GT(frontWidth, forwardWidth);
    EXPECT_GT(getDecomposedMatrixFileBytes(), forwardBytes);
    // The file holds one row of the front per DOF position, behind the stamp and header.
    EXPECT_EQ(getDecomposedMatrixFileBytes(),
              4 + (int64_t)sizeof(FrontalFileHeader) + (int64_t)interleaved.positionCount() * frontWidth * 8);
}

TEST_F(FrontalSolver, FrontWidthFollowsTheElementOrder) {
    struct Case {
        const char* name;
        TestSystem system;
        int32_t width;
    };
    std::vector<Case> cases;
    {
        // One element: every DOF enters and leaves with it.
        TestSystem s;
        for (int n = 0; n < 4; ++n) s.addNode(3);
        std::vector<double> full(144, 0.0);
        for (int i = 0; i < 12; ++i) full[i * 12 + i] = 1.0;
        s.addElement({0, 1, 2, 3}, 3, 3, full);
        cases.push_back({"single element of 12 DOFs", s, 12});
    }
    {
        // A chain of two-node springs: two nodes of one DOF at a time.
        TestSystem s;
        for (int n = 0; n < 6; ++n) s.addNode(1);
        for (int e = 0; e < 5; ++e) s.addElement({e, e + 1}, 1, 1, {1, -1, -1, 1});
        cases.push_back({"spring chain", s, 2});
    }
    {
        // Nodes with an extra DOF count it: a pressure beside two displacements.
        TestSystem s;
        for (int n = 0; n < 3; ++n) s.addNode(2, 3);
        std::vector<double> full(36, 0.0);
        for (int i = 0; i < 6; ++i) full[i * 6 + i] = 1.0;
        s.addElement({0, 1}, 2, 3, full);
        s.addElement({1, 2}, 2, 3, full);
        cases.push_back({"extra DOFs", s, 6});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.system.install();
        EXPECT_EQ(computeMaximumFrontWidth(), c.width);
        freeNodeLastElementFlags();
    }
}

TEST_F(FrontalSolver, PivotTestsAndStopEndTheSolve) {
    struct Case {
        const char* name;
        double stiffness;
        uint8_t consolidation;
        int32_t stopAt;
        int16_t status;
    } cases[] = {
        {"consolidation pivot of magnitude 1e-11", -1e-11, 1, 0, statusIllConditioned},
        {"consolidation pivot of magnitude 1e-9", -1e-9, 1, 0, statusSolved},
        {"structural pivot of 1e-11 is positive", 1e-11, 0, 0, statusSolved},
        {"structural negative pivot", -1.0, 0, 0, statusIllConditioned},
        {"Stop pressed during the reduction", 1.0, 0, 1, statusStopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSystem s;
        s.consolidation = c.consolidation;
        s.addNode(1);
        s.addNode(1);
        s.addElement({0, 1}, 1, 1, {c.stiffness, 0.0, 0.0, 1.0});
        ReportRecorder reports;
        reports.stopAtPoll(c.stopAt);
        solverRunStatus.failedDofPosition = -1;
        EXPECT_EQ(solveFrontal(s, {1.0, 2.0}), c.status);
        if (c.status == statusIllConditioned) {
            EXPECT_EQ(solverRunStatus.failedDofPosition, 0);
            EXPECT_EQ(solverRunStatus.failedPivotValue, c.stiffness);
        } else if (c.status == statusSolved) {
            EXPECT_NEAR(solveState.loadVector[0] * c.stiffness, 1.0, 1e-12);
            EXPECT_NEAR(solveState.loadVector[1], 2.0, 1e-12);
        }
    }
}

TEST_F(FrontalSolver, StopDuringBackSubstitutionEndsWithStatusFour) {
    TestSystem s = bracedGrid();
    ReportRecorder reports;
    reports.stopAtPoll(1000000);
    ASSERT_EQ(solveFrontal(s, gridLoads(s)), statusSolved);
    int32_t polls = reports.stopPolls();   // the reduction polls once per element node
    ReportRecorder stopping;
    stopping.stopAtPoll(polls);            // the first poll of the back substitution
    EXPECT_EQ(solveFrontal(s, gridLoads(s)), statusStopped);
}

TEST_F(FrontalSolver, ReusedRowsSolveANewLoadOnlyForTheRunThatWroteThem) {
    useScratchFiles("frontal-reuse");
    TestSystem grid = bracedGrid();
    ASSERT_EQ(solveFrontal(grid, gridLoads(grid)), statusSolved);

    std::vector<double> second = gridLoads(grid);
    for (double& v : second) v *= -0.5;
    second[grid.firstPosition(7)] = 9.0;
    solveState.reuseDecomposedMatrix = 1;
    ASSERT_EQ(solveFrontal(grid, second), statusSolved);
    EXPECT_LT(relativeDifference(solveState.loadVector, grid.denseSolution(second)), 1e-10);

    // Rows of another element order, numbering or set of restraints are refused.
    struct Case {
        const char* name;
        TestSystem system;
    } cases[] = {
        {"reversed element order", reversedOrder(grid)},
        {"one restraint more", grid},
    };
    cases[1].system.restrain(12, 0);
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(solveFrontal(c.system, second), statusMatrixFilesMissing);
    }
    // A run stopped half way leaves no reusable rows behind.
    solveState.reuseDecomposedMatrix = 0;
    {
        ReportRecorder reports;
        reports.stopAtPoll(3);
        ASSERT_EQ(solveFrontal(grid, second), statusStopped);
    }
    solveState.reuseDecomposedMatrix = 1;
    EXPECT_EQ(solveFrontal(grid, second), statusMatrixFilesMissing);
}

TEST_F(FrontalSolver, EveryLoadCaseIsReducedAndSubstituted) {
    TestSystem grid = bracedGrid();
    std::vector<std::vector<double>> loads = {gridLoads(grid), gridLoads(grid), gridLoads(grid)};
    for (double& v : loads[1]) v *= 3.0;
    loads[2][grid.firstPosition(6) + 1] = 20.0;
    grid.install();
    solveState.multiLoadCaseCount = 3;
    allocateLoadAndSolutionVectors();
    for (int c = 0; c < 3; ++c) std::copy(loads[c].begin(), loads[c].end(), solveState.loadCaseVectors[c]);
    applyPrescribedDisplacements(1.0);
    ASSERT_EQ(solveByFrontal(1), statusSolved);
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_LT(relativeDifference(solveState.loadCaseVectors[c], grid.denseSolution(loads[c])), 1e-10);
    }
}

// ---- memory budget ----

// What a solve under an address-space budget reports back from its child process.
struct BudgetOutcome {
    int16_t status;
    int32_t solverKindAfter;
    double difference;
    int32_t questionCount;
    char questions[2][160];
};

int64_t virtualMemoryBytes() {
    FILE* file = fopen("/proc/self/status", "r");
    char line[256];
    long long kilobytes = 0;
    while (file && fgets(line, sizeof line, file))
        if (sscanf(line, "VmSize: %lld kB", &kilobytes) == 1) break;
    if (file) fclose(file);
    return kilobytes * 1024;
}

// Runs the skyline solve of the system through the solver entry in a child process whose
// address space may grow by the budget only; the questions are answered Yes.
BudgetOutcome solveUnderBudget(TestSystem& system, const std::vector<double>& loads,
                               const std::vector<double>& reference, int64_t budget) {
    int pipeEnds[2];
    BudgetOutcome outcome = {};
    if (pipe(pipeEnds) != 0) return outcome;
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        ReportRecorder reports;
        reports.answerQuestions(true);
        system.install();
        allocateLoadAndSolutionVectors();
        std::copy(loads.begin(), loads.end(), solveState.loadVector);
        applyPrescribedDisplacements(1.0);
        analysisSetup.solverKind = solverSkyline;
        // Blocks above 64 kB are mapped afresh, so that the budget counts them.
        mallopt(M_MMAP_THRESHOLD, 64 * 1024);
        malloc_trim(0);
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = (rlim_t)(virtualMemoryBytes() + budget);
        setrlimit(RLIMIT_AS, &limit);
        outcome.status = runEquationSolver(1);
        outcome.solverKindAfter = analysisSetup.solverKind;
        outcome.difference = reference.empty() ? 0.0 : relativeDifference(solveState.loadVector, reference);
        std::vector<std::string> asked = reports.texts(RecordedReport::question);
        outcome.questionCount = (int32_t)asked.size();
        for (size_t q = 0; q < asked.size() && q < 2; ++q)
            snprintf(outcome.questions[q], sizeof outcome.questions[q], "%s", asked[q].c_str());
        ssize_t written = write(pipeEnds[1], &outcome, sizeof outcome);
        _exit(written == (ssize_t)sizeof outcome ? 0 : 1);
    }
    close(pipeEnds[1]);
    ssize_t got = read(pipeEnds[0], &outcome, sizeof outcome);
    close(pipeEnds[0]);
    int childStatus = 0;
    waitpid(child, &childStatus, 0);
    if (got != (ssize_t)sizeof outcome) outcome.status = -1;
    return outcome;
}

// Springs from a centre node, numbered first, to every leaf: the skyline profile grows
// with the square of the leaves while the front holds two DOFs.
TestSystem springStar(int32_t leaves) {
    TestSystem s;
    s.dimension = 1;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> stiffness(1.0, 4.0);
    for (int32_t n = 0; n <= leaves; ++n) s.addNode(1);
    s.spring(0, 0, 5.0);
    for (int32_t n = 1; n <= leaves; ++n) {
        double k = stiffness(random);
        s.addElement({0, n}, 1, 1, {k, -k, -k, k});
    }
    return s;
}

// Springs from node i to node i + stride: the front holds about stride DOFs.
TestSystem strideChain(int32_t nodes, int32_t stride) {
    TestSystem s;
    s.dimension = 1;
    for (int32_t n = 0; n < nodes; ++n) {
        s.addNode(1);
        s.spring(n, 0, 1.0);
    }
    for (int32_t n = 0; n + stride < nodes; ++n) s.addElement({n, n + stride}, 1, 1, {2.0, -2.0, -2.0, 2.0});
    return s;
}

TEST_F(FrontalSolver, ProfileBeyondTheMemoryBudgetIsSolvedByTheFrontalSolver) {
    useScratchFiles("frontal-budget");
    const int64_t budget = 1 << 20;
    const char* skylineQuestion = "Insufficient memory for skyline solver.   Frontal solver will be used instead.";

    // 800 leaves: a profile of 2.5 MB, a front of two DOFs.
    TestSystem star = springStar(800);
    std::vector<double> loads(star.positionCount());
    for (size_t p = 0; p < loads.size(); ++p) loads[p] = 1.0 + 0.01 * (double)p;
    std::vector<double> reference = star.denseSolution(loads);
    BudgetOutcome fits = solveUnderBudget(star, loads, reference, budget);
    EXPECT_EQ(fits.status, statusSolved);
    EXPECT_EQ(fits.solverKindAfter, solverFrontal);
    EXPECT_LT(fits.difference, 1e-10);
    ASSERT_EQ(fits.questionCount, 1);
    EXPECT_STREQ(fits.questions[0], skylineQuestion);

    // A front of about 1000 DOFs (4 MB) does not fit either.
    TestSystem chain = strideChain(3000, 1000);
    std::vector<double> ones(chain.positionCount(), 1.0);
    BudgetOutcome refused = solveUnderBudget(chain, ones, {}, budget);
    EXPECT_EQ(refused.status, statusStopped);
    ASSERT_EQ(refused.questionCount, 2);
    EXPECT_STREQ(refused.questions[0], skylineQuestion);
    EXPECT_STREQ(refused.questions[1],
                 "Insufficient memory for frontal solver.   Try again after optimizing element numbers, or saving "
                 "the file.");

    // Without the budget the same chain is solved, as the skyline solver solves it.
    chain.install();
    allocateLoadAndSolutionVectors();
    std::copy(ones.begin(), ones.end(), solveState.loadVector);
    ASSERT_EQ(solveBySkyline(1), statusSolved);
    std::vector<double> skyline(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength);
    ASSERT_EQ(solveFrontal(chain, ones), statusSolved);
    EXPECT_LT(relativeDifference(solveState.loadVector, skyline), 1e-10);
}

}  // namespace
