// The bar of a house of spans along the bottom of the frame, right of the single-span bar:
// the house type and span count, the roof style, the wind shield with its widths and
// buttresses, the column, beam, subsidiary-rafter and eave-purlin sections, the truss and
// its member sections. Its commands change the definition and rebuild the house.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

constexpr uint16_t spanSettingsTemplate = 7100, rafterLineTemplate = 7071;
enum : int16_t {
    spansHouseTypeGroup = 1, spansCountLabel = 2, spansTenMultiRadio = 3, spansTwelveMultiRadio = 4,
    spansCountList = 5, spansRoofGroup = 7, spansSingleRoofRadio = 8, spansDoubleRoofRadio = 9,
    spansTrussGroup = 10, spansTrussPanelLabel = 11, spansTrussPanelList = 12, spansTopSpaceLabel = 13,
    spansTopSpaceItem = 14, spansTrussHeightLabel = 15, spansTrussHeightItem = 16, spansCropHeightText = 17,
    spansTrussSectionGroup = 18, spansUpperChordLabel = 19, spansUpperChordList = 20, spansLowerChordLabel = 21,
    spansLowerChordList = 22, spansVerticalLabel = 23, spansVerticalList = 24, spansDiagonalLabel = 25,
    spansDiagonalList = 26, spansTrussColumnLabel = 27, spansTrussColumnList = 28, spansTrussPurlinLabel = 29,
    spansTrussPurlinList = 30, spansShieldGroup = 31, spansAutomaticRadio = 32, spansAutomaticWidthText = 33,
    spansSpecifiedRadio = 34, spansSpecifiedWidthText = 35, spansButtressTypeLabel = 37,
    spansHorizontalButtressRadio = 38, spansSlantButtressRadio = 39, spansButtressPositionLabel = 40,
    spansWidthLabel = 41, spansButtressCountLabel = 42, spansButtressCountList = 43, spansButtress1Label = 44,
    spansButtress1Item = 45, spansButtress2Label = 46, spansButtress2Item = 47, spansButtress3Label = 48,
    spansButtress3Item = 49, spansButtressSectionLabel = 50, spansButtressSectionList = 51,
    spansButtressSectionButton = 52, spansColumnGroup = 81, spansColumnList = 82, spansSubsidiaryGroup = 83,
    spansSubsidiaryCountList = 84, spansSubsidiaryCountLabel = 85, spansSubsidiarySectionLabel = 86,
    spansSubsidiarySectionList = 87, spansEavePurlinGroup = 88, spansEavePurlinList = 89,
    spansEavePurlinButton = 90, spansCrossBeamGroup = 91, spansCrossBeamCheck = 92, spansCrossBeamList = 93,
    spansSideBeamGroup = 94, spansSideBeamCheck = 95, spansSideBeamList = 96, spansDiagonalDirLabel = 101,
    spansDiagonalMRadio = 102, spansDiagonalWRadio = 103, spansColumnButton = 104, spansSubsidiaryButton = 105,
    spansUpperChordButton = 106, spansLowerChordButton = 107, spansDiagonalButton = 108, spansVerticalButton = 109,
    spansCrossBeamButton = 110, spansSideBeamButton = 111, spansTrussColumnButton = 112,
    spansTrussPurlinButton = 113
};
// Dialog 7071: the two rafter counts offered.
enum : int16_t { rafterLineLabel = 3, rafterLineGroup = 4, rafterLineLowerRadio = 5, rafterLineUpperRadio = 6 };

constexpr int16_t spanBarHoverRectCapacity = 24;

// The bar's working state: its outer size as its last creation or refresh found it, the
// hover rectangles in its client pixels with the one framed (-1 none), the buttress count
// the height items were last shown for, the buttress levels in use and the crop height;
// the warning last drawn over the view, and the crest-width flashing under way.
struct SpanSettingsStripState {
    int32_t fullWidth, fullHeight;
    PixelRect shieldHoverRect;
    uint8_t shieldFramed;
    PixelRect hoverRects[spanBarHoverRectCapacity];
    int16_t hoverRectCount, framedRect;
    int16_t lastButtressCountSeen, effectiveButtressCount;
    double cropHeight;
    char warning[96];
    PixelPoint warningAt;          // in the view's client pixels
    uint8_t warningShown;
    int32_t blinkTimer;
    int16_t blinkStepsLeft;
    // The colour swatch under the pointer, outlined (-1 none), and its outline's rectangle.
    int16_t framedSwatch;
    PixelRect framedSwatchRect;
    // Where the pointer's polling last found the pointer over the bar, on the screen.
    PixelPoint lastHoverPoint;
};
SpanSettingsStripState& spanSettingsStripState();

// The width of the wind shield the walls were built with: from the last frame's left wall
// foot to the first column line. 0 while the house has no frames.
double builtWindShieldWidth();
// The two widths in the bar, the built one and the one specified; nothing while it is closed.
void showWindShieldWidths();
// The buttress type, count and height items as the definition has them.
void updateButtressHeightItems();
// The wind shield's width item: its label grown by 2 to the left and the top, reaching
// right to the specified width's text and 1 below it.
PixelRect shieldWidthHoverRect(const PixelRect& label, const PixelRect& specifiedWidth);
// The pointer over the bar or one of its items (screen pixels), from the pointer's polling;
// the colour swatches tell the bar of the pointer themselves.
void hoverMultiSpanBar(PixelPoint screenPoint);
// The pointer off the bar: its item frame taken off (the annotation is the caller's).
void leaveMultiSpanBar();
// The frame around the item on (a null rectangle removes it, the bar repainted).
void frameMultiSpanBarItem(const PixelRect* rect);
// The outline around the colour swatch of the index (0 for item 165 on) on the bar, the
// one shown before taken off; -1 only takes it off.
void frameSwatchHover(WindowRef bar, int16_t swatch);
void placeMultiSpanBar();
void closeMultiSpanBar();

// The frame's size on a display: its width, at most 1536, and its height less 20, at most 1152.
PixelPoint frameSizeForDisplay(int32_t width, int32_t height);
// The frame window sized so to the display, before the bar of a house of spans first opens.
void fitFrameWindowToDisplay();

// Buttress heights that no longer fit under side height H placed anew: one level above
// 0.8 H at 0.4 H; two with the top above 0.9 H at 0.3 H and 0.6 H; three with the top
// above 0.99 H at 0.2 H, 0.4 H and 0.7 H.
void resetButtressHeights(int16_t count, double sideHeight, double heights[3]);
// The warning a buttress height of level (0 to 2) breaks against its neighbours (count
// levels in use), null when it passes; equal heights pass.
const char* buttressHeightWarning(int16_t level, double value, int16_t count, const double heights[3]);
// The rafter counts that fit subsidiary rafters between the main ones: false when the bays
// divide already; else the count at or below the present one that does, but never less
// than one span of d + 1 rafters, and the next one up.
bool rafterLineCandidates(int16_t rafterCount, int16_t subsidiaryCount, int16_t* lower, int16_t* upper);

// A command of the bar: its item and notification.
void handleMultiSpanBarCommand(int16_t item, uint16_t notification);
// True when the rafter lines suit the subsidiary rafters, after the user chose a new
// count in dialog 7071 where they did not; false on Cancel, the count restored.
bool adjustRafterLinesForSubsidiaries();
// The text in red bold over the view, above and right of the bar's top left corner,
// until the view is next drawn.
void showBarWarning(const char* text);
// Flashes the single-span bar's crest-width items twelve times, ending enabled.
void blinkCrestWidthItems();
