// The Rainfall window of a plane-seepage model in the distributor edition, reached from
// Assign > "Rainfall": picked curves assigned and deleted in the stage copies from the
// current stage on, the 201st curve refused with its own notice, the direction vector
// typed in its edits; the intensity curve edited in its table; the arrows over the view;
// Assign > "Suction" opening the initial seepage condition of transient runs.
#include <gtest/gtest.h>

#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/seepage_slope.h"
#include "attributes/records/boundary_conditions.h"
#include "platform/product_variants.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/series_dialogs.h"
#include "attributes/windows/soil_function_editor.h"
#include "graphics/rendering/rainfall_overlay.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "shell/rainfall_window.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "model/stage_window.h"
#include "platform/dialog_items.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/user_input.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

// What the intensity table showed when it opened, and the script that answers it.
struct IntensityTableVisit {
    std::string title, headline, valueTitle, firstRow;
    int32_t rows = 0;
};
std::vector<IntensityTableVisit> intensityVisits;
std::function<void(WindowRef)> intensityScript;

void answerIntensityTable(WindowRef dialog, uint16_t number) {
    if (number != fieldTimeSeriesDialog) return;
    IntensityTableVisit seen;
    char text[128] = {};
    getWindowTitle(dialog, text, sizeof text);
    seen.title = text;
    getDialogItemText(dialog, itemHeadline, text);
    seen.headline = text;
    seen.valueTitle = seriesColumnTitles[0];
    WindowRef list = getDialogItem(dialog, seriesList);
    seen.rows = getListViewRowCount(list);
    for (int32_t c = 0; c < 3; ++c) {
        char cell[64] = {};
        getListViewCell(list, 0, c, cell, sizeof cell);
        seen.firstRow += (c ? " " : "") + std::string(cell);
    }
    intensityVisits.push_back(seen);
    if (intensityScript) intensityScript(dialog);
}

