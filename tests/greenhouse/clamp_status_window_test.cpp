// The "Clamp Status" window of the greenhouse edition, opened from the Diagram menu: the
// counts of the clamps' status words, the show switches and the window's leave.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/joint_elements.h"
#include "analysis/solvers/solver_status.h"
#include "shell/analysis_menus.h"
#include "analysis/elements/line_elements.h"
#include "greenhouse/advanced_setting_sheet.h"
#include "greenhouse/clamp_legend_pictures.h"
#include "greenhouse/clamp_state_symbols.h"
#include "greenhouse/clamp_status_window.h"
#include "greenhouse/definition_bar.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/greenhouse_solve.h"
#include "platform/menus.h"
#include "results/diagram_menus.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "greenhouse/member_clamps.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "platform/modeless_dialogs.h"
#include "platform/window_system.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "shell/frame_window.h"
#include "shell/fresh_model.h"
#include "shell/program_entry.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::string itemText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity] = {};
    getDialogItemText(dialog, item, text);
    return text;
}

// The default single-span house of the start-up.
void startAfresh() {
    resetGreenhouseDefinition();
    resetGreenhouseHouseSetup();
    clearModelTables();
    createDefaultMemberPropertySets();
}

class ClampStatusWindow : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setenv("QUADRIVEL_VARIANT", "-3", 1);
        boxes = std::make_unique<AnsweredMessageBoxes>();
        startAfresh();
        setModalDialogObserver([](WindowRef dialog, uint16_t number) {
            if (number == greenhouseNewProjectTemplate || number == greenhouseSetupTemplate)
                pressDialogItem(dialog, itemOk);
        });
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        setModalDialogObserver(nullptr);
        ASSERT_TRUE(pumpUntil([] { return definitionBar != nullptr && greenhouseFramesInModel(); }, 5000));
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        analysisSetup.solutionState = 0;
        endStartedProgram();
        boxes.reset();
        startAfresh();
    }
    // The house's elements listed as a run lists them; status words of the first four
    // clamps as a step of the run leaves them, and the hinge flags of two nodes.
    void giveStatusWords() {
        // A clamped purlin: a clamp at each of the 11 rafters it crosses.
        setMemberClampEntry(greenhouseFrames.longitudinalMembers[leftRoofList][1], memberKindSets[20], clampLongitudinal);
        regenerateGreenhouseModel(4);
        collectAnalysisElements();
        numberLineElementsAndNodes();
        allocateLineElementResultArrays();
        clearLineElementResultArrays();
        LineElementResults& r = lineElementResults;
        ASSERT_GE(r.clampCount, 4);
        ASSERT_NE(r.nodeHingeStep, nullptr);
        const int16_t words[4][6] = {
            {-1, 0, 0, 0, 0, 0},   // compression
            {3, 0, 0, 0, 0, 0},    // gapping, in tension
            {0, 2, 0, 1, 0, 0},    // sliding along the rafter, twisting
            {0, 0, 5, 0, 7, 9},    // sliding along the purlin, both rotations
        };
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 6; ++k) r.clampStatus[6 * c + k] = words[c][k];
        r.nodeHingeStep[0] = 4;
        r.nodeHingeStep[2] = 1;
        // The run's results stand: the Diagram menu's items are open.
        analysisSetup.solutionState = statusSolved;
        updateDiagramMenuState();
    }
    std::unique_ptr<AnsweredMessageBoxes> boxes;
};

