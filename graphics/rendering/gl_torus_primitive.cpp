/*
 * Places a torus in its own frame on the modelview stack, walks its surface ring by ring, and
 * draws each quadrilateral in three passes. Neighbouring quadrilaterals share edges, so each one
 * must find the stencil at zero and leave it so. Hiding comes from the depth that the white fills
 * write, whatever order the quadrilaterals come in.
 */
#include "graphics/rendering/gl_torus_primitive.h"

#include "geometry/surface_primitives.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"

#include <GL/gl.h>

#include <cmath>

namespace {

struct TorusPoint {
    float x, y, z;
};

void vertex(const TorusPoint& p) { glVertex3f(p.x, p.y, p.z); }

// Both outline passes must call this with the same corners in the same order: only identical
// pixels cancel out in the stencil.
void quadEdges(const TorusPoint& u0, const TorusPoint& v0, const TorusPoint& v, const TorusPoint& u) {
    glBegin(GL_LINES);
    vertex(u0), vertex(v0);
    vertex(u0), vertex(u);
    vertex(v0), vertex(v);
    vertex(u), vertex(v);
    glEnd();
}

// The outline goes into the stencil only, the white fill inside it hides what lies
// behind, and the outline drawn again (depth-tested) turns the stencil back to zero.
void outlineQuad(const TorusPoint& u0, const TorusPoint& v0, const TorusPoint& v, const TorusPoint& u) {
    glStencilFunc(GL_ALWAYS, 0, 255);
    glStencilMask(255);
    // Inverting turns 0 into 255 on the outline, with depth ignored so that hidden edges are
    // marked too.
    glStencilOp(GL_INVERT, GL_INVERT, GL_INVERT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    quadEdges(u0, v0, v, u);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // The fill skips the marked pixels, so its depth cannot compete with the lines lying in the
    // same plane.
    glStencilFunc(GL_EQUAL, 0, 255);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    vertex(u0), vertex(v0), vertex(v), vertex(u);
    glEnd();

    glStencilFunc(GL_ALWAYS, 0, 255);
    // All three outcomes invert, so pixels where the depth test rejects the line are cleared as
    // well.
    glStencilOp(GL_INVERT, GL_INVERT, GL_INVERT);
    applyPenColorToGl();
    quadEdges(u0, v0, v, u);
}

}  // namespace

void drawOutlinedTorusMeshGl(float a, float b, int32_t c, int32_t d) {
    // Zero steps would divide by zero below.
    if (c <= 0 || d <= 0) return;
    glEnable(GL_STENCIL_TEST);
    glStencilMask((GLuint)stencilFullMask);
    const float twoPi = 6.2831853f;
    const float stepTheta = twoPi / (float)c, stepPhi = twoPi / (float)d;
    float phiPrevious = 0;
    for (int32_t ring = d - 1; ring >= 0; --ring) {
        float phi = phiPrevious + stepPhi;
        float cp = std::cos(phi), sp = std::sin(phi);
        float cq = std::cos(phiPrevious), sq = std::sin(phiPrevious);
        float theta = 0;
        TorusPoint u0{}, v0{};
        // Runs c + 1 times: 20 steps give 21 point pairs and 20 quadrilaterals, the last closing
        // the tube.
        for (int32_t k = c; k >= 0; --k) {
            theta += stepTheta;
            // Distance from the axis: a = 1, b = 3 gives 4 at the outer rim and 2 at the inner.
            float rho = a * std::cos(theta) + b;
            float z = a * std::sin(theta);
            TorusPoint v{cp * rho, -sp * rho, z}, u{cq * rho, -sq * rho, z};
            // The first point of each ring only starts the strip.
            if (k < c) outlineQuad(u0, v0, v, u);
            u0 = u, v0 = v;
        }
        phiPrevious = phi;
    }
    glStencilFunc(GL_ALWAYS, 0, 255);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDisable(GL_STENCIL_TEST);
}

void drawOutlinedTorusPrimitiveGl(const SurfacePrimitive* primitive) {
    if (!primitive || !primitive->firstPoint) return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    double frame[3][3], angles[3];
    getSurfacePrimitiveFrame(primitive, frame);
    extractViewAngles(frame, angles);
    const double* centre = primitive->firstPoint->coordinates;
    glTranslated(centre[0], centre[1], centre[2]);
    // OpenGL applies the last call first: points turn about x, then y, then z, and are then moved
    // to the centre.
    glRotated(angles[2], 0, 0, 1);
    glRotated(angles[1], 0, 1, 0);
    glRotated(angles[0], 1, 0, 0);
    drawOutlinedTorusMeshGl((float)primitive->radius1, (float)primitive->radius2, torusMeshSteps, torusMeshSteps);
    glPopMatrix();
}
