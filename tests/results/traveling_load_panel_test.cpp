// The "Traveling Load" panel as the user reaches it: a simple beam opened in the program,
// Assign > Traveling Load chosen by clicks, loads added and typed into the list's edits,
// "<->" mirroring the train, "+/-" twice giving it back, the beam picked and assigned as
// the path (which switches "Apply traveling load" on), and the preview's margins.
#include <gtest/gtest.h>

#include "tests/graphics/view_fixture.h"
#include "tests/results/member_models.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include "analysis/elements/traveling_loads.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "results/traveling_load_panel.h"
#include "results/unit_system.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "graphics/views/view_projection.h"
#include "platform/device_contexts.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double E = 2.0e5, I = 3.0e-5, A = 0.01, L = 10.0;

class TravelingLoadPanelWindow : public ViewFixture {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setBackground(true);
        openGlOn = 0;
        initTravelingLoads();
        path = saveSimpleBeamFile("traveling-beam.mtr", E, A, I, L);
        ASSERT_FALSE(path.empty());
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
    }
    void TearDown() override {
        leaveCurrentCommand(commandNone);
        initTravelingLoads();
        ViewFixture::TearDown();
    }
    static WindowRef panel() { return travelingLoadPanel.window; }
    static std::string cell(int32_t row, int32_t column) {
        char text[128] = "";
        getListViewCell(getDialogItem(panel(), travelList), row, column, text, sizeof text);
        return text;
    }
    static void press(int16_t item) {
        ASSERT_TRUE(clickDialogItem(panel(), item)) << item;
        pumpFor(100);
    }
    static void chooseRow(int32_t row) {
        ASSERT_TRUE(clickListViewRow(panel(), travelList, row)) << row;
        pumpFor(100);
    }
    static void type(int16_t item, const char* text) {
        ASSERT_TRUE(typeIntoDialogItem(panel(), item, text)) << item;
        pumpFor(100);
    }
    static std::vector<double> positions() {
        const TravelingLoadPattern& p = travelingLoad.pattern;
        return std::vector<double>(p.position, p.position + p.pointLoadCount);
    }
    static std::vector<double> magnitudes() {
        const TravelingLoadPattern& p = travelingLoad.pattern;
        return std::vector<double>(p.magnitude, p.magnitude + p.pointLoadCount);
    }
    std::string path;
};

