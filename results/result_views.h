// Result views and histories.
#pragma once

#include <cstdint>

extern uint8_t multiStepAnimating;      // the multi-step view is animating
// Shared by the animations of the result windows.
extern uint8_t animationRunning;        // some animation runs
extern int16_t animationDirection;      // +1 forwards, -1 backwards
extern uint8_t repeatAnimation;         // an animation turns back at its ends instead of stopping
extern uint8_t offsetRigidBody;         // "Offset rigid body disp." of the dynamic windows
// What the dynamic result windows show: 0 displacement history, 1 dynamic mode, 2 the
// animated mode shape, 4 the dynamic Multi-step View's history of a result item.
extern int16_t dynamicDisplayMode;
// The history graph's time-axis zoom, 1 or more.
extern double historyZoomFactor;
extern uint8_t historyGraphZoomed;

void initPlotLabels();
void initDynamicResponseWindow();
void initModeShapeWindow();
void initMultiStepView();
void initMohrCircleSettings();
void initStepSelection();
void resetResponseSpectrum();
void stepDynamicResponseAnimation();
void stepMultiStepAnimation();

// Where the main view draws: straight into its window (OutputTarget 0), where its image is
// given back, or into its image (1), made anew for the view window at ViewState's window
// rectangle.
void toggleBackBufferOutput();
// The text of the display menu's switch item: "Offscreen" while the view draws into its
// window, "Onscreen" while it draws into its image.
const char* backBufferMenuText();
