// Interfaces and cut-offs made by splitting the mesh along picked curves.
#include "attributes/records/curve_interfaces.h"

#include "attributes/windows/attribute_windows.h"
#include "attributes/records/node_forwards.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "geometry/vector_math.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_queries.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Turns picked curves into interfaces: the curve gets a copy on new nodes at the same coordinates,
// the mesh on one side moves onto the copy, and the line elements of one of the two curves become
// four-node elements joining both. The create commands classify the pick, split, build the
// elements, assign the current property set and clean up the tables; the delete and release
// commands merge the two curves again. The halves find each other through linkedCurve and run
// parallel, element by element. Node forwards, maps from an old node to its replacement, carry the
// change through meshes, curves, edges and elements.
constexpr int32_t interfaceNodeCount = 4;

// What the picked curves are, as the command reads them.
enum SelectionOutcome {
    assignAgain = 0, makePairs = 1, nothingPicked = 2, undivided = 3, notSerial = 4, otherElements = 5,
    alreadyThisType = 12
};

std::vector<Curve*> segmentsOf(Curve* chain) {
    std::vector<Curve*> segments;
    for (Curve* s = chain; s; s = s->next) segments.push_back(s);
    return segments;
}

// This one element stands for the whole chain when its type is tested. Leading segments without
// elements are passed over; null means the chain is not divided at all.
Element* firstLineElement(const Curve* chain) {
    for (const Curve* s = chain; s; s = s->next)
        if (s->lineElementCount > 0) return s->lineElements[0];
    return nullptr;
}

int16_t typeOf(const Element* element) {
    return element && element->propertySet ? element->propertySet->elementType : (int16_t)-1;
}

Node* firstNodeOf(const Curve* chain) { return chain->nodeCount > 0 ? chain->nodes[0] : nullptr; }

Node* lastNodeOf(const Curve* chain) {
    const Curve* last = chain;
    while (last->next) last = last->next;
    return last->nodeCount > 0 ? last->nodes[last->nodeCount - 1] : nullptr;
}

bool isCarrierType(int16_t type) {
    switch (type) {
    case 16: case 17: case 24: case 25: case 30: case 31: case 34: return true;
    default: return false;
    }
}

// Pairs of differing types that classifySelection still accepts for a plain reassignment, and only
// in a coupled structural analysis: 24 over 30 or 31, 28 over 32 or 33.
bool isCutoffCompatibleType(int16_t assigned, int16_t existing) {
    if (!isCoupledStructuralAnalysis()) return false;
    return (assigned == 24 && (existing == 30 || existing == 31)) ||
           (assigned == 28 && (existing == 32 || existing == 33));
}

// A picked side curve stands for the partner that carries the elements.
void normalizePickedCurves(std::vector<Curve*>& picked) {
    for (Curve*& curve : picked) {
        Element* first = firstLineElement(curve);
        // The side with the carrier type holds the interface elements, so a pick on the other side
        // is turned to it. An undivided curve has no first element and stays as picked.
        if (curve->linkedCurve && first && !isCarrierType(typeOf(first))) curve = curve->linkedCurve;
    }
    // Picking both sides of one interface has just produced the same curve twice; the repeat would
    // raise the node counts in the chain test.
    std::vector<Curve*> kept;
    for (Curve* curve : picked)
        if (std::find(kept.begin(), kept.end(), curve) == kept.end()) kept.push_back(curve);
    picked.swap(kept);
}

// The curves run one after another: as a path of end nodes, each node met by at most
// two curves and every curve reached from the first.
bool formsOneChain(const std::vector<Curve*>& picked) {
    if (picked.size() <= 1) return true;
    // A closed curve counts its single end node twice, so one more curve at that node makes three
    // and the pick fails. The degree test alone would pass two separate runs; the walk below rules
    // those out.
    std::unordered_map<Node*, int> degree;
    for (Curve* c : picked) {
        ++degree[firstNodeOf(c)];
        ++degree[lastNodeOf(c)];
    }
    for (const auto& entry : degree)
        if (entry.second > 2) return false;
    std::vector<bool> reached(picked.size(), false);
    std::vector<size_t> stack{0};
    reached[0] = true;
    while (!stack.empty()) {
        size_t at = stack.back();
        stack.pop_back();
        for (size_t k = 0; k < picked.size(); ++k) {
            if (reached[k]) continue;
            Node* a[2] = {firstNodeOf(picked[at]), lastNodeOf(picked[at])};
            Node* b[2] = {firstNodeOf(picked[k]), lastNodeOf(picked[k])};
            // Ends match by node identity, not by position: two curves that end at the same place
            // on different nodes do not connect.
            if (a[0] == b[0] || a[0] == b[1] || a[1] == b[0] || a[1] == b[1]) {
                reached[k] = true;
                stack.push_back(k);
            }
        }
    }
    return std::all_of(reached.begin(), reached.end(), [](bool r) { return r; });
}

SelectionOutcome classifySelection(int16_t type, const std::vector<Curve*>& picked) {
    if (picked.empty()) return nothingPicked;
    if (!firstLineElement(picked[0])) return undivided;
    bool allThisType = true;
    for (Curve* curve : picked) {
        Element* first = firstLineElement(curve);
        // For a cut-off in a coupled structural analysis the set of the current stage decides
        // here, while the scan further down reads the element's own link.
        bool staged = type == elementCutoff && isCoupledStructuralAnalysis();
        const PropertySet* set = first ? (staged ? getPropertySetInCurrentStage(first) : first->propertySet) : nullptr;
        allThisType = allThisType && set && set->elementType == type;
    }
    // Comes before the chain test, so curves that already have the type end the command without a
    // notice, serial or not.
    if (allThisType) return alreadyThisType;
    if (!formsOneChain(picked)) return notSerial;
    // Null when the first element has no set yet. Then elements without a set are accepted and the
    // answer is makePairs; with a reference, one bare element makes the pick mixed and it is
    // turned down.
    const PropertySet* reference = firstLineElement(picked[0])->propertySet;
    for (Curve* curve : picked)
        for (Curve* s = curve; s; s = s->next) {
            if (s->lineElementCount == 0) return undivided;
            for (int16_t e = 0; e < s->lineElementCount; ++e) {
                const PropertySet* set = s->lineElements[e]->propertySet;
                if (!set) {
                    if (reference) return otherElements;
                } else if (set->elementType != type) {
                    return isCutoffCompatibleType(type, set->elementType) ? assignAgain : otherElements;
                }
            }
        }
    // With a reference, every element has the type here, so the check for alreadyThisType can only
    // have failed on the sets read per stage.
    return reference ? assignAgain : makePairs;
}

