// The render face list as lit OpenGL triangles: the shaded and the translucent image
// with the overlay of the mesh or outline, the scene starts of the lit passes, the
// corner normals turned toward the viewer and the compiled display list of the faces.
#pragma once

#include <cstdint>

#include "graphics/rendering/shading_codes.h"

struct OffscreenImage;
struct RenderFace;

constexpr uint32_t shadedFaceDisplayList = 3;

void drawShadedFacesGl(OffscreenImage* canvas, uint8_t force);
void compileShadedFaceList(uint8_t resetScene);
// The face's corner normals; each turned toward the viewer unless its surface keeps orientation.
void computeFaceVertexNormals(const RenderFace* face, double out[3][3]);
// fillColorIndex from the shading grey: 12 dark, 13 bright, 18 yellowish.
void selectFaceFillColor();
void beginLitGlScene();
void beginSunLitGlScene();
void beginUnlitGlScene();
