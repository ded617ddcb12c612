// The model cut by the clipping plane, in software or OpenGL: the kept side's faces and
// the cut filled where the plane meets the solid.
#pragma once

#include <cstdint>

// The shaded, translucent, hidden-line (with and without back lines) and outline displays.
void renderClippingPlaneView(bool rebuild);
// The display modes the clipping-plane view draws.
bool isClippingPlaneViewMode(int16_t mode);
// The model with the octant nearest the viewer cut away by the cross planes shown, and
// the cut faces: shaded, translucent and the hidden-line pictures.
void renderCrossPlanesView(bool rebuild);
bool isCrossPlanesViewMode(int16_t mode);
// The clipping-plane (scope 2) or cross-plane (scope 3) view, and whether it takes the
// mode; the shaded image with lines it takes to draw the frame alone. In a staged model
// both show the current stage's volumes only.
void renderSectionScopeView(bool rebuild);
bool isSectionScopeViewMode(int16_t mode);
