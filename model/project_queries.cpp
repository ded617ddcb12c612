// Project-setting queries over the analysis settings record.
#include "model/project_queries.h"

#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/project_setup.h"

// Answers questions from the shared analysis settings; usesPoreWaterItems tests its set for null
// before reading the drainage flag, so null gives false.
int16_t thinShellDofSetting = 6;
int16_t thickShellDofSetting = 6;

bool usesPoreWaterItems(const PropertySet* set) { return set && set->drainageFlag && hasPorePressureCoupling(); }

int16_t getModelDimension() { return analysisSettings.analysisDimension; }
