// The stored-run table of multi-session processing and the names of the stage result
// files. The table's stored form is written with the result trailer
// (model/result_area_writer.cpp, model/result_area_reader.cpp).
#include "model/stage_run_table.h"

#include "model/analysis_kind.h"
#include "model/buffered_file_stream.h"
#include "model/model_file_reader.h"
#include "model/stage_table.h"
#include "platform/file_primitives.h"

#include <cstring>
#include <string>
#include <vector>

// Keeps the live table of stored runs with one backup per family, and turns an entry's number into
// the file that holds its results. The entry number is also the number in the file extension, so
// moving an entry within the table would point it at another run's file. Names are built from the
// global modelFilePath and the current analysis settings, so both must be set first; only
// stageResultFileBeside takes its path and format from the caller, which lets copyStageResultFiles
// name the files of two models. saveOrRestoreStageTable moves whole tables between the live part
// and the backups.
void clearStageRunEntry(StageRunEntry* entry) {
    entry->ownFile = 0;
    entry->firstStage = 0;
    entry->lastStage = -1;
    entry->recordOffset = 0;
}

void resetStageTable() {
    StageRunTable& t = stageTables.stageRunTable;
    for (int16_t i = 0; i < stageRunCapacity; ++i) {
        clearStageRunEntry(&t.entries[i]);
        clearStageRunEntry(&t.structuralStageRunBackup[i]);
        clearStageRunEntry(&t.fieldStageRunBackup[i]);
    }
    // A count of 1 over an empty entry 0 means that nothing is stored yet: findStageRunOfStep
    // stops at lastStage -1 and answers -1.
    t.stageRunCount = t.structuralBackupCount = t.fieldBackupCount = 1;
    t.currentStageRun = 0;
}

// In a coupled run the pass alone decides and analysisFamily is not looked at, so the answer
// changes between the two passes.
bool isFieldStageFamily() {
    const AnalysisSettings& s = analysisSettings;
    if (s.coupled) return s.coupledPass == fieldPass;
    return s.analysisFamily == analysisHeat || s.analysisFamily == analysisSeepage;
}

// Whole tables are copied together with their counts. currentStageRun has no backup and stays as
// it is in both directions.
void saveOrRestoreStageTable(int16_t familyFlag, bool restore) {
    StageRunTable& t = stageTables.stageRunTable;
    if (restore) {
        const StageRunEntry* from = familyFlag ? t.fieldStageRunBackup : t.structuralStageRunBackup;
        std::memcpy(t.entries, from, sizeof t.entries);
        t.stageRunCount = familyFlag ? t.fieldBackupCount : t.structuralBackupCount;
        return;
    }
    // A coupled save fills both backups whatever familyFlag says; a restore still reads just the
    // one the flag names.
    bool both = analysisSettings.coupled != 0;
    if (both || !familyFlag) {
        std::memcpy(t.structuralStageRunBackup, t.entries, sizeof t.entries);
        t.structuralBackupCount = t.stageRunCount;
    }
    if (both || familyFlag) {
        std::memcpy(t.fieldStageRunBackup, t.entries, sizeof t.entries);
        t.fieldBackupCount = t.stageRunCount;
    }
}

bool isStageRunEntryValid(const StageRunEntry& entry) {
    if (!analysisSettings.staged) return true;
    // The bounds come first because both numbers index stageTable below.
    if (entry.firstStage < 0 || entry.lastStage < 0 || entry.firstStage >= stageTables.stageCount ||
        entry.lastStage >= stageTables.stageCount)
        return false;
    const Stage* first = stageTables.stageTable[entry.firstStage];
    const Stage* last = stageTables.stageTable[entry.lastStage];
    // A position alone does not identify a stage: after an insertion before it, position 2 holds a
    // stage with another serial number, and the entry no longer counts as valid.
    return first && last && first->serialNumber == entry.firstStageId && last->serialNumber == entry.lastStageId;
}

// With entries for 0 to 4 and 5 to 9, step 7 gives 1 and step 12 gives -999. A step in a gap
// between entries gives -1.
int32_t findStageRunOfStep(int32_t step) {
    const StageRunTable& t = stageTables.stageRunTable;
    for (int16_t i = 0; i < t.stageRunCount && i < stageRunCapacity; ++i) {
        const StageRunEntry& e = t.entries[i];
        // The first empty entry ends the search, even if the count goes further.
        if (e.lastStage < 0) break;
        if (step >= e.firstStage && step <= e.lastStage) return i;
    }
    int16_t last = t.stageRunCount - 1;
    // The count may be 0 or above the capacity, so the index is checked before the last entry is
    // read.
    if (last >= 0 && last < stageRunCapacity && t.entries[last].lastStage >= 0 && step > t.entries[last].lastStage)
        return -999;
    return -1;
}

void formatStageFileExtension(int32_t n, char* out, size_t capacity) {
    // The coupled test is needed beside the family test: in the structural pass isFieldStageFamily
    // is false, and the extension would otherwise change between passes.
    bool field = analysisSettings.coupled || isFieldStageFamily();
    snprintf(out, capacity, field ? ".f%d" : ".s%d", n);
}

