// The Boolean operation on two tetrahedral volume meshes. The regions of the operation are
// A and not B (0), B and not A (1) and A and B (2); each is bounded by pieces of the two
// cut boundaries, holds the tetrahedra of its operand that lie clear of the other volume
// and of the cut, and has the rest of its space filled anew by the volume mesh generator.
#include "mesh/mesh_operation.h"

#include "geometry/curve_intersection.h"
#include "geometry/vector_math.h"
#include "mesh/mesh_menus.h"
#include "mesh/mesh_refinement.h"
#include "mesh/surface_mesh_intersection.h"
#include "mesh/surface_meshing.h"
#include "mesh/surface_under_mesh.h"
#include "mesh/volume_meshing.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/memory_blocks.h"
#include "platform/modeless_dialogs.h"
#include "platform/program_hooks.h"
#include "platform/reporting.h"
#include "platform/sketch_strokes.h"
#include "platform/progress_panel.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

MeshOperationState operation = {nullptr, nullptr, operationAOrB, splittingNone, nullptr, toolNone};

using Face = std::array<const Node*, 3>;

Face faceOf(const Node* a, const Node* b, const Node* c) {
    Face f{a, b, c};
    std::sort(f.begin(), f.end());
    return f;
}

const Node* cornerOf(const Element* t, int k) {
    static const int quadratic[4] = {0, 2, 4, 9};
    return t->nodes[t->nodeCount == 10 ? quadratic[k] : k];
}

