// Project set-up: the project defaults of the variants.
#include "model/project_setup.h"

#include "model/analysis_kind.h"

// Resets the shared analysis settings for a variant, assigns gravity direction 1 after the reset
// so that this value stands, and answers yes-or-no questions about them.
void setStructuralProjectDefaults() {
    resetAnalysisSettings();
    analysisSettings.gravityDirection = 1;
}

void setFluidProjectDefaults() {
    resetFlowAnalysisSettings();
    analysisSettings.gravityDirection = 1;
}

void initStageWindow() {}
void resetStageSelection() {}

bool isLineElementModel() { return analysisSettings.modelClass == modelLineElements; }
bool isStagedAnalysis() { return analysisSettings.staged != 0; }
