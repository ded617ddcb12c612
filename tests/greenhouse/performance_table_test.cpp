// The axes of the performance-curve table: rafter counts and pipe sections kept in order,
// the sections by their area (size - wall) x pi x wall, no near twin of a section added,
// and no entry past the 200 the axes hold.
#include <gtest/gtest.h>

#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/menu_item_lists.h"
#include "greenhouse/performance_table.h"

#include <cmath>

namespace {

class PerformanceTable : public testing::Test {
protected:
    void SetUp() override {
        keptDefinition = greenhouseDefinition;
        keptItems = greenhouseMenuItems();
        performanceCurveTable() = PerformanceCurveTable{};
        performanceCurveTable().purlinSectionRatio = 1.0;
    }
    void TearDown() override {
        greenhouseDefinition = keptDefinition;
        greenhouseMenuItems() = keptItems;
        performanceCurveTable() = PerformanceCurveTable{};
    }
    GreenhouseDefinition keptDefinition;
    GreenhouseMenuItems keptItems;
};

std::vector<double> sizes() {
    const PerformanceCurveTable& t = performanceCurveTable();
    return std::vector<double>(t.rafterSectionSizes, t.rafterSectionSizes + t.sectionAxisLength);
}

TEST_F(PerformanceTable, SectionsGoInOrderOfTheirAreaAndANearTwinAddsNothing) {
    // 22.2 x 1.2: 21 x 1.2 pi = 79.168 mm2; 31.8 x 1.5: 142.79; 25.4 x 1.2: 91.23.
    EXPECT_NEAR(pipeSectionAreaKey(22.2, 1.2), 79.1681348, 1e-6);
    EXPECT_TRUE(addPerformanceCurveSection(22.2, 1.2));
    EXPECT_TRUE(addPerformanceCurveSection(31.8, 1.5));
    EXPECT_TRUE(addPerformanceCurveSection(25.4, 1.2));
    EXPECT_EQ(sizes(), (std::vector<double>{22.2, 25.4, 31.8}));
    // Within 1e-5 in both size and wall: the same section.
    EXPECT_FALSE(addPerformanceCurveSection(25.4 + 9e-6, 1.2 - 9e-6));
    EXPECT_EQ(performanceCurveTable().sectionAxisLength, 3);
    // 2e-5 off in size only: another section.
    EXPECT_TRUE(addPerformanceCurveSection(25.4 + 2e-5, 1.2));
    EXPECT_EQ(performanceCurveTable().sectionAxisLength, 4);

    // 8 x 4 and 10 x 2 have the same area, 16 pi: the later one goes before the earlier.
    performanceCurveTable() = PerformanceCurveTable{};
    performanceCurveTable().purlinSectionRatio = 0.5;
    EXPECT_TRUE(addPerformanceCurveSection(10, 2));
    EXPECT_TRUE(addPerformanceCurveSection(8, 4));
    EXPECT_EQ(sizes(), (std::vector<double>{8, 10}));
    EXPECT_DOUBLE_EQ(performanceCurveTable().sectionAreaKeys[0], 16 * M_PI);
    // The purlin of each section in the table's ratio.
    EXPECT_DOUBLE_EQ(performanceCurveTable().purlinSectionSizes[0], 4);
    EXPECT_DOUBLE_EQ(performanceCurveTable().purlinSectionWalls[0], 2);
}

TEST_F(PerformanceTable, TheAxesHoldTwoHundredEntriesAndRefuseTheNext) {
    for (int16_t i = 0; i < performanceAxisCapacity; ++i) {
        ASSERT_TRUE(addPerformanceCurveSection(10 + 0.1 * i, 1.0)) << i;
        ASSERT_TRUE(addPerformanceCurveRafterCount((int16_t)(2 + i))) << i;
    }
    EXPECT_FALSE(addPerformanceCurveSection(100, 2));
    EXPECT_FALSE(addPerformanceCurveRafterCount(500));
    EXPECT_EQ(performanceCurveTable().sectionAxisLength, 200);
    EXPECT_EQ(performanceCurveTable().rafterCountAxisLength, 200);
    // A section already there is still found, and nothing moves.
    EXPECT_FALSE(addPerformanceCurveSection(10, 1.0));
    EXPECT_DOUBLE_EQ(performanceCurveTable().rafterSectionSizes[199], 10 + 0.1 * 199);
}

// A new table takes the counts of "No. of Main Frames" and the sections of "Main Frame
// Section" in order, then the house's own count and section in their places.
TEST_F(PerformanceTable, ANewTableTakesTheMenuItemListsAndTheHousesEntry) {
    MenuItemList& counts = greenhouseMenuItems().lists[8 - 1];
    counts.count = 3;
    counts.counts[0] = 31, counts.counts[1] = 11, counts.counts[2] = 21;
    MenuItemList& sections = greenhouseMenuItems().lists[11 - 1];
    sections.count = 2;
    sections.values[0] = 31.8, sections.secondValues[0] = 1.5;
    sections.values[1] = 22.2, sections.secondValues[1] = 1.2;
    greenhouseDefinition.rafterCount = 16;
    greenhouseDefinition.rafterSection = {pipeSectionShape, {25.4, 25.4, 1.2, 0}};
    performanceCurveTable().storedPerformanceTableOffset = 0;
    startPerformanceCurveTable();
    const PerformanceCurveTable& t = performanceCurveTable();
    EXPECT_EQ(t.purlinVariationMode, 1);
    EXPECT_DOUBLE_EQ(t.purlinSectionRatio, 1.0);
    ASSERT_EQ(t.rafterCountAxisLength, 4);
    const int16_t expected[4] = {11, 16, 21, 31};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(t.rafterCountAxis[k], expected[k]) << k;
    EXPECT_EQ(sizes(), (std::vector<double>{22.2, 25.4, 31.8}));
    EXPECT_DOUBLE_EQ(t.rafterSectionWalls[2], 1.5);
    EXPECT_DOUBLE_EQ(t.purlinSectionSizes[2], 31.8);
    // The house's entry a second time changes nothing.
    addPerformanceCurveEntry();
    EXPECT_EQ(t.rafterCountAxisLength, 4);
    EXPECT_EQ(t.sectionAxisLength, 3);
}

// The block read back is the table written; a block cut short or with an axis past its
// 200 entries is refused and the table stays.
TEST_F(PerformanceTable, TheStoredBlockReadsBackAndABadOneChangesNothing) {
    PerformanceCurveTable& t = performanceCurveTable();
    addPerformanceCurveSection(22.2, 1.2), addPerformanceCurveSection(31.8, 1.5);
    addPerformanceCurveRafterCount(11), addPerformanceCurveRafterCount(21), addPerformanceCurveRafterCount(16);
    t.purlinVariationMode = 2, t.tableHouseLength = 15, t.purlinSectionRatio = 0.8;
    const std::vector<uint8_t> block = encodePerformanceCurveTable();
    // 10 words, 3 counts, 5 x 2 sections, 2 reals.
    ASSERT_EQ(block.size(), 2u * 10 + 2 * 3 + 8 * 5 * 2 + 8 * 2);
    EXPECT_EQ(block[6], 0xff) << "the seven spare words are -1";

    performanceCurveTable() = PerformanceCurveTable{};
    ASSERT_TRUE(decodePerformanceCurveTable(block.data(), block.size()));
    EXPECT_EQ(t.rafterCountAxisLength, 3);
    EXPECT_EQ(t.rafterCountAxis[1], 16);
    EXPECT_EQ(sizes(), (std::vector<double>{22.2, 31.8}));
    EXPECT_DOUBLE_EQ(t.rafterSectionWalls[1], 1.5);
    EXPECT_DOUBLE_EQ(t.sectionAreaKeys[0], pipeSectionAreaKey(22.2, 1.2));
    EXPECT_EQ(t.purlinVariationMode, 2);
    EXPECT_DOUBLE_EQ(t.tableHouseLength, 15);
    EXPECT_DOUBLE_EQ(t.purlinSectionRatio, 0.8);

    std::vector<uint8_t> tooLong = block;
    tooLong[0] = 201, tooLong[1] = 0;
    std::vector<uint8_t> negative = block;
    negative[2] = 0xff, negative[3] = 0xff;
    std::vector<uint8_t> cut(block.begin(), block.end() - 1);
    for (const std::vector<uint8_t>* bad : {&tooLong, &negative, &cut}) {
        EXPECT_FALSE(decodePerformanceCurveTable(bad->data(), bad->size()));
        EXPECT_EQ(t.rafterCountAxisLength, 3);
        EXPECT_EQ(t.sectionAxisLength, 2);
    }
    EXPECT_FALSE(decodePerformanceCurveTable(nullptr, 0));
}

}  // namespace
