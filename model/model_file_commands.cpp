// Model file commands: the command-line open, reading by path, and saving through the
// backup work file. A save never writes over the model file in place: the backup, made
// afresh beside the model's real file and never that file itself, is synced and renamed
// over it only after every write succeeded.
#include "model/model_file_commands.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/stage_result_files.h"
#include "model/analysis_kind.h"
#include "model/buffered_file_stream.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_file_writer.h"
#include "model/stage_sections.h"
#include "model/result_area_writer.h"
#include "model/stage_run_table.h"
#include "platform/file_primitives.h"
#include "platform/file_references.h"
#include "platform/keys_and_time.h"
#include "platform/notices.h"
#include "platform/reporting.h"
#include "platform/product_variants.h"
#include "platform/window_system.h"
#include "platform/work_files.h"
#include "results/deformed_shape.h"
#include "results/result_reports.h"
#include "results/sections_isosurfaces.h"
#include "session/running_command.h"
#include "shell/document_commands.h"
#include "shell/file_types.h"
#include "shell/frame_window.h"
#include "shell/module_init.h"
#include "shell/program_entry.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <unistd.h>

char modelFileName[256];
char startFolderPath[261];
char analysisResultPath[1024];

// The work files' names: each save puts its process and a random word before the extension.
static const char* const backupFileName = "Quadrivel_Back.mtr";
static const char* const analysisBackupFileName = "Quadrivel_Analysis.mtr";
const char* const resultsCrowdedOutMessage =
    "The stored results do not fit behind the model as it is now, and the file is left as it is. "
    "Solve the model again before saving it.";
// The save dialog's file type of the results text report.
static constexpr int16_t textReportFileType = 2;
// Label and pattern pairs, each ended by a zero byte; a second zero ends the list.
static const char modelFileFilter[] = "Quadrivel files {*.mtr}\0*.mtr\0All files {*.*}\0*.*\0";

bool modelPathFromCommandLine(const char* commandLine, std::string* path, std::string* fileName) {
    if (!commandLine || strlen(commandLine) < 7) return false;
    std::string text = commandLine;
    if (!text.empty() && text.front() == '"') text.erase(0, 1);
    if (!text.empty() && text.back() == '"') text.pop_back();
    size_t cut = text.find_last_of("/\\:");
    std::string name = cut == std::string::npos ? text : text.substr(cut + 1);
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || strcasecmp(name.c_str() + dot + 1, "mtr") != 0) return false;
    *path = text;
    *fileName = name;
    return true;
}

// Every failed open is reported, by the path asked for: a second missing file is no less
// missing.
static void showModelFileNotFound(const char* path) {
    char text[fileSpecBufferSize + 64];
    snprintf(text, sizeof text, "File opening error. File %s not found!", path);
    showNotice(text);
    modelReadNoticeShown = true;
}

bool readModelFile(const char* path) {
    modelReadNoticeShown = false;
    modelFileHandle = openFileStream(path, "rb");
    if (!modelFileHandle) {
        showModelFileNotFound(path);
        return false;
    }
    bool read = readModelFile();
    fclose(modelFileHandle);
    modelFileHandle = nullptr;
    if (read) snprintf(modelFilePath, sizeof modelFilePath, "%s", path);
    return read;
}

