/*
 * Draws the clamp states and plastic hinges of the line element results as symbols in the OpenGL
 * view. For each clamp, its six status words become a list of symbol kinds, each kind is described
 * as a plain shape record in model coordinates, and the record is then drawn. Description makes no
 * OpenGL calls, so geometry and colours can be changed apart from the drawing. Plastic hinges come
 * from a separate pass over the nodes and use the same drawing routine without a clamp.
 */
#include "greenhouse/clamp_state_symbols.h"

#include "analysis/elements/joint_elements.h"
#include "analysis/elements/line_elements.h"
#include "graphics/rendering/gl_solids.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/clamp_status_window.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/notices.h"
#include "platform/product_variants.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>
#include <initializer_list>

namespace {

// The pure colours serve the flat style. The 3-D style takes a pale fill with a darker outline of
// the same hue.
constexpr float blue[4] = {0, 0, 1, 1}, red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
constexpr float paleGreen[4] = {0.5f, 1, 0.5f, 1}, darkGreen[4] = {0, 0.7f, 0, 1};
constexpr float paleRed[4] = {1, 0.35f, 0.35f, 1}, deepRed[4] = {1, 0.2f, 0.2f, 1};
constexpr float paleBlue[4] = {0.4f, 0.45f, 0.9f, 1}, deepBlue[4] = {0.2f, 0.2f, 0.9f, 1};
// The flat bars keep one model length whatever the zoom.
constexpr double barHalfLength = 0.15;

void copyColour(const float from[4], float to[4]) { std::memcpy(to, from, 4 * sizeof(float)); }

// a and b are half sizes along u and v. The corners go round the perimeter, so the same four serve
// the filled quad and the line loop; another order would cross the outline.
void rectangle(ClampSymbolShape* s, const double p[3], const double u[3], double a, const double v[3], double b) {
    s->shape = shapeRectangle;
    const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 3; ++k) s->corners[c][k] = p[k] + signs[c][0] * a * u[k] + signs[c][1] * b * v[k];
}

void bar(ClampSymbolShape* s, const double p[3], const double u[3], const float colour[4]) {
    s->shape = shapeBar;
    for (int k = 0; k < 3; ++k) {
        s->corners[0][k] = p[k] - barHalfLength * u[k];
        s->corners[1][k] = p[k] + barHalfLength * u[k];
    }
    copyColour(colour, s->outline);
    s->lineWidth = 2;
}

// The count becomes at + 1, so circles must be added in ascending order from 0, and all circles of
// a shape share the last pixel size given.
void circle(ClampSymbolShape* s, int16_t at, const double centre[3], const double axis[3], double pixels) {
    s->circlePixels = pixels;
    for (int k = 0; k < 3; ++k) {
        s->circleAxes[at][k] = axis[k];
        s->circleCentres[at][k] = centre[k];
    }
    s->circleCount = (int16_t)(at + 1);
}

}  // namespace

// The first word is read twice: -1 means compression, anything else tension, and a positive value
// adds gapping as well. Words {1, 0, 1, 0, 0, 0} give tension, symbolGapping and symbolGapping +
// 2. The list always has at least one entry and at most seven, the size kinds must have.
int32_t clampStateSymbolKinds(const int16_t words[6], int16_t kinds[7]) {
    int32_t n = 0;
    kinds[n++] = words[0] != -1 ? symbolTension : symbolCompression;
    for (int16_t k = 0; k < 6; ++k)
        if (words[k] > 0) kinds[n++] = (int16_t)(k + symbolGapping);
    return n;
}

