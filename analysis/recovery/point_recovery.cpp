// Integration-point strain and stress recovery of the continuum elements (plane
// stress, plane strain, axisymmetric, solid), the plates and the shells. The
// strain-displacement rows are the ones the stiffness used, read back from the
// element's ".mtx" record.
#include "analysis/recovery/point_recovery.h"

#include "analysis/constitutive/constitutive_elastic.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/elements/continuum_elements.h"
#include "analysis/elements/element_kernels.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/solvers/element_matrix_file.h"
#include "analysis/elements/element_record_buffer.h"
#include "analysis/elements/field_elements.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/recovery/node_vectors.h"
#include "analysis/elements/plate_elements.h"
#include "analysis/elements/shape_functions.h"
#include "analysis/elements/surface_frames.h"
#include "attributes/records/element_pore_pressures.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"

#include <cstring>

thread_local double pointStrainMatrix[pointStrainRows][pointStrainColumns];
thread_local double pointWeight = 0.0;
thread_local double pointJacobianDeterminant = 0.0;
thread_local double pointRadius = 0.0;
thread_local double pointCurvatureMatrix[pointCurvatureRows][pointCurvatureColumns];
thread_local double pointShearMatrix[pointShearRows][pointStrainColumns];

namespace {

struct ContinuumShape {
    int16_t rows, dimension;
    bool axisymmetric;
};

bool continuumShapeOf(const PropertySet* set, ContinuumShape* shape) {
    switch (set ? set->elementType : -1) {
    case elementPlaneStress: case elementPlaneStrain: *shape = {3, 2, false}; return true;
    case elementAxisymmetric: *shape = {4, 2, true}; return true;
    case elementSolid: *shape = {6, 3, false}; return true;
    default: return false;
    }
}

// The point blocks the plate and shell stiffness routines leave in the record.
enum class SurfaceForm { none, thinPlate, thickPlate, thinShell, thickShell };

struct SurfaceLayout {
    SurfaceForm form = SurfaceForm::none;
    int16_t functions = 0;   // nodes (of a sub-element for the composite thin forms)
    bool composite = false;  // thin 6- and 8-node: four sub-elements' points one after the other
    int32_t membraneColumns = 0, bendingColumns = 0, shearColumns = 0, perPoint = 0;
};

SurfaceLayout surfaceLayoutOf(const LibraryElement* element) {
    SurfaceLayout L;
    const PropertySet* set = element->propertySet;
    if (!set || !isPlateOrShellType(set->elementType)) return L;
    int16_t n = element->nodeCount;
    if (!isRecoveredSurfaceElement(set, n)) return L;
    bool thin = isThinPlateOrShellProperty(set);
    L.composite = thin && (n == 6 || n == 8);
    L.functions = L.composite ? (n == 6 ? 3 : 4) : n;
    int16_t f = L.functions;
    if (set->elementType == elementPlate) {
        L.form = thin ? SurfaceForm::thinPlate : SurfaceForm::thickPlate;
        L.membraneColumns = 3 * f;   // curvature (and shear) rows by w, thetaX, thetaY
        L.perPoint = (thin ? 3 : 5) * L.membraneColumns + 2;
    } else if (thin) {
        L.form = SurfaceForm::thinShell;
        L.membraneColumns = 3 * f, L.bendingColumns = 5 * f;
        L.perPoint = 3 * L.membraneColumns + 3 * L.bendingColumns + 2;
    } else {
        L.form = SurfaceForm::thickShell;
        L.membraneColumns = 3 * f, L.bendingColumns = 2 * f, L.shearColumns = 5 * f;
        L.perPoint = 3 * L.membraneColumns + 5 * L.bendingColumns + 2 * L.shearColumns + 2;
    }
    if (L.membraneColumns > pointStrainColumns || L.bendingColumns > pointCurvatureColumns) L.form = SurfaceForm::none;
    return L;
}

void copyRows(const double* from, int16_t rows, int32_t columns, double* to, int32_t stride) {
    for (int16_t r = 0; r < rows; ++r)
        for (int32_t j = 0; j < columns; ++j) to[r * stride + j] = from[r * columns + j];
}

// The element's point data into elementRecordBuffer: its record, or the geometry.
bool readPointData(LibraryElement* element, int32_t expected, bool fromGeometry) {
    int32_t count = 0;
    if (!fromGeometry && readElementMatrixRecord(element, &count) && count == expected) return true;
    return computeElementMatricesWithoutRecord(element) > 0 && elementRecordBufferCapacity >= expected;
}

}  // namespace

