// The result area as the result views read it: step header and catalogues behind the
// model sections, the result directory at the start of the step data, and result
// blocks at the offsets it holds. Reads go straight to the open file, converted from
// the file's byte order like every other value of it.
#include "model/result_area_reader.h"
#include "results/result_items.h"

#include "analysis/recovery/node_vectors.h"
#include "analysis/recovery/post_solution.h"
#include "model/analysis_kind.h"
#include "model/buffered_file_stream.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/stage_run_table.h"
#include "model/stage_table.h"
#include "model/work_lists.h"
#include "platform/file_primitives.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "platform/product_variants.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

double* resultRangeTable = nullptr;
int32_t resultRangeCount = 0;
int32_t currentResultItem = -1, currentResultComponent = 0, currentResultSelector = 0, currentResultLocation = 0;
int64_t resultReadPosition = 0;
int32_t currentResultStep = 0;
CurrentResultStepRecord CurrentResultStep = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0, 0, 0};
uint8_t componentNoticeShown = 0;
uint8_t itemRangeNoticeShown = 0, emptyItemNoticeShown = 0;

// ---- Reads at the file position ----------------------------------------------------

static bool readValuesAt(FILE* file, void* values, int32_t n, int32_t width) {
    if (n <= 0) return true;
    if (readFileBytes(file, values, n * width) != 0) return false;
    if (modelFileState.modelFileByteSwap) reverseValueBytes(values, n, width);
    return true;
}
static bool readWords(FILE* file, int32_t* values, int32_t n) { return readValuesAt(file, values, n, 4); }

// Reals of the bookkeeping blocks: doubles, or floats of files that store them so.
static bool readRealsAt(FILE* file, double* values, int32_t n) {
    if (modelFileState.realsStoredAsDoubles) return readValuesAt(file, values, n, 8);
    for (int32_t i = 0; i < n; i++) {
        float f;
        if (!readValuesAt(file, &f, 1, 4)) return false;
        values[i] = f;
    }
    return true;
}

// Offsets of files before the 8-byte ones: 4-byte words, widened.
static bool readNarrowOffsets(FILE* file, int64_t* offsets, int32_t n) {
    for (int32_t i = 0; i < n; i++) {
        int32_t word;
        if (!readWords(file, &word, 1)) return false;
        offsets[i] = word;
    }
    return true;
}

// An 8-byte offset; -1 marks a step kept without data (an adaptive cycle not kept).
static bool readWideOffset(FILE* file, int64_t* offset) { return readValuesAt(file, offset, 1, 8); }

static int64_t bytesLeft(FILE* file) {
    int64_t size = 0;
    int64_t at = fileStreamPosition(file);
    if (at < 0 || getFileSize(file, &size)) return 0;
    return size - at;
}

// ---- Step header and catalogues ----------------------------------------------------

bool readStepCatalogue(FILE* file, ResultStepList* catalogue, bool withSubCatalogues) {
    int32_t n;
    if (!readWords(file, &n, 1)) {
        resizeResultStepList(catalogue, 0);
        return false;
    }
    if (n <= 0) {
        resizeResultStepList(catalogue, 0);
        return true;
    }
    int32_t realBytes = modelFileState.realsStoredAsDoubles ? 8 : 4;
    // Each step: its offset, number, value, increment, factor and flag; the stored count once.
    int64_t perStep = (modelFileState.modelFileVersion >= 216 ? 8 : 4) + 4 + 2 * realBytes +
                      (modelFileState.modelFileVersion >= 201 ? realBytes : 0) +
                      (modelFileState.modelFileVersion >= 212 ? 2 : 0);
    int64_t once = modelFileState.modelFileVersion >= 201 ? 4 : 0;
    if (once + (int64_t)n * perStep > bytesLeft(file)) {
        resizeResultStepList(catalogue, 0);
        return false;
    }
    // Emptied first: a list of the same length keeps its sub-lists, which the read replaces.
    resizeResultStepList(catalogue, 0);
    resizeResultStepList(catalogue, n);
    int32_t stored = n;
    if (modelFileState.modelFileVersion >= 201 && !readWords(file, &stored, 1)) return false;
    catalogue->position = stored;
    bool sound = true;
    if (modelFileState.modelFileVersion >= 216) {
        for (int32_t i = 0; i < n && sound; i++) sound = readWideOffset(file, &catalogue->offsets[i]);
    } else {
        sound = readNarrowOffsets(file, catalogue->offsets, n);
    }
    sound = sound && readWords(file, catalogue->stepNumbers, n) && readRealsAt(file, catalogue->stepValues, n) &&
            readRealsAt(file, catalogue->increments, n);
    if (modelFileState.modelFileVersion >= 201) sound = sound && readRealsAt(file, catalogue->factors, n);
    else
        for (int32_t i = 0; i < n; i++) catalogue->factors[i] = 1.0;
    if (modelFileState.modelFileVersion >= 212) sound = sound && readValuesAt(file, catalogue->stepFlags, n, 2);
    else
        for (int32_t i = 0; i < n; i++) catalogue->stepFlags[i] = 1;
    if (!sound) return false;
    if (withSubCatalogues) {
        // Sized by the file: a block that cannot be had is a result area that cannot be read.
        catalogue->nested = static_cast<ResultStepList*>(tryAllocateZeroedBlock(n, (int32_t)sizeof(ResultStepList)));
        if (!catalogue->nested) return false;
        for (int32_t i = 0; i < n; i++)
            if (!readStepCatalogue(file, &catalogue->nested[i], false)) return false;
    }
    return true;
}

// Files of earlier builds list a staged run's every stored step under its stage's number,
// the stage's own list of sub-steps at its first entry. Regrouped as the runs keep them
// now: entry s is stage s, under it the stage's list; the stages stored are committed.
void regroupStageSteps(ResultStepList* list) {
    if (!list->nested || list->count <= 0 || !list->stepNumbers) return;
    const int32_t stored = std::clamp<int32_t>(list->position, 0, list->count);
    int32_t stages = 0;
    bool grouped = true;
    for (int32_t i = 0; i < stored; ++i) {
        if (list->stepNumbers[i] < 0 || list->stepNumbers[i] >= INT16_MAX) return;
        if (list->stepNumbers[i] != i) grouped = false;
        stages = std::max(stages, list->stepNumbers[i] + 1);
    }
    if (grouped) return;
    ResultStepList regrouped = {};
    resizeResultStepList(&regrouped, stages);
    if (stages > 0) regrouped.nested = allocateArray<ResultStepList>(stages);
    for (int32_t s = 0; s < stages; ++s) {
        regrouped.offsets[s] = -1;
        regrouped.stepNumbers[s] = s;
        regrouped.factors[s] = 1.0;
    }
    for (int32_t i = 0; i < stored; ++i) {
        const int32_t s = list->stepNumbers[i];
        if (i > 0 && list->stepNumbers[i - 1] == s) continue;
        regrouped.offsets[s] = list->offsets[i];
        regrouped.stepValues[s] = list->stepValues[i];
        regrouped.increments[s] = list->increments[i];
        regrouped.factors[s] = list->factors[i];
        regrouped.stepFlags[s] = list->stepFlags[i];
        // The stage's list moves over whole; a stage met again (a later session) keeps its last.
        resizeResultStepList(&regrouped.nested[s], 0);
        regrouped.nested[s] = list->nested[i];
        list->nested[i] = ResultStepList{};
        regrouped.nested[s].position = std::clamp(regrouped.nested[s].position, 0, regrouped.nested[s].count);
    }
    regrouped.position = stages;
    resizeResultStepList(list, 0);
    *list = regrouped;
}

