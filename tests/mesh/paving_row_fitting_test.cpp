// Row fitting and length transitions of the quadrilateral paver: straight runs whose row
// has grown or shrunk by a known amount get their wedge or tuck at a place worked by
// hand; a transition splits the quadrilateral behind a corner of the front at 0.6 / 0.4;
// and regions whose rows grow round a hole or shrink inside a circle are paved with the
// fitting in convex quadrilaterals that close on the outline.
#include <gtest/gtest.h>

#include "tests/mesh/region_outlines.h"

#include "mesh/paving_row_fitting.h"
#include "mesh/quad_paver.h"
#include "mesh/region_mesh_records.h"
#include "mesh/region_mesher.h"
#include "mesh/region_subdivision.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace {

using namespace region_outlines;
using Point = std::array<double, 2>;

// A straight front of unit edges along y = 0 with its row at y = 1 starting at x0, row
// points spaced by the step given.
RowFitting straightRun(int edges, double x0, double step, double density) {
    std::vector<Point> front, row;
    for (int k = 0; k <= edges; ++k) front.push_back({double(k), 0}), row.push_back({x0 + step * k, 1});
    return makeRowFitting(front, row, std::vector<double>(static_cast<size_t>(edges), density), false);
}

void expectPoint(const Point& p, double x, double y, const char* what) {
    EXPECT_NEAR(p[0], x, 1e-12) << what;
    EXPECT_NEAR(p[1], y, 1e-12) << what;
}

TEST(PavingRowFitting, AGrownRowTakesAWedgeAndAShrunkOneATuckWherePlacedByHand) {
    // Four edges whose row segments are 1.5 against a size of 1: every pair is alike, so
    // the wedge goes to the middle node (2, 0); the old row point (2, 1) is its middle and
    // the two beside it close up to 0.6 of the way from their neighbours.
    RowFitting grown = straightRun(4, -1, 1.5, 1);
    ASSERT_TRUE(fitRowSegments(&grown));
    EXPECT_EQ(grown.wedgeCount, 1);
    EXPECT_EQ(grown.tuckCount, 0);
    for (int node : {0, 1, 3, 4}) EXPECT_EQ(grown.wedge[static_cast<size_t>(node)], -1) << node;
    ASSERT_GE(grown.wedge[2], 0);
    expectPoint(grown.points[static_cast<size_t>(grown.wedge[2])], 2, 1, "wedge middle");
    expectPoint(grown.points[static_cast<size_t>(grown.rowB[1])], 1.4, 1, "left of the wedge");
    expectPoint(grown.points[static_cast<size_t>(grown.rowA[2])], 2.6, 1, "right of the wedge");
    expectPoint(grown.points[static_cast<size_t>(grown.rowA[1])], 0.5, 1, "next along");
    expectPoint(grown.points[static_cast<size_t>(grown.rowB[2])], 3.5, 1, "next along");

    // Six edges whose row segments are 0.5 against 1: no wedge; on a first row no tuck
    // either, the row staying as it lay.
    RowFitting first = straightRun(6, 1.5, 0.5, 1);
    ASSERT_TRUE(fitRowSegments(&first));
    EXPECT_EQ(first.wedgeCount + first.tuckCount, 0);
    for (size_t k = 0; k < 7; ++k) expectPoint(first.points[k], 1.5 + 0.5 * static_cast<double>(k), 1, "first row");

    // Past the first row one tuck at the middle node (3, 0): the spare lengths of its two
    // edges go to the edges beside them (0.5 each, making them 1), the row points 3 and 5
    // walk to x = 3 and merge there; the rest keep their places.
    RowFitting shrunk = straightRun(6, 1.5, 0.5, 1);
    shrunk.tucksAllowed = 1;
    ASSERT_TRUE(fitRowSegments(&shrunk));
    EXPECT_EQ(shrunk.wedgeCount, 0);
    EXPECT_EQ(shrunk.tuckCount, 1);
    for (int node = 0; node <= 6; ++node) EXPECT_EQ(shrunk.tucked[static_cast<size_t>(node)], node == 3) << node;
    EXPECT_EQ(shrunk.rowB[2], -1);
    EXPECT_EQ(shrunk.rowA[3], -1);
    EXPECT_EQ(shrunk.rowA[2], shrunk.rowB[3]);
    expectPoint(shrunk.points[static_cast<size_t>(shrunk.rowA[2])], 3, 1, "merged");
    EXPECT_EQ(shrunk.rowB[1], shrunk.rowA[2]);
    EXPECT_EQ(shrunk.rowA[4], shrunk.rowB[3]);
    expectPoint(shrunk.points[static_cast<size_t>(shrunk.rowB[0])], 2, 1, "kept");
    expectPoint(shrunk.points[static_cast<size_t>(shrunk.rowA[5])], 4, 1, "kept");

    // At the wanted size nothing changes.
    RowFitting even = straightRun(6, 0, 1, 1);
    even.tucksAllowed = 1;
    ASSERT_TRUE(fitRowSegments(&even));
    EXPECT_EQ(even.wedgeCount + even.tuckCount, 0);
}

