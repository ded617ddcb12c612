// The greenhouse model view's hidden pictures of a house of three spans and 61 rafters,
// milliseconds a redraw (best of three): the hidden-line picture drawn by the window
// system (members hidden behind the cover), and the OpenGL frame view opaque ("Hidden
// Removed") and veiled ("Hidden Removed(Translucent)"). The anchor in the same run is the
// plain wireframe of the same members drawn the same way (window system for the first,
// OpenGL for the others); target: every hidden picture within 4 anchors.
#include "bench/bench_support.h"
#include "bench/greenhouse_gl_bench.h"
#include "bench/three_span_house.h"
#include "graphics/rendering/gl_model_redraw.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/greenhouse_frame_view.h"
#include "greenhouse/greenhouse_model_view.h"
#include "greenhouse/house_cover_surfaces.h"
#include "model/model_tables.h"
#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int width = 1000, height = 800;

// The nodes' box fills the image, seen from the south-east and above.
void setView() {
    computeNodeExtents();
    const double angles[3] = {30, 35, 0};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    double diagonal = 0;
    for (int k = 0; k < 3; ++k) {
        ViewState.viewOrigin[k] = (modelExtents[0][k] + modelExtents[1][k]) / 2;
        diagonal += std::pow(modelExtents[1][k] - modelExtents[0][k], 2);
    }
    ViewState.zoom = 1.0;
    ViewState.baseScale = ViewState.mainScale = 0.9 * width / std::sqrt(diagonal);
    ViewState.panOffset[0] = width / 2.0, ViewState.panOffset[1] = height / 2.0;
    ViewState.windowRect = PixelRect{0, 0, width, height};
    drawingBounds = PixelRect{0, 0, width - 1, height - 1};
    updateScaledViewMatrix();
}

// The pixels unlike the top-left corner's, to show that something was drawn.
int32_t paintedPixels() {
    const ColorRef corner = getPixelColor(ViewCanvas.dc, 0, 0);
    int32_t n = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) n += getPixelColor(ViewCanvas.dc, x, y) != corner;
    return n;
}

std::vector<ColorRef> picture() {
    std::vector<ColorRef> p((size_t)width * height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) p[(size_t)y * width + x] = getPixelColor(ViewCanvas.dc, x, y);
    return p;
}

// The drawn pixels and those unlike the anchor's picture: the hidden pictures differ.
void report(const char* name, double seconds, double anchor, const std::vector<ColorRef>& plain) {
    const std::vector<ColorRef> now = picture();
    int32_t changed = 0;
    for (size_t i = 0; i < now.size() && i < plain.size(); ++i) changed += now[i] != plain[i];
    std::printf("%-34s %8.2f ms  %5.2f anchors  %7d pixels drawn, %7d unlike the anchor's\n", name, 1000 * seconds,
                seconds / anchor, paintedPixels(), changed);
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (!openGreenhouseGlBench(width, height)) return 1;
    setUpThreeSpanHouse(61);
    regenerateGreenhouseModel(4);
    setView();
    std::printf("three spans, 61 rafters: %d curves, %d nodes, %d elements\n", modelTables.curveCount,
                modelTables.nodeCount, modelTables.elementCount);

    std::printf("stencil bits %d\n", stencilBitCount);
    // The window system's pictures.
    openGlOn = 0;
    DisplayMode = displayWireframe;
    const double plain = timed([] { drawModelViewGdi(); });
    const std::vector<ColorRef> wire = picture();
    report("anchor: plain wireframe", plain, plain, wire);
    DisplayMode = displayHiddenLines;
    const double hidden = timed([] { redrawGreenhouseModelView(1); });
    report("hidden-line picture", hidden, plain, wire);
    std::printf("cover surfaces %d\n", houseCoverSurfaces().coverSurfaceCount);

    // The OpenGL pictures.
    openGlOn = 1;
    DisplayMode = displayWireframe;
    const double plainGl = timed([] { drawModelViewWithOpenGl(); });
    const std::vector<ColorRef> wireGl = picture();
    report("anchor: plain wireframe, OpenGL", plainGl, plainGl, wireGl);
    DisplayMode = displayHiddenLines;
    const double opaque = timed([] { renderGreenhouseFrameWithOpenGl(0, 0); });
    report("OpenGL frame, Hidden Removed", opaque, plainGl, wireGl);
    DisplayMode = displayHiddenWithBack;
    const double veiled = timed([] { renderGreenhouseFrameWithOpenGl(0, 1); });
    report("OpenGL frame, Translucent", veiled, plainGl, wireGl);

    const double worst = std::fmax(hidden / plain, std::fmax(opaque / plainGl, veiled / plainGl));
    std::printf("target: every hidden picture within 4 anchors: worst %.2f, %s\n", worst, worst <= 4 ? "met" : "not met");
    std::printf("peak memory %.0f MB\n", peakMegabytes());
    return 0;
}
