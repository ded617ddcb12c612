// The sub-modes of the drawing tools that the tool-palette popups choose, the
// curve type being drawn, and the panels some of the modes open.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// The construction constraint of the line tool: none, or one of the kinds 1 to
// lineConstraintLast; the mode of the relative-line state.
constexpr int16_t lineConstraintNone = 0, lineConstraintLast = 5;
extern int16_t& lineConstraintKind;
// The modes are curve and surface primitive kinds (geometry/geometry_kinds.h), held in
// the curve drawing state.
extern int16_t& circleMode;             // curveAcuteArc to curveCentreRadiusCircle
extern int16_t& ellipseMode;            // curveQuarterEllipse, curveHalfEllipse, curveFullEllipse
extern int16_t& curveKind;              // curveCubicSpline to curvePolyline
extern int16_t& surfaceKind;            // flat plane and the free-form patches, Bezier at start
extern uint8_t displayControlCurve, displayControlNet, displayHiddenRemoved;
// A sphere drawn by its centre and radius, or by its centre and a surface point.
constexpr int16_t sphereByRadius = 88, sphereByTwoPoints = 89;
extern int16_t sphereMode;
extern int16_t curveReshapeMode;        // 1 reshape, 2 move, 3 resize
extern int16_t primitiveReshapeMode;    // 1 reshape, 2 move
extern uint8_t outerSurfacesOnly, intraSurfacesOnly;
extern int16_t& drawingCurveType;       // curve type of the construction in progress
extern int16_t& drawingToolPointCount;  // points the drawing tool takes
extern uint8_t surfaceBeingDrawn;       // a surface primitive is under construction

// Construction-constraint panels of the line tool (kinds 1 to 5).
void openLineConstraintPanel(int16_t kind);
void closeLineConstraintPanel(int16_t kind);
// Extra panels of the centre-angle arc and centre-radius circle modes and of the
// B-spline and NURBS curve kinds.
void enterCircleMode(int16_t mode);
void leaveCircleMode(int16_t mode);
void enterCurveKind(int16_t kind);
void leaveCurveKind(int16_t kind);
// The radius panel of a sphere drawn by centre and radius.
void openSphereRadiusPanel();
void closeSphereRadiusPanel();
// Rebuilds the sphere under construction, if any, for the current sphere mode.
void rebuildSphereForMode();
