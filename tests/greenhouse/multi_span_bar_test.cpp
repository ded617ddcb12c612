// The bar of a house of spans as the user reaches it: a three-span house opened at start
// sizes the frame to the display and brings the bar along its bottom; its lists, radios
// and fields change the house, the buttress heights are checked against each other, and
// subsidiary rafters that do not fit the bays ask for a new rafter count in dialog 7071.
#include <gtest/gtest.h>

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/greenhouse_covers.h"
#include "graphics/rendering/shade_objects.h"
#include "geometry/geometry_kinds.h"
#include "platform/gl_context.h"
#include "platform/drawing_targets.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/view_navigation.h"
#include "graphics/rendering/render_switches.h"
#include "greenhouse//analysis_saves.h"
#include "greenhouse/bar_hover_annotations.h"
#include "greenhouse/dimension_annotation.h"
#include "greenhouse/definition_bar.h"
#include "greenhouse/design_worksheet.h"
#include "greenhouse/general_setting_sheet.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_load_sets.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/greenhouse_model_file.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/member_colours.h"
#include "greenhouse/model_configuration_window.h"
#include "greenhouse/region_table.h"
#include "greenhouse/section_catalogues.h"
#include "greenhouse/soil_properties.h"
#include "greenhouse/span_settings_strip.h"
#include "greenhouse/sunshine_panel.h"
#include "model/model_file_layout.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/property_sheets.h"
#include "platform/interface_language.h"
#include "platform/input_simulation.h"
#include "platform/window_system.h"
#include "platform/window_wrappers.h"
#include "session/view_requests.h"
#include "shell/screen_preferences.h"
#include "shell/frame_window.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "shell/view_menu.h"
#include "tests/support/test_support.h"
#include "tests/support/x11_windows.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

GreenhouseDefinition& def() { return greenhouseDefinition; }

std::string itemText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity] = {};
    getDialogItemText(dialog, item, text);
    return text;
}

std::string shownEntry(int16_t list) {
    WindowRef combo = getDialogItem(multiSpanBar, list);
    const int32_t at = getControlSelection(combo);
    char text[256] = {};
    if (at >= 0) getControlString(combo, at, text, sizeof text);
    return text;
}

// An entry chosen with the arrow keys in the focused list, the keys sent together as a
// quick user's are: the list hears of the entry reached, not of each one passed.
bool chooseEntryByTyping(int16_t list, const char* text) {
    WindowRef combo = getDialogItem(multiSpanBar, list);
    int32_t position = -1;
    char entry[256];
    for (int32_t i = 0; i < getControlStringCount(combo) && position < 0; ++i) {
        getControlString(combo, i, entry, sizeof entry);
        if (std::string(entry) == text) position = i;
    }
    if (position < 0) return false;
    activateWindowForInput(multiSpanBar);
    focusDialogItem(multiSpanBar, list);
    pumpFor(30);
    const int32_t from = getControlSelection(combo);
    for (int32_t k = from; k < position; ++k) simulateKey(vkDown);
    for (int32_t k = from; k > position; --k) simulateKey(vkUp);
    for (int waited = 0; waited < 3000; waited += 50) {
        if (getControlSelection(combo) == position) return true;
        pumpFor(50);
    }
    return false;
}

// Keys typed into the field that has the focus, the program hearing each step.
void typeMore(const char* text) {
    simulateTypedText(text);
    pumpFor(150);
}

TEST(MultiSpanBarRules, FrameSizesRafterCandidatesAndButtressChecks) {
    // The frame on the two displays: width at most 1536, height 20 less, at most 1152.
    const struct { int32_t w, h, fw, fh; } screens[] = {{1920, 1080, 1536, 1060}, {1280, 1024, 1280, 1004}, {2560, 1440, 1536, 1152}};
    for (const auto& s : screens) {
        const PixelPoint f = frameSizeForDisplay(s.w, s.h);
        EXPECT_EQ(f.x, s.fw) << s.w;
        EXPECT_EQ(f.y, s.fh) << s.h;
    }
    // Rafter counts for d - 1 subsidiaries: 19 bays with d = 3 offer 19 and 22; 18 bays fit;
    // two bays with d = 5 would offer a single rafter: one span of 6 rafters and 11 instead.
    const struct { int16_t rafters, subsidiaries; bool ask; int16_t lower, upper; } counts[] = {
        {20, 2, true, 19, 22}, {19, 2, false, 0, 0}, {11, 0, false, 0, 0}, {3, 4, true, 6, 11}, {12, 1, true, 11, 13}};
    for (const auto& c : counts) {
        int16_t lower = 0, upper = 0;
        EXPECT_EQ(rafterLineCandidates(c.rafters, c.subsidiaries, &lower, &upper), c.ask) << c.rafters;
        if (!c.ask) continue;
        EXPECT_EQ(lower, c.lower) << c.rafters;
        EXPECT_EQ(upper, c.upper) << c.rafters;
        // Both fit the subsidiaries, and the lower one is a real span.
        EXPECT_EQ((lower - 1) % (c.subsidiaries + 1), 0);
        EXPECT_EQ((upper - 1) % (c.subsidiaries + 1), 0);
        EXPECT_GE(lower, c.subsidiaries + 2);
    }
    // The first failing check gives the only message; a neighbour's height itself passes.
    const double levels[3] = {1, 2, 3};
    const struct { int16_t level; double v; int16_t count; const char* warning; } checks[] = {
        {0, 0, 3, "The value should be greater than 0."},
        {0, 0.005, 1, "The value should be greater than 0."},
        {0, 2.0, 3, nullptr},
        {0, 2.5, 3, "The value should be less than buttress height 2."},
        {0, 2.5, 1, nullptr},
        {1, 0.5, 3, "The value should be greater than buttress height 1."},
        {1, 3.5, 3, "The value should be less than buttress height 3."},
        {1, 3.5, 2, nullptr},
        {2, 1.5, 3, "The value should be greater than buttress height 2."},
        {2, 2.0, 3, nullptr},
    };
    for (const auto& c : checks) {
        const char* w = buttressHeightWarning(c.level, c.v, c.count, levels);
        EXPECT_STREQ(w ? w : "", c.warning ? c.warning : "") << c.level << " " << c.v;
    }
    // Heights past their top re-placed under a side height of 3.
    const struct { int16_t count; double before[3], after[3]; } resets[] = {
        {1, {2.5, 0, 0}, {1.2, 0, 0}}, {1, {2.4, 0, 0}, {2.4, 0, 0}},
        {2, {1, 2.8, 0}, {0.9, 1.8, 0}}, {3, {1, 2, 2.98}, {0.6, 1.2, 2.1}}, {3, {1, 2, 2.9}, {1, 2, 2.9}}};
    for (const auto& r : resets) {
        double b[3] = {r.before[0], r.before[1], r.before[2]};
        resetButtressHeights(r.count, 3.0, b);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(b[k], r.after[k], 1e-12) << r.count << " " << k;
    }
}

void startAfresh() {
    resetGreenhouseDefinition();
    resetGreenhouseHouseSetup();
    houseSetup.houseVariant = 0, houseSetup.spanCount = 1, houseSetup.lengthUnit = 0, houseSetup.sectionUnit = 2;
    regionIndex = subzoneIndex = -1;
    windSpeed = 0;
    clearModelTables();
    createDefaultMemberPropertySets();
}

// A house of three spans of 6 m, side height 3, the truss sizes not yet set.
void setUpThreeSpans() {
    houseSetup.spanCount = 3, houseSetup.multiSpanHouseType = multiSpanTenMultiOne;
    GreenhouseDefinition& d = def();
    d.baseWidth = d.inputBaseWidth = 6, d.crestWidth = d.inputCrestWidth = 6;
    d.sideHeight = d.inputSideHeight = 3, d.crestHeight = d.inputCrestHeight = 4.5;
    d.roofArcRadius = d.inputRoofArcRadius = 5;
    d.windShieldWidth = 0.8, d.isAutomaticShieldWidth = 1, d.isHorizontalButtress = 1;
    d.subsidiaryRafterCount = 0;
    d.trussTopSpace = d.trussHeight = -1;
    for (int16_t i = 0; i <= 3; ++i) d.columnPositions[i + 1] = (i - 1.5) * 6;
    d.rafterIntervals.assign(d.rafterCount, d.rafterInterval);
}

// A code on each kind of set: the bytes are the fractions x 255 truncated (0.5 -> 127,
// 0.3 -> 76, 0.7 -> 178, 0.6 -> 153), rafters and purlins a lighter grey than the rest;
// code 5 and codes off the palette keep the bytes and are still recorded.
TEST(MemberColourCodes, ACodeColoursASetByItsKindAndIsKeptInIt) {
    startAfresh();
    const struct { int16_t entry, code; uint8_t r, g, b; } cases[] = {
        {rafterSetEntry, 1, 127, 127, 127}, {eavePurlinSetEntry, 1, 127, 127, 127}, {7, 1, 76, 76, 76},
        {10, 2, 102, 51, 0}, {purlinSetEntry, 3, 51, 51, 178}, {17, 4, 51, 178, 51}, {14, 6, 153, 153, 0},
        {subsidiaryRafterSetEntry, 5, 9, 8, 7}, {4, 9, 9, 8, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        PropertySet* set = memberKindSets[c.entry];
        set->colour[0] = 9, set->colour[1] = 8, set->colour[2] = 7;
        setMemberKindColour(set, c.code);
        EXPECT_EQ(set->colour[0], c.r);
        EXPECT_EQ(set->colour[1], c.g);
        EXPECT_EQ(set->colour[2], c.b);
        EXPECT_EQ(set->colour[3], c.code);
    }
    setMemberKindColour(nullptr, 2);
}

// Every choice reaches its sets: the truss code all four chords, the pillar code the
// truss pillar and both columns, the gate code the three portal sets; the cover takes
// the vinyl code's colour and an alpha from the level (1 opaque, 6 half).
TEST(MemberColourCodes, TheChoicesColourTheirSetsAndTheCover) {
    startAfresh();
    GreenhouseDefinition& d = def();
    for (int16_t k = 0; k < memberColourSlotCount; ++k) d.memberColorCodes[k] = 1;
    d.memberColorCodes[4] = 2;     // truss
    d.memberColorCodes[6] = 3;     // pillar
    d.memberColorCodes[11] = 4;    // gate
    d.memberColorCodes[10] = 6;    // truss purlin
    d.memberColorCodes[vinylColourSlot] = 4;
    d.vinylTransparencyIndex = 6;
    EXPECT_EQ(updateCoverColour(), 5);
    applyMemberColourChoices();
    const struct { int16_t entry; uint8_t r; uint8_t code; } sets[] = {
        {0, 127, 1},  {2, 127, 1},  {10, 102, 2}, {11, 102, 2}, {12, 102, 2}, {13, 102, 2}, {9, 51, 3},
        {7, 51, 3},   {19, 51, 3},  {4, 51, 4},   {5, 51, 4},   {8, 51, 4},   {15, 153, 6}, {14, 76, 1},
        {17, 76, 1},  {18, 76, 1},  {16, 76, 1}};
    for (const auto& s : sets) {
        EXPECT_EQ(memberKindSets[s.entry]->colour[0], s.r) << s.entry;
        EXPECT_EQ(memberKindSets[s.entry]->colour[3], s.code) << s.entry;
    }
    EXPECT_FLOAT_EQ(coverMaterialColor[0], 0.3f);
    EXPECT_FLOAT_EQ(coverMaterialColor[1], 0.8f);
    EXPECT_FLOAT_EQ(coverMaterialColor[2], 1.0f);
    EXPECT_FLOAT_EQ(coverMaterialColor[3], 0.5f);

    // Level 1 is opaque; a code off the palette keeps the red, green and blue.
    d.memberColorCodes[vinylColourSlot] = 5;
    d.vinylTransparencyIndex = 1;
    EXPECT_EQ(updateCoverColour(), 0);
    EXPECT_FLOAT_EQ(coverMaterialColor[0], 0.3f);
    EXPECT_FLOAT_EQ(coverMaterialColor[3], 1.0f);
}

// Saving then restoring without a change keeps every choice; a change between them is undone.
TEST(MemberColourCodes, RestoringTheSavedChoicesUndoesTheChangesBetween) {
    startAfresh();
    initMemberColorDefaults();
    GreenhouseDefinition& d = def();
    d.memberColorCodes[3] = 4;
    int16_t before[memberColourSlotCount];
    for (int16_t k = 0; k < memberColourSlotCount; ++k) before[k] = d.memberColorCodes[k];
    saveOrRestoreColourChoices(true);
    saveOrRestoreColourChoices(false);
    for (int16_t k = 0; k < memberColourSlotCount; ++k) EXPECT_EQ(d.memberColorCodes[k], before[k]) << k;
    EXPECT_EQ(d.vinylTransparencyIndex, 8);
    saveOrRestoreColourChoices(true);
    d.memberColorCodes[0] = 6, d.memberColorCodes[groundColourSlot] = 11, d.vinylTransparencyIndex = 2;
    saveOrRestoreColourChoices(false);
    for (int16_t k = 0; k < memberColourSlotCount; ++k) EXPECT_EQ(d.memberColorCodes[k], before[k]) << k;
    EXPECT_EQ(d.vinylTransparencyIndex, 8);

    int16_t setting = 3;
    saveOrRestoreShortSetting(&setting, true);
    setting = 6;
    saveOrRestoreShortSetting(&setting, false);
    EXPECT_EQ(setting, 3);
}

class MultiSpanBar : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setenv("QUADRIVEL_VARIANT", "-3", 1);
        boxes = std::make_unique<AnsweredMessageBoxes>();
        char pattern[] = "/tmp/quadrivel-spans-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = made;
        startAfresh();
        setUpThreeSpans();
        const std::string path = folder + "/three spans.kvm";
        ASSERT_TRUE(saveGreenhouseModelFile(path.c_str()));
        startAfresh();
        ClosedStartupProjectDialog closed;
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_TRUE(pumpUntil([] { return multiSpanBar != nullptr && isWindowVisible(multiSpanBar); }, 5000));
        ASSERT_EQ(houseSetup.spanCount, 3);
        // The house named on the command line shows in its view, under its file's name.
        ASSERT_NE(currentViewWindow, nullptr);
        char title[256] = {0};
        getWindowTitle(currentViewWindow, title, sizeof title);
        EXPECT_STREQ(title, "three spans.kvm");
        // The edition starts in Korean; the bar shown afresh in English, as the language
        // switch shows it.
        EXPECT_EQ(itemText(multiSpanBar, spansCropHeightText), "재배높이: 2.55 m");
        greenhouseKoreanTexts = 0;
        createMultiSpanBar();
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        clearUserLoadSets();
        endStartedProgram();
        boxes.reset();
        greenhouseKoreanTexts = 1;
        startAfresh();
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    // A user's load set on a rafter, for the rebuilds that must delete it with a notice.
    void addUsersLoadSet() {
        windSpeed = 30;
        computeGreenhouseLoadSets();
        ASSERT_GT(modelTables.curveCount, 7);
        LoadSet* own = appendLoadSet();
        std::snprintf(own->name, sizeof own->name, "%s", "my hanging crop");
        own->objectKind = loadObjectCurves;
        appendLoadSetObject(own, modelTables.curveTable[7]);
        keepUserLoadSets(&own, 1);
        computeGreenhouseLoadSets();
    }
    size_t deletionNotices() const {
        size_t n = 0;
        for (const RecordedBox& b : boxes->boxes()) n += b.text.find("External load sets are deleted.") != std::string::npos;
        return n;
    }
    std::unique_ptr<AnsweredMessageBoxes> boxes;
    std::string folder;
};

// Opening the house switched the program to a house of spans: the frame takes the display
// (1280 x 1004 on the 1280 x 1024 test display), the bar lies along its bottom right of
// the single-span bar, and a side height of 3 with the truss unset gives a top space of
// 0.15, a truss height of 0.3 and "Crop Height: 2.55 m".
TEST_F(MultiSpanBar, TheHouseOfSpansFitsTheFrameToTheDisplayAndShowsItsTrussAndCrop) {
    PixelRect frame, bar, single, client;
    getWindowRect(mainFrameWindow, &frame);
    const PixelPoint expected = frameSizeForDisplay(getScreenWidth(), getScreenHeight());
    EXPECT_EQ(frame.right - frame.left, expected.x);
    EXPECT_EQ(frame.bottom - frame.top, expected.y);
    if (getScreenWidth() == 1280 && getScreenHeight() == 1024) {
        EXPECT_EQ(frame.right - frame.left, 1280);
        EXPECT_EQ(frame.bottom - frame.top, 1004);
    }
    getWindowRect(multiSpanBar, &bar);
    getWindowRect(definitionBar, &single);
    getClientRectOnScreen(mainFrameWindow, &client);
    EXPECT_EQ(bar.left, client.left + (single.right - single.left));
    EXPECT_EQ(bar.bottom, client.bottom);
    EXPECT_NEAR(def().trussTopSpace, 0.15, 1e-12);
    EXPECT_NEAR(def().trussHeight, 0.3, 1e-12);
    EXPECT_EQ(itemText(multiSpanBar, spansCropHeightText), "Crop Height: 2.55 m");
    EXPECT_EQ(shownEntry(spansCountList), "3");
    EXPECT_EQ(shownEntry(spansTrussPanelList), "8");
    EXPECT_EQ(shownEntry(spansSubsidiaryCountList), "None");
    // Horizontal buttresses shut the count and the heights.
    EXPECT_FALSE(isWindowEnabled(getDialogItem(multiSpanBar, spansButtressCountList)));
    EXPECT_FALSE(isWindowEnabled(getDialogItem(multiSpanBar, spansButtress1Item)));
    saveScreenshot(mainFrameWindow, "greenhouse-multi-span-bar-frame");
    saveScreenshot(multiSpanBar, "greenhouse-multi-span-bar");

    // A truss height typed: the crop height follows.
    ASSERT_TRUE(typeIntoDialogItem(multiSpanBar, spansTrussHeightItem, "0.5"));
    ASSERT_TRUE(pumpUntil([] { return def().trussHeight == 0.5; }, 5000));
    EXPECT_EQ(itemText(multiSpanBar, spansCropHeightText), "Crop Height: 2.35 m");
}

