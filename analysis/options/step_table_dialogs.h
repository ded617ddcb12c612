// The per-stage step tables edited before a staged run: each stage's load increments
// and iterations, or its number of time steps, output interval, initial step size and
// time increment factor. The tables live in the stages; a dialog edits a working copy
// and writes it back at O.K.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct Stage;

enum StepTableDialog : uint16_t { stageIterationTableDialog = 863, stageTimeStepTableDialog = 867 };
enum StepTableItem : int16_t {
    stepTableFirstCount = 3, stepTableSecondCount = 4, stepTableStepSize = 5, stepTableIncrementFactor = 6,
    stepTableRowLabel = 7, stepTableHelp = 8, stepTableList = 11
};

// One row a stage: two counts, then two reals (the transient table only).
struct StepTableRow {
    int16_t firstCount, secondCount;
    double stepSize, incrementFactor;
};

// True when the table ended with O.K. and the stages took its rows.
bool showStageIterationTable();
bool showStageTimeStepTable();

// The dialog procedures' parts, by the open table.
void initStepTable(WindowRef dialog);
void showStepTableRow(WindowRef dialog, int32_t row);
// 0 stay, 1 O.K., -1 Cancel.
int32_t handleStepTableCommand(WindowRef dialog, int16_t item, uint16_t notification);

// Per-stage tables in use instead of the constant settings.
bool isVariableStepIteration();
bool isVariableStepProcessing();
void setVariableStepIteration(bool on);
void setVariableStepProcessing(bool on);

// The stage's number of steps; a stage holding its increment ratios gets uniform ones.
void setStageStepCount(Stage* stage, int16_t count);

// The staged families' choice between the per-stage tables and the constant settings,
// with "Edit", and the staged seepage template's constant time steps; the rest of each
// template is its family's.
enum StagedStepItem : int16_t {
    variableIterationItem = 25, constantIterationItem = 26, editIterationItem = 29,
    editTimeStepItem = 21, variableTimeStepItem = 22, constantTimeStepItem = 23,
    // the staged seepage template's constant time steps
    stagedIncrementFactorItem = 11, stagedStepCountItem = 34, stagedInitialStepItem = 35,
    stagedOutputIntervalItem = 36, stagedSquareTimeItem = 37, stagedSquareTimeHelpItem = 38
};
void initStagedStepControls(WindowRef dialog);
// With constant steps in a transient run, the stages first..last take the dialog's settings.
void commitConstantTimeSteps(int32_t first, int32_t last);
int32_t handleStagedStepCommand(WindowRef dialog, int16_t item, uint16_t notification);
