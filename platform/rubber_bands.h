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
// The same rectangle and mode under the names of the window pick tests.
inline PixelRect& selectionRect = rubberBandWindow.rect;
inline uint8_t& rubberBandDirection = rubberBandWindow.mode;

// A drag shorter than this in both x and y is a click.
constexpr int32_t smallestRubberBand = 6;

// Follows the pointer from the press until every button is up. False for a click
// (the mode is then 0); true with the rectangle and its mode stored.
bool trackRubberBandRectangle();
// The zoom tool's rectangle: 0 for a click, -1 when Ctrl was down at the release, else +1.
int16_t trackZoomRectangle(PixelRect* rect);

// The confirmation of a capture: twenty XOR rectangles shrinking from the rectangle
// toward its centre, each shown 10 ms and taken off, so the picture is left as it was.
constexpr int32_t captureFlashSteps = 20;
void flashWindowRectangle(WindowRef window, const PixelRect& rect);
// Step 0 is the rectangle itself; each later one is inset by step/20 of its half sizes.
PixelRect captureFlashRect(const PixelRect& rect, int32_t step);

// left = the smaller x, top = the smaller y, right and bottom the larger ones.
void makeNormalizedRect(PixelRect* rect, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// left <= x <= right and top <= y <= bottom, all as 16-bit values.
bool isPointInRect(int16_t left, int16_t top, int16_t right, int16_t bottom, PixelPoint point);
// Whether the segment between two screen points crosses selectionRect: both ends
// beyond one edge never do; a segment less than a pixel wide or high always does;
// otherwise its line must meet an edge strictly inside that edge.
bool segmentCrossesSelectionRect(double px, double py, double qx, double qy);
// The same test against any rectangle.
bool segmentCrossesRect(double px, double py, double qx, double qy, const PixelRect& r);
