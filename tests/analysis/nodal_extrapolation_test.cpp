// Integration-point-to-node extrapolation tables: their telling rows, the linear
// fields every table carries exactly, the fitted tables and the refusal of point
// counts that have no table.
#include <gtest/gtest.h>

#include "analysis/elements/angle_weights.h"
#include "analysis/elements/integration_points.h"
#include "analysis/recovery/nodal_extrapolation.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"

#include <cmath>
#include <vector>

namespace {

class Extrapolation : public testing::Test {
protected:
    void SetUp() override { recoveryMethod = 7; }
    void TearDown() override { recoveryMethod = 0; }

    // Builds the table of an element of the type and node count under the rule of that many points.
    static void build(int16_t type, int16_t nodes, int16_t points) {
        PropertySet set{};
        set.elementType = type;
        set.materialModel = 1;
        integrationPointTable.rulePointCount = points;
        int16_t familyNodes = type == elementSurfaceInterface3d ? nodes / 2 : nodes;
        fillIntegrationPointShapeTable(type == elementSurfaceInterface3d ? nodes : familyNodes, type, fillRulePoints);
        buildExtrapolationWeightsForSet(&set, nodes);
    }
    static std::vector<double> nodeValues(int16_t nodes, const std::vector<double>& pointValues) {
        std::vector<double> rows(pointValues.size() * pointValueStride, 0.0), out(nodes);
        for (size_t j = 0; j < pointValues.size(); ++j) rows[j * pointValueStride] = pointValues[j];
        extrapolatePointValuesToNodes(nodes, 0, rows.data(), out.data());
        return out;
    }
};

TEST_F(Extrapolation, TellingRowsOfThePlaneTables) {
    const double a = 1.0 + std::sqrt(3.0) / 2, b = 1.0 - std::sqrt(3.0) / 2;
    struct Case {
        const char* name;
        int16_t nodes, points, node;
        std::vector<double> row;
        double tolerance;
    } cases[] = {
        {"3-node triangle, 3 points", 3, 3, 0, {5.0 / 3, -1.0 / 3, -1.0 / 3}, 1e-6},
        {"4-node quadrilateral, 2 x 2", 4, 4, 0, {a, -0.5, b, -0.5}, 1e-6},
        {"4-node quadrilateral, 3 x 3", 4, 9, 0,
         {0.85244, 0.41034, -0.33951, -0.16343, 0.13522, -0.16343, -0.33951, 0.41034, 0.19753}, 2e-5},
        {"8-node quadrilateral, 3 x 3, corner", 8, 9, 0,
         {1.87830, -0.36860, -0.03086, 0.49206, -0.27336, 0.49206, -0.03086, -0.36860, -0.79012}, 2e-5},
        {"8-node quadrilateral, 3 x 3, mid-side", 8, 9, 1,
         {0.15432, 1.17019, 0.15432, -0.30864, 0.15432, -0.12081, 0.15432, -0.30864, -0.04938}, 2e-5},
        {"6-node triangle, 3 points, corner", 6, 3, 0, {2.0, -0.5, -0.5}, 1e-6},
        {"6-node triangle, 3 points, mid-side", 6, 3, 1, {13.0 / 24, 13.0 / 24, -1.0 / 12}, 1e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(0, c.nodes, c.points);
        ASSERT_EQ(extrapolationFitTerms, 0);
        for (size_t j = 0; j < c.row.size(); ++j) EXPECT_NEAR(nodalExtrapolationTable[c.node][j], c.row[j], c.tolerance);
    }
}

// Every projection table carries a linear field exactly and its rows sum to 1. (The
// consistent projection of the 6-node triangle on its 3 points is the exception of
// the tables: its telling rows above do not reproduce a linear field.)
TEST_F(Extrapolation, EveryTableCarriesALinearFieldExactly) {
    struct Case {
        int16_t type, nodes, points;
    } cases[] = {{0, 3, 3}, {0, 3, 7}, {0, 4, 4},  {0, 4, 9},  {0, 6, 7},  {0, 8, 4},  {0, 8, 9},
                 {5, 4, 4}, {5, 4, 5}, {5, 10, 4}, {5, 6, 6},  {5, 6, 9},  {5, 15, 6}, {5, 15, 9}, {5, 8, 8},
                 {5, 8, 27}, {5, 20, 8}, {5, 20, 27}};
    for (int16_t method : {7, 8, 9}) {
        recoveryMethod = method;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "method " << method << ", type " << c.type << ", " << c.nodes
                                            << " nodes, " << c.points << " points");
            build(c.type, c.nodes, c.points);
            // Plane rules leave the third coordinate as an earlier rule wrote it.
            double slope = c.type == elementSolid ? 0.5 : 0.0;
            auto field = [slope](const double* x) { return 1.0 + 2.0 * x[0] - 3.0 * x[1] + slope * x[2]; };
            std::vector<double> at;
            for (int16_t j = 0; j < c.points; ++j) at.push_back(field(integrationPointTable.naturalCoordinates[j]));
            std::vector<double> nodal = nodeValues(c.nodes, at);
            double positions[20][3];
            ASSERT_EQ(getFamilyNodePositions(c.type, c.nodes, positions), c.nodes);
            for (int16_t i = 0; i < c.nodes; ++i) EXPECT_NEAR(nodal[i], field(positions[i]), 2e-6) << "node " << i;
            if (extrapolationFitTerms) continue;
            for (int16_t i = 0; i < c.nodes; ++i) {
                double sum = 0.0;
                for (int16_t j = 0; j < c.points; ++j) sum += nodalExtrapolationTable[i][j];
                EXPECT_NEAR(sum, 1.0, 1e-9) << "row " << i;
            }
        }
    }
}

