// The bar of a house of spans along the bottom of the frame, right of the single-span bar:
// the house type and span count, the roof style and the wind shield with its two widths.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

constexpr uint16_t spanSettingsTemplate = 7100;
enum : int16_t {
    spansHouseTypeGroup = 1, spansCountLabel = 2, spansTenMultiRadio = 3, spansTwelveMultiRadio = 4,
    spansCountList = 5, spansRoofGroup = 7, spansSingleRoofRadio = 8, spansDoubleRoofRadio = 9,
    spansShieldGroup = 31, spansAutomaticRadio = 32, spansAutomaticWidthText = 33, spansSpecifiedRadio = 34,
    spansSpecifiedWidthText = 35, spansWidthLabel = 41
};

// The bar's outer size as its last creation or refresh found it, the hover rectangle of the
// wind shield's width item in its client pixels and whether its frame is drawn.
struct SpanSettingsStripState {
    int32_t fullWidth, fullHeight;
    PixelRect shieldHoverRect;
    uint8_t shieldFramed;
};
SpanSettingsStripState& spanSettingsStripState();

// The width of the wind shield the walls were built with: from the last frame's left wall
// foot to the first column line. 0 while the house has no frames.
double builtWindShieldWidth();
// The two widths in the bar, the built one and the one specified; nothing while it is closed.
void showWindShieldWidths();
// The wind shield's width item: its label grown by 2 to the left and the top, reaching
// right to the specified width's text and 1 below it.
PixelRect shieldWidthHoverRect(const PixelRect& label, const PixelRect& specifiedWidth);
// The frame around the item on (a null rectangle removes it, the bar repainted).
void frameMultiSpanBarItem(const PixelRect* rect);
void placeMultiSpanBar();
void closeMultiSpanBar();
