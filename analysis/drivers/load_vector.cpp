// Global load vector. Only the structural static modes have all their parts here:
// the load sets (or the first combination) and the prescribed displacements.
// Staged runs take each object's loads in the first stage that holds it, with the
// forces released by the elements the stage before removed.
#include "analysis/drivers/load_vector.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/elements/line_elements.h"
#include "analysis/elements/member_loads.h"
#include "analysis/recovery/pore_pressures.h"
#include "analysis/drivers/seepage_slope.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/skyline_solver.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/staged_construction.h"
#include "analysis/drivers/traveling_load_run.h"
#include "analysis/drivers/unit_load_cases.h"
#include "analysis/elements/traveling_loads.h"
#include "attributes/records/load_combinations.h"
#include "attributes/records/nodal_loads.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"

#include <algorithm>

int16_t currentLoadMode = 0;

namespace {

// The member results of trusses and frames are sized before the member loads add
// their fixed-end forces.
void prepareLineElementResults() {
    numberLineElementsAndNodes();
    allocateLineElementResultArrays();
    clearLineElementResultArrays();
}

// The record's imported pore pressures into the elements; false when it has none.
bool takeRecordPorePressures(const WaterTableDefinition* record) {
    if (!waterTable.waterTableDefined || !record || !record->flagA || record->kind != waterTableImported) return false;
    setImportedPorePressures(record->reals, record->realCount);
    bool sound = distributeImportedPorePressures();
    setImportedPorePressures(nullptr, 0);
    return sound;
}

// A stage solves only its change: its seepage forces less those of the stage before.
void addStagePorePressureForceChange() {
    int16_t s = stageTables.currentStageIndex;
    if (s > 0 && s - 1 < stageTables.stageCount) {
        Stage* kept = stageTables.currentStage;
        stageTables.currentStageIndex = (int16_t)(s - 1);
        stageTables.currentStage = stageTables.stageTable[s - 1];
        const WaterTableDefinition* before = currentStageWaterTableRecord();
        if (takeRecordPorePressures(before)) addImportedPorePressureForces(before, -1.0);
        stageTables.currentStageIndex = s;
        stageTables.currentStage = kept;
    }
    const WaterTableDefinition* now = currentStageWaterTableRecord();
    if (takeRecordPorePressures(now)) addImportedPorePressureForces(now, 1.0);
}

// The load sets, or combination 1 when combinations are on and defined; a nonlinear run
// of the combinations one by one takes the one it is solving.
void convertLoadSetsOrCombination(bool staged = false) {
    prepareLineElementResults();
    clearNodalLoads();
    int16_t c = isNonlinearLoadCombination() && currentCombinationIndex > 0 &&
                        currentCombinationIndex < attributeSetTables.loadCombinationCount
                    ? currentCombinationIndex
                    : 0;
    if (hasLoadCombinations()) computeCombinationNodalLoads(attributeSetTables.loadCombinations[c]);
    else computeNodalLoads(0);
    if (coupledSeepageForcesOn) {
        addCoupledSeepageForces();
        addSaturationChangeLoads();
    } else if (staged) {
        addStagePorePressureForceChange();
    } else {
        addImportedPorePressureForces(currentStageWaterTableRecord(), 1.0);
    }
}

bool isBeamInterface(const Element* element) {
    const PropertySet* set = getPropertySetInCurrentStage(element);
    return set && set->elementType == elementBeamInterface;
}

}  // namespace

void equalizeBeamInterfaceNodalLoads() {
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!isBeamInterface(element) || element->nodeCount <= 0) continue;
        for (int16_t c = 0; c < analysisSettings.analysisDimension && c < 3; ++c) {
            double mean = 0.0;
            for (int32_t k = 0; k < element->nodeCount; ++k) mean += element->nodes[k]->loadSlots[c];
            mean /= element->nodeCount;
            for (int32_t k = 0; k < element->nodeCount; ++k) element->nodes[k]->loadSlots[c] = mean;
        }
    }
}

