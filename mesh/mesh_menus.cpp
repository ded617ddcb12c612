// The meshing and mesh editing menus.
// LEAST: of meshing only "Auto Mesh (Surface)" is built, as the region tool; the other
// items say plainly that they are not there yet, and their command panels never open.
#include "mesh/mesh_menus.h"

#include "shell/command_dispatch.h"
#include "shell/tool_state.h"


// Positions of the Mesh menu.
constexpr int16_t autoMeshSurfaceItem = 1;

void handleMeshMenu(int16_t position) {
    if (position == autoMeshSurfaceItem) selectTool(toolSelectRegionBoundary);
    else reportChosenItemNotAvailable(position);
}
void handleAutoMeshOverMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleExtrudeToMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleMeshRefinementMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleGeotechnicalMeshRefinementMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleSpecialTreatmentMenu(int16_t position) { reportChosenItemNotAvailable(position); }

void closeMeshCommandPanel(int16_t, int16_t) { finishCommandExit(); }
void leaveMeshDeformation(int16_t) { finishCommandExit(); }
void closeMeshReshapingWindow(int16_t) { finishCommandExit(); }
void closeMeshCarvingPanel(int16_t) { finishCommandExit(); }
void closeMeshOperationPanel(int16_t) { finishCommandExit(); }
