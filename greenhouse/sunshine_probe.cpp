// The sunshine analysis' floor point: picked on the floor's quadrilateral as the view
// projects it, kept to the floor's bounds, and marked in the view.
// In camera mode the point is the drawn surface under the pointer, read from the depth
// buffer. LEAST: the floor's own corners stand for the ground box.
#include "greenhouse/sunshine_probe.h"

#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/greenhouse_scene.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/camera_view.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/sunshine_analysis.h"
#include "greenhouse/sunshine_panel.h"
#include "platform/cursors.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/gl_context.h"
#include "session/view_requests.h"
#include "shell/pointer_polling.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double cornerSigns[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

void shapeValues(double s, double t, double n[4]) {
    for (int k = 0; k < 4; ++k) n[k] = (1 + cornerSigns[k][0] * s) * (1 + cornerSigns[k][1] * t) / 4;
}

void pointAt(const double quad[4][3], double s, double t, double out[3]) {
    double n[4];
    shapeValues(s, t, n);
    for (int i = 0; i < 3; ++i) {
        out[i] = 0;
        for (int k = 0; k < 4; ++k) out[i] += n[k] * quad[k][i];
    }
}

// The pointer's local coordinates in the quadrilateral as the view projects it.
bool locateInProjection(const double quad[4][3], double x, double y, double* s, double* t) {
    double projected[4][2];
    for (int k = 0; k < 4; ++k) {
        double screen[3];
        projectPointToScreen(quad[k], screen, 2);
        projected[k][0] = screen[0], projected[k][1] = screen[1];
    }
    return localCoordinatesInQuad(projected, x, y, s, t);
}

// The quarter of the quadrilateral that holds the pointer, for a projection that is not
// affine: corners 0-3, edge midpoints 4 (0-1), 5 (1-2), 6 (2-3), 7 (3-0), centre 8.
bool refineToQuarter(double quad[4][3], double x, double y, double* s, double* t) {
    double nine[9][3];
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) {
            nine[k][i] = quad[k][i];
            nine[4 + k][i] = (quad[k][i] + quad[(k + 1) % 4][i]) / 2;
        }
    for (int i = 0; i < 3; ++i) nine[8][i] = (quad[0][i] + quad[1][i] + quad[2][i] + quad[3][i]) / 4;
    static const int quarters[4][4] = {{0, 4, 8, 7}, {4, 1, 5, 8}, {8, 5, 2, 6}, {7, 8, 6, 3}};
    for (const auto& q : quarters) {
        double part[4][3];
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i) part[k][i] = nine[q[k]][i];
        if (!locateInProjection(part, x, y, s, t)) continue;
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i) quad[k][i] = part[k][i];
        return true;
    }
    return false;
}

// The drawn point under pixel (x, y) (y from the top) as the last OpenGL frame left its depth:
// false where nothing was drawn or outside the picture.
bool depthPointUnder(double x, double y, double out[3]) {
    if (!makeViewGlContextCurrent()) return false;
    const int32_t width = glView.viewportWidth, height = glView.viewportHeight;
    const int32_t column = (int32_t)std::floor(x), row = (int32_t)std::floor(y);
    if (column < 0 || row < 0 || column >= width || row >= height) return false;
    // One value at the pixel's own row, counted from the bottom in OpenGL.
    float depth = 1;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(column, height - 1 - row, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    if (!(depth < 1)) return false;
    GLfloat scale = 1, bias = 0;
    glGetFloatv(GL_DEPTH_SCALE, &scale);
    glGetFloatv(GL_DEPTH_BIAS, &bias);
    const double window[3] = {column + 0.5, row + 0.5, depth * scale + bias};
    return unprojectWindowPointGl(window, out);
}

// The floor point under window point (x, y) on the floor's quadrilateral as the view
// projects it; false off the quadrilateral.
bool floorPointUnder(const double corners[4][3], double x, double y, bool refine, double out[3]) {
    double quad[4][3];
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) quad[k][i] = corners[k][i];
    double s = 0, t = 0;
    if (!locateInProjection(quad, x, y, &s, &t)) return false;
    // A perspective picture of the floor is no parallelogram: close in on the pointer first.
    if (refine)
        for (int round = 0; round < 12; ++round)
            if (!refineToQuarter(quad, x, y, &s, &t)) break;
    pointAt(quad, s, t, out);
    return true;
}

void redrawViewAndGraph() {
    redrawSunshineGraph();
    showArrowCursor();
    redrawGraphicView(0, false, true);
}

}  // namespace

