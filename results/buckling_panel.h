// The "Buckling Load" panel of truss and frame models: while it is open the solve
// command runs the buckling analysis; it shows the free equations, the extracted
// modes, the load factor of the mode chosen by its number and that mode's shape.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

extern WindowRef bucklingPanel;
extern int16_t bucklingModeIndex;   // the displayed mode, from 0

enum BucklingPanelItem : int16_t {
    bucklingTotalLabel = 4, bucklingTotal = 5, bucklingExtractedLabel = 8, bucklingExtracted = 9,
    bucklingModeLabel = 10, bucklingModeNumber = 11, bucklingFactorLabel = 12, bucklingFactor = 13,
    bucklingCompute = 22, bucklingSave = 23, bucklingScaleTrackbar = 1, bucklingScaleLabel = 3,
    bucklingModeSpin = 6, bucklingDisplayGroup = 14, bucklingShadedItem = 19, bucklingOverlayItem = 20, bucklingTrackbarPlace = 97
};
extern uint8_t bucklingOverlayUndeformed;   // "Overlay undeformed", on at start
extern uint8_t bucklingShadedImage;         // "Shaded image", off at start
// The panel is open and shows a mode on the members.
bool isBucklingModeShown();

void openBucklingPanel();
// The spin of the mode number: the next or the previous mode, none past the ends.
void stepBucklingMode(bool up);
// Closes the panel unless the new command keeps it (its own code and the selection tools).
void closeBucklingPanelOnCommand(int16_t newCode);
