// Benchmark of a consolidation run on the worker threads: the unit cube of n x n x n
// 8-node bricks of the solve benchmarks made a consolidating soil (a pore pressure at
// every node, drained at its top), its base fixed and its top under a uniform pressure,
// solved by the solve command over a few time steps with the sparse solver.
//   consolidation_bench n [folder [steps]]
// Each run is a child process of its own: the element matrices formed and the stresses
// recovered on worker threads, then on the calling thread only; the top centre's
// settlement of both is printed, and must be the same.
#include "analysis/drivers/analysis_control.h"
#include "analysis/solvers/element_assembly.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/recovery/stress_recovery.h"
#include "attributes/records/field_conditions.h"
#include "bench/bench_support.h"
#include "platform/processor_threads.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "bench/pressed_cube.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string folder;
int steps = 5;

int runConsolidation(int n) {
    buildPressedCube(n, folder);
    analysisSettings.geotechnical = 1;
    analysisSettings.geotechnicalMode = geotechnicalConsolidation;
    unitWeightOfFluid = 10.0;
    PropertySet* soil = modelTables.volumeMeshTable[0]->elements[0]->propertySet;
    soil->drainageFlag = 1;
    for (int s = 0; s < 2; ++s)
        soil->parameters.conductivityX[s] = soil->parameters.conductivityY[s] = soil->parameters.conductivityZ[s] = 1e-4;
    FieldConditionSet* drained = appendFieldConditionSet(2, seepageConfinedHead, 0.0);
    for (int32_t k = 0; k < modelTables.nodeCount; ++k)
        if (modelTables.nodeTable[k]->coordinates[2] > 1.0 - 1e-9) modelTables.nodeTable[k]->fieldSetC = drained;
    initialTimeStep = 0.01;
    timeIncrementFactor = 2.0;
    timeStepCount = (int16_t)steps;
    saveModelToPath((folder + "/cube.mtr").c_str());
    modelFileState.modelModifiedFlag = 0;
    double t0 = benchSeconds(), c0 = benchCpuSeconds();
    runSolveCommand();
    double t1 = benchSeconds(), c1 = benchCpuSeconds();
    // Nodes keep the order they were added in: x fastest, then y, then z.
    const Node* top = modelTables.nodeTable[((size_t)n * (n + 1) + n / 2) * (n + 1) + n / 2];
    // Read back from the stored results of the step the run left current.
    int32_t count = 0;
    double settlement = 0.0, sum = 0.0;
    if (loadResultComponent(resultNodalValues, 0, 1, evaluateStoredComponent, &count)) {
        if (top->firstDof >= 0 && top->firstDof + 2 < count) settlement = getResultValue(top->firstDof + 2);
        for (int32_t i = 0; i < count; ++i) sum += getResultValue(i);
    }
    printf("%s: status %d, equations %d, %d steps %.2f s (processor %.2f s), matrices on threads %d, "
           "stresses on threads %d, top centre u_z %.12e, sum of values %.17g, peak memory %.0f MB\n",
           elementWorkOnThreads ? "worker threads" : "one thread", analysisSetup.solutionState, solveState.equationCount, steps, t1 - t0,
           c1 - c0, elementMatricesFormedOnThreads, stressesRecoveredOnThreads, settlement, sum, peakMegabytes());
    fflush(stdout);
    return analysisSetup.solutionState == statusSolved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    settleThreadRuntimes(argv);
    int n = 0;
    if (!readCubeArguments(argc > 3 ? 3 : argc, argv, "consolidation_bench", &n, &folder)) return 2;
    if (argc > 3) steps = atoi(argv[3]) > 0 ? atoi(argv[3]) : steps;
    int result = 0;
    elementWorkOnThreads = 1;
    result |= runInChild(runConsolidation, n);
    elementWorkOnThreads = 0;
    result |= runInChild(runConsolidation, n);
    return result;
}
