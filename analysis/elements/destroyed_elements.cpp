// The destroyed and orphaned predicates of destructive modelling, over the model's
// records and over the solvers' model view.
#include "analysis/elements/destroyed_elements.h"

#include "analysis/solvers/equation_model.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"

static bool stageExclusion = false;

static bool countsAsRemoved(uint8_t flag) { return (analysisSettings.destructive || stageExclusion) && flag; }

void setStageExclusion(bool on) { stageExclusion = on; }
bool isStageExclusionOn() { return stageExclusion; }

bool isElementDestroyed(const Element* element) { return countsAsRemoved(element->destroyed); }

bool isElementDestroyed(int32_t element) {
    if (element < 0 || !equationModel.elementDestroyed) return false;
    return countsAsRemoved(equationModel.elementDestroyed[element]);
}

bool isNodeOrphanedByDestruction(int32_t node) {
    if (node < 0 || !equationModel.nodeOrphaned) return false;
    return countsAsRemoved(equationModel.nodeOrphaned[node]);
}
