// Band boundaries from a value range with the scale options, the number formats, and
// the mapping between the boundaries and the scale dialog's list and file.
#include <gtest/gtest.h>

#include "results/contour_dialogs.h"
#include "results/contours_animation.h"
#include "results/result_items.h"
#include "analysis/drivers/analysis_element_list.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "tests/support/test_support.h"
#include "tests/model/model_fixture.h"
#include "analysis/constitutive/material_presence.h"
#include "platform/product_variants.h"
#include "exchange/sibling_solvers.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <ostream>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Drives the contour scale and the result item lists through the global records they share, then
// compares what those records hold with values worked out by hand. The scale tests set
// ContourSettings first, since computeContourLevels reads its options there, and follow the
// boundaries on into scaleList and the scale file. The catalogue tests set the analysis kind, the
// output flags and the product variant before a list is built. Some of them also write the lists
// to a temporary file and read them back. Because the state is global, the fixtures copy the
// settings they change and put them back afterwards.
class ContourScale : public ::testing::Test {
protected:
    void SetUp() override {
        // The copy must come before the reset, or TearDown would give back the reset options
        // instead of those found. Only ContourSettings is kept: ContourLevels, scaleList and
        // scaleListCount stay as a test leaves them, so a test sets up whichever of these it
        // reads.
        kept = ContourSettings;
        resetContourScaleOptions();
        ContourSettings.useLastScale = 0;
    }
    void TearDown() override { ContourSettings = kept; }

    // Returns the boundaries lowest first, so out[0] is the bottom end and out[n] the top one. The
    // call also updates ContourLevels.levelTolerance and may change ContourSettings.numberFormat;
    // some tests call it for those effects and drop the vector.
    static std::vector<double> levels(double top, double bottom, int16_t n) {
        // n bands have n + 1 boundaries: 4 bands from -1 to 3 give the five values -1, 0, 1, 2, 3.
        std::vector<double> out((size_t)n + 1);
        computeContourLevels(top, bottom, out.data(), n);
        return out;
    }
    ContourSettingsRecord kept;
};

// One row of the table. The options member is a plain function pointer, so its lambdas can't
// capture anything; each one changes the ContourSettings passed to it. The expected values run
// from the lowest boundary up and number bands + 1.
struct LevelCase {
    const char* name;
    double top, bottom;
    int16_t bands;
    void (*options)(ContourSettingsRecord&);
    std::vector<double> expected;
};

