// Loads and local axes.
#pragma once

#include <cstdint>

extern uint8_t itemTipSwitch;           // the item-tip switch of the Assign menu

void resetLoadSets();
void resetLoadConditions();
void resetLocalAxes();
void toggleItemTip();

// Target kinds of a load set.
enum : int16_t {
    loadTargetCurves = 1,
    loadTargetSurfaceMeshes = 2,
    loadTargetVolumeMeshes = 3,
    loadTargetElements = 4,
    loadTargetNodes = 5,
    loadTargetElementsB = 11,
    loadTargetElementsC = 12,
    loadTargetElementsD = 13
};

// A named load set: its targets with three companion arrays of one entry per target.
struct LoadSet {
    char name[64];
    int16_t loadKind;
    int16_t targetKind;
    int32_t targetCount;
    int32_t targetCountCopy;            // the second count word, kept equal to the first
    int32_t targetCapacity;
    void** targets;
    uint8_t* targetFlagsA;
    uint8_t* targetFlagsB;
    int16_t* targetWords;
    double* greenhouseValues;           // greenhouse variant only
    uint8_t mark;
    uint8_t noTarget;
    int16_t stageNumber;                // stage the set was assigned in
};
extern LoadSet** loadSetTable;
extern int16_t loadSetCount;
extern int32_t loadSetCapacity;
constexpr int32_t loadSetTableStart = 1000;
// Appends a new zeroed set of the target kind, growing the table.
LoadSet* createLoadSet(int16_t targetKind);
// Appends a target with empty companion entries.
void addLoadSetTarget(LoadSet* set, void* target);
// Frees every load set with its arrays; the count becomes 0.
void clearAllLoadSets();
