// Benchmark of node absorption: two plates of n x n four-node quadrilaterals laid on each
// other (the nodes coincide pairwise), the first selected and the second's nodes absorbed
// into it: the collection of links, then their application. The anchor in the same run
// sorts the coordinates of all the nodes. Seconds and their ratio.
//   absorption_bench [n]
#include "bench/bench_support.h"
#include "bench/quad_grid_mesh.h"
#include "mesh/node_coalescing.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "shell/fresh_model.h"
#include "shell/program_hooks.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 300;
    installProgramHooks();
    double collect = 1e30, apply = 1e30, anchor = 1e30;
    int32_t absorbed = 0, left = 0;
    for (int run = 0; run < 3; ++run) {
        startFreshModel();
        PropertySet* set = elasticPlateSet(elementPlaneStress, 1000.0, 0.25);
        std::vector<Node*> nodes;
        SurfaceMesh* first = buildQuadGridMesh(n, 1.0, set, &nodes);
        appendSurfaceMesh(first);
        appendSurfaceMesh(buildQuadGridMesh(n, 1.0, set, &nodes));
        first->selected = 1;
        nodeAbsorption().absorptionTolerance = 0.001;

        std::vector<std::array<double, 3>> xyz;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const double* c = modelTables.nodeTable[i]->coordinates;
            xyz.push_back({c[0], c[1], c[2]});
        }
        double start = benchSeconds();
        std::sort(xyz.begin(), xyz.end());
        anchor = std::min(anchor, benchSeconds() - start);

        start = benchSeconds();
        collectAbsorptionForSelectedSurfaces();
        collect = std::min(collect, benchSeconds() - start);
        absorbed = countAbsorption().absorbed;
        start = benchSeconds();
        applyNodeAbsorption();
        apply = std::min(apply, benchSeconds() - start);
        left = modelTables.nodeCount;
    }
    const int32_t expected = (n + 1) * (n + 1);
    printf("two %d x %d plates: %d nodes absorbed, %d left (expected %d each)\n", n, n, absorbed, left, expected);
    printf("collect %.3f s, apply %.3f s, sort of the coordinates %.3f s, ratio %.1f\n", collect, apply, anchor,
           (collect + apply) / anchor);
    return absorbed == expected && left == expected ? 0 : 1;
}
