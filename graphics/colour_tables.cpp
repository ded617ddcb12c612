// The colour table, the contour colour range, the stock pens and the text
// colours. The colour maps that fill the table arrive with model drawing.
#include "graphics/colour_tables.h"

#include "platform/drawing_primitives.h"

#include <algorithm>

ColorRef ColorRefTable[colorTableSize];
ContourColorRange contourColorRange = {0, 0};
PenRef PenTable[stockPenCount];

namespace {

struct StockPenSpec {
    int32_t width;
    int r, g, b;
};
const StockPenSpec stockPenSpecs[stockPenCount] = {
    {1, 0, 0, 0},       {1, 255, 255, 255}, {3, 0, 0, 0},       {3, 255, 255, 255},
    {2, 127, 0, 0},     {2, 0, 127, 0},     {2, 0, 0, 255},     {2, 127, 127, 255},
    {2, 191, 0, 191},   {2, 255, 127, 127}, {2, 127, 127, 127}, {3, 255, 127, 127},
    {3, 159, 0, 159},   {1, 144, 144, 144}};

struct WhiteTable {
    WhiteTable() { std::fill(ColorRefTable, ColorRefTable + colorTableSize, rgbColor(255, 255, 255)); }
} whiteTable;

}  // namespace

void createStockPens() {
    for (int i = 0; i < stockPenCount; ++i)
        if (!PenTable[i]) {
            const StockPenSpec& s = stockPenSpecs[i];
            PenTable[i] = createSolidPen(s.width, rgbColor(s.r, s.g, s.b));
        }
}

void deleteStockPens() {
    for (PenRef& pen : PenTable) {
        deleteGdiObject(pen);
        pen = nullptr;
    }
}

void setBackgroundTextColor() {
    setTextColor(isLightBackground() ? rgbColor(255, 255, 255) : rgbColor(0, 0, 0));
}

void setForegroundTextColor() {
    setTextColor(isLightBackground() ? rgbColor(0, 0, 0) : rgbColor(255, 255, 255));
}

void setTextColorRed() { setTextColor(rgbColor(255, 63, 63)); }

void shadeColorIndex(int16_t colorIndex, double light1, double, int16_t, int16_t, ColorRef* color) {
    ColorRef base = colorIndex >= 0 && colorIndex < colorTableSize ? ColorRefTable[colorIndex] : 0;
    double light = std::clamp(light1, 0.0, 1.0);
    *color = rgbColor((int)((base & 255) * light), (int)(((base >> 8) & 255) * light),
                      (int)(((base >> 16) & 255) * light));
}
