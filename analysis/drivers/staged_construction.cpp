// The staged construction driver. The tables keep the whole model throughout: a stage is
// put in hand by flagging the elements outside it as removed (their lone nodes then get
// no equations), so every result block of a stage has the whole model's layout and the
// nodes and elements outside the stage read as zeros.
#include "analysis/drivers/staged_construction.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/options/analysis_options.h"
#include "analysis/elements/bar_anchor_elements.h"
#include "analysis/constitutive/depth_variation.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/elements/embedded_members.h"
#include "analysis/elements/element_nodal_forces.h"
#include "analysis/solvers/equation_model.h"
#include "attributes/records/element_types.h"
#include "analysis/recovery/point_recovery.h"
#include "analysis/recovery/pore_pressures.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/line_elements.h"
#include "analysis/drivers/linear_static_driver.h"
#include "analysis/drivers/load_vector.h"
#include "analysis/drivers/model_snapshot.h"
#include "analysis/recovery/nodal_extrapolation.h"
#include "analysis/recovery/nodal_reactions.h"
#include "analysis/recovery/nodal_smoothing.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/solvers/sparse_solver.h"
#include "analysis/solvers/worker_tasks.h"
#include "analysis/options/solution_status_window.h"
#include "analysis/drivers/stage_result_files.h"
#include "analysis/drivers/staged_consolidation.h"
#include "analysis/options/step_table_dialogs.h"
#include "analysis/constitutive/yield_functions.h"
#include "attributes/records/area_volume_loads.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/loads.h"
#include "attributes/records/nodal_loads.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "geometry/geometry_kernel.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_writer.h"
#include "model/stage_object_lists.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "model/stage_view_marks.h"
#include "model/work_lists.h"
#include "platform/reporting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr int16_t slotsPerNode = 7;
// Heads the shapes of a geometric-nonlinear run's end record (counts are never negative).
constexpr double shapeBlockMarker = -1.0;
// Heads the embedded members' force totals, behind everything else (older records end
// without them).
constexpr double embeddedBlockMarker = -2.0;
// What precedes an element's end-force totals in the record: none, a member's 12 end
// forces or an anchor's force.
constexpr double endTotalsNone = 0.0, endTotalsOfMember = 1.0, endTotalsOfAnchor = 2.0;

struct NodeState {
    double total[slotsPerNode];
    double stageEnd[slotsPerNode];
    // The displacement from the initial geometry, which "Clear displacements" keeps: the
    // shape a geometric-nonlinear stage goes on from.
    double shape[slotsPerNode];
    double reaction[slotsPerNode];      // the nodal forces of the stages so far, as stored
    double support[slotsPerNode];       // what a support carries since it began to hold
    uint8_t restrained;                 // DOFs held by a support in the last stage solved
};

struct ElementStresses {
    std::vector<double> points;     // points x stride, as the recovery rows hold them
    std::vector<double> nodes;      // components x nodes
    int16_t components = 0;
};

struct ReleasedForce {
    int16_t stage;                  // the stage at whose end it was released
    uint8_t applied;
    double values[6];
};

bool runActive = false;
// An elasto-plastic stage recovers the continua's points' whole stresses, not the stage's
// change; its plates and shells, elastic, still recover their change.
bool pointStressesAreTotals = false;
// The unloading ratio of each point of the current stage's elements, while ready.
std::unordered_map<const Element*, std::vector<float>> unloadingRatios;
bool unloadingRatiosReady = false;
// The unloading flag of each point the stage's trial unloads from its strength.
std::unordered_map<const Element*, std::vector<uint8_t>> unloadingFlags;
double largestTrialDisplacement = 0.0;

ModelSnapshot* stagedBaseSnapshot = nullptr;
std::vector<NodeState> nodeStates;
std::unordered_map<const Element*, ElementStresses> elementStresses;
// The end forces of the members (12 a member, member axes) summed over the stages so far.
std::unordered_map<const Element*, std::array<double, 12>> memberEndTotals;
// The axial forces of the anchors summed over the stages so far.
std::unordered_map<const Element*, double> anchorForceTotals;
// The point forces of the embedded bars and frames (a point's components in a row)
// summed over the stages so far, by the member's element.
std::unordered_map<const Element*, std::vector<double>> embeddedForceTotals;
// The line elements of the stage's curves while it is solved: the embedded members, not
// in the element table, have no removed flag to go by.
std::unordered_set<const Element*> stageCurveElements;
bool stageCurveElementsReady = false;
std::vector<std::vector<ReleasedForce>> releasedForces;
std::vector<std::vector<Element*>> stageElements;
std::vector<std::vector<Node*>> stageNodes;
std::vector<uint8_t> keptDestroyedFlags;
// Each node's load of the stage being solved, per DOF, as the load vector takes it.
std::vector<std::array<double, slotsPerNode>> stageNodeLoads;
std::vector<double> totalDisplacements;
// Each element that joined a geometric stage after the run's first, the shape its nodes
// had then (three a node): it is unstrained in that shape, not in the initial geometry.
std::unordered_map<const Element*, std::vector<double>> joinedShapes;

const PropertySet* setInStage(const Element* element, int16_t stage) {
    if (element->stagePropertySets && stage >= 0 && stage < stageTables.stageCount)
        return element->stagePropertySets[stage];
    return element->propertySet;
}

bool bearsStiffness(const PropertySet* set) {
    return set && set != placeholderPropertySet && !isExcludedFromAnalysisType(set->elementType);
}

bool holds(const std::vector<Element*>& list, const Element* element) {
    return std::binary_search(list.begin(), list.end(), element,
                              [](const Element* a, const Element* b) { return a->index < b->index; });
}

// Each node's DOF slots at its position in the whole model's layout.
template <typename Visit>
void forEachNodeSlot(Visit visit) {
    if (!solveState.nodeFirstDofPositions) return;
    for (int32_t i = 0; i < modelTables.nodeCount && i < (int32_t)nodeStates.size(); ++i) {
        int16_t word = std::min<int16_t>(modelTables.nodeTable[i]->dofCount, slotsPerNode);
        for (int16_t c = 0; c < word; ++c) visit(i, c, solveState.nodeFirstDofPositions[i] + c);
    }
}

// What each support carries, for the stage that frees it; the reactions are then stored,
// as the displacements and stresses are, as the totals of the stages so far.
void takeStageReactions() {
    forEachNodeSlot([](int32_t i, int16_t c, int32_t at) {
        NodeState& n = nodeStates[i];
        if (c == 0) n.restrained = 0;
        if (isNodeOrphanedByDestruction(i) || c >= getNodeDofCount(i)) return;
        double r = solveState.reactionVector ? solveState.reactionVector[at] : 0.0;
        n.reaction[c] += r;
        bool held = !isNodeDofActive(i, c);
        // A linear stage's element forces at a held DOF less the stage's load there (nodal
        // loads and what member, body and released forces put on the node) is what the
        // support took.
        double load = i < (int32_t)stageNodeLoads.size() ? stageNodeLoads[i][c] : 0.0;
        n.support[c] = held ? n.support[c] + r - load : 0.0;
        if (held) n.restrained |= (uint8_t)(1u << c);
    });
    if (solveState.reactionVector)
        forEachNodeSlot([](int32_t i, int16_t c, int32_t at) {
            solveState.reactionVector[at] = isNodeOrphanedByDestruction(i) || c >= getNodeDofCount(i) ? 0.0 : nodeStates[i].reaction[c];
        });
}

// The stage's solved change joins the totals; nodes outside the stage take no part in it.
// "Clear displacements": the stage is stored with none, and the next starts from none.
void addStageChangeToTotals(int16_t s) {
    clearValuesOfNodesOutsideStage();
    forEachNodeSlot([](int32_t i, int16_t c, int32_t at) {
        nodeStates[i].total[c] += solveState.loadVector[at];
        nodeStates[i].shape[c] += solveState.loadVector[at];
    });
    if (stageTables.stageTable[s]->clearDisplacements)
        for (NodeState& n : nodeStates) std::fill(n.total, n.total + slotsPerNode, 0.0);
}

void fillTotalDisplacements() {
    totalDisplacements.assign(solveState.systemVectorLength > 0 ? solveState.systemVectorLength : 1, 0.0);
    // Nodes outside the stage show none.
    forEachNodeSlot([](int32_t i, int16_t c, int32_t at) {
        if (!isNodeOrphanedByDestruction(i)) totalDisplacements[at] = nodeStates[i].total[c];
    });
    displacementOutputOverride = totalDisplacements.data();
}

ResultStepList* stageCatalogue() { return &resultArea.resultStepCatalogue[stageStepList]; }

