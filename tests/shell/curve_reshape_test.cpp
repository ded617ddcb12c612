// The Reshape curve tool from the tool bar: a Bezier curve drawn by clicks is picked, a
// control point dragged onto a grid point, Edit > Undo and Redo take the move back and
// forth, a double click on the curve inserts a control point there and Edit > Clear deletes
// the picked one; the curve is checked against the Bernstein form of its control polygon.
// A divided line's shared end is dragged: the other curve keeps the old point and the
// line's nodes keep their fractions of its length. Arcs, circles, ellipses and rectangles
// dragged by a handle are rebuilt by their kind (checked by their centres, radii and
// corners); Alt and "Resize Curve" scale the curve about the middle of its box. With Caps
// Lock on the line as picked comes back beside the reshaped one.
#include <gtest/gtest.h>

#include "attributes/records/boundary_sets.h"
#include "geometry/curve_display_points.h"
#include "geometry/curve_reshape.h"
#include "geometry/curve_tool_windows.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "attributes/records/loads.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/views/views.h"
#include "mesh/curve_division.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/input_simulation.h"
#include "platform/keys_and_time.h"
#include "platform/window_system.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "platform/tool_bar_controls.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "shell/coordinate_input.h"
#include "shell/frame_window.h"
#include "shell/tool_bars.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"
#include "tests/support/x11_windows.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

void clickNear(double x, double y) {
    PixelPoint p = pixelOfModelPoint(x, y);
    clickInView(p.x + 2, p.y - 1);
    pumpFor(30);
}

std::function<bool()> awaited;
bool awaitedHolds() { return awaited(); }
bool waitFor(std::function<bool()> condition, int milliseconds = 3000) {
    awaited = std::move(condition);
    return pumpUntil(awaitedHolds, milliseconds);
}

bool at(const double* p, double x, double y) {
    return std::fabs(p[0] - x) < 1e-9 && std::fabs(p[1] - y) < 1e-9 && std::fabs(p[2]) < 1e-9;
}

#define EXPECT_POINT(p, x, y) \
    EXPECT_TRUE(at(p, x, y)) << #p " is (" << (p)[0] << ", " << (p)[1] << ", " << (p)[2] << "), not (" << (x) << ", " << (y) << ")"

void dragBetween(double fromX, double fromY, double toX, double toY, uint32_t modifiers = 0) {
    const PixelPoint a = pixelOfModelPoint(fromX, fromY), b = pixelOfModelPoint(toX, toY);
    std::vector<PixelPoint> path;
    for (int i = 0; i <= 6; ++i) path.push_back(PixelPoint{a.x + (b.x - a.x) * i / 6, a.y + (b.y - a.y) * i / 6});
    dragInView(path, simulatedLeft, modifiers);
}

// The Bezier curve of the polygon at u by its Bernstein sum.
void bernstein(const std::vector<std::vector<double>>& polygon, double u, double out[2]) {
    const int n = (int)polygon.size() - 1;
    out[0] = out[1] = 0;
    for (int i = 0; i <= n; ++i) {
        double c = 1;
        for (int k = 1; k <= i; ++k) c = c * (n - i + k) / k;
        const double b = c * std::pow(u, i) * std::pow(1 - u, n - i);
        out[0] += b * polygon[(size_t)i][0];
        out[1] += b * polygon[(size_t)i][1];
    }
}

// Every display point of the curve lies on the Bernstein curve of the polygon, and the
// control points are the polygon.
void expectBezierOf(const Curve* c, const std::vector<std::vector<double>>& polygon) {
    ASSERT_EQ(c->controlPointCount, (int16_t)polygon.size());
    for (size_t i = 0; i < polygon.size(); ++i) EXPECT_POINT(c->controlPoints[i], polygon[i][0], polygon[i][1]) << i;
    CurvePointBuffer.pointCount = 0;
    tessellateCurve(c);
    ASSERT_GT(CurvePointBuffer.pointCount, 2);
    double worst = 0;
    for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i) {
        double b[2];
        bernstein(polygon, (double)i / (CurvePointBuffer.pointCount - 1), b);
        worst = std::fmax(worst, std::hypot(CurvePointBuffer.points[i][0] - b[0], CurvePointBuffer.points[i][1] - b[1]));
    }
    EXPECT_LT(worst, 1e-9);
    EXPECT_POINT(c->endPoints[0]->coordinates, polygon.front()[0], polygon.front()[1]);
    EXPECT_POINT(c->endPoints[1]->coordinates, polygon.back()[0], polygon.back()[1]);
}

bool chooseEditItem(const char* item) {
    bool chosen = chooseMenuItemByClicks(mainFrameWindow, "Edit", item);
    pumpFor(50);
    return chosen;
}

