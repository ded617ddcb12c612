// Whether a button of the stage windows shows a given stage picture: every pixel of a
// freshly drawn copy is black on the button exactly where the copy is black.
#pragma once

#include "model/stage_pictures.h"
#include "platform/device_contexts.h"
#include "platform/dialog_templates.h"

#include <vector>

inline bool showsStagePicture(WindowRef dialog, int16_t item, int16_t picture) {
    BitmapRef fresh = drawStagePicture(picture);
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
            bool black = pixels[(size_t)y * stride + x * 4] == 0;
            if (!readPicturePixel(control, x, y, &colour) || black != (colour == 0)) return false;
        }
    return true;
}
