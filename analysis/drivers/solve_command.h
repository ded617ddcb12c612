// The solve command: the one entry that turns a prepared model into results, with
// the run state that the drivers share (silent solves run under silentSolveFlag).
#pragma once

#include <cstdint>

#include "model/analysis_kind.h"

// Run state and options of the drivers.
extern uint8_t coupledRun;                 // the coupled solve: field pass first, then structural
extern int16_t fieldAnalysis;              // non-zero while a heat or seepage field is analysed
extern uint8_t keepMatrixForReanalysis;    // "Keep the matrix for reanalysis."
extern int32_t scratchFileStamp;           // calendar seconds of the solve when the matrix is kept, else 0
extern uint8_t optimizeElementNumbersOption, optimizeNodeNumbersOption;
extern int16_t runRangeFirst, runRangeLast;
extern uint8_t continueRunRange;
extern int16_t runPortionMode, runPortionSize;   // mode 3: the range in portions
extern uint8_t resultOutputEnabled;        // results are written to the result file
extern uint8_t eigenResultsPending;
extern double strengthReductionFactor, loadFactor;
extern uint8_t showEndDialogOption;
extern int16_t currentStepIndex, currentIterationIndex, nextOutputIndex, currentCombinationIndex;

void runSolveCommand();
// Results that a program outside solved, stored as those of a run: the model saved with
// its results cleared, each step written by writeStep (blocks through
// writeResultGroupBlock), listed at its time in the transient catalogue when times are
// given, then the model committed solved and its results opened in the views. False,
// the model and its file as before, when a step could not be written. Staged, the steps
// are the stages, each listed in the stage catalogue at its start time.
bool storeOutsideSolvedSteps(int32_t stepCount, const double* stepTimes, bool (*writeStep)(int32_t step, void* context),
                             void* context, bool staged = false);
// The renumbering the chosen solver's options ask for, done silently, every element's
// index its position after it.
void renumberForChosenSolver();
// The run options of a new model: solver, renumbering and run switches.
void resetRunOptions();
// Field analyses borrow the nodes' structural boundary links during a run.
void saveOrRestoreNodeBoundaryLinks(bool save);
