// Where a pick of the drawing tools lands: the grid rounding with and without "Stick To
// Grid", and the order and tolerance of the point, control point (of curves and of
// surface primitives) and node targets.
#include <gtest/gtest.h>

#include "geometry/curve_construction.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/curve_drawing_tools.h"
#include "geometry/geometry_kinds.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/views.h"
#include "tests/geometry/curve_fixture.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "tests/model/model_fixture.h"

#include <cmath>

namespace {

class PickSnapping : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        setTenPixelPlanView();
        setGridSettingDefaults();
        keptTolerance_ = pickState.pickTolerance;
        pickState.pickTolerance = 5;
        coarseSnapOn = 0;
        startDrawingTool(curveStraightLine, 2);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) keptBox_[r][k] = gridBox[r][k];
    }
    void TearDown() override {
        pickState.pickTolerance = keptTolerance_;
        coarseSnapOn = 0;
        stickToGrid = 0;
        gridPlanes.gridShown = 0;
        for (int k = 0; k < 3; ++k) gridPlanes.planeShown[k] = 0;
        // The planes a tool started with decide which planes a grid pick may show again.
        rememberGridPlanesAtToolStart();
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) gridBox[r][k] = keptBox_[r][k];
        defaultGridFace = -1;
        ViewState.perspectiveOn = 0;
        setGridSettingDefaults();
        EmptyModel::TearDown();
    }
    // The model point at pixel (200 + 10 x, 200 - 10 y) of the ten-pixel plan view.
    static int32_t px(double x) { return (int32_t)std::lround(200 + 10 * x); }
    static int32_t py(double y) { return (int32_t)std::lround(200 - 10 * y); }
    // A node at (x, y) on its projected pixel, held by a curve so that picks count it.
    static Node* nodeOfACurveAt(double x, double y) {
        Node* n = node(x, y);
        n->screenCoordinates[0] = px(x), n->screenCoordinates[1] = py(y);
        Curve* user = createCurveRecord();
        user->kind = curveStraightLine;
        user->nodeCount = 1;
        user->nodes = allocateArray<Node*>(1);
        user->nodes[0] = n;
        appendCurve(user);
        return n;
    }
    int16_t keptTolerance_ = 5;
    double keptBox_[3][3] = {};
};

TEST_F(PickSnapping, StickToGridRoundsToCellsAndSubdivisionsHalvesAwayFromZero) {
    struct Case {
        int16_t subdivisions;
        double in, out;
    };
    subdivisionOn = 1;
    for (Case c : {Case{4, 2.38, 2.5}, Case{4, -2.38, -2.5}, Case{4, 2.125, 2.25}, Case{4, -0.125, -0.25},
                   Case{1, 2.5, 3}, Case{1, -2.5, -3}, Case{1, 2.49, 2}}) {
        subdivisionCount = c.subdivisions;
        EXPECT_DOUBLE_EQ(stickCoordinateToGrid(c.in), c.out) << c.in << " in " << c.subdivisions;
    }
}

TEST_F(PickSnapping, FreeRoundingTakesTheFirstNiceCountAboveTheCellsPixels) {
    struct Case {
        double pixels;
        int32_t count;
    };
    for (Case c : {Case{0.5, 1}, Case{1, 2}, Case{16, 20}, Case{37, 50}, Case{50, 100}, Case{999, 1000}, Case{5000, 1000}})
        EXPECT_EQ(niceStepCount(c.pixels), c.count) << c.pixels;

    // A 37-pixel cell: the grid point falls on fiftieths of a cell.
    ViewState.baseScale = ViewState.mainScale = 37;
    updateScaledViewMatrix();
    gridPlanes.gridShown = 1;
    gridPlanes.planeShown[0] = 1;
    double p[3];
    ASSERT_TRUE(snapPixelToGrid(200 + 100, 200 - 50, p));
    EXPECT_NEAR(p[0], std::round(100.0 / 37 * 50) / 50, 1e-12);
    EXPECT_NEAR(p[1], std::round(50.0 / 37 * 50) / 50, 1e-12);
    EXPECT_EQ(p[2], 0);
}

