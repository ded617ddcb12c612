// OpenGL light set-up from the user's light sources.
// LEAST: the Light Source window is not built; the table keeps the preference defaults, and
// the reflection model is the linear one only.
#include "graphics/gl_lights.h"

#include "geometry/geometry_kernel.h"
#include "geometry/vector_math.h"
#include "graphics/gl_pen_colours.h"
#include "graphics/view_projection.h"

#include <GL/gl.h>

#include <cmath>

LightSourceTableRecord LightSourceTable;
double lightFrames[3][3][3] = {};
float lightPositions[3][4] = {{1, 1, 1, 0}, {-1, 1, -1, 0}, {0.5f, -0.7f, 0.8f, 0}};
float fillLightPosition[4] = {0, 0, 0, 0}, fillLightDiffuse[4] = {0, 0, 0, 0};

namespace {

struct Defaults {
    Defaults() { setLightSourceDefaults(); }
} defaults;

}  // namespace

void setLightSourceDefaults() {
    LightSourceTable = LightSourceTableRecord{
        {1, 1, 0}, 0, {10, 5, 5}, {{0.4, 0.5, 0.5099}, {-0.5, 0.1, 0.8653}, {0.6, -0.4, 0.4472}}};
}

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

void setUpGlLights() {
    const GLfloat ambient[4] = {0, 0, 0, 0}, specular[4] = {1, 1, 1, 0};
    double sum[3] = {0, 0, 0};
    const GLfloat twoSided[4] = {1, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_TWO_SIDE, twoSided);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    for (int i = 0; i < 3; ++i) {
        transformLightDirection((uint8_t)LightSourceTable.relativeToView, LightSourceTable.direction[i],
                                lightPositions[i]);
        lightPositions[i][3] = 0;
    }
    for (int i = 0; i < 3; ++i) {
        GLenum light = GL_LIGHT0 + i;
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

void buildLightFrame(const double direction[3], double frame[3][3]) {
    double x = direction[0], y = direction[1], z = direction[2];
    double g = computeGuardedSquareRoot(z > 0 ? z : 0);
    double h = computeGuardedSquareRoot(y * y + g * g);
    double inverse = h > 0 ? 1.0 / h : 0.0;
    const double rows[3][3] = {{h, x * y * inverse, -x * g * inverse}, {0, g * inverse, y * inverse}, {x, -y, g}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) frame[r][c] = rows[r][c];
}

void lightDirectionInView(int16_t light, double out[3]) {
    const double* d = LightSourceTable.direction[light];
    if (LightSourceTable.relativeToView) {
        for (int k = 0; k < 3; ++k) out[k] = d[k];
        return;
    }
    out[0] = out[1] = out[2] = 0;
    rotateToView(d, out, 3);
}

void buildLightFrames() {
    for (int16_t i = 0; i < 3; ++i) {
        double d[3];
        lightDirectionInView(i, d);
        buildLightFrame(d, lightFrames[i]);
    }
}

double computeLightTerm(const double normal[3], const double frame[3][3]) {
    double c = frame[2][0] * normal[0] + frame[2][1] * normal[1] + frame[2][2] * normal[2];
    return c >= 0 ? c : 0;
}

double computeLightIntensityAtPoint(const double normal[3], const LightSourceTableRecord& lights) {
    double sum = 0;
    for (int i = 0; i < 3; ++i)
        if (lights.on[i]) sum += computeLightTerm(normal, lightFrames[i]) * lights.intensity[i] * 0.1;
    return sum;
}