// "Double Roof" doubles the stored span count and the list still shows the spans; "Single
// Roof" halves it. Choosing the count already set rebuilds nothing and deletes no load
// sets; another count does both, with the notice. The column section rebuilds the house
// but keeps the load sets. A rebuilt house has no results: unsolved, none written by a
// run, the result directory empty.
TEST_F(MultiSpanBar, RoofStyleAndSpanCountRebuildAndDeleteTheLoadSetsButTheColumnSectionKeepsThem) {
    const auto solve = [] {
        analysisSetup.solutionState = 3;
        greenhouseAnalysisFiles().analysisResultsWritten = 1;
        resultArea.resultDirectory[0] = 4000, resultArea.resultDirectory[99] = 9000;
    };
    const auto unsolved = [] {
        return analysisSetup.solutionState == 1 && greenhouseAnalysisFiles().analysisResultsWritten == 0 &&
               resultArea.resultDirectory[0] == 0 && resultArea.resultDirectory[99] == 0;
    };
    solve();
    ASSERT_TRUE(clickDialogItem(multiSpanBar, spansDoubleRoofRadio));
    ASSERT_TRUE(pumpUntil([] { return houseSetup.spanCount == 6; }, 5000));
    EXPECT_EQ(houseSetup.isDoubleRoof, 1);
    EXPECT_TRUE(unsolved());
    {
        // The list is shown afresh as a reopening would show it.
        createMultiSpanBar();
        EXPECT_EQ(shownEntry(spansCountList), "3");
    }
    ASSERT_TRUE(clickDialogItem(multiSpanBar, spansSingleRoofRadio));
    ASSERT_TRUE(pumpUntil([] { return houseSetup.spanCount == 3; }, 5000));
    EXPECT_EQ(houseSetup.isDoubleRoof, 0);

    addUsersLoadSet();
    const size_t before = deletionNotices();
    // Another count: the house rebuilt with two spans, the user's set deleted, said so.
    ASSERT_TRUE(chooseEntryByTyping(spansCountList, "2"));
    ASSERT_TRUE(pumpUntil([] { return houseSetup.spanCount == 2; }, 5000));
    EXPECT_EQ(deletionNotices(), before + 1);
    EXPECT_EQ(userLoadSetCount, 0);
    EXPECT_EQ(greenhouseSpanCount(), 2);

    addUsersLoadSet();
    const int32_t curves = modelTables.curveCount;
    const size_t told = deletionNotices();
    modelFileState.modelModifiedFlag = 0;
    solve();
    // Choosing "2" again changes nothing, the results stay.
    handleMultiSpanBarCommand(spansCountList, notifySelectionChange);
    pumpFor(100);
    EXPECT_EQ(deletionNotices(), told);
    EXPECT_EQ(userLoadSetCount, 1);
    EXPECT_EQ(modelTables.curveCount, curves);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 0);
    EXPECT_EQ(analysisSetup.solutionState, 3);
    EXPECT_EQ(resultArea.resultDirectory[99], 9000);

    // A column section: the house rebuilt, the user's set kept without a notice.
    const SectionCatalogue columns = sectionCatalogue(columnCatalogue);
    char text[256];
    formatMemberSectionText(columns.rows[2], text, sizeof text);
    ASSERT_TRUE(chooseEntryByTyping(spansColumnList, text));
    ASSERT_TRUE(pumpUntil([] { return def().memberSections[9].dimensions[0] == 42.2; }, 5000));
    EXPECT_EQ(deletionNotices(), told);
    EXPECT_EQ(userLoadSetCount, 1);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    // The cross beam's rebuild deletes it, said so.
    ASSERT_TRUE(clickDialogItem(multiSpanBar, spansCrossBeamCheck));
    ASSERT_TRUE(pumpUntil([] { return def().crossBeamOn == 1; }, 5000));
    pumpFor(100);
    EXPECT_EQ(deletionNotices(), told + 1);
    EXPECT_EQ(userLoadSetCount, 0);
    saveScreenshot(mainFrameWindow, "greenhouse-multi-span-two-spans");
}

// Slant buttresses open the heights. "0.5" typed into "Buttr 1" is first "0", warned over
// the view, then stored; with levels 1, 2, 3 a level 1 of 2 passes (equal) and 2.5 is
// warned against level 2 and not stored.
TEST_F(MultiSpanBar, ButtressHeightsAreCheckedAsTheyAreTyped) {
    ASSERT_TRUE(clickDialogItem(multiSpanBar, spansSlantButtressRadio));
    ASSERT_TRUE(pumpUntil([] { return def().isHorizontalButtress == 0; }, 5000));
    ASSERT_TRUE(pumpUntil([] { return isWindowEnabled(getDialogItem(multiSpanBar, spansButtress1Item)); }, 5000));
    ASSERT_TRUE(chooseEntryByTyping(spansButtressCountList, "1"));
    ASSERT_TRUE(pumpUntil([] { return def().buttressCount == 1; }, 5000));
    EXPECT_FALSE(isWindowVisible(getDialogItem(multiSpanBar, spansButtress2Item)));
    EXPECT_FALSE(isWindowVisible(getDialogItem(multiSpanBar, spansButtress3Item)));

    SpanSettingsStripState& s = spanSettingsStripState();
    s.warning[0] = 0;
    ASSERT_TRUE(typeIntoDialogItem(multiSpanBar, spansButtress1Item, "0"));
    pumpFor(100);
    EXPECT_STREQ(s.warning, "The value should be greater than 0.");
    EXPECT_EQ(s.warningShown, 1);
    typeMore(".5");
    ASSERT_TRUE(pumpUntil([] { return def().buttressHeights[0] == 0.5; }, 5000));
    EXPECT_STREQ(s.warning, "The value should be greater than 0.");

    ASSERT_TRUE(chooseEntryByTyping(spansButtressCountList, "3"));
    ASSERT_TRUE(pumpUntil([] { return def().buttressCount == 3; }, 5000));
    EXPECT_TRUE(isWindowVisible(getDialogItem(multiSpanBar, spansButtress3Item)));
    ASSERT_TRUE(typeIntoDialogItem(multiSpanBar, spansButtress3Item, "3"));
    ASSERT_TRUE(typeIntoDialogItem(multiSpanBar, spansButtress2Item, "2"));
    ASSERT_TRUE(typeIntoDialogItem(multiSpanBar, spansButtress1Item, "1"));
    ASSERT_TRUE(pumpUntil([] { return def().buttressHeights[0] == 1 && def().buttressHeights[1] == 2 &&
                                      def().buttressHeights[2] == 3; }, 5000));
    s.warning[0] = 0;
    ASSERT_TRUE(typeIntoDialogItem(multiSpanBar, spansButtress1Item, "2"));
    ASSERT_TRUE(pumpUntil([] { return def().buttressHeights[0] == 2; }, 5000));
    EXPECT_STREQ(s.warning, "");
    typeMore(".5");
    EXPECT_STREQ(s.warning, "The value should be less than buttress height 2.");
    EXPECT_EQ(s.warningShown, 1);
    // "2" on the way passed (equal to level 2); "2.5" was not stored.
    EXPECT_EQ(def().buttressHeights[0], 2.0);
    EXPECT_EQ(itemText(multiSpanBar, spansButtress1Item), "2.5");
    saveScreenshot(mainFrameWindow, "greenhouse-buttress-warning");
}

// Dialog 7071 as the user answers it.
struct RafterLineAnswer {
    static inline std::string lower, upper;
    static inline int16_t press = itemCancel, pick = rafterLineLowerRadio;
    static inline int16_t shownCount = 0;
    static void answer(WindowRef dialog, uint16_t number) {
        if (number != rafterLineTemplate) return;
        lower = itemText(dialog, rafterLineLowerRadio), upper = itemText(dialog, rafterLineUpperRadio);
        shownCount = def().rafterCount;
        saveScreenshot(dialog, "greenhouse-rafter-line-dialog");
        clickDialogItem(dialog, pick);
        pumpFor(50);
        pressDialogItem(dialog, press);
    }
};

// 20 rafters (19 bays) with 2 subsidiary rafters between main ones: dialog 7071 offers 19
// and 22 rafters; Cancel keeps 20 rafters and no subsidiaries; O.K. on 22 makes the house
// 21 intervals long and the single-span bar shows 22.
TEST_F(MultiSpanBar, SubsidiaryRaftersThatDoNotFitTheBaysAskForARafterCount) {
    ASSERT_TRUE(typeIntoDialogItem(definitionBar, barRafterCountItem, "20"));
    ASSERT_TRUE(pumpUntil([] { return def().rafterCount == 20; }, 5000));
    const double interval = def().rafterInterval;
    setModalDialogObserver(RafterLineAnswer::answer);
    RafterLineAnswer::press = itemCancel;
    ASSERT_TRUE(chooseEntryByTyping(spansSubsidiaryCountList, "2"));
    ASSERT_TRUE(pumpUntil([] { return !RafterLineAnswer::lower.empty(); }, 5000));
    pumpFor(200);
    EXPECT_EQ(RafterLineAnswer::lower, "19");
    EXPECT_EQ(RafterLineAnswer::upper, "22");
    EXPECT_EQ(RafterLineAnswer::shownCount, 19);
    EXPECT_EQ(def().rafterCount, 20);
    EXPECT_EQ(def().subsidiaryRafterCount, 0);
    EXPECT_EQ(shownEntry(spansSubsidiaryCountList), "None");

    RafterLineAnswer::lower.clear();
    RafterLineAnswer::press = itemOk, RafterLineAnswer::pick = rafterLineUpperRadio;
    ASSERT_TRUE(chooseEntryByTyping(spansSubsidiaryCountList, "2"));
    ASSERT_TRUE(pumpUntil([] { return def().subsidiaryRafterCount == 2; }, 5000));
    setModalDialogObserver(nullptr);
    EXPECT_EQ(def().rafterCount, 22);
    EXPECT_NEAR(def().houseLength, 21 * interval, 1e-9);
    EXPECT_EQ(itemText(definitionBar, barRafterCountItem), "22");
    EXPECT_EQ(def().rafterIntervals.size(), 22u);
    EXPECT_EQ(greenhouseFrames.frameCount, 22);

    // 22 rafters (21 bays) take 2 subsidiaries (d = 3) as they are: no dialog.
    RafterLineAnswer::lower.clear();
    setModalDialogObserver(RafterLineAnswer::answer);
    ASSERT_TRUE(chooseEntryByTyping(spansSubsidiaryCountList, "None"));
    ASSERT_TRUE(pumpUntil([] { return def().subsidiaryRafterCount == 0; }, 5000));
    ASSERT_TRUE(chooseEntryByTyping(spansSubsidiaryCountList, "2"));
    ASSERT_TRUE(pumpUntil([] { return def().subsidiaryRafterCount == 2; }, 5000));
    EXPECT_TRUE(RafterLineAnswer::lower.empty());
    EXPECT_EQ(def().rafterCount, 22);
}

// The palette's swatches: 21 x 15 pixels, the fill of the code inside a darker frame
// (black round code 1's light grey); code 5 and codes outside the palette have none.
TEST(MemberColourPalette, SwatchesHoldTheirFillsAndDialog7073StaysOnTheScreen) {
    REQUIRE_WINDOW_SYSTEM();
    const struct { int16_t code; uint8_t r, g, b; } fills[] = {
        {1, 205, 205, 205}, {2, 156, 98, 0}, {3, 156, 156, 255}, {4, 156, 205, 156},
        {6, 255, 255, 98}, {11, 131, 131, 0}, {12, 205, 156, 0}, {13, 205, 180, 131}};
    for (const auto& f : fills) {
        SCOPED_TRACE(f.code);
        BitmapRef swatch = memberColourSwatch(f.code);
        ASSERT_NE(swatch, nullptr);
        ASSERT_EQ(getBitmapWidth(swatch), 21);
        ASSERT_EQ(getBitmapHeight(swatch), 15);
        const int32_t stride = getBitmapStride(swatch);
        std::vector<uint8_t> px((size_t)(stride * 15));
        readBitmapPixels(swatch, px.data(), (int32_t)px.size());
        const uint8_t* inside = &px[(size_t)(7 * stride + 10 * 4)];
        EXPECT_EQ(inside[2], f.r);
        EXPECT_EQ(inside[1], f.g);
        EXPECT_EQ(inside[0], f.b);
        const uint8_t* corner = &px[0];
        EXPECT_LE(corner[2] + corner[1] + corner[0], (f.r + f.g + f.b) / 2 + 1) << "the frame is darker";
    }
    for (int16_t code : {0, 5, 7, 14}) EXPECT_EQ(memberColourSwatch(code), nullptr) << code;

    // Dialog 7073 of 300 x 105 on a screen of 1280 x 1024: right-aligned with the colour
    // table, or with the screen when the table reaches past it; raised to end 20 above
    // the bottom.
    const struct { PixelRect table; int32_t x, y; } places[] = {
        {{900, 700, 1100, 800}, 800, 720},
        {{1200, 700, 1500, 800}, 980, 720},
        {{1200, 950, 1500, 1020}, 980, 899},
        {{1000, 899, 1279, 1000}, 979, 919},   // ends just 20 above the bottom: not raised
    };
    for (const auto& p : places) {
        const PixelPoint at = memberColorChoicePlace(p.table, 300, 105, 1280, 1024);
        EXPECT_EQ(at.x, p.x) << p.table.right;
        EXPECT_EQ(at.y, p.y) << p.table.top;
    }
}

uint32_t pictureColour(WindowRef dialog, int16_t item) {
    uint32_t c = 0xffffffffu;
    readPicturePixel(getDialogItem(dialog, item), 10, 7, &c);
    return c;
}
constexpr uint32_t rgbOf(uint8_t r, uint8_t g, uint8_t b) { return (uint32_t)r | ((uint32_t)g << 8) | ((uint32_t)b << 16); }

// Dialog 7073 as the user answers it: what it showed, then the radio clicked and the
// button pressed.
struct ColourChoiceAnswer {
    static inline std::string group;
    static inline bool fourthShown = true, on = false;
    static inline int16_t checked = -1, pick = 4, press = itemCancel;
    static inline PixelRect place{};
    static void answer(WindowRef dialog, uint16_t number) {
        if (number != memberColorChoiceTemplate) return;
        on = true;
        group = itemText(dialog, 3);
        fourthShown = isWindowVisible(getDialogItem(dialog, 7)) && isWindowVisible(getDialogItem(dialog, 12));
        checked = -1;
        for (int16_t r = 4; r <= 8; ++r)
            if (isCheckBoxChecked(dialog, r)) checked = r;
        getWindowRect(dialog, &place);
        saveScreenshot(dialog, "greenhouse-member-colour-choice");
        clickDialogItem(dialog, pick);
        pumpFor(50);
        pressDialogItem(dialog, press);
    }
};

// The bar's colour table shows each kind's swatch (none for code 5). A click on the
// ground's swatch opens dialog 7073 on the screen with three choices and 13 checked;
// Cancel after a choice keeps 13, O.K. takes 12 and the swatch turns ochre. The table
// lies past the right edge of the test display (the bar is wider than the screen), so
// the swatch buttons are pressed as buttons rather than at a screen point.
TEST_F(MultiSpanBar, TheColourTableShowsTheSwatchesAndASwatchPicksItsKindsColour) {
    initMemberColorDefaults();
    def().memberColorCodes[0] = 2;       // rafters brown
    def().memberColorCodes[3] = 5;       // an eave purlin of code 5, as only a file gives
    createMultiSpanBar();
    pumpFor(50);
    EXPECT_EQ(itemText(multiSpanBar, colourTableGroup), "Color Table");
    EXPECT_EQ(itemText(multiSpanBar, 163), "Ground");
    EXPECT_EQ(pictureColour(multiSpanBar, 165), rgbOf(156, 98, 0));
    EXPECT_EQ(pictureColour(multiSpanBar, 166), rgbOf(205, 205, 205));
    EXPECT_EQ(pictureColour(multiSpanBar, 168), 0xffffffffu) << "code 5 has no swatch";
    EXPECT_EQ(pictureColour(multiSpanBar, 178), rgbOf(205, 180, 131));
    saveScreenshot(multiSpanBar, "greenhouse-multi-span-colour-table");

    setModalDialogObserver(ColourChoiceAnswer::answer);
    ColourChoiceAnswer::pick = 4, ColourChoiceAnswer::press = itemCancel;
    clickDialogButton(getDialogItem(multiSpanBar, 178));
    ASSERT_TRUE(pumpUntil([] { return ColourChoiceAnswer::on; }, 5000));
    pumpFor(100);
    EXPECT_EQ(ColourChoiceAnswer::group, "Ground Plane");
    EXPECT_FALSE(ColourChoiceAnswer::fourthShown);
    EXPECT_EQ(ColourChoiceAnswer::checked, 6);
    EXPECT_GE(ColourChoiceAnswer::place.left, 0);
    EXPECT_LE(ColourChoiceAnswer::place.right, getScreenWidth());
    EXPECT_LE(ColourChoiceAnswer::place.bottom, getScreenHeight() - 20);
    EXPECT_EQ(def().memberColorCodes[groundColourSlot], 13);

    ColourChoiceAnswer::on = false;
    ColourChoiceAnswer::pick = 5, ColourChoiceAnswer::press = itemOk;
    clickDialogButton(getDialogItem(multiSpanBar, 178));
    ASSERT_TRUE(pumpUntil([] { return def().memberColorCodes[groundColourSlot] == 12; }, 5000));
    pumpFor(100);
    EXPECT_EQ(pictureColour(multiSpanBar, 178), rgbOf(205, 156, 0));

    // The eave purlin of code 5: five choices, none checked; O.K. without a click keeps 5.
    ColourChoiceAnswer::on = false;
    ColourChoiceAnswer::pick = 0, ColourChoiceAnswer::press = itemOk;
    clickDialogButton(getDialogItem(multiSpanBar, 168));
    ASSERT_TRUE(pumpUntil([] { return ColourChoiceAnswer::on; }, 5000));
    pumpFor(100);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(ColourChoiceAnswer::group, "Eave Purline");
    EXPECT_TRUE(ColourChoiceAnswer::fourthShown);
    EXPECT_EQ(ColourChoiceAnswer::checked, -1);
    EXPECT_EQ(def().memberColorCodes[3], 5);
}

ColorRef stripPixel(int32_t x, int32_t y) {
    DcRef dc = getWindowDc(multiSpanBar);
    const ColorRef c = dc ? getPixelColor(dc, x, y) : 0;
    if (dc) releaseDc(dc);
    return c;
}