bool readStepCatalogues(FILE* file, ResultStepList* adaptive, ResultStepList* staged, ResultStepList* transient,
                        ResultStepList* nonlinear, ResultStepList* dynamic, ResultStepList* combination,
                        bool stagedHasSubCatalogues) {
    bool sound = readStepCatalogue(file, adaptive, false) && readStepCatalogue(file, staged, stagedHasSubCatalogues) &&
                 readStepCatalogue(file, transient, false) && readStepCatalogue(file, nonlinear, false) &&
                 readStepCatalogue(file, dynamic, false) && readStepCatalogue(file, combination, false);
    if (sound && stagedHasSubCatalogues) regroupStageSteps(staged);
    if (sound && modelFileState.modelFileVersion >= firstSummaryBlockVersion) {
        double reals[30];
        int32_t words[30];
        sound = readRealsAt(file, reals, 30) && readWords(file, words, 30);
        if (sound) {
            resultArea.resultTailReals[0] = reals[0];
            resultArea.resultTailWords[0] = words[0];
            resultArea.resultTailWords[1] = words[1];
        }
    }
    return sound;
}

// ---- Stored-run tables -------------------------------------------------------------

static bool readStageRunBackup(FILE* file, StageRunEntry* entries, int16_t* count) {
    int16_t n = 0;
    if (!readValuesAt(file, &n, 1, 2) || n < 0 || n > stageRunCapacity) return false;
    for (int16_t i = 0; i < stageRunCapacity; ++i) clearStageRunEntry(&entries[i]);
    for (int16_t i = 0; i < n; ++i) {
        int32_t w[stageRunEntryWords];
        if (!readWords(file, w, stageRunEntryWords)) return false;
        StageRunEntry& e = entries[i];
        e.ownFile = (int16_t)w[0];
        e.firstStage = (int16_t)w[1];
        e.lastStage = (int16_t)w[2];
        e.reserved = (int16_t)w[3];
        e.recordOffset = w[8] == stageRunWideOffsetMark ? ((int64_t)w[7] << 32) | (uint32_t)w[4] : w[4];
        e.firstStageId = (int16_t)w[5];
        e.lastStageId = (int16_t)w[6];
        // An offset outside the file's range is no record: the entry is checked on open.
        if (e.recordOffset < 0) e.recordOffset = 0;
    }
    *count = n < 1 ? 1 : n;
    return true;
}

bool readStageRunTables(FILE* file) {
    StageRunTable& t = stageTables.stageRunTable;
    bool sound = readStageRunBackup(file, t.structuralStageRunBackup, &t.structuralBackupCount) &&
                 readStageRunBackup(file, t.fieldStageRunBackup, &t.fieldBackupCount);
    if (sound) saveOrRestoreStageTable(isFieldStageFamily() ? 1 : 0, true);
    return sound;
}

// The file holding the stored steps of the first run and the offset of its first step's
// directory: a stage result file when that run has one, else the model file at hand.
static FILE* openFirstStepFile(FILE* modelFile, int64_t* position) {
    *position = -1;
    const StageRunEntry& first = stageTables.stageRunTable.entries[0];
    int16_t kind = selectResultStepCatalogue();
    // A coupled model's file is read before its kinds are settled: the run's steps are on
    // the list that holds any.
    for (int16_t k : {stageStepList, transientStepList, dynamicStepList, combinationStepList, nonlinearStepList}) {
        const ResultStepList& list = resultArea.resultStepCatalogue[k];
        if (kind < 0 && list.count > 0 && list.offsets[0] > 0) kind = k;
    }
    if (!first.ownFile || first.lastStage < 0 || kind < 0) return modelFile;
    const ResultStepList& steps = resultArea.resultStepCatalogue[kind];
    if (steps.count < 1 || steps.offsets[0] <= 0) return modelFile;
    char path[1400];
    makeStageResultFilePath(0, path, sizeof path);
    *position = steps.offsets[0];
    return openFileStream(path, "rb");
}

static bool readFirstStepDirectory(FILE* modelFile) {
    int64_t position;
    FILE* file = openFirstStepFile(modelFile, &position);
    bool read = file && readResultDirectory(file, position);
    if (file && file != modelFile) fclose(file);
    return read;
}

void resetCurrentResultStep() {
    CurrentResultStepRecord& r = CurrentResultStep;
    r.dynamicStep = r.transientStep = r.adaptiveCycle = r.stage = r.stageStep = r.loadCombination = 0;
    r.loadIncrement = (int16_t)(resultArea.resultStepCatalogue[nonlinearStepList].position - 1);
    r.loadFactor = 1.0;
}

void forgetStoredResults() {
    resultArea.resultDirectorySize = 0;
    resultArea.stepResultHeader[2] = 0;
    for (int32_t& count : storedResultItemCounts) count = 0;
    for (ResultStepList& list : resultArea.resultStepCatalogue) resizeResultStepList(&list, 0);
    resetStageTable();
}

// ---- Result areas of the first series ----------------------------------------------

// A step list of an old result area: stored bare step offsets, numbered 0, 1, 2 ... and
// sized to length afterwards; with a time step each step's value is its index times it.
static bool readOldStepList(FILE* file, ResultStepList* list, int32_t stored, int32_t length, double timeStep) {
    // Sized by the file: a length no file of these versions wrote is no step list.
    if (stored < 0 || stored > bytesLeft(file) / 4 || length < 0 || length > INT16_MAX) return false;
    resizeResultStepList(list, stored);
    if (!readNarrowOffsets(file, list->offsets, stored)) return false;
    resizeResultStepList(list, length);
    list->position = std::min(stored, length);
    for (int32_t i = 0; i < list->count; i++) {
        list->stepNumbers[i] = i;
        list->stepValues[i] = i * timeStep;
        list->factors[i] = 1.0;
        list->stepFlags[i] = 1;
    }
    return true;
}

// The 30 header words of an old result area at the position, the header cleared first;
// size is the file's.
static bool readOldResultAreaWords(FILE* file, int64_t position, int32_t* header, int32_t words[30], int64_t& size) {
    size = 0;
    std::memset(header, 0, resultHeaderWordCount * sizeof(int32_t));
    if (getFileSize(file, &size) || position <= 0 || position >= size) return false;
    seekFileFromStart(file, position);
    return readWords(file, words, 30);
}

