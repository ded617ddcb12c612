// Benchmark of the eigen and time-stepping routes on the sparse twin: the unit cube
// of n x n x n 8-node bricks (base fixed, unit density), its 10 and 30 lowest modes
// by subspace iteration and 200 Newmark steps under a harmonic pressure on its top.
//   dynamic_bench n [folder] [modes|steps]
// The last argument runs one half alone, so that a quiet moment can go to the part
// that needs it.
// Each run is a child process of its own, so that its peak memory is its own. The
// anchors are measured in the same run on the same matrices: the kit's bare
// factorisation of K with one solve of q right-hand sides, and one bare solve of a
// single right-hand side with the factor of the effective stiffness.
#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/angle_weights.h"
#include "analysis/drivers/dynamic_loads.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/solvers/eigen_extraction.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/solvers/mass_damping_assembly.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/solvers/sparse_solver.h"
#include "analysis/drivers/time_integration.h"
#include "bench/bench_support.h"
#include "platform/processor_threads.h"
#include "bench/pressed_cube.h"
#include "model/model_file_layout.h"
#include "model/result_area_writer.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

std::string folder;
int cubeSize = 0;

// The cube's storage and matrices up to the assembled stiffness and mass.
bool prepare(int n, int16_t massKind, double* assemblySeconds) {
    buildPressedCube(n, folder, 1.0, true);
    LoadSet* pressure = attributeSetTables.loadSetTable[0];
    pressure->dynamicState = loadHarmonic;
    pressure->harmonicStart = 0.0;
    pressure->harmonicEnd = 1e9;
    pressure->harmonicFrequency = 50.0;
    pressure->harmonicAmplitudes[0] = pressure->values[0];
    dynamicSettings.massKind = massKind;
    storeDynamicSettingsInModel();
    collectAnalysisElements();
    saveModelBeforeAnalysis();
    prepareAllElementsForSolution();
    setSolverScratchFileBase((folder + "/cube").c_str());
    createSolverScratchFiles();
    attachSolveDefaultsToNodes();
    assignNodeDofCounts();
    buildSolveModelView();
    allocateLoadAndSolutionVectors();
    dynamicStorageSparse = 1;
    if (!prepareDynamicStorage()) return false;
    double t0 = benchSeconds();
    openSolverScratchFiles();
    if (assembleSparseStiffness(1) != statusSolved) return false;
    closeSolverScratchFiles();
    int64_t count = massKind == consistentMass ? solveState.matrixEntryCount : solveState.equationCount;
    if (!allocateMassMatrix(count) || assembleSparseMassMatrix(count) != statusSolved) return false;
    *assemblySeconds = benchSeconds() - t0;
    return true;
}

int runModes(int p) {
    int n = cubeSize;
    resetDynamicSettings();
    double assembly = 0.0;
    if (!prepare(n, consistentMass, &assembly)) return 1;
    int32_t q = subspaceSizeFor(p, solveState.equationCount);
    allocateModeVectors(q);
    std::vector<double> stiffness(solveState.matrixEntries, solveState.matrixEntries + solveState.matrixEntryCount);
    double t0 = benchSeconds();
    bool sound = solveSubspaceIteration(solveState.equationCount, q, true, p);
    double t1 = benchSeconds();
    // Anchors on the same stiffness: the bare factorisation and one solve of q vectors.
    std::copy(stiffness.begin(), stiffness.end(), solveState.matrixEntries);
    double dummy = 0.0;
    double k0 = benchSeconds();
    callSparseSolverStage(solveState.matrixEntries, &dummy, solveState.skylineColumnPointers, sparseColumnIndices, solveState.equationCount, 1, 0);
    callSparseSolverStage(solveState.matrixEntries, &dummy, solveState.skylineColumnPointers, sparseColumnIndices, solveState.equationCount, 1, 1);
    double k1 = benchSeconds();
    std::vector<double> block((size_t)solveState.equationCount * q, 1.0);
    callSparseSolverStage(solveState.matrixEntries, block.data(), solveState.skylineColumnPointers, sparseColumnIndices, solveState.equationCount, q, 2);
    double k2 = benchSeconds();
    callSparseSolverStage(solveState.matrixEntries, &dummy, solveState.skylineColumnPointers, sparseColumnIndices, solveState.equationCount, 1, 3);
    double target = (k1 - k0) + subspacePassCount * (k2 - k1);
    printf("modes %d: equations %d, q %d, assembly of K and M %.2f s\n", p, solveState.equationCount, q, assembly);
    printf("modes %d: extraction %.2f s, %d iterations, converged %d, first frequency %.6f rad/s\n", p, t1 - t0,
           subspacePassCount, subspaceConverged, sound ? std::sqrt(solveState.modeValues[0]) : 0.0);
    printf("modes %d: kit factorisation %.2f s, one solve of %d right-hand sides %.3f s\n", p, k1 - k0, q, k2 - k1);
    printf("modes %d: extraction / (factorisation + iterations x solve) %.2f (target 1.5)\n", p, (t1 - t0) / target);
    printf("modes %d: peak memory %.0f MB\n", p, peakMegabytes());
    return sound ? 0 : 1;
}

