// Steady and transient seepage. Each step is solved in passes: after every pass the
// open-head boundary may grow, and the step ends when the heads stop changing. A step
// that runs out of passes keeps its last pass and says so in the log and the status
// window, rather than passing for converged.
#include "analysis/drivers/seepage_driver.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/field_loads.h"
#include "analysis/drivers/field_pass.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/open_head_boundary.h"
#include "analysis/recovery/pore_pressures.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/stage_result_files.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/drivers/time_log.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/property_kinds.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_writer.h"
#include "model/work_lists.h"
#include "platform/keys_and_time.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Solves for the heads at the nodes, as one steady state or as a series of time steps, and both
// drivers go through solveSeepageIterations. That function prescribes heads from the fieldSetA
// conditions once, then repeats a cycle of solving, comparing with the last pass, storing the
// heads and updating the open-head boundary. The drivers around it collect elements, choose
// between one pass and several with detectOpenHeadBoundaries, and write the results. Much of the
// state is global: the step index, the transient switch and fieldIterateAvailable have to be set
// before the iteration is entered. Whether it succeeds or fails, its caller must still call
// endFieldPass.
uint8_t singlePassSeepage = 0;
double seepageIterationError = 0.0;
uint8_t fieldIterateAvailable = 0;
uint8_t seepagePassLimitReached = 0;

namespace {

void buildSeepageLoads() { buildSeepageFluxVector(); }

// Heads are measured from zeroHeadReferenceLevel, so the level is added back before the node's
// elevation is taken off; a negative pressure head means dry. With a reference of 2, a head of 5
// and a node at 8, 5 + 2 - 8 = -1 is dry, while exactly zero counts as wet.
bool isDry(const Node* node, double head) {
    return head + zeroHeadReferenceLevel - node->coordinates[verticalAxis] < 0.0;
}

// The emptiness test comes first, so the kind is read only from a set that holds something.
bool hasOpenHeadSet(const FieldConditionSet* set) { return !isEmptyFieldConditionSet(set) && set->kind == seepageOpenHead; }

// Initial heads become the current heads and the solution of step 0.
void takePreviousHeadsAsCurrent() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (NodeFieldHistory* h = getNodeFieldHistory(modelTables.nodeTable[i])) h->current = h->previous;
}

// Writes only the previous heads, so takePreviousHeadsAsCurrent has to follow. A node shared by
// several elements keeps the value of the last one visited, which is why the order of the two
// passes matters.
void headsFromImportedPorePressures() {
    // The barriers' zeros first: a node they share with the soil takes the soil's head.
    for (bool dryPass : {true, false})
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
            SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
            for (int32_t e = 0; mesh && e < mesh->elementCount; ++e) {
                Element* element = mesh->elements[e];
                if (isBarrierOrUnassignedProperty(element, 1) != dryPass) continue;
                for (int32_t k = 0; element->nodalPorePressures && k < element->nodeCount; ++k) {
                    Node* node = element->nodes[k];
                    // Pressure over unit weight is the pressure head; the elevation above the
                    // reference level makes it a total head. A pressure of 20 with a unit weight
                    // of 10, at elevation 3 over a reference of 1, gives 2 + 3 - 1 = 4.
                    if (NodeFieldHistory* h = getNodeFieldHistory(node))
                        h->previous = element->nodalPorePressures[k] / fluidUnitWeight +
                                      node->coordinates[verticalAxis] - zeroHeadReferenceLevel;
                }
            }
        }
}

}  // namespace

bool prescribedSeepageHead(const Node* node, const FieldConditionSet* set, double referenceLevel, double* head) {
    if (isEmptyFieldConditionSet(set)) return false;
    double z = node->coordinates[verticalAxis], v = set->values[0];
    if (set->kind == seepageOpenHead) {
        // An open head acts only on nodes at or below its level. With a level of 10 and a
        // reference of 0, a node at 8 gets head 10, while one at 12 returns false and leaves *head
        // unwritten.
        if (z - referenceLevel > v) return false;
        *head = v;
        return true;
    }
    // A confined head holds at any elevation. Given as a pressure head it follows the node: 3 at
    // elevation 5 over a reference of 1 becomes 3 + 5 - 1 = 7. Otherwise the value is already the
    // total head.
    if (set->kind != seepageConfinedHead) return false;
    *head = set->headInPressure ? v + z - referenceLevel : v;
    return true;
}