void addNodalLoadsToLoadVector() {
    if (!solveState.loadVector || !solveState.nodeFirstDofPositions) return;
    equalizeBeamInterfaceNodalLoads();
    for (int32_t i = 0; i < modelTables.nodeCount && i < equationModel.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        if (node->dofCount <= 0 || isNodeOrphanedByDestruction(i)) continue;
        addNodeLoadsToVector(node, solveState.loadVector, solveState.nodeFirstDofPositions[i], getNodeDofCount(node));
    }
}

void convertLoadCombinationCase(int16_t c) {
    clearNodeLoadSlots();
    clearFixedEndForces();
    memberLoadCase = c;
    computeCombinationNodalLoads(attributeSetTables.loadCombinations[c]);
    keepCaseFixedEndForces(c);
    memberLoadCase = -1;
}

void convertTravelingLoadCase(int32_t c) {
    convertLoadSetsOrCombination();
    applyTravelingLoadsAsMemberLoads(travelingShiftOfPosition(c));
}

void assembleNodalLoadVector() {
    if (!solveState.loadVector) return;
    std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
    addNodalLoadsToLoadVector();
}

void buildLoadVector(int16_t mode, double time) {
    currentLoadMode = mode;
    // Heat and seepage vectors have their own builders.
    if (!isStructuralAnalysis() && !isFluidAnalysis()) return;
    switch (mode) {
    case loadModeSilentStatic: case loadModeStatic: case loadModeDynamic: case loadModeTimeHistory:
        // Dynamic runs set the sets' current magnitudes for the step's time first.
        convertLoadSetsOrCombination();
        travelingLoadRun.ownPieceCount = memberLoadPieceCount;
        // A traveling load stands where its speed has taken it by the step's time.
        if ((mode == loadModeDynamic || mode == loadModeTimeHistory) && isTravelingLoadInDynamicRun())
            applyTravelingLoadsAsMemberLoads(travelingPositionAtTime(time));
        assembleNodalLoadVector();
        applyPrescribedDisplacements(1.0);
        break;
    case loadModeLoadCases:
        // Member loads of every case stay, each tagged with its case, for the diagrams.
        prepareLineElementResults();
        clearMemberLoadPieces();
        clearCasePrescribedAxialForces();
        for (int32_t c = 0; c < solveState.multiLoadCaseCount && c < attributeSetTables.loadCombinationCount; ++c) {
            convertLoadCombinationCase((int16_t)c);
            assembleNodalLoadVector();
            if (solveState.loadCaseVectors && solveState.loadCaseVectors[c])
                std::copy(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, solveState.loadCaseVectors[c]);
        }
        applyPrescribedDisplacements(1.0);
        break;
    case loadModeInfluence:
        // One case per station of the unit load, nothing else loaded.
        prepareLineElementResults();
        for (int32_t c = 0; c < solveState.multiLoadCaseCount && c < (int32_t)unitLoadRun.stations.size(); ++c) {
            applyUnitLoadCase(c);
            assembleNodalLoadVector();
            if (solveState.loadCaseVectors && solveState.loadCaseVectors[c])
                std::copy(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, solveState.loadCaseVectors[c]);
        }
        clearNodalLoads();
        break;
    case loadModeMovingLoad:
        for (int32_t c = 0; c < solveState.multiLoadCaseCount && c < (int32_t)travelingLoadRun.positions.value.size(); ++c) {
            convertTravelingLoadCase(c);
            assembleNodalLoadVector();
            if (solveState.loadCaseVectors && solveState.loadCaseVectors[c])
                std::copy(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, solveState.loadCaseVectors[c]);
        }
        applyPrescribedDisplacements(1.0);
        break;
    case loadModeStaged:
        // Each stage's water table gives the elements their pore pressures.
        transferPorePressuresToElements();
        convertLoadSetsOrCombination(true);
        addExcavationForceIncrements();
        assembleNodalLoadVector();
        applyPrescribedDisplacements(1.0);
        break;
    case loadModeInSituStress:
        // A trial of the stage's loads: none is marked as applied.
        transferPorePressuresToElements();
        convertLoadSetsOrCombination(true);
        previewExcavationForceIncrements();
        assembleNodalLoadVector();
        applyPrescribedDisplacements(1.0);
        break;
    default: break;   // the drivers of the other modes do not exist yet
    }
}