class CurveReshape : public GridPicksView {
protected:
    void TearDown() override {
        // The lock is the X server's: pressed there, as a user's keyboard does.
        if (isCapsLockOn()) pressKeys("Caps_Lock"), waitFor([] { return !isCapsLockOn(); });
        coordinateBar.coordinateModeRelative = 0;
        stickToNode = 0;
        GridPicksView::TearDown();
    }
    void pickTarget(double x, double y, const Curve* expected) {
        const PixelPoint p = pixelOfModelPoint(x, y);
        clickInView(p.x, p.y);
        ASSERT_TRUE(waitFor([=] { return curveReshape.target == expected; }));
        pumpFor(30);
    }
};

TEST_F(CurveReshape, ABezierControlPointDraggedInsertedAndClearedKeepsTheCurveOnItsPolygon) {
    ASSERT_TRUE(chooseToolOptionByClicks(toolCurve, "Bezier"));
    pumpFor(30);
    const double picks[4][2] = {{0, 0}, {2, 4}, {6, 4}, {8, 0}};
    for (const auto& p : picks) clickNear(p[0], p[1]);
    clickNear(8, 0);   // the last pick again ends the curve
    ASSERT_EQ(modelTables.curveCount, 1);
    Curve* bezier = modelTables.curveTable[0];
    ASSERT_EQ(bezier->kind, curveBezier);
    expectBezierOf(bezier, {{0, 0}, {2, 4}, {6, 4}, {8, 0}});

    clickToolBarButton(toolReshapeCurve);
    ASSERT_EQ(toolState[wordCurrentTool], toolReshapeCurve);
    // B(1/2) = (0 + 3·2 + 3·6 + 8)/8, (3·4 + 3·4)/8 = (4, 3).
    pickTarget(4, 3, bezier);

    dragBetween(2, 4, 2, 6);
    ASSERT_TRUE(waitFor([=] { return at(bezier->controlPoints[1], 2, 6); }));
    expectBezierOf(bezier, {{0, 0}, {2, 6}, {6, 4}, {8, 0}});
    capture("curve-reshape-dragged");

    ASSERT_TRUE(chooseEditItem("Undo"));
    ASSERT_TRUE(waitFor([=] { return at(bezier->controlPoints[1], 2, 4); }));
    expectBezierOf(bezier, {{0, 0}, {2, 4}, {6, 4}, {8, 0}});
    ASSERT_TRUE(chooseEditItem("Redo"));
    ASSERT_TRUE(waitFor([=] { return at(bezier->controlPoints[1], 2, 6); }));
    expectBezierOf(bezier, {{0, 0}, {2, 6}, {6, 4}, {8, 0}});

    // A double click on the curve at u = 0.55, between display points 16 and 17 of 31,
    // lies in the second span of the polygon: the new point comes after control point 1.
    double onCurve[2];
    bernstein({{0, 0}, {2, 6}, {6, 4}, {8, 0}}, 0.55, onCurve);
    const PixelPoint p = pixelOfModelPoint(onCurve[0], onCurve[1]);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, p.x, p.y));
    ASSERT_TRUE(waitFor([=] { return bezier->controlPointCount == 5; }));
    const double* added = bezier->controlPoints[2];
    // On the clicked chord of the display polyline, within the pixel of the click.
    EXPECT_NEAR(added[0], onCurve[0], 0.1);
    EXPECT_NEAR(added[1], onCurve[1], 0.1);
    const std::vector<double> inserted = {added[0], added[1]};
    expectBezierOf(bezier, {{0, 0}, {2, 6}, inserted, {6, 4}, {8, 0}});
    // The other Bezier curves on screen: the quartic now drawn passes through its own
    // Bernstein point at 1/2, (P0 + 4P1 + 6P2 + 4P3 + P4)/16.
    capture("curve-reshape-inserted");

    // A click on the new point picks it without moving it; Clear deletes it.
    const PixelPoint handle = pixelOfModelPoint(added[0], added[1]);
    clickInView(handle.x, handle.y);
    ASSERT_TRUE(waitFor([=] { return curveReshape.controlIndex == 2; }));
    EXPECT_NEAR(bezier->controlPoints[2][0], inserted[0], 1e-12) << "a click without a move changes nothing";
    ASSERT_TRUE(chooseEditItem("Clear"));
    ASSERT_TRUE(waitFor([=] { return bezier->controlPointCount == 4; }));
    expectBezierOf(bezier, {{0, 0}, {2, 6}, {6, 4}, {8, 0}});

    // Clearing the first control point moves the start to the next one.
    clickInView(pixelOfModelPoint(0, 0).x, pixelOfModelPoint(0, 0).y);
    ASSERT_TRUE(waitFor([=] { return curveReshape.controlIndex == 0; }));
    ASSERT_TRUE(chooseEditItem("Clear"));
    ASSERT_TRUE(waitFor([=] { return bezier->controlPointCount == 3; }));
    expectBezierOf(bezier, {{2, 6}, {6, 4}, {8, 0}});

    clickToolBarButton(toolSelectCurve);
    ASSERT_TRUE(waitFor([] { return curveReshape.target == nullptr; }));
}

