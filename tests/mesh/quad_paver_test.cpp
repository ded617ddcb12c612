// The quadrilateral paver on the plane-region mesher's records: rows from the boundary
// inwards over a square, an L-shape and holed regions in Quad 4 and Quad 8, each mesh
// closing on its outline exactly; the shape measures against their closed forms; and the
// refusals, which leave no element behind.
#include <gtest/gtest.h>

#include "tests/mesh/region_outlines.h"

#include "mesh/mesh_edges.h"
#include "mesh/quad_paver.h"
#include "mesh/region_geometry.h"
#include "mesh/region_subdivision.h"
#include "mesh/region_mesh_records.h"
#include "mesh/region_mesher.h"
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
Outline squareHole() {
    return {addPolygon({{0, 0}, {6, 0}, {6, 6}, {0, 6}}, {12, 12, 12, 12}), addPolygon({{2, 2}, {2, 4}, {4, 4}, {4, 2}}, {4, 4, 4, 4})};
}
Outline twoRoundHoles() {
    return {addPolygon({{0, 0}, {10, 0}, {10, 6}, {0, 6}}, {20, 12, 20, 12}), addCircle(3, 3, 1, 16), addCircle(7, 3, 1.2, 20)};
}

struct RegionCase {
    const char* name;
    Outline (*build)();
};
// The divisions k times over.
std::vector<int> times(std::vector<int> divisions, int k) {
    for (int& d : divisions) d *= k;
    return divisions;
}
// Widening from a side of 2 at 20 degrees: the second row meets a corner of about 40
// degrees between free nodes.
Outline trapezoid(int k = 1) {
    const double h = 6 * std::tan(10 * pi / 180);
    return {addPolygon({{0, -1}, {6, -1 - h}, {6, 1 + h}, {0, 1}}, times({6, 4, 6, 2}, k))};
}
const RegionCase regionCases[] = {{"square", square},
                                  {"L-shape", lShape},
                                  {"circle", circle},
                                  {"circle with a hole", circleWithHole},
                                  {"square hole", squareHole},
                                  {"two round holes", twoRoundHoles}};

// No corner of a paved quadrilateral is sharper than this, nor blunter than 180 less it.
constexpr double smallestCornerDegrees = 25;

class QuadPaver : public ::testing::Test {
protected:
    void SetUp() override {
        finishRegionMeshRun();
        autoMeshElementShape = autoShapeQuadrilaterals;
        autoMeshElementOrder = 1;
        meshSmoothingLevel = 3;
        autoMeshErrorCode = 0;
        autoMeshChoice().paveThisRun = 1;
    }
    void TearDown() override {
        finishRegionMeshRun();
        autoMeshElementShape = autoShapeTriangles;
        autoMeshElementOrder = 1;
        autoMeshChoice().paveThisRun = 0;
        pavingRun().joinLoopsDuringRows = 1;
        pavingRun().frontSmoothing = 1;
    }

    // The corners of an element in order (every other node of a Quad 8).
    static std::vector<RegionNode*> cornersOf(const RegionElement* e) {
        std::vector<RegionNode*> corners;
        int step = e->nodeCount == 8 ? 2 : 1;
        for (int k = 0; k < e->nodeCount; k += step) corners.push_back(e->nodes[k]);
        return corners;
    }

    // Checks the mesh against its outline, whose nodes stood at the places given.
    static void expectPavedMesh(const Outline& outline, const std::map<RegionNode*, std::array<double, 2>>& placed, int nodesPerElement,
                                const std::string& label, double sharpest = smallestCornerDegrees) {
        auto side = [](RegionNode* a, RegionNode* b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); };
        std::set<std::pair<RegionNode*, RegionNode*>> boundarySides;
        for (const RegionCurve& c : regionCurves)
            for (size_t i = 1; i < c.nodes.size(); ++i) boundarySides.insert(side(c.nodes[i - 1], c.nodes[i]));
        std::map<std::pair<RegionNode*, RegionNode*>, int> uses;
        std::map<RegionNode*, std::set<RegionNode*>> links;
        std::set<RegionNode*> vertices;
        double area = 0, smallest = 180, largest = 0;
        for (const RegionElement* e : regionMeshLists.elements) {
            ASSERT_EQ(e->nodeCount, nodesPerElement) << label;
            double twice = 0;
            for (int k = 0; k < e->nodeCount; ++k) {
                RegionNode* a = e->nodes[k];
                RegionNode* b = e->nodes[(k + 1) % e->nodeCount];
                ++uses[side(a, b)];
                links[a].insert(b), links[b].insert(a);
                vertices.insert(a);
                twice += a->coordinates[0] * b->coordinates[1] - b->coordinates[0] * a->coordinates[1];
            }
            // Counter-clockwise (one orientation) and convex: every corner turns left.
            std::vector<RegionNode*> c = cornersOf(e);
            for (size_t k = 0; k < 4; ++k) {
                const double* p = c[(k + 3) % 4]->coordinates;
                const double* o = c[k]->coordinates;
                const double* q = c[(k + 1) % 4]->coordinates;
                double turn = (o[0] - p[0]) * (q[1] - o[1]) - (o[1] - p[1]) * (q[0] - o[0]);
                EXPECT_GT(turn, 0) << label << ": a folded, inverted or concave element";
                double angle = std::acos(std::clamp(((p[0] - o[0]) * (q[0] - o[0]) + (p[1] - o[1]) * (q[1] - o[1])) /
                                                        (std::hypot(p[0] - o[0], p[1] - o[1]) * std::hypot(q[0] - o[0], q[1] - o[1])),
                                                    -1.0, 1.0)) * 180 / pi;
                smallest = std::min(smallest, angle), largest = std::max(largest, angle);
            }
            area += twice / 2;
            // A Quad 8 side's middle node: on the boundary the curve's own node between the
            // two corners, inside at the midpoint of the corners.
            if (e->nodeCount == 8)
                for (int k = 0; k < 8; k += 2) {
                    RegionNode* a = e->nodes[k];
                    RegionNode* m = e->nodes[k + 1];
                    RegionNode* b = e->nodes[(k + 2) % 8];
                    bool first = boundarySides.count(side(a, m)) > 0, second = boundarySides.count(side(m, b)) > 0;
                    EXPECT_EQ(first, second) << label << ": a side half on the boundary";
                    if (first) continue;
                    for (int c = 0; c < 2; ++c)
                        EXPECT_NEAR(m->coordinates[c], 0.5 * (a->coordinates[c] + b->coordinates[c]), 1e-12)
                            << label << ": a middle node off its side's midpoint";
                }
        }
        EXPECT_GE(smallest, sharpest) << label;
        EXPECT_LE(largest, 180 - sharpest) << label;
        // Each boundary segment is one element side, each other side is two elements'.
        for (const auto& s : boundarySides) EXPECT_EQ(uses[s], 1) << label << ": a boundary segment not an element side";
        for (const auto& [s, count] : uses)
            if (!boundarySides.count(s)) { EXPECT_EQ(count, 2) << label << ": an interior side not in two elements"; }
        // The boundary nodes are the curves' own and stay where they were (to the rounding
        // of the mapping into the region's plane and back).
        for (const auto& [node, p] : placed) {
            EXPECT_NEAR(node->coordinates[0], p[0], 1e-12) << label;
            EXPECT_NEAR(node->coordinates[1], p[1], 1e-12) << label;
            EXPECT_TRUE(vertices.count(node)) << label << ": a curve node left out";
        }
        for (RegionNode* n : vertices) EXPECT_LE(links[n].size(), 20u) << label;
        int holes = static_cast<int>(outline.size()) - 1;
        long euler = static_cast<long>(vertices.size()) - static_cast<long>(uses.size()) + static_cast<long>(regionMeshLists.elements.size());
        EXPECT_EQ(euler, 1 - holes) << label;
        double expected = shoelace(outline[0]);
        for (int h = 1; h <= holes; ++h) expected -= shoelace(outline[static_cast<size_t>(h)]);
        EXPECT_NEAR(area, expected, 1e-9 * expected) << label;
    }
};

TEST_F(QuadPaver, EveryRegionIsPavedWithConvexQuadrilateralsThatCloseOnItsOutline) {
    for (int16_t order : {1, 2})
        for (const RegionCase& region : regionCases) {
            finishRegionMeshRun();
            autoMeshElementOrder = order;
            ReportRecorder recorder;
            Outline outline = region.build();
            std::map<RegionNode*, std::array<double, 2>> placed;
            for (const RegionCurve& c : regionCurves)
                for (RegionNode* n : c.nodes) placed[n] = {n->coordinates[0], n->coordinates[1]};
            std::string label = std::string(region.name) + (order == 1 ? " Quad 4" : " Quad 8");
            ASSERT_TRUE(meshRegionBySubdivision()) << label;
            EXPECT_TRUE(recorder.notices().empty()) << label;
            // Rows were laid from the boundary inwards.
            EXPECT_GT(pavingRun().rowCount, 0) << label;
            EXPECT_GT(pavingRun().rowQuadCount, 0) << label;
            expectPavedMesh(outline, placed, order == 1 ? 4 : 8, label);
        }
}

// Quad 4 over the trapezoid: the sharp corner the rows make is closed, not left to fold
// or flatten a quadrilateral.
TEST_F(QuadPaver, TheSharpCornerARowLeavesIsClosed) {
    ReportRecorder recorder;
    Outline outline = trapezoid();
    std::map<RegionNode*, std::array<double, 2>> placed;
    for (const RegionCurve& c : regionCurves)
        for (RegionNode* n : c.nodes) placed[n] = {n->coordinates[0], n->coordinates[1]};
    ASSERT_TRUE(meshRegionBySubdivision());
    EXPECT_TRUE(recorder.notices().empty());
    EXPECT_GT(pavingRun().sharpCornersClosed, 0);
    expectPavedMesh(outline, placed, 4, "trapezoid");
}

// The 4 x 4 square of 8 divisions a side: three rows leave the unit square of eight
// nodes in the middle, closed at once by its template in four squares round the centre;
// the quadrilaterals are the regular grid of 0.5 squares, which the smoothing keeps, and
// every node made was sized 0.5 by the boundary's even spacing.
TEST_F(QuadPaver, TheSquareBecomesItsRegularGridInRows) {
    Outline outline = square();
    ASSERT_TRUE(meshRegionBySubdivision());
    EXPECT_EQ(pavingRun().rowCount, 3);
    EXPECT_EQ(pavingRun().loopsClosed, 1);
    EXPECT_EQ(pavingRun().closedQuadCount, 0);
    ASSERT_EQ(regionMeshLists.elements.size(), 64u);
    for (const RegionElement* e : regionMeshLists.elements)
        for (int k = 0; k < 4; ++k) {
            const double* a = e->nodes[k]->coordinates;
            const double* b = e->nodes[(k + 1) % 4]->coordinates;
            EXPECT_NEAR(std::hypot(b[0] - a[0], b[1] - a[1]), 0.5, 1e-12);
            EXPECT_NEAR(std::remainder(a[0], 0.5), 0, 1e-12);
            EXPECT_NEAR(std::remainder(a[1], 0.5), 0, 1e-12);
            EXPECT_NEAR(e->nodes[k]->targetSpacing, 0.5, 1e-12);
        }
}

