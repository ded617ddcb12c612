// Interfaces to the outside consolidation and stress solvers.
#pragma once

#include <cstdint>

extern int16_t outsideSolverGravityDirection; // gravity direction of the outside-solver settings (0 X, 1 Y, 2 Z)

void setOutsideSolverProjectDefaults();
void resetOutsideSolverSettings();
void closeOutsideSolverMonitor();
extern int16_t outsideSolverKind;           // 1 2-D stress ... 6 3-D seepage; 0 none
extern uint8_t outsideSolverAxisymmetric;   // 2-D consolidation runs axisymmetric
