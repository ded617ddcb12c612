// The sweep of a seed surface mesh along sweep edges. The far cap is the seed moved by the
// first corner's sweep vector with its boundary put onto the far curves (existing ones
// joining the edges' far ends, else straight ones) and its free nodes smoothed to the
// centres of their rings; the side faces are four-edge mapped surfaces; interior layer
// nodes lie between seed and cap spaced like the first edge's nodes, and the volume's
// free nodes are smoothed at the end.
#include "mesh/edge_sweeps.h"

#include "geometry/curve_lifecycle.h"
#include "geometry/division_settings.h"
#include "geometry/geometry_kinds.h"
#include "graphics/views/curve_selection.h"
#include "graphics/views/selection.h"
#include "mesh/curve_division.h"
#include "mesh/curve_node_chains.h"
#include "mesh/layered_volumes.h"
#include "mesh/mapped_grid_nodes.h"
#include "mesh/mapped_meshing.h"
#include "mesh/mesh_menus.h"
#include "mesh/surface_meshing.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/reporting.h"
#include "session/selection_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

struct EdgeSweep {
    SurfaceMesh* seed = nullptr;
    std::vector<Curve*> seedCurves, edges, targets;
    std::vector<std::vector<Node*>> seedChains, edgeChains, targetChains;
    std::unordered_map<const Node*, Node*> farOf;                      // seed boundary node -> far node
    std::unordered_map<const Node*, std::pair<int, int>> onSeedCurve;  // curve, position
    std::vector<std::map<std::pair<int, int>, Node*>> sideGrids;       // (position along the curve, layer)
    SurfaceMesh* cap = nullptr;
    double shift[3] = {0, 0, 0};
};
EdgeSweep sweep;

std::vector<Node*> chainNodes(Curve* curve) {
    CurveNodeChain* chain = buildCurveNodeChain(&curve, 1);
    std::vector<Node*> nodes(chain->nodes, chain->nodes + chain->nodeCount);
    destroyCurveNodeChain(chain);
    return nodes;
}

