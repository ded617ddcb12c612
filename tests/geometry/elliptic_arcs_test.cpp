// Elliptic arcs built from a centre, the end of the first semi-axis and a point on the
// arc: their sweep by kind and the view's depth axis, the second semi-axis that puts the
// point on the ellipse, and the end point there.
#include <gtest/gtest.h>

#include "geometry/curve_construction.h"
#include "geometry/curve_display_points.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "tests/geometry/curve_fixture.h"
#include "tests/model/model_fixture.h"

#include <cmath>

namespace {

class EllipticArcs : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        setTenPixelPlanView();   // +Z toward the viewer
    }
    // The curve of the kind from three picks, as a finished drawing builds it.
    static Curve* build(int16_t kind, double tx, double ty) {
        ModelPoint* picks[3] = {separatePoint(1, 1), separatePoint(5, 1), separatePoint(tx, ty)};
        startDrawingTool(kind, 3);
        ensurePickCapacity(3);
        for (int i = 0; i < 3; ++i) DrawingTool.pickedPoints[i] = picks[i];
        DrawingTool.pickCount = 3;
        return completeDrawnCurve();
    }
};

// Centre (1, 1), r1 = 4 along +X, the point (3, 2.5): u = 2 gives the angle pi/3, and
// 2.5^2 = 16 cos^2 + r2^2 sin^2 gives r2 = sqrt(3).
TEST_F(EllipticArcs, TheThirdPointLiesOnTheArcAtItsSweep) {
    const double third = piValue / 3;
    struct Case {
        int16_t kind;
        double sweep;
    } cases[] = {
        {curveCounterClockwiseEllipseArc, third},
        {curveClockwiseEllipseArc, third - 2 * piValue},
        {curveClockwiseQuarterEllipse, third},
        {curveCounterClockwiseQuarterEllipse, third},
    };
    for (const Case& c : cases) {
        Curve* arc = build(c.kind, 3, 2.5);
        ASSERT_NE(arc, nullptr);
        EXPECT_EQ(arc->kind, c.kind);
        EXPECT_NEAR(arc->geometryValues[curveSweepAngle], c.sweep, 1e-12) << c.kind;
        EXPECT_NEAR(arc->geometryValues[curveFirstRadius], 4, 1e-12);
        EXPECT_NEAR(arc->geometryValues[curveSecondRadius], std::sqrt(3.0), 1e-12) << c.kind;
        EXPECT_NEAR(arc->geometry[curvePlaneNormal][2], 1, 1e-12);
        const double* end = arc->endPoints[1]->coordinates;
        EXPECT_NEAR(end[0], 3, 1e-12) << c.kind;
        EXPECT_NEAR(end[1], 2.5, 1e-12) << c.kind;
        // The end of the second semi-axis on the side the arc turns to.
        double side = c.sweep > 0 ? 1 : -1;
        EXPECT_NEAR(arc->controlPoints[2][0], 1, 1e-12);
        EXPECT_NEAR(arc->controlPoints[2][1], 1 + side * std::sqrt(3.0), 1e-12) << c.kind;
        // The last display point is the end.
        tessellateCurve(arc);
        const double* last = CurvePointBuffer.points[CurvePointBuffer.pointCount - 1];
        EXPECT_NEAR(last[0], 3, 1e-12);
        EXPECT_NEAR(last[1], 2.5, 1e-12);
    }
}

// An end in the direction of the start makes the arcs full ellipses, closed, turning
// once the other way.
TEST_F(EllipticArcs, AnEndInTheStartsDirectionMakesAFullEllipse) {
    const struct {
        int16_t kind, becomes;
    } cases[] = {{curveClockwiseEllipseArc, curveClockwiseEllipse},
                 {curveCounterClockwiseEllipseArc, curveCounterClockwiseEllipse}};
    for (const auto& c : cases) {
        Curve* ellipse = build(c.kind, 7, 1);
        EXPECT_EQ(ellipse->kind, c.becomes);
        EXPECT_EQ(ellipse->geometryValues[curveSweepAngle], -2 * piValue);
        EXPECT_EQ(ellipse->endPoints[1], ellipse->endPoints[0]);
    }
}

}  // namespace
