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
#include "geometry/vector_math.h"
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
#include <string>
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

CapSmoothingRecord& capSmoothing() {
    static CapSmoothingRecord record;
    return record;
}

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

// ---- The far cap's smoothing ----------------------------------------------------

// The cap's nodes: boundary (on its boundary curves or the target curves), mid-side (odd
// positions of 6- and 8-node elements), or free; the free ones with their rings.
struct CapNodes {
    std::unordered_set<const Node*> boundary, midSide;
    std::vector<Node*> free;
    std::unordered_map<const Node*, std::vector<Node*>> rings;
    bool isFree(const Node* n) const { return !boundary.count(n) && !midSide.count(n); }
};

SurfaceEdge* findEdgeRecord(const SurfaceMesh* cap, const Node* a, const Node* b) {
    for (int32_t i = 0; i < cap->edgeCount; i++) {
        SurfaceEdge* edge = cap->edges[i];
        if (edge && ((edge->nodes[0] == a && edge->nodes[1] == b) || (edge->nodes[0] == b && edge->nodes[1] == a)))
            return edge;
    }
    return nullptr;
}

// The sides of the elements around the node that do not touch it, chained into a closed ring.
std::vector<Node*> buildNodeRing(const SurfaceMesh* cap, const Node* node) {
    std::vector<SurfaceEdge*> sides;
    for (int32_t e = 0; e < cap->elementCount; e++) {
        const Element* el = cap->elements[e];
        const int32_t n = el->nodeCount;
        int32_t at = -1;
        for (int32_t k = 0; k < n; k++)
            if (el->nodes[k] == node) at = k;
        if (at < 0) continue;
        const int32_t step = n == 6 || n == 8 ? 2 : 1;
        for (int32_t p = step; p <= n - step - 1; p++) {
            SurfaceEdge* side = findEdgeRecord(cap, el->nodes[(at + p) % n], el->nodes[(at + p + 1) % n]);
            if (side) sides.push_back(side);
            else reportNotice("No matching line for surface mesh smoothing");
        }
    }
    std::vector<Node*> ring;
    if (sides.empty()) return ring;
    std::vector<uint8_t> taken(sides.size(), 0);
    taken[0] = 1;
    Node* first = sides[0]->nodes[0];
    ring.push_back(first);
    Node* end = sides[0]->nodes[1];
    // A ring whose sides are partly missing ends where no side continues it.
    while (end != first) {
        ring.push_back(end);
        bool found = false;
        for (size_t i = 0; i < sides.size() && !found; i++) {
            if (taken[i]) continue;
            if (sides[i]->nodes[0] == end) end = sides[i]->nodes[1], found = true;
            else if (sides[i]->nodes[1] == end) end = sides[i]->nodes[0], found = true;
            if (found) taken[i] = 1;
        }
        if (!found) break;
    }
    return ring;
}

CapNodes markCapNodes(const SurfaceMesh* cap) {
    CapNodes c;
    for (int16_t k = 0; k < cap->curveCount; k++)
        for (const Curve* s = cap->curves[k]; s; s = s->next)
            for (int32_t i = 0; i < s->nodeCount; i++) c.boundary.insert(s->nodes[i]);
    for (const std::vector<Node*>& t : sweep.targetChains) c.boundary.insert(t.begin(), t.end());
    for (int32_t e = 0; e < cap->elementCount; e++) {
        const Element* el = cap->elements[e];
        if (el->nodeCount == 6 || el->nodeCount == 8)
            for (int32_t k = 1; k < el->nodeCount; k += 2) c.midSide.insert(el->nodes[k]);
    }
    for (int32_t i = 0; i < cap->nodeCount; i++) {
        Node* n = cap->nodes[i];
        if (!c.isFree(n)) continue;
        c.free.push_back(n);
        c.rings[n] = buildNodeRing(cap, n);
    }
    return c;
}

using Place = std::array<double, 3>;

// The new places of the free nodes from the present ones: each at its ring's centre, or
// where the ring is pinched at the middle of its narrowest chord.
void placeFreeNodes(const CapNodes& c, std::unordered_map<const Node*, RingPlacement>& out) {
    for (Node* n : c.free) {
        const std::vector<Node*>& ring = c.rings.at(n);
        std::vector<Place> points;
        for (const Node* r : ring) points.push_back({r->coordinates[0], r->coordinates[1], r->coordinates[2]});
        out[n] = placeNodeByRing(points);
    }
}

