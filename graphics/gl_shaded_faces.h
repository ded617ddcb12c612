// The render face list as lit OpenGL triangles: the shaded and the translucent image
// with the overlay of the mesh or outline, the scene starts of the lit passes, the
// corner normals turned toward the viewer and the compiled display list of the faces.
#pragma once

#include <cstdint>

struct OffscreenImage;
struct RenderFace;

constexpr uint32_t shadedFaceDisplayList = 3;
// Shading codes of surfaces and elements: the model colour and translucent.
constexpr int16_t shadingModelColour = 32760, shadingTranslucent = 32761;

void drawShadedFacesGl(OffscreenImage* canvas, uint8_t force);
void compileShadedFaceList(uint8_t resetScene);
// The face's corner normals; each turned toward the viewer unless its surface keeps orientation.
void computeFaceVertexNormals(const RenderFace* face, double out[3][3]);
// fillColorIndex from the shading grey: 12 dark, 13 bright, 18 yellowish.
void selectFaceFillColor();
void beginLitGlScene();
void beginSunLitGlScene();
void beginUnlitGlScene();
