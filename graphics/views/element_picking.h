// The element hit test of the view picking: whether a window pixel falls on one of an
// element's projected faces nearer than the best depth found so far.
#pragma once

#include <cstdint>

struct Element;
struct RenderFace;

// point: window pixels; bestDepth is read and, on a hit, lowered to the face's depth at
// the point (depth grows toward the viewer; with Alt held the farther face wins).
// triangleIndex receives the hit triangle's position in the element's face triangles and
// hitPoint the model point under the pixel. Reads the screen positions of the last
// projection of the nodes.
bool hitTestElementAtScreenPoint(const int32_t point[2], const Element* element, double* bestDepth,
                                 int32_t* triangleIndex, double* hitPoint);

// Faces of the render face list under a point. In window pixels: the nearest face whose
// bounds hold the point. In model coordinates of a plane model: the first face that
// holds it. Null when none; weights receive the point's area coordinates in the face.
RenderFace* findFrontRenderFaceAtScreenPoint(const int16_t point[2], double weights[3]);
RenderFace* findRenderFaceAtModelPoint(const double point[2], double weights[3]);

// The nearest face of the surface plot under a window pixel (no bounds test), with the
// pixel's area coordinates in it; null when none.
RenderFace* findFrontSurfacePlotFaceAtPoint(const int16_t point[2], double weights[3]);
// The value of the surface plot under a window pixel, interpolated over that face's
// vertex values; in member-section mode the chosen component at the interpolated section
// point of a member's face (the "Frame Section" panel, when open, follows it), false on
// a face of no truss, frame or embedded bar. False off the plot.
bool evaluatePlotValueAtPoint(const int16_t point[2], double* value);
