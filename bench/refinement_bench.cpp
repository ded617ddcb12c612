// Benchmark of the "Mesh Refinement" commands on a mapped box of about 100,000 linear
// tetrahedra, Identify Existing Nodes on (every new node is looked for among the model's
// nodes): "Subdivide", "Make Quadratic" and "Tetra to Hexa", then "Smooth" of the volume
// and the deformation by iteration (one corner moved, the default pass count), each on a
// fresh box in a child process of its own, so that its peak memory is its own. The anchor, in the same run: the
// box's distinct edges gathered through a hash set.
//   refinement_bench [n [k]]   (a box of n x n x n cells, 28 by default: 109,760 tetrahedra; the mapped box takes
//   even counts; k, 0 to 4, runs that one command only)
#include "bench/bench_support.h"
#include "geometry/division_settings.h"
#include "mesh/curve_division.h"
#include "mesh/mapped_meshing.h"
#include "mesh/mesh_deformation.h"
#include "mesh/mesh_editing.h"
#include "mesh/mesh_menus.h"
#include "mesh/mesh_refinement.h"
#include "model/element_shapes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/work_lists.h"
#include "session/selection_state.h"
#include "shell/fresh_model.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>
#include <utility>

namespace {

struct EdgeHash {
    size_t operator()(const std::pair<const Node*, const Node*>& p) const noexcept {
        return std::hash<const void*>()(p.first) * 31u ^ std::hash<const void*>()(p.second);
    }
};

bool buildTetraBox(int n) {
    startFreshModel();
    setDivisionDefaults();
    initMeshPanelSettings();
    ElementOrder = 1;
    identifyExistingNodes = 0;
    const double c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const int pairs[12][2] = {{0, 1}, {3, 2}, {7, 6}, {4, 5}, {0, 3}, {4, 7}, {5, 6}, {1, 2}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& p : pairs) divideCurveChain(appendStraightLine(c[p[0]], c[p[1]]), n, 1.0);
    selectionState.pickedCurveCount = 0;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        ensurePickedCurveListCapacity(selectionState.pickedCurveCount);
        selectionState.pickedCurveList[selectionState.pickedCurveCount++] = modelTables.curveTable[i];
    }
    meshWorkLists.elementShapeCode = shapeTetra4;
    const bool ok = generateBoxVolume() && modelTables.volumeMeshCount == 1;
    identifyExistingNodes = 1;
    return ok;
}

double distinctEdgeSeconds(size_t* count) {
    const VolumeMesh* v = modelTables.volumeMeshTable[0];
    const double start = benchSeconds();
    std::unordered_set<std::pair<const Node*, const Node*>, EdgeHash> edges;
    for (int32_t e = 0; e < v->elementCount; ++e) {
        Node* const* nodes = v->elements[e]->nodes;
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                edges.insert(nodes[i] < nodes[j] ? std::make_pair(nodes[i], nodes[j]) : std::make_pair(nodes[j], nodes[i]));
    }
    *count = edges.size();
    return benchSeconds() - start;
}

int cells = 28;

int runCommand(int which) {
    if (!buildTetraBox(cells)) return 1;
    const int32_t elements = modelTables.volumeMeshTable[0]->elementCount, nodes = modelTables.nodeCount;
    size_t edges = 0;
    const double anchor = distinctEdgeSeconds(&edges);
    const char* names[] = {"Subdivide", "Make Quadratic", "Tetra to Hexa", "Smooth", "Deform (iter.)"};
    if (which == 4) {
        // The box's first node moved by 0.1 along x, every other node free.
        prepareModelForDeformation(true);
        DeformationSettings& settings = meshDeformationState().settings;
        settings.modes[0] = deformMoveBy, settings.values[0] = 0.1;
        for (int d = 1; d < 3; ++d) settings.modes[d] = deformRelease, settings.values[d] = 0;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->selected = i == 0;
        assignDeformationCondition(deformPickNodes);
    }
    const double start = benchSeconds();
    if (which == 0 && !subdivideAllElements()) return 1;
    if (which == 1) makeAllElementsQuadratic();
    if (which == 2) convertAllTetraToHexa(linearTetraKind);
    if (which == 3) smoothVolumeMesh(modelTables.volumeMeshTable[0]);
    if (which == 4) deformMeshByIteration(computeDefaultDeformationIterations(modelTables.nodeCount));
    const double seconds = benchSeconds() - start;
    // The nodes' places bit for bit, so that a faster build can show it moved them alike.
    uint64_t digest = 1469598103934665603ULL;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(modelTables.nodeTable[i]->coordinates);
        for (size_t b = 0; b < 3 * sizeof(double); ++b) digest = (digest ^ bytes[b]) * 1099511628211ULL;
    }
    printf("%-15s %7d tetrahedra %7d nodes -> %8d nodes  %8.3f s  anchor (%zu edges) %7.4f s  ratio %6.1f  peak %7.1f MB  "
           "places %016llx\n",
           names[which], elements, nodes, modelTables.nodeCount, seconds, edges, anchor, seconds / anchor, peakMegabytes(),
           (unsigned long long)digest);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) cells = std::atoi(argv[1]);
    const int only = argc > 2 ? std::atoi(argv[2]) : -1;
    int result = 0;
    for (int which = 0; which < 5; ++which)
        if (only < 0 || only == which) result |= runInChild(runCommand, which);
    return result;
}
