// Rubber-band rectangles of the main view. The drag polls the pointer through the
// program's pump, so the rest of the program keeps running while the button is held.
#include "platform/rubber_bands.h"

#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/keys_and_time.h"
#include "platform/program_hooks.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

RubberBandWindow rubberBandWindow = {windowModeNone, {0, 0, 0, 0}};

namespace {

PixelRect orderedRect(PixelPoint a, PixelPoint b) {
    return PixelRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// XOR twice at the same place restores the picture.
void toggleBand(WindowRef view, PixelPoint a, PixelPoint b) {
    beginWindowDrawing(view, 2);
    setXorPenMode();
    PixelRect r = orderedRect(a, b);
    drawRectangleOutline(r.left, r.top, r.right + 1, r.bottom + 1);
    // The pen mode is put back before the drawing ends, so that later drawing does not XOR as
    // well.
    setCopyPenMode();
    endWindowDrawing();
}

// Follows the drag from the press point; returns the release point.
PixelPoint followDrag(PixelPoint start) {
    WindowRef view = programMainView();
    PixelPoint last = start;
    bool shown = false;
    while (isMouseButtonDownInQueueState()) {
        // Runs ahead of both continue statements, so the program is pumped even on passes where
        // the pointer rests or is outside the view.
        pumpModalOnce();
        PixelPoint p;
        // Outside the view the band stays at its last place, which is also the point returned when
        // the button is released there.
        if (getQueuePointer(&p) != view) continue;
        if (p.x == last.x && p.y == last.y) continue;
        // The old band has to come off with exactly the corners it was drawn with, so this
        // precedes the change of last.
        if (view && shown) toggleBand(view, start, last);
        last = p;
        if (view) toggleBand(view, start, last);
        shown = true;
    }
    // Takes the last band off. Without a move nothing was drawn, and a toggle here would leave a
    // rectangle behind.
    if (view && shown) toggleBand(view, start, last);
    return last;
}

// Both extents must be small: 5 by 5 pixels is a click, 6 by 0 is a drag.
bool isClick(PixelPoint a, PixelPoint b) {
    return std::abs(b.x - a.x) < smallestRubberBand && std::abs(b.y - a.y) < smallestRubberBand;
}

}  // namespace

bool trackRubberBandRectangle() {
    // Cleared first, so a click leaves the mode at none while the rectangle keeps the values of
    // the drag before.
    rubberBandWindow.mode = windowModeNone;
    PixelPoint start;
    getQueuePointer(&start);
    PixelPoint end = followDrag(start);
    if (isClick(start, end)) return false;
    rubberBandWindow.rect = orderedRect(start, end);
    // Screen y grows downward, so a larger end.y means dragged down. The horizontal direction
    // plays no part.
    rubberBandWindow.mode = end.y >= start.y ? windowModeInside : windowModeCrossing;
    return true;
}

int16_t trackZoomRectangle(PixelRect* rect) {
    PixelPoint start;
    getQueuePointer(&start);
    PixelPoint end = followDrag(start);
    // On a click the caller's rectangle is left untouched.
    if (isClick(start, end)) return 0;
    *rect = orderedRect(start, end);
    return isKeyDown(keyControl) ? -1 : 1;
}

PixelRect captureFlashRect(const PixelRect& rect, int32_t step) {
    // Multiplying before dividing keeps the inset fine. A width of 200 at step 10 gives 200 * 10 /
    // 40 = 50 off each side, and at the last step, 19, 95 off each side, so 10 pixels remain.
    const int32_t dx = (rect.right - rect.left) * step / (2 * captureFlashSteps);
    const int32_t dy = (rect.bottom - rect.top) * step / (2 * captureFlashSteps);
    return PixelRect{rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy};
}

void flashWindowRectangle(WindowRef window, const PixelRect& rect) {
    if (!window) return;
    for (int32_t step = 0; step < captureFlashSteps; ++step) {
        const PixelRect r = captureFlashRect(rect, step);
        toggleBand(window, {r.left, r.top}, {r.right, r.bottom});
        // Flushed before the pause, so that the rectangle is on screen while the thread sleeps.
        flushWindowDrawing();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        toggleBand(window, {r.left, r.top}, {r.right, r.bottom});
    }
    flushWindowDrawing();
}

void makeNormalizedRect(PixelRect* rect, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    *rect = orderedRect(PixelPoint{x1, y1}, PixelPoint{x2, y2});
}

bool isPointInRect(int16_t left, int16_t top, int16_t right, int16_t bottom, PixelPoint point) {
    int16_t x = (int16_t)point.x, y = (int16_t)point.y;
    return left <= x && x <= right && top <= y && y <= bottom;
}

bool segmentCrossesSelectionRect(double px, double py, double qx, double qy) {
    return segmentCrossesRect(px, py, qx, qy, selectionRect);
}

bool segmentCrossesRect(double px, double py, double qx, double qy, const PixelRect& r) {
    if ((px > r.right && qx > r.right) || (px < r.left && qx < r.left) || (py > r.bottom && qy > r.bottom) ||
        (py < r.top && qy < r.top))
        return false;
    double dx = qx - px, dy = qy - py;
    // Besides deciding thin segments, this keeps dx and dy at least 1 in size for the two
    // divisions below.
    if ((dx > -1 && dx < 1) || (dy > -1 && dy < 1)) return true;
    double slope = dy / dx;
    // The full line is tested, not just the piece between the ends, so a segment wholly inside
    // counts too: in a rectangle from 0 to 10, (3,3) to (7,5) reaches x = 10 at y = 6.5. A line
    // that just touches a corner fails the strict comparisons.
    for (double x : {(double)r.right, (double)r.left}) {
        double y = py + (x - px) * slope;
        if (y > r.top && y < r.bottom) return true;
    }
    for (double y : {(double)r.bottom, (double)r.top}) {
        double x = px + (y - py) / slope;
        if (x > r.left && x < r.right) return true;
    }
    return false;
}
