// How much of the greenhouse floor lies in shadow for the sun's direction: the shadow
// casters flattened onto the floor, drawn from straight above into a framebuffer of their
// own, read back and counted inside the floor's rectangle.
#pragma once

#include <cstdint>

// The top view: pixels per model length unit, the framebuffer's size (the floor with 50
// pixels about it, within the screen capped at 1920 x 1080), the floor's rectangle in
// its pixels (inclusive columns and rows) and its area, and the pixels the count tests:
// those strictly inside the rectangle, one pixel clear of the black outline, which falls
// on either side of the rectangle's edge.
struct ShadedRatioState {
    float floorPixelScale;
    int16_t backBufferWidth, backBufferHeight;
    int16_t floorRect[4];   // x1, y1, x2, y2
    double floorRectArea;
    int16_t testedRect[4];  // x1 + 1, y1 + 1, x2 - 2, y2 - 2
    int64_t testedPixels;
    bool open;
};
extern ShadedRatioState shadedRatio;

// begin sets the top view and its framebuffer up, end gives the view its own back; a
// single call with both does one whole computation. The percentage of the tested floor
// pixels that are shaded, never above 100; for the sunshine analysis' picked point 1 when its pixel is
// shaded, else 0; -1 when there is no floor or no framebuffer.
double computeShadedFloorRatio(uint8_t begin, uint8_t end);
