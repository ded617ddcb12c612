// Pore pressures of seepage results and imported states, and seepage forces.
// A coupled seepage-structural run hands the seepage pass's pore pressures to the
// elements and loads the skeleton by each element's mean gradient of total head.
// Outside a coupled pass a structural run takes its pore pressures from the stage's
// water-table record (imported values or a drawn table) or, in consolidation, from the
// depth below the top of the model.
// In effective-stress runs the soil below the phreatic surface weighs its buoyant weight.
#include "analysis/recovery/pore_pressures.h"

#include "analysis/elements/destroyed_elements.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/point_jacobians.h"
#include "analysis/elements/element_preparation.h"
#include "attributes/records/property_kinds.h"
#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/seepage_slope.h"
#include "attributes/records/area_volume_loads.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/property_set_records.h"
#include "geometry/point_location.h"
#include "model/stage_table.h"
#include "geometry/vector_math.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

uint8_t initialPorePressuresImported = 0;
double* importedPorePressures = nullptr;
int32_t importedPorePressureCount = 0;

namespace {

template <typename Visit>
void forEachMeshElement(Visit visit) {
    if (analysisSettings.analysisDimension == 3) {
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            VolumeMesh* mesh = modelTables.volumeMeshTable[v];
            for (int32_t e = 0; mesh && e < mesh->elementCount; ++e) visit(mesh->elements[e]);
        }
        return;
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; mesh && e < mesh->elementCount; ++e) visit(mesh->elements[e]);
    }
}

}  // namespace

void setImportedPorePressures(const double* values, int32_t count) {
    freeBlock(importedPorePressures);
    importedPorePressures = nullptr;
    importedPorePressureCount = count > 0 ? count : 0;
    if (count > 0) {
        importedPorePressures = allocateArray<double>(count);
        std::copy(values, values + count, importedPorePressures);
    }
}

double reversePorePressureSign(double value) { return -value; }

double getNodePorePressureFromWaterLevel(const Node* node) {
    const FieldConditionSet* set = node ? node->fieldSetC : nullptr;
    if (!set || isEmptyFieldConditionSet(set)) return 0.0;
    double p = 0.0;
    if (set->kind == porePressureUniformKind) {
        p = set->values[0];
    } else {
        const double v1 = set->values[0], v2 = set->values[1], h1 = set->values[2], h2 = set->values[3];
        const double d = h2 - h1;
        if (std::fabs(d) >= 1e-6) {
            const double t = (node->coordinates[verticalAxis] - h1) / d;
            p = (1 - t) * v1 + t * v2;
            // No value of the other sign than the end value that dominates.
            const double dominant = std::fabs(v1) > std::fabs(v2) ? v1 : v2;
            if (p * dominant < 0) p = 0.0;
        }
    }
    return reversePorePressureSign(p);
}

double computePorePressureFromHead(const Node* node, double head) {
    return (head - node->coordinates[verticalAxis] + zeroHeadReferenceLevel) * fluidUnitWeight;
}

void visitMeshElements(void (*visit)(Element*, void*), void* context) {
    forEachMeshElement([&](Element* element) { visit(element, context); });
}

int32_t countElementNodeEntries() {
    int32_t count = 0;
    forEachMeshElement([&](const Element* element) { count += element ? element->nodeCount : 0; });
    return count;
}

bool distributeImportedPorePressures() {
    if (!importedPorePressures || importedPorePressureCount <= 0) {
        reportNotice("Improperly defined imported porepressure data");
        return false;
    }
    if (importedPorePressureCount != countElementNodeEntries()) {
        reportNotice("Miss matching imported porepressure data");
        return false;
    }
    int32_t at = 0;
    forEachMeshElement([&](Element* element) {
        if (!element) return;
        if (!element->nodalPorePressures) element->nodalPorePressures = allocateArray<double>(element->nodeCount);
        // Barriers and unassigned elements hold no water; their slots are used up all the same.
        bool dry = isBarrierOrUnassignedProperty(element, 1);
        for (int32_t k = 0; k < element->nodeCount; ++k, ++at)
            element->nodalPorePressures[k] = dry ? 0.0 : importedPorePressures[at];
    });
    return true;
}

