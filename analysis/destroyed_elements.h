// Elements removed by destructive modelling and the nodes no surviving element uses,
// as every solver, load, recovery and drawing loop sees them.
#pragma once

#include <cstdint>

// The "Destructive" switch of the analysis settings; off makes both predicates false.
extern int16_t destructiveModellingSwitch;

// Element and node are table indices into the solvers' model view (equationModel);
// a negative index is no element.
bool isElementDestroyed(int32_t element);
bool isNodeOrphanedByDestruction(int32_t node);
