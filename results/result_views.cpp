// Result views and histories. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "results/result_views.h"

#include "results/result_steps.h"

uint8_t dynamicResponseAnimating = 0;
uint8_t modeShapeAnimating = 0;
uint8_t multiStepAnimating = 0;

void initPlotLabels() {}
void initDynamicResponseWindow() {
    dynamicResponseAnimating = 0;
}
void initModeShapeWindow() {
    modeShapeAnimating = 0;
}
void initMultiStepView() {
    multiStepAnimating = 0;
}
void initMohrCircleSettings() {}
void initStepSelection() {
    resetMultiStepOptions();
    resetStepBrowseRange();
}
void resetResponseSpectrum() {}
void resetCurvePlot() {}
void stepDynamicResponseAnimation() {}
void stepModeShapeAnimation() {}
void stepMultiStepAnimation() {}
