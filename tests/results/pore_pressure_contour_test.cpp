// The excess pore pressures of a consolidating column, seen as the user sees them: the
// Terzaghi column (drained top, impervious base, sudden load q) solved from the Solve
// menu, then Post-processing > Contour... with "Excess Pore Press" chosen in the dialog.
// The levels span the stored excess pressures of the step shown: 0 at the drained top,
// q times the series sum_m 2/M sin(M) exp(-M^2 Tv), M = (2m + 1) pi / 2, at the base.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/options/solve_menu_commands.h"
#include "model/result_groups.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "results/contours_animation.h"
#include "results/deformed_shape.h"
#include "results/result_menus.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/result_overlay_masks.h"
#include "graphics/views/view_projection.h"
#include "tests/graphics/view_fixture.h"
#include "model/result_area_reader.h"
#include "platform/input_simulation.h"
#include "platform/window_system.h"
#include "tests/support/view_input.h"
#include "session/view_requests.h"
#include "shell/command_dispatch.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "analysis/options/field_analysis_options.h"
#include "analysis/drivers/seepage_slope.h"
#include "tests/analysis/field_models.h"
#include "tests/analysis/options_dialog_script.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double modulus = 1000.0, permeability = 0.01, fluidWeight = 10.0, q = 10.0, height = 1.0;
constexpr uint16_t contourDialog = 650;
constexpr int16_t contourItemList = 4;

std::vector<std::string> offeredItems;

// Reads the items the contour dialog offers and chooses the named one (Cancel when it
// is not offered).
void chooseContourItem(WindowRef dialog, const std::string& name) {
    WindowRef items = getDialogItem(dialog, contourItemList);
    offeredItems.clear();
    char text[128];
    int32_t wanted = -1;
    for (int32_t i = 0; i < getControlStringCount(items); ++i) {
        getControlString(items, i, text, sizeof text);
        offeredItems.push_back(text);
        if (name == text) wanted = i;
    }
    if (wanted >= 0) {
        setControlSelection(items, wanted);
        sendMessage(dialog, msgCommand, (uintptr_t)contourItemList | ((uintptr_t)notifySelectionChange << 16),
                    (intptr_t)items);
    }
    saveScreenshot(dialog, "excess-pore-pressure-contour-dialog");
    click(dialog, wanted >= 0 ? itemOk : itemCancel);
}

// Excess pore pressure over the load at the impervious base.
double baseExcessRatio(double Tv) {
    double sum = 0.0;
    for (int m = 0; m < 200; ++m) {
        double M = (2 * m + 1) * M_PI / 2;
        sum += 2.0 / M * std::sin(M) * std::exp(-M * M * Tv);
    }
    return sum;
}

class ConsolidationContour : public InRunningFrame<FieldModel> {
protected:
    // The Terzaghi column solved from the Solve menu in the 12 steps typed into
    // "Seepage-Stress Coupled Analysis Options": from 0.001, growing by 1.5.
    void solveColumnInTwelveSteps() {
        column = consolidationColumn(20, 0.1, height, modulus, permeability, fluidWeight, q);
        initialTimeStep = 0.001;
        timeIncrementFactor = 1.5;
        timeStepCount = 12;
        openSavedModelInView();
        acceptRunOptionsAsTheyOpen(false);
        setModalDialogObserver(answerDialog);
        dialogScript = [](WindowRef dialog, uint16_t) {
            type(dialog, fieldEndStep, "12");
            type(dialog, fieldInitialStep, "0.001");
            type(dialog, fieldIncrementFactor, "1.5");
            click(dialog, itemOk);
        };
        {
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), solveSolve - 1));
            for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        }
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
        ASSERT_EQ(list.count, 12);
    }
    Grid column;
    // The undrained block of the test below, solved from the Solve menu under a constant water level.
    void solveUndrainedBlockUnderWaterLevel(double surcharge = q);
    void checkDimmingAboveTheWaterLevel(bool openGl);
    // Post-processing > Contour... with "Excess Pore Press" chosen.
    void contourOfExcessPressure() {
        dialogScript = [](WindowRef dialog, uint16_t number) {
            if (number == contourDialog) chooseContourItem(dialog, "Excess Pore Press");
            else click(dialog, itemOk);
        };
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 0));   // Contour...
        pumpFor(30);
    }
    void TearDown() override {
        if (multiStepViewWindow) closeStepBrowser(0);
        setModalDialogObserver(nullptr);
        dialogScript = nullptr;
        analysisSettings.geotechnical = 0;
        analysisSettings.geotechnicalMode = geotechnicalNormal;
        unitWeightOfFluid = 9.8;
        waterLevel = WaterLevel{};
        waterTable.waterTableDefined = 0;
        InRunningFrame<FieldModel>::TearDown();
    }
};

