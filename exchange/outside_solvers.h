// Interfaces to the outside consolidation and stress solvers.
#pragma once

#include <cstdint>
#include <string>

#include "model/outside_solver_options.h"

extern int16_t outsideSolverGravityDirection; // gravity direction of the outside-solver settings (0 X, 1 Y, 2 Z)

void setOutsideSolverProjectDefaults();
void resetOutsideSolverSettings();
void closeOutsideSolverMonitor();
// Solve of the pre- and post-processing edition: the checks, the options dialog, the
// reference temperature of a heat-stress coupled model's stress pass, then the run.
void solveWithOutsideSolver();
// Solve of the geotechnical edition: the sibling programs' run (exchange/sibling_run.h).
void solveWithSiblingSolver();
// "External Process" of the geotechnical edition: the extraction program on the files an
// earlier analysis left, and the import of what it wrote (exchange/sibling_run.h).
void runSiblingExternalProcess();
// Solve of the unsaturated-flow edition: "Pellund_Solver.EXE" of the program folder
// followed through its "Report" file (exchange/unsaturated_run.h).
void solveWithUnsaturatedSeepageSolver();
bool isUnsaturatedRunActive();
void closeUnsaturatedRun();
// "project1.dat" from the model into the folder; false after a group limit's notice.
bool writeUnsaturatedSeepageInput(const std::string& folder);
// "project1.ot1" of the folder stored as the model's results; false, the model unsolved,
// for a missing, short or garbled file.
bool recoverUnsaturatedSeepageResults(const std::string& folder);
// The unsaturated-flow edition's "Analysis Options" before its run; true after O.K.
// (exchange/unsaturated_analysis_options.h).
bool showUnsaturatedAnalysisOptions();
// The sibling pre-processor lies in the program folder.
bool siblingProgramsInstalled();
// The kinds of analysis that the outside solvers run (outsideSolverNone ... outsideVolumeSeepage)
// are those of the options the model keeps for them.
// The project settings of the edition, kept in the model file's product-variant words.
extern int16_t& outsideSolverKind;           // outsideSolverNone ... outsideVolumeSeepage
extern int16_t& outsideSolverAxisymmetric;   // analysis space: 2-D consolidation runs axisymmetric
// The material model type chosen in the solver's project setup (0-7); the stress
// solvers' sets offer the materials of that type only.
extern int16_t& outsideSolverModelType;
// The model type whose sets choose between two materials, Mohr-Coulomb and Tresca.
constexpr int16_t outsideModelMohrCoulombOrTresca = 4;
// The folder the solver programs lie in and run in; empty for the program's own folder.
void setOutsideSolverFolder(const std::string& folder);
std::string outsideSolverFolder();
// What a run does with the solver's files afterwards, from the model's options. The output
// folder is one beside the model: a name that would reach elsewhere (a path, "." or "..")
// becomes the model's own "<name>_proj".
struct OutsideSolverFileOptions;
OutsideSolverFileOptions outsideSolverFileOptions();
bool isOutsideSolverRunning();
// What the program does once a run's results are stored (its result and diagram menus
// follow the solved model); the shell sets it at start-up. The poll calls it through
// announceOutsideSolverResults after a read that stored the results.
void setOutsideResultsStoredHook(void (*hook)());
void announceOutsideSolverResults();
