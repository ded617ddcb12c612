// The analysis options shown before a run of the outside 3-D seepage solver (dialog 137):
// solution stage, iterations, output files and folder, and the two time-step tables. It
// edits the model's option set; Cancel puts back what the dialog found.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/window_system.h"

constexpr uint16_t outsideStressOptionsTemplate = 133, outsideConsolidationOptionsTemplate = 134,
    outsideSeepageOptionsTemplate = 137;

// Items of dialogs 133 (stress solvers) and 134 (consolidation solvers).
enum : int16_t {
    solverOptionsSolve = 4, solverOptionsReanalysis = 5, solverOptionsDataCheck = 6, solverOptionsDeleteOutput = 7,
    solverOptionsEchoList = 8, solverOptionsCreateFolder = 9, solverOptionsFolderLabel = 10, solverOptionsFolderName = 11,
    solverOptionsAutomaticConstraint = 12, solverOptionsCutoffLabel = 13, solverOptionsCutoff = 14,
    solverOptionsPressureLabel = 15, solverOptionsPressure = 16, solverOptionsSkipInput = 17,
    solverOptionsNewMaterial = 18, solverOptionsLYielding = 19, solverOptionsTotalStress = 20,
    solverOptionsWaterWeight = 21, solverOptionsWaterLevel = 22, solverOptionsFirstOutputSwitch = 23,
    solverOptionsLastOutputSwitch = 26, solverOptionsReanalysisFiles = 27, solverOptionsOutputFiles = 28,
    solverOptionsOptimizeNodes = 30, solverOptionsSafetyGroup = 33, solverOptionsFirstFormula = 34,
    solverOptionsLastFormula = 36, solverOptionsNonlinearGroup = 37, solverOptionsRungeKutta = 38,
    solverOptionsNewtonRaphson = 39
};
// The input file "Skip input data generation" looks for in the solver folder, by kind 1 to 4.
const char* outsideSolverInputFileName(int16_t solverKind);

enum : int16_t {
    seepageOptionsSaveSettings = 3, seepageOptionsSolve = 4, seepageOptionsDataCheck = 5,
    seepageOptionsBackward = 6, seepageOptionsCentral = 7, seepageOptionsMaxIterations = 8,
    seepageOptionsTolerance = 9, seepageOptionsIterationsOverride = 10, seepageOptionsDeleteOutput = 11,
    seepageOptionsEveryIteration = 12, seepageOptionsCreateFolder = 13, seepageOptionsFolderLabel = 14,
    seepageOptionsFolderName = 15, seepageOptions3dOnly = 16, seepageOptions2dOnly = 17, seepageOptionsBoth = 18,
    seepageOptionsSolutionList = 19, seepageOptionsSolutionRow = 20, seepageOptionsSolutionTime = 21,
    seepageOptionsSolutionDivisions = 22, seepageOptionsSolutionAdd = 23, seepageOptionsSolutionDelete = 24,
    seepageOptionsSolutionSave = 25, seepageOptionsSolutionRead = 26, seepageOptionsOutputList = 27, seepageOptionsOutputRow = 28, seepageOptionsOutputTime = 29,
    seepageOptionsOutputDivisions = 30, seepageOptionsOutputAdd = 31, seepageOptionsOutputDelete = 32,
    seepageOptionsOutputSave = 33, seepageOptionsOutputRead = 34
};

// The file type of the time-step table files: the code, the row count, then one row a
// line, its end time and divisions.
constexpr int16_t timeStepTableFileCode = 32;

// Before a run of a seepage solver: true to go on. Cancel puts the options back as they
// were; a silent solve goes on at once.
bool showOutsideSolverAnalysisOptions(WindowRef owner);
// true: the options, stage controls and both tables copied aside; false: copied back.
void keepOutsideSolverOptions(bool keep);
// The options every opening starts from: "Solve", no skipped deck, output files kept in
// a folder named after the model with "_proj".
void resetOutsideSolverRunOptions();
// The model file name without its last four characters (the extension with its dot).
void copyModelBaseName(char* buffer, int32_t capacity);

// Dialogs 133 and 134.
void initOutsideSolverOptionsDialog(WindowRef dialog);
int32_t handleOutsideSolverOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification);
// The dialog's parts, also reached by its tests.
void initOutsideSeepageOptionsDialog(WindowRef dialog);
// 1 O.K., -1 Cancel, 0 go on.
int32_t handleOutsideSeepageOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification);
// The time-step tables' rows; the solution table when solution is true.
// Add: a copy of the selected row right after it, selected; false with a notice at the limit.
bool addTimeStepRow(bool solution);
// Delete: the selected row goes, the selection staying at its index or the new last row.
bool deleteTimeStepRow(bool solution);
// The table's text as its file holds it.
std::string timeStepTableText(bool solution);
// Reads a table file opened after its code (closing it): the rows replace the table and
// the selection becomes none; false, the table as it was, after a notice.
bool readTimeStepTable(bool solution, FILE* file);
