#include "analysis/drivers/analysis_control.h"
#include "model/result_groups.h"
#include "model/stage_run_table.h"
#include "model/stage_table.h"
#include "platform/file_primitives.h"
#include "results/result_items.h"
#include "tests/model/model_file_fixture.h"

#include "tests/support/test_support.h"

#include <cmath>
#include <unistd.h>

namespace {

class ResultArea : public ModelFileTest {
protected:
    // The model with a dynamic run of steps 1 to 10 stored every third step, a block of
    // three node components in doubles (one value not a number) and a block of element
    // values in floats.
    std::string writeSolvedModel(bool otherOrder) {
        buildModel();
        std::string file = path(otherOrder ? "solved-swapped.mtr" : "solved.mtr");
        writeOtherByteOrder = otherOrder;
        EXPECT_TRUE(writeTo(file));
        FILE* f = fopen(file.c_str(), "r+b");
        ResultStepList* dynamic = &resultArea.resultStepCatalogue[dynamicStepList];
        buildResultStepList(dynamic, 3, true, 0.1, 1, 10);
        for (int32_t i = 0; i < dynamic->count; i++) dynamic->offsets[i] = 1000 + i;
        dynamic->position = dynamic->count;
        EXPECT_TRUE(prepareResultOutput(f));
        std::memset(resultArea.resultDirectory, 0, sizeof resultArea.resultDirectory);
        EXPECT_TRUE(writeResultDirectoryAt(f, resultArea.resultBlocksStart));

        resultArea.resultDirectory[resultReactions] = resultArea.resultBlocksStart + 800;
        resultArea.resultValuesAsDoubles = 1;
        EXPECT_TRUE(writeResultBlockHeader(f, 3, modelTables.nodeCount, 1, resultAtNodes));
        EXPECT_TRUE(writeResultRangeTable(f, 3, false));
        reserveResultBuffer(3 * modelTables.nodeCount);
        for (int32_t c = 0; c < 3; c++)
            for (int32_t i = 0; i < modelTables.nodeCount; i++) {
                double v = c == 2 && i == 4 ? NAN : 100.0 * c + i - 6;
                resultValueBuffer.doubles[c * modelTables.nodeCount + i] = v;
                updateResultRange(c, v);
            }
        EXPECT_TRUE(writeResultValues(f, 3 * modelTables.nodeCount));
        EXPECT_TRUE(writeResultRangeTable(f, 3, true));

        resultArea.resultDirectory[resultPrincipalStressDirections] = (int32_t)ftell(f);
        resultArea.resultValuesAsDoubles = 0;
        reserveResultBuffer(5);
        EXPECT_TRUE(writeResultBlockHeader(f, 1, 5, 1, resultAtElements));
        EXPECT_TRUE(writeResultRangeTable(f, 1, false));
        for (int32_t i = 0; i < 5; i++) {
            resultValueBuffer.floats[i] = 0.5f * i;
            updateResultRange(0, 0.5 * i);
        }
        EXPECT_TRUE(writeResultValues(f, 5));
        EXPECT_TRUE(writeResultRangeTable(f, 1, true));
        // The header, one range pair and five floats.
        EXPECT_EQ(ftell(f) - resultArea.resultDirectory[resultPrincipalStressDirections], 40 + 16 + 20);

        EXPECT_TRUE(writeResultDirectoryAt(f, resultArea.resultBlocksStart));
        EXPECT_TRUE(finishResultOutput(f));
        fclose(f);
        writeOtherByteOrder = false;
        return file;
    }
};

TEST_F(ResultArea, StepsBlocksAndRangesReadBackInEitherByteOrder) {
    for (bool otherOrder : {false, true}) {
        SCOPED_TRACE(otherOrder ? "other byte order" : "machine byte order");
        std::string file = writeSolvedModel(otherOrder);
        int32_t nodes = modelTables.nodeCount;
        clearModelTables();
        for (ResultStepList& list : resultArea.resultStepCatalogue) resizeResultStepList(&list, 0);
        resetModelFileState();
        analysisSetup.solutionState = 1;
        ASSERT_TRUE(readModelFile(file.c_str()));
        EXPECT_EQ(analysisSetup.solutionState, 2);
        const ResultStepList& dynamic = resultArea.resultStepCatalogue[dynamicStepList];
        ASSERT_EQ(dynamic.count, 4);
        const int32_t steps[] = {1, 4, 7, 10};
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(dynamic.stepNumbers[i], steps[i]);
            EXPECT_NEAR(dynamic.stepValues[i], 0.1 * steps[i], 1e-12);
            EXPECT_EQ(dynamic.offsets[i], 1000 + i);
            EXPECT_EQ(dynamic.factors[i], 1.0);
        }
        EXPECT_EQ(resultArea.resultStepCatalogue[adaptiveStepList].count, 0);

        int32_t count = 0;
        ASSERT_TRUE(loadResultComponent(resultReactions, 1, 1, evaluateStoredComponent, &count));
        ASSERT_EQ(count, nodes);
        for (int32_t i = 0; i < nodes; i++) EXPECT_EQ(getResultValue(i), 100.0 + i - 6);
        EXPECT_EQ(currentResultLocation, resultAtNodes);
        // Ranges as lowest and highest; a NaN changes neither.
        EXPECT_EQ(resultRangeTable[0], -6);
        EXPECT_EQ(resultRangeTable[1], nodes - 7);
        EXPECT_EQ(resultRangeTable[4], 194);
        EXPECT_EQ(resultRangeTable[5], 200 + nodes - 7);

        ASSERT_TRUE(loadResultComponent(resultPrincipalStressDirections, -1, 0, evaluateStoredComponent, &count));
        EXPECT_EQ(count, 5);
        EXPECT_FALSE(resultArea.resultValuesAsDoubles);
        EXPECT_EQ(getResultValue(3), 1.5);
        EXPECT_EQ(currentResultLocation, resultAtElements);
    }
}

