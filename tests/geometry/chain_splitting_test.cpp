// The point-on-chain test by curve kind and the split of a chain into two parts.
#include <gtest/gtest.h>

#include "geometry/chain_splitting.h"
#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "tests/model/model_fixture.h"

#include <cmath>

namespace {

// Builds straight chains, circles and a Bezier on an empty model, hit-tests a point against them
// and splits them there. The hit test leaves its result in the global ChainHit, which the split
// reads back, so a splitting test runs in a fixed order: reset ChainHit, hit-test, set splitPoint,
// split. Curves passed to keep() are destroyed in TearDown, while those appended to the model are
// left to it.
class ChainSplitting : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        // Set after the base SetUp, with the second tolerance widened from the 1e-6 that TearDown
        // puts back, since the setting is global and would otherwise carry over into later tests.
        GeometryTolerance = {0.001, 0.001};
        ChainHit = ChainHitRecord{};
    }
    void TearDown() override {
        for (Curve* c : loose) destroyCurveRecord(c);
        GeometryTolerance = {0.001, 1e-6};
        EmptyModel::TearDown();
    }
    ModelPoint* point(double x, double y) {
        double at[3] = {x, y, 0};
        return findOrAddPoint(at);
    }
    Curve* line(ModelPoint* a, ModelPoint* b) {
        Curve* c = createCurveRecord();
        c->kind = curveStraightLine;
        c->endPoints[0] = a, c->endPoints[1] = b;
        resizeCurveControlPoints(c, 2);
        // The control points repeat the end coordinates, so the segment's shape and its end points
        // agree.
        for (int k = 0; k < 3; ++k) c->controlPoints[0][k] = a->coordinates[k], c->controlPoints[1][k] = b->coordinates[k];
        return c;
    }
    Curve* circle(double cx, double cy, double radius) {
        Curve* c = createCurveRecord();
        c->kind = curveCounterClockwiseCircle;
        resizeCurveControlPoints(c, 1);
        c->controlPoints[0][0] = cx, c->controlPoints[0][1] = cy;
        // A closed circle starts and ends on one point record at angle zero, so hit angles count
        // from the +x side: (0, radius) lies at a quarter turn.
        c->endPoints[0] = c->endPoints[1] = point(cx + radius, cy);
        c->geometry[curvePlaneNormal][2] = 1;
        c->geometryValues[curveFirstRadius] = radius;
        c->geometryValues[curveSweepAngle] = twoPi;
        return c;
    }
    int segments(const Curve* chain) {
        int n = 0;
        for (; chain; chain = chain->next) ++n;
        return n;
    }
    // Takes over the chain until TearDown; a test that keeps one must not destroy it too.
    void keep(Curve* chain) {
        if (chain) loose.push_back(chain);
    }
    std::vector<Curve*> loose;
};

TEST_F(ChainSplitting, StraightSegmentsAcceptPointsWithinTheTolerances) {
    ModelPoint *a = point(0, 0), *b = point(10, 0);
    // The first point is 0.0005 past the end and 0.0005 aside, both under 0.001; its unclamped
    // parameter would be 1.00005. The others miss by 0.1 along the line and 0.01 across it.
    double justBeyond[3] = {10.0005, 0.0005, 0}, beyond[3] = {10.1, 0, 0}, off[3] = {5, 0.01, 0};
    EXPECT_TRUE(isPointOnSegment(a->coordinates, b->coordinates, justBeyond));
    EXPECT_EQ(ChainHit.segmentParameter, 1.0);   // clamped to the end
    EXPECT_FALSE(isPointOnSegment(a->coordinates, b->coordinates, beyond));
    EXPECT_FALSE(isPointOnSegment(a->coordinates, b->coordinates, off));
}

TEST_F(ChainSplitting, CirclesAcceptThePointOppositeTheirStart) {
    Curve* round = circle(0, 0, 2);
    keep(round);
    // The inside point lies in the same direction as the quarter point but at radius 1 instead of
    // 2, so its distance alone rejects it.
    double opposite[3] = {-2, 0, 0}, quarter[3] = {0, 2, 0}, inside[3] = {0, 1, 0};
    EXPECT_TRUE(isPointOnArcSegment(round, opposite));
    EXPECT_NEAR(ChainHit.hitAngle, piValue, 1e-9);
    EXPECT_TRUE(isPointOnArcSegment(round, quarter));
    EXPECT_NEAR(ChainHit.hitAngle, piValue / 2, 1e-9);
    EXPECT_FALSE(isPointOnArcSegment(round, inside));
}

