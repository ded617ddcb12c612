// The "Dynamic Motion" window of the running program on two-surfaces.mtr made dynamic:
// sets assigned to picked nodes and curves, Check over nodes of two sets, Clear of one of
// two curves that share a corner, and the deletion of the middle one of three sets with
// the Undo that puts it and its links back.
#include <gtest/gtest.h>

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/dynamic_motion_window.h"
#include "attributes/windows/series_dialogs.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/pick_candidates.h"
#include "graphics/rendering/stock_pens.h"
#include "platform/dialog_item_tips.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/interface_language.h"
#include "platform/modeless_dialogs.h"
#include "model/analysis_kind.h"
#include "session/running_command.h"
#include "results/unit_system.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <string>
#include <vector>

namespace {

class DynamicMotionWindow : public QuietSolvesInFrame {
protected:
    void TearDown() override {
        leaveCurrentCommand(commandNone);
        clearAllDynamicMotionAssignments();
        analysisSettings.dynamic = 0;
        QuietSolvesInFrame::TearDown();
    }
    WindowRef openWindow() {
        analysisSettings.dynamic = 1;
        choose("Assign", "Dynamic Motion");
        return dynamicMotionWindow();
    }
    static DynamicMotionSet* current() { return attributeSetTables.currentDynamicMotionSet; }
    static void assignTo(double x, double y, uint32_t modifiers = 0) {
        clickAt(x, y, modifiers);
        pumpFor(100);
        press(dynamicMotionWindow(), attributeAssign);
    }
    static void doubleClickAt(double x, double y) {
        PixelPoint at = pixelOf(x, y);
        doubleClickInView(at.x, at.y);
        pumpFor(200);
    }
    // Whether the view shows the colour within 3 pixels of the node's marker.
    static bool markerColourAt(double x, double y, ColorRef colour) {
        redrawModelView();
        pumpFor(100);
        PixelPoint at = pixelOf(x, y);
        return capture("dynamic-motion-marker-check.png").near(at.x, at.y, 3, colour);
    }
    static std::string tipOf(WindowRef window, int16_t item) {
        char text[160] = "?";
        EXPECT_TRUE(getDialogItemTip(window, item, text, sizeof text)) << item;
        return text;
    }
    static std::vector<std::string> textsOf(const AnsweredMessageBoxes& boxes) {
        std::vector<std::string> texts;
        for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
        return texts;
    }
};

TEST_F(DynamicMotionWindow, CheckClearDeleteAndUndoKeepTheSetsAndTheirLinks) {
    WindowRef window = openWindow();
    ASSERT_NE(window, nullptr);
    DynamicMotionSet* m1 = current();
    ASSERT_NE(m1, nullptr);
    EXPECT_STREQ(m1->name, "M1");

    // M1 on the left curve and on the bottom curve: every node of both, the corner once.
    useTool(toolSelectCurve);
    assignTo(0.0, 0.5);
    assignTo(2.5, 0.0);
    for (double y : {0.0, 1.0, 2.0}) EXPECT_EQ(nodeAt(0, y)->dynamicMotionSet, m1) << y;
    for (double x : {1.0, 2.0, 3.0, 4.0}) EXPECT_EQ(nodeAt(x, 0)->dynamicMotionSet, m1) << x;
    EXPECT_EQ(nodeAt(1, 1)->dynamicMotionSet, nullptr);

    // Clear of the left curve: its nodes lose the set, the corner the bottom curve keeps stays.
    clickAt(0.0, 0.5);
    pumpFor(100);
    choose("Assign", "Clear");
    EXPECT_EQ(nodeAt(0, 1)->dynamicMotionSet, nullptr);
    EXPECT_EQ(nodeAt(0, 2)->dynamicMotionSet, nullptr);
    EXPECT_EQ(nodeAt(0, 0)->dynamicMotionSet, m1);
    EXPECT_EQ(nodeAt(2, 0)->dynamicMotionSet, m1);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) EXPECT_EQ(modelTables.nodeTable[i]->selected, 0) << i;