bool isRecoveredSurfaceElement(const PropertySet* set, int16_t nodeCount) {
    if (!set || !isPlateOrShellType(set->elementType)) return false;
    if (isThinPlateOrShellProperty(set)) return nodeCount == 3 || nodeCount == 4 || nodeCount == 6 || nodeCount == 8;
    // The bubble's condensed values are not kept with the record.
    return nodeCount >= 3 && nodeCount <= 9 && bubbleOption != 1;
}

int16_t getPointVectorComponentCount(const LibraryElement* element) {
    const PropertySet* set = element->propertySet;
    int16_t c = getStressComponentCount(set);
    return set && set->elementType == elementPlaneStrain ? (int16_t)(c + 1) : c;
}

namespace {

void loadSurfacePointMatrices(LibraryElement* element, const SurfaceLayout& L, int16_t point, bool fromGeometry) {
    int16_t points = integrationPointTable.rulePointCount;
    if (point == 0 && !readPointData(element, L.perPoint * points, fromGeometry)) return;
    if (!elementRecordBuffer) return;
    const double* data = elementRecordBuffer + (int32_t)point * L.perPoint;
    int32_t m = L.membraneColumns;
    switch (L.form) {
    case SurfaceForm::thinPlate: case SurfaceForm::thickPlate: {
        int16_t rows = L.form == SurfaceForm::thinPlate ? 3 : 5;
        copyRows(data, rows, m, &pointStrainMatrix[0][0], pointStrainColumns);
        data += rows * m;
        break;
    }
    case SurfaceForm::thinShell:
        copyRows(data, 3, m, &pointStrainMatrix[0][0], pointStrainColumns);
        copyRows(data + 3 * m, 3, L.bendingColumns, &pointCurvatureMatrix[0][0], pointCurvatureColumns);
        data += 3 * m + 3 * L.bendingColumns;
        break;
    case SurfaceForm::thickShell:
        copyRows(data, 3, m, &pointStrainMatrix[0][0], pointStrainColumns);
        copyRows(data + 3 * m, 5, L.bendingColumns, &pointCurvatureMatrix[0][0], pointCurvatureColumns);
        copyRows(data + 3 * m + 5 * L.bendingColumns, 2, L.shearColumns, &pointShearMatrix[0][0], pointStrainColumns);
        data += 3 * m + 5 * L.bendingColumns + 2 * L.shearColumns;
        break;
    case SurfaceForm::none: return;
    }
    pointWeight = data[0];
    pointJacobianDeterminant = data[1];
    pointRadius = 0.0;
}

void loadPointMatrices(LibraryElement* element, int16_t point, bool fromGeometry) {
    const PropertySet* set = element->propertySet;
    ContinuumShape shape;
    if (!set) return;
    if (!continuumShapeOf(set, &shape)) {
        SurfaceLayout L = surfaceLayoutOf(element);
        if (L.form != SurfaceForm::none) loadSurfacePointMatrices(element, L, point, fromGeometry);
        return;
    }
    int16_t nodes = element->nodeCount;
    bool consolidation = isGeotechnicalConsolidation() && isConsolidationContinuumPropertySet(set);
    int32_t perPoint = continuumPointDataCount(shape.rows, nodes, shape.dimension, shape.axisymmetric, consolidation, 1);
    int16_t points = integrationPointTable.rulePointCount;
    if (point == 0 && !readPointData(element, perPoint * points, fromGeometry)) return;
    if (!elementRecordBuffer) return;
    const double* data = elementRecordBuffer + (int32_t)point * perPoint;
    int32_t columns = (int32_t)nodes * shape.dimension;
    for (int16_t r = 0; r < shape.rows; ++r)
        for (int32_t j = 0; j < columns && j < pointStrainColumns; ++j) pointStrainMatrix[r][j] = data[r * columns + j];
    pointWeight = data[shape.rows * columns];
    pointJacobianDeterminant = data[shape.rows * columns + 1];
    pointRadius = shape.axisymmetric ? data[shape.rows * columns + 2] : 0.0;
}

}  // namespace