TEST_F(PickSnapping, NearTargetsWinInOrderPointControlPointNodeWithinTheTolerance) {
    ModelPoint* point = separatePoint(1, 1);
    // Nothing near: no point, and none is added.
    EXPECT_EQ(snapPickPoint(px(5), py(5)), nullptr);
    EXPECT_EQ(modelTables.pointCount, 1);
    // A click three pixels off reuses the point.
    EXPECT_EQ(snapPickPoint(px(1) + 3, py(1) - 2), point);

    // The coarse tolerance takes 15 pixels and not 16.
    coarseSnapOn = 1;
    EXPECT_EQ(snapPickPoint(px(1) - 15, py(1) + 3), point);
    EXPECT_EQ(snapPickPoint(px(1) - 16, py(1) + 3), nullptr);
    coarseSnapOn = 0;
    EXPECT_EQ(snapPickPoint(px(1) - 5, py(1)), nullptr);

    // A curve control point and a node at the point's pixel distance: the point wins; then
    // the control point over the node.
    LooseCurves loose;
    Curve* arc = createCurveRecord();
    arc->kind = curveStraightLine;
    resizeCurveControlPoints(arc, 2);
    arc->controlPoints[0][0] = 1.6, arc->controlPoints[0][1] = 1;
    arc->controlPoints[1][0] = 3, arc->controlPoints[1][1] = 3;
    arc->endPoints[0] = arc->endPoints[1] = point;
    appendCurve(arc);
    Node* n = nodeOfACurveAt(0.4, 1);
    // Three pixels from the point and from the control point at 1.6: the point.
    EXPECT_EQ(snapPickPoint(px(1.3), py(1)), point);
    ModelPoint* control = snapPickPoint(px(1.6) + 2, py(1));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->coordinates[0], 1.6);
    ModelPoint* fromNode = snapPickPoint(px(0.4) - 2, py(1));
    ASSERT_NE(fromNode, nullptr);
    EXPECT_EQ(fromNode->coordinates[0], 0.4);
    // Control point and node equally far: the control point is taken.
    n->screenCoordinates[0] = px(3) + 4, n->screenCoordinates[1] = py(3);
    ModelPoint* tie = snapPickPoint(px(3) + 2, py(3));
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->coordinates[0], 3);

}

TEST_F(PickSnapping, TheNetOfASurfacePrimitiveIsATargetAfterCurveControlPointsAndBeforeNodes) {
    // A primitive of two net points, (2, 2) and (5, 5), that are no model points.
    SurfacePrimitive* patch = createSurfacePrimitiveRecord();
    patch->kind = primitiveBezierPatch;
    patch->controlPointCount = 2;
    patch->controlPoints = allocateArray<double[3]>(2);
    patch->controlPoints[0][0] = patch->controlPoints[0][1] = 2, patch->controlPoints[0][2] = 0;
    patch->controlPoints[1][0] = patch->controlPoints[1][1] = 5, patch->controlPoints[1][2] = 0;
    appendSurfacePrimitive(patch);

    // Equally far from a curve control point: the curve's; from a node: the net's. (A snap
    // adds its point to the model, so the ties come first.)
    LooseCurves loose;
    Curve* line = createCurveRecord();
    line->kind = curveStraightLine;
    resizeCurveControlPoints(line, 2);
    line->controlPoints[0][0] = 2.4, line->controlPoints[0][1] = 2;
    line->controlPoints[1][0] = 9, line->controlPoints[1][1] = 9;
    appendCurve(line);
    ModelPoint* tie = snapPickPoint(px(2.2), py(2));
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->coordinates[0], 2.4);
    nodeOfACurveAt(5.4, 5);
    tie = snapPickPoint(px(5.2), py(5));
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->coordinates[0], 5);

    // Within the tolerance, and only there.
    EXPECT_EQ(snapPickPoint(px(2) - 5, py(2)), nullptr);
    ModelPoint* net = snapPickPoint(px(2) - 3, py(2) + 1);
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->coordinates[0], 2);
    EXPECT_EQ(net->coordinates[1], 2);
}

