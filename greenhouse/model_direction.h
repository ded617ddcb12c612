// The greenhouse's direction about the vertical axis, which turns the sun into the
// model's coordinates: the "Model Direction" dialog (template 7045) from the Graphic
// menu's "Length Direction", with "Apply" to relight the house at the typed angle and
// "Rotate" to turn the house and the view to it step by step.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

constexpr uint16_t modelDirectionTemplate = 7045;
constexpr int16_t directionEditItem = 3, directionRotateItem = 6;

extern WindowRef modelDirectionDialog;   // null while closed
extern double editedDirection;           // degrees, as typed into edit 3

void openModelDirectionDialog();
void handleModelDirectionCommand(int16_t item, int16_t code);
void closeModelDirectionDialog();
// Turns the view about the vertical and modelDirection from one angle to the other
// (degrees) in 10 to 100 steps, relighting and redrawing at each.
void animateModelRotation(double from, double to);
// The steps of a turn through delta degrees: one a degree, 10 to 100.
int32_t modelRotationSteps(double delta);
