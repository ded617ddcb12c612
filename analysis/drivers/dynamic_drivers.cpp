// Dynamic drivers. Every driver numbers the equations, builds the storage of its
// solver kind (skyline for the skyline kind, sparse rows for the others), assembles
// K and M, and then extracts modes, steps the modes or steps the system. Solved
// steps listed in the dynamic catalogue go to the result file through the
// post-solution step.
#include "analysis/drivers/dynamic_drivers.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/dynamic_loads.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/solvers/eigen_extraction.h"
#include "analysis/recovery/eigen_result_blocks.h"
#include "analysis/elements/element_damping.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/interface_elements.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/line_elements.h"
#include "analysis/drivers/linear_static_driver.h"
#include "analysis/drivers/load_vector.h"
#include "analysis/solvers/mass_damping_assembly.h"
#include "analysis/drivers/mode_superposition.h"
#include "analysis/drivers/nonlinear_dynamic_driver.h"
#include "analysis/recovery/point_recovery.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/solvers/skyline_solver.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/solvers/sparse_solver.h"
#include "analysis/drivers/stage_result_files.h"
#include "analysis/drivers/time_integration.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_writer.h"
#include "model/work_lists.h"
#include "platform/file_primitives.h"
#include "platform/keys_and_time.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// Index of the next catalogue entry to store. It starts at 0 for a run from step 0, comes from the
// restart record for a continued run, moves on with each stored step, and is 0 again after a
// linear or mode superposition run.
int32_t dynamicCatalogueCursor = 0;

namespace {

ResultStepList* dynamicCatalogue() { return &resultArea.resultStepCatalogue[dynamicStepList]; }

// The count must be the one the mass matrix was allocated with, so callers pass
// dynamicMassEntryCount() to both. dynamicStorageSparse has to be settled before, which
// numberDofsForStoredMatrixRun does.
int16_t assembleMass(int64_t count) {
    return dynamicStorageSparse ? assembleSparseMassMatrix(count) : assembleSkylineMassMatrix(count);
}

bool storageReady = false;

}  // namespace

// Collects one property set pointer per element, repeats included, and looks for the first node
// with a dashpot. The drivers call it before the storage is opened, because
// openDirectIntegrationRun allocates C only when dampingPresent is set.
void computeDynamicDampingPresence() {
    std::vector<const PropertySet*> sets;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) sets.push_back(modelTables.elementTable[e]->propertySet);
    bool dashpot = false;
    for (int32_t i = 0; i < modelTables.nodeCount && !dashpot; ++i) {
        const DynamicMotionSet* motion = modelTables.nodeTable[i]->dynamicMotionSet;
        dashpot = motion && motion->motionType == motionDashpot;
    }
    updateDampingPresence(dynamicSettings.dampingOption, dashpot, sets.data(), (int32_t)sets.size());
}

// Assembles K into matrixEntries; 3 done.
int16_t assembleDynamicStiffness() {
    if (!openSolverScratchFiles()) {
        closeSolverScratchFiles();
        return statusMatrixFilesMissing;
    }
    int16_t status = dynamicStorageSparse ? assembleSparseStiffness(1) : assembleSkylineStiffness(1);
    // The scratch files are closed whether or not the assembly succeeded; its status is kept first
    // and returned afterwards.
    closeSolverScratchFiles();
    return status;
}

// A consistent mass matrix shares the layout of K, so it needs as many entries; otherwise one
// entry per equation is enough. With 3 equations and 6 stored entries of K that is 6 against 3.
int64_t dynamicMassEntryCount() { return dynamicSettings.massKind == consistentMass ? solveState.matrixEntryCount : solveState.equationCount; }

