// The boundary curves of a new surface mesh made to end on its nodes.
#pragma once

#include <cstdint>

// Outside line-element models, every node of the surface's boundary curves (all their
// segments) that is not a node of the surface is replaced, in the curve's nodes, its line
// elements and its seed points, by the nearest node of the surface; the seed point takes
// that node's position. Out-of-range indices do nothing.
void snapBoundaryCurvesToSurfaceNodes(int32_t surfaceIndex);
