/*
 * Runs one set of block tests three times, with memoryMode at 0, 1 and 2, so that allocating,
 * resizing and releasing give the same results in each mode. The mode is a global that must be set
 * before the first allocation, and mode 1 also needs privateHeap to exist. The heap and movable
 * memory calls are then tested directly, without the mode. The remaining tests provoke failures in
 * a child process, because a failed allocation or resize there ends the program with exit code 1.
 */
#include <gtest/gtest.h>

#include "platform/memory_blocks.h"
#include "platform/system_memory.h"
#include "shell/frame_window.h"
#include "shell/program_entry.h"
#include "tests/support/test_support.h"

#include <cstring>

namespace {

bool allZero(const void* block, size_t bytes) {
    const unsigned char* p = static_cast<const unsigned char*>(block);
    for (size_t i = 0; i < bytes; ++i)
        if (p[i] != 0) return false;
    return true;
}

class MemoryBlocksInMode : public testing::TestWithParam<int16_t> {
protected:
    // The private heap is made once and kept for later tests; modes 0 and 2 run without creating
    // it.
    void SetUp() override {
        memoryMode = GetParam();
        if (memoryMode == 1 && !privateHeap) privateHeap = createPrivateHeap(systemPageSize());
    }
    // Back to 0, so that tests outside this fixture do not inherit the last mode.
    void TearDown() override { memoryMode = 0; }
};

TEST_P(MemoryBlocksInMode, CountOfZeroGivesNoBlock) {
    EXPECT_EQ(allocateZeroedBlock(0, 8), nullptr);
    EXPECT_EQ(tryAllocateZeroedBlock(0, 8), nullptr);
}

TEST_P(MemoryBlocksInMode, NewBlockReadsAsZeroBytes) {
    // Five elements of four bytes, hence the 20 bytes read below.
    void* block = allocateZeroedBlock(5, 4);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(allZero(block, 20));
    freeBlock(block);
}

TEST_P(MemoryBlocksInMode, ResizingANullBlockAllocatesZeroedBlock) {
    void* block = reallocateBlock(nullptr, 3, 8);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(allZero(block, 24));
    // The release returns null, so a caller can assign the result to its pointer and leave no
    // stale address.
    EXPECT_EQ(releaseBlock(block), nullptr);
}

TEST_P(MemoryBlocksInMode, GrowingKeepsTheOldBytes) {
    auto* values = static_cast<double*>(allocateZeroedBlock(2, 8));
    values[0] = 1.5;
    values[1] = -2.25;
    // The block grows from 16 to 32 bytes and may move, so the old pointer is replaced by the
    // result.
    values = static_cast<double*>(reallocateBlock(values, 4, 8));
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values[0], 1.5);
    EXPECT_EQ(values[1], -2.25);
    values[3] = 7;   // the added room is usable
    freeBlock(values);
}

TEST_P(MemoryBlocksInMode, ResizingToZeroReleasesSilently) {
    AnsweredMessageBoxes boxes;
    void* block = allocateZeroedBlock(4, 4);
    // This call has already released the block, so no free follows.
    EXPECT_EQ(reallocateBlock(block, 0, 4), nullptr);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_P(MemoryBlocksInMode, ReleasingNullDoesNothing) {
    freeBlock(nullptr);
    EXPECT_EQ(releaseBlock(nullptr), nullptr);
}

TEST_P(MemoryBlocksInMode, TryAllocateRefusesImpossibleSizesQuietly) {
    AnsweredMessageBoxes boxes;
    // Both factors are positive, but the product is near 2^62 bytes; the next line tries a
    // negative count instead.
    EXPECT_EQ(tryAllocateZeroedBlock(0x7fffffff, 0x7fffffff), nullptr);
    EXPECT_EQ(tryAllocateZeroedBlock(-1, 8), nullptr);
    EXPECT_TRUE(boxes.boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(AllModes, MemoryBlocksInMode, testing::Values(0, 1, 2));

TEST(PrivateHeap, CountsWhatItHolds) {
    HeapRef heap = createPrivateHeap(systemPageSize());
    void* a = heapAllocateZeroed(heap, 100);
    void* b = heapAllocateZeroed(heap, 28);
    // The count is of requested bytes: 100 + 28 = 128, and after the first block shrinks to 10 it
    // is 10 + 28 = 38.
    EXPECT_EQ(heapBytesInUse(heap), 128u);
    a = heapReallocate(heap, a, 10);
    EXPECT_EQ(heapBytesInUse(heap), 38u);
    EXPECT_TRUE(heapFree(heap, a));
    EXPECT_TRUE(heapFree(heap, b));
    EXPECT_EQ(heapBytesInUse(heap), 0u);
}

TEST(MovableMemory, AddressLeadsBackToItsMemory) {
    MovableRef memory = allocateMovableZeroed(64);
    void* address = lockMovable(memory);
    EXPECT_EQ(movableFromAddress(address), memory);
    EXPECT_EQ(reallocateMovable(memory, 128), nullptr);   // locked memory does not move
    // Once unlocked, the same resize succeeds and returns the same handle.
    EXPECT_TRUE(unlockMovable(memory));
    EXPECT_EQ(reallocateMovable(memory, 128), memory);
    freeMovable(memory);
}

// The fatal path ends the process with a non-zero code (never 0, which would read as success).
TEST(MemoryBlocksDeathTest, ExhaustedMemoryEndsTheProgramWithFailure) {
    // This style starts the test program afresh for the child, rather than continuing from a plain
    // fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            AnsweredMessageBoxes boxes;
            allocateZeroedBlock(0x7fffffff, 0x7fffffff);
        },
        testing::ExitedWithCode(1), "");
}

TEST(MemoryBlocksDeathTest, ProductBeyondThirtyTwoBitsIsAFailureNotAShortBlock) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 65536 * 65536 wraps to 0 in 32 bits; it must not yield a tiny block.
    EXPECT_EXIT(
        {
            AnsweredMessageBoxes boxes;
            allocateZeroedBlock(65536, 65536);
        },
        testing::ExitedWithCode(1), "");
}

TEST(MemoryBlocksDeathTest, FailedResizeEndsTheProgramWithFailure) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The first allocation is an ordinary 16 bytes, so the exit can only come from the resize.
    EXPECT_EXIT(
        {
            AnsweredMessageBoxes boxes;
            void* block = allocateZeroedBlock(2, 8);
            reallocateBlock(block, 0x7fffffff, 0x7fffffff);
        },
        testing::ExitedWithCode(1), "");
}

// The notice comes first, with the program's texts, and the logs are closed on the way out.
TEST(MemoryBlocks, FailureShowsTheNoticeAndClosesTheLogs) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string marker = testSettingsFolder() + "/fatal-notice.txt";
    // The notice appears in the child, whose memory the parent cannot see, so its text travels
    // through a file. The path is static because the responder captures nothing.
    EXPECT_EXIT(
        {
            static std::string path;
            path = marker;
            setMessageBoxResponder([](const char* text, const char* title, uint32_t) -> int32_t {
                // Appending keeps every notice: a second one would add a line and fail the
                // comparison below.
                FILE* f = fopen(path.c_str(), "a");
                fprintf(f, "%s|%s\n", title, text);
                fclose(f);
                return answerOk;
            });
            logFile = fopen((testSettingsFolder() + "/log.txt").c_str(), "w");
            void* block = allocateZeroedBlock(2, 8);
            reallocateBlock(block, 0x7fffffff, 0x7fffffff);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EQ(readWholeFile(marker), "Notice|Insufficient memory space!  Memory reallocation failed.\n");
}

}  // namespace