TEST_F(Extrapolation, MethodNineFitsAPlaneThroughThePoints) {
    recoveryMethod = 9;
    build(0, 3, 3);
    ASSERT_EQ(extrapolationFitTerms, 3);
    const double expected[3][3] = {{3, -4, -4}, {-4, 8, 4}, {-4, 4, 8}};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(nodalExtrapolationTable[r][k], expected[r][k], 1e-9);
    // Three points determine the plane: the same nodal values as the projection.
    std::vector<double> fitted = nodeValues(3, {2.0, -1.0, 5.0});
    recoveryMethod = 7;
    build(0, 3, 3);
    std::vector<double> projected = nodeValues(3, {2.0, -1.0, 5.0});
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(fitted[i], projected[i], 1e-9);
}

TEST_F(Extrapolation, InverseDistanceRowsSumToOneAndFavourTheNearestPoint) {
    for (int16_t method : {11, 12}) {
        recoveryMethod = method;
        build(0, 8, 9);
        for (int i = 0; i < 8; ++i) {
            double sum = 0.0;
            int nearest = 0;
            for (int j = 0; j < 9; ++j) {
                sum += nodalExtrapolationTable[i][j];
                if (nodalExtrapolationTable[i][j] > nodalExtrapolationTable[i][nearest]) nearest = j;
            }
            EXPECT_NEAR(sum, 1.0, 1e-12);
            // The rule's perimeter points lie at the node positions' order: point i is nearest node i.
            EXPECT_EQ(nearest, i);
        }
    }
}

// A point count without a table of its own falls back on the plain mean of the
// points; it never keeps the weights of the element before.
TEST_F(Extrapolation, APointCountWithoutATableTakesTheMeanOfThePoints) {
    build(0, 4, 4);
    ASSERT_NEAR(nodalExtrapolationTable[0][0], 1.0 + std::sqrt(3.0) / 2, 1e-6);
    build(0, 4, 16);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 16; ++j) EXPECT_DOUBLE_EQ(nodalExtrapolationTable[i][j], 1.0 / 16);
    build(0, 3, 4);
    std::vector<double> nodal = nodeValues(3, {1.0, 2.0, 3.0, 6.0});
    for (double v : nodal) EXPECT_DOUBLE_EQ(v, 3.0);
}

TEST_F(Extrapolation, FacesOfASurfaceInterfaceShareTheirWeights) {
    build(26, 8, 4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(nodalExtrapolationTable[i][j], nodalExtrapolationTable[i + 4][j]);
    EXPECT_NEAR(nodalExtrapolationTable[0][0], 1.0 + std::sqrt(3.0) / 2, 1e-6);
}

}  // namespace
