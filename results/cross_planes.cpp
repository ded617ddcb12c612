// The cross planes and the least form of their tool: shown or hidden one by one, moved
// by a typed point (coordinates or ratios of the model's extents) or by dragging a plane's
// outline, and put back to the middle; the views cut the model by them while the tool is current.
#include "results/cross_planes.h"

#include "geometry/vector_math.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_box.h"
#include "graphics/views/object_hiding.h"
#include "graphics/views/view_projection.h"
#include "graphics/rendering/stock_pens.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/menu_primitives.h"
#include "results/clipping_plane.h"
#include "results/sections_isosurfaces.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "shell/menu_bar.h"
#include "shell/menu_ids.h"
#include "shell/main_loop.h"
#include "shell/menu_table.h"
#include "shell/pointer_polling.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

CrossPlaneState CrossPlanes = {};
uint8_t sectionInstantUpdate = 1;

namespace {

int16_t scopeBeforeTool = 0;
int16_t draggedCrossPlane = -1;

void redrawCut() { redrawGraphicView(-1, false, true); }

void saveExtents() {
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 3; ++k) CrossPlanes.crossPlaneSavedExtents[i][k] = modelExtents[i][k];
}

// The places kept from the last time the tool ended stay when the model has the same extents.
void initCrossPlanes() {
    computeNodeExtents();
    if (isSamePoint(modelExtents[0], CrossPlanes.crossPlaneSavedExtents[0], 1e-9) &&
        isSamePoint(modelExtents[1], CrossPlanes.crossPlaneSavedExtents[1], 1e-9)) {
        for (int k = 0; k < 3; ++k) {
            CrossPlanes.crossPlanePositions[k] = CrossPlanes.savedCrossPlanePositions[k];
            CrossPlanes.crossPlaneRatios[k] = CrossPlanes.savedCrossPlaneRatios[k];
            for (int j = 0; j < 3; ++j) CrossPlanes.crossPlaneNormals[k][j] = CrossPlanes.savedCrossPlaneNormals[k][j];
        }
        return;
    }
    for (int16_t k = 0; k < 3; ++k) {
        CrossPlanes.crossPlaneRatios[k] = 0.5;
        setCrossPlaneFromRatio(k);
    }
    resetCrossPlaneNormals();
    saveExtents();
}

}  // namespace

bool isCrossPlaneShown(int16_t k) { return k >= 0 && k < 3 && DisplayFlags[flagCrossPlaneShown + k] != 0; }

int16_t crossPlaneViewerSide(int16_t k) {
    double view[3];
    rotateToView(CrossPlanes.crossPlaneNormals[k], view, 3);
    return view[2] > 0.0 ? 1 : -1;
}

double crossPlaneDistance(int16_t k, const double point[3]) {
    double d = 0;
    for (int j = 0; j < 3; ++j) d += CrossPlanes.crossPlaneNormals[k][j] * (point[j] - CrossPlanes.crossPlanePositions[j]);
    return d;
}

bool isCrossPlaneUntilted(int16_t k) {
    for (int j = 0; j < 3; ++j)
        if (CrossPlanes.crossPlaneNormals[k][j] != (j == k ? 1.0 : 0.0)) return false;
    return true;
}

void resetCrossPlaneNormals() {
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) CrossPlanes.crossPlaneNormals[k][j] = j == k ? 1.0 : 0.0;
}

void setCrossPlaneFromRatio(int16_t k) {
    double& r = CrossPlanes.crossPlaneRatios[k];
    r = std::clamp(r, 0.0, 1.0);
    CrossPlanes.crossPlanePositions[k] = (1 - r) * modelExtents[0][k] + r * modelExtents[1][k];
}

void setCrossPlaneFromCoordinate(int16_t k) {
    double low = modelExtents[0][k], high = modelExtents[1][k];
    double& p = CrossPlanes.crossPlanePositions[k];
    p = std::clamp(p, low, high);
    if (high - low > 0) CrossPlanes.crossPlaneRatios[k] = (p - low) / (high - low);
}

void resetCrossPlanePlaces() {
    computeNodeExtents();
    for (int16_t k = 0; k < 3; ++k) {
        CrossPlanes.crossPlaneRatios[k] = 0.5;
        setCrossPlaneFromRatio(k);
        DisplayFlags[flagCrossPlaneShown + k] = 1;
    }
}

