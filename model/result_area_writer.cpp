// The result area of the model file as an analysis leaves it: header and step lists
// written at the start of the area, result blocks appended behind them, each found
// through a result directory. Writes go straight to the file and are checked.
#include "model/result_area_writer.h"

#include "model/buffered_file_stream.h"
#include "model/model_file_layout.h"
#include "model/stage_table.h"
#include "model/work_lists.h"
#include "platform/file_primitives.h"
#include "platform/memory_blocks.h"
#include "results/result_items.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

double* resultRangePairs = nullptr;
int32_t resultRangeCapacity = 0;
static int64_t rangeTablePosition = 0;

static bool put(FILE* file, const void* bytes, int32_t n) {
    if (n <= 0) return true;
    int32_t count = n;
    return !writeFileData(file, &count, bytes) && count == n;
}

// Values of width bytes in the byte order the writers are asked for.
static bool putValues(FILE* file, const void* values, int32_t n, int32_t width) {
    if (!writeOtherByteOrder || width == 1) return put(file, values, n * width);
    std::vector<uint8_t> copy((const uint8_t*)values, (const uint8_t*)values + (size_t)n * width);
    reverseValueBytes(copy.data(), n, width);
    return put(file, copy.data(), n * width);
}

// The values of a block: a stage's elements that are not built yet, and components that
// carry nothing, give long runs of zeros, which stay holes where the block lies past the
// file's end. They read back as zeros, and the disk is spared writing them.
static bool putBlockValues(FILE* file, const void* values, int32_t n, int32_t width) {
    if (n <= 0) return true;
    if (!writeOtherByteOrder) return !writeFileDataLeavingHoles(file, values, (int64_t)n * width);
    std::vector<uint8_t> copy((const uint8_t*)values, (const uint8_t*)values + (size_t)n * width);
    reverseValueBytes(copy.data(), n, width);
    return !writeFileDataLeavingHoles(file, copy.data(), (int64_t)n * width);
}

// The bookkeeping of the area stands before the result blocks, well inside 2 GiB.
static int32_t areaPosition(FILE* file) {
    int64_t at = fileStreamPosition(file);
    return at < 0 || at > INT32_MAX ? -1 : (int32_t)at;
}

// ---- Step lists --------------------------------------------------------------------

bool writeResultStepList(FILE* file, const ResultStepList* list, bool nested) {
    int32_t n = list->count;
    int32_t head[2] = {n, list->position};
    if (n <= 0) return putValues(file, &n, 1, 4);
    std::vector<int64_t> offsets(n);
    for (int32_t i = 0; i < n; i++) offsets[i] = list->offsets[i];
    bool sound = putValues(file, head, 2, 4) && putValues(file, offsets.data(), n, 8) &&
                 putValues(file, list->stepNumbers, n, 4) && putValues(file, list->stepValues, n, 8) &&
                 putValues(file, list->increments, n, 8) && putValues(file, list->factors, n, 8) &&
                 putValues(file, list->stepFlags, n, 2);
    if (sound && nested) sound = writeNestedStepLists(file, list);
    return sound;
}

bool writeNestedStepLists(FILE* file, const ResultStepList* list) {
    bool sound = true;
    ResultStepList empty = {};
    for (int32_t i = 0; i < list->count && sound; i++)
        sound = writeResultStepList(file, list->nested ? &list->nested[i] : &empty, false);
    return sound;
}

void buildResultStepList(ResultStepList* list, int32_t n, bool switchOn, double dt, int32_t first, int32_t last) {
    if (!switchOn) n = 1;
    if (n < 1) n = 1;
    int32_t kept = 0;
    double value = 0.0;
    if (first > 0) {
        while (kept < list->count && list->stepNumbers[kept] < first) kept++;
        if (kept > 0) value = list->stepValues[kept - 1] + dt * (first - 1 - list->stepNumbers[kept - 1]);
    }
    int32_t span = last - first;
    resizeResultStepList(list, span % n + span / n + kept + 1);
    int32_t recorded = kept;
    int32_t sinceLast = 0;
    for (int32_t step = first; step <= last; step++) {
        value += dt;
        sinceLast++;
        if (step == first || step == last || sinceLast >= n) {
            if (recorded >= list->count) resizeResultStepList(list, recorded + 1);
            list->stepNumbers[recorded] = step;
            list->stepValues[recorded] = value;
            list->increments[recorded] = dt;
            list->factors[recorded] = 1.0;
            list->offsets[recorded] = 0;
            list->stepFlags[recorded] = 0;
            recorded++;
            sinceLast = 0;
        }
    }
    resizeResultStepList(list, recorded);
}

