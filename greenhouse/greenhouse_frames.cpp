// Greenhouse frame generation and analysis. Start-up, reset and display turns;
// the state they set arrives with the subsystem itself.
#include "greenhouse/greenhouse_frames.h"

void initGreenhouseSpecificationDefaults() {}
void resetGreenhouseAnalysisSettings() {}
void setFrameGenerationDefaults() {}
void loadGreenhouseBitmaps() {}
void offerNewGreenhouseModel() {}
