// The attribute set tables that travel with the model: the property sets of the field
// being edited and of the second field of coupled runs, the boundary sets, the layers,
// the load sets and combinations, the local axis, connectivity and dynamic motion sets
// and the field-condition sets. They are set aside, reset and restored with the model as
// one unit.
#pragma once

#include <cstdint>

struct PropertySet;
struct BoundarySet;
struct PropertyLayer;
struct LoadSet;
struct LoadCombination;
struct LocalAxisSet;
struct ConnectivitySet;
struct DynamicMotionSet;
struct FieldConditionSet;

constexpr int16_t maxLoadCombinations = 50;

struct FieldConditionTable {
    FieldConditionSet** sets;
    int32_t count;
    int32_t capacity;
};

// Live sets end at each count; parked sets (removed, kept for undo) follow up to the
// first empty slot.
struct AttributeSetTables {
    PropertySet** propertySetTable;
    int16_t propertySetCount;
    int32_t propertySetCapacity;
    PropertySet** secondFieldPropertySetTable;
    int16_t secondFieldPropertySetCount;
    int32_t secondFieldPropertySetCapacity;
    BoundarySet** boundarySetTable;
    int16_t boundarySetCount;
    int32_t boundarySetCapacity;
    // Layers are not parked: the table holds live records up to the count.
    PropertyLayer** propertyLayerTable;
    int16_t propertyLayerCount;
    int32_t propertyLayerCapacity;
    // Live load sets first, parked sets behind them; every slot past the last parked set is null.
    LoadSet** loadSetTable;
    int16_t loadSetCount;
    int32_t loadSetCapacity;
    LoadSet* currentLoadSet;                    // the set the load window shows; null only while the table is empty
    // Cases 0 to count - 1 are live; parked cases follow up to the first empty slot.
    LoadCombination* loadCombinations[maxLoadCombinations];
    int16_t loadCombinationCount;
    int16_t currentLoadCombinationIndex = -1;   // -1 none
    uint8_t loadCombinationsOn;                 // the load-combinations switch
    LocalAxisSet** localAxisSetTable;
    int16_t localAxisSetCount;
    int16_t localAxisSetCapacity;
    LocalAxisSet* currentLocalAxisSet;
    LocalAxisSet* savedCurrentLocalAxisSet;
    int16_t localAxisCountBeforeAssign;         // the live count when the last assignment started
    // Live sets first, parked sets behind them; every slot past the last parked set is null.
    ConnectivitySet** connectivitySetTable;
    int16_t connectivitySetCount;
    int32_t connectivitySetCapacity;
    ConnectivitySet* currentConnectivitySet;        // the set the "Member Joint" window shows
    ConnectivitySet* savedCurrentConnectivitySet;   // the current set before a deletion or condensing
    int16_t connectivityCountBeforeAssign;
    DynamicMotionSet** dynamicMotionSetTable;
    int16_t dynamicMotionSetCount;
    int32_t dynamicMotionSetCapacity;
    DynamicMotionSet* currentDynamicMotionSet;      // the set the "Dynamic Motion" window shows
    DynamicMotionSet* rememberedDynamicMotionSet;   // the current set before a condensing
    int16_t motionSetCountAtAssignment;             // the live count when the last assignment started
    // The first (boundary), second (initial-condition) and third (water-level) tables.
    FieldConditionTable fieldConditionTables[3];
};
extern AttributeSetTables attributeSetTables;

// The load sets and combinations, local axis sets, connectivity and dynamic motion sets
// and field-condition sets of a new model: every record freed with its table, no set
// current, load combinations off. The objects that named them are gone or go too.
void resetAttributeSetLists();
