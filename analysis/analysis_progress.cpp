// Progress measures of an analysis, set by the drivers as they run.
#include "analysis/analysis_progress.h"

uint8_t progressDisplayOption = 1;
int32_t analysisElementCount = 0;
int16_t errorReductionCycle = 0;