// Solves K x = r in place, with r in equation order. The factorization works in matrixEntries
// itself, so K is copied first and put back at the end, on failure too; the eigen extraction and
// the effective matrices still need it unfactored. The copy costs a second K in memory for the
// time of the call.
int16_t solveKeepingStiffness(double* r) {
    std::vector<double> kept(solveState.matrixEntries, solveState.matrixEntries + solveState.matrixEntryCount);
    int16_t status;
    if (!dynamicStorageSparse) {
        status = factorizeSkylineForEigen(solveState.matrixEntries, solveState.skylineColumnPointers, solveState.equationCount, false);
        if (status == statusSolved) solveSkylineFactored(solveState.matrixEntries, r, solveState.skylineColumnPointers, solveState.equationCount);
    } else {
        double dummy = 0.0;
        // Stage 1 gets only a dummy right-hand side, stage 2 is the one that sees r and runs only
        // if stage 1 succeeded, and stage 3 closes the sequence after either outcome with its own
        // status ignored.
        status = callSparseSolverStage(solveState.matrixEntries, &dummy, solveState.skylineColumnPointers, sparseColumnIndices, solveState.equationCount, 1, 1);
        if (status == statusSolved)
            status = callSparseSolverStage(solveState.matrixEntries, r, solveState.skylineColumnPointers, sparseColumnIndices, solveState.equationCount, 1, 2);
        callSparseSolverStage(solveState.matrixEntries, &dummy, solveState.skylineColumnPointers, sparseColumnIndices, solveState.equationCount, 1, 3);
    }
    std::copy(kept.begin(), kept.end(), solveState.matrixEntries);
    return status;
}

// The static sets solved alone, before the steps: their displacement is added to
// every stored step.
int16_t solveDynamicStaticPreload() {
    // The static sets alone: the time-dependent ones are silent meanwhile.
    std::vector<double> dynamicValues;
    // Every value is saved in walking order before the sets that are not static are zeroed. With 5
    // in a static set and 3 in a dynamic one, 5 and 3 are saved while the load vector is built
    // from 5 and 0. The loop that puts them back must walk the sets in the same order.
    for (int16_t k = 0; k < attributeSetTables.loadSetCount; ++k) {
        LoadSet* set = attributeSetTables.loadSetTable[k];
        for (double& v : set->values) {
            dynamicValues.push_back(v);
            if (set->dynamicState != loadStatic) v = 0.0;
        }
    }
    buildLoadVector(loadModeStatic, 0.0);
    // Taken while the load sets still hold the static values alone, so it has to come before the
    // dynamic values return.
    keepStaticLineElementState();
    for (int16_t k = 0, at = 0; k < attributeSetTables.loadSetCount; ++k)
        for (double& v : attributeSetTables.loadSetTable[k]->values) v = dynamicValues[at++];
    // The load vector is indexed by degree of freedom and the solver's vector by equation. With a
    // map of {0, 3}, r takes entries 0 and 3 of the load vector, and the solution goes back to the
    // same places.
    std::vector<double> r(solveState.equationCount);
    for (int32_t e = 0; e < solveState.equationCount; ++e) r[e] = solveState.loadVector[solveState.equationToDofMap[e]];
    int16_t status = solveKeepingStiffness(r.data());
    if (status != statusSolved) return status;
    // The earlier preload is replaced only after a successful solve; a failed one returns above
    // and leaves it in place.
    freeBlock(staticPreloadDisplacement);
    staticPreloadDisplacement = allocateArray<double>(solveState.systemVectorLength);
    for (int32_t e = 0; e < solveState.equationCount; ++e) staticPreloadDisplacement[solveState.equationToDofMap[e]] = r[e];
    // The static loads must not stay behind in the vector the steps use, since their displacement
    // is added to the stored steps separately.
    std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
    return statusSolved;
}

// The stored step of the catalogue at the cursor: its results into the result file.
bool storeDynamicStepIfListed(int32_t step, double time) {
    ResultStepList* list = dynamicCatalogue();
    // Only the entry at the cursor is compared, so steps must arrive in ascending order, as the
    // catalogue lists them. With steps {0, 10, 20} and the cursor at 1, steps 1 to 9 store
    // nothing, and step 10 is stored and moves the cursor to 2.
    if (dynamicCatalogueCursor < list->count && list->stepNumbers[dynamicCatalogueCursor] == step) {
        currentStepIndex = (int16_t)step;
        // Prescribed values go into the solution before finishSolutionStep turns it into results.
        writePrescribedValuesIntoSolution(1);
        finishSolutionStep(statusSolved);
        // resultWritePosition still marks where this step began, so it must be recorded before it
        // moves to the step's end. A step written from 4096 to 9000 gets offset 4096, and the next
        // one starts at 9000.
        list->offsets[dynamicCatalogueCursor] = resultWritePosition;
        list->stepValues[dynamicCatalogueCursor] = time;
        list->stepFlags[dynamicCatalogueCursor] = 0;
        resultWritePosition = resultStepEndPosition;
        ++dynamicCatalogueCursor;
        // finishSolutionStep leaves its outcome in solutionState. False tells the stepping routine
        // that the results of this step could not be completed.
        if (analysisSetup.solutionState != statusSolved) return false;
    }
    closeRunOutputFileAfterStep(step, dynamicSettings.lastStep);
    return true;
}

