/*
 * Checks the quadrature tables that the element library fills into the shared
 * integrationPointTable. Apart from the default plane fill, a test first writes rulePointCount,
 * then calls a fill with a node count, an element type and a fill kind, and reads back entryCount,
 * coordinates, weights or shape records. The weights are judged by summing monomials over the
 * points and comparing with closed-form integrals. The other tests fix the layout: rule points
 * come first, then nodes, then a shell's bubble centre.
 */
#include <gtest/gtest.h>

#include "analysis/elements/integration_points.h"
#include "model/element_type_codes.h"
#include "tests/analysis/element_test_support.h"

namespace {

// Gives 1 for 0 as well, so a constant monomial needs no special case.
double factorial(int n) { return n <= 1 ? 1.0 : n * factorial(n - 1); }
// Exact integrals of monomials over the reference shapes.
double lineIntegral(int a) { return a % 2 ? 0.0 : 2.0 / (a + 1); }
// Integral of s^a t^b over the triangle with corners (0,0), (1,0), (0,1). For a = b = 0 it is 1/2,
// the area, which the weights must add up to.
double triangleIntegral(int a, int b) { return factorial(a) * factorial(b) / factorial(a + b + 2); }
// The same formula one dimension up: a = b = c = 0 gives the volume 1/6, and a = 1 alone gives
// 1/24.
double tetraIntegral(int a, int b, int c) {
    return factorial(a) * factorial(b) * factorial(c) / factorial(a + b + c + 3);
}

enum Shape { line, triangle, quad, tetra, wedge, hexa };

// One row of the table below. The fill sees only type, nodeCount and points; shape merely selects
// the exact integral to compare with.
struct Rule {
    const char* name;
    Shape shape;
    int16_t type, nodeCount, points;
    int degree;        // total degree integrated exactly (planar degree for wedges)
    int axialDegree;   // wedges: degree along u
};

// Returns -1 for a monomial in a coordinate the shape lacks. True integrals here are zero or
// positive, so the sign is free to serve as that mark.
double exactIntegral(Shape shape, int a, int b, int c) {
    switch (shape) {
    case line: return b || c ? -1 : lineIntegral(a);
    case triangle: return c ? -1 : triangleIntegral(a, b);
    case quad: return c ? -1 : lineIntegral(a) * lineIntegral(b);
    case tetra: return tetraIntegral(a, b, c);
    case wedge: return triangleIntegral(a, b) * lineIntegral(c);
    case hexa: return lineIntegral(a) * lineIntegral(b) * lineIntegral(c);
    }
    return 0;
}

class IntegrationPoints : public testing::Test {
protected:
    // The tests write library-wide globals, so each one starts from a reset.
    void SetUp() override { resetElementLibraryState(); }
};

TEST_F(IntegrationPoints, EveryRuleIntegratesThePolynomialsOfItsOrderExactly) {
    // Type and node count together select the family: type 5 is a tetrahedron with 4 or 10 nodes,
    // a wedge with 6 or 15 and a hexahedron with 8 or 20. Degree does not simply grow with the
    // point count: tetra 5 is held to degree 3, tetra 9 to 2.
    const Rule rules[] = {
        {"line 1", line, 22, 2, 1, 1, 0},        {"line 2", line, 22, 2, 2, 3, 0},
        {"line 3", line, 22, 2, 3, 5, 0},        {"triangle 1", triangle, 0, 3, 1, 1, 0},
        {"triangle 3", triangle, 0, 3, 3, 2, 0}, {"triangle 7", triangle, 0, 6, 7, 5, 0},
        {"quad 1", quad, 0, 4, 1, 1, 0},         {"quad 4", quad, 0, 4, 4, 3, 0},
        {"quad 9", quad, 0, 8, 9, 5, 0},         {"quad 16", quad, 0, 8, 16, 7, 0},
        {"tetra 1", tetra, 5, 4, 1, 1, 0},       {"tetra 4", tetra, 5, 4, 4, 2, 0},
        {"tetra 5", tetra, 5, 10, 5, 3, 0},      {"tetra 9", tetra, 5, 10, 9, 2, 0},
        {"tetra 11", tetra, 5, 10, 11, 4, 0},    {"wedge 1", wedge, 5, 6, 1, 1, 1},
        {"wedge 2", wedge, 5, 6, 2, 1, 3},       {"wedge 3", wedge, 5, 6, 3, 2, 1},
        {"wedge 6", wedge, 5, 6, 6, 2, 3},       {"wedge 9", wedge, 5, 15, 9, 2, 5},
        {"wedge 15", wedge, 5, 15, 15, 1, 1},    {"hexa 1", hexa, 5, 8, 1, 1, 0},
        {"hexa 8", hexa, 5, 8, 8, 3, 0},         {"hexa 27", hexa, 5, 20, 27, 5, 0},
    };
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.name);
        integrationPointTable.rulePointCount = r.points;
        fillIntegrationRule(r.nodeCount, r.type, fillRulePoints);
        ASSERT_EQ(integrationPointTable.entryCount, r.points);
        // For a wedge the loops must reach the sum of both degrees: wedge 9 has 2 in the plane and
        // 5 along u, so s t u^5 of total degree 7 is tested too.
        int maxDegree = r.shape == wedge ? r.degree + r.axialDegree : r.degree;
        for (int a = 0; a <= maxDegree; ++a)
            for (int b = 0; a + b <= maxDegree; ++b)
                for (int c = 0; a + b + c <= maxDegree; ++c) {
                    // Drops wedge monomials that fit the summed limit but exceed one of the two,
                    // such as s^3 for wedge 9.
                    if (r.shape == wedge ? (a + b > r.degree || c > r.axialDegree) : false) continue;
                    double exact = exactIntegral(r.shape, a, b, c);
                    // Skips only the -1 mark. Odd monomials with an exact value of 0 stay in and
                    // test the symmetry of the points.
                    if (exact < 0) continue;
                    double sum = 0.0;
                    for (int p = 0; p < r.points; ++p) {
                        const double* x = integrationPointTable.naturalCoordinates[p];
                        // Planar and line shapes do not read the third coordinate; c is 0 for them
                        // by now, so the factor is 1 anyway.
                        double u = r.shape == triangle || r.shape == quad || r.shape == line ? 1.0 : std::pow(x[2], c);
                        double t = r.shape == line ? 1.0 : std::pow(x[1], b);
                        sum += integrationPointTable.weights[p] * std::pow(x[0], a) * t * u;
                    }
                    // Abscissae and weights are stored to six or seven digits.
                    EXPECT_NEAR(sum, exact, 2e-6) << "s^" << a << " t^" << b << " u^" << c;
                }
    }
}

