// The greenhouse edition's main view drawn through OpenGL off-screen, for the benches of
// its scene: the window system, the stock pens, a view window with its image and its GL
// context. As in the program the views draw into the image, which each pass clears first:
// without a view window a pass would draw over the last one's picture.
#pragma once

#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "platform/gl_context.h"
#include "platform/product_variants.h"
#include "platform/window_system.h"
#include "session/view_requests.h"
#include "shell/program_hooks.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

// False, said why, when there is no window system or no OpenGL context.
inline bool openGreenhouseGlBench(int width, int height) {
    installProgramHooks();
    if (!initWindowSystem()) {
        std::printf("no window system: run under xvfb-run\n");
        return false;
    }
    createStockPensAndBrushes();
    productVariant = variantGreenhouse;
    OutputTarget = outputToCanvas;
    if (!isWindowClassRegistered("GreenhouseBenchView"))
        registerWindowClass(WindowClassSpec{"GreenhouseBenchView", 0, defaultWindowProc, stockBrushWhite, nullptr, nullptr});
    currentViewWindow = createWindow("GreenhouseBenchView", "View", windowStylePopup, 0, 0, width, height, nullptr, nullptr);
    if (!currentViewWindow) {
        std::printf("no view window\n");
        return false;
    }
    if (!createOffscreenImage(&ViewCanvas, currentViewWindow, 0, 0, width - 1, height - 1)) return false;
    if (!openViewGlContext(width, height)) {
        std::printf("no OpenGL context\n");
        return false;
    }
    openGlOn = 1;
    DisplayMode = displayShaded;
    return true;
}

// The nodes' box fills the width x height image, seen from the south-east and above.
inline void setGreenhouseBenchView(int width, int height) {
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
inline int32_t paintedBenchPixels(int width, int height) {
    const ColorRef corner = getPixelColor(ViewCanvas.dc, 0, 0);
    int32_t n = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) n += getPixelColor(ViewCanvas.dc, x, y) != corner;
    return n;
}
