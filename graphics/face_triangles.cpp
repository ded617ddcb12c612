// Triangulation of element faces for rendering and for the tests on primitives.
#include "graphics/face_triangles.h"

#include "geometry/frames_and_projections.h"
#include "model/model_records.h"

// Cuts element faces into triangles by node count and finds the centre that the eight-node cut
// refers to as index 8. Corners have even indices and mid-side nodes odd ones, and the fixed
// tables keep the node order's winding.
int32_t splitElementFaceIntoTriangles(const Element* element, int32_t triangles[8][3]) {
    static const int32_t six[4][3] = {{0, 1, 5}, {1, 2, 3}, {1, 3, 5}, {3, 4, 5}};
    static const int32_t eight[8][3] = {{0, 1, 7}, {1, 8, 7}, {6, 7, 8}, {5, 6, 8},
                                        {1, 2, 8}, {2, 3, 8}, {3, 5, 8}, {3, 4, 5}};
    auto copy = [&](const int32_t (*table)[3], int32_t count) {
        for (int32_t t = 0; t < count; ++t)
            for (int k = 0; k < 3; ++k) triangles[t][k] = table[t][k];
        return count;
    };
    switch (element->nodeCount) {
    case 3:
        triangles[0][0] = 0, triangles[0][1] = 1, triangles[0][2] = 2;
        return 1;
    case 4: {
        int32_t a = 0;
        float best = 0.0f;
        for (int32_t i = 0; i < 4; ++i) {
            float angle = (float)computeAngleAtVertex(element->nodes[i]->coordinates,
                                                      element->nodes[(i + 3) % 4]->coordinates,
                                                      element->nodes[(i + 1) % 4]->coordinates);
            // Only a larger angle replaces the choice, so equal corners keep the first. With a = 1
            // the triangles are 1, 2, 3 and 1, 3, 0.
            if (angle > best) best = angle, a = i;
        }
        for (int k = 0; k < 3; ++k) triangles[0][k] = (a + k) % 4;
        triangles[1][0] = a, triangles[1][1] = (a + 2) % 4, triangles[1][2] = (a + 3) % 4;
        return 2;
    }
    case 6: return copy(six, 4);
    case 8: return copy(eight, 8);
    default: return 0;
    }
}

// Works on screenCoordinates, so the nodes must be projected beforehand. The weights add up to 1,
// so the centre moves along with the face.
void computeElementFaceCentre(const Element* element, double* out) {
    if (element->nodeCount != 8) return;
    for (int k = 0; k < 3; ++k) {
        out[k] = 0.0;
        for (int32_t i = 0; i < 8; ++i) out[k] += (i % 2 == 0 ? -0.25 : 0.5) * element->nodes[i]->screenCoordinates[k];
    }
}
