// Drawing of curves and lines: the curves of the model with their division marks and
// end points, lines between nodes and window points, the edges of surface and volume
// meshes, and the one hand-over of polylines to the passes that draw them, grow the
// window box, measure the distance to the pointer or test the rubber-band window.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct Curve;
struct Node;
struct SurfaceMesh;
struct VolumeMesh;

// What the polyline consumers do: 1 draw, 2 grow passWindowBox, 3 nearest distance, 9 window touch.
constexpr int16_t passDraw = 1, passExtents = 2, passNearest = 3, passWindowTouch = 9;
extern int16_t polylinePass;
extern PixelRect passWindowBox;
// The pick pass: the pointer it measures from and the running nearest distance.
struct PickPassState {
    PixelPoint pointer;
    double nearestDistance;
};
extern PickPassState pickPass;
// Lowers the running nearest distance to the pointer's distance from the segment.
void stepSegmentDistance(PixelPoint a, PixelPoint b);

// With `freeCurves` off the curves that bound no mesh are left to the hidden-line passes.
void drawCurveObjects(bool freeCurves = true);
void drawCurveObject(Curve* curve, bool suppressNodePolyline);
void drawCurveGeometry(Curve* segment);
// The display points of CurvePointBuffer, by the window system or OpenGL.
void drawCurvePolyline();
void drawWindowPolyline();
bool submitCurvePolyline();
bool submitWindowSegment(PixelPoint from, PixelPoint to);
void drawCurveNodeMarks(Curve* segment, int16_t firstNode);
void drawCurveEndPoints(Curve* curve);
void showControlPointMarks(Curve* curve);
void drawMeshedCurveChain(Curve* segment);
void drawNodePolyline(Curve* segment);
void drawNodeToNodeLine(Node* first, Node* second);
void drawScreenLine(PixelPoint from, PixelPoint to);
void drawModelLine(const double a[3], const double b[3]);
void drawSurfaceMeshEdges(const SurfaceMesh* surface);
void drawVolumeMeshEdges(const VolumeMesh* volume);
bool isSegmentOutsideWindow(const double a[2], const double b[2]);
bool isWindowSegmentOutside(PixelPoint a, PixelPoint b);
bool isNodePairOutsideWindow(const Node* first, const Node* second);
bool isSegmentOnGridPlane(const double a[3], const double b[3]);
bool isPointOnGridPlane(const double a[3]);
bool isPolylineOnGridPlane();
void drawArcPolyline(double radius, double fromAngle, double toAngle, int32_t segments, const double centre[3]);
void drawParabolaThrough(PixelPoint start, PixelPoint middle, PixelPoint end);
void projectCurveChainNodes(Curve* curve);
void highlightListedCurve();
