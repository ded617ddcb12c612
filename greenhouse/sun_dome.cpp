// The sun dome: its grid laid out over the house's ground, the sun's cell, the drag that
// moves the sun over it, and its drawing in the lit scene.
#include "greenhouse/sun_dome.h"

#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/gl_solids.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/greenhouse_scene.h"
#include "graphics/rendering/render_menu.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/definition_bar.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/sunshine_panel.h"
#include "model/model_records.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "platform/font_cache.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

SunDomeRecord sunDome{};

namespace {

constexpr double pi = 3.14159265358979323846;

// The last frame's curve of a member list, null where it has none.
const Curve* lastFrameCurve(int16_t list) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (list < 0 || list >= f.memberListCount || f.frameMemberCounts[list] < 1) return nullptr;
    return f.frameMembers[list][f.frameMemberCounts[list] - 1];
}

// Window pixels of a model point as the OpenGL picture shows it, and its depth toward
// the viewer; inside a frame the stored coordinates stand about the view's origin.
double depthOf(const double p[3], double screen[3]) {
    double q[3];
    for (int i = 0; i < 3; ++i) q[i] = p[i] - (coordinatesCentred ? ViewState.viewOrigin[i] : 0);
    projectPointToWindowGl(q, screen);
    return screen[2] = 1 - screen[2];
}

void greyOf(const double p[3], bool shaded, const float plain[3]) {
    if (!shaded) {
        glColor3f(plain[0], plain[1], plain[2]);
        return;
    }
    double screen[3];
    const double g = sunDome.domeDepthRange > 0 ? 1 - (depthOf(p, screen) - sunDome.domeDepthMin) / sunDome.domeDepthRange : 1;
    glColor3d(g, g, g);
}

void drawDomeParallelGl(int16_t e, bool shaded) {
    static const float plain[3] = {0.9f, 0.9f, 0.9f};
    glBegin(GL_LINES);
    for (int16_t k = 0; k < domeSteps; ++k) {
        const double* a = sunDome.domeGrid[e][k];
        const double* b = sunDome.domeGrid[e][(k + 1) % domeSteps];
        greyOf(a, shaded, plain), glVertex3dv(a);
        greyOf(b, shaded, plain), glVertex3dv(b);
    }
    glEnd();
}

void drawDomeMeridianGl(int16_t k, bool shaded) {
    static const float plain[3] = {0.8f, 0.8f, 1.0f};
    glBegin(GL_LINES);
    for (int16_t e = 0; e < domeRings; ++e) {
        const double* a = sunDome.domeGrid[e][k];
        const double* b = e + 1 < domeRings ? sunDome.domeGrid[e + 1][k] : sunDome.domeTop;
        greyOf(a, shaded, plain), glVertex3dv(a);
        greyOf(b, shaded, plain), glVertex3dv(b);
    }
    glEnd();
}

void drawSunPathDomeGl() {
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    for (int16_t e : {0, 24}) drawDomeParallelGl(e, true);
    for (int16_t k = 0; k < domeSteps; k += 16) drawDomeMeridianGl(k, true);
    if (sunDome.sunDomeRow >= 0 && sunDome.sunDomeColumn >= 0) {
        drawDomeParallelGl(sunDome.sunDomeRow, false);
        drawDomeMeridianGl(sunDome.sunDomeColumn, false);
    }
    glEnable(GL_LIGHTING);
}

}  // namespace

