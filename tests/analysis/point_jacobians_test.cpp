/*
 * Checks integration-point Jacobians and surface frames on small elements whose answers can be
 * worked out by hand. The tests that go by point number first set the rule size in the shared
 * integrationPointTable and have fillIntegrationPointShapeTable fill it, since
 * evaluateIntegrationPoint then takes only an index into that table. Other tests pass a shape
 * record or a pair of tangents directly and need no table. The frame tests compare the columns of
 * a 3 x 3 matrix with the expected in-plane axes and, in some cases, the normal.
 */
#include <gtest/gtest.h>

#include "analysis/elements/point_jacobians.h"
#include "analysis/elements/surface_frames.h"
#include "attributes/records/local_axis_sets.h"
#include "model/element_type_codes.h"
#include "tests/analysis/element_test_support.h"

namespace {

class PointJacobians : public testing::Test {
protected:
    // The tests write to shared state, the integration point table and analysisSettings among it,
    // so a reset comes before each one.
    void SetUp() override { resetElementLibraryState(); }
};

TEST_F(PointJacobians, RectangleHasAConstantDiagonalJacobianWhateverItsNumbering) {
    PropertySet set = elasticSet(elementPlaneStress, 1, 0);
    TestElement ccw(&set, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
    // The same rectangle with its nodes in reverse order. Half the sides are 1 and 0.5, so both
    // numberings must give the determinant 0.5.
    TestElement cw(&set, {{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}});
    integrationPointTable.rulePointCount = 4;
    fillIntegrationPointShapeTable(4, elementPlaneStress, fillRulePoints);
    for (int p = 0; p < 4; ++p) {
        double J[3][3], Jinv[3][3];
        EXPECT_DOUBLE_EQ(evaluateIntegrationPoint(&ccw.element, p, J, Jinv), 0.5);
        EXPECT_NEAR(J[0][0], 1.0, 1e-15);
        EXPECT_NEAR(J[0][1], 0.0, 1e-15);
        EXPECT_NEAR(J[1][0], 0.0, 1e-15);
        EXPECT_NEAR(J[1][1], 0.5, 1e-15);
        EXPECT_NEAR(Jinv[0][0], 1.0, 1e-15);
        EXPECT_NEAR(Jinv[1][1], 2.0, 1e-15);
        EXPECT_DOUBLE_EQ(evaluateIntegrationPoint(&cw.element, p, J, Jinv), 0.5);
        // evaluateIntegrationPoint returns a positive value for the reversed numbering too; the
        // signed determinant is where the node order shows.
        EXPECT_LT(computeSignedJacobianDeterminant(&cw.element, &integrationPointTable.shapeRecords[p]), 0.0);
    }
}

TEST_F(PointJacobians, CubeOfEdgeTwoHasVolumeEight) {
    PropertySet set = elasticSet(elementSolid, 1, 0);
    // An edge of 2 is as long as the natural range -1 to 1, so the Jacobian is the identity and
    // the volume is just the sum of the 8 weights.
    std::vector<Point3> nodes = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {0, 2, 2}};
    TestElement e(&set, nodes);
    integrationPointTable.rulePointCount = 8;
    fillIntegrationPointShapeTable(8, elementSolid, fillRulePoints);
    double volume = 0.0;
    for (int p = 0; p < 8; ++p) {
        double J[3][3], Jinv[3][3];
        double det = evaluateIntegrationPoint(&e.element, p, J, Jinv);
        EXPECT_NEAR(det, 1.0, 1e-14);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(J[i][j], i == j ? 1.0 : 0.0, 1e-14);
        volume += det * integrationPointTable.weights[p];
        EXPECT_NEAR(computeEntryJacobianDeterminant(&e.element, p), det, 1e-14);
    }
    EXPECT_NEAR(volume, 8.0, 1e-12);
}

TEST_F(PointJacobians, InverseOfADistortedHexahedronIsTheInverse) {
    PropertySet set = elasticSet(elementSolid, 1, 0);
    TestElement e(&set, {{0, 0, 0}, {2.2, 0.1, -0.1}, {2.0, 1.9, 0.2}, {-0.2, 2.1, 0}, {0.1, -0.2, 1.8},
                         {2.1, 0, 2.2}, {1.8, 2.2, 2.0}, {0, 1.9, 2.1}});
    // The Jacobian of a distorted element varies from point to point, so a point off the centre
    // and off the symmetry planes is used.
    double natural[3] = {0.3, -0.6, 0.45};
    ShapeFunctionRecord record;
    double Jinv[3][3];
    double det = evaluatePointJacobianAtNaturalPoint(&e.element, natural, &record, Jinv);
    double J[3][3], again[3][3];
    // The first call has to come before this one: it fills the record that is read here. Both
    // routes must then agree on the determinant.
    EXPECT_DOUBLE_EQ(computePointJacobian(&e.element, &record, J, again), det);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double product = 0.0;
            // J comes from the second call and Jinv from the first, so the product also ties the
            // two functions together.
            for (int k = 0; k < 3; ++k) product += J[i][k] * Jinv[k][j];
            EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-12);
        }
}

