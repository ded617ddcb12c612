// The sparse layout, the stage calls and the kit contract: matrix types, phases,
// index bases and the error numbers with their texts.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/solvers/skyline_solver.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/sparse_direct_kit.h"
#include "analysis/solvers/sparse_ordering.h"
#include "analysis/solvers/sparse_solver.h"
#include "platform/memory_blocks.h"
#include "platform/processor_threads.h"
#include "shell/analysis_menus.h"
#include "shell/program_entry.h"
#include "tests/analysis/solver_test_systems.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"

#include <omp.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>
#include <string>

namespace {

void resetSparseRun() {
    solveState.silentSolveFlag = solveState.reuseDecomposedMatrix = solveState.saveDecomposedMatrix = solveState.quietSolve = 0;
    solveState.multiLoadCaseCount = 0;
    releaseSparseSolverFactor();
    freeSparseSolverIndexArrays();
    unsymmetricSparseMatrix = 0;
}

// Two triangles of one DOF per node sharing the edge 1-2, node 0 on a spring.
TestSystem twoTriangles() {
    TestSystem s;
    for (int n = 0; n < 4; ++n) s.addNode(1);
    std::vector<double> k = {2, -1, -1, -1, 2, -1, -1, -1, 2};
    s.addElement({0, 1, 2}, 1, 1, k);
    s.addElement({1, 2, 3}, 1, 1, k);
    s.spring(0, 0, 1.0);
    return s;
}

TEST(SparseMap, SharedNodesMarkEachCoupledPairOnce) {
    resetSparseRun();
    TestSystem s = twoTriangles();
    s.install();
    numberEquations();
    ASSERT_TRUE(buildEquationToDofMap());
    ASSERT_TRUE(buildSparseMatrixMap());
    EXPECT_EQ(solveState.matrixEntryCount, 9);   // four diagonals and the pairs 01, 02, 12, 13, 23
    const std::vector<std::vector<int32_t>> rows = {{0, 1, 2}, {1, 2, 3}, {2, 3}, {3}};
    for (int32_t r = 0; r < 4; ++r) {
        std::vector<int32_t> columns(sparseColumnIndices + solveState.skylineColumnPointers[r],
                                     sparseColumnIndices + solveState.skylineColumnPointers[r + 1]);
        EXPECT_EQ(columns, rows[r]) << "row " << r;
    }
    ASSERT_TRUE(Allocate_gsm(solveState.matrixEntryCount));
    ASSERT_EQ(assembleSparseStiffness(1), statusSolved);
    const double expected[9] = {3, -1, -1, 4, -2, -1, 4, -1, 2};   // spring on the first diagonal
    for (int k = 0; k < 9; ++k) EXPECT_EQ(solveState.matrixEntries[k], expected[k]) << k;
}

// Two components at each node: the pair of a node's own equations is stored, in the count
// and in the columns alike.
TEST(SparseMap, ComponentsOfOneNodeAreCoupled) {
    resetSparseRun();
    TestSystem s;
    s.addNode(2);
    s.addNode(2);
    std::vector<double> k(16, 0.5);
    for (int i = 0; i < 4; ++i) k[i * 4 + i] = 2;
    s.addElement({0, 1}, 2, 2, k);
    s.install();
    numberEquations();
    ASSERT_TRUE(buildEquationToDofMap());
    ASSERT_TRUE(buildSparseMatrixMap());
    EXPECT_EQ(solveState.matrixEntryCount, 10);
    const std::vector<std::vector<int32_t>> rows = {{0, 1, 2, 3}, {1, 2, 3}, {2, 3}, {3}};
    for (int32_t r = 0; r < 4; ++r) {
        std::vector<int32_t> columns(sparseColumnIndices + solveState.skylineColumnPointers[r],
                                     sparseColumnIndices + solveState.skylineColumnPointers[r + 1]);
        EXPECT_EQ(columns, rows[r]) << "row " << r;
    }
}

// The node-graph ordering handed to the kit: a permutation of the equations that keeps
// each node's equations together, on a grid of two-component nodes whose four-node
// elements couple each node with up to eight others.
TEST(SparseMap, NodeGraphOrderingKeepsEachNodesEquationsTogether) {
    resetSparseRun();
    TestSystem s;
    const int side = 5;
    for (int n = 0; n < side * side; ++n) s.addNode(2);
    std::vector<double> k(64, 0.1);
    for (int i = 0; i < 8; ++i) k[i * 8 + i] = 4;
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x) {
            int a = y * side + x;
            s.addElement({a, a + 1, a + side + 1, a + side}, 2, 2, k);
        }
    s.spring(0, 0, 1.0);
    s.install();
    numberEquations();
    ASSERT_TRUE(buildEquationToDofMap());
    ASSERT_TRUE(buildSparseMatrixMap());
    int32_t* order = computeNodeGraphOrdering();
    ASSERT_NE(order, nullptr);
    std::vector<int32_t> positions(order, order + solveState.equationCount);
    freeBlock(order);
    ASSERT_EQ(solveState.equationCount, 2 * side * side);
    std::vector<int32_t> sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    for (int32_t i = 0; i < solveState.equationCount; ++i) ASSERT_EQ(sorted[i], i + 1);
    for (int32_t node = 0; node < side * side; ++node)
        EXPECT_EQ(positions[solveState.dofTable[1][node]], positions[solveState.dofTable[0][node]] + 1) << "node " << node;
}