TEST_F(CurveReshape, ALinesDraggedEndTakesANewPointItsNodesFollowAndTheNeighbourStays) {
    clickToolBarButton(toolStraightLine);
    clickNear(0, 0);
    clickNear(4, 0);
    clickToolBarButton(toolSelectCurve);
    clickToolBarButton(toolStraightLine);
    clickNear(4, 0);
    clickNear(4, 3);
    ASSERT_EQ(modelTables.curveCount, 2);
    Curve* line = modelTables.curveTable[0];
    const Curve* neighbour = modelTables.curveTable[1];
    ASSERT_EQ(line->endPoints[1], neighbour->endPoints[0]);
    ModelPoint* shared = line->endPoints[1];
    ASSERT_TRUE(divideCurveChain(line, 4, 1.0));
    ASSERT_EQ(line->nodeCount, 5);

    clickToolBarButton(toolReshapeCurve);
    pickTarget(1.5, 0, line);
    dragBetween(4, 0, 6, 1);
    ASSERT_TRUE(waitFor([=] { return at(line->controlPoints[1], 6, 1); }));
    EXPECT_POINT(line->endPoints[1]->coordinates, 6, 1);
    EXPECT_NE(line->endPoints[1], shared);
    EXPECT_POINT(shared->coordinates, 4, 0);
    EXPECT_EQ(neighbour->endPoints[0], shared);
    EXPECT_POINT(neighbour->controlPoints[0], 4, 0);
    // Node k at k/4 of the new line from (0, 0) to (6, 1).
    for (int k = 0; k < 5; ++k) EXPECT_POINT(line->nodes[k]->coordinates, 1.5 * k, 0.25 * k) << k;

    ASSERT_TRUE(chooseEditItem("Undo"));
    ASSERT_TRUE(waitFor([=] { return at(line->controlPoints[1], 4, 0); }));
    EXPECT_EQ(line->endPoints[1], shared) << "the end is back on the point it shares";
    for (int k = 0; k < 5; ++k) EXPECT_POINT(line->nodes[k]->coordinates, k, 0) << k;
    ASSERT_TRUE(chooseEditItem("Redo"));
    ASSERT_TRUE(waitFor([=] { return at(line->controlPoints[1], 6, 1); }));
    for (int k = 0; k < 5; ++k) EXPECT_POINT(line->nodes[k]->coordinates, 1.5 * k, 0.25 * k) << k;

    clickToolBarButton(toolSelectCurve);
    ASSERT_TRUE(waitFor([] { return curveReshape.target == nullptr; }));
    EXPECT_POINT(line->endPoints[1]->coordinates, 6, 1);
}

// What a round curve is: its centre, radii and sweep (NaN where the kind has none) and its ends.
struct RoundShape {
    double centre[2], firstRadius, secondRadius, sweep, start[2], end[2];
};

void expectShape(const Curve* c, const RoundShape& want, const char* name) {
    EXPECT_POINT(c->controlPoints[0], want.centre[0], want.centre[1]) << name;
    EXPECT_NEAR(c->geometryValues[curveFirstRadius], want.firstRadius, 1e-9) << name;
    if (!std::isnan(want.secondRadius)) {
        EXPECT_NEAR(c->geometryValues[curveSecondRadius], want.secondRadius, 1e-9) << name;
    }
    if (!std::isnan(want.sweep)) {
        EXPECT_NEAR(c->geometryValues[curveSweepAngle], want.sweep, 1e-9) << name;
        EXPECT_NEAR(c->geometry[curvePlaneNormal][2], 1, 1e-9) << name;
    }
    EXPECT_POINT(c->endPoints[0]->coordinates, want.start[0], want.start[1]) << name;
    EXPECT_POINT(c->endPoints[1]->coordinates, want.end[0], want.end[1]) << name;
    // The display points lie on the circle of the new radius.
    if (std::isnan(want.secondRadius)) {
        CurvePointBuffer.pointCount = 0;
        tessellateCurve(c);
        ASSERT_GT(CurvePointBuffer.pointCount, 2) << name;
        for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i)
            EXPECT_NEAR(std::hypot(CurvePointBuffer.points[i][0] - want.centre[0], CurvePointBuffer.points[i][1] - want.centre[1]),
                        want.firstRadius, 1e-9)
                << name << " display point " << i;
    }
}

}  // namespace