// The pointer coming onto a colour swatch outlines it on the bar's face, 2 pixels out from
// the button; a move within it keeps the outline, onto the next swatch the outline moves
// with it, and on the bar's face away from the swatches it goes, the face as it was. (The
// colour table lies past the right edge of a 1280-pixel display, where the frame cuts the
// bar off: the test brings the first two swatches into the part on the screen.)
TEST_F(MultiSpanBar, ThePointerOverAColourSwatchOutlinesItAndOffTheSwatchesTheOutlineGoes) {
    static const SpanSettingsStripState& s = spanSettingsStripState();
    pumpFor(50);
    PixelRect first, second, outer;
    getDialogItemClientRect(multiSpanBar, firstColourSwatch, &first);
    getWindowRect(multiSpanBar, &outer);
    const int32_t shift = std::min<int32_t>(0, outer.right - outer.left - 200 - first.left);
    for (int16_t item = firstColourSwatch; item <= firstColourSwatch + 1; ++item) offsetDialogItem(multiSpanBar, item, shift, 0);
    pumpFor(50);
    getDialogItemClientRect(multiSpanBar, firstColourSwatch, &first);
    getDialogItemClientRect(multiSpanBar, firstColourSwatch + 1, &second);
    static int32_t x, y;
    const int32_t firstY = (first.top + first.bottom) / 2, secondY = (second.top + second.bottom) / 2;
    static ColorRef face;
    face = stripPixel(first.left - 2, firstY);
    static const ColorRef inverted = face ^ 0xffffff;
    ASSERT_EQ(stripPixel(second.left - 2, secondY), face);
    ASSERT_EQ(s.framedSwatch, -1);
    // The first swatch is the rafters': the middle of a rafter's first member on the view.
    const Element* member = greenhouseFrames.frameMembers[leftRoofList][0]->lineElements[0];
    ASSERT_EQ(member->propertySet, memberKindSets[rafterSetEntry]);
    double middle[3];
    for (int k = 0; k < 3; ++k) middle[k] = (member->nodes[0]->coordinates[k] + member->nodes[1]->coordinates[k]) / 2;
    int32_t at[2];
    projectPointToWindow(middle, at);
    auto around = [&] {
        std::vector<ColorRef> pixels;
        DcRef dc = getWindowDc(currentViewWindow);
        for (int32_t v = at[1] - 1; v <= at[1] + 1; ++v)
            for (int32_t u = at[0] - 1; u <= at[0] + 1; ++u) pixels.push_back(dc ? getPixelColor(dc, u, v) : 0);
        if (dc) releaseDc(dc);
        return pixels;
    };
    const std::vector<ColorRef> plain = around();

    ASSERT_TRUE(simulateMouseMove(multiSpanBar, (first.left + first.right) / 2, firstY));
    x = first.left - 2, y = firstY;
    ASSERT_TRUE(pumpUntil([] { return stripPixel(x, y) == inverted; }, 5000));
    EXPECT_EQ(s.framedSwatch, 0);
    EXPECT_EQ(markedColourEntry(), 0);
    const std::vector<ColorRef> marked = around();
    EXPECT_NE(marked, plain) << "the rafter highlighted";
    const ColorRef white = rgbColor(255, 255, 255), black = rgbColor(0, 0, 0);
    EXPECT_TRUE(std::any_of(marked.begin(), marked.end(), [&](ColorRef c) { return c != white && c != black; }));
    EXPECT_EQ(stripPixel(first.left - 3, firstY), inverted);
    EXPECT_EQ(stripPixel(first.left - 1, firstY), face) << "a pixel of face between outline and swatch";
    EXPECT_EQ(stripPixel(first.left - 4, firstY), face);
    EXPECT_EQ(stripPixel((first.left + first.right) / 2, first.top - 3), inverted);
    ASSERT_TRUE(simulateMouseMove(multiSpanBar, first.left + 2, firstY));
    pumpFor(50);
    EXPECT_EQ(stripPixel(x, y), inverted) << "a move within the swatch keeps its outline";
    saveScreenshot(multiSpanBar, "greenhouse-swatch-hover-outline");

    ASSERT_TRUE(simulateMouseMove(multiSpanBar, (second.left + second.right) / 2, secondY));
    x = second.left - 2, y = secondY;
    ASSERT_TRUE(pumpUntil([] { return stripPixel(x, y) == inverted; }, 5000));
    EXPECT_EQ(s.framedSwatch, 1);
    EXPECT_EQ(stripPixel(first.left - 2, firstY), face) << "the first swatch's outline is gone";

    ASSERT_TRUE(simulateMouseMove(multiSpanBar, 1, 1));
    ASSERT_TRUE(pumpUntil([] { return s.framedSwatch == -1 && stripPixel(x, y) == face; }, 5000));
    EXPECT_EQ(stripPixel(first.left - 2, firstY), face);
    EXPECT_EQ(markedColourEntry(), -1);
    EXPECT_EQ(around(), plain) << "the view as it was";
}

