// Points at definite places of curves: arc angles both ways, the halfway point of a
// chain, division at control points and the cut of a meshed chain at a node.
#include <gtest/gtest.h>

#include "geometry/curve_chain_points.h"
#include "geometry/curve_construction.h"
#include "geometry/curve_display_points.h"
#include "geometry/frames_and_projections.h"
#include "mesh/curve_division.h"
#include "tests/geometry/curve_fixture.h"
#include "tests/model/model_fixture.h"

#include <cmath>

namespace {

class CurveChainPoints : public EmptyModel {
protected:
    void TearDown() override {
        ElementOrder = 1;
        EmptyModel::TearDown();
    }
    static Curve* lineBetween(double x0, double y0, double x1, double y1) {
        return standaloneLine(separatePoint(x0, y0), separatePoint(x1, y1));
    }
    // A unit arc about (1, 1, 0) from (2, 1, 0), sweep and axis given.
    static Curve* arc(double sweep, double axisZ) {
        double start[3] = {2, 1, 0};
        Curve* c = createCurveRecord();
        c->kind = curveClockwiseArc;
        c->endPoints[0] = findOrAddPoint(start);
        resizeCurveControlPoints(c, 1);
        c->controlPoints[0][0] = c->controlPoints[0][1] = 1;
        c->geometry[curvePlaneNormal][2] = axisZ;
        c->geometryValues[curveFirstRadius] = 1;
        c->geometryValues[curveSweepAngle] = sweep;
        appendCurve(c);
        return c;
    }
};

TEST_F(CurveChainPoints, TheAngleOfAnArcPointInvertsThePointAtTheAngle) {
    for (double axis : {1.0, -1.0}) {
        Curve* c = arc(halfPi, axis);
        for (double angle : {0.0, 0.3, halfPi, 2.5, piValue, 4.0, 6.2}) {
            double p[3];
            computeArcPointAtAngle(c, angle, p);
            EXPECT_NEAR(std::hypot(p[0] - 1, p[1] - 1), 1, 1e-12);
            EXPECT_NEAR(computeAngleOfArcPoint(c, p), angle, 1e-9) << angle << " about " << axis;
        }
        double back[3] = {1, 1 - axis, 0};   // a quarter turn back from the start
        EXPECT_NEAR(computeAngleOfArcPoint(c, back), 3 * halfPi, 1e-12);
    }
    double p[3] = {0, 0, 0}, q[3] = {1, 0, 0}, r[3] = {0, 2, 0};
    EXPECT_NEAR(computeAngleAtVertex(p, q, r), halfPi, 1e-15);
}

// Points of an arc between two angles, a window arc in pixels and the loose vertex angle.
TEST_F(CurveChainPoints, ArcPointsBetweenAnglesAndTheScreenArc) {
    Curve* c = arc(halfPi, 1);
    struct Case {
        double from, to;
        int32_t count;
    } cases[] = {{halfPi, piValue, 41}, {0, -0.2, 6}, {0, 2 * piValue, 161}};
    for (const Case& k : cases) {
        tessellateArcBetween(c, k.from, k.to);
        ASSERT_EQ(CurvePointBuffer.pointCount, k.count) << k.to;
        for (int32_t i : {0, k.count / 2, k.count - 1}) {
            double t = k.from + i * (k.to - k.from) / (k.count - 1);
            EXPECT_NEAR(CurvePointBuffer.points[i][0], 1 + std::cos(t), 1e-12) << i;
            EXPECT_NEAR(CurvePointBuffer.points[i][1], 1 + std::sin(t), 1e-12) << i;
        }
    }

    PixelPoint points[200];
    int32_t n = computeScreenArcPoints(10, 0, piValue, PixelPoint{100, 100}, points, 200);
    ASSERT_EQ(n, 81);
    EXPECT_EQ(points[0].x, 110);
    EXPECT_EQ(points[0].y, 100);
    EXPECT_EQ(points[40].x, 100);
    EXPECT_EQ(points[40].y, 90);
    EXPECT_EQ(points[80].x, 90);
    EXPECT_EQ(computeScreenArcPoints(10, 0, piValue, PixelPoint{100, 100}, points, 80), 0);

    // A direction of 1e-20 is a direction to the strict angle and none to the loose one.
    const double p[3] = {0, 0, 0}, q[3] = {1e-20, 0, 0}, r[3] = {1, 0, 0};
    EXPECT_EQ(computeAngleAtVertex(p, q, r), 0);
    EXPECT_NEAR(computeAngleAtVertexLoose(p, q, r), halfPi, 1e-15);
}

TEST_F(CurveChainPoints, TheHalfwayPointOfAChainLiesAtHalfItsLength) {
    // Lines of lengths 3 and 1: the point lies on the first, 2 from its start.
    Curve* first = lineBetween(0, 0, 3, 0);
    Curve* second = lineBetween(3, 0, 3, 1);
    first->next = second;
    --modelTables.curveCount;
    double m[3];
    ASSERT_TRUE(computeCurveChainMidpoint(first, m));
    EXPECT_NEAR(m[0], 2, 1e-12);
    EXPECT_EQ(m[1], 0);

    // A quarter arc turning clockwise: halfway is 45 degrees on that side.
    Curve* c = arc(-halfPi, 1);
    ASSERT_TRUE(computeCurveChainMidpoint(c, m));
    EXPECT_NEAR(m[0], 1 + std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(m[1], 1 - std::sqrt(0.5), 1e-12);

    // Halfway on the joint of two lines of length 2: the start of the second.
    Curve* a = lineBetween(0, 5, 2, 5);
    Curve* b = lineBetween(2, 5, 2, 7);
    a->next = b;
    modelTables.curveTable[--modelTables.curveCount] = nullptr;
    ASSERT_TRUE(computeCurveChainMidpoint(a, m));
    EXPECT_EQ(m[0], 2);
    EXPECT_EQ(m[1], 5);
}

namespace {

// The length of a plane curve given by x(t), y(t) on [0, t1], by the midpoint rule on a
// fine grid: independent of the code's own integration.
template <typename X, typename Y>
double planeCurveLength(X x, Y y, double t1) {
    const int steps = 200000;
    double length = 0, h = t1 / steps;
    for (int i = 0; i < steps; ++i) length += std::hypot(x((i + 1) * h) - x(i * h), y((i + 1) * h) - y(i * h));
    return length;
}

}  // namespace

// Ellipses by their true length, and spline kinds on the curve itself, not on the chords
// of its display points.
TEST_F(CurveChainPoints, HalfwayOnEllipsesAndPolynomialCurvesLiesOnTheCurveAtHalfItsLength) {
    // A quarter ellipse of semi-axes 3 and 1 about (1, 1) from (4, 1): halfway is the
    // parameter angle t with length(t) = length(pi / 2) / 2.
    Curve* e = createCurveRecord();
    e->kind = curveQuarterEllipse;
    resizeCurveControlPoints(e, 3);
    const double centre[3] = {1, 1, 0}, axisEnd[3] = {4, 1, 0};
    for (int k = 0; k < 3; ++k) e->controlPoints[0][k] = centre[k], e->controlPoints[1][k] = axisEnd[k];
    e->endPoints[0] = findOrAddPoint(axisEnd);
    e->endPoints[1] = findOrAddPoint(centre);
    e->geometry[curvePlaneNormal][2] = 1;
    e->geometryValues[curveFirstRadius] = 3;
    e->geometryValues[curveSecondRadius] = 1;
    e->geometryValues[curveSweepAngle] = halfPi;
    appendCurve(e);
    double m[3];
    ASSERT_TRUE(computeCurveChainMidpoint(e, m));
    double t = std::atan2(m[1] - 1, (m[0] - 1) / 3);
    EXPECT_NEAR(std::pow((m[0] - 1) / 3, 2) + std::pow(m[1] - 1, 2), 1, 1e-12);
    auto ex = [](double u) { return 3 * std::cos(u); };
    auto ey = [](double u) { return std::sin(u); };
    EXPECT_NEAR(planeCurveLength(ex, ey, t), 0.5 * planeCurveLength(ex, ey, halfPi), 1e-8);
    // Turned the other way, the same distance on the other side.
    e->geometryValues[curveSweepAngle] = -halfPi;
    double n[3];
    ASSERT_TRUE(computeCurveChainMidpoint(e, n));
    EXPECT_NEAR(n[0], m[0], 1e-12);
    EXPECT_NEAR(n[1], 2 - m[1], 1e-12);

    // Curves through (0, 0), (2, 3), (4, 1) with x linear in t, so y(x) is their closed form:
    // the polynomial y = 11x/4 - 5x^2/8; the Bezier curve through (0, 0), (1, 3), (4, 0),
    // x = 2t + 2t^2, y = 6t(1 - t).
    struct Case {
        int16_t kind;
        double points[3][2];
        double (*tOfX)(double);
        double (*x)(double);
        double (*y)(double);
    } cases[] = {
        {curveParabola, {{0, 0}, {2, 3}, {4, 1}}, [](double x) { return x / 4; }, [](double u) { return 4 * u; },
         [](double u) { return 11 * u - 10 * u * u; }},
        {curveBezier, {{0, 0}, {1, 3}, {4, 0}}, [](double x) { return (-2 + std::sqrt(4 + 8 * x)) / 4; },
         [](double u) { return 2 * u + 2 * u * u; }, [](double u) { return 6 * u * (1 - u); }},
    };
    for (const Case& c : cases) {
        Curve* curve = createCurveRecord();
        curve->kind = c.kind;
        resizeCurveControlPoints(curve, 3);
        for (int i = 0; i < 3; ++i) curve->controlPoints[i][0] = c.points[i][0], curve->controlPoints[i][1] = c.points[i][1];
        curve->endPoints[0] = separatePoint(c.points[0][0], c.points[0][1]);
        curve->endPoints[1] = separatePoint(c.points[2][0], c.points[2][1]);
        appendCurve(curve);
        ASSERT_TRUE(computeCurveChainMidpoint(curve, m)) << c.kind;
        double u = c.tOfX(m[0]);
        EXPECT_NEAR(m[1], c.y(u), 1e-9) << c.kind << ": the point lies on the curve";
        // Halfway by the display points' length, which is within 1e-3 of the true length.
        EXPECT_NEAR(planeCurveLength(c.x, c.y, u) / planeCurveLength(c.x, c.y, 1.0), 0.5, 1e-3) << c.kind;
        // Off every display point: the chord between two would miss the curve.
        EXPECT_GT(std::fabs(u * 20 - std::round(u * 20)), 1e-3) << c.kind;
    }
}

TEST_F(CurveChainPoints, DivisionAtControlPointsPutsNodesOnThemAndSeedsBetween) {
    Curve* poly = createCurveRecord();
    poly->kind = curvePolyline;
    const double points[4][2] = {{0, 0}, {2, 0}, {2, 2}, {5, 2}};
    resizeCurveControlPoints(poly, 4);
    for (int i = 0; i < 4; ++i) poly->controlPoints[i][0] = points[i][0], poly->controlPoints[i][1] = points[i][1];
    poly->endPoints[0] = separatePoint(0, 0);
    poly->endPoints[1] = separatePoint(5, 2);
    poly->selected = 1;
    appendCurve(poly);
    struct Case {
        int16_t order;
        int seeds;
    };
    for (Case k : {Case{1, 4}, Case{2, 7}}) {
        ElementOrder = k.order;
        divideCurvesAtControlPoints();
        ASSERT_EQ(poly->nodeCount, 4);
        EXPECT_EQ(poly->lineElementCount, 3);
        ASSERT_EQ(poly->seedPointCount, k.seeds);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(poly->nodes[i]->coordinates[0], points[i][0]);
            EXPECT_EQ(poly->nodes[i]->coordinates[1], points[i][1]);
            EXPECT_EQ(poly->seedPoints[i * k.order]->node, poly->nodes[i]);
        }
        if (k.order == 2) {
            EXPECT_EQ(poly->seedPoints[1]->node, nullptr);
            EXPECT_EQ(poly->seedPoints[3]->coordinates[0], 2);
            EXPECT_EQ(poly->seedPoints[3]->coordinates[1], 1);
        }
    }
    EXPECT_EQ(modelTables.nodeCount, 4);
}

TEST_F(CurveChainPoints, AMeshedChainCutAtItsThirdNodeKeepsThreeAndFiveNodes) {
    Curve* line = lineBetween(0, 0, 6, 0);
    ASSERT_TRUE(divideCurveChain(line, 6, 1));
    ASSERT_EQ(line->nodeCount, 7);
    Curve* pair[2];
    ASSERT_TRUE(splitMeshedCurveChainAtNode(line, line->nodes[2], pair));
    EXPECT_EQ(pair[0]->nodeCount, 3);
    EXPECT_EQ(pair[0]->lineElementCount, 2);
    EXPECT_EQ(pair[1]->nodeCount, 5);
    EXPECT_EQ(pair[1]->lineElementCount, 4);
    // The nodes are shared with the old chain and meet at the cut.
    EXPECT_EQ(pair[0]->nodes[2], line->nodes[2]);
    EXPECT_EQ(pair[1]->nodes[0], line->nodes[2]);
    EXPECT_EQ(pair[1]->nodes[4], line->nodes[6]);
    EXPECT_EQ(pair[0]->endPoints[1]->coordinates[0], 2);
    EXPECT_EQ(pair[0]->seedPointCount, 3);
    EXPECT_EQ(pair[1]->seedPointCount, 5);
    // The ends of the chain are no place to cut.
    Curve* none[2];
    EXPECT_FALSE(splitMeshedCurveChainAtNode(line, line->nodes[0], none));
    EXPECT_FALSE(splitMeshedCurveChainAtNode(line, line->nodes[6], none));
    for (Curve* c : pair) destroyCurveRecord(c);
}

TEST_F(CurveChainPoints, AnUndividedLineCutAtAPointBecomesTwoLinesMeetingThere) {
    Curve* line = lineBetween(0, 0, 4, 0);
    int32_t points = modelTables.pointCount;
    // Not on it, at its ends: nothing is cut and no point is added.
    const double off[3] = {2, 1, 0}, start[3] = {0, 0, 0}, end[3] = {4, 0, 0};
    for (const double* p : {off, start, end}) EXPECT_EQ(splitCurveChainAtPoint(line, p), 0);
    EXPECT_EQ(modelTables.pointCount, points);
    ASSERT_EQ(modelTables.curveCount, 1);

    const double middle[3] = {1, 0, 0};
    ASSERT_EQ(splitCurveChainAtPoint(line, middle), 1);
    ASSERT_EQ(modelTables.curveCount, 2);
    EXPECT_EQ(modelTables.pointCount, points + 1);
    Curve* first = modelTables.curveTable[0];
    Curve* second = modelTables.curveTable[1];
    EXPECT_EQ(first->kind, curveStraightLine);
    EXPECT_EQ(second->kind, curveStraightLine);
    EXPECT_EQ(first->endPoints[1], second->endPoints[0]);
    EXPECT_EQ(first->endPoints[1]->coordinates[0], 1);
    EXPECT_EQ(first->endPoints[0]->coordinates[0], 0);
    EXPECT_EQ(second->endPoints[1]->coordinates[0], 4);

    // A divided chain is refused as it is.
    ASSERT_TRUE(divideCurveChain(second, 4, 1));
    const double inside[3] = {2, 0, 0};
    EXPECT_EQ(splitCurveChainAtPoint(second, inside), -1);
    EXPECT_EQ(modelTables.curveCount, 2);
}

// A Bezier curve has no cutter of its own: cut on a chord of its display points, it gives
// two polylines through those points that meet at the cut, with no point lost.
TEST_F(CurveChainPoints, ABezierCurveIsCutIntoTwoPolylinesThroughItsDisplayPoints) {
    const double p0[3] = {0, 0, 0}, p1[3] = {2, 2, 0}, p2[3] = {4, 0, 0};
    Curve* bezier = createCurveRecord();
    bezier->kind = curveBezier;
    resizeCurveControlPoints(bezier, 3);
    copyCoordinates(p0, bezier->controlPoints[0]);
    copyCoordinates(p1, bezier->controlPoints[1]);
    copyCoordinates(p2, bezier->controlPoints[2]);
    bezier->endPoints[0] = findOrAddPoint(p0);
    bezier->endPoints[1] = findOrAddPoint(p2);
    appendCurve(bezier);
    tessellateCurve(bezier);
    const int32_t n = CurvePointBuffer.pointCount;
    ASSERT_GE(n, 4);
    const int32_t k = n / 2 - 1;
    double cut[3];
    for (int c = 0; c < 3; ++c) cut[c] = 0.5 * (CurvePointBuffer.points[k][c] + CurvePointBuffer.points[k + 1][c]);

    ASSERT_EQ(splitCurveChainAtPoint(bezier, cut), 1);
    ASSERT_EQ(modelTables.curveCount, 2);
    const Curve* first = modelTables.curveTable[0];
    const Curve* second = modelTables.curveTable[1];
    for (const Curve* piece : {first, second}) {
        EXPECT_EQ(piece->kind, curveSegmented);
        ASSERT_NE(piece->endPoints[0], nullptr);
        ASSERT_NE(piece->endPoints[1], nullptr);
    }
    EXPECT_EQ(first->controlPointCount + second->controlPointCount, n + 2);
    EXPECT_EQ(first->endPoints[1], second->endPoints[0]);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(first->endPoints[0]->coordinates[c], p0[c]);
        EXPECT_EQ(second->endPoints[1]->coordinates[c], p2[c]);
        EXPECT_NEAR(first->endPoints[1]->coordinates[c], cut[c], 1e-15);
        EXPECT_NEAR(first->controlPoints[first->controlPointCount - 1][c], cut[c], 1e-15);
        EXPECT_NEAR(second->controlPoints[0][c], cut[c], 1e-15);
    }
}

