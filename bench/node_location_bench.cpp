// Benchmark of locating nodes in a tetrahedral volume: 200,000 points spread over a box
// of 50 x 50 x 80 cells of five tetrahedra each (1,000,000 tetrahedra), each given the
// first tetrahedron in list order that holds it; the anchor in the same run is one pass
// computing every tetrahedron's bounding box. Seconds (best of three) and their ratio.
//   node_location_bench [points]
#include "bench/bench_support.h"
#include "mesh/volume_meshing.h"
#include "model/model_records.h"
#include "platform/memory_blocks.h"
#include "shell/fresh_model.h"
#include "shell/program_hooks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int cellsX = 50, cellsY = 50, cellsZ = 80;

// The five tetrahedra of a cube by corner bits (x + 2y + 4z): four corner ones and the middle.
constexpr int cubeSplit[5][4] = {{0, 1, 2, 4}, {3, 2, 1, 7}, {5, 1, 4, 7}, {6, 4, 2, 7}, {1, 2, 4, 7}};

struct Grid {
    std::vector<Node*> nodes;
    std::vector<Element*> tetrahedra;
    Node* at(int i, int j, int k) { return nodes[((size_t)k * (cellsY + 1) + j) * (cellsX + 1) + i]; }
};

Grid buildGrid() {
    Grid g;
    for (int k = 0; k <= cellsZ; ++k)
        for (int j = 0; j <= cellsY; ++j)
            for (int i = 0; i <= cellsX; ++i) {
                Node* n = createNodeRecord();
                n->coordinates[0] = (double)i / cellsX, n->coordinates[1] = (double)j / cellsY, n->coordinates[2] = 1.6 * k / cellsZ;
                g.nodes.push_back(n);
            }
    g.tetrahedra.resize((size_t)5 * cellsX * cellsY * cellsZ);
    createElementRecords(g.tetrahedra.data(), (int32_t)g.tetrahedra.size(), 4, 3);
    size_t t = 0;
    for (int k = 0; k < cellsZ; ++k)
        for (int j = 0; j < cellsY; ++j)
            for (int i = 0; i < cellsX; ++i)
                for (const auto& split : cubeSplit) {
                    for (int c = 0; c < 4; ++c) {
                        int bits = split[c];
                        g.tetrahedra[t]->nodes[c] = g.at(i + (bits & 1), j + ((bits >> 1) & 1), k + ((bits >> 2) & 1));
                    }
                    ++t;
                }
    return g;
}

}  // namespace

int main(int argc, char** argv) {
    const int pointCount = argc > 1 ? std::atoi(argv[1]) : 200000;
    installProgramHooks();
    startFreshModel();
    Grid grid = buildGrid();
    VolumeMesh volume{};
    volume.elements = grid.tetrahedra.data();
    volume.elementCount = (int32_t)grid.tetrahedra.size();
    std::vector<Node*> points;
    unsigned long long state = 88172645463325252ull;
    auto next = [&state]() {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        return (double)(state >> 11) / 9007199254740992.0;
    };
    for (int p = 0; p < pointCount; ++p) {
        Node* n = createNodeRecord();
        n->coordinates[0] = next(), n->coordinates[1] = next(), n->coordinates[2] = 1.6 * next();
        points.push_back(n);
    }
    std::vector<Element*> containing(points.size());
    int32_t located = 0;
    const double locate = timed([&] {
        std::fill(containing.begin(), containing.end(), nullptr);
        locateNodesInVolume(&volume, points.data(), (int32_t)points.size(), containing.data());
        located = (int32_t)std::count_if(containing.begin(), containing.end(), [](Element* e) { return e != nullptr; });
    });
    double checksum = 0;
    const double boxes = timed([&] {
        for (const Element* t : grid.tetrahedra) {
            double low[3] = {1e29, 1e29, 1e29}, high[3] = {-1e29, -1e29, -1e29};
            for (int k = 0; k < t->nodeCount; ++k)
                for (int a = 0; a < 3; ++a)
                    low[a] = std::min(low[a], t->nodes[k]->coordinates[a]), high[a] = std::max(high[a], t->nodes[k]->coordinates[a]);
            checksum += high[0] - low[0] + high[1] - low[1] + high[2] - low[2];
        }
    });
    printf("%d tetrahedra, %d points, %d located\n", volume.elementCount, pointCount, located);
    printf("location %.3f s, bounding boxes %.3f s (checksum %.1f), ratio %.1f\n", locate, boxes, checksum, locate / boxes);
    return located == pointCount ? 0 : 1;
}