class RainfallWindow : public TwoSurfacesInFrame {
protected:
    void SetUp() override {
        TwoSurfacesInFrame::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // The model as the distributor edition keeps it.
        productVariant = variantDistributor;
        analysisSettings.structuralKind = kindNone;
        analysisSettings.fieldKind = elementPlaneSeepage;
        analysisSettings.transient = 0;
        resolveAnalysisKind();
        relabelAttributeMenuItems();
    }
    void TearDown() override {
        leaveCurrentCommand(commandNone);
        freeWaterTableData();
        clearRainfallDefinition(liveRainfall);
        analysisSettings.staged = 0;
        productVariant = variantStandard;
        TwoSurfacesInFrame::TearDown();
    }
    static WindowRef window() { return rainfallWindowState().window; }
    static void openWindow() {
        choose("Assign", "Rainfall");
        ASSERT_NE(window(), nullptr);
        EXPECT_EQ(toolState[wordCurrentCommand], commandRainfallMode);
    }
    static void press(int16_t item) {
        ASSERT_TRUE(clickDialogItem(window(), item));
        pumpFor(100);
    }
    static std::string text(int16_t item) {
        char shown[dialogTextCapacity + 1] = {};
        getDialogItemText(window(), item, shown);
        return shown;
    }
    static Node* newNode(double x, double y) {
        const double at[3] = {x, y, 0};
        return addNodeAt(at);
    }
    // Presses "Edit Rainfall Internsity Curve" with the script answering the table.
    static void editIntensity(std::function<void(WindowRef)> script) {
        intensityScript = std::move(script);
        setModalDialogObserver(answerIntensityTable);
        press(rainfallIntensityButton);
        setModalDialogObserver(nullptr);
        intensityScript = nullptr;
    }
    static PixelPoint pixelOf(const Node* node) {
        int32_t w[2];
        projectPointToWindow(node->coordinates, w);
        return PixelPoint{w[0], w[1]};
    }
    // Blue pixels of the view image on the straight run of n pixels from p by (dx, dy).
    static int32_t bluePixelsAlong(PixelPoint p, int32_t dx, int32_t dy, int32_t n) {
        Picture picture = Picture::of(ViewCanvas.dc);
        int32_t blue = 0;
        for (int32_t k = 3; k < n; ++k) blue += picture.at(p.x + k * dx, p.y + k * dy) == stockPenColor(penBlue1);
        return blue;
    }
    static void pickOnly(const std::vector<Curve*>& curves) {
        for (int32_t c = 0; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->selected = 0;
        for (Curve* curve : curves) curve->selected = 1;
        updateRainfallButtons();
    }
};

TEST_F(RainfallWindow, AssignAndDeleteWriteTheCurrentStageAndTheStagesAfterIt) {
    Curve* top = layCurve({nodeAt(0, 2), nodeAt(2, 2)});
    analysisSettings.staged = 1;
    while (stageTables.stageCount < 3) ASSERT_TRUE(createStage());
    stageTables.currentStageIndex = 1;
    stageTables.currentStage = stageTables.stageTable[1];
    ASSERT_NO_FATAL_FAILURE(openWindow());
    char title[64] = "";
    getWindowTitle(window(), title, sizeof title);
    EXPECT_STREQ(title, "Rainfall");
    // A record never given a direction falls down the vertical axis; Vz is for volumes.
    EXPECT_EQ(text(rainfallVx), "0");
    EXPECT_EQ(text(rainfallVy), "-1");
    EXPECT_FALSE(isWindowEnabled(getDialogItem(window(), rainfallVz)));
    EXPECT_FALSE(isWindowEnabled(getDialogItem(window(), rainfallAssign)));
    pickOnly({top});
    EXPECT_TRUE(isWindowEnabled(getDialogItem(window(), rainfallAssign)));
    press(rainfallAssign);
    const WaterTableData& d = waterTable.waterTableData;
    ASSERT_EQ(d.rainfallCount, 3);
    EXPECT_TRUE(d.rainfallOn);
    EXPECT_EQ(d.rainfalls[0].curveCount, 0);
    for (int s : {1, 2}) {
        ASSERT_EQ(d.rainfalls[s].curveCount, 1) << "stage " << s + 1;
        EXPECT_EQ(d.rainfalls[s].curves[0], top);
        EXPECT_TRUE(d.rainfalls[s].defined);
    }
    EXPECT_TRUE(isWindowEnabled(getDialogItem(window(), rainfallDelete)));
    saveScreenshot(mainFrameWindow, "rainfall-window-assigned");

    // Delete from stage 3: stage 2 keeps its rainfall.
    stageTables.currentStageIndex = 2;
    stageTables.currentStage = stageTables.stageTable[2];
    press(rainfallDelete);
    EXPECT_EQ(d.rainfalls[1].curveCount, 1);
    EXPECT_EQ(d.rainfalls[2].curveCount, 0);
    EXPECT_FALSE(d.rainfalls[2].defined);
    EXPECT_FALSE(d.rainfallOn);
}

TEST_F(RainfallWindow, TheTwoHundredAndFirstCurveIsRefusedWithItsOwnNotice) {
    std::vector<Curve*> curves;
    for (int k = 0; k < rainfallListLimit + 1; ++k) curves.push_back(layCurve({newNode(10 + k, 5), newNode(10.5 + k, 5)}));
    ASSERT_NO_FATAL_FAILURE(openWindow());
    pickOnly(curves);
    AnsweredMessageBoxes boxes(answerOk);
    press(rainfallAssign);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Too many curves for rainfall definition.");
    ASSERT_EQ(liveRainfall.curveCount, rainfallListLimit);
    EXPECT_EQ(liveRainfall.curves[0], curves[0]);
    EXPECT_EQ(liveRainfall.curves[rainfallListLimit - 1], curves[rainfallListLimit - 1]);
}

TEST_F(RainfallWindow, TheDirectionEditsSetTheVector) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    ASSERT_TRUE(typeIntoDialogItem(window(), rainfallVx, "0.25"));
    pumpFor(100);
    EXPECT_EQ(liveRainfall.values[2], 0.25);
    EXPECT_EQ(liveRainfall.values[3], -1.0);
    // Text that reads as no number leaves the vector as it was.
    ASSERT_TRUE(typeIntoDialogItem(window(), rainfallVy, "down"));
    pumpFor(100);
    EXPECT_EQ(liveRainfall.values[3], -1.0);
    leaveCurrentCommand(commandNone);
    EXPECT_EQ(window(), nullptr);
}

