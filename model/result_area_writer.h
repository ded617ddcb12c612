// Writer of the result area behind the model sections: result header, step lists,
// tail block, result directories and result blocks with their range tables. Every
// function reports whether its bytes reached the file.
#pragma once

#include <cstdint>
#include <cstdio>

struct ResultStepList;

// Result step lists in the order of the result area.
enum : int16_t {
    adaptiveStepList = 0,
    stageStepList = 1,
    transientStepList = 2,
    nonlinearStepList = 3,
    dynamicStepList = 4,
    combinationStepList = 5,
    storedStepListCount = 6
};

// Seeks to resultAreaStart and writes the header, the six step lists and the tail block.
bool writeResultArea(FILE* file);
bool writeResultStepList(FILE* file, const ResultStepList* list, bool nested);
bool writeNestedStepLists(FILE* file, const ResultStepList* list);
// Steps first..last recorded every n-th step (with the first and the last); switchOn
// off records every step. Each step adds dt to the running value.
void buildResultStepList(ResultStepList* list, int32_t n, bool switchOn, double dt, int32_t first, int32_t last);

// Set by the solve command for staged runs that store sub-steps: the stage list then
// carries a sub-step list per entry (header word 19), and the area keeps room for them.
extern uint8_t stageSubStepsKept;

// Before a run: writes the result area into the open model file and records where
// the result blocks begin. After it: writes the area again with the final lists.
bool prepareResultOutput(FILE* file);
bool finishResultOutput(FILE* file);
// A coupled run's two areas: after its field step, the field area is written again with
// header word 28 (or its wide words) at its end, where the structural area begins; then, in the structural
// pass, that area is written and the run's blocks go behind it. False when a write failed.
bool writeFieldAreaBeforeStructuralArea(FILE* file, int64_t structuralStart);
bool beginStructuralResultArea(FILE* file, int64_t structuralStart);
// Positions the file at the start of the stored result data.
void seekToResultData(FILE* file);

// One result block: header, range table, values, then the final ranges.
bool writeResultBlockHeader(FILE* file, int32_t componentCount, int32_t entryCount, int32_t layout, int32_t group);
bool writeResultRangeTable(FILE* file, int32_t componentCount, bool rewrite);
void updateResultRange(int32_t component, double value);
// count values of the result value buffer, doubles or floats by resultValuesAsDoubles.
bool writeResultValues(FILE* file, int32_t count);
// The same for count doubles laid out by the caller, written from where they lie.
bool writeResultDoublesFrom(FILE* file, const double* values, int32_t count);
void ensureResultRangeCapacity(int32_t n);    // 0 frees
void resetResultRanges();
void freeResultRanges();
// The range pairs of the block being written: maximum, then minimum.
extern double* resultRangePairs;
extern int32_t resultRangeCapacity;

// The result directory written as 100 int64 at the offset.
bool writeResultDirectoryAt(FILE* file, int64_t offset);
void setAsideResultDirectory();
void restoreResultDirectory();