// Each curve drawn by three picks (centre, start, a third point), picked at `on`, one
// handle dragged; Undo gives the drawn shape back and Redo the dragged one.
// - An arc's end from (5, 2) to (6, 2): the centre stays, radius 3, the other end slides
//   along its radius from (3, 4) to (3, 5), a quarter turn still.
// - An arc's centre from (10, 2) to (9, 0): held on the perpendicular bisector of the chord
//   from (12, 2) to (10, 4), through (11, 3) along (1, 1): at (11, 3) - 2.5 (1, 1) = (8.5, 0.5);
//   radius |(3.5, 1.5)| = sqrt(14.5), sweep acos((3.5·1.5 + 1.5·3.5)/14.5).
// - A circle's start from (18, 2) to (19, 3): centre kept, radius sqrt(10).
// - A circle's centre from (16, 7) to (15, 7): the start stays, radius 3.
// - A half ellipse's start from (6, 7) to (7, 7): the other end (0, 7) stays, the centre goes
//   halfway between, (3.5, 7), the first semi-axis 3.5, the second 2.
// - A full ellipse's second semi-axis end from (10, 8) to (11, 9): length sqrt(5), turned
//   square to the first semi-axis; the start (12, 7) stays.
TEST_F(CurveReshape, ArcsCirclesAndEllipsesDraggedByAHandleAreRebuiltByTheirKind) {
    const double nan = std::nan("");
    struct Row {
        int16_t tool;
        const char* option;
        double picks[3][2], on[2], from[2], to[2];
        RoundShape drawn, dragged;
    };
    const double s14 = std::sqrt(14.5);
    const Row rows[] = {
        {toolCircle, "Arc", {{3, 2}, {5, 2}, {3, 5}}, {3 + std::sqrt(2.0), 2 + std::sqrt(2.0)}, {5, 2}, {6, 2},
         {{3, 2}, 2, nan, halfPi, {5, 2}, {3, 4}}, {{3, 2}, 3, nan, halfPi, {6, 2}, {3, 5}}},
        {toolCircle, "Arc", {{10, 2}, {12, 2}, {10, 5}}, {10 + std::sqrt(2.0), 2 + std::sqrt(2.0)}, {10, 2}, {9, 0},
         {{10, 2}, 2, nan, halfPi, {12, 2}, {10, 4}},
         {{8.5, 0.5}, s14, nan, std::acos(10.5 / 14.5), {12, 2}, {10, 4}}},
        {toolCircle, "Counter-CW Circle", {{16, 2}, {18, 2}, {16, 3}}, {16, 4}, {18, 2}, {19, 3},
         {{16, 2}, 2, nan, nan, {18, 2}, {18, 2}}, {{16, 2}, std::sqrt(10.0), nan, nan, {19, 3}, {19, 3}}},
        {toolCircle, "Counter-CW Circle", {{16, 7}, {18, 7}, {16, 8}}, {16, 9}, {16, 7}, {15, 7},
         {{16, 7}, 2, nan, nan, {18, 7}, {18, 7}}, {{15, 7}, 3, nan, nan, {18, 7}, {18, 7}}},
        {toolEllipse, "Half", {{3, 7}, {6, 7}, {3, 9}}, {3, 9}, {6, 7}, {7, 7},
         {{3, 7}, 3, 2, nan, {6, 7}, {0, 7}}, {{3.5, 7}, 3.5, 2, nan, {7, 7}, {0, 7}}},
        {toolEllipse, "Full", {{10, 7}, {12, 7}, {10, 8}}, {8, 7}, {10, 8}, {11, 9},
         {{10, 7}, 2, 1, nan, {12, 7}, {12, 7}}, {{10, 7}, 2, std::sqrt(5.0), nan, {12, 7}, {12, 7}}},
    };
    std::vector<Curve*> curves;
    for (const Row& row : rows) {
        ASSERT_TRUE(chooseToolOptionByClicks(row.tool, row.option)) << row.option;
        pumpFor(30);
        for (const auto& p : row.picks) clickNear(p[0], p[1]);
        ASSERT_EQ(modelTables.curveCount, (int32_t)curves.size() + 1) << row.option;
        curves.push_back(modelTables.curveTable[curves.size()]);
        expectShape(curves.back(), row.drawn, row.option);
    }
    // The ellipses' second semi-axis ends, which the table checks only by their radius.
    EXPECT_POINT(curves[4]->controlPoints[2], 3, 9);
    EXPECT_POINT(curves[5]->controlPoints[2], 10, 8);

    clickToolBarButton(toolReshapeCurve);
    for (size_t i = 0; i < curves.size(); ++i) {
        const Row& row = rows[i];
        Curve* c = curves[i];
        pickTarget(row.on[0], row.on[1], c);
        dragBetween(row.from[0], row.from[1], row.to[0], row.to[1]);
        ASSERT_TRUE(waitFor([=] { return curveReshape.modified == 1; })) << row.option << " " << i;
        expectShape(c, row.dragged, row.option);
        ASSERT_TRUE(chooseEditItem("Undo"));
        ASSERT_TRUE(waitFor([=] { return at(curveReshape.handlePosition, row.from[0], row.from[1]); }));
        expectShape(c, row.drawn, row.option);
        ASSERT_TRUE(chooseEditItem("Redo"));
        ASSERT_TRUE(waitFor([=] { return at(curveReshape.handlePosition, row.to[0], row.to[1]); }));
        expectShape(c, row.dragged, row.option);
    }
    EXPECT_POINT(curves[4]->controlPoints[2], 3.5, 9);
    EXPECT_POINT(curves[5]->controlPoints[2], 10, 7 + std::sqrt(5.0));
    capture("curve-reshape-round-curves");
    clickToolBarButton(toolSelectCurve);
    ASSERT_TRUE(waitFor([] { return curveReshape.target == nullptr; }));
    expectShape(curves[0], rows[0].dragged, "the arc let go");
}

