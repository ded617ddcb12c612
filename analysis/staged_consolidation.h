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

// A step stored by a staged consolidation, field or coupled run: an entry of the stage
// catalogue whose step number is its stage (which names the stage result file it lies
// in). The stage's first entry also lists the stage's sub-steps: their time-step indices
// (timeStep), offsets, times and result codes, its committed count the sub-steps stored.
void storeStageCatalogueStep(int16_t stage, double dt, int32_t timeStep, double factor = 1.0, int16_t code = 0);
// Opens the stage catalogue for a staged field or coupled run from stage `first` with
// room for `steps` more entries: a run from the first stage starts it afresh, a later
// session continues where the stored run's restart record left it. False, after the
// notice, when the stored run cannot be continued.
bool openStageCatalogueForRun(int16_t first, int32_t steps);
// The sub-step list of a stage in the stage catalogue; null when the stage stored none.
const ResultStepList* findStageSubSteps(int16_t stage);
