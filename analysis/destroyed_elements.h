// Elements removed by destructive modelling and the nodes no surviving element uses,
// as every solver, load, recovery and drawing loop sees them. One rule for both: a
// destroyed or orphaned flag counts only while the model's "Destructive" switch
// (analysisSettings.destructive) is on; the flags are work fields left over between runs.
#pragma once

#include <cstdint>

struct Element;

// A model element.
bool isElementDestroyed(const Element* element);
// Element and node are table indices into the solvers' model view (equationModel);
// a negative index is no element.
bool isElementDestroyed(int32_t element);
bool isNodeOrphanedByDestruction(int32_t node);
