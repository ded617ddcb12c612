// The one current drawing target: every drawing primitive draws into
// currentDrawingDc, which is a window, an off-screen image or the printer.
#pragma once

#include "platform/window_system.h"

struct DrawingSurface;
typedef DrawingSurface* DcRef;

struct CurrentDrawingTarget {
    DcRef dc;
    WindowRef window;      // the window the DC was last taken from
};

extern CurrentDrawingTarget currentDrawingDc;
extern PixelRect drawingBounds;        // content rectangle of the target, client coordinates

// Takes the window's DC and makes it the current target; pair with releaseWindowDc.
DcRef acquireWindowDc(WindowRef window);
// Releases the current DC to its window, which then shows what was drawn.
void releaseWindowDc();
