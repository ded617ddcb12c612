// Attribute assignment and boundary conditions. Start-up, reset and display turns;
// the state they set arrives with the subsystem itself.
#include "attributes/boundary_conditions.h"

#include "model/model_records.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"

BoundarySet** boundarySetTable = nullptr;
int16_t boundarySetCount = 0;
int32_t boundarySetCapacity = 0;
uint8_t loadCombinationsOn = 0;
int16_t loadCombinationCount = 0;
uint8_t inSituStressDefined = 0;

BoundarySet* createBoundarySet() {
    // Room for the new set and a null slot behind it, which ends any parked run.
    if (boundarySetCount + 2 > boundarySetCapacity) {
        int32_t capacity = boundarySetCapacity ? boundarySetCapacity : boundarySetTableStart;
        while (boundarySetCount + 2 > capacity) capacity += boundarySetTableStart;
        boundarySetTable = reallocateArray(boundarySetTable, capacity);
        for (int32_t i = boundarySetCapacity; i < capacity; i++) boundarySetTable[i] = nullptr;
        boundarySetCapacity = capacity;
    }
    // A parked set in the slot is dropped: the new set cannot share its slot.
    if (boundarySetTable[boundarySetCount]) purgeParkedBoundarySets();
    BoundarySet* set = allocateArray<BoundarySet>(1);
    set->index = boundarySetCount;
    boundarySetTable[boundarySetCount++] = set;
    return set;
}

void purgeParkedBoundarySets() {
    for (int32_t i = boundarySetCount; i < boundarySetCapacity && boundarySetTable[i]; i++) {
        freeBlock(boundarySetTable[i]);
        boundarySetTable[i] = nullptr;
    }
}

void releaseBoundarySets() {
    purgeParkedBoundarySets();
    for (int32_t i = 0; i < boundarySetCount; i++) {
        freeBlock(boundarySetTable[i]);
        boundarySetTable[i] = nullptr;
    }
    boundarySetCount = 0;
}

void freeEmptyStageBoundarySets(Node* node) {
    if (!node->stageBoundarySets) return;
    for (int32_t i = 0; i < stageCount; i++) {
        if (node->stageBoundarySets[i]) return;
    }
    node->stageBoundarySets = static_cast<BoundarySet**>(releaseBlock(node->stageBoundarySets));
}

int16_t inSituStressOptions[2] = {9, 9};

void resetInSituStress() {}
void relabelAttributeMenuItems() {}
void clearBoundarySetSlots() {}
void resetConnectivityWindow() {}
void resetLoadCombinations() {}
void resetFieldConditions() {}
void resetLoadCombinationView() {}
void updateAttributeMenuForEdition() {}
void resetBoundaryWindow() {}
