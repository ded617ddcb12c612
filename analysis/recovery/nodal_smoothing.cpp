// Averaging and smoothing of element-node values. A group is the set of elements
// that share an element type (or a property set); values are made equal at each
// node only within a group, so a node between two materials keeps two values.
#include "analysis/recovery/nodal_smoothing.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/angle_weights.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/recovery/nodal_extrapolation.h"
#include "analysis/recovery/nodal_reactions.h"
#include "analysis/solvers/worker_tasks.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

#include <cmath>
#include <vector>

// Averages values stored per element node, so that the elements of a group agree at a shared node
// while other groups keep their own. Slots are numbered first, then tables are allocated with one
// array per component, all indexed by the same slot starts. While elements are processed, their
// weights are accumulated into the nodal arrays owned by the recovery driver. The averaging then
// divides nodal sums by those weights, so every element's contribution must be in before it
// starts.
int32_t* elementNodeSlotStart = nullptr;
int32_t elementNodeSlotCount = 0;
uint8_t averageByPropertySet = 1;
uint8_t extraSmoothing = 0;
// Overwritten by each group, so it tells only about the last group averaged.
uint8_t nodalValuesSmoothedOnThreads = 0;

namespace {

// A weight sum at or below this counts as 1.
constexpr double smallestWeightSum = 1e-20;
constexpr int extraSmoothingPasses = 10;
// An absolute spread in the units of the value, not a fraction of its size.
constexpr double flatFieldSpread = 1e-5;
bool isNeverAveraged(int16_t type) { return isLineElementType(type) || isBarrierType(type); }

// Null for a destroyed element or one with the placeholder set, which keeps it out of both kinds
// of group.
const PropertySet* activeSetOf(const Element* element) {
    if (isElementDestroyed(element)) return nullptr;
    const PropertySet* set = getPropertySetInCurrentStage(element);
    return set == placeholderPropertySet ? nullptr : set;
}

// Avoids 0 / 0: a node whose sum and weight are both zero gets 0.0.
double guardedSum(double sum) { return sum > smallestWeightSum ? sum : 1.0; }

// The elements of a group, ascending; found once for all of a table's components
// (the stage's property set of every element is asked for only once).
template <typename InGroup>
std::vector<int32_t> groupMembers(InGroup inGroup) {
    std::vector<int32_t> members;
    for (int32_t e = 0; e < modelTables.elementCount; ++e)
        if (inGroup(modelTables.elementTable[e])) members.push_back(e);
    return members;
}

// One group's average of one component: weighted sums per node over the group's
// elements, divided by the node's weight sum, written back to the group's slots.
template <typename Weight, typename Denominator>
void averageGroup(double* values, const std::vector<int32_t>& members, Weight weight, Denominator denominator) {
    // All sums are finished before anything is written back, because the write replaces the values
    // being summed. Values 10 and 20 with weights 1 and 3 and a denominator of 4 give 70 / 4 =
    // 17.5 in both elements. The denominator was accumulated elsewhere and has to cover the same
    // elements.
    std::vector<double> sum(modelTables.nodeCount, 0.0);
    for (int32_t e : members) {
        const Element* element = modelTables.elementTable[e];
        const double* v = values + elementNodeSlotStart[e];
        for (int32_t k = 0; k < element->nodeCount; ++k) sum[element->nodes[k]->index] += v[k] * weight(element, k);
    }
    for (int32_t e : members) {
        const Element* element = modelTables.elementTable[e];
        double* v = values + elementNodeSlotStart[e];
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            int32_t node = element->nodes[k]->index;
            v[k] = sum[node] / guardedSum(denominator(node));
        }
    }
}

// Ten passes of element means averaged back to the nodes, then a linear rescale that
// returns the group's nodal extremes to where they were.
template <typename Average>
void smoothGroupFurther(double* values, const std::vector<int32_t>& members, Average average) {
    double low = 1e29, high = -1e29;
    for (int32_t e : members) {
        const double* v = values + elementNodeSlotStart[e];
        for (int32_t k = 0; k < modelTables.elementTable[e]->nodeCount; ++k)
            low = std::fmin(low, v[k]), high = std::fmax(high, v[k]);
    }
    // An empty group leaves here too, since its spread is still -2e29.
    if (high - low < flatFieldSpread) return;
    for (int pass = 0; pass < extraSmoothingPasses; ++pass) {
        for (int32_t e : members) {
            double* v = values + elementNodeSlotStart[e];
            int32_t n = modelTables.elementTable[e]->nodeCount;
            double mean = 0.0;
            for (int32_t k = 0; k < n; ++k) mean += v[k];
            mean /= n;
            for (int32_t k = 0; k < n; ++k) v[k] = mean;
        }
        // Brings the flat element means back to common nodal values; without it the next pass
        // would find nothing left to smooth.
        average(values);
    }
    double newLow = 1e29, newHigh = -1e29;
    for (int32_t e : members) {
        const double* v = values + elementNodeSlotStart[e];
        for (int32_t k = 0; k < modelTables.elementTable[e]->nodeCount; ++k)
            newLow = std::fmin(newLow, v[k]), newHigh = std::fmax(newHigh, v[k]);
    }
    double span = newHigh - newLow;
    for (int32_t e : members) {
        double* v = values + elementNodeSlotStart[e];
        // If the range was 0 to 100 and the passes shrank it to 20 to 60, a value of 40 becomes
        // (40 - 20) / 40 * 100 = 50. A span of zero gives low everywhere instead of a division by
        // zero.
        for (int32_t k = 0; k < modelTables.elementTable[e]->nodeCount; ++k)
            v[k] = span > 0.0 ? (v[k] - newLow) / span * (high - low) + low : low;
    }
}

