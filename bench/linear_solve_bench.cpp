// Benchmark of the program's linear static solve: a unit cube of n x n x n 8-node
// bricks built through the model tables, its base fixed and its top face under a
// uniform pressure, solved with the sparse solver by the solve command (model saved,
// solve, stress recovery and result blocks written behind the model).
//   linear_solve_bench n [folder [options]]
// options, comma separated: "noreference" leaves out the outside solver; "nested" times
// the kit with the nested-dissection orderings only (the minimum-degree ones are slow
// on large cubes); "own" times the kit with the program's ordering only (by each matrix
// type) and leaves out the solve command's run; "serial" orders and analyses after the
// assembly, not beside it; "onethread" forms the element matrices and recovers the
// stresses on the calling thread only; "referenceonly" runs the outside solver alone;
// "file" keeps the element records in the scratch file instead of memory.
// Two runs, each in a child process of its own so that its peak memory is its own:
// the solve command end to end; the same pipeline step by step with the seconds of
// each phase, followed by the bare analysis and factorisation of the sparse kit on
// the matrix the program assembled.
#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/angle_weights.h"
#include "analysis/solvers/element_assembly.h"
#include "analysis/elements/element_library.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/solvers/element_matrix_file.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/elements/library_element.h"
#include "analysis/recovery/nodal_smoothing.h"
#include "analysis/drivers/load_vector.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/solvers/skyline_solver.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/solvers/sparse_direct_kit.h"
#include "analysis/solvers/sparse_ordering.h"
#include "analysis/solvers/sparse_solver.h"
#include "analysis/recovery/stress_recovery.h"
#include "attributes/records/boundary_sets.h"
#include "bench/bench_support.h"
#include "platform/processor_threads.h"
#include "bench/pressed_cube.h"
#include "attributes/records/integration_scheme.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_writer.h"
#include "platform/memory_blocks.h"
#include "shell/fresh_model.h"
#include "shell/preferences.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string folder;
int cubeSize = 0;
bool nestedOnly = false;
bool ownOnly = false;

Node* topCentre(int n) {
    // Nodes keep the order they were added in: x fastest, then y, then z.
    return modelTables.nodeTable[((size_t)n * (n + 1) + n / 2) * (n + 1) + n / 2];
}

int runCommand(int n) {
    buildPressedCube(n, folder);
    double t0 = benchSeconds(), c0 = benchCpuSeconds();
    runSolveCommand();
    double t1 = benchSeconds(), c1 = benchCpuSeconds();
    printf("solve command: status %d, equations %d, whole solve %.2f s (processor %.2f s), peak memory %.0f MB\n",
           analysisSetup.solutionState, solveState.equationCount, t1 - t0, c1 - c0, peakMegabytes());
    return analysisSetup.solutionState == statusSolved ? 0 : 1;
}