TEST_F(ConsolidationContour, ExcessPorePressureContourSpansTheSeriesValuesOfTheStepShown) {
    solveColumnInTwelveSteps();
    if (HasFatalFailure()) return;
    // cv = k E / gamma_w = 1 and H = 1: Tv is the time. The displays open on the first
    // stored step.
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    double Tv = list.stepValues[0];
    EXPECT_NEAR(Tv, 0.001, 1e-12);

    contourOfExcessPressure();
    ASSERT_NE(std::find(offeredItems.begin(), offeredItems.end(), "Excess Pore Press"), offeredItems.end());
    EXPECT_NE(std::find(offeredItems.begin(), offeredItems.end(), "Pore Pressure"), offeredItems.end());
    saveScreenshot(mainFrameWindow, "excess-pore-pressure-contour");
    EXPECT_NEAR(ContourLevels.valueMin, 0.0, 1e-9 * q) << "the drained top";
    EXPECT_NEAR(ContourLevels.valueMax / q, baseExcessRatio(Tv), 0.03) << "the impervious base, Tv = " << Tv;
    // The levels are those of the stored block of that step.
    ASSERT_TRUE(selectTransientStep(0));
    std::vector<double> excess = component(resultPorePressures, 1);
    ASSERT_FALSE(excess.empty());
    EXPECT_NEAR(ContourLevels.valueMax, *std::max_element(excess.begin(), excess.end()), 1e-6 * q);
}

// Post-processing > Multi-step View walks the time steps: a typed step number, the list
// and the arrows each show their step's time and a contour whose base value follows the
// series at that time.
TEST_F(ConsolidationContour, TheMultiStepViewShowsEachTimeStepWithItsOwnExcessPressures) {
    solveColumnInTwelveSteps();
    if (HasFatalFailure()) return;
    contourOfExcessPressure();
    ASSERT_EQ(DisplayMode, displayContours);
    updateMenuStates();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-step View"));
    pumpFor(100);
    ASSERT_NE(multiStepViewWindow, nullptr);
    WindowRef window = multiStepViewWindow;
    auto text = [window](int16_t item) {
        char buffer[256] = {};
        getDialogItemText(window, item, buffer);
        return std::string(buffer);
    };
    EXPECT_EQ(text(9), "of 12 steps");
    EXPECT_EQ(text(3), "1");
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    auto timeText = [&list](int32_t record) {
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "Time=%g", list.stepValues[record]);
        return std::string(buffer);
    };
    EXPECT_EQ(text(17), timeText(0));

    PixelRect field;
    getDialogItemScreenRect(window, 3, &field);
    struct Row {
        const char* action;
        int32_t record;
    } rows[] = {{"type 8", 7}, {"list 12", 11}, {"down", 10}, {"type 3", 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action);
        std::string action = row.action;
        if (action.rfind("type ", 0) == 0) {
            pressKeyInField(field, vkEnd);
            for (int i = 0; i < 4; ++i) pressKeyInField(field, vkBackspace);
            typeTextInField(field, action.substr(5).c_str());
            pressKeyInField(field, vkReturn);
        } else if (action.rfind("list ", 0) == 0) {
            ASSERT_TRUE(chooseComboEntryByKeys(window, 4, action.substr(5).c_str()));
        } else {
            WindowRef spin = getDialogItem(window, 5);
            PixelRect r;
            getClientRect(spin, &r);
            ASSERT_TRUE(simulateClick(spin, (r.left + r.right) / 2, r.bottom - (r.bottom - r.top) / 4));
        }
        pumpFor(200);
        EXPECT_EQ(CurrentResultStep.transientStep, row.record);
        EXPECT_EQ(text(3), std::to_string(row.record + 1));
        EXPECT_EQ(text(17), timeText(row.record));
        ASSERT_EQ(DisplayMode, displayContours);
        double Tv = list.stepValues[row.record];
        EXPECT_NEAR(ContourLevels.valueMin, 0.0, 1e-9 * q) << "the drained top";
        EXPECT_NEAR(ContourLevels.valueMax / q, baseExcessRatio(Tv), 0.03) << "the impervious base, Tv = " << Tv;
    }
    saveScreenshot(mainFrameWindow, "excess-pore-pressure-third-step");
}

