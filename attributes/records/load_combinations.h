// Load combination cases: a named case with a use flag and a factor per load set. The
// per-set columns follow the load set table as sets are added.
#pragma once

#include <cstdint>

#include "attributes/records/attribute_set_tables.h"

struct LoadCombination {
    char name[64];
    int16_t number;             // table position, written before a deletion
    uint8_t* loadSetUsed;       // one per load set
    uint8_t shownInView;
    double* loadSetFactors;     // one per load set
    double viewFactor;
    int16_t columnCount;        // load sets the two arrays have room for
};

// A new case after the current one, like it (the first: "General", every set at 1.0),
// made current. Null when all 50 slots are live.
LoadCombination* addLoadCombination();
void initLoadCombination(const LoadCombination* from, LoadCombination* to);
void freeParkedLoadCombinations();
// Every case, live and parked, is freed.
void clearLoadCombinations();
// Every case gains columns up to the load set count: a new set is not used, factor 1.0.
void growLoadCombinationColumns();
// Column `at` of every case, live or parked, starts again: not used, factor 1.0.
void resetLoadCombinationColumn(int16_t at);
// Every case's column moves from one set position to another, those between shift by
// one; columns reach `total` (live and parked sets) first.
void moveLoadCombinationColumn(int16_t from, int16_t to, int16_t total);

// Load combinations are switched on and at least one is defined.
bool hasLoadCombinations();
// ... in a linear static structural analysis: each combination is its own load case.
bool isLinearLoadCombinationMode();
// The weight of each of `caseCount` cases in what the result views show of a linear
// load-combination run: the marked cases at their view factors, or the current case
// alone at 1 when none is marked.
void fillShownLoadCaseWeights(double* weights, int16_t caseCount);
// The factor of load set `s` in a combination; 0 for a set the combination leaves out.
double combinationLoadSetFactor(const LoadCombination* combination, int16_t s);
// Several load cases are solved at once (load combinations; travelling loads have no cases yet).
bool isMultiLoadMode();
