// Region coordinates on surface primitives: nodes mapped to their parameters and back,
// distances along the surface and across its seams against the closed forms of the
// sphere, cylinder, torus, flat plane and a flat patch, and the crossing test of a cut
// done in a cylinder's development.
#include <gtest/gtest.h>

#include "geometry/geometry_kinds.h"
#include "geometry/primitive_maps.h"
#include "geometry/surface_primitives.h"
#include "mesh/region_geometry.h"
#include "mesh/region_mesh_records.h"
#include "mesh/region_mesher.h"
#include "model/model_records.h"

#include <cmath>

namespace {

constexpr double pi = 3.141592653589793;

class RegionPrimitives : public ::testing::Test {
protected:
    void SetUp() override { finishRegionMeshRun(); }
    void TearDown() override {
        setCurrentSurfacePrimitive(nullptr);
        periodicDistanceMode = 0;
        finishRegionMeshRun();
    }
    // A primitive about the origin with its axis along z.
    static SurfacePrimitive analytic(int16_t kind, double r1, double r2, double height) {
        SurfacePrimitive p{};
        p.kind = kind;
        p.radius1 = r1, p.radius2 = r2, p.height = height;
        p.axis[2] = 1;
        return p;
    }
    static RegionNode* node(double x, double y, double z = 0) {
        double p[3] = {x, y, z};
        return createRegionNode(p);
    }
};

TEST_F(RegionPrimitives, DistancesFollowTheSurfaceAndCrossTheSeams) {
    SurfacePrimitive sphere = analytic(primitiveSphere, 2, 0, 0);
    SurfacePrimitive cylinder = analytic(primitiveCylinder, 1.5, 1.5, 4);
    SurfacePrimitive torus = analytic(primitiveTorus, 0.5, 2, 0);
    double corners[3][3] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}};
    SurfacePrimitive plane = analytic(primitiveFlatPlane, 0, 0, 0);
    plane.controlPoints = corners;
    // A flat patch of 2 x 2 points over the parallelogram (0,0), (4,0), (5,2), (1,2).
    double net[4][3] = {{0, 0, 0}, {1, 2, 0}, {4, 0, 0}, {5, 2, 0}};
    SurfacePrimitive patch = analytic(primitiveBezierPatch, 0, 0, 0);
    patch.pointsInU = patch.pointsInV = 2;
    patch.controlPointCount = 4;
    patch.controlPoints = net;

    struct Case {
        const char* name;
        const SurfacePrimitive* primitive;
        int16_t mode;
        double p[3], q[3];
        double expected;
    } cases[] = {
        {"sphere, a right angle apart", &sphere, 0, {0.5, 0, 0}, {0.5, 0.25, 0}, 2 * pi / 2},
        {"sphere, pole to equator", &sphere, 0, {1, 0.3, 0}, {0.5, 0.7, 0}, 2 * pi / 2},
        {"cylinder across the seam", &cylinder, 0, {0.02, 0.5, 0}, {0.98, 0.5, 0}, 0.04 * 2 * pi * 1.5},
        {"cylinder inside the square", &cylinder, 0, {0.48, 0.5, 0}, {0.52, 0.5, 0}, 0.04 * 2 * pi * 1.5},
        {"cylinder along and around", &cylinder, 0, {0.1, 0, 0}, {0.35, 0.75, 0}, std::hypot(0.25 * 2 * pi * 1.5, 3.0)},
        // Ten chords of the tube circle of radius 0.5 over 0.96 or 0.04 of a turn.
        {"torus, mode 0 the long way", &torus, 0, {0.02, 0.3, 0}, {0.98, 0.3, 0}, 10 * 2 * 0.5 * std::sin(pi * 0.096)},
        {"torus, mode 1 across the seam", &torus, 1, {0.02, 0.3, 0}, {0.98, 0.3, 0}, 10 * 2 * 0.5 * std::sin(pi * 0.004)},
        // v runs round the centre circle: radius 2 + 0.5 cos(2 pi u) = 2.5 at u = 0.
        {"torus, mode 1 keeps v inside", &torus, 1, {0, 0.05, 0}, {0, 0.95, 0}, 10 * 2 * 2.5 * std::sin(pi * 0.09)},
        {"torus, mode 2 across both", &torus, 2, {0, 0.05, 0}, {0, 0.95, 0}, 10 * 2 * 2.5 * std::sin(pi * 0.01)},
        {"flat plane", &plane, 0, {0, 0, 0}, {1, 1, 0}, 5},
        {"flat patch", &patch, 0, {0, 0, 0}, {1, 1, 0}, std::hypot(5.0, 2.0)},
        {"no primitive", nullptr, 0, {0, 0, 0}, {3, 4, 0}, 5},
    };
    for (const Case& c : cases) {
        periodicDistanceMode = c.mode;
        EXPECT_NEAR(computeParameterDistance(c.p, c.q, c.primitive), c.expected, 1e-12) << c.name;
    }
    // Node distances take the current primitive, and plane ones without it.
    RegionNode* a = node(0.02, 0.5);
    RegionNode* b = node(0.98, 0.5);
    setCurrentSurfacePrimitive(&cylinder);
    EXPECT_NEAR(computeNodeDistance(a, b), 0.04 * 2 * pi * 1.5, 1e-12);
    setCurrentSurfacePrimitive(nullptr);
    EXPECT_NEAR(computeNodeDistance(a, b), 0.96, 1e-12);
}