// Diagram > "Overloading Status" opens the window beside the view with the counts of the
// step's status words; a single step hides the step row; each check box turns its switch,
// and the close box leaves the command with every switch off at the next opening.
TEST_F(ClampStatusWindow, OverloadingStatusCountsTheClampStatesAndTurnsTheirSwitches) {
    ASSERT_NO_FATAL_FAILURE(giveStatusWords());
    const int32_t total = countBeamInterfaceElements();
    const bool korean = greenhouseKoreanTexts != 0;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, korean ? "다이아그램" : "Diagram",
                                       korean ? "과하중 상태" : "Overloading Status"));
    ASSERT_TRUE(pumpUntil([] { return clampStatus().window.window != nullptr; }, 3000));
    WindowRef w = clampStatus().window.window;
    EXPECT_EQ(activePanel, w);
    EXPECT_TRUE(isRunningCommand(commandClampStatusWindow));

    // Counted by hand from the words: -1 compression, word 0 above 0 gapping, the rest in
    // tension; words 1 to 5 above 0 their own states.
    const struct {
        int16_t item;
        int expected;
    } rows[] = {{csCompressionCount, 1},   {csTensionCount, total - 1}, {csGappingCount, 1},
                {csSlidingRafterCount, 1}, {csSlidingPurlinCount, 1},   {csTwistingCount, 1},
                {csRotationRafterCount, 1}, {csRotationPurlinCount, 1}, {csPlasticHingeCount, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        EXPECT_EQ(itemText(w, row.item), std::to_string(row.expected));
    }
    EXPECT_EQ(clampStatus().counts.total, total);
    for (int16_t item : {csLoadStepText, csStepList, csStepField, csStepCountText})
        EXPECT_FALSE(isWindowVisible(getDialogItem(w, item))) << item;
    saveScreenshot(w, "greenhouse-clamp-status");

    for (uint8_t on : clampStatus().display.show) EXPECT_EQ(on, 0);
    // With every switch off no symbol is drawn, not even the tension arrows.
    EXPECT_EQ(drawClampStateSymbols(), 0);
    ASSERT_TRUE(clickDialogItem(w, csTensionCheck));
    ASSERT_TRUE(clickDialogItem(w, csPlasticHingeCheck));
    ASSERT_TRUE(pumpUntil([] { return clampStatus().display.show[shownPlasticHinges] != 0; }, 3000));
    EXPECT_EQ(clampStatus().display.show[shownTension], 1);
    EXPECT_EQ(clampStatus().display.show[shownCompression], 0);
    EXPECT_EQ(getButtonCheckState(getDialogItem(w, csTensionCheck)), 1);
    ASSERT_TRUE(clickDialogItem(w, csTensionCheck));
    ASSERT_TRUE(pumpUntil([] { return clampStatus().display.show[shownTension] == 0; }, 3000));
    ASSERT_TRUE(clickDialogItem(w, csYieldSymbolCheck));
    ASSERT_TRUE(pumpUntil([] { return clampStatus().display.yieldSymbol3d == 0; }, 3000));

    sendMessage(w, msgClose, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return clampStatus().window.window == nullptr; }, 3000));
    EXPECT_FALSE(isRunningCommand(commandClampStatusWindow));
    EXPECT_NE(activePanel, w);

    // Opened again: the show switches start off, the symbol style is kept.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, korean ? "다이아그램" : "Diagram",
                                       korean ? "과하중 상태" : "Overloading Status"));
    ASSERT_TRUE(pumpUntil([] { return clampStatus().window.window != nullptr; }, 3000));
    EXPECT_EQ(clampStatus().display.show[shownPlasticHinges], 0);
    EXPECT_EQ(getButtonCheckState(getDialogItem(clampStatus().window.window, csPlasticHingeCheck)), 0);
    EXPECT_EQ(getButtonCheckState(getDialogItem(clampStatus().window.window, csYieldSymbolCheck)), 0);
    // Another command closes it.
    leaveCurrentCommand(commandNone);
    pumpFor(50);
    EXPECT_EQ(clampStatus().window.window, nullptr);
}

