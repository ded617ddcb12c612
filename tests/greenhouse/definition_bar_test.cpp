// The single-span definition bar and its Advanced Setting sheet as the user reaches them:
// values typed into the bar's fields rebuild the house (curves read back), "Fixed" keeps
// the length, "Instant Update" off holds the rebuilds back, a refused crest height comes
// back, and the sheet rebuilds the load sets for a factor and the house for a node count.
#include <gtest/gtest.h>

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/loads.h"
#include "greenhouse/advanced_setting_sheet.h"
#include "greenhouse/bar_hover_annotations.h"
#include "greenhouse/dimension_annotation.h"
#include "graphics/rendering/gl_solids.h"
#include "graphics/views/view_projection.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_navigation.h"
#include "platform/drawing_targets.h"
#include "greenhouse/general_setting_sheet.h"
#include "model/model_file_layout.h"
#include "greenhouse/definition_bar.h"
#include "greenhouse/span_settings_strip.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_load_sets.h"
#include "greenhouse/region_table.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/interface_language.h"
#include "platform/property_sheets.h"
#include "platform/window_system.h"
#include "platform/window_wrappers.h"
#include "shell/frame_window.h"
#include "shell/program_entry.h"
#include "greenhouse/menu_item_lists.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/list_editing_dialog.h"
#include "greenhouse/member_steel_dialogs.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/section_dialog.h"
#include "platform/tool_bar_controls.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "tests/support/test_support.h"
#include "tests/support/x11_windows.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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
    for (int turn = 0; turn < 100 && generalSettingSheet.open; ++turn) pumpFor(20);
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
    // New members may reuse the old ones' memory, so the count tells, not the address.
    EXPECT_GT(modelTables.nodeCount, nodesBefore);
    // Cancel puts back what was typed.
    runAdvancedSheet({1, snowUnitWeightItem, "25", itemCancel});
    EXPECT_EQ(greenhouseDefinition.loadFactors.snowUnitWeight, 10.0);
    runAdvancedSheet({3, sideMiddleNodeItem, "4", itemCancel});
    EXPECT_EQ(middleNodesOnSide, 0);
}


// A user's own load set on a rafter, as the load window hands it back, outlives the
// members the sheet's node count makes anew: it stays behind the generated sets, without
// the deletion notice, on the member at the number it was saved with.
TEST_F(DefinitionBar, AUsersLoadSetKeepsItsRafterThroughANodeCountOnTheSheet) {
    windSpeed = 30;
    computeGreenhouseLoadSets();
    const int16_t rafter = 7;
    ASSERT_GT(modelTables.curveCount, rafter);
    LoadSet* own = appendLoadSet();
    std::snprintf(own->name, sizeof own->name, "%s", "my hanging crop");
    own->objectKind = loadObjectCurves;
    appendLoadSetObject(own, modelTables.curveTable[rafter]);
    keepUserLoadSets(&own, 1);
    computeGreenhouseLoadSets();
    const int32_t generated = attributeSetTables.loadSetCount - 1;
    const size_t told = boxes->boxes().size();
    runAdvancedSheet({3, roofMiddleNodeItem, "5", itemOk});
    ASSERT_EQ(middleNodesOnRoof, 5);
    ASSERT_EQ(attributeSetTables.loadSetCount, generated + 1);
    EXPECT_EQ(attributeSetTables.loadSetTable[generated], own);
    EXPECT_EQ(own->loadClass, loadClassExternal);
    ASSERT_EQ(own->objectCount, 1);
    EXPECT_EQ(own->objects[0], modelTables.curveTable[rafter]);
    for (size_t i = told; i < boxes->boxes().size(); ++i)
        EXPECT_EQ(boxes->boxes()[i].text.find("External load sets are deleted."), std::string::npos);
    saveScreenshot(mainFrameWindow, "greenhouse-user-load-set-kept");
    clearUserLoadSets();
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

// The entry a size list shows: the first value within 1e-5 (counts equal), else "Other"
// just past the sizes; a section of another shape than a pipe "Specified Section".
TEST(DefinitionBarLists, AValueShowsItsEntryOrOtherAndAShapeNotAPipeSpecifiedSection) {
    const double sizes[] = {5.0, 6.0, 6.0, 7.2};
    const struct {
        double value;
        int16_t entry;
    } reals[] = {{6.0, 1}, {6.0 + 9e-6, 1}, {6.0 + 2e-5, 4}, {7.2, 3}, {4.99999, 0}, {8.0, 4}};
    for (const auto& c : reals) EXPECT_EQ(barListEntryOf(sizes, 4, c.value), c.entry) << c.value;
    EXPECT_EQ(barListEntryOf(sizes, 0, 6.0), 0);
    const int16_t counts[] = {6, 7, 8};
    EXPECT_EQ(barCountEntryOf(counts, 3, 8), 2);
    EXPECT_EQ(barCountEntryOf(counts, 3, 9), 3);
    const SectionSpec rows[] = {{pipeSectionShape, {22.2, 22.2, 1.2, 0}}, {pipeSectionShape, {25.4, 25.4, 1.5, 0}}};
    const struct {
        SectionSpec section;
        int16_t entry;
    } sections[] = {{{pipeSectionShape, {25.4, 25.4, 1.5, 0}}, 1},
                    // The second dimension is the first one of a pipe: only the first and third count.
                    {{pipeSectionShape, {25.4, 0, 1.5, 0}}, 1},
                    {{pipeSectionShape, {25.4, 25.4, 1.2, 0}}, 2},
                    {{1, {25.4, 25.4, 1.5, 0}}, 3}};
    for (const auto& c : sections) EXPECT_EQ(barSectionEntryOf(rows, 2, c.section), c.entry);
}

// A group's frame runs 2 pixels outside its items together; a point on the frame is in the
// group, one in the gap between two rows in none.
TEST(DefinitionBarGroups, AGroupFrameHoldsItsItemsWithTwoPixelsToSpareAndAGapFramesNone) {
    const PixelRect label{6, 31, 111, 44}, list{114, 28, 195, 49}, edit{198, 29, 258, 47};
    const struct {
        std::vector<PixelRect> items;
        PixelRect frame;
    } cases[] = {{{label}, {4, 29, 113, 46}},
                 {{label, list, edit}, {4, 26, 260, 51}},
                 {{edit, label}, {4, 27, 260, 49}},
                 {{}, {-1, -1, -1, -1}}};
    for (const auto& c : cases) {
        const PixelRect f = barGroupFrame(c.items.data(), (int32_t)c.items.size());
        EXPECT_EQ(f.left, c.frame.left);
        EXPECT_EQ(f.top, c.frame.top);
        EXPECT_EQ(f.right, c.frame.right);
        EXPECT_EQ(f.bottom, c.frame.bottom);
    }
    const PixelRect rows[] = {{4, 26, 260, 51}, {-1, -1, -1, -1}, {4, 54, 260, 79}};
    const struct {
        PixelPoint at;
        int16_t group;
    } points[] = {{{100, 40}, 0}, {{4, 26}, 0}, {{260, 51}, 0}, {{100, 52}, -1}, {{100, 54}, 2},
                  {{3, 40}, -1},  {{-1, -1}, -1}};
    for (const auto& p : points) EXPECT_EQ(barGroupAtPoint(rows, 3, p.at), p.group) << p.at.x << "," << p.at.y;
    EXPECT_EQ(barGroupOfList(barCrestHeightList), 4);
    EXPECT_EQ(barGroupOfList(barPurlinSectionList), barGroupCount - 1);
    EXPECT_EQ(barGroupOfList(barLengthItem), -1);
    // The second bar's wind shield item: its label grown to the left and the top, down to
    // 1 below the specified width's text and right to its edge.
    const PixelRect shield = shieldWidthHoverRect(PixelRect{267, 21, 432, 35}, PixelRect{357, 65, 447, 79});
    EXPECT_EQ(shield.left, 265);
    EXPECT_EQ(shield.top, 19);
    EXPECT_EQ(shield.right, 447);
    EXPECT_EQ(shield.bottom, 80);
}

TEST(MemberSteelValues, TheModulusFillsTheThreeModulusSlotsAndTheStressesTheirOwn) {
    PropertySet set{};
    writeMemberSteelValues(&set, {{2.0e8, 0.3, 78.5, 215000, 295000}});
    const PropertyParameters& p = set.parameters;
    EXPECT_EQ(p.modulusX[0], 2.0e8);
    EXPECT_EQ(p.modulusY[0], 2.0e8);
    EXPECT_EQ(p.modulusZ[0], 2.0e8);
    // The stored record holds the ultimate strength before the allowable stress.
    EXPECT_EQ(p.tensileStrength[0], 295000);
    EXPECT_EQ(p.compressiveStrength[0], 215000);
    const MemberSteelValues back = readMemberSteelValues(&set);
    const double expected[5] = {2.0e8, 0.3, 78.5, 215000, 295000};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(back.values[k], expected[k]);
}

int32_t listSelection(int16_t list) { return getControlSelection(getDialogItem(definitionBar, list)); }

// A size list's entry chosen as a user does who steps through the opened list: F4 opens
// it, Home and Down move the highlight and Return takes the entry, so the entries passed
// on the way are not chosen one by one.
bool chooseBarListEntry(int16_t list, const char* text) {
    WindowRef combo = getDialogItem(definitionBar, list);
    int32_t position = -1;
    char entry[256];
    for (int32_t i = 0; combo && i < getControlStringCount(combo) && position < 0; ++i) {
        getControlString(combo, i, entry, sizeof entry);
        if (std::string(entry) == text) position = i;
    }
    if (position < 0) return false;
    static WindowRef chosenCombo;
    static int32_t chosen;
    chosenCombo = combo, chosen = position;
    // On a loaded display a key can come late: an attempt that did not land is closed with
    // Escape and made again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        activateWindowForInput(definitionBar);
        focusDialogItem(definitionBar, list);
        pumpFor(30);
        simulateKey(vkF4);
        pumpFor(300);
        simulateKey(vkHome);
        for (int32_t i = 0; i < position; ++i) simulateKey(vkDown);
        pumpFor(150);
        simulateKey(vkReturn);
        if (pumpUntil([] { return getControlSelection(chosenCombo) == chosen; }, 3000)) return true;
        simulateKey(vkEscape);
        pumpFor(200);
    }
    return false;
}
int32_t listCount(int16_t list) { return getControlStringCount(getDialogItem(definitionBar, list)); }

