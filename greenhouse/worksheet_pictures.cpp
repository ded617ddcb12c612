// The worksheet's pictures: a tick or a cross for the length check, a row of planted ridges
// across the floor for full planting; the two languages' numbers share one drawing.
#include "greenhouse/worksheet_pictures.h"

#include "graphics/rendering/stock_pens.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/sketch_strokes.h"

namespace {

struct WorksheetPictures {
    BitmapRef agree, disagree, fullPlanting;
};
WorksheetPictures& pictures() {
    static WorksheetPictures record{};
    return record;
}

void thick(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    sketchLine(x0, y0, x1, y1);
    sketchLine(x0, y0 + 1, x1, y1 + 1);
}

void drawTick(int32_t w, int32_t h) {
    selectGreenPen();
    thick(w / 5, h / 2, w * 2 / 5, h * 4 / 5);
    thick(w * 2 / 5, h * 4 / 5, w * 4 / 5, h / 5);
}

void drawCross(int32_t w, int32_t h) {
    selectRedPen();
    thick(w / 4, h / 5, w * 3 / 4, h * 4 / 5);
    thick(w * 3 / 4, h / 5, w / 4, h * 4 / 5);
}

// Ridges side by side from wall to wall, a plant standing on each.
void drawFullPlanting(int32_t w, int32_t h) {
    selectBlackPen();
    sketchLine(0, h - 1, w - 1, h - 1);
    sketchLine(0, 0, 0, h - 1);
    sketchLine(w - 1, 0, w - 1, h - 1);
    constexpr int32_t ridges = 10;
    selectGreenPen();
    for (int32_t k = 0; k < ridges; ++k) {
        const int32_t left = 1 + k * (w - 2) / ridges, right = (k + 1) * (w - 2) / ridges, middle = (left + right) / 2;
        sketchLine(left, h - 2, middle, h / 2);
        sketchLine(middle, h / 2, right, h - 2);
        sketchLine(middle, h / 2, middle, 1);
        sketchLine(middle, h / 4, middle - 2, 1);
        sketchLine(middle, h / 4, middle + 2, 1);
    }
}

BitmapRef drawn(BitmapRef& slot, int32_t widthUnits, int32_t heightUnits, void (*draw)(int32_t, int32_t)) {
    if (!slot) slot = drawSketchBitmap(dialogUnitsToPixelsX(widthUnits), dialogUnitsToPixelsY(heightUnits), draw);
    return slot;
}

}  // namespace

BitmapRef worksheetPicture(int16_t number) {
    WorksheetPictures& p = pictures();
    switch (number) {
    case 3594: case 3595: return drawn(p.agree, lengthCheckPictureWidth, lengthCheckPictureHeight, drawTick);
    case 3598: case 3599: return drawn(p.disagree, lengthCheckPictureWidth, lengthCheckPictureHeight, drawCross);
    case 3628: case 3629:
        return drawn(p.fullPlanting, fullPlantingPictureWidth, fullPlantingPictureHeight, drawFullPlanting);
    default: return nullptr;
    }
}
