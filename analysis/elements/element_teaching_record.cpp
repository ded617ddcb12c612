// The element teaching record: its dimensions by element type and its arrays.
// LEAST: only the continuum elements (plane stress, plane strain, axisymmetric and
// 3-D solids), thick plates (with their bubble function), thin plates and thin shells of
// 3, 4, 6 and 8 nodes, thick shells, trusses, frames and the heat and seepage continua fill it.
#include "analysis/elements/element_teaching_record.h"

#include "analysis/elements/element_matrices.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/shape_functions.h"
#include "attributes/records/integration_scheme.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"

#include <cstddef>

ElementTeachingRecord* teachingRecord = nullptr;

namespace {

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
    r->shearMatrices.assign((size_t)P * r->shearRows * r->shearColumns, 0.0);
    r->bendingMatrices.assign((size_t)P * r->bendingRows * r->bendingColumns, 0.0);
    r->constitutiveMatrix.assign((size_t)r->constitutiveSize * r->constitutiveSize, 0.0);
    r->pointIntegrands.assign((size_t)P * d * d, 0.0);
    r->stiffnessMatrix.assign((size_t)d * d, 0.0);
    r->directionCosines.assign(r->directionCosineCount, 0.0);
    r->rotationMatrix.assign((size_t)r->rotationRows * r->rotationColumns, 0.0);
    r->localStiffnessMatrix.assign((size_t)r->localDof * r->localDof, 0.0);
}

// Trusses and frames: the DOFs per node in global and member axes, the size of the
// member's rotation and the section values the tables show.
void sizeLineElement(ElementTeachingRecord* r, int16_t type) {
    bool truss = type == elementTruss2d || type == elementTruss3d, plane = type == elementTruss2d || type == elementFrame2d;
    r->active = r->lineElement = 1;
    r->pointCount = 0;
    r->dofPerNode = type == elementTruss2d ? 2 : type == elementTruss3d || type == elementFrame2d ? 3 : 6;
    int16_t localPerNode = truss ? 1 : type == elementFrame2d ? 3 : 6;
    r->localDof = (int16_t)(localPerNode * r->nodeCount);
    r->directionCosineCount = plane ? 2 : 3;
    r->rotationRows = truss ? 1 : 3;
    r->rotationColumns = type == elementTruss2d ? 2 : 3;
    r->poissonCount = type == elementFrame3d ? 1 : 0;
    r->showArea = r->showLength = 1;
    r->showIz = r->showNodalForces = !truss;
    r->showTorsion = r->showIy = r->showAngle = type == elementFrame3d;
}

}  // namespace

ElementTeachingRecord* createTeachingRecord(const Element* element) {
    const PropertySet* set = element ? getPropertySetInCurrentStage(element) : nullptr;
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
        r->strainCount = axisymmetric ? 4 : 3;
        r->constitutiveSize = r->strainCount;
        r->jacobianSize = r->naturalCount = 2;
        r->poissonCount = 1;
        r->showThickness = set->elementType == elementPlaneStress;
        break;
    }
    case elementTruss2d:
    case elementTruss3d:
    case elementFrame2d:
    case elementFrame3d: sizeLineElement(r, set->elementType); break;
    case elementPlate: {
        // Thin plates show their three curvature rows and the bending rigidity; the composite
        // ones of 6 and 8 nodes the points of their four sub-elements one after the other, the
        // 8-node one its centre node's three DOFs after the nodes' (condensed for the solver).
        // A thick plate with the bubble function shows its three DOFs after the nodes'.
        bool thin = isThinPlateOrShellProperty(set);
        int16_t n = element->nodeCount;
        if (thin && n != 3 && n != 4 && n != 6 && n != 8) break;
        if ((!thin && bubbleOption == 1) || (thin && n == 8)) r->internalDof = 3;
        r->active = 1;
        r->dofPerNode = 3;
        r->strainCount = r->constitutiveSize = thin ? 3 : 5;
        r->jacobianSize = r->naturalCount = 2;
        r->poissonCount = 1;
        r->showThickness = 1;
        break;
    }
    case elementShell: {
        // Five DOFs per node in its own axes (three translations, two rotations). Thick
        // shells: the bubble's after the nodes'. Thin shells: membrane and curvature rows;
        // the composite ones of 6 and 8 nodes the points of their four sub-elements one
        // after the other, the 8-node one its centre's DOFs after the nodes'.
        if (isThinPlateOrShellProperty(set)) {
            int16_t n = element->nodeCount;
            if (n != 3 && n != 4 && n != 6 && n != 8) break;
            if (n == 8) r->internalDof = 5;
            r->active = 1;
            r->dofPerNode = 5;
            r->strainCount = 6;
            r->constitutiveSize = 6;
            r->jacobianSize = r->naturalCount = 2;
            r->poissonCount = 1;
            r->showThickness = 1;
            r->bendingRows = 3;
            r->bendingColumns = (int16_t)(5 * n + r->internalDof);
            break;
        }
        int16_t functions = (int16_t)(element->nodeCount + (bubbleOption == 1 ? 1 : 0));
        r->internalDof = (int16_t)(5 * (functions - element->nodeCount));
        r->active = 1;
        r->dofPerNode = 5;
        r->strainCount = 8;
        r->constitutiveSize = 5;
        r->jacobianSize = r->naturalCount = 2;
        r->poissonCount = 1;
        r->showThickness = 1;
        r->shearRows = 5;
        r->shearColumns = (int16_t)(2 * functions);
        r->bendingRows = 2;
        r->bendingColumns = (int16_t)(5 * functions);
        break;
    }
    case elementPlaneHeat:
    case elementAxisymmetricHeat:
    case elementVolumeHeat:
    case elementPlaneSeepage:
    case elementAxisymmetricSeepage:
    case elementVolumeSeepage: {
        // One value per node; the gradient has a row per axis of the element.
        int16_t dim = isVolumeElementType(set->elementType) ? 3 : 2;
        r->active = 1;
        r->dofPerNode = 1;
        r->strainCount = 2;
        r->constitutiveSize = r->jacobianSize = r->naturalCount = dim;
        r->fieldElement = 1;
        break;
    }
    case elementSolid:
        r->active = 1;
        r->dofPerNode = 3;
        r->strainCount = r->constitutiveSize = 6;
        r->jacobianSize = r->naturalCount = 3;
        r->poissonCount = 1;
        break;
    default: break;
    }
    r->elementDof = (int16_t)(r->dofPerNode * r->nodeCount + r->internalDof);
    if (r->fieldElement) {
        r->strainRows = r->jacobianSize;
        r->strainColumns = r->nodeCount;
    } else if (r->bendingRows > 0) {
        r->strainRows = 3;
        r->strainColumns = (int16_t)(3 * (r->nodeCount + r->internalDof / 5));
    } else if (!r->lineElement) {
        r->strainRows = r->strainCount;
        r->strainColumns = r->elementDof;
    }
    if (r->active) sizeArrays(r);
    return r;
}

