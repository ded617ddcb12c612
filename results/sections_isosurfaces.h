// Sections, iso-surfaces and deformed shapes.
#pragma once

#include <cstdint>

void initIsoSurfaceSettings();
void initClippingPlane();
void resetClippingPlaneState();
void resetCrossPlanes();
void resetIsoSurfaceDisplay();
void resetDeformedShape();
// The deformed-shape display: shown now, opened once (never cleared), its overlay of the
// undeformed model, and ready for a redraw (cleared while it draws).
extern uint8_t deformedShapeShown, deformedShapeOpened, deformedOverlayOn, deformedRedrawReady;
// Set by the volume slicing commands: the tables then share records with a set-aside model.
extern uint8_t modelTransmuted;
