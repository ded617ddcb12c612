// The small tool windows of the circle tool: the angle of an arc by centre and angle,
// and the radius of a circle by centre and radius.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

enum : uint16_t { arcAngleDialog = 487, circleRadiusDialog = 488 };

extern WindowRef arcAngleWindow, circleRadiusWindow;
extern double arcAngleDegrees;

void openArcAngleWindow();
void closeArcAngleWindow();
void openCircleRadiusWindow();
void closeCircleRadiusWindow();
// Item 1 finishes the pick; item 2 is the value.
void handleArcAngleWindowCommand(int16_t item);
void handleCircleRadiusWindowCommand(int16_t item);
// "Make Circle" is enabled from two picks (angle) or one pick (radius) on.
void updateToolWindowOkButton();
