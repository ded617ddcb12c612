// The table of connectivity sets: naming, parking and restoring.
#include "attributes/records/connectivity_sets.h"

#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

#include <cstdio>
#include <cstring>

namespace {

// Keeps the connectivity sets as one array in attributeSetTables: live sets up to the count,
// parked records right behind them, then null slots. Appending fills the first slot past the count
// and drops the parked records, after which a restore has nothing to bring back. Condensing writes
// positions into the records and moves the unkept ones behind the count; restoring counts up to
// the first null and sorts by those numbers. Use is found by walking the line elements, since a
// set holds no list of its holders.
AttributeSetTables& tables() { return attributeSetTables; }

// Room for one more live set and a parked one behind it; new slots are empty.
void growConnectivitySetTable() {
    AttributeSetTables& a = tables();
    // The slot at the count and the one past it must both exist. With capacity 10, a count of 8
    // returns here and a count of 9 grows the table to 20.
    if (a.connectivitySetTable && a.connectivitySetCount < a.connectivitySetCapacity - 1) return;
    const int32_t old = a.connectivitySetTable ? a.connectivitySetCapacity : 0;
    a.connectivitySetCapacity = old + 10;
    a.connectivitySetTable = a.connectivitySetTable
                                 ? reallocateArray<ConnectivitySet*>(a.connectivitySetTable, a.connectivitySetCapacity)
                                 : allocateArray<ConnectivitySet*>(a.connectivitySetCapacity);
    for (int32_t i = old; i < a.connectivitySetCapacity; ++i) a.connectivitySetTable[i] = nullptr;
}

template <typename Visit>
void forEachMember(Visit visit) {
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int32_t i = 0; i < s->lineElementCount; i++)
                if (s->lineElements[i]) visit(s->lineElements[i]);
}

}  // namespace

ConnectivitySet* appendConnectivitySet() {
    growConnectivitySetTable();
    AttributeSetTables& a = tables();
    // A parked record in the slot is freed: the reader wants a clean one.
    freeBlock(a.connectivitySetTable[a.connectivitySetCount]);
    ConnectivitySet* set = allocateArray<ConnectivitySet>(1);
    set->number = a.connectivitySetCount;
    a.connectivitySetTable[a.connectivitySetCount++] = set;
    for (int32_t i = a.connectivitySetCount; i < a.connectivitySetCapacity && a.connectivitySetTable[i]; ++i) {
        freeBlock(a.connectivitySetTable[i]);
        a.connectivitySetTable[i] = nullptr;
    }
    return set;
}

ConnectivitySet* appendNamedConnectivitySet() {
    growConnectivitySetTable();
    AttributeSetTables& a = tables();
    // A reference into the table, so the growth has to come before it: a reallocation may move the
    // array.
    ConnectivitySet*& slot = a.connectivitySetTable[a.connectivitySetCount];
    ConnectivitySet* set = slot ? slot : allocateArray<ConnectivitySet>(1);
    slot = set;
    // The lookup covers live positions only, so a current set that is itself parked, and may be
    // the very record reused here, gives no releases.
    const ConnectivitySet* current = indexOfConnectivitySet(a.currentConnectivitySet) >= 0 ? a.currentConnectivitySet : nullptr;
    std::memset(set->endRelease, 0, sizeof set->endRelease);
    if (current && current != set) std::memcpy(set->endRelease, current->endRelease, sizeof set->endRelease);
    set->unassignedFlag = 1;
    set->keepFlag = 0;
    set->name[0] = 0;
    set->number = a.connectivitySetCount;
    // Named while the count still excludes the set; with two live sets it gets number 2 and the
    // name C3, or C3A if that is taken.
    nameConnectivitySet(set, a.connectivitySetCount + 1);
    // Counted first: the freeing starts at the count and would otherwise take the new record.
    ++a.connectivitySetCount;
    freeParkedConnectivitySets();
    return set;
}

void nameConnectivitySet(ConnectivitySet* set, int32_t number) {
    char candidate[connectivitySetNameLength];
    for (int k = 0; k <= 26; ++k) {
        if (k == 0) snprintf(candidate, sizeof candidate, "C%d", (int)number);
        else snprintf(candidate, sizeof candidate, "C%d%c", (int)number, (char)('A' + k - 1));
        const size_t length = std::strlen(candidate);
        bool taken = false;
        for (int16_t i = 0; i < tables().connectivitySetCount && !taken; ++i) {
            const ConnectivitySet* other = tables().connectivitySetTable[i];
            // Only the candidate's own length is compared, so C10 also blocks C1, and number 1
            // then gives C1A.
            taken = other != set && std::strncmp(other->name, candidate, length) == 0;
        }
        if (!taken) {
            snprintf(set->name, sizeof set->name, "%s", candidate);
            return;
        }
    }
    snprintf(set->name, sizeof set->name, "%s", "NoName");
}

ConnectivitySet* connectivitySetAt(int32_t position) {
    return position >= 0 && position < tables().connectivitySetCount ? tables().connectivitySetTable[position] : nullptr;
}

