// The stock pens and brushes made once at start-up, the grey ramp, and the pen
// selectors: each selects a stock pen (and brush, edge pen or text colour) into
// the current drawing target and records the pen colour code and width that the
// OpenGL path turns into its colour (currentPenColor, currentPenWidth).
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"

// Pen colour codes recorded by the selectors; 10000 + n is the colour of property set n.
constexpr int16_t penCodeWhite = 10, penCodeSilver = 11, penCodeGrey = 12, penCodeLightGrey = 13,
    penCodeDarkGrey = 14, penCodeBlack = 15, penCodeDimmedOnLight = 16, penCodeDimmedOnDark = 17,
    penCodeYellowishGrey = 18, penCodeRed = 20, penCodeOtherSet = 21, penCodeSalmon = 22, penCodePink = 23,
    penCodePalePink = 24, penCodeRose = 25, penCodeBlue = 30, penCodeLightBlue = 31, penCodeHighlight = 32,
    penCodePaleBlue = 33, penCodeMidBlue = 34, penCodeCyan = 35, penCodePaleTeal = 36, penCodeTeal = 37,
    penCodeGreen = 40, penCodeLightGreen = 41, penCodeDarkGreen = 42, penCodeOlive = 51, penCodeYellow = 52,
    penCodeLightYellow = 53, penCodePurple = 54, penCodeMagenta = 55, penCodeDarkMagenta = 100,
    penCodeCustom = 1000, penCodePropertySetBase = 10000;

enum StockPen : int8_t {
    penBlack1, penBlack3, penWhite1, penWhite3, penGrey1, penGrey2, penSilver1, penSilver3, penDarkGrey1,
    penLightGrey1, penRubberBand1, penRed1, penDarkRed2, penPink1, penPink2, penPink3, penSalmon1, penRose1,
    penPaleMagenta1, penMagenta1, penYellow1, penLightYellow1, penGreen1, penLightGreen1, penBrightGreen2,
    penDarkGreen1, penDarkGreen2, penBlue1, penPureBlue2, penMidBlue1, penMidBlue2, penLightBlue1, penPaleBlue1,
    penCyan1, penTeal1, penPurple1, penPurple2, penDarkMagenta3, penOlive1, penBrownOlive2, stockPenCount
};
enum StockBrush : int8_t {
    brushBlack, brushWhite, brushGrey, brushSilver, brushDarkGrey, brushLightGrey, brushRed, brushSalmon,
    brushPink, brushPalePink, brushPureBlue, brushMidBlue, brushLightBlue, brushPaleBlue, brushPaleTeal,
    brushTeal, brushBrightGreen, brushDarkGreen, brushLightYellow, brushPurple, brushPaleMagenta,
    brushDarkPurple, brushDarkOlive, stockBrushCount
};
constexpr int32_t greyRampLevels = 12;

struct PenTableRecord {
    PenRef pens[stockPenCount];
    BrushRef brushes[stockBrushCount];
    PenRef greyRampPens[greyRampLevels];      // greys 47 ... 224, level 0 darkest
    BrushRef greyRampBrushes[greyRampLevels];
};
extern PenTableRecord PenTable;

// Makes the stock pens, brushes and grey ramp and the two colour tables; once, at start-up.
void createPenTable();
// Deletes the stock objects at the end of the program.
void deletePenTable();
ColorRef stockPenColor(int8_t pen);
ColorRef stockBrushColor(int8_t brush);
// The foreground code: black (15) on a light background, white (10) on a dark one.
int16_t foregroundPenCode();
// True when the three bytes are the view background: all 255 on a light background, all 0 on a dark one.
bool isBackgroundColor(const uint8_t* rgb);

// The selector family.
void selectBlackPen();
void selectBlackPenAndBrush();
void selectBlackPenBrushAndText();
void setBlackFillBrush();
void selectWhitePen();
void selectWhitePenAndBrush();
void selectGreyPen();
void setGreyFillBrush();
void selectGreyPenBrushAndText();
void selectLightGreyPen();
void setLightGreyFillBrush();
void selectLightGreyPenBrushAndText();
void selectSilverPen();
void setSilverFillBrush();
void selectSilverPenBrushAndText();
void selectDimPenAndBrush();
void selectDimPenNoWidth();
void selectThickDimPen();
void selectRedPen();
void selectRedPenNoWidth();
void setRedFillBrush();
void selectRedPenBrushAndText();
void selectSalmonPen();
void selectSalmonPenBrushAndText();
void selectPinkPen();
void selectPinkPenNoWidth();
void selectPinkPenAndBrush();
void setPalePinkBrushAndText();
void selectRosePen();
void selectBluePen();
void selectBluePenAndBrush();
void selectBluePenBrushAndText();
void selectBluePenAsEdge();
void setBlueFillBrush();
void selectLightBluePen();
void setLightBlueFillBrush();
void selectLightBluePenBrushAndText();
void selectThinBluePen();
void selectHighlightPenAndBrush();
void selectPaleBluePenAndBrush();
void selectMidBluePen();
void selectCyanPen();
void setPaleTealBrush();
void selectTealPenBrushAndText();
void selectGreenPen();
void selectGreenPenBrushAndText();
void selectLightGreenPen();
void selectWideLightGreenPen();
void selectDarkGreenPenAndText();
void selectDarkGreenPenBrushAndText();
void selectOlivePen();
void selectWideOlivePen();              // records width 1 although the pen is 2 pixels wide
void selectYellowPen();
void selectLightYellowBrush();
void selectLightYellowPenBrushAndText();
void selectPurplePen();
void selectPurplePenAndBrush();
void selectPurpleMarkerPen();
void selectPaleMagentaPenAndBrush();
void selectMagentaPen();
void selectRubberBandPen();

// The window layer's stock selectors: pens that record nothing, and wide and thick pens.
void selectBlackPenOnly();
void selectThickContrastPen();          // width 3, black or white by the background, no code
void selectRubberBandPenOnly();
void selectWideDarkRedPen();
void selectWideLightRedPen();
void selectWideDarkGreenPen();
void selectWidePureBluePen();
void selectWideHighlightPen();
void selectWidePurplePen();
void selectWideGreyPen();
void selectThickPinkPen();
void selectThickDarkMagentaPen();

// Selectors with a rule: the background, the deformed-shape overlay, the highlight
// line option and the open OpenGL frame decide.
void selectForegroundPen();
void selectForegroundPenAndFill();
void selectForegroundPenAndBrush();
void selectInverseForegroundPenAndBrush();
void selectContrastPen();
void selectDimmedForegroundPen();
void selectHighlightPen();
void applyWidePurplePen();
void applyPinkPen();

// Text colours of the current target.
void setTextColorBlack();
void setTextColorWhite();
void setTextColorGrey();
void setTextColorLightGrey();
void setTextColorRed();                 // (255, 63, 63)
void setTextColorPureRed();
void setTextColorBlue();                // (0, 0, 255)
void setTextColorSkyBlue();
void setForegroundTextColor();          // black on a light background, else white
void setInverseForegroundTextColor();   // the opposite