TEST_F(DefinitionBar, SizeListsSetTheHouseAndATypedSizeOffTheListShowsOther) {
    GreenhouseDefinition& d = greenhouseDefinition;
    // Nineteen base widths, then "Other"; the house's 6 m is the fifth.
    ASSERT_EQ(listCount(barBaseWidthList), 20);
    EXPECT_EQ(listSelection(barBaseWidthList), 4);
    ASSERT_TRUE(chooseBarListEntry(barBaseWidthList, "7"));
    pumpUntil([] { return greenhouseDefinition.baseWidth == 7.0; }, 5000);
    EXPECT_EQ(d.baseWidth, 7.0);
    EXPECT_EQ(fieldText(barBaseWidthItem), "7");
    EXPECT_NEAR(firstFootX(), -3.5, 1e-12);
    // A width typed that no entry holds shows "Other"; choosing "Other" changes nothing.
    ASSERT_TRUE(typeIntoDialogItem(definitionBar, barBaseWidthItem, "6.1"));
    pumpUntil([] { return greenhouseDefinition.baseWidth == 6.1; }, 5000);
    EXPECT_EQ(listSelection(barBaseWidthList), 19);
    ASSERT_TRUE(chooseBarListEntry(barSideHeightList, greenhouseKoreanTexts ? "기타" : "Other"));
    pumpFor(100);
    EXPECT_EQ(d.sideHeight, 1.5);

    // A user's own load set goes, said so, before an interval rebuilds the members.
    LoadSet* own = appendLoadSet();
    std::snprintf(own->name, sizeof own->name, "%s", "my hanging crop");
    keepUserLoadSets(&own, 1);
    computeGreenhouseLoadSets();
    // Length fixed at 10: an interval of 0.8 gives 10 / 0.8 + 1 = 13.5 frames, a half
    // rounded down to 13, then 10 / 12 apart.
    ASSERT_TRUE(clickDialogItem(definitionBar, barFixedItem));
    pumpUntil([] { return greenhouseDefinition.lengthFixed == 1; }, 5000);
    ASSERT_EQ(d.lengthFixed, 1);
    // Return in a field sends the bar command 1, the box's own number: it stays on.
    focusDialogItem(definitionBar, barLengthItem);
    simulateKeyIn(definitionBar, vkReturn);
    pumpFor(150);
    EXPECT_EQ(d.lengthFixed, 1);
    EXPECT_TRUE(isCheckBoxChecked(definitionBar, barFixedItem));
    ASSERT_TRUE(chooseBarListEntry(barIntervalList, "0.8"));
    pumpUntil([] { return greenhouseDefinition.rafterCount == 13; }, 5000);
    EXPECT_EQ(d.rafterCount, 13);
    EXPECT_NEAR(d.rafterInterval, 10.0 / 12, 1e-12);
    EXPECT_EQ(fieldText(barRafterCountItem), "13");
    EXPECT_EQ(greenhouseFrames.frameCount, 13);
    EXPECT_NEAR(lastFrameZ(), 10.0, 1e-12);
    EXPECT_EQ(userLoadSetCount, 0);
    bool told = false;
    for (const auto& box : boxes->boxes()) told = told || box.text.find("External load sets are deleted.") != std::string::npos ||
                                                   box.text.find("외부 하중 세트가 삭제되었습니다.") != std::string::npos;
    EXPECT_TRUE(told);
    // Twelve rafters over the fixed length: 10 / 11 apart.
    ASSERT_TRUE(chooseBarListEntry(barRafterCountList, "12"));
    pumpUntil([] { return greenhouseDefinition.rafterCount == 12; }, 5000);
    EXPECT_NEAR(d.rafterInterval, 10.0 / 11, 1e-12);
    EXPECT_EQ(greenhouseFrames.frameCount, 12);
    saveScreenshot(definitionBar, "greenhouse-definition-bar-size-lists");
}

// A crest width typed on the bar of a single arch sets its two column lines half of it
// either side of the middle.
TEST_F(DefinitionBar, ATypedCrestWidthSetsTheColumnLines) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    ASSERT_TRUE(typeIntoDialogItem(definitionBar, barCrestWidthItem, "5"));
    pumpUntil([] { return greenhouseDefinition.crestWidth == 5.0; }, 5000);
    ASSERT_EQ(d.crestWidth, 5.0);
    EXPECT_NEAR(d.columnPositions[1], -2.5, 1e-12);
    EXPECT_NEAR(d.columnPositions[2], 2.5, 1e-12);
    saveScreenshot(definitionBar, "greenhouse-definition-bar-crest-width");
}

TEST_F(DefinitionBar, SectionListsGiveTheSetsTheirPipeAndTheEavePurlinFollowsOnlyAnEqualPurlin) {
    GreenhouseDefinition& d = greenhouseDefinition;
    // Nine pipes, "Other" and "Specified Section".
    ASSERT_EQ(listCount(barRafterSectionList), 11);
    ASSERT_TRUE(chooseBarListEntry(barRafterSectionList, "31.8 x 1.5"));
    pumpUntil([] { return greenhouseDefinition.rafterSection.dimensions[0] == 31.8; }, 5000);
    EXPECT_EQ(d.rafterSection.dimensions[2], 1.5);
    EXPECT_EQ(fieldText(barRafterDiameterItem), "31.8");
    const PropertySet* rafter = memberKindSets[rafterSetEntry];
    ASSERT_NE(rafter, nullptr);
    EXPECT_EQ(rafter->sectionValues[0], 31.8);
    EXPECT_EQ(rafter->sectionValues[2], 1.5);
    // Purlin and eave purlin both 22.2 x 1.2: the eave purlin takes the new pipe too.
    ASSERT_TRUE(chooseBarListEntry(barPurlinSectionList, "25.4 x 1.5"));
    pumpUntil([] { return greenhouseDefinition.purlinSection.dimensions[0] == 25.4; }, 5000);
    const SectionSpec& eave = storedMemberSection(d, eavePurlinSectionRecord);
    EXPECT_EQ(eave.dimensions[0], 25.4);
    EXPECT_EQ(eave.dimensions[2], 1.5);
    EXPECT_EQ(memberKindSets[eavePurlinSetEntry]->sectionValues[0], 25.4);
    // Once they differ, it keeps its own.
    storedMemberSection(d, eavePurlinSectionRecord) = {pipeSectionShape, {19.1, 19.1, 1.2, 0}};
    ASSERT_TRUE(typeIntoDialogItem(definitionBar, barPurlinWallItem, "1.7"));
    pumpUntil([] { return greenhouseDefinition.purlinSection.dimensions[2] == 1.7; }, 5000);
    EXPECT_EQ(listSelection(barPurlinSectionList), 9);   // 25.4 x 1.7 is no row: "Other"
    EXPECT_EQ(storedMemberSection(d, eavePurlinSectionRecord).dimensions[2], 1.2);
}

// The material dialog answered by the test: values typed, then O.K. or Cancel.
struct MaterialAnswer {
    const char* modulus;
    const char* poisson;
    int16_t button;
    std::string title;
    bool pictureShown;
};
MaterialAnswer materialAnswer;

void answerBarDialogs(WindowRef dialog, uint16_t number) {
    char title[256] = {};
    getWindowTitle(dialog, title, sizeof title);
    if (number == sectionSizePictureTemplate) {
        materialAnswer.pictureShown = true;
        saveScreenshot(dialog, "greenhouse-section-size-picture");
        pressDialogItem(dialog, itemOk);
        return;
    }
    if (number != memberMaterialTemplate) return;
    materialAnswer.title = title;
    EXPECT_TRUE(typeIntoDialogItem(dialog, materialModulusItem, materialAnswer.modulus));
    EXPECT_TRUE(typeIntoDialogItem(dialog, materialPoissonItem, materialAnswer.poisson));
    saveScreenshot(dialog, "greenhouse-material-property");
    pressDialogItem(dialog, materialAnswer.button);
}

TEST_F(DefinitionBar, PropertyWritesTheSteelOfItsSetOnlyOnOkAndTheQuestionMarkShowsThePipeSizes) {
    PropertySet* rafter = memberKindSets[rafterSetEntry];
    PropertySet* purlin = memberKindSets[purlinSetEntry];
    ASSERT_NE(rafter, nullptr);
    ASSERT_NE(purlin, nullptr);
    const double purlinModulus = purlin->parameters.modulusX[0];
    setModalDialogObserver(answerBarDialogs);
    materialAnswer = {"205000000", "0.25", itemOk, "", false};
    ASSERT_TRUE(clickDialogItem(definitionBar, barRafterPropertyItem));
    pumpUntil([] { return memberKindSets[rafterSetEntry]->parameters.modulusZ[0] == 2.05e8; }, 5000);
    EXPECT_EQ(materialAnswer.title, greenhouseKoreanTexts ? "서까래의 재료 성질" : "Material Property of Rafter");
    EXPECT_EQ(rafter->parameters.modulusX[0], 2.05e8);
    EXPECT_EQ(rafter->parameters.modulusY[0], 2.05e8);
    EXPECT_EQ(rafter->parameters.modulusZ[0], 2.05e8);
    EXPECT_EQ(rafter->parameters.poissonXY[0], 0.25);
    // The house rebuilt from a new length keeps them.
    ASSERT_TRUE(typeIntoDialogItem(definitionBar, barLengthItem, "12"));
    pumpUntil([] { return greenhouseDefinition.houseLength == 12.0; }, 5000);
    // The sets are read where they are checked: the rebuild makes them anew.
    ASSERT_TRUE(memberKindSetsInTable());
    EXPECT_EQ(memberKindSets[rafterSetEntry]->parameters.modulusY[0], 2.05e8);
    EXPECT_EQ(memberKindSets[rafterSetEntry]->parameters.poissonXY[0], 0.25);
    materialAnswer = {"1", "0.1", itemCancel, "", false};
    ASSERT_TRUE(clickDialogItem(definitionBar, barPurlinPropertyItem));
    pumpUntil([] { return !materialAnswer.title.empty(); }, 5000);
    pumpFor(100);
    EXPECT_EQ(materialAnswer.title, greenhouseKoreanTexts ? "도리의 재료 성질" : "Material Property of Purlin");
    ASSERT_TRUE(memberKindSetsInTable());
    EXPECT_EQ(memberKindSets[purlinSetEntry]->parameters.modulusX[0], purlinModulus);
    ASSERT_TRUE(clickDialogItem(definitionBar, barRafterPictureItem));
    pumpUntil([] { return materialAnswer.pictureShown; }, 5000);
    EXPECT_TRUE(materialAnswer.pictureShown);
    setModalDialogObserver(nullptr);
}

