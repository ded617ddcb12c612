// Pore pressures of structural steps: steady pressures from the water level or the
// imported state, excess pressures from the pore-pressure degrees of freedom of
// consolidation runs or from the stresses of undrained soil, written per element node
// and per mesh element node.
// LEAST: the undrained excess pressures take the whole stress of the step; the change
// since the previous output step of a coupled run is not kept.
#include "analysis/recovery/pore_pressure_recovery.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/recovery/nodal_smoothing.h"
#include "analysis/recovery/pore_pressures.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/seepage_slope.h"
#include "attributes/records/area_volume_loads.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_groups.h"

#include <cmath>

#include <unordered_map>
#include <vector>

namespace {

// A steady pressure at or below this counts as above the water.
constexpr double dryPressure = 1e-6;

struct PressureTables {
    std::vector<double> total, excess;   // per element-node slot
    std::vector<uint8_t> takesPart;      // per element
};

// The excess pore pressure of every equation-model node: the value of its pressure
// degree of freedom, 0 where it has none. The flow rows solve for the pressure with the
// sign of a tension, so a compressed soil's excess pressure is its negative.
std::vector<double> nodeExcessPressures() {
    std::vector<double> excess(equationModel.nodeCount, 0.0);
    std::vector<uint8_t> carries(equationModel.nodeCount, 0);
    for (int32_t e = 0; e < equationModel.elementCount; ++e) {
        if (getElementDofPerNodeExtra(e) <= getElementDofPerNode(e)) continue;
        const int32_t* list = equationModel.elementNodes + equationModel.elementNodeStart[e];
        for (int32_t j = 0; j < getElementNodeCount(e); ++j) carries[list[j]] = 1;
    }
    for (int32_t n = 0; n < equationModel.nodeCount && solveState.loadVector; ++n) {
        // The pressure is the node's last component, past its structural ones.
        int16_t word = getNodeDofWord(n);
        if (carries[n] && word > 0) excess[n] = -solveState.loadVector[getNodeFirstDofPosition(n) + word - 1];
    }
    return excess;
}

bool isRecoveredElement(const Element* element) {
    return element && !isElementDestroyed(element) && !isUnassignedProperty(element, 1) &&
           getPropertySetInCurrentStage(element);
}

void fillConsolidationPressures(PressureTables& t) {
    std::vector<double> nodeExcess = nodeExcessPressures();
    bool levelDefined = waterLevel.defined != 0;
    double steady[27];
    for (int32_t e = 0; e < modelTables.elementCount && e < equationModel.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!isRecoveredElement(element) || element->nodeCount > 27) continue;
        computeNodalHydrostaticPressures(element, steady);
        const int32_t* list = equationModel.elementNodes + equationModel.elementNodeStart[e];
        int32_t at = elementNodeSlotStart[e];
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            // Without a water level the whole soil is taken as saturated; with one, the
            // soil above it carries no excess pressure.
            double excess = !levelDefined || steady[k] > dryPressure ? nodeExcess[list[k]] : 0.0;
            t.excess[at + k] = excess > 0.0 ? excess : 0.0;
            t.total[at + k] = steady[k] + t.excess[at + k];
        }
        t.takesPart[e] = 1;
    }
}

// Undrained soil above the water level takes part in the excess pressure down to the
// capillary limit L (a negative pressure), falling linearly to 0 there.
double capillaryFactor(double steady, double limit) {
    if (steady >= 0.0) return 1.0;
    if (steady < limit) return 0.0;
    return (limit - steady) / limit;
}

bool isUndrainedSet(const PropertySet* set) { return isGeotechnicalDrainedUndrained() && set->drainageFlag; }

double capillaryLimit(const PropertySet* set) { return -unitWeightOfFluid * set->parameters.maxCapillaryHead[0]; }