TEST_F(ResultArea, MissingItemsAndComponentsAreReportedOnce) {
    std::string file = writeSolvedModel(false);
    clearModelTables();
    ASSERT_TRUE(readModelFile(file.c_str()));
    AnsweredMessageBoxes boxes;
    int32_t count = 0;
    EXPECT_FALSE(isResultItemStored(resultPrincipalStrains));
    EXPECT_FALSE(isResultItemStored(resultPrincipalStrains));
    EXPECT_FALSE(isResultItemStored(100));
    EXPECT_FALSE(loadResultComponent(resultReactions, 3, 1, evaluateStoredComponent, &count));
    EXPECT_FALSE(loadResultComponent(resultReactions, 2, 2, evaluateStoredComponent, &count));
    ASSERT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(boxes.boxes()[0].text, "64 bit version data or invalid data pointer in output.");
    EXPECT_EQ(boxes.boxes()[1].text, "64 bit version data or invalid data pointer in output.");
    EXPECT_EQ(boxes.boxes()[2].text, "64 bit version data or invalid component specified.");
}

// A block whose count of values per object is far beyond the values it holds (the
// fuzzer found one): magnitudes are summed over the stored values only, so here they are
// 0 and come at once, not after 2^31 - 1 steps for every node.
TEST_F(ResultArea, MagnitudesStopWhereTheStoredValuesDo) {
    std::string file = writeSolvedModel(false);
    std::string bytes = bytesOf(file);
    size_t block = (size_t)resultArea.resultDirectory[resultPrincipalStressDirections];
    const int32_t objects = 0, perObject = INT32_MAX;
    std::memcpy(&bytes[block + 4], &objects, 4);
    std::memcpy(&bytes[block + 8], &perObject, 4);
    putBytes(file, bytes);
    clearModelTables();
    ASSERT_TRUE(readModelFile(file.c_str()));
    int32_t count = 0;
    ASSERT_TRUE(loadResultComponent(resultPrincipalStressDirections, 0, 1, evaluateMagnitude, &count));
    EXPECT_GT(count, 0);
    for (int32_t i = 0; i < count; i++) EXPECT_EQ(getResultValue(i), 0.0);
}