namespace {

// The element's library view over its own nodes, ready for its integration points;
// false for an element without a set or with more nodes than a library element.
bool prepareSeepageView(Element* element, LibraryElement& view, LibraryNode* nodes) {
    const PropertySet* set = getPropertySetInCurrentStage(element);
    int16_t n = element->nodeCount;
    if (!set || n > 27) return false;
    for (int16_t k = 0; k < n; ++k) std::copy(element->nodes[k]->coordinates, element->nodes[k]->coordinates + 3, nodes[k].coordinates);
    view.nodeCount = n;
    view.nodes = nodes;
    view.links = element;
    resolveLibraryElement(&view);
    prepareElementConstitutiveData(&view, 0, 1);
    return true;
}

int16_t spatialDimension() { return analysisSettings.analysisDimension == 3 ? 3 : 2; }

// Mean over the element's points of the gradient of total head, h = p / gamma_w + elevation.
bool meanHeadGradient(Element* element, double* gradient) {
    LibraryElement view{};
    LibraryNode nodes[27] = {};
    if (!element->nodalPorePressures || fluidUnitWeight == 0.0 || !prepareSeepageView(element, view, nodes)) return false;
    int16_t dimension = spatialDimension(), points = integrationPointTable.rulePointCount;
    for (int16_t d = 0; d < dimension; ++d) gradient[d] = 0.0;
    for (int16_t p = 0; p < points; ++p) {
        double J[3][3], Jinv[3][3];
        evaluateIntegrationPoint(&view, p, J, Jinv);
        const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[p];
        for (int16_t k = 0; k < element->nodeCount; ++k)
            for (int16_t d = 0; d < dimension; ++d) {
                double derivative = 0.0;
                for (int16_t e = 0; e < dimension; ++e) derivative += Jinv[d][e] * record.entries[k][1 + e];
                gradient[d] += derivative * element->nodalPorePressures[k] / fluidUnitWeight / points;
            }
    }
    clearConstitutiveCache();
    if (verticalAxis >= 0 && verticalAxis < dimension) gradient[verticalAxis] += 1.0;
    return points > 0;
}

}  // namespace

uint8_t coupledSeepageForcesOn = 0;

void takeSeepagePorePressuresIntoElements() {
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        if (!element || element->nodeCount <= 0) continue;
        // Plates and shells have no pores: a pressure would load their bending DOFs with
        // seepage forces and, where there is none, the upward pull of the elevation head.
        const PropertySet* set = getPropertySetInCurrentStage(element);
        if (set && isPlateOrShellType(set->elementType)) {
            freeBlock(element->nodalPorePressures);
            element->nodalPorePressures = nullptr;
            continue;
        }
        if (!element->nodalPorePressures) element->nodalPorePressures = allocateArray<double>(element->nodeCount);
        for (int32_t k = 0; k < element->nodeCount; ++k) element->nodalPorePressures[k] = element->nodes[k]->seepageValue;
    }
}

void releaseElementPorePressures() {
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        if (!element) continue;
        freeBlock(element->nodalPorePressures);
        element->nodalPorePressures = nullptr;
    }
}

namespace {

// The pressures each element's structure last took in a staged coupled run.
std::unordered_map<const Element*, std::vector<double>> referencePressures;

// Calls visit with the element's kept reference pressures in place of its own, if it has any.
template <typename Visit>
void withReferencePressures(Element* element, Visit visit) {
    auto found = referencePressures.find(element);
    if (found == referencePressures.end() || !element->nodalPorePressures ||
        found->second.size() != (size_t)element->nodeCount)
        return;
    double* own = element->nodalPorePressures;
    element->nodalPorePressures = found->second.data();
    visit();
    element->nodalPorePressures = own;
}

}  // namespace

void keepCoupledReferencePressures() {
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!element) continue;
        if (isElementDestroyed(element) || !element->nodalPorePressures) {
            referencePressures.erase(element);
            continue;
        }
        referencePressures[element].assign(element->nodalPorePressures, element->nodalPorePressures + element->nodeCount);
    }
}

void setCoupledReferencePressures(const Element* element, const double* pressures) {
    if (pressures) referencePressures[element].assign(pressures, pressures + element->nodeCount);
    else referencePressures.erase(element);
}

void clearCoupledReferencePressures() { referencePressures.clear(); }

void addCoupledSeepageForces() {
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        // Elements a stage leaves out take no part in it.
        if (!element || isUnassignedProperty(element, 1) || isElementDestroyed(element)) continue;
        double gradient[3];
        if (meanHeadGradient(element, gradient)) addElementSeepageForces(element, gradient, fluidUnitWeight);
        // Against a reference only the change since it acts.
        withReferencePressures(element, [&] {
            if (meanHeadGradient(element, gradient)) addElementSeepageForces(element, gradient, -fluidUnitWeight);
        });
    }
}

