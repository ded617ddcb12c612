// Interfaces to the outside consolidation and stress solvers.
#pragma once

#include <cstdint>
#include <string>

extern int16_t outsideSolverGravityDirection; // gravity direction of the outside-solver settings (0 X, 1 Y, 2 Z)

void setOutsideSolverProjectDefaults();
void resetOutsideSolverSettings();
void closeOutsideSolverMonitor();
// Solve of the pre- and post-processing edition: the checks, the options dialog, the
// reference temperature of a heat-stress coupled model's stress pass, then the run.
void solveWithOutsideSolver();
// Kinds of analysis that the outside solvers run.
constexpr int16_t outsideSolverNone = 0, outsidePlaneStress = 1, outsideSolidStress = 2,
    outsidePlaneConsolidation = 3, outsideSolidConsolidation = 4, outsidePlaneSeepage = 5, outsideVolumeSeepage = 6;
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
bool isOutsideSolverRunning();
