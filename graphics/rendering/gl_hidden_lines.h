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
struct Node;
// Cover panel pass modes: the edges alone, or the edges over an opaque or a translucent
// white fill that hides what lies behind.
enum CoverPanelMode : int16_t { coverPanelEdges = 0, coverPanelOpaque = 1, coverPanelTranslucent = 2 };
// A quad p0, p1, p2, p3 in order around it, with the stencil outline of the hidden-line
// faces: the rails p0-p3 and p1-p2 always, the rungs p0-p1 and p3-p2 only between two
// nodes that carry the cover edge mark; the edges in the current colour, 2 pixels wide
// without a stencil buffer.
void drawCoverPanel(const Node* p0, const Node* p1, const Node* p2, const Node* p3, int16_t mode);
// Modes 1 and 2 draw with the stencil test on, over a cleared stencil; mode 0 with it off.
void setCoverPanelStencil(int16_t mode);
