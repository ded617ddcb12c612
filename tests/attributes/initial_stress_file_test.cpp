// The in-situ stress table file (type 23): written with every real as it is held and read
// back to the same table and the same bytes; every refusal leaves the table as it was.
#include <gtest/gtest.h>

#include "attributes/records/in_situ_stress.h"
#include "attributes/windows/attribute_windows.h"
#include "model/companion_files.h"
#include "tests/attributes/attribute_model.h"
#include "tests/support/test_support.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The tests work on the global inSituStress, so SetUp fills it anew and keeps a byte copy in
// before. A test then reads or refuses a file, and expectTableUnchanged holds the live table
// against that copy.
class InSituTableFile : public AttributeModel {
protected:
    void SetUp() override {
        AttributeModel::SetUp();
        InSituStressField& f = inSituStress.inSituStressField;
        f.rowCount = 3;
        f.valuesPerRow = 5;
        // Reals that "%f" would lose: thirds, a tiny stress, a large one.
        const double rows[3][5] = {{5.0, -1.0 / 3, -2.0 / 3, 1e-9, -0.1},
                                   {0.25, -123456.789012345, -7e-7, 0.0, -2.5e-12},
                                   {-10.0, -300.0, -150.0, 1.0 / 7, -1e300}};
        std::memcpy(f.stressTable, rows, sizeof rows);
        // The copy is taken from the table itself, not from rows, and spans the full row and value
        // limits. It therefore shows the table exactly as it was held before any file was touched.
        std::memcpy(before, f.stressTable, sizeof before);
    }
    static std::string path(const char* name) { return testSettingsFolder() + "/" + name; }
    // Binary mode keeps line ends as they are on disk, so two files compare byte for byte. A file
    // that cannot be opened gives an empty string instead of an error.
    static std::string bytesOf(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Cells are compared by their bytes, since == would take 0.0 and -0.0 as equal. The checks are
    // EXPECT, so one run lists each differing cell with its row and column.
    void expectTableUnchanged() const {
        const InSituStressField& f = inSituStress.inSituStressField;
        EXPECT_EQ(f.rowCount, 3);
        EXPECT_EQ(f.valuesPerRow, 5);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c) EXPECT_EQ(std::memcmp(&f.stressTable[r][c], &before[r][c], sizeof(double)), 0) << r << " " << c;
    }
    double before[inSituRowLimit][inSituValueLimit];
};

TEST_F(InSituTableFile, ATableWrittenAndReadBackIsTheSameToTheBit) {
    const std::string first = path("in-situ-table.txt"), second = path("in-situ-table-again.txt");
    ASSERT_TRUE(writeInSituTableFile(first.c_str()));
    // Cells and row count are cleared first, so a read that returned true without filling the
    // table would fail the comparison below.
    std::memset(inSituStress.inSituStressField.stressTable, 0, sizeof inSituStress.inSituStressField.stressTable);
    inSituStress.inSituStressField.rowCount = 0;
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(readInSituTableFrom(openCompanionFileAt(first, 23)));
    EXPECT_TRUE(boxes.boxes().empty());
    expectTableUnchanged();
    ASSERT_TRUE(writeInSituTableFile(second.c_str()));
    EXPECT_EQ(bytesOf(first), bytesOf(second));
    // The seven characters are the type code line "23" and the counts line "3 5", each with its
    // line end: 3 + 4. Comparing the two files alone would not notice a wrong header, as both
    // would carry it.
    EXPECT_EQ(bytesOf(first).substr(0, 7), "23\n3 5\n");
}

