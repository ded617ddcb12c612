// Drawing targets over the windows' back buffers.
#include "platform/drawing_surface.h"
#include "platform/qt_bridge.h"

CurrentDrawingTarget currentDrawingDc = {nullptr, nullptr};
PixelRect drawingBounds = {0, 0, 0, 0};

QPainter* currentPainter() {
    DrawingSurface* dc = currentDrawingDc.dc;
    return dc && dc->painter.isActive() ? &dc->painter : nullptr;
}

DcRef acquireWindowDc(WindowRef window) {
    QImage* image = windowBackBuffer(window);
    if (!image) return nullptr;
    auto* dc = new DrawingSurface;
    dc->image = image;
    dc->window = window;
    dc->painter.begin(image);
    currentDrawingDc = CurrentDrawingTarget{dc, window};
    getClientRect(window, &drawingBounds);
    return dc;
}

void releaseWindowDc() {
    DrawingSurface* dc = currentDrawingDc.dc;
    if (!dc || !dc->window) return;
    dc->painter.end();
    presentWindow(dc->window);
    delete dc;
    // The global keeps naming the window until the next target is set, as designed.
    currentDrawingDc.dc = nullptr;
}
