// The single-span definition bar and its Advanced Setting sheet as the user reaches them:
// values typed into the bar's fields rebuild the house (curves read back), "Fixed" keeps
// the length, "Instant Update" off holds the rebuilds back, a refused crest height comes
// back, and the sheet rebuilds the load sets for a factor and the house for a node count.
#include <gtest/gtest.h>

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/loads.h"
#include "greenhouse/advanced_setting_sheet.h"
#include "greenhouse/definition_bar.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_load_sets.h"
#include "greenhouse/region_table.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/interface_language.h"
#include "platform/property_sheets.h"
#include "platform/window_system.h"
#include "shell/frame_window.h"
#include "shell/program_entry.h"
#include "greenhouse/menu_item_lists.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

void pressStart(WindowRef dialog, uint16_t number) {
    if (number == greenhouseNewProjectTemplate || number == greenhouseSetupTemplate) pressDialogItem(dialog, itemOk);
}

std::string fieldText(int16_t item) {
    char text[dialogTextCapacity] = {};
    getDialogItemText(definitionBar, item, text);
    return text;
}

// The x of the left wall's foot of the first frame, as the model holds it.
double firstFootX() {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (f.memberListCount < 4 || f.frameMemberCounts[leftWallList] < 1) return NAN;
    return f.frameMembers[leftWallList][0]->endPoints[0]->coordinates[0];
}

// The z of the last frame.
double lastFrameZ() {
    const GreenhouseFrameLists& f = greenhouseFrames;
    const int16_t n = f.frameMemberCounts[leftWallList];
    return n > 0 ? f.frameMembers[leftWallList][n - 1]->endPoints[0]->coordinates[2] : NAN;
}

class DefinitionBar : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setenv("QUADRIVEL_VARIANT", "-3", 1);
        boxes = std::make_unique<AnsweredMessageBoxes>();
        setModalDialogObserver(pressStart);
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        setModalDialogObserver(nullptr);
        ASSERT_NE(definitionBar, nullptr);
        ASSERT_EQ(greenhouseFrames.frameCount, 11);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        endStartedProgram();
        boxes.reset();
        resetGreenhouseDefinition();
        windSpeed = 0;
    }
    std::unique_ptr<AnsweredMessageBoxes> boxes;
};

TEST_F(DefinitionBar, StandsAtTheTopLeftAndFixedLengthTurnsAnIntervalIntoWholeRafters) {
    PixelRect bar, client;
    getWindowRect(definitionBar, &bar);
    getClientRectOnScreen(mainFrameWindow, &client);
    EXPECT_EQ(bar.left, client.left + 1);
    EXPECT_EQ(bar.top, client.top);
    EXPECT_EQ(fieldText(barLengthItem), "10");
    EXPECT_EQ(fieldText(barRafterCountItem), "11");

    ASSERT_TRUE(typeIntoDialogItem(definitionBar, barLengthItem, "12"));
    pumpFor(50);
    // A new length keeps the count: eleven frames 1.2 apart, the last at 12.
    EXPECT_EQ(greenhouseDefinition.rafterCount, 11);
    EXPECT_NEAR(lastFrameZ(), 12.0, 1e-12);
    ASSERT_TRUE(typeIntoDialogItem(definitionBar, barLengthItem, "10"));
    ASSERT_TRUE(clickDialogItem(definitionBar, barFixedItem));
    pumpUntil([] { return greenhouseDefinition.lengthFixed == 1; }, 5000);
    ASSERT_EQ(greenhouseDefinition.lengthFixed, 1);
    // The field shows the interval the length gives, not the one typed.
    typeIntoDialogItem(definitionBar, barIntervalItem, "3");
    pumpFor(50);
    // 10 / 3 + 1 = 4.33: four rafters, 10 / 3 apart.
    EXPECT_EQ(greenhouseDefinition.rafterCount, 4);
    EXPECT_NEAR(greenhouseDefinition.rafterInterval, 10.0 / 3, 1e-12);
    EXPECT_EQ(fieldText(barRafterCountItem), "4");
    EXPECT_EQ(fieldText(barIntervalItem).substr(0, 5), "3.333");
    EXPECT_EQ(greenhouseFrames.frameCount, 4);
    EXPECT_NEAR(lastFrameZ(), 10.0, 1e-12);
    // Four frames of four curves, two side purlins, three roof purlins a side, the crest.
    EXPECT_EQ(modelTables.curveCount, 4 * 4 + 2 * 2 + 2 * 3 + 1);
    EXPECT_TRUE(isWindowVisible(definitionBar));
    saveScreenshot(mainFrameWindow, "greenhouse-definition-bar-fixed-length");
    saveScreenshot(definitionBar, "greenhouse-definition-bar-itself");
}

