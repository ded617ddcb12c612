// Marked element edges made curves, on a 3 x 1 strip of Quad 4 elements: a run of edges is
// one polyline, one edge a straight line, a loop one closed polyline, a T-junction three
// curves; the edge pick marks, adds and toggles; Undo and Redo park and restore the curves.
#include <gtest/gtest.h>

#include "mesh/marked_edge_chains.h"
#include "platform/rubber_bands.h"
#include "tests/mesh/mapped_fixture.h"
#include "tests/support/report_recorder.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

using Place = std::array<double, 2>;

class MarkedEdgeChains : public MappedModel {
protected:
    void SetUp() override {
        MappedModel::SetUp();
        pick(rectangle(3, 1, 3, 1));
        ASSERT_TRUE(generate(mapFourEdgeRegion, shapeQuad4));
        surface = lastSurface();
        ASSERT_EQ(surface->elementCount, 3);
        curvesBefore = modelTables.curveCount;
        // One hundred pixels per unit, as if drawn.
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* n = modelTables.nodeTable[i];
            n->screenCoordinates[0] = 50 + 100 * n->coordinates[0];
            n->screenCoordinates[1] = 50 + 100 * n->coordinates[1];
        }
    }
    static bool at(const Node* n, Place p) {
        return std::fabs(n->coordinates[0] - p[0]) < 1e-12 && std::fabs(n->coordinates[1] - p[1]) < 1e-12;
    }
    void mark(Place a, Place b) {
        for (int32_t e = 0; e < surface->edgeCount; ++e) {
            SurfaceEdge* edge = surface->edges[e];
            if ((at(edge->nodes[0], a) && at(edge->nodes[1], b)) || (at(edge->nodes[0], b) && at(edge->nodes[1], a))) {
                edge->pickMark = 1;
                return;
            }
        }
        ADD_FAILURE() << "no edge " << a[0] << "," << a[1] << " - " << b[0] << "," << b[1];
    }
    const Curve* made(int32_t i) const { return modelTables.curveTable[curvesBefore + i]; }
    SurfaceMesh* surface = nullptr;
    int32_t curvesBefore = 0;
};

struct ChainCase {
    const char* name;
    std::vector<std::array<Place, 2>> edges;
    std::vector<int32_t> nodesPerCurve;   // in the order the curves are made
    bool closed;                          // the first curve returns to its first node
};

TEST_F(MarkedEdgeChains, MarkedEdgesBecomeTheCurvesTheirJunctionsAllow) {
    const ChainCase cases[] = {
        {"A-B, B-C, C-D", {{{{0, 0}, {1, 0}}}, {{{2, 0}, {3, 0}}}, {{{1, 0}, {2, 0}}}}, {4}, false},
        {"one edge", {{{{1, 1}, {2, 1}}}}, {2}, false},
        {"a loop round the first element", {{{{0, 0}, {1, 0}}}, {{{1, 0}, {1, 1}}}, {{{1, 1}, {0, 1}}}, {{{0, 1}, {0, 0}}}}, {5}, true},
        {"a T-junction at (1, 0)", {{{{0, 0}, {1, 0}}}, {{{1, 0}, {2, 0}}}, {{{1, 0}, {1, 1}}}}, {2, 2, 2}, false},
        {"two groups", {{{{2, 1}, {3, 1}}}, {{{0, 0}, {1, 0}}}}, {2, 2}, false},
    };
    for (const ChainCase& c : cases) {
        clearElementEdgeMarks();
        const int32_t first = modelTables.curveCount;
        curvesBefore = first;
        for (const auto& e : c.edges) mark(e[0], e[1]);
        ASSERT_EQ(convertMarkedEdgesToCurves(), (int32_t)c.nodesPerCurve.size()) << c.name;
        EXPECT_EQ(countMarkedElementEdges(), 0) << c.name;
        for (size_t k = 0; k < c.nodesPerCurve.size(); ++k) {
            const Curve* curve = made((int32_t)k);
            const int32_t n = c.nodesPerCurve[k];
            ASSERT_EQ(curve->nodeCount, n) << c.name << " " << k;
            EXPECT_EQ(curve->kind, n == 2 ? curveStraightLine : curveSegmented) << c.name;
            EXPECT_EQ(curve->lineElementCount, n - 1) << c.name;
            EXPECT_EQ(curve->seedPointCount, n) << c.name;   // (n - 1) x order 1 + 1
            EXPECT_EQ(curve->controlPointCount, n) << c.name;
            for (int32_t i = 0; i + 1 < n; ++i) {
                EXPECT_EQ(curve->lineElements[i]->nodes[0], curve->nodes[i]) << c.name;
                EXPECT_EQ(curve->lineElements[i]->nodes[1], curve->nodes[i + 1]) << c.name;
                // Consecutive nodes are one element side apart.
                EXPECT_NEAR(std::hypot(curve->nodes[i + 1]->coordinates[0] - curve->nodes[i]->coordinates[0],
                                       curve->nodes[i + 1]->coordinates[1] - curve->nodes[i]->coordinates[1]),
                            1.0, 1e-12)
                    << c.name;
            }
            for (int e = 0; e < 2; ++e)
                for (int d = 0; d < 2; ++d)
                    EXPECT_EQ(curve->endPoints[e]->coordinates[d], curve->nodes[e == 0 ? 0 : n - 1]->coordinates[d]);
        }
        if (c.closed) {
            EXPECT_EQ(made(0)->nodes[0], made(0)->nodes[made(0)->nodeCount - 1]);
            EXPECT_EQ(made(0)->endPoints[0], made(0)->endPoints[1]);
        }
    }
    // The run of three: from one end to the other through B and C.
    const Curve* run = modelTables.curveTable[4];
    ASSERT_EQ(run->nodeCount, 4);
    const bool forwards = at(run->nodes[0], {0, 0});
    for (int32_t i = 0; i < 4; ++i) EXPECT_TRUE(at(run->nodes[i], {forwards ? (double)i : 3.0 - i, 0})) << i;
}

