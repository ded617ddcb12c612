// Normals of surface elements at their nodes and centre, and the normal of a surface
// at a node averaged over the elements around it with their orientation made
// consistent. Model coordinates; every normal has three components.
#pragma once

#include <cstdint>

struct Element;
struct Node;
struct SurfaceMesh;

// Row: a node index of the 3-, 4-, 6- or 8-node element, or the node count for its
// centre. False, with n left unnormalised, for a degenerate element or another count.
bool computeSurfaceElementNormalAtNode(const Element* element, int32_t row, double n[3]);
// With an element: its centre normal. Otherwise the normal averaged over the surface
// elements holding the node, of the mesh or (without one) of every surface mesh;
// (1, 0, 0) when none holds it. At most 100 elements are used.
void computeNodeNormal(const SurfaceMesh* surface, const Element* element, const Node* node, double n[3]);
