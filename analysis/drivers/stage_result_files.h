// Runs processed in several sessions: the stage result files of the stored runs, the
// end-of-run record a later session starts from, the temporary result file a
// continuing run writes into, and the checks before a run and after a model is opened.
#pragma once

#include <cstdint>
#include <cstdio>

struct FileSpec;

constexpr uint32_t restartRecordMagic = 0xFF439EB2u;   // the model file magic
constexpr int32_t restartRecordVersionWritten = 3;
extern const char* const temporaryResultFileName;       // "Kes__Dun", in the model file's folder
// A stage result file opens with the magic word, so that no stored step lies at offset 0
// (catalogues keep 0 for steps not written).
constexpr int32_t stageFileDataStart = 4;

extern FileSpec temporaryResultFileSpec;
extern int32_t restartRecordVersion;    // of the record read last
extern int32_t restartCatalogueIndex;   // catalogue position read from it

// Transient heat and seepage runs, of their own or coupled with the structure, and
// consolidation runs of a linear skeleton, which a later session can continue.
bool isContinuableFieldRun();
// Staged, dynamic structural or transient field runs keep a table of stored runs.
bool isMultiSessionRun();

void saveLiveStageTable();
void restoreLiveStageTable();
void saveAllStageTables();
void restoreAllStageTables();

// A fresh file of that name in the model file's folder, emptied; the notice
// "Failure while creating the temporary file!" and false when it cannot be made.
bool createFileInModelFolder(const char* name, FileSpec* spec, FILE** handle);
bool createTemporaryResultFile(FileSpec* spec, FILE** handle);
void deleteStageResultFile(int32_t n);
void installStageResultFile();

// The file the steps of the run in progress are written into: the temporary result file
// when the current entry has its own file, else the working copy of the model file.
const char* getRunResultPath();
// Where the first step of the run is written in that file.
int64_t getRunResultStart(int32_t modelFileStart);

void writeRestartRecord(int32_t lastStep);
bool readRestartRecord(int32_t startPoint);
int16_t checkRestartCompatibility();
bool confirmStagedRestart();
void setStageRestartPoint();
// Output to multiple files: once the current entry holds its number of steps, it ends
// at this step (with its end record) and the steps after it go to the next entry.
void closeRunOutputFileAfterStep(int32_t step, int32_t lastStep);
bool trimResultFileForRestart();
void buildRestartPointList();
void validateStageFiles();
bool checkStageResultFile(int32_t n);
void truncateStageTable(int32_t n);
// After the run: with a solution the stage result files of the run take their places,
// else the live table goes back to its copy; the temporary file goes either way.
void commitStageRunFiles(bool solved, int16_t countBeforeRun);
