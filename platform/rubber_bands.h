// Rubber bands in the main view: a rectangle that follows the pointer while a mouse
// button is held, drawn by XOR over the view's picture and taken off again.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// The last dragged window: 0 none, 1 inside (dragged down or level), 2 crossing (dragged up).
constexpr uint8_t windowModeNone = 0, windowModeInside = 1, windowModeCrossing = 2;
struct RubberBandWindow {
    uint8_t mode;
    PixelRect rect;          // left <= right, top <= bottom, client pixels
};
extern RubberBandWindow rubberBandWindow;

// A drag shorter than this in both x and y is a click.
constexpr int32_t smallestRubberBand = 6;

// Follows the pointer from the press until every button is up. False for a click
// (the mode is then 0); true with the rectangle and its mode stored.
bool trackRubberBandRectangle();
// The zoom tool's rectangle: 0 for a click, -1 when Ctrl was down at the release, else +1.
int16_t trackZoomRectangle(PixelRect* rect);