Face tetraFace(const Element* t, int f) {
    static const int faces[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
    return faceOf(cornerOf(t, faces[f][0]), cornerOf(t, faces[f][1]), cornerOf(t, faces[f][2]));
}

Face triangleFace(const Element* e) {
    const int s = e->nodeCount == 6 ? 2 : 1;
    return faceOf(e->nodes[0], e->nodes[s], e->nodes[2 * s]);
}

std::vector<SurfaceMesh*> surfacesOf(const VolumeMesh* v) { return {v->surfaces, v->surfaces + v->surfaceCount}; }

bool isTetrahedral(const VolumeMesh* v) {
    for (int32_t e = 0; e < v->elementCount; ++e)
        if (v->elements[e]->nodeCount != 4 && v->elements[e]->nodeCount != 10) return false;
    return true;
}

// A bounding surface or a boundary curve of both: the cut would have nothing to part.
bool operandsConnected(const VolumeMesh* a, const VolumeMesh* b) {
    std::set<const SurfaceMesh*> surfaces(a->surfaces, a->surfaces + a->surfaceCount);
    std::set<const Curve*> curves;
    for (const SurfaceMesh* s : surfacesOf(a)) curves.insert(s->curves, s->curves + s->curveCount);
    for (const SurfaceMesh* s : surfacesOf(b)) {
        if (surfaces.count(s)) return true;
        for (int16_t c = 0; c < s->curveCount; ++c)
            if (curves.count(s->curves[c])) return true;
    }
    return false;
}

// Nodes B shares with A (the two may touch at single nodes) become B's own copies, so that
// the cut and the regions never tie the two together there.
void detachSharedNodes(VolumeMesh* a, VolumeMesh* b) {
    std::set<const Node*> ofA(a->nodes, a->nodes + a->nodeCount);
    for (const SurfaceMesh* s : surfacesOf(a)) ofA.insert(s->nodes, s->nodes + s->nodeCount);
    std::map<Node*, Node*> copyOf;
    auto swap = [&](Node*& n) {
        if (!n || !ofA.count(n)) return;
        Node*& copy = copyOf[n];
        if (!copy) copy = addNodeAt(n->coordinates);
        n = copy;
    };
    for (int32_t i = 0; i < b->nodeCount; ++i) swap(b->nodes[i]);
    for (int32_t e = 0; e < b->elementCount; ++e)
        for (int32_t k = 0; k < b->elements[e]->nodeCount; ++k) swap(b->elements[e]->nodes[k]);
    if (copyOf.empty()) return;
    for (SurfaceMesh* s : surfacesOf(b)) {
        for (int32_t i = 0; i < s->nodeCount; ++i) swap(s->nodes[i]);
        for (int32_t e = 0; e < s->elementCount; ++e)
            for (int32_t k = 0; k < s->elements[e]->nodeCount; ++k) swap(s->elements[e]->nodes[k]);
        for (int32_t e = 0; e < s->edgeCount; ++e) swap(s->edges[e]->nodes[0]), swap(s->edges[e]->nodes[1]);
        for (int16_t c = 0; c < s->curveCount; ++c)
            for (Curve* segment = s->curves[c]; segment; segment = segment->next) {
                for (int16_t i = 0; i < segment->nodeCount; ++i) swap(segment->nodes[i]);
                for (int16_t i = 0; i < segment->lineElementCount; ++i)
                    for (int32_t k = 0; segment->lineElements[i] && k < segment->lineElements[i]->nodeCount; ++k)
                        swap(segment->lineElements[i]->nodes[k]);
            }
    }
}

// The pieces of one operand inside the other volume W, and the tetrahedra of W that hold
// nodes of the operand (its tetrahedra's nodes and the pieces' nodes off the cut lines).
struct Location {
    std::vector<bool> inside;                  // beside the pieces
    std::set<const Element*> holdersInOther;   // tetrahedra of W holding one of the nodes
    std::set<const Node*> nodesInOther;        // the operand's nodes inside W
};

Location locate(const VolumeMesh* own, const std::vector<SurfaceMesh*>& pieces, const VolumeMesh* other,
                const std::set<const Node*>& onCutLines) {
    Location found;
    std::vector<Node*> nodes(own->nodes, own->nodes + own->nodeCount);
    std::set<const Node*> listed(nodes.begin(), nodes.end());
    for (const SurfaceMesh* s : pieces)
        for (int32_t i = 0; i < s->nodeCount; ++i)
            if (!onCutLines.count(s->nodes[i]) && listed.insert(s->nodes[i]).second) nodes.push_back(s->nodes[i]);
    std::vector<Element*> containing(nodes.size(), nullptr);
    locateNodesInVolume(other, nodes.data(), (int32_t)nodes.size(), containing.data());
    for (size_t i = 0; i < nodes.size(); ++i)
        if (containing[i]) {
            found.holdersInOther.insert(containing[i]);
            found.nodesInOther.insert(nodes[i]);
        }
    // A piece is inside by the centre of its first element: a node of it may lie on the
    // other's boundary without being on a cut line (a corner the two touch at).
    for (const SurfaceMesh* s : pieces) {
        const std::vector<Element*> held((size_t)s->nodeCount, nullptr);
        const std::vector<uint8_t> offNodes((size_t)s->nodeCount, 1);
        found.inside.push_back(isSurfaceInsideOtherVolume(s, other, held.data(), offNodes.data()));
    }
    return found;
}

// The regions on the two sides of a piece, by points just off the centre of its first
// element along its normal: 0 in A only, 1 in B only, 2 in both, -1 in neither.
std::array<int, 2> regionsBesidePiece(const SurfaceMesh* piece, const VolumeMesh* a, const VolumeMesh* b) {
    const Element* e = piece->elements[0];
    const Face corners = triangleFace(e);
    double centre[3] = {0, 0, 0}, u[3], v[3], normal[3];
    for (int i = 0; i < 3; ++i) {
        for (const Node* n : corners) centre[i] += n->coordinates[i] / 3;
        u[i] = corners[1]->coordinates[i] - corners[0]->coordinates[i];
        v[i] = corners[2]->coordinates[i] - corners[0]->coordinates[i];
    }
    normal[0] = u[1] * v[2] - u[2] * v[1], normal[1] = u[2] * v[0] - u[0] * v[2], normal[2] = u[0] * v[1] - u[1] * v[0];
    const double twiceArea = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    double shortest = 1e300;
    for (int k = 0; k < 3; ++k) {
        double d = 0;
        for (int i = 0; i < 3; ++i) d += std::pow(corners[(k + 1) % 3]->coordinates[i] - corners[k]->coordinates[i], 2);
        shortest = std::fmin(shortest, std::sqrt(d));
    }
    // Well inside the element's own span, so that no other face comes between.
    const double off = twiceArea > 0 ? 0.05 * twiceArea / (3 * shortest) : 0;
    Node probes[2] = {};
    Node* list[2] = {&probes[0], &probes[1]};
    for (int i = 0; i < 3; ++i) {
        const double n = twiceArea > 0 ? normal[i] / twiceArea : 0;
        probes[0].coordinates[i] = centre[i] + off * n;
        probes[1].coordinates[i] = centre[i] - off * n;
    }
    Element* inA[2] = {nullptr, nullptr};
    Element* inB[2] = {nullptr, nullptr};
    locateNodesInVolume(a, list, 2, inA);
    locateNodesInVolume(b, list, 2, inB);
    std::array<int, 2> regions{};
    for (int s = 0; s < 2; ++s) regions[(size_t)s] = inA[s] && inB[s] ? 2 : inA[s] ? 0 : inB[s] ? 1 : -1;
    return regions;
}

template <typename T>
T** listOf(const std::vector<T*>& items) {
    T** list = allocateArray<T*>(std::max<int32_t>(1, (int32_t)items.size()));
    std::copy(items.begin(), items.end(), list);
    return list;
}

// The tetrahedra of V kept as they are in its region: none holding a node of W or having
// a node inside W, none on a triangle of V's old boundary that the region no longer has,
// none with every node on a removed one.
void selectTetrahedra(RemeshRegion* region, const VolumeMesh* v, const Location& ofV, const Location& ofW,
                      const std::set<Face>& oldBoundary, const std::vector<SurfaceMesh*>& regionSurfaces) {
    std::set<Face> now;
    for (const SurfaceMesh* s : regionSurfaces)
        for (int32_t e = 0; e < s->elementCount; ++e) now.insert(triangleFace(s->elements[e]));
    std::vector<Element*> kept, removed;
    std::vector<bool> keep((size_t)v->elementCount, true);
    // The region's triangles that are not V's own boundary (the other's pieces and V's cut
    // ones), in a grid of their boxes: a tetrahedron whose box reaches one of them may be
    // pierced by it even with every node clear of W, and is meshed anew.
    struct Box {
        double low[3], high[3];
    };
    std::vector<Box> foreign;
    for (const SurfaceMesh* s : regionSurfaces)
        for (int32_t e = 0; e < s->elementCount; ++e) {
            const Element* tri = s->elements[e];
            if (oldBoundary.count(triangleFace(tri))) continue;
            Box b{{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
            for (const Node* n : triangleFace(tri))
                for (int i = 0; i < 3; ++i)
                    b.low[i] = std::fmin(b.low[i], n->coordinates[i]), b.high[i] = std::fmax(b.high[i], n->coordinates[i]);
            foreign.push_back(b);
        }
    double cell = 0;
    for (const Box& b : foreign)
        for (int i = 0; i < 3; ++i) cell = std::fmax(cell, b.high[i] - b.low[i]);
    std::map<std::array<int64_t, 3>, std::vector<int32_t>> grid;
    auto cellOf = [&](double x) { return (int64_t)std::floor(x / cell); };
    if (cell > 0)
        for (size_t k = 0; k < foreign.size(); ++k)
            for (int64_t x = cellOf(foreign[k].low[0]); x <= cellOf(foreign[k].high[0]); ++x)
                for (int64_t y = cellOf(foreign[k].low[1]); y <= cellOf(foreign[k].high[1]); ++y)
                    for (int64_t z = cellOf(foreign[k].low[2]); z <= cellOf(foreign[k].high[2]); ++z) grid[{x, y, z}].push_back((int32_t)k);
    auto reachesForeign = [&](const Element* t) {
        if (cell <= 0) return false;
        Box b{{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i)
                b.low[i] = std::fmin(b.low[i], cornerOf(t, k)->coordinates[i]), b.high[i] = std::fmax(b.high[i], cornerOf(t, k)->coordinates[i]);
        for (int64_t x = cellOf(b.low[0]); x <= cellOf(b.high[0]); ++x)
            for (int64_t y = cellOf(b.low[1]); y <= cellOf(b.high[1]); ++y)
                for (int64_t z = cellOf(b.low[2]); z <= cellOf(b.high[2]); ++z) {
                    auto found = grid.find({x, y, z});
                    if (found == grid.end()) continue;
                    for (int32_t k : found->second) {
                        const Box& f = foreign[(size_t)k];
                        bool apart = false;
                        for (int i = 0; i < 3 && !apart; ++i) apart = f.low[i] >= b.high[i] || b.low[i] >= f.high[i];
                        if (!apart) return true;
                    }
                }
        return false;
    };
    for (int32_t e = 0; e < v->elementCount; ++e) {
        const Element* t = v->elements[e];
        bool clear = !ofW.holdersInOther.count(t);
        for (int k = 0; k < 4 && clear; ++k) clear = !ofV.nodesInOther.count(cornerOf(t, k));
        for (int f = 0; f < 4 && clear; ++f) {
            const Face face = tetraFace(t, f);
            clear = !oldBoundary.count(face) || now.count(face);
        }
        keep[(size_t)e] = clear && !reachesForeign(t);
    }
    std::set<const Node*> ofRemoved, ofKept;
    for (int32_t e = 0; e < v->elementCount; ++e)
        for (int k = 0; k < 4; ++k) (keep[(size_t)e] ? ofKept : ofRemoved).insert(cornerOf(v->elements[e], k));
    for (int32_t e = 0; e < v->elementCount; ++e) {
        if (!keep[(size_t)e]) continue;
        bool own = false;
        for (int k = 0; k < 4 && !own; ++k) own = !ofRemoved.count(cornerOf(v->elements[e], k));
        if (!own) keep[(size_t)e] = false;
    }
    for (int32_t e = 0; e < v->elementCount; ++e) (keep[(size_t)e] ? kept : removed).push_back(v->elements[e]);
    region->keptTetrahedra = listOf(kept);
    region->keptCount = (int32_t)kept.size();
    region->removedTetrahedra = listOf(removed);
    region->removedCount = (int32_t)removed.size();
}

// The generator fills every closed space of the cavity, the other operand's inside too
// where that lies within it: the new tetrahedra of the spaces outside the region go.
void dropNewTetrahedraOutside(RemeshRegion* region, int r, const VolumeMesh* a, const VolumeMesh* b) {
    const int32_t made = region->allTetrahedronCount - region->keptCount;
    std::vector<Node> centres((size_t)made);
    std::vector<Node*> probes((size_t)made);
    for (int32_t t = 0; t < made; ++t) {
        Node& c = centres[(size_t)t];
        c = Node{};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i) c.coordinates[i] += cornerOf(region->allTetrahedra[t], k)->coordinates[i] / 4;
        probes[(size_t)t] = &c;
    }
    std::vector<Element*> inA((size_t)made, nullptr), inB((size_t)made, nullptr);
    locateNodesInVolume(a, probes.data(), made, inA.data());
    locateNodesInVolume(b, probes.data(), made, inB.data());
    // Whole spaces go, not single tetrahedra: a thin one along the cut may have its centre
    // just over the line. The new tetrahedra joined across faces that bound no cavity are one
    // space, outside when most of its volume has its centres outside.
    std::set<Face> walls;
    for (int32_t i = 0; i < region->cutTriangleCount; ++i) walls.insert(triangleFace(region->cutTriangles[i]));
    std::vector<int32_t> parent((size_t)made);
    for (int32_t t = 0; t < made; ++t) parent[(size_t)t] = t;
    auto root = [&parent](int32_t i) {
        while (parent[(size_t)i] != i) i = parent[(size_t)i] = parent[(size_t)parent[(size_t)i]];
        return i;
    };
    std::map<Face, int32_t> holder;
    for (int32_t t = 0; t < made; ++t)
        for (int f = 0; f < 4; ++f) {
            const Face face = tetraFace(region->allTetrahedra[t], f);
            if (walls.count(face)) continue;
            auto placed = holder.emplace(face, t);
            if (!placed.second) {
                const int32_t x = root(t), y = root(placed.first->second);
                parent[(size_t)std::max(x, y)] = std::min(x, y);
            }
        }
    std::map<int32_t, double> balance;   // volume with centres outside less that inside
    for (int32_t t = 0; t < made; ++t) {
        const bool out = r == 0 ? inB[(size_t)t] != nullptr : r == 1 ? inA[(size_t)t] != nullptr : !inA[(size_t)t] || !inB[(size_t)t];
        const Element* tetra = region->allTetrahedra[t];
        double u[3], v[3], w[3];
        for (int i = 0; i < 3; ++i) {
            u[i] = cornerOf(tetra, 1)->coordinates[i] - cornerOf(tetra, 0)->coordinates[i];
            v[i] = cornerOf(tetra, 2)->coordinates[i] - cornerOf(tetra, 0)->coordinates[i];
            w[i] = cornerOf(tetra, 3)->coordinates[i] - cornerOf(tetra, 0)->coordinates[i];
        }
        const double volume =
            std::fabs(u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0]));
        balance[root(t)] += out ? volume : -volume;
    }
    std::vector<Element*> all;
    for (int32_t t = 0; t < region->allTetrahedronCount; ++t) {
        Element* tetra = region->allTetrahedra[t];
        const bool outside = t < made && balance[root(t)] > 0;
        if (outside) destroyElementRecord(tetra);
        else all.push_back(tetra);
    }
    std::copy(all.begin(), all.end(), region->allTetrahedra);
    region->allTetrahedronCount = (int32_t)all.size();
}

// The new tetrahedra of the regions remeshed so far, and the nodes made for them, go.
void dropRemeshedRegions(int32_t nodeCountBefore) {
    for (int r = 0; r < 3; ++r) {
        RemeshRegion& region = remeshingRun().remeshRegions[r];
        for (int32_t t = 0; t < region.allTetrahedronCount - region.keptCount; ++t) destroyElementRecord(region.allTetrahedra[t]);
        freeBlock(region.allTetrahedra);
        region.allTetrahedra = nullptr;
        region.allTetrahedronCount = 0;
        releaseRemeshRegion(&region);
    }
    for (int32_t i = nodeCountBefore; i < modelTables.nodeCount; ++i) {
        freeNodeRecord(modelTables.nodeTable[i]);
        modelTables.nodeTable[i] = nullptr;
    }
    modelTables.nodeCount = std::min(modelTables.nodeCount, nodeCountBefore);
}

// Quadratic operands are operated on by their corners: each mid-side node is set aside by
// the two corners it joins, and the results' elements take back a node at the middle of
// every edge, the set-aside one where the edge was the operands' own.

// The element in the other order, or the element itself when it is in that order already.
Element* inOtherOrder(Element* e, MidSideNodes& mids, bool toQuadratic) {
    static const int tetraCorners[4] = {0, 2, 4, 9}, triangleCorners[3] = {0, 2, 4};
    static const int tetraMids[6][3] = {{1, 0, 2}, {3, 2, 4}, {5, 4, 0}, {6, 0, 9}, {7, 2, 9}, {8, 4, 9}};
    static const int triangleMids[3][3] = {{1, 0, 2}, {3, 2, 4}, {5, 4, 0}};
    const bool solid = e->nodeCount == 4 || e->nodeCount == 10;
    const int corners = solid ? 4 : 3, sides = solid ? 6 : 3;
    const int* cornerAt = solid ? tetraCorners : triangleCorners;
    const int (*midAt)[3] = solid ? tetraMids : triangleMids;
    if (e->nodeCount != (toQuadratic ? corners : corners + sides)) return e;
    Element* other = createElementRecord(toQuadratic ? corners + sides : corners, solid ? 3 : 2);
    copyElementAttributes(e, other);
    if (!toQuadratic) {
        for (int k = 0; k < corners; ++k) other->nodes[k] = e->nodes[cornerAt[k]];
        for (int m = 0; m < sides; ++m) mids[cornerPair(e->nodes[midAt[m][1]], e->nodes[midAt[m][2]])] = e->nodes[midAt[m][0]];
        return other;
    }
    for (int k = 0; k < corners; ++k) other->nodes[cornerAt[k]] = e->nodes[k];
    for (int m = 0; m < sides; ++m) {
        const Node* p = other->nodes[midAt[m][1]];
        const Node* q = other->nodes[midAt[m][2]];
        Node*& mid = mids[cornerPair(p, q)];
        if (!mid) {
            double x[3];
            for (int i = 0; i < 3; ++i) x[i] = 0.5 * (p->coordinates[i] + q->coordinates[i]);
            mid = addNodeAt(x);
        }
        other->nodes[midAt[m][0]] = mid;
    }
    return other;
}

// A node list holding the nodes of the elements and, of its old ones, none set aside.
void refreshNodeList(Node**& list, int32_t& count, Element* const* elements, int32_t elementCount,
                     const std::set<const Node*>& setAside) {
    std::vector<Node*> nodes;
    std::set<const Node*> listed;
    for (int32_t i = 0; i < count; ++i)
        if (!setAside.count(list[i]) && listed.insert(list[i]).second) nodes.push_back(list[i]);
    for (int32_t e = 0; e < elementCount; ++e)
        for (int32_t k = 0; k < elements[e]->nodeCount; ++k)
            if (listed.insert(elements[e]->nodes[k]).second) nodes.push_back(elements[e]->nodes[k]);
    freeBlock(list);
    list = allocateArray<Node*>(std::max<int32_t>(1, (int32_t)nodes.size()));
    std::copy(nodes.begin(), nodes.end(), list);
    count = (int32_t)nodes.size();
}

// Every element of the volumes and of their bounding surfaces in the other order; the
// element table follows.
void changeElementOrder(const std::vector<VolumeMesh*>& volumes, MidSideNodes& mids, bool toQuadratic,
                        const std::vector<SurfaceMesh*>& looseSurfaces = {}) {
    std::map<Element*, Element*> replaced;
    auto change = [&](Element** elements, int32_t count) {
        for (int32_t e = 0; e < count; ++e) {
            Element* other = inOtherOrder(elements[e], mids, toQuadratic);
            if (other == elements[e]) continue;
            replaced[elements[e]] = other;
            elements[e] = other;
        }
    };
    std::set<SurfaceMesh*> surfaces(looseSurfaces.begin(), looseSurfaces.end());
    for (VolumeMesh* v : volumes) {
        change(v->elements, v->elementCount);
        surfaces.insert(v->surfaces, v->surfaces + v->surfaceCount);
    }
    for (SurfaceMesh* s : surfaces) change(s->elements, s->elementCount);
    std::set<const Node*> setAside;
    if (!toQuadratic)
        for (const auto& [pair, mid] : mids) setAside.insert(mid);
    // The volumes keep listing the set-aside nodes: the compactions of the run would free them.
    for (VolumeMesh* v : volumes) refreshNodeList(v->nodes, v->nodeCount, v->elements, v->elementCount, {});
    for (SurfaceMesh* s : surfaces) refreshNodeList(s->nodes, s->nodeCount, s->elements, s->elementCount, setAside);
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        auto found = replaced.find(modelTables.elementTable[i]);
        if (found != replaced.end()) modelTables.elementTable[i] = found->second;
    }
    for (const auto& [old, other] : replaced) destroyElementRecord(old);
}

