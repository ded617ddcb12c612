// The staged model export: dialog 161 over the stage range, and the model file of that
// range written through the model writer into the file the save dialog created.
#include "exchange/staged_model_export.h"

#include "exchange/crisp_decks.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/recovery/post_solution.h"
#include "attributes/records/load_combinations.h"
#include "attributes/records/in_situ_from_stage.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/buffered_file_stream.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_slots.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_file_writer.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/stage_run_table.h"
#include "model/work_lists.h"
#include "model/stage_sections.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/file_primitives.h"
#include "platform/file_references.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "results/result_reports.h"
#include "shell/file_types.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

bool exportAsStagedModel = false, exportIncludesSolvedData = true, exportSolvedDataAsInitial = false;

namespace {

enum : int16_t {
    stagedModelExportDialog = 161,
    itemRangeLabel = 15,
    itemFromStage = 16,
    itemToLabel = 17,
    itemToStage = 18,
    itemAsStagedModel = 19,
    itemIncludeSolvedData = 20,
    itemAsInitialData = 21,
    itemAsResultData = 22
};

const DialogItemTemplate stagedModelExportItems[] = {
    {itemRangeLabel, itemStaticText, "From Stage", 10, 12, 50, 10, 0},
    {itemFromStage, itemEdit, "", 62, 10, 30, 12, 0},
    {itemToLabel, itemStaticText, "to stage", 98, 12, 36, 10, 0},
    {itemToStage, itemEdit, "", 136, 10, 30, 12, 0},
    {itemAsStagedModel, itemCheckBox, "Save as a staged model", 10, 30, 150, 12, 0},
    {itemIncludeSolvedData, itemCheckBox, "Include solved data", 10, 46, 150, 12, 0},
    {itemAsInitialData, itemRadioButton, "As initial data", 24, 62, 80, 12, itemStyleGroup},
    {itemAsResultData, itemRadioButton, "As result data", 106, 62, 80, 12, 0},
    {itemOk, itemDefaultButton, "O.K.", 36, 84, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 100, 84, 50, 14, 0},
};

intptr_t stagedModelExportProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        handleStagedModelExportDialog(dialog, -1);
        return 1;
    }
    if (message != msgCommand) return 0;
    int32_t result = handleStagedModelExportDialog(dialog, (int16_t)(word & 0xffff));
    if (result != 0) endDialog(dialog, result);
    return 1;
}

const DialogTemplate stagedModelExportTemplates[] = {
    {stagedModelExportDialog, "Staged Model Export", 190, 106, stagedModelExportItems,
     (int32_t)(sizeof stagedModelExportItems / sizeof stagedModelExportItems[0]), stagedModelExportProc},
};
DialogTemplateTable stagedModelExportTemplateTable(stagedModelExportTemplates, 1);

int16_t lastStageIndex() { return (int16_t)(stageTables.stageCount > 0 ? stageTables.stageCount - 1 : 0); }

// The steps a range may name: stages, else the stored steps of a transient field run or
// of a dynamic run; none for other models.
int32_t exportableStepCount() {
    if (analysisSettings.staged) return stageTables.stageCount;
    if (isTransientFieldAnalysis()) return resultArea.resultStepCatalogue[2].count;
    if (isDynamicStructural()) return resultArea.resultStepCatalogue[4].count;
    return 0;
}

void showStagedModelChoice(WindowRef dialog) {
    if (exportAsStagedModel) {
        showDialogItem(dialog, itemToLabel);
        showDialogItem(dialog, itemToStage);
        setDialogItemText(dialog, itemRangeLabel, "From Stage");
        exportSolvedDataAsInitial = false;
        disableDialogItem(dialog, itemAsInitialData);
    } else {
        hideDialogItem(dialog, itemToLabel);
        hideDialogItem(dialog, itemToStage);
        setDialogItemText(dialog, itemRangeLabel, "Stage No.");
        exportSolvedDataAsInitial = true;
        enableDialogItem(dialog, itemAsInitialData);
    }
    checkRadioButton(dialog, itemAsInitialData, itemAsResultData,
                     exportSolvedDataAsInitial ? itemAsInitialData : itemAsResultData);
}

