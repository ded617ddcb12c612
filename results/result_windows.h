// Handles of the result windows whose picture starts below a strip of
// controls, the contour probe flag, and the overlays redrawn over a view rebuilt
// from its snapshot.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/cursors.h"
#include "platform/device_contexts.h"
#include "platform/window_system.h"

// Each null while its window is closed.
extern WindowRef dynamicResponseWindow;     // content starts 90 pixels down
extern WindowRef mohrCircleWindow;          // 110 down
extern WindowRef multiStepViewWindow;       // 105 down, at least 300 wide
extern WindowRef multiStepViewWindowB;      // 105 down
extern WindowRef clipSectionDiagramWindow;  // 102 down
extern WindowRef yieldSurfaceWindow;        // 130 down
extern WindowRef frameAnimationWindow;      // 16 pixels kept at the right

// Set while the pointer hovers over a contour value.
extern uint8_t contourProbeFlag;
// "YieldSurfRight" while the pointer is over a contour value, else the arrow.
CursorRef showContourHoverCursor();

// The post-processing overlay of the result display and the contour scale layout.
extern uint8_t resultOverlayFlag;
// The iso-surface legend: a 15-pixel column of one band per iso-surface, each labelled at
// its middle with its value, into the main view image.
void drawBandValueContourScale(int16_t flag);
// The standard legend: bands, their boundary values, the captions and the unit label,
// into the main view image (flag 1) or the view window.
void drawContourScaleOverlay(int16_t flag);
void drawContourScale();
// The fixed legend of the "Recovery & Smoothing" view, into the current surface: the
// contour settings' bands and levels in a column from x 1 to 15, 300 pixels from y 20,
// every boundary written beside it at x 19; no captions.
void drawRecoveryViewContourScale();
// The fixed legend of the adaptive-process window, into the current surface: the same
// bands and boundaries in the scale column, 400 pixels from 5 below top, on a white box out
// to x 405 when the white scale background is on; no captions.
void drawAdaptiveViewContourScale(int32_t top = 0);

// The scale column and the caption origin, in view pixels.
struct ContourScaleFrameRecord {
    int16_t barLeft, barRight, textLeft, scaleTop, scaleBottom, captionX, captionY;
};
extern ContourScaleFrameRecord ContourScaleFrame;
void resetContourScaleFrame();
// The character cell of view labels for the display options' label size class: 6 x 12,
// 7 x 14, 8 x 16 or 9 x 18 pixels from classes 1-2, 3-4, 5-6, 7-8; a class outside 1 to 8
// keeps the cell as it was. Returns the class.
extern int16_t labelCharWidth, labelCharHeight;
int16_t updateLabelCharSize();
// Size codes 7 to 12: "arial" 10, 12, 13, 14, 16, 18 (while printing, the printer font at
// the code times the print scale); any other code selects nothing and gives null.
FontRef selectFontBySizeCode(int16_t code);
// The value in "%g" form; the buffer holds at least 32 characters.
void formatNumberG(double value, char* buffer);
// The view logo's size of the label size class and the product variant; other variants
// and classes leave it.
void selectLogoForSizeClass();
// The legend's font of the class ("arial" 14 for 1 to 3, bold 15, 16, bold 16, 18, bold
// 18); the font selected before, null when the class selects none.
FontRef selectScaledLabelFont();
// Puts the scale column's top left corner at (left, top) and draws the scale there; only
// while the scale is shown. The dragging of the scale uses it.
void moveContourScale(int16_t left, int16_t top);
// After the result pictures' logo is switched: the captions and the scale column go down
// below it (its height and 8 pixels) or back up, keeping wherever the user put them.
void followResultLogo();
// The plastic zone is marked over the contours: asked for in "Contour Display" and
// applicable to the loaded results.
bool isPlasticZoneIndicated();
// The "Elastic" and "Plastic" sample under the legend: a box of the middle band's colour,
// marked below its falling diagonal, below the lowest band and the unit lines.
void drawPlasticZoneSample(int32_t lowestBandBottom, int32_t bandHeight, int32_t unitLines);
// The box the captions covered when last drawn (from captionX, captionY); drawn 0 when none.
struct ResultCaptionBox {
    int16_t right, bottom;
    uint8_t drawn;
    uint8_t extremes;   // the block of a member diagram's extremes
};
extern ResultCaptionBox resultCaptionBox;
// Moves the captions' origin (of the contour or of a member diagram's extremes) and draws
// them there; the scale column stays.
void setCaptionPosition(int16_t x, int16_t y);
bool isOnResultCaptions(int32_t x, int32_t y);
// Whether a view pixel lies on the shown scale's colour bar.
bool isOnContourScale(int32_t x, int32_t y);
// Per band (0 the top one) its top and bottom rows, as last drawn.
struct ScaleBandRect {
    int16_t top, bottom;
};
extern ScaleBandRect scaleBandRects[101];
extern char contourCaptionText[96];
// The name of a second item that colours the display (an iso-surface coloured by a contour
// item), written as a second caption line; empty for none.
extern char secondCaptionText[96];
// The captions over the legend: the item with its step and display prefix, the second item
// under it and the factor of a nonlinear step beside it. Sets the caption box.
void drawResultCaptions();
// The iso-surfaces shown and their values (lowest first), which the band-value legend lists;
// set when it was the legend drawn last.
extern int16_t isoSurfaceCount;
extern double isoSurfaceValues[101];
extern uint8_t bandValueScaleDrawn;
// What the last legend drawing wrote, in order, where (the text's left and base line given
// to the drawing); the window tests read it back.
struct LegendText {
    int32_t x, y;
    char text[64];
};
constexpr int16_t legendTextRoom = 160;
extern LegendText legendTexts[legendTextRoom];
extern int16_t legendTextCount;
// The captions of the shown item, with the step prefix of stepped analyses.
void buildResultCaptionLine(char* text, size_t capacity);
// The factor written after the captions of a material-nonlinear step: the safety factor
// of a strength reduction, else the load factor, or the failure factor (red) of a step
// that stopped short; false when none is written.
bool formatFactorCaption(char* text, size_t capacity, bool* red);
// True and the value of the legend at the point when it lies on the column.
bool getContourScaleValueAt(int32_t x, int32_t y, double* value);

// Loads the results of an entry of a step list (its directory); on failure the current
// step and its directory stay as they were.
bool loadResultStep(int16_t list, int32_t index);
// The same for a record of any step list, the per-stage ones too.
struct ResultStepList;
bool loadResultStepOf(const ResultStepList& steps, int32_t index);
// The results stored at the end of a stage of a staged model; false when it has none.
bool loadStageStepResults(int16_t stage);
// The current step of the analysis' step list, or the results in memory.
bool loadCurrentResultStep();
void drawSurfacePlotOverlay();