void resetCrossPlanes() {
    resetCrossPlaneNormals();
    CrossPlanes.crossPlaneHandleMarker[0] = CrossPlanes.crossPlaneHandleMarker[1] = -10000;
    for (int k = 0; k < 3; ++k) {
        DisplayFlags[flagCrossPlaneShown + k] = 1;
        CrossPlanes.crossPlaneSavedExtents[0][k] = -1e29;
        CrossPlanes.crossPlaneSavedExtents[1][k] = 1e29;
    }
    CrossPlanes.crossPlaneInputByCoordinates = 1;
    CrossPlanes.crossPlanesDisplayed = 0;
    sectionInstantUpdate = 1;
}

void startCrossPlaneTool() {
    ensureSectionSelection();
    // The tool's options stand in the menu bar as "Cross" while it is current.
    if (MenuRef menu = menuHandleById(menuCrossPlane)) {
        insertMenuBarPopup(menu);
        checkCrossPlaneMenuItems(menu);
    }
    initCrossPlanes();
    CrossPlanes.crossPlanesDisplayed = 1;
    if (openGlOn) setSectionDisplayBoxes(1);
    scopeBeforeTool = displayedObjectScope == 3 ? 0 : displayedObjectScope;
    displayedObjectScope = 3;
}

void exitCrossPlaneTool() {
    // A tool that never started keeps the places saved at its last end.
    if (!sectionToolStarted) return;
    sectionToolStarted = false;
    for (int k = 0; k < 3; ++k) {
        CrossPlanes.savedCrossPlanePositions[k] = CrossPlanes.crossPlanePositions[k];
        CrossPlanes.savedCrossPlaneRatios[k] = CrossPlanes.crossPlaneRatios[k];
        for (int j = 0; j < 3; ++j) CrossPlanes.savedCrossPlaneNormals[k][j] = CrossPlanes.crossPlaneNormals[k][j];
    }
    saveExtents();
    setSectionDisplayBoxes(0);
    removeMenuFromMenuBar(menuCrossPlane);
    redrawMenuBar();
    syncSurfaceVisibilityWithVolumes();
    if (displayedObjectScope != 3) return;
    displayedObjectScope = scopeBeforeTool;
    redrawCut();
}

namespace {

// The item's action; the marks follow in both menus.
void runCrossPlaneItem(int16_t position) {
    switch (position) {
    case 1: case 2: case 3: {
        uint8_t& shown = DisplayFlags[flagCrossPlaneShown + position - 1];
        shown = shown ? 0 : 1;
        break;
    }
    case 5: case 6:
        CrossPlanes.crossPlaneInputByCoordinates = position == 5 ? 1 : 0;
        showToolInCoordinateBar(toolOrthogonalPlanes);
        return;
    case 7:
        resetCrossPlanePlaces();
        resetCrossPlaneNormals();
        refreshCoordinateValues();
        break;
    case 9: sectionInstantUpdate = sectionInstantUpdate ? 0 : 1; return;
    default: return;
    }
    redrawCut();
}

}  // namespace

void handleCrossPlaneMenu(int16_t position) {
    runCrossPlaneItem(position);
    if (MenuRef menu = menuHandleById(menuCrossPlane)) checkCrossPlaneMenuItems(menu);
}

void checkCrossPlaneMenuItems(PlatformMenu* menu) {
    for (int16_t k = 0; k < 3; ++k) checkMenuItemAt(menu, (int16_t)(k + 1), isCrossPlaneShown(k));
    checkMenuItemAt(menu, 5, CrossPlanes.crossPlaneInputByCoordinates != 0);
    checkMenuItemAt(menu, 6, CrossPlanes.crossPlaneInputByCoordinates == 0);
    checkMenuItemAt(menu, 9, sectionInstantUpdate != 0);
}

namespace {

// Plane k's rectangle at P_k over the extents of the two other axes; a tilted plane's face.
void crossPlaneCorners(int16_t k, double corners[4][3]) {
    if (!isCrossPlaneUntilted(k)) {
        computeCrossPlaneFaces();
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j) corners[i][j] = CrossPlanes.crossPlaneDisplayFaces[k][i][j];
        return;
    }
    int a = (k + 1) % 3, b = (k + 2) % 3;
    const double* low = modelExtents[0];
    const double* high = modelExtents[1];
    const double along[4] = {low[a], low[a], high[a], high[a]}, across[4] = {low[b], high[b], high[b], low[b]};
    for (int i = 0; i < 4; ++i) {
        corners[i][k] = CrossPlanes.crossPlanePositions[k];
        corners[i][a] = along[i];
        corners[i][b] = across[i];
    }
}