// The first set that yields a head wins, because a node already prescribed is left alone. A set
// that yields none, such as an open head below the node, leaves the node to a later set.
void applySeepageConditionToNode(Node* node, const FieldConditionSet* set) {
    if (isNodeValuePrescribed(node) || node->dofCount <= 0 || node->boundarySet == orphanNodeBoundarySet) return;
    double head;
    if (prescribedSeepageHead(node, set, zeroHeadReferenceLevel, &head)) prescribeNodeFieldValue(node, head);
}

namespace {

// Every node reached by a first-table set, in the order in which the sets win: the
// node's own, its curves', surfaces', volumes' (the starting head of a transient run,
// mostly) and, last, those of single elements.
void forEachFirstTableNodeSet(void (*take)(Node*, const FieldConditionSet*, void*), void* context) {
    // The nodes' own sets are handed over without an emptiness test, unlike those below, so take
    // must cope with an empty set. It must also settle duplicates, since one node can be reached
    // through several owners.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        take(modelTables.nodeTable[i], modelTables.nodeTable[i]->fieldSetA, context);
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const FieldConditionSet* set = modelTables.curveTable[c]->fieldSetA;
        if (isEmptyFieldConditionSet(set)) continue;
        // The set is read from the first segment of the chain and applies to the nodes of the
        // linked segments too.
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int32_t k = 0; segment->nodes && k < segment->nodeCount; ++k) take(segment->nodes[k], set, context);
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
        if (!mesh || isEmptyFieldConditionSet(mesh->fieldSetA)) continue;
        for (int32_t k = 0; k < mesh->nodeCount; ++k) take(mesh->nodes[k], mesh->fieldSetA, context);
    }
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* mesh = modelTables.volumeMeshTable[v];
        if (!mesh || isEmptyFieldConditionSet(mesh->fieldSetA)) continue;
        for (int32_t k = 0; k < mesh->nodeCount; ++k) take(mesh->nodes[k], mesh->fieldSetA, context);
    }
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        const FieldConditionSet* set = element ? element->fieldSetA : nullptr;
        if (isEmptyFieldConditionSet(set)) continue;
        for (int16_t k = 0; k < element->nodeCount; ++k) take(element->nodes[k], set, context);
    }
}

// Travels through the void* context, because the callback is a plain function pointer and a lambda
// passed as one can capture nothing.
struct EvaluatedHeads {
    int16_t* flags;
    double* values;
    double referenceLevel;
};

}  // namespace

void applySeepageBoundaryConditions() {
    allocatePrescribedValues();
    // The nodes are freed before the sets are walked; a mark left from an earlier solve would
    // otherwise win over the present conditions.
    markAllFieldNodesFree();
    forEachFirstTableNodeSet([](Node* node, const FieldConditionSet* set, void*) { applySeepageConditionToNode(node, set); },
                             nullptr);
}

void evaluateFieldConditionsToNodes(int16_t* flags, double* values) {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        flags[i] = 0;
        values[i] = 0.0;
        // The callback below finds a node's slot in flags and values through this index, so the
        // numbering must be finished before the sets are walked.
        modelTables.nodeTable[i]->index = i;
    }
    // Without a level of its own the run takes the lowest node's; so does the evaluation,
    // leaving the setting as it is.
    double level = zeroHeadReferenceLevel;
    // A level below -1e28 stands for none set. With nodes at 4, -2 and 7 the local level then
    // becomes -2.
    bool unset = level < -1e28;
    for (int32_t i = 0; unset && i < modelTables.nodeCount; ++i)
        if (i == 0 || modelTables.nodeTable[i]->coordinates[verticalAxis] < level)
            level = modelTables.nodeTable[i]->coordinates[verticalAxis];
    EvaluatedHeads heads{flags, values, level};
    forEachFirstTableNodeSet(
        [](Node* node, const FieldConditionSet* set, void* context) {
            auto* out = static_cast<EvaluatedHeads*>(context);
            double head;
            // The flag does the work of the prescribed mark in applySeepageConditionToNode: the
            // first set to yield a head wins. Nodes without DOFs are not filtered out here, so
            // they can receive a value as well.
            if (out->flags[node->index] || !prescribedSeepageHead(node, set, out->referenceLevel, &head)) return;
            out->flags[node->index] = 1;
            out->values[node->index] = head;
        },
        &heads);
}