// Every component of the table averaged over one group, then smoothed further on request.
template <typename InGroup, typename Weight, typename Denominator>
void averageComponents(ElementNodeTable* table, int16_t count, InGroup inGroup, Weight weight, Denominator denominator,
                       bool further) {
    std::vector<int32_t> members = groupMembers(inGroup);
    // Components are independent: each keeps its serial order of sums, so the bits do
    // not depend on the threads.
    auto component = [&](int32_t c) {
        // A task writes only this component's array and the sum local to averageGroup; the member
        // list and nodal weights are shared but only read.
        double* values = table->components[c];
        averageGroup(values, members, weight, denominator);
        if (further) smoothGroupFurther(values, members, [&](double* v) { averageGroup(v, members, weight, denominator); });
    };
    int32_t threads = modelTables.elementCount > 1 ? elementWorkThreadLimit() : 1;
    nodalValuesSmoothedOnThreads = runTasksOnWorkers(count, threads, component) > 1;
}

void averageByType(ElementNodeTable* table, int16_t count, bool further) {
    int32_t slots = distinctElementTypeCount;
    for (int32_t slot = 0; slot < slots; ++slot) {
        int16_t type = distinctElementTypeCodes[slot];
        auto inGroup = [type](const Element* element) {
            const PropertySet* set = activeSetOf(element);
            return set && set->elementType == type;
        };
        // These elements are set to zero instead of averaged. Only their own slots change, so
        // neighbours of another type keep their values at the shared nodes.
        if (type == elementImpermeable) {
            for (int16_t c = 0; c < count; ++c)
                for (int32_t e = 0; e < modelTables.elementCount; ++e)
                    if (inGroup(modelTables.elementTable[e]))
                        for (int32_t k = 0; k < modelTables.elementTable[e]->nodeCount; ++k)
                            elementNodeValues(*table, c, e)[k] = 0.0;
            continue;
        }
        // Elements of these types keep their values exactly as they were recovered.
        if (isNeverAveraged(type) || isInterfaceType(type)) continue;
        // The weight is 1 because the share is already in the value: an element whose table row
        // sums to 0.5 delivers half a value and adds 0.5 to the denominator.
        auto weight = [](const Element*, int32_t) { return 1.0; };
        auto denominator = [slot, slots](int32_t node) {
            return nodalElementTypeWeights ? nodalElementTypeWeights[(int64_t)node * slots + slot] : 1.0;
        };
        averageComponents(table, count, inGroup, weight, denominator, further);
    }
}

void averageBySet(ElementNodeTable* table, int16_t count) {
    int32_t sets = nodalPropertyWeightSetCount;
    // p is both the index in the property set table and the column in nodalPropertyWeights, hence
    // the two limits.
    for (int32_t p = 0; p < sets && p < attributeSetTables.propertySetCount; ++p) {
        const PropertySet* group = attributeSetTables.propertySetTable[p];
        if (!group || isNeverAveraged(group->elementType) || isInterfaceType(group->elementType)) continue;
        auto inGroup = [group](const Element* element) { return activeSetOf(element) == group; };
        // An element without angle weights adds nothing here, just as it added nothing to the
        // denominator, yet it still receives the group's average.
        auto weight = [](const Element* element, int32_t k) {
            return element->elementAngleWeights ? element->elementAngleWeights[k] : 0.0;
        };
        auto denominator = [p, sets](int32_t node) {
            return nodalPropertyWeights ? nodalPropertyWeights[(int64_t)node * sets + p] : 1.0;
        };
        averageComponents(table, count, inGroup, weight, denominator, extraSmoothing != 0);
    }
}

}  // namespace

