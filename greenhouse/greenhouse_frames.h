// Greenhouse frame generation and analysis.
#pragma once

#include <cstdint>

void initGreenhouseSpecificationDefaults();
void resetGreenhouseAnalysisSettings();
void setFrameGenerationDefaults();
void loadGreenhouseBitmaps();
void offerNewGreenhouseModel();
