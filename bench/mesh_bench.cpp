// Automatic meshing of a 10 x 4 plate with two round holes at about 10,000, 100,000 and
// 300,000 elements, in triangles and in quadrilaterals: elements per second, the smallest
// and largest angle, the shares of elements with an angle above 135 and 150 degrees and
// the count at 175 or more, a histogram of aspect ratios, and the half bandwidth and skyline profile of the
// node order before and after renumbering and by reverse Cuthill-McKee. Each run is a
// child process, so its peak memory is its own.
#include "bench/bench_support.h"
#include "mesh/region_mesh_records.h"
#include "mesh/region_mesher.h"
#include "mesh/renumbering.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "attributes/records/property_set_records.h"
#include "shell/fresh_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <queue>
#include <unordered_map>
#include <vector>

namespace {

constexpr double pi = 3.141592653589793;
int16_t benchShape = autoShapeTriangles;

RegionNode* at(double x, double y) {
    double p[3] = {x, y, 0};
    return createRegionNode(p);
}

void addLine(RegionNode* a, RegionNode* b, int n) {
    RegionCurve curve{};
    curve.nodes.push_back(a);
    for (int k = 1; k < n; ++k)
        curve.nodes.push_back(at(a->coordinates[0] + (b->coordinates[0] - a->coordinates[0]) * k / n,
                                 a->coordinates[1] + (b->coordinates[1] - a->coordinates[1]) * k / n));
    curve.nodes.push_back(b);
    regionCurves.push_back(curve);
}

void addCircle(double cx, double cy, double r, int n) {
    RegionCurve curve{};
    for (int k = 0; k < n; ++k) curve.nodes.push_back(at(cx + r * std::cos(2 * pi * k / n), cy + r * std::sin(2 * pi * k / n)));
    curve.nodes.push_back(curve.nodes.front());
    regionCurves.push_back(curve);
}

int evenCount(double length, double h) { return std::max(2, 2 * static_cast<int>(std::lround(length / h / 2))); }

// Element size for about the target count: triangles near equilateral, quadrilaterals near square.
void buildPlate(int target) {
    double area = 40 - 2 * pi;
    double perElement = benchShape == autoShapeTriangles ? std::sqrt(3.0) / 4 : 1.0;
    double h = std::sqrt(area / (target * perElement));
    RegionNode* c[4] = {at(0, 0), at(10, 0), at(10, 4), at(0, 4)};
    addLine(c[0], c[1], evenCount(10, h));
    addLine(c[1], c[2], evenCount(4, h));
    addLine(c[2], c[3], evenCount(10, h));
    addLine(c[3], c[0], evenCount(4, h));
    addCircle(3, 2, 1, evenCount(2 * pi, h));
    addCircle(7, 2, 1, evenCount(2 * pi, h));
}

struct Quality {
    double smallestAngle = pi, largestAngle = 0;
    int above135 = 0, above150 = 0, atLeast175 = 0;
    int histogram[5] = {0, 0, 0, 0, 0};   // longest / shortest side: < 1.5, < 2, < 3, < 5, larger
};

Quality measureQuality() {
    Quality q;
    for (const RegionElement* e : regionMeshLists.elements) {
        int n = e->nodeCount;
        double longest = 0, shortest = 1e300, largest = 0, area = 0;
        for (int k = 0; k < n; ++k) {
            const double* o = e->nodes[k]->coordinates;
            const double* r = e->nodes[(k + 1) % n]->coordinates;
            area += o[0] * r[1] - r[0] * o[1];
        }
        double orientation = area < 0 ? -1.0 : 1.0;
        for (int k = 0; k < n; ++k) {
            const double* p = e->nodes[(k + n - 1) % n]->coordinates;
            const double* o = e->nodes[k]->coordinates;
            const double* r = e->nodes[(k + 1) % n]->coordinates;
            double a[2] = {p[0] - o[0], p[1] - o[1]}, b[2] = {r[0] - o[0], r[1] - o[1]};
            // The interior angle, turning from the next side to the previous one in the
            // element's own sense: a reflex corner reads above 180 degrees.
            double angle = std::atan2(orientation * (b[0] * a[1] - b[1] * a[0]), a[0] * b[0] + a[1] * b[1]);
            if (angle < 0) angle += 2 * pi;
            q.smallestAngle = std::min(q.smallestAngle, angle);
            largest = std::max(largest, angle);
            double side = std::hypot(b[0], b[1]);
            longest = std::max(longest, side), shortest = std::min(shortest, side);
        }
        q.largestAngle = std::max(q.largestAngle, largest);
        q.above135 += largest > 135 * pi / 180;
        q.above150 += largest > 150 * pi / 180;
        q.atLeast175 += largest >= 175 * pi / 180;
        double ratio = longest / shortest;
        q.histogram[ratio < 1.5 ? 0 : ratio < 2 ? 1 : ratio < 3 ? 2 : ratio < 5 ? 3 : 4]++;
    }
    return q;
}

struct Figures {
    long bandwidth, profile;
};

// Half bandwidth and skyline profile (sum over nodes of the distance to its lowest neighbour).
Figures figuresOf(const std::vector<Node*>& order) {
    std::unordered_map<Node*, long> position;
    for (size_t i = 0; i < order.size(); ++i) position[order[i]] = static_cast<long>(i);
    std::vector<long> lowest(order.size());
    for (size_t i = 0; i < order.size(); ++i) lowest[i] = static_cast<long>(i);
    long bandwidth = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        for (int a = 0; a < element->nodeCount; ++a)
            for (int b = 0; b < element->nodeCount; ++b) {
                long pa = position[element->nodes[a]], pb = position[element->nodes[b]];
                bandwidth = std::max(bandwidth, std::labs(pa - pb));
                lowest[pa] = std::min(lowest[pa], pb);
            }
    }
    long profile = 0;
    for (size_t i = 0; i < order.size(); ++i) profile += static_cast<long>(i) - lowest[i];
    return {bandwidth, profile};
}

