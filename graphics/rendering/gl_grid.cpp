// The drawing grid drawn by OpenGL from the state the window-system grid uses.
#include "graphics/rendering/gl_grid.h"

#include "geometry/vector_math.h"
#include "graphics/rendering/colour_tables.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/working_planes.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <initializer_list>

namespace {

float fillAlpha = 0.7f;

// Stored coordinates are relative to the view origin while a frame centres them.
// In a working plane's pass the grid's points are plane coordinates.
void shifted(const double* p, double out[3]) {
    double m[3] = {p[0], p[1], p[2]};
    applyConstructPlaneFrame(m);
    for (int k = 0; k < 3; ++k) out[k] = m[k] - (coordinatesCentred ? ViewState.viewOrigin[k] : 0.0);
}

void vertex(const double* p) {
    double q[3];
    shifted(p, q);
    glVertex4d(q[0], q[1], q[2], 1.0);
}

void quad(const double corners[4][3], const double normal[3]) {
    glBegin(GL_QUADS);
    for (int c = 0; c < 4; ++c) {
        glNormal3dv(normal);
        vertex(corners[c]);
    }
    glEnd();
}

void line(const double* a, const double* b) {
    glBegin(GL_LINES);
    vertex(a);
    vertex(b);
    glEnd();
}

// The pen colour of an axis colour code: 1 blue, 2 red, 3 black, 4 green.
void selectAxisColour(int16_t code) {
    int16_t pen = code == axisColourBlue    ? penCodeBlue
                  : code == axisColourRed   ? penCodeRed
                  : code == axisColourBlack ? penCodeBlack
                  : code == axisColourGreen ? penCodeGreen
                                            : 0;
    float rgb[3];
    if (pen && penCodeToGlColour(pen, rgb)) glColor4f(rgb[0], rgb[1], rgb[2], 1.0f);
}

int16_t axisColourCode(int16_t axis) {
    return axis == 0 ? GridSettings.xAxisColor : axis == 1 ? GridSettings.yAxisColor : GridSettings.zAxisColor;
}

// A round bar from a (radius r1) to b (radius r2), its end caps open.
void roundBar(GLUquadric* q, const double* a, const double* b, double r1, double r2) {
    double d[3], pa[3], pb[3];
    shifted(a, pa);
    shifted(b, pb);
    for (int k = 0; k < 3; ++k) d[k] = pb[k] - pa[k];
    double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(length > 0)) return;
    glPushMatrix();
    glTranslated(pa[0], pa[1], pa[2]);
    // Turn the quadric's z axis onto the bar.
    double axis[3] = {-d[1], d[0], 0};
    double turn = std::acos(std::fmax(-1.0, std::fmin(1.0, d[2] / length))) * 180 / 3.14159265358979323846;
    if (std::hypot(axis[0], axis[1]) < 1e-12) axis[0] = 1, axis[1] = 0;
    glRotated(turn, axis[0], axis[1], axis[2]);
    gluCylinder(q, r1, r2, length, 10, 1);
    glPopMatrix();
}

// One half-axis from a to b; 'upper' when b is the positive end, which gets the arrow.
void drawAxisGl(const double* a, const double* b, int16_t axis, bool upper) {
    selectAxisColour(axisColourCode(axis));
    if (GridSettings.axisShape != 1) {
        line(a, b);
        return;
    }
    double scale = ViewState.mainScale > 0 ? ViewState.mainScale : 1;
    double r = ((GridSettings.axisThickness + 1) / 2) / scale;
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    GLUquadric* q = gluNewQuadric();
    gluQuadricNormals(q, GLU_SMOOTH);
    roundBar(q, a, b, r, r);
    if (upper) {
        double e[3], m[3];
        for (int k = 0; k < 3; ++k) e[k] = b[k], m[k] = 0;
        e[axis] += 4 * r;
        for (int k = 0; k < 3; ++k) m[k] = 0.99 * b[k] + 0.01 * e[k];
        roundBar(q, b, m, r, 2 * r);
        roundBar(q, e, b, 0, 2 * r);
    } else {
        double m[3];
        for (int k = 0; k < 3; ++k) m[k] = 0.99 * a[k] + 0.01 * b[k];
        roundBar(q, a, m, r, 0);
    }
    gluDeleteQuadric(q);
    glDisable(GL_LIGHTING);
}

