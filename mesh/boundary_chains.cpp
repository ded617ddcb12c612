// Boundary chains of the picked curves, their closed loops and the region polygon.
// A chain's interior nodes are linked through chainNext and chainPrev; a loop is its
// head chain, the others following through nextChain back to the head.
#include "mesh/boundary_chains.h"

#include "geometry/vector_math.h"
#include "mesh/region_geometry.h"
#include "mesh/region_mesh_records.h"

#include <algorithm>
#include <unordered_map>

namespace {

std::vector<RegionNode*> cornerNodes(const RegionCurve& curve) {
    std::vector<RegionNode*> corners;
    for (RegionNode* n : curve.nodes)
        if (n->cornerMark && (corners.empty() || corners.back() != n)) corners.push_back(n);
    return corners;
}

void setChainNodes(BoundaryChain* chain, const std::vector<RegionNode*>& nodes) {
    size_t n = nodes.size();
    chain->nodeCount = static_cast<int32_t>(n);
    chain->startNode = nodes.front();
    chain->endNode = nodes.back();
    chain->firstRunNode = chain->lastRunNode = nullptr;
    if (n > 2) {
        chain->firstRunNode = nodes[1];
        chain->lastRunNode = nodes[n - 2];
        for (size_t i = 1; i + 1 < n; ++i) {
            nodes[i]->chainPrev = i > 1 ? nodes[i - 1] : nullptr;
            nodes[i]->chainNext = nodes[i + 1];
        }
    }
}

BoundaryChain* chainOfNodes(const std::vector<RegionNode*>& nodes) {
    BoundaryChain* chain = createBoundaryChain();
    setChainNodes(chain, nodes);
    return chain;
}

void forEachLoopChain(BoundaryChain* loop, const auto& visit) {
    BoundaryChain* chain = loop;
    do {
        visit(chain);
        chain = chain->nextChain;
    } while (chain && chain != loop);
}

}  // namespace

std::vector<RegionNode*> collectChainNodes(const BoundaryChain* chain) {
    std::vector<RegionNode*> nodes{chain->startNode};
    for (RegionNode* n = chain->firstRunNode; n && n != chain->endNode; n = n->chainNext) nodes.push_back(n);
    if (chain->nodeCount > 1) nodes.push_back(chain->endNode);
    return nodes;
}

std::vector<BoundaryChain*> buildBoundaryChains(std::vector<RegionCurve>& curves) {
    // Curve ends meeting at each node and the curves touching it.
    std::unordered_map<RegionNode*, int32_t> ends, touching;
    std::unordered_map<RegionNode*, std::vector<size_t>> curvesAt;
    for (size_t c = 0; c < curves.size(); ++c) {
        RegionCurve& curve = curves[c];
        curve.usedMark = 0;
        std::vector<RegionNode*> corners = cornerNodes(curve);
        if (corners.empty()) continue;
        ++ends[corners.front()];
        ++ends[corners.back()];
        std::sort(corners.begin(), corners.end());
        corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
        for (RegionNode* n : corners) ++touching[n], curvesAt[n].push_back(c);
    }
    std::vector<BoundaryChain*> chains;
    for (size_t c = 0; c < curves.size(); ++c) {
        if (curves[c].usedMark) continue;
        std::vector<RegionNode*> run = cornerNodes(curves[c]);
        curves[c].usedMark = 1;
        for (RegionCurve& curve : curves) curve.inChainMark = 0;
        curves[c].inChainMark = 1;
        if (run.size() < 2) continue;
        // Grow at either end through nodes where exactly two curve ends meet.
        bool grown = true;
        while (grown && run.front() != run.back()) {
            grown = false;
            for (size_t d = 0; d < curves.size() && !grown; ++d) {
                if (curves[d].usedMark) continue;
                std::vector<RegionNode*> other = cornerNodes(curves[d]);
                if (other.size() < 2) continue;
                auto joins = [&](RegionNode* at) { return ends[at] == 2 && touching[at] == 2; };
                if (other.front() == run.back() && joins(run.back())) {
                    run.insert(run.end(), other.begin() + 1, other.end());
                } else if (other.back() == run.back() && joins(run.back())) {
                    run.insert(run.end(), other.rbegin() + 1, other.rend());
                } else if (other.back() == run.front() && joins(run.front())) {
                    run.insert(run.begin(), other.begin(), other.end() - 1);
                } else if (other.front() == run.front() && joins(run.front())) {
                    run.insert(run.begin(), other.rbegin(), other.rend() - 1);
                } else {
                    continue;
                }
                curves[d].usedMark = curves[d].inChainMark = 1;
                grown = true;
            }
        }
        // Split where another curve touches the run or the run passes a node twice.
        std::unordered_map<RegionNode*, int32_t> passes;
        for (size_t i = 0; i + 1 < run.size() || (i + 1 == run.size() && run.front() != run.back()); ++i) ++passes[run[i]];
        size_t from = 0;
        for (size_t i = 1; i + 1 < run.size(); ++i) {
            bool junction = passes[run[i]] > 1;
            for (size_t other : curvesAt[run[i]]) junction = junction || !curves[other].inChainMark;
            if (!junction) continue;
            chains.push_back(chainOfNodes(std::vector<RegionNode*>(run.begin() + from, run.begin() + i + 1)));
            from = i;
        }
        chains.push_back(chainOfNodes(std::vector<RegionNode*>(run.begin() + from, run.end())));
    }
    return chains;
}

