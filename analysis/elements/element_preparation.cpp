// Element preparation: integration tables only when the one-entry cache misses. The
// elastic matrix comes with the element, resolved once per property set.
#include "analysis/elements/element_preparation.h"

#include "analysis/constitutive/constitutive_elastic.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/recovery/nodal_extrapolation.h"
#include "attributes/records/property_set_records.h"
#include "model/project_setup.h"

// One entry per thread, keyed by what shapes the tables and not by element, so a run of similar
// elements fills them once. Mode -1 is outside the modes in use, so the first element misses.
thread_local ConstitutiveCache constitutiveCache = {-1, 0, -1, 0, 0};

// Also needed after a pass that refills or restores the shared tables for its own use, as embedded
// member recovery does: with the old key kept, the next matching element would hit and integrate
// with another element's points.
void clearConstitutiveCache() {
    constitutiveCache = ConstitutiveCache{-1, 0, -1, 0, 0};
    elasticMatrixPropertySet = nullptr;
}

bool isCamClayMaterial(const PropertySet* set) {
    return set && analysisSettings.materialNonlinear && (set->materialModel == 15 || set->materialModel == 16);
}

void fillElementIntegrationTables(const LibraryElement* element, const PropertySet* set, int16_t mode,
                                  uint8_t plateOption) {
    int16_t n = element->nodeCount;
    int16_t count = element->integrationPointCount;
    if (plateOption && isPlateShellOddMaterialVariant(set)) {
        // Thin 6- and 8-node plates integrate four 3- or 4-node sub-elements.
        bool split = n == 6 || n == 8;
        // The count covers all four sub-elements but the shape table holds the points of one, so
        // the fill runs with a quarter and the full count is put back after it: 16 points on 8
        // nodes fill 4 points of the 4-node shape.
        integrationPointTable.rulePointCount = split ? count / 4 : count;
        fillIntegrationPointShapeTable(n == 3 || n == 6 ? 3 : 4, set->elementType, mode);
        if (split) integrationPointTable.rulePointCount *= 4;
        return;
    }
    integrationPointTable.rulePointCount = count;
    fillIntegrationPointShapeTable(element->embedded ? 2 * n : n, set->elementType, mode);
}

void prepareElementConstitutiveData(const LibraryElement* element, int16_t mode, uint8_t plateOption) {
    const PropertySet* set = element->propertySet;
    if (!set || set == placeholderPropertySet) return;
    // A hit leaves the tables and the extrapolation weights as they are. Outside structural
    // analysis the tables are filled again for each element.
    if (isStructuralAnalysis() && constitutiveCache.nodeCount == element->nodeCount &&
        constitutiveCache.elementType == set->elementType && constitutiveCache.mode == mode &&
        constitutiveCache.embedded == element->embedded &&
        constitutiveCache.thinPlateOrShell == (isThinPlateOrShellProperty(set) ? 1 : 0))
        return;
    if (element->integrationSkipped)
        integrationPointTable.rulePointCount = 0;
    else
        fillElementIntegrationTables(element, set, mode, plateOption);
    // Recovery passes extrapolate from the points of the tables just filled.
    if (mode == 1 || mode == 2) buildExtrapolationWeights(element);
    constitutiveCache = ConstitutiveCache{mode, element->nodeCount, set->elementType, element->embedded,
                                          (uint8_t)(isThinPlateOrShellProperty(set) ? 1 : 0)};
}

// 0 means that the shape and setting have no entry here: 20 nodes in 3-D give 8 for setting 27, 1
// for setting 8 and 0 for setting 9.
int16_t getReducedIntegrationPointCount(int16_t dimension, int16_t nodes, int16_t setting) {
    if (dimension == 2) {
        if (nodes == 3 || nodes == 6) return setting == 7 ? 3 : (setting == 4 || setting == 3) ? 1 : 0;
        if (nodes == 4 || nodes == 8) return setting == 9 ? 4 : setting == 4 ? 1 : 0;
    } else if (dimension == 3) {
        if (nodes == 4 || nodes == 10) return setting == 5 || setting == 4 ? 1 : 0;
        if (nodes == 6 || nodes == 15) return setting == 9 ? 6 : setting == 6 ? 2 : 0;
        if (nodes == 8 || nodes == 20) return setting == 27 ? 8 : setting == 8 ? 1 : 0;
    }
    return 0;
}