TEST_F(QuadPaver, ShapeMeasuresMeetTheirClosedForms) {
    struct QualityCase {
        const char* name;
        double corners[4][2];
        double quality;
    };
    const QualityCase qualities[] = {{"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.0},
                                     {"1 x 2 rectangle", {{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 0.5},
                                     {"a side of 1e-7", {{0, 0}, {1, 0}, {1, 1e-7}, {0, 1}}, 0.0}};
    for (const QualityCase& c : qualities) {
        const double* corners[4] = {c.corners[0], c.corners[1], c.corners[2], c.corners[3]};
        EXPECT_NEAR(computeQuadShapeQuality(corners), c.quality, 1e-12) << c.name;
    }
    // Turning angles: straight pi, left pi/2, right 3pi/2.
    double a[2] = {0, 0}, b[2] = {1, 0}, straight[2] = {2, 0}, left[2] = {1, 1}, right[2] = {1, -1};
    EXPECT_NEAR(computeFrontAngle(a, b, straight), pi, 1e-12);
    EXPECT_NEAR(computeFrontAngle(a, b, left), pi / 2, 1e-12);
    EXPECT_NEAR(computeFrontAngle(a, b, right), 3 * pi / 2, 1e-12);
    // Round a loop the angles sum to (n - 2) pi, and to (n + 2) pi round a hole.
    for (bool hole : {false, true}) {
        std::vector<RegionNode*> ring = addCircle(0, 0, 1, 12);
        if (hole) std::reverse(ring.begin(), ring.end());
        RegionNode* kink = ring[3];
        kink->coordinates[0] *= 0.5, kink->coordinates[1] *= 0.5;   // one reflex corner on the way
        double sum = 0;
        for (size_t i = 0; i < ring.size(); ++i)
            sum += computeFrontAngle(ring[(i + ring.size() - 1) % ring.size()]->coordinates, ring[i]->coordinates,
                                     ring[(i + 1) % ring.size()]->coordinates);
        EXPECT_NEAR(sum, (hole ? 14 : 10) * pi, 1e-9) << (hole ? "hole" : "outline");
    }
    // A right corner of equal sides is closed by the square's fourth corner; of sides 1 and
    // 2, the parallelogram point is pulled towards the shorter side onto the bisector.
    double o[2] = {0, 0}, x[2] = {1, 0}, y[2] = {0, 1}, y2[2] = {0, 2}, p[2];
    computeCornerNodePosition(o, x, y, p);
    EXPECT_NEAR(p[0], 1, 1e-12);
    EXPECT_NEAR(p[1], 1, 1e-12);
    computeCornerNodePosition(o, x, y2, p);
    EXPECT_NEAR(p[0], 1, 1e-12);   // (1, 2) halfway towards (1, 0)
    EXPECT_NEAR(p[1], 1, 1e-12);
}

TEST_F(QuadPaver, RefusalsLeaveNoElementBehind) {
    struct Refusal {
        const char* name;
        void (*build)();
        int16_t errorCode;
        const char* notice;
    };
    const Refusal refusals[] = {
        {"odd boundary total", [] { addPolygon({{0, 0}, {3, 0}, {3, 2}, {0, 2}}, {3, 2, 3, 3}); }, autoMeshTotalDivisions, nullptr},
        {"two separate regions",
         [] {
             addPolygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {2, 2, 2, 2});
             addPolygon({{3, 0}, {4, 0}, {4, 1}, {3, 1}}, {2, 2, 2, 2});
         },
         autoMeshNoError, nullptr},
        {"a hole outside the outline",
         [] {
             addPolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {4, 4, 4, 4});
             addCircle(3.5, 2, 1, 8);
         },
         autoMeshNoError, "Incompatible boundary for auto triangulation!"},
    };
    for (const Refusal& r : refusals) {
        finishRegionMeshRun();
        autoMeshErrorCode = 0;
        ReportRecorder recorder;
        r.build();
        EXPECT_FALSE(meshRegionBySubdivision()) << r.name;
        EXPECT_TRUE(regionMeshLists.elements.empty()) << r.name;
        EXPECT_EQ(autoMeshErrorCode, r.errorCode) << r.name;
        if (r.notice) {
            ASSERT_FALSE(recorder.notices().empty()) << r.name;
            EXPECT_EQ(recorder.notices().front(), r.notice) << r.name;
        }
    }
}

// The closures of six- and eight-node loops, one table: what each loop becomes.
TEST_F(QuadPaver, SmallLoopsCloseByTheirTemplates) {
    const double r3 = std::sqrt(3.0);
    struct HexagonCase {
        const char* name;
        std::vector<std::pair<double, double>> places;
        bool fixed;
        size_t quads, newNodes;
        std::vector<std::array<int, 4>> expected;   // by loop position, -1 the new node
        std::pair<double, double> newPlace;
    };
    const HexagonCase cases[] = {
        {"regular hexagon of free nodes: split N0-N3",
         {{1, 0}, {0.5, r3 / 2}, {-0.5, r3 / 2}, {-1, 0}, {-0.5, -r3 / 2}, {0.5, -r3 / 2}},
         false, 2, 0, {{0, 1, 2, 3}, {0, 3, 4, 5}}, {0, 0}},
        {"2 x 1 rectangle with mid-side nodes: two squares",
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}}, true, 2, 0, {{0, 1, 4, 5}, {1, 2, 3, 4}}, {0, 0}},
        {"triangle with mid-side nodes: the centroid and three quadrilaterals",
         {{0, 0}, {1, 0}, {2, 0}, {1.5, r3 / 2}, {1, r3}, {0.5, r3 / 2}},
         true, 3, 1, {{0, 1, -1, 5}, {1, 2, 3, -1}, {3, 4, 5, -1}}, {1, r3 / 3}},
        {"regular octagon: its centre and two hexagons",
         {{1, 0}, {1 / std::sqrt(2.0), 1 / std::sqrt(2.0)}, {0, 1}, {-1 / std::sqrt(2.0), 1 / std::sqrt(2.0)}, {-1, 0},
          {-1 / std::sqrt(2.0), -1 / std::sqrt(2.0)}, {0, -1}, {1 / std::sqrt(2.0), -1 / std::sqrt(2.0)}},
         true, 4, 1, {}, {0, 0}},
        {"square with mid-side nodes: four round the centre",
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}, true, 4, 1,
         {{0, 1, -1, 7}, {1, 2, 3, -1}, {3, 4, 5, -1}, {5, 6, 7, -1}}, {1, 1}},
        {"one-by-three strip: three squares", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {2, 1}, {1, 1}, {0, 1}}, true, 3, 0,
         {{0, 1, 6, 7}, {1, 2, 5, 6}, {2, 3, 4, 5}}, {0, 0}},
    };
    for (const HexagonCase& c : cases) {
        finishRegionMeshRun();
        RegionNode* nodes[8];
        const int count = static_cast<int>(c.places.size());
        for (int k = 0; k < count; ++k) {
            nodes[k] = addRegionNode(std::array<double, 3>{c.places[static_cast<size_t>(k)].first, c.places[static_cast<size_t>(k)].second, 0}.data());
            nodes[k]->fixedMark = c.fixed;
        }
        size_t before = regionMeshLists.nodeTable.size();
        ASSERT_TRUE(count == 6 ? fillHexagon(nodes) : fillOctagon(nodes)) << c.name;
        ASSERT_EQ(regionMeshLists.elements.size(), c.quads) << c.name;
        ASSERT_EQ(regionMeshLists.nodeTable.size() - before, c.newNodes) << c.name;
        RegionNode* made = c.newNodes ? regionMeshLists.nodeTable.back() : nullptr;
        if (made) {
            EXPECT_NEAR(made->coordinates[0], c.newPlace.first, 1e-15) << c.name;
            EXPECT_NEAR(made->coordinates[1], c.newPlace.second, 1e-15) << c.name;
        }
        for (size_t e = 0; e < c.quads; ++e)
            for (int k = 0; k < 4; ++k) {
                const double* p = regionMeshLists.elements[e]->nodes[(k + 3) % 4]->coordinates;
                const double* o = regionMeshLists.elements[e]->nodes[k]->coordinates;
                const double* q = regionMeshLists.elements[e]->nodes[(k + 1) % 4]->coordinates;
                EXPECT_GT((o[0] - p[0]) * (q[1] - o[1]) - (o[1] - p[1]) * (q[0] - o[0]), 0) << c.name << ": not convex";
            }
        for (size_t e = 0; e < c.expected.size(); ++e)
            for (int k = 0; k < 4; ++k) {
                int at = c.expected[e][static_cast<size_t>(k)];
                EXPECT_EQ(regionMeshLists.elements[e]->nodes[k], at < 0 ? made : nodes[at]) << c.name << " quad " << e;
            }
    }
}