// The multi-span bar's items measure the truss of the first span at the last truss frame
// and the left wall of the last frame: for the three-span house (columns at -9, -3, 3, 9,
// side height 3, the truss unset: top space 0.05 x 3, height 0.1 x 3, the automatic shield)
// the chord ends lie at y 2.85 and 2.55, the wall's top at x -9 and its foot the shield's
// width out; the panels' label is the count times the span width over it.
TEST_F(MultiSpanBar, TheTrussAndShieldItemsMeasureTheLastTrussAndWall) {
    const FramedHouseMembers& m = greenhouseFrames.framed;
    ASSERT_GT(m.trussFrameCount, 1);
    const double lastTruss = (m.trussFrameCount - 1) * m.trussInterval;
    const double lastFrame = (greenhouseFrames.frameCount - 1) * def().rafterInterval;
    // The automatic shield: the wall arc about the first roof's centre line, its foot put out
    // to the next tenth, as the bar's automatic width shows it.
    const double shield = builtWindShieldWidth();
    EXPECT_EQ(itemText(multiSpanBar, spansAutomaticWidthText), "1.3 m");
    const struct {
        int16_t code;
        double from[3], to[3];
        int16_t offset;
        double value;
        const char* label;
    } cases[] = {
        {barHoverTrussPanels, {-9, 2.55, lastTruss}, {-3, 2.55, lastTruss}, -2, 0.75, "8 x 0.75"},
        {barHoverTopSpace, {-9, 3, lastFrame}, {NAN, 2.85, lastTruss}, -1, 0.15, "0.15"},
        {barHoverTrussHeight, {NAN, 2.85, lastTruss}, {-9, 2.55, lastTruss}, -1, 0.3, "0.3"},
        {barHoverCropHeight, {-9 - shield, 0, lastFrame}, {-9, 2.55, lastTruss}, -1, 2.55, "2.55"},
        {barHoverShieldWidth, {-9 - shield, 0, lastFrame}, {-9, 0, lastFrame}, -2, shield, "1.3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        BarItemDimension d{};
        ASSERT_TRUE(multiSpanItemDimension(c.code, &d));
        for (int k = 0; k < 3; ++k) {
            if (!std::isnan(c.from[k])) {
                EXPECT_NEAR(d.from[k], c.from[k], 1e-9) << k;
            }
            if (!std::isnan(c.to[k])) {
                EXPECT_NEAR(d.to[k], c.to[k], 1e-9) << k;
            }
        }
        EXPECT_EQ(d.offsetCode, c.offset);
        EXPECT_NEAR(d.value, c.value, 1e-9);
        char text[32];
        formatDimensionLabel(d.value, d.labelMode, text, sizeof text);
        EXPECT_STREQ(text, c.label);
    }
    // The upper chord starts on the wall arc, between its foot and its top.
    BarItemDimension h{};
    ASSERT_TRUE(multiSpanItemDimension(barHoverTrussHeight, &h));
    EXPECT_GT(h.from[0], -9.8);
    EXPECT_LT(h.from[0], -9.0);
    // One panel: the plain width; four: "4 x 1.5".
    for (const auto& p : {std::pair<int16_t, const char*>{1, "6"}, {4, "4 x 1.5"}}) {
        def().spanTrussPanelCounts[0] = p.first;
        BarItemDimension d{};
        ASSERT_TRUE(multiSpanItemDimension(barHoverTrussPanels, &d));
        char text[32];
        formatDimensionLabel(d.value, d.labelMode, text, sizeof text);
        EXPECT_STREQ(text, p.second);
    }
    // Horizontal buttresses: no buttress item takes the pointer.
    for (int16_t code : {barHoverButtress1, barHoverButtress2, barHoverButtress3}) {
        EXPECT_FALSE(multiSpanItemTakesHover(code)) << code;
        BarItemDimension d{};
        EXPECT_FALSE(multiSpanItemDimension(code, &d)) << code;
    }
    EXPECT_TRUE(multiSpanItemTakesHover(barHoverTrussPanels));
}

// Slant buttresses at 1.2 and 2.4 on the walls: "Buttr 1" and "Buttr 2" dimension from the
// last wall's foot up to their buttress's end on the wall, the typed heights; "Buttr 3"
// wants a third. With one buttress even "Buttr 1" changes nothing.
TEST_F(MultiSpanBar, TheButtressItemsMeasureTheSlantButtressesFromTwoOn) {
    GreenhouseDefinition& d = def();
    d.isHorizontalButtress = 0, d.buttressCount = 2;
    d.buttressHeights[0] = 1.2, d.buttressHeights[1] = 2.4;
    regenerateGreenhouseModel(1);
    ASSERT_EQ(greenhouseFrames.framed.windShieldPurlinCount, 2);
    const Curve* wall = greenhouseFrames.frameMembers[leftWallList][greenhouseFrames.frameCount - 1];
    const double lastTruss = (greenhouseFrames.framed.trussFrameCount - 1) * greenhouseFrames.framed.trussInterval;
    for (const auto& c : {std::pair<int16_t, double>{barHoverButtress1, 1.2}, {barHoverButtress2, 2.4}}) {
        SCOPED_TRACE(c.first);
        ASSERT_TRUE(multiSpanItemTakesHover(c.first));
        BarItemDimension m{};
        ASSERT_TRUE(multiSpanItemDimension(c.first, &m));
        for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(m.from[k], wall->endPoints[0]->coordinates[k]);
        EXPECT_NEAR(m.to[1], c.second, 1e-9);
        EXPECT_NEAR(m.to[2], lastTruss, 1e-9);
        // On the wall: between its foot and its top.
        EXPECT_GT(m.to[0], wall->endPoints[0]->coordinates[0]);
        EXPECT_LT(m.to[0], wall->endPoints[1]->coordinates[0]);
        EXPECT_NEAR(m.value, c.second, 1e-9);
        EXPECT_EQ(m.offsetCode, -1);
    }
    EXPECT_FALSE(multiSpanItemTakesHover(barHoverButtress3));
    d.buttressCount = 1;
    regenerateGreenhouseModel(1);
    BarItemDimension m{};
    EXPECT_FALSE(multiSpanItemTakesHover(barHoverButtress1));
    EXPECT_FALSE(multiSpanItemDimension(barHoverButtress1, &m));
}

// The view's client pixels, for comparing what a hover drew.
std::vector<ColorRef> viewPixels() {
    PixelRect r{};
    getClientRect(currentViewWindow, &r);
    std::vector<ColorRef> pixels;
    DcRef dc = getWindowDc(currentViewWindow);
    for (int32_t y = r.top; dc && y < r.bottom; y += 1)
        for (int32_t x = r.left; x < r.right; ++x) pixels.push_back(getPixelColor(dc, x, y));
    if (dc) releaseDc(dc);
    return pixels;
}

// The pointer over a point of the bar, the bar first moved left until the point is on the
// screen (the bar is cut to the display's width; what lies past a 1280-pixel display, the
// truss sections and the colour table, no pointer reaches there).
void pointAtStripPoint(int32_t x, int32_t y) {
    PixelRect outer{};
    getWindowRect(multiSpanBar, &outer);
    const int32_t overhang = outer.left + x - (getScreenWidth() - 40);
    if (overhang > 0) {
        setWindowPosition(multiSpanBar, outer.left - overhang, outer.top);
        pumpFor(50);
    }
    ASSERT_TRUE(simulateMouseMove(multiSpanBar, x, y));
}

void pointAtStripItem(int16_t item) {
    PixelRect r{};
    getDialogItemClientRect(multiSpanBar, item, &r);
    pointAtStripPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Resting on "Height" writes "0.3" beside the truss of the last truss frame in red and
// frames the row; moving to "No of spans" replaces it with "8 x 0.75" under the lower
// chord; off the items the view comes back pixel for pixel. "Column Section" draws the
// columns in the highlight pen and no chord; the buttress rows of a house of horizontal
// buttresses change nothing, the columns staying shown.
TEST_F(MultiSpanBar, ThePointerOnTheTrussItemsDimensionsAndHighlightsTheTruss) {
    static const SpanSettingsStripState& s = spanSettingsStripState();
    ASSERT_NE(currentViewWindow, nullptr);
    presentMainViewImage();
    pumpFor(50);
    const std::vector<ColorRef> plain = viewPixels();
    auto inked = [](const double* p, auto&& test) {
        int32_t w[2];
        projectPointToWindow(p, w);
        DcRef dc = getWindowDc(currentViewWindow);
        bool found = false;
        // Within 2 pixels: the far extension line slants by the chord ends' small offset.
        for (int32_t y = w[1] - 2; dc && y <= w[1] + 2; ++y)
            for (int32_t x = w[0] - 2; x <= w[0] + 2; ++x) found = found || test(getPixelColor(dc, x, y));
        if (dc) releaseDc(dc);
        return found;
    };
    const ColorRef red = rgbColor(255, 0, 0), white = rgbColor(255, 255, 255), black = rgbColor(0, 0, 0);

    ASSERT_NO_FATAL_FAILURE(pointAtStripItem(spansTrussHeightLabel));
    ASSERT_TRUE(pumpUntil([] { return hoveredBarItem() == barHoverTrussHeight; }, 5000));
    EXPECT_EQ(s.framedRect, 2);
    EXPECT_EQ(s.shieldFramed, 1);
    BarItemDimension d{};
    ASSERT_TRUE(multiSpanItemDimension(barHoverTrussHeight, &d));
    // The extension lines stand off toward -x: 18 pixels out from each chord end, red.
    double out[3] = {d.from[0], d.from[1], d.from[2]};
    int32_t w0[2], w1[2];
    projectPointToWindow(d.from, w0);
    out[0] -= 1;
    projectPointToWindow(out, w1);
    const double len = std::hypot(w1[0] - w0[0], w1[1] - w0[1]);
    ASSERT_GT(len, 0);
    const double pixelsPerUnit = len;
    for (const double* end : {d.from, d.to}) {
        double p[3] = {end[0] - 18 / pixelsPerUnit, end[1], end[2]};
        EXPECT_TRUE(inked(p, [&](ColorRef c) { return c == red; })) << end[1];
    }
    const std::vector<ColorRef> height = viewPixels();
    EXPECT_NE(height, plain);
    pumpFor(100);
    saveWindowScreenshot(rootWindow(), "greenhouse-spans-hover-truss-height");

    ASSERT_NO_FATAL_FAILURE(pointAtStripItem(spansTrussPanelLabel));
    ASSERT_TRUE(pumpUntil([] { return hoveredBarItem() == barHoverTrussPanels; }, 5000));
    EXPECT_EQ(s.framedRect, 0);
    ASSERT_TRUE(multiSpanItemDimension(barHoverTrussPanels, &d));
    // The lower chord's dimension stands off below it (-y), 18 pixels under each end.
    for (const double* end : {d.from, d.to}) {
        double p[3] = {end[0], end[1] - 18 / pixelsPerUnit, end[2]};
        EXPECT_TRUE(inked(p, [&](ColorRef c) { return c == red; })) << end[0];
    }
    pumpFor(100);
    saveWindowScreenshot(rootWindow(), "greenhouse-spans-hover-truss-panels");

    // Off the items, on the bar's face: the view as it was.
    ASSERT_TRUE(simulateMouseMove(multiSpanBar, 1, 1));
    ASSERT_TRUE(pumpUntil([] { return hoveredBarItem() == 0 && s.framedRect == -1; }, 5000));
    EXPECT_EQ(viewPixels(), plain) << "the view as it was";

    // "Column Section": every truss pillar (the columns) in the highlight pen, the lower
    // chords as they were.
    const Curve* column = greenhouseFrames.framed.columns[1].back();
    const Curve* chord = greenhouseFrames.framed.lowerChords[0].back();
    ASSERT_EQ(column->lineElements[0]->propertySet, memberKindSets[9]);
    const double columnMiddle[3] = {-3, 1.5, column->endPoints[0]->coordinates[2]};
    const double chordPoint[3] = {-7.5, 2.55, chord->endPoints[0]->coordinates[2]};
    auto highlight = [&](ColorRef c) { return c != white && c != black && c != red; };
    EXPECT_FALSE(inked(columnMiddle, highlight));
    const bool chordBefore = inked(chordPoint, highlight);
    PixelRect group{};
    getDialogItemClientRect(multiSpanBar, spansColumnGroup, &group);
    // On the group box's face, left of its list.
    ASSERT_NO_FATAL_FAILURE(pointAtStripPoint(group.left + 3, (group.top + group.bottom) / 2));
    ASSERT_TRUE(pumpUntil([] { return hoveredBarItem() == barHoverColumnSection; }, 5000));
    EXPECT_EQ(s.framedRect, 8);
    EXPECT_EQ(memberKindOfBarItem(barHoverColumnSection), 9);
    EXPECT_EQ(memberKindOfBarItem(barHoverUpperChord), 10);
    EXPECT_TRUE(inked(columnMiddle, highlight)) << "the column highlighted";
    EXPECT_EQ(inked(chordPoint, highlight), chordBefore) << "a lower chord untouched";
    pumpFor(100);
    saveWindowScreenshot(rootWindow(), "greenhouse-spans-hover-column-section");
    const std::vector<ColorRef> columns = viewPixels();

    // Horizontal buttresses: "Buttr 1" keeps the columns' hover, frame and picture.
    ASSERT_NO_FATAL_FAILURE(pointAtStripItem(spansButtress1Label));
    pumpFor(100);
    EXPECT_EQ(hoveredBarItem(), barHoverColumnSection);
    EXPECT_EQ(s.framedRect, 8);
    EXPECT_EQ(viewPixels(), columns);

    ASSERT_TRUE(simulateMouseMove(multiSpanBar, 1, 1));
    ASSERT_TRUE(pumpUntil([] { return hoveredBarItem() == 0 && s.framedRect == -1; }, 5000));
    EXPECT_EQ(viewPixels(), plain);
}

// Dialog 7072 answered: radios of several kinds clicked and the transparency moved.
struct FrameColourAnswer {
    static inline bool on = false;
    static inline int16_t press = itemCancel;
    static inline std::string firstEntry, lastEntry, shownTransparency;
    static inline int16_t rafterChecked = -1, groundChecked = -1;
    static void answer(WindowRef dialog, uint16_t number) {
        if (number != frameMemberColorTemplate) return;
        on = true;
        WindowRef list = getDialogItem(dialog, 213);
        char text[64] = {};
        getControlString(list, 0, text, sizeof text), firstEntry = text;
        getControlString(list, getControlStringCount(list) - 1, text, sizeof text), lastEntry = text;
        getControlString(list, getControlSelection(list), text, sizeof text), shownTransparency = text;
        rafterChecked = groundChecked = -1;
        for (int16_t r = 4; r <= 8; ++r)
            if (isCheckBoxChecked(dialog, r)) rafterChecked = r;
        for (int16_t r = 182; r <= 184; ++r)
            if (isCheckBoxChecked(dialog, r)) groundChecked = r;
        saveScreenshot(dialog, "greenhouse-frame-member-colour");
        clickDialogItem(dialog, 6);      // rafter: code 3
        clickDialogItem(dialog, 46);     // purlin: code 6
        clickDialogItem(dialog, 182);    // ground: code 11
        pumpFor(50);
        activateWindowForInput(dialog);
        focusDialogItem(dialog, 213);
        pumpFor(30);
        simulateKey(vkDown);
        pumpFor(100);
        pressDialogItem(dialog, press);
    }
};

// On the truss rows' own list and field, where the bar's face hears no move, the pointer
// shows the row's dimension as on its label: the pointer's polling passes the point on.
TEST_F(MultiSpanBar, ThePointerOnATrussRowsListOrFieldShowsTheRowAsOnItsLabel) {
    static const SpanSettingsStripState& s = spanSettingsStripState();
    static int16_t wanted;
    const std::pair<int16_t, int16_t> rows[] = {{spansTrussPanelList, barHoverTrussPanels},
                                                {spansTrussHeightItem, barHoverTrussHeight}};
    for (const auto& [item, code] : rows) {
        wanted = code;
        ASSERT_NO_FATAL_FAILURE(pointAtStripItem(item));
        ASSERT_TRUE(pumpUntil([] { return hoveredBarItem() == wanted; }, 5000)) << "item " << item;
        EXPECT_GE(s.framedRect, 0);
        ASSERT_TRUE(simulateMouseMove(multiSpanBar, 1, 1));
        ASSERT_TRUE(pumpUntil([] { return hoveredBarItem() == 0 && s.framedRect == -1; }, 5000));
    }
}

// Cancel after clicks in several groups and a new transparency puts back every code and
// the transparency; O.K. keeps them and the bar's swatches follow.
TEST_F(MultiSpanBar, FrameMemberColourCancelPutsBackEveryCodeAndTheTransparency) {
    initMemberColorDefaults();
    def().memberColorCodes[0] = 2;
    createMultiSpanBar();
    int16_t before[memberColourSlotCount];
    for (int16_t k = 0; k < memberColourSlotCount; ++k) before[k] = def().memberColorCodes[k];
    ASSERT_NE(memberKindSets[rafterSetEntry], nullptr);
    memberKindSets[rafterSetEntry]->colour[0] = 9;
    setModalDialogObserver(FrameColourAnswer::answer);
    FrameColourAnswer::press = itemCancel;
    showFrameMemberColorDialog();
    ASSERT_TRUE(FrameColourAnswer::on);
    EXPECT_EQ(FrameColourAnswer::firstEntry, "  0");
    EXPECT_EQ(FrameColourAnswer::lastEntry, "  100");
    EXPECT_EQ(FrameColourAnswer::shownTransparency, "  70");
    EXPECT_EQ(FrameColourAnswer::rafterChecked, 5);
    EXPECT_EQ(FrameColourAnswer::groundChecked, 184);
    for (int16_t k = 0; k < memberColourSlotCount; ++k) EXPECT_EQ(def().memberColorCodes[k], before[k]) << k;
    EXPECT_EQ(def().vinylTransparencyIndex, 8);
    EXPECT_EQ(memberKindSets[rafterSetEntry]->colour[0], 9) << "Cancel colours no set";

    FrameColourAnswer::on = false;
    FrameColourAnswer::press = itemOk;
    showFrameMemberColorDialog();
    setModalDialogObserver(nullptr);
    ASSERT_TRUE(FrameColourAnswer::on);
    EXPECT_EQ(def().memberColorCodes[0], 3);
    EXPECT_EQ(def().memberColorCodes[2], 6);
    EXPECT_EQ(def().memberColorCodes[groundColourSlot], 11);
    EXPECT_EQ(def().vinylTransparencyIndex, 9);
    EXPECT_EQ(pictureColour(multiSpanBar, 165), rgbOf(156, 156, 255));
    EXPECT_EQ(pictureColour(multiSpanBar, 167), rgbOf(255, 255, 98));
    EXPECT_EQ(pictureColour(multiSpanBar, 178), rgbOf(131, 131, 0));
    // The sets take the new codes: rafters blue (0.2, 0.2, 0.7), purlins yellow (0.6, 0.6, 0);
    // the cover at 80 per cent is 0.2 opaque.
    const PropertySet* rafter = memberKindSets[rafterSetEntry];
    const PropertySet* purlin = memberKindSets[purlinSetEntry];
    EXPECT_EQ(rafter->colour[0], 51);
    EXPECT_EQ(rafter->colour[2], 178);
    EXPECT_EQ(rafter->colour[3], 3);
    EXPECT_EQ(purlin->colour[0], 153);
    EXPECT_EQ(purlin->colour[2], 0);
    EXPECT_NEAR(coverMaterialColor[3], 0.2f, 1e-6);
}

// The General Setting sheet as the user answers it: edits on its ground and load pages,
// then O.K. or Cancel.
struct SheetAnswer {
    static inline int16_t groundRadio = 0, button = itemOk;
    static inline bool deadWeightClick = false, gustClick = false;
    static inline std::string windSpeedText, gustTimeText, directionText;
    static inline int opened = 0;
    static void answer(WindowRef sheet, uint16_t number) {
        if (number != propertySheetTemplate) return;
        ++opened;
        activateWindowForInput(sheet);
        pumpFor(100);
        if (groundRadio) {
            WindowRef ground = getPropertySheetPage(sheet, 0);
            if (ground) pressDialogItem(ground, groundRadio);
        }
        WindowRef page = choosePropertySheetPage(sheet, 1);
        if (page) {
            if (!windSpeedText.empty()) typeIntoDialogItem(page, regionWindSpeedItem, windSpeedText.c_str());
            if (deadWeightClick) pressDialogItem(page, deadWeightItem);
            if (gustClick) pressDialogItem(page, suddenGustItem);
            if (!gustTimeText.empty()) typeIntoDialogItem(page, gustTimeItems[1], gustTimeText.c_str());
            if (!directionText.empty()) typeIntoDialogItem(page, windDirectionItem, directionText.c_str());
            pumpFor(100);
        }
        clickDialogItem(sheet, button);
    }
};

// Marks that a rebuild does not carry over: on the first generated load set and on the
// first curve of the house.
struct StaleMarks {
    static LoadSet* firstGenerated() {
        for (int16_t i = 0; i < attributeSetTables.loadSetCount; ++i) {
            LoadSet* s = attributeSetTables.loadSetTable[i];
            if (s && s->loadClass != loadClassExternal) return s;
        }
        return nullptr;
    }
    static void set() {
        firstGenerated()->keepInTable = 7;
        firstCurve()->spareCounts[1] = 7;
    }
    static bool loadSetsKept() { return firstGenerated() && firstGenerated()->keepInTable == 7; }
    static bool curvesKept() { return firstCurve() && firstCurve()->spareCounts[1] == 7; }
    static Curve* firstCurve() {
        for (int32_t i = 0; i < modelTables.curveCount; ++i)
            if (modelTables.curveTable[i]) return modelTables.curveTable[i];
        return nullptr;
    }
};

bool anyDeadWeightSet() {
    for (int16_t i = 0; i < attributeSetTables.loadSetCount; ++i)
        if (attributeSetTables.loadSetTable[i] && attributeSetTables.loadSetTable[i]->loadClass == loadClassDeadWeight)
            return true;
    return false;
}

// O.K. without a change keeps the house, its load sets and its solution; a changed wind
// speed, wind direction, gust time or dead weight rebuilds the load sets alone and leaves
// the model unsolved; a changed support remakes the house on its underground rafters;
// Cancel after edits on both pages puts back every value.
TEST_F(MultiSpanBar, TheGeneralSettingSheetRebuildsWhatItsChangesTouch) {
    windSpeed = 30, deadWeightOn = 1, windLoadOn = 1;
    regenerateGreenhouseModel(0);   // the file holds the definition alone: the house built
    const double speed = windSpeed, direction = windDirection, gust1 = gustTimes[1];
    const uint8_t dead = deadWeightOn, gust = suddenGustOn;
    const int16_t support = groundSupportKind, region = regionIndex, subzone = subzoneIndex;
    char faster[32], turned[32];
    std::snprintf(faster, sizeof faster, "%g", speed + 0.5);
    std::snprintf(turned, sizeof turned, "%g", direction + 30);
    struct Case {
        const char* name;
        int16_t ground;
        std::string windSpeed, gustTime, direction;
        bool deadWeight, gustClick;
        int16_t button;
        bool loadsRebuilt, houseRemade;
    } const cases[] = {
        {"O.K. without a change", 0, "", "", "", false, false, itemOk, false, false},
        {"wind speed + 0.5", 0, faster, "", "", false, false, itemOk, true, false},
        {"wind direction", 0, "", "", turned, false, false, itemOk, true, false},
        {"gust and its time", 0, "", "2.5", "", false, true, itemOk, true, false},
        {"dead weight off", 0, "", "", "", true, false, itemOk, true, false},
        {"hinged support", groundHingedItem, "", "", "", false, false, itemOk, true, true},
        {"every page, Cancel", groundSolidItem, faster, "2.5", turned, true, true, itemCancel, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case from the state the test began with.
        windSpeed = speed, windDirection = direction, gustTimes[1] = gust1, deadWeightOn = dead, suddenGustOn = gust;
        groundSupportKind = support;
        computeGreenhouseLoadSets();
        ASSERT_TRUE(StaleMarks::firstGenerated());
        ASSERT_TRUE(StaleMarks::firstCurve());
        StaleMarks::set();
        analysisSetup.solutionState = 2;
        modelFileState.modelModifiedFlag = 0;
        SheetAnswer::groundRadio = c.ground, SheetAnswer::button = c.button;
        SheetAnswer::windSpeedText = c.windSpeed, SheetAnswer::gustTimeText = c.gustTime;
        SheetAnswer::directionText = c.direction;
        SheetAnswer::deadWeightClick = c.deadWeight, SheetAnswer::gustClick = c.gustClick;
        const int opened = SheetAnswer::opened;
        setModalDialogObserver(SheetAnswer::answer);
        ASSERT_TRUE(pressDialogItem(definitionBar, basicSettingItem));
        ASSERT_TRUE(pumpUntil([] { return !generalSettingSheet.open; }, 10000));
        setModalDialogObserver(nullptr);
        ASSERT_EQ(SheetAnswer::opened, opened + 1);
        EXPECT_EQ(StaleMarks::loadSetsKept(), !c.loadsRebuilt) << "load sets";
        EXPECT_EQ(StaleMarks::curvesKept(), !c.houseRemade) << "house";
        const bool changed = c.loadsRebuilt || c.houseRemade;
        EXPECT_EQ(analysisSetup.solutionState, changed ? 1 : 2);
        EXPECT_EQ(modelFileState.modelModifiedFlag, changed ? 1 : 0);
        if (c.button == itemCancel) {
            EXPECT_EQ(windSpeed, speed);
            EXPECT_EQ(windDirection, direction);
            EXPECT_EQ(gustTimes[1], gust1);
            EXPECT_EQ(deadWeightOn, dead);
            EXPECT_EQ(suddenGustOn, gust);
            EXPECT_EQ(groundSupportKind, support);
            EXPECT_EQ(regionIndex, region);
            EXPECT_EQ(subzoneIndex, subzone);
        }
        if (c.deadWeight && c.button == itemOk) EXPECT_FALSE(anyDeadWeightSet());
        if (!c.windSpeed.empty() && c.button == itemOk) EXPECT_DOUBLE_EQ(windSpeed, speed + 0.5);
    }
    windSpeed = speed, windDirection = direction, gustTimes[1] = gust1, deadWeightOn = dead, suddenGustOn = gust;
    groundSupportKind = support;
}

// The bracer rule by hand: on a wall 3.0 high a bracer may be 3.0 long (within the
// tolerance), and its middle must leave half its length free below and above.
TEST(BracerPlacement, TheWallHeightBoundsTheLengthAndTheMedian) {
    const double side = greenhouseDefinition.sideHeight, tolerance = generalSettingSheet.additions.placementTolerance;
    const int16_t unit = houseSetup.lengthUnit;
    greenhouseDefinition.sideHeight = 3.0, generalSettingSheet.additions.placementTolerance = 0.01;
    double limit = 0;
    EXPECT_TRUE(checkBracerLength(3.005, &limit));
    EXPECT_FALSE(checkBracerLength(3.5, &limit));
    EXPECT_DOUBLE_EQ(limit, 3.0);
    EXPECT_FALSE(checkBracerLength(0, &limit));
    struct Case {
        double length, median;
        bool fits;
        double revised, applied;
    } const cases[] = {
        {2.0, 1.5, true, 0, 0},   {2.0, 1.0, true, 0, 0},   {2.0, 0.5, false, 0, 1.0},
        {2.0, 2.8, false, 0, 2.0}, {1.0, 2.5, true, 0, 0},  {3.4, 1.7, false, 3.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " at " << c.median);
        double revised = -1, applied = -1;
        EXPECT_EQ(fitBracerPlacement(c.length, c.median, &revised, &applied), c.fits);
        EXPECT_DOUBLE_EQ(revised, c.revised);
        EXPECT_DOUBLE_EQ(applied, c.applied);
    }
    const char* const units[] = {"(m)", "(cm)", "(mm)"};
    for (int16_t u = 0; u < 3; ++u) {
        char text[8] = "keep";
        houseSetup.lengthUnit = u;
        formatLengthUnitText(text);
        EXPECT_STREQ(text, units[u]);
    }
    char text[8] = "keep";
    houseSetup.lengthUnit = 3;
    formatLengthUnitText(text);
    EXPECT_STREQ(text, "keep");
    // Stresses and unit weights are newtons over the length unit squared and cubed; areas
    // and volumes the unit squared and cubed, weights in kilograms.
    const struct {
        int16_t unit, kind;
        const char* text;
    } pictures[] = {
        {0, unitPictureStress, "(N/m²)"},      {1, unitPictureStress, "(N/cm²)"},  {2, unitPictureStress, "(N/mm²)"},
        {0, unitPictureUnitWeight, "(N/m³)"},  {2, unitPictureUnitWeight, "(N/mm³)"}, {1, unitPictureAngle, "(°)"},
        {1, unitPictureLength, "(cm)"},        {0, unitPictureArea, "(m²)"},       {2, unitPictureVolume, "(mm³)"},
        {1, unitPictureWeight, "(kg)"},        {1, unitPictureRatio, "(%)"},       {0, 9, ""},
        {3, unitPictureStress, ""},
    };
    for (const auto& p : pictures) {
        houseSetup.lengthUnit = p.unit;
        EXPECT_EQ(unitPictureText(p.kind), p.text) << p.unit << " " << p.kind;
    }
    houseSetup.lengthUnit = unit;
    greenhouseDefinition.sideHeight = side, generalSettingSheet.additions.placementTolerance = tolerance;
}

// The frame-addition pages of the sheet as a user answers them: a step per page, then
// O.K. or Cancel.
struct AdditionPagesAnswer {
    static inline std::function<void(WindowRef)> steps;
    static inline int16_t button = itemOk;
    static void answer(WindowRef sheet, uint16_t number) {
        if (number != propertySheetTemplate) return;
        activateWindowForInput(sheet);
        pumpFor(100);
        if (steps) steps(sheet);
        pumpFor(50);
        clickDialogItem(sheet, button);
    }
    static void run() {
        setModalDialogObserver(answer);
        ASSERT_TRUE(pressDialogItem(definitionBar, basicSettingItem));
        ASSERT_TRUE(pumpUntil([] { return !generalSettingSheet.open; }, 10000));
        setModalDialogObserver(nullptr);
    }
};

bool enabled(WindowRef page, int16_t item) { return isWindowEnabled(getDialogItem(page, item)); }
bool shown(WindowRef page, int16_t item) { return isWindowVisible(getDialogItem(page, item)); }

// A bracer longer than the side wall is kept out: the page shows the limit in the length
// unit and O.K. tells that the length is too long; a median that leaves no room is shown
// the median that would fit and is not stored either.
TEST_F(MultiSpanBar, TheBracerPageRefusesALengthPastTheWallAndShowsTheLimit) {
    houseSetup.lengthUnit = 0;
    def().sideHeight = 3.0, def().sideBracerOn = 1, def().bracerLength = 2.0, def().bracerMedianHeight = 1.5;
    generalSettingSheet.additions.placementTolerance = 0.01;
    std::string lengthNote, limitNote, medianNote;
    AdditionPagesAnswer::button = itemOk;
    AdditionPagesAnswer::steps = [&](WindowRef sheet) {
        WindowRef page = choosePropertySheetPage(sheet, 3);
        ASSERT_TRUE(page);
        pumpFor(50);
        EXPECT_EQ(itemText(page, bracerLengthItem), "2");
        typeIntoDialogItem(page, bracerLengthItem, "3.5");
        pumpFor(50);
        lengthNote = itemText(page, bracerLengthNoteItem), limitNote = itemText(page, bracerMedianNoteItem);
        EXPECT_TRUE(shown(page, bracerLengthNoteItem));
        EXPECT_TRUE(shown(page, bracerMedianNoteItem));
        saveScreenshot(sheet, "greenhouse-bracer-limit");
        typeIntoDialogItem(page, bracerMedianItem, "0.5");
        pumpFor(50);
        medianNote = itemText(page, bracerMedianNoteItem);
        EXPECT_FALSE(shown(page, bracerLengthNoteItem));
    };
    const size_t told = boxes->boxes().size();
    AdditionPagesAnswer::run();
    EXPECT_EQ(lengthNote, "Exceeds the acceptable limit.");
    EXPECT_EQ(limitNote, "Acceptable limit=3(m)");
    EXPECT_EQ(medianNote, "Applied median=1(m)");
    EXPECT_DOUBLE_EQ(def().bracerLength, 2.0);
    EXPECT_DOUBLE_EQ(def().bracerMedianHeight, 1.5);
    bool tooLong = false;
    for (size_t i = told; i < boxes->boxes().size(); ++i)
        tooLong = tooLong || boxes->boxes()[i].text == "The bracer length  is too long.";
    EXPECT_TRUE(tooLong);

    // In centimetres the limit carries that unit; without the bracer its items grey.
    houseSetup.lengthUnit = 1;
    def().sideHeight = 300, def().bracerLength = 200, def().bracerMedianHeight = 150;
    bool greyed = false, notesHidden = false;
    AdditionPagesAnswer::button = itemCancel;
    AdditionPagesAnswer::steps = [&](WindowRef sheet) {
        WindowRef page = choosePropertySheetPage(sheet, 3);
        ASSERT_TRUE(page);
        pumpFor(50);
        typeIntoDialogItem(page, bracerLengthItem, "320");
        pumpFor(50);
        limitNote = itemText(page, bracerMedianNoteItem);
        pressDialogItem(page, bracerWithoutItem);
        pumpFor(50);
        greyed = !enabled(page, bracerLengthItem) && !enabled(page, bracerMedianItem) && !enabled(page, 16) &&
                 !enabled(page, bracerToleranceItem) && enabled(page, bracerWithItem);
        notesHidden = !shown(page, bracerLengthNoteItem) && !shown(page, bracerMedianNoteItem);
    };
    AdditionPagesAnswer::run();
    EXPECT_EQ(limitNote, "Acceptable limit=300(cm)");
    EXPECT_TRUE(greyed);
    EXPECT_TRUE(notesHidden);
    EXPECT_EQ(def().sideBracerOn, 1) << "Cancel";
    houseSetup.lengthUnit = 0;
    AdditionPagesAnswer::steps = nullptr;
}

// A program just started shows its four shade curtains off at 0.8 m on the curtain page.
TEST_F(MultiSpanBar, TheShadeCurtainPageOfAFreshStartShowsTheCurtainsOffAtTheirDefaultWidth) {
    std::vector<std::string> widths;
    std::vector<bool> checked;
    AdditionPagesAnswer::button = itemCancel;
    AdditionPagesAnswer::steps = [&](WindowRef sheet) {
        WindowRef curtains = choosePropertySheetPage(sheet, 5);
        ASSERT_TRUE(curtains);
        pumpFor(50);
        for (int16_t k = 0; k < 4; ++k) {
            widths.push_back(itemText(curtains, (int16_t)(shadeCurtainWidthFirstItem + k)));
            checked.push_back(isCheckBoxChecked(curtains, (int16_t)(shadeCurtainFirstItem + k)));
        }
        saveScreenshot(sheet, "greenhouse-shade-curtain-defaults");
    };
    AdditionPagesAnswer::run();
    AdditionPagesAnswer::steps = nullptr;
    EXPECT_EQ(widths, std::vector<std::string>(4, "0.8"));
    EXPECT_EQ(checked, std::vector<bool>(4, false));
}

// Pages 3 to 6: the items each choice greys, Cancel after edits on every page puts every
// field back, and O.K. on an added member remakes the house and leaves it unsolved.
TEST_F(MultiSpanBar, TheFrameAdditionPagesGreyWhatTheirChoicesExcludeAndCancelPutsAllBack) {
    regenerateGreenhouseModel(0);
    houseSetup.lengthUnit = 0;
    def().additionalColumnCount = 0, def().additionalColumnInterval = 1, def().entranceKind = 2;
    def().sideBracerOn = 0, def().bracerInterval = 1, def().bracerCrossBar = 0, def().retainGateColumns = 0;
    def().entranceWidth[1] = 2.0;
    shadeCurtainsAndCrops.curtainOn[0] = 0, shadeCurtainsAndCrops.curtainWidth[0] = 1.0;
    generalSettingSheet.additions.placementTolerance = 0.01, generalSettingSheet.additions.columnsAtEnds = 0;
    const GreenhouseDefinition before = def();
    struct Greying {
        bool noneGreysAll, oneGreysL1AndL2, threeGreysL2Only, frontOnlyGreysRear, withoutGreysSizes;
    } g{};
    AdditionPagesAnswer::button = itemCancel;
    AdditionPagesAnswer::steps = [&](WindowRef sheet) {
        WindowRef columns = choosePropertySheetPage(sheet, 2);
        ASSERT_TRUE(columns);
        pumpFor(50);
        g.noneGreysAll = !enabled(columns, 11) && !enabled(columns, columnL1Item) && !enabled(columns, 30) &&
                         !enabled(columns, columnToleranceItem) && enabled(columns, columnCountFirstItem);
        pressDialogItem(columns, columnCountFirstItem + 1);
        g.oneGreysL1AndL2 = enabled(columns, 11) && !enabled(columns, columnL1Item) && !enabled(columns, columnL2Item);
        pressDialogItem(columns, columnCountFirstItem + 3);
        g.threeGreysL2Only = enabled(columns, columnL1Item) && !enabled(columns, columnL2Item);
        pressDialogItem(columns, 16);
        pressDialogItem(columns, 31);
        typeIntoDialogItem(columns, columnL1Item, "1.25");
        typeIntoDialogItem(columns, columnToleranceItem, "0.05");
        WindowRef bracer = choosePropertySheetPage(sheet, 3);
        ASSERT_TRUE(bracer);
        pumpFor(50);
        pressDialogItem(bracer, bracerWithItem);
        pressDialogItem(bracer, 21);
        pressDialogItem(bracer, bracerCrossBarItem);
        WindowRef entrance = choosePropertySheetPage(sheet, 4);
        ASSERT_TRUE(entrance);
        pumpFor(50);
        typeIntoDialogItem(entrance, entranceRearWidthItem, "3.5");
        pressDialogItem(entrance, entranceKindFirstItem + 1);
        g.frontOnlyGreysRear = enabled(entrance, entranceFrontWidthItem) && !enabled(entrance, entranceRearWidthItem) &&
                               !enabled(entrance, entranceRearHeightItem);
        pressDialogItem(entrance, entranceKindFirstItem);
        g.withoutGreysSizes = !enabled(entrance, entranceFrontWidthItem) && !enabled(entrance, entranceRearHeightItem) &&
                              enabled(entrance, retainGateColumnsItem) && enabled(entrance, entranceKindFirstItem + 2);
        pressDialogItem(entrance, retainGateColumnsItem);
        WindowRef curtains = choosePropertySheetPage(sheet, 5);
        ASSERT_TRUE(curtains);
        pumpFor(50);
        pressDialogItem(curtains, shadeCurtainFirstItem);
        typeIntoDialogItem(curtains, shadeCurtainWidthFirstItem, "1.8");
        saveScreenshot(sheet, "greenhouse-shade-curtain-page");
        pumpFor(50);
        // Every edit reached the definition while the sheet stands.
        EXPECT_EQ(def().additionalColumnCount, 3);
        EXPECT_EQ(def().additionalColumnInterval, 6);
        EXPECT_DOUBLE_EQ(def().additionalColumnL1, 1.25);
        EXPECT_DOUBLE_EQ(generalSettingSheet.additions.placementTolerance, 0.05);
        EXPECT_EQ(generalSettingSheet.additions.columnsAtEnds, 1);
        EXPECT_EQ(def().sideBracerOn, 1);
        EXPECT_EQ(def().bracerInterval, 6);
        EXPECT_EQ(def().bracerCrossBar, 1);
        EXPECT_EQ(def().entranceKind, 0);
        EXPECT_DOUBLE_EQ(def().entranceWidth[1], 3.5);
        EXPECT_EQ(def().retainGateColumns, 1);
        EXPECT_EQ(shadeCurtainsAndCrops.curtainOn[0], 1);
        EXPECT_DOUBLE_EQ(shadeCurtainsAndCrops.curtainWidth[0], 1.8);
    };
    AdditionPagesAnswer::run();
    EXPECT_TRUE(g.noneGreysAll);
    EXPECT_TRUE(g.oneGreysL1AndL2);
    EXPECT_TRUE(g.threeGreysL2Only);
    EXPECT_TRUE(g.frontOnlyGreysRear);
    EXPECT_TRUE(g.withoutGreysSizes);
    EXPECT_EQ(def().additionalColumnCount, before.additionalColumnCount);
    EXPECT_EQ(def().additionalColumnInterval, before.additionalColumnInterval);
    EXPECT_EQ(def().additionalColumnL1, before.additionalColumnL1);
    EXPECT_EQ(generalSettingSheet.additions.placementTolerance, 0.01);
    EXPECT_EQ(generalSettingSheet.additions.columnsAtEnds, 0);
    EXPECT_EQ(def().sideBracerOn, 0);
    EXPECT_EQ(def().bracerInterval, 1);
    EXPECT_EQ(def().bracerCrossBar, 0);
    EXPECT_EQ(def().entranceKind, 2);
    EXPECT_EQ(def().entranceWidth[1], 2.0);
    EXPECT_EQ(def().retainGateColumns, 0);
    EXPECT_EQ(shadeCurtainsAndCrops.curtainOn[0], 0);
    EXPECT_EQ(shadeCurtainsAndCrops.curtainWidth[0], 1.0);

    // An interval of 6 kept by O.K. shows radio 6 when the page opens again; the added
    // columns remake the house (a fresh first curve) and leave it unsolved.
    StaleMarks::set();
    analysisSetup.solutionState = 2;
    modelFileState.modelModifiedFlag = 0;
    AdditionPagesAnswer::button = itemOk;
    AdditionPagesAnswer::steps = [](WindowRef sheet) {
        WindowRef columns = choosePropertySheetPage(sheet, 2);
        ASSERT_TRUE(columns);
        pumpFor(50);
        pressDialogItem(columns, columnCountFirstItem + 2);
        pressDialogItem(columns, 16);
    };
    AdditionPagesAnswer::run();
    EXPECT_EQ(def().additionalColumnCount, 2);
    EXPECT_FALSE(StaleMarks::curvesKept());
    EXPECT_EQ(analysisSetup.solutionState, 1);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    bool sixChecked = false;
    AdditionPagesAnswer::button = itemCancel;
    AdditionPagesAnswer::steps = [&](WindowRef sheet) {
        WindowRef columns = choosePropertySheetPage(sheet, 2);
        ASSERT_TRUE(columns);
        pumpFor(50);
        sixChecked = isCheckBoxChecked(columns, 16) && !isCheckBoxChecked(columns, 11);
    };
    AdditionPagesAnswer::run();
    EXPECT_TRUE(sixChecked);
    AdditionPagesAnswer::steps = nullptr;
}

// A front entrance chosen on its page and O.K.: the house is remade with the entrance in
// the middle span of the front wall (ten members under the last truss's lower chord, its
// risers ending on the chord at 2.55) and the front and back columns kept at the third
// points of every other end truss (two spans in front, three behind), each one line element
// on the ground's supports.
TEST_F(MultiSpanBar, AnEntranceChosenOnItsPageStandsInTheFrontWallOfTheMiddleSpan) {
    regenerateGreenhouseModel(0);
    houseSetup.lengthUnit = 0;
    def().entranceKind = 0, def().retainGateColumns = 1;
    AdditionPagesAnswer::button = itemOk;
    AdditionPagesAnswer::steps = [](WindowRef sheet) {
        WindowRef entrance = choosePropertySheetPage(sheet, 4);
        ASSERT_TRUE(entrance);
        pumpFor(50);
        pressDialogItem(entrance, entranceKindFirstItem + 1);
        typeIntoDialogItem(entrance, entranceFrontWidthItem, "2");
        typeIntoDialogItem(entrance, entranceFrontHeightItem, "1.5");
        saveScreenshot(sheet, "greenhouse-entrance-page-front-only");
    };
    AdditionPagesAnswer::run();
    AdditionPagesAnswer::steps = nullptr;
    ASSERT_EQ(def().entranceKind, 1);
    const GreenhouseFrameLists& f = greenhouseFrames;
    const SecondaryMembers& m = f.secondary;
    ASSERT_EQ(m.endWallSlots.size(), 6u);
    for (size_t slot = 0; slot < 6; ++slot) EXPECT_EQ(m.endWallSlots[slot].size(), slot == 1 ? 10u : 0u) << slot;
    const std::vector<Curve*>& gate = m.endWallSlots[1];
    const Curve* chord = f.framed.lowerChords[1].back();
    const double chordY = chord->endPoints[0]->coordinates[1], z = chord->endPoints[0]->coordinates[2];
    EXPECT_NEAR(chordY, 2.55, 1e-9);
    const double centre = (chord->endPoints[0]->coordinates[0] + chord->endPoints[1]->coordinates[0]) / 2;
    for (int16_t k : {entranceMiddleRiser, entranceLeftRiser, entranceRightRiser}) {
        const Curve* riser = gate[(size_t)k];
        EXPECT_NEAR(riser->endPoints[1]->coordinates[1], chordY, 1e-9);
        EXPECT_TRUE(std::find(chord->nodes, chord->nodes + chord->nodeCount, riser->nodes[1]) !=
                    chord->nodes + chord->nodeCount);
    }
    EXPECT_NEAR(gate[entranceLintel]->endPoints[0]->coordinates[0], centre - 1.0, 1e-9);
    EXPECT_NEAR(gate[entranceLintel]->endPoints[0]->coordinates[2], z, 1e-9);
    EXPECT_EQ(m.frontBackColumns.size(), 10u);
    for (const Curve* c : m.frontBackColumns) {
        EXPECT_EQ(c->lineElementCount, 1);
        EXPECT_NE(c->nodes[0]->boundarySet, nullptr);
        EXPECT_NEAR(c->endPoints[1]->coordinates[1], chordY, 1e-9);
    }
    for (const Curve* c : gate) EXPECT_NE(c->lineElements[0]->propertySet, nullptr);
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "greenhouse-framed-house-front-entrance");
}

// The ground page's soil values and its two calculators as a user reaches them: the soil
// dialog opens on the class nearest to the values and writes the chosen class into the
// page; the pull-out dialog works the resistance out as its inputs are typed.
struct GroundDialogsAnswer {
    static inline std::string chosenRadioText, sillyRow, poisson, resultShown, afterSoil[5], resistanceOnPage;
    static inline std::string secondLabel;
    static inline int16_t sheetButton = itemCancel, pullOutButton = itemOk;
    static void answer(WindowRef window, uint16_t number) {
        if (number == soilTypeDialog) {
            pumpFor(50);
            for (int16_t r = 0; r < soilClassCount; ++r)
                if (isCheckBoxChecked(window, soilClassFirstItem + r)) chosenRadioText = itemText(window, soilClassFirstItem + r);
            sillyRow = itemText(window, soilValueFirstItem + 30 + 4);   // its bearing capacity
            poisson = itemText(window, soilValueFirstItem + 30 + 1);
            saveScreenshot(window, "greenhouse-soil-type-dialog");
            pressDialogItem(window, soilClassFirstItem + 2);   // "Loose sand"
            clickDialogItem(window, itemOk);
            return;
        }
        if (number == pullOutDialog) {
            pumpFor(50);
            typeIntoDialogItem(window, pullOutAdhesionItem, "0");
            typeIntoDialogItem(window, pullOutCoefficientItem, "1.8");
            typeIntoDialogItem(window, pullOutFrictionAngleItem, "30");
            pumpFor(50);
            resultShown = itemText(window, pullOutResultItem);
            saveScreenshot(window, "greenhouse-pull-out-dialog");
            clickDialogItem(window, pullOutButton);
            return;
        }
        if (number != propertySheetTemplate) return;
        activateWindowForInput(window);
        pumpFor(100);
        WindowRef page = getPropertySheetPage(window, 0);
        if (page) {
            secondLabel = itemText(page, 12);
            pressDialogItem(page, soilTypeButtonItem);
            pumpFor(50);
            const int16_t items[5] = {groundElasticModulusItem, groundSecondValueItem, groundCohesionItem,
                                      groundFrictionAngleItem, groundUnitWeightItem};
            for (int k = 0; k < 5; ++k) afterSoil[k] = itemText(page, items[k]);
            typeIntoDialogItem(page, groundUnitWeightItem, "16000");
            pressDialogItem(page, pullOutButtonItem);
            pumpFor(50);
            resistanceOnPage = itemText(page, pullOutResistanceItem);
            saveScreenshot(window, "greenhouse-ground-page-values");
        }
        clickDialogItem(window, sheetButton);
    }
};

TEST_F(MultiSpanBar, TheGroundPagesSoilAndPullOutDialogsFillItsValues) {
    regenerateGreenhouseModel(0);
    GreenhouseDefinition& d = def();
    groundSupportKind = groundSprings;
    d.groundElasticModulus = 50000, d.groundPoissonRatio = 0.1, d.groundCohesion = 20000, d.groundFrictionAngle = 35;
    d.groundSpringValue = 250000, d.undergroundRafterDepth = 0.5, d.pullOutResistance = 1200;
    generalSettingSheet.soil.groundUnitWeight = 17000;
    generalSettingSheet.soil.pullOutAdhesion = generalSettingSheet.soil.pullOutCoefficient = generalSettingSheet.soil.pullOutFrictionAngle = 0;
    const GreenhouseDefinition before = d;
    StaleMarks::set();
    setModalDialogObserver(GroundDialogsAnswer::answer);
    ASSERT_TRUE(pressDialogItem(definitionBar, basicSettingItem));
    ASSERT_TRUE(pumpUntil([] { return !generalSettingSheet.open; }, 10000));
    setModalDialogObserver(nullptr);
    EXPECT_EQ(GroundDialogsAnswer::secondLabel, "Bearing stress coeff.");
    // Sum for "Silty sand" 3.53 by hand; every sand adds the whole cohesion of 20000.
    EXPECT_EQ(GroundDialogsAnswer::chosenRadioText, "Silty sand");
    EXPECT_EQ(GroundDialogsAnswer::sillyRow, "  150000");
    EXPECT_EQ(GroundDialogsAnswer::poisson, "0.10");
    const char* const looseSand[5] = {"20000", "200000", "0", "30", "15000"};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(GroundDialogsAnswer::afterSoil[k], looseSand[k]) << k;
    // R = 30 x 0.017453292 x 0.5 x 0.5 x 16000 x 1.8 = 3769.9, shown in whole hundreds.
    EXPECT_EQ(GroundDialogsAnswer::resultShown, "3700");
    EXPECT_EQ(GroundDialogsAnswer::resistanceOnPage, "3700");
    // Cancel on the sheet puts every ground value and the pull-out inputs back.
    EXPECT_EQ(d.groundElasticModulus, before.groundElasticModulus);
    EXPECT_EQ(d.groundCohesion, before.groundCohesion);
    EXPECT_EQ(d.groundFrictionAngle, before.groundFrictionAngle);
    EXPECT_EQ(d.groundSpringValue, before.groundSpringValue);
    EXPECT_EQ(d.pullOutResistance, 1200);
    EXPECT_EQ(generalSettingSheet.soil.groundUnitWeight, 17000);
    EXPECT_EQ(generalSettingSheet.soil.pullOutCoefficient, 0);
    EXPECT_TRUE(StaleMarks::curvesKept());

    // O.K. keeps the loose sand and the resistance, and remakes the house on that ground.
    GroundDialogsAnswer::sheetButton = itemOk;
    setModalDialogObserver(GroundDialogsAnswer::answer);
    ASSERT_TRUE(pressDialogItem(definitionBar, basicSettingItem));
    ASSERT_TRUE(pumpUntil([] { return !generalSettingSheet.open; }, 10000));
    setModalDialogObserver(nullptr);
    GroundDialogsAnswer::sheetButton = itemCancel;
    EXPECT_EQ(d.groundElasticModulus, 20000);
    EXPECT_EQ(d.groundSpringValue, 200000);
    EXPECT_EQ(d.pullOutResistance, 3700);
    EXPECT_EQ(generalSettingSheet.soil.groundUnitWeight, 16000);
    EXPECT_FALSE(StaleMarks::curvesKept());
    EXPECT_EQ(analysisSetup.solutionState, 1);
    groundSupportKind = groundFixed;
    generalSettingSheet.soil.groundUnitWeight = 17000;
}

// The ground page as the user works it: with fixed feet the underground rafter may be
// left out and the pedestal, depth and pull-out items are shut; "Hinged" and an elastic
// ground put the rafter in. The solid ground shows its depth list and, with the pedestal
// checked, the pedestal's values; the purlin's depth list opens with its check and its
// "?" shows the depth picture. Cancel puts every value back; O.K. remakes the house with
// the underground purlin at 6 / (7 + 1) of the rafter's 0.8 depth.
struct GroundItemsAnswer {
    static inline int16_t button = itemCancel;
    static inline int pictures = 0;
    static inline std::vector<std::string> faults;
    static void expect(bool ok, const char* what) {
        if (!ok) faults.push_back(what);
    }
    static bool open(WindowRef page, int16_t item) { return isWindowEnabled(getDialogItem(page, item)); }
    static bool shown(WindowRef page, int16_t item) { return isWindowVisible(getDialogItem(page, item)); }
    static void answer(WindowRef window, uint16_t number) {
        if (number == purlinDepthPictureDialog) {
            ++pictures;
            pumpFor(50);
            clickDialogItem(window, itemOk);
            return;
        }
        if (number != propertySheetTemplate) return;
        activateWindowForInput(window);
        pumpFor(100);
        WindowRef page = getPropertySheetPage(window, 0);
        const GreenhouseDefinition& d = def();
        expect(page != nullptr, "the ground page");
        if (page) {
            expect(isCheckBoxChecked(page, undergroundWithoutItem) && open(page, undergroundWithoutItem), "fixed: Without");
            expect(!open(page, rafterDepthItem) && !shown(page, 32), "fixed: no rafter depth");
            expect(!shown(page, 11) && !shown(page, 14) && !shown(page, 17) && !shown(page, 20) && !shown(page, 23),
                   "fixed: no soil units");
            expect(!open(page, pedestalCheckItem) && !shown(page, groundModelDepthListItem) &&
                       !shown(page, pullOutResistanceItem),
                   "fixed: pedestal, depth and pull-out shut");
            pressDialogItem(page, groundHingedItem);
            pumpFor(50);
            expect(d.undergroundRafterOn == 1 && isCheckBoxChecked(page, undergroundWithItem), "hinged: With");
            expect(open(page, undergroundWithoutItem) && open(page, rafterDepthItem), "hinged: rafter open");
            pressDialogItem(page, groundSpringsItem);
            pumpFor(50);
            expect(!open(page, undergroundWithoutItem), "springs: Without shut");
            expect(shown(page, pullOutResistanceItem) && !shown(page, groundModelDepthListItem), "springs: pull-out");
            expect(shown(page, 11) && shown(page, 14) && shown(page, 17) && shown(page, 20) && shown(page, 23) &&
                       shown(page, 65),
                   "springs: the soil units");
            expect(itemText(page, 11) == "(N/m²)" && itemText(page, 14) == "(N/m²)" && itemText(page, 17) == "(N/m²)" &&
                       itemText(page, 65) == "(N/m²)",
                   "springs: stresses in N/m²");
            expect(itemText(page, 20) == "(°)" && itemText(page, 23) == "(N/m³)", "springs: degrees and N/m³");
            saveScreenshot(window, "greenhouse-ground-page-spring-units");
            pressDialogItem(page, groundSolidItem);
            pumpFor(50);
            expect(itemText(page, 12) == "Poison's Ratio" || itemText(page, 12) == "포아슨 비", "solid: label 12");
            expect(itemText(page, groundSecondValueItem) == "0.1", "solid: its Poisson's ratio");
            expect(d.groundSpringValue == 250000, "the spring value kept");
            expect(shown(page, groundModelDepthListItem) && !shown(page, pullOutResistanceItem), "solid: depth list");
            expect(shown(page, 11) && !shown(page, 14) && !shown(page, 65), "solid: no unit for the Poisson's ratio");
            expect(!shown(page, 43) && !shown(page, 48), "solid: no pedestal units");
            expect(open(page, pedestalCheckItem) && !open(page, pedestalDiameterItem), "solid: pedestal shut");
            pressDialogItem(page, pedestalCheckItem);
            pumpFor(50);
            expect(d.concretePedestalOn == 1 && open(page, pedestalDiameterItem) && shown(page, 54), "pedestal open");
            expect(shown(page, 43) && shown(page, 48) && itemText(page, 43) == "(N/m²)" &&
                       itemText(page, 48) == "(N/m³)" && itemText(page, 54) == "(m)",
                   "pedestal units");
            expect(!open(page, purlinDepthListItem) && !shown(page, purlinDepthPictureButton), "purlin depth shut");
            pressDialogItem(page, undergroundPurlinCheckItem);
            pumpFor(50);
            expect(d.undergroundPurlinOn == 1 && open(page, purlinDepthListItem) && shown(page, purlinDepthPictureButton),
                   "purlin depth open");
            expect(getControlStringCount(getDialogItem(page, purlinDepthListItem)) == 8, "purlin depths 1 to 8");
            expect(getControlStringCount(getDialogItem(page, pedestalTopListItem)) == 8, "top depths 0 to 7");
            chooseComboEntryByKeys(page, purlinDepthListItem, "6");
            chooseComboEntryByKeys(page, pedestalTopListItem, "7");
            chooseComboEntryByKeys(page, groundModelDepthListItem, "4");
            typeIntoDialogItem(page, rafterDepthItem, "0.8");
            typeIntoDialogItem(page, pedestalDiameterItem, "0.2");
            pressDialogItem(page, pedestalSquareItem);
            pumpFor(100);
            expect(d.undergroundPurlinPosition == 6 && d.pedestalTopPosition == 7 && d.groundModelDepthFactor == 4,
                   "the lists store the shown numbers");
            expect(d.undergroundRafterDepth == 0.8 && d.pedestalDiameter == 0.2 && d.pedestalCircular == 0, "typed values");
            clickDialogItem(page, purlinDepthPictureButton);
            pumpFor(100);
            saveScreenshot(window, "greenhouse-ground-page-solid-ground");
        }
        clickDialogItem(window, button);
    }
};

TEST_F(MultiSpanBar, TheGroundPageOpensWhatItsSupportAllowsAndCancelPutsItAllBack) {
    regenerateGreenhouseModel(0);
    GreenhouseDefinition& d = def();
    groundSupportKind = groundFixed;
    d.undergroundRafterOn = 0, d.undergroundPurlinOn = 0, d.concretePedestalOn = 0, d.pedestalCircular = 1;
    const GreenhouseDefinition before = d;
    StaleMarks::set();
    for (int16_t button : {itemCancel, itemOk}) {
        SCOPED_TRACE(button == itemOk ? "O.K." : "Cancel");
        GroundItemsAnswer::button = button, GroundItemsAnswer::pictures = 0, GroundItemsAnswer::faults.clear();
        setModalDialogObserver(GroundItemsAnswer::answer);
        ASSERT_TRUE(pressDialogItem(definitionBar, basicSettingItem));
        ASSERT_TRUE(pumpUntil([] { return !generalSettingSheet.open; }, 10000));
        setModalDialogObserver(nullptr);
        for (const std::string& f : GroundItemsAnswer::faults) ADD_FAILURE() << f;
        EXPECT_EQ(GroundItemsAnswer::pictures, 1) << "the purlin depth picture";
        if (button == itemCancel) {
            EXPECT_EQ(groundSupportKind, groundFixed);
            EXPECT_EQ(d.undergroundRafterOn, 0);
            EXPECT_EQ(d.undergroundPurlinOn, 0);
            EXPECT_EQ(d.concretePedestalOn, 0);
            EXPECT_EQ(d.pedestalCircular, 1);
            EXPECT_EQ(d.undergroundPurlinPosition, before.undergroundPurlinPosition);
            EXPECT_EQ(d.pedestalTopPosition, before.pedestalTopPosition);
            EXPECT_EQ(d.groundModelDepthFactor, before.groundModelDepthFactor);
            EXPECT_EQ(d.undergroundRafterDepth, before.undergroundRafterDepth);
            EXPECT_EQ(d.pedestalDiameter, before.pedestalDiameter);
            EXPECT_TRUE(StaleMarks::curvesKept());
        } else {
            EXPECT_EQ(groundSupportKind, groundSolidModel);
            EXPECT_FALSE(StaleMarks::curvesKept());
            const Curve* purlin = greenhouseFrames.framed.undergroundPurlins[0];
            ASSERT_NE(purlin, nullptr);
            EXPECT_NEAR(purlin->endPoints[0]->coordinates[1], -6.0 / 8.0 * 0.8, 1e-12);
            EXPECT_NEAR(purlin->endPoints[1]->coordinates[1], -0.6, 1e-12);
        }
    }
    groundSupportKind = groundFixed;
}

// The Korean load page holds the region table: a group marks its first subzone and
// applies nothing; 강릉 of 강원도 gives 38 m/s, 40 cm, 37.81 and 128.85; a speed within
// 1e-4 keeps the choice, 39 is direct input with the subzones hidden. Cancel puts the
// loads, the place and the choice back; O.K. keeps them.
struct RegionPageAnswer {
    static inline int16_t button = itemCancel;
    static inline std::vector<std::string> faults;
    static void expect(bool ok, const char* what) {
        if (!ok) faults.push_back(what);
    }
    static void answer(WindowRef sheet, uint16_t number) {
        if (number != propertySheetTemplate) return;
        activateWindowForInput(sheet);
        pumpFor(100);
        WindowRef page = choosePropertySheetPage(sheet, 1);
        expect(page != nullptr, "the load page");
        if (page) {
            pumpFor(50);
            const double speed = windSpeed;
            chooseComboEntryByKeys(page, regionGroupListItem, "강원도");
            pumpUntil([] { return regionIndex == 1; }, 3000);
            expect(regionIndex == 1 && subzoneIndex == 0, "the group and its first subzone marked");
            expect(windSpeed == speed, "a group alone applies nothing");
            expect(itemText(page, regionFirstSubzoneItem) == "강릉", "the first subzone");
            expect(isWindowVisible(getDialogItem(page, regionFirstSubzoneItem + 18)) &&
                       !isWindowVisible(getDialogItem(page, regionFirstSubzoneItem + 19)),
                   "강원도 has 19 subzones");
            clickDialogItem(page, regionFirstSubzoneItem);
            pumpUntil([] { return windSpeed == 38; }, 3000);
            expect(windSpeed == 38 && snowDepth == 40, "38 m/s and 40 cm");
            expect(std::fabs(siteLatitude - 37.81) < 1e-5 && std::fabs(siteLongitude - 128.85) < 1e-5, "the place");
            expect(itemText(page, regionLatitudeTextItem) == "37.81" && itemText(page, regionLongitudeTextItem) == "128.85",
                   "the place shown");
            expect(itemText(page, regionWindSpeedItem) == "38" && itemText(page, regionSnowDepthItem) == "40",
                   "the loads shown");
            saveScreenshot(sheet, "greenhouse-load-page-region");
            typeIntoDialogItem(page, regionWindSpeedItem, "38.00005");
            pumpFor(100);
            expect(regionIndex == 1 && subzoneIndex == 0, "within 1e-4 the choice stays");
            if (button == itemCancel) {
                typeIntoDialogItem(page, regionWindSpeedItem, "39");
                pumpUntil([] { return regionIndex < 0; }, 3000);
                expect(regionIndex == -1 && subzoneIndex == -1, "39 is direct input");
                expect(getControlSelection(getDialogItem(page, regionGroupListItem)) == regionGroupCount,
                       "the list on 직접 입력");
                expect(!isWindowVisible(getDialogItem(page, regionFirstSubzoneItem)), "no subzone shown");
            }
        }
        clickDialogItem(sheet, button);
    }
};

TEST_F(MultiSpanBar, TheKoreanLoadPageChoosesARegionsLoadsAndPlace) {
    regenerateGreenhouseModel(0);
    greenhouseKoreanTexts = 1;
    windSpeed = 30, snowDepth = 20, siteLatitude = 36, siteLongitude = 127;
    regionIndex = subzoneIndex = -1;
    for (int16_t button : {itemCancel, itemOk}) {
        SCOPED_TRACE(button == itemOk ? "O.K." : "Cancel");
        RegionPageAnswer::button = button, RegionPageAnswer::faults.clear();
        StaleMarks::set();
        setModalDialogObserver(RegionPageAnswer::answer);
        ASSERT_TRUE(pressDialogItem(definitionBar, basicSettingItem));
        ASSERT_TRUE(pumpUntil([] { return !generalSettingSheet.open; }, 10000));
        setModalDialogObserver(nullptr);
        for (const std::string& f : RegionPageAnswer::faults) ADD_FAILURE() << f;
        if (button == itemCancel) {
            EXPECT_EQ(windSpeed, 30);
            EXPECT_EQ(snowDepth, 20);
            EXPECT_EQ(siteLatitude, 36);
            EXPECT_EQ(siteLongitude, 127);
            EXPECT_EQ(regionIndex, -1);
            EXPECT_TRUE(StaleMarks::loadSetsKept());
        } else {
            EXPECT_EQ(regionIndex, 1);
            EXPECT_EQ(subzoneIndex, 0);
            EXPECT_EQ(windSpeed, 38.00005);
            EXPECT_EQ(snowDepth, 40);
            EXPECT_FALSE(StaleMarks::loadSetsKept()) << "the loads changed";
        }
    }
    greenhouseKoreanTexts = 0;
}

// "Color Setting..." of the view menu opens the frame member colours; Cancel keeps them.
TEST_F(MultiSpanBar, TheViewMenusColorSettingOpensTheFrameMemberColours) {
    static int opened = 0;
    opened = 0;
    regenerateGreenhouseModel(0);   // the item stands greyed while the house has no members
    resetGreenhouseHideMenu();
    const int16_t code = def().memberColorCodes[0];
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != frameMemberColorTemplate) return;
        ++opened;
        pumpFor(50);
        saveScreenshot(dialog, "greenhouse-colour-setting-from-menu");
        clickDialogItem(dialog, itemCancel);
    });
    // The menu bar keeps the language the edition started in.
    const bool chosen = chooseMenuItemByClicks(mainFrameWindow, "View", "Color Setting...") ||
                        chooseMenuItemByClicks(mainFrameWindow, "보기", "색상 설정...");
    pumpUntil([] { return opened > 0; }, 5000);
    setModalDialogObserver(nullptr);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(def().memberColorCodes[0], code);
}

