// The construction-stage table. Start-up, reset and display turns;
// the state they set arrives with the subsystem itself.
#include "model/stage_table.h"

int16_t stageCount = 0;
int16_t currentStageIndex = -1;

void resetStages() {
    stageCount = 0;
    currentStageIndex = -1;
}
