// The wind and snow arrows and the support symbols of the greenhouse views, through a plain
// view of 10 pixels a model unit with the model origin at window (100, 100): model x to
// the right, y up the screen, z toward the viewer.
#include <gtest/gtest.h>

#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/load_indicators.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "tests/support/test_support.h"
#include "tests/support/view_input.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

class GreenhouseSymbolView : public ::testing::Test {
protected:
    void SetUp() override {
        keptView = ViewState, keptCount = analysisSetup.CoordinateCount, keptDefinition = greenhouseDefinition;
        analysisSetup.CoordinateCount = 3;
        lookStraightDown(10, 100);
    }
    void TearDown() override {
        ViewState = keptView;
        analysisSetup.CoordinateCount = keptCount;
        greenhouseDefinition = keptDefinition;
    }
    // Model x up the screen, model y to the left: a view turned a quarter about the depth.
    void turnQuarter() {
        const double rows[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) ViewState.orientation[j][k] = rows[j][k];
    }
    ViewStateRecord keptView;
    int16_t keptCount = 3;
    GreenhouseDefinition keptDefinition;
};

void expectPoint(PixelPoint p, int32_t x, int32_t y, const char* what) {
    // Projected positions are truncated: a coordinate that lands on a whole pixel may fall one short.
    EXPECT_NEAR(p.x, x, 1) << what;
    EXPECT_NEAR(p.y, y, 1) << what;
}

}  // namespace

// The direction plus the phase's quarter turns, negated when reversed, brought once into
// 0 to 2 pi: 350 + 90 is drawn at 80, a reversed 90 at 270.
TEST(WindArrowAngle, ThePhaseTurnsTheDirectionAndTheReversalMirrorsIt) {
    struct Case {
        double direction;
        int16_t phase;
        bool reversed;
        double degrees;
    } const cases[] = {{350, 1, false, 80}, {90, 0, true, 270}, {0, 0, false, 0},
                       {200, 3, false, 110}, {45, 2, true, 135}, {30, 0, false, 30}};
    for (const Case& c : cases)
        EXPECT_NEAR(windArrowAngle(c.direction, c.phase, c.reversed), c.degrees * pi / 180.0, 1e-6)
            << c.direction << " " << c.phase << " " << c.reversed;
}

// The wind's tip stands at the side wall's height, half the base width upwind and, turned
// across the house, half the length along it; the snow's above the middle of the crest.
TEST_F(GreenhouseSymbolView, TheArrowsStandAtTheWallOnTheWindSideAndAboveTheCrest) {
    greenhouseDefinition.baseWidth = 6, greenhouseDefinition.sideHeight = 2;
    greenhouseDefinition.crestHeight = 3.5, greenhouseDefinition.houseLength = 20;
    struct Case {
        int16_t kind;
        double angle;
        double anchor[3];
    } const cases[] = {{windLoadArrow, 0, {-3, 2, 0}}, {windLoadArrow, pi, {3, 2, 0}},
                       {windLoadArrow, pi / 2, {0, 2, 10}}, {snowLoadArrow, 0, {0, 3.85, 10}}};
    for (const Case& c : cases) {
        double anchor[3];
        loadArrowAnchor(c.kind, c.angle, anchor);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(anchor[k], c.anchor[k], 1e-9) << c.kind << " " << c.angle << " " << k;
    }
}

// An arrow of 5 units, its tip at the origin: the wind from 0 degrees lies along -x with
// its tail 50 pixels left of the tip, 0.08 of its length either side of the shaft and the
// head 0.3 long and 0.2 wide; its label "30 m/sec" (8 characters, n = 64) stands beyond
// the tail. Wind from 180 degrees turns the arrow and the label over to the right. The
// snow arrow points down with its tail 50 pixels above; its label is 20 pixels further
// right and 40 (n of "50 cm") below the tail.
TEST_F(GreenhouseSymbolView, TheArrowOutlineAndItsLabelFollowTheTemplateScaledBySize) {
    const double origin[3] = {0, 0, 0};
    const LoadArrowPicture wind = computeLoadArrow(5, windLoadArrow, 0, origin, 30);
    const int32_t windPoints[7][2] = {{100, 100}, {85, 90}, {85, 96}, {50, 96}, {50, 104}, {85, 104}, {85, 110}};
    for (int k = 0; k < 7; ++k) expectPoint(wind.points[k], windPoints[k][0], windPoints[k][1], "wind point");
    EXPECT_STREQ(wind.text, "30 m/sec");
    EXPECT_NEAR(wind.textX, 50 - 64, 1);
    EXPECT_NEAR(wind.textY, 100 - 6, 1);

    const LoadArrowPicture turned = computeLoadArrow(5, windLoadArrow, pi, origin, 30);
    expectPoint(turned.points[3], 150, 96, "turned tail");
    EXPECT_NEAR(turned.textX, 150 + 64, 1);

    const LoadArrowPicture snow = computeLoadArrow(5, snowLoadArrow, 0, origin, 50);
    const int32_t snowPoints[7][2] = {{100, 100}, {110, 85}, {104, 85}, {104, 50}, {96, 50}, {96, 85}, {90, 85}};
    for (int k = 0; k < 7; ++k) expectPoint(snow.points[k], snowPoints[k][0], snowPoints[k][1], "snow point");
    EXPECT_STREQ(snow.text, "50 cm");
    EXPECT_NEAR(snow.textX, 100 + 20, 1);
    EXPECT_NEAR(snow.textY, 50 + 40 - 6, 1);
}

