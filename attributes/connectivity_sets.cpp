// The table of connectivity sets.
// LEAST: the records and their table alone (see the header).
#include "attributes/connectivity_sets.h"

#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

// Keeps the connectivity sets in a growing table of pointers, each record in a block of its own.
// Elements point straight at the records, so clearAllConnectivitySets takes those links away
// before it lets freeConnectivitySetTable release the memory.
ConnectivitySet** connectivitySetTable = nullptr;
int16_t connectivitySetCount = 0;
int32_t connectivitySetCapacity = 0;

ConnectivitySet* appendConnectivitySet() {
    if (connectivitySetCount == connectivitySetCapacity) {
        // Room grows by 50 entries at a time. The pointer table may move then, but the records do
        // not, so links held by elements stay valid.
        connectivitySetCapacity += 50;
        connectivitySetTable = connectivitySetTable
                                   ? reallocateArray<ConnectivitySet*>(connectivitySetTable, connectivitySetCapacity)
                                   : allocateArray<ConnectivitySet*>(connectivitySetCapacity);
    }
    ConnectivitySet* set = allocateArray<ConnectivitySet>(1);
    // The number is the position counted from 0: the third set appended gets 2.
    set->number = connectivitySetCount;
    connectivitySetTable[connectivitySetCount++] = set;
    return set;
}

ConnectivitySet* connectivitySetAt(int32_t position) {
    return position >= 0 && position < connectivitySetCount ? connectivitySetTable[position] : nullptr;
}

// Compares addresses alone and never reads through the pointer, so it can be asked about an
// anchor's attachment block.
static bool isTableSet(const ConnectivitySet* set) {
    for (int16_t i = 0; i < connectivitySetCount; i++)
        if (connectivitySetTable[i] == set) return true;
    return false;
}

void clearAllConnectivitySets() {
    // An anchor keeps its attachment block in the same field: only table records are unlinked.
    auto unlink = [](Element* element) {
        if (element && element->connectivitySet && isTableSet(element->connectivitySet))
            element->connectivitySet = nullptr;
    };
    // Line elements are reached both through the element table and through the curves, following
    // each chain of curves to its end.
    if (connectivitySetCount > 0) {
        for (int32_t i = 0; i < modelTables.elementCount; i++) unlink(modelTables.elementTable[i]);
        for (int32_t c = 0; c < modelTables.curveCount; c++)
            for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
                for (int32_t i = 0; i < s->lineElementCount; i++) unlink(s->lineElements[i]);
    }
    freeConnectivitySetTable();
}

// Links from elements are not touched here, so a caller whose model lives on has to unlink first.
// With count and capacity at 0 the next append starts with room for 50.
void freeConnectivitySetTable() {
    for (int16_t i = 0; i < connectivitySetCount; i++) freeBlock(connectivitySetTable[i]);
    connectivitySetTable = static_cast<ConnectivitySet**>(releaseBlock(connectivitySetTable));
    connectivitySetCount = 0;
    connectivitySetCapacity = 0;
}