// Up to lastLegacyResultLocatorVersion: 30 header words at the position, the step offsets
// of four runs (from firstOldStepListLengthsVersion), then 30 directory entries whose
// offsets name the result blocks. The file is left at the directory, where the step
// data of the later layouts begins.
static bool readLegacyResultLocator(FILE* file, int64_t position, int32_t* header) {
    int32_t words[30];
    int64_t size = 0;
    if (!readOldResultAreaWords(file, position, header, words, size)) return false;
    for (int k : {0, 1, 2, 3, 4, 5, 8}) header[k] = words[k];
    header[7] = words[6];   // the result option word
    ResultStepList* c = resultArea.resultStepCatalogue;
    resetStageTable();
    if (modelFileState.modelFileVersion >= firstOldStepListLengthsVersion) {
        const double dynamicStep = modelFileState.storedAnalysisSettings.dynamicReals[0];
        const struct {
            int16_t list;
            int word;
            double step;
        } lists[] = {{adaptiveStepList, 16, 0.0}, {nonlinearStepList, 13, 0.0}, {dynamicStepList, 14, dynamicStep},
                     {stageStepList, 15, 0.0}};
        for (const auto& l : lists)
            if (words[l.word] != 0 && !readOldStepList(file, &c[l.list], words[l.word], words[l.word], l.step))
                return false;
    }
    long at = ftell(file);
    if (at < 0 || words[3] == 0) return false;
    resultArea.resultDirectorySize = 30;
    if (!readDirectoryEntries(file, resultArea.resultDirectory, 30)) return false;
    resultArea.resultStepDataOffset = resultArea.firstStepDataOffset = at;
    for (int32_t& count : storedResultItemCounts) count = 0;
    storedResultItemBlockSize = 0;
    currentResultStep = 0;
    resetCurrentResultStep();
    seekFileFromStart(file, (int32_t)at);
    return true;
}

// From lastLegacyResultLocatorVersion + 1 to firstCurrentStepHeaderVersion - 1: a step
// header of 30 words, six step lists of bare offsets whose stored and full lengths it
// gives, a block of word 6's length and then the first step's data.
static bool readLegacyStepResultHeader(FILE* file, int64_t position, int32_t* header) {
    const int16_t version = modelFileState.modelFileVersion;
    int32_t words[30];
    int64_t size = 0;
    if (!readOldResultAreaWords(file, position, header, words, size)) return false;
    if (version >= firstOldStepHeaderMagicVersion && (uint32_t)words[29] != modelFileMagic) return false;
    // The header words of the current layout that these files keep in the same places.
    std::copy(words, words + 9, header);
    header[17] = words[17];
    resultArea.resultDirectorySize =
        (int16_t)(words[3] < 0 ? 0 : words[3] > resultDirectoryCapacity ? resultDirectoryCapacity : words[3]);
    currentResultStep = 0;
    resetStageTable();
    int32_t stages = words[18];
    if (version < firstStoredStageCountVersion && stages == 0) stages = stageTables.stageCount;
    const StoredAnalysisSettings& s = modelFileState.storedAnalysisSettings;
    const struct {
        int16_t list;
        int32_t stored, length;
        double step;
    } lists[] = {{adaptiveStepList, words[16], words[12], 0.0}, {stageStepList, words[15], stages, 0.0},
                 {transientStepList, words[22], words[21], s.heatReals[0]},
                 {nonlinearStepList, words[13], words[10], 0.0}, {dynamicStepList, words[14], words[11], s.dynamicReals[0]},
                 {combinationStepList, words[9], words[9], 0.0}};
    ResultStepList* c = resultArea.resultStepCatalogue;
    bool sound = true;
    for (const auto& l : lists)
        if (l.stored != 0 && !readOldStepList(file, &c[l.list], l.stored, l.length, l.step)) sound = false;
    if (sound && version == firstStoredStageCountVersion) sound = readStageRunTables(file);
    long after = ftell(file);
    int32_t skipped = (int16_t)words[6];
    if (!sound || after < 0 || skipped < 0 || after + skipped > size) return false;
    resetCurrentResultStep();
    CurrentResultStep.loadIncrement = (int16_t)(words[10] - 1);
    resultArea.resultStepDataOffset = (int32_t)after;
    // The skipped block of these files holds no result item lists of the later form: the
    // views list the groups the directory holds.
    for (int32_t& count : storedResultItemCounts) count = 0;
    storedResultItemBlockSize = 0;
    resultArea.firstStepDataOffset = (int32_t)after + skipped;
    seekFileFromStart(file, resultArea.firstStepDataOffset);
    return true;
}

bool readStepResultHeader(FILE* file, int64_t position, int32_t* header) {
    if (modelFileState.modelFileVersion < firstCurrentStepHeaderVersion) {
        bool sound = modelFileState.modelFileVersion <= lastLegacyResultLocatorVersion
                         ? readLegacyResultLocator(file, position, header)
                         : readLegacyStepResultHeader(file, position, header);
        if (!sound) forgetStoredResults();
        return sound;
    }
    int64_t size = 0;
    if (getFileSize(file, &size) || position <= 0 || position >= size) {
        forgetStoredResults();
        return false;
    }
    std::memset(header, 0, resultHeaderWordCount * sizeof(int32_t));
    seekFileFromStart(file, position);
    int32_t words = std::min<int32_t>(modelFileState.modelDirectorySize, resultHeaderWordCount);
    if (!readWords(file, header, words) || (uint32_t)header[29] != modelFileMagic) {
        forgetStoredResults();
        return false;
    }
    int32_t entries = header[3] < 0 ? 0 : header[3] > resultDirectoryCapacity ? resultDirectoryCapacity : header[3];
    resultArea.resultDirectorySize = (int16_t)entries;
    currentResultStep = 0;
    ResultStepList* c = resultArea.resultStepCatalogue;
    resetStageTable();
    bool sound = readStepCatalogues(file, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], (header[19] & 0xFF) != 0);
    if (sound && header[stageRunTablesHeaderWord] == 1) sound = readStageRunTables(file);
    long after = ftell(file);
    if (sound) resetCurrentResultStep();
    int32_t skipped = (int16_t)header[6];
    if (!sound || after < 0 || skipped < 0 || after + skipped > size) {
        forgetStoredResults();
        return false;
    }
    resultArea.resultStepDataOffset = after;
    // The stored result item lists lie at the start of the skipped block.
    const int32_t listWords[6] = {4, 8, 24, 5, 17, 25};
    for (int k = 0; k < 6; ++k) storedResultItemCounts[k] = std::max(0, header[listWords[k]]);
    storedResultItemBlockSize = skipped;
    resultItemListStart = after;
    resultArea.firstStepDataOffset = resultArea.resultStepDataOffset + skipped;
    seekFileFromStart(file, resultArea.firstStepDataOffset);
    return true;
}

