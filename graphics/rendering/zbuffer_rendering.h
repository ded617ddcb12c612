// The z-buffer pass of the software renderer: each face scan-converted into a buffer
// over the screen box of the faces, the nearest face's colour kept per cell, then the
// filled cells written to the view.
#pragma once

#include <cstdint>

struct OffscreenImage;
struct RenderFace;

struct ZBufferRecord {
    double origin[3];        // smallest screen x, y and depth of the box, less 1
    double depthScale;       // cells per depth unit; -1 when the box is empty
    double depthSpan;
    int32_t width, height;   // cells of the present size
    int32_t capacity;        // cells allocated
    uint16_t* depth;         // column-major; 0 empty, larger nearer the viewer
    uint8_t* colour;         // four bytes a cell; the fourth is 1 while the cell is empty
};
extern ZBufferRecord ZBuffer;

int16_t renderFacesWithZBuffer(OffscreenImage* canvas, RenderFace** faces, int32_t count, int16_t mode);
// Inside an open drawing pass: the faces into the buffer and the filled cells into the view.
void fillZBufferAndPaint(int32_t x0, int32_t y0, int32_t x1, int32_t y1, RenderFace** faces, int32_t count,
                         int16_t mode);
void prepareZBuffer(int32_t x0, int32_t y0, int32_t x1, int32_t y1, RenderFace** faces, int32_t count);
void scanFaceIntoZBuffer(const RenderFace* face, int16_t mode);
void reserveZBuffer(int32_t width, int32_t height);
void zBufferCellToScreen(int32_t column, int32_t row, int32_t* x, int32_t* y);
void releaseZBuffer();