TEST_F(CurveChainPoints, ALineWithOnlyItsEndNodesIsCutIntoTwoOfOneDivisionEach) {
    Curve* line = lineBetween(0, 0, 4, 0);
    ASSERT_TRUE(divideCurveChain(line, 1, 1));
    ASSERT_EQ(line->nodeCount, 2);
    const double at[3] = {3, 0, 0};
    ASSERT_EQ(splitCurveChainAtPoint(line, at), 1);
    ASSERT_EQ(modelTables.curveCount, 2);
    for (int i = 0; i < 2; ++i) {
        Curve* c = modelTables.curveTable[i];
        ASSERT_EQ(c->nodeCount, 2) << i;
        EXPECT_EQ(c->lineElementCount, 1) << i;
        EXPECT_EQ(c->weights[0], 1);
        EXPECT_EQ(c->weights[1], 1);
    }
    EXPECT_EQ(modelTables.curveTable[0]->nodes[1]->coordinates[0], 3);
    EXPECT_EQ(modelTables.curveTable[1]->nodes[0]->coordinates[0], 3);
}

}  // namespace

namespace {

// Cuts that keep their links: both halves name the cut chain, a second cut leads back to
// the first chain, and the links stay sound after the cut chains are destroyed.
TEST_F(CurveChainPoints, CutsKeepingTheirLinksLeadBackToTheFirstChain) {
    Curve* line = lineBetween(0, 0, 8, 0);
    const double first[3] = {4, 0, 0};
    ASSERT_EQ(splitCurveChainAtPoint(line, first, true), 1);
    ASSERT_EQ(modelTables.curveCount, 2);
    Curve* left = modelTables.curveTable[0];
    Curve* right = modelTables.curveTable[1];
    ASSERT_NE(left->splitFrom, 0);
    EXPECT_EQ(left->splitFrom, right->splitFrom);
    int32_t original = left->splitFrom;
    // The old chain is gone from the table: its serial names no live chain, yet the link
    // still identifies it.
    EXPECT_EQ(findCurveBySplitSerial(original), nullptr);
    EXPECT_EQ(findFirstSplitAncestor(left), original);

    const double second[3] = {6, 0, 0};
    ASSERT_EQ(splitCurveChainAtPoint(right, second, true), 1);
    ASSERT_EQ(modelTables.curveCount, 3);
    for (int32_t i = 1; i < 3; ++i) {
        Curve* piece = modelTables.curveTable[i];
        EXPECT_NE(piece->splitFrom, original) << i;
        EXPECT_EQ(findFirstSplitAncestor(piece), original) << i;
    }
    // Without keepLink no link is made.
    const double third[3] = {2, 0, 0};
    ASSERT_EQ(splitCurveChainAtPoint(modelTables.curveTable[0], third, false), 1);
    EXPECT_EQ(modelTables.curveTable[modelTables.curveCount - 1]->splitFrom, 0);
    EXPECT_EQ(findFirstSplitAncestor(modelTables.curveTable[modelTables.curveCount - 1]), 0);
}

}  // namespace
