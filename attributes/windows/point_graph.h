// What the point-graph editors (property relations, soil functions) share: the zoom
// steps of the abscissa, the grid steps and decade lines, the plot area, the image the
// graph is drawn into and shown from, the joined and marked points and the point hit.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "platform/drawing_targets.h"
#include "platform/window_system.h"

constexpr int16_t relationZoomSteps = 10;
extern const double relationZoomTable[relationZoomSteps];

// The plot frame inside the canvas: room for the factor labels on the left and the
// abscissa labels below; the layouts shrink it to whole intervals.
PixelRect relationGraphPlotArea(const PixelRect& canvas);
// Step of a grid over a range: 1, 2, 2.5 or 5 times a power of ten above the base,
// the first giving fewer than 11 intervals.
double relationGraphStep(double range, double base);
// The pixel offsets of the lines of 2 to 9 and of the next decade within a decade of the
// given width, the uneven rounding gaps evened out.
void layOutDecadeLines(int32_t pixelsPerDecade, int32_t offsets[9]);

// The canvas item's client rectangle; false when it is too small for a graph.
bool getPointGraphCanvas(WindowRef canvas, PixelRect* content);

// Drawing into the graph's image, sized to the canvas (made again when the canvas
// changed size) and cleared, with the graph's small font, black text and the pens of
// the grid; end shows the image in the canvas and puts the drawing target back.
struct PointGraphDrawing {
    DcRef previous;
    FontRef font, keptFont;
    PenRef keptPen;
    PenRef grey, silver, blue;
};
bool beginPointGraphDrawing(OffscreenImage* image, WindowRef canvas, const PixelRect& content,
                            PointGraphDrawing* drawing);
void endPointGraphDrawing(OffscreenImage* image, WindowRef canvas, PointGraphDrawing* drawing);

void drawGraphSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Labels are placed with their top 10 pixels above y, leading blanks dropped.
void drawGraphLabel(int32_t x, int32_t y, const char* text);
// The points joined in table order in blue, each marked by a small filled square.
void drawGraphPointChain(const PixelPoint* points, int32_t count, const PointGraphDrawing& drawing);

// The first point whose screen position lies within 2 pixels of p in both directions;
// -1 when none.
template <typename ToScreen>
int32_t hitGraphPoint(const double (*points)[2], int32_t count, PixelPoint p, ToScreen toScreen) {
    for (int32_t i = 0; i < count; ++i) {
        PixelPoint q = toScreen(points[i][0], points[i][1]);
        if (std::abs(q.x - p.x) < 2 && std::abs(q.y - p.y) < 2) return i;
    }
    return -1;
}