bool noOutput(int32_t, double) { return true; }

int runSteps(int steps) {
    resetDynamicSettings();
    double assembly = 0.0;
    if (!prepare(cubeSize, lumpedMass, &assembly)) return 1;
    dynamicSettings.integrationMethod = integrateNewmark;
    dynamicSettings.timeStep = 1e-4;
    computeIntegrationConstants();
    allocateDynamicResponseVectors();
    initializeDynamicState();
    stepLoadBuilder = buildTimeHistoryLoads;
    keepLoadSetMagnitudes();
    double t0 = benchSeconds();
    computeInitialAcceleration(0.0);
    formEffectiveStiffnessMatrix();
    double t1 = benchSeconds();
    if (factorizeEffectiveMatrix() != statusSolved) return 1;
    double t2 = benchSeconds();
    releaseEffectiveFactor();
    double t3 = benchSeconds();
    int16_t status = integrateSteps(0, steps - 1, 0.0, noOutput);
    double t4 = benchSeconds();
    // Anchor: a bare solve of one right-hand side with the effective factor (the mean of ten).
    factorizeEffectiveMatrix();
    std::vector<double> one(solveState.equationCount, 1.0);
    double s0 = benchSeconds();
    for (int k = 0; k < 10; ++k)
        callSparseSolverStage(solveState.matrixEntries, one.data(), solveState.skylineColumnPointers, sparseColumnIndices, solveState.equationCount, 1, 2);
    double s1 = s0 + (benchSeconds() - s0) / 10;
    releaseEffectiveFactor();
    double perStep = ((t4 - t3) - (t2 - t1)) / steps;
    printf("steps: equations %d, assembly of K and M %.2f s, start and effective matrix %.2f s\n", solveState.equationCount,
           assembly, t1 - t0);
    printf("steps: factorisation %.2f s, %d Newmark steps %.2f s (status %d)\n", t2 - t1, steps, t4 - t3, status);
    printf("steps: one step %.4f s, one bare solve %.4f s, ratio %.2f (target 1.5)\n", perStep, s1 - s0,
           perStep / (s1 - s0));
    printf("steps: peak memory %.0f MB\n", peakMegabytes());
    return status == statusSolved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    settleThreadRuntimes(argv);
    if (!readCubeArguments(argc, argv, "dynamic_bench", &cubeSize, &folder)) return 2;
    printf("cube of %d x %d x %d bricks, %d equations\n", cubeSize, cubeSize, cubeSize,
           3 * cubeSize * (cubeSize + 1) * (cubeSize + 1));
    std::string only = argc > 3 ? argv[3] : "";
    if (!only.empty() && only != "modes" && only != "steps") {
        fprintf(stderr, "usage: dynamic_bench n [folder] [modes|steps]\n");
        return 2;
    }
    int result = 0;
    if (only != "steps") {
        result |= runInChild(runModes, 10);
        result |= runInChild(runModes, 30);
    }
    if (only != "modes") result |= runInChild(runSteps, 200);
    return result;
}
