// Cylinders, bar sides, strips, shadow projection and fixed-size symbols for the OpenGL
// scenes. The frames are rotations in every direction: a frame with determinant -1
// would turn a member's outside in, so that it is lit as a back face.
#include "graphics/rendering/gl_solids.h"

#include "geometry/frames_and_projections.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/views/view_projection.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

// Builds and draws solid pieces between two model points, accumulates the box of their projected
// shadow corners, and draws symbols of fixed screen size. Cylinders and bars derive a rotation
// frame from the segment and store it in glSolids.axisRotation, so that field describes the last
// piece computed. For shadows, glSolids.shadowMatrix must be set and resetShadowBounds called
// before the drawing that widens the box. Cylinders also load the view's modelview and leave it
// turned, so the caller restores it. Zero-length segments are refused before any shared state
// changes.
GlSolidsRecord glSolids;

namespace {

// Unit direction, length and horizontal length of second - first; false for a zero length.
bool segmentAxis(const double first[3], const double second[3], double u[3], double* length, double* m) {
    const double d[3] = {second[0] - first[0], second[1] - first[1], second[2] - first[2]};
    const double l = computeGuardedSquareRoot(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Written as a negated comparison so that NaN is refused too; isfinite catches lengths that
    // overflow.
    if (!(l > 0) || !std::isfinite(l)) return false;
    for (int k = 0; k < 3; ++k) u[k] = d[k] / l;
    *length = l;
    *m = computeGuardedSquareRoot(u[0] * u[0] + u[1] * u[1]);
    return true;
}

double distance3(const double a[3], const double b[3]) {
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    return computeGuardedSquareRoot(computeDotProduct3(d, d));
}

void setRow(double row[3], double x, double y, double z) { row[0] = x, row[1] = y, row[2] = z; }

// The right-hand normal of the turn from a over b to c: (0,0,0), (1,0,0), (1,1,0) gives (0,0,1).
// The edges are made unit length first, so very long or short sides do not distort the size of the
// cross product.
void unitNormalOf(const double a[3], const double b[3], const double c[3], double n[3]) {
    double ab[3], bc[3];
    for (int k = 0; k < 3; ++k) ab[k] = b[k] - a[k], bc[k] = c[k] - b[k];
    normalizeVector3(ab);
    normalizeVector3(bc);
    computeCrossProduct(ab, bc, n);
    normalizeVector3(n);
}

// Each side is flat, so the normal of its first three corners serves for all four. With widen set,
// the corners also extend the shadow box.
void drawQuads(const double quads[4][4][3], bool widen) {
    glBegin(GL_QUADS);
    for (int q = 0; q < 4; ++q) {
        double n[3];
        unitNormalOf(quads[q][0], quads[q][1], quads[q][2], n);
        for (int c = 0; c < 4; ++c) {
            glNormal3dv(n);
            glVertex3dv(quads[q][c]);
            if (widen) widenShadowBounds(quads[q][c]);
        }
    }
    glEnd();
}

}  // namespace

bool computeCylinderFrame(const double first[3], const double second[3], double r[3][3]) {
    double u[3], length, m;
    if (!segmentAxis(first, second, u, &length, &m)) return false;
    // m is the horizontal part of the unit direction and divides below; near zero, for an almost
    // vertical segment, the quotients would be meaningless. For the direction (1,0,0) the rows
    // become (0,0,1), (0,1,0) and (-1,0,0).
    if (m > 1e-6) {
        setRow(r[0], -u[0] * u[2] / m, -u[1] * u[2] / m, m);
        setRow(r[1], -u[1] / m, u[0] / m, 0);
        setRow(r[2], -u[0], -u[1], -u[2]);
    } else {
        // Along z: R1 is taken so that R0 x R1 = R2, the limit of the general frame.
        const double s = u[2] > 0 ? -1 : 1;
        setRow(r[0], -1, 0, 0);
        setRow(r[1], 0, -s, 0);
        setRow(r[2], 0, 0, s);
    }
    return true;
}

bool drawCylinderBetweenPoints(GLUquadric* quadric, const double first[3], const double second[3],
                               double baseRadius, double topRadius, int16_t slices) {
    double r[3][3];
    if (!computeCylinderFrame(first, second, r)) return false;
    // Stored only after the frame succeeded, so a refused segment leaves the last one in place.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) glSolids.axisRotation[i][k] = r[i][k];
    const double length = distance3(first, second);
    // OpenGL reads this column by column, so the rows of r become the images of the local axes and
    // the second point the origin. Local z is R2, which points from the second point to the first,
    // the way gluCylinder builds.
    const double local[16] = {r[0][0], r[0][1], r[0][2], 0, r[1][0], r[1][1], r[1][2], 0,
                              r[2][0], r[2][1], r[2][2], 0, second[0], second[1], second[2], 1};
    glMatrixMode(GL_MODELVIEW);
    // Starts again from the view's own matrix; multiplying onto the current one would stack the
    // turns of successive cylinders.
    glLoadMatrixd(glView.modelview);
    glMultMatrixd(local);
    gluQuadricOrientation(quadric, GLU_OUTSIDE);
    // Draws the wall only; the ends stay open unless the caller closes them.
    gluCylinder(quadric, baseRadius, topRadius, length, slices, 1);
    return true;
}

bool computeBarSideQuads(const double first[3], const double second[3], double width, double height,
                         double quads[4][4][3]) {
    double u[3], length, m;
    if (!segmentAxis(first, second, u, &length, &m)) return false;
    // A reference, so the rows written below go straight into the shared record, even when only
    // the quads are wanted.
    double (&r)[3][3] = glSolids.axisRotation;
    if (m > 1e-6) {
        setRow(r[2], u[0], u[1], u[2]);
        setRow(r[1], -u[1] / m, u[0] / m, 0);
        setRow(r[0], u[0] * u[2] / m, u[1] * u[2] / m, -(u[0] * u[0] + u[1] * u[1]) / m);
        normalizeVector3(r[0]);
    } else {
        // Along z: R2 the bar's own direction and R1 = R2 x R0, so the frame stays a rotation.
        const double s = u[2] > 0 ? -1 : 1;
        setRow(r[0], s, 0, 0);
        setRow(r[1], 0, -1, 0);
        setRow(r[2], 0, 0, -s);
    }
    // The width is laid along R0 and the height along R1. For a bar along x, R0 is (0,0,-1) and R1
    // is (0,1,0), so the width is the vertical measure. With width 4 and height 2 the first corner
    // offset is (0,-1,2).
    const double a = width / 2, b = height / 2;
    // The signs walk around the section from corner to neighbouring corner; another order would
    // cross the sides.
    const double sigma[4] = {-1, -1, 1, 1}, tau[4] = {-1, 1, 1, -1};
    double o[4][3];
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) o[k][i] = a * sigma[k] * r[0][i] + b * tau[k] * r[1][i];
    for (int k = 0; k < 4; ++k) {
        // Wraps round, so the fourth side joins corner 3 to corner 0. In this order the normal
        // taken by drawQuads points out of the bar.
        const int n = (k + 1) % 4;
        for (int i = 0; i < 3; ++i) {
            quads[k][0][i] = first[i] + o[k][i];
            quads[k][1][i] = second[i] + o[k][i];
            quads[k][2][i] = second[i] + o[n][i];
            quads[k][3][i] = first[i] + o[n][i];
        }
    }
    return true;
}

