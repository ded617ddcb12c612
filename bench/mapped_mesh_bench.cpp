// Benchmark of the mapped meshers: a four-edge square of n x n Quad 4 (n = 100, 500) and
// a box of 50 x 50 x 50 Hexa 8, each generated from its divided edges in a child process
// of its own (so that its peak memory is its own). The anchor, in the same run: the same
// nodes, elements and facet points made directly by the record constructors, in a child
// forked just before the generation, so that both start from the same heap.
//   mapped_mesh_bench [square | box]
#include "bench/bench_support.h"
#include "geometry/division_settings.h"
#include "geometry/geometry_kinds.h"
#include "mesh/curve_division.h"
#include "mesh/mapped_meshing.h"
#include "mesh/mesh_menus.h"
#include "mesh/surface_meshing.h"
#include "model/element_shapes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/work_lists.h"
#include "session/selection_state.h"
#include "shell/fresh_model.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

Curve* dividedLine(const double* a, const double* b, int n) {
    Curve* c = appendStraightLine(a, b);
    divideCurveChain(c, n, 1.0);
    return c;
}

void pickAll() {
    selectionState.pickedCurveCount = 0;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        ensurePickedCurveListCapacity(selectionState.pickedCurveCount);
        selectionState.pickedCurveList[selectionState.pickedCurveCount++] = modelTables.curveTable[i];
    }
}

void freshModel() {
    startFreshModel();
    setDivisionDefaults();
    initMeshPanelSettings();
    ElementOrder = 1;
    identifyExistingNodes = 0;
}

// The anchor: nodes, elements of the given node count and facet points, made and kept.
double anchorSeconds(int32_t nodes, int32_t elements, int32_t nodesPerElement, int32_t dimension, int32_t facets) {
    std::vector<Node*> made((size_t)nodes);
    double start = benchSeconds();
    for (int32_t i = 0; i < nodes; ++i) {
        double at[3] = {(double)i, 0, 0};
        made[(size_t)i] = addNodeAt(at);
    }
    std::vector<Element*> list((size_t)elements);
    for (int32_t e = 0; e < elements; ++e) {
        list[(size_t)e] = createElementRecord(nodesPerElement, dimension);
        for (int32_t k = 0; k < nodesPerElement; ++k) list[(size_t)e]->nodes[k] = made[(size_t)((e + k) % nodes)];
    }
    std::vector<SeedPoint*> points((size_t)facets);
    for (int32_t f = 0; f < facets; ++f) points[(size_t)f] = createPointRecord();
    return benchSeconds() - start;
}

void report(const char* what, int32_t elements, double seconds, double anchor) {
    printf("%-22s %9d elements %8.3f s %12.0f elements/s  anchor %8.3f s  ratio %5.2f  peak %7.1f MB\n", what,
           elements, seconds, elements / seconds, anchor, seconds / anchor, peakMegabytes());
}

int runSquare(int n) {
    freshModel();
    double anchor = secondsInChild([&] { return anchorSeconds((n + 1) * (n + 1), n * n, 4, 2, (n + 1) * (n + 1)); });
    const double c[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int s = 0; s < 4; ++s) dividedLine(c[s], c[(s + 1) % 4], n);
    pickAll();
    meshWorkLists.elementShapeCode = shapeQuad4;
    double start = benchSeconds();
    bool ok = mapFourEdgeRegion(true);
    double seconds = benchSeconds() - start;
    if (!ok || modelTables.surfaceMeshCount != 1) return 1;
    int32_t elements = modelTables.surfaceMeshTable[0]->elementCount;
    char what[64];
    snprintf(what, sizeof what, "square %d x %d Quad 4", n, n);
    report(what, elements, seconds, anchor);
    return 0;
}

int runBox(int n) {
    freshModel();
    int32_t side = (n + 1) * (n + 1);
    // The volume's nodes and bricks, and the faces' quadrilaterals and facet points.
    double anchor = secondsInChild([&] {
        return anchorSeconds((n + 1) * side, n * n * n, 8, 3, 6 * side) + anchorSeconds(4, 6 * n * n, 4, 2, 0);
    });
    const double c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const int pairs[12][2] = {{0, 1}, {3, 2}, {7, 6}, {4, 5}, {0, 3}, {4, 7}, {5, 6}, {1, 2}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& p : pairs) dividedLine(c[p[0]], c[p[1]], n);
    pickAll();
    meshWorkLists.elementShapeCode = shapeHexa8;
    double start = benchSeconds();
    bool ok = generateBoxVolume();
    double seconds = benchSeconds() - start;
    if (!ok || modelTables.volumeMeshCount != 1) return 1;
    int32_t elements = modelTables.volumeMeshTable[0]->elementCount;
    char what[64];
    snprintf(what, sizeof what, "box %d^3 Hexa 8", n);
    report(what, elements, seconds, anchor);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // "box" or "square" runs that case alone (for a profiler).
    std::string only = argc > 1 ? argv[1] : "";
    int result = 0;
    if (only.empty() || only == "square") result |= runInChild(runSquare, 100) | runInChild(runSquare, 500);
    if (only.empty() || only == "box") result |= runInChild(runBox, 50);
    return result;
}
