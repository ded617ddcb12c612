// A remeshed cycle's model goes through the model writer as an appended model (its sets
// are the initial model's, so they are not written again); its section directory follows
// the offset the catalogue keeps, the end of its sections is where its results begin.
#include "analysis/drivers/adaptive_solution.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/linear_static_driver.h"
#include "analysis/drivers/model_snapshot.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/elements/angle_weights.h"
#include "analysis/recovery/energy_error_estimate.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/load_combinations.h"
#include "model/analysis_kind.h"
#include "model/buffered_file_stream.h"
#include "model/geometry_section_reader.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_file_writer.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/work_lists.h"
#include "platform/file_primitives.h"
#include "platform/reporting.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

struct AdaptiveRunState {
    int16_t cycle = 0;        // the cycle whose model is current
    // Where the initial model's results lie while a run writes its file (0 after it: the
    // model file's first step then gives the place).
    int64_t initialResults = 0;
    // The meshers' remeshing of every region for the next cycle, set by the program.
    bool (*remesh)() = nullptr;
};
AdaptiveRunState runState;

ResultStepList& cycleList() { return resultArea.resultStepCatalogue[adaptiveStepList]; }

void recordCycle(int16_t cycle, int64_t offset) {
    ResultStepList& list = cycleList();
    if (list.count <= cycle) resizeResultStepList(&list, cycle + 1);
    list.offsets[cycle] = offset;
    list.stepNumbers[cycle] = cycle;
    list.stepValues[cycle] = lastEnergyErrorEstimate().errorPercent;
    list.increments[cycle] = 0.0;
    list.factors[cycle] = 1.0;
    list.stepFlags[cycle] = 0;
}

// Solves the current model; true with a solution.
bool solveCycle() {
    prepareAllElementsForSolution();
    runLinearStaticAnalysis();
    return isSolutionAvailable();
}

bool targetReached() {
    const AnalysisSettings& s = analysisSettings;
    return s.adaptiveByError && lastEnergyErrorEstimate().errorPercent < s.adaptiveErrorPercent;
}

}  // namespace

bool writeAdaptiveCycleModel(const char* path, int16_t cycle, int64_t offset, int64_t* end) {
    FILE* file = path[0] ? openFileStream(path, "r+b") : nullptr;
    if (!file) return false;
    int64_t directory[sectionDirectoryCapacity];
    std::memcpy(directory, modelFileState.modelSectionDirectory, sizeof directory);
    int64_t areaStart = resultArea.resultAreaStart;
    FILE* keptHandle = modelFileHandle;
    modelFileHandle = file;
    modelFileState.appendedModelIndex = cycle;
    std::memset(modelFileState.modelSectionDirectory, 0, sizeof modelFileState.modelSectionDirectory);
    beginBufferedWrite(file, offset);
    bool sound = writeModelSections(true);
    recordSectionOffset(slotResultArea);
    *end = modelFileState.modelSectionDirectory[slotResultArea];
    sound = flushWriteWindow(file, bufferedStream.windowOffset) && sound;
    bufferedStream.windowOffset = 0;
    sound = endBufferedTransfer() && sound;
    if (sound) {
        seekFileFromStart(file, offset);
        // The appended model has no file header: its directory opens it.
        sound = writeModelFileHeader() && writeModelSummary() && fflush(file) == 0;
    }
    modelFileState.appendedModelIndex = 0;
    std::memcpy(modelFileState.modelSectionDirectory, directory, sizeof directory);
    resultArea.resultAreaStart = areaStart;
    modelFileHandle = keptHandle;
    return fclose(file) == 0 && sound;
}

int16_t currentAdaptiveCycle() { return runState.cycle; }

void resetAdaptiveRun() {
    runState.cycle = 0;
    runState.initialResults = 0;
}

void setAdaptiveRemesher(bool (*remesh)()) { runState.remesh = remesh; }

bool isAdaptiveRun() {
    const AnalysisSettings& s = analysisSettings;
    return s.adaptiveAnalysis && s.structuralKind != kindNone && s.modelClass == modelPlane && !s.staged &&
           !s.dynamic && !s.materialNonlinear && !s.geometricNonlinear && !coupledRun && !isLinearLoadCombinationMode();
}