bool listsCurve(const SurfaceMesh* surface, const Curve* curve) {
    for (int16_t k = 0; k < surface->curveCount; ++k)
        if (surface->curves[k] == curve) return true;
    return false;
}

// The curve's two ends take the duplicates: its end points, end nodes, end seed points
// and the outer nodes of its first and last line elements.
void redirectCurveEndNodes(Curve* chain, const NodeForwards& nodes, const PointForwards& points) {
    auto point = [&](ModelPoint*& p) {
        auto found = points.find(p);
        if (found != points.end()) p = found->second;
    };
    Curve* last = chain;
    while (last->next) last = last->next;
    point(chain->endPoints[0]);
    point(last->endPoints[1]);
    if (chain->nodeCount > 0) chain->nodes[0] = forwarded(nodes, chain->nodes[0]);
    if (last->nodeCount > 0) last->nodes[last->nodeCount - 1] = forwarded(nodes, last->nodes[last->nodeCount - 1]);
    // Seed points and line elements keep node pointers of their own; left out, they would still
    // refer to the node on the other side of the split.
    if (chain->seedPointCount > 0 && chain->seedPoints[0])
        chain->seedPoints[0]->node = forwarded(nodes, chain->seedPoints[0]->node);
    if (last->seedPointCount > 0 && last->seedPoints[last->seedPointCount - 1])
        last->seedPoints[last->seedPointCount - 1]->node = forwarded(nodes, last->seedPoints[last->seedPointCount - 1]->node);
    if (chain->lineElementCount > 0) {
        Element* e = chain->lineElements[0];
        e->nodes[0] = forwarded(nodes, e->nodes[0]);
    }
    if (last->lineElementCount > 0) {
        Element* e = last->lineElements[last->lineElementCount - 1];
        e->nodes[1] = forwarded(nodes, e->nodes[1]);
    }
}

template <typename T>
void appendTo(T**& array, int32_t count, T* item) {
    // The new array is exactly one longer and replaces the caller's pointer; the old block is
    // freed, so other copies of that pointer are dead. The count stays the caller's to raise,
    // after the call.
    T** grown = allocateArray<T*>((size_t)count + 1);
    for (int32_t k = 0; k < count; ++k) grown[k] = array[k];
    grown[count] = item;
    freeBlock(array);
    array = grown;
}

// A copy of one segment on the duplicated nodes, with its seed points and 2-node elements.
Curve* duplicateSegment(Curve* segment, NodeForwards& duplicate) {
    // The map is shared by all segments of a chain, so the node where two segments meet is doubled
    // once. A node the caller has mapped to itself counts as present and stays shared.
    for (int16_t k = 0; k < segment->nodeCount; ++k)
        if (!duplicate.count(segment->nodes[k])) duplicate[segment->nodes[k]] = addNodeAt(segment->nodes[k]->coordinates);
    Curve* copy = copySegmentOnForwardedNodes(segment, duplicate);
    for (int i = 0; i < 2; ++i)
        copy->endPoints[i] = segment->endPoints[i] ? newPointAt(segment->endPoints[i]->coordinates) : copy->endPoints[i];
    return copy;
}

// Side marks of the elements of a mesh the chain runs through: +1 on the side where the
// chain runs along the element's own node order, -1 on the other, then spread.
bool markSides(SurfaceMesh* surface, const std::unordered_map<Node*, int32_t>& number,
               const std::unordered_set<Node*>& sharedEnds, std::unordered_map<Element*, int>& side) {
    bool plus = false, minus = false;
    auto numberOf = [&](Node* n) {
        auto found = number.find(n);
        // Chain positions start at 1, which leaves 0 free for a node off the chain.
        return found == number.end() ? 0 : found->second;
    };
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        Element* element = surface->elements[e];
        int mark = 0;
        int32_t corners = element->nodeCount;
        for (int32_t k = 0; k < corners; ++k) {
            Node* a = element->nodes[k];
            Node* b = element->nodes[(k + 1) % corners];
            int32_t na = numberOf(a), nb = numberOf(b);
            // An element whose corner order reads chain nodes 4 then 5 is on the plus side; its
            // neighbour across the edge reads 5 then 4 and gets -1. This holds as long as the
            // elements of the mesh run round the same way.
            if (na && nb) mark = na < nb ? 1 : -1;
        }
        side[element] = mark;
        plus = plus || mark == 1;
        minus = minus || mark == -1;
    }
    if (!plus || !minus) return false;
    // Elements that touch the chain at a single node have no edge to judge by and take the mark of
    // a marked neighbour with two common nodes. The passes repeat because that neighbour may
    // itself be marked only during a pass.
    for (bool changed = true; changed;) {
        changed = false;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            Element* element = surface->elements[e];
            if (side[element] != 0) continue;
            bool touches = false;
            for (int32_t k = 0; k < element->nodeCount && !touches; ++k)
                touches = numberOf(element->nodes[k]) && !sharedEnds.count(element->nodes[k]);
            // Elements off the chain, and those that meet it only at a shared tip, keep 0: the tip
            // is not doubled, so they need no side.
            if (!touches) continue;
            for (int32_t f = 0; f < surface->elementCount; ++f) {
                Element* other = surface->elements[f];
                if (side[other] == 0) continue;
                int common = 0;
                for (int32_t i = 0; i < element->nodeCount; ++i)
                    for (int32_t j = 0; j < other->nodeCount; ++j) common += element->nodes[i] == other->nodes[j];
                if (common >= 2) {
                    side[element] = side[other];
                    changed = true;
                    break;
                }
            }
        }
    }
    return true;
}

