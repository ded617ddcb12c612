/*
 * Checks the per-node weights that computeElementNodeAngleWeights writes for planar, solid,
 * interface and other elements, and how recovery method 12 scales them by distance to the
 * integration points. Most tests pass a property set and node coordinates through weightsOf and
 * compare the returned vector with hand-derived geometry. The element library works on globals
 * (recoveryMethod, integrationScheme, integrationPointTable), so the fixture resets state first
 * and the order of calls inside a test matters. The last test covers that sharing: computing
 * weights between two stiffness calls must not disturb the second.
 */
#include <gtest/gtest.h>

#include "analysis/elements/angle_weights.h"
#include "geometry/vector_math.h"
#include "model/element_type_codes.h"
#include "tests/analysis/element_test_support.h"

namespace {

class AngleWeights : public testing::Test {
protected:
    void SetUp() override {
        resetElementLibraryState();
        // Method 12 multiplies in distance factors, so a value left by an earlier test would
        // change the plain angles expected here.
        recoveryMethod = 0;
    }
};

std::vector<double> weightsOf(PropertySet* set, const std::vector<Point3>& nodes) {
    TestElement e(set, nodes);
    // The -7 fill is a marker no expected weight equals, so an entry still holding it shows that
    // the function did not write that node.
    std::vector<double> weights(nodes.size(), -7.0);
    computeElementNodeAngleWeights(&e.element, weights.data());
    return weights;
}

// Bottom face first, then the top, with node k + 4 directly above node k; the mid-edge
// construction below relies on this.
std::vector<Point3> cube(double edge) {
    return {{0, 0, 0}, {edge, 0, 0}, {edge, edge, 0}, {0, edge, 0},
            {0, 0, edge}, {edge, 0, edge}, {edge, edge, edge}, {0, edge, edge}};
}

TEST_F(AngleWeights, PlanarNodesTakeTheirInteriorAngle) {
    PropertySet set = elasticSet(elementPlaneStress, 1, 0);
    for (double w : weightsOf(&set, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}})) EXPECT_NEAR(w, piValue / 2, 1e-12);
    std::vector<double> quad8 = weightsOf(&set, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0.5, 0}, {2, 1, 0}, {1, 1, 0},
                                                 {0, 1, 0}, {0, 0.5, 0}});
    // Odd entries are mid-side nodes on a straight edge, where the two directions are opposite and
    // the angle is pi.
    for (size_t k = 0; k < 8; ++k) EXPECT_NEAR(quad8[k], k % 2 ? piValue : piValue / 2, 1e-12);
    std::vector<double> triangle = weightsOf(&set, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_NEAR(triangle[0], piValue / 2, 1e-12);
    EXPECT_NEAR(triangle[1], piValue / 4, 1e-12);
    // Two coincident nodes give a zero direction: cosine 0, a right angle.
    std::vector<double> collapsed = weightsOf(&set, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_NEAR(collapsed[1], piValue / 2, 1e-12);
}

TEST_F(AngleWeights, SolidNodesTakeTheirCornerVolumeOrEdgePairArea) {
    PropertySet set = elasticSet(elementSolid, 1, 0);
    // Edge 3 still gives 1/6, the tetrahedron volume spanned by three perpendicular unit vectors,
    // so the weight does not depend on element size.
    for (double w : weightsOf(&set, cube(3.0))) EXPECT_NEAR(w, 1.0 / 6.0, 1e-12);
    std::vector<Point3> corners = cube(2.0), nodes;
    auto mid = [](const Point3& a, const Point3& b) {
        return Point3{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
    };
    const int bottom[4] = {0, 1, 2, 3};
    // Builds the 20 nodes in rings: 0-7 alternate bottom corners and mid-edges, 8-11 are the
    // vertical mid-edges, 12-19 repeat the alternation on top. Corners therefore land on the even
    // numbers of the two rings.
    for (int k = 0; k < 4; ++k) nodes.push_back(corners[bottom[k]]), nodes.push_back(mid(corners[k], corners[(k + 1) % 4]));
    for (int k = 0; k < 4; ++k) nodes.push_back(mid(corners[k], corners[k + 4]));
    for (int k = 0; k < 4; ++k) nodes.push_back(corners[4 + k]), nodes.push_back(mid(corners[4 + k], corners[4 + (k + 1) % 4]));
    std::vector<double> weights = weightsOf(&set, nodes);
    const int cornerNodes[8] = {0, 2, 4, 6, 12, 14, 16, 18};
    for (size_t k = 0; k < 20; ++k) {
        bool corner = std::find(cornerNodes, cornerNodes + 8, (int)k) != cornerNodes + 8;
        EXPECT_NEAR(weights[k], corner ? 1.0 / 6.0 : 0.5, 1e-12) << k;
    }
}

TEST_F(AngleWeights, InterfacesTakeAFixedWeightAndOtherTypesNone) {
    PropertySet interface = elasticSet(elementSurfaceInterface, 1, 0), truss = elasticSet(elementTruss2d, 1, 0);
    // Nodes 1 and 2 coincide, as do 0 and 3, so the interface has no thickness; its weight is a
    // constant, hence the exact comparison.
    for (double w : weightsOf(&interface, {{0, 0, 0}, {5, 1, 0}, {5, 1, 0}, {0, 0, 0}})) EXPECT_EQ(w, 0.001);
    for (double w : weightsOf(&truss, {{0, 0, 0}, {1, 0, 0}})) EXPECT_EQ(w, -7.0);
    // Without a property set the output is left untouched, just as for the truss.
    for (double w : weightsOf(nullptr, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})) EXPECT_EQ(w, -7.0);
}

TEST_F(AngleWeights, DistanceFactorsOfMethodTwelveStayFinite) {
    recoveryMethod = 12;
    PropertySet set = elasticSet(elementPlaneStress, 1, 0);
    integrationScheme.planarQuad4 = 1;   // the one point sits at the centre
    for (double w : weightsOf(&set, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}))
        EXPECT_NEAR(w, piValue / 2 / std::sqrt(2.0), 1e-12);
    // A node on an integration point gets 1 / (1e-5 times the largest distance): place
    // node 0 where the first of the 2 x 2 points of the element lies.
    TestElement e(&set, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}});
    integrationPointTable.rulePointCount = 4;
    fillIntegrationPointShapeTable(4, elementPlaneStress, fillRulePoints);
    const double* N = integrationPointTable.shapeRecords[0].entries[0];
    for (int i = 0; i < 2; ++i) {
        double others = 0.0;
        for (int k = 1; k < 4; ++k) others += integrationPointTable.shapeRecords[0].entries[k][0] * e.nodes[k].coordinates[i];
        // Moving node 0 also moves the integration point, so its position solves x0 = N0 * x0 +
        // others, giving x0 = others / (1 - N0).
        e.nodes[0].coordinates[i] = others / (1.0 - N[0]);
    }
    double factors[4];
    computeNodeDistanceFactors(&e.element, factors);
    double farthest = 0.0;
    for (int p = 0; p < 4; ++p) {
        double x = 0, y = 0;
        for (int k = 0; k < 4; ++k) {
            x += integrationPointTable.shapeRecords[p].entries[k][0] * e.nodes[k].coordinates[0];
            y += integrationPointTable.shapeRecords[p].entries[k][0] * e.nodes[k].coordinates[1];
        }
        // The point under node 0 contributes a distance of about zero, so the maximum comes from
        // the other three.
        farthest = std::max(farthest, std::hypot(x - e.nodes[0].coordinates[0], y - e.nodes[0].coordinates[1]));
    }
    // The tolerance is one millionth of the expected factor, because the factor itself is very
    // large.
    EXPECT_NEAR(factors[0], 1.0 / (1e-5 * farthest), 1e-6 / (1e-5 * farthest));
}

