// The "Mode Shape Control": the small window over the view in which the user studies
// the computed modes of an eigen or dynamic run. It names the mode and its frequency,
// animates the mode shape back and forth, steps through the modes and scales the shape;
// the shape is drawn as the deformed mesh, the mode's vector times the animation factor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/window_system.h"

extern WindowRef modeShapeWindow;    // null while closed
extern int16_t currentMode;          // from 0
extern int16_t modeCount;            // the computed modes
extern double modeOmega;             // circular frequency of the current mode
extern int16_t modeShapeFrameCount, modeShapeHalfFrames, modeShapeFrameIndex;
// (frame - half frames) / half frames: -1 at frame 0, 0.9 at the last frame.
extern double modeShapeAnimationFactor;
extern uint8_t modeShapePlaying;     // the idle step advances the animation
extern int32_t modeShapeLastTick;

enum ModeShapeControlItem : int16_t {
    modeScaleTrackbar = 1, modeSpeedTrackbar = 3, modePause = 5, modeBack = 6, modeForward = 7, modePlay = 8,
    modeRepeat = 9, modeNumberField = 10, modePreviousMode = 11, modeNextMode = 12, modeFrequencyText = 14,
    modeNumberSpin = 15, modeScaleStepCombo = 18
};

// Postpro > "Mode Shape" and the mode-shape items of the frame result menus.
void openModeShapeControl();
// The exit routine of the window's command: it stays for its own command and the node
// tool it selects, every other command closes it and gives the model its own shape back.
void closeModeShapeControl(int16_t newCode);
void runModeShapeCommand(int16_t control, int16_t notification);
// The idle step: the next frame once its delay has passed.
void stepModeShapeAnimation();
void stepModeShapeMode(bool back);
// "  %-7gHz" below 1 Hz and from 100 Hz up, else "  %-7.1fHz".
void formatModeFrequency(char* text, size_t capacity);
void formatFrequencyText(double hertz, char* text, size_t capacity);
void setModeShapeToolbarButton(int16_t command, bool on);
void pressModeShapeToolbarButton(int16_t command);
void createModeShapeToolbar();
WindowRef modeShapeToolbar();
void resetModeShapeControlState();

// The shown mode shape: the current mode read and scaled, then drawn with the animation factor.
void refreshDynamicShapeDisplay();
void applyAnimatedModeShape();
// The dynamic-mode view's shape: the mode's vector times its response at the shown step.
void applyDynamicModeShape();
// The mode's vector applied unscaled; the automatic scale 0.2 x the largest extent of the
// model over the largest node translation (1 for a mode without translations), and in the
// dynamic-mode view over that times the largest response the shape is scaled by.
void computeModeShapeScale(int16_t mode);
// The mode's vector over the DOF positions and its circular frequency; false when the
// stored run holds no such mode.
bool loadDynamicModeShape(int16_t mode);
