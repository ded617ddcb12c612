// The rainfall drawn over the view while the Rainfall window is open: a unit arrow at
// every node of the listed curve chains (surface meshes in volume models).
#pragma once

#include <cstdint>

struct RainfallDefinition;

// Where the arrows point: the record's direction vector made a unit vector, or down the
// seepage analysis' vertical axis when the vector is nil, so that the picture shows the
// direction the solver is given.
void rainfallArrowDirection(const RainfallDefinition& record, double direction[3]);
// The arrows of a defined record into the present target, in the blue pen.
void drawRainfallOverlay(const RainfallDefinition& record);
// The overlay pass: while the Rainfall window is open, the arrows of the record it edits
// over the view image.
void drawRainfallWindowOverlay();
