// The boundary curves of a new surface mesh made to end on its nodes.
#pragma once

#include <cstdint>

// Outside line-element models, every node of the surface's boundary curves (all their
// segments) that is not a node of the surface is replaced, in the curve's nodes, its line
// elements and its seed points, by the nearest node of the surface (the first of equal
// ones); the seed point takes that node's position. A curve node farther than the
// absorption tolerance, in any coordinate, from every node of the surface stays where it
// is. Out-of-range indices and surfaces without nodes do nothing. Returns how many curve
// nodes were replaced.
int32_t snapCurveNodesToSurfaceMesh(int32_t surfaceIndex);
