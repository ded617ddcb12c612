// Benchmark of the two volume meshers without the mesh generator: the surface of a unit
// cube split into 12 d^2 triangles (d = 13 gives 2,028, d = 41 gives 20,172) through the
// advancing front and recursive subdivision, and, as the anchor in the same run, a bare
// tetrahedralize with "pq1.1" of the same points and facets: tetrahedra, seconds, peak memory.
//   front_mesh_bench [d ...] [-t seconds allowed per run]
#include "bench/bench_support.h"
#include "mesh/volume_meshing.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "platform/program_hooks.h"
#include "session/selection_state.h"
#include "shell/fresh_model.h"
#include "shell/program_hooks.h"

#define TETLIBRARY
#include <tetgen.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

int secondsAllowed = 600;
int divisions = 13;
// Where a run's figures go while its standard output is silenced.
FILE* figures = stdout;

struct CubeSurface {
    std::vector<std::array<double, 3>> points;
    std::vector<std::array<int, 3>> triangles;   // outward
};

CubeSurface cubeSurface(int d) {
    CubeSurface cube;
    std::map<std::array<int, 3>, int> index;
    auto point = [&](std::array<int, 3> g) {
        auto found = index.find(g);
        if (found != index.end()) return found->second;
        index[g] = (int)cube.points.size();
        cube.points.push_back({(double)g[0] / d, (double)g[1] / d, (double)g[2] / d});
        return (int)cube.points.size() - 1;
    };
    // Fixed axis, side, and axes u, v with u x v outward.
    const int faces[6][4] = {{0, 0, 2, 1}, {0, 1, 1, 2}, {1, 0, 0, 2}, {1, 1, 2, 0}, {2, 0, 1, 0}, {2, 1, 0, 1}};
    for (const auto& f : faces)
        for (int i = 0; i < d; ++i)
            for (int j = 0; j < d; ++j) {
                auto at = [&](int du, int dv) {
                    std::array<int, 3> g{};
                    g[f[0]] = f[1] * d, g[f[2]] = i + du, g[f[3]] = j + dv;
                    return point(g);
                };
                cube.triangles.push_back({at(0, 0), at(1, 0), at(1, 1)});
                cube.triangles.push_back({at(0, 0), at(1, 1), at(0, 1)});
            }
    return cube;
}

// The cube's surface as one picked surface mesh of the model.
void pickCubeSurface(const CubeSurface& cube) {
    startFreshModel();
    std::vector<Node*> nodes;
    for (const auto& p : cube.points) nodes.push_back(addNodeAt(p.data()));
    SurfaceMesh* surface = createSurfaceMeshRecord();
    surface->elementCount = (int32_t)cube.triangles.size();
    surface->elements = allocateArray<Element*>(surface->elementCount);
    std::set<std::pair<int, int>> edges;
    for (size_t t = 0; t < cube.triangles.size(); ++t) {
        Element* e = createElementRecord(3, 2);
        for (int k = 0; k < 3; ++k) {
            e->nodes[k] = nodes[(size_t)cube.triangles[t][(size_t)k]];
            int a = cube.triangles[t][(size_t)k], b = cube.triangles[t][(size_t)(k + 1) % 3];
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
    for (const auto& edge : edges)
        surface->edges[i++] = createSurfaceEdgeRecord(nodes[(size_t)edge.first], nodes[(size_t)edge.second]);
    appendSurfaceMesh(surface);
    ensurePickedSurfaceListCapacity(0);
    selectionState.pickedSurfaceList[0] = surface;
    selectionState.pickedSurfaceCount = 1;
}

int runMesher(int which) {
    CubeSurface cube = cubeSurface(divisions);
    pickCubeSurface(cube);
    double start = benchSeconds();
    bool made = which == 0 ? meshVolumeByAdvancingFront() == 1 : meshVolumeRecursively();
    double seconds = benchSeconds() - start;
    const char* name = which == 0 ? "advancing front" : "recursive subdivision";
    if (!made || modelTables.volumeMeshCount != 1) {
        fprintf(figures, "  %s: no volume mesh, %.2f s\n", name, seconds);
        return 0;
    }
    const VolumeMesh* volume = modelTables.volumeMeshTable[0];
    fprintf(figures, "  %s: %d tetrahedra, %d points, %.2f s, %.2f us per tetrahedron, peak %.0f MB\n", name, volume->elementCount,
            volume->nodeCount, seconds, 1e6 * seconds / volume->elementCount, peakMegabytes());
    return 0;
}

int runBare(int) {
    CubeSurface cube = cubeSurface(divisions);
    tetgenio in, out;
    in.firstnumber = 0;
    in.numberofpoints = (int)cube.points.size();
    in.pointlist = new REAL[cube.points.size() * 3];
    in.pointmarkerlist = new int[cube.points.size()]();
    for (size_t i = 0; i < cube.points.size(); ++i)
        for (int k = 0; k < 3; ++k) in.pointlist[3 * i + (size_t)k] = cube.points[i][(size_t)k];
    in.numberoffacets = (int)cube.triangles.size();
    in.facetlist = new tetgenio::facet[cube.triangles.size()];
    in.facetmarkerlist = new int[cube.triangles.size()];
    for (size_t j = 0; j < cube.triangles.size(); ++j) {
        tetgenio::facet& f = in.facetlist[j];
        f.numberofpolygons = 1;
        f.polygonlist = new tetgenio::polygon[1];
        f.holelist = nullptr;
        f.numberofholes = 0;
        f.polygonlist[0].numberofvertices = 3;
        f.polygonlist[0].vertexlist = new int[3];
        for (int k = 0; k < 3; ++k) f.polygonlist[0].vertexlist[k] = cube.triangles[j][(size_t)k];
        in.facetmarkerlist[j] = (int)j;
    }
    std::string switches = "pq1.1";
    std::vector<char> text(switches.begin(), switches.end());
    text.push_back('\0');
    double start = benchSeconds();
    tetrahedralize(text.data(), &in, &out);
    double seconds = benchSeconds() - start;
    fprintf(figures, "  bare tetrahedralize (%s): %d tetrahedra, %d points, %.2f s, %.2f us per tetrahedron, peak %.0f MB\n",
            switches.c_str(), out.numberoftetrahedra, out.numberofpoints, seconds, 1e6 * seconds / out.numberoftetrahedra,
            peakMegabytes());
    return 0;
}

// run(size) in a child of its own process group, ended with all it started after the time allowed.
int runLimited(int (*run)(int), int size) {
    fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        // The generator's chatter would drown the figures.
        figures = fdopen(dup(1), "w");
        if (!figures || !freopen("/dev/null", "w", stdout)) _exit(1);
        int result = run(size);
        fflush(figures);
        _exit(result);
    }
    setpgid(child, child);
    double start = benchSeconds();
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (benchSeconds() - start > secondsAllowed) {
            kill(-child, SIGKILL);
            waitpid(child, &status, 0);
            printf("  did not end within %d s\n", secondsAllowed);
            return 1;
        }
        usleep(100000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-t") && i + 1 < argc) secondsAllowed = std::atoi(argv[++i]);
        else sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) sizes = {13, 41};
    installProgramHooks();
    int result = 0;
    for (int d : sizes) {
        divisions = d;
        printf("unit cube, %d triangles, %d points\n", 12 * d * d, 6 * d * d + 2);
        result |= runLimited(runMesher, 0);
        result |= runLimited(runMesher, 1);
        result |= runLimited(runBare, 0);
    }
    return result;
}
