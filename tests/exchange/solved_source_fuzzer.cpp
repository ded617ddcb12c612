// Fuzz target of the reader that takes results from another solved model file: the steps
// its catalogues offer and the values of every result group in them. A stored model with
// results stays open throughout, and whatever the input holds it must be left as it was:
// the same bytes when saved, the same table of stored runs and the same result directory.
// Values handed back come from the input, so there are never more than its words.
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_file_writer.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/stage_table.h"
#include "platform/notices.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

std::string folder, basePath, inputPath, checkPath;
std::string baseModelBytes;
StageRunTable baseRuns;
int64_t baseDirectory[resultDirectoryCapacity];

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void putBytes(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), (std::streamsize)size);
}

[[noreturn]] void fail(const char* what) {
    fprintf(stderr, "solved source fuzzer: %s\n", what);
    abort();
}

// The bytes of the open model as the writer puts it, without its save time.
std::string writtenModel() {
    FILE* file = fopen(checkPath.c_str(), "w+b");
    if (!file) fail("cannot create the check file");
    modelFileHandle = file;
    bool written = writeModelFile(true);
    modelFileHandle = nullptr;
    fclose(file);
    if (!written) fail("the open model could not be written");
    std::string bytes = bytesOf(checkPath);
    int64_t header = 0;
    if (bytes.size() >= 128) std::memcpy(&header, bytes.data() + 120, 8);
    size_t at = (size_t)header + 4 * modelSummaryWords + 8;
    if (header > 0 && at + 8 <= bytes.size()) std::memset(&bytes[at], 0, 8);
    return bytes;
}

void removeWorkFolder() {
    for (const std::string& path : {basePath, inputPath, checkPath}) unlink(path.c_str());
    rmdir(folder.c_str());
}

// Every group of one step; the values are the input's own.
void readEveryGroup(const SourceStep* step, bool seepage, size_t size) {
    for (int32_t group = 0; group < resultDirectoryCapacity; ++group) {
        std::vector<double> values;
        bool solved = false, located = true;
        bool read = readResultGroupOfModelFile(inputPath.c_str(), group, &values, &solved, seepage, step, &located);
        if (read && !solved) fail("values read from a file said to hold no results");
        if (values.size() * 4 > size) fail("more values than the file has words");
        if (!solved) return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    noticeSuppressionFlag = 1;
    initialiseModelObjects();
    char pattern[64];
    snprintf(pattern, sizeof pattern, "%s/quadrivel-source-XXXXXX", access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    if (!mkdtemp(pattern)) fail("cannot make a work folder");
    folder = pattern;
    atexit(removeWorkFolder);
    basePath = folder + "/base.mtr";
    inputPath = folder + "/input.mtr";
    checkPath = folder + "/check.mtr";
    std::string base = bytesOf(QUADRIVEL_TEST_DATA "/model-files/dam-with-results.mtr");
    putBytes(basePath, base.data(), base.size());
    if (!readModelFile(basePath.c_str())) fail("the base model is refused");
    baseModelBytes = writtenModel();
    baseRuns = stageTables.stageRunTable;
    std::memcpy(baseDirectory, resultArea.resultDirectory, sizeof baseDirectory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    putBytes(inputPath, data, size);
    for (bool seepage : {false, true}) {
        SourceStepCatalogue steps;
        bool solved = false;
        bool offered = readStepsOfModelFile(inputPath.c_str(), seepage, &steps, &solved);
        if (offered && !solved) fail("steps offered by a file said to hold no results");
        if (steps.stageCount != 0 && (int32_t)steps.stepCounts.size() != steps.stageCount)
            fail("a step count for each stage is missing");
        readEveryGroup(nullptr, seepage, size);
        if (!offered || steps.list < 0) continue;
        // The first and the last step of the first, a middle and the last stage.
        const int32_t stages = steps.list == stageStepList ? steps.stageCount : 1;
        for (int32_t stage : {0, stages / 2, stages - 1}) {
            if (stage < 0 || stage >= (int32_t)steps.stepCounts.size()) continue;
            const int32_t count = steps.list == stageStepList && !steps.stagesKeepSteps ? 1 : steps.stepCounts[(size_t)stage];
            for (int32_t step : {0, count - 1}) {
                if (step < 0) continue;
                SourceStep chosen{steps.list, steps.list == stageStepList ? stage : 0, step};
                readEveryGroup(&chosen, seepage, size);
            }
        }
    }
    if (std::memcmp(&stageTables.stageRunTable, &baseRuns, sizeof baseRuns) != 0)
        fail("the open model's table of stored runs changed");
    if (std::memcmp(resultArea.resultDirectory, baseDirectory, sizeof baseDirectory) != 0)
        fail("the open model's result directory changed");
    if (writtenModel() != baseModelBytes) fail("the open model changed");
    return 0;
}