    // M2 on node (1, 1), M3 on node (3, 1).
    useTool(toolSelectNode);
    press(window, attributeNew);
    DynamicMotionSet* m2 = current();
    EXPECT_STREQ(m2->name, "M2");
    assignTo(1, 1);
    press(window, attributeNew);
    DynamicMotionSet* m3 = current();
    EXPECT_STREQ(m3->name, "M3");
    assignTo(3, 1);
    EXPECT_EQ(nodeAt(1, 1)->dynamicMotionSet, m2);
    EXPECT_EQ(nodeAt(3, 1)->dynamicMotionSet, m3);

    // Check over a node of M1 and one of M2 says so and keeps M3 current; over M2's node alone
    // M2 becomes current.
    {
        AnsweredMessageBoxes boxes(answerOk);
        clickAt(1, 1);
        clickAt(0, 0, simulatedShift);
        pumpFor(100);
        choose("Assign", "Check");
        EXPECT_EQ(textsOf(boxes), std::vector<std::string>{"Dynamic motions of the selected objects are not uniform!"});
    }
    EXPECT_EQ(current(), m3);
    clickAt(1, 1);
    pumpFor(100);
    choose("Assign", "Check");
    EXPECT_EQ(current(), m2);

    // Delete of set 2 of 3: M3 slides into position 2 and is current; M2's node is free.
    press(window, attributeDelete);
    ASSERT_EQ(attributeSetTables.dynamicMotionSetCount, 2);
    EXPECT_EQ(current(), m3);
    EXPECT_EQ(indexOfDynamicMotionSet(m3), 1);
    EXPECT_EQ(nodeAt(1, 1)->dynamicMotionSet, nullptr);
    saveScreenshot(window, "dynamic-motion-after-delete");
    // Undo brings M2 back at position 2 with its node.
    choose("Edit", "Undo");
    ASSERT_EQ(attributeSetTables.dynamicMotionSetCount, 3);
    EXPECT_EQ(indexOfDynamicMotionSet(m1), 0);
    EXPECT_EQ(indexOfDynamicMotionSet(m2), 1);
    EXPECT_EQ(indexOfDynamicMotionSet(m3), 2);
    EXPECT_EQ(nodeAt(1, 1)->dynamicMotionSet, m2);
    EXPECT_EQ(nodeAt(3, 1)->dynamicMotionSet, m3);
    capture("dynamic-motion-markers.png");
}

// The step field and the state radios: a typed step past either end stops at that end and
// shows it; "Harmonic" drops the table, keeping the values shown, and shows the harmonic
// fields; "Transient" again gives one step at 0 of zero values. A value that does not
// convert changes nothing.
TEST_F(DynamicMotionWindow, TheStepFieldStopsAtTheEndsAndTheStatesSwapTheTable) {
    WindowRef window = openWindow();
    ASSERT_NE(window, nullptr);
    DynamicMotionSet* set = current();
    allocateMotionHistory(set, 3);
    for (int32_t r = 0; r < 3; ++r) {
        set->times[r] = 0.5 * r;
        for (int16_t k = 0; k < motionDirectionCount; ++k) set->rows[r * motionDirectionCount + k] = 10.0 * r + k;
    }
    set->currentStep = 0;
    refreshDynamicMotionWindow();
    auto text = [window](int16_t item) {
        char buffer[64] = "";
        getDialogItemText(window, item, buffer);
        return std::string(buffer);
    };
    struct Case {
        const char* typed;
        int16_t step;
        const char* shown;
    } cases[] = {{"2", 1, "2"}, {"7", 2, "3"}, {"0", 0, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The field may show the clamped number before the typed one is seen.
        typeIntoDialogItem(window, motionStepNumber, c.typed);
        pumpFor(100);
        EXPECT_EQ(set->currentStep, c.step);
        EXPECT_EQ(text(motionStepNumber), c.shown);
        EXPECT_EQ(set->values[1], 10.0 * c.step + 1);
        EXPECT_EQ(text(motionStepTime), c.step == 0 ? "0" : c.step == 1 ? "0.5" : "1");
    }
    // "Edit" opens the set's step table: Cancel there keeps the three steps.
    static uint16_t opened;
    opened = 0;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        opened = number;
        pumpFor(20);
        clickDialogButton(getDialogItem(dialog, itemCancel));
    });
    press(window, motionEditSteps);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(opened, motionTimeSeriesDialog);
    EXPECT_EQ(set->stepCount, 3);
    typeIntoDialogItem(window, motionFirstValueRow + 1, "abc");
    pumpFor(50);
    EXPECT_EQ(set->values[1], 1.0);
    EXPECT_EQ(set->rows[1], 1.0);

    press(window, motionHarmonicRadio);
    EXPECT_EQ(set->motionState, motionHarmonic);
    EXPECT_EQ(set->stepCount, 0);
    EXPECT_EQ(set->values[1], 1.0);
    EXPECT_TRUE(isWindowVisible(getDialogItem(window, motionStartTime)));
    EXPECT_FALSE(isWindowVisible(getDialogItem(window, motionEditSteps)));
    ASSERT_TRUE(typeIntoDialogItem(window, motionAngularFactor, "12.5"));
    pumpFor(50);
    EXPECT_EQ(set->harmonicFrequency, 12.5);
    press(window, motionTransientRadio);
    EXPECT_EQ(set->motionState, motionTable);
    ASSERT_EQ(set->stepCount, 1);
    EXPECT_EQ(set->times[0], 0.0);
    EXPECT_EQ(set->values[1], 0.0);
    EXPECT_EQ(text(motionStepNumber), "1");
}

