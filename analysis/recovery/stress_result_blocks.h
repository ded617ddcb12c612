// The result blocks of a structural recovery step behind the model: stresses,
// strains, principal values and directions, surface values of plates and shells,
// and the stresses at the integration points.
#pragma once

#include "analysis/recovery/stress_recovery.h"

// The blocks the output items select, in their order; false when the user stopped for
// lack of disk space or a write failed.
bool writeStructuralResultBlocks(const StressRecoveryTables& tables);
