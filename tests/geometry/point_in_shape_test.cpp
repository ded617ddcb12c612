// Area and volume coordinates, the inclusion tests of triangles, quadrilaterals and
// tetrahedra, volumes, and the location of points in plane and solid elements, checked
// against a direct polygon test, determinants and the affine maps of the elements.
#include <gtest/gtest.h>

#include "geometry/point_in_shape.h"
#include "geometry/point_location.h"
#include "model/element_type_codes.h"
#include "tests/model/model_fixture.h"

#include <cmath>
#include <random>

namespace {

// Random and hand-worked shapes go to the geometry routines, and the answers are compared with
// values obtained another way: weights are multiplied back into points, volumes are set against
// determinants, and plane elements against a crossing-number count. The element tests build nodes
// through the fixture, copy positions into the nodes' screen coordinates, and only then query the
// element. Borders and degenerate shapes have their own cases, because a result there depends on a
// tolerance or a marker value. The depth test instead sets the analysis dimension and appends a
// curve to the model before it asks for a depth.
class PointInShape : public EmptyModel {};

// Crossing-number test of a closed polygon; 0 outside, 1 inside, -1 on an edge.
int polygonClass(const double (*v)[2], int n, double x, double y) {
    bool inside = false;
    // j trails i by one and starts at the last corner, so the closing edge is tested as well.
    for (int i = 0, j = n - 1; i < n; j = i++) {
        double cross = (v[i][0] - v[j][0]) * (y - v[j][1]) - (v[i][1] - v[j][1]) * (x - v[j][0]);
        // A zero cross product only places the point on the edge's infinite line, so the box is
        // needed too. For the edge (0,0)-(2,1), the point (4,2) gives cross = 2*2 - 1*4 = 0 yet
        // lies past the end.
        bool within = std::fmin(v[i][0], v[j][0]) - 1e-12 <= x && x <= std::fmax(v[i][0], v[j][0]) + 1e-12 &&
                      std::fmin(v[i][1], v[j][1]) - 1e-12 <= y && y <= std::fmax(v[i][1], v[j][1]) + 1e-12;
        if (std::fabs(cross) < 1e-12 && within) return -1;
        // Comparing both ends with the same strict > counts a corner shared by two edges once when
        // the ray passes through it. It also skips horizontal edges, so the division by the y
        // difference never meets zero.
        if ((v[i][1] > y) != (v[j][1] > y) && x < (v[j][0] - v[i][0]) * (y - v[i][1]) / (v[j][1] - v[i][1]) + v[i][0])
            inside = !inside;
    }
    return inside ? 1 : 0;
}

TEST_F(PointInShape, AreaCoordinatesSumToOneAndReproduceThePoint) {
    // A fixed seed repeats the engine's sequence on each run, so a failing trial can be
    // reproduced.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> value(-5, 5);
    for (int trial = 0; trial < 100; ++trial) {
        double a[3] = {value(random), value(random), 0}, b[3] = {value(random), value(random), 0};
        double c[3] = {value(random), value(random), 0}, p[3] = {value(random), value(random), 0};
        double w[3];
        computeBarycentricCoordinates(a, b, c, p, w);
        // A triangle with no usable area is reported through a marker in w[0]; the weights are
        // then not coordinates and the sums below would not hold.
        if (w[0] == degenerateAreaCoordinate) continue;
        EXPECT_NEAR(w[0] + w[1] + w[2], 1.0, 1e-12);
        for (int k = 0; k < 2; ++k) EXPECT_NEAR(w[0] * a[k] + w[1] * b[k] + w[2] * c[k], p[k], 1e-12);
    }
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0};
    double w[3];
    // The weight of c equals y here, so it is -1e-14: negative enough for the strict test to
    // refuse the point, but within the tolerance of the loose one.
    const double justOutside[3] = {0.5, -1e-14, 0};
    EXPECT_FALSE(computeBarycentricCoordinates(a, b, c, justOutside, w));
    EXPECT_TRUE(computeBarycentricCoordinatesLoose(a, b, c, justOutside, w));
    // The third corner lies on the line through a and b, so the area is zero. The call must return
    // false and also leave the marker in w[0], which callers can test.
    const double line[3] = {2, 0, 0}, p[3] = {0.2, 0.2, 0};
    EXPECT_FALSE(computeBarycentricCoordinates(a, b, line, p, w));
    EXPECT_EQ(w[0], degenerateAreaCoordinate);
    const double onEdge[3] = {0.5, 0, 0}, centroid[3] = {1.0 / 3, 1.0 / 3, 0}, far[3] = {5, 5, 0};
    EXPECT_EQ(classifyPointInTriangle(a, b, c, onEdge, w), -1);
    EXPECT_EQ(classifyPointInTriangle(a, b, c, centroid, w), 1);
    EXPECT_EQ(classifyPointInTriangle(a, b, c, far, w), 0);
    // On this triangle the weight of a is 1 - x - y. It is -0.5 for the first point and about
    // -5e-7 for the second, so the tolerance of the 2D test must lie between those sizes.
    const double beyond[3] = {1.5, 0, 0}, barelyBeyond[3] = {1 + 5e-7, 0, 0};
    EXPECT_FALSE(isPointInTriangle2D(a, b, c, beyond));
    EXPECT_TRUE(isPointInTriangle2D(a, b, c, barelyBeyond));
}