void moveTo(Node* n, const Place& p) {
    for (int k = 0; k < 3; k++) n->coordinates[k] = p[k];
}

// Mid-side nodes off the boundary at the middle of the far ends of the first two edge
// records that hold them.
void placeMidSideNodes(const SurfaceMesh* cap, const CapNodes& c) {
    for (const Node* m : c.midSide) {
        if (c.boundary.count(m)) continue;
        std::vector<const Node*> ends;
        for (int32_t i = 0; i < cap->edgeCount && ends.size() < 2; i++) {
            const SurfaceEdge* edge = cap->edges[i];
            if (!edge) continue;
            if (edge->nodes[0] == m) ends.push_back(edge->nodes[1]);
            else if (edge->nodes[1] == m) ends.push_back(edge->nodes[0]);
        }
        if (ends.size() < 2) reportNotice("Midside node does not match.\n");
        if (ends.empty()) continue;
        Node* moved = const_cast<Node*>(m);
        const Node* b = ends.size() > 1 ? ends[1] : ends[0];
        for (int k = 0; k < 3; k++) moved->coordinates[k] = 0.5 * (ends[0]->coordinates[k] + b->coordinates[k]);
    }
}

void placeFacetPointsOnNodes(SurfaceMesh* cap) {
    for (int32_t i = 0; i < cap->facetPointCount; i++) {
        SeedPoint* p = cap->facetPoints[i];
        if (p->node)
            for (int k = 0; k < 3; k++) p->coordinates[k] = p->node->coordinates[k];
    }
}

