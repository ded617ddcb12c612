// The surface primitive tools of the tool palette. Built so far: the Torus tool (its
// start, press and leave, and the "Torus" panel of its two radii).
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// The "Torus" panel while the tool is current, or null.
extern WindowRef torusPanel;

// Routing by tool code; false for a tool these do not handle.
bool startPrimitiveTool(int16_t tool);
bool pressPrimitiveTool(int16_t tool);
bool leavePrimitiveTool(int16_t tool);

void startTorusTool();
void closeTorusTool();
// A press of the tool in the view: the snapped point is picked; the second pick makes the
// torus, about the axis from the first (its centre) toward the second.
void handlePrimitiveMouseDown();
// Edit > Undo and Redo while the tool is current: a pick is dropped or taken again, the
// torus made last taken back to its centre pick, an earlier one set aside or brought back.
void stepBackPrimitiveCreation();
void stepForwardPrimitiveCreation();
// The panel's fields: 1 the tube radius, 2 the ring radius; text that is no number is ignored.
void handleTorusPanelItem(int16_t field);