// Segments 4k to 4k + 3: the edges of plane k's rectangle on the window.
void projectCrossPlaneSegments() {
    for (int16_t k = 0; k < 3; ++k) {
        double corners[4][3];
        crossPlaneCorners(k, corners);
        int32_t window[4][2];
        for (int i = 0; i < 4; ++i) projectPointToWindow(corners[i], window[i]);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 2; ++j) {
                sectionEdgeSegments[4 * k + i][0][j] = window[i][j];
                sectionEdgeSegments[4 * k + i][1][j] = window[(i + 1) % 4][j];
            }
    }
}

void drawCrossPlaneOutline(int16_t k) {
    if (!isCrossPlaneShown(k) || !currentViewWindow) return;
    projectCrossPlaneSegments();
    beginWindowDrawing(currentViewWindow, 0);
    selectRedPen();
    for (int i = 0; i < 4; ++i) {
        moveToPoint(sectionEdgeSegments[4 * k + i][0][0], sectionEdgeSegments[4 * k + i][0][1]);
        lineToPoint(sectionEdgeSegments[4 * k + i][1][0], sectionEdgeSegments[4 * k + i][1][1]);
    }
    endWindowDrawing();
}

// The three planes' outlines during a drag: the picture shown afresh and the outlines
// drawn over it where the planes now stand.
void showCrossPlaneDragOutlines() {
    presentMainViewImage();
    for (int16_t k = 0; k < 3; ++k) drawCrossPlaneOutline(k);
}

// One pointer step: its share of axis k's extent on the screen moves the plane's ratio.
void dragCrossPlane(PixelPoint now, PixelPoint before, int16_t k) {
    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0}, a[3], b[3];
    low[k] = modelExtents[0][k];
    high[k] = modelExtents[1][k];
    projectPointToScreen(low, a, 2);
    projectPointToScreen(high, b, 2);
    double ex = b[0] - a[0], ey = b[1] - a[1], length = ex * ex + ey * ey;
    double t = length > 0 ? ((now.x - before.x) * ex + (now.y - before.y) * ey) / length : 0.0;
    CrossPlanes.crossPlaneRatios[k] += t;
    setCrossPlaneFromRatio(k);
    refreshCoordinateValues();
}

}  // namespace

namespace {

bool draggingHandle = false;
bool dragOutlinesShown = false;   // the outlines of a drag are on the window
bool pressTracked = false;        // a press is followed: the outlines at rest wait for its end

// The box edge through the near corner along axis k.
int16_t nearBoxEdge(int16_t k) {
    int K = CrossPlanes.crossPlaneNearCorner;
    return (int16_t)(4 * k + ((K >> ((k + 1) % 3)) & 1) + 2 * ((K >> ((k + 2) % 3)) & 1));
}

double distanceToSegment(PixelPoint p, const double a[2], const double b[2]) {
    double ex = b[0] - a[0], ey = b[1] - a[1], length = ex * ex + ey * ey;
    double t = length > 0 ? std::clamp(((p.x - a[0]) * ex + (p.y - a[1]) * ey) / length, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a[0] + t * ex), p.y - (a[1] + t * ey));
}

// The shown plane whose handle (its corner 2, on its near box edge) lies within 3 pixels
// of the pointer, the nearest of those edges within 5 pixels; -1 when none.
int16_t pickCrossPlaneCornerHandle(PixelPoint p) {
    computeCrossPlaneFaces();
    int16_t best = -1;
    double nearest = 5;
    for (int16_t k = 0; k < 3; ++k) {
        if (!isCrossPlaneShown(k)) continue;
        double start[3], end[3], a[3], b[3];
        crossPlaneBoxEdge(nearBoxEdge(k), start, end);
        projectPointToScreen(start, a, 2);
        projectPointToScreen(end, b, 2);
        double d = distanceToSegment(p, a, b);
        if (d <= nearest) {
            nearest = d;
            best = k;
        }
    }
    if (best < 0) return -1;
    double handle[3];
    projectPointToScreen(CrossPlanes.crossPlaneFaces[best][2], handle, 2);
    return std::hypot(p.x - handle[0], p.y - handle[1]) <= 3 ? best : -1;
}