TEST_F(MarkedEdgeChains, AClickMarksOneEdgeShiftAddsOrTakesOutAndUndoRedoTheConversion) {
    // Node (x, y) at pixel (50 + 100 x, 50 + 100 y); the pointer a pixel off an edge's middle.
    const PixelPoint bottomMiddle{200, 51}, bottomRight{300, 49}, innerSide{251, 100};
    pickElementEdgeAt(bottomMiddle, false);
    ASSERT_EQ(countMarkedElementEdges(), 1);
    pickElementEdgeAt(innerSide, true);
    EXPECT_EQ(countMarkedElementEdges(), 2);
    pickElementEdgeAt(bottomMiddle, true);
    EXPECT_EQ(countMarkedElementEdges(), 1);
    pickElementEdgeAt({100, 100}, false);   // inside the first element, 50 pixels from its sides
    EXPECT_EQ(countMarkedElementEdges(), 0);
    pickElementEdgeAt(innerSide, false);
    pickElementEdgeAt(bottomMiddle, false);   // without Shift only this one stays
    EXPECT_EQ(countMarkedElementEdges(), 1);
    pickElementEdgeAt(bottomRight, true);
    ASSERT_EQ(countMarkedElementEdges(), 2);

    ASSERT_EQ(convertMarkedEdgesToCurves(), 1);
    ASSERT_EQ(modelTables.curveCount, curvesBefore + 1);
    const Curve* line = made(0);
    EXPECT_EQ(line->nodeCount, 3);
    EXPECT_TRUE(canUndoEdgeToCurve());
    ASSERT_TRUE(undoEdgeToCurve());
    EXPECT_EQ(modelTables.curveCount, curvesBefore);
    EXPECT_FALSE(undoEdgeToCurve());
    ASSERT_TRUE(redoEdgeToCurve());
    ASSERT_EQ(modelTables.curveCount, curvesBefore + 1);
    EXPECT_EQ(made(0), line);
}

