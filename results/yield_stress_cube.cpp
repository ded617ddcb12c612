#include "results/yield_stress_cube.h"

#include "analysis/recovery/principal_values.h"
#include "graphics/rendering/colour_tables.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/lit_colours.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "results/mohr_circle.h"
#include "results/result_windows.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>

const int8_t principalCubeCornerSigns[8][3] = {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1},
                                               {-1, 1, 1},  {1, 1, 1},  {1, 1, -1},  {-1, 1, -1}};
const int8_t principalCubeFaces[6][4] = {{0, 4, 7, 3}, {1, 2, 6, 5}, {0, 3, 2, 1}, {4, 5, 6, 7}, {2, 3, 7, 6}, {0, 1, 5, 4}};

namespace {

PrincipalStressCube cube = {};

constexpr double arrowLength = 32.0, headSize = 7.0;

void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

bool normalise(double v[3]) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l < 1e-9) return false;
    for (int k = 0; k < 3; ++k) v[k] /= l;
    return true;
}

template <typename Draw>
void withPen(ColorRef colour, Draw draw) {
    PenRef pen = createSolidPen(1, colour);
    PenRef old = selectPen(pen);
    draw();
    selectPen(old);
    deleteGdiObject(pen);
}

void segment(double x0, double y0, double x1, double y1) {
    moveToPoint((int32_t)x0, (int32_t)y0);
    lineToPoint((int32_t)x1, (int32_t)y1);
}

void head(double tipX, double tipY, double ux, double uy) {
    for (int side : {1, -1})
        segment(tipX, tipY, tipX - headSize * (ux * 0.866 - side * uy * 0.5), tipY - headSize * (uy * 0.866 + side * ux * 0.5));
}

// The lit face colour: above the highlight threshold the light blends toward white.
ColorRef litColour(const int base[3], double intensity) {
    const double threshold = 1 - shadingBrightness * 0.005;
    int c[3];
    for (int k = 0; k < 3; ++k) {
        double v;
        if (intensity > threshold) {
            const double d = (intensity - threshold) * 2;
            v = base[k] * (1 - d) + d * 255;
        } else {
            v = base[k] * intensity / threshold;
        }
        c[k] = std::clamp((int)std::trunc(v), 0, 255);
    }
    return rgbColor(c[0], c[1], c[2]);
}

}  // namespace

PrincipalStressCube& principalStressCube() { return cube; }

void setPrincipalStressCube(const double stress[6], double sign) {
    double values[4] = {}, rows[3][4] = {};
    computePrincipalStresses(stress, values, rows, true, principalOfStress);
    double d[3][3];
    bool found[3];
    const double t[3][3] = {{stress[0], stress[3], stress[5]}, {stress[3], stress[1], stress[4]}, {stress[5], stress[4], stress[2]}};
    double scale = 0;
    for (const auto& row : t)
        for (double v : row) scale = std::max(scale, std::fabs(v));
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) d[i][k] = rows[i][k];
        found[i] = normalise(d[i]);
        if (!found[i] && scale > 0) {
            // The solver crosses one fixed pair of rows of (S - λI), which are parallel
            // for some simple roots (a uniaxial σx): the longest cross of any pair.
            double m[3][3], best = 0;
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) m[a][b] = (t[a][b] - (a == b ? rows[i][3] : 0.0)) / scale;
            for (int a = 0; a < 3; ++a) {
                double c[3];
                cross(m[a], m[(a + 1) % 3], c);
                const double l = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
                if (l > best) best = l, d[i][0] = c[0], d[i][1] = c[1], d[i][2] = c[2];
            }
            found[i] = best > 1e-20 && normalise(d[i]);
        }
        // Only a true principal direction, across any other already kept.
        double residual = 0;
        for (int a = 0; a < 3; ++a) {
            double r = -rows[i][3] * d[i][a];
            for (int b = 0; b < 3; ++b) r += t[a][b] * d[i][b];
            residual = std::max(residual, std::fabs(r));
        }
        if (found[i] && residual > 1e-9 * std::max(scale, 1e-300)) found[i] = false;
        for (int j = 0; j < i && found[i]; ++j)
            if (found[j] && std::fabs(d[i][0] * d[j][0] + d[i][1] * d[j][1] + d[i][2] * d[j][2]) > 1e-9) found[i] = false;
        cube.tension[i] = rows[i][3];
        cube.values[i] = sign * rows[i][3];
    }
    // Equal principal values leave their directions free: any right-handed completion of
    // the ones found is a principal frame.
    const int count = (int)found[0] + (int)found[1] + (int)found[2];
    if (count == 0) {
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) d[i][k] = i == k ? 1.0 : 0.0;
    } else if (count == 1) {
        const int i = found[0] ? 0 : found[1] ? 1 : 2, j = (i + 1) % 3, m = (i + 2) % 3;
        const double axis[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        int least = 0;
        for (int k = 1; k < 3; ++k)
            if (std::fabs(d[i][k]) < std::fabs(d[i][least])) least = k;
        cross(d[i], axis[least], d[j]);
        normalise(d[j]);
        cross(d[i], d[j], d[m]);
    } else if (count == 2) {
        const int m = !found[0] ? 0 : !found[1] ? 1 : 2;
        cross(d[(m + 1) % 3], d[(m + 2) % 3], d[m]);
        normalise(d[m]);
    }
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) cube.directions[i][k] = d[i][k];
}

