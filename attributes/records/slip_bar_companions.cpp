// Joining the companion ends of slip bars and slip frames.
#include "attributes/records/slip_bar_companions.h"

#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"

namespace {

// Compares each slip curve with the other curves and, where they share an end node, puts the other
// curve's companion node, or the shared node itself, in place of the slip curve's own companion.
// Ends are matched by node pointer, not by coordinates. A change is carried to the linked curve at
// once, so later pairs see it, and the node table is compacted once at the end.
constexpr int16_t slipNodeCount = 4;

Element* firstLineElement(const Curve* chain) {
    for (const Curve* s = chain; s; s = s->next)
        if (s->lineElementCount > 0) return s->lineElements[0];
    return nullptr;
}

Element* lastLineElement(const Curve* chain) {
    // The last segment may hold no elements, so the walk remembers the latest element seen.
    Element* last = nullptr;
    for (const Curve* s = chain; s; s = s->next)
        if (s->lineElementCount > 0) last = s->lineElements[s->lineElementCount - 1];
    return last;
}

// The node count is tested too, because the join reads and writes nodes 2 and 3.
bool isSlipElement(const Element* e) {
    return e && e->nodeCount >= slipNodeCount && isSlipBarPropertySet(e->propertySet);
}

// Members a slip bar's annexed member continues into.
bool carriesLineMembers(const Element* e) {
    const PropertySet* set = e ? e->propertySet : nullptr;
    if (!set) return false;
    ElementTypeCode type = (ElementTypeCode)set->elementType;
    return isTrussOrFramePropertySet(set) || isEmbeddedType(type) || type == elementAnchor;
}

// The companion curve runs on the companion nodes: every use of the old node moves.
void replaceOnChain(Curve* chain, const Node* old, Node* wanted) {
    for (Curve* s = chain; s; s = s->next) {
        for (int16_t i = 0; i < s->nodeCount; ++i)
            if (s->nodes[i] == old) s->nodes[i] = wanted;
        for (int16_t e = 0; e < s->lineElementCount; ++e) {
            Element* element = s->lineElements[e];
            for (int16_t k = 0; k < element->nodeCount; ++k)
                if (element->nodes[k] == old) element->nodes[k] = wanted;
        }
    }
}

}  // namespace

bool joinSlipBarCompanionNodes() {
    bool replaced = false;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* p = modelTables.curveTable[c];
        Element* pFirst = firstLineElement(p);
        if (!isSlipElement(pFirst)) continue;
        Element* pLast = lastLineElement(p);
        for (int32_t d = 0; d < modelTables.curveCount; ++d) {
            Curve* q = modelTables.curveTable[d];
            Element* qFirst = firstLineElement(q);
            if (d == c || !qFirst) continue;
            Element* qLast = lastLineElement(q);
            for (int end = 0; end < 2; ++end) {
                Element* at = end == 0 ? pFirst : pLast;
                if (!isSlipElement(at)) continue;
                Node* tip = at->nodes[end];
                Node*& companion = at->nodes[2 + end];
                bool atQStart = tip == qFirst->nodes[0], atQEnd = tip == qLast->nodes[1];
                if (!atQStart && !atQEnd) continue;
                Node* wanted = nullptr;
                // A closed q matches at both ends, and its start companion is then taken. If slip
                // curves 0 and 1 meet, curve 0 takes over the companion of curve 1; at curve 1's
                // turn wanted equals companion and nothing moves.
                if (isSlipElement(qFirst) && isSlipElement(qLast)) wanted = atQStart ? qFirst->nodes[2] : qLast->nodes[3];
                else if (carriesLineMembers(qFirst)) wanted = tip;
                if (!wanted || wanted == companion) continue;
                // companion is a reference into the element's node array, so the old node is saved
                // before the assignment overwrites it.
                Node* old = companion;
                companion = wanted;
                replaceOnChain(p->linkedCurve, old, wanted);
                replaced = true;
            }
        }
    }
    if (replaced) compactNodeTable();
    return replaced;
}
