// Connectivity sets ("Member Joint"): whether the end nodes of the line elements that
// carry a set are pinned. The table keeps its live sets first and the records a
// condensing took out parked behind them, so that an undo brings them back in order.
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

// A new zero-filled set at the end of the table (the model file's reader names it).
ConnectivitySet* appendConnectivitySet();
// A set for the window: a parked record reused, the releases of the current set (none
// without one), named by its number, no element carrying it; the parked records go.
ConnectivitySet* appendNamedConnectivitySet();
// "C<n>", else "C<n>A" to "C<n>Z": the first that no other set's name begins with;
// "NoName" when all are taken.
void nameConnectivitySet(ConnectivitySet* set, int32_t number);
// The set at a table position; null outside the table.
ConnectivitySet* connectivitySetAt(int32_t position);
int16_t indexOfConnectivitySet(const ConnectivitySet* set);   // -1 for null or absent
// True when a line element of some curve carries the set.
bool isConnectivitySetInUse(const ConnectivitySet* set);
// The current set's unassigned flag from whether it is in use.
void updateConnectivityUnassignedFlag();
bool areConnectivitySetsEqual(const ConnectivitySet* a, const ConnectivitySet* b);
// Numbers the sets by position and parks every set whose keep flag is clear.
void condenseConnectivitySetTable();
// The parked records live again in their numbered places; the saved current set is
// current again when it is back. True when the count changed.
bool restoreConnectivitySetTableOrder();
void freeParkedConnectivitySets();
// Empties the table, freeing the records and unlinking them from the line elements.
void clearAllConnectivitySets();
// Frees the records (parked ones too) and the table without looking at the objects.
void freeConnectivitySetTable();
