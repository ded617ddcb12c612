// The Qt side of device contexts and drawing objects, shared by the drawing
// files of platform/. Never included outside platform/. A printer page is a
// memory DC over a page-sized bitmap, which the print job hands to the printer.
#pragma once

#include "platform/device_contexts.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>

struct GdiObject {
    enum Kind : uint8_t { pen, brush, font, bitmap, region, palette } kind = pen;
    bool stock = false;
    ColorRef color = 0;               // pen and brush
    int32_t width = 1;                // pen width in pixels
    bool empty = false;               // the null pen or the hollow brush
    QFont qfont;                      // font
    int32_t height = 0;               // font cell height in pixels
    bool symbolFace = false;          // letters stand for Greek letters
    QImage image;                     // bitmap pixels (RGB32)
    DrawingSurface* selectedInto = nullptr;   // the memory DC holding the bitmap
    QRegion qregion;                  // region
};

struct DrawingSurface {
    enum Kind : uint8_t { windowDc, memoryDc } kind = memoryDc;
    WindowRef window = nullptr;       // window DCs
    GdiObject* bitmap = nullptr;      // memory DCs: the selected bitmap
    GdiObject* pen = nullptr;
    GdiObject* brush = nullptr;
    GdiObject* font = nullptr;
    GdiObject* palette = nullptr;
    bool clipped = false;
    QRegion clip;
    QPoint position;                  // pen position of move/line
    ColorRef textColor = 0;
    ColorRef backgroundColor = 0xffffff;
    bool transparentBackground = false;
    bool xorLines = false;            // lines and shapes combined with the target by XOR
    bool mergeLines = false;          // lines and shapes combined with the target by OR
    bool windingFill = false;         // polygon fill rule; alternate (even-odd) otherwise
};

// The image a DC draws on; null when it draws nowhere.
QImage* surfaceImage(DcRef dc);
QColor toQColor(ColorRef color);
ColorRef fromQRgb(QRgb rgb);
// Begins a painter over the DC's image with its clip applied; false when the DC draws nowhere.
bool beginSurfacePainter(QPainter& painter, DcRef dc);
// True when the pixel lies in the image and inside the DC's clip.
bool isPixelDrawable(DcRef dc, const QImage* image, int32_t x, int32_t y);
// Sets one pixel (XOR when asked), honouring the image bounds and the clip.
// combine: 0 copy, 1 XOR, 2 OR with the target.
void plotPixel(DcRef dc, QImage* image, int32_t x, int32_t y, ColorRef color, uint8_t combine);
// The text as Qt sees it, Latin letters turned Greek for a symbol face.
QString textForFont(const char* text, const GdiObject* font);