TEST(SparseStages, UnsymmetricRunLeavesTheNextRunSymmetric) {
    resetSparseRun();
    // A diagonally dominant unsymmetric matrix in whole 1-based rows.
    const int n = 6;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> dense(n * n);
    std::vector<int32_t> rows = {1}, columns;
    std::vector<double> entries;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (i != j && (i + 2 * j) % 3 == 0) continue;
            double v = i == j ? 6.0 + i : u(random);
            dense[i * n + j] = v;
            entries.push_back(v);
            columns.push_back(j + 1);
        }
        rows.push_back((int32_t)entries.size() + 1);
    }
    std::vector<double> b = {1, -2, 3, 0.5, 4, -1};
    std::vector<double> reference = TestSystem::gaussianElimination(dense, b, n);
    unsymmetricSparseMatrix = 1;
    for (int16_t stage = 0; stage < 2; ++stage)
        ASSERT_EQ(callSparseSolverStage(entries.data(), b.data(), rows.data(), columns.data(), n, 1, stage), statusSolved);
    ASSERT_EQ(callSparseSolverStage(entries.data(), b.data(), rows.data(), columns.data(), n, 1, 2), statusSolved);
    EXPECT_LT(relativeDifference(b.data(), reference), 1e-12);
    callSparseSolverStage(entries.data(), b.data(), rows.data(), columns.data(), n, 1, 3);

    TestSystem triangles = twoTriangles();
    triangles.install();
    allocateLoadAndSolutionVectors();
    std::vector<double> f = {1, 0, 2, -1};
    std::copy(f.begin(), f.end(), solveState.loadVector);
    applyPrescribedDisplacements(1.0);
    ASSERT_EQ(solveBySparse(1), statusSolved);
    EXPECT_EQ(unsymmetricSparseMatrix, 0);
    EXPECT_LT(relativeDifference(solveState.loadVector, triangles.denseSolution(f)), 1e-12);
}

