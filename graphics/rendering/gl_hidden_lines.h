// Hidden lines in OpenGL by the stencil buffer: the passes of the hidden-line kinds
// over the render face list, the per-face stencil sequences, and the model redraw of
// the hidden-line display modes.
#pragma once

#include <cstdint>

struct RenderFace;
struct SurfaceMesh;

// Kinds of the hidden-line pass, as the display modes ask for them.
constexpr int16_t hiddenLineWithBack = 0;   // "Hidden Removed With Back": back edges veiled in white
constexpr int16_t hiddenLineRemoved = 1;    // "Hidden Removed"
constexpr int16_t hiddenLineEdgesOnly = 2;
constexpr int16_t hiddenLineVeiled = 3;
constexpr int16_t hiddenLineOutline = 4;    // "Outline": outline edges instead of silhouettes

void drawHiddenLineFacesGl(int16_t kind);
void drawModelHiddenLineGl(int16_t kind, uint8_t rebuildFaces);
// Inside the open frame: the hidden lines (kind 1) or the outline (kind 4) of the model,
// every edge unlit in the current pen rather than the faces' colour; clear builds the
// face list anew.
void drawModelLinesWithOpenGl(int16_t kind, uint8_t clear);
// The faces of one surface, outlined with an opaque fill.
void outlineFacesOfSurfaceGl(const SurfaceMesh* surface);
// A surface mesh whose faces are not in the picture's face list (a side inside the solid),
// outlined through faces of its own in the current pen; elements of other node counts are
// left out, with one notice a run.
void outlineSurfaceMeshGl(SurfaceMesh* surface);
void drawVisibleFaceEdgesGl(const RenderFace* face);
// The flagged edges, 2 pixels wide on a shown grid plane or without stencil bits.
void drawVisibleFaceEdgesWideGl(const RenderFace* face);
void fillFaceTriangleGl(const RenderFace* face);
void drawStencilOutlinedFaceGl(const RenderFace* face, uint8_t blended);
void drawStencilOutlinedFacePenGl(const RenderFace* face, uint8_t blended);
