// The far cap's ring smoothing of a sweep along edges: a regular grid moved rigidly is a
// fixed point of both variants, a pinched (L-shaped) ring pulls its node to the middle of
// its narrowest chord, the guard's corner angles, and the variant a sweep chooses.
#include <gtest/gtest.h>

#include "mesh/edge_sweeps.h"
#include "mesh/mapped_meshing.h"
#include "tests/mesh/mapped_fixture.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {

using Place = std::array<double, 3>;

class FarCapRings : public EmptyModel {
protected:
    // An n x n grid of unit quadrilaterals (or each cut into two triangles), with one edge
    // record per side and its boundary as one curve, turned and shifted as a whole.
    SurfaceMesh* grid(int n, bool triangles) {
        std::vector<std::vector<Node*>> at(n + 1, std::vector<Node*>(n + 1));
        const double turn = 0.5, tilt = 0.3;
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j) {
                double x = i, y = j;
                double u = std::cos(turn) * x - std::sin(turn) * y, v = std::sin(turn) * x + std::cos(turn) * y;
                at[i][j] = node(3 + u, -1 + std::cos(tilt) * v, 2 + std::sin(tilt) * v);
            }
        std::vector<Element*> elements;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                Node *a = at[i][j], *b = at[i + 1][j], *c = at[i + 1][j + 1], *d = at[i][j + 1];
                if (triangles) {
                    elements.push_back(element({a, b, c}, nullptr));
                    elements.push_back(element({a, c, d}, nullptr));
                } else {
                    elements.push_back(element({a, b, c, d}, nullptr));
                }
            }
        SurfaceMesh* cap = surfaceWith(elements);
        std::set<std::pair<Node*, Node*>> sides;
        for (Element* e : elements)
            for (int k = 0; k < e->nodeCount; ++k) {
                Node* p = e->nodes[k];
                Node* q = e->nodes[(k + 1) % e->nodeCount];
                sides.insert(p < q ? std::pair{p, q} : std::pair{q, p});
            }
        cap->edgeCount = (int32_t)sides.size();
        cap->edges = allocateArray<SurfaceEdge*>(cap->edgeCount);
        int32_t k = 0;
        for (auto [p, q] : sides) cap->edges[k++] = createSurfaceEdgeRecord(p, q);
        std::vector<Node*> boundary;
        for (int i = 0; i < n; ++i) boundary.push_back(at[i][0]);
        for (int j = 0; j < n; ++j) boundary.push_back(at[n][j]);
        for (int i = n; i > 0; --i) boundary.push_back(at[i][n]);
        for (int j = n; j >= 0; --j) boundary.push_back(at[0][j]);
        cap->curveCount = 1;
        cap->curves = allocateArray<Curve*>(1);
        cap->curves[0] = edgeCurve(boundary);
        return cap;
    }
    static std::vector<Place> places(const SurfaceMesh* cap) {
        std::vector<Place> p;
        for (int32_t i = 0; i < cap->nodeCount; ++i)
            p.push_back({cap->nodes[i]->coordinates[0], cap->nodes[i]->coordinates[1], cap->nodes[i]->coordinates[2]});
        return p;
    }
    static double largestMove(const std::vector<Place>& a, const std::vector<Place>& b) {
        double d = 0;
        for (size_t i = 0; i < a.size(); ++i)
            for (size_t k = 0; k < 3; ++k) d = std::max(d, std::fabs(a[i][k] - b[i][k]));
        return d;
    }
};

// The narrowest chords of a regular node's ring pass through it (ratio 0.5): every interior
// node stays, in both variants; the guarded one runs one pass per cap node.
TEST_F(FarCapRings, ARigidlyMovedRegularGridKeepsEveryInteriorNode) {
    for (bool guarded : {false, true}) {
        SCOPED_TRACE(guarded ? "guarded" : "by passes");
        startFreshModel();
        SurfaceMesh* cap = grid(4, false);
        std::vector<Place> before = places(cap);
        ReportRecorder reports;
        int32_t passes = guarded ? smoothCapSurfaceGuarded(cap) : smoothCapSurfaceByPasses(cap);
        EXPECT_LT(largestMove(before, places(cap)), 1e-12);
        EXPECT_EQ(passes, guarded ? cap->nodeCount : 1);
        EXPECT_TRUE(reports.notices().empty());
    }
    std::vector<Place> ring;
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}})
        ring.push_back({x, y, 0});
    RingPlacement r = placeNodeByRing(ring);
    EXPECT_NEAR(r.chordRatio, 0.5, 1e-12);
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(r.position[k], k < 2 ? 1.0 : 0.0, 1e-12);
}

