// The attribute set tables that travel with the model: the property sets of the field
// being edited and of the second field of coupled runs, and the boundary sets. They are
// set aside, reset and restored with the model as one unit.
#pragma once

#include <cstdint>

struct PropertySet;
struct BoundarySet;
struct PropertyLayer;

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
};
extern AttributeSetTables attributeSetTables;
