// Whether a button or picture item shows a freshly drawn picture: every pixel that is
// dark in the fresh copy is dark in the item, and every pixel that is white in the copy
// is not (items tint white to their face; the grey edges of drawn text are not compared).
#pragma once

#include "platform/device_contexts.h"
#include "platform/dialog_templates.h"

#include <vector>

inline bool isDarkColour(uint32_t rgb) {
    return (rgb & 0xFF) < 64 && ((rgb >> 8) & 0xFF) < 64 && ((rgb >> 16) & 0xFF) < 64;
}

// Takes the fresh bitmap and deletes it.
inline bool showsPicture(WindowRef dialog, int16_t item, BitmapRef fresh) {
    if (!fresh) return false;
    int32_t width = getBitmapWidth(fresh), height = getBitmapHeight(fresh), stride = getBitmapStride(fresh);
    std::vector<uint8_t> pixels((size_t)stride * height);
    readBitmapPixels(fresh, pixels.data(), (int32_t)pixels.size());
    deleteGdiObject(fresh);
    WindowRef control = getDialogItem(dialog, item);
    uint32_t colour = 0;
    if (readPicturePixel(control, width, 0, &colour)) return false;   // a larger picture
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = &pixels[(size_t)y * stride + x * 4];
            bool dark = p[0] < 64 && p[1] < 64 && p[2] < 64, white = p[0] == 255 && p[1] == 255 && p[2] == 255;
            if (!readPicturePixel(control, x, y, &colour)) return false;
            if ((dark && !isDarkColour(colour)) || (white && isDarkColour(colour))) return false;
        }
    return true;
}

// How many pixels of the item's picture are dark: a sketch, not an empty frame.
inline int32_t darkPicturePixels(WindowRef dialog, int16_t item) {
    WindowRef control = getDialogItem(dialog, item);
    int32_t count = 0;
    uint32_t colour = 0;
    for (int32_t y = 0; readPicturePixel(control, 0, y, &colour); ++y)
        for (int32_t x = 0; readPicturePixel(control, x, y, &colour); ++x) count += isDarkColour(colour);
    return count;
}

// How many pixels of the item's picture are dark within `radius` of a point (a square).
inline int32_t darkPicturePixelsNear(WindowRef dialog, int16_t item, int32_t x, int32_t y, int32_t radius) {
    WindowRef control = getDialogItem(dialog, item);
    int32_t count = 0;
    uint32_t colour = 0;
    for (int32_t j = y - radius; j <= y + radius; ++j)
        for (int32_t i = x - radius; i <= x + radius; ++i)
            count += readPicturePixel(control, i, j, &colour) && isDarkColour(colour);
    return count;
}