bool readAreaStepList(FILE* file, int64_t areaStart, int32_t kind, ResultStepList* out) {
    int64_t size = 0;
    if (kind < 0 || kind >= storedStepListCount || modelFileState.modelFileVersion < firstCurrentStepHeaderVersion ||
        getFileSize(file, &size) || areaStart <= 0 || areaStart >= size)
        return false;
    int32_t header[resultHeaderWordCount] = {};
    seekFileFromStart(file, areaStart);
    int32_t words = std::min<int32_t>(modelFileState.modelDirectorySize, resultHeaderWordCount);
    if (!readWords(file, header, words) || (uint32_t)header[29] != modelFileMagic) return false;
    ResultStepList lists[storedStepListCount] = {};
    bool sound = true;
    for (int32_t i = 0; i < storedStepListCount && sound; ++i)
        sound = readStepCatalogue(file, &lists[i], i == stageStepList && (header[19] & 0xFF) != 0);
    if (sound) std::swap(*out, lists[kind]);
    for (ResultStepList& list : lists) resizeResultStepList(&list, 0);
    return sound;
}

bool openStoredResultArea(const char* path) {
    FILE* file = path && path[0] ? openFileStream(path, "rb") : nullptr;
    if (!file) return false;
    modelFileState.modelFileByteSwap = false;
    modelFileState.realsStoredAsDoubles = true;
    bool sound = readStepResultHeader(file, resultArea.resultAreaStart, resultArea.stepResultHeader) &&
                 readFirstStepDirectory(file);
    fclose(file);
    return sound;
}

bool readSessionResultArea(const char* path, int64_t start) {
    FILE* file = path && path[0] ? openFileStream(path, "rb") : nullptr;
    if (!file) {
        forgetStoredResults();
        return false;
    }
    resultArea.resultAreaStart = start;
    bool sound = readStepResultHeader(file, start, resultArea.stepResultHeader) && readFirstStepDirectory(file);
    fclose(file);
    return sound;
}

int64_t readCoupledResultAreas(FILE* file, int64_t areaStart, bool fieldSession, int16_t* structuralState) {
    ResultArea& a = resultArea;
    const int64_t second = a.resultDirectorySize > 0 ? secondAreaOfHeader(a.stepResultHeader) : 0;
    if (second == 0) return 0;
    int64_t size = 0;
    if (getFileSize(file, &size) || second <= areaStart || second >= size) return -1;
    FILE* kept = modelFileHandle;
    modelFileHandle = file;
    bool sound = readStepResultHeader(file, second, a.stepResultHeader);
    *structuralState = sound ? checkStoredResults(0) : 1;
    if (sound && fieldSession && readStepResultHeader(file, areaStart, a.stepResultHeader)) checkStoredResults(0);
    modelFileHandle = kept;
    if (!sound) return -1;
    a.resultAreaStart = fieldSession ? areaStart : second;
    a.fieldStepStructuralOffset = second;
    return second;
}

// ---- Directory ---------------------------------------------------------------------

bool readDirectoryEntries(FILE* file, int64_t* values, int32_t count) {
    if (count > resultDirectoryCapacity) count = resultDirectoryCapacity;
    if (modelFileState.modelFileVersion < 214) return readNarrowOffsets(file, values, count);
    for (int32_t i = 0; i < count; i++)
        if (!readWideOffset(file, &values[i])) return false;
    return true;
}

bool readResultDirectory(FILE* file, int64_t position) {
    if (resultArea.resultDirectorySize == 0) return false;
    if (position >= 0) seekFileFromStart(file, position);
    std::memset(resultArea.resultDirectory, 0, sizeof resultArea.resultDirectory);
    return readDirectoryEntries(file, resultArea.resultDirectory, resultArea.resultDirectorySize);
}

bool isResultItemStored(int32_t item) {
    static const char* notice = "64 bit version data or invalid data pointer in output.";
    if (item < 0 || item >= resultDirectoryCapacity) {
        if (!itemRangeNoticeShown) showNotice(notice);
        itemRangeNoticeShown = 1;
        return false;
    }
    if (resultArea.resultDirectory[item] == 0) {
        if (!emptyItemNoticeShown) showNotice(notice);
        emptyItemNoticeShown = 1;
        return false;
    }
    return true;
}

int16_t checkStoredResults(int16_t) {
    if (resultArea.resultDirectorySize == 0) return 1;
    if (!modelFileHandle || !readFirstStepDirectory(modelFileHandle)) return 1;
    for (int32_t i = 0; i < resultDirectoryCapacity; i++)
        if (i != resultEigenValues && i != resultEigenVectors && resultArea.resultDirectory[i] != 0) return 2;
    return 1;
}

bool storedResultsLieInFile(int64_t fileSize) {
    if (resultArea.resultDirectorySize == 0) return true;
    // A first run kept in its own file is checked where it is read.
    const StageRunEntry& first = stageTables.stageRunTable.entries[0];
    if (first.ownFile && first.lastStage >= 0) return true;
    for (const ResultStepList& list : resultArea.resultStepCatalogue)
        for (int32_t i = 0; i < list.count; i++)
            if (list.offsets[i] > fileSize) return false;
    // The last entry is where the first step's blocks end.
    return resultArea.resultDirectory[resultDirectoryCapacity - 1] <= fileSize;
}

int16_t storedResultsSide() {
    if (resultArea.resultDirectorySize == 0) return -1;
    if (resultArea.resultDirectory[resultFieldValues] != 0) return 1;
    for (int32_t i = 0; i < resultDirectoryCapacity; i++)
        if (i != resultEigenValues && i != resultEigenVectors && resultArea.resultDirectory[i] != 0) return 0;
    return -1;
}

// ---- Blocks ------------------------------------------------------------------------

int64_t readResultBlockHeader(FILE* file, int64_t offset, int32_t* header) {
    std::memset(header, 0, resultBlockHeaderWords * sizeof(int32_t));
    seekFileFromStart(file, offset);
    int32_t words = resultArea.resultBlockHeaderWordCount;
    if (words < 0 || words > resultBlockHeaderWords || !readWords(file, header, words)) return -1;
    resultArea.resultValuesAsDoubles = header[5] != 0;
    int32_t pairs = header[4];
    if (pairs > 0) {
        if ((int64_t)pairs * 2 * (modelFileState.realsStoredAsDoubles ? 8 : 4) > bytesLeft(file)) return -1;
        if (pairs > resultRangeCount) {
            // Sized by the file: a table that cannot be had is a block that cannot be read.
            auto* wider = static_cast<double*>(tryAllocateZeroedBlock(2 * pairs, (int32_t)sizeof(double)));
            if (!wider) return -1;
            freeBlock(resultRangeTable);
            resultRangeTable = wider;
            resultRangeCount = pairs;
        }
        if (!readRealsAt(file, resultRangeTable, 2 * pairs)) return -1;
        // Stored as maximum then minimum; kept as lowest then highest.
        for (int32_t p = 0; p < pairs; p++) std::swap(resultRangeTable[2 * p], resultRangeTable[2 * p + 1]);
    }
    return fileStreamPosition(file);
}

int32_t readResultValues(FILE* file, int32_t count) {
    if (count <= 0) return 0;
    if ((int64_t)count * (resultArea.resultValuesAsDoubles ? 8 : 4) > bytesLeft(file)) return 1;
    reserveResultBuffer(count);
    bool sound = resultArea.resultValuesAsDoubles ? readValuesAt(file, resultValueBuffer.doubles, count, 8)
                                       : readValuesAt(file, resultValueBuffer.floats, count, 4);
    int64_t at = fileStreamPosition(file);
    resultReadPosition = at < 0 ? 0 : at;
    return sound ? 0 : 1;
}