void drawBarSides(const double first[3], const double second[3], double width, double height) {
    double quads[4][4][3];
    if (computeBarSideQuads(first, second, width, height, quads)) drawQuads(quads, false);
}

void drawBarSidesWithShadowBounds(const double first[3], const double second[3], double width, double height) {
    double quads[4][4][3];
    if (computeBarSideQuads(first, second, width, height, quads)) drawQuads(quads, true);
}

bool computeStripQuad(const double first[3], const double second[3], double halfWidth, const double normal[3],
                      double corners[4][3]) {
    double e[3], length, m;
    if (!segmentAxis(first, second, e, &length, &m)) return false;
    const double n = computeGuardedSquareRoot(computeDotProduct3(normal, normal));
    // The cosine between segment and normal. A zero normal counts as parallel and so gives the
    // zero-area strip.
    const double c = n > 0 ? computeDotProduct3(e, normal) / n : 1;
    // Within about a quarter of a degree of parallel, the cross product has no dependable
    // direction. True is still returned, so the end points go on to count in the shadow box.
    if (std::fabs(c) > 0.99999) {
        for (int i = 0; i < 3; ++i) corners[0][i] = corners[1][i] = first[i], corners[2][i] = corners[3][i] = second[i];
        return true;
    }
    double a[3];
    // For a segment along x with normal (0,0,1) and half-width 2, a is (0,-1,0): the strip starts
    // at y = -2, then y = 2. The signs swap at the second point so that the quad does not cross
    // itself.
    computeCrossProduct(e, normal, a);
    normalizeVector3(a);
    for (int i = 0; i < 3; ++i) {
        corners[0][i] = first[i] + halfWidth * a[i];
        corners[1][i] = first[i] - halfWidth * a[i];
        corners[2][i] = second[i] - halfWidth * a[i];
        corners[3][i] = second[i] + halfWidth * a[i];
    }
    return true;
}

