// The model cut by the clipping plane, in software or OpenGL: the kept side's faces and
// the cut filled where the plane meets the solid.
#pragma once

#include <cstdint>

// LEAST: the shaded, translucent, hidden-line (with and without back lines) and outline
// displays; the cross planes are not built.
void renderClippingPlaneView(bool rebuild);
// The display modes the clipping-plane view draws.
bool isClippingPlaneViewMode(int16_t mode);
