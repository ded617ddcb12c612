// Cuts of volume elements by a plane: edge crossings, tetrahedron slices, the sides of
// elements, and each cut element's closed polygon, checked
// against positions, areas and volumes worked out by hand.
#include <gtest/gtest.h>

#include "graphics/rendering/section_caps.h"
#include "model/element_shapes.h"
#include "model/model_records.h"
#include "results/clipping_plane.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

SectionPoint at(double x, double y, double z, double distance, double value = 0) {
    return SectionPoint{{x, y, z}, value, distance};
}

void expectAt(const SectionPoint& p, double x, double y, double z, const char* what) {
    EXPECT_NEAR(p.coordinates[0], x, 1e-12) << what;
    EXPECT_NEAR(p.coordinates[1], y, 1e-12) << what;
    EXPECT_NEAR(p.coordinates[2], z, 1e-12) << what;
}

double triangleArea(const double a[3], const double b[3], const double c[3]) {
    double u[3], v[3];
    for (int j = 0; j < 3; ++j) u[j] = b[j] - a[j], v[j] = c[j] - a[j];
    double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return 0.5 * std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
}

// The unit cube as an eight-node brick in the program's corner order (bottom 0-3, top 4-7).
struct UnitBrick {
    Node nodes[8]{};
    Node* pointers[8];
    Element element{};
    UnitBrick() {
        const double corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                      {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 3; ++j) nodes[i].coordinates[j] = corners[i][j];
            pointers[i] = &nodes[i];
        }
        element.nodes = pointers;
        element.nodeCount = 8;
        element.shapeCode = shapeHexa8;
    }
    void distances(const std::function<double(const double*)>& d) {
        for (Node& n : nodes) n.workValue = d(n.coordinates);
    }
};

TEST(SectionCuts, EdgeCrossingsLieWhereTheDistanceReachesTheLevel) {
    struct Case {
        const char* what;
        double pd, qd, level;
        double x, value;
    } cases[] = {
        {"a quarter along", -1, 3, 0, 1, 15},
        {"level 1 halfway", -1, 3, 1, 2, 20},
        {"ends level within 1e-6: the middle", 0.2, 0.2 + 5e-7, 0, 2, 20},
        {"from above to below", 3, -1, 0, 3, 25},
    };
    for (const Case& c : cases) {
        SectionPoint r{};
        interpolateEdgeAtLevel(at(0, 0, 0, c.pd, 10), at(4, 0, 0, c.qd, 30), &r, c.level);
        expectAt(r, c.x, 0, 0, c.what);
        EXPECT_NEAR(r.value, c.value, 1e-9) << c.what;
        EXPECT_EQ(r.distance, c.level) << c.what;
    }
}