void removeFromVolumeTable(const VolumeMesh* v) {
    int32_t at = 0;
    for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i)
        if (modelTables.volumeMeshTable[i] != v) modelTables.volumeMeshTable[at++] = modelTables.volumeMeshTable[i];
    for (int32_t i = at; i < modelTables.volumeMeshCount; ++i) modelTables.volumeMeshTable[i] = nullptr;
    modelTables.volumeMeshCount = at;
    for (int32_t i = 0; i < at; ++i) modelTables.volumeMeshTable[i]->index = (int16_t)i;
}

}  // namespace

void changeVolumeElementOrder(const std::vector<VolumeMesh*>& volumes, MidSideNodes& mids, bool toQuadratic) {
    changeElementOrder(volumes, mids, toQuadratic);
}

void changeSurfaceElementOrder(const std::vector<SurfaceMesh*>& surfaces, MidSideNodes& mids, bool toQuadratic) {
    changeElementOrder({}, mids, toQuadratic, surfaces);
}

MeshOperationState& meshOperationState() { return operation; }

bool runMeshOperation() {
    VolumeMesh* a = operation.operandA;
    VolumeMesh* b = operation.operandB;
    for (int32_t& first : operation.firstResultOfRegion) first = -1;
    if (!a || !b || a == b) return false;
    if (stageTables.stageCount > 1) {
        reportNotice("Mesh operation is not allowed for a model with multiple stages.");
        return false;
    }
    if (!isTetrahedral(a) || !isTetrahedral(b)) {
        reportNotice("Mesh operation can be applied to the volumes with tetrahedral elements only.");
        return false;
    }
    if (operandsConnected(a, b)) {
        reportNotice("Mesh operation cannot be applied to the selected volumes, because they are connected.");
        return false;
    }
    bool quadratic = false, linear = false;
    for (const VolumeMesh* v : {a, b})
        for (int32_t e = 0; e < v->elementCount; ++e) (v->elements[e]->nodeCount == 10 ? quadratic : linear) = true;
    if (quadratic && linear) {
        reportNotice("Cannot process intersection between linear and quadratic elements.");
        return false;
    }
    const bool ownPanel = !isProgressPanelOpen();
    if (ownPanel) {
        openProgressPanel("Processing mesh operation...");
        setProgressPosition(0);
    }
    auto fail = [&](const char* notice) {
        if (notice) reportNotice(notice);
        if (ownPanel) closeProgressPanel();
        return false;
    };
    // Volume meshes parked by an earlier Undo go now: later purges would compact away the
    // nodes that only the operands use once they leave the table.
    purgeDiscardedVolumeMeshes();
    for (VolumeMesh* v : {a, b}) {
        for (SurfaceMesh* s : surfacesOf(v)) dropInteriorBoundaryCurves(s);
        dropInteriorBoundingSurfaces(v);
    }
    detachSharedNodes(a, b);
    MidSideNodes mids;
    const CurvedSurface curved = quadratic ? curvedSurfaceOf(surfacesOf(a), surfacesOf(b)) : CurvedSurface{};
    if (quadratic) changeElementOrder({a, b}, mids, false);
    std::set<CornerPair> ownEdges;
    for (const auto& [pair, mid] : mids) ownEdges.insert(pair);
    const std::vector<SurfaceMesh*> surfacesA = surfacesOf(a), surfacesB = surfacesOf(b);
    std::set<Face> boundaryA, boundaryB;
    for (const SurfaceMesh* s : surfacesA)
        for (int32_t e = 0; e < s->elementCount; ++e) boundaryA.insert(triangleFace(s->elements[e]));
    for (const SurfaceMesh* s : surfacesB)
        for (int32_t e = 0; e < s->elementCount; ++e) boundaryB.insert(triangleFace(s->elements[e]));

    // The cut: A's surfaces against B's only.
    std::vector<SurfaceMesh*> meshes = surfacesA;
    meshes.insert(meshes.end(), surfacesB.begin(), surfacesB.end());
    std::vector<int16_t> groups(surfacesA.size(), 1);
    groups.resize(meshes.size(), 2);
    auto phaseStart = std::chrono::steady_clock::now();
    auto endPhase = [&phaseStart](int phase) {
        const auto now = std::chrono::steady_clock::now();
        operation.phaseSeconds[phase] = std::chrono::duration<double>(now - phaseStart).count();
        phaseStart = now;
    };
    for (double& seconds : operation.phaseSeconds) seconds = 0;
    // The cut is exact: a surface moved onto the other by the snapping would break the
    // counting of the results as sets.
    const SurfaceMeshCut cut = cutSurfaceMeshGroups(meshes, groups, false, true);
    endPhase(0);
    if (cut.result < 0) {
        if (quadratic) changeElementOrder({a, b}, mids, true);
        return fail(nullptr);
    }
    setProgressPosition(20000);
    const std::vector<SurfaceMesh*> piecesA = surfacesAfterCut(surfacesA, cut), piecesB = surfacesAfterCut(surfacesB, cut);
    std::set<const Node*> onA, onCutLines;
    for (const SurfaceMesh* s : piecesA) onA.insert(s->nodes, s->nodes + s->nodeCount);
    for (const SurfaceMesh* s : piecesB)
        for (int32_t i = 0; i < s->nodeCount; ++i)
            if (onA.count(s->nodes[i])) onCutLines.insert(s->nodes[i]);
    const Location inB = locate(a, piecesA, b, onCutLines), inA = locate(b, piecesB, a, onCutLines);
    setProgressPosition(30000);

    // Each region's bounding pieces: A's outside B and B's inside A make A and not B, and so on.
    // A piece where the two boundaries coincide (kept once by the cut) has the other
    // volume on one side only: it bounds each region that lies on exactly one of its sides
    // (the overlap and the union when A and B lie on one side of it, the two differences
    // when they lie on either side).
    std::vector<SurfaceMesh*> outA, insideA, outB, insideB, coincident[3];
    auto sort = [&](SurfaceMesh* piece, bool inOther, std::vector<SurfaceMesh*>& inside, std::vector<SurfaceMesh*>& out, int own) {
        const std::array<int, 2> sides = regionsBesidePiece(piece, a, b);
        auto holdsOther = [&](int r) { return r == 2 || (r >= 0 && r != own); };
        if (holdsOther(sides[0]) != holdsOther(sides[1])) {
            for (int r = 0; r < 3; ++r)
                if ((sides[0] == r) != (sides[1] == r)) coincident[r].push_back(piece);
            return;
        }
        (inOther ? inside : out).push_back(piece);
    };
    for (size_t i = 0; i < piecesA.size(); ++i) sort(piecesA[i], inB.inside[i], insideB, outA, 0);
    for (size_t i = 0; i < piecesB.size(); ++i) sort(piecesB[i], inA.inside[i], insideA, outB, 1);
    auto joined = [&](std::initializer_list<const std::vector<SurfaceMesh*>*> lists) {
        std::vector<SurfaceMesh*> v;
        for (const auto* l : lists) v.insert(v.end(), l->begin(), l->end());
        return v;
    };
    const std::vector<SurfaceMesh*> bounds[3] = {joined({&outA, &insideA, &coincident[0]}),
                                                 joined({&outB, &insideB, &coincident[1]}),
                                                 joined({&insideB, &insideA, &coincident[2]})};
    const bool active[3] = {operation.booleanOperation != operationAAndB, operation.booleanOperation == operationAOrB,
                            operation.booleanOperation != operationANotB};
    RemeshRegion* regions = remeshingRun().remeshRegions;
    for (int r = 0; r < 3; ++r) {
        releaseRemeshRegion(&regions[r]);
        regions[r].isActive = active[r] && !bounds[r].empty();
        if (!regions[r].isActive) continue;
        regions[r].regionSurfaces = listOf(bounds[r]);
        regions[r].regionSurfaceCount = (int16_t)bounds[r].size();
        if (r == 0) selectTetrahedra(&regions[r], a, inB, inA, boundaryA, bounds[r]);
        if (r == 1) selectTetrahedra(&regions[r], b, inA, inB, boundaryB, bounds[r]);
        buildCavityBoundary(&regions[r]);
    }
    setProgressPosition(40000);
    endPhase(1);
    const int32_t nodesBefore = modelTables.nodeCount;
    for (int r = 0; r < 3; ++r) {
        // An untouched region keeps its tetrahedra as they are.
        if (!regions[r].isActive || regions[r].cutTriangleCount == 0) {
            if (regions[r].isActive) {
                regions[r].allTetrahedra = listOf(std::vector<Element*>(regions[r].keptTetrahedra,
                                                                        regions[r].keptTetrahedra + regions[r].keptCount));
                regions[r].allTetrahedronCount = regions[r].keptCount;
            }
            continue;
        }
        if (!remeshRegionCavity(&regions[r])) {
            dropRemeshedRegions(nodesBefore);
            const bool back = cut.result > 0 && cut.stepHeld && canStepSurfaceMeshIntersection(false);
            if (cut.result > 0 && !back) {
                // A cut that cannot be taken back stays: A and B are bounded by its pieces.
                for (auto [v, pieces] : {std::make_pair(a, &piecesA), std::make_pair(b, &piecesB)}) {
                    freeBlock(v->surfaces);
                    v->surfaces = listOf(*pieces);
                    v->surfaceCount = (int16_t)pieces->size();
                }
            }
            if (back) stepSurfaceMeshIntersection(false);
            forgetSurfaceMeshIntersection();
            if (quadratic) changeElementOrder({a, b}, mids, true);
            return fail("Mesh operation failed at the stage of solid mesh generation.");
        }
        dropNewTetrahedraOutside(&regions[r], r, a, b);
        setProgressPosition(40000 + 20000 * (r + 1));
    }
    forgetSurfaceMeshIntersection();
    endPhase(2);

    // A and B leave; their tetrahedra that no region keeps go with them.
    std::set<const Element*> used;
    for (int r = 0; r < 3; ++r)
        if (regions[r].isActive) used.insert(regions[r].allTetrahedra, regions[r].allTetrahedra + regions[r].allTetrahedronCount);
    std::set<const Element*> going;
    for (VolumeMesh* v : {a, b}) {
        removeVolumeFromLoadSets(v);
        going.insert(v->elements, v->elements + v->elementCount);
        for (int32_t e = 0; e < v->elementCount; ++e)
            if (!used.count(v->elements[e])) destroyElementRecord(v->elements[e]);
        removeFromVolumeTable(v);
        freeBlock(v->elements);
        v->elements = nullptr;
        v->elementCount = 0;
        destroyVolumeMeshRecord(v);
    }
    if (modelTables.elementCount > 0) {
        std::vector<Element*> table;
        for (int32_t i = 0; i < modelTables.elementCount; ++i)
            if (!going.count(modelTables.elementTable[i])) table.push_back(modelTables.elementTable[i]);
        setElementTable(table.data(), (int32_t)table.size());
    }
    operation.operandA = operation.operandB = nullptr;

    const int32_t first = modelTables.volumeMeshCount;
    RemeshRegion* r0 = &regions[0];
    RemeshRegion* r1 = &regions[1];
    RemeshRegion* r2 = &regions[2];
    if (operation.booleanOperation == operationAOrB && operation.splittingBoundary == splittingNone) {
        assembleRegionVolumes(r0->isActive ? r0 : r1->isActive ? r1 : r2, r0->isActive ? (r1->isActive ? r1 : r2) : r2,
                              r0->isActive && r1->isActive ? r2 : nullptr);
    } else if (operation.booleanOperation == operationAOrB && operation.splittingBoundary == splittingA) {
        assembleRegionVolumes(r0, nullptr, nullptr);
        assembleRegionVolumes(r1->isActive ? r1 : r2, r1->isActive ? r2 : nullptr, nullptr);
    } else if (operation.booleanOperation == operationAOrB && operation.splittingBoundary == splittingB) {
        assembleRegionVolumes(r1, nullptr, nullptr);
        assembleRegionVolumes(r0->isActive ? r0 : r2, r0->isActive ? r2 : nullptr, nullptr);
    } else {
        for (int r = 0; r < 3; ++r) {
            if (operation.booleanOperation == operationAOrB) operation.firstResultOfRegion[r] = modelTables.volumeMeshCount;
            assembleRegionVolumes(&regions[r], nullptr, nullptr);
        }
        if (operation.booleanOperation == operationAOrB) operation.firstResultOfRegion[3] = modelTables.volumeMeshCount;
    }
    for (int r = 0; r < 3; ++r) releaseRemeshRegion(&regions[r]);
    // Before any compaction frees the set-aside nodes.
    if (quadratic) {
        changeElementOrder(std::vector<VolumeMesh*>(modelTables.volumeMeshTable + first, modelTables.volumeMeshTable + modelTables.volumeMeshCount),
                           mids, true);
        putNewMidSideNodesOnSurface(curved,
                                    std::vector<VolumeMesh*>(modelTables.volumeMeshTable + first, modelTables.volumeMeshTable + modelTables.volumeMeshCount),
                                    ownEdges, std::set<const SurfaceMesh*>(piecesA.begin(), piecesA.end()));
    }
    // Pieces that bound no result leave the model.
    std::set<const SurfaceMesh*> bounding;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        bounding.insert(modelTables.volumeMeshTable[v]->surfaces,
                        modelTables.volumeMeshTable[v]->surfaces + modelTables.volumeMeshTable[v]->surfaceCount);
    for (const std::vector<SurfaceMesh*>* list : {&piecesA, &piecesB})
        for (SurfaceMesh* s : *list)
            if (!bounding.count(s))
                for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
                    if (modelTables.surfaceMeshTable[i] == s) {
                        deleteSurfaceMeshAt(i);
                        break;
                    }
    orientResultSurfaces(first, modelTables.volumeMeshCount - 1);
    // The points the generator placed in the spaces left out.
    compactNodeTable();
    refreshStageObjectLists(3);
    setProgressPosition(100000);
    endPhase(3);
    if (ownPanel) closeProgressPanel();
    forgetMeshSteps();
    modelFileState.modelModifiedFlag = 1;
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
    return true;
}

