// Side tests between surface elements, and the patches of a selection.
#include "mesh/element_patches.h"

#include "geometry/element_facing.h"
#include "mesh/curve_division.h"
#include "mesh/curve_node_chains.h"
#include "mesh/element_uv_indices.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"
#include "session/selection_state.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>

namespace {

// Compares by pointer, so two separate nodes at the same place do not match. Returns -1 when the
// element does not hold the node.
int positionIn(const Element* e, const Node* n) {
    for (int k = 0; k < e->nodeCount; ++k)
        if (e->nodes[k] == n) return k;
    return -1;
}

}  // namespace

// Sides run between neighbouring entries of the node list, and either direction counts. An element
// without nodes has no sides.
bool elementHasEdge(const Node* a, const Node* b, const Element* element) {
    const int n = element->nodeCount;
    for (int k = 0; k < n; ++k) {
        const Node* p = element->nodes[k];
        // The modulo closes the ring: with four nodes, k = 3 pairs nodes[3] with nodes[0].
        const Node* q = element->nodes[(k + 1) % n];
        if ((p == a && q == b) || (p == b && q == a)) return true;
    }
    return false;
}

// Counts list entries, so an element listed twice counts twice.
int32_t countElementsWithEdge(const Node* a, const Node* b, Element* const* elements, int32_t count) {
    int32_t found = 0;
    for (int32_t i = 0; i < count; ++i) found += elementHasEdge(a, b, elements[i]) ? 1 : 0;
    return found;
}

bool isEdgeOfSurfaceMesh(const Node* a, const Node* b, const SurfaceMesh* surface) {
    if (!a || !b || !surface) return false;
    for (int32_t e = 0; e < surface->elementCount; ++e)
        if (elementHasEdge(a, b, surface->elements[e])) return true;
    return false;
}

// Treats the pieces linked through next as one polyline: previous is carried from piece to piece,
// so a segment is found wherever it lies in the chain.
bool curveChainHasSegment(const Curve* chain, const Node* a, const Node* b) {
    const Node* previous = nullptr;
    for (const Curve* s = chain; s; s = s->next)
        for (int32_t k = 0; k < s->nodeCount; ++k) {
            const Node* n = s->nodes[k];
            // A piece may start on the node where the last one ended. Pieces A B C and C D thus
            // give the segments A-B, B-C and C-D, with no empty segment C-C.
            if (n == previous) continue;
            if (previous && ((previous == a && n == b) || (previous == b && n == a))) return true;
            previous = n;
        }
    return false;
}

// The result is the curve's index plus one, which leaves 0 free to mean "on no boundary curve".
// The first matching curve wins.
int32_t findBoundaryCurveOfSegment(const SurfaceMesh* surface, const Node* a, const Node* b) {
    if (!surface) return 0;
    for (int16_t c = 0; c < surface->curveCount; ++c)
        if (curveChainHasSegment(surface->curves[c], a, b)) return c + 1;
    return 0;
}

// The set holds the chain heads exactly as they stand in surface->curves, because
// compareSharedElementEdge looks them up by that pointer.
std::unordered_set<const Curve*> markCurvesInsideSelection(const SurfaceMesh* surface, Element* const* selected,
                                                          int32_t count) {
    std::unordered_set<const Curve*> marked;
    for (int16_t c = 0; c < surface->curveCount; ++c) {
        const Curve* chain = surface->curves[c];
        const Node* previous = nullptr;
        bool inside = false;
        for (const Curve* s = chain; s && !inside; s = s->next)
            for (int32_t k = 0; k < s->nodeCount && !inside; ++k) {
                const Node* n = s->nodes[k];
                if (n == previous) continue;
                // A segment with selected elements on both sides means the curve runs through the
                // selection. One such segment marks the whole chain, and the search in it stops.
                inside = previous && countElementsWithEdge(previous, n, selected, count) >= 2;
                previous = n;
            }
        if (inside) marked.insert(chain);
    }
    return marked;
}

