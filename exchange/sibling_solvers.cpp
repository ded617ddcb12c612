// Interfaces to the geotechnical sibling solvers. Start-up, reset and display turns;
// the state they set arrives with the subsystem itself.
#include "exchange/sibling_solvers.h"

void setUnsaturatedFlowProjectDefaults() {}
void setGeotechnicalProjectDefaults() {}
void resetUnsaturatedFlowData() {}
void resetGeotechnicalRunState() {}