TEST_F(PointInShape, VolumeCoordinatesSumToOneAndVolumesAreDeterminants) {
    std::mt19937 random(4);
    std::uniform_real_distribution<double> value(-3, 3);
    for (int trial = 0; trial < 50; ++trial) {
        double t[4][3];
        for (auto& corner : t)
            for (double& x : corner) x = value(random);
        // |det| / 6 of the edge vectors, computed directly.
        double e[3][3];
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) e[i][k] = t[i + 1][k] - t[0][k];
        double det = e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
                     e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
        // Nearly flat tetrahedra are skipped, since dividing by a tiny determinant magnifies
        // rounding beyond the tolerances used below.
        if (std::fabs(det) < 1e-3) continue;
        EXPECT_NEAR(computeTetrahedronVolume(t), std::fabs(det) / 6, 1e-12 * std::fabs(det) + 1e-12);
        // A point inside from random positive weights.
        double wanted[4] = {0.1 + 0.2 * (trial % 3), 0.3, 0.2, 0.25}, sum = 0;
        // Dividing by the sum makes the weights add up to one: for trial 0 the sum is 0.85 and the
        // first weight becomes 0.1/0.85. All four are positive, so p lies strictly inside and the
        // locator must return 1.
        for (double w : wanted) sum += w;
        double p[3] = {0, 0, 0};
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k) p[k] += wanted[i] / sum * t[i][k];
        double w[4];
        ASSERT_EQ(locatePointInTetrahedron(t, p, w), 1);
        double total = 0, back[3] = {0, 0, 0};
        for (int i = 0; i < 4; ++i) {
            total += w[i];
            for (int k = 0; k < 3; ++k) back[k] += w[i] * t[i][k];
        }
        EXPECT_NEAR(total, 1.0, 1e-12);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], p[k], 1e-11);
    }
    const double unit[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The first corner's weight is 1 - 1 - 1 - 1 = -2, so the point is outside, which this locator
    // reports as -1 rather than 0.
    const double outside[3] = {1, 1, 1};
    double w[4];
    EXPECT_EQ(locatePointInTetrahedron(unit, outside, w), -1);
    const double cube[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    // The expected value is 1.00000000000002, not 1. With a tolerance of 1e-14 an exact unit
    // volume would fail, so this check holds the routine to its rounded factor for one sixth.
    EXPECT_NEAR(computeHexahedronVolume(cube), 6 * 0.16666666666667, 1e-14);
    // A sheared parallelepiped on the edges a = (2,0,0), b = (1,3,0), c = (0.5,1,4) from
    // (1,-2,3): its volume is |det(a, b, c)| = 24.
    const double o[3] = {1, -2, 3}, a[3] = {2, 0, 0}, b[3] = {1, 3, 0}, c[3] = {0.5, 1, 4};
    // Each row says which of a, b and c are added to o, in the same corner order as the cube. Row
    // 6 takes all three and gives (4.5, 2, 7).
    const int use[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    double sheared[8][3];
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k) sheared[i][k] = o[k] + use[i][0] * a[k] + use[i][1] * b[k] + use[i][2] * c[k];
    EXPECT_NEAR(computeHexahedronVolume(sheared), 24.0, 1e-10);
    const double wedge[6][3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 3}, {2, 0, 3}, {0, 2, 3}};
    EXPECT_NEAR(computeWedgeVolume(wedge), 36 * 0.16666666666667, 1e-12);   // base 2 x height 3, in sixths
}

