// Solution storage: blocks kept while their size holds, freers disarmed by a kept
// solution, soft failures of the matrix, state blocks and the dynamic load steps.
#include <gtest/gtest.h>

#include "analysis/solvers/solution_storage.h"
#include "shell/analysis_menus.h"
#include "shell/program_entry.h"
#include "tests/analysis/solver_test_systems.h"
#include "tests/support/test_support.h"

#include <cstring>
#include <string>

namespace {

// Checks the solver's memory handling by the pointers, sizes and values it leaves behind in
// solveState, the dynamic step arrays and the node and element state blocks. Marker values written
// between two calls tell whether a block was kept, replaced or cleared. The freers obey flags in
// solveState, so the SolutionStorage fixture clears those flags before it releases anything, both
// before and after each test. State blocks belong to the test that allocates them, which also
// frees them.
TEST(PackedSymmetricIndex, AddressesTheUpperTriangleColumnByColumn) {
    // For i <= j the place is j(j + 1) / 2 + i, so (0, 3) gives 6 and (3, 3) gives 9. Below the
    // diagonal the indices swap: (2, 1) is read as (1, 2) and gives 3 + 1 = 4.
    const int32_t cases[][3] = {{0, 0, 0}, {0, 1, 1}, {1, 1, 2}, {2, 1, 4}, {1, 2, 4}, {0, 3, 6}, {3, 3, 9}};
    for (const auto& c : cases) EXPECT_EQ(packedSymmetricIndex(c[0], c[1]), c[2]) << c[0] << "," << c[1];
    // Every entry of a 6 x 6 triangle gets its own place.
    std::vector<int> seen(21, 0);
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i <= j; ++i) ++seen[packedSymmetricIndex(i, j)];
    // A 6 x 6 triangle has 6 x 7 / 2 = 21 entries; 21 places hit exactly once leave no gap and no
    // duplicate.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 21);
}

class SolutionStorage : public testing::Test {
protected:
    void SetUp() override {
        // These flags come first, because releaseSolverStorage frees nothing while a kept solution
        // is flagged.
        solveState.silentSolveFlag = solveState.savedSilentSolveFlag = solveState.autoSolveSwitch = 0;
        solveState.multiLoadCaseCount = 0;
        releaseSolverStorage();
        freeMassMatrix();
    }
    void TearDown() override { SetUp(); }
};

TEST_F(SolutionStorage, SameSizesKeepTheirBlocks) {
    solveState.equationCount = 40;
    ASSERT_TRUE(_Allocate_free_dof());
    ASSERT_TRUE(Allocate_gsm(500));
    int32_t* map = solveState.equationToDofMap;
    double* matrix = solveState.matrixEntries;
    // The marker shows whether a second request of the same size cleared the block as well as
    // keeping it.
    matrix[10] = 3.0;
    ASSERT_TRUE(_Allocate_free_dof());
    ASSERT_TRUE(Allocate_gsm(500));
    EXPECT_EQ(solveState.equationToDofMap, map);
    EXPECT_EQ(solveState.matrixEntries, matrix);
    EXPECT_EQ(solveState.matrixEntries[10], 3.0);   // the assembly zeroes, not the allocator
    // A changed size gives a zeroed block, so the 3.0 at index 10 must be gone.
    ASSERT_TRUE(Allocate_gsm(600));
    for (int k = 0; k < 600; ++k) ASSERT_EQ(solveState.matrixEntries[k], 0.0);
    EXPECT_EQ(solveState.matrixEntryCount, 600);
    ASSERT_TRUE(allocateMassMatrix(600));
    double* mass = solveState.massMatrixEntries;
    EXPECT_TRUE(allocateMassMatrix(600));
    EXPECT_EQ(solveState.massMatrixEntries, mass);
}