TEST_F(PickSnapping, TheOriginOfTheGridAttractsAndTheDefaultFaceTakesPicksBesideTheBox) {
    // A 37-pixel cell: free rounding goes to fiftieths.
    ViewState.baseScale = ViewState.mainScale = 37;
    updateScaledViewMatrix();
    gridPlanes.gridShown = 1;
    gridPlanes.planeShown[0] = 1;
    gridBox[0][0] = gridBox[0][1] = -10;
    double p[3];
    // Pixel (211, 207) is (11/37, -7/37): fiftieths give 0.3 and -0.18; an origin nearer
    // than those takes their place.
    ASSERT_TRUE(snapPixelToGrid(211, 207, p));
    EXPECT_DOUBLE_EQ(p[0], 0.3);
    EXPECT_DOUBLE_EQ(p[1], -0.18);
    gridBox[2][0] = 0.298, gridBox[2][1] = -0.19;
    ASSERT_TRUE(snapPixelToGrid(211, 207, p));
    EXPECT_DOUBLE_EQ(p[0], 0.298);
    EXPECT_DOUBLE_EQ(p[1], -0.19);
    // Beyond the box, (14.19, 3.11): nothing without a default face, the XY plane with one.
    EXPECT_FALSE(snapPixelToGrid(725, 85, p));
    defaultGridFace = 2;
    stickToGrid = 1;
    ASSERT_TRUE(snapPixelToGrid(725, 85, p));
    EXPECT_EQ(p[0], 14);
    EXPECT_EQ(p[1], 3);
    EXPECT_EQ(p[2], 0);
}

// A pick on a face keeps the grid around it: the range grows by whole cells past the
// point, and the planes across the face show only on the face's side of the origin.
TEST_F(PickSnapping, APickOnTheGridGrowsItsRangeAndHidesThePlanesOnTheOtherSide) {
    gridPlanes.gridShown = 1;
    gridPlanes.planeShown[0] = gridPlanes.planeShown[1] = gridPlanes.planeShown[2] = 1;
    for (int k = 0; k < 3; ++k) gridBox[0][k] = 0, gridBox[1][k] = 10, gridBox[2][k] = 0;
    defaultGridFace = -1;
    rememberGridPlanesAtToolStart();
    struct Case {
        int16_t face;  // 2: XY, upper x and y; 1: XY, upper x, lower y
        double x, y;
        double minimum[2], maximum[2];
        uint8_t yzShown, zxShown;
    };
    const Case cases[] = {
        {2, 13.4, 5, {0, 0}, {14, 10}, 1, 1},
        {2, 14.5, 5, {0, 0}, {16, 10}, 1, 1},      // halves away from zero
        {2, -2.6, 5, {-4, 0}, {16, 10}, 0, 1},     // across the YZ plane
        {2, 0, 5, {-4, 0}, {16, 10}, 1, 1},        // the origin counts for both sides
        {1, 3, -1.2, {-4, -2}, {16, 10}, 1, 1},    // the face's own lower side in y
    };
    for (const Case& c : cases) {
        double p[3] = {c.x, c.y, 0};
        adaptGridToPoint(c.face, p);
        EXPECT_EQ(gridBox[0][0], c.minimum[0]) << c.x << ", " << c.y;
        EXPECT_EQ(gridBox[0][1], c.minimum[1]) << c.x << ", " << c.y;
        EXPECT_EQ(gridBox[1][0], c.maximum[0]) << c.x << ", " << c.y;
        EXPECT_EQ(gridBox[1][1], c.maximum[1]) << c.x << ", " << c.y;
        EXPECT_EQ(gridPlanes.planeShown[1], c.yzShown) << c.x << ", " << c.y;
        EXPECT_EQ(gridPlanes.planeShown[2], c.zxShown) << c.x << ", " << c.y;
        EXPECT_EQ(gridPlanes.planeShown[0], 1);
        EXPECT_EQ(gridBox[0][2], 0);
        EXPECT_EQ(gridBox[1][2], 10);
    }
    // With the default face in the same plane its side counts too: below y = 0 the default
    // upper face hides the ZX plane.
    defaultGridFace = 2;
    double below[3] = {3, -1, 0};
    adaptGridToPoint(1, below);
    EXPECT_EQ(gridPlanes.planeShown[2], 0);
    EXPECT_EQ(gridPlanes.planeShown[1], 1);
    // A plane that was off when the next tool started stays off.
    gridPlanes.planeShown[1] = 0;
    gridPlanes.planeShown[2] = 1;
    rememberGridPlanesAtToolStart();
    double inside[3] = {3, 4, 0};
    adaptGridToPoint(2, inside);
    EXPECT_EQ(gridPlanes.planeShown[1], 0);
    EXPECT_EQ(gridPlanes.planeShown[2], 1);
}

