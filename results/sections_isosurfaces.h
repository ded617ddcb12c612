// Sections, iso-surfaces and deformed shapes.
#pragma once

#include <cstdint>

void initIsoSurfaceSettings();
void initClippingPlane();
void resetClippingPlaneState();
void resetCrossPlanes();
void resetIsoSurfaceDisplay();
void resetDeformedShape();
