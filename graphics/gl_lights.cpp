// OpenGL light set-up from the user's light sources.
// LEAST: the Light Source window is not built; the table keeps the preference defaults.
#include "graphics/gl_lights.h"

#include "geometry/geometry_kernel.h"
#include "graphics/gl_pen_colours.h"
#include "graphics/view_projection.h"

#include <GL/gl.h>

#include <cmath>

// Namespace-scope storage starts out zeroed, so all three lights would be off until the Defaults
// object below fills the table.
LightSourceTableRecord LightSourceTable;
float lightPositions[3][4] = {{1, 1, 1, 0}, {-1, 1, -1, 0}, {0.5f, -0.7f, 0.8f, 0}};
float fillLightPosition[4] = {0, 0, 0, 0}, fillLightDiffuse[4] = {0, 0, 0, 0};

namespace {

// Its constructor fills the table during static initialisation, before main runs.
struct Defaults {
    Defaults() { setLightSourceDefaults(); }
} defaults;

}  // namespace

void setLightSourceDefaults() {
    LightSourceTable = LightSourceTableRecord{
        {1, 1, 0}, 0, {10, 5, 5}, {{0.4, 0.5, 0.5099}, {-0.5, 0.1, 0.8653}, {0.6, -0.4, 0.4472}}};
}

// Row i of the orientation gives component i. With an identity orientation, (0.4, 0.5, 0.5099)
// relative to the view becomes (0.4, -0.5, 0.5099).
void transformLightDirection(uint8_t relative, const double direction[3], float out[3]) {
    if (!relative) {
        for (int k = 0; k < 3; ++k) out[k] = (float)direction[k];
        return;
    }
    for (int i = 0; i < CoordinateCount; ++i) {
        const double* m = ViewState.orientation[i];
        out[i] = (float)(m[0] * direction[0] - m[1] * direction[1] + m[2] * direction[2]);
    }
}

// OpenGL transforms a light position by the modelview matrix current at the glLightfv call, so
// that matrix must be in place before this runs.
void setUpGlLights() {
    const GLfloat ambient[4] = {0, 0, 0, 0}, specular[4] = {1, 1, 1, 0};
    double sum[3] = {0, 0, 0};
    const GLfloat twoSided[4] = {1, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_TWO_SIDE, twoSided);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    // Directions are worked out for switched-off lights too, because lightDirection is copied from
    // light 0 below whether or not it is on.
    for (int i = 0; i < 3; ++i) {
        transformLightDirection((uint8_t)LightSourceTable.relativeToView, LightSourceTable.direction[i],
                                lightPositions[i]);
        lightPositions[i][3] = 0;
    }
    for (int i = 0; i < 3; ++i) {
        GLenum light = GL_LIGHT0 + i;
        // Enable states persist in the context, so a light that is off must be disabled
        // explicitly. It also adds nothing to the sum.
        if (!LightSourceTable.on[i]) {
            glDisable(light);
            continue;
        }
        glEnable(light);
        float d = LightSourceTable.intensity[i] * 0.1f;
        const GLfloat diffuse[4] = {d, d, d, d};
        glLightfv(light, GL_POSITION, lightPositions[i]);
        glLightfv(light, GL_DIFFUSE, diffuse);
        glLightfv(light, GL_AMBIENT, ambient);
        glLightfv(light, GL_SPECULAR, specular);
        for (int k = 0; k < 3; ++k) sum[k] += d * lightPositions[i][k];
    }
    for (int k = 0; k < 3; ++k) lightDirection[k] = lightPositions[0][k];
    glDisable(GL_LIGHT3);
    // With the default table, lights 0 and 1 give 1.0 * (0.4, 0.5, 0.5099) + 0.5 * (-0.5, 0.1,
    // 0.8653) = (0.15, 0.55, 0.9426). The length is about 1.10, so the fill light gets a diffuse
    // of about 0.55.
    double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    for (int k = 0; k < 3; ++k) fillLightPosition[k] = (float)-sum[k];
    fillLightPosition[3] = 0;
    // The fourth diffuse component is the implementer's: the same as the others.
    for (int k = 0; k < 4; ++k) fillLightDiffuse[k] = (float)(0.5 * length);
    glLightfv(GL_LIGHT4, GL_POSITION, fillLightPosition);
    glLightfv(GL_LIGHT4, GL_DIFFUSE, fillLightDiffuse);
    glLightfv(GL_LIGHT4, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT4, GL_SPECULAR, specular);
    // A fill light without direction would light nothing; OpenGL cannot normalise it.
    if (length > 1e-12) glEnable(GL_LIGHT4);
    else glDisable(GL_LIGHT4);
    glEnable(GL_LIGHTING);
}
