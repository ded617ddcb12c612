// The dynamic analysis: the dispatcher by solution method and solver kind, the
// linear direct-integration drivers, the mode-superposition drivers, and the
// result-step lookups of runs that store several steps.
#pragma once

#include <cstdint>

// The options of the model's stored dynamic words, then the driver of the method.
void runDynamicAnalysis();
// Sizes the dynamic result catalogue for the run's steps before the result area is written.
void sizeDynamicResultCatalogue();
void runLinearDynamicSkyline();
void runLinearDynamicSparse();
void runModeSuperpositionSkyline(int16_t dofCountArgument);
void runModeSuperpositionSparse(int16_t dofCountArgument);

// The free equations of the model as a run numbers them (0 without elements); the
// options dialog holds the number of modes within them.
int32_t countDynamicEquations();

// The dynamic result catalogue's cursor: the index of the next step to store.
extern int32_t dynamicCatalogueCursor;
// Before the steps: the initial state at step 0 (a later start needs the state of
// an earlier run, which is not kept: "Improper output in the last processing.").
bool prepareDynamicResultOutput(int32_t startStep);

int32_t mapResultStepIndex(int32_t step);
bool hasResultStepIndexMap();
double getResultStepValue(int32_t index);
// The record that holds the displayed step, and the distance to its step number;
// -1 before the first record.
int32_t findResultStepRecord(int32_t step, int32_t* offset);

// The English name of an analysis type code into buffer; unknown codes leave it alone.
void formatAnalysisTypeName(char* buffer, int16_t code);
