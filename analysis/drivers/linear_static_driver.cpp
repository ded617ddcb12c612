// Linear static drivers and the solver entry. A driver builds the solve view of the
// model, its load vector, runs the chosen solver, computes the reactions and hands
// the status to the post-solution step; the load-combination driver solves every
// combination with one factorisation and stores each as a step of its own.
#include "analysis/drivers/linear_static_driver.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/solvers/element_assembly.h"
#include "analysis/solvers/frontal_solver.h"
#include "analysis/elements/angle_weights.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/line_elements.h"
#include "analysis/drivers/load_vector.h"
#include "analysis/drivers/residual_corrections.h"
#include "analysis/recovery/nodal_reactions.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/solvers/skyline_solver.h"
#include "analysis/options/solution_status_window.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/solvers/sparse_solver.h"
#include "analysis/drivers/time_log.h"
#include "analysis/drivers/traveling_load_run.h"
#include "analysis/drivers/unit_load_cases.h"
#include "analysis/elements/traveling_loads.h"
#include "attributes/records/load_combinations.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_writer.h"
#include "model/work_lists.h"
#include "platform/keys_and_time.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

uint32_t timingMarks[4] = {0, 0, 0, 0};
int16_t bubbleDofCounts[3] = {0, 0, 0};
uint8_t withBubbleFunctions = 0;

namespace {

void setBubbleDofCounts() {
    bubbleDofCounts[0] = bubbleDofCounts[1] = bubbleDofCounts[2] = 0;
    if (!withBubbleFunctions) return;
    int16_t kind = analysisSettings.activeAnalysisKind;
    if (kind == elementPlate) {
        bubbleDofCounts[0] = 1, bubbleDofCounts[1] = 2;
    } else if (kind == elementShell) {
        bubbleDofCounts[0] = 3, bubbleDofCounts[1] = analysisSetup.dofLayout.dofPerNode == 5 ? 2 : 3;
    }
    bubbleDofCounts[2] = (int16_t)(bubbleDofCounts[0] + bubbleDofCounts[1]);
}

// Every element of the solve view is a truss or frame member.
bool everyElementIsAMember() {
    const int32_t count = getSolveElementViewCount();
    for (int32_t e = 0; e < count; ++e) {
        const LibraryElement* element = getSolveElementView(e);
        const PropertySet* set = element ? element->propertySet : nullptr;
        if (!set || !isTrussOrFrameType(set->elementType)) return false;
    }
    return count > 0;
}

// The solve view, the vectors and the DOF tables of a linear run.
void beginLinearRun(int32_t loadCases) {
    if (!solveState.silentSolveFlag) recordAvailableMemory(2);
    timingMarks[0] = getTicks();
    solverRunStatus.analysisTickStamps[0] = (int32_t)timingMarks[0];
    attachSolveDefaultsToNodes();
    assignNodeDofCounts();
    buildSolveModelView();
    solveState.reactionOutput = isOutputItemOn(outputReaction) ? 1 : 0;
    // A frame's element matrices are small: the reactions take the assembled ones.
    assembledElementMatrices().keep = solveState.reactionOutput && everyElementIsAMember() ? 1 : 0;
    solveState.multiLoadCaseCount = loadCases;
    allocateLoadAndSolutionVectors();
    allocateReactionVectors();
}

// The run's matrices, vectors and degree-of-freedom tables given back.
void releaseLinearRun() {
    forgetAssembledElementMatrices();
    freeLoadAndSolutionVectors();
    freeReactionVectors();
    freeNodeDofTables();
    detachSolveDefaultsFromNodes();
    solveState.multiLoadCaseCount = 0;
}

void endLinearRun() {
    if (!solveState.silentSolveFlag)
        writeTimeLog(timingMarks[0], timingMarks[1], timingMarks[2], timingMarks[3] ? timingMarks[3] : getTicks());
    releaseLinearRun();
}

void beginSolution() {
    timingMarks[1] = getTicks();
    solverRunStatus.analysisTickStamps[1] = (int32_t)timingMarks[1];
    // The results of the step start with an empty directory.
    std::memset(resultArea.resultDirectory, 0, sizeof resultArea.resultDirectory);
}

// Reactions read the element matrices back from the records of the assembly.
void computeReactionsOfSolution() {
    if (!solveState.reactionOutput || !solveState.reactionVector) return;
    std::fill(solveState.reactionVector, solveState.reactionVector + solveState.systemVectorLength, 0.0);
    bool opened = openElementMatrixFile();
    computeNodalReactions();
    if (opened) closeElementMatrixFile();
}

}  // namespace