// "Menu Item Setting" as the user works it: a count of 3 moves the base widths' default
// row 5 (the built-in one) to 3, 21 is refused with "Out of range!", 19 shows the earlier
// 16th width 8.9 again, a click on marker 95 makes row 5 the default, a typed first row
// goes into the list. O.K. refills the bar's list and writes the defaults file; a second
// opening cut to 3 rows and cancelled leaves 19.
struct ItemsAnswer {
    int16_t button;
    std::string title, defaultAfterCut, sixteenth, defaultAfterClick;
    bool outOfRangeShown, row4HiddenAfterCut;
    int16_t countAfterRefusal;
};
ItemsAnswer itemsAnswer;

std::string dialogText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity] = {};
    getDialogItemText(dialog, item, text);
    return text;
}

void answerItemsDialog(WindowRef dialog, uint16_t number) {
    if (number != menuItemSettingTemplate) return;
    ItemsAnswer& a = itemsAnswer;
    char title[256] = {};
    getWindowTitle(dialog, title, sizeof title);
    a.title = title;
    EXPECT_TRUE(typeIntoDialogItem(dialog, itemsCountEdit, "3"));
    a.defaultAfterCut = dialogText(dialog, itemsDefaultEdit);
    a.row4HiddenAfterCut = !isWindowVisible(getDialogItem(dialog, itemsFirstValueEdit + 3));
    if (a.button == itemCancel) {
        saveScreenshot(dialog, "greenhouse-menu-items-cut");
        pressDialogItem(dialog, itemCancel);
        return;
    }
    EXPECT_TRUE(typeIntoDialogItem(dialog, itemsCountEdit, "21"));
    a.outOfRangeShown = isWindowVisible(getDialogItem(dialog, itemsOutOfRangeText));
    a.countAfterRefusal = greenhouseMenuItems().lists[0].count;
    EXPECT_TRUE(typeIntoDialogItem(dialog, itemsCountEdit, "19"));
    a.sixteenth = dialogText(dialog, itemsFirstValueEdit + 15);
    EXPECT_TRUE(clickDialogItem(dialog, itemsRowMarker + 4));
    pumpUntil([] { return greenhouseMenuItems().lists[0].defaultEntry == 4; }, 5000);
    a.defaultAfterClick = dialogText(dialog, itemsDefaultEdit);
    EXPECT_TRUE(typeIntoDialogItem(dialog, itemsFirstValueEdit, "4.8"));
    saveScreenshot(dialog, "greenhouse-menu-items");
    pressDialogItem(dialog, itemOk);
}

TEST_F(DefinitionBar, MenuItemSettingEditsTheSizeListsAndOkWritesTheDefaultsFile) {
    const std::string file = greenhouseDefaultsPath();
    std::remove(file.c_str());
    setModalDialogObserver(answerItemsDialog);
    itemsAnswer = {itemOk, "", "", "", "", false, false, 0};
    ASSERT_TRUE(clickDialogItem(definitionBar, menuItemSettingButton));
    ASSERT_TRUE(pumpUntil([] { return !itemsAnswer.defaultAfterClick.empty() && !menuItemDialogState().dialog; }, 10000));
    const MenuItemList& widths = greenhouseMenuItems().lists[0];
    EXPECT_EQ(itemsAnswer.title, greenhouseKoreanTexts ? "메뉴 항목 설정" : "Setting of Menu Items");
    EXPECT_EQ(itemsAnswer.defaultAfterCut, "3");
    EXPECT_TRUE(itemsAnswer.row4HiddenAfterCut);
    EXPECT_TRUE(itemsAnswer.outOfRangeShown);
    EXPECT_EQ(itemsAnswer.countAfterRefusal, 3);
    EXPECT_EQ(itemsAnswer.sixteenth, "8.9");
    EXPECT_EQ(itemsAnswer.defaultAfterClick, "5");
    EXPECT_EQ(widths.count, 19);
    EXPECT_EQ(widths.defaultEntry, 4);
    EXPECT_EQ(widths.values[0], 4.8);
    // The bar offers the new first width; the file holds the lists.
    char entry[64] = {};
    getControlString(getDialogItem(definitionBar, barBaseWidthList), 0, entry, sizeof entry);
    EXPECT_STREQ(entry, "4.8");
    greenhouseMenuItems().lists[0].values[0] = 0;
    ASSERT_TRUE(loadGreenhouseDefaultsFrom(file.c_str()));
    EXPECT_EQ(widths.values[0], 4.8);
    EXPECT_EQ(widths.count, 19);

    itemsAnswer = {itemCancel, "", "", "", "", false, false, 0};
    ASSERT_TRUE(clickDialogItem(definitionBar, menuItemSettingButton));
    ASSERT_TRUE(pumpUntil([] { return !itemsAnswer.defaultAfterCut.empty() && !menuItemDialogState().dialog; }, 10000));
    EXPECT_EQ(widths.count, 19);
    EXPECT_EQ(widths.values[0], 4.8);
    setModalDialogObserver(nullptr);
    std::remove(file.c_str());
    resetMenuItemListsToBuiltIn();
    resetMenuItemDefaultIndices();
}

// "Specified Section" on the rafter list opens the section dialog on the rafter set, the
// pipe as a hollow circle: an outer radius of 15 typed and O.K. makes a pipe of 30 the
// bar's rafter section, which no catalogue row holds, so the list shows "Other"; Cancel
// leaves the section and the list's entry.
// A radius of 16 and a wall of 2 make a pipe of 32 x 2 (the house has no unit system, so
// the fields stay in its millimetres).
struct SectionAnswer {
    int16_t button;
    const char* diameter;
    bool shown;
    const char* wall = nullptr;
};
SectionAnswer sectionAnswer;

void answerSectionDialog(WindowRef dialog, uint16_t number) {
    if (number != sectionPropertiesDialog) return;
    sectionAnswer.shown = true;
    if (sectionAnswer.diameter) EXPECT_TRUE(typeIntoDialogItem(dialog, sectionFirstDimension, sectionAnswer.diameter));
    if (sectionAnswer.wall) EXPECT_TRUE(typeIntoDialogItem(dialog, sectionFirstDimension + 1, sectionAnswer.wall));
    saveScreenshot(dialog, "greenhouse-specified-rafter-section");
    pressDialogItem(dialog, sectionAnswer.button);
}

TEST_F(DefinitionBar, SpecifiedSectionEditsTheRafterSectionInTheSectionDialog) {
    GreenhouseDefinition& d = greenhouseDefinition;
    const SectionSpec before = d.rafterSection;
    const int32_t entry = listSelection(barRafterSectionList);
    const char* specified = greenhouseKoreanTexts ? "설정 단면" : "Specified Section";
    setModalDialogObserver(answerSectionDialog);
    sectionAnswer = {itemCancel, nullptr, false};
    ASSERT_TRUE(chooseBarListEntry(barRafterSectionList, specified));
    // Waits on events: a loaded two-core machine has taken 14 s for the dialog.
    ASSERT_TRUE(pumpUntil([] { return sectionAnswer.shown; }, 20000));
    pumpFor(100);
    EXPECT_EQ(d.rafterSection.dimensions[0], before.dimensions[0]);
    EXPECT_EQ(d.rafterSection.dimensions[2], before.dimensions[2]);
    EXPECT_EQ(listSelection(barRafterSectionList), entry);

    sectionAnswer = {itemOk, "15", false};
    ASSERT_TRUE(chooseBarListEntry(barRafterSectionList, specified));
    ASSERT_TRUE(pumpUntil([] { return greenhouseDefinition.rafterSection.dimensions[0] == 30.0; }, 20000));
    EXPECT_EQ(d.rafterSection.dimensions[2], before.dimensions[2]);
    // Keys of a loaded display may still be landing on the list: wait for it to settle.
    pumpUntil([] { return listSelection(barRafterSectionList) == mainFrameSectionChoiceCount; }, 3000);
    EXPECT_EQ(listSelection(barRafterSectionList), mainFrameSectionChoiceCount);

    d.rafterSection.dimensions[1] = 7;   // a pipe's second dimension is not its own: it stays
    sectionAnswer = {itemOk, "16", false, "2"};
    ASSERT_TRUE(chooseBarListEntry(barRafterSectionList, specified));
    ASSERT_TRUE(pumpUntil([] { return std::fabs(greenhouseDefinition.rafterSection.dimensions[0] - 32.0) < 1e-9; }, 20000));
    EXPECT_NEAR(d.rafterSection.dimensions[2], 2.0, 1e-9);
    EXPECT_EQ(d.rafterSection.dimensions[1], 7);
    EXPECT_EQ(d.rafterSection.shape, pipeSectionShape);
    const PropertySet* rafter = memberKindSets[rafterSetEntry];
    EXPECT_EQ(rafter->sectionShape, pipeSectionShape);
    EXPECT_EQ(rafter->sectionLengthUnit, houseSetup.sectionUnit);
    EXPECT_NEAR(rafter->sectionValues[0], 32.0, 1e-9);
    EXPECT_NEAR(rafter->sectionValues[2], 2.0, 1e-9);
    setModalDialogObserver(nullptr);
}

// A list notice that reaches the bar while the section dialog of an earlier choice is up
// (queued behind the keys of a loaded display) is dropped: a second dialog opened inside
// the first freed the set's bars twice.
struct NestedSectionAnswer {
    int shown, depth, deepest;
};
NestedSectionAnswer nestedAnswer;

void answerSectionDialogAndSendTheListAgain(WindowRef dialog, uint16_t number) {
    if (number != sectionPropertiesDialog) return;
    ++nestedAnswer.shown;
    nestedAnswer.deepest = std::max(nestedAnswer.deepest, ++nestedAnswer.depth);
    if (nestedAnswer.shown == 1)
        sendMessage(definitionBar, msgCommand, (uintptr_t)barRafterSectionList | ((uintptr_t)notifySelectionChange << 16), 0);
    pressDialogItem(dialog, itemCancel);
    --nestedAnswer.depth;
}