// Gives the time reached at the end of step firstStep - 1. It takes the last catalogue entry
// before firstStep and adds the increments of the steps in between. If step 10 is stored at time
// 1.0 and firstStep is 13, the increments of steps 11 and 12 are added to 1.0. Without an earlier
// entry the result is 0.
double dynamicStartTime(int32_t firstStep) {
    if (firstStep <= 0) return 0.0;
    ResultStepList* list = dynamicCatalogue();
    int32_t k = -1;
    for (int32_t i = 0; i < list->count; ++i)
        if (list->stepNumbers[i] < firstStep) k = i;
    if (k < 0) return 0.0;
    double t = list->stepValues[k];
    // The increment is asked for step by step because it may depend on the step number.
    for (int32_t s = list->stepNumbers[k] + 1; s < firstStep; ++s) t += computeDynamicStepIncrement(dynamicSettings.timeStep, s);
    return t;
}

// Settles the storage kind: every solver kind but the skyline one uses sparse rows. The defaults
// attached to the nodes here stay until endDynamicRun detaches them, and the equations can be
// numbered only after the dof counts and the model view exist.
void numberDofsForStoredMatrixRun() {
    dynamicStorageSparse = analysisSetup.solverKind != solverSkyline ? 1 : 0;
    solveState.reactionOutput = 0;
    solveState.multiLoadCaseCount = 0;
    attachSolveDefaultsToNodes();
    assignNodeDofCounts();
    buildSolveModelView();
}

// The run's storage: numbering, index arrays and K.
bool beginDynamicRun() {
    // When this function returns false, whatever was built so far remains allocated, so callers
    // must still reach endDynamicRun.
    clearDynamicPointStrains();
    numberDofsForStoredMatrixRun();
    // Has to precede prepareDynamicStorage, which numbers the equations from the restraints. Only
    // direct integration restrains these motions.
    if (dynamicSettings.solutionMethod == solveByDirectIntegration) restrainPrescribedMotions();
    allocateLoadAndSolutionVectors();
    storageReady = prepareDynamicStorage();
    return storageReady;
}

// Also reached after a failed beginDynamicRun, when part of the storage was never built.
// dynamicStorageSparse must still have the value used to build it, because releaseDynamicStorage
// picks the arrays to free by it.
void endDynamicRun() {
    clearDynamicPointStrains();
    releaseMovingSupportCoupling();
    releasePrescribedMotions();
    freeGlobalMatrix();
    freeMassMatrix();
    freeDampingMatrix();
    freeDynamicResponseVectors();
    freeModeVectors(solveState.modeVectorCount);
    releaseDynamicStorage();
    freeLoadAndSolutionVectors();
    detachSolveDefaultsFromNodes();
    storageReady = false;
}

// Writes the eigen results of a modal run as the first (and only) stored step.
bool writeModalResults(int32_t p) {
    const char* path = getRunResultPath();
    // With output switched off, a silent solve or no result path there is nothing to write, which
    // counts as success.
    if (!resultOutputEnabled || solveState.silentSolveFlag || !path[0]) return true;
    FILE* file = fopen(path, "r+b");
    if (!file) return false;
    // The directory is written twice. The zeroed one reserves its room at resultWritePosition, the
    // eigen blocks are appended at the end of the file, and the directory is then written again
    // over the first with the end position known.
    std::memset(resultArea.resultDirectory, 0, sizeof resultArea.resultDirectory);
    fseek(file, resultWritePosition, SEEK_SET);
    bool sound = writeResultDirectoryAt(file, resultWritePosition);
    fseek(file, 0, SEEK_END);
    sound = sound && writeEigenResults(file, p);
    int64_t end = fileStreamPosition(file);
    // The last directory slot holds the position where the step's data ends.
    resultArea.resultDirectory[resultDirectoryCapacity - 1] = end;
    sound = sound && writeResultDirectoryAt(file, resultWritePosition);
    // ftruncate acts on the descriptor beneath the stream, so buffered bytes must reach the file
    // before its length is set.
    fflush(file);
    if (ftruncate(fileno(file), end) != 0) sound = false;
    fclose(file);
    ResultStepList* list = dynamicCatalogue();
    if (list->count < 1) resizeResultStepList(list, 1);
    // The offset has to be taken before resultWritePosition moves to the end of the step below.
    list->offsets[0] = resultWritePosition;
    list->stepNumbers[0] = 0;
    list->stepValues[0] = 0.0;
    resultStepEndPosition = resultWritePosition = end;
    return sound;
}