double getResultValue(int32_t index) {
    return resultArea.resultValuesAsDoubles ? resultValueBuffer.doubles[index] : resultValueBuffer.floats[index];
}

void setResultValue(int32_t index, double value) {
    if (resultArea.resultValuesAsDoubles) resultValueBuffer.doubles[index] = value;
    else resultValueBuffer.floats[index] = (float)value;
}

void getResultValueSize(int32_t* out) { *out = resultArea.resultValuesAsDoubles ? 8 : 4; }

void negateResultValues(int32_t count) {
    for (int32_t i = 0; i < count; i++) setResultValue(i, -getResultValue(i));
}

// ---- Files of steps ----------------------------------------------------------------

// The stored run that holds record index of the run kind's catalogue: -1 the model
// file, -999 past the last stored run.
int32_t findStageOfStep(int32_t index) {
    int16_t kind = selectResultStepCatalogue();
    if (kind < 0) return -1;
    const ResultStepList& steps = resultArea.resultStepCatalogue[kind];
    if (index < 0 || index >= steps.count || !steps.stepNumbers) return -1;
    return findStageRunOfStep(steps.stepNumbers[index]);
}

// The file holding the step's results: the model file, or the stage's own file beside it.
static std::string resultFilePathOfStep(int32_t step) {
    int32_t run = findStageOfStep(step);
    if (run == -999 || !modelFilePath[0]) return "";
    if (run >= 0 && stageTables.stageRunTable.entries[run].ownFile) {
        char path[1400];
        makeStageResultFilePath(run, path, sizeof path);
        return path;
    }
    return modelFilePath;
}

bool openModelFileForStep(int32_t step, FILE** outHandle) {
    const std::string path = resultFilePathOfStep(step);
    *outHandle = path.empty() ? nullptr : openFileStream(path.c_str(), "rb");
    return *outHandle != nullptr;
}

namespace {

// The run kind whose catalogue a source file's steps are chosen from: staged, then
// nonlinear increments, then time steps; -1 a single solution.
int16_t sourceStepListOfArea(const ResultArea& a) {
    for (int16_t list : {stageStepList, nonlinearStepList, transientStepList})
        if (a.resultStepCatalogue[list].count > 0) return list;
    return -1;
}

// The staged catalogue lists every stored step in run order under its stage's number, and
// with steps per stage the stage's own list sits at its first entry: the entries [first,
// end) of the stage-th stage met; false when the list holds fewer stages.
bool entriesOfStage(const ResultStepList& list, int32_t stage, int32_t* first, int32_t* end) {
    int32_t met = -1;
    for (int32_t i = 0; i < list.count; ++i) {
        if (list.stepNumbers && i > 0 && list.stepNumbers[i] == list.stepNumbers[i - 1]) continue;
        if (++met < stage) continue;
        *first = *end = i;
        while (++*end < list.count && list.stepNumbers && list.stepNumbers[*end] == list.stepNumbers[i]) {}
        return true;
    }
    return false;
}

// The file holding the step's results and the position of its directory: the model file
// or the stage result file of the run that stored it, beside the source.
FILE* openSourceStepFile(const char* path, FILE* modelFile, const SourceStep& step, int64_t* position) {
    const ResultArea& a = resultArea;
    *position = -1;
    if (step.list < 0 || step.list >= storedStepListCount) return nullptr;
    const ResultStepList& list = a.resultStepCatalogue[step.list];
    const ResultStepList* steps = &list;
    int32_t index = step.step, first = 0, end = 0;
    if (step.list == stageStepList) {
        if (step.stage < 0 || !entriesOfStage(list, step.stage, &first, &end)) return nullptr;
        // Without lists of their own a stage's last entry holds its end.
        if (list.nested) steps = &list.nested[first];
        else index = end - 1;
    }
    if (index < 0 || index >= steps->count || !steps->offsets || steps->offsets[index] <= 0) return nullptr;
    *position = steps->offsets[index];
    int32_t run = list.stepNumbers && step.list == stageStepList ? findStageRunOfStep(list.stepNumbers[first])
                  : steps->stepNumbers                           ? findStageRunOfStep(steps->stepNumbers[index])
                                                                 : -1;
    if (run == -999) return nullptr;
    if (run < 0 || !stageTables.stageRunTable.entries[run].ownFile) return modelFile;
    for (const char* format : {".f%d", ".s%d"}) {
        std::string beside = stageResultFileBeside(path, format, run);
        if (FILE* file = openFileStream(beside.c_str(), "rb")) return file;
    }
    return nullptr;
}

// What the look into another model file found besides its results.
struct OtherFileFacts {
    bool ofThisModel = false;
    bool unmarked = false;          // bytes behind the model without a result area's mark
    bool unreadable = false;        // a marked result area whose catalogues cannot be read
    int32_t summary[modelSummaryWords] = {};
};

// The bytes at the result area's start: 0 none, 1 no result area (its header cut short
// or without the mark a run writes), 2 a marked header.
int16_t resultAreaMark(FILE* file, int64_t position) {
    int64_t size = 0;
    if (getFileSize(file, &size) || position <= 0 || position >= size) return 0;
    int32_t header[30] = {};
    seekFileFromStart(file, position);
    return !readWords(file, header, 30) || (uint32_t)header[29] != modelFileMagic ? 1 : 2;
}

// Where another model file's result area begins. A file whose first section names a
// second family (a coupled model's) may keep at the usual place a marked block whose
// word 28 gives the position of the result area in use; a block pointing nowhere else
// is that area itself. *moved tells that the area was looked for elsewhere.
int64_t resultAreaInUse(FILE* file, int64_t position, int32_t secondKind, bool* moved) {
    *moved = false;
    if (getAnalysisFamilyOfKind((int16_t)secondKind) == analysisFamilyNone) return position;
    int64_t size = 0;
    if (getFileSize(file, &size) || position <= 0 || position >= size) return position;
    int32_t header[resultHeaderWordCount] = {};
    seekFileFromStart(file, position);
    if (!readWords(file, header, 30) || (uint32_t)header[29] != modelFileMagic) return position;
    if (header[secondAreaHeaderWord] == wideSecondAreaMark &&
        !readWords(file, header + 30, wideSecondAreaHighWord + 1 - 30))
        return position;
    const int64_t second = secondAreaOfHeader(header);
    if (second == 0 || second == position) return position;
    *moved = true;
    return second;
}

// Opens another model file of the same model, reads its step header and catalogues, runs
// the reader over it and puts back everything of the open model's result area that the
// reading overwrote. *solved tells whether the file holds results of this model.
template <typename Reader>
bool readOtherModelFile(const char* path, bool seepageOfSameMesh, bool* solved, Reader&& reader,
                        OtherFileFacts* facts = nullptr, bool anyMesh = false) {
    *solved = false;
    if (facts) *facts = OtherFileFacts{};
    FILE* file = path && path[0] ? openFileStream(path, "rb") : nullptr;
    if (!file) return false;
    ResultArea& a = resultArea;
    const ModelFileState keptState = modelFileState;
    const int64_t keptSize = getModelFileSize();
    static ResultArea keptArea;
    keptArea = a;
    std::memset(a.resultStepCatalogue, 0, sizeof a.resultStepCatalogue);
    static StageRunTable keptRuns;
    keptRuns = stageTables.stageRunTable;
    resetStageTable();
    int32_t keptCounts[6];
    std::memcpy(keptCounts, storedResultItemCounts, sizeof keptCounts);
    const int32_t keptBlockSize = storedResultItemBlockSize;
    const int64_t keptListStart = resultItemListStart;
    const int32_t keptStep = currentResultStep;
    const CurrentResultStepRecord keptRecord = CurrentResultStep;

    int32_t summary[modelSummaryWords] = {};
    const bool sameModel = readDirectoryOfRewrittenFile(file, seepageOfSameMesh, summary, anyMesh);
    bool moved = false;
    if (sameModel) a.resultAreaStart = resultAreaInUse(file, a.resultAreaStart, summary[1], &moved);
    *solved = sameModel && readStepResultHeader(file, a.resultAreaStart, a.stepResultHeader);
    if (facts) {
        std::memcpy(facts->summary, summary, sizeof summary);
        facts->ofThisModel = sameModel;
        int16_t mark = sameModel && !*solved ? resultAreaMark(file, a.resultAreaStart) : 0;
        // A pointer to no result area is as good as none.
        facts->unmarked = mark == 1 || (moved && mark == 0);
        facts->unreadable = mark == 2;
    }
    // A seepage source keeps its runs in the field family's table, whatever this model's is.
    if (*solved && seepageOfSameMesh) saveOrRestoreStageTable(1, true);
    bool sound = *solved && reader(file);
    fclose(file);

    for (ResultStepList& list : a.resultStepCatalogue) resizeResultStepList(&list, 0);
    a = keptArea;
    resetStageTable();
    stageTables.stageRunTable = keptRuns;
    modelFileState = keptState;
    setModelFileSize(keptSize);
    std::memcpy(storedResultItemCounts, keptCounts, sizeof keptCounts);
    storedResultItemBlockSize = keptBlockSize;
    resultItemListStart = keptListStart;
    currentResultStep = keptStep;
    CurrentResultStep = keptRecord;
    return sound;
}

}  // namespace