// The L-shaped ring (0,0) (2,0) (2,1) (1,1) (1,2) (0,2): perimeter 8; the narrowest sampled
// chord runs from (0.8, 0) on the first side to the re-entrant corner (1, 1), sqrt(1.04)
// long over 3.2 of ring, below 0.6: the node goes to its middle, not to the centre.
TEST_F(FarCapRings, AnLShapedRingPullsItsNodeToTheNarrowestChordsMiddle) {
    std::vector<Place> ring = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    RingPlacement r = placeNodeByRing(ring);
    EXPECT_NEAR(r.chordRatio, std::sqrt(1.04) / 3.2, 1e-12);
    EXPECT_LT(r.chordRatio, capChordPinch);
    EXPECT_NEAR(r.position[0], 0.9, 1e-12);
    EXPECT_NEAR(r.position[1], 0.5, 1e-12);
    EXPECT_NEAR(r.centre[0], 1.0, 1e-12);
    EXPECT_NEAR(r.centre[1], 1.0, 1e-12);
}

// 60 degrees is ideal for three corners, 90 for more.
TEST_F(FarCapRings, TheGuardMeasuresCornersAgainstSixtyOrNinetyDegrees) {
    const double h = std::sqrt(3.0) / 2;
    struct Case {
        std::vector<Place> corners;
        double deviation;
    } cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {0.5, h, 0}}, 0.0},
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0.0},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, M_PI / 2 - M_PI / 3},       // the right angle
        {{{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 1, 0}}, M_PI / 4},        // a rhombus-like parallelogram: 45 and 135
    };
    for (const Case& c : cases)
        EXPECT_NEAR(computeCornerAngleDeviation(c.corners.data(), (int32_t)c.corners.size()), c.deviation, 1e-7);
}

// A cap whose interior node was left off its ring's centre (the seed's shape on a new
// boundary): the guarded variant puts it back where the regular grid has it.
TEST_F(FarCapRings, AnInteriorNodeOffItsPlaceIsSmoothedBackByBothVariants) {
    for (bool guarded : {false, true}) {
        SCOPED_TRACE(guarded ? "guarded" : "by passes");
        startFreshModel();
        SurfaceMesh* cap = grid(2, guarded);
        std::vector<Place> wanted = places(cap);
        Node* middle = nullptr;
        for (int32_t i = 0; i < cap->nodeCount; ++i) {
            bool onBoundary = false;
            for (int16_t k = 0; k < cap->curves[0]->nodeCount; ++k) onBoundary = onBoundary || cap->curves[0]->nodes[k] == cap->nodes[i];
            if (!onBoundary) middle = cap->nodes[i];
        }
        ASSERT_NE(middle, nullptr);
        middle->coordinates[0] += 0.3, middle->coordinates[1] -= 0.2;
        guarded ? smoothCapSurfaceGuarded(cap) : smoothCapSurfaceByPasses(cap);
        EXPECT_LT(largestMove(wanted, places(cap)), guarded ? 1e-12 : 0.01);
    }
}

class FarCapSweeps : public MappedModel {};

// Four edges from a square's corners: the far curves join in one loop, so the sweep smooths
// its cap with the guarded variant, one pass per cap node.
TEST_F(FarCapSweeps, OneTargetLoopChoosesTheGuardedVariant) {
    pick(rectangle(2, 2, 2, 2));
    ASSERT_TRUE(generate(mapFourEdgeRegion, shapeQuad4));
    SurfaceMesh* seed = lastSurface();
    auto edge = [](double x, double y) { return divided(line({x, y, 0}, {0.5 + x / 2, 0.5 + y / 2, 2}), 2); };
    pick({edge(0, 0), edge(2, 0), edge(2, 2), edge(0, 2)});
    selectionState.pickedSurfaceCount = 0;
    ensurePickedSurfaceListCapacity(1);
    selectionState.pickedSurfaceList[selectionState.pickedSurfaceCount++] = seed;
    firstNewSurfaceIndex = modelTables.surfaceMeshCount;
    firstNewVolumeIndex = modelTables.volumeMeshCount;
    ASSERT_TRUE(sweepSurfaceAlongEdges());
    EXPECT_EQ(lastCapSmoothing().guarded, 1);
    EXPECT_EQ(lastCapSmoothing().passes, 9);
}

}  // namespace
