// Curves projected onto a grid plane: a circle in a tilted plane becomes the segmented
// polyline of its display points on the plane, a straight line stays a line, a spline
// already in the plane keeps its kind; and the refusals of the Project command.
#include <gtest/gtest.h>

#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "geometry/curves_onto_planes.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "tests/geometry/curve_fixture.h"
#include "tests/model/model_fixture.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

class PlaneProjection : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        for (int k = 0; k < 3; ++k) keptOrigin[k] = gridBox[2][k];
        gridBox[2][0] = 0.5, gridBox[2][1] = -0.25, gridBox[2][2] = 0.75;
    }
    void TearDown() override {
        for (int k = 0; k < 3; ++k) gridBox[2][k] = keptOrigin[k];
        EmptyModel::TearDown();
    }
    static ModelPoint* point(double x, double y, double z) {
        ModelPoint* p = separatePoint(x, y);
        p->coordinates[2] = z;
        return p;
    }
    static std::vector<std::array<double, 3>> displayPoints(const Curve* c) {
        CurvePointBuffer.pointCount = 0;
        tessellateCurve(c);
        std::vector<std::array<double, 3>> out;
        for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i)
            out.push_back({CurvePointBuffer.points[i][0], CurvePointBuffer.points[i][1], CurvePointBuffer.points[i][2]});
        return out;
    }
    double keptOrigin[3];
};

TEST_F(PlaneProjection, ACircleInATiltedPlaneBecomesThePolylineOfItsDisplayPointsOnThePlane) {
    // Radius 2 about (1, 2, 3), its plane turned 30 degrees about x.
    const double t = M_PI / 6;
    Curve* circle = createCurveRecord();
    circle->kind = curveCounterClockwiseCircle;
    resizeCurveControlPoints(circle, 1);
    circle->controlPoints[0][0] = 1, circle->controlPoints[0][1] = 2, circle->controlPoints[0][2] = 3;
    circle->endPoints[0] = circle->endPoints[1] = point(3, 2, 3);
    circle->geometry[curvePlaneNormal][0] = 0, circle->geometry[curvePlaneNormal][1] = -std::sin(t),
    circle->geometry[curvePlaneNormal][2] = std::cos(t);
    circle->geometryValues[curveFirstRadius] = 2;
    circle->geometryValues[curveSweepAngle] = 2 * M_PI;
    appendCurve(circle);
    const std::vector<std::array<double, 3>> before = displayPoints(circle);
    ASSERT_GT(before.size(), 10u);
    double spread = 0;
    for (const auto& p : before) spread = std::max(spread, std::fabs(p[2] - 3));
    ASSERT_GT(spread, 0.5) << "the circle is tilted";

    projectCurveChain(circle, projectionAxisOfTarget(projectOntoXyPlane), gridBox[2][2]);
    EXPECT_EQ(circle->kind, curveSegmented);
    ASSERT_EQ(circle->controlPointCount, (int32_t)before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(circle->controlPoints[i][0], before[i][0], 1e-12) << i;
        EXPECT_NEAR(circle->controlPoints[i][1], before[i][1], 1e-12) << i;
        EXPECT_NEAR(circle->controlPoints[i][2], 0.75, 1e-12) << i;
    }
    EXPECT_NEAR(circle->endPoints[0]->coordinates[2], 0.75, 1e-12);

    // A straight line stays a line, on the plane.
    Curve* line = standaloneLine(point(0, 0, 1), point(2, 1, 5));
    projectCurveChain(line, projectionAxisOfTarget(projectOntoXyPlane), gridBox[2][2]);
    EXPECT_EQ(line->kind, curveStraightLine);
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(line->controlPoints[i][2], 0.75, 1e-12);
}

// Already in the YZ plane (x everywhere 0.5): the spline keeps its kind and its points.
TEST_F(PlaneProjection, ASplineInTheTargetPlaneKeepsItsKind) {
    Curve* spline = createCurveRecord();
    spline->kind = curveCubicSpline;
    const double pts[4][3] = {{0.5, 0, 0}, {0.5, 1, 2}, {0.5, 3, 1}, {0.5, 4, 4}};
    resizeCurveControlPoints(spline, 4);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) spline->controlPoints[i][k] = pts[i][k];
    spline->endPoints[0] = point(0.5, 0, 0);
    spline->endPoints[1] = point(0.5, 4, 4);
    appendCurve(spline);
    EXPECT_TRUE(isCurveInTargetPlane(spline, projectionAxisOfTarget(projectOntoYzPlane)));
    EXPECT_FALSE(isCurveInTargetPlane(spline, projectionAxisOfTarget(projectOntoXyPlane)));
    projectCurveChain(spline, projectionAxisOfTarget(projectOntoYzPlane), gridBox[2][0]);
    EXPECT_EQ(spline->kind, curveCubicSpline);
    EXPECT_EQ(spline->controlPointCount, 4);
    EXPECT_EQ(spline->controlPoints[2][1], 3.0);
}

