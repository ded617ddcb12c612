// The faces of solid elements by node count, as positions in the element's node list,
// each turned outward: tetrahedra (4, 10), wedges (6, 15) and bricks (8, 20).
#pragma once

#include <cstdint>

constexpr int16_t elementFaceNodeLimit = 8;

// Faces of an element of that node count; 0 for other counts.
int16_t elementFaceCount(int16_t nodeCount);
// The face's node positions, -1 after the last one of a shorter face.
const int8_t* elementFaceNodes(int16_t nodeCount, int16_t face);