TEST(SparseStages, FactorisationAfterAReleaseAnalysesFirst) {
    resetSparseRun();
    TestSystem s = twoTriangles();
    s.install();
    allocateLoadAndSolutionVectors();
    std::vector<double> f = {0.5, 1, 0, 2};
    std::copy(f.begin(), f.end(), solveState.loadVector);
    numberEquations();
    ASSERT_TRUE(buildEquationToDofMap() && buildSparseMatrixMap() && Allocate_gsm(solveState.matrixEntryCount));
    ASSERT_EQ(assembleSparseStiffness(1), statusSolved);
    ASSERT_EQ(runSparseSolverStage(0), statusSolved);
    ASSERT_EQ(runSparseSolverStage(1), statusSolved);
    ASSERT_EQ(runSparseSolverStage(3), statusSolved);
    EXPECT_EQ(sparseIndicesOneBased, 0);
    EXPECT_EQ(sparseAnalysisDone, 0);
    ASSERT_EQ(runSparseSolverStage(1), statusSolved);
    EXPECT_EQ(sparseAnalysisDone, 1);
    ASSERT_EQ(runSparseSolverStage(2), statusSolved);
    EXPECT_LT(relativeDifference(solveState.loadVector, s.denseSolution(f)), 1e-12);
    runSparseSolverStage(3);
}

TEST(SparseStages, KitErrorsShowTheirStageAndText) {
    struct Case {
        int16_t stage;
        int32_t error;
        const char* notice;   // null: no notice
    } cases[] = {
        {0, -1, "Initialization stage:Inconsistent input."},
        {1, -4, "Decomposition stage:Matrix ill-conditioning."},
        {2, 3, "Backsubstitution stage:Convergence criterion cannot be reached."},
        {3, -5, "Termination stage:Internal error."},
        {1, -3, "Decomposition stage:Reordering problem."},
        {1, 6, nullptr},
        {1, -8, nullptr},
    };
    for (const Case& c : cases) {
        ReportRecorder reports;
        reportSparseSolverError(c.stage, c.error);
        if (!c.notice) {
            EXPECT_TRUE(reports.reports().empty()) << c.error;
            continue;
        }
        ASSERT_EQ(reports.reports().size(), 1u);
        EXPECT_EQ(reports.reports()[0].kind, RecordedReport::notice);
        EXPECT_EQ(reports.reports()[0].text, c.notice);
    }
}

TEST(SparseStages, MemoryFailureIsLoggedAndTheLogsStayOpen) {
    FILE* savedLog = logFile;
    uint8_t savedLogging = memoryLoggingOn;
    FILE* log = tmpfile();
    logFile = log;
    memoryLoggingOn = 1;
    {
        AnsweredMessageBoxes boxes;
        reportSparseSolverError(1, -2);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Decomposition stage:Insufficient memory: sparse solver");
    }
    ASSERT_EQ(logFile, log);
    logMemoryStatus("Sparse Terminate:");
    rewind(log);
    std::string text(1024, 0);
    text.resize(fread(text.data(), 1, text.size(), log));
    EXPECT_EQ(text.find("Sparse Failed   :"), 0u) << text;
    EXPECT_NE(text.find("Sparse Terminate:"), std::string::npos) << text;
    logFile = savedLog;
    memoryLoggingOn = savedLogging;
    fclose(log);
}

