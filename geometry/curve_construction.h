// The curve construction services the drawing tools rest on: display points of points,
// lines, arcs, circles and ellipses, circle geometry, the pick step and the completion
// of a drawn curve, copies of segments and the parabola point.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct Curve;
struct ModelPoint;

// Display points of an arc or ellipse of the sweep (radians): about 80 per half turn,
// at least 6, both ends included.
int32_t roundPointCount(double sweep);
void tessellatePointCurve(const Curve* curve);
void tessellateLineCurve(const Curve* curve);
// About 80 points per half turn, at least 6, from the start point about the centre.
void tessellateArcCurve(const Curve* curve);
void tessellateEllipseCurve(const Curve* curve);
// The display points of the arc's circle from angle `from` to `to` (from its start about
// its axis), as many as an arc of that sweep has.
void tessellateArcBetween(const Curve* curve, double from, double to);
// A window-system arc of the pixel radius about the centre pixel from angle `from` to `to`
// (counter-clockwise as seen, y growing down), as many points as an arc of that sweep:
// their count, 0 when they do not fit. drawScreenArc draws them as a polyline.
int32_t computeScreenArcPoints(int16_t radius, double from, double to, PixelPoint centre, PixelPoint* out,
                               int32_t capacity);
void drawScreenArc(int16_t radius, double from, double to, PixelPoint centre);
// Centre (the one control point), start point at centre + radius x the frame's first
// axis, plane normal the frame's third axis, radius.
void setCircleCurveGeometry(Curve* curve, double radius, const double* centre, const double frame[3][3]);
// The point of a parabola curve at parameter t.
void evaluateLagrangeCurvePoint(const Curve* curve, double t, double* out);
// The point lies in the box of a and b widened by the absolute GeometryTolerance.
bool isPointInSegmentBox(const double* p, const double* a, const double* b);
// A new record with the segment's kind, degree, counts, end points, geometry and copies
// of its node, element and division-point lists; standalone and display marks set.
Curve* copyCurveSegment(const Curve* segment);

// Radius of the next "Center & Radius Circle".
extern double centreRadiusCircleRadius;
// Centre and unit normal of the circle through three points; false when they are collinear.
bool findCircumcentre(const double* a, const double* b, const double* c, double* centre, double* normal);
// Builds the curve from the first n picks of the drawing tool by its kind.
void evaluateCurveByKind(Curve* curve, int32_t n);
// A curve takes at most this many picks: the last one completes it with a notice.
constexpr int16_t maximumCurvePicks = 1000;
// Picks complete the current shape; a repeated last pick is dropped with a beep, except
// the first point picked again, which makes a point curve.
bool arePicksComplete();
// The two picks of a curve tool are one point: the curve made is a point curve.
bool isPointCurvePick();
// Adds a pick; completes the shape when the picks are complete. True when it did.
bool addDrawingPick(ModelPoint* point);
// The two corners next to corner m (0 to 4, 4 the closing point) of an axis-aligned
// rectangle rebuilt from m and the corner opposite; the rectangle keeps the sense its
// corners ran in, and the closing point 4 follows corner 0.
void completeRectangleCorners(Curve* rectangle, int16_t m);
// Creates the curve drawn, resets the scratch curve and sets the first-new-curve mark.
Curve* completeDrawnCurve();
// Told of each curve the drawing tools complete (the flow discharge panel takes it as a section).
extern void (*curveDrawnHook)();
void resetScratchCurve();
