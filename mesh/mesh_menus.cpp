// The meshing and mesh editing menus.
// LEAST: meshing and mesh editing are not built yet except "Auto Mesh (Volume)": the
// other items say so plainly and their command panels never open.
#include "mesh/mesh_menus.h"

#include "mesh/volume_mesh_panel.h"
#include "shell/command_dispatch.h"


void handleMeshMenu(int16_t position) {
    if (position == 2) openAutoMeshVolumePanel();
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
