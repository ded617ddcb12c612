// The menu-item lists and their defaults file: every list saved and read back, the
// presets from the default entries, and files that must change nothing.
#include <gtest/gtest.h>

#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/list_editing_dialog.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/menu_item_lists.h"
#include "greenhouse/general_setting_sheet.h"
#include "greenhouse/section_catalogues.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class MenuItemLists : public testing::Test {
protected:
    void SetUp() override {
        kept = greenhouseMenuItems();
        keptSetup = houseSetup;
        houseSetup.spanCount = 1;
        char pattern[] = "/tmp/quadrivel-kvdefault-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd >= 0) close(fd);
        path = pattern;
        resetMenuItemListsToBuiltIn();
        resetMenuItemDefaultIndices();
    }
    void TearDown() override {
        std::remove(path.c_str());
        greenhouseMenuItems() = kept;
        houseSetup = keptSetup;
    }
    std::vector<uint8_t> bytes() const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void write(const std::vector<uint8_t>& b) const {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.data()), (std::streamsize)b.size());
    }
    GreenhouseMenuItems kept;
    GreenhouseHouseSetup keptSetup;
    std::string path;
};

TEST_F(MenuItemLists, EveryListRoundTripsAndTheDefaultsGiveThePreset) {
    GreenhouseMenuItems& m = greenhouseMenuItems();
    // The section lists have no built-in entries: the test gives them two columns.
    for (int code : {11, 12}) {
        m.lists[code - 1].count = 9;
        for (int i = 0; i < 9; ++i) m.lists[code - 1].values[i] = 20 + i, m.lists[code - 1].secondValues[i] = 1 + i / 10.0;
    }
    resetMenuItemDefaultIndices();
    m.lists[2].values[5] = 0.375;
    ASSERT_TRUE(saveGreenhouseDefaults(path.c_str()));
    // Seven real lists, three count lists, two section lists of 9 entries.
    size_t size = 2 + 12 * 4;
    for (int k = 0; k < 7; ++k) size += 8 * (size_t)m.lists[k].count;
    for (int k = 7; k < 10; ++k) size += 2 * (size_t)m.lists[k].count;
    size += 2 * 16 * 9;
    EXPECT_EQ(bytes().size(), size);
    EXPECT_EQ(m.lists[7].count, 20);   // 20 rafter counts: 40 bytes of values

    const GreenhouseMenuItems saved = m;
    for (MenuItemList& l : m.lists) {
        l.count = 1, l.defaultEntry = 0;
        for (double& v : l.values) v = -1;
        for (int16_t& v : l.counts) v = -1;
        for (double& v : l.secondValues) v = -1;
    }
    ASSERT_TRUE(loadGreenhouseDefaultsFrom(path.c_str()));
    for (int k = 0; k < menuItemListCount; ++k) {
        SCOPED_TRACE(k + 1);
        const MenuItemList &a = m.lists[k], &b = saved.lists[k];
        ASSERT_EQ(a.count, b.count);
        EXPECT_EQ(a.defaultEntry, b.defaultEntry);
        for (int i = 0; i < a.count; ++i) {
            if (isCountMenuItem((int16_t)(k + 1))) {
                EXPECT_EQ(a.counts[i], b.counts[i]);
            } else {
                EXPECT_EQ(a.values[i], b.values[i]);
            }
            if (isSectionMenuItem((int16_t)(k + 1))) {
                EXPECT_EQ(a.secondValues[i], b.secondValues[i]);
            }
        }
    }
    // 19 base widths, default entry 4: 6.0.
    EXPECT_EQ(m.lists[0].count, 19);
    EXPECT_EQ(m.singleSpanPreset.baseWidth, 6.0);
    EXPECT_EQ(m.singleSpanPreset.rafterCount, 8);
    EXPECT_EQ(m.singleSpanPreset.rafterInterval, 0.8);
    EXPECT_EQ(m.presetRafterIntervals, std::vector<double>(8, 0.8));
    EXPECT_EQ(m.singleSpanPreset.rafterSection.dimensions[0], mainFrameSectionChoices[3].dimensions[0]);
}

