// File primitives: typed reads in both byte orders, reals stored as doubles or
// floats, reads that meet the end of the file, seeks, and the exchange of two
// files that never loses either.
#include <gtest/gtest.h>

#include "platform/file_primitives.h"
#include "platform/file_references.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string freshFolder(const char* name) {
    std::string folder = testSettingsFolder() + "/" + name;
    mkdir(folder.c_str(), 0755);
    return folder;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
}

// A record naming the path, with buffers the test owns.
struct NamedFile {
    char path[fileSpecBufferSize];
    char name[fileSpecBufferSize];
    FileSpec spec;
    explicit NamedFile(const std::string& p) {
        snprintf(path, sizeof path, "%s", p.c_str());
        name[0] = 0;
        memset(&spec, 0, sizeof spec);
        spec.recordSize = fileSpecRecordSize;
        spec.path = path;
        spec.name = name;
        spec.pathSize = spec.nameSize = fileSpecBufferSize;
    }
};

template <typename T>
std::string bytesOf(const std::vector<T>& values, bool reversed) {
    std::string bytes(values.size() * sizeof(T), '\0');
    memcpy(bytes.data(), values.data(), bytes.size());
    if (reversed) reverseValueBytes(bytes.data(), (int32_t)values.size(), (int32_t)sizeof(T));
    return bytes;
}

class FilePrimitives : public testing::Test {
protected:
    void SetUp() override {
        folder = freshFolder("primitives");
        path = folder + "/values.bin";
        modelFileNativeByteOrder = 1;
        modelFileStoresDoubles = 1;
    }
    void TearDown() override {
        closeFileHandle(handle);
        modelFileNativeByteOrder = 1;
        modelFileStoresDoubles = 1;
    }
    FileHandle open(const std::string& bytes) {
        writeFile(path, bytes);
        closeFileHandle(handle);
        handle = openFileByPath(path.c_str(), fileAccessRead);
        return handle;
    }
    std::string folder, path;
    FileHandle handle = nullptr;
};

TEST_F(FilePrimitives, TypedValuesRoundTripInBothByteOrders) {
    const std::vector<int16_t> shorts = {1, -2, 0x1234, INT16_MIN};
    const std::vector<int32_t> longs = {7, -70000, 0x12345678, INT32_MAX};
    const std::vector<double> doubles = {0.1, -2.5e300, 1.0 / 3.0};
    const std::vector<float> floats = {1.5f, -0.25f, 3.0e38f};
    for (bool foreign : {false, true}) {
        // Written the way a machine of the file's byte order writes them.
        std::string file = bytesOf(shorts, foreign) + bytesOf(longs, foreign) + bytesOf(doubles, foreign) +
                           bytesOf(floats, foreign);
        ASSERT_NE(open(file), nullptr);
        modelFileNativeByteOrder = foreign ? 0 : 1;
        std::vector<int16_t> s(shorts.size());
        std::vector<int32_t> l(longs.size());
        std::vector<double> d(doubles.size());
        std::vector<float> f(floats.size());
        EXPECT_EQ(readFileShorts(handle, s.data(), (int32_t)s.size()), 0);
        EXPECT_EQ(readFileLongs(handle, l.data(), (int32_t)l.size()), 0);
        EXPECT_EQ(readFileDoubles(handle, d.data(), (int32_t)d.size()), 0);
        for (float& value : f) EXPECT_EQ(readFileFloat(handle, &value), 0);
        EXPECT_EQ(s, shorts) << foreign;
        EXPECT_EQ(l, longs) << foreign;
        EXPECT_EQ(d, doubles) << foreign;
        EXPECT_EQ(f, floats) << foreign;
    }
}

TEST_F(FilePrimitives, ForeignByteOrderReversesEachValueInPlace) {
    ASSERT_NE(open(std::string("\xB2\x9E\x43\xFF\x01\x02\x03\x04", 8)), nullptr);
    modelFileNativeByteOrder = 0;
    int32_t value;
    ASSERT_EQ(readFileLongs(handle, &value, 1), 0);
    EXPECT_EQ(memcmp(&value, "\xFF\x43\x9E\xB2", 4), 0);
    int16_t pair[2];
    ASSERT_EQ(readFileShorts(handle, pair, 2), 0);
    EXPECT_EQ(memcmp(pair, "\x02\x01\x04\x03", 4), 0);

    modelFileNativeByteOrder = 1;
    seekFileFromStart(handle, 0);
    ASSERT_EQ(readFileLongs(handle, &value, 1), 0);
    EXPECT_EQ(memcmp(&value, "\xB2\x9E\x43\xFF", 4), 0);
}

