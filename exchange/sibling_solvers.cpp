// Interfaces to the geotechnical sibling solvers. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "exchange/sibling_solvers.h"

int16_t siblingSolverSettings[2] = {0, 0};

void setUnsaturatedFlowProjectDefaults() {}
void setGeotechnicalProjectDefaults() {}
void resetUnsaturatedFlowData() {}
void resetGeotechnicalRunState() {}
