// Recorded animation files: the writer's frames read back byte for byte with their last
// rows, header sizes, frames deleted and appended, damaged headers refused before any
// frame is used, the old layout, and the script words and the check of a script.
#include <gtest/gtest.h>

#include "results/animation_files.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The counter gives each call in one run its own folder, which the deletion test depends on
// because it counts the entries beside its animation.
std::string freshFolder() {
    static int serial = 0;
    std::string folder = testSettingsFolder() + "/animation-files-" + std::to_string(++serial);
    std::filesystem::create_directories(folder);
    return folder;
}

const PixelRect frameRect = {0, 0, 6, 4};   // 7 x 5 pixels, inclusive

// Frame k: every byte tells its frame, row and column, the last row too.
std::vector<uint8_t> framePixels(int k) {
    std::vector<uint8_t> p((size_t)animationFrameBytes(frameRect));
    // The cast keeps the sum modulo 256. In frame 1, byte 28 (row 1, column 0) is 37 + 308 + 1 =
    // 346, stored as 90. Since 37 is odd, frames fewer than 256 tags apart differ in every byte,
    // so a frame read from the wrong place can't pass for its neighbour.
    for (size_t i = 0; i < p.size(); ++i) p[i] = (uint8_t)(k * 37 + i * 11 + i / 28);
    return p;
}

// An ASSERT in here only returns from this helper, not from the test, so callers wrap the call in
// ASSERT_NO_FATAL_FAILURE to stop as well. firstTag shifts both the pixels and the colour maps,
// which lets two files hold frames that can be told apart.
void record(const std::string& path, int frames, int firstTag = 0) {
    AnimationWriter writer;
    ASSERT_TRUE(writer.open(path.c_str(), frames, frameRect));
    for (int k = 0; k < frames; ++k) {
        std::vector<uint8_t> p = framePixels(firstTag + k);
        ASSERT_TRUE(writer.addFrame(p.data(), (int32_t)p.size(), (int16_t)(100 + firstTag + k)));
    }
    ASSERT_TRUE(writer.finish());
}

std::string bytesOf(const std::string& path) { return readWholeFile(path); }

// The frames of the file as their tags: frame pixels equal to framePixels(tag) and colour
// map 100 + tag; -1 for a frame that matches none.
std::vector<int> frameTags(const std::string& path) {
    // An empty result means a file that didn't open, a refused header or an animation without
    // frames, with no difference between them.
    std::vector<int> tags;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return tags;
    AnimationFrameTable t;
    const char* refusal = nullptr;
    if (readAnimationHeader(f, &t, &refusal)) {
        for (int32_t i = 0; i < t.frameCount(); ++i) {
            std::vector<uint8_t> p;
            // The stored colour map names the frame that the pixels must then match, so a header
            // entry paired with another frame's pixels gives -1.
            int tag = t.colorMaps[(size_t)i] - 100;
            bool same = readAnimationFrame(f, t, i, &p) && p == framePixels(tag) &&
                        std::memcmp(&t.rects[(size_t)i], &frameRect, sizeof frameRect) == 0;
            tags.push_back(same ? tag : -1);
        }
    }
    std::fclose(f);
    return tags;
}

TEST(AnimationFiles, RecordedFramesReadBackWholeWithTheHeaderOfFourPlusThirtyBytesAFrame) {
    std::string path = freshFolder() + "/turn.ani";
    ASSERT_NO_FATAL_FAILURE(record(path, 36));
    const int64_t frameBytes = 7 * 4 * 5;   // all five rows
    // With 140 bytes a frame this is 4 + 1080 + 5040 = 6124 bytes. A writer that dropped the last
    // row would come out 28 bytes short on each frame.
    EXPECT_EQ((int64_t)bytesOf(path).size(), 4 + 30 * 36 + 36 * frameBytes);
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    AnimationFrameTable t;
    const char* refusal = nullptr;
    ASSERT_TRUE(readAnimationHeader(f, &t, &refusal));
    EXPECT_EQ(t.headerMarker, animationHeaderMarker);
    ASSERT_EQ(t.frameCount(), 36);
    EXPECT_EQ(animationHeaderBytes(t), 4 + 30 * 36);
    EXPECT_EQ(t.offsets[0], 4 + 30 * 36);
    // Offsets count from the start of the file, not from the end of the header: the last frame
    // starts at 1084 + 35 * 140 = 5984.
    EXPECT_EQ(t.offsets[35], 4 + 30 * 36 + 35 * frameBytes);
    EXPECT_EQ(ftello(f), 4 + 30 * 36);   // left at the first frame
    std::fclose(f);
    std::vector<int> expected;
    for (int k = 0; k < 36; ++k) expected.push_back(k);
    EXPECT_EQ(frameTags(path), expected);
}