int runPhases(int n) {
    buildPressedCube(n, folder);
    // A linear static stiffness: the solve command's road takes it as positive definite.
    solveState.positiveDefiniteMatrix = 1;
    double t0 = benchSeconds(), p0 = benchCpuSeconds();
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
    double t1 = benchSeconds(), p1 = benchCpuSeconds();

    numberEquations();
    if (!buildEquationToDofMap() || !buildSparseMatrixMapOrderingLater(sparseAnalysisBesideAssembly) ||
        !Allocate_gsm(solveState.matrixEntryCount)) {
        printf("phases: the sparse map or the matrix cannot be allocated\n");
        return 1;
    }
    double t2 = benchSeconds(), p2 = benchCpuSeconds();
    // The linear solve's road: the kit's analysis on a second thread beside the assembly.
    bool analysedBeside = false;
    if (assembleSparseStiffnessBesideAnalysis(1, &analysedBeside) != statusSolved) return 1;
    double t3 = benchSeconds(), p3 = benchCpuSeconds();
    // The element matrices alone, as the assembly computed them; the fastest of three
    // passes, since other work on a shared machine slows single passes unevenly.
    std::vector<double> stiffness(24 * 25 / 2);
    uint8_t store = storeElementRecords;
    storeElementRecords = 0;
    double elementSeconds = 1e30;
    uint64_t checksum = 14695981039346656037ull;   // of the matrices' bits: a change of kernel must keep it
    for (int pass = 0; pass < 3; ++pass) {
        double e0 = benchSeconds();
        for (int32_t e = 0; e < equationModel.elementCount; ++e) {
            LibraryElement* view = getSolveElementView(e);
            int64_t matrix = view->matrixPosition, points = view->pointDataPosition;
            view->matrixPosition = view->pointDataPosition = 0;
            equationModel.computeElementStiffness(e, 1, stiffness.data());
            view->matrixPosition = matrix, view->pointDataPosition = points;
            if (pass == 0)
                for (double k : stiffness) {
                    uint64_t bits;
                    std::memcpy(&bits, &k, sizeof bits);
                    checksum = (checksum ^ bits) * 1099511628211ull;
                }
        }
        elementSeconds = std::min(elementSeconds, benchSeconds() - e0);
    }
    storeElementRecords = store;
    double t4 = benchSeconds(), p4 = benchCpuSeconds();
    if (!analysedBeside && runSparseSolverStage(0) != statusSolved) return 1;
    double t5 = benchSeconds();
    if (runSparseSolverStage(1) != statusSolved) return 1;
    double t6 = benchSeconds();
    if (runSparseSolverStage(2) != statusSolved) return 1;
    writePrescribedValuesIntoSolution(1);
    double t7 = benchSeconds(), p7 = benchCpuSeconds();
    runSparseSolverStage(3);
    shiftSparseIndicesToZeroBased();
    double uz = solveState.loadVector[solveState.nodeFirstDofPositions[topCentre(n)->index] + 2];

    // The kit alone on the same matrix, with every ordering it offers and with the
    // node-graph nested dissection handed over as a given ordering; with that ordering
    // also by the Cholesky and by the pivoting factorisation in its positive definite mode.
    std::vector<double> loads(solveState.equationCount, 0.0);
    for (int32_t i = 0; i < solveState.equationCount; ++i) loads[i] = 1.0;
    struct Ordering {
        const char* name;
        int32_t choice, given, type, pivotingMode;
    } orderings[] = {{"AMD", kitOrderingMinimumDegree, 0, kitRealSymmetricIndefinite, 0},
                     {"AMF", kitOrderingMinimumFill, 0, kitRealSymmetricIndefinite, 0},
                     {"QAMD", kitOrderingQuasiDenseMinimumDegree, 0, kitRealSymmetricIndefinite, 0},
                     {"PORD", kitOrderingPord, 0, kitRealSymmetricIndefinite, 0},
                     {"SCOTCH", kitOrderingNestedDissection, 0, kitRealSymmetricIndefinite, 0},
                     {"METIS node graph", kitOrderingNestedDissection, 1, kitRealSymmetricIndefinite, 0},
                     {"METIS, pos. def.", kitOrderingNestedDissection, 1, kitRealSymmetricPositiveDefinite, 1},
                     {"METIS, Cholesky", kitOrderingNestedDissection, 1, kitRealSymmetricPositiveDefinite, 0}};
    double programKit = 0.0, programKitProcessor = 0.0;
    for (const Ordering& o : orderings) {
        if (nestedOnly && o.choice != kitOrderingNestedDissection && o.choice != kitOrderingPord) continue;
        bool ownOrdering = sparseSolverParameters[4] == o.given && (o.given || sparseSolverParameters[1] == o.choice);
        bool programs = ownOrdering && o.type == sparseMatrixType() && o.pivotingMode == 0;
        if (ownOnly && !ownOrdering) continue;
        double m0 = benchSeconds();
        int32_t* given = o.given ? computeNodeGraphOrdering() : nullptr;
        double m1 = benchSeconds();
        shiftSparseIndicesToOneBased();
        void* handle[64] = {};
        int32_t parameters[64];
        std::memcpy(parameters, sparseSolverParameters, sizeof parameters);
        parameters[1] = o.choice;
        parameters[4] = o.given;
        parameters[kitParameterPivotingPositiveDefinite] = o.pivotingMode;
        int32_t error = 0;
        double dummy = 0.0;
        std::vector<double> b = loads;
        double k0 = benchSeconds(), c0 = benchCpuSeconds();
        callSparseDirectKit(handle, 1, 1, o.type, kitPhaseAnalysis, solveState.equationCount, solveState.matrixEntries,
                            solveState.skylineColumnPointers, sparseColumnIndices, given, 1, parameters, 0, &dummy, &dummy, &error);
        double k1 = benchSeconds();
        if (error == 0)
            callSparseDirectKit(handle, 1, 1, o.type, kitPhaseFactorization, solveState.equationCount,
                                solveState.matrixEntries, solveState.skylineColumnPointers, sparseColumnIndices, nullptr, 1, parameters, 0,
                                &dummy, &dummy, &error);
        double k2 = benchSeconds();
        std::vector<double> x(solveState.equationCount);
        if (error == 0)
            callSparseDirectKit(handle, 1, 1, o.type, kitPhaseSolve, solveState.equationCount, solveState.matrixEntries,
                                solveState.skylineColumnPointers, sparseColumnIndices, nullptr, 1, parameters, 0, b.data(),
                                x.data(), &error);
        double k3 = benchSeconds(), c3 = benchCpuSeconds();
        int32_t factorEntries = parameters[17];
        bool cholesky = o.type == kitRealSymmetricPositiveDefinite && parameters[kitOutputCholeskyFactor] == 1;
        callSparseDirectKit(handle, 1, 1, o.type, kitPhaseRelease, solveState.equationCount, solveState.matrixEntries,
                            solveState.skylineColumnPointers, sparseColumnIndices, nullptr, 1, parameters, 0, &dummy, &dummy,
                            &error);
        shiftSparseIndicesToZeroBased();
        freeBlock(given);
        printf("kit alone, %-16s: ordering %.2f s, analysis %.2f s, factorisation %.2f s, solve %.2f s, together "
               "%.2f s (processor %.2f s), factor entries %d%s (error %d)\n",
               o.name, m1 - m0, k1 - k0, k2 - k1, k3 - k2, (m1 - m0) + (k3 - k0), c3 - c0, factorEntries,
               cholesky ? ", Cholesky" : "", error);
        if (programs) {
            programKit = (m1 - m0) + (k3 - k0);
            programKitProcessor = (m1 - m0) + (c3 - c0);
        }
    }
    freeGlobalMatrix();

    double r0 = benchSeconds(), p8 = benchCpuSeconds();
    finishSolutionStep(statusSolved);
    double r1 = benchSeconds(), p9 = benchCpuSeconds();
    double own = (t1 - t0) + (t2 - t1) + (t3 - t2) + (t5 - t4) + (t6 - t5) + (t7 - t6) + (r1 - r0);
    printf("phases: equations %d, stored entries %lld, threads %d, top centre uz %.9e\n", solveState.equationCount,
           (long long)solveState.matrixEntryCount, sparseSolverParameters[2], uz);
    printf("phases: set-up (element list, save, load vector) %.2f s\n", t1 - t0);
    printf("phases: sparse map %.2f s\n", t2 - t1);
    printf("phases: element matrices %.2f s (fastest of three passes), checksum %016llx\n", elementSeconds,
           (unsigned long long)checksum);
    if (analysedBeside)
        printf("phases: assembly with the ordering and the kit's analysis beside it %.2f s (the element matrices "
               "alone %.2f s)\n",
               t3 - t2, elementSeconds);
    else
        printf("phases: assembly %.2f s (with the element matrices %.2f s)\n", (t3 - t2) - elementSeconds, t3 - t2);
    printf("phases: analysis %.2f s%s, factorisation %.2f s, solve %.2f s\n", t5 - t4,
           analysedBeside ? " (beside the assembly)" : "", t6 - t5, t7 - t6);
    printf("phases: recovery and result blocks %.2f s\n", r1 - r0);
    // On a loaded machine the processor seconds of the phases outside the kit tell more
    // than their wall seconds (the assembly's include the kit's analysis beside it).
    printf("phases in processor seconds: set-up %.2f s, sparse map %.2f s, assembly %.2f s, recovery and result "
           "blocks %.2f s\n",
           p1 - p0, p2 - p1, p3 - p2, p9 - p8);
    printf("phases: element matrices on worker threads %s, stresses recovered on worker threads %s, components "
           "smoothed on worker threads %s, element blocks filled on worker threads %s\n",
           elementMatricesFormedOnThreads ? "yes" : "no", stressesRecoveredOnThreads ? "yes" : "no",
           nodalValuesSmoothedOnThreads ? "yes" : "no", resultBlockFilledOnThreads ? "yes" : "no");
    printf("phases: whole solve %.2f s (processor %.2f s)\n", own, (p7 - p0) - (p4 - p3) + (p9 - p8));
    printf("ratio: whole solve with recovery / kit analysis, factorisation and solve with the program's ordering "
           "%.2f\n", own / programKit);
    // On a loaded machine the kit's own seconds change from one call to the next; the
    // phases outside it added to the kit alone give the ratio with one kit time.
    double outside = own - ((t5 - t4) + (t6 - t5) + (t7 - t6));
    printf("phases: outside the kit's calls (set-up, map, assembly, recovery) %.2f s\n", outside);
    printf("ratio: (kit alone with the program's ordering + phases outside the kit) / kit alone %.2f\n",
           (programKit + outside) / programKit);
    // Processor seconds tell the same on a shared machine when the kit runs on one thread.
    printf("ratio in processor seconds: %.2f\n", ((p7 - p0) - (p4 - p3) + (p9 - p8)) / programKitProcessor);
    printf("phases: peak memory %.0f MB (element records in memory %.0f MB)\n", peakMegabytes(),
           getElementRecordMemoryBytes() / 1048576.0);
    commitModelAfterAnalysis(true);
    return 0;
}

