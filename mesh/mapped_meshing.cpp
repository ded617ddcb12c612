// Mapped and swept meshing and the mesh command panels. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "mesh/mapped_meshing.h"

MappedNodeList* mappedNodeLists = nullptr;
int32_t mappedNodeListCount = 0;

void resetMeshPanels() {}