void drawGridLineGl(long i, const double* a, const double* b) {
    int16_t m = GridSettings.thickLineInterval;
    if (m != 0 && i % m == 0) glColor4f(0.5f, 0.5f, 0.5f, 0.8f);
    else glColor4f(0.8f, 0.8f, 0.8f, 0.8f);
    glLineWidth(1.0f);
    line(a, b);
}

void drawGridPlaneGl(int16_t face) {
    GridFaceAxes a = getGridFaceAxes(face);
    double corners[4][3], lo[2], hi[2];
    gridFaceCorners(face, corners);
    gridFaceBounds(face, lo, hi);
    double normal[3] = {0, 0, 0};
    normal[a.w] = 1;
    glColor4f(1.0f, 1.0f, 1.0f, fillAlpha);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    quad(corners, normal);
    // The lines the window-system grid draws, so that both put them on the same pixels.
    // They write no depth: the depth-only quad below hides what lies behind a tilted grid,
    // and lines on the grid plane would break the model's lines there.
    const int16_t axes[2] = {a.u, a.v};
    for (int k = 0; k < 2; ++k) {
        long first = 0, last = -1;
        if (!gridLineIndexRange(lo[k], hi[k], &first, &last)) continue;
        for (long i = first; i <= last; ++i) {
            double p[3], q[3];
            p[a.w] = q[a.w] = gridBox[2][a.w];
            p[axes[k]] = q[axes[k]] = i * GridSettings.gridScale;
            p[axes[1 - k]] = lo[1 - k];
            q[axes[1 - k]] = hi[1 - k];
            drawGridLineGl(i, p, q);
        }
    }
    glDepthMask(isViewTilted() ? GL_TRUE : GL_FALSE);
    if (GridSettings.showAxes) {
        // The two half-axes that bound the face meet at its corner on the origin.
        for (int c = 0; c < 4; ++c) {
            bool atOrigin = true;
            for (int16_t axis : axes)
                atOrigin = atOrigin && corners[c][axis] == std::fmin(std::fmax(gridBox[2][axis], gridBox[0][axis]),
                                                                     std::fmax(gridBox[0][axis], gridBox[1][axis]));
            if (!atOrigin) continue;
            for (int side : {3, 1}) {
                const double* end = corners[(c + side) % 4];
                int16_t axis = end[a.u] != corners[c][a.u] ? a.u : a.v;
                bool upper = end[axis] > corners[c][axis];
                if (upper) drawAxisGl(corners[c], end, axis, true);
                else drawAxisGl(end, corners[c], axis, false);
            }
            break;
        }
    }
    // Depth only: what lies behind a tilted grid stays hidden even where it is transparent.
    // Pushed back a little, so that what lies on the grid plane stays in front of it.
    if (isViewTilted()) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 4.0f);
        quad(corners, normal);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace

bool isViewTilted() { return std::fabs(ViewState.viewAngles[0]) > 0.01 || std::fabs(ViewState.viewAngles[1]) > 0.01; }

namespace {

void drawGridBoxGlInFrame() {
    int16_t t = GridSettings.planeTransparency;
    if (t == 0) fillAlpha = 0.7f;
    else if (t == 1) fillAlpha = 1.0f;
    else if (t == 2) fillAlpha = 0.0f;
    updateRulerMarks(false, nullptr);
    rulersShown = 0;
    glDisable(GL_LIGHTING);
    if (!gridPlanes.gridShown || !(GridSettings.gridScale > 0)) return;
    int16_t order[12];
    int16_t count = orderVisibleGridFaces(order);
    for (int16_t i = 0; i < count; ++i) drawGridPlaneGl(order[i]);
    drawGridWindowParts(order, count);
}

}  // namespace

void drawGridBoxGl() {
    bool began = beginPlaneGridPass();
    drawGridBoxGlInFrame();
    if (began) endPlaneGridPass();
}