// Returns 1 when the two elements run along their common side in opposite directions, as
// consistently oriented neighbours do, -1 when they run the same way, and 0 when they share no
// side or the side lies on a marked curve.
int compareSharedElementEdge(const SurfaceMesh* surface, const Element* a, const Element* b,
                             const std::unordered_set<const Curve*>* marked) {
    const int n = a->nodeCount;
    int first = -1;
    for (int k = 0; k < n && first < 0; ++k)
        if (positionIn(b, a->nodes[k]) >= 0) first = k;
    if (first < 0) return 0;
    const Node *q, *p;
    // The scan stops at the first shared node, so a side from the last node back to the first
    // needs its own test. If b shares nodes 0 and 3 of a quad, first is 0 and node 1 is not
    // shared; without this branch the side would be missed.
    if (first == 0 && positionIn(b, a->nodes[n - 1]) >= 0) {
        q = a->nodes[n - 1], p = a->nodes[0];
    } else {
        if (positionIn(b, a->nodes[(first + 1) % n]) < 0) return 0;
        q = a->nodes[first], p = a->nodes[(first + 1) % n];
    }
    // In a the side runs from q to p. If q follows p in b, b runs the other way; if q precedes p,
    // it runs the same way. Two nodes shared across a diagonal of b match neither test and give 0.
    const int at = positionIn(b, p), m = b->nodeCount;
    int result = 0;
    if (b->nodes[(at + 1) % m] == q) result = 1;
    else if (b->nodes[(at + m - 1) % m] == q) result = -1;
    // A marked curve acts as a wall: elements on its two sides do not count as neighbours, so a
    // patch cannot grow across it there.
    if (result && surface && marked && !marked->empty())
        for (int16_t c = 0; c < surface->curveCount; ++c)
            if (marked->count(surface->curves[c]) && curveChainHasSegment(surface->curves[c], q, p)) return 0;
    return result;
}

// Grows one patch at a time from the first element left over. Either sign of
// compareSharedElementEdge joins two elements, so a patch may contain elements of opposite
// orientation.
std::vector<std::vector<Element*>> groupElementsIntoPatches(const SurfaceMesh* surface, const std::vector<Element*>& selected) {
    const std::unordered_set<const Curve*> marked =
        surface ? markCurvesInsideSelection(surface, selected.data(), (int32_t)selected.size()) : std::unordered_set<const Curve*>{};
    std::vector<Element*> left = selected;
    std::vector<std::vector<Element*>> patches;
    while (!left.empty()) {
        std::vector<Element*> patch = {left.front()};
        std::vector<uint8_t> taken(left.size(), 0);
        taken[0] = 1;
        // Passes over what is left until one adds nothing; each patch element is expanded once.
        for (std::size_t expanded = 0; expanded < patch.size(); ++expanded)
            for (std::size_t i = 0; i < left.size(); ++i)
                if (!taken[i] && compareSharedElementEdge(surface, patch[expanded], left[i], &marked) != 0) {
                    // taken is indexed by position in left, so left must stay unchanged until the
                    // patch is complete.
                    taken[i] = 1;
                    patch.push_back(left[i]);
                }
        std::vector<Element*> rest;
        std::vector<Element*> ordered;
        // The patch is returned in selection order, not in the order it grew. If growth found e0,
        // e3, e1, the result is e0, e1, e3, and e2 starts the next patch.
        for (std::size_t i = 0; i < left.size(); ++i) (taken[i] ? ordered : rest).push_back(left[i]);
        patches.push_back(std::move(ordered));
        left.swap(rest);
    }
    return patches;
}

