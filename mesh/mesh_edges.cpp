// Edge lists of generated elements. Each side is looked up among the neighbours of its
// lower-numbered end only, so building stays linear in the number of sides.
#include "mesh/mesh_edges.h"

#include "mesh/region_mesh_records.h"

#include <cstddef>
#include <vector>

namespace {

constexpr size_t initialListRoom = 4000;

struct SideIndex {
    std::vector<std::vector<std::pair<RegionNode*, MeshEdge*>>> neighbours;

    SideIndex() {
        std::vector<RegionNode*>& table = regionMeshLists.nodeTable;
        for (size_t i = 0; i < table.size(); ++i) table[i]->workIndex = static_cast<int32_t>(i);
        neighbours.resize(table.size());
    }
    static void order(RegionNode*& a, RegionNode*& b) {
        if (a->workIndex > b->workIndex) std::swap(a, b);
    }
    MeshEdge* find(RegionNode* low, RegionNode* high) {
        for (auto& entry : neighbours[low->workIndex])
            if (entry.first == high) return entry.second;
        return nullptr;
    }
    void add(RegionNode* low, RegionNode* high, MeshEdge* edge) { neighbours[low->workIndex].push_back({high, edge}); }
};

// Appends an edge for every side not in the index; a side found there is marked shared when asked.
void addElementSides(RegionElement* const* elements, int32_t first, int32_t end, SideIndex& index, bool markShared) {
    for (int32_t e = first; e < end; ++e) {
        const RegionElement* element = elements[e];
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            RegionNode* a = element->nodes[k];
            RegionNode* b = element->nodes[(k + 1) % element->nodeCount];
            SideIndex::order(a, b);
            if (MeshEdge* known = index.find(a, b)) {
                if (markShared) known->mark = 1;
                continue;
            }
            MeshEdge* edge = createMeshEdge(a, b);
            regionMeshLists.edges.push_back(edge);
            index.add(a, b, edge);
        }
    }
}

}  // namespace

void buildMeshEdges(RegionElement* const* elements, int32_t first, int32_t end) {
    SideIndex index;
    for (MeshEdge* edge : regionMeshLists.edges) {
        RegionNode* a = edge->first;
        RegionNode* b = edge->second;
        SideIndex::order(a, b);
        index.add(a, b, edge);
    }
    addElementSides(elements, first, end, index, false);
}

void buildEdgesMarkingSharedSides(RegionElement* const* elements, int32_t first, int32_t end) {
    SideIndex index;
    addElementSides(elements, first, end, index, true);
}

bool isEdgeOfNodes(const RegionNode* a, const RegionNode* b, const MeshEdge* edge) {
    return (edge->first == a && edge->second == b) || (edge->first == b && edge->second == a);
}

bool isSameEdge(const MeshEdge* a, const MeshEdge* b) { return isEdgeOfNodes(a->first, a->second, b); }

void prepareMeshWorkLists() {
    regionMeshLists.elements.clear();
    regionMeshLists.elements.reserve(initialListRoom);
    regionMeshLists.edges.clear();
    regionMeshLists.edges.reserve(initialListRoom);
    regionMeshLists.usedNodes.clear();
}
