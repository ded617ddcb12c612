// The triangles of an element face by its node count, and the centre of an eight-node face.
#pragma once

#include <cstdint>

struct Element;

// Up to eight triangles of element-local node indices; index 8 is the centre of an
// eight-node face. A four-node face is cut by the diagonal of its largest corner angle
// (model coordinates). Returns the triangle count, 0 for other node counts.
int32_t splitElementFaceIntoTriangles(const Element* element, int32_t triangles[8][3]);
// The centre of an eight-node face from the nodes' current coordinates: -0.25 at the
// corners, 0.5 at the mid-side nodes. Other node counts leave out untouched.
void computeElementFaceCentre(const Element* element, double* out);
