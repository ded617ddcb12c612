// A curve bounding a surface mesh must share the surface's nodes, or the mesh and the
// curve's line elements would not be joined. A curve node far from the mesh is no twin of
// one of its nodes: pulling it over would move the curve and could fold its elements.
#include "mesh/curve_snapping.h"

#include "geometry/vector_math.h"
#include "mesh/node_coalescing.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"

#include <unordered_map>
#include <unordered_set>

namespace {

Node* nearestNode(const SurfaceMesh* surface, const Node* node) {
    Node* best = nullptr;
    double bestDistance = 1e29;
    for (int32_t i = 0; i < surface->nodeCount; i++) {
        const double d = computeDistance(surface->nodes[i]->coordinates, node->coordinates);
        if (d < bestDistance) bestDistance = d, best = surface->nodes[i];
    }
    return best;
}

void replaceInSegment(Curve* s, const std::unordered_map<const Node*, Node*>& replacement) {
    auto follow = [&](Node*& n) {
        auto it = n ? replacement.find(n) : replacement.end();
        if (it != replacement.end()) n = it->second;
    };
    for (int32_t i = 0; i < s->nodeCount; i++) follow(s->nodes[i]);
    for (int32_t e = 0; e < s->lineElementCount; e++)
        if (Element* element = s->lineElements[e])
            for (int32_t k = 0; k < element->nodeCount; k++) follow(element->nodes[k]);
    for (int32_t p = 0; p < s->seedPointCount; p++) {
        SeedPoint* seed = s->seedPoints[p];
        if (!seed || !seed->node || !replacement.count(seed->node)) continue;
        follow(seed->node);
        for (int k = 0; k < 3; k++) seed->coordinates[k] = seed->node->coordinates[k];
    }
}

}  // namespace

int32_t snapCurveNodesToSurfaceMesh(int32_t surfaceIndex) {
    if (isLineElementModel() || surfaceIndex < 0 || surfaceIndex >= modelTables.surfaceMeshCount) return 0;
    SurfaceMesh* surface = modelTables.surfaceMeshTable[surfaceIndex];
    if (!surface || surface->nodeCount == 0) return 0;
    const double tolerance = nodeAbsorption().absorptionTolerance;
    const std::unordered_set<const Node*> own(surface->nodes, surface->nodes + surface->nodeCount);
    std::unordered_map<const Node*, Node*> replacement;
    for (int16_t c = 0; c < surface->curveCount; c++)
        for (Curve* s = surface->curves[c]; s; s = s->next)
            for (int32_t i = 0; i < s->nodeCount; i++) {
                const Node* old = s->nodes[i];
                if (!old || own.count(old) || replacement.count(old)) continue;
                Node* nearest = nearestNode(surface, old);
                if (nearest && isSamePoint(nearest->coordinates, old->coordinates, tolerance)) replacement[old] = nearest;
            }
    if (replacement.empty()) return 0;
    for (int16_t c = 0; c < surface->curveCount; c++)
        for (Curve* s = surface->curves[c]; s; s = s->next) replaceInSegment(s, replacement);
    return (int32_t)replacement.size();
}
