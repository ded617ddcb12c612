// Benchmark of Mesh > "Operate Volume Mesh": "A or B" of two overlapping unit spheres, each
// bounded by a subdivided icosahedron of 20 4^k triangles (k = 5 gives 20,480), meshed by
// the volume mesh generator first. The anchor, in the same run: the bare generator
// meshing both spheres' surfaces.
//   mesh_operation_bench [k] [seconds allowed]
// The run is a child process in a process group of its own, so that its peak memory is its
// own and a run over the time allowed is ended with everything it started.
#include "bench/bench_support.h"
#include "bench/cube_surface.h"
#include "bench/icosphere.h"
#include "mesh/mesh_operation.h"
#include "mesh/tetgen_exchange.h"
#include "mesh/volume_meshing.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"
#include "session/selection_state.h"
#include "shell/fresh_model.h"
#include "shell/program_hooks.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

int level = 5;
int secondsAllowed = 900;
FILE* figures = stdout;

// The sphere of the run's level about the centre.
CubeSurface sphereSurface(const std::array<double, 3>& centre) {
    const SphereFacets unit = unitIcosphere(level);
    CubeSurface s;
    for (const auto& x : unit.points) s.points.push_back({x[0] + centre[0], x[1] + centre[1], x[2] + centre[2]});
    s.triangles = unit.triangles;
    return s;
}

const std::array<double, 3> centreA = {0, 0, 0}, centreB = {0.7, 0.31, 0.17};

// Notices go with the figures: a refusal says why.
void noticeToFigures(const char* text) { fprintf(figures, "  notice: %s\n", text); }
// The log's error lines too: the generator's error code says why a refill failed.
void logErrorsToFigures(const char* text) {
    if (std::strstr(text, "error")) fprintf(figures, "  log: %s", text);
}
ReportHandler benchReports() {
    ReportHandler handler{};
    handler.notice = noticeToFigures;
    handler.log = logErrorsToFigures;
    return handler;
}

int runOperation(int) {
    static const ReportHandler reports = benchReports();
    installReportHandler(&reports);
    startFreshModel();
    analysisSettings.modelClass = modelVolume;
    sizeVariation = mediumElementSize;
    SurfaceMesh* surfaces[2] = {addSurfaceMesh(sphereSurface(centreA)), addSurfaceMesh(sphereSurface(centreB))};
    VolumeMesh* volumes[2] = {nullptr, nullptr};
    double meshing = 0;
    for (int k = 0; k < 2; ++k) {
        ensurePickedSurfaceListCapacity(0);
        selectionState.pickedSurfaceList[0] = surfaces[k];
        selectionState.pickedSurfaceCount = 1;
        const int32_t before = modelTables.volumeMeshCount;
        const double start = benchSeconds();
        if (meshVolumeWithGenerator() != 1 || modelTables.volumeMeshCount != before + 1) {
            fprintf(figures, "  sphere %c: no volume mesh\n", 'A' + k);
            return 1;
        }
        meshing += benchSeconds() - start;
        volumes[k] = modelTables.volumeMeshTable[before];
    }
    fprintf(figures, "  meshing both spheres in the program: %d + %d tetrahedra, %.2f s\n", volumes[0]->elementCount,
            volumes[1]->elementCount, meshing);
    meshOperationState().operandA = volumes[0];
    meshOperationState().operandB = volumes[1];
    meshOperationState().booleanOperation = operationAOrB;
    meshOperationState().splittingBoundary = splittingNone;
    const double start = benchSeconds();
    const bool done = runMeshOperation();
    const double seconds = benchSeconds() - start;
    int32_t tetrahedra = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) tetrahedra += modelTables.volumeMeshTable[v]->elementCount;
    fprintf(figures, "  \"A or B\": %s, %d volume meshes, %d tetrahedra, %.2f s, peak %.0f MB\n", done ? "done" : "refused",
            modelTables.volumeMeshCount, tetrahedra, seconds, peakMegabytes());
    return done ? 0 : 1;
}

int runBareBoth(int) {
    double seconds = 0;
    int32_t tetrahedra = 0;
    for (const auto& centre : {centreA, centreB}) {
        tetgenio in, out;
        fillGeneratorInput(sphereSurface(centre), in);
        std::string switches = generatorSwitches(mediumElementSize, 0);
        std::vector<char> text(switches.begin(), switches.end());
        text.push_back('\0');
        const double start = benchSeconds();
        tetrahedralize(text.data(), &in, &out);
        seconds += benchSeconds() - start;
        tetrahedra += out.numberoftetrahedra;
    }
    fprintf(figures, "  anchor, bare generator meshing both: %d tetrahedra, %.2f s, peak %.0f MB\n", tetrahedra, seconds,
            peakMegabytes());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) level = std::atoi(argv[1]);
    if (argc > 2) secondsAllowed = std::atoi(argv[2]);
    installProgramHooks();
    printf("two unit spheres of %d triangles each, B's centre at (%.2f, %.2f, %.2f)\n", 20 << (2 * level), centreB[0],
           centreB[1], centreB[2]);
    int result = runLimitedInChild(runBareBoth, 0, secondsAllowed, figures);
    result |= runLimitedInChild(runOperation, 0, secondsAllowed, figures);
    return result;
}
