// Pixel distances to screen segments, the walk that picks the nearest segment of a
// curve, the redraw box, and the searches for existing points and nodes.
#include <gtest/gtest.h>

#include "geometry/curve_display_points.h"
#include "geometry/screen_picking.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "tests/geometry/curve_fixture.h"
#include "tests/model/model_fixture.h"

namespace {

class ScreenPicking : public EmptyModel {};

struct PixelCase {
    const char* name;
    int32_t pointer[2], a[2], b[2], limit;
    int32_t distance;
};

TEST_F(ScreenPicking, PixelDistancesBySegmentShape) {
    const PixelCase cases[] = {
        {"horizontal, within", {10, 2}, {0, 0}, {20, 0}, 6, 2},
        {"horizontal, on the widened border", {10, 2}, {0, 0}, {20, 0}, 4, -1},
        {"vertical, beyond its end", {1, 25}, {0, 0}, {0, 20}, 20, 5},
        {"flat, beyond b's end along x", {25, 3}, {0, 0}, {20, 10}, 20, 8},
        {"flat, between the ends: vertical distance", {10, 9}, {0, 0}, {20, 10}, 20, 4},
        {"steep, between the ends: horizontal distance", {9, 10}, {0, 0}, {10, 20}, 20, 4},
        {"at a's end coordinate: to that end", {0, 3}, {0, 0}, {20, 10}, 20, 3},
        {"outside the box", {50, 50}, {0, 0}, {20, 10}, 20, -1},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(measurePixelDistanceToSegment(c.pointer, c.a, c.b, c.limit), c.distance);
    }
    int32_t best = 0, pointer[2] = {0, 0}, point[2] = {1, 1};
    EXPECT_FALSE(updateNearestPixelDistance(pointer, point, &best));   // best 0 never reports a hit
    best = 5;
    EXPECT_TRUE(updateNearestPixelDistance(pointer, point, &best));
    EXPECT_EQ(best, 1);
}

TEST_F(ScreenPicking, PickingWalksTheDisplayPointsAndLowersTheLimit) {
    setTenPixelPlanView();
    CurvePointBuffer.pointCount = 3;
    growCurvePointBuffer();
    double points[3][3] = {{0, 0, 1}, {4, 0, 2}, {4, 4, 3}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) CurvePointBuffer.points[i][k] = points[i][k];
    int32_t corner[2];
    projectPointToWindow(points[1], corner);
    pickState.pointer[0] = corner[0] + 3;   // right of the second segment's x, near its middle
    int32_t middle[2];
    double mid[3] = {4, 2, 2.5};
    projectPointToWindow(mid, middle);
    pickState.pointer[1] = middle[1];
    pickState.pickLimit = 10;
    pickNearestCurveSegment();
    EXPECT_EQ(pickState.pickLimit, 3);
    EXPECT_NEAR(pickState.pickedDepth, 2.5, 0.05);   // the model point under the pointer

    // A curve within one pixel: the first segment wins at distance 0 and its midpoint is picked.
    double tiny[3][3] = {{0, 0, 1}, {0.01, 0, 2}, {0.02, 0, 3}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) CurvePointBuffer.points[i][k] = tiny[i][k];
    projectPointToWindow(tiny[0], pickState.pointer);
    pickState.pickLimit = 10;
    pickNearestCurveSegment();
    EXPECT_EQ(pickState.pickLimit, 0);
    EXPECT_DOUBLE_EQ(pickState.pickedDepth, 1.5);
}

TEST_F(ScreenPicking, ExistingPointsAndNodesAreFoundLowestFirst) {
    double at[3] = {1, 2, 3}, near[3] = {1.0005, 2, 3};
    ModelPoint* point = findOrAddPoint(at);
    ModelPoint probe{};
    for (int k = 0; k < 3; ++k) probe.coordinates[k] = near[k];
    EXPECT_EQ(findPointAtPosition(&probe), 0);
    EXPECT_TRUE(isModelPointAt(&probe, point));
    Node* first = node(1, 1);
    Node* second = node(1, 1);
    Node probeNode{};
    probeNode.coordinates[0] = probeNode.coordinates[1] = 1;
    EXPECT_EQ(findNodeAtPosition(&probeNode), first->index);
    first->excludedFromMerge = 1;
    EXPECT_EQ(findNodeAtPosition(&probeNode), second->index);
    meshCommandFirstNode = modelTables.nodeCount;
    EXPECT_EQ(findNewNodeAtPosition(&probeNode), modelTables.nodeCount);
}

TEST_F(ScreenPicking, TheRedrawBoxWidensAndTestsSegments) {
    RedrawPixelBox = {-1000000, -1000000, 1000000, 1000000};
    int32_t a[2] = {5, 5}, b[2] = {20, 8}, outside[2] = {30, 30};
    extendPixelBoxBySegment(a, b);
    EXPECT_EQ(RedrawPixelBox.maxX, 20);
    EXPECT_EQ(RedrawPixelBox.minY, 5);
    EXPECT_TRUE(isSegmentTouchingPixelBox(b, outside));
    EXPECT_FALSE(isSegmentTouchingPixelBox(outside, outside));
}

}  // namespace

// A ratio along a carrier drawn s pixels long keeps the whole steps of 1/n, n the first of
// 1, 2, 5, ..., 2000 above s (10000 when none is).
TEST(ScreenSteps, RatiosAreCutToTheStepOfTheCarriersScreenLength) {
    struct Case {
        double ratio, pixels, snapped;
    };
    const Case cases[] = {
        {0.123456, 150, 24.0 / 200},     // 150 px: 1/200
        {0.123456, 2500, 1234.0 / 10000},  // past 2000 px: 1/10000
        {0.123456, 100, 24.0 / 200},     // a length equal to a step takes the next
        {0.123456, 99.5, 12.0 / 100},
        {0.999, 0.5, 0.0},               // under a pixel: the carrier's start
        {1.0, 150, 1.0},
        {0.0, 2500, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels);
        EXPECT_DOUBLE_EQ(truncateRatioToScreenSteps(c.ratio, c.pixels), c.snapped);
    }
}
