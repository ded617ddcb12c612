// The view box round the model: built from the model extents, projected about its own
// centre where the view puts that centre, its edges classified by the farthest corner,
// edges seen end-on and faces seen edge-on.
// LEAST: the Aerial View's box, the selection extents of the move and scale tools, the
// shifted and scaled drawings, the OpenGL box of the section displays and the rotate
// tool's face pick and edge drag are not built; the rotate tool draws the box into the
// view's image so that repaints keep it.
#include "graphics/view_box.h"

#include "graphics/gl_view.h"
#include "graphics/model_drawing.h"
#include "graphics/render_switches.h"
#include "graphics/stock_pens.h"
#include "graphics/view_projection.h"
#include "geometry/geometry_kernel.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "shell/coordinate_bar.h"
#include "shell/coordinate_input.h"
#include "shell/main_view_image.h"
#include "shell/tool_state.h"
#include "shell/view_windows.h"

#include <cmath>
#include <utility>

ViewBoxRecord ViewBox = {};

namespace {

constexpr double pi = 3.14159265358979323846;

// Corner k of the box: x, y, z each 0 at the minimum, 1 at the maximum.
const uint8_t cornerAt[8][3] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
struct EdgeSpec {
    int8_t a, b, group, sign;   // angle: a multiple of pi plus sign times the group's angle
    double turns;
};
const EdgeSpec edgeSpecs[12] = {{0, 1, 0, -1, 1}, {4, 5, 0, 1, 1}, {7, 6, 0, -1, 2}, {3, 2, 0, 1, 0},
                                {5, 6, 1, -1, 1}, {4, 7, 1, 1, 1}, {0, 3, 1, -1, 2}, {1, 2, 1, 1, 0},
                                {7, 3, 2, -1, 1}, {4, 0, 2, 1, 1}, {5, 1, 2, -1, 2}, {6, 2, 2, 1, 0}};
const int8_t faceCorners[6][4] = {{0, 1, 2, 3}, {1, 5, 6, 2}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 0, 4, 5}, {3, 2, 6, 7}};
const int8_t faceEdges[6][4] = {{0, 7, 3, 6}, {10, 4, 11, 7}, {1, 5, 2, 4}, {9, 6, 8, 5}, {0, 9, 1, 10}, {3, 11, 2, 8}};

bool cornersReady = false;

void ensureCornerSlots() {
    if (cornersReady) return;
    for (int k = 0; k < 8; ++k) ViewBox.corners[k] = &ViewBox.cornerRecords[k];
    cornersReady = true;
}

int16_t pixelOf(double v) { return (int16_t)(int32_t)std::trunc(v); }

bool endsAtFarCorner(const ViewBoxEdge& e) { return e.a == ViewBox.corners[0] || e.b == ViewBox.corners[0]; }

// A face seen edge-on shows as a line: two of its edges are hidden by the corner depths.
void hideEdgesOfEdgeOnFace(ViewBoxFace& f) {
    int16_t p[3][3];
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) p[k][i] = pixelOf(f.corners[k]->screen[i]);
    int run = std::abs(p[0][0] - p[1][0]) > std::abs(p[0][1] - p[1][1]) ? 0 : 1, other = 1 - run;
    double s1 = (double)(p[0][other] - p[1][other]) / (double)(p[0][run] - p[1][run]);
    double s2 = (double)(p[1][other] - p[2][other]) / (double)(p[1][run] - p[2][run]);
    double difference = std::fabs(std::fabs(s1) - std::fabs(s2));
    if (!(difference > 0.001)) {   // also when it is not a number
        int16_t d0 = p[0][2], d1 = p[1][2], d2 = p[2][2];
        int hide[2];
        if (d0 > d1) hide[0] = d1 > d2 ? 1 : 0, hide[1] = d1 > d2 ? 2 : 1;
        else hide[0] = d1 > d2 ? 2 : 0, hide[1] = 3;
        for (int h : hide) f.edges[h]->visible = 0;
    }
}

void drawEdgeLine(const ViewBoxEdge& e) {
    moveToPoint(pixelOf(e.a->screen[0]), pixelOf(e.a->screen[1]));
    lineToPoint(pixelOf(e.b->screen[0]), pixelOf(e.b->screen[1]));
}

}  // namespace

void buildViewBox(int16_t) {
    ensureCornerSlots();
    keepModelCentreFixedOnScreen();
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0}, span[3];
    for (int i = 0; i < CoordinateCount && i < 3; ++i) lo[i] = modelExtents[0][i], hi[i] = modelExtents[1][i];
    for (int i = 0; i < 3; ++i) {
        span[i] = hi[i] - lo[i];
        if (span[i] < 1e-6) {
            hi[i] += 1e-6;
            lo[i] -= 1e-6;
            span[i] = 2e-10;
        }
        ViewBox.boxCentre[i] = (lo[i] + hi[i]) * 0.5;
    }
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < 3; ++i) ViewBox.corners[k]->point[i] = cornerAt[k][i] ? hi[i] : lo[i];
    // The angle of each group is taken in the plane of the two other axes in cyclic order.
    const double groupAngle[3] = {std::atan(span[2] / span[1]), std::atan(span[0] / span[2]), std::atan(span[1] / span[0])};
    const double groupRadius[3] = {0.5 * std::sqrt(span[1] * span[1] + span[2] * span[2]),
                                   0.5 * std::sqrt(span[2] * span[2] + span[0] * span[0]),
                                   0.5 * std::sqrt(span[0] * span[0] + span[1] * span[1])};
    for (int e = 0; e < 12; ++e) {
        const EdgeSpec& s = edgeSpecs[e];
        ViewBoxEdge& edge = ViewBox.edges[e];
        edge.a = ViewBox.corners[s.a];
        edge.b = ViewBox.corners[s.b];
        edge.group = s.group;
        edge.angle = s.turns * pi + s.sign * groupAngle[s.group];
        edge.radius = groupRadius[s.group];
        edge.visible = 1;
    }
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 4; ++k) {
            ViewBox.faces[f].corners[k] = ViewBox.corners[faceCorners[f][k]];
            ViewBox.faces[f].edges[k] = &ViewBox.edges[faceEdges[f][k]];
        }
    double centre[3], origin[3];
    projectPointToScreen(ViewBox.boxCentre, centre, 2);
    projectPointToScreen(ViewState.viewOrigin, origin, 2);
    for (int i = 0; i < 2; ++i) ViewBox.boxPanOffset[i] = ViewState.panOffset[i] + centre[i] - origin[i];
}

