// Benchmark of Mesh > "Operate Volume Mesh": "A or B" of two overlapping unit spheres, each
// bounded by a subdivided icosahedron of 20 4^k triangles (k = 5 gives 20,480), meshed by
// the volume mesh generator first. The anchor, in the same run: the bare generator
// meshing both spheres' surfaces.
// The result's volume is checked against the closed form: the faceted balls lie inside the
// true ones, so their union lies inside the union of the balls and misses of it at most
// what the two shells miss of their balls.
//   mesh_operation_bench [k] [seconds allowed] [B's centre x y z]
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
#include <algorithm>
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

const std::array<double, 3> centreA = {0, 0, 0};
std::array<double, 3> centreB = {0.7, 0.31, 0.17};

double tetraVolume(const Element* t) {
    static const int corner[4] = {0, 2, 4, 9};
    const double* p[4];
    for (int k = 0; k < 4; ++k) p[k] = t->nodes[t->nodeCount == 10 ? corner[k] : k]->coordinates;
    double u[3], v[3], w[3];
    for (int i = 0; i < 3; ++i) u[i] = p[1][i] - p[0][i], v[i] = p[2][i] - p[0][i], w[i] = p[3][i] - p[0][i];
    return std::fabs(u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0])) / 6;
}

double meshVolume(const VolumeMesh* v) {
    double sum = 0;
    for (int32_t e = 0; e < v->elementCount; ++e) sum += tetraVolume(v->elements[e]);
    return sum;
}

// Each tetrahedron face used at most twice, the faces used once exactly the bounding
// surfaces' triangles, and each of their sides in two of them.
bool isClosed(const VolumeMesh* v) {
    static const int faces[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
    static const int corner[4] = {0, 2, 4, 9};
    std::map<std::array<const Node*, 3>, int> uses;
    for (int32_t e = 0; e < v->elementCount; ++e) {
        const Element* t = v->elements[e];
        for (const auto& f : faces) {
            std::array<const Node*, 3> key;
            for (int j = 0; j < 3; ++j) key[(size_t)j] = t->nodes[t->nodeCount == 10 ? corner[f[j]] : f[j]];
            std::sort(key.begin(), key.end());
            ++uses[key];
        }
    }
    std::set<std::array<const Node*, 3>> open, triangles;
    for (const auto& [face, count] : uses) {
        if (count > 2) return false;
        if (count == 1) open.insert(face);
    }
    std::map<std::pair<const Node*, const Node*>, int> sides;
    for (int16_t s = 0; s < v->surfaceCount; ++s)
        for (int32_t e = 0; e < v->surfaces[s]->elementCount; ++e) {
            const Element* t = v->surfaces[s]->elements[e];
            const int step = t->nodeCount == 6 ? 2 : 1;
            std::array<const Node*, 3> key = {t->nodes[0], t->nodes[step], t->nodes[2 * step]};
            for (int j = 0; j < 3; ++j) ++sides[std::minmax(key[(size_t)j], key[(size_t)((j + 1) % 3)])];
            std::sort(key.begin(), key.end());
            triangles.insert(key);
        }
    for (const auto& [side, count] : sides)
        if (count != 2) return false;
    return open == triangles;
}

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
    const double volumeA = meshVolume(volumes[0]), volumeB = meshVolume(volumes[1]);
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
    const double* phase = meshOperationState().phaseSeconds;
    fprintf(figures, "  phases: cut %.2f s, sorting %.2f s, refill %.2f s, assembly %.2f s\n", phase[0], phase[1], phase[2], phase[3]);
    if (!done || modelTables.volumeMeshCount != 1) return 1;
    // Unit balls with centres d apart: the union 8 pi / 3 less the lens.
    double d = 0;
    for (int i = 0; i < 3; ++i) d += (centreB[i] - centreA[i]) * (centreB[i] - centreA[i]);
    d = std::sqrt(d);
    const double ball = 4 * M_PI / 3, lens = M_PI * (4 + d) * (2 - d) * (2 - d) / 12, exact = 2 * ball - lens;
    const double volume = meshVolume(modelTables.volumeMeshTable[0]);
    const double low = exact - (ball - volumeA) - (ball - volumeB);
    const bool closed = isClosed(modelTables.volumeMeshTable[0]);
    fprintf(figures, "  result %s, volume %.6f; balls' union %.6f, bound [%.6f, %.6f] %s\n", closed ? "closed" : "NOT closed", volume,
            exact, low, exact, volume >= low && volume <= exact ? "held" : "MISSED");
    return closed && volume >= low && volume <= exact ? 0 : 1;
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
    for (int i = 0; i < 3 && argc > 3 + i; ++i) centreB[(size_t)i] = std::atof(argv[3 + i]);
    installProgramHooks();
    printf("two unit spheres of %d triangles each, B's centre at (%.2f, %.2f, %.2f)\n", 20 << (2 * level), centreB[0],
           centreB[1], centreB[2]);
    int result = runLimitedInChild(runBareBoth, 0, secondsAllowed, figures);
    result |= runLimitedInChild(runOperation, 0, secondsAllowed, figures);
    return result;
}