TEST_F(TravelingLoadPanelWindow, LoadsAreTypedMirroredNegatedAndTheAssignedPathSwitchesTheLoadOn) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Traveling Load"));
    pumpFor(200);
    ASSERT_NE(panel(), nullptr) << "the panel opens";
    EXPECT_EQ(toolState[wordCurrentCommand], commandTravelingLoadPanel);
    ASSERT_EQ(getListViewRowCount(getDialogItem(panel(), travelList)), 2) << "the new model's two loads";
    EXPECT_EQ(cell(1, 1), "1");
    EXPECT_FALSE(isWindowEnabled(getDialogItem(panel(), travelApply))) << "no path yet";

    // Three loads at 0, 1.2 and 4.2 of -1, -2 and -3, typed into the row edits.
    chooseRow(1);
    press(travelAdd);
    ASSERT_EQ(travelingLoad.pattern.pointLoadCount, 3);
    EXPECT_EQ(travelingLoadPanel.selectedLoadRow, 2) << "the copy is the selected row";
    chooseRow(1);
    type(travelRowPosition, "1.2");
    type(travelRowMagnitude, "-2");
    chooseRow(2);
    type(travelRowPosition, "4.2");
    type(travelRowMagnitude, "-3");
    EXPECT_EQ(positions(), (std::vector<double>{0.0, 1.2, 4.2}));
    EXPECT_EQ(cell(2, 1), "4.200000") << "the edited row's text";

    // "<->": the train reversed about its last load.
    press(travelMirror);
    std::vector<double> mirrored = positions();
    ASSERT_EQ(mirrored.size(), 3u);
    EXPECT_NEAR(mirrored[0], 0.0, 1e-12);
    EXPECT_NEAR(mirrored[1], 3.0, 1e-12);
    EXPECT_NEAR(mirrored[2], 4.2, 1e-12);
    EXPECT_EQ(magnitudes(), (std::vector<double>{-3.0, -2.0, -1.0}));
    EXPECT_EQ(cell(1, 1), "3");
    // "+/-" twice gives the pattern back.
    press(travelNegate);
    EXPECT_EQ(magnitudes(), (std::vector<double>{3.0, 2.0, 1.0}));
    press(travelNegate);
    EXPECT_EQ(magnitudes(), (std::vector<double>{-3.0, -2.0, -1.0}));
    // A typed text that is no number changes nothing.
    chooseRow(0);
    type(travelRowMagnitude, "x");
    EXPECT_EQ(travelingLoad.pattern.magnitude[0], -3.0);

    // The beam picked with the curve tool and assigned: the first path switches the load on.
    PixelPoint mid = pixelOfModelPoint(L / 2, 0.0);
    clickInView(mid.x, mid.y);
    pumpFor(200);
    press(travelAssign);
    EXPECT_EQ(travelingLoad.path.elementCount, 1);
    EXPECT_EQ(travelingLoad.pattern.applyTravelingLoad, 1);
    EXPECT_TRUE(isWindowEnabled(getDialogItem(panel(), travelApply)));
    EXPECT_TRUE(isCheckBoxChecked(panel(), travelApply));
    saveScreenshot(panel(), "traveling-load-panel");
    // The view: the path in pink, the train standing at the path's start with each arrow's
    // head on its load's point and its shaft above it (the largest 50 pixels long).
    requestRedraw(viewRedrawModel);
    pumpFor(200);
    Picture picture = capture("traveling-load-overlay.png");
    PixelPoint middle = pixelOfModelPoint(L / 2, 0.0);
    EXPECT_TRUE(picture.near(middle.x, middle.y, 1, rgbColor(255, 128, 192))) << "the path";
    for (double x : positions()) {
        double at[3] = {x, 0.0, 0.0};
        int32_t w[2];
        projectPointToWindow(at, w);
        EXPECT_TRUE(picture.near(w[0], w[1] - 10, 1, travelingLoadColour())) << "the load at " << x;
        EXPECT_FALSE(picture.near(w[0], w[1] + 10, 1, travelingLoadColour())) << "nothing below the load at " << x;
    }
    // A uniform load -2 from 6 over 3 stands on the beam between 6 and 9, its arrows
    // above; the resultant -12 of the train and the uniform load at 55.2 / 12 = 4.6 in grey.
    press(travelUniformOn);
    type(travelUniformW, "-2");
    type(travelUniformX, "6");
    type(travelUniformL, "3");
    press(travelShowResultant);
    requestRedraw(viewRedrawModel);
    pumpFor(200);
    Picture uniform = capture("traveling-load-overlay-uniform.png");
    auto above = [&](double x, ColorRef colour) {
        PixelPoint at = pixelOfModelPoint(x, 0.0);
        return uniform.near(at.x, at.y - 10, 1, colour);
    };
    EXPECT_TRUE(above(6.0, travelingLoadColour())) << "the uniform load's first arrow";
    EXPECT_TRUE(above(9.0, travelingLoadColour())) << "its last";
    EXPECT_FALSE(above(5.6, travelingLoadColour())) << "nothing before it";
    EXPECT_FALSE(above(9.4, travelingLoadColour())) << "nothing past it";
    EXPECT_TRUE(above(4.6, travelingResultantColour())) << "the resultant";
    press(travelShowResultant);
    press(travelUniformOn);

    press(travelUnassign);
    EXPECT_EQ(travelingLoad.path.elementCount, 0);
    EXPECT_EQ(travelingLoad.pattern.applyTravelingLoad, 0) << "no path: the switch goes off";
    EXPECT_FALSE(isWindowEnabled(getDialogItem(panel(), travelApply)));

    // Deleting every load leaves no row selected and the row edits hidden.
    for (int k = 0; k < 3; ++k) press(travelDelete);
    EXPECT_EQ(travelingLoad.pattern.pointLoadCount, 0);
    EXPECT_EQ(travelingLoadPanel.selectedLoadRow, -1);
    EXPECT_FALSE(isWindowVisible(getDialogItem(panel(), travelRowPosition)));

    // Another command closes the panel.
    leaveCurrentCommand(commandNone);
    EXPECT_EQ(panel(), nullptr);
}

