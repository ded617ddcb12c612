// Benchmark of Mesh > "Operate Volume Mesh": "A or B" of two overlapping unit spheres, each
// bounded by a subdivided icosahedron of 20 4^k triangles (k = 5 gives 20,480), meshed by
// the volume mesh generator first. The anchor, in the same run: the bare generator
// meshing both spheres' surfaces.
//   mesh_operation_bench [k] [seconds allowed]
// The run is a child process in a process group of its own, so that its peak memory is its
// own and a run over the time allowed is ended with everything it started.
#include "bench/bench_support.h"
#include "bench/cube_surface.h"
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

// The icosahedron subdivided level times, its points pushed out onto the sphere.
CubeSurface sphereSurface(const std::array<double, 3>& centre) {
    const double t = (1 + std::sqrt(5.0)) / 2;
    std::vector<std::array<double, 3>> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                            {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<int, 3>> f = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                                         {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
                                         {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    auto onSphere = [](std::array<double, 3> x) {
        const double r = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
        return std::array<double, 3>{x[0] / r, x[1] / r, x[2] / r};
    };
    for (auto& x : p) x = onSphere(x);
    for (int l = 0; l < level; ++l) {
        std::map<std::pair<int, int>, int> middle;
        auto mid = [&](int a, int b) {
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto found = middle.find(key);
            if (found != middle.end()) return found->second;
            p.push_back(onSphere({(p[(size_t)a][0] + p[(size_t)b][0]) / 2, (p[(size_t)a][1] + p[(size_t)b][1]) / 2,
                                  (p[(size_t)a][2] + p[(size_t)b][2]) / 2}));
            return middle[key] = (int)p.size() - 1;
        };
        std::vector<std::array<int, 3>> finer;
        for (const auto& tri : f) {
            const int ab = mid(tri[0], tri[1]), bc = mid(tri[1], tri[2]), ca = mid(tri[2], tri[0]);
            finer.push_back({tri[0], ab, ca});
            finer.push_back({tri[1], bc, ab});
            finer.push_back({tri[2], ca, bc});
            finer.push_back({ab, bc, ca});
        }
        f = finer;
    }
    CubeSurface s;
    for (const auto& x : p) s.points.push_back({x[0] + centre[0], x[1] + centre[1], x[2] + centre[2]});
    s.triangles = f;
    return s;
}

// The closed surface as a surface mesh of the model.
SurfaceMesh* addSurface(const CubeSurface& shape) {
    std::vector<Node*> nodes;
    for (const auto& p : shape.points) nodes.push_back(addNodeAt(p.data()));
    SurfaceMesh* surface = createSurfaceMeshRecord();
    surface->elementCount = (int32_t)shape.triangles.size();
    surface->elements = allocateArray<Element*>(surface->elementCount);
    std::set<std::pair<int, int>> edges;
    for (size_t t = 0; t < shape.triangles.size(); ++t) {
        Element* e = createElementRecord(3, 2);
        for (int k = 0; k < 3; ++k) {
            e->nodes[k] = nodes[(size_t)shape.triangles[t][(size_t)k]];
            const int a = shape.triangles[t][(size_t)k], b = shape.triangles[t][(size_t)(k + 1) % 3];
            edges.insert({std::min(a, b), std::max(a, b)});
        }
        surface->elements[t] = e;
    }
    surface->nodeCount = (int32_t)nodes.size();
    surface->nodes = allocateArray<Node*>(surface->nodeCount);
    for (size_t i = 0; i < nodes.size(); ++i) surface->nodes[i] = nodes[i];
    surface->edgeCount = (int32_t)edges.size();
    surface->edges = allocateArray<SurfaceEdge*>(surface->edgeCount);
    int32_t i = 0;
    for (const auto& edge : edges) surface->edges[i++] = createSurfaceEdgeRecord(nodes[(size_t)edge.first], nodes[(size_t)edge.second]);
    appendSurfaceMesh(surface);
    return surface;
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
    SurfaceMesh* surfaces[2] = {addSurface(sphereSurface(centreA)), addSurface(sphereSurface(centreB))};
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