// Meshes beyond the split side that share its moved nodes follow it.
void spreadToOtherMeshes(const NodeForwards& forwards, const PointForwards& points,
                         std::unordered_set<SurfaceMesh*>& done, std::unordered_set<Node*>& moved) {
    // Starts over after a mesh has followed, since its nodes are now in moved and may draw in the
    // next mesh.
    for (bool changed = true; changed;) {
        changed = false;
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
            SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
            if (done.count(surface)) continue;
            // Holding an old chain node is not enough, as elements on the staying side hold them
            // too. A second node already known to have moved tells the side; after the redirect no
            // old node is left, so an element joins once.
            auto joins = [&](Element* element) {
                bool forwardedNode = false, movedNode = false;
                for (int32_t k = 0; k < element->nodeCount; ++k) {
                    forwardedNode = forwardedNode || forwards.count(element->nodes[k]);
                    movedNode = movedNode || moved.count(element->nodes[k]);
                }
                return forwardedNode && movedNode;
            };
            bool found = false;
            for (int32_t e = 0; e < surface->elementCount && !found; ++e) found = joins(surface->elements[e]);
            if (!found) continue;
            done.insert(surface);
            changed = true;
            for (bool more = true; more;) {
                more = false;
                for (int32_t e = 0; e < surface->elementCount; ++e) {
                    Element* element = surface->elements[e];
                    if (!joins(element)) continue;
                    redirectElementNodes(element, forwards);
                    for (int32_t k = 0; k < element->nodeCount; ++k) moved.insert(element->nodes[k]);
                    more = true;
                }
            }
            for (int32_t k = 0; k < surface->edgeCount; ++k) {
                SurfaceEdge* edge = surface->edges[k];
                if (moved.count(edge->nodes[0]) || moved.count(edge->nodes[1])) redirectEdge(surface->edges[k], forwards);
            }
            for (int16_t k = 0; k < surface->curveCount; ++k) {
                bool touches = false;
                for (Curve* seg = surface->curves[k]; seg && !touches; seg = seg->next)
                    for (int16_t i = 0; i < seg->nodeCount && !touches; ++i) touches = moved.count(seg->nodes[i]);
                if (touches) redirectCurveEndNodes(surface->curves[k], forwards, points);
            }
            for (int32_t k = 0; k < surface->nodeCount; ++k) {
                Node* n = surface->nodes[k];
                // The old node leaves the list only when no element of this mesh still uses it.
                if (!forwards.count(n)) continue;
                bool used = false;
                for (int32_t e = 0; e < surface->elementCount && !used; ++e)
                    for (int32_t j = 0; j < surface->elements[e]->nodeCount && !used; ++j) used = surface->elements[e]->nodes[j] == n;
                if (!used) surface->nodes[k] = forwarded(forwards, n);
            }
        }
    }
}

// The partner's 2-node elements become 4-node elements: their own nodes, then the
// paired element's second and first node.
void buildPartnerInterfaceElements(Curve* partner, Curve* source) {
    // The chains must have matching segments and elements, as a copy has with its source. For a
    // partner element a', b' over a, b the nodes become a', b', b, a, a closed round. The first
    // two are kept, so a second run on finished elements gives the same order, which
    // rebuildCurveInterfaceElements relies on.
    Curve* s = source;
    for (Curve* d = partner; d && s; d = d->next, s = s->next)
        for (int16_t e = 0; e < d->lineElementCount && e < s->lineElementCount; ++e) {
            Element* element = d->lineElements[e];
            Element* paired = s->lineElements[e];
            Node** nodes = allocateArray<Node*>(interfaceNodeCount);
            nodes[0] = element->nodes[0], nodes[1] = element->nodes[1];
            nodes[2] = paired->nodes[1], nodes[3] = paired->nodes[0];
            // Freed only now, because the first two nodes were read from the old array. The value
            // array is made new to fit four nodes and does not carry the old values over.
            freeBlock(element->nodes);
            freeBlock(element->nodeValues);
            element->nodes = nodes;
            element->nodeValues = allocateArray<double>(interfaceNodeCount);
            element->nodeCount = interfaceNodeCount;
        }
}

// The existing pairs' elements take their third and fourth nodes from their pair again.
void refreshExistingPairs(const Curve* skip) {
    // A split can move the nodes of an earlier interface's other side, and the interface elements
    // keep pointers to those nodes, so they are read afresh.
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (curve == skip || !curve->linkedCurve) continue;
        Curve* other = curve->linkedCurve;
        for (Curve *a = curve, *b = other; a && b; a = a->next, b = b->next)
            for (int16_t e = 0; e < a->lineElementCount && e < b->lineElementCount; ++e) {
                Element* element = a->lineElements[e];
                int16_t type = typeOf(element);
                // Linked curves include the plain two-node side of a pair; only the side with
                // four-node interface or cut-off elements is rewritten.
                if (element->nodeCount != interfaceNodeCount || (!isCurveInterfaceType(type) && type != elementCutoff)) continue;
                element->nodes[2] = b->lineElements[e]->nodes[1];
                element->nodes[3] = b->lineElements[e]->nodes[0];
            }
    }
}

// The partner's nodes take the supports and field sets of the nodes they duplicate.
void copyNodeAttributesToPartner(const NodeForwards& duplicate) {
    for (const auto& entry : duplicate) {
        Node* from = entry.first;
        Node* to = entry.second;
        if (from == to) continue;
        to->boundarySet = from->boundarySet;
        to->fieldSetA = from->fieldSetA;
        to->fieldSetB = from->fieldSetB;
        // The entries are shared sets, but the array is the node's own, so the partner gets a
        // separate one. An array it already has is kept.
        if (from->stageBoundarySets && stageTables.stageCount > 0 && !to->stageBoundarySets) {
            to->stageBoundarySets = allocateArray<BoundarySet*>((size_t)stageTables.stageCount);
            for (int16_t k = 0; k < stageTables.stageCount; ++k) to->stageBoundarySets[k] = from->stageBoundarySets[k];
        }
    }
}

