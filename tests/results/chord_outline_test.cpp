// The one-value-per-node diagram of a curve chain laid along its chord.
#include <gtest/gtest.h>

#include <cmath>
#include "geometry/curve_display_points.h"
#include "model/model_records.h"
#include "results/chord_outline.h"

namespace {

double xCoordinate(const Node* node, void*) { return node->coordinates[0]; }
double zero(const Node*, void*) { return 0.0; }

struct Chain {
    Node nodes[3]{};
    Node* list[3];
    Curve curve{};
    explicit Chain(int count) {
        const double at[3][3] = {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}};
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < 3; ++i) nodes[k].coordinates[i] = at[k][i];
            list[k] = &nodes[k];
        }
        curve.nodes = list;
        curve.nodeCount = (int16_t)count;
    }
};

}  // namespace

TEST(ChordOutline, PositionsAreSharesOfTheChainLengthAndValuesStandAlongTheDirection) {
    Chain chain(3);
    const double up[3] = {0, 1, 0};
    ASSERT_TRUE(buildChordOutline(&chain.curve, xCoordinate, nullptr, up));
    // Zero at 0, the first value at 0, the nodes at 3/7 and 7/7, zero at 1.
    ASSERT_EQ(CurvePointBuffer.pointCount, 5);
    const double positions[5] = {0, 0, 3.0 / 7.0, 1, 1}, offsets[5] = {0, 0, 3, 3, 0};
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(CurvePointBuffer.parameters[k], positions[k], 1e-15) << k;
        EXPECT_NEAR(CurvePointBuffer.points[k][1], offsets[k], 1e-15) << k;
        EXPECT_EQ(CurvePointBuffer.points[k][0], 0.0);
    }
    EXPECT_EQ(CurvePointBuffer.values[4], 3.0);
    // Placed: offset x 2 over the chord from (0, 0) to (3, 4).
    const double start[3] = {0, 0, 0}, end[3] = {3, 4, 0};
    placeChordOutline(2.0, start, end);
    EXPECT_NEAR(CurvePointBuffer.points[2][0], 9.0 / 7.0, 1e-14);
    EXPECT_NEAR(CurvePointBuffer.points[2][1], 12.0 / 7.0 + 6.0, 1e-14);
}

TEST(ChordOutline, ZeroValuesLieOnTheChordAndOneNodeGivesThreePoints) {
    Chain chain(3);
    const double up[3] = {0, 1, 0}, start[3] = {0, 0, 0}, end[3] = {3, 4, 0};
    ASSERT_TRUE(buildChordOutline(&chain.curve, zero, nullptr, up));
    placeChordOutline(5.0, start, end);
    for (int k = 0; k < CurvePointBuffer.pointCount; ++k)
        EXPECT_NEAR(4.0 * CurvePointBuffer.points[k][0] - 3.0 * CurvePointBuffer.points[k][1], 0.0, 1e-13) << k;

    Chain single(1);
    ASSERT_TRUE(buildChordOutline(&single.curve, xCoordinate, nullptr, up));
    ASSERT_EQ(CurvePointBuffer.pointCount, 3);
    EXPECT_EQ(CurvePointBuffer.parameters[0], 0.0);
    EXPECT_EQ(CurvePointBuffer.parameters[1], 0.0);
    EXPECT_EQ(CurvePointBuffer.parameters[2], 1.0);

    Chain none(0);
    EXPECT_FALSE(buildChordOutline(&none.curve, xCoordinate, nullptr, up));
}

TEST(ChordOutline, TheDirectionIsTheAxisAskedUnlessItDominatesTheMember) {
    const double alongX[3] = {0.8, 0.6, 0}, alongY[3] = {0.6, -0.8, 0};
    double d[3];
    chooseChordOutlineDirection(alongX, 1, d);
    EXPECT_EQ(d[1], 1.0);
    chooseChordOutlineDirection(alongY, 1, d);   // y dominates: axis 0
    EXPECT_EQ(d[0], 1.0);
    EXPECT_EQ(d[1], 0.0);
    const double equal[3] = {0.6, 0.6, 0.5};   // the first of equals dominates
    chooseChordOutlineDirection(equal, 1, d);
    EXPECT_EQ(d[1], 1.0);
}