namespace {

using Side = std::pair<const Node*, const Node*>;
// Orders the two ends so that a side gets the same key from whichever element and in whichever
// direction it is read.
Side sideKey(const Node* a, const Node* b) { return a < b ? Side{a, b} : Side{b, a}; }
struct SideHash {
    std::size_t operator()(const Side& s) const {
        return std::hash<const void*>()(s.first) * 31u ^ std::hash<const void*>()(s.second);
    }
};

// The last of the element's points standing on the node.
SeedPoint* lastSndOfNode(const Element* element, const Node* node) {
    // There are three entries per triangle, and a node may appear in several of them. Later
    // entries overwrite earlier ones; null means no triangles or no match.
    SeedPoint* found = nullptr;
    if (element && element->triangles)
        for (int32_t i = 0; i < 3 * element->triangleCount; ++i)
            if (element->triangles[i] && element->triangles[i]->node == node) found = element->triangles[i];
    return found;
}

// Tests the first two nodes of each line element on the boundary curves, in either direction.
bool isLineElementStart(const SurfaceMesh* surface, const Node* a, const Node* b) {
    if (!surface) return false;
    for (int16_t c = 0; c < surface->curveCount; ++c)
        for (const Curve* s = surface->curves[c]; s; s = s->next)
            for (int16_t k = 0; k < s->lineElementCount; ++k) {
                const Element* line = s->lineElements[k];
                if (!line || line->nodeCount < 2) continue;
                if ((line->nodes[0] == a && line->nodes[1] == b) || (line->nodes[0] == b && line->nodes[1] == a)) return true;
            }
    return false;
}

// The chain points of a loop from the sides' points: new records, copied in the loop's sense.
void fillOutlineChainPoints(const PatchEdgeLists& lists, CurveNodeChain* chain) {
    const int32_t order = ElementOrder;
    if (order <= 0) return;
    for (int32_t i = 0; i + 1 < chain->nodeCount; ++i) {
        const Node* a = chain->nodes[i];
        const Node* b = chain->nodes[i + 1];
        const EdgeSndChain* found = nullptr;
        bool reversed = false;
        for (const auto& c : lists.chains) {
            if (!c) continue;
            if (c->first == a && c->second == b) found = &*c, reversed = false;
            else if (c->first == b && c->second == a) found = &*c, reversed = true;
            if (found) break;
        }
        // Without a full set of points the segment's slots are not written. The caller checks the
        // chain for null points before it makes a curve.
        if (!found || (int32_t)found->points.size() != order + 1) {
            reportNotice("Error No 885");
            continue;
        }
        // Neighbouring segments share their joint point, so only the first writes k = 0. With
        // order 2, segment 0 fills slots 0 to 2 and segment 1 fills slots 3 and 4.
        for (int32_t k = i == 0 ? 0 : 1; k <= order; ++k) {
            SeedPoint* p = createPointRecord();
            copyChainPoint(found->points[(size_t)(reversed ? order - k : k)], p);
            chain->points[i * order + k] = p;
        }
    }
}

}  // namespace