// Preparing weights must not make the next stiffness call take another element's table.
TEST_F(AngleWeights, WeightsLeaveTheElementTablesValidForTheStiffness) {
    PropertySet set = elasticSet(elementPlaneStress, 1000, 0.3);
    TestElement square(&set, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    TestElement triangle(&set, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    ASSERT_EQ(computeElementMatrices(&triangle.element, 0), 6);
    // Keep a copy now: unpackElementMatrix takes no element, and the square's stiffness call below
    // replaces the result it reads.
    std::vector<double> expected = unpackElementMatrix(6);
    for (int16_t method : {0, 12}) {
        SCOPED_TRACE(method);
        recoveryMethod = method;
        prepareAllElementsForSolution();
        // Computing the square first leaves the shared tables filled for a different element, so
        // the triangle's weights and then its stiffness must each cope with the switch.
        ASSERT_EQ(computeElementMatrices(&square.element, 0), 8);
        std::vector<double> weights(3);
        computeElementNodeAngleWeights(&triangle.element, weights.data());
        ASSERT_EQ(computeElementMatrices(&triangle.element, 0), 6);
        std::vector<double> K = unpackElementMatrix(6);
        for (int i = 0; i < 36; ++i) EXPECT_NEAR(K[i], expected[i], 1e-9);
    }
}

}  // namespace