bool localCoordinatesInQuad(const double c[4][2], double x, double y, double* s, double* t) {
    double u = 0, v = 0;
    for (int iteration = 0; iteration < 40; ++iteration) {
        double n[4], fx = -x, fy = -y, a = 0, b = 0, cc = 0, d = 0;
        shapeValues(u, v, n);
        for (int k = 0; k < 4; ++k) {
            fx += n[k] * c[k][0], fy += n[k] * c[k][1];
            const double ds = cornerSigns[k][0] * (1 + cornerSigns[k][1] * v) / 4;
            const double dt = cornerSigns[k][1] * (1 + cornerSigns[k][0] * u) / 4;
            a += ds * c[k][0], b += dt * c[k][0], cc += ds * c[k][1], d += dt * c[k][1];
        }
        const double det = a * d - b * cc;
        if (!(std::fabs(det) > 1e-300)) return false;
        const double du = (d * fx - b * fy) / det, dv = (a * fy - cc * fx) / det;
        u -= du, v -= dv;
        if (!std::isfinite(u) || !std::isfinite(v)) return false;
        if (std::fabs(du) + std::fabs(dv) < 1e-13) break;
    }
    *s = u, *t = v;
    constexpr double edge = 1 + 1e-9;
    return std::fabs(u) <= edge && std::fabs(v) <= edge;
}

void pickSunshineFloorPoint() {
    if (analysisArea != 2) return;
    probePointSet = false;
    const double x = pointerState.position.x, y = pointerState.position.y;
    double corners[4][3];
    if (!computeGreenhouseFloorCorners(corners)) return redrawViewAndGraph();
    if (cameraOn && openGlOn) {
        // Whatever surface is drawn there; a pixel with nothing drawn is off the house.
        if (!depthPointUnder(x, y, sunshineProbePoint)) return redrawViewAndGraph();
    } else if (!floorPointUnder(corners, x, y, ViewState.perspectiveOn || cameraOn, sunshineProbePoint)) {
        return redrawViewAndGraph();
    }
    // Between the left wall's foot at the first frame and the right wall's at the last.
    const double* low = corners[0];
    const double* high = corners[2];
    const bool inside = sunshineProbePoint[0] >= std::min(low[0], high[0]) && sunshineProbePoint[0] <= std::max(low[0], high[0]) &&
                        sunshineProbePoint[2] >= std::min(low[2], high[2]) && sunshineProbePoint[2] <= std::max(low[2], high[2]);
    if (inside) {
        probePointSet = true;
        drawSunshineProbeMarker();
        showWaitCursor();
        computeSunshineSeries();
    }
    redrawViewAndGraph();
}

void drawSunshineProbeMarker() {
    if (!probePointSet || !currentViewWindow || !(ViewState.mainScale > 0)) return;
    const double* p = sunshineProbePoint;
    // The arms measure 40 pixels whatever the zoom.
    double q = 40 / ViewState.mainScale;
    double a[3] = {p[0] + q, p[1], p[2]}, b[3] = {p[0] - q, p[1], p[2]}, sa[3], sb[3];
    projectPointToScreen(a, sa, 2);
    projectPointToScreen(b, sb, 2);
    const double across = std::hypot(sa[0] - sb[0], sa[1] - sb[1]);
    if (!(across > 0)) return;
    q *= 40 / across;
    auto window = [](const double point[3]) {
        double screen[3];
        projectPointToScreen(point, screen, 2);
        return PixelPoint{(int32_t)screen[0], (int32_t)screen[1]};
    };
    beginWindowDrawing(currentViewWindow, 0);
    const RasterOperation kept = getRasterOperation();
    setRasterOperation(rasterMergePen);
    selectGreenPen();
    const double arms[4][3] = {{p[0] + q, p[1], p[2]}, {p[0] - q, p[1], p[2]}, {p[0], p[1], p[2] + q},
                               {p[0], p[1], p[2] - q}};
    for (int k = 0; k < 4; k += 2) {
        const PixelPoint from = window(arms[k]), to = window(arms[k + 1]);
        moveToPoint(from.x, from.y);
        lineToPoint(to.x, to.y);
    }
    // The disc lies in the floor's plane: it starts toward -z and turns through -x.
    PixelPoint disc[20];
    for (int k = 0; k < 20; ++k) {
        const double angle = k * 2 * pi / 19;
        const double point[3] = {p[0] - q * std::sin(angle), p[1], p[2] - q * std::cos(angle)};
        disc[k] = window(point);
    }
    selectBluePenAndBrush();
    fillPolygonAlternate(disc, 20);
    setRasterOperation(kept);
    selectForegroundPenAndBrush();
    endWindowDrawing();
}

bool placeCameraOnGreenhouseFloor() {
    if (!cameraTakesPlacingPress()) return false;
    double corners[4][3], position[3];
    if (!computeGreenhouseFloorCorners(corners)) return true;
    const double x = pointerState.position.x, y = pointerState.position.y;
    // Off the floor nothing is placed and "Camera On" stays as it was.
    if (!floorPointUnder(corners, x, y, ViewState.perspectiveOn != 0, position)) return true;
    const double up[3] = {0, 1, 0};
    placeCameraAt(position, up);
    if (sunshineAnalysisWindow) drawSunshineProbeMarker();
    return true;
}
