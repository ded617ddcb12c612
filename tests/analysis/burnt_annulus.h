// A ring a = 1 to b = 4 of 3-node triangles meshed from eight quarter arcs, its hole held by
// a fire of 1000 and its rim at 0. Held so long that it reaches its steady state, the ring
// has T(r) = 1000 ln(b / r) / ln(b / a): the isotherm of 500 is the circle r = sqrt(a b) = 2.
#pragma once

#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "mesh/auto_meshing.h"
#include "mesh/curve_division.h"
#include "mesh/region_mesh_records.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "tests/analysis/field_models.h"

#include <cmath>
#include <vector>

struct BurntAnnulus {
    std::vector<Curve*> inner, outer;
    SurfaceMesh* mesh = nullptr;
    PropertySet* set = nullptr;
    FieldConditionSet *fire = nullptr, *rim = nullptr;
    static constexpr double a = 1.0, b = 4.0;
};

// A counter-clockwise quarter arc of radius r about the origin from the angle given.
inline Curve* annulusQuarterArc(double r, double from, int divisions) {
    double start[3] = {r * std::cos(from), r * std::sin(from), 0}, end[3] = {r * std::cos(from + M_PI / 2), r * std::sin(from + M_PI / 2), 0};
    Curve* arc = createCurveRecord();
    arc->kind = curveCounterClockwiseArc;
    arc->endPoints[0] = findOrAddPoint(start);
    arc->endPoints[1] = findOrAddPoint(end);
    resizeCurveControlPoints(arc, 1);
    arc->controlPoints[0][0] = arc->controlPoints[0][1] = arc->controlPoints[0][2] = 0;
    arc->geometry[curvePlaneNormal][0] = arc->geometry[curvePlaneNormal][1] = 0;
    arc->geometry[curvePlaneNormal][2] = 1;
    arc->geometryValues[curveFirstRadius] = r;
    arc->geometryValues[curveSweepAngle] = M_PI / 2;
    arc->weights[0] = arc->weights[1] = 1;
    appendCurve(arc);
    divideCurveChain(arc, divisions, 1);
    return arc;
}

// The ring of the material given, the fire on its inner arcs and 0 on its outer ones, 0
// everywhere at the start.
inline BurntAnnulus buildBurntAnnulus(PropertySet* set, int innerDivisions = 4, int outerDivisions = 8) {
    BurntAnnulus r;
    r.set = set;
    r.fire = appendFieldConditionSet(0, heatTemperature, 1000.0);
    r.rim = appendFieldConditionSet(0, heatTemperature, 0.0);
    std::vector<Curve*> all;
    for (int q = 0; q < 4; ++q) {
        r.outer.push_back(annulusQuarterArc(BurntAnnulus::b, q * M_PI / 2, outerDivisions));
        r.outer.back()->fieldSetA = r.rim;
    }
    for (int q = 0; q < 4; ++q) {
        r.inner.push_back(annulusQuarterArc(BurntAnnulus::a, q * M_PI / 2, innerDivisions));
        r.inner.back()->fieldSetA = r.fire;
    }
    all = r.outer;
    all.insert(all.end(), r.inner.begin(), r.inner.end());
    int16_t shape = autoMeshElementShape;
    autoMeshElementShape = 1;
    if (autoMeshCurves(all.data(), (int32_t)all.size(), true)) r.mesh = lastAutoMeshedSurface;
    autoMeshElementShape = shape;
    if (!r.mesh) return r;
    for (int32_t e = 0; e < r.mesh->elementCount; ++e) r.mesh->elements[e]->propertySet = set;
    r.mesh->fieldSetB = appendFieldConditionSet(1, heatTemperature, 0.0);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    return r;
}

inline double radiusOf(const Node* n) { return std::hypot(n->coordinates[0], n->coordinates[1]); }
inline double steadyRingValue(double r, double inner) { return 1000.0 * std::log(BurntAnnulus::b / r) / std::log(BurntAnnulus::b / inner); }