void showSolvedDataChoice(WindowRef dialog) {
    for (int16_t item : {itemAsInitialData, itemAsResultData}) {
        if (exportIncludesSolvedData) showDialogItem(dialog, item);
        else hideDialogItem(dialog, item);
    }
}

// The field's number, 1-based, into the 0-based setting; other text leaves it.
void takeStageField(WindowRef dialog, int16_t item, int16_t* setting) {
    char text[64] = {};
    int32_t value;
    if (getDialogItemText(dialog, item, text) && parseIntField(text, &value) && value > INT16_MIN && value <= INT16_MAX)
        *setting = (int16_t)(value - 1);
}

}  // namespace

int32_t handleStagedModelExportDialog(WindowRef dialog, int16_t item) {
    switch (item) {
    case -1: {
        uint8_t kept = messageSuppressionFlag;
        messageSuppressionFlag = 1;
        exportFromStage = 0;
        exportToStage = lastStageIndex();
        bool staged = analysisSettings.staged && stageTables.stageCount > 0;
        exportAsStagedModel = staged;
        exportIncludesSolvedData = true;
        setDialogItemInt(dialog, itemFromStage, exportFromStage + 1);
        setDialogItemInt(dialog, itemToStage, exportToStage + 1);
        setCheckBox(dialog, itemIncludeSolvedData, exportIncludesSolvedData);
        setCheckBox(dialog, itemAsStagedModel, staged);
        if (!staged) disableDialogItem(dialog, itemAsStagedModel);
        bool initial = exportSolvedDataAsInitial;
        showStagedModelChoice(dialog);
        if (!exportAsStagedModel) exportSolvedDataAsInitial = initial;
        checkRadioButton(dialog, itemAsInitialData, itemAsResultData,
                         exportSolvedDataAsInitial ? itemAsInitialData : itemAsResultData);
        showSolvedDataChoice(dialog);
        messageSuppressionFlag = kept;
        return 0;
    }
    case itemFromStage: takeStageField(dialog, itemFromStage, &exportFromStage); return 0;
    case itemToStage: takeStageField(dialog, itemToStage, &exportToStage); return 0;
    case itemAsStagedModel:
        exportAsStagedModel = isCheckBoxChecked(dialog, itemAsStagedModel);
        showStagedModelChoice(dialog);
        return 0;
    case itemIncludeSolvedData:
        exportIncludesSolvedData = isCheckBoxChecked(dialog, itemIncludeSolvedData);
        showSolvedDataChoice(dialog);
        return 0;
    case itemAsInitialData: exportSolvedDataAsInitial = true; return 0;
    case itemAsResultData: exportSolvedDataAsInitial = false; return 0;
    case itemOk: {
        takeStageField(dialog, itemFromStage, &exportFromStage);
        takeStageField(dialog, itemToStage, &exportToStage);
        int32_t count = exportableStepCount();
        int16_t last = exportAsStagedModel ? exportToStage : exportFromStage;
        if (exportFromStage < 0 || last >= count) {
            showNotice("The importing stages are out of range.");
            return 0;
        }
        if (exportAsStagedModel && exportFromStage > exportToStage) {
            showNotice("The starting stage No. is greater than the ending stage No.");
            return 0;
        }
        return 1;
    }
    case itemCancel:
        exportFromStage = 0;
        exportToStage = lastStageIndex();
        exportIncludesSolvedData = true;
        return -1;
    default: return 0;
    }
}

