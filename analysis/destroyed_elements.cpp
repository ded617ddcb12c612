// The destroyed and orphaned predicates of destructive modelling. The flags are
// work fields left over between runs; only the switch makes them count.
#include "analysis/destroyed_elements.h"

#include "analysis/equation_model.h"

int16_t destructiveModellingSwitch = 0;

bool isElementDestroyed(int32_t element) {
    if (!destructiveModellingSwitch || element < 0 || !equationModel.elementDestroyed) return false;
    return equationModel.elementDestroyed[element] != 0;
}

bool isNodeOrphanedByDestruction(int32_t node) {
    if (!destructiveModellingSwitch || node < 0 || !equationModel.nodeOrphaned) return false;
    return equationModel.nodeOrphaned[node] != 0;
}
