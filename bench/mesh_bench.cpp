// Automatic meshing of a 10 x 4 plate with two round holes at about 10,000, 100,000 and
// 300,000 elements, in triangles and in quadrilaterals (and by the advancing fronts at
// 10,000 and 100,000, beside Gmsh): elements per second, the smallest
// and largest angle, the shares of elements with an angle above 135 and 150 degrees and
// the count at 175 or more, a histogram of aspect ratios, and the half bandwidth and skyline profile of the
// node order before and after renumbering and by reverse Cuthill-McKee. Each run is a
// child process, so its peak memory is its own.
#include "bench/bench_support.h"
#include "platform/child_processes.h"
#include "mesh/quad_paver.h"
#include "mesh/region_mesh_records.h"
#include "mesh/region_mesher.h"
#include "mesh/renumbering.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "attributes/records/property_set_records.h"
#include "shell/fresh_model.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <queue>
#include <unordered_map>
#include <vector>

namespace {

constexpr double pi = 3.141592653589793;
// The run functions take only a target count, so the element shape and the choice of mesher reach
// them through these two globals. main must set both before it starts a run.
int16_t benchShape = autoShapeTriangles;
bool benchPaving = false;   // the advancing front (rows of quadrilaterals or the triangle front), not the subdivision

const char* shapeLabel() {
    if (benchPaving) return benchShape == autoShapeTriangles ? "Front" : "Paved";
    return benchShape == autoShapeTriangles ? "Tria3" : "Quad4";
}

RegionNode* at(double x, double y) {
    double p[3] = {x, y, 0};
    return createRegionNode(p);
}

// The end nodes are the pointers passed in, not copies, so two lines that meet at a corner share
// one node and the outline closes. n is the number of segments: from (0, 0) to (10, 0) with n = 4
// the new nodes lie at x = 2.5, 5 and 7.5, and the curve holds five nodes.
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
    // The first node is listed again to close the ring, so the curve has n + 1 entries for n
    // distinct nodes. A new node at angle 2 pi would be a second node in the same place and leave
    // the ring open.
    curve.nodes.push_back(curve.nodes.front());
    regionCurves.push_back(curve);
}

// Rounds half the count and doubles it, with two as the least. A region can be filled with
// quadrilaterals alone only if its boundary has an even number of sides, and even counts on every
// curve ensure that. For length 10 and h = 0.0581, 10 / h / 2 is about 86.1, which gives 172
// segments.
int evenCount(double length, double h) { return std::max(2, 2 * static_cast<int>(std::lround(length / h / 2))); }

// Element size for about the target count: triangles near equilateral, quadrilaterals near square.
void buildPlate(int target) {
    // The 10 x 4 rectangle less two holes of radius 1, each of area pi: about 33.72.
    double area = 40 - 2 * pi;
    double perElement = benchShape == autoShapeTriangles ? std::sqrt(3.0) / 4 : 1.0;
    // An equilateral triangle of side h covers sqrt(3) / 4 h^2 and a square h^2. For a target of
    // 10,000 this gives h of about 0.088 for triangles and 0.058 for quadrilaterals.
    double h = std::sqrt(area / (target * perElement));
    // The corners run counterclockwise, and the four sides are added before the two circles.
    // runGmsh depends on that order: it takes curves 0 to 3 as the outer loop and each later curve
    // as a hole.
    RegionNode* c[4] = {at(0, 0), at(10, 0), at(10, 4), at(0, 4)};
    addLine(c[0], c[1], evenCount(10, h));
    addLine(c[1], c[2], evenCount(4, h));
    addLine(c[2], c[3], evenCount(10, h));
    addLine(c[3], c[0], evenCount(4, h));
    addCircle(3, 2, 1, evenCount(2 * pi, h));
    addCircle(7, 2, 1, evenCount(2 * pi, h));
}

// Angles are in radians and become degrees only when printed. The three counts are of elements,
// each judged by its widest corner, and they nest: an element at 160 degrees is in above135 and in
// above150.
struct Quality {
    double smallestAngle = pi, largestAngle = 0;
    int above135 = 0, above150 = 0, atLeast175 = 0;
    int histogram[5] = {0, 0, 0, 0, 0};   // longest / shortest side: < 1.5, < 2, < 3, < 5, larger
    double ratio95 = 0;                   // the 95th percentile of longest / shortest side
};