void sizeAdaptiveCatalogue() {
    ResultStepList& list = cycleList();
    resizeResultStepList(&list, 0);
    if (!isAdaptiveRun()) return;
    resizeResultStepList(&list, std::max<int16_t>(1, analysisSettings.adaptiveCycles));
    list.position = 0;
}

void runAdaptiveAnalysis() {
    const int16_t count = std::max<int16_t>(1, analysisSettings.adaptiveCycles);
    const bool keepAll = analysisSettings.intermediateModels == 1;
    const bool writing = !solveState.silentSolveFlag && resultOutputEnabled && analysisResultPath[0];
    runState.cycle = 0;
    resetEnergyErrorEstimate();
    currentStepIndex = 0;
    runState.initialResults = resultWritePosition;
    bool solved = solveCycle();
    if (!solved) runState.initialResults = 0;
    if (!solved) return;
    recordCycle(0, 0);
    // The stored data a later cycle must not overwrite ends here.
    int64_t keptEnd = resultStepEndPosition;
    int16_t lastKept = 0;
    bool failed = false;
    for (int16_t i = 1; i < count && !targetReached(); ++i) {
        runState.cycle = i;
        currentStepIndex = i;
        if (!runState.remesh || !runState.remesh()) {
            failed = true;
            break;
        }
        renumberForChosenSolver();
        int64_t modelEnd = 0;
        if (writing && !writeAdaptiveCycleModel(analysisResultPath, i, keptEnd, &modelEnd)) {
            reportNotice("Insufficient disk space!");
            failed = true;
            break;
        }
        resultWritePosition = modelEnd;
        if (!solveCycle()) {
            failed = true;
            break;
        }
        requestRedraw(viewRedrawModel);
        bool kept = keepAll || i == count - 1 || targetReached();
        // A silent run stores nothing: no cycle can be read back.
        recordCycle(i, kept && writing ? keptEnd : -1);
        if (kept) {
            keptEnd = resultStepEndPosition;
            lastKept = i;
        }
    }
    // A cycle that failed wrote over what followed the last kept one: that one is shown.
    int16_t last = failed ? lastKept : runState.cycle;
    ResultStepList& list = cycleList();
    resizeResultStepList(&list, last + 1);
    list.position = last + 1;
    if (writing) {
        if (FILE* file = openFileStream(analysisResultPath, "r+b")) {
            if (ftruncate(fileno(file), keptEnd) != 0) reportNotice("Insufficient disk space!");
            fclose(file);
        }
    }
    analysisSetup.solutionState = statusSolved;
    if (failed) {
        if (writing) loadAdaptiveCycleModel(analysisResultPath, last);
        runState.cycle = last;
        analysisSetup.solutionState = statusSolved;
    }
    runState.initialResults = 0;
}

