// The greenhouse edition's main view drawn through OpenGL off-screen, for the benches of
// its scene: the window system, the stock pens, the view's image and its GL context.
#pragma once

#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "platform/drawing_targets.h"
#include "platform/gl_context.h"
#include "platform/product_variants.h"
#include "platform/window_system.h"
#include "shell/program_hooks.h"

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
    OutputTarget = outputToWindow;
    if (!createOffscreenImage(&ViewCanvas, nullptr, 0, 0, width - 1, height - 1)) return false;
    if (!openViewGlContext(width, height)) {
        std::printf("no OpenGL context\n");
        return false;
    }
    openGlOn = 1;
    DisplayMode = displayShaded;
    return true;
}