// The legend beside the counts: compression 3654, tension 3655 and the seven states from
// gapping 3657 + 2i in the 3-D style, 3656 + 2i flat after "3D yield symbol" is cleared.
// The pointer over one of the six overloaded clamps' pictures shows the stiffness row's
// picture of that state left of it (right edge 2 pixels off, centred on its top); over
// none, or over the compression picture, no tip.
TEST_F(ClampStatusWindow, TheLegendShowsEachStateInTheChosenStyleAndTheHoveredStatesRowAsItsTip) {
    ASSERT_NO_FATAL_FAILURE(giveStatusWords());
    const bool korean = greenhouseKoreanTexts != 0;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, korean ? "다이아그램" : "Diagram",
                                       korean ? "과하중 상태" : "Overloading Status"));
    ASSERT_TRUE(pumpUntil([] { return clampStatus().window.window != nullptr; }, 3000));
    WindowRef w = clampStatus().window.window;
    if (!clampStatus().display.yieldSymbol3d) {
        ASSERT_TRUE(clickDialogItem(w, csYieldSymbolCheck));
        ASSERT_TRUE(pumpUntil([] { return clampStatus().display.yieldSymbol3d != 0; }, 3000));
    }
    const int16_t items[9] = {csCompressionLegend,    csTensionLegend,        csFirstStateLegend,
                              csFirstStateLegend + 1, csFirstStateLegend + 2, csFirstStateLegend + 3,
                              csFirstStateLegend + 4, csFirstStateLegend + 5, csHingeLegend};
    const int16_t solid[9] = {3654, 3655, 3657, 3659, 3661, 3663, 3665, 3667, 3669};
    const int16_t flat[9] = {3654, 3655, 3656, 3658, 3660, 3662, 3664, 3666, 3668};
    for (int k = 0; k < 9; ++k) {
        ASSERT_NE(clampLegendPicture(solid[k]), nullptr);
        EXPECT_EQ(getDialogItemBitmap(w, items[k]), clampLegendPicture(solid[k])) << items[k];
    }
    EXPECT_EQ(clampLegendPicture(3653), nullptr);
    EXPECT_EQ(clampLegendPicture(3670), nullptr);
    EXPECT_FALSE(isWindowVisible(getDialogItem(w, csLegendTip)));

    PixelRect legend{}, tip{};
    for (int16_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        getDialogItemClientRect(w, csFirstStateLegend + k, &legend);
        ASSERT_TRUE(simulateMouseMove(w, (legend.left + legend.right) / 2, (legend.top + legend.bottom) / 2));
        static int16_t wanted;
        wanted = k;
        ASSERT_TRUE(pumpUntil([] { return clampStatus().window.tipShown == wanted; }, 3000));
        EXPECT_TRUE(isWindowVisible(getDialogItem(w, csLegendTip)));
        EXPECT_EQ(getDialogItemBitmap(w, csLegendTip), clampStiffnessPicture((int16_t)(firstClampRowPicture + k)));
        getDialogItemClientRect(w, csLegendTip, &tip);
        EXPECT_EQ(tip.right, legend.left - 2);
        EXPECT_EQ(tip.top, legend.top - (tip.bottom - tip.top) / 2);
        if (k == 3) saveScreenshot(w, "greenhouse-clamp-status-tip");
    }
    getDialogItemClientRect(w, csCompressionLegend, &legend);
    ASSERT_TRUE(simulateMouseMove(w, (legend.left + legend.right) / 2, (legend.top + legend.bottom) / 2));
    ASSERT_TRUE(pumpUntil([] { return !isWindowVisible(getDialogItem(clampStatus().window.window, csLegendTip)); }, 3000));
    EXPECT_EQ(clampStatus().window.tipShown, -1);

    ASSERT_TRUE(clickDialogItem(w, csYieldSymbolCheck));
    ASSERT_TRUE(pumpUntil([] { return clampStatus().display.yieldSymbol3d == 0; }, 3000));
    for (int k = 0; k < 9; ++k) EXPECT_EQ(getDialogItemBitmap(w, items[k]), clampLegendPicture(flat[k])) << items[k];
    saveScreenshot(w, "greenhouse-clamp-status-flat-legend");
    // Closing takes Edit > Undo's flag down with it.
    selectionState.undoAvailable = 1;
    sendMessage(w, msgClose, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return clampStatus().window.window == nullptr; }, 3000));
    EXPECT_EQ(selectionState.undoAvailable, 0);
}

// After a plain run Diagram > "Overloading Status" turns the plastic-hinge marks over and
// checks itself by them instead of opening "Clamp Status"; a second choice turns them back.
TEST_F(ClampStatusWindow, AfterAPlainRunOverloadingStatusTurnsThePlasticHingeMarksInstead) {
    ASSERT_NO_FATAL_FAILURE(giveStatusWords());
    const int16_t keptRun = greenhouseRunKind;
    const uint8_t keptMarks = showPlasticHinges;
    greenhouseRunKind = greenhouseRunPlain;
    const bool korean = greenhouseKoreanTexts != 0;
    MenuRef diagram = menuHandleById(korean ? menuGreenhouseDiagramKorean : menuGreenhouseDiagram);
    ASSERT_NE(diagram, nullptr);
    static uint8_t before;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        before = showPlasticHinges;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, korean ? "다이아그램" : "Diagram",
                                           korean ? "과하중 상태" : "Overloading Status"));
        ASSERT_TRUE(pumpUntil([] { return showPlasticHinges != before; }, 3000));
        EXPECT_EQ((getMenuEntryState(diagram, greenhouseOverloadingStatusItem - 1) & menuEntryChecked) != 0,
                  showPlasticHinges != 0);
        EXPECT_EQ(clampStatus().window.window, nullptr);
        EXPECT_FALSE(isRunningCommand(commandClampStatusWindow));
    }
    EXPECT_EQ(showPlasticHinges, keptMarks);
    greenhouseRunKind = keptRun;
}

// A run holds the house's "C Factor" on the stiffnesses, its "Fyp Factor" on the yield
// limits and its "Fyp factor by displacement" switch, and gives back what stood before.
TEST(HouseClampFactors, ARunTakesTheHousesFactorsAndGivesBackWhatStoodBefore) {
    GreenhouseDefinition& d = greenhouseDefinition;
    const GreenhouseDefinition keptDefinition = d;
    d.clampCFactor = 1.5, d.clampFypFactor = 0.75, d.fypFactorByDisplacement = 1;
    {
        const HouseClampFactors run;
        EXPECT_EQ(clampFactors().stiffness, 1.5);
        EXPECT_EQ(clampFactors().yield, 0.75);
        EXPECT_EQ(clampFactors().yieldByStiffness, 1);
    }
    EXPECT_EQ(clampFactors().stiffness, 1.0);
    EXPECT_EQ(clampFactors().yield, 1.0);
    EXPECT_EQ(clampFactors().yieldByStiffness, 0);
    d = keptDefinition;
}

}  // namespace