TEST_F(IntegrationPoints, RuleAndNodeEntriesFollowTheFillKind) {
    integrationPointTable.rulePointCount = 4;
    fillIntegrationPointShapeTable(4, elementPlaneStress, fillRuleAndNodes);
    // Four rule points fill entries 0 to 3 and the four nodes entries 4 to 7.
    ASSERT_EQ(integrationPointTable.entryCount, 8);
    const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(integrationPointTable.naturalCoordinates[4 + k][0], corners[k][0]);
        EXPECT_EQ(integrationPointTable.naturalCoordinates[4 + k][1], corners[k][1]);
        // At its own node a shape function is 1, which ties the node order of the coordinates to
        // that of the shape records.
        EXPECT_NEAR(integrationPointTable.shapeRecords[4 + k].entries[k][0], 1.0, 1e-15);
    }
    integrationPointTable.rulePointCount = 27;
    fillIntegrationPointShapeTable(20, elementSolid, fillRuleAndNodes);
    EXPECT_EQ(integrationPointTable.entryCount, 47);
    EXPECT_EQ(integrationPointTable.naturalCoordinates[27][0], -1.0);
    EXPECT_EQ(integrationPointTable.naturalCoordinates[27][2], -1.0);
    // Entry 35 is 27 + 8, the ninth node: the middle of the vertical edge above the first node.
    EXPECT_EQ(integrationPointTable.naturalCoordinates[35][0], -1.0);
    EXPECT_EQ(integrationPointTable.naturalCoordinates[35][1], -1.0);
    EXPECT_EQ(integrationPointTable.naturalCoordinates[35][2], 0.0);
    integrationPointTable.rulePointCount = 4;
    fillIntegrationPointShapeTable(4, elementPlaneStress, fillNodesOnly);
    EXPECT_EQ(integrationPointTable.entryCount, 4);
    // Without rule points the nodes start at entry 0, so the third corner is entry 2, not 6.
    EXPECT_EQ(integrationPointTable.naturalCoordinates[2][0], 1.0);
}

