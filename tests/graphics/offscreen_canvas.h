// A square off-screen image as the target of the window drawing, for pixel tests of
// what the model drawing puts there.
#pragma once

#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "shell/screen_preferences.h"

// Makes the image, size pixels square, and sends window output there without OpenGL,
// on a white background, with the drawing bounds and the view rectangle its own.
inline bool prepareOffscreenCanvas(OffscreenImage* image, int size) {
    OutputTarget = outputToWindow;
    openGlViewFlag = 0;
    screenPreferences.windowBackground = 1;
    if (!createOffscreenImage(image, nullptr, 0, 0, size - 1, size - 1)) return false;
    drawingBounds = PixelRect{0, 0, size - 1, size - 1};
    ViewState.windowRect = PixelRect{0, 0, size - 1, size - 1};
    return true;
}