void redrawDuringDrag() {
    dragRedrawing = 1;
    redrawGraphicView(-1, false, false);
}

// The handle drag tilts plane k along its near box edge until the pointer leaves the edge.
void trackCrossPlaneHandle(int16_t k, bool doubleClick) {
    int16_t edge = nearBoxEdge(k);
    if (doubleClick) {
        tiltCrossPlaneAlongBoxEdge(pointerState.position, edge, true);
        while (isPointerButtonDown()) pollPointerInView();
        redrawCut();
        return;
    }
    // The drag's outlines go over the picture alone, without the outlines at rest.
    if (!sectionInstantUpdate) presentMainViewImage();
    draggedCrossPlane = k;
    draggingHandle = true;
    dragOutlinesShown = false;
    // Without "Instant Update" the press itself tilts the plane to its place on the edge.
    if (!sectionInstantUpdate && tiltCrossPlaneAlongBoxEdge(pointerState.position, edge, false)) {
        showCrossPlaneDragOutlines();
        dragOutlinesShown = true;
    }
    drawCrossPlaneHandleMarker(-1);
    drawCrossPlaneHandleMarker(k);
    PixelPoint last = pointerState.position;
    bool onEdge = true;
    while (isPointerButtonDown()) {
        PixelPoint now = pollPointerInView();
        if (!onEdge || (now.x == last.x && now.y == last.y)) continue;
        last = now;
        // Without "Instant Update" the tilted planes show as outlines only, drawn afresh over
        // the picture at each step, the marker with them. A pointer off the edge leaves the
        // plane, and its outlines, as they were.
        onEdge = tiltCrossPlaneAlongBoxEdge(now, edge, false);
        if (!onEdge) continue;
        if (!sectionInstantUpdate) {
            showCrossPlaneDragOutlines();
            dragOutlinesShown = true;
            drawCrossPlaneHandleMarker(-1);
        }
        if (sectionInstantUpdate) {
            redrawDuringDrag();
            drawCrossPlaneHandleMarker(-1);
        }
        drawCrossPlaneHandleMarker(k);
    }
    drawCrossPlaneHandleMarker(-1);
    draggingHandle = false;
    dragOutlinesShown = false;
    draggedCrossPlane = -1;
    dragRedrawing = 0;
    redrawCut();
}

// The drag of a tilt by a face edge or of a move through a face: `step` puts the plane
// for the pointer; without "Instant Update" the step is taken once at the press and the
// three planes' outlines follow the pointer, drawn afresh over the picture at each step,
// the cut redrawn at the release.
template <typename Step>
void trackCrossPlaneFaceDrag(int16_t k, PixelPoint press, Step step) {
    draggedCrossPlane = k;
    dragOutlinesShown = false;
    if (!sectionInstantUpdate) {
        step(press);
        showCrossPlaneDragOutlines();
        dragOutlinesShown = true;
    }
    PixelPoint last = press;
    while (isPointerButtonDown()) {
        PixelPoint now = pollPointerInView();
        if (now.x == last.x && now.y == last.y) continue;
        last = now;
        if (sectionInstantUpdate) {
            step(now);
            redrawDuringDrag();
            drawCrossPlaneOutline(k);
            continue;
        }
        step(now);
        showCrossPlaneDragOutlines();
    }
    dragOutlinesShown = false;
    draggedCrossPlane = -1;
    dragRedrawing = 0;
    redrawCut();
}

// The OpenGL press: a plane's handle, then an outer edge of its face (tilting it about the
// face's other edges), then the face itself (moving it along its normal); a press on an
// outline edge off the faces moves the plane along its axis as without OpenGL.
bool trackCrossPlaneMouseOpenGl(PixelPoint start, bool doubleClick) {
    clipOutlineShown = 0;
    int16_t handle = pickCrossPlaneCornerHandle(start);
    if (handle >= 0) {
        trackCrossPlaneHandle(handle, doubleClick);
        return true;
    }
    bool freeSetting = toolState[wordClipPlaneValueShown] == 0;
    int16_t edge = freeSetting ? pickCrossPlaneEdge(start) : (int16_t)-1;
    if (edge >= 0) {
        double pressCorners[4][3];
        std::copy(&CrossPlanes.crossPlaneFaces[edge / 2][0][0], &CrossPlanes.crossPlaneFaces[edge / 2][0][0] + 12,
                  &pressCorners[0][0]);
        trackCrossPlaneFaceDrag((int16_t)(edge / 2), start,
                                [&](PixelPoint now) { tiltCrossPlaneByEdge(start, now, pressCorners, edge); });
        return true;
    }
    int16_t face = pickCrossPlaneFace(start);
    if (face >= 0) {
        double pressP[3];
        std::copy(CrossPlanes.crossPlanePositions, CrossPlanes.crossPlanePositions + 3, pressP);
        trackCrossPlaneFaceDrag(face, start, [&](PixelPoint now) { moveCrossPlaneOpenGl(start, now, pressP, face); });
        return true;
    }
    return false;
}

