// The model cut by the clipping plane, in software or OpenGL: the kept side's faces and
// the cut filled where the plane meets the solid.
#pragma once

// LEAST: the shaded display only; the hidden-line, translucent and face-pass displays and
// the cross planes are not built.
void renderClippingPlaneView(bool rebuild);