TEST(SparseKit, RefusesCallsOutsideItsContract) {
    // [4 1; 1 3] as its upper triangle, 1-based.
    double entries[3] = {4, 1, 3};
    int32_t rows[3] = {1, 3, 4}, columns[3] = {1, 2, 2};
    int32_t p[64] = {};
    void* handle[64] = {};
    int32_t permutation = 0, error = 0;
    double b[2] = {1, 2}, x[2];
    auto call = [&](int32_t type, int32_t phase, int32_t maxFactors = 1) {
        callSparseDirectKit(handle, maxFactors, 1, type, phase, 2, entries, rows, columns, &permutation, 1, p, 0, b, x,
                            &error);
        return error;
    };
    EXPECT_EQ(call(kitRealSymmetricIndefinite, kitPhaseSolve), -1);        // nothing analysed
    EXPECT_EQ(p[0], 1);                                                    // defaults filled in
    EXPECT_EQ(call(13, kitPhaseAnalysis), -1);                             // matrix type outside the kit
    EXPECT_EQ(call(kitRealSymmetricIndefinite, 12), -1);                   // no such phase
    EXPECT_EQ(call(kitRealSymmetricIndefinite, kitPhaseAnalysis, 2), -1);  // one factor per handle
    EXPECT_EQ(call(kitRealSymmetricIndefinite, kitPhaseAnalysis), 0);
    EXPECT_EQ(call(kitRealSymmetricIndefinite, kitPhaseSolve), -1);        // analysed, not factorised
    EXPECT_EQ(call(kitRealSymmetricIndefinite, kitPhaseFactorization), 0);
    EXPECT_EQ(call(kitRealSymmetricIndefinite, kitPhaseSolve), 0);
    EXPECT_NEAR(b[0], 1.0 / 11.0, 1e-14);
    EXPECT_NEAR(b[1], 7.0 / 11.0, 1e-14);
    EXPECT_EQ(p[22], 0);   // no negative pivots
    EXPECT_EQ(call(kitRealSymmetricIndefinite, kitPhaseRelease), 0);
    EXPECT_EQ(handle[0], nullptr);
}

TEST(SparseKit, ZeroBasedIndicesAndSeparateSolutionGiveTheSameAnswer) {
    // An indefinite [1 2; 2 1]: one negative pivot.
    double entries[3] = {1, 2, 1};
    int32_t rows[3] = {0, 2, 3}, columns[3] = {0, 1, 1};
    int32_t p[64] = {};
    void* handle[64] = {};
    int32_t permutation = 0, error = 0;
    double b[2] = {3, 3}, x[2] = {0, 0};
    p[0] = 0;
    for (int32_t phase : {kitPhaseAnalysis, kitPhaseFactorization, kitPhaseSolve}) {
        if (phase == kitPhaseAnalysis) {
            callSparseDirectKit(handle, 1, 1, kitRealSymmetricIndefinite, kitPhaseRelease, 2, entries, rows, columns,
                                &permutation, 1, p, 0, b, x, &error);
            p[34] = 1;   // 0-based
            p[5] = 0;    // solution into x
        }
        callSparseDirectKit(handle, 1, 1, kitRealSymmetricIndefinite, phase, 2, entries, rows, columns, &permutation, 1,
                            p, 0, b, x, &error);
        ASSERT_EQ(error, 0) << phase;
    }
    EXPECT_NEAR(x[0], 1.0, 1e-14);
    EXPECT_NEAR(x[1], 1.0, 1e-14);
    EXPECT_EQ(b[0], 3.0);   // the right-hand side is kept
    EXPECT_EQ(p[22], 1);
    callSparseDirectKit(handle, 1, 1, kitRealSymmetricIndefinite, kitPhaseRelease, 2, entries, rows, columns,
                        &permutation, 1, p, 0, b, x, &error);
}

// The kit's threads: the runtime's count, capped at the processors this process may use
// and, unless the user chose it, at the count past which a shared machine gets slower.
TEST(SparseKit, ThreadCountIsCappedAtTheUsableProcessorsAndTheBestCount) {
    struct Case {
        int32_t runtime, usable;
        bool setByUser;
        int32_t expected;
    } cases[] = {
        {15, 15, false, sparseKitBestThreads}, {15, 4, false, 4}, {1, 13, false, 1},
        {12, 15, true, 12}, {16, 4, true, 4}, {0, 8, false, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sparseKitThreadsFor(c.runtime, c.usable, c.setByUser), c.expected)
            << c.runtime << " " << c.usable << " " << c.setByUser;
    // Pinned to one processor (as taskset does), the kit takes one thread.
    cpu_set_t saved, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    int first = 0;
    while (!CPU_ISSET(first, &saved)) ++first;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(usableProcessorCount(), 1);
    EXPECT_EQ(getSparseKitMaxThreads(), 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
    EXPECT_EQ(usableProcessorCount(), CPU_COUNT(&saved));
}

// The settings that let idle threads sleep are in place in this process, started by
// the test runner without them, and a value the user set is kept.
TEST(SparseKit, IdleThreadSettingsHoldHoweverTheProgramIsStarted) {
    const char* timeout = getenv("OPENBLAS_THREAD_TIMEOUT");
    const char* policy = getenv("OMP_WAIT_POLICY");
    ASSERT_NE(timeout, nullptr);
    ASSERT_NE(policy, nullptr);
    EXPECT_TRUE(missingThreadRuntimeSettings().empty());
    std::string savedPolicy = policy;
    unsetenv("OMP_WAIT_POLICY");
    std::vector<ThreadRuntimeSetting> missing = missingThreadRuntimeSettings();
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].name, "OMP_WAIT_POLICY");
    EXPECT_EQ(missing[0].value, "passive");
    setenv("OMP_WAIT_POLICY", "active", 1);
    EXPECT_TRUE(missingThreadRuntimeSettings().empty());
    setenv("OMP_WAIT_POLICY", savedPolicy.c_str(), 1);
}

