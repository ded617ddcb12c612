// The model cut by the clipping plane, in software or OpenGL: the kept side's faces and
// the cut filled where the plane meets the solid.
#pragma once

// LEAST: the shaded, hidden-line and outline displays only; the translucent display,
// the hidden lines with back lines and the cross planes are not built.
void renderClippingPlaneView(bool rebuild);
