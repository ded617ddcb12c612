// The Safety Factor window: the tool window of slope stability by slices, over the sets
// of results/slip_surface_sets.h. Its window reference is safetyFactorWindow
// (analysis/drivers/seepage_slope.h).
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"
#include "platform/window_system.h"

constexpr uint16_t safetyFactorDialog = 839;

// The values the window's edits show and a new circle set takes.
struct SafetyFactorWindowState {
    int16_t windowDivisionsA, windowDivisionsB, windowMinimumLayers, windowTrialRadii;
    uint8_t filling;                    // the program is writing the controls: their notices wait
    int16_t previousTool;
    int16_t savedModelModified;
    uint8_t aboveRangeTold, belowRangeTold;   // the contour maximum's range messages, once each
    int32_t trackbarPosition;                 // the contour trackbar's last position taken
    BitmapRef colourBar;                      // the map's bands under the trackbar, while open
};
SafetyFactorWindowState& safetyFactorWindowState();

// Postpro > "Slope Stability" > "By Limit Equilibrium".
void openSafetyFactorWindow();
void handleSafetyFactorWindowCommand(int16_t control, int16_t notification);
void refreshSafetyFactorWindow();
// "Safety factor = %10.4g" with the least factor of the defined sets, or "Safety factor not computed".
void showMinimumSafetyFactor();
// The contour trackbar moved: the map's top follows it, halving with each 2000 below 12000.
void onFactorTrackbarScroll();
bool isSafetyFactorTrackbar(WindowRef control);
// The exit routine: closes the window unless the new command keeps the tool.
void leaveSafetyFactorWindow(int16_t newCode);