double distance(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Every edge starts at a corner of the seed (one drawn towards the seed is reversed) and
// has the same number of divisions; every corner has an edge.
bool validateSweepEdges() {
    EdgeSweep& w = sweep;
    std::unordered_set<const Curve*> bounding(w.seedCurves.begin(), w.seedCurves.end());
    for (Curve* e : w.edges)
        if (bounding.count(e)) {
            reportNotice("Invalid sweep edges!");
            return false;
        }
    std::unordered_set<const Node*> corners;
    for (const std::vector<Node*>& c : w.seedChains)
        if (!c.empty()) corners.insert(c.front()), corners.insert(c.back());
    w.edgeChains.clear();
    for (Curve* e : w.edges) w.edgeChains.push_back(chainNodes(e));
    size_t count = w.edgeChains.front().size();
    for (const std::vector<Node*>& c : w.edgeChains)
        if (c.size() != count) {
            reportNotice("Inconsistent number of divisions in sweep edges.");
            return false;
        }
    if (count < 2) {
        reportNotice("No divisions in sweep edges.");
        return false;
    }
    std::unordered_set<const Node*> open = corners;
    for (size_t i = 0; i < w.edges.size(); i++) {
        std::vector<Node*>& c = w.edgeChains[i];
        if (!open.count(c.front()) && open.count(c.back())) {
            reverseCurveChain(w.edges[i]);
            std::reverse(c.begin(), c.end());
        }
        open.erase(c.front());
    }
    if (!open.empty()) {
        reportNotice("Missing sweep edges(s) at the marked node(s)!");
        return false;
    }
    for (const std::vector<Node*>& c : w.edgeChains) w.farOf[c.front()] = c.back();
    return true;
}

// A straight curve between two far corners, divided into the seed curve's divisions.
Curve* makeStraightTarget(Node* a, Node* b, int32_t divisions) {
    Curve* c = appendStraightLine(a->coordinates, b->coordinates);
    divideCurveChain(c, divisions, 1.0);
    return c;
}

// The far curve of every seed curve: a curve joining the far ends of its corners' edges
// with as many nodes, else a new straight one; run the seed curve's way.
void findSweepTargetCurves() {
    EdgeSweep& w = sweep;
    std::unordered_set<const Curve*> taken(w.edges.begin(), w.edges.end());
    taken.insert(w.seedCurves.begin(), w.seedCurves.end());
    w.targets.clear();
    w.targetChains.clear();
    for (size_t i = 0; i < w.seedCurves.size(); i++) {
        const std::vector<Node*>& s = w.seedChains[i];
        Node* a = w.farOf[s.front()];
        Node* b = w.farOf[s.back()];
        Curve* found = nullptr;
        std::vector<Node*> nodes;
        for (int32_t c = 0; c < modelTables.curveCount && !found; c++) {
            Curve* curve = modelTables.curveTable[c];
            if (taken.count(curve)) continue;
            std::vector<Node*> n = chainNodes(curve);
            if (n.size() != s.size() || n.empty()) continue;
            if (a == b) {
                // A closed far curve matches both ways: it runs the way whose second node lies
                // nearer the seed curve's second node moved along the edge.
                if (n.front() != a || n.size() < 3) continue;
                double moved[3];
                for (int k = 0; k < 3; k++) moved[k] = s[1]->coordinates[k] + a->coordinates[k] - s.front()->coordinates[k];
                if (distance(n[n.size() - 2]->coordinates, moved) < distance(n[1]->coordinates, moved))
                    std::reverse(n.begin(), n.end());
            } else if (n.front() == b && n.back() == a) {
                std::reverse(n.begin(), n.end());
            }
            if (n.front() == a && n.back() == b) found = curve, nodes = n;
        }
        if (!found) {
            found = makeStraightTarget(a, b, (int32_t)s.size() - 1);
            nodes = chainNodes(found);
        }
        taken.insert(found);
        w.targets.push_back(found);
        w.targetChains.push_back(nodes);
        for (size_t j = 1; j + 1 < s.size() && j < nodes.size(); j++) w.farOf[s[j]] = nodes[j];
    }
}

// The free nodes of the cap, each moved to the centre of the other nodes of its elements
// until the largest move is a hundredth of the shortest edge.
void smoothCapSurface(SurfaceMesh* cap) {
    std::unordered_set<const Node*> fixed;
    for (int16_t c = 0; c < cap->curveCount; c++)
        for (const Curve* s = cap->curves[c]; s; s = s->next)
            for (int32_t i = 0; i < s->nodeCount; i++) fixed.insert(s->nodes[i]);
    for (const std::vector<Node*>& t : sweep.targetChains) fixed.insert(t.begin(), t.end());
    std::unordered_map<Node*, std::vector<Node*>> rings;
    double shortest = 1e29, longest = 0;
    for (int32_t e = 0; e < cap->elementCount; e++) {
        const Element* el = cap->elements[e];
        for (int32_t k = 0; k < el->nodeCount; k++) {
            Node* n = el->nodes[k];
            double l = distance(n->coordinates, el->nodes[(k + 1) % el->nodeCount]->coordinates);
            shortest = std::min(shortest, l), longest = std::max(longest, l);
            if (fixed.count(n)) continue;
            std::vector<Node*>& ring = rings[n];
            for (int32_t j = 0; j < el->nodeCount; j++)
                if (el->nodes[j] != n && std::find(ring.begin(), ring.end(), el->nodes[j]) == ring.end())
                    ring.push_back(el->nodes[j]);
        }
    }
    double tolerance = 0.01 * std::max(shortest, 0.01 * longest);
    for (int32_t pass = 0; pass < cap->nodeCount && !rings.empty(); pass++) {
        std::unordered_map<Node*, std::array<double, 3>> moved;
        for (auto& [node, ring] : rings) {
            std::array<double, 3> c = {0, 0, 0};
            for (const Node* r : ring)
                for (int k = 0; k < 3; k++) c[k] += r->coordinates[k] / (double)ring.size();
            moved[node] = c;
        }
        double change = 0;
        for (auto& [node, c] : moved) {
            change = std::max(change, distance(node->coordinates, c.data()));
            for (int k = 0; k < 3; k++) node->coordinates[k] = c[k];
        }
        if (change < tolerance) break;
    }
    for (int32_t i = 0; i < cap->facetPointCount; i++) {
        SeedPoint* p = cap->facetPoints[i];
        if (p->node)
            for (int k = 0; k < 3; k++) p->coordinates[k] = p->node->coordinates[k];
    }
}

// The free nodes of the volume (on none of its faces), each moved to the mean of itself and
// its neighbours along element edges, node count / 5 passes from the last pass's places.
void smoothSweptVolumeNodes(VolumeMesh* volume) {
    std::unordered_set<const Node*> fixed;
    for (int16_t f = 0; f < volume->surfaceCount; f++)
        for (int32_t n = 0; n < volume->surfaces[f]->nodeCount; n++) fixed.insert(volume->surfaces[f]->nodes[n]);
    static const std::vector<std::pair<int, int>> hexEdges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                               {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    static const std::vector<std::pair<int, int>> prismEdges = {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5},
                                                                 {5, 3}, {0, 3}, {1, 4}, {2, 5}};
    static const std::vector<std::pair<int, int>> tetEdges = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    std::map<Node*, std::vector<Node*>> neighbours;
    for (int32_t e = 0; e < volume->elementCount; e++) {
        const Element* el = volume->elements[e];
        const std::vector<std::pair<int, int>>* table =
            el->nodeCount == 8 ? &hexEdges : el->nodeCount == 6 ? &prismEdges : el->nodeCount == 4 ? &tetEdges : nullptr;
        if (!table) continue;   // the quadratic shapes keep their places
        for (auto [a, b] : *table) {
            Node* na = el->nodes[a];
            Node* nb = el->nodes[b];
            if (!fixed.count(na) && std::find(neighbours[na].begin(), neighbours[na].end(), nb) == neighbours[na].end())
                neighbours[na].push_back(nb);
            if (!fixed.count(nb) && std::find(neighbours[nb].begin(), neighbours[nb].end(), na) == neighbours[nb].end())
                neighbours[nb].push_back(na);
        }
    }
    int32_t passes = std::max(1, volume->nodeCount / 5);
    for (int32_t pass = 0; pass < passes && !neighbours.empty(); pass++) {
        std::map<Node*, std::array<double, 3>> moved;
        for (auto& [node, list] : neighbours) {
            std::array<double, 3> sum = {node->coordinates[0], node->coordinates[1], node->coordinates[2]};
            for (const Node* n : list)
                for (int k = 0; k < 3; k++) sum[k] += n->coordinates[k];
            for (double& c : sum) c /= (double)(list.size() + 1);
            moved[node] = sum;
        }
        for (auto& [node, c] : moved)
            for (int k = 0; k < 3; k++) node->coordinates[k] = c[k];
    }
}

}  // namespace