namespace {

// Common to the modal run and mode superposition. It needs the numbering, the storage of K and the
// mode vectors ready, and returns just true or false, so its callers turn any failure into
// statusIllConditioned.
bool assembleAndExtract() {
    int32_t p = dynamicSettings.modeCount;
    if (p <= 0) {
        reportNotice("Number of dynamic modes should be greater than 0.");
        return false;
    }
    if (!allocateMassMatrix(dynamicMassEntryCount())) return false;
    timingMarks[1] = getTicks();
    if (assembleDynamicStiffness() != statusSolved) return false;
    // The preload is solved while matrixEntries holds the plain K; solveKeepingStiffness restores
    // it for the eigen extraction below. A modal run skips this, as it has no response to add a
    // static displacement to.
    if (hasStaticLoadSets() && dynamicSettings.solutionMethod == solveByModeSuperposition &&
        solveDynamicStaticPreload() != statusSolved)
        return false;
    if (assembleMass(dynamicMassEntryCount()) != statusSolved) return false;
    if (!solveSubspaceIteration(solveState.equationCount, subspaceSize, dynamicSettings.massKind == consistentMass, p)) return false;
    // The last index is limited by the subspace: with p = 10 and a subspace of 6, mode 5 is
    // checked. A NaN fails every comparison and is rejected like a huge value.
    double first = solveState.modeValues[0], last = solveState.modeValues[std::min(p, subspaceSize) - 1];
    bool accepted = first > -1e29 && first < 1e29 && last > -1e29 && last < 1e29;
    if (!accepted) reportNotice("Ill-conditioned dynamic model.");
    return accepted;
}

}  // namespace

// The order matters: the equations are numbered first, the index arrays are built from them, and
// these give the matrixEntryCount by which K is allocated. A model with no free equation returns
// false before anything is allocated for the matrix.
bool prepareDynamicStorage() {
    numberEquations();
    markPrescribedMotionEquations();
    if (solveState.equationCount <= 0) return false;
    if (dynamicStorageSparse) {
        if (!buildEquationToDofMap() || !buildSparseMatrixMap()) return false;
    } else {
        if (!_Allocate_free_dof()) return false;
        computeSkylineProfile();
    }
    return Allocate_gsm(solveState.matrixEntryCount);
}

void releaseDynamicStorage() {
    if (dynamicStorageSparse) freeSparseSolverIndexArrays();
    else freeSkylineIndexArrays();
    freeNodeDofTables();
}

// Both names lead to the same routine; dynamicStorageSparse selects the matrix layout inside it.
bool assembleAndExtractModesSkyline() { return assembleAndExtract(); }
bool assembleAndExtractModesSparse() { return assembleAndExtract(); }

void runModalAnalysisSkyline(int16_t) {
    timingMarks[0] = getTicks();
    if (!beginDynamicRun()) {
        reportNotice("Memory allocation for Eigen solution failed.");
        endDynamicRun();
        return;
    }
    // No more modes are written than there are equations: 10 requested modes on a model with 6
    // equations give p = 6.
    int32_t p = std::min<int32_t>(dynamicSettings.modeCount, solveState.equationCount);
    subspaceSize = subspaceSizeFor(dynamicSettings.modeCount, solveState.equationCount);
    // At least one mode vector is requested, so a mode count of 0 still gives a valid allocation
    // before it is refused below.
    allocateModeVectors(std::max(subspaceSize, 1));
    // The count is tested first, so assembleAndExtract does not run for a count of 0 and the
    // notice below appears once.
    bool solved = dynamicSettings.modeCount > 0 && assembleAndExtract();
    if (dynamicSettings.modeCount <= 0) reportNotice("Number of dynamic modes should be greater than 0.");
    int16_t status = solved ? statusSolved : statusIllConditioned;
    if (solved && !writeModalResults(p)) status = statusDiskFull;
    analysisSetup.solutionState = status;
    timingMarks[2] = timingMarks[3] = getTicks();
    endDynamicRun();
}

void runModalAnalysisSparse(int16_t argument) { runModalAnalysisSkyline(argument); }

