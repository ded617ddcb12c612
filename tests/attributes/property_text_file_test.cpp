// The property text file: a set written and read back is the set written, names with
// blanks included; a file that is broken or does not suit the analysis is refused
// whole and leaves the set as it was.
#include <gtest/gtest.h>

#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_text_file.h"
#include "attributes/records/property_values.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "platform/memory_blocks.h"
#include "tests/attributes/attribute_model.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Fixture for writing a set to text and reading it into another one. The model is structural plane
// stress unless a test calls useAnalysis again.
class PropertyTextFile : public AttributeModel {
protected:
    // The base set-up runs first, so that the analysis chosen here is not overwritten by it.
    void SetUp() override {
        AttributeModel::SetUp();
        useAnalysis(elementPlaneStress);
    }
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> all;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) all.push_back(line);
        return all;
    }
    // What follows the file-type code, as the reader gets it after the opening check.
    static std::string afterCode(const std::string& text) { return text.substr(text.find('\n')); }
    // Reads fileText into set as the program would after checking the code line. The result is
    // nullptr on success and the message otherwise. The text needs a line break, because afterCode
    // cuts at the first one and substr throws when there is none.
    static const char* take(const std::string& fileText, PropertySet* set, int16_t family = analysisStructural,
                            int16_t kind = elementPlaneStress) {
        return takePropertySetText(afterCode(fileText), set, family, kind, 0);
    }
    // Returns just the first itemCount values, so two sets compare equal only if their counts
    // agree too.
    static std::vector<double> valuesOf(PropertySet* set) {
        double values[storedValueListLength] = {};
        extractPropertyValues(set, values, 0);
        return std::vector<double>(values, values + set->itemCount);
    }
    // Pads the list with zeros to the full stored length, because storePropertyValues gets a bare
    // pointer and no length. The list is taken by value, so the caller's own stays as it was.
    static void giveValues(PropertySet* set, std::vector<double> values) {
        values.resize(storedValueListLength, 0.0);
        storePropertyValues(set, values.data(), 0, currentPropertyDataVersion);
    }
};

TEST_F(PropertyTextFile, ASetReadBackIsTheSetWrittenBitForBit) {
    PropertySet* written = createPropertySet(elementPlaneStress, 1);
    std::snprintf(written->name, sizeof written->name, "Steel plate A");
    ASSERT_GE(written->itemCount, 2);
    // 0.1 + 0.2 is 0.30000000000000004, which needs 17 significant digits in the text. Fewer
    // digits would read back as a neighbouring double and fail the exact comparison below.
    giveValues(written, {2.1e5 / 3.0, 0.1 + 0.2, 7.85e-9});
    std::string text = formatPropertySetText(written, false, 0);
    std::vector<std::string> all = lines(text);
    // Three lines come before the values: the file-type code, the name, and a line with element
    // type, material model and value count. The name has a line to itself, so its blanks need no
    // quoting.
    ASSERT_EQ((int)all.size(), 3 + written->itemCount);
    EXPECT_EQ(all[0], "24");
    EXPECT_EQ(all[1], "Steel plate A");
    EXPECT_EQ(all[2], "0 1 " + std::to_string(written->itemCount));

    PropertySet* read = createPropertySet(elementPlaneStress, 1);
    ASSERT_EQ(take(text, read), nullptr);
    EXPECT_STREQ(read->name, "Steel plate A");
    EXPECT_EQ(read->elementType, elementPlaneStress);
    EXPECT_EQ(read->materialModel, 1);
    EXPECT_EQ(valuesOf(read), valuesOf(written));
    EXPECT_EQ(valuesOf(read)[0], 2.1e5 / 3.0);

    // A name longer than the record's 63 characters is cut there.
    std::string renamed = text;
    // 13 is the length of "Steel plate A". The 80 letters put in its place must be cut to 63,
    // which leaves room for the terminating zero.
    renamed.replace(renamed.find("Steel plate A"), 13, std::string(80, 'n'));
    ASSERT_EQ(take(renamed, read), nullptr);
    EXPECT_EQ(std::string(read->name), std::string(63, 'n'));
}

TEST_F(PropertyTextFile, NamedValuesKeepNamesWithBlanksInSixLines) {
    PropertySet* written = createPropertySet(elementPlaneStress, 1);
    written->materialModel = materialPlainList;
    written->itemCount = 3;
    // The two awkward names are the point here: one with blanks inside and one that is empty.
    const char* names[] = {"Alpha", "young modulus x", ""};
    for (int v = 0; v < 3; ++v) {
        written->namedValueNames[v] = allocateArray<char>((int32_t)std::strlen(names[v]) + 1);
        std::strcpy(written->namedValueNames[v], names[v]);
    }
    giveValues(written, {1.5, -2.0 / 7.0, 1e-12});
    std::string text = formatPropertySetText(written, false, 0);
    // Three opening lines and three values: a name shares the line with its value and stands
    // before it, so a blank inside a name must not be taken for its end.
    EXPECT_EQ(lines(text).size(), 6u);

    PropertySet* read = createPropertySet(elementPlaneStress, 1);
    ASSERT_EQ(take(text, read), nullptr);
    EXPECT_EQ(read->materialModel, materialPlainList);
    ASSERT_EQ(read->itemCount, 3);
    for (int v = 0; v < 3; ++v) {
        ASSERT_NE(read->namedValueNames[v], nullptr);
        EXPECT_STREQ(read->namedValueNames[v], names[v]);
        // The set read must own separate strings. With shared pointers, releasing or renaming in
        // one set would damage the other.
        EXPECT_NE(read->namedValueNames[v], written->namedValueNames[v]);
    }
    EXPECT_EQ(valuesOf(read), (std::vector<double>{1.5, -2.0 / 7.0, 1e-12}));
}

