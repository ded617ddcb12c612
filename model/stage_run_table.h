// The table of stored runs of a model that is processed in several sessions: one entry
// per run with the stages (steps, combinations) it covers, whether its results lie in a
// stage result file of their own, and where its end-of-run record stands; the names of
// the stage result files beside the model file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct StageRunEntry {
    int16_t ownFile;        // 1: results and end record in the run's stage result file
    int16_t firstStage;     // zero-based
    int16_t lastStage;      // -1: empty entry
    int16_t reserved;       // carried to and from the file only
    int16_t firstStageId;   // serial numbers of those stages; staged runs only
    int16_t lastStageId;
    int64_t recordOffset;   // file offset of the run's end record; 0 none
};

constexpr int16_t stageRunCapacity = 100;

// The live table and the backups of the structural and the field families.
struct StageRunTable {
    StageRunEntry entries[stageRunCapacity];
    int16_t stageRunCount;      // entries in use, at least 1 after a reset
    int16_t currentStageRun;    // the entry of the run in progress
    StageRunEntry structuralStageRunBackup[stageRunCapacity];
    int16_t structuralBackupCount;
    StageRunEntry fieldStageRunBackup[stageRunCapacity];
    int16_t fieldBackupCount;
};

// Words of an entry in the stored form. Word 4 holds the end record's offset; an offset
// past 2 GiB keeps its low half there, its high half in word 7 and the mark in word 8.
constexpr int32_t stageRunEntryWords = 10;
constexpr int32_t stageRunWideOffsetMark = 1;

void clearStageRunEntry(StageRunEntry* entry);
// Every entry of the live table and both backups empty, all counts 1, entry 0 current.
void resetStageTable();
// Whether the run in progress belongs to the field family (heat or seepage, or the
// field pass of a coupled run).
bool isFieldStageFamily();
// restore: the live table from the backup of the family; save: into it (both in a coupled run).
void saveOrRestoreStageTable(int16_t familyFlag, bool restore);
// Outside staged runs always true; else the entry's stages lie in the stage table and
// carry the serial numbers it recorded.
bool isStageRunEntryValid(const StageRunEntry& entry);
// The entry whose stages hold the step: -1 none (the model file), -999 past the last entry.
int32_t findStageRunOfStep(int32_t step);

// ".s%d" for structural runs, ".f%d" for field and coupled runs.
void formatStageFileExtension(int32_t n, char* out, size_t capacity);
// The model file's name without folder up to its first dot, with the extension of
// entry n; the model file's own name for n = -1.
void makeStageResultFileName(int32_t n, char* out, size_t capacity);
// The path of entry n's stage result file (the model file for -1).
void makeStageResultFilePath(int32_t n, char* out, size_t capacity);
// The path of a file of that name in the model file's folder.
void makeModelFolderPath(const char* name, char* out, size_t capacity);
// The stage result file of entry n beside another model file, with the extension format
// (".s%d" or ".f%d").
std::string stageResultFileBeside(const char* modelPath, const char* extensionFormat, int32_t n);
// Opens the file of entry n: the model file (for -1 and for an entry 0 without its own
// file) for reading; a stage result file for reading and writing, created empty when
// missing. Null when it cannot be opened.
FILE* openStageResultFile(int32_t n);

// Save As: the stage result files of the stored runs (those with their own file in the
// live table or a backup) copied beside the model's new file under its name; the copies
// take their names only once all are whole. False when one cannot be copied.
bool copyStageResultFiles(const char* fromModelPath, const char* toModelPath);

// The backups in the result trailer: the live table goes into the backup of its family first.
bool writeStageRunTables(FILE* file);
bool readStageRunTables(FILE* file);
