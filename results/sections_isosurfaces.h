// Sections, iso-surfaces and deformed shapes.
#pragma once

#include <cstdint>

void initIsoSurfaceSettings();
void initClippingPlane();
void resetClippingPlaneState();
void resetCrossPlanes();
void resetIsoSurfaceDisplay();
void resetDeformedShape();
// Set by the volume slicing commands: the tables then share records with a set-aside model.
extern uint8_t modelTransmuted;
