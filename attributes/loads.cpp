// Loads and local axes. Start-up, reset and display turns;
// the state they set arrives with the subsystem itself.
#include "attributes/loads.h"

#include "attributes/local_axis_sets.h"
#include "platform/memory_blocks.h"

LoadSet** loadSetTable = nullptr;
int16_t loadSetCount = 0;
int32_t loadSetCapacity = 0;

// The table grows in steps of loadSetTableStart, and its address may change then, so keep set
// pointers rather than pointers into the table.
LoadSet* createLoadSet(int16_t targetKind) {
    if (loadSetCount + 1 > loadSetCapacity) {
        int32_t capacity = loadSetCapacity ? loadSetCapacity + loadSetTableStart : loadSetTableStart;
        loadSetTable = reallocateArray(loadSetTable, capacity);
        for (int32_t i = loadSetCapacity; i < capacity; i++) loadSetTable[i] = nullptr;
        loadSetCapacity = capacity;
    }
    LoadSet* set = allocateArray<LoadSet>(1);
    set->targetKind = targetKind;
    loadSetTable[loadSetCount++] = set;
    return set;
}

// The target arrays share one capacity and must grow together, since one index addresses them all.
// A new set starts at zero capacity, so its first target allocates 16 entries and the seventeenth
// raises that to 32.
void addLoadSetTarget(LoadSet* set, void* target) {
    if (set->targetCount + 1 > set->targetCapacity) {
        int32_t capacity = set->targetCapacity + 16;
        set->targets = reallocateArray(set->targets, capacity);
        set->targetFlagsA = reallocateArray(set->targetFlagsA, capacity);
        set->targetFlagsB = reallocateArray(set->targetFlagsB, capacity);
        set->targetWords = reallocateArray(set->targetWords, capacity);
        set->targetCapacity = capacity;
    }
    int32_t at = set->targetCount;
    set->targets[at] = target;
    set->targetFlagsA[at] = 0;
    set->targetFlagsB[at] = 0;
    set->targetWords[at] = 0;
    // Both count words are written together; code changing one must change the other.
    set->targetCount = set->targetCountCopy = at + 1;
}

// Frees the arrays but not the objects the targets point to. The table and its capacity stay, so
// later sets refill the emptied slots without a new allocation.
void clearAllLoadSets() {
    for (int32_t i = 0; i < loadSetCount; i++) {
        LoadSet* set = loadSetTable[i];
        if (!set) continue;
        freeBlock(set->targets);
        freeBlock(set->targetFlagsA);
        freeBlock(set->targetFlagsB);
        freeBlock(set->targetWords);
        freeBlock(set->greenhouseValues);
        freeBlock(set);
        loadSetTable[i] = nullptr;
    }
    loadSetCount = 0;
}

uint8_t itemTipSwitch = 0;

void resetLoadSets() {}
void resetLoadConditions() {}
void resetLocalAxes() {
    clearAllLocalAxisSets();
    resetLocalAxisTable();
}
void toggleItemTip() {
    itemTipSwitch = !itemTipSwitch;
}
