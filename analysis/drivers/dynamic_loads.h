// Loads and prescribed motions of a dynamic run as functions of time: the current
// magnitudes of the load sets, the static sets set aside while the steps run, and
// the displacement, velocity and acceleration of motion sets.
#pragma once

#include <cstdint>
#include <vector>

struct DynamicMotionSet;

// Sets the current magnitudes of every harmonic and transient load set for time t.
void applyLoadTimeFunctions(double t);
// Before a run the current magnitudes of every set are kept as its base; after it
// they are put back.
void keepLoadSetMagnitudes();
void restoreLoadSetMagnitudes();
// The static (time-independent) sets: zeroed while the steps run, and back.
void setStaticLoadsAside();
void restoreStaticLoads();
bool hasStaticLoadSets();
// The linear runs of the model's settings zero the static sets while their steps run
// (Newmark or Wilson integration, mode superposition), solved alone as a preload that
// every stored step then holds.
bool areStaticLoadsAsideDuringSteps();
// Each load set's magnitudes as a stored step at time t holds them: every harmonic and
// transient set at t, the static ones as they are. The sets' own values are kept in
// saved (4 per set) for restoreLoadSetValues.
void applyLoadSetsOfStepTime(double t, std::vector<double>* saved);
void restoreLoadSetValues(const std::vector<double>& saved);
bool hasDynamicLoadsOrMotions();
bool hasTimeDependentMotions();
// Any node carries a motion or a dashpot (not a nodal mass).
bool hasPrescribedMotionOrDashpot();

// Displacement of the set in direction d at time t, with its velocity and
// acceleration where the motion defines them (left alone otherwise).
double evaluateMotionValue(const DynamicMotionSet* set, int16_t direction, double t, double* velocity,
                           double* acceleration);

// ---- prescribed motions during the steps of a direct integration ----
// Every direction that a displacement, velocity or acceleration motion moves at some
// time of the run is restrained for the whole run, so that the base stays held at its
// zero crossings: the numbering does not change between steps.
// Call after the model view is built and before the equations are numbered; false when
// no node carries such a motion.
bool restrainPrescribedMotions();
// The first node that a motion moves while its support acts in local directions held by
// a penalty (those directions would have to follow the motion, which is not modelled),
// or -1.
int32_t findMovingSkewedSupportNode();
// After numbering: the restrained motion directions become imposed (-2).
void markPrescribedMotionEquations();
// Writes the motions' values at time t into their supports, the prescribed-value vector
// and the response vectors; false when no motion is in effect.
bool applyPrescribedMotions(double t);
// Gives the model view its own supports back.
void releasePrescribedMotions();
bool hasDofPrescribedMotion(int32_t node, int16_t direction);