TEST_F(DefinitionBar, AListNoticeWhileTheSectionDialogIsUpOpensNoSecondDialog) {
    const SectionSpec before = greenhouseDefinition.rafterSection;
    const char* specified = greenhouseKoreanTexts ? "설정 단면" : "Specified Section";
    nestedAnswer = {0, 0, 0};
    setModalDialogObserver(answerSectionDialogAndSendTheListAgain);
    ASSERT_TRUE(chooseBarListEntry(barRafterSectionList, specified));
    ASSERT_TRUE(pumpUntil([] { return nestedAnswer.shown > 0 && nestedAnswer.depth == 0; }, 5000));
    pumpFor(100);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(nestedAnswer.shown, 1);
    EXPECT_EQ(nestedAnswer.deepest, 1);
    EXPECT_EQ(greenhouseDefinition.rafterSection.dimensions[0], before.dimensions[0]);
    // The bar takes its lists' choices again afterwards.
    nestedAnswer = {0, 0, 0};
    setModalDialogObserver(answerSectionDialogAndSendTheListAgain);
    ASSERT_TRUE(chooseBarListEntry(barRafterSectionList, specified));
    EXPECT_TRUE(pumpUntil([] { return nestedAnswer.shown > 0 && nestedAnswer.depth == 0; }, 5000));
    setModalDialogObserver(nullptr);
}

