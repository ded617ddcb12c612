// The curve drawing tools (line, circle, ellipse, curve and rectangle buttons): their
// start, press and leave routines, and the snapping of a pick to the nearest point,
// control point, node or grid point.
#pragma once

#include <cstdint>

struct ModelPoint;
struct PixelPoint;

// A pick may take a target this many pixels away, less one; the preferences' pick
// tolerance otherwise.
constexpr int32_t coarseSnapTolerance = 16;
extern uint8_t coarseSnapOn;

// Routing by tool code; false when the tool is not a curve drawing tool. Leaving a tool
// with the picks of a whole curve (a spline of two or more, three of an arc in a model of
// three coordinates, the centre of a "Center & Radius Circle") makes that curve.
bool startCurveDrawingTool(int16_t tool);
bool pressCurveDrawingTool(int16_t tool);
bool leaveCurveDrawingTool(int16_t tool);
// The pick of a point typed in the Input box, at exactly those coordinates.
bool pressCurveDrawingToolAt(int16_t tool, const double* coordinates);
// A pick of the point by the drawing tool of the kind, as a click on it makes.
void placeCurveDrawingPick(int16_t kind, ModelPoint* point);

// Return while points are picked: a spline ends with its picks so far (two at least).
// The Return that confirms a typed point stays with its field and never gets here.
// False when the current tool draws no curves.
bool finishPickOnReturn(int16_t tool);
// The space bar: the last accepted point picked again, so a new curve starts where the
// last one ended and a spline ends. False when the tool draws no curves or no point
// was accepted yet.
bool repeatLastPickedPoint(int16_t tool);

// The target for a pick at the window pixel: a model point, a control point (of a curve,
// then of a surface primitive's net), a node, the last pick of a spline, the 3-D cursor
// or a grid point, whichever is nearest (larger of |dx| and |dy|) and strictly within the
// tolerance; of equally near ones the earlier in that order. On a grid plane, what lies
// behind the plane is no target, nor is the last pick. Null when there is none: the
// click adds no point.
ModelPoint* snapPickPoint(int32_t x, int32_t y);
// The pick of a press: it follows the pointer while the button is held and lands where it
// is released; what the grid did to show the point lasts only as long as the button.
ModelPoint* trackSnappedPick(PixelPoint cursor);
// The pointer's hover in a drawing tool: the coordinate tip ("Show Object Tip") or the
// cursor marker ("Mark Object Under Cursor") at the pick target of the pixel, taken off
// where there is none. Adds no point.
void showSnapPointHover(int32_t x, int32_t y);
// The drawing tools' cursor coordinates follow the pixel (and the hover is shown): the pick target there (an
// existing point, control point or node sets the snapped flag and coordinates), else the
// grid point, else the point of the drawing plane under it. False when the pixel's ray
// misses that plane; nothing changes then. Adds no point.
bool snapCursorToPoint(int32_t x, int32_t y);
