// The orientation cube and the arcball. The rotation of a drag is always the one from
// the press point to the current point applied to the orientation at the press, never
// an accumulation of small steps; the angles are kept to tenths of a degree.
// The floating cube is drawn into the view's image, so that repaints keep it.
// LEAST: the cube's lock modes (the view box's edge drag and face pick) and the teaching
// views' own turn are not built; the sketch during a drag is the
// model's curves only (with "Instant Update", on by default, the whole view is drawn at
// every step instead).
#include "graphics/views/orientation_cube.h"

#include "graphics/views/aerial_view.h"

#include "graphics/rendering/curve_drawing.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/views/hover_feedback.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/keys_and_time.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "shell/pointer_polling.h"
#include "shell/tool_bars.h"
#include "shell/tool_button_states.h"

#include <cmath>
#include <cstdlib>

PixelPoint floatingCubePosition = {0, 0};
int16_t floatingCubeHalfSize = 0;
uint8_t floatingCubeShown = 0;
int16_t cubeLockMode = 0;

namespace {

const int16_t cubeCorners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1},
                                   {1, 1, -1},   {-1, 1, 1},  {1, -1, 1},  {1, 1, 1}};
// Edges 0, 1 and 2 are the X, Y and Z axes from the origin corner.
const int16_t cubeEdges[12][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 4}, {2, 4}, {2, 5},
                                  {3, 5}, {3, 6}, {1, 6}, {7, 4}, {7, 5}, {7, 6}};
constexpr double cornerScale = 16.0, labelScale = 18.0;

uint8_t rotationRunning = 0;
constexpr int32_t noCubePoint = -10000;

void cornerInView(int16_t k, double view[3]) {
    const double (*m)[3] = ViewState.orientation;
    for (int i = 0; i < 3; ++i) {
        view[i] = 0.0;
        for (int j = 0; j < 3; ++j) view[i] += cubeCorners[k][j] * m[j][i];
    }
    view[1] = -view[1];
}

PixelPoint viewPointAt(const double p[3], PixelPoint c, double scale) {
    const double (*m)[3] = ViewState.orientation;
    double v[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) v[i] += p[j] * m[j][i];
    return PixelPoint{(int32_t)std::trunc(v[0] * scale + c.x), (int32_t)std::trunc(-v[1] * scale + c.y)};
}

PixelPoint cornerAt(int16_t k, PixelPoint c, double scale) {
    const double p[3] = {(double)cubeCorners[k][0], (double)cubeCorners[k][1], (double)cubeCorners[k][2]};
    return viewPointAt(p, c, scale);
}

// The floating cube's axes run on beyond the cube to these points.
PixelPoint axisPointAt(int16_t axis, PixelPoint c, double scale) {
    double p[3] = {-1, -1, -1};
    p[axis] = 2;
    return viewPointAt(p, c, scale);
}

void drawAxisLabel(int32_t x, int32_t y, int16_t index) {
    static const char* const labels[5] = {"X", "Y", "Z", "U", "V"};
    if (index >= 0 && index < 5) drawTextAt(x, y, labels[index]);
}

void drawEdge(int16_t e, PixelPoint c) {
    PixelPoint a = cornerAt(cubeEdges[e][0], c, cornerScale), b = cornerAt(cubeEdges[e][1], c, cornerScale);
    moveToPoint(a.x, a.y);
    lineToPoint(b.x, b.y);
}

void drawLabel(int16_t axis, PixelPoint c, bool floating) {
    PixelPoint at = floating ? axisPointAt(axis, c, labelScale) : cornerAt((int16_t)(axis + 1), c, labelScale);
    drawAxisLabel(at.x, at.y, axis);
}

void fillOriginMarker(PixelPoint c) {
    PixelPoint o = cornerAt(0, c, cornerScale);
    fillRectWithCurrentBrush(PixelRect{o.x - 2, o.y - 2, o.x + 2, o.y + 2});
}