TEST(PavingRowFitting, TheRunHelpersMeetTheirClosedForms) {
    // The offset along the normal made the size: (1, 1) seen from (0, 0) at size 2 is (2, 2).
    double up[2] = {0, 1};
    Point p = placeRowNodeAtDensity({0, 0}, {1, 1}, up, 2);
    expectPoint(p, 2, 2, "placed at the size");
    // A closed run of 8 rotated to bring entry 6 to the middle (position 4).
    std::vector<int32_t> loop = {0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(rotateEdgeRun(&loop, true, 6), 4);
    EXPECT_EQ(loop[4], 6);
    EXPECT_EQ(loop[0], 2);
    std::vector<int32_t> open = {0, 1, 2};
    EXPECT_EQ(rotateEdgeRun(&open, false, 2), -1);
    EXPECT_EQ(open[0], 0);
    // The split of 0..3 is 1; of 0..4, 2 unless the first half has grown more.
    RowFitting f = straightRun(5, 0, 1, 1);
    std::vector<int32_t> all = {0, 1, 2, 3, 4};
    f.segment = {1, 1, 1, 1, 1}, f.allotted = f.segment;
    EXPECT_EQ(chooseRunSplitIndex(f, all, 0, 3), 1);
    EXPECT_EQ(chooseRunSplitIndex(f, all, 0, 4), 2);
    f.segment = {2, 1, 1, 1, 1};
    EXPECT_EQ(chooseRunSplitIndex(f, all, 0, 4), 1);
    // The spare 0.5 of the pair at 2, 3 goes to the shortfalls next to it, then outwards.
    f.segment = {0.6, 0.8, 0.5, 0.3, 0.9, 0.5}, f.density = {1, 1, 1, 1, 1, 1};
    f.allotted = f.segment;
    std::vector<int32_t> six = {0, 1, 2, 3, 4, 5};
    distributeRowLength(&f, six, 2, 0, 5);
    EXPECT_NEAR(f.allotted[1], 1.0, 1e-12);
    EXPECT_NEAR(f.allotted[0], 0.9, 1e-12);
    EXPECT_NEAR(f.allotted[4], 1.0, 1e-12);
    EXPECT_NEAR(f.allotted[5], 0.7, 1e-12);
}

class LengthTransition : public ::testing::Test {
protected:
    void SetUp() override { finishRegionMeshRun(); }
    void TearDown() override { finishRegionMeshRun(); }
    static RegionNode* node(double x, double y) {
        double xyz[3] = {x, y, 0};
        return addRegionNode(xyz);
    }
    static void quad(std::array<RegionNode*, 4> n) {
        RegionElement* e = createRegionElement(4);
        for (int k = 0; k < 4; ++k) e->nodes[k] = n[static_cast<size_t>(k)];
        appendRegionElement(e);
    }
    static FrontLoop loopThrough(const std::vector<RegionNode*>& nodes) {
        FrontLoop loop = makeFrontLoop(nodes);
        for (FrontEdge& e : loop.edges) e.row = 1;
        return loop;
    }
    // Every element convex and counter-clockwise; their areas' sum.
    static double convexArea() {
        double area = 0;
        for (const RegionElement* e : regionMeshLists.elements) {
            double twice = 0;
            for (int k = 0; k < 4; ++k) {
                const double* a = e->nodes[k]->coordinates;
                const double* b = e->nodes[(k + 1) % 4]->coordinates;
                const double* c = e->nodes[(k + 2) % 4]->coordinates;
                EXPECT_GT((b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]), 0);
                twice += a[0] * b[1] - b[0] * a[1];
            }
            area += twice / 2;
        }
        return area;
    }
};