// Sets the starting state and the catalogue cursor: zero for a run from step 0, the restart
// record's for a continued one. On failure it reports and sets solutionState itself, so callers
// only clean up.
bool prepareDynamicResultOutput(int32_t startStep) {
    if (startStep <= 0) {
        initializeDynamicState();
        dynamicCatalogueCursor = 0;
        return true;
    }
    // The end record keeps no plastic state, so a material-nonlinear run starts again.
    if (!analysisSettings.materialNonlinear && readRestartRecord(startStep)) {
        // The cursor resumes at the recorded entry, so the next listed step lands in its own
        // catalogue slot.
        dynamicCatalogueCursor = restartCatalogueIndex;
        return true;
    }
    reportNotice("Improper output in the last processing.");
    analysisSetup.solutionState = statusIllConditioned;
    return false;
}

// The result tells the caller who cleans up. directIntegrationRunEnded means the run was reported
// and released here, and the caller must simply return. After any other status, statusOutOfMemory
// included, the storage is still the caller's to release through endDynamicRun.
int16_t openDirectIntegrationRun() {
    if (!beginDynamicRun()) return statusOutOfMemory;
    allocateDynamicResponseVectors();
    if (dampingPresent) allocateDampingMatrix();
    if (!allocateMassMatrix(dynamicMassEntryCount())) {
        reportNotice("Solution failed due to insufficient memory");
        endDynamicRun();
        return directIntegrationRunEnded;
    }
    if (!prepareDynamicResultOutput(dynamicSettings.firstStep)) {
        endDynamicRun();
        return directIntegrationRunEnded;
    }
    return assembleDynamicStiffness();
}