TEST_F(IntegrationPoints, ShellsCarryTheirNodesAndBubbleCentreForEveryKind) {
    bubbleOption = 1;
    integrationPointTable.rulePointCount = 1;
    for (int16_t kind : {fillRulePoints, fillRuleValuesOnly, fillRuleAndNodes}) {
        fillIntegrationPointShapeTable(3, elementShell, kind);
        // One rule point, three nodes and the bubble centre make 5, even for the kinds that give
        // other elements no nodes.
        EXPECT_EQ(integrationPointTable.entryCount, 5) << kind;
        // An exact comparison with the eight-digit constant; 1.0 / 3 would fail it.
        EXPECT_EQ(integrationPointTable.naturalCoordinates[4][0], 0.33333333);
        EXPECT_EQ(integrationPointTable.naturalCoordinates[4][1], 0.33333333);
    }
    // With bubbleOption still 1, a plane element gets 1 + 3 entries and no centre.
    fillIntegrationPointShapeTable(3, elementPlaneStress, fillRuleAndNodes);
    EXPECT_EQ(integrationPointTable.entryCount, 4);
}

TEST_F(IntegrationPoints, VolumeInterfacesUseTheFaceRuleAtMidHeight) {
    integrationPointTable.rulePointCount = 3;
    fillIntegrationPointShapeTable(12, elementVolumeInterface, fillRulePoints);
    ASSERT_EQ(integrationPointTable.entryCount, 3);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(integrationPointTable.naturalCoordinates[p][2], 0.0);
        // Three weights of 1/6 add up to the triangle's area of 1/2, with no factor for the
        // thickness.
        EXPECT_EQ(integrationPointTable.weights[p], 0.166666666666667);
        double sum = 0.0;
        // Six of the twelve nodes, one face's worth, already sum to 1.
        for (int i = 0; i < 6; ++i) sum += integrationPointTable.shapeRecords[p].entries[i][0];
        EXPECT_NEAR(sum, 1.0, 1e-12);
    }
}

TEST_F(IntegrationPoints, AxisymmetricShellFillLeavesShapeRecordsUntouched) {
    // The 7.0 is a marker that must survive the fill.
    integrationPointTable.shapeRecords[0].entries[0][0] = 7.0;
    integrationPointTable.rulePointCount = 2;
    fillIntegrationPointShapeTable(2, elementAxisymmetricShell, fillRulePoints);
    EXPECT_EQ(integrationPointTable.entryCount, 2);
    EXPECT_EQ(integrationPointTable.shapeRecords[0].entries[0][0], 7.0);
}

TEST_F(IntegrationPoints, APointCountTheFamilyLacksLeavesNoStaleWeights) {
    // The valid four-point fill comes first so that nonzero weights are there to be left behind
    // when the count of 5 finds no rule.
    integrationPointTable.rulePointCount = 4;
    fillIntegrationRule(4, elementPlaneStress, fillRulePoints);
    integrationPointTable.rulePointCount = 5;
    fillIntegrationRule(4, elementPlaneStress, fillRulePoints);
    for (int p = 0; p < 5; ++p) EXPECT_EQ(integrationPointTable.weights[p], 0.0);
}

TEST_F(IntegrationPoints, DefaultPlaneTableTakesTheFamilysUsualCount) {
    const int16_t nodes[] = {3, 4, 6, 8}, counts[] = {1, 4, 3, 9};
    for (int k = 0; k < 4; ++k) {
        // This fill sets rulePointCount itself, overwriting the count of the previous pass.
        fillDefaultPlaneIntegrationTable(nodes[k]);
        EXPECT_EQ(integrationPointTable.rulePointCount, counts[k]);
        EXPECT_EQ(integrationPointTable.entryCount, counts[k]);
    }
}

}  // namespace
