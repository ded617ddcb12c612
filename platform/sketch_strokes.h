// Strokes of the help sketches drawn into bitmaps (see drawSketchBitmap): lines, dots
// and arrows in the current pen on the current drawing target.
#pragma once

#include <cstdint>

void sketchLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// A filled 5 x 5 dot centred on the point.
void sketchDot(int32_t x, int32_t y);
// A line from the first point to the second with a 5-pixel head at the second.
void sketchArrow(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// A circular arc about the centre from one angle to the other (degrees, counter-clockwise
// on screen) with a head at its end.
void sketchArcArrow(int32_t cx, int32_t cy, int32_t radius, double fromDegrees, double toDegrees);
void sketchBox(int32_t left, int32_t top, int32_t right, int32_t bottom);