TEST_F(PickSnapping, TheFaceUnderACursorOfATurnedViewHoldsThePointThatProjectsOntoIt) {
    // All three planes of a 10-unit box around the origin, seen obliquely.
    gridPlanes.gridShown = 1;
    for (int k = 0; k < 3; ++k) {
        gridPlanes.planeShown[k] = 1;
        gridBox[0][k] = -10, gridBox[1][k] = 10, gridBox[2][k] = 0;
    }
    const double angles[3] = {-60, 10, -35};
    makeRotationFromAngles(angles, ViewState.orientation);
    for (uint8_t perspective : {0, 1}) {
        ViewState.perspectiveOn = perspective;
        updateScaledViewMatrix();
        int planesHit[3] = {0, 0, 0};
        for (int32_t x = 60; x <= 340; x += 14)
            for (int32_t y = 60; y <= 340; y += 14) {
                int16_t face = findGridFaceUnderCursor(x, y);
                if (face < 0) continue;
                double point[3], screen[3];
                ASSERT_EQ(intersectCursorWithGridFace(x, y, face, point), 2) << x << "," << y << " face " << face << " at " << point[0] << "," << point[1] << "," << point[2];
                GridFaceAxes a = getGridFaceAxes(face);
                EXPECT_EQ(point[a.w], 0);
                projectPointToScreen(point, screen, 2);
                double allowed = perspective ? 1.0 : 1e-6;
                EXPECT_NEAR(screen[0], x, allowed) << face;
                EXPECT_NEAR(screen[1], y, allowed) << face;
                ++planesHit[face / 4];
            }
        for (int k = 0; k < 3; ++k) EXPECT_GT(planesHit[k], 0) << "plane " << k << " perspective " << int(perspective);
    }
}

// Seen obliquely, a point on the line of sight of a pixel of the XY plane is hidden when
// it lies beyond the plane and taken when it lies before it; the grid point takes the
// hidden one's place. Without the grid nothing hides it.
TEST_F(PickSnapping, WhatLiesBehindTheGridPlaneUnderThePointerIsNoTarget) {
    for (int k = 0; k < 3; ++k) gridBox[0][k] = -10, gridBox[1][k] = 10, gridBox[2][k] = 0;
    gridPlanes.planeShown[0] = 1;
    stickToGrid = 1;
    const double angles[3] = {-60, 10, -35};
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    double toward[3];   // the view's depth axis, toward the viewer
    for (int k = 0; k < 3; ++k) toward[k] = ViewState.orientation[k][2];
    // A point s along the line of sight of the grid point (gx, gy, 0), and that pixel.
    auto alongSight = [&](double gx, double gy, double s, PixelPoint* pixel) {
        const double on[3] = {gx, gy, 0};
        double screen[3];
        projectPointToScreen(on, screen, 3);
        *pixel = PixelPoint{(int32_t)std::lround(screen[0]), (int32_t)std::lround(screen[1])};
        ModelPoint* p = separatePoint(gx + s * toward[0], gy + s * toward[1]);
        p->coordinates[2] = s * toward[2];
        return p;
    };
    PixelPoint at;
    ModelPoint* behind = alongSight(2, 3, -3, &at);
    gridPlanes.gridShown = 0;
    EXPECT_EQ(snapPickPoint(at.x, at.y), behind);
    gridPlanes.gridShown = 1;
    ASSERT_GE(findGridFaceUnderCursor(at.x, at.y), 0);
    ModelPoint* taken = snapPickPoint(at.x, at.y);
    ASSERT_NE(taken, nullptr);
    EXPECT_NE(taken, behind);
    EXPECT_EQ(taken->coordinates[0], 2);
    EXPECT_EQ(taken->coordinates[1], 3);
    EXPECT_EQ(taken->coordinates[2], 0);
    ModelPoint* before = alongSight(-2, 4, 3, &at);
    ASSERT_GE(findGridFaceUnderCursor(at.x, at.y), 0);
    EXPECT_EQ(snapPickPoint(at.x, at.y), before);
}

}  // namespace