// The front comes down a 30 degree wedge to P = (0, 2) on a short edge of 0.8 and runs on
// along two sides of the 2 x 2 square behind it, P -> Q = (2, 2) -> R = (2, 0): the long
// side after the short one takes a transition, the square splitting into three round
// M = (1, 1) with N1 = (1.2, 2) and N2 = (2, 1.2) on the front.
TEST_F(LengthTransition, TheQuadrilateralBehindACornerSplitsInThreeAtSixTenths) {
    RegionNode* x = node(0, 0);
    RegionNode* r = node(2, 0);
    RegionNode* q = node(2, 2);
    RegionNode* p = node(0, 2);
    quad({x, r, q, p});
    const double c30 = std::cos(pi / 6), s30 = std::sin(pi / 6);
    RegionNode* b = node(0.8 * c30, 2 + 0.8 * s30);
    RegionNode* a = node(4, -1);
    FrontLoop loop = loopThrough({b, p, q, r, a});
    EXPECT_EQ(balanceFrontEdgeLengths(&loop, 0), 1);
    ASSERT_EQ(regionMeshLists.elements.size(), 3u);
    EXPECT_NEAR(convexArea(), 4, 1e-12);
    std::vector<RegionNode*> around = frontLoopNodes(loop);
    ASSERT_EQ(around.size(), 7u);
    EXPECT_EQ(around[0], b);
    EXPECT_EQ(around[1], p);
    EXPECT_EQ(around[3], q);
    EXPECT_EQ(around[5], r);
    EXPECT_NEAR(around[2]->coordinates[0], 1.2, 1e-12);
    EXPECT_NEAR(around[2]->coordinates[1], 2, 1e-12);
    EXPECT_NEAR(around[4]->coordinates[0], 2, 1e-12);
    EXPECT_NEAR(around[4]->coordinates[1], 1.2, 1e-12);
    std::set<std::pair<double, double>> places;
    for (const RegionElement* e : regionMeshLists.elements)
        for (int k = 0; k < 4; ++k) places.insert({e->nodes[k]->coordinates[0], e->nodes[k]->coordinates[1]});
    EXPECT_TRUE(places.count({1, 1}));
    EXPECT_EQ(places.size(), 7u);
    for (size_t k = 1; k <= 4; ++k) EXPECT_TRUE(loop.edges[k].transitionDone) << k;
    // N1, N2 and Q are the transition's: the front smoothing never moves them; P and R stay plain.
    for (size_t k : {2, 3, 4}) EXPECT_TRUE(around[k]->cornerInserted) << k;
    for (size_t k : {0, 1, 5, 6}) EXPECT_FALSE(around[k]->cornerInserted) << k;
    // Done once: a second pass finds the transition made and leaves it.
    EXPECT_EQ(balanceFrontEdgeLengths(&loop, 0), 0);
    EXPECT_EQ(regionMeshLists.elements.size(), 3u);
}

