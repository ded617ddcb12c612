// Reader of the result area behind the model sections: the step header, the step
// catalogues, the result directory and the result blocks with their ranges and
// values, read into the shared result value buffer. Counts and offsets read from the
// file are checked against the file before they size a buffer.
#pragma once

#include "model/result_groups.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct Node;
struct ResultStepList;

bool readStepResultHeader(FILE* file, int64_t position, int32_t* header);
// Leaves the open model without stored results: no directory, steps or item lists.
void forgetStoredResults();
// After a run of this session: the step header, the catalogues and the first step's
// directory of the results behind the model in the file (written in this machine's
// byte order at resultAreaStart); false when it holds none.
bool openStoredResultArea(const char* path);
// A coupled model's session area at start in the model file, in the file's byte order:
// header, catalogues and first directory; false, the model left without stored results,
// when it cannot be read.
bool readSessionResultArea(const char* path, int64_t start);
// After the header at areaStart was read: a steady joint run's file keeps the field part
// there and the structural part where its word 28 says. 0 when it points nowhere (one area);
// -1 when the pointer leads outside the file or to no result header; else the second
// area's position, with the structural part's state (1 none, 2 stored; the field part's,
// found with the first header, is the caller's), the session's area read as the live one
// and resultArea.fieldStepStructuralOffset set.
int64_t readCoupledResultAreas(FILE* file, int64_t areaStart, bool fieldSession, int16_t* structuralState);
// One step list of the area at areaStart (kind: its place among the six), in the file's
// byte order; the live area stays as it is. False when the area cannot be read.
bool readAreaStepList(FILE* file, int64_t areaStart, int32_t kind, ResultStepList* out);
bool readStepCatalogues(FILE* file, ResultStepList* adaptive, ResultStepList* staged, ResultStepList* transient,
                        ResultStepList* nonlinear, ResultStepList* dynamic, ResultStepList* combination,
                        bool stagedHasSubCatalogues);
bool readStepCatalogue(FILE* file, ResultStepList* catalogue, bool withSubCatalogues);
// A staged catalogue of an earlier build's form (an entry per stored step under its
// stage's number) regrouped to one entry per stage, each stage's sub-steps under it.
void regroupStageSteps(ResultStepList* list);
bool readResultDirectory(FILE* file, int64_t position);
bool readDirectoryEntries(FILE* file, int64_t* values, int32_t count);
bool isResultItemStored(int32_t item);
// Returns the position behind the header and range table, -1 when they could not be read.
int64_t readResultBlockHeader(FILE* file, int64_t offset, int32_t* header);
// 0 when all count values were read into the result value buffer.
int32_t readResultValues(FILE* file, int32_t count);
double getResultValue(int32_t index);
void setResultValue(int32_t index, double value);
void getResultValueSize(int32_t* out);
void negateResultValues(int32_t count);
bool loadResultItem(int32_t item, int32_t count);
// count values of a node from index start of the loaded buffer (loaded values in
// all), in global axes: a structural node solved in its support's local axes is
// stored in them and turned back here. Values past the loaded ones are 0.
void getStoredNodeValuesInGlobalAxes(const Node* node, int32_t start, int32_t loaded, int16_t count, double* out);
// Where the values of the node at table position index start in a loaded nodal block laid
// out by node DOFs, and how many it has there: the geotechnical edition's blocks, imported
// from its sibling programs, hold the analysis dimension's values a node in table order
// whatever DOFs the node carries (a member's node has more).
int32_t storedNodeValueStart(const Node* node, int32_t index);
int16_t storedNodeValueCount(const Node* node);
bool loadResultComponent(int32_t item, int32_t firstComponent, int32_t componentCount, int32_t selector,
                         int32_t* outCount);