void detectOpenHeadBoundaries() {
    // Assumes a single pass until an open head is found; the flag is part of each loop's
    // condition, so the first find ends the whole search.
    singlePassSeepage = 1;
    for (int32_t i = 0; i < modelTables.nodeCount && singlePassSeepage; ++i)
        if (hasOpenHeadSet(modelTables.nodeTable[i]->fieldSetA)) singlePassSeepage = 0;
    for (int32_t e = 0; e < modelTables.elementCount && singlePassSeepage; ++e)
        if (hasOpenHeadSet(modelTables.elementTable[e]->fieldSetA)) singlePassSeepage = 0;
    for (int32_t c = 0; c < modelTables.curveCount && singlePassSeepage; ++c)
        if (hasOpenHeadSet(modelTables.curveTable[c]->fieldSetA)) singlePassSeepage = 0;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount && singlePassSeepage; ++s)
        if (hasOpenHeadSet(modelTables.surfaceMeshTable[s]->fieldSetA)) singlePassSeepage = 0;
}

// Compares the fresh solution with the heads in h->current, so it has to run before
// storeNodeFieldValues. The result is the largest change over the largest head, in percent: a
// change of 0.02 with a largest head of 10 gives 0.2, which is then held against
// convergenceTolerance.
bool isSeepageIterationConverged() {
    double D = -1e29, A = -1e29;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        if (node->dofCount <= 0 || isNodeValuePrescribed(node)) continue;
        const NodeFieldHistory* h = getNodeFieldHistory(node);
        // After the solve the load vector holds the solution, and a node's head sits at the
        // position of its first DOF.
        double u = solveState.loadVector[solveState.nodeFirstDofPositions[i]];
        double previous = h && !isUnsetFieldValue(h->current) ? h->current : unsetFieldValue;
        // Heads above the phreatic line, where the soil hardly conducts, carry no flow:
        // counted, they keep a step alternating between states that differ only there.
        if (fieldIterateAvailable && isDry(node, u) && isDry(node, previous)) continue;
        D = std::fmax(D, std::fabs(u - previous));
        A = std::fmax(A, std::fabs(u));
    }
    seepageIterationError = D / A * 100.0;
    // With every node prescribed there is nothing to compare: the change counts as whole.
    if (A <= 0.0 || std::isnan(seepageIterationError)) seepageIterationError = 100.0;
    return seepageIterationError < convergenceTolerance;
}

int16_t solveSeepageIterations() {
    // A limit of zero or less still gives one pass.
    int16_t passes = singlePassSeepage ? 1 : std::max<int16_t>(seepageIterationLimit, 1);
    // Done once, ahead of the loop: repeating it in each pass would free the nodes that
    // updateOpenHeadBoundary has prescribed since.
    applySeepageBoundaryConditions();
    currentIterationIndex = 0;
    seepagePassLimitReached = 0;
    for (;;) {
        // The prescribed nodes can differ from pass to pass, so the matrix is decomposed afresh
        // each time.
        solveState.reuseDecomposedMatrix = 0;
        int16_t status = solveFieldPass(buildSeepageLoads);
        // A failed pass returns before its values are stored, so the heads of the pass before it
        // remain.
        if (status != statusSolved) return status;
        bool converged = isSeepageIterationConverged();
        storeNodeFieldValues();
        updateOpenHeadBoundary();
        // A pass that prescribed no new node changes nothing more.
        if (converged || singlePassSeepage || (currentIterationIndex > 0 && openHeadNodesPrescribed == 0 && converged))
            return statusSolved;
        // From the second pass on there is an earlier iterate, and the convergence test may leave
        // out nodes that are dry in both.
        fieldIterateAvailable = 1;
        // The index counts finished passes here: with a limit of 3 it reaches 3 after the third
        // unconverged pass and the loop stops. The status is still statusSolved, so only
        // seepagePassLimitReached tells the caller that the step fell short.
        if (++currentIterationIndex >= passes) {
            seepagePassLimitReached = 1;
            char text[120];
            std::snprintf(text, sizeof text, "Seepage step %d did not converge in %d pass%s (error %.4g %%).",
                          (int)currentStepIndex + 1, (int)passes, passes == 1 ? "" : "es", seepageIterationError);
            reportLog("%s\n", text);
            reportProgressText(text, currentStepIndex, currentIterationIndex);
            noteRunShortfall("%s The last pass stands.", text);
            return statusSolved;
        }
        // Reached only between two passes; on each return the last pass is left open for the
        // caller, which may still need it for pore pressures and output.
        endFieldPass();
    }
}

