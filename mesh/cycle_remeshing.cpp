// The old mesh is read (sizes, centroids, curve node sets) before any of it goes; the curves
// stay, so that curve and surface load targets and curve boundary sets need no transfer.
#include "mesh/cycle_remeshing.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/remesh_targets.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/loads.h"
#include "geometry/curve_chains.h"
#include "geometry/usage_marks.h"
#include "geometry/vector_math.h"
#include "mesh/auto_meshing.h"
#include "mesh/curve_division.h"
#include "mesh/region_mesh_records.h"
#include "mesh/region_subdivision.h"
#include "mesh/surface_meshing.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/reporting.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace {

struct OldNode {
    std::array<double, 3> at;
    BoundarySet* set;
};

// A curve chain before it is divided again: its distinct nodes in order along it.
struct OldChain {
    Curve* chain;
    std::vector<OldNode> nodes;
    std::vector<double> arcs, sizes;
};

struct OldSurface {
    SurfaceMesh record;                 // the fields a remade mesh keeps (name, sets, layer)
    std::vector<Curve*> curves;
    std::vector<std::array<double, 3>> centroids;
    std::vector<PropertySet*> sets;
    // The old mesh as the mesher's background: its nodes carry the wanted sizes.
    std::vector<RegionNode> backgroundNodes;
    std::vector<RegionElement> backgroundElements;
};

void readBackground(const SurfaceMesh* surface, const std::vector<double>& sizes, OldSurface* old) {
    std::map<const Node*, size_t> at;
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        const Element* element = surface->elements[e];
        for (int32_t k = 0; k < element->nodeCount; ++k) at.emplace(element->nodes[k], at.size());
    }
    old->backgroundNodes.assign(at.size(), RegionNode{});
    for (const auto& [node, i] : at) {
        RegionNode& r = old->backgroundNodes[i];
        std::copy(node->coordinates, node->coordinates + 3, r.coordinates);
        r.targetSpacing = node->index >= 0 && node->index < (int32_t)sizes.size() ? sizes[node->index] : 0.0;
    }
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        const Element* element = surface->elements[e];
        if (element->nodeCount != 3 && element->nodeCount != 4 && element->nodeCount != 6 && element->nodeCount != 8) continue;
        RegionElement r{};
        r.nodeCount = (int8_t)element->nodeCount;
        for (int32_t k = 0; k < element->nodeCount; ++k) r.nodes[k] = &old->backgroundNodes[at[element->nodes[k]]];
        old->backgroundElements.push_back(r);
    }
}

OldChain readChain(Curve* chain, const std::vector<double>& sizes) {
    OldChain old{chain, {}, {}, {}};
    double arc = 0.0;
    const Node* before = nullptr;
    for (Node* n : collectCurveChainNodes(chain)) {
        if (before) arc += computeDistance(before->coordinates, n->coordinates);
        old.nodes.push_back({{n->coordinates[0], n->coordinates[1], n->coordinates[2]}, n->boundarySet});
        old.arcs.push_back(arc);
        old.sizes.push_back(n->index >= 0 && n->index < (int32_t)sizes.size() ? sizes[n->index] : 0.0);
        before = n;
    }
    return old;
}

bool divideChainForSizes(const OldChain& old) {
    if (old.nodes.size() < 2) {
        reportNotice("The base surface has undivided curves.");
        return true;
    }
    double length = computeCurveChainLength(old.chain), chord = old.arcs.back();
    std::vector<double> points = computeCurveDivisionsBySize(old.arcs, old.sizes, chord);
    std::vector<double> positions{0.0};
    for (double p : points) positions.push_back(chord > 0.0 ? p * length / chord : p);
    positions.back() = length;
    return divideCurveChainAtPositions(old.chain, positions.data(), (int32_t)points.size());
}

// The end nodes keep their sets; the inner nodes take the set most of the old inner nodes
// had (none when that wins), and an old inner node of another set gives it to its nearest new node.
void transferChainBoundarySets(const OldChain& old) {
    std::vector<Node*> fresh = collectCurveChainNodes(old.chain);
    if (fresh.empty() || old.nodes.empty()) return;
    std::vector<std::pair<BoundarySet*, int32_t>> counts;
    for (size_t i = 1; i + 1 < old.nodes.size(); ++i) {
        auto at = std::find_if(counts.begin(), counts.end(), [&](auto& c) { return c.first == old.nodes[i].set; });
        if (at == counts.end()) counts.push_back({old.nodes[i].set, 1});
        else ++at->second;
    }
    BoundarySet* most = nullptr;
    int32_t best = 0;
    for (auto& [set, count] : counts)
        if (count > best) best = count, most = set;
    for (Node* n : fresh) n->boundarySet = most;
    for (size_t i = 1; i + 1 < old.nodes.size(); ++i) {
        if (old.nodes[i].set == most) continue;
        Node probe{};
        std::copy(old.nodes[i].at.begin(), old.nodes[i].at.end(), probe.coordinates);
        if (Node* nearest = findNearestNode(&probe, fresh.data(), (int32_t)fresh.size())) nearest->boundarySet = old.nodes[i].set;
    }
    fresh.front()->boundarySet = old.nodes.front().set;
    fresh.back()->boundarySet = old.nodes.back().set;
}