// A rectangle from (1, 1) to (5, 4): its far corner dragged to (7, 6) squares the others
// with the opposite one, (7, 1) and (1, 6); its first corner, where it starts and ends,
// dragged to (2, 0) moves its start there and gives (7, 0) and (2, 6).
// An arc about (13, 2) from (15, 2) to (13, 4): Alt-dragging its start to (17, 3) scales it
// about the middle of the box of its ends and their reflections, (13, 2), by 4/2 along x and
// shifts it by the rest, (0, 1): centre (13, 3), radius 4, end (13, 7) (a reshape would
// keep the centre). A line from (1, 7) to (5, 7) under "Resize Curve": its end dragged to (6, 8)
// scales by (6 - 3)/(5 - 3) = 1.5 about (3, 7) along x and shifts by the rest, (0, 1):
// (0, 8) to (6, 8); a jump straight back to x = 3 would scale by 0 and changes nothing.
TEST_F(CurveReshape, ARectangleIsSquaredAgainAndAltOrResizeCurveScalesAboutTheBoxMiddle) {
    clickToolBarButton(toolRectangle);
    clickNear(1, 1);
    clickNear(5, 4);
    chooseToolOptionByClicks(toolCircle, "Arc");
    pumpFor(30);
    clickNear(13, 2);
    clickNear(15, 2);
    clickNear(13, 5);
    clickToolBarButton(toolStraightLine);
    clickNear(1, 7);
    clickNear(5, 7);
    ASSERT_EQ(modelTables.curveCount, 3);
    Curve* rectangle = modelTables.curveTable[0];
    Curve* arc = modelTables.curveTable[1];
    Curve* line = modelTables.curveTable[2];
    ASSERT_EQ(rectangle->kind, curveRectangle);
    ASSERT_EQ(rectangle->controlPointCount, 5);
    auto expectCorners = [&](const double (*want)[2], const char* when) {
        for (int i = 0; i < 4; ++i) EXPECT_POINT(rectangle->controlPoints[i], want[i][0], want[i][1]) << when << " corner " << i;
        EXPECT_POINT(rectangle->controlPoints[4], want[0][0], want[0][1]) << when;
        EXPECT_POINT(rectangle->endPoints[0]->coordinates, want[0][0], want[0][1]) << when;
        EXPECT_EQ(rectangle->endPoints[0], rectangle->endPoints[1]) << when;
    };
    const double drawn[4][2] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
    const double farDragged[4][2] = {{1, 1}, {7, 1}, {7, 6}, {1, 6}};
    const double firstDragged[4][2] = {{2, 0}, {7, 0}, {7, 6}, {2, 6}};
    expectCorners(drawn, "drawn");

    clickToolBarButton(toolReshapeCurve);
    pickTarget(3, 1, rectangle);
    dragBetween(5, 4, 7, 6);
    ASSERT_TRUE(waitFor([=] { return at(rectangle->controlPoints[2], 7, 6); }));
    expectCorners(farDragged, "far corner dragged");
    ASSERT_TRUE(chooseEditItem("Undo"));
    ASSERT_TRUE(waitFor([=] { return at(rectangle->controlPoints[2], 5, 4); }));
    expectCorners(drawn, "undone");
    ASSERT_TRUE(chooseEditItem("Redo"));
    ASSERT_TRUE(waitFor([=] { return at(rectangle->controlPoints[2], 7, 6); }));
    expectCorners(farDragged, "redone");
    dragBetween(1, 1, 2, 0);
    ASSERT_TRUE(waitFor([=] { return at(rectangle->controlPoints[0], 2, 0); }));
    expectCorners(firstDragged, "first corner dragged");

    pickTarget(13 + std::sqrt(2.0), 2 + std::sqrt(2.0), arc);
    dragBetween(15, 2, 17, 3, simulatedAlt);
    ASSERT_TRUE(waitFor([=] { return at(arc->endPoints[0]->coordinates, 17, 3); }));
    const RoundShape arcDrawn = {{13, 2}, 2, std::nan(""), halfPi, {15, 2}, {13, 4}};
    const RoundShape arcResized = {{13, 3}, 4, std::nan(""), halfPi, {17, 3}, {13, 7}};
    expectShape(arc, arcResized, "arc resized");
    ASSERT_TRUE(chooseEditItem("Undo"));
    ASSERT_TRUE(waitFor([=] { return at(arc->endPoints[0]->coordinates, 15, 2); }));
    expectShape(arc, arcDrawn, "arc resize undone");
    ASSERT_TRUE(chooseEditItem("Redo"));
    ASSERT_TRUE(waitFor([=] { return at(arc->endPoints[0]->coordinates, 17, 3); }));
    expectShape(arc, arcResized, "arc resize redone");
    EXPECT_EQ(curveReshapeMode, 1) << "Alt resizes whatever the menu's choice";
    capture("curve-reshape-resized-arc");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Reshape", "Resize Curve"));
    ASSERT_TRUE(waitFor([] { return curveReshapeMode == 3; }));
    pickTarget(2, 7, line);
    dragBetween(5, 7, 6, 8);
    ASSERT_TRUE(waitFor([=] { return at(line->endPoints[1]->coordinates, 6, 8); }));
    EXPECT_POINT(line->endPoints[0]->coordinates, 0, 8);
    EXPECT_POINT(line->controlPoints[0], 0, 8);
    EXPECT_POINT(line->controlPoints[1], 6, 8);
    // One pixel off the handle, then straight to x = 3, with no step in between.
    const PixelPoint from = pixelOfModelPoint(6, 8), to = pixelOfModelPoint(3, 8);
    dragInView({from, PixelPoint{from.x + 1, from.y}, to});
    ASSERT_TRUE(waitFor([] { return curveReshape.handlePosition[0] == 3; }));
    EXPECT_POINT(line->endPoints[0]->coordinates, 0, 8);
    EXPECT_POINT(line->endPoints[1]->coordinates, 6, 8);

    clickToolBarButton(toolSelectCurve);
    ASSERT_TRUE(waitFor([] { return curveReshape.target == nullptr; }));
    expectCorners(firstDragged, "let go");
    expectShape(arc, arcResized, "arc let go");
}

