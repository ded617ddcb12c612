// Project set-up: the variants' project defaults and the model-class questions of the
// start-up sequence. The analysis settings themselves are in analysis_kind.
#pragma once

#include <cstdint>

#include "model/analysis_kind.h"

// A new model of the structural variants: plane strain, every switch off.
void setStructuralProjectDefaults();
// A new model of the fluid and heat variant: 3-D fluid.
void setFluidProjectDefaults();
void initStageWindow();
void resetStageSelection();
bool isLineElementModel();      // model class 1: trusses and frames
bool isStagedAnalysis();
