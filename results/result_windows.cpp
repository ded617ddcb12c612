// Result window handles, overlay hooks and the contour hover pointer.
// LEAST: the windows, their overlays and the frame-section image arrive with the
// result views; until then all are closed and the overlays draw nothing.
#include "results/result_windows.h"

WindowRef dynamicResponseWindow = nullptr;
WindowRef mohrCircleWindow = nullptr;
WindowRef multiStepViewWindow = nullptr;
WindowRef multiStepViewWindowB = nullptr;
WindowRef clipSectionDiagramWindow = nullptr;
WindowRef yieldSurfaceWindow = nullptr;
WindowRef frameAnimationWindow = nullptr;

uint8_t contourProbeFlag = 0;

uint8_t resultOverlayFlag = 0;
int16_t contourScaleKind = 0;
int16_t bandScaleKind = 1;

void drawBandValueContourScale(int16_t) {}
void drawContourScaleOverlay(int16_t) {}
void drawSurfacePlotOverlay() {}

bool isSectionPixelDarker(int32_t, int32_t, ColorRef) { return false; }

CursorRef showContourHoverCursor() {
    return contourProbeFlag ? showYieldSurfRightCursor() : showArrowCursor();
}
