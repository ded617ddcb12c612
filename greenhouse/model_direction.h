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

// The direction circle of the neutral greenhouse tool: a horizontal circle around the
// house on its ground, dragged to turn modelDirection in whole degrees.
struct DirectionCircleTool {
    double centre[3];
    double radius;
    double dragStartDirection;
    bool shown;   // drawn over the view while the pointer is on it
};
extern DirectionCircleTool directionCircle;
// The circle around the house's ground; false without a house.
bool placeDirectionCircle();
// True when the pointer (view client pixels) lies on the circle in the shaded view, with
// its angle about the centre (radians, from +x toward +z), the middle of an arc of pi/256.
bool hitDirectionCircle(PixelPoint pointer, double* angle);
// The circle in dark green over the view window.
void drawDirectionCircle();
// The hover of the neutral tool: the circle shown while the pointer is on it.
void hoverDirectionCircle(PixelPoint pointer);
// The neutral tool's press: false when the pointer is not on the circle; a double click
// opens "Model Direction", a drag turns the house.
bool handleDirectionDrag(PixelPoint pointer);
// The drag from angle a0 to a1 (radians) applied to the direction it started from; true
// when the house turned by half a degree or more and was lit again.
bool applyDirectionDrag(double a0, double a1);
