// Interfaces to the outside consolidation and stress solvers. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "exchange/outside_solvers.h"

int16_t outsideSolverGravityDirection = 2;
int16_t outsideSolverKind = 0;
uint8_t outsideSolverAxisymmetric = 0;

void setOutsideSolverProjectDefaults() {
    outsideSolverGravityDirection = 2;
}
void resetOutsideSolverSettings() {}
void closeOutsideSolverMonitor() {}