// The intensity table of a record without pairs opens with one row under its own title
// and columns; a row added and typed becomes the second pair on O.K.; Cancel after typing
// keeps the pairs; a stage copy of the record carries its own copy of the pairs.
TEST_F(RainfallWindow, TheIntensityCurveIsEditedInItsTableAndCancelKeepsIt) {
    intensityVisits.clear();
    ASSERT_NO_FATAL_FAILURE(openWindow());
    ASSERT_EQ(liveRainfall.pairCount, 0);
    editIntensity([](WindowRef dialog) {
        EXPECT_TRUE(pressDialogItem(dialog, seriesAdd));
        pumpFor(50);
        typeIntoDialogItem(dialog, seriesFirstField, "3600");
        typeIntoDialogItem(dialog, seriesFirstField + 1, "2.5e-6");
        pumpFor(50);
        saveScreenshot(dialog, "rainfall-intensity-table");
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    ASSERT_EQ(intensityVisits.size(), 1u);
    EXPECT_EQ(intensityVisits[0].title, "Rainfall Intensity Data");
    EXPECT_EQ(intensityVisits[0].headline, "Rainfall Intensity Data");
    EXPECT_EQ(intensityVisits[0].valueTitle, "Intensity");
    EXPECT_EQ(intensityVisits[0].rows, 1);
    EXPECT_EQ(intensityVisits[0].firstRow, "1 0 0");
    ASSERT_EQ(liveRainfall.pairCount, 2);
    EXPECT_EQ(liveRainfall.pairs[0][0], 0.0);
    EXPECT_EQ(liveRainfall.pairs[0][1], 0.0);
    EXPECT_EQ(liveRainfall.pairs[1][0], 3600.0);
    EXPECT_EQ(liveRainfall.pairs[1][1], 2.5e-6);

    editIntensity([](WindowRef dialog) {
        EXPECT_TRUE(pressDialogItem(dialog, seriesAdd));
        pumpFor(50);
        typeIntoDialogItem(dialog, seriesFirstField, "7200");
        pumpFor(50);
        clickDialogButton(getDialogItem(dialog, itemCancel));
    });
    ASSERT_EQ(intensityVisits.size(), 2u);
    EXPECT_EQ(intensityVisits[1].rows, 2);
    ASSERT_EQ(liveRainfall.pairCount, 2);
    EXPECT_EQ(liveRainfall.pairs[1][0], 3600.0);

    RainfallDefinition copy{};
    copyRainfallDefinition(copy, liveRainfall);
    ASSERT_EQ(copy.pairCount, 2);
    EXPECT_NE(copy.pairs, liveRainfall.pairs);
    EXPECT_EQ(copy.pairs[1][1], 2.5e-6);
    clearRainfallDefinition(copy);
}

// The arrows point along the direction vector made a unit vector, and down the vertical
// axis when the vector is nil.
TEST(RainfallArrows, PointAlongTheDirectionOrDownTheVerticalAxis) {
    struct Case {
        double vector[3];
        int16_t axis;
        double expected[3];
    };
    const Case cases[] = {
        {{0, 0, 0}, 1, {0, -1, 0}},
        {{0, 0, 0}, 2, {0, 0, -1}},
        {{3, -4, 0}, 1, {0.6, -0.8, 0}},
        {{0, 0, -2}, 1, {0, 0, -1}},
    };
    const int16_t saved = verticalAxis;
    for (const Case& c : cases) {
        RainfallDefinition r{};
        for (int k = 0; k < 3; ++k) r.values[2 + k] = c.vector[k];
        verticalAxis = c.axis;
        double d[3];
        rainfallArrowDirection(r, d);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(d[k], c.expected[k], 1e-15) << k;
    }
    verticalAxis = saved;
}

// Assigned curves get a blue arrow at each of their nodes, its head at the node: straight
// above it while the vector points down, beside it once Vx turns it sideways.
TEST_F(RainfallWindow, AssignedCurvesShowAnArrowAtEveryNodeAlongTheDirection) {
    Node* middle = newNode(1, 2.5);
    Curve* raised = layCurve({newNode(0.5, 2.5), middle, newNode(1.5, 2.5)});
    ASSERT_NO_FATAL_FAILURE(openWindow());
    redrawModelView();
    pumpFor(100);
    std::vector<PixelPoint> nodes;
    for (int16_t k = 0; k < raised->nodeCount; ++k) nodes.push_back(pixelOf(raised->nodes[k]));
    for (PixelPoint p : nodes) EXPECT_EQ(bluePixelsAlong(p, 0, -1, 14), 0) << "no arrows before Assign";
    pickOnly({raised});
    press(rainfallAssign);
    // Unpicked, the curve is not drawn in the blue of the arrows.
    pickOnly({});
    redrawModelView();
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "rainfall-arrows-down");
    for (PixelPoint p : nodes) EXPECT_GE(bluePixelsAlong(p, 0, -1, 14), 9) << "the shaft above the node at " << p.x;
    const PixelPoint centre = pixelOf(middle);
    EXPECT_EQ(bluePixelsAlong(centre, -1, 0, 14), 0);

    // Falling towards +x: the shaft is left of the head.
    ASSERT_TRUE(typeIntoDialogItem(window(), rainfallVx, "1"));
    pumpFor(50);
    ASSERT_TRUE(typeIntoDialogItem(window(), rainfallVy, "0"));
    pumpFor(100);
    redrawModelView();
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "rainfall-arrows-sideways");
    EXPECT_GE(bluePixelsAlong(PixelPoint{centre.x, centre.y - 1}, -1, 0, 14) +
                  bluePixelsAlong(centre, -1, 0, 14) + bluePixelsAlong(PixelPoint{centre.x, centre.y + 1}, -1, 0, 14),
              9);
    EXPECT_EQ(bluePixelsAlong(PixelPoint{centre.x - 3, centre.y}, 0, -1, 14), 0);

    // Closed, the window takes its arrows along.
    leaveCurrentCommand(commandNone);
    redrawModelView();
    pumpFor(100);
    EXPECT_EQ(bluePixelsAlong(nodes[0], 0, -1, 14), 0);
}

