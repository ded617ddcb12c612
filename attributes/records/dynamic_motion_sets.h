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
    int16_t motionType;                     // DynamicMotionKind
    int16_t motionState;                    // MotionTimeFunction
    double values[motionDirectionCount];    // amplitude, initial value, dashpot or mass per direction
    double harmonicStart;                   // t1
    double harmonicEnd;                     // the end of the harmonic motion the window shows
    double harmonicPhase;                   // t0
    double harmonicFrequency;               // w, radians per time unit
    int32_t stepCount;
    double* times;
    double* rows;                           // motionDirectionCount values per row
    uint8_t directionOn[motionDirectionCount];
    uint8_t valuesPerUnitArea;              // dashpot values per tributary length or area
    int32_t number;                         // the "used" mark while a run numbers the sets;
                                            // the position before a condensing otherwise
    int16_t currentStep;                    // the row of the table the window shows
    uint8_t keepFlag;                       // stays at the next condensing
    uint8_t unassignedFlag;                 // no node carries it, so edits ask nothing
};

constexpr int32_t motionNameLength = 63;


// A new set at the end of the table, named for its position and carrying no node; a
// record parked behind the count is taken over, cleared first.
DynamicMotionSet* appendDynamicMotionSet();
// Names the set "M<n>" or, when another set's name starts with that, "M<n>A".."M<n>Z";
// "NoName" when all are taken.
void nameDynamicMotionSet(DynamicMotionSet* set, int32_t n);
// Copies a typed or read name, cut to the room of the record.
void setDynamicMotionSetName(DynamicMotionSet* set, const char* name);
int16_t indexOfDynamicMotionSet(const DynamicMotionSet* set);
// One step at time 0 of zero values.
void createMotionSteps(DynamicMotionSet* set);
// Takes out every set whose keepFlag is clear, parking the records behind the count in
// their former order; every set's number is its position before.
void condenseDynamicMotionSetTable();
// After an undo: the parked records come back and every set goes to the position its
// number holds; true when the count changed.
bool restoreDynamicMotionSetTableOrder();
// Frees the records parked behind the count.
void freeParkedDynamicMotionSets();
// Same values and steps within 1e-15; names, kinds and the harmonic fields take no part.
bool areDynamicMotionSetsEqual(const DynamicMotionSet* a, const DynamicMotionSet* b);
DynamicMotionSet* dynamicMotionSetAt(int32_t position);
// Gives the set a history of n rows of motionDirectionCount values.
void allocateMotionHistory(DynamicMotionSet* set, int32_t n);
// Empties the table, freeing the records and unlinking them from nodes and curves.
void clearAllDynamicMotionAssignments();
// Frees the records and the table without looking at the objects (they are gone).
void freeDynamicMotionSetTable();