void addElementSeepageForces(Element* element, const double* gradient, double unitWeight) {
    // The force acts on the soil's area or volume: interfaces, members and springs have
    // none, and integrated as if they had, their flat or line shapes would load the mesh
    // at random.
    const PropertySet* set = getPropertySetInCurrentStage(element);
    if (!set || !(isAreaElementType(set->elementType) || isVolumeElementType(set->elementType))) return;
    LibraryElement view{};
    LibraryNode nodes[27] = {};
    if (!prepareSeepageView(element, view, nodes)) return;
    int16_t n = element->nodeCount, dimension = spatialDimension();
    for (int16_t p = 0; p < integrationPointTable.rulePointCount; ++p) {
        double J[3][3], Jinv[3][3];
        double d = evaluateIntegrationPoint(&view, p, J, Jinv) * integrationPointTable.weights[p];
        const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[p];
        for (int16_t k = 0; k < n; ++k) {
            double w = unitWeight * record.entries[k][0] * d;
            for (int16_t j = 0; j < dimension; ++j) element->nodes[k]->loadSlots[j] -= w * gradient[j];
        }
    }
    clearConstitutiveCache();
}

const WaterTableDefinition* currentStageWaterTableRecord() {
    const WaterTableData& d = waterTable.waterTableData;
    if (!waterTable.waterTableDefined || !d.waterTables || d.waterTableCount <= 0) return nullptr;
    int32_t at = analysisSettings.staged && stageTables.currentStageIndex > 0 ? stageTables.currentStageIndex : 0;
    return &d.waterTables[at < d.waterTableCount ? at : d.waterTableCount - 1];
}

bool waterTableApplied() {
    const WaterTableDefinition* record = currentStageWaterTableRecord();
    return waterTable.waterTableDefined && (!record || record->flagA != 0);
}

double evaluateWaterTableAtPoint(const WaterTableDefinition* record, const double point[3]) {
    WaterLevel level{};
    if (record) {
        level.level = record->level;
        level.curveCount = record->curveCount;
        level.surfaceCount = record->surfaceCount;
        level.curves = const_cast<Curve**>(record->curves);
        level.surfaces = const_cast<SurfaceMesh**>(record->surfaces);
        // Both object kinds list curves in planar models and surface meshes in 3-D solids.
        bool objects = record->kind == waterTableBySelectedObjects || record->kind == waterTableByNewCurves;
        level.kind = objects ? (int16_t)waterLevelCurves : record->kind;
        level.defined = record->kind == waterTableByLevel ||
                        (objects && (record->curveCount > 0 || record->surfaceCount > 0));
    }
    double height = level.defined ? computeLevelHeight(level, point) : computeWaterLevelHeight(point);
    // Outside every level surface there is no water above the point.
    return height > -1e28 ? height : 0.0;
}

int16_t getPorePressureAtPoint(const Element* element, const double point[3], double* pressure) {
    *pressure = 0.0;
    const WaterTableDefinition* record = element ? currentStageWaterTableRecord() : nullptr;
    if (!record) return 0;
    const double height = evaluateWaterTableAtPoint(record, point);
    if (height > 0.0) *pressure = height * fluidUnitWeight;
    return 0;
}

namespace {

// Every element of the current table gets the pressure of each of its nodes.
void setElementPressuresByNode(double (*pressureAt)(const WaterTableDefinition*, const double*),
                               const WaterTableDefinition* record) {
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        if (!element || element->nodeCount <= 0) continue;
        if (!element->nodalPorePressures) element->nodalPorePressures = allocateArray<double>(element->nodeCount);
        for (int32_t k = 0; k < element->nodeCount; ++k)
            element->nodalPorePressures[k] = pressureAt(record, element->nodes[k]->coordinates);
    }
}

double waterTablePressure(const WaterTableDefinition* record, const double* point) {
    return unitWeightOfFluid * evaluateWaterTableAtPoint(record, point);
}

// Consolidation without a water table: the soil is saturated up to the top of the model.
double depthPressure(const WaterTableDefinition*, const double* point) {
    double depth = computeDepthBelowTopSurface(point);
    return depth > -1e28 ? unitWeightOfFluid * depth : 0.0;
}

// A point's pore pressure above this is wet.
constexpr double smallestWetPressure = 1e-6;


}  // namespace