bool describeClampStateSymbol(int16_t kind, const double p[3], const double axes[3][3], double scale, bool solid,
                              ClampSymbolShape* s) {
    // Written as !(scale > 0) so that a NaN scale is refused along with zero and negative ones. On
    // refusal the shape is left as it was.
    if (kind < symbolCompression || kind > symbolPlasticHinge || !(scale > 0)) return false;
    *s = ClampSymbolShape{};
    s->lineWidth = 1;
    const double *a1 = axes[0], *a2 = axes[1], *a3 = axes[2];
    // The model length of one pixel. Sizes multiplied by it stay the same on the screen at any
    // zoom: at scale 50 it is 0.02, and the gapping plate reaches 0.192 by 0.08 from its centre.
    const double px = 1.0 / scale;
    switch (kind) {
    case symbolCompression: case symbolTension:
        s->shape = shapeArrow;
        // Both arrows lie on the first axis; compression only reverses the direction.
        for (int k = 0; k < 3; ++k) s->direction[k] = kind == symbolTension ? a1[k] : -a1[k];
        s->arrowPixels = 20;
        s->headFraction = 0.5;
        copyColour(kind == symbolTension ? red : blue, s->outline);
        return true;
    case symbolGapping:
        if (!solid) {
            bar(s, p, a1, green);
            return true;
        }
        rectangle(s, p, a1, 1.2 * 8 * px, a2, 0.5 * 8 * px);
        copyColour(paleGreen, s->fill);
        copyColour(darkGreen, s->outline);
        return true;
    case symbolSlidingRafter: case symbolSlidingPurlin: {
        const bool rafter = kind == symbolSlidingRafter;
        // Rafter sliding lies along the second axis with its width on the third, purlin sliding
        // the other way round.
        const double* along = rafter ? a2 : a3;
        if (!solid) {
            bar(s, p, along, rafter ? red : blue);
            return true;
        }
        rectangle(s, p, along, 9.6 * px, rafter ? a3 : a2, 4 * px);
        copyColour(rafter ? paleRed : paleBlue, s->fill);
        copyColour(rafter ? deepRed : deepBlue, s->outline);
        return true;
    }
    case symbolTwisting: case symbolRotationRafter: case symbolRotationPurlin: {
        // Indexes the axes and the three colour tables alike, so the three turning kinds must keep
        // consecutive values in this order.
        const int16_t at = (int16_t)(kind - symbolTwisting);
        const double* axis = axes[at];
        const float* fills[3] = {paleGreen, paleRed, paleBlue};
        const float* outlines[3] = {darkGreen, deepRed, deepBlue};
        const float* flats[3] = {green, red, blue};
        if (!solid) {
            s->shape = shapeCircles;
            circle(s, 0, p, axis, 8);
            copyColour(flats[at], s->outline);
            s->lineWidth = 2;
            return true;
        }
        s->shape = shapeCylinder;
        for (int k = 0; k < 3; ++k) {
            s->corners[0][k] = p[k] - 7.2 * px * axis[k];
            s->corners[1][k] = p[k] + 7.2 * px * axis[k];
        }
        s->radius = 6 * px;
        // The rims sit on the cylinder's two ends. Their size is given in pixels and the radius
        // above in model length, so both sixes must change together.
        circle(s, 0, s->corners[0], axis, 6);
        circle(s, 1, s->corners[1], axis, 6);
        copyColour(fills[at], s->fill);
        copyColour(outlines[at], s->outline);
        return true;
    }
    default:   // the plastic hinge
        if (solid) {
            s->shape = shapeBall;
            s->radius = 8 * px;
            const float grey[4] = {0.4f, 0.4f, 0.4f, 1};
            copyColour(grey, s->fill);
            for (int k = 0; k < 3; ++k) s->corners[0][k] = p[k];
            return true;
        }
        s->shape = shapeCircles;
        // One circle about each axis, so the flat hinge shows from any direction.
        for (int16_t i = 0; i < 3; ++i) circle(s, i, p, axes[i], 8);
        {
            const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
            copyColour(grey, s->outline);
        }
        s->lineWidth = 2;
        return true;
    }
}

