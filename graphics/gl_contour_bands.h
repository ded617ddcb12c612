// Contour bands in OpenGL frames: each render face cut along its whole colour positions
// into band polygons in model space, drawn without depth writes over a depth-only
// triangle so that coplanar bands never fight in the depth buffer.
#pragma once

#include <cstdint>

struct RenderFace;

// A triangle (count 3) or quadrilateral (4) in the colour of band c.
void drawColourIndexPolygon(int16_t band, const double (*corners)[3], int32_t count);
void drawContourBandedTriangle(const RenderFace* face);
// Every face, inside an open frame, depth tested; lit, each face's bands take the light
// factor of its shade level (its intensity).
void drawRenderFacesGl(RenderFace** faces, int32_t count, bool lit = false);
