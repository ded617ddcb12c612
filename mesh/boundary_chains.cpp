// Boundary chains of the picked curves, their closed loops and the region polygon.
// A chain's interior nodes are linked through chainNext and chainPrev; a loop is its
// head chain, the others following through nextChain back to the head.
#include "mesh/boundary_chains.h"

#include "geometry/geometry_kinds.h"
#include "geometry/surface_primitives.h"
#include "geometry/vector_math.h"
#include "mesh/region_geometry.h"
#include "mesh/region_mesh_records.h"
#include "model/model_records.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// Repeated corners are dropped when they are adjacent in the result. A curve that returns to its
// first corner through others keeps that node at both ends, which marks it as closed. A curve
// whose one corner is both its start and its end gives a single entry.
std::vector<RegionNode*> cornerNodes(const RegionCurve& curve) {
    std::vector<RegionNode*> corners;
    for (RegionNode* n : curve.nodes)
        if (n->cornerMark && (corners.empty() || corners.back() != n)) corners.push_back(n);
    return corners;
}

// Rewrites the node data of a chain in place and leaves its nextChain and previousChain links
// alone. The list must not be empty, because front and back are read unconditionally.
void setChainNodes(BoundaryChain* chain, const std::vector<RegionNode*>& nodes) {
    size_t n = nodes.size();
    chain->nodeCount = static_cast<int32_t>(n);
    chain->startNode = nodes.front();
    chain->endNode = nodes.back();
    chain->firstRunNode = chain->lastRunNode = nullptr;
    // A chain of two nodes or fewer has no interior, so both run pointers stay null and readers
    // fall back to the end nodes.
    if (n > 2) {
        chain->firstRunNode = nodes[1];
        chain->lastRunNode = nodes[n - 2];
        // For A B C D, B gets a null chainPrev and C as chainNext, while C gets B and D. Forward
        // walks thus stop on reaching endNode and backward walks stop on null. The links of A and
        // D are left untouched because end nodes can be shared with neighbouring chains.
        for (size_t i = 1; i + 1 < n; ++i) {
            nodes[i]->chainPrev = i > 1 ? nodes[i - 1] : nullptr;
            nodes[i]->chainNext = nodes[i + 1];
        }
    }
}

// Accepts a ring as well as an open path, where a null nextChain ends the walk. The link is read
// after the visit, so the visitor must not relink chains; reverseLoop collects them first for this
// reason.
void forEachLoopChain(BoundaryChain* loop, const auto& visit) {
    BoundaryChain* chain = loop;
    do {
        visit(chain);
        chain = chain->nextChain;
    } while (chain && chain != loop);
}

}  // namespace

BoundaryChain* chainOfNodes(const std::vector<RegionNode*>& nodes) {
    BoundaryChain* chain = createBoundaryChain();
    setChainNodes(chain, nodes);
    return chain;
}

// Returns start, interior and end in chain order. A closed chain lists its shared node twice, so A
// B C A comes back as four entries; a chain of one node comes back as one entry.
std::vector<RegionNode*> collectChainNodes(const BoundaryChain* chain) {
    std::vector<RegionNode*> nodes{chain->startNode};
    for (RegionNode* n = chain->firstRunNode; n && n != chain->endNode; n = n->chainNext) nodes.push_back(n);
    if (chain->nodeCount > 1) nodes.push_back(chain->endNode);
    return nodes;
}

