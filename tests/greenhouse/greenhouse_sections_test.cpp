// The member section catalogues, the truss panel counts of the spans and the 27 fixed
// member-kind sets before the user's section sets.
#include <gtest/gtest.h>

#include <vector>

#include "attributes/records/attribute_set_tables.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_model_file.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/section_dialog.h"
#include "greenhouse/section_catalogues.h"
#include "greenhouse/section_transfer.h"
#include "greenhouse/truss_panels.h"

#include <string>

namespace {

SectionSpec pipe(double d1, double d2, double t) { return {pipeSectionShape, {d1, d2, t, 0}}; }

TEST(SectionCatalogues, APipeIsFoundOnlyInTheCataloguesThatHoldItsValues) {
    const SectionSpec p10 = pipe(48.1, 48.1, 2.1);
    struct Case {
        SectionCatalogueKind kind;
        int16_t count, index;   // index == count: not in the catalogue
    } cases[] = {
        {columnCatalogue, 12, 3},  {trussPurlinCatalogue, 9, 8}, {buttressCatalogue, 10, 10},
        {eavePurlinCatalogue, 10, 10}, {subsidiaryRafterCatalogue, 5, 5}, {trussChordCatalogue, 9, 9},
    };
    for (const Case& c : cases) {
        const SectionCatalogue cat = sectionCatalogue(c.kind);
        EXPECT_EQ(cat.count, c.count) << c.kind;
        EXPECT_EQ(findCatalogueSection(cat.count, cat.rows, p10), c.index) << c.kind;
    }
    // The buttress list's own largest pipe is found there.
    const SectionCatalogue buttress = sectionCatalogue(buttressCatalogue);
    EXPECT_EQ(findCatalogueSection(buttress.count, buttress.rows, pipe(48.1, 42.2, 2.1)), 9);
}

TEST(SectionCatalogues, MatchesNeedTheSameShapeAndDimensionsCloserThanAMillionth) {
    const SectionCatalogue column = sectionCatalogue(columnCatalogue);
    EXPECT_EQ(findCatalogueSection(column.count, column.rows, pipe(31.8, 31.8, 1.5)), 0);
    EXPECT_EQ(findCatalogueSection(column.count, column.rows, pipe(31.8, 31.8, 1.5 + 0.5e-6)), 0);
    EXPECT_EQ(findCatalogueSection(column.count, column.rows, pipe(31.8, 31.8, 1.5 + 2e-6)), 12);
    // The values of box B4 with the pipe's shape are no box.
    EXPECT_EQ(findCatalogueSection(column.count, column.rows, SectionSpec{pipeSectionShape, {50, 50, 2.1, 0}}), 12);
    EXPECT_EQ(findCatalogueSection(column.count, column.rows, SectionSpec{boxSectionShape, {50, 50, 2.1, 0}}), 4);
}

TEST(SectionCatalogues, BoxesListThreeValuesAndPipesTwo) {
    char text[256];
    formatMemberSectionText(pipe(31.8, 31.8, 1.5), text, sizeof text);
    EXPECT_STREQ(text, "C:31.8 x 1.5");
    formatMemberSectionText(SectionSpec{boxSectionShape, {50, 100, 2.1, 0}}, text, sizeof text);
    EXPECT_STREQ(text, "R:50 x 100 x 2.1");
    formatMemberSectionText(pipe(48.1, 42.2, 2.1), text, sizeof text);
    EXPECT_STREQ(text, "C:48.1 x 2.1");
    for (int16_t k = 0; k < trussPanelChoiceCount; ++k) EXPECT_EQ(trussPanelChoice(k), 6 + 2 * k);
}

class TrussPanels : public testing::Test {
protected:
    void SetUp() override {
        kept = greenhouseDefinition, keptSetup = houseSetup;
        // Three spans of 6, 6 and 9 m.
        houseSetup.spanCount = 3;
        const double lines[4] = {-10.5, -4.5, 1.5, 10.5};
        for (int i = 0; i < 4; ++i) greenhouseDefinition.columnPositions[i + 1] = lines[i];
        greenhouseDefinition.trussPanelCount = 8;
    }
    void TearDown() override { greenhouseDefinition = kept, houseSetup = keptSetup; }
    GreenhouseDefinition kept;
    GreenhouseHouseSetup keptSetup;
    const int16_t* counts() const { return greenhouseDefinition.spanTrussPanelCounts; }
};

TEST_F(TrussPanels, SpansOfSixSixAndNineWithEightBecomeEightEightAndTen) {
    // w = 21 / 24 = 0.875: 6.86 rounds to 7, raised to 8; 10.29 rounds to 10.
    computeTrussPanelWidths();
    EXPECT_EQ(counts()[0], 8);
    EXPECT_EQ(counts()[1], 8);
    EXPECT_EQ(counts()[2], 10);
    copyTrussPanelCountToSpans();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(counts()[i], 8);
}

// Column lines one span width apart about the middle: a single simple arch stands on its
// crest width, spans of a multi-span house on their base width; an even count puts a line
// at the middle.
TEST_F(TrussPanels, ColumnLinesStandOneSpanWidthApartAboutTheMiddle) {
    struct Case { const char* what; int16_t variant, spans; double base, crest; std::vector<double> lines; };
    const Case cases[] = {
        {"single simple arch", 0, 1, 6.0, 5.4, {-2.7, 2.7}},
        {"three spans", 1, 3, 7.0, 5.0, {-10.5, -3.5, 3.5, 10.5}},
        {"two spans", 1, 2, 8.0, 6.0, {-8.0, 0.0, 8.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        houseSetup.houseVariant = c.variant, houseSetup.spanCount = c.spans;
        greenhouseDefinition.baseWidth = c.base, greenhouseDefinition.crestWidth = c.crest;
        greenhouseDefinition.columnPositions[0] = 1.25;
        computeColumnPositions();
        for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_NEAR(greenhouseDefinition.columnPositions[i + 1], c.lines[i], 1e-12) << i;
        EXPECT_EQ(greenhouseDefinition.columnPositions[0], 1.25) << "the shield width stays";
    }
}

TEST_F(TrussPanels, AMovedColumnLineRecountsOnlyTheSpansBesideIt) {
    computeTrussPanelWidths();   // 8, 8, 10
    // The leftmost line moved 3 m out: the other spans' width 15 / 18 gives 9 / 0.833.
    greenhouseDefinition.columnPositions[1] = -13.5;
    rebalanceTrussPanels(0);
    EXPECT_EQ(counts()[0], 12);   // 10.8 rounds to 11, raised to 12
    EXPECT_EQ(counts()[1], 8);
    EXPECT_EQ(counts()[2], 10);
    // An inner line: both spans beside it, with the panel width of the whole house,
    // 24 m over 12 + 8 + 10 = 30 panels, 0.8 m.
    greenhouseDefinition.columnPositions[3] = 0.0;   // spans of 4.5 and 10.5
    rebalanceTrussPanels(2);
    EXPECT_EQ(counts()[1], 6);    // 5.6 rounds to 6
    EXPECT_EQ(counts()[2], 14);   // 13.1 rounds to 13, raised to 14
    // A span narrower than half a panel has none.
    setSpanTrussPanelCount(1, 20.0);
    EXPECT_EQ(counts()[1], 0);
}

TEST_F(TrussPanels, FortySpansOfADoubleRoofEachKeepACount) {
    houseSetup.spanCount = greenhouseSpanCapacity;
    for (int i = 0; i <= greenhouseSpanCapacity; ++i) greenhouseDefinition.columnPositions[i + 1] = 6.0 * i;
    computeTrussPanelWidths();
    for (int i = 0; i < greenhouseSpanCapacity; ++i) EXPECT_EQ(counts()[i], 8) << i;
}

TEST(MemberKindSets, TwentySevenFixedSetsComeBeforeTheUsersSections) {
    const GreenhouseDefinition kept = greenhouseDefinition;
    greenhouseDefinition.secondUnitSetsPresent = 0;
    createDefaultMemberPropertySets();
    EXPECT_EQ(attributeSetTables.propertySetCount, memberKindSetCount);
    EXPECT_EQ(memberKindSetCount, 27);
    EXPECT_EQ(greenhouseSectionSetStart(), 27);
    EXPECT_TRUE(memberKindSetsInTable());
    greenhouseDefinition = kept;
}

// A record through the dialog's current section and back: round shapes held by their
// radius, the fields in centimetres written back into a house in millimetres (times 10).
// The record's dimensions a shape does not use stay, 7 here.
TEST(SectionTransfer, ARecordIsHeldByRadiiAndWrittenBackScaledIntoTheRecordAndTheSet) {
    const int16_t keptUnit = houseSetup.sectionUnit;
    PropertySet* keptSet = currentPropertySet;
    static PropertySet set;
    struct Case {
        int16_t shape;
        double record[4], held[4], written[4], setValues[4];
    } cases[] = {
        {0, {40, 7, 7, 7}, {20, 0, 0, 0}, {400, 7, 7, 7}, {400, 0, 0, 0}},
        {2, {30, 60, 7, 7}, {30, 60, 0, 0}, {300, 600, 7, 7}, {300, 600, 0, 0}},
        {7, {100, 200, 5, 8}, {100, 200, 5, 8}, {1000, 2000, 50, 80}, {1000, 2000, 50, 80}},
        // A pipe: the wall into the record's third, the set the diameter twice, then the wall.
        {10, {48, 7, 2, 7}, {24, 2, 0, 0}, {480, 7, 20, 7}, {480, 480, 20, 0}},
        {15, {48, 7, 2, 7}, {24, 2, 0, 0}, {480, 7, 20, 7}, {480, 480, 20, 0}},
        {12, {50, 80, 3, 9}, {50, 80, 3, 3}, {500, 800, 30, 9}, {500, 800, 30, 0}},
        // Any other shape only takes its code.
        {5, {11, 12, 13, 14}, {0, 0, 0, 0}, {11, 12, 13, 14}, {0, 0, 0, 0}},
    };
    houseSetup.sectionUnit = 2;
    for (const Case& c : cases) {
        set = PropertySet{};
        currentPropertySet = &set;
        currentSection() = CurrentSection{-1, 1, {0, 0, 0, 0}};
        loadCurrentSection(c.shape, c.record[0], c.record[1], c.record[2], c.record[3]);
        EXPECT_EQ(currentSection().shape, c.shape);
        EXPECT_EQ(currentSection().lengthUnit, 1) << "the unit is left";
        for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(currentSection().dimensions[k], c.held[k]) << c.shape << " " << k;
        SectionSpec record{3, {c.record[0], c.record[1], c.record[2], c.record[3]}};
        applyCurrentSection(&record);
        EXPECT_EQ(record.shape, c.shape);
        for (int k = 0; k < 4; ++k) {
            EXPECT_DOUBLE_EQ(record.dimensions[k], c.written[k]) << c.shape << " " << k;
            EXPECT_DOUBLE_EQ(set.sectionValues[k], c.setValues[k]) << c.shape << " " << k;
        }
    }
    // Fields in the house's own unit: the circle of 40 is held as 20 and comes back as 40.
    set = PropertySet{};
    currentSection().lengthUnit = 2;
    loadCurrentSection(0, 40, 0, 0, 0);
    EXPECT_DOUBLE_EQ(currentSection().dimensions[0], 20);
    SectionSpec record{0, {0, 0, 0, 0}};
    applyCurrentSection(&record);
    EXPECT_DOUBLE_EQ(record.dimensions[0], 40);
    EXPECT_DOUBLE_EQ(set.sectionValues[0], 40);
    EXPECT_EQ(set.sectionLengthUnit, 2);
    houseSetup.sectionUnit = keptUnit;
    currentPropertySet = keptSet;
}

}  // namespace
