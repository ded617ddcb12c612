// Picking on the projected picture: the nearest curve and node within the pick
// tolerance, the element faces under a window point and how near they are to the
// viewer, the element and volume under the cursor, and the tests of the dragged
// window. Everything works in window pixels on the screen positions of the last redraw.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct Curve;
struct Element;
struct Node;
struct SurfaceMesh;
struct VolumeMesh;

// The model point under the last surface, volume or element pick.
extern double pickedModelPoint[3];
// The pointer in the view, as the pickers read it.
PixelPoint cursorPointInView();

// Node marks: a node with shutInvisibleNodes off or its own shown switch set is displayed;
// markPickableNodes sets pickUsable on the nodes of displayed curves, surfaces and volumes.
bool isObjectDisplayed(const Node* node);
void markPickableNodes();

// The nearest displayed, pickable curve strictly closer than the tolerance; of curves
// equally near, the later in the table. Writes lastCursorPoint and pickedCurveDepth.
Curve* pickCurveAtCursor();
Curve* pickCurveAtPoint(PixelPoint point);
// Lowers bestPickDistance to the curve's pixel distance from the point (depth in
// pickedCurveDepth); true when it did. The caller sets bestPickDistance first.
bool measureCurveDistanceToPoint(const Curve* curve, PixelPoint point);
// True when the node beats bestPickDistance (and then lowers it).
bool testNodeNearCursor(Node* node, PixelPoint cursor);
// The mesh node under the point: of the surface element hit, else of the curve picked.
Node* pickNodeAtCursor();
Node* pickNodeAtPoint(PixelPoint point);
Node* findNearestElementNodeToPoint(PixelPoint point, const Element* element);
Node* findNearestCurveNodeToPoint(PixelPoint point, const Curve* curve);
Element* pickLineElementAtPoint(PixelPoint point);
// The same at the pointer's position in the view.
Node* findNearestElementNodeToCursor(const Element* element);
Node* findNearestCurveNodeToCursor(const Curve* curve);
Element* pickLineElementAtCursor();

// The surface element under the point over the displayed surface meshes (-1, -1 none).
bool findSurfaceElementAtPoint(PixelPoint point, int32_t* surfaceIndex, int32_t* elementIndex);
bool findSurfaceElementAtCursor(int32_t* surfaceIndex, int32_t* elementIndex);
// The volume panel's selection aid: the surfaces it lets pick (and the view shows) under
// the point, the last hit winning; false when none.
bool hitTestAidSurfaces(PixelPoint point, int32_t* surfaceIndex, int32_t* elementIndex);
// The aid's own click: false while the aid is off or when nothing was hit (the ordinary
// surface pick then runs).
bool pickSurfaceForSelectionAid();
// Over every displayed surface mesh whatever the surface filter, leaving pickedModelPoint
// alone; the indices (set by the caller first) and the hit point are written on a hit only.
bool findAnySurfaceElementAtPoint(PixelPoint point, double hitPoint[3], int32_t* surfaceIndex, int32_t* elementIndex);
// The element of pickKind under the point; number receives its 1-based running position.
Element* pickEntityAtPoint(PixelPoint point, int32_t* number);
Element* pickEntityUnderCursor();
// The first displayed volume mesh holding the surface mesh under the point.
VolumeMesh* pickVolumeAtPoint(PixelPoint point, int32_t* volumeIndex);
VolumeMesh* pickVolumeAtCursor();

// Window tests by the mode of the rubber band (1 wholly inside, 2 crossing).
bool isNodeInWindow(const Node* node, const PixelRect& rect);
bool doesCurvePassWindow(const Curve* curve, const PixelRect& rect, uint8_t mode);
// The table index of the first curve that passes the window in the mode; -1 when none does.
int32_t pickCurveInRectangle(const PixelRect& rect, uint8_t mode);
void computeSurfaceScreenBounds();
void computeVolumeScreenBounds();
bool isSurfaceInsideRubberBand(const SurfaceMesh* surface, const PixelRect& rect);
bool doesSurfaceCrossRubberBand(const SurfaceMesh* surface, const PixelRect& rect);
bool isVolumeInsideRubberBand(const VolumeMesh* volume, const PixelRect& rect);
bool doesVolumeCrossRubberBand(const VolumeMesh* volume, const PixelRect& rect);
