// Drawing primitives on the current drawing target: raster modes, lines and
// rectangles, fills and polygons, clip regions, ellipses, text placed by its
// baseline area, pixels bounded by drawingBounds, and bitmaps.
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "platform/window_system.h"

// The brush of the fills and the pen drawn with it around polygons.
extern BrushRef currentFillBrush;
extern PenRef currentEdgePen;
// A deleted brush or pen stops being the fill or edge that later shapes take.
void forgetCurrentFillObjects(GdiRef object);
// The pen selected last, mirrored by the OpenGL drawing path.
extern int16_t currentPenColor;
extern int16_t currentPenWidth;
// The clip set last by setClipRect: its region (null when none) and rectangle.
struct ClipRecord {
    RegionRef region;
    PixelRect rect;
};
extern ClipRecord currentClipRect;

// White view background (the Screen preference, through programHooks); false for a black one.
bool isLightBackground();

// Selection into the current target; each returns what was selected before.
PenRef selectPen(PenRef pen);
BrushRef selectBrush(BrushRef brush);
FontRef selectFont(FontRef font);
void setTextColor(ColorRef color);
void setBackgroundColor(ColorRef color);
// True: text leaves the background as it is; false: the text cell is filled first.
void setTransparentBackground(bool transparent);
// Width and height of a text in the current font.
void measureTextExtent(const char* text, int32_t* width, int32_t* height);

// Palettes and raster modes. The display has true colour, so realising a palette changes nothing.
void realizePaletteForWindow(WindowRef window);
void realizePaletteInDc(DcRef dc);
void selectPaletteForWindow(WindowRef window, PaletteRef palette);
PaletteRef selectPaletteIntoDc(DcRef dc, PaletteRef palette);
void setCopyPenMode();
void setCopyPenModeAlt();
// Lines and shapes are combined with the target by XOR: drawing them twice restores it.
void setXorPenMode();
// The pen's combination with the target: copy, XOR, or OR (merge, which only lightens).
enum RasterOperation : uint8_t { rasterCopyPen, rasterXorPen, rasterMergePen };
void setRasterOperation(RasterOperation mode);
RasterOperation getRasterOperation();
ColorRef colorRefFromRgbWords(uint16_t red, uint16_t green, uint16_t blue);
ColorRef colorRefFromPackedWords(uint32_t redGreen, uint16_t blue);
void splitColorRef(ColorRef color, uint16_t* red, uint16_t* green, uint16_t* blue);
void setMidGreyTextColor();

// Lines and rectangles. A line covers its first point, not its last.
void moveToPoint(int32_t x, int32_t y);
void moveToPointSecond(int32_t x, int32_t y);
void lineToPoint(int32_t x, int32_t y);
void lineToPointSecond(int32_t x, int32_t y);
// Outline from left,top to right-1,bottom-1 (right and bottom exclusive).
void drawRectangleOutline(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Inclusive rectangles.
void eraseRectToWhite(int32_t left, int32_t top, int32_t right, int32_t bottom);
void fillRectWithBackground(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Each value reduced to 16 bits and sign-extended.
void setPixelRect(PixelRect* rect, int32_t left, int32_t top, int32_t right, int32_t bottom);

// Shapes and fills.
void fillRectWithCurrentBrush(PixelRect rect);     // right and bottom edges outside
void fillPolygon(const PixelPoint* points, int32_t count);           // winding rule, edge pen
void fillPolygonAlternate(const PixelPoint* points, int32_t count);  // even-odd rule, current pen
// Corners between pixels (x, y pairs), winding rule, current brush, never an outline:
// a polygon cut from another along its edges covers the same pixels along them.
void fillFractionalPolygon(const double (*points)[2], int32_t count);
// The same, only over the pixels the integer polygon `within` fills: pieces cut from it and
// filled this way cover its pixels along its edges and none past them.
void fillFractionalPolygonWithin(const double (*points)[2], int32_t count, const PixelPoint* within,
                                 int32_t withinCount);
void drawClosedPolyline(const PixelPoint* points, int32_t count);
void frameEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
void fillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
bool isPixelNotBackground(int32_t x, int32_t y);

// Rectangles and regions.
bool rectContainsPoint(PixelRect rect, PixelPoint point);   // right and bottom edges outside
void inflateRectBy(PixelRect* rect, int16_t dx, int16_t dy);
RegionRef createRectRegion(PixelRect rect);
void deleteRegion(GdiRef region);
bool isPointInRegion(RegionRef region, int32_t x, int32_t y);
RegionRef saveClipRegion();
void restoreClipRegion(RegionRef region);
void setClipRect(PixelRect rect);
void getWindowContentRect(PixelRect* rect, WindowRef window);
void getWindowDrawingRect(PixelRect* rect, WindowRef window);

// Text: the top of the text lies 10 pixels above y.
void drawTextAt(int32_t x, int32_t y, const char* text);
void drawCharAt(int32_t x, int32_t y, char character);
// The text in the outline colour one pixel around it, then in its own colour on top.
void drawTextOutlined(int32_t x, int32_t y, const char* text, void (*setOutlineColour)(), void (*setOwnColour)());
void drawTextScaled(int32_t x, int32_t y, const char* text);
void setTextAlignLeft();

// Pixels; the bounded ones skip points outside drawingBounds (edges inclusive).
bool isInsideDrawingBounds(int32_t x, int32_t y);
void setPixelClipped(int32_t x, int32_t y, ColorRef color);
void setPixelClippedAlt(int32_t x, int32_t y, ColorRef color);
void setPixelRgb(int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue);
void setPixelToBackground(int32_t x, int32_t y);
void setPixelRed(int32_t x, int32_t y);
// A row of count pixels from (x, y) on the current target, colours[k] as 0xRRGGBB, set where
// drawn[k] is not zero; pixels outside the target or its clip are left. The clip is tested
// once per row where it is one rectangle.
void setPixelRowRgb(int32_t x, int32_t y, int32_t count, const uint32_t* colours, const uint8_t* drawn);
inline uint32_t packedRgb(uint8_t red, uint8_t green, uint8_t blue) {
    return (uint32_t)red << 16 | (uint32_t)green << 8 | blue;
}

// Bitmaps.
BitmapRef loadBitmapResource(uint16_t resource);
void getBitmapBounds(PixelRect* rect, BitmapRef bitmap);
void getBitmapInclusiveRect(PixelRect* rect, BitmapRef bitmap);
int16_t getBitmapRowBytes(BitmapRef bitmap);
int32_t getBitmapBitsPerPixel(BitmapRef bitmap);
// A zeroed memory block with the bitmap's pixels; free it with freeBitmapBits.
uint8_t* copyBitmapBits(BitmapRef bitmap);
uint8_t* allocateBitmapBitsBuffer(BitmapRef bitmap);
void writeBitmapBits(BitmapRef bitmap, int32_t byteCount, const uint8_t* buffer);
void freeBitmapBits(uint8_t* buffer);
BitmapRef getOffscreenBitmap(const OffscreenImage* image);
bool lockOffscreenPixels(const OffscreenImage* image);
void unlockOffscreenPixels(const OffscreenImage* image);
void drawBitmapCopy(BitmapRef bitmap, int32_t x, int32_t y);
void drawBitmapCopyAt(BitmapRef bitmap, int32_t x, int32_t y);
void drawBitmapAnd(BitmapRef bitmap, int32_t x, int32_t y);
void drawBitmapAndCentred(BitmapRef bitmap, int32_t x, int32_t y);
