// Flow lines of a planar seepage result: Postpro > Seepage > "Flow Path" opens the panel
// "Flow Path" (dialog 849); a press in the view traces the line of the seepage velocity
// through the pressed point across the mesh, both ways, and reads the velocity there.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/window_system.h"

using FlowPath = std::vector<std::array<double, 3>>;

constexpr int32_t flowPathCapacity = 100;
extern std::vector<FlowPath> flowPaths;
extern FlowPath currentFlowPath;
extern WindowRef flowPathPanel;
extern bool leaveTrace, lastOnly;
extern double flowVelocity[3];  // Vx, Vy and V at the pressed point

void startFlowPathTool();
void handleFlowPathPanelCommand(int16_t item);
// The press routine of the tool: traces at the pointer, again at each move while the
// button is held, and keeps the last path on release.
void trackFlowPathMouse();
// The path through the model point (x, y); false when no element holds it.
bool traceFlowPathAt(double x, double y);
void drawFlowPathOverlay();
// Another step shown: the faces take its velocities; the stored paths stay as traced.
void loadFlowPathVelocities();
void clearFlowPaths();
// A new or replaced model: the panel closed, no paths, the display switches off.
void resetFlowPathModule();
void exitFlowPathTool(int16_t code);
bool isFlowPathCommand();
