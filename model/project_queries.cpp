// Project-setting queries over the analysis settings record.
#include "model/project_queries.h"

#include "attributes/property_kinds.h"
#include "attributes/property_set_records.h"
#include "model/project_setup.h"

uint8_t porePressureOption = 0;
int16_t thinShellDofSetting = 6;
int16_t thickShellDofSetting = 6;

namespace {

bool inGeotechnicalMode(int16_t mode) {
    return analysisSettings.geotechnical && analysisSettings.geotechnicalMode == mode;
}

}  // namespace

bool isGeotechnicalDrainedUndrained() { return inGeotechnicalMode(1); }
bool isGeotechnicalConsolidation() { return inGeotechnicalMode(2); }
bool isGeotechnicalSlopeStability() { return inGeotechnicalMode(3); }

bool isCoupledSeepageStructuralPass() {
    int16_t field = analysisSettings.fieldKind;
    return analysisSettings.coupled && field >= 13 && field <= 15 && !analysisSettings.coupledPass;
}

bool hasPorePressureCoupling() { return isCoupledSeepageStructuralPass() || porePressureOption; }

bool usesPoreWaterItems(const PropertySet* set) {
    return set && set->drainageFlag && hasPorePressureCoupling();
}

bool addsSlopeStabilityItems(const PropertySet* set) {
    return set && isGeotechnicalSlopeStability() && set->materialModel != 5 && set->materialModel != 9;
}

int16_t getModelDimension() { return analysisSettings.analysisDimension; }

int16_t getElementDofPerNode(const PropertySet* set) {
    if (!set) return 0;
    bool thin = isThinPlateOrShellProperty(set);
    switch (set->elementType) {
    case 0: case 1: case 2: return 2;
    case 5: return 3;
    case 3: return thin && thinShellDofSetting != 6 ? 4 : 3;
    case 4: return thin ? thinShellDofSetting : thickShellDofSetting;
    default: return 0;
    }
}

int16_t getElementDofPerNodeExtra(const PropertySet* set, int16_t* extra) {
    int16_t count = getElementDofPerNode(set);
    *extra = count + (isConsolidationContinuumPropertySet(set) ? 1 : 0);
    return count;
}

int16_t getStressComponentCount(const PropertySet* set) {
    if (!set) return 0;
    switch (set->elementType) {
    case 0: case 1: return 3;
    case 2: return 4;
    case 3: return isThinPlateOrShellProperty(set) ? 3 : 5;
    case 4: return 8;
    case 5: return 6;
    case 10: case 11: case 13: case 14: return 2;
    case 12: case 15: return 3;
    case 16: case 25: case 30: case 31: return 2;
    case 23: case 26: case 32: case 33: return 3;
    default: return 0;
    }
}