// Two squares side by side behind the front share the node S below Q. Where the front
// runs straight the quadrilateral round Q would have a straight corner there, so nothing
// is made; where the region turns past a half turn at Q (the front P -> Q -> R bending
// down by 0.3 each side) Q keeps a kite (N1, S, N2, Q) with N1 and N2 at 0.6 / 0.4, one
// more element over the same area.
TEST_F(LengthTransition, TwoElementsSharingANodeTakeAKiteOnlyWhereItIsConvex) {
    {
        RegionNode* a = node(0, 0);
        RegionNode* s = node(1, 0);
        RegionNode* c = node(2, 0);
        RegionNode* p = node(0, 1);
        RegionNode* q = node(1, 1);
        RegionNode* r = node(2, 1);
        quad({a, s, q, p});
        quad({s, c, r, q});
        FrontLoop loop = loopThrough({p, q, r, node(1, 3)});
        EXPECT_FALSE(makeLengthTransition(&loop, 0, true, 0));
        EXPECT_EQ(regionMeshLists.elements.size(), 2u);
        EXPECT_EQ(loop.edges.size(), 4u);
    }
    finishRegionMeshRun();
    RegionNode* q = node(0, 0);
    RegionNode* p = node(-1, -0.3);
    RegionNode* r = node(1, -0.3);
    RegionNode* s = node(0, -1);
    quad({node(-1, -1.3), s, q, p});
    quad({s, node(1, -1.3), r, q});
    const double before = convexArea();
    FrontLoop loop = loopThrough({p, q, r, node(0, 3)});
    ASSERT_TRUE(makeLengthTransition(&loop, 0, true, 0));
    ASSERT_EQ(regionMeshLists.elements.size(), 3u);
    EXPECT_NEAR(convexArea(), before, 1e-12);
    std::vector<RegionNode*> around = frontLoopNodes(loop);
    ASSERT_EQ(around.size(), 6u);
    EXPECT_EQ(around[0], p);
    EXPECT_EQ(around[2], q);
    EXPECT_EQ(around[4], r);
    EXPECT_NEAR(around[1]->coordinates[0], -0.4, 1e-12);
    EXPECT_NEAR(around[1]->coordinates[1], -0.12, 1e-12);
    EXPECT_NEAR(around[3]->coordinates[0], 0.4, 1e-12);
    EXPECT_NEAR(around[3]->coordinates[1], -0.12, 1e-12);
    const RegionElement* kite = regionMeshLists.elements[2];
    std::set<RegionNode*> corners(kite->nodes, kite->nodes + 4);
    EXPECT_EQ(corners, (std::set<RegionNode*>{around[1], s, around[3], q}));
}

class FrontSmoothing : public LengthTransition {
protected:
    void TearDown() override {
        pavingRun().loops.clear();
        LengthTransition::TearDown();
    }
    static void expectAt(const RegionNode* n, double x, double y, const std::string& what) {
        EXPECT_NEAR(n->coordinates[0], x, 1e-12) << what;
        EXPECT_NEAR(n->coordinates[1], y, 1e-12) << what;
    }
};

// A front node N = (1.3, 1.2) of the single quadrilateral (0,0) (1,0) N (0,1) is moved to
// the square's fourth corner (1, 1), unless its kind or place keeps it: made by the row
// just laid (its mark cleared after), put in by a transition or a corner split, fixed, kept
// by a template, on three front edges or more, or in a quadrilateral older than the row.
TEST_F(FrontSmoothing, ANodeOfOneQuadrilateralGoesToTheSquaresCornerUnlessItsKindKeepsIt) {
    struct Case {
        const char* name;
        void (*mark)(RegionNode*);
        bool secondLoop, olderRow, moves;
    };
    const Case cases[] = {
        {"free", [](RegionNode*) {}, false, false, true},
        {"made by the last row", [](RegionNode* n) { n->rowNew = 1; }, false, false, false},
        {"put in by a transition", [](RegionNode* n) { n->cornerInserted = 1; }, false, false, false},
        {"fixed", [](RegionNode* n) { n->fixedMark = 1; }, false, false, false},
        {"kept by a template", [](RegionNode* n) { n->placedMark = 1; }, false, false, false},
        {"on four front edges", [](RegionNode*) {}, true, false, false},
        {"in an older row only", [](RegionNode*) {}, false, true, false},
    };
    for (const Case& c : cases) {
        finishRegionMeshRun();
        RegionNode* o = node(0, 0);
        RegionNode* a = node(1, 0);
        RegionNode* n = node(1.3, 1.2);
        RegionNode* b = node(0, 1);
        quad({o, a, n, b});
        o->fixedMark = a->fixedMark = b->fixedMark = 1;
        c.mark(n);
        pavingRun().loops = {loopThrough({a, n, b})};
        if (c.secondLoop) pavingRun().loops.push_back(loopThrough({n, node(3, 3), node(2, 3)}));
        EXPECT_EQ(smoothFrontNodes(c.olderRow ? 1 : 0), c.moves ? 1 : 0) << c.name;
        if (c.moves) expectAt(n, 1, 1, c.name);
        else expectAt(n, 1.3, 1.2, c.name);
        EXPECT_FALSE(n->rowNew) << c.name;
        // The front's edges measured again.
        EXPECT_NEAR(pavingRun().loops[0].edges[0].length, std::hypot(n->coordinates[0] - 1, n->coordinates[1]), 1e-12) << c.name;
    }
}