TEST_F(SolutionStorage, LoadCaseCountChangeReallocatesEveryVector) {
    solveState.systemVectorLength = 12;
    solveState.multiLoadCaseCount = 2;
    allocateLoadAndSolutionVectors();
    ASSERT_NE(solveState.loadCaseVectors, nullptr);
    solveState.loadVector[0] = 1.0;
    // The last entry of the last vector: 2 cases of 12 values end at [1][11].
    solveState.loadCaseVectors[1][11] = 2.0;
    allocateLoadAndSolutionVectors();
    EXPECT_EQ(solveState.loadVector[0], 1.0);
    // Only the number of cases changes, yet loadVector is renewed too although its length of 12
    // still fits, and its 1.0 becomes 0.
    solveState.multiLoadCaseCount = 3;
    allocateLoadAndSolutionVectors();
    for (int c = 0; c < 3; ++c)
        for (int p = 0; p < 12; ++p) ASSERT_EQ(solveState.loadCaseVectors[c][p], 0.0);
    EXPECT_EQ(solveState.loadVector[0], 0.0);
    solveState.autoSolveSwitch = 1;
    freeLoadAndSolutionVectors();
    EXPECT_NE(solveState.loadVector, nullptr);   // auto-solve keeps them between solves
    solveState.autoSolveSwitch = 0;
    freeLoadAndSolutionVectors();
    EXPECT_EQ(solveState.loadVector, nullptr);
}

TEST_F(SolutionStorage, KeptSolutionDisarmsTheFreersUntilReleased) {
    solveState.equationCount = 8;
    allocateDofTables(3, 4);
    ASSERT_TRUE(_Allocate_free_dof());
    ASSERT_TRUE(Allocate_gsm(20));
    // With both flags set the plain release below must leave every block in place.
    solveState.silentSolveFlag = solveState.savedSilentSolveFlag = 1;
    releaseSolverStorage();
    EXPECT_NE(solveState.dofTable[0], nullptr);
    EXPECT_NE(solveState.skylineColumnPointers, nullptr);
    EXPECT_NE(solveState.matrixEntries, nullptr);
    // Lowers both flags and frees the blocks in one call, where releaseSolverStorage alone could
    // not.
    releaseKeptSolution();
    EXPECT_EQ(solveState.silentSolveFlag, 0);
    EXPECT_EQ(solveState.savedSilentSolveFlag, 0);
    EXPECT_EQ(solveState.dofTable[0], nullptr);
    EXPECT_EQ(solveState.skylineColumnPointers, nullptr);
    EXPECT_EQ(solveState.matrixEntries, nullptr);
    // Without a kept solution the release does nothing.
    ASSERT_TRUE(Allocate_gsm(20));
    releaseKeptSolution();
    EXPECT_NE(solveState.matrixEntries, nullptr);
}

TEST_F(SolutionStorage, MatrixThatCannotBeHadFailsSoftlyWithItsLogLine) {
    // The log goes to a temporary file to be read back; the old stream has to be in place again
    // before that file is closed.
    FILE* savedLog = logFile;
    FILE* log = tmpfile();
    logFile = log;
    // A block is held first, so the null pointer checked below shows that a failed request does
    // not leave the old matrix behind.
    ASSERT_TRUE(Allocate_gsm(100));
    EXPECT_FALSE(Allocate_gsm(3000000000LL));   // beyond any 32-bit count
    // This count fits in 32 bits, so it is the size in bytes, 300000000 x 8 = 2400000000, that
    // exceeds 2147483647.
    EXPECT_FALSE(Allocate_gsm(300000000LL));    // 2.4 GB: more than one block may hold
    EXPECT_EQ(solveState.matrixEntries, nullptr);
    // A stream that was just written must be repositioned before it is read.
    rewind(log);
    std::string text(256, 0);
    text.resize(fread(text.data(), 1, text.size(), log));
    EXPECT_EQ(text, "Allocate_gsm, numEntry=3000000000\nAllocate_gsm, numEntry=300000000\n");
    logFile = savedLog;
    fclose(log);
}