// Works in three stages: count how curves meet at each corner node, grow each unused curve into
// the longest run through plain joints, then cut the run at junctions. Neighbouring pieces share
// the node at the cut.
std::vector<BoundaryChain*> buildBoundaryChains(std::vector<RegionCurve>& curves) {
    // Curve ends meeting at each node and the curves touching it.
    std::unordered_map<RegionNode*, int32_t> ends, touching;
    std::unordered_map<RegionNode*, std::vector<size_t>> curvesAt;
    for (size_t c = 0; c < curves.size(); ++c) {
        RegionCurve& curve = curves[c];
        curve.usedMark = 0;
        std::vector<RegionNode*> corners = cornerNodes(curve);
        if (corners.empty()) continue;
        // A closed curve adds two ends at the same node but touches it once, which is how the
        // joint test below tells it from two curves meeting there.
        ++ends[corners.front()];
        ++ends[corners.back()];
        // Sorting and removing duplicates makes each curve count once per node in touching and
        // curvesAt, however often it passes there.
        std::sort(corners.begin(), corners.end());
        corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
        for (RegionNode* n : corners) ++touching[n], curvesAt[n].push_back(c);
    }
    std::vector<BoundaryChain*> chains;
    for (size_t c = 0; c < curves.size(); ++c) {
        if (curves[c].usedMark) continue;
        std::vector<RegionNode*> run = cornerNodes(curves[c]);
        curves[c].usedMark = 1;
        // inChainMark holds the curves of the current run and is reset for each new one, while
        // usedMark lasts over all runs and keeps a curve from being taken twice.
        for (RegionCurve& curve : curves) curve.inChainMark = 0;
        curves[c].inChainMark = 1;
        if (run.size() < 2) continue;
        // Grow at either end through nodes where exactly two curve ends meet.
        bool grown = true;
        // A run whose ends coincide is closed and must not grow further. The inner loop stops
        // after each join so that this is tested again before the next curve is added.
        while (grown && run.front() != run.back()) {
            grown = false;
            for (size_t d = 0; d < curves.size() && !grown; ++d) {
                if (curves[d].usedMark) continue;
                std::vector<RegionNode*> other = cornerNodes(curves[d]);
                if (other.size() < 2) continue;
                // Two ends and two touching curves mean a plain joint. A third curve passing
                // through the node with its interior leaves ends at 2 but raises touching to 3, so
                // the run stops there.
                auto joins = [&](RegionNode* at) { return ends[at] == 2 && touching[at] == 2; };
                if (other.front() == run.back() && joins(run.back())) {
                    // The shared node is already in the run and is skipped: A B C with C D gives A
                    // B C D. The other three cases do the same, reversing the curve or adding it
                    // at the front where needed.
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
        // The last position is counted only when the run is open. In a closed run it repeats the
        // first node, and counting it would make the start look like a crossing.
        for (size_t i = 0; i + 1 < run.size() || (i + 1 == run.size() && run.front() != run.back()); ++i) ++passes[run[i]];
        size_t from = 0;
        // Only inner positions can cut the run, since its ends bound a chain already. With a
        // foreign curve at C, the run A B C D E becomes A B C and C D E.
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

// Turns the chain round in place and swaps its end nodes. The links between chains are not
// changed, so a linked chain also needs the relinking that reverseLoop does.
BoundaryChain* reverseBoundaryChain(BoundaryChain* chain) {
    std::vector<RegionNode*> nodes = collectChainNodes(chain);
    std::reverse(nodes.begin(), nodes.end());
    setChainNodes(chain, nodes);
    return chain;
}

// Returns the second chain so that a caller can move its tail forward in the same statement.
BoundaryChain* linkChains(BoundaryChain* a, BoundaryChain* b) {
    a->nextChain = b;
    b->previousChain = a;
    return b;
}

// Depth-first search from the end of current for a way back to the start of start. Chains it
// passes may be turned round in place, even if the search then fails, so callers must not rely on
// the earlier direction of a chain.
bool findClosedLoop(std::vector<BoundaryChain*>& chains, BoundaryChain* current, BoundaryChain* start) {
    current->visited = 1;
    RegionNode* junction = current->endNode;
    std::vector<BoundaryChain*> candidates;
    for (BoundaryChain* s : chains) {
        // A chain may follow itself only when the junction is the start of the whole loop, which
        // lets a single closed chain form a loop of its own.
        if (s == current && start->startNode != junction) continue;
        // Chains of earlier loops are taken, and chains already tried in this search are visited.
        // The start chain is exempt because reaching it again is what closes the loop.
        if ((s->taken || s->visited) && s != start) continue;
        if (s != start && s->endNode == junction && s->startNode != junction) reverseBoundaryChain(s);
        if (s->startNode == junction) candidates.push_back(s);
    }
    for (BoundaryChain* s : candidates) {
        bool closes = s == start ? start->startNode == junction : findClosedLoop(chains, s, start);
        if (!closes) continue;
        // Links are made while the recursion unwinds, last pair first: for a, b, c the order is c
        // to a, b to c, a to b. A failed branch therefore sets no links.
        current->taken = s->taken = 1;
        linkChains(current, s);
        return true;
    }
    return false;
}

// Returns the head chain of each loop found. Chains in no loop keep inLoop at 0 and null links,
// which formOpenPaths relies on.
std::vector<BoundaryChain*> formClosedLoops(std::vector<BoundaryChain*>& chains) {
    std::vector<BoundaryChain*> loops;
    for (BoundaryChain* c : chains) c->inLoop = 0, c->previousChain = c->nextChain = nullptr, c->taken = 0;
    for (BoundaryChain* c : chains) {
        if (c->inLoop) continue;
        // Every search starts with fresh visited flags, while taken survives, so two loops cannot
        // share a chain.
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

// Chooses the loop holding the two boundary nodes farthest apart. Between a square of side 10 and
// one of side 2, the diagonals are about 14.1 and 2.8, so the first wins. Equal distances keep the
// earlier loop, and the result is null when no loop holds two of the boundary nodes. The
// junctionMark values of the nodes are overwritten.
BoundaryChain* findOuterLoop(const std::vector<RegionNode*>& boundaryNodes, const std::vector<BoundaryChain*>& loops) {
    double best = -searchNone;
    BoundaryChain* result = nullptr;
    for (BoundaryChain* loop : loops) {
        // markLoopNodes only sets marks, so those of the previous loop have to be cleared first.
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

// Joins the chains from head into one node ring, which the caller must destroy. The chains must
// already run head to tail, as the loop and path builders leave them.
RegionPolygon* buildLoopPolygon(BoundaryChain* head) {
    std::vector<RegionNode*> nodes;
    bool closed = true;
    BoundaryChain* chain = head;
    for (;;) {
        std::vector<RegionNode*> own = collectChainNodes(chain);
        // The last node of each chain is the first of the next and is left out: A B C followed by
        // C D A gives A B C D.
        nodes.insert(nodes.end(), own.begin(), own.end() - 1);
        if (!chain->nextChain) {
            // An open path has no following chain to supply its final node, so it is added here
            // and the polygon gets kind 1.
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
    // Nodes of the loop itself are marked so that they skip the inside test, where a point lying
    // on the outline would be a borderline case.
    for (RegionNode* n : polygon->nodes) n->junctionMark = 1;
    bool outside = false;
    for (RegionNode* n : nodes)
        if (!n->junctionMark && !isPointInsidePlanePolygon(n->coordinates, polygon)) outside = true;
    destroyRegionPolygon(polygon);
    return outside;
}

// Decides the direction from one corner of the ring by comparing angles measured from the previous
// node. The corner is the one nearest to another chain's node, or, when there is none, the one
// nearest to a point beyond the bounding box.
bool isLoopOrientedForRegion(const std::vector<BoundaryChain*>& chains, BoundaryChain* loop) {
    RegionPolygon* polygon = buildLoopPolygon(loop);
    std::vector<RegionNode*>& ring = polygon->nodes;
    int32_t n = polygon->nodeCount;
    for (BoundaryChain* c : chains)
        for (RegionNode* node : collectChainNodes(c)) node->workIndex = 1;
    // Ring nodes overwrite the 1 set above, so a node still holding 1 belongs to some chain but
    // not to this loop.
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
                double d = computeParameterDistance(ring[i]->coordinates, y->coordinates, nullptr);
                if (d < best) best = d, at = i, nearest = y;
            }
        RegionNode* p = ring[wrapPolygonIndex(n, at - 1)];
        RegionNode* q = ring[wrapPolygonIndex(n, at + 1)];
        // True when the nearest foreign node is met before the next ring node while turning from
        // the previous one.
        result = computeNodeAngle(p, ring[at], nearest) < computeNodeAngle(p, ring[at], q);
    } else {
        double low[3] = {searchNone, searchNone, searchNone}, high[3] = {-searchNone, -searchNone, -searchNone};
        for (RegionNode* node : ring)
            for (int k = 0; k < 3; ++k)
                low[k] = std::min(low[k], node->coordinates[k]), high[k] = std::max(high[k], node->coordinates[k]);
        RegionNode far{};
        // Places the point a tenth of the box size past its upper corner: a range of 0 to 10 gives
        // 11. A flat axis keeps its single value.
        for (int k = 0; k < 3; ++k) far.coordinates[k] = 1.1 * high[k] - 0.1 * low[k];
        double best = searchNone;
        int32_t at = 0;
        for (int32_t i = 0; i < n; ++i) {
            double d = computeDistance(ring[i]->coordinates, far.coordinates);
            if (d < best) best = d, at = i;
        }
        RegionNode* p = ring[wrapPolygonIndex(n, at - 1)];
        RegionNode* q = ring[wrapPolygonIndex(n, at + 1)];
        // The comparison is the reverse of the one above because this reference point lies outside
        // the ring. With either flag set the answer is false and no angle is computed.
        result = !regionMeshAbortFlag && !multipleRegionsFlag &&
                 computeNodeAngle(p, ring[at], q) < computeNodeAngle(p, ring[at], &far);
    }
    // Returns workIndex to 0, since the marks are scratch values of this function.
    for (BoundaryChain* c : chains)
        for (RegionNode* node : collectChainNodes(c)) node->workIndex = 0;
    destroyRegionPolygon(polygon);
    return result;
}

// Reverses both the nodes of each chain and the order of the chains, keeping the same head: a, b,
// c becomes a, c, b. The relinking is cyclic, so the argument has to be a closed loop.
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

void markChainNodes(BoundaryChain* chain) {
    for (RegionNode* n : collectChainNodes(chain)) n->junctionMark = 1;
}

void markNodesOfChains(const std::vector<BoundaryChain*>& chains) {
    for (RegionNode* n : regionMeshLists.nodeTable) n->junctionMark = 0;
    for (BoundaryChain* c : chains) markChainNodes(c);
}

void clearChainVisitedFlags(const std::vector<BoundaryChain*>& chains) {
    for (BoundaryChain* c : chains) c->visited = 0;
}

// Steps along a chain one node per call. The caller clears *started before the first call; the
// flag tells the start of a closed chain from its end, which are the same node. For A B C A the
// calls from A return B, C, A and then null.
RegionNode* nextChainNode(const BoundaryChain* chain, RegionNode* node, int16_t* started) {
    if (node == chain->endNode && *started) return nullptr;
    bool atStart = node == chain->startNode && !*started;
    *started = 1;
    if (atStart) return chain->firstRunNode ? chain->firstRunNode : chain->endNode;
    return node->chainNext;
}

// Extends each path at both ends until no unvisited chain fits, turning chains round as required,
// and returns the head of each path. At a branch the first fitting chain in list order is taken,
// and the others join elsewhere or start paths of their own.
std::vector<BoundaryChain*> formOpenPaths(std::vector<BoundaryChain*>& chains) {
    std::vector<BoundaryChain*> paths;
    // Clears the links of every chain passed in, including any that belong to a loop, so loop
    // chains must be kept out of the list.
    for (BoundaryChain* c : chains) c->visited = 0, c->previousChain = c->nextChain = nullptr;
    for (BoundaryChain* c : chains) {
        if (c->inLoop || c->visited) continue;
        c->visited = 1;
        BoundaryChain* head = c;
        BoundaryChain* tail = c;
        bool added = true;
        while (added) {
            added = false;
            for (BoundaryChain* s : chains) {
                if (s->inLoop || s->visited) continue;
                // The head is tested first, so a chain that fits both ends is put in front and the
                // links do not become a ring.
                if (s->startNode == head->startNode || s->endNode == head->startNode) {
                    if (s->endNode != head->startNode) reverseBoundaryChain(s);
                    s->visited = 1;
                    linkChains(s, head);
                    head = s;
                    added = true;
                } else if (s->startNode == tail->endNode || s->endNode == tail->endNode) {
                    if (s->startNode != tail->endNode) reverseBoundaryChain(s);
                    s->visited = 1;
                    tail = linkChains(tail, s);
                    added = true;
                }
            }
        }
        paths.push_back(head);
    }
    return paths;
}

// The result holds the loop heads first and the path heads after them. Tell them apart by inLoop
// or by whether nextChain leads back to the head.
std::vector<BoundaryChain*> formLoopsAndOpenPaths(std::vector<BoundaryChain*>& chains) {
    std::vector<BoundaryChain*> out = formClosedLoops(chains);
    // The loops keep their links; the open paths are formed over the chains left over only.
    std::vector<BoundaryChain*> rest;
    for (BoundaryChain* c : chains)
        if (!c->inLoop) rest.push_back(c);
    std::vector<BoundaryChain*> paths = formOpenPaths(rest);
    out.insert(out.end(), paths.begin(), paths.end());
    classifyLoopWrapping(out);
    return out;
}

// Takes the midpoint of the coordinate range, not the average: for 0, 3 and 10 the midpoint is 5
// and the node at 3 is returned. The first node wins a tie, and an empty polygon gives null.
RegionNode* findLoopMiddleNode(const RegionPolygon* polygon, int axis) {
    double low = 1e29, high = -1e29;
    for (const RegionNode* n : polygon->nodes) low = std::min(low, n->coordinates[axis]), high = std::max(high, n->coordinates[axis]);
    double middle = 0.5 * (low + high), best = 1e29;
    RegionNode* found = nullptr;
    for (RegionNode* n : polygon->nodes) {
        double d = std::fabs(n->coordinates[axis] - middle);
        if (d < best) best = d, found = n;
    }
    return found;
}

// Counts how often a closed loop crosses the seam of a coordinate with period 1. An odd count
// means that the loop goes round the surface, an even one that it comes back. Open paths skip the
// count but still get a middle node.
void measureLoopSeamCrossings(BoundaryChain* loop, int axis) {
    const int other = 1 - axis;
    RegionPolygon* polygon = buildLoopPolygon(loop);
    const std::vector<RegionNode*>& ring = polygon->nodes;
    if (polygon->kind == 0 && !ring.empty()) {
        // Starting from the last node makes the closing side of the ring count like the others.
        double prev = ring.back()->coordinates[axis];
        const RegionNode* previous = ring.back();
        int32_t crossings = 0;
        for (const RegionNode* n : ring) {
            double c = n->coordinates[axis];
            // A step of more than half a period goes the short way, across the seam.
            double shifted = c - prev > 0.5 ? c - 1 : (c - prev < -0.5 ? c + 1 : c);
            // The test is strict for the previous value and inclusive for the new one, so a step
            // landing on the seam counts and the step leaving it does not. A loop passing the seam
            // through a node is thus counted once.
            double level = -1;
            if ((shifted <= 0 && prev > 0) || (shifted >= 0 && prev < 0)) level = 0;
            else if ((shifted <= 1 && prev > 1) || (shifted >= 1 && prev < 1)) level = 1;
            if (level >= 0) {
                // seamValue comes from the first crossing only.
                if (crossings == 0) {
                    double g = shifted - prev;
                    if (std::fabs(g) < 1e-6) {
                        loop->seamValue = n->coordinates[other];
                    } else {
                        // t is the weight of the previous node. From 0.9 to 0.1 the shifted value
                        // is 1.1, g is 0.2 and t is (1.1 - 1) / 0.2 = 0.5, halfway between the two
                        // nodes.
                        double t = (shifted - level) / g;
                        loop->seamValue = (1 - t) * n->coordinates[other] + t * previous->coordinates[other];
                    }
                }
                ++crossings;
            }
            // Keeps the unshifted value, so each step is measured afresh and shifts do not add up
            // round the loop.
            prev = c;
            previous = n;
        }
        if (crossings % 2 == 1) ++loop->wrapCount;
    }
    loop->middleNode = findLoopMiddleNode(polygon, other);
    destroyRegionPolygon(polygon);
}

// On a cylinder wrapCount becomes 0 or 1. On a torus it is 1 for a loop round coordinate 0, 2 for
// one round coordinate 1 and 3 for both. Without a primitive, or with another kind, the loops are
// left unchanged.
void classifyLoopWrapping(const std::vector<BoundaryChain*>& loops) {
    if (!currentSurfacePrimitive) return;
    if (currentSurfacePrimitive->kind == primitiveCylinder) {
        for (BoundaryChain* loop : loops) {
            loop->wrapCount = 0;
            measureLoopSeamCrossings(loop, 0);
        }
    } else if (currentSurfacePrimitive->kind == primitiveTorus) {
        for (BoundaryChain* loop : loops) {
            loop->wrapCount = 0;
            measureLoopSeamCrossings(loop, 1);
            // Moves the first result to the value 2 so that the second measurement can add 1
            // without mixing the two. That second call also replaces middleNode, and seamValue too
            // if it finds a crossing.
            if (loop->wrapCount != 0) loop->wrapCount = 2;
            measureLoopSeamCrossings(loop, 0);
        }
    }
}

namespace {

std::vector<RegionNode*> stepNodes(const ChainStep& step) {
    std::vector<RegionNode*> nodes = collectChainNodes(step.chain);
    if (!step.forward) std::reverse(nodes.begin(), nodes.end());
    return nodes;
}

RegionNode* stepStart(const ChainStep& s) { return s.forward ? s.chain->startNode : s.chain->endNode; }
RegionNode* stepEnd(const ChainStep& s) { return s.forward ? s.chain->endNode : s.chain->startNode; }
// The node after the start along the step, and the node before its end.
RegionNode* stepSecond(const ChainStep& s) {
    // Without interior nodes the neighbour of one end is the opposite end.
    if (s.forward) return s.chain->firstRunNode ? s.chain->firstRunNode : s.chain->endNode;
    return s.chain->lastRunNode ? s.chain->lastRunNode : s.chain->startNode;
}
RegionNode* stepBeforeEnd(const ChainStep& s) {
    if (s.forward) return s.chain->lastRunNode ? s.chain->lastRunNode : s.chain->startNode;
    return s.chain->firstRunNode ? s.chain->firstRunNode : s.chain->endNode;
}
bool sameStep(const ChainStep& a, const ChainStep& b) { return a.chain == b.chain && a.forward == b.forward; }

// Sums the cross products of the sides in coordinates 0 and 1, giving a positive area for a
// counter-clockwise walk. The unit square from the origin gives 0 + 1 + 1 + 0 = 2, halved to 1. A
// chain run both ways cancels out and adds nothing.
double walkArea(const std::vector<ChainStep>& walk) {
    double twice = 0;
    for (const ChainStep& s : walk) {
        std::vector<RegionNode*> nodes = stepNodes(s);
        for (size_t i = 0; i + 1 < nodes.size(); ++i) {
            const double* a = nodes[i]->coordinates;
            const double* b = nodes[i + 1]->coordinates;
            twice += a[0] * b[1] - b[0] * a[1];
        }
    }
    return twice / 2;
}

// Returns a polygon owned by the caller, or null when the nodes do not fit the counted size.
RegionPolygon* polygonOfWalk(const std::vector<ChainStep>& walk) {
    RegionPolygon* polygon = createRegionPolygon(countWalkNodes(walk));
    int32_t index = 0;
    if (!collectWalkNodes(walk, polygon, &index)) {
        destroyRegionPolygon(polygon);
        return nullptr;
    }
    polygon->nodeCount = index;
    return polygon;
}

// The component of every chain: chains meeting at an end node belong together.
std::vector<size_t> chainComponents(const std::vector<BoundaryChain*>& chains) {
    // Union-find over chain indices: each chain starts as its own group, and a node seen again
    // merges the group of its first chain with that of the present one.
    std::vector<size_t> parent(chains.size());
    for (size_t i = 0; i < parent.size(); ++i) parent[i] = i;
    auto root = [&](size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    std::unordered_map<RegionNode*, size_t> firstAt;
    for (size_t i = 0; i < chains.size(); ++i)
        for (RegionNode* end : {chains[i]->startNode, chains[i]->endNode}) {
            auto [at, fresh] = firstAt.emplace(end, i);
            if (!fresh) parent[root(i)] = root(at->second);
        }
    // Replaces every entry by its root, so that two chains belong together exactly when their
    // entries are equal.
    for (size_t i = 0; i < parent.size(); ++i) parent[i] = root(i);
    return parent;
}

}  // namespace

// Follows chains from the end of first, choosing at each junction by the angle from the incoming
// node: the largest in mode 0, the smallest in other modes. Mode 0 turns back only at a dead end,
// while the others treat turning back as an ordinary choice. An empty result means an abort or a
// walk that did not close.
std::vector<ChainStep> traceLoopPath(const std::vector<BoundaryChain*>& chains, ChainStep first, int16_t mode) {
    std::vector<ChainStep> walk{first};
    ChainStep current = first;
    // Every chain is run at most once each way, so a longer walk cannot close.
    size_t limit = 2 * chains.size() + 1;
    while (walk.size() <= limit) {
        RegionNode* junction = stepEnd(current);
        RegionNode* incoming = stepBeforeEnd(current);
        ChainStep best{nullptr, true};
        double bestAngle = 0;
        for (BoundaryChain* c : chains)
            for (bool forward : {true, false}) {
                ChainStep s{c, forward};
                if (stepStart(s) != junction) continue;
                bool back = c == current.chain && forward != current.forward;
                if (mode == 0 && back) continue;
                double angle = computeNodeAngle(incoming, junction, stepSecond(s));
                if (regionMeshAbortFlag) return {};
                // The comparison is strict, so equal angles keep the step found first, in chain
                // order with forward before backward.
                bool better = !best.chain || (mode == 0 ? angle > bestAngle : angle < bestAngle);
                if (better) best = s, bestAngle = angle;
            }
        // A dead end in mode 0 turns back along the chain.
        if (!best.chain) best = ChainStep{current.chain, !current.forward};
        // Chain and direction must both match. Meeting the first chain the other way round is a
        // normal part of a walk along a free curve.
        if (sameStep(best, first)) return walk;
        walk.push_back(best);
        current = best;
    }
    return {};
}

// Each step gives up its last node to the next one. Chains of 3 and 4 nodes count 5, and a free
// curve A B C run out and back counts 4, as A B C B.
int32_t countWalkNodes(const std::vector<ChainStep>& walk) {
    int32_t count = 0;
    for (const ChainStep& s : walk) count += s.chain->nodeCount - 1;
    return count;
}

// Copies a chain without its last node in the running direction. polygon->nodeCount serves as the
// capacity here, and a false result leaves the nodes copied so far in place with *index advanced.
bool copyChainNodes(const BoundaryChain* chain, RegionPolygon* polygon, int32_t* index, bool forward) {
    auto append = [&](RegionNode* n) {
        if (*index >= polygon->nodeCount) return false;
        polygon->nodes[(*index)++] = n;
        return true;
    };
    if (forward) {
        if (!append(chain->startNode)) return false;
        for (RegionNode* n = chain->firstRunNode; n && n != chain->endNode; n = n->chainNext)
            if (!append(n)) return false;
        return true;
    }
    if (!append(chain->endNode)) return false;
    for (RegionNode* n = chain->lastRunNode; n && n != chain->startNode; n = n->chainPrev)
        if (!append(n)) return false;
    return true;
}

// Also sets inLoop on the chains it copies, including those copied before a failure.
bool collectWalkNodes(const std::vector<ChainStep>& walk, RegionPolygon* polygon, int32_t* index) {
    for (const ChainStep& s : walk) {
        if (!copyChainNodes(s.chain, polygon, index, s.forward)) return false;
        s.chain->inLoop = 1;
    }
    return true;
}

// Divides the plane into faces by tracing every chain side once, then returns the region's outline
// followed by one walk for each separate group of chains inside it. The list may be empty or
// incomplete when a flag has been set, and the caller owns what it holds.
std::vector<RegionPolygon*> buildRegionFaceWalks(std::vector<BoundaryChain*>& chains) {
    std::vector<RegionPolygon*> polygons;
    std::vector<BoundaryChain*> loops = formClosedLoops(chains);
    if (loops.empty()) return polygons;
    BoundaryChain* outer = findOuterLoop(regionMeshLists.boundaryNodes, loops);
    // findOuterLoop gives null when no loop holds two boundary nodes; the first loop then stands
    // in.
    if (!outer) outer = loops.front();
    // The region lies on the left of the outer loop run counter-clockwise.
    RegionPolygon* outline = buildLoopPolygon(outer);
    double twice = 0;
    for (int32_t i = 0; i < outline->nodeCount; ++i) {
        const double* a = outline->nodes[i]->coordinates;
        const double* b = outline->nodes[(i + 1) % outline->nodeCount]->coordinates;
        twice += a[0] * b[1] - b[0] * a[1];
    }
    destroyRegionPolygon(outline);
    bool loopForward = twice > 0;
    std::vector<BoundaryChain*> outerChains;
    forEachLoopChain(outer, [&](BoundaryChain* c) { outerChains.push_back(c); });

    // Every side of every chain lies on one face: the walk with that face on its left.
    std::unordered_map<BoundaryChain*, size_t> position;
    for (size_t i = 0; i < chains.size(); ++i) position[chains[i]] = i;
    // Two entries for each chain, with -1 for a side not yet traced. The chain at position 3 uses
    // entry 6 forward and entry 7 backward.
    std::vector<int32_t> faceOf(2 * chains.size(), -1);
    auto sideIndex = [&](const ChainStep& s) { return 2 * position[s.chain] + (s.forward ? 0 : 1); };
    std::vector<std::vector<ChainStep>> faces;
    for (size_t i = 0; i < chains.size(); ++i)
        for (bool forward : {true, false}) {
            ChainStep first{chains[i], forward};
            if (faceOf[sideIndex(first)] >= 0) continue;
            std::vector<ChainStep> face = traceLoopPath(chains, first, 1);
            if (regionMeshAbortFlag) return polygons;
            if (face.empty()) {
                multipleRegionsFlag = 1;
                return polygons;
            }
            for (const ChainStep& s : face) faceOf[sideIndex(s)] = static_cast<int32_t>(faces.size());
            faces.push_back(face);
        }
    // The outer loop must bound one face only; a curve across the region parts it in two.
    int32_t regionFace = faceOf[sideIndex(ChainStep{outerChains.front(), loopForward})];
    for (BoundaryChain* c : outerChains)
        if (faceOf[sideIndex(ChainStep{c, loopForward})] != regionFace) {
            multipleRegionsFlag = 1;
            return polygons;
        }
    std::vector<std::vector<ChainStep>> walks{faces[static_cast<size_t>(regionFace)]};
    // Each other group of chains stands in the region: a hole outline or free curves,
    // run along the face it turns to the region (the one of least signed area).
    std::vector<size_t> component = chainComponents(chains);
    size_t outerComponent = component[position[outer]];
    // Maps a group to its best face so far. A square hole of side 2 has faces of area 4 and -4,
    // and the -4 one is kept, which runs clockwise around the hole.
    std::unordered_map<size_t, size_t> outsideFace;
    std::vector<double> areas(faces.size());
    for (size_t f = 0; f < faces.size(); ++f) areas[f] = walkArea(faces[f]);
    // Records the groups as they are first met, so the order of the polygons does not depend on
    // the hash map.
    std::vector<size_t> order;
    for (size_t f = 0; f < faces.size(); ++f) {
        size_t group = component[position[faces[f].front().chain]];
        if (group == outerComponent) continue;
        auto [at, fresh] = outsideFace.emplace(group, f);
        if (fresh) order.push_back(group);
        else if (areas[f] < areas[at->second]) at->second = f;
    }
    for (size_t group : order) walks.push_back(faces[outsideFace[group]]);
    for (const auto& walk : walks) {
        RegionPolygon* polygon = polygonOfWalk(walk);
        if (!polygon) {
            multipleRegionsFlag = 1;
            return polygons;
        }
        polygons.push_back(polygon);
    }
    return polygons;
}

// Joins the outline and the inner walks by bridges, nearest pair first, until one polygon is left;
// three polygons take two joins. The caller owns the returned polygons.
std::vector<RegionPolygon*> buildRegionPolygons(std::vector<BoundaryChain*>& chains) {
    // The flags may already be set on entry, so a change during the walk, not the value itself, is
    // what stops the joining.
    uint8_t multipleBefore = multipleRegionsFlag, abortBefore = regionMeshAbortFlag;
    std::vector<RegionPolygon*> polygons = buildRegionFaceWalks(chains);
    // The walk gave up part way: its polygons go back as they are.
    if (multipleRegionsFlag != multipleBefore || regionMeshAbortFlag != abortBefore) return polygons;
    for (RegionPolygon* p : polygons) computeSideLengths(p), computeNodeSpacing(p, 0.5);
    while (polygons.size() >= 2) {
        double best = searchNone;
        size_t pi = 0, pj = 1;
        int32_t a = 0, b = 0;
        for (size_t i = 0; i < polygons.size(); ++i)
            for (size_t j = i + 1; j < polygons.size(); ++j)
                for (int32_t x = 0; x < polygons[i]->nodeCount; ++x)
                    for (int32_t y = 0; y < polygons[j]->nodeCount; ++y) {
                        double d = computeParameterDistance(polygons[i]->nodes[x]->coordinates,
                                                            polygons[j]->nodes[y]->coordinates, nullptr);
                        if (d < best) best = d, pi = i, pj = j, a = x, b = y;
                    }
        RegionPolygon* joined = joinPolygonsByBridge(polygons[pi], polygons[pj], a, b);
        // The two source polygons are still intact and in the list at this point, so dropping the
        // joined one leaves a consistent result to return.
        if (regionMeshAbortFlag) {
            destroyRegionPolygon(joined);
            return polygons;
        }
        destroyRegionPolygon(polygons[pj]);
        destroyRegionPolygon(polygons[pi]);
        // pj is greater than pi, so erasing it first keeps the index pi valid.
        polygons.erase(polygons.begin() + static_cast<long>(pj));
        polygons.erase(polygons.begin() + static_cast<long>(pi));
        polygons.push_back(joined);
    }
    // Run again because a joined polygon has sides, the bridge among them, that the first pass did
    // not measure.
    for (RegionPolygon* p : polygons) computeSideLengths(p), computeNodeSpacing(p, 0.5);
    return polygons;
}
