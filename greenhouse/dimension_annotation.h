// The dimension between two model points drawn into the current window target through the
// view: two extension lines moved off along a model axis, the dimension line between them
// and its value. Keeps no state.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// Label modes: 1 the value ("%g"), 2 or more the mode times the value ("4 x 0.5"), below 0
// the value times -1 / mode ("3 x 0.5" for -2 and 3), 0 no text.
constexpr int16_t dimensionLabelValue = 1, dimensionLabelNone = 0;

// The label text of a mode and value; empty for mode 0.
void formatDimensionLabel(double value, int16_t labelMode, char* text, int32_t size);

// p1 and p2 are model points; offsetCode is +-1, +-2 or +-3, the model axis (x, y, z) along
// which the dimension stands off and its sense. Without a label rectangle asked for, nothing
// is drawn for points less than 16 pixels apart; with one, it receives where the label lies
// in view coordinates (window coordinates less the view's window offset).
void drawDimensionAnnotation(const double p1[3], const double p2[3], int16_t offsetCode, double value,
                             PixelRect* labelRect, int16_t labelMode);