// A coupled run stores a stage's coupling steps one after the other, under the time each
// ended at; the structural run one entry per stage.
bool stageSubStepEntries = false;
int32_t stageSubStepIndex = 0;   // the time step of the stage the coupling step is

void storeCatalogueEntry(int16_t s, double factor = 1.0, int16_t code = 0) {
    ResultStepList* list = stageCatalogue();
    if (stageSubStepEntries) {
        storeStageCatalogueStep(s, currentTimeIncrement, stageSubStepIndex, factor, code);
        return;
    }
    if (s >= list->count) resizeResultStepList(list, stageTables.stageCount);
    if (s >= list->count) return;
    // A stage entry of its own lists no sub-steps (a coupled run's may linger).
    if (list->nested) resizeResultStepList(&list->nested[s], 0);
    recordResultStep(list, s, resultWritePosition, s, stageTables.stageTable[s]->startTime, 0.0, factor, code);
    list->position = s + 1;
}

void clearLoadAppliedFlags() {
    for (int16_t l = 0; l < attributeSetTables.loadSetCount; ++l) {
        LoadSet* set = attributeSetTables.loadSetTable[l];
        if (set && set->objectAppliedFlags) std::memset(set->objectAppliedFlags, 0, (size_t)set->objectCount);
    }
}

void selectStage(int16_t s) {
    stageTables.currentStageIndex = nextOutputIndex = s;
    stageTables.currentStage = stageTables.stageTable[s];
}

void stagePrologue(int16_t s) {
    solveState.reuseDecomposedMatrix = 0;
    selectStage(s);
    activateSnapshotMesh(stagedBaseSnapshot);
    applyStageActivation(1);
    resetNewlyActivatedParts(s);
    markNodesOfCurrentStage();
    activateStageModel(stageTables.currentStage);
    freeSparseSolverIndexArrays();
}

// The structural run recovers its stages' stress changes onto the kept ones; other
// drivers keep their own state and only borrow the stage models.
void beginRun(bool structural = true) {
    runActive = structural;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    keptDestroyedFlags.assign(modelTables.elementCount, 0);
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        element->index = e;
        keptDestroyedFlags[e] = element->destroyed;
    }
    // Only the structural run keeps totals at the nodes; every other reader of them
    // goes by their count.
    if (structural) nodeStates.assign(modelTables.nodeCount, NodeState{});
    else nodeStates.clear();
    elementStresses.clear();
    memberEndTotals.clear();
    anchorForceTotals.clear();
    embeddedForceTotals.clear();
    clearStagedPointStates();
    joinedShapes.clear();
    releasedForces.assign(modelTables.nodeCount, {});
    clearLoadAppliedFlags();
    stageElements.assign(stageTables.stageCount, {});
    stageNodes.assign(stageTables.stageCount, {});
}

void endRun() {
    for (int32_t e = 0; e < modelTables.elementCount && e < (int32_t)keptDestroyedFlags.size(); ++e)
        modelTables.elementTable[e]->destroyed = keptDestroyedFlags[e];
    setStageExclusion(false);
    displacementOutputOverride = nullptr;
    for (int16_t s = 0; s < stageTables.stageCount; ++s) freeStageElementLists(stageTables.stageTable[s]);
    clearLoadAppliedFlags();
    nodeStates.clear();
    elementStresses.clear();
    memberEndTotals.clear();
    anchorForceTotals.clear();
    embeddedForceTotals.clear();
    stageCurveElements.clear();
    stageCurveElementsReady = false;
    clearStagedPointStates();
    joinedShapes.clear();
    releasedForces.clear();
    totalDisplacements.clear();
    unloadingRatios.clear();
    unloadingRatiosReady = false;
    unloadingFlags.clear();
    keptDestroyedFlags.clear();
    stageNodeLoads.clear();
    runActive = false;
}

}  // namespace

void clearValuesOfNodesOutsideStage() {
    for (int32_t i = 0; i < equationModel.nodeCount; ++i)
        if (isNodeOrphanedByDestruction(i))
            for (int16_t c = 0; c < getNodeDofWord(i); ++c) solveState.loadVector[solveState.nodeFirstDofPositions[i] + c] = 0.0;
}

// A later session starts with the loads of the stages before it taken already.
void markLoadsOfEarlierStagesApplied(int16_t first) {
    Stage* kept = stageTables.currentStage;
    int16_t keptIndex = stageTables.currentStageIndex;
    for (int16_t s = 0; s < first; ++s) {
        stageTables.currentStage = stageTables.stageTable[s];
        stageTables.currentStageIndex = s;
        for (int16_t l = 0; l < attributeSetTables.loadSetCount; ++l) {
            LoadSet* set = attributeSetTables.loadSetTable[l];
            if (!set || !set->objectAppliedFlags || set->stageIndex > s) continue;
            for (int32_t k = 0; k < set->objectCount; ++k)
                if (isLoadObjectActiveInStage(set->objectKind, set->objects[k])) set->objectAppliedFlags[k] = 1;
        }
    }
    stageTables.currentStage = kept;
    stageTables.currentStageIndex = keptIndex;
}

namespace {

// Line elements whose forces a staged run carries from stage to stage.
bool isStagedLineElementType(int16_t type) { return isTrussOrFrameType(type) || type == elementAnchor; }

}  // namespace

void computeNodalLoadsOfStoredStage(int16_t s) {
    if (s < 0 || s >= stageTables.stageCount) return computeNodalLoads(0);
    Stage* kept = stageTables.currentStage;
    int16_t keptIndex = stageTables.currentStageIndex;
    std::vector<std::vector<uint8_t>> flags(attributeSetTables.loadSetCount);
    for (int16_t l = 0; l < attributeSetTables.loadSetCount; ++l) {
        LoadSet* set = attributeSetTables.loadSetTable[l];
        if (!set || !set->objectAppliedFlags) continue;
        flags[l].assign(set->objectAppliedFlags, set->objectAppliedFlags + set->objectCount);
        std::memset(set->objectAppliedFlags, 0, (size_t)set->objectCount);
    }
    stageTables.currentStage = stageTables.stageTable[s];
    stageTables.currentStageIndex = s;
    computeNodalLoads(0);
    stageTables.currentStage = kept;
    stageTables.currentStageIndex = keptIndex;
    for (int16_t l = 0; l < attributeSetTables.loadSetCount; ++l) {
        LoadSet* set = attributeSetTables.loadSetTable[l];
        if (set && set->objectAppliedFlags && flags[l].size() == (size_t)set->objectCount)
            std::copy(flags[l].begin(), flags[l].end(), set->objectAppliedFlags);
    }
}

bool isGeometricNonlinearStagedRun() {
    const AnalysisSettings& s = analysisSettings;
    return s.staged && s.geometricNonlinear && !s.materialNonlinear;
}

bool isNonlinearStagedRun() { return analysisSettings.materialNonlinear || isGeometricNonlinearStagedRun(); }

bool canRunStagedAnalysis() {
    const AnalysisSettings& s = analysisSettings;
    if (s.analysisFamily != analysisStructural || s.dynamic || s.coupled || isGeotechnicalConsolidation() ||
        isFluidAnalysis())
        return false;
    // The elasto-plastic stages go by plastic return: the creep of the visco-plastic
    // method is not carried from stage to stage.
    if (s.materialNonlinear && s.viscoPlastic) return false;
    return stagesCarryTheirElements(false);
}

bool stagesCarryTheirElements(bool secondTable) {
    // The continua carry their stresses from stage to stage, plates and shells their
    // moments and forces, trusses and frames their end forces and anchors their axial
    // forces. Plates and shells stay elastic in elasto-plastic stages. In staged heat-stress
    // runs they take their thermal loads (none for plates); in seepage-stress runs they take
    // no pore pressures.
    for (int32_t e = 0; e < modelTables.elementCount; ++e)
        for (int16_t k = 0; k < (stageTables.stageCount > 0 ? stageTables.stageCount : 1); ++k) {
            const Element* element = modelTables.elementTable[e];
            const PropertySet* set = !secondTable                           ? setInStage(element, k)
                                     : element->stageSecondFieldPropertySets ? element->stageSecondFieldPropertySets[k]
                                                                             : element->secondFieldPropertySet;
            if (!bearsStiffness(set) || isContinuumType(set->elementType)) continue;
            if (isPlateOrShellType(set->elementType)) continue;
            if (!isStagedLineElementType(set->elementType)) return false;
        }
    return true;
}