TEST_F(DefinitionBar, InstantUpdateOffHoldsTheRebuildUntilItIsOnAgain) {
    // The foot lies half the difference of base and crest widths outside the eave.
    EXPECT_NEAR(firstFootX(), -3.0, 1e-12);
    ASSERT_TRUE(clickDialogItem(definitionBar, barInstantUpdateItem));
    pumpFor(50);
    ASSERT_EQ(greenhouseDefinition.instantUpdate, 0);
    ASSERT_TRUE(typeIntoDialogItem(definitionBar, barBaseWidthItem, "7"));
    pumpFor(50);
    EXPECT_EQ(greenhouseDefinition.baseWidth, 7.0);
    EXPECT_NEAR(firstFootX(), -3.0, 1e-12);
    ASSERT_TRUE(clickDialogItem(definitionBar, barInstantUpdateItem));
    pumpFor(50);
    EXPECT_NEAR(firstFootX(), -3.5, 1e-12);
    // With it on, each edit rebuilds: a side height of 1.8 puts the eave there.
    ASSERT_TRUE(typeIntoDialogItem(definitionBar, barSideHeightItem, "1.8"));
    pumpFor(50);
    EXPECT_NEAR(greenhouseFrames.frameMembers[leftWallList][0]->endPoints[1]->coordinates[1], 1.8, 1e-12);
}

TEST_F(DefinitionBar, ARefusedCrestHeightBringsTheOldOneBack) {
    // Limit of the default arch: sqrt(R^2 - m^2) + s - R b / l with b 0.3, s 1.5, R 3,
    // l = sqrt(b^2 + s^2), m = 2.7 - R s / l; about 3.90, below sqrt(4R^2 - w^2/4) + s.
    const double b = 0.3, s = 1.5, r = 3.0, l = std::sqrt(b * b + s * s), m = 2.7 - r * s / l;
    const double limit = std::sqrt(r * r - m * m) + s - r * b / l;
    EXPECT_FALSE(checkCrestHeight(limit + 1e-9));
    EXPECT_TRUE(checkCrestHeight(limit - 1e-9));
    typeIntoDialogItem(definitionBar, barCrestHeightItem, "5");
    pumpFor(100);
    EXPECT_EQ(greenhouseDefinition.crestHeight, 3.3);
    EXPECT_EQ(fieldText(barCrestHeightItem), "3.3");
    // The notice names the bound, in the interface's language ("%5.2f" in Korean).
    char bound[64];
    if (greenhouseKoreanTexts) std::snprintf(bound, sizeof bound, "높이(%5.2f)보다 낮아야", limit);
    else std::snprintf(bound, sizeof bound, "eave height(%g)", limit);
    ASSERT_FALSE(boxes->boxes().empty());
    EXPECT_NE(boxes->boxes().back().text.find(bound), std::string::npos) << boxes->boxes().back().text;
}

// The Advanced Setting sheet answered by the test: a value typed on one page, then O.K. or Cancel.
struct SheetAnswer {
    int32_t page;
    int16_t item;
    const char* text;
    int16_t button;
};
SheetAnswer sheetAnswer;
bool sheetOpened = false;

void answerAdvancedSheet(WindowRef sheet, uint16_t number) {
    if (number != propertySheetTemplate) return;
    sheetOpened = true;
    activateWindowForInput(sheet);
    pumpProgramFor(50);
    WindowRef page = choosePropertySheetPage(sheet, sheetAnswer.page);
    EXPECT_NE(page, nullptr);
    if (page) {
        EXPECT_TRUE(typeIntoDialogItem(page, sheetAnswer.item, sheetAnswer.text));
        saveScreenshot(sheet, "greenhouse-advanced-setting");
    }
    clickDialogItem(sheet, sheetAnswer.button);
}

void runAdvancedSheet(const SheetAnswer& answer) {
    sheetAnswer = answer;
    sheetOpened = false;
    setModalDialogObserver(answerAdvancedSheet);
    EXPECT_TRUE(pressDialogItem(definitionBar, barAdvancedSettingItem));
    for (int turn = 0; turn < 100 && settingSheetOpen; ++turn) pumpFor(20);
    setModalDialogObserver(nullptr);
    EXPECT_TRUE(sheetOpened);
}

