// Handles of the result windows whose picture starts below a strip of
// controls, the contour probe flag, and the overlays redrawn over a view rebuilt
// from its snapshot.
#pragma once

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
extern int16_t contourScaleKind;
extern int16_t bandScaleKind;
void drawBandValueContourScale(int16_t flag);
void drawContourScaleOverlay(int16_t flag);
void drawSurfacePlotOverlay();

// True when the stored frame-section image is active and darker than the colour at x, y.
bool isSectionPixelDarker(int32_t x, int32_t y, ColorRef color);
