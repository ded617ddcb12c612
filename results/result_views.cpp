// Result views and histories. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "results/result_views.h"

#include "results/oscillator_peaks.h"

#include "results/dynamic_response.h"
#include "results/mode_shape_control.h"
#include "results/mohr_circle.h"
#include "results/multi_step_view.h"
#include "results/result_steps.h"

#include "graphics/views/view_projection.h"
#include "platform/drawing_targets.h"
#include "session/view_requests.h"

uint8_t multiStepAnimating = 0;
uint8_t animationRunning = 0;
int16_t animationDirection = 1;
uint8_t repeatAnimation = 0;
uint8_t offsetRigidBody = 0;
int16_t dynamicDisplayMode = 0;
double historyZoomFactor = 1.0;
uint8_t historyGraphZoomed = 0;

void initPlotLabels() {}
void initDynamicResponseWindow() { resetDynamicResponseState(); }
void initModeShapeWindow() { resetModeShapeControlState(); }
void initMultiStepView() {
    multiStepAnimating = 0;
    animationRunning = 0;
    animationDirection = 1;
    repeatAnimation = 0;
    dynamicDisplayMode = 0;
}
void initMohrCircleSettings() { resetMohrOptions(); }
void initStepSelection() {
    resetMultiStepOptions();
    resetStepBrowseRange();
}
void resetResponseSpectrum() { resetSpectrumOptions(); }
void stepDynamicResponseAnimation() { stepDynamicResponsePlayback(); }
void stepMultiStepAnimation() { animateDynamicSteps(); }

void toggleBackBufferOutput() {
    if (OutputTarget == outputToCanvas) {
        OutputTarget = outputToWindow;
        discardOffscreenImage(&ViewCanvas);
        return;
    }
    OutputTarget = outputToCanvas;
    // The content rectangle's right and bottom edges lie outside it; an image left from
    // before is replaced.
    const PixelRect& r = ViewState.windowRect;
    createOffscreenImage(&ViewCanvas, currentViewWindow, 0, 0, r.right - r.left - 1, r.bottom - r.top - 1);
}

const char* backBufferMenuText() { return OutputTarget == outputToWindow ? "Offscreen" : "Onscreen"; }
