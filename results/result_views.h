// Result views and histories.
#pragma once

#include <cstdint>

extern uint8_t dynamicResponseAnimating; // the dynamic-response view is animating
extern uint8_t modeShapeAnimating;      // the mode-shape view is animating
extern uint8_t multiStepAnimating;      // the multi-step view is animating

void initPlotLabels();
void initDynamicResponseWindow();
void initModeShapeWindow();
void initMultiStepView();
void initMohrCircleSettings();
void initStepSelection();
void resetResponseSpectrum();
void resetCurvePlot();
void stepDynamicResponseAnimation();
void stepModeShapeAnimation();
void stepMultiStepAnimation();
