// Interfaces to the geotechnical sibling solvers.
#pragma once

#include <cstdint>

void setUnsaturatedFlowProjectDefaults();
void setGeotechnicalProjectDefaults();
void resetUnsaturatedFlowData();
void resetGeotechnicalRunState();
// [0] mode (3 enables the per-stage time increment), [1] switches the first output
// choice of a new stage on.
extern int16_t siblingSolverSettings[2];
