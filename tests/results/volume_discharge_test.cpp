// The flow discharge of a volume seepage model as the user reaches it: a bar of four unit
// bricks along x between heads 2 (x = 0) and 1 (x = 4), of conductivity 0.5, is solved
// from Solve > Solve and Postpro > Seepage > "Discharge" opens the volume panel. The flow
// is uniform, v = k (h1 - h2) / L = 0.125 along x, so the discharge through any cross
// section of the bar is v A = 0.125 and through a side parallel to the flow 0. A flow path
// pressed on the top runs straight along x over its whole length, L / v = 32 of travel.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "graphics/rendering/render_switches.h"
#include "graphics/views/selection_tools.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "model/element_type_codes.h"
#include "platform/dialog_items.h"
#include "platform/menus.h"
#include "results/clipping_plane.h"
#include "results/flow_discharge.h"
#include "results/flow_path.h"
#include "results/result_windows.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/analysis_menus.h"
#include "shell/command_dispatch.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "tests/analysis/field_models.h"
#include "tests/graphics/model_builders.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double k = 0.5, h1 = 2.0, h2 = 1.0, L = 4.0, A = 1.0, expected = k * (h1 - h2) / L * A;

std::string shownText(WindowRef d, int16_t item) {
    char shown[256] = "";
    getItemWindowText(getDialogItem(d, item), shown, sizeof shown);
    return shown;
}

class VolumeDischarge : public InRunningFrame<FieldModel> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<FieldModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        useFieldKind(elementVolumeSeepage);
        const double origin[3] = {0, 0, 0};
        bar = brickBlock(origin, (int)L, fieldMaterial(elementVolumeSeepage, k, 1.0), nullptr);
        // Sides: bottom, top, front (y = 0), back, x = 0, x = L.
        bar->surfaces[inflowSide()]->fieldSetA = appendFieldConditionSet(0, seepageConfinedHead, h1);
        bar->surfaces[outflowSide()]->fieldSetA = appendFieldConditionSet(0, seepageConfinedHead, h2);
        if (steps() > 0) {
            // Steps so long against the bar's time scale S L^2 / k that each ends steady.
            analysisSettings.transient = 1;
            resolveAnalysisKind();
            timeStepCount = steps();
            initialTimeStep = firstStep();
            timeIncrementFactor = stepFactor();
            outputStepInterval = 1;
            FieldConditionSet* start = appendFieldConditionSet(1, startingKind(), startingHead);
            if (startOnVolume()) {
                bar->fieldSetB = start;
            } else {
                // On the six sides, which hold every node of the bar.
                for (int16_t side = 0; side < bar->surfaceCount; ++side) bar->surfaces[side]->fieldSetB = start;
            }
        }
        ASSERT_NO_FATAL_FAILURE(openSavedModelInView());
        saveModel();
        if (startingKind() != seepageConfinedHead) return;
        ASSERT_NO_FATAL_FAILURE(this->solveFromTheSolveMenu());
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        installAnalysisMenus();
        updateMenuStates();
        // Seen from the front, left and above: the sides x = 0, y = 0 and z = 1 face the viewer.
        const double angles[3] = {-30, 30, 0};
        for (int i = 0; i < 3; ++i) ViewState.viewAngles[i] = angles[i];
        makeRotationFromAngles(angles, ViewState.orientation);
        updateScaledViewMatrix();
        keepModelCentreFixedOnScreen();
        fitViewToModel();
        updateScaledViewMatrix();
        redrawModelView();
        pumpFor(50);
    }
    virtual int16_t inflowSide() const { return 4; }
    virtual int16_t outflowSide() const { return 5; }
    virtual int16_t steps() const { return 0; }
    virtual double firstStep() const { return 1e6; }
    virtual double stepFactor() const { return 1.0; }
    virtual bool startOnVolume() const { return false; }
    // A starting set that gives no head leaves the bar unsolved: the test solves it.
    virtual int16_t startingKind() const { return seepageConfinedHead; }
    static constexpr double startingHead = 4.0;
    void TearDown() override {
        leaveCurrentCommand(commandNone);
        InRunningFrame<FieldModel>::TearDown();
        openGlOn = 1;
    }
    static bool openPanel() {
        bool chosen = chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Seepage", menuHandleById(menuSeepageResult),
                                                "Discharge");
        pumpFor(100);
        return chosen && dischargePanel;
    }
    static void press(int16_t item) {
        clickDialogButton(getDialogItem(dischargePanel, item));
        pumpFor(50);
    }
    static bool enabled(int16_t item) { return isWindowEnabled(getDialogItem(dischargePanel, item)); }
    static bool checked(int16_t item) { return getButtonCheckState(getDialogItem(dischargePanel, item)) == 1; }
    static PixelPoint pixelOf(double x, double y, double z) {
        const double p[3] = {x, y, z};
        int32_t w[2];
        projectPointToWindow(p, w);
        return PixelPoint{w[0], w[1]};
    }
    static Picture capture(const char* name) {
        saveWindowImage(currentViewWindow, testArtifactPath(name).c_str());
        return Picture::of(ViewCanvas.dc);
    }
    static size_t position(const SurfaceMesh* surface) {
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
            if (modelTables.surfaceMeshTable[s] == surface) return (size_t)s;
        return (size_t)-1;
    }
    VolumeMesh* bar = nullptr;
};

}  // namespace