BoundaryChain* reverseBoundaryChain(BoundaryChain* chain) {
    std::vector<RegionNode*> nodes = collectChainNodes(chain);
    std::reverse(nodes.begin(), nodes.end());
    setChainNodes(chain, nodes);
    return chain;
}

BoundaryChain* linkChains(BoundaryChain* a, BoundaryChain* b) {
    a->nextChain = b;
    b->previousChain = a;
    return b;
}

bool findClosedLoop(std::vector<BoundaryChain*>& chains, BoundaryChain* current, BoundaryChain* start) {
    current->visited = 1;
    RegionNode* junction = current->endNode;
    std::vector<BoundaryChain*> candidates;
    for (BoundaryChain* s : chains) {
        if (s == current && start->startNode != junction) continue;
        if ((s->taken || s->visited) && s != start) continue;
        if (s != start && s->endNode == junction && s->startNode != junction) reverseBoundaryChain(s);
        if (s->startNode == junction) candidates.push_back(s);
    }
    for (BoundaryChain* s : candidates) {
        bool closes = s == start ? start->startNode == junction : findClosedLoop(chains, s, start);
        if (!closes) continue;
        current->taken = s->taken = 1;
        linkChains(current, s);
        return true;
    }
    return false;
}

std::vector<BoundaryChain*> formClosedLoops(std::vector<BoundaryChain*>& chains) {
    std::vector<BoundaryChain*> loops;
    for (BoundaryChain* c : chains) c->inLoop = 0, c->previousChain = c->nextChain = nullptr, c->taken = 0;
    for (BoundaryChain* c : chains) {
        if (c->inLoop) continue;
        for (BoundaryChain* other : chains) other->visited = 0;
        c->visited = 1;
        if (!findClosedLoop(chains, c, c)) continue;
        forEachLoopChain(c, [](BoundaryChain* chain) { chain->inLoop = 1; });
        loops.push_back(c);
    }
    return loops;
}

void markLoopNodes(BoundaryChain* loop) {
    forEachLoopChain(loop, [](BoundaryChain* chain) {
        for (RegionNode* n : collectChainNodes(chain)) n->junctionMark = 1;
    });
}

BoundaryChain* findOuterLoop(const std::vector<RegionNode*>& boundaryNodes, const std::vector<BoundaryChain*>& loops) {
    double best = -searchNone;
    BoundaryChain* result = nullptr;
    for (BoundaryChain* loop : loops) {
        for (RegionNode* n : boundaryNodes) n->junctionMark = 0;
        markLoopNodes(loop);
        std::vector<RegionNode*> marked;
        for (RegionNode* n : boundaryNodes)
            if (n->junctionMark) marked.push_back(n);
        for (size_t i = 0; i < marked.size(); ++i)
            for (size_t j = i + 1; j < marked.size(); ++j) {
                double d = computeNodeDistance(marked[i], marked[j]);
                if (d > best) best = d, result = loop;
            }
    }
    return result;
}

RegionPolygon* buildLoopPolygon(BoundaryChain* head) {
    std::vector<RegionNode*> nodes;
    bool closed = true;
    BoundaryChain* chain = head;
    for (;;) {
        std::vector<RegionNode*> own = collectChainNodes(chain);
        nodes.insert(nodes.end(), own.begin(), own.end() - 1);
        if (!chain->nextChain) {
            closed = false;
            nodes.push_back(chain->endNode);
            break;
        }
        chain = chain->nextChain;
        if (chain == head) break;
    }
    RegionPolygon* polygon = createRegionPolygon(static_cast<int32_t>(nodes.size()));
    polygon->kind = closed ? 0 : 1;
    std::copy(nodes.begin(), nodes.end(), polygon->nodes.begin());
    return polygon;
}

bool hasNodeOutsideLoop(const std::vector<RegionNode*>& nodes, BoundaryChain* loop) {
    RegionPolygon* polygon = buildLoopPolygon(loop);
    for (RegionNode* n : nodes) n->junctionMark = 0;
    for (RegionNode* n : polygon->nodes) n->junctionMark = 1;
    bool outside = false;
    for (RegionNode* n : nodes)
        if (!n->junctionMark && !isPointInsidePlanePolygon(n->coordinates, polygon)) outside = true;
    destroyRegionPolygon(polygon);
    return outside;
}