// With the deformed shape shown, each time step moves the column's top by that step's
// settlement at the one scale of all steps; closing the window puts the mesh back bit
// for bit.
TEST_F(ConsolidationContour, TheDeformedShapeFollowsTheTimeStepAndClosingTheWindowRestoresTheMesh) {
    solveColumnInTwelveSteps();
    if (HasFatalFailure()) return;
    std::vector<double> kept;
    Node* top = nullptr;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        for (int k = 0; k < 3; ++k) kept.push_back(n->coordinates[k]);
        if (!top || n->coordinates[1] > top->coordinates[1]) top = n;
    }
    const double topY = top->coordinates[1];
    dialogScript = [](WindowRef dialog, uint16_t) { click(dialog, itemOk); };
    updateMenuStates();
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 0));   // Display
    pumpFor(100);
    ASSERT_EQ(DisplayMode, displayDeformedShape);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-step View"));
    pumpFor(100);
    ASSERT_NE(multiStepViewWindow, nullptr);
    WindowRef window = multiStepViewWindow;
    const double R = getDistortionFactor();
    ASSERT_GT(R, 0.0);
    std::vector<double> settlements;
    for (const char* entry : {"2", "12"}) {
        SCOPED_TRACE(entry);
        ASSERT_TRUE(chooseComboEntryByKeys(window, 4, entry));
        pumpFor(200);
        ASSERT_EQ(CurrentResultStep.transientStep, std::atoi(entry) - 1);
        ASSERT_EQ(DisplayMode, displayDeformedShape);
        double v = nodeValues(resultNodalValues, top, 2)[1];
        settlements.push_back(v);
        EXPECT_NEAR(top->coordinates[1], topY + R * v, 1e-9);
        EXPECT_EQ(getDistortionFactor(), R) << "one scale over the steps";
    }
    // The column goes on settling as the excess pressure drains.
    EXPECT_LT(settlements[1], settlements[0]);
    EXPECT_GT(std::fabs(settlements[1] - settlements[0]), 0.1 * std::fabs(settlements[1]));
    saveScreenshot(mainFrameWindow, "consolidation-deformed-last-step");
    ASSERT_TRUE(simulateKeyIn(window, vkEscape));
    pumpFor(100);
    EXPECT_EQ(multiStepViewWindow, nullptr);
    for (int32_t i = 0, j = 0; i < modelTables.nodeCount; ++i)
        for (int k = 0; k < 3; ++k, ++j) EXPECT_EQ(modelTables.nodeTable[i]->coordinates[k], kept[(size_t)j]);
}

// A laterally confined block (nu = 0.25) under the surcharge q, its set undrained with
// A = 1/3: below the water level every node carries the mean total stress change
// (q + q/3 + q/3) / 3 = 5q/9 as excess pressure; it fades through the capillary zone
// and is 0 above it. The levels run from 0 to 5q/9.
TEST_F(ConsolidationContour, UndrainedExcessPressureContourRunsFromTheDryTopToTheMeanStressChange) {
    solveUndrainedBlockUnderWaterLevel();
    if (HasFatalFailure()) return;
    contourOfExcessPressure();
    ASSERT_NE(std::find(offeredItems.begin(), offeredItems.end(), "Excess Pore Press"), offeredItems.end());
    saveScreenshot(mainFrameWindow, "undrained-excess-pore-pressure-contour");
    EXPECT_NEAR(ContourLevels.valueMin, 0.0, 1e-6 * q) << "above the capillary zone";
    EXPECT_NEAR(ContourLevels.valueMax, 5.0 / 9.0 * q, 1e-4 * q) << "below the water level";
}

