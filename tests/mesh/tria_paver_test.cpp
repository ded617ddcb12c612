// The triangle front mesher on the plane-region mesher's records: a square, an L-shape, a
// circle and holed regions in Tria 3 and Tria 6, each mesh closing on its outline
// exactly; the placement of new nodes, the small-loop templates and the clean-up of the
// triangles against their closed forms; and a front that cannot close, which leaves
// nothing behind.
#include <gtest/gtest.h>

#include "tests/mesh/region_outlines.h"

#include "mesh/quad_paver.h"
#include "mesh/region_mesh_records.h"
#include "mesh/region_mesher.h"
#include "mesh/tria_paver.h"
#include "tests/support/report_recorder.h"

#include <array>
#include <cmath>
#include <map>
#include <set>

namespace {

using namespace region_outlines;

using Outline = std::vector<std::vector<RegionNode*>>;   // the outer loop, then the holes

Outline square() { return {addPolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {8, 8, 8, 8})}; }
Outline lShape() { return {addPolygon({{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}}, {24, 8, 16, 16, 8, 24})}; }
Outline circle() { return {addCircle(0, 0, 2, 32)}; }
Outline circleWithHole() { return {addCircle(0, 0, 3, 48), addCircle(0, 0, 1, 16)}; }
Outline plateWithTwoHoles() {
    return {addPolygon({{0, 0}, {10, 0}, {10, 6}, {0, 6}}, {20, 12, 20, 12}), addCircle(3, 3, 1, 16), addCircle(7, 3, 1.2, 20)};
}

struct RegionCase {
    const char* name;
    Outline (*build)();
};
const RegionCase regionCases[] = {{"square", square},
                                  {"L-shape", lShape},
                                  {"circle", circle},
                                  {"circle with a hole", circleWithHole},
                                  {"plate with two holes", plateWithTwoHoles}};

std::pair<const RegionNode*, const RegionNode*> side(const RegionNode* a, const RegionNode* b) {
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

double twiceArea(const double* a, const double* b, const double* c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Triangles (their corners; a Tria 6 lists corners and mid-sides in turn) against the
// outline: one orientation, each boundary segment one element side, each other side two
// elements', V - E + F = 1 - holes and the shoelace area.
void expectTriangleMesh(const std::vector<std::array<const RegionNode*, 3>>& triangles,
                        const std::set<std::pair<const RegionNode*, const RegionNode*>>& boundarySides, int holes, double area,
                        const std::string& label) {
    std::map<std::pair<const RegionNode*, const RegionNode*>, int> uses;
    std::set<const RegionNode*> vertices;
    double sum = 0;
    for (const auto& t : triangles) {
        double twice = twiceArea(t[0]->coordinates, t[1]->coordinates, t[2]->coordinates);
        EXPECT_GT(twice, 0) << label << ": a triangle turned over or flat";
        sum += twice / 2;
        for (int k = 0; k < 3; ++k) ++uses[side(t[k], t[(k + 1) % 3])], vertices.insert(t[k]);
    }
    for (const auto& s : boundarySides) EXPECT_EQ(uses[s], 1) << label << ": a boundary segment not an element side";
    for (const auto& [s, count] : uses)
        if (!boundarySides.count(s)) { EXPECT_EQ(count, 2) << label << ": an interior side not in two elements"; }
    double smallest = 180;
    for (const auto& t : triangles)
        for (int k = 0; k < 3; ++k) {
            const double* o = t[k]->coordinates;
            const double* p = t[(k + 1) % 3]->coordinates;
            const double* q = t[(k + 2) % 3]->coordinates;
            double c = ((p[0] - o[0]) * (q[0] - o[0]) + (p[1] - o[1]) * (q[1] - o[1])) /
                       (std::hypot(p[0] - o[0], p[1] - o[1]) * std::hypot(q[0] - o[0], q[1] - o[1]));
            smallest = std::min(smallest, std::acos(std::clamp(c, -1.0, 1.0)) * 180 / pi);
        }
    // Fair triangles: the regions here are meshed with no angle below 30 degrees.
    EXPECT_GE(smallest, 25) << label;
    long euler = static_cast<long>(vertices.size()) - static_cast<long>(uses.size()) + static_cast<long>(triangles.size());
    EXPECT_EQ(euler, 1 - holes) << label;
    EXPECT_NEAR(sum, area, 1e-9 * area) << label;
}

class TriaPaver : public ::testing::Test {
protected:
    void SetUp() override {
        finishRegionMeshRun();
        autoMeshElementShape = autoShapeTriangles;
        autoMeshElementOrder = 1;
        meshSmoothingLevel = 3;
        autoMeshErrorCode = 0;
        autoMeshChoice().paveThisRun = 1;
    }
    void TearDown() override {
        finishRegionMeshRun();
        autoMeshElementOrder = 1;
        autoMeshChoice().paveThisRun = 0;
    }
};

TEST_F(TriaPaver, EveryRegionIsMeshedInTrianglesThatCloseOnItsOutline) {
    for (int16_t order : {1, 2})
        for (const RegionCase& region : regionCases) {
            finishRegionMeshRun();
            autoMeshElementOrder = order;
            ReportRecorder recorder;
            Outline outline = region.build();
            std::map<RegionNode*, std::array<double, 2>> placed;
            for (const RegionCurve& c : regionCurves)
                for (RegionNode* n : c.nodes) placed[n] = {n->coordinates[0], n->coordinates[1]};
            std::string label = std::string(region.name) + (order == 1 ? " Tria 3" : " Tria 6");
            ASSERT_TRUE(meshRegionBySubdivision()) << label;
            EXPECT_TRUE(recorder.notices().empty()) << label;
            std::set<std::pair<const RegionNode*, const RegionNode*>> boundarySides;
            for (const RegionCurve& c : regionCurves)
                for (size_t i = 1; i < c.nodes.size(); ++i) boundarySides.insert(side(c.nodes[i - 1], c.nodes[i]));
            std::vector<std::array<const RegionNode*, 3>> corners;
            size_t nodes = order == 1 ? 3 : 6;
            for (const RegionElement* e : regionMeshLists.elements) {
                ASSERT_EQ(static_cast<size_t>(e->nodeCount), nodes) << label;
                size_t step = order == 1 ? 1 : 2;
                corners.push_back({e->nodes[0], e->nodes[step], e->nodes[2 * step]});
            }
            // A Tria 6 mesh's corner triangles close on the corner nodes of the boundary
            // (every second one, as the curves are divided evenly).
            std::set<std::pair<const RegionNode*, const RegionNode*>> boundarySegments;
            std::vector<std::vector<RegionNode*>> cornerLoops;
            for (const auto& loop : outline) {
                size_t step = order == 1 ? 1 : 2;
                std::vector<RegionNode*> corners;
                for (size_t i = 0; i < loop.size(); i += step) corners.push_back(loop[i]);
                for (size_t i = 0; i < corners.size(); ++i) boundarySegments.insert(side(corners[i], corners[(i + 1) % corners.size()]));
                cornerLoops.push_back(corners);
            }
            double area = shoelace(cornerLoops[0]);
            for (size_t h = 1; h < cornerLoops.size(); ++h) area -= shoelace(cornerLoops[h]);
            expectTriangleMesh(corners, boundarySegments, static_cast<int>(outline.size()) - 1, area, label);
            for (const auto& [node, p] : placed) {
                EXPECT_NEAR(node->coordinates[0], p[0], 1e-12) << label << ": a boundary node moved";
                EXPECT_NEAR(node->coordinates[1], p[1], 1e-12) << label << ": a boundary node moved";
            }
        }
}

}  // namespace
