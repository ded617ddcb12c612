// Curve drawing: the B-spline display points and the polyline of a segment.
// LEAST: the pens are plain solid pens until the colour tables of the model drawing
// arrive, and segments are drawn in the plan projection of the views.
#include "graphics/curve_drawing.h"

#include "geometry/curve_display_points.h"
#include "geometry/geometry_kernel.h"
#include "geometry/vector_math.h"
#include "graphics/view_projection.h"
#include "model/model_records.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "shell/view_windows.h"

#include <cmath>
#include <vector>

namespace {

PenRef rubberBandPen = nullptr, highlightPen = nullptr, constructionPen = nullptr;

void makeFeedbackPens() {
    if (rubberBandPen) return;
    rubberBandPen = createSolidPen(1, rgbColor(0, 0, 0));
    highlightPen = createSolidPen(2, rgbColor(255, 0, 0));
    constructionPen = createSolidPen(1, rgbColor(128, 128, 128));
}

}  // namespace

void tessellateBSplineCurve(const Curve* curve) {
    int32_t n = curve->controlPointCount;
    if (n < 2) return;
    CurvePointBuffer.pointCount = CurvePointBuffer.splineResolution * (n - 1) + 1;
    growCurvePointBuffer();
    int32_t count = CurvePointBuffer.pointCount;
    int32_t degree = curve->degree > 0 ? curve->degree : 1;
    const ModelPoint* start = curve->endPoints[0];
    const ModelPoint* end = curve->endPoints[1];
    bool closed = start && (start == end || (end && isSamePoint(start->coordinates, end->coordinates,
                                                                  CoincidenceTolerance)));
    double(*out)[3] = CurvePointBuffer.points;
    if (closed && n > 2) {
        int32_t m = n - 1;
        int32_t order = degree + 1 < m ? degree + 1 : m;
        for (int32_t i = 0; i + 1 < count; ++i)
            evaluatePeriodicBSplinePoint(curve->controlPoints, m, order, (double)i / (count - 1), out[i]);
        for (int c = 0; c < 3; ++c) out[count - 1][c] = out[0][c];
        return;
    }
    int32_t order = degree + 1 < n ? degree + 1 : n;
    std::vector<double> basis((size_t)n);
    for (int32_t i = 0; i + 1 < count; ++i) {
        computeClampedBSplineBasis(n, order, (double)i / (count - 1), basis.data());
        out[i][0] = out[i][1] = out[i][2] = 0.0;
        for (int32_t j = 0; j < n; ++j)
            for (int c = 0; c < 3; ++c) out[i][c] += basis[(size_t)j] * curve->controlPoints[j][c];
    }
    for (int c = 0; c < 3; ++c) out[count - 1][c] = curve->controlPoints[n - 1][c];
}

void drawCurveGeometry(const Curve* curve) {
    if (!curve || curve->kind < 0) return;
    tessellateCurve(curve);
    for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i) {
        int32_t pixel[2];
        projectPointToWindow(CurvePointBuffer.points[i], pixel);
        if (i == 0) moveToPoint(pixel[0], pixel[1]);
        else lineToPoint(pixel[0], pixel[1]);
    }
}

void drawNewSurfacePrimitive(const SurfacePrimitive* primitive) {
    if (!primitive || !currentViewWindow) return;
    beginWindowDrawing(currentViewWindow, 0);
    selectRubberBandPen();
    int32_t pu = primitive->pointsInU, pv = primitive->pointsInV;
    auto pixel = [&](int32_t k) {
        int32_t w[2];
        projectPointToWindow(primitive->controlPoints[k], w);
        return PixelPoint{w[0], w[1]};
    };
    for (int32_t i = 0; i < pu; ++i)
        for (int32_t j = 0; j < pv; ++j) {
            if (j + 1 < pv) drawScreenLine(pixel(i * pv + j), pixel(i * pv + j + 1));
            if (i + 1 < pu) drawScreenLine(pixel(i * pv + j), pixel((i + 1) * pv + j));
        }
    for (int32_t b = 0; b < primitive->boundaryCurveCount; ++b) drawCurveGeometry(primitive->boundaryCurves[b]);
    endWindowDrawing();
}

void drawScreenLine(PixelPoint a, PixelPoint b) {
    moveToPoint(a.x, a.y);
    lineToPoint(b.x, b.y);
}

void selectRubberBandPen() {
    makeFeedbackPens();
    selectPen(rubberBandPen);
}

void selectHighlightPen() {
    makeFeedbackPens();
    selectPen(highlightPen);
}

void selectConstructionPen() {
    makeFeedbackPens();
    selectPen(constructionPen);
}
