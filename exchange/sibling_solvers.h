// Interfaces to the geotechnical sibling solvers.
#pragma once

#include <cstdint>

void setUnsaturatedFlowProjectDefaults();
void setGeotechnicalProjectDefaults();
void resetUnsaturatedFlowData();
void resetGeotechnicalRunState();
