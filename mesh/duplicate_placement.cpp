// Placements of the duplication commands and placed copies of curve chains.
#include "mesh/duplicate_placement.h"

#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "mesh/curve_division.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "platform/memory_blocks.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

void setIdentity(Placement& p) {
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) p.m[r][c] = r == c ? 1 : 0;
        p.t[r] = 0;
    }
    p.reflects = false;
}

void placeDirection(const Placement& p, const double* d, double* out) {
    double v[3];
    for (int r = 0; r < 3; r++) v[r] = p.m[r][0] * d[0] + p.m[r][1] * d[1] + p.m[r][2] * d[2];
    for (int r = 0; r < 3; r++) out[r] = v[r];
}

bool isClosedChain(const Curve* chain) {
    const Curve* last = chain;
    while (last->next) last = last->next;
    return chain->endPoints[0] && chain->endPoints[0] == last->endPoints[1] && (chain->next || chain->kind != curvePoint);
}

}  // namespace

Placement placementByOffset(const double* offset) {
    Placement p;
    setIdentity(p);
    for (int k = 0; k < 3; k++) p.t[k] = offset[k];
    return p;
}

Placement placementAboutAxis(const double* first, const double* second, double angle) {
    Placement p;
    setIdentity(p);
    double w[3] = {first[0] - second[0], first[1] - second[1], first[2] - second[2]};
    double l = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    if (l < 1e-29) return p;
    for (double& c : w) c /= l;
    // Rodrigues: cos I + sin [w]x + (1 - cos) w w'.
    double c = std::cos(angle), s = std::sin(angle);
    const double cross[3][3] = {{0, -w[2], w[1]}, {w[2], 0, -w[0]}, {-w[1], w[0], 0}};
    for (int r = 0; r < 3; r++)
        for (int k = 0; k < 3; k++) p.m[r][k] = (r == k ? c : 0) + s * cross[r][k] + (1 - c) * w[r] * w[k];
    double turned[3];
    placeDirection(p, first, turned);
    for (int k = 0; k < 3; k++) p.t[k] = first[k] - turned[k];
    return p;
}

Placement placementByMirror(const double* point, const double* normal) {
    Placement p;
    setIdentity(p);
    double d = point[0] * normal[0] + point[1] * normal[1] + point[2] * normal[2];
    for (int r = 0; r < 3; r++) {
        for (int k = 0; k < 3; k++) p.m[r][k] -= 2 * normal[r] * normal[k];
        p.t[r] = 2 * d * normal[r];
    }
    p.reflects = true;
    return p;
}

void placePoint(const Placement& placement, const double* p, double* out) {
    double v[3];
    placeDirection(placement, p, v);
    for (int k = 0; k < 3; k++) out[k] = v[k] + placement.t[k];
}

