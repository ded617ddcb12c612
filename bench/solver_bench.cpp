// Solver benchmark: a cube of n x n x n 8-node elastic bricks, clamped at its base and
// loaded on its top face, solved by the sparse, skyline and frontal solvers. Prints
// equations, stored entries (front width and ".fro" bytes for the frontal solver),
// seconds per phase and the peak memory of each solver, each in a child process.
//   solver_bench n [folder] [sparse|skyline|frontal|both]
// The folder takes the frontal solver's scratch files, as the other cube benches read it.
#include "analysis/solvers/frontal_solver.h"
#include "analysis/solvers/skyline_solver.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/sparse_solver.h"
#include "bench/bench_support.h"
#include "platform/processor_threads.h"
#include "bench/brick_cube_model.h"
#include "bench/pressed_cube.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string folder;

void prepareCube(BrickBlock& cube, int n) {
    cube.nx = cube.ny = cube.nz = n;
    cube.hx = cube.hy = cube.hz = 1.0;
    cube.youngsModulus = 30000.0;
    cube.poissonsRatio = 0.2;
    cube.build();
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) cube.restrain(cube.nodeIndex(i, j, 0), 7);
    cube.install();
    assignNodeDofPositions();
    allocateLoadAndSolutionVectors();
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) solveState.loadVector[3 * cube.nodeIndex(i, j, n) + 2] = -1.0;
}

// Relative residual of the symmetric upper-triangle rows against the loads.
double sparseResidual(const double* solution, const double* loads) {
    std::vector<double> r(solveState.equationCount, 0.0);
    for (int32_t row = 0; row < solveState.equationCount; ++row)
        for (int32_t k = solveState.skylineColumnPointers[row]; k < solveState.skylineColumnPointers[row + 1]; ++k) {
            int32_t column = sparseColumnIndices[k];
            r[row] += solveState.matrixEntries[k] * solution[column];
            if (column != row) r[column] += solveState.matrixEntries[k] * solution[row];
        }
    double difference = 0, scale = 0;
    for (int32_t i = 0; i < solveState.equationCount; ++i) {
        difference = std::fmax(difference, std::fabs(r[i] - loads[i]));
        scale = std::fmax(scale, std::fabs(loads[i]));
    }
    return difference / scale;
}

int runSparse(int n) {
    BrickBlock cube;
    prepareCube(cube, n);
    initSparseSolver();
    double t0 = benchSeconds();
    numberEquations();
    if (!buildEquationToDofMap() || !buildSparseMatrixMap() || !Allocate_gsm(solveState.matrixEntryCount)) {
        printf("sparse: the map or the matrix cannot be allocated\n");
        return 1;
    }
    if (assembleSparseStiffness(1) != statusSolved) return 1;
    double t1 = benchSeconds();
    std::vector<double> loads(solveState.equationCount);
    for (int32_t i = 0; i < solveState.equationCount; ++i) loads[i] = solveState.loadVector[solveState.equationToDofMap[i]];
    if (runSparseSolverStage(0) != statusSolved) return 1;
    double t2 = benchSeconds();
    if (runSparseSolverStage(1) != statusSolved) return 1;
    double t3 = benchSeconds();
    if (runSparseSolverStage(2) != statusSolved) return 1;
    double t4 = benchSeconds();
    shiftSparseIndicesToZeroBased();
    std::vector<double> solution(solveState.equationCount);
    for (int32_t i = 0; i < solveState.equationCount; ++i) solution[i] = solveState.loadVector[solveState.equationToDofMap[i]];
    double residual = sparseResidual(solution.data(), loads.data());
    runSparseSolverStage(3);
    printf("sparse : equations %d, stored entries %lld, factor entries %d, threads %d\n", solveState.equationCount,
           (long long)solveState.matrixEntryCount, sparseSolverParameters[17], sparseSolverParameters[2]);
    printf("sparse : map+assembly %.2f s, analysis %.2f s, factorisation %.2f s, solve %.2f s, total %.2f s\n",
           t1 - t0, t2 - t1, t3 - t2, t4 - t3, t4 - t0);
    printf("sparse : top centre uz %.9e, relative residual %.2e, peak memory %.0f MB\n",
           solveState.loadVector[3 * cube.nodeIndex(n / 2, n / 2, n) + 2], residual, peakMegabytes());
    return 0;
}

int runSkyline(int n) {
    BrickBlock cube;
    prepareCube(cube, n);
    double t0 = benchSeconds();
    numberEquations();
    if (!_Allocate_free_dof()) return 1;
    computeSkylineProfile();
    printf("skyline: equations %d, profile entries %lld\n", solveState.equationCount, (long long)solveState.matrixEntryCount);
    if (!Allocate_gsm(solveState.matrixEntryCount)) {
        printf("skyline: a profile of %lld entries (%.1f GB) cannot be allocated\n", (long long)solveState.matrixEntryCount,
               solveState.matrixEntryCount * 8.0 / 1e9);
        return 0;
    }
    if (assembleSkylineStiffness(1) != statusSolved) return 1;
    double t1 = benchSeconds();
    if (decomposeSkylineMatrix() != statusSolved) return 1;
    double t2 = benchSeconds();
    backSubstituteSkyline();
    writePrescribedValuesIntoSolution(1);
    double t3 = benchSeconds();
    printf("skyline: profile+assembly %.2f s, decomposition %.2f s, solve %.2f s, total %.2f s\n", t1 - t0, t2 - t1,
           t3 - t2, t3 - t0);
    printf("skyline: top centre uz %.9e, peak memory %.0f MB\n", solveState.loadVector[3 * cube.nodeIndex(n / 2, n / 2, n) + 2],
           peakMegabytes());
    return 0;
}

int runFrontal(int n) {
    BrickBlock cube;
    prepareCube(cube, n);
    setSolverScratchFileBase((folder + "/solver_bench_frontal").c_str());
    if (!createSolverScratchFiles()) return 1;
    double t0 = benchSeconds();
    int16_t status = solveByFrontal(1);
    double t1 = benchSeconds();
    printf("frontal: status %d, equations %d, front width %d, eliminations %lld, .fro %lld bytes\n", status,
           solveState.equationCount, frontWidth, (long long)frontalEliminationCount, (long long)getDecomposedMatrixFileBytes());
    printf("frontal: solve %.2f s, top centre uz %.9e, peak memory %.0f MB\n", t1 - t0,
           solveState.loadVector[3 * cube.nodeIndex(n / 2, n / 2, n) + 2], peakMegabytes());
    deleteSolverScratchFiles();
    return status == statusSolved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    settleThreadRuntimes(argv);
    int n = 0;
    std::string which = argc > 3 ? argv[3] : "both";
    if (!readCubeArguments(argc, argv, "solver_bench", &n, &folder) ||
        (which != "both" && which != "sparse" && which != "skyline" && which != "frontal")) {
        fprintf(stderr, "usage: solver_bench n [folder] [sparse|skyline|frontal|both]\n");
        return 2;
    }
    printf("cube of %d x %d x %d bricks, %d nodes\n", n, n, n, (n + 1) * (n + 1) * (n + 1));
    int result = 0;
    if (which == "both" || which == "sparse") result |= runInChild(runSparse, n);
    if (which == "both" || which == "skyline") result |= runInChild(runSkyline, n);
    if (which == "both" || which == "frontal") result |= runInChild(runFrontal, n);
    return result;
}