// The cases share one table and run in order. The accepted one must stay last: it replaces the
// three rows with a hundred, after which expectTableUnchanged would fail for any refused case.
TEST_F(InSituTableFile, RefusedFilesLeaveTheTableAsItWas) {
    std::string hundred = "23\n100 2\n";
    // Row r starts with 100 - r, so the first row holds 100 and row 99 holds 1, which is the value
    // looked up at the end.
    for (int r = 0; r < 100; ++r) hundred += std::to_string(100 - r) + " -1\n";
    struct Case {
        const char* name;
        std::string text;
        const char* notice;   // null: accepted
    } cases[] = {
        {"no rows", "23\n0 5\n", "The number of elevations (0) exceeds the limit (100)."},
        {"101 rows", "23\n101 2\n", "The number of elevations (101) exceeds the limit (100)."},
        {"no values", "23\n2 0\n", "The number of values per elevation (0) exceeds the limit (11)."},
        {"12 values", "23\n2 12\n", "The number of values per elevation (12) exceeds the limit (11)."},
        {"cut short", "23\n2 3\n1 2 3\n4 5\n", "The in-situ stress table ends before its elevation 2."},
        {"no counts", "23\nrows\n", "The in-situ stress table cannot be read."},
        {"another kind", "22\n2 3\n", "Not a file with in-situ stresses. The file type code should be 23 instead of 22."},
        {"a hundred rows", hundred, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path("in-situ-case.txt");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is opened for reading. Opening it also drops the text of the previous
        // case.
        std::ofstream(file) << c.text;
        AnsweredMessageBoxes boxes;
        bool read = readInSituTableFrom(openCompanionFileAt(file, 23));
        EXPECT_EQ(read, c.notice == nullptr);
        if (c.notice) {
            // This one is an ASSERT because the next line indexes the first box.
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, c.notice);
            expectTableUnchanged();
        } else {
            // The row limit is inclusive: 100 rows are taken here, while the case with 101 is
            // refused.
            EXPECT_EQ(inSituStress.inSituStressField.rowCount, 100);
            EXPECT_EQ(inSituStress.inSituStressField.stressTable[99][0], 1.0);
        }
    }
}

// The element table of stresses at the integration points (type 71): a sound file fills
// the table with the values as written; each malformed one is refused with its notice
// and the table read before stays whole.
TEST_F(InSituTableFile, TheElementTableFileIsReadWholeOrNotAtAll) {
    // The header gives 2 elements with 3 values per point. Element 5 follows with 2 points, then
    // element 9 with 1. No type code line stands at the top, unlike the type 23 file.
    const std::string sound = "2 3\n5 2\n-1.5 -2.25 0.5\n-3 -4.5 0.75\n9 1\n10 20 30\n";
    const std::string file = path("in-situ-points.txt");
    std::ofstream(file) << sound;
    inSituStress.pointTable = InSituPointTable{};
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(readElementInSituStressFileFrom(openCompanionFileAt(file, 71)));
    EXPECT_TRUE(boxes.boxes().empty());
    // A reference, not a copy: the lambda below looks at the live table again after each refused
    // file.
    const InSituPointTable& t = inSituStress.pointTable;
    // A failed ASSERT in here leaves the lambda, not the test. The sizes are asserted before the
    // rows are indexed.
    auto expectSoundTable = [&t] {
        EXPECT_EQ(t.valuesPerPoint, 3);
        ASSERT_EQ(t.elements.size(), 2u);
        EXPECT_EQ(t.elements[0].number, 5);
        ASSERT_EQ(t.elements[0].rows.size(), 2u);
        EXPECT_EQ(t.elements[0].rows[0][1], -2.25);
        EXPECT_EQ(t.elements[0].rows[1][2], 0.75);
        EXPECT_EQ(t.elements[1].number, 9);
        ASSERT_EQ(t.elements[1].rows.size(), 1u);
        EXPECT_EQ(t.elements[1].rows[0][2], 30.0);
    };
    expectSoundTable();
    struct Case {
        const char *name, *text, *notice;
    } cases[] = {
        {"no header", "elements\n", "The element in-situ stress file has no header."},
        {"no elements", "0 3\n", "The number of elements (0) in the in-situ stress file is not valid."},
        {"eleven values", "1 11\n", "The number of values per point (11) exceeds the limit (10)."},
        {"element missing", "2 3\n5 1\n1 2 3\n", "The in-situ stress file ends before its element 2."},
        {"no points", "1 3\n5 0\n", "Element 5 of the in-situ stress file has 0 points."},
        {"28 points", "1 3\n5 28\n", "Element 5 of the in-situ stress file has 28 points."},
        {"values short", "1 3\n5 2\n1 2 3\n4 5\n", "The in-situ stress values of element 5 are incomplete."},
        {"a word for a value", "1 3\n5 1\n1 x 3\n", "The in-situ stress values of element 5 are incomplete."},
        {"more than said", "1 3\n5 1\n1 2 3\n6 1\n", "The in-situ stress file holds more than its header says."},
    };
    // The last case has everything its header promises and is refused for the extra "6 1" after
    // it, so reading the promised elements is not enough. The word "x" gets the same notice as
    // missing values.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(file) << c.text;
        AnsweredMessageBoxes refused;
        EXPECT_FALSE(readElementInSituStressFileFrom(openCompanionFileAt(file, 71)));
        ASSERT_EQ(refused.boxes().size(), 1u);
        EXPECT_EQ(refused.boxes()[0].text, c.notice);
        expectSoundTable();
    }
    // The table is global, so it is emptied again rather than left filled for whatever runs next.
    inSituStress.pointTable = InSituPointTable{};
}

}  // namespace