// The same cube as an input deck of the outside reference solver (8-node bricks, base
// fixed, unit pressure on the top faces), solved by "ccx" with the threads of
// OMP_NUM_THREADS (8 when unset); seconds, peak memory and the top centre uz.
int runReferenceSolver(int n) {
    std::string base = folder + "/cube_ccx";
    FILE* deck = fopen((base + ".inp").c_str(), "w");
    if (!deck) return 1;
    auto id = [&](int i, int j, int k) { return ((k * (n + 1) + j) * (n + 1) + i) + 1; };
    double h = 1.0 / n;
    fprintf(deck, "*NODE\n");
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) fprintf(deck, "%d, %.12g, %.12g, %.12g\n", id(i, j, k), i * h, j * h, k * h);
    fprintf(deck, "*ELEMENT, TYPE=C3D8, ELSET=EALL\n");
    int e = 0;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                fprintf(deck, "%d, %d, %d, %d, %d, %d, %d, %d, %d\n", ++e, id(i, j, k), id(i + 1, j, k),
                        id(i + 1, j + 1, k), id(i, j + 1, k), id(i, j, k + 1), id(i + 1, j, k + 1),
                        id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1));
    fprintf(deck, "*NSET, NSET=BASE\n");
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) fprintf(deck, "%d,\n", id(i, j, 0));
    fprintf(deck, "*NSET, NSET=CENTRE\n%d\n", id(n / 2, n / 2, n));
    fprintf(deck, "*MATERIAL, NAME=M\n*ELASTIC\n30000., 0.2\n*SOLID SECTION, ELSET=EALL, MATERIAL=M\n");
    fprintf(deck, "*STEP\n*STATIC\n*BOUNDARY\nBASE, 1, 3\n*DLOAD\n");
    // Face 2 of a brick is its top (nodes 5 to 8); a positive pressure pushes into the element.
    e = 0;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                ++e;
                if (k == n - 1) fprintf(deck, "%d, P2, 1.0\n", e);
            }
    fprintf(deck, "*NODE PRINT, NSET=CENTRE\nU\n*END STEP\n");
    fclose(deck);
    const char* threads = getenv("OMP_NUM_THREADS");
    std::string threadText = threads ? threads : "8";
    setenv("OMP_NUM_THREADS", threadText.c_str(), 1);
    setenv("CCX_NPROC_EQUATION_SOLVER", threadText.c_str(), 1);
    double t0 = benchSeconds();
    fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, 1);
        execlp("ccx", "ccx", "-i", "cube_ccx", (char*)nullptr);
        _exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    wait4(child, &status, 0, &usage);
    double t1 = benchSeconds();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        printf("reference solver: ccx did not run (status %d)\n", status);
        return 1;
    }
    double uz = 0.0;
    FILE* dat = fopen((base + ".dat").c_str(), "r");
    char line[256];
    while (dat && fgets(line, sizeof line, dat)) {
        int node;
        double ux, uy, z;
        if (sscanf(line, "%d %lf %lf %lf", &node, &ux, &uy, &z) == 4) uz = z;
    }
    if (dat) fclose(dat);
    double processor = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                       1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    printf("reference solver (ccx, %s threads): %.2f s (processor %.2f s), peak memory %.0f MB, top centre uz %.9e\n",
           threadText.c_str(), t1 - t0, processor, usage.ru_maxrss / 1024.0, uz);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    settleThreadRuntimes(argv);
    if (!readCubeArguments(argc, argv, "linear_solve_bench", &cubeSize, &folder)) return 2;
    int n = cubeSize;
    printf("cube of %d x %d x %d bricks, %d nodes, %d equations\n", n, n, n, (n + 1) * (n + 1) * (n + 1),
           3 * n * (n + 1) * (n + 1));
    std::string options = argc > 3 ? argv[3] : "";
    nestedOnly = options.find("nested") != std::string::npos;
    ownOnly = options.find("own") != std::string::npos;
    if (options.find("serial") != std::string::npos) sparseAnalysisBesideAssembly = 0;
    if (options.find("onethread") != std::string::npos) elementWorkOnThreads = 0;
    if (options.find("file") != std::string::npos) elementRecordMemoryBudget = 0;
    // "referenceonly" runs the outside solver alone, so that it may have other threads
    // than the program's runs.
    int result = 0;
    if (options.find("referenceonly") == std::string::npos) {
        if (!ownOnly) result |= runInChild(runCommand, n);
        result |= runInChild(runPhases, n);
    }
    if (options.find("noreference") == std::string::npos) result |= runReferenceSolver(n);
    return result;
}