// Corners are listed in order round the outline, as both the polygon test and the element expect;
// the name labels failures.
struct Shape {
    const char* name;
    double corners[4][2];
};

TEST_F(PointInShape, DartAndDiamondClassPointsAsAPolygonTestDoes) {
    // A dart (reflex corner at node 1 and, turned, at node 2) and a diamond whose
    // diagonals are parallel to the axes.
    const Shape shapes[] = {
        {"dart reflex at 1", {{0, 0}, {2, 1}, {4, 0}, {2, 4}}},
        {"dart reflex at 2", {{0, 0}, {4, 0}, {2, 1}, {2, 4}}},
        {"diamond", {{2, 0}, {4, 2}, {2, 4}, {0, 2}}},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        Node* n[4];
        for (int i = 0; i < 4; ++i) {
            n[i] = node(shape.corners[i][0], shape.corners[i][1]);
            // Screen and model positions are made equal, so the query point means the same place
            // in either set of coordinates.
            for (int k = 0; k < 3; ++k) n[i]->screenCoordinates[k] = n[i]->coordinates[k];
        }
        Element* quad = loose(element({n[0], n[1], n[2], n[3]}, nullptr));
        // The step 0.25 is exact in binary, so the grid includes 4.5 and hits sloping edges
        // exactly, such as (1, 0.5) on the dart's edge from (0,0) to (2,1).
        for (double x = -0.5; x <= 4.5; x += 0.25)
            for (double y = -0.5; y <= 4.5; y += 0.25) {
                int expected = polygonClass(shape.corners, 4, x, y);
                double p[3] = {x, y, 0}, natural[3];
                bool located = locatePointInPlaneElement(quad, p, natural);
                // Points on the border count as inside for the element.
                if (expected == -1) {
                    EXPECT_TRUE(located) << x << "," << y;
                }
                else EXPECT_EQ(located, expected == 1) << x << "," << y;
            }
    }
    // The pixel test and the height interpolation answer the diamond (no null diagonal).
    const double diamond[4][2] = {{2, 0}, {4, 2}, {2, 4}, {0, 2}};
    // The pixel (1,1) is the middle of the side from (0,2) to (2,0), so it checks that the border
    // is accepted.
    const int32_t centre[2] = {2, 2}, corner[2] = {0, 0}, edge[2] = {1, 1};
    EXPECT_TRUE(isPixelPointInQuadrilateral(diamond, centre));
    EXPECT_FALSE(isPixelPointInQuadrilateral(diamond, corner));
    EXPECT_TRUE(isPixelPointInQuadrilateral(diamond, edge));
    // All corners have height 1, so any correct interpolation gives 1 at an inside point, however
    // the quadrilateral is split.
    const double raised[4][3] = {{2, 0, 1}, {4, 2, 1}, {2, 4, 1}, {0, 2, 1}};
    double height = 0;
    const double plan[2] = {2.5, 1.5};
    ASSERT_TRUE(interpolateQuadrilateralHeight(raised, plan, &height));
    EXPECT_NEAR(height, 1.0, 1e-12);
    // Corners 0 and 2 coincide, so that diagonal has no length, and the answer must be false.
    const double nullDiagonal[4][2] = {{0, 0}, {1, 0}, {0, 0}, {0, 1}};
    EXPECT_FALSE(isPixelPointInQuadrilateral(nullDiagonal, edge));
}