TEST_F(RegionPrimitives, NodesMapToTheirParametersAndBack) {
    SurfacePrimitive cylinder = analytic(primitiveCylinder, 1.5, 1.5, 4);
    setCurrentSurfacePrimitive(&cylinder);
    const double parameters[3][2] = {{0.3, 0.5}, {0.9, 0.1}, {0.05, 0.95}};
    RegionNode* nodes[3];
    double model[3][3];
    // Points on the surface: 1.5 from the axis at the height 4 v.
    for (int i = 0; i < 3; ++i) {
        mapCurrentPrimitivePoint(parameters[i], model[i]);
        ASSERT_NEAR(std::hypot(model[i][0], model[i][1]), 1.5, 1e-12);
        ASSERT_NEAR(model[i][2], 4 * parameters[i][1], 1e-12);
        nodes[i] = node(model[i][0], model[i][1], model[i][2]);
    }
    EXPECT_TRUE(mapNodesToRegionCoordinates(nodes, 3));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(nodes[i]->coordinates[0], parameters[i][0], 1e-12) << i;
        EXPECT_NEAR(nodes[i]->coordinates[1], parameters[i][1], 1e-12) << i;
        EXPECT_EQ(nodes[i]->coordinates[2], 0) << i;
    }
    mapNodesToModelCoordinates(nodes, 0, 3);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(nodes[i]->coordinates[k], model[i][k], 1e-12) << i;
}

// A strip across a cylinder's seam, u from 0.9 round to 0.05: in the parameter square the
// diagonal cut runs back over the whole square and meets the strip's bottom side at its
// start; in the development the strip is one rectangle and the cut lies inside it.
TEST_F(RegionPrimitives, ACutAcrossTheSeamIsTestedInTheDevelopment) {
    SurfacePrimitive cylinder = analytic(primitiveCylinder, 1 / (2 * pi), 1 / (2 * pi), 1);
    SurfacePrimitive sphere = analytic(primitiveSphere, 1, 0, 0);
    const double strip[6][2] = {{0.9, 0.2}, {0.975, 0.2}, {0.05, 0.2}, {0.05, 0.8}, {0.975, 0.8}, {0.9, 0.8}};
    RegionPolygon* polygon = createRegionPolygon(6);
    for (int i = 0; i < 6; ++i) polygon->nodes[i] = node(strip[i][0], strip[i][1]);
    RegionNode* a = polygon->nodes[0];
    RegionNode* b = polygon->nodes[3];
    EXPECT_FALSE(isSegmentClearOfPolygon(polygon, a, b));
    setCurrentSurfacePrimitive(&cylinder);
    EXPECT_TRUE(isSegmentClearOfPolygon(polygon, a, b));
    // The parameters are back in the nodes afterwards.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(polygon->nodes[i]->coordinates[0], strip[i][0]) << i;
        EXPECT_EQ(polygon->nodes[i]->coordinates[1], strip[i][1]) << i;
    }
    // The other diagonal is clear too, until the top side is notched down across it.
    EXPECT_TRUE(isSegmentClearOfPolygon(polygon, polygon->nodes[2], polygon->nodes[5]));
    polygon->nodes[4]->coordinates[1] = 0.4;
    EXPECT_FALSE(isSegmentClearOfPolygon(polygon, polygon->nodes[2], polygon->nodes[5]));
    setCurrentSurfacePrimitive(&sphere);
    EXPECT_TRUE(isSegmentClearOfPolygon(polygon, a, b));
    destroyRegionPolygon(polygon);
}

// Angles at a node on a primitive are taken in the surface's tangent plane there; on a
// torus and on patches the parameter plane stands for it.
TEST_F(RegionPrimitives, AnglesAreMeasuredOnTheSurface) {
    SurfacePrimitive cylinder = analytic(primitiveCylinder, 1, 1, 4);
    SurfacePrimitive sphere = analytic(primitiveSphere, 2, 0, 0);
    SurfacePrimitive torus = analytic(primitiveTorus, 0.5, 2, 0);
    double net[4][3] = {{0, 0, 0}, {1, 2, 0}, {4, 0, 0}, {5, 2, 0}};
    SurfacePrimitive patch = analytic(primitiveBezierPatch, 0, 0, 0);
    patch.pointsInU = patch.pointsInV = 2;
    patch.controlPointCount = 4;
    patch.controlPoints = net;
    // On the cylinder of radius 1 and height 4, P is an eighth of a turn round from O and
    // Q as far again up the axis as P is round in the tangent plane: 45 degrees apart, Q
    // counter-clockwise of P with u across and v up (the parameter square says 54.7).
    const double dv = std::sqrt(0.5) / 4;
    struct Case {
        const char* name;
        SurfacePrimitive* primitive;
        double p[2], o[2], q[2];
        double oriented, plain;
    } cases[] = {
        {"cylinder", &cylinder, {0.425, 0.5}, {0.3, 0.5}, {0.425, 0.5 + dv}, 2 * pi - pi / 4, pi / 4},
        {"sphere", &sphere, {0.5, 0.1}, {0.5, 0}, {0.6, 0}, pi / 2, pi / 2},
        {"torus", &torus, {0.6, 0.5}, {0.5, 0.5}, {0.5, 0.6}, 3 * pi / 2, pi / 2},
        {"patch", &patch, {1, 0}, {0, 0}, {0, 1}, 3 * pi / 2, pi / 2},
    };
    for (const Case& c : cases) {
        setCurrentSurfacePrimitive(c.primitive);
        RegionNode* p = node(c.p[0], c.p[1]);
        RegionNode* o = node(c.o[0], c.o[1]);
        RegionNode* q = node(c.q[0], c.q[1]);
        EXPECT_NEAR(computeNodeAngle(p, o, q), c.oriented, 1e-6) << c.name;
        EXPECT_NEAR(computeCornerAngle(o->coordinates, p->coordinates, q->coordinates), c.plain, 1e-6) << c.name;
    }
}

}  // namespace