using Polygon = std::vector<std::array<double, 2>>;

// Copies the corners out as plain coordinates, so that one measure serves both this mesher's
// elements and those read from Gmsh's file. Every node of an element is taken as a corner in ring
// order, so elements with mid-side nodes would be measured wrongly.
std::vector<Polygon> meshPolygons() {
    std::vector<Polygon> polygons;
    for (const RegionElement* e : regionMeshLists.elements) {
        Polygon p;
        for (int k = 0; k < e->nodeCount; ++k) p.push_back({e->nodes[k]->coordinates[0], e->nodes[k]->coordinates[1]});
        polygons.push_back(p);
    }
    return polygons;
}

Quality measureQuality(const std::vector<Polygon>& polygons) {
    Quality q;
    std::vector<double> ratios;
    for (const Polygon& e : polygons) {
        int n = static_cast<int>(e.size());
        double longest = 0, shortest = 1e300, largest = 0, area = 0;
        for (int k = 0; k < n; ++k) {
            const double* o = e[static_cast<size_t>(k)].data();
            const double* r = e[static_cast<size_t>((k + 1) % n)].data();
            // The shoelace sum, twice the signed area. Only its sign is used, to make the corner
            // angles below independent of whether the element runs clockwise or counterclockwise.
            area += o[0] * r[1] - r[0] * o[1];
        }
        double orientation = area < 0 ? -1.0 : 1.0;
        for (int k = 0; k < n; ++k) {
            const double* p = e[static_cast<size_t>((k + n - 1) % n)].data();
            const double* o = e[static_cast<size_t>(k)].data();
            const double* r = e[static_cast<size_t>((k + 1) % n)].data();
            double a[2] = {p[0] - o[0], p[1] - o[1]}, b[2] = {r[0] - o[0], r[1] - o[1]};
            // The interior angle, turning from the next side to the previous one in the
            // element's own sense: a reflex corner reads above 180 degrees.
            double angle = std::atan2(orientation * (b[0] * a[1] - b[1] * a[0]), a[0] * b[0] + a[1] * b[1]);
            // atan2 returns values from -pi to pi, so a reflex corner comes out negative: -90
            // degrees becomes 270.
            if (angle < 0) angle += 2 * pi;
            q.smallestAngle = std::min(q.smallestAngle, angle);
            largest = std::max(largest, angle);
            // b runs from this corner to the next, so the loop measures each side once.
            double side = std::hypot(b[0], b[1]);
            longest = std::max(longest, side), shortest = std::min(shortest, side);
        }
        q.largestAngle = std::max(q.largestAngle, largest);
        q.above135 += largest > 135 * pi / 180;
        q.above150 += largest > 150 * pi / 180;
        q.atLeast175 += largest >= 175 * pi / 180;
        double ratio = longest / shortest;
        // The upper bounds are exclusive: a ratio of exactly 2 fails the first two tests and goes
        // into bin 2, the one for ratios below 3.
        q.histogram[ratio < 1.5 ? 0 : ratio < 2 ? 1 : ratio < 3 ? 2 : ratio < 5 ? 3 : 4]++;
        ratios.push_back(ratio);
    }
    if (!ratios.empty()) {
        // The index is cut down to a whole number: 50 ratios give 47.5 and so index 47.
        // nth_element puts the right value there without a full sort; it reorders ratios, which is
        // not used afterwards except for this one value.
        size_t at95 = std::min(ratios.size() - 1, static_cast<size_t>(0.95 * static_cast<double>(ratios.size())));
        std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(at95), ratios.end());
        q.ratio95 = ratios[at95];
    }
    return q;
}

struct Figures {
    long bandwidth, profile;
};

