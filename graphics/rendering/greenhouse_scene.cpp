// The greenhouse scene's members, ground and ground shadows.
// LEAST: the ground marks (north arrow and logo), the ground model box and the depth-cued
// members are not drawn; shaped sections are drawn as boxes.
#include "graphics/rendering/greenhouse_scene.h"

#include "attributes/records/property_set_records.h"
#include "geometry/geometry_kinds.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/greenhouse_covers.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/shade_objects.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/sunshine_panel.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <initializer_list>

int16_t groundType = 11;
int16_t coverShadeLevel = 5;
double groundShadowMatrix[16];
double shadowExtentMin[3], shadowExtentMax[3];
double shadowLengthAcross = 0, shadowLengthAlong = 0;

namespace {

void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double length3(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

const double* startOf(const Curve* c) { return c->nodes[0]->coordinates; }
const double* endOf(const Curve* c) { return c->nodes[c->nodeCount - 1]->coordinates; }

// A round bar from a to b, one stack, normals outward.
void drawRoundBarSolid(GLUquadric* q, const double a[3], const double b[3], double radius) {
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double length = length3(d);
    if (!(length > 0) || !(radius > 0)) return;
    glPushMatrix();
    glTranslated(a[0], a[1], a[2]);
    // The quadric's z axis turned onto the bar.
    double axis[3] = {-d[1], d[0], 0};
    const double turn = std::acos(std::fmax(-1.0, std::fmin(1.0, d[2] / length))) * 180 / M_PI;
    if (std::hypot(axis[0], axis[1]) < 1e-12) axis[0] = 1, axis[1] = 0;
    glRotated(turn, axis[0], axis[1], axis[2]);
    gluCylinder(q, radius, radius, length, 10, 1);
    glPopMatrix();
}

// The box section's axes: across the bar in the horizontal (width) and the other way
// (height); a vertical bar takes x for its width.
bool boxAxes(const double a[3], const double b[3], double u[3], double v[3]) {
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double length = length3(d);
    if (!(length > 0)) return false;
    const double up[3] = {0, 1, 0};
    cross(d, up, u);
    double n = length3(u);
    if (n < 1e-9 * length) u[0] = 1, u[1] = u[2] = 0, n = 1;
    for (int k = 0; k < 3; ++k) u[k] /= n;
    cross(u, d, v);
    n = length3(v);
    for (int k = 0; k < 3; ++k) v[k] /= n;
    return true;
}

// The four long faces of a box bar of width w and height h: corners in order around it.
bool boxCorners(const double a[3], const double b[3], double w, double h, double ends[2][4][3]) {
    double u[3], v[3];
    if (!boxAxes(a, b, u, v)) return false;
    const double signs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int e = 0; e < 2; ++e) {
        const double* p = e == 0 ? a : b;
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 3; ++k) ends[e][c][k] = p[k] + signs[c][0] * w / 2 * u[k] + signs[c][1] * h / 2 * v[k];
    }
    return true;
}

void drawBoxBarSolid(const double a[3], const double b[3], double w, double h) {
    double ends[2][4][3];
    if (!boxCorners(a, b, w, h, ends)) return;
    glBegin(GL_QUADS);
    for (int c = 0; c < 4; ++c) {
        const int n = (c + 1) % 4;
        double mid[3];
        for (int k = 0; k < 3; ++k) mid[k] = (ends[0][c][k] + ends[0][n][k]) / 2 - a[k];
        glNormal3dv(mid);
        glVertex3dv(ends[0][c]);
        glVertex3dv(ends[0][n]);
        glVertex3dv(ends[1][n]);
        glVertex3dv(ends[1][c]);
    }
    glEnd();
}

double floorCentre[3] = {0, 0, 0};

// The projection of a point by the shadow matrix, about the floor's centre, widens the
// shadow extent.
void widenShadowExtent(const double p[3]) {
    const double* m = groundShadowMatrix;
    double q[4];
    for (int i = 0; i < 4; ++i) q[i] = m[i] * p[0] + m[4 + i] * p[1] + m[8 + i] * p[2] + m[12 + i];
    if (q[3] == 0) return;
    for (int i = 0; i < 3; ++i) {
        const double x = q[i] / q[3] - floorCentre[i];
        shadowExtentMin[i] = std::fmin(shadowExtentMin[i], x);
        shadowExtentMax[i] = std::fmax(shadowExtentMax[i], x);
    }
}

void drawBarShadowQuad(const double a[3], const double b[3], double radius, const double light[3]) {
    double q[4][3];
    computeBarShadowQuad(a, b, radius, light, q);
    glBegin(GL_QUADS);
    for (const double* p : q) {
        glVertex3dv(p);
        widenShadowExtent(p);
    }
    glEnd();
}

