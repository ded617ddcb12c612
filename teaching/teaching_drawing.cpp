// Off-screen pictures of the teaching windows and filled triangles in a colour ramp.
#include "teaching/teaching_drawing.h"

#include "platform/cursors.h"
#include "platform/drawing_primitives.h"

#include <algorithm>
#include <cmath>

namespace {

// Draws teaching windows off screen and supplies the colours, triangles and pointers they use.
// beginTeachingPicture saves the current drawing target here and switches to the window's image;
// endTeachingPicture puts the target back and copies the picture. There is one slot, so these
// pairs must not nest, and the end belongs only after a begin that returned true. drawTeachingPage
// keeps its saved target in a local instead.
DcRef previousTarget = nullptr;

}  // namespace

bool beginTeachingPicture(OffscreenImage* image, WindowRef window, PixelRect* client) {
    if (!window) return false;
    getClientRect(window, client);
    previousTarget = currentDrawingDc.dc;
    // The image is created on first use and reused as it stands afterwards. The corners are
    // inclusive, hence the minus 1.
    if (!isImageAllocated(image) && !createOffscreenImage(image, window, 0, 0, client->right - 1, client->bottom - 1))
        return false;
    beginOffscreenDrawing(image, nullptr, client, true);
    return true;
}

void endTeachingPicture(OffscreenImage* image, WindowRef window, const PixelRect& client, int32_t top) {
    currentDrawingDc.dc = previousTarget;
    // Nothing is copied when top leaves no rows, but the target is already restored by then.
    if (client.bottom > top)
        copyDcAreaToWindowRect(image->dc, window, 0, top, 0, top, client.right - 1, client.bottom - 1);
}

BitmapRef drawTeachingPage(WindowRef window, int32_t width, int32_t height, void (*draw)()) {
    if (!window || width <= 0 || height <= 0) return nullptr;
    DcRef screen = getWindowDc(window);
    DcRef page = createCompatibleDc(screen);
    releaseDc(screen);
    BitmapRef bitmap = createCompatibleBitmap(page, width, height);
    if (!bitmap) {
        deleteDc(page);
        return nullptr;
    }
    BitmapRef previousBitmap = selectBitmap(page, bitmap);
    DcRef previous = currentDrawingDc.dc;
    currentDrawingDc.dc = page;
    draw();
    currentDrawingDc.dc = previous;
    // The bitmap must be out of the page context before that is deleted, since the caller goes on
    // using it.
    selectBitmap(page, previousBitmap);
    deleteDc(page);
    return bitmap;
}

ColorRef blueToRedShade(double f) {
    f = std::clamp(f, 0.0, 1.0);
    // Green peaks in the middle while blue fades out before red starts: f 0.25 gives (0, 127,
    // 127), 0.5 gives (0, 255, 0) and 0.75 gives (127, 127, 0).
    return rgbColor((int)(255 * std::clamp(2 * f - 1, 0.0, 1.0)), (int)(255 * (1 - std::fabs(2 * f - 1))),
                    (int)(255 * std::clamp(1 - 2 * f, 0.0, 1.0)));
}

void fillTriangleInColour(const PixelPoint points[3], ColorRef colour) {
    BrushRef brush = createSolidBrush(colour);
    // The edge takes the fill colour, so no contrasting outline shows between neighbouring
    // triangles.
    PenRef edge = createSolidPen(1, colour);
    BrushRef savedBrush = currentFillBrush;
    PenRef savedEdge = currentEdgePen;
    currentFillBrush = brush;
    currentEdgePen = edge;
    fillPolygon(points, 3);
    // The shared brush and pen go back before the temporary ones are deleted, so the globals never
    // keep deleted handles.
    currentFillBrush = savedBrush;
    currentEdgePen = savedEdge;
    deleteGdiObject(brush);
    deleteGdiObject(edge);
}

void showTeachingDragCursor(int16_t dragCode) {
    switch (dragCode) {
    case teachingDragNone: showArrowCursor(); break;
    case teachingDragRotate: showRevolvesCursor(); break;
    case teachingDragGap: showFourArrowGrabCursor(); break;
    default: showHandCursor(); break;
    }
}