// The double click, bucket clicks, Undo and Redo of an assignment, Condense Set, and the
// markers as pixels: a double click on a bare node gives it the current set, on a node
// that carries one makes that set current and turns the bucket on; a bucket click then
// pours the current set on the clicked node.
TEST_F(DynamicMotionWindow, DoubleClickBucketRedoCondenseAndTheMarkerColours) {
    WindowRef window = openWindow();
    ASSERT_NE(window, nullptr);
    AnsweredMessageBoxes boxes(answerOk);
    DynamicMotionSet* m1 = current();
    useTool(toolSelectNode);
    doubleClickAt(1, 1);
    EXPECT_EQ(nodeAt(1, 1)->dynamicMotionSet, m1);
    EXPECT_EQ(nodeAt(1, 1)->selected, 0);
    EXPECT_EQ(bucketMode, 0);

    press(window, attributeNew);
    DynamicMotionSet* m2 = current();
    ASSERT_NE(m2, m1);
    assignTo(3, 1);
    ASSERT_EQ(nodeAt(3, 1)->dynamicMotionSet, m2);
    // The current set's node in purple, the other set's in pink; with "Show Current Set
    // Only" the pink one goes.
    EXPECT_TRUE(markerColourAt(3, 1, attributePurple));
    EXPECT_FALSE(markerColourAt(3, 1, stockPenColor(penPink1)));
    EXPECT_TRUE(markerColourAt(1, 1, stockPenColor(penPink1)));
    EXPECT_FALSE(markerColourAt(1, 1, attributePurple));
    EXPECT_FALSE(markerColourAt(2, 1, attributePurple));
    choose("Assign", "Show Current Set Only");
    const bool currentOnly = DisplayFlags[flagCurrentSetOnlyShown] != 0;
    EXPECT_EQ(markerColourAt(1, 1, stockPenColor(penPink1)), !currentOnly);
    if (currentOnly) choose("Assign", "Show Current Set Only");

    // Undo takes M2 off node (3, 1); Redo puts it back.
    choose("Edit", "Undo");
    EXPECT_EQ(nodeAt(3, 1)->dynamicMotionSet, nullptr);
    choose("Edit", "Redo");
    EXPECT_EQ(nodeAt(3, 1)->dynamicMotionSet, m2);

    doubleClickAt(1, 1);
    EXPECT_EQ(current(), m1);
    EXPECT_EQ(nodeAt(1, 1)->dynamicMotionSet, m1);
    EXPECT_EQ(bucketMode, 1);
    clickAt(2, 1);
    pumpFor(200);
    EXPECT_EQ(nodeAt(2, 1)->dynamicMotionSet, m1);
    EXPECT_EQ(nodeAt(3, 1)->dynamicMotionSet, m2);
    choose("Assign", "Bucket Mode");
    EXPECT_EQ(bucketMode, 0);
    clickAt(2, 0);
    pumpFor(200);
    EXPECT_EQ(nodeAt(2, 0)->dynamicMotionSet, nullptr);

    // Condense Set: the current last set that no node carries stays; one that is neither
    // current nor carried goes, and the current set keeps its place.
    press(window, attributeNew);
    DynamicMotionSet* m3 = current();
    ASSERT_EQ(attributeSetTables.dynamicMotionSetCount, 3);
    choose("Assign", "Condense Set");
    EXPECT_EQ(attributeSetTables.dynamicMotionSetCount, 3);
    EXPECT_EQ(current(), m3);
    press(window, attributePrevious);
    press(window, attributePrevious);
    ASSERT_EQ(current(), m1);
    choose("Assign", "Condense Set");
    EXPECT_EQ(attributeSetTables.dynamicMotionSetCount, 2);
    EXPECT_EQ(indexOfDynamicMotionSet(m3), -1);
    EXPECT_EQ(current(), m1);
    EXPECT_EQ(nodeAt(3, 1)->dynamicMotionSet, m2);
    saveScreenshot(window, "dynamic-motion-after-condense");
}

