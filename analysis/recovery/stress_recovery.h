// The stress recovery and smoothing of a structural solution step: strains and
// stresses at the integration points of every element, carried to the element
// nodes, averaged between elements and written as result blocks behind the model.
#pragma once

#include <cstdint>

#include "analysis/recovery/nodal_smoothing.h"

extern uint8_t plasticYieldingPresent;
// The last recovery stopped writing for lack of disk space.
extern bool stressRecoveryStoppedForDisk;
// The last recovery ran on worker threads.
extern uint8_t stressesRecoveredOnThreads;

// The tables of one recovery; the counts keep their short names: S stress components,
// Ss stored ones, N nodal components, P principal values, D numbers per direction.
struct StressRecoveryTables {
    int16_t S, Ss, N, P, D;
    ElementNodeTable strain, stress, principalStrain, principalStress, equivalentStress, yieldFactor;
    ElementNodeTable plasticStrain;        // effective plastic strain, elasto-plastic static runs
    ElementNodeTable preconsolidation;     // Cam-clay runs: minus the preconsolidation pressure
    ElementNodeTable voidRatio;            // and the void ratio
    ElementNodeTable shearMoments;         // the stresses the transverse shear is differentiated from,
                                           // when composite thin plates or shells are present
    double* pointStresses;                 // per component, per element, per point
    int32_t* pointStart;                   // per element, its first point; element count + 1 entries
    int32_t pointTotal;
};

void recoverAndSmoothStresses();
// The equivalent stress of a point: sqrt(3 J2) of its stress vector.
double computeEquivalentStress(const struct PropertySet* set, const double* stress);