namespace {

// One solve by the chosen solver between the scratch files' opening and closing.
int16_t solveWithChosenSolver(uint8_t mode) {
    if (!openSolverScratchFiles()) {
        closeSolverScratchFiles();
        return statusMatrixFilesMissing;
    }
    int16_t status;
    switch (analysisSetup.solverKind) {
    case solverSkyline: status = solveBySkyline(mode); break;
    case solverSparse: status = solveBySparse(mode); break;
    default: status = solveByFrontal(mode); break;
    }
    // The user accepted the frontal solver after a memory failure: it stays the
    // model's solver, so that the options dialog shows what ran.
    if (status == statusFrontalAccepted) {
        analysisSetup.solverKind = solverFrontal;
        solveState.reuseDecomposedMatrix = 0;
        status = solveByFrontal(mode);
    }
    closeSolverScratchFiles();
    return status;
}

}  // namespace

int16_t runPositiveDefiniteSolve(uint8_t mode) {
    solveState.positiveDefiniteMatrix = 1;
    int16_t status = runEquationSolver(mode);
    solveState.positiveDefiniteMatrix = 0;
    return status;
}

int16_t runEquationSolver(uint8_t mode) {
    setBubbleDofCounts();
    bool cycles = isErrorReductionSolve();
    if (cycles) {
        manageErrorReductionArrays(1);
        keepFactorForErrorReduction(true);
    }
    int16_t status = solveWithChosenSolver(mode);
    if (cycles) {
        keepFactorForErrorReduction(false);
        if (status == statusSolved) status = runErrorReductionCycles(solveWithChosenSolver);
        manageErrorReductionArrays(0);
        releaseErrorReductionFactor();
    }
    timingMarks[2] = getTicks();
    solverRunStatus.analysisTickStamps[2] = (int32_t)timingMarks[2];
    return status;
}

void runLinearStaticAnalysis() {
    logMemoryStatus("Solution Started:");
    timingMarks[3] = 0;
    beginLinearRun(0);
    bool lineKind = isLineElementKindCode(analysisSettings.activeAnalysisKind);
    buildLoadVector(solveState.silentSolveFlag || lineKind ? loadModeSilentStatic : loadModeStatic, 0.0);
    beginSolution();
    logMemoryStatus("Entering Solver :");
    int16_t status = runPositiveDefiniteSolve(1);
    if (status == statusSolved) computeReactionsOfSolution();
    logMemoryStatus("Before Postproce:");
    finishSolutionStep(status);
    logMemoryStatus("After Postproces:");
    endLinearRun();
}

namespace {
struct RepeatedLinearSolves {
    uint8_t prepared;
};
RepeatedLinearSolves repeatedSolves = {};
}  // namespace

bool beginRepeatedLinearSolves() {
    endRepeatedLinearSolves();
    if (modelTables.elementCount == 0) return false;
    // The matrices stay in memory: no element records are written.
    holdSolverScratchFiles(false);
    closeSolverScratchFiles();
    for (int32_t e = 0; e < modelTables.elementCount; ++e) modelTables.elementTable[e]->index = e;
    prepareAllElementsForSolution();
    beginLinearRun(0);
    // The reactions are not wanted: only the member end forces are read.
    assembledElementMatrices().keep = 0;
    const std::vector<int32_t> order = profileReducingNodeOrder();
    numberEquations(order.empty() ? nullptr : &order);
    bool sound = solveState.equationCount > 0 && _Allocate_free_dof();
    if (sound) {
        computeSkylineProfile();
        sound = Allocate_gsm(solveState.matrixEntryCount);
    }
    if (!sound) {
        freeGlobalMatrix();
        releaseLinearRun();
        releaseSolveModelView();
        return false;
    }
    repeatedSolves.prepared = 1;
    return true;
}

