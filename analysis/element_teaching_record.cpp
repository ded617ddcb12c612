// The element teaching record: its dimensions by element type and its arrays.
// LEAST: only the continuum elements (plane stress, plane strain, axisymmetric and
// 3-D solids) fill it; plates, shells, line elements and field elements stay inactive.
#include "analysis/element_teaching_record.h"

#include "attributes/integration_scheme.h"
#include "attributes/property_set_records.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"

#include <cstddef>

// Prepares a record with room for the quantities that lead from node coordinates to the stiffness
// matrix of one element. createTeachingRecord derives the dimensions from the element type, then
// sizeArrays allocates zero-filled arrays; the values themselves are not computed here. The caller
// owns the returned record, which keeps a pointer to the element, while freeTeachingRecord deletes
// only the one held in teachingRecord.
ElementTeachingRecord* teachingRecord = nullptr;

namespace {

// All dimensions must be set before the call. A solid with 8 nodes and 8 points has d = 24, so
// strainMatrices takes 8 * 6 * 24 = 1152 values and pointIntegrands 8 * 24 * 24 = 4608.
void sizeArrays(ElementTeachingRecord* r) {
    int32_t P = r->pointCount, n = r->nodeCount, q = r->naturalCount, j = r->jacobianSize, d = r->elementDof;
    r->nodeCoordinates.assign((size_t)n * 3, 0.0);
    r->weights.assign(P, 0.0);
    r->naturalCoordinates.assign((size_t)P * q, 0.0);
    r->pointCoordinates.assign((size_t)P * 3, 0.0);
    r->jacobianDeterminants.assign(P, 0.0);
    r->shapeValues.assign((size_t)P * n, 0.0);
    r->naturalDerivatives.assign((size_t)P * q * n, 0.0);
    r->cartesianDerivatives.assign((size_t)P * q * n, 0.0);
    r->jacobians.assign((size_t)P * j * j, 0.0);
    r->inverseJacobians.assign((size_t)P * j * j, 0.0);
    r->strainMatrices.assign((size_t)P * r->strainRows * r->strainColumns, 0.0);
    r->constitutiveMatrix.assign((size_t)r->constitutiveSize * r->constitutiveSize, 0.0);
    r->pointIntegrands.assign((size_t)P * d * d, 0.0);
    r->stiffnessMatrix.assign((size_t)d * d, 0.0);
}

}  // namespace

ElementTeachingRecord* createTeachingRecord(const Element* element) {
    const PropertySet* set = element ? getPropertySetInCurrentStage(element) : nullptr;
    // A null element or one without a property set in the current stage gives null, which callers
    // must check.
    if (!set) return nullptr;
    auto* r = new ElementTeachingRecord{};
    r->element = element;
    r->elementType = set->elementType;
    r->nodeCount = element->nodeCount;
    r->pointCount = getIntegrationPointCount(set, element->nodeCount);
    switch (set->elementType) {
    case elementPlaneStress:
    case elementPlaneStrain:
    case elementAxisymmetric: {
        bool axisymmetric = set->elementType == elementAxisymmetric;
        r->active = 1;
        r->dofPerNode = 2;
        // Axisymmetric elements have the hoop strain in addition to the three in-plane strains.
        r->strainCount = axisymmetric ? 4 : 3;
        r->constitutiveSize = r->strainCount;
        r->jacobianSize = r->naturalCount = 2;
        r->showThickness = set->elementType == elementPlaneStress;
        break;
    }
    case elementSolid:
        r->active = 1;
        r->dofPerNode = 3;
        r->strainCount = r->constitutiveSize = 6;
        r->jacobianSize = r->naturalCount = 3;
        break;
    default: break;
    }
    // Must follow the switch, which sets dofPerNode, and precede sizeArrays, which reads the
    // product.
    r->elementDof = (int16_t)(r->dofPerNode * r->nodeCount);
    r->strainRows = r->strainCount;
    r->strainColumns = r->elementDof;
    if (r->active) sizeArrays(r);
    return r;
}

void freeTeachingRecord() {
    delete teachingRecord;
    // Clearing the pointer makes a repeated call harmless, since deleting null does nothing.
    teachingRecord = nullptr;
}