// The free node's worst corner-angle deviations over its elements: at its new place and at
// its ring centre.
void guardFreeNodes(const SurfaceMesh* cap, const CapNodes& c, const std::unordered_map<const Node*, RingPlacement>& placed) {
    std::unordered_map<const Node*, std::pair<double, double>> worst;
    for (Node* n : c.free) worst[n] = {0.0, 0.0};
    std::vector<Place> corners;
    for (int32_t e = 0; e < cap->elementCount; e++) {
        const Element* el = cap->elements[e];
        corners.assign((size_t)el->nodeCount, Place{});
        for (int32_t k = 0; k < el->nodeCount; k++)
            for (int a = 0; a < 3; a++) corners[(size_t)k][(size_t)a] = el->nodes[k]->coordinates[a];
        for (int32_t k = 0; k < el->nodeCount; k++) {
            auto w = worst.find(el->nodes[k]);
            if (w == worst.end()) continue;
            const RingPlacement& p = placed.at(el->nodes[k]);
            const Place kept = corners[(size_t)k];
            corners[(size_t)k] = p.position;
            w->second.first = std::max(w->second.first, computeCornerAngleDeviation(corners.data(), el->nodeCount));
            corners[(size_t)k] = p.centre;
            w->second.second = std::max(w->second.second, computeCornerAngleDeviation(corners.data(), el->nodeCount));
            corners[(size_t)k] = kept;
        }
    }
    for (Node* n : c.free) {
        const RingPlacement& p = placed.at(n);
        moveTo(n, worst[n].first < worst[n].second ? p.position : p.centre);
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

const CapSmoothingRecord& lastCapSmoothing() { return capSmoothing(); }

RingPlacement placeNodeByRing(const std::vector<std::array<double, 3>>& ring) {
    RingPlacement r{{0, 0, 0}, {0, 0, 0}, capChordNone};
    const size_t n = ring.size();
    if (n == 0) return r;
    for (const auto& p : ring)
        for (int k = 0; k < 3; k++) r.centre[(size_t)k] += p[(size_t)k] / (double)n;
    r.position = r.centre;
    std::vector<double> lengths(n), before(n + 1, 0.0);
    for (size_t k = 0; k < n; k++) {
        lengths[k] = distance(ring[k].data(), ring[(k + 1) % n].data());
        before[k + 1] = before[k] + lengths[k];
    }
    const double perimeter = before[n];
    if (n < 4 || perimeter <= 0) return r;
    std::array<double, 3> bestA{}, bestB{};
    for (size_t j = 0; j + 3 <= n; j++)
        for (int m = 0; m < 5; m++) {
            const double s = m / 5.0;
            std::array<double, 3> a;
            for (int k = 0; k < 3; k++) a[(size_t)k] = ring[j][(size_t)k] + s * (ring[(j + 1) % n][(size_t)k] - ring[j][(size_t)k]);
            for (size_t q = j + 2; q + 2 <= n; q++)
                for (int c = 0; c < 5; c++) {
                    const double t = (c + 1) / 5.0;
                    std::array<double, 3> b;
                    for (int k = 0; k < 3; k++)
                        b[(size_t)k] = ring[q][(size_t)k] + t * (ring[(q + 1) % n][(size_t)k] - ring[q][(size_t)k]);
                    const double along = (before[q] + t * lengths[q]) - (before[j] + s * lengths[j]);
                    const double shorter = std::min(along, perimeter - along);
                    if (shorter <= 0) continue;
                    const double ratio = distance(a.data(), b.data()) / shorter;
                    if (ratio < r.chordRatio) r.chordRatio = ratio, bestA = a, bestB = b;
                }
        }
    if (r.chordRatio < capChordPinch)
        for (int k = 0; k < 3; k++) r.position[(size_t)k] = 0.5 * (bestA[(size_t)k] + bestB[(size_t)k]);
    return r;
}

double computeCornerAngleDeviation(const std::array<double, 3>* corners, int32_t count) {
    const double ideal = count == 3 ? 1.0471976 : 1.5707963;
    double worst = 0;
    for (int32_t i = 0; i < count; i++) {
        double toPrevious[3], toNext[3];
        computeUnitDirection(corners[i].data(), corners[(i + count - 1) % count].data(), toPrevious);
        computeUnitDirection(corners[i].data(), corners[(i + 1) % count].data(), toNext);
        double cosine = std::max(-1.0, std::min(1.0, computeDotProduct3(toPrevious, toNext)));
        worst = std::max(worst, std::fabs(std::acos(cosine) - ideal));
    }
    return worst;
}

bool isTargetBoundaryDisconnected() {
    const std::vector<Curve*>& targets = sweep.targets;
    if (targets.size() < 2) return false;
    std::unordered_set<const ModelPoint*> marked;
    auto endOf = [](const Curve* c, int end) -> const ModelPoint* {
        const Curve* last = c;
        while (last->next) last = last->next;
        return end == 0 ? c->endPoints[0] : last->endPoints[1];
    };
    marked.insert(endOf(targets[0], 0));
    marked.insert(endOf(targets[0], 1));
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 1; i < targets.size(); i++) {
            const ModelPoint* a = endOf(targets[i], 0);
            const ModelPoint* b = endOf(targets[i], 1);
            if (marked.count(a) != marked.count(b)) {
                marked.insert(a), marked.insert(b);
                changed = true;
            }
        }
    }
    for (size_t i = 1; i < targets.size(); i++)
        if (!marked.count(endOf(targets[i], 0)) || !marked.count(endOf(targets[i], 1))) return true;
    return false;
}

int32_t smoothCapSurfaceByPasses(SurfaceMesh* cap) {
    CapNodes c = markCapNodes(cap);
    double longest = 0.0, shortest = 1e29;
    for (int32_t i = 0; i < cap->edgeCount; i++) {
        if (!cap->edges[i]) continue;
        double l = distance(cap->edges[i]->nodes[0]->coordinates, cap->edges[i]->nodes[1]->coordinates);
        longest = std::max(longest, l), shortest = std::min(shortest, l);
    }
    if (shortest < 0.01 * longest) shortest = 0.01 * longest;
    const double tolerance = 0.01 * shortest;
    int32_t passes = 0;
    std::unordered_map<const Node*, RingPlacement> placed;
    for (int32_t pass = 0; pass < cap->nodeCount && !c.free.empty(); pass++) {
        ++passes;
        placeFreeNodes(c, placed);
        double change = 0;
        for (Node* n : c.free) {
            const Place& p = placed[n].position;
            for (int k = 0; k < 3; k++) change = std::max(change, std::fabs(n->coordinates[k] - p[(size_t)k]));
            moveTo(n, p);
        }
        placeMidSideNodes(cap, c);
        if (change < tolerance) break;
    }
    placeFacetPointsOnNodes(cap);
    return passes;
}

