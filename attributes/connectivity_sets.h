// Connectivity sets ("Member Joint"): whether the end nodes of the line elements that
// carry a set are pinned.
// LEAST: the record alone; the table of sets, its naming and the connectivity window
// arrive with the attribute assignment.
#pragma once

#include <cstdint>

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