// Node (x, y) at pixel (50 + 100 x, 50 + 100 y). A rectangle round the first element holds
// its four sides; crossing, it also meets the two sides leaving it; one across the middle
// of a side holds none and meets that side; with Shift the marks turn over.
TEST_F(MarkedEdgeChains, ADraggedRectangleMarksTheEdgesInsideItOrMeetingIt) {
    struct RectCase {
        const char* name;
        PixelRect rect;
        uint8_t mode;
        bool shift;
        int32_t marked;
    };
    const RectCase cases[] = {
        {"round the first element", {40, 40, 160, 160}, windowModeInside, false, 4},
        {"the same crossing", {40, 40, 160, 160}, windowModeCrossing, false, 6},
        {"across a side's middle", {170, 40, 230, 60}, windowModeInside, false, 0},
        {"across a side's middle crossing", {170, 40, 230, 60}, windowModeCrossing, false, 1},
        {"round the first element again", {40, 40, 160, 160}, windowModeInside, false, 4},
        // The four turn off, the two beside them on.
        {"crossing with Shift", {40, 40, 160, 160}, windowModeCrossing, true, 2},
    };
    for (const RectCase& c : cases) {
        markElementEdgesInRect(c.rect, c.mode, c.shift);
        EXPECT_EQ(countMarkedElementEdges(), c.marked) << c.name;
    }
    // The two left marked are the sides from (1, 0) and (1, 1) toward x = 2.
    int32_t rightward = 0;
    for (int32_t e = 0; e < surface->edgeCount; ++e) {
        const SurfaceEdge* edge = surface->edges[e];
        if (!edge->pickMark) continue;
        const double x0 = edge->nodes[0]->coordinates[0], x1 = edge->nodes[1]->coordinates[0];
        rightward += std::fmin(x0, x1) == 1.0 && std::fmax(x0, x1) == 2.0 ? 1 : 0;
    }
    EXPECT_EQ(rightward, 2);
}

// A curved Quad 8 side from (0, 0) through its mid-side node (1, 0.5) to (2, 0) lies on
// the parabola y = (1 - (x - 1)²) / 2: made a curve at order 2, its division points between
// the nodes are on it, (0.5, 0.375) and (1.5, 0.375), not at the chords' middles; a pair
// of nodes no element has as a side gets the notice and the chord's middle.
TEST_F(MarkedEdgeChains, AQuadraticSideGivesTheCurveThePointsOfTheElementSide) {
    const int16_t order = ElementOrder;
    ElementOrder = 2;
    Node* n[8] = {node(0, 0, 5), node(1, 0.5, 5), node(2, 0, 5), node(2, 1, 5),
                  node(2, 2, 5), node(1, 2, 5), node(0, 2, 5), node(0, 1, 5)};
    SurfaceMesh* sheet = surfaceWith({element({n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]}, nullptr)});
    sheet->edgeCount = 8;
    sheet->edges = allocateArray<SurfaceEdge*>(8);
    for (int k = 0; k < 8; ++k) sheet->edges[k] = createSurfaceEdgeRecord(n[k], n[(k + 1) % 8]);
    clearElementEdgeMarks();
    sheet->edges[0]->pickMark = sheet->edges[1]->pickMark = 1;
    curvesBefore = modelTables.curveCount;
    ReportRecorder reports;
    ASSERT_EQ(convertMarkedEdgesToCurves(), 1);
    const Curve* side = made(0);
    ASSERT_EQ(side->nodeCount, 3);
    ASSERT_EQ(side->seedPointCount, 5);
    const bool forwards = side->nodes[0] == n[0];
    for (int32_t i = 0; i < 5; ++i) {
        const double* p = side->seedPoints[forwards ? i : 4 - i]->coordinates;
        EXPECT_NEAR(p[0], 0.5 * i, 1e-15) << i;
        EXPECT_NEAR(p[1], (1 - (p[0] - 1) * (p[0] - 1)) / 2, 1e-15) << i;
        EXPECT_EQ(p[2], 5.0) << i;
    }
    EXPECT_NEAR(side->seedPoints[1]->coordinates[1], 0.375, 1e-15);
    EXPECT_TRUE(reports.notices().empty());

    Node* diagonal[2] = {n[0], n[4]};
    const Curve* across = createCurveFromNodeChain(diagonal, 2, true);
    ASSERT_NE(across, nullptr);
    EXPECT_EQ(reports.notices(), std::vector<std::string>{"Edge element could not be found."});
    ASSERT_EQ(across->seedPointCount, 3);
    EXPECT_NEAR(across->seedPoints[1]->coordinates[0], 1, 1e-15);
    EXPECT_NEAR(across->seedPoints[1]->coordinates[1], 1, 1e-15);
    ElementOrder = order;
}

}  // namespace
