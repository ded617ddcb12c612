// The colour table, the contour colour range, the stock pens, the text colours,
// and drawing by stock pen and colour index.
// LEAST: the colour maps that fill the table arrive with model drawing.
#include "graphics/colour_tables.h"

#include "platform/drawing_primitives.h"
#include "results/result_windows.h"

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

// ---------------------------------------------------------------------------
// Drawing with the stock pens and the colour table on the current target

namespace {

void selectStockPen(int16_t pen) { selectPen(PenTable[pen]); }

// The pen selected last, as the OpenGL drawing path mirrors it.
void recordPen(int16_t colorIndex, int16_t width) {
    currentPenColorIndex = colorIndex;
    currentPenWidth = width;
}

}  // namespace

void selectPlainBlackPen() { selectStockPen(penBlack1); }
void selectMidGreyPen() { selectStockPen(penMidGrey1); }

void selectContrastPen() {
    bool light = isLightBackground();
    selectStockPen(light ? penBlack1 : penWhite1);
    recordPen(light ? 15 : 10, 1);
}

void selectWideContrastPen() {
    selectStockPen(isLightBackground() ? penBlack3 : penWhite3);
    currentPenWidth = 3;
}

void selectWideDarkRedPen() { selectStockPen(penDarkRed2); recordPen(20, 2); }
void selectWideDarkGreenPen() { selectStockPen(penDarkGreen2); recordPen(40, 2); }
void selectWideBluePen() { selectStockPen(penBlue2); recordPen(30, 2); }
void selectWideLightBluePen() { selectStockPen(penLightBlue2); recordPen(32, 2); }
void selectWidePurplePen() { selectStockPen(penPurple2); recordPen(54, 2); }
void selectWideLightRedPen() { selectStockPen(penLightRed2); recordPen(23, 2); }
void selectThickLightRedPen() { selectStockPen(penLightRed3); recordPen(23, 3); }
void selectWideGreyPen() { selectStockPen(penGrey2); recordPen(12, 2); }
void selectThickPurplePen() { selectStockPen(penPurple3); recordPen(100, 3); }

uint8_t findColorIndexOfPixel(int32_t, int32_t, int32_t, int32_t x, int32_t y) {
    ColorRef pixel = getPixelColor(currentDrawingDc.dc, (int16_t)x, (int16_t)y);
    uint32_t red = pixel & 255;
    for (int32_t i = contourColorRange.first; i <= contourColorRange.last && i < colorTableSize; ++i)
        if ((ColorRefTable[i] & 255) <= red) return (uint8_t)i;
    return (uint8_t)(contourColorRange.last + 1);
}

void drawOutlinedText(int32_t x, int32_t y, const char* text) {
    drawTextOutlined(x, y, text, setBackgroundTextColor, setForegroundTextColor);
}

void drawOutlinedRedText(int32_t x, int32_t y, const char* text) {
    drawTextOutlined(x, y, text, setBackgroundTextColor, setTextColorRed);
}

void setPixelByColorIndex(int32_t x, int32_t y, int16_t colorIndex) {
    if (colorIndex < 0 || colorIndex >= colorTableSize) return;
    setPixelClipped(x, y, ColorRefTable[colorIndex]);
}

void setShadedPixel(int32_t x, int32_t y, double light1, double light2, int16_t class1, int16_t class2,
                    int16_t colorIndex) {
    x = (int16_t)x;
    y = (int16_t)y;
    if (!isInsideDrawingBounds(x, y)) return;
    ColorRef color;
    shadeColorIndex(colorIndex, light1, light2, class1, class2, &color);
    if (isSectionPixelDarker(x, y, color)) return;
    setPixelClipped(x, y, color);
}
