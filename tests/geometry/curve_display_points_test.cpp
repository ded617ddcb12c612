// Display points of the curve kinds, checked against the Bernstein sum, the partition of
// unity of the B-spline basis, interpolation and continuity of the cubic spline, the
// polynomials a parabola must reproduce, and the growth of the shared buffer.
#include <gtest/gtest.h>

#include "geometry/curve_construction.h"
#include "geometry/curve_display_points.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/geometry_kinds.h"
#include "geometry/interpolation_bases.h"
#include "tests/geometry/curve_fixture.h"
#include "tests/model/model_fixture.h"

#include <array>
#include <cmath>
#include <random>

namespace {

class CurveDisplayPoints : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        CurvePointBuffer.splineResolution = 10;
    }
    Curve* curveOf(int16_t kind, const std::vector<std::array<double, 3>>& points) { return loose.make(kind, points); }
    LooseCurves loose;
};

double binomial(int n, int k) {
    double value = 1;
    for (int i = 1; i <= k; ++i) value = value * (n - k + i) / i;
    return value;
}

void expectPoint(const double* p, const double* q, double tolerance) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], q[k], tolerance) << "component " << k;
}

TEST_F(CurveDisplayPoints, PointsLinesAndUnknownKinds) {
    Curve* line = curveOf(curveStraightLine, {{0, 0, 0}, {3, 4, 0}});
    tessellateCurve(line);
    ASSERT_EQ(CurvePointBuffer.pointCount, 2);
    expectPoint(CurvePointBuffer.points[1], line->controlPoints[1], 0);
    Curve* point = curveOf(curvePoint, {{1, 2, 3}});
    tessellateCurve(point);
    ASSERT_EQ(CurvePointBuffer.pointCount, 2);
    expectPoint(CurvePointBuffer.points[0], CurvePointBuffer.points[1], 0);
    Curve* nothing = curveOf(curveNone, {{7, 7, 7}});
    tessellateCurve(nothing);
    EXPECT_EQ(CurvePointBuffer.pointCount, 2);   // the point curve's points stay
    expectPoint(CurvePointBuffer.points[0], point->controlPoints[0], 0);
}

TEST_F(CurveDisplayPoints, BezierEqualsTheBernsteinSum) {
    Curve* bezier = curveOf(curveBezier, {{0, 0, 0}, {1, 3, 0}, {3, -1, 2}, {5, 2, 1}, {6, 0, 0}});
    tessellateCurve(bezier);
    int n = bezier->controlPointCount, count = CurvePointBuffer.pointCount;
    ASSERT_EQ(count, 10 * (n - 1) + 1);
    for (int i = 0; i < count; ++i) {
        double t = (double)i / (count - 1), sum[3] = {0, 0, 0};
        for (int j = 0; j < n; ++j) {
            double b = binomial(n - 1, j) * std::pow(t, j) * std::pow(1 - t, n - 1 - j);
            for (int k = 0; k < 3; ++k) sum[k] += b * bezier->controlPoints[j][k];
        }
        expectPoint(CurvePointBuffer.points[i], sum, 1e-12);
    }
}

TEST_F(CurveDisplayPoints, BSplineBasesArePartitionsOfUnity) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> parameter(0, 0.9999);
    for (int n : {2, 3, 4, 5, 9, 40}) {
        std::vector<double> basis((size_t)n);
        for (int trial = 0; trial < 50; ++trial) {
            computeOrder4BSplineBasis(n, parameter(random), basis.data());
            double sum = 0;
            for (double b : basis) {
                EXPECT_GE(b, -1e-15);
                sum += b;
            }
            EXPECT_NEAR(sum, 1.0, 1e-12) << n;
        }
        computeOrder4BSplineBasis(n, 1.0, basis.data());
        EXPECT_EQ(basis[(size_t)n - 1], 1.0);
    }
    // Fewer than four points use their own count as the order: a quadratic Bezier for three.
    double basis[3];
    computeOrder4BSplineBasis(3, 0.25, basis);
    EXPECT_NEAR(basis[0], 0.75 * 0.75, 1e-12);
    EXPECT_NEAR(basis[1], 2 * 0.25 * 0.75, 1e-12);
    EXPECT_NEAR(basis[2], 0.25 * 0.25, 1e-12);
}