// The holder counts must be complete before the second loop, since a side can only be judged a rim
// side once all given elements have been seen.
PatchEdgeLists collectPatchBoundaryEdges(const SurfaceMesh* surface, Element* const* elements, int32_t count,
                                        bool filterLineElements) {
    PatchEdgeLists lists;
    lists.edges.reserve(4000);
    std::unordered_map<Side, int32_t, SideHash> holders;
    for (int32_t e = 0; e < count; ++e) {
        const Element* element = elements[e];
        for (int32_t k = 0; k < element->nodeCount; ++k)
            ++holders[sideKey(element->nodes[k], element->nodes[(k + 1) % element->nodeCount])];
    }
    for (int32_t e = 0; e < count; ++e) {
        const Element* element = elements[e];
        const int32_t n = element->nodeCount;
        for (int32_t k = 0; k < n; ++k) {
            // Side k runs from the node before k to node k, so for k = 0 it starts at the last
            // node.
            Node* a = element->nodes[(k + n - 1) % n];
            Node* b = element->nodes[k];
            const int32_t c = findBoundaryCurveOfSegment(surface, a, b);
            // A side shared by two given elements is interior and dropped, unless it lies on a
            // boundary curve of the surface.
            if (c == 0 && holders[sideKey(a, b)] > 1) continue;
            if (filterLineElements && isLineElementStart(surface, a, b)) continue;
            lists.edges.push_back({a, b, 0, (uint8_t)std::min<int32_t>(c, 255)});
            // One entry per edge, even an empty one when tracing fails, so chains[i] belongs to
            // edges[i].
            if (ElementOrder > 0) lists.chains.push_back(makeEdgeSndChain(element, a, b));
        }
    }
    // Of several records of one side only the last stays.
    std::unordered_map<Side, int32_t, SideHash> later;
    // Walking backwards gives each record the number of later records of the same side: three
    // records get 2, 1 and 0, and the one with 0 stays.
    for (std::size_t i = lists.edges.size(); i-- > 0;) {
        int32_t& seen = later[sideKey(lists.edges[i].first, lists.edges[i].second)];
        if (seen > 0) lists.edges[i].useCount = (uint8_t)std::min<int32_t>(seen, 255);
        ++seen;
    }
    // Erasing from the back leaves the indices still to be visited unchanged. Edge and chain go
    // together to keep the lists parallel.
    for (std::size_t i = lists.edges.size(); i-- > 0;)
        if (lists.edges[i].useCount != 0) {
            lists.edges.erase(lists.edges.begin() + (long)i);
            if (!lists.chains.empty()) lists.chains.erase(lists.chains.begin() + (long)i);
        }
    return lists;
}

// Empty when either end has no point in the element's triangles or the trace does not yield
// exactly order + 1 points. An order below 1 is treated as 1, so both ends always have a slot.
std::optional<EdgeSndChain> makeEdgeSndChain(const Element* element, Node* a, Node* b) {
    SeedPoint* from = lastSndOfNode(element, a);
    SeedPoint* to = lastSndOfNode(element, b);
    if (!from || !to) {
        reportNotice("Matching node snd cannot be determined.(1)");
        return std::nullopt;
    }
    const int32_t order = std::max<int32_t>(ElementOrder, 1);
    EdgeSndChain chain{a, b, std::vector<SeedPoint*>((size_t)order + 1, nullptr)};
    if (traceElementSideSnds(element, from, to, chain.points.data()) != order + 1) return std::nullopt;
    return chain;
}