int16_t solveRepeatedLinearSystem() {
    if (!repeatedSolves.prepared) return statusStopped;
    strengthReductionFactor = loadFactor = 1.0;
    solveState.reuseDecomposedMatrix = 0;
    // The solver's own phase texts and bar stay out of the caller's window.
    const uint8_t quiet = solveState.quietSolve;
    solveState.quietSolve = 1;
    buildLoadVector(loadModeSilentStatic, 0.0);
    // Every element's matrix is formed afresh from its set: a record kept from the last
    // solve holds the last sections.
    for (int32_t e = 0; e < getSolveElementViewCount(); ++e)
        if (LibraryElement* view = getSolveElementView(e)) view->matrixPosition = 0;
    int16_t status = assembleSkylineStiffness(1);
    if (status == statusSolved) status = decomposeSkylineMatrix();
    if (status == statusSolved) {
        applyPrescribedDisplacementLoads();
        backSubstituteSkyline();
        writePrescribedValuesIntoSolution(1);
        if (lineElementCount > 0) computeLineElementResults();
    }
    solveState.quietSolve = quiet;
    analysisSetup.solutionState = status;
    return status;
}

void endRepeatedLinearSolves() {
    if (!repeatedSolves.prepared) return;
    repeatedSolves = {};
    freeGlobalMatrix();
    releaseLinearRun();
    releaseSolveModelView();
}

int16_t solveStructuralStepLinear() {
    beginLinearRun(0);
    buildLoadVector(loadModeStatic, 0.0);
    beginSolution();
    // Every step of a coupled run loads the body anew: no factor is kept across steps.
    keepMatrixForReanalysis = 0;
    solveState.reuseDecomposedMatrix = 0;
    freeSparseSolverIndexArrays();
    int16_t status = runPositiveDefiniteSolve(1);
    if (status == statusSolved) computeReactionsOfSolution();
    finishSolutionStep(status);
    forgetAssembledElementMatrices();
    freeLoadAndSolutionVectors();
    freeReactionVectors();
    freeNodeDofTables();
    detachSolveDefaultsFromNodes();
    solveState.multiLoadCaseCount = 0;
    return status == statusSolved ? analysisSetup.solutionState : status;
}

namespace {

// Every combination step's line-element block holds all the cases: their member
// results are made final before the first step writes its block.
void computeEveryCaseMemberResults(int32_t cases) {
    if (lineElementCount <= 0 || !solveState.loadCaseVectors || !solveState.loadVector) return;
    for (int32_t c = 0; c < cases; ++c) {
        if (!solveState.loadCaseVectors[c]) continue;
        currentCombinationIndex = (int16_t)c;
        std::copy(solveState.loadCaseVectors[c], solveState.loadCaseVectors[c] + solveState.systemVectorLength, solveState.loadVector);
        computeLineElementResults();
    }
}

}  // namespace