TEST_F(MenuItemLists, AForeignMarkerABadCountOrADefaultPastItsCountChangeNothing) {
    ASSERT_TRUE(saveGreenhouseDefaults(path.c_str()));
    const std::vector<uint8_t> good = bytes();
    GreenhouseMenuItems& m = greenhouseMenuItems();
    m.lists[0].values[0] = 4.25;
    const GreenhouseMenuItems before = m;
    auto withShort = [&](size_t at, int16_t v) {
        std::vector<uint8_t> b = good;
        b[at] = (uint8_t)v, b[at + 1] = (uint8_t)((uint16_t)v >> 8);
        return b;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"marker 2", withShort(0, 2)},
        {"count 0", withShort(2, 0)},
        {"count 21", withShort(2, 21)},
        {"default 19 of 19", withShort(4, 19)},
        {"default -1", withShort(4, -1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.file);
        EXPECT_FALSE(loadGreenhouseDefaultsFrom(path.c_str()));
        EXPECT_EQ(std::memcmp(m.lists, before.lists, sizeof m.lists), 0);
        EXPECT_EQ(m.singleSpanPreset.baseWidth, before.singleSpanPreset.baseWidth);
    }
    // A file cut inside the second list keeps the first and leaves the rest and the presets.
    write(std::vector<uint8_t>(good.begin(), good.begin() + 2 + 4 + 19 * 8 + 4 + 8));
    EXPECT_FALSE(loadGreenhouseDefaultsFrom(path.c_str()));
    EXPECT_EQ(m.lists[0].values[0], 5.0);
    EXPECT_EQ(std::memcmp(&m.lists[1], &before.lists[1], sizeof m.lists[1]), 0);
    EXPECT_EQ(m.singleSpanPreset.baseWidth, before.singleSpanPreset.baseWidth);
}

// A house kept in the preset of its kind comes back whole to the next new house.
TEST_F(MenuItemLists, AHouseKeptInItsPresetIsWhatTheNextNewHouseTakes) {
    resetGreenhouseDefinition();
    GreenhouseDefinition& d = greenhouseDefinition;
    d.baseWidth = 7.5, d.crestWidth = 6.3, d.windShieldWidth = 0.4, d.sideHeight = 1.8, d.crestHeight = 3.9;
    d.roofArcRadius = 4.5, d.rafterInterval = 0.8, d.rafterCount = 9, d.sidePurlinsPerSide = 2, d.archPurlinsPerSide = 4;
    d.rafterSection = {pipeSectionShape, {31.8, 31.8, 1.7, 0}};
    d.purlinSection = {pipeSectionShape, {25.4, 25.4, 1.5, 0}};
    d.rafterIntervals.assign(9, 0.8);
    keepDefinitionInPreset();
    resetGreenhouseDefinition();
    applyDefinitionPreset();
    EXPECT_EQ(d.baseWidth, 7.5);
    EXPECT_EQ(d.inputBaseWidth, 7.5);
    EXPECT_EQ(d.crestWidth, 6.3);
    EXPECT_EQ(d.windShieldWidth, 0.4);
    EXPECT_EQ(d.sideHeight, 1.8);
    EXPECT_EQ(d.crestHeight, 3.9);
    EXPECT_EQ(d.roofArcRadius, 4.5);
    EXPECT_EQ(d.rafterInterval, 0.8);
    EXPECT_EQ(d.rafterCount, 9);
    EXPECT_EQ(d.sidePurlinsPerSide, 2);
    EXPECT_EQ(d.archPurlinsPerSide, 4);
    EXPECT_EQ(d.rafterSection.dimensions[0], 31.8);
    EXPECT_EQ(d.purlinSection.dimensions[2], 1.5);
    // Eight bays of 0.8.
    EXPECT_DOUBLE_EQ(d.houseLength, 6.4);
    EXPECT_EQ(greenhouseMenuItems().presetRafterIntervals.size(), 9u);
    resetGreenhouseDefinition();
}


