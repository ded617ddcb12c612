// The sunshine analysis' floor point: picked on the floor's quadrilateral as the view
// projects it, kept to the floor's bounds, and marked in the view.
// In camera mode the point is the drawn surface under the pointer, read from the depth
// buffer. LEAST: the floor's own corners stand for the ground box.
#include "greenhouse/sunshine_probe.h"

#include "graphics/rendering/gl_solids.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/greenhouse_scene.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/camera_view.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_views.h"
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

}  // namespace

// The point under window point (x, y) on a plane quadrilateral as the view projects it;
// false off the quadrilateral.
bool pickPointInQuad(const double corners[4][3], double x, double y, bool refine, double out[3]) {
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

namespace {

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
    } else if (!pickPointInQuad(corners, x, y, ViewState.perspectiveOn || cameraOn, sunshineProbePoint)) {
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
    if (!pickPointInQuad(corners, x, y, ViewState.perspectiveOn != 0, position)) return true;
    const double up[3] = {0, 1, 0};
    placeCameraAt(position, up);
    if (sunshineAnalysisWindow) drawSunshineProbeMarker();
    return true;
}

SunshineEnvelopeProbe& sunshineEnvelopeProbe() {
    static SunshineEnvelopeProbe probe;
    return probe;
}

double computeSignedArea2d(const double a[2], const double b[2], const double c[2]) {
    return (c[1] - a[1]) * (b[0] - a[0]) - (c[0] - a[0]) * (b[1] - a[1]);
}

bool isPointInsideCurveOutline(const Curve* curve, double x, double y) {
    if (!curve || curve->nodeCount < 2) return false;
    auto screen = [](const double p[3], double out[2]) {
        double s[3];
        projectPointToScreen(p, s, 2);
        out[0] = s[0], out[1] = s[1];
    };
    const double cursor[2] = {x, y};
    const double* first = curve->nodes[0]->coordinates;
    const double* last = curve->nodes[curve->nodeCount - 1]->coordinates;
    const double firstFoot[3] = {first[0], 0, first[2]}, lastFoot[3] = {last[0], 0, last[2]};
    double b0[2], bl[2], p[2], q[2];
    screen(firstFoot, b0);
    screen(lastFoot, bl);
    const double a = computeSignedArea2d(bl, b0, cursor);
    screen(first, p);
    // A node on the ground adds no edge down to it.
    if (std::fabs(p[1] - b0[1]) > 0.01 && a * computeSignedArea2d(b0, p, cursor) < 0) return false;
    for (int16_t n = 1; n < curve->nodeCount; ++n) {
        screen(curve->nodes[n]->coordinates, q);
        if (a * computeSignedArea2d(p, q, cursor) < 0) return false;
        p[0] = q[0], p[1] = q[1];
    }
    if (std::fabs(p[1] - bl[1]) > 0.01 && a * computeSignedArea2d(p, bl, cursor) < 0) return false;
    return true;
}

namespace {

const Curve* frameCurve(int16_t list, int16_t frame) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (list < 0 || list >= f.memberListCount || frame < 0 || frame >= f.frameMemberCounts[list]) return nullptr;
    return f.frameMembers[list][frame];
}

// How far toward the viewer a model point stands.
double towardViewer(const double p[3]) {
    const double(*o)[3] = ViewState.orientation;
    return p[0] * o[0][2] + p[1] * o[1][2] + p[2] * o[2][2];
}

void unitCross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1], out[1] = a[2] * b[0] - a[0] * b[2], out[2] = a[0] * b[1] - a[1] * b[0];
    const double n = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (n > 0)
        for (int i = 0; i < 3; ++i) out[i] /= n;
}

}  // namespace