void loadPointRecoveryMatrices(LibraryElement* element, int16_t point) { loadPointMatrices(element, point, false); }

void computePointMatricesFromGeometry(LibraryElement* element, int16_t point) {
    loadPointMatrices(element, point, true);
}

namespace {

double rowTimes(const double* row, const double* values, int32_t count) {
    double sum = 0.0;
    for (int32_t j = 0; j < count; ++j) sum += row[j] * values[j];
    return sum;
}

// The nodes of the point's (sub-)element as positions in the element (8 the composite
// quadrilateral's centre) and the point's entry in the shape table, which for the
// composite forms holds one sub-element's quarter of the points.
struct PointNodes {
    int16_t count = 0, entry = 0, perSub = 0;
    const int16_t* positions = nullptr;
};

PointNodes pointNodesOf(const LibraryElement* element, const SurfaceLayout& L, int16_t point) {
    static const int16_t own[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    PointNodes p;
    if (!L.composite) {
        p.count = element->nodeCount, p.entry = point, p.positions = own;
        return p;
    }
    p.perSub = (int16_t)(integrationPointTable.rulePointCount / 4);
    if (p.perSub <= 0) return p;
    int16_t sub = (int16_t)(point / p.perSub);
    if (sub > 3) return p;
    p.count = L.functions, p.entry = (int16_t)(point % p.perSub);
    p.positions = element->nodeCount == 6 ? sixNodeSubTriangles[sub] : eightNodeSubQuadrilaterals[sub];
    return p;
}

// Serendipity weights of the 8-node element's centre: -1/4 at corners, 1/2 mid-side.
double centreWeight(int16_t node) { return node % 2 == 0 ? -0.25 : 0.5; }

// The first `count` solution values at a position; the centre of the composite
// quadrilateral takes its condensed values, or without them its serendipity value.
void positionValues(const LibraryElement* element, int16_t position, int16_t count, const double* centre, double* out) {
    if (position < element->nodeCount) {
        getNodeVectorInGlobalAxes(element->links->nodes[position], count, out);
        return;
    }
    for (int16_t k = 0; k < count; ++k) out[k] = centre ? centre[k] : 0.0;
    if (centre) return;
    for (int16_t a = 0; a < 8; ++a) {
        double v[6];
        getNodeVectorInGlobalAxes(element->links->nodes[a], count, v);
        for (int16_t k = 0; k < count; ++k) out[k] += centreWeight(a) * v[k];
    }
}

double positionTemperatureChange(const LibraryElement* element, int16_t position) {
    if (position < element->nodeCount) return element->links->nodes[position]->fieldValueSum;
    double sum = 0.0;
    for (int16_t a = 0; a < 8; ++a) sum += centreWeight(a) * element->links->nodes[a]->fieldValueSum;
    return sum;
}

// Plates: moments' curvatures (and the thick plate's shears) from w, thetaX, thetaY of
// the nodes. Shells: membrane strains, transverse shears and the bending rows' strains
// from each node's translations and its rotations about the node's in-plane axes. The
// composite thin forms take the nodes of the point's own sub-element.
void recoverSurfacePoint(LibraryElement* element, const SurfaceLayout& L, int16_t point, double* strain,
                         double* thermalStrain, const double* centre) {
    const PropertySet* set = element->propertySet;
    int16_t count = getStressComponentCount(set);
    for (int16_t k = 0; k < count; ++k) thermalStrain[k] = strain[k] = 0.0;
    // A shell a geometric run follows by its corners strains by its moves with its rigid
    // turn taken out, over its initial shape (the record holds the last displaced one);
    // its total moves would strain it by that turn.
    double deformational[6 * 4];
    bool corotated = !L.composite && L.form == SurfaceForm::thinShell && element->nodeCount <= 4 &&
                     getLargeDisplacementShellMoves(element, deformational);
    loadPointMatrices(element, point, corotated);
    PointNodes at = pointNodesOf(element, L, point);
    int16_t nodes = at.count;
    if (nodes <= 0) return;
    if (L.form == SurfaceForm::thinPlate || L.form == SurfaceForm::thickPlate) {
        double u[3 * 9];
        for (int16_t a = 0; a < nodes; ++a) positionValues(element, at.positions[a], 3, centre, u + 3 * a);
        int16_t rows = L.form == SurfaceForm::thinPlate ? 3 : 5;
        for (int16_t r = 0; r < rows; ++r) strain[r] = rowTimes(pointStrainMatrix[r], u, 3 * nodes);
        return;
    }
    // A sub-element's rotations are taken about its own node axes, as its stiffness took them.
    WorkElement work;
    const LibraryElement* part = element;
    int16_t total = integrationPointTable.rulePointCount;
    if (L.composite) {
        double middle[3] = {0.0, 0.0, 0.0};
        if (element->nodeCount == 8) computeQuad8CentrePoint(element, middle);
        buildWorkElement(element, at.positions, nodes, middle, &work);
        part = &work.element;
        integrationPointTable.rulePointCount = at.perSub;
    }
    double translation[3 * 9], rotation[2 * 9], five[5 * 9];
    for (int16_t a = 0; a < nodes; ++a) {
        double g[6], frame[3][3];
        if (corotated) std::memcpy(g, deformational + 6 * at.positions[a], sizeof g);
        else positionValues(element, at.positions[a], 6, centre, g);
        computeSurfaceFrameAtNode(part, a, frame);
        for (int k = 0; k < 3; ++k) translation[3 * a + k] = five[5 * a + k] = g[k];
        for (int c = 0; c < 2; ++c) {
            double turn = frame[0][c] * g[3] + frame[1][c] * g[4] + frame[2][c] * g[5];
            rotation[2 * a + c] = five[5 * a + 3 + c] = turn;
        }
    }
    integrationPointTable.rulePointCount = total;
    for (int16_t r = 0; r < 3; ++r) strain[r] = rowTimes(pointStrainMatrix[r], translation, 3 * nodes);
    if (L.form == SurfaceForm::thinShell) {
        for (int16_t r = 0; r < 3; ++r) strain[5 + r] = rowTimes(pointCurvatureMatrix[r], five, 5 * nodes);
    } else {
        for (int16_t r = 0; r < 3; ++r) strain[5 + r] = rowTimes(pointCurvatureMatrix[r], rotation, 2 * nodes);
        for (int16_t r = 0; r < 2; ++r) strain[3 + r] = rowTimes(pointShearMatrix[r], five, 5 * nodes);
    }
    double average;
    int16_t valueSet = computeElementAveragePorePressure(element, &average);
    double change = 0.0;
    const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[at.entry];
    for (int16_t a = 0; a < nodes; ++a) change += record.entries[a][0] * positionTemperatureChange(element, at.positions[a]);
    double expansion = change * set->parameters.thermalExpansion[valueSet];
    if (expansion != 0.0 && structuralSetFollowsTemperature(set)) expansion *= getTemperatureFactor(set, 1, change);
    thermalStrain[0] = thermalStrain[1] = expansion;
}

}  // namespace

void recoverPointStressAndStrain(LibraryElement* element, int16_t point, double* strain, double*, double* thermalStrain,
                                 const double* condensedValues) {
    const PropertySet* set = element->propertySet;
    ContinuumShape shape;
    if (!set) return;
    if (!continuumShapeOf(set, &shape)) {
        SurfaceLayout L = surfaceLayoutOf(element);
        if (L.form != SurfaceForm::none) recoverSurfacePoint(element, L, point, strain, thermalStrain, condensedValues);
        return;
    }
    int16_t count = getPointVectorComponentCount(element);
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
    for (int16_t r = 0; r < shape.rows; ++r) {
        double sum = 0.0;
        for (int32_t j = 0; j < nodes * d; ++j) sum += pointStrainMatrix[r][j] * u[j];
        strain[r] = sum;
    }
    if (set->elementType == elementPlaneStrain) strain[3] = 0.0;

    double change = 0.0;
    const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[point];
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

int16_t computeCondensedDofValues(LibraryElement* element, double* values) {
    const PropertySet* set = element->propertySet;
    if (!set || element->nodeCount != 8 || !isPlateOrShellType(set->elementType) || !isThinPlateOrShellProperty(set))
        return 0;
    // The record keeps no centre values: the element's matrices are formed again and the
    // centre follows from its condensation, u_c = -Kcc^-1 Kcb u_b.
    int16_t dofs = set->elementType == elementPlate ? 3 : 6, found = 0;
    if (computeElementMatricesWithoutRecord(element) > 0) {
        int32_t b = 0, c = 0;
        const double* A = getLastCondensation(&b, &c);
        if (A && c == dofs && b == 8 * dofs) {
            double u[8 * 6];
            for (int16_t a = 0; a < 8; ++a) getNodeVectorInGlobalAxes(element->links->nodes[a], dofs, u + dofs * a);
            for (int32_t l = 0; l < c; ++l) {
                double sum = 0.0;
                for (int32_t i = 0; i < b; ++i) sum += A[i * c + l] * u[i];
                values[l] = -sum;
            }
            found = dofs;
        }
    }
    // The stiffness left its own tables: the recovery's and their extrapolation come back.
    clearConstitutiveCache();
    prepareElementConstitutiveData(element, 1, 1);
    return found;
}

void computeElasticPointStress(LibraryElement* element, int16_t valueSet, const double* strain, double* stress) {
    const PropertySet* set = element->propertySet;
    if (!set) return;
    // The strain is in the model axes, so is the matrix the stiffness took.
    double turned[6][6];
    const double* D = getElementElasticMatrixInModelAxes(element, valueSet, turned);
    if (!D) return;
    int16_t count = getPointVectorComponentCount(element);
    // The modulus the element's stiffness took in a run that follows the temperature.
    double f = structuralSetFollowsTemperature(set) && element->links
                   ? getTemperatureFactor(set, 0, getElementMeanTemperature(element->links))
                   : 1.0;
    if (set->elementType == elementShell) {
        // Membrane stresses and transverse shear stresses; moments per width from the
        // bending strains (the thick shell's are those of the top surface, M = D e t^2 / 6).
        bool thin = isThinPlateOrShellProperty(set);
        double t = set->parameters.thickness[valueSet == 1 ? 1 : 0];
        auto block = [&](int16_t row, int16_t from, int16_t size, double factor) {
            for (int16_t i = 0; i < 3 && i < size; ++i) {
                double sum = 0.0;
                for (int16_t j = 0; j < size; ++j) sum += D[(row + i) * 6 + row + j] * strain[from + j];
                stress[from + i] = f * factor * sum;
            }
        };
        block(0, 0, 3, 1.0);
        if (thin) {
            stress[3] = stress[4] = 0.0;
            block(3, 5, 3, 1.0);
        } else {
            block(3, 3, 2, 1.0);
            block(0, 5, 3, t * t / 6.0);
        }
        return;
    }
    for (int16_t i = 0; i < count && i < 6; ++i) {
        double sum = 0.0;
        for (int16_t j = 0; j < count && j < 6; ++j) sum += D[i * 6 + j] * strain[j];
        stress[i] = f * sum;
    }
}
