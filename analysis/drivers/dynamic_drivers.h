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

// ---- the pieces of a direct-integration run, shared by the linear and nonlinear drivers ----
// Whether the options, the sets or the nodal dashpots damp the run.
void computeDynamicDampingPresence();
// Numbers the equations and builds the storage of the solver kind; false when it cannot.
// The numbering of a run that keeps K (and M) in the dynamic storage: one load case, no
// reactions, the store kind of the chosen solver.
void numberDofsForStoredMatrixRun();
bool beginDynamicRun();
void endDynamicRun();
// K into matrixEntries (the tangent while a nonlinear run asks for it); 3 done.
int16_t assembleDynamicStiffness();
// Mass entries of the run: one per equation (lumped) or per stiffness entry.
int64_t dynamicMassEntryCount();
// The static sets solved alone into staticPreloadDisplacement; K is kept.
int16_t solveDynamicStaticPreload();
// Solves K x = r in place (r over equations) on the run's storage; K is kept. 3 solved.
int16_t solveKeepingStiffness(double* r);
// The eigenpairs in modeValues and modeVectors (p of them) into the run's result file
// as its one stored step; false when writing failed.
bool writeModalResults(int32_t p);
// Stores the step when the catalogue lists it at its cursor (loadVector holds its
// displacement); false when storing failed.
bool storeDynamicStepIfListed(int32_t step, double time);
// Opens a direct-integration run: storage, response vectors, damping and mass storage,
// the initial state and K. 3 when ready; else the status to end the run with, or
// directIntegrationRunEnded when the run has been ended already (its notice shown).
constexpr int16_t directIntegrationRunEnded = -1;
int16_t openDirectIntegrationRun();
// The time of the step before firstStep.
double dynamicStartTime(int32_t firstStep);

// The free equations of the model as a run numbers them (0 without elements); the
// options dialog holds the number of modes within them.
int32_t countDynamicEquations();

// The dynamic result catalogue's cursor: the index of the next step to store.
extern int32_t dynamicCatalogueCursor;
// Before the steps: the initial state at step 0, or at a later start the state the
// last session's end record keeps ("Improper output in the last processing." without it).
bool prepareDynamicResultOutput(int32_t startStep);

int32_t mapResultStepIndex(int32_t step);
bool hasResultStepIndexMap();
double getResultStepValue(int32_t index);
// The record that holds the displayed step, and the distance to its step number;
// -1 before the first record.
int32_t findResultStepRecord(int32_t step, int32_t* offset);

// The English name of an analysis type code into buffer; unknown codes leave it alone.
void formatAnalysisTypeName(char* buffer, int16_t code);