bool clickToolStripButton(int16_t button) {
    WindowRef strip = definitionBarState().toolStrip;
    PixelRect r;
    if (!strip || !getToolBarButtonRect(strip, button, &r)) return false;
    return simulateClick(strip, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TEST_F(DefinitionBar, ToolButtonsTakeTheirToolAloneAndASecondPressGivesTheNeutralOne) {
    WindowRef strip = definitionBarState().toolStrip;
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(isWindowVisible(strip));
    const struct {
        int16_t button, tool;
    } presses[] = {{barGeometryToolButton, toolGreenhouseGeometry},
                   {barSectionToolButton, toolGreenhouseSections},
                   {barJointToolButton, toolGreenhouseJoints},
                   {barJointToolButton, toolGreenhouseNeutral}};
    for (const auto& p : presses) {
        ASSERT_TRUE(clickToolStripButton(p.button));
        static int16_t wanted;
        wanted = p.tool;
        pumpUntil([] { return toolState[wordCurrentTool] == wanted; }, 5000);
        EXPECT_EQ(toolState[wordCurrentTool], p.tool);
        for (int16_t b : {barGeometryToolButton, barSectionToolButton, barJointToolButton})
            EXPECT_EQ(isToolBarButtonChecked(strip, b), b == p.button && p.tool != toolGreenhouseNeutral) << b;
        if (p.tool == toolGreenhouseSections) saveScreenshot(definitionBar, "greenhouse-definition-bar-tool-pressed");
    }
    char tip[128] = {};
    ASSERT_TRUE(requestToolTipText(strip, barSectionToolButton, tip, sizeof tip));
    EXPECT_STRNE(tip, "");
}

// The program's new house takes the load settings of a new house, whatever the last one
// left, and no region chosen.
ColorRef barPixel(int32_t x, int32_t y) {
    DcRef dc = getWindowDc(definitionBar);
    const ColorRef c = dc ? getPixelColor(dc, x, y) : 0;
    if (dc) releaseDc(dc);
    return c;
}

PixelPoint middleOf(int16_t item) {
    PixelRect r;
    getDialogItemClientRect(definitionBar, item, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The pointer over the crest height's label frames its row (label, list and field) by XOR on
// the bar's face; over the arc radius's label that row is framed and the first unframed; left
// of the labels, outside every row, the frame is gone and the face as it was.
TEST_F(DefinitionBar, ThePointerOverARowFramesItAndOffTheRowsTheFrameGoes) {
    static const DefinitionBarState& s = definitionBarState();
    const int16_t crest = barGroupOfList(barCrestHeightList), radius = barGroupOfList(barArcRadiusList);
    PixelRect label, edit;
    getDialogItemClientRect(definitionBar, 44, &label);
    getDialogItemClientRect(definitionBar, barCrestHeightItem, &edit);
    const PixelRect f = s.groupRects[crest], g = s.groupRects[radius];
    EXPECT_EQ(f.left, label.left - 2);
    EXPECT_EQ(f.right, edit.right + 2);
    ASSERT_LE(f.bottom, g.top);   // the frames share no pixel: right and bottom lie outside
    const int32_t fy = (f.top + f.bottom) / 2, gy = (g.top + g.bottom) / 2;
    static ColorRef face;
    face = barPixel(f.left, fy);
    static const ColorRef inverted = face ^ 0xffffff;
    ASSERT_EQ(barPixel(g.left, gy), face);
    ASSERT_EQ(s.framedGroup, -1);

    const PixelPoint at = middleOf(44);
    ASSERT_TRUE(simulateMouseMove(definitionBar, at.x, at.y));
    static int32_t x, y;
    x = f.left, y = fy;
    ASSERT_TRUE(pumpUntil([] { return barPixel(x, y) == inverted; }, 5000));
    EXPECT_EQ(s.framedGroup, crest);
    EXPECT_EQ(barPixel(f.right - 1, fy), inverted);
    // The frame lies 2 pixels across the outline: one pixel on each side of the left edge.
    EXPECT_EQ(barPixel(f.left - 1, fy), inverted);
    EXPECT_EQ(barPixel(f.left + 1, fy), face);
    EXPECT_EQ(barPixel(f.right - 2, fy), inverted);
    saveScreenshot(definitionBar, "greenhouse-bar-hover-frame");

    const PixelPoint next = middleOf(45);
    ASSERT_TRUE(simulateMouseMove(definitionBar, next.x, next.y));
    x = g.left, y = gy;
    ASSERT_TRUE(pumpUntil([] { return barPixel(x, y) == inverted; }, 5000));
    EXPECT_EQ(s.framedGroup, radius);
    EXPECT_EQ(barPixel(f.left, fy), face);

    ASSERT_TRUE(simulateMouseMove(definitionBar, 1, gy));
    ASSERT_TRUE(pumpUntil([] { return s.framedGroup == -1 && barPixel(x, y) == face; }, 5000));
    EXPECT_EQ(barPixel(f.left, fy), face);
    saveScreenshot(definitionBar, "greenhouse-bar-hover-frame-gone");
}

// The pointer on a row's own controls, its list and its field, where the bar's face hears
// no move, annotates and frames the row as on its label: the pointer's polling passes the
// point to the bar. Off the rows both go.
TEST_F(DefinitionBar, ThePointerOnARowsListOrFieldAnnotatesTheRowAsOnItsLabel) {
    static const DefinitionBarState& s = definitionBarState();
    for (int16_t item : {int16_t(barBaseWidthList), int16_t(barBaseWidthItem)}) {
        const PixelPoint at = middleOf(item);
        ASSERT_TRUE(simulateMouseMove(definitionBar, at.x, at.y));
        ASSERT_TRUE(pumpUntil([] { return hoveredBarItem() == barHoverBaseWidth; }, 5000)) << "item " << item;
        EXPECT_EQ(s.framedGroup, barGroupOfList(barBaseWidthList));
        ASSERT_TRUE(simulateMouseMove(definitionBar, 1, at.y));
        ASSERT_TRUE(pumpUntil([] { return hoveredBarItem() == 0 && s.framedGroup == -1; }, 5000));
    }
    const PixelPoint on = middleOf(barSideHeightList);
    ASSERT_TRUE(simulateMouseMove(definitionBar, on.x, on.y));
    ASSERT_TRUE(pumpUntil([] { return hoveredBarItem() == barHoverSideHeight; }, 5000));
    saveWindowScreenshot(rootWindow(), "greenhouse-bar-hover-on-list");
    ASSERT_TRUE(simulateMouseMove(definitionBar, 1, on.y));
    ASSERT_TRUE(pumpUntil([] { return hoveredBarItem() == 0; }, 5000));
}

// The geometry tool's labels of an edited member, in the last frame's plane: the top side
// purlin of either wall stands the side height above that wall's foot, the dimension off
// outward; the first roof purlin, at the eave, lies half the crest width across from the
// crest, the dimension off upward; the rafter frames get their intervals. A refreshed label
// takes the one before it off, an unrefreshed one draws over it; the hovered item stays.
TEST_F(DefinitionBar, TheEditedMembersLabelsMeasureThePurlinFromItsWallsFootOrTheCrest) {
    ASSERT_NE(currentViewWindow, nullptr);
    const GreenhouseFrameLists& f = greenhouseFrames;
    const GreenhouseDefinition& d = greenhouseDefinition;
    ASSERT_TRUE(simpleArchHouse);
    const int16_t last = (int16_t)(f.frameCount - 1);
    const Curve* leftWall = f.frameMembers[leftWallList][last];
    const Curve* rightWall = f.frameMembers[f.rightWallList][last];
    const Curve* roof = f.frameMembers[leftRoofList][last];
    const Curve* leftTop = f.longitudinalMembers[leftWallList][f.longitudinalMemberCounts[leftWallList] - 1];
    const Curve* rightTop = f.longitudinalMembers[f.rightWallList][f.longitudinalMemberCounts[f.rightWallList] - 1];
    const Curve* eave = f.longitudinalMembers[leftRoofList][0];
    auto grab = [] {
        PixelRect r{};
        getClientRect(currentViewWindow, &r);
        std::vector<ColorRef> pixels;
        DcRef dc = getWindowDc(currentViewWindow);
        for (int32_t y = r.top; dc && y < r.bottom; y += 2)
            for (int32_t x = r.left; x < r.right; x += 2) pixels.push_back(getPixelColor(dc, x, y));
        if (dc) releaseDc(dc);
        return pixels;
    };
    auto expectPoint = [](const double* got, const double* want, const char* what) {
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << what << " " << k;
    };
    presentMainViewImage();
    pumpFor(50);
    const std::vector<ColorRef> plain = grab();

    struct Case {
        EditedMemberKind kind;
        const Curve* member;
        bool left;
        const Curve* from;      // the dimension's first end: this curve's end point
        int end;
        const Curve* to;        // its second end
        int toEnd;
        int16_t offset;
        double value;
    };
    const Case cases[] = {
        {editedSidePurlin, leftTop, true, leftWall, 0, leftWall, 1, 1, d.sideHeight},
        {editedSidePurlin, rightTop, false, rightWall, 0, rightWall, 1, -1, d.sideHeight},
        {editedArchPurlin, eave, true, roof, 1, roof, 0, 2, d.crestWidth / 2},
    };
    std::vector<std::vector<ColorRef>> shown;
    for (const Case& c : cases) {
        BarItemDimension m{};
        ASSERT_TRUE(showEditedMemberLabel(c.kind, c.member, c.left, true, &m));
        EXPECT_NEAR(m.value, c.value, 1e-9);
        EXPECT_EQ(m.offsetCode, c.offset);
        expectPoint(m.from, c.from->endPoints[c.end]->coordinates, "from");
        expectPoint(m.to, c.to->endPoints[c.toEnd]->coordinates, "to");
        shown.push_back(grab());
        EXPECT_NE(shown.back(), plain) << "a label over the view";
        EXPECT_EQ(hoveredBarItem(), 0);
    }
    saveWindowScreenshot(rootWindow(), "greenhouse-edited-member-label");
    // Refreshed, the left wall's label comes alone again; unrefreshed over it, the roof's
    // label adds its own ink to it.
    ASSERT_TRUE(showEditedMemberLabel(editedSidePurlin, leftTop, true, true));
    EXPECT_EQ(grab(), shown[0]);
    ASSERT_TRUE(showEditedMemberLabel(editedArchPurlin, eave, true, false));
    const std::vector<ColorRef> both = grab();
    int32_t lost = 0, added = 0;
    for (size_t i = 0; i < both.size(); ++i) {
        lost += shown[0][i] != plain[i] && both[i] == plain[i];
        added += shown[2][i] != plain[i] && both[i] != shown[0][i];
    }
    EXPECT_EQ(lost, 0) << "the wall's label stays";
    EXPECT_GT(added, 0) << "the roof's label is drawn too";
    ASSERT_TRUE(showEditedMemberLabel(editedRafterFrames, nullptr, true, true));
    EXPECT_NE(grab(), plain);
    EXPECT_EQ(hoveredBarItem(), 0);
    EXPECT_FALSE(showEditedMemberLabel(editedSidePurlin, nullptr, true, true)) << "no member, no label";
    presentMainViewImage();
    EXPECT_EQ(grab(), plain);
}

// The pointer resting on "Base Width" writes the house's width, "6", on the presented view
// between the last frame's feet, under them, and frames the row; off the rows the view is
// the picture it was, pixel for pixel; with the sun dome shown the bar shows nothing.
TEST_F(DefinitionBar, ThePointerOnBaseWidthDimensionsTheFeetAndOffTheRowsTheViewComesBack) {
    ASSERT_NE(currentViewWindow, nullptr);
    const Curve* left = greenhouseFrames.frameMembers[leftWallList][greenhouseFrames.frameCount - 1];
    const Curve* right = greenhouseFrames.frameMembers[greenhouseFrames.rightWallList][greenhouseFrames.frameCount - 1];
    int32_t a[2], b[2];
    projectPointToWindow(left->endPoints[0]->coordinates, a);
    projectPointToWindow(right->endPoints[0]->coordinates, b);
    ASSERT_GT(std::abs(b[0] - a[0]), 40) << "feet apart on the view";
    // The band under the feet where the dimension stands.
    const int32_t x0 = std::min(a[0], b[0]) - 30, x1 = std::max(a[0], b[0]) + 30;
    const int32_t y0 = std::min(a[1], b[1]) - 10, y1 = std::max(a[1], b[1]) + 80;
    auto grab = [&] {
        std::vector<ColorRef> band;
        DcRef dc = getWindowDc(currentViewWindow);
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) band.push_back(dc ? getPixelColor(dc, x, y) : 0);
        if (dc) releaseDc(dc);
        return band;
    };
    presentMainViewImage();
    const std::vector<ColorRef> before = grab();
    static const DefinitionBarState& s = definitionBarState();
    const PixelPoint at = middleOf(41);
    ASSERT_TRUE(simulateMouseMove(definitionBar, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return hoveredBarItem() == barHoverBaseWidth; }, 5000));
    EXPECT_EQ(s.framedGroup, barGroupOfList(barBaseWidthList));
    const std::vector<ColorRef> shown = grab();
    // Drawn once more the same dimension inks no other pixel: it is what the hover drew, and
    // it tells where its label stands.
    PixelRect label{};
    beginWindowDrawing(currentViewWindow, 0);
    drawDimensionAnnotation(left->endPoints[0]->coordinates, right->endPoints[0]->coordinates, -2,
                            greenhouseDefinition.baseWidth, &label, dimensionLabelValue);
    endWindowDrawing();
    const std::vector<ColorRef> again = grab();
    int32_t elsewhere = 0;
    for (size_t i = 0; i < again.size(); ++i) elsewhere += (again[i] != before[i]) != (shown[i] != before[i]);
    EXPECT_EQ(elsewhere, 0) << "the same pixels inked";
    char text[16];
    formatDimensionLabel(greenhouseDefinition.baseWidth, dimensionLabelValue, text, sizeof text);
    EXPECT_STREQ(text, "6");
    const int32_t middle = (label.left + label.right) / 2;
    EXPECT_GT(middle, std::min(a[0], b[0]));
    EXPECT_LT(middle, std::max(a[0], b[0]));
    EXPECT_GE(label.top, std::min(a[1], b[1])) << "under the feet";
    int32_t changed = 0, inLabel = 0;
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
            const size_t i = (size_t)(y - y0) * (x1 - x0 + 1) + (x - x0);
            if (shown[i] == before[i]) continue;
            ++changed;
            inLabel += x >= label.left && x < label.right && y >= label.top && y < label.bottom;
        }
    EXPECT_GT(changed, std::abs(b[0] - a[0])) << "the dimension line across the feet";
    EXPECT_GT(inLabel, 5) << "the label's ink";
    // A repaint of the view while the item is hovered keeps the dimension.
    pumpFor(50);
    invalidateWindow(currentViewWindow, false);
    pumpFor(50);
    EXPECT_EQ(grab(), shown) << "the dimension outlives a repaint";
    saveWindowScreenshot(rootWindow(), "greenhouse-bar-hover-base-width");

    ASSERT_TRUE(simulateMouseMove(definitionBar, 1, at.y));
    ASSERT_TRUE(pumpUntil([] { return hoveredBarItem() == 0 && s.framedGroup == -1; }, 5000));
    EXPECT_EQ(grab(), before) << "the view as it was";

    glSolids.sunDomeShown = 1;
    ASSERT_TRUE(simulateMouseMove(definitionBar, at.x, at.y));
    pumpFor(50);
    EXPECT_EQ(hoveredBarItem(), 0);
    EXPECT_EQ(s.framedGroup, -1);
    EXPECT_EQ(grab(), before);
    glSolids.sunDomeShown = 0;
}

// "Number of Rafters" draws every rafter red over the view; seen along the house (the front
// view the house opens in) "Side Part(One Side)" marks the start of each side purlin but the
// top one in red, and the section rows only frame their row.
TEST_F(DefinitionBar, ThePointerOnTheCountsShowsTheirMembersInRed) {
    ASSERT_NE(currentViewWindow, nullptr);
    ASSERT_NEAR(std::fabs(ViewState.orientation[2][2]), 1.0, 1e-5) << "seen along the house";
    static const DefinitionBarState& s = definitionBarState();
    // Red within a pixel of the point's projection.
    auto redAt = [](const double* p) {
        int32_t w[2];
        projectPointToWindow(p, w);
        DcRef dc = getWindowDc(currentViewWindow);
        bool red = false;
        for (int32_t y = w[1] - 1; dc && y <= w[1] + 1; ++y)
            for (int32_t x = w[0] - 1; x <= w[0] + 1; ++x) red = red || getPixelColor(dc, x, y) == rgbColor(255, 0, 0);
        if (dc) releaseDc(dc);
        return red;
    };
    static int16_t wanted;
    // On the bar's face inside the group's frame: the side purlins' row has no label.
    auto hover = [&](int16_t list, int16_t code) {
        const PixelRect r = s.groupRects[barGroupOfList(list)];
        wanted = code;
        ASSERT_TRUE(simulateMouseMove(definitionBar, r.left + 1, (r.top + r.bottom) / 2));
        ASSERT_TRUE(pumpUntil([] { return hoveredBarItem() == wanted; }, 5000));
    };
    const Curve* rafter = greenhouseFrames.frameMembers[leftRoofList][0];
    double middle[3];
    for (int k = 0; k < 3; ++k) middle[k] = (rafter->nodes[0]->coordinates[k] + rafter->nodes[1]->coordinates[k]) / 2;
    EXPECT_FALSE(redAt(middle));
    ASSERT_NO_FATAL_FAILURE(hover(barRafterCountList, barHoverRafterCount));
    EXPECT_TRUE(redAt(middle)) << "a rafter's first member";

    ASSERT_NO_FATAL_FAILURE(hover(barSidePurlinList, barHoverSidePurlins));
    EXPECT_FALSE(redAt(middle)) << "the rafters drawn again as they were";
    const int16_t purlins = greenhouseFrames.longitudinalMemberCounts[leftWallList];
    ASSERT_GE(purlins, 2);
    for (int16_t k = 0; k < purlins; ++k) {
        const Curve* purlin = greenhouseFrames.longitudinalMembers[leftWallList][k];
        if (k < purlins - 1) EXPECT_TRUE(redAt(purlin->nodes[0]->coordinates)) << k;
        else EXPECT_FALSE(redAt(purlin->nodes[0]->coordinates)) << "the top purlin";
    }
    pumpFor(50);
    saveWindowScreenshot(rootWindow(), "greenhouse-bar-hover-side-purlins");
    ASSERT_NO_FATAL_FAILURE(hover(barRafterSectionList, barHoverRafterSection));
    EXPECT_EQ(s.framedGroup, barGroupOfList(barRafterSectionList));
    EXPECT_FALSE(redAt(greenhouseFrames.longitudinalMembers[leftWallList][0]->nodes[0]->coordinates));
}

// "Roof Arc Radius" draws each roof arc's radius in red from its eave end toward its centre
// and works out the crest angle: the left arc of the default house runs through the eave
// (-2.7, 1.5) and the crest (0, 3.3) with radius 3, so its centre (c, t) solves
// c = 0.25 - 2t/3 and c^2 + (3.3 - t)^2 = 9 (the lower root), and the angle is
// atan((0 - c) / 3) in degrees, truncated to two decimals.
TEST_F(DefinitionBar, ThePointerOnTheRoofArcRadiusDrawsTheRadiiAndTheCrestAngle) {
    ASSERT_NE(currentViewWindow, nullptr);
    static const DefinitionBarState& s = definitionBarState();
    const double a = 1 + 4.0 / 9, b = -2 * (0.25 * 2.0 / 3 + 3.3), c = 0.0625 + 3.3 * 3.3 - 9;
    const double t = (-b - std::sqrt(b * b - 4 * a * c)) / (2 * a), cx = 0.25 - 2 * t / 3;
    const double theta = std::trunc(std::atan(-cx / 3) * 180 / std::acos(-1.0) * 100) / 100;
    const Curve* arc = greenhouseFrames.frameMembers[leftRoofList][greenhouseFrames.frameCount - 1];
    EXPECT_NEAR(arc->controlPoints[0][0], cx, 1e-6);
    EXPECT_NEAR(arc->controlPoints[0][1], t, 1e-6);
    EXPECT_DOUBLE_EQ(crestAngleOfArc(arc), theta);
    int32_t e[2], m[2];
    projectPointToWindow(arc->endPoints[0]->coordinates, e);
    projectPointToWindow(arc->controlPoints[0], m);
    static int32_t qx, qy;
    qx = e[0] + (m[0] - e[0]) / 4, qy = e[1] + (m[1] - e[1]) / 4;
    auto redNear = [] {
        DcRef dc = getWindowDc(currentViewWindow);
        bool red = false;
        for (int32_t y = qy - 1; dc && y <= qy + 1; ++y)
            for (int32_t x = qx - 1; x <= qx + 1; ++x) red = red || getPixelColor(dc, x, y) == rgbColor(255, 0, 0);
        if (dc) releaseDc(dc);
        return red;
    };
    EXPECT_FALSE(redNear());
    const PixelRect r = s.groupRects[barGroupOfList(barArcRadiusList)];
    ASSERT_TRUE(simulateMouseMove(definitionBar, r.left + 1, (r.top + r.bottom) / 2));
    ASSERT_TRUE(pumpUntil([] { return hoveredBarItem() == barHoverArcRadius; }, 5000));
    EXPECT_EQ(s.framedGroup, barGroupOfList(barArcRadiusList));
    EXPECT_TRUE(pumpUntil(redNear, 2000)) << "the radius a quarter of the way to the centre";
    EXPECT_DOUBLE_EQ(hoveredCrestAngle(), theta);
    pumpFor(100);
    saveWindowScreenshot(rootWindow(), "greenhouse-bar-hover-arc-radius");
    ASSERT_TRUE(simulateMouseMove(definitionBar, 1, (r.top + r.bottom) / 2));
    ASSERT_TRUE(pumpUntil([] { return hoveredBarItem() == 0; }, 5000));
    EXPECT_FALSE(redNear());
}

// A value typed while the pointer rests on its item rebuilds the house and puts the pointer
// back on the middle of the item's row on the screen (the test display's pointer is kept
// still: the place it would go is read instead).
TEST_F(DefinitionBar, AValueTypedOnTheHoveredItemSendsThePointerBackToTheItem) {
    static const DefinitionBarState& s = definitionBarState();
    const PixelRect r = s.groupRects[barGroupOfList(barBaseWidthList)];
    PixelPoint none{};
    EXPECT_FALSE(hoveredBarItemScreenCentre(&none));
    ASSERT_TRUE(simulateMouseMove(definitionBar, r.left + 1, (r.top + r.bottom) / 2));
    ASSERT_TRUE(pumpUntil([] { return hoveredBarItem() == barHoverBaseWidth; }, 5000));
    ASSERT_TRUE(typeIntoDialogItem(definitionBar, barBaseWidthItem, "7"));
    ASSERT_TRUE(pumpUntil([] { return greenhouseDefinition.baseWidth == 7.0; }, 5000));
    EXPECT_EQ(hoveredBarItem(), barHoverBaseWidth);
    PixelRect bar{};
    getClientRectOnScreen(definitionBar, &bar);
    PixelPoint at{};
    ASSERT_TRUE(hoveredBarItemScreenCentre(&at));
    EXPECT_EQ(at.x, bar.left + (r.left + r.right) / 2);
    EXPECT_EQ(at.y, bar.top + (r.top + r.bottom) / 2);
}

// Zoomed out until the roof arcs' radii lie under 30 pixels on the screen, "Roof Arc
// Radius" draws nothing and frames nothing.
TEST_F(DefinitionBar, TheRoofArcRadiusOfAFarViewShowsNothing) {
    ASSERT_NE(currentViewWindow, nullptr);
    static const DefinitionBarState& s = definitionBarState();
    ViewState.zoom *= 0.04;
    applyZoomFactor();
    updateScaledViewMatrix();
    redrawGraphicView(-1, false, false);
    pumpFor(50);
    const Curve* arc = greenhouseFrames.frameMembers[leftRoofList][greenhouseFrames.frameCount - 1];
    int32_t e[2], m[2];
    projectPointToWindow(arc->endPoints[0]->coordinates, e);
    projectPointToWindow(arc->controlPoints[0], m);
    ASSERT_LT(std::hypot(m[0] - e[0], m[1] - e[1]), 30.0);
    EXPECT_FALSE(barItemAnnotationFits(barHoverArcRadius));
    const PixelRect r = s.groupRects[barGroupOfList(barArcRadiusList)];
    ASSERT_TRUE(simulateMouseMove(definitionBar, r.left + 1, (r.top + r.bottom) / 2));
    pumpFor(150);
    EXPECT_EQ(hoveredBarItem(), 0);
    EXPECT_EQ(s.framedGroup, -1);
}

TEST(GreenhouseStart, ANewHouseTakesTheDefaultLoadSettingsAndNoRegion) {
    REQUIRE_WINDOW_SYSTEM();
    setenv("QUADRIVEL_VARIANT", "-3", 1);
    GreenhouseLoadFactors& lf = greenhouseDefinition.loadFactors;
    lf.windPressureConversionFactor = 2, lf.snowShapeFactors[3] = 9, lf.windFactorsSteeper[0] = 5;
    snowLoadOn = deadWeightOn = 1, windLoadOn = 0, windDirection = 45;
    AnsweredMessageBoxes boxes;
    setModalDialogObserver(pressStart);
    ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
    setModalDialogObserver(nullptr);
    ASSERT_NE(definitionBar, nullptr);
    EXPECT_EQ(lf.windPressureConversionFactor, 0.604);
    EXPECT_EQ(lf.snowShapeFactors[3], 0.8);
    EXPECT_EQ(lf.windFactorsSteeper[0], 0.4);
    EXPECT_EQ(snowLoadOn, 0);
    EXPECT_EQ(deadWeightOn, 0);
    EXPECT_EQ(windLoadOn, 1);
    EXPECT_EQ(windDirection, 0);
    EXPECT_EQ(regionIndex, -1);
    EXPECT_EQ(userLoadSetCount, 0);
    endStartedProgram();
    resetGreenhouseDefinition();
}

// Each rebuild keeps the house in the preset of its kind; a value held back by "Instant
// Update" off is no rebuild and does not reach it.
TEST_F(DefinitionBar, ARebuildKeepsTheHouseInThePresetOfItsKind) {
    const DefinitionPreset& p = greenhouseMenuItems().singleSpanPreset;
    ASSERT_TRUE(typeIntoDialogItem(definitionBar, barBaseWidthItem, "7.5"));
    pumpUntil([] { return greenhouseMenuItems().singleSpanPreset.baseWidth == 7.5; }, 5000);
    EXPECT_EQ(p.baseWidth, 7.5);
    ASSERT_TRUE(clickDialogItem(definitionBar, barInstantUpdateItem));
    pumpUntil([] { return greenhouseDefinition.instantUpdate == 0; }, 5000);
    ASSERT_TRUE(typeIntoDialogItem(definitionBar, barSideHeightItem, "1.8"));
    pumpUntil([] { return greenhouseDefinition.sideHeight == 1.8; }, 5000);
    EXPECT_EQ(p.sideHeight, 1.5);
    ASSERT_TRUE(clickDialogItem(definitionBar, barInstantUpdateItem));
    pumpUntil([] { return greenhouseMenuItems().singleSpanPreset.sideHeight == 1.8; }, 5000);
    EXPECT_EQ(p.sideHeight, 1.8);
    resetDefinitionPresets();
}

// New Project's new house starts from the preset of its kind (here the defaults file's),
// whatever the definition held while the dialog was open.
void pressNewProjectOverAnotherHouse(WindowRef dialog, uint16_t number) {
    if (number != greenhouseNewProjectTemplate && number != greenhouseSetupTemplate) return;
    greenhouseDefinition.baseWidth = greenhouseDefinition.inputBaseWidth = 9.5;
    greenhouseDefinition.rafterCount = 5;
    pressDialogItem(dialog, itemOk);
}

TEST(DefinitionPresets, NewProjectBuildsTheHouseFromThePresetOfItsKind) {
    REQUIRE_WINDOW_SYSTEM();
    setenv("QUADRIVEL_VARIANT", "-3", 1);
    resetMenuItemListsToBuiltIn();
    resetMenuItemDefaultIndices();
    GreenhouseMenuItems& m = greenhouseMenuItems();
    m.lists[0].defaultEntry = 7;   // 7.0
    m.lists[7].defaultEntry = 4;   // 10 rafters
    for (int16_t code : {11, 12}) {
        MenuItemList& l = m.lists[code - 1];
        l.count = mainFrameSectionChoiceCount, l.defaultEntry = 1;
        for (int16_t i = 0; i < l.count; ++i)
            l.values[i] = mainFrameSectionChoices[i].dimensions[0], l.secondValues[i] = mainFrameSectionChoices[i].dimensions[2];
    }
    const std::string path = greenhouseDefaultsPath();
    ASSERT_TRUE(saveGreenhouseDefaults(path.c_str()));
    resetMenuItemDefaultIndices();
    AnsweredMessageBoxes boxes;
    setModalDialogObserver(pressNewProjectOverAnotherHouse);
    ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
    setModalDialogObserver(nullptr);
    std::remove(path.c_str());
    ASSERT_NE(definitionBar, nullptr);
    EXPECT_DOUBLE_EQ(greenhouseDefinition.baseWidth, 7.0);
    EXPECT_EQ(greenhouseDefinition.rafterCount, 10);
    EXPECT_EQ(greenhouseFrames.frameCount, 10);
    EXPECT_EQ(fieldText(barBaseWidthItem), "7");
    endStartedProgram();
    resetDefinitionPresets();
    resetMenuItemListsToBuiltIn();
    resetMenuItemDefaultIndices();
    resetGreenhouseDefinition();
}

}  // namespace