// Sends no normal, so the strip takes whichever normal was last set.
void drawStripWithShadowBounds(const double first[3], const double second[3], double halfWidth,
                               const double normal[3]) {
    double corners[4][3];
    if (!computeStripQuad(first, second, halfWidth, normal, corners)) return;
    glBegin(GL_QUADS);
    for (const double* p : corners) {
        glVertex3dv(p);
        widenShadowBounds(p);
    }
    glEnd();
}

// Divides by the constant m[15] alone, which suffices for a directional light, where the divisor
// does not depend on the point. As out is written while p is still being read, they must be
// different arrays. Until a matrix is built the record holds zeros, and the result is false.
bool transformByShadowMatrix(const double p[3], double out[3]) {
    const double* m = glSolids.shadowMatrix;
    if (m[15] == 0) return false;
    for (int i = 0; i < 3; ++i) out[i] = (m[12 + i] + p[0] * m[i] + p[1] * m[4 + i] + p[2] * m[8 + i]) / m[15];
    return true;
}

// Leaves the box inverted, minimum above maximum, so the first point replaces both limits. If it
// is still inverted after a pass, no point was added.
void resetShadowBounds() {
    for (int k = 0; k < 3; ++k) glSolids.shadowBoundsMin[k] = 1e29, glSolids.shadowBoundsMax[k] = -1e29;
}

// Projected x values of 3 and then -1 give limits of -1 and 3. A point that cannot be projected
// leaves the box alone.
void widenShadowBounds(const double point[3]) {
    double q[3];
    if (!transformByShadowMatrix(point, q)) return;
    for (int k = 0; k < 3; ++k) {
        glSolids.shadowBoundsMin[k] = std::fmin(glSolids.shadowBoundsMin[k], q[k]);
        glSolids.shadowBoundsMax[k] = std::fmax(glSolids.shadowBoundsMax[k], q[k]);
    }
}

// ---- Fixed-size symbols

void drawAxisCircle(const double centre[3], double radiusPixels, const double axis[3]) {
    // Pixels to model units: 50 pixels at a mainScale of 10 make a radius of 5, so the circle
    // keeps its screen size when zooming. mainScale must not be 0.
    const double r = radiusPixels / ViewState.mainScale;
    double f[3][3];
    buildFrameAlongZAxis(axis, f);
    glBegin(GL_LINE_LOOP);
    // Twenty steps of 18 degrees; the line loop itself joins the last point to the first.
    for (int i = 0; i < 20; ++i) {
        const double a = i * twoPi / 20, c = std::cos(a), s = std::sin(a);
        glVertex3d(centre[0] + r * (c * f[0][0] + s * f[1][0]), centre[1] + r * (c * f[0][1] + s * f[1][1]),
                   centre[2] + r * (c * f[0][2] + s * f[1][2]));
    }
    glEnd();
}

void computeArrowBarbs(const double base[3], const double tip[3], double headAngleDegrees, double headFraction,
                       double barbs[2][3]) {
    double p[3];
    // The foot of the head on the shaft. With base (0,0,0), tip (10,0,0) and a fraction of 0.2 it
    // is (8,0,0); at 22 degrees the barbs then stand about 0.81 off the shaft.
    for (int k = 0; k < 3; ++k) p[k] = headFraction * base[k] + (1 - headFraction) * tip[k];
    const double w = std::tan(headAngleDegrees * piValue / 180) * distance3(tip, p);
    double u[3], f[3][3];
    for (int k = 0; k < 3; ++k) u[k] = tip[k] - base[k];
    normalizeVector3(u);
    buildFrameAlongZAxis(u, f);
    double v[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) v[k] += f[0][j] * ViewState.orientation[j][k];
    normalizeVector3(v);
    // Turns the barbs about the shaft to suit the view. If the first cross axis has no third
    // component in view coordinates, phi is 0 and the barbs lie along it; if it lies wholly along
    // that component, phi is -90 degrees and they lie along the second axis.
    const double phi = computeGuardedArcCosine(v[2]) - halfPi;
    for (int b = 0; b < 2; ++b) {
        // Half a turn apart, so the barbs stand on opposite sides of the shaft.
        const double a = phi + b * piValue;
        for (int k = 0; k < 3; ++k) barbs[b][k] = p[k] + w * (std::cos(a) * f[0][k] + std::sin(a) * f[1][k]);
    }
}

