// The parallel plane set: its spreading rules, the sort after a drag or a typed position,
// and the conversions between ratios and coordinates.
#include <gtest/gtest.h>

#include "graphics/views/parallel_plane_set.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the plane set against a fixed model box whose lengths are 4 along x, 2 along y and 0
// along z, so that each expected ratio and coordinate can be worked out by hand. The extents, the
// plane set and the choice between coordinates and ratios are global state; the fixture saves
// them, installs the box and then resets the set, so every test starts with planes normal to x.
// The tests change the set directly, call one operation and read the result back from the same
// globals.
class ParallelPlaneSetTest : public testing::Test {
protected:
    void SetUp() override {
        std::memcpy(keptExtents, modelExtents, sizeof keptExtents);
        kept = ParallelPlanes;
        keptByCoordinates = planesByCoordinates();
        // The model's box: x 2 ... 6, y -1 ... 1, z 0 ... 0 (no length along z).
        const double box[2][3] = {{2, -1, 0}, {6, 1, 0}};
        std::memcpy(modelExtents, box, sizeof box);
        resetParallelPlanes();
    }
    void TearDown() override {
        std::memcpy(modelExtents, keptExtents, sizeof keptExtents);
        ParallelPlanes = kept;
        setPlanesByCoordinates(keptByCoordinates);
    }
    double keptExtents[2][3];
    ParallelPlaneSet kept;
    bool keptByCoordinates = true;
};