// N = (1.2, 0.9) between the quadrilaterals (0,0) (1,0) N (0,1) and (1,0) (2,1/2) (2,1) N,
// which share C = (1,0), keeps its distance d = sqrt(0.85) to C. A plain node turns to the
// mean of the two parallelogram points, (1, 1) and (1, 1/2): straight above C at (1, d).
// A wedge's row end stands square to the line through the far corners (0,0), C, (2,1/2),
// which bends by t = atan(1/2) at C: at C + d (-sin(t/2), cos(t/2)).
TEST_F(FrontSmoothing, ANodeBetweenTwoQuadrilateralsKeepsItsDistanceAndAWedgeEndIsSquared) {
    const double d = std::sqrt(0.85), t = std::atan(0.5);
    for (bool square : {false, true}) {
        finishRegionMeshRun();
        RegionNode* n = node(1.2, 0.9);
        RegionNode* c = node(1, 0);
        RegionNode* top = node(0, 1);
        RegionNode* right = node(2, 1);
        RegionNode* o = node(0, 0);
        RegionNode* far = node(2, 0.5);
        quad({o, c, n, top});
        quad({c, far, right, n});
        for (RegionNode* fixed : {o, c, far, top, right}) fixed->fixedMark = 1;
        n->squareCorner = square;
        pavingRun().loops = {loopThrough({top, n, right})};
        EXPECT_EQ(smoothFrontNodes(0), 1) << square;
        if (square) expectAt(n, 1 - d * std::sin(t / 2), d * std::cos(t / 2), "squared");
        else expectAt(n, 1, d, "plain");
        EXPECT_GT(convexArea(), 0);
    }
}