// Item lists that grew during the run (a solid model's shells found late) and no longer
// fit before the first step's results are left out, not written over them.
TEST_F(ResultArea, ListsThatOutgrewTheirRoomLeaveTheFirstStepWhole) {
    buildModel();
    std::string file = path("outgrown.mtr");
    ASSERT_TRUE(writeTo(file));
    FILE* f = fopen(file.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    shellsInSolidModel = 0;
    ASSERT_TRUE(prepareResultOutput(f));
    int64_t blocks = resultArea.resultBlocksStart;
    std::memset(resultArea.resultDirectory, 0, sizeof resultArea.resultDirectory);
    resultArea.resultDirectory[resultReactions] = blocks + 800;
    ASSERT_TRUE(writeResultDirectoryAt(f, blocks));
    fflush(f);
    std::string before = bytesOf(file).substr((size_t)blocks);
    shellsInSolidModel = 1;
    EXPECT_TRUE(finishResultOutput(f));
    shellsInSolidModel = 0;
    fclose(f);
    EXPECT_EQ(bytesOf(file).substr((size_t)blocks, before.size()), before);
    for (int32_t count : storedResultItemCounts) EXPECT_EQ(count, 0);
}

TEST_F(ResultArea, AreaWithoutTheMagicMeansNoResults) {
    std::string file = writeSolvedModel(false);
    std::string bytes = bytesOf(file);
    int64_t start = valueAt<int64_t>(bytes, 120 + 8 * 99);
    setValueAt<int32_t>(bytes, (size_t)start + 4 * 29, 12345);
    putBytes(file, bytes);
    clearModelTables();
    analysisSetup.solutionState = 2;
    ASSERT_TRUE(readModelFile(file.c_str()));
    EXPECT_EQ(analysisSetup.solutionState, 1);
    EXPECT_EQ(resultArea.resultDirectorySize, 0);
    EXPECT_EQ(resultArea.resultStepCatalogue[dynamicStepList].count, 0);
}

TEST_F(ResultArea, StepListsRecordEveryIntervalAndContinueARestart) {
    ResultStepList list = {};
    buildResultStepList(&list, 3, true, 1.0, 1, 10);
    ASSERT_EQ(list.count, 4);
    EXPECT_EQ(list.stepNumbers[1], 4);
    resizeResultStepList(&list, 2);   // a run that stopped after step 4
    buildResultStepList(&list, 3, true, 1.0, 6, 8);
    ASSERT_EQ(list.count, 4);
    const int32_t steps[] = {1, 4, 6, 8};
    const double values[] = {1, 4, 6, 8};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(list.stepNumbers[i], steps[i]);
        EXPECT_EQ(list.stepValues[i], values[i]);
    }
    resizeResultStepList(&list, 0);
}

// A stage list read over one of the same length takes the file's sub-lists and lets the
// old ones go (the leak checker of the sanitized run sees any it drops).
TEST_F(ResultArea, AStageListReadOverOneOfItsLengthReplacesItsSubLists) {
    auto stageList = [](int32_t firstStep) {
        ResultStepList list = {};
        resizeResultStepList(&list, 2);
        list.nested = allocateArray<ResultStepList>(2);
        for (int32_t s = 0; s < 2; ++s) {
            list.stepNumbers[s] = s;
            buildResultStepList(&list.nested[s], 1, true, 1.0, firstStep, firstStep + 2);
        }
        list.position = 2;
        return list;
    };
    ResultStepList stored = stageList(1);
    std::string file = path("stage-list.bin");
    FILE* f = fopen(file.c_str(), "w+b");
    ASSERT_TRUE(f);
    ASSERT_TRUE(writeResultStepList(f, &stored, true));
    // A result area goes on after its lists.
    const char after[64] = {};
    ASSERT_EQ(fwrite(after, 1, sizeof after, f), sizeof after);
    ResultStepList read = stageList(5);
    // Read as a file of this version in doubles is read.
    modelFileState.modelFileVersion = currentModelFileVersion;
    modelFileState.realsStoredAsDoubles = true;
    for (int pass = 0; pass < 2; ++pass) {
        rewind(f);
        ASSERT_TRUE(readStepCatalogue(f, &read, true));
        ASSERT_EQ(read.count, 2);
        ASSERT_TRUE(read.nested);
        for (int32_t s = 0; s < 2; ++s) {
            ASSERT_EQ(read.nested[s].count, 3);
            EXPECT_EQ(read.nested[s].stepNumbers[0], 1);
            EXPECT_EQ(read.nested[s].stepNumbers[2], 3);
        }
    }
    fclose(f);
    resizeResultStepList(&read, 0);
    resizeResultStepList(&stored, 0);
}