void runLinearLoadCombinationAnalysis() {
    timingMarks[3] = 0;
    int32_t cases = attributeSetTables.loadCombinationCount;
    beginLinearRun(cases);
    buildLoadVector(loadModeLoadCases, 0.0);
    beginSolution();
    int16_t status = runPositiveDefiniteSolve(1);
    if (status == statusSolved) computeEveryCaseMemberResults(cases);
    ResultStepList* catalogue = &resultArea.resultStepCatalogue[combinationStepList];
    for (int32_t c = 0; c < cases; ++c) {
        currentCombinationIndex = (int16_t)c;
        if (status == statusSolved && solveState.loadCaseVectors && solveState.loadCaseVectors[c])
            std::copy(solveState.loadCaseVectors[c], solveState.loadCaseVectors[c] + solveState.systemVectorLength, solveState.loadVector);
        if (status == statusSolved) computeReactionsOfSolution();
        // The embedded members and anchors store the force this case holds them in.
        useCasePrescribedAxialForces((int16_t)c);
        finishSolutionStep(status);
        if (c < catalogue->count) {
            catalogue->offsets[c] = resultWritePosition;
            catalogue->stepFlags[c] = 0;
        }
        resultWritePosition = resultStepEndPosition;
        // A failed solve is told once, not once per combination.
        if (status != statusSolved || analysisSetup.solutionState != statusSolved) break;
    }
    endLinearRun();
}

void runUnitLoadCaseAnalysis() {
    timingMarks[3] = 0;
    UnitLoadRun& run = unitLoadRun;
    int32_t cases = (int32_t)run.stations.size();
    beginLinearRun(cases);
    buildLoadVector(loadModeInfluence, 0.0);
    beginSolution();
    int16_t status = runPositiveDefiniteSolve(1);
    if (status == statusSolved && solveState.loadCaseVectors && solveState.loadVector) {
        for (int32_t c = 0; c < cases; ++c) {
            if (!solveState.loadCaseVectors[c]) continue;
            std::copy(solveState.loadCaseVectors[c], solveState.loadCaseVectors[c] + solveState.systemVectorLength,
                      solveState.loadVector);
            applyUnitLoadCase(c);
            keepUnitLoadCaseValues(c);
        }
        run.solvedCaseCount = cases;
    }
    finishSolutionStep(status);
    endLinearRun();
}

namespace {

// The train loads the structure only through the nodes of its path's members (their
// fixed-end forces): the system entries of those nodes are its stations.
std::vector<int32_t> travelingLoadStations() {
    std::vector<int32_t> stations;
    const TravelingPath& path = travelingLoad.path;
    for (int32_t j = 0; j < path.elementCount; ++j) {
        const Element* element = path.element[(size_t)j];
        if (!element) continue;
        for (int q = 0; q < 2 && q < element->nodeCount; ++q) {
            const Node* node = element->nodes[q];
            if (!node || node->index < 0 || node->index >= modelTables.nodeCount) continue;
            const int32_t first = solveState.nodeFirstDofPositions[node->index];
            if (first < 0) continue;
            for (int16_t c = 0; c < getNodeDofCount(node); ++c) stations.push_back(first + c);
        }
    }
    std::sort(stations.begin(), stations.end());
    stations.erase(std::unique(stations.begin(), stations.end()), stations.end());
    return stations;
}

// Loads that reach the system other than through the train's own nodes, imposed
// motions (every case would carry them) and forces that are not those of the
// displacements: such runs solve every position as a case of its own.
bool canSuperposeTravelingLoadCases() {
    const LineElementResults& r = lineElementResults;
    if (analysisSettings.staged || r.runForcesStand || displacementOutputOverride) return false;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const PropertySet* set = getPropertySetInCurrentStage(modelTables.elementTable[e]);
        if (set && set->elementType == elementBeamInterface) return false;
    }
    applyPrescribedDisplacements(1.0);
    bool imposed = false;
    for (int32_t i = 0; i < solveState.systemVectorLength && solveState.displacementVector && !imposed; ++i)
        imposed = solveState.displacementVector[i] != 0.0;
    return !imposed;
}

