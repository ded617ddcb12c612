// The bookkeeping of runs processed in several sessions: the names of the stage result
// files, the start points the options dialog offers, the entry a run writes into, and
// the check of the stored runs against their files when a model is opened.
#include <gtest/gtest.h>

#include "analysis/options/sequential_analysis_options.h"
#include "analysis/drivers/stage_result_files.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_reader.h"
#include "model/stage_run_table.h"
#include "model/stage_table.h"
#include "tests/analysis/field_models.h"
#include "analysis/drivers/solve_command.h"
#include "results/result_windows.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class StageResultFiles : public ::testing::Test {
protected:
    AnalysisSettings keptSettings = analysisSettings;
    int16_t keptStages = stageTables.stageCount;
    std::string folder;
    void SetUp() override {
        folder = testSettingsFolder() + "/stage-result-files";
        std::filesystem::create_directories(folder);
        snprintf(modelFilePath, sizeof modelFilePath, "%s/beam.final.mtr", folder.c_str());
        resetStageTable();
        analysisSetup.sequentialProcessing = SequentialProcessing{};
    }
    void TearDown() override {
        analysisSettings = keptSettings;
        stageTables.stageCount = keptStages;
        modelFilePath[0] = 0;
        resetStageTable();
        analysisSetup.sequentialProcessing = SequentialProcessing{};
    }
    static void storeRun(int16_t i, int16_t first, int16_t last, int16_t ownFile = 0, int32_t record = 0) {
        StageRunEntry& e = stageTables.stageRunTable.entries[i];
        e.firstStage = first, e.lastStage = last, e.ownFile = ownFile, e.recordOffset = record;
        stageTables.stageRunTable.stageRunCount = (int16_t)(i + 1);
    }
    std::string pathOf(const char* name) const { return folder + "/" + name; }
    // A stage result file with the record magic at the offset.
    void writeRecordFile(const char* name, int32_t offset, uint32_t magic) const {
        FILE* file = fopen(pathOf(name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::vector<uint8_t> bytes((size_t)offset + 16, 0);
        std::memcpy(&bytes[offset], &magic, 4);
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
};

TEST_F(StageResultFiles, NamesFollowTheModelUpToItsFirstDotAndTheFamily) {
    struct Case {
        int16_t family;
        uint8_t coupled;
        int32_t entry;
        const char* name;
    } cases[] = {
        {analysisStructural, 0, 1, "beam.s1"}, {analysisStructural, 0, 2, "beam.s2"},
        {analysisHeat, 0, 1, "beam.f1"},       {analysisSeepage, 0, 3, "beam.f3"},
        {analysisStructural, 1, 1, "beam.f1"}, {analysisStructural, 0, -1, "beam.final.mtr"},
    };
    for (const Case& c : cases) {
        analysisSettings.analysisFamily = c.family;
        analysisSettings.coupled = c.coupled;
        char name[300], path[1400];
        makeStageResultFileName(c.entry, name, sizeof name);
        EXPECT_STREQ(name, c.name) << c.entry;
        makeStageResultFilePath(c.entry, path, sizeof path);
        EXPECT_EQ(std::string(path), pathOf(c.name));
    }
}

TEST_F(StageResultFiles, TheStartPointsAreTheStoredRunsStartsAndThePointAfterTheLast) {
    struct Case {
        int16_t stages;               // 0: a dynamic run, without an upper bound
        std::vector<int16_t> ends;    // last stages of the stored runs
        std::vector<int16_t> points;
    } cases[] = {
        {12, {}, {0}},
        {12, {4, 7, 9}, {0, 5, 8, 10}},
        {10, {4, 7, 9}, {0, 5, 8}},
        {0, {299}, {0, 300}},
    };
    for (const Case& c : cases) {
        resetStageTable();
        analysisSettings.staged = c.stages > 0;
        stageTables.stageCount = c.stages;
        int16_t first = 0;
        for (size_t i = 0; i < c.ends.size(); ++i) {
            storeRun((int16_t)i, first, c.ends[i]);
            first = (int16_t)(c.ends[i] + 1);
        }
        buildRestartPointList();
        const SequentialProcessing& q = analysisSetup.sequentialProcessing;
        std::vector<int16_t> points(q.restartPoints, q.restartPoints + q.restartPointCount);
        EXPECT_EQ(points, c.points) << c.stages << " stages, " << c.ends.size() << " runs";
    }
}

TEST_F(StageResultFiles, TheOutputModeChoosesTheEntryAContinuingRunWritesInto) {
    struct Case {
        uint8_t continuation;
        int16_t mode;
        int16_t current, count, ownFile;   // of the entry written into
    } cases[] = {
        {1, outputAppend, 0, 1, 0},    // appended to the run that ended before the start
        {1, outputNewFile, 1, 2, 1},   // a new entry with its own file
        {0, outputNewFile, 0, 1, 1},   // from the start into a file of its own
        {0, outputAppend, 0, 1, 0},
    };
    analysisSettings.staged = 1;
    stageTables.stageCount = 12;
    for (const Case& c : cases) {
        resetStageTable();
        storeRun(0, 0, 4);
        buildRestartPointList();
        analysisSetup.sequentialProcessing.continuation = c.continuation;
        analysisSetup.sequentialProcessing.startStage = c.continuation ? 5 : 0;
        analysisSetup.sequentialProcessing.outputMode = c.mode;
        setStageRestartPoint();
        EXPECT_EQ(stageTables.stageRunTable.currentStageRun, c.current) << int(c.continuation) << " " << c.mode;
        EXPECT_EQ(stageTables.stageRunTable.stageRunCount, c.count);
        EXPECT_EQ(stageTables.stageRunTable.entries[c.current].ownFile, c.ownFile);
    }
}

TEST_F(StageResultFiles, OpeningAModelEndsTheTableBeforeARunWhoseFileIsGone) {
    analysisSettings.staged = 0;
    analysisSettings.dynamic = 1;
    analysisSettings.analysisFamily = analysisStructural;
    analysisSettings.structuralKind = elementPlaneStress;
    resolveAnalysisKind();
    ASSERT_TRUE(isDynamicStructural());
    struct Case {
        const char* what;
        bool secondFile;
        uint32_t secondMagic;
        int16_t count;
        std::vector<std::string> notices;
    } cases[] = {
        {"both files sound", true, restartRecordMagic, 2, {}},
        {"second file deleted", false, 0, 1, {"The file  \"beam.s1\". has been re-initialized."}},
        {"second record damaged", true, 0x12345678u, 1, {"The file  \"beam.s1\". has been re-initialized."}},
    };
    for (const Case& c : cases) {
        writeRecordFile("beam.s0", 40, restartRecordMagic);
        std::filesystem::remove(pathOf("beam.s1"));
        if (c.secondFile) writeRecordFile("beam.s1", 24, c.secondMagic);
        resetStageTable();
        storeRun(0, 0, 99, 1, 40);
        storeRun(1, 100, 199, 1, 24);
        saveOrRestoreStageTable(0, false);
        AnsweredMessageBoxes boxes;
        validateStageFiles();
        std::vector<std::string> notices;
        for (const RecordedBox& box : boxes.boxes()) notices.push_back(box.text);
        EXPECT_EQ(notices, c.notices) << c.what;
        EXPECT_EQ(stageTables.stageRunTable.stageRunCount, c.count) << c.what;
        EXPECT_EQ(stageTables.stageRunTable.entries[1].lastStage, c.count == 2 ? 199 : -1) << c.what;
        // A missing file is made again, empty, as it is opened.
        EXPECT_TRUE(std::filesystem::exists(pathOf("beam.s1"))) << c.what;
    }
}

}  // namespace

namespace {

class TransientFieldRecord : public FieldModel {
protected:
    void TearDown() override {
        analysisSetup.sequentialProcessing = SequentialProcessing{};
        FieldModel::TearDown();
    }
    // Each stored step's number, time and the heads of the nodes.
    struct Kept {
        std::vector<int32_t> steps;
        std::vector<double> times;
        std::vector<std::vector<double>> heads;
    };
    static Kept keptSteps(const std::vector<Node*>& nodes) {
        Kept kept;
        const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
        for (int32_t k = 0; k < list.count; ++k) {
            EXPECT_TRUE(loadResultStep(transientStepList, k)) << k;
            kept.steps.push_back(list.stepNumbers[k]);
            kept.times.push_back(list.stepValues[k]);
            std::vector<double> heads;
            for (const Node* n : nodes) heads.push_back(value(n));
            kept.heads.push_back(heads);
        }
        return kept;
    }
    // Session over steps first to last (counted from 0) of a run processed in several.
    static void runSession(int16_t first, int16_t last) {
        analysisSetup.sequentialProcessing.continuation = 1;
        analysisSetup.sequentialProcessing.startStage = first;
        analysisSetup.sequentialProcessing.endStage = last;
        timeStepCount = (int16_t)(last + 1);
        runSolveCommand();
    }
    // A confined layer 2 long (k 1e-4, storage 1e-3) stepped by 1 over 8 steps: once whole,
    // and again in two sessions, the second continued from the first's end; the two
    // sessions' heads and times are the whole run's at every step.
    void expectTwoSessionsToGoOnAsOneWholeRun(const Grid& g) {
        initialTimeStep = 1.0;
        timeIncrementFactor = 1.0;
        outputStepInterval = 1;
        timeStepCount = 8;
        std::vector<Node*> nodes;
        for (Node* n : g.at)
            if (n) nodes.push_back(n);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        Kept whole = keptSteps(nodes);
        ASSERT_EQ(whole.steps, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
        // The heads move from step to step, so a session that started from other heads shows.
        EXPECT_GT(std::fabs(whole.heads[5][2] - whole.heads[4][2]), 1e-3);   // x = 1
        runSession(0, 3);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(stageTables.stageRunTable.entries[0].lastStage, 3);
        runSession(4, 7);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(stageTables.stageRunTable.entries[0].lastStage, 7);
        Kept both = keptSteps(nodes);
        ASSERT_EQ(both.steps, whole.steps);
        for (size_t k = 0; k < both.steps.size(); ++k) {
            EXPECT_NEAR(both.times[k], whole.times[k], 1e-12) << k;
            for (size_t i = 0; i < nodes.size(); ++i) EXPECT_NEAR(both.heads[k][i], whole.heads[k][i], 1e-10) << k;
        }
    }
    Grid layer() {
        useFieldKind(elementPlaneSeepage);
        analysisSettings.transient = 1;
        return grid(fieldMaterial(elementPlaneSeepage, 1e-4, 1e-3), 4, 2, 0.0, 2.0, 0.0, 1.0);
    }
};

// A transient seepage run of its own ends with its record: the stored run covers its
// steps, its record stands at the recorded offset of the model file, and opening the
// model again keeps the run without a notice.
TEST_F(TransientFieldRecord, ATransientSeepageRunKeepsItsEndRecordInTheModelFile) {
    transientSeepageStrip();
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const StageRunEntry& run = stageTables.stageRunTable.entries[0];
    EXPECT_EQ(run.ownFile, 0);
    EXPECT_EQ(run.firstStage, 0);
    EXPECT_EQ(run.lastStage, 2);
    ASSERT_GT(run.recordOffset, 0);
    FILE* file = fopen(path().c_str(), "rb");
    ASSERT_NE(file, nullptr);
    uint32_t magic = 0;
    fseek(file, run.recordOffset, SEEK_SET);
    EXPECT_EQ(fread(&magic, 4, 1, file), 1u);
    fclose(file);
    EXPECT_EQ(magic, restartRecordMagic);
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(readModelFile(path().c_str()));
    validateStageFiles();
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(stageTables.stageRunTable.entries[0].lastStage, 2);
}

// From initial heads of 2 with the left end held at 4: step 0 steps from the initial heads.
TEST_F(TransientFieldRecord, ASecondSeepageSessionFromInitialHeadsGoesOnAsOneWholeRun) {
    Grid g = layer();
    edgeWith(g.side(3), appendFieldConditionSet(0, seepageConfinedHead, 4.0));
    edgeWith(g.side(1), appendFieldConditionSet(0, seepageConfinedHead, 2.0));
    g.mesh->fieldSetB = appendFieldConditionSet(1, seepageConfinedHead, 2.0);
    expectTwoSessionsToGoOnAsOneWholeRun(g);
}

// From a steady start, the left head rising from 2 to 4 over ten time units: step 0
// spends no time, and the series is read at the continued steps' own times.
TEST_F(TransientFieldRecord, ASecondSeepageSessionUnderARisingHeadGoesOnAsOneWholeRun) {
    Grid g = layer();
    FieldConditionSet* rising = appendFieldConditionSet(0, seepageConfinedHead, 2.0);
    const double times[2] = {0.0, 10.0}, values[2][2] = {{2.0, 0.0}, {4.0, 0.0}};
    setFieldConditionSeries(rising, 2, times, values);
    edgeWith(g.side(3), rising);
    edgeWith(g.side(1), appendFieldConditionSet(0, seepageConfinedHead, 2.0));
    expectTwoSessionsToGoOnAsOneWholeRun(g);
}

// Saved to multiple files of 3 steps: the 8 steps go to three stored runs (0-2, 3-5, 6-7),
// each with its own file and end record, whose heads are the whole run's; a session from
// the first part's end, saved to a new file, is the whole run again.
TEST_F(TransientFieldRecord, ASeepageRunSavedToMultipleFilesSplitsIntoPartsThatGoOnAsOneWholeRun) {
    Grid g = layer();
    edgeWith(g.side(3), appendFieldConditionSet(0, seepageConfinedHead, 4.0));
    edgeWith(g.side(1), appendFieldConditionSet(0, seepageConfinedHead, 2.0));
    g.mesh->fieldSetB = appendFieldConditionSet(1, seepageConfinedHead, 2.0);
    initialTimeStep = 1.0;
    timeIncrementFactor = 1.0;
    outputStepInterval = 1;
    timeStepCount = 8;
    std::vector<Node*> nodes;
    for (Node* n : g.at)
        if (n) nodes.push_back(n);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    Kept whole = keptSteps(nodes);
    ASSERT_EQ(whole.steps, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    analysisSetup.sequentialProcessing.outputMode = outputMultipleFiles;
    analysisSetup.sequentialProcessing.stagesPerFile = 3;
    runSession(0, 7);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const StageRunTable& t = stageTables.stageRunTable;
    ASSERT_EQ(t.stageRunCount, 3);
    const int16_t first[] = {0, 3, 6}, last[] = {2, 5, 7};
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(t.entries[n].ownFile, 1) << n;
        EXPECT_EQ(t.entries[n].firstStage, first[n]) << n;
        EXPECT_EQ(t.entries[n].lastStage, last[n]) << n;
        EXPECT_GT(t.entries[n].recordOffset, 0) << n;
    }
    auto expectWhole = [&](const Kept& kept) {
        ASSERT_EQ(kept.steps, whole.steps);
        for (size_t k = 0; k < kept.steps.size(); ++k) {
            EXPECT_NEAR(kept.times[k], whole.times[k], 1e-12) << k;
            for (size_t i = 0; i < nodes.size(); ++i) EXPECT_NEAR(kept.heads[k][i], whole.heads[k][i], 1e-10) << k;
        }
    };
    expectWhole(keptSteps(nodes));
    analysisSetup.sequentialProcessing.outputMode = outputNewFile;
    runSession(3, 7);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(t.stageRunCount, 2);
    EXPECT_EQ(t.entries[1].firstStage, 3);
    EXPECT_EQ(t.entries[1].lastStage, 7);
    expectWhole(keptSteps(nodes));
}

}  // namespace
