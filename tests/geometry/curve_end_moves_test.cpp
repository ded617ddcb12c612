// Curves that follow a node moved at one of their ends, checked against the closed forms
// of the reshaped line, polyline, arc of kept sweep, circle and quarter ellipse.
#include <gtest/gtest.h>

#include "geometry/curve_construction.h"
#include "geometry/curve_display_points.h"
#include "geometry/curve_end_moves.h"
#include "geometry/vector_math.h"
#include "mesh/curve_division.h"
#include "tests/geometry/curve_fixture.h"
#include "tests/model/model_fixture.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <string>

namespace {

class CurveEndMoves : public EmptyModel {
protected:
    static Curve* withControlPoints(int16_t kind, std::vector<std::array<double, 3>> points) {
        Curve* c = createCurveRecord();
        c->kind = kind;
        resizeCurveControlPoints(c, (int32_t)points.size());
        for (size_t i = 0; i < points.size(); ++i)
            for (int k = 0; k < 3; ++k) c->controlPoints[i][k] = points[i][(size_t)k];
        c->endPoints[0] = separatePoint(points.front()[0], points.front()[1]);
        c->endPoints[1] = separatePoint(points.back()[0], points.back()[1]);
        c->standalone = 1;
        appendCurve(c);
        return c;
    }
    // An arc or circle about the centre from the start; the end point given apart.
    static Curve* round(int16_t kind, double cx, double cy, double sx, double sy, double ex, double ey, double sweep) {
        Curve* c = createCurveRecord();
        c->kind = kind;
        resizeCurveControlPoints(c, 1);
        c->controlPoints[0][0] = cx, c->controlPoints[0][1] = cy;
        c->endPoints[0] = separatePoint(sx, sy);
        c->endPoints[1] = kind == curveCounterClockwiseCircle ? c->endPoints[0] : separatePoint(ex, ey);
        c->geometry[curvePlaneNormal][2] = 1;
        c->geometryValues[curveFirstRadius] = std::hypot(sx - cx, sy - cy);
        c->geometryValues[curveSweepAngle] = sweep;
        c->standalone = 1;
        appendCurve(c);
        return c;
    }
    static void expectAt(const double* p, double x, double y, const std::string& what) {
        EXPECT_NEAR(p[0], x, 1e-9) << what;
        EXPECT_NEAR(p[1], y, 1e-9) << what;
        EXPECT_NEAR(p[2], 0, 1e-9) << what;
    }
    static void moveEnd(Curve* c, bool last, double x, double y) {
        Node* node = c->nodes[last ? c->nodeCount - 1 : 0];
        node->coordinates[0] = x, node->coordinates[1] = y;
        Curve* list[1] = {c};
        updateCurvesAtMovedNode(node, list, 1);
    }
};

}  // namespace

