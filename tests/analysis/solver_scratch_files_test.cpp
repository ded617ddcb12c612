// The ".mtx" element records and the ".fro" kept matrix: layout, offsets, stamps and
// what a refused disk check leaves behind.
#include <gtest/gtest.h>

#include "analysis/options/solution_status_window.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "shell/analysis_menus.h"
#include "shell/preferences.h"
#include "tests/analysis/solver_test_systems.h"
#include "tests/support/test_support.h"

#include <sys/stat.h>

#include <numeric>

namespace {

int64_t fileSize(const char* extension) {
    struct stat info;
    return stat(getSolverScratchFilePath(extension), &info) == 0 ? (int64_t)info.st_size : -1;
}

// Two elements: a 4-node plane element (8 DOFs, 36 packed values) and a bar.
TestSystem twoElements() {
    TestSystem s;
    for (int n = 0; n < 5; ++n) s.addNode(2);
    std::vector<double> plane(64);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) plane[i * 8 + j] = i == j ? 10.0 + i : 0.1 * (i + j);
    s.addElement({0, 1, 2, 3}, 2, 2, plane);
    double a[2] = {0, 0}, b[2] = {1, 1};
    s.addBar(3, 4, a, b, 5.0);
    return s;
}

class SolverScratchFiles : public testing::Test {
protected:
    void SetUp() override {
        setDefaultSolverPreferences();
        solveState.silentSolveFlag = solveState.reuseDecomposedMatrix = 0;
        scratchFilesInUse = 1;
        setSolverScratchFileBase((testSettingsFolder() + "/scratch-model").c_str());
        ASSERT_TRUE(createSolverScratchFiles());
        system = twoElements();
        system.install();
    }
    void TearDown() override {
        deleteSolverScratchFiles();
        setDefaultSolverPreferences();
        freeDiskSpaceReader = savedReader;
        solveState.silentSolveFlag = 0;
    }
    TestSystem system;
    FreeDiskSpaceReader savedReader = freeDiskSpaceReader;
};

TEST_F(SolverScratchFiles, RecordsFollowEachOtherAfterTheStamp) {
    beginElementMatrixRecords(2);
    EXPECT_EQ(fileSize(".mtx"), 4);
    std::vector<double> recovery = {1.5, -2.5, 3.5};
    writeElementMatrixRecord(0, 0, nullptr, 36, system.packed[0].data());
    writeElementMatrixRecord(1, 3, recovery.data(), 10, system.packed[1].data());
    fflush(elementMatrixFile);
    // Without recovery values a record is two 32-bit counts and the stiffness.
    EXPECT_EQ(getElementRecordOffset(0), 4);
    EXPECT_EQ(getElementStiffnessOffset(0), 8);
    EXPECT_EQ(getElementRecordOffset(1), 4 + 4 + 4 + 36 * 8);
    EXPECT_EQ(getElementStiffnessOffset(1), getElementRecordOffset(1) + 4 + 3 * 8);
    EXPECT_EQ(fileSize(".mtx"), getElementStiffnessOffset(1) + 4 + 10 * 8);

    std::vector<double> read(36, 0.0);
    loadElementStiffness(0, read.data());
    EXPECT_EQ(read, system.packed[0]);
    ASSERT_EQ(readElementMatrixRecord(1), 3);
    EXPECT_EQ(std::vector<double>(recoveryWorkArray, recoveryWorkArray + 3), recovery);
    EXPECT_EQ(readElementMatrixRecord(0), 0);
}