namespace {

// The steps solve for the whole displacement, so the assembly again with the interface's
// new stiffness is all an opening needs: no released forces are added.
bool interfacesOpenedOrClosed(const double* displacement) { return updateInterfaceOpenings(displacement, nullptr); }

// Looks at the elements of the equation model, so it gives an answer only after beginDynamicRun
// has numbered them. One such element is enough to install the matrix-change hooks.
bool hasStrainDependentSolveElements() {
    for (int32_t e = 0; e < equationModel.elementCount; ++e) {
        LibraryElement* view = getSolveElementView(e);
        if (view && isStrainDependentMaterial(view->propertySet)) return true;
    }
    return false;
}

// The strains at the points of the strain-dependent elements under the step's
// displacement; true when some element keeps them.
bool keepStrainDependentPointStrains() {
    bool kept = false;
    std::vector<double> strains;
    for (int32_t e = 0; e < equationModel.elementCount; ++e) {
        LibraryElement* view = getSolveElementView(e);
        if (!view || !isStrainDependentMaterial(view->propertySet)) continue;
        prepareElementConstitutiveData(view, 1, 1);
        // The point table is shared, so the count is read after this element's preparation and may
        // differ from one element to the next.
        int16_t points = integrationPointTable.rulePointCount;
        if (points <= 0) continue;
        // Six strain components are kept per point, one point after another: 4 points take 24
        // values, and point 2 has places 12 to 17.
        strains.assign((size_t)points * 6, 0.0);
        // A thin 8-node plate or shell's centre node, as the stored stresses take it.
        double condensed[60];
        // Recovery gets a null centre when the element has no condensed values to offer.
        const double* centre = computeCondensedDofValues(view, condensed) > 0 ? condensed : nullptr;
        for (int16_t p = 0; p < points; ++p) {
            double strain[pointVectorRoom] = {}, second[pointVectorRoom] = {}, thermal[pointVectorRoom] = {};
            // Of the three vectors filled here only the first six strain values are kept; the
            // other two just satisfy the call.
            recoverPointStressAndStrain(view, p, strain, second, thermal, centre);
            std::copy(strain, strain + 6, strains.begin() + (ptrdiff_t)p * 6);
        }
        storeDynamicPointStrains(view->links, points, strains.data());
        // Its stored matrix no longer holds: the assembly forms it again.
        view->matrixPosition = 0;
        kept = true;
    }
    return kept;
}

// K, M and C of the strains kept; 3 done.
int16_t assembleStrainDependentMatrices() {
    // K is formed first, then M, then C. The old C is emptied beforehand so that nothing of the
    // previous strains remains in it.
    int16_t status = assembleDynamicStiffness();
    if (status != statusSolved) return status;
    if (dampingPresent && dampingMatrixEntries) clearDampingMatrix();
    status = assembleMass(dynamicMassEntryCount());
    if (status != statusSolved) return status;
    assembleSkylineDampingMatrix();
    return statusSolved;
}

void runLinearDynamic() {
    const DynamicAnalysisSettings& s = dynamicSettings;
    // A negative last step means there is nothing to run; 0 still passes.
    if (s.lastStep + 1 < 1) return;
    timingMarks[0] = getTicks();
    computeDynamicDampingPresence();
    // This flag and the status are initialised before the first goto, since C++ forbids a jump
    // past an initialisation into its scope. The flag tells the cleanup whether the static loads
    // have to be put back.
    bool aside = false;
    int16_t status = openDirectIntegrationRun();
    // The storage is already released in this case, so the cleanup below must not run again.
    if (status == directIntegrationRunEnded) return;
    if (status != statusSolved) goto cleanup;
    // The static loads are solved here with the plain K, before the effective matrix is formed,
    // and then taken out of the step loads; otherwise they would count in both the preload and the
    // steps.
    if (areStaticLoadsAsideDuringSteps()) {
        status = solveDynamicStaticPreload();
        if (status != statusSolved) {
            reportNotice("Stiffness matrix is ill-conditioned.");
            goto cleanup;
        }
        setStaticLoadsAside();
        aside = true;
    }
    status = assembleMass(dynamicMassEntryCount());
    if (status != statusSolved) goto cleanup;
    computeIntegrationConstants();
    // Used for both storage kinds, despite the name.
    assembleSkylineDampingMatrix();
    prepareMovingSupportCoupling();
    stepLoadBuilder = buildTimeHistoryLoads;
    // A continued run has its state from the restart record, so only a start at step 0 computes
    // the acceleration, and it does so before the effective matrix is formed.
    if (s.firstStep == 0) computeInitialAcceleration(0.0);
    // Central difference is an explicit scheme and solves with a mass-based matrix; the other
    // methods solve with an effective stiffness.
    if (s.integrationMethod == integrateCentralDifference) formEffectiveMassMatrix();
    else formEffectiveStiffnessMatrix();
    timingMarks[1] = getTicks();
    // The two hooks belong together: one reports that an interface opened or closed under the
    // step's displacement, the other assembles K again with its new stiffness.
    if (hasNoTensionSlipInterfaces()) {
        stepStiffnessChange = interfacesOpenedOrClosed;
        stepStiffnessAssembly = assembleDynamicStiffness;
    }
    // These hooks renew K, M and C together, because the strains kept at the points change the
    // material the matrices are formed from.
    if (hasStrainDependentSolveElements()) {
        stepMatricesChange = keepStrainDependentPointStrains;
        stepMatricesAssembly = assembleStrainDependentMatrices;
    }
    status = integrateSteps(s.firstStep, s.lastStep, dynamicStartTime(s.firstStep), storeDynamicStepIfListed);
    // The hooks are global and would otherwise stay in force for a later run that has no such
    // interfaces or materials.
    stepStiffnessChange = nullptr;
    stepStiffnessAssembly = nullptr;
    stepMatricesChange = nullptr;
    stepMatricesAssembly = nullptr;
    // The record is written only after all steps succeeded, so that a later run can continue from
    // the last one.
    if (status == statusSolved) writeRestartRecord(s.lastStep);
    if (status == statusIllConditioned && dynamicStorageSparse) reportNotice("Effective stiffness matrix is ill-conditioned.");
cleanup:
    if (aside) restoreStaticLoads();
    timingMarks[2] = timingMarks[3] = getTicks();
    endDynamicRun();
    if (status != statusSolved) finishSolutionStep(status);
    else if (analysisSetup.solutionState != statusSolved && analysisSetup.solutionState != 2)
        analysisSetup.solutionState = statusSolved;
    dynamicCatalogueCursor = 0;
}

void runModeSuperposition() {
    const DynamicAnalysisSettings& s = dynamicSettings;
    timingMarks[0] = getTicks();
    computeDynamicDampingPresence();
    if (!beginDynamicRun()) {
        reportNotice("Memory allocation for Eigen solution failed.");
        endDynamicRun();
        return;
    }
    allocateDynamicResponseVectors();
    int32_t p = std::min<int32_t>(s.modeCount, solveState.equationCount);
    subspaceSize = subspaceSizeFor(s.modeCount, solveState.equationCount);
    allocateModeVectors(std::max(subspaceSize, 1));
    bool statics = areStaticLoadsAsideDuringSteps();
    // The static loads are set aside only after this call, because it solves them for the preload
    // and needs them in place.
    if (assembleAndExtract()) {
        if (statics) setStaticLoadsAside();
        if (prepareDynamicResultOutput(s.firstStep)) {
            computeModalParticipation(p);
            stepLoadBuilder = buildTimeHistoryLoads;
            // Uses the same storing callback as direct integration, so both methods fill the
            // catalogue alike. The modal participation must be computed before it.
            int16_t status = integrateModalResponse(p, s.firstStep, s.lastStep, dynamicStartTime(s.firstStep), storeDynamicStepIfListed);
            if (status != statusSolved) finishSolutionStep(status);
            else writeRestartRecord(s.lastStep);
        }
        // Reached as well when the restart record could not be read, so the loads are restored in
        // every case where they were set aside.
        if (statics) restoreStaticLoads();
    } else {
        analysisSetup.solutionState = statusIllConditioned;
    }
    timingMarks[2] = timingMarks[3] = getTicks();
    endDynamicRun();
    dynamicCatalogueCursor = 0;
}

}  // namespace