// Half bandwidth and skyline profile (sum over nodes of the distance to its lowest neighbour).
Figures figuresOf(const std::vector<Node*>& order) {
    // Distances are measured between places in the given order, not between any numbers stored in
    // the nodes. The order must hold every node the elements use, because a lookup of a missing
    // one would quietly insert it at place 0.
    std::unordered_map<Node*, long> position;
    for (size_t i = 0; i < order.size(); ++i) position[order[i]] = static_cast<long>(i);
    std::vector<long> lowest(order.size());
    // Each node starts as its own lowest neighbour, so one with no neighbour before it adds
    // nothing to the profile.
    for (size_t i = 0; i < order.size(); ++i) lowest[i] = static_cast<long>(i);
    long bandwidth = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        for (int a = 0; a < element->nodeCount; ++a)
            for (int b = 0; b < element->nodeCount; ++b) {
                // All pairs of an element's nodes count as neighbours, the diagonals of a
                // quadrilateral included. A single triangle with nodes at places 0, 3 and 5 gives
                // a bandwidth of 5 and a profile of 0 + 3 + 5 = 8.
                long pa = position[element->nodes[a]], pb = position[element->nodes[b]];
                bandwidth = std::max(bandwidth, std::labs(pa - pb));
                lowest[pa] = std::min(lowest[pa], pb);
            }
    }
    long profile = 0;
    for (size_t i = 0; i < order.size(); ++i) profile += static_cast<long>(i) - lowest[i];
    return {bandwidth, profile};
}

// A breadth-first walk from a node of least degree, visiting neighbours in rising degree, and then
// reversed. It reaches only nodes connected to the start, so it needs a mesh in one piece, as the
// plate is, and at least one node in the table.
std::vector<Node*> reverseCuthillMcKee() {
    std::unordered_map<Node*, std::vector<Node*>> neighbours;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        for (int a = 0; a < element->nodeCount; ++a)
            for (int b = 0; b < element->nodeCount; ++b)
                if (a != b) neighbours[element->nodes[a]].push_back(element->nodes[b]);
    }
    for (auto& [n, list] : neighbours) {
        // Two elements that share a side list its end nodes as neighbours twice. Removing the
        // repeats makes the list's size the node's true degree, which the choice of start and the
        // sorting below rely on. The sort is by address and serves only to bring equal entries
        // together.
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
        // A node is marked when it is queued, not when it is taken out; otherwise several
        // neighbours could queue it and it would appear in the order more than once.
        for (Node* m : next)
            if (!seen[m]) seen[m] = true, queue.push(m);
    }
    // Reversal sends place p to n - 1 - p, so all distances between neighbours and with them the
    // bandwidth stay the same; only the profile changes.
    std::reverse(order.begin(), order.end());
    return order;
}