// "Dim Above Water Level" over the pore-pressure contour of the block under its water
// level at y = -0.5: the hydrostatic pressure (suction in the capillary zone, 0 above it)
// is at most 0 above the level, so there each band pixel
// is faded toward white by the percent (40: 102 + 0.6 c of each channel c), and below it
// the picture is the plain one pixel for pixel; unticked, the whole picture is the plain one.
// With Graphic > Use OpenGL the mask itself is the frame's two-tone picture: white down to
// the level, grey (0.5) below it.
void ConsolidationContour::checkDimmingAboveTheWaterLevel(bool openGl) {
    // A surcharge small enough that its excess pressure leaves the zero of the pressure at the level.
    solveUndrainedBlockUnderWaterLevel(1e-6 * q);
    if (HasFatalFailure()) return;
    if (openGl) {
        // Drawn without OpenGL as the window tests begin; the menu switches it on.
        openGlOn = 0;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
        pumpFor(30);
        ASSERT_TRUE(isOpenGlDrawing());
    }
    const std::string mode = openGl ? "-opengl" : "";
    static bool dim;
    dialogScript = [](WindowRef dialog, uint16_t number) {
        if (number != contourDialog) {
            click(dialog, itemOk);
            return;
        }
        if (isCheckBoxChecked(dialog, 40) != dim) click(dialog, 40);
        pumpFor(20);
        if (dim) type(dialog, 41, "40");
        chooseContourItem(dialog, "Pore Pressure");
    };
    auto contourWith = [&](bool on) {
        dim = on;
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 0));   // Contour...
        pumpFor(30);
        ASSERT_EQ(DisplayMode, displayContours);
        ASSERT_EQ(ContourSettings.dimAboveWaterLevel, on ? 1 : 0);
    };
    // Above the projected level each band pixel is the plain one faded, below it the plain
    // one; with OpenGL the mask is white to the level and grey below it, and is the
    // reference the picture was tinted against.
    auto channel = [](ColorRef c, int k) { return (int)(c >> (8 * k) & 0xff); };
    auto isBand = [&](ColorRef c) {
        for (int16_t k = 0; k < ContourSettings.bandCount; ++k) {
            uint8_t rgb[3];
            contourBandColour(k, ContourSettings.bandCount, rgb);
            if (channel(c, 0) == rgb[0] && channel(c, 1) == rgb[1] && channel(c, 2) == rgb[2]) return true;
        }
        return false;
    };
    auto expectDimmed = [&](const Picture& plain, const Picture& shown, const uint8_t* mask, const std::string& view) {
        SCOPED_TRACE(view);
        // The block and the level where the view projects them.
        double box[4] = {1e30, 1e30, -1e30, -1e30}, line = 0;
        for (double x : {0.0, 1.0})
            for (double y : {-1.0, 0.0, -0.5}) {
                const double point[3] = {x, y, 0.0};
                double screen[3];
                projectPointToScreen(point, screen, 3);
                if (y == -0.5) {
                    line = screen[1];
                    continue;
                }
                box[0] = std::min(box[0], screen[0]), box[1] = std::min(box[1], screen[1]);
                box[2] = std::max(box[2], screen[0]), box[3] = std::max(box[3], screen[1]);
            }
        ASSERT_GT(line, box[1] + 20);
        ASSERT_LT(line, box[3] - 20);
        int32_t above = 0, below = 0, wrongAbove = 0, wrongBelow = 0;
        for (int32_t y = (int32_t)box[1] + 3; y < (int32_t)box[3] - 2; ++y)
            for (int32_t x = (int32_t)box[0] + 3; x < (int32_t)box[2] - 2; ++x) {
                if (std::fabs(y - line) <= 2) continue;
                ColorRef p = plain.at(x, y), c = shown.at(x, y);
                if (!isBand(p)) continue;   // the support marks are drawn over the picture
                if (y > line) {
                    ++below;
                    wrongBelow += c != p;
                    continue;
                }
                ++above;
                for (int k = 0; k < 3; ++k)
                    if (std::abs(channel(c, k) - std::min(255, (int)(102 + channel(p, k) * 0.6))) > 1) {
                        ++wrongAbove;
                        break;
                    }
            }
        EXPECT_GT(above, 1000);
        EXPECT_GT(below, 1000);
        EXPECT_EQ(wrongAbove, 0);
        EXPECT_EQ(wrongBelow, 0);
        if (openGl) {
            // Every column of the block turns from white to grey within a pixel of the level.
            int32_t columns = 0, misplaced = 0, wrongTone = 0;
            for (int32_t x = (int32_t)box[0] + 2; x < (int32_t)box[2] - 1; ++x, ++columns) {
                int32_t firstGrey = -1;
                for (int32_t y = (int32_t)box[1] + 1; y < (int32_t)box[3]; ++y) {
                    int32_t at = getMaskPixelOffset(x, y);
                    ASSERT_GE(at, 0);
                    const uint8_t* p = mask + at;
                    bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
                    bool grey = p[0] >= 127 && p[0] <= 128 && p[1] == p[0] && p[2] == p[0];
                    wrongTone += !white && !grey;
                    if (grey && firstGrey < 0) firstGrey = y;
                    if (std::fabs(y - line) > 1.5) wrongTone += white != (y < line);
                }
                misplaced += std::fabs(firstGrey - line) > 1.5;
            }
            EXPECT_GT(columns, 100);
            EXPECT_EQ(misplaced, 0);
            EXPECT_EQ(wrongTone, 0);
            // The mask is the frame's reference image: over the whole block, its edges and the
            // level included, a band pixel is faded exactly where the mask is white, and the
            // background stays white.
            int32_t faded = 0, kept = 0, wrongFade = 0, wrongKept = 0, wrongBackground = 0;
            for (int32_t y = (int32_t)box[1] - 2; y <= (int32_t)box[3] + 2; ++y)
                for (int32_t x = (int32_t)box[0] - 2; x <= (int32_t)box[2] + 2; ++x) {
                    ColorRef p = plain.at(x, y), c = shown.at(x, y);
                    if (p == 0xffffff) {
                        wrongBackground += c != p;
                        continue;
                    }
                    if (!isBand(p)) continue;
                    if (!isZoneMaskPixel(mask, x, y)) {
                        ++kept;
                        wrongKept += c != p;
                        continue;
                    }
                    ++faded;
                    for (int k = 0; k < 3; ++k)
                        if (std::abs(channel(c, k) - std::min(255, (int)(102 + channel(p, k) * 0.6))) > 1) {
                            ++wrongFade;
                            break;
                        }
                }
            EXPECT_GT(faded, 1000);
            EXPECT_GT(kept, 1000);
            EXPECT_EQ(wrongFade, 0);
            EXPECT_EQ(wrongKept, 0);
            EXPECT_EQ(wrongBackground, 0);
        }
    };
    contourWith(false);
    if (HasFatalFailure()) return;
    EXPECT_EQ(waterLevelMask, nullptr);
    Picture plain = Picture::of(ViewCanvas.dc);
    saveScreenshot(mainFrameWindow, ("water-level-dimming-off" + mode).c_str());
    contourWith(true);
    if (HasFatalFailure()) return;
    ASSERT_NE(waterLevelMask, nullptr);
    Picture shown = Picture::of(ViewCanvas.dc);
    saveScreenshot(mainFrameWindow, ("water-level-dimming-on" + mode).c_str());

    expectDimmed(plain, shown, waterLevelMask, "as drawn");

    contourWith(false);
    if (HasFatalFailure()) return;
    EXPECT_EQ(waterLevelMask, nullptr);
    Picture again = Picture::of(ViewCanvas.dc);
    int32_t differing = 0;
    for (int32_t y = 0; y < plain.height(); ++y)
        for (int32_t x = 0; x < plain.width(); ++x) differing += again.at(x, y) != plain.at(x, y);
    EXPECT_EQ(differing, 0);
    if (!openGl) return;

    // The same contour asked for again in the same view reads its mask from the slot: the
    // picture is the same to the pixel without the mask being drawn again.
    static std::vector<std::string> routes;
    routes.clear();
    redrawRouteObserver = [](const char* renderer) { routes.push_back(renderer); };
    contourWith(true);
    if (HasFatalFailure()) return;
    EXPECT_GE(std::count(routes.begin(), routes.end(), "paintZoneMaskImageGl"), 1);
    Picture first = Picture::of(ViewCanvas.dc);
    routes.clear();
    contourWith(true);
    if (HasFatalFailure()) return;
    redrawRouteObserver = nullptr;
    EXPECT_EQ(std::count(routes.begin(), routes.end(), "paintZoneMaskImageGl"), 0);
    Picture second = Picture::of(ViewCanvas.dc);
    int32_t changed = 0;
    for (int32_t y = 0; y < first.height(); ++y)
        for (int32_t x = 0; x < first.width(); ++x) changed += first.at(x, y) != second.at(x, y);
    EXPECT_EQ(changed, 0);
    expectDimmed(plain, second, waterLevelMask, "asked for again");

    // A pan takes the fast frame: the masks follow the view from the faces they kept, and
    // neither they nor the bands are computed again from the values.
    contourWith(true);
    if (HasFatalFailure()) return;
    routes.clear();
    redrawRouteObserver = [](const char* renderer) { routes.push_back(renderer); };
    const double pan[2] = {ViewState.panOffset[0], ViewState.panOffset[1]};
    PixelRect r;
    getWindowContentRect(&r, currentViewWindow);
    const int32_t x0 = (r.right - r.left) / 2, y0 = (r.bottom - r.top) * 3 / 4;
    dragInView({{x0, y0}, {x0 + 10, y0 - 12}, {x0 + 20, y0 - 25}, {x0 + 25, y0 - 30}}, simulatedRight);
    pumpFor(50);
    redrawRouteObserver = nullptr;
    EXPECT_NE(ViewState.panOffset[1], pan[1]);
    EXPECT_GT(std::count(routes.begin(), routes.end(), "rerenderResultViewWithOpenGl"), 0);
    EXPECT_EQ(std::count(routes.begin(), routes.end(), "paintZoneMaskImageGl"), 0);
    ASSERT_NE(waterLevelMask, nullptr);
    Picture panned = Picture::of(ViewCanvas.dc);
    std::vector<uint8_t> pannedMask(waterLevelMask, waterLevelMask + maskPixelLayout.byteCount);
    saveScreenshot(mainFrameWindow, "water-level-dimming-panned-opengl");
    // The plain picture of the panned view is a full frame of its own.
    contourWith(false);
    if (HasFatalFailure()) return;
    expectDimmed(Picture::of(ViewCanvas.dc), panned, pannedMask.data(), "panned");

    // A wheel zoom in the view takes the fast frame as well; dimmed or not, its picture is
    // pixel for pixel the full frame of the zoomed view, mask and tint included.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "zoomed, dimmed" : "zoomed, plain");
        contourWith(on);
        if (HasFatalFailure()) return;
        routes.clear();
        redrawRouteObserver = [](const char* renderer) { routes.push_back(renderer); };
        const double zoom = ViewState.zoom;
        turnWheelInView(x0, y0, 120);
        pumpFor(50);
        redrawRouteObserver = nullptr;
        EXPECT_GT(ViewState.zoom, zoom);
        EXPECT_GT(std::count(routes.begin(), routes.end(), "rerenderResultViewWithOpenGl"), 0);
        EXPECT_EQ(std::count(routes.begin(), routes.end(), "paintZoneMaskImageGl"), 0);
        Picture fast = Picture::of(ViewCanvas.dc);
        std::string shot = saveScreenshot(mainFrameWindow, on ? "water-level-dimming-zoomed-opengl" : "contour-zoomed-opengl");
        contourWith(on);
        if (HasFatalFailure()) return;
        Picture full = Picture::of(ViewCanvas.dc);
        ASSERT_EQ(fast.width(), full.width());
        ASSERT_EQ(fast.height(), full.height());
        int32_t differing = 0;
        for (int32_t y = 0; y < full.height(); ++y)
            for (int32_t x = 0; x < full.width(); ++x) differing += fast.at(x, y) != full.at(x, y);
        EXPECT_EQ(differing, 0) << shot;
        if (!on) continue;
        // The tint exactly: over the zone each band pixel is the plain one faded by 40 %,
        // v := min(1, 0.6 v + 0.4) on the float read back for its byte, written as its byte.
        std::vector<uint8_t> zoomedMask(waterLevelMask, waterLevelMask + maskPixelLayout.byteCount);
        contourWith(false);
        if (HasFatalFailure()) return;
        Picture plainZoomed = Picture::of(ViewCanvas.dc);
        int32_t faded = 0, wrongFade = 0;
        for (int32_t y = 0; y < full.height(); ++y)
            for (int32_t x = 0; x < full.width(); ++x) {
                ColorRef p = plainZoomed.at(x, y), c = full.at(x, y);
                // The legend's bar is the window system's, drawn over the frame.
                const ContourScaleFrameRecord& bar = ContourScaleFrame;
                if (x >= bar.barLeft && x <= bar.barRight && y >= bar.scaleTop && y <= bar.scaleBottom) continue;
                if (!isBand(p) || !isZoneMaskPixel(zoomedMask.data(), x, y)) continue;
                ++faded;
                for (int k = 0; k < 3; ++k) {
                    const float v = (float)channel(p, k) * (1.0f / 255.0f);
                    const float tinted = (float)std::min(1.0, v * 0.6 + 0.4);
                    if (channel(c, k) != (int)std::floor(tinted * 255.0 + 1e-3)) {
                        ++wrongFade;
                        break;
                    }
                }
            }
        EXPECT_GT(faded, 1000);
        EXPECT_EQ(wrongFade, 0) << shot;
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
}

