// Drawing of curves and of the feedback of the curve tools: the B-spline generator of
// the display points, the polyline of a curve segment, and the feedback pens.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct Curve;
struct SurfacePrimitive;

// Display points of a B-spline curve (kind 32) of the curve's degree: closed curves
// use a periodic uniform knot vector and end on their first point, open ones a
// clamped vector from the first to the last control point. The degree byte stays.
void tessellateBSplineCurve(const Curve* curve);
// The display points of one segment as a polyline in the current target; kind -1 draws nothing.
void drawCurveGeometry(const Curve* curve);
// A surface primitive drawn over the main view: the net of a patch or plane and its edges.
void drawNewSurfacePrimitive(const SurfacePrimitive* primitive);
// A line between two window pixels.
void drawScreenLine(PixelPoint a, PixelPoint b);

// Pens of the drawing feedback: the rubber band, the highlight and the construction lines.
void selectRubberBandPen();
void selectHighlightPen();
void selectConstructionPen();
