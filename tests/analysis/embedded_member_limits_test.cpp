// Bond and strength limits of embedded members: the clipping of a point's force
// toward its neighbour, the bond capacity of each point, and the yield limits that
// switch off the pieces at a limited point.
#include <gtest/gtest.h>

#include "tests/analysis/element_test_support.h"

#include "analysis/elements/embedded_members.h"
#include "analysis/drivers/solve_command.h"
#include "attributes/records/embedded_bars.h"
#include "model/element_type_codes.h"

namespace {

struct ClipCase {
    double trial, neighbour, capacity, expected, change;
};

TEST(EmbeddedMemberLimits, ClippingMovesTowardTheNeighbourButNotPastZero) {
    const ClipCase cases[] = {
        {5.0, 1.0, 10.0, 5.0, -1.0},   // within the capacity: untouched
        {5.0, 0.0, 2.0, 2.0, 3.0},     // lowered by the excess
        {-5.0, 0.0, 2.0, -2.0, 3.0},   // raised by the excess
        {1.0, -5.0, 2.0, 0.0, 1.0},    // the excess 4 would pass zero: it stops there
        {-1.0, 5.0, 2.0, 0.0, 1.0},
    };
    for (const ClipCase& c : cases) {
        double trial = c.trial;
        EXPECT_DOUBLE_EQ(clipBondForce(&trial, c.neighbour, c.capacity), c.change) << c.trial << " " << c.neighbour;
        EXPECT_DOUBLE_EQ(trial, c.expected) << c.trial << " " << c.neighbour;
    }
}

// A bar of two pieces (lengths 1 and 2) in hosts that carry a set.
struct TwoPieceBar : ::testing::Test {
    PropertySet hostSet = elasticSet(elementPlaneStress, 1000.0, 0.25);
    PropertySet barSet = elasticSet(elementEmbeddedBar, 20000.0, 0.0);
    Element bar{}, hostA{}, hostB{};
    Element* hosts[2] = {&hostA, &hostB};
    double boundaries[3] = {0.0, 1.0, 3.0};
    double arrays[embeddedBarResultArrays][3] = {};
    uint8_t flags[3] = {1, 1, 1};
    EmbeddedBarRecord record{};

    void SetUp() override {
        hostA.propertySet = hostB.propertySet = &hostSet;
        bar.propertySet = &barSet;
        barSet.materialModel = 2;
        barSet.parameters.sectionArea[0] = 0.5;
        barSet.parameters.yieldStress[0] = 100.0;
        barSet.parameters.bondStrength[0] = 3.0;
        barSet.parameters.bondingPerimeter[0] = 2.0;
        record.pieceCount = 2;
        record.boundaries = boundaries;
        record.hosts = hosts;
        record.barElement = &bar;
        record.boundaryFlags = flags;
        for (int k = 0; k < embeddedBarResultArrays; ++k) record.resultArrays[k] = arrays[k];
        strengthReductionFactor = 1.0;
    }
    void TearDown() override { strengthReductionFactor = 1.0; }
};

TEST_F(TwoPieceBar, BondCapacityIsStrengthTimesPerimeterTimesTributaryLengthReducedBySafetySearch) {
    double capacity[3];
    ASSERT_TRUE(computeBondCapacities(&record, capacity));
    const double tributary[3] = {0.5, 1.5, 1.0};
    for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(capacity[j], 6.0 * tributary[j]);
    strengthReductionFactor = 2.0;
    ASSERT_TRUE(computeBondCapacities(&record, capacity));
    EXPECT_DOUBLE_EQ(capacity[1], 3.0 * 1.5);
    barSet.materialModel = 1;
    EXPECT_FALSE(computeBondCapacities(&record, capacity));
}

TEST_F(TwoPieceBar, AForceReachingYieldIsHeldThereAndSwitchesItsPiecesOff) {
    // Yield force 100 x 0.5 = 50, reached exactly at the middle point; the bond (6 per
    // unit length) lets the force fall by 6 over the first piece and 12 over the second.
    double trial[3] = {44.0, 50.0, 38.0};
    applyEmbeddedMemberLimits(&record, 0, trial);
    EXPECT_DOUBLE_EQ(trial[1], 50.0);
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 0);
}

TEST_F(TwoPieceBar, BondSweepsBringNeighboursWithinTheBondOfTheirPiece) {
    double trial[3] = {0.0, 20.0, 20.0};
    applyEmbeddedMemberLimits(&record, 0, trial);
    // The first piece allows a difference of 6: half the excess 14 moves each way.
    EXPECT_DOUBLE_EQ(trial[0], 7.0);
    EXPECT_DOUBLE_EQ(trial[1], 13.0);
    EXPECT_LE(trial[2] - trial[1], 12.0 + 1e-12);
    EXPECT_EQ(flags[0], 1);
}

}  // namespace
