/*
 * Turns a solid's stress tensor into a cube along its three principal directions and paints that
 * cube over the main view. One record holds both the input and what was last drawn:
 * setPrincipalStressCube fills the directions and values, the caller adds the point and the size,
 * and drawPrincipalStressCube then projects, lights and labels the faces turned to the viewer.
 * Drawing goes onto the view's own canvas, so a caller that moves the cube must first put the bare
 * picture back.
 */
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

// The signs go with principal directions 1, 2 and 3. Corners 4 to 7 repeat corners 0 to 3 on the
// other side of direction 2.
const int8_t principalCubeCornerSigns[8][3] = {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1},
                                               {-1, 1, 1},  {1, 1, 1},  {1, 1, -1},  {-1, 1, -1}};
// The four corners of face f share their sign along direction f / 2, minus for even f. They run
// round the outline, as fillPolygon needs; face 1 is {1, 2, 6, 5}, the corners with +1 along
// direction 1.
const int8_t principalCubeFaces[6][4] = {{0, 4, 7, 3}, {1, 2, 6, 5}, {0, 3, 2, 1}, {4, 5, 6, 7}, {2, 3, 7, 6}, {0, 1, 5, 4}};

namespace {

PrincipalStressCube cube = {};

constexpr double arrowLength = 32.0, headSize = 7.0;

template <typename Draw>
void withPen(ColorRef colour, Draw draw) {
    // The old pen goes back before the new one is deleted, because a GDI pen must not be deleted
    // while it is selected.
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
    // Both branches give the base colour at the threshold, so the shade has no jump. With
    // shadingBrightness 50 the threshold is 0.75; intensity 1 then gives d = 0.5 and lifts a base
    // of 200 to 227.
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
    // Three equal values have no distinct direction: the cube stands on the axes.
    const bool none = rows[0][0] == 0.0 && rows[0][1] == 0.0 && rows[0][2] == 0.0;
    // The arrows follow the tension-positive value and the captions the shown one: with sign -1 a
    // principal stress of -120 gets inward arrows and the caption 120.
    for (int i = 0; i < 3; ++i) {
        cube.tension[i] = rows[i][3];
        cube.values[i] = sign * rows[i][3];
        for (int k = 0; k < 3; ++k) cube.directions[i][k] = none ? (i == k ? 1.0 : 0.0) : rows[i][k];
    }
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
    // Corners and visibility are recorded for hidden faces too, but faceColour and arrowSegments
    // keep their earlier contents there, so read them only where faceVisible is set.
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
        // Dividing by the foreshortened length gives arrows of 32 pixels at whatever angle the
        // face stands. A face seen straight on has no direction on screen: its arrow shrinks to a
        // point and gets no head.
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
