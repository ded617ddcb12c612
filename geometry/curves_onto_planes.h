// Curves flattened onto a grid plane: the projection axis of a target, the point
// projection, the test whether a curve lies in the plane already and the conversion of a
// round or free-form curve into the polyline of its display points.
#pragma once

#include <cstdint>

struct Curve;

// The plane a projection lands on: a grid plane by its axis and the grid origin's
// coordinate there, or (axis constructionPlaneAxis) a plane through origin spanned by the
// unit axes u and v.
struct ProjectionPlane {
    int16_t axis;
    double level;
    double origin[3], u[3], v[3];
};

// The targets of the Project command.
enum : int16_t {
    projectOntoXyPlane = 1, projectOntoYzPlane = 2, projectOntoZxPlane = 3, projectOntoConstructionPlane = 4,
    projectOntoDataPoints = 5
};
enum : int16_t { projectCurves = 1, projectSurfaceMeshes = 2 };
constexpr int16_t constructionPlaneAxis = -1, dataPointsAxis = -2;

// XY: 2 (z), YZ: 0 (x), ZX: 1 (y), the construction plane -1, data points -2.
int16_t projectionAxisOfTarget(int16_t target);
// The notice that refuses the projection, or null when it may go ahead.
const char* refuseProjection(int16_t target, int16_t sourceKind, bool constructionPlaneOn, bool dataPointsRead);
// The point's coordinate on a grid-plane axis set to the grid plane's position there.
void projectPointOntoGridPlane(double* point, int16_t axis, double level);
// Every control point, the end point and every display point on the start point's
// coordinate of the axis (1e-6).
bool isCurveInTargetPlane(const Curve* curve, int16_t axis);
// The curve's display points become its control points; its kind the segmented polyline.
void convertCurveToPolyline(Curve* curve);
// Each segment of the chain onto the grid plane: its nodes, control, end and division
// points; a segment that is not a straight line and not in the plane already becomes the
// polyline of its display points first. The chain owns its points.
void projectCurveChain(Curve* chain, int16_t axis, double level);
// The same onto a grid plane or a construction plane. On a construction plane a segment
// whose control and display points all lie on it (1e-6) keeps its kind.
void projectCurveChainOnto(Curve* chain, const ProjectionPlane& plane);
// The point onto the plane: a grid plane sets one coordinate, a construction plane takes
// the orthogonal foot o + ((p - o).u) u + ((p - o).v) v.
void projectPointOnto(double* point, const ProjectionPlane& plane);
// A copy of the chain with points, nodes, line elements and division points of its own
// (added to the point and node tables, never merged), selected and shown, not yet in the
// curve table.
Curve* copyCurveChainApart(const Curve* chain);