// One row laid round a hole of 16 sides (the region outside it): it grows by over 0.4 of
// its size where pairs of row segments meet, so the fitting puts wedges in. Each wedge's
// first row end keeps its wedge node, both row ends are marked to be squared and the wedge
// node, made by this row, to stay: the wedge quadrilateral runs front node, last row end,
// wedge node, first row end. The smoothing after leaves the wedge nodes where they are and
// clears their mark; the row ends keep their distance to the node their quadrilaterals share.
TEST_F(FrontSmoothing, AWedgeOfARowRoundAHoleMarksItsNodesAndTheSmoothingKeepsThem) {
    pavingRun().rowFitting = 1;
    std::vector<RegionNode*> hole;
    for (int k = 0; k < 16; ++k) hole.push_back(node(std::cos(-2 * pi * k / 16), std::sin(-2 * pi * k / 16)));
    for (RegionNode* h : hole) h->fixedMark = 1;
    FrontLoop loop = makeFrontLoop(hole);
    // Sized under the edges (2 sin(pi / 16) = 0.39), so the row's segments exceed their size.
    for (FrontEdge& e : loop.edges) e.density = 0.3;
    const int32_t before = pavingRun().wedgesMade;
    ASSERT_TRUE(layFrontRow(&loop, {}));
    const int32_t wedges = pavingRun().wedgesMade - before;
    ASSERT_GT(wedges, 0);
    std::vector<RegionNode*> firsts;
    for (RegionNode* n : regionMeshLists.nodeTable)
        if (n->wedgeNode) firsts.push_back(n);
    ASSERT_EQ(static_cast<int32_t>(firsts.size()), wedges);
    std::map<RegionNode*, std::array<double, 2>> wedgeNodes;
    std::map<RegionNode*, std::pair<RegionNode*, double>> ends;   // row end: the shared node, distance
    for (RegionNode* f : firsts) {
        RegionNode* w = f->wedgeNode;
        EXPECT_TRUE(f->squareCorner);
        EXPECT_TRUE(w->rowNew);
        EXPECT_FALSE(w->squareCorner);
        const RegionElement* wedge = nullptr;
        for (const RegionElement* e : regionMeshLists.elements)
            if (e->nodes[3] == f && e->nodes[2] == w) wedge = e;
        ASSERT_NE(wedge, nullptr);
        EXPECT_TRUE(wedge->nodes[0]->fixedMark);
        EXPECT_TRUE(wedge->nodes[1]->squareCorner);
        wedgeNodes[w] = {w->coordinates[0], w->coordinates[1]};
        for (RegionNode* end : {f, wedge->nodes[1]}) {
            std::vector<const RegionElement*> around;
            for (const RegionElement* e : regionMeshLists.elements)
                if (std::find(e->nodes, e->nodes + 4, end) != e->nodes + 4) around.push_back(e);
            ASSERT_EQ(around.size(), 2u);
            for (int k = 0; k < 4; ++k) {
                RegionNode* s = around[0]->nodes[k];
                if (s != end && std::find(around[1]->nodes, around[1]->nodes + 4, s) != around[1]->nodes + 4)
                    ends[end] = {s, std::hypot(end->coordinates[0] - s->coordinates[0], end->coordinates[1] - s->coordinates[1])};
            }
        }
    }
    pavingRun().loops = {loop};
    EXPECT_GT(smoothFrontNodes(0), 0);
    for (const auto& [w, p] : wedgeNodes) {
        expectAt(w, p[0], p[1], "a wedge node");
        EXPECT_FALSE(w->rowNew);
    }
    for (const auto& [end, shared] : ends)
        EXPECT_NEAR(std::hypot(end->coordinates[0] - shared.first->coordinates[0], end->coordinates[1] - shared.first->coordinates[1]),
                    shared.second, 1e-12);
    EXPECT_GT(convexArea(), 0);
}

using LoopCutting = LengthTransition;

// A 4 x 1 strip of unit sides, ten nodes: the shortest cut against the arc it spans is the
// unit chord x = 2 halving it (1 / 5); each half is a hexagon that its template closes in
// two unit squares, so four unit squares on the loop's own nodes. An odd loop and one of
// more than 22 nodes are refused with nothing made.
TEST_F(LoopCutting, AStripIsCutIntoHexagonsThatCloseInUnitSquares) {
    std::vector<RegionNode*> strip;
    for (int x = 0; x <= 4; ++x) strip.push_back(node(x, 0));
    for (int x = 4; x >= 0; --x) strip.push_back(node(x, 1));
    const size_t nodes = regionMeshLists.nodeTable.size();
    ASSERT_TRUE(cutLoopIntoClosablePieces(strip.data(), 10));
    EXPECT_EQ(regionMeshLists.nodeTable.size(), nodes);
    ASSERT_EQ(regionMeshLists.elements.size(), 4u);
    EXPECT_NEAR(convexArea(), 4, 1e-12);
    std::set<double> lefts;
    for (const RegionElement* e : regionMeshLists.elements) {
        double x0 = 1e9;
        for (int k = 0; k < 4; ++k) {
            const double* a = e->nodes[k]->coordinates;
            const double* b = e->nodes[(k + 1) % 4]->coordinates;
            EXPECT_NEAR(std::hypot(b[0] - a[0], b[1] - a[1]), 1, 1e-12);
            x0 = std::min(x0, a[0]);
        }
        lefts.insert(x0);
    }
    EXPECT_EQ(lefts, (std::set<double>{0, 1, 2, 3}));

    finishRegionMeshRun();
    std::vector<RegionNode*> odd;
    for (int k = 0; k < 9; ++k) odd.push_back(node(std::cos(2 * pi * k / 9), std::sin(2 * pi * k / 9)));
    EXPECT_FALSE(cutLoopIntoClosablePieces(odd.data(), 9));
    std::vector<RegionNode*> large;
    for (int k = 0; k < 24; ++k) large.push_back(node(std::cos(2 * pi * k / 24), std::sin(2 * pi * k / 24)));
    const size_t before = regionMeshLists.nodeTable.size();
    EXPECT_FALSE(cutLoopIntoClosablePieces(large.data(), 24));
    EXPECT_TRUE(regionMeshLists.elements.empty());
    EXPECT_EQ(regionMeshLists.nodeTable.size(), before);
    // A regular 12-gon is cut and closed in convex quadrilaterals over its own area.
    finishRegionMeshRun();
    std::vector<RegionNode*> twelve;
    for (int k = 0; k < 12; ++k) twelve.push_back(node(std::cos(2 * pi * k / 12), std::sin(2 * pi * k / 12)));
    ASSERT_TRUE(cutLoopIntoClosablePieces(twelve.data(), 12));
    EXPECT_NEAR(convexArea(), 3, 1e-12);
}