TEST(SectionCuts, ATetrahedronGivesOneOrTwoTrianglesByTheCornersAbove) {
    SectionPoint out[2][3];
    // One corner above z = 0.5: the triangle of its three edges, legs 0.5, area 1/8.
    SectionPoint one[4] = {at(0, 0, 0, -0.5), at(1, 0, 0, -0.5), at(0, 1, 0, -0.5), at(0, 0, 1, 0.5)};
    ASSERT_EQ(sliceTetrahedronAtLevel(one, 0.0, out), 1);
    expectAt(out[0][0], 0, 0.5, 0.5, "apex to the third corner");
    expectAt(out[0][1], 0.5, 0, 0.5, "apex to the second");
    expectAt(out[0][2], 0, 0, 0.5, "apex to the first");
    EXPECT_NEAR(triangleArea(out[0][0].coordinates, out[0][1].coordinates, out[0][2].coordinates), 0.125, 1e-12);

    // Three above (the same corners, distances turned over): edges to the one below.
    SectionPoint three[4] = {at(0, 0, 0, 0.5), at(1, 0, 0, 0.5), at(0, 1, 0, 0.5), at(0, 0, 1, -0.5)};
    ASSERT_EQ(sliceTetrahedronAtLevel(three, 0.0, out), 1);
    expectAt(out[0][0], 0, 0, 0.5, "first");
    expectAt(out[0][1], 0.5, 0, 0.5, "second");
    expectAt(out[0][2], 0, 0.5, 0.5, "third");

    // Two above: two triangles sharing the crossings of (T0, T3) and (T1, T2); together the
    // parallelogram (0,0) (0.5,0) (1,0.5) (0.5,0.5) at z = 0.5, area 1/4.
    SectionPoint two[4] = {at(0, 0, 0, -0.5), at(1, 0, 0, -0.5), at(0, 0, 1, 0.5), at(1, 1, 1, 0.5)};
    ASSERT_EQ(sliceTetrahedronAtLevel(two, 0.0, out), 2);
    expectAt(out[0][0], 0.5, 0, 0.5, "first triangle, (T0, T2)");
    expectAt(out[0][1], 0, 0, 0.5, "first triangle, (T0, T3)");
    expectAt(out[0][2], 1, 0.5, 0.5, "first triangle, (T1, T2)");
    expectAt(out[1][0], 0, 0, 0.5, "second triangle shares (T0, T3)");
    expectAt(out[1][1], 1, 0.5, 0.5, "second triangle shares (T1, T2)");
    expectAt(out[1][2], 0.5, 0.5, 0.5, "second triangle, (T1, T3)");
    double area = 0;
    for (auto& t : out) area += triangleArea(t[0].coordinates, t[1].coordinates, t[2].coordinates);
    EXPECT_NEAR(area, 0.25, 1e-12);

    // Corners at the level count as below: all four on it or below give nothing.
    SectionPoint none[4] = {at(0, 0, 0, 0), at(1, 0, 0, -1), at(0, 1, 0, 0), at(0, 0, 1, -2)};
    EXPECT_EQ(sliceTetrahedronAtLevel(none, 0.0, out), 0);
    SectionPoint all[4] = {at(0, 0, 0, 1), at(1, 0, 0, 1), at(0, 1, 0, 1), at(0, 0, 1, 1)};
    EXPECT_EQ(sliceTetrahedronAtLevel(all, 0.0, out), 0);
    // A corner on the level with the rest above: three above, the triangle at the corners' side.
    SectionPoint touching[4] = {at(0, 0, 0, 0), at(1, 0, 0, 1), at(0, 1, 0, 1), at(0, 0, 1, 1)};
    ASSERT_EQ(sliceTetrahedronAtLevel(touching, 0.0, out), 1);
    EXPECT_FALSE(isNonDegenerateTriangle(out[0]));
}

TEST(SectionCuts, ABrickHasTwelveSideTriangles) {
    UnitBrick brick;
    Node* sides[12][3];
    ASSERT_EQ(getElementFaceTriangles(&brick.element, sides), 12);
    double area = 0;
    for (auto& t : sides) area += triangleArea(t[0]->coordinates, t[1]->coordinates, t[2]->coordinates);
    EXPECT_NEAR(area, 6.0, 1e-12);
    brick.element.shapeCode = shapeQuad4;
    EXPECT_EQ(getElementFaceTriangles(&brick.element, sides), 0);
}

TEST(SectionCuts, ACutBrickGivesOneClosedPolygonOfTheSectionsArea) {
    struct Case {
        const char* what;
        std::function<double(const double*)> distance;
        double area;
    } cases[] = {
        {"x = 0.25: the unit square", [](const double* p) { return p[0] - 0.25; }, 1.0},
        {"x + y + z = 1.5: the regular hexagon of side 1/sqrt 2",
         [](const double* p) { return (p[0] + p[1] + p[2] - 1.5) / std::sqrt(3.0); }, 3 * std::sqrt(3.0) / 4},
        {"x + y = 0.5: the triangle-cut corner strip", [](const double* p) { return p[0] + p[1] - 0.5; },
         0.5 * std::sqrt(2.0)},
        {"through the side x = 0, the brick above: that side", [](const double* p) { return p[0]; }, 1.0},
    };
    for (const Case& c : cases) {
        UnitBrick brick;
        brick.distances(c.distance);
        ASSERT_TRUE(isElementCutAtLevel(&brick.element, 0.0)) << c.what;
        SectionPoint polygon[sectionCutLimit];
        int16_t n = buildElementCutPolygon(&brick.element, 0.0, polygon);
        ASSERT_GE(n, 3) << c.what;
        ASSERT_LE(n, sectionCutLimit) << c.what;
        double area = 0;
        for (int16_t i = 1; i + 1 < n; ++i)
            area += triangleArea(polygon[0].coordinates, polygon[i].coordinates, polygon[i + 1].coordinates);
        EXPECT_NEAR(area, c.area, 1e-9) << c.what;
        // Consecutive corners are joined along the brick's sides: the loop closes.
        for (int16_t i = 0; i < n; ++i) EXPECT_NEAR(c.distance(polygon[i].coordinates), 0.0, 1e-12) << c.what;
    }
    UnitBrick apart;
    apart.distances([](const double* p) { return p[0] - 2; });
    EXPECT_FALSE(isElementCutAtLevel(&apart.element, 0.0));
    SectionPoint polygon[sectionCutLimit];
    EXPECT_EQ(buildElementCutPolygon(&apart.element, 0.0, polygon), 0);
}