void drawBoxShadowQuads(const double a[3], const double b[3], double w, double h) {
    double ends[2][4][3];
    if (!boxCorners(a, b, w, h, ends)) return;
    glBegin(GL_QUADS);
    for (int c = 0; c < 4; ++c) {
        const int n = (c + 1) % 4;
        for (const double* p : {ends[0][c], ends[0][n], ends[1][n], ends[1][c]}) {
            glVertex3dv(p);
            widenShadowExtent(p);
        }
    }
    glEnd();
}

const PropertySet* firstSetOf(const Curve* c) {
    return c->lineElementCount > 0 ? c->lineElements[0]->propertySet : nullptr;
}

void groundQuad(const double corners[4][3]) {
    glBegin(GL_QUADS);
    glNormal3d(0, 1, 0);
    for (int k = 0; k < 4; ++k) glVertex3dv(corners[k]);
    glEnd();
}

void markGroundInStencil(const double corners[4][3]) {
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    // Fails everywhere on the cleared buffer, so every pixel of the ground takes 1.
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    groundQuad(corners);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
}

// The plane just under the ground, so that the ground's colour lies over the shadows.
void loadGroundShadowProjection(double groundLevel, const double light[3]) {
    const double plane[4] = {0, 1, 0, -groundLevel + 0.001};
    buildPlanarShadowMatrix(light, plane, groundShadowMatrix);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(glView.modelview);
    glMultMatrixd(groundShadowMatrix);
}

void buildGroundShadowList(double groundLevel, const double light[3]) {
    // The sun of the sunshine study gives a fixed grey.
    const float gm = 0.8f;
    const float gc = (float)(1 - (11 - coverShadeLevel) * 0.2 * 0.1);
    glDeleteLists(groundShadowDisplayList, 1);
    glNewList(groundShadowDisplayList, GL_COMPILE);
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    if (coverSurfacesShown) {
        glColor4f(gc, gc, gc, 1);
        drawCovers();
    }
    updateShadeObjectsFlag();
    if (hasShadeObjects) {
        glColor4f(gm, gm, gm, 1);
        drawShadeObjects(true);
    }
    glColor4f(gm, gm, gm, 1);
    drawMemberShadows(groundLevel, light);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDepthMask(GL_TRUE);
    glEndList();
}

// The ground multiplies what lies behind it by one less its colour.
const float groundPlaneColours[3][3] = {{0.5f, 0.5f, 1.0f}, {0.2f, 0.375f, 1.0f}, {0.2f, 0.3f, 0.5f}};

void buildGroundPlaneList(const double corners[4][3]) {
    glDeleteLists(groundPlaneDisplayList, 1);
    glNewList(groundPlaneDisplayList, GL_COMPILE);
    glDisable(GL_LIGHTING);
    const int16_t type = groundType >= 11 && groundType <= 13 ? groundType : 11;
    const float* c = groundPlaneColours[type - 11];
    glColor4f(c[0], c[1], c[2], 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    glDepthMask(GL_FALSE);
    groundQuad(corners);
    // Then into the depth buffer only, so that what lies under the ground is hidden.
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    groundQuad(corners);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_BLEND);
    glEndList();
}

}  // namespace

void resetShadowExtent(const double centre[3]) {
    for (int k = 0; k < 3; ++k) {
        floorCentre[k] = centre[k];
        shadowExtentMin[k] = shadowExtentMax[k] = 0;
    }
}

void drawMemberShadows(double groundLevel, const double light[3]) {
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        const Curve* c = modelTables.curveTable[i];
        if (c->nodeCount < 2 || !passesCurveDisplayFilter(c)) continue;
        const PropertySet* set = firstSetOf(c);
        if (!set || set->elementType != elementFrame3d) continue;
        if (startOf(c)[1] < groundLevel || endOf(c)[1] < groundLevel) continue;
        const bool pipe = isPipeSection(set->sectionShape);
        const double r = getCurveSectionRadius(c);
        double d[4];
        getCurveSectionDimensions(c, d);
        auto bar = [&](const double* a, const double* b) {
            if (pipe) drawBarShadowQuad(a, b, r, light);
            else drawBoxShadowQuads(a, b, d[0], d[1]);
        };
        if (c->kind != curveStraightLine) {
            for (int16_t e = 0; e < c->lineElementCount; ++e)
                bar(c->lineElements[e]->nodes[0]->coordinates, c->lineElements[e]->nodes[1]->coordinates);
        } else {
            bar(startOf(c), endOf(c));
        }
    }
}

void computeShadowLengths(const double corners[4][3]) {
    const double width = std::fabs(corners[3][0] - corners[0][0]), length = std::fabs(corners[1][2] - corners[0][2]);
    const double r = getCurveSectionRadius(nullptr);
    const double across = std::fmax(std::fabs(shadowExtentMin[0]), shadowExtentMax[0]) - (width * 0.5 + r);
    const double along = std::fmax(std::fabs(shadowExtentMin[2]), shadowExtentMax[2]) - (length * 0.5 + r);
    shadowLengthAcross = across > 0 ? across : 0;
    shadowLengthAlong = along > 0 ? along : 0;
}