int16_t indexOfConnectivitySet(const ConnectivitySet* set) {
    if (!set) return -1;
    for (int16_t i = 0; i < tables().connectivitySetCount; i++)
        if (tables().connectivitySetTable[i] == set) return i;
    return -1;
}

bool isConnectivitySetInUse(const ConnectivitySet* set) {
    if (!set) return false;
    bool used = false;
    forEachMember([&](Element* e) { used = used || e->connectivitySet == set; });
    return used;
}

void updateConnectivityUnassignedFlag() {
    ConnectivitySet* current = tables().currentConnectivitySet;
    if (indexOfConnectivitySet(current) >= 0) current->unassignedFlag = isConnectivitySetInUse(current) ? 0 : 1;
}

bool areConnectivitySetsEqual(const ConnectivitySet* a, const ConnectivitySet* b) {
    // Only the release flags decide; name and number may differ. Two null sets are not equal.
    return a && b && std::memcmp(a->endRelease, b->endRelease, sizeof a->endRelease) == 0;
}

void freeParkedConnectivitySets() {
    AttributeSetTables& a = tables();
    for (int32_t i = a.connectivitySetCount; i < a.connectivitySetCapacity && a.connectivitySetTable[i]; ++i) {
        freeBlock(a.connectivitySetTable[i]);
        a.connectivitySetTable[i] = nullptr;
    }
}

void condenseConnectivitySetTable() {
    // Older parked records go first, since their numbers come from another condensing and would
    // clash with the ones written next.
    freeParkedConnectivitySets();
    AttributeSetTables& a = tables();
    for (int16_t i = 0; i < a.connectivitySetCount; ++i) a.connectivitySetTable[i]->number = i;
    // Going from the last position down keeps the parked records in table order. With A, B, C, D
    // and only A and C kept, D goes to position 3, then B to position 2: A, C live, B, D parked.
    for (int16_t i = (int16_t)(a.connectivitySetCount - 1); i >= 0; --i) {
        ConnectivitySet* set = a.connectivitySetTable[i];
        if (set->keepFlag) continue;
        for (int16_t j = i; j + 1 < a.connectivitySetCount; ++j) a.connectivitySetTable[j] = a.connectivitySetTable[j + 1];
        --a.connectivitySetCount;
        a.connectivitySetTable[a.connectivitySetCount] = set;
    }
}

bool restoreConnectivitySetTableOrder() {
    AttributeSetTables& a = tables();
    const int16_t before = a.connectivitySetCount;
    // The first null ends the parked records, so this counts live and parked together.
    int16_t count = 0;
    while (count < a.connectivitySetCapacity && a.connectivitySetTable[count]) ++count;
    a.connectivitySetCount = count;
    for (int16_t i = 0; i < count; ++i) {
        int16_t at = -1;
        for (int16_t j = i; j < count && at < 0; ++j)
            if (a.connectivitySetTable[j]->number == i) at = j;
        // Skips a record already in place as well as a number no record carries (-1). Otherwise
        // the records in between move up one: A0, C2, B1, D3 becomes A0, B1, C2, D3 in one step.
        if (at <= i) continue;
        ConnectivitySet* moved = a.connectivitySetTable[at];
        for (int16_t j = at; j > i; --j) a.connectivitySetTable[j] = a.connectivitySetTable[j - 1];
        a.connectivitySetTable[i] = moved;
    }
    // Has to follow the new count, because the lookup sees live positions only.
    if (indexOfConnectivitySet(a.savedCurrentConnectivitySet) >= 0) {
        a.currentConnectivitySet = a.savedCurrentConnectivitySet;
        updateConnectivityUnassignedFlag();
    }
    return count != before;
}

void clearAllConnectivitySets() {
    // An anchor keeps its attachment block in the same field: only table records are unlinked.
    auto unlink = [](Element* element) {
        if (element && element->connectivitySet && indexOfConnectivitySet(element->connectivitySet) >= 0)
            element->connectivitySet = nullptr;
    };
    if (tables().connectivitySetCount > 0) {
        for (int32_t i = 0; i < modelTables.elementCount; i++) unlink(modelTables.elementTable[i]);
        forEachMember(unlink);
    }
    // Comes after the unlinking, whose lookup needs the table still filled.
    freeConnectivitySetTable();
}

void freeConnectivitySetTable() {
    AttributeSetTables& a = tables();
    for (int32_t i = 0; i < a.connectivitySetCapacity && a.connectivitySetTable; i++) {
        if (i >= a.connectivitySetCount && !a.connectivitySetTable[i]) break;
        freeBlock(a.connectivitySetTable[i]);
    }
    a.connectivitySetTable = static_cast<ConnectivitySet**>(releaseBlock(a.connectivitySetTable));
    a.connectivitySetCount = 0;
    a.connectivitySetCapacity = 0;
    a.currentConnectivitySet = nullptr;
    a.savedCurrentConnectivitySet = nullptr;
}
