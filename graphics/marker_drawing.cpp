// Marker colours and shapes over the current drawing target.
// LEAST: the stock pens and brushes of the model drawing are not built yet: the
// few used here are made once.
#include "graphics/marker_drawing.h"

#include "graphics/colour_tables.h"

#include "platform/drawing_primitives.h"

namespace {

PenRef bluePen = nullptr, redPen = nullptr;
BrushRef blueBrush = nullptr, redBrush = nullptr;

void makeMarkerColours() {
    if (bluePen) return;
    bluePen = createSolidPen(1, rgbColor(0, 0, 255));
    blueBrush = createSolidBrush(rgbColor(0, 0, 255));
    redPen = createSolidPen(1, rgbColor(255, 0, 0));
    redBrush = createSolidBrush(rgbColor(255, 0, 0));
}

BrushRef markerBrush = nullptr;

}  // namespace

void selectBluePenBrushAndText() {
    makeMarkerColours();
    selectPen(bluePen);
    selectBrush(blueBrush);
    markerBrush = blueBrush;
    setTextColor(rgbColor(0, 0, 255));
}

void selectRedPen() {
    makeMarkerColours();
    selectPen(redPen);
    selectBrush(redBrush);
    markerBrush = redBrush;
}

void drawPointMarker(PixelPoint point, int16_t type) {
    if (type != 2 || !markerBrush) return;
    BrushRef saved = currentFillBrush;
    currentFillBrush = markerBrush;
    fillRectWithCurrentBrush(PixelRect{point.x - 3, point.y - 3, point.x + 4, point.y + 4});
    currentFillBrush = saved;
}

void selectLabelFont() {}