void drawPrincipalStressCube() {
    if (!isImageAllocated(&ViewCanvas) || ViewState.mainScale <= 0) return;
    static const int baseColours[3][3] = {{255, 200, 200}, {200, 255, 200}, {200, 200, 255}};
    const ColorRef pens[3] = {rgbColor(255, 0, 0), rgbColor(0, 128, 0), rgbColor(0, 0, 255)};
    // The cube keeps its size on screen whatever the model's scale.
    const double half = (cube.size > 0 ? cube.size : 15) / ViewState.mainScale * 0.5;
    double screen[8][3];
    for (int c = 0; c < 8; ++c) {
        double p[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = cube.modelPoint[k];
            for (int d = 0; d < 3; ++d) p[k] += half * principalCubeCornerSigns[c][d] * cube.directions[d][k];
        }
        projectPointToScreen(p, screen[c], 3);
    }
    // A wire-frame picture leaves the light frames of another view: they follow this one.
    buildLightFrames();
    // Intensities over the brightest the lights give, as the yield plots' shading takes them.
    const double brightest = computeMaximumLightIntensity(32, LightSourceTable);
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    selectFontBySizeCode(9);
    setTransparentBackground(true);
    for (int f = 0; f < principalCubeFaceCount; ++f) {
        const int d = f / 2;
        double outward[3], view[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) outward[k] = (f % 2 ? 1.0 : -1.0) * cube.directions[d][k];
        rotateToView(outward, view, 3);
        PixelPoint corners[4];
        double cx = 0, cy = 0;
        for (int k = 0; k < 4; ++k) {
            const double* s = screen[principalCubeFaces[f][k]];
            corners[k] = PixelPoint{(int32_t)s[0], (int32_t)s[1]};
            cube.faceCorners[f][k][0] = corners[k].x, cube.faceCorners[f][k][1] = corners[k].y;
            cx += s[0] / 4, cy += s[1] / 4;
        }
        // A face seen edge-on or from behind is not drawn.
        cube.faceVisible[f] = view[2] > 1e-9;
        if (!cube.faceVisible[f]) continue;
        const ColorRef colour = litColour(baseColours[d], computeLightIntensityAtPoint(view, LightSourceTable) / (brightest > 0 ? brightest : 1.0));
        cube.faceColour[f] = colour;
        setCustomPenAndBrushColor(&colour);
        fillPolygon(corners, 4);
        // Along the face's normal on screen (y down); a tension points away from the face.
        double ux = view[0], uy = -view[1];
        const double l = std::hypot(ux, uy);
        if (l > 1e-9) ux /= l, uy /= l;
        else ux = uy = 0;
        int32_t* arrow = cube.arrowSegments[f];
        const int32_t x0 = (int32_t)cx, y0 = (int32_t)cy;
        arrow[0] = x0, arrow[1] = y0;
        arrow[2] = (int32_t)(x0 + arrowLength * ux), arrow[3] = (int32_t)(y0 + arrowLength * uy);
        withPen(pens[d], [&] {
            segment(arrow[0], arrow[1], arrow[2], arrow[3]);
            if (l > 1e-9) {
                if (cube.tension[d] > 0) head(arrow[2], arrow[3], ux, uy);
                else head(arrow[0], arrow[1], -ux, -uy);
            }
            setTextColor(pens[d]);
            drawStressValueCaption(arrow, cube.values[d], false);
        });
    }
    setTextColor(rgbColor(0, 0, 0));
    withPen(rgbColor(0, 0, 255), [&] { drawPointMarker(PixelPoint{cube.screenPoint[0], cube.screenPoint[1]}, 2); });
    copyDcToMainViewWindow(ViewCanvas.dc);
}
