// LEAST: the records and their table; no assignment panel or naming yet, so sets reach
// nodes from code that builds them or from the model file.
// Dynamic motion sets: a prescribed displacement, velocity or acceleration of a
// node in time (a table, a harmonic or an initial value), or a nodal dashpot or mass.
#pragma once

#include <cstdint>

#include "attributes/records/attribute_set_tables.h"

enum DynamicMotionKind : int16_t {
    motionDisplacement = 1, motionVelocity = 2, motionAcceleration = 3,
    motionDashpot = 4, motionNodalMass = 5, motionDirectionalMass = 6
};
// The time function of a motion (the harmonic and table codes are the reverse of a load set's).
enum MotionTimeFunction : int16_t { motionTable = 1, motionHarmonic = 2, motionInitial = 4 };
constexpr int16_t motionDirectionCount = 7;

struct DynamicMotionSet {
    char name[64];
    int16_t kind;                           // DynamicMotionKind
    int16_t timeFunction;                   // MotionTimeFunction
    double values[motionDirectionCount];    // amplitude, initial value, dashpot or mass per direction
    double harmonicStart;                   // t1
    double harmonicPhase;                   // t0
    double harmonicFrequency;               // w, radians per time unit
    int32_t rowCount;
    double* times;
    double* rows;                           // motionDirectionCount values per row
    uint8_t directionOn[motionDirectionCount];
    uint8_t valuesPerUnitArea;              // dashpot values per tributary length or area
    int32_t number;                         // the "used" mark while a run numbers the sets
};

// A new zero-filled set at the end of the table.
DynamicMotionSet* appendDynamicMotionSet();
DynamicMotionSet* dynamicMotionSetAt(int32_t position);
// Gives the set a history of n rows of motionDirectionCount values.
void allocateMotionHistory(DynamicMotionSet* set, int32_t n);
// Empties the table, freeing the records and unlinking them from nodes and curves.
void clearAllDynamicMotionSets();
// Frees the records and the table without looking at the objects (they are gone).
void freeDynamicMotionSetTable();
