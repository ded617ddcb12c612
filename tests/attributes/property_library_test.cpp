// The property library file: sets written and read back are the sets written, a slip
// bar with its partner; broken libraries are refused whole.
#include <gtest/gtest.h>

#include "attributes/windows/property_library.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_values.h"
#include "model/element_type_codes.h"
#include "tests/attributes/attribute_model.h"
#include "tests/support/running_frame.h"
#include "tests/support/test_support.h"

#include "platform/file_references.h"
#include "platform/window_system.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Starts each test in a plane stress analysis on top of the AttributeModel set-up.
class PropertyLibrary : public AttributeModel {
protected:
    void SetUp() override {
        AttributeModel::SetUp();
        useAnalysis(elementPlaneStress);
    }
    // The buffer has the full stored length because extraction is handed no size; only the first
    // itemCount values are returned, so comparing two results also compares how many values the
    // sets hold.
    static std::vector<double> valuesOf(PropertySet* set) {
        double values[storedValueListLength] = {};
        extractPropertyValues(set, values, 0);
        return std::vector<double>(values, values + set->itemCount);
    }
};

TEST_F(PropertyLibrary, SetsReadBackAreTheSetsWrittenWithTheirPartners) {
    PropertySet* plate = createPropertySet(elementPlaneStress, 1);
    std::snprintf(plate->name, sizeof plate->name, "Steel plate A");
    // 0.1 + 0.2 is 0.30000000000000004 as a double. Written with fewer than 17 significant digits
    // it would read back as another number, and the exact comparison below would fail.
    double values[storedValueListLength] = {2.1e5 / 3.0, 0.1 + 0.2};
    storePropertyValues(plate, values, 0, currentPropertyDataVersion);
    plate->choiceFlag = 0;
    PropertySet* slip = createPropertySet(elementSlipBar, 1);
    PropertySet* bars = createPropertySet(elementTruss2d, 1);
    // The two sets point at each other. Only the slip bar is passed to the writer, which reaches
    // the bar set through this link.
    slip->annexedSet = bars;
    bars->annexedSet = slip;
    std::string text = formatPropertyLibrary({plate, slip});
    // The count is 2, the sets passed, although three records follow: the bar set stands behind
    // its slip bar uncounted, so reading gives three sets.
    EXPECT_EQ(text.substr(0, 5), "25 2\n");
    std::vector<PropertySet*> read;
    ASSERT_TRUE(parsePropertyLibrary(text, &read));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_STREQ(read[0]->name, "Steel plate A");
    EXPECT_EQ(read[0]->choiceFlag, 0);
    EXPECT_EQ(valuesOf(read[0]), valuesOf(plate));
    EXPECT_EQ(read[1]->elementType, elementSlipBar);
    EXPECT_EQ(read[2]->elementType, elementTruss2d);
    EXPECT_EQ(read[1]->annexedSet, read[2]);
    EXPECT_EQ(read[2]->annexedSet, read[1]);
    EXPECT_EQ(formatPropertyLibrary({read[0], read[1]}), text);
    freeLibrarySets(&read);
}

TEST_F(PropertyLibrary, BrokenLibrariesAreRefusedWhole) {
    // One set: its name, then type 0, material 1 and a count of 2, a line of three switches, and
    // the two values that the count promises.
    const std::string good = "25 1\nA\n0 1 2\n1 0 0\n1000\n0.25\n";
    // In the last slip bar case the header counts one set, so the record T is taken as the partner
    // of S and refused for being of type 17 itself.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"another file type", "24 1\nA\n0 1 2\n1 0 0\n1000\n0.25\n"},
        {"a value missing", "25 1\nA\n0 1 2\n1 0 0\n1000\n"},
        {"a set missing", "25 2\nA\n0 1 2\n1 0 0\n1000\n0.25\n"},
        {"a count over 30", "25 1\nA\n0 1 31\n1 0 0\n1000\n"},
        {"an unknown type", "25 1\nA\n79 1 1\n1 0 0\n1\n"},
        {"named values", "25 1\nA\n0 30 1\n1 0 0\n1\n"},
        {"not a number", "25 1\nA\n0 1 2\n1 0 0\n1000\nnan\n"},
        {"a slip bar without its partner", "25 1\nS\n17 1 1\n1 0 0\n1\n"},
        {"a slip bar whose partner is a slip bar", "25 1\nS\n17 1 1\n1 0 0\n1\nT\n17 1 1\n1 0 0\n2\n"},
        {"a negative count", "25 -1\n"},
    };
    std::vector<PropertySet*> read;
    // The good text has to pass first; otherwise the refusals below could come from something the
    // texts share and not from the slip each case names.
    ASSERT_TRUE(parsePropertyLibrary(good, &read));
    EXPECT_EQ(read.size(), 1u);
    freeLibrarySets(&read);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(parsePropertyLibrary(c.text, &read));
        // With "a set missing" the first set is complete before the reading fails, and it too must
        // be gone from the list.
        EXPECT_TRUE(read.empty());
    }
}

