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
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "platform/font_cache.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>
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

void drawCompassLetter(int32_t width, int32_t height) {
    FontRef font = createFontObject("arial bold", 36, 700, false);
    FontRef kept = font ? selectFont(font) : nullptr;
    int32_t w = 0, h = 0;
    measureTextExtent(sunDome.letterBeingDrawn, &w, &h);
    // The text's top stands 10 pixels above the point it is drawn at.
    drawTextAt(std::max(0, (width - w) / 2), 10 + std::max(0, (height - h) / 2), sunDome.letterBeingDrawn);
    if (font) {
        selectFont(kept);
        deleteGdiObject(font);
    }
}

// The letters' pictures as the blend takes them: the ink white, the paper black.
void makeCompassLetterTextures() {
    SunDomeRecord& d = sunDome;
    for (int k = 0; k < 4; ++k) {
        const CompassLetter& c = compassLetters[k];
        BitmapRef picture = loadBitmapResource(c.resource);
        if (!picture) {
            d.letterBeingDrawn[0] = c.letter, d.letterBeingDrawn[1] = 0;
            picture = drawSketchBitmap(c.width, compassLetterHeight, drawCompassLetter);
        }
        uint8_t* out = d.compassLetterTextures[k];
        std::fill(out, out + sizeof d.compassLetterTextures[k], 0);
        if (!picture) continue;
        const int32_t stride = getBitmapStride(picture);
        const int32_t width = std::min(getBitmapWidth(picture), c.width), height = std::min(getBitmapHeight(picture), compassLetterHeight);
        std::vector<uint8_t> pixels((size_t)stride * (size_t)std::max(height, 0));
        readBitmapPixels(picture, pixels.data(), (int32_t)pixels.size());
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = &pixels[(size_t)y * stride + 4 * (size_t)x];
                const uint8_t ink = (uint8_t)(255 - (p[0] + p[1] + p[2]) / 3);
                uint8_t* q = out + 4 * ((size_t)y * c.width + x);
                q[0] = q[1] = q[2] = ink, q[3] = 255;
            }
        deleteGdiObject(picture);
    }
    d.compassLettersMade = true;
}

// The letter's half-width across the picture, in model units.
void compassLetterAcross(int16_t letter, double across[3]) {
    const double w = 13 / ViewState.mainScale * (letter == 3 ? 1.375 : 1), b = -modelDirection * pi / 180;
    const double c = std::cos(b) * w, s = std::sin(b) * w;
    const double u[4][2] = {{c, -s}, {-c, s}, {-s, -c}, {s, c}};
    across[0] = u[letter][0], across[1] = 0, across[2] = u[letter][1];
}

// Each letter one quad on the base ring; the blend darkens what lies behind the ink.
void drawCompassLettersGl() {
    SunDomeRecord& d = sunDome;
    if (!d.compassLettersMade) makeCompassLetterTextures();
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    static const double corners[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
    for (int16_t k = 0; k < 4; ++k) {
        glTexImage2D(GL_TEXTURE_2D, 0, 4, compassLetters[k].width, compassLetterHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     d.compassLetterTextures[k]);
        glBegin(GL_QUADS);
        for (const auto& corner : corners) {
            double p[3];
            compassLetterPoint(k, corner[0], corner[1], p);
            glTexCoord2d(corner[0], corner[1]);
            glVertex3dv(p);
        }
        glEnd();
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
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
    drawCompassLettersGl();
}

}  // namespace

void compassLetterPoint(int16_t letter, double s, double t, double out[3]) {
    double across[3];
    compassLetterAcross(letter, across);
    const double* base = sunDome.domeGrid[0][compassLetters[letter].step];
    const double up = (1 - t) * 20 / ViewState.mainScale;
    for (int i = 0; i < 3; ++i) out[i] = base[i] + (2 * s - 1) * across[i];
    out[1] += up;
}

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

namespace {

// The dome laid out for the view, the sun's cell found again when the period and time
// moved the sun since; the sun's place on the dome and the unit light direction. False
// without a house or a light.
bool prepareSunDome(double tip[3], double u[3]) {
    SunDomeRecord& d = sunDome;
    if (!(ViewState.mainScale > 0) || buildSunDome() <= 0) return false;
    // A sun set by the period and time has its cell found again; one set on the dome keeps its own.
    if (d.cellFoundFor[0] != sunDirection[0] || d.cellFoundFor[1] != sunDirection[1] ||
        d.cellFoundFor[2] != sunDirection[2])
        findSunDomeCell();
    greenhouseLightDirection(u);
    const double n = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    if (!(n > 0)) return false;
    for (int i = 0; i < 3; ++i) u[i] /= n, tip[i] = d.domeCentre[i] + d.domeRadius * u[i];
    return true;
}

// The open frame's modelview over the grid, which is kept in model coordinates.
void loadDomeModelview() {
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(glView.modelview);
    if (coordinatesCentred) glTranslated(-ViewState.viewOrigin[0], -ViewState.viewOrigin[1], -ViewState.viewOrigin[2]);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace

void drawSunDomeGl() {
    double tip[3], u[3];
    if (!glSolids.sunDomeShown || !prepareSunDome(tip, u)) return;
    loadDomeModelview();
    drawSunPathDomeGl();
    glDisable(GL_LIGHTING);
    glLoadMatrixd(glView.modelview);
}

void drawSunDirectionArrow() {
    SunDomeRecord& d = sunDome;
    d.labelAt[0] = d.labelAt[1] = -1000;
    double tip[3], u[3], tail[3];
    if (!glSolids.lightDirectionShown || !areLightArrowsShown() || !prepareSunDome(tip, u)) return;
    // The arrow labels the sun's place on the dome, where its tip stands.
    double at[3];
    depthOf(tip, at);
    d.labelAt[0] = (int32_t)std::lround(at[0]), d.labelAt[1] = (int32_t)std::lround(at[1]);
    for (int i = 0; i < 3; ++i) tail[i] = tip[i] + 100 / ViewState.mainScale * u[i];
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(glView.modelview);
    glEnable(GL_DEPTH_TEST);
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
    if (!glSolids.sunDomeShown) return;
    findSunDomeCell();
    // Clears the item's check and draws the house without the dome.
    toggleGreenhouseLightArrow(greenhouseLightDirectionItem);
}