// The element's undrained excess pressures from the smoothed principal stresses at its
// nodes; false for sets that drain.
bool undrainedExcess(int32_t e, const PropertySet* set, const double* steady, const ElementNodeTable& principal,
                     double* excess) {
    const Element* element = modelTables.elementTable[e];
    if (!isUndrainedSet(set) || !principal.components) return false;
    int16_t count = set->elementType == elementSolid ? 3 : 2;
    if (principal.componentCount < count) return false;
    double limit = capillaryLimit(set);
    for (int32_t k = 0; k < element->nodeCount; ++k) {
        double change[3] = {0.0, 0.0, 0.0};
        for (int16_t c = 0; c < count; ++c) change[c] = elementNodeValues(principal, c, e)[k];
        double factor = capillaryFactor(steady[k], limit);
        excess[k] = factor > 0.0 ? factor * computeUndrainedPorePressure(set, change) : 0.0;
    }
    return true;
}

// Drained runs under a water table: the steady pressures; undrained sets of
// drained/undrained runs add their excess pressures, averaged between the undrained
// elements at shared nodes, never negative, and the total not below the capillary limit.
void fillSteadyPressures(PressureTables& t, const ElementNodeTable& principal) {
    double steady[27];
    struct Share {
        double sum = 0.0;
        int32_t count = 0;
    };
    std::unordered_map<const Node*, Share> shares;
    std::vector<uint8_t> undrained(modelTables.elementCount, 0);
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!isRecoveredElement(element) || element->nodeCount > 27) continue;
        const PropertySet* set = getPropertySetInCurrentStage(element);
        if (set->elementType != analysisSettings.activeAnalysisKind) continue;
        computeNodalHydrostaticPressures(element, steady);
        int32_t at = elementNodeSlotStart[e];
        for (int32_t k = 0; k < element->nodeCount; ++k) t.total[at + k] = steady[k];
        t.takesPart[e] = 1;
        if (!undrainedExcess(e, set, steady, principal, &t.excess[at])) continue;
        undrained[e] = 1;
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            Share& share = shares[element->nodes[k]];
            share.sum += t.excess[at + k];
            ++share.count;
        }
    }
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        if (!undrained[e]) continue;
        const Element* element = modelTables.elementTable[e];
        double limit = capillaryLimit(getPropertySetInCurrentStage(element));
        int32_t at = elementNodeSlotStart[e];
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            const Share& share = shares[element->nodes[k]];
            double excess = share.sum / share.count;
            t.excess[at + k] = excess > 0.0 ? excess : 0.0;
            t.total[at + k] = std::fmax(t.total[at + k] + t.excess[at + k], limit);
        }
    }
}

struct SlotSource {
    const PressureTables* tables;
    std::vector<int32_t> slotElement;
};

double slotValue(int32_t component, int32_t index, bool* widens, void* context) {
    const SlotSource& s = *static_cast<const SlotSource*>(context);
    *widens = s.tables->takesPart[s.slotElement[index]] != 0;
    return component == 0 ? s.tables->total[index] : s.tables->excess[index];
}

struct MeshSource {
    std::vector<double> totals;
};

// The mesh-order block keeps the range table it starts with.
double meshValue(int32_t, int32_t index, bool* widens, void* context) {
    *widens = false;
    return static_cast<const MeshSource*>(context)->totals[index];
}

struct MeshWalk {
    const PressureTables* tables;
    std::unordered_map<const Element*, int32_t> index;   // element-table position
    MeshSource* out;
};

void appendElementTotals(Element* element, void* context) {
    MeshWalk& walk = *static_cast<MeshWalk*>(context);
    auto found = walk.index.find(element);
    int32_t e = found == walk.index.end() ? -1 : found->second;
    for (int32_t k = 0; element && k < element->nodeCount; ++k)
        walk.out->totals.push_back(e >= 0 ? walk.tables->total[elementNodeSlotStart[e] + k] : 0.0);
}

}  // namespace