// The direction must have unit length for lengthPixels to hold; a longer vector stretches the
// arrow.
void drawLineArrow(const double base[3], const double direction[3], double lengthPixels, double headFraction) {
    double tip[3], barbs[2][3];
    for (int k = 0; k < 3; ++k) tip[k] = base[k] + lengthPixels / ViewState.mainScale * direction[k];
    computeArrowBarbs(base, tip, 22, headFraction, barbs);
    glBegin(GL_LINES);
    glVertex3dv(base);
    glVertex3dv(tip);
    for (const double* b : barbs) {
        glVertex3dv(tip);
        glVertex3dv(b);
    }
    glEnd();
}

void drawSolidArrow(const double tip[3], const double tail[3], double sizePixels) {
    // Half the size, cut to whole pixels and then scaled: size 6 at a mainScale of 10 gives 3
    // pixels, a radius of 0.3.
    const double r = (double)(int)((sizePixels + 1) / 2) / ViewState.mainScale;
    const double length = distance3(tip, tail);
    if (!(length > 0)) return;
    // The share of the arrow taken by the head. With radius 0.3, size 6 and length 12 it is 0.15,
    // a head 1.8 long. The arrow must be longer than r times sizePixels for the head to fit on it.
    const double t = r * sizePixels / length;
    double h[3], c[3], e[3];
    for (int k = 0; k < 3; ++k) {
        h[k] = (1 - t) * tip[k] + t * tail[k];
        c[k] = 0.99 * h[k] + 0.01 * tip[k];
        e[k] = 0.99 * tail[k] + 0.01 * tip[k];
    }
    GLUquadric* q = gluNewQuadric();
    gluQuadricNormals(q, GLU_SMOOTH);
    // Each piece runs from its second point (first radius) to its first (second radius).
    drawCylinderBetweenPoints(q, tail, h, r, r, 10);
    // Since cylinders have open ends, this short flare from r to 2.5 r forms the back of the head;
    // the last piece likewise closes the tail with a flat cone.
    drawCylinderBetweenPoints(q, c, h, r, 2.5 * r, 10);
    drawCylinderBetweenPoints(q, tip, c, 2.5 * r, 0, 10);
    drawCylinderBetweenPoints(q, tail, e, r, 0, 10);
    gluDeleteQuadric(q);
    // Undoes the turn left by the last cylinder, so that later drawing is in model coordinates
    // again.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(glView.modelview);
}

void drawLitSphere(const double centre[3], double radius, int16_t segments) {
    // Bands from pole to pole: 12 segments give 6 bands and 12 slices, both 30 degrees wide. Fewer
    // than 2 segments draw nothing.
    const int n = segments / 2;
    if (n < 1) return;
    auto vertex = [&](double lat, double lon) {
        // On a sphere the unit direction from the centre is also the surface normal, so one vector
        // serves for both.
        const double nv[3] = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
        glNormal3dv(nv);
        glVertex3d(centre[0] + radius * nv[0], centre[1] + radius * nv[1], centre[2] + radius * nv[2]);
    };
    const double dLat = piValue / n, dLon = twoPi / segments;
    for (int i = 0; i < n; ++i) {
        const double a0 = halfPi - i * dLat, a1 = a0 - dLat;
        // At the poles one edge of the band shrinks to a point, so triangles replace quads. The
        // primitive cannot change within a glBegin pair, hence one pair for each band.
        const bool pole = i == 0 || i == n - 1;
        glBegin(pole ? GL_TRIANGLES : GL_QUADS);
        for (int j = 0; j < segments; ++j) {
            const double l0 = j * dLon, l1 = l0 + dLon;
            if (i == 0) {
                vertex(a0, l0), vertex(a1, l0), vertex(a1, l1);
            } else if (i == n - 1) {
                vertex(a0, l0), vertex(a1, l0), vertex(a0, l1);
            } else {
                // Down, across and up again: counter-clockwise seen from outside, as are the
                // triangles at the poles.
                vertex(a0, l0), vertex(a1, l0), vertex(a1, l1), vertex(a0, l1);
            }
        }
        glEnd();
    }
}