TEST_F(ChainSplitting, AThreeSegmentChainSplitsAroundThePoint) {
    ModelPoint *a = point(0, 0), *b = point(1, 0), *c = point(2, 0), *d = point(3, 0);
    Curve* chain = line(a, b);
    chain->next = line(b, c);
    chain->next->next = line(c, d);
    keep(chain);
    struct Case {
        const char* name;
        double x;
        // A cut segment counts in both parts: at 1.5 three segments become 2 + 2. At the joint
        // nothing is cut, so they stay 1 + 2, with no zero-length piece.
        int firstSegments, secondSegments;
    } cases[] = {
        {"inside the second segment", 1.5, 2, 2},
        {"at the second segment's start", 1.0, 1, 2},
    };
    for (const Case& s : cases) {
        SCOPED_TRACE(s.name);
        double at[3] = {s.x, 0, 0};
        ChainHit = ChainHitRecord{};
        ASSERT_TRUE(hitTestCurveChain(chain, at));
        // A point at a joint is found at the end of the first segment: split there at the second's start.
        if (s.x == 1.0) ChainHit.hitSegment = 1;
        ChainHit.splitPoint = point(s.x, 0);
        Curve *first = nullptr, *second = nullptr;
        // Both cases split the same chain, so the split has to leave its input intact and build
        // the parts from records of their own.
        splitCurveChainAt(chain, &first, &second);
        keep(first), keep(second);
        EXPECT_EQ(segments(first), s.firstSegments);
        EXPECT_EQ(segments(second), s.secondSegments);
        const Curve* last = first;
        while (last->next) last = last->next;
        // Pointers are compared: both parts must meet on the same point record, not merely at
        // equal coordinates.
        EXPECT_EQ(last->endPoints[1], ChainHit.splitPoint);
        EXPECT_EQ(second->endPoints[0], ChainHit.splitPoint);
        EXPECT_EQ(second->next->endPoints[1], d);
    }
}

TEST_F(ChainSplitting, ClosedCirclesAreReBasedUnlessTheirStartIsShared) {
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "start shared" : "start free");
        // Each pass needs its own model, or curves from the earlier pass could still use the
        // circle's start point.
        startFreshModel();
        Curve* round = circle(0, 0, 1);
        appendCurve(round);
        // The extra line makes the circle's start an end of a second curve, so that point has to
        // survive the split.
        if (shared) appendCurve(line(round->endPoints[0], point(3, 0)));
        double at[3] = {0, 1, 0};
        ChainHit = ChainHitRecord{};
        ASSERT_TRUE(hitTestCurveChain(round, at));
        ChainHit.splitPoint = point(0, 1);
        Curve *first = nullptr, *second = nullptr;
        splitCurveChainAt(round, &first, &second);
        EXPECT_EQ(first->kind, curveCounterClockwiseArc);
        if (!shared) {
            EXPECT_EQ(second->kind, curveNone);   // dropped: one closed arc from the split point
            EXPECT_EQ(first->endPoints[0], ChainHit.splitPoint);
            EXPECT_EQ(first->endPoints[1], ChainHit.splitPoint);
            EXPECT_NEAR(first->geometryValues[curveSweepAngle], twoPi, 1e-12);
        } else {
            EXPECT_EQ(second->kind, curveCounterClockwiseArc);
            // From the start at angle zero to (0, 1) is a quarter turn, which leaves three
            // quarters for the second arc.
            EXPECT_NEAR(first->geometryValues[curveSweepAngle], piValue / 2, 1e-9);
            EXPECT_NEAR(second->geometryValues[curveSweepAngle], 1.5 * piValue, 1e-9);
        }
        destroyCurveRecord(first);
        // The second record exists even when its kind is curveNone, so it is released in both
        // passes.
        destroyCurveRecord(second);
    }
}

TEST_F(ChainSplitting, SplinesHitOnTheirDisplayPointsSplitAsPolylines) {
    Curve* spline = createCurveRecord();
    keep(spline);
    spline->kind = curveBezier;
    resizeCurveControlPoints(spline, 3);
    // At parameter 0.5 the weights 1/4, 1/2, 1/4 give x = 0.5 + 0.5 = 1 and y = 0.5 * 2 = 1, the
    // apex tested below.
    double cp[3][3] = {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) spline->controlPoints[i][k] = cp[i][k];
    spline->endPoints[0] = point(0, 0), spline->endPoints[1] = point(2, 0);
    CurvePointBuffer.splineResolution = 10;
    double apex[3] = {1, 1, 0};   // the Bezier's midpoint is display point 10
    ASSERT_TRUE(hitTestCurveChain(spline, apex));
    EXPECT_EQ(spline->hitKind, curveSegmented);
    spline->kind = spline->hitKind;   // what the callers do before splitting
    ChainHit.splitPoint = point(1, 1);
    Curve *first = nullptr, *second = nullptr;
    splitCurveChainAt(spline, &first, &second);
    keep(first), keep(second);
    EXPECT_EQ(first->kind, curveSegmented);
    EXPECT_EQ(second->kind, curveSegmented);
    // The 21 display points are shared out between the parts, and each part gains the split point
    // as an end, although it coincides with a display point.
    EXPECT_EQ(first->controlPointCount + second->controlPointCount, 21 + 2);
    EXPECT_NEAR(first->controlPoints[first->controlPointCount - 1][1], 1.0, 1e-12);
}

}  // namespace
