// The field-condition window's pictures, drawn as sketches: a boundary with what the
// kind puts on it.
#include "attributes/windows/field_kind_pictures.h"

#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/sketch_strokes.h"

namespace {

// The kind picture item's size, dialog units, as the window's templates place it.
constexpr int32_t kindPictureUnits = 40, scalePictureUnits = 20;

// A hatched wall down the left third: the boundary the condition lies on; its face's x.
int32_t drawWall(int32_t w, int32_t h) {
    int32_t face = w / 3;
    sketchLine(face, 4, face, h - 4);
    for (int32_t y = 8; y < h - 4; y += 7) sketchLine(face, y, face - 6, y + 6);
    return face;
}

// A water surface: the line with its small triangle standing on it.
void drawWaterLevel(int32_t x0, int32_t x1, int32_t y) {
    sketchLine(x0, y, x1, y);
    int32_t m = (x0 + x1) / 2;
    sketchLine(m - 5, y - 7, m + 5, y - 7);
    sketchLine(m - 5, y - 7, m, y - 1);
    sketchLine(m + 5, y - 7, m, y - 1);
    sketchLine(x0 + 3, y + 4, x1 - 3, y + 4);
}

void drawTemperature(int32_t w, int32_t h) {
    int32_t face = drawWall(w, h);
    sketchDot(face, h / 2);
    drawTextAt(face + 8, h / 2 - 6, "T");
}

void drawConvection(int32_t w, int32_t h) {
    int32_t face = drawWall(w, h);
    // Wavy lines of the moving fluid beside the face.
    for (int32_t row = 0; row < 3; ++row) {
        int32_t y = h / 6 + row * h / 6;
        for (int32_t x = face + 6; x + 4 < w - 2; x += 8) {
            sketchLine(x, y, x + 4, y - 3);
            sketchLine(x + 4, y - 3, x + 8, y);
        }
    }
    drawTextAt(face + 6, h - 14, "h, T");
}

// Arrows into the face: the flux through it.
void drawFluxInto(int32_t w, int32_t h, const char* name) {
    int32_t face = drawWall(w, h);
    for (int32_t row = 1; row <= 3; ++row) {
        int32_t y = row * h / 4;
        sketchArrow(w - 6, y, face + 2, y);
    }
    drawTextAt(face + 8, h / 4 + 2, name);
}

void drawHeatFlux(int32_t w, int32_t h) { drawFluxInto(w, h, "q"); }
void drawSeepageFlux(int32_t w, int32_t h) { drawFluxInto(w, h, "Q"); }

void drawSource(int32_t w, int32_t h) {
    int32_t cx = w / 2, cy = h / 2, r = (w < h ? w : h) / 3;
    sketchDot(cx, cy);
    const int32_t d[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (const auto& v : d) {
        int32_t scale = v[0] && v[1] ? 7 : 10;
        sketchArrow(cx + v[0] * 4, cy + v[1] * 4, cx + v[0] * r * scale / 10, cy + v[1] * r * scale / 10);
    }
}

void drawHead(int32_t w, int32_t h) {
    int32_t face = drawWall(w, h);
    drawWaterLevel(face + 2, w - 4, h / 3);
    // The head measured from the bottom.
    sketchArrow(w - 8, h - 6, w - 8, h / 3 + 1);
    drawTextAt(face + 6, h - 14, "H");
}

void drawHeadInPressure(int32_t w, int32_t h) {
    int32_t face = drawWall(w, h);
    drawWaterLevel(face + 2, w - 4, h / 3);
    drawTextAt(face + 6, h - 14, "p/w");
}

void drawNothing(int32_t, int32_t) {}

// A column of soil with its pore pressure diagram beside it: bars of one length for a
// uniform pressure, growing with depth for a linear one; an incremental value carries a
// plus on the added part.
void drawPorePressure(int32_t w, int32_t h, bool linear, bool incremental) {
    int32_t face = w / 3;
    sketchLine(face, 4, face, h - 4);
    for (int32_t k = 0; k < 5; ++k) {
        int32_t y = 6 + k * (h - 12) / 4;
        int32_t length = linear ? 4 + k * (w - face - 10) / 4 : (w - face) / 2;
        sketchArrow(face + length, y, face + 1, y);
    }
    if (linear) sketchLine(face + 4, 6, w - 6, h - 6);
    else sketchLine(face + (w - face) / 2, 6, face + (w - face) / 2, h - 6);
    if (incremental) {
        sketchLine(4, h / 2, 12, h / 2);
        sketchLine(8, h / 2 - 4, 8, h / 2 + 4);
    }
}
void drawUniformAbsolute(int32_t w, int32_t h) { drawPorePressure(w, h, false, false); }
void drawUniformIncremental(int32_t w, int32_t h) { drawPorePressure(w, h, false, true); }
void drawLinearAbsolute(int32_t w, int32_t h) { drawPorePressure(w, h, true, false); }
void drawLinearIncremental(int32_t w, int32_t h) { drawPorePressure(w, h, true, true); }

// A magnifying glass: the trackbar scales the symbols.
void drawSymbolScale(int32_t w, int32_t h) {
    int32_t r = w / 4;
    sketchBox(2, 2, 2 + 2 * r, 2 + 2 * r);
    sketchLine(2 + 2 * r, 2 + 2 * r, w - 2, h - 2);
    sketchLine(3 + 2 * r, 2 + 2 * r, w - 2, h - 3);
}

}  // namespace

int32_t fieldKindPictureWidth() { return dialogUnitsToPixelsX(kindPictureUnits); }
int32_t fieldKindPictureHeight() { return dialogUnitsToPixelsY(kindPictureUnits); }
int32_t fieldScalePictureSide() { return dialogUnitsToPixelsX(scalePictureUnits); }

BitmapRef drawFieldKindPicture(uint16_t picture) {
    void (*draw)(int32_t, int32_t) = nullptr;
    switch (picture) {
    case pictureHeadInPressure: draw = drawHeadInPressure; break;
    case pictureTemperature: draw = drawTemperature; break;
    case pictureConvection: draw = drawConvection; break;
    case pictureHeatFlux: draw = drawHeatFlux; break;
    case pictureSource: draw = drawSource; break;
    case pictureHead: draw = drawHead; break;
    case pictureSeepageFlux: draw = drawSeepageFlux; break;
    case pictureNone: draw = drawNothing; break;
    case pictureUniformPorePressure: draw = drawUniformAbsolute; break;
    case pictureUniformPorePressure + 1: draw = drawUniformIncremental; break;
    case pictureLinearPorePressure: draw = drawLinearAbsolute; break;
    case pictureLinearPorePressure + 1: draw = drawLinearIncremental; break;
    case pictureSymbolScale:
        return drawSketchBitmap(fieldScalePictureSide(), fieldScalePictureSide(), drawSymbolScale);
    default: return nullptr;
    }
    return drawSketchBitmap(fieldKindPictureWidth(), fieldKindPictureHeight(), draw);
}