// ---- Result area -------------------------------------------------------------------

namespace {

// The bytes the result item lists take, written aside; -1 when they cannot be.
int32_t resultItemListsSize() {
    FILE* scratch = std::tmpfile();
    if (!scratch) return -1;
    long size = writeResultItemLists(scratch) ? std::ftell(scratch) : -1;
    std::fclose(scratch);
    return size >= 0 && size <= INT32_MAX ? (int32_t)size : -1;
}

}  // namespace

bool writeResultArea(FILE* file) {
    int32_t* h = resultArea.stepResultHeader;
    h[1] = 1;
    h[3] = resultDirectoryCapacity;
    h[6] = 0;       // no result item catalogue is stored, no gap unless found below
    h[27] = 0;      // offsets are 8 bytes wide in the step lists and directories
    h[29] = (int32_t)modelFileMagic;
    // Where the blocks begin, in 32 bits; 0 past them (no reader takes this word).
    h[30] = resultArea.resultBlocksStart <= INT32_MAX ? (int32_t)resultArea.resultBlocksStart : 0;
    h[stageRunTablesHeaderWord] = 1;
    seekFileFromStart(file, resultArea.resultAreaStart);
    bool sound = putValues(file, h, resultHeaderWordCount, 4);
    for (int32_t i = 0; i < storedStepListCount && sound; i++)
        sound = writeResultStepList(file, &resultArea.resultStepCatalogue[i], i == stageStepList && h[19] != 0);
    double reals[30] = {resultArea.resultTailReals[0]};
    int32_t words[30] = {resultArea.resultTailWords[0], resultArea.resultTailWords[1]};
    // Files of earlier versions have no summary block behind the step lists.
    if (sound && modelFileState.modelFileVersion >= firstSummaryBlockVersion)
        sound = putValues(file, reals, 30, 8) && putValues(file, words, 30, 4);
    sound = sound && writeStageRunTables(file);
    // The result item lists follow; the header holds their counts and block size.
    int32_t listsAt = sound ? areaPosition(file) : -1;
    // Lists that no longer fit before the result blocks (a run may list more groups at
    // its end than at its start) are left out, not written over the first step's
    // results: views then build them from the groups present.
    int32_t size = sound && resultArea.resultBlocksStart > 0 ? resultItemListsSize() : 0;
    bool fits = size >= 0 && (resultArea.resultBlocksStart <= 0 || listsAt + size <= resultArea.resultBlocksStart);
    sound = sound && listsAt > 0 && (!fits || writeResultItemLists(file));
    int32_t end = sound ? areaPosition(file) : -1;
    if (sound && !fits) {
        for (int32_t& count : storedResultItemCounts) count = 0;
        storedResultItemBlockSize = 0;
        resultItemListStart = listsAt;
        end = listsAt;
    }
    const int32_t* counts = storedResultItemCounts;
    h[4] = counts[0], h[5] = counts[3], h[8] = counts[1], h[17] = counts[4], h[24] = counts[2], h[25] = counts[5];
    h[6] = storedResultItemBlockSize;
    // Catalogues that ended shorter than the room kept for them leave a gap before the
    // first step's results: the header tells readers to skip it.
    if (sound && resultArea.resultBlocksStart > end && end > 0) h[6] += resultArea.resultBlocksStart - end;
    if (sound) {
        seekFileFromStart(file, resultArea.resultAreaStart);
        sound = putValues(file, h, resultHeaderWordCount, 4);
        seekFileFromStart(file, end);
    }
    return sound && fflush(file) == 0;
}

