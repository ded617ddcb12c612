// The coupled runs. The heat pass solves the temperatures with the field property
// sets; the structural pass loads every element by its nodes' rise over the reference
// temperature. A seepage pass hands its pore pressures to the elements, and the
// structural pass loads the skeleton by their seepage forces. The steady run makes one
// structural pass; the transient run one at every output step of the field steps, each
// stored as that step's results. A field pass that fails ends the run with its own
// status: a structural pass on values that were never solved would report results of
// nothing. Every run ends in the structural pass and stores both parts: the field
// pass's results in an area at the result-area start, the structural ones in an area
// behind the first field step's blocks, to which the field area's header points. A
// coupled model's two sessions are switched here too.
// Coupled consolidation solves the steady seepage once and consolidates the skeleton in
// time under its pore pressures and seepage forces.
// An elasto-plastic structure takes the seepage forces or the thermal loads in load
// increments, in the steady run and at every output step of the transient one.
// A run whose steps go to a stage result file keeps both areas in the model file, the
// structural one right behind the field one; a run continued from a stored step carries
// on the field area's steps as it does the structural ones.
#include "analysis/drivers/coupled_drivers.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/consolidation_driver.h"
#include "analysis/drivers/field_pass.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/heat_driver.h"
#include "analysis/drivers/linear_static_driver.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/drivers/open_head_boundary.h"
#include "analysis/recovery/pore_pressures.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/drivers/seepage_driver.h"
#include "analysis/drivers/stage_result_files.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/solvers/sparse_solver.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/work_lists.h"
#include "platform/file_primitives.h"
#include "platform/file_references.h"
#include "platform/reporting.h"
#include "attributes/records/coupled_property_tables.h"
#include "attributes/records/loads.h"
#include "attributes/records/nodal_loads.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

double referenceTemperature = 0.0;

namespace {

// The solved temperatures of the heat pass, node by node; the reference where none.
std::vector<double> collectNodeTemperatures() {
    std::vector<double> temperatures(modelTables.nodeCount, 0.0);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const NodeFieldHistory* h = getNodeFieldHistory(modelTables.nodeTable[i]);
        temperatures[i] = h && !isUnsetFieldValue(h->current) ? h->current : referenceTemperature;
    }
    return temperatures;
}

// What the structural pass takes from the field pass: the temperatures as thermal loads,
// or the pore pressures with their seepage forces. The temperatures must outlive the pass.
void handFieldToStructuralPass(bool heat, const std::vector<double>& temperatures) {
    if (heat) {
        coupledNodeTemperatures = temperatures.data();
        coupledTemperatureCount = (int32_t)temperatures.size();
        coupledReferenceTemperature = referenceTemperature;
    } else {
        takeSeepagePorePressuresIntoElements();
        coupledSeepageForcesOn = 1;
    }
}

// An elasto-plastic structure takes the seepage forces or the thermal loads in load
// increments. A run of no increment solves nothing, so it is no solution, and says why.
void runPlasticStructuralPass() {
    if (analysisSettings.loadIncrementCount < 1) {
        reportNotice("The number of load increments should be greater than 0!");
        analysisSetup.solutionState = statusRunRefused;
        return;
    }
    runMaterialNonlinearStaticAnalysis();
}

// The elasto-plastic structure of one output step of a transient run, from an unstrained
// start under the step's pore pressures and seepage forces or its temperatures, stored
// as the step's results.
int16_t solveStructuralStepNonlinear() {
    nonlinearResultsAsCallersStep = 1;
    runPlasticStructuralPass();
    nonlinearResultsAsCallersStep = 0;
    return analysisSetup.solutionState;
}

// The two areas of a transient joint run: the field steps listed in the area at the
// result-area start, the structural steps in the area written behind the first field
// step's blocks; the steps of the two parts follow each other in the file.
// When the steps go to a stage result file, both areas stay in the model file, the
// structural one where the field area's blocks would begin.
struct TransientRunAreas {
    bool storing = false;               // the field steps are stored too
    ResultStepList planned{};           // the run's planned steps, as the areas are first written
    ResultStepList fieldSteps{};        // the field steps stored
    int64_t fieldStart = 0, fieldBlocks = 0;
    int64_t structuralStart = 0;        // 0 until the structural area is written
    const char* areaPath = nullptr;     // the file of the two areas
    bool stepsElsewhere = false;        // the steps go to another file than the areas
    int64_t firstStepAt = 0;            // where the run's first step is written
    ~TransientRunAreas() {
        resizeResultStepList(&planned, 0);
        resizeResultStepList(&fieldSteps, 0);
    }
};

