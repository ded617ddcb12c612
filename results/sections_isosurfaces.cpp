// Sections, iso-surfaces and deformed shapes. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "results/sections_isosurfaces.h"

#include "results/clipping_plane.h"
#include "results/deformed_shape.h"

uint8_t modelTransmuted = 0;
uint8_t deformedShapeShown = 0, deformedShapeOpened = 0, deformedOverlayOn = 0, deformedRedrawReady = 1;

void initIsoSurfaceSettings() {}
void initClippingPlane() {}
void resetClippingPlaneState() { resetClipPlaneSettings(); }
void resetIsoSurfaceDisplay() {}
void resetDeformedShape() { resetDeformedShapeSettings(); }
