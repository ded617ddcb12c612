// The element hit test of the view picking.
// LEAST: the surface-element and render-face searches of the view picking arrive with
// the picking tools; the hidden-node marks use the element test alone.
#include "graphics/element_picking.h"

#include "geometry/geometry_kernel.h"
#include "geometry/point_in_shape.h"
#include "graphics/face_triangles.h"
#include "graphics/render_faces.h"
#include "model/model_records.h"
#include "platform/keys_and_time.h"

namespace {

// The model centre of an eight-node face: -0.25 at the corners, 0.5 at the mid-side nodes.
void modelFaceCentre(const Element* element, double out[3]) {
    for (int k = 0; k < 3; ++k) {
        out[k] = 0.0;
        for (int32_t i = 0; i < 8; ++i) out[k] += (i % 2 == 0 ? -0.25 : 0.5) * element->nodes[i]->coordinates[k];
    }
}

}  // namespace

bool hitTestElementAtScreenPoint(const int32_t point[2], const Element* element, double* bestDepth,
                                 int32_t* triangleIndex, double* hitPoint) {
    if (!element) return false;
    int8_t triangles[8][3];
    int16_t count = getElementFaceTriangles(element, triangles);
    if (count == 0) return false;
    double screenCentre[3] = {0, 0, 0}, modelCentre[3] = {0, 0, 0};
    if (element->nodeCount == 8) {
        computeElementFaceCentre(element, screenCentre);
        modelFaceCentre(element, modelCentre);
    }
    auto screen = [&](int8_t i) { return i == 8 ? screenCentre : element->nodes[i]->screenCoordinates; };
    auto model = [&](int8_t i) { return i == 8 ? modelCentre : element->nodes[i]->coordinates; };
    const double p[2] = {(double)point[0], (double)point[1]};
    bool farthest = isKeyDown(keyAlt);
    for (int16_t t = 0; t < count; ++t) {
        double w[3];
        if (!computeBarycentricCoordinates(screen(triangles[t][0]), screen(triangles[t][1]), screen(triangles[t][2]), p,
                                           w))
            continue;
        // The first face under the pixel decides: a later one of the same element is not tried.
        double depth = 0.0;
        for (int c = 0; c < 3; ++c) depth += w[c] * screen(triangles[t][c])[2];
        if (farthest ? !(depth < *bestDepth) : !(depth > *bestDepth)) return false;
        *bestDepth = depth;
        *triangleIndex = t;
        for (int k = 0; k < CoordinateCount; ++k) {
            hitPoint[k] = 0.0;
            for (int c = 0; c < 3; ++c) hitPoint[k] += w[c] * model(triangles[t][c])[k];
        }
        return true;
    }
    return false;
}
