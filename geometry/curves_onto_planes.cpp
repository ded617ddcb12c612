#include "geometry/curves_onto_planes.h"

#include "geometry/curve_construction.h"
#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

#include <cmath>
#include <unordered_map>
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

void projectPointOnto(double* point, const ProjectionPlane& plane) {
    if (plane.axis != constructionPlaneAxis) {
        projectPointOntoGridPlane(point, plane.axis, plane.level);
        return;
    }
    double a = 0, b = 0;
    for (int k = 0; k < 3; ++k) a += (point[k] - plane.origin[k]) * plane.u[k], b += (point[k] - plane.origin[k]) * plane.v[k];
    for (int k = 0; k < 3; ++k) point[k] = plane.origin[k] + a * plane.u[k] + b * plane.v[k];
}

namespace {

double distanceFromPlane(const double* p, const ProjectionPlane& plane) {
    double q[3] = {p[0], p[1], p[2]};
    projectPointOnto(q, plane);
    return std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + (q[2] - p[2]) * (q[2] - p[2]));
}

bool isCurveOnPlane(const Curve* curve, const ProjectionPlane& plane) {
    if (plane.axis != constructionPlaneAxis) return isCurveInTargetPlane(curve, plane.axis);
    for (int32_t i = 0; i < curve->controlPointCount; ++i)
        if (distanceFromPlane(curve->controlPoints[i], plane) > 1e-6) return false;
    CurvePointBuffer.pointCount = 0;
    tessellateCurve(curve);
    for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i)
        if (distanceFromPlane(CurvePointBuffer.points[i], plane) > 1e-6) return false;
    return true;
}

}  // namespace

void projectCurveChainOnto(Curve* chain, const ProjectionPlane& plane) {
    if (plane.axis != constructionPlaneAxis && (plane.axis < 0 || plane.axis > 2)) return;
    for (Curve* c = chain; c; c = c->next) {
        for (int16_t k = 0; k < c->nodeCount; ++k) projectPointOnto(c->nodes[k]->coordinates, plane);
        if (c->kind != curveStraightLine && !isCurveOnPlane(c, plane)) convertCurveToPolyline(c);
        for (int32_t i = 0; i < c->controlPointCount; ++i) projectPointOnto(c->controlPoints[i], plane);
        for (ModelPoint* p : c->endPoints)
            if (p) projectPointOnto(p->coordinates, plane);
        for (int16_t k = 0; k < c->seedPointCount; ++k) projectPointOnto(c->seedPoints[k]->coordinates, plane);
    }
}

Curve* copyCurveChainApart(const Curve* chain) {
    std::unordered_map<const ModelPoint*, ModelPoint*> points;
    std::unordered_map<const Node*, Node*> nodes;
    auto pointOf = [&](const ModelPoint* p) -> ModelPoint* {
        if (!p) return nullptr;
        auto at = points.find(p);
        if (at != points.end()) return at->second;
        ModelPoint* copy = createModelPointRecord();
        for (int k = 0; k < 3; ++k) copy->coordinates[k] = p->coordinates[k];
        ensurePointTableCapacity(modelTables.pointCount);
        copy->index = modelTables.pointCount;
        modelTables.pointTable[modelTables.pointCount++] = copy;
        return points[p] = copy;
    };
    auto nodeOf = [&](const Node* n) -> Node* {
        if (!n) return nullptr;
        auto at = nodes.find(n);
        if (at != nodes.end()) return at->second;
        Node* copy = addNodeAt(n->coordinates);
        copy->extraValue = n->extraValue;
        return nodes[n] = copy;
    };
    Curve *head = nullptr, *tail = nullptr;
    for (const Curve* s = chain; s; s = s->next) {
        Curve* c = copyCurveSegment(s);
        c->standalone = s->standalone;
        for (int k = 4; k < 6; ++k) c->displayFlags[k] = s->displayFlags[k];
        c->endPoints[0] = pointOf(s->endPoints[0]);
        c->endPoints[1] = pointOf(s->endPoints[1]);
        for (int16_t i = 0; i < c->nodeCount; ++i) c->nodes[i] = nodeOf(s->nodes[i]);
        for (int16_t i = 0; i < c->lineElementCount; ++i) {
            const Element* from = s->lineElements[i];
            Element* e = createElementRecord(from->nodeCount, 1);
            for (int32_t j = 0; j < from->nodeCount; ++j) e->nodes[j] = nodeOf(from->nodes[j]);
            c->lineElements[i] = e;
        }
        for (int16_t i = 0; i < c->seedPointCount; ++i) c->seedPoints[i]->node = nodeOf(s->seedPoints[i]->node);
        c->selected = 1;
        c->next = nullptr;
        if (tail) tail->next = c;
        else head = c;
        tail = c;
    }
    return head;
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
