// Global load vector. Only the structural static modes have all their parts here:
// the load sets (or the first combination) and the prescribed displacements.
// Staged runs take each object's loads in the first stage that holds it, with the
// forces released by the elements the stage before removed.
#include "analysis/load_vector.h"

#include "analysis/analysis_control.h"
#include "analysis/destroyed_elements.h"
#include "analysis/equation_model.h"
#include "analysis/line_elements.h"
#include "analysis/member_loads.h"
#include "analysis/pore_pressures.h"
#include "analysis/seepage_slope.h"
#include "analysis/skyline_solver.h"
#include "analysis/solution_storage.h"
#include "analysis/staged_construction.h"
#include "attributes/load_combinations.h"
#include "attributes/nodal_loads.h"
#include "attributes/property_set_records.h"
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
    if (!waterTableDefined || !record || !record->flagA || record->kind != waterTableImported) return false;
    setImportedPorePressures(record->reals, record->realCount);
    bool sound = distributeImportedPorePressures();
    setImportedPorePressures(nullptr, 0);
    return sound;
}

// A stage solves only its change: its seepage forces less those of the stage before.
void addStagePorePressureForceChange() {
    int16_t s = currentStageIndex;
    if (s > 0 && s - 1 < stageCount) {
        Stage* kept = currentStage;
        currentStageIndex = (int16_t)(s - 1);
        currentStage = stageTable[s - 1];
        const WaterTableDefinition* before = currentStageWaterTableRecord();
        if (takeRecordPorePressures(before)) addImportedPorePressureForces(before, -1.0);
        currentStageIndex = s;
        currentStage = kept;
    }
    const WaterTableDefinition* now = currentStageWaterTableRecord();
    if (takeRecordPorePressures(now)) addImportedPorePressureForces(now, 1.0);
}

// The load sets, or combination 1 when combinations are on and defined.
void convertLoadSetsOrCombination(bool staged = false) {
    prepareLineElementResults();
    clearNodalLoads();
    if (hasLoadCombinations()) computeCombinationNodalLoads(loadCombinations[0]);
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
    if (!loadVector || !nodeFirstDofPositions) return;
    equalizeBeamInterfaceNodalLoads();
    for (int32_t i = 0; i < modelTables.nodeCount && i < equationModel.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        if (node->dofCount <= 0 || isNodeOrphanedByDestruction(i)) continue;
        addNodeLoadsToVector(node, loadVector, nodeFirstDofPositions[i], getNodeDofCount(node));
    }
}

void convertLoadCombinationCase(int16_t c) {
    clearNodeLoadSlots();
    clearFixedEndForces();
    memberLoadCase = c;
    computeCombinationNodalLoads(loadCombinations[c]);
    keepCaseFixedEndForces(c);
    memberLoadCase = -1;
}

void assembleNodalLoadVector() {
    if (!loadVector) return;
    std::fill(loadVector, loadVector + systemVectorLength, 0.0);
    addNodalLoadsToLoadVector();
}

void buildLoadVector(int16_t mode, double) {
    currentLoadMode = mode;
    // Heat and seepage vectors have their own builders.
    if (!isStructuralAnalysis() && !isFluidAnalysis()) return;
    switch (mode) {
    case loadModeSilentStatic: case loadModeStatic: case loadModeDynamic: case loadModeTimeHistory:
        // Dynamic runs set the sets' current magnitudes for the step's time first.
        convertLoadSetsOrCombination();
        assembleNodalLoadVector();
        applyPrescribedDisplacements(1.0);
        break;
    case loadModeLoadCases:
        // Member loads of every case stay, each tagged with its case, for the diagrams.
        prepareLineElementResults();
        clearMemberLoadPieces();
        for (int32_t c = 0; c < multiLoadCaseCount && c < loadCombinationCount; ++c) {
            convertLoadCombinationCase((int16_t)c);
            assembleNodalLoadVector();
            if (loadCaseVectors && loadCaseVectors[c])
                std::copy(loadVector, loadVector + systemVectorLength, loadCaseVectors[c]);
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
