// Mesh editing, intersection and carving. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "mesh/mesh_editing.h"

void initMeshReshaping() {}
void initMeshCarving() {}
void resetMeshOperation() {}
