// End points of the Line tool's constrained modes against hand-worked values, and the
// refusals of the constructions that have no end point.
#include <gtest/gtest.h>

#include "geometry/relative_lines.h"
#include "geometry/curve_display_points.h"
#include "tests/geometry/curve_fixture.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"

#include <cmath>

namespace {

class RelativeLines : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        resetRelativeLineSettings();
    }
    void TearDown() override {
        resetRelativeLineSettings();
        EmptyModel::TearDown();
    }
    static Curve* baseLine(double x0, double y0, double x1, double y1) {
        Curve* c = standaloneLine(separatePoint(x0, y0), separatePoint(x1, y1));
        relativeLine.baseCurve = c;
        return c;
    }
    // The unit circle about the origin, from (1, 0, 0) round to it again.
    static Curve* baseCircle() {
        ModelPoint* start = separatePoint(1, 0);
        Curve* c = createCurveRecord();
        c->kind = curveCounterClockwiseCircle;
        c->endPoints[0] = c->endPoints[1] = start;
        resizeCurveControlPoints(c, 1);
        c->geometry[curvePlaneNormal][2] = 1;
        c->geometryValues[curveFirstRadius] = 1;
        c->geometryValues[curveSweepAngle] = twoPi;
        appendCurve(c);
        relativeLine.baseCurve = c;
        return c;
    }
    static void expectCandidate(const double* c, double x, double y, double tolerance = 1e-12) {
        EXPECT_NEAR(c[0], x, tolerance);
        EXPECT_NEAR(c[1], y, tolerance);
        EXPECT_NEAR(c[2], 0, tolerance);
    }
};

TEST_F(RelativeLines, AxisAnglesAndParallelGiveBothDirections) {
    double origin[3] = {0, 0, 0};
    relativeLine.mode = relativeAxisAngles;
    for (double length : {1.0, -1.0}) {
        relativeLine.length = length;
        ASSERT_TRUE(computeRelativeLineFromStart(origin));
        expectCandidate(relativeLine.candidateA, std::sqrt(0.5), std::sqrt(0.5), 1e-7);
        expectCandidate(relativeLine.candidateB, -std::sqrt(0.5), -std::sqrt(0.5), 1e-7);
        EXPECT_EQ(relativeLine.twoCandidates, 1);
    }
    relativeLine.mode = relativeParallel;
    relativeLine.length = 2;
    baseLine(0, 0, 10, 0);
    double p[3] = {0, 5, 0};
    ASSERT_TRUE(computeRelativeLineFromStart(p));
    expectCandidate(relativeLine.candidateA, 2, 5);
    expectCandidate(relativeLine.candidateB, -2, 5);

    // Degrees are turned into radians by the stored factor 0.017453292.
    EXPECT_NEAR(completeDirectionAngle(60, 90), 30, 1e-5);
    EXPECT_EQ(completeDirectionAngle(10, 10), 90);
}

TEST_F(RelativeLines, NormalAndTangentLinesMeetTheBaseAsDrawnByHand) {
    relativeLine.mode = relativeNormal;
    relativeLine.lengthMethod = lengthToBase;
    baseLine(0, 0, 10, 0);
    double p[3] = {3, 4, 0};
    ASSERT_TRUE(computeRelativeLineFromStart(p));
    expectCandidate(relativeLine.candidateA, 3, 0);
    // Through a second point: the normal direction only.
    double q[3] = {7, 1, 0};
    ASSERT_TRUE(computeRelativeLineToSecondPoint(p, q));
    expectCandidate(relativeLine.candidateA, 3, 1);

    // The tangent from a point 3 away from a unit circle is sqrt(3^2 - 1) long and touches
    // the circle at right angles to the radius.
    relativeLine.mode = relativeTangent;
    baseCircle();
    double outside[3] = {3, 0, 0};
    ASSERT_TRUE(computeRelativeLineFromStart(outside));
    const double* t = relativeLine.candidateA;
    EXPECT_NEAR(std::hypot(t[0], t[1]), 1, 1e-12);
    EXPECT_NEAR(std::hypot(t[0] - 3, t[1]), std::sqrt(8.0), 1e-12);
    EXPECT_NEAR(t[0] * (t[0] - 3) + t[1] * t[1], 0, 1e-12);
    EXPECT_NEAR(t[0], 1.0 / 3, 1e-12);
}

TEST_F(RelativeLines, ConstructionsWithoutAnEndPointAreRefusedWithTheirNotice) {
    ReportRecorder recorder;
    double origin[3] = {0, 0, 0};
    struct Case {
        void (*arrange)();
        const double point[3];
        const char* notice;
    };
    const Case cases[] = {
        // No length.
        {[] { relativeLine.mode = relativeAxisAngles, relativeLine.length = 0; }, {0, 0, 0}, "Zero line length."},
        // The foot of the normal beyond the base's end.
        {[] { relativeLine.mode = relativeNormal, relativeLine.lengthMethod = lengthToBase; }, {12, 3, 0},
         "The point is out of range."},
        // At zero degrees to the base the line never meets it.
        {[] { relativeLine.mode = relativeBaseAngle, relativeLine.angles[0] = 0, relativeLine.lengthMethod = lengthToBase; },
         {3, 2, 0}, "Line direction is parallel to the base curve."},
        {[] { relativeLine.mode = relativeBaseAngle, relativeLine.angles[0] = 180, relativeLine.lengthMethod = lengthToBase; },
         {3, 2, 0}, "Line direction is parallel to the base curve."},
        // Toward the base from one of its ends.
        {[] { relativeLine.mode = relativeBaseAngle, relativeLine.angles[0] = 30, relativeLine.lengthMethod = lengthGiven; },
         {0, 0, 0}, "The point is on the base curve."},
    };
    for (const Case& c : cases) {
        resetRelativeLineSettings();
        baseLine(0, 0, 10, 0);
        c.arrange();
        size_t before = recorder.notices().size();
        EXPECT_FALSE(computeRelativeLineFromStart(c.point)) << c.notice;
        ASSERT_EQ(recorder.notices().size(), before + 1) << c.notice;
        EXPECT_EQ(recorder.notices().back(), c.notice);
    }
    // A base lying along the direction line: both ends on it, no single crossing.
    resetRelativeLineSettings();
    relativeLine.mode = relativeAxisAngles;
    relativeLine.lengthMethod = lengthToBase;
    relativeLine.angles[0] = 0, relativeLine.angles[1] = 90, relativeLine.angles[2] = 90;
    baseLine(2, 0, 5, 0);
    EXPECT_FALSE(computeRelativeLineFromStart(origin));
    // A second point on the base line gives no normal line.
    resetRelativeLineSettings();
    relativeLine.mode = relativeNormal;
    baseLine(0, 0, 10, 0);
    double onBase[3] = {4, 0, 0}, second[3] = {6, 0.0001, 0};
    EXPECT_FALSE(computeRelativeLineToSecondPoint(onBase, second));
}

}  // namespace