bool buildSweepTargetSurface(SurfaceMesh* seed) {
    EdgeSweep& w = sweep;
    const std::vector<Node*>& first = w.edgeChains.front();
    for (int k = 0; k < 3; k++) w.shift[k] = first.back()->coordinates[k] - first.front()->coordinates[k];
    // The nodes there before the cap: a far surface meshed already keeps its own.
    GridNodeFinder existing;
    if (!buildOffsetCapSurface(seed, 0.0, 0.0)) return false;
    w.cap = modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1];
    smoothCapSurface(w.cap);
    std::unordered_map<Node*, Node*> replaced;
    for (int32_t i = 0; i < w.cap->nodeCount; i++) {
        Node* there = existing.find(w.cap->nodes[i]->coordinates);
        if (there && there != w.cap->nodes[i]) replaced[w.cap->nodes[i]] = there;
    }
    if (replaced.empty()) return true;
    auto swap = [&](Node*& n) {
        auto r = replaced.find(n);
        if (r != replaced.end()) n = r->second;
    };
    for (int32_t i = 0; i < w.cap->nodeCount; i++) swap(w.cap->nodes[i]);
    for (int32_t e = 0; e < w.cap->elementCount; e++)
        for (int32_t k = 0; k < w.cap->elements[e]->nodeCount; k++) swap(w.cap->elements[e]->nodes[k]);
    for (int32_t e = 0; e < w.cap->edgeCount; e++) swap(w.cap->edges[e]->nodes[0]), swap(w.cap->edges[e]->nodes[1]);
    for (int32_t p = 0; p < w.cap->facetPointCount; p++)
        if (w.cap->facetPoints[p]->node) swap(w.cap->facetPoints[p]->node);
    for (int16_t c = 0; c < w.cap->curveCount; c++)
        for (Curve* s = w.cap->curves[c]; s; s = s->next)
            for (int32_t i = 0; i < s->nodeCount; i++) swap(s->nodes[i]);
    return true;
}