// With n planes counted from i = 0, rule 0 gives (i + 0.5) / n, rule 1 gives (i + 1) / (n + 1) and
// rule 2 gives i / (n - 1). For n = 4 the first planes lie at 0.125, 0.2 and 0. A single plane
// under rule 2 would divide by zero and is expected at 0.
TEST_F(ParallelPlaneSetTest, TheThreeRulesSpreadThePlanesOverTheExtent) {
    const struct Case {
        int16_t rule, count;
        std::vector<double> ratios;
    } cases[] = {
        {0, 4, {0.125, 0.375, 0.625, 0.875}}, {1, 4, {0.2, 0.4, 0.6, 0.8}}, {2, 4, {0.0, 1.0 / 3, 2.0 / 3, 1.0}},
        {0, 1, {0.5}},                        {1, 1, {0.5}},                {2, 1, {0.0}},
        {0, 5, {0.1, 0.3, 0.5, 0.7, 0.9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rule " << c.rule << ", " << c.count << " planes");
        ParallelPlanes.planeAllocation = c.rule;
        ParallelPlanes.planeCount = c.count;
        // A nonzero current plane shows that spreading returns it to 0, also where the new count
        // is too small to have a plane 3.
        ParallelPlanes.currentPlane = 3;
        allocateParallelPlanes();
        for (size_t i = 0; i < c.ratios.size(); ++i) EXPECT_NEAR(ParallelPlanes.planeRatios[i], c.ratios[i], 1e-15) << i;
        EXPECT_EQ(ParallelPlanes.currentPlane, 0);
    }
}

TEST_F(ParallelPlaneSetTest, TheResetGivesFivePlanesNormalToXByCoordinatesNotYetDefined) {
    // These values are moved away from the reset's results first, so that finding them afterwards
    // proves the reset wrote them.
    parallelPlanesDefined = 1;
    setPlanesByCoordinates(false);
    ParallelPlanes.planeAxis = 2;
    resetParallelPlanes();
    EXPECT_EQ(ParallelPlanes.planeAxis, 0);
    EXPECT_EQ(ParallelPlanes.planeCount, 5);
    EXPECT_EQ(ParallelPlanes.planeAllocation, 0);
    EXPECT_TRUE(planesByCoordinates());
    EXPECT_EQ(parallelPlanesDefined, 0);
    // The first of five planes under rule 0 lies at 0.5 / 5.
    EXPECT_DOUBLE_EQ(ParallelPlanes.currentRatio, 0.1);
}

// A drag leaves a ratio outside 0 ... 1: the sort clamps it and the plane being edited
// stays the current one under its new index.
TEST_F(ParallelPlaneSetTest, TheSortClampsTheRatiosAndFollowsTheEditedPlane) {
    ParallelPlanes.planeCount = 4;
    const double ratios[4] = {0.7, -0.2, 1.3, 0.4};
    std::memcpy(ParallelPlanes.planeRatios, ratios, sizeof ratios);
    ParallelPlanes.currentPlane = 0;
    sortParallelPlanes();
    const double sorted[4] = {0.0, 0.4, 0.7, 1.0};
    // planeOrder holds, for each new position, the index the plane had before. Clamping gives 0.7,
    // 0, 1 and 0.4, so old plane 1 comes first and old plane 0, the edited one, ends at index 2.
    const int16_t order[4] = {1, 3, 0, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(ParallelPlanes.planeRatios[i], sorted[i]) << i;
        EXPECT_EQ(ParallelPlanes.planeOrder[i], order[i]) << i;
    }
    EXPECT_EQ(ParallelPlanes.currentPlane, 2);
    EXPECT_DOUBLE_EQ(ParallelPlanes.currentRatio, 0.7);
    // The coordinate must follow the sorted ratio: 2 + 0.7 * 4 = 4.8 on the x axis.
    EXPECT_DOUBLE_EQ(ParallelPlanes.currentCoordinate, 2 + 0.7 * 4);
}

TEST_F(ParallelPlaneSetTest, RatiosAndCoordinatesAreClampedToTheExtent) {
    const struct Case {
        double ratio, coordinate;
    } toCoordinate[] = {{0.25, 3.0}, {1.5, 6.0}, {-0.5, 2.0}, {1.0, 6.0}};
    for (const Case& c : toCoordinate) EXPECT_DOUBLE_EQ(ratioToPlaneCoordinate(c.ratio), c.coordinate) << c.ratio;
    // The expected ratio is now the first member and the input the second: (5 - 2) / 4 = 0.75,
    // while 8 and 0 lie outside the box and clamp to 1 and 0.
    const Case toRatio[] = {{0.75, 5.0}, {1.0, 8.0}, {0.0, 0.0}};
    for (const Case& c : toRatio) {
        // Starting from a value no clamped ratio can have reveals a call that writes nothing.
        double r = -7;
        planeCoordinateToRatio(c.coordinate, &r);
        EXPECT_DOUBLE_EQ(r, c.ratio) << c.coordinate;
    }
    // No length along z: a typed coordinate leaves the ratio as it was.
    ParallelPlanes.planeAxis = 2;
    double r = 0.3;
    planeCoordinateToRatio(5.0, &r);
    EXPECT_EQ(r, 0.3);
}

TEST_F(ParallelPlaneSetTest, PositionsAreListedAsCoordinatesOrRatiosWithTinyOnesAsZero) {
    ParallelPlanes.planeAxis = 1;   // y -1 ... 1
    ParallelPlanes.planeCount = 3;
    // Along y the coordinate is -1 + 2 * ratio, so 0.125 reads -0.7500. The ratio 5e-7 reads as
    // zero, or as the lower end -1.0000 when shown as a coordinate.
    const double ratios[3] = {0.5, 0.125, 5e-7};
    std::memcpy(ParallelPlanes.planeRatios, ratios, sizeof ratios);
    const struct Case {
        bool byCoordinates;
        std::vector<std::string> lines;
    } cases[] = {{true, {"0.0000", "-0.7500", "-1.0000"}}, {false, {"0.5000", "0.1250", "0.0000"}}};
    for (const Case& c : cases) {
        setPlanesByCoordinates(c.byCoordinates);
        for (int16_t i = 0; i < 3; ++i) {
            char text[32];
            formatPlanePosition(i, text, sizeof text);
            EXPECT_EQ(std::string(text), c.lines[(size_t)i]) << c.byCoordinates << " " << i;
        }
        // The stored ratios stay whichever way they are shown.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(ParallelPlanes.planeRatios[i], ratios[i]);
    }
}

}  // namespace