void buildStageElementSet(int16_t k) {
    if (!stagedBaseSnapshot || k < 0 || k >= stageTables.stageCount) return;
    Stage* stage = stageTables.stageTable[k];
    // Elements are marked at their place in the snapshot, found by their index; one that
    // is not there is kept in a set.
    const int32_t count = stagedBaseSnapshot->elementCount;
    std::vector<uint8_t> placed((size_t)std::max(count, 0), 0);
    std::unordered_set<const Element*> elsewhere;
    auto place = [&](const Element* element) {
        const int32_t i = element->index;
        return i >= 0 && i < count && stagedBaseSnapshot->elements[i] == element ? i : -1;
    };
    auto isMarked = [&](const Element* element) {
        const int32_t i = place(element);
        return i >= 0 ? placed[(size_t)i] != 0 : elsewhere.count(element) > 0;
    };
    auto mark = [&](Element* element) {
        if (!element || !bearsStiffness(setInStage(element, k))) return;
        const int32_t i = place(element);
        if (i >= 0) placed[(size_t)i] = 1;
        else elsewhere.insert(element);
    };
    forEachStageElement(stage, [](Element* e, void* m) { (*static_cast<decltype(mark)*>(m))(e); }, &mark);
    // An anchor tied into an element the stage leaves out is not in the stage either: it
    // has no stiffness and carries no force until all its hosts are in.
    std::vector<const Element*> unhosted;
    auto checkHosts = [&](const Element* element) {
        // The attachment first: looking for the element's set walks its stage slots.
        const AnchorAttachment* record =
            element->anchorAttachment && isAnchorElement(element) ? element->anchorAttachment : nullptr;
        for (int i = 0; record && i < 2; ++i)
            if (record->hosts[i] && !isMarked(record->hosts[i])) {
                unhosted.push_back(element);
                break;
            }
    };
    for (int32_t e = 0; e < count; ++e)
        if (placed[(size_t)e]) checkHosts(stagedBaseSnapshot->elements[e]);
    for (const Element* element : elsewhere) checkHosts(element);
    for (const Element* element : unhosted) {
        const int32_t i = place(element);
        if (i >= 0) placed[(size_t)i] = 0;
        else elsewhere.erase(element);
    }
    std::vector<Element*>& list = stageElements[k];
    list.clear();
    for (int32_t e = 0; e < count; ++e)
        if (placed[(size_t)e] || (!elsewhere.empty() && elsewhere.count(stagedBaseSnapshot->elements[e])))
            list.push_back(stagedBaseSnapshot->elements[e]);
    std::vector<uint8_t> used(modelTables.nodeCount, 0);
    for (const Element* element : list)
        for (int32_t n = 0; n < element->nodeCount; ++n) used[element->nodes[n]->index] = 1;
    std::vector<Node*>& nodes = stageNodes[k];
    nodes.clear();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (used[i]) nodes.push_back(modelTables.nodeTable[i]);
}

void activateStageModel(Stage* stage) {
    int16_t k = findStageIndex(stage);
    if (k < 0 || k >= (int16_t)stageElements.size()) return;
    stageCurveElements.clear();
    for (int32_t c = 0; c < stage->curveCount; ++c)
        for (const Curve* segment = stage->curves[c]; segment; segment = segment->next)
            for (int32_t i = 0; segment->lineElements && i < segment->lineElementCount; ++i)
                stageCurveElements.insert(segment->lineElements[i]);
    stageCurveElementsReady = true;
    const std::vector<Element*>& list = stageElements[k];
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        element->destroyed = holds(list, element) ? 0 : 1;
    }
    // The DOF layout stays the whole model's; the nodes outside the stage get no equations.
    setStageExclusion(false);
    assignNodeDofCountsAllStages();
    setStageExclusion(true);
}

void resetNewlyActivatedParts(int16_t s) {
    if (s <= 0 || s >= (int16_t)stageElements.size()) return;
    bool clearChanged = stageTables.stageTable[s]->clearStressIfPropertyChanged != 0;
    for (Element* element : stageElements[s]) {
        bool fresh = !holds(stageElements[s - 1], element);
        if (fresh || (clearChanged && setInStage(element, s) != setInStage(element, (int16_t)(s - 1)))) {
            elementStresses.erase(element);
            memberEndTotals.erase(element);
            anchorForceTotals.erase(element);
            embeddedForceTotals.erase(element);
            forgetStagedPointStates(element);
        }
    }
    std::unordered_set<const Node*> before(stageNodes[s - 1].begin(), stageNodes[s - 1].end());
    for (Node* node : stageNodes[s])
        if (!before.count(node) && node->index < (int32_t)nodeStates.size()) nodeStates[node->index] = NodeState{};
}

void freeStageElementLists(Stage* stage) {
    int16_t k = findStageIndex(stage);
    if (k < 0) return;
    if (k < (int16_t)stageElements.size()) std::vector<Element*>().swap(stageElements[k]);
    if (k < (int16_t)stageNodes.size()) std::vector<Node*>().swap(stageNodes[k]);
}

bool isInSituFieldStage() {
    return analysisSettings.staged && stageTables.currentStage && stageTables.currentStage->assumedInSituStress;
}

bool isAssumedInSituStage() {
    return analysisSettings.staged && stageTables.currentStage && stageTables.currentStage->assumedInSituStress &&
           inSituStress.inSituStressField.method != asComputed;
}

void clearFreeDofSolution() {
    if (!solveState.loadVector || !solveState.nodeFirstDofPositions) return;
    for (int32_t i = 0; i < equationModel.nodeCount; ++i)
        for (int16_t c = 0; c < getNodeDofWord(i); ++c)
            if (isNodeDofActive(i, c)) solveState.loadVector[solveState.nodeFirstDofPositions[i] + c] = 0.0;
}

bool isStagedStressAccumulation() { return runActive; }

void keepStagedPointStresses(const Element* element, int16_t points, int16_t stride, const double* stresses) {
    elementStresses[element].points.assign(stresses, stresses + (size_t)points * stride);
}

void accumulateStagedPointStresses(const Element* element, int16_t points, int16_t stride, double* stresses,
                                   bool pointStates) {
    ElementStresses& kept = elementStresses[element];
    size_t n = (size_t)points * stride;
    if (kept.points.size() != n) kept.points.assign(n, 0.0);
    if (pointStressesAreTotals && pointStates) {
        kept.points.assign(stresses, stresses + n);
        return;
    }
    for (size_t k = 0; k < n; ++k) kept.points[k] = stresses[k] += kept.points[k];
}

bool accumulateStagedMemberEndForces(const Element* member, double ends[12]) {
    if (!runActive) return true;
    if (isElementDestroyed(member)) {
        std::fill(ends, ends + 12, 0.0);
        return false;
    }
    std::array<double, 12>& total = memberEndTotals[member];
    for (int k = 0; k < 12; ++k) ends[k] = total[k] += ends[k];
    return true;
}

double accumulateStagedAnchorForce(const Element* anchor, double force) {
    if (!runActive) return force;
    if (isElementDestroyed(anchor)) return 0.0;
    return anchorForceTotals[anchor] += force;
}

bool isEmbeddedMemberInSolvedStage(const Element* member) {
    return !stageCurveElementsReady || !isStageExclusionOn() || stageCurveElements.count(member) != 0;
}

bool accumulateStagedEmbeddedForces(const Element* member, double* forces, int32_t count) {
    if (!runActive) return true;
    // A member the stage leaves out keeps nothing: it starts afresh when it rejoins.
    if (!isEmbeddedMemberInSolvedStage(member)) {
        std::fill(forces, forces + count, 0.0);
        embeddedForceTotals.erase(member);
        return false;
    }
    std::vector<double>& total = embeddedForceTotals[member];
    if (total.size() != (size_t)count) total.assign((size_t)count, 0.0);
    for (int32_t k = 0; k < count; ++k) forces[k] = total[k] += forces[k];
    return true;
}

bool takeStagedEmbeddedForces(const Element* member, double* forces, int32_t count) {
    if (!runActive) return false;
    if (!isEmbeddedMemberInSolvedStage(member)) {
        embeddedForceTotals.erase(member);
        return false;
    }
    auto found = embeddedForceTotals.find(member);
    if (found == embeddedForceTotals.end() || found->second.size() != (size_t)count) return false;
    std::copy(found->second.begin(), found->second.end(), forces);
    return true;
}

void keepStagedEmbeddedForces(const Element* member, const double* forces, int32_t count) {
    if (runActive && isEmbeddedMemberInSolvedStage(member)) embeddedForceTotals[member].assign(forces, forces + count);
}

void keepStagedNodalStresses(const Element* element, const ElementNodeTable& table, int32_t index, int16_t components) {
    ElementStresses& kept = elementStresses[element];
    kept.components = components;
    kept.nodes.assign((size_t)components * element->nodeCount, 0.0);
    for (int16_t c = 0; c < components && c < table.componentCount; ++c) {
        const double* values = elementNodeValues(table, c, index);
        for (int32_t n = 0; n < element->nodeCount; ++n) kept.nodes[(size_t)c * element->nodeCount + n] = values[n];
    }
}

