// The centre of an eight-node face, with the face triangles of the rendering (render_faces.h).
#pragma once

#include <cstdint>

struct Element;

// The centre of an eight-node face from the nodes' current coordinates: -0.25 at the
// corners, 0.5 at the mid-side nodes. Other node counts leave out untouched.
void computeElementFaceCentre(const Element* element, double* out);
