// Reversal of curves: each kind's display points come back in reverse order, arcs turn
// their direction code and normal, node places and line elements turn; picked curves
// are ordered into one chain, reversing those that run the other way.
#include <gtest/gtest.h>

#include "geometry/curve_chains.h"
#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "graphics/views/curve_selection.h"
#include "mesh/curve_division.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "session/selection_state.h"
#include "tests/model/model_fixture.h"

#include <array>
#include <functional>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Points = std::vector<std::array<double, 3>>;

// Curves of many kinds are built in the model, reversed in place and compared with what they were
// before; divided lines then show that nodes and line elements follow. Tessellation writes to one
// shared buffer that the next call overwrites, so the points are copied out here before the curve
// is reversed and drawn again. The chaining test fills the shared pick list in a chosen order and
// reads the sorted result back from that same list.
Points displayPoints(const Curve* c) {
    tessellateCurve(c);
    Points p;
    for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i)
        p.push_back({CurvePointBuffer.points[i][0], CurvePointBuffer.points[i][1], CurvePointBuffer.points[i][2]});
    return p;
}

// The control array is resized before it is filled, and the curve joins the model only once its
// shape is set. Degree and end weights are given to all kinds, so one builder serves the splines
// as well as the plain lines.
Curve* curveOf(int16_t kind, const Points& control, const double* start, const double* end) {
    Curve* c = createCurveRecord();
    c->kind = kind;
    c->degree = 3;
    c->endPoints[0] = findOrAddPoint(start);
    c->endPoints[1] = findOrAddPoint(end);
    resizeCurveControlPoints(c, (int32_t)control.size());
    for (size_t i = 0; i < control.size(); ++i)
        for (int k = 0; k < 3; ++k) c->controlPoints[i][k] = control[i][k];
    c->weights[0] = c->weights[1] = 1;
    appendCurve(c);
    return c;
}

// A round curve about (1, 1, 0) in the XY plane: radii r1, r2, the sweep, from start.
Curve* roundOf(int16_t kind, double r1, double r2, double sweep, const double* start, const double* end) {
    // The centre and the start are the two control points. The end goes only into the curve's end
    // points, so the sweep must be passed to agree with it.
    Curve* c = curveOf(kind, {{1, 1, 0}, {start[0], start[1], start[2]}}, start, end);
    c->geometry[curvePlaneNormal][2] = 1;
    c->geometryValues[curveFirstRadius] = r1;
    c->geometryValues[curveSecondRadius] = r2;
    c->geometryValues[curveSweepAngle] = sweep;
    return c;
}

class CurveReversal : public EmptyModel {};

TEST_F(CurveReversal, EachKindGivesItsDisplayPointsInReverseOrder) {
    // The points are uneven and leave the plane, so a curve that was not turned could not pass by
    // symmetry.
    const Points wavy = {{0, 0, 0}, {1, 2, 0}, {2, -1, 0.5}, {3, 1, 0}, {4, 0, 1}};
    const double a[3] = {0, 0, 0}, b[3] = {4, 0, 1};
    // Both arc points are 2 from the centre (1,1), to its right and above it, a quarter turn
    // apart, which matches the sweep of halfPi.
    const double arcStart[3] = {3, 1, 0}, arcEnd[3] = {1, 3, 0}, ellipseStart[3] = {3, 1, 0};
    struct Case {
        const char* name;
        // Building is deferred to a function because the loop starts a fresh model for each case;
        // the curve must be created after that, not while the table is filled.
        std::function<Curve*()> build;
    } cases[] = {
        {"straight line", [&] { return curveOf(curveStraightLine, {{0, 0, 0}, {4, 0, 1}}, a, b); }},
        {"clockwise arc", [&] { return roundOf(curveClockwiseArc, 2, 2, halfPi, arcStart, arcEnd); }},
        {"counter-clockwise circle",
         [&] { return roundOf(curveCounterClockwiseCircle, 2, 2, 2 * piValue, arcStart, arcStart); }},
        {"full ellipse", [&] { return roundOf(curveFullEllipse, 2, 1, 2 * piValue, ellipseStart, ellipseStart); }},
        {"cubic spline", [&] { return curveOf(curveCubicSpline, wavy, a, b); }},
        {"B-spline", [&] { return curveOf(curveBSpline, wavy, a, b); }},
        {"Bezier", [&] { return curveOf(curveBezier, wavy, a, b); }},
        {"NURBS", [&] { return curveOf(curveNurbs, wavy, a, b); }},
        {"parabola", [&] { return curveOf(curveParabola, {{0, 0, 0}, {2, 2, 0}, {4, 0, 1}}, a, b); }},
        {"polyline", [&] { return curveOf(curvePolyline, wavy, a, b); }},
        {"segmented", [&] { return curveOf(curveSegmented, wavy, a, b); }},
        {"rectangle",
         [&] { return curveOf(curveRectangle, {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}, {0, 0, 0}}, a, a); }},
    };
    for (const Case& k : cases) {
        startFreshModel();
        Curve* c = k.build();
        const Points before = displayPoints(c);
        // With fewer than two points the reversed comparison would prove nothing.
        ASSERT_GE(before.size(), 2u) << k.name;
        // Reversal works on the curve itself and returns that same curve as the head of the chain.
        ASSERT_EQ(reverseCurveChain(c), c);
        const Points after = displayPoints(c);
        ASSERT_EQ(after.size(), before.size()) << k.name;
        for (size_t i = 0; i < after.size(); ++i)
            for (int d = 0; d < 3; ++d)
                ASSERT_NEAR(after[i][d], before[before.size() - 1 - i][d], 1e-12) << k.name << " point " << i;
    }
}