TEST(DynamicLoadSteps, CapacityGrowsInSteps) {
    struct Case {
        // Capacity grows in steps of 500 and keeps a little room above the request: 497 still fits
        // in 500, 499 already needs 1000. The last growth is cut to 32001 instead of a full step.
        int16_t capacity, request, expected;
    } cases[] = {{500, 497, 500}, {500, 499, 1000}, {500, 31999, 32001}, {1000, 1200, 1500}};
    for (const Case& c : cases) {
        initialiseDynamicStepStorage();
        // Asking for 998 brings the capacity to exactly 1000, the starting point of the last row.
        if (c.capacity != 500) ensureDynamicLoadStepCapacity(c.capacity - 2);
        ASSERT_EQ(dynamicLoadStepCapacity, c.capacity);
        // Growth has to carry the old rows over, which this marker checks.
        dynamicLoadStepRows[3].values[5] = 7.0;
        ensureDynamicLoadStepCapacity(c.request);
        EXPECT_EQ(dynamicLoadStepCapacity, c.expected) << c.request;
        EXPECT_EQ(dynamicLoadStepRows[3].values[5], 7.0);
        dynamicLoadStepRows[c.expected - 1].time = 1.0;   // the whole capacity is usable
        dynamicLoadStepSecondValues[c.expected - 1] = 1.0;
    }
    AnsweredMessageBoxes boxes;
    initialiseDynamicStepStorage();
    // One more than the largest accepted capacity request in the table's range is refused: a
    // single box appears and the capacity stays at its initial 500.
    ensureDynamicLoadStepCapacity(32001);
    EXPECT_EQ(dynamicLoadStepCapacity, 500);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "The number of dynamic load steps cannot exceed 32000.");
    EXPECT_EQ(newmarkAlpha, 0.25);
    EXPECT_EQ(newmarkDelta, 0.5);
    EXPECT_EQ(wilsonTheta, 1.4);
}

TEST(StateBlocks, RestoringConvergedStatesReturnsTheSavedValues) {
    NodeStateBlock* node = allocateNodeStateBlock(3, true);
    ElementStateLayout layout = {};
    // 4 points with 4 components make 16 stresses, last index 15. A symmetric 4 x 4 tangent stores
    // 4 x 5 / 2 = 10 values per point, 40 in all, last index 39.
    layout.pointCount = 4;
    layout.componentCount = 4;
    layout.nodeCount = 8;
    layout.staged = 1;
    ElementStateBlock* element = allocateElementStateBlock(layout);
    // Slots are untyped, so each cast must match what the slot holds: doubles for stresses and
    // tangents, bytes for marks.
    auto* stresses = static_cast<double*>(element->slots[1]);
    auto* tangents = static_cast<double*>(element->slots[11]);
    auto* marks = static_cast<uint8_t*>(element->slots[21]);
    // A different value in each slot, at the last of the 3 nodes, would reveal slots mixed up in
    // the copy.
    for (int s = 0; s < 6; ++s) node->slots[s][2] = 10.0 + s;
    stresses[15] = -3.0;           // last component of the last point
    tangents[4 * 10 - 1] = 2.0;    // m = 10 per point
    marks[3] = 1;
    // True saves the current values as converged, and false further down brings them back.
    copyNodeStateBlock(node, true);
    copyElementStateBlock(element, true);
    EXPECT_EQ(node->converged[3][2], 11.0);   // slot 1 is kept in copy array 3
    for (int s = 0; s < 6; ++s) node->slots[s][2] = 0.0;
    stresses[15] = 9.0;
    tangents[39] = 0.0;
    marks[3] = 0;
    copyNodeStateBlock(node, false);
    copyElementStateBlock(element, false);
    for (int s = 0; s < 6; ++s) EXPECT_EQ(node->slots[s][2], 10.0 + s);
    EXPECT_EQ(stresses[15], -3.0);
    EXPECT_EQ(tangents[39], 2.0);
    EXPECT_EQ(marks[3], 1);
    EXPECT_NE(element->slots[15], nullptr);   // staged runs only
    EXPECT_EQ(element->slots[6], nullptr);    // pore-pressure coupling only
    resetElementStateBlock(element);
    // The reset clears the block in place, so the pointer taken earlier is still valid. The
    // converged copy is cleared too, or a later restore would bring -3.0 back.
    EXPECT_EQ(stresses[15], 0.0);
    EXPECT_EQ(static_cast<double*>(element->converged[1])[15], 0.0);
    freeNodeStateBlock(node);
    freeElementStateBlock(element);
}

TEST(StateBlocks, CamClayPointsStartUnmarked) {
    ElementStateLayout layout = {};
    layout.pointCount = 3;
    layout.componentCount = 6;
    layout.camClay = 1;
    ElementStateBlock* element = allocateElementStateBlock(layout);
    ASSERT_NE(element->camClay, nullptr);
    for (int p = 0; p < 3; ++p) {
        // Unmarked is 255 and not 0, so zero-filling the points is not enough.
        EXPECT_EQ(element->camClay->points[p].criticalMark, 255);
        EXPECT_EQ(element->camClay->points[p].nonPositiveMark, 255);
    }
    freeElementStateBlock(element);
}

}  // namespace