// With the panel open, the beam chosen from the curve tool's pick list (a right click) is
// made the path after the results-discard question: "No" leaves no path and the beam
// still picked, "Yes" makes it the path and switches the load on.
TEST_F(TravelingLoadPanelWindow, ABeamChosenFromThePickListBecomesThePathAfterTheQuestion) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Traveling Load"));
    pumpFor(200);
    ASSERT_NE(panel(), nullptr);
    ASSERT_TRUE(travelingLoadPanelActive());
    selectTool(toolSelectCurve);
    pumpFor(50);
    ASSERT_EQ(modelTables.curveCount, 1);
    const Curve* beam = modelTables.curveTable[0];
    const struct {
        int16_t button;
        int32_t pathElements;
    } answers[] = {{2, 0}, {1, 1}};
    for (const auto& c : answers) {
        SCOPED_TRACE(c.button);
        const std::string texts = chooseFromPickListOverResults(pixelOfModelPoint(L / 2, 0.0), c.button);
        EXPECT_NE(texts.find("Action : Assigning the traveling load|"), std::string::npos) << texts;
        EXPECT_EQ(travelingLoad.path.elementCount, c.pathElements);
        EXPECT_EQ(travelingLoad.pattern.applyTravelingLoad, c.pathElements > 0 ? 1 : 0);
        EXPECT_EQ(beam->selected, 1);
    }
    saveWindowImage(mainFrameWindow, testArtifactPath("traveling-load-from-pick-list.png").c_str());
}

// In a dynamic model the panel has the speed row: its unit is length per time of the
// model's units ("m/sec" in kN, m, sec; "in/hour" in kip, in, hour), the words
// "distance/time" without units; a typed speed is the pattern's.
TEST_F(TravelingLoadPanelWindow, TheSpeedRowOfADynamicModelNamesItsUnit) {
    const uint8_t dynamic = analysisSettings.dynamic;
    const UnitSystem units = currentUnitSystem;
    analysisSettings.dynamic = 1;
    struct Case {
        UnitSystem units;
        const char* text;
    } cases[] = {{{1, 1, 0, 0, 0}, "m/sec"}, {{1, 6, 4, 1, 1}, "in/hour"}, {{0, 1, 0, 0, 0}, "distance/time"}};
    for (const Case& c : cases) {
        currentUnitSystem = c.units;
        initResultUnits(false);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Traveling Load"));
        pumpFor(200);
        ASSERT_NE(panel(), nullptr);
        ASSERT_NE(getDialogItem(panel(), travelSpeed), nullptr) << "the dynamic panel";
        char text[64] = "";
        getDialogItemText(panel(), travelSpeedUnit, text);
        EXPECT_STREQ(text, c.text);
        type(travelSpeed, "12.5");
        EXPECT_EQ(travelingLoad.pattern.speed, 12.5);
        saveScreenshot(panel(), "traveling-load-panel-speed");
        leaveCurrentCommand(commandNone);
        pumpFor(100);
    }
    analysisSettings.dynamic = dynamic;
    currentUnitSystem = units;
    initResultUnits(false);
}

// The preview's margins follow the number of symbols: 40 pixels for one, 20 for three,
// 10 for five; the loads spread over the width left.
TEST_F(TravelingLoadPanelWindow, ThePreviewMarginsFollowTheNumberOfLoads) {
    TravelingLoadPattern& p = travelingLoad.pattern;
    PixelRect r{0, 0, 300, 150};
    struct Case {
        int16_t count;
        int32_t margin;
    } cases[] = {{1, 40}, {3, 20}, {5, 10}};
    for (const Case& c : cases) {
        p.pointLoadCount = c.count;
        for (int16_t i = 0; i < c.count; ++i) p.position[i] = 2.0 * i, p.magnitude[i] = -1.0;
        TravelingPreviewLayout layout = layOutTravelingPreview(r);
        EXPECT_EQ(layout.margin, c.margin) << c.count;
        EXPECT_EQ(layout.baseY, 130);
        if (c.count > 1) {
            EXPECT_EQ(travelingPreviewX(layout, r, p.position[0]), c.margin);
            EXPECT_EQ(travelingPreviewX(layout, r, p.position[c.count - 1]), 300 - c.margin);
        }
    }
    // A load of no magnitude takes no place.
    p.magnitude[4] = 0.0;
    EXPECT_EQ(layOutTravelingPreview(r).margin, 10);
    p.magnitude[3] = 0.0;
    EXPECT_EQ(layOutTravelingPreview(r).margin, 20);
}

}  // namespace