// Each kind's end follows the node, and the inner nodes keep their fraction of the length.
TEST_F(CurveEndMoves, TheEndFollowsTheNodeByKindAndTheInnerNodesKeepTheirPlaceAlong) {
    // A line (0, 0)-(4, 0) in four divisions; its end to (4, 4): the nodes at (k, k).
    Curve* line = withControlPoints(curveStraightLine, {{0, 0, 0}, {4, 0, 0}});
    ASSERT_TRUE(divideCurveChain(line, 4, 1));
    ASSERT_EQ(line->nodeCount, 5);
    moveEnd(line, true, 4, 4);
    expectAt(line->controlPoints[1], 4, 4, "line control point");
    expectAt(line->endPoints[1]->coordinates, 4, 4, "line end point");
    for (int k = 1; k < 4; ++k) expectAt(line->nodes[k]->coordinates, k, k, "line node " + std::to_string(k));

    // A polyline's first control point goes with its start; the others stay.
    Curve* polyline = withControlPoints(curvePolyline, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
    ASSERT_TRUE(divideCurveChain(polyline, 1, 1));
    moveEnd(polyline, false, -1, 0);
    expectAt(polyline->controlPoints[0], -1, 0, "polyline start");
    expectAt(polyline->controlPoints[1], 2, 0, "polyline corner");
    expectAt(polyline->controlPoints[2], 2, 2, "polyline end");

    // A quarter arc about (1, 1) from (2, 1) to (1, 2); the end to (2, 3) with the sweep
    // kept: chord 2, radius 2 / (2 sin 45°) = √2, the centre 1 / tan 45° = 1 off the chord's
    // middle (2, 2) on the old centre's side: (1, 2). The middle node at 0° from it.
    Curve* arc = round(curveCounterClockwiseArc, 1, 1, 2, 1, 1, 2, halfPi);
    ASSERT_TRUE(divideCurveChain(arc, 2, 1));
    ASSERT_EQ(arc->nodeCount, 3);
    // The division puts the middle node near 45°; it keeps its fraction of the sweep.
    const double arcFraction =
        std::atan2(arc->nodes[1]->coordinates[1] - 1, arc->nodes[1]->coordinates[0] - 1) / halfPi;
    EXPECT_NEAR(arcFraction, 0.5, 1e-3);
    moveEnd(arc, true, 2, 3);
    expectAt(arc->controlPoints[0], 1, 2, "arc centre");
    EXPECT_NEAR(arc->geometryValues[curveFirstRadius], std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(arc->geometryValues[curveSweepAngle], halfPi, 1e-15);
    EXPECT_NEAR(arc->geometry[curvePlaneNormal][2], 1, 1e-12);
    const double arcAngle = -halfPi / 2 + arcFraction * halfPi;
    expectAt(arc->nodes[1]->coordinates, 1 + std::sqrt(2.0) * std::cos(arcAngle), 2 + std::sqrt(2.0) * std::sin(arcAngle),
             "arc middle node");
    tessellateCurve(arc);
    expectAt(CurvePointBuffer.points[CurvePointBuffer.pointCount - 1], 2, 3, "arc's last display point");

    // A circle of radius 1 about (5, 0) through (6, 0); the node to (5, 2): radius 2.
    Curve* circle = round(curveCounterClockwiseCircle, 5, 0, 6, 0, 6, 0, twoPi);
    ASSERT_TRUE(divideCurveChain(circle, 4, 1));
    const double circleAngle = std::atan2(circle->nodes[1]->coordinates[1], circle->nodes[1]->coordinates[0] - 5);
    EXPECT_NEAR(circleAngle, halfPi, 1e-3);
    moveEnd(circle, false, 5, 2);
    expectAt(circle->controlPoints[0], 5, 0, "circle centre");
    EXPECT_NEAR(circle->geometryValues[curveFirstRadius], 2, 1e-12);
    EXPECT_NEAR(circle->geometry[curvePlaneNormal][2], 1, 1e-12);
    // The first inner node keeps its angle from the start, now at 90°: near 180°.
    expectAt(circle->nodes[1]->coordinates, 5 + 2 * std::cos(halfPi + circleAngle), 2 * std::sin(halfPi + circleAngle),
             "circle's first inner node");

    // A quarter ellipse about (0, 0), semi-axes 2 along x and 1 along y; its end to (0, 3)
    // makes the second semi-axis 3 and leaves the first.
    Curve* quarter = withControlPoints(curveQuarterEllipse, {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}});
    quarter->geometry[curvePlaneNormal][2] = 1;
    quarter->geometryValues[curveFirstRadius] = 2, quarter->geometryValues[curveSecondRadius] = 1;
    quarter->geometryValues[curveSweepAngle] = halfPi;
    ASSERT_TRUE(divideCurveChain(quarter, 1, 1));
    moveEnd(quarter, true, 0, 3);
    EXPECT_NEAR(quarter->geometryValues[curveSecondRadius], 3, 1e-12);
    EXPECT_NEAR(quarter->geometryValues[curveFirstRadius], 2, 1e-12);
    expectAt(quarter->controlPoints[2], 0, 3, "second semi-axis end");
    expectAt(quarter->endPoints[1]->coordinates, 0, 3, "quarter ellipse end");
}

// A divided arc reshaped by its moved end: every inner node keeps its fraction of the sweep
// (its angle from the start over the sweep, about the new centre) to 1e-12, and lies on
// the new circle.
TEST_F(CurveEndMoves, ADividedArcKeepsEachNodesFractionOfTheSweep) {
    Curve* arc = round(curveCounterClockwiseArc, 1, 1, 2, 1, 1, 2, halfPi);
    ASSERT_TRUE(divideCurveChain(arc, 5, 1));
    ASSERT_EQ(arc->nodeCount, 6);
    auto fraction = [&](int k) {
        const double* c = arc->controlPoints[0];
        const double* s = arc->endPoints[0]->coordinates;
        const double* p = arc->nodes[k]->coordinates;
        double a = std::atan2(p[1] - c[1], p[0] - c[0]) - std::atan2(s[1] - c[1], s[0] - c[0]);
        while (a < 0) a += 2 * piValue;
        return a / arc->geometryValues[curveSweepAngle];
    };
    std::vector<double> before;
    for (int k = 1; k < 5; ++k) before.push_back(fraction(k));
    moveEnd(arc, true, 2, 3);
    for (int k = 1; k < 5; ++k) {
        EXPECT_NEAR(fraction(k), before[(size_t)k - 1], 1e-12) << k;
        EXPECT_NEAR(std::hypot(arc->nodes[k]->coordinates[0] - 1, arc->nodes[k]->coordinates[1] - 2), std::sqrt(2.0), 1e-12) << k;
    }
}

// A listed curve the node does not end is named and left as it was; the others still move.
TEST_F(CurveEndMoves, ACurveTheNodeDoesNotEndIsRefusedAndKeepsItsShape) {
    Curve* a = withControlPoints(curveStraightLine, {{0, 0, 0}, {2, 0, 0}});
    Curve* b = withControlPoints(curveStraightLine, {{2, 0, 0}, {2, 2, 0}});
    Curve* other = withControlPoints(curveStraightLine, {{5, 0, 0}, {6, 0, 0}});
    for (Curve* c : {a, b, other}) ASSERT_TRUE(divideCurveChain(c, 1, 1));
    Node* shared = a->nodes[1];
    ASSERT_EQ(b->nodes[0], shared);
    shared->coordinates[1] = -1;
    Curve* list[3] = {a, other, b};
    AnsweredMessageBoxes boxes;
    updateCurvesAtMovedNode(shared, list, 3);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Unmatching node!");
    expectAt(other->controlPoints[0], 5, 0, "other start");
    expectAt(other->controlPoints[1], 6, 0, "other end");
    expectAt(a->controlPoints[1], 2, -1, "first line's end");
    expectAt(b->controlPoints[0], 2, -1, "second line's start");
}

// The corners beside a moved corner are squared with the opposite one, in either sense
// the corners run and in any axis plane; the closing point follows corner 0.
TEST(RectangleCorners, TheCornersBesideTheMovedOneAreSquaredWithTheOpposite) {
    using Corners = std::array<std::array<double, 3>, 5>;
    const Corners drawn = {{{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}, {0, 0, 0}}};
    const Corners otherSense = {{{0, 0, 0}, {0, 2, 0}, {4, 2, 0}, {4, 0, 0}, {0, 0, 0}}};
    const Corners upright = {{{0, 5, 0}, {4, 5, 0}, {4, 5, 3}, {0, 5, 3}, {0, 5, 0}}};
    struct Case {
        const char* what;
        Corners before;
        int16_t corner;
        std::array<double, 3> to;
        Corners after;
    } cases[] = {
        {"first corner", drawn, 0, {1, -1, 0}, {{{1, -1, 0}, {4, -1, 0}, {4, 2, 0}, {1, 2, 0}, {1, -1, 0}}}},
        {"other sense", otherSense, 0, {1, -1, 0}, {{{1, -1, 0}, {1, 2, 0}, {4, 2, 0}, {4, -1, 0}, {1, -1, 0}}}},
        {"opposite corner", drawn, 2, {5, 3, 0}, {{{0, 0, 0}, {5, 0, 0}, {5, 3, 0}, {0, 3, 0}, {0, 0, 0}}}},
        {"closing point", drawn, 4, {1, -1, 0}, {{{1, -1, 0}, {4, -1, 0}, {4, 2, 0}, {1, 2, 0}, {1, -1, 0}}}},
        {"second corner", drawn, 1, {6, -1, 0}, {{{0, -1, 0}, {6, -1, 0}, {6, 2, 0}, {0, 2, 0}, {0, -1, 0}}}},
        {"x-z plane", upright, 0, {1, 5, 1}, {{{1, 5, 1}, {4, 5, 1}, {4, 5, 3}, {1, 5, 3}, {1, 5, 1}}}},
    };
    LooseCurves curves;
    for (const Case& c : cases) {
        Curve* r = curves.make(curveRectangle, std::vector<std::array<double, 3>>(c.before.begin(), c.before.end()));
        for (int k = 0; k < 3; ++k) r->controlPoints[c.corner][k] = c.to[(size_t)k];
        completeRectangleCorners(r, c.corner);
        for (int i = 0; i < 5; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(r->controlPoints[i][k], c.after[(size_t)i][(size_t)k]) << c.what << ", corner " << i;
    }
}

// A rectangle's corner node moved: the rectangle is squared again with the opposite
// corner, and each division node keeps its fraction of the perimeter. Halfway to the
// opposite corner the rectangle is the old one at half size about (4, 2).
TEST_F(CurveEndMoves, ARectangleFollowsItsCornerNodeSquareAndItsNodesKeepTheirFractions) {
    Curve* r = withControlPoints(curveRectangle, {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}, {0, 0, 0}});
    r->endPoints[1] = r->endPoints[0];
    ASSERT_TRUE(divideCurveChain(r, 6, 1));
    // Six nodes once around: the last, at (0, 2), lies inside the closed curve.
    ASSERT_EQ(r->nodeCount, 6);
    EXPECT_EQ(curveEndOfNode(r, r->nodes[0]), 0);
    EXPECT_EQ(curveEndOfNode(r, r->nodes[5]), -1);
    std::vector<std::array<double, 2>> before;
    for (int16_t k = 0; k < 6; ++k) before.push_back({r->nodes[k]->coordinates[0], r->nodes[k]->coordinates[1]});
    expectAt(r->nodes[2]->coordinates, 4, 0, "corner node before");
    moveEnd(r, false, 2, 1);
    const double corners[5][2] = {{2, 1}, {4, 1}, {4, 2}, {2, 2}, {2, 1}};
    for (int i = 0; i < 5; ++i)
        expectAt(r->controlPoints[i], corners[i][0], corners[i][1], "corner " + std::to_string(i));
    expectAt(r->endPoints[0]->coordinates, 2, 1, "start point");
    for (int16_t k = 1; k < 6; ++k)
        expectAt(r->nodes[k]->coordinates, 4 + 0.5 * (before[(size_t)k][0] - 4), 2 + 0.5 * (before[(size_t)k][1] - 2),
                 "node " + std::to_string(k));
}

// A quarter arc about (0, 0) from (1, 0) to (0, 1) keeps its sweep whatever the end does:
// the centre lies where a quarter turn of the start about it reaches the end, at radius
// chord / (2 sin 45°). In line with the start and the old centre the plane comes from the
// arc's middle point; crossing that line the arc still turns the old way.
TEST_F(CurveEndMoves, AnArcKeepsItsSweepWhenItsEndComesInLineWithItsStartAndCentre) {
    const double nearHalf = piValue - 5e-4;
    struct Case {
        const char* what;
        double sweep, endX, endY;   // the arc's sweep and the end's new place
        double cx, cy, radius;
    } cases[] = {
        {"beyond the centre", halfPi, -1, 0, 0, -1, std::sqrt(2.0)},
        {"beyond the start", halfPi, 3, 0, 2, 1, std::sqrt(2.0)},
        {"across the line", halfPi, -0.5, -0.1, 0.3, -0.8, std::sqrt(1.13)},
        // Nearly a half turn: the centre 1 / tan(sweep / 2) below the chord's middle.
        {"nearly half a turn", nearHalf, -1, 0, 0, -std::tan(2.5e-4), 1 / std::cos(2.5e-4)},
    };
    for (const Case& c : cases) {
        Curve* arc = round(curveCounterClockwiseArc, 0, 0, 1, 0, std::cos(c.sweep), std::sin(c.sweep), c.sweep);
        ASSERT_TRUE(divideCurveChain(arc, 2, 1)) << c.what;
        const double fraction =
            std::atan2(arc->nodes[1]->coordinates[1], arc->nodes[1]->coordinates[0]) / c.sweep;
        moveEnd(arc, true, c.endX, c.endY);
        expectAt(arc->controlPoints[0], c.cx, c.cy, std::string(c.what) + ": centre");
        EXPECT_NEAR(arc->geometryValues[curveFirstRadius], c.radius, 1e-12) << c.what;
        EXPECT_EQ(arc->geometryValues[curveSweepAngle], c.sweep) << c.what;
        EXPECT_NEAR(arc->geometry[curvePlaneNormal][0], 0, 1e-12) << c.what;
        EXPECT_NEAR(arc->geometry[curvePlaneNormal][1], 0, 1e-12) << c.what;
        EXPECT_NEAR(arc->geometry[curvePlaneNormal][2], 1, 1e-12) << c.what;
        tessellateCurve(arc);
        expectAt(CurvePointBuffer.points[CurvePointBuffer.pointCount - 1], c.endX, c.endY,
                 std::string(c.what) + ": last display point");
        // The middle node at its old fraction of the sweep from the start's angle.
        const double angle = std::atan2(0 - c.cy, 1 - c.cx) + fraction * c.sweep;
        const double* m = arc->nodes[1]->coordinates;
        EXPECT_NEAR(m[0], c.cx + c.radius * std::cos(angle), 1e-9) << c.what;
        EXPECT_NEAR(m[1], c.cy + c.radius * std::sin(angle), 1e-9) << c.what;
    }
}