double buildSunDome() {
    SunDomeRecord& d = sunDome;
    double corners[4][3];
    if (!computeGreenhouseFloorCorners(corners)) return d.domeRadius = 0;
    // The grid is kept in model coordinates, also while an OpenGL frame holds the stored
    // ones about the view's origin.
    double shift[3] = {0, 0, 0};
    if (coordinatesCentred) std::copy(ViewState.viewOrigin, ViewState.viewOrigin + 3, shift);
    for (int i = 0; i < 3; ++i)
        d.domeCentre[i] = (corners[0][i] + corners[1][i] + corners[2][i] + corners[3][i]) / 4 + shift[i];
    // Over the last frame's left wall and left roof, with a tenth to spare.
    double reach = 0;
    const SpanFrameLines lines = selectSpanFrameLines(0);
    for (int16_t list : {lines.leftColumn, lines.leftRoof})
        if (const Curve* c = lastFrameCurve(list))
            for (int16_t n = 0; n < c->nodeCount; ++n) {
                double p[3];
                for (int i = 0; i < 3; ++i) p[i] = c->nodes[n]->coordinates[i] + shift[i];
                reach = std::max(reach, std::sqrt((p[0] - d.domeCentre[0]) * (p[0] - d.domeCentre[0]) +
                                                  (p[1] - d.domeCentre[1]) * (p[1] - d.domeCentre[1]) +
                                                  (p[2] - d.domeCentre[2]) * (p[2] - d.domeCentre[2])));
            }
    const double r = d.domeRadius = 1.1 * reach;
    d.builtDirection = modelDirection;
    double lowest = 1e29, highest = -1e29;
    for (int16_t row = 0; row < domeRings; ++row)
        for (int16_t c = 0; c < domeSteps; ++c) {
            const double a = row * pi / 96, b = -modelDirection * pi / 180 + c * 2 * pi / 128, rho = r * std::cos(a);
            double* p = d.domeGrid[row][c];
            p[0] = d.domeCentre[0] + rho * std::sin(b), p[1] = d.domeCentre[1] + r * std::sin(a),
            p[2] = d.domeCentre[2] + rho * std::cos(b);
            double screen[3];
            const double depth = depthOf(p, screen);
            lowest = std::min(lowest, depth), highest = std::max(highest, depth);
        }
    d.domeDepthMin = lowest, d.domeDepthRange = highest - lowest;
    for (int i = 0; i < 3; ++i) d.domeTop[i] = d.domeCentre[i] + (i == 1 ? r : 0);
    return r;
}

void findSunDomeCell() {
    SunDomeRecord& d = sunDome;
    for (int i = 0; i < 3; ++i) d.cellFoundFor[i] = sunDirection[i];
    const double n = std::hypot(sunDirection[0], sunDirection[2]);
    if (n < 1e-5) {
        d.sunDomeRow = d.sunDomeColumn = -1;
        return;
    }
    d.sunDomeRow = (int16_t)std::trunc((pi / 192 + std::atan(sunDirection[1] / n)) / (pi / 96));
    double g = std::acos(std::max(-1.0, std::min(1.0, sunDirection[2] / n)));
    if (sunDirection[0] < 0) g = 2 * pi - g;
    // Half a step either side of due south is column 0, as it is of every column.
    d.sunDomeColumn = (int16_t)(((int32_t)std::trunc((pi / 128 + g) / (2 * pi / 128))) % domeSteps);
}

void formatSunPositionLabel(int16_t e, int16_t a, char* out, size_t size) {
    if (e < 0 || a < 0) {
        if (size) out[0] = 0;
        return;
    }
    char direction[16];
    if (a == 0) std::snprintf(direction, sizeof direction, "S 0");
    else if (a == 32) std::snprintf(direction, sizeof direction, "E 0");
    else if (a == 64) std::snprintf(direction, sizeof direction, "N 0");
    else if (a == 96) std::snprintf(direction, sizeof direction, "W 0");
    else if (a < 32) std::snprintf(direction, sizeof direction, "SE %g", (double)(a * 90 / 32));
    else if (a < 64) std::snprintf(direction, sizeof direction, "NE %g", (double)((64 - a) * 90 / 32));
    else if (a < 96) std::snprintf(direction, sizeof direction, "NW %g", (double)((a - 64) * 90 / 32));
    else std::snprintf(direction, sizeof direction, "SW %g", (double)((128 - a) * 90 / 32));
    std::snprintf(out, size, "(%s, %g)", direction, (double)(e * 90 / 48));
}