// Rows round a hole grow and take wedges; rows inside a circle shrink and take tucks. The
// meshes still close on their outlines in convex quadrilaterals of the region's area, in
// Quad 4 and Quad 8; without the fitting neither is made.
TEST(PavingRowFittingRegions, RowsRoundAHoleTakeWedgesAndRowsInsideACircleTucks) {
    struct Case {
        const char* name;
        int outer, hole;
        bool wedges;
    };
    for (int16_t order : {1, 2})
        for (const Case& c : {Case{"ring", 48, 16, true}, Case{"disc", 32, 0, false}}) {
            for (int fitting : {0, 1}) {
                finishRegionMeshRun();
                autoMeshElementShape = autoShapeQuadrilaterals;
                autoMeshElementOrder = order;
                meshSmoothingLevel = 3;
                autoMeshChoice().paveThisRun = 1;
                pavingRun().rowFitting = static_cast<uint8_t>(fitting);
                double r = c.hole ? 3 : 2;
                // Quad 8 paves on every other boundary node: twice the divisions, the same rows.
                std::vector<RegionNode*> outer = addCircle(0, 0, r, c.outer * order);
                double area = shoelace(outer);
                if (c.hole) area -= shoelace(addCircle(0, 0, 1, c.hole * order));
                std::string label = std::string(c.name) + (order == 1 ? " Quad 4" : " Quad 8") + (fitting ? " fitted" : "");
                ASSERT_TRUE(meshRegionBySubdivision()) << label;
                if (!fitting) {
                    EXPECT_EQ(pavingRun().wedgesMade + pavingRun().tucksMade, 0) << label;
                } else if (c.wedges) {
                    EXPECT_GT(pavingRun().wedgesMade, 0) << label;
                } else {
                    EXPECT_GT(pavingRun().tucksMade, 0) << label;
                }
                double sum = 0;
                const int step = order == 1 ? 1 : 2, n = order == 1 ? 4 : 8;
                for (const RegionElement* e : regionMeshLists.elements) {
                    ASSERT_EQ(e->nodeCount, n) << label;
                    for (int k = 0; k < n; k += step) {
                        const double* a = e->nodes[(k + n - step) % n]->coordinates;
                        const double* o = e->nodes[k]->coordinates;
                        const double* b = e->nodes[(k + step) % n]->coordinates;
                        EXPECT_GT((o[0] - a[0]) * (b[1] - o[1]) - (o[1] - a[1]) * (b[0] - o[0]), 0) << label;
                    }
                    for (int k = 0; k < n; ++k) {
                        const double* a = e->nodes[k]->coordinates;
                        const double* b = e->nodes[(k + 1) % n]->coordinates;
                        sum += (a[0] * b[1] - b[0] * a[1]) / 2;
                    }
                }
                EXPECT_NEAR(sum, area, 1e-9 * area) << label;
            }
        }
    pavingRun().rowFitting = 1;
    finishRegionMeshRun();
    autoMeshElementShape = autoShapeTriangles;
    autoMeshElementOrder = 1;
    autoMeshChoice().paveThisRun = 0;
}

}  // namespace

