// Thermal element loads of the continuum elements: f = sum over the points of
// B' D e0 dV with the free expansion e0 = a T on every normal component, the
// out-of-plane one of plane strain and the hoop one of axisymmetric rings included,
// with D in model axes; shells expand in their plane, plates take no force. A set that
// follows the temperature of a coupled run takes its modulus and expansion at the rise.
// An element with pore pressures takes its wet or dry values as its stiffness does.
#include "attributes/records/thermal_loads.h"

#include "analysis/constitutive/constitutive_elastic.h"
#include "analysis/elements/continuum_elements.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/elements/element_record_buffer.h"
#include "analysis/elements/field_elements.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/point_jacobians.h"
#include "analysis/elements/surface_frames.h"
#include "attributes/records/element_pore_pressures.h"
#include "attributes/records/integration_scheme.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "geometry/vector_math.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"

#include <cmath>
#include <cstring>

namespace {

// Nodal temperatures at or below this magnitude load nothing.
constexpr double smallestTemperature = 1e-6;

}  // namespace

namespace {

// Shells: the in-plane expansion of the points, along the shell's two local axes, with
// the element's own rule of its node count.
void shellThermalLoads(Element* element, LibraryElement* view, const PropertySet* set, int16_t state) {
    integrationPointTable.rulePointCount = getIntegrationPointCount(set, element->nodeCount);
    if (integrationPointTable.rulePointCount <= 0) return;
    // The thin 6- and 8-node shells keep sub-element tables: the element's own family is filled here.
    fillIntegrationPointShapeTable(element->nodeCount, elementShell, 0);
    double alpha = set->parameters.thermalExpansion[state];
    for (int16_t p = 0; p < integrationPointTable.rulePointCount; ++p) {
        double frame[3][3], J[3][3], Jinv[3][3];
        computeSurfaceFrameAtPoint(view, frame, p);
        double det = evaluateShellIntegrationPoint(view, p, frame, J, Jinv);
        updatePointConstitutiveMatrix(view, p);
        double Sd = pointTangentMatrix[0][0] + pointTangentMatrix[0][1] + pointTangentMatrix[0][2];
        const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[p];
        double temperature = 0.0;
        for (int32_t k = 0; k < element->nodeCount; ++k) temperature += record.entries[k][0] * element->nodes[k]->fieldValueSum;
        // The determinant holds half the thickness: twice it integrates through the thickness.
        double K = det * integrationPointTable.weights[p] * Sd * alpha * 2.0;
        if (structuralSetFollowsTemperature(set))
            K *= getTemperatureFactor(set, 0, temperature) * getTemperatureFactor(set, 1, temperature);
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            double h[2];
            for (int i = 0; i < 2; ++i) {
                double a0 = 0.0, a1 = 0.0;
                for (int m = 0; m < 3; ++m) a0 += frame[m][i] * Jinv[m][0], a1 += frame[m][i] * Jinv[m][1];
                h[i] = a0 * record.entries[k][1] + a1 * record.entries[k][2];
            }
            for (int c = 0; c < 3; ++c)
                element->nodes[k]->loadSlots[c] += (h[0] * frame[c][0] + h[1] * frame[c][1]) * temperature * K;
        }
    }
    clearConstitutiveCache();
}

}  // namespace

