// Element-node value tables of the recovery and their averaging between elements at
// shared nodes: plain per element type, or weighted by the elements' angle weights
// per property set, optionally smoothed further.
#pragma once

#include <cstdint>

struct Element;

// One array per component over the element-node slots of the element table; the
// values of element e start at elementNodeSlotStart[e].
struct ElementNodeTable {
    int16_t componentCount;
    double** components;
};

extern int32_t* elementNodeSlotStart;     // element count + 1 entries
extern int32_t elementNodeSlotCount;

// Smoothing options of the contour settings.
extern uint8_t averageByPropertySet;
extern uint8_t extraSmoothing;
// The last group averaged took its components on worker threads.
extern uint8_t nodalValuesSmoothedOnThreads;

// Numbers the slots of the current element table.
void numberElementNodeSlots();
void freeElementNodeSlots();
ElementNodeTable allocateElementNodeTable(int16_t componentCount);
void freeElementNodeTable(ElementNodeTable* table);
inline double* elementNodeValues(const ElementNodeTable& table, int16_t component, int32_t element) {
    return table.components[component] + elementNodeSlotStart[element];
}

// Adds the element's angle weights to nodalPropertyWeights and the row sums of its
// extrapolation table to nodalElementTypeWeights; right after its table was used.
void accumulateNodalAveragingWeights(const Element* element);
// Its two halves, for recoveries on worker threads: the shares of the element's nodes
// from the extrapolation table in hand, and their addition (in element order).
void computeNodalTypeShares(const Element* element, double* shares);
void addNodalAveragingWeights(const Element* element, const double* shares);
// Plain average per element type; nothing under recovery method 10.
void averageNodalValuesByElementType(ElementNodeTable* table, int16_t componentCount);
// Angle-weighted average per property set (or per type), then the extra smoothing.
void smoothNodalValuesByGroup(ElementNodeTable* table, int16_t componentCount);