namespace {

ReleasedForce& releasedForceOfStage(const Node* node, int16_t k) {
    std::vector<ReleasedForce>& records = releasedForces[node->index];
    if (records.empty() || records.back().stage != k) records.push_back(ReleasedForce{k, 0, {}});
    return records.back();
}

// A member's end forces of the stages so far in global axes: what the nodes exert on its
// ends, member loads included. False when it carries none.
bool memberEndForcesInGlobalAxes(const Element* member, int16_t k, double out[2][6]) {
    auto found = memberEndTotals.find(member);
    const PropertySet* set = setInStage(member, k);
    double axes[3][3], L;
    if (found == memberEndTotals.end() || !set || member->nodeCount < 2 || !computeLineElementGeometry(member, axes, &L))
        return false;
    int16_t nL, nG, bL, bG;
    getMemberDofLayout(set->elementType, &nL, &nG, &bL, &bG);
    const double* ends = found->second.data();
    for (int q = 0; q < 2; ++q)
        for (int m = 0; m < 6; ++m) {
            double sum = 0.0;
            for (int c = 0; m < nG && c < nL; ++c) {
                int t = q * nL + c, g = q * nG + m;
                if (t / bL == g / bG) sum += axes[t % bL][g % bG] * ends[q * 6 + c];
            }
            out[q][m] = sum;
        }
    return true;
}

// A removed member lets go of its end forces at the nodes kept (the member's load leaves
// with it).
void releaseMemberEndForces(const Element* member, int16_t k, const std::vector<uint8_t>& keptNode) {
    double ends[2][6];
    if (!memberEndForcesInGlobalAxes(member, k, ends)) return;
    for (int q = 0; q < 2; ++q) {
        const Node* node = member->nodes[q];
        if (!keptNode[node->index]) continue;
        ReleasedForce& force = releasedForceOfStage(node, k);
        for (int m = 0; m < 6; ++m) force.values[m] += ends[q][m];
    }
}

// The forces an element's stresses of the stages so far exert on its nodes (up to 20
// nodes, 6 components); false when it has none kept.
bool elementNodalForcesOfStresses(const Element* element, int16_t k, double forces[20][10]) {
    const PropertySet* property = setInStage(element, k);
    if (property && isTrussOrFrameType(property->elementType)) {
        double ends[2][6];
        if (!memberEndForcesInGlobalAxes(element, k, ends)) return false;
        for (int q = 0; q < 2; ++q)
            for (int m = 0; m < 6; ++m) forces[q][m] = ends[q][m];
        return true;
    }
    auto found = elementStresses.find(element);
    LibraryElement* view = getSolveElementView(element->index);
    if (found == elementStresses.end() || !view || element->nodeCount > 20) return false;
    // The point table may hold the rule of the loads distributed last: the element's own
    // rule is set afresh.
    clearConstitutiveCache();
    const ElementStresses& kept = found->second;
    // A plate's moments and shears from its points, a shell's forces and moments too:
    // nodal values would not give them back.
    if (property && property->elementType == elementPlate)
        return computePlateNodalForcesFromPointStresses(view, kept.points.data(),
                                                        (int16_t)(kept.points.size() / pointValueStride), forces);
    if (property && property->elementType == elementShell && !kept.points.empty() &&
        computeShellNodalForcesFromPointStresses(view, kept.points.data(),
                                                 (int16_t)(kept.points.size() / pointValueStride), forces))
        return true;
    // A continuum's too: stresses extrapolated to its nodes and interpolated back differ
    // from its points' wherever the field is richer than the element's nodes carry, and
    // the kept part would no longer stand as the final shape solved at once.
    if (property && isContinuumType(property->elementType) && !kept.points.empty() &&
        computeContinuumNodalForcesFromPointStresses(view, kept.points.data(),
                                                     (int16_t)(kept.points.size() / pointValueStride), forces))
        return true;
    double values[20][10] = {};
    for (int16_t c = 0; c < kept.components && c < 10; ++c)
        for (int16_t n = 0; n < element->nodeCount; ++n) values[n][c] = kept.nodes[(size_t)c * element->nodeCount + n];
    if (!property || property->elementType != elementShell) return computeContinuumNodalForcesFromStresses(view, values, forces);
    // An 8-node shell also reads its centre: the quadratic field there, from the corners
    // (even positions) and the midsides.
    if (element->nodeCount == 8)
        for (int16_t c = 0; c < 10; ++c) {
            double centre = 0.0;
            for (int16_t a = 0; a < 8; ++a) centre += (a % 2 == 0 ? -0.25 : 0.5) * values[a][c];
            values[8][c] = centre;
        }
    return computeShellNodalForcesFromStresses(view, values, forces);
}

bool propertySetChanges(const Element* element, int16_t k) {
    const PropertySet* after = setInStage(element, (int16_t)(k + 1));
    return after && after != placeholderPropertySet && after != setInStage(element, k);
}

// A kept element that the next stage gives another property set and that touches a
// support the next stage frees lets go of the share (E_k - E_k+1) / E_k of its forces in
// the freed directions there, beside what the support itself carried.
void releasePropertyChangeShares(int16_t k) {
    const std::vector<Element*>& now = stageElements[k];
    const std::vector<Element*>& next = stageElements[k + 1];
    std::vector<uint8_t> freedNode(modelTables.nodeCount, 0);
    std::vector<uint8_t> inNext(modelTables.nodeCount, 0);
    for (const Node* node : stageNodes[k + 1]) inNext[node->index] = 1;
    for (const Node* node : stageNodes[k]) {
        if (!inNext[node->index] || !node->stageBoundarySets ||
            node->stageBoundarySets[k] == node->stageBoundarySets[k + 1])
            continue;
        for (int16_t d = 0; d < 6; ++d)
            if (isDofReleasedBetweenStages(node, k, (int16_t)(k + 1), d)) freedNode[node->index] = 1;
    }
    for (const Element* element : now) {
        if (!holds(next, element) || !propertySetChanges(element, k)) continue;
        bool freed = false;
        for (int32_t n = 0; n < element->nodeCount; ++n) freed = freed || freedNode[element->nodes[n]->index];
        const PropertySet* before = setInStage(element, k);
        const PropertySet* after = setInStage(element, (int16_t)(k + 1));
        double E = before ? before->parameters.modulusX[0] : 0.0;
        if (!freed || E == 0.0) continue;
        double share = (E - after->parameters.modulusX[0]) / E;
        if (share == 0.0) continue;
        // A geometric stage sheds the share of what the element exerts in the displaced shape.
        double forces[20][10] = {};
        bool displaced = isGeometricNonlinearStagedRun() && largeDisplacementNodalForces(element, forces);
        if (!displaced && !elementNodalForcesOfStresses(element, k, forces)) continue;
        for (int32_t n = 0; n < element->nodeCount && n < 20; ++n) {
            const Node* node = element->nodes[n];
            if (!freedNode[node->index]) continue;
            ReleasedForce& released = releasedForceOfStage(node, k);
            for (int16_t c = 0; c < 6; ++c)
                if (isDofReleasedBetweenStages(node, k, (int16_t)(k + 1), c)) released.values[c] -= share * forces[n][c];
        }
    }
}

// A removed anchor, or one whose host leaves: each end is pulled along the anchor's axis
// by its axial force, the pull shared among the end's host nodes by the host's shape
// functions at the end (or taken whole by the end's own node).
void releaseAnchorForce(const Element* anchor, int16_t k, const std::vector<uint8_t>& keptNode) {
    auto found = anchorForceTotals.find(anchor);
    if (found == anchorForceTotals.end()) return;
    const AnchorAttachment* record = isAnchorElement(anchor) ? anchor->anchorAttachment : nullptr;
    const Curve* curve = record ? record->curve : nullptr;
    double points[2][3], weights[2][anchorEndNodeLimit];
    int16_t first[2], count[2], at = 0;
    for (int q = 0; q < 2; ++q) {
        const Element* host = record ? record->hosts[q] : nullptr;
        first[q] = at;
        count[q] = host ? (int16_t)host->nodeCount : 1;
        at = (int16_t)(at + count[q]);
    }
    if (at != anchor->nodeCount) return;
    for (int q = 0; q < 2; ++q) {
        const Node* end = anchor->nodes[first[q]];
        if (record && record->hosts[q]) {
            if (!curve || curve->nodeCount < 2 || !evaluateAnchorHostShapeFunctions(record, (int16_t)q, weights[q])) return;
            end = curve->nodes[q == 0 ? 0 : curve->nodeCount - 1];
        } else {
            weights[q][0] = 1.0;
        }
        for (int c = 0; c < 3; ++c) points[q][c] = end->coordinates[c];
    }
    double axis[3] = {points[1][0] - points[0][0], points[1][1] - points[0][1], points[1][2] - points[0][2]};
    double L = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    if (L <= 0.0) return;
    int16_t dim = analysisSettings.analysisDimension == 3 ? 3 : 2;
    for (int q = 0; q < 2; ++q) {
        double sign = q == 0 ? -1.0 : 1.0;
        for (int16_t n = 0; n < count[q]; ++n) {
            const Node* node = anchor->nodes[first[q] + n];
            if (!keptNode[node->index] || weights[q][n] == 0.0) continue;
            ReleasedForce& force = releasedForceOfStage(node, k);
            for (int16_t c = 0; c < dim; ++c) force.values[c] += sign * weights[q][n] * found->second * axis[c] / L;
        }
    }
}

}  // namespace