TEST_F(CurveDisplayPoints, OpenBSplinesEndOnTheirLastPointAndClosedOnesClose) {
    for (int16_t kind : {curveNurbs, curveBSpline}) {
        SCOPED_TRACE(kind);
        Curve* open = curveOf(kind, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}, {6, 1, 0}});
        open->degree = 3;
        tessellateCurve(open);
        ASSERT_EQ(CurvePointBuffer.pointCount, 41);
        expectPoint(CurvePointBuffer.points[0], open->controlPoints[0], 1e-12);
        expectPoint(CurvePointBuffer.points[40], open->controlPoints[4], 0);
        // The point before the end lies near the last control point: no collapse to the origin.
        EXPECT_LT(computeDistance(CurvePointBuffer.points[39], open->controlPoints[4]), 0.5);

        Curve* closed = curveOf(kind, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}});
        closed->degree = 3;
        ModelPoint* start = findOrAddPoint(closed->controlPoints[0]);
        closed->endPoints[0] = closed->endPoints[1] = start;
        tessellateCurve(closed);
        ASSERT_EQ(CurvePointBuffer.pointCount, 41);
        expectPoint(CurvePointBuffer.points[40], CurvePointBuffer.points[0], 0);
        // The periodic cubic B-spline of a square's corners passes 2/3 of the way towards each corner.
        double centre[3] = {1, 1, 0};
        for (int i = 0; i < 41; ++i) EXPECT_LE(computeDistance(CurvePointBuffer.points[i], centre), std::sqrt(2.0));
    }
    // An open curve of three points: order 3, from the first point to the last.
    Curve* three = curveOf(curveNurbs, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}});
    tessellateCurve(three);
    ASSERT_EQ(CurvePointBuffer.pointCount, 21);
    const double apex[3] = {1, 1, 0};
    expectPoint(CurvePointBuffer.points[10], apex, 1e-12);
    // The B-spline kind follows its degree: degree 1 is the polyline through its points,
    // where the uniform kind keeps order min(4, n) whatever the degree byte says.
    for (int16_t kind : {curveBSpline, curveNurbs}) {
        Curve* polyline = curveOf(kind, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}});
        polyline->degree = 1;
        tessellateCurve(polyline);
        ASSERT_EQ(CurvePointBuffer.pointCount, 21);
        const double quarter[3] = {0.5, 1, 0};
        if (kind == curveBSpline) {
            expectPoint(CurvePointBuffer.points[10], polyline->controlPoints[1], 1e-12);
            expectPoint(CurvePointBuffer.points[5], quarter, 1e-12);
        } else {
            expectPoint(CurvePointBuffer.points[10], apex, 1e-12);
        }
    }
}

// Derivatives on both sides of a knot from one-sided differences over the chord parameter.
void sideDerivatives(const Curve* spline, int j, int k, double* left1, double* right1, double* left2, double* right2) {
    const double delta = 1e-4;
    auto at = [&](int span, double t) {
        double p[3];
        evaluateCubicSplineSpanPoint(spline->controlPoints[span], spline->controlPoints[span + 1], p,
                                     splineSecondDerivatives[span], splineSecondDerivatives[span + 1],
                                     splineChordLengths[span], t);
        return p[k];
    };
    double hl = splineChordLengths[j - 1], hr = splineChordLengths[j];
    double l0 = at(j - 1, 1.0), l1 = at(j - 1, 1.0 - delta), l2 = at(j - 1, 1.0 - 2 * delta);
    double r0 = at(j, 0.0), r1 = at(j, delta), r2 = at(j, 2 * delta);
    *left1 = (3 * l0 - 4 * l1 + l2) / (2 * delta * hl);
    *right1 = (-3 * r0 + 4 * r1 - r2) / (2 * delta * hr);
    *left2 = (l0 - 2 * l1 + l2) / (delta * hl * delta * hl);
    *right2 = (r0 - 2 * r1 + r2) / (delta * hr * delta * hr);
}