// Assign > "Suction" is open in transient runs only and opens the initial seepage
// condition; Cancel leaves it unset, O.K. sets it.
TEST_F(RainfallWindow, SuctionOpensTheInitialSeepageConditionOfTransientRuns) {
    relabelAttributeMenuItems();
    EXPECT_TRUE(menuItemState(mainFrameWindow, "Assign", "Suction") & menuEntryGrayed);
    analysisSettings.transient = 1;
    resolveAnalysisKind();
    relabelAttributeMenuItems();
    ASSERT_FALSE(menuItemState(mainFrameWindow, "Assign", "Suction") & menuEntryGrayed);
    const uint8_t before = initialSeepageCondition.initialised;
    initialSeepageCondition.initialised = 0;
    std::vector<uint16_t> seen;
    {
        ModalDialogAnswer cancel(itemCancel);
        choose("Assign", "Suction");
        seen = cancel.numbers();
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], initialSeepageConditionDialog);
    EXPECT_FALSE(initialSeepageCondition.initialised);
    {
        ModalDialogAnswer ok(itemOk);
        choose("Assign", "Suction");
        ASSERT_FALSE(ok.numbers().empty());
        EXPECT_EQ(ok.numbers()[0], initialSeepageConditionDialog);
    }
    EXPECT_TRUE(initialSeepageCondition.initialised);
    initialSeepageCondition.initialised = before;
    analysisSettings.transient = 0;
    resolveAnalysisKind();
    relabelAttributeMenuItems();
}

// A stage chosen from the Sequential Stage list while the window is open shows that
// stage's rainfall: its direction and whether it lists curves. Rain assigned in stage 2
// falls in stages 2 and 3, not in stage 1.
TEST_F(RainfallWindow, AStageChosenWhileTheWindowIsOpenShowsThatStagesRainfall) {
    Curve* top = layCurve({nodeAt(0, 2), nodeAt(2, 2)});
    analysisSettings.staged = 1;
    while (stageTables.stageCount < 3) ASSERT_TRUE(createStage());
    stageTables.currentStageIndex = 0;
    stageTables.currentStage = stageTables.stageTable[0];
    choose("Assign", "Sequential Stage");
    ASSERT_NE(stageWindow, nullptr);
    auto chooseStage = [](int32_t index) {
        char name[96] = {};
        getControlString(getDialogItem(stageWindow, 4), index, name, sizeof name);
        chooseListEntry(stageWindow, 4, name);
        static int32_t wanted;
        wanted = index;
        pumpUntil([] { return stageTables.currentStageIndex == wanted; }, 3000);
        ASSERT_EQ(stageTables.currentStageIndex, index);
    };
    ASSERT_NO_FATAL_FAILURE(chooseStage(1));
    ASSERT_NO_FATAL_FAILURE(openWindow());
    ASSERT_TRUE(typeIntoDialogItem(window(), rainfallVx, "0.5"));
    pumpFor(100);
    pickOnly({top});
    press(rainfallAssign);
    pickOnly({});
    ASSERT_EQ(waterTable.waterTableData.rainfallCount, 3);
    EXPECT_TRUE(isWindowEnabled(getDialogItem(window(), rainfallDelete)));

    ASSERT_NO_FATAL_FAILURE(chooseStage(0));
    ASSERT_NE(window(), nullptr) << "a stage chosen keeps the window";
    EXPECT_EQ(text(rainfallVx), "0");
    EXPECT_EQ(text(rainfallVy), "-1");
    EXPECT_FALSE(isWindowEnabled(getDialogItem(window(), rainfallDelete)));
    EXPECT_EQ(liveRainfall.curveCount, 0);

    ASSERT_NO_FATAL_FAILURE(chooseStage(2));
    EXPECT_EQ(text(rainfallVx), "0.5");
    EXPECT_TRUE(isWindowEnabled(getDialogItem(window(), rainfallDelete)));
    ASSERT_EQ(liveRainfall.curveCount, 1);
    EXPECT_EQ(liveRainfall.curves[0], top);
    saveScreenshot(mainFrameWindow, "rainfall-stage-switch");
    leaveCurrentCommand(commandNone);
    if (stageWindow) closeStageWindowUnlessKept(0);
    resetStageTable();
}

}  // namespace