// The panel of a volume model: its items and texts, "Set cutting plane" at the start with
// the clipping-plane tool, instant display off and greyed; "Select surface" gives it back,
// also after the tool was left in "Set cutting plane" and started again.
// The plane normal to x typed at 1.5, 2 (through the nodes between two bricks) and 3.25
// and "Display" give v A each time, the cut filled in silver.
TEST_F(VolumeDischarge, TheCuttingPlaneAtAnyPositionAcrossTheBarPassesTheConductivityTimesTheGradientTimesTheArea) {
    ASSERT_TRUE(openPanel());
    char title[64] = "";
    getWindowTitle(dischargePanel, title, sizeof title);
    EXPECT_STREQ(title, "Flow Discharge");
    struct Item {
        int16_t number;
        const char* text;
    } items[] = {{3, "Select surface"}, {4, "Set cutting plane"}, {6, "Instant display"},
                 {7, "On screen"},      {2, "Clear"},             {1, "Display"}};
    for (const Item& item : items) EXPECT_EQ(shownText(dischargePanel, item.number), item.text) << item.number;
    EXPECT_EQ(getDialogItem(dischargePanel, 5), nullptr) << "no \"Modify curve\" in a volume model";
    EXPECT_EQ(shownText(dischargePanel, 8), "Discharge=0");
    EXPECT_EQ(toolState[wordCurrentTool], toolClippingPlane);
    EXPECT_TRUE(checked(4));
    EXPECT_FALSE(checked(3));
    EXPECT_FALSE(checked(6));
    EXPECT_FALSE(enabled(6));
    EXPECT_TRUE(enabled(1));
    saveScreenshot(dischargePanel, "volume-discharge-panel");

    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    ASSERT_EQ(toolState[wordCurrentTool], toolClippingPlane);
    ASSERT_NE(dischargePanel, nullptr) << "the panel's own tool does not end it";
    ASSERT_EQ(ClippingPlane.normal[0], 1.0);
    for (const char* typed : {"1.5", "2", "3.25"}) {
        SCOPED_TRACE(typed);
        const double x = std::atof(typed);
        ASSERT_TRUE(typeIntoCoordinateBarFields({typed}));
        ASSERT_EQ(ClippingPlane.point[0], x);
        press(1);
        EXPECT_NEAR(planeDischarge, expected, 1e-9 * expected);
        EXPECT_EQ(shownText(dischargePanel, 8), "Discharge=0.125");
    }
    Picture p = capture("volume-discharge-plane.png");
    EXPECT_TRUE(p.near(pixelOf(3.25, 0.2, 0.8).x, pixelOf(3.25, 0.2, 0.8).y, 1, stockBrushColor(brushSilver)));

    // Back to the surfaces: instant display as it was before the plane.
    press(3);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);
    EXPECT_TRUE(enabled(6));
    EXPECT_TRUE(checked(6));
    EXPECT_FALSE(enabled(1));
    press(4);
    EXPECT_FALSE(checked(6));
    EXPECT_FALSE(enabled(6));
    // Left in "Set cutting plane" and started again: the surfaces still get instant display.
    leaveCurrentCommand(commandNone);
    pumpFor(50);
    ASSERT_EQ(dischargePanel, nullptr);
    ASSERT_TRUE(openPanel());
    EXPECT_TRUE(checked(4));
    press(3);
    EXPECT_TRUE(checked(6));
}