void assignCurrentPropertyToChain(Curve* chain) {
    for (Curve* s = chain; s; s = s->next)
        for (int16_t e = 0; e < s->lineElementCount; ++e) assignCurrentPropertySet(s->lineElements[e]);
}

std::vector<Curve*> selectedCurves() {
    std::vector<Curve*> picked;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c]->selected) picked.push_back(modelTables.curveTable[c]);
    return picked;
}

}  // namespace

void rebuildCurveInterfaceElements(Curve* chain) {
    // Serves the side with the interface elements; for null, an unlinked curve or one whose first
    // element is of another type it does nothing.
    if (!chain || !chain->linkedCurve || !isCurveInterfaceType(typeOf(firstLineElement(chain)))) return;
    buildPartnerInterfaceElements(chain, chain->linkedCurve);
}

// Returns the new partner, or null when the chain has no end nodes, is listed by no mesh, or lies
// in one mesh without elements on both sides. All these exits come before the first change, so a
// null leaves the model as it was. The partner's elements still have two nodes; the callers build
// the interface and assign the property set.
Curve* splitMeshAlongCurve(Curve* chain) {
    std::vector<Curve*> segments = segmentsOf(chain);
    Node* first = firstNodeOf(chain);
    Node* last = lastNodeOf(chain);
    if (!first || !last) return nullptr;

    // One-based positions along the chain, in the order its nodes run; markSides compares them. A
    // node met twice, as in a closed chain, keeps its first number.
    std::unordered_map<Node*, int32_t> number;
    int32_t next = 0;
    for (Curve* s : segments)
        for (int16_t k = 0; k < s->nodeCount; ++k)
            if (!number.count(s->nodes[k])) number[s->nodes[k]] = ++next;

    // An end splits where the chain is closed or where it meets a curve that bounds one
    // mesh only (an outer boundary); inside the mesh it stays shared, the interface's tip.
    std::unordered_map<const Curve*, int> bounding;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int16_t k = 0; k < surface->curveCount; ++k) ++bounding[surface->curves[k]];
    }
    // The chain itself may be listed by one mesh only, and would then count as an outer boundary
    // at its own ends and split both.
    bounding[chain] = 0;
    auto splits = [&](Node* end) {
        if (first == last) return true;
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            Curve* curve = modelTables.curveTable[c];
            if (bounding[curve] == 1 && (firstNodeOf(curve) == end || lastNodeOf(curve) == end)) return true;
        }
        return false;
    };
    std::unordered_set<Node*> sharedEnds;
    if (!splits(first)) sharedEnds.insert(first);
    if (!splits(last)) sharedEnds.insert(last);

    // Two meshes listing the chain mean it lies between them, and the first moves as a whole. One
    // mesh means the chain runs inside it, and the elements must be sorted by side.
    SurfaceMesh *s1 = nullptr, *s2 = nullptr;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount && !s2; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!listsCurve(surface, chain)) continue;
        (s1 ? s2 : s1) = surface;
    }
    // The mesh in s1 is the one that goes onto the copy. With one of the two hidden, the displayed
    // one is chosen, which createLineInterfaces needs for its one-sided case.
    if (s1 && s2 && !s1->shown && s2->shown) std::swap(s1, s2);
    std::unordered_map<Element*, int> side;
    if (!s1 || (!s2 && !markSides(s1, number, sharedEnds, side))) return nullptr;

    NodeForwards duplicate;
    // Entered before any segment is copied, so that duplicateSegment finds the tips present and
    // makes no new nodes for them.
    for (Node* end : sharedEnds) duplicate[end] = end;
    Curve* partner = nullptr;
    Curve* tail = nullptr;
    for (Curve* s : segments) {
        Curve* copy = duplicateSegment(s, duplicate);
        if (tail) tail->next = copy;
        else partner = copy;
        tail = copy;
    }
    // A shared end keeps the source's point.
    Curve* lastSource = segments.back();
    if (sharedEnds.count(first)) partner->endPoints[0] = chain->endPoints[0];
    if (sharedEnds.count(last)) tail->endPoints[1] = lastSource->endPoints[1];
    chain->linkedCurve = partner;
    partner->linkedCurve = chain;

    // Only nodes that really change go in, because later tests take mere presence in this map to
    // mean that the node moves.
    NodeForwards forwards;
    for (const auto& entry : duplicate)
        if (entry.first != entry.second) forwards[entry.first] = entry.second;
    PointForwards points;
    for (Curve *s = chain, *d = partner; s && d; s = s->next, d = d->next)
        for (int i = 0; i < 2; ++i)
            if (s->endPoints[i] && d->endPoints[i] && s->endPoints[i] != d->endPoints[i]) points[s->endPoints[i]] = d->endPoints[i];

    std::unordered_set<Node*> moved;
    std::unordered_set<SurfaceMesh*> done{s1};
    if (s2) {
        done.insert(s2);
        for (int32_t e = 0; e < s1->elementCount; ++e) redirectElementNodes(s1->elements[e], forwards);
        for (int16_t k = 0; k < s1->curveCount; ++k) {
            // The moving mesh is bounded by the partner from now on, while the other mesh keeps
            // the chain. Its remaining curves follow at their ends only.
            if (s1->curves[k] == chain) s1->curves[k] = partner;
            else redirectCurveEndNodes(s1->curves[k], forwards, points);
        }
        for (int32_t k = 0; k < s1->nodeCount; ++k) {
            s1->nodes[k] = forwarded(forwards, s1->nodes[k]);
            moved.insert(s1->nodes[k]);
        }
        for (int32_t k = 0; k < s1->edgeCount; ++k) redirectEdge(s1->edges[k], forwards);
    } else {
        for (int32_t e = 0; e < s1->elementCount; ++e) {
            Element* element = s1->elements[e];
            if (side[element] != -1) continue;
            redirectElementNodes(element, forwards);
            for (int32_t k = 0; k < element->nodeCount; ++k) moved.insert(element->nodes[k]);
        }
        // The mesh keeps both sides, so it lists the chain and its partner, and below both the old
        // and the new nodes. dissolveCurveInterface removes these repeats when it joins the sides.
        appendTo(s1->curves, s1->curveCount, partner);
        ++s1->curveCount;
        int32_t listed = s1->nodeCount;
        for (int32_t k = 0; k < listed; ++k)
            if (forwards.count(s1->nodes[k])) {
                appendTo(s1->nodes, s1->nodeCount, forwards[s1->nodes[k]]);
                ++s1->nodeCount;
            }
        for (int16_t k = 0; k < s1->curveCount; ++k) {
            Curve* curve = s1->curves[k];
            if (curve == chain || curve == partner) continue;
            std::vector<Node*> inner;
            for (Curve* seg = curve; seg; seg = seg->next)
                for (int16_t i = 0; i < seg->nodeCount; ++i) inner.push_back(seg->nodes[i]);
            bool touches = false;
            // Only nodes between the ends are asked, since an end may be a tip that both sides use
            // and that is in moved all the same.
            for (size_t i = 1; i + 1 < inner.size() && !touches; ++i) touches = moved.count(inner[i]) != 0;
            if (touches) redirectCurveEndNodes(curve, forwards, points);
        }
        int32_t edges = s1->edgeCount;
        for (int32_t k = 0; k < edges; ++k) {
            SurfaceEdge* edge = s1->edges[k];
            // The old edge serves the side that stays, so an edge with a moving node gets a twin
            // on the new nodes instead of being redirected.
            if (!forwards.count(edge->nodes[0]) && !forwards.count(edge->nodes[1])) continue;
            SurfaceEdge* twin = createSurfaceEdgeRecord(forwarded(forwards, edge->nodes[0]), forwarded(forwards, edge->nodes[1]));
            twin->propertySetIndex = edge->propertySetIndex;
            appendTo(s1->edges, s1->edgeCount, twin);
            ++s1->edgeCount;
        }
    }
    // The order matters: the other meshes follow first, then earlier pairs read the nodes as they
    // ended up, and the partner enters the curve table last, so that the refresh does not meet it.
    spreadToOtherMeshes(forwards, points, done, moved);
    refreshExistingPairs(chain);
    appendCurve(partner);
    copyNodeAttributesToPartner(duplicate);
    return partner;
}

