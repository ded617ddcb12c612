// The clipping plane and the least form of its tool: placed normal to an axis, moved by a
// typed coordinate or by dragging its outline, and the choice of how OpenGL shows the cut.
#include "results/clipping_plane.h"

#include "graphics/model_drawing.h"
#include "graphics/render_switches.h"
#include "graphics/gl_pen_colours.h"
#include "graphics/stock_pens.h"
#include "graphics/view_box.h"
#include "graphics/view_projection.h"
#include "geometry/point_in_shape.h"
#include "geometry/screen_picking.h"
#include "model/element_shapes.h"
#include "model/model_records.h"
#include "platform/drawing_primitives.h"
#include "shell/command_dispatch.h"
#include "platform/drawing_targets.h"
#include "results/cross_planes.h"
#include "shell/coordinate_bar.h"
#include "shell/main_loop.h"
#include "shell/pointer_polling.h"
#include "shell/tool_state.h"
#include "shell/view_windows.h"

#include <GL/gl.h>

#include <cmath>

ClippingPlaneRecord ClippingPlane = {{1, 0, 0}, {0, 0, 0}};
int16_t clipDisplayMode = 0;
uint8_t clipOutlineShown = 0, dragRedrawing = 0;
int32_t sectionEdgeSegments[16][2][2] = {};

namespace {

int16_t scopeBeforeTool = 0;

void redrawCut() { redrawGraphicView(-1, false, true); }

void placeNormalToLongestAxis() {
    computeNodeExtents();
    int16_t longest = 0;
    for (int16_t k = 1; k < 3; ++k)
        if (modelExtents[1][k] - modelExtents[0][k] > modelExtents[1][longest] - modelExtents[0][longest]) longest = k;
    setClipPlaneNormalToAxis(longest, 0.5 * (modelExtents[0][longest] + modelExtents[1][longest]));
}

void placeNormalToAxis(int16_t axis) {
    computeNodeExtents();
    setClipPlaneNormalToAxis(axis, 0.5 * (modelExtents[0][axis] + modelExtents[1][axis]));
}

}  // namespace

double clipPlaneDistance(const double p[3]) {
    double s = 0;
    for (int j = 0; j < 3; ++j) s += ClippingPlane.normal[j] * (p[j] - ClippingPlane.point[j]);
    return s;
}

void setClipPlaneNormalToAxis(int16_t axis, double value) {
    for (int j = 0; j < 3; ++j) {
        ClippingPlane.normal[j] = j == axis ? 1.0 : 0.0;
        ClippingPlane.point[j] = j == axis ? value : 0.0;
    }
    clipPlanePosition = value;
}

int16_t splitElementIntoTetrahedra(const Element* e, Node* t[6][4]) {
    Node* const* n = e->nodes;
    auto put = [&](int16_t k, int a, int b, int c, int d) {
        t[k][0] = n[a], t[k][1] = n[b], t[k][2] = n[c], t[k][3] = n[d];
    };
    switch (e->shapeCode) {
    case shapeTetra4: put(0, 0, 1, 2, 3); return 1;
    case shapeWedge6:
        put(0, 0, 1, 2, 3), put(1, 1, 2, 3, 4), put(2, 2, 3, 4, 5);
        return 3;
    case shapeHexa8:
        // Six tetrahedra around the diagonal 0-6; neighbours split their shared sides alike.
        put(0, 0, 1, 2, 6), put(1, 0, 2, 3, 6), put(2, 0, 3, 7, 6), put(3, 0, 7, 4, 6), put(4, 0, 4, 5, 6),
            put(5, 0, 5, 1, 6);
        return 6;
    default: return 0;
    }
}