namespace {
using namespace region_outlines;

// A rectangle with twice the divisions along one side as along the other grades across
// in two rows of quads, seven for every four fine edges. With the fine edge 1, the template
// is 4 x 4 and its worst quadrilateral (1,0) (2,0) (2,5/4) (1,2): corner cosines 0, 3/5,
// 3/5, 0 give (4 - 6/5)(1 - 3/5)/4 = 7/25, the centre's triangles 13/32, 5/16, 13/32, 1/2
// give 4 (5/16) / (13/8) = 10/13, the sides 1/2: 7/65. Once the 4 x 4 with 8 and 4 left a
// node of two flat quads by its fine side, cut into four triangles. Smoothing (level 3)
// may only better the template.
TEST(PavingRowFittingRegions, ARectangleOfUnequalOppositeSidesPavesInConvexQuads) {
    struct Case {
        double w, h;
        int bottom, side, top;
        int units;  // four-edge transitions
    };
    const double templateWorst = 7.0 / 65;
    for (int16_t smoothing : {1, 3})
        for (int16_t order : {1, 2})
            for (const Case& c : {Case{4, 2, 8, 2, 4, 2}, Case{4, 4, 8, 4, 4, 2}, Case{8, 4, 16, 4, 8, 4},
                                  Case{8, 8, 16, 8, 8, 4}}) {
                finishRegionMeshRun();
                autoMeshElementShape = autoShapeQuadrilaterals;
                autoMeshElementOrder = order;
                meshSmoothingLevel = smoothing;
                autoMeshChoice().paveThisRun = 1;
                addPolygon({{0, 0}, {c.w, 0}, {c.w, c.h}, {0, c.h}},
                           {c.bottom * order, c.side * order, c.top * order, c.side * order});
                std::string label = std::to_string(c.w) + "x" + std::to_string(c.h) + " " +
                                    std::to_string(c.bottom) + "/" + std::to_string(c.top) +
                                    (order == 1 ? " Quad 4" : " Quad 8") + " smoothing " + std::to_string(smoothing);
                const int step = order == 1 ? 1 : 2, n = order == 1 ? 4 : 8;
                ASSERT_TRUE(meshRegionBySubdivision()) << label;
                EXPECT_EQ(pavingRun().transitionUnitsMade, c.units) << label;
                double sum = 0, worst = 1;
                for (const RegionElement* e : regionMeshLists.elements) {
                    ASSERT_EQ(e->nodeCount, n) << label;
                    const double* corners[4];
                    for (int k = 0; k < n; k += step) {
                        const double* a = e->nodes[(k + n - step) % n]->coordinates;
                        const double* o = e->nodes[k]->coordinates;
                        const double* b = e->nodes[(k + step) % n]->coordinates;
                        EXPECT_GT((o[0] - a[0]) * (b[1] - o[1]) - (o[1] - a[1]) * (b[0] - o[0]), 0) << label;
                        corners[k / step] = o;
                    }
                    worst = std::min(worst, computeQuadShapeQuality(corners));
                    for (int k = 0; k < n; ++k) {
                        const double* a = e->nodes[k]->coordinates;
                        const double* b = e->nodes[(k + 1) % n]->coordinates;
                        sum += (a[0] * b[1] - b[0] * a[1]) / 2;
                    }
                }
                EXPECT_NEAR(sum, c.w * c.h, 1e-12 * c.w * c.h) << label;
                if (smoothing == 1) {
                    EXPECT_NEAR(worst, templateWorst, 1e-12) << label;
                } else {
                    EXPECT_GE(worst, templateWorst - 1e-12) << label;
                }
            }
    finishRegionMeshRun();
    autoMeshElementShape = autoShapeTriangles;
    autoMeshElementOrder = 1;
    meshSmoothingLevel = 3;
    autoMeshChoice().paveThisRun = 0;
}

}  // namespace