// An arc about (3, 2) from (5, 2) to (3, 4), picked by a rubber band, its start picked by a
// click and then typed:
// (7, 2) in the coordinate bar gives radius 4 and the other end slid to (3, 6); the offset
// (0, 1) in relative mode puts the start at (7, 3), radius sqrt(17), the other end at
// (3, 2 + sqrt(17)) and the sweep acos(1/sqrt(17)); (5, 2) in the Input box of a right click
// gives the drawn arc back.
TEST_F(CurveReshape, AnArcsPickedEndGoesToTypedPointsAndItsOtherEndFollowsOnTheCircle) {
    ASSERT_TRUE(chooseToolOptionByClicks(toolCircle, "Arc"));
    pumpFor(30);
    clickNear(3, 2);
    clickNear(5, 2);
    clickNear(3, 5);
    ASSERT_EQ(modelTables.curveCount, 1);
    Curve* arc = modelTables.curveTable[0];
    const double nan = std::nan("");
    const double r17 = std::sqrt(17.0);
    clickToolBarButton(toolReshapeCurve);
    // A window dragged down and right over the whole arc picks it.
    dragBetween(2.5, 4.5, 5.5, 1.5);
    ASSERT_TRUE(waitFor([=] { return curveReshape.target == arc; }));
    const PixelPoint start = pixelOfModelPoint(5, 2);
    clickInView(start.x, start.y);
    ASSERT_TRUE(waitFor([] { return curveReshape.endIndex == 0; }));

    ASSERT_TRUE(typeIntoCoordinateBarFields({"7", "2"}));
    ASSERT_TRUE(waitFor([=] { return at(arc->endPoints[0]->coordinates, 7, 2); }));
    expectShape(arc, {{3, 2}, 4, nan, halfPi, {7, 2}, {3, 6}}, "typed (7, 2)");

    PixelRect label;
    ASSERT_TRUE(getBarItemRect(coordinateBarWindow(), labelControl, &label));
    simulateClick(coordinateBarWindow(), (label.left + label.right) / 2, (label.top + label.bottom) / 2);
    ASSERT_TRUE(waitFor([] { return coordinateBar.coordinateModeRelative == 1; }));
    ASSERT_TRUE(typeIntoCoordinateBarFields({"0", "1"}));
    ASSERT_TRUE(waitFor([=] { return at(arc->endPoints[0]->coordinates, 7, 3); }));
    expectShape(arc, {{3, 2}, r17, nan, std::acos(1 / r17), {7, 3}, {3, 2 + r17}}, "relative (0, 1)");
    simulateClick(coordinateBarWindow(), (label.left + label.right) / 2, (label.top + label.bottom) / 2);
    ASSERT_TRUE(waitFor([] { return coordinateBar.coordinateModeRelative == 0; }));

    const PixelPoint empty = pixelOfModelPoint(12, 8);
    dragInView({empty}, simulatedRight);
    ASSERT_TRUE(waitFor([] { return coordinateInputBox != nullptr; }));
    ASSERT_TRUE(replaceDialogFieldText(coordinateInputBox, firstInputField, "5"));
    ASSERT_TRUE(replaceDialogFieldText(coordinateInputBox, firstInputField + 1, "2"));
    activateWindowForInput(coordinateInputBox);
    focusDialogItem(coordinateInputBox, firstInputField + 1);
    simulateKey(vkReturn);
    ASSERT_TRUE(waitFor([=] { return at(arc->endPoints[0]->coordinates, 5, 2); }));
    expectShape(arc, {{3, 2}, 2, nan, halfPi, {5, 2}, {3, 4}}, "Input box (5, 2)");
    closeCoordinateInputBox();
    clickToolBarButton(toolSelectCurve);
    ASSERT_TRUE(waitFor([] { return curveReshape.target == nullptr; }));
}

