// The construction-stage table.
#pragma once

#include <cstdint>

extern int16_t stageCount;              // number of stages; 0 in a model without stages
extern int16_t currentStageIndex;       // index of the current stage, -1 when none

void resetStages();