// The bilinear map of a 4-node and the quadratic map of an 8-node element are affine
// when the element is a parallelogram: natural coordinates map straight back.
TEST_F(PointInShape, NaturalCoordinatesOfAffineElementsMapBackToThePoint) {
    const double origin[2] = {1, 2}, e1[2] = {3, 1}, e2[2] = {-1, 2};
    auto at = [&](double xi, double eta, double* p) {
        // Natural coordinates run from -1 to 1, so 0.5 * (1 + xi) runs from 0 to 1 along e1. For
        // xi = 0, eta = -1 the point is (2.5, 2.5).
        for (int k = 0; k < 2; ++k) p[k] = origin[k] + 0.5 * (1 + xi) * e1[k] + 0.5 * (1 + eta) * e2[k];
        p[2] = 0;
    };
    // Even entries are corners and odd ones the midside nodes between them, which is why the
    // 4-node element below takes nodes 0, 2, 4 and 6.
    const double quadNatural[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    Node* n8[8];
    for (int i = 0; i < 8; ++i) {
        double p[3];
        at(quadNatural[i][0], quadNatural[i][1], p);
        n8[i] = node(p[0], p[1]);
        for (int k = 0; k < 3; ++k) n8[i]->screenCoordinates[k] = p[k];
    }
    Element* quad4 = loose(element({n8[0], n8[2], n8[4], n8[6]}, propertySet(elementPlaneStress)));
    Element* quad8 =
        loose(element({n8[0], n8[1], n8[2], n8[3], n8[4], n8[5], n8[6], n8[7]}, propertySet(elementPlaneStress)));
    std::mt19937 random(5);
    std::uniform_real_distribution<double> natural(-0.95, 0.95);
    for (Element* e : {quad4, quad8})
        for (int trial = 0; trial < 30; ++trial) {
            double xi = natural(random), eta = natural(random), p[3], found[3];
            at(xi, eta, p);
            ASSERT_TRUE(locatePointInElement(e, p, found, false));
            EXPECT_NEAR(found[0], xi, 1e-12);
            EXPECT_NEAR(found[1], eta, 1e-12);
        }
    // Tetrahedra and triangles: the natural coordinates are the volume and area coordinates.
    Node* t[4] = {node(0, 0, 0), node(2, 0, 0), node(0, 3, 0), node(0, 0, 4)};
    for (Node* each : t)
        for (int k = 0; k < 3; ++k) each->screenCoordinates[k] = each->coordinates[k];
    Element* tetra = loose(element({t[0], t[1], t[2], t[3]}, propertySet(elementSolid), 3));
    // This is the mean of the four corners, so each volume coordinate is 1/4. Three are returned;
    // the fourth follows from their sum of one.
    double centroid[3] = {0.5, 0.75, 1.0}, found[3];
    ASSERT_TRUE(locatePointInElement(tetra, centroid, found, false));
    for (double x : found) EXPECT_NEAR(x, 0.25, 1e-12);
    // A two-node element encloses no area or volume, so the locator must refuse it.
    Element* truss = loose(element({t[0], t[1]}, propertySet(elementTruss2d), 1));
    EXPECT_FALSE(locatePointInElement(truss, centroid, found, true));
}

TEST_F(PointInShape, DepthBelowThePlaneTopSurface) {
    analysisSettings.analysisDimension = 2;
    double a[3] = {0, 10, 0}, b[3] = {10, 10, 0};
    Curve* top = createCurveRecord();
    top->kind = 1;
    resizeCurveControlPoints(top, 2);
    for (int k = 0; k < 3; ++k) top->controlPoints[0][k] = a[k], top->controlPoints[1][k] = b[k];
    appendCurve(top);
    // The top line runs at y = 10 from x = 0 to 10. The first point is 10 - 3 = 7 below it; the
    // second, at x = 20, has no surface above it and must get a hugely negative value instead of a
    // depth.
    const double under[3] = {5, 3, 0}, beside[3] = {20, 3, 0};
    EXPECT_NEAR(computeDepthBelowTopSurface(under), 7.0, 1e-12);
    EXPECT_LT(computeDepthBelowTopSurface(beside), -1e28);
}

}  // namespace
