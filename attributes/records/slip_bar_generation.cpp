// Making slip bars and slip frames on the selected curves.
#include "attributes/records/slip_bar_generation.h"

#include "attributes/windows/attribute_windows.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "geometry/curve_chains.h"
#include "model/element_type_codes.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

// Turns plain two-node curves into slip curves paired with a bar curve, assigns the two property
// sets to the pair, and undoes the pairing again. The node map in createSlipCurves ties the pieces
// together: it gives a continuum node one duplicate, shared by the bar's elements and the third
// and fourth nodes of the slip elements. Slip and bar curve point to each other through
// linkedCurve, and isSlipCurve relies on that link. Assignment checks the whole selection before
// it builds anything; the two removal functions cut the links before they destroy the bars.
constexpr int32_t slipNodeCount = 4;

Element* firstLineElement(const Curve* chain) {
    for (const Curve* s = chain; s; s = s->next)
        if (s->lineElementCount > 0) return s->lineElements[0];
    return nullptr;
}

// Judged by the first line element alone. A curve with slip elements but no linked bar does not
// count, so callers may follow linkedCurve without a null test.
bool isSlipCurve(const Curve* curve) {
    const Element* first = firstLineElement(curve);
    return first && first->nodeCount >= slipNodeCount && isSlipBarPropertySet(first->propertySet) && curve->linkedCurve;
}

template <typename Visit>
void forEachLineElement(Curve* chain, Visit visit) {
    for (Curve* s = chain; s; s = s->next)
        for (int16_t e = 0; e < s->lineElementCount; ++e) visit(s->lineElements[e]);
}

// A line element of two nodes becomes a slip element: its nodes, then their duplicates.
void growToSlipElement(Element* element, Node* first, Node* second) {
    // The new array is filled before the old one is freed, since the first two nodes are read from
    // it. The old node values are not carried over.
    Node** nodes = allocateArray<Node*>(slipNodeCount);
    double* values = allocateArray<double>(slipNodeCount);
    nodes[0] = element->nodes[0], nodes[1] = element->nodes[1], nodes[2] = first, nodes[3] = second;
    freeBlock(element->nodes);
    freeBlock(element->nodeValues);
    element->nodes = nodes;
    element->nodeValues = values;
    element->nodeCount = slipNodeCount;
}

// The bar curve of a slip curve: its nodes are the duplicates, its elements join them.
Curve* makeBarCurve(Curve* slip, std::unordered_map<Node*, Node*>& duplicate) {
    std::vector<Node*> nodes = collectCurveChainNodes(slip);
    // A node already in the map keeps its duplicate, which is how bars that meet come to share
    // one.
    for (Node* n : nodes)
        if (!duplicate.count(n)) duplicate[n] = addNodeAt(n->coordinates);
    // createLineCurveBetween supplies the curve record; its nodes and elements are then replaced
    // so that the bar matches the slip curve node for node and element for element. The node list
    // must not be empty; the caller has already refused curves without elements.
    Curve* bar = createLineCurveBetween(duplicate[nodes.front()], duplicate[nodes.back()]);
    freeBlock(bar->nodes);
    bar->nodeCount = (int16_t)nodes.size();
    bar->nodes = allocateArray<Node*>(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) bar->nodes[i] = duplicate[nodes[i]];
    for (int16_t i = 0; i < bar->lineElementCount; ++i) destroyElementRecord(bar->lineElements[i]);
    freeBlock(bar->lineElements);
    std::vector<Element*> elements;
    forEachLineElement(slip, [&](Element* e) {
        Element* member = createElementRecord(2, 1);
        member->nodes[0] = duplicate[e->nodes[0]];
        member->nodes[1] = duplicate[e->nodes[1]];
        elements.push_back(member);
    });
    bar->lineElementCount = (int16_t)elements.size();
    bar->lineElements = allocateArray<Element*>(elements.size());
    std::copy(elements.begin(), elements.end(), bar->lineElements);
    appendCurve(bar);
    slip->linkedCurve = bar;
    bar->linkedCurve = slip;
    return bar;
}

void createSlipCurves(const std::vector<Curve*>& fresh) {
    // Nodes of existing slip bars already have their duplicates: a new bar meeting one
    // runs on from its member.
    std::unordered_map<Node*, Node*> duplicate;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (!isSlipCurve(curve)) continue;
        forEachLineElement(curve, [&](Element* e) {
            duplicate[e->nodes[0]] = e->nodes[2];
            duplicate[e->nodes[1]] = e->nodes[3];
        });
    }
    // The bars are made before any element grows, so the map is complete by the time slots 2 and 3
    // are filled from it. The loop runs over the fresh list and not the curve table, to which
    // appendCurve adds.
    for (Curve* curve : fresh) makeBarCurve(curve, duplicate);
    for (Curve* curve : fresh)
        forEachLineElement(curve, [&](Element* e) { growToSlipElement(e, duplicate[e->nodes[0]], duplicate[e->nodes[1]]); });
}

