// The buckling family of the analysis options (template 835): the number of buckling
// modes, the kind of the second matrix (lumped: the geometric stiffness as a diagonal,
// consistent: in full) and the solver, read by the buckling run of truss and frame models.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

enum BucklingOptionItem : int16_t { bucklingModesLabel = 20, bucklingModes = 21, bucklingLumped = 30, bucklingConsistent = 31 };

// "Number of buckling modes" (10 in a new model) and the matrix kind (MassKind:
// lumped or consistent), kept in the model file's analysis options.
extern int16_t bucklingTrialModes;

void resetBucklingOptions();
void initBucklingOptionsDialog(WindowRef dialog);
int32_t handleBucklingOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification);