// One press of the tool, followed to its release. True when a double click came meanwhile:
// its second press went to this loop and is taken as a press of its own.
bool trackCrossPlanePress() {
    PixelPoint start = pointerState.position;
    bool doubleClick = takeDoubleClickFlag();
    computeNodeExtents();
    if (isOpenGlDrawing()) {
        if (trackCrossPlaneMouseOpenGl(start, doubleClick)) return pointerState.doubleClickFlag != 0;
    } else if (int16_t handle = pickCrossPlaneCornerHandle(start); handle >= 0) {
        trackCrossPlaneHandle(handle, doubleClick);
        return pointerState.doubleClickFlag != 0;
    }
    projectCrossPlaneSegments();
    int32_t p[2] = {start.x, start.y};
    int16_t segment = pickScreenEdge(p, 0, 12);
    auto k = (int16_t)(segment / 4);
    if (segment < 0 || !isCrossPlaneShown(k)) {
        while (isPointerButtonDown()) pollPointerInView();
        return pointerState.doubleClickFlag != 0;
    }
    draggedCrossPlane = k;
    drawCrossPlaneOutline(k);
    PixelPoint last = start;
    while (isPointerButtonDown()) {
        PixelPoint now = pollPointerInView();
        if (now.x == last.x && now.y == last.y) continue;
        dragCrossPlane(now, last, k);
        if (sectionInstantUpdate) redrawDuringDrag();
        drawCrossPlaneOutline(k);
        last = now;
    }
    draggedCrossPlane = -1;
    dragRedrawing = 0;
    redrawCut();
    return pointerState.doubleClickFlag != 0;
}

}  // namespace

void trackCrossPlaneMouse() {
    pressTracked = true;
    bool again = true;
    while (again) {
        again = trackCrossPlanePress();
    }
    pressTracked = false;
    // The release's redraw came while the press was followed.
    redrawCrossPlaneOverlay();
}

void redrawCrossPlaneOverlay() {
    // OpenGL frames draw the outlines themselves.
    if (isOpenGlDrawing() || pressTracked || draggedCrossPlane >= 0 || toolState[wordCurrentTool] != toolOrthogonalPlanes)
        return;
    for (int16_t k = 0; k < 3; ++k) drawCrossPlaneOutline(k);
}

void redrawCrossPlaneDragOutline() {
    if (draggedCrossPlane < 0) {
        redrawCrossPlaneOverlay();
        return;
    }
    // The repaint put the picture back without the marker and the outlines.
    if (dragOutlinesShown)
        for (int16_t k = 0; k < 3; ++k) drawCrossPlaneOutline(k);
    if (!draggingHandle) {
        if (!dragOutlinesShown) drawCrossPlaneOutline(draggedCrossPlane);
        return;
    }
    drawCrossPlaneHandleMarker(-1);
    drawCrossPlaneHandleMarker(draggedCrossPlane);
}

void applyCrossPlaneInput(const double values[3]) {
    computeNodeExtents();
    for (int16_t k = 0; k < 3; ++k) {
        if (CrossPlanes.crossPlaneInputByCoordinates) {
            CrossPlanes.crossPlanePositions[k] = values[k];
            setCrossPlaneFromCoordinate(k);
        } else {
            CrossPlanes.crossPlaneRatios[k] = values[k];
            setCrossPlaneFromRatio(k);
        }
    }
    refreshCoordinateValues();
    redrawCut();
}

