// The traveling load's data file reads back every pattern it saves and refuses what it
// cannot hold; the load library keeps 30 loads of a train, stops at the last whole
// train of a cut file and matches the pattern exactly.
#include <gtest/gtest.h>

#include "analysis/elements/traveling_load_files.h"
#include "analysis/elements/traveling_loads.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

namespace {

class TravelingLoadFiles : public ::testing::Test {
protected:
    void SetUp() override { initTravelingLoads(); }
    void TearDown() override { initTravelingLoads(); }
    static std::string file(const char* name) { return testSettingsFolder() + "/" + name; }
    static void write(const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    static void pattern(int n, bool uniform) {
        TravelingLoadPattern& p = travelingLoad.pattern;
        p.pointLoadCount = (int16_t)n;
        for (int i = 0; i < n; ++i) p.position[i] = i / 3.0, p.magnitude[i] = -1e-7 * (i + 1) - 6.02e23 * (i % 2);
        p.uniformLoadOn = uniform ? 1 : 0;
        p.fileUniformValues[0] = uniform ? 1.0 / 7.0 : 0.0, p.fileUniformValues[1] = uniform ? -2.5e-9 : 0.0;
    }
    // A library of three trains: 35 loads, two loads with the uniform values, three.
    static std::string library() {
        std::string text = "3\n* trains of the test\nLong train\n35 0\n";
        for (int i = 0; i < 35; ++i) text += std::to_string(i) + ".5 -" + std::to_string(i + 1) + "\n";
        text += "Two axles and lane\n2 1\n0 -10\n1.2 -10\n4.5 6\nThree axles\n3 0\n0 -1\n1 -2\n2 -3\n";
        return text;
    }
};

// Every count the pattern holds, with and without the uniform values, comes back bit for
// bit; a count the pattern cannot hold and a file cut short are refused and change nothing.
TEST_F(TravelingLoadFiles, EverySavedPatternReadsBackAndWhatCannotBeHeldIsRefused) {
    const std::string path = file("traveling.txt");
    for (int n : {0, 1, 10, 12, 30})
        for (bool uniform : {false, true}) {
            SCOPED_TRACE(std::to_string(n) + (uniform ? " with the uniform values" : ""));
            pattern(n, uniform);
            FILE* out = std::fopen(path.c_str(), "w");
            ASSERT_TRUE(writeTravelingLoadFile(out));
            std::fclose(out);
            const TravelingLoadPattern saved = travelingLoad.pattern;
            initTravelingLoads();
            ASSERT_TRUE(readTravelingLoadFile(path));
            const TravelingLoadPattern& p = travelingLoad.pattern;
            ASSERT_EQ(p.pointLoadCount, n);
            EXPECT_EQ(p.uniformLoadOn, uniform ? 1 : 0);
            for (int i = 0; i < n; ++i) {
                EXPECT_EQ(p.position[i], saved.position[i]) << i;
                EXPECT_EQ(p.magnitude[i], saved.magnitude[i]) << i;
            }
            EXPECT_EQ(p.fileUniformValues[0], saved.fileUniformValues[0]);
            EXPECT_EQ(p.fileUniformValues[1], saved.fileUniformValues[1]);
        }
    struct Refused {
        const char* text;
        const char* notice;
    };
    const Refused refused[] = {
        {"45\n31 0\n", "The number of traveling loads is between 0 and 30."},
        {"45\n3 0\n0 -1\n1 -1\n", "The traveling load data file ends before its values do."},
        {"45\n1 1\n0 -1\n0.5\n", "The traveling load data file ends before its values do."},
        {"44\n1 0\n0 -1\n", "Not a traveling load data file. The file type code should be 45 instead of 44."},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.text);
        pattern(2, false);
        write(path, r.text);
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(readTravelingLoadFile(path));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, r.notice);
        EXPECT_EQ(travelingLoad.pattern.pointLoadCount, 2);
        EXPECT_EQ(travelingLoad.pattern.position[1], 1.0 / 3.0);
    }
}

// A train of 35 loads keeps its first 30 and the next train reads on; a file cut inside
// the third train offers the first two and "User Defined"; no cut crashes.
TEST_F(TravelingLoadFiles, TheLibraryKeepsThirtyLoadsAndStopsAtTheLastWholeTrain) {
    const std::string path = file("TravelLoadLib.txt"), text = library();
    write(path, text);
    readTravelingLoadLibrary(path);
    const std::vector<TravelingLoadLibraryEntry>& e = travelingLoad.library.entries;
    ASSERT_EQ(e.size(), 4u);
    EXPECT_STREQ(e[0].name, "Long train");
    EXPECT_EQ(e[0].count, 30);
    EXPECT_EQ(e[0].position[29], 29.5);
    EXPECT_EQ(e[0].magnitude[29], -30.0);
    EXPECT_STREQ(e[1].name, "Two axles and lane");
    EXPECT_EQ(e[1].count, 2);
    EXPECT_EQ(e[1].uniformOn, 1);
    EXPECT_EQ(e[1].uniformValues[0], 4.5);
    EXPECT_EQ(e[1].uniformValues[1], 6.0);
    EXPECT_EQ(e[2].count, 3);
    EXPECT_STREQ(e[3].name, "User Defined");

    write(path, text.substr(0, text.size() - 6));   // inside the third train's pairs
    readTravelingLoadLibrary(path);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_STREQ(e[1].name, "Two axles and lane");
    EXPECT_STREQ(e[2].name, "User Defined");
    for (size_t cut = 0; cut < text.size(); ++cut) {
        write(path, text.substr(0, cut));
        readTravelingLoadLibrary(path);
        ASSERT_GE(e.size(), 1u) << cut;
        ASSERT_LE(e.size(), 4u) << cut;
        EXPECT_STREQ(e.back().name, "User Defined") << cut;
    }
    write(path, "100\nA\n1 0\n0 -1\n");
    AnsweredMessageBoxes boxes;
    readTravelingLoadLibrary(path);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Invalid travel load library.");
    EXPECT_EQ(e.size(), 1u);
}

// The pattern matches a train only exactly in its magnitudes; choosing a train and then
// "User Defined" again gives the pattern back.
TEST_F(TravelingLoadFiles, ThePatternMatchesATrainExactlyAndUserDefinedKeepsItsOwn) {
    const std::string path = file("TravelLoadLib.txt");
    write(path, library());
    TravelingLoadPattern& p = travelingLoad.pattern;
    p.pointLoadCount = 2;
    p.position[0] = 0.0, p.position[1] = 1.2 + 1e-7;
    p.magnitude[0] = p.magnitude[1] = -10.0;
    p.uniformLoadOn = 1, p.fileUniformValues[0] = 4.5, p.fileUniformValues[1] = 6.0;
    readTravelingLoadLibrary(path);
    EXPECT_EQ(travelingLoad.library.selected, 1) << "positions within 1e-6 match";
    p.magnitude[1] = -10.0 + 1e-9;
    EXPECT_EQ(findMatchingLibraryEntry(), 3) << "a magnitude off by 1e-9 is the user's own";
    travelingLoad.library.selected = 3;
    selectTravelingLoadLibraryEntry(3, 2);
    EXPECT_EQ(p.pointLoadCount, 3);
    EXPECT_EQ(p.magnitude[2], -3.0);
    EXPECT_EQ(p.uniformLoadOn, 0);
    selectTravelingLoadLibraryEntry(2, 3);
    EXPECT_EQ(p.pointLoadCount, 2);
    EXPECT_EQ(p.magnitude[1], -10.0 + 1e-9);
    EXPECT_EQ(p.uniformLoadOn, 1);
}

}  // namespace