TEST_F(CurveReversal, AClockwiseArcBecomesCounterClockwiseAboutTheNegatedAxis) {
    const double start[3] = {3, 1, 0}, end[3] = {1, 3, 0};
    Curve* arc = roundOf(curveClockwiseArc, 2, 2, halfPi, start, end);
    // The pointer is kept from before the reversal, so the last check proves that the point
    // records changed ends, not just equal coordinates.
    ModelPoint* first = arc->endPoints[0];
    reverseCurveChain(arc);
    EXPECT_EQ(arc->kind, curveCounterClockwiseArc);
    // Negating a zero component may give -0.0, which still compares equal to 0.0.
    EXPECT_EQ(arc->geometry[curvePlaneNormal][0], 0.0);
    EXPECT_EQ(arc->geometry[curvePlaneNormal][1], 0.0);
    EXPECT_EQ(arc->geometry[curvePlaneNormal][2], -1.0);
    EXPECT_EQ(arc->endPoints[1], first);
}

// A line divided in two: its nodes at 0, 0.5 and 1 along it given the places 0.25, 0.5
// and 1.0 turn into 0.75, 0.5 and 0.0; the line elements run the other way.
TEST_F(CurveReversal, NodePlacesAndLineElementsTurn) {
    const double a[3] = {0, 0, 0}, b[3] = {2, 0, 0};
    Curve* c = appendStraightLine(a, b);
    ASSERT_TRUE(divideCurveChain(c, 2, 1));
    ASSERT_EQ(c->nodeCount, 3);
    ASSERT_EQ(c->lineElementCount, 2);
    // These pointers are taken first because the reversal reorders the curve's node list;
    // afterwards c->nodes[0] is a different node.
    Node* n0 = c->nodes[0], *n1 = c->nodes[1], *n2 = c->nodes[2];
    // The uneven place 0.25 shows the rule p becomes 1 - p, giving 0.75. These values are exact in
    // binary, so they can be compared without a tolerance.
    n0->chainPosition = 0.25, c->nodes[1]->chainPosition = 0.5, n2->chainPosition = 1.0;
    Element* firstElement = c->lineElements[0];
    reverseCurveChain(c);
    EXPECT_EQ(c->nodes[0], n2);
    EXPECT_EQ(c->nodes[2], n0);
    EXPECT_EQ(n0->chainPosition, 0.75);
    EXPECT_EQ(n2->chainPosition, 0.0);
    // The first element is now the last one on the curve, and its own nodes are swapped too, so it
    // runs from n1 to n0 along the new direction.
    EXPECT_EQ(c->lineElements[1], firstElement);
    EXPECT_EQ(firstElement->nodes[0], n1);
    EXPECT_EQ(firstElement->nodes[1], n0);
}

// The line is divided at once so that it has nodes, which the chaining test needs to compare at
// the joint.
Curve* dividedLine(double x0, double y0, double x1, double y1) {
    double a[3] = {x0, y0, 0}, b[3] = {x1, y1, 0};
    Curve* c = appendStraightLine(a, b);
    divideCurveChain(c, 1, 1);
    return c;
}

void pickInOrder(const std::vector<Curve*>& curves) {
    selectionState.pickedCurveCount = 0;
    for (Curve* c : curves) {
        // Room is secured before each write, as the next slot is the one at the current count.
        ensurePickedCurveListCapacity(selectionState.pickedCurveCount);
        selectionState.pickedCurveList[selectionState.pickedCurveCount++] = c;
    }
}

// A runs P1-P2, C P3-P4, B P3-P2, picked A, C, B: the chain is A, B, C with B reversed.
TEST_F(CurveReversal, PickedCurvesAreChainedWithTheWrongWayOnesReversed) {
    // P2 is (1,0) and P3 is (2,1). The chain leaves a at P2, but b ends there, so b has to be
    // turned; it then ends at P3, where c starts.
    Curve* a = dividedLine(0, 0, 1, 0), *c = dividedLine(2, 1, 3, 1), *b = dividedLine(2, 1, 1, 0);
    ModelPoint* p2 = a->endPoints[1];
    pickInOrder({a, c, b});
    ASSERT_TRUE(chainSelectedCurves(0));
    ASSERT_EQ(selectionState.pickedCurveCount, 3);
    EXPECT_EQ(selectionState.pickedCurveList[0], a);
    EXPECT_EQ(selectionState.pickedCurveList[1], b);
    EXPECT_EQ(selectionState.pickedCurveList[2], c);
    EXPECT_EQ(b->endPoints[0], p2);
    // The joint must be one shared node, not two nodes at the same place, so the pointers are
    // compared.
    EXPECT_EQ(b->nodes[0], a->nodes[a->nodeCount - 1]);
}

}  // namespace
