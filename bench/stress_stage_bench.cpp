// Benchmark of reading back the 3-D stress solver's stage files: a cube of n x n x n
// 8-node bricks in twenty horizontal bands, stage s holding the bands up to s, and a
// stand-in file per stage over the whole model. Measured: the raw read of the twenty
// files' bytes, then the reader storing every stage as the model's results.
//   stress_stage_bench n [folder]
// n = 46 gives 103,823 nodes. The target is the store within 4 times the raw read.
#include "analysis/drivers/analysis_element_list.h"
#include "attributes/records/property_set_records.h"
#include "bench/bench_support.h"
#include "bench/brick_bands.h"
#include "exchange/stress_stage_file.h"
#include "exchange/stress_stage_results.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_writer.h"
#include "model/stage_object_lists.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "platform/processor_threads.h"
#include "shell/fresh_model.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int stageCount = 20;
std::string folder;

void buildCube(int n) {
    startFreshModel();
    analysisSettings.structuralKind = elementSolid;
    analysisSettings.fieldKind = kindNone;
    resolveAnalysisKind();
    analysisSettings.modelClass = modelVolume;
    analysisSettings.staged = 1;
    PropertySet* soil = createPropertySet(elementSolid, 1);
    soil->materialModel = 1;
    for (int s = 0; s < 2; ++s) {
        soil->parameters.modulusX[s] = 30000.0;
        soil->parameters.poissonXY[s] = 0.2;
    }
    const BrickCubeInBands cube = addBrickCubeInBands(n, stageCount, soil);
    const std::vector<VolumeMesh*>& bands = cube.bands;
    for (int s = 0; s < stageCount; ++s) createStage();
    for (int16_t k = 0; k < stageTables.stageCount; ++k) {
        Stage* stage = stageTables.stageTable[k];
        ensureStageVolumeMeshCapacity(stage, k + 1);
        for (int32_t m = 0; m <= k; ++m) stage->volumeMeshes[m] = bands[(size_t)m];
        stage->volumeMeshCount = k + 1;
        stage->startTime = k + 1.0;
        stageTables.currentStageIndex = k;
        stageTables.currentStage = stage;
        applyStageActivation(0);
    }
    stageTables.currentStageIndex = 0;
    stageTables.currentStage = stageTables.stageTable[0];
    std::string path = folder + "/stages.mtr";
    snprintf(modelFileName, sizeof modelFileName, "%s", "stages.mtr");
    snprintf(modelFilePath, sizeof modelFilePath, "%s", path.c_str());
    saveModelToPath(path.c_str());
    modelFileState.modelModifiedFlag = 0;
}

// The stand-in files: u = (s/E) (x, -nu y, -nu z) growing by stage, every brick one tensor.
int64_t writeStageFiles() {
    collectAnalysisElements();
    int64_t total = 0;
    for (int s = 0; s < stageCount; ++s) {
        std::string bytes(8, '\0');
        auto put = [&bytes](double v) { bytes.append(reinterpret_cast<const char*>(&v), 8); };
        const double strain = 1e-3 * (s + 1);
        for (int32_t n = 0; n < modelTables.nodeCount; ++n) {
            const double* x = modelTables.nodeTable[n]->coordinates;
            for (double v : {strain * x[0], -0.2 * strain * x[1], -0.2 * strain * x[2], 0.0, 0.0, 0.0}) put(v);
        }
        for (int32_t n = 0; n < modelTables.nodeCount; ++n)
            for (int d = 0; d < 6; ++d) put(d == 2 ? 0.5 * (s + 1) : 0.0);
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            for (double v : {2.0, 2.0, -1.0, 1.0, 0.0, 0.0, 0.7, 0.3}) put(v * (s + 1));
            bytes.append(4, '\0');
        }
        for (int32_t e = 0; e < modelTables.elementCount; ++e)
            for (int c = 0; c < 6; ++c) put(1e-4 * (c + 1) * (s + 1));
        std::ofstream(std::filesystem::path(folder) / stageResultFileName3d(false, s), std::ios::binary) << bytes;
        total += (int64_t)bytes.size();
    }
    return total;
}

int runRawRead(int n) {
    buildCube(n);
    const int64_t bytes = writeStageFiles();
    double t0 = benchSeconds(), c0 = benchCpuSeconds();
    int64_t read = 0;
    for (int s = 0; s < stageCount; ++s) {
        std::ifstream in(std::filesystem::path(folder) / stageResultFileName3d(false, s), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        read += (int64_t)all.str().size();
    }
    double t1 = benchSeconds(), c1 = benchCpuSeconds();
    printf("raw read of %d stage files, %.1f MB (of %.1f written): %.2f s (processor %.2f s), peak memory %.0f MB\n",
           stageCount, read / 1e6, bytes / 1e6, t1 - t0, c1 - c0, peakMegabytes());
    FILE* out = fopen((folder + "/raw-read.txt").c_str(), "w");
    if (out) fprintf(out, "%.6f\n", t1 - t0), fclose(out);
    return read == bytes ? 0 : 1;
}

int runStore(int n) {
    buildCube(n);
    double t0 = benchSeconds(), c0 = benchCpuSeconds();
    const bool stored = readStressSolverStageResults(folder, false);
    double t1 = benchSeconds(), c1 = benchCpuSeconds();
    double raw = 0.0;
    if (FILE* in = fopen((folder + "/raw-read.txt").c_str(), "r")) {
        if (fscanf(in, "%lf", &raw) != 1) raw = 0.0;
        fclose(in);
    }
    printf("nodes %d, bricks %d: %d stages stored %s, %.2f s (processor %.2f s), peak memory %.0f MB, model file "
           "%.0f MB\n",
           modelTables.nodeCount, modelTables.elementCount, resultArea.resultStepCatalogue[stageStepList].position,
           stored ? "solved" : "REFUSED", t1 - t0, c1 - c0, peakMegabytes(),
           std::filesystem::file_size(folder + "/stages.mtr") / 1e6);
    if (raw > 0.0) printf("the store takes %.1f times the raw read (target 4)\n", (t1 - t0) / raw);
    return stored ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    settleThreadRuntimes(argv);
    const int n = argc > 1 ? atoi(argv[1]) : 0;
    if (n < stageCount) {
        fprintf(stderr, "usage: stress_stage_bench n [folder] (n at least %d)\n", stageCount);
        return 2;
    }
    folder = argc > 2 ? argv[2] : "/tmp";
    int result = runInChild(runRawRead, n);
    result |= runInChild(runStore, n);
    return result;
}