Curve* placeCurveChainCopy(const Curve* chain, const Placement& placement) {
    Curve *head = nullptr, *tail = nullptr;
    std::unordered_map<const ModelPoint*, ModelPoint*> points;
    auto placedPoint = [&](const ModelPoint* from) -> ModelPoint* {
        if (!from) return nullptr;
        auto at = points.find(from);
        if (at != points.end()) return at->second;
        double p[3];
        placePoint(placement, from->coordinates, p);
        ModelPoint* to = findOrAddPoint(p);
        points[from] = to;
        return to;
    };
    for (const Curve* s = chain; s; s = s->next) {
        Curve* copy = createCurveRecord();
        std::memcpy(copy->name, s->name, sizeof copy->name);
        copy->kind = s->kind;
        copy->degree = s->degree;
        copy->layer = s->layer;
        copy->weights[0] = s->weights[0], copy->weights[1] = s->weights[1];
        std::memcpy(copy->geometryValues, s->geometryValues, sizeof copy->geometryValues);
        copy->endPoints[0] = placedPoint(s->endPoints[0]);
        copy->endPoints[1] = placedPoint(s->endPoints[1]);
        resizeCurveControlPoints(copy, s->controlPointCount);
        for (int32_t i = 0; i < s->controlPointCount; i++) placePoint(placement, s->controlPoints[i], copy->controlPoints[i]);
        for (int g = 0; g < 3; g++) placeDirection(placement, s->geometry[g], copy->geometry[g]);
        // A reflected round keeps its sense only with the normal turned over: its second
        // frame axis, normal x start direction, is then the reflected one.
        if (placement.reflects)
            for (double& c : copy->geometry[curvePlaneNormal]) c = -c;
        copy->standalone = isLineElementModel() ? 1 : 0;
        for (int k = 0; k < 4; k++) copy->displayFlags[k] = 1;
        if (tail) tail->next = copy;
        else head = copy;
        tail = copy;
    }
    if (!head) return nullptr;
    appendCurve(head);
    int32_t nodes = countCurveChainNodes(chain);
    if (nodes > 0) {
        int32_t n = isClosedChain(chain) ? nodes : nodes - 1;
        double ratio = chain->weights[0] > 1e-6 ? chain->weights[1] / chain->weights[0] : 1.0;
        if (n >= 1 && divideCurveChain(head, n, ratio)) setCurveChainDivision(head, chain->weights[0], chain->weights[1]);
    } else if (chain->lineElementCount > 0) {
        createCurveLineElements(head);
    }
    return head;
}

SurfacePrimitive* placeSurfacePrimitiveCopy(const SurfacePrimitive* primitive, const Placement& placement) {
    SurfacePrimitive* copy = createSurfacePrimitiveRecord();
    copy->kind = primitive->kind;
    copy->pointsInU = primitive->pointsInU, copy->pointsInV = primitive->pointsInV;
    copy->degreeU = primitive->degreeU, copy->degreeV = primitive->degreeV;
    copy->radius1 = primitive->radius1, copy->radius2 = primitive->radius2, copy->height = primitive->height;
    for (int k = 0; k < 4; k++) copy->shownFlags[k] = primitive->shownFlags[k];
    copy->hideable = primitive->hideable;
    auto placedPoint = [&](const ModelPoint* from) -> ModelPoint* {
        if (!from) return nullptr;
        double p[3];
        placePoint(placement, from->coordinates, p);
        return findOrAddPoint(p);
    };
    copy->firstPoint = placedPoint(primitive->firstPoint);
    copy->secondPoint = placedPoint(primitive->secondPoint);
    copy->controlPointCount = primitive->controlPointCount;
    if (primitive->controlPointCount > 0) {
        copy->controlPoints =
            static_cast<double(*)[3]>(allocateZeroedBlock(primitive->controlPointCount, 3 * sizeof(double)));
        for (int16_t i = 0; i < primitive->controlPointCount; i++)
            placePoint(placement, primitive->controlPoints[i], copy->controlPoints[i]);
    }
    // The axes turn with the primitive; reflected, the same set of points is described.
    placeDirection(placement, primitive->axis, copy->axis);
    placeDirection(placement, primitive->furtherVectors[0], copy->furtherVectors[0]);
    placeDirection(placement, primitive->furtherVectors[1], copy->furtherVectors[1]);
    if (primitive->boundaryCurveCount > 0) {
        copy->boundaryCurves = allocateArray<Curve*>(primitive->boundaryCurveCount);
        for (int16_t b = 0; b < primitive->boundaryCurveCount; b++) {
            const Curve* edge = primitive->boundaryCurves[b];
            Curve* placed = edge ? placeCurveChainCopy(edge, placement) : nullptr;
            if (placed) {
                placed->primitiveEdgeMark = edge->primitiveEdgeMark;
                placed->attachedElementCount = edge->attachedElementCount;
                placed->onPrimitive = edge->onPrimitive;
                placed->standalone = edge->standalone;
            }
            copy->boundaryCurves[copy->boundaryCurveCount++] = placed;
        }
    }
    appendSurfacePrimitive(copy);
    return copy;
}

