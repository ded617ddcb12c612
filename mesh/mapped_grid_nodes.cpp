// Candidate nodes of the grid generators, hashed by cell.
#include "mesh/mapped_grid_nodes.h"

#include "geometry/vector_math.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <cmath>

GridNodeFinder::GridNodeFinder() : size_(CoincidenceTolerance > 0 ? 2 * CoincidenceTolerance : 1e-9) {
    if (identifyExistingNodes) {
        for (int32_t i = 0; i < modelTables.nodeCount; i++) add(modelTables.nodeTable[i]);
        return;
    }
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int32_t i = 0; i < s->nodeCount; i++)
                if (s->nodes[i]) add(s->nodes[i]);
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; m++) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        for (int32_t i = 0; i < surface->nodeCount; i++)
            if (surface->nodes[i]) add(surface->nodes[i]);
    }
}

void GridNodeFinder::cellOf(const double* p, int64_t cell[3]) const {
    for (int k = 0; k < 3; k++) cell[k] = (int64_t)std::floor(p[k] / size_);
}

int64_t GridNodeFinder::keyOf(const int64_t cell[3]) const {
    return cell[0] * 73856093LL ^ cell[1] * 19349663LL ^ cell[2] * 83492791LL;
}

void GridNodeFinder::add(Node* node) {
    int64_t cell[3];
    cellOf(node->coordinates, cell);
    cells_[keyOf(cell)].push_back(node);
}

Node* GridNodeFinder::find(const double* coordinates) const {
    int64_t cell[3];
    cellOf(coordinates, cell);
    // A point within the tolerance per axis lies in this cell or a neighbouring one; of
    // several matches the one added first is taken.
    Node* best = nullptr;
    for (int64_t dx = -1; dx <= 1; dx++)
        for (int64_t dy = -1; dy <= 1; dy++)
            for (int64_t dz = -1; dz <= 1; dz++) {
                int64_t near[3] = {cell[0] + dx, cell[1] + dy, cell[2] + dz};
                auto found = cells_.find(keyOf(near));
                if (found == cells_.end()) continue;
                for (Node* node : found->second)
                    if (isSamePoint(node->coordinates, coordinates, CoincidenceTolerance) &&
                        (!best || node->index < best->index))
                        best = node;
            }
    return best;
}

Node* GridNodeFinder::take(const double* coordinates) {
    if (Node* node = find(coordinates)) return node;
    Node* node = addNodeAt(coordinates);
    add(node);
    return node;
}