// Surfaces picked with the panel's surface tool: the inflow end passes v A, a side along the
// flow nothing, the top added with Shift nothing more, the inflow end added v A, each
// shown at once; the picked end is filled
// in silver. "Clear" drops the selection. Leaving the tool takes the panel away.
TEST_F(VolumeDischarge, SelectedSurfacesPassTheFlowThatCrossesThem) {
    ASSERT_TRUE(openPanel());
    press(3);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);
    SurfaceMesh* const inflow = bar->surfaces[4];
    SurfaceMesh* const front = bar->surfaces[2];
    SurfaceMesh* const top = bar->surfaces[1];
    struct Pick {
        const char* name;
        double x, y, z;
        uint32_t modifiers;
        std::vector<const SurfaceMesh*> selected;
        double q;
        const char* text;
    } picks[] = {
        {"the inflow end", 0.0, 0.5, 0.5, 0, {inflow}, expected, "Discharge=0.125"},
        {"the front side", 2.5, 0.0, 0.4, 0, {front}, 0.0, nullptr},
        {"the top added", 1.5, 0.5, 1.0, simulatedShift, {front, top}, 0.0, nullptr},
        {"the inflow end added", 0.0, 0.4, 0.6, simulatedShift, {front, top, inflow}, expected, "Discharge=0.125"},
    };
    for (const Pick& pick : picks) {
        SCOPED_TRACE(pick.name);
        const PixelPoint at = pixelOf(pick.x, pick.y, pick.z);
        clickInView(at.x, at.y, pick.modifiers);
        pumpFor(50);
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
            const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
            bool wanted = std::find(pick.selected.begin(), pick.selected.end(), surface) != pick.selected.end();
            ASSERT_EQ(surface->selected != 0, wanted) << "surface " << s;
        }
        EXPECT_NEAR(planeDischarge, pick.q, 1e-9 * expected);
        // A side along the flow passes round-off only.
        if (pick.text) { EXPECT_EQ(shownText(dischargePanel, 8), pick.text); }
    }
    // Each end's own normal points out of the bar: the water enters against it at x = 0.
    EXPECT_NEAR(surfaceDischarge[position(inflow)], -expected, 1e-9 * expected);
    EXPECT_NEAR(surfaceDischarge[position(bar->surfaces[5])], expected, 1e-9 * expected);
    Picture p = capture("volume-discharge-surfaces.png");
    EXPECT_TRUE(p.near(pixelOf(0.0, 0.8, 0.2).x, pixelOf(0.0, 0.8, 0.2).y, 1, stockBrushColor(brushSilver)));

    press(2);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) EXPECT_EQ(modelTables.surfaceMeshTable[s]->selected, 0);
    EXPECT_EQ(shownText(dischargePanel, 8), "Discharge=0");

    leaveCurrentCommand(commandNone);
    pumpFor(50);
    EXPECT_EQ(dischargePanel, nullptr);
    EXPECT_EQ(surfacePickObserver, nullptr);
}

namespace {

class TransientVolumeDischarge : public VolumeDischarge {
protected:
    int16_t steps() const override { return 5; }
};

}  // namespace

// A transient run: "Discharge" opens the step browser too, and the volume panel sits
// right-aligned 2 pixels under it with its own tool current. At the last step, chosen in
// the browser, the inflow end passes v A.
TEST_F(TransientVolumeDischarge, ThePanelSitsUnderTheStepBrowserAndTheLastStepPassesTheSteadyFlow) {
    ASSERT_EQ(resultArea.resultStepCatalogue[transientStepList].count, 5);
    ASSERT_TRUE(openPanel());
    ASSERT_NE(multiStepViewWindow, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], -318);
    PixelRect browser, panel;
    getWindowRect(multiStepViewWindow, &browser);
    getWindowRect(dischargePanel, &panel);
    EXPECT_EQ(panel.right, browser.right);
    EXPECT_EQ(panel.top, browser.bottom + 2);
    ASSERT_NE(getDialogItem(dischargePanel, 4), nullptr);
    EXPECT_EQ(shownText(dischargePanel, 4), "Set cutting plane");
    saveScreenshot(mainFrameWindow, "volume-discharge-transient");

    press(3);
    ASSERT_TRUE(chooseComboEntryByKeys(multiStepViewWindow, 4, "5"));
    pumpFor(200);
    ASSERT_EQ(CurrentResultStep.transientStep, 4);
    ASSERT_EQ(DisplayMode, displayFlowDischarge);
    const PixelPoint at = pixelOf(0.0, 0.5, 0.5);
    clickInView(at.x, at.y);
    pumpFor(50);
    ASSERT_EQ(bar->surfaces[4]->selected, 1);
    EXPECT_NEAR(planeDischarge, expected, 1e-9 * expected);
    EXPECT_EQ(shownText(dischargePanel, 8), "Discharge=0.125");

    leaveCurrentCommand(commandNone);
    pumpFor(50);
    EXPECT_EQ(dischargePanel, nullptr);
    EXPECT_EQ(multiStepViewWindow, nullptr) << "the browser the tool opened goes with it";
}

