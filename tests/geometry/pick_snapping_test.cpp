// Where a pick of the drawing tools lands: the grid rounding with and without "Stick To
// Grid", and the order and tolerance of the point, control point and node targets.
#include <gtest/gtest.h>

#include "geometry/curve_construction.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/curve_drawing_tools.h"
#include "graphics/drawing_grid.h"
#include "graphics/view_aids.h"
#include "graphics/views.h"
#include "tests/geometry/curve_fixture.h"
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
    }
    void TearDown() override {
        pickState.pickTolerance = keptTolerance_;
        coarseSnapOn = 0;
        stickToGrid = 0;
        gridPlanes.gridShown = 0;
        gridPlanes.planeShown[0] = 0;
        setGridSettingDefaults();
        EmptyModel::TearDown();
    }
    // The model point at pixel (200 + 10 x, 200 - 10 y) of the ten-pixel plan view.
    static int32_t px(double x) { return (int32_t)std::lround(200 + 10 * x); }
    static int32_t py(double y) { return (int32_t)std::lround(200 - 10 * y); }
    int16_t keptTolerance_ = 5;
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
    Node* n = node(0.4, 1);
    n->screenCoordinates[0] = px(0.4), n->screenCoordinates[1] = py(1);
    Curve* user = createCurveRecord();
    user->kind = curveStraightLine;
    user->nodeCount = 1;
    user->nodes = allocateArray<Node*>(1);
    user->nodes[0] = n;
    appendCurve(user);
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

}  // namespace