void addCarriedBodyForces(Element* element, int16_t k) {
    currentLoadFactor = 1.0;
    shapeTableKey = LoadShapeTableKey{-1, -1};
    // A plate or shell also carried the pressures on its surface.
    const PropertySet* property = setInStage(element, k);
    bool plate = property && isPlateOrShellType(property->elementType);
    for (int16_t l = 0; l < attributeSetTables.loadSetCount; ++l) {
        LoadSet* set = attributeSetTables.loadSetTable[l];
        if (!set || set->stageIndex > k) continue;
        int16_t kind = set->loadKind;
        bool pressure = kind == loadUniform || kind == loadBilinear || (kind >= loadHydrostaticX && kind <= loadHydrostaticZ);
        if (kind != loadBodyForce && !(plate && pressure)) continue;
        bool on = false;
        for (int32_t o = 0; o < set->objectCount && !on; ++o) {
            const void* object = set->objects[o];
            if (set->objectKind == loadObjectSurfaceElements || set->objectKind == loadObjectVolumeElements)
                on = object == element;
            else if (set->objectKind == loadObjectSurfaces) {
                auto* mesh = static_cast<const SurfaceMesh*>(object);
                on = std::find(mesh->elements, mesh->elements + mesh->elementCount, element) != mesh->elements + mesh->elementCount;
            } else if (set->objectKind == loadObjectVolumes) {
                auto* mesh = static_cast<const VolumeMesh*>(object);
                on = std::find(mesh->elements, mesh->elements + mesh->elementCount, element) != mesh->elements + mesh->elementCount;
            }
        }
        if (!on) continue;
        if (analysisSettings.analysisDimension == 3 && !plate) distributeElementVolumeLoad(set, element);
        else distributeElementAreaLoad(set, element);
    }
}

// The forces that the elements stage k holds and stage k + 1 does not exert on the nodes
// they share with kept elements: their internal forces less the body forces they carried,
// so that the kept part, loaded by them, is rid of the removed part's weight.
void computeStageExcavationForces(int16_t k) {
    if (k < 0 || k + 1 >= stageTables.stageCount || k + 1 >= (int16_t)stageElements.size()) return;
    const std::vector<Element*>& now = stageElements[k];
    const std::vector<Element*>& next = stageElements[k + 1];
    std::vector<uint8_t> keptNode(modelTables.nodeCount, 0);
    for (const Element* element : now)
        if (holds(next, element))
            for (int32_t n = 0; n < element->nodeCount; ++n) keptNode[element->nodes[n]->index] = 1;
    for (Element* element : now) {
        if (holds(next, element)) continue;
        bool borders = false;
        for (int32_t n = 0; n < element->nodeCount; ++n) borders = borders || keptNode[element->nodes[n]->index];
        if (!borders) continue;
        const PropertySet* property = setInStage(element, k);
        if (property && isTrussOrFrameType(property->elementType)) {
            releaseMemberEndForces(element, k, keptNode);
            continue;
        }
        if (property && property->elementType == elementAnchor) {
            releaseAnchorForce(element, k, keptNode);
            continue;
        }
        int16_t nodes = element->nodeCount;
        double forces[20][10] = {};
        // A geometric stage lets go of what the element exerts in the displaced shape.
        bool displaced = isGeometricNonlinearStagedRun() && largeDisplacementNodalForces(element, forces);
        if (!displaced && !elementNodalForcesOfStresses(element, k, forces)) continue;
        clearNodeLoadSlots();
        addCarriedBodyForces(element, k);
        // In a coupled run its pore pressures loaded it too.
        if (coupledSeepageForcesOn) addElementCoupledLoads(element);
        // A plate gives back a transverse force and two moments, a shell three forces and
        // three moments, each DOF in the load slot the load vector reads it from.
        bool plate = property && isPlateOrShellType(property->elementType);
        int16_t dim = !plate ? (analysisSettings.analysisDimension == 3 ? 3 : 2)
                      : property->elementType == elementPlate ? 3 : std::min<int16_t>(getNodeDofCount(element->nodes[0]->index), 6);
        for (int16_t n = 0; n < nodes; ++n) {
            Node* node = element->nodes[n];
            if (!keptNode[node->index]) continue;
            ReleasedForce& released = releasedForceOfStage(node, k);
            for (int16_t c = 0; c < dim; ++c) {
                int16_t slot =
                    !plate || c < analysisSetup.CoordinateCount ? c : (int16_t)(3 + c - analysisSetup.CoordinateCount);
                released.values[slot] += forces[n][c] - node->loadSlots[slot];
            }
        }
    }
    clearNodeLoadSlots();
    releasePropertyChangeShares(k);
}

bool isDofReleasedBetweenStages(const Node* node, int16_t a, int16_t b, int16_t d) {
    if (!node || !node->stageBoundarySets || a < 0 || b < 0 || a >= stageTables.stageCount ||
        b >= stageTables.stageCount || d < 0 || d >= boundaryDofLimit)
        return false;
    const BoundarySet* before = node->stageBoundarySets[a];
    const BoundarySet* after = node->stageBoundarySets[b];
    return before && !before->dofFree[d] && (!after || after->dofFree[d]);
}

void markNodesOfCurrentStage() {
    if (!stagedBaseSnapshot) return;
    for (int32_t i = 0; i < stagedBaseSnapshot->tables.nodeCount; ++i) stagedBaseSnapshot->tables.nodeTable[i]->stageMark = 0;
    for (int32_t e = 0; e < stagedBaseSnapshot->elementCount; ++e) stagedBaseSnapshot->elements[e]->stageMark = 0;
    int16_t k = findStageIndex(stageTables.currentStage);
    if (k < 0 || k >= (int16_t)stageElements.size()) return;
    for (Element* element : stageElements[k]) {
        element->stageMark = 1;
        for (int32_t n = 0; n < element->nodeCount; ++n) element->nodes[n]->stageMark = 1;
    }
}

namespace {

// The forces a stage releases, into the nodes' load slots; applied marks them as such.
void addReleasedForces(bool apply) {
    if (!runActive || stageTables.currentStageIndex <= 0) return;
    // A support the stage frees lets go of what it carried.
    for (int32_t i = 0; i < equationModel.nodeCount && i < (int32_t)nodeStates.size(); ++i) {
        NodeState& n = nodeStates[i];
        if (!n.restrained || isNodeOrphanedByDestruction(i)) continue;
        Node* node = modelTables.nodeTable[i];
        for (int16_t c = 0; c < getNodeDofCount(i) && c < 6; ++c)
            if ((n.restrained >> c & 1) && isNodeDofActive(i, c)) node->loadSlots[c] -= n.support[c];
    }
    for (int32_t i = 0; i < modelTables.nodeCount && i < (int32_t)releasedForces.size(); ++i)
        for (ReleasedForce& force : releasedForces[i]) {
            if (force.applied || force.stage >= stageTables.currentStageIndex) continue;
            Node* node = modelTables.nodeTable[i];
            for (int c = 0; c < 6; ++c) node->loadSlots[c] += force.values[c];
            if (apply) force.applied = 1;
        }
}

}  // namespace

void addExcavationForceIncrements() { addReleasedForces(true); }
void previewExcavationForceIncrements() { addReleasedForces(false); }

namespace {

// The solve of one stage, linear or nonlinear: its equations, vectors and load vector.
void prepareStageSolve() {
    attachSolveDefaultsToNodes();
    buildSolveModelView();
    // The reactions are kept whether or not they are written: a later stage may free a support.
    solveState.reactionOutput = 1;
    solveState.multiLoadCaseCount = 0;
    allocateLoadAndSolutionVectors();
    allocateReactionVectors();
    buildLoadVector(loadModeStaged, 0.0);
    stageNodeLoads.assign(modelTables.nodeCount, {});
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        addNodeLoadsToVector(node, stageNodeLoads[i].data(), 0, std::min<int16_t>(node->dofCount, slotsPerNode));
    }
}

}  // namespace

