// Flow lines of a planar seepage result: Postpro > Seepage > "Flow Path" opens the panel
// "Flow Path" (dialog 849); a press in the view traces the line of the seepage velocity
// through the pressed point across the mesh, both ways, and reads the velocity there.
// Its structural twin (Postpro > Slope Stability > "By FEM", dialog 848) traces the path
// along the nodal displacements of a stress analysis and reads the path's factor of safety.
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
// The tool's readings and mode.
struct FlowPathToolRecord {
    double velocity[3];         // Vx, Vy and V at the pressed point
    double pathSafetyFactor;    // of the path traced last, structural paths
    uint8_t structural;         // paths follow the nodal displacements of a stress analysis
};
extern FlowPathToolRecord flowPathTool;
constexpr int32_t flowPathStoredLimit = 100;

void startFlowPathTool();
// The structural Flow Path window; without a solution a notice and nothing opens.
void openFlowPathWindow();

// One segment of a slip path: its run (dx, dy), the stresses (sx, sy, txy) and pore
// pressure at its middle, the strength there.
struct PathSegmentState {
    double dx, dy;
    double stress[3];
    double porePressure, cohesion, frictionDegrees;
};
// On the plane of the segment (normal (-dy, dx) / L): the normal stress, compression
// positive and less the pore pressure, and the shear along the segment's direction.
void computePathPlaneStress(const double stress[3], double dx, double dy, double porePressure, double* normal,
                            double* shear);
// |sum of Mohr-Coulomb strength x L over sum of shear x L|; -1 outside 1e-5 .. 1e10 or when
// no segment counts.
double combinePathSafetyFactor(const std::vector<PathSegmentState>& segments);
// The factor of a traced path over the faces of the structural tool.
double computePathSafetyFactor(const FlowPath& path);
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