void runSeepageAnalysis() {
    beginFieldRun();
    currentTimeIncrement = initialTimeStep;
    // The history records hold the heads that passes and steps are compared with and started from,
    // so they must exist before either driver runs and are freed only after it returns.
    allocateNodeHistoryRecords();
    int16_t status = isTransientFieldAnalysis() ? runTransientSeepageSteps() : solveSteadySeepage();
    freeNodeHistoryRecords();
    freeNodeDofTables();
    endFieldRun();
    // Written after the clean-up, so the driver's own result is the state that stands.
    analysisSetup.solutionState = status;
}

int16_t solveSteadySeepage() {
    // Both settings are changed for the run and put back at its end, leaving the caller's choice
    // as it was.
    uint8_t savedReuse = solveState.reuseDecomposedMatrix, savedKeep = keepMatrixForReanalysis;
    keepMatrixForReanalysis = 1;
    uint32_t start = getTicks();
    if (!solveState.silentSolveFlag) recordAvailableMemory(2);
    collectAnalysisElements();
    detectOpenHeadBoundaries();
    nextOutputIndex = 0;
    fieldIterateAvailable = 0;
    clearCurrentNodeHeads();
    currentStepIndex = 0;
    uint32_t input = getTicks();
    int16_t status = solveSeepageIterations();
    uint32_t solved = getTicks();
    // Pore pressures are derived from the stored heads and must be ready before
    // finishSolutionStep; a failed solve has none to derive.
    if (status == statusSolved) computeNodePorePressures();
    finishSolutionStep(status);
    if (!solveState.silentSolveFlag) writeTimeLog(start, input, solved, getTicks());
    endFieldPass();
    detachSolveDefaultsFromNodes();
    solveState.reuseDecomposedMatrix = savedReuse;
    keepMatrixForReanalysis = savedKeep;
    nextOutputIndex = 0;
    // Finishing the step can fail after a good solve, so a state other than statusSolved takes
    // precedence over the solver's status.
    return analysisSetup.solutionState == statusSolved ? status : analysisSetup.solutionState;
}

int16_t runTransientSeepageSteps() {
    uint8_t savedReuse = solveState.reuseDecomposedMatrix, savedKeep = keepMatrixForReanalysis;
    keepMatrixForReanalysis = 1;
    if (timeStepCount < 1) return statusRunRefused;
    uint32_t start = getTicks();
    reportProgressRange(timeStepCount);
    collectAnalysisElements();
    detectOpenHeadBoundaries();
    uint32_t input = getTicks();
    bool initial = false;
    int16_t status = statusRunRefused;
    // A run from step 0 empties the result catalogue; a continued run keeps the steps already
    // listed.
    if (runRangeFirst == 0) resizeResultStepList(&resultArea.resultStepCatalogue[transientStepList], 0);
    if (prepareTransientSeepageStart(runRangeFirst, &initial)) {
        status = statusSolved;
        fieldIterateAvailable = 0;
        // Step 0 spends its time only when it steps from initial heads.
        elapsedTime = fieldTimeReachedBefore(runRangeFirst, runRangeFirst == 0 || hasInitialFieldConditions());
        if (runRangeFirst == 0) clearNodeSettlementTotals();
        for (currentStepIndex = runRangeFirst; currentStepIndex <= runRangeLast; ++currentStepIndex) {
            currentTimeIncrement = computeTimeStepIncrement(initialTimeStep, currentStepIndex);
            showStepProgress(currentStepIndex + 1);
            reportProgressPosition(currentStepIndex);
            timeStepInProgress = 1;
            fieldIterateAvailable = 0;
            // Without initial heads, step 0 is solved as a steady state that supplies the starting
            // heads for step 1. With them, step 0 is an ordinary transient step.
            analysisSettings.transient = currentStepIndex == 0 && !initial ? 0 : 1;
            // Step k ends at the time reached plus its own size.
            double stepEnd = elapsedTime + (analysisSettings.transient ? currentTimeIncrement : 0.0);
            // The conditions are taken at the end of the step. From time 0 with steps of 5, step 0
            // uses time 0 when it is steady and time 5 when it starts from initial heads.
            applyFieldConditionSeries(stepEnd);
            status = solveSeepageIterations();
            // Switched back before the status is looked at, so a failed step leaves the same
            // setting as a solved one.
            analysisSettings.transient = 1;
            if (status != statusSolved) {
                finishSolutionStep(status);
                endFieldPass();
                break;
            }
            if (isOutputStep(currentStepIndex)) {
                computeNodePorePressures();
                finishSolutionStep(statusSolved);
                if (analysisSetup.solutionState != statusSolved) {
                    status = analysisSetup.solutionState;
                    endFieldPass();
                    break;
                }
                recordFieldOutputStep(currentStepIndex, stepEnd);
                // The mark must come before the increment, while nextOutputIndex still names the
                // step just recorded.
                if (seepagePassLimitReached) markOutputStepNotConverged(nextOutputIndex);
                ++nextOutputIndex;
            }
            endFieldPass();
            // The solved heads become the starting heads of the next step. This waits until the
            // output is written, and a failed step leaves the loop without reaching it, so neither
            // the history nor elapsedTime moves on.
            advanceNodeFieldHistory();
            elapsedTime = stepEnd;
            timeStepInProgress = 0;
            // A coupled run's field keeps no end records of its own parts.
            if (!coupledRun) closeRunOutputFileAfterStep(currentStepIndex, runRangeLast);
        }
        if (status == statusSolved && !solveState.silentSolveFlag) writeTimeLog(start, input, getTicks(), getTicks());
        if (status == statusSolved && !coupledRun) writeRestartRecord(runRangeLast);
    } else if (runRangeFirst == 0 && !initialPorePressuresImported) {
        // The starting state could not be solved; imported pressures give their own notice.
        reportNotice("Improperly defined initial condition(s).");
    }
    // Repeated after the loop because a step that breaks off skips the reset at the end of the
    // loop body.
    timeStepInProgress = 0;
    resetFieldConditionSeries();
    detachSolveDefaultsFromNodes();
    // Turns the next free output index into that of the last step written: after outputs 0 to 3 it
    // goes from 4 to 3. With no output it stays 0.
    if (nextOutputIndex > 0) --nextOutputIndex;
    solveState.reuseDecomposedMatrix = savedReuse;
    keepMatrixForReanalysis = savedKeep;
    return status;
}

