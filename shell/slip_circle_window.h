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
    int16_t pickingStep;                      // 1 the current set's surface is drawn, 2 it is dragged
    int32_t curveCountAtOpen;                 // the curves drawn for surfaces go from here on
    int16_t savedCurveKind;
    uint8_t definitionPending;                // a surface's curve was drawn: taken at the next idle step
    uint8_t restoringTool;                    // leaving gives back the tool the window found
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
// The tool for the current set: its rectangle (Rectangle) or curve (Curve, a polyline) is
// drawn while it is undefined, and dragged (the Reshape tool) once it is defined.
void selectSlipPickingTool();
// The drawn rectangle or curve becomes the current set's surface, or a flat rectangle is
// refused with its notice; the curves drawn go again.
void finishSlipSurfaceDefinition();
// A press in the view with the Reshape tool while the window is open: a corner of the
// rectangle turns it, a side moves, a curve's nearest point follows the pointer. False
// when the window takes no press.
bool pressSafetyFactorSurface();
// Each idle step while the window is open: a drawn surface taken, the centre under the pointer.
void trackSafetyFactorWindow();
// The exit routine: closes the window unless the new command keeps the tool.
void leaveSafetyFactorWindow(int16_t newCode);