TEST_F(FilePrimitives, RealsAreReadAsDoublesOrWidenedFromFloats) {
    const std::vector<float> floats = {0.5f, -12.25f, 1e-3f};
    ASSERT_NE(open(bytesOf(floats, true) + "tail"), nullptr);
    modelFileStoresDoubles = 0;
    modelFileNativeByteOrder = 0;
    double reals[3] = {0, 0, 0};
    ASSERT_EQ(readFileReals(handle, reals, 3), 0);
    int32_t position;
    EXPECT_EQ(getFilePosition(handle, &position), 12);   // three floats consumed
    for (int i = 0; i < 3; ++i) EXPECT_EQ(reals[i], (double)floats[i]);
    EXPECT_EQ(readFileReals(handle, reals, 0), 0);       // nothing read
    EXPECT_EQ(getFilePosition(handle, &position), 12);

    const std::vector<double> doubles = {6.25, -1e-300};
    ASSERT_NE(open(bytesOf(doubles, false)), nullptr);
    modelFileStoresDoubles = 1;
    modelFileNativeByteOrder = 1;
    ASSERT_EQ(readFileReals(handle, reals, 2), 0);
    EXPECT_EQ(reals[0], 6.25);
    EXPECT_EQ(reals[1], -1e-300);
}

TEST_F(FilePrimitives, AReadThatMeetsTheEndOfTheFileFails) {
    ASSERT_NE(open(std::string("\x01\x00\x00\x00\x02\x00", 6)), nullptr);
    int32_t longs[2] = {-1, -1};
    EXPECT_EQ(readFileLongs(handle, longs, 2), 1);   // 6 bytes for 8
    seekFileFromStart(handle, 0);
    double d;
    EXPECT_EQ(readFileDoubles(handle, &d, 1), 1);
    seekFileFromStart(handle, 4);
    char chars[4];
    EXPECT_EQ(readFileCharsChunked(handle, chars, 4), 1);
    modelFileStoresDoubles = 0;
    seekFileFromStart(handle, 0);
    double reals[2];
    EXPECT_EQ(readFileReals(handle, reals, 2), 1);   // the second float is cut short
    EXPECT_EQ(readFileBytes(FileHandle(nullptr), chars, 1), 1);
    EXPECT_EQ(readFileShorts(handle, nullptr, -1), 1);
}

TEST_F(FilePrimitives, ChunkedReadsCrossTheirPieces) {
    std::vector<double> many(10000);
    for (size_t i = 0; i < many.size(); ++i) many[i] = (double)i * 0.5;
    ASSERT_NE(open(bytesOf(many, true)), nullptr);
    modelFileNativeByteOrder = 0;
    std::vector<double> back(many.size());
    ASSERT_EQ(readFileDoublesChunked(handle, back.data(), (int32_t)back.size()), 0);
    EXPECT_EQ(back, many);
}

TEST_F(FilePrimitives, SeeksPositionsAndLength) {
    ASSERT_NE(open("0123456789"), nullptr);
    int32_t length = 0;
    EXPECT_FALSE(getFileLength(handle, &length));
    EXPECT_EQ(length, 10);
    EXPECT_EQ(seekFileFromEnd(handle, -4), 6);
    char c;
    ASSERT_EQ(readFileChars(handle, &c, 1), 0);
    EXPECT_EQ(c, '6');
    EXPECT_EQ(seekFileRelative(handle, -3), 4);
    EXPECT_EQ(seekFileTo(handle, 2), 2);
    int32_t position = -1;
    EXPECT_EQ(getFilePosition(handle, &position), 2);
    EXPECT_EQ(position, 2);
    EXPECT_TRUE(getFileLength(nullptr, &length));
    EXPECT_EQ(length, -1);
}

TEST_F(FilePrimitives, WritesCountWhatTheyWroteAndEmptyFilesAreMade) {
    NamedFile made(folder + "/made.bin");
    writeFile(made.path, "old contents");
    EXPECT_EQ(createEmptyFile(made.spec), 0);
    EXPECT_EQ(readWholeFile(made.path), "");
    FileHandle out = openFileByPath(made.path, fileAccessReadWrite);
    ASSERT_NE(out, nullptr);
    int32_t count = 5;
    EXPECT_EQ(writeFileCounted(out, &count, "hello"), 0);
    EXPECT_EQ(count, 5);
    closeFileHandle(out);
    EXPECT_EQ(readWholeFile(made.path), "hello");
    closeFileHandle(nullptr);

    NamedFile nowhere(folder + "/no/such/folder/file.bin");
    EXPECT_EQ(createEmptyFile(nowhere.spec), 1);
    EXPECT_EQ(openFileByPath(nowhere.path, fileAccessRead), nullptr);
}