void freeTeachingRecord() {
    delete teachingRecord;
    teachingRecord = nullptr;
}

void recordTeachingPointShape(ElementTeachingRecord* r, const LibraryElement* element, int16_t p, const double J[3][3],
                              const double Jinv[3][3], double detJ, double weight, const double* cartesian,
                              int16_t stride) {
    recordTeachingSubElementPoint(r, element, p, p, nullptr, J, Jinv, detJ, weight, cartesian, stride);
}

void recordTeachingSubElementPoint(ElementTeachingRecord* r, const LibraryElement* element, int16_t tablePoint,
                                   int16_t p, const int16_t* positions, const double J[3][3], const double Jinv[3][3],
                                   double detJ, double weight, const double* cartesian, int16_t stride) {
    const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[tablePoint];
    int32_t n = r->nodeCount, q = r->naturalCount;
    int32_t own = positions ? element->nodeCount : n;
    r->weights[p] = weight;
    r->jacobianDeterminants[p] = detJ;
    for (int16_t k = 0; k < q; ++k)
        r->naturalCoordinates[(size_t)p * q + k] = integrationPointTable.naturalCoordinates[tablePoint][k];
    for (int16_t i = 0; i < 3; ++i) {
        double x = 0.0;
        for (int32_t a = 0; a < own; ++a) x += record.entries[a][0] * element->nodes[a].coordinates[i];
        r->pointCoordinates[(size_t)p * 3 + i] = x;
    }
    for (int32_t a = 0; a < own; ++a) {
        // A sub-element's node that is no node of the element (a condensed centre) has no column.
        int32_t at = positions ? positions[a] : a;
        if (at >= n) continue;
        r->shapeValues[(size_t)p * n + at] = record.entries[a][0];
        for (int16_t k = 0; k < q; ++k) {
            r->naturalDerivatives[((size_t)p * q + k) * n + at] = record.entries[a][1 + k];
            r->cartesianDerivatives[((size_t)p * q + k) * n + at] = cartesian[a * stride + k];
        }
    }
    for (int16_t i = 0; i < q; ++i)
        for (int16_t k = 0; k < q; ++k) {
            r->jacobians[((size_t)p * q + i) * q + k] = J[i][k];
            r->inverseJacobians[((size_t)p * q + i) * q + k] = Jinv[i][k];
        }
}

void recordAssembledStiffness(ElementTeachingRecord* r) {
    int32_t d = r->elementDof;
    for (int32_t i = 0; i < d; ++i)
        for (int32_t j = 0; j < d; ++j) r->stiffnessMatrix[(size_t)i * d + j] = packedElementMatrix[packedSymmetricIndex(i, j)];
}