// Replaces the picked curve list with the curves made here. Pass 0 joins sides on no boundary
// curve; pass 1 joins those with the same curve index, so one outline may come out as several
// curves.
std::vector<OutlineCurve> buildOutlineCurvesFromEdges(const PatchEdgeLists& lists) {
    selectionState.pickedCurveCount = 0;
    std::vector<OutlineCurve> made;
    const std::vector<PatchEdge>& edges = lists.edges;
    std::unordered_map<const Node*, int32_t> sides;
    // Counts the sides meeting at each node over all edges of both passes. Only a node with
    // exactly two has an unambiguous continuation.
    for (const PatchEdge& e : edges) ++sides[e.first], ++sides[e.second];
    std::vector<uint8_t> used(edges.size(), 0);
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t start = 0; start < edges.size(); ++start) {
            const PatchEdge& seed = edges[start];
            if (used[start] || (pass == 0) != (seed.curveIndex == 0)) continue;
            // The loop as a list from tail to head; it grows at either end.
            std::vector<Node*> loop = {seed.first, seed.second};
            used[start] = 1;
            auto inPass = [&](const PatchEdge& e) {
                return e.useCount == 0 && (pass == 0 ? e.curveIndex == 0 : e.curveIndex == seed.curveIndex);
            };
            bool closed = false;
            // Edges come in no particular order, so the sweep repeats until it adds nothing or the
            // loop closes.
            for (bool added = true; added && !closed;) {
                added = false;
                for (std::size_t i = 0; i < edges.size() && !closed; ++i) {
                    if (used[i] || !inPass(edges[i])) continue;
                    const PatchEdge& e = edges[i];
                    Node* tail = loop.front();
                    Node* head = loop.back();
                    // Growth stops at a node where more than two sides meet, for instance where
                    // two holes touch at a corner.
                    if (sides[tail] == 2 && (e.first == tail || e.second == tail)) {
                        loop.insert(loop.begin(), e.first == tail ? e.second : e.first);
                    } else if (sides[head] == 2 && (e.first == head || e.second == head)) {
                        loop.push_back(e.first == head ? e.second : e.first);
                    } else {
                        continue;
                    }
                    used[i] = 1;
                    added = true;
                    // A closed loop holds its joining node at both ends: A-B, B-C and C-A grow
                    // from A B to A B C and then C A B C.
                    closed = loop.front() == loop.back();
                }
            }
            // From the head back to the tail: against the patch elements' sense, the way the
            // mesh left behind runs round the hole.
            CurveNodeChain* chain = allocateCurveNodeChain((int32_t)loop.size());
            std::copy(loop.rbegin(), loop.rend(), chain->nodes);
            fillOutlineChainPoints(lists, chain);
            // One missing point rejects the whole loop. The point records copied for it are then
            // freed here, before the chain is destroyed.
            bool complete = true;
            for (int32_t k = 0; k < chain->pointCount; ++k) complete = complete && chain->points[k];
            Curve* curve = complete ? createCurveFromChain(chain) : nullptr;
            if (!curve)
                for (int32_t k = 0; k < chain->pointCount; ++k) freeBlock(chain->points[k]);
            destroyCurveNodeChain(chain);
            if (!curve) continue;
            made.push_back({curve, (uint8_t)pass});
            ensurePickedCurveListCapacity(selectionState.pickedCurveCount);
            selectionState.pickedCurveList[selectionState.pickedCurveCount++] = curve;
        }
    return made;
}

// Passes false for the line element filter, so sides lying on line elements also become part of
// the outline.
std::vector<OutlineCurve> buildPatchOutlineCurves(const SurfaceMesh* surface, Element* const* elements, int32_t count) {
    return buildOutlineCurvesFromEdges(collectPatchBoundaryEdges(surface, elements, count, false));
}

// The surface's edge, element and node lists are reduced first, while the leaving elements can
// still be read. Only then are the elements handed to deleteElementList, and the node table is
// compacted last.
void removePatchFromSurfaceMesh(SurfaceMesh* surface, Element* const* elements, int32_t count) {
    std::unordered_map<Side, int32_t, SideHash> holders;
    std::unordered_set<const Element*> leaving(elements, elements + count);
    for (int32_t e = 0; e < count; ++e)
        for (int32_t k = 0; k < elements[e]->nodeCount; ++k)
            ++holders[sideKey(elements[e]->nodes[k], elements[e]->nodes[(k + 1) % elements[e]->nodeCount])];
    int32_t keptEdges = 0;
    for (int32_t i = 0; i < surface->edgeCount; ++i) {
        SurfaceEdge* edge = surface->edges[i];
        auto found = edge ? holders.find(sideKey(edge->nodes[0], edge->nodes[1])) : holders.end();
        // A side held by two or more leaving elements is inside the patch. The surface gives up
        // its hold on the edge, which is freed when no holder remains. Rim edges, held by one
        // leaving element, stay in the list.
        if (found != holders.end() && found->second >= 2) {
            if (--edge->holders <= 0) freeBlock(edge);
            continue;
        }
        surface->edges[keptEdges++] = edge;
    }
    surface->edgeCount = keptEdges;
    int32_t kept = 0;
    for (int32_t e = 0; e < surface->elementCount; ++e)
        if (!leaving.count(surface->elements[e])) surface->elements[kept++] = surface->elements[e];
    surface->elementCount = kept;
    // Nodes are kept by use in the remaining elements, so rim nodes shared with the rest of the
    // mesh survive in the surface's list.
    std::unordered_set<const Node*> used;
    for (int32_t e = 0; e < surface->elementCount; ++e)
        used.insert(surface->elements[e]->nodes, surface->elements[e]->nodes + surface->elements[e]->nodeCount);
    int32_t keptNodes = 0;
    for (int32_t i = 0; i < surface->nodeCount; ++i)
        if (used.count(surface->nodes[i])) surface->nodes[keptNodes++] = surface->nodes[i];
    surface->nodeCount = keptNodes;
    if (count > 0) {
        Element** list = allocateArray<Element*>(count);
        for (int32_t e = 0; e < count; ++e) {
            // Load set entries are removed while the element still exists, ahead of the deletion
            // below.
            removeElementFromLoadSets(elements[e]);
            list[e] = elements[e];
        }
        deleteElementList(list, count, false);
    }
    compactNodeTable();
}

