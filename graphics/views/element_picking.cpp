// The element hit test of the view picking and the searches of the render face list.
#include "graphics/views/element_picking.h"

#include "attributes/records/property_kinds.h"
#include "geometry/geometry_kernel.h"
#include "geometry/point_in_shape.h"
#include "graphics/rendering/face_triangles.h"
#include "graphics/rendering/render_faces.h"
#include "model/model_records.h"
#include "platform/keys_and_time.h"
#include "results/member_section_results.h"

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
        for (int k = 0; k < analysisSetup.CoordinateCount; ++k) {
            hitPoint[k] = 0.0;
            for (int c = 0; c < 3; ++c) hitPoint[k] += w[c] * model(triangles[t][c])[k];
        }
        return true;
    }
    return false;
}

namespace {

bool outsideBounds(const RenderFace* face, const double p[2]) {
    return p[0] > face->screenMax[0] || p[0] < face->screenMin[0] || p[1] > face->screenMax[1] ||
           p[1] < face->screenMin[1];
}

}  // namespace

// The face nearest the viewer under the pixel; the surface plot's faces keep no screen
// bounds, so they are not tried against them.
static RenderFace* frontFaceOfListAtScreenPoint(RenderFace* const* faces, int32_t faceCount, bool useBounds,
                                                const int16_t point[2], double weights[3]) {
    const double p[2] = {(double)point[0], (double)point[1]};
    double bestDepth = -1e29;
    RenderFace* found = nullptr;
    for (int32_t f = 0; f < faceCount; ++f) {
        RenderFace* face = faces[f];
        if (useBounds && outsideBounds(face, p)) continue;
        const double* a = face->vertices[0]->screenCoordinates;
        const double* b = face->vertices[1]->screenCoordinates;
        const double* c = face->vertices[2]->screenCoordinates;
        double w[3];
        if (!computeBarycentricCoordinates(a, b, c, p, w)) continue;
        double depth = w[0] * a[2] + w[1] * b[2] + w[2] * c[2];
        if (depth <= bestDepth) continue;
        bestDepth = depth;
        found = face;
        for (int k = 0; k < 3; ++k) weights[k] = w[k];
    }
    return found;
}

RenderFace* findFrontRenderFaceAtScreenPoint(const int16_t point[2], double weights[3]) {
    return frontFaceOfListAtScreenPoint(renderFaceList.faces, renderFaceList.faceCount, true, point, weights);
}

RenderFace* findRenderFaceAtModelPoint(const double point[2], double weights[3]) {
    for (int32_t f = 0; f < renderFaceList.faceCount; ++f) {
        RenderFace* face = renderFaceList.faces[f];
        if (outsideBounds(face, point)) continue;
        if (computeBarycentricCoordinates(face->vertices[0]->coordinates, face->vertices[1]->coordinates,
                                          face->vertices[2]->coordinates, point, weights))
            return face;
    }
    return nullptr;
}

RenderFace* findFrontSurfacePlotFaceAtPoint(const int16_t point[2], double weights[3]) {
    return frontFaceOfListAtScreenPoint(surfacePlotFaceList.faces, surfacePlotFaceList.faceCount, false, point, weights);
}

bool evaluatePlotValueAtPoint(const int16_t point[2], double* value) {
    double w[3];
    const RenderFace* face = findFrontSurfacePlotFaceAtPoint(point, w);
    if (!face) return false;
    if (!memberSectionMode) {
        *value = w[0] * face->vertexValues[0] + w[1] * face->vertexValues[1] + w[2] * face->vertexValues[2];
        return true;
    }
    // Only a member's solid has section points to read.
    if (!face->element || !(isLineElementProperty(face->element, 1) || isEmbeddedProperty(face->element, 1)))
        return false;
    *value = evaluateSectionResultInTriangle(face, w);
    updateFrameSectionPanelAtPoint(face, w);
    return true;
}