uint8_t stageSubStepsKept = 0;

bool prepareResultOutput(FILE* file) {
    // The blocks written from here on carry the full header, whatever the file's older
    // results held: read back with a shorter one, every value would be taken off its place.
    resultArea.resultBlockHeaderWordCount = resultBlockHeaderWords;
    resultArea.stepResultHeader[19] = stageSubStepsKept ? 1 : 0;
    resultArea.resultAreaStart = modelFileState.modelSectionDirectory[slotResultArea];
    resultArea.resultBlocksStart = 0;
    // A run of one area: no pointer to a second one stays from a coupled run before.
    setSecondAreaOfHeader(resultArea.stepResultHeader, 0);
    resultArea.stepResultHeader[proportionalLimitHeaderWord] = 0;
    resultArea.fieldStepStructuralOffset = 0;
    if (!writeResultArea(file)) return false;
    if (stageSubStepsKept) {
        // Written now as empty lists; filled, every entry's sub-steps lie on one list of
        // its stage: 38 bytes per entry and a count and committed word per stage more.
        int32_t entries = std::max<int32_t>(resultArea.resultStepCatalogue[stageStepList].count, 0);
        std::vector<uint8_t> room((size_t)entries * 42, 0);
        if (entries > 0 && !putValues(file, room.data(), (int32_t)room.size(), 1)) return false;
    }
    resultArea.resultBlocksStart = areaPosition(file);
    return resultArea.resultBlocksStart >= 0;
}

bool finishResultOutput(FILE* file) {
    return writeResultArea(file);
}

bool writeFieldAreaBeforeStructuralArea(FILE* file, int64_t structuralStart) {
    ResultArea& a = resultArea;
    // The field step is a single solution: the steps planned for the structural pass (its
    // load increments, say) are not the field area's.
    int32_t counts[storedStepListCount];
    for (int32_t i = 0; i < storedStepListCount; ++i) {
        counts[i] = a.resultStepCatalogue[i].count;
        a.resultStepCatalogue[i].count = 0;
    }
    setSecondAreaOfHeader(a.stepResultHeader, structuralStart);
    bool sound = writeResultArea(file);
    setSecondAreaOfHeader(a.stepResultHeader, 0);
    for (int32_t i = 0; i < storedStepListCount; ++i) a.resultStepCatalogue[i].count = counts[i];
    return sound;
}

bool beginStructuralResultArea(FILE* file, int64_t structuralStart) {
    ResultArea& a = resultArea;
    const int64_t fieldStart = a.resultAreaStart, fieldBlocks = a.resultBlocksStart;
    a.resultAreaStart = structuralStart;
    a.resultBlocksStart = 0;
    int64_t blocks = writeResultArea(file) ? fileStreamPosition(file) : -1;
    if (blocks < 0) {
        // The run goes on in one area, whose header then loses the pointer again.
        a.resultAreaStart = fieldStart;
        a.resultBlocksStart = fieldBlocks;
        return false;
    }
    a.resultBlocksStart = blocks;
    a.fieldStepStructuralOffset = structuralStart;
    return true;
}

void seekToResultData(FILE* file) {
    seekFileFromStart(file, resultArea.firstStepDataOffset);
}

// ---- Stored-run tables -------------------------------------------------------------

static bool writeStageRunBackup(FILE* file, const StageRunEntry* entries, int16_t count) {
    if (count < 0) count = 0;
    if (count > stageRunCapacity) count = stageRunCapacity;
    bool sound = putValues(file, &count, 1, 2);
    for (int16_t i = 0; i < count && sound; ++i) {
        const StageRunEntry& e = entries[i];
        const bool wide = e.recordOffset > INT32_MAX;
        const int32_t low = wide ? (int32_t)(uint32_t)(e.recordOffset & 0xffffffff) : (int32_t)e.recordOffset;
        int32_t words[stageRunEntryWords] = {e.ownFile,
                                             e.firstStage,
                                             e.lastStage,
                                             e.reserved,
                                             low,
                                             e.firstStageId,
                                             e.lastStageId,
                                             wide ? (int32_t)(e.recordOffset >> 32) : 0,
                                             wide ? stageRunWideOffsetMark : 0,
                                             0};
        sound = putValues(file, words, stageRunEntryWords, 4);
    }
    return sound;
}