bool createCurveInterfaces() {
    PropertySet* set = currentPropertySet;
    if (!set || getModelDimension() != 2) return false;
    std::vector<Curve*> picked = selectedCurves();
    for (Curve* curve : picked)
        if (!firstLineElement(curve)) {
            showNotice("All the selected curves are not divided!");
            return false;
        }
    // Has to precede the classification, which would see the plain side's elements as bare or of
    // another type.
    normalizePickedCurves(picked);
    switch (classifySelection(set->elementType, picked)) {
    case assignAgain:
        for (Curve* curve : picked) assignCurrentPropertyToChain(curve);
        return true;
    case makePairs: break;
    case nothingPicked: showNotice("No curves are selected for property assignment."); return false;
    case undivided: showNotice("All the selected curves are not divided."); return false;
    case notSerial: showNotice("Selected curves are not serially connected."); return false;
    case otherElements: showNotice("Non-interface elements are already assigned."); return false;
    case alreadyThisType: return false;
    }
    // Partners are appended to the table, so the new curves are those from this index on.
    int32_t firstNew = modelTables.curveCount;
    bool made = false;
    for (Curve* curve : picked) {
        Curve* partner = splitMeshAlongCurve(curve);
        // A curve that cannot be split is passed over and the others go on; only when none could
        // be split does the command fail.
        if (!partner) continue;
        buildPartnerInterfaceElements(partner, curve);
        assignCurrentPropertyToChain(partner);
        made = true;
    }
    if (!made) return false;
    compactNodeTable();
    purgeUnusedPoints();
    if (isStagedModel()) addNewCurvesToStages(firstNew);
    return true;
}

namespace {

bool isMemberElement(const Element* element) {
    return element && isTrussOrFramePropertySet(element->propertySet);
}

// Appearances of the curve in the boundary lists of the surface meshes (displayed ones only
// when asked).
int32_t boundedCount(const Curve* curve, bool displayedOnly) {
    int32_t count = 0;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (displayedOnly && !surface->shown) continue;
        for (int16_t k = 0; k < surface->curveCount; ++k) count += surface->curves[k] == curve;
    }
    return count;
}

// The members and interface curves picked for a line interface; empty, with the notice,
// when the pick is refused.
bool collectLineInterfaceCurves(std::vector<Curve*>& picked) {
    picked.clear();
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (curve->selected && curve->kind != 0) picked.push_back(curve);
    }
    for (Curve* curve : picked)
        if (curve->nodeCount == 0) {
            showNotice("All the selected curves are not divided!");
            return false;
        }
    for (Curve* curve : picked) {
        Element* first = firstLineElement(curve);
        if (!first) {
            showNotice("All the selected curves are not divided.");
            return false;
        }
        if (curve->linkedCurve) {
            // An already linked pick is valid only when it is the interface side of a line
            // interface whose other side is a truss or frame.
            if (typeOf(first) != elementLineInterface || !isMemberElement(firstLineElement(curve->linkedCurve))) {
                showNotice("Non-line interface elements are already assigned.");
                return false;
            }
        } else if (!isMemberElement(first)) {
            showNotice("Compatible interface cannot be created for the selected curve(s).");
            return false;
        }
    }
    std::vector<Curve*> kept;
    for (Curve* curve : picked)
        if (std::find(kept.begin(), kept.end(), curve) == kept.end()) kept.push_back(curve);
    picked.swap(kept);
    // With nothing picked the loops above do nothing, and the command ends here without a notice.
    return !picked.empty();
}

