// The stage windows' pictures, each a rule over its pixels: which are black.
#include "model/stage_pictures.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t foldSize = 11, markerSize = 9, scrollWidth = 7, scrollHeight = 4;

// An arrow to the lower left: its shaft on the diagonal, its head an L in the corner.
bool foldOpenPixel(int32_t x, int32_t y) {
    int32_t last = foldSize - 1;
    bool shaft = x + y == last || x + y == last + 1;
    bool head = (x <= 1 && y >= 4) || (y >= last - 1 && x <= last - 4);
    return shaft || head;
}

// A triangle pointing right, its point in the middle of the right edge.
bool triangleInside(int32_t x, int32_t y) {
    return x >= 0 && x < markerSize && 2 * std::abs(y - markerSize / 2) <= markerSize - 1 - x;
}

bool markerPixel(int32_t x, int32_t y, bool filled) {
    if (!triangleInside(x, y)) return false;
    bool inner = triangleInside(x - 1, y) && triangleInside(x + 1, y) && triangleInside(x, y - 1) &&
                 triangleInside(x, y + 1);
    return filled || !inner;
}

// An arrow head: its rows widen by a pixel on each side, from the point.
bool scrollPixel(int32_t x, int32_t y, bool up) {
    int32_t row = up ? y : scrollHeight - 1 - y;
    return std::abs(x - scrollWidth / 2) <= row;
}

bool isBlack(int16_t picture, int32_t x, int32_t y) {
    switch (picture) {
    case pictureFoldOpen: return foldOpenPixel(x, y);
    case pictureFoldClose: return foldOpenPixel(foldSize - 1 - x, foldSize - 1 - y);
    case pictureCurrentMarker: return markerPixel(x, y, true);
    case pictureRowMarker: return markerPixel(x, y, false);
    case pictureScrollUp: return scrollPixel(x, y, true);
    default: return scrollPixel(x, y, false);
    }
}

bool pictureSize(int16_t picture, int32_t* width, int32_t* height) {
    switch (picture) {
    case pictureFoldOpen: case pictureFoldClose: *width = *height = foldSize; return true;
    case pictureCurrentMarker: case pictureRowMarker: *width = *height = markerSize; return true;
    case pictureScrollUp: case pictureScrollDown: *width = scrollWidth, *height = scrollHeight; return true;
    default: return false;
    }
}

}  // namespace

BitmapRef drawStagePicture(int16_t picture) {
    int32_t width = 0, height = 0;
    if (!pictureSize(picture, &width, &height)) return nullptr;
    BitmapRef bitmap = createCompatibleBitmap(nullptr, width, height);
    if (!bitmap) return nullptr;
    int32_t stride = getBitmapStride(bitmap);
    std::vector<uint8_t> pixels((size_t)stride * height, 0xFF);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (isBlack(picture, x, y))
                for (int32_t c = 0; c < 3; ++c) pixels[(size_t)y * stride + x * 4 + c] = 0;
    writeBitmapPixels(bitmap, pixels.data(), (int32_t)pixels.size());
    return bitmap;
}