void placeEdgeSweepCapPoint(const double* p, const Node* node, double* out) {
    auto far = node ? sweep.farOf.find(node) : sweep.farOf.end();
    if (far != sweep.farOf.end()) {
        for (int k = 0; k < 3; k++) out[k] = far->second->coordinates[k];
        return;
    }
    for (int k = 0; k < 3; k++) out[k] = p[k] + sweep.shift[k];
}

bool edgeSweepHasFarNode(const Node* node) { return sweep.farOf.count(node) > 0; }

bool sideSurfaceCurves(int16_t i, Curve* out[4]) {
    EdgeSweep& w = sweep;
    if (i < 0 || (size_t)i >= w.seedCurves.size()) return false;
    const std::vector<Node*>& s = w.seedChains[(size_t)i];
    Curve* atFirst = nullptr;
    Curve* atLast = nullptr;
    for (size_t e = 0; e < w.edges.size(); e++) {
        if (w.edgeChains[e].front() == s.front()) atFirst = w.edges[e];
        if (w.edgeChains[e].front() == s.back()) atLast = w.edges[e];
    }
    if (!atFirst || !atLast) return false;
    out[0] = w.seedCurves[(size_t)i];
    out[1] = atLast;
    out[2] = w.targets[(size_t)i];
    out[3] = atFirst;
    return true;
}

// The side surface's grid read against its seed curve: positions along the curve and layers
// from the seed, by the grid indices of its facet points.
void recordSideSurface(int16_t i, SurfaceMesh* side) {
    EdgeSweep& w = sweep;
    if ((size_t)i >= w.sideGrids.size()) w.sideGrids.resize((size_t)i + 1);
    std::map<std::pair<int, int>, Node*> raw;
    std::unordered_map<const Node*, std::pair<int, int>> indexOf;
    for (int32_t p = 0; p < side->facetPointCount; p++) {
        const SeedPoint* point = side->facetPoints[p];
        if (!point->node) continue;
        std::pair<int, int> at = {point->gridIndices[0], point->gridIndices[1]};
        raw[at] = point->node;
        indexOf[point->node] = at;
    }
    const std::vector<Node*>& s = w.seedChains[(size_t)i];
    int layers = (int)w.edgeChains.front().size() - 1;
    auto a = indexOf.find(s[0]);
    auto b = indexOf.find(s[1]);
    if (a == indexOf.end() || b == indexOf.end()) return;
    bool swap = a->second.first == b->second.first;
    auto column = [&](std::pair<int, int> g) { return swap ? g.second : g.first; };
    auto row = [&](std::pair<int, int> g) { return swap ? g.first : g.second; };
    bool flipColumns = column(b->second) < column(a->second);
    bool flipRows = row(a->second) > 0;
    std::map<std::pair<int, int>, Node*>& grid = w.sideGrids[(size_t)i];
    grid.clear();
    for (auto& [g, node] : raw) {
        int c = column(g), r = row(g);
        if (flipColumns) c = (int)s.size() - 1 - c;
        if (flipRows) r = layers - r;
        grid[{c, r}] = node;
    }
}