void computeElementThermalLoads(Element* element) {
    if (!element || isElementDestroyed(element)) return;
    bool any = false;
    for (int32_t k = 0; k < element->nodeCount; ++k) any = any || std::fabs(element->nodes[k]->fieldValueSum) > smallestTemperature;
    const PropertySet* set = getPropertySetInCurrentStage(element);
    if (!any || !set) return;
    int16_t type = set->elementType;
    int16_t rows = type == elementPlaneStress || type == elementPlaneStrain ? 3
                   : type == elementAxisymmetric                         ? 4
                   : type == elementSolid                                ? 6
                                                                         : 0;
    for (int32_t k = 0; k < element->nodeCount; ++k) element->nodes[k]->queryFlag = 1;
    if ((rows == 0 && type != elementShell) || element->nodeCount > 20) return;

    // A view of the element's own geometry: its matrices give the points' B rows.
    LibraryNode nodes[20] = {};
    for (int32_t k = 0; k < element->nodeCount; ++k) {
        std::memcpy(nodes[k].coordinates, element->nodes[k]->coordinates, sizeof nodes[k].coordinates);
        nodes[k].firstDof = -1;
        if (element->nodalPorePressures) nodes[k].porePressure = element->nodalPorePressures[k];
    }
    LibraryElement view = {};
    view.nodeCount = element->nodeCount;
    view.nodes = nodes;
    view.links = element;
    view.localAxisSet = element->localAxisSet;
    view.hasPorePressures = element->nodalPorePressures ? 1 : 0;
    SetElasticMatrices elastic;
    resolveLibraryElement(&view, &elastic);
    // The value set of the element's wet or dry state, the one its stiffness takes.
    double average;
    int16_t state = computeElementAveragePorePressure(&view, &average);
    if (type == elementShell) {
        shellThermalLoads(element, &view, set, state);
        return;
    }
    if (computeElementMatricesWithoutRecord(&view) == 0) return;

    int16_t dimension = type == elementSolid ? 3 : 2;
    int32_t columns = (int32_t)element->nodeCount * dimension;
    bool consolidation = isGeotechnicalConsolidation() && isConsolidationContinuumPropertySet(set);
    int32_t perPoint =
        continuumPointDataCount(rows, element->nodeCount, dimension, type == elementAxisymmetric, consolidation, 1);
    if (elementRecordBufferCapacity < perPoint * integrationPointTable.rulePointCount) return;
    // The plane element's stiffness takes its first thickness, in plane strain too and in
    // either state: so must its free expansion, or a thickness other than that one scales
    // the thermal strain.
    double thickness = type == elementPlaneStress || type == elementPlaneStrain ? set->parameters.thickness[0] : 1.0;
    double alpha = set->parameters.thermalExpansion[state];
    bool followsTemperature = structuralSetFollowsTemperature(set);
    for (int16_t p = 0; p < integrationPointTable.rulePointCount; ++p) {
        const double* data = elementRecordBuffer + (int32_t)p * perPoint;
        double weight = data[rows * columns], det = data[rows * columns + 1];
        double volume = weight * det * thickness;
        if (type == elementAxisymmetric) volume *= twoPi * data[rows * columns + 2];
        double temperature = 0.0;
        const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[p];
        for (int32_t k = 0; k < element->nodeCount; ++k) temperature += record.entries[k][0] * element->nodes[k]->fieldValueSum;
        // A set that follows the temperature: its modulus and expansion at the point's rise.
        double modulusFactor = 1.0, free = alpha * temperature;
        if (followsTemperature) {
            modulusFactor = getTemperatureFactor(set, 0, temperature);
            free *= getTemperatureFactor(set, 1, temperature);
        }
        double expansion[6] = {0, 0, 0, 0, 0, 0};
        if (type == elementSolid) expansion[0] = expansion[1] = expansion[2] = free;
        else if (type == elementPlaneStress) expansion[0] = expansion[1] = free;
        else expansion[0] = expansion[1] = expansion[3] = free;
        // The point's matrix in model axes (an orthotropic material turned from its own axes).
        updatePointConstitutiveMatrix(&view, p);
        int16_t size = type == elementPlaneStrain ? 4 : rows;
        double stress[6] = {};
        for (int16_t i = 0; i < size; ++i)
            for (int16_t j = 0; j < size; ++j) stress[i] += modulusFactor * pointTangentMatrix[i][j] * expansion[j];
        for (int32_t k = 0; k < element->nodeCount; ++k)
            for (int16_t c = 0; c < dimension; ++c) {
                double sum = 0.0;
                for (int16_t r = 0; r < rows; ++r) sum += data[r * columns + k * dimension + c] * stress[r];
                element->nodes[k]->loadSlots[c] += sum * volume;
            }
    }
}