TEST_F(ConsolidationContour, DimmingAboveTheWaterLevelFadesThePictureAboveTheProjectedLevelOnly) {
    checkDimmingAboveTheWaterLevel(false);
}

TEST_F(ConsolidationContour, WithOpenGlTheWaterLevelMaskTurnsFromWhiteToGreyAtTheProjectedLevel) {
    checkDimmingAboveTheWaterLevel(true);
}

void ConsolidationContour::solveUndrainedBlockUnderWaterLevel(double surcharge) {
    constexpr double level = -0.5, capillaryHead = 0.25;
    useKind(elementPlaneStrain);
    unitWeightOfFluid = fluidWeight;
    analysisSettings.gravityDirection = 1;
    confinedBlock(undrainedSoil(1.0 / 3.0, capillaryHead), surcharge);
    openSavedModelInView();
    // No window draws a water level yet: the test gives the model a constant one.
    waterTable.waterTableDefined = 1;
    waterLevel.defined = 1;
    waterLevel.kind = waterLevelConstant;
    waterLevel.level = level;
    acceptRunOptionsAsTheyOpen(false);
    setModalDialogObserver(answerDialog);
    dialogScript = [](WindowRef dialog, uint16_t) { click(dialog, itemOk); };
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), solveSolve - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
}

}  // namespace