// Appends skip the seek to the end while the stream stands there; a read in between
// leaves it inside an earlier record, which the next record must not overwrite.
TEST_F(SolverScratchFiles, ARecordWrittenAfterAReadGoesToTheEndOfTheFile) {
    beginElementMatrixRecords(2);
    std::vector<double> recovery = {1.5, -2.5, 3.5};
    writeElementMatrixRecord(0, 3, recovery.data(), 36, system.packed[0].data());
    ASSERT_EQ(readElementMatrixRecord(0), 3);   // the stream now stands before element 0's stiffness
    writeElementMatrixRecord(1, 0, nullptr, 10, system.packed[1].data());
    fflush(elementMatrixFile);
    EXPECT_EQ(getElementRecordOffset(1), 4 + 4 + 3 * 8 + 4 + 36 * 8);
    EXPECT_EQ(fileSize(".mtx"), getElementStiffnessOffset(1) + 4 + 10 * 8);
    std::vector<double> first(36, 0.0), second(10, 0.0);
    loadElementStiffness(0, first.data());
    loadElementStiffness(1, second.data());
    EXPECT_EQ(first, system.packed[0]);
    EXPECT_EQ(second, system.packed[1]);
}

TEST_F(SolverScratchFiles, ElementWithoutRecordIsComputedAgain) {
    beginElementMatrixRecords(2);
    std::vector<double> read(10, 0.0);
    loadElementStiffness(1, read.data());
    EXPECT_EQ(read, system.packed[1]);
    EXPECT_EQ(readElementMatrixRecord(1), -1);
}

TEST_F(SolverScratchFiles, RefusedDiskCheckWritesNothing) {
    solverPreferences.checkDiskSpace = 1;
    freeDiskSpaceReader = [] { return 0.0; };
    solveState.silentSolveFlag = 1;   // no dialog can be answered: the check refuses at once
    beginElementMatrixRecords(2);
    writeElementMatrixRecord(0, 0, nullptr, 36, system.packed[0].data());
    fflush(elementMatrixFile);
    EXPECT_EQ(solverRunStatus.diskWriteAllowed, 0);
    EXPECT_EQ(fileSize(".mtx"), 4);
    EXPECT_EQ(getElementRecordOffset(0), 4);   // past the last byte written
    EXPECT_EQ(getElementStiffnessOffset(0), 4);
}

// A program without the Solution Status window (a bench, say) has no disk check and
// nobody to ask: the records are written, and the end reports show nothing.
TEST_F(SolverScratchFiles, WithoutTheWindowHooksRecordsAreWrittenAndNoReportIsShown) {
    const SolverWindowHooks* program = installSolverWindowHooks(nullptr);
    solverPreferences.checkDiskSpace = 1;
    freeDiskSpaceReader = [] { return 0.0; };
    AnsweredMessageBoxes boxes;
    beginElementMatrixRecords(2);
    writeElementMatrixRecord(0, 0, nullptr, 36, system.packed[0].data());
    fflush(elementMatrixFile);
    showRunEndReport(statusStopped);
    showRunEndReport(statusIllConditioned);
    installSolverWindowHooks(program);
    EXPECT_NE(program, nullptr);   // the tests' start-up installs the window's hooks
    EXPECT_EQ(solverRunStatus.diskWriteAllowed, 1);
    EXPECT_EQ(fileSize(".mtx"), 4 + 4 + 4 + 36 * 8);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(SolverScratchFiles, MismatchedStampRefusesTheFiles) {
    uint32_t stamp = solveStamp;
    closeSolverScratchFiles();
    EXPECT_TRUE(openSolverScratchFiles());
    closeSolverScratchFiles();
    solveStamp = stamp + 1;
    EXPECT_FALSE(openSolverScratchFiles());
    EXPECT_EQ(elementMatrixFile, nullptr);
    closeSolverScratchFiles();
    solveStamp = stamp;
    remove(getSolverScratchFilePath(".fro"));
    EXPECT_FALSE(openSolverScratchFiles());
}

TEST_F(SolverScratchFiles, KeptMatrixComesBackWhole) {
    ASSERT_TRUE(Allocate_gsm(1000));
    std::iota(solveState.matrixEntries, solveState.matrixEntries + 1000, 0.5);
    ASSERT_TRUE(writeDecomposedMatrix());
    EXPECT_EQ(fileSize(".fro"), 4 + 8000);
    std::fill(solveState.matrixEntries, solveState.matrixEntries + 1000, 0.0);
    ASSERT_TRUE(readDecomposedMatrix());
    EXPECT_EQ(solveState.matrixEntries[0], 0.5);
    EXPECT_EQ(solveState.matrixEntries[999], 999.5);
    freeGlobalMatrix();
}

// Rows of a front kept past 2 GB of the ".fro" file land where the row number puts them
// and come back as written (a sparse file: the rows before them are never written).
TEST_F(SolverScratchFiles, FrontRowsBeyondTwoGigabytesComeBackAsWritten) {
    const int32_t width = 512;
    const int64_t row = ((int64_t)1 << 31) / (width * 8) + 100;
    std::vector<double> rows(2 * width);
    std::iota(rows.begin(), rows.end(), 0.25);
    ASSERT_TRUE(writeFrontalRows(row, rows.data(), 2, width));
    fflush(nullptr);
    const int64_t end = 4 + (int64_t)sizeof(FrontalFileHeader) + (row + 2) * width * 8;
    EXPECT_GT(end, (int64_t)INT32_MAX);
    EXPECT_EQ(getDecomposedMatrixFileBytes(), end);
    std::vector<double> back(2 * width, 0.0);
    ASSERT_TRUE(readFrontalRows(row, back.data(), 2, width));
    EXPECT_EQ(back, rows);
}

}  // namespace