// Pages of zeros written past the file's end stay holes and read back as zeros; zeros
// over bytes the file already holds are written, whatever the file held there, and a
// file whose bytes end in a hole still ends where they do.
TEST_F(FilePrimitives, ZeroPagesPastTheEndStayHolesAndZerosOverDataAreWritten) {
    constexpr int64_t page = 4096;
    // A file system that keeps no holes stores the zeros: only the bytes are checked there.
    bool keepsHoles = false;
    {
        const std::string probe = folder + "/probe.bin";
        FILE* f = fopen(probe.c_str(), "w+b");
        ASSERT_TRUE(f);
        ASSERT_EQ(ftruncate(fileno(f), 64 * page), 0);
        struct stat status;
        keepsHoles = fstat(fileno(f), &status) == 0 && status.st_blocks == 0;
        fclose(f);
        std::remove(probe.c_str());
    }
    struct Case {
        const char* name;
        int64_t heldBefore;   // bytes of 0xAB the file holds before
        int64_t writtenAt;    // where the write starts
        std::vector<std::pair<int64_t, int64_t>> marks;   // data bytes in the written bytes: start, count
        int64_t length;       // bytes written
        int64_t leastHoleBytes;   // whole zero pages past the old end
    };
    const Case cases[] = {
        // Starting off a page boundary: the partial first page is written, two zero pages
        // follow, a page with data, and the last four pages are zeros up to the end.
        {"past the end", 100, 100, {{0, 3}, {3 * page + 500, 10}}, 8 * page - 100, 6 * page},
        {"over data", 5 * page, 0, {}, 5 * page, 0},
        {"partly over data", page + page / 2, 0, {{page + 1, 1}}, 4 * page, 2 * page},
        // Runs of data long enough to go past the page cache: one off page boundaries at
        // both ends; one followed by zero pages and a short run; two around zero pages,
        // the first longer than one aligned piece, the second in the room the first left.
        {"long run", 100, 100, {{0, 300 * page + 77}}, 300 * page + 77, 0},
        {"long run, zeros, short run", 100, 100, {{0, 300 * page}, {398 * page, 2 * page + 77}}, 400 * page + 77,
         97 * page},
        {"two long runs around zeros", 100, 100, {{0, 1100 * page + 5}, {1120 * page + 33, 300 * page}},
         1420 * page + 99, 19 * page},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder + "/holes.bin";
        writeFile(file, std::string((size_t)c.heldBefore, '\xAB'));
        std::string bytes((size_t)c.length, '\0');
        // Marks that differ from byte to byte: a piece written at the wrong place shows.
        for (const auto& [at, count] : c.marks)
            for (int64_t k = at; k < at + count; ++k) bytes[(size_t)k] = (char)(0x21 + k % 89);
        FILE* f = fopen(file.c_str(), "r+b");
        ASSERT_TRUE(f);
        seekFileFromStart(f, c.writtenAt);
        EXPECT_FALSE(writeFileDataLeavingHoles(f, bytes.data(), c.length));
        EXPECT_EQ(fileStreamPosition(f), c.writtenAt + c.length);
        ASSERT_EQ(fclose(f), 0);
        std::string expected((size_t)c.heldBefore, '\xAB');
        expected.resize((size_t)std::max(c.heldBefore, c.writtenAt + c.length), '\0');
        expected.replace((size_t)c.writtenAt, bytes.size(), bytes);
        EXPECT_EQ(readWholeFile(file.c_str()), expected);
        struct stat status;
        ASSERT_EQ(stat(file.c_str(), &status), 0);
        EXPECT_EQ((int64_t)status.st_size, (int64_t)expected.size());
        if (keepsHoles) EXPECT_LE((int64_t)status.st_blocks * 512, (int64_t)expected.size() - c.leastHoleBytes + page);
        std::remove(file.c_str());
    }
}