TEST_F(PropertyTextFile, BrokenOrUnsuitableFilesLeaveTheSetAsItWas) {
    // kind serves both as the analysis kind and as the element type of the set that must stay
    // unchanged.
    struct Case {
        const char* what;
        std::string text;
        int16_t kind;
    };
    const Case cases[] = {
        {"more values than a set holds", "24\nBig\n0 1 31\n", elementPlaneStress},
        {"a value that is no finite number", "24\nBad\n0 1 2\n1000\nnan\n", elementPlaneStress},
        {"an infinite value", "24\nBad\n0 1 2\ninf\n0.3\n", elementPlaneStress},
        {"values missing at the end", "24\nShort\n0 1 4\n1000\n0.3\n", elementPlaneStress},
        {"no header line", "24\nName only\n", elementPlaneStress},
        {"an unknown element type", "24\nOdd\n999 1 1\n5\n", elementPlaneStress},
        {"a material the type does not have", "24\nOdd\n0 999 1\n5\n", elementPlaneStress},
        {"a negative count", "24\nOdd\n0 1 -1\n", elementPlaneStress},
        {"a solid set in a plane model", "24\nBrick\n5 1 1\n5\n", elementPlaneStress},
        // The compatibility test turns a 3-D frame set into its 2-D twin: on a scratch record.
        {"a 3-D frame set in a 2-D frame model", "24\nBeam\n9 1 1\n5\n", elementFrame2d},
        {"named values cut short", "24\nList\n0 30 2\nfirst 1\n", elementPlaneStress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useAnalysis(c.kind);
        PropertySet* set = createPropertySet(c.kind, 1);
        std::snprintf(set->name, sizeof set->name, "Kept");
        // These values occur in none of the texts, so a value taken over from a refused file would
        // show.
        giveValues(set, {123.0, 0.25});
        std::vector<double> before = valuesOf(set);
        int16_t count = set->itemCount;
        // One message covers all the reasons for refusal, so the checks after it have to prove
        // that nothing was stored before the fault was found.
        EXPECT_STREQ(take(c.text, set, analysisStructural, c.kind), "Incompatible property data");
        EXPECT_STREQ(set->name, "Kept");
        EXPECT_EQ(set->elementType, c.kind);
        EXPECT_EQ(set->materialModel, 1);
        EXPECT_EQ(set->itemCount, count);
        EXPECT_EQ(valuesOf(set), before);
    }
}

TEST_F(PropertyTextFile, SeepageSetsEndWithBothSoilFunctions) {
    PropertySet* written = createPropertySet(elementPlaneSeepage, 1);
    written->itemCount = 2;
    // Either function record may already exist after creation, so one is allocated only where it
    // is lacking. Both are then reset, which gives the fields not set below a known value.
    if (!written->conductivityFunction) written->conductivityFunction = allocateArray<SoilFunctionRecord>(1);
    if (!written->waterContentFunction) written->waterContentFunction = allocateArray<SoilFunctionRecord>(1);
    *written->conductivityFunction = SoilFunctionRecord{};
    *written->waterContentFunction = SoilFunctionRecord{};
    SoilFunctionRecord& k = *written->conductivityFunction;
    k.inUse = 1;
    k.pointCount = 3;
    k.a = 0.5;
    k.n = 1.0 / 3.0;
    const double points[3][2] = {{-100, 1e-9}, {-10, 1e-7}, {0, 1e-5}};
    // Copies three rows of two doubles, which fill the first pointCount entries of the function's
    // table.
    std::memcpy(k.points, points, sizeof points);
    // Given by equation and without points, this function checks that an empty point list is
    // written and read as well.
    written->waterContentFunction->byEquation = 1;
    std::string text = formatPropertySetText(written, true, 0);
    // Header 3, values 2, the conductivity 2 + 3, the water content 2 (no points).
    EXPECT_EQ(lines(text).size(), 12u);

    PropertySet* read = createPropertySet(elementPlaneSeepage, 1);
    // Family and kind are passed here because the defaults of take describe a plane stress model.
    ASSERT_EQ(take(text, read, analysisSeepage, elementPlaneSeepage), nullptr);
    ASSERT_NE(read->conductivityFunction, nullptr);
    ASSERT_NE(read->waterContentFunction, nullptr);
    EXPECT_EQ(read->conductivityFunction->inUse, 1);
    EXPECT_EQ(read->conductivityFunction->pointCount, 3);
    EXPECT_EQ(read->conductivityFunction->n, 1.0 / 3.0);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(read->conductivityFunction->points[p][0], points[p][0]);
        EXPECT_EQ(read->conductivityFunction->points[p][1], points[p][1]);
    }
    EXPECT_EQ(read->waterContentFunction->pointCount, 0);
    EXPECT_EQ(read->waterContentFunction->byEquation, 1);
    // Read functions make the set's soil "User Defined".
    EXPECT_EQ(read->materialModel, 8);

    // More points than a function holds: refused.
    std::string tooMany = "24\nS\n13 1 0\n1 21 0\n0 0\n";
    // All 21 promised points are supplied, and the second function follows in full, so the refusal
    // comes from the count and not from missing lines.
    for (int p = 0; p < 21; ++p) tooMany += "0 0\n";
    tooMany += "0 0 0\n0 0\n";
    EXPECT_STREQ(take(tooMany, read, analysisSeepage, elementPlaneSeepage), "Incompatible property data");
    // The three points of the earlier successful read are still there, so the refused text did not
    // replace the function.
    EXPECT_EQ(read->conductivityFunction->pointCount, 3);
}

}  // namespace