// Tilting. Vectors here are always three components, whatever CoordinateCount is.
namespace {

double dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void cross3(const double a[3], const double b[3], double out[3]) {
    double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    for (int j = 0; j < 3; ++j) out[j] = r[j];
}

void unit3(double v[3]) {
    double length = std::sqrt(dot3(v, v));
    if (length > 1e-300)
        for (int j = 0; j < 3; ++j) v[j] /= length;
}

// The depth component of a model direction in the view, larger toward the viewer.
double viewDepthOf(const double v[3]) {
    double view[3];
    rotateToView(v, view, 3);
    return view[2];
}

// The new normal k keeps the side of the old one.
void takeNormalKeepingSide(int16_t k, double n[3]) {
    unit3(n);
    double* old = CrossPlanes.crossPlaneNormals[k];
    double sign = dot3(n, old) < 0 ? -1.0 : 1.0;
    for (int j = 0; j < 3; ++j) old[j] = sign * n[j];
}

PixelPoint cornerOnWindow(const double point[3]) {
    int32_t w[2];
    projectPointToWindow(point, w);
    return PixelPoint{w[0], w[1]};
}

}  // namespace

void crossPlaneBoxCorner(int16_t c, double point[3]) {
    for (int j = 0; j < 3; ++j) point[j] = (c >> j) & 1 ? modelExtents[1][j] : modelExtents[0][j];
}

void crossPlaneBoxEdge(int16_t edge, double start[3], double end[3]) {
    int k = edge / 4, m = edge % 4;
    int c = ((m & 1) << ((k + 1) % 3)) | (((m >> 1) & 1) << ((k + 2) % 3));
    crossPlaneBoxCorner((int16_t)c, start);
    crossPlaneBoxCorner((int16_t)(c | (1 << k)), end);
}

void crossPlaneOutlinesGl() {
    computeCrossPlaneFaces();
    int16_t kept = currentPenColor;
    currentPenColor = penCodeRed;
    applyPenColorToGl();
    // Like the outlines drawn on the window, nothing hides them.
    GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    for (int16_t k = 0; k < 3; ++k) {
        if (!isCrossPlaneShown(k)) continue;
        glBegin(GL_LINE_LOOP);
        for (int i = 0; i < 4; ++i) {
            double p[3];
            for (int j = 0; j < 3; ++j)
                p[j] = CrossPlanes.crossPlaneDisplayFaces[k][i][j] - (coordinatesCentred ? ViewState.viewOrigin[j] : 0.0);
            glVertex3dv(p);
        }
        glEnd();
    }
    if (depthTest) glEnable(GL_DEPTH_TEST);
    currentPenColor = kept;
    applyPenColorToGl();
}

void computeCrossPlaneFaces() {
    const double* P = CrossPlanes.crossPlanePositions;
    double(*n)[3] = CrossPlanes.crossPlaneNormals;
    // The near corner: the end of every edge along axis k on the viewer's side of plane k.
    int16_t counts[8] = {};
    double depth[3];
    bool found = false;
    for (int16_t k = 0; k < 3; ++k) {
        depth[k] = viewDepthOf(n[k]);
        for (int16_t m = 0; m < 4; ++m) {
            int c = ((m & 1) << ((k + 1) % 3)) | (((m >> 1) & 1) << ((k + 2) % 3));
            if (depth[k] >= 0) c |= 1 << k;
            if (++counts[c] == 3 && !found) {
                CrossPlanes.crossPlaneNearCorner = (int16_t)c;
                found = true;
            }
        }
    }
    const int16_t K = CrossPlanes.crossPlaneNearCorner;
    double corners[8][3], distance[8][3];
    for (int16_t c = 0; c < 8; ++c) {
        crossPlaneBoxCorner(c, corners[c]);
        for (int16_t k = 0; k < 3; ++k) distance[c][k] = crossPlaneDistance(k, corners[c]);
    }
    double(*faces)[4][3] = CrossPlanes.crossPlaneFaces;
    double farEnd[3];
    for (int a = 0; a < 3; ++a) {
        int start = K & ~(1 << a), end = K | (1 << a);
        double span = distance[end][a] - distance[start][a];
        // A plane along the edge meets it nowhere: its middle stands in.
        double t = std::fabs(span) > 1e-300 ? distance[end][a] / span : 0.5;
        for (int j = 0; j < 3; ++j) faces[a][2][j] = t * corners[start][j] + (1 - t) * corners[end][j];
        farEnd[a] = corners[K ^ (1 << a)][a];
    }
    double reach[3][3];
    for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < 3; ++j) faces[k][0][j] = P[j];
        double face = depth[k] <= 0 ? modelExtents[0][k] : modelExtents[1][k];
        double t = std::fabs(n[k][k]) > 1e-300 ? (face - P[k]) / n[k][k] : 0.0;
        for (int j = 0; j < 3; ++j) reach[k][j] = P[j] + t * n[k][j];
    }
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) {
            faces[k][1][j] = reach[(k + 1) % 3][j];
            faces[k][3][j] = reach[(k + 2) % 3][j];
        }
    double(*shown)[4][3] = CrossPlanes.crossPlaneDisplayFaces;
    std::copy(&faces[0][0][0], &faces[0][0][0] + 36, &shown[0][0][0]);
    for (int k = 0; k < 3; ++k) {
        if (isCrossPlaneShown((int16_t)k)) continue;
        int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
        const double* toward[4] = {faces[k1][3], faces[k2][2], corners[K], faces[k1][2]};
        for (int i = 0; i < 4; ++i) {
            double* c = shown[k][i];
            double across = c[k] - corners[K][k];
            if (std::fabs(across) < 1e-300) continue;
            double f = (farEnd[k] - corners[K][k]) / across;
            for (int j = 0; j < 3; ++j) c[j] = f * c[j] + (1 - f) * toward[i][j];
        }
        for (int j = 0; j < 3; ++j) {
            shown[k1][0][j] = shown[k2][0][j] = shown[k][0][j];
            shown[k1][1][j] = shown[k][3][j];
            shown[k2][3][j] = shown[k][1][j];
        }
    }
}

