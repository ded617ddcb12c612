// The greenhouse edition's main view drawn through OpenGL off-screen, for the benches of
// its scene: the window system, the stock pens, a view window with its image and its GL
// context. As in the program the views draw into the image, which each pass clears first:
// without a view window a pass would draw over the last one's picture.
#pragma once

#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "platform/drawing_targets.h"
#include "platform/gl_context.h"
#include "platform/product_variants.h"
#include "platform/window_system.h"
#include "session/view_requests.h"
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
