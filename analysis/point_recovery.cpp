// Integration-point strain and stress recovery of the continuum elements (plane
// stress, plane strain, axisymmetric, solid). The strain-displacement rows are the
// ones the stiffness used, read back from the element's ".mtx" record.
#include "analysis/point_recovery.h"

#include "analysis/constitutive_elastic.h"
#include "analysis/continuum_elements.h"
#include "analysis/element_matrices.h"
#include "analysis/element_matrix_file.h"
#include "analysis/element_record_buffer.h"
#include "analysis/field_elements.h"
#include "analysis/integration_points.h"
#include "analysis/library_element.h"
#include "analysis/node_vectors.h"
#include "attributes/element_pore_pressures.h"
#include "attributes/property_kinds.h"
#include "attributes/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"

#include <cstring>

// Recovers strains, free thermal strains and elastic stresses at the integration points of
// continuum elements. loadPointMatrices takes the element's data from its record, or recomputes
// it, and unpacks one point into the variables below; recoverPointStressAndStrain then multiplies
// the matrix by the node vectors. These variables hold a single point and are overwritten by the
// next load. An element's points must start at 0, because that point fills elementRecordBuffer and
// later ones only index into it.
double pointStrainMatrix[pointStrainRows][pointStrainColumns];
double pointWeight = 0.0;
double pointJacobianDeterminant = 0.0;
// Set for axisymmetric elements; 0 for the others.
double pointRadius = 0.0;

namespace {

// Rows are the strain components in the stored matrix, dimension the displacement components of a
// node.
struct ContinuumShape {
    int16_t rows, dimension;
    bool axisymmetric;
};

// A null set takes the default branch, so false covers both a missing set and an element that is
// not a continuum one.
bool continuumShapeOf(const PropertySet* set, ContinuumShape* shape) {
    switch (set ? set->elementType : -1) {
    case elementPlaneStress: case elementPlaneStrain: *shape = {3, 2, false}; return true;
    case elementAxisymmetric: *shape = {4, 2, true}; return true;
    case elementSolid: *shape = {6, 3, false}; return true;
    default: return false;
    }
}

// The element's point data into elementRecordBuffer: its record, or the geometry.
bool readPointData(LibraryElement* element, int32_t expected, bool fromGeometry) {
    int32_t count = 0;
    // A record of another length is not used; the data is then computed anew, as when there is no
    // record.
    if (!fromGeometry && readElementMatrixRecord(element, &count) && count == expected) return true;
    return computeElementMatricesWithoutRecord(element) > 0 && elementRecordBufferCapacity >= expected;
}

}  // namespace

// Plane strain carries one more component than its stress count, the normal one out of the plane
// at index 3.
int16_t getPointVectorComponentCount(const LibraryElement* element) {
    const PropertySet* set = element->propertySet;
    int16_t c = getStressComponentCount(set);
    return set && set->elementType == elementPlaneStrain ? (int16_t)(c + 1) : c;
}

namespace {

void loadPointMatrices(LibraryElement* element, int16_t point, bool fromGeometry) {
    const PropertySet* set = element->propertySet;
    ContinuumShape shape;
    if (!set || !continuumShapeOf(set, &shape)) return;
    int16_t nodes = element->nodeCount;
    bool consolidation = isGeotechnicalConsolidation() && isConsolidationContinuumPropertySet(set);
    // The length of one point's block, which must agree with the layout the element data was
    // written in.
    int32_t perPoint = continuumPointDataCount(shape.rows, nodes, shape.dimension, shape.axisymmetric, consolidation, 1);
    int16_t points = integrationPointTable.rulePointCount;
    if (point == 0 && !readPointData(element, perPoint * points, fromGeometry)) return;
    if (!elementRecordBuffer) return;
    // Blocks follow each other by point: with 26 values a point, point 2 starts at 52.
    const double* data = elementRecordBuffer + (int32_t)point * perPoint;
    int32_t columns = (int32_t)nodes * shape.dimension;
    for (int16_t r = 0; r < shape.rows; ++r)
        for (int32_t j = 0; j < columns && j < pointStrainColumns; ++j) pointStrainMatrix[r][j] = data[r * columns + j];
    // The scalars follow the matrix. A four-node plane element has 3 x 8 = 24 entries, so the
    // weight is at 24 and the determinant at 25; an axisymmetric one has 32 entries and its radius
    // at 34.
    pointWeight = data[shape.rows * columns];
    pointJacobianDeterminant = data[shape.rows * columns + 1];
    pointRadius = shape.axisymmetric ? data[shape.rows * columns + 2] : 0.0;
}

}  // namespace