// While a rebuild holds the frames off a frame asked for draws nothing and the one shown is
// taken off; once the hold ends, and after a reset of the house, a request frames its row.
TEST_F(DefinitionBar, HeldFramesDrawNothingAndAResetGivesThemBack) {
    static const DefinitionBarState& s = definitionBarState();
    const int16_t crest = barGroupOfList(barCrestHeightList);
    const PixelRect f = s.groupRects[crest];
    static int32_t x, y;
    x = f.left, y = (f.top + f.bottom) / 2;
    static ColorRef face;
    face = barPixel(x, y);
    frameDefinitionBarGroup(crest);
    ASSERT_TRUE(pumpUntil([] { return barPixel(x, y) == (face ^ 0xffffff); }, 5000));
    {
        BarHoverFramesHeld held;
        EXPECT_TRUE(s.framesHeld);
        ASSERT_TRUE(pumpUntil([] { return s.framedGroup == -1 && barPixel(x, y) == face; }, 5000));
        frameDefinitionBarGroup(crest);
        pumpFor(100);
        EXPECT_EQ(s.framedGroup, -1);
        EXPECT_EQ(barPixel(x, y), face);
    }
    EXPECT_FALSE(s.framesHeld);
    frameDefinitionBarGroup(crest);
    EXPECT_EQ(s.framedGroup, crest);
    ASSERT_TRUE(pumpUntil([] { return barPixel(x, y) == (face ^ 0xffffff); }, 5000));

    // A reset takes the frame off and leaves frames on, also for the mode that stops early.
    for (int16_t mode : {0, 3}) {
        resetGreenhouseModel(mode);
        EXPECT_FALSE(s.framesHeld) << mode;
        EXPECT_EQ(s.framedGroup, -1) << mode;
        ASSERT_TRUE(pumpUntil([] { return barPixel(x, y) == face; }, 5000)) << mode;
        frameDefinitionBarGroup(crest);
        EXPECT_EQ(s.framedGroup, crest) << mode;
        ASSERT_TRUE(pumpUntil([] { return barPixel(x, y) == (face ^ 0xffffff); }, 5000)) << mode;
    }
}

