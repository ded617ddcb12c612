// The table of dynamic motion sets.
// LEAST: the records and their table alone (see the header).
#include "attributes/dynamic_motion_sets.h"

#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

// Keeps the dynamic motion sets in a growing table of pointers, each set owning its two history
// arrays. Nodes and curves point at the sets, so clearAllDynamicMotionSets removes those links
// before freeDynamicMotionSetTable releases histories, records and table, in that order.
DynamicMotionSet** dynamicMotionSetTable = nullptr;
int16_t dynamicMotionSetCount = 0;
int32_t dynamicMotionSetCapacity = 0;

DynamicMotionSet* appendDynamicMotionSet() {
    if (dynamicMotionSetCount == dynamicMotionSetCapacity) {
        // Only the pointer table can move when it grows by 50; the records stay where nodes and
        // curves point.
        dynamicMotionSetCapacity += 50;
        dynamicMotionSetTable =
            dynamicMotionSetTable ? reallocateArray<DynamicMotionSet*>(dynamicMotionSetTable, dynamicMotionSetCapacity)
                                  : allocateArray<DynamicMotionSet*>(dynamicMotionSetCapacity);
    }
    DynamicMotionSet* set = allocateArray<DynamicMotionSet>(1);
    dynamicMotionSetTable[dynamicMotionSetCount++] = set;
    return set;
}

DynamicMotionSet* dynamicMotionSetAt(int32_t position) {
    return position >= 0 && position < dynamicMotionSetCount ? dynamicMotionSetTable[position] : nullptr;
}

// Replaces the history: the old samples are dropped, not copied over, so a caller that wants them
// must take them beforehand. With n at 0 the set ends up without arrays.
void allocateMotionHistory(DynamicMotionSet* set, int32_t n) {
    freeBlock(set->times);
    freeBlock(set->rows);
    set->rowCount = n;
    set->times = n > 0 ? allocateArray<double>(n) : nullptr;
    // One time goes with motionDirectionCount values, so rows is that many times longer than
    // times.
    set->rows = n > 0 ? allocateArray<double>(n * motionDirectionCount) : nullptr;
}

static bool isTableSet(const DynamicMotionSet* set) {
    for (int16_t i = 0; i < dynamicMotionSetCount; i++)
        if (dynamicMotionSetTable[i] == set) return true;
    return false;
}

void clearAllDynamicMotionSets() {
    // Without sets no link can match, so the walk over nodes and curves is left out.
    if (dynamicMotionSetCount > 0) {
        for (int32_t i = 0; i < modelTables.nodeCount; i++)
            if (isTableSet(modelTables.nodeTable[i]->dynamicMotionSet)) modelTables.nodeTable[i]->dynamicMotionSet = nullptr;
        for (int32_t c = 0; c < modelTables.curveCount; c++)
            for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
                if (isTableSet(s->dynamicMotionSet)) s->dynamicMotionSet = nullptr;
    }
    freeDynamicMotionSetTable();
}

void freeDynamicMotionSetTable() {
    for (int16_t i = 0; i < dynamicMotionSetCount; i++) {
        // A length of 0 frees both arrays, which could no longer be reached once the record itself
        // is gone.
        allocateMotionHistory(dynamicMotionSetTable[i], 0);
        freeBlock(dynamicMotionSetTable[i]);
    }
    dynamicMotionSetTable = static_cast<DynamicMotionSet**>(releaseBlock(dynamicMotionSetTable));
    dynamicMotionSetCount = 0;
    dynamicMotionSetCapacity = 0;
}