// A line from (0, 0) to (5, 0) divided in two has its middle node at (2.5, 0), half way
// between grid points. Another line's end dragged from (2, 3) onto that node's pixel lands
// on the node only with Edit > "Stick To Node" on; with it off nothing is within reach
// there, so the drag does not land and the end goes back.
TEST_F(CurveReshape, AHandleDraggedOntoANodeTakesItsPlaceOnlyWithStickToNode) {
    clickToolBarButton(toolStraightLine);
    clickNear(0, 0);
    clickNear(5, 0);
    clickToolBarButton(toolSelectCurve);
    clickToolBarButton(toolStraightLine);
    clickNear(0, 3);
    clickNear(2, 3);
    ASSERT_EQ(modelTables.curveCount, 2);
    Curve* divided = modelTables.curveTable[0];
    Curve* line = modelTables.curveTable[1];
    ASSERT_TRUE(divideCurveChain(divided, 2, 1.0));
    ASSERT_EQ(divided->nodeCount, 3);
    EXPECT_POINT(divided->nodes[1]->coordinates, 2.5, 0);

    clickToolBarButton(toolReshapeCurve);
    pickTarget(1, 3, line);
    dragBetween(2, 3, 2.5, 0);
    pumpFor(50);
    EXPECT_POINT(line->endPoints[1]->coordinates, 2, 3) << "no node snapping: the end goes back";
    EXPECT_EQ(curveReshape.modified, 0);

    ASSERT_TRUE(chooseEditItem("Stick To Node"));
    ASSERT_TRUE(waitFor([] { return stickToNode == 1; }));
    dragBetween(2, 3, 2.5, 0);
    ASSERT_TRUE(waitFor([=] { return at(line->endPoints[1]->coordinates, 2.5, 0); }));
    EXPECT_POINT(line->controlPoints[1], 2.5, 0);
    EXPECT_POINT(line->endPoints[0]->coordinates, 0, 3);
    EXPECT_POINT(divided->nodes[1]->coordinates, 2.5, 0) << "the node itself stays";
    clickToolBarButton(toolSelectCurve);
    ASSERT_TRUE(waitFor([] { return curveReshape.target == nullptr; }));
}

// A quadratic B-spline picked with the Reshape tool opens the "B-Spline Curve" window at
// its own degree, though new splines are set to be cubic again; picking a line next
// closes it.
TEST_F(CurveReshape, APickedBSplineOpensItsWindowAtItsDegreeAndAnotherPickClosesIt) {
    ASSERT_TRUE(chooseToolOptionByClicks(toolCurve, "B-Spline"));
    pumpFor(30);
    ASSERT_NE(bSplineWindow, nullptr);
    ASSERT_TRUE(chooseComboEntryByKeys(bSplineWindow, splineDegreeItem, "2nd (Quadratic)"));
    pumpFor(50);
    const double picks[4][2] = {{0, 0}, {2, 4}, {6, 4}, {8, 0}};
    for (const auto& p : picks) clickNear(p[0], p[1]);
    clickNear(8, 0);
    ASSERT_EQ(modelTables.curveCount, 1);
    Curve* spline = modelTables.curveTable[0];
    ASSERT_EQ(spline->kind, curveBSpline);
    ASSERT_EQ(spline->degree, 2);
    ASSERT_TRUE(chooseComboEntryByKeys(bSplineWindow, splineDegreeItem, "3rd (Cubic)"));
    pumpFor(50);
    clickToolBarButton(toolStraightLine);
    clickNear(0, 6);
    clickNear(4, 6);
    ASSERT_EQ(modelTables.curveCount, 2);
    Curve* line = modelTables.curveTable[1];

    clickToolBarButton(toolReshapeCurve);
    // The quadratic on the clamped knots 0 0 0 1 2 2 2 passes (P1 + P2)/2 = (4, 4).
    pickTarget(4, 4, spline);
    ASSERT_TRUE(waitFor([] { return bSplineWindow != nullptr; }));
    char entry[32] = "";
    WindowRef combo = getDialogItem(bSplineWindow, splineDegreeItem);
    getControlString(combo, getControlSelection(combo), entry, sizeof entry);
    EXPECT_STREQ(entry, "2nd (Quadratic)");
    pickTarget(2, 6, line);
    EXPECT_EQ(bSplineWindow, nullptr);
    clickToolBarButton(toolSelectCurve);
    ASSERT_TRUE(waitFor([] { return curveReshape.target == nullptr; }));
}