// The undrained block under its water level carries pore pressures, so "Contour Display" offers "Dim Above
// Water Level", ticked when it opens, with its percent field (60 at first): a typed
// percent is taken, unticking hides the field, and Cancel gives back what the dialog
// opened with. Not an elasto-plastic run: no plastic zone.
TEST_F(ConsolidationContour, TheContourDialogOffersTheWaterLevelDimmingWithItsPercent) {
    solveUndrainedBlockUnderWaterLevel();
    if (HasFatalFailure()) return;
    auto enabled = [](WindowRef dialog, int16_t item) { return isWindowEnabled(getDialogItem(dialog, item)); };
    auto visible = [](WindowRef dialog, int16_t item) { return isWindowVisible(getDialogItem(dialog, item)); };
    static std::function<void(WindowRef)> check;
    dialogScript = [](WindowRef dialog, uint16_t number) {
        if (number == contourDialog && check) check(dialog);
        else click(dialog, itemOk);
    };
    check = [&](WindowRef dialog) {
        EXPECT_TRUE(enabled(dialog, 40));
        EXPECT_TRUE(isCheckBoxChecked(dialog, 40));
        EXPECT_TRUE(visible(dialog, 41));
        EXPECT_TRUE(visible(dialog, 42));
        char text[64] = {};
        getDialogItemText(dialog, 41, text);
        EXPECT_STREQ(text, "60");
        EXPECT_FALSE(enabled(dialog, 44));
        EXPECT_FALSE(visible(dialog, 45));
        saveScreenshot(dialog, "contour-display-water-level-row");
        type(dialog, 41, "35");
        EXPECT_EQ(ContourSettings.waterDimPercent, 35.0);
        click(dialog, 40);
        pumpFor(20);
        EXPECT_EQ(ContourSettings.dimAboveWaterLevel, 0);
        EXPECT_FALSE(visible(dialog, 41));
        click(dialog, 40);
        pumpFor(20);
        EXPECT_EQ(ContourSettings.dimAboveWaterLevel, 1);
        EXPECT_TRUE(visible(dialog, 41));
        click(dialog, itemOk);
    };
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 0));   // Contour...
    pumpFor(30);
    EXPECT_EQ(ContourSettings.dimAboveWaterLevel, 1);
    EXPECT_EQ(ContourSettings.waterDimPercent, 35.0);

    check = [&](WindowRef dialog) {
        char text[64] = {};
        getDialogItemText(dialog, 41, text);
        EXPECT_STREQ(text, "35");
        type(dialog, 41, "80");
        click(dialog, 40);
        pumpFor(20);
        click(dialog, itemCancel);
    };
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 0));
    pumpFor(30);
    EXPECT_EQ(ContourSettings.dimAboveWaterLevel, 1);
    EXPECT_EQ(ContourSettings.waterDimPercent, 35.0);
    check = nullptr;
}
