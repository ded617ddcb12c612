// Benchmark of the tetrahedral meshing of a closed surface through the mesh generator:
// the surface of a unit cube split into 12 d^2 triangles (d = 129 gives about 200,000),
// meshed at each element size through meshVolumeWithGenerator and, as the anchor in the
// same run, through a bare tetrahedralize of the same points, facets and switches.
//   volume_mesh_bench [d] [seconds allowed per run]
// Each run is a child process in a process group of its own, so that its peak memory is
// its own and a run over the time allowed is ended with everything it started.
#include "bench/bench_support.h"
#include "bench/cube_surface.h"
#include "mesh/tetgen_exchange.h"
#include "mesh/volume_meshing.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "platform/program_hooks.h"
#include "session/selection_state.h"
#include "shell/fresh_model.h"
#include "shell/program_hooks.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

int divisions = 129;
int secondsAllowed = 600;
// Where a run's figures go while its standard output is silenced.
FILE* figures = stdout;

// Peak memory of the children this process waited for (the generator's own process).
double childPeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss / 1024.0;
}

int runThroughProgram(int size) {
    CubeSurface cube = cubeSurface(divisions);
    pickCubeSurface(cube);
    sizeVariation = (int16_t)size;
    double start = benchSeconds();
    int32_t result = meshVolumeWithGenerator();
    double seconds = benchSeconds() - start;
    if (result != 1 || modelTables.volumeMeshCount != 1) {
        fprintf(figures, "  program: no volume mesh\n");
        return 1;
    }
    const VolumeMesh* volume = modelTables.volumeMeshTable[0];
    fprintf(figures, "  program (%s): %d tetrahedra, %d points, %.2f s (generator %.2f s), peak %.0f MB (generator process %.0f MB)\n",
           generatorSwitches((int16_t)size, 0).c_str(), volume->elementCount, volume->nodeCount, seconds,
           lastGeneratorRun.seconds, peakMegabytes(), childPeakMegabytes());
    return 0;
}

int runBare(int size) {
    CubeSurface cube = cubeSurface(divisions);
    tetgenio in, out;
    fillGeneratorInput(cube, in);
    std::string switches = generatorSwitches((int16_t)size, 0);
    std::vector<char> text(switches.begin(), switches.end());
    text.push_back('\0');
    double start = benchSeconds();
    tetrahedralize(text.data(), &in, &out);
    double seconds = benchSeconds() - start;
    fprintf(figures, "  bare tetrahedralize (%s): %d tetrahedra, %d points, %.2f s, peak %.0f MB\n", switches.c_str(),
           out.numberoftetrahedra, out.numberofpoints, seconds, peakMegabytes());
    return 0;
}

int runLimited(int (*run)(int), int size) { return runLimitedInChild(run, size, secondsAllowed, figures); }

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) divisions = std::atoi(argv[1]);
    if (argc > 2) secondsAllowed = std::atoi(argv[2]);
    installProgramHooks();
    printf("unit cube, %d triangles, %d points\n", 12 * divisions * divisions, 6 * divisions * divisions + 2);
    int result = 0;
    for (int size : {mediumElementSize, largeElementSize, smallElementSize}) {
        printf("%s\n", size == smallElementSize ? "Small" : size == mediumElementSize ? "Medium" : "Large");
        result |= runLimited(runThroughProgram, size);
        result |= runLimited(runBare, size);
    }
    return result;
}
