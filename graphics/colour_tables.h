// The colour table by colour index, the contour colour range, the stock pens,
// the text colours of the views, and drawing by stock pen and colour index.
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"

constexpr int32_t colorTableSize = 1000;
// Colour values by colour index (red + 256 green + 65536 blue); white at start.
extern ColorRef ColorRefTable[colorTableSize];

// First and last colour index of the current contour colour map.
struct ContourColorRange {
    uint8_t first;
    uint16_t last;
};
extern ContourColorRange contourColorRange;

// The stock pens, made once at start-up and deleted at exit.
enum StockPen : int16_t {
    penBlack1, penWhite1, penBlack3, penWhite3,
    penDarkRed2, penDarkGreen2, penBlue2, penLightBlue2, penPurple2, penLightRed2, penGrey2,
    penLightRed3, penPurple3, penMidGrey1, stockPenCount
};
extern PenRef PenTable[stockPenCount];

void createStockPens();
void deleteStockPens();

// Text colours of the current drawing target by background.
void setBackgroundTextColor();    // white on a light background, else black
void setForegroundTextColor();    // black on a light background, else white
void setTextColorRed();           // RGB 255, 63, 63
// The lit colour of a colour index under two light values (0 dark to 1 full).
void shadeColorIndex(int16_t colorIndex, double light1, double light2, int16_t class1, int16_t class2,
                     ColorRef* color);

// The stock pens on the current target; each records its colour index and width
// in currentPenColorIndex and currentPenWidth where the OpenGL path needs them.
void selectPlainBlackPen();
void selectMidGreyPen();
void selectContrastPen();        // black on a light background, else white
void selectWideContrastPen();
void selectWideDarkRedPen();
void selectWideDarkGreenPen();
void selectWideBluePen();
void selectWideLightBluePen();
void selectWidePurplePen();
void selectWideLightRedPen();
void selectThickLightRedPen();
void selectWideGreyPen();
void selectThickPurplePen();

// The first colour index of the contour range not redder than the pixel; one past the range when none.
uint8_t findColorIndexOfPixel(int32_t unused1, int32_t unused2, int32_t unused3, int32_t x, int32_t y);
// Text outlined in the background text colour, in the foreground colour or in red.
void drawOutlinedText(int32_t x, int32_t y, const char* text);
void drawOutlinedRedText(int32_t x, int32_t y, const char* text);
// Pixels by colour index, bounded by drawingBounds.
void setPixelByColorIndex(int32_t x, int32_t y, int16_t colorIndex);
void setShadedPixel(int32_t x, int32_t y, double light1, double light2, int16_t class1, int16_t class2,
                    int16_t colorIndex);