bool tiltCrossPlaneAlongBoxEdge(PixelPoint pointer, int16_t edge, bool reset) {
    auto k = (int16_t)(edge / 4);
    double start[3], end[3], t = 0.5;
    crossPlaneBoxEdge(edge, start, end);
    if (!reset) {
        double a[3], b[3];
        projectPointToScreen(start, a, 2);
        projectPointToScreen(end, b, 2);
        double u[2] = {b[0] - a[0], b[1] - a[1]}, length = std::hypot(u[0], u[1]);
        if (length <= 0) return false;
        u[0] /= length;
        u[1] /= length;
        double dx = pointer.x - a[0], dy = pointer.y - a[1];
        double along = dx * u[0] + dy * u[1], aside = dx * u[1] - dy * u[0];
        if (std::fabs(aside) > 5 || along < 0 || along > length) return false;
        t = along / length;
    }
    double* n = CrossPlanes.crossPlaneNormals[k];
    double d[3], w[3], axis[3] = {0, 0, 0}, normal[3];
    axis[k] = 1;
    for (int j = 0; j < 3; ++j) d[j] = (1 - t) * start[j] + t * end[j] - CrossPlanes.crossPlanePositions[j];
    unit3(d);
    cross3(axis, d, w);
    cross3(d, w, normal);
    takeNormalKeepingSide(k, normal);
    double* n1 = CrossPlanes.crossPlaneNormals[(k + 1) % 3];
    double* n2 = CrossPlanes.crossPlaneNormals[(k + 2) % 3];
    cross3(n, n1, n2);
    unit3(n2);
    cross3(n2, n, n1);
    computeCrossPlaneFaces();
    return true;
}

void tiltCrossPlaneByEdge(PixelPoint press, PixelPoint pointer, const double pressCorners[4][3], int16_t handle) {
    auto k = (int16_t)(handle / 2);
    int j = handle - 2 * k;
    double scale = ViewState.mainScale;
    if (!(scale > 0)) return;
    const double* image = ViewState.scaledView[k];
    double t = ((pointer.x - press.x) * image[0] + (pointer.y - press.y) * image[1]) / (scale * scale);
    double corners[4][3];
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) corners[i][c] = pressCorners[i][c];
    for (int i = j + 1; i <= j + 2; ++i) corners[i][k] += t;
    const double* P = CrossPlanes.crossPlanePositions;
    const double* a = j == 0 ? P : corners[2];
    const double* b = j == 0 ? corners[1] : corners[3];
    const double* c = j == 0 ? corners[2] : P;
    double u[3], v[3], normal[3];
    for (int i = 0; i < 3; ++i) {
        u[i] = b[i] - a[i];
        v[i] = c[i] - a[i];
    }
    cross3(u, v, normal);
    takeNormalKeepingSide(k, normal);
    double* n = CrossPlanes.crossPlaneNormals[k];
    double* n1 = CrossPlanes.crossPlaneNormals[(k + 1) % 3];
    double* n2 = CrossPlanes.crossPlaneNormals[(k + 2) % 3];
    if (j == 0) {
        cross3(n2, n, n1);
        unit3(n1);
        cross3(n, n1, n2);
        unit3(n2);
    } else {
        cross3(n, n1, n2);
        unit3(n2);
        cross3(n2, n, n1);
        unit3(n1);
    }
    computeCrossPlaneFaces();
}

