// Exchange of the structural and field property sets of coupled models.
#include "attributes/records/coupled_property_tables.h"

#include "attributes/records/attribute_set_tables.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <utility>

namespace {

void swapLinks(Element* element) {
    if (!element) return;
    std::swap(element->propertySet, element->secondFieldPropertySet);
    std::swap(element->stagePropertySets, element->stageSecondFieldPropertySets);
}

}  // namespace

void swapCoupledPropertyTables() {
    AttributeSetTables& a = attributeSetTables;
    std::swap(a.propertySetTable, a.secondFieldPropertySetTable);
    std::swap(a.propertySetCount, a.secondFieldPropertySetCount);
    std::swap(a.propertySetCapacity, a.secondFieldPropertySetCapacity);
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* mesh = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; mesh && e < mesh->elementCount; ++e) swapLinks(mesh->elements[e]);
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; mesh && e < mesh->elementCount; ++e) swapLinks(mesh->elements[e]);
    }
    // Trusses, frames and line heat elements change sets with the pass too: left behind, a
    // truss set would enter the heat pass.
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        for (int16_t e = 0; curve && curve->lineElements && e < curve->lineElementCount; ++e)
            swapLinks(curve->lineElements[e]);
    }
}
