// Connectivity sets ("Member Joint"): whether the end nodes of the line elements that
// carry a set are pinned.
// LEAST: the records and their table; the naming and the connectivity window arrive
// with the attribute assignment.
#pragma once

#include <cstdint>

#include "attributes/records/attribute_set_tables.h"

constexpr int32_t connectivitySetNameLength = 64;
// Release flags: the left end node is pinned, the right end node is pinned; the rest stay 0.
constexpr int startReleased = 0, endReleased = 1, releaseFlagCount = 7;

struct ConnectivitySet {
    char name[connectivitySetNameLength];
    int16_t number;                     // table position at the last condensing
    uint8_t keepFlag;
    uint8_t unassignedFlag;
    uint8_t endRelease[releaseFlagCount];
};

// A new zero-filled set at the end of the table.
ConnectivitySet* appendConnectivitySet();
// The set at a table position; null outside the table.
ConnectivitySet* connectivitySetAt(int32_t position);
// Empties the table, freeing the records and unlinking them from the line elements.
void clearAllConnectivitySets();
// Frees the records and the table without looking at the objects (they are gone).
void freeConnectivitySetTable();
