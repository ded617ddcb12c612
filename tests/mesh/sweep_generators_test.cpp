// Revolve and twist: the axis frame against its closed form, radii kept at graded angles,
// the twist's equal turns and rises, and a full turn about an axis the curve touches.
#include <gtest/gtest.h>

#include "geometry/vector_math.h"
#include "mesh/defining_line.h"
#include "mesh/sweep_generators.h"
#include "tests/mesh/mapped_fixture.h"

#include <algorithm>
#include <set>

namespace {

class SweepGenerators : public MappedModel {
protected:
    void SetUp() override {
        MappedModel::SetUp();
        sweepSettings = SweepSettings{90.0, 0, 1.0};
        const double axis[2][3] = {{0, 0, 0}, {0, 0, 1}};
        std::copy(&axis[0][0], &axis[0][0] + 6, &extrusionDirectionPoints[0][0]);
    }
    static void sweepDivision(int n, double w1, double w2) {
        curveDivision.divisionCount = (int16_t)n;
        setDivisionWeights(w1, w2);
    }
    static double radiusAbout(const double* axisFrom, const double* axisTo, const double* p) {
        double a[3], d[3];
        for (int k = 0; k < 3; ++k) a[k] = axisTo[k] - axisFrom[k], d[k] = p[k] - axisFrom[k];
        double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        double c[3] = {a[1] * d[2] - a[2] * d[1], a[2] * d[0] - a[0] * d[2], a[0] * d[1] - a[1] * d[0]};
        return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / la;
    }
};

TEST_F(SweepGenerators, AQuarterTurnAboutZTakesXOntoMinusY) {
    const double first[3] = {0, 0, 0}, second[3] = {0, 0, 1}, p[3] = {1, 0, 0};
    setAxisFrame(first, second);
    double frame[3], r, theta, out[3];
    toFramePoint(p, frame);
    toAxisPolar(frame, &r, &theta);
    EXPECT_NEAR(r, 1, 1e-12);
    placeRotatedPoint(theta + halfPi, frame, r, out);
    EXPECT_NEAR(out[0], 0, 1e-12);
    EXPECT_NEAR(out[1], -1, 1e-12);
    EXPECT_NEAR(out[2], 0, 1e-12);
    // Any axis: the radius and the height along the axis stay.
    const double from[3] = {1, 2, -1}, to[3] = {-2, 0.5, 3}, q[3] = {0.3, -4, 2};
    setAxisFrame(from, to);
    toFramePoint(q, frame);
    toAxisPolar(frame, &r, &theta);
    EXPECT_NEAR(r, radiusAbout(from, to, q), 1e-12);
    for (double turn : {0.3, 1.7, -2.2}) {
        placeRotatedPoint(theta + turn, frame, r, out);
        EXPECT_NEAR(radiusAbout(from, to, out), r, 1e-12) << turn;
        double t[3];
        toFramePoint(out, t);
        EXPECT_NEAR(t[2], frame[2], 1e-12) << turn;
    }
}

TEST_F(SweepGenerators, ARevolvedLineKeepsItsRadiusAtGradedAngles) {
    pick({divided(line({1, 0, 0}, {1, 0, 2}), 2)});
    sweepDivision(3, 1, 4);
    meshWorkLists.elementShapeCode = shapeQuad4;
    ASSERT_TRUE(revolveCurvesIntoSurface());
    SurfaceMesh* s = lastSurface();
    ASSERT_EQ(s->elementCount, 2 * 3);
    ASSERT_EQ(s->nodeCount, 3 * 4);
    double graded[4];
    computeGradedPositions(3, 4.0, graded);
    // Rows of the grid run along the curve: row l is the curve turned by the l-th angle.
    for (int l = 0; l < 4; ++l)
        for (int k = 0; k < 3; ++k) {
            const double* p = s->nodes[l * 3 + k]->coordinates;
            EXPECT_NEAR(std::hypot(p[0], p[1]), 1, 1e-12);
            EXPECT_NEAR(p[2], k, 1e-12);
            // Turning clockwise seen from above: the angle below the x axis.
            EXPECT_NEAR(std::atan2(-p[1], p[0]), graded[l] * halfPi, 1e-12) << l;
        }
}

TEST_F(SweepGenerators, ATwistTurnsAndRisesEqualStepsPerLayer) {
    sweepSettings.extrusionHeight = 2;
    pick({divided(line({1, 0, 0}, {2, 0, 0}), 1)});
    sweepDivision(4, 1, 1);
    meshWorkLists.elementShapeCode = shapeQuad4;
    ASSERT_TRUE(twistCurvesIntoSurface());
    int32_t count = 0;
    const double* angles = sweepAngles(&count);
    const double* heights = sweepHeights(&count);
    ASSERT_EQ(count, 5);
    for (int l = 0; l < 5; ++l) {
        EXPECT_NEAR(angles[l], l * 22.5 * piValue / 180, 1e-12);
        EXPECT_NEAR(heights[l], 0.5 * l, 1e-12);
    }
    SurfaceMesh* s = lastSurface();
    ASSERT_EQ(s->nodeCount, 2 * 5);
    for (int l = 0; l < 5; ++l)
        for (int k = 0; k < 2; ++k) {
            const double* p = s->nodes[l * 2 + k]->coordinates;
            EXPECT_NEAR(std::hypot(p[0], p[1]), 1 + k, 1e-12);
            EXPECT_NEAR(p[2], 0.5 * l, 1e-12);
            EXPECT_NEAR(std::atan2(-p[1], p[0]), l * 22.5 * piValue / 180, 1e-12);
        }
}

TEST_F(SweepGenerators, AFullTurnTouchingTheAxisSharesItsNodesAndDropsCollapsedElements) {
    sweepSettings.revolveAngle = 360;
    sweepSettings.fullRevolution = 1;
    Curve* radial = divided(line({0, 0, 0}, {2, 0, 0}), 2);
    pick({radial});
    sweepDivision(4, 1, 1);
    meshPanelSettings.triangleArrangement = 3;   // Right: one triangle of each axis cell collapses
    meshWorkLists.elementShapeCode = shapeTriangle3;
    ASSERT_TRUE(revolveCurvesIntoSurface());
    SurfaceMesh* s = lastSurface();
    // One axis node and two rings of four: the last row is the first.
    EXPECT_EQ(s->nodeCount, 1 + 2 * 4);
    EXPECT_EQ(s->elementCount, 2 * 2 * 4 - 4);
    std::set<Node*> nodes(s->nodes, s->nodes + s->nodeCount);
    for (int i = 0; i < radial->nodeCount; ++i) EXPECT_TRUE(nodes.count(radial->nodes[i]));
    for (int e = 0; e < s->elementCount; ++e) {
        Element* element = s->elements[e];
        std::set<Node*> own(element->nodes, element->nodes + element->nodeCount);
        EXPECT_EQ((int)own.size(), 3) << e;
    }
}

}  // namespace