// The lists and presets stay in m and mm; a house of other units is offered and given
// them at their size, and a house kept in its own units is the same house in the next.
TEST_F(MenuItemLists, ListsAndPresetsAreGivenInTheHousesUnitsAtTheirSize) {
    const struct { int16_t frame, section; double baseWidthEntry, baseWidth, pipeDiameter, pipeWall; } cases[] = {
        {0, 2, 5.0, 6.0, 22.2, 1.2},
        {1, 1, 500, 600, 2.22, 0.12},
        {2, 0, 5000, 6000, 0.0222, 0.0012},
    };
    const GreenhouseMenuItems& m = greenhouseMenuItems();
    GreenhouseDefinition& d = greenhouseDefinition;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame unit " << c.frame << ", section unit " << c.section);
        resetDefinitionPresets();
        resetGreenhouseDefinition();
        houseSetup.lengthUnit = c.frame, houseSetup.sectionUnit = c.section;
        convertMenuItemListsToUnits();
        EXPECT_NEAR(m.lists[0].converted[0], c.baseWidthEntry, 1e-9);
        EXPECT_EQ(m.lists[0].values[0], 5.0);
        EXPECT_NEAR(mainFrameSectionChoices[1].dimensions[0], c.pipeDiameter, 1e-12);
        EXPECT_NEAR(purlinSectionChoices[1].dimensions[2], c.pipeWall, 1e-12);
        applyDefinitionPreset();
        EXPECT_NEAR(d.baseWidth, c.baseWidth, 1e-9);
        EXPECT_NEAR(d.rafterSection.dimensions[0], c.pipeDiameter, 1e-12);
        EXPECT_NEAR(d.purlinSection.dimensions[2], c.pipeWall, 1e-12);
        EXPECT_EQ(d.rafterSection.shape, pipeSectionShape);
        // A wider house kept in these units comes back 7.5 m wide in metres.
        d.baseWidth = 1.25 * c.baseWidth;
        d.rafterIntervals.assign((size_t)d.rafterCount, d.rafterInterval);
        keepDefinitionInPreset();
        houseSetup.lengthUnit = 0, houseSetup.sectionUnit = 2;
        applyDefinitionPreset();
        EXPECT_NEAR(d.baseWidth, 7.5, 1e-9);
        EXPECT_NEAR(d.rafterSection.dimensions[0], 22.2, 1e-9);
        EXPECT_NEAR(m.presetRafterIntervals[0], 1.0, 1e-12);
    }
    houseSetup = keptSetup;
    resetDefinitionPresets();
    resetGreenhouseDefinition();
    convertMenuItemListsToUnits();
}

// A simple arch of one span takes the simple arch's defaults; any other house (more spans,
// or another type of one span) takes the taller defaults on 31.8 x 1.5 mm pipe, converted
// into the house's units: (22 - 1) x 1.0 m gives a 21 m house.
TEST_F(MenuItemLists, ANewHouseTakesTheDefaultsOfTheSimpleArchOrOfEveryOtherHouse) {
    const struct {
        const char* house;
        int16_t variant, spans, frame, section;
        double base, side, crest, windShield, length, pipe, wall;
        int16_t rafters, sidePurlins;
    } cases[] = {
        {"simple arch", 0, 1, 0, 2, 6.0, 1.5, 3.3, 0.3, 10.0, 22.2, 1.2, 11, 1},
        {"simple arch in cm", 0, 1, 1, 1, 600, 150, 330, 30, 1000, 2.22, 0.12, 11, 1},
        {"three spans", 0, 3, 0, 2, 5.4, 2.8, 4.4, 0.3, 21.0, 31.8, 1.5, 22, 2},
        {"propped arch of one span", 2, 1, 0, 2, 5.4, 2.8, 4.4, 0.3, 21.0, 31.8, 1.5, 22, 2},
        {"double roof in mm and m", 0, 6, 2, 0, 5400, 2800, 4400, 300, 21000, 0.0318, 0.0015, 22, 2},
    };
    GreenhouseDefinition& d = greenhouseDefinition;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.house);
        resetDefinitionPresets();
        resetGreenhouseDefinition();
        houseSetup.houseVariant = c.variant, houseSetup.spanCount = c.spans;
        houseSetup.lengthUnit = c.frame, houseSetup.sectionUnit = c.section;
        applyDefinitionPreset();
        EXPECT_NEAR(d.baseWidth, c.base, 1e-9);
        EXPECT_NEAR(d.crestWidth, c.frame == 0 ? 5.4 : c.frame == 1 ? 540 : 5400, 1e-9);
        EXPECT_NEAR(d.sideHeight, c.side, 1e-9);
        EXPECT_NEAR(d.crestHeight, c.crest, 1e-9);
        EXPECT_NEAR(d.windShieldWidth, c.windShield, 1e-9);
        EXPECT_EQ(d.rafterCount, c.rafters);
        EXPECT_EQ(d.sidePurlinsPerSide, c.sidePurlins);
        EXPECT_EQ(d.archPurlinsPerSide, 3);
        EXPECT_NEAR(d.houseLength, c.length, 1e-9);
        ASSERT_EQ(d.rafterIntervals.size(), (size_t)c.rafters);
        EXPECT_NEAR(d.rafterIntervals.back(), c.length / (c.rafters - 1), 1e-9);
        for (const SectionSpec* s : {&d.rafterSection, &d.purlinSection, &d.memberSections[eavePurlinSectionRecord]}) {
            EXPECT_EQ(s->shape, pipeSectionShape);
            EXPECT_NEAR(s->dimensions[0], c.pipe, 1e-12);
            EXPECT_NEAR(s->dimensions[2], c.wall, 1e-12);
        }
    }
    houseSetup = keptSetup;
    resetDefinitionPresets();
    resetGreenhouseDefinition();
}