// A double click that makes a node's set current turns the bucket on; the tool then waits
// until the pointer has moved 3 pixels across or 2 up or down from the click, so a move of
// 2 across and 1 down leaves it waiting. Each row: the small move, then the one that ends
// the wait, both from the click.
TEST_F(DynamicMotionWindow, APickedUpSetWaitsForThePointerToMoveOffBeforeTheBucketPours) {
    WindowRef window = openWindow();
    ASSERT_NE(window, nullptr);
    AnsweredMessageBoxes boxes(answerOk);
    DynamicMotionSet* m1 = current();
    useTool(toolSelectNode);
    doubleClickAt(1, 1);
    ASSERT_EQ(nodeAt(1, 1)->dynamicMotionSet, m1);
    ASSERT_FALSE(isWaitingForPointerAfterDoubleClick()) << "an assigning double click does not wait";

    const struct {
        PixelPoint small, enough;
    } moves[] = {{{2, 1}, {0, 2}}, {{-2, -1}, {-3, 0}}, {{1, 1}, {3, -1}}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.enough.x * 10 + m.enough.y);
        press(window, attributeNew);
        ASSERT_NE(current(), m1);
        static PixelPoint at;
        static PixelPoint small, enough;
        static bool waitedAfterSmall;
        static int32_t ticks;
        at = pixelOf(1, 1);
        small = m.small;
        enough = m.enough;
        waitedAfterSmall = false;
        ticks = 0;
        bool movedSmall = false, movedEnough = false;
        actWhenTrue([] { return isWaitingForPointerAfterDoubleClick(); },
                    [] { simulateMouseMove(currentViewWindow, at.x + small.x, at.y + small.y); }, 3000, &movedSmall);
        // Some polls after the small move the tool is still waiting; then the move that ends it.
        actWhenTrue([] { return isWaitingForPointerAfterDoubleClick() && ++ticks > 5; },
                    [] {
                        waitedAfterSmall = isWaitingForPointerAfterDoubleClick();
                        simulateMouseMove(currentViewWindow, at.x + enough.x, at.y + enough.y);
                    },
                    3000, &movedEnough);
        ASSERT_TRUE(simulateDoubleClick(currentViewWindow, at.x, at.y));
        pumpFor(100);
        EXPECT_TRUE(movedSmall);
        EXPECT_TRUE(movedEnough);
        EXPECT_TRUE(waitedAfterSmall);
        EXPECT_FALSE(isWaitingForPointerAfterDoubleClick());
        EXPECT_EQ(current(), m1) << "the node's set made current";
        EXPECT_EQ(bucketMode, 1);
        EXPECT_EQ(nodeAt(1, 1)->dynamicMotionSet, m1);
        choose("Assign", "Bucket Mode");
        ASSERT_EQ(bucketMode, 0);
    }
    saveScreenshot(window, "dynamic-motion-after-pick-up-wait");
}