// The field area written at its place with the given steps, its word 28 pointing at the
// structural area; the live area is as before afterwards.
bool writeTransientFieldArea(TransientRunAreas& areas, ResultStepList* steps) {
    ResultArea& a = resultArea;
    FILE* file = std::fopen(areas.areaPath, "r+b");
    if (!file) return false;
    const int64_t liveStart = a.resultAreaStart, liveBlocks = a.resultBlocksStart;
    std::swap(a.resultStepCatalogue[transientStepList], *steps);
    a.resultAreaStart = areas.fieldStart;
    a.resultBlocksStart = areas.fieldBlocks;
    setSecondAreaOfHeader(a.stepResultHeader, areas.structuralStart);
    bool sound = writeResultArea(file);
    setSecondAreaOfHeader(a.stepResultHeader, 0);
    std::swap(a.resultStepCatalogue[transientStepList], *steps);
    a.resultAreaStart = liveStart;
    a.resultBlocksStart = liveBlocks;
    return std::fclose(file) == 0 && sound;
}

// A field output step just written at resultWritePosition: listed in the field steps.
// After the first one the field area points at its end, where the structural area goes.
void recordTransientFieldStep(TransientRunAreas& areas, int32_t step, double time) {
    if (!areas.storing) return;
    if (analysisSetup.solutionState != statusSolved || resultStepEndPosition <= resultWritePosition) {
        // Not written: the run goes on storing the structural part only.
        areas.storing = false;
        resultOutputEnabled = 0;
        return;
    }
    ResultStepList* list = &areas.fieldSteps;
    int32_t at = list->position;
    // The field area has room for the planned steps only: a step past them goes unlisted.
    if (at < areas.planned.count) {
        if (at >= list->count) resizeResultStepList(list, at + 1);
        recordResultStep(list, at, resultWritePosition, step, time, 0.0, 1.0, 0);
        if (!isHeatFieldKind() && seepagePassLimitReached) list->stepFlags[at] |= stepNotConvergedMark;
        list->position = at + 1;
    }
    if (areas.structuralStart == 0) {
        const int64_t start = areas.stepsElsewhere ? areas.fieldBlocks : resultStepEndPosition;
        areas.structuralStart = start;
        if (!writeTransientFieldArea(areas, &areas.planned)) {
            areas.storing = false;
            areas.structuralStart = 0;
            resultOutputEnabled = 0;
            return;
        }
    }
    resultWritePosition = resultStepEndPosition;
}

// In the structural pass, before its first step: the structural area behind the first
// field step, the structural steps' blocks behind it.
void beginTransientStructuralArea(TransientRunAreas& areas) {
    if (!areas.storing || areas.structuralStart == 0 || resultArea.fieldStepStructuralOffset != 0) return;
    ResultArea& a = resultArea;
    FILE* file = std::fopen(areas.areaPath, "r+b");
    std::swap(a.resultStepCatalogue[transientStepList], areas.planned);
    bool sound = file && beginStructuralResultArea(file, areas.structuralStart);
    std::swap(a.resultStepCatalogue[transientStepList], areas.planned);
    if (file) sound = std::fclose(file) == 0 && sound;
    if (sound) {
        // In the file of the areas the structural blocks follow their area; elsewhere the
        // field step's.
        if (!areas.stepsElsewhere) resultWritePosition = a.resultBlocksStart;
        return;
    }
    // The structural steps then go over the field step's, as in a run of one area.
    areas.storing = false;
    resultOutputEnabled = 0;
    a.fieldStepStructuralOffset = 0;
    resultWritePosition = areas.firstStepAt;
    areas.structuralStart = 0;
    writeTransientFieldArea(areas, &areas.planned);
}

