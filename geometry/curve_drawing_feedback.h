// The state of the drawing tools while a curve or a surface primitive is picked point
// by point, the feedback drawn over the main view (the shape so far, the pick markers,
// construction lines), and the step back and step forward through picks and curves.
#pragma once

#include <cstdint>

#include "geometry/geometry_kinds.h"
#include "platform/window_system.h"

struct Curve;
struct ModelPoint;
struct SurfacePrimitive;

struct DrawingToolState {
    int16_t toolKind;               // curve kind or surface-primitive kind of the active tool
    int16_t pickCount;              // points picked for the shape being drawn
    ModelPoint** pickedPoints;      // the picks; entries beyond pickCount are kept for step forward
    int32_t pickCapacity;
    int16_t pickHighWater;          // the largest pick count reached
    int16_t pointsToComplete;       // the pick count at which the shape is complete
    int16_t markedCount;            // pick markers drawn
    ModelPoint* hoverPoint;         // re-picked last by step forward; null otherwise
    Curve* scratchCurve;            // the shape under construction; kind -1 while nothing is shown
    SurfacePrimitive* scratchPrimitive;
    int32_t toolStartCount;         // curve count when the tool started: step back parks no curve below it
    int32_t completedCount;         // curve count right after the last completed curve, -1 once a pick was dropped
    PixelPoint* pickedPixels;       // window positions of the marked picks
    int32_t pixelCapacity;
    int32_t savedOverlay[2];        // overlay position words saved around a feedback drawing
    uint8_t cursorSnapped;          // the cursor sits on an existing point or node
    double snappedCoordinates[3];
    double cursorCoordinates[3];
    double storedCursor[3];         // last picked position, and its difference from the one before
    double storedDifference[3];
    // The choices of the tools' option menus: the kinds the circle, ellipse and curve
    // tools draw, the kind under construction and the picks it needs.
    int16_t circleMode = curveAcuteArc;
    int16_t ellipseMode = curveQuarterEllipse;
    int16_t curveKind = curveCubicSpline;
    int16_t drawingCurveType = 0;
    int16_t neededCount = 2;
};
using CurveDrawingState = DrawingToolState;
extern DrawingToolState DrawingTool;
// The current overlay position words of the cursor aids, saved around the feedback.
extern int32_t overlayPosition[2];
// Marker types of the feedback.
constexpr int16_t markerPicked = 4, markerLastPicked = 5, markerSix = 6, markerThirteen = 13;

// Sets the state up for a drawing tool of the kind that completes at pointsToComplete picks.
void startDrawingTool(int16_t kind, int16_t pointsToComplete);
// Makes room for a pick at the given position of the pick list.
void ensurePickCapacity(int32_t index);
void selectCurveToolKind(int16_t kind);

void redrawDrawingFeedback(int16_t pickCount, int16_t markCount, bool markLast, bool clearWhenIncomplete);
void drawCurveToolFeedback(int16_t pickCount, int16_t markCount, bool markLast, bool clearWhenIncomplete);
// A surface primitive drawn over the main view: the net of a patch or plane and its edges.
void drawNewSurfacePrimitive(const SurfacePrimitive* primitive);
void drawPickedPointMarkers(int16_t markCount, bool markLast);
void drawPointMarkerAt(const double* point);
void drawLastPointMarkerAt(const double* point);
void drawPointMarker6At(const double* point);
void drawPointMarker13At(const double* point);
void drawHighlightedPointMarker(const double* point);
// The part of a segment in view coordinates (the eye looks down -z) in front of the
// eye: false when none is; a segment that crosses the eye plane stops where it crosses it.
bool clipSegmentAtEyePlane(const double* p, const double* q, double* from, double* to);
void drawControlPolygon(const Curve* curve);
void drawArcRadii(const Curve* curve);
void drawArcStartRadius(const Curve* curve);
void drawAxisLine(const Curve* curve);

void stepBackInCurveTool();
void stepForwardInCurveTool();
// Whether a step back or forward of the drawing tool has something to act on: Edit > Undo
// and Redo are usable while it has.
bool canStepBackInCurveTool();
bool canStepForwardInCurveTool();
void reopenLastCurve();
void dropLastPick();
void repickNextPoint();
void endDrawingStep();

void saveOverlayState(bool save);
void restoreCursorCoordinates();
void storeCursorCoordinates();
bool isPointNotNearerThan(const double* p, const double* reference);