// Meshes the plate and measures its quality, then copies the mesh into the model tables, because
// the renumbering works on those. Returns 1 if the mesher fails and 0 otherwise, which main adds
// up.
int runOnce(int target) {
    finishRegionMeshRun();
    autoMeshElementShape = benchShape;
    autoMeshElementOrder = 1;
    autoMeshChoice().paveThisRun = benchPaving ? 1 : 0;
    buildPlate(target);
    // The clock covers the mesher alone; the boundary is already built, and quality is measured
    // after it stops.
    double start = benchSeconds();
    bool meshed = meshRegionBySubdivision();
    double seconds = benchSeconds() - start;
    if (!meshed) {
        std::printf("%-5s target %7d: the mesher failed\n", shapeLabel(), target);
        return 1;
    }
    // Kept now because the figures are printed after the region mesh has been finished with.
    size_t elements = regionMeshLists.elements.size();
    Quality q = measureQuality(meshPolygons());
    // The mesh as model nodes and elements, in the mesher's order.
    startFreshModel();
    analysisSetup.dofLayout.dofPerNode = 2;
    PropertySet* set = createPropertySet(0, 1);
    // Maps each region node to one model node, so elements that shared a node still do. An element
    // node absent from usedNodes would come out of this map as a null pointer.
    std::unordered_map<RegionNode*, Node*> made;
    for (RegionNode* n : regionMeshLists.usedNodes) made[n] = addNodeAt(n->coordinates);
    std::vector<Element*> table;
    for (RegionElement* e : regionMeshLists.elements) {
        Element* element = createElementRecord(e->nodeCount, 2);
        for (int k = 0; k < e->nodeCount; ++k) element->nodes[k] = made[e->nodes[k]];
        element->propertySet = set;
        table.push_back(element);
    }
    // From here on only the model tables are read; everything needed from the region lists has
    // been copied.
    finishRegionMeshRun();
    setElementTable(table.data(), static_cast<int32_t>(table.size()));
    std::vector<Node*> before(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount);
    Figures original = figuresOf(before);
    // Taken before the renumbering, since the walk starts at the first node of least degree in the
    // table and so depends on the table's order.
    Figures reference = figuresOf(reverseCuthillMcKee());
    double renumberStart = benchSeconds();
    optimizeNodeNumbering(false);
    double renumberSeconds = benchSeconds() - renumberStart;
    // The table is read afresh, because its order is what the renumbering changes.
    Figures renumbered = figuresOf(std::vector<Node*>(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount));
    std::printf("%-5s %7zu elements %6.2f s %9.0f elements/s  min angle %5.1f deg  aspect <1.5 %d <2 %d <3 %d <5 %d more %d, 95th percentile %.2f\n",
                shapeLabel(), elements, seconds, elements / seconds,
                q.smallestAngle * 180 / pi, q.histogram[0], q.histogram[1], q.histogram[2], q.histogram[3], q.histogram[4], q.ratio95);
    std::printf("      max angle %5.1f deg, above 135 deg %.2f %%, above 150 deg %.2f %%, at 175 deg or more %d\n",
                q.largestAngle * 180 / pi, 100.0 * q.above135 / elements, 100.0 * q.above150 / elements, q.atLeast175);
    std::printf("      half bandwidth %ld -> %ld (RCM %ld), profile %ld -> %ld (RCM %ld), renumbering %.2f s, peak %.0f MB\n",
                original.bandwidth, renumbered.bandwidth, reference.bandwidth, original.profile, renumbered.profile,
                reference.profile, renumberSeconds, peakMegabytes());
    return 0;
}

std::string gmshProgram() {
    for (const char* path : {"/usr/bin/gmsh", "/usr/local/bin/gmsh"})
        if (access(path, X_OK) == 0) return path;
    return "";
}