// ---- The panel -----------------------------------------------------------------------------

namespace {

constexpr uint16_t operationDialog = 555, operationOptionsDialog = 556;
constexpr int16_t itemOperate = 1, itemPickA = 2, itemPickB = 3, itemMoreOptions = 4, itemFirstOperation = 5,
                  itemLastOperation = 7, itemFirstSplitting = 8, itemLastSplitting = 11;
constexpr int16_t itemOperationsPicture = 12, itemSplittingPicture = 13, itemSplittingPicture2 = 14;
constexpr uint16_t operationsPicture = 708, splittingPicture = 709, splittingPicture2 = 710;
constexpr int16_t itemPrecision = 3, itemDensity = 4, itemSharpBend = 5, itemExtendRegion = 6, itemSharpAngle = 7;

const DialogItemTemplate operationItems[] = {
    {20, itemGroupBox, "Type of Boolean Operation", 6, 4, 158, 54, 0},
    {itemFirstOperation, itemRadioButton, "A or B", 14, 16, 62, 10, itemStyleGroup},
    {6, itemRadioButton, "A and B", 14, 28, 62, 10, 0},
    {itemLastOperation, itemRadioButton, "A and not B", 14, 40, 62, 10, 0},
    {itemOperationsPicture, itemPicture, "", 80, 13, 80, 40, 0},
    {21, itemGroupBox, "Splitting Surface Boundary", 6, 64, 158, 66, 0},
    {itemFirstSplitting, itemRadioButton, "None", 14, 76, 62, 10, itemStyleGroup},
    {9, itemRadioButton, "A", 14, 88, 62, 10, 0},
    {10, itemRadioButton, "B", 14, 100, 62, 10, 0},
    {itemLastSplitting, itemRadioButton, "A and B", 14, 112, 62, 10, 0},
    {itemSplittingPicture, itemPicture, "", 80, 73, 80, 26, 0},
    {itemSplittingPicture2, itemPicture, "", 80, 101, 80, 26, 0},
    {itemMoreOptions, itemPushButton, "More Options", 6, 138, 158, 14, 0},
    {itemPickA, itemPushButton, "Select Mesh A", 6, 158, 76, 14, 0},
    {itemPickB, itemPushButton, "Select Mesh B", 88, 158, 76, 14, 0},
    {itemOperate, itemDefaultButton, "Operate", 6, 182, 158, 16, 0},
};
const DialogItemTemplate optionsItems[] = {
    {20, itemStaticText, "Intersection Precision", 6, 8, 80, 10, 0},
    {itemPrecision, itemEdit, "", 88, 6, 50, 12, 0},
    {21, itemStaticText, "Mesh Density Factor", 6, 24, 80, 10, 0},
    {itemDensity, itemEdit, "", 88, 22, 50, 12, 0},
    {itemSharpBend, itemCheckBox, "Aware Sharp Bents over", 6, 40, 93, 10, 0},
    {itemSharpAngle, itemEdit, "", 100, 38, 22, 12, 0},
    {22, itemStaticText, "Deg", 124, 40, 16, 10, 0},
    {itemExtendRegion, itemCheckBox, "Extend Remesh Region", 6, 56, 132, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 20, 82, 48, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 78, 82, 48, 14, 0},
};
const DialogTemplate operationTemplates[] = {
    {operationDialog, "Mesh Operation", 170, 205, DIALOG_ITEMS(operationItems), nullptr},
    {operationOptionsDialog, "Mesh Operation Options", 145, 105, DIALOG_ITEMS(optionsItems), nullptr},
};
DialogTemplateTable operationTemplateTable(operationTemplates, 2);

// The five options as the options dialog found them, for Cancel.
struct OperationOptions {
    double precision, density, sharpAngle;
    uint8_t sharpBend, extendRegion;
};
OperationOptions optionsBackup;

OperationOptions currentOptions() {
    return {surfaceMeshIntersectionPrecision, IntersectionSettings.meshDensityFactor, IntersectionSettings.sharpBendAngle,
            IntersectionSettings.sharpBendAware, IntersectionSettings.extendRemeshRegion};
}
void putOptions(const OperationOptions& o) {
    surfaceMeshIntersectionPrecision = o.precision;
    IntersectionSettings.meshDensityFactor = o.density;
    IntersectionSettings.sharpBendAngle = o.sharpAngle;
    IntersectionSettings.sharpBendAware = o.sharpBend;
    IntersectionSettings.extendRemeshRegion = o.extendRegion;
}

intptr_t optionsProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        optionsBackup = currentOptions();
        setDialogItemReal(dialog, itemPrecision, surfaceMeshIntersectionPrecision);
        setDialogItemReal(dialog, itemDensity, IntersectionSettings.meshDensityFactor);
        setDialogItemReal(dialog, itemSharpAngle, IntersectionSettings.sharpBendAngle);
        setCheckBox(dialog, itemSharpBend, IntersectionSettings.sharpBendAware != 0);
        setCheckBox(dialog, itemExtendRegion, IntersectionSettings.extendRemeshRegion != 0);
        return 1;
    }
    if (message != msgCommand) return 0;
    double value;
    switch ((int16_t)(word & 0xffff)) {
    case itemOk: endDialog(dialog, 1); break;
    case itemCancel:
        putOptions(optionsBackup);
        endDialog(dialog, -1);
        break;
    // Only sound values are taken: a density or an angle must be positive.
    case itemPrecision:
        if (getDialogItemReal(dialog, itemPrecision, &value) && value >= 0) surfaceMeshIntersectionPrecision = value;
        break;
    case itemDensity:
        if (getDialogItemReal(dialog, itemDensity, &value) && value > 0) IntersectionSettings.meshDensityFactor = value;
        break;
    case itemSharpAngle:
        if (getDialogItemReal(dialog, itemSharpAngle, &value) && value > 0 && value < 180) IntersectionSettings.sharpBendAngle = value;
        break;
    case itemSharpBend: IntersectionSettings.sharpBendAware = isCheckBoxChecked(dialog, itemSharpBend) ? 1 : 0; break;
    case itemExtendRegion: IntersectionSettings.extendRemeshRegion = isCheckBoxChecked(dialog, itemExtendRegion) ? 1 : 0; break;
    default: break;
    }
    return 1;
}