// The structural pass of one output step of a transient run: the node's own supports
// back, the structural sets and elements, the step's temperatures as thermal loads or its
// pore pressures with their seepage forces; the results are entered in the step list
// under the step and its time. The field pass is entered again afterwards.
int16_t solveCoupledStructuralStep(int32_t step, double time, TransientRunAreas& areas) {
    bool heat = isHeatFieldKind();
    std::vector<double> temperatures = heat ? collectNodeTemperatures() : std::vector<double>();
    saveOrRestoreNodeBoundaryLinks(false);
    switchAnalysisPass(false);
    fieldAnalysis = 0;
    beginTransientStructuralArea(areas);
    handFieldToStructuralPass(heat, temperatures);
    uint8_t savedOutput = resultOutputEnabled;
    resultOutputEnabled = 1;
    int16_t status = isMaterialNonlinearStatic() ? solveStructuralStepNonlinear() : solveStructuralStepLinear();
    if (status == statusSolved) {
        recordFieldOutputStep(step, time);
        // The seepage pass of the step ran out of passes: its stored step says so.
        if (!heat && seepagePassLimitReached) markOutputStepNotConverged(nextOutputIndex);
        ++nextOutputIndex;
    }
    resultOutputEnabled = savedOutput;
    coupledNodeTemperatures = nullptr;
    coupledTemperatureCount = 0;
    coupledSeepageForcesOn = 0;
    if (!heat) releaseElementPorePressures();
    switchAnalysisPass(true);
    fieldAnalysis = 1;
    saveOrRestoreNodeBoundaryLinks(true);
    return status;
}

// One seepage step of a transient run, ending at *stepEnd: step 0 without initial
// conditions is the steady state of the boundary heads. An output step keeps the
// nodes' pore pressures for the structural pass.
int16_t solveCoupledSeepageStep(int32_t step, bool initial, bool output, double* stepEnd, bool storeField) {
    timeStepInProgress = 1;
    fieldIterateAvailable = 0;
    analysisSettings.transient = step == 0 && !initial ? 0 : 1;
    *stepEnd = elapsedTime + (analysisSettings.transient ? currentTimeIncrement : 0.0);
    applyFieldConditionSeries(*stepEnd);
    int16_t status = solveSeepageIterations();
    analysisSettings.transient = 1;
    if (status == statusSolved && output) {
        computeNodePorePressures();
        // The heads of the step are stored as the field part's results.
        if (storeField) finishSolutionStep(statusSolved);
    }
    endFieldPass();
    timeStepInProgress = 0;
    return status;
}

}  // namespace

// The main property table always holds the sets of the current pass, so the pass, not
// the run's field flag, tells whether the tables must be exchanged.
void switchAnalysisPass(bool field) {
    int16_t pass = field ? fieldPass : structuralPass;
    if (analysisSettings.coupledPass == pass) return;
    analysisSettings.coupledPass = pass;
    resolveAnalysisKind();
    swapCoupledPropertyTables();
    collectAnalysisElements();
    assignNodeDofCounts();
}

bool switchSession(int16_t session) {
    const AnalysisSettings& s = analysisSettings;
    if (!s.coupled || session == s.coupledPass) return false;
    if (session == fieldPass ? s.fieldKind == kindNone : s.structuralKind == kindNone) return false;
    switchAnalysisPass(session == fieldPass);
    std::swap(analysisSetup.solutionState, analysisSetup.coupledSolutionState);
    // A steady joint run stored each part in its area: the session reads its own. A file
    // that can no longer be read leaves the session without results.
    const int64_t second = resultArea.fieldStepStructuralOffset;
    int16_t side = -1;
    if (second > 0) {
        int64_t start = session == fieldPass ? modelFileState.modelSectionDirectory[modelFileState.sectionEndSlot] : second;
        if (isSolutionAvailable() && !readSessionResultArea(modelFilePath, start)) analysisSetup.solutionState = 1;
        resultArea.resultAreaStart = start;
    } else {
        // One result area serves both parts. A session whose results are not the stored ones
        // (the heat pass of a run of one area stores none) has no results to show: it says so
        // rather than showing the other part's values as its own.
        side = isSolutionAvailable() ? storedResultsSide() : -1;
    }
    if (side >= 0 && (side == 1) != (session == fieldPass)) {
        analysisSetup.solutionState = 1;
        if (session == fieldPass)
            reportNotice(isHeatFieldKind() ? "No heat conduction results are stored with this model."
                                           : "No seepage results are stored with this model.");
        else
            reportNotice("No structural results are stored with this model.");
    }
    computeMaxDofCounts();
    return true;
}