bool transferPorePressuresToElements() {
    // The seepage pass of a coupled run hands its own pore pressures over.
    if (isCoupledSeepageStructuralPass()) return true;
    if (waterTableApplied()) {
        const WaterTableDefinition* record = currentStageWaterTableRecord();
        if (record && record->kind == waterTableImported) {
            setImportedPorePressures(record->reals, record->realCount);
            bool sound = distributeImportedPorePressures();
            setImportedPorePressures(nullptr, 0);
            return sound;
        }
        setElementPressuresByNode(waterTablePressure, record);
        return true;
    }
    if (isGeotechnicalConsolidation()) setElementPressuresByNode(depthPressure, nullptr);
    // Pressures of an earlier run would pass for this model's.
    else releaseElementPorePressures();
    return true;
}

void addImportedPorePressureForces(const WaterTableDefinition* record, double factor) {
    if (!waterTable.waterTableDefined || !record || !record->flagA || record->kind != waterTableImported ||
        record->pointCount <= 0)
        return;
    int16_t dimension = spatialDimension();
    int32_t k = 0;
    // Elements without pore pressure take no force but keep their place in the gradient lists.
    forEachMeshElement([&](Element* element) {
        int32_t at = k++;
        if (!element || !element->nodalPorePressures || isBarrierOrUnassignedProperty(element, 1) || at >= record->pointCount)
            return;
        double g[3] = {0, 0, 0};
        for (int16_t j = 0; j < dimension; ++j) g[j] = record->points[j] ? factor * record->points[j][at] : 0.0;
        addElementSeepageForces(element, g, unitWeightOfFluid);
    });
}

namespace {

// The body force weighs the soil by its unit weight; a wet point weighs its saturated
// unit weight less the fluid's, so it is lighter by this, per volume.
double wetLightening(const PropertySet* set) {
    const ParameterPair& weight = set->parameters.unitWeight;
    return fluidUnitWeight + weight[0] - (set->dryValuesPresent ? weight[1] : weight[0]);
}

// Adds d times the volume of every wet point of the element to its nodes' slots along up.
void addWetPointLoads(Element* element, const PropertySet* set, int16_t up, double d) {
    LibraryElement view{};
    LibraryNode nodes[27] = {};
    if (!prepareSeepageView(element, view, nodes)) return;
    double t = set->elementType == elementPlaneStress ? set->parameters.thickness[0] : 1.0;
    int16_t n = element->nodeCount;
    for (int16_t p = 0; p < integrationPointTable.rulePointCount; ++p) {
        const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[p];
        double pressure = 0.0, radius = 0.0;
        for (int16_t k = 0; k < n; ++k) {
            pressure += record.entries[k][0] * element->nodalPorePressures[k];
            radius += record.entries[k][0] * element->nodes[k]->coordinates[0];
        }
        if (pressure <= smallestWetPressure) continue;
        double J[3][3], Jinv[3][3];
        double volume = evaluateIntegrationPoint(&view, p, J, Jinv) * integrationPointTable.weights[p] * t;
        if (set->elementType == elementAxisymmetric) volume *= twoPi * std::fabs(radius);
        for (int16_t k = 0; k < n; ++k) element->nodes[k]->loadSlots[up] += d * record.entries[k][0] * volume;
    }
    clearConstitutiveCache();
}

}  // namespace

void addElementCoupledLoads(Element* element) {
    double gradient[3];
    if (!element || isUnassignedProperty(element, 1)) return;
    if (meanHeadGradient(element, gradient)) addElementSeepageForces(element, gradient, fluidUnitWeight);
    const PropertySet* set = getPropertySetInCurrentStage(element);
    int16_t up = analysisSettings.gravityDirection;
    if (!analysisSettings.effectiveStressAnalysis || !set || !isContinuumType(set->elementType) ||
        !element->nodalPorePressures || up < 0 || up > 2)
        return;
    addWetPointLoads(element, set, up, wetLightening(set));
}

void addSaturationChangeLoads() {
    if (!hasPorePressureCoupling() || !analysisSettings.effectiveStressAnalysis) return;
    int16_t up = analysisSettings.gravityDirection;
    if (up < 0 || up > 2) return;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        const PropertySet* set = element ? getPropertySetInCurrentStage(element) : nullptr;
        if (!set || !isContinuumType(set->elementType) || !element->nodalPorePressures || isElementDestroyed(element)) continue;
        double d = wetLightening(set);
        addWetPointLoads(element, set, up, d);
        // Against a reference only the points wet since count.
        withReferencePressures(element, [&] { addWetPointLoads(element, set, up, -d); });
    }
}