// The size check before a step list is read takes what the list holds, to the byte: a
// list that ends the file reads, one cut by a byte is refused with nothing kept.
TEST_F(ResultArea, AStepListEndingTheFileReadsAndOneCutShortIsRefused) {
    ResultStepList stored = {};
    buildResultStepList(&stored, 1, true, 0.5, 1, 4);
    stored.position = stored.count;
    modelFileState.modelFileVersion = currentModelFileVersion;
    modelFileState.realsStoredAsDoubles = true;
    for (int cut : {0, 1}) {
        SCOPED_TRACE(cut);
        std::string file = path("step-list-end.bin");
        FILE* f = fopen(file.c_str(), "w+b");
        ASSERT_TRUE(f);
        ASSERT_TRUE(writeResultStepList(f, &stored, false));
        fflush(f);
        long size = ftell(f);
        ASSERT_EQ(ftruncate(fileno(f), size - cut), 0);
        rewind(f);
        ResultStepList read = {};
        EXPECT_EQ(readStepCatalogue(f, &read, false), cut == 0);
        if (cut == 0) {
            ASSERT_EQ(read.count, 4);
            EXPECT_EQ(read.stepNumbers[3], 4);
            EXPECT_DOUBLE_EQ(read.stepValues[3], 2.0);
        } else {
            EXPECT_EQ(read.count, 0);
        }
        fclose(f);
        resizeResultStepList(&read, 0);
    }
    resizeResultStepList(&stored, 0);
}

// A run's later steps may stand past 2 GiB and past 4 GiB: their places in the step list,
// the directory and the end record's place in the run table come back whole. The gap
// before them is a hole in a sparse file, the bytes written a few kilobytes.
TEST_F(ResultArea, StepsStoredPastFourGigabytesReadBackAtTheirPlaces) {
    buildModel();
    std::string file = path("far-steps.mtr");
    ASSERT_TRUE(writeTo(file));
    FILE* f = fopen(file.c_str(), "r+b");
    ASSERT_TRUE(f);
    const int64_t far = (int64_t{1} << 32) + 4096 + 8;
    ResultStepList* dynamic = &resultArea.resultStepCatalogue[dynamicStepList];
    buildResultStepList(dynamic, 1, true, 0.1, 1, 2);
    dynamic->position = dynamic->count;
    stageTables.stageRunTable.entries[0].recordOffset = far + 3;
    ASSERT_TRUE(prepareResultOutput(f));
    dynamic->offsets[0] = resultArea.resultBlocksStart;
    dynamic->offsets[1] = far;
    std::memset(resultArea.resultDirectory, 0, sizeof resultArea.resultDirectory);
    ASSERT_TRUE(writeResultDirectoryAt(f, resultArea.resultBlocksStart));

    const int64_t blockAt = far + 8 * resultDirectoryCapacity;
    ASSERT_TRUE(writeResultDirectoryAt(f, far));
    resultArea.resultDirectory[resultReactions] = blockAt;
    resultArea.resultValuesAsDoubles = 1;
    const int32_t n = modelTables.nodeCount;
    ASSERT_TRUE(writeResultBlockHeader(f, 1, n, 1, resultAtNodes));
    ASSERT_TRUE(writeResultRangeTable(f, 1, false));
    reserveResultBuffer(n);
    for (int32_t i = 0; i < n; i++) {
        resultValueBuffer.doubles[i] = 0.25 * i - 1.0;
        updateResultRange(0, 0.25 * i - 1.0);
    }
    ASSERT_TRUE(writeResultValues(f, n));
    ASSERT_TRUE(writeResultRangeTable(f, 1, true));
    const int64_t end = fileStreamPosition(f);
    resultArea.resultDirectory[resultDirectoryCapacity - 1] = end;
    ASSERT_TRUE(writeResultDirectoryAt(f, far));
    ASSERT_TRUE(finishResultOutput(f));
    fclose(f);

    clearModelTables();
    for (ResultStepList& list : resultArea.resultStepCatalogue) resizeResultStepList(&list, 0);
    resetStageTable();
    resetModelFileState();
    const bool read = readModelFile(file.c_str());
    const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
    const bool whole = read && steps.count == 2 && steps.offsets[1] == far;
    EXPECT_TRUE(read);
    ASSERT_EQ(steps.count, 2);
    EXPECT_EQ(steps.offsets[1], far);
    EXPECT_EQ(stageTables.stageRunTable.entries[0].recordOffset, far + 3);

    f = fopen(file.c_str(), "rb");
    ASSERT_TRUE(f);
    if (whole) {
        EXPECT_TRUE(readResultDirectory(f, steps.offsets[1]));
        EXPECT_EQ(resultArea.resultDirectory[resultReactions], blockAt);
        EXPECT_EQ(resultArea.resultDirectory[resultDirectoryCapacity - 1], end);
        int32_t header[resultBlockHeaderWords];
        const int64_t values = readResultBlockHeader(f, resultArea.resultDirectory[resultReactions], header);
        EXPECT_EQ(values, blockAt + 4 * resultBlockHeaderWords + 16);
        EXPECT_EQ(header[1], n);
        EXPECT_EQ(resultRangeTable[0], -1.0);
        EXPECT_EQ(resultRangeTable[1], 0.25 * (n - 1) - 1.0);
        seekFileFromStart(f, values);
        ASSERT_EQ(readResultValues(f, n), 0);
        for (int32_t i = 0; i < n; i++) EXPECT_EQ(getResultValue(i), 0.25 * i - 1.0);
        EXPECT_EQ(resultReadPosition, end);
    }
    fclose(f);
    std::remove(file.c_str());
}

