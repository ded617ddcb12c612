#include "geometry/curves_onto_planes.h"

#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "model/model_records.h"

#include <cmath>
#include <vector>

int16_t projectionAxisOfTarget(int16_t target) {
    switch (target) {
    case projectOntoXyPlane: return 2;
    case projectOntoYzPlane: return 0;
    case projectOntoZxPlane: return 1;
    case projectOntoConstructionPlane: return constructionPlaneAxis;
    default: return dataPointsAxis;
    }
}

const char* refuseProjection(int16_t target, int16_t sourceKind, bool constructionPlaneOn, bool dataPointsRead) {
    if (target == projectOntoConstructionPlane && !constructionPlaneOn) return "No defined plane is on.";
    if (target == projectOntoDataPoints && sourceKind == projectCurves)
        return "Curves cannot be projected on a surface defined by data points.";
    if (target == projectOntoDataPoints && !dataPointsRead) return "Data points are not defined.  Read a data point file.";
    return nullptr;
}

void projectPointOntoGridPlane(double* point, int16_t axis, double level) {
    if (axis >= 0 && axis < 3) point[axis] = level;
}

bool isCurveInTargetPlane(const Curve* curve, int16_t axis) {
    if (axis < 0 || axis > 2 || !curve->endPoints[0]) return false;
    const double level = curve->endPoints[0]->coordinates[axis];
    for (int32_t i = 0; i < curve->controlPointCount; ++i)
        if (std::fabs(curve->controlPoints[i][axis] - level) > 1e-6) return false;
    if (curve->endPoints[1] && std::fabs(curve->endPoints[1]->coordinates[axis] - level) > 1e-6) return false;
    // A round curve's centre and ends may lie level while its plane is tilted: its display
    // points decide.
    CurvePointBuffer.pointCount = 0;
    tessellateCurve(curve);
    for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i)
        if (std::fabs(CurvePointBuffer.points[i][axis] - level) > 1e-6) return false;
    return true;
}

void convertCurveToPolyline(Curve* curve) {
    CurvePointBuffer.pointCount = 0;
    tessellateCurve(curve);
    std::vector<double> points;
    for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i)
        points.insert(points.end(), CurvePointBuffer.points[i], CurvePointBuffer.points[i] + 3);
    const int32_t n = (int32_t)points.size() / 3;
    if (n < 2) return;
    resizeCurveControlPoints(curve, n);
    for (int32_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) curve->controlPoints[i][k] = points[(size_t)(3 * i + k)];
    curve->kind = curveSegmented;
}

void projectCurveChain(Curve* chain, int16_t axis, double level) {
    if (axis < 0 || axis > 2) return;
    for (Curve* c = chain; c; c = c->next) {
        for (int16_t k = 0; k < c->nodeCount; ++k) projectPointOntoGridPlane(c->nodes[k]->coordinates, axis, level);
        if (c->kind != curveStraightLine && !isCurveInTargetPlane(c, axis)) convertCurveToPolyline(c);
        for (int32_t i = 0; i < c->controlPointCount; ++i) projectPointOntoGridPlane(c->controlPoints[i], axis, level);
        for (ModelPoint* p : c->endPoints)
            if (p) projectPointOntoGridPlane(p->coordinates, axis, level);
        for (int16_t k = 0; k < c->seedPointCount; ++k) projectPointOntoGridPlane(c->seedPoints[k]->coordinates, axis, level);
    }
}
