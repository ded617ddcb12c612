// The worksheet's pictures: a tick or a cross for the length check, a row of planted ridges
// across the floor for full planting, the end view, the side view and the pipe section; the
// two languages' numbers share one drawing where the picture has no words.
#include "greenhouse/worksheet_pictures.h"

#include "graphics/rendering/stock_pens.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/sketch_strokes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double pi = 3.14159265358979323846;

// A picture drawn for its inputs: the one shown and the one it replaced, deleted only at the
// next replacement so that a control never shows a deleted bitmap.
struct DrawnPicture {
    BitmapRef shown, retired;
    double key[4];
};

struct WorksheetPictures {
    BitmapRef agree, disagree, fullPlanting, pipeSection[2];
    DrawnPicture endView, structure;
    // The inputs of the drawing under way (the draw callbacks take only the size).
    double width, height;
    int16_t rafters, sidePurlins, roofPurlins;
    bool korean;
};
WorksheetPictures& pictures() {
    static WorksheetPictures record{};
    return record;
}

int32_t px(double v) { return (int32_t)std::lround(v); }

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

// An arc about (cx, cy) through the angles from the upward vertical, clockwise on screen.
void arc(double cx, double cy, double radius, double from, double to) {
    const int32_t steps = std::max(8, (int32_t)(radius * (to - from)));
    for (int32_t k = 0; k < steps; ++k) {
        const double a0 = from + (to - from) * k / steps, a1 = from + (to - from) * (k + 1) / steps;
        sketchLine(px(cx + radius * std::sin(a0)), px(cy - radius * std::cos(a0)), px(cx + radius * std::sin(a1)),
                   px(cy - radius * std::cos(a1)));
    }
}

void writeNumber(int32_t x, int32_t y, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    drawTextAt(x, y, text);
}

// The arch as the worksheet sizes it: walls under a half circle when the house is at least
// half its width high, else one circle through the eaves and the crest.
void drawEndView(int32_t w, int32_t h) {
    const WorksheetPictures& p = pictures();
    const double width = p.width, height = p.height, r = 0.5 * width;
    const double s = std::min((w - 2.0 * endViewSideMargin) / width, (h - endViewTopMargin - endViewBottomMargin) / height);
    const double cx = 0.5 * w, ground = h - endViewBottomMargin;
    const double left = cx - s * r, right = cx + s * r, crest = ground - s * height;
    selectBlackPen();
    sketchLine(4, px(ground), w - 5, px(ground));
    if (height >= r) {
        const double spring = ground - s * (height - r);
        sketchLine(px(left), px(ground), px(left), px(spring));
        sketchLine(px(right), px(ground), px(right), px(spring));
        arc(cx, spring, s * r, -0.5 * pi, 0.5 * pi);
    } else {
        const double radius = (r * r + height * height) / (2 * height), a = std::asin(r / radius);
        arc(cx, crest + s * radius, s * radius, -a, a);
    }
    selectRedPen();
    const int32_t dimY = px(ground) + 5, dimX = px(right) + 8;
    sketchArrow(px(cx), dimY, px(left), dimY);
    sketchArrow(px(cx), dimY, px(right), dimY);
    sketchArrow(dimX, px(0.5 * (ground + crest)), dimX, px(ground));
    sketchArrow(dimX, px(0.5 * (ground + crest)), dimX, px(crest));
    selectBlackPen();
    writeNumber(px(cx) - 6, px(ground) + 18, width);
    writeNumber(dimX + 4, px(0.5 * (ground + crest)) + 5, height);
}

void drawStructure(int32_t w, int32_t h) {
    const WorksheetPictures& p = pictures();
    const int32_t left = structureViewMargin, right = w - 1 - structureViewMargin;
    const int32_t crest = structureViewMargin, ground = h - structureViewBottomMargin, eave = (crest + ground) / 2;
    selectBlackPen();
    sketchLine(0, ground, w - 1, ground);
    const int32_t n = p.rafters;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t x = n > 1 ? left + px((double)i * (right - left) / (n - 1)) : (left + right) / 2;
        sketchLine(x, ground, x, crest);
    }
    selectGreenPen();
    sketchLine(left, eave, right, eave);
    sketchLine(left, crest, right, crest);
    for (int32_t k = 1; k <= p.sidePurlins; ++k) {
        const int32_t y = ground - px((double)k * (ground - eave) / (p.sidePurlins + 1));
        sketchLine(left, y, right, y);
    }
    for (int32_t k = 1; k <= p.roofPurlins; ++k) {
        const int32_t y = eave - px((double)k * (eave - crest) / (p.roofPurlins + 1));
        sketchLine(left, y, right, y);
    }
    selectBlackPen();
    drawTextAt(left, h - 3, p.korean ? "서까래와 도리" : "Rafters and purlins");
}