// Picks one source for the starting heads: an earlier run, none, the water table, imported
// pressures, or a steady solve with the initial conditions. False means that no usable start was
// reached and no step may be run. A continued run reports no initial conditions.
bool prepareTransientSeepageStart(int16_t first, bool* initialConditions) {
    *initialConditions = false;
    if (first > 0) return continueFieldRunFrom(first);
    *initialConditions = hasInitialFieldConditions();
    if (!*initialConditions) {
        resetNodeHeadHistory();
    } else if (initializeWaterTableHeads()) {
        takePreviousHeadsAsCurrent();
    } else if (initialPorePressuresImported) {
        if (!distributeImportedPorePressures()) return false;
        headsFromImportedPorePressures();
        takePreviousHeadsAsCurrent();
    } else {
        currentStepIndex = 0;
        nextOutputIndex = 0;
        showStepProgress(1);
        // The solve reads its conditions from the first table, so the initial conditions are
        // swapped in for this one steady solve. They are swapped back before the status is
        // checked, so a failure leaves the tables in their usual places too.
        swapFieldConditionTables();
        analysisSettings.transient = 0;
        fieldIterateAvailable = 0;
        clearCurrentNodeHeads();
        int16_t status = solveSeepageIterations();
        analysisSettings.transient = 1;
        endFieldPass();
        swapFieldConditionTables();
        if (status != statusSolved) return false;
        advanceNodeFieldHistory();
    }
    currentStepIndex = 0;
    nextOutputIndex = 0;
    return true;
}

// Solves a single step for a caller that keeps the time loop itself: elapsedTime, the node history
// and nextOutputIndex are not advanced here. A negative elapsedTime leaves the condition series
// unapplied. With output asked for, the state after finishing the step replaces the solver's
// status.
int16_t solveTransientSeepageStep(bool output) {
    solveState.reuseDecomposedMatrix = 0;
    if (elapsedTime >= 0.0) applyFieldConditionSeries(elapsedTime);
    int16_t status = solveSeepageIterations();
    if (status == statusSolved && output) {
        computeNodePorePressures();
        finishSolutionStep(statusSolved);
        status = analysisSetup.solutionState;
    }
    endFieldPass();
    detachSolveDefaultsFromNodes();
    return status;
}
