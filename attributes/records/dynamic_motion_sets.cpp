// The table of dynamic motion sets.
// LEAST: the records and their table alone (see the header).
#include "attributes/records/dynamic_motion_sets.h"

#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

DynamicMotionSet* appendDynamicMotionSet() {
    if (attributeSetTables.dynamicMotionSetCount == attributeSetTables.dynamicMotionSetCapacity) {
        attributeSetTables.dynamicMotionSetCapacity += 50;
        attributeSetTables.dynamicMotionSetTable =
            attributeSetTables.dynamicMotionSetTable
                ? reallocateArray<DynamicMotionSet*>(attributeSetTables.dynamicMotionSetTable,
                                                     attributeSetTables.dynamicMotionSetCapacity)
                : allocateArray<DynamicMotionSet*>(attributeSetTables.dynamicMotionSetCapacity);
    }
    DynamicMotionSet* set = allocateArray<DynamicMotionSet>(1);
    attributeSetTables.dynamicMotionSetTable[attributeSetTables.dynamicMotionSetCount++] = set;
    return set;
}

DynamicMotionSet* dynamicMotionSetAt(int32_t position) {
    return position >= 0 && position < attributeSetTables.dynamicMotionSetCount
               ? attributeSetTables.dynamicMotionSetTable[position]
               : nullptr;
}

void allocateMotionHistory(DynamicMotionSet* set, int32_t n) {
    freeBlock(set->times);
    freeBlock(set->rows);
    set->rowCount = n;
    set->times = n > 0 ? allocateArray<double>(n) : nullptr;
    set->rows = n > 0 ? allocateArray<double>(n * motionDirectionCount) : nullptr;
}

static bool isTableSet(const DynamicMotionSet* set) {
    for (int16_t i = 0; i < attributeSetTables.dynamicMotionSetCount; i++)
        if (attributeSetTables.dynamicMotionSetTable[i] == set) return true;
    return false;
}

void clearAllDynamicMotionSets() {
    if (attributeSetTables.dynamicMotionSetCount > 0) {
        for (int32_t i = 0; i < modelTables.nodeCount; i++)
            if (isTableSet(modelTables.nodeTable[i]->dynamicMotionSet)) modelTables.nodeTable[i]->dynamicMotionSet = nullptr;
        for (int32_t c = 0; c < modelTables.curveCount; c++)
            for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
                if (isTableSet(s->dynamicMotionSet)) s->dynamicMotionSet = nullptr;
    }
    freeDynamicMotionSetTable();
}

void freeDynamicMotionSetTable() {
    for (int16_t i = 0; i < attributeSetTables.dynamicMotionSetCount; i++) {
        allocateMotionHistory(attributeSetTables.dynamicMotionSetTable[i], 0);
        freeBlock(attributeSetTables.dynamicMotionSetTable[i]);
    }
    attributeSetTables.dynamicMotionSetTable =
        static_cast<DynamicMotionSet**>(releaseBlock(attributeSetTables.dynamicMotionSetTable));
    attributeSetTables.dynamicMotionSetCount = 0;
    attributeSetTables.dynamicMotionSetCapacity = 0;
}