void drawCrossPlaneHandleMarker(int16_t k) {
    int32_t* marker = CrossPlanes.crossPlaneHandleMarker;
    if (k < 0) {
        marker[0] = marker[1] = -10000;
        return;
    }
    if (!currentViewWindow) return;
    beginWindowDrawing(currentViewWindow, 0);
    setXorPenMode();
    selectGreenPen();
    auto square = [](int32_t x, int32_t y) { drawRectangleOutline(x - 3, y - 3, x + 4, y + 4); };
    if (marker[0] > -1000) square(marker[0], marker[1]);
    PixelPoint at = cornerOnWindow(CrossPlanes.crossPlaneFaces[k][2]);
    square(at.x, at.y);
    marker[0] = at.x;
    marker[1] = at.y;
    setCopyPenMode();
    endWindowDrawing();
}

namespace {

void screenOf(const double point[3], double screen[3]) { projectPointToScreen(point, screen, 3); }

}  // namespace

int16_t pickCrossPlaneEdge(PixelPoint p) {
    computeCrossPlaneFaces();
    int16_t best = -1;
    double nearest = 5;
    for (int16_t k = 0; k < 3; ++k) {
        if (!isCrossPlaneShown(k)) continue;
        for (int16_t j = 0; j < 2; ++j) {
            double a[3], b[3];
            screenOf(CrossPlanes.crossPlaneDisplayFaces[k][1 + j], a);
            screenOf(CrossPlanes.crossPlaneDisplayFaces[k][2 + j], b);
            double d = distanceToSegment(p, a, b);
            if (d <= nearest) {
                nearest = d;
                best = (int16_t)(2 * k + j);
            }
        }
    }
    return best;
}

int16_t pickCrossPlaneFace(PixelPoint p) {
    computeCrossPlaneFaces();
    static const int triangles[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 1, 3}, {1, 2, 3}};
    int16_t best = -1;
    double nearest = -1e29;
    for (int16_t k = 0; k < 3; ++k) {
        if (!isCrossPlaneShown(k)) continue;
        double corner[4][3];
        for (int i = 0; i < 4; ++i) screenOf(CrossPlanes.crossPlaneDisplayFaces[k][i], corner[i]);
        for (const auto& t : triangles) {
            const double* a = corner[t[0]];
            const double* b = corner[t[1]];
            const double* c = corner[t[2]];
            double det = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
            if (std::fabs(det) < 1e-12) continue;
            double wb = ((p.x - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (p.y - a[1])) / det;
            double wc = ((b[0] - a[0]) * (p.y - a[1]) - (p.x - a[0]) * (b[1] - a[1])) / det;
            double wa = 1 - wb - wc;
            if (wa < 0 || wb < 0 || wc < 0) continue;
            double depth = wa * a[2] + wb * b[2] + wc * c[2];
            if (depth > nearest) {
                nearest = depth;
                best = k;
            }
        }
    }
    return best;
}

void moveCrossPlaneOpenGl(PixelPoint press, PixelPoint pointer, const double pressP[3], int16_t k) {
    const double* n = CrossPlanes.crossPlaneNormals[k];
    double s[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s[i] += n[j] * ViewState.scaledView[j][i];
    double length = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    if (length < 1e-5) return;
    double t = ((pointer.x - press.x) * s[0] / length + (pointer.y - press.y) * s[1] / length) / length;
    double* P = CrossPlanes.crossPlanePositions;
    for (int j = 0; j < 3; ++j) P[j] = pressP[j] + t * n[j];
    // The ratios follow P; P itself may leave the box.
    for (int16_t j = 0; j < 3; ++j) {
        double span = modelExtents[1][j] - modelExtents[0][j];
        if (span > 0) CrossPlanes.crossPlaneRatios[j] = (P[j] - modelExtents[0][j]) / span;
    }
    CrossPlanes.crossPlaneRatios[k] = std::clamp(CrossPlanes.crossPlaneRatios[k], 0.0, 1.0);
    refreshCoordinateValues();
    computeCrossPlaneFaces();
}
