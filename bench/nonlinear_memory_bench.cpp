// Memory of a material-nonlinear run against its length: the pressed cube of n x n x n
// bricks in von Mises plasticity, its top pressed past first yield, solved by the solve
// command in 10 and in 40 load increments with the stiffness reformed each iteration.
// Each run prints its element records written, the most the record store took (memory
// and ".mtx" file together) and its peak memory;
// a run whose store keeps one model's worth gives the same figures for both lengths.
//   nonlinear_memory_bench n [folder] [file]
// "file" keeps the element records in the scratch file instead of memory.
#include "analysis/drivers/solve_command.h"
#include "analysis/options/analysis_options.h"
#include "analysis/solvers/element_matrix_file.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/element_types.h"
#include "bench/bench_support.h"
#include "bench/pressed_cube.h"
#include "platform/processor_threads.h"

#include <cstdio>
#include <string>

namespace {

std::string folder;
int benchCubeSize = 0;

int runIncrements(int increments) {
    buildPressedCube(benchCubeSize, folder);
    PropertySet* set = attributeSetTables.propertySetTable[0];
    set->materialModel = materialVonMises;
    for (int s = 0; s < 2; ++s) {
        set->parameters.yieldStress[s] = 0.8;
        set->parameters.tensileStrength[s] = 1e20;
        set->parameters.hardening[s] = 300.0;
    }
    analysisSettings.materialNonlinear = 1;
    initAnalysisOptionDefaults();
    analysisSettings.iterationsPerStep = 60;
    analysisSettings.convergenceTolerance = 0.1;
    analysisSettings.stiffnessUpdate = 2;   // each iteration
    analysisSettings.failureFactorAnalysis = analysisSettings.safetyFactorAnalysis = 0;
    analysisSettings.keepIntermediateResults = 0;
    analysisSettings.loadIncrementCount = (int16_t)increments;
    setUniformLoadSteps((int16_t)increments);
    double t0 = benchSeconds(), c0 = benchCpuSeconds();
    runSolveCommand();
    double t1 = benchSeconds(), c1 = benchCpuSeconds();
    ElementRecordBlockCounts counts = getElementRecordBlockCounts();
    printf("%2d increments: status %d, %.2f s (processor %.2f s), element record blocks written %lld (memory %lld, "
           "file %lld), largest record store %.2f MB, peak memory %.1f MB\n",
           increments, analysisSetup.solutionState, t1 - t0, c1 - c0, (long long)(counts.inMemory + counts.inFile),
           (long long)counts.inMemory, (long long)counts.inFile, counts.largestBytes / 1048576.0,
           peakMegabytes());
    return analysisSetup.solutionState == statusSolved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    settleThreadRuntimes(argv);
    if (!readCubeArguments(argc, argv, "nonlinear_memory_bench", &benchCubeSize, &folder)) return 2;
    if (argc > 3 && std::string(argv[3]) == "file") elementRecordMemoryBudget = 0;
    printf("cube of %d x %d x %d bricks, von Mises, records in %s\n", benchCubeSize, benchCubeSize, benchCubeSize,
           elementRecordMemoryBudget ? "memory" : "the file");
    int result = 0;
    for (int increments : {10, 40}) result |= runInChild(runIncrements, increments);
    return result;
}
