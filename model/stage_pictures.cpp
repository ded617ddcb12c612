// The stage windows' pictures. The small ones are each a rule over its pixels (which are
// black); the help pictures are sketches with the drawing layer.
#include "model/stage_pictures.h"

#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/sketch_strokes.h"
#include "platform/drawing_targets.h"
#include "platform/dialog_items.h"
#include "platform/modeless_dialogs.h"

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

// Three stages along the time axis, each starting at its own time; the steps of a stage
// run until the next one starts.
void drawStartingTime(int32_t w, int32_t h) {
    int32_t x = 12, y = h / 2, width = w - 28;
    sketchArrow(x, y, x + width, y);
    drawTextAt(x + width - 44, y + 18, "t (days)");
    const int32_t starts[] = {x, x + width * 3 / 10, x + width * 6 / 10};
    const char* stages[] = {"Stage 1", "Stage 2", "Stage 3"};
    const char* times[] = {"start 1", "start 2", "start 3"};
    for (int32_t k = 0; k < 3; ++k) {
        sketchLine(starts[k], y - 10, starts[k], y + 10);
        drawTextAt(starts[k] + 4, y - 14, stages[k]);
        drawTextAt(starts[k] + 2, y + 24, times[k]);
        // The stage's own time steps up to the next start.
        int32_t end = k < 2 ? starts[k + 1] : x + width - 10;
        for (int32_t step = 1; step < 4; ++step) {
            int32_t tx = starts[k] + (end - starts[k]) * step / 4;
            sketchLine(tx, y - 3, tx, y + 4);
        }
    }
    drawTextAt(x, 16, "Starting time: when the stage begins.");
    drawTextAt(x, h - 8, "Its steps run until the next stage starts.");
}

// One row of the Stage List, with what its marker, box and field do.
void drawStageListRow(int32_t w, int32_t h) {
    int32_t y = h / 2, x = 16;
    // The current stage's marker: a filled triangle pointing right.
    for (int32_t d = 0; d <= 5; ++d) sketchLine(x + d, y - 5 + d, x + d, y + 6 - d);
    int32_t boxLeft = x + 22;
    sketchBox(boxLeft, y - 5, boxLeft + 10, y + 5);
    sketchLine(boxLeft + 2, y, boxLeft + 4, y + 3);
    sketchLine(boxLeft + 4, y + 3, boxLeft + 9, y - 3);
    drawTextAt(boxLeft + 16, y + 5, " 2.Sq2");
    int32_t field = w / 2 + 6;
    sketchBox(field, y - 8, field + 30, y + 8);
    drawTextAt(field + 6, y + 5, "3");
    drawTextAt(field + 38, y + 5, "Concrete");
    drawTextAt(4, 14, "visit the stage");
    sketchArrow(x + 3, 18, x + 3, y - 8);
    drawTextAt(boxLeft, 32, "in the stage (grey: some)");
    sketchArrow(boxLeft + 5, 36, boxLeft + 5, y - 7);
    drawTextAt(field - 10, h - 34, "property set in the stage");
    sketchLine(field + 15, y + 10, field + 15, h - 46);
    sketchLine(field + 15, y + 10, field + 12, y + 15);
    sketchLine(field + 15, y + 10, field + 18, y + 15);
    drawTextAt(4, h - 8, "Apply writes every stage; Reset takes edits back.");
}

}  // namespace

BitmapRef drawStagePicture(int16_t picture) {
    if (picture == pictureStartingTimeHelp || picture == pictureStageListHelp)
        return drawSketchBitmap(dialogUnitsToPixelsX(stageHelpPictureWidth),
                                dialogUnitsToPixelsY(stageHelpPictureHeight),
                                picture == pictureStartingTimeHelp ? drawStartingTime : drawStageListRow);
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

namespace {

BitmapRef helpPicture = nullptr;
int16_t helpPictureItem = 0;

intptr_t stageHelpDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgInitDialog && helpPicture) setDialogItemBitmap(dialog, helpPictureItem, helpPicture);
    return sharedTextDialogProc(dialog, message, word, lng);
}

}  // namespace

intptr_t runStageHelpDialog(uint16_t templateNumber, int16_t pictureItem, int16_t picture, WindowRef owner) {
    helpPicture = drawStagePicture(picture);
    helpPictureItem = pictureItem;
    intptr_t result = runModalDialog(templateNumber, owner, stageHelpDialogProc);
    // The item keeps its own copy of the image.
    if (helpPicture) deleteGdiObject(helpPicture);
    helpPicture = nullptr;
    return result;
}
