// The small tool windows of the drawing tools: the angle of an arc by centre and angle,
// the radius of a circle by centre and radius, and the degree of B-spline and NURBS curves.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

enum : uint16_t { arcAngleDialog = 487, circleRadiusDialog = 488, bSplineDialog = 489, nurbsDialog = 490 };
// The "Degree" combo box of the spline windows.
constexpr int16_t splineDegreeItem = 3;

extern WindowRef arcAngleWindow, circleRadiusWindow, bSplineWindow, nurbsWindow;
extern double arcAngleDegrees;
// Set once "Invalid angle. Out of allowable range." was shown; the tools' starts clear it.
extern uint8_t angleErrorShown;

void openArcAngleWindow();
void closeArcAngleWindow();
void openCircleRadiusWindow();
void closeCircleRadiusWindow();
// Item 1 finishes the pick; item 2 is the value.
void handleArcAngleWindowCommand(int16_t item);
void handleCircleRadiusWindowCommand(int16_t item);
void openBSplineWindow();
void closeBSplineWindow();
void openNurbsWindow();
void closeNurbsWindow();
// The degree combo's entries "2nd (Quadratic)" to "5th (Quintic)", the current degree chosen.
void fillSplineDegreeCombo(WindowRef window);
// A choice in the degree combo becomes the degree of the spline curves drawn next.
void handleSplineWindowCommand(WindowRef window, int16_t item);
// "Make Circle" is enabled from two picks (angle) or one pick (radius) on.
void updateToolWindowOkButton();
