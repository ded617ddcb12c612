// The coincidence grid behind the merged node searches of the model tables while a
// command places many nodes.
#include "geometry/node_merge_grid.h"

#include "geometry/coincidence_grid.h"
#include "geometry/vector_math.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <deque>

namespace {

// A copy of each node's place (axes past the coordinate count at 0, as the comparison
// ignores them) with its table position; a candidate is checked again on the live node
// with the live tolerance, so the lowest coincident position wins as in the scan.
struct NodeMergeEntry {
    double coordinates[3];
    Node* node;
    int32_t position;
};

int32_t findCoincidentNodeInGrid(NodeMergeLookup* self, const Node* node, int32_t first);

struct NodeMergeGrid : NodeMergeLookup {
    double tolerance;
    int16_t coordinateCount;
    std::deque<NodeMergeEntry> entries;
    CoincidenceGrid<NodeMergeEntry> grid;
    explicit NodeMergeGrid(double t)
        : NodeMergeLookup{findCoincidentNodeInGrid}, tolerance(t), coordinateCount(analysisSetup.CoordinateCount), grid(t) {}
};

void placeForLookup(const double* from, double* to) {
    for (int k = 0; k < 3; k++) to[k] = k < analysisSetup.CoordinateCount ? from[k] : 0.0;
}

bool isGridInStep(const NodeMergeGrid& lookup) {
    const size_t n = lookup.entries.size();
    if (n > (size_t)modelTables.nodeCount || lookup.tolerance != CoincidenceTolerance ||
        lookup.coordinateCount != analysisSetup.CoordinateCount)
        return false;
    return n == 0 || modelTables.nodeTable[n - 1] == lookup.entries.back().node;
}

// Takes in the nodes added since; starts again when the table shrank, its last indexed
// node is another, or the tolerance or the coordinate count changed.
NodeMergeGrid* bringGridUpToDate(NodeMergeGrid* lookup) {
    if (!isGridInStep(*lookup)) {
        delete lookup;
        lookup = new NodeMergeGrid(CoincidenceTolerance);
        modelTables.nodeMergeLookup = lookup;
    }
    for (int32_t i = (int32_t)lookup->entries.size(); i < modelTables.nodeCount; i++) {
        NodeMergeEntry entry{{0, 0, 0}, modelTables.nodeTable[i], i};
        placeForLookup(entry.node->coordinates, entry.coordinates);
        lookup->entries.push_back(entry);
        lookup->grid.add(&lookup->entries.back());
    }
    return lookup;
}

int32_t findCoincidentNodeInGrid(NodeMergeLookup* self, const Node* node, int32_t first) {
    NodeMergeGrid* lookup = bringGridUpToDate(static_cast<NodeMergeGrid*>(self));
    double place[3];
    placeForLookup(node->coordinates, place);
    int32_t lowest = modelTables.nodeCount;
    lookup->grid.find(place, [&](const NodeMergeEntry* entry) {
        const Node* candidate = entry->node;
        if (entry->position >= first && entry->position < lowest && !candidate->excludedFromMerge &&
            isSamePoint(candidate->coordinates, node->coordinates, CoincidenceTolerance))
            lowest = entry->position;
        return false;
    });
    return lowest;
}

}  // namespace

NodeMergeGridScope::NodeMergeGridScope() : previous(modelTables.nodeMergeLookup) {
    modelTables.nodeMergeLookup = new NodeMergeGrid(CoincidenceTolerance);
}

// The grid may have been started again under another address since.
NodeMergeGridScope::~NodeMergeGridScope() {
    delete static_cast<NodeMergeGrid*>(modelTables.nodeMergeLookup);
    modelTables.nodeMergeLookup = previous;
}

void refreshNodeMergeGrid() {
    if (!modelTables.nodeMergeLookup) return;
    delete static_cast<NodeMergeGrid*>(modelTables.nodeMergeLookup);
    modelTables.nodeMergeLookup = new NodeMergeGrid(CoincidenceTolerance);
}
