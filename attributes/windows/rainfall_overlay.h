// The rainfall drawn over the view while the Rainfall window is open: a unit arrow at
// every node of the listed curve chains (surface meshes in volume models).
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct RainfallDefinition;

struct RainfallWindowState {
    WindowRef window;                   // null while closed
    uint8_t filling;                    // the program is writing the edits
};
RainfallWindowState& rainfallWindowState();

// True while the Rainfall window is the open attribute window.
bool isRainfallOverlayShown();
// Where the arrows point: the record's direction vector made a unit vector, or down the
// seepage analysis' vertical axis when the vector is nil, so that the picture shows the
// direction the solver is given.
void rainfallArrowDirection(const RainfallDefinition& record, double direction[3]);
// The arrows of a defined record into the present target, in the blue pen.
void drawRainfallOverlay(const RainfallDefinition& record);
