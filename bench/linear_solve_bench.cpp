// Benchmark of the program's linear static solve: a unit cube of n x n x n 8-node
// bricks built through the model tables, its base fixed and its top face under a
// uniform pressure, solved with the sparse solver by the solve command (model saved,
// solve, stress recovery and result blocks written behind the model).
//   linear_solve_bench n [folder]
// Two runs, each in a child process of its own so that its peak memory is its own:
// the solve command end to end; the same pipeline step by step with the seconds of
// each phase, followed by the bare analysis and factorisation of the sparse kit on
// the matrix the program assembled.
#include "analysis/analysis_control.h"
#include "analysis/analysis_element_list.h"
#include "analysis/angle_weights.h"
#include "analysis/element_library.h"
#include "analysis/element_matrices.h"
#include "analysis/equation_model.h"
#include "analysis/library_element.h"
#include "analysis/load_vector.h"
#include "analysis/post_solution.h"
#include "analysis/skyline_solver.h"
#include "analysis/solution_storage.h"
#include "analysis/solve_command.h"
#include "analysis/solve_model_view.h"
#include "analysis/solver_scratch_files.h"
#include "analysis/sparse_direct_kit.h"
#include "analysis/sparse_solver.h"
#include "attributes/boundary_sets.h"
#include "bench/bench_support.h"
#include "bench/pressed_cube.h"
#include "attributes/integration_scheme.h"
#include "attributes/loads.h"
#include "attributes/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_writer.h"
#include "platform/memory_blocks.h"
#include "shell/document_commands.h"
#include "shell/fresh_model.h"
#include "shell/preferences.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string folder;
int cubeSize = 0;

Node* topCentre(int n) {
    // Nodes keep the order they were added in: x fastest, then y, then z.
    return modelTables.nodeTable[((size_t)n * (n + 1) + n / 2) * (n + 1) + n / 2];
}

int runCommand(int n) {
    buildPressedCube(n, folder);
    double t0 = benchSeconds();
    runSolveCommand();
    double t1 = benchSeconds();
    printf("solve command: status %d, equations %d, whole solve %.2f s, peak memory %.0f MB\n", solutionState,
           equationCount, t1 - t0, peakMegabytes());
    return solutionState == statusSolved ? 0 : 1;
}