// Files of the versions before 8-byte offsets keep a step's place and a directory's
// entries in 4 bytes; the wider lists read them as they were.
TEST_F(ResultArea, FourByteOffsetsOfEarlierFilesStillRead) {
    std::string file = path("narrow.bin");
    FILE* f = fopen(file.c_str(), "w+b");
    ASSERT_TRUE(f);
    // A step list of two steps as version 215 wrote it: count, stored count, offsets,
    // numbers, values, increments, factors, flags.
    const int32_t words[] = {2, 2, 5000, 2147483000, 3, 9};
    const double reals[] = {0.5, 1.5, 0.5, 0.5, 1.0, 1.0};
    const int16_t flags[] = {1, 1};
    fwrite(words, 4, 6, f);
    fwrite(reals, 8, 6, f);
    fwrite(flags, 2, 2, f);
    // A directory of three entries as version 213 wrote it.
    const int32_t directory[] = {7000, 0, 2147483000};
    fwrite(directory, 4, 3, f);
    fflush(f);
    rewind(f);
    modelFileState.realsStoredAsDoubles = true;
    modelFileState.modelFileVersion = 215;
    ResultStepList read = {};
    ASSERT_TRUE(readStepCatalogue(f, &read, false));
    ASSERT_EQ(read.count, 2);
    EXPECT_EQ(read.offsets[0], 5000);
    EXPECT_EQ(read.offsets[1], 2147483000);
    EXPECT_EQ(read.stepNumbers[1], 9);
    EXPECT_EQ(read.stepValues[1], 1.5);
    modelFileState.modelFileVersion = 213;
    int64_t entries[3] = {-1, -1, -1};
    ASSERT_TRUE(readDirectoryEntries(f, entries, 3));
    EXPECT_EQ(entries[0], 7000);
    EXPECT_EQ(entries[1], 0);
    EXPECT_EQ(entries[2], 2147483000);
    fclose(f);
    resizeResultStepList(&read, 0);
    modelFileState.modelFileVersion = currentModelFileVersion;
}

}  // namespace
