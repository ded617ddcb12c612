// The two colour tables of 1000 colour indices (palette form with a pen and brush
// per index, true-colour form without), the pens made on demand for one colour
// (custom colour, grey level, colour-table entry, property sets, grid box), the
// contour colour range, and drawing by colour index.
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"

struct PropertySet;

constexpr int32_t colorTableSize = 1000;

// One colour-map entry in the 16-bit scale of each channel.
struct ColorSpec {
    int16_t index;
    uint16_t red, green, blue;
};
struct RgbColor16 {
    uint16_t red, green, blue;
};

// Palette form: packed colours (red + 256 green + 65536 blue); white when made.
extern ColorRef ColorRefTable[colorTableSize];
// True-colour form: red, green, blue, 0.
extern uint8_t ColorTable[colorTableSize][4];

// First and last colour index of the current contour colour map.
struct ContourColorRange {
    uint8_t first;
    uint16_t last;
};
extern ContourColorRange contourColorRange;

// The one conversion of a 16-bit channel to 8 bits: trunc((v + 1) / 256) - 1, at least 0.
uint8_t convertChannel16To8(uint16_t value);
void convertRgbColor16To8(const RgbColor16& color, uint8_t result[3]);

// Both tables to their start contents (palette all white, true colour zeroed), no pens.
void createColorTables();
// Deletes the pen and brush of every colour index; the slots fill again as entries are set.
void deleteColorIndexPens();
// Palette entries: each colour converted to 8 bits, stored, and given a new pen and brush.
// Indices outside the table change nothing.
void setColorTableEntries(const ColorSpec* list, int32_t count);
// The pen (width 1) and brush of the index made anew in its ColorRefTable colour.
void renewColourPenAndBrush(int16_t index);
// redGreen carries the 16-bit red in its low half and the 16-bit green in its high half.
void setColorTableEntry(int16_t index, uint32_t redGreen, uint16_t blue);
// True-colour entry: the high byte of each channel.
void setTrueColorEntry(int16_t index, uint32_t redGreen, uint16_t blue);
void setTrueColorEntryRgb(int16_t index, uint16_t red, uint16_t green, uint16_t blue);

// The pen and brush of a colour index become the edge pen and fill brush; nothing is selected.
void setCurrentPenAndBrush(int16_t index);
// The same for grey-ramp level 0 to 11.
void setGreyRampPenAndBrush(int16_t level);
// A pen and brush of one colour replace the previous custom pair and become current; returns the pen.
PenRef setCustomPenAndBrushColor(const ColorRef* color);
void setColorTablePenAndBrush(int16_t index);
// A pen of the true-colour entry becomes the edge pen and is selected.
void selectColorTablePen(int16_t index);
// Grey g = trunc(fraction x 256 - 1) within 1 to 255, as the custom pair.
void setGreyLevelPenAndBrush(double fraction);
int32_t greyLevelOfFraction(double fraction);

// Property-set pens: made and deleted around one drawing.
void createPropertySetPens();
void deletePropertySetPens();
bool arePropertySetPensMade();
// Records 10000 + the set's number; the 2-pixel pen for the current set unless only it is shown.
void selectPropertySetPen(const PropertySet* set);

// Grid box colours and their pens by plane k = 0, 1, 2.
void setGridBoxColors();
void selectGridFaceShade(int16_t k);
void selectGridLinePen(int16_t k);
void selectGridMarkedLinePen(int16_t k);
void markGridShadesStale();

// The first colour index of the contour range not redder than the pixel; one past the range when none.
uint8_t findColorIndexOfPixel(int32_t unused1, int32_t unused2, int32_t unused3, int32_t x, int32_t y);
// Text outlined in the background text colour, in the foreground colour or in red.
void drawOutlinedText(int32_t x, int32_t y, const char* text);
void drawOutlinedRedText(int32_t x, int32_t y, const char* text);
// Pixels by colour index, bounded by drawingBounds.
void setPixelByColorIndex(int32_t x, int32_t y, int16_t colorIndex);
void setShadedPixel(int32_t x, int32_t y, double light1, double light2, int16_t class1, int16_t class2,
                    int16_t colorIndex);