namespace {

// The starting head set on the bar's volume mesh itself. The first step is so short
// against the time scale S L^2 / k = 32 that the 1-D column's closed form still gives the
// starting head at every inner station (its boundary layer is sqrt(k t / S) = 7e-4 wide);
// the steps then grow 1e4-fold, so the last ends on the steady line h1 + (h2 - h1) x / L.
class VolumeStartingHead : public VolumeDischarge {
protected:
    int16_t steps() const override { return 5; }
    double firstStep() const override { return 1e-6; }
    double stepFactor() const override { return 1e4; }
    bool startOnVolume() const override { return true; }
};

}  // namespace

TEST_F(VolumeStartingHead, TheRunStartsFromTheHeadSetOnTheVolumeAndEndsSteady) {
    // SetUp solved from Solve > Solve with no box and no notice.
    ASSERT_EQ(resultArea.resultStepCatalogue[transientStepList].count, 5);
    saveScreenshot(mainFrameWindow, "volume-starting-head");
    ASSERT_TRUE(selectTransientStep(0));
    for (int32_t i = 0; i < bar->nodeCount; ++i) {
        const Node* n = bar->nodes[i];
        const double x = n->coordinates[0];
        if (x < 0.5) {
            EXPECT_NEAR(value(n), h1, 1e-12);
        }
        else if (x > L - 0.5) EXPECT_NEAR(value(n), h2, 1e-12);
        else EXPECT_NEAR(value(n), startingHead, 1e-4) << "x = " << x;
    }
    ASSERT_TRUE(selectTransientStep(4));
    for (int32_t i = 0; i < bar->nodeCount; ++i) {
        const Node* n = bar->nodes[i];
        EXPECT_NEAR(value(n), h1 + (h2 - h1) * n->coordinates[0] / L, 1e-9) << "x = " << n->coordinates[0];
    }
}

namespace {

// A starting flux on the volume prescribes no head: the starting state cannot be solved.
class VolumeStartingFlux : public VolumeStartingHead {
protected:
    int16_t startingKind() const override { return seepageFlux; }
};

}  // namespace

// The run that cannot find its starting state says why instead of ending without a word.
TEST_F(VolumeStartingFlux, AStartingStateThatCannotBeSolvedIsReported) {
    AnsweredMessageBoxes boxes(answerOk);
    ReportRecorder reports;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    for (int turn = 0; turn < 40 && reports.notices().empty() && boxes.boxes().empty(); ++turn) pumpOneMessage();
    EXPECT_EQ(analysisSetup.solutionState, statusRunRefused);
    std::vector<std::string> shown = reports.notices();
    for (const RecordedBox& box : boxes.boxes()) shown.push_back(box.text);
    ASSERT_EQ(shown.size(), (size_t)1);
    EXPECT_EQ(shown[0], "Improperly defined initial condition(s).");
    EXPECT_EQ(resultArea.resultStepCatalogue[transientStepList].count, 0);
}