int runPhases(int n) {
    buildPressedCube(n, folder);
    double t0 = benchSeconds();
    collectAnalysisElements();
    saveModelBeforeAnalysis();
    prepareAllElementsForSolution();
    FILE* file = fopen(analysisResultPath, "r+b");
    prepareResultOutput(file);
    fclose(file);
    resultWritePosition = resultArea.resultBlocksStart;
    setSolverScratchFileBase((folder + "/cube").c_str());
    createSolverScratchFiles();
    attachSolveDefaultsToNodes();
    assignNodeDofCounts();
    buildSolveModelView();
    allocateLoadAndSolutionVectors();
    buildLoadVector(loadModeStatic, 0.0);
    double t1 = benchSeconds();

    numberEquations();
    if (!buildEquationToDofMap() || !buildSparseMatrixMap() || !Allocate_gsm(matrixEntryCount)) {
        printf("phases: the sparse map or the matrix cannot be allocated\n");
        return 1;
    }
    double t2 = benchSeconds();
    if (assembleSparseStiffness(1) != statusSolved) return 1;
    double t3 = benchSeconds();
    // The element matrices alone, as the assembly computed them.
    std::vector<double> stiffness(24 * 25 / 2);
    uint8_t store = storeElementRecords;
    storeElementRecords = 0;
    for (int32_t e = 0; e < equationModel.elementCount; ++e) {
        LibraryElement* view = getSolveElementView(e);
        int64_t matrix = view->matrixPosition, points = view->pointDataPosition;
        view->matrixPosition = view->pointDataPosition = 0;
        equationModel.computeElementStiffness(e, 1, stiffness.data());
        view->matrixPosition = matrix, view->pointDataPosition = points;
    }
    storeElementRecords = store;
    double t4 = benchSeconds();
    if (runSparseSolverStage(0) != statusSolved) return 1;
    double t5 = benchSeconds();
    if (runSparseSolverStage(1) != statusSolved) return 1;
    double t6 = benchSeconds();
    if (runSparseSolverStage(2) != statusSolved) return 1;
    writePrescribedValuesIntoSolution(1);
    double t7 = benchSeconds();
    runSparseSolverStage(3);
    shiftSparseIndicesToZeroBased();
    double uz = loadVector[nodeFirstDofPositions[topCentre(n)->index] + 2];

    // The kit alone on the same matrix: analysis and factorisation.
    shiftSparseIndicesToOneBased();
    void* handle[64] = {};
    int32_t parameters[64];
    std::memcpy(parameters, sparseSolverParameters, sizeof parameters);
    int32_t permutation = 0, error = 0;
    double dummy = 0.0;
    double k0 = benchSeconds();
    callSparseDirectKit(handle, 1, 1, kitRealSymmetricIndefinite, kitPhaseAnalysis, equationCount, matrixEntries,
                        skylineColumnPointers, sparseColumnIndices, &permutation, 1, parameters, 0, &dummy, &dummy, &error);
    double k1 = benchSeconds();
    if (error == 0)
        callSparseDirectKit(handle, 1, 1, kitRealSymmetricIndefinite, kitPhaseFactorization, equationCount,
                            matrixEntries, skylineColumnPointers, sparseColumnIndices, &permutation, 1, parameters, 0,
                            &dummy, &dummy, &error);
    double k2 = benchSeconds();
    callSparseDirectKit(handle, 1, 1, kitRealSymmetricIndefinite, kitPhaseRelease, equationCount, matrixEntries,
                        skylineColumnPointers, sparseColumnIndices, &permutation, 1, parameters, 0, &dummy, &dummy,
                        &error);
    shiftSparseIndicesToZeroBased();
    freeGlobalMatrix();

    double r0 = benchSeconds();
    finishSolutionStep(statusSolved);
    double r1 = benchSeconds();
    double own = (t1 - t0) + (t2 - t1) + (t3 - t2) + (t5 - t4) + (t6 - t5) + (t7 - t6) + (r1 - r0);
    printf("phases: equations %d, stored entries %lld, threads %d, top centre uz %.9e\n", equationCount,
           (long long)matrixEntryCount, sparseSolverParameters[2], uz);
    printf("phases: set-up (element list, save, load vector) %.2f s\n", t1 - t0);
    printf("phases: sparse map %.2f s\n", t2 - t1);
    printf("phases: element matrices %.2f s\n", t4 - t3);
    printf("phases: assembly %.2f s (with the element matrices %.2f s)\n", (t3 - t2) - (t4 - t3), t3 - t2);
    printf("phases: analysis %.2f s, factorisation %.2f s, solve %.2f s\n", t5 - t4, t6 - t5, t7 - t6);
    printf("phases: recovery and result blocks %.2f s\n", r1 - r0);
    printf("phases: whole solve %.2f s\n", own);
    printf("kit alone: analysis %.2f s, factorisation %.2f s, together %.2f s (error %d)\n", k1 - k0, k2 - k1, k2 - k0,
           error);
    printf("ratio: whole solve / kit analysis and factorisation %.2f, / kit factorisation %.2f\n", own / (k2 - k0),
           own / (k2 - k1));
    printf("phases: peak memory %.0f MB\n", peakMegabytes());
    commitModelAfterAnalysis(true);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: linear_solve_bench n [folder]\n");
        return 2;
    }
    cubeSize = atoi(argv[1]);
    if (cubeSize < 1) return 2;
    folder = argc > 2 ? argv[2] : "/tmp";
    int n = cubeSize;
    printf("cube of %d x %d x %d bricks, %d nodes, %d equations\n", n, n, n, (n + 1) * (n + 1) * (n + 1),
           3 * n * (n + 1) * (n + 1));
    int result = runInChild(runCommand, n);
    result |= runInChild(runPhases, n);
    return result;
}