namespace {

bool hasUnloadingRatio(const PropertySet* set) {
    if (!set) return false;
    bool kind = set->elementType == elementPlaneStrain || set->elementType == elementAxisymmetric ||
                set->elementType == elementSolid;
    int16_t m = set->materialModel;
    return kind && (m == 5 || m == 6 || m == 9 || m == 10);
}

// A point's ratio: its trial displacement upwards against the largest of the trial
// solution, where the point moves up; 0 elsewhere.
void computeUnloadingRatiosOfElement(int32_t e) {
    LibraryElement* view = getSolveElementView(e);
    if (!view || isElementDestroyed(e) || !hasUnloadingRatio(view->propertySet)) return;
    prepareElementConstitutiveData(view, 1, 1);
    int16_t points = integrationPointTable.rulePointCount;
    std::vector<float>& ratios = unloadingRatios[modelTables.elementTable[e]];
    ratios.assign((size_t)std::max<int16_t>(points, 0), 0.0f);
    int16_t dim = analysisSettings.analysisDimension == 3 ? 3 : 2;
    int16_t axis = analysisSettings.gravityDirection;
    if (dim == 2) axis = axis == 0 ? 0 : 1;
    for (int16_t p = 0; p < points; ++p) {
        computePointMatricesFromGeometry(view, p);
        const ShapeFunctionRecord& shape = integrationPointTable.shapeRecords[p];
        double u[3] = {};
        for (int16_t a = 0; a < view->nodeCount; ++a) {
            int32_t node = view->links->nodes[a]->index;
            if (node < 0 || node >= equationModel.nodeCount) continue;
            for (int16_t c = 0; c < dim && c < getNodeDofWord(node); ++c)
                u[c] += shape.entries[a][0] * solveState.loadVector[solveState.nodeFirstDofPositions[node] + c];
        }
        double length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        if (length > 0.0 && u[axis] / length > 0.0) ratios[p] = (float)(u[axis] / largestTrialDisplacement);
    }
}

}  // namespace

void computeUnloadingFlagsOfElement(int32_t e) {
    std::vector<uint8_t> flags;
    if (computeStagedUnloadingFlags(e, &flags)) unloadingFlags[modelTables.elementTable[e]] = std::move(flags);
}

// The trial solve of the stage's loads at its start: points at their strength that it
// unloads are flagged for the elastic tangent; where it lifts the ground, the stiffer
// unloading modulus of parameter 22 acts in proportion to the lift.
void prepareStageUnloadingData(int16_t s) {
    unloadingRatiosReady = false;
    unloadingRatios.clear();
    unloadingFlags.clear();
    largestTrialDisplacement = 0.0;
    if (!analysisSettings.staged || s <= 0) return;
    bool stiffer = false;
    for (int32_t e = 0; e < modelTables.elementCount && !stiffer; ++e) {
        const PropertySet* set = getPropertySetInCurrentStage(modelTables.elementTable[e]);
        stiffer = set && !isElementDestroyed(e) && set->parameters.unloadingFactor[0] > 1.00001;
    }
    // Without kept point states no point can be at its strength: the flags stay 0.
    bool flagged = analysisSettings.materialNonlinear != 0 && hasStagedPointStates();
    if (!stiffer && !flagged) return;
    attachSolveDefaultsToNodes();
    buildSolveModelView();
    allocateLoadAndSolutionVectors();
    buildLoadVector(loadModeInSituStress, 0.0);
    // Whatever the solver's status, the vector holds what it could give.
    runEquationSolver(1);
    clearConstitutiveCache();
    if (flagged)
        for (int32_t e = 0; e < modelTables.elementCount; ++e) computeUnloadingFlagsOfElement(e);
    clearConstitutiveCache();
    int16_t dim = analysisSettings.analysisDimension == 3 ? 3 : 2;
    for (int32_t i = 0; i < equationModel.nodeCount && stiffer; ++i)
        for (int16_t c = 0; c < dim && c < getNodeDofWord(i); ++c)
            largestTrialDisplacement = std::max(largestTrialDisplacement, solveState.loadVector[solveState.nodeFirstDofPositions[i] + c]);
    if (stiffer && largestTrialDisplacement > 1e-30) {
        for (int32_t e = 0; e < modelTables.elementCount; ++e) computeUnloadingRatiosOfElement(e);
        unloadingRatiosReady = true;
    }
    clearConstitutiveCache();
    freeLoadAndSolutionVectors();
    freeNodeDofTables();
    detachSolveDefaultsFromNodes();
}

uint8_t getIntegrationPointStageFlag(const Element* element, int16_t point) {
    if (!analysisSettings.staged || stageTables.currentStageIndex == 0 || point < 0) return 0;
    auto found = unloadingFlags.find(element);
    return found == unloadingFlags.end() || point >= (int16_t)found->second.size() ? 0 : found->second[(size_t)point];
}

const float* getStageUnloadingRatios(const Element* element) {
    if (!analysisSettings.staged || stageTables.currentStageIndex == 0 || !unloadingRatiosReady) return nullptr;
    auto found = unloadingRatios.find(element);
    return found == unloadingRatios.end() || found->second.empty() ? nullptr : found->second.data();
}

int16_t runStructuralStageLinear(int16_t s) {
    prepareStageSolve();
    int16_t status;
    bool inSitu = isAssumedInSituStage();
    if (inSitu) {
        // Unsolved, the vector still holds the stage's loads, also at held DOFs: the
        // stage moves nothing anywhere.
        clearFreeDofSolution();
        std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
        stageNodeLoads.clear();
        forgetModelBoundary();
        status = statusSolved;
    } else {
        status = runEquationSolver(1);
    }
    if (status != statusSolved) finishSolutionStep(status);
    if (status == statusSolved) {
        addStageChangeToTotals(s);
        if (solveState.reactionVector) {
            std::fill(solveState.reactionVector, solveState.reactionVector + solveState.systemVectorLength, 0.0);
            bool opened = openElementMatrixFile();
            computeNodalReactions();
            if (opened) closeElementMatrixFile();
        }
        takeStageReactions();
        fillTotalDisplacements();
        finishSolutionStep(statusSolved);
        status = analysisSetup.solutionState;
    }
    if (inSitu) forgetModelBoundary();
    if (status == statusSolved) {
        for (NodeState& n : nodeStates) std::copy(n.total, n.total + slotsPerNode, n.stageEnd);
        storeCatalogueEntry(s);
        resultWritePosition = resultStepEndPosition;
        computeStageExcavationForces(s);
    }
    displacementOutputOverride = nullptr;
    freeLoadAndSolutionVectors();
    freeReactionVectors();
    freeNodeDofTables();
    detachSolveDefaultsFromNodes();
    return status;
}

namespace {

// An elasto-plastic stage's anchors start from the forces the stages before left them (their
// stiffness follows the stress); a new anchor, or one whose stress the stage clears, from none.
void takeCarriedAnchorForces() {
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        AnchorRunState* state = isAnchorElement(element) ? getAnchorRunState(e) : nullptr;
        auto found = anchorForceTotals.find(element);
        if (!state || isElementDestroyed(element) || found == anchorForceTotals.end()) continue;
        const PropertySet* set = getPropertySetInCurrentStage(element);
        double A = set ? set->parameters.sectionArea[0] : 0.0;
        state->force = state->committedForce = found->second;
        state->stress = A != 0.0 ? found->second / A : 0.0;
    }
}

// The forces the stage's anchors ended with are their totals so far.
void keepAnchorForcesOfStage() {
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        const AnchorRunState* state = isAnchorElement(element) ? getAnchorRunState(e) : nullptr;
        if (state && !isElementDestroyed(element)) anchorForceTotals[element] = state->force;
    }
}

// The elements stage s adds take the shape their nodes are in as their own.
void takeShapesOfJoiningElements(int16_t s) {
    if (s < 1 || s >= (int16_t)stageElements.size()) return;
    for (const Element* element : stageElements[s]) {
        if (holds(stageElements[s - 1], element)) continue;
        std::vector<double>& shape = joinedShapes[element];
        shape.assign((size_t)element->nodeCount * 3, 0.0);
        for (int32_t a = 0; a < element->nodeCount; ++a) {
            int32_t i = element->nodes[a]->index;
            if (i < 0 || i >= (int32_t)nodeStates.size()) continue;
            int16_t word = std::min<int16_t>(std::min<int16_t>(element->nodes[a]->dofCount, slotsPerNode), 3);
            for (int16_t c = 0; c < word; ++c) shape[(size_t)a * 3 + c] = nodeStates[i].shape[c];
        }
    }
}

}  // namespace

const double* geometricJoinShape(const Element* element) {
    auto found = joinedShapes.find(element);
    return found == joinedShapes.end() ? nullptr : found->second.data();
}