// The section lists of the column, bracer and entrance pages: the column list shows the
// row of its pipe, "Other" for a size of no row and "Specified Section" for another shape;
// a row chosen becomes the member's pipe; Cancel puts the sections back.
TEST_F(MultiSpanBar, TheSectionListsOfTheAddedMembersShowAndTakeTheirPipes) {
    ASSERT_GE(mainFrameSectionChoiceCount, 3);
    const SectionSpec row1 = mainFrameSectionChoices[1], row2 = mainFrameSectionChoices[2];
    char row1Text[64], row2Text[64];
    std::snprintf(row1Text, sizeof row1Text, "%g x %g", row1.dimensions[0], row1.dimensions[2]);
    std::snprintf(row2Text, sizeof row2Text, "%g x %g", row2.dimensions[0], row2.dimensions[2]);
    def().additionalColumnCount = 2;
    def().sideBracerOn = 1, def().entranceKind = 2;
    SectionSpec& column = storedMemberSection(def(), additionalColumnSectionRecord);
    column = row2, column.shape = pipeSectionShape;
    SectionSpec& bracer = storedMemberSection(def(), bracerSectionRecord);
    bracer = row1, bracer.shape = pipeSectionShape;
    const SectionSpec keptColumn = column, keptBracer = bracer;
    static std::string shownAtOpening, afterOddSize, afterRowChosen, bracerShown;
    static int32_t columnEntries = 0;
    AdditionPagesAnswer::button = itemCancel;
    AdditionPagesAnswer::steps = [&](WindowRef sheet) {
        WindowRef columns = choosePropertySheetPage(sheet, 2);
        ASSERT_TRUE(columns);
        pumpFor(50);
        WindowRef list = getDialogItem(columns, columnSectionListItem);
        columnEntries = getControlStringCount(list);
        shownAtOpening = itemText(columns, columnSectionListItem);
        typeIntoDialogItem(columns, columnThicknessItem, "0.77");
        pumpFor(50);
        afterOddSize = itemText(columns, columnSectionListItem);
        ASSERT_TRUE(chooseComboEntryByKeys(columns, columnSectionListItem, row1Text));
        pumpFor(50);
        afterRowChosen = itemText(columns, columnDiameterItem);
        WindowRef bracerPage = choosePropertySheetPage(sheet, 3);
        ASSERT_TRUE(bracerPage);
        pumpFor(50);
        bracerShown = itemText(bracerPage, bracerSectionListItem);
        ASSERT_TRUE(chooseComboEntryByKeys(bracerPage, bracerSectionListItem, row2Text));
        pumpFor(50);
        EXPECT_EQ(storedMemberSection(def(), bracerSectionRecord).dimensions[0], row2.dimensions[0]);
        EXPECT_EQ(storedMemberSection(def(), additionalColumnSectionRecord).dimensions[2], row1.dimensions[2]);
        saveScreenshot(sheet, "greenhouse-bracer-section-list");
    };
    AdditionPagesAnswer::run();
    EXPECT_EQ(columnEntries, mainFrameSectionChoiceCount + 2);
    EXPECT_EQ(shownAtOpening, row2Text);
    EXPECT_EQ(afterOddSize, "Other");
    char diameter[32];
    std::snprintf(diameter, sizeof diameter, "%g", row1.dimensions[0]);
    EXPECT_EQ(afterRowChosen, diameter);
    EXPECT_EQ(bracerShown, row1Text);
    EXPECT_EQ(column.dimensions[0], keptColumn.dimensions[0]) << "Cancel";
    EXPECT_EQ(column.dimensions[2], keptColumn.dimensions[2]);
    EXPECT_EQ(bracer.dimensions[0], keptBracer.dimensions[0]);

    // A box section is no pipe of the list.
    column.shape = boxSectionShape;
    AdditionPagesAnswer::steps = [&](WindowRef sheet) {
        WindowRef columns = choosePropertySheetPage(sheet, 2);
        ASSERT_TRUE(columns);
        pumpFor(50);
        shownAtOpening = itemText(columns, columnSectionListItem);
    };
    AdditionPagesAnswer::run();
    EXPECT_EQ(shownAtOpening, "Specified Section");
    column.shape = pipeSectionShape;
    AdditionPagesAnswer::steps = nullptr;
}