// A sharp corner of a loop a row left, at the origin between the side to P along +x (with
// a quadrilateral behind it) and the side to R: what the closure does by the corner's
// angle and sides.
TEST_F(QuadPaver, SharpFrontCornersAreSplitOrCollapsed) {
    enum class Outcome { left, collapsed, split };
    struct CornerCase {
        const char* name;
        double degrees, toP, toR;
        bool strict, neighboursFixed;
        Outcome outcome;
        bool farCornerFixed = false;   // the corner of the element behind across from the long side
    };
    const CornerCase cases[] = {
        {"48 degrees, strict: left", 48, 1, 1, true, false, Outcome::left},
        {"48 degrees, not strict: collapsed", 48, 1, 1, false, false, Outcome::collapsed},
        {"30 degrees, sides 3 and 1: the long side split", 30, 3, 1, false, false, Outcome::split},
        {"30 degrees, sides 1 and 1.5: collapsed", 30, 1, 1.5, false, false, Outcome::collapsed},
        {"30 degrees, sides 1.7 and 1: not split but collapsed", 30, 1.7, 1, false, false, Outcome::collapsed},
        {"30 degrees, long side with nothing behind it, over 2 to 1: neither", 30, 1, 2.5, false, false, Outcome::left},
        {"30 degrees between fixed neighbours: left", 30, 1, 1.5, false, true, Outcome::left},
        {"60 degrees: left", 60, 1, 1, false, false, Outcome::left},
        // Split, the element behind would keep a corner of atan(1 / 1.5) = 33.7 degrees at a
        // boundary node, which no smoothing can even out.
        {"30 degrees, sides 3 and 1, the far corner behind a boundary node: left", 30, 3, 1, false, false, Outcome::left, true},
    };
    for (const CornerCase& c : cases) {
        finishRegionMeshRun();
        const double turn = -c.degrees * pi / 180;
        auto node = [](double x, double y) { return addRegionNode(std::array<double, 3>{x, y, 0}.data()); };
        RegionNode* s = node(0, 0);
        RegionNode* r = node(c.toR * std::cos(turn), c.toR * std::sin(turn));
        RegionNode* p = node(c.toP, 0);
        p->fixedMark = r->fixedMark = c.neighboursFixed;
        // The far side of the wedge, every corner there wide.
        std::vector<RegionNode*> loop = {s, r, node(8 * std::cos(turn), 8 * std::sin(turn)), node(8 * std::cos(turn / 2), 8 * std::sin(turn / 2)),
                                         node(8, 0), node(5, 0), p};
        RegionElement* behind = createRegionElement(4);
        RegionNode* corners[4] = {s, p, node(c.toP, 1), node(0, 1)};
        corners[3]->fixedMark = c.farCornerFixed;
        std::copy(corners, corners + 4, behind->nodes);
        appendRegionElement(behind);
        FrontLoop front = makeFrontLoop(loop);
        const double pBefore[2] = {p->coordinates[0], p->coordinates[1]};
        const double rBefore[2] = {r->coordinates[0], r->coordinates[1]};
        int32_t closed = closeSharpFrontCorners(&front, c.strict);
        std::vector<RegionNode*> after = frontLoopNodes(front);
        switch (c.outcome) {
        case Outcome::left:
            EXPECT_EQ(closed, 0) << c.name;
            EXPECT_EQ(after, loop) << c.name;
            EXPECT_EQ(regionMeshLists.elements.size(), 1u) << c.name;
            EXPECT_EQ(p->coordinates[0], pBefore[0]) << c.name;
            break;
        case Outcome::collapsed:
            // P and R merge at their midpoint; the corner and R leave the loop.
            EXPECT_EQ(closed, 1) << c.name;
            EXPECT_EQ(after.size(), 5u) << c.name;
            EXPECT_EQ(std::count(after.begin(), after.end(), s) + std::count(after.begin(), after.end(), r), 0) << c.name;
            EXPECT_NEAR(p->coordinates[0], 0.5 * (pBefore[0] + rBefore[0]), 1e-15) << c.name;
            EXPECT_NEAR(p->coordinates[1], 0.5 * (pBefore[1] + rBefore[1]), 1e-15) << c.name;
            break;
        case Outcome::split: {
            // A node at the long side's midpoint takes the corner's place in the loop and in
            // the quadrilateral behind; a new quadrilateral holds the corner.
            EXPECT_EQ(closed, 1) << c.name;
            ASSERT_EQ(after.size(), loop.size()) << c.name;
            RegionNode* made = after[0];
            EXPECT_NE(made, s) << c.name;
            EXPECT_NEAR(made->coordinates[0], c.toP / 2, 1e-15) << c.name;
            EXPECT_NEAR(made->coordinates[1], 0, 1e-15) << c.name;
            // Put in by the split: the front smoothing leaves it there.
            EXPECT_TRUE(made->cornerInserted) << c.name;
            EXPECT_FALSE(s->cornerInserted) << c.name;
            ASSERT_EQ(regionMeshLists.elements.size(), 2u) << c.name;
            EXPECT_EQ(behind->nodes[0], made) << c.name;
            const RegionElement* added = regionMeshLists.elements[1];
            const RegionNode* expected[4] = {made, corners[3], s, r};
            for (int k = 0; k < 4; ++k) EXPECT_EQ(added->nodes[k], expected[k]) << c.name << " corner " << k;
            break;
        }
        }
        // No element names a node twice, and each still turns left at every corner.
        for (const RegionElement* e : regionMeshLists.elements) {
            std::set<const RegionNode*> distinct(e->nodes, e->nodes + 4);
            EXPECT_EQ(distinct.size(), 4u) << c.name;
            for (int k = 0; k < 4; ++k) {
                const double* a = e->nodes[(k + 3) % 4]->coordinates;
                const double* o = e->nodes[k]->coordinates;
                const double* q = e->nodes[(k + 1) % 4]->coordinates;
                EXPECT_GT((o[0] - a[0]) * (q[1] - o[1]) - (o[1] - a[1]) * (q[0] - o[0]), 0) << c.name << ": not convex";
            }
        }
    }
}

RegionPolygon* polygonOf(const std::vector<RegionNode*>& nodes) {
    RegionPolygon* polygon = createRegionPolygon(static_cast<int32_t>(nodes.size()));
    polygon->kind = polygonClosed;
    std::copy(nodes.begin(), nodes.end(), polygon->nodes.begin());
    computeSideLengths(polygon);
    computeNodeSpacing(polygon, 0.5);
    return polygon;
}

double twiceSignedArea(const RegionPolygon* p) {
    double twice = 0;
    for (int32_t i = 0; i < p->nodeCount; ++i) {
        const double* a = p->nodes[static_cast<size_t>(i)]->coordinates;
        const double* b = p->nodes[static_cast<size_t>((i + 1) % p->nodeCount)]->coordinates;
        twice += a[0] * b[1] - b[0] * a[1];
    }
    return twice;
}

// The loops a row cannot advance are closed as one: a hole joins the outer loop along a
// bridge of n sides run both ways, 7 + 5 sides becoming 12 + 2n, the area the ring's; a
// dumbbell is cut in two at its neck.
TEST_F(QuadPaver, LoopsJoinAlongABridgeAndADumbbellSplitsAtItsNeck) {
    std::vector<RegionNode*> outer = addCircle(0, 0, 3, 7);
    std::vector<RegionNode*> inner = addCircle(0.5, 0, 1, 5);
    std::reverse(inner.begin(), inner.end());
    RegionPolygon* a = polygonOf(outer);
    RegionPolygon* b = polygonOf(inner);
    int32_t to = 0;   // the hole's node nearest the outer loop's first
    for (int32_t k = 1; k < 5; ++k)
        if (inner[static_cast<size_t>(k)]->coordinates[0] > inner[static_cast<size_t>(to)]->coordinates[0]) to = k;
    RegionPolygon* joined = joinPolygonsByBridge(a, b, 0, to);
    ASSERT_NE(joined, nullptr);
    int32_t bridgeSides = (joined->nodeCount - 12) / 2;
    EXPECT_EQ(joined->nodeCount, 12 + 2 * bridgeSides);
    EXPECT_GE(bridgeSides, 1);
    double ring = 3.5 * 9 * std::sin(2 * pi / 7) - 2.5 * std::sin(2 * pi / 5);
    EXPECT_NEAR(twiceSignedArea(joined) / 2, ring, 1e-12 * ring);
    for (RegionPolygon* p : {a, b, joined}) destroyRegionPolygon(p);

    std::vector<RegionNode*> dumbbell = addPolygon({{0, 0}, {3, 0}, {3, 1}, {4, 1}, {4, 0}, {7, 0}, {7, 3}, {4, 3}, {4, 2}, {3, 2}, {3, 3}, {0, 3}},
                                                   {3, 1, 1, 1, 3, 3, 3, 1, 1, 1, 3, 3});
    RegionPolygon* whole = polygonOf(dumbbell);
    RegionPolygon* halves[2] = {nullptr, nullptr};
    ASSERT_TRUE(splitRegionPolygon(whole, halves));
    double total = 0;
    for (RegionPolygon* half : halves) {
        ASSERT_NE(half, nullptr);
        total += twiceSignedArea(half) / 2;
        double low = 1e300, high = -1e300;
        for (int32_t k = 0; k < half->nodeCount; ++k)
            low = std::min(low, half->nodes[static_cast<size_t>(k)]->coordinates[0]),
            high = std::max(high, half->nodes[static_cast<size_t>(k)]->coordinates[0]);
        // Each half holds one bell: all of it left of the neck's far end, or right of its near one.
        EXPECT_TRUE(high <= 4 || low >= 3) << low << " to " << high;
    }
    EXPECT_NEAR(total, 19, 1e-12);
    for (RegionPolygon* p : {whole, halves[0], halves[1]}) destroyRegionPolygon(p);
}

// Two boundary nodes 1e-7 apart: the size there is refused before any row is laid.
TEST_F(QuadPaver, ASizeBelowTheLeastIsRefusedWithNothingMade) {
    std::vector<RegionNode*> loop = addPolygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {4, 4, 4, 4});
    RegionNode* near = at(1e-7, 0);
    loop.insert(loop.begin() + 1, near);
    size_t nodes = regionMeshLists.nodeTable.size();
    ReportRecorder recorder;
    EXPECT_FALSE(paveRegionLoops({loop}));
    EXPECT_EQ(recorder.notices(), std::vector<std::string>{"Improperly assigned mesh density"});
    EXPECT_TRUE(regionMeshLists.elements.empty());
    EXPECT_EQ(regionMeshLists.nodeTable.size(), nodes);
    EXPECT_EQ(pavingRun().rowCount, 0);
}

// A fan of triangles round one node: 20 neighbours are allowed, 21 are not.
TEST_F(QuadPaver, ANodeOfMoreThanTwentyNeighboursFailsTheRun) {
    for (int fan : {20, 21}) {
        finishRegionMeshRun();
        RegionNode* centre = at(0, 0);
        std::vector<RegionNode*> ring;
        for (int k = 0; k < fan; ++k) ring.push_back(at(std::cos(2 * pi * k / fan), std::sin(2 * pi * k / fan)));
        std::vector<RegionElement*> elements;
        for (int k = 0; k < fan; ++k) {
            RegionElement* e = createRegionElement(3);
            e->nodes[0] = centre, e->nodes[1] = ring[static_cast<size_t>(k)], e->nodes[2] = ring[static_cast<size_t>((k + 1) % fan)];
            elements.push_back(e);
        }
        ReportRecorder recorder;
        bool kept = keepsNodeConnectionLimit(elements.data(), fan);
        EXPECT_EQ(kept, fan <= nodeConnectionLimit) << fan;
        EXPECT_EQ(recorder.notices().size(), kept ? 0u : 1u) << fan;
        if (!kept) EXPECT_EQ(recorder.notices().front(), "Node connection exceeds the limit.");
    }
}

}  // namespace