// The tensor slots the loaded step keeps (resultTensorSlots); -1 each, and false, when it
// keeps none or not all three.
bool loadStepTensorSlots(int32_t slots[3]);
// The positions the loaded step's slot block keeps (resultTensorSlots), stepSlotCount of
// them, -1 where it keeps none; the number of positions the block holds, 0 without one.
// Replaces the loaded values.
int32_t loadStepImportSlots(int32_t slots[stepSlotCount]);
// The lowest and highest value of one component that the loaded step's block of the item
// keeps in its header; false when it keeps none.
bool readStoredComponentRange(int32_t item, int32_t component, double* lowest, double* highest);
// 1 no results, 2 results present.
int16_t checkStoredResults(int16_t family);
// False when the stored steps, or the end of the first step's blocks, lie past the end
// of a file of that size: the file was cut short.
bool storedResultsLieInFile(int64_t fileSize);
// Of the step directory last read or written: -1 when it holds no results, 1 when they
// are a field run's (temperatures or heads), 0 when they are structural. The two parts of
// a coupled model share one result area, so this tells whose results it holds.
int16_t storedResultsSide();
int32_t findStageOfStep(int32_t step);
bool openModelFileForStep(int32_t step, FILE** outHandle);
// One state of the file that holds the shown step's results, telling it from another file
// or a later write of the same one: what is kept of it is valid while the stamp is unchanged.
struct ResultFileStamp {
    std::string path;          // empty when the step has no file
    int64_t size = -1;
    int64_t writeTime = 0;     // the file's last write, in the file system's clock ticks
    bool operator==(const ResultFileStamp&) const = default;
};
ResultFileStamp stampShownResultFile();
// The stored steps of another model file of the same model, as its catalogues keep them:
// the run kind they are chosen from (stageStepList, nonlinearStepList, transientStepList;
// -1 a single solution), and the step count of each stored stage, or the one step count.
struct SourceStepCatalogue {
    int16_t list = -1;
    int32_t stageCount = 0;
    bool stagesKeepSteps = false;     // staged runs: each stage keeps steps of its own
    std::vector<int32_t> stepCounts;
    bool ofThisModel = false;         // the file is a model file of this model's kinds and nodes
    bool unmarked = false;            // bytes stand behind its model where no result area begins
    bool unreadable = false;          // its result area's catalogues cannot be read
    bool stepsMissing = false;        // a run of increments or time steps that stored none
    int32_t componentCount = 0;       // values per node of its runs (its largest node DOF count)
};
// One stored step of such a file: the kind, the 0-based stage (staged runs) and step.
struct SourceStep {
    int16_t list = -1;
    int32_t stage = 0, step = 0;
};
// False when the file holds no results of this model (*solved false) or cannot be read.
// With anyMesh the file may hold another mesh of the same kinds.
bool readStepsOfModelFile(const char* path, bool seepageOfSameMesh, SourceStepCatalogue* steps, bool* solved,
                          bool anyMesh = false);
// The values of one result group in a stored step of another model file of the same model
// (kinds and node count), the first step when step is null: *solved false when the file
// holds no results of this model; true with the values when the step holds that group.
// The open model's result area, catalogues and run table are as they were afterwards. With
// seepageOfSameMesh the file is a seepage model (or a coupled one) of the same node count.
// *stepLocated false when the file is solved but the step's directory cannot be read
// (its offset or its stage file beside the source missing or cut short). *groupStored true
// when the step's directory names a block of the group, read or not.
bool readResultGroupOfModelFile(const char* path, int32_t group, std::vector<double>* values, bool* solved,
                                bool seepageOfSameMesh = false, const SourceStep* step = nullptr,
                                bool* stepLocated = nullptr, bool* groupStored = nullptr);
// One stored block of another model file: its header words and values.
struct ForeignResultBlock {
    int32_t group;
    int32_t header[10];        // components, items, values per item (or resultByNodeDofs), location, ...
    std::vector<double> values;
    // A group read into a block of the memory helpers instead: its values, which the caller
    // frees, and their count.
    double* detached = nullptr;
    int32_t detachedCount = 0;
};
// The blocks of the groups asked for in one stored step (the first when step is null) of
// another model file of this model's kinds, whatever its mesh; a group the step lacks is
// left out. Those of detachedGroups come in blocks of the memory helpers, so that a caller
// keeping them makes no second copy. *solved false when the file holds no results of such
// a model. The open model's result area is as it was.
bool readResultBlocksOfForeignModel(const char* path, const std::vector<int32_t>& groups, const SourceStep* step,
                                    std::vector<ForeignResultBlock>* blocks, bool* solved,
                                    const std::vector<int32_t>& detachedGroups = {});
void resultLocationOfItem(int32_t item);
// Whether the loaded nodal values give the node one: results of a run are stored for the
// nodes with degrees of freedom, appended outside data for every node of the node table.
bool nodeHasLoadedValue(const Node* node);
int32_t countElementNodes();
void numberElementResultOffsets();

// The range pairs of the last block header read: lowest, then highest.
extern double* resultRangeTable;
extern int32_t resultRangeCount;
extern int32_t currentResultItem, currentResultComponent, currentResultSelector, currentResultLocation;
extern int64_t resultReadPosition;
// The step the result views show.
extern int32_t currentResultStep;
// Which stored record each result display shows, per step kind (record indices),
// and what the last loaded record says about itself.
struct CurrentResultStepRecord {
    int16_t adaptiveCycle, loadIncrement, dynamicStep, transientStep, stage, stageStep, loadCombination;
    int16_t loadedRecord;
    int32_t stageStepCount;
    double loadFactor;          // 1 where the kind keeps none
    uint8_t notConverged;       // the last step of its run stopped short of the full load
    uint8_t stepYieldFlag;      // low byte of the record's status word
};
extern CurrentResultStepRecord CurrentResultStep;
// As fresh results are read: every kind at its first record, increments at the last.
void resetCurrentResultStep();
// Set after either component notice until the model is closed.
extern uint8_t componentNoticeShown;
// The two causes of the stored-item notice, each shown once per run.
extern uint8_t itemRangeNoticeShown, emptyItemNoticeShown;