TEST(WindArrow, NinetyDegreesTurnsTheArrowFromRightToUp) {
    PixelPoint p[7];
    windArrowPoints(0, 100, 100, p);
    EXPECT_EQ(p[3].x, 135);   // the tip, to the right
    EXPECT_EQ(p[3].y, 100);
    EXPECT_EQ(p[0].x, 65);
    EXPECT_EQ(p[0].y, 95);
    windArrowPoints(90, 100, 100, p);
    EXPECT_EQ(p[3].x, 100);   // the tip, up the screen (y grows downward)
    EXPECT_EQ(p[3].y, 65);
    EXPECT_EQ(p[0].x, 95);    // the tail's corner (-35, -5) turned
    EXPECT_EQ(p[0].y, 135);
    windArrowPoints(180, 100, 100, p);
    EXPECT_EQ(p[3].x, 65);
    EXPECT_EQ(p[3].y, 100);
}

// The load page as the sheet shows it: its direction picture, then the direction typed.
struct WindPictureAnswer {
    static inline bool redUp = false, redRight = true, redRightAfter = false, redUpAfter = true;
    static bool redAt(WindowRef page, int32_t dx, int32_t dy) {
        PixelRect r{};
        getDialogItemClientRect(page, 13, &r);
        uint32_t c = 0;
        if (!readPicturePixel(getDialogItem(page, 13), (r.right - r.left) / 2 + dx, (r.bottom - r.top) / 2 + dy, &c))
            return false;
        return (c & 0xff) > 200 && ((c >> 8) & 0xff) < 150 && ((c >> 16) & 0xff) < 150;
    }
    static void answer(WindowRef sheet, uint16_t number) {
        if (number != propertySheetTemplate) return;
        WindowRef page = choosePropertySheetPage(sheet, 1);
        pumpFor(100);
        if (page) {
            redUp = redAt(page, 0, -25), redRight = redAt(page, 25, 0);
            saveScreenshot(sheet, "greenhouse-load-page-wind-up");
            typeIntoDialogItem(page, windDirectionItem, "0");
            pumpFor(100);
            redRightAfter = redAt(page, 25, 0), redUpAfter = redAt(page, 0, -25);
        }
        clickDialogItem(sheet, itemCancel);
    }
};