// One common side decides for the whole group: the new elements are all reversed or all left
// alone, so they must already agree among themselves. False, with nothing reversed, when a list is
// empty or no common side is found.
bool matchElementOrientation(Element* const* old, int32_t oldCount, Element* const* fresh, int32_t freshCount) {
    if (oldCount <= 0 || freshCount <= 0) return false;
    // 1 on the old elements' nodes, 2 on those the new ones share, -2 once a side of two
    // shared nodes turned out to be no new element's.
    std::unordered_map<const Node*, int> mark;
    for (int32_t e = 0; e < oldCount; ++e)
        for (int32_t k = 0; k < old[e]->nodeCount; ++k) mark[old[e]->nodes[k]] = 1;
    for (int32_t e = 0; e < freshCount; ++e)
        for (int32_t k = 0; k < fresh[e]->nodeCount; ++k) {
            auto found = mark.find(fresh[e]->nodes[k]);
            if (found != mark.end()) found->second = 2;
        }
    // Looks up without inserting, so nodes unknown to the old elements read as 0 and do not enter
    // the map.
    auto shared = [&](const Node* n) {
        auto found = mark.find(n);
        return found == mark.end() ? 0 : found->second;
    };
    int result = 0;
    for (bool restart = true; restart && result == 0;) {
        restart = false;
        for (int32_t e = 0; e < oldCount && !restart && result == 0; ++e) {
            const Element* element = old[e];
            const int32_t n = element->nodeCount;
            for (int32_t k = 0; k < n && !restart && result == 0; ++k) {
                const Node* q = element->nodes[k];
                const Node* r = element->nodes[(k + 1) % n];
                const int mq = shared(q), mr = shared(r);
                // Two shared nodes need not form a side of a new element. Pairs with both marks at
                // -2 are excluded, so each failed pair uses up at least one mark of 2 and the
                // restarts come to an end.
                if (!((mq == 2 && mr == 2) || (mq == -2 && mr == 2) || (mq == 2 && mr == -2))) continue;
                for (int32_t f = 0; f < freshCount && result == 0; ++f) {
                    const Element* other = fresh[f];
                    const int32_t m = other->nodeCount;
                    for (int32_t j = 0; j < m; ++j) {
                        // Neighbours should run along a common side in opposite directions. If an
                        // old element runs 5 to 6 and a new one also runs 5 to 6, the result is -1
                        // and the new ones are reversed; 6 to 5 gives 1 and they stay.
                        if (other->nodes[j] == q && other->nodes[(j + 1) % m] == r) result = -1;
                        else if (other->nodes[j] == r && other->nodes[(j + 1) % m] == q) result = 1;
                        if (result) break;
                    }
                }
                if (result == 0) {
                    // The marks have changed, so the scan starts over from the first old element
                    // with the new values.
                    mark[q] = -2, mark[r] = -2;
                    restart = true;
                }
            }
        }
    }
    if (result == 0) {
        reportNotice("Direction edge does not exist.");
        return false;
    }
    if (result == -1)
        for (int32_t f = 0; f < freshCount; ++f) reverseElementNodeOrder(fresh[f]);
    return true;
}