namespace {

std::string modelFileNamePart() {
    std::string path = modelFilePath;
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string stageResultFileBeside(const char* modelPath, const char* extensionFormat, int32_t n) {
    std::string path = modelPath;
    size_t slash = path.find_last_of('/');
    size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    // The search starts behind the last slash, so dots in folder names do not count:
    // "/a.b/dam.v2.x" with ".s%d" and 3 becomes "/a.b/dam.s3".
    size_t dot = path.find('.', nameAt);
    if (dot != std::string::npos) path.resize(dot);
    char extension[16];
    snprintf(extension, sizeof extension, extensionFormat, n);
    return path + extension;
}

namespace {

bool copyWholeFile(const std::string& from, const std::string& to) {
    FILE* source = openFileStream(from.c_str(), "rb");
    if (!source) return false;
    FILE* target = openFileStream(to.c_str(), "wb");
    bool sound = target && copyFileSection(source, target);
    // Closing writes out the last buffered bytes and can fail, so its result counts. fclose stands
    // first in the condition so that it runs after a failed copy too.
    if (target) sound = fclose(target) == 0 && sound;
    fclose(source);
    return sound;
}

}  // namespace

// Works in two passes: each file is first copied to a work name ending in "~", then the work files
// are renamed, or removed after a failure.
bool copyStageResultFiles(const char* fromModelPath, const char* toModelPath) {
    const StageRunTable& t = stageTables.stageRunTable;
    bool used[stageRunCapacity] = {};
    auto mark = [&](const StageRunEntry* entries, int16_t count) {
        for (int16_t i = 0; i < count && i < stageRunCapacity; ++i)
            if (entries[i].ownFile && entries[i].lastStage >= 0) used[i] = true;
    };
    // An entry number used in any of the three tables marks the same file number, so the marks are
    // simply joined.
    mark(t.entries, t.stageRunCount);
    mark(t.structuralStageRunBackup, t.structuralBackupCount);
    mark(t.fieldStageRunBackup, t.fieldBackupCount);
    // Both families' names: a coupled model keeps runs of both under either.
    std::vector<std::pair<std::string, std::string>> copies;
    bool sound = true;
    for (int32_t n = 0; n < stageRunCapacity && sound; ++n) {
        if (!used[n]) continue;
        for (const char* format : {".s%d", ".f%d"}) {
            std::string from = stageResultFileBeside(fromModelPath, format, n), to = stageResultFileBeside(toModelPath, format, n);
            // Equal paths need no copy, and opening the target for writing would empty the source.
            // A file that cannot be opened for reading is passed over without an error.
            FILE* present = from != to ? openFileStream(from.c_str(), "rb") : nullptr;
            if (!present) continue;
            fclose(present);
            std::string work = to + "~";
            sound = copyWholeFile(from, work);
            // Recorded even when the copy failed, so that the loop below also removes the partial
            // work file.
            copies.push_back({work, to});
            if (!sound) break;
        }
    }
    // From the first failure on, the remaining work files are deleted instead of renamed.
    for (const auto& copy : copies) {
        if (sound && rename(copy.first.c_str(), copy.second.c_str()) == 0) continue;
        sound = false;
        remove(copy.first.c_str());
    }
    return sound;
}

void makeStageResultFileName(int32_t n, char* out, size_t capacity) {
    std::string name = modelFileNamePart();
    if (n < 0) {
        snprintf(out, capacity, "%s", name.c_str());
        return;
    }
    size_t dot = name.find('.');
    if (dot != std::string::npos) name.resize(dot);
    char extension[16];
    formatStageFileExtension(n, extension, sizeof extension);
    snprintf(out, capacity, "%s%s", name.c_str(), extension);
}

void makeModelFolderPath(const char* name, char* out, size_t capacity) {
    std::string path = modelFilePath;
    size_t slash = path.find_last_of('/');
    // Keeps the trailing slash. A model path without a folder gives an empty prefix, so the name
    // stands alone.
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    snprintf(out, capacity, "%s%s", folder.c_str(), name);
}

void makeStageResultFilePath(int32_t n, char* out, size_t capacity) {
    char name[300];
    makeStageResultFileName(n, name, sizeof name);
    makeModelFolderPath(name, out, capacity);
}

FILE* openStageResultFile(int32_t n) {
    if (!modelFilePath[0]) return nullptr;
    const StageRunTable& t = stageTables.stageRunTable;
    // Only entry 0 can have its results in the model file; an entry from 1 up leads to a stage
    // result file whatever its ownFile says.
    bool modelFile = n < 0 || (n == 0 && !t.entries[0].ownFile);
    char path[1400];
    makeStageResultFilePath(modelFile ? -1 : n, path, sizeof path);
    // The model file is only read here: a failed opening must never empty it.
    if (modelFile) return openFileStream(path, "rb");
    // The order matters: "r+b" keeps the results already stored, while "w+b" starts with an empty
    // file.
    FILE* file = openFileStream(path, "r+b");
    if (!file) file = openFileStream(path, "w+b");
    return file;
}