TEST_F(ContourScale, OptionsPlaceTheBoundariesAsTheHandCountsGive) {
    // Symmetry about 0 takes the end farther from it: 3 and -1 become 3 and -3. Four bands then
    // put a boundary on 0, while five put 0 inside the band from -0.6 to 0.6. Alignment keeps the
    // top and stretches the step: from 3.1 to -0.9 the even boundary nearest 0 is 0.1, so three
    // bands must span 3.1, the step is 31/30 and the lowest boundary falls to -31/30, still below
    // -0.9.
    const LevelCase cases[] = {
        {"even", 3.0, -1.0, 4, [](ContourSettingsRecord&) {}, {-1, 0, 1, 2, 3}},
        {"one band", 7.0, 2.0, 1, [](ContourSettingsRecord&) {}, {2, 7}},
        {"truncation", 2.2, -1.3, 4,
         [](ContourSettingsRecord& s) { s.truncationOn = 1, s.truncationValue = 0.5; }, {-1.5, -0.5, 0.5, 1.5, 2.5}},
        {"truncation too fine is ignored", 100.0, -100.0, 4,
         [](ContourSettingsRecord& s) { s.truncationOn = 1, s.truncationValue = 1e-7; }, {-100, -50, 0, 50, 100}},
        {"symmetry, even bands", 3.0, -1.0, 4,
         [](ContourSettingsRecord& s) { s.symmetryOn = 1, s.symmetryValue = 0; }, {-3, -1.5, 0, 1.5, 3}},
        {"symmetry, odd bands", 3.0, -1.0, 5,
         [](ContourSettingsRecord& s) { s.symmetryOn = 1, s.symmetryValue = 0; }, {-3, -1.8, -0.6, 0.6, 1.8, 3}},
        {"symmetry with truncation", 3.0, -1.0, 4,
         [](ContourSettingsRecord& s) { s.symmetryOn = 1, s.truncationOn = 1, s.truncationValue = 0.5; },
         {-4, -2, 0, 2, 4}},
        {"alignment", 3.1, -0.9, 4,
         [](ContourSettingsRecord& s) { s.alignmentOn = 1, s.alignmentValue = 0; },
         {-31.0 / 30, 0, 31.0 / 30, 62.0 / 30, 3.1}},
        {"truncation with alignment", 2.2, -1.3, 4,
         [](ContourSettingsRecord& s) {
             // With both options on, the step is the multiple of 0.5 and the boundaries are
             // counted from 0.2: a step of 1.5 gives 0.2 - 3.0 = -2.8 up to 0.2 + 3.0 = 3.2. The
             // boundaries themselves are then not multiples of 0.5.
             s.truncationOn = 1, s.truncationValue = 0.5, s.alignmentOn = 1, s.alignmentValue = 0.2;
         },
         {-2.8, -1.3, 0.2, 1.7, 3.2}},
        {"degenerate: equal ends", 5.0, 5.0, 4, [](ContourSettingsRecord&) {}, {5, 5, 5, 5, 5}},
        {"degenerate: relative span below 1e-4", 1.000025, 0.999975, 3, [](ContourSettingsRecord&) {},
         {1.000025, 1.000025, 1.000025, 1.000025}},
        // The lowest boundary lies on the value and is the end that would stay: no stretch.
        {"alignment undefined falls back", 4.0, 0.0, 4,
         [](ContourSettingsRecord& s) { s.alignmentOn = 1, s.alignmentValue = 0.1; }, {0, 1, 2, 3, 4}},
        {"weights that are not positive are refused", 4.0, 0.0, 4,
         [](ContourSettingsRecord& s) { s.weightedSpacingOn = 1, s.weightTop = 2, s.weightBottom = 0; },
         {0, 1, 2, 3, 4}},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row sets only the options it needs, so without this reset a truncation or symmetry
        // from an earlier row would still act on the next one.
        resetContourScaleOptions();
        c.options(ContourSettings);
        std::vector<double> got = levels(c.top, c.bottom, c.bands);
        // The sizes must agree before the loop below indexes both vectors; a row with a wrong
        // number of expected values stops here instead of being read past its end.
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-12) << i;
    }
}

// A range of no width gets a tolerance of 1e29, far above ordinary values. The second call shows
// that the figure is worked out again each time: for 2 to 0 it is 1e-5 x 2 = 2e-5.
TEST_F(ContourScale, DegenerateRangeMakesTheToleranceHuge) {
    levels(2.0, 2.0, 5);
    EXPECT_EQ(ContourLevels.levelTolerance, 1e29);
    levels(2.0, 0.0, 5);
    EXPECT_NEAR(ContourLevels.levelTolerance, 2e-5, 1e-18);
}

// Five bands have four steps from the first width to the last, so a ratio of 2 between the end
// bands means a factor of 2^(1/4), about 1.189, from each band to the next. Over a range of 10 the
// lowest band is about 1.373 wide and the top one about 2.745. The ends stay exactly on the range.
TEST_F(ContourScale, WeightsTwoToOneGrowTheBandsGeometrically) {
    ContourSettings.weightedSpacingOn = 1;
    ContourSettings.weightTop = 2;
    ContourSettings.weightBottom = 1;
    std::vector<double> L = levels(10.0, 0.0, 5);
    EXPECT_DOUBLE_EQ(L[0], 0.0);
    EXPECT_DOUBLE_EQ(L[5], 10.0);
    double q = std::pow(2.0, 0.25);
    for (int i = 1; i < 5; ++i) EXPECT_NEAR((L[i + 1] - L[i]) / (L[i] - L[i - 1]), q, 1e-12) << i;
    EXPECT_NEAR((L[5] - L[4]) / (L[1] - L[0]), 2.0, 1e-12);
}