// With the window open, a node chosen from the node tool's pick list (a right click) is
// given the current set after the results-discard question: "No" leaves it without a
// set and still picked, "Yes" gives it the set.
TEST_F(DynamicMotionWindow, ANodeChosenFromThePickListIsGivenTheSetAfterTheQuestion) {
    WindowRef window = openWindow();
    ASSERT_NE(window, nullptr);
    DynamicMotionSet* m1 = current();
    useTool(toolSelectNode);
    const struct {
        int16_t button;
        bool assigned;
    } answers[] = {{2, false}, {1, true}};
    for (const auto& c : answers) {
        SCOPED_TRACE(c.button);
        const std::string texts = chooseFromPickListOverResults(pixelOf(3, 1), c.button);
        EXPECT_NE(texts.find("Action : Assigning a dynamic motion set|"), std::string::npos) << texts;
        EXPECT_EQ(nodeAt(3, 1)->dynamicMotionSet, c.assigned ? m1 : nullptr);
        EXPECT_EQ(nodeAt(2, 1)->dynamicMotionSet, nullptr);
        if (!c.assigned) EXPECT_EQ(nodeAt(3, 1)->selected, 1);
    }
    saveWindowImage(mainFrameWindow, testArtifactPath("dynamic-motion-from-pick-list.png").c_str());
}

// The row tips carry the row's unit when units are on; the dashpot's "Values per unit
// area" box, shown for dashpots only, turns its unit into the one per unit area; the type
// list reads in Chinese under the Chinese interface.
TEST_F(DynamicMotionWindow, TheRowTipsShowUnitsAndTheDashpotBoxMakesThemPerArea) {
    const UnitSystem kept = currentUnitSystem;
    currentUnitSystem = UnitSystem{1, 1, 0, 0, 0};   // kN, m, sec
    initResultUnits(false);
    WindowRef window = openWindow();
    ASSERT_NE(window, nullptr);
    const int16_t row = motionFirstRowLabel;
    EXPECT_EQ(tipOf(window, row), "Displacement in x direction (m)");
    struct Case {
        const char* entry;
        const char* tip;
    } cases[] = {{"Velocity", "Velocity in x direction (m/sec)"},
                 {"Acceleration", "Acceleration in x direction (m/sec2)"},
                 {"Nodal Mass", "Nodal mass (weight) (kN-sec2/m)"},
                 {"Nodal Dashpot", "Dashpot in x direction (kN-sec/m)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        chooseListEntry(window, motionTypeList, c.entry);
        pumpFor(100);
        EXPECT_EQ(tipOf(window, row), c.tip);
        EXPECT_EQ(isWindowVisible(getDialogItem(window, motionPerUnitArea)), std::string(c.entry) == "Nodal Dashpot");
    }
    ASSERT_EQ(current()->motionType, motionDashpot);
    EXPECT_EQ(current()->valuesPerUnitArea, 0);
    press(window, motionPerUnitArea);
    EXPECT_EQ(current()->valuesPerUnitArea, 1);
    EXPECT_EQ(getButtonCheckState(getDialogItem(window, motionPerUnitArea)), 1);
    EXPECT_EQ(tipOf(window, row), "Dashpot in x direction ((kN-sec/m)/m2)");
    EXPECT_EQ(tipOf(window, row + 1), "Dashpot in y direction ((kN-sec/m)/m2)");
    saveScreenshot(window, "dynamic-motion-dashpot-per-area");
    press(window, motionPerUnitArea);
    EXPECT_EQ(current()->valuesPerUnitArea, 0);
    EXPECT_EQ(tipOf(window, row), "Dashpot in x direction (kN-sec/m)");
    currentUnitSystem.unitsOn = 0;
    chooseListEntry(window, motionTypeList, "Velocity");
    pumpFor(100);
    EXPECT_EQ(tipOf(window, row), "Velocity in x direction");
    currentUnitSystem = kept;
    initResultUnits(false);

    leaveCurrentCommand(commandNone);
    interfaceLanguage = 3;
    window = openWindow();
    interfaceLanguage = 0;
    ASSERT_NE(window, nullptr);
    char entry[64] = "";
    WindowRef list = getDialogItem(window, motionTypeList);
    ASSERT_EQ(getControlStringCount(list), 6);
    getControlString(list, 4, entry, sizeof entry);
    EXPECT_STREQ(entry, "\u8282\u70b9\u8d28\u91cf");
    getControlString(list, 0, entry, sizeof entry);
    EXPECT_STREQ(entry, "\u4f4d\u79fb");
    EXPECT_STREQ(motionTypeEntry(motionNodalMass), "Nodal Mass");
    saveScreenshot(window, "dynamic-motion-chinese-types");
}

}  // namespace