// The solver kind was already turned into dynamicStorageSparse by the time it matters, so each
// pair of entry points shares one driver.
void runLinearDynamicSkyline() { runLinearDynamic(); }
void runLinearDynamicSparse() { runLinearDynamic(); }
void runModeSuperpositionSkyline(int16_t) { runModeSuperposition(); }
void runModeSuperpositionSparse(int16_t) { runModeSuperposition(); }

// Numbers the equations only to count them and then undoes the setup. Prescribed motions are not
// restrained here, unlike in a direct integration run. The count is read before the tables it came
// from are freed.
int32_t countDynamicEquations() {
    collectAnalysisElements();
    if (modelTables.elementCount == 0) return 0;
    attachSolveDefaultsToNodes();
    assignNodeDofCounts();
    buildSolveModelView();
    numberEquations();
    int32_t count = solveState.equationCount;
    freeNodeDofTables();
    releaseSolveModelView();
    detachSolveDefaultsFromNodes();
    return count;
}

void sizeDynamicResultCatalogue() {
    loadDynamicSettingsFromModel();
    const DynamicAnalysisSettings& s = dynamicSettings;
    ResultStepList* list = dynamicCatalogue();
    // A modal run has a single result step, numbered 0 at time 0, whatever the stepping settings
    // say.
    if (s.solutionMethod == solveModalAnalysis) {
        resizeResultStepList(list, 1);
        list->stepNumbers[0] = 0;
        list->stepValues[0] = 0.0;
        return;
    }
    buildResultStepList(list, s.saveInterval, s.saveEvery != 0, s.timeStep, s.firstStep, s.lastStep);
}

void runDynamicAnalysis() {
    loadDynamicSettingsFromModel();
    // Both flags are off during the run and must be put back on every way out, the early refusals
    // included.
    uint8_t reuse = solveState.reuseDecomposedMatrix, save = solveState.saveDecomposedMatrix;
    solveState.reuseDecomposedMatrix = 0;
    solveState.saveDecomposedMatrix = 0;
    // Stepping needs a time step; settings stored without one are refused before any work.
    if (dynamicSettings.solutionMethod != solveModalAnalysis && !(dynamicSettings.timeStep > 0.0)) {
        reportNotice("The time step should be greater than 0!");
        solveState.reuseDecomposedMatrix = reuse;
        solveState.saveDecomposedMatrix = save;
        return;
    }
    if (dynamicSettings.solutionMethod == solveByDirectIntegration) {
        // A negative result means there is no such node. Indices start at 0, so the message shows
        // node + 1.
        int32_t node = findMovingSkewedSupportNode();
        if (node >= 0) {
            char text[160];
            snprintf(text, sizeof text,
                     "Node %d: a dynamic motion cannot move a support whose directions are local axes.", node + 1);
            reportNotice(text);
            solveState.reuseDecomposedMatrix = reuse;
            solveState.saveDecomposedMatrix = save;
            return;
        }
    }
    // The member arrays sized before the stiffness is assembled: the assembly keeps each
    // member's force matrix in them, from which every stored step's end forces come.
    numberLineElementsAndNodes();
    allocateLineElementResultArrays();
    // Forgotten before and after the run, so that no static member state is carried in from an
    // earlier run or left for the next.
    forgetStaticLineElementState();
    // Paired with restoreLoadSetMagnitudes after the switch; no path between the two may return
    // early.
    keepLoadSetMagnitudes();
    bool skyline = analysisSetup.solverKind == solverSkyline;
    switch (dynamicSettings.solutionMethod) {
    case solveByDirectIntegration:
        if (analysisSettings.materialNonlinear) {
            if (skyline) runNonlinearDynamicSkyline();
            else runNonlinearDynamicSparse();
        } else if (skyline) runLinearDynamicSkyline();
        else runLinearDynamicSparse();
        break;
    case solveByModeSuperposition:
        if (skyline) runModeSuperpositionSkyline(0);
        else runModeSuperpositionSparse(0);
        break;
    case solveModalAnalysis:
        if (skyline) runModalAnalysisSkyline(0);
        else runModalAnalysisSparse(0);
        break;
    default: break;
    }
    restoreLoadSetMagnitudes();
    forgetStaticLineElementState();
    solveState.reuseDecomposedMatrix = reuse;
    solveState.saveDecomposedMatrix = save;
}