bool isLoopOrientedForRegion(const std::vector<BoundaryChain*>& chains, BoundaryChain* loop) {
    RegionPolygon* polygon = buildLoopPolygon(loop);
    std::vector<RegionNode*>& ring = polygon->nodes;
    int32_t n = polygon->nodeCount;
    for (BoundaryChain* c : chains)
        for (RegionNode* node : collectChainNodes(c)) node->workIndex = 1;
    for (RegionNode* node : ring) node->workIndex = 2;
    std::vector<RegionNode*> others;
    for (BoundaryChain* c : chains)
        for (RegionNode* node : collectChainNodes(c))
            if (node->workIndex == 1) others.push_back(node);
    bool result = false;
    if (!others.empty()) {
        double best = searchNone;
        int32_t at = 0;
        RegionNode* nearest = nullptr;
        for (int32_t i = 0; i < n; ++i)
            for (RegionNode* y : others) {
                double d = computeNodeDistance(ring[i], y);
                if (d < best) best = d, at = i, nearest = y;
            }
        RegionNode* p = ring[wrapPolygonIndex(n, at - 1)];
        RegionNode* q = ring[wrapPolygonIndex(n, at + 1)];
        result = computeNodeAngle(p, ring[at], nearest) < computeNodeAngle(p, ring[at], q);
    } else {
        double low[3] = {searchNone, searchNone, searchNone}, high[3] = {-searchNone, -searchNone, -searchNone};
        for (RegionNode* node : ring)
            for (int k = 0; k < 3; ++k)
                low[k] = std::min(low[k], node->coordinates[k]), high[k] = std::max(high[k], node->coordinates[k]);
        RegionNode far{};
        for (int k = 0; k < 3; ++k) far.coordinates[k] = 1.1 * high[k] - 0.1 * low[k];
        double best = searchNone;
        int32_t at = 0;
        for (int32_t i = 0; i < n; ++i) {
            double d = computeDistance(ring[i]->coordinates, far.coordinates);
            if (d < best) best = d, at = i;
        }
        RegionNode* p = ring[wrapPolygonIndex(n, at - 1)];
        RegionNode* q = ring[wrapPolygonIndex(n, at + 1)];
        result = !regionMeshAbortFlag && !multipleRegionsFlag &&
                 computeNodeAngle(p, ring[at], q) < computeNodeAngle(p, ring[at], &far);
    }
    for (BoundaryChain* c : chains)
        for (RegionNode* node : collectChainNodes(c)) node->workIndex = 0;
    destroyRegionPolygon(polygon);
    return result;
}

void reverseLoop(BoundaryChain* loop) {
    std::vector<BoundaryChain*> order;
    forEachLoopChain(loop, [&](BoundaryChain* c) { order.push_back(c); });
    for (BoundaryChain* c : order) reverseBoundaryChain(c);
    size_t n = order.size();
    for (size_t i = 0; i < n; ++i) {
        order[i]->nextChain = order[(i + n - 1) % n];
        order[i]->previousChain = order[(i + 1) % n];
    }
}

std::vector<RegionPolygon*> buildRegionPolygons(std::vector<BoundaryChain*>& chains) {
    std::vector<RegionPolygon*> polygons;
    std::vector<BoundaryChain*> loops = formClosedLoops(chains);
    // A chain left out of every loop that runs between two loop nodes divides the region.
    for (BoundaryChain* c : chains) {
        if (c->inLoop) continue;
        bool startOnLoop = false, endOnLoop = false;
        for (BoundaryChain* other : chains) {
            if (!other->inLoop) continue;
            for (RegionNode* n : collectChainNodes(other)) {
                startOnLoop = startOnLoop || n == c->startNode;
                endOnLoop = endOnLoop || n == c->endNode;
            }
        }
        if (startOnLoop && endOnLoop) {
            multipleRegionsFlag = 1;
            return polygons;
        }
    }
    std::vector<BoundaryChain*> loopChains;
    for (BoundaryChain* c : chains)
        if (c->inLoop) loopChains.push_back(c);
    for (BoundaryChain* loop : loops) {
        if (!isLoopOrientedForRegion(loopChains, loop)) reverseLoop(loop);
        if (regionMeshAbortFlag) return polygons;
        polygons.push_back(buildLoopPolygon(loop));
    }
    for (RegionPolygon* p : polygons) computeSideLengths(p), computeNodeSpacing(p, 0.5);
    while (polygons.size() >= 2) {
        double best = searchNone;
        size_t pi = 0, pj = 1;
        int32_t a = 0, b = 0;
        for (size_t i = 0; i < polygons.size(); ++i)
            for (size_t j = i + 1; j < polygons.size(); ++j)
                for (int32_t x = 0; x < polygons[i]->nodeCount; ++x)
                    for (int32_t y = 0; y < polygons[j]->nodeCount; ++y) {
                        double d = computeNodeDistance(polygons[i]->nodes[x], polygons[j]->nodes[y]);
                        if (d < best) best = d, pi = i, pj = j, a = x, b = y;
                    }
        RegionPolygon* joined = joinPolygonsByBridge(polygons[pi], polygons[pj], a, b);
        if (regionMeshAbortFlag) return polygons;
        destroyRegionPolygon(polygons[pj]);
        destroyRegionPolygon(polygons[pi]);
        polygons.erase(polygons.begin() + static_cast<long>(pj));
        polygons.erase(polygons.begin() + static_cast<long>(pi));
        polygons.push_back(joined);
    }
    for (RegionPolygon* p : polygons) computeSideLengths(p), computeNodeSpacing(p, 0.5);
    return polygons;
}