// A wind direction of 90 degrees points the page's arrow up; 0 typed turns it right.
TEST_F(MultiSpanBar, TheLoadPagesArrowFollowsTheWindDirection) {
    windLoadOn = 1, windDirection = 90;
    setModalDialogObserver(WindPictureAnswer::answer);
    ASSERT_TRUE(pressDialogItem(definitionBar, basicSettingItem));
    ASSERT_TRUE(pumpUntil([] { return !generalSettingSheet.open; }, 10000));
    setModalDialogObserver(nullptr);
    EXPECT_TRUE(WindPictureAnswer::redUp);
    EXPECT_FALSE(WindPictureAnswer::redRight);
    EXPECT_TRUE(WindPictureAnswer::redRightAfter);
    EXPECT_FALSE(WindPictureAnswer::redUpAfter);
    EXPECT_EQ(windDirection, 90) << "Cancel puts the direction back";
}

// The Model Configuration window open beside a house of spans (its Help item is greyed
// for such a house, so the test opens it): after a command of the bar the window's figures
// are written again, and a roof style that doubles the spans is in them at once.
TEST_F(MultiSpanBar, TheOpenModelConfigurationWindowShowsTheHouseAgainAfterABarCommand) {
    showModelConfigurationWindow();
    ASSERT_NE(modelConfigurationWindow, nullptr);
    WindowRef w = modelConfigurationWindow;
    static char length[48];
    formatQuantity((def().rafterCount - 1) * def().rafterInterval, length);
    EXPECT_EQ(itemText(w, mcTotalLength), length);
    const uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    setDialogItemText(w, mcTotalLength, "");
    setDialogItemText(w, mcPipeUnitCost, "");
    messageSuppressionFlag = kept;
    ASSERT_TRUE(clickDialogItem(multiSpanBar, spansDoubleRoofRadio));
    ASSERT_TRUE(pumpUntil([] { return houseSetup.spanCount == 6; }, 5000));
    ASSERT_TRUE(pumpUntil([] { return itemText(modelConfigurationWindow, mcTotalLength) == length; }, 3000));
    EXPECT_EQ(itemText(w, mcPipeUnitCost), "2000");
    saveScreenshot(w, "greenhouse-model-configuration-spans");
    destroyWindow(w);
    pumpFor(50);
    EXPECT_EQ(modelConfigurationWindow, nullptr);
}

}  // namespace

namespace {

// Whether the view image shows anything but its background where the point projects.
bool drawnAt(double x, double y, double z) {
    const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
    const double p[3] = {x, y, z};
    double s[3];
    projectPointToScreen(p, s, 3);
    return getPixelColor(ViewCanvas.dc, (int32_t)std::lround(s[0]), (int32_t)std::lround(s[1])) != background;
}

// The colour of the view image where the point projects.
void colourAt(double x, double y, double z, uint16_t rgb[3]) {
    const double p[3] = {x, y, z};
    double s[3];
    projectPointToScreen(p, s, 3);
    splitColorRef(getPixelColor(ViewCanvas.dc, (int32_t)std::lround(s[0]), (int32_t)std::lround(s[1])), &rgb[0], &rgb[1], &rgb[2]);
}

bool chooseShading(bool surface) {
    if (surface)
        return chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image(Surface)") ||
               chooseMenuItemByClicks(mainFrameWindow, "그래픽", "음영 이미지(면)");
    return chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image(Frame)") ||
           chooseMenuItemByClicks(mainFrameWindow, "그래픽", "음영 이미지(프레임)(S)");
}

}  // namespace

// The vinyl cover of a house of spans runs span by span: each span's gable goes from the
// foot of its left column line over its own two roof halves to the foot of its right one,
// its crest the highest point, and from above every roof half is covered. With a double
// roof the columns of every second roof stand on the truss's lower chord, and the gables
// beside them still reach down to the ground below the column's foot.
TEST_F(MultiSpanBar, TheVinylCoverRunsSpanBySpanAndTheDoubleRoofsGablesReachTheGround) {
    ASSERT_TRUE(openGlOn);
    const GreenhouseFrameLists& f = greenhouseFrames;
    ASSERT_EQ(f.spanCount, 3);
    auto footOf = [&](int16_t boundary) {
        const std::vector<Curve*>* line = interiorColumnLine(boundary);
        return line ? line->front()->nodes[0]->coordinates : nullptr;
    };
    // Column lines at -9, -3, 3 and 9; the walls' feet outside the outer ones.
    for (int16_t span = 0; span < 3; ++span) {
        SCOPED_TRACE(span);
        const auto outline = coverGableOutline(span, false);
        ASSERT_GE(outline.size(), 5u);
        const double left = -9 + 6 * span, right = left + 6;
        EXPECT_NEAR(outline.front()[0], span == 0 ? f.wallFeet[0][0] : left, 1e-9);
        EXPECT_NEAR(outline.back()[0], span == 2 ? f.wallFeet[1][0] : right, 1e-9);
        EXPECT_NEAR(outline.front()[1], 0, 1e-9);
        EXPECT_NEAR(outline.back()[1], 0, 1e-9);
        const auto top = std::max_element(outline.begin(), outline.end(),
                                          [](const auto& a, const auto& b) { return a[1] < b[1]; });
        EXPECT_NEAR((*top)[0], left + 3, 1e-9);
        EXPECT_NEAR((*top)[1], 4.5, 1e-9);
        for (const auto& p : outline) EXPECT_NEAR(p[2], 0, 1e-12);
        const auto back = coverGableOutline(span, true);
        ASSERT_FALSE(back.empty());
        EXPECT_NEAR(back.front()[0], span == 2 ? f.wallFeet[1][0] : right, 1e-9) << "walked the other way";
        EXPECT_NEAR(back.front()[2], (f.frameCount - 1) * def().rafterInterval, 1e-9);
    }

    // A node the covers pass over leaves no point in the outline.
    {
        Node* purlinNode = f.frameMembers[selectSpanFrameLines(1).leftRoof][0]->nodes[2];
        const size_t whole = coverGableOutline(1, false).size();
        purlinNode->coverSkipMark = 1;
        const auto skipped = coverGableOutline(1, false);
        purlinNode->coverSkipMark = 0;
        ASSERT_EQ(skipped.size(), whole - 1);
        for (const auto& p : skipped)
            EXPECT_FALSE(p[0] == purlinNode->coordinates[0] && p[1] == purlinNode->coordinates[1]);
    }

    const double length = (f.frameCount - 1) * def().rafterInterval;
    const double down[3] = {0, 5, length / 2}, up[3] = {0, 0, length / 2};
    // A fifth of a span in from each column line, between two frames: under a roof half,
    // clear of the members (the frame alone leaves it open).
    for (bool surface : {false, true}) {
        SCOPED_TRACE(surface ? "surface" : "frame");
        ASSERT_TRUE(lookAlongFitted(down, up, {90.0, -90.0}));
        ASSERT_TRUE(chooseShading(surface));
        pumpFor(100);
        ASSERT_EQ(coverSurfacesShown, surface ? 1 : 0);
        if (surface) saveWindowImage(currentViewWindow, testArtifactPath("greenhouse-multi-span-covers-from-above.png").c_str());
        for (int16_t span = 0; span < 3; ++span)
            for (double share : {0.2, 0.8}) {
                const double x = -9 + 6 * span + 6 * share, z = def().rafterInterval * 1.5;
                EXPECT_EQ(drawnAt(x, 0, z), surface) << "span " << span << " at " << share;
            }
        EXPECT_FALSE(drawnAt(0, 0, length + 1)) << "beyond the last gable";
    }

    // The double roof: six spans, their odd column lines standing on the lower chord.
    ASSERT_TRUE(clickDialogItem(multiSpanBar, spansDoubleRoofRadio));
    ASSERT_TRUE(pumpUntil([] { return greenhouseFrames.spanCount == 6; }, 5000));
    pumpFor(100);
    const double chord = f.trussBottomLevel;
    ASSERT_GT(chord, 0.5);
    for (int16_t boundary = 1; boundary < 6; ++boundary) {
        SCOPED_TRACE(boundary);
        const double* foot = footOf(boundary);
        ASSERT_NE(foot, nullptr);
        EXPECT_NEAR(foot[1], boundary % 2 == 1 ? chord : 0, 1e-9);
        const auto before = coverGableOutline((int16_t)(boundary - 1), false);
        const auto after = coverGableOutline(boundary, false);
        ASSERT_GE(before.size(), 2u);
        ASSERT_GE(after.size(), 2u);
        // The ground point below the column's foot closes the gable on that side.
        EXPECT_NEAR(before.back()[0], foot[0], 1e-9);
        EXPECT_NEAR(before.back()[1], 0, 1e-9);
        EXPECT_NEAR(after.front()[0], foot[0], 1e-9);
        EXPECT_NEAR(after.front()[1], 0, 1e-9);
        if (boundary % 2 == 1) {
            EXPECT_NEAR(before[before.size() - 2][1], chord, 1e-9);
            EXPECT_NEAR(after[1][1], chord, 1e-9);
        }
    }
}

// Seen from the front with the vinyl shown, the double roof's gables beside a column that
// stands on the lower chord are filled down to the ground, as beside the columns on the
// ground: below the chord, either side of the column's foot, the gable's own colour. The
// scene is drawn with the nodes moved to the view's centre, so a ground point put at zero
// height would cut each such gable along the line from the neighbour's foot.
TEST_F(MultiSpanBar, TheDoubleRoofsGablesAreFilledToTheGroundInTheFrontView) {
    ASSERT_TRUE(openGlOn);
    ASSERT_TRUE(clickDialogItem(multiSpanBar, spansDoubleRoofRadio));
    ASSERT_TRUE(pumpUntil([] { return greenhouseFrames.spanCount == 6; }, 5000));
    // From the front, along the house's length, the whole house fitted in.
    const double length = (greenhouseFrames.frameCount - 1) * def().rafterInterval;
    const double nearer[3] = {0, 1, length + 5}, farther[3] = {0, 1, 0};
    ASSERT_TRUE(lookAlongFitted(nearer, farther, {0.0, 180.0}));
    ASSERT_TRUE(chooseShading(true));
    pumpFor(200);
    ASSERT_EQ(coverSurfacesShown, 1);
    saveWindowImage(currentViewWindow, testArtifactPath("greenhouse-double-roof-front-gables.png").c_str());
    const double chord = greenhouseFrames.trussBottomLevel;
    ASSERT_GT(chord, 0.5);
    auto footOf = [](int16_t boundary) { return interiorColumnLine(boundary)->front()->nodes[0]->coordinates; };
    // The pixels by hand: a front view is a scaling of x and y alike, fixed by the ground
    // points below the columns at -12 and 12 m (the spans 6 m wide, the house centred).
    ASSERT_NEAR(footOf(1)[0], -12, 1e-9);
    ASSERT_NEAR(footOf(5)[0], 12, 1e-9);
    double a[3], b[3];
    const double groundA[3] = {-12, 0, 0}, groundB[3] = {12, 0, 0};
    projectPointToScreen(groundA, a, 3);
    projectPointToScreen(groundB, b, 3);
    ASSERT_NEAR(a[1], b[1], 1.0) << "the ground level across the screen";
    const double scale = (b[0] - a[0]) / 24;
    ASSERT_GT(scale, 10) << "pixels a metre";
    auto pixelAt = [&](double x, double y) {
        return getPixelColor(ViewCanvas.dc, (int32_t)std::lround(a[0] + (x + 12) * scale), (int32_t)std::lround(a[1] - y * scale));
    };
    // The gable's colour: below the chord beside an even column, whose gables always
    // reached the ground.
    const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
    const double aside = 0.5;
    const ColorRef gable = pixelAt(-6 + aside, chord / 2);
    ASSERT_NE(gable, background);
    auto close = [](ColorRef p, ColorRef q) {
        for (int shift : {0, 8, 16})
            if (std::abs((int)((p >> shift) & 255) - (int)((q >> shift) & 255)) > 3) return false;
        return true;
    };
    for (double x : {-12.0, 0.0, 12.0})
        for (double side : {-aside, aside})
            for (double level : {chord / 4, chord / 2, chord * 3 / 4}) {
                const ColorRef c = pixelAt(x + side, level);
                EXPECT_TRUE(close(c, gable)) << "column at " << x << ", " << side << " aside, " << level << " up: " << std::hex
                                             << c << " against " << gable;
            }
    EXPECT_EQ(pixelAt(0, -0.5), background) << "nothing below the ground";
}

// At the program's own transparency, level 8 (70 % clear), the double roof's front gable
// is a half-clear film: a pixel is a x film + (1 - a) x what lies behind, a = 0.3. Over
// black the film alone gives a x its lit colour; over white the same film must then read
// that plus (1 - a) x 255 in every channel, below white, and where a column stands behind
// it the column's own pen colour takes the white's place.
TEST_F(MultiSpanBar, TheDoubleRoofsFrontGableShowsTheColumnsBehindItsHalfClearFilm) {
    ASSERT_TRUE(openGlOn);
    def().vinylTransparencyIndex = 8;
    updateCoverColour();
    const float alpha = coverMaterialColor[3];
    ASSERT_NEAR(alpha, 0.3f, 1e-6);
    const int16_t keptBackground = screenPreferences.windowBackground;
    struct Restore {
        int16_t kept;
        ~Restore() { screenPreferences.windowBackground = kept; }
    } restore{keptBackground};
    ASSERT_TRUE(clickDialogItem(multiSpanBar, spansDoubleRoofRadio));
    ASSERT_TRUE(pumpUntil([] { return greenhouseFrames.spanCount == 6; }, 5000));
    const double length = (greenhouseFrames.frameCount - 1) * def().rafterInterval;
    const double nearer[3] = {0, 1, length + 5}, farther[3] = {0, 1, 0};
    ASSERT_TRUE(lookAlongFitted(nearer, farther, {0.0, 180.0}));
    const double chord = greenhouseFrames.trussBottomLevel;
    ASSERT_GT(chord, 0.5);
    auto screenOf = [](double x, double y, int32_t at[2]) {
        const double p[3] = {x, y, 0};
        double s[3];
        projectPointToScreen(p, s, 3);
        at[0] = (int32_t)std::lround(s[0]), at[1] = (int32_t)std::lround(s[1]);
    };
    auto pixelAt = [&](double x, double y) {
        int32_t at[2];
        screenOf(x, y, at);
        return getPixelColor(ViewCanvas.dc, at[0], at[1]);
    };
    auto channel = [](ColorRef c, int k) { return (int)((c >> (8 * k)) & 255); };
    // Six spans 6 m wide about the middle: the outer spans' upright posts stand on the
    // ground at -18 and 18 m, inside the slanted walls. Half a metre inward the gable has
    // only the back gable's film behind it, so there it reads a L1 + (1 - a)(a L2 + (1 - a) B)
    // over the background B: over white it is (1 - a)^2 x 255 lighter than over black.
    ASSERT_NEAR(greenhouseFrames.spanWidths[0] * greenhouseFrames.spanCount, 36, 1e-9);
    struct Place {
        double x, inward, y;
    };
    std::vector<Place> places;
    for (double x : {-18.0, 18.0})
        for (double level : {chord / 4, chord / 2}) places.push_back({x, x < 0 ? 0.5 : -0.5, level});
    std::vector<ColorRef> overBlack;
    for (int16_t white : {0, 1}) {
        screenPreferences.windowBackground = white;
        ASSERT_TRUE(chooseShading(false));
        ASSERT_TRUE(pumpUntil([] { return coverSurfacesShown == 0; }, 3000));
        ASSERT_TRUE(chooseShading(true));
        ASSERT_TRUE(pumpUntil([] { return coverSurfacesShown == 1; }, 3000));
        pumpFor(200);
        saveWindowImage(currentViewWindow,
                        testArtifactPath(white ? "greenhouse-double-roof-half-clear-gables.png"
                                               : "greenhouse-double-roof-half-clear-gables-over-black.png")
                            .c_str());
        const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
        ASSERT_EQ(background, white ? 0xffffffu : 0u);
        for (size_t i = 0; i < places.size(); ++i) {
            const Place& p = places[i];
            SCOPED_TRACE(testing::Message() << "x " << p.x << ", " << p.y << " up, over " << (white ? "white" : "black"));
            const ColorRef gable = pixelAt(p.x + p.inward, p.y);
            EXPECT_NE(gable, background) << std::hex << gable;
            if (!white) {
                overBlack.push_back(gable);
                continue;
            }
            // Each reading went through two 8-bit blends, each rounding by up to half a level.
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(channel(gable, k), channel(overBlack[i], k) + (1 - alpha) * (1 - alpha) * 255, 2.0) << k;
            // The column's one-pixel line, within a pixel of its projected place, shows
            // through the film in its own colour: neither the film's nor the background's.
            int32_t at[2];
            screenOf(p.x, p.y, at);
            bool seen = false;
            for (int32_t dx = -1; dx <= 1 && !seen; ++dx) {
                const ColorRef c = getPixelColor(ViewCanvas.dc, at[0] + dx, at[1]);
                seen = c != gable && c != background;
            }
            EXPECT_TRUE(seen) << "the column behind the gable";
        }
    }
}