// Gmsh on the same plate: every boundary node a point of the same size, each boundary
// segment one line kept whole, triangles by its Frontal-Delaunay (quadrilaterals
// recombined from them for the paved plate). Its own 2-D meshing time from its log; the
// peak memory of the child.
int runGmsh(int target) {
    std::string program = gmshProgram();
    // Having no Gmsh is not a failure: the run returns 0 and leaves main's count alone.
    if (program.empty()) {
        std::printf("Gmsh  target %7d: no gmsh installed\n", target);
        return 0;
    }
    finishRegionMeshRun();
    bool quads = benchShape == autoShapeQuadrilaterals;
    buildPlate(target);
    const auto& first = regionCurves.front().nodes;
    // The real length of a segment on the bottom side, not the size buildPlate aimed at, since
    // evenCount rounds: 10 / 172 = 0.05814 against 0.05807 for 10,000 quadrilaterals.
    double h = std::hypot(first[1]->coordinates[0] - first[0]->coordinates[0], first[1]->coordinates[1] - first[0]->coordinates[1]);
    // The process id keeps the folders of runs going on at the same time apart.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("quadrivel-mesh-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        // The stream lives in its own block so that the file is flushed and closed before Gmsh
        // reads it.
        std::ofstream geo(folder / "plate.geo");
        // Seventeen significant digits carry a double through text unchanged, so Gmsh gets the
        // very same boundary.
        geo.precision(17);
        // Its Frontal-Delaunay for quads (8) ends on a segmentation fault in the Debian build
        // (4.8.4, even on a unit square); Frontal-Delaunay (6) with the blossom recombination
        // of every triangle pair stands in for it.
        geo << "General.Terminal = 0;\nMesh.Algorithm = 6;\nMesh.RecombineAll = " << (quads ? 1 : 0) << ";\n";
        // Points are numbered from 1 by node pointer. The corners shared by two sides and the
        // repeated first node of a circle therefore get one point each, and the loops close.
        std::unordered_map<RegionNode*, int> point;
        int lines = 0;
        std::vector<std::vector<int>> loops(3);
        for (size_t c = 0; c < regionCurves.size(); ++c) {
            const auto& nodes = regionCurves[c].nodes;
            for (RegionNode* n : nodes)
                if (!point.count(n)) {
                    int id = static_cast<int>(point.size()) + 1;
                    point[n] = id;
                    geo << "Point(" << id << ") = {" << n->coordinates[0] << ", " << n->coordinates[1] << ", 0, " << h << "};\n";
                }
            for (size_t i = 1; i < nodes.size(); ++i) {
                geo << "Line(" << ++lines << ") = {" << point[nodes[i - 1]] << ", " << point[nodes[i]] << "};\n";
                // The four sides all go into loop 0, while curves 4 and 5, the circles, go into
                // loops 1 and 2.
                loops[c < 4 ? 0 : c - 3].push_back(lines);
            }
        }
        for (size_t l = 0; l < loops.size(); ++l) {
            geo << "Curve Loop(" << l + 1 << ") = {";
            for (size_t i = 0; i < loops[l].size(); ++i) geo << (i ? ", " : "") << loops[l][i];
            geo << "};\n";
        }
        // The first loop of a plane surface is its outline and the others are holes. The 2 is a
        // number of points, both ends counted, so each line stays one segment.
        geo << "Plane Surface(1) = {1, 2, 3};\nTransfinite Curve{1:" << lines << "} = 2;\n";
    }
    finishRegionMeshRun();
    ChildProcess child;
    // One thread keeps the comparison to a single core, and the msh2 format fixes the layout that
    // the reader below parses.
    if (!startChildProcess(child, program, {"plate.geo", "-2", "-nt", "1", "-format", "msh2", "-o", "plate.msh", "-log", "plate.log"},
                           folder.string())) {
        std::printf("Gmsh  target %7d: gmsh did not start\n", target);
        return 1;
    }
    while (isChildProcessRunning(child)) usleep(2000);
    rusage usage{};
    // This counts only children that have ended and been waited for, so it must follow the loop
    // above. ru_maxrss is in kilobytes on Linux, hence the division by 1024 when it is printed.
    getrusage(RUSAGE_CHILDREN, &usage);
    double seconds = 0;
    {
        std::ifstream log(folder / "plate.log");
        std::string line;
        while (std::getline(log, line)) {
            size_t at = line.find("Done meshing 2D (Wall ");
            // The 22 is the length of the text searched for, so atof starts at the number and
            // stops at the first character after it. If no such line is found, seconds stays 0 and
            // the rate is printed as 0 instead of being divided by it.
            if (at != std::string::npos) seconds = std::atof(line.c_str() + at + 22);
            if (line.find("Blossom recombination completed") != std::string::npos) std::printf("      %s\n", line.c_str());
        }
    }
    std::vector<Polygon> made;
    size_t triangles = 0;
    {
        std::ifstream msh(folder / "plate.msh");
        std::string word;
        std::unordered_map<long, std::array<double, 2>> nodes;
        while (msh >> word) {
            if (word == "$Nodes") {
                long count = 0;
                msh >> count;
                for (long i = 0; i < count; ++i) {
                    long id;
                    double x, y, z;
                    msh >> id >> x >> y >> z;
                    // Stored by id, because the elements name their nodes by id; z is dropped as
                    // the plate is flat.
                    nodes[id] = {x, y};
                }
            } else if (word == "$Elements") {
                long count = 0;
                msh >> count;
                std::string rest;
                // Reading the count leaves the rest of its line unread. Without this call the
                // first getline in the loop would return that empty remainder and every element
                // would be read one row late.
                std::getline(msh, rest);
                for (long i = 0; i < count; ++i) {
                    // Rows differ in length with the element type, so each is read whole and then
                    // parsed by itself.
                    std::getline(msh, rest);
                    std::istringstream in(rest);
                    long id, type, tags, skip;
                    in >> id >> type >> tags;
                    // The tags stand between the type and the node ids, and their number varies,
                    // so they are stepped over one by one.
                    for (long t = 0; t < tags; ++t) in >> skip;
                    // In this format type 2 is a three-node triangle and type 3 a four-node
                    // quadrilateral. Triangles are counted in a quadrilateral run too, where they
                    // are the ones left unpaired, but they are kept out of the quality figures.
                    if (type == 2) ++triangles;
                    if (type != (quads ? 3 : 2)) continue;
                    Polygon q;
                    for (int k = 0; k < (quads ? 4 : 3); ++k) {
                        long n;
                        in >> n;
                        q.push_back(nodes[n]);
                    }
                    made.push_back(q);
                }
            }
        }
    }
    // Removed before the result is judged, so a failed run leaves no folder behind either.
    std::filesystem::remove_all(folder);
    if (child.exitStatus != 0 || made.empty()) {
        std::printf("Gmsh  target %7d: gmsh failed (status %d)\n", target, child.exitStatus);
        return 1;
    }
    Quality q = measureQuality(made);
    // The rate for quadrilaterals includes the leftover triangles: 9,800 quads and 40 triangles in
    // 2 s give 4,920 elements per second.
    std::printf("Gmsh  %7zu %s (%zu triangles) %6.2f s %9.0f elements/s  min angle %5.1f deg  aspect <1.5 %d <2 %d <3 %d <5 %d more %d, "
                "95th percentile %.2f\n",
                made.size(), quads ? "quads" : "tria3", triangles, seconds,
                seconds > 0 ? static_cast<double>(quads ? made.size() + triangles : triangles) / seconds : 0.0, q.smallestAngle * 180 / pi,
                q.histogram[0], q.histogram[1], q.histogram[2], q.histogram[3], q.histogram[4], q.ratio95);
    std::printf("      max angle %5.1f deg, above 135 deg %.2f %%, above 150 deg %.2f %%, at 175 deg or more %d, peak %.0f MB\n",
                q.largestAngle * 180 / pi, 100.0 * q.above135 / made.size(), 100.0 * q.above150 / made.size(), q.atLeast175,
                usage.ru_maxrss / 1024.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Optional: one target count, and "quad", "tria", "paving" or "front" (with Gmsh beside it)
    // alone; a third argument "smooth" squares the paved front's nodes after every cycle.
    std::vector<int> targets{10000, 100000, 300000};
    if (argc > 1) targets = {std::atoi(argv[1])};
    std::vector<int16_t> shapes{autoShapeTriangles, autoShapeQuadrilaterals};
    // Only the first letter of the second argument counts: p and f leave out the subdivision runs,
    // t picks triangles, and q picks quadrilaterals.
    bool pavingOnly = argc > 2 && argv[2][0] == 'p';
    bool frontOnly = argc > 2 && argv[2][0] == 'f';
    if (argc > 2) shapes = {argv[2][0] == 't' ? autoShapeTriangles : autoShapeQuadrilaterals};
    if (argc > 3 && std::string(argv[3]) == "smooth") pavingRun().frontSmoothing = 1;
    int failures = 0;
    for (int16_t shape : shapes) {
        if (pavingOnly || frontOnly) break;
        benchShape = shape;
        for (int target : targets) failures += runInChild(runOnce, target);
    }
    // Paved quadrilaterals at about 10,000 and 100,000, each with Gmsh on the same plate.
    std::vector<int> pavedTargets{10000, 100000};
    if (argc > 1) pavedTargets = {std::atoi(argv[1])};
    // The triangle front at the same counts, with Gmsh's Frontal-Delaunay triangles beside it.
    for (int16_t shape : {autoShapeQuadrilaterals, autoShapeTriangles}) {
        // Without a second argument both fronts run; with "quad" or "tria" neither does.
        bool wanted = argc <= 2 || (shape == autoShapeQuadrilaterals ? pavingOnly : frontOnly);
        if (!wanted) continue;
        benchShape = shape;
        for (int target : pavedTargets) {
            // Set only around this program's own run. runGmsh reads benchShape alone, which gives
            // it the same element size and so the same boundary nodes.
            benchPaving = true;
            failures += runInChild(runOnce, target);
            benchPaving = false;
            failures += runInChild(runGmsh, target);
        }
    }
    // The exit status is zero only if no run reported a failure.
    return failures;
}