void reserveResultRoomForBothSessions() {
    const AnalysisSettings& s = analysisSettings;
    modelFileState.resultAreaFloor = 0;
    if (!s.coupled || s.fieldKind == kindNone || s.structuralKind == kindNone) return;
    const bool field = s.coupledPass == fieldPass;
    switchAnalysisPass(!field);
    const int32_t otherEnd = measureModelSectionsEnd();
    switchAnalysisPass(field);
    modelFileState.resultAreaFloor = otherEnd;
}

namespace {

// The field step's results lie where the run's blocks begin: its area's header is written
// again pointing (word 28) at their end, where the structural area will begin. The file
// stays open for that area; null when nothing could be written.
FILE* writeFieldStepArea() {
    FILE* file = std::fopen(getRunResultPath(), "r+b");
    if (file && resultStepEndPosition > resultWritePosition &&
        writeFieldAreaBeforeStructuralArea(file, resultStepEndPosition))
        return file;
    if (file) std::fclose(file);
    return nullptr;
}

// The structural area behind the field step's blocks, in the structural pass: its blocks follow.
bool beginStructuralStepArea(FILE* file) {
    bool sound = beginStructuralResultArea(file, resultStepEndPosition);
    sound = std::fclose(file) == 0 && sound;
    if (sound) resultWritePosition = resultArea.resultBlocksStart;
    return sound;
}

// The steady heat or seepage pass, then the structural run under its temperatures or its
// pore pressures and seepage forces; a failed field pass ends the run with its status.
// The field pass's results are stored in an area of their own.
void runSteadyFieldThenStructure(void (*structuralRun)()) {
    uint8_t savedOutput = resultOutputEnabled;
    switchAnalysisPass(true);
    fieldAnalysis = 1;
    bool heat = isHeatFieldKind();
    // Staged runs keep their steps per stage: there the structural results alone are the run's.
    bool twoAreas = savedOutput && !solveState.silentSolveFlag && !analysisSettings.staged;
    resultOutputEnabled = twoAreas ? 1 : 0;
    resultStepEndPosition = 0;
    beginFieldRun();
    allocateNodeHistoryRecords();
    int16_t status = heat ? solveSteadyHeat() : solveSteadySeepage();
    FILE* fieldArea = twoAreas && status == statusSolved ? writeFieldStepArea() : nullptr;
    std::vector<double> temperatures = heat ? collectNodeTemperatures() : std::vector<double>();
    freeNodeHistoryRecords();
    endFieldRun();
    fieldAnalysis = 0;
    resultOutputEnabled = savedOutput;
    analysisSetup.coupledSolutionState = status;
    // The run ends in the structural pass, whose results it stores.
    switchAnalysisPass(false);
    // Not written, the structural results go over the field step's as in a run of one area.
    if (fieldArea) beginStructuralStepArea(fieldArea);
    if (status == statusSolved) {
        handFieldToStructuralPass(heat, temperatures);
        structuralRun();
        coupledNodeTemperatures = nullptr;
        coupledTemperatureCount = 0;
        coupledSeepageForcesOn = 0;
        // Pore pressures left in the elements would pass for imported ones in later runs.
        if (!heat) releaseElementPorePressures();
        status = analysisSetup.solutionState;
    }
    resultOutputEnabled = savedOutput;
    analysisSetup.solutionState = status;
}

void runSteadyStructuralPass() {
    if (isMaterialNonlinearStatic()) runPlasticStructuralPass();
    else runLinearStaticAnalysis();
}

}  // namespace

void takeContinuedSessionSteps(int64_t fieldArea, int64_t structuralArea) {
    const SequentialProcessing& q = analysisSetup.sequentialProcessing;
    resizeResultStepList(&resultArea.continuedFieldSteps, 0);
    if (!analysisSettings.coupled || !coupledRun || !isTransientFieldAnalysis() || analysisSettings.staged ||
        !q.continuation || q.startStage <= 0 || fieldArea <= 0 || structuralArea <= fieldArea)
        return;
    FILE* file = openFileStream(modelFilePath, "rb");
    if (!file) return;
    ResultStepList field{}, structural{};
    bool sound = readAreaStepList(file, fieldArea, transientStepList, &field) &&
                 readAreaStepList(file, structuralArea, transientStepList, &structural);
    std::fclose(file);
    if (sound && field.count > 0) {
        // Whichever session was current, the run goes on with the structural steps.
        std::swap(resultArea.resultStepCatalogue[transientStepList], structural);
        std::swap(resultArea.continuedFieldSteps, field);
    }
    resizeResultStepList(&field, 0);
    resizeResultStepList(&structural, 0);
}