// A 7-point stencil on a g^3 grid (the diagonal given, -1 to each neighbour) as its
// upper triangle in 0-based rows, with the right-hand side of a known solution. Its
// eigenvalues are diagonal - 2 (cos(pi i/(g+1)) + cos(pi j/(g+1)) + cos(pi k/(g+1))).
struct GridSystem {
    int n;
    std::vector<int32_t> rows{0}, columns;
    std::vector<double> entries, exact, b;
};

GridSystem gridStencil(int g, double diagonal) {
    GridSystem s;
    int n = s.n = g * g * g;
    auto id = [g](int i, int j, int k) { return (k * g + j) * g + i; };
    s.exact.resize(n);
    s.b.assign(n, 0.0);
    for (int e = 0; e < n; ++e) s.exact[e] = std::sin(0.01 * e) + 1.0;
    for (int k = 0; k < g; ++k)
        for (int j = 0; j < g; ++j)
            for (int i = 0; i < g; ++i) {
                int r = id(i, j, k);
                s.columns.push_back(r);
                s.entries.push_back(diagonal);
                s.b[r] += diagonal * s.exact[r];
                for (int c : {i + 1 < g ? id(i + 1, j, k) : -1, j + 1 < g ? id(i, j + 1, k) : -1,
                              k + 1 < g ? id(i, j, k + 1) : -1})
                    if (c >= 0) {
                        s.columns.push_back(c);
                        s.entries.push_back(-1.0);
                        s.b[r] -= s.exact[c];
                        s.b[c] -= s.exact[r];
                    }
                s.rows.push_back((int32_t)s.columns.size());
            }
    return s;
}

