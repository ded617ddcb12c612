// Staged consolidation: the stages of the stage table solved one after the other in time
// steps of their own, each on its own elements and under the loads it adds, starting from
// the displacements and pore pressures the stage before ended with.
#pragma once

#include <cstdint>

struct ResultStepList;

// Whether the staged consolidation driver takes this model: a linear skeleton of continua,
// coupled with a steady seepage field or not.
bool canRunStagedConsolidation();
// The stages runRangeFirst to runRangeLast; the status is left in solutionState.
void runStagedConsolidationAnalysis();
// Stored steps the run may write: one per time step of every stage.
int32_t countStagedConsolidationSteps();

// The stage catalogue of a staged consolidation, field or coupled run: one entry per stage
// (entry s is stage s), the stage's first stored step's offset, time and result code, and
// under it the stage's sub-steps: the time steps planned to store results, each with its
// offset, time and result code once stored, their count and committed count (position).
// The catalogue's own position is the count of stages committed.
struct StageOutputPlan {
    int16_t count, every;   // the stage's time steps, and every how many one stores
};
// Whether time step t of count stores results: every every-th from the first, and the last.
bool isStageOutputStep(int32_t t, int32_t count, int32_t every);
// Plans the entries of stages first to last; those before first stay as stored.
void planStageCatalogue(int16_t first, int16_t last, StageOutputPlan (*plan)(int16_t stage));
// After the stored run's restart record is read: its catalogue index must count the stages
// before `first` (or, from an earlier build's record, their stored steps). The catalogue
// then goes on from there, elapsedTime from their last stored step; false otherwise.
bool takeStoredStageCatalogueIndex(int16_t first);
// The next planned sub-step of the stage, stored at resultWritePosition.
void storeStageCatalogueStep(int16_t stage, double dt, int32_t timeStep, double factor = 1.0, int16_t code = 0);
// Opens the stage catalogue for a staged field or coupled run of stages first to last: a
// run from the first stage starts it afresh, a later session continues where the stored
// run's restart record left it. False, after the notice, when the stored run cannot be
// continued.
bool openStageCatalogueForRun(int16_t first, int16_t last, StageOutputPlan (*plan)(int16_t stage));
// The sub-step list of a committed stage; null when the stage stored none.
const ResultStepList* findStageSubSteps(int16_t stage);
