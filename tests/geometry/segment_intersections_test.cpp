// Meeting points and gaps of segments, closest points and distances to segments,
// checked against constructed cases and a least-squares solve of the closest points.
#include <gtest/gtest.h>

#include "geometry/geometry_kernel.h"
#include "geometry/segment_intersections.h"
#include "geometry/vector_math.h"

#include <cmath>
#include <random>

namespace {

// Drives the segment routines through constructed cases whose answers can be worked out by hand,
// then through random pairs checked against an independent solve. The fixture puts the global
// coordinate count and tolerances into a known state, which matters because one test widens the
// relative tolerance. For skew segments the meeting point is the midpoint between the two closest
// points and the gap is their distance; the case table, the snapping test and the random test all
// rest on this definition.
class SegmentIntersections : public testing::Test {
protected:
    void SetUp() override {
        analysisSetup.CoordinateCount = 3;
        GeometryTolerance = {0.001, 1e-6};
    }
    void TearDown() override { GeometryTolerance = {0.001, 1e-6}; }
};

// When meets is false, the point and gap of a row are fillers, because the loop moves on before
// reading them.
struct Meeting {
    const char* name;
    double a1[3], a2[3], b1[3], b2[3];
    int16_t mode;
    bool meets;
    double point[3];
    double gap;
};

TEST_F(SegmentIntersections, MeetingPointsAndRefusalsByMode) {
    // The skew pair appears twice to show what the mode changes. Its closest points (1, 0, 0) and
    // (1, 0, 1) give the midpoint (1, 0, 0.5) and gap 1 without the box test; the boxed mode
    // refuses it.
    const Meeting cases[] = {
        {"crossing at right angles", {0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, intersectBoxedSegments, true,
         {1, 0, 0}, 0},
        {"skew segments, no box test", {0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {1, 1, 1}, intersectSegments, true,
         {1, 0, 0.5}, 1},
        {"skew segments, boxes 1 apart in z", {0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {1, 1, 1}, intersectBoxedSegments,
         false, {0, 0, 0}, 0},
        {"parallel", {0, 0, 0}, {4, 0, 0}, {1, 1, 0}, {6, 1, 0}, intersectSegments, false, {0, 0, 0}, 0},
        {"collinear, overlapping", {0, 0, 0}, {4, 0, 0}, {2, 0, 0}, {6, 0, 0}, intersectSegments, false, {0, 0, 0}, 0},
        {"collinear, apart", {0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {6, 0, 0}, intersectBoxedSegments, false, {0, 0, 0}, 0},
        {"lines meet beyond both segments", {0, 0, 0}, {1, 0, 0}, {5, 1, 0}, {5, 2, 0}, intersectSegments, false,
         {0, 0, 0}, 0},
        {"boxes 0.002 apart", {0, 0, 0}, {1, 1, 0}, {1.002, 0, 0}, {3, -1, 0}, intersectBoxedSegments, false,
         {0, 0, 0}, 0},
    };
    for (const Meeting& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting values 9 and -1 match no expected result, so an output left unwritten fails
        // the checks.
        double point[3] = {9, 9, 9}, gap = -1;
        ASSERT_EQ(intersectSegments3D(c.a1, c.a2, c.b1, c.b2, point, &gap, c.mode), c.meets);
        if (!c.meets) continue;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(point[k], c.point[k], 1e-12);
        EXPECT_NEAR(gap, c.gap, 1e-12);
    }
}

TEST_F(SegmentIntersections, EndsWithinTheRelativeBandSnapOthersAreRefused) {
    // Segment a has length 1, so the band beyond its end is 0.01 long. The crossing at 1.005
    // overshoots by half a band, the one at 1.02 by two bands.
    GeometryTolerance.relative = 0.01;
    const double a1[3] = {0, 0, 0}, a2[3] = {1, 0, 0};
    double point[3], gap;
    // The other segment crosses the line 0.5 band beyond a2: accepted and snapped to the end.
    const double near1[3] = {1.005, -1, 0}, near2[3] = {1.005, 1, 0};
    ASSERT_TRUE(intersectSegments3D(a1, a2, near1, near2, point, &gap, intersectSegments));
    EXPECT_NEAR(point[0], (1.0 + 1.005) / 2, 1e-12);   // midpoint of a2 and the crossing on b
    EXPECT_NEAR(gap, 0.005, 1e-12);
    const double far1[3] = {1.02, -1, 0}, far2[3] = {1.02, 1, 0};
    EXPECT_FALSE(intersectSegments3D(a1, a2, far1, far2, point, &gap, intersectSegments));
}

TEST_F(SegmentIntersections, InfiniteLinesMeetAnywhere) {
    // Perpendicular bisectors of the chord (0,0)-(2,0) and of (0,0)-(0,2) meet at the circle centre (1, 1).
    const double a1[3] = {1, -5, 0}, a2[3] = {1, -4, 0}, b1[3] = {-7, 1, 0}, b2[3] = {-6, 1, 0};
    double point[3];
    ASSERT_TRUE(intersectSegments3D(a1, a2, b1, b2, point, nullptr, intersectLines));
    EXPECT_NEAR(point[0], 1, 1e-12);
    EXPECT_NEAR(point[1], 1, 1e-12);
}

TEST_F(SegmentIntersections, ClosestPointsOfParallelSegmentsLieMidOverlap) {
    const double a1[3] = {0, 0, 0}, a2[3] = {4, 0, 0}, b1[3] = {1, 1, 0}, b2[3] = {6, 1, 0};
    double pa[3], pb[3], ta, tb;
    // Parallel segments have no single closest pair, so the middle of the overlap is expected. It
    // runs from x = 1 to 4 with middle 2.5: 2.5 / 4 = 0.625 on a and (2.5 - 1) / 5 = 0.3 on b.
    double d = computeClosestPointsOfSegments(a1, a2, b1, b2, pa, pb, &ta, &tb);
    EXPECT_NEAR(ta, 0.625, 1e-12);
    EXPECT_NEAR(tb, 0.3, 1e-12);
    EXPECT_NEAR(d, 1.0, 1e-12);
}

// The closest points of two lines from the 2 x 2 normal equations of
// min |a1 + s (a2 - a1) - b1 - t (b2 - b1)|^2.
void leastSquaresClosest(const double* a1, const double* a2, const double* b1, const double* b2, double* s,
                         double* t) {
    double u[3], v[3], w[3];
    for (int k = 0; k < 3; ++k) u[k] = a2[k] - a1[k], v[k] = b2[k] - b1[k], w[k] = a1[k] - b1[k];
    auto dot = [](const double* x, const double* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
    // Setting both derivatives to zero gives a s - b t = -d and b s - c t = -e, solved by
    // determinants.
    double a = dot(u, u), b = dot(u, v), c = dot(v, v), d = dot(u, w), e = dot(v, w);
    // Zero for parallel lines, so the two directions must differ.
    double det = a * c - b * b;
    *s = (b * e - c * d) / det;
    *t = (a * e - b * d) / det;
}

TEST_F(SegmentIntersections, RandomPairsMatchALeastSquaresSolve) {
    std::mt19937 random(20);
    std::uniform_real_distribution<double> coordinate(-10, 10);
    int checked = 0;
    // Counts accepted pairs rather than draws, so the filter below does not thin out the coverage.
    while (checked < 200) {
        double a1[3], a2[3], b1[3], b2[3];
        for (int k = 0; k < 3; ++k) a1[k] = coordinate(random), a2[k] = coordinate(random);
        for (int k = 0; k < 3; ++k) b1[k] = coordinate(random), b2[k] = coordinate(random);
        double s, t;
        leastSquaresClosest(a1, a2, b1, b2, &s, &t);
        // The solve knows nothing of segment ends, so it can serve as the reference only when both
        // parameters lie inside 0..1.
        if (s < 0.01 || s > 0.99 || t < 0.01 || t > 0.99) continue;   // the closest points lie inside both
        double expectedA[3], expectedB[3];
        for (int k = 0; k < 3; ++k) {
            expectedA[k] = a1[k] + s * (a2[k] - a1[k]);
            expectedB[k] = b1[k] + t * (b2[k] - b1[k]);
        }
        double pa[3], pb[3], ta, tb;
        double d = computeClosestPointsOfSegments(a1, a2, b1, b2, pa, pb, &ta, &tb);
        EXPECT_NEAR(ta, s, 1e-12);
        EXPECT_NEAR(tb, t, 1e-12);
        EXPECT_NEAR(d, computeDistance(expectedA, expectedB), 1e-12);
        double point[3], gap;
        ASSERT_TRUE(intersectSegments3D(a1, a2, b1, b2, point, &gap, intersectSegments));
        EXPECT_NEAR(gap, d, 1e-12);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(point[k], 0.5 * (expectedA[k] + expectedB[k]), 1e-12);
        double midpoint[3];
        EXPECT_NEAR(computeSegmentGap(a1, a2, b1, b2, midpoint), d, 1e-12);
        ++checked;
    }
}

TEST_F(SegmentIntersections, PlaneSegmentsAndDistancesToASegment) {
    const double a1[3] = {0, 0, 0}, a2[3] = {1, 1, 0}, b1[3] = {1, 1, 0}, b2[3] = {2, 0, 0};
    double parameters[2];
    ASSERT_TRUE(intersectSegments2D(a1, a2, b1, b2, parameters));   // end to end at (1, 1)
    EXPECT_NEAR(parameters[0], 1, 1e-12);
    EXPECT_NEAR(parameters[1], 0, 1e-12);
    const double c1[3] = {0, 2, 0}, c2[3] = {3, 2, 0};
    EXPECT_FALSE(intersectSegments2D(a1, a2, c1, c2, parameters));   // boxes apart

    const double p[3] = {5, 1, 0}, s1[3] = {0, 0, 0}, s2[3] = {4, 0, 0};
    double nearest[3];
    // p is 1 beyond s2 in x and 1 off in y, so the nearest point is the end (4, 0).
    EXPECT_NEAR(computeDistanceToSegment(p, s1, s2, nearest), std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(nearest[0], 4, 1e-12);
    double foot[3], t = -1;
    // The line goes on past s2: the foot is (5, 0) at t = 5 / 4, and the distance falls to 1.
    EXPECT_NEAR(projectPointOntoLine(p, s1, s2, foot, &t), 1.0, 1e-12);
    EXPECT_NEAR(t, 1.25, 1e-12);
    const double q[3] = {3, 4, 0}, e2[3] = {10, 0, 0};
    EXPECT_NEAR(computeDistanceToSegmentWithParameter(q, s1, e2, &t), std::sqrt(4.0 + 16.0), 1e-12);
    EXPECT_NEAR(t, 0.5, 1e-12);
}

}  // namespace
