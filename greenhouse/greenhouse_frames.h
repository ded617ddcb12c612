// Greenhouse frame generation and analysis.
#pragma once

#include <cstdint>

void initGreenhouseSpecificationDefaults();
void resetGreenhouseAnalysisSettings();
void setFrameGenerationDefaults();
void loadGreenhouseBitmaps();

struct LoadSet;
// The load sets held by the greenhouse load cases; the load-set removals spare them.
extern LoadSet** greenhouseLoadCaseSets;
extern int16_t greenhouseLoadCaseSetCount;
