// The software renderer's pixels: the quad-tree subdivision of the view over the render
// faces, the faces that cover one pixel in depth order, and the colour of the pixel.
#pragma once

#include <cstdint>

struct OffscreenImage;
struct RenderFace;
struct SurfaceMesh;
struct Element;

// 0 no section; 1 the clipping plane keeps the side of ToolState word 11 up to clipLimits[0];
// 2 the cross planes take away the corner where every coordinate k lies beyond clipLimits[k]
// on the side crossPlaneSides[k] (+1 or -1), coordinate k measured along
// crossPlaneCutNormals[k] (the axes unless a plane is tilted).
extern int16_t faceClipKind;
extern double clipLimits[3];
extern int16_t crossPlaneSides[3];
extern double crossPlaneCutNormals[3][3];
// The depth extent of the faces of the frame being rasterised.
extern double modelDepthSpan;

// The pixel filter: 0 none, 3 value range. With 3 a model face is drawn only where the
// iso-surface item's value (held in its secondVertexValues) interpolated at the pixel lies
// in opaqueValueRange; faces of codes 32762 and 32763, or whose surface has a nonzero
// style word, are always drawn.
extern int16_t pixelFilter;
extern double opaqueValueRange[2];
bool passesPixelFilter(const RenderFace* face, const double weights[3]);

// The phreatic shading of render mode 3: where the pore pressure interpolated at the pixel
// from the front face's vertexLevels is above 0 the pixel is light blue (grey with
// phreaticGrayShading), elsewhere white, lit by intensity x phreaticShadeScale + 0.2.
extern uint8_t phreaticShadingOn, phreaticGrayShading;
extern double phreaticShadeScale;
void phreaticPixelColour(const RenderFace* face, uint8_t rgb[3]);

// 1, or the factor (4) the view of a line-element model is drawn at before it is reduced
// to the window by block means ("Anti-aliasing for improved rendering").
extern int16_t supersamplingFactor;
// Multiplies (divides) each vertex's screen position, once however many faces share it, and
// the faces' screen boxes by the factor.
void scaleFaceScreenPositions(RenderFace** faces, int32_t count, int16_t factor);
void unscaleFaceScreenPositions(RenderFace** faces, int32_t count, int16_t factor);
// Runs paint on a raster `factor` times finer, the faces' screen positions and the window
// rectangle scaled for it, and reduces the raster into the canvas by block means.
void paintSupersampled(OffscreenImage* canvas, RenderFace** faces, int32_t count, int16_t factor,
                       void (*paint)(void* context), void* context);
int16_t rasterizeView(OffscreenImage* canvas, RenderFace** faces, int32_t count, int16_t mode);
void rasterizeFacesBySubdivision(int16_t x0, int16_t y0, int16_t x1, int16_t y1, RenderFace** faces, int32_t count,
                                 int16_t mode);
bool faceOverlapsRect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const RenderFace* face);
// Nearest first; equal depths are exchanged.
void sortPixelFacesByDepth(RenderFace** faces, int32_t count);

int32_t collectFacesAtPixel(int16_t x, int16_t y, RenderFace** faces, int32_t count, int16_t mode);
bool passesFaceClip(const RenderFace* face, const double weights[3]);
int16_t getFaceShadingCode(const RenderFace* face);
// The colour index of a layer code: its region's mark, a boundary face's bordering
// region, 0 outside every region.
int16_t layerRegionColour(int32_t code);
// The face's layer region colour unless property colours are shown; 0 for none.
int16_t faceLayerColour(const RenderFace* face);
// The face's colour index: its layer region's, else its surface's own.
int16_t getFaceColorCode(const RenderFace* face);
// With `translucentOn` the opaque shader hands the pixel to the translucent one.
void shadeOpaquePixel(int16_t x, int16_t y, RenderFace** faces, int32_t count, int16_t mode);
// Front to back over white: each layer takes its share of the light left, translucent
// layers (code 32761) letting the transparency of their facing through.
void shadeTransparentPixel(int16_t x, int16_t y, RenderFace** faces, int32_t count, int16_t mode);
// Percent of light a layer lets through at a facing value (the view normal's depth).
double transparencyFromFacing(double s);
// The share of light that passes from one layer to the next behind it: less the brighter
// the layer in front (its light factor x), and less the deeper the step in a solid model.
double computeLayerTransmission(const RenderFace* previous, const RenderFace* face, double x);
// The red, green and blue a model face is painted in at a shade level.
// With an overlay kind (1 to 8) the colour follows that kind's rule: black, white, brighter or darker.
void modelFaceColour(const RenderFace* face, double level, uint8_t rgb[4], int16_t overlayKind = 0);