// The panel's pictures, our own drawing: A the lower left and B the upper right of two
// overlapping squares of 2 x 2 units, overlapping by one. Three beside each other: the
// part each operation keeps filled ("A or B", "A and B", "A and not B"); two beside each
// other: the union with the boundaries each splitting choice keeps inside it ("None" and
// "A", then "B" and "A and B").
struct SquaresFrame {
    int32_t x, y, u;   // top left and the unit in pixels
    PixelPoint at(int32_t i, int32_t j) const { return {x + i * u, y + (3 - j) * u}; }
};
constexpr ColorRef meshOperationPictureFill = 0xB4B4FF;   // a light red: red + 256 green + 65536 blue
void fillPart(const SquaresFrame& f, int part) {
    static const int corners[3][8][2] = {
        {{0, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 2}, {0, 2}},   // the union
        {{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {1, 1}, {1, 1}, {1, 1}},   // the overlap
        {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 2}, {0, 2}}};  // A without B
    const int count[3] = {8, 4, 6};
    PixelPoint points[8];
    for (int k = 0; k < count[part]; ++k) points[k] = f.at(corners[part][k][0], corners[part][k][1]);
    fillPolygon(points, count[part]);
}
void outlineSquare(const SquaresFrame& f, int i0, int j0) {
    const PixelPoint low = f.at(i0, j0), high = f.at(i0 + 2, j0 + 2);
    sketchBox(low.x, high.y, high.x, low.y);
}
void outlineUnion(const SquaresFrame& f) {
    static const int corners[8][2] = {{0, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 2}, {0, 2}};
    for (int k = 0; k < 8; ++k) {
        const PixelPoint p = f.at(corners[k][0], corners[k][1]), q = f.at(corners[(k + 1) % 8][0], corners[(k + 1) % 8][1]);
        sketchLine(p.x, p.y, q.x, q.y);
    }
}
// Drawn with the pictures' own pen and brush, put back afterwards.
template <typename Draw>
void withPictureTools(Draw draw) {
    PenRef pen = createSolidPen(1, 0);
    BrushRef brush = createSolidBrush(meshOperationPictureFill);
    PenRef oldPen = selectPen(pen);
    BrushRef oldBrush = selectBrush(brush);
    const PenRef edgeBefore = currentEdgePen;
    const BrushRef fillBefore = currentFillBrush;
    currentEdgePen = pen;
    currentFillBrush = brush;
    draw();
    currentEdgePen = edgeBefore;
    currentFillBrush = fillBefore;
    selectPen(oldPen);
    selectBrush(oldBrush);
    deleteGdiObject(pen);
    deleteGdiObject(brush);
}
void drawOperationsPicture(int32_t width, int32_t height) {
    const int32_t u = std::min(width / 10, height / 3 - 1);
    withPictureTools([&] {
        for (int part = 0; part < 3; ++part) {
            const SquaresFrame f{part * width / 3 + (width / 3 - 3 * u) / 2, (height - 3 * u) / 2, u};
            fillPart(f, part);
            outlineSquare(f, 0, 0);
            outlineSquare(f, 1, 1);
        }
    });
}
template <int first>
void drawSplittingPicture(int32_t width, int32_t height) {
    const int32_t u = std::min(width / 7, height / 3 - 1);
    withPictureTools([&] {
        for (int k = 0; k < 2; ++k) {
            const int choice = first + k;   // splittingNone ...
            const SquaresFrame f{k * width / 2 + (width / 2 - 3 * u) / 2, (height - 3 * u) / 2, u};
            fillPart(f, 0);
            outlineUnion(f);
            if (choice == splittingA || choice == splittingAAndB) outlineSquare(f, 0, 0);
            if (choice == splittingB || choice == splittingAAndB) outlineSquare(f, 1, 1);
        }
    });
}
BitmapRef pictureOf(uint16_t picture, int32_t width, int32_t height) {
    if (BitmapRef loaded = loadBitmapResource(picture)) return loaded;
    if (picture == operationsPicture) return drawSketchBitmap(width, height, drawOperationsPicture);
    if (picture == splittingPicture) return drawSketchBitmap(width, height, drawSplittingPicture<splittingNone>);
    return drawSketchBitmap(width, height, drawSplittingPicture<splittingB>);
}
void showPanelPictures(WindowRef panel) {
    const std::pair<int16_t, uint16_t> pictures[] = {
        {itemOperationsPicture, operationsPicture}, {itemSplittingPicture, splittingPicture}, {itemSplittingPicture2, splittingPicture2}};
    for (auto [item, picture] : pictures) {
        WindowRef control = getDialogItem(panel, item);
        if (!control) continue;
        PixelRect r;
        getClientRect(control, &r);
        if (r.right - r.left < 10 || r.bottom - r.top < 10) continue;
        BitmapRef bitmap = pictureOf(picture, r.right - r.left, r.bottom - r.top);
        if (!bitmap) continue;
        BitmapRef& kept = operation.pictures[item - itemOperationsPicture];
        if (kept) deleteGdiObject(kept);
        kept = bitmap;
        setStaticItemBitmap(panel, item, bitmap);
    }
}

