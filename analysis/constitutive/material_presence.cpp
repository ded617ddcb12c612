// Material presence flags of the continuum elements.
#include "analysis/constitutive/material_presence.h"

#include "analysis/elements/element_preparation.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"

// Both flags keep their last result until the matching detect function runs again, so a change of
// meshes, sets or analysis kind needs a new call.
uint8_t camClayElementsPresent = 0;
uint8_t hoekBrownElementsPresent = 0;

namespace {

// A null set counts as no match. The model code alone decides, without the nonlinearity switch.
bool isHoekBrownSet(const PropertySet* set) { return set && isHoekBrownModel((MaterialModelCode)set->materialModel); }

// The continuum elements of the kind: surface meshes in plane strain and axisymmetric
// models, volume meshes in 3-D solids; other kinds have none to look at.
bool anyContinuumElement(bool (*uses)(const PropertySet*)) {
    // The active kind has to be set before detection, since it chooses which mesh table is read.
    // The walk stops at the first matching element.
    int16_t kind = analysisSettings.activeAnalysisKind;
    if (kind == elementPlaneStrain || kind == elementAxisymmetric) {
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
            const SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
            for (int32_t e = 0; e < mesh->elementCount; ++e)
                if (uses(getPropertySetOfObject(mesh->elements[e]))) return true;
        }
    } else if (kind == elementSolid) {
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            const VolumeMesh* mesh = modelTables.volumeMeshTable[v];
            for (int32_t e = 0; e < mesh->elementCount; ++e)
                if (uses(getPropertySetOfObject(mesh->elements[e]))) return true;
        }
    }
    return false;
}

// A set can stand in the table without an element using it, so a match here is not enough to raise
// a flag.
bool anySet(bool (*uses)(const PropertySet*)) {
    for (int16_t i = 0; i < attributeSetTables.propertySetCount; ++i)
        if (uses(attributeSetTables.propertySetTable[i])) return true;
    return false;
}

}  // namespace

void detectCamClayElements() {
    camClayElementsPresent = 0;
    // With no matching set in the table, the longer walk over the mesh elements is skipped and the
    // flag stays 0.
    if (!anySet(isCamClayMaterial)) return;
    camClayElementsPresent = anyContinuumElement(isCamClayMaterial) ? 1 : 0;
}

void detectHoekBrownElements() {
    hoekBrownElementsPresent = 0;
    if (!anySet(isHoekBrownSet)) return;
    hoekBrownElementsPresent = anyContinuumElement(isHoekBrownSet) ? 1 : 0;
}