// The fixed symbol: a 16-pixel ground line through the node and three hatches 6 pixels
// below it; the hinge: a triangle 8 wide and 6 deep under the node; a roller tick 10
// pixels along its axis. Turned a quarter, every offset turns with the model's axes.
TEST_F(GreenhouseSymbolView, TheSupportSymbolsTurnTheirPixelOffsetsWithTheModelAxes) {
    const PixelPoint p{100, 100};
    WindowSegment fixed[4];
    fixedSupportSegments(p, fixed);
    const int32_t plainFixed[4][4] = {{92, 100, 108, 100}, {94, 100, 100, 106}, {100, 100, 106, 106}, {106, 100, 112, 106}};
    for (int k = 0; k < 4; ++k) {
        expectPoint(fixed[k].from, plainFixed[k][0], plainFixed[k][1], "fixed from");
        expectPoint(fixed[k].to, plainFixed[k][2], plainFixed[k][3], "fixed to");
    }
    PixelPoint hinge[3];
    hingeSupportCorners(p, hinge);
    expectPoint(hinge[0], 100, 100, "hinge apex");
    expectPoint(hinge[1], 96, 106, "hinge left");
    expectPoint(hinge[2], 104, 106, "hinge right");
    struct Tick {
        int16_t axis, sign;
        int32_t x, y;
    } const plainTicks[] = {{0, -1, 90, 100}, {0, 1, 110, 100}, {1, -1, 100, 110}, {2, 1, 100, 100}};
    for (const Tick& t : plainTicks) expectPoint(rollerTickSegment(p, t.axis, t.sign).to, t.x, t.y, "plain tick");

    turnQuarter();
    fixedSupportSegments(p, fixed);
    expectPoint(fixed[0].from, 100, 92, "turned ground line");
    expectPoint(fixed[0].to, 100, 108, "turned ground line");
    expectPoint(fixed[3].to, 94, 112, "turned last hatch");
    hingeSupportCorners(p, hinge);
    expectPoint(hinge[1], 94, 96, "turned hinge left");
    const Tick turnedTicks[] = {{0, 1, 100, 90}, {1, 1, 90, 100}};
    for (const Tick& t : turnedTicks) expectPoint(rollerTickSegment(p, t.axis, t.sign).to, t.x, t.y, "turned tick");
}

// The solid ground's faces: the near side face (its first node on the box's smallest
// coordinate) gets ticks toward -axis, the far one toward +axis, the bottom toward -y;
// a face whose ticks would point at the viewer gets none, and so does a face of no axis.
TEST_F(GreenhouseSymbolView, AGroundFaceTakesTicksAwayFromTheBoxUnlessSeenFromThatSide) {
    Node nearNode{}, farNode{};
    nearNode.coordinates[0] = nearNode.coordinates[2] = -4;
    farNode.coordinates[0] = farNode.coordinates[2] = 4;
    Node* nearNodes[1] = {&nearNode};
    Node* farNodes[1] = {&farNode};
    SurfaceMesh nearSurface{}, farSurface{};
    nearSurface.nodes = nearNodes, nearSurface.nodeCount = 1;
    farSurface.nodes = farNodes, farSurface.nodeCount = 1;
    const double minimum[2] = {-4, -4};
    struct Case {
        const SurfaceMesh* surface;
        int16_t axis;
        int16_t plain, fromBehind;
    } const cases[] = {{&nearSurface, 0, -1, -1}, {&farSurface, 0, 1, 1},      {&nearSurface, 1, -1, -1},
                       {&nearSurface, 2, 0, -1},  {&farSurface, 2, 1, 0},      {&nearSurface, -1, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(groundFaceTickSign({c.surface, c.axis}, minimum), c.plain) << c.axis;
    // Seen from behind, model z points away from the viewer.
    ViewState.orientation[2][2] = -1;
    ViewState.orientation[0][0] = -1;
    for (const Case& c : cases)
        if (c.axis == 2 || c.axis < 0) EXPECT_EQ(groundFaceTickSign({c.surface, c.axis}, minimum), c.fromBehind) << c.axis;
    // Seen from below, the bottom's ticks would point at the viewer.
    ViewState.orientation[1][2] = 0.5;
    EXPECT_EQ(groundFaceTickSign({&nearSurface, 1}, minimum), 0);
}