int16_t getElementFaceTriangles(const Element* e, Node* out[12][3]) {
    static const int8_t tetra[4][3] = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}};
    static const int8_t wedge[8][3] = {{0, 2, 1}, {3, 4, 5}, {0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 4}, {2, 0, 3}, {2, 3, 5}};
    static const int8_t hexa[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                       {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    const int8_t(*table)[3] = nullptr;
    int16_t count = 0;
    switch (e->shapeCode) {
    case shapeTetra4: table = tetra, count = 4; break;
    case shapeWedge6: table = wedge, count = 8; break;
    case shapeHexa8: table = hexa, count = 12; break;
    default: return 0;
    }
    for (int16_t f = 0; f < count; ++f)
        for (int k = 0; k < 3; ++k) out[f][k] = e->nodes[table[f][k]];
    return count;
}

int16_t pickScreenEdge(const int32_t point[2], int16_t first, int16_t last) {
    int32_t limit = 10;
    int16_t best = -1;
    for (int16_t s = first; s < last; ++s) {
        int32_t d = measurePixelDistanceToSegment(point, sectionEdgeSegments[s][0], sectionEdgeSegments[s][1], limit);
        if (d < 0 || d > limit || (best >= 0 && d == limit)) continue;
        limit = d;
        best = s;
    }
    return best;
}

namespace {

int16_t clipPlaneAxis() {
    int16_t axis = 0;
    for (int16_t k = 1; k < 3; ++k)
        if (std::fabs(ClippingPlane.normal[k]) > std::fabs(ClippingPlane.normal[axis])) axis = k;
    return axis;
}

// The corners on the window and the quadrilateral's segments 12-15.
void projectClipPlaneCorners(int32_t window[4][2]) {
    double corners[4][3];
    computeClipPlaneCorners(corners);
    for (int i = 0; i < 4; ++i) projectPointToWindow(corners[i], window[i]);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j) {
            sectionEdgeSegments[12 + i][0][j] = window[i][j];
            sectionEdgeSegments[12 + i][1][j] = window[(i + 1) % 4][j];
        }
}

// Whether the press takes the plane: near a corner, on an edge of the quadrilateral or inside it.
bool pressTakesClipPlane(const int32_t p[2]) {
    int32_t window[4][2];
    projectClipPlaneCorners(window);
    int32_t best = 4;
    for (auto& corner : window)
        if (updateNearestPixelDistance(p, corner, &best)) return true;
    if (pickScreenEdge(p, 12, 16) >= 0) return true;
    double at[2] = {(double)p[0], (double)p[1]}, c[4][2], w[3];
    for (int i = 0; i < 4; ++i) c[i][0] = window[i][0], c[i][1] = window[i][1];
    auto inside = [&](int a, int b, int d) {
        return computeBarycentricCoordinates(c[a], c[b], c[d], at, w) && w[0] >= 0 && w[1] >= 0 && w[2] >= 0;
    };
    return inside(0, 1, 2) || inside(0, 2, 3);
}

// One pointer step: the plane moves along its axis by the step's share of the box edge
// of that axis on the screen, in units of the model's extent.
void dragClipPlane(PixelPoint now, PixelPoint before) {
    if (!sectionInstantUpdate && clipOutlineShown) drawClipPlaneOutlineXor(0);
    clipOutlineShown = 1;
    int16_t k = clipPlaneAxis();
    double low[3], high[3], a[3], b[3];
    viewBoxEdgeStart((int16_t)(4 * k), low);
    for (int j = 0; j < 3; ++j) high[j] = low[j];
    high[k] = modelExtents[1][k];
    projectPointToScreen(low, a, 2);
    projectPointToScreen(high, b, 2);
    double ex = b[0] - a[0], ey = b[1] - a[1], length = ex * ex + ey * ey;
    if (length > 0) {
        double t = ((now.x - before.x) * ex + (now.y - before.y) * ey) / length;
        double step = t * (modelExtents[1][k] - modelExtents[0][k]);
        for (int j = 0; j < 3; ++j) ClippingPlane.point[j] += step * (j == k ? 1.0 : 0.0);
        if (ClippingPlane.normal[k] == 1.0) clipPlanePosition = ClippingPlane.point[k];
        if (toolState[wordClipPlaneValueShown] >= 1) refreshCoordinateValues();
    }
    int32_t window[4][2];
    projectClipPlaneCorners(window);
    if (!sectionInstantUpdate) drawClipPlaneOutlineXor(0);
}

}  // namespace

void drawClipPlaneOutlineXor(uint8_t draw) {
    if (openGlOn && sectionInstantUpdate) return;
    if (!currentViewWindow) return;
    int32_t window[4][2];
    projectClipPlaneCorners(window);
    beginWindowDrawing(currentViewWindow, draw == 1 ? 0 : 2);
    selectRedPen();
    moveToPoint(window[3][0], window[3][1]);
    for (int i = 0; i < 4; ++i) lineToPoint(window[i][0], window[i][1]);
    endWindowDrawing();
}

void redrawClipPlaneDragOutline() {
    if (clipOutlineShown && !sectionInstantUpdate) drawClipPlaneOutlineXor(0);
}