bool readStepsOfModelFile(const char* path, bool seepageOfSameMesh, SourceStepCatalogue* steps, bool* solved,
                          bool anyMesh) {
    *steps = SourceStepCatalogue{};
    OtherFileFacts facts;
    auto reader = [steps, &facts](FILE*) {
        const ResultArea& a = resultArea;
        steps->list = sourceStepListOfArea(a);
        // A run of increments or time steps that stored none has no step to offer.
        const int32_t* w = facts.summary;
        steps->stepsMissing = steps->list < 0 && w[27] == 0 && (w[22] != 0 || w[25] != 0);
        if (steps->list < 0) return true;
        const ResultStepList& list = a.resultStepCatalogue[steps->list];
        if (steps->list != stageStepList) {
            steps->stepCounts.push_back(list.count);
            return true;
        }
        steps->stagesKeepSteps = list.nested != nullptr;
        for (int32_t first = 0, end = 0; entriesOfStage(list, steps->stageCount, &first, &end); ++steps->stageCount)
            steps->stepCounts.push_back(list.nested ? list.nested[first].position : 1);
        return true;
    };
    bool read = readOtherModelFile(path, seepageOfSameMesh, solved, reader, &facts, anyMesh);
    steps->ofThisModel = facts.ofThisModel;
    steps->unmarked = facts.unmarked;
    steps->unreadable = facts.unreadable;
    steps->componentCount = facts.summary[58];
    return read;
}

namespace {

// The number of values of a block whose header counts a x b x c of them; -1 when that
// is more than any file holds (a damaged header's product would wrap round).
int64_t blockValueCount(int32_t a, int32_t b, int32_t c) {
    if (a < 0 || b < 0 || c < 0) return -1;
    const __int128 n = (__int128)a * b * c;
    return n > INT32_MAX ? -1 : (int64_t)n;
}

}  // namespace

bool readResultGroupOfModelFile(const char* path, int32_t group, std::vector<double>* values, bool* solved,
                                bool seepageOfSameMesh, const SourceStep* step, bool* stepLocated,
                                bool* groupStored) {
    values->clear();
    if (stepLocated) *stepLocated = true;
    if (groupStored) *groupStored = false;
    if (group < 0 || group >= resultDirectoryCapacity) {
        *solved = false;
        return false;
    }
    bool located = true;
    bool read = readOtherModelFile(path, seepageOfSameMesh, solved, [&](FILE* file) {
        ResultArea& a = resultArea;
        // The step's directory and blocks lie in the file of the run that stored it.
        FILE* blocks = file;
        if (!step || step->list < 0) {
            located = readFirstStepDirectory(file);
        } else {
            int64_t position = -1;
            blocks = openSourceStepFile(path, file, *step, &position);
            located = blocks && readResultDirectory(blocks, position);
        }
        bool sound = located && a.resultDirectory[group] > 0;
        if (groupStored) *groupStored = sound;
        int32_t header[resultBlockHeaderWords];
        int64_t at = sound ? readResultBlockHeader(blocks, a.resultDirectory[group], header) : -1;
        sound = at >= 0 && header[0] > 0 && header[1] >= 0 && header[2] > 0;
        const int64_t count = sound ? blockValueCount(header[0], header[1], header[2]) : 0;
        sound = sound && count >= 0 && count <= bytesLeft(blocks);
        if (sound) {
            seekFileFromStart(blocks, at);
            sound = readResultValues(blocks, (int32_t)count) == 0;
        }
        if (sound) {
            values->resize((size_t)count);
            for (int32_t i = 0; i < (int32_t)count; ++i) (*values)[(size_t)i] = getResultValue(i);
        }
        if (blocks && blocks != file) fclose(blocks);
        return sound;
    });
    // A step that cannot be found is no sign of an unsolved file.
    if (!located) *solved = *solved && step && step->list >= 0;
    if (stepLocated) *stepLocated = located || !*solved;
    return read;
}