// The path made absolute: the program moves into the model's folder once it is open.
static std::string absolutePath(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

static void destroyTitleWindowQuietly() {
    if (!titleWindow) return;
    messageSuppressionFlag = 1;
    destroyWindow(titleWindow);
    messageSuppressionFlag = 0;
    titleWindow = nullptr;
}

// The file read as a model and the open model put back: true when it reads; false with
// the reader's notice, the "not found" one or none.
static bool modelFileReads(const char* path) {
    modelReadNoticeShown = false;
    modelFileHandle = openFileStream(path, "rb");
    if (!modelFileHandle) {
        showModelFileNotFound(path);
        return false;
    }
    bool read = checkModelFile();
    fclose(modelFileHandle);
    modelFileHandle = nullptr;
    return read;
}

// Closes the open model and reads the file in its place; false, with the reader's
// notice shown, when the file cannot be read. The file is read first: one that cannot
// be read leaves the open model as it was.
static bool replaceModelByFile(const std::string& path, const std::string& name) {
    if (!modelFileReads(path.c_str())) return false;
    closeAllForQuit();
    snprintf(modelFileName, sizeof modelFileName, "%s", name.c_str());
    // What the reader had to say, to the user or the log, it said the first time.
    const uint8_t keptSuppression = noticeSuppressionFlag;
    const ReportHandler* keptHandler = currentReportHandler();
    ReportHandler silent = keptHandler ? *keptHandler : ReportHandler{};
    silent.notice = nullptr, silent.log = nullptr, silent.ask = nullptr;
    noticeSuppressionFlag = 1;
    installReportHandler(&silent);
    const bool read = readModelFile(path.c_str());
    installReportHandler(keptHandler);
    noticeSuppressionFlag = keptSuppression;
    if (!read) {
        // The file changed between the two reads, or the memory ran short.
        showNotice(damagedHeaderMessage);
        modelReadNoticeShown = true;
        modelFileName[0] = 0;
        return false;
    }
    // Stored runs whose stage result files are gone are no longer offered to continue.
    validateStageFiles();
    prepareShellForOpenedModel(modelFilePath, modelFileName);
    return true;
}

bool openModelFromCommandLine(const char* commandLine) {
    std::string path, name;
    if (!modelPathFromCommandLine(commandLine, &path, &name)) {
        if (commandLine && *commandLine)
            fprintf(stderr, "quadrivel: \"%s\" names no model file (*.mtr): the program starts without a model.\n",
                    commandLine);
        return false;
    }
    destroyTitleWindowQuietly();
    path = absolutePath(path);
    if (!replaceModelByFile(path, name)) {
        // A file that cannot be read is named (the reader's own notice says why), and the
        // program goes on without a model; a missing one was named by the open.
        std::error_code error;
        if (std::filesystem::exists(path, error)) {
            char text[fileSpecBufferSize + 96];
            snprintf(text, sizeof text, "Invalid file %s. The program starts without a model.", path.c_str());
            showNotice(text);
        }
        return false;
    }
    updateWindowTitles();
    prepareShellForModel();
    setLastCommand(commandOpenModel);
    return true;
}

static const char openModelFilters[] = "Quadrivel files {*.mtr}\0*.mtr\0All files {*.*}\0*.*\0";
static const char openProcessorModelFilters[] = "KORMAT model files {*.mtr}\0*.mtr\0All files {*.*}\0*.*\0";

bool openModelWithDialog() {
    FileSpec spec;
    prepareOpenFileRecord(&spec);
    spec.owner = mainFrameWindow;
    spec.filter = isPreAndPostProcessingVariant() ? openProcessorModelFilters : openModelFilters;
    spec.filterIndex = 1;
    spec.defaultExtension = "mtr";
    spec.title = "Open";
    bool opened = false;
    if (getOpenFileName(&spec)) {
        destroyTitleWindowQuietly();
        opened = replaceModelByFile(absolutePath(spec.path), spec.name);
        // A file of no layout the reader knows (random bytes, a text) is said to be so.
        if (!opened && !modelReadNoticeShown) showNotice(damagedHeaderMessage);
    }
    releaseFileSpecBuffers(&spec);
    return opened;
}

void openModelCommand() {
    if (!confirmCloseModel()) return;
    if (openModelWithDialog()) modelFileState.modelModifiedFlag = 0;
}


// A file marked read-only is kept as it is: the user asked for that.
static bool refuseSaveOfReadOnlyFile() {
    showNotice("The file is read-only and is left as it is. Save the model under another name.");
    return false;
}

// Results stored behind the sections of the old file follow when the sections end
// where they ended before; *carried tells whether they did.
static bool carryStoredResults(const char* oldPath, FILE* target, int32_t oldEnd, bool* carried) {
    *carried = false;
    if (!hasStoredSolution() || oldEnd <= 0 || modelFileState.modelSectionDirectory[slotResultArea] != oldEnd)
        return true;
    FILE* old = openFileStream(oldPath, "rb");
    if (!old) return true;
    int64_t size = 0;
    bool sound = true;
    if (!getFileSize(old, &size) && size > oldEnd) {
        sound = copyFileRange(old, target, oldEnd, oldEnd, size - oldEnd);
        *carried = sound;
    }
    fclose(old);
    return sound;
}

bool saveModelToPath(const char* path) {
    if (modelTransmuted) {
        showNotice("This model has been transmuted!  The file cannot be saved.");
        return false;
    }
    if (const char* what = unwritableModelData()) return refuseSaveOfUnwritableData(what);
    // The model's own file holds every stage, whatever an export wrote.
    stageRangeExport = false;
    // A model shown deformed is saved with its own coordinates.
    restoreNodeCoordinates();
    std::string target = resolveSaveTarget(path), backup;
    if (isMarkedReadOnly(target)) return refuseSaveOfReadOnlyFile();
    WorkFileMark mark;
    FILE* file = createWorkFile(target, backupFileName, &backup, &mark);
    if (!file) {
        showNotice("Failure while creating the temporary file!");
        return false;
    }
    int16_t keptModified = modelFileState.modelModifiedFlag;
    int16_t keptState = analysisSetup.solutionState, keptOtherState = analysisSetup.coupledSolutionState;
    // Results read from a file of an earlier result layout would be misread behind the
    // sections of a current file: such a model is saved without them, as a changed one is.
    bool olderResults = hasStoredSolution() && modelFileState.modelFileVersion < firstSummaryBlockVersion;
    if (modelFileState.modelModifiedFlag || olderResults) {
        modelFileState.modelModifiedFlag = 0;
        analysisSetup.solutionState = 1;
        if (analysisSettings.coupled) analysisSetup.coupledSolutionState = 1;
    }
    // The results stored may be the other session's: a save in either session keeps them.
    bool directorySetAside = !hasStoredSolution();
    if (directorySetAside) setAsideResultDirectory();
    int64_t oldEnd = modelFileState.modelSectionDirectory[slotResultArea];
    const int64_t keptAreaStart = resultArea.resultAreaStart, keptSecondArea = resultArea.fieldStepStructuralOffset;
    // Stored results are carried over as they lie in the old file: the sections before
    // them are written in that file's byte order, so that they stay readable. Whether
    // they can be carried is known only once the sections are written, so the order is
    // the old file's either way, and a save of a saved model gives the same bytes.
    bool keptOrder = writeOtherByteOrder;
    writeOtherByteOrder = modelFileState.modelFileByteSwap;
    // The directory, versions and marks of the file in use, for a save that does not land.
    const ModelFileState keptFile = modelFileState;
    const int32_t keptHeaderWord = resultArea.stepResultHeader[0], keptNodeCount = resultArea.storedResultNodeCount;
    modelFileHandle = file;
    bool sound = writeModelFile(true);
    modelFileHandle = nullptr;
    writeOtherByteOrder = keptOrder;
    // A coupled model's kept results name their own positions in the old file, both
    // sessions' sections ending short of them. Sections of the same layout that now end
    // past them (an edit that keeps the results made them longer) would leave them
    // behind: the save is refused and they stay in the file.
    const bool crowdedOut = sound && analysisSettings.coupled && hasStoredSolution() && oldEnd > 0 &&
                            keptFile.modelFileVersion == modelFileState.modelFileVersion &&
                            modelFileState.modelSectionDirectory[slotResultArea] > oldEnd;
    // Results come from the file the model was read from or last saved to: under a new
    // name that is the old file.
    std::string source = modelFilePath[0] ? resolveSaveTarget(modelFilePath) : target;
    bool carried = false;
    sound = sound && !crowdedOut && carryStoredResults(source.c_str(), file, oldEnd, &carried);
    // Results that stayed behind (the sections now end elsewhere, as a file whose light
    // record was shorter does) are not in the new file: the model must not go on reading
    // them from it. It is saved as a changed model is, without them.
    const bool resultsLeftBehind = sound && hasStoredSolution() && !carried;
    // A coupled run's structural area comes along behind the field area, or stays behind with it.
    if (!carried) resultArea.fieldStepStructuralOffset = 0;
    else if (keptSecondArea > 0 && analysisSettings.coupledPass != fieldPass) resultArea.resultAreaStart = keptSecondArea;
    if (resultsLeftBehind) {
        analysisSetup.solutionState = 1;
        if (analysisSettings.coupled) analysisSetup.coupledSolutionState = 1;
        if (!directorySetAside) setAsideResultDirectory();
    }
    // Under a new name the stored runs' own files follow, or its table would name files
    // that are not there and the runs would be lost on the next opening.
    if (sound && path != modelFilePath && modelFilePath[0]) sound = copyStageResultFiles(modelFilePath, path);
    sound = fflush(file) == 0 && sound;
    sound = fclose(file) == 0 && sound;
    // Only a complete backup, on the disk, takes the model file's place.
    if (sound) sound = replaceWithWorkFile(backup, mark, target);
    if (!sound) {
        discardWorkFile(backup, mark);
        modelFileState = keptFile;
        resultArea.stepResultHeader[0] = keptHeaderWord;
        resultArea.storedResultNodeCount = keptNodeCount;
        modelFileState.modelModifiedFlag = keptModified;
        analysisSetup.solutionState = keptState;
        analysisSetup.coupledSolutionState = keptOtherState;
        resultArea.resultAreaStart = keptAreaStart;
        resultArea.fieldStepStructuralOffset = keptSecondArea;
        // The old file still holds the results: the model keeps finding them there.
        if (directorySetAside || resultsLeftBehind) restoreResultDirectory();
        showNotice(crowdedOut ? resultsCrowdedOutMessage : "File error in saving the data!");
        return false;
    }
    // Save passes the model's own path: copying it onto itself would empty it.
    if (path != modelFilePath) snprintf(modelFilePath, sizeof modelFilePath, "%s", path);
    return true;
}

bool saveOrSaveAsModel() {
    if (modelFileName[0] && modelFilePath[0]) return saveModelToPath(modelFilePath);
    // Whoever asked for the save, the windows take the name the model was given.
    if (!saveModelAs()) return false;
    showModelUnderItsFile();
    return true;
}

// The name part of a path.
static const char* nameOfPath(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The Save As dialog over the model file types; false on Cancel.
static bool chooseSaveAsPath(const char* offered, std::string* chosen) {
    FileSpec record;
    prepareOpenFileRecord(&record);
    record.owner = mainFrameWindow;
    record.filter = modelFileFilter;
    record.filterIndex = 1;
    record.defaultExtension = "mtr";
    record.title = "Save As";
    record.flags = fileDialogAskOverwrite | fileDialogHideReadOnly;
    copyFilePathBounded(record.path, offered);
    bool accepted = getSaveFileName(&record);
    if (accepted) *chosen = record.path;
    releaseFileSpecBuffers(&record);
    return accepted && !chosen->empty();
}

void composeModelBasedFileName(const char* suffix, char* out, size_t capacity) {
    char base[256];
    snprintf(base, sizeof base, "%s", modelFileName[0] ? modelFileName : "untitled");
    if (char* dot = strchr(base, '.')) *dot = 0;
    snprintf(out, capacity, "%s%s", base, suffix);
}

bool saveModelAs() {
    if (modelTransmuted) {
        showNotice("This model has been transmuted!  The file cannot be saved.");
        return false;
    }
    char offered[300];
    composeModelBasedFileName(".mtr", offered, sizeof offered);
    std::string chosen;
    if (!chooseSaveAsPath(offered, &chosen)) return false;
    if (!saveModelToPath(chosen.c_str())) return false;
    snprintf(modelFileName, sizeof modelFileName, "%s", nameOfPath(chosen.c_str()));
    return true;
}

bool exportResultsReport() {
    char offered[300];
    composeModelBasedFileName(".txt", offered, sizeof offered);
    FileSpec chosen;
    // The file type's dialog asks for the items after the name; Cancel in either makes no file.
    if (!chooseSaveFileByType(textReportFileType, offered, &chosen)) return false;
    std::string path = chosen.path;
    releaseFileSpecBuffers(&chosen);
    return writeResultsTextReport(path.c_str());
}

bool saveGreenhouseAsStandardModel(void (*aroundWrite)(bool before)) {
    // The next save of the model itself takes a new release stamp.
    modelFileState.modelReleaseStamp = -1;
    char offered[300];
    composeModelBasedFileName(".mtr", offered, sizeof offered);
    std::string chosen;
    if (!chooseSaveAsPath(offered, &chosen)) return false;
    if (const char* what = unwritableModelData()) return refuseSaveOfUnwritableData(what);
    stageRangeExport = false;
    restoreNodeCoordinates();
    std::string target = resolveSaveTarget(chosen.c_str()), backup;
    if (isMarkedReadOnly(target)) return refuseSaveOfReadOnlyFile();
    WorkFileMark mark;
    FILE* file = createWorkFile(target, backupFileName, &backup, &mark);
    if (!file) {
        showNotice("Failure while creating the temporary file!");
        return false;
    }
    // The standard edition refuses files that carry another edition's word: the file is
    // written as that edition writes it, and without results, which stay in the model's
    // own file with the directory that finds them there.
    const ModelFileState keptFile = modelFileState;
    const int16_t keptModified = modelFileState.modelModifiedFlag, keptState = analysisSetup.solutionState,
                  keptOtherState = analysisSetup.coupledSolutionState;
    const ProductVariant keptVariant = productVariant;
    const bool keptOrder = writeOtherByteOrder;
    setAsideResultDirectory();
    analysisSetup.solutionState = analysisSetup.coupledSolutionState = 1;
    productVariant = variantStandard;
    writeOtherByteOrder = false;
    modelFileHandle = file;
    if (aroundWrite) aroundWrite(true);
    bool sound = writeModelFile(true);
    if (aroundWrite) aroundWrite(false);
    modelFileHandle = nullptr;
    productVariant = keptVariant;
    writeOtherByteOrder = keptOrder;
    restoreResultDirectory();
    modelFileState = keptFile;
    modelFileState.modelModifiedFlag = keptModified, analysisSetup.solutionState = keptState,
    analysisSetup.coupledSolutionState = keptOtherState;
    sound = fflush(file) == 0 && sound;
    sound = fclose(file) == 0 && sound;
    if (sound) sound = replaceWithWorkFile(backup, mark, target);
    if (!sound) {
        discardWorkFile(backup, mark);
        showNotice("File error in saving the data!");
    }
    return sound;
}

bool openModelFile(const char* path) {
    destroyTitleWindowQuietly();
    if (!replaceModelByFile(absolutePath(path), nameOfPath(path))) return false;
    modelFileState.modelModifiedFlag = 0;
    return true;
}

void initModelWriter() {
    resetModelFileState();
}
void resetModelFileCounters() {}
void resetModelFileMarks() {}
void applyGeotechnicalUnits() {}

void recordStartFolder() {
    if (!getcwd(startFolderPath, sizeof startFolderPath)) startFolderPath[0] = 0;
}

bool saveModelBeforeAnalysis() {
    if (!modelFilePath[0]) return false;
    if (const char* what = unwritableModelData()) return refuseSaveOfUnwritableData(what);
    stageRangeExport = false;
    restoreNodeCoordinates();
    std::string path;
    // The run's backup takes the model file's place: a read-only model is not run over.
    if (isMarkedReadOnly(resolveSaveTarget(modelFilePath))) return refuseSaveOfReadOnlyFile();
    FILE* file = createWorkFile(resolveSaveTarget(modelFilePath), analysisBackupFileName, &path,
                                &modelFileState.analysisWorkMark);
    if (!file) {
        showNotice("Failure while creating the temporary file!");
        return false;
    }
    int16_t keptModified = modelFileState.modelModifiedFlag;
    modelFileHandle = file;
    bool sound = writeModelFile(true);
    modelFileHandle = nullptr;
    sound = fclose(file) == 0 && sound;
    modelFileState.modelModifiedFlag = keptModified;
    if (!sound) {
        discardWorkFile(path, modelFileState.analysisWorkMark);
        showNotice("File error in saving the data!");
        return false;
    }
    snprintf(analysisResultPath, sizeof analysisResultPath, "%s", path.c_str());
    return true;
}

int32_t measureModelSectionsEnd() {
    FILE* scratch = std::tmpfile();
    if (!scratch) return 0;
    // A write aside: the directory, result header and marks the real one reads stay.
    const ModelFileState keptState = modelFileState;
    const int64_t keptStart = resultArea.resultAreaStart;
    const int32_t keptHeaderWord = resultArea.stepResultHeader[0];
    const int32_t keptNodeCount = resultArea.storedResultNodeCount;
    FILE* keptHandle = modelFileHandle;
    modelFileHandle = scratch;
    bool sound = writeModelFile(true);
    const int64_t end = sound ? modelFileState.modelSectionDirectory[slotResultArea] : 0;
    modelFileHandle = keptHandle;
    std::fclose(scratch);
    modelFileState = keptState;
    resultArea.resultAreaStart = keptStart;
    resultArea.stepResultHeader[0] = keptHeaderWord;
    resultArea.storedResultNodeCount = keptNodeCount;
    return end;
}

void commitModelAfterAnalysis(bool solved) {
    if (!analysisResultPath[0]) return;
    if (solved && replaceWithWorkFile(analysisResultPath, modelFileState.analysisWorkMark, resolveSaveTarget(modelFilePath)))
        modelFileState.modelModifiedFlag = 0;
    else discardWorkFile(analysisResultPath, modelFileState.analysisWorkMark);
    analysisResultPath[0] = 0;
}
