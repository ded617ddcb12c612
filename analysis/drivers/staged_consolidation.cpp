// The staged consolidation driver. The run goes on in total values, as the unstaged one
// does: every stage adds its new loads to the total, and every time step solves the
// coupled system from the values of the step before, whichever stage that step was in.
// The DOF layout stays the whole model's, so the values carry over by DOF position.
// A support a stage frees needs nothing: its reaction never joined the total, so the
// freed node goes free under the same total loads, its own loads included, and the
// coupled step takes up the release undrained.
// Coupled with seepage ("Coupled Solve"), each stage first solves its steady seepage field;
// the change of its seepage forces and buoyancy since the stage before joins the stage's
// loads, as the staged seepage-stress run takes it (the reference pressures). With a
// transient field, each time step first solves the field's step of the same length, and
// the change of its seepage forces since the step before joins the loads of that step.
#include "analysis/drivers/staged_consolidation.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/consolidation_driver.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/drivers/field_pass.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/elements/library_element.h"
#include "analysis/drivers/linear_static_driver.h"
#include "analysis/drivers/load_vector.h"
#include "analysis/recovery/pore_pressures.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/solvers/skyline_solver.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/solvers/sparse_solver.h"
#include "analysis/drivers/stage_result_files.h"
#include "analysis/drivers/staged_construction.h"
#include "analysis/drivers/staged_coupled.h"
#include "attributes/records/nodal_loads.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_writer.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "model/work_lists.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <algorithm>
#include <vector>

namespace {

ResultStepList* stageCatalogue() { return &resultArea.resultStepCatalogue[stageStepList]; }


void freeStageVectors() {
    freeLoadAndSolutionVectors();
    freeNodeDofTables();
    detachSolveDefaultsFromNodes();
}

// What a session hands to the next: the values reached, the total of the loads taken and
// the values each stage started from, all by DOF position.
struct CarriedState {
    std::vector<double> values, loads, record;
    std::vector<std::vector<double>> starts;
    // The record holds them one after the other.
    void pack() {
        auto at = std::copy(values.begin(), values.end(), record.begin());
        at = std::copy(loads.begin(), loads.end(), at);
        for (const std::vector<double>& start : starts) at = std::copy(start.begin(), start.end(), at);
    }
    void unpack() {
        auto at = record.begin();
        std::copy(at, at + (long)values.size(), values.begin());
        at += (long)values.size();
        std::copy(at, at + (long)loads.size(), loads.begin());
        at += (long)loads.size();
        for (std::vector<double>& start : starts) {
            std::copy(at, at + (long)start.size(), start.begin());
            at += (long)start.size();
        }
    }
};

// The stage since which the element has been held without a break, up to stage s.
int16_t activationStage(const Element* element, int16_t s) {
    while (s > 0 && stageHoldsElement((int16_t)(s - 1), element)) --s;
    return s;
}

// An element that enters after the first stage strains from the displacements its nodes
// had then, not from none: K (u - u0) on its displacement rows, so K u0 joins the loads.
// Its flow rows take volume changes from step to step and need nothing.
void addActivationOffsets(int16_t s, const CarriedState& carried) {
    std::vector<int32_t> equations, positions;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!stageHoldsElement(s, element)) continue;
        int16_t a = activationStage(element, s);
        LibraryElement* view = a > 0 ? getSolveElementView(e) : nullptr;
        if (!view) continue;
        const std::vector<double>& u0 = carried.starts[(size_t)a];
        int16_t n = computeElementMatricesWithoutRecord(view);
        int32_t local = getElementLocalDofCount(e);
        if (n <= 0 || n != local) continue;
        bool coupled = view->hasPorePressures && view->dofPerNodeExtra > view->dofPerNode;
        int16_t d = coupled ? view->dofPerNodeExtra : view->dofPerNode;
        auto displacement = [&](int32_t i) { return !coupled || i % d != d - 1; };
        equations.resize(local);
        positions.resize(local);
        gatherElementDofs(e, equations.data(), positions.data());
        for (int32_t i = 0; i < local; ++i) {
            if (!displacement(i) || equations[i] < 0) continue;
            double sum = 0.0;
            for (int32_t j = 0; j < local; ++j)
                if (displacement(j)) sum += packedElementMatrix[packedSymmetricIndex(i, j)] * u0[positions[j]];
            solveState.loadVector[positions[i]] += sum;
        }
    }
}

