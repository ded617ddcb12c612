// Fuzz target of the model file. Before every input a stored model with results is open,
// and it must be the same model whatever the inputs before left behind. An input that is
// refused must leave that model exactly as it was. An input that is
// accepted has every stored result item read, is saved over itself (results carried),
// read back and saved once more: the read-back must succeed and both saves must give
// the same bytes (apart from the save time, which every save renews).
#include "analysis/options/buckling_analysis_options.h"
#include "analysis/options/sequential_analysis_options.h"
#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/solve_command.h"
#include "model/analysis_kind.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_file_writer.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "platform/notices.h"
#include "tests/model/saved_bytes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <dirent.h>
#include <unistd.h>

namespace {

std::string folder, basePath, inputPath, checkPath;
std::string baseModelBytes;   // the open model as a save writes it
// Run options that a model file does not hold stay as the session left them: every
// input starts from the session of the first opening (an accepted file that holds them
// sets them, and the base model, which does not, would be written with them).
AnalysisSettings sessionSettings;
int32_t sessionSolver = 0;
SequentialProcessing sessionSequence;
int16_t sessionTrialModes = 0;

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void putBytes(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), (std::streamsize)size);
}

[[noreturn]] void fail(const char* what, size_t at = 0) {
    fprintf(stderr, "model file fuzzer: %s (byte %zu)\n", what, at);
    abort();
}

size_t firstDifference(const std::string& a, const std::string& b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) at++;
    return at;
}

// The open model as the writer puts it into a file.
std::string writtenModel() {
    FILE* file = fopen(checkPath.c_str(), "w+b");
    if (!file) fail("cannot create the check file");
    modelFileHandle = file;
    bool written = writeModelFile(true);
    modelFileHandle = nullptr;
    fclose(file);
    if (!written) fail("the open model could not be written");
    return withoutSaveTime(bytesOf(checkPath));
}

void openBaseModel() {
    if (!readModelFile(basePath.c_str())) fail("the base model is refused");
}

// Every stored item, all components at once and as the magnitudes the views show.
void readStoredResults() {
    for (int32_t item = 0; item < resultDirectoryCapacity; item++) {
        if (resultArea.resultDirectory[item] == 0) continue;
        int32_t count = 0;
        loadResultComponent(item, -1, 0, evaluateStoredComponent, &count);
        loadResultComponent(item, 0, 1, evaluateMagnitude, &count);
    }
}

std::string saveOverItself() {
    if (!saveModelToPath(inputPath.c_str())) fail("an accepted model could not be saved");
    return withoutSaveTime(bytesOf(inputPath));
}

void removeWorkFolder() {
    // The work files of saves carry the process in their names.
    if (DIR* listing = opendir(folder.c_str())) {
        while (dirent* entry = readdir(listing))
            if (entry->d_name[0] != '.') unlink((folder + "/" + entry->d_name).c_str());
        closedir(listing);
    }
    rmdir(folder.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    noticeSuppressionFlag = 1;
    initialiseModelObjects();
    // Memory-backed when the system has it: every save syncs its file.
    char pattern[64];
    snprintf(pattern, sizeof pattern, "%s/quadrivel-fuzz-XXXXXX", access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    if (!mkdtemp(pattern)) fail("cannot make a work folder");
    folder = pattern;
    atexit(removeWorkFolder);
    basePath = folder + "/base.mtr";
    inputPath = folder + "/input.mtr";
    checkPath = folder + "/check.mtr";
    std::string base = bytesOf(QUADRIVEL_TEST_DATA "/model-files/dam-with-results.mtr");
    putBytes(basePath, base.data(), base.size());
    sessionSettings = analysisSettings;
    sessionSolver = analysisSetup.solverKind;
    sessionSequence = analysisSetup.sequentialProcessing;
    sessionTrialModes = analysisSetup.bucklingTrialModes;
    openBaseModel();
    baseModelBytes = writtenModel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    analysisSettings = sessionSettings;
    analysisSetup.solverKind = sessionSolver;
    analysisSetup.sequentialProcessing = sessionSequence;
    analysisSetup.bucklingTrialModes = sessionTrialModes;
    openBaseModel();
    // A reader that keeps state of the model before shows here, not as a refused input.
    std::string opened = writtenModel();
    if (opened != baseModelBytes)
        fail("the base model opened differently after an earlier input", firstDifference(opened, baseModelBytes));
    putBytes(inputPath, data, size);
    if (!readModelFile(inputPath.c_str())) {
        std::string open = writtenModel();
        if (open != baseModelBytes) fail("a refused file changed the open model", firstDifference(open, baseModelBytes));
        return 0;
    }
    readStoredResults();
    // A coupled model's stored results keep their places in the file: sections that come
    // out longer than the file's (a view the file lacked) would run over them, and the save
    // is refused with its notice, the file kept as it was.
    const bool placedResults = analysisSettings.coupled && hasStoredSolution();
    const std::string before = bytesOf(inputPath);
    if (!saveModelToPath(inputPath.c_str())) {
        if (!placedResults) fail("an accepted model could not be saved");
        if (bytesOf(inputPath) != before) fail("a refused save changed the file");
        return 0;
    }
    std::string first = withoutSaveTime(bytesOf(inputPath));
    if (!readModelFile(inputPath.c_str())) fail("a saved model is refused on reading");
    std::string second = saveOverItself();
    if (first != second) fail("the second save differs from the first", firstDifference(first, second));
    return 0;
}