bool loadAdaptiveCycleModel(const char* path, int16_t cycle) {
    const ResultStepList& list = cycleList();
    if (cycle < 0 || cycle >= list.count || list.offsets[cycle] < 0) return false;
    FILE* file = path && path[0] ? openFileStream(path, "rb") : nullptr;
    if (!file) return false;
    int64_t size = 0;
    getFileSize(file, &size);
    const int64_t offset = list.offsets[cycle];
    int64_t directory[sectionDirectoryCapacity];
    std::memcpy(directory, modelFileState.modelSectionDirectory, sizeof directory);
    const int16_t keptVersion = modelFileState.modelFileVersion, keptDirectorySize = modelFileState.modelDirectorySize;
    const int64_t keptFileSize = getModelFileSize();
    const int64_t areaStart = resultArea.resultAreaStart;
    FILE* keptHandle = modelFileHandle;
    modelFileHandle = file;
    setModelFileSize(size);
    // The open model stays whole until the stored one is read: it is set aside in a snapshot.
    ModelSnapshot* kept = createModelSnapshot();
    allocateFreshModelTables();
    setElementTable(nullptr, 0);
    modelFileState.adaptiveCycleIndex = cycle;
    modelFileState.readingStoredCycle = true;
    seekFileFromStart(file, offset);
    bool sound = readHeaderAndDirectory();
    const int64_t modelEnd = modelFileState.modelSectionDirectory[slotResultArea];
    sound = sound && modelEnd > offset && modelEnd <= size && beginBufferedRead(file, offset, modelEnd);
    if (sound) sound = readModelSections();
    sound = endBufferedTransfer() && sound;
    sound = sound && elementNodesAreListedByOwners() && settleReadElements();
    modelFileState.readingStoredCycle = false;
    modelFileState.adaptiveCycleIndex = 0;
    std::memcpy(modelFileState.modelSectionDirectory, directory, sizeof directory);
    modelFileState.modelFileVersion = keptVersion;
    modelFileState.modelDirectorySize = keptDirectorySize;
    modelFileState.sectionEndSlot = (int16_t)(keptDirectorySize - 1);
    resultArea.resultAreaStart = areaStart;
    modelFileHandle = keptHandle;
    setModelFileSize(keptFileSize);
    if (sound) {
        // The results of the cycle: the initial model's follow the result area, a later
        // cycle's its own sections.
        if (cycle == 0) {
            sound = readResultDirectory(file, runState.initialResults > 0 ? runState.initialResults
                                                                          : resultArea.firstStepDataOffset);
        } else {
            sound = readResultDirectory(file, modelEnd);
        }
    }
    fclose(file);
    if (!sound) {
        freeCurrentModelTables();
        restoreModelSnapshot(kept);
        freeModelSnapshot(kept);
        return false;
    }
    releaseSnapshotModel(kept);
    freeModelSnapshot(kept);
    assignNodeDofCountsAllStages();
    computeMaxDofCountsAllStages();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    collectAnalysisElements();
    runState.cycle = cycle;
    requestRedraw(viewRedrawModel);
    return true;
}

bool showAdaptiveCycleModel(int16_t cycle) {
    if (loadAdaptiveCycleModel(modelFilePath, cycle)) return true;
    reportNotice("The model of this adaptive cycle is not stored.");
    return false;
}

void returnToInitialAdaptiveModel() {
    // A cycle's model edited since the run is the model now: it is not thrown away.
    const ResultStepList& list = cycleList();
    if (runState.cycle == 0 || runState.cycle >= list.count || modelFileState.modelModifiedFlag) {
        runState.cycle = 0;
        return;
    }
    if (!loadAdaptiveCycleModel(modelFilePath, 0)) {
        runState.cycle = 0;
        return;
    }
    // The initial model is what the model file holds.
    modelFileState.modelModifiedFlag = 0;
}

void showCurrentCycleResults() {
    if (!isAdaptiveRun() || runState.cycle == 0) return;
    const ResultStepList& list = cycleList();
    if (runState.cycle >= list.count || list.offsets[runState.cycle] < 0) return;
    FILE* file = modelFilePath[0] ? openFileStream(modelFilePath, "rb") : nullptr;
    if (!file) return;
    // The cycle's results begin where its model's sections end, as its directory says.
    int64_t start = list.offsets[runState.cycle];
    std::vector<int64_t> wide(sectionDirectoryCapacity, 0);
    bool sound = true;
    int64_t end = 0;
    seekFileFromStart(file, start);
    // The directory is in the byte order of the file, as every other read of it.
    const bool swapped = modelFileState.modelFileByteSwap;
    if (modelFileState.modelFileVersion >= 214) {
        sound = readFileBytes(file, wide.data(), 8 * sectionDirectoryCapacity) == 0;
        if (swapped) reverseValueBytes(wide.data(), sectionDirectoryCapacity, 8);
        end = wide[slotResultArea];
    } else {
        std::vector<int32_t> narrow(sectionDirectoryCapacity, 0);
        sound = readFileBytes(file, narrow.data(), 4 * sectionDirectoryCapacity) == 0;
        if (swapped) reverseValueBytes(narrow.data(), sectionDirectoryCapacity, 4);
        end = narrow[slotResultArea];
    }
    if (sound && end > start) readResultDirectory(file, end);
    fclose(file);
}