bool pickSunshineProbePoint(double x, double y, double point[3], double normal[3]) {
    if (sunshineAnalysisWindow) return false;
    const GreenhouseFrameLists& f = greenhouseFrames;
    const int16_t frames = f.frameCount, spans = greenhouseSpanCount();
    if (frames < 2 || spans < 1 || !greenhouseFramesInModel()) return false;
    const bool refine = ViewState.perspectiveOn || cameraOn;
    const double view[3] = {ViewState.orientation[0][2], ViewState.orientation[1][2], ViewState.orientation[2][2]};
    // Of every surface under the pointer, the one nearest the viewer; its normal faces the viewer.
    bool found = false;
    double nearest = -1e300;
    auto take = [&](const double at[3], const double n[3]) {
        const double depth = towardViewer(at);
        if (found && depth <= nearest) return;
        found = true, nearest = depth;
        const double sign = n[0] * view[0] + n[1] * view[1] + n[2] * view[2] < 0 ? -1 : 1;
        for (int i = 0; i < 3; ++i) point[i] = at[i], normal[i] = sign * n[i];
    };
    // The end wall toward the viewer, inside the outline of one of the spans' members.
    const int16_t r = view[2] < 0 ? 0 : frames - 1;
    const SpanFrameLines firstSpan = selectSpanFrameLines(0), lastSpan = selectSpanFrameLines(spans - 1);
    const Curve* left = frameCurve(firstSpan.leftColumn >= 0 ? firstSpan.leftColumn : firstSpan.leftRoof, r);
    const Curve* right = frameCurve(lastSpan.rightColumn >= 0 ? lastSpan.rightColumn : lastSpan.rightRoof, r);
    if (left && right) {
        double top = 0;
        for (int16_t s = 0; s < spans; ++s) {
            const SpanFrameLines lines = selectSpanFrameLines(s);
            for (int16_t list : {lines.leftRoof, lines.rightRoof})
                if (const Curve* c = frameCurve(list, r))
                    for (int16_t n = 0; n < c->nodeCount; ++n) top = std::max(top, c->nodes[n]->coordinates[1]);
        }
        const double* a = right->nodes[0]->coordinates;
        const double* b = left->nodes[0]->coordinates;
        const double wall[4][3] = {{a[0], a[1], a[2]}, {b[0], b[1], b[2]}, {b[0], top, b[2]}, {a[0], top, a[2]}};
        double at[3];
        if (pickPointInQuad(wall, x, y, refine, at)) {
            bool inside = false;
            for (int16_t s = 0; s < spans && !inside; ++s) {
                const SpanFrameLines lines = selectSpanFrameLines(s);
                for (int16_t list : {lines.leftColumn, lines.leftRoof, lines.rightRoof, lines.rightColumn})
                    if (list >= 0 && isPointInsideCurveOutline(frameCurve(list, r), x, y)) {
                        inside = true;
                        break;
                    }
            }
            const double n[3] = {0, 0, 1};
            if (inside) take(at, n);
        }
    }
    // The walls' and roofs' panels, each a member's segment carried from the first frame to the last.
    for (int16_t s = 0; s < spans; ++s) {
        const SpanFrameLines lines = selectSpanFrameLines(s);
        for (int16_t list : {lines.leftColumn, lines.leftRoof, lines.rightRoof, lines.rightColumn}) {
            const Curve* near = frameCurve(list, 0);
            const Curve* far = frameCurve(list, frames - 1);
            if (!near || !far || near->nodeCount != far->nodeCount) continue;
            for (int16_t j = 0; j + 1 < near->nodeCount; ++j) {
                double panel[4][3];
                for (int i = 0; i < 3; ++i) {
                    panel[0][i] = near->nodes[j]->coordinates[i], panel[1][i] = near->nodes[j + 1]->coordinates[i];
                    panel[2][i] = far->nodes[j + 1]->coordinates[i], panel[3][i] = far->nodes[j]->coordinates[i];
                }
                double at[3];
                if (!pickPointInQuad(panel, x, y, refine, at)) continue;
                double along[3], across[3], n[3];
                for (int i = 0; i < 3; ++i) along[i] = panel[1][i] - panel[0][i], across[i] = panel[2][i] - panel[1][i];
                unitCross(along, across, n);
                take(at, n);
            }
        }
    }
    return found;
}

namespace {

// The light arrow stands on the probe, its angle measured from the direction into the
// surface.
void anchorLightArrowAtProbe() {
    const SunshineEnvelopeProbe& p = sunshineEnvelopeProbe();
    glSolids.lightArrowAnchored = p.found;
    for (int k = 0; k < 3; ++k) glSolids.lightArrowAnchor[k] = p.point[k], glSolids.lightArrowReference[k] = -p.normal[k];
}

}  // namespace

void updateSunshineProbe(double x, double y) {
    SunshineEnvelopeProbe& p = sunshineEnvelopeProbe();
    p.found = pickSunshineProbePoint(x, y, p.point, p.normal);
    anchorLightArrowAtProbe();
    redrawGraphicView(-1, false, false);
}

void forgetSunshineEnvelopeProbe() {
    sunshineEnvelopeProbe().found = 0;
    anchorLightArrowAtProbe();
}

void trackSunshineProbeDrag(PixelPoint start) {
    updateSunshineProbe(start.x, start.y);
    PixelPoint last = start;
    while (isPointerButtonDown()) {
        const PixelPoint p = pollPointerInView();
        showFingerCursor();
        if (p.x == last.x && p.y == last.y) continue;
        last = p;
        updateSunshineProbe(p.x, p.y);
    }
}