intptr_t operationPanelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    return handleMeshToolPanelMessage(window, message, word, lng, &operation.panel, handleMeshOperationCommand);
}

VolumeMesh* theSelectedVolume() {
    VolumeMesh* found = nullptr;
    int32_t count = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        if (modelTables.volumeMeshTable[v]->selected) found = modelTables.volumeMeshTable[v], ++count;
    return count == 1 ? found : nullptr;
}

void deselectVolumes() {
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) modelTables.volumeMeshTable[v]->selected = 0;
    selectionState.pickedVolumeCount = 0;
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
}

void setEnabled(int16_t item, bool on) {
    if (on) enableDialogItem(operation.panel, item);
    else disableDialogItem(operation.panel, item);
}

}  // namespace

void openMeshOperationPanel() {
    if (isRunningCommand(commandMeshOperation) && operation.panel) {
        raiseWindow(operation.panel);
        return;
    }
    operation.toolBeforePanel = toolState[wordCurrentTool];
    operation.operandA = operation.operandB = nullptr;
    leaveCurrentCommand(commandMeshOperation);
    setRunningCommand(commandMeshOperation);
    operation.panel = createPlacedDialog(operationDialog, "Mesh Operation", &anchorRightOfView, operationPanelProc);
    activePanel = operation.panel;
    if (!operation.panel) return;
    checkRadioButton(operation.panel, itemFirstOperation, itemLastOperation, itemFirstOperation + operation.booleanOperation - 1);
    checkRadioButton(operation.panel, itemFirstSplitting, itemLastSplitting, itemFirstSplitting + operation.splittingBoundary - 1);
    showPanelPictures(operation.panel);
    selectTool(toolSelectVolumeMesh);
    refreshMeshOperationPanel();
}