bool drawClampStateSymbol(const Node* node, const Element* clamp, int16_t kind) {
    // The range test has to come before the lookup, because kind is the index into the show
    // switches.
    if (!node || kind < symbolCompression || kind > symbolPlasticHinge || !clampStatus().display.show[kind]) return false;
    const bool solid = clampStatus().display.yieldSymbol3d != 0;
    double axes[3][3];
    // A clamp whose axes cannot be made is drawn in the global axes, without a notice at
    // every redraw.
    const uint8_t quiet = noticeSuppressionFlag;
    noticeSuppressionFlag = 1;
    // A plastic hinge comes with a null clamp and takes the global axes too.
    if (!computeBeamInterfaceAxes(clamp, axes)) computeBeamInterfaceAxes(nullptr, axes);
    // Restored to the earlier value, not to 0, so a suppression set by a caller survives. It comes
    // before the return below, which would otherwise leave notices off.
    noticeSuppressionFlag = quiet;
    ClampSymbolShape s;
    if (!describeClampStateSymbol(kind, node->coordinates, axes, ViewState.mainScale, solid, &s)) return false;
    // Lighting is put back at the end as it was found. The line width is set to 1 instead, and the
    // current colour stays changed.
    const GLboolean lit = glIsEnabled(GL_LIGHTING);
    if (solid) glEnable(GL_LIGHTING);
    else glDisable(GL_LIGHTING);
    glLineWidth(s.lineWidth);
    switch (s.shape) {
    case shapeArrow:
        glColor4fv(s.outline);
        drawLineArrow(node->coordinates, s.direction, s.arrowPixels, s.headFraction);
        break;
    case shapeRectangle:
        glColor4fv(s.fill);
        glBegin(GL_QUADS);
        for (const double* c : s.corners) glVertex3dv(c);
        glEnd();
        glColor4fv(s.outline);
        glBegin(GL_LINE_LOOP);
        for (const double* c : s.corners) glVertex3dv(c);
        glEnd();
        break;
    case shapeBar:
        glColor4fv(s.outline);
        glBegin(GL_LINES);
        glVertex3dv(s.corners[0]);
        glVertex3dv(s.corners[1]);
        glEnd();
        break;
    case shapeCylinder:
        // If no quadric can be had, the body is left out and the fall through still draws the two
        // rims.
        if (GLUquadric* q = gluNewQuadric()) {
            glColor4fv(s.fill);
            glPushMatrix();
            drawCylinderBetweenPoints(q, s.corners[1], s.corners[0], s.radius, s.radius, 10);
            glPopMatrix();
            gluDeleteQuadric(q);
        }
        [[fallthrough]];
    case shapeCircles:
        glColor4fv(s.outline);
        for (int16_t i = 0; i < s.circleCount; ++i) drawAxisCircle(s.circleCentres[i], s.circlePixels, s.circleAxes[i]);
        break;
    default:
        glColor4fv(s.fill);
        // The ball keeps its centre in the first corner and has a fill but no outline.
        drawLitSphere(s.corners[0], s.radius, 10);
        break;
    }
    glLineWidth(1);
    if (lit) glEnable(GL_LIGHTING);
    else glDisable(GL_LIGHTING);
    return true;
}

int32_t drawClampStateSymbols() {
    if (!isGreenhouseVariant() || !isClampStatusWindowOpen()) return 0;
    const LineElementResults& r = lineElementResults;
    int32_t drawn = 0;
    if (r.clampStatus)
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            const int32_t i = getBeamInterfaceIndex(element);
            // The status words are packed by clamp index, six to a clamp, not by element. The
            // upper bound keeps the read inside the results, and two nodes are needed because the
            // symbol is drawn at the second.
            if (i < 0 || i >= r.clampCount || element->nodeCount < 2) continue;
            int16_t kinds[7];
            const int32_t n = clampStateSymbolKinds(r.clampStatus + 6 * i, kinds);
            for (int32_t k = 0; k < n; ++k) drawn += drawClampStateSymbol(element->nodes[1], element, kinds[k]);
        }
    if (clampStatus().display.show[shownPlasticHinges] && r.nodeHingeStep && numberedNodes)
        for (int32_t n = 0; n < r.nodeCount && n < numberedNodeCount; ++n)
            if (r.nodeHingeStep[n]) drawn += drawClampStateSymbol(numberedNodes[n], nullptr, symbolPlasticHinge);
    return drawn;
}
