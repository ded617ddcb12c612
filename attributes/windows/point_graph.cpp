// The helpers the point-graph editors share: grid steps, decade lines, the graph image
// and the drawing of points and labels.
#include "attributes/windows/point_graph.h"

#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"

#include <cmath>
#include <initializer_list>

// Supplies the arithmetic and the drawing frame for graphs of points. A caller gets the canvas
// rectangle, begins drawing, which redirects output into an off-screen image, draws its grid,
// labels and points, and ends, which shows the image. Begin and end must be paired when begin
// returns true, since the drawing record carries the fonts, pens and former target between them.
const double relationZoomTable[relationZoomSteps] = {1.0, 1.2, 1.5, 2.0, 2.8, 4.0, 5.0, 7.0, 8.5, 10.0};

PixelRect relationGraphPlotArea(const PixelRect& canvas) {
    PixelRect r;
    setPixelRect(&r, canvas.left + 45, canvas.top + 12, canvas.right - 20, canvas.bottom - 24);
    return r;
}

// The base is multiplied before its first use, so the smallest step is ten times the base. Range
// 37 with base 0.1 tries 1, 2 and 2.5, giving 37, 18 and 14 intervals, and returns 5, which gives
// 7.
double relationGraphStep(double range, double base) {
    double step = base;
    for (int pass = 0; pass < 100; ++pass) {
        base *= 10.0;
        for (double m : {1.0, 2.0, 2.5, 5.0}) {
            step = base * m;
            if (std::trunc(range / step) < 11) return step;
        }
    }
    return step;
}

// At 40 pixels the lines of 4, 5 and 6 fall at 24, 27 and 31; the gap of 4 after one of 3 moves
// the line of 5 to 28.
void layOutDecadeLines(int32_t pixelsPerDecade, int32_t offsets[9]) {
    int32_t* t = offsets;
    for (int k = 0; k < 8; ++k) t[k] = (int32_t)std::trunc(pixelsPerDecade * std::log10(k + 2.0));
    t[8] = pixelsPerDecade;
    // Rounding leaves uneven gaps between the lines; the wider one to the right gives a pixel.
    for (int pass = 0; pass < 7; ++pass)
        for (int k = pass; k <= 6; ++k)
            if (t[k + 2] - t[k + 1] > t[k + 1] - t[k]) ++t[k + 1];
}

bool getPointGraphCanvas(WindowRef canvas, PixelRect* content) {
    if (!canvas) return false;
    getClientRect(canvas, content);
    return content->bottom - content->top >= 40 && content->right - content->left >= 80;
}

bool beginPointGraphDrawing(OffscreenImage* image, WindowRef canvas, const PixelRect& content,
                            PointGraphDrawing* drawing) {
    if (isImageAllocated(image)) {
        PixelRect had;
        getBitmapRect(&had, image->bitmap);
        // A client rectangle starts at 0, so its right and bottom are the width and height.
        if (had.right - had.left != content.right || had.bottom - had.top != content.bottom) deleteOffscreenImage(image);
    }
    // Fails before the target or a pen has changed, so the caller must not call
    // endPointGraphDrawing then.
    if (!isImageAllocated(image) && !createOffscreenImage(image, canvas, 0, 0, content.right - 1, content.bottom - 1))
        return false;
    getCurrentDrawingDc(&drawing->previous);
    beginOffscreenDrawing(image, nullptr, &content, true);
    drawing->grey = createSolidPen(1, rgbColor(128, 128, 128));
    drawing->silver = createSolidPen(1, rgbColor(192, 192, 192));
    drawing->blue = createSolidPen(1, rgbColor(0, 0, 255));
    drawing->font = createFontObject("arial", 13, 400, false);
    drawing->keptFont = selectFont(drawing->font);
    drawing->keptPen = selectPen(drawing->grey);
    setTextColor(rgbColor(0, 0, 0));
    setTransparentBackground(true);
    return true;
}

void endPointGraphDrawing(OffscreenImage* image, WindowRef canvas, PointGraphDrawing* drawing) {
    // The former font and pen are selected again first, because a GDI object must not be deleted
    // while it is selected.
    selectFont(drawing->keptFont);
    selectPen(drawing->keptPen);
    deleteGdiObject(drawing->font);
    for (PenRef pen : {drawing->grey, drawing->silver, drawing->blue}) deleteGdiObject(pen);
    copyDcToWindow(image->dc, canvas);
    setCurrentDrawingDc(drawing->previous);
}

void drawGraphSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    moveToPoint(x0, y0);
    lineToPoint(x1, y1);
}

void drawGraphLabel(int32_t x, int32_t y, const char* text) {
    while (*text == ' ') ++text;
    drawTextAt(x, y, text);
}

void drawGraphPointChain(const PixelPoint* points, int32_t count, const PointGraphDrawing& drawing) {
    selectPen(drawing.blue);
    BrushRef blue = createSolidBrush(rgbColor(0, 0, 255));
    BrushRef keptBrush = currentFillBrush;
    currentFillBrush = blue;
    for (int32_t i = 0; i < count; ++i) {
        PixelPoint p = points[i];
        if (i == 0) moveToPoint(p.x, p.y);
        else lineToPoint(p.x, p.y);
        PixelRect mark;
        // The right and bottom edges are exclusive, which gives a square of 3 by 3 pixels.
        setPixelRect(&mark, p.x - 1, p.y - 1, p.x + 2, p.y + 2);
        fillRectWithCurrentBrush(mark);
        // The next segment starts at the current position, so it is set to the point again after
        // the mark.
        moveToPoint(p.x, p.y);
    }
    currentFillBrush = keptBrush;
    deleteGdiObject(blue);
}