void loadPointRecoveryMatrices(LibraryElement* element, int16_t point) { loadPointMatrices(element, point, false); }

// Passes over the record even when one exists.
void computePointMatricesFromGeometry(LibraryElement* element, int16_t point) {
    loadPointMatrices(element, point, true);
}

void recoverPointStressAndStrain(LibraryElement* element, int16_t point, double* strain, double*, double* thermalStrain,
                                 const double*) {
    const PropertySet* set = element->propertySet;
    ContinuumShape shape;
    if (!set || !continuumShapeOf(set, &shape)) return;
    int16_t count = getPointVectorComponentCount(element);
    // Cleared first, because a zero expansion returns early below.
    for (int16_t k = 0; k < count; ++k) thermalStrain[k] = 0.0;
    loadPointRecoveryMatrices(element, point);
    // The value set of the element's wet or dry state, which its stiffness and thermal
    // loads take too (a point-wise choice left dry soil with the wet coefficient).
    double average;
    int16_t valueSet = computeElementAveragePorePressure(element, &average);

    double u[pointStrainColumns];
    int16_t d = shape.dimension, nodes = element->nodeCount;
    for (int16_t a = 0; a < nodes && (a + 1) * d <= pointStrainColumns; ++a)
        getNodeVectorInGlobalAxes(element->links->nodes[a], d, u + a * d);
    // Each strain is a matrix row times the element's displacements, laid out node by node.
    for (int16_t r = 0; r < shape.rows; ++r) {
        double sum = 0.0;
        for (int32_t j = 0; j < nodes * d; ++j) sum += pointStrainMatrix[r][j] * u[j];
        strain[r] = sum;
    }
    // The stored matrix has three rows for plane strain, so the fourth component is set here.
    if (set->elementType == elementPlaneStrain) strain[3] = 0.0;

    double change = 0.0;
    const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[point];
    // The nodal field values interpolated to the point: if all nodes hold 20 and the shape
    // functions sum to 1, the change is 20, and a coefficient of 0.00001 gives a strain of 0.0002.
    for (int16_t a = 0; a < nodes; ++a) change += record.entries[a][0] * element->links->nodes[a]->fieldValueSum;
    double expansion = change * set->parameters.thermalExpansion[valueSet];
    if (structuralSetFollowsTemperature(set)) expansion *= getTemperatureFactor(set, 1, change);
    if (expansion == 0.0) return;
    // Free expansion on every normal component, the one out of the plane included.
    switch (set->elementType) {
    case elementPlaneStress: thermalStrain[0] = thermalStrain[1] = expansion; break;
    case elementPlaneStrain: case elementAxisymmetric:
        thermalStrain[0] = thermalStrain[1] = thermalStrain[3] = expansion; break;
    case elementSolid: thermalStrain[0] = thermalStrain[1] = thermalStrain[2] = expansion; break;
    default: break;
    }
}

int16_t computeCondensedDofValues(LibraryElement*, double*) { return 0; }

// Multiplies the strain as given; a thermal part is not taken off here. Without a property set or
// an elastic matrix the stress array is left untouched.
void computeElasticPointStress(LibraryElement* element, int16_t valueSet, const double* strain, double* stress) {
    const PropertySet* set = element->propertySet;
    if (!set) return;
    const double* D = getElementElasticMatrix(element, valueSet);
    if (!D) return;
    int16_t count = getPointVectorComponentCount(element);
    // The modulus the element's stiffness took in a run that follows the temperature.
    double f = structuralSetFollowsTemperature(set) && element->links
                   ? getTemperatureFactor(set, 0, getElementMeanTemperature(element->links))
                   : 1.0;
    // The matrix is stored six values to a row whatever the component count, hence the stride of
    // 6.
    for (int16_t i = 0; i < count && i < 6; ++i) {
        double sum = 0.0;
        for (int16_t j = 0; j < count && j < 6; ++j) sum += D[i * 6 + j] * strain[j];
        stress[i] = f * sum;
    }
}