TEST_F(ContourScale, TheLastSavedScaleIsUsedOnlyForTheSameRange) {
    ContourSettings.bandCount = 2;
    ContourSettings.useLastScale = 1;
    ContourSettings.lastScaleMax = 10, ContourSettings.lastScaleMin = 0;
    // The middle value 7 is off the even boundary 5, so finding 7 later shows that the saved scale
    // was taken and not computed again.
    const double saved[] = {0, 7, 10};
    std::copy(saved, saved + 3, ContourSettings.lastScaleLevels);
    ContourLevels.valueMax = 10, ContourLevels.valueMin = 0;
    computeContourLevels(10, 0, ContourLevels.levels, 2);
    EXPECT_EQ(ContourLevels.levels[1], 7);
    // The range in ContourLevels and the arguments change together, as they did for the first
    // call. The top no longer equals lastScaleMax, so the saved 7 is passed over and the even
    // middle 11 / 2 = 5.5 comes back, although useLastScale is still 1.
    ContourLevels.valueMax = 11;
    computeContourLevels(11, 0, ContourLevels.levels, 2);
    EXPECT_EQ(ContourLevels.levels[1], 5.5);
}

TEST_F(ContourScale, FormatsPrintByCodeAndSwitchToExponentsForUnsuitedMagnitudes) {
    struct Case {
        int16_t code;
        double value;
        const char* text;
    };
    // The edge cases: 2.25 is an exact tie in binary and goes to the even digit, 2.2; a small
    // negative value that rounds to zero loses its minus sign; 1e-21 prints as a plain zero even
    // with an exponent; code 10 puts a blank where a minus would stand, while code 9 does not;
    // codes 0 and 12 give an empty text.
    const Case cases[] = {{1, 2.25, "2.2"},           {3, 0.00004, "0.000"},    {3, -0.00004, "0.000"},
                          {5, 1.234567, "1.23457"},   {6, 1234.5, "1.2E+03"},   {9, -0.5, "-5.0000E-01"},
                          {10, 3.0, " 3.0000E+00"},   {11, 0.25, "0.25"},       {7, 1e-21, "0.00E+00"},
                          {0, 1.0, ""},               {12, 1.0, ""}};
    char text[256];
    for (const Case& c : cases) {
        ContourSettings.numberFormat = c.code;
        formatContourNumber(c.value, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.code;
    }
    // The returned boundaries don't matter here: computing them is what changes numberFormat. A
    // range of 0.5 to -0.5 turns format 1 into 8, and a later range of 500 to -500 does not turn
    // it back. Code that needs the user's format after computing levels must therefore have kept
    // it beforehand.
    ContourSettings.numberFormat = 1;
    levels(0.5, -0.5, 4);
    EXPECT_EQ(ContourSettings.numberFormat, 8);
    levels(500.0, -500.0, 4);
    EXPECT_EQ(ContourSettings.numberFormat, 8) << "the switch persists";
    ContourSettings.numberFormat = 4;
    levels(2e4, 0.0, 4);
    EXPECT_EQ(ContourSettings.numberFormat, 9);
}

TEST_F(ContourScale, HundredBandsMapToElevenListValuesAndBack) {
    ContourSettings.bandCount = 100;
    // Each boundary's value equals its index, so a list entry tells directly which boundary it
    // came from: entry i is boundary 100 - 10 i.
    for (int i = 0; i <= 100; ++i) ContourLevels.levels[i] = i;
    fillScaleListFromLevels();
    ASSERT_EQ(scaleListCount, 11);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(scaleList[i], 100 - 10 * i);
    scaleList[2] = 85.0;   // boundary 80
    // Going back, the ten listed intervals are filled in linearly between their ends. With
    // boundary 80 moved to 85, the step is 1.5 from 70 to 80 and 0.5 from 80 to 90, so boundary 75
    // becomes 77.5 and boundary 85 becomes 87.5. The neighbours 70 and 90 keep their values.
    takeLevelsFromScaleList();
    EXPECT_EQ(ContourLevels.levels[80], 85.0);
    for (int i = 71; i <= 79; ++i) EXPECT_NEAR(ContourLevels.levels[i], 70 + (i - 70) * 15.0 / 10, 1e-12) << i;
    for (int i = 81; i <= 89; ++i) EXPECT_NEAR(ContourLevels.levels[i], 85 + (i - 80) * 5.0 / 10, 1e-12) << i;
    EXPECT_EQ(ContourLevels.levels[70], 70.0);
    EXPECT_EQ(ContourLevels.levels[90], 90.0);
    // Up to 31 bands the list holds every boundary, top first.
    ContourSettings.bandCount = 4;
    for (int i = 0; i <= 4; ++i) ContourLevels.levels[i] = i * 2.0;
    fillScaleListFromLevels();
    ASSERT_EQ(scaleListCount, 5);
    EXPECT_EQ(scaleList[0], 8.0);
    scaleList[4] = 9.0;
    // The list is now 8, 6, 4, 2, 9. It has to be in descending order before it is taken back,
    // since its first entry becomes the top boundary; sorted, it is 9, 8, 6, 4, 2, which makes the
    // lowest boundary 2.
    sortScaleListDescending();
    takeLevelsFromScaleList();
    EXPECT_EQ(ContourLevels.levels[4], 9.0);
    EXPECT_EQ(ContourLevels.levels[0], 2.0);
}

// Only an odd number of bands has a middle one to leave white, so 10 becomes 11 when the option is
// on and goes back to 10 when it is off. The call also renews scaleListCount, which stays one more
// than the bands: 12, then 11.
TEST_F(ContourScale, WhiteMiddleBandKeepsTheCountOdd) {
    ContourSettings.bandCount = 10;
    ContourSettings.whiteMiddle = 1;
    applyWhiteBandParity();
    EXPECT_EQ(ContourSettings.bandCount, 11);
    EXPECT_EQ(scaleListCount, 12);
    ContourSettings.whiteMiddle = 0;
    applyWhiteBandParity();
    EXPECT_EQ(ContourSettings.bandCount, 10);
    EXPECT_EQ(scaleListCount, 11);
}

TEST_F(ContourScale, ScaleFilesRoundTripAndDamagedOnesLeaveTheList) {
    std::string folder = testSettingsFolder();
    std::string good = folder + "/contour.txt";
    scaleListCount = 6;
    for (int i = 0; i < 6; ++i) scaleList[i] = 5.0 - i;
    ASSERT_TRUE(saveContourScaleFile(good.c_str()));
    std::ifstream in(good);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Two header lines, the file type 9 and the number of values, then one line for each of the
    // six values, top first and with six decimals.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "9");
    EXPECT_EQ(lines[1], "6");
    EXPECT_EQ(lines[2], "5.000000");
    // A different count is put in first, so the 6 checked below can only have come from the file.
    scaleListCount = 2;
    ASSERT_TRUE(readContourScaleFile(good.c_str()));
    EXPECT_EQ(scaleListCount, 6);
    EXPECT_EQ(scaleList[5], 0.0);

    struct Bad {
        const char* name;
        std::string text;
    };
    // 101 values are the boundaries of 100 bands, the most the reader takes. This file really
    // holds the 102 values it announces, so its length is the only reason to refuse it.
    std::string tooMany = "9\n102\n";
    for (int i = 0; i < 102; ++i) tooMany += "1.0\n";
    const Bad bad[] = {{"over 101 values", tooMany},
                       {"text", "9\n3\n1.0\nabc\n2.0\n"},
                       {"too few lines", "9\n4\n1.0\n2.0\n"},
                       {"another type", "5\n2\n1.0\n2.0\n"}};
    // Must live through the whole loop: it answers the message box that each refused file raises,
    // and counts them for the check at the end.
    AnsweredMessageBoxes answered;
    for (const Bad& b : bad) {
        std::string path = folder + "/bad.txt";
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the reader opens the file.
        std::ofstream(path) << b.text;
        EXPECT_FALSE(readContourScaleFile(path.c_str())) << b.name;
        // A refused file must leave the list from the good file as it was: six values with 5.0 at
        // the top, even where some of the bad file's lines could be read.
        EXPECT_EQ(scaleListCount, 6) << b.name;
        EXPECT_EQ(scaleList[0], 5.0) << b.name;
    }
    EXPECT_EQ(answered.boxes().size(), 4u);
}

}  // namespace

