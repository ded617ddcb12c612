// A reshaped segment carries its rebuild along its chain: an arc about (1, 1) of radius 1
// from (2, 1) to (1, 2), followed by a line from (1, 2) to (1, 4). Its start moved to (3, 1)
// gives radius 2 about the kept centre; the end slides along its radius to (1, 3), and the
// line starts there with it, its far end staying at (1, 4).
#include <gtest/gtest.h>

#include "geometry/curve_display_points.h"
#include "geometry/curve_reshape.h"
#include "geometry/vector_math.h"
#include "tests/geometry/curve_fixture.h"
#include "tests/model/model_fixture.h"

#include <cmath>

namespace {

class CurveReshapeRules : public EmptyModel {
protected:
    void TearDown() override {
        curveReshape.target = curveReshape.handleSegment = nullptr;
        curveReshape.endIndex = curveReshape.controlIndex = -1;
        EmptyModel::TearDown();
    }
};

void expectAt(const double* p, double x, double y) {
    EXPECT_NEAR(p[0], x, 1e-12);
    EXPECT_NEAR(p[1], y, 1e-12);
    EXPECT_NEAR(p[2], 0, 1e-12);
}

TEST_F(CurveReshapeRules, AnArcsMovedEndCarriesTheNextSegmentOfItsChainAlong) {
    Curve* arc = createCurveRecord();
    arc->kind = curveCounterClockwiseArc;
    arc->endPoints[0] = separatePoint(2, 1);
    arc->endPoints[1] = separatePoint(1, 2);
    resizeCurveControlPoints(arc, 1);
    arc->controlPoints[0][0] = arc->controlPoints[0][1] = 1;
    arc->geometry[curvePlaneNormal][2] = 1;
    arc->geometryValues[curveFirstRadius] = 1;
    arc->geometryValues[curveSweepAngle] = halfPi;
    appendCurve(arc);
    ModelPoint* far = separatePoint(1, 4);
    Curve* line = createCurveRecord();
    line->kind = curveStraightLine;
    line->endPoints[0] = arc->endPoints[1];
    line->endPoints[1] = far;
    resizeCurveControlPoints(line, 2);
    line->controlPoints[0][0] = 1, line->controlPoints[0][1] = 2;
    line->controlPoints[1][0] = 1, line->controlPoints[1][1] = 4;
    arc->next = line;

    curveReshape.target = curveReshape.handleSegment = arc;
    curveReshape.endIndex = 0;
    curveReshape.controlIndex = -1;
    curveReshape.handlePosition[0] = 3, curveReshape.handlePosition[1] = 1, curveReshape.handlePosition[2] = 0;
    reshapeByMovedPoint();

    expectAt(arc->controlPoints[0], 1, 1);
    EXPECT_NEAR(arc->geometryValues[curveFirstRadius], 2, 1e-12);
    EXPECT_NEAR(arc->geometryValues[curveSweepAngle], halfPi, 1e-12);
    expectAt(arc->endPoints[0]->coordinates, 3, 1);
    expectAt(arc->endPoints[1]->coordinates, 1, 3);
    EXPECT_EQ(line->endPoints[0], arc->endPoints[1]) << "the segments still share the point they meet at";
    expectAt(line->controlPoints[0], 1, 3);
    EXPECT_EQ(line->endPoints[1], far);
    expectAt(line->controlPoints[1], 1, 4);
    arc->next = nullptr;
    destroyCurveRecord(line);
}

}  // namespace