bool computeGreenhouseFloorCorners(double corners[4][3]) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    const int16_t spans = greenhouseSpanCount();
    if (!greenhouseFramesInModel() || spans < 1) return false;
    const SpanFrameLines first = selectSpanFrameLines(0), last = selectSpanFrameLines((int16_t)(spans - 1));
    const int16_t left = first.leftColumn, right = last.rightColumn;
    if (left < 0 || right < 0 || f.frameMemberCounts[left] < 1 || f.frameMemberCounts[right] < 1) return false;
    const Curve* feet[4] = {f.frameMembers[left][0], f.frameMembers[left][f.frameMemberCounts[left] - 1],
                            f.frameMembers[right][f.frameMemberCounts[right] - 1], f.frameMembers[right][0]};
    for (int k = 0; k < 4; ++k) {
        if (feet[k]->nodeCount < 1) return false;
        for (int i = 0; i < 3; ++i) corners[k][i] = startOf(feet[k])[i];
    }
    return true;
}

void buildPlanarShadowMatrix(const double light[3], const double plane[4], double out[16]) {
    const double L[4] = {light[0], light[1], light[2], 0};
    const double dot = plane[0] * L[0] + plane[1] * L[1] + plane[2] * L[2];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) out[col * 4 + row] = (row == col ? dot : 0) - L[row] * plane[col];
}

void computeBarShadowQuad(const double a[3], const double b[3], double radius, const double light[3],
                          double out[4][3]) {
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    double w[3];
    cross(d, light, w);
    const double n = length3(w), scale = length3(d) * length3(light);
    if (!(n > 1e-9 * scale)) {
        for (int k = 0; k < 3; ++k) out[0][k] = out[3][k] = a[k], out[1][k] = out[2][k] = b[k];
        return;
    }
    for (int k = 0; k < 3; ++k) {
        const double s = radius * w[k] / n;
        out[0][k] = a[k] + s, out[1][k] = b[k] + s, out[2][k] = b[k] - s, out[3][k] = a[k] - s;
    }
}

void greenhouseLightDirection(double light[3]) { sunToModel(sunDirection, light); }

bool isPipeSection(int16_t sectionShape) { return sectionShape == 15 || sectionShape == 10 || sectionShape == 0; }

void drawFrameMemberSolids() {
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    // The view's matrix mirrors the vertical, so the bars' outsides wind clockwise on the
    // screen; two-sided lighting would light them from inside otherwise.
    glFrontFace(GL_CW);
    // The ambient part as OpenGL starts it: the curtains' and crops' tracking leaves it
    // at their last colour, which would wash the members out.
    const GLfloat white[4] = {1, 1, 1, 1}, ambient[4] = {0.2f, 0.2f, 0.2f, 1};
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glEnable(GL_COLOR_MATERIAL);
    // The sun is given in model directions.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(glView.modelview);
    setUpGlLights();
    glEnable(GL_LIGHTING);
    GLUquadric* q = gluNewQuadric();
    gluQuadricNormals(q, GLU_SMOOTH);
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        const Curve* c = modelTables.curveTable[i];
        if (c->lineElementCount < 1 || c->nodeCount < 2 || !passesCurveDisplayFilter(c)) continue;
        const PropertySet* set = firstSetOf(c);
        if (!set) continue;
        glColor4f(set->colour[0] / 255.0f, set->colour[1] / 255.0f, set->colour[2] / 255.0f, 1);
        if (isPipeSection(set->sectionShape)) {
            const double r = getCurveSectionRadius(c);
            for (int16_t e = 0; e < c->lineElementCount; ++e)
                drawRoundBarSolid(q, c->lineElements[e]->nodes[0]->coordinates, c->lineElements[e]->nodes[1]->coordinates, r);
        } else {
            double d[4];
            getCurveSectionDimensions(c, d);
            drawBoxBarSolid(startOf(c), endOf(c), d[0], d[1]);
        }
    }
    gluDeleteQuadric(q);
    glDisable(GL_COLOR_MATERIAL);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(glView.modelview);
}

void drawGreenhouseGround() {
    double corners[4][3];
    if (!computeGreenhouseFloorCorners(corners)) return;
    double centre[3];
    for (int k = 0; k < 3; ++k) centre[k] = (corners[0][k] + corners[2][k]) / 2;
    const double groundLevel = corners[0][1];
    double light[3];
    greenhouseLightDirection(light);
    // A sun on or under the horizon casts no shadow on the ground.
    if (shadowShown && light[1] > 1e-6) {
        markGroundInStencil(corners);
        loadGroundShadowProjection(groundLevel, light);
        resetShadowExtent(centre);
        buildGroundShadowList(groundLevel, light);
        glCallList(groundShadowDisplayList);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixd(glView.modelview);
        computeShadowLengths(corners);
        shadowOutdated = 0;
    }
    if (groundPlaneShown) {
        buildGroundPlaneList(corners);
        glCallList(groundPlaneDisplayList);
    }
}