// The pad's cube and the floating one: the edges at the far corner grey first, then the
// others black; the floating cube's axes run on to their axis points.
void drawCube(PixelPoint c, bool floating) {
    int16_t far = 0;
    double farDepth = 0.0;
    for (int16_t k = 0; k < 8; ++k) {
        double v[3];
        cornerInView(k, v);
        if (k == 0 || v[2] < farDepth) farDepth = v[2], far = k;
    }
    FontRef previous = selectFontArial13();
    bool hidden[12] = {};
    const ColorRef black = rgbColor(0, 0, 0), grey = rgbColor(144, 144, 144);
    selectRubberBandPenOnly();   // the grey of 144
    for (int16_t e = 0; e < 12; ++e) {
        if (cubeEdges[e][0] != far && cubeEdges[e][1] != far) continue;
        hidden[e] = true;
        drawEdge(e, c);
        if (e < 3) {
            setTextColor(far == e + 1 ? grey : black);
            drawLabel(e, c, floating);
        }
    }
    // In the face pick the pad's cube is drawn white under a black arrow.
    bool facePick = !floating && cubeLockMode == 2;
    const ColorRef visible = facePick ? rgbColor(255, 255, 255) : black;
    if (facePick) selectWhitePen();
    else selectBlackPenOnly();
    if (floating)
        for (int16_t axis = 0; axis < 3; ++axis) {
            PixelPoint a = cornerAt((int16_t)(axis + 1), c, cornerScale), b = axisPointAt(axis, c, cornerScale);
            moveToPoint(a.x, a.y);
            lineToPoint(b.x, b.y);
        }
    bool markerFirst = far == 0;
    if (markerFirst) fillOriginMarker(c);
    setTextColor(visible);
    for (int16_t e = 0; e < 12; ++e) {
        if (hidden[e]) continue;
        drawEdge(e, c);
        if (e < 3) drawLabel(e, c, floating);
    }
    if (!markerFirst) fillOriginMarker(c);
    if (facePick) {
        const PixelPoint arrow[7] = {{c.x - 18, c.y - 3}, {c.x + 10, c.y - 3}, {c.x + 10, c.y - 8}, {c.x + 18, c.y},
                                     {c.x + 10, c.y + 8}, {c.x + 10, c.y + 3}, {c.x - 18, c.y + 3}};
        selectBlackPenOnly();
        setBlackFillBrush();
        fillPolygon(arrow, 7);
        selectForegroundPenAndBrush();
    }
    selectFont(previous);
}

