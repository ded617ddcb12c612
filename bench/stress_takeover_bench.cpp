// Benchmark of taking over stresses from another model file's results: a block of
// nx x ny x nz 8-node bricks (100 x 100 x 10 by default) solved and saved, then the same
// block built again, renumbered (both tables reversed, each brick's faces turned by one
// corner) and given the solved file's displacements and stresses through the pairing.
// Anchor in the same run: reading the same result blocks of that file alone.
//   stress_takeover_bench [nx ny nz [folder ["kept"]]]
// "kept" takes the solved file a run before left in the folder.
// Each phase runs in a child process of its own, so that its peak memory is its own.
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/in_situ_from_stage.h"
#include "attributes/records/in_situ_stress.h"
#include "bench/bench_support.h"
#include "bench/pressed_cube.h"
#include "model/model_file_reader.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int nx = 100, ny = 100, nz = 10;
std::string folder;

std::string solvedPath() { return folder + "/cube.mtr"; }

int solveSource(int) {
    buildPressedBlock(nx, ny, nz, folder);
    const double start = benchSeconds();
    runSolveCommand();
    printf("source: %d bricks, %d nodes, solved (status %d) in %.1f s, peak memory %.0f MB\n", nx * ny * nz,
           modelTables.nodeCount, analysisSetup.solutionState, benchSeconds() - start, peakMegabytes());
    return analysisSetup.solutionState == statusSolved ? 0 : 1;
}

// The block again, in a folder of its own, with its element list collected as a run
// collects it.
void buildCopy(bool renumbered) {
    const std::string copy = folder + "/copy";
    std::filesystem::create_directories(copy);
    buildPressedBlock(nx, ny, nz, copy);
    collectAnalysisElements();
    if (!renumbered) return;
    ModelTables& t = modelTables;
    std::reverse(t.nodeTable, t.nodeTable + t.nodeCount);
    std::reverse(t.elementTable, t.elementTable + t.elementCount);
    for (int32_t i = 0; i < t.nodeCount; i++) t.nodeTable[i]->index = i;
    for (int32_t e = 0; e < t.elementCount; e++) {
        Element* brick = t.elementTable[e];
        if (brick->nodeCount != 8) continue;
        std::rotate(brick->nodes, brick->nodes + 1, brick->nodes + 4);
        std::rotate(brick->nodes + 4, brick->nodes + 5, brick->nodes + 8);
    }
}

int importIntoRenumberedCopy(int) {
    buildCopy(true);
    const double before = peakMegabytes(), start = benchSeconds();
    const bool imported = importInSituStressesFromFile(solvedPath().c_str(), nullptr);
    const double seconds = benchSeconds() - start;
    const ImportedInSituStresses& r = inSituStress.importedInSituStresses;
    printf("import into the renumbered copy: %s, %d displacements, %d stresses, %.3f s, peak memory %.0f MB "
           "(%.0f MB before the import)\n",
           imported ? "taken" : "REFUSED", r.displacementCount, r.stressCount, seconds, peakMegabytes(), before);
    {
        // Its two phases before the blocks, timed apart afterwards.
        double t0 = benchSeconds();
        ForeignMesh other;
        FILE* file = fopen(solvedPath().c_str(), "rb");
        skimForeignMesh(file, &other);
        fclose(file);
        double t1 = benchSeconds();
        MeshPartners partners;
        pairWithForeignMesh(other, 1e-3, &partners);
        double t2 = benchSeconds();
        printf("phases alone: the other mesh read %.3f s, pairing %.3f s\n", t1 - t0, t2 - t1);
    }
    return imported ? 0 : 1;
}

int readBlocksAlone(int) {
    buildCopy(false);
    const double before = peakMegabytes(), start = benchSeconds();
    std::vector<ForeignResultBlock> blocks;
    bool solved = false;
    readResultBlocksOfForeignModel(solvedPath().c_str(), {resultNodalValues, resultStresses, resultLineElements}, nullptr,
                                   &blocks, &solved);
    const double seconds = benchSeconds() - start;
    size_t values = 0;
    for (const ForeignResultBlock& b : blocks) values += b.values.size();
    printf("anchor, the same blocks read alone: %zu blocks, %zu values, %.3f s, peak memory %.0f MB "
           "(%.0f MB before)\n",
           blocks.size(), values, seconds, peakMegabytes(), before);
    return solved && blocks.size() >= 2 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 3) nx = atoi(argv[1]), ny = atoi(argv[2]), nz = atoi(argv[3]);
    folder = argc > 4 ? argv[4] : "/tmp/stress-takeover-bench";
    if (nx < 1 || ny < 1 || nz < 1) {
        fprintf(stderr, "usage: %s [nx ny nz [folder]]\n", argv[0]);
        return 2;
    }
    std::filesystem::create_directories(folder);
    const bool kept = argc > 5 && std::string(argv[5]) == "kept" && std::filesystem::exists(solvedPath());
    if (!kept && runInChild(solveSource, 0) != 0) return 1;
    int failed = runInChild(importIntoRenumberedCopy, 0);
    failed |= runInChild(readBlocksAlone, 0);
    return failed;
}
