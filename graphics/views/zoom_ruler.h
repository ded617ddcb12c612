// The zoom ruler of the zoom pad: a logarithmic scale of zoom factors that slides
// under a fixed marker, so that the tick of the current zoom sits under it. Dragging
// the pad sideways drags the ruler and the zoom follows it.
#pragma once

#include <cstdint>

constexpr int16_t zoomRulerTickCount = 37;
constexpr int16_t zoomRulerTickSpacing = 17;   // pixels between ticks
extern const double zoomRulerTable[zoomRulerTickCount];

// The ruler position (pixels, 0 at zoom 1) of a zoom factor, and back.
int16_t rulerPositionFromZoom(double zoom);
double zoomFromRulerPosition(int16_t position);
// The drag of the zoom pad, from a press on it until every button is up.
void dragZoomRuler();
