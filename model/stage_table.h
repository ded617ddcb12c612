// The construction-stage table.
#pragma once

#include <cstdint>

extern int16_t stageCount;              // number of stages; 0 in a model without stages

void resetStages();
