// Benchmark of a staged seepage-stress run: the unit cube of n x n x n 8-node bricks in
// five horizontal bands, under its weight with the water held at its base; stage 1
// holds every band and each later stage digs the top band away. The same block solved
// once linearly (no stages, no field) is the anchor a stage is measured against.
//   dig_sequence_bench n [folder]
// Each run is a child process of its own, solved by the solve command with the sparse
// solver; the target is a stage within 1.5 times the anchor.
#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/elements/element_library.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "bench/bench_support.h"
#include "bench/brick_bands.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "model/work_lists.h"
#include "model/result_area_writer.h"
#include "platform/memory_blocks.h"
#include "platform/processor_threads.h"
#include "shell/fresh_model.h"
#include "shell/preferences.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int bandCount = 5;
std::string folder;
double anchorSeconds = 0.0;

// The block in bands of volume meshes; staged, the water is held at the base in every stage.
void buildBlock(int n, bool staged) {
    startFreshModel();
    analysisSettings.structuralKind = elementSolid;
    analysisSettings.fieldKind = staged ? elementVolumeSeepage : -1;
    analysisSettings.coupled = staged ? 1 : 0;
    analysisSettings.coupledPass = structuralPass;
    analysisSettings.staged = staged ? 1 : 0;
    analysisSettings.gravityDirection = 2;
    analysisSettings.effectiveStressAnalysis = staged ? 1 : 0;
    resolveAnalysisKind();
    initElementStiffnessDispatch();
    setDefaultSolverPreferences();
    initSparseSolver();
    solverPreferences.progressMessages = 0;
    solverPreferences.noticeOfCompletion = 0;
    unitWeightOfFluid = fluidUnitWeight = 10.0;

    PropertySet* soil = createPropertySet(elementSolid, 1);
    soil->materialModel = 1;
    soil->choiceFlag = 1;
    for (int s = 0; s < 2; ++s) {
        soil->parameters.modulusX[s] = 30000.0;
        soil->parameters.poissonXY[s] = 0.2;
        soil->parameters.unloadingFactor[s] = 1.0;
        soil->parameters.unitWeight[s] = 20.0;
    }
    soil->dryValuesPresent = 0;
    PropertySet* flow = nullptr;
    if (staged) {
        flow = createSecondFieldPropertySet(elementVolumeSeepage, 1);
        flow->choiceFlag = 1;
        flow->materialModel = 1;
        for (int v = 0; v < 2; ++v) {
            flow->parameters.conductivityX[v] = flow->parameters.conductivityY[v] = flow->parameters.conductivityZ[v] = 1e-4;
            flow->parameters.thickness[v] = 1.0;
        }
    }
    const BrickCubeInBands cube = addBrickCubeInBands(n, bandCount, soil, flow);
    const std::vector<VolumeMesh*>& bands = cube.bands;
    auto at = [&](int i, int j, int k) { return cube.at(i, j, k); };
    BoundarySet* fixed = appendBoundarySet();
    for (int c = 0; c < boundaryDofLimit; ++c) fixed->dofFree[c] = c < 3 ? 0 : 1, fixed->dofValue[c] = 0.0;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) at(i, j, 0)->boundarySet = fixed;
    LoadSet* weight = appendLoadSet();
    weight->loadKind = loadBodyForce;
    weight->direction = loadDirectionZ;
    for (double& v : weight->values) v = 0.0;
    weight->values[0] = -1.0;
    weight->objectKind = loadObjectVolumes;
    weight->dynamicState = loadStatic;
    for (VolumeMesh* band : bands) appendLoadSetObject(weight, band);

    if (staged) {
        for (int s = 0; s < bandCount; ++s) createStage();
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            Stage* stage = stageTables.stageTable[k];
            int32_t held = bandCount - k;
            ensureStageVolumeMeshCapacity(stage, held);
            for (int32_t m = 0; m < held; ++m) stage->volumeMeshes[m] = bands[(size_t)m];
            stage->volumeMeshCount = held;
            stageTables.currentStageIndex = k;
            stageTables.currentStage = stage;
            applyStageActivation(0);
        }
        FieldConditionSet* base = appendFieldConditionSet(0, seepageConfinedHead, 0.5);
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                Node* node = at(i, j, 0);
                node->stageFieldSetsA = allocateArray<FieldConditionSet*>(stageTables.stageCount);
                for (int16_t k = 0; k < stageTables.stageCount; ++k) node->stageFieldSetsA[k] = base;
                node->fieldSetA = base;
            }
        stageTables.currentStageIndex = 0;
        stageTables.currentStage = stageTables.stageTable[0];
        applyStageActivation(1);
    }
    std::string path = folder + "/dig.mtr";
    snprintf(modelFileName, sizeof modelFileName, "%s", "dig.mtr");
    saveModelToPath(path.c_str());
    modelFileState.modelModifiedFlag = 0;
    analysisSetup.solverKind = solverSparse;
}

int runAnchor(int n) {
    buildBlock(n, false);
    double t0 = benchSeconds(), c0 = benchCpuSeconds();
    runSolveCommand();
    double t1 = benchSeconds(), c1 = benchCpuSeconds();
    printf("anchor, one linear solve: status %d, equations %d, %.2f s (processor %.2f s), peak memory %.0f MB\n",
           analysisSetup.solutionState, solveState.equationCount, t1 - t0, c1 - c0, peakMegabytes());
    fflush(stdout);
    FILE* out = fopen((folder + "/dig-anchor.txt").c_str(), "w");
    if (out) fprintf(out, "%.6f\n", t1 - t0), fclose(out);
    return analysisSetup.solutionState == statusSolved ? 0 : 1;
}

int runStages(int n) {
    buildBlock(n, true);
    coupledRun = 1;
    double t0 = benchSeconds(), c0 = benchCpuSeconds();
    runSolveCommand();
    double t1 = benchSeconds(), c1 = benchCpuSeconds();
    int32_t stored = resultArea.resultStepCatalogue[stageStepList].count;
    double perStage = (t1 - t0) / bandCount;
    FILE* in = fopen((folder + "/dig-anchor.txt").c_str(), "r");
    if (in) {
        if (fscanf(in, "%lf", &anchorSeconds) != 1) anchorSeconds = 0.0;
        fclose(in);
    }
    printf("five stages, coupled: status %d, stored steps %d, %.2f s (processor %.2f s), %.2f s a stage, "
           "peak memory %.0f MB\n",
           analysisSetup.solutionState, stored, t1 - t0, c1 - c0, perStage, peakMegabytes());
    if (anchorSeconds > 0.0)
        printf("a stage takes %.2f times the anchor (target 1.5)\n", perStage / anchorSeconds);
    fflush(stdout);
    return analysisSetup.solutionState == statusSolved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    settleThreadRuntimes(argv);
    int n = argc > 1 ? atoi(argv[1]) : 0;
    if (n < bandCount) {
        fprintf(stderr, "usage: dig_sequence_bench n [folder] (n at least %d)\n", bandCount);
        return 2;
    }
    folder = argc > 2 ? argv[2] : "/tmp";
    int result = runInChild(runAnchor, n);
    result |= runInChild(runStages, n);
    return result;
}