bool dragSunDomeTo(int32_t x, int32_t y) {
    SunDomeRecord& d = sunDome;
    if (buildSunDome() <= 0) return false;
    double centre[3];
    const double centreDepth = depthOf(d.domeCentre, centre);
    double best = 2500;
    const double* found = nullptr;
    int16_t row = -1, column = -1;
    auto offer = [&](const double* p, int16_t r, int16_t c) {
        double s[3];
        if (depthOf(p, s) < centreDepth) return;   // the far half is behind the house
        const double dx = s[0] - x, dy = s[1] - y, distance = dx * dx + dy * dy;
        if (distance < best) best = distance, found = p, row = r, column = c;
    };
    for (int16_t r = 0; r < domeRings; ++r)
        for (int16_t c = 0; c < domeSteps; ++c) offer(d.domeGrid[r][c], r, c);
    offer(d.domeTop, -1, -1);
    if (!found) return false;
    double u[3], length = 0;
    for (int i = 0; i < 3; ++i) u[i] = found[i] - d.domeCentre[i], length += u[i] * u[i];
    length = std::sqrt(length);
    for (int i = 0; i < 3; ++i) sunLightPosition[i] = (float)(u[i] / length);
    // Back into the site's axes: turned by +modelDirection about the vertical.
    const double m = modelDirection * pi / 180;
    const double sx = sunLightPosition[0], sy = sunLightPosition[1], sz = sunLightPosition[2];
    sunDirection[0] = sx * std::cos(m) + sz * std::sin(m);
    sunDirection[1] = sy;
    sunDirection[2] = -sx * std::sin(m) + sz * std::cos(m);
    d.sunDomeRow = row, d.sunDomeColumn = column;
    for (int i = 0; i < 3; ++i) d.cellFoundFor[i] = sunDirection[i];
    return true;
}

void drawSunDirectionArrow() {
    SunDomeRecord& d = sunDome;
    d.labelAt[0] = d.labelAt[1] = -1000;
    if (!(ViewState.mainScale > 0) || buildSunDome() <= 0) return;
    // A sun set by the period and time has its cell found again; one set on the dome keeps its own.
    if (d.cellFoundFor[0] != sunDirection[0] || d.cellFoundFor[1] != sunDirection[1] ||
        d.cellFoundFor[2] != sunDirection[2])
        findSunDomeCell();
    double u[3];
    greenhouseLightDirection(u);
    const double n = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    if (!(n > 0)) return;
    double tip[3], tail[3];
    for (int i = 0; i < 3; ++i) {
        u[i] /= n;
        tip[i] = d.domeCentre[i] + d.domeRadius * u[i];
        tail[i] = tip[i] + 100 / ViewState.mainScale * u[i];
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(glView.modelview);
    if (coordinatesCentred) glTranslated(-ViewState.viewOrigin[0], -ViewState.viewOrigin[1], -ViewState.viewOrigin[2]);
    glEnable(GL_DEPTH_TEST);
    drawSunPathDomeGl();
    setUpLightKind(lightKindArrows);
    glColor4f(0.9f, 0.9f, 0.0f, 1);
    // The arrow is drawn in the frame's stored coordinates.
    double tipGl[3], tailGl[3];
    for (int i = 0; i < 3; ++i) {
        const double shift = coordinatesCentred ? ViewState.viewOrigin[i] : 0;
        tipGl[i] = tip[i] - shift, tailGl[i] = tail[i] - shift;
    }
    drawSolidArrow(tipGl, tailGl, 6);
    glDisable(GL_LIGHTING);
    glLoadMatrixd(glView.modelview);
    // The label stands by the sun's place on the dome.
    double at[3];
    depthOf(tip, at);
    d.labelAt[0] = (int32_t)std::lround(at[0]), d.labelAt[1] = (int32_t)std::lround(at[1]);
}

void drawSunPositionLabel() {
    const SunDomeRecord& d = sunDome;
    if (d.labelAt[0] <= -900 || d.sunDomeRow < 0 || d.sunDomeColumn < 0) return;
    if (!currentViewWindow) return;
    char label[48];
    formatSunPositionLabel(d.sunDomeRow, d.sunDomeColumn, label, sizeof label);
    beginWindowDrawing(currentViewWindow, 0);
    FontRef kept = selectFontArialBold15();
    setTransparentBackground(true);
    setTextColor(rgbColor(0, 0, 255));
    drawTextAt(d.labelAt[0] + 5, d.labelAt[1], label);
    setTextColor(rgbColor(0, 0, 0));
    selectFont(kept);
    endWindowDrawing();
}

void startSunDome() {
    const int16_t tool = toolState[wordCurrentTool];
    if (tool == toolGreenhouseGeometry || tool == toolGreenhouseSections || tool == toolGreenhouseJoints) {
        releaseToolButtons();
        selectTool(toolGreenhouseNeutral);
    }
    buildSunDome();
    findSunDomeCell();
}

void hideSunDome() {
    if (!glSolids.lightArrowShown) return;
    findSunDomeCell();
    // Clears the item's check and draws the house without the dome.
    toggleGreenhouseLightArrow(greenhouseLightDirectionItem);
}