int16_t runStructuralStageNonlinear(int16_t s) {
    AnalysisSettings& settings = analysisSettings;
    if (settings.loadIncrementCount < 1) return statusSolved;
    // The stage's own increments and iterations when the per-stage tables are in use.
    int16_t savedIncrements = settings.loadIncrementCount, savedIterations = settings.iterationsPerStep;
    double savedFactors[500];
    std::memcpy(savedFactors, loadStepFactors, sizeof savedFactors);
    const int16_t* entries = stageTables.stageTable[s]->nonlinearOptions;
    if (isVariableStepIteration()) {
        if (entries[0] > 0) settings.loadIncrementCount = std::min<int16_t>(entries[0], 500);
        if (entries[1] > 0) settings.iterationsPerStep = entries[1];
        setUniformLoadSteps(settings.loadIncrementCount);
    }
    uint8_t savedKeep = keepMatrixForReanalysis;
    keepMatrixForReanalysis = 1;
    strengthReductionActive = 0;
    incrementFailed = 0;
    prepareStageSolve();
    takeCarriedAnchorForces();
    takeEmbeddedMemberForcesOfStages();
    // The points' reaction change comes net of the loads at the held DOFs already.
    stageNodeLoads.clear();
    // A geometric stage goes on from the shape the stages before left.
    std::vector<double> carried;
    if (isGeometricNonlinearStagedRun()) {
        takeShapesOfJoiningElements(s);
        carried.assign(solveState.systemVectorLength > 0 ? solveState.systemVectorLength : 1, 0.0);
        forEachNodeSlot([&carried](int32_t i, int16_t c, int32_t at) {
            if (!isNodeOrphanedByDestruction(i)) carried[at] = nodeStates[i].shape[c];
        });
    }
    int16_t done = 0, code = 0;
    int16_t status = runStagedNonlinearIncrements(s == 0, &done, &code, carried.empty() ? nullptr : carried.data());
    currentStepIndex = currentIterationIndex = -1;
    if (status != statusSolved) finishSolutionStep(status);
    if (status == statusSolved) {
        addStageChangeToTotals(s);
        // From the forces of the points, not the elastic stiffness.
        collectStagedReactionChange(solveState.reactionVector);
        takeStageReactions();
        fillTotalDisplacements();
        pointStressesAreTotals = true;
        finishSolutionStep(statusSolved);
        pointStressesAreTotals = false;
        status = analysisSetup.solutionState;
    }
    bool stored = status == statusSolved;
    if (stored) {
        for (NodeState& n : nodeStates) std::copy(n.total, n.total + slotsPerNode, n.stageEnd);
        storeCatalogueEntry(s, incrementFailed ? reachedLoadFactor : loadFactor, code);
        resultWritePosition = resultStepEndPosition;
        keepAnchorForcesOfStage();
        keepEmbeddedMemberForcesOfStage();
        computeStageExcavationForces(s);
    }
    endStagedNonlinearStage(stored && !incrementFailed);
    displacementOutputOverride = nullptr;
    freeLoadAndSolutionVectors();
    freeReactionVectors();
    freeNodeDofTables();
    detachSolveDefaultsFromNodes();
    logMemoryStatus("Matrix Mem Freed:");
    keepMatrixForReanalysis = savedKeep;
    settings.loadIncrementCount = savedIncrements;
    settings.iterationsPerStep = savedIterations;
    std::memcpy(loadStepFactors, savedFactors, sizeof savedFactors);
    return status;
}

void openStageModels(bool structural) {
    applyStageActivation(0);
    beginRun(structural);
    stagedBaseSnapshot = createModelSnapshot();
    // Each stage's sets are its own and the model is only read: the stages share out
    // over the threads.
    auto build = [](int32_t k) { buildStageElementSet((int16_t)k); };
    runTasksOnWorkers(stageTables.stageCount, elementWorkThreadLimit(), build);
}

void enterStageModel(int16_t s) { stagePrologue(s); }

void reenterStageModel(int16_t s) {
    if (!stagedBaseSnapshot || s < 0 || s >= stageTables.stageCount) return;
    activateSnapshotMesh(stagedBaseSnapshot);
    activateStageModel(stageTables.stageTable[s]);
    freeSparseSolverIndexArrays();
}

void storeStagesAsSubSteps(bool on) {
    stageSubStepEntries = on;
    stageSubStepIndex = 0;
}

void setStageSubStepIndex(int32_t timeStep) { stageSubStepIndex = timeStep; }

bool stageHoldsElement(int16_t s, const Element* element) {
    return s >= 0 && s < (int16_t)stageElements.size() && holds(stageElements[s], element);
}

bool markStageElements(int16_t s, std::vector<uint8_t>& marks) {
    marks.assign((size_t)std::max(modelTables.elementCount, 0), 0);
    if (s < 0 || s >= (int16_t)stageElements.size()) return true;
    // The stage's list is searched by index: marks by place stand for it only while each
    // element's index is its place.
    for (int32_t e = 0; e < modelTables.elementCount; ++e)
        if (modelTables.elementTable[e]->index != e) return false;
    for (const Element* element : stageElements[s]) {
        const int32_t i = element->index;
        if (i < 0 || i >= modelTables.elementCount || modelTables.elementTable[i] != element) return false;
        marks[(size_t)i] = 1;
    }
    return true;
}

void closeStageModels() {
    if (!stagedBaseSnapshot) return;
    // A staged restore puts the snapshot's mesh back and counts the node DOFs itself:
    // counting them for the mesh first as well only doubles a walk of every element.
    if (analysisSettings.staged) setStageExclusion(false);
    else activateSnapshotMesh(stagedBaseSnapshot);
    restoreModelSnapshot(stagedBaseSnapshot);
    freeModelSnapshot(stagedBaseSnapshot);
    stagedBaseSnapshot = nullptr;
    endRun();
    numberLineElementsAndNodes();
}

// Whether a stage after the first and before `first` adds elements.
bool geometricSessionCannotStartAt(int16_t first) {
    if (!isGeometricNonlinearStagedRun() || first <= 0) return false;
    for (size_t k = 1; k < stageElements.size() && (int16_t)k < first; ++k)
        for (const Element* element : stageElements[k])
            if (!holds(stageElements[k - 1], element)) return true;
    return false;
}

void runStagedStructuralAnalysis() {
    if (stageTables.stageCount < 1) return;
    logMemoryStatus("Stage Anal Start:");
    uint8_t savedReuse = solveState.reuseDecomposedMatrix, savedKeep = keepMatrixForReanalysis;
    Stage* savedStage = stageTables.currentStage;
    int16_t savedIndex = stageTables.currentStageIndex;
    // The live attributes go into the current stage's slots before stages are switched.
    applyStageActivation(0);
    keepMatrixForReanalysis = 0;
    beginRun();
    stagedBaseSnapshot = createModelSnapshot();
    for (int16_t k = 0; k < stageTables.stageCount; ++k) buildStageElementSet(k);
    stageTables.currentStage = savedStage;
    stageTables.currentStageIndex = savedIndex;
    resultOutputEnabled = 1;
    int16_t first = runRangeFirst, last = std::min<int16_t>(runRangeLast, (int16_t)(stageTables.stageCount - 1));
    ResultStepList* list = stageCatalogue();
    if (first == 0) resizeResultStepList(list, 0);
    resizeResultStepList(list, stageTables.stageCount);
    int16_t status = statusSolved, failedAt = -1;
    // The shape an element joined a geometric stage in is not kept with the stored
    // stages: a later session cannot go on past such a stage.
    if (geometricSessionCannotStartAt(first)) {
        reportNotice("This analysis is not available in this version of the program yet.");
        status = statusRunRefused;
    } else if (first > 0) {
        if (!readRestartRecord(first)) {
            reportNotice("Improper output in the last processing.");
            status = statusRunRefused;
        } else {
            markLoadsOfEarlierStagesApplied(first);
            list->position = first;
        }
    }
    for (int16_t s = first; status == statusSolved && s <= last; ++s) {
        stagePrologue(s);
        prepareStageUnloadingData(s);
        logMemoryStatus("Stage Loop Start:");
        bool nonlinear = isNonlinearStagedRun();
        status = nonlinear ? runStructuralStageNonlinear(s) : runStructuralStageLinear(s);
        logMemoryStatus("Stage Loop  End :");
        freeSparseSolverIndexArrays();
        // A stage that could not carry its loads is stored, coded failed; the stages
        // after it would start from no balanced state.
        if (status == statusSolved && nonlinear && incrementFailed) {
            failedAt = s;
            break;
        }
        if (status == statusSolved) closeRunOutputFileAfterStep(s, last);
    }
    analysisSetup.solutionState = status;
    if (status == statusSolved) resizeResultStepList(list, list->position);
    activateSnapshotMesh(stagedBaseSnapshot);
    restoreModelSnapshot(stagedBaseSnapshot);
    if (status == statusSolved && failedAt < 0) writeRestartRecord(last);
    freeModelSnapshot(stagedBaseSnapshot);
    stagedBaseSnapshot = nullptr;
    stageTables.currentStage = savedStage;
    stageTables.currentStageIndex = savedIndex;
    applyStageActivation(1);
    endRun();
    numberLineElementsAndNodes();
    solveState.reuseDecomposedMatrix = savedReuse;
    keepMatrixForReanalysis = savedKeep;
    markObjectsShownForStageView();
    analysisSetup.solutionState = status;
}

