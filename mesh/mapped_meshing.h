// Mapped and swept meshing and the mesh command panels.
#pragma once

#include <cstdint>

void resetMeshPanels();

struct Node;
// The node lists the mapped mesher prepares for a region, each a node array with a count.
struct MappedNodeList {
    Node** nodes;
    int32_t count;
};
extern MappedNodeList* mappedNodeLists;
extern int32_t mappedNodeListCount;