PixelRect rotationArea() {
    PixelRect r;
    getClientRect(trackballPad, &r);
    return PixelRect{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
}

void setCurrentOrientation(const double m[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ViewState.orientation[i][j] = m[i][j];
}

}  // namespace

void mapPointToArcball(int32_t x, int32_t y, int32_t cx, int32_t cy, int16_t radius, double out[3]) {
    double u = (double)(x - cx) / radius, v = -(double)(y - cy) / radius;
    double s = u * u + v * v;
    if (s >= 1.0) {
        double n = std::sqrt(s);
        out[0] = u / n, out[1] = v / n, out[2] = 0.0;
        return;
    }
    out[0] = u, out[1] = v, out[2] = std::sqrt(1.0 - s);
}

void makeRotationBetweenVectors(double out[3][3], const double a[3], const double b[3]) {
    double axis[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    double q = axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2];
    double s = q > 0.0 ? std::sqrt(q) : 0.0;
    double c = a[0] * b[0] + a[1] * b[1] + a[2] * b[2], t = 1.0 - c;
    if (s > 0.0)
        for (double& k : axis) k /= s;
    double x = axis[0], y = axis[1], z = axis[2];
    const double m[3][3] = {{t * x * x + c, t * x * y + s * z, t * x * z - s * y},
                            {t * x * y - s * z, t * y * y + c, t * y * z + s * x},
                            {t * x * z + s * y, t * y * z - s * x, t * z * z + c}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = m[i][j];
}

void computeArcballRotation(int32_t startX, int32_t startY, int32_t x, int32_t y, int32_t cx, int32_t cy,
                            int16_t radius, double out[3][3]) {
    double a[3], b[3];
    mapPointToArcball(startX, startY, cx, cy, radius, a);
    mapPointToArcball(x, y, cx, cy, radius, b);
    makeRotationBetweenVectors(out, a, b);
}

bool isWithinSquareOfCentre(PixelPoint p, PixelPoint centre, int16_t halfSize) {
    int16_t dx = (int16_t)(p.x - centre.x), dy = (int16_t)(p.y - centre.y);
    return std::abs(dx) <= halfSize && std::abs(dy) <= halfSize;
}

int32_t distanceFromCentre(PixelPoint p, PixelPoint centre) {
    int16_t dx = (int16_t)(p.x - centre.x), dy = (int16_t)(p.y - centre.y);
    return (int32_t)std::sqrt((double)dx * dx + (double)dy * dy);
}

PixelPoint orientationCubeCorner(int16_t k, PixelPoint centre) { return cornerAt(k, centre, cornerScale); }

void drawOrientationCube(PixelPoint c, int16_t) { drawCube(c, false); }

void drawFloatingOrientationCube() {
    if (floatingCubeShown) drawCube(floatingCubePosition, true);
}

void placeFloatingCube() {
    if (!currentViewWindow || !trackballPad) return;
    PixelRect pad;
    getClientRect(trackballPad, &pad);
    floatingCubeHalfSize = (int16_t)std::trunc((pad.right - pad.left) * 0.5 - 1.0);
    floatingCubeShown = 0;
    PixelRect content;
    getClientRect(currentViewWindow, &content);
    auto inside = [&content](PixelPoint p) {
        return p.x >= content.left && p.x < content.right && p.y >= content.top && p.y < content.bottom;
    };
    PixelPoint last{noCubePoint, noCubePoint};
    while (isPointerButtonDown()) {
        PixelPoint p = pollPointerInWindow(currentViewWindow);
        if (p.x == last.x && p.y == last.y) continue;
        last = p;
        presentMainViewImage();
        if (!inside(p)) continue;
        // Shown on the window while it moves; the picture itself is left alone.
        acquireWindowDc(currentViewWindow);
        drawCube(p, true);
        releaseWindowDc();
    }
    presentMainViewImage();
    if (!inside(last)) return;
    floatingCubePosition = last;
    floatingCubeShown = 1;
    drawFloatingCubeIntoView();
}

void drawFloatingCubeIntoView() {
    if (!floatingCubeShown || !currentViewWindow) return;
    // Into the view's image, so that the window's repaint keeps it.
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    drawFloatingOrientationCube();
    selectForegroundPenAndBrush();
    copyDcToMainViewWindow(ViewCanvas.dc);
}

void redrawWireframeDuringRotation() {
    updateScaledViewMatrix();
    setPixelOrthoProjection();
    if (!currentViewWindow) return;
    if (DisplayFlags[flagInstantUpdate]) {
        // A small line model is drawn in full at every step; the others reuse what they can.
        uint8_t fast = DisplayFlags[flagFastRedraw];
        if (!(isLineElementModel() && modelTables.elementCount < 20)) DisplayFlags[flagFastRedraw] = 1;
        redrawAfterViewChange(1, true);
        DisplayFlags[flagFastRedraw] = fast;
        return;
    }
    beginWindowDrawing(currentViewWindow, 2);
    selectSalmonPen();
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (!passesCurveDisplayFilter(curve)) continue;
        for (Curve* segment = curve; segment; segment = segment->next) drawCurveGeometry(segment);
    }
    selectForegroundPenAndBrush();
    endWindowDrawing();
}

namespace {

// The drag of one arcball from the press until every button is up; a press outside the
// ball's square starts the drag at the first point polled. True when it started.
bool followArcball(PixelPoint start, PixelPoint c, int16_t ballRadius, bool track, PixelPoint (*poll)(),
                   bool hover) {
    PixelPoint last = start;
    bool started = isWithinSquareOfCentre(start, c, ballRadius);
    double kept[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) kept[i][j] = ViewState.orientation[i][j];
    // With "Instant Update" each step draws the whole view: there is no sketch to take off.
    bool sketch = !DisplayFlags[flagInstantUpdate];
    if (sketch) redrawWireframeDuringRotation();
    while (track && isPointerButtonDown()) {
        PixelPoint p = poll();
        if (p.x == last.x && p.y == last.y) continue;
        last = p;
        if (hover) refreshHoverAfterRedraw();
        if (!started) {
            start = p;
            started = true;
            continue;
        }
        int32_t d = distanceFromCentre(p, c);
        if (sketch) redrawWireframeDuringRotation();
        double turned[3][3], rotation[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) turned[i][j] = kept[i][j];
        int16_t r = (int16_t)(d >= ballRadius ? d : ballRadius);
        computeArcballRotation(start.x, start.y, p.x, p.y, c.x, c.y, r, rotation);
        multiplyMatrix3InPlace(rotation, turned);
        extractViewAngles(turned, ViewState.viewAngles);
        setCurrentOrientation(turned);
        refreshCoordinateValues();
        redrawNavigationPads();
        redrawWireframeDuringRotation();
    }
    if (started) redrawAfterViewChange(1, true);
    else if (sketch) redrawWireframeDuringRotation();   // the first sketch off again
    return started;
}

PixelPoint pollPad() { return pollPointerInWindow(trackballPad); }

}  // namespace

void rotateViewWithCube(uint8_t track) {
    if (rotationRunning || !trackballPad) return;
    rotationRunning = 1;
    if (track) showToolInCoordinateBar(toolTrackball);
    PixelRect area = rotationArea();
    PixelPoint c{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    int16_t ballRadius = (int16_t)std::trunc((area.right - area.left) * 0.5);
    bool current = toolState[wordCurrentTool] == toolTrackball;
    if (!current) setToolButtonImage(toolTrackball, imageHeld);
    // Where the press was: polling first would take the drag's first move instead.
    followArcball(lastPointerInWindow(trackballPad), c, ballRadius, track != 0, pollPad, false);
    if (!current) setToolButtonImage(toolTrackball, imageNormal);
    redrawNavigationPads();
    rotationRunning = 0;
}

void rotateViewInMainWindow() {
    if (!currentViewWindow) return;
    double centre[3], size;
    computeDisplayedModelBox(centre, &size);
    int32_t w[2];
    projectPointToWindow(centre, w);
    int16_t ballRadius = (int16_t)std::trunc(size * ViewState.mainScale);
    if (ballRadius <= 0) return;
    PixelPoint start = pointerState.position;
    getQueuePointer(&start);
    int16_t word = toolState[wordCurrentCommand];
    setRunningCommand(rotateCommandWord);
    followArcball(start, PixelPoint{w[0], w[1]}, ballRadius, true, pollPointerInView, true);
    setRunningCommand(word);
}

void pressRotateToolButton(bool rightButton) {
    int16_t current = toolState[wordCurrentTool];
    // Alt: the edge lock on and off; Ctrl: the face pick; from another tool the tool before
    // is kept to come back to. With the Aerial View open its own box takes the edge drag,
    // and every press turns the cube.
    if (!aerialWindow && (isKeyDown(keyAlt) || isKeyDown(keyControl))) {
        int16_t lock = isKeyDown(keyAlt) ? 1 : 2;
        if (cubeLockMode == lock) {
            cubeLockMode = 0;
            selectTool(savedToolBeforeNavigation);
            redrawNavigationPads();
            return;
        }
        if (cubeLockMode == 0) savedToolBeforeNavigation = current;
        else leaveCurrentTool();
        cubeLockMode = lock;
        selectTool(toolTrackball);
        redrawNavigationPads();
        return;
    }
    if (rightButton && !aerialWindow) placeFloatingCube();
    else rotateViewWithCube(1);
}