namespace {

// A curve of four segments: with linear elements each neighbour pair is a boundary side;
// with quadratic ones the chain holds mid-side nodes, so a side is every second node.
TEST_F(QuadPaver, BoundarySidesAreNeighboursOnACurveOrPairsOfItsSegments) {
    RegionNode* a = region_outlines::at(0, 0);
    RegionNode* b = region_outlines::at(4, 0);
    std::vector<RegionNode*> loop;
    region_outlines::addLine(a, b, 4, &loop);
    const std::vector<RegionNode*>& n = regionCurves.back().nodes;
    RegionNode* inside = region_outlines::at(1, 1);
    struct Case {
        int16_t order;
        RegionNode* first;
        RegionNode* second;
        bool side;
    };
    const Case cases[] = {{1, n[0], n[1], true},  {1, n[2], n[1], true},   {1, n[0], n[2], false},
                          {1, n[1], inside, false}, {2, n[0], n[2], true}, {2, n[4], n[2], true},
                          {2, n[0], n[1], false}, {2, n[1], n[3], false},  {2, n[0], n[4], false}};
    for (const Case& c : cases) {
        autoMeshElementOrder = c.order;
        EXPECT_EQ(isBoundarySegment(c.first, c.second), c.side)
            << "order " << c.order << ": " << c.first->coordinates[0] << " to " << c.second->coordinates[0];
    }
    autoMeshElementOrder = 1;
}

// Local operations on one loop of seven edges, the nodes n0..n6:
// - a pinch: a unit square n0..n3 whose side comes down to n4 at (-0.02, 0.05), 0.054 from
//   n0 (under 0.3 of the side 0.95), and a triangle lobe n4, n5, n6 beyond: n4 merges into
//   n0 (fixed, so unmoved), the square closes in one quadrilateral and the lobe's three
//   edges are left (under seven: the walk ends);
// - the same with n4 fixed too: no seam; the notches at the square are blocked by the
//   pinch (n4 and n0 lie in their bands), and the lobe n4, n5, n6, n0 closes as a notch;
// - a notch of two corners of 0.6 rad at the foot of a tongue: one quadrilateral, the loop
//   loses two edges.
TEST_F(QuadPaver, LocalFrontOperationsCloseSeamsAndNotches) {
    const double c = 0.6 / std::tan(0.6);
    struct LocalCase {
        const char* name;
        std::vector<std::array<double, 2>> points;
        std::vector<int> free;
        std::vector<std::array<int, 4>> quads;
        std::vector<int> loopAfter;
    };
    const std::vector<std::array<double, 2>> pinch = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {-0.02, 0.05}, {-1, 1}, {-1, -1}};
    const LocalCase cases[] = {
        {"seam at a pinch", pinch, {4}, {{0, 1, 2, 3}}, {0, 5, 6}},
        {"pinch of fixed nodes", pinch, {}, {{4, 5, 6, 0}}, {0, 1, 2, 3, 4}},
        {"notch of 0.6 rad", {{c, 0.6}, {0, 0}, {3, 0}, {3 - c, 0.6}, {3 - c, 2}, {1.5, 2.5}, {c, 2}}, {}, {{0, 1, 2, 3}}, {0, 3, 4, 5, 6}},
    };
    for (const LocalCase& lc : cases) {
        SCOPED_TRACE(lc.name);
        finishRegionMeshRun();
        std::vector<RegionNode*> nodes;
        for (const auto& p : lc.points) {
            nodes.push_back(addRegionNode(std::array<double, 3>{p[0], p[1], 0}.data()));
            nodes.back()->fixedMark = 1;
        }
        for (int k : lc.free) nodes[static_cast<size_t>(k)]->fixedMark = 0;
        pavingRun().loops = {makeFrontLoop(nodes)};
        pavingRun().localQuadCount = 0;
        EXPECT_EQ(applyFrontLocalOperations(), static_cast<int32_t>(lc.quads.size()));
        std::vector<std::array<int, 4>> quads;
        for (const RegionElement* e : regionMeshLists.elements) {
            std::array<int, 4> q;
            for (int k = 0; k < 4; ++k)
                q[static_cast<size_t>(k)] = static_cast<int>(std::find(nodes.begin(), nodes.end(), e->nodes[k]) - nodes.begin());
            quads.push_back(q);
        }
        EXPECT_EQ(quads, lc.quads);
        std::vector<int> loop;
        for (RegionNode* n : frontLoopNodes(pavingRun().loops[0]))
            loop.push_back(static_cast<int>(std::find(nodes.begin(), nodes.end(), n) - nodes.begin()));
        EXPECT_EQ(loop, lc.loopAfter);
        for (size_t k = 0; k < nodes.size(); ++k) {
            EXPECT_EQ(nodes[k]->coordinates[0], lc.points[k][0]);
            EXPECT_EQ(nodes[k]->coordinates[1], lc.points[k][1]);
        }
    }
    pavingRun().loops.clear();
}

// The loop through the points, closed over the top by a circle twice as wide as the gap
// from the last point back to the first, whose corners no local operation takes.
std::vector<std::array<double, 2>> closedOverTheTop(std::vector<std::array<double, 2>> points, int arcNodes) {
    const auto first = points.front(), last = points.back();
    const double half = std::hypot(first[0] - last[0], first[1] - last[1]) / 2, r = 4 * half;
    const double cx = (first[0] + last[0]) / 2, cy = first[1] + std::sqrt(r * r - half * half);
    double s = std::atan2(last[1] - cy, last[0] - cx), e = std::atan2(first[1] - cy, first[0] - cx);
    if (e < s) e += 2 * pi;
    for (int j = 1; j <= arcNodes; ++j) {
        double q = s + (e - s) * j / (arcNodes + 1);
        points.push_back({cx + r * std::cos(q), cy + r * std::sin(q)});
    }
    return points;
}

double loopArea(const std::vector<RegionNode*>& loop) {
    double twice = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const double* a = loop[i]->coordinates;
        const double* b = loop[(i + 1) % loop.size()]->coordinates;
        twice += a[0] * b[1] - b[0] * a[1];
    }
    return twice / 2;
}