namespace {

// The lists the builders give for the run's output options.
class ItemCatalogue : public ::testing::Test {
protected:
    // The flags are copied and then cleared, so a list depends only on the outputs a test switches
    // on itself.
    void SetUp() override {
        std::copy(std::begin(modelFileState.analysisOptionFlags), std::end(modelFileState.analysisOptionFlags), flags);
        kept = analysisSettings;
        for (int16_t& f : modelFileState.analysisOptionFlags) f = 0;
    }
    void TearDown() override {
        std::copy(std::begin(flags), std::end(flags), modelFileState.analysisOptionFlags);
        analysisSettings = kept;
    }
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        // Items are numbered from 1, so the loop runs up to and including resultItemCount.
        for (int16_t i = 1; i <= resultItemCatalogue.resultItemCount; ++i) out.push_back(resultItemAt(i)->name);
        return out;
    }
    // Takes a copy of the whole analysisOptionFlags array, so it must be at least as long as that
    // array; if the array grows, this has to grow with it.
    int16_t flags[30];
    AnalysisSettings kept;
};

TEST_F(ItemCatalogue, ListsFollowTheKindAndTheStoredGroups) {
    modelFileState.analysisOptionFlags[outputDisplacement] = 1;
    modelFileState.analysisOptionFlags[outputNormalStress] = 1;
    analysisSettings.coupled = 0;
    analysisSettings.activeAnalysisKind = elementShell;
    // Starts from zero so that the 2 expected below belongs to this build alone.
    resultGroupBoundaryCount = 0;
    buildResultItemCatalogue(0);
    const std::vector<std::string> shell = {
        "Membrane Stress X", "Membrane Stress Y", "Membrane Stress XY", "Membrane Stress YZ", "Membrane Stress ZX",
        "Bending Moment X",  "Bending Moment Y",  "Bending Moment XY",  "Skin Stress X",      "Skin Stress Y",
        "Skin Stress XY",    "Displacement X",    "Displacement Y",    "Displacement Z",     "Rotation X",
        "Rotation Y",        "Displacement Norm"};
    EXPECT_EQ(names(), shell);
    EXPECT_EQ(resultGroupBoundaryCount, 2) << "skin stresses and displacements start groups after items";
    EXPECT_EQ(resultItemAt(17)->evaluationCode, 6000);
    // The displacement and normal stress flags from the shell part are still on. The stress flag
    // adds nothing to a heat list, and a plane kind gives the gradient in X and Y only.
    analysisSettings.activeAnalysisKind = elementPlaneHeat;
    modelFileState.analysisOptionFlags[outputFieldGradientNorm] = 1;
    modelFileState.analysisOptionFlags[outputFieldGradient] = 1;
    buildResultItemCatalogue(0);
    const std::vector<std::string> heat = {"Temperature", "Gradient Norm", "Gradient in X Dir", "Gradient in Y Dir"};
    EXPECT_EQ(names(), heat) << "heat lists put the norm first";
    // A kind for which there is no list must empty the catalogue, not leave the heat items in it.
    analysisSettings.activeAnalysisKind = 40;
    buildResultItemCatalogue(0);
    EXPECT_EQ(resultItemCatalogue.resultItemCount, 0);
}

}  // namespace