// Every name the name field takes comes back as it was written: blanks only, leading and
// trailing blanks, UTF-8 and the longest; blank lines before a name are passed over.
TEST_F(PropertyLibrary, EveryNameTheFieldTakesReadsBack) {
    // One byte less than the field, which leaves room for the closing zero, so snprintf cuts
    // nothing off.
    const std::string longest(propertySetNameLength - 1, 'L');
    const std::string names[] = {" ", "   ", "  leading", "trailing  ", "\tTab", "Béton armé – 水泥 ☂", longest};
    std::vector<const PropertySet*> written;
    for (const std::string& name : names) {
        PropertySet* set = createPropertySet(elementPlaneStress, 1);
        std::snprintf(set->name, sizeof set->name, "%s", name.c_str());
        written.push_back(set);
    }
    const std::string text = formatPropertyLibrary(written);
    std::vector<PropertySet*> read;
    ASSERT_TRUE(parsePropertyLibrary(text, &read));
    ASSERT_EQ(read.size(), std::size(names));
    for (size_t i = 0; i < read.size(); i++) EXPECT_EQ(std::string(read[i]->name), names[i]) << i;
    freeLibrarySets(&read);

    // Only lines with nothing in them are passed over: two before A and one between the value 5
    // and B. A line of one blank is a name, as the first entry of the list above shows.
    ASSERT_TRUE(parsePropertyLibrary("25 2\n\n\nA\n0 1 1\n1 0 0\n5\n\nB\n0 1 1\n1 0 0\n6\n", &read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_STREQ(read[0]->name, "A");
    EXPECT_STREQ(read[1]->name, "B");
    freeLibrarySets(&read);

    // A name line holding a zero byte or a carriage return before its end (found by the
    // fuzz target) is kept as the set keeps it, and written so that it reads back so.
    const std::string odd("25 1\nC\r\0rest\n0 1 1\n1 0 0\n5\n", 27);
    // The text was built with its length of 27 bytes, since a string made from the bare literal
    // would end at the zero byte inside the name line.
    ASSERT_TRUE(parsePropertyLibrary(odd, &read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_STREQ(read[0]->name, "C");
    const std::string once = formatPropertyLibrary({read[0]});
    freeLibrarySets(&read);
    ASSERT_TRUE(parsePropertyLibrary(once, &read));
    // The comparison is with the first writing, not with the odd text, whose name line is cut to
    // "C" on reading.
    EXPECT_EQ(formatPropertyLibrary({read[0]}), once);
    freeLibrarySets(&read);
}

class LibraryInRunningFrame : public InRunningFrame<PropertyLibrary> {};

// Kept outside the test because the responder is a plain function that captures nothing, and
// because the answer holds a pointer into this string, which must outlive the dialog.
std::string chosenLibrary;
void chooseLibrary(bool, const char*, FileDialogAnswer* answer) {
    answer->accept = true;
    answer->path = chosenLibrary.c_str();
    answer->filterIndex = 1;
}

// "Add to library" on a file that does not read as a library asks before it replaces
// it; a library grows by the set.
TEST_F(LibraryInRunningFrame, AFileThatIsNoLibraryIsReplacedOnlyWhenTheUserSaysSo) {
    chosenLibrary = testSettingsFolder() + "/not-a-library.txt";
    const std::string kept = "Notes of the site survey.\n";
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // the program opens it.
    std::ofstream(chosenLibrary, std::ios::binary) << kept;
    auto contents = [] {
        std::ifstream in(chosenLibrary, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    };
    PropertySet* set = createPropertySet(elementPlaneStress, 1);
    // A single blank is the name most easily mistaken for an empty line; the second add below has
    // to read it back to find a library.
    std::snprintf(set->name, sizeof set->name, " ");
    currentPropertySet = set;
    setFileDialogResponder(chooseLibrary);
    {
        // Each block has its own recorder, so the box counts start from zero at each add.
        AnsweredMessageBoxes boxes(answerNo);
        EXPECT_FALSE(addCurrentSetToLibrary());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text,
                  "The file is not a property library that can be read. Replace it with a library of this set?");
        EXPECT_EQ(contents(), kept);
    }
    {
        AnsweredMessageBoxes boxes(answerYes);
        EXPECT_TRUE(addCurrentSetToLibrary());
        EXPECT_EQ(boxes.boxes().size(), 1u);
    }
    // The library of the blank-named set grows by the next set, the first one kept.
    PropertySet* other = createPropertySet(elementPlaneStress, 1);
    std::snprintf(other->name, sizeof other->name, "Second");
    currentPropertySet = other;
    {
        // No is the telling answer here: were the file not recognised as a library, the question
        // would come up, be declined, and the set would not be added.
        AnsweredMessageBoxes boxes(answerNo);
        EXPECT_TRUE(addCurrentSetToLibrary());
        EXPECT_TRUE(boxes.boxes().empty());
    }
    // The responder and currentPropertySet outlive the test, so both are set back for the tests
    // that follow.
    setFileDialogResponder(nullptr);
    std::vector<PropertySet*> read;
    ASSERT_TRUE(parsePropertyLibrary(contents(), &read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_STREQ(read[0]->name, " ");
    EXPECT_STREQ(read[1]->name, "Second");
    freeLibrarySets(&read);
    currentPropertySet = nullptr;
}

}  // namespace