// A 7-point Laplacian on a 24^3 grid with a known solution: on many threads while every
// usable processor is kept busy, the kit gives the same answer as on one thread.
TEST(SparseKit, SolveOnABusyMachineGivesTheSameAnswerAsAlone) {
    const int g = 24;
    GridSystem grid = gridStencil(g, 6.5);
    const int n = grid.n;
    std::vector<int32_t>& rows = grid.rows;
    std::vector<int32_t>& columns = grid.columns;
    std::vector<double>& entries = grid.entries;
    std::vector<double>& exact = grid.exact;
    std::vector<double>& b = grid.b;
    auto solve = [&](int32_t threads) {
        int32_t p[64] = {};
        void* handle[64] = {};
        int32_t permutation = 0, error = 0;
        callSparseDirectKit(handle, 1, 1, kitRealSymmetricIndefinite, kitPhaseRelease, n, entries.data(), rows.data(),
                            columns.data(), &permutation, 1, p, 0, nullptr, nullptr, &error);
        p[34] = 1;
        p[5] = 0;
        p[2] = threads;
        std::vector<double> x(n, 0.0);
        for (int32_t phase : {kitPhaseAnalysis, kitPhaseFactorization, kitPhaseSolve}) {
            callSparseDirectKit(handle, 1, 1, kitRealSymmetricIndefinite, phase, n, entries.data(), rows.data(),
                                columns.data(), &permutation, 1, p, 0, b.data(), x.data(), &error);
            EXPECT_EQ(error, 0) << phase;
        }
        callSparseDirectKit(handle, 1, 1, kitRealSymmetricIndefinite, kitPhaseRelease, n, entries.data(), rows.data(),
                            columns.data(), &permutation, 1, p, 0, b.data(), x.data(), &error);
        return x;
    };
    std::vector<double> alone = solve(1);
    std::atomic<bool> stop{false};
    std::vector<std::thread> load;
    for (int32_t t = 0; t < usableProcessorCount(); ++t)
        load.emplace_back([&stop] {
            volatile double sink = 0.0;
            while (!stop.load(std::memory_order_relaxed)) sink = sink + 1.0;
        });
    std::vector<double> busy = solve(std::max(2, getSparseKitMaxThreads()));
    stop = true;
    for (std::thread& t : load) t.join();
    for (int e = 0; e < n; ++e) {
        ASSERT_NEAR(alone[e], exact[e], 1e-10) << e;
        ASSERT_NEAR(busy[e], alone[e], 1e-12) << e;
    }
}

}  // namespace

namespace {

struct KitRun {
    int32_t error = 0;
    int32_t p[64] = {};
    std::vector<double> x;
};

// One analysis, factorisation and solve of the grid by the given matrix type; 1-based
// indices and a given ordering (the equations in reverse) when asked.
KitRun solveGrid(const GridSystem& grid, int32_t type, bool oneBased, bool givenOrdering, bool pivotingMode,
                 int32_t threads = 0) {
    KitRun run;
    int n = grid.n;
    std::vector<int32_t> rows = grid.rows, columns = grid.columns, permutation(n);
    std::vector<double> entries = grid.entries;
    if (oneBased) {
        for (int32_t& r : rows) ++r;
        for (int32_t& c : columns) ++c;
    }
    for (int e = 0; e < n; ++e) permutation[e] = n - e;
    void* handle[64] = {};
    int32_t* p = run.p;
    callSparseDirectKit(handle, 1, 1, type, kitPhaseRelease, n, nullptr, nullptr, nullptr, nullptr, 1, p, 0, nullptr,
                        nullptr, &run.error);
    p[34] = oneBased ? 0 : 1;
    p[5] = 0;
    p[4] = givenOrdering ? 1 : 0;
    p[kitParameterPivotingPositiveDefinite] = pivotingMode ? 1 : 0;
    if (threads > 0) p[2] = threads;
    run.x.assign(n, 0.0);
    std::vector<double> b = grid.b;
    for (int32_t phase : {kitPhaseAnalysis, kitPhaseFactorization, kitPhaseSolve}) {
        callSparseDirectKit(handle, 1, 1, type, phase, n, entries.data(), rows.data(), columns.data(),
                            givenOrdering ? permutation.data() : nullptr, 1, p, 0, b.data(), run.x.data(), &run.error);
        if (run.error) break;
    }
    int32_t released = 0;
    callSparseDirectKit(handle, 1, 1, type, kitPhaseRelease, n, nullptr, nullptr, nullptr, nullptr, 1, p, 0, nullptr,
                        nullptr, &released);
    return run;
}

// Eigenvalues of the grid's stencil below zero, from their closed form; the smallest
// distance of one from zero in *gap.
int32_t gridEigenvaluesBelowZero(int g, double diagonal, double* gap) {
    int32_t count = 0;
    *gap = HUGE_VAL;
    std::vector<double> c(g);
    for (int i = 0; i < g; ++i) c[i] = std::cos(M_PI * (i + 1) / (g + 1));
    for (int i = 0; i < g; ++i)
        for (int j = 0; j < g; ++j)
            for (int k = 0; k < g; ++k) {
                double lambda = diagonal - 2.0 * (c[i] + c[j] + c[k]);
                count += lambda < 0.0 ? 1 : 0;
                *gap = std::min(*gap, std::fabs(lambda));
            }
    return count;
}

}  // namespace