// Elements that stage s - 1 held and stage s does not: in total values the kept part,
// loaded by the totals alone, takes up what they carried once their own loads leave the
// total. Loads on their own nodes go with the nodes; their weight on the nodes they share
// with kept elements is found here, with stage s - 1's model in place (six slots a node).
// Their pore pressures need nothing: the kept elements' flow rows hold the shared nodes'.
std::vector<double> weightOfRemovedElements(int16_t s, bool coupled) {
    std::vector<double> slots;
    if (s <= 0) return slots;
    std::vector<uint8_t> kept(modelTables.nodeCount, 0);
    bool removed = false;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (stageHoldsElement(s, element))
            for (int32_t n = 0; n < element->nodeCount; ++n) kept[element->nodes[n]->index] = 1;
        else if (stageHoldsElement((int16_t)(s - 1), element)) removed = true;
    }
    if (!removed) return slots;
    clearNodeLoadSlots();
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        if (!stageHoldsElement(s, element) && stageHoldsElement((int16_t)(s - 1), element)) {
            addCarriedBodyForces(element, (int16_t)(s - 1));
            // Its seepage forces and buoyancy under stage s - 1's field went into the total too.
            if (coupled) addElementCoupledLoads(element);
        }
    }
    slots.assign(6 * (size_t)modelTables.nodeCount, 0.0);
    for (int32_t n = 0; n < modelTables.nodeCount; ++n)
        if (kept[n]) std::copy(modelTables.nodeTable[n]->loadSlots, modelTables.nodeTable[n]->loadSlots + 6, &slots[6 * (size_t)n]);
    clearNodeLoadSlots();
    return slots;
}

// Takes that weight off the loads' total, by DOF position in stage s's model.
void takeOffLoads(const std::vector<double>& slots, CarriedState& carried) {
    if (slots.empty()) return;
    clearNodeLoadSlots();
    for (int32_t n = 0; n < modelTables.nodeCount; ++n)
        std::copy(&slots[6 * (size_t)n], &slots[6 * (size_t)n] + 6, modelTables.nodeTable[n]->loadSlots);
    assembleNodalLoadVector();
    for (size_t k = 0; k < carried.loads.size(); ++k) carried.loads[k] -= solveState.loadVector[k];
    clearNodeLoadSlots();
    std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
}

// The field's time step k of stage s, then the structure's vectors again, the change of the
// coupled loads since the step before added to the loads' total. 3 or the field's status.
int16_t takeFieldStep(int16_t s, int16_t k, double dt, CarriedState& carried) {
    freeStageVectors();
    int16_t status = solveStagedConsolidationFieldStep(s, k, dt, elapsedTime);
    attachSolveDefaultsToNodes();
    buildSolveModelView();
    allocateLoadAndSolutionVectors();
    if (status != statusSolved) return status;
    clearNodeLoadSlots();
    addCoupledSeepageForces();
    addSaturationChangeLoads();
    assembleNodalLoadVector();
    clearNodeLoadSlots();
    for (size_t i = 0; i < carried.loads.size(); ++i) carried.loads[i] += solveState.loadVector[i];
    keepCoupledReferencePressures();
    return status;
}

// The stage's time steps from the values reached. 3 or the failing status.
int16_t runStageSteps(int16_t s, CarriedState& carried, bool transientField) {
    const Stage* stage = stageTables.stageTable[s];
    int16_t steps = stage->stepCount, every = std::max<int16_t>(stage->outputInterval, 1);
    double keptFactor = timeIncrementFactor;
    timeIncrementFactor = stage->timeStepFactor;
    reportProgressRange(steps);
    int16_t status = statusSolved;
    for (int16_t k = 0; k < steps; ++k) {
        currentStepIndex = k;
        timeStepInProgress = 1;
        double dt = computeTimeStepIncrement(stage->initialTimeStep, k);
        elapsedTime += dt;
        currentTimeIncrement = consolidationStepShare() * dt;
        if (transientField) {
            status = takeFieldStep(s, k, dt, carried);
            if (status != statusSolved) {
                timeStepInProgress = 0;
                break;
            }
        }
        // The matrix holds dt: every step is assembled and factorised afresh.
        buildSolveModelView();
        std::copy(carried.loads.begin(), carried.loads.end(), solveState.loadVector);
        // The supports' imposed values are the stage's totals, as every other value here.
        applyPrescribedDisplacements(1.0);
        numberEquations();
        addConsolidationPreviousTerm(carried.values);
        freeSparseSolverIndexArrays();
        solveState.reuseDecomposedMatrix = 0;
        keepMatrixForReanalysis = 0;
        status = runEquationSolver(1);
        // Nodes outside the stage keep no values: they hold what the load vector had there.
        if (status == statusSolved) clearValuesOfNodesOutsideStage();
        if (status == statusSolved) std::copy(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, carried.values.begin());
        bool output = isStageOutputStep(k, steps, every);
        if (output || status != statusSolved) {
            nextOutputIndex = (int16_t)stageCatalogue()->position;
            finishSolutionStep(status);
        }
        timeStepInProgress = 0;
        showStepProgress(k + 1);
        reportProgressPosition(k);
        if (status != statusSolved || analysisSetup.solutionState != statusSolved) break;
        if (output) storeStageCatalogueStep(s, dt, k);
        if (isStopRequested()) {
            status = statusStopped;
            finishSolutionStep(status);
            break;
        }
    }
    timeIncrementFactor = keptFactor;
    return status == statusSolved ? analysisSetup.solutionState : status;
}

}  // namespace