namespace {

// The model of the range (or, with range false, the tables as they stand) into the created
// file; the model keeps its own directory, result
// area start and file version: the in-place saves of the light record and the view go by
// them into the model's own file.
bool writeStageRangeModel(const char* path, bool range, int32_t* resultAreaAt = nullptr) {
    FILE* file = fopen(path, "w+b");
    if (!file) {
        showNotice("File error in saving the data!");
        return false;
    }
    int64_t keptDirectory[sectionDirectoryCapacity];
    std::memcpy(keptDirectory, modelFileState.modelSectionDirectory, sizeof keptDirectory);
    int64_t keptStart = resultArea.resultAreaStart;
    const ModelFileState keptVersions = modelFileState;
    FILE* keptHandle = modelFileHandle;
    modelFileHandle = file;
    stageRangeExport = range;
    bool sound = writeModelFile(range);
    if (resultAreaAt) *resultAreaAt = resultArea.resultAreaStart;
    modelFileHandle = keptHandle;
    sound = fclose(file) == 0 && sound;
    std::memcpy(modelFileState.modelSectionDirectory, keptDirectory, sizeof keptDirectory);
    resultArea.resultAreaStart = keptStart;
    modelFileState.modelFileVersion = keptVersions.modelFileVersion;
    modelFileState.nodeRecordVersion = keptVersions.nodeRecordVersion;
    modelFileState.elementRecordVersion = keptVersions.elementRecordVersion;
    modelFileState.curveRecordVersion = keptVersions.curveRecordVersion;
    modelFileState.surfaceMeshRecordVersion = keptVersions.surfaceMeshRecordVersion;
    modelFileState.volumeMeshRecordVersion = keptVersions.volumeMeshRecordVersion;
    if (!sound) {
        remove(path);
        showNotice("File error in saving the data!");
    }
    return sound;
}

// The stage's re-laid blocks as the exported model's own results, behind its sections at
// areaStart: the result header, the catalogues of this (unstaged) model, the directory and
// the blocks, their ranges taken from the values kept. The result area, the catalogues and
// the stored-run table of the model in memory are as they were afterwards.
bool writeStageResultsAsStored(const char* path, int32_t areaStart, const std::vector<StageResultBlock>& blocks,
                               int16_t stage) {
    FILE* file = fopen(path, "r+b");
    if (!file) return false;
    ResultArea& a = resultArea;
    int32_t keptHeader[resultHeaderWordCount];
    int64_t keptDirectory[resultDirectoryCapacity];
    std::memcpy(keptHeader, a.stepResultHeader, sizeof keptHeader);
    std::memcpy(keptDirectory, a.resultDirectory, sizeof keptDirectory);
    const int64_t keptStart = a.resultAreaStart, keptBlocks = a.resultBlocksStart;
    const uint8_t keptWidth = a.resultValuesAsDoubles;
    const int16_t keptVersion = modelFileState.modelFileVersion;
    ResultStepList keptCatalogues[resultStepListCount];
    std::memcpy(keptCatalogues, a.resultStepCatalogue, sizeof keptCatalogues);
    std::memset(a.resultStepCatalogue, 0, sizeof a.resultStepCatalogue);
    static StageRunTable keptRuns;
    keptRuns = stageTables.stageRunTable;
    resetStageTable();
    modelFileState.modelFileVersion = writtenModelFileVersion;
    a.resultAreaStart = areaStart;
    a.resultBlocksStart = 0;
    a.stepResultHeader[19] = 0;

    bool sound = writeResultArea(file);
    const long listsEnd = ftell(file);
    const int32_t at = sound && listsEnd > 0 ? (int32_t)listsEnd : -1;
    sound = sound && at > 0;
    a.resultBlocksStart = at;
    std::memset(a.resultDirectory, 0, sizeof a.resultDirectory);
    sound = sound && writeResultDirectoryAt(file, at);
    for (const StageResultBlock& block : blocks) {
        if (!sound) break;
        const int64_t blockAt = fileStreamPosition(file);
        const int32_t count = (int32_t)block.values.size();
        if (blockAt <= 0 || block.components <= 0 || count % block.components != 0) continue;
        a.resultValuesAsDoubles = block.doubles ? 1 : 0;
        reserveResultBuffer(count);
        const int32_t perComponent = count / block.components;
        sound = writeResultBlockHeader(file, block.components, block.objects, block.layout, block.location) &&
                writeResultRangeTable(file, block.components, false);
        for (int32_t i = 0; i < count && sound; i++) {
            setResultValue(i, block.values[(size_t)i]);
            updateResultRange(perComponent > 0 ? i / perComponent : 0, block.values[(size_t)i]);
        }
        sound = sound && writeResultValues(file, count) && writeResultRangeTable(file, block.components, true);
        a.resultDirectory[block.group] = blockAt;
    }
    const int64_t end = fileStreamPosition(file);
    sound = sound && end > 0;
    if (sound) {
        a.resultDirectory[resultDirectoryCapacity - 1] = end;
        sound = writeResultDirectoryAt(file, at);
    }
    // A model kind that keeps a step catalogue finds its one step there.
    const int16_t kind = selectResultStepCatalogue();
    if (sound && kind >= 0) {
        ResultStepList& steps = a.resultStepCatalogue[kind];
        const ResultStepList& stages = keptCatalogues[stageStepList];
        resizeResultStepList(&steps, 1);
        steps.position = 1;
        steps.offsets[0] = at;
        steps.stepNumbers[0] = 0;
        steps.stepValues[0] = 0.0;
        const bool known = stage >= 0 && stage < stages.count;
        steps.increments[0] = known ? stages.increments[stage] : 0.0;
        steps.factors[0] = known ? stages.factors[stage] : 1.0;
        steps.stepFlags[0] = known ? stages.stepFlags[stage] : (int16_t)1;
        sound = writeResultArea(file);
    }
    sound = fclose(file) == 0 && sound;

    for (ResultStepList& list : a.resultStepCatalogue) resizeResultStepList(&list, 0);
    std::memcpy(a.resultStepCatalogue, keptCatalogues, sizeof keptCatalogues);
    stageTables.stageRunTable = keptRuns;
    modelFileState.modelFileVersion = keptVersion;
    a.resultValuesAsDoubles = keptWidth;
    a.resultAreaStart = keptStart;
    a.resultBlocksStart = keptBlocks;
    std::memcpy(a.stepResultHeader, keptHeader, sizeof keptHeader);
    std::memcpy(a.resultDirectory, keptDirectory, sizeof keptDirectory);
    return sound;
}

// The stored stages of stages first..last: the stage catalogue's entries of those stages.
// Results of the older result layout keep another directory form, and are left behind
// as a save leaves them.
std::vector<int32_t> storedStepsOfRange(int16_t first, int16_t last) {
    std::vector<int32_t> entries;
    const ResultStepList& stages = resultArea.resultStepCatalogue[stageStepList];
    if (!hasStoredSolution() || !stages.offsets || !stages.stepNumbers ||
        modelFileState.modelFileVersion < firstSummaryBlockVersion)
        return entries;
    for (int32_t i = 0; i < stages.position && i < stages.count; i++)
        if (stages.offsets[i] > 0 && stages.stepNumbers[i] >= first && stages.stepNumbers[i] <= last)
            entries.push_back(i);
    return entries;
}

// The stored steps of a stage's entry: its sub-steps when the stages keep theirs, else the
// entry's own step.
std::vector<int64_t> storedStepOffsetsOf(const ResultStepList& stages, int32_t entry, bool nested) {
    std::vector<int64_t> offsets;
    const ResultStepList* sub = nested ? &stages.nested[entry] : nullptr;
    for (int32_t k = 0; sub && k < sub->position && k < sub->count; k++)
        if (sub->offsets[k] > 0) offsets.push_back(sub->offsets[k]);
    if (!sub) offsets.push_back(stages.offsets[entry]);
    return offsets;
}

// The range's stored stages behind the exported staged model's sections at areaStart:
// each stored step's directory and blocks copied as they lie, the directory's positions
// moved with them, under a stage catalogue of the range renumbered from its first stage
// (entry s stage s, each stage's sub-steps under it). The result area, the catalogues
// and the stored-run table of the model in memory are as they were afterwards.
bool copyStageResultsToExport(const char* path, int32_t areaStart) {
    const std::vector<int32_t> entries = storedStepsOfRange(exportFromStage, exportToStage);
    if (entries.empty()) return true;
    ResultArea& a = resultArea;
    const ResultStepList& kept = a.resultStepCatalogue[stageStepList];
    const bool nested = a.stepResultHeader[19] != 0 && kept.nested;
    // The steps' files are found through the model's own catalogue and run table.
    std::vector<FILE*> files;
    bool sound = true;
    for (int32_t i : entries) {
        FILE* source = nullptr;
        sound = openModelFileForStep(i, &source) && source;
        if (!sound) break;
        files.push_back(source);
    }
    FILE* file = sound ? fopen(path, "r+b") : nullptr;
    sound = sound && file;

    int32_t keptHeader[resultHeaderWordCount];
    int64_t keptDirectory[resultDirectoryCapacity];
    std::memcpy(keptHeader, a.stepResultHeader, sizeof keptHeader);
    std::memcpy(keptDirectory, a.resultDirectory, sizeof keptDirectory);
    const int64_t keptStart = a.resultAreaStart, keptBlocks = a.resultBlocksStart;
    const int16_t keptVersion = modelFileState.modelFileVersion;
    ResultStepList keptCatalogues[resultStepListCount];
    std::memcpy(keptCatalogues, a.resultStepCatalogue, sizeof keptCatalogues);
    std::memset(a.resultStepCatalogue, 0, sizeof a.resultStepCatalogue);
    const ResultStepList& stages = keptCatalogues[stageStepList];
    static StageRunTable keptRuns;
    keptRuns = stageTables.stageRunTable;
    resetStageTable();
    modelFileState.modelFileVersion = writtenModelFileVersion;

    // The exported catalogue, sized before the area is written so that its lists keep
    // their length when the positions are filled in; a stage of the range that stored
    // nothing keeps an empty entry.
    int32_t n = 0;
    for (int32_t i : entries) n = std::max(n, stages.stepNumbers[i] - exportFromStage + 1);
    ResultStepList& range = a.resultStepCatalogue[stageStepList];
    resizeResultStepList(&range, n);
    if (nested) range.nested = allocateArray<ResultStepList>(n);
    for (int32_t j = 0; j < n; j++) {
        range.offsets[j] = -1;
        range.stepNumbers[j] = j;
        range.factors[j] = 1.0;
    }
    for (int32_t i : entries) {
        const int32_t j = stages.stepNumbers[i] - exportFromStage;
        // A stage that keeps its steps names its first one, whose time stays the run's as
        // its other steps' do.
        range.stepValues[j] = nested ? stages.stepValues[i] : stages.stepValues[i] - stages.stepValues[0];
        range.increments[j] = stages.increments[i];
        range.factors[j] = stages.factors[i];
        range.stepFlags[j] = stages.stepFlags[i];
        if (nested) copyResultStepList(&stages.nested[i], &range.nested[j]);
    }
    range.position = n;
    a.resultAreaStart = areaStart;
    a.resultBlocksStart = 0;
    a.stepResultHeader[19] = nested ? 1 : 0;
    sound = sound && writeResultArea(file);
    int64_t listsEnd = sound ? fileStreamPosition(file) : -1;
    int64_t at = listsEnd > 0 ? listsEnd : -1;
    sound = sound && at > 0;
    a.resultBlocksStart = at;

    // Each stored step copied once: the old position of each, and its new one.
    std::vector<std::pair<int64_t, int64_t>> moved;
    auto movedTo = [&moved](int64_t from) -> int64_t {
        for (const auto& m : moved)
            if (m.first == from) return m.second;
        return -1;
    };
    for (size_t e = 0; e < entries.size() && sound; e++) {
        for (int64_t from : storedStepOffsetsOf(stages, entries[e], nested)) {
            if (!sound || movedTo(from) > 0) continue;
            FILE* source = files[e];
            sound = readResultDirectory(source, from);
            int64_t end = a.resultDirectory[resultDirectoryCapacity - 1];
            int64_t size = 0;
            if (sound && end <= from) sound = !getFileSize(source, &size) && (end = size) > from;
            sound = sound && copyFileRange(source, file, from, at, end - from);
            if (!sound) break;
            for (int64_t& entry : a.resultDirectory)
                if (entry > 0) entry += at - from;
            sound = writeResultDirectoryAt(file, at);
            moved.emplace_back(from, at);
            at += end - from;
        }
    }
    if (sound) {
        for (int32_t i : entries) {
            const int32_t j = stages.stepNumbers[i] - exportFromStage;
            range.offsets[j] = movedTo(stages.offsets[i]);
            ResultStepList* sub = nested ? &range.nested[j] : nullptr;
            for (int32_t k = 0; sub && k < sub->count; k++) sub->offsets[k] = sub->offsets[k] > 0 ? movedTo(sub->offsets[k]) : -1;
        }
        sound = writeResultArea(file);
    }
    if (file) sound = fclose(file) == 0 && sound;
    for (FILE* source : files) fclose(source);

    for (ResultStepList& list : a.resultStepCatalogue) resizeResultStepList(&list, 0);
    std::memcpy(a.resultStepCatalogue, keptCatalogues, sizeof keptCatalogues);
    stageTables.stageRunTable = keptRuns;
    modelFileState.modelFileVersion = keptVersion;
    a.resultAreaStart = keptStart;
    a.resultBlocksStart = keptBlocks;
    std::memcpy(a.stepResultHeader, keptHeader, sizeof keptHeader);
    std::memcpy(a.resultDirectory, keptDirectory, sizeof keptDirectory);
    return sound;
}

// The stages of the range as a staged model, with their stored results unless the
// dialog left them out. The results are copied as they lie, so the sections are written
// in the byte order of the file that holds them.
bool writeStageRangeWithResults(const char* path) {
    const bool withResults = exportIncludesSolvedData && !storedStepsOfRange(exportFromStage, exportToStage).empty();
    int32_t keptHeader[resultHeaderWordCount];
    std::memcpy(keptHeader, resultArea.stepResultHeader, sizeof keptHeader);
    const int32_t keptResultNodes = resultArea.storedResultNodeCount;
    const bool keptOrder = writeOtherByteOrder;
    if (withResults) writeOtherByteOrder = modelFileState.modelFileByteSwap;
    int32_t areaStart = 0;
    bool sound = writeStageRangeModel(path, true, &areaStart);
    if (sound && withResults && !copyStageResultsToExport(path, areaStart)) {
        remove(path);
        showNotice("File error in saving the data!");
        sound = false;
    }
    writeOtherByteOrder = keptOrder;
    std::memcpy(resultArea.stepResultHeader, keptHeader, sizeof keptHeader);
    resultArea.storedResultNodeCount = keptResultNodes;
    return sound;
}

// The writer numbers what is in the tables; everything else must read as none, and every
// record gets its own number back afterwards.
class KeptIndices {
public:
    KeptIndices() {
        for (int32_t i = 0; i < modelTables.nodeCount; i++) keep(modelTables.nodeTable[i]);
        for (int32_t i = 0; i < modelTables.pointCount; i++) keep(modelTables.pointTable[i]);
        for (int32_t c = 0; c < modelTables.curveCount; c++)
            for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next) {
                keep(segment);
                for (int32_t i = 0; i < segment->lineElementCount; i++) keep(segment->lineElements[i]);
            }
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; m++)
            if (SurfaceMesh* surface = modelTables.surfaceMeshTable[m]) {
                keepShort(surface->index);
                for (int32_t i = 0; i < surface->elementCount; i++) keep(surface->elements[i]);
            }
        for (int32_t v = 0; v < modelTables.volumeMeshCount; v++)
            if (VolumeMesh* volume = modelTables.volumeMeshTable[v]) {
                keepShort(volume->index);
                for (int32_t i = 0; i < volume->elementCount; i++) keep(volume->elements[i]);
            }
        for (int32_t i = 0; i < modelTables.elementCount; i++) keep(modelTables.elementTable[i]);
    }
    ~KeptIndices() {
        for (auto& [slot, value] : wide) *slot = value;
        for (auto& [slot, value] : narrow) *slot = value;
    }