// A positive definite matrix goes by the Cholesky (or, asked, by the pivoting kit in its
// positive definite mode) to the known solution and to the indefinite kit's answer,
// whatever the index base and ordering.
TEST(SparseKit, PositiveDefiniteMatricesGiveTheSameAnswerByCholesky) {
    GridSystem grid = gridStencil(12, 6.5);
    KitRun indefinite = solveGrid(grid, kitRealSymmetricIndefinite, false, false, false);
    ASSERT_EQ(indefinite.error, 0);
    struct Case {
        bool oneBased, givenOrdering, pivotingMode;
    } cases[] = {{false, false, false}, {true, true, false}, {false, true, false}, {true, true, true}};
    for (const Case& c : cases) {
        KitRun run = solveGrid(grid, kitRealSymmetricPositiveDefinite, c.oneBased, c.givenOrdering, c.pivotingMode);
        SCOPED_TRACE(testing::Message() << c.oneBased << c.givenOrdering << c.pivotingMode);
        ASSERT_EQ(run.error, 0);
        EXPECT_EQ(run.p[kitOutputCholeskyFactor], c.pivotingMode ? 0 : 1);
        EXPECT_EQ(run.p[22], 0);
        EXPECT_EQ(run.p[21], grid.n);
        EXPECT_GT(run.p[17], grid.n);   // entries of the factor
        for (int e = 0; e < grid.n; ++e) {
            ASSERT_NEAR(run.x[e], grid.exact[e], 1e-12) << e;
            ASSERT_NEAR(run.x[e], indefinite.x[e], 1e-13) << e;
        }
    }
    // [4 1; 1 3], 1-based, with two right-hand sides (1, 2) and (4, 1), to the closed forms
    // (1/11, 7/11) and (1, 0); then factorised again, doubled, on the same analysis.
    double entries[3] = {4, 1, 3}, x[4];
    int32_t rows[3] = {1, 3, 4}, columns[3] = {1, 2, 2}, p[64] = {}, error = 0;
    void* handle[64] = {};
    for (double scale : {1.0, 2.0}) {
        double b[4] = {1, 2, 4, 1};
        for (double& a : entries) a *= scale;
        for (int32_t phase : {kitPhaseAnalysis, kitPhaseFactorization, kitPhaseSolve}) {
            if (scale > 1.0 && phase == kitPhaseAnalysis) continue;
            callSparseDirectKit(handle, 1, 1, kitRealSymmetricPositiveDefinite, phase, 2, entries, rows, columns, nullptr,
                                2, p, 0, b, x, &error);
            ASSERT_EQ(error, 0) << phase;
            if (phase == kitPhaseFactorization) EXPECT_EQ(p[kitOutputCholeskyFactor], 1);
        }
        const double expected[4] = {1.0 / 11.0, 7.0 / 11.0, 1.0, 0.0};
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(b[k], expected[k] / scale, 1e-15) << scale << " " << k;
    }
    callSparseDirectKit(handle, 1, 1, kitRealSymmetricPositiveDefinite, kitPhaseRelease, 2, entries, rows, columns, nullptr,
                        1, p, 0, nullptr, nullptr, &error);
    EXPECT_EQ(handle[0], nullptr);
}

int32_t threadsOfThisProcess() {
    int32_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) count += entry.is_directory() ? 1 : 0;
    return count;
}

