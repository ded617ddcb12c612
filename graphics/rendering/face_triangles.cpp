// The centre of an eight-node element face, for the tests on primitives.
#include "graphics/rendering/face_triangles.h"

#include "model/model_records.h"

void computeElementFaceCentre(const Element* element, double* out) {
    if (element->nodeCount != 8) return;
    for (int k = 0; k < 3; ++k) {
        out[k] = 0.0;
        for (int32_t i = 0; i < 8; ++i) out[k] += (i % 2 == 0 ? -0.25 : 0.5) * element->nodes[i]->screenCoordinates[k];
    }
}
