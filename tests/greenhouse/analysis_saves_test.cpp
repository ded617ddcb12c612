// The saves around a greenhouse analysis, with a stand-in for the run that appends its
// results to the work file: the commit puts the work file in the model file's place, a
// run without results leaves the model file as it was, and a refused exchange says so and
// leaves the old file byte for byte.
#include <gtest/gtest.h>

#include "greenhouse/analysis_saves.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_model_file.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "tests/greenhouse/house_bytes.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class AnalysisSaves : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quadrivel-analysis-saves-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        path = folder + "/house.kvm";
        resetGreenhouseDefinition();
        resetGreenhouseHouseSetup();
        clearModelTables();
        createDefaultMemberPropertySets();
        ASSERT_TRUE(saveGreenhouseModelFile(path.c_str()));
        before = bytesOf(path);
        ASSERT_FALSE(before.empty());
        keptModified = modelFileState.modelModifiedFlag;
        modelFileState.modelModifiedFlag = 1;
        analysisSetup.solutionState = 2;
    }
    void TearDown() override {
        modelFileState.modelModifiedFlag = keptModified;
        greenhouseAnalysisFiles() = GreenhouseAnalysisFiles{};
        clearModelTables();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // The stand-in run: its results appended to the work file.
    void runWithResults(const char* results) {
        FILE* f = openAnalysisWorkFileForResults();
        ASSERT_NE(f, nullptr);
        std::fputs(results, f);
        std::fclose(f);
        greenhouseAnalysisFiles().analysisResultsWritten = 1;
    }
    std::string folder, path;
    std::vector<uint8_t> before;
    int16_t keptModified = 0;
};

TEST_F(AnalysisSaves, TheWorkFileWithTheResultsTakesTheModelFilesPlace) {
    ASSERT_TRUE(saveGreenhouseModelBeforeAnalysis(path.c_str()));
    const std::string work = greenhouseAnalysisFiles().workPath;
    EXPECT_EQ(std::filesystem::path(work).parent_path(), std::filesystem::path(folder));
    EXPECT_EQ(withoutHouseSaveTime(bytesOf(work)), withoutHouseSaveTime(encodeGreenhouseModel()));
    EXPECT_EQ(modelFileState.modelModifiedFlag, 0);
    EXPECT_EQ(analysisSetup.solutionState, 1);
    EXPECT_EQ(bytesOf(path), before) << "the model file waits for the commit";
    runWithResults("results of the run");
    commitAnalysisModelFile();
    std::vector<uint8_t> expected = encodeGreenhouseModel();
    const std::string results = "results of the run";
    expected.insert(expected.end(), results.begin(), results.end());
    EXPECT_EQ(withoutHouseSaveTime(bytesOf(path)), withoutHouseSaveTime(expected));
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"house.kvm"}));
    EXPECT_EQ(modelFileState.modelModifiedFlag, 0);
}

TEST_F(AnalysisSaves, ARunWithoutResultsLeavesTheModelFileAndItsModifiedFlag) {
    ASSERT_TRUE(saveGreenhouseModelBeforeAnalysis(path.c_str()));
    commitAnalysisModelFile();
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"house.kvm"}));
    // No file yet: no work file, no run.
    EXPECT_FALSE(saveGreenhouseModelBeforeAnalysis(""));
    EXPECT_TRUE(greenhouseAnalysisFiles().workPath.empty());
}

// The work file's name taken by another file while the run went on: the exchange is
// refused with the notice, the model file stays byte for byte, the stranger is not removed.
TEST_F(AnalysisSaves, ARefusedExchangeSaysSoAndKeepsTheOldFile) {
    REQUIRE_WINDOW_SYSTEM();
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(saveGreenhouseModelBeforeAnalysis(path.c_str()));
    runWithResults("results");
    const std::string work = greenhouseAnalysisFiles().workPath;
    // Made while the work file still is there, so that it cannot take its inode.
    std::ofstream(work + ".other") << "another program's file";
    std::filesystem::rename(work + ".other", work);
    commitAnalysisModelFile();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text.find("File opening error 9!"), std::string::npos);
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_EQ(bytesOf(work).size(), std::string("another program's file").size());
    EXPECT_TRUE(greenhouseAnalysisFiles().workPath.empty());
}

}  // namespace