bool readResultBlocksOfForeignModel(const char* path, const std::vector<int32_t>& groups, const SourceStep* step,
                                    std::vector<ForeignResultBlock>* blocks, bool* solved,
                                    const std::vector<int32_t>& detachedGroups) {
    blocks->clear();
    OtherFileFacts facts;
    bool read = readOtherModelFile(
        path, false, solved,
        [&](FILE* file) {
            ResultArea& a = resultArea;
            FILE* in = file;
            bool located;
            if (!step || step->list < 0) {
                located = readFirstStepDirectory(file);
            } else {
                int64_t position = -1;
                in = openSourceStepFile(path, file, *step, &position);
                located = in && readResultDirectory(in, position);
            }
            for (int32_t group : groups) {
                if (!located || group < 0 || group >= resultDirectoryCapacity - 1 || group >= a.resultDirectorySize ||
                    a.resultDirectory[group] <= 0)
                    continue;
                ForeignResultBlock block{group, {}, {}, nullptr, 0};
                const int64_t at = readResultBlockHeader(in, a.resultDirectory[group], block.header);
                const int32_t* h = block.header;
                if (at < 0 || h[0] <= 0 || h[1] < 0 || h[2] <= 0) continue;
                const int64_t count = blockValueCount(h[0], h[1], h[2] == resultByNodeDofs ? 1 : h[2]);
                if (count < 0 || count > bytesLeft(in) || count > INT32_MAX / 8) continue;
                seekFileFromStart(in, at);
                if (readResultValues(in, (int32_t)count) != 0) continue;
                if (std::find(detachedGroups.begin(), detachedGroups.end(), group) != detachedGroups.end()) {
                    block.detachedCount = (int32_t)count;
                    block.detached = count > 0 ? allocateArray<double>((int32_t)count) : nullptr;
                    for (int32_t i = 0; i < (int32_t)count; ++i) block.detached[i] = getResultValue(i);
                } else {
                    block.values.resize((size_t)count);
                    for (int32_t i = 0; i < (int32_t)count; ++i) block.values[(size_t)i] = getResultValue(i);
                }
                blocks->push_back(std::move(block));
            }
            if (in && in != file) fclose(in);
            return located;
        },
        &facts, true);
    return read;
}

// The record whose results are loaded: the adaptive cycle in adaptive runs, else the
// step the views show.
static int32_t shownResultRecord() {
    return modelFileState.adaptiveCycleIndex > 0 ? modelFileState.adaptiveCycleIndex : currentResultStep;
}

ResultFileStamp stampShownResultFile() {
    ResultFileStamp stamp;
    stamp.path = resultFilePathOfStep(shownResultRecord());
    std::error_code error;
    const std::uintmax_t size = stamp.path.empty() ? 0 : std::filesystem::file_size(stamp.path, error);
    if (stamp.path.empty() || error) return stamp;
    const auto written = std::filesystem::last_write_time(stamp.path, error);
    stamp.size = (int64_t)size;
    stamp.writeTime = error ? 0 : (int64_t)written.time_since_epoch().count();
    return stamp;
}

void resultLocationOfItem(int32_t item) {
    switch (item) {
    case resultReactions: case resultNodalValues: case resultVelocities: case resultAccelerations:
    case resultDisplacementRate: case resultFieldValues:
        currentResultLocation = resultAtNodes;
        break;
    case resultPrincipalStressDirections: case resultPrincipalStrainDirections: case resultOldElementValues:
        currentResultLocation = resultAtElements;
        break;
    default: currentResultLocation = resultAtElementNodes; break;
    }
}

bool nodeHasLoadedValue(const Node* node) {
    return node->dofCount > 0 || currentResultSelector == evaluateAppendedScalar;
}

int32_t countElementNodes() {
    int32_t total = 0;
    for (int32_t i = 0; i < modelTables.elementCount; i++) total += modelTables.elementTable[i]->nodeCount;
    return total;
}

void numberElementResultOffsets() {
    for (int32_t v = 0; v < modelTables.volumeMeshCount && modelTables.volumeMeshTable[v]; v++)
        for (int32_t i = 0; i < modelTables.volumeMeshTable[v]->elementCount; i++)
            if (modelTables.volumeMeshTable[v]->elements[i]) modelTables.volumeMeshTable[v]->elements[i]->index = -1;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; m++)
        for (int32_t i = 0; modelTables.surfaceMeshTable[m] && i < modelTables.surfaceMeshTable[m]->elementCount; i++)
            if (modelTables.surfaceMeshTable[m]->elements[i]) modelTables.surfaceMeshTable[m]->elements[i]->index = -1;
    int32_t running = 0;
    for (int32_t i = 0; i < modelTables.elementCount; i++) {
        modelTables.elementTable[i]->index = currentResultLocation == resultAtElements ? i : running;
        running += modelTables.elementTable[i]->nodeCount;
    }
}

// ---- Loading items -----------------------------------------------------------------

bool loadResultItem(int32_t item, int32_t count) {
    if (!isResultItemStored(item)) return false;
    FILE* file;
    if (!openModelFileForStep(shownResultRecord(), &file)) return false;
    int32_t header[resultBlockHeaderWords];
    int64_t at = resultArea.resultDirectory[item];
    // Before the first series the offset names the values themselves, floats.
    if (modelFileState.modelFileVersion >= oldestFirstSeriesVersion)
        at = readResultBlockHeader(file, resultArea.resultDirectory[item], header);
    else
        resultArea.resultValuesAsDoubles = 0;
    bool sound = at >= 0;
    if (sound) {
        seekFileFromStart(file, at);
        sound = readResultValues(file, count) == 0;
    }
    fclose(file);
    return sound;
}

// Magnitude components per node by analysis kind.
static int32_t magnitudeComponents() {
    switch (analysisSettings.activeAnalysisKind) {
    case elementPlaneStress: case elementPlaneStrain: case elementAxisymmetric: case elementPlaneFluid: return 2;
    case elementPlate: return 1;
    case elementShell: case elementSolid: case elementVolumeFluid: return 3;
    default: return 1;
    }
}

int32_t storedNodeValueStart(const Node* node, int32_t index) {
    if (isGeotechnicalVariant()) return analysisSettings.analysisDimension * index;
    return node->firstDof;
}

int16_t storedNodeValueCount(const Node* node) {
    const int16_t dimension = analysisSettings.analysisDimension == 3 ? 3 : 2;
    if (isGeotechnicalVariant()) return node->dofCount < dimension ? node->dofCount : dimension;
    return node->dofCount;
}

void getStoredNodeValuesInGlobalAxes(const Node* node, int32_t start, int32_t loaded, int16_t count, double* out) {
    double stored[16] = {};
    if (count > 16) count = 16;
    for (int16_t k = 0; k < count; ++k) {
        int64_t at = (int64_t)start + k;
        stored[k] = start >= 0 && at < loaded ? getResultValue((int32_t)at) : 0.0;
    }
    // Fluid velocities keep their own directions; field values have none.
    if (isStructuralAnalysis() && !isGeotechnicalVariant()) turnNodeValuesToGlobalAxes(node, stored, count, out);
    else std::copy(stored, stored + count, out);
}

// The nodal groups whose values are vectors in the node's DOF axes.
static bool holdsNodeDofVectors(int32_t item) {
    return item == resultNodalValues || item == resultVelocities || item == resultAccelerations ||
           item == resultDisplacementRate;
}