// ---- result-step lookups ----

namespace {

// Null means the active results have no step catalogue to consult; the lookups below then fall
// back to the plain index or to 0.
const ResultStepList* activeCatalogue() {
    int16_t kind = selectResultStepCatalogue();
    if (kind < 0 || kind == nonlinearStepList) return nullptr;
    return &resultArea.resultStepCatalogue[kind];
}

}  // namespace

// True without a catalogue too, where mapResultStepIndex returns the index unchanged. False only
// when a catalogue exists but has no step numbers.
bool hasResultStepIndexMap() {
    const ResultStepList* list = activeCatalogue();
    return !list || list->stepNumbers;
}

// Turns a catalogue index into a step number: with {0, 10, 20}, index 1 gives 10, while 5 is out
// of range and comes back as 5.
int32_t mapResultStepIndex(int32_t step) {
    const ResultStepList* list = activeCatalogue();
    if (!list || !list->stepNumbers || step < 0 || step >= list->count) return step;
    return list->stepNumbers[step];
}

// Combination results have no time of their own to show and give 0, as does any index outside the
// catalogue.
double getResultStepValue(int32_t index) {
    const ResultStepList* list = activeCatalogue();
    if (!list || list == &resultArea.resultStepCatalogue[combinationStepList] || !list->stepValues || index < 0 ||
        index >= list->count)
        return 0.0;
    return list->stepValues[index];
}

// Searches backwards for the last stored step not after the one asked for. With {0, 10, 20}, step
// 14 gives index 1 and offset 4. The offset is left untouched when there is no map or when -1 is
// returned, so the caller must set it beforehand.
int32_t findResultStepRecord(int32_t step, int32_t* offset) {
    const ResultStepList* list = activeCatalogue();
    if (!list || !list->stepNumbers) return step;
    for (int32_t i = list->count - 1; i >= 0; --i)
        if (list->stepNumbers[i] <= step) {
            *offset = step - list->stepNumbers[i];
            return i;
        }
    return -1;
}

// A code outside the list leaves the buffer as it was, so the caller should fill it first. The
// copy is not bounded: the longest name, "axisymmetric structure", needs 23 characters with its
// terminator.
void formatAnalysisTypeName(char* buffer, int16_t code) {
    const char* name = nullptr;
    switch (code) {
    case -1: name = "  "; break;
    case 0: name = "plane stress"; break;
    case 1: name = "plane strain"; break;
    case 2: name = "axisymmetric structure"; break;
    case 3: name = "plate bending"; break;
    case 4: name = "shell"; break;
    case 5: name = "3-D solid structure"; break;
    case 6: name = "2-D truss"; break;
    case 7: name = "3-D truss"; break;
    case 8: name = "2-D frame"; break;
    case 9: name = "3-D frame"; break;
    case 10: name = "plane heat"; break;
    case 11: name = "axisymmetric heat"; break;
    case 12: name = "volume heat"; break;
    case 13: name = "plane seepage"; break;
    case 14: name = "axisymmetric seepage"; break;
    case 15: name = "volume seepage"; break;
    case 21: name = "line heat"; break;
    case 22: name = "Axisymmetric shell"; break;
    case 24: case 28: name = "cutoff"; break;
    case 29: name = "Impermeable"; break;
    default: return;
    }
    std::strcpy(buffer, name);
}
