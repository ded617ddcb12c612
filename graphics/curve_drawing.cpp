// Curve drawing: the B-spline display points and the polyline of a segment.
// LEAST: the pens are plain solid pens until the colour tables of the model drawing
// arrive, and segments are drawn in the plan projection of the views.
#include "graphics/curve_drawing.h"

#include "geometry/curve_display_points.h"
#include "geometry/geometry_kernel.h"
#include "graphics/view_projection.h"
#include "model/model_records.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "shell/view_windows.h"


namespace {

// Draws curves and surface nets as lines in the current drawing target and supplies the pens for
// them. A curve is first turned into points in the shared CurvePointBuffer, then projected and
// joined point by point, so each curve must be drawn before the next one refills the buffer. The
// three pens are made together on the first selection and reused afterwards.
PenRef rubberBandPen = nullptr, highlightPen = nullptr, constructionPen = nullptr;

void makeFeedbackPens() {
    // The first pen stands for all three, so they must be created together.
    if (rubberBandPen) return;
    rubberBandPen = createSolidPen(1, rgbColor(0, 0, 0));
    highlightPen = createSolidPen(2, rgbColor(255, 0, 0));
    constructionPen = createSolidPen(1, rgbColor(128, 128, 128));
}

}  // namespace

void tessellateBSplineCurve(const Curve* curve) {
    // Order is degree plus one: degree 3 gives order 4. Degree 0 falls back to order 2, straight
    // pieces.
    tessellateBSplineOfOrder(curve, curve->degree > 0 ? curve->degree + 1 : 2);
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
    // The pen is selected after the target is opened, and the edges are drawn before it is closed.
    beginWindowDrawing(currentViewWindow, 0);
    selectRubberBandPen();
    int32_t pu = primitive->pointsInU, pv = primitive->pointsInV;
    auto pixel = [&](int32_t k) {
        int32_t w[2];
        projectPointToWindow(primitive->controlPoints[k], w);
        return PixelPoint{w[0], w[1]};
    };
    // Points lie row by row with v running fastest. With pv = 4, the point i = 1, j = 2 is number
    // 6; it is joined to 7 and 10, so no net line is drawn twice.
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
