// Unit-load runs: one load case per station of a unit load on the members, all solved
// against one factorisation; per case the run keeps what the influence lines read (the
// end forces and end displacements of one member and the reactions of one node).
#pragma once

#include "attributes/records/loads.h"

#include <cstdint>
#include <vector>

struct Element;
struct Node;

// Where the unit load stands in one case: a member and a ratio of its length.
struct UnitLoadStation {
    Element* member;
    double ratio;
};

// The unit load's component on its member.
enum UnitLoadComponent : int16_t {
    unitLoadNormal = 0,       // a unit force against the member's local y
    unitLoadTangential = 1,   // a unit force along its local x
    unitLoadMoment = 2        // a unit couple, clockwise (about minus local z)
};

struct UnitLoadRun {
    uint8_t influenceLineMode;    // while set, the solve runs the unit-load cases
    int16_t component;
    std::vector<UnitLoadStation> stations;
    const Element* observedMember;
    const Node* observedNode;
    LoadSet unitLoadSet;          // never listed among the model's load sets
    // Per case: the observed member's twelve end forces (member axes), its end nodes'
    // global displacements (six each) and the observed node's six reactions.
    std::vector<double> memberEnds;
    std::vector<double> memberDisplacements;
    std::vector<double> nodeReactions;
    int32_t solvedCaseCount;      // cases of the last solved run, 0 when it failed
};
extern UnitLoadRun unitLoadRun;

// The unit load of a case alone in the nodes' load slots and the fixed-end forces.
void applyUnitLoadCase(int32_t c);
// The member results of the solved case c (its solution in the load vector, its load
// applied), and what the run keeps of them.
void keepUnitLoadCaseValues(int32_t c);
// Solves the stations as one multi-case run of the quick line-element solve, with the
// model's own load sets and combinations left out; false when it did not solve.
bool solveUnitLoadCases();