// How the members get their interface: oneSide and bothSides go through splitMeshAlongCurve,
// onMeshEdge moves the member instead, and reassign only gives existing interfaces the current
// set.
enum LineInterfaceOutcome { bothSides = 1, oneSide = 8, onMeshEdge = 10, reassign = 12, refused = 6 };

LineInterfaceOutcome classifyLineInterfacePick(const std::vector<Curve*>& picked) {
    bool allInterfaces = true;
    for (Curve* curve : picked) allInterfaces = allInterfaces && curve->linkedCurve;
    if (allInterfaces) return reassign;
    for (Curve* curve : picked)
        if (curve->linkedCurve) return refused;
    // All meshes are counted first, then the displayed ones. A member between two meshes counts 2
    // and 2 and gets both sides; with one mesh hidden it counts 2 and 1, one side; on an outer
    // edge the first count is already 1. All picked curves must agree in each count that is made.
    for (bool displayedOnly : {false, true}) {
        int32_t first = boundedCount(picked[0], displayedOnly);
        for (Curve* curve : picked)
            if (boundedCount(curve, displayedOnly) != first) return refused;
        if (first == 1) return displayedOnly ? oneSide : onMeshEdge;
    }
    return bothSides;
}

// The second side: each split member gets a copy on new nodes (its ends shared with the
// first side stay), the rest of the continuum moves onto the copy, and the copy's
// elements join it to the member.
void createSecondLineInterfaceSide(const std::vector<Curve*>& picked) {
    // Shared by all members, so a node where two picked members meet gets one copy, not two.
    NodeForwards forwards;
    std::unordered_map<Curve*, Curve*> secondSide;
    for (Curve* member : picked) {
        Curve* first = member->linkedCurve;
        // A member whose first split failed has no link and gets no second side.
        if (!first) continue;
        std::unordered_set<Node*> firstSideNodes;
        for (Curve* s = first; s; s = s->next)
            for (int16_t k = 0; k < s->nodeCount; ++k) firstSideNodes.insert(s->nodes[k]);
        NodeForwards duplicate;
        for (Curve* s = member; s; s = s->next)
            for (int16_t k = 0; k < s->nodeCount; ++k) {
                Node* node = s->nodes[k];
                if (duplicate.count(node)) continue;
                // A node in both the member and its first side is a tip that the first split kept
                // shared; it stays shared here too.
                if (firstSideNodes.count(node)) duplicate[node] = node;
                else if (forwards.count(node)) duplicate[node] = forwards[node];
                else duplicate[node] = forwards[node] = addNodeAt(node->coordinates);
            }
        Curve* side = nullptr;
        Curve* tail = nullptr;
        for (Curve* s = member; s; s = s->next) {
            Curve* copy = copySegmentOnForwardedNodes(s, duplicate);
            for (int i = 0; i < 2; ++i)
                copy->endPoints[i] = s->endPoints[i] ? newPointAt(s->endPoints[i]->coordinates) : nullptr;
            if (tail) tail->next = copy;
            else side = copy;
            tail = copy;
        }
        // A tip shared with the first side keeps the member's point.
        Curve* lastFirst = first;
        while (lastFirst->next) lastFirst = lastFirst->next;
        if (firstSideNodes.count(firstNodeOf(member))) side->endPoints[0] = first->endPoints[0];
        if (firstSideNodes.count(lastNodeOf(member))) tail->endPoints[1] = lastFirst->endPoints[1];
        buildPartnerInterfaceElements(side, member);
        assignCurrentPropertyToChain(side);
        // For now only this direction is set: the member's own link still names the first side
        // until the end. Afterwards both sides point to the member, and the member points to the
        // second side.
        side->linkedCurve = member;
        appendCurve(side);
        secondSide[member] = side;
        copyNodeAttributesToPartner(duplicate);
    }
    if (secondSide.empty()) return;
    // The first split has moved one side off the member's nodes, so whatever mesh still uses them
    // is the other side, and forwarding it all leaves the member alone between two copies.
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int32_t k = 0; k < surface->nodeCount; ++k) surface->nodes[k] = forwarded(forwards, surface->nodes[k]);
        for (int32_t k = 0; k < surface->edgeCount; ++k) {
            SurfaceEdge* edge = surface->edges[k];
            edge->nodes[0] = forwarded(forwards, edge->nodes[0]);
            edge->nodes[1] = forwarded(forwards, edge->nodes[1]);
        }
        for (int32_t e = 0; e < surface->elementCount; ++e) redirectElementNodes(surface->elements[e], forwards);
        for (int16_t k = 0; k < surface->curveCount; ++k) {
            auto found = secondSide.find(surface->curves[k]);
            if (found != secondSide.end()) surface->curves[k] = found->second;
        }
    }
    // Every curve but the members follows the continuum; the interfaces' own nodes 2 and 3
    // stay on the member.
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (isMemberElement(firstLineElement(curve))) continue;
        for (Curve* seg = curve; seg; seg = seg->next) {
            for (int16_t k = 0; k < seg->nodeCount; ++k) seg->nodes[k] = forwarded(forwards, seg->nodes[k]);
            for (int16_t k = 0; k < seg->seedPointCount; ++k)
                if (seg->seedPoints[k] && seg->seedPoints[k]->node)
                    seg->seedPoints[k]->node = forwarded(forwards, seg->seedPoints[k]->node);
            for (int16_t e = 0; e < seg->lineElementCount; ++e) {
                Element* element = seg->lineElements[e];
                for (int k = 0; k < 2 && k < element->nodeCount; ++k)
                    element->nodes[k] = forwarded(forwards, element->nodes[k]);
            }
        }
    }
    for (const auto& entry : secondSide) entry.first->linkedCurve = entry.second;
}

