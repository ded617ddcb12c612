// Element and integration-point pore pressures from the element's nodal values.
#include "attributes/records/element_pore_pressures.h"

#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/project_queries.h"

// The dry choice needs an average strictly below zero: nodal values 10 and -40 average -15 and
// return 1 if dry values are present, while an average of exactly 0 returns 0.
int16_t computeElementAveragePorePressure(const LibraryElement* element, double* average) {
    *average = 0.0;
    const PropertySet* set = element->propertySet;
    if (!set || !element->hasPorePressures || element->nodeCount <= 0) return 0;
    double sum = 0.0;
    for (int16_t k = 0; k < element->nodeCount; ++k) sum += element->nodes[k].porePressure;
    *average = sum / element->nodeCount;
    // The first value set holds the wet values, the second the dry ones.
    return set->dryValuesPresent && *average < 0.0 ? 1 : 0;
}

int16_t computeIntegrationPointPorePressure(const LibraryElement* element, int16_t p, double* pressure) {
    *pressure = 0.0;
    // These early exits leave the pressure at 0 but return 0, whereas an interpolated pressure of
    // 0 returns 1.
    if (!isGeotechnicalConsolidation() || !element->hasPorePressures) return 0;
    if (p < 0 || p >= integrationTableEntries) return 0;
    const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[p];
    double sum = 0.0;
    // Column 0 of a shape record holds the function values; reading stops at twenty nodes.
    for (int16_t k = 0; k < element->nodeCount && k < 20; ++k) sum += record.entries[k][0] * element->nodes[k].porePressure;
    *pressure = sum;
    return sum >= 0.0 ? 1 : 0;
}
