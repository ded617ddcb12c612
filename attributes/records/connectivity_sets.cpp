// The table of connectivity sets.
// LEAST: the records and their table alone (see the header).
#include "attributes/records/connectivity_sets.h"

#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

ConnectivitySet* appendConnectivitySet() {
    if (attributeSetTables.connectivitySetCount == attributeSetTables.connectivitySetCapacity) {
        attributeSetTables.connectivitySetCapacity += 50;
        attributeSetTables.connectivitySetTable =
            attributeSetTables.connectivitySetTable
                ? reallocateArray<ConnectivitySet*>(attributeSetTables.connectivitySetTable,
                                                    attributeSetTables.connectivitySetCapacity)
                : allocateArray<ConnectivitySet*>(attributeSetTables.connectivitySetCapacity);
    }
    ConnectivitySet* set = allocateArray<ConnectivitySet>(1);
    set->number = attributeSetTables.connectivitySetCount;
    attributeSetTables.connectivitySetTable[attributeSetTables.connectivitySetCount++] = set;
    return set;
}

ConnectivitySet* connectivitySetAt(int32_t position) {
    return position >= 0 && position < attributeSetTables.connectivitySetCount
               ? attributeSetTables.connectivitySetTable[position]
               : nullptr;
}

static bool isTableSet(const ConnectivitySet* set) {
    for (int16_t i = 0; i < attributeSetTables.connectivitySetCount; i++)
        if (attributeSetTables.connectivitySetTable[i] == set) return true;
    return false;
}

void clearAllConnectivitySets() {
    // An anchor keeps its attachment block in the same field: only table records are unlinked.
    auto unlink = [](Element* element) {
        if (element && element->connectivitySet && isTableSet(element->connectivitySet))
            element->connectivitySet = nullptr;
    };
    if (attributeSetTables.connectivitySetCount > 0) {
        for (int32_t i = 0; i < modelTables.elementCount; i++) unlink(modelTables.elementTable[i]);
        for (int32_t c = 0; c < modelTables.curveCount; c++)
            for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
                for (int32_t i = 0; i < s->lineElementCount; i++) unlink(s->lineElements[i]);
    }
    freeConnectivitySetTable();
}

void freeConnectivitySetTable() {
    for (int16_t i = 0; i < attributeSetTables.connectivitySetCount; i++)
        freeBlock(attributeSetTables.connectivitySetTable[i]);
    attributeSetTables.connectivitySetTable =
        static_cast<ConnectivitySet**>(releaseBlock(attributeSetTables.connectivitySetTable));
    attributeSetTables.connectivitySetCount = 0;
    attributeSetTables.connectivitySetCapacity = 0;
}
