// A torus primitive in a perspective OpenGL picture: a 20 x 20 mesh of quadrilaterals,
// each outlined through the stencil so that the torus shows as a hidden-line wire mesh.
#pragma once

#include <cstdint>

struct SurfacePrimitive;

constexpr int32_t torusMeshSteps = 20;

void drawOutlinedTorusPrimitiveGl(const SurfacePrimitive* primitive);
// tube radius a, ring radius b, c steps around the tube, d around the ring, in the
// torus's own frame (axis along z).
void drawOutlinedTorusMeshGl(float a, float b, int32_t c, int32_t d);
