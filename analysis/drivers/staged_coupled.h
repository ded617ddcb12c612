// Staged seepage-stress runs: every stage solves its seepage field, steady or in time
// steps of its own, on its own elements and under its own conditions, and then the
// structural pass of the stage under the change of the pore pressures and seepage forces
// since the structure last took them (at the stage's end in a steady stage, at every
// coupling step of a transient one, each from the state the stage began with). Staged
// heat-stress runs solve each stage's temperatures the same ways and load its structure by
// their rise since the end of the stage before (the reference temperature before the first).
#pragma once

#include <cstdint>

// Whether this driver takes the model: a joint run of a staged seepage-stress or
// heat-stress model whose structure the staged structural run can carry (a geometric-nonlinear
// one with a seepage field only).
bool canRunCoupledStagedAnalysis();
// The stages runRangeFirst to runRangeLast; returns the status.
int16_t runCoupledStagedAnalysis();
int16_t runCoupledStageSteady(int16_t stage);
int16_t runCoupledStageTransient(int16_t stage);
// Stored steps the run may write: one a steady stage, one per coupling step of a transient one.
int32_t countCoupledStagedSteps();
// Whether the transient step t of a stage of count steps, every-th stored, is a coupling
// step: the stage's last step always is, so that each stage ends balanced.
bool isCouplingStep(int16_t t, int16_t count, int16_t every);

// A staged consolidation coupled with seepage: the field's run records are opened before
// the stage models and closed after them; each stage's steady field is solved before its
// consolidation steps, and its pore pressures are left in the elements in the structural
// pass, with that stage's model in the tables. The field's status, 3 when solved.
void beginStagedConsolidationField();
int16_t solveStagedConsolidationField(int16_t stage);
// With a transient field: time step t of stage s, of length dt and ending at `end`; the
// elements take its pore pressures. Stage 1's step 0 sets the initial heads first.
int16_t solveStagedConsolidationFieldStep(int16_t s, int16_t t, double dt, double end);
// A later session's start: the elements take the pore pressures of the stored heads over
// stage k's elements, which become the reference of the steps after.
void takeStoredStagedConsolidationField(int16_t k);
void endStagedConsolidationField(int16_t status);
