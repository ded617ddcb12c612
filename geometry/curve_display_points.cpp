// The curve display points and their buffer.
// LEAST: only points (kind 0) and straight lines (kind 1) have display points yet;
// the arcs, ellipses and splines arrive with the rest of the geometry kernel, and
// until then their segments leave the buffer empty rather than showing another curve.
#include "geometry/curve_display_points.h"

#include "geometry/geometry_kinds.h"
#include "model/model_records.h"
#include "platform/memory_blocks.h"

CurvePointBufferRecord CurvePointBuffer = {nullptr, nullptr, nullptr, 0, 10, 0};

void growCurvePointBuffer() {
    CurvePointBufferRecord& b = CurvePointBuffer;
    if (b.capacity >= b.pointCount + 100) return;
    while (b.capacity < b.pointCount + 100) b.capacity += 1000;
    b.points = (double(*)[3])reallocateBlock(b.points, b.capacity, 3 * sizeof(double));
    b.parameters = (double*)reallocateBlock(b.parameters, b.capacity, sizeof(double));
    b.values = (double*)reallocateBlock(b.values, b.capacity, sizeof(double));
}

void tessellateCurve(const Curve* curve) {
    CurvePointBufferRecord& b = CurvePointBuffer;
    if (!curve) return;
    bool point = curve->kind == curvePoint, line = curve->kind == curveStraightLine;
    if ((!point && !line) || !curve->controlPoints || curve->controlPointCount < (point ? 1 : 2)) {
        b.pointCount = 0;
        return;
    }
    b.pointCount = 2;
    growCurvePointBuffer();
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 3; ++k) b.points[i][k] = curve->controlPoints[point ? 0 : i][k];
}