// Every position as the sum of influences: the model's own loads solved once, a unit
// load at each station solved once, all against one factor; a position's member end
// forces are the own loads' plus each station's times the load the train puts there,
// its fixed-end forces added. False, nothing solved, when the run does not allow it.
bool runTravelingLoadBySuperposition(int32_t positionCount) {
    TravelingLoadRun& run = travelingLoadRun;
    TravelingPositions& positions = run.positions;
    beginLinearRun(0);
    const std::vector<int32_t> stations = travelingLoadStations();
    const bool possible = positionCount > 0 && !stations.empty() && canSuperposeTravelingLoadCases();
    releaseLinearRun();
    if (!possible) return false;
    const int32_t cases = 1 + (int32_t)stations.size();
    beginLinearRun(cases);
    const size_t length = (size_t)solveState.systemVectorLength;
    buildLoadVector(loadModeSilentStatic, 0.0);
    currentLoadMode = loadModeMovingLoad;
    const size_t n = (size_t)std::max<int32_t>(0, lineElementResults.elementCount) * 12;
    const std::vector<double> own(solveState.loadVector, solveState.loadVector + length);
    for (int32_t c = 0; c < cases && solveState.loadCaseVectors; ++c) {
        if (!solveState.loadCaseVectors[c]) continue;
        double* v = solveState.loadCaseVectors[c];
        if (c == 0) std::copy(own.begin(), own.end(), v);
        else std::fill(v, v + length, 0.0), v[stations[(size_t)c - 1]] = 1.0;
    }
    applyPrescribedDisplacements(1.0);
    beginSolution();
    int16_t status = runPositiveDefiniteSolve(1);
    bool complete = status == statusSolved && solveState.loadCaseVectors && solveState.loadVector;
    for (int32_t c = 0; c < cases && complete; ++c) complete = solveState.loadCaseVectors[c] != nullptr;
    if (complete) {
        // Each case's share of the member end forces, and the displacements for the
        // position left shown.
        std::vector<double> influence(n * (size_t)cases);
        std::vector<std::vector<double>> solutions((size_t)cases);
        std::vector<uint8_t> counted;
        for (int32_t c = 0; c < cases; ++c) {
            solutions[(size_t)c].assign(solveState.loadCaseVectors[c], solveState.loadCaseVectors[c] + length);
            std::copy(solutions[(size_t)c].begin(), solutions[(size_t)c].end(), solveState.loadVector);
            computeMemberDisplacementEndForces(influence.data() + n * (size_t)c, &counted);
        }
        // Only the entries the members use are summed, each case's in one row.
        std::vector<size_t> used;
        for (size_t e = 0; e < counted.size(); ++e)
            for (int l = 0; l < 2; ++l)
                for (int k = 0; k < counted[e]; ++k) used.push_back(e * 12 + (size_t)(l * 6 + k));
        const size_t m = used.size();
        std::vector<double> rows(m * (size_t)cases);
        for (size_t c = 0; c < (size_t)cases; ++c)
            for (size_t i = 0; i < m; ++i) rows[c * m + i] = influence[n * c + used[i]];
        std::vector<double> part(n, 0.0), sum(m), weight(stations.size());
        auto placeCase = [&](int32_t c) {
            convertTravelingLoadCase(c);
            assembleNodalLoadVector();
            for (size_t k = 0; k < stations.size(); ++k)
                weight[k] = solveState.loadVector[stations[k]] - own[(size_t)stations[k]];
            std::copy(rows.begin(), rows.begin() + (std::ptrdiff_t)m, sum.begin());
            for (size_t k = 0; k < stations.size(); ++k) {
                if (weight[k] == 0.0) continue;
                const double w = weight[k], *row = rows.data() + m * (k + 1);
                for (size_t i = 0; i < m; ++i) sum[i] += w * row[i];
            }
            for (size_t i = 0; i < m; ++i) part[used[i]] = sum[i];
            setMemberEndForcesFromDisplacementPart(part.data(), counted);
        };
        int16_t combination = currentCombinationIndex;
        currentCombinationIndex = -1;
        for (int32_t c = 0; c < positionCount; ++c) {
            positions.currentPosition = c;
            placeCase(c);
            if (run.eachCase) run.eachCase(c);
        }
        // The first position stays shown, with its displacements and reactions.
        positions.currentPosition = 0;
        placeCase(0);
        std::copy(solutions[0].begin(), solutions[0].end(), solveState.loadVector);
        for (size_t k = 0; k < stations.size(); ++k)
            if (weight[k] != 0.0)
                for (size_t i = 0; i < length; ++i) solveState.loadVector[i] += weight[k] * solutions[k + 1][i];
        computeLineElementResults();
        currentCombinationIndex = combination;
        computeReactionsOfSolution();
        run.solvedCaseCount = positionCount;
    }
    finishSolutionStep(status);
    endLinearRun();
    return true;
}

}  // namespace