void computeNodalHydrostaticPressures(const Element* element, double* out) {
    // The seepage pass of a coupled run, not the water level, gives its pore pressures.
    bool seepagePass = isCoupledSeepageStructuralPass();
    for (int32_t k = 0; k < element->nodeCount; ++k) {
        out[k] = 0.0;
        if (seepagePass || (waterTable.waterTableDefined && element->nodalPorePressures)) {
            // The seepage pass's, or those the run took from the water-table record.
            out[k] = element->nodalPorePressures ? element->nodalPorePressures[k] : 0.0;
        } else if (waterTable.waterTableDefined && !waterTableApplied()) {
            // A water table left out of the solution leaves the soil dry.
        } else if (waterLevel.defined) {
            double height = computeWaterLevelHeight(element->nodes[k]->coordinates);
            // Outside every level surface there is no water above the point.
            out[k] = height > -1e28 ? unitWeightOfFluid * height : 0.0;
        } else if (element->nodalPorePressures) {
            out[k] = element->nodalPorePressures[k];
        }
    }
}

double computeUndrainedPorePressure(const PropertySet* set, double* change) {
    // a = (A - 1/3) / sqrt 2: A = 1/3 is the elastic, purely volumetric response.
    constexpr double oneThird = 1.0 / 3.0;
    const PropertyParameters& p = set->parameters;
    double a = std::fmax((p.poreFactorA[0] - oneThird) / std::sqrt(2.0), 0.0);
    double s1 = change[0], s2 = change[1];
    switch (set->elementType) {
    case elementPlaneStress:
        return -(s1 + s2) / 3.0 + a * std::sqrt(s1 * s1 + (s1 - s2) * (s1 - s2) + s2 * s2);
    case elementPlaneStrain:
    case elementAxisymmetric:
        change[2] = (s1 + s2) * p.poissonXY[0];
        [[fallthrough]];
    case elementSolid: {
        double s3 = change[2];
        double shear = std::sqrt((s1 - s2) * (s1 - s2) + (s2 - s3) * (s2 - s3) + (s3 - s1) * (s3 - s1));
        return -(s1 + s2 + p.poreFactorB[0] * s3) / 3.0 + a * shear;
    }
    default:
        return 0.0;
    }
}

bool recoverPorePressures(const ElementNodeTable& principalStresses) {
    bool consolidation = isGeotechnicalConsolidation();
    if (!consolidation && !hasPorePressureCoupling()) return true;
    if (!elementNodeSlotStart) return true;
    PressureTables t;
    t.total.assign(elementNodeSlotCount, 0.0);
    t.excess.assign(elementNodeSlotCount, 0.0);
    t.takesPart.assign(modelTables.elementCount + 1, 0);
    if (consolidation) fillConsolidationPressures(t);
    else fillSteadyPressures(t, principalStresses);
    SlotSource slots{&t, std::vector<int32_t>(elementNodeSlotCount + 1, modelTables.elementCount)};
    for (int32_t e = 0; e < modelTables.elementCount; ++e)
        for (int32_t s = elementNodeSlotStart[e]; s < elementNodeSlotStart[e + 1]; ++s) slots.slotElement[s] = e;
    bool doubles = resultPrecisionOption != 0;
    if (!writeResultGroupBlock(resultPorePressures, 2, elementNodeSlotCount, 1, resultAtElementNodes, doubles, false,
                               slotValue, &slots))
        return false;
    MeshSource mesh;
    MeshWalk walk{&t, {}, &mesh};
    for (int32_t e = 0; e < modelTables.elementCount; ++e) walk.index[modelTables.elementTable[e]] = e;
    visitMeshElements(appendElementTotals, &walk);
    if (mesh.totals.empty()) return true;
    return writeResultGroupBlock(resultMeshPorePressures, 1, (int32_t)mesh.totals.size(), 1, resultAtElementNodes,
                                 doubles, false, meshValue, &mesh);
}
