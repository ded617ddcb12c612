// Companion text files: the first value must be the code of the kind asked for; a
// missing file and a wrong code get the kind's notice, kinds without one are refused
// quietly, a drawing is taken as it is. The Open dialog's filter follows the code.
#include <gtest/gtest.h>

#include "model/companion_files.h"
#include "tests/support/test_support.h"

#include <cstring>
#include <fstream>
#include <string>

namespace {

// The stream is a temporary, so it is flushed and closed at the end of its statement and the text
// is on disk before the path is returned. A second call with the same name overwrites the first
// text.
std::string companion(const char* name, const char* text) {
    std::string path = testSettingsFolder() + "/" + name;
    std::ofstream(path) << text;
    return path;
}

TEST(CompanionFiles, TheFirstValueDecidesAndTheCallerReadsOnAfterIt) {
    struct Case {
        int16_t code;
        // The notice quotes the number read at the start of this text: "scale 46" starts with
        // none, so its notice says 0 although 46 follows.
        const char* text;
        bool accepted;
        const char* notice;   // "" none
    } cases[] = {
        {9, "9\n 12.5", true, ""},
        {9, "8\n 12.5", false, "Not a contour scale file. The file type code should be 9 instead of 8."},
        {46, "    46\n 1 2", true, ""},
        {46, "scale 46", false, "Not an object list file. The file type code should be 46 instead of 0."},
        {25, "24", false, ""},
        {33, "3", false, "Not a mesh data file. The file type code should be 33 instead of 3."},
        {70, "0\nSECTION", true, ""},
        {20, "20", false, ""},
        {99, "99", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.text);
        // A new recorder for each case, so that the count below covers this case's boxes alone.
        AnsweredMessageBoxes boxes;
        FILE* file = openCompanionFileAt(companion("companion.txt", c.text), c.code);
        EXPECT_EQ(file != nullptr, c.accepted);
        // Reading must go on behind the code: for "9\n 12.5" the next number is 12.5, while a
        // rewound file would give 9.
        if (file && c.code == 9) {
            double value = 0;
            EXPECT_EQ(fscanf(file, "%lf", &value), 1);
            EXPECT_EQ(value, 12.5);
        }
        // The caller owns the opened file; it is closed before the next case writes to the same
        // path.
        if (file) fclose(file);
        if (c.notice[0]) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, c.notice);
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
        }
    }
}

TEST(CompanionFiles, AMissingFileGetsItsKindsNoticeOrNone) {
    std::string gone = testSettingsFolder() + "/no-such-file.txt";
    AnsweredMessageBoxes boxes;
    EXPECT_EQ(openCompanionFileAt(gone, 23), nullptr);
    EXPECT_EQ(openCompanionFileAt(gone, 33), nullptr);
    // Two refusals but one box: code 23 has a notice for a missing file, code 33 returns null
    // without one.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "In-situ stress file should be in the current folder!");
}

TEST(CompanionFiles, TheOpenDialogFilterFollowsTheCode) {
    const char *filter, *extension;
    ASSERT_TRUE(getDataFileFilter(6, &filter, &extension));
    EXPECT_STREQ(filter, "View data file {*.vie}");
    EXPECT_STREQ(filter + strlen(filter) + 1, "*.vie");
    // The filter holds label and pattern in turn, each ended by a zero byte, so the second label
    // starts one byte behind the first pattern.
    const char* second = filter + strlen(filter) + 1 + strlen("*.vie") + 1;
    EXPECT_STREQ(second, "Quadrivel files {*.mtr}");
    EXPECT_STREQ(extension, "vie");
    ASSERT_TRUE(getDataFileFilter(12, &filter, &extension));
    EXPECT_STREQ(extension, "ani");
    // Both pointers still hold the strings of code 12 here, so the nulls below show that a refusal
    // clears them.
    EXPECT_FALSE(getDataFileFilter(13, &filter, &extension));
    EXPECT_EQ(filter, nullptr);
    EXPECT_EQ(extension, nullptr);
}

}  // namespace
