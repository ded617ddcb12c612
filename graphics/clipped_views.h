// The model cut by the clipping plane, in software or OpenGL: the kept side's faces and
// the cut filled where the plane meets the solid.
#pragma once

// LEAST: the shaded and hidden-line displays only; the translucent and face-pass displays
// and the cross planes are not built.
void renderClippingPlaneView(bool rebuild);
