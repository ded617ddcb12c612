// The clipping plane through a volume model: where it lies, which side the views keep,
// how its cut is shown in OpenGL, and the "Clipping plane" tool that places it normal
// to an axis.
// LEAST: free and custom planes, dragging of single corners or edges, the box on the
// window, the section diagram and "Clip Object" are not built.
#pragma once

#include <cstdint>

struct Element;
struct Node;

struct ClippingPlaneRecord {
    double normal[3];   // unit
    double point[3];    // a point of the plane
};
extern ClippingPlaneRecord ClippingPlane;
// How the OpenGL views show the cut: 0 stencil caps, 1 unlit cut faces, 2 lit cut faces.
extern int16_t clipDisplayMode;

constexpr int wordClipPlaneAxis = 5, wordClipSide = 11;

// Signed distance of a point from the plane along its normal.
double clipPlaneDistance(const double p[3]);
void setClipPlaneNormalToAxis(int16_t axis, double value);

// The tetrahedra of a volume element (corner nodes only): 1 of a tetrahedron, 3 of a
// wedge, 6 of a hexahedron around its diagonal from corner 0; 0 for other shapes.
int16_t splitElementIntoTetrahedra(const Element* element, Node* tetrahedra[6][4]);
// The triangles of a volume element's sides (corner nodes only), at most 12.
int16_t getElementFaceTriangles(const Element* element, Node* triangles[12][3]);

// The tool: its start puts the plane normal to the model's longest axis through the
// middle and shows the model cut by it; its end shows the whole model again.
void startClipPlaneTool();
void exitClipPlaneTool();
// Items of the tool's options: 4-6 "Normal to X/Y/Z", 8 "Reset Plane", 10-12 the cut shown
// as element sections, element shape, element shape shaded.
void handleClipPlaneMenu(int16_t position);
// The typed coordinate of a plane normal to an axis.
void applyClipPlaneOffset(double value);
// The four corners where the plane meets the four view-box edges along the axis its
// normal is nearest to, in order around the box.
void computeClipPlaneCorners(double corners[4][3]);
// The plane's outline is on the window in XOR; a redraw made by a drag step.
extern uint8_t clipOutlineShown, dragRedrawing;
// Window segments: 12-15 the plane's quadrilateral, corner i to corner i + 1; the cross
// planes' outlines take 4k to 4k + 3 for plane k.
extern int32_t sectionEdgeSegments[16][2][2];
// The nearest of segments first to last - 1 within 10 pixels of the point, or -1.
int16_t pickScreenEdge(const int32_t point[2], int16_t first, int16_t last);
// The quadrilateral on the view window, red: plain with draw 1, else XOR (a second call
// takes it off). Nothing in OpenGL with "Instant Update" on.
void drawClipPlaneOutlineXor(uint8_t draw);
// A press in the view with the tool current: on the outline or inside it, the drag moves
// the plane along its axis by the pointer's step along the box edge of that axis. With
// "Instant Update" the cut is redrawn at every step, else only the XOR outline follows
// and the cut is redrawn at the release.
void trackClipPlaneMouse();
// The view's repaint shows its image afresh: the drag's outline is put back over it.
void redrawClipPlaneDragOutline();
// Inside an OpenGL frame: the red line strip round the plane's corners, over the picture.
void clippingPlaneOutline();