TEST_F(DefinitionBar, AdvancedSettingRebuildsLoadsForAFactorAndTheHouseForANodeCount) {
    // A wind of 30 m/s, as the load page would give it.
    windSpeed = 30;
    computeGreenhouseLoadSets();
    const Curve* firstCurve = modelTables.curveTable[0];
    ASSERT_GT(attributeSetTables.loadSetCount, 0);
    const LoadSet* windA = attributeSetTables.loadSetTable[0];
    const double before = windA->values[0];
    ASSERT_NE(before, 0.0);
    // f1 of the steeper roofs (the default arch rises 33.7 degrees) doubled: the load sets
    // are made again, the members stay.
    runAdvancedSheet({0, firstSteeperItem, "0.8", itemOk});
    EXPECT_EQ(greenhouseDefinition.loadFactors.windFactorsSteeper[0], 0.8);
    EXPECT_EQ(modelTables.curveTable[0], firstCurve);
    EXPECT_NEAR(attributeSetTables.loadSetTable[0]->values[0], 2 * before, 1e-9 * std::fabs(before));
    // A roof middle-node count regenerates the members.
    const int32_t nodesBefore = modelTables.nodeCount;
    runAdvancedSheet({3, roofMiddleNodeItem, "5", itemOk});
    EXPECT_EQ(middleNodesOnRoof, 5);
    EXPECT_NE(modelTables.curveTable[0], firstCurve);
    EXPECT_GT(modelTables.nodeCount, nodesBefore);
    // Cancel puts back what was typed.
    runAdvancedSheet({1, snowUnitWeightItem, "25", itemCancel});
    EXPECT_EQ(greenhouseDefinition.loadFactors.snowUnitWeight, 10.0);
    runAdvancedSheet({3, sideMiddleNodeItem, "4", itemCancel});
    EXPECT_EQ(middleNodesOnSide, 0);
}


// The defaults file's default entries reach a new house: saved with the eighth base width
// (7.2) and the fifth rafter count (10) as defaults, the program's New Project builds ten
// frames 1.0 apart on a 7.2 base and the bar shows them.
TEST(DefinitionPresets, ANewHouseStartsFromTheDefaultEntriesOfTheDefaultsFile) {
    REQUIRE_WINDOW_SYSTEM();
    setenv("QUADRIVEL_VARIANT", "-3", 1);
    resetMenuItemListsToBuiltIn();
    resetMenuItemDefaultIndices();
    GreenhouseMenuItems& m = greenhouseMenuItems();
    m.lists[0].defaultEntry = 7;
    m.lists[7].defaultEntry = 4;
    m.lists[6].defaultEntry = 6;
    // The section lists have no built-in entries: the pipes of the bar's lists.
    for (int16_t code : {11, 12}) {
        MenuItemList& l = m.lists[code - 1];
        l.count = mainFrameSectionChoiceCount, l.defaultEntry = 3;
        for (int16_t i = 0; i < l.count; ++i)
            l.values[i] = mainFrameSectionChoices[i].dimensions[0], l.secondValues[i] = mainFrameSectionChoices[i].dimensions[2];
    }
    ASSERT_DOUBLE_EQ(m.lists[0].values[7], 7.0);
    ASSERT_EQ(m.lists[7].counts[4], 10);
    ASSERT_DOUBLE_EQ(m.lists[6].values[6], 1.0);
    const std::string path = greenhouseDefaultsPath();
    ASSERT_TRUE(saveGreenhouseDefaults(path.c_str()));
    resetMenuItemDefaultIndices();
    AnsweredMessageBoxes boxes;
    setModalDialogObserver(pressStart);
    ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
    setModalDialogObserver(nullptr);
    std::remove(path.c_str());
    ASSERT_NE(definitionBar, nullptr);
    EXPECT_DOUBLE_EQ(greenhouseDefinition.baseWidth, 7.0);
    EXPECT_EQ(greenhouseDefinition.rafterCount, 10);
    EXPECT_EQ(greenhouseFrames.frameCount, 10);
    EXPECT_NEAR(lastFrameZ(), 9.0, 1e-12);
    EXPECT_NEAR(firstFootX(), -3.5, 1e-12);
    EXPECT_EQ(fieldText(barRafterCountItem), "10");
    EXPECT_EQ(fieldText(barBaseWidthItem), "7");
    // The rafter takes the fourth pipe of the list, 25.4 x 1.2.
    EXPECT_DOUBLE_EQ(greenhouseDefinition.rafterSection.dimensions[0], 25.4);
    EXPECT_DOUBLE_EQ(greenhouseDefinition.rafterSection.dimensions[2], 1.2);
    saveScreenshot(mainFrameWindow, "greenhouse-new-house-from-defaults-file");
    endStartedProgram();
    resetDefinitionPresets();
    resetMenuItemListsToBuiltIn();
    resetMenuItemDefaultIndices();
    resetGreenhouseDefinition();
}

}  // namespace