Node* edgeSweepLayerNode(int32_t layer, int32_t seedNodeIndex) {
    EdgeSweep& w = sweep;
    if (!w.seed || seedNodeIndex < 0 || seedNodeIndex >= w.seed->nodeCount) return nullptr;
    Node* n = w.seed->nodes[seedNodeIndex];
    auto on = w.onSeedCurve.find(n);
    if (on != w.onSeedCurve.end()) {
        int curve = on->second.first, position = on->second.second;
        if ((size_t)curve < w.sideGrids.size()) {
            auto found = w.sideGrids[(size_t)curve].find({position, (int)layer});
            if (found != w.sideGrids[(size_t)curve].end()) return found->second;
        }
        reportNotice("No matching side surface node.");
        return nullptr;
    }
    // Inside: between the seed and the cap, spaced like the first edge's nodes.
    const std::vector<Node*>& e = w.edgeChains.front();
    double whole = distance(e.front()->coordinates, e.back()->coordinates);
    double m = whole > 1e-29 ? distance(e.front()->coordinates, e[(size_t)layer]->coordinates) / whole : 0;
    const double* top = w.cap->nodes[seedNodeIndex]->coordinates;
    double p[3];
    for (int k = 0; k < 3; k++) p[k] = (1 - m) * n->coordinates[k] + m * top[k];
    return addNodeAt(p);
}

bool sweepSurfaceAlongEdges() {
    EdgeSweep& w = sweep;
    w = EdgeSweep{};
    if (selectionState.pickedSurfaceCount < 1 || selectionState.pickedCurveCount < 1 || !checkSeedSurfaceElements())
        return false;
    w.seed = selectionState.pickedSurfaceList[0];
    w.seedCurves.assign(w.seed->curves, w.seed->curves + w.seed->curveCount);
    for (Curve* c : w.seedCurves) w.seedChains.push_back(chainNodes(c));
    for (size_t i = 0; i < w.seedChains.size(); i++)
        for (size_t j = 0; j < w.seedChains[i].size(); j++) w.onSeedCurve[w.seedChains[i][j]] = {(int)i, (int)j};
    w.edges.assign(selectionState.pickedCurveList, selectionState.pickedCurveList + selectionState.pickedCurveCount);
    int16_t keptDivision = curveDivision.divisionCount;
    bool ok = !w.seedCurves.empty() && validateSweepEdges();
    if (ok) {
        curveDivision.divisionCount = (int16_t)(w.edgeChains.front().size() - 1);
        ok = checkEvenDivisionForCompatibleMesh();
    }
    int32_t curves = modelTables.curveCount;
    if (ok) {
        findSweepTargetCurves();
        meshGeneratorCode = 34;
        selectionState.pickedSurfaceCount = 1;
        int32_t volumes = modelTables.volumeMeshCount;
        ok = buildLayeredVolumesForSelection();
        if (ok && modelTables.volumeMeshCount > volumes) smoothSweptVolumeNodes(modelTables.volumeMeshTable[volumes]);
        // The far curves made for a failed run go with it.
        if (!ok) rollBackVolumeGeneration(volumes, modelTables.surfaceMeshCount, curves);
    }
    curveDivision.divisionCount = keptDivision;
    mergeDuplicateCurves();
    saveAndClearSurfaceSelection();
    selectionState.pickedSurfaceCount = 0;
    w = EdgeSweep{};
    return ok;
}