namespace {

// A straight path pressed at a point of a side: it runs along one axis over the bar and
// keeps the other two coordinates, one of them the side's own.
struct StraightPath {
    const char* side;
    double x, y, z;         // the pressed point
    int along;              // the axis the path runs on, from 0 to `length`
    int onSide;             // the axis normal to the pressed side, `sideAt` on every point
    double sideAt;
    double length;
    double vx, vy, speed;   // the panel's lines
};

class VolumeFlowPath : public VolumeDischarge {
protected:
    static double shownValue(int16_t item, const char* format) {
        double shown = NAN;
        EXPECT_EQ(sscanf(shownText(flowPathPanel, item).c_str(), format, &shown), 1) << shownText(flowPathPanel, item);
        return shown;
    }
    static bool openFlowPathTool() {
        bool chosen = chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Seepage", menuHandleById(menuSeepageResult),
                                                "Flow Path");
        pumpFor(100);
        return chosen && flowPathPanel;
    }
    // Pressed at the row's point, one more path is kept: a straight line from one end of the
    // bar to the other, its points in order, the velocity lines the row's and its length
    // over V the travel time length / speed.
    static void expectStraightPathPressed(const StraightPath& row) {
        SCOPED_TRACE(row.side);
        const size_t before = flowPaths.size();
        const PixelPoint at = pixelOf(row.x, row.y, row.z);
        clickInView(at.x, at.y);
        pumpFor(100);
        ASSERT_EQ(flowPaths.size(), before + 1);
        const FlowPath& path = flowPaths.back();
        ASSERT_GE(path.size(), (size_t)3);
        const int kept = 3 - row.along - row.onSide;
        const double pressed[3] = {row.x, row.y, row.z};
        const double keptAt = path[0][kept];
        EXPECT_NEAR(keptAt, pressed[kept], 0.02);
        const bool forward = path.front()[row.along] < path.back()[row.along];
        EXPECT_NEAR(std::min(path.front()[row.along], path.back()[row.along]), 0.0, 1e-9);
        EXPECT_NEAR(std::max(path.front()[row.along], path.back()[row.along]), row.length, 1e-9);
        double length = 0;
        for (size_t i = 0; i < path.size(); ++i) {
            EXPECT_NEAR(path[i][row.onSide], row.sideAt, 1e-9) << i;
            EXPECT_NEAR(path[i][kept], keptAt, 1e-9) << i;
            if (i == 0) continue;
            EXPECT_GE((path[i][row.along] - path[i - 1][row.along]) * (forward ? 1 : -1), 0.0) << i;
            double step[3];
            for (int c = 0; c < 3; ++c) step[c] = path[i][c] - path[i - 1][c];
            length += std::sqrt(step[0] * step[0] + step[1] * step[1] + step[2] * step[2]);
        }
        EXPECT_NEAR(shownValue(5, "Vx = %lf"), row.vx, 1e-9);
        EXPECT_NEAR(shownValue(6, "Vy = %lf"), row.vy, 1e-9);
        const double speed = shownValue(7, "V  = %lf");
        EXPECT_NEAR(speed, row.speed, 1e-9);
        EXPECT_NEAR(length / speed, row.length / row.speed, 1e-6);
    }
};

// The bar between heads on its bottom (z = 0) and top (z = 1): the flow runs up it,
// v = k (h1 - h2) / 1 = 0.5, and leaves through the top.
class UpwardVolumeFlowPath : public VolumeFlowPath {
protected:
    int16_t inflowSide() const override { return 0; }
    int16_t outflowSide() const override { return 1; }
};

}  // namespace

// Postpro > Seepage > "Flow Path" in the volume model, seen from the front, left and
// above. Pressed on the top (z = 1) in front of the bottom, the path is the line y = y0,
// z = 1; pressed on the front wall (y = 0), which stands on edge in the x-y plane, it runs
// along the wall at z = z0. Both go from x = 0 to x = L, Vx = v, Vy = 0, L / v of travel,
// and end where the flow leaves through the ends.
TEST_F(VolumeFlowPath, APathPressedOnTheTopOrTheFrontWallRunsStraightAlongTheBar) {
    constexpr double v = expected / A;
    ASSERT_TRUE(openFlowPathTool());
    const StraightPath rows[] = {
        {"the top", 1.3, 0.4, 1.0, 0, 2, 1.0, L, v, 0.0, v},
        {"the front wall", 2.5, 0.0, 0.5, 0, 1, 0.0, L, v, 0.0, v},
    };
    for (const StraightPath& row : rows) expectStraightPathPressed(row);
    saveScreenshot(mainFrameWindow, "volume-flow-path");
    leaveCurrentCommand(commandNone);
    pumpFor(50);
    EXPECT_EQ(flowPathPanel, nullptr);
}

// The flow up the bar: a path pressed on the front wall (y = 0) or on the end x = 0 runs
// straight up its wall from z = 0 to z = 1, 1 / 0.5 of travel, with no level velocity;
// it stops at the top and the bottom, which the flow crosses, instead of turning onto them.
TEST_F(UpwardVolumeFlowPath, APathPressedOnAWallRunsUpItAndEndsWhereTheFlowCrossesTheSurface) {
    constexpr double up = k * (h1 - h2) / 1.0;
    ASSERT_TRUE(openFlowPathTool());
    const StraightPath rows[] = {
        {"the front wall", 2.3, 0.0, 0.4, 2, 1, 0.0, 1.0, 0.0, 0.0, up},
        {"the end x = 0", 0.0, 0.6, 0.3, 2, 0, 0.0, 1.0, 0.0, 0.0, up},
    };
    for (const StraightPath& row : rows) expectStraightPathPressed(row);
    saveScreenshot(mainFrameWindow, "volume-flow-path-up-walls");
}
