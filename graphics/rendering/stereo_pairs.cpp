// Stereo pairs in true colour: the first image drives the red channel and the second
// the green and blue ones, through the fifteen-by-fifteen stereo map.
#include "graphics/rendering/stereo_pairs.h"

#include "geometry/geometry_kernel.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "platform/memory_blocks.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>

// Turns two renderings of the view into one red and green-blue picture. The order is to capture
// the first image, rewrite the scaled view matrix with computeStereoSecondView, redraw, capture
// the second image and compose. The two pixel copies are held in these globals between the steps,
// and composing releases them.
uint8_t* firstImagePixels = nullptr;
uint8_t* secondImagePixels = nullptr;
int16_t capturedBytesPerPixel = 4;
int32_t capturedRowBytes = 0;

namespace {

// The 16-bit channel values of the map's rows (the first image) and columns (the second).
int32_t rowValue(int16_t a) { return a == 0 ? 65535 : 20223 + 3072 * (a - 1); }
// Position 1 gives 22271 and position 14 gives 22271 + 3328 * 13 = 65535, the same full value as
// the background's 0.
int32_t columnValue(int16_t b) { return b == 0 ? 65535 : 22271 + 3328 * (b - 1); }

}  // namespace

// Only scaledView is rewritten; orientation is read and keeps the unturned view.
void computeStereoSecondView() {
    double s = ViewState.zoom * ViewState.baseScale;
    double c = std::cos(stereoAngle), t = std::sin(stereoAngle);
    const double R[3][3] = {{c, 0, t}, {0, 1, 0}, {-t, 0, c}};
    for (int r = 0; r < analysisSetup.CoordinateCount; ++r) {
        double M[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
            for (int h = 0; h < 3; ++h) M[k] += ViewState.orientation[r][h] * R[h][k];
        ViewState.scaledView[r][0] = s * M[0];
        ViewState.scaledView[r][1] = -s * M[1];
        ViewState.scaledView[r][2] = s * M[2];
    }
}

uint8_t* captureViewPixels(OffscreenImage* image) {
    if (!image || !image->bitmap) return nullptr;
    int32_t rowBytes = getBitmapStride(image->bitmap), height = getBitmapHeight(image->bitmap);
    if (rowBytes <= 0 || height <= 0) return nullptr;
    auto* pixels = allocateArray<uint8_t>(rowBytes * height);
    readBitmapPixels(image->bitmap, pixels, rowBytes * height);
    // The layout is recorded only on success, so after a null result it still describes the
    // previous copy.
    capturedRowBytes = rowBytes;
    capturedBytesPerPixel = 4;
    return pixels;
}

int32_t pixelOffsetInCapture(int32_t x, int32_t y) { return x * capturedBytesPerPixel + y * capturedRowBytes; }

void captureFirstStereoImage() {
    freeBlock(firstImagePixels);
    // A failed capture leaves null here, which makes composeStereoPair skip the drawing.
    firstImagePixels = captureViewPixels(&ViewCanvas);
}

void captureSecondStereoImage() {
    freeBlock(secondImagePixels);
    secondImagePixels = captureViewPixels(&ViewCanvas);
}

int16_t stereoRampPosition(const uint8_t* pixel) {
    // Captured pixels are stored blue first, so the order is reversed for the background test and
    // the grey weights.
    const uint8_t rgb[3] = {pixel[2], pixel[1], pixel[0]};
    if (isBackgroundColor(rgb)) return 0;
    double grey = 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
    // Black gives 1, a grey of 127 gives 1 + trunc(6.97) = 7, and white gives 14 when it is not
    // the background.
    return (int16_t)std::clamp(1 + (int32_t)std::trunc(grey * 13.0 / 255.0 + 0.5), 1, 14);
}

void stereoPairColour(int16_t a, int16_t b, uint8_t rgb[3]) {
    rgb[0] = (uint8_t)(rowValue(a) >> 8);
    rgb[1] = rgb[2] = (uint8_t)(columnValue(b) >> 8);
}

void composeStereoPair() {
    BitmapRef bitmap = ViewCanvas.bitmap;
    // Both copies must match the bitmap's present size, since one offset indexes all three
    // buffers.
    if (bitmap && firstImagePixels && secondImagePixels) {
        int32_t rowBytes = getBitmapStride(bitmap), width = getBitmapWidth(bitmap), height = getBitmapHeight(bitmap);
        auto* out = allocateArray<uint8_t>(rowBytes * height);
        // Every row and column, the last ones too.
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                int32_t at = x * 4 + y * rowBytes;
                uint8_t rgb[3];
                // A first pixel at position 7 over a second background pixel gives red 38655 >> 8
                // = 150 with green and blue at 255.
                stereoPairColour(stereoRampPosition(firstImagePixels + at), stereoRampPosition(secondImagePixels + at),
                                 rgb);
                out[at] = rgb[2], out[at + 1] = rgb[1], out[at + 2] = rgb[0], out[at + 3] = 255;
            }
        writeBitmapPixels(bitmap, out, rowBytes * height);
        freeBlock(out);
        presentMainViewImage();
    }
    // The copies are released even when nothing was composed, so each composition needs two new
    // captures.
    freeBlock(firstImagePixels);
    freeBlock(secondImagePixels);
    firstImagePixels = secondImagePixels = nullptr;
}
