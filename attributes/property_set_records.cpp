// Property set links and their stage-aware lookups.
#include "attributes/property_set_records.h"

#include "model/project_setup.h"
#include "model/stage_table.h"

PropertySet* currentPropertySet = nullptr;
PropertySet placeholderPropertySet = {"", -1, 0, -1, 0, 0, 0, 0, {}};

namespace {

bool usesStageSets(const PropertyLinks* links) {
    return analysisSettings.staged && stageCount > 0 && links->stagePropertySets;
}

}  // namespace

PropertySet* getPropertySetInCurrentStage(const PropertyLinks* links) {
    if (!links) return nullptr;
    if (!usesStageSets(links)) return links->propertySet;
    if (currentStageIndex < 0 || currentStageIndex >= stageCount) return getPropertySetOfObject(links);
    return links->stagePropertySets[currentStageIndex];
}

PropertySet* getPropertySetOfObject(const PropertyLinks* links) {
    if (!links) return nullptr;
    if (!usesStageSets(links)) return links->propertySet;
    PropertySet* last = nullptr;
    for (int16_t stage = 0; stage < stageCount; ++stage) {
        PropertySet* set = links->stagePropertySets[stage];
        if (!set) continue;
        if (set == currentPropertySet) return set;
        last = set;
    }
    return last;
}

bool isPlateShellOddMaterialVariant(const PropertySet* set) {
    if (!set || (set->elementType != 3 && set->elementType != 4)) return false;
    switch (set->materialModel) {
    case 2: case 4: case 6: case 8: case 10: case 18: case 20: case 22: return false;
    default: return true;
    }
}

bool isThinPlateOrShellProperty(const PropertySet* set) {
    return isPlateShellOddMaterialVariant(set);
}