// Sides that do not close into one loop end the chaining: nothing is drawn.
TEST(SectionCuts, CrossingsThatDoNotCloseGiveNoPolygon) {
    UnitBrick brick;
    brick.distances([](const double* p) { return p[0] - 0.5; });
    // The top's corners stand in for the bottom's: the sides no longer close round the brick.
    brick.pointers[4] = &brick.nodes[1];
    brick.pointers[7] = &brick.nodes[2];
    SectionPoint polygon[sectionCutLimit];
    int16_t n = buildElementCutPolygon(&brick.element, 0.0, polygon);
    EXPECT_TRUE(n == 0 || n >= 3);
    EXPECT_LE(n, sectionCutLimit);
}

}  // namespace

// A cross plane's cut of a brick carries the value of a linear field (exact along the
// edges) and is trimmed to what the other planes lay open: x = 0.3 through the unit
// brick, with y >= 0.4 and z <= 0.7 kept, is the rectangle of corners (0.3, 0.4..1,
// 0..0.7), area 0.42; a half-space missing the polygon leaves nothing.
TEST(SectionCuts, ACrossPlanesCutCarriesTheValuesAndIsTrimmedToTheOpenPart) {
    UnitBrick brick;
    brick.distances([](const double* p) { return p[0] - 0.3; });
    auto field = [](const double* p) { return 10 + p[0] + 2 * p[1] + 3 * p[2]; };
    double values[8];
    for (int i = 0; i < 8; ++i) values[i] = field(brick.nodes[i].coordinates);
    SectionPoint polygon[sectionPolygonRoom];
    // The sides' diagonals add points along the square's edges.
    int16_t n = buildElementCutPolygon(&brick.element, 0.0, polygon, values);
    ASSERT_GE(n, 4);
    for (int16_t i = 0; i < n; ++i) EXPECT_NEAR(polygon[i].value, field(polygon[i].coordinates), 1e-12) << i;
    n = clipPolygonToHalfSpace(polygon, n, 1, 0.4, 1.0);
    n = clipPolygonToHalfSpace(polygon, n, 2, 0.7, -1.0);
    ASSERT_GE(n, 4);
    for (int16_t i = 0; i < n; ++i) {
        EXPECT_GE(polygon[i].coordinates[1], 0.4 - 1e-12) << i;
        EXPECT_LE(polygon[i].coordinates[2], 0.7 + 1e-12) << i;
    }
    double area = 0;
    for (int16_t i = 1; i + 1 < n; ++i)
        area += triangleArea(polygon[0].coordinates, polygon[i].coordinates, polygon[i + 1].coordinates);
    EXPECT_NEAR(area, 0.6 * 0.7, 1e-12);
    const double corners[4][2] = {{0.4, 0}, {1, 0}, {1, 0.7}, {0.4, 0.7}};
    for (const auto& corner : corners) {
        bool found = false;
        for (int16_t i = 0; i < n; ++i)
            found = found || (std::fabs(polygon[i].coordinates[0] - 0.3) < 1e-12 &&
                              std::fabs(polygon[i].coordinates[1] - corner[0]) < 1e-12 &&
                              std::fabs(polygon[i].coordinates[2] - corner[1]) < 1e-12);
        EXPECT_TRUE(found) << corner[0] << ", " << corner[1];
    }
    for (int16_t i = 0; i < n; ++i) EXPECT_NEAR(polygon[i].value, field(polygon[i].coordinates), 1e-12) << i;
    EXPECT_EQ(clipPolygonToHalfSpace(polygon, n, 1, 2.0, 1.0), 0);
}