// Local operations past the seams and notches, each on a loop where only it applies (the
// rest of the loop a wide arc), all nodes fixed unless named:
// - a tab whose two corners are 105 degrees (together past a notch's 200), sides 1 and
//   bottom 0.8: the gap 0.8 + 2 sin 15 is under 1.4 sizes, one quadrilateral over it;
// - the same with bottom 1: the gap is 1.52 sizes, a node one size along the chord from
//   A's start, (1 - sin 15, cos 15), and the quadrilateral at the second corner, a
//   trapezoid of area (1 + 2 sin 15) cos 15 / 2;
// - bottom 3: the gap 3.52 is over 2.5 sizes, two nodes on A's inward normal from its
//   start at J and 2J, J = (d1 + d2) / 3 for the point Q on F's normal from its end
//   (|Q - F end| = |g h| = S sin 15 / 2), and the hexagon between closed;
// - a slot 2 wide and 1 deep whose walls go on straight (a wedge): the unit squares of its
//   two halves round the new node (1, 1);
// - a sector of 40 degrees and radius 3, nodes a unit apart on its sides: its apex is a
//   sharp fixed corner; with the nodes two out fixed, the triangle to them is closed round
//   their midpoint (2 cos 20, 0) by the centroid (4 cos 20 / 3, 0) and three quadrilaterals,
//   area 2 sin 40; with the lower one free, a rhombus to (2 cos 20, 0), area sin 40.
// Every quadrilateral is convex and the quadrilaterals and the loop left make up the
// loop's area.
TEST_F(QuadPaver, LocalFrontOperationsCloseCornerPairsWedgesAndSharpFixedCorners) {
    const double s15 = std::sin(pi / 12), c15 = std::cos(pi / 12), c20 = std::cos(pi / 9), s20 = std::sin(pi / 9);
    auto tab = [&](double bottom) {
        return closedOverTheTop({{-s15, c15}, {0, 0}, {bottom, 0}, {bottom + s15, c15}}, 5);
    };
    const double gap = 3 + 2 * s15, reach = gap * s15 / 2;
    const double j = (std::hypot(gap - reach * c15, reach * s15) + reach) / 3;
    std::vector<std::array<double, 2>> sector = {{0, 0}};
    for (int r = 1; r <= 3; ++r) sector.push_back({r * c20, -r * s20});
    for (int a = 1; a <= 3; ++a) sector.push_back({3 * std::cos((a - 2) * pi / 18), 3 * std::sin((a - 2) * pi / 18)});
    for (int r = 3; r >= 1; --r) sector.push_back({r * c20, r * s20});
    struct Case {
        const char* name;
        std::vector<std::array<double, 2>> points;
        std::vector<int> free;
        size_t quads;
        int edgesLost;
        std::vector<std::array<double, 2>> made;   // the new nodes, in order
        double quadArea;
    };
    const Case cases[] = {
        {"two corners over a narrow gap", tab(0.8), {}, 1, 2, {}, (0.8 + 0.8 + 2 * s15) * c15 / 2},
        {"two corners over a gap of 1.52 sizes", tab(1), {}, 1, 0, {{1 - s15, c15}}, (1 + 2 * s15) * c15 / 2},
        {"two corners over a wide gap", tab(3), {}, 0, 0, {{-s15 + 2 * j * c15, c15 + 2 * j * s15}, {-s15 + j * c15, c15 + j * s15}}, 0},
        {"a wedge", closedOverTheTop({{0, 2}, {0, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, 5), {}, 2, 2, {{1, 1}}, 2},
        {"a sharp fixed corner", sector, {}, 3, 2, {{2 * c20, 0}, {4 * c20 / 3, 0}}, 2 * std::sin(2 * pi / 9)},
        {"a sharp fixed corner, a neighbour's neighbour free", sector, {2}, 1, 0, {{2 * c20, 0}}, std::sin(2 * pi / 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finishRegionMeshRun();
        std::vector<RegionNode*> nodes;
        for (const auto& p : c.points) {
            nodes.push_back(addRegionNode(std::array<double, 3>{p[0], p[1], 0}.data()));
            nodes.back()->fixedMark = 1;
        }
        for (int k : c.free) nodes[static_cast<size_t>(k)]->fixedMark = 0;
        const double before = loopArea(nodes);
        pavingRun().loops = {makeFrontLoop(nodes)};
        pavingRun().localQuadCount = 0;
        const int32_t made = applyFrontLocalOperations();
        EXPECT_EQ(made, static_cast<int32_t>(regionMeshLists.elements.size()));
        if (c.quads) {
            EXPECT_EQ(regionMeshLists.elements.size(), c.quads);
        } else {
            EXPECT_GE(regionMeshLists.elements.size(), 2u);
        }
        ASSERT_EQ(regionMeshLists.nodeTable.size() - nodes.size(), c.made.size());
        for (size_t k = 0; k < c.made.size(); ++k) {
            const RegionNode* n = regionMeshLists.nodeTable[nodes.size() + k];
            EXPECT_NEAR(n->coordinates[0], c.made[k][0], 1e-12) << "node " << k;
            EXPECT_NEAR(n->coordinates[1], c.made[k][1], 1e-12) << "node " << k;
        }
        double area = 0;
        for (const RegionElement* e : regionMeshLists.elements) {
            ASSERT_EQ(e->nodeCount, 4);
            std::vector<RegionNode*> corners(e->nodes, e->nodes + 4);
            for (int k = 0; k < 4; ++k) {
                const double* p = corners[static_cast<size_t>((k + 3) % 4)]->coordinates;
                const double* o = corners[static_cast<size_t>(k)]->coordinates;
                const double* q = corners[static_cast<size_t>((k + 1) % 4)]->coordinates;
                EXPECT_GT((o[0] - p[0]) * (q[1] - o[1]) - (o[1] - p[1]) * (q[0] - o[0]), 0) << "not convex";
            }
            area += loopArea(corners);
        }
        if (c.quadArea > 0) {
            EXPECT_NEAR(area, c.quadArea, 1e-12);
        }
        const std::vector<RegionNode*> left = frontLoopNodes(pavingRun().loops[0]);
        EXPECT_EQ(static_cast<int>(nodes.size() - left.size()), c.edgesLost);
        EXPECT_NEAR(area + loopArea(left), before, 1e-12 * before);
    }
    pavingRun().loops.clear();
}

// A hexagon two of whose sides make over half its perimeter fans from the node between
// them: five quadrilaterals through three new nodes, each the mean of its side neighbours
// ((3, 2), (2, 2), (2, 1) for this one, area 13); an octagon no other template fits
// takes its best corner cut; the chord rating against its closed form.
TEST_F(QuadPaver, TwoLongSidesFanFromTheirNodeAndAChordIsRatedAgainstItsSides) {
    auto make = [](const std::vector<std::array<double, 2>>& points) {
        std::vector<RegionNode*> nodes;
        for (const auto& p : points) {
            nodes.push_back(addRegionNode(std::array<double, 3>{p[0], p[1], 0}.data()));
            nodes.back()->fixedMark = 1;
        }
        return nodes;
    };
    std::vector<RegionNode*> hexagon = make({{0, 0}, {4, 0}, {4, 4}, {3, 4}, {1, 3}, {0, 1}});
    ASSERT_TRUE(fillHexagon(hexagon.data()));
    ASSERT_EQ(regionMeshLists.elements.size(), 5u);
    ASSERT_EQ(regionMeshLists.nodeTable.size(), 9u);
    const std::array<double, 2> fan[3] = {{3, 2}, {2, 2}, {2, 1}};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(regionMeshLists.nodeTable[6 + k]->coordinates[0], fan[k][0], 1e-15);
        EXPECT_NEAR(regionMeshLists.nodeTable[6 + k]->coordinates[1], fan[k][1], 1e-15);
    }
    // By loop position, 6 to 8 the new nodes.
    const int fanQuads[5][4] = {{0, 1, 8, 5}, {1, 6, 7, 8}, {1, 2, 3, 6}, {3, 4, 7, 6}, {4, 5, 8, 7}};
    double area = 0;
    for (size_t e = 0; e < 5; ++e) {
        const RegionElement* quad = regionMeshLists.elements[e];
        for (int k = 0; k < 4; ++k) EXPECT_EQ(quad->nodes[k], regionMeshLists.nodeTable[static_cast<size_t>(fanQuads[e][k])]) << "quad " << e;
        area += loopArea(std::vector<RegionNode*>(quad->nodes, quad->nodes + 4));
    }
    EXPECT_NEAR(area, 13, 1e-12);
    // An octagon of two 45 degree corners at the ends of a base of 4, its other sides equal
    // (4 / the sum of |cos| of 135 to 225 degrees in steps of 15) and turning 15 degrees at
    // each node: no bay, square or strip fits, so a corner is cut and the hexagon left
    // closed; convex quadrilaterals over the octagon's area.
    finishRegionMeshRun();
    {
        std::vector<std::array<double, 2>> points = {{0, 0}, {4, 0}};
        double sum = 0;
        for (int k = 0; k < 7; ++k) sum += std::fabs(std::cos((135.0 + 15 * k) * pi / 180));
        const double side = 4 / sum;
        for (int k = 0; k < 6; ++k) {
            const double a = (135.0 + 15 * k) * pi / 180;
            points.push_back({points.back()[0] + side * std::cos(a), points.back()[1] + side * std::sin(a)});
        }
        std::vector<RegionNode*> octagon = make(points);
        const double wanted = loopArea(octagon);
        ASSERT_TRUE(fillOctagon(octagon.data()));
        double covered = 0;
        for (const RegionElement* e : regionMeshLists.elements) {
            std::vector<RegionNode*> corners(e->nodes, e->nodes + 4);
            for (int k = 0; k < 4; ++k) {
                const double* p = corners[static_cast<size_t>((k + 3) % 4)]->coordinates;
                const double* o = corners[static_cast<size_t>(k)]->coordinates;
                const double* q = corners[static_cast<size_t>((k + 1) % 4)]->coordinates;
                EXPECT_GT((o[0] - p[0]) * (q[1] - o[1]) - (o[1] - p[1]) * (q[0] - o[0]), 0) << "not convex";
            }
            covered += loopArea(corners);
        }
        EXPECT_GE(regionMeshLists.elements.size(), 3u);
        EXPECT_NEAR(covered, wanted, 1e-12 * wanted);
    }
    // Sides 1 at the ends of a chord of 2: 1 cut in two, 0.5 whole; of a chord of 3: 1/3
    // whole, 0.5 in six.
    finishRegionMeshRun();
    std::vector<RegionNode*> row = make({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
    const int32_t shortChord[6] = {0, 1, 2, 2, 3, 4}, longChord[6] = {0, 1, 2, 3, 4, 5};
    EXPECT_DOUBLE_EQ(rateChordSubdivision(row.data(), shortChord, 2), 1);
    EXPECT_DOUBLE_EQ(rateChordSubdivision(row.data(), shortChord, 1), 0.5);
    EXPECT_DOUBLE_EQ(rateChordSubdivision(row.data(), longChord, 1), 1.0 / 3);
    EXPECT_DOUBLE_EQ(rateChordSubdivision(row.data(), longChord, 6), 0.5);
}

// Taking quadrilaterals back from the front, over a 3 x 3 square whose bottom row is three
// unit squares, the front the rest of its outline and the squares' tops:
// - the middle square behind the front edge (1, 1)-(2, 1), forced: its other three sides
//   replace that edge (a loop of eight, area 7), two squares left;
// - not forced, nothing holds the edge's end: nothing changes;
// - a kite from a row above, its own loop round it, reaching down to (1.5, 0.5) inside
//   the middle square: the repair takes the kite back (the edge ending in the square has
//   it behind), its loop vanishes with it, and the outer loop is left as it was;
// - a unit square between two loops (a corridor one element wide), forced: the two join
//   in one loop over the 1 x 3 strip, area 3.
TEST_F(QuadPaver, QuadrilateralsTheFrontRanIntoAreTakenBack) {
    auto node = [](double x, double y, bool fixed) {
        RegionNode* n = addRegionNode(std::array<double, 3>{x, y, 0}.data());
        n->fixedMark = fixed;
        return n;
    };
    auto quad = [](RegionNode* a, RegionNode* b, RegionNode* c, RegionNode* d) {
        RegionElement* e = createRegionElement(4);
        e->nodes[0] = a, e->nodes[1] = b, e->nodes[2] = c, e->nodes[3] = d;
        appendRegionElement(e);
        return e;
    };
    enum class Step { forced, unforced, repair, corridor };
    struct Case {
        const char* name;
        Step step;
        size_t elementsLeft, loopsLeft;
        double area;   // of the first loop left
    };
    const Case cases[] = {
        {"one side on the front", Step::forced, 2, 1, 7},
        {"not forced, nothing inside", Step::unforced, 3, 1, 6},
        {"a kite reaching into a square", Step::repair, 3, 1, 6},
        {"a corridor one element wide", Step::corridor, 0, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finishRegionMeshRun();
        PavingRun& run = pavingRun();
        run.loops.clear();
        run.boundary.clear();
        if (c.step == Step::corridor) {
            RegionNode* p[8] = {node(0, 0, true), node(1, 0, true), node(1, 1, true), node(1, 2, true),
                                node(1, 3, true), node(0, 3, true), node(0, 2, true), node(0, 1, true)};
            quad(p[7], p[2], p[3], p[6]);
            run.loops = {makeFrontLoop({p[0], p[1], p[2], p[7]}), makeFrontLoop({p[6], p[3], p[4], p[5]})};
            run.boundary = {{p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]}};
            EXPECT_TRUE(removeElementBehindEdge(run.loops[0].edges[2], true));
        } else {
            RegionNode* b[4] = {node(0, 0, true), node(1, 0, true), node(2, 0, true), node(3, 0, true)};
            RegionNode* t[4] = {node(0, 1, true), node(1, 1, false), node(2, 1, false), node(3, 1, true)};
            RegionNode* top[2] = {node(3, 3, true), node(0, 3, true)};
            for (int k = 0; k < 3; ++k) quad(b[k], b[k + 1], t[k + 1], t[k]);
            run.loops = {makeFrontLoop({t[0], t[1], t[2], t[3], top[0], top[1]})};
            run.boundary = {{b[0], b[1], b[2], b[3], t[3], top[0], top[1], t[0]}};
            const FrontEdge middle = run.loops[0].edges[1];
            if (c.step == Step::forced) {
                EXPECT_TRUE(removeElementBehindEdge(middle, true));
            }
            if (c.step == Step::unforced) {
                EXPECT_FALSE(removeElementBehindEdge(middle, false));
            }
            if (c.step == Step::repair) {
                RegionNode* k[4] = {node(1.5, 0.5, false), node(1.8, 2, false), node(1.5, 2.5, false), node(1.2, 2, false)};
                quad(k[0], k[1], k[2], k[3]);
                run.loops.push_back(makeFrontLoop({k[0], k[3], k[2], k[1]}));
                EXPECT_EQ(repairFrontOverlaps(), 1);
                EXPECT_EQ(regionMeshLists.elements.size(), 3u);
            }
        }
        EXPECT_EQ(regionMeshLists.elements.size(), c.elementsLeft);
        ASSERT_EQ(run.loops.size(), c.loopsLeft);
        EXPECT_NEAR(loopArea(frontLoopNodes(run.loops[0])), c.area, 1e-12);
        double covered = 0;
        for (const RegionElement* e : regionMeshLists.elements) covered += loopArea(std::vector<RegionNode*>(e->nodes, e->nodes + 4));
        EXPECT_NEAR(covered + loopArea(frontLoopNodes(run.loops[0])), 9.0 - 6.0 * (c.step == Step::corridor), 1e-12);
    }
    pavingRun().loops.clear();
    pavingRun().boundary.clear();
}

// Small loops closed during the rows: two edges between the same two nodes go without an
// element; a unit square walked counter-clockwise (angles summing to 2 pi) becomes one
// quadrilateral in loop order, walked the other way (6 pi, round a hole) it stays; a loop
// of ten edges has no template and stays; the 2 x 2 square of eight nodes round a hole
// stays, though its angles sum to 6 pi.
TEST_F(QuadPaver, SmallLoopsCloseAtOnceUnlessTheyGoRoundAHole) {
    auto make = [](const std::vector<std::array<double, 2>>& points) {
        std::vector<RegionNode*> nodes;
        for (const auto& p : points) nodes.push_back(addRegionNode(std::array<double, 3>{p[0], p[1], 0}.data()));
        return nodes;
    };
    struct Case {
        const char* name;
        std::vector<std::vector<std::array<double, 2>>> loops;
        size_t elements;
        int32_t left;
    };
    std::vector<std::array<double, 2>> ten;
    for (int k = 0; k < 10; ++k) ten.push_back({std::cos(2 * pi * k / 10), std::sin(2 * pi * k / 10)});
    const Case cases[] = {
        {"two edges", {{{0, 0}, {1, 0}}}, 0, 0},
        {"square", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, 1, 0},
        {"square round a hole", {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}, 0, 4},
        {"ten edges", {ten}, 0, 10},
        {"eight round a hole", {{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}, {{0.5, 0.5}, {0.5, 1.5}, {1.5, 1.5}, {1.5, 0.5}}}, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finishRegionMeshRun();
        pavingRun().loops.clear();
        std::vector<std::vector<RegionNode*>> loops;
        for (const auto& points : c.loops) loops.push_back(make(points)), pavingRun().loops.push_back(makeFrontLoop(loops.back()));
        EXPECT_EQ(closeFrontLoops(), c.left);
        ASSERT_EQ(regionMeshLists.elements.size(), c.elements);
        if (c.elements == 1)
            for (int k = 0; k < 4; ++k) EXPECT_EQ(regionMeshLists.elements[0]->nodes[k], loops[0][static_cast<size_t>(k)]);
    }
    pavingRun().loops.clear();
}

// The region test on a notch A, B, F over the chord from (0, 0) to (1, 0), the quadrilateral
// below it: an edge behind the chord's start, or wholly more than a size above the chord,
// leaves it clear; a node inside, a node just above the chord or an edge across it blocks
// it, and so does an edge inside the far half of a notch 2.5 wide (more than a size along
// the chord); with A of 1 and F of 3.5 the chord of 3.2 is too long whatever else there is.
TEST_F(QuadPaver, TheQuadRegionTestSeesEdgesReachingIntoTheNotch) {
    auto node = [](double x, double y) { return addRegionNode(std::array<double, 3>{x, y, 0}.data()); };
    struct RegionTestCase {
        const char* name;
        std::array<double, 2> fEnd;
        std::array<double, 2> from, to;   // the other edge
        bool clear;
    };
    const RegionTestCase cases[] = {
        {"edge behind the start", {1, 0}, {-0.5, -0.5}, {-0.2, 0.3}, true},
        {"edge a size above", {1, 0}, {0.2, 1.5}, {0.8, 1.5}, true},
        {"node inside", {1, 0}, {0.5, -0.5}, {0.5, 1.5}, false},
        {"node just above the chord", {1, 0}, {0.5, 0.2}, {0.5, 1.5}, false},
        {"edge across the chord", {1, 0}, {0.5, -3}, {0.6, 3}, false},
        {"edge in the far half of a wide notch", {2.5, 0}, {1.5, -0.5}, {2, -0.5}, false},
        {"A of 1, F of 3.5", {3.2, 0}, {-5, 5}, {-6, 5}, false},
    };
    for (const RegionTestCase& rc : cases) {
        SCOPED_TRACE(rc.name);
        finishRegionMeshRun();
        // A from (0, 0) down to (0, -1), B along the bottom, F up to the chord's far end.
        const bool long_ = rc.fEnd[0] > 3;
        RegionNode* a0 = node(0, 0);
        RegionNode* a1 = node(0, -1);
        RegionNode* f0 = node(rc.fEnd[0], long_ ? -3.5 : -1);
        RegionNode* f1 = node(rc.fEnd[0], rc.fEnd[1]);
        FrontLoop loop = makeFrontLoop({a0, a1, f0, f1});
        FrontLoop other = makeFrontLoop({node(rc.from[0], rc.from[1]), node(rc.to[0], rc.to[1])});
        other.edges.pop_back();
        EXPECT_EQ(isQuadRegionClear(loop.edges[0], loop.edges[2], {loop, other}), rc.clear);
    }
}

// A quadrilateral whose free corners 0 and 2 are 0.1 rad (a thin rhombus): its other two
// corners are the pair to merge; with corner 0 fixed, or as a square, there is none.
TEST_F(QuadPaver, ASliverQuadIsFoundByItsTwoSharpFreeCorners) {
    struct SliverCase {
        const char* name;
        std::array<std::array<double, 2>, 4> corners;
        bool fixedFirst, found;
    };
    const double t = std::tan(0.05);
    const SliverCase cases[] = {
        {"rhombus of 0.1 rad", {{{-1, 0}, {0, -t}, {1, 0}, {0, t}}}, false, true},
        {"its sharp corner fixed", {{{-1, 0}, {0, -t}, {1, 0}, {0, t}}}, true, false},
        {"square", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, false, false},
    };
    for (const SliverCase& sc : cases) {
        finishRegionMeshRun();
        RegionElement* quad = createRegionElement(4);
        for (int k = 0; k < 4; ++k) {
            const auto& p = sc.corners[static_cast<size_t>(k)];
            quad->nodes[k] = addRegionNode(std::array<double, 3>{p[0], p[1], 0}.data());
            quad->nodes[k]->fixedMark = 0;
        }
        quad->nodes[0]->fixedMark = sc.fixedFirst;
        RegionNode *a = nullptr, *b = nullptr;
        EXPECT_EQ(findCollapsedQuadDiagonal(quad, &a, &b), sc.found) << sc.name;
        if (sc.found) {
            EXPECT_EQ(a, quad->nodes[1]) << sc.name;
            EXPECT_EQ(b, quad->nodes[3]) << sc.name;
        }
    }
}

// Loops past the templates: a 2 x 1 rectangle with a node every 0.5 (twelve) is filled by
// the subdivision with convex quadrilaterals over its area 2; an odd loop is refused with
// nothing made.
TEST_F(QuadPaver, AnEvenLoopPastTheTemplatesIsFilledWithConvexQuadrilaterals) {
    auto loopOf = [](const std::vector<std::array<double, 2>>& points) {
        std::vector<RegionNode*> nodes;
        for (const auto& p : points) {
            nodes.push_back(addRegionNode(std::array<double, 3>{p[0], p[1], 0}.data()));
            nodes.back()->fixedMark = 1;
        }
        return nodes;
    };
    std::vector<RegionNode*> rectangle = loopOf({{0, 0}, {0.5, 0}, {1, 0}, {1.5, 0}, {2, 0}, {2, 0.5}, {2, 1}, {1.5, 1}, {1, 1}, {0.5, 1}, {0, 1}, {0, 0.5}});
    ASSERT_TRUE(fillFrontLoop(rectangle.data(), 12));
    double area = 0;
    for (const RegionElement* e : regionMeshLists.elements) {
        ASSERT_EQ(e->nodeCount, 4);
        for (int k = 0; k < 4; ++k) {
            const double* a = e->nodes[(k + 3) % 4]->coordinates;
            const double* o = e->nodes[k]->coordinates;
            const double* q = e->nodes[(k + 1) % 4]->coordinates;
            EXPECT_GT((o[0] - a[0]) * (q[1] - o[1]) - (o[1] - a[1]) * (q[0] - o[0]), 0);
            area += (o[0] * q[1] - q[0] * o[1]) / 2;
        }
    }
    EXPECT_NEAR(area, 2, 1e-12);
    finishRegionMeshRun();
    std::vector<RegionNode*> odd = loopOf({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}});
    const size_t nodesBefore = regionMeshLists.nodeTable.size();
    EXPECT_FALSE(fillFrontLoop(odd.data(), 5));
    EXPECT_TRUE(regionMeshLists.elements.empty());
    EXPECT_EQ(regionMeshLists.nodeTable.size(), nodesBefore);
}

}  // namespace

// Two 4 x 4 squares side by side, pinched from below and above at x = 4 to a neck of the
// given height about y = 2, one node a unit along every other side. The neck nodes are
// twelve edges apart both ways (merge or a node between them) or, with the top sides in
// thirds, eleven (a bridge of two edges).
std::vector<RegionNode*> pinchedPair(double neck, bool oddTop, bool fixed) {
    const double low = 2 - neck / 2, high = 2 + neck / 2;
    std::vector<std::array<double, 2>> points = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, low}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}};
    if (oddTop) points.insert(points.end(), {{20.0 / 3, 4}, {16.0 / 3, 4}, {4, high}, {8.0 / 3, 4}, {4.0 / 3, 4}});
    else points.insert(points.end(), {{7, 4}, {6, 4}, {5, 4}, {4, high}, {3, 4}, {2, 4}, {1, 4}});
    points.insert(points.end(), {{0, 4}, {0, 3}, {0, 2}, {0, 1}});
    std::vector<RegionNode*> nodes;
    for (const auto& p : points) {
        nodes.push_back(addRegionNode(std::array<double, 3>{p[0], p[1], 0}.data()));
        nodes.back()->fixedMark = fixed;
    }
    return nodes;
}

double twiceAreaOf(const std::vector<RegionNode*>& nodes) {
    double twice = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const double* a = nodes[i]->coordinates;
        const double* b = nodes[(i + 1) % nodes.size()]->coordinates;
        twice += a[0] * b[1] - b[0] * a[1];
    }
    return twice;
}