namespace {

// A planned step that has stored nothing yet: no reader takes it for a stored one.
constexpr int32_t notStoredYet = -1;

void planStageEntry(ResultStepList* list, int16_t s, StageOutputPlan plan) {
    list->offsets[s] = notStoredYet;
    list->stepNumbers[s] = s;
    list->stepValues[s] = list->increments[s] = 0.0;
    list->factors[s] = 1.0;
    list->stepFlags[s] = 0;
    ResultStepList* sub = &list->nested[s];
    resizeResultStepList(sub, 0);
    int32_t n = 0;
    for (int16_t t = 0; t < plan.count; ++t) n += isStageOutputStep(t, plan.count, plan.every) ? 1 : 0;
    resizeResultStepList(sub, n);
    for (int16_t t = 0, k = 0; t < plan.count; ++t) {
        if (!isStageOutputStep(t, plan.count, plan.every)) continue;
        sub->offsets[k] = notStoredYet;
        sub->stepNumbers[k] = t;
        sub->factors[k] = 1.0;
        ++k;
    }
    sub->position = 0;
}

// The time the stored stages before `first` ended at: their last stored sub-step's.
double storedTimeBefore(const ResultStepList* list, int16_t first) {
    for (int32_t s = std::min<int32_t>(first, list->count) - 1; s >= 0; --s) {
        const ResultStepList* sub = list->nested ? &list->nested[s] : nullptr;
        if (sub && sub->position > 0 && sub->position <= sub->count) return sub->stepValues[sub->position - 1];
        if (!sub && list->offsets[s] > 0) return list->stepValues[s];
    }
    return 0.0;
}

}  // namespace

bool isStageOutputStep(int32_t t, int32_t count, int32_t every) {
    return t % std::max<int32_t>(every, 1) == 0 || t == count - 1;
}

void planStageCatalogue(int16_t first, int16_t last, StageOutputPlan (*plan)(int16_t stage)) {
    ResultStepList* list = stageCatalogue();
    if (first <= 0) resizeResultStepList(list, 0);
    // The stages before `first` keep what the stored run left; the others are planned afresh.
    resizeResultStepList(list, std::max<int32_t>(last + 1, 1));
    if (!list->nested) list->nested = allocateArray<ResultStepList>(list->count);
    for (int16_t s = std::max<int16_t>(first, 0); s <= last && s < list->count; ++s) planStageEntry(list, s, plan(s));
    list->position = std::min<int32_t>(list->position, std::max<int16_t>(first, 0));
}

bool takeStoredStageCatalogueIndex(int16_t first) {
    ResultStepList* list = stageCatalogue();
    // A record counts the stages it committed; one of an earlier build the steps stored.
    int32_t steps = 0;
    for (int32_t s = 0; s < first && s < list->count; ++s) steps += list->nested ? list->nested[s].position : 1;
    if (list->position < first || (restartCatalogueIndex != first && restartCatalogueIndex != steps)) return false;
    list->position = first;
    elapsedTime = storedTimeBefore(list, first);
    return true;
}

