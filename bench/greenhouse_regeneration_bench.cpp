// Benchmark of rebuilding a greenhouse from its definition: a house of three spans
// ("10-Multi-1") of 61 rafters made again from its definition, milliseconds per rebuild
// (best of three). The anchor in the same run makes the same nodes and line elements from
// their coordinates alone, through a hashed lookup of the positions; target: the rebuild
// within 5 times the anchor.
//   greenhouse_regeneration_bench [rafters]
#include "bench/bench_support.h"
#include "bench/three_span_house.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "shell/fresh_model.h"
#include "shell/program_hooks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace {

struct PositionKey {
    long long x, y, z;
    bool operator==(const PositionKey& o) const { return x == o.x && y == o.y && z == o.z; }
};
struct PositionHash {
    size_t operator()(const PositionKey& k) const {
        return (size_t)(k.x * 73856093LL ^ k.y * 19349663LL ^ k.z * 83492791LL);
    }
};
PositionKey keyOf(const double* x) { return {std::llround(x[0] * 1e6), std::llround(x[1] * 1e6), std::llround(x[2] * 1e6)}; }

}  // namespace

int main(int argc, char** argv) {
    const int16_t rafters = (int16_t)(argc > 1 ? std::atoi(argv[1]) : 61);
    installProgramHooks();
    setUpThreeSpanHouse(rafters);
    regenerateGreenhouseModel(4);
    const int32_t nodes = modelTables.nodeCount, curves = modelTables.curveCount;
    // The ends of every line element, as the anchor is given them.
    std::vector<double> ends;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        for (int16_t e = 0; e < curve->lineElementCount; ++e)
            for (int k = 0; k < 2; ++k)
                for (int a = 0; a < 3; ++a) ends.push_back(curve->lineElements[e]->nodes[k]->coordinates[a]);
    }
    const size_t elements = ends.size() / 6;

    const double rebuild = timed([&] { regenerateGreenhouseModel(4); });
    const bool same = modelTables.nodeCount == nodes && modelTables.curveCount == curves;

    size_t anchorNodes = 0;
    const double anchor = timed([&] {
        std::unordered_map<PositionKey, Node*, PositionHash> at;
        at.reserve((size_t)nodes * 2);
        std::vector<Node*> made;
        std::vector<Element*> madeElements;
        auto nodeAt = [&](const double* x) {
            auto [it, added] = at.try_emplace(keyOf(x), nullptr);
            if (added) {
                Node* n = createNodeRecord();
                for (int a = 0; a < 3; ++a) n->coordinates[a] = x[a];
                it->second = n;
                made.push_back(n);
            }
            return it->second;
        };
        for (size_t e = 0; e < elements; ++e) {
            Element* el = createElementRecord(2, 1);
            el->nodes[0] = nodeAt(&ends[6 * e]);
            el->nodes[1] = nodeAt(&ends[6 * e + 3]);
            madeElements.push_back(el);
        }
        anchorNodes = made.size();
    });
    printf("%d rafters, 3 spans: %d nodes, %zu line elements, %d curves\n", rafters, nodes, elements, curves);
    printf("rebuild %.3f ms, anchor %.3f ms (%zu nodes), ratio %.1f (target 5)\n", 1e3 * rebuild, 1e3 * anchor,
           anchorNodes, rebuild / anchor);
    return same ? 0 : 1;
}
