// Drawing primitives on the current drawing target: pens, brushes, fills and text.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct GdiObject;
typedef GdiObject* GdiRef;     // a pen, brush, font, bitmap or region
typedef GdiRef PenRef;
typedef GdiRef BrushRef;

typedef uint32_t ColorRef;     // red + 256 green + 65536 blue
inline ColorRef rgbColor(int r, int g, int b) { return (ColorRef)(r & 255) | ((ColorRef)(g & 255) << 8) | ((ColorRef)(b & 255) << 16); }

// The brush of the fills and the pen drawn with it around polygons.
extern BrushRef currentFillBrush;
extern PenRef currentEdgePen;

BrushRef createSolidBrush(ColorRef color);
PenRef createSolidPen(int32_t width, ColorRef color);
void deleteGdiObject(GdiRef object);
void selectPen(PenRef pen);
void selectBrush(BrushRef brush);
void setTextColor(ColorRef color);

// Fills the rectangle with currentFillBrush; right and bottom edges lie outside.
void fillRectWithCurrentBrush(PixelRect rect);
// The text with its top 10 pixels above y, left-aligned to x, background transparent.
void drawTextAt(int32_t x, int32_t y, const char* text);