void projectViewBoxCorners() {
    ensureCornerSlots();
    double origin[3], pan[2] = {ViewState.panOffset[0], ViewState.panOffset[1]};
    for (int i = 0; i < 3; ++i) origin[i] = ViewState.viewOrigin[i];
    for (int i = 0; i < 3; ++i) ViewState.viewOrigin[i] = ViewBox.boxCentre[i];
    ViewState.panOffset[0] = ViewBox.boxPanOffset[0];
    ViewState.panOffset[1] = ViewBox.boxPanOffset[1];
    for (ViewBoxCorner& c : ViewBox.cornerRecords) {
        c.screen[2] = 0.0;
        projectPointToScreen(c.point, c.screen, CoordinateCount);
    }
    ViewBox.boxCentreOnScreen[2] = 0.0;
    projectPointToScreen(ViewBox.boxCentre, ViewBox.boxCentreOnScreen, CoordinateCount);
    for (int i = 0; i < 3; ++i) ViewState.viewOrigin[i] = origin[i];
    ViewState.panOffset[0] = pan[0];
    ViewState.panOffset[1] = pan[1];
    // The farthest corner first.
    for (int gap : {4, 2, 1})
        for (int i = gap; i < 8; ++i)
            for (int j = i - gap; j >= 0 && ViewBox.corners[j]->screen[2] > ViewBox.corners[j + gap]->screen[2]; j -= gap)
                std::swap(ViewBox.corners[j], ViewBox.corners[j + gap]);
}

void classifyViewBoxEdges() {
    // A group whose edges are seen end-on, as points.
    int16_t endOn = -1;
    for (int e : {0, 4, 8}) {
        const ViewBoxEdge& edge = ViewBox.edges[e];
        if (pixelOf(edge.a->screen[0]) == pixelOf(edge.b->screen[0]) &&
            pixelOf(edge.a->screen[1]) == pixelOf(edge.b->screen[1]))
            endOn = edge.group;
    }
    for (ViewBoxEdge& edge : ViewBox.edges) edge.visible = endsAtFarCorner(edge) || edge.group == endOn ? 0 : 1;
    for (ViewBoxFace& f : ViewBox.faces) {
        if (f.edges[0]->group == endOn) {
            if (f.corners[0]->screen[2] <= f.corners[1]->screen[2]) f.edges[3]->visible = 0;
            else f.edges[1]->visible = 0;
        } else if (f.edges[1]->group == endOn) {
            if (f.corners[2]->screen[2] <= f.corners[1]->screen[2]) f.edges[2]->visible = 0;
            else f.edges[0]->visible = 0;
        } else {
            hideEdgesOfEdgeOnFace(f);
        }
    }
}

void markFrontFaces() {
    for (ViewBoxFace& f : ViewBox.faces) {
        f.front = 1;
        for (ViewBoxCorner* c : f.corners)
            if (c == ViewBox.corners[0]) f.front = 0;
    }
}

void drawVisibleViewBoxEdges(uint8_t mode) {
    if (!currentViewWindow) return;
    beginWindowDrawing(currentViewWindow, mode == 1 ? 0 : 2);
    selectBluePen();
    for (const ViewBoxEdge& e : ViewBox.edges)
        if (e.visible) drawEdgeLine(e);
    selectForegroundPenAndBrush();
    endWindowDrawing();
}

void drawAllViewBoxEdges() {
    if (openGlOn || !currentViewWindow) return;
    beginWindowDrawing(currentViewWindow, 0);
    selectBluePen();
    setCopyPenMode();
    for (const ViewBoxEdge& e : ViewBox.edges) drawEdgeLine(e);
    selectForegroundPenAndBrush();
    endWindowDrawing();
}

void drawRotateToolViewBox() {
    if (!currentViewWindow) return;
    buildViewBox(0);
    projectViewBoxCorners();
    classifyViewBoxEdges();
    markFrontFaces();
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    selectBluePen();
    setCopyPenMode();
    for (const ViewBoxEdge& e : ViewBox.edges)
        if (e.visible) drawEdgeLine(e);
    selectForegroundPenAndBrush();
    copyDcToMainViewWindow(ViewCanvas.dc);
}

void startFaceTurnMode() {
    showToolInCoordinateBar(toolTrackball);
    buildViewBox(0);
    projectViewBoxCorners();
    classifyViewBoxEdges();
    markFrontFaces();
    drawAllViewBoxEdges();
}

void leaveFaceTurnMode() {
    closeCoordinateInputBox();
    updateScaledViewMatrix();
    keepModelCentreFixedOnScreen();
    setPixelOrthoProjection();
    redrawGraphicView(1, true, false);
    resetCoordinateBar();
}
