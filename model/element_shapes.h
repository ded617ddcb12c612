// Shape codes of element records: the node count and dimension of an element, kept in
// its record and stored in the model file (word 1 of the element record). Never
// renumber them. The integration scheme dialog numbers its shapes its own way.
#pragma once

#include <cstdint>

constexpr int8_t shapeNone = 0;
constexpr int8_t shapeLine2 = 1, shapeLine3 = 2;
constexpr int8_t shapeTriangle3 = 3, shapeTriangle6 = 4, shapeQuad4 = 5, shapeQuad8 = 6;
constexpr int8_t shapeTetra4 = 7, shapeTetra10 = 8, shapeWedge6 = 9, shapeHexa16 = 10, shapeHexa8 = 11,
                 shapeHexa20 = 12, shapeWedge12 = 19, shapeWedge15 = 20;

// The tetrahedra of 4 and 10 nodes, the six-node wedge, the 16-node solid and the
// hexahedra of 8 and 20 nodes; not the 12- and 15-node wedges.
constexpr bool isSolidShapeCode(int8_t s) { return s >= shapeTetra4 && s <= shapeHexa20; }