// The slip set to the slip curve's elements, its annexed set to the bar curve's.
void assignSlipPropertyPair(const std::vector<Curve*>& picked, PropertySet* set) {
    // assignCurrentPropertySet takes its set from the global, so the global is switched for each
    // half of the pair and put back at the end.
    PropertySet* kept = currentPropertySet;
    for (Curve* curve : picked) {
        currentPropertySet = set;
        forEachLineElement(curve, [](Element* e) { assignCurrentPropertySet(e); });
        currentPropertySet = set->annexedSet;
        if (currentPropertySet) forEachLineElement(curve->linkedCurve, [](Element* e) { assignCurrentPropertySet(e); });
    }
    currentPropertySet = kept;
}

}  // namespace

bool assignSlipPropertyToSelectedCurves(PropertySet* set) {
    if (!set || !set->annexedSet) return false;
    std::vector<Curve*> picked;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (!curve->selected) continue;
        if (!firstLineElement(curve)) {
            showNotice("All the selected curves are not divided!");
            return false;
        }
        // A picked bar curve stands for the slip curve it runs along.
        if (!isSlipCurve(curve) && curve->linkedCurve && isSlipCurve(curve->linkedCurve)) curve = curve->linkedCurve;
        // If a slip curve and its bar are both selected, both arrive here as the slip curve, and
        // it is entered once.
        if (std::find(picked.begin(), picked.end(), curve) == picked.end()) picked.push_back(curve);
    }
    if (picked.empty()) {
        showNotice("No curves are selected for property assignment.");
        return false;
    }
    std::vector<Curve*> fresh;
    for (Curve* curve : picked) {
        // An existing slip curve needs no new bar and skips the tests below, but it stays in
        // picked and so receives the given set.
        if (isSlipCurve(curve)) continue;
        bool free = true, straight = true;
        forEachLineElement(curve, [&](Element* e) {
            free = free && !e->propertySet;
            straight = straight && e->nodeCount == 2 && !e->recordBlock;
        });
        if (!free) {
            showNotice(set->elementType == elementSlipFrame ? "Non-slip-frames are already assigned."
                                                             : "Non-slip-bars are already assigned.");
            return false;
        }
        // Slip elements join two-node pieces.
        if (!straight) {
            showNotice("Compatible interface cannot be created for the selected curve(s).");
            return false;
        }
        fresh.push_back(curve);
    }
    // Nothing has been changed up to here, so each refusal above leaves the model as it was.
    createSlipCurves(fresh);
    assignSlipPropertyPair(picked, set);
    return true;
}

void deleteSlipBarsOfSet(const PropertySet* set) {
    if (!set) return;
    // Bars are gathered first and removed after the loop, because removal changes the table the
    // loop is indexing.
    std::vector<Curve*> bars;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        Element* first = firstLineElement(curve);
        if (!first || first->propertySet != set) continue;
        forEachLineElement(curve, [](Element* e) {
            // Only the count shrinks; the array keeps its four slots, and the duplicates in slots
            // 2 and 3 drop out of use.
            if (e->nodeCount >= slipNodeCount) e->nodeCount = 2;
        });
        if (Curve* bar = curve->linkedCurve) {
            bar->linkedCurve = nullptr;
            bars.push_back(bar);
        }
        curve->linkedCurve = nullptr;
    }
    if (bars.empty()) return;
    removeCurvesFromTable(bars.data(), (int32_t)bars.size());
    for (Curve* bar : bars) destroyCurve(bar);
    purgeUnusedPoints();
    compactNodeTable();
}

// Either curve of a pair may be the one that bounds a surface; in both cases the slip curve is
// reverted and the bar destroyed.
bool releaseSlipBarsOnCurves(SurfaceMesh* const* surfaces, int32_t count) {
    auto bounds = [&](const Curve* curve) {
        for (int32_t s = 0; s < count; ++s)
            for (int16_t k = 0; k < surfaces[s]->curveCount; ++k)
                if (surfaces[s]->curves[k] == curve) return true;
        return false;
    };
    std::vector<Curve*> bars;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (!isSlipCurve(curve) || !(bounds(curve) || bounds(curve->linkedCurve))) continue;
        forEachLineElement(curve, [](Element* e) {
            if (e->nodeCount >= slipNodeCount) e->nodeCount = 2;
            e->propertySet = nullptr;
        });
        Curve* bar = curve->linkedCurve;
        bar->linkedCurve = nullptr;
        curve->linkedCurve = nullptr;
        bars.push_back(bar);
    }
    if (bars.empty()) return false;
    removeCurvesFromTable(bars.data(), (int32_t)bars.size());
    for (Curve* bar : bars) destroyCurve(bar);
    if (isStagedModel()) purgeDeletedCurvesFromStages();
    purgeUnusedPoints();
    compactNodeTable();
    return true;
}