namespace {

bool hasMembersInSomeStage() {
    for (int32_t e = 0; e < modelTables.elementCount; ++e)
        for (int16_t k = 0; k < (stageTables.stageCount > 0 ? stageTables.stageCount : 1); ++k) {
            const PropertySet* set = setInStage(modelTables.elementTable[e], k);
            if (bearsStiffness(set) && isStagedLineElementType(set->elementType)) return true;
        }
    return false;
}

}  // namespace

void saveStagedRunState(std::vector<double>* values) {
    values->clear();
    values->push_back((double)nodeStates.size());
    for (const NodeState& n : nodeStates) {
        values->insert(values->end(), n.stageEnd, n.stageEnd + slotsPerNode);
        values->insert(values->end(), n.reaction, n.reaction + slotsPerNode);
        values->insert(values->end(), n.support, n.support + slotsPerNode);
        values->push_back(n.restrained);
    }
    values->push_back((double)modelTables.elementCount);
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        auto found = elementStresses.find(modelTables.elementTable[e]);
        if (found == elementStresses.end()) {
            values->insert(values->end(), {0.0, 0.0, 0.0});
            continue;
        }
        const ElementStresses& k = found->second;
        values->push_back((double)k.components);
        values->push_back((double)k.points.size());
        values->insert(values->end(), k.points.begin(), k.points.end());
        values->push_back((double)k.nodes.size());
        values->insert(values->end(), k.nodes.begin(), k.nodes.end());
    }
    for (const std::vector<ReleasedForce>& records : releasedForces) {
        values->push_back((double)records.size());
        for (const ReleasedForce& f : records) {
            values->push_back(f.stage);
            values->push_back(f.applied);
            values->insert(values->end(), f.values, f.values + 6);
        }
    }
    // The members' end forces, only in models with members (records of models without
    // them keep their layout).
    if (hasMembersInSomeStage())
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            auto member = memberEndTotals.find(element);
            auto anchor = anchorForceTotals.find(element);
            if (member != memberEndTotals.end()) {
                values->push_back(1.0);
                values->insert(values->end(), member->second.begin(), member->second.end());
            } else if (anchor != anchorForceTotals.end()) {
                values->push_back(2.0);
                values->push_back(anchor->second);
            } else {
                values->push_back(0.0);
            }
        }
    // The elasto-plastic stages' point states follow; a linear run's record ends here.
    appendStagedPointStates(values);
    // A geometric-nonlinear run's shapes, behind a marker no point-state count takes.
    if (isGeometricNonlinearStagedRun()) {
        values->push_back(shapeBlockMarker);
        values->push_back((double)nodeStates.size());
        for (const NodeState& n : nodeStates) values->insert(values->end(), n.shape, n.shape + slotsPerNode);
    }
    if (!embeddedForceTotals.empty()) {
        values->push_back(embeddedBlockMarker);
        size_t counted = values->size();
        values->push_back(0.0);
        // Embedded members are not in the element table: each is named by its curve and
        // its place along it.
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            const Curve* curve = modelTables.curveTable[c];
            for (int16_t i = 0; curve->lineElements && i < curve->lineElementCount; ++i) {
                auto found = embeddedForceTotals.find(curve->lineElements[i]);
                if (found == embeddedForceTotals.end()) continue;
                (*values)[counted] += 1.0;
                values->push_back((double)c);
                values->push_back((double)i);
                values->push_back((double)found->second.size());
                values->insert(values->end(), found->second.begin(), found->second.end());
            }
        }
    }
}

bool restoreStagedRunState(const std::vector<double>& values) {
    size_t at = 0;
    auto next = [&](double* out) {
        if (at >= values.size()) return false;
        *out = values[at++];
        return true;
    };
    auto count = [&](size_t* out, size_t limit) {
        double v;
        if (!next(&v) || v < 0 || v > (double)limit) return false;
        *out = (size_t)v;
        return true;
    };
    size_t n = 0;
    if (!count(&n, values.size()) || n != nodeStates.size()) return false;
    for (NodeState& node : nodeStates) {
        if (values.size() - at < (size_t)(3 * slotsPerNode + 1)) return false;
        std::copy(values.begin() + at, values.begin() + at + slotsPerNode, node.stageEnd);
        std::copy(node.stageEnd, node.stageEnd + slotsPerNode, node.total);
        std::copy(node.stageEnd, node.stageEnd + slotsPerNode, node.shape);
        at += slotsPerNode;
        std::copy(values.begin() + at, values.begin() + at + slotsPerNode, node.reaction);
        at += slotsPerNode;
        std::copy(values.begin() + at, values.begin() + at + slotsPerNode, node.support);
        at += slotsPerNode;
        node.restrained = (uint8_t)values[at++];
    }
    if (!count(&n, values.size()) || n != (size_t)modelTables.elementCount) return false;
    elementStresses.clear();
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        size_t components = 0, points = 0, nodes = 0;
        if (!count(&components, 10) || !count(&points, values.size() - at) ||
            values.size() - at < points)
            return false;
        std::vector<double> pointValues(values.begin() + at, values.begin() + at + points);
        at += points;
        if (!count(&nodes, values.size() - at) || values.size() - at < nodes) return false;
        std::vector<double> nodeValues(values.begin() + at, values.begin() + at + nodes);
        at += nodes;
        if (points == 0 && nodes == 0) continue;
        ElementStresses& kept = elementStresses[modelTables.elementTable[e]];
        kept.components = (int16_t)components;
        kept.points = std::move(pointValues);
        kept.nodes = std::move(nodeValues);
    }
    for (std::vector<ReleasedForce>& records : releasedForces) {
        size_t m = 0;
        if (!count(&m, values.size() - at) || values.size() - at < m * 8) return false;
        records.assign(m, ReleasedForce{});
        for (ReleasedForce& f : records) {
            f.stage = (int16_t)values[at];
            f.applied = values[at + 1] != 0.0 ? 1 : 0;
            std::copy(values.begin() + at + 2, values.begin() + at + 8, f.values);
            at += 8;
        }
    }
    memberEndTotals.clear();
    anchorForceTotals.clear();
    embeddedForceTotals.clear();
    if (hasMembersInSomeStage())
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            if (at >= values.size()) return false;
            double kind = values[at++];
            if (kind == endTotalsNone) continue;
            size_t length = kind == endTotalsOfMember ? 12 : kind == endTotalsOfAnchor ? 1 : 0;
            if (length == 0 || values.size() - at < length) return false;
            if (kind == endTotalsOfAnchor) {
                anchorForceTotals[modelTables.elementTable[e]] = values[at];
            } else {
                std::array<double, 12>& total = memberEndTotals[modelTables.elementTable[e]];
                std::copy(values.begin() + at, values.begin() + at + 12, total.begin());
            }
            at += length;
        }
    clearStagedPointStates();
    if (at < values.size() && values[at] != shapeBlockMarker && values[at] != embeddedBlockMarker &&
        !takeStagedPointStates(values, &at))
        return false;
    if (at < values.size() && values[at] == shapeBlockMarker) {
        ++at;
        if (!count(&n, values.size()) || n != nodeStates.size() || values.size() - at < n * slotsPerNode) return false;
        for (NodeState& node : nodeStates) {
            std::copy(values.begin() + at, values.begin() + at + slotsPerNode, node.shape);
            at += slotsPerNode;
        }
    }
    if (at < values.size() && values[at] == embeddedBlockMarker) {
        ++at;
        size_t members = 0;
        if (!count(&members, values.size())) return false;
        for (size_t m = 0; m < members; ++m) {
            size_t c = 0, i = 0, length = 0;
            if (!count(&c, values.size()) || c >= (size_t)modelTables.curveCount || !count(&i, values.size()) ||
                !count(&length, values.size() - at) || values.size() - at < length)
                return false;
            const Curve* curve = modelTables.curveTable[c];
            if (!curve->lineElements || i >= (size_t)curve->lineElementCount) return false;
            embeddedForceTotals[curve->lineElements[i]].assign(values.begin() + at, values.begin() + at + length);
            at += length;
        }
    }
    return at == values.size();
}
