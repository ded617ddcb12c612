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

// While a staged run solves a stage, the elements outside the stage carry the destroyed
// flag and count as removed, so that every loop leaves them and their lone nodes out
// while the tables, and so the result layout, stay those of the whole model.
void setStageExclusion(bool on);
bool isStageExclusionOn();