// Held across solves, the files stay open: each solve's creation empties them in place
// behind its own stamp, an earlier solve's records read as missing, and closing and
// removal wait for the release, which removes them only when a solve asked for it.
TEST_F(SolverScratchFiles, HeldFilesStartAfreshInPlaceAndGoAtTheRelease) {
    holdSolverScratchFiles(true);
    ASSERT_TRUE(createSolverScratchFiles());
    FILE* held = elementMatrixFile;
    beginElementMatrixRecords(2);
    writeElementMatrixRecord(0, 0, nullptr, 36, system.packed[0].data());
    fflush(elementMatrixFile);
    EXPECT_EQ(fileSize(".mtx"), 4 + 4 + 4 + 36 * 8);
    closeSolverScratchFiles();
    closeElementMatrixFile();
    EXPECT_EQ(elementMatrixFile, held);
    const uint32_t first = solveStamp;
    solveStamp = first - 1;   // the next stamp differs, whatever the clock gives
    ASSERT_TRUE(createSolverScratchFiles());
    EXPECT_EQ(elementMatrixFile, held);
    fflush(elementMatrixFile);
    fflush(decomposedMatrixFile);
    EXPECT_EQ(fileSize(".mtx"), 4);
    EXPECT_EQ(fileSize(".fro"), 4);
    EXPECT_EQ(getElementRecordOffset(0), 0);
    uint32_t stamp = 0;
    rewind(elementMatrixFile);
    ASSERT_EQ(fread(&stamp, sizeof stamp, 1, elementMatrixFile), 1u);
    EXPECT_EQ(stamp, solveStamp);
    beginElementMatrixRecords(2);
    writeElementMatrixRecord(1, 0, nullptr, 10, system.packed[1].data());
    EXPECT_EQ(getElementRecordOffset(1), 4);
    std::vector<double> read(10, 0.0);
    loadElementStiffness(1, read.data());
    EXPECT_EQ(read, system.packed[1]);
    deleteSolverScratchFiles();
    EXPECT_EQ(elementMatrixFile, held);
    EXPECT_GE(fileSize(".mtx"), 4);
    holdSolverScratchFiles(false);
    EXPECT_EQ(elementMatrixFile, nullptr);
    EXPECT_EQ(decomposedMatrixFile, nullptr);
    EXPECT_EQ(fileSize(".mtx"), -1);
    EXPECT_EQ(fileSize(".fro"), -1);
    // Without a removal asked for, the release only closes them.
    holdSolverScratchFiles(true);
    ASSERT_TRUE(createSolverScratchFiles());
    holdSolverScratchFiles(false);
    EXPECT_EQ(elementMatrixFile, nullptr);
    EXPECT_EQ(fileSize(".mtx"), 4);
    ASSERT_TRUE(createSolverScratchFiles());
}
