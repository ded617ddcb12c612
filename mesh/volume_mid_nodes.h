// Quadratic tetrahedra from the linear ones a volume mesher made inside surfaces of
// 6-node triangles: the surface's own mid-side nodes on its edges, one shared new node
// on every other edge.
#pragma once

#include <cstdint>
#include <vector>

struct Element;
struct SurfaceMesh;

// Each 4-node tetrahedron of the list is replaced by a 10-node one (corners at 0, 2, 4
// and 9; mid-side nodes of the edges 0-2, 2-4, 4-0, 0-9, 2-9, 4-9 at 1, 3, 5, 6, 7, 8).
void addVolumeMidNodes(SurfaceMesh* const* surfaces, int32_t count, std::vector<Element*>& tetrahedra);