// Caps Lock on during a drag: letting the target go brings the line back as it was picked,
// a curve of its own without the nodes, which stay on the reshaped line; with it off only
// the reshaped line remains.
TEST_F(CurveReshape, WithCapsLockOnTheLineAsPickedComesBackBesideTheReshapedOne) {
    clickToolBarButton(toolStraightLine);
    clickNear(0, 0);
    clickNear(4, 0);
    clickToolBarButton(toolSelectCurve);
    ASSERT_EQ(modelTables.curveCount, 1);
    Curve* line = modelTables.curveTable[0];
    ASSERT_TRUE(divideCurveChain(line, 4, 1.0));
    ASSERT_EQ(line->nodeCount, 5);
    ASSERT_EQ(line->lineElementCount, 4);
    // A load on the line and one on its second line element.
    LoadSet* onCurve = appendLoadSet();
    onCurve->objectKind = loadObjectCurves;
    appendLoadSetObject(onCurve, line);
    LoadSet* onElement = appendLoadSet();
    onElement->objectKind = loadObjectLineElements;
    appendLoadSetObject(onElement, line->lineElements[1]);
    // A nodal load and a support on the middle division node.
    Node* middle = line->nodes[2];
    LoadSet* onNode = appendLoadSet();
    onNode->objectKind = loadObjectNodes;
    appendLoadSetObject(onNode, middle);
    BoundarySet* support = appendBoundarySet();
    middle->boundarySet = support;

    clickToolBarButton(toolReshapeCurve);
    pickTarget(1.5, 0, line);
    ASSERT_TRUE(pressKeys("Caps_Lock"));
    ASSERT_TRUE(waitFor([] { return isKeyDown(keyCapsLockOn); }));
    dragBetween(4, 0, 6, 2);
    ASSERT_TRUE(waitFor([=] { return at(line->controlPoints[1], 6, 2); }));
    EXPECT_EQ(modelTables.curveCount, 1) << "the original comes back only when let go";
    EXPECT_EQ(curveReshape.keepSource, 1);
    // The note's box: 210 by 40 pixels, 230 from the view's right edge and 60 from its bottom.
    PixelRect view;
    getClientRect(currentViewWindow, &view);
    const Picture noted = windowPicture(currentViewWindow);
    EXPECT_EQ(noted.at(view.right - 225, view.bottom - 58), rgbColor(255, 255, 191)) << "the light yellow fill";
    EXPECT_EQ(noted.at(view.right - 230, view.bottom - 40), rgbColor(0, 0, 0)) << "the box's black outline";
    saveScreenshot(mainFrameWindow, "curve-reshape-caps-lock-note");

    ASSERT_TRUE(chooseEditItem("Undo"));
    ASSERT_TRUE(waitFor([=] { return at(line->controlPoints[1], 4, 0); }));
    ASSERT_TRUE(chooseEditItem("Redo"));
    ASSERT_TRUE(waitFor([=] { return at(line->controlPoints[1], 6, 2); }));

    const PixelPoint empty = pixelOfModelPoint(12, 9);
    clickInView(empty.x, empty.y);
    ASSERT_TRUE(waitFor([] { return modelTables.curveCount == 2; }));
    ASSERT_EQ(curveReshape.target, nullptr);
    const Curve* original = modelTables.curveTable[1];
    EXPECT_EQ(original->kind, curveStraightLine);
    EXPECT_POINT(original->endPoints[0]->coordinates, 0, 0);
    EXPECT_POINT(original->endPoints[1]->coordinates, 4, 0);
    ASSERT_EQ(original->controlPointCount, 2);
    EXPECT_POINT(original->controlPoints[1], 4, 0);
    EXPECT_EQ(original->endPoints[0], line->endPoints[0]) << "both start on the one model point";
    EXPECT_EQ(original->nodeCount, 0);
    EXPECT_EQ(original->lineElementCount, 0);
    // Node k at k/4 of the reshaped line from (0, 0) to (6, 2).
    ASSERT_EQ(line->nodeCount, 5);
    for (int k = 0; k < 5; ++k) EXPECT_POINT(line->nodes[k]->coordinates, 1.5 * k, 0.5 * k) << k;
    // The loads stay with the reshaped line and its element; the original carries none.
    ASSERT_EQ(onCurve->objectCount, 1);
    EXPECT_EQ(onCurve->objects[0], line);
    ASSERT_EQ(onElement->objectCount, 1);
    ASSERT_EQ(line->lineElementCount, 4);
    EXPECT_EQ(onElement->objects[0], line->lineElements[1]);
    EXPECT_POINT(((Element*)onElement->objects[0])->nodes[1]->coordinates, 3, 1);
    // The division node keeps its load and support and sits at its place on the reshaped line.
    ASSERT_EQ(onNode->objectCount, 1);
    EXPECT_EQ(onNode->objects[0], line->nodes[2]);
    EXPECT_EQ(line->nodes[2]->boundarySet, support);
    EXPECT_POINT(((Node*)onNode->objects[0])->coordinates, 3, 1);

    // Caps Lock off: the reshape leaves no copy behind.
    ASSERT_TRUE(pressKeys("Caps_Lock"));
    ASSERT_TRUE(waitFor([] { return !isKeyDown(keyCapsLockOn); }));
    pickTarget(3, 1, line);
    dragBetween(6, 2, 6, 0);
    ASSERT_TRUE(waitFor([=] { return at(line->controlPoints[1], 6, 0); }));
    clickInView(empty.x, empty.y);
    ASSERT_TRUE(waitFor([] { return curveReshape.target == nullptr; }));
    EXPECT_EQ(modelTables.curveCount, 2);
    EXPECT_POINT(modelTables.curveTable[1]->controlPoints[1], 4, 0);
}