void trackClipPlaneMouse() {
    PixelPoint start = pointerState.position;
    takeDoubleClickFlag();
    int32_t p[2] = {start.x, start.y};
    if (!pressTakesClipPlane(p)) {
        while (isPointerButtonDown()) pollPointerInView();
        return;
    }
    if (clipOutlineShown && !sectionInstantUpdate) drawClipPlaneOutlineXor(0);
    clipOutlineShown = 0;
    PixelPoint last = start;
    while (isPointerButtonDown()) {
        PixelPoint now = pollPointerInView();
        if (now.x == last.x && now.y == last.y) continue;
        dragClipPlane(now, last);
        if (sectionInstantUpdate) {
            dragRedrawing = 1;
            redrawGraphicView(-1, false, false);
        }
        last = now;
    }
    // The redraw presents the view image afresh, which takes the XOR outline away.
    clipOutlineShown = 0;
    dragRedrawing = 0;
    redrawCut();
}

void startClipPlaneTool() {
    placeNormalToLongestAxis();
    toolState[wordClipPlaneValueShown] = 0;
    scopeBeforeTool = displayedObjectScope == 2 ? 0 : displayedObjectScope;
    displayedObjectScope = 2;
}

void exitClipPlaneTool() {
    if (displayedObjectScope != 2) return;
    displayedObjectScope = scopeBeforeTool;
    toolState[wordClipPlaneValueShown] = 0;
    redrawCut();
}

void handleClipPlaneMenu(int16_t position) {
    // The contour display's boundary styles arrive with the section displays of results.
    if (DisplayMode == displayContours && position >= 10) {
        reportChosenItemNotAvailable(position);
        return;
    }
    switch (position) {
    case 4: case 5: case 6: {
        auto axis = (int16_t)(position - 4);
        toolState[wordClipPlaneValueShown] = (int16_t)(axis + 1);
        toolState[wordClipPlaneAxis] = axis;
        placeNormalToAxis(axis);
        showToolInCoordinateBar(toolClippingPlane);
        break;
    }
    case 8: {
        int16_t mode = toolState[wordClipPlaneValueShown];
        if (mode >= 1 && mode <= 3) placeNormalToAxis((int16_t)(mode - 1));
        else placeNormalToLongestAxis();
        showToolInCoordinateBar(toolClippingPlane);
        break;
    }
    case 10: case 11: case 12: clipDisplayMode = (int16_t)(position - 10); break;
    case 14: sectionInstantUpdate = sectionInstantUpdate ? 0 : 1; return;
    case 1: case 3: case 7: reportChosenItemNotAvailable(position); return;
    default: return;
    }
    redrawCut();
}

void applyClipPlaneOffset(double value) {
    int16_t mode = toolState[wordClipPlaneValueShown];
    if (mode < 1 || mode > 3) return;
    setClipPlaneNormalToAxis((int16_t)(mode - 1), value);
    redrawCut();
}

void computeClipPlaneCorners(double corners[4][3]) {
    const double* n = ClippingPlane.normal;
    int16_t axis = 0;
    for (int16_t k = 1; k < 3; ++k)
        if (std::fabs(n[k]) > std::fabs(n[axis])) axis = k;
    double d = 0;
    for (int j = 0; j < 3; ++j) d += n[j] * ClippingPlane.point[j];
    // Edges 4a to 4a + 3 run along axis a and follow each other round the box.
    for (int16_t i = 0; i < 4; ++i) {
        viewBoxEdgeStart((int16_t)(4 * axis + i), corners[i]);
        double rest = d;
        for (int j = 0; j < 3; ++j)
            if (j != axis) rest -= n[j] * corners[i][j];
        corners[i][axis] = rest / n[axis];
    }
}

void clippingPlaneOutline() {
    double corners[4][3];
    computeClipPlaneCorners(corners);
    int16_t kept = currentPenColor;
    currentPenColor = penCodeRed;
    applyPenColorToGl();
    // An outline of the plane, like the one drawn on the window: nothing hides it.
    GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    glBegin(GL_LINE_STRIP);
    for (int i = 3; i < 8; ++i) {
        double p[3];
        for (int j = 0; j < 3; ++j) p[j] = corners[i % 4][j] - (coordinatesCentred ? ViewState.viewOrigin[j] : 0.0);
        glVertex3dv(p);
    }
    glEnd();
    if (depthTest) glEnable(GL_DEPTH_TEST);
    currentPenColor = kept;
    applyPenColorToGl();
}