// The check a save dialog makes before a writer runs: an existing file stays whole (it
// was emptied there, so a writer that then refused left nothing of it), a new name leaves
// no file behind, and a missing folder or a read-only file cannot be written.
TEST_F(FilePrimitives, TheWritableCheckKeepsAnExistingFileAndLeavesNoNewOne) {
    NamedFile kept(folder + "/kept.txt");
    writeFile(kept.path, "an earlier report");
    EXPECT_TRUE(canWriteFileAt(kept.path));
    EXPECT_EQ(readWholeFile(kept.path), "an earlier report");

    const std::string fresh = folder + "/fresh.txt";
    std::remove(fresh.c_str());
    EXPECT_TRUE(canWriteFileAt(fresh.c_str()));
    EXPECT_NE(access(fresh.c_str(), F_OK), 0) << "the check left the new file behind";

    EXPECT_FALSE(canWriteFileAt((folder + "/no/such/folder/file.txt").c_str()));
    EXPECT_FALSE(canWriteFileAt(folder.c_str())) << "a folder is no file";
    if (geteuid() != 0) {
        chmod(kept.path, 0444);
        EXPECT_FALSE(canWriteFileAt(kept.path));
        chmod(kept.path, 0644);
    }
}

TEST(FileExchange, SwapsContentsAndLeavesNoTemporaryFile) {
    std::string folder = freshFolder("exchange");
    for (auto exchange : {exchangeFiles, exchangeFilesThroughTemporaryName}) {
        NamedFile a(folder + "/a.mtr"), b(folder + "/b.mtr");
        writeFile(a.path, "first");
        writeFile(b.path, "second");
        EXPECT_EQ(exchange(a.spec, b.spec), 0);
        EXPECT_EQ(readWholeFile(a.path), "second");
        EXPECT_EQ(readWholeFile(b.path), "first");
        EXPECT_NE(access((folder + "/" + exchangeTemporaryName).c_str(), F_OK), 0);
    }
}

TEST(FileExchange, AFailedStepLosesNeitherFileNorAnEarlierTemporary) {
    std::string folder = freshFolder("exchange-failure");
    std::string stale = folder + "/" + exchangeTemporaryName;
    // A second file system, where a rename from here cannot go.
    std::string otherFolder = "/dev/shm/quadrivel-exchange-" + std::to_string(getpid());
    mkdir(otherFolder.c_str(), 0755);
    struct stat here, there;
    bool twoFileSystems = stat(folder.c_str(), &here) == 0 && stat(otherFolder.c_str(), &there) == 0 &&
                          here.st_dev != there.st_dev;
    for (auto exchange : {exchangeFiles, exchangeFilesThroughTemporaryName}) {
        // What an interrupted exchange left behind may be the only copy of a file: it stays.
        writeFile(stale, "left over");
        NamedFile a(folder + "/a.mtr"), missing(folder + "/missing.mtr");
        writeFile(a.path, "only copy");
        unlink(missing.path);
        EXPECT_EQ(exchange(a.spec, missing.spec), 1);
        EXPECT_EQ(readWholeFile(a.path), "only copy");
        EXPECT_NE(access(missing.path, F_OK), 0);

        NamedFile b(folder + "/b.mtr");
        writeFile(b.path, "bee");
        EXPECT_EQ(exchange(a.spec, b.spec), 0);
        EXPECT_EQ(readWholeFile(a.path), "bee");
        EXPECT_EQ(readWholeFile(stale), "left over");

        if (twoFileSystems) {
            // The first file goes to the temporary name, the second cannot follow:
            // the first comes back.
            NamedFile far(otherFolder + "/far.mtr");
            writeFile(far.path, "far away");
            EXPECT_EQ(exchange(a.spec, far.spec), 1);
            EXPECT_EQ(readWholeFile(a.path), "bee");
            EXPECT_EQ(readWholeFile(far.path), "far away");
            EXPECT_NE(access((stale + ".1").c_str(), F_OK), 0);
            unlink(far.path);
        }
        EXPECT_EQ(readWholeFile(stale), "left over");
    }
    rmdir(otherFolder.c_str());
    if (!twoFileSystems) GTEST_SKIP() << "no second file system for the rolled-back rename";
}

TEST(NumericHelpers, AbsoluteValuesAndArrayCopies) {
    EXPECT_EQ(absoluteIntValue(-5), 5);
    EXPECT_EQ(absoluteIntValue(7), 7);
    EXPECT_EQ(absoluteIntValue(INT32_MIN), INT32_MIN);   // as the two's complement gives it, without overflow
    double source[3] = {1, 2, 3}, destination[3] = {9, 9, 9};
    copyDoubleArray(source, destination, 0);
    EXPECT_EQ(destination[0], 9);
    copyDoubleArrayPlain(source, destination, 2);
    EXPECT_EQ(destination[1], 2);
    EXPECT_EQ(destination[2], 9);
}

}  // namespace