void assignNearestProperties(const OldSurface& old, SurfaceMesh* surface) {
    if (old.sets.empty() || !surface) return;
    bool uniform = std::all_of(old.sets.begin(), old.sets.end(), [&](PropertySet* s) { return s == old.sets[0]; });
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        Element* element = surface->elements[e];
        if (uniform) {
            element->propertySet = old.sets[0];
            continue;
        }
        double at[3];
        computeElementCentroid(element, at);
        double best = 1e29;
        for (size_t o = 0; o < old.centroids.size(); ++o) {
            double d = computeDistance(at, old.centroids[o].data());
            if (d < best) best = d, element->propertySet = old.sets[o];
        }
    }
}

bool isElementTarget(int16_t kind) {
    return kind == loadObjectLineElements || kind == loadObjectSurfaceElements || kind == loadObjectVolumeElements;
}

}  // namespace

bool remeshRegionsForNextCycle() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    std::vector<double> sizes =
        computeNodeTargetSizes(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, modelTables.nodeCount);
    std::vector<OldSurface> surfaces;
    std::vector<OldChain> chains;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        OldSurface old;
        old.record = *surface;
        old.curves.assign(surface->curves, surface->curves + surface->curveCount);
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            std::array<double, 3> c;
            computeElementCentroid(surface->elements[e], c.data());
            old.centroids.push_back(c);
            old.sets.push_back(surface->elements[e]->propertySet);
        }
        readBackground(surface, sizes, &old);
        for (Curve* curve : old.curves)
            if (std::none_of(chains.begin(), chains.end(), [&](const OldChain& c) { return c.chain == curve; }))
                chains.push_back(readChain(curve, sizes));
        surfaces.push_back(std::move(old));
    }
    // Node loads go to the nearest node of the new mesh; element loads cannot follow.
    std::map<LoadSet*, std::vector<std::array<double, 3>>> nodeTargets;
    // Region loads go to the remade mesh of the same position.
    std::map<LoadSet*, std::vector<int32_t>> surfaceTargets;
    for (int16_t i = 0; i < attributeSetTables.loadSetCount; ++i) {
        LoadSet* set = attributeSetTables.loadSetTable[i];
        if (isElementTarget(set->objectKind) && set->objectCount > 0) {
            reportNotice("Load should be assigned to region instead of element for adaptive analysis");
            set->objectCount = 0;
        } else if (set->objectKind == loadObjectSurfaces) {
            for (int32_t k = 0; k < set->objectCount; ++k)
                for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
                    if (set->objects[k] == modelTables.surfaceMeshTable[s]) surfaceTargets[set].push_back(s);
        } else if (set->objectKind == loadObjectNodes) {
            for (int32_t k = 0; k < set->objectCount; ++k) {
                const Node* n = static_cast<const Node*>(set->objects[k]);
                nodeTargets[set].push_back({n->coordinates[0], n->coordinates[1], n->coordinates[2]});
            }
        }
    }

    // The meshes go but not their curves (deleting a mesh by command frees the curves no mesh uses).
    std::vector<SurfaceMesh*> gone(modelTables.surfaceMeshTable, modelTables.surfaceMeshTable + modelTables.surfaceMeshCount);
    for (size_t s = 0; s < gone.size(); ++s) modelTables.surfaceMeshTable[s] = nullptr;
    modelTables.surfaceMeshCount = 0;
    for (SurfaceMesh* surface : gone) destroySurfaceMesh(surface);
    for (const OldChain& old : chains) {
        if (!divideChainForSizes(old)) return false;
        transferChainBoundarySets(old);
    }
    int16_t shape = autoMeshElementShape;
    autoMeshElementShape = 1;
    bool meshed = true;
    std::vector<SurfaceMesh*> remade;
    for (OldSurface& old : surfaces) {
        // The cuts inside the region follow the sizes the old mesh asks for.
        backgroundElements.clear();
        for (RegionElement& e : old.backgroundElements) backgroundElements.push_back(&e);
        backgroundRemeshFlag = backgroundElements.empty() ? 0 : 1;
        bool made = autoMeshCurves(old.curves.data(), (int32_t)old.curves.size(), true);
        backgroundRemeshFlag = 0;
        backgroundElements.clear();
        if (!made) {
            meshed = false;
            break;
        }
        SurfaceMesh* surface = lastAutoMeshedSurface;
        assignNearestProperties(old, surface);
        std::copy(old.record.name, old.record.name + sizeof old.record.name, surface->name);
        surface->boundarySet = old.record.boundarySet;
        surface->localAxisSet = old.record.localAxisSet;
        surface->layer = old.record.layer;
        std::copy(old.record.propertySets, old.record.propertySets + 2, surface->propertySets);
        std::copy(old.record.propertyFlags, old.record.propertyFlags + 2, surface->propertyFlags);
        remade.push_back(surface);
    }
    autoMeshElementShape = shape;
    for (auto& [set, positions] : surfaceTargets) {
        set->objectCount = 0;
        for (int32_t at : positions)
            if (at < (int32_t)remade.size()) appendLoadSetObject(set, remade[at]);
    }

    countNodeUsers();
    std::vector<Node*> live;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->useCount > 0) live.push_back(modelTables.nodeTable[i]);
    for (auto& [set, places] : nodeTargets)
        for (size_t k = 0; k < places.size() && (int32_t)k < set->objectCount; ++k) {
            Node probe{};
            std::copy(places[k].begin(), places[k].end(), probe.coordinates);
            set->objects[k] = findNearestNode(&probe, live.data(), (int32_t)live.size());
        }
    removeUnusedNodes();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    collectAnalysisElements();
    return meshed;
}
