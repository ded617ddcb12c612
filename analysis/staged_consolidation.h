// Staged consolidation: the stages of the stage table solved one after the other in time
// steps of their own, each on its own elements and under the loads it adds, starting from
// the displacements and pore pressures the stage before ended with.
#pragma once

#include <cstdint>

// Whether the staged consolidation driver takes this model: a linear skeleton of continua.
bool canRunStagedConsolidation();
// The stages runRangeFirst to runRangeLast; the status is left in solutionState.
void runStagedConsolidationAnalysis();
// Stored steps the run may write: one per time step of every stage.
int32_t countStagedConsolidationSteps();

// A step stored by a staged consolidation or field run: an entry of the stage catalogue
// whose step number is its stage (which names the stage result file it lies in).
void storeStageCatalogueStep(int16_t stage, double dt);