std::vector<Node*> reverseCuthillMcKee() {
    std::unordered_map<Node*, std::vector<Node*>> neighbours;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        for (int a = 0; a < element->nodeCount; ++a)
            for (int b = 0; b < element->nodeCount; ++b)
                if (a != b) neighbours[element->nodes[a]].push_back(element->nodes[b]);
    }
    for (auto& [n, list] : neighbours) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    Node* start = modelTables.nodeTable[0];
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (neighbours[modelTables.nodeTable[i]].size() < neighbours[start].size()) start = modelTables.nodeTable[i];
    std::vector<Node*> order;
    std::unordered_map<Node*, bool> seen{{start, true}};
    std::queue<Node*> queue;
    queue.push(start);
    while (!queue.empty()) {
        Node* n = queue.front();
        queue.pop();
        order.push_back(n);
        std::vector<Node*> next = neighbours[n];
        std::sort(next.begin(), next.end(), [&](Node* a, Node* b) { return neighbours[a].size() < neighbours[b].size(); });
        for (Node* m : next)
            if (!seen[m]) seen[m] = true, queue.push(m);
    }
    std::reverse(order.begin(), order.end());
    return order;
}

int runOnce(int target) {
    finishRegionMeshRun();
    autoMeshElementShape = benchShape;
    autoMeshElementOrder = 1;
    buildPlate(target);
    double start = benchSeconds();
    bool meshed = meshRegionBySubdivision();
    double seconds = benchSeconds() - start;
    if (!meshed) {
        std::printf("%-5s target %7d: the mesher failed\n", benchShape == autoShapeTriangles ? "Tria3" : "Quad4", target);
        return 1;
    }
    size_t elements = regionMeshLists.elements.size();
    Quality q = measureQuality();
    // The mesh as model nodes and elements, in the mesher's order.
    startFreshModel();
    analysisSetup.dofLayout.dofPerNode = 2;
    PropertySet* set = createPropertySet(0, 1);
    std::unordered_map<RegionNode*, Node*> made;
    for (RegionNode* n : regionMeshLists.usedNodes) made[n] = addNodeAt(n->coordinates);
    std::vector<Element*> table;
    for (RegionElement* e : regionMeshLists.elements) {
        Element* element = createElementRecord(e->nodeCount, 2);
        for (int k = 0; k < e->nodeCount; ++k) element->nodes[k] = made[e->nodes[k]];
        element->propertySet = set;
        table.push_back(element);
    }
    finishRegionMeshRun();
    setElementTable(table.data(), static_cast<int32_t>(table.size()));
    std::vector<Node*> before(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount);
    Figures original = figuresOf(before);
    Figures reference = figuresOf(reverseCuthillMcKee());
    double renumberStart = benchSeconds();
    optimizeNodeNumbering(false);
    double renumberSeconds = benchSeconds() - renumberStart;
    Figures renumbered = figuresOf(std::vector<Node*>(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount));
    std::printf("%-5s %7zu elements %6.2f s %9.0f elements/s  min angle %5.1f deg  aspect <1.5 %d <2 %d <3 %d <5 %d more %d\n",
                benchShape == autoShapeTriangles ? "Tria3" : "Quad4", elements, seconds, elements / seconds,
                q.smallestAngle * 180 / pi, q.histogram[0], q.histogram[1], q.histogram[2], q.histogram[3], q.histogram[4]);
    std::printf("      max angle %5.1f deg, above 135 deg %.2f %%, above 150 deg %.2f %%, at 175 deg or more %d\n",
                q.largestAngle * 180 / pi, 100.0 * q.above135 / elements, 100.0 * q.above150 / elements, q.atLeast175);
    std::printf("      half bandwidth %ld -> %ld (RCM %ld), profile %ld -> %ld (RCM %ld), renumbering %.2f s, peak %.0f MB\n",
                original.bandwidth, renumbered.bandwidth, reference.bandwidth, original.profile, renumbered.profile,
                reference.profile, renumberSeconds, peakMegabytes());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Optional: one target count, and "quad" or "tria" alone.
    std::vector<int> targets{10000, 100000, 300000};
    if (argc > 1) targets = {std::atoi(argv[1])};
    std::vector<int16_t> shapes{autoShapeTriangles, autoShapeQuadrilaterals};
    if (argc > 2) shapes = {argv[2][0] == 'q' ? autoShapeQuadrilaterals : autoShapeTriangles};
    int failures = 0;
    for (int16_t shape : shapes) {
        benchShape = shape;
        for (int target : targets) failures += runInChild(runOnce, target);
    }
    return failures;
}