void runTravelingLoadAnalysis() {
    timingMarks[3] = 0;
    prepareTravelingLoadPositions();
    travelingLoadRun.solvedCaseCount = 0;
    if (!travelingLoadRun.solveEveryPosition &&
        runTravelingLoadBySuperposition((int32_t)travelingLoadRun.positions.value.size()))
        return;
    TravelingLoadRun& run = travelingLoadRun;
    TravelingPositions& positions = travelingLoadRun.positions;
    int32_t cases = (int32_t)positions.value.size();
    run.solvedCaseCount = 0;
    beginLinearRun(cases);
    buildLoadVector(loadModeMovingLoad, 0.0);
    beginSolution();
    int16_t status = runPositiveDefiniteSolve(1);
    auto takeCase = [&](int32_t c) {
        std::copy(solveState.loadCaseVectors[c], solveState.loadCaseVectors[c] + solveState.systemVectorLength,
                  solveState.loadVector);
        convertTravelingLoadCase(c);
        computeLineElementResults();
    };
    if (status == statusSolved && solveState.loadCaseVectors && solveState.loadVector && cases > 0) {
        int16_t combination = currentCombinationIndex;
        currentCombinationIndex = -1;
        for (int32_t c = 0; c < cases; ++c) {
            if (!solveState.loadCaseVectors[c]) continue;
            positions.currentPosition = c;
            takeCase(c);
            if (run.eachCase) run.eachCase(c);
        }
        positions.currentPosition = 0;
        takeCase(0);
        currentCombinationIndex = combination;
        computeReactionsOfSolution();
        run.solvedCaseCount = cases;
    }
    finishSolutionStep(status);
    endLinearRun();
}

int16_t solvePrescribedMotions(int16_t perNode, const char* scratchBase, std::vector<double>& motions) {
    const AnalysisSetup setup = analysisSetup;
    const uint8_t silent = solveState.silentSolveFlag;
    const int16_t elementDofs = maxElementDofCount;
    const int32_t totalDofs = totalDofCount;
    solveState.silentSolveFlag = 1;
    analysisSetup.solverKind = solverSkyline;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) modelTables.elementTable[e]->index = e;
    prepareAllElementsForSolution();
    freeSparseSolverIndexArrays();
    setSolverScratchFileBase(scratchBase);
    int16_t status = statusMatrixFilesMissing;
    if (createSolverScratchFiles()) {
        beginLinearRun(0);
        std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
        applyPrescribedDisplacements(1.0);
        status = runPositiveDefiniteSolve(1);
        motions.assign((size_t)modelTables.nodeCount * (size_t)perNode, 0.0);
        if (status == statusSolved)
            for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
                const int16_t count = std::min(getNodeDofCount(modelTables.nodeTable[i]), perNode);
                if (modelTables.nodeTable[i]->dofCount <= 0) continue;
                const int32_t first = solveState.nodeFirstDofPositions[i];
                for (int16_t c = 0; c < count; ++c) motions[(size_t)i * perNode + c] = solveState.loadVector[first + c];
            }
        releaseLinearRun();
        releaseSolveModelView();
    }
    deleteSolverScratchFiles();
    freeSparseSolverIndexArrays();
    analysisSetup = setup;
    maxElementDofCount = elementDofs;
    totalDofCount = totalDofs;
    solveState.silentSolveFlag = silent;
    return status;
}
