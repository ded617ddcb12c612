// A curve bounding a surface mesh must share the surface's nodes, or the mesh and the
// curve's line elements would not be joined.
#include "shell/boundary_snapping.h"

#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"

#include <unordered_set>

namespace {

Node* nearestNode(const SurfaceMesh* surface, const Node* node) {
    Node* best = nullptr;
    double bestDistance = 1e300;
    for (int32_t i = 0; i < surface->nodeCount; i++) {
        const double* p = surface->nodes[i]->coordinates;
        double d = 0;
        for (int k = 0; k < 3; k++) d += (p[k] - node->coordinates[k]) * (p[k] - node->coordinates[k]);
        if (d < bestDistance) bestDistance = d, best = surface->nodes[i];
    }
    return best;
}

}  // namespace

void snapBoundaryCurvesToSurfaceNodes(int32_t surfaceIndex) {
    if (isLineElementModel() || surfaceIndex < 0 || surfaceIndex >= modelTables.surfaceMeshCount) return;
    SurfaceMesh* surface = modelTables.surfaceMeshTable[surfaceIndex];
    if (!surface || surface->nodeCount == 0) return;
    std::unordered_set<const Node*> own(surface->nodes, surface->nodes + surface->nodeCount);
    for (int16_t c = 0; c < surface->curveCount; c++)
        for (Curve* s = surface->curves[c]; s; s = s->next)
            for (int32_t i = 0; i < s->nodeCount; i++) {
                Node* old = s->nodes[i];
                if (!old || own.count(old)) continue;
                Node* replacement = nearestNode(surface, old);
                s->nodes[i] = replacement;
                for (int32_t e = 0; e < s->lineElementCount; e++) {
                    Element* element = s->lineElements[e];
                    for (int32_t k = 0; element && k < element->nodeCount; k++)
                        if (element->nodes[k] == old) element->nodes[k] = replacement;
                }
                for (int32_t p = 0; p < s->seedPointCount; p++) {
                    SeedPoint* seed = s->seedPoints[p];
                    if (!seed || seed->node != old) continue;
                    seed->node = replacement;
                    for (int k = 0; k < 3; k++) seed->coordinates[k] = replacement->coordinates[k];
                }
            }
}
