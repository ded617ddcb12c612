// Candidate nodes of the grid generators, hashed by cell.
#include "mesh/mapped_grid_nodes.h"

#include "geometry/vector_math.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <cmath>
#include <unordered_set>

GridNodeFinder::GridNodeFinder()
    : size_(CoincidenceTolerance > 0 ? 2 * CoincidenceTolerance : 1e-9), heads_((size_t)modelTables.nodeCount) {
    entries_.reserve((size_t)modelTables.nodeCount + 16);
    nextInCell_.reserve((size_t)modelTables.nodeCount + 16);
    if (identifyExistingNodes) {
        // Every node but those inside a volume mesh (on no curve and no surface mesh): a new
        // mesh that met one would be tied to the volume's interior.
        std::unordered_set<const Node*> onBoundary, inVolume;
        for (int32_t c = 0; c < modelTables.curveCount; c++)
            for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
                for (int32_t i = 0; i < s->nodeCount; i++) onBoundary.insert(s->nodes[i]);
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; m++) {
            const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
            onBoundary.insert(surface->nodes, surface->nodes + surface->nodeCount);
        }
        for (int32_t v = 0; v < modelTables.volumeMeshCount; v++) {
            const VolumeMesh* volume = modelTables.volumeMeshTable[v];
            for (int32_t i = 0; i < volume->nodeCount; i++)
                if (!onBoundary.count(volume->nodes[i])) inVolume.insert(volume->nodes[i]);
        }
        for (int32_t i = 0; i < modelTables.nodeCount; i++)
            if (!inVolume.count(modelTables.nodeTable[i])) add(modelTables.nodeTable[i]);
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

GridNodeFinder::GridNodeFinder(OwnNodesOnly)
    : size_(CoincidenceTolerance > 0 ? 2 * CoincidenceTolerance : 1e-9), heads_((size_t)16) {}

void GridNodeFinder::cellOf(const double* p, int64_t cell[3]) const {
    for (int k = 0; k < 3; k++) cell[k] = (int64_t)std::floor(p[k] / size_);
}

int64_t GridNodeFinder::keyOf(const int64_t cell[3]) const {
    return cell[0] * 73856093LL ^ cell[1] * 19349663LL ^ cell[2] * 83492791LL;
}

void GridNodeFinder::add(Node* node) {
    int64_t cell[3];
    cellOf(node->coordinates, cell);
    int32_t& head = heads_.at(keyOf(cell), -1);
    entries_.push_back(node);
    nextInCell_.push_back(head);
    head = (int32_t)entries_.size() - 1;
}

Node* GridNodeFinder::find(const double* coordinates) const {
    int64_t cell[3];
    cellOf(coordinates, cell);
    // A point within the tolerance per axis lies in this cell or in the neighbour on the
    // side of the cell's half it lies in (the cells are twice the tolerance wide); of
    // several matches the one made first is taken.
    int64_t from[3], to[3];
    for (int k = 0; k < 3; k++) {
        const double place = coordinates[k] / size_ - (double)cell[k];
        from[k] = place < 0.5 + 1e-6 ? cell[k] - 1 : cell[k];
        to[k] = place > 0.5 - 1e-6 ? cell[k] + 1 : cell[k];
    }
    Node* best = nullptr;
    for (int64_t x = from[0]; x <= to[0]; x++)
        for (int64_t y = from[1]; y <= to[1]; y++)
            for (int64_t z = from[2]; z <= to[2]; z++) {
                int64_t near[3] = {x, y, z};
                const int32_t* found = heads_.find(keyOf(near));
                if (!found) continue;
                for (int32_t e = *found; e >= 0; e = nextInCell_[(size_t)e]) {
                    Node* node = entries_[(size_t)e];
                    if (isSamePoint(node->coordinates, coordinates, CoincidenceTolerance) &&
                        (!best || node->index < best->index))
                        best = node;
                }
            }
    return best;
}

Node* GridNodeFinder::take(const double* coordinates) {
    if (Node* node = find(coordinates)) return node;
    Node* node = addNodeAt(coordinates);
    add(node);
    return node;
}