bool writeStageRunTables(FILE* file) {
    saveOrRestoreStageTable(isFieldStageFamily() ? 1 : 0, false);
    const StageRunTable& t = stageTables.stageRunTable;
    return writeStageRunBackup(file, t.structuralStageRunBackup, t.structuralBackupCount) &&
           writeStageRunBackup(file, t.fieldStageRunBackup, t.fieldBackupCount);
}

// ---- Result blocks -----------------------------------------------------------------

bool writeResultBlockHeader(FILE* file, int32_t componentCount, int32_t entryCount, int32_t layout, int32_t group) {
    int32_t header[resultBlockHeaderWords] = {componentCount, entryCount, layout, group, componentCount,
                                              resultArea.resultValuesAsDoubles ? 1 : 0};
    return putValues(file, header, resultBlockHeaderWords, 4);
}

void ensureResultRangeCapacity(int32_t n) {
    if (n <= 0) {
        freeResultRanges();
        return;
    }
    if (n <= resultRangeCapacity) return;
    resultRangePairs = reallocateArray(resultRangePairs, 2 * n);
    resultRangeCapacity = n;
}

void resetResultRanges() {
    resultRangePairs = nullptr;
    resultRangeCapacity = 0;
}

void freeResultRanges() {
    resultRangePairs = static_cast<double*>(releaseBlock(resultRangePairs));
    resultRangeCapacity = 0;
}

bool writeResultRangeTable(FILE* file, int32_t componentCount, bool rewrite) {
    if (componentCount <= 0) return true;
    if (!rewrite) {
        ensureResultRangeCapacity(componentCount);
        for (int32_t c = 0; c < componentCount; c++) {
            resultRangePairs[2 * c] = -1e29;
            resultRangePairs[2 * c + 1] = 1e29;
        }
        rangeTablePosition = fileStreamPosition(file);
        return rangeTablePosition >= 0 && putValues(file, resultRangePairs, 2 * componentCount, 8);
    }
    int64_t back = fileStreamPosition(file);
    if (back < 0) return false;
    seekFileFromStart(file, rangeTablePosition);
    bool sound = putValues(file, resultRangePairs, 2 * componentCount, 8);
    seekFileFromStart(file, back);
    return sound;
}

void updateResultRange(int32_t component, double value) {
    if (component < 0 || component >= resultRangeCapacity || std::isnan(value)) return;
    if (value > resultRangePairs[2 * component]) resultRangePairs[2 * component] = value;
    if (value < resultRangePairs[2 * component + 1]) resultRangePairs[2 * component + 1] = value;
}

bool writeResultValues(FILE* file, int32_t count) {
    if (count <= 0) return true;
    if (resultArea.resultValuesAsDoubles)
        return count <= resultValueBuffer.doubleCapacity && putBlockValues(file, resultValueBuffer.doubles, count, 8);
    return count <= resultValueBuffer.floatCapacity && putBlockValues(file, resultValueBuffer.floats, count, 4);
}

bool writeResultDoublesFrom(FILE* file, const double* values, int32_t count) {
    return count <= 0 || putBlockValues(file, values, count, 8);
}

bool writeResultDirectoryAt(FILE* file, int64_t offset) {
    int64_t wide[resultDirectoryCapacity];
    for (int32_t i = 0; i < resultDirectoryCapacity; i++) wide[i] = resultArea.resultDirectory[i];
    seekFileFromStart(file, offset);
    return putValues(file, wide, resultDirectoryCapacity, 8);
}

void setAsideResultDirectory() {
    std::memcpy(resultArea.savedResultDirectory, resultArea.resultDirectory, sizeof resultArea.resultDirectory);
    std::memset(resultArea.resultDirectory, 0, sizeof resultArea.resultDirectory);
}

void restoreResultDirectory() {
    std::memcpy(resultArea.resultDirectory, resultArea.savedResultDirectory, sizeof resultArea.resultDirectory);
}