int32_t smoothCapSurfaceGuarded(SurfaceMesh* cap) {
    CapNodes c = markCapNodes(cap);
    for (int32_t i = 0; i < cap->edgeCount; i++)
        if (SurfaceEdge* edge = cap->edges[i]) edge->boundaryMark = c.boundary.count(edge->nodes[0]) && c.boundary.count(edge->nodes[1]);
    int32_t passes = 0;
    std::unordered_map<const Node*, RingPlacement> placed;
    for (int32_t pass = 0; pass < cap->nodeCount; pass++) {
        ++passes;
        placeFreeNodes(c, placed);
        guardFreeNodes(cap, c, placed);
    }
    placeFacetPointsOnNodes(cap);
    return passes;
}

bool buildSweepTargetSurface(SurfaceMesh* seed) {
    EdgeSweep& w = sweep;
    const std::vector<Node*>& first = w.edgeChains.front();
    for (int k = 0; k < 3; k++) w.shift[k] = first.back()->coordinates[k] - first.front()->coordinates[k];
    // The nodes there before the cap: a far surface meshed already keeps its own.
    GridNodeFinder existing;
    if (!buildOffsetCapSurface(seed, 0.0, 0.0)) return false;
    w.cap = modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1];
    CapSmoothingRecord& smoothing = capSmoothing();
    smoothing.guarded = !isTargetBoundaryDisconnected();
    smoothing.passes = smoothing.guarded ? smoothCapSurfaceGuarded(w.cap) : smoothCapSurfaceByPasses(w.cap);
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

// For the diagnostic log when a boundary node has no side-surface node: nodes by their
// place in the node table from 1, the seed's boundary chains and every side node's seed
// node and layer.
static void dumpSideSurfaceNodes(const Node* missing) {
    const EdgeSweep& w = sweep;
    std::unordered_map<const Node*, int32_t> number;
    for (int32_t i = 0; i < modelTables.nodeCount; i++) number[modelTables.nodeTable[i]] = i + 1;
    auto numberOf = [&](const Node* n) {
        auto at = number.find(n);
        return at == number.end() ? 0 : at->second;
    };
    reportLog("theNode %d\n", numberOf(missing));
    for (size_t c = 0; c < w.seedChains.size(); c++) {
        std::string line = "curve " + std::to_string(c + 1) + ":";
        for (const Node* n : w.seedChains[c]) line += std::to_string(numberOf(n)) + "  ";
        reportLog("%s\n", line.c_str());
    }
    for (size_t c = 0; c < w.sideGrids.size(); c++) {
        reportLog("surf %d\n", (int)c + 1);
        const std::vector<Node*>& s = w.seedChains[c];
        for (const auto& [at, node] : w.sideGrids[c]) {
            (void)node;
            if (at.first >= 0 && (size_t)at.first < s.size())
                reportLog("%d  %d\n", numberOf(s[(size_t)at.first]), at.second);
            else
                reportLog("--  %d\n", at.second);
        }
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
        dumpSideSurfaceNodes(n);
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

void beginEdgeSweep(SurfaceMesh* seed, Curve* const* edges, int32_t edgeCount) {
    EdgeSweep& w = sweep;
    w = EdgeSweep{};
    w.seed = seed;
    w.seedCurves.assign(seed->curves, seed->curves + seed->curveCount);
    for (Curve* c : w.seedCurves) w.seedChains.push_back(chainNodes(c));
    for (size_t i = 0; i < w.seedChains.size(); i++)
        for (size_t j = 0; j < w.seedChains[i].size(); j++) w.onSeedCurve[w.seedChains[i][j]] = {(int)i, (int)j};
    w.edges.assign(edges, edges + edgeCount);
}

void endEdgeSweep() { sweep = EdgeSweep{}; }

bool sweepSurfaceAlongEdges() {
    EdgeSweep& w = sweep;
    w = EdgeSweep{};
    if (selectionState.pickedSurfaceCount < 1 || selectionState.pickedCurveCount < 1 || !checkSeedSurfaceElements())
        return false;
    beginEdgeSweep(selectionState.pickedSurfaceList[0], selectionState.pickedCurveList, selectionState.pickedCurveCount);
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