namespace {

// The stored lists of a run read back, for the Cam-clay material and the distributor
// variant: names, groups, components, evaluation codes and the group boundaries counted.
class StoredItemLists : public EmptyModel {
protected:
    // The empty model is set up first and taken down last, so this fixture's own settings are put
    // back while the model is still there.
    void SetUp() override {
        EmptyModel::SetUp();
        std::copy(std::begin(modelFileState.analysisOptionFlags), std::end(modelFileState.analysisOptionFlags), flags);
        kept = analysisSettings;
        keptVariant = productVariant;
        for (int16_t& f : modelFileState.analysisOptionFlags) f = 0;
    }
    void TearDown() override {
        std::copy(std::begin(flags), std::end(flags), modelFileState.analysisOptionFlags);
        analysisSettings = kept;
        productVariant = keptVariant;
        // Building a list can set this flag from the model's materials, so it is cleared here to
        // keep it from reaching later tests.
        camClayElementsPresent = 0;
        EmptyModel::TearDown();
    }
    int16_t flags[30];
    AnalysisSettings kept;
    ProductVariant keptVariant = variantStandard;
};

struct StoredItem {
    std::string name;
    int16_t group, component, code;
    // All four fields count, so an item with the right name but the wrong group, component or code
    // still fails the comparison.
    bool operator==(const StoredItem& o) const {
        return name == o.name && group == o.group && component == o.component && code == o.code;
    }
};
// Lets the test library print the items in words when two lists differ.
std::ostream& operator<<(std::ostream& out, const StoredItem& i) {
    return out << '"' << i.name << "\" (" << i.group << ", " << i.component << ", " << i.code << ")";
}

// The geotechnical edition lists the sibling run's selected components, each at its place
// in the selection: a displacement as its components and norm, kinds 2 to 5 under their own
// names, kind 6 not at all; no group boundaries. A name of the full 60 characters reads
// back whole.
TEST_F(StoredItemLists, TheGeotechnicalListOffersTheSelectedComponentsAtTheirPlaces) {
    Node* n[4] = {node(0, 0), node(1, 0), node(1, 1), node(0, 1)};
    surfaceWith({element({n[0], n[1], n[2], n[3]}, propertySet(elementPlaneStrain, 1))});
    // 60 characters plus the closing zero fill the 61 bytes the selection's names are written with
    // below.
    const std::string longName(60, 'p');
    const struct Component {
        int16_t kind;
        const char* name;
    } table[] = {{1, "Displacements"}, {2, "Sigma XX"}, {6, "Mesh record"}, {3, "Pore pressure"}, {5, longName.c_str()},
                 {7, "Unknown kind"}};
    siblingOutputComponentCount = 6;
    for (int16_t i = 0; i < 6; ++i) {
        siblingOutputComponents[i].kind = table[i].kind;
        std::snprintf(siblingOutputComponents[i].name, sizeof siblingOutputComponents[i].name, "%s", table[i].name);
    }
    // The selection, in table order, skipping the pore pressure; a code past the table.
    const int16_t codes[] = {101, 102, 103, 105, 106, 140};
    GeotechnicalOutputItems = {};
    GeotechnicalOutputItems.count = 6;
    for (int16_t i = 0; i < 6; ++i) {
        GeotechnicalOutputItems.codes[i] = codes[i];
        // A code is 101 plus the place in the component table: 102 is Sigma XX, while 140 gives
        // place 39, past the six entries, and gets an empty name.
        int16_t at = (int16_t)(codes[i] - 101);
        std::snprintf(GeotechnicalOutputItems.names[i], 61, "%s", at < 6 ? table[at].name : "");
    }
    const int16_t d = 7000, norm = 6000;
    // The group is the place in the selection counted from 0, not in the table and not among the
    // items shown. Mesh record at place 2 gives no item but still uses up its place, so the long
    // name at place 4 of the table is group 3.
    const std::vector<StoredItem> after = {{"Sigma XX", 1, 0, d}, {longName, 3, 0, d}};
    const struct Case {
        const char* what;
        int16_t kind, dimension;
        std::vector<StoredItem> list;
    } cases[] = {
        {"plane strain", elementPlaneStrain, 2,
         {{"Displacement X", 0, 0, 0}, {"Displacement Y", 0, 0, 1}, {"Displacement Norm", 0, 0, norm}, after[0], after[1]}},
        {"solid", elementSolid, 3,
         {{"Displacement X", 0, 0, 0}, {"Displacement Y", 0, 0, 1}, {"Displacement Z", 0, 0, 2},
          {"Displacement Norm", 0, 0, norm}, after[0], after[1]}},
    };
    productVariant = variantGeotechnical;
    for (const Case& c : cases) {
        analysisSettings.structuralKind = c.kind;
        analysisSettings.fieldKind = kindNone;
        analysisSettings.coupledPass = structuralPass;
        // Has to follow the two kinds and the pass, because it works out the active kind from
        // them; the list is later read back under that kind.
        resolveAnalysisKind();
        analysisSettings.analysisDimension = c.dimension;
        // The output switches of the program's own runs play no part.
        for (int16_t& f : modelFileState.analysisOptionFlags) f = 0;
        // The same open file is written and then read from resultItemListStart; it is removed by
        // itself when closed.
        FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(writeResultItemLists(file)) << c.what;
        EXPECT_EQ(resultGroupBoundaryCount, 0) << c.what;
        // Writing the lists also fills storedResultItemCounts, which the reader below is given, so
        // the write has to come first.
        EXPECT_EQ(storedResultItemCounts[0], (int32_t)c.list.size()) << c.what;
        ASSERT_TRUE(readStoredResultItemList(file, resultItemListStart, analysisSettings.activeAnalysisKind, 100,
                                             storedResultItemCounts, false))
            << c.what;
        std::fclose(file);
        std::vector<StoredItem> read;
        for (int16_t i = 1; i <= resultItemCatalogue.resultItemCount; ++i) {
            const ResultItem* item = resultItemAt(i);
            read.push_back({item->name, item->dataGroup, item->component, item->evaluationCode});
        }
        EXPECT_EQ(read, c.list) << c.what;
    }
    // Without a selection the edition has nothing to offer.
    GeotechnicalOutputItems = {};
    buildGeotechnicalResultItemCatalogue(1);
    EXPECT_EQ(resultItemCatalogue.resultItemCount, 0);
    // The sibling run's components are global and not covered by TearDown, so the test withdraws
    // them itself.
    siblingOutputComponentCount = 0;
}

TEST_F(StoredItemLists, CamClayGroupsAndTheDistributorListReadBackAsThePartsListsGiveThem) {
    // One plane element whose property set is Cam-clay (15) or modified Cam-clay (16).
    Node* n[4] = {node(0, 0), node(1, 0), node(1, 1), node(0, 1)};
    // Both property sets are made once, and the cases switch the single element between them. A
    // Cam-clay set that no element uses must not bring in the Cam-clay items.
    PropertySet* clay = propertySet(elementPlaneStrain, 16);
    Element* used = element({n[0], n[1], n[2], n[3]}, clay);
    surfaceWith({used});
    PropertySet* elastic = propertySet(elementPlaneStrain, 1);

    const int16_t d = 7000, norm = 6000;
    // The order in a list is not the order of the components: Normal Stress Z, component 3, comes
    // before Shear Stress XY, component 2. The place of an item therefore can't stand in for its
    // component.
    const std::vector<StoredItem> stresses = {{"Normal Stress X", 2, 0, d}, {"Normal Stress Y", 2, 1, d}};
    const std::vector<StoredItem> planeDisplacements = {
        {"Displacement X", 1, 0, 0}, {"Displacement Y", 1, 0, 1}, {"Displacement Norm", 1, 0, norm}};
    const StoredItem rate = {"Displacement Increment Rate", 33, 0, norm};
    const std::vector<StoredItem> camClay = {{"Pre-consolid. Press", 23, 0, d}, {"Void Ratio", 24, 0, d}};
    auto join = [](std::initializer_list<std::vector<StoredItem>> parts) {
        std::vector<StoredItem> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // The Cam-clay pair needs three things at once: a nonlinear run, an element that uses the set,
    // and plane strain or axisymmetry; the cases take these away one at a time. The pair also
    // brings one more group boundary, 2 against 1. The nonlinear runs add the increment rate
    // whatever the material.
    const struct Case {
        const char* what;
        int16_t structural, field;
        uint8_t nonlinear;
        PropertySet* elementSet;
        ProductVariant variant;
        std::vector<int16_t> outputs;
        std::vector<StoredItem> list;
        int16_t boundaries;
    } cases[] = {
        {"plane strain, Cam-clay, nonlinear", elementPlaneStrain, kindNone, 1, clay, variantStandard,
         {outputNormalStress, outputDisplacement},
         join({stresses, {{"Normal Stress Z", 2, 3, d}, {"Shear Stress XY", 2, 2, d}}, planeDisplacements, {rate}, camClay}),
         2},
        {"axisymmetric, Cam-clay, nonlinear", elementAxisymmetric, kindNone, 1, clay, variantStandard,
         {outputNormalStress, outputDisplacement},
         join({stresses, {{"Circumf. Stress", 2, 3, d}, {"Shear Stress XY", 2, 2, d}}, planeDisplacements, {rate}, camClay}),
         2},
        {"plane stress, a Cam-clay set", elementPlaneStress, kindNone, 1, clay, variantStandard,
         {outputNormalStress, outputDisplacement}, join({stresses, {{"Shear Stress XY", 2, 2, d}}, planeDisplacements, {rate}}),
         1},
        {"plane strain, the Cam-clay set on no element", elementPlaneStrain, kindNone, 1, elastic, variantStandard,
         {outputNormalStress, outputDisplacement},
         join({stresses, {{"Normal Stress Z", 2, 3, d}, {"Shear Stress XY", 2, 2, d}}, planeDisplacements, {rate}}), 1},
        {"plane strain, Cam-clay, linear: not a Cam-clay material", elementPlaneStrain, kindNone, 0, clay, variantStandard,
         {outputDisplacement}, planeDisplacements, 0},
        {"distributor, plane seepage", kindNone, elementPlaneSeepage, 0, elastic, variantDistributor,
         {outputDisplacement, outputFieldFlux, outputFieldFluxNorm},
         {{"Hydraulic Head", 51, 0, d}, {"Nodal Flux", 51, 1, d}, {"Vol. Water Content", 51, 2, d},
          {"Pore Pressure", 77, 0, d}, {"Velocity in X Dir", 54, 0, d}, {"Velocity in Y Dir", 54, 1, d},
          {"Velocity Norm", 55, 0, d}},
         2},
        {"distributor, volume seepage, norm alone", kindNone, elementVolumeSeepage, 0, elastic, variantDistributor,
         {outputDisplacement, outputFieldFluxNorm},
         {{"Hydraulic Head", 51, 0, d}, {"Nodal Flux", 51, 1, d}, {"Vol. Water Content", 51, 2, d},
          {"Pore Pressure", 77, 0, d}, {"Velocity Norm", 55, 0, d}},
         2},
        {"distributor, volume seepage", kindNone, elementVolumeSeepage, 0, elastic, variantDistributor,
         {outputFieldFlux},
         {{"Velocity in X Dir", 54, 0, d}, {"Velocity in Y Dir", 54, 1, d}, {"Velocity in Z Dir", 54, 2, d}}, 0},
        {"distributor, plane stress: no list", elementPlaneStress, kindNone, 0, elastic, variantDistributor,
         {outputDisplacement}, {}, 0},
    };
    for (const Case& c : cases) {
        productVariant = c.variant;
        analysisSettings.structuralKind = c.structural;
        analysisSettings.fieldKind = c.field;
        analysisSettings.coupledPass = structuralPass;
        resolveAnalysisKind();
        analysisSettings.analysisDimension = c.field == elementVolumeSeepage ? 3 : 2;
        analysisSettings.modelClass = c.field == elementVolumeSeepage ? modelVolume : analysisSettings.modelClass;
        analysisSettings.materialNonlinear = c.nonlinear;
        // Changes the material under the same mesh, so the cases differ only in their settings and
        // this set.
        used->propertySet = c.elementSet;
        for (int16_t& f : modelFileState.analysisOptionFlags) f = 0;
        // The outputs are positions in the flag array, switched on only after the previous case's
        // flags have been cleared.
        for (int16_t o : c.outputs) modelFileState.analysisOptionFlags[o] = 1;
        FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(writeResultItemLists(file)) << c.what;
        EXPECT_EQ(resultGroupBoundaryCount, c.boundaries) << c.what;
        EXPECT_EQ(storedResultItemCounts[0], (int32_t)c.list.size()) << c.what;
        ASSERT_TRUE(readStoredResultItemList(file, resultItemListStart, analysisSettings.activeAnalysisKind, 100,
                                             storedResultItemCounts, false))
            << c.what;
        std::fclose(file);
        std::vector<StoredItem> read;
        for (int16_t i = 1; i <= resultItemCatalogue.resultItemCount; ++i) {
            const ResultItem* item = resultItemAt(i);
            read.push_back({item->name, item->dataGroup, item->component, item->evaluationCode});
        }
        EXPECT_EQ(read, c.list) << c.what;
    }

    // Built from the results present, the list follows the model in memory: a flag left
    // by an earlier Cam-clay run offers nothing for an elastic model.
    productVariant = variantStandard;
    // The loop ended on the distributor variant with plane stress and a linear run, so the kind,
    // the variant and the nonlinear switch are set again; without the last one the clay set would
    // offer no Cam-clay items.
    analysisSettings.structuralKind = elementPlaneStrain;
    analysisSettings.fieldKind = kindNone;
    resolveAnalysisKind();
    analysisSettings.materialNonlinear = 1;
    used->propertySet = elastic;
    // Plays the part of a flag left over from an earlier run. The build must look at the elements
    // again and clear it, not believe it.
    camClayElementsPresent = 1;
    buildResultItemCatalogue(1);
    EXPECT_EQ(camClayElementsPresent, 0);
    for (int16_t i = 1; i <= resultItemCatalogue.resultItemCount; ++i)
        EXPECT_NE(std::string(resultItemAt(i)->name), "Void Ratio");
    used->propertySet = clay;
    buildResultItemCatalogue(1);
    // The count is checked first so that the last item exists before its name is read.
    ASSERT_GE(resultItemCatalogue.resultItemCount, 2);
    EXPECT_STREQ(resultItemAt(resultItemCatalogue.resultItemCount)->name, "Void Ratio");
}

}  // namespace