// The pointer frames the base width's row; choosing a width from its list rebuilds the house
// and the frame is gone, the bar's face as it was.
TEST_F(DefinitionBar, ChoosingASizeFromABarListTakesTheHoverFrameOff) {
    static const DefinitionBarState& s = definitionBarState();
    const int16_t base = barGroupOfList(barBaseWidthList);
    const PixelRect f = s.groupRects[base];
    static int32_t x, y;
    x = f.left, y = (f.top + f.bottom) / 2;
    static ColorRef face;
    face = barPixel(x, y);
    const PixelPoint at = middleOf(41);
    ASSERT_TRUE(simulateMouseMove(definitionBar, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return s.framedGroup >= 0 && barPixel(x, y) == (face ^ 0xffffff); }, 5000));
    EXPECT_EQ(s.framedGroup, base);
    saveScreenshot(definitionBar, "greenhouse-bar-frame-before-list-choice");
    ASSERT_TRUE(chooseBarListEntry(barBaseWidthList, "7"));
    ASSERT_TRUE(pumpUntil([] { return greenhouseDefinition.baseWidth == 7.0; }, 5000));
    ASSERT_TRUE(pumpUntil([] { return s.framedGroup == -1 && barPixel(x, y) == face; }, 5000));
    EXPECT_NEAR(firstFootX(), -3.5, 1e-12);
    saveScreenshot(definitionBar, "greenhouse-bar-frame-gone-after-list-choice");
}

namespace {

void expectToolButtonsReleased(bool enabled) {
    WindowRef strip = definitionBarState().toolStrip;
    for (int16_t b : {barGeometryToolButton, barSectionToolButton, barJointToolButton}) {
        EXPECT_EQ(isToolBarButtonEnabled(strip, b), enabled) << b;
        EXPECT_FALSE(isToolBarButtonChecked(strip, b)) << b;
    }
}

}  // namespace

// Greyed buttons come back usable; a pressed one with its tool current comes back released
// with the neutral tool; and so with the neutral tool current already. Both modes, the one
// that keeps the view too.
TEST_F(DefinitionBar, AResetGivesTheHouseViewItsStateTheToolButtonsReleasedAndTheNeutralTool) {
    ASSERT_NE(definitionBarState().toolStrip, nullptr);
    enableToolButtons(false);
    expectToolButtonsReleased(false);
    const struct {
        const char* name;
        int16_t pressed;   // 0: the buttons greyed
        int16_t mode;
    } cases[] = {{"greyed", 0, 0}, {"section tool pressed", barSectionToolButton, 0},
                 {"joint tool pressed, view kept", barJointToolButton, 3}, {"neutral current, greyed", 0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.pressed) {
            handleDefinitionBarCommand(c.pressed, 0);
            ASSERT_NE(toolState[wordCurrentTool], toolGreenhouseNeutral);
            ASSERT_TRUE(isToolBarButtonChecked(definitionBarState().toolStrip, c.pressed));
        } else {
            enableToolButtons(false);
        }
        toolState[wordGreenhouseViewState] = 0;
        resetGreenhouseModel(c.mode);
        EXPECT_EQ(toolState[wordGreenhouseViewState], houseViewAfterReset);
        EXPECT_EQ(toolState[wordCurrentTool], toolGreenhouseNeutral);
        expectToolButtonsReleased(true);
    }
    // The neutral tool takes a press in the view without a word.
    const size_t before = boxes->boxes().size();
    PixelRect view;
    getClientRect(currentViewWindow, &view);
    ASSERT_TRUE(simulateClick(currentViewWindow, view.right / 2, view.bottom / 2));
    pumpFor(100);
    EXPECT_EQ(boxes->boxes().size(), before);
    EXPECT_EQ(toolState[wordCurrentTool], toolGreenhouseNeutral);
}

// The user presses the section tool's button, then changes the section unit in File >
// Project Setup...: the house is made again, the button is up and the neutral tool current.
TEST_F(DefinitionBar, ProjectSetupThatResetsTheHouseReleasesTheToolButtons) {
    ASSERT_TRUE(clickToolStripButton(barSectionToolButton));
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolGreenhouseSections; }, 5000));
    ASSERT_TRUE(isToolBarButtonChecked(definitionBarState().toolStrip, barSectionToolButton));
    static int16_t unitBefore;
    unitBefore = houseSetup.sectionUnit;
    setModalDialogObserver([](WindowRef d, uint16_t number) {
        if (number != greenhouseSetupTemplate) return;
        clickDialogButton(getDialogItem(d, 21));   // sections in m
        clickDialogButton(getDialogItem(d, itemOk));
    });
    const bool korean = greenhouseKoreanTexts != 0;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, korean ? "파일" : "File",
                                       korean ? "프로젝트 설정..." : "Project Setup..."));
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolGreenhouseNeutral; }, 5000));
    setModalDialogObserver(nullptr);
    EXPECT_NE(houseSetup.sectionUnit, unitBefore);
    EXPECT_EQ(toolState[wordGreenhouseViewState], houseViewAfterReset);
    expectToolButtonsReleased(true);
    EXPECT_EQ(greenhouseFrames.frameCount, 11);
    saveScreenshot(mainFrameWindow, "greenhouse-reset-tool-buttons-released");
    resetGreenhouseHouseSetup();
}

namespace {

// One field typed on each of the four pages, the clamp page's check box turned, then Cancel.
void editEveryPageAndCancel(WindowRef sheet, uint16_t number) {
    if (number != propertySheetTemplate) return;
    sheetOpened = true;
    activateWindowForInput(sheet);
    pumpProgramFor(50);
    const struct {
        int32_t page;
        int16_t item;
        const char* text;
    } edits[] = {{0, windConversionItem, "0.9"}, {0, firstFlatterItem + 2, "1.7"}, {1, firstReductionItem + 5, "0.1"},
                 {2, clampCItem, "3.5"},         {2, clampC1Item(1), "7"},
                 {3, purlinMiddleNodeItem, "6"}};
    for (const auto& e : edits) {
        WindowRef page = choosePropertySheetPage(sheet, e.page);
        EXPECT_NE(page, nullptr) << e.page;
        if (page) {
            EXPECT_TRUE(typeIntoDialogItem(page, e.item, e.text)) << e.page << " " << e.item;
        }
    }
    WindowRef clamps = choosePropertySheetPage(sheet, 2);
    EXPECT_TRUE(clamps && clickDialogItem(clamps, fypByDisplacementItem));
    // The values change while the sheet is open.
    EXPECT_EQ(greenhouseDefinition.loadFactors.windPressureConversionFactor, 0.9);
    EXPECT_EQ(middleNodesOnPurlin, 6);
    clickDialogItem(sheet, itemCancel);
}

}  // namespace

// Cancel puts back every value the pages edited, on each of the four, and rebuilds nothing.
TEST_F(DefinitionBar, AdvancedSettingCancelPutsBackEveryPage) {
    const GreenhouseDefinition before = greenhouseDefinition;
    const int16_t purlinNodes = middleNodesOnPurlin;
    const Curve* firstCurve = modelTables.curveTable[0];
    sheetOpened = false;
    setModalDialogObserver(editEveryPageAndCancel);
    ASSERT_TRUE(pressDialogItem(definitionBar, barAdvancedSettingItem));
    for (int turn = 0; turn < 100 && generalSettingSheet.open; ++turn) pumpFor(20);
    setModalDialogObserver(nullptr);
    ASSERT_TRUE(sheetOpened);
    const GreenhouseDefinition& d = greenhouseDefinition;
    EXPECT_EQ(std::memcmp(&d.loadFactors, &before.loadFactors, sizeof d.loadFactors), 0);
    EXPECT_EQ(d.clampCFactor, before.clampCFactor);
    EXPECT_EQ(d.clampFypFactor, before.clampFypFactor);
    EXPECT_EQ(d.fypFactorByDisplacement, before.fypFactorByDisplacement);
    EXPECT_EQ(clampKindSet(0)->parameters.springValues[1], 300000.0);
    EXPECT_EQ(middleNodesOnPurlin, purlinNodes);
    EXPECT_EQ(modelTables.curveTable[0], firstCurve);
}