// The Cholesky's parallel regions have a team of four of their own: a kit on one thread
// keeps them on the calling thread (no team is started), one on more threads starts it,
// and both leave the runtime's nesting setting as they found it. Run beside other tests,
// an earlier one may have started the team already.
TEST(SparseKit, ACholeskyOnOneThreadStartsNoTeamOfItsOwn) {
    GridSystem grid = gridStencil(24, 6.5);
    const int levels = omp_get_max_active_levels();
    const int32_t before = threadsOfThisProcess();
    KitRun alone = solveGrid(grid, kitRealSymmetricPositiveDefinite, false, false, false, 1);
    ASSERT_EQ(alone.error, 0);
    ASSERT_EQ(alone.p[kitOutputCholeskyFactor], 1);
    EXPECT_EQ(threadsOfThisProcess(), before);
    EXPECT_EQ(omp_get_max_active_levels(), levels);
    KitRun many = solveGrid(grid, kitRealSymmetricPositiveDefinite, false, false, false, 4);
    ASSERT_EQ(many.error, 0);
    if (testing::UnitTest::GetInstance()->test_to_run_count() == 1) EXPECT_GT(threadsOfThisProcess(), before);
    EXPECT_EQ(omp_get_max_active_levels(), levels);
    for (int e = 0; e < grid.n; ++e) {
        ASSERT_NEAR(alone.x[e], grid.exact[e], 1e-12) << e;
        ASSERT_NEAR(many.x[e], alone.x[e], 1e-13) << e;
    }
}

// A matrix given as positive definite that is not is factorised by the pivoting kit: the
// same solution and the same negative-pivot count (the eigenvalues below zero, in closed
// form) as the indefinite type; a singular one is refused as ill-conditioned by all.
TEST(SparseKit, AMatrixThatIsNotPositiveDefiniteFallsBackWithItsNegativePivotCount) {
    const int g = 6;
    const double diagonal = 2.1;
    double gap = 0.0;
    int32_t below = gridEigenvaluesBelowZero(g, diagonal, &gap);
    ASSERT_GT(below, 0);
    ASSERT_GT(gap, 1e-3);
    GridSystem grid = gridStencil(g, diagonal);
    struct Case {
        int32_t type;
        bool pivotingMode;
    } cases[] = {{kitRealSymmetricIndefinite, false}, {kitRealSymmetricPositiveDefinite, false},
                 {kitRealSymmetricPositiveDefinite, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << c.pivotingMode);
        for (bool oneBased : {false, true}) {
            KitRun run = solveGrid(grid, c.type, oneBased, true, c.pivotingMode);
            ASSERT_EQ(run.error, 0);
            EXPECT_EQ(run.p[22], below);
            EXPECT_EQ(run.p[21], grid.n - below);
            EXPECT_EQ(run.p[kitOutputCholeskyFactor], 0);
            for (int e = 0; e < grid.n; ++e) ASSERT_NEAR(run.x[e], grid.exact[e], 1e-9) << e;
        }
        // [1 -1; -1 1]: a free body.
        double entries[3] = {1, -1, 1}, b[2] = {1, -1}, x[2];
        int32_t rows[3] = {1, 3, 4}, columns[3] = {1, 2, 2}, p[64] = {}, error = 0;
        void* handle[64] = {};
        callSparseDirectKit(handle, 1, 1, c.type, kitPhaseRelease, 2, entries, rows, columns, nullptr, 1, p, 0, b, x,
                            &error);
        p[kitParameterPivotingPositiveDefinite] = c.pivotingMode ? 1 : 0;
        callSparseDirectKit(handle, 1, 1, c.type, kitPhaseAnalysis, 2, entries, rows, columns, nullptr, 1, p, 0, b, x,
                            &error);
        ASSERT_EQ(error, 0);
        callSparseDirectKit(handle, 1, 1, c.type, kitPhaseFactorization, 2, entries, rows, columns, nullptr, 1, p, 0, b,
                            x, &error);
        EXPECT_EQ(error, -4);
        callSparseDirectKit(handle, 1, 1, c.type, kitPhaseRelease, 2, entries, rows, columns, nullptr, 1, p, 0, b, x,
                            &error);
    }
}
