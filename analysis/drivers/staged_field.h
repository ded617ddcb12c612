// Staged heat and seepage runs: the stages of the stage table solved one after the other,
// each on its own elements under the conditions of its own sets, steady or in time steps
// of its own that start from the field the stage before left.
#pragma once

#include <cstdint>

// Whether this driver takes the staged model: a heat or seepage run without a structural pass.
bool canRunStagedFieldAnalysis();
// The stages runRangeFirst to runRangeLast; returns the status.
int16_t runStagedFieldAnalysis();
int16_t runFieldStageSteady(int16_t stage);
int16_t runFieldStageTransient(int16_t stage);
// The temperatures a transient heat run's first stage starts from: the initial-condition
// sets solved as a steady state, or none (*initialConditions false). False when the
// initial state cannot be solved.
bool prepareStagedHeatStart(bool* initialConditions);
// A stage's time steps: its own row of the per-stage table when that is in use (an empty
// row was filled from the constant settings), else the constant settings; every is the
// output (or coupling) interval.
struct StageTimeSteps {
    int16_t count, every;
    double initialStep, factor;
};
StageTimeSteps stageTimeSteps(int16_t stage);
// The stage's steps that store results, for the stage catalogue's plan: one a steady stage.
struct StageOutputPlan;
StageOutputPlan stagedFieldPlan(int16_t stage);
// Stored steps the run may write: one a steady stage, one per time step of a transient one.
int32_t countStagedFieldSteps();