// A ring drawn solid, its diameter dimensioned across the middle and its wall pointed at.
void drawPipeSection(int32_t w, int32_t h, bool korean) {
    const int32_t cx = w / 3, cy = (h - 14) / 2, radius = std::min(cx, cy) - 4, wall = std::max(3, radius / 6);
    selectGreyPen();
    for (int32_t k = 0; k < wall; ++k) arc(cx, cy, radius - k, -pi, pi);
    selectRedPen();
    sketchArrow(cx, cy, cx - radius, cy);
    sketchArrow(cx, cy, cx + radius, cy);
    sketchArrow(cx + radius + 16, cy - radius / 2, cx + radius - wall / 2, cy - radius / 2);
    selectBlackPen();
    drawTextAt(cx - 4, cy - 2, "D");
    drawTextAt(cx + radius + 18, cy - radius / 2 + 5, "t");
    drawTextAt(4, h - 3, korean ? "파이프 단면 D x t" : "Pipe section D x t");
}
void drawPipeSectionKorean(int32_t w, int32_t h) { drawPipeSection(w, h, true); }
void drawPipeSectionEnglish(int32_t w, int32_t h) { drawPipeSection(w, h, false); }

BitmapRef drawn(BitmapRef& slot, int32_t widthUnits, int32_t heightUnits, void (*draw)(int32_t, int32_t)) {
    if (!slot) slot = drawSketchBitmap(dialogUnitsToPixelsX(widthUnits), dialogUnitsToPixelsY(heightUnits), draw);
    return slot;
}

BitmapRef redrawnFor(DrawnPicture& picture, const double (&key)[4], void (*draw)(int32_t, int32_t)) {
    if (picture.shown && std::equal(key, key + 4, picture.key)) return picture.shown;
    if (picture.retired) deleteGdiObject(picture.retired);
    picture.retired = picture.shown;
    picture.shown = drawSketchBitmap(dialogUnitsToPixelsX(sketchPictureWidth), dialogUnitsToPixelsY(sketchPictureHeight), draw);
    std::copy(key, key + 4, picture.key);
    return picture.shown;
}

}  // namespace

BitmapRef worksheetPicture(int16_t number) {
    WorksheetPictures& p = pictures();
    switch (number) {
    case 3594: case 3595: return drawn(p.agree, lengthCheckPictureWidth, lengthCheckPictureHeight, drawTick);
    case 3598: case 3599: return drawn(p.disagree, lengthCheckPictureWidth, lengthCheckPictureHeight, drawCross);
    case 3628: case 3629:
        return drawn(p.fullPlanting, fullPlantingPictureWidth, fullPlantingPictureHeight, drawFullPlanting);
    case 3597: return drawn(p.pipeSection[1], sketchPictureWidth, sketchPictureHeight, drawPipeSectionKorean);
    case 3596: return drawn(p.pipeSection[0], sketchPictureWidth, sketchPictureHeight, drawPipeSectionEnglish);
    default: return nullptr;
    }
}

BitmapRef worksheetEndViewPicture(double width, double height) {
    if (!(width > 0) || !(height > 0)) return nullptr;
    WorksheetPictures& p = pictures();
    p.width = width, p.height = height;
    return redrawnFor(p.endView, {width, height, 0, 0}, drawEndView);
}

BitmapRef worksheetStructurePicture(int16_t rafters, int16_t sidePurlins, int16_t roofPurlins, bool korean) {
    WorksheetPictures& p = pictures();
    p.rafters = std::max<int16_t>(rafters, 0), p.sidePurlins = std::max<int16_t>(sidePurlins, 0);
    p.roofPurlins = std::max<int16_t>(roofPurlins, 0), p.korean = korean;
    return redrawnFor(p.structure, {(double)p.rafters, (double)p.sidePurlins, (double)p.roofPurlins, korean ? 1.0 : 0.0},
                      drawStructure);
}
