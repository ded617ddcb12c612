// Greenhouse frame generation and analysis. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "greenhouse/greenhouse_frames.h"

#include "platform/reporting.h"

LoadSet** greenhouseLoadCaseSets = nullptr;
int16_t greenhouseLoadCaseSetCount = 0;

void initGreenhouseSpecificationDefaults() {}
void resetGreenhouseAnalysisSettings() {}
void setFrameGenerationDefaults() {}
void loadGreenhouseBitmaps() {}
