// Interfaces to the outside consolidation and stress solvers.
#pragma once

#include <cstdint>

extern int16_t outsideSolverKind;             // the outside solver chosen in the project setup, 1 to 4
extern int16_t outsideSolverGravityDirection; // gravity direction of the outside-solver settings (0 X, 1 Y, 2 Z)

void setOutsideSolverProjectDefaults();
void resetOutsideSolverSettings();
void closeOutsideSolverMonitor();