// A new house starts its subsidiary rafters, eave purlins, trusses and buttresses at their
// default sections in its own section unit, whatever the last house gave them: pipes
// D x t, boxes B x H x t, in mm and in cm.
TEST_F(MenuItemLists, ANewHouseStartsItsSubsidiaryRafterTrussAndButtressAtTheirDefaultSections) {
    const struct { const char* kind; int16_t record; int32_t shape; double a, b, t; } expected[] = {
        {"subsidiary rafter", 1, pipeSectionShape, 19.1, 19.1, 1.2}, {"eave purlin", 3, pipeSectionShape, 22.2, 22.2, 1.2},
        {"truss pillar", 9, boxSectionShape, 75, 75, 2.3},          {"upper chord", 10, boxSectionShape, 50, 75, 2.1},
        {"lower chord", 11, boxSectionShape, 50, 75, 2.1},          {"inclined chord", 12, pipeSectionShape, 19.1, 19.1, 1.2},
        {"vertical chord", 13, pipeSectionShape, 19.1, 19.1, 1.2},  {"cross bar", 14, pipeSectionShape, 19.1, 19.1, 1.2},
        {"truss purlin", 15, pipeSectionShape, 22.2, 22.2, 1.2},    {"truss column", 16, boxSectionShape, 50, 75, 2.1},
        {"buttress", 17, pipeSectionShape, 22.2, 22.2, 1.2},        {"side beam", 18, boxSectionShape, 50, 75, 2.1},
    };
    GreenhouseDefinition& d = greenhouseDefinition;
    for (int16_t unit : {2, 1}) {
        SCOPED_TRACE(testing::Message() << "section unit " << unit);
        resetDefinitionPresets();
        resetGreenhouseDefinition();
        houseSetup.sectionUnit = unit;
        for (const auto& e : expected) d.memberSections[e.record] = {boxSectionShape, {100, 100, 4.5, 0}};
        applyDefinitionPreset();
        const double f = unit == 2 ? 1 : 0.1;
        for (const auto& e : expected) {
            const SectionSpec& s = d.memberSections[e.record];
            EXPECT_EQ(s.shape, e.shape) << e.kind;
            EXPECT_NEAR(s.dimensions[0], e.a * f, 1e-12) << e.kind;
            EXPECT_NEAR(s.dimensions[1], e.b * f, 1e-12) << e.kind;
            EXPECT_NEAR(s.dimensions[2], e.t * f, 1e-12) << e.kind;
        }
    }
    houseSetup = keptSetup;
    resetGreenhouseDefinition();
}

// Project Setup holds the house in the defaults while it is made anew: a house of cm
// sections made from them is the same house, 7.5 m across, its pillar a 10 x 10 x 0.45 cm
// box, its column a 3.18 x 0.15 cm pipe; the defaults in force before come back afterwards.
TEST_F(MenuItemLists, ProjectSetupHoldsTheHouseInTheDefaultsAndPutsThemBack) {
    resetDefinitionPresets();
    resetGreenhouseDefinition();
    GreenhouseDefinition& d = greenhouseDefinition;
    houseSetup.lengthUnit = 0, houseSetup.sectionUnit = 2;
    d.baseWidth = 7.5, d.rafterCount = 9;
    d.rafterIntervals.assign(9, 1.0);
    d.memberSections[9] = {boxSectionShape, {100, 100, 4.5, 0}};
    d.memberSections[additionalColumnSectionRecord] = {pipeSectionShape, {31.8, 31.8, 1.5, 0}};
    const DefinitionDefaults before = greenhouseMenuItems();
    swapDefinitionDefaults(true);
    houseSetup.sectionUnit = 1;
    applyDefinitionPreset();
    resetAddedMemberSections();
    EXPECT_NEAR(d.baseWidth, 7.5, 1e-12);
    EXPECT_EQ(d.rafterCount, 9);
    EXPECT_NEAR(d.memberSections[9].dimensions[0], 10, 1e-12);
    EXPECT_NEAR(d.memberSections[9].dimensions[2], 0.45, 1e-12);
    EXPECT_NEAR(d.memberSections[additionalColumnSectionRecord].dimensions[0], 3.18, 1e-12);
    EXPECT_NEAR(d.memberSections[additionalColumnSectionRecord].dimensions[2], 0.15, 1e-12);
    swapDefinitionDefaults(false);
    const DefinitionDefaults& after = greenhouseMenuItems();
    EXPECT_EQ(after.singleSpanPreset.baseWidth, before.singleSpanPreset.baseWidth);
    EXPECT_EQ(after.singleSpanPreset.rafterCount, before.singleSpanPreset.rafterCount);
    EXPECT_EQ(after.presetRafterIntervals, before.presetRafterIntervals);
    EXPECT_EQ(std::memcmp(after.memberSections, before.memberSections, sizeof before.memberSections), 0);
    // The next new house starts at the pillar's default box again, in cm.
    applyDefinitionPreset();
    EXPECT_NEAR(d.memberSections[9].dimensions[0], 7.5, 1e-12);
    EXPECT_NEAR(d.memberSections[9].dimensions[2], 0.23, 1e-12);
    houseSetup = keptSetup;
    resetDefinitionPresets();
    resetGreenhouseDefinition();
}

