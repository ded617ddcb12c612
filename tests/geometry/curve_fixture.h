// Small builders of geometric points and straight curves for the curve tests, and a plan view.
#pragma once

#include "geometry/geometry_kinds.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <array>
#include <vector>

// A geometric point of its own, entered without the table's search for a coincident one,
// so that near-coincident points stay apart.
inline ModelPoint* separatePoint(double x, double y) {
    ensurePointTableCapacity(modelTables.pointCount);
    ModelPoint* point = createModelPointRecord();
    point->coordinates[0] = x, point->coordinates[1] = y;
    modelTables.pointTable[modelTables.pointCount++] = point;
    return point;
}

// A standalone straight curve between two points, entered in the curve table.
inline Curve* standaloneLine(ModelPoint* a, ModelPoint* b) {
    Curve* curve = createCurveRecord();
    curve->kind = curveStraightLine;
    curve->endPoints[0] = a, curve->endPoints[1] = b;
    resizeCurveControlPoints(curve, 2);
    for (int k = 0; k < 3; ++k) curve->controlPoints[0][k] = a->coordinates[k], curve->controlPoints[1][k] = b->coordinates[k];
    curve->standalone = 1;
    appendCurve(curve);
    return curve;
}

// Curves made outside the table through control points, freed together.
class LooseCurves {
public:
    ~LooseCurves() {
        for (Curve* c : curves_) destroyCurveRecord(c);
    }
    Curve* make(int16_t kind, const std::vector<std::array<double, 3>>& points) {
        Curve* curve = createCurveRecord();
        curve->kind = kind;
        resizeCurveControlPoints(curve, (int32_t)points.size());
        for (size_t i = 0; i < points.size(); ++i)
            for (int k = 0; k < 3; ++k) curve->controlPoints[i][k] = points[i][(size_t)k];
        curves_.push_back(curve);
        return curve;
    }

private:
    std::vector<Curve*> curves_;
};

// The plan view down the z axis: ten pixels per model unit, the model origin at pixel
// (200, 200), y upward and the depth 10 z toward the viewer.
inline void setTenPixelPlanView() {
    ViewState.zoom = 1, ViewState.baseScale = ViewState.mainScale = 10;
    ViewState.perspectiveOn = 0;
    ViewState.panOffset[0] = ViewState.panOffset[1] = 200;
    ViewState.windowOffset[0] = ViewState.windowOffset[1] = 0;
    for (int i = 0; i < 3; ++i) {
        ViewState.viewOrigin[i] = 0;
        for (int j = 0; j < 3; ++j) ViewState.orientation[i][j] = i == j;
    }
    updateScaledViewMatrix();
}
