// Adaptive runs of plane models: solve, estimate the error, mesh every region again for
// the sizes it asks for and solve again, cycle after cycle. Each remeshed cycle's model is
// stored in the run's file behind the results of the stored data before it, its own
// results behind it; the adaptive step list holds per cycle the offset of its model (0 the
// initial model, -1 a cycle written over by the next), so that any kept cycle can be read
// back whole, model and results.
#pragma once

#include <cstdint>

// The Solve command takes the adaptive road: the adaptive option on a plane linear static run.
bool isAdaptiveRun();
// Before the run's result area is written: room for a step per cycle in the adaptive list
// (none for other runs).
void sizeAdaptiveCatalogue();
// The run itself, in place of the linear static driver.
void runAdaptiveAnalysis();
// Before a new run is saved: a model left at a later cycle by the last run goes back to
// the stored initial model, from which every run starts.
void returnToInitialAdaptiveModel();
// After the run's file became the model file: the results shown are those of the cycle
// whose model is current.
void showCurrentCycleResults();

// The meshers' remeshing of every region for the next cycle (false when a region could
// not be meshed); without it a run stops after its first solution.
void setAdaptiveRemesher(bool (*remesh)());

// The current model written at offset of the file at path as cycle's stored model; the
// end of its sections (where its results go) in *end.
bool writeAdaptiveCycleModel(const char* path, int16_t cycle, int64_t offset, int64_t* end);

// The cycle whose model is current (0 the initial one).
int16_t currentAdaptiveCycle();
// A model opened or begun afresh is its file's initial model: no run's cycle is current.
void resetAdaptiveRun();
// The stored model of cycle (its catalogue offset 0 or above) read from the model file
// into fresh tables in place of the current model, with its result directory. False,
// with a notice, when the cycle holds no stored model or it cannot be read; the current
// model is then left as it was.
bool showAdaptiveCycleModel(int16_t cycle);
// The same from the file at path (the run's own file while it runs).
bool loadAdaptiveCycleModel(const char* path, int16_t cycle);