// The construction plane through (1, 0, 0) spanned by x and (0, 1, 1)/sqrt 2: a point's
// foot is o + ((p - o).u) u + ((p - o).v) v; a circle lying in the plane keeps its kind, a
// tilted one becomes the polyline of its display points on the plane.
TEST_F(PlaneProjection, ACopyApartOntoTheConstructionPlaneLeavesTheOriginalWhereItWas) {
    const double r = 1 / std::sqrt(2.0);
    ProjectionPlane plane{};
    plane.axis = constructionPlaneAxis;
    plane.origin[0] = 1, plane.u[0] = 1, plane.v[1] = r, plane.v[2] = r;
    double p[3] = {3, 4, 0};
    projectPointOnto(p, plane);
    // (p - o).v = 4 r: the foot is (3, 2, 2).
    EXPECT_NEAR(p[0], 3, 1e-15);
    EXPECT_NEAR(p[1], 2, 1e-15);
    EXPECT_NEAR(p[2], 2, 1e-15);

    // A divided line: its copy gets its own points, nodes and line element.
    Curve* line = standaloneLine(point(0, 0, 0), point(0, 4, 0));
    const double mid[3] = {0, 2, 0};
    Node* a = addNodeAt(line->endPoints[0]->coordinates);
    Node* m = addNodeAt(mid);
    Node* b = addNodeAt(line->endPoints[1]->coordinates);
    line->nodeCount = 3;
    line->nodes = allocateArray<Node*>(3);
    line->nodes[0] = a, line->nodes[1] = m, line->nodes[2] = b;
    line->lineElementCount = 1;
    line->lineElements = allocateArray<Element*>(1);
    line->lineElements[0] = createElementRecord(3, 1);
    line->lineElements[0]->nodes[0] = a, line->lineElements[0]->nodes[1] = m, line->lineElements[0]->nodes[2] = b;
    const int32_t nodes = modelTables.nodeCount, points = modelTables.pointCount;
    Curve* copy = copyCurveChainApart(line);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(modelTables.nodeCount, nodes + 3);
    EXPECT_EQ(modelTables.pointCount, points + 2);
    EXPECT_EQ(copy->selected, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(copy->nodes[i], line->nodes[i]);
        EXPECT_EQ(copy->lineElements[0]->nodes[i], copy->nodes[i]) << "the element stands on the copy's nodes";
    }
    appendCurve(copy);
    projectCurveChainOnto(copy, plane);
    EXPECT_EQ(copy->kind, curveStraightLine);
    EXPECT_NEAR(copy->nodes[1]->coordinates[0], 0, 1e-15);
    EXPECT_NEAR(copy->nodes[1]->coordinates[1], 1, 1e-15);   // (p - o).v = 2 r
    EXPECT_NEAR(copy->nodes[1]->coordinates[2], 1, 1e-15);
    EXPECT_NEAR(copy->endPoints[1]->coordinates[2], 2, 1e-15);
    EXPECT_EQ(line->nodes[1]->coordinates[1], 2.0) << "the original's nodes stay";
    EXPECT_EQ(line->endPoints[1]->coordinates[2], 0.0);

    // A circle in the plane (centre on it, normal (0, -r, r)) keeps its kind.
    Curve* inPlane = createCurveRecord();
    inPlane->kind = curveCounterClockwiseCircle;
    resizeCurveControlPoints(inPlane, 1);
    inPlane->controlPoints[0][0] = 1, inPlane->controlPoints[0][1] = 1, inPlane->controlPoints[0][2] = 1;
    inPlane->endPoints[0] = inPlane->endPoints[1] = point(2, 1, 1);
    inPlane->geometry[curvePlaneNormal][1] = -r, inPlane->geometry[curvePlaneNormal][2] = r;
    inPlane->geometryValues[curveFirstRadius] = 1;
    inPlane->geometryValues[curveSweepAngle] = 2 * M_PI;
    appendCurve(inPlane);
    projectCurveChainOnto(inPlane, plane);
    EXPECT_EQ(inPlane->kind, curveCounterClockwiseCircle);
    // Turned about x, it leaves the plane and is flattened: every control point on it.
    inPlane->geometry[curvePlaneNormal][1] = 0, inPlane->geometry[curvePlaneNormal][2] = 1;
    projectCurveChainOnto(inPlane, plane);
    EXPECT_EQ(inPlane->kind, curveSegmented);
    for (int32_t i = 0; i < inPlane->controlPointCount; ++i)
        EXPECT_NEAR(inPlane->controlPoints[i][1], inPlane->controlPoints[i][2], 1e-12) << i;
}

TEST_F(PlaneProjection, TheTargetsAxesAndTheRefusals) {
    struct Case {
        int16_t target, axis;
    } axes[] = {{projectOntoXyPlane, 2}, {projectOntoYzPlane, 0}, {projectOntoZxPlane, 1},
                {projectOntoConstructionPlane, -1}, {projectOntoDataPoints, -2}};
    for (const Case& c : axes) EXPECT_EQ(projectionAxisOfTarget(c.target), c.axis) << c.target;
    struct Refusal {
        int16_t target, source;
        bool plane, read;
        const char* notice;
    } refusals[] = {
        {projectOntoConstructionPlane, projectCurves, false, false, "No defined plane is on."},
        {projectOntoConstructionPlane, projectCurves, true, false, nullptr},
        {projectOntoDataPoints, projectCurves, true, true, "Curves cannot be projected on a surface defined by data points."},
        {projectOntoDataPoints, projectSurfaceMeshes, false, false, "Data points are not defined.  Read a data point file."},
        {projectOntoDataPoints, projectSurfaceMeshes, false, true, nullptr},
        {projectOntoXyPlane, projectCurves, false, false, nullptr},
    };
    for (const Refusal& r : refusals) {
        const char* notice = refuseProjection(r.target, r.source, r.plane, r.read);
        EXPECT_EQ(std::string(notice ? notice : ""), std::string(r.notice ? r.notice : "")) << r.target;
    }
}

}  // namespace