// Members on the edge of one mesh: the continuum keeps the member's nodes, the member moves
// onto a copy of its curve, and the picked curve's elements become the interface between.
void createBoundaryLineInterface(const std::vector<Curve*>& picked) {
    int32_t firstNew = modelTables.curveCount;
    std::vector<std::pair<Curve*, Curve*>> pairs;
    for (Curve* member : picked) {
        // A fresh map for each member: picked members that meet come out with separate nodes at
        // the joint, which the pass after this loop joins again.
        NodeForwards duplicate;
        Curve* copy = nullptr;
        Curve* tail = nullptr;
        for (Curve* s = member; s; s = s->next) {
            Curve* segment = duplicateSegment(s, duplicate);
            if (tail) tail->next = segment;
            else copy = segment;
            tail = segment;
        }
        member->linkedCurve = copy;
        copy->linkedCurve = member;
        appendCurve(copy);
        pairs.emplace_back(member, copy);
        // The member's elements go with it, and the picked curve's become the interface.
        Curve* d = copy;
        for (Curve* s = member; s && d; s = s->next, d = d->next)
            for (int16_t e = 0; e < s->lineElementCount && e < d->lineElementCount; ++e) {
                Element* from = s->lineElements[e];
                Element* to = d->lineElements[e];
                // Has to happen before the picked curve is given the current set below, or the
                // member's own set would be lost.
                to->propertySet = from->propertySet;
                to->secondFieldPropertySet = from->secondFieldPropertySet;
                if (from->stagePropertySets && stageTables.stageCount > 0) {
                    if (!to->stagePropertySets)
                        to->stagePropertySets = allocateArray<PropertySet*>((size_t)stageTables.stageCount);
                    for (int16_t k = 0; k < stageTables.stageCount; ++k)
                        to->stagePropertySets[k] = from->stagePropertySets[k];
                    // A stage without a set stays without one; the other stages switch to the
                    // current property set.
                    for (int16_t k = 0; k < stageTables.stageCount; ++k)
                        if (from->stagePropertySets[k]) from->stagePropertySets[k] = currentPropertySet;
                }
                if (from->stageSecondFieldPropertySets && stageTables.stageCount > 0 && isCoupledStructuralAnalysis()) {
                    if (!to->stageSecondFieldPropertySets)
                        to->stageSecondFieldPropertySets = allocateArray<PropertySet*>((size_t)stageTables.stageCount);
                    for (int16_t k = 0; k < stageTables.stageCount; ++k)
                        to->stageSecondFieldPropertySets[k] = from->stageSecondFieldPropertySets[k];
                }
            }
        // The roles are reversed here: the picked curve stays on the mesh and becomes the
        // interface, with the copy's nodes as third and fourth.
        buildPartnerInterfaceElements(member, copy);
        assignCurrentPropertyToChain(member);
        copyNodeAttributesToPartner(duplicate);
    }
    // Members that met the moved one at its ends meet it again there.
    NodeForwards joined;
    // Curves from firstNew on are the moved members. Each is compared with the members before it
    // in the table, earlier copies among them, so a joint between two picked members is found
    // once, by the later one.
    for (int32_t c = firstNew; c < modelTables.curveCount; ++c) {
        Curve* moved = modelTables.curveTable[c];
        if (!isMemberElement(firstLineElement(moved))) continue;
        Curve* last = moved;
        while (last->next) last = last->next;
        for (int32_t o = 0; o < c; ++o) {
            Curve* other = modelTables.curveTable[o];
            if (!isMemberElement(firstLineElement(other))) continue;
            Node* ends[2] = {firstNodeOf(other), lastNodeOf(other)};
            for (Node* end : ends) {
                if (!end) continue;
                // Read again for every end, because a match just made may have replaced one of
                // them.
                Node* mine[2] = {firstNodeOf(moved), lastNodeOf(moved)};
                for (int i = 0; i < 2; ++i) {
                    if (!mine[i] || mine[i] == end ||
                        computeDistance(mine[i]->coordinates, end->coordinates) > GeometryTolerance.absolute)
                        continue;
                    joined[mine[i]] = end;
                    if (i == 0) {
                        moved->nodes[0] = end;
                        if (moved->lineElementCount > 0) moved->lineElements[0]->nodes[0] = end;
                    } else {
                        last->nodes[last->nodeCount - 1] = end;
                        if (last->lineElementCount > 0) last->lineElements[last->lineElementCount - 1]->nodes[1] = end;
                    }
                }
            }
        }
    }
    // The interface elements took the copy's end nodes before the joints were merged, and have to
    // follow to the merged ones.
    for (const auto& pair : pairs)
        for (Curve* s = pair.first; s; s = s->next)
            for (int16_t e = 0; e < s->lineElementCount; ++e) redirectElementNodes(s->lineElements[e], joined);
    if (isStagedModel()) addNewCurvesToStages(firstNew);
}

}  // namespace

bool createLineInterfaces() {
    PropertySet* set = currentPropertySet;
    if (!set || getModelDimension() != 2) return false;
    std::vector<Curve*> picked;
    if (!collectLineInterfaceCurves(picked)) return false;
    if (!formsOneChain(picked)) {
        showNotice("Selected curves are not serially connected.");
        return false;
    }
    LineInterfaceOutcome outcome = classifyLineInterfacePick(picked);
    switch (outcome) {
    case reassign:
        for (Curve* curve : picked) assignCurrentPropertyToChain(curve);
        return true;
    case refused: showNotice("Compatible interface cannot be created for the selected curve(s)."); return false;
    case onMeshEdge:
        createBoundaryLineInterface(picked);
        compactNodeTable();
        purgeUnusedPoints();
        return true;
    case oneSide: case bothSides: break;
    }
    bool both = outcome == bothSides;
    int32_t firstNew = modelTables.curveCount;
    bool made = false;
    for (Curve* member : picked) {
        Curve* side = splitMeshAlongCurve(member);
        if (!side) continue;
        buildPartnerInterfaceElements(side, member);
        assignCurrentPropertyToChain(side);
        made = true;
    }
    if (!made) return false;
    // Only after every pick has been through the first split, since the second side leans on the
    // first side's link and nodes.
    if (both) createSecondLineInterfaceSide(picked);
    compactNodeTable();
    purgeUnusedPoints();
    if (isStagedModel()) addNewCurvesToStages(firstNew);
    return true;
}

