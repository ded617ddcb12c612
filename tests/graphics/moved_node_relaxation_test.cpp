// The facet points around a moved node: the fixed corners of a triangle list are its
// rim and its mesh-node points; a free point settles at the mean of its triangles' other
// corners, and one that lay on a changed curve's point takes that point's new place.
#include <gtest/gtest.h>

#include "graphics/rendering/moved_node_relaxation.h"
#include "mesh/curve_division.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "tests/model/model_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// A fan of six triangles about a centre point: the rim the regular hexagon of radius 1
// about (5, 5), its first corner the point of node 0 of one element that holds the fan.
class HexagonFan : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        ElementOrder = 1;
        const double centre[3] = {5, 5, 0};
        for (int i = 0; i < 6; ++i) {
            double a = i * std::acos(-1.0) / 3;
            double at[3] = {5 + std::cos(a), 5 + std::sin(a), 0};
            rim.push_back(point(at));
        }
        middle = point(centre);
        corner = node(rim[0]->coordinates[0], rim[0]->coordinates[1]);
        rim[0]->node = corner;
        Element* e = element({corner, node(9, 9), node(9, 8)}, nullptr);
        e->triangleCount = 6;
        allocateFacetTriangleTable(e);
        for (int t = 0; t < 6; ++t) {
            e->triangles[3 * t] = middle;
            e->triangles[3 * t + 1] = rim[(size_t)t];
            e->triangles[3 * t + 2] = rim[(size_t)(t + 1) % 6];
        }
        SurfaceMesh* surface = surfaceWith({e});
        surface->facetPointCount = (int32_t)points.size();
        surface->facetPoints = allocateArray<SeedPoint*>(surface->facetPointCount);
        std::copy(points.begin(), points.end(), surface->facetPoints);
        fan = e;
    }
    void TearDown() override {
        ElementOrder = 1;
        EmptyModel::TearDown();
    }
    SeedPoint* point(const double* at) {
        SeedPoint* p = createPointRecord();
        for (int k = 0; k < 3; ++k) p->coordinates[k] = at[k];
        points.push_back(p);
        return p;
    }
    std::vector<SeedPoint*> points, rim;
    SeedPoint* middle = nullptr;
    Node* corner = nullptr;
    Element* fan = nullptr;
};

TEST_F(HexagonFan, TheRimAndTheMeshNodePointsAreFixedEachOnce) {
    struct Case {
        int triangles;       // the first triangles of the fan
        bool centreIsNode;
        size_t fixed;        // rim corners, plus the centre where it is fixed
    };
    for (const Case& c : {Case{6, false, 6}, Case{6, true, 7}, Case{1, false, 3}, Case{3, false, 5}}) {
        SCOPED_TRACE(c.triangles);
        middle->node = c.centreIsNode ? corner : nullptr;
        std::vector<const SeedPoint*> fixed = markFixedTriangleVertices(fan->triangles, c.triangles);
        EXPECT_EQ(fixed.size(), c.fixed);
        std::vector<const SeedPoint*> sorted = fixed;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
        // A part of the fan has the centre on its rim; the whole fan only by its node.
        bool centreFixed = std::find(fixed.begin(), fixed.end(), middle) != fixed.end();
        EXPECT_EQ(centreFixed, c.centreIsNode || c.triangles < 6);
    }
    middle->node = nullptr;
}

// The node at the first corner moved to (7, 5): that corner's point follows it, the rest
// of the rim stays, and the free centre settles at the mean of the six rim points (each
// counted by both of its triangles), under order 1 and order 2 alike.
TEST_F(HexagonFan, AFreeCentreSettlesAtTheMeanOfItsNeighbours) {
    std::vector<std::array<double, 3>> before;
    for (SeedPoint* p : rim) before.push_back({p->coordinates[0], p->coordinates[1], p->coordinates[2]});
    for (int16_t order : {1, 2}) {
        SCOPED_TRACE(order);
        ElementOrder = order;
        for (size_t i = 0; i < rim.size(); ++i)
            for (int k = 0; k < 3; ++k) rim[i]->coordinates[k] = before[i][k];
        corner->coordinates[0] = 7;
        corner->coordinates[1] = 5;
        relaxGeometryAroundMovedNode(corner, {});
        EXPECT_EQ(rim[0]->coordinates[0], 7.0);
        EXPECT_EQ(rim[0]->coordinates[1], 5.0);
        for (size_t i = 1; i < rim.size(); ++i) EXPECT_EQ(rim[i]->coordinates[0], before[i][0]) << i;
        // Of the regular hexagon's corners only the first went 1 further along x.
        EXPECT_NEAR(middle->coordinates[0], 5 + 1.0 / 6, 1e-12);
        EXPECT_NEAR(middle->coordinates[1], 5, 1e-12);
    }
}

// A curve from the node whose second point lay on the fan's centre: after the curve took
// that point to (6, 6), the centre is fixed there instead of relaxed.
TEST_F(HexagonFan, AFreePointOnAChangedCurvePointFollowsThatPoint) {
    Curve* curve = createCurveRecord();
    curve->seedPointCount = 2;
    curve->seedPoints = allocateArray<SeedPoint*>(2);
    curve->seedPoints[0] = createPointRecord();
    curve->seedPoints[1] = createPointRecord();
    curve->seedPoints[0]->node = corner;
    for (int k = 0; k < 3; ++k) {
        curve->seedPoints[0]->coordinates[k] = rim[0]->coordinates[k];
        curve->seedPoints[1]->coordinates[k] = middle->coordinates[k];
    }
    appendCurve(curve);
    const std::vector<CurvePointPlace> before = keepCurvePointPlaces(&curve, 1);
    ASSERT_EQ(before.size(), 2u);
    corner->coordinates[0] = 7;
    for (int k = 0; k < 2; ++k) curve->seedPoints[0]->coordinates[k] = corner->coordinates[k];
    curve->seedPoints[1]->coordinates[0] = 6;
    curve->seedPoints[1]->coordinates[1] = 6;
    relaxGeometryAroundMovedNode(corner, before);
    EXPECT_EQ(middle->coordinates[0], 6.0);
    EXPECT_EQ(middle->coordinates[1], 6.0);
    // Without the curve's old places nothing lay on the curve: the centre relaxes.
    middle->coordinates[0] = middle->coordinates[1] = 5;
    relaxGeometryAroundMovedNode(corner, {});
    EXPECT_NEAR(middle->coordinates[0], 5 + 1.0 / 6, 1e-12);
}

}  // namespace
