// The Reshape curve tool from the tool bar: a Bezier curve drawn by clicks is picked, a
// control point dragged onto a grid point, Edit > Undo and Redo take the move back and
// forth, a double click on the curve inserts a control point there and Edit > Clear deletes
// the picked one; the curve is checked against the Bernstein form of its control polygon.
// A divided line's shared end is dragged: the other curve keeps the old point and the
// line's nodes keep their fractions of its length.
#include <gtest/gtest.h>

#include "geometry/curve_display_points.h"
#include "geometry/curve_reshape.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/geometry_kinds.h"
#include "graphics/views.h"
#include "mesh/curve_division.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/input_simulation.h"
#include "platform/menus.h"
#include "shell/frame_window.h"
#include "shell/tool_state.h"
#include "shell/view_windows.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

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

void dragBetween(double fromX, double fromY, double toX, double toY) {
    const PixelPoint a = pixelOfModelPoint(fromX, fromY), b = pixelOfModelPoint(toX, toY);
    std::vector<PixelPoint> path;
    for (int i = 0; i <= 6; ++i) path.push_back(PixelPoint{a.x + (b.x - a.x) * i / 6, a.y + (b.y - a.y) * i / 6});
    dragInView(path);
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

}  // namespace