TEST_F(PointJacobians, LineInterfaceGivesFaceLengthTimesThicknessTimesGap) {
    PropertySet set = elasticSet(elementLineInterface, 1, 0, 2.0);
    set.parameters.gapWidth[0] = 0.1;
    // The two faces coincide, so the gap must come from the set. The face is a 3-4-5 triangle's
    // long side: 5 x thickness 2 x gap 0.1 = 1.
    TestElement e(&set, {{0, 0, 0}, {3, 4, 0}, {3, 4, 0}, {0, 0, 0}});
    ShapeFunctionRecord record{};
    double J[3][3], Jinv[3][3];
    EXPECT_NEAR(computePointJacobian(&e.element, &record, J, Jinv), 1.0, 1e-14);
    // The element refers to this set, so changing the type here changes how the same element is
    // treated. The result 5 equals the face length, with neither thickness nor gap in it.
    set.elementType = elementSeepageLineInterface;
    EXPECT_NEAR(computePointJacobian(&e.element, &record, J, Jinv), 5.0, 1e-14);
}

TEST_F(PointJacobians, ShellJacobianTakesHalfTheThicknessAlongTheNormal) {
    PropertySet set = elasticSet(elementShell, 1, 0, 0.2);
    TestElement e(&set, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    integrationPointTable.rulePointCount = 4;
    fillIntegrationPointShapeTable(4, elementShell, fillRulePoints);
    double J[3][3], Jinv[3][3];
    EXPECT_NEAR(evaluateIntegrationPoint(&e.element, 0, J, Jinv), 0.025, 1e-15);
    // Half of each unit edge and half of the thickness 0.2; their product 0.5 x 0.5 x 0.1 is the
    // determinant 0.025.
    const double expected[3] = {0.5, 0.5, 0.1};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(J[i][j], i == j ? expected[i] : 0.0, 1e-15);
    EXPECT_NEAR(computeEntryJacobianDeterminant(&e.element, 0), 0.025, 1e-15);
}

TEST_F(PointJacobians, NoSetGivesZeroAndWritesNothing) {
    TestElement e(nullptr, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    ShapeFunctionRecord record{};
    // The 7 marks the first entry of each matrix, so a write before the early return would show.
    double J[3][3] = {{7}}, Jinv[3][3] = {{7}};
    EXPECT_EQ(computePointJacobian(&e.element, &record, J, Jinv), 0.0);
    EXPECT_EQ(J[0][0], 7.0);
    EXPECT_EQ(Jinv[0][0], 7.0);
}

// Surface frames.

struct FrameCase {
    const char* what;
    std::vector<Point3> nodes;
    // Signed quarter turns about the normal: +1 moves e1 to where e2 was and e2 to the opposite of
    // the old e1.
    int8_t turns;
    // Expected axes, compared with the columns of the frame: frame[i][0] is component i of e1.
    Point3 e1, e2, n;
};

TEST_F(PointJacobians, SurfaceFramesFollowGlobalXAndTheQuarterTurns) {
    const std::vector<Point3> xy = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The normal of this surface is global X itself, which leaves nothing to project. The expected
    // e1 is then Y x n = (0, 0, -1).
    const std::vector<Point3> yz = {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}};
    const FrameCase cases[] = {
        {"XY plane", xy, 0, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"one turn", xy, 1, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {"one turn back", xy, -1, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {"YZ plane", yz, 0, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    PropertySet set = elasticSet(elementShell, 1, 0, 0.1);
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        TestElement e(&set, c.nodes);
        e.element.axisTurns = c.turns;
        double frame[3][3];
        computeSurfaceFrameAtPoint(&e.element, frame, -1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(frame[i][0], c.e1[i], 1e-12);
            EXPECT_NEAR(frame[i][1], c.e2[i], 1e-12);
            EXPECT_NEAR(frame[i][2], c.n[i], 1e-12);
        }
    }
}

TEST_F(PointJacobians, NearlyXFacingSurfaceStillProjectsGlobalX) {
    PropertySet set = elasticSet(elementShell, 1, 0, 0.1);
    // No nodes are needed, because the tangents and the point are handed to buildSurfaceFrame
    // directly.
    TestElement e(&set, {});
    // The normal lies about 2.7 degrees off X, so the projection of X is short (about 0.047) but
    // not zero.
    const double nx = 0.9989, nz = std::sqrt(1 - nx * nx);
    // Tangents spanning the plane of normal (nx, 0, nz).
    const double tangents[2][3] = {{-nz, 0, nx}, {0, 1, 0}};
    double frame[3][3], point[3] = {0, 0, 0};
    buildSurfaceFrame(&e.element, tangents, frame, point);
    double e1[3] = {frame[0][0], frame[1][0], frame[2][0]};
    EXPECT_NEAR(e1[1], 0.0, 1e-12);
    // The cross product of the tangents is (-nx, 0, -nz), for which Y x n would have a negative x
    // component; the projected X axis is (nz, 0, -nx), with a positive one.
    EXPECT_GT(e1[0], 0.0);   // the projected X axis, not Y x n
    EXPECT_NEAR(e1[0] * nx + e1[2] * nz, 0.0, 1e-12);
}

TEST_F(PointJacobians, LocalAxisSetsSetTheInPlaneAxes) {
    analysisSettings.analysisDimension = 3;
    PropertySet set = elasticSet(elementShell, 1, 0, 0.1);
    LocalAxisSet rectangular{};
    rectangular.complete = 1;
    rectangular.kind = localAxisSurface;
    rectangular.arrangement = localAxisRectangular;
    // The direction (1, 1, 0) is not of unit length; the expected e1 is the same direction scaled
    // to r = sqrt(0.5).
    rectangular.axisB[1][0] = rectangular.axisB[1][1] = 1.0;
    TestElement flat(&set, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    flat.element.localAxisSet = &rectangular;
    // A turn is set on purpose: the expected axes are those of the set without it. A quarter turn
    // would have given e1 = (-r, r, 0).
    flat.element.axisTurns = 1;
    double frame[3][3];
    computeSurfaceFrameAtPoint(&flat.element, frame, -1);
    const double r = std::sqrt(0.5);
    EXPECT_NEAR(frame[0][0], r, 1e-12);
    EXPECT_NEAR(frame[1][0], r, 1e-12);
    EXPECT_NEAR(frame[0][1], -r, 1e-12);
    EXPECT_NEAR(frame[1][1], r, 1e-12);

    LocalAxisSet radial{};
    radial.complete = 1;
    radial.kind = localAxisSurface;
    radial.arrangement = localAxisRadial;
    radial.axisB[1][2] = 1.0;
    // A patch of the cylinder x = 1 about the Z axis, centred at (1, 0, 0.5).
    TestElement wall(&set, {{1, -0.1, 0.4}, {1, 0.1, 0.4}, {1, 0.1, 0.6}, {1, -0.1, 0.6}});
    wall.element.localAxisSet = &radial;
    computeSurfaceFrameAtPoint(&wall.element, frame, -1);
    // e1 runs round the cylinder and e2 along its axis; their cross product is +X, the outward
    // normal of the patch.
    const Point3 e1 = {0, -1, 0}, e2 = {0, 0, -1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(frame[i][0], e1[i], 1e-12);
        EXPECT_NEAR(frame[i][1], e2[i], 1e-12);
    }
}

TEST_F(PointJacobians, AreaJacobianOfTheUnitSquareIsAQuarter) {
    PropertySet set = elasticSet(elementShell, 1, 0, 0.1);
    TestElement e(&set, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    integrationPointTable.rulePointCount = 4;
    fillIntegrationPointShapeTable(4, elementShell, fillRulePoints);
    for (int p = 0; p < 4; ++p) {
        // The natural square has area 4 and the element area 1, hence 0.25. The thickness does not
        // enter, as it does in the full shell Jacobian.
        double area = 0.0;
        computeSurfaceAreaJacobian(4, e.element.nodes, p, &area);
        EXPECT_NEAR(area, 0.25, 1e-15);
    }
}

}  // namespace