bool openStageCatalogueForRun(int16_t first, int16_t last, StageOutputPlan (*plan)(int16_t stage)) {
    currentStepIndex = currentIterationIndex = 0;
    resultOutputEnabled = 1;
    planStageCatalogue(first, last, plan);
    elapsedTime = 0.0;
    if (first == 0) {
        clearNodeSettlementTotals();
        return true;
    }
    if (!readRestartRecord(first) || !takeStoredStageCatalogueIndex(first)) {
        reportNotice("Improper output in the last processing.");
        return false;
    }
    return true;
}

// A stored step: the next planned sub-step of its stage; the stage's first one also
// gives the stage's entry its offset, time and result code.
void storeStageCatalogueStep(int16_t stage, double dt, int32_t timeStep, double factor, int16_t code) {
    ResultStepList* list = &resultArea.resultStepCatalogue[stageStepList];
    if (stage < 0) return;
    if (stage >= list->count) resizeResultStepList(list, stage + 1);
    if (!list->nested) list->nested = allocateArray<ResultStepList>(list->count);
    ResultStepList* sub = &list->nested[stage];
    int32_t k = sub->position;
    if (k >= sub->count) resizeResultStepList(sub, k + 1);
    recordResultStep(sub, k, resultWritePosition, timeStep, elapsedTime, dt, factor, code);
    sub->position = k + 1;
    if (k == 0) recordResultStep(list, stage, resultWritePosition, stage, elapsedTime, dt, factor, code);
    list->position = std::max<int32_t>(list->position, stage + 1);
    resultWritePosition = resultStepEndPosition;
}

const ResultStepList* findStageSubSteps(int16_t stage) {
    const ResultStepList* list = &resultArea.resultStepCatalogue[stageStepList];
    if (!list->nested || stage < 0 || stage >= list->position || stage >= list->count) return nullptr;
    return list->nested[stage].position > 0 ? &list->nested[stage] : nullptr;
}

bool canRunStagedConsolidation() {
    const AnalysisSettings& s = analysisSettings;
    if (!s.staged || !isGeotechnicalConsolidation() || stageTables.stageCount < 1) return false;
    // The skeleton is linear: the plastic points are not carried from stage to stage.
    if (s.dynamic || s.materialNonlinear || s.geometricNonlinear || s.viscoPlastic || isFluidAnalysis()) return false;
    // Coupled, the field is a seepage one, steady or transient.
    if (coupledRun && (!s.coupled || !isSeepageFieldKind())) return false;
    // The main table holds the sets of the current pass.
    bool second = coupledRun && s.coupledPass == fieldPass;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            const PropertySet* set = second ? (element->stageSecondFieldPropertySets ? element->stageSecondFieldPropertySets[k]
                                                                                     : element->secondFieldPropertySet)
                                            : element->stagePropertySets ? element->stagePropertySets[k]
                                                                         : element->propertySet;
            if (set && set != placeholderPropertySet && !isExcludedFromAnalysisType(set->elementType) &&
                !isContinuumType(set->elementType))
                return false;
        }
    }
    return true;
}

static StageOutputPlan consolidationStagePlan(int16_t s) {
    return {std::max<int16_t>(stageTables.stageTable[s]->stepCount, 0),
            std::max<int16_t>(stageTables.stageTable[s]->outputInterval, 1)};
}

int32_t countStagedConsolidationSteps() {
    int32_t n = 0;
    for (int16_t k = 0; k < stageTables.stageCount; ++k)
        n += std::max<int16_t>(stageTables.stageTable[k]->stepCount, 0);
    return n;
}

