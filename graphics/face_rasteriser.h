// The software renderer's pixels: the quad-tree subdivision of the view over the render
// faces, the faces that cover one pixel in depth order, and the colour of the pixel.
#pragma once

#include <cstdint>

struct OffscreenImage;
struct RenderFace;
struct SurfaceMesh;
struct Element;

// 0 no section; 1 the clipping plane keeps the side of ToolState word 11 up to clipLimits[0].
extern int16_t faceClipKind;
extern double clipLimits[3];

int16_t rasterizeView(OffscreenImage* canvas, RenderFace** faces, int32_t count, int16_t mode);
void rasterizeFacesBySubdivision(int16_t x0, int16_t y0, int16_t x1, int16_t y1, RenderFace** faces, int32_t count,
                                 int16_t mode);
bool faceOverlapsRect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const RenderFace* face);
// Nearest first; equal depths are exchanged.
void sortPixelFacesByDepth(RenderFace** faces, int32_t count);

int32_t collectFacesAtPixel(int16_t x, int16_t y, RenderFace** faces, int32_t count, int16_t mode);
bool passesFaceClip(const RenderFace* face, const double weights[3]);
int16_t getFaceShadingCode(const RenderFace* face);
int16_t getFaceColorCode(const RenderFace* face);
void shadeOpaquePixel(int16_t x, int16_t y, RenderFace** faces, int32_t count, int16_t mode);
// The red, green and blue a model face is painted in at a shade level.
void modelFaceColour(const RenderFace* face, double level, uint8_t rgb[4]);