// The dialog's edits of one list: a count outside 1 to 20 and a default row the list has
// not change nothing; a shorter count pulls a default past it to the last row and keeps
// the slots past it for a longer count; text that does not convert stores nothing.
TEST_F(MenuItemLists, CountsDefaultsAndTypedValuesOfTheListsDialog) {
    MenuItemList& widths = greenhouseMenuItems().lists[0];
    ASSERT_EQ(widths.count, 19);
    ASSERT_EQ(widths.defaultEntry, 4);
    struct Count {
        int32_t typed;
        bool taken;
        int16_t count, defaultEntry;
    } counts[] = {{0, false, 19, 4}, {21, false, 19, 4}, {3, true, 3, 2}, {19, true, 19, 2}, {20, true, 20, 2}};
    for (const Count& c : counts) {
        EXPECT_EQ(changeMenuItemCount(1, c.typed), c.taken) << c.typed;
        EXPECT_EQ(widths.count, c.count) << c.typed;
        EXPECT_EQ(widths.defaultEntry, c.defaultEntry) << c.typed;
    }
    EXPECT_EQ(widths.values[15], 8.9);
    EXPECT_TRUE(changeMenuItemDefault(1, 20));
    EXPECT_EQ(widths.defaultEntry, 19);
    EXPECT_FALSE(changeMenuItemDefault(1, 21));
    EXPECT_FALSE(changeMenuItemDefault(1, 0));
    EXPECT_EQ(widths.defaultEntry, 19);

    struct Typed {
        int16_t code, row;
        int column;
        const char* text;
        bool stored;
    } typed[] = {{1, 2, 0, "5.25", true}, {1, 3, 0, "five", false}, {8, 1, 0, "13", true},
                 {8, 2, 0, "1.5", false}, {11, 1, 1, "2.1", true},  {1, 1, 1, "2", false}};
    for (const Typed& t : typed) EXPECT_EQ(storeMenuItemValue(t.code, t.row, t.column, t.text), t.stored) << t.text;
    const GreenhouseMenuItems& m = greenhouseMenuItems();
    EXPECT_EQ(m.lists[0].values[1], 5.25);
    EXPECT_EQ(m.lists[0].values[2], 5.6);
    EXPECT_EQ(m.lists[7].counts[0], 13);
    EXPECT_EQ(m.lists[7].counts[1], 7);
    EXPECT_EQ(m.lists[10].secondValues[0], 2.1);

    // The backup puts every list back.
    backupMenuItemLists(true);
    changeMenuItemCount(2, 1);
    storeMenuItemValue(4, 1, 0, "9");
    backupMenuItemLists(false);
    EXPECT_EQ(m.lists[1].count, 16);
    EXPECT_EQ(m.lists[3].values[0], 1.2);
}


// Without a defaults file the section lists take the catalogues' pipes, so that the file
// the lists' dialog writes on O.K. is one the next start reads.
TEST_F(MenuItemLists, WithoutAFileTheSectionListsHoldTheCataloguePipesAndTheirFileReadsBack) {
    for (int16_t k : {10, 11}) greenhouseMenuItems().lists[k].count = 0;
    std::remove(greenhouseDefaultsPath().c_str());
    loadGreenhouseDefaults();
    const MenuItemList& rafters = greenhouseMenuItems().lists[10];
    ASSERT_EQ(rafters.count, mainFrameSectionChoiceCount);
    ASSERT_GE(rafters.count, 1);
    EXPECT_EQ(rafters.values[0], mainFrameSectionChoices[0].dimensions[0]);
    EXPECT_EQ(rafters.secondValues[0], mainFrameSectionChoices[0].dimensions[2]);
    EXPECT_EQ(greenhouseMenuItems().lists[11].count, purlinSectionChoiceCount);
    ASSERT_TRUE(saveGreenhouseDefaults(path.c_str()));
    EXPECT_TRUE(loadGreenhouseDefaultsFrom(path.c_str()));
}

}  // namespace