void refreshMeshOperationPanel() {
    if (!operation.panel || activePanel != operation.panel) return;
    const VolumeMesh* selected = theSelectedVolume();
    setEnabled(itemPickA, selected != nullptr);
    setEnabled(itemPickB, selected != nullptr);
    setEnabled(itemOperate, operation.operandA && operation.operandB);
    // A in pink and B in light green over the view, the volume just selected showing as
    // selected instead.
    for (const VolumeMesh* v : {operation.operandA, operation.operandB})
        if (v && v != selected)
            markSurfaceMeshEdges(v->surfaces, v->surfaceCount, v == operation.operandA ? ViewMarking::pink : ViewMarking::lightGreen);
}

void handleMeshOperationCommand(int16_t item) {
    if (!operation.panel) return;
    if (item >= itemFirstOperation && item <= itemLastOperation) {
        operation.booleanOperation = (int16_t)(item - itemFirstOperation + 1);
        checkRadioButton(operation.panel, itemFirstOperation, itemLastOperation, item);
        return;
    }
    if (item >= itemFirstSplitting && item <= itemLastSplitting) {
        operation.splittingBoundary = (int16_t)(item - itemFirstSplitting + 1);
        checkRadioButton(operation.panel, itemFirstSplitting, itemLastSplitting, item);
        return;
    }
    switch (item) {
    case itemOperate:
        if (!operation.operandA || !operation.operandB) break;
        deselectVolumes();
        setEnabled(itemOperate, false);
        runMeshOperation();
        refreshMeshOperationPanel();
        break;
    case itemPickA:
    case itemPickB: {
        VolumeMesh* picked = theSelectedVolume();
        if (!picked) break;
        VolumeMesh*& mine = item == itemPickA ? operation.operandA : operation.operandB;
        VolumeMesh*& other = item == itemPickA ? operation.operandB : operation.operandA;
        mine = picked;
        if (other == picked) other = nullptr;
        deselectVolumes();
        refreshMeshOperationPanel();
        break;
    }
    case itemMoreOptions: showMeshOperationOptions(); break;
    default: break;
    }
}

void showMeshOperationOptions() { runModalDialog(operationOptionsDialog, programFrameWindow(), optionsProc); }

void closeMeshOperationPanel(int16_t newCode) {
    if (newCode == commandMeshOperation) return;
    // The panel picks with the selection tools: choosing one keeps it.
    if (newCode >= toolSelectNode && newCode <= toolSelectVolumeElement) return;
    WindowRef window = operation.panel;
    operation.panel = nullptr;
    if (activePanel == window) activePanel = nullptr;
    closeWindowQuietly(window);
    for (BitmapRef& picture : operation.pictures) {
        if (picture) deleteGdiObject(picture);
        picture = nullptr;
    }
    finishCommandExit();
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) modelTables.volumeMeshTable[v]->selected = 0;
    if (operation.toolBeforePanel != toolNone) selectTool(operation.toolBeforePanel);
}
