/*
 * Checks how skew axes at nodes are built and how they enter element matrices. Triads come first
 * from a linked line, a chain of nodes or a surface normal, and are compared row by row. A triad
 * is then hung on element nodes and the matrix computed again, to be compared with the one
 * computed before. The last test looks at the block placement in the transform itself.
 */
#include <gtest/gtest.h>

#include "model/element_type_codes.h"
#include "tests/analysis/element_test_support.h"

namespace {

class SkewSupports : public testing::Test {
protected:
    // The tests write to analysisSettings and nodalConstraintMethod, which outlive a single test,
    // so this runs ahead of each one.
    void SetUp() override { resetElementLibraryState(); }
};

// Row i of a triad is skew axis i in global components.
void expectRows(const double triad[3][3], const double expected[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(triad[i][j], expected[i][j], 1e-12) << i << "," << j;
}

TEST_F(SkewSupports, NodeTriadsFollowTheLinkedCurveOrSurface) {
    const double r = std::sqrt(0.5);
    NodeSkewSource line{};
    line.link = 1;
    line.straightLine = 1;
    line.lineEnd[0] = line.lineEnd[1] = 1.0;
    double triad[3][3];
    computeNodeSkewAxes(&line, triad);
    const double along[3][3] = {{r, r, 0}, {-r, r, 0}, {0, 0, 1}};
    expectRows(triad, along);

    // The previous point stays at (0, 0) from the zero initialisation.
    NodeSkewSource chain{};
    chain.link = 1;
    chain.hasPrevious = chain.hasNext = 1;
    chain.node[0] = chain.node[1] = 0.5;
    chain.next[0] = chain.next[1] = 1.0;   // the chain runs from (0, 0) through the node to (1, 1)
    computeNodeSkewAxes(&chain, triad);
    // The first axis points from the next node to the previous one: (0, 0) - (1, 1) normalised is
    // (-r, -r), opposite to the straight line above.
    const double backwards[3][3] = {{-r, -r, 0}, {r, -r, 0}, {0, 0, 1}};
    expectRows(triad, backwards);

    NodeSkewSource surface{};
    surface.link = 2;
    surface.surfaceNormal[0] = 1.0;
    computeNodeSkewAxes(&surface, triad);
    // The normal becomes the third axis. The second stays global y, and the first is second x
    // third, so it flips sign with the normal.
    const double facingX[3][3] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}};
    expectRows(triad, facingX);
    surface.surfaceNormal[0] = -1.0;
    computeNodeSkewAxes(&surface, triad);
    const double facingBack[3][3] = {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}};
    expectRows(triad, facingBack);
}

// Turning a matrix into skew axes keeps the strain energy: u' K' u' = u K u for u = T' u'.
TEST_F(SkewSupports, TurnedMatrixKeepsTheStrainEnergy) {
    PropertySet set = elasticSet(elementPlaneStress, 1000, 0.3);
    TestElement e(&set, {{0, 0, 0}, {1.2, 0.1, 0}, {1.0, 0.9, 0}, {-0.1, 1.0, 0}});
    ASSERT_EQ(computeElementMatrices(&e.element, 0), 8);
    std::vector<double> K = unpackElementMatrix(8);
    const double a = 0.5;
    // Only node 2 gets this triad, so DOFs 4 and 5 change axes and the other six stay global.
    const double triad[3][3] = {{std::cos(a), std::sin(a), 0}, {-std::sin(a), std::cos(a), 0}, {0, 0, 1}};
    e.nodes[2].skewTriad = triad;
    ASSERT_EQ(computeElementMatrices(&e.element, 0), 8);
    std::vector<double> turned = unpackElementMatrix(8);
    const double local[8] = {0.1, -0.2, 0.3, 0.05, -0.4, 0.25, 0.15, -0.1};
    double global[8];
    std::copy(local, local + 8, global);
    // The transpose takes skew components to global ones: (-0.4, 0.25) becomes about (-0.471,
    // 0.028), of the same length.
    global[4] = triad[0][0] * local[4] + triad[1][0] * local[5];
    global[5] = triad[0][1] * local[4] + triad[1][1] * local[5];
    double energyLocal = 0, energyGlobal = 0;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            energyLocal += local[i] * turned[i * 8 + j] * local[j];
            energyGlobal += global[i] * K[i * 8 + j] * global[j];
        }
    EXPECT_NEAR(energyLocal, energyGlobal, 1e-9 * std::fabs(energyGlobal));
    // This entry couples a turned DOF with an unturned one, so the turn must show in it.
    EXPECT_GT(std::fabs(turned[4 * 8 + 0] - K[4 * 8 + 0]), 1.0);
}

TEST_F(SkewSupports, IdentityTriadsAndThePenaltyMethodLeaveTheMatrixAlone) {
    PropertySet set = elasticSet(elementSolid, 1000, 0.3);
    TestElement e(&set, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
    ASSERT_EQ(computeElementMatrices(&e.element, 0), 24);
    // A copy is needed because the next computation overwrites the packed matrix; 24 DOFs pack
    // into 24 * 25 / 2 = 300 values.
    std::vector<double> plain(packedElementMatrix, packedElementMatrix + 300);
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double turn[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    analysisSettings.analysisDimension = 3;
    for (LibraryNode& node : e.nodes) node.skewTriad = identity;
    ASSERT_EQ(computeElementMatrices(&e.element, 0), 24);
    for (int k = 0; k < 300; ++k) EXPECT_NEAR(packedElementMatrix[k], plain[k], 1e-9);
    nodalConstraintMethod = constraintPenalty;
    for (LibraryNode& node : e.nodes) node.skewTriad = turn;
    ASSERT_EQ(computeElementMatrices(&e.element, 0), 24);
    // Equality is exact here, whereas the identity triads above are allowed rounding.
    for (int k = 0; k < 300; ++k) EXPECT_EQ(packedElementMatrix[k], plain[k]);
}

TEST_F(SkewSupports, ShellNodesTurnTheirRotationsTooPlaneNodesOnlyTheirTranslations) {
    analysisSettings.analysisDimension = 3;
    const double triad[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    std::vector<double> T(36, 0.0);
    // The two calls differ only in the fifth argument: with 4 the triad is repeated at offset 3,
    // with 5 that block stays zero. Entry (0, 1) of the triad is the 1 looked for in both places.
    placeNodeTriadInTransform(T.data(), 6, triad, 0, 4, 6);
    EXPECT_EQ(T[0 * 6 + 1], 1.0);
    EXPECT_EQ(T[3 * 6 + 4], 1.0);
    std::vector<double> P(36, 0.0);
    placeNodeTriadInTransform(P.data(), 6, triad, 0, 5, 6);
    EXPECT_EQ(P[0 * 6 + 1], 1.0);
    EXPECT_EQ(P[3 * 6 + 4], 0.0);
}

}  // namespace