// The interior columns of the double roof are pipes 22.2 mm across: in a front view of
// the whole six-span house at some 30 pixels a metre they are two thirds of a pixel wide,
// so a solid alone covers no pixel's centre wherever its axis falls between two. Each
// column stays in the picture all the same, behind the half-clear film of the gable
// (level 8) and without the covers: at a quarter and at half its height its pixel, within
// one of its projected axis, is neither the film's a third of a metre aside nor the
// background's.
TEST_F(MultiSpanBar, TheInteriorColumnsShowBehindTheFrontGablesFilm) {
    ASSERT_TRUE(openGlOn);
    def().vinylTransparencyIndex = 8;
    updateCoverColour();
    const int16_t keptBackground = screenPreferences.windowBackground;
    struct Restore {
        int16_t kept;
        ~Restore() { screenPreferences.windowBackground = kept; }
    } restore{keptBackground};
    screenPreferences.windowBackground = 1;
    ASSERT_TRUE(clickDialogItem(multiSpanBar, spansDoubleRoofRadio));
    ASSERT_TRUE(pumpUntil([] { return greenhouseFrames.spanCount == 6; }, 5000));
    const double length = (greenhouseFrames.frameCount - 1) * def().rafterInterval;
    const double nearer[3] = {0, 1, length + 5}, farther[3] = {0, 1, 0};
    ASSERT_TRUE(lookAlongFitted(nearer, farther, {0.0, 180.0}));
    auto screenOf = [&](double x, double y, int32_t at[2]) {
        const double p[3] = {x, y, length};
        double s[3];
        projectPointToScreen(p, s, 3);
        at[0] = (int32_t)std::lround(s[0]), at[1] = (int32_t)std::lround(s[1]);
    };
    // A point of the front gable clear of every member: the film there tells which
    // rendering the view was drawn in last.
    static int32_t clear[2];
    screenOf(-15, 1, clear);
    for (bool surface : {true, false}) {
        SCOPED_TRACE(surface ? "covers" : "frame");
        ASSERT_TRUE(chooseShading(surface));
        if (surface) ASSERT_TRUE(pumpUntil([] { return getPixelColor(ViewCanvas.dc, clear[0], clear[1]) != 0xffffffu; }, 5000));
        else ASSERT_TRUE(pumpUntil([] { return getPixelColor(ViewCanvas.dc, clear[0], clear[1]) == 0xffffffu; }, 5000));
        ASSERT_EQ(coverSurfacesShown, surface ? 1 : 0);
        saveWindowImage(currentViewWindow, testArtifactPath(surface ? "greenhouse-double-roof-interior-columns-behind-film.png"
                                                                    : "greenhouse-double-roof-interior-columns.png")
                                               .c_str());
        const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
        ASSERT_EQ(background, 0xffffffu);
        for (int16_t boundary = 1; boundary < 6; ++boundary) {
            const std::vector<Curve*>* line = interiorColumnLine(boundary);
            ASSERT_NE(line, nullptr);
            const Curve* column = line->back();
            const double* foot = column->nodes[0]->coordinates;
            const double* top = column->nodes[column->nodeCount - 1]->coordinates;
            ASSERT_NEAR(foot[0], -18 + 6 * boundary, 1e-9);
            ASSERT_GT(top[1] - foot[1], 0.3);
            for (double share : {0.25, 0.5}) {
                SCOPED_TRACE(testing::Message() << "column " << boundary << " at " << share << " of its height");
                const double y = foot[1] + share * (top[1] - foot[1]);
                int32_t at[2], aside[2];
                screenOf(foot[0], y, at);
                screenOf(foot[0] + 0.33, y, aside);
                const ColorRef film = getPixelColor(ViewCanvas.dc, aside[0], aside[1]);
                EXPECT_EQ(film != background, surface) << std::hex << film;
                bool seen = false;
                for (int32_t dx = -1; dx <= 1 && !seen; ++dx) {
                    const ColorRef c = getPixelColor(ViewCanvas.dc, at[0] + dx, at[1]);
                    seen = c != film && c != background;
                }
                EXPECT_TRUE(seen) << "no column's pixel about " << at[0] << ", " << at[1];
            }
        }
    }
}

// View > Get Preset View > "Front" turns the house to be seen along its length and fits it
// to the view as the zoom-to-fit does: from the front the house is a scaling of x and y
// alike, its width between the walls' feet the limiting side at 90 % of the view's,
// the ground's middle at the view's middle column, the crest above it.
TEST_F(MultiSpanBar, ThePresetFrontViewFitsTheHouseToTheView) {
    ASSERT_TRUE(openGlOn);
    const GreenhouseFrameLists& f = greenhouseFrames;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Get Preset View", menuHandleById(menuGreenhousePresetView),
                                          "Front") ||
                chooseSubmenuItemByClicks(mainFrameWindow, "보기", "기본 시점 불러오기",
                                          menuHandleById(menuGreenhousePresetViewKorean), "정면"));
    ASSERT_TRUE(chooseShading(false));
    pumpFor(200);
    saveWindowImage(currentViewWindow, testArtifactPath("greenhouse-preset-front-view.png").c_str());
    PixelRect r;
    getWindowContentRect(&r, currentViewWindow);
    const double width = r.right - r.left;
    const double left[3] = {f.wallFeet[0][0], f.wallFeet[0][1], 0}, right[3] = {f.wallFeet[1][0], f.wallFeet[1][1], 0};
    const double houseWidth = right[0] - left[0];
    ASSERT_GT(houseWidth, 18) << "the walls' feet outside the outer column lines at -9 and 9";
    double a[3], b[3], top[3];
    const double crest[3] = {(left[0] + right[0]) / 2, 4.5, 0};
    projectPointToScreen(left, a, 3);
    projectPointToScreen(right, b, 3);
    projectPointToScreen(crest, top, 3);
    EXPECT_NEAR(a[1], b[1], 1.0) << "the ground level across the screen";
    EXPECT_NEAR(std::fabs(b[0] - a[0]), 0.9 * width, 3.0) << "the width fitted to the view";
    EXPECT_NEAR((a[0] + b[0]) / 2, (r.left + r.right) / 2.0 - r.left, 3.0) << "centred across";
    const double scale = std::fabs(b[0] - a[0]) / houseWidth;
    EXPECT_NEAR(a[1] - top[1], 4.5 * scale, 1.0) << "the crest 4.5 m above the ground";
    // The frame drawn where the hand projection puts it: the crest's pixel is a member's.
    EXPECT_TRUE(drawnAt(crest[0], crest[1], 0));
    EXPECT_TRUE(a[1] > 0 && top[1] > 0 && a[1] < r.bottom - r.top) << "the house inside the view";
}

// In a house of spans the sunshine panel's curtains and crops stand in every span, seen
// from above through the open frame. "Top Left" of 2 m is a screen at gutter height from
// each span's right column line 2 m to the left: 1.2 m in from the right line it covers
// the floor, 1.2 m in from the left line the floor shows. The bottom curtains hang on the
// two outer walls. Two ridges of four round crops
// (0.4 typed, radius 0.2) in the middle span, between its column lines at -3 and 3, stand
// at x = -1.5 and 1.5, z = L (j + 0.5) / 4 over the house's length L.
TEST_F(MultiSpanBar, TheSunPanelsCurtainsAndCropsStandInEverySpan) {
    ASSERT_TRUE(openGlOn);
    const GreenhouseFrameLists& f = greenhouseFrames;
    ASSERT_EQ(f.spanCount, 3);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Light Source") ||
                chooseMenuItemByClicks(mainFrameWindow, "그래픽", "광원"));
    ASSERT_TRUE(pumpUntil([] { return lightSourcePanel != nullptr; }, 5000));
    WindowRef panel = lightSourcePanel;
    ASSERT_TRUE(clickDialogItem(panel, sunFoldItem));
    ASSERT_TRUE(pumpUntil([] { return shadowSectionShown; }, 3000));
    const double length = (f.frameCount - 1) * def().rafterInterval;
    const double down[3] = {0, 5, length / 2}, up[3] = {0, 0, length / 2};
    ASSERT_TRUE(lookAlongFitted(down, up, {90.0, -90.0}));
    ASSERT_TRUE(chooseShading(false));
    pumpFor(100);
    auto toggle = [&](int16_t item, const uint8_t* watched) {
        ASSERT_TRUE(clickDialogItemUntilItTurns(panel, item, watched)) << item;
    };
    auto type = [&](int16_t item, const char* value) {
        ASSERT_TRUE(typeIntoDialogItem(panel, item, value));
        pumpFor(100);
    };
    ShadeCurtainsAndCrops& shade = shadeCurtainsAndCrops;
    const double betweenFrames = def().rafterInterval * 1.5;
    for (int16_t span = 0; span < 3; ++span) EXPECT_FALSE(drawnAt(-9 + 6 * span + 6 * 0.8, 0, betweenFrames)) << "span " << span << " bare";
    toggle(sunCurtainFirstItem, &shade.curtainOn[0]);
    type(sunCurtainWidthFirstItem, "2");
    ASSERT_NEAR(shade.curtainWidth[0], 2, 1e-9);
    pumpFor(100);
    saveWindowImage(currentViewWindow, testArtifactPath("greenhouse-multi-span-top-left-curtains.png").c_str());
    for (int16_t span = 0; span < 3; ++span) {
        SCOPED_TRACE(span);
        const double left = -9 + 6 * span, right = left + 6;
        for (double z : {betweenFrames, length - betweenFrames}) {
            EXPECT_TRUE(drawnAt(right - 1.2, 0, z)) << "under the screen at z = " << z;
            EXPECT_FALSE(drawnAt(left + 1.2, 0, z)) << "beside the screen at z = " << z;
        }
        // The grey screen (0.3, 0.3, 0.33) under the sky-blue light (0.7, 0.8, 1.0): its
        // blue 1.57 of its red in the diffuse part, 1.1 in the grey ambient, where a grey
        // light leaves 1.1 throughout.
        uint16_t c[3];
        colourAt(right - 1.2, 0, betweenFrames, c);
        EXPECT_GT(c[2], 1.25 * c[0]) << c[0] << " " << c[1] << " " << c[2];
    }
    toggle(sunCurtainFirstItem, &shade.curtainOn[0]);
    // "Bot Left" and "Bot Right" of 100 m hang down the outer walls over every strip between
    // the walls' purlins, and nowhere in the spans.
    const struct {
        int16_t curtain, list;
    } walls[] = {{2, leftWallList}, {3, f.rightWallList}};
    for (const auto& w : walls) {
        SCOPED_TRACE(w.curtain);
        ASSERT_GE(f.longitudinalMemberCounts[w.list], 2);
        const double lower = f.longitudinalMembers[w.list][0]->nodes[0]->coordinates[0];
        const double upper = f.longitudinalMembers[w.list][1]->nodes[0]->coordinates[0];
        const double onWall = (lower + upper) / 2;
        EXPECT_FALSE(drawnAt(onWall, 0, betweenFrames)) << "the wall open";
        toggle(sunCurtainFirstItem + w.curtain, &shade.curtainOn[w.curtain]);
        type(sunCurtainWidthFirstItem + w.curtain, "100");
        for (double z : {betweenFrames, length - betweenFrames}) EXPECT_TRUE(drawnAt(onWall, 0, z)) << "down the wall at z = " << z;
        for (int16_t span = 0; span < 3; ++span) EXPECT_FALSE(drawnAt(-9 + 6 * span + 6 * 0.8, 0, betweenFrames)) << span;
        toggle(sunCurtainFirstItem + w.curtain, &shade.curtainOn[w.curtain]);
    }
    type(sunRidgeCountItem, "2");
    type(sunCropCountItem, "4");
    type(sunCropRadiusItem, "0.4");
    type(sunCropHeightItem, "0.5");
    toggle(sunCropItem, &shade.cropOn);
    ASSERT_EQ(shade.cropSection, cropCircular);
    pumpFor(100);
    saveWindowImage(currentViewWindow, testArtifactPath("greenhouse-multi-span-crops.png").c_str());
    for (double x : {-1.5, 1.5})
        for (int j = 0; j < 4; ++j) {
            const double z = length * (j + 0.5) / 4;
            EXPECT_TRUE(drawnAt(x + 0.15, 0, z)) << "a crop at " << x << ", " << z;
            EXPECT_FALSE(drawnAt(x - 0.3, 0, z)) << "0.3 across from the crop at " << x << ", " << z;
            // The green crop (0.25, 0.62, 0.2) under the green light (0.1, 0.6, 0.4): its red
            // a fifteenth of its green in the diffuse part, 0.4 in the grey ambient, where a
            // grey light leaves 0.4 throughout.
            uint16_t c[3];
            colourAt(x + 0.15, 0, z, c);
            EXPECT_LT(c[0], 0.3 * c[1]) << c[0] << " " << c[1] << " " << c[2];
        }
    toggle(sunCropItem, &shade.cropOn);
    EXPECT_FALSE(drawnAt(-1.5 + 0.15, 0, length / 8)) << "the crops gone";
}


namespace {

// The polygons the shade objects give OpenGL, read back by feedback through an
// orthographic box and put back into model coordinates.
std::vector<std::vector<std::array<double, 3>>> shadePolygonsByFeedback() {
    constexpr double half = 16, deep = 100;
    std::vector<std::vector<std::array<double, 3>>> polygons;
    if (!makeViewGlContextCurrent()) return polygons;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-half, half, -half, half, -deep, deep);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    std::vector<GLfloat> buffer(200000);
    glFeedbackBuffer((GLsizei)buffer.size(), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    drawShadeObjects(true);
    const GLint used = glRenderMode(GL_RENDER);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    auto model = [&](const GLfloat* v) {
        return std::array<double, 3>{((v[0] - viewport[0]) / viewport[2] * 2 - 1) * half,
                                     ((v[1] - viewport[1]) / viewport[3] * 2 - 1) * half, deep * (1 - 2 * v[2])};
    };
    for (GLint i = 0; i < used;) {
        const GLint token = (GLint)buffer[(size_t)i];
        if (token == GL_POLYGON_TOKEN) {
            const GLint n = (GLint)buffer[(size_t)i + 1];
            std::vector<std::array<double, 3>> polygon;
            for (GLint k = 0; k < n; ++k) polygon.push_back(model(&buffer[(size_t)(i + 2 + 3 * k)]));
            polygons.push_back(polygon);
            i += 2 + 3 * n;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            i += 7;
        } else if (token == GL_POINT_TOKEN) {
            i += 4;
        } else {
            i += 1;
        }
    }
    return polygons;
}

struct ShadeSettingsKept {
    ShadeCurtainsAndCrops kept = shadeCurtainsAndCrops;
    ~ShadeSettingsKept() { shadeCurtainsAndCrops = kept; }
};

}  // namespace

// The screens at gutter height of a house of 6 m spans between x = -9, -3, 3 and 9 and
// 3 m walls: "Top Left" runs from each span's right gutter line leftward, "Top Right" from
// its left one rightward, along the whole house (z from 0 to its length); a screen longer
// than its span ends on the span's other gutter line, not in the next span.
TEST_F(MultiSpanBar, EachSpansGutterScreenSpansItsGutterLine) {
    ASSERT_TRUE(openGlOn);
    ShadeSettingsKept kept;
    ShadeCurtainsAndCrops& shade = shadeCurtainsAndCrops;
    const double length = (greenhouseFrames.frameCount - 1) * def().rafterInterval;
    ASSERT_GT(length, 0);
    const struct {
        int16_t curtain;
        double width, from, to;   // across from the span's left gutter line
    } cases[] = {{0, 2, 4, 6}, {0, 100, 0, 6}, {1, 2.5, 0, 2.5}, {1, 6, 0, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "curtain " << c.curtain << " of " << c.width);
        for (uint8_t& on : shade.curtainOn) on = 0;
        shade.cropOn = 0;
        shade.curtainOn[c.curtain] = 1;
        shade.curtainWidth[c.curtain] = c.width;
        // Each polygon to the span its middle lies in.
        double low[3][3], high[3][3];
        for (int s = 0; s < 3; ++s)
            for (int k = 0; k < 3; ++k) low[s][k] = 1e9, high[s][k] = -1e9;
        for (const auto& polygon : shadePolygonsByFeedback()) {
            double middle = 0;
            for (const auto& v : polygon) middle += v[0] / (double)polygon.size();
            const int s = (int)std::floor((middle + 9) / 6);
            ASSERT_TRUE(s >= 0 && s < 3) << "a screen's middle at x = " << middle;
            for (const auto& v : polygon)
                for (int k = 0; k < 3; ++k) low[s][k] = std::min(low[s][k], v[k]), high[s][k] = std::max(high[s][k], v[k]);
        }
        for (int16_t span = 0; span < 3; ++span) {
            SCOPED_TRACE(span);
            const double left = -9 + 6 * span;
            EXPECT_NEAR(low[span][0], left + c.from, 2e-3);
            EXPECT_NEAR(high[span][0], left + c.to, 2e-3);
            EXPECT_NEAR(low[span][1], 3, 2e-3);
            EXPECT_NEAR(high[span][1], 3, 2e-3);
            EXPECT_NEAR(low[span][2], 0, 2e-3);
            EXPECT_NEAR(high[span][2], length, 2e-3);
        }
    }
}

// "Bot Left" and "Bot Right" of 100 m cover the outer walls from the eave to the foot,
// hung two member radii inside: each corner is a wall purlin's point moved by 2 r along
// the wall's normal there, toward the house. The walls here are arcs (the normal radial
// from the wall's centre); a wall given as a straight line takes the normal across it.
TEST_F(MultiSpanBar, TheBottomCurtainsHangTwoRadiiInsideTheWalls) {
    ASSERT_TRUE(openGlOn);
    ShadeSettingsKept kept;
    ShadeCurtainsAndCrops& shade = shadeCurtainsAndCrops;
    const GreenhouseFrameLists& f = greenhouseFrames;
    for (int16_t curtain : {2, 3})
        for (bool straight : {false, true}) {
            SCOPED_TRACE(testing::Message() << "curtain " << curtain << (straight ? " on a straight wall" : " on the arc"));
            const int16_t list = curtain == 2 ? leftWallList : f.rightWallList;
            Curve* column = f.frameMembers[list][0];
            ASSERT_EQ(column->kind, curveAcuteArc);
            ASSERT_GE(column->nodeCount, 2);
            const double* foot = column->nodes[0]->coordinates;
            const double* top = column->nodes[column->nodeCount - 1]->coordinates;
            const double* centre = column->controlPoints[0];
            ASSERT_GE(f.longitudinalMemberCounts[list], 2);
            // The expected corners of each purlin, in the frame's plane.
            std::vector<std::array<double, 2>> corners;
            for (int16_t k = 0; k < f.longitudinalMemberCounts[list]; ++k) {
                const Curve* purlin = f.longitudinalMembers[list][k];
                const double* p = purlin->nodes[0]->coordinates;
                double n[2] = {p[0] - centre[0], p[1] - centre[1]};
                if (straight) n[0] = top[1] - foot[1], n[1] = foot[0] - top[0];
                const double length = std::hypot(n[0], n[1]);
                n[0] /= length, n[1] /= length;
                // Toward the middle of the house's floor, at the origin.
                if (n[0] * p[0] + n[1] * p[1] > 0) n[0] = -n[0], n[1] = -n[1];
                const double r = getCurveSectionRadius(purlin);
                ASSERT_GT(r, 0.003);
                corners.push_back({p[0] + 2 * r * n[0], p[1] + 2 * r * n[1]});
            }
            for (uint8_t& on : shade.curtainOn) on = 0;
            shade.cropOn = 0;
            shade.curtainOn[curtain] = 1;
            shade.curtainWidth[curtain] = 100;
            // As a line it is built: its first control point is its start.
            const std::array<double, 3> arcCentre = {centre[0], centre[1], centre[2]};
            if (straight) {
                column->kind = curveStraightLine;
                for (int k = 0; k < 3; ++k) column->controlPoints[0][k] = foot[k];
            }
            const auto polygons = shadePolygonsByFeedback();
            column->kind = curveAcuteArc;
            for (int k = 0; k < 3; ++k) column->controlPoints[0][k] = arcCentre[(size_t)k];
            ASSERT_FALSE(polygons.empty());
            std::vector<bool> reached(corners.size(), false);
            for (const auto& polygon : polygons)
                for (const auto& v : polygon) {
                    bool near = false;
                    for (size_t k = 0; k < corners.size(); ++k)
                        if (std::hypot(v[0] - corners[k][0], v[1] - corners[k][1]) < 2e-3) near = true, reached[k] = true;
                    EXPECT_TRUE(near) << "a corner at (" << v[0] << ", " << v[1] << ")";
                }
            for (size_t k = 0; k < corners.size(); ++k) EXPECT_TRUE(reached[k]) << "purlin " << k;
        }
}