void runStagedConsolidationAnalysis() {
    uint8_t savedReuse = solveState.reuseDecomposedMatrix, savedKeep = keepMatrixForReanalysis;
    Stage* savedStage = stageTables.currentStage;
    int16_t savedIndex = stageTables.currentStageIndex;
    bool coupled = coupledRun != 0, transientField = coupled && isTransientFieldAnalysis();
    if (coupled) beginStagedConsolidationField();
    openStageModels();
    stageTables.currentStage = savedStage;
    stageTables.currentStageIndex = savedIndex;
    resultOutputEnabled = 1;
    solveState.reactionOutput = 0;
    solveState.multiLoadCaseCount = 0;
    int16_t first = runRangeFirst, last = std::min<int16_t>(runRangeLast, (int16_t)(stageTables.stageCount - 1));
    ResultStepList* list = stageCatalogue();
    planStageCatalogue(first, last, consolidationStagePlan);
    CarriedState carried;
    elapsedTime = 0.0;
    int16_t status = statusSolved;
    for (int16_t s = first; status == statusSolved && s <= last; ++s) {
        // A later session finds the stage before in place first, as the whole run does.
        if (s == first && s > 0) {
            enterStageModel((int16_t)(s - 1));
            // The field the structure took last: the stage before's steady one.
            if (coupled && !transientField) {
                status = solveStagedConsolidationField((int16_t)(s - 1));
                if (status != statusSolved) break;
                keepCoupledReferencePressures();
            }
            // The heads the stored run's last step left, read ahead of the values: stage s
            // - 1's elements carry their pressures when the stage removes them.
            if (transientField) {
                attachSolveDefaultsToNodes();
                buildSolveModelView();
                allocateLoadAndSolutionVectors();
                std::vector<double> record((2 + (size_t)stageTables.stageCount) * (size_t)solveState.systemVectorLength, 0.0);
                consolidationStepValues = record.data();
                consolidationStepValueCount = (int32_t)record.size();
                bool read = readRestartRecord(first);
                consolidationStepValues = nullptr;
                consolidationStepValueCount = 0;
                freeStageVectors();
                if (!read) {
                    reportNotice("Improper output in the last processing.");
                    status = statusRunRefused;
                    break;
                }
                takeStoredStagedConsolidationField((int16_t)(s - 1));
            }
        }
        std::vector<double> removedWeight = weightOfRemovedElements(s, coupled);
        enterStageModel(s);
        // The stage's steady seepage, whose change since the stage before loads the skeleton.
        if (coupled && !transientField) {
            status = solveStagedConsolidationField(s);
            if (status != statusSolved) break;
        }
        attachSolveDefaultsToNodes();
        buildSolveModelView();
        allocateLoadAndSolutionVectors();
        if (s == first) {
            size_t n = (size_t)solveState.systemVectorLength;
            carried.values.assign(n, 0.0);
            carried.loads.assign(n, 0.0);
            carried.starts.assign((size_t)stageTables.stageCount, std::vector<double>(n, 0.0));
            carried.record.assign((2 + (size_t)stageTables.stageCount) * n, 0.0);
            consolidationStepValues = carried.record.data();
            consolidationStepValueCount = (int32_t)carried.record.size();
            // A later session starts from the values and loads the stored run ended with.
            if (first > 0) {
                if (!readRestartRecord(first) || !takeStoredStageCatalogueIndex(first)) {
                    reportNotice("Improper output in the last processing.");
                    status = statusRunRefused;
                    freeStageVectors();
                    break;
                }
                carried.unpack();
                markLoadsOfEarlierStagesApplied(first);
            }
        }
        takeOffLoads(removedWeight, carried);
        // The loads the stage adds; those of the stages before stay in the total.
        std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
        coupledSeepageForcesOn = coupled ? 1 : 0;
        buildLoadVector(loadModeStaged, 0.0);
        coupledSeepageForcesOn = 0;
        // A transient field's steps take their changes from what the stage began with.
        if (transientField) keepCoupledReferencePressures();
        for (size_t k = 0; k < carried.loads.size(); ++k) carried.loads[k] += solveState.loadVector[k];
        carried.starts[(size_t)s] = carried.values;
        // The entering elements' share stays with the loads for as long as they are held.
        currentTimeIncrement = consolidationStepShare() * stageTables.stageTable[s]->initialTimeStep;
        std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
        numberEquations();
        addActivationOffsets(s, carried);
        std::vector<double> offsets(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength);
        for (size_t k = 0; k < carried.loads.size(); ++k) carried.loads[k] += offsets[k];
        status = runStageSteps(s, carried, transientField);
        for (size_t k = 0; k < carried.loads.size(); ++k) carried.loads[k] -= offsets[k];
        freeStageVectors();
        if (status == statusSolved) {
            carried.pack();
            if (coupled) keepCoupledReferencePressures();
            closeRunOutputFileAfterStep(s, last);
        }
    }
    if (status == statusSolved) resizeResultStepList(list, list->position);
    if (status == statusSolved) writeRestartRecord(last);
    consolidationStepValues = nullptr;
    consolidationStepValueCount = 0;
    closeStageModels();
    if (coupled) endStagedConsolidationField(status);
    stageTables.currentStage = savedStage;
    stageTables.currentStageIndex = savedIndex;
    applyStageActivation(1);
    solveState.reuseDecomposedMatrix = savedReuse;
    keepMatrixForReanalysis = savedKeep;
    analysisSetup.solutionState = status;
}
