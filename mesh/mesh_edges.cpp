// Edge lists of generated elements. Each side is looked up among the neighbours of its
// lower-numbered end only, so building stays linear in the number of sides.
#include "mesh/mesh_edges.h"

#include "geometry/vector_math.h"
#include "mesh/region_mesh_records.h"
#include "mesh/region_mesher.h"
#include "model/model_records.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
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

bool isEdgeAtNodePositions(const RegionNode* a, const RegionNode* b, const MeshEdge* edge) {
    auto at = [](const RegionNode* n, const RegionNode* m) {
        return isSamePoint(n->coordinates, m->coordinates, CoincidenceTolerance);
    };
    return (at(a, edge->first) && at(b, edge->second)) || (at(a, edge->second) && at(b, edge->first));
}

SurfaceMesh* collectSurfaceMeshElementTriples(SurfaceMesh* surface) {
    std::vector<SeedPoint*> listed;
    std::unordered_set<SeedPoint*> seen;
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        const Element* element = surface->elements[e];
        for (int32_t k = 0; element && k < 3 * element->triangleCount; ++k) {
            SeedPoint* point = element->triangles[k];
            if (point && seen.insert(point).second) listed.push_back(point);
        }
    }
    for (int32_t i = 0; surface->facetPoints && i < surface->facetPointCount; ++i)
        if (!seen.count(surface->facetPoints[i])) freeBlock(surface->facetPoints[i]);
    freeBlock(surface->facetPoints);
    surface->facetPointCount = static_cast<int32_t>(listed.size());
    surface->facetPoints = allocateArray<SeedPoint*>(surface->facetPointCount);
    for (size_t i = 0; i < listed.size(); ++i) surface->facetPoints[i] = listed[i];
    return surface;
}

bool keepsNodeConnectionLimit(RegionElement* const* elements, int32_t count) {
    std::unordered_map<const RegionNode*, std::unordered_set<const RegionNode*>> joined;
    for (int32_t e = 0; e < count; ++e) {
        const RegionElement* element = elements[e];
        // The corners of a quadratic element are every other node.
        int step = element->nodeCount == 6 || element->nodeCount == 8 ? 2 : 1;
        int n = element->nodeCount;
        for (int k = 0; k < n; k += step) {
            const RegionNode* a = element->nodes[k];
            const RegionNode* b = element->nodes[(k + step) % n];
            joined[a].insert(b), joined[b].insert(a);
        }
    }
    for (const auto& [node, others] : joined)
        if (static_cast<int32_t>(others.size()) > nodeConnectionLimit) {
            reportNotice("Node connection exceeds the limit.");
            return false;
        }
    return true;
}

bool isBoundarySegment(const RegionNode* a, const RegionNode* b) {
    const size_t step = autoMeshElementOrder == 1 ? 1 : 2;
    for (const RegionCurve& curve : regionCurves)
        for (size_t i = 0; i + step < curve.nodes.size(); i += step) {
            const RegionNode* p = curve.nodes[i];
            const RegionNode* q = curve.nodes[i + step];
            if ((p == a && q == b) || (p == b && q == a)) return true;
        }
    return false;
}