TEST(AnimationFiles, DeletedFramesLeaveTheOthersByteForByte) {
    std::string folder = freshFolder();
    // Both ends of the range are inclusive. A range that sticks out on one side is cut to the
    // frames that exist, while one that holds no frame at all returns false.
    const struct {
        int first, last;   // from 0, as the dialog's numbers minus 1
        std::vector<int> left;
        bool changed;
    } cases[] = {
        {2, 4, {0, 1, 5, 6, 7, 8, 9}, true},             // frames 3 to 5 of 10
        {-1, 1, {2, 3, 4, 5, 6, 7, 8, 9}, true},         // "From" 0: taken from the first
        {7, 19, {0, 1, 2, 3, 4, 5, 6}, true},            // "To" past the last frame
        {10, 11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false},  // wholly beyond: nothing changes
        {5, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false},   // reversed: nothing changes
        {0, 9, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " to " + std::to_string(c.last));
        std::string path = folder + "/ten.ani";
        // Each case records the same path afresh, so no case sees the deletions of the one before.
        ASSERT_NO_FATAL_FAILURE(record(path, 10));
        std::string before = bytesOf(path);
        EXPECT_EQ(deleteAnimationFrames(path.c_str(), c.first, c.last), c.changed);
        EXPECT_EQ(frameTags(path), c.left);
        // Equal tags alone would also pass for a file that had been rewritten, so an unchanged
        // file is compared byte for byte.
        if (!c.changed) EXPECT_EQ(bytesOf(path), before);
        // Only the animation stays in the folder: no temporary file is left beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    }
}

TEST(AnimationFiles, AppendedFramesFollowTheLastFrame) {
    std::string folder = freshFolder();
    std::string six = folder + "/six.ani", four = folder + "/four.ani";
    ASSERT_NO_FATAL_FAILURE(record(six, 6));
    // Tags from 20 keep the appended frames distinct from the target's own 0 to 5, so a wrong
    // order or a repeated frame shows.
    ASSERT_NO_FATAL_FAILURE(record(four, 4, 20));
    std::string appended = bytesOf(four);
    ASSERT_TRUE(appendAnimationFrames(six.c_str(), four.c_str()));
    // Four more header entries take 120 bytes, so the first frame moves from 184 to 304. The old
    // frames are found again only if their offsets were moved along with them.
    EXPECT_EQ(frameTags(six), (std::vector<int>{0, 1, 2, 3, 4, 5, 20, 21, 22, 23}));
    EXPECT_EQ(bytesOf(four), appended);
    EXPECT_EQ((int64_t)bytesOf(six).size(), 4 + 30 * 10 + 10 * 140);
}

// Header fields patched into a recorded file of three frames.
template <class T>
void patch(std::string& bytes, size_t at, T value) {
    // Callers name T explicitly because it sets how many bytes are overwritten; a plain literal
    // would write an int. The position must leave room for the whole value, as nothing here checks
    // it.
    std::memcpy(&bytes[at], &value, sizeof value);
}

TEST(AnimationFiles, DamagedHeadersAreRefusedBeforeAnyFrameAndTheFileStaysAsItWas) {
    std::string folder = freshFolder();
    std::string good = folder + "/good.ani";
    ASSERT_NO_FATAL_FAILURE(record(good, 3));
    const std::string sound = bytesOf(good);
    const int n = 3;
    const std::string negative = "The animation file is damaged: its number of frames is negative.";
    const std::string badSize = "The animation file is damaged: a frame's size does not fit its picture.";
    const std::string pastEnd = "The animation file is damaged: a frame lies past the end of the file.";
    const std::string cut = "The animation file is damaged: its header is cut short.";
    // The positions follow the header for n frames: marker at 0, count at 2, then arrays of 8-byte
    // offsets at 4, 4-byte sizes at 4 + 8n and 16-byte rectangles at 4 + 12n. With n = 3 the
    // header is 94 bytes and the file 514. The third offset, at 4 + 16, becomes 414, and 414 + 140
    // = 554 passes the end. The second rectangle's bottom, at 4 + 12n + 16 + 12, becomes 5, which
    // makes six rows or 168 bytes against the stored 140.
    const struct {
        const char* name;
        std::function<void(std::string&)> damage;
        std::string refusal;
    } cases[] = {
        {"negative count", [](std::string& b) { patch<int16_t>(b, 2, -2); }, negative},
        {"size one row short", [](std::string& b) { patch<int32_t>(b, 4 + 8 * n + 4, 7 * 4 * 4); }, badSize},
        {"rectangle one row taller", [](std::string& b) { patch<int32_t>(b, 4 + 12 * n + 16 + 12, 5); }, badSize},
        {"offset past the end", [&](std::string& b) { patch<int64_t>(b, 4 + 16, (int64_t)sound.size() - 100); }, pastEnd},
        {"offset inside the header", [](std::string& b) { patch<int64_t>(b, 4, 10); }, pastEnd},
        {"cut in the frames", [](std::string& b) { b.resize(b.size() - 1); }, pastEnd},
        {"cut in the header", [](std::string& b) { b.resize(40); }, cut},
        {"one byte", [](std::string& b) { b.resize(1); }, cut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Damage goes into a new copy, so each case carries one fault and its refusal can't come
        // from an earlier one.
        std::string bytes = sound;
        c.damage(bytes);
        std::string path = folder + "/damaged.ani";
        {
            FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        FILE* f = std::fopen(path.c_str(), "rb");
        AnimationFrameTable t;
        // Six differs from the file's three frames and from zero, so a reader that filled or
        // cleared the table before refusing would be noticed.
        t.resize(6);
        const char* refusal = nullptr;
        EXPECT_FALSE(readAnimationHeader(f, &t, &refusal));
        std::fclose(f);
        EXPECT_EQ(refusal ? std::string(refusal) : "", c.refusal);
        EXPECT_EQ(t.frameCount(), 6);   // the table as it was
        ReportRecorder reports;
        EXPECT_FALSE(deleteAnimationFrames(path.c_str(), 0, 0));
        // Here the damaged file is the source and the good one the target, so the refusal must
        // come before the target is touched.
        EXPECT_FALSE(appendAnimationFrames(good.c_str(), path.c_str()));
        // The header reader hands its reason back through the pointer, whereas deleting and
        // appending each report it as a notice, hence the same text twice.
        EXPECT_EQ(reports.notices(), (std::vector<std::string>{c.refusal, c.refusal}));
        EXPECT_EQ(bytesOf(path), bytes);
        EXPECT_EQ(bytesOf(good), sound);
    }
}

TEST(AnimationFiles, OldLayoutFramesShareOneSizeAndRectangle) {
    std::string path = freshFolder() + "/old.ani";
    const int32_t size = animationFrameBytes(frameRect);
    // The old header is 24 shared bytes plus a 2-byte colour map for each frame, 28 bytes for two
    // frames, with the pixels following directly.
    std::string bytes(24 + 2 * 2, '\0');
    patch<int16_t>(bytes, 0, 7);   // the colour map, in place of the marker
    patch<int32_t>(bytes, 2, size);
    patch<int16_t>(bytes, 6, 2);
    int32_t rect[4] = {frameRect.left, frameRect.top, frameRect.right, frameRect.bottom};
    std::memcpy(&bytes[8], rect, sizeof rect);
    patch<int16_t>(bytes, 24, 100);
    patch<int16_t>(bytes, 26, 101);
    for (int k = 0; k < 2; ++k) {
        std::vector<uint8_t> p = framePixels(k);
        bytes.append((const char*)p.data(), p.size());
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // Tags 0 and 1 come out only if the maps 100 and 101 of the single frames are used; the 7 at
    // the start would give -93 and match nothing.
    EXPECT_EQ(frameTags(path), (std::vector<int>{0, 1}));
    // Edited, it keeps its layout: one frame left, 24 + 2 header bytes.
    ASSERT_TRUE(deleteAnimationFrames(path.c_str(), 0, 0));
    EXPECT_EQ(frameTags(path), std::vector<int>{1});
    EXPECT_EQ((int64_t)bytesOf(path).size(), 24 + 2 + size);
}

TEST(AnimationScripts, WordsDecodeByTheirFirstLetters) {
    // Case doesn't matter, and a word may be as short as one letter where that decides it. Unknown
    // and empty words give 0.
    const struct {
        const char* word;
        int16_t code;
    } words[] = {
        {"ROT", animateRotate}, {"Rot", animateRotate}, {"r", animateRotate}, {"DEF", animateDeform},
        {"DAT", animateDataItem}, {"SYM", animateSymmetry}, {"SMO", animateShadedWithLines}, {"STE", animateStep},
        {"SHA", animateShaded}, {"WIR", animateWireframe}, {"WHI", animateWhiteBand}, {"HID", animateHiddenLine},
        {"HB", animateHiddenDimmed}, {"CON", animateContour}, {"CB", animateContourBorder}, {"CM", animateContourMesh},
        {"Q", animatePerspective}, {"END", animateEnd}, {"XYZ", 0}, {"", 0},
    };
    for (const auto& w : words) EXPECT_EQ(decodeAnimationCommandWord(w.word), w.code) << w.word;
}

TEST(AnimationScripts, TheCheckCountsTheFramesOrNamesTheFirstFault) {
    // The result is the highest last frame of the animation commands, not their sum: ranges ending
    // at 40, 25 and 60 give 60. A fault gives -1 with one notice, but 0 can also come back without
    // a notice.
    const struct {
        const char* script;
        int32_t frames;
        const char* notice;
    } cases[] = {
        {"ROT 1 36 0 0 360 E", 36, nullptr},
        {"E", 0, nullptr},
        {"E 1 2", -1, "Invalid command character!"},
        {"ROT 0 5 0 0 90", -1, "Invalid frame No."},
        {"ROT 10 5 0 0 90", -1, "Invalid frame No."},
        {"ROT 1 10001 0 0 90", -1, "Invalid frame No."},
        {"M 3 4 M 0 0", -1, "No animation command!"},
        {"", -1, "No animation command!"},
        {"ROT 1 40 0 0 90 Z 1 25 2 DEF 30 60 0 1 M 200 300 E", 60, nullptr},
        {"ROTATE 1 10 0 0 90", 0, nullptr},   // "ATE" stands where the frames should be
        {"ROT 1 5 0 0", -1, "Invalid rotation command!"},
        {"DAT 1 5 0", -1, "Invalid data item!"},
        {"DAT 1 5 x", -1, "Invalid data command!"},
        {"STE 1 5 3", 5, nullptr},
        {"STE 1 5 5", -1, "The step number is out of range!"},
        {"XYZ 1 5", -1, "Invalid command character!"},
        {"CON 1 5 1 2", -1, "Invalid contour command!"},
        {"Q 1 4 0 1 SH 1 8", 8, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::string text = c.script;
        // The stream reads straight from text's buffer, so text has to outlive it. A zero-length
        // buffer may be refused by fmemopen, which is why the empty script gets an empty temporary
        // file instead.
        FILE* f = fmemopen(text.data(), text.size(), "r");
        if (text.empty()) f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        ReportRecorder reports;
        EXPECT_EQ(validateAnimationScript(f, 1, 4), c.frames);   // steps 2 to 4 stored
        std::fclose(f);
        // A null notice demands that nothing at all was reported, not just that the count is
        // right.
        EXPECT_EQ(reports.notices(), c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{});
    }
}

}  // namespace