namespace {

// The carrier's nodes and points are taken back by its source's, every mesh and curve
// uses them again, and the carrier with its interface elements goes.
void dissolveCurveInterface(Curve* carrier) {
    Curve* source = carrier->linkedCurve;
    // The carrier's nodes and points are taken back by the source's.
    NodeForwards forwards;
    PointForwards points;
    // Pairs the two sides position by position. Shared tips are the same node on both sides and
    // need no entry.
    for (Curve *d = carrier, *s = source; d && s; d = d->next, s = s->next) {
        for (int16_t k = 0; k < d->nodeCount && k < s->nodeCount; ++k)
            if (d->nodes[k] != s->nodes[k]) forwards[d->nodes[k]] = s->nodes[k];
        for (int i = 0; i < 2; ++i)
            if (d->endPoints[i] != s->endPoints[i]) points[d->endPoints[i]] = s->endPoints[i];
    }
    // If the source is a member with an interface on its other side, that carrier keeps its own
    // link to the member, from which deleteCurveInterfacesOfSet sets the member's link anew.
    source->linkedCurve = nullptr;
    carrier->linkedCurve = nullptr;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (curve == carrier) continue;
        for (Curve* seg = curve; seg; seg = seg->next) {
            for (int i = 0; i < 2; ++i) {
                auto found = points.find(seg->endPoints[i]);
                if (found != points.end()) seg->endPoints[i] = found->second;
            }
            for (int16_t k = 0; k < seg->nodeCount; ++k) seg->nodes[k] = forwarded(forwards, seg->nodes[k]);
            // All nodes of an element are redirected, so other interfaces that hold the carrier's
            // nodes as third or fourth are covered too.
            for (int16_t e = 0; e < seg->lineElementCount; ++e) redirectElementNodes(seg->lineElements[e], forwards);
            for (int16_t k = 0; k < seg->seedPointCount; ++k)
                if (seg->seedPoints[k] && seg->seedPoints[k]->node)
                    seg->seedPoints[k]->node = forwarded(forwards, seg->seedPoints[k]->node);
        }
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int16_t k = 0; k < surface->curveCount; ++k)
            if (surface->curves[k] == carrier) surface->curves[k] = source;
        for (int32_t e = 0; e < surface->elementCount; ++e) redirectElementNodes(surface->elements[e], forwards);
        for (int32_t k = 0; k < surface->edgeCount; ++k) {
            SurfaceEdge* edge = surface->edges[k];
            edge->nodes[0] = forwarded(forwards, edge->nodes[0]);
            edge->nodes[1] = forwarded(forwards, edge->nodes[1]);
        }
        // The node list and the curve list lose the repeats the rejoining made.
        std::vector<Node*> nodes;
        for (int32_t k = 0; k < surface->nodeCount; ++k) {
            Node* n = forwarded(forwards, surface->nodes[k]);
            if (std::find(nodes.begin(), nodes.end(), n) == nodes.end()) nodes.push_back(n);
        }
        // The joined lists are never longer than before, so they are written back into the same
        // arrays and only the counts drop.
        for (size_t k = 0; k < nodes.size(); ++k) surface->nodes[k] = nodes[k];
        surface->nodeCount = (int32_t)nodes.size();
        int16_t kept = 0;
        for (int16_t k = 0; k < surface->curveCount; ++k) {
            bool repeated = false;
            for (int16_t j = 0; j < kept; ++j) repeated = repeated || surface->curves[j] == surface->curves[k];
            if (!repeated) surface->curves[kept++] = surface->curves[k];
        }
        surface->curveCount = kept;
    }
    // Taken out of the table before it is destroyed, so that no table entry is left with a dead
    // curve.
    removeCurvesFromTable(&carrier, 1);
    destroyCurve(carrier);
}

// A slip curve has four-node elements and a linked curve too, but its bar is no side of a split.
bool isInterfaceCarrier(const Curve* curve) {
    // The source of a pair has a link too; the four nodes tell the carrier from it.
    const Element* first = firstLineElement(curve);
    return first && first->nodeCount == interfaceNodeCount && curve->linkedCurve &&
           !isSlipBarPropertySet(first->propertySet);
}

void finishDissolving() {
    if (isStagedModel()) purgeDeletedCurvesFromStages();
    purgeUnusedPoints();
    compactNodeTable();
}

}  // namespace

void deleteCurveInterfacesOfSet(const PropertySet* set) {
    if (!set) return;
    // Gathered before any is dissolved, because dissolving takes curves out of the table being
    // walked. The first element's set decides for the whole curve.
    std::vector<Curve*> carriers;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (isInterfaceCarrier(curve) && firstLineElement(curve)->propertySet == set) carriers.push_back(curve);
    }
    if (carriers.empty()) return;
    for (Curve* carrier : carriers) dissolveCurveInterface(carrier);
    // A member that loses one side of two stays linked to the side that is left.
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* member = modelTables.curveTable[c];
        if (member->linkedCurve || !isMemberElement(firstLineElement(member))) continue;
        for (int32_t k = 0; k < modelTables.curveCount; ++k)
            if (modelTables.curveTable[k]->linkedCurve == member) member->linkedCurve = modelTables.curveTable[k];
    }
    finishDissolving();
}

bool releaseInterfaceElementsOnCurves(SurfaceMesh* const* surfaces, int32_t count) {
    std::vector<Curve*> carriers;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (!isInterfaceCarrier(curve)) continue;
        // A mesh may list either side of the interface, so both the carrier and its source are
        // looked for.
        bool bounds = false;
        for (int32_t s = 0; s < count && !bounds; ++s)
            bounds = listsCurve(surfaces[s], curve) || listsCurve(surfaces[s], curve->linkedCurve);
        if (bounds) carriers.push_back(curve);
    }
    if (carriers.empty()) return false;
    for (Curve* carrier : carriers) dissolveCurveInterface(carrier);
    finishDissolving();
    return true;
}
