/*
 * Moves known bytes through one global window, bufferedStream, and compares what arrives in
 * temporary files or comes back from them. A transfer opens with beginBufferedWrite or
 * beginBufferedRead and closes with endBufferedTransfer, which also reports failures met on the
 * way. A write needs flushWriteWindow before the close, because the last bytes are still waiting
 * in the window. The typed readers follow modelFileState for the byte order and for whether reals
 * are stored as doubles or floats. The file copies share the window and refuse to run during a
 * transfer.
 */
#include <gtest/gtest.h>

#include "model/buffered_file_stream.h"
#include "model/model_file_layout.h"
#include "platform/file_primitives.h"

#include <cstdio>
#include <cstring>
#include <numeric>
#include <unistd.h>
#include <vector>

namespace {

// Owns an unnamed file that the C library deletes when it is closed, so a test that stops early
// leaves nothing behind.
struct TempFile {
    FILE* file = std::tmpfile();
    ~TempFile() {
        if (file) fclose(file);
    }
    int32_t size() const {
        int64_t n = -1;
        // Bytes still held by stdio would not count in the size, so they are pushed out first.
        fflush(file);
        getFileSize(file, &n);
        return (int32_t)n;
    }
    // Overwrites from the start and does not shorten the file: longer earlier content would remain
    // behind the new bytes.
    void put(const std::vector<uint8_t>& bytes) {
        seekFileFromStart(file, 0);
        fwrite(bytes.data(), 1, bytes.size(), file);
        fflush(file);
    }
};

std::vector<uint8_t> patternBytes(size_t n) {
    std::vector<uint8_t> bytes(n);
    // i * 7 alone repeats after 256 bytes. The second term shifts the pattern, so byte 0 is 0 but
    // byte 256 is 1, and a block copied from the wrong place is noticed.
    for (size_t i = 0; i < n; i++) bytes[i] = (uint8_t)(i * 7 + i / 251);
    return bytes;
}

class BufferedStream : public testing::Test {
protected:
    void SetUp() override {
        modelFileState.modelFileByteSwap = false;
        modelFileState.realsStoredAsDoubles = true;
    }
    void TearDown() override {
        // A failed ASSERT leaves a test with its transfer still open. The window is global, so it
        // is closed here before the next test begins.
        endBufferedTransfer();
        modelFileState.modelFileByteSwap = false;
        modelFileState.realsStoredAsDoubles = true;
    }
    // Writes the bytes through the stream and finishes the transfer.
    static bool writeThrough(FILE* file, const void* data, int32_t n) {
        beginBufferedWrite(file, 0);
        bool sound = writeFileChunked(file, data, n);
        // The calls stand before && sound so that the flush and the close below run even after a
        // failed write; the other way round, the transfer could stay open.
        sound = flushWriteWindow(file, bufferedStream.windowOffset) && sound;
        return endBufferedTransfer() && sound;
    }
};

TEST_F(BufferedStream, ValuesReadBackInBothByteOrders) {
    const int32_t n = 30000;
    std::vector<int16_t> shorts(n);
    std::vector<int32_t> longs(n);
    std::vector<double> doubles(n);
    for (int32_t i = 0; i < n; i++) {
        // The cast wraps for larger i, which spreads the values over the 16-bit range. The
        // products in the next line do not overflow: 29999 * 65537 = 1966044463 still fits 32
        // bits.
        shorts[i] = (int16_t)(i * 37 - 20000);
        longs[i] = i * 65537 - 900000000;
        doubles[i] = i * 0.001 - 1e5 / (i + 1);
    }
    for (bool otherOrder : {false, true}) {
        SCOPED_TRACE(otherOrder);
        std::vector<int16_t> s = shorts;
        std::vector<int32_t> l = longs;
        std::vector<double> d = doubles;
        if (otherOrder) {
            // The file as a machine of the other byte order writes it.
            reverseValueBytes(s.data(), n, 2);
            reverseValueBytes(l.data(), n, 4);
            reverseValueBytes(d.data(), n, 8);
        }
        // Each index takes 2 + 4 + 8 = 14 bytes. The runs lie one after the other at 0, 2n and 6n,
        // and the reads below must keep that order, as each goes on where the last one ended.
        std::vector<uint8_t> bytes(n * 14);
        std::memcpy(bytes.data(), s.data(), n * 2);
        std::memcpy(bytes.data() + n * 2, l.data(), n * 4);
        std::memcpy(bytes.data() + n * 6, d.data(), n * 8);
        TempFile f;
        ASSERT_TRUE(writeThrough(f.file, bytes.data(), (int32_t)bytes.size()));
        ASSERT_EQ(f.size(), n * 14);

        modelFileState.modelFileByteSwap = otherOrder;
        ASSERT_TRUE(beginBufferedRead(f.file, 0, n * 14));
        std::vector<int16_t> s2(n);
        std::vector<int32_t> l2(n);
        std::vector<double> d2(n);
        EXPECT_TRUE(readBufferedShorts(f.file, s2.data(), n));
        EXPECT_TRUE(readBufferedLongs(f.file, l2.data(), n));
        EXPECT_TRUE(readBufferedReals(f.file, d2.data(), n));
        EXPECT_TRUE(endBufferedTransfer());
        EXPECT_EQ(s2, shorts);
        EXPECT_EQ(l2, longs);
        EXPECT_EQ(d2, doubles);
    }
}

TEST_F(BufferedStream, StoredFloatsWidenToTheSameDoubles) {
    const int32_t n = 3000;
    std::vector<float> floats(n);
    for (int32_t i = 0; i < n; i++) floats[i] = 0.1f * (float)i - 3.3f / (float)(i + 1);
    for (bool otherOrder : {false, true}) {
        std::vector<float> stored = floats;
        if (otherOrder) reverseValueBytes(stored.data(), n, 4);
        TempFile f;
        ASSERT_TRUE(writeThrough(f.file, stored.data(), n * 4));
        modelFileState.modelFileByteSwap = otherOrder;
        modelFileState.realsStoredAsDoubles = false;
        ASSERT_TRUE(beginBufferedRead(f.file, 0, n * 4));
        std::vector<double> widened(n);
        EXPECT_TRUE(readBufferedReals(f.file, widened.data(), n));
        // An exact comparison is right here, since each float value has an exact double.
        for (int32_t i = 0; i < n; i++) ASSERT_EQ(widened[i], (double)floats[i]) << i;
        endBufferedTransfer();
    }
}

TEST_F(BufferedStream, ReadingPastTheEndFailsAndLeavesTheDestination) {
    TempFile f;
    f.put(patternBytes(100));
    ASSERT_TRUE(beginBufferedRead(f.file, 0, 100));
    // The file is shorter than the window, so the piece shrinks to the 100 bytes up to the limit.
    EXPECT_EQ(bufferedStream.pieceSize, 100);
    uint8_t head[90];
    EXPECT_TRUE(readBufferedBytes(f.file, head, 90));
    int32_t values[5] = {11, 22, 33, 44, 55};
    EXPECT_FALSE(readBufferedLongs(f.file, values, 5));   // 10 bytes left, 20 asked
    // This value would need bytes 16 to 19 of the request, beyond the 10 that are left.
    EXPECT_EQ(values[4], 55);                              // nothing invented past the end
    int32_t past[2] = {7, 8};
    EXPECT_FALSE(readBufferedLongs(f.file, past, 2));     // starts past the limit
    EXPECT_EQ(past[0], 7);
    EXPECT_EQ(past[1], 8);
    // A failed read is remembered, so a caller may check once at the close.
    EXPECT_FALSE(endBufferedTransfer());

    // A limit beyond the real end of the file fails the same way.
    ASSERT_TRUE(beginBufferedRead(f.file, 50, 50) == false);
    // The last argument is an end position, not a length, which is why 50 to 50 was refused as
    // empty. From 60 the file holds 40 bytes, fewer than the 60 asked for below.
    beginBufferedRead(f.file, 60, 400);
    uint8_t tail[60];
    EXPECT_FALSE(readBufferedBytes(f.file, tail, 60));
    EXPECT_FALSE(endBufferedTransfer());

    // Reading nothing reads nothing and fails nothing.
    beginBufferedRead(f.file, 0, 100);
    EXPECT_TRUE(readBufferedShorts(f.file, nullptr, 0));
    int64_t position = -1;
    getBufferedPosition(&position);
    EXPECT_EQ(position, 0);
    EXPECT_TRUE(endBufferedTransfer());
}

TEST_F(BufferedStream, WindowReloadsAtTheRunThatStraddlesIt) {
    const int32_t size = 5000000;
    std::vector<uint8_t> bytes = patternBytes(size);
    TempFile f;
    f.put(bytes);
    ASSERT_TRUE(beginBufferedRead(f.file, 0, size));
    EXPECT_EQ(bufferedStream.pieceSize, streamWindowSize);
    // Ten bytes before the end of the first window, so the next run of 20 crosses it. The window
    // then reloads at the start of the run and not at its own old end, which keeps the run in one
    // piece.
    setBufferedPosition(streamWindowSize - 10);
    uint8_t straddling[20];
    ASSERT_TRUE(readBufferedBytes(f.file, straddling, 20));
    EXPECT_EQ(0, std::memcmp(straddling, bytes.data() + streamWindowSize - 10, 20));
    EXPECT_EQ(bufferedStream.windowStart, streamWindowSize - 10);

    // Back to an earlier section: the window reloads there.
    EXPECT_EQ(setBufferedPosition(100), 100);
    uint8_t early[8];
    ASSERT_TRUE(readBufferedBytes(f.file, early, 8));
    EXPECT_EQ(0, std::memcmp(early, bytes.data() + 100, 8));
    EXPECT_EQ(setBufferedPosition(-5), -5);   // ignored
    int64_t position = 0;
    getBufferedPosition(&position);
    // The 8 bytes read from 100 lead to 108. The negative request was handed back to the caller
    // but moved nothing.
    EXPECT_EQ(position, 108);

    // One request larger than the window is served piece by piece.
    setBufferedPosition(1);
    std::vector<uint8_t> most(size - 1);
    ASSERT_TRUE(readBufferedBytes(f.file, most.data(), size - 1));
    EXPECT_EQ(0, std::memcmp(most.data(), bytes.data() + 1, size - 1));
    EXPECT_TRUE(endBufferedTransfer());
}

TEST_F(BufferedStream, WriteWindowFlushesBeforeItWouldBeFull) {
    std::vector<uint8_t> bytes = patternBytes(streamWindowSize);
    TempFile exact;
    beginBufferedWrite(exact.file, 0);
    ASSERT_TRUE(writeFileChunked(exact.file, bytes.data(), streamWindowSize));
    EXPECT_EQ(exact.size(), 0);   // a full window waits for the finish
    // windowOffset is the number of bytes still waiting in the window.
    ASSERT_TRUE(flushWriteWindow(exact.file, bufferedStream.windowOffset));
    EXPECT_TRUE(endBufferedTransfer());
    EXPECT_EQ(exact.size(), streamWindowSize);

    TempFile split;
    beginBufferedWrite(split.file, 0);
    ASSERT_TRUE(writeFileChunked(split.file, bytes.data(), streamWindowSize - 1));
    EXPECT_EQ(split.size(), 0);
    // Here the same total arrives in two runs. A run that would fill a window already in use sends
    // the earlier bytes out first, while a single full run into an empty window stays there.
    ASSERT_TRUE(writeFileChunked(split.file, bytes.data() + streamWindowSize - 1, 1));
    EXPECT_EQ(split.size(), streamWindowSize - 1);   // the first run went out before the byte was placed
    ASSERT_TRUE(flushWriteWindow(split.file, bufferedStream.windowOffset));
    EXPECT_TRUE(endBufferedTransfer());
    std::vector<uint8_t> back(streamWindowSize);
    seekFileFromStart(split.file, 0);
    // readFileBytes returns 0 for success, unlike the stream functions, which return true.
    ASSERT_EQ(readFileBytes(split.file, back.data(), streamWindowSize), 0);
    EXPECT_EQ(back, bytes);
}

TEST_F(BufferedStream, AFailedWriteIsReported) {
    char path[] = "/tmp/quadrivel-stream-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    FILE* readOnly = fopen(path, "rb");
    ASSERT_NE(readOnly, nullptr);
    uint8_t data[64] = {1, 2, 3};
    beginBufferedWrite(readOnly, 0);
    // The result is not checked because 64 bytes merely land in the window. The read-only file
    // refuses them at the flush, and the close reports the failure again.
    writeFileChunked(readOnly, data, sizeof data);
    EXPECT_FALSE(flushWriteWindow(readOnly, bufferedStream.windowOffset));
    EXPECT_FALSE(endBufferedTransfer());
    fclose(readOnly);
    remove(path);
}

TEST_F(BufferedStream, WholeFileAndRangeCopies) {
    TempFile source, target;
    target.put(patternBytes(40000));   // longer earlier content must not survive
    ASSERT_TRUE(copyFileSection(source.file, target.file));
    EXPECT_EQ(target.size(), 0);

    std::vector<uint8_t> bytes = patternBytes(25000);
    source.put(bytes);
    ASSERT_TRUE(copyFileSection(source.file, target.file));
    ASSERT_EQ(target.size(), 25000);
    std::vector<uint8_t> back(25000);
    seekFileFromStart(target.file, 0);
    ASSERT_EQ(readFileBytes(target.file, back.data(), 25000), 0);
    EXPECT_EQ(back, bytes);

    // No copy while a buffered transfer holds the window.
    beginBufferedWrite(target.file, 0);
    EXPECT_FALSE(copyFileSection(source.file, target.file));
    endBufferedTransfer();

    // An empty range succeeds and leaves the target as it is, unlike the copy of an empty file
    // above, which empties it.
    EXPECT_TRUE(copyFileRange(source.file, target.file, 0, 0, 0));
    EXPECT_EQ(target.size(), 25000);
    // Takes 500 bytes from 1000 in the source to 30000 in the target. That lies beyond the
    // target's 25000 bytes, so the file grows to 30000 + 500.
    ASSERT_TRUE(copyFileRange(source.file, target.file, 1000, 30000, 500));
    EXPECT_EQ(target.size(), 30500);
    uint8_t piece[500];
    seekFileFromStart(target.file, 30000);
    ASSERT_EQ(readFileBytes(target.file, piece, 500), 0);
    EXPECT_EQ(0, std::memcmp(piece, bytes.data() + 1000, 500));
    EXPECT_FALSE(copyFileRange(source.file, target.file, 24900, 0, 500));   // the source ends first
}

TEST_F(BufferedStream, ByteReversalTwiceIsTheIdentity) {
    std::vector<int64_t> values(1001);
    std::iota(values.begin(), values.end(), 0x0102030405060708LL);
    std::vector<int64_t> copy = values;
    reverseValueBytes(copy.data(), (int32_t)copy.size(), 8);
    // Two reversals would also match if the function did nothing, so the single reversal is
    // checked against a written-out value.
    EXPECT_EQ(copy[0], 0x0807060504030201LL);
    reverseValueBytes(copy.data(), (int32_t)copy.size(), 8);
    EXPECT_EQ(copy, values);
}

}  // namespace