bool readStoredComponentRange(int32_t item, int32_t component, double* lowest, double* highest) {
    if (!isResultItemStored(item) || component < 0 || modelFileState.modelFileVersion < 25) return false;
    FILE* file;
    if (!openModelFileForStep(shownResultRecord(), &file)) return false;
    // Only the header is read: the values in the buffer keep their width.
    uint8_t doubles = resultArea.resultValuesAsDoubles;
    int32_t header[resultBlockHeaderWords];
    int64_t end = readResultBlockHeader(file, resultArea.resultDirectory[item], header);
    fclose(file);
    resultArea.resultValuesAsDoubles = doubles;
    if (end < 0 || component >= header[4] || component >= header[0]) return false;
    double lo = resultRangeTable[2 * component], hi = resultRangeTable[2 * component + 1];
    // A component no value widened keeps the table's opening bounds.
    if (!(std::fabs(lo) <= 9e28 && std::fabs(hi) <= 9e28) || lo > hi) return false;
    *lowest = lo, *highest = hi;
    return true;
}

bool loadStepTensorSlots(int32_t slots[3]) {
    int32_t all[stepSlotCount];
    const int32_t held = loadStepImportSlots(all);
    for (int k = 0; k < 3; ++k) slots[k] = held >= 3 ? all[k] : -1;
    return slots[0] >= 0 && slots[1] >= 0 && slots[2] >= 0;
}

int32_t loadStepImportSlots(int32_t slots[stepSlotCount]) {
    for (int32_t k = 0; k < stepSlotCount; ++k) slots[k] = -1;
    int32_t count = 0;
    if (resultArea.resultDirectory[resultTensorSlots] == 0 ||
        !loadResultComponent(resultTensorSlots, 0, 1, evaluateStoredComponent, &count) || count < 3)
        return 0;
    const int32_t held = count < stepSlotCount ? count : stepSlotCount;
    for (int32_t k = 0; k < held; ++k) {
        const double slot = getResultValue(k);
        slots[k] = slot >= 0 && slot < resultTensorSlots ? (int32_t)slot : -1;
    }
    return held;
}

bool loadResultComponent(int32_t item, int32_t first, int32_t count, int32_t selector, int32_t* outCount) {
    if (!isResultItemStored(item)) return false;
    currentResultItem = item;
    FILE* file;
    if (!openModelFileForStep(shownResultRecord(), &file)) return false;
    int32_t header[resultBlockHeaderWords] = {};
    int64_t end;
    int32_t components, objects, layout;
    if (modelFileState.modelFileVersion >= oldestFirstSeriesVersion) {
        end = readResultBlockHeader(file, resultArea.resultDirectory[item], header);
        components = header[0], objects = header[1], layout = header[2];
        currentResultLocation = header[3];
    } else {
        // Before the first series a block is its values alone, floats: where they lie and
        // how many there are follow from the group.
        end = resultArea.resultDirectory[item];
        resultArea.resultValuesAsDoubles = 0;
        resultLocationOfItem(item);
        objects = currentResultLocation == resultAtNodes ? modelTables.nodeCount
                  : currentResultLocation == resultAtElements ? modelTables.elementCount
                                                              : countElementNodes();
        const bool byDofs = holdsNodeDofVectors(item);
        if (byDofs) objects = totalDofCount;
        layout = byDofs ? resultByNodeDofs : 1;
        // The component count is not stored: the values run to the end of the file.
        int64_t size = 0;
        components = getFileSize(file, &size) || objects <= 0 ? 0 : (int32_t)((size - end) / 4 / objects);
    }
    if (end < 0 || components < 0 || objects < 0 || layout < 0) {
        fclose(file);
        return false;
    }
    if (first == -1) {
        first = 0;
        count = components;
    }
    if (first < 0 || first >= components || count < 0 || first + count > components) {
        if (!componentNoticeShown)
            showNotice(first >= components ? "64 bit version data or invalid component specified."
                                           : "Too many component specified.");
        componentNoticeShown = 1;
        fclose(file);
        return false;
    }
    int64_t perComponent = layout == resultByNodeDofs ? objects : (int64_t)layout * objects;
    int64_t total = count * perComponent;
    int32_t width = header[5] ? 8 : 4;
    if (total > INT32_MAX / 8) {
        fclose(file);
        return false;
    }
    seekFileFromStart(file, end + (int32_t)(first * perComponent * width));
    bool sound = readResultValues(file, (int32_t)total) == 0;
    fclose(file);
    if (!sound) return false;
    currentResultComponent = first;
    currentResultSelector = selector;
    *outCount = (int32_t)total;
    bool vectors = selector == evaluateNodeVectors || selector == evaluateElementVectors;
    if (selector == evaluateStoredComponent || (layout == 1 && !vectors)) return true;
    if (vectors) {
        // One entry per node or element, the analysis dimension's values each.
        const int32_t entities = selector == evaluateNodeVectors ? modelTables.nodeCount : modelTables.elementCount;
        const int32_t D = analysisSettings.analysisDimension == 2 ? 2 : 3;
        reserveVectorValueArray(entities);
        double* v = resultValueBuffer.vectors;
        for (int32_t i = 0; i < entities; ++i)
            for (int32_t c = 0; c < 3; ++c)
                v[(size_t)i * 3 + c] = c < D && (int64_t)i * D + c < total ? getResultValue(i * D + c) : 0.0;
        return true;
    }
    // One scratch value per node with degrees of freedom, stored from index 0.
    std::vector<double> values;
    int32_t withDofs = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; i++) {
        const Node* node = modelTables.nodeTable[i];
        if (node->dofCount <= 0) continue;
        double value = 0;
        int64_t at;
        if (layout == resultByNodeDofs) {
            int64_t start = storedNodeValueStart(node, i);
            if (selector == evaluateMagnitude) {
                int32_t d = magnitudeComponents();
                double sum = 0;
                for (int32_t k = 0; k < d && start + k < total; k++) sum += getResultValue((int32_t)(start + k)) * getResultValue((int32_t)(start + k));
                value = std::sqrt(sum);
            } else if (holdsNodeDofVectors(item) && selector >= 0 && selector < 16 && node->dofCount > selector) {
                // A component is a global direction, also at a node solved in its support's axes.
                double turned[16];
                int16_t n = node->dofCount < 16 ? node->dofCount : (int16_t)16;
                getStoredNodeValuesInGlobalAxes(node, (int32_t)start, (int32_t)total, n, turned);
                value = turned[selector];
            } else {
                at = (selector == evaluateNodeValueByIndex || selector == evaluateNodeValue) ? i : start + selector;
                value = at >= 0 && at < total ? getResultValue((int32_t)at) : 0;
            }
        } else if (selector == evaluateMagnitude) {
            // The block's own count of values per node is the file's word: the sum stops
            // where the stored values do.
            int64_t start = (int64_t)withDofs * layout;
            int64_t end = std::min(start + layout, total);
            double sum = 0;
            for (at = start; at < end; at++) sum += getResultValue((int32_t)at) * getResultValue((int32_t)at);
            value = std::sqrt(sum);
        } else {
            at = selector + (int64_t)withDofs * layout;
            value = at >= 0 && at < total ? getResultValue((int32_t)at) : 0;
        }
        values.push_back(value);
        withDofs++;
    }
    if (!values.empty()) reserveResultBuffer((int32_t)values.size());
    for (size_t k = 0; k < values.size(); k++) setResultValue((int32_t)k, values[k]);
    *outCount = (int32_t)values.size();
    return true;
}