private:
    template <typename Record> void keep(Record* record) {
        if (!record) return;
        wide.emplace_back(&record->index, record->index);
        record->index = -1;
    }
    void keepShort(int16_t& index) {
        narrow.emplace_back(&index, index);
        index = -1;
    }
    std::vector<std::pair<int32_t*, int32_t>> wide;
    std::vector<std::pair<int16_t*, int16_t>> narrow;
};

// One stage as an ordinary model: the stage's sets in the live slots, its curves, surface
// and volume meshes as the tables with the nodes of their elements and curves, the
// elements that carry a set in the stage as the analysis elements, and no load sets. The
// model in memory is as it was afterwards.
bool writeOneStageModel(const char* path, int16_t s) {
    if (s < 0 || s >= stageTables.stageCount || !stageTables.stageTable[s]) return false;
    // Parked records would be purged by the writer out of tables that are not the model's.
    purgeDiscardedVolumeMeshes();
    purgeDiscardedSurfaceMeshes();
    purgeDiscardedCurves();
    purgeDiscardedSurfacePrimitives();
    applyStageActivation(0);
    Stage* keptStage = stageTables.currentStage;
    int16_t keptStageIndex = stageTables.currentStageIndex;
    stageTables.currentStage = stageTables.stageTable[s];
    stageTables.currentStageIndex = s;
    applyStageActivation(1);
    const Stage* stage = stageTables.stageTable[s];

    std::vector<Curve*> curves;
    std::vector<SurfaceMesh*> surfaces;
    std::vector<VolumeMesh*> volumes;
    for (int32_t i = 0; i < stage->curveCount; i++)
        if (stage->curves[i]) curves.push_back(stage->curves[i]);
    for (int32_t i = 0; i < stage->surfaceMeshCount; i++)
        if (stage->surfaceMeshes[i]) surfaces.push_back(stage->surfaceMeshes[i]);
    for (int32_t i = 0; i < stage->volumeMeshCount; i++)
        if (stage->volumeMeshes[i]) volumes.push_back(stage->volumeMeshes[i]);
    std::unordered_set<const Node*> used;
    std::vector<Element*> elements;
    auto take = [&](Element* element) {
        if (!element) return;
        for (int32_t n = 0; n < element->nodeCount; n++) used.insert(element->nodes[n]);
        const PropertySet* set = element->propertySet;
        if (set && set != stageRemovedMarkerSet) elements.push_back(element);
    };
    for (VolumeMesh* volume : volumes) {
        for (int32_t i = 0; i < volume->elementCount; i++) take(volume->elements[i]);
        for (int32_t i = 0; i < volume->nodeCount; i++) used.insert(volume->nodes[i]);
    }
    for (SurfaceMesh* surface : surfaces) {
        for (int32_t i = 0; i < surface->elementCount; i++) take(surface->elements[i]);
        for (int32_t i = 0; i < surface->nodeCount; i++) used.insert(surface->nodes[i]);
    }
    for (Curve* curve : curves)
        for (Curve* segment = curve; segment; segment = segment->next) {
            for (int32_t i = 0; i < segment->lineElementCount; i++) take(segment->lineElements[i]);
            for (int32_t i = 0; i < segment->nodeCount; i++) used.insert(segment->nodes[i]);
        }
    std::vector<Node*> nodes;
    for (int32_t i = 0; i < modelTables.nodeCount; i++)
        if (used.count(modelTables.nodeTable[i])) nodes.push_back(modelTables.nodeTable[i]);

    // The model's own imported state stays aside while the stage's end state is written.
    const ImportedInSituStresses keptImported = inSituStress.importedInSituStresses;
    const int16_t keptImportedFlag = inSituStress.inSituStressesImported,
                  keptMethod = inSituStress.inSituStressField.method;
    inSituStress.importedInSituStresses = ImportedInSituStresses{};
    inSituStress.inSituStressesImported = 0;
    const OneStageTables oneStage{nodes.data(), (int32_t)nodes.size(), elements.data(), (int32_t)elements.size()};
    std::vector<StageResultBlock> results;
    bool withResults = false;
    if (exportIncludesSolvedData && exportSolvedDataAsInitial) takeInSituStressesFromStage(s, oneStage);
    // A directory without a block would open as results present.
    else if (exportIncludesSolvedData) withResults = takeStageResultBlocks(s, oneStage, &results) && !results.empty();

    bool sound;
    {
        KeptIndices indices;
        const ModelTables keptTables = modelTables;
        const int32_t keptResultNodes = resultArea.storedResultNodeCount;
        const int32_t keptStepHeader = resultArea.stepResultHeader[0];
        const int16_t keptLoadSets = attributeSetTables.loadSetCount,
                      keptCombinations = attributeSetTables.loadCombinationCount;
        const uint8_t keptStaged = analysisSettings.staged;
        const int16_t keptStageCount = stageTables.stageCount;
        modelTables.nodeTable = nodes.data();
        modelTables.nodeCount = modelTables.nodeCapacity = (int32_t)nodes.size();
        modelTables.curveTable = curves.data();
        modelTables.curveCount = modelTables.curveCapacity = (int32_t)curves.size();
        modelTables.surfaceMeshTable = surfaces.data();
        modelTables.surfaceMeshCount = modelTables.surfaceMeshCapacity = (int32_t)surfaces.size();
        modelTables.volumeMeshTable = volumes.data();
        modelTables.volumeMeshCount = modelTables.volumeMeshCapacity = (int32_t)volumes.size();
        modelTables.elementTable = elements.empty() ? nullptr : elements.data();
        modelTables.elementCount = (int32_t)elements.size();
        attributeSetTables.loadSetCount = 0;
        attributeSetTables.loadCombinationCount = 0;
        analysisSettings.staged = 0;
        stageTables.stageCount = 0;
        stageTables.currentStage = nullptr;
        int32_t resultAreaAt = 0;
        sound = writeStageRangeModel(path, false, &resultAreaAt);
        if (sound && withResults && !writeStageResultsAsStored(path, resultAreaAt, results, s)) {
            remove(path);
            showNotice("File error in saving the data!");
            sound = false;
        }
        stageTables.currentStage = stageTables.stageTable[s];
        stageTables.stageCount = keptStageCount;
        analysisSettings.staged = keptStaged;
        attributeSetTables.loadSetCount = keptLoadSets;
        attributeSetTables.loadCombinationCount = keptCombinations;
        resultArea.stepResultHeader[0] = keptStepHeader;
        resultArea.storedResultNodeCount = keptResultNodes;
        modelTables = keptTables;
    }
    clearImportedInSituStresses();
    inSituStress.importedInSituStresses = keptImported;
    inSituStress.inSituStressesImported = keptImportedFlag;
    inSituStress.inSituStressField.method = keptMethod;
    applyStageActivation(0);
    stageTables.currentStage = keptStage;
    stageTables.currentStageIndex = keptStageIndex;
    applyStageActivation(1);
    return sound;
}

}  // namespace

bool exportStagedModel() {
    char base[300];
    composeModelBasedFileName("Model", base, sizeof base);
    FileSpec chosen = {};
    if (!chooseSaveFileByType(30, base, &chosen)) return false;
    std::string path = chosen.path;
    const int32_t format = (int32_t)chosen.filterIndex - 2;
    releaseFileSpecBuffers(&chosen);
    if (savedFileKind == savedTextOutput) return writeResultsTextReport(path.c_str());
    if (savedFileKind == savedCrispInput) return exportCrispFormat(format, path.c_str());
    // One stage's solved state goes as its initial data or its own results; a staged
    // range's as its results.
    return exportAsStagedModel ? writeStageRangeWithResults(path.c_str())
                               : writeOneStageModel(path.c_str(), exportFromStage);
}
