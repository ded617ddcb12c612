// The surface primitive tools of the tool palette. Built so far: the Sphere, Cylinder and
// Torus tools (their start, press and leave, and the panels of their radii).
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// The tools' panels while open, or null.
extern WindowRef spherePanel;
extern WindowRef cylinderPanel;
extern WindowRef torusPanel;

// Routing by tool code; false for a tool these do not handle.
bool isPrimitiveToolCode(int16_t tool);
bool startPrimitiveTool(int16_t tool);
bool pressPrimitiveTool(int16_t tool);
bool leavePrimitiveTool(int16_t tool);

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
// Edit > Undo and Redo while the tool is current: a pick is dropped or taken again, the
// primitive made last taken back to its first picks, an earlier one set aside or brought back.
void stepBackPrimitiveCreation();
void stepForwardPrimitiveCreation();
// The panels' fields (1 the first radius, 2 the second); text that is no number is ignored.
void handleSpherePanelItem(int16_t field);
void handleCylinderPanelItem(int16_t field);
void handleTorusPanelItem(int16_t field);
