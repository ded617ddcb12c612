// Automatic 2-D meshing of the model's regions: the picked curves become the mesher's
// boundary, and a successful run becomes a new surface mesh bounded by those curves.
// The model is touched only after the mesher succeeded, so a refusal changes nothing.
// LEAST: the commit builds the surface mesh here; the generated-mesh work lists and their
// commit of the mesh framework take it over when they arrive.
#include "mesh/auto_meshing.h"

#include "geometry/vector_math.h"
#include "mesh/mesh_regions.h"
#include "mesh/region_mesh_records.h"
#include "mesh/region_mesher.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"
#include "shell/document_commands.h"

#include <unordered_map>
#include <vector>

SurfaceMesh* lastAutoMeshedSurface = nullptr;

void resetMappedRegions() { lastAutoMeshedSurface = nullptr; }

namespace {

// The nodes of a curve and its linked segments, each joint once.
std::vector<Node*> chainNodesOf(const Curve* curve) {
    std::vector<Node*> nodes;
    for (const Curve* s = curve; s; s = s->next)
        for (int32_t i = 0; i < s->nodeCount; ++i)
            if (nodes.empty() || nodes.back() != s->nodes[i]) nodes.push_back(s->nodes[i]);
    return nodes;
}

void loadRegionCurves(Curve* const* curves, int32_t count) {
    finishRegionMeshRun();
    std::unordered_map<Node*, RegionNode*> known;
    for (int32_t c = 0; c < count; ++c) {
        RegionCurve regionCurve{};
        regionCurve.divisionFixed = curves[c]->inUse;
        for (Node* node : chainNodesOf(curves[c])) {
            RegionNode*& mapped = known[node];
            if (!mapped) {
                mapped = createRegionNode(node->coordinates);
                mapped->modelNode = node;
            }
            regionCurve.nodes.push_back(mapped);
        }
        regionCurves.push_back(regionCurve);
    }
}

SurfaceMesh* commitRegionMesh(Curve* const* curves, int32_t count) {
    std::unordered_map<RegionNode*, Node*> made;
    auto modelNodeOf = [&](RegionNode* n) {
        if (n->modelNode) return n->modelNode;
        Node*& node = made[n];
        if (!node) node = addNodeAt(n->coordinates);
        return node;
    };
    SurfaceMesh* surface = createSurfaceMeshRecord();
    const auto& elements = regionMeshLists.elements;
    surface->elementCount = static_cast<int32_t>(elements.size());
    surface->elements = allocateArray<Element*>(surface->elementCount);
    for (size_t e = 0; e < elements.size(); ++e) {
        Element* element = createElementRecord(elements[e]->nodeCount, 2);
        for (int32_t k = 0; k < elements[e]->nodeCount; ++k) element->nodes[k] = modelNodeOf(elements[e]->nodes[k]);
        surface->elements[e] = element;
    }
    const auto& used = regionMeshLists.usedNodes;
    surface->nodeCount = static_cast<int32_t>(used.size());
    surface->nodes = allocateArray<Node*>(surface->nodeCount);
    for (size_t i = 0; i < used.size(); ++i) surface->nodes[i] = modelNodeOf(used[i]);
    const auto& edges = regionMeshLists.edges;
    surface->edgeCount = static_cast<int32_t>(edges.size());
    surface->edges = allocateArray<SurfaceEdge>(surface->edgeCount);
    for (size_t i = 0; i < edges.size(); ++i)
        surface->edges[i] = SurfaceEdge{{modelNodeOf(edges[i]->first), modelNodeOf(edges[i]->second)}, 0};
    surface->curveCount = static_cast<int16_t>(count);
    surface->curves = allocateArray<Curve*>(count);
    for (int32_t c = 0; c < count; ++c) {
        surface->curves[c] = curves[c];
        curves[c]->inUse = 1;
    }
    surface->visible = surface->shown = 1;
    appendSurfaceMesh(surface);
    return surface;
}

}  // namespace

bool autoMeshCurves(Curve* const* curves, int32_t count, bool silent) {
    int16_t shape = autoMeshElementShape;
    loadRegionCurves(curves, count);
    bool meshed = count > 0 && meshRegionBySubdivision();
    if (count == 0) reportNotice("Invalid curve boundary number!");
    if (meshed) {
        lastAutoMeshedSurface = commitRegionMesh(curves, count);
        for (int32_t c = 0; c < count; ++c) curves[c]->selected = 0;
        modelModifiedFlag = 1;
        if (!silent) clearRegionSelection();
    }
    if (!silent && multipleRegionsFlag) reportNotice("Multiple regions cannot be meshed simultaneously.");
    finishRegionMeshRun();
    autoMeshElementShape = shape;
    return meshed;
}

bool autoMeshSelectedRegion(bool silent) { return autoMeshCurves(pickedCurveList, pickedCurveCount, silent); }
