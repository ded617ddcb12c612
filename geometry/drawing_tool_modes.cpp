// Sub-mode words of the drawing tools.
#include "geometry/drawing_tool_modes.h"

#include "geometry/curve_drawing_feedback.h"
#include "geometry/curve_tool_windows.h"
#include "geometry/geometry_kinds.h"
#include "geometry/primitive_tools.h"
#include "geometry/relative_lines.h"
#include "geometry/surface_primitives.h"

// The reference variables here are second names for fields of other state records. Writing
// circleMode writes DrawingTool.circleMode at once, so there is no copy to keep in step.
int16_t& lineConstraintKind = relativeLine.mode;
int16_t& circleMode = DrawingTool.circleMode;
int16_t& ellipseMode = DrawingTool.ellipseMode;
int16_t& curveKind = DrawingTool.curveKind;
int16_t& surfaceKind = primitiveSettings.patchKind;
uint8_t displayControlCurve = 1, displayControlNet = 0, displayHiddenRemoved = 0;
int16_t sphereMode = sphereByRadius;
int16_t curveReshapeMode = 1;
int16_t primitiveReshapeMode = 1;
uint8_t outerSurfacesOnly = 0, intraSurfacesOnly = 0;
int16_t& drawingCurveType = DrawingTool.drawingCurveType;
int16_t& drawingToolPointCount = DrawingTool.neededCount;
uint8_t surfaceBeingDrawn = 0;

// The kind is ignored because one dialog serves every constraint.
void openLineConstraintPanel(int16_t) { openRelativeLineDialog(); }
void closeLineConstraintPanel(int16_t) { closeRelativeLineDialog(); }
// Only these two modes have a window of their own; any other mode passes through without effect.
void enterCircleMode(int16_t mode) {
    if (mode == curveCentreAngleArc) openArcAngleWindow();
    else if (mode == curveCentreRadiusCircle) openCircleRadiusWindow();
}
// Mirrors enterCircleMode, so it needs the mode being left, not the new one, to close the window
// that was opened.
void leaveCircleMode(int16_t mode) {
    if (mode == curveCentreAngleArc) closeArcAngleWindow();
    else if (mode == curveCentreRadiusCircle) closeCircleRadiusWindow();
}
void enterCurveKind(int16_t kind) {
    if (kind == curveBSpline) openBSplineWindow();
    else if (kind == curveNurbs) openNurbsWindow();
}
// Takes the old kind, for the same reason as leaveCircleMode.
void leaveCurveKind(int16_t kind) {
    if (kind == curveBSpline) closeBSplineWindow();
    else if (kind == curveNurbs) closeNurbsWindow();
}
void openSphereRadiusPanel() { openSpherePanel(); }
void closeSphereRadiusPanel() { closeSpherePanel(); }
void rebuildSphereForMode() {}
