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

#include <algorithm>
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
// A coarse hole in a fine square: the spread sizes grade the triangles from one to the other.
Outline squareRoundACoarseHole() { return {addPolygon({{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}, {40, 40, 40, 40}), addCircle(0, 0, 3, 12)}; }

struct RegionCase {
    const char* name;
    Outline (*build)();
};
const RegionCase regionCases[] = {{"square", square},
                                  {"L-shape", lShape},
                                  {"circle", circle},
                                  {"circle with a hole", circleWithHole},
                                  {"plate with two holes", plateWithTwoHoles},
                                  {"square round a coarse hole", squareRoundACoarseHole}};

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
        triangleFrontRun().useSizeGrid = 1;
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


// A front growing outward round a hole spreads its rows; unless nodes come into them, the
// triangles far from the hole stretch along the front and too few of them fill the
// region. Every boundary divided at one size h: the triangle count stays near that of
// equilateral triangles of side h over the area, and 95 % of the triangles keep their
// longest side within 1.2 of their shortest (a row spread by a tenth gives 1.1 already).
TEST_F(TriaPaver, AFrontGrowingRoundAHoleKeepsTheSizeInItsRows) {
    struct HoleCase {
        const char* name;
        double half;     // the square from -half to half
        double radius;   // the hole's, at its centre
        double size;
    };
    const HoleCase cases[] = {
        {"a hole of 20 sizes' radius, 20 sizes from the sides", 2, 1, 0.05},
        {"a hole of 20 sizes' radius, 40 sizes from the sides", 1.5, 0.5, 0.025},
        {"a hole of 6 sizes' radius, 44 sizes from the sides", 2, 0.25, 0.04},
    };
    for (const HoleCase& c : cases) {
        finishRegionMeshRun();
        int side = static_cast<int>(std::lround(2 * c.half / c.size));
        int round = static_cast<int>(std::lround(2 * pi * c.radius / c.size));
        addPolygon({{-c.half, -c.half}, {c.half, -c.half}, {c.half, c.half}, {-c.half, c.half}}, {side, side, side, side});
        addCircle(0, 0, c.radius, round);
        ASSERT_TRUE(meshRegionBySubdivision()) << c.name;
        double area = 4 * c.half * c.half - pi * c.radius * c.radius;
        double equilateral = area / (std::sqrt(3.0) / 4 * c.size * c.size);
        double count = static_cast<double>(regionMeshLists.elements.size());
        std::vector<double> ratios;
        for (const RegionElement* e : regionMeshLists.elements) {
            double sides[3];
            for (int k = 0; k < 3; ++k)
                sides[k] = std::hypot(e->nodes[(k + 1) % 3]->coordinates[0] - e->nodes[k]->coordinates[0],
                                      e->nodes[(k + 1) % 3]->coordinates[1] - e->nodes[k]->coordinates[1]);
            ratios.push_back(*std::max_element(sides, sides + 3) / *std::min_element(sides, sides + 3));
        }
        std::sort(ratios.begin(), ratios.end());
        EXPECT_NEAR(count / equilateral, 1, 0.04) << c.name << ": " << count << " triangles for " << equilateral;
        EXPECT_LT(ratios[ratios.size() * 95 / 100], 1.2) << c.name;
    }
}

// The run's size field over nodes of the given size, for the placement cases.
void useSizeNodes(const std::vector<RegionNode*>& nodes, double size) {
    releaseTriangleFront();
    for (RegionNode* n : nodes) n->targetSpacing = size, n->fixedMark = 1;
    triangleFrontRun().sizeNodes = nodes;
}

std::vector<std::array<const RegionNode*, 3>> runTriangles() {
    std::vector<std::array<const RegionNode*, 3>> list;
    for (const RegionElement* t : triangleFrontRun().triangles) list.push_back({t->nodes[0], t->nodes[1], t->nodes[2]});
    return list;
}

TEST_F(TriaPaver, NewNodesStandWhereTheEquilateralTriangleAndTheSquareCornerPutThem) {
    const double s = 0.7;
    // An edge of length s in a field of size s: the apex 0.866 s along the inward normal
    // of its middle, whichever way the edge runs.
    struct ApexCase {
        double ax, ay, bx, by;
    };
    const ApexCase apexCases[] = {{0, 0, s, 0}, {1, 1, 1, 1 + s}, {2, 0, 2 - s * 0.6, s * 0.8}};
    for (const ApexCase& c : apexCases) {
        RegionNode* a = at(c.ax, c.ay);
        RegionNode* b = at(c.bx, c.by);
        useSizeNodes({a, b}, s);
        TriaFrontEdge edge{};
        edge.start = a, edge.end = b;
        double apex[2];
        computeTriangleApex(&edge, apex);
        double nx = -(c.by - c.ay) / s, ny = (c.bx - c.ax) / s;
        EXPECT_NEAR(apex[0], (c.ax + c.bx) / 2 + 0.866 * s * nx, 1e-12);
        EXPECT_NEAR(apex[1], (c.ay + c.by) / 2 + 0.866 * s * ny, 1e-12);
    }
    // A corner of pi/2 with both outer nodes of size s: the node at s sqrt 2 on the
    // bisector, the square's fourth corner.
    RegionNode* a = at(0, s);
    RegionNode* b = at(0, 0);
    RegionNode* c = at(s, 0);
    useSizeNodes({a, b, c}, s);
    double angle = computeFrontAngle(a->coordinates, b->coordinates, c->coordinates);
    EXPECT_NEAR(angle, pi / 2, 1e-15);
    double p[2];
    computeWideAngleNode(a, b, c, angle, p);
    EXPECT_NEAR(std::hypot(p[0], p[1]), s * std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(p[0], s, 1e-12);
    EXPECT_NEAR(p[1], s, 1e-12);
    releaseTriangleFront();
}

TEST_F(TriaPaver, SmallLoopsAreClosedByTheirTemplates) {
    // A square splits along node 1 - node 3 (equal diagonals); a rhombus along its shorter one.
    struct QuadCase {
        std::vector<std::pair<double, double>> corners;
        int first, second;   // the diagonal's nodes
    };
    const QuadCase quads[] = {{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, 3}, {{{0, 0}, {2, -1}, {4, 0}, {2, 1}}, 1, 3},
                              {{{0, 0}, {1, -2}, {2, 0}, {1, 2}}, 0, 2}};
    for (const QuadCase& q : quads) {
        std::vector<RegionNode*> nodes;
        for (auto [x, y] : q.corners) nodes.push_back(at(x, y));
        useSizeNodes(nodes, 1);
        ASSERT_TRUE(fillSmallPolygon(nodes.data(), 4));
        auto triangles = runTriangles();
        ASSERT_EQ(triangles.size(), 2u);
        int holding = 0;
        for (const auto& t : triangles) {
            EXPECT_GT(twiceArea(t[0]->coordinates, t[1]->coordinates, t[2]->coordinates), 0);
            holding += std::count(t.begin(), t.end(), nodes[static_cast<size_t>(q.first)]) &&
                       std::count(t.begin(), t.end(), nodes[static_cast<size_t>(q.second)]);
        }
        EXPECT_EQ(holding, 2) << "the diagonal " << q.first << "-" << q.second << " is not the split";
    }
    // A regular hexagon of side and size s: its opposite diagonal (2 s) is long, so six
    // triangles are fanned round a new node at its centre.
    const double s = 1.3;
    std::vector<RegionNode*> hexagon;
    for (int k = 0; k < 6; ++k) hexagon.push_back(at(5 + s * std::cos(k * pi / 3), 2 + s * std::sin(k * pi / 3)));
    useSizeNodes(hexagon, s);
    ASSERT_TRUE(fillSmallPolygon(hexagon.data(), 6));
    auto triangles = runTriangles();
    ASSERT_EQ(triangles.size(), 6u);
    ASSERT_EQ(triangleFrontRun().madeNodes.size(), 1u);
    const RegionNode* centre = triangleFrontRun().madeNodes[0];
    EXPECT_NEAR(centre->coordinates[0], 5, 1e-12);
    EXPECT_NEAR(centre->coordinates[1], 2, 1e-12);
    for (const auto& t : triangles) {
        EXPECT_EQ(std::count(t.begin(), t.end(), centre), 1);
        EXPECT_NEAR(twiceArea(t[0]->coordinates, t[1]->coordinates, t[2]->coordinates) / 2, std::sqrt(3.0) / 4 * s * s, 1e-12);
    }
    // Two nodes make nothing and succeed; seven are refused.
    releaseTriangleFront();
    EXPECT_TRUE(fillSmallPolygon(hexagon.data(), 2));
    EXPECT_TRUE(triangleFrontRun().triangles.empty());
    std::vector<RegionNode*> seven = hexagon;
    seven.push_back(at(6, 0));
    EXPECT_FALSE(fillSmallPolygon(seven.data(), 7));
    EXPECT_TRUE(triangleFrontRun().triangles.empty());
    releaseTriangleFront();
}

// A fan of m triangles round a free centre, its ring of free nodes held by a ring of 2m
// fixed nodes outside, so that each ring node has six triangles.
struct Fan {
    RegionNode* centre;
    std::vector<RegionNode*> ring, outer;
};
Fan makeFan(int m) {
    releaseTriangleFront();
    TriangleFrontRun& run = triangleFrontRun();
    Fan f;
    f.centre = at(0, 0);
    for (int k = 0; k < m; ++k) f.ring.push_back(at(std::cos(2 * pi * k / m), std::sin(2 * pi * k / m)));
    for (int k = 0; k < 2 * m; ++k) f.outer.push_back(at(2.2 * std::cos(pi * k / m), 2.2 * std::sin(pi * k / m)));
    for (RegionNode* n : f.outer) n->fixedMark = 1;
    f.centre->fixedMark = 0;
    run.madeNodes.push_back(f.centre);
    for (RegionNode* n : f.ring) n->fixedMark = 0, run.madeNodes.push_back(n);
    auto add = [&](RegionNode* a, RegionNode* b, RegionNode* c) {
        RegionElement* t = createRegionElement(3);
        t->nodes[0] = a, t->nodes[1] = b, t->nodes[2] = c;
        run.triangles.push_back(t);
    };
    auto r = [&](int k) { return f.ring[static_cast<size_t>((k % m + m) % m)]; };
    auto o = [&](int k) { return f.outer[static_cast<size_t>((k % (2 * m) + 2 * m) % (2 * m))]; };
    for (int k = 0; k < m; ++k) {
        add(f.centre, r(k), r(k + 1));
        add(r(k), o(2 * k), o(2 * k + 1));
        add(r(k), o(2 * k + 1), r(k + 1));
        add(r(k + 1), o(2 * k + 1), o(2 * k + 2));
    }
    return f;
}

size_t valenceOf(const RegionNode* n) {
    size_t v = 0;
    for (const RegionElement* t : triangleFrontRun().triangles) v += std::count(t->nodes, t->nodes + 3, n);
    return v;
}

double runArea() {
    double area = 0;
    for (const RegionElement* t : triangleFrontRun().triangles)
        area += twiceArea(t->nodes[0]->coordinates, t->nodes[1]->coordinates, t->nodes[2]->coordinates) / 2;
    return area;
}

TEST_F(TriaPaver, PoorlyConnectedNodesAreRemovedOrRelievedBySwaps) {
    // A free node of three triangles goes and one triangle covers its ring.
    releaseTriangleFront();
    TriangleFrontRun& run = triangleFrontRun();
    RegionNode* a = at(0, 0);
    RegionNode* b = at(3, 0);
    RegionNode* c = at(1, 2);
    RegionNode* p = at(1.2, 0.8);
    for (RegionNode* n : {a, b, c}) n->fixedMark = 1;
    p->fixedMark = 0;
    run.madeNodes = {p};
    auto add = [&](RegionNode* x, RegionNode* y, RegionNode* z) {
        RegionElement* t = createRegionElement(3);
        t->nodes[0] = x, t->nodes[1] = y, t->nodes[2] = z;
        run.triangles.push_back(t);
    };
    add(a, b, p), add(b, c, p), add(c, a, p);
    EXPECT_TRUE(removeLowValenceNodes());
    ASSERT_EQ(run.triangles.size(), 1u);
    EXPECT_TRUE(run.madeNodes.empty());
    EXPECT_NEAR(runArea(), 3, 1e-12);

    // A free node of four triangles goes; its ring splits along the shorter diagonal
    // (R1-R3 on a tie, as in a square).
    struct FourCase {
        std::array<std::pair<double, double>, 4> ring;
        int first, second;
    };
    const FourCase fours[] = {{{{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, 1, 3}, {{{{0, 0}, {3, -1}, {6, 0}, {3, 1}}}, 1, 3},
                              {{{{0, 0}, {1, -3}, {2, 0}, {1, 3}}}, 0, 2}};
    for (const FourCase& f : fours) {
        releaseTriangleFront();
        std::vector<RegionNode*> r;
        for (auto [x, y] : f.ring) r.push_back(at(x, y));
        for (RegionNode* n : r) n->fixedMark = 1;
        double cx = 0, cy = 0;
        for (RegionNode* n : r) cx += n->coordinates[0] / 4, cy += n->coordinates[1] / 4;
        RegionNode* q = at(cx, cy);
        q->fixedMark = 0;
        run.madeNodes = {q};
        for (int k = 0; k < 4; ++k) add(q, r[static_cast<size_t>(k)], r[static_cast<size_t>((k + 1) % 4)]);
        double area = runArea();
        EXPECT_TRUE(removeLowValenceNodes());
        ASSERT_EQ(run.triangles.size(), 2u);
        EXPECT_NEAR(runArea(), area, 1e-12);
        for (const RegionElement* t : run.triangles)
            EXPECT_TRUE(std::count(t->nodes, t->nodes + 3, r[static_cast<size_t>(f.first)]) &&
                        std::count(t->nodes, t->nodes + 3, r[static_cast<size_t>(f.second)]));
    }

    // An interior node of eight triangles gets one swap (to seven); one of seven none.
    for (int m : {8, 7}) {
        Fan fan = makeFan(m);
        double area = runArea();
        ASSERT_EQ(valenceOf(fan.centre), static_cast<size_t>(m));
        EXPECT_EQ(reduceHighValenceNodes(), m == 8) << m;
        EXPECT_EQ(valenceOf(fan.centre), 7u) << m;
        EXPECT_NEAR(runArea(), area, 1e-12) << m;
        for (const RegionElement* t : run.triangles)
            EXPECT_GT(twiceArea(t->nodes[0]->coordinates, t->nodes[1]->coordinates, t->nodes[2]->coordinates), 0) << m;
    }
    releaseTriangleFront();
}

// The last passes over the finished triangles: a diagonal swap where the other diagonal
// gives the pair a larger smallest angle, and the move of a node toward the equilateral
// apexes over its ring's sides.
TEST_F(TriaPaver, TheLastPassesSwapToLargerAnglesAndMoveNodesTowardEquilateralTriangles) {
    TriangleFrontRun& run = triangleFrontRun();
    auto add = [&](RegionNode* x, RegionNode* y, RegionNode* z) {
        RegionElement* t = createRegionElement(3);
        t->nodes[0] = x, t->nodes[1] = y, t->nodes[2] = z;
        run.triangles.push_back(t);
    };
    // Two triangles on the side B-C, A above and S below it.
    struct PairCase {
        const char* name;
        double halfWidth;       // B and C at (-w, 0) and (w, 0); A and S at (0, 1) and (0, -1)
        bool endsFixed;
        bool swapped;
    };
    const PairCase pairs[] = {
        {"a flat rhombus takes its short diagonal", 2, false, true},
        {"a square keeps its diagonal", 1, false, false},
        {"a side between two fixed nodes stays", 2, true, false},
    };
    for (const PairCase& c : pairs) {
        releaseTriangleFront();
        RegionNode* a = at(0, 1);
        RegionNode* b = at(-c.halfWidth, 0);
        RegionNode* cc = at(c.halfWidth, 0);
        RegionNode* sNode = at(0, -1);
        for (RegionNode* n : {a, b, cc, sNode}) n->fixedMark = 0;
        if (c.endsFixed) b->fixedMark = cc->fixedMark = 1;
        add(a, b, cc), add(sNode, cc, b);
        EXPECT_EQ(swapTowardRegularValences(), c.swapped ? 1 : 0) << c.name;
        bool acrossAS = std::all_of(run.triangles.begin(), run.triangles.end(), [&](const RegionElement* t) {
            return std::count(t->nodes, t->nodes + 3, a) && std::count(t->nodes, t->nodes + 3, sNode);
        });
        EXPECT_EQ(acrossAS, c.swapped) << c.name;
        EXPECT_NEAR(runArea(), 2 * c.halfWidth, 1e-12) << c.name;
        for (const RegionElement* t : run.triangles)
            EXPECT_GT(twiceArea(t->nodes[0]->coordinates, t->nodes[1]->coordinates, t->nodes[2]->coordinates), 0) << c.name;
    }

    // A free node off the centre of a regular hexagon of fixed nodes: the equilateral
    // apex over every side is the centre, so one round puts it there.
    releaseTriangleFront();
    std::vector<RegionNode*> hexagon;
    for (int k = 0; k < 6; ++k) hexagon.push_back(at(std::cos(pi * k / 3), std::sin(pi * k / 3)));
    for (RegionNode* n : hexagon) n->fixedMark = 1;
    RegionNode* centre = at(0.3, 0.2);
    centre->fixedMark = 0;
    run.madeNodes = {centre};
    for (size_t k = 0; k < 6; ++k) add(centre, hexagon[k], hexagon[(k + 1) % 6]);
    smoothTowardEquilateral(1);
    EXPECT_NEAR(centre->coordinates[0], 0, 1e-12);
    EXPECT_NEAR(centre->coordinates[1], 0, 1e-12);
    // The fixed nodes stay.
    EXPECT_NEAR(hexagon[1]->coordinates[0], 0.5, 1e-15);
    EXPECT_NEAR(hexagon[1]->coordinates[1], std::sqrt(3.0) / 2, 1e-15);
    releaseTriangleFront();
}

// A slit from the boundary into a square: the loop runs up the slit and back; triangles
// lie on one side of it, and its segments are the sides of one triangle on each side.
TEST_F(TriaPaver, ASlitIsMeshedOnBothSidesAndCrossedByNoTriangle) {
    std::vector<RegionNode*> loop;
    RegionNode* s0 = nullptr;
    RegionNode* s1 = at(2, 1);
    RegionNode* tip = at(2, 2);
    for (int k = 0; k < 4; ++k) loop.push_back(at(k, 0));
    s0 = loop[2];
    // (0,0) (1,0) (2,0) up the slit and back, on to (4,0) and round.
    std::vector<RegionNode*> ring{loop[0], loop[1], s0, s1, tip, s1, s0, loop[3]};
    for (int k = 0; k <= 4; ++k) ring.push_back(at(4, k));
    for (int k = 3; k >= 0; --k) ring.push_back(at(k, 4));
    for (int k = 3; k >= 1; --k) ring.push_back(at(0, k));
    ReportRecorder recorder;
    ASSERT_TRUE(meshRegionWithTriangles({ring}));
    std::set<std::pair<const RegionNode*, const RegionNode*>> outline;
    for (size_t i = 0; i < ring.size(); ++i) {
        RegionNode* a = ring[i];
        RegionNode* b = ring[(i + 1) % ring.size()];
        bool slit = a->coordinates[0] == 2 && b->coordinates[0] == 2;
        if (!slit) outline.insert(side(a, b));
    }
    std::vector<std::array<const RegionNode*, 3>> triangles;
    for (const RegionElement* e : regionMeshLists.elements) {
        triangles.push_back({e->nodes[0], e->nodes[1], e->nodes[2]});
        double lowest = 1e9, lo = 1e9, hi = -1e9;
        for (int k = 0; k < 3; ++k)
            lowest = std::min(lowest, e->nodes[k]->coordinates[1]), lo = std::min(lo, e->nodes[k]->coordinates[0]),
            hi = std::max(hi, e->nodes[k]->coordinates[0]);
        if (lowest < 2 - 1e-9) EXPECT_FALSE(lo < 2 - 1e-9 && hi > 2 + 1e-9) << "a triangle across the slit";
    }
    expectTriangleMesh(triangles, outline, 0, 16, "slit");
}

// A front that cannot close stalls: each stalled cycle loosens the limits by 1.1, and the
// cycle limit fails the run with a notice and nothing made.
TEST_F(TriaPaver, AStalledFrontLoosensItsLimitsAndFailsAtTheCycleLimit) {
    // Out and back along a line: no triangle fits.
    std::vector<RegionNode*> ring{at(0, 0), at(1, 0), at(2, 0), at(3, 0), at(4, 0), at(5, 0), at(6, 0), at(5, 0), at(4, 0), at(3, 0), at(2, 0), at(1, 0)};
    triangleFrontRun().cycleLimit = 3;
    ReportRecorder recorder;
    size_t tableBefore = regionMeshLists.nodeTable.size();
    EXPECT_FALSE(meshRegionWithTriangles({ring}));
    triangleFrontRun().cycleLimit = 0;
    EXPECT_NEAR(triangleFrontRun().growFactor, 1.331, 1e-12);
    EXPECT_NEAR(triangleFrontRun().shrinkFactor, 0.7513148009015777, 1e-12);
    EXPECT_TRUE(triangleFrontRun().frontRelaxed);
    ASSERT_EQ(recorder.notices().size(), 1u);
    EXPECT_EQ(recorder.notices()[0], "The triangle front did not close.");
    EXPECT_TRUE(regionMeshLists.elements.empty());
    EXPECT_EQ(regionMeshLists.nodeTable.size(), tableBefore);
}


// A coarse twelve-sided hole in a finely divided square, sized by inverse-square weights
// instead of the grid: its front grows in every cycle (each edge ten times the square's
// size), and four growing cycles in a row fail the run. The outline stands in a tilted
// plane: after the failure its nodes are back at their model places, and nothing is made.
TEST_F(TriaPaver, FourGrowingCyclesFailTheRunAndPutTheBoundaryBackInModelAxes) {
    Outline outline = {addPolygon({{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}, {80, 80, 80, 80}), addCircle(0, 0, 5, 12)};
    const double tilt = 0.5;
    std::map<RegionNode*, std::array<double, 3>> placed;
    for (const RegionCurve& c : regionCurves)
        for (RegionNode* n : c.nodes) {
            if (placed.count(n)) continue;
            double y = n->coordinates[1];
            n->coordinates[1] = y * std::cos(tilt), n->coordinates[2] = y * std::sin(tilt);
            placed[n] = {n->coordinates[0], n->coordinates[1], n->coordinates[2]};
        }
    triangleFrontRun().useSizeGrid = 0;
    ReportRecorder recorder;
    EXPECT_FALSE(meshRegionBySubdivision());
    EXPECT_EQ(triangleFrontRun().growingCycles, 4);
    EXPECT_EQ(autoMeshErrorCode, autoMeshTriangulationFailed);
    EXPECT_TRUE(recorder.notices().empty());
    EXPECT_TRUE(regionMeshLists.elements.empty());
    for (const auto& [node, p] : placed)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(node->coordinates[k], p[static_cast<size_t>(k)], 1e-12);
}


// Through the region mesher: a square with a slit from its bottom side and one with a free
// curve inside, in Tria 3 and Tria 6. Each curve standing in the region is run along on
// both sides: its sides are two triangles' each, its nodes shared, so V - E + F stays 1.
TEST_F(TriaPaver, SlitsAndFreeCurvesInTheRegionAreMeshedOnBothSides) {
    struct InnerCase {
        const char* name;
        bool attached;
    };
    for (int16_t order : {1, 2})
        for (InnerCase inner : {InnerCase{"slit", true}, InnerCase{"free curve", false}}) {
            finishRegionMeshRun();
            autoMeshElementOrder = order;
            RegionNode* c[5] = {at(0, 0), at(2, 0), at(4, 0), at(4, 4), at(0, 4)};
            std::vector<RegionNode*> loop;
            addLine(c[0], c[1], 4, &loop);
            addLine(c[1], c[2], 4, &loop);
            addLine(c[2], c[3], 8, &loop);
            addLine(c[3], c[4], 8, &loop);
            addLine(c[4], c[0], 8, &loop);
            if (inner.attached) addLine(c[1], at(2, 2.5), 6, nullptr);
            else addLine(at(1, 2.5), at(3, 1.5), 6, nullptr);
            const RegionCurve innerCurve = regionCurves.back();
            std::string label = std::string(inner.name) + (order == 1 ? " Tria 3" : " Tria 6");
            ReportRecorder recorder;
            ASSERT_TRUE(meshRegionBySubdivision()) << label;
            EXPECT_TRUE(recorder.notices().empty()) << label;
            std::set<std::pair<const RegionNode*, const RegionNode*>> outline;
            size_t step = order == 1 ? 1 : 2;
            for (size_t i = 0; i < loop.size(); i += step) outline.insert(side(loop[i], loop[(i + step) % loop.size()]));
            std::vector<std::array<const RegionNode*, 3>> corners;
            for (const RegionElement* e : regionMeshLists.elements) {
                ASSERT_EQ(static_cast<size_t>(e->nodeCount), 3 * step) << label;
                corners.push_back({e->nodes[0], e->nodes[step], e->nodes[2 * step]});
            }
            expectTriangleMesh(corners, outline, 0, 16, label);
            // The inner curve's sides are element sides.
            std::set<std::pair<const RegionNode*, const RegionNode*>> sides;
            for (const auto& t : corners)
                for (int k = 0; k < 3; ++k) sides.insert(side(t[k], t[(k + 1) % 3]));
            for (size_t i = step; i < innerCurve.nodes.size(); i += step)
                EXPECT_TRUE(sides.count(side(innerCurve.nodes[i - step], innerCurve.nodes[i]))) << label;
        }
}

}  // namespace