void runCoupledSteadyAnalysis() {
    runSteadyFieldThenStructure(runSteadyStructuralPass);
}

void runCoupledConsolidationAnalysis() {
    if (timeStepCount < 1) {
        reportNotice("Number of transient steps should be greater than 1.");
        analysisSetup.solutionState = analysisSetup.coupledSolutionState = statusRunRefused;
        return;
    }
    // Solved without its capacity term and under the same heads, every step's seepage is
    // the steady one: one pass serves all the consolidation steps.
    runSteadyFieldThenStructure(runConsolidationAnalysis);
}

void runCoupledTransientAnalysis() {
    if (timeStepCount < 1) {
        reportNotice("Number of transient steps should be greater than 1.");
        analysisSetup.solutionState = analysisSetup.coupledSolutionState = statusRunRefused;
        return;
    }
    uint8_t savedOutput = resultOutputEnabled, savedReuse = solveState.reuseDecomposedMatrix, savedKeep = keepMatrixForReanalysis;
    bool initial = hasInitialFieldConditions();
    switchAnalysisPass(true);
    fieldAnalysis = 1;
    // The field steps are stored in an area of their own, the structural ones behind it,
    // the steps themselves in the run's file (the model file or a stage result file).
    TransientRunAreas areas;
    areas.areaPath = analysisResultPath[0] ? analysisResultPath : modelFilePath;
    areas.stepsElsewhere = std::strcmp(getRunResultPath(), areas.areaPath) != 0;
    areas.firstStepAt = resultWritePosition;
    // A continued run carries on the field steps its file kept; without them (a file of
    // one area) it stores the structural part only, as that file does.
    const ResultStepList& kept = resultArea.continuedFieldSteps;
    bool continued = runRangeFirst > 0;
    areas.storing = savedOutput && !solveState.silentSolveFlag && !analysisSettings.staged &&
                    resultArea.resultBlocksStart > resultArea.resultAreaStart &&
                    (areas.stepsElsewhere || resultWritePosition == resultArea.resultBlocksStart) &&
                    (!continued || (areas.stepsElsewhere && kept.count > 0));
    areas.fieldStart = resultArea.resultAreaStart;
    areas.fieldBlocks = resultArea.resultBlocksStart;
    if (areas.storing) copyResultStepList(&resultArea.resultStepCatalogue[transientStepList], &areas.planned);
    if (areas.storing && continued) {
        int32_t below = 0;
        while (below < kept.count && below < kept.position && kept.stepNumbers[below] < runRangeFirst) ++below;
        copyResultStepList(&kept, &areas.fieldSteps);
        resizeResultStepList(&areas.fieldSteps, below);
        areas.fieldSteps.position = below;
    }
    resultOutputEnabled = areas.storing ? 1 : 0;
    resultStepEndPosition = 0;
    beginFieldRun();
    allocateNodeHistoryRecords();
    reportProgressRange(timeStepCount);
    if (runRangeFirst == 0) resizeResultStepList(&resultArea.resultStepCatalogue[transientStepList], 0);
    nextOutputIndex = 0;
    int16_t fieldStatus = statusSolved, status = statusSolved;
    // A step 0 that is no output step tells its status only when it fails.
    analysisSetup.solutionState = statusSolved;
    bool heat = isHeatFieldKind();
    if (!heat) detectOpenHeadBoundaries();
    // A seepage step 0 spends its time only when it steps from initial heads.
    bool initialStateSpendsTime = !heat && (runRangeFirst == 0 || initial);
    bool started = heat ? prepareTransientHeatStart(runRangeFirst, initial)
                        : prepareTransientSeepageStart((int16_t)runRangeFirst, &initial);
    if (!started) {
        fieldStatus = status = statusRunRefused;
        // As in the field run alone: the starting state could not be solved.
        if (!heat && runRangeFirst == 0 && !initialPorePressuresImported)
            reportNotice("Improperly defined initial condition(s).");
    } else {
        fieldStatus = heat ? analysisSetup.solutionState : (int16_t)statusSolved;
        // A continued run goes on after the outputs its stored run made.
        if (runRangeFirst == 0) nextOutputIndex = 0;
        elapsedTime = fieldTimeReachedBefore(runRangeFirst, initialStateSpendsTime);
        for (int32_t k = runRangeFirst; k <= runRangeLast && fieldStatus == statusSolved; ++k) {
            currentTimeIncrement = computeTimeStepIncrement(initialTimeStep, k);
            bool output = isOutputStep(k);
            showStepProgress(k + 1);
            reportProgressPosition(k);
            currentStepIndex = (int16_t)k;
            if (!heat) {
                double stepEnd = elapsedTime;
                fieldStatus = solveCoupledSeepageStep(k, initial, output, &stepEnd, areas.storing);
                freeSparseSolverIndexArrays();
                if (fieldStatus != statusSolved) break;
                if (output) {
                    recordTransientFieldStep(areas, k, stepEnd);
                    status = solveCoupledStructuralStep(k, stepEnd, areas);
                    freeSparseSolverIndexArrays();
                    if (status != statusSolved) break;
                }
                advanceNodeFieldHistory();
                elapsedTime = stepEnd;
                continue;
            }
            // Step 0 is the initial state, solved already.
            if (k > 0) {
                timeStepInProgress = 1;
                advanceNodeFieldHistory();
                elapsedTime += currentTimeIncrement;
                fieldStatus = solveTransientHeatStep(output);
                freeSparseSolverIndexArrays();
                timeStepInProgress = 0;
                if (fieldStatus != statusSolved) break;
            }
            if (!output) continue;
            recordTransientFieldStep(areas, k, elapsedTime < 0.0 ? 0.0 : elapsedTime);
            status = solveCoupledStructuralStep(k, elapsedTime < 0.0 ? 0.0 : elapsedTime, areas);
            freeSparseSolverIndexArrays();
            if (status != statusSolved) break;
        }
    }
    // The end record goes with the structural results, which the run writes.
    if (fieldStatus == statusSolved && status == statusSolved) {
        resultOutputEnabled = savedOutput;
        writeRestartRecord(runRangeLast);
    }
    // The field area with the steps stored, written in the field pass that owns its items.
    if (areas.storing && resultArea.fieldStepStructuralOffset > 0 && !writeTransientFieldArea(areas, &areas.fieldSteps))
        resultArea.fieldStepStructuralOffset = 0;
    if (!heat) {
        resetFieldConditionSeries();
        detachSolveDefaultsFromNodes();
    }
    freeNodeHistoryRecords();
    endFieldRun();
    resultOutputEnabled = savedOutput;
    solveState.reuseDecomposedMatrix = savedReuse;
    keepMatrixForReanalysis = savedKeep;
    analysisSetup.coupledSolutionState = fieldStatus;
    fieldAnalysis = 0;
    switchAnalysisPass(false);
    analysisSetup.solutionState = fieldStatus != statusSolved ? fieldStatus : status;
}

namespace {

// The kept copy of every load set's applied flags, set by set in table order.
std::vector<std::vector<uint8_t>> spareLoadSetFlags;

}  // namespace

void copyLoadSetFlags(bool keep) {
    if (keep) {
        spareLoadSetFlags.assign((size_t)std::max<int16_t>(attributeSetTables.loadSetCount, 0), {});
        for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
            const LoadSet* set = attributeSetTables.loadSetTable[s];
            if (set && set->objectAppliedFlags)
                spareLoadSetFlags[(size_t)s].assign(set->objectAppliedFlags, set->objectAppliedFlags + set->objectCount);
        }
        return;
    }
    // A set whose targets changed since keeps its own flags: the copy no longer lines up.
    for (int16_t s = 0; s < attributeSetTables.loadSetCount && (size_t)s < spareLoadSetFlags.size(); ++s) {
        LoadSet* set = attributeSetTables.loadSetTable[s];
        const std::vector<uint8_t>& kept = spareLoadSetFlags[(size_t)s];
        if (set && set->objectAppliedFlags && kept.size() == (size_t)set->objectCount)
            std::copy(kept.begin(), kept.end(), set->objectAppliedFlags);
    }
}
