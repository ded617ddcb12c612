// The sub-modes of the drawing tools that the tool-palette popups choose, the
// curve type being drawn, and the panels some of the modes open.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

extern int16_t lineConstraintKind;      // 0 none, 1 to 5 a construction constraint of the line tool
extern int16_t circleMode;              // 10 to 19
extern int16_t ellipseMode;             // 21 quarter, 22 half, 23 full
extern int16_t curveKind;               // 31 to 36
extern int16_t surfaceKind;             // 90 flat plane, 85 B-spline, 86 Bezier, 81 NURBS, 87 Lagrangian
extern uint8_t displayControlCurve, displayControlNet, displayHiddenRemoved;
extern int16_t sphereMode;              // 88 by radius, 89 by two points
extern int16_t curveReshapeMode;        // 1 reshape, 2 move, 3 resize
extern int16_t primitiveReshapeMode;    // 1 reshape, 2 move
extern uint8_t outerSurfacesOnly, intraSurfacesOnly;
extern int16_t drawingCurveType;        // curve type of the construction in progress
extern int16_t drawingToolPointCount;   // points the drawing tool takes
extern uint8_t surfaceBeingDrawn;       // a surface primitive is under construction
extern WindowRef surfaceToolPanel;      // the panel of the surface tool, null when closed

// Construction-constraint panels of the line tool (kinds 1 to 5).
void openLineConstraintPanel(int16_t kind);
void closeLineConstraintPanel(int16_t kind);
// Extra panels of circle modes 14 and 19 and curve kinds 32 and 34.
void enterCircleMode(int16_t mode);
void leaveCircleMode(int16_t mode);
void enterCurveKind(int16_t kind);
void leaveCurveKind(int16_t kind);
// The panel of the flat plane, made and taken down with that kind.
void createFlatPlanePanel();
void destroyFlatPlanePanel();
// The radius panel of a sphere drawn by centre and radius.
void openSphereRadiusPanel();
void closeSphereRadiusPanel();
// Rebuilds the sphere under construction, if any, for the current sphere mode.
void rebuildSphereForMode();