// Running totals of the node counts: elements with 3, 4 and 6 nodes start at 0, 3 and 7, and the
// extra last entry holds 13. Tables allocated under an earlier numbering keep their old length and
// layout, so they must be allocated again after this.
void numberElementNodeSlots() {
    freeBlock(elementNodeSlotStart);
    elementNodeSlotStart = allocateArray<int32_t>(modelTables.elementCount + 1);
    int32_t at = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        elementNodeSlotStart[e] = at;
        at += modelTables.elementTable[e]->nodeCount;
    }
    elementNodeSlotStart[modelTables.elementCount] = at;
    elementNodeSlotCount = at;
}

void freeElementNodeSlots() {
    elementNodeSlotStart = static_cast<int32_t*>(releaseBlock(elementNodeSlotStart));
    elementNodeSlotCount = 0;
}

// Needs the slot numbering first, since its count sets the array length. The caller owns the
// arrays and gives them back through freeElementNodeTable; a count of zero or less yields a null
// table that the averaging entries and the free accept.
ElementNodeTable allocateElementNodeTable(int16_t componentCount) {
    ElementNodeTable table = {componentCount, nullptr};
    if (componentCount <= 0) return table;
    table.components = allocateArray<double*>(componentCount);
    for (int16_t c = 0; c < componentCount; ++c) table.components[c] = allocateArray<double>(elementNodeSlotCount + 1);
    return table;
}

void freeElementNodeTable(ElementNodeTable* table) {
    if (!table->components) return;
    for (int16_t c = 0; c < table->componentCount; ++c) freeBlock(table->components[c]);
    freeBlock(table->components);
    // Makes a second call on the same table do nothing.
    table->components = nullptr;
    table->componentCount = 0;
}

void computeNodalTypeShares(const Element* element, double* shares) {
    for (int32_t k = 0; k < element->nodeCount; ++k) {
        double share = 1.0;
        // With a fit the leading columns hold a matrix instead of point weights, so their row sum
        // means nothing and the share stays 1. The table is thread-local and describes the element
        // last built, so this must run on the building thread before the next element.
        if (extrapolationFitTerms == 0) {
            share = 0.0;
            for (int16_t j = 0; j < extrapolationPointCount && k < extrapolationNodeRows; ++j)
                share += nodalExtrapolationTable[k][j];
        }
        shares[k] = share;
    }
}

// Adds to arrays shared by all elements with a plain +=, so calls must not run at the same time.
// The shares are passed in so that they can be computed apart from this step, on the thread that
// holds the table.
void addNodalAveragingWeights(const Element* element, const double* shares) {
    const PropertySet* set = getPropertySetInCurrentStage(element);
    if (!set || isCutoffType(set->elementType)) return;
    int16_t index = indexOfPropertySet(set);
    if (index < 0 || index >= nodalPropertyWeightSetCount) return;
    if (nodalPropertyWeights && element->elementAngleWeights)
        for (int32_t k = 0; k < element->nodeCount; ++k)
            nodalPropertyWeights[(int64_t)element->nodes[k]->index * nodalPropertyWeightSetCount + index] +=
                element->elementAngleWeights[k];
    int32_t slot = -1;
    for (int32_t s = 0; s < distinctElementTypeCount && slot < 0; ++s)
        if (distinctElementTypeCodes[s] == set->elementType) slot = s;
    // A type code missing from the list has no column to add to.
    if (slot < 0 || !nodalElementTypeWeights) return;
    for (int32_t k = 0; k < element->nodeCount; ++k)
        nodalElementTypeWeights[(int64_t)element->nodes[k]->index * distinctElementTypeCount + slot] += shares[k];
}

void accumulateNodalAveragingWeights(const Element* element) {
    // Up to 32 nodes fit on the stack; the vector then stays empty and allocates nothing.
    double few[32];
    std::vector<double> many(element->nodeCount > 32 ? element->nodeCount : 0);
    double* shares = many.empty() ? few : many.data();
    computeNodalTypeShares(element, shares);
    addNodalAveragingWeights(element, shares);
}

// count must not exceed the table's componentCount, as it is not checked. Further smoothing is off
// here whatever extraSmoothing says.
void averageNodalValuesByElementType(ElementNodeTable* table, int16_t count) {
    if (recoveryMethod == 10 || !table->components) return;
    averageByType(table, count, false);
}

void smoothNodalValuesByGroup(ElementNodeTable* table, int16_t count) {
    if (recoveryMethod == 10 || !table->components) return;
    // Both branches honour extraSmoothing, but they divide by different weights: corner angles by
    // set, extrapolation shares by type.
    if (averageByPropertySet) averageBySet(table, count);
    else averageByType(table, count, extraSmoothing != 0);
}
