// Surface mesh generation. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "mesh/surface_meshing.h"

void clearSurfaceMeshSlots() {}
void clearVolumeMeshSlots() {}