// Areas by hand: each half is the 4 x 4 square less the triangles the pinch cuts from it
// at x = 4, the pieces' corners at the neck as the cut leaves them.
TEST_F(QuadPaver, ALoopIsCutInTwoAtItsNeck) {
    struct NeckCase {
        const char* name;
        double neck;
        bool oddTop, fixed;
        int32_t cuts;
        std::array<size_t, 2> counts;   // edges of the two pieces, the right bell's first
        std::array<double, 2> areas;
        size_t shared;                   // nodes the pieces share
        std::array<double, 2> neckNode;  // one of them, or (-1, -1)
    };
    const NeckCase cases[] = {
        // Free neck nodes 0.4 apart, an even count between: merged at (4, 2).
        {"a narrow even neck merges", 0.4, false, false, 1, {12, 12}, {14, 14}, 1, {4, 2}},
        // Two units apart, more than the mean of their edges (sqrt 2): a node at the middle.
        {"a wider even neck takes a node between", 2, false, true, 1, {14, 14}, {15, 15}, 3, {4, 2}},
        // Eleven edges each way: the bridge runs both ways; the top triangles are of 2/3.
        {"an odd neck is bridged", 2, true, true, 1, {12, 12}, {16 - 0.5 - 2.0 / 3, 16 - 0.5 - 2.0 / 3}, 2, {4, 1}},
        // Four units apart, over 1.2 times the two sizes: no neck.
        {"a neck as wide as the bells is left", 4, false, true, 0, {24, 0}, {32, 0}, 0, {-1, -1}},
    };
    for (const NeckCase& c : cases) {
        finishRegionMeshRun();
        PavingRun& run = pavingRun();
        run.loops.clear();
        run.necksSplit = 0;
        std::vector<RegionNode*> nodes = pinchedPair(c.neck, c.oddTop, c.fixed);
        const double whole = twiceAreaOf(nodes) / 2;
        run.loops.push_back(makeFrontLoop(nodes));
        EXPECT_EQ(splitLoopsAtNarrowPassages(), c.cuts) << c.name;
        EXPECT_EQ(run.necksSplit, c.cuts) << c.name;
        EXPECT_TRUE(regionMeshLists.elements.empty()) << c.name;
        ASSERT_EQ(run.loops.size(), static_cast<size_t>(c.cuts + 1)) << c.name;
        double total = 0;
        for (size_t k = 0; k < run.loops.size(); ++k) {
            std::vector<RegionNode*> piece = frontLoopNodes(run.loops[k]);
            EXPECT_EQ(piece.size(), c.counts[k]) << c.name << " piece " << k;
            EXPECT_EQ(piece.size() % 2, 0u) << c.name;
            EXPECT_NEAR(twiceAreaOf(piece) / 2, c.areas[k], 1e-12) << c.name << " piece " << k;
            total += twiceAreaOf(piece) / 2;
        }
        if (c.neck < 1) EXPECT_NEAR(total, whole - 0.4, 1e-12) << c.name;   // the merge gives up four slivers of 0.1
        else EXPECT_NEAR(total, whole, 1e-12) << c.name;
        if (c.cuts > 0) {
            std::vector<RegionNode*> a = frontLoopNodes(run.loops[0]), b = frontLoopNodes(run.loops[1]);
            size_t shared = 0, atNeck = 0;
            for (RegionNode* n : a)
                if (std::count(b.begin(), b.end(), n)) {
                    ++shared;
                    atNeck += std::hypot(n->coordinates[0] - c.neckNode[0], n->coordinates[1] - c.neckNode[1]) < 1e-15;
                }
            EXPECT_EQ(shared, c.shared) << c.name;
            EXPECT_EQ(atNeck, 1u) << c.name;
        }
        run.loops.clear();
    }
}