namespace {

double crestY() { return greenhouseFrames.frameMembers[leftRoofList][0]->endPoints[1]->coordinates[1]; }
// The first left roof arc's radius, from its centre to its eave end.
double roofRadius() {
    const Curve* roof = greenhouseFrames.frameMembers[leftRoofList][0];
    const double *c = roof->controlPoints[0], *e = roof->endPoints[0]->coordinates;
    return std::hypot(e[0] - c[0], e[1] - c[1]);
}
// Four members a frame; the side purlins with the eave purlin, and the arch purlins, per
// side; the crest purlin: the purlin counts the curves give.
double sidePurlinsBuilt() {
    const int32_t others = 4 * greenhouseFrames.frameCount + 2 * greenhouseDefinition.archPurlinsPerSide + 1;
    return (modelTables.curveCount - others) / 2.0 - 1;
}
double archPurlinsBuilt() {
    const int32_t others = 4 * greenhouseFrames.frameCount + 2 * (greenhouseDefinition.sidePurlinsPerSide + 1) + 1;
    return (modelTables.curveCount - others) / 2.0;
}

}  // namespace

// The crest height, arc radius and purlin count fields each rebuild the house at once (the
// curves show the value); with "Instant Update" off none does until it is on again.
TEST_F(DefinitionBar, EachFieldRebuildsTheHouseUnlessInstantUpdateIsOff) {
    const struct {
        const char* name;
        int16_t item;
        const char *first, *second;
        double (*built)();
    } fields[] = {{"crest height", barCrestHeightItem, "3.5", "3.6", crestY},
                  {"arc radius", barArcRadiusItem, "3.2", "3.4", roofRadius},
                  {"side purlins", barSidePurlinItem, "2", "3", sidePurlinsBuilt},
                  {"arch purlins", barArchPurlinItem, "4", "2", archPurlinsBuilt}};
    static double (*built)();
    static double wanted;
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(typeIntoDialogItem(definitionBar, f.item, f.first));
        built = f.built, wanted = std::atof(f.first);
        EXPECT_TRUE(pumpUntil([] { return std::fabs(built() - wanted) < 1e-12; }, 5000)) << built();
    }
    ASSERT_TRUE(clickDialogItem(definitionBar, barInstantUpdateItem));
    ASSERT_TRUE(pumpUntil([] { return greenhouseDefinition.instantUpdate == 0; }, 5000));
    const Curve* firstCurve = modelTables.curveTable[0];
    for (const auto& f : fields) {
        ASSERT_TRUE(typeIntoDialogItem(definitionBar, f.item, f.second));
        pumpFor(50);
    }
    const GreenhouseDefinition& d = greenhouseDefinition;
    EXPECT_EQ(d.crestHeight, 3.6);
    EXPECT_EQ(d.roofArcRadius, 3.4);
    EXPECT_EQ(d.sidePurlinsPerSide, 3);
    EXPECT_EQ(d.archPurlinsPerSide, 2);
    EXPECT_EQ(modelTables.curveTable[0], firstCurve);
    EXPECT_NEAR(crestY(), 3.5, 1e-12);
    EXPECT_NEAR(roofRadius(), 3.2, 1e-12);
    ASSERT_TRUE(clickDialogItem(definitionBar, barInstantUpdateItem));
    ASSERT_TRUE(pumpUntil([] { return greenhouseDefinition.instantUpdate == 1; }, 5000));
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        built = f.built, wanted = std::atof(f.second);
        EXPECT_TRUE(pumpUntil([] { return std::fabs(built() - wanted) < 1e-12; }, 5000)) << built();
    }
    saveScreenshot(mainFrameWindow, "greenhouse-each-field-rebuilds");
}

namespace {

std::string pageText(WindowRef page, int16_t item) {
    char text[dialogTextCapacity] = "";
    getDialogItemText(page, item, text);
    return text;
}

// A point of the page beside a row's label, in the page's client coordinates: the page's
// own, not a control's.
PixelPoint besideRowLabel(WindowRef page, int16_t row) {
    PixelRect r;
    getDialogItemClientRect(page, clampRowLabelItem(row), &r);
    return {r.left - 4, (r.top + r.bottom) / 2};
}

const char* kindText(const char* english, const char* korean) { return greenhouseKoreanTexts ? korean : english; }

// The clamp page as the user works it: the kind list, a value typed, a text refused, the
// factors, the check box and the pointer over the rows; then O.K.
void workTheClampPage(WindowRef sheet, uint16_t number) {
    if (number != propertySheetTemplate) return;
    sheetOpened = true;
    activateWindowForInput(sheet);
    pumpProgramFor(50);
    WindowRef page = choosePropertySheetPage(sheet, 2);
    ASSERT_NE(page, nullptr);
    // A new house's steel wire clamp: the default springs, in N/m, N-m/rad, N and N-m.
    const struct {
        int16_t item;
        const char* text;
    } defaults[] = {{clampC1Item(0), "200000"}, {clampC1Item(1), "300000"}, {clampC1Item(3), "100"},
                    {clampC1Item(5), "500"},    {clampC2Item(2), "0"},      {clampStrengthItem(0), "1800"},
                    {clampStrengthItem(3), "30"}, {clampStrengthItem(5), "16"}, {clampCItem, "1"}};
    for (const auto& d : defaults) EXPECT_EQ(pageText(page, d.item), d.text) << d.item;
    EXPECT_EQ(pageText(page, itemHeadline), kindText("Clamp Stiffness", "죔쇠 강성계수"));
    EXPECT_EQ(getDialogItemBitmap(page, clampPictureItem), clampStiffnessPicture(clampWirePicture));
    EXPECT_EQ(getDialogItemBitmap(page, clampDiagramItem), clampStiffnessPicture(translationalDiagramPicture));

    // A value typed goes to the steel wire set; a text that is no number keeps it.
    EXPECT_TRUE(typeIntoDialogItem(page, clampC1Item(1), "250000"));
    EXPECT_TRUE(typeIntoDialogItem(page, clampStrengthItem(4), "abc"));
    EXPECT_EQ(clampKindSet(0)->parameters.springValues[1], 250000.0);
    EXPECT_EQ(clampKindSet(0)->parameters.springValues[16], 16.0);
    EXPECT_TRUE(typeIntoDialogItem(page, clampCItem, "1.5"));

    // U Type shows its own set and picture; the factors are the same for every kind.
    EXPECT_TRUE(chooseComboEntryByKeys(page, clampKindListItem, kindText("U Type", "U자형")));
    EXPECT_EQ(generalSettingSheet.clampPage.kind, 4);
    EXPECT_EQ(pageText(page, clampC1Item(1)), "42");
    EXPECT_EQ(pageText(page, clampCItem), "1.5");
    EXPECT_EQ(getDialogItemBitmap(page, clampPictureItem), clampStiffnessPicture(clampUTypePicture));
    EXPECT_TRUE(clickDialogItem(page, fypByDisplacementItem));
    // The box posts its click.
    EXPECT_TRUE(pumpProgramUntil([] { return greenhouseDefinition.fypFactorByDisplacement == 1; }, 3000));
    EXPECT_TRUE(chooseComboEntryByKeys(page, clampKindListItem, kindText("Steel Wire", "강선")));
    EXPECT_EQ(generalSettingSheet.clampPage.kind, 0);
    EXPECT_EQ(pageText(page, clampC1Item(1)), "250000");
    EXPECT_EQ(getButtonCheckState(getDialogItem(page, fypByDisplacementItem)), 1);

    // Row 3 to row 4 turns the diagram from translational to rotational; within a row nothing.
    const PixelPoint row3 = besideRowLabel(page, 2), row4 = besideRowLabel(page, 3);
    EXPECT_TRUE(simulateMouseMove(page, row3.x, row3.y));
    pumpProgramFor(30);
    EXPECT_EQ(getDialogItemBitmap(page, clampRowPictureItem), clampStiffnessPicture(firstClampRowPicture + 2));
    EXPECT_EQ(getDialogItemBitmap(page, clampDiagramItem), clampStiffnessPicture(translationalDiagramPicture));
    EXPECT_TRUE(simulateMouseMove(page, row4.x, row4.y));
    pumpProgramFor(30);
    EXPECT_EQ(generalSettingSheet.clampPage.rowShown, 4);
    EXPECT_EQ(getDialogItemBitmap(page, clampRowPictureItem), clampStiffnessPicture(firstClampRowPicture + 3));
    EXPECT_EQ(getDialogItemBitmap(page, clampDiagramItem), clampStiffnessPicture(rotationalDiagramPicture));
    EXPECT_TRUE(simulateMouseMove(page, row4.x - 2, row4.y + 1));
    pumpProgramFor(30);
    EXPECT_EQ(generalSettingSheet.clampPage.rowShown, 4);
    saveScreenshot(sheet, "greenhouse-clamp-stiffness-page");
    clickDialogItem(sheet, itemOk);
}

}  // namespace

// The clamp page edits the set of the kind chosen, keeps the kind for its next opening, and
// O.K. keeps the values and marks the model changed.
TEST_F(DefinitionBar, TheClampStiffnessPageEditsTheSetOfTheKindChosen) {
    generalSettingSheet.clampPage.kind = 0;
    clampKindSet(4)->parameters.springValues[1] = 42.0;
    modelFileState.modelModifiedFlag = 0;
    sheetOpened = false;
    setModalDialogObserver(workTheClampPage);
    ASSERT_TRUE(pressDialogItem(definitionBar, barAdvancedSettingItem));
    for (int turn = 0; turn < 100 && generalSettingSheet.open; ++turn) pumpFor(20);
    setModalDialogObserver(nullptr);
    ASSERT_TRUE(sheetOpened);
    EXPECT_EQ(clampKindSet(0)->parameters.springValues[1], 250000.0);
    EXPECT_EQ(clampKindSet(4)->parameters.springValues[1], 42.0);
    EXPECT_EQ(greenhouseDefinition.clampCFactor, 1.5);
    EXPECT_EQ(greenhouseDefinition.fypFactorByDisplacement, 1);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
}
