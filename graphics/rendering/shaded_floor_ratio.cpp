// The shaded share of the greenhouse floor by drawing, or whether the sunshine analysis'
// picked floor point is shaded, and the sun panel's readout of the floor.
#include "graphics/rendering/shaded_floor_ratio.h"

#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/gl_solids.h"
#include "graphics/rendering/greenhouse_scene.h"
#include "graphics/rendering/shade_objects.h"
#include "greenhouse/sunshine_panel.h"
#include "platform/gl_context.h"
#include "platform/window_wrappers.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

ShadedRatioState shadedRatio{};

namespace {

double corners[4][3];
double centre[3];
// Model point to the top view: the third coordinate across the picture, the first up it,
// the vertical into depth.
double topView[16];

void setTopView() {
    const double s = shadedRatio.floorPixelScale;
    for (double& m : topView) m = 0;
    topView[2 * 4 + 0] = s;
    topView[0 * 4 + 1] = s;
    topView[1 * 4 + 2] = s;
    topView[15] = 1;
    topView[12] = -s * centre[2] + shadedRatio.backBufferWidth / 2.0;
    topView[13] = -s * centre[0] + shadedRatio.backBufferHeight / 2.0;
}

void toPixel(const double p[3], int32_t* x, int32_t* y) {
    *x = (int32_t)std::lround(topView[8] * p[2] + topView[12]);
    *y = (int32_t)std::lround(topView[1] * p[0] + topView[13]);
}

bool beginTopView() {
    if (!computeGreenhouseFloorCorners(corners)) return false;
    for (int k = 0; k < 3; ++k) centre[k] = (corners[0][k] + corners[2][k]) / 2;
    const int32_t screenWidth = std::min(getScreenWidth(), 1920), screenHeight = std::min(getScreenHeight(), 1080);
    const double dX = std::fabs(corners[2][0] - corners[0][0]), dZ = std::fabs(corners[2][2] - corners[0][2]);
    if (!(dX > 0) || !(dZ > 0)) return false;
    const double scale = std::min((screenWidth - 100) / dZ, (screenHeight - 100) / dX);
    ShadedRatioState& r = shadedRatio;
    r.floorPixelScale = (float)scale;
    r.backBufferWidth = (int16_t)(dZ * scale + 100);
    r.backBufferHeight = (int16_t)(dX * scale + 100);
    if (!beginSideGlFramebuffer(r.backBufferWidth, r.backBufferHeight)) return false;
    setTopView();
    glViewport(0, 0, r.backBufferWidth, r.backBufferHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, r.backBufferWidth, 0, r.backBufferHeight, -1e7, 1e7);
    glMatrixMode(GL_MODELVIEW);
    // The rectangle between the floor's corners at the first frame's right and the last
    // frame's left.
    int32_t x1, y1, x2, y2;
    toPixel(corners[3], &x1, &y1);
    toPixel(corners[1], &x2, &y2);
    r.floorRect[0] = (int16_t)std::min(x1, x2), r.floorRect[2] = (int16_t)std::max(x1, x2);
    r.floorRect[1] = (int16_t)std::min(y1, y2), r.floorRect[3] = (int16_t)std::max(y1, y2);
    r.floorRectArea = (double)(r.floorRect[2] - r.floorRect[0]) * (r.floorRect[3] - r.floorRect[1]);
    // The outline's pixels are black, not shade: the count keeps clear of them.
    r.testedRect[0] = (int16_t)std::max(r.floorRect[0] + 1, 0), r.testedRect[1] = (int16_t)std::max(r.floorRect[1] + 1, 0);
    r.testedRect[2] = (int16_t)std::min(r.floorRect[2] - 2, r.backBufferWidth - 1);
    r.testedRect[3] = (int16_t)std::min(r.floorRect[3] - 2, r.backBufferHeight - 1);
    r.testedPixels = (int64_t)std::max(0, r.testedRect[2] - r.testedRect[0] + 1) * std::max(0, r.testedRect[3] - r.testedRect[1] + 1);
    r.open = true;
    return true;
}

void endTopView() {
    endSideGlFramebuffer();
    shadedRatio.open = false;
    setGlViewport(glView.viewportWidth, glView.viewportHeight);
    loadGlViewMatrices();
    glDisable(GL_LIGHTING);
}

// The casters flattened along the light onto the floor, in one grey.
void drawShadowCastersFlat(const double light[3]) {
    const double groundLevel = corners[0][1];
    const double plane[4] = {0, 1, 0, -groundLevel + 0.001};
    buildPlanarShadowMatrix(light, plane, glSolids.shadowMatrix);
    glLoadMatrixd(topView);
    glMultMatrixd(glSolids.shadowMatrix);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glColor4f(0.8f, 0.8f, 0.8f, 1);
    updateShadeObjectsFlag();
    if (hasShadeObjects) drawShadeObjects(true);
    resetShadowExtent(centre);
    drawMemberShadows(groundLevel, light);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glLoadMatrixd(topView);
}

void drawShadowPicture(const double light[3]) {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glLoadMatrixd(topView);
    // The floor's outline in black.
    glColor4f(0, 0, 0, 1);
    glBegin(GL_LINE_STRIP);
    for (int k = 0; k <= 4; ++k) glVertex3dv(corners[k % 4]);
    glEnd();
    if (light[1] > 1e-6) drawShadowCastersFlat(light);
    glFinish();
}

double countShadedPixels() {
    const ShadedRatioState& r = shadedRatio;
    std::vector<float> pixels((size_t)r.backBufferWidth * r.backBufferHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, r.backBufferWidth, r.backBufferHeight, GL_RGB, GL_FLOAT, pixels.data());
    int64_t count = 0;
    for (int32_t y = r.testedRect[1]; y <= r.testedRect[3]; ++y)
        for (int32_t x = r.testedRect[0]; x <= r.testedRect[2]; ++x)
            if (pixels[((size_t)y * r.backBufferWidth + x) * 3] < 0.9f) ++count;
    return r.testedPixels > 0 ? (double)count / (double)r.testedPixels * 100 : 0;
}

// 1 when the picked floor point's pixel is shaded, 0 when lit or off the floor's rectangle.
double probePointShade() {
    const ShadedRatioState& r = shadedRatio;
    int32_t x, y;
    toPixel(sunshineProbePoint, &x, &y);
    if (x < r.floorRect[0] || x > r.floorRect[2] || y < r.floorRect[1] || y > r.floorRect[3]) return 0;
    if (x < 0 || y < 0 || x >= r.backBufferWidth || y >= r.backBufferHeight) return 0;
    float pixel[3] = {1, 1, 1};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_FLOAT, pixel);
    return pixel[0] < 0.9f ? 1.0 : 0.0;
}

}  // namespace

double computeShadedFloorRatio(uint8_t begin, uint8_t end) {
    if (begin && !beginTopView()) return -1;
    if (!shadedRatio.open) return -1;
    double light[3];
    greenhouseLightDirection(light);
    drawShadowPicture(light);
    const bool probe = analysisArea == 2 && probePointSet;
    const bool readout = lightSourcePanel && shadowSectionShown;
    // A picked point reads its own pixel; the whole floor is counted only when it is shown.
    const double ratio = !probe || readout ? countShadedPixels() : 0;
    const double result = probe ? probePointShade() : ratio;
    computeShadowLengths(corners);
    if (end) endTopView();
    if (readout) {
        // On a probed point of the envelope, the angle its light arrow shows there.
        const double angle = glSolids.lightArrowAnchored ? lightAngleFromReference(glSolids.lightArrowReference)
                                                         : std::asin(std::fmax(-1.0, std::fmin(1.0, light[1]))) * 180 / M_PI;
        showShadowReadout(ratio, angle, glSolids.shadowLengthAcross, glSolids.shadowLengthAlong);
    }
    return result;
}