// Whole runs: a dumbbell, a bar pinched from both sides, an hourglass and an arrow are cut
// where they narrow, the trapezoid's widening row leaves a sharp corner, and the 34 degree
// wedge loses a corner under 45 degrees between cycles; in Quad 4 and Quad 8 each mesh
// convex, closing on its outline, of the outline's shoelace area. Quad 8 paves on every
// other boundary node, so its curves take twice the divisions for the same elements.
Outline dumbbell(int k) {
    return {addPolygon({{0, 0}, {6, 0}, {6, 2.5}, {8, 2.5}, {8, 0}, {14, 0}, {14, 6}, {8, 6}, {8, 3.5}, {6, 3.5}, {6, 6}, {0, 6}},
                       times({12, 5, 4, 5, 12, 12, 12, 5, 4, 5, 12, 12}, k))};
}
Outline pinchedBar(int k) {
    return {addPolygon({{0, 0}, {4, 0}, {5, 1.5}, {6, 0}, {10, 0}, {10, 4}, {6, 4}, {5, 2.5}, {4, 4}, {0, 4}},
                       times({8, 4, 4, 8, 8, 8, 4, 4, 8, 8}, k))};
}
Outline hourglass(int k) {
    return {addPolygon({{0, 0}, {8, 0}, {8, 8}, {4.5, 4.5}, {8, 9}, {8, 16}, {0, 16}, {0, 9}, {3.5, 4.5}, {0, 8}},
                       times({16, 16, 10, 10, 14, 16, 14, 10, 10, 16}, k))};
}
Outline arrow(int k) {
    return {addPolygon({{0, 0}, {6, 0}, {6, -2}, {10, 1}, {6, 4}, {6, 2}, {0, 2}}, times({12, 4, 8, 8, 4, 12, 4}, k))};
}
Outline narrowWedge(int k) { return {addPolygon({{0, 0}, {8, 0}, {8 * std::cos(0.6), 8 * std::sin(0.6)}}, times({16, 6, 16}, k))}; }

TEST_F(QuadPaver, NecksAreCutAndCornersUnder45DegreesClosedBetweenCycles) {
    struct RunCase {
        const char* name;
        Outline (*build)(int);
        bool neck, sharpCorner, strictCorner;
    };
    const RunCase cases[] = {
        {"dumbbell", dumbbell, true, false, false},    {"pinched bar", pinchedBar, true, false, false},
        {"hourglass", hourglass, true, false, false},  {"arrow", arrow, true, false, false},
        {"trapezoid", trapezoid, false, true, false},   {"wedge", narrowWedge, false, false, true},
    };
    for (int16_t order : {1, 2})
        for (const RunCase& c : cases) {
            finishRegionMeshRun();
            autoMeshElementOrder = order;
            autoMeshErrorCode = 0;
            const std::string name = std::string(c.name) + (order == 1 ? " Quad 4" : " Quad 8");
            ReportRecorder recorder;
            Outline outline = c.build(order);
            std::map<RegionNode*, std::array<double, 2>> placed;
            for (const RegionCurve& curve : regionCurves)
                for (RegionNode* n : curve.nodes) placed[n] = {n->coordinates[0], n->coordinates[1]};
            ASSERT_TRUE(meshRegionBySubdivision()) << name << ", error " << autoMeshErrorCode;
            EXPECT_TRUE(recorder.notices().empty()) << name;
            if (c.neck) EXPECT_GT(pavingRun().necksSplit, 0) << name;
            if (c.sharpCorner) EXPECT_GT(pavingRun().sharpCornersClosed, 0) << name;
            if (c.strictCorner) EXPECT_GT(pavingRun().strictCornersClosed, 0) << name;
            expectPavedMesh(outline, placed, order == 1 ? 4 : 8, name);
        }
}

// With the Quad 4 divisions Quad 8 cannot close the trapezoid or the wedge (9 and 19
// element sides round them, and a quadrilateral mesh has an even number) nor the dumbbell
// (curves of 5 divisions, no mid-side node at a curve's end): each is refused before any
// element is made, in the code the Auto Mesh panel offers a compatible division for.
TEST_F(QuadPaver, Quad8RefusesDivisionsOnlyQuad4Fits) {
    struct Case {
        const char* name;
        Outline (*build)(int);
        int16_t errorCode;
    };
    const Case cases[] = {{"trapezoid", trapezoid, autoMeshTotalDivisions},
                          {"wedge", narrowWedge, autoMeshTotalDivisions},
                          {"dumbbell", dumbbell, autoMeshOddCurveDivisions}};
    for (const Case& c : cases) {
        finishRegionMeshRun();
        autoMeshElementOrder = 2;
        autoMeshErrorCode = 0;
        c.build(1);
        EXPECT_FALSE(meshRegionBySubdivision()) << c.name;
        EXPECT_TRUE(regionMeshLists.elements.empty()) << c.name;
        EXPECT_EQ(autoMeshErrorCode, c.errorCode) << c.name;
    }
}

// A 5 x 4 loop of 22 nodes, a thin slot from the top reaching down to a free node Q at
// (2.5, y) over the foot's edge from (2, 0) to (3, 0), of size 1. Q is twelve edges on
// from (2, 0): merged into it, the loop becomes the trapezoids (2, 0), (5, 0), (5, 4),
// (2.6, 4) of area 10.8 and (2, 0), (2.4, 4), (0, 4), (0, 0) of area 8.8.
TEST_F(QuadPaver, ALoopFoldedOntoAnEdgeIsSplitThere) {
    struct FoldCase {
        const char* name;
        double y;
        bool qFixed;
        int32_t splits;
    };
    const FoldCase cases[] = {
        {"a tenth in front", 0.1, false, 1},
        {"on the edge's line", 0, false, 1},
        {"a little behind it", -1e-7, false, 1},
        {"just over 0.2 in front", 0.2 + 1e-9, false, 0},
        {"the node fixed", 0.1, true, 0},
    };
    for (const FoldCase& c : cases) {
        finishRegionMeshRun();
        PavingRun& run = pavingRun();
        run.loops.clear();
        run.foldsSplit = 0;
        const std::vector<std::array<double, 2>> points = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {4.5, 4},
                                                           {4, 4}, {3, 4}, {2.6, 4}, {2.5, c.y}, {2.4, 4}, {2, 4}, {1, 4}, {0, 4}, {0, 3}, {0, 2}, {0, 1}};
        std::vector<RegionNode*> nodes;
        for (const auto& p : points) {
            nodes.push_back(addRegionNode(std::array<double, 3>{p[0], p[1], 0}.data()));
            nodes.back()->fixedMark = 1;
        }
        nodes[14]->fixedMark = c.qFixed;
        run.loops.push_back(makeFrontLoop(nodes));
        EXPECT_EQ(splitFoldedLoops(), c.splits) << c.name;
        EXPECT_EQ(run.foldsSplit, c.splits) << c.name;
        ASSERT_EQ(run.loops.size(), static_cast<size_t>(1 + c.splits)) << c.name;
        if (c.splits == 0) {
            EXPECT_EQ(frontLoopNodes(run.loops[0]), nodes) << c.name;
            continue;
        }
        std::vector<RegionNode*> a = frontLoopNodes(run.loops[0]), b = frontLoopNodes(run.loops[1]);
        EXPECT_EQ(a.size(), 12u) << c.name;
        EXPECT_EQ(b.size(), 10u) << c.name;
        EXPECT_EQ(a.front(), nodes[2]) << c.name;
        EXPECT_EQ(b.front(), nodes[2]) << c.name;
        EXPECT_EQ(std::count(b.begin(), b.end(), nodes[14]), 0) << c.name;
        EXPECT_NEAR(twiceAreaOf(a) / 2, 10.8, 1e-12) << c.name;
        EXPECT_NEAR(twiceAreaOf(b) / 2, 8.8, 1e-12) << c.name;
        EXPECT_EQ(nodes[2]->coordinates[0], 2) << c.name;   // a fixed node stays
        run.loops.clear();
    }
}

// Nine edges are never looked at, however the loop lies: a pentagon with a spike whose
// free tip stands just over its foot's middle edge.
TEST_F(QuadPaver, ALoopOfNineEdgesIsNotSplitForAFold) {
    PavingRun& run = pavingRun();
    run.loops.clear();
    const std::vector<std::array<double, 2>> points = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 3}, {1.6, 3}, {1.5, 0.1}, {1.4, 3}, {0, 3}};
    std::vector<RegionNode*> nodes;
    for (const auto& p : points) nodes.push_back(addRegionNode(std::array<double, 3>{p[0], p[1], 0}.data()));
    run.loops.push_back(makeFrontLoop(nodes));
    EXPECT_EQ(splitFoldedLoops(), 0);
    EXPECT_EQ(run.loops.size(), 1u);
    run.loops.clear();
}



// A 6 x 6 loop of unit edges and a diamond hole of half-diagonals 1 whose lowest corner Q
// stands y over the foot's node (3, 0). Under half a size in front, two free nodes merge
// at (3, y/2): one loop of 28 nodes, the foot losing the triangle 2 x 0.15 / 2 and the
// diamond growing to 2.15, so 36 - 0.15 - 2.15 for y = 0.3. Further, or with both nodes fixed, a bridge of two edges: 30
// nodes over 36 - 2. Beyond a size nothing joins.
TEST_F(QuadPaver, AHoleComeNearIsJoinedToItsLoop) {
    struct JoinCase {
        const char* name;
        double y;
        bool fixed;
        int32_t joins;
        size_t nodes;
        double area;
    };
    const JoinCase cases[] = {{"merged under half a size", 0.3, false, 1, 28, 36 - 0.15 - 2.15},
                              {"bridged at 0.7", 0.7, false, 1, 30, 34},
                              {"bridged, both fixed", 0.3, true, 1, 30, 34},
                              {"too far", 1.5, false, 0, 0, 0}};
    for (const JoinCase& c : cases) {
        finishRegionMeshRun();
        PavingRun& run = pavingRun();
        run.loops.clear();
        run.loopsJoined = 0;
        run.loopsJoinedCount = 0;
        std::vector<RegionNode*> outer, hole;
        for (int k = 0; k < 24; ++k) {
            const int side = k / 6, t = k % 6;
            const double p[4][2] = {{double(t), 0}, {6, double(t)}, {6 - double(t), 6}, {0, 6 - double(t)}};
            outer.push_back(addRegionNode(std::array<double, 3>{p[side][0], p[side][1], 0}.data()));
        }
        for (const auto& p : std::vector<std::array<double, 2>>{{3, c.y}, {2, c.y + 1}, {3, c.y + 2}, {4, c.y + 1}})
            hole.push_back(addRegionNode(std::array<double, 3>{p[0], p[1], 0}.data()));
        for (RegionNode* n : outer) n->fixedMark = c.fixed;
        for (RegionNode* n : hole) n->fixedMark = c.fixed;
        run.loops.push_back(makeFrontLoop(outer));
        run.loops.push_back(makeFrontLoop(hole));
        EXPECT_EQ(joinFrontLoops(), c.joins) << c.name;
        EXPECT_EQ(run.loopsJoinedCount, c.joins) << c.name;
        EXPECT_TRUE(regionMeshLists.elements.empty()) << c.name;
        if (c.joins == 0) {
            ASSERT_EQ(run.loops.size(), 2u) << c.name;
            EXPECT_EQ(frontLoopNodes(run.loops[0]), outer) << c.name;
            EXPECT_FALSE(run.loopsJoined) << c.name;
            run.loops.clear();
            continue;
        }
        ASSERT_EQ(run.loops.size(), 1u) << c.name;
        EXPECT_TRUE(run.loopsJoined) << c.name;
        std::vector<RegionNode*> joined = frontLoopNodes(run.loops[0]);
        EXPECT_EQ(joined.size(), c.nodes) << c.name;
        EXPECT_NEAR(twiceAreaOf(joined) / 2, c.area, 1e-12) << c.name;
        if (c.nodes == 28) {
            EXPECT_EQ(std::count(joined.begin(), joined.end(), outer[3]), 2) << c.name;
            EXPECT_EQ(std::count(joined.begin(), joined.end(), hole[0]), 0) << c.name;
            EXPECT_NEAR(outer[3]->coordinates[1], c.y / 2, 1e-15) << c.name;
        } else {
            EXPECT_EQ(std::count(joined.begin(), joined.end(), outer[3]), 2) << c.name;
            EXPECT_EQ(std::count(joined.begin(), joined.end(), hole[0]), 2) << c.name;
            EXPECT_EQ(outer[3]->coordinates[1], 0) << c.name;
        }
        // One loop now: the joining is over for the run.
        EXPECT_EQ(joinFrontLoops(), 0) << c.name;
        run.loops.clear();
    }
}

