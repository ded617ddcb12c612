// The surface primitive tools of the tool palette: the Surface tool of free-form patches
// and flat planes, and the Sphere, Cylinder and Torus tools (their start, press and leave,
// the panels of the net sizes and radii, and the "Curved Surface Options" dialog).
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct SurfacePrimitive;

// The tools' panels while open, or null.
extern WindowRef patchPanel;
extern WindowRef spherePanel;
extern WindowRef cylinderPanel;
extern WindowRef torusPanel;

// Routing by tool code; false for a tool these do not handle.
bool isPrimitiveToolCode(int16_t tool);
bool startPrimitiveTool(int16_t tool);
bool pressPrimitiveTool(int16_t tool);
bool leavePrimitiveTool(int16_t tool);

// A patch or plane takes three picks: a corner, the far end of its first side and a point
// toward the opposite side. The "Surface" menu stands in the bar while the tool is current.
void startPatchTool();
void closePatchTool();
// The net-size panel, titled by the patch kind; none for a flat plane.
void openPatchPanel();
void closePatchPanel();
const char* patchPanelTitle(int16_t kind);
// The net sizes may change before the first pick and between the first and third.
void refreshPatchPanelEnabling();
// The X, Y, Z fields and "Apply Coordinates": shown blank and disabled unless enabled.
void setCoordinateFieldsEnabled(bool enable, bool enableApply);
// The Reshape tool's picked handle of a patch in the X, Y, Z fields; "Apply Coordinates"
// moves it to the point typed there.
void showHandleInPatchPanel();
// Fields 1 and 2 the net sizes, button 3 the options dialog.
void handlePatchPanelItem(int16_t field);
// The modal "Curved Surface Options" dialog: a degree chosen in either list is taken at
// once, "Cancel" included.
void runCurvedSurfaceOptions();
// Refused while a patch is picked or under edit; true when the kind was taken.
bool changePatchKind(int16_t kind);

// A sphere by its centre and radius takes one pick and the "Sphere" panel's radius; by
// two points, the centre and a point on the sphere, and no panel.
void startSphereTool();
void startCylinderTool();
void startTorusTool();
void openSpherePanel();
void closeSpherePanel();
void closeSphereTool();
void closeCylinderTool();
void closeTorusTool();
// A press of the tool in the view: the snapped point is picked; the last pick makes the
// primitive. Cylinders and tori lie along the axis from the first pick toward the second.
void handlePrimitiveMouseDown();
// A point typed into the Input box while the primitive made last is under edit by its own
// tool: its picked handle moves there, as a drag would move it. False when no primitive is
// under edit or no handle of it is picked.
bool moveEditedPrimitiveHandleTo(const double typed[3]);
// A primitive tool's own primitive is under edit: typed points go to its handles.
bool isPrimitiveUnderToolEdit();
// Edit > Undo and Redo while the tool is current: a pick is dropped or taken again, the
// primitive made last taken back to its first picks, an earlier one set aside or brought back.
void stepBackPrimitiveCreation();
void stepForwardPrimitiveCreation();
// Another Edit item chosen after Undo: the picks Undo dropped and the primitives it set
// aside are gone for good, so Redo has nothing left to give back.
void endPrimitiveDrawingStep();
// The primitives made since the last completed creation are set aside (the count goes back
// to that mark; never above the primitives that still exist).
void cancelNewSurfacePrimitives();
// Edit > Copy while a primitive tool is current: primitives are not put on the clipboard,
// so nothing is copied and the copy reports failure.
bool copySelectedPrimitives();
// The panels' fields (1 the first radius, 2 the second); text that is no number is ignored.
void handleSpherePanelItem(int16_t field);
void handleCylinderPanelItem(int16_t field);
void handleTorusPanelItem(int16_t field);

// The edit tool of surface primitives ("Reshape surface"): a click picks a primitive, which
// is edited in place through its own panel (the patch panel, the sphere, cylinder or torus
// panel; a flat plane has none) until another is picked, empty space is clicked or the tool
// is left. Edit > Undo puts back the radii and degrees the primitive had when it was picked,
// Redo the ones typed since.
void startPrimitiveReshapeTool();
void pressPrimitiveReshapeTool();
void leavePrimitiveReshapeTool();
void undoPrimitiveEdit();
void redoPrimitiveEdit();
// The edit starts of the picked primitive by its kind.
void editPatchPrimitive(SurfacePrimitive* primitive);
void editSpherePrimitive(SurfacePrimitive* primitive);
void editCylinderPrimitive(SurfacePrimitive* primitive);
void editTorusPrimitive(SurfacePrimitive* primitive);
void editPlanePrimitive();
void closePlaneEdit();