TEST_F(CurveDisplayPoints, CubicSplinesPassTheirPointsWithContinuousDerivatives) {
    Curve* spline = curveOf(curveCubicSpline, {{0, 0, 0}, {1, 2, 0.5}, {3, 1, 1}, {4, 3, 0}, {7, 2, 2}});
    tessellateCurve(spline);
    ASSERT_EQ(CurvePointBuffer.pointCount, 41);
    for (int j = 0; j < 5; ++j) expectPoint(CurvePointBuffer.points[10 * j], spline->controlPoints[j], 1e-12);
    for (int j = 1; j < 4; ++j)
        for (int k = 0; k < 3; ++k) {
            double l1, r1, l2, r2;
            sideDerivatives(spline, j, k, &l1, &r1, &l2, &r2);
            EXPECT_NEAR(l1, r1, 1e-6) << "knot " << j;
            EXPECT_NEAR(l2, r2, 1e-3 * (1 + std::fabs(l2))) << "knot " << j;
        }
    // Free ends: no curvature at the ends.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(splineSecondDerivatives[0][k], 0.0);

    Curve* three = curveOf(curveCubicSpline, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    tessellateCurve(three);
    ASSERT_EQ(CurvePointBuffer.pointCount, 21);
    expectPoint(CurvePointBuffer.points[10], three->controlPoints[1], 1e-12);
}

TEST_F(CurveDisplayPoints, LongSplinesGrowTheirWorkArrays) {
    std::vector<std::array<double, 3>> points;
    for (int i = 0; i < 1500; ++i) points.push_back({(double)i, std::sin(i * 0.1), 0});
    Curve* spline = curveOf(curveCubicSpline, points);
    tessellateCurve(spline);
    ASSERT_EQ(CurvePointBuffer.pointCount, 10 * 1499 + 1);
    for (int j = 0; j < 1500; j += 97) expectPoint(CurvePointBuffer.points[10 * j], spline->controlPoints[j], 1e-9);
    EXPECT_GE(CurvePointBuffer.capacity, CurvePointBuffer.pointCount + 100);
}

TEST_F(CurveDisplayPoints, ParabolasReproducePolynomialsOfTheirDegree) {
    for (int n : {2, 3, 4, 6}) {
        SCOPED_TRACE(n);
        auto polynomial = [&](double t, double* p) {
            p[0] = 2 * t;
            p[1] = 0;
            p[2] = 0;
            for (int d = 0; d < n; ++d) p[1] += std::pow(t, d) * (d % 2 ? -1.5 : 0.7);
            for (int d = 0; d < n; ++d) p[2] += std::pow(t - 0.3, d);
        };
        std::vector<std::array<double, 3>> points((size_t)n);
        for (int j = 0; j < n; ++j) polynomial((double)j / (n - 1), points[(size_t)j].data());
        Curve* parabola = curveOf(curveParabola, points);
        tessellateCurve(parabola);
        int count = CurvePointBuffer.pointCount;
        ASSERT_EQ(count, 10 * (n - 1) + 1);
        for (int i = 0; i < count; ++i) {
            double expected[3];
            polynomial((double)i / (count - 1), expected);
            expectPoint(CurvePointBuffer.points[i], expected, 1e-11);
        }
    }
}

TEST_F(CurveDisplayPoints, TheBufferGrowsInStepsBeforeWriting) {
    CurvePointBuffer.pointCount = 0;
    growCurvePointBuffer();
    int32_t start = CurvePointBuffer.capacity;
    EXPECT_GE(start, curvePointBufferStart);
    CurvePointBuffer.pointCount = start + 100;
    growCurvePointBuffer();
    EXPECT_EQ(CurvePointBuffer.capacity, start + curvePointBufferStep);
}

TEST_F(CurveDisplayPoints, ArcsHoldTheirRadiusAndSweep) {
    Curve* arc = curveOf(curveClockwiseArc, {{1, 1, 0}});
    double start[3] = {3, 1, 0};
    arc->endPoints[0] = findOrAddPoint(start);
    arc->geometry[curvePlaneNormal][2] = 1;
    arc->geometryValues[curveFirstRadius] = 2;
    arc->geometryValues[curveSweepAngle] = piValue / 2;
    tessellateCurve(arc);
    ASSERT_EQ(CurvePointBuffer.pointCount, 41);
    for (int i = 0; i < 41; ++i) EXPECT_NEAR(computeDistance(CurvePointBuffer.points[i], arc->controlPoints[0]), 2, 1e-12);
    const double end[3] = {1, 3, 0};
    expectPoint(CurvePointBuffer.points[40], end, 1e-12);
    arc->geometryValues[curveSweepAngle] = 0.01;   // a tiny arc still gets six points
    tessellateCurve(arc);
    EXPECT_EQ(CurvePointBuffer.pointCount, 6);
}

TEST_F(CurveDisplayPoints, SplinesSetUpFromPicks) {
    double at[4][3] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
    ModelPoint* picks[4];
    for (int i = 0; i < 4; ++i) picks[i] = findOrAddPoint(at[i]);
    ensurePickCapacity(4);
    struct Case {
        int16_t kind;
        int n;
        int16_t becomes;
    } cases[] = {{curveCubicSpline, 2, curveStraightLine}, {curveCubicSpline, 3, curveParabola},
                 {curveCubicSpline, 4, curveCubicSpline},  {curveBezier, 2, curveStraightLine},
                 {curvePolyline, 2, curveStraightLine},    {curveNurbs, 3, curveNurbs}};
    for (const Case& c : cases) {
        for (int i = 0; i < c.n; ++i) DrawingTool.pickedPoints[i] = picks[i];
        Curve* curve = curveOf(c.kind, {});
        curve->geometry[curveStartTangent][0] = 5;
        setSplineControlPointsFromPicks(curve, c.n);
        EXPECT_EQ(curve->kind, c.becomes) << c.kind << " of " << c.n;
        EXPECT_EQ(curve->controlPointCount, c.n);
        EXPECT_EQ(curve->endPoints[0], picks[0]);
        EXPECT_EQ(curve->endPoints[1], picks[c.n - 1]);
        EXPECT_EQ(curve->degree, 3);
    }
    // A closed cubic spline gets one unit tangent at its closure point.
    double square[5][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    ensurePickCapacity(5);
    for (int i = 0; i < 5; ++i) DrawingTool.pickedPoints[i] = findOrAddPoint(square[i]);
    Curve* closed = curveOf(curveCubicSpline, {});
    setSplineControlPointsFromPicks(closed, 5);
    const double* t = closed->geometry[curveStartTangent];
    EXPECT_NEAR(t[0] * t[0] + t[1] * t[1] + t[2] * t[2], 1.0, 1e-12);
    expectPoint(closed->geometry[curveStartTangent], closed->geometry[curveEndTangent], 0);
    EXPECT_NEAR(t[0], 1 / std::sqrt(2.0), 1e-2);   // symmetric about the closure corner's diagonal
    EXPECT_NEAR(t[1], -1 / std::sqrt(2.0), 1e-2);
}

}  // namespace