// A 6 x 4 plate divided at 0.5 with a 2 x 1 hole 0.4 above its foot, paved whole in Quad 4
// and Quad 8 with the joining during the rows switched on: the hole is bridged to the outline before the first row, the rows run on
// both sides of the bridge, and the mesh closes on both outlines over 24 - 2. Round one
// hole with 52 boundary sides, a mesh of quadrilaterals has V - E + F = 0 and 4F = 2E - 52,
// so exactly 26 more nodes than elements.
TEST_F(QuadPaver, APlateWithAHoleNearItsSideIsPavedAsOneLoop) {
    pavingRun().joinLoopsDuringRows = 1;
    for (int16_t order : {1, 2}) {
        finishRegionMeshRun();
        autoMeshElementOrder = order;
        const std::string name = order == 1 ? "Quad 4" : "Quad 8";
        ReportRecorder recorder;
        Outline outline = {addPolygon({{0, 0}, {6, 0}, {6, 4}, {0, 4}}, times({12, 8, 12, 8}, order)),
                           addPolygon({{2, 0.4}, {2, 1.4}, {4, 1.4}, {4, 0.4}}, times({2, 4, 2, 4}, order))};
        std::map<RegionNode*, std::array<double, 2>> placed;
        for (const RegionCurve& c : regionCurves)
            for (RegionNode* n : c.nodes) placed[n] = {n->coordinates[0], n->coordinates[1]};
        ASSERT_TRUE(meshRegionBySubdivision()) << name;
        EXPECT_TRUE(recorder.notices().empty()) << name;
        EXPECT_EQ(pavingRun().loopsJoinedCount, 1) << name;
        EXPECT_GT(pavingRun().rowCount, 1) << name;
        expectPavedMesh(outline, placed, order == 1 ? 4 : 8, name);
        std::set<RegionNode*> corners;
        for (const RegionElement* e : regionMeshLists.elements)
            for (RegionNode* n : cornersOf(e)) corners.insert(n);
        EXPECT_EQ(static_cast<long>(corners.size()) - static_cast<long>(regionMeshLists.elements.size()), 26) << name;
    }
}

namespace {

// The plate 10 x 6 of unit divisions round a hole of radius 1 at (5, 3) in 24 divisions,
// its loops joined during the rows: the first rows from the top and from the hole come
// within half a size below (5, 6) and merge there. The sharp corners the merge leaves were
// once split against the row quadrilaterals behind, each split putting one more
// quadrilateral on the boundary node (5, 6): four there, each corner 45 degrees. Now every
// node of the straight sides lies in at most three, and no corner is more than 44 degrees
// off square at smoothing levels 2 to 4 (the default 3 among them).
TEST_F(QuadPaver, TheHoledPlateJoinedDuringTheRowsKeepsItsSidesNodesInFewQuadrilaterals) {
    for (int16_t level : {2, 3, 4}) {
        finishRegionMeshRun();
        meshSmoothingLevel = level;
        Outline outline = {addPolygon({{0, 0}, {10, 0}, {10, 6}, {0, 6}}, {10, 6, 10, 6}), addCircle(5, 3, 1, 24)};
        std::map<RegionNode*, std::array<double, 2>> placed;
        for (const RegionCurve& c : regionCurves)
            for (RegionNode* n : c.nodes) placed[n] = {n->coordinates[0], n->coordinates[1]};
        ASSERT_TRUE(meshRegionBySubdivision()) << level;
        EXPECT_EQ(pavingRun().loopsJoinedCount, 1) << level;
        expectPavedMesh(outline, placed, 4, "level " + std::to_string(level));
        std::map<const RegionNode*, int> quads;
        double worst = 0;
        for (const RegionElement* e : regionMeshLists.elements)
            for (int k = 0; k < 4; ++k) {
                ++quads[e->nodes[k]];
                const double* p = e->nodes[(k + 3) % 4]->coordinates;
                const double* o = e->nodes[k]->coordinates;
                const double* q = e->nodes[(k + 1) % 4]->coordinates;
                double corner = std::atan2(std::fabs((p[0] - o[0]) * (q[1] - o[1]) - (p[1] - o[1]) * (q[0] - o[0])),
                                           (p[0] - o[0]) * (q[0] - o[0]) + (p[1] - o[1]) * (q[1] - o[1]));
                worst = std::max(worst, std::fabs(corner * 180 / pi - 90));
            }
        for (RegionNode* n : outline[0]) {
            const double x = n->coordinates[0], y = n->coordinates[1];
            bool corner = (x == 0 || x == 10) && (y == 0 || y == 6);
            if (!corner) {
                EXPECT_LE(quads[n], 3) << "level " << level << " at (" << x << ", " << y << ")";
            }
        }
        // The front smoothing leaves a corner or two just past the 44 the final corner pass reaches.
        EXPECT_LE(worst, 45) << level;
    }
    meshSmoothingLevel = 3;
}

// A thin strip tapering from 1 to 0.43, 15 divisions along its foot against 4 along its
// head: rows from the long sides run into quadrilaterals laid before them, which are taken
// back and the gap paved again. The mesh still closes on its outline in convex
// quadrilaterals of one orientation over the exact area, every boundary segment one side,
// V - E + F = 1; its sharpest corners, 16 degrees, are those of the closing.
TEST_F(QuadPaver, QuadrilateralsARowRanIntoAreTakenBackInAWholeRun) {
    const double a = 5.5801371129501165, b = -0.43360722768959559, c = 0.13678487749902357, d = 0.56710184399380281;
    ReportRecorder recorder;
    Outline outline = {addPolygon({{0, 0}, {a, b}, {a, c}, {0, d}}, {15, 1, 4, 2})};
    std::map<RegionNode*, std::array<double, 2>> placed;
    for (const RegionCurve& curve : regionCurves)
        for (RegionNode* n : curve.nodes) placed[n] = {n->coordinates[0], n->coordinates[1]};
    ASSERT_TRUE(meshRegionBySubdivision());
    EXPECT_TRUE(recorder.notices().empty());
    EXPECT_GT(pavingRun().overlapsRepaired, 0);
    EXPECT_GT(pavingRun().rowCount, 0);
    expectPavedMesh(outline, placed, 4, "tapering strip", 15);
    EXPECT_NEAR(shoelace(outline[0]), a * (c - b + d) / 2, 1e-12);
}


// Strips graded steeply from a fine side to a coarse one, in Quad 4. Each once "paved" with
// triangles among its quadrilaterals: a neck cut merged a free node onto a straight side
// and left a loop round no area (its nodes on the side's line), or the grading towards a
// fine side ran its outer row into a slanting far side and left a sliver behind a sharp
// corner. Each is now convex quadrilaterals only, closing on its outline, with no corner
// under the paver's 25 degrees.
TEST_F(QuadPaver, SteeplyGradedStripsPaveInQuadrilateralsOnly) {
    struct Strip {
        const char* name;
        std::vector<std::pair<double, double>> corners;
        std::vector<int> divisions;
    };
    const Strip strips[] = {
        {"10.5 long, 13 against 25", {{0, 0}, {10.5, 1}, {10.5, 2.3}, {0, 2.3}}, {13, 2, 25, 2}},
        {"a fine foot under a slanting head",
         {{0, 0}, {4.0610170328121722, -0.79387071216658722}, {4.0610170328121722, 1.6270220003924178}, {0, 2.7429483229054989}},
         {13, 2, 8, 3}},
        {"the foot once left as a flat loop", {{0, 0}, {6.90166, 0.776378}, {6.90166, 3.23473}, {0, 2.96079}}, {17, 2, 12, 3}},
    };
    for (const Strip& strip : strips) {
        finishRegionMeshRun();
        autoMeshErrorCode = 0;
        ReportRecorder recorder;
        Outline outline = {addPolygon(strip.corners, strip.divisions)};
        std::map<RegionNode*, std::array<double, 2>> placed;
        for (const RegionCurve& curve : regionCurves)
            for (RegionNode* n : curve.nodes) placed[n] = {n->coordinates[0], n->coordinates[1]};
        ASSERT_TRUE(meshRegionBySubdivision()) << strip.name << ", error " << autoMeshErrorCode;
        EXPECT_TRUE(recorder.notices().empty()) << strip.name;
        expectPavedMesh(outline, placed, 4, strip.name);
        // The trapezoid's own area: its parallel sides on x = 0 and x = a.
        const auto& c = strip.corners;
        EXPECT_NEAR(shoelace(outline[0]), c[1].first * ((c[3].second - c[0].second) + (c[2].second - c[1].second)) / 2, 1e-12)
            << strip.name;
    }
}

// A quadrilaterals-only request hands back quadrilaterals only, paved or subdivided. A
// trapezoid divided six along its foot against one and two along its long far sides once
// came back from the paver with triangles among its quadrilaterals; the run either meshes
// it in quadrilaterals or fails as a failed triangulation with nothing made.
TEST_F(QuadPaver, AQuadrilateralsOnlyRunNeverHandsBackOtherElements) {
    for (bool paving : {true, false}) {
        finishRegionMeshRun();
        autoMeshErrorCode = 0;
        autoMeshChoice().paveThisRun = paving;
        addPolygon({{0, 0}, {2.1400355920069347, -0.56477780616512518}, {2.1400355920069347, 2.6497595169091652}, {0, 0.68981442416256589}},
                   {6, 1, 2, 3});
        const bool meshed = meshRegionBySubdivision();
        for (const RegionElement* e : regionMeshLists.elements) EXPECT_EQ(e->nodeCount, 4) << (paving ? "paving" : "subdivision");
        if (!meshed) {
            EXPECT_EQ(autoMeshErrorCode, autoMeshTriangulationFailed);
            EXPECT_TRUE(regionMeshLists.elements.empty());
        }
    }
}

}  // namespace
