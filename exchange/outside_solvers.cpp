// Interfaces to the outside consolidation and stress solvers. Start-up, reset and display turns;
// the state they set arrives with the subsystem itself.
#include "exchange/outside_solvers.h"

int16_t outsideSolverKind = 1;
int16_t outsideSolverGravityDirection = 2;

void setOutsideSolverProjectDefaults() {
    outsideSolverGravityDirection = 2;
}
void resetOutsideSolverSettings() {}
void closeOutsideSolverMonitor() {}
