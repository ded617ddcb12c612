// The envelopes of a traveling load as the user reaches them: a simple beam opened in the
// program, one load P made the train in the "Traveling Load" panel and the beam assigned
// as its path, "Bending Moment" and "Shear Force" chosen from the result menu. The
// "Diagrams for Traveling Load" panel opens; the moment envelope peaks at PL/4 at
// mid-span, drawn there, the shear envelopes reach +P and -P at the ends; the position
// trackbar, the step buttons and the segment field answer as typed and dragged.
#include <gtest/gtest.h>

#include "tests/graphics/view_fixture.h"
#include "tests/results/member_models.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include "analysis/drivers/traveling_load_run.h"
#include "analysis/elements/traveling_loads.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "platform/cursors.h"
#include "platform/dialog_items.h"
#include "platform/input_simulation.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "results/contours_animation.h"
#include "results/diagram_probe.h"
#include "results/member_diagrams.h"
#include "results/traveling_diagram_panel.h"
#include "results/traveling_envelopes.h"
#include "results/traveling_envelope_view.h"
#include "analysis/drivers/analysis_control.h"
#include "analysis/options/results_discard.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/elements/line_elements.h"
#include "results/traveling_load_panel.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"

#include <array>
#include <chrono>
#include <cmath>
#include <string>

namespace {

constexpr double E = 2.0e5, I = 3.0e-5, A = 0.01, L = 10.0, P = 3.0;

class TravelingDiagramWindow : public ViewFixture {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setBackground(true);
        openGlOn = 0;
        initTravelingLoads();
        initTravelingPositions();
        path = saveSimpleBeamFile("traveling-envelope-beam.mtr", E, A, I, L);
        ASSERT_FALSE(path.empty());
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
    }
    void TearDown() override {
        leaveCurrentCommand(commandNone);
        initTravelingLoads();
        initTravelingPositions();
        travelingEnvelopes.envelopesValid = 0;
        travelingEnvelopes.showClickedDiagram = 1;
        ViewFixture::TearDown();
    }
    // One load of -P, the beam its path, through the panel, left open when asked.
    void makeTheTrain(bool keepPanelOpen = false) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Traveling Load"));
        pumpFor(200);
        WindowRef panel = travelingLoadPanel.window;
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(clickDialogItem(panel, travelDelete));
        pumpFor(100);
        ASSERT_TRUE(clickListViewRow(panel, travelList, 0));
        pumpFor(100);
        ASSERT_TRUE(typeIntoDialogItem(panel, travelRowMagnitude, "-3"));
        pumpFor(100);
        ASSERT_EQ(travelingLoad.pattern.pointLoadCount, 1);
        ASSERT_EQ(travelingLoad.pattern.magnitude[0], -P);
        PixelPoint mid = pixelOfModelPoint(L / 2, 0.0);
        clickInView(mid.x, mid.y);
        pumpFor(200);
        ASSERT_TRUE(clickDialogItem(panel, travelAssign));
        pumpFor(200);
        ASSERT_EQ(travelingLoad.path.elementCount, 1);
        ASSERT_EQ(travelingLoad.pattern.applyTravelingLoad, 1);
        if (keepPanelOpen) return;
        leaveCurrentCommand(commandNone);
        pumpFor(100);
    }
    static void chooseDiagram(int32_t index) {
        MenuRef diagram = getMenuById(614);
        ASSERT_NE(diagram, nullptr);
        int32_t bar = findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram);
        ASSERT_GE(bar, 0);
        ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, bar));
        pumpFor(150);
        ASSERT_TRUE(chooseMenuEntry(diagram, index));
        pumpFor(300);
    }
    // The labels of the category: the largest and the smallest value with their places.
    static const DiagramValueLabel* extremeLabel(int16_t category, bool largest) {
        const DiagramValueLabel* best = nullptr;
        for (int32_t i = 0; i < diagramValueLabelCount; ++i) {
            const DiagramValueLabel& l = diagramValueLabels[i];
            if (l.category != category) continue;
            if (!best || (largest ? l.value > best->value : l.value < best->value)) best = &l;
        }
        return best;
    }
    // The shear envelopes of the one load: +P and -P, at the beam's two ends.
    static void expectEndShears(const DiagramValueLabel** lower = nullptr) {
        const DiagramValueLabel* up = extremeLabel(diagramForce, true);
        const DiagramValueLabel* down = extremeLabel(diagramForce, false);
        ASSERT_NE(up, nullptr);
        ASSERT_NE(down, nullptr);
        EXPECT_NEAR(up->value, P, 1e-9);
        EXPECT_NEAR(down->value, -P, 1e-9);
        EXPECT_NEAR(std::fabs(up->position - down->position), 1.0, 1e-12) << "at opposite ends";
        if (lower) *lower = down;
    }
    static std::string itemText(int16_t item) {
        char text[256] = "";
        getDialogItemText(travelingDiagramPanel.window, item, text);
        return text;
    }
    static void moveTrackbarTo(int32_t place) {
        WindowRef bar = getDialogItem(travelingDiagramPanel.window, travelPositionTrackbar);
        setTrackbarPosition(bar, place);
        postMessage(travelingDiagramPanel.window, msgHorizontalScroll, scrollEndTrack | ((uintptr_t)place << 16),
                    (intptr_t)bar);
        pumpFor(200);
    }
    // A press on the train, a move and, once the drag is under way, the release.
    static void dragTrain(PixelPoint from, PixelPoint to) {
        static PixelPoint end;
        static bool released, dragged;
        static std::chrono::steady_clock::time_point pressed;
        end = to, released = dragged = false;
        pressed = std::chrono::steady_clock::now();
        pressAndMoveInView({from, to});
        // Released once the drag is under way, or after a while without one.
        actWhenTrue(
            [] {
                dragged = dragged || travelingDiagramPanel.dragging != 0;
                return dragged || std::chrono::steady_clock::now() - pressed > std::chrono::milliseconds(1500);
            },
            [] { releaseInView(end.x, end.y); }, 5000, &released);
        pumpProgramUntil([] { return released; }, 8000);
        pumpFor(200);
        EXPECT_TRUE(dragged) << "the press began a drag";
        EXPECT_EQ(travelingDiagramPanel.dragging, 0);
    }
    std::string path;
};

TEST_F(TravelingDiagramWindow, OneMovingLoadGivesThePeakMomentAtMidSpanAndTheEndShearsOnTheDiagrams) {
    makeTheTrain();
    chooseDiagram(2);   // "Bending Moment"
    ASSERT_NE(travelingDiagramPanel.window, nullptr) << "the envelopes' panel opens";
    EXPECT_EQ(toolState[wordCurrentCommand], commandTravelingLoadDiagram);
    ASSERT_TRUE(travelingEnvelopes.envelopesValid);
    EXPECT_EQ(travelingLoadRun.positions.value.size(), 101u) << "one load over 100 segments";

    // The moment envelope: PL/4 at mid-span, the load standing there; the label's tip is drawn.
    const DiagramValueLabel* peak = extremeLabel(diagramMoment, false);
    const DiagramValueLabel* high = extremeLabel(diagramMoment, true);
    ASSERT_NE(peak, nullptr);
    if (std::fabs(high->value) > std::fabs(peak->value)) peak = high;
    EXPECT_NEAR(std::fabs(peak->value), P * L / 4, 1e-9);
    EXPECT_NEAR(peak->position, 0.5, 1e-12);
    Picture picture = capture("traveling-moment-envelope.png");
    double tip[3] = {peak->position * L + peak->ordinate[0] * peak->scale, peak->ordinate[1] * peak->scale, 0.0};
    int32_t want[2];
    projectPointToWindow(tip, want);
    const ColorRef peakPen = stockPenColor(peak->value > 0 ? penBlue1 : penPink1);
    EXPECT_TRUE(picture.near(want[0], want[1], 1, peakPen)) << want[0] << ", " << want[1];

    // Over the peak's label the train of the position that gave it, the load at mid-span,
    // is previewed in green; a click there makes it the current position.
    static int32_t hovered;
    hovered = (int32_t)(peak - diagramValueLabels);
    EXPECT_EQ(peak->colourCode, 50) << "the load at mid-span, 50 steps of L/100 on";
    int16_t side = 0;
    int32_t anchor[2];
    computeDiagramLabelAnchor(hovered, &side, anchor);
    EXPECT_EQ(travelingEnvelopes.clickedLabel, -1) << "none clicked yet";
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, anchor[0], anchor[1]));
    ASSERT_TRUE(pumpUntil([] { return travelingEnvelopes.hoveredLabel == hovered && travelingDiagramPanel.hoverPoint.x > -10000; }, 5000));
    pumpFor(100);
    EXPECT_EQ(getShownCursor(), CursorSet[cursorYieldSurfRight]);
    Picture preview = capture("traveling-hover-preview.png");
    double middle[3] = {L / 2, 0.0, 0.0};
    int32_t m[2];
    projectPointToWindow(middle, m);
    EXPECT_TRUE(preview.near(m[0], m[1] - 20, 1, travelingPreviewColour())) << "the previewed load's arrow";
    EXPECT_EQ(travelingLoadRun.positions.currentPosition, 0) << "hovering chooses nothing";
    clickInView(anchor[0], anchor[1]);
    pumpFor(200);
    EXPECT_EQ(travelingEnvelopes.clickedLabel, hovered);
    EXPECT_EQ(travelingLoadRun.positions.currentPosition, 50);
    EXPECT_EQ(itemText(travelPositionText), "5");
    Picture clicked = capture("traveling-clicked-label.png");
    EXPECT_TRUE(clicked.near(m[0], m[1] - 20, 1, travelingLoadColour())) << "the train stands at mid-span";
    // The force resultant of one load is the load: its grey arrow on it; the member's
    // centre marked across it, 20 pixels below and 200 above.
    ASSERT_TRUE(clickDialogItem(travelingDiagramPanel.window, travelForceResultant));
    pumpFor(200);
    Picture resultant = capture("traveling-force-resultant.png");
    EXPECT_TRUE(resultant.near(m[0], m[1] - 20, 1, travelingResultantColour()));
    EXPECT_FALSE(resultant.near(m[0], m[1] - 150, 1, rgbColor(0, 100, 0))) << "no centre mark yet";
    ASSERT_TRUE(clickDialogItem(travelingDiagramPanel.window, travelMemberCenter));
    pumpFor(200);
    Picture centre = capture("traveling-member-centre.png");
    EXPECT_TRUE(centre.near(m[0], m[1] - 150, 1, rgbColor(0, 100, 0)));
    EXPECT_TRUE(centre.near(m[0], m[1] + 15, 1, rgbColor(0, 100, 0)));
    EXPECT_FALSE(centre.near(m[0], m[1] + 30, 1, rgbColor(0, 100, 0))) << "20 pixels below only";
    ASSERT_TRUE(clickDialogItem(travelingDiagramPanel.window, travelMemberCenter));
    ASSERT_TRUE(clickDialogItem(travelingDiagramPanel.window, travelForceResultant));
    pumpFor(100);

    // The shear envelopes: +P and -P, at the two ends.
    chooseDiagram(1);   // "Shear Force"
    ASSERT_TRUE(travelingEnvelopes.envelopesValid);
    const DiagramValueLabel* down = nullptr;
    ASSERT_NO_FATAL_FAILURE(expectEndShears(&down));
    Picture shear = capture("traveling-shear-envelope.png");
    // Between two step points the lower envelope runs at -Px/L, -0.755 P at 0.755 L: at a
    // tenth of P below the axis nothing is drawn there (the other sides of the positions'
    // jumps lie inside the envelope).
    const ColorRef background = shear.at(2, shear.height() - 2);
    double sign = down->ordinate[1] / down->value;
    int32_t inside = 0;
    for (double x = 7.51; x <= 7.59; x += 0.005) {
        double p[3] = {x, -sign * 0.1 * P * down->scale, 0.0};
        int32_t w[2];
        projectPointToWindow(p, w);
        inside += shear.at(w[0], w[1]) != background;
    }
    EXPECT_EQ(inside, 0) << "the lower envelope stays on its line between step points";
    // The upper one runs at P(1 - x/L), 0.745 P at 0.255 L: nothing at a tenth of P above
    // the axis either.
    inside = 0;
    for (double x = 2.502; x <= 2.598; x += 0.002) {
        double p[3] = {x, sign * 0.1 * P * down->scale, 0.0};
        int32_t w[2];
        projectPointToWindow(p, w);
        inside += shear.at(w[0], w[1]) != background;
    }
    EXPECT_EQ(inside, 0) << "the upper envelope stays on its line between step points";

    // 199 segments give 200 positions; the trackbar's end selects the last, set back to 11940.
    WindowRef panel = travelingDiagramPanel.window;
    ASSERT_TRUE(typeIntoDialogItem(panel, travelSegments, "199"));
    pumpFor(300);
    EXPECT_EQ(travelingLoadRun.positions.segmentsPerElement, 199);
    ASSERT_EQ(travelingLoadRun.positions.value.size(), 200u) << "solved again for the new count";
    EXPECT_TRUE(travelingEnvelopes.envelopesValid);
    // The load still stands on either end: the shear envelopes' ends stay +P and -P.
    capture("traveling-shear-envelope-199.png");
    ASSERT_NO_FATAL_FAILURE(expectEndShears(&down));
    moveTrackbarTo(12000);
    EXPECT_EQ(travelingLoadRun.positions.currentPosition, 199);
    EXPECT_EQ(getTrackbarPosition(getDialogItem(panel, travelPositionTrackbar)), 11940);
    EXPECT_EQ(itemText(travelPositionText), "10");
    // Halfway along the trackbar: position 100, the load drawn at its path distance, its
    // arrow's shaft above its point.
    moveTrackbarTo(6000);
    ASSERT_EQ(travelingLoadRun.positions.currentPosition, 100);
    double x = travelingLoadRun.positions.value[100];
    EXPECT_NEAR(x, 100 * L / 199, 1e-9);
    Picture train = capture("traveling-train-at-position.png");
    double at[3] = {x, 0.0, 0.0};
    int32_t w[2];
    projectPointToWindow(at, w);
    EXPECT_TRUE(train.near(w[0], w[1] - 10, 1, travelingLoadColour())) << w[0] << ", " << w[1];
    EXPECT_TRUE(train.near(w[0], w[1] - 45, 1, travelingLoadColour())) << "the largest load's arrow is 50 pixels";
    double quarter[3] = {L / 4, 0.0, 0.0};
    projectPointToWindow(quarter, w);
    EXPECT_FALSE(train.near(w[0], w[1] - 10, 1, travelingLoadColour())) << "no load at the quarter";

    // Dragging the load along the beam: over its arrow the line-move cursor; a move of
    // less than a step keeps the position, one of o model lengths goes floor(o / step)
    // positions on, and far past the end it stops at the one before the last.
    projectPointToWindow(at, w);
    const PixelPoint grip{w[0], w[1] - 20};
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, grip.x, grip.y));
    pumpFor(200);
    EXPECT_EQ(getShownCursor(), CursorSet[cursorLineMove]);
    double ends[2][3] = {{0.0, 0.0, 0.0}, {L, 0.0, 0.0}};
    int32_t e0[2], e1[2];
    projectPointToWindow(ends[0], e0);
    projectPointToWindow(ends[1], e1);
    const double metresPerPixel = L / (e1[0] - e0[0]), step = L / 199;
    ASSERT_LT(2 * metresPerPixel, step) << "two pixels are less than a step";
    dragTrain(grip, PixelPoint{grip.x + 2, grip.y});
    EXPECT_EQ(travelingLoadRun.positions.currentPosition, 100) << "less than a step";
    projectPointToWindow(at, w);
    dragTrain(PixelPoint{w[0], w[1] - 20}, PixelPoint{w[0] + 100, w[1] - 20});
    EXPECT_EQ(travelingLoadRun.positions.currentPosition, 100 + (int32_t)std::floor(100 * metresPerPixel / step + 1e-9));
    double now[3] = {travelingLoadRun.positions.value[(size_t)travelingLoadRun.positions.currentPosition], 0.0, 0.0};
    projectPointToWindow(now, w);
    PixelRect view;
    getClientRect(currentViewWindow, &view);
    ASSERT_GT(view.right - 10 - w[0], (int32_t)std::ceil((L - now[0]) / metresPerPixel)) << "the view reaches past the end";
    dragTrain(PixelPoint{w[0], w[1] - 20}, PixelPoint{view.right - 10, w[1] - 20});
    EXPECT_EQ(travelingLoadRun.positions.currentPosition, 198) << "never the last";
    capture("traveling-train-dragged.png");
    moveTrackbarTo(12000);
    // ">" stops at the last position, "<" at the first.
    ASSERT_TRUE(clickDialogItem(panel, travelNext));
    pumpFor(100);
    EXPECT_EQ(travelingLoadRun.positions.currentPosition, 199);
    moveTrackbarTo(0);
    ASSERT_TRUE(clickDialogItem(panel, travelPrevious));
    pumpFor(100);
    EXPECT_EQ(travelingLoadRun.positions.currentPosition, 0);
    ASSERT_TRUE(clickDialogItem(panel, travelNext));
    pumpFor(100);
    EXPECT_EQ(travelingLoadRun.positions.currentPosition, 1);
    // 1001 segments are more than the field takes: ignored.
    ASSERT_TRUE(typeIntoDialogItem(panel, travelSegments, "1001"));
    pumpFor(200);
    EXPECT_EQ(travelingLoadRun.positions.segmentsPerElement, 199);
    saveScreenshot(panel, "traveling-diagram-panel");
}

// Assign > Clear with the panel open takes the path away, from the model and the view;
// Edit > Undo gives back the same path record, drawn again, Redo clears it once more and
// a second Undo gives it back; a solve after it gives the one load's envelopes: PL/4 at mid-span, +P and -P at the ends.
TEST_F(TravelingDiagramWindow, ClearTakesThePathAwayAndUndoBringsItBackForTheSameEnvelopes) {
    makeTheTrain(true);
    ASSERT_TRUE(travelingLoadPanelActive());
    const TravelingPath before = travelingLoad.path;
    ASSERT_EQ(before.elementCount, 1);
    ASSERT_NE(before.startNode, nullptr);
    ASSERT_NE(before.endNode, nullptr);
    const ColorRef pink = rgbColor(255, 128, 192);
    PixelPoint mid = pixelOfModelPoint(L / 2, 0.0);
    requestRedraw(viewRedrawModel);
    pumpFor(200);
    EXPECT_TRUE(capture("traveling-path-before-clear.png").near(mid.x, mid.y, 1, pink)) << "the path drawn";

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Clear"));
    pumpFor(300);
    EXPECT_EQ(travelingLoad.path.elementCount, 0);
    EXPECT_EQ(travelingLoad.path.startNode, nullptr);
    EXPECT_EQ(travelingLoad.path.endNode, nullptr);
    EXPECT_EQ(travelingLoad.pattern.applyTravelingLoad, 0) << "no path: the switch goes off";
    EXPECT_FALSE(isWindowEnabled(getDialogItem(travelingLoadPanel.window, travelApply)));
    for (int32_t c = 0; c < modelTables.curveCount; ++c) EXPECT_EQ(modelTables.curveTable[c]->selected, 0) << c;
    EXPECT_FALSE(capture("traveling-path-cleared.png").near(mid.x, mid.y, 1, pink)) << "the path no longer drawn";

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    pumpFor(300);
    const TravelingPath& after = travelingLoad.path;
    EXPECT_EQ(after.elementCount, before.elementCount);
    EXPECT_EQ(after.startNode, before.startNode);
    EXPECT_EQ(after.endNode, before.endNode);
    for (int32_t i = 0; i < before.elementCount; ++i) {
        EXPECT_EQ(after.element[(size_t)i], before.element[(size_t)i]) << i;
        EXPECT_EQ(after.direction[(size_t)i], before.direction[(size_t)i]) << i;
        EXPECT_EQ(after.length[(size_t)i], before.length[(size_t)i]) << i;
    }
    EXPECT_NEAR(after.length[0], L, 1e-12);
    EXPECT_EQ(travelingLoad.pattern.applyTravelingLoad, 1) << "the switch comes back with the path";
    EXPECT_TRUE(isCheckBoxChecked(travelingLoadPanel.window, travelApply));
    requestRedraw(viewRedrawModel);
    pumpFor(200);
    EXPECT_TRUE(capture("traveling-path-undone.png").near(mid.x, mid.y, 1, pink)) << "the path drawn again";

    // Edit > Redo clears the path again, and Undo after it gives the same record back.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    pumpFor(300);
    EXPECT_EQ(travelingLoad.path.elementCount, 0) << "redone: the path cleared again";
    EXPECT_EQ(travelingLoad.path.startNode, nullptr);
    EXPECT_EQ(travelingLoad.pattern.applyTravelingLoad, 0);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(travelingLoadPanel.window, travelApply)));
    for (int32_t c = 0; c < modelTables.curveCount; ++c) EXPECT_EQ(modelTables.curveTable[c]->selected, 0) << c;
    EXPECT_FALSE(capture("traveling-path-redone.png").near(mid.x, mid.y, 1, pink)) << "the path no longer drawn";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    pumpFor(300);
    ASSERT_EQ(travelingLoad.path.elementCount, before.elementCount) << "undone once more";
    EXPECT_EQ(travelingLoad.path.startNode, before.startNode);
    EXPECT_EQ(travelingLoad.path.endNode, before.endNode);
    EXPECT_EQ(travelingLoad.path.element[0], before.element[0]);
    EXPECT_EQ(travelingLoad.path.direction[0], before.direction[0]);
    EXPECT_NEAR(travelingLoad.path.length[0], L, 1e-12);
    EXPECT_EQ(travelingLoad.pattern.applyTravelingLoad, 1);
    requestRedraw(viewRedrawModel);
    pumpFor(200);
    EXPECT_TRUE(capture("traveling-path-undone-again.png").near(mid.x, mid.y, 1, pink));
    leaveCurrentCommand(commandNone);
    pumpFor(100);

    chooseDiagram(2);   // "Bending Moment"
    ASSERT_NE(travelingDiagramPanel.window, nullptr);
    ASSERT_TRUE(travelingEnvelopes.envelopesValid);
    const DiagramValueLabel* low = extremeLabel(diagramMoment, false);
    const DiagramValueLabel* high = extremeLabel(diagramMoment, true);
    ASSERT_NE(low, nullptr);
    const DiagramValueLabel* peak = std::fabs(high->value) > std::fabs(low->value) ? high : low;
    EXPECT_NEAR(std::fabs(peak->value), P * L / 4, 1e-9);
    EXPECT_NEAR(peak->position, 0.5, 1e-12);
    chooseDiagram(1);   // "Shear Force"
    ASSERT_TRUE(travelingEnvelopes.envelopesValid);
    ASSERT_NO_FATAL_FAILURE(expectEndShears());
    capture("traveling-shear-after-undo.png");

    // With the results there, "Auto Solve" switched off and the option to ask on
    // attribute changes on, Clear asks first: No keeps the path and the results, Yes
    // clears both.
    ASSERT_TRUE(isSolutionAvailable());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Auto Solve"));
    pumpFor(200);
    ASSERT_EQ(solveState.silentSolveFlag, 0);
    ASSERT_TRUE(isSolutionAvailable());
    const uint8_t asks = confirmResultDiscardOnAttributes;
    confirmResultDiscardOnAttributes = 1;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Traveling Load"));
    pumpFor(200);
    ASSERT_TRUE(travelingLoadPanelActive());
    {
        ModalDialogAnswer no(itemCancel);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Clear"));
        pumpFor(300);
        EXPECT_NE(no.texts().find("Deleting the traveling load"), std::string::npos) << no.texts();
    }
    EXPECT_EQ(travelingLoad.path.elementCount, 1) << "refused: the path stays";
    EXPECT_TRUE(isSolutionAvailable());
    {
        ModalDialogAnswer yes(itemOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Clear"));
        pumpFor(300);
    }
    confirmResultDiscardOnAttributes = asks;
    EXPECT_EQ(travelingLoad.path.elementCount, 0);
    EXPECT_FALSE(isSolutionAvailable());
}

// The moment envelopes of one load P on the simple beam: labels at the two joints (the
// beam's end nodes, value 0) and at the peak PL/4 at mid-span, none where the envelope
// dips between positions, no two closer than 20 by 8 pixels; a click on the peak's
// label marks its tip; in trace mode the diagrams of the positions passed stand in light
// grey, P x (L - a) / L left of the load at a.
TEST_F(TravelingDiagramWindow, LabelsStandAtTheJointsAndThePeakApartAndTheTraceShowsThePositionsPassed) {
    makeTheTrain();
    chooseDiagram(2);   // "Bending Moment"
    ASSERT_NE(travelingDiagramPanel.window, nullptr);
    ASSERT_TRUE(travelingEnvelopes.envelopesValid);
    Picture labelled = capture("traveling-envelope-labels.png");
    std::vector<const DiagramValueLabel*> labels;
    for (int32_t i = 0; i < diagramValueLabelCount; ++i)
        if (diagramValueLabels[i].category == diagramMoment) labels.push_back(&diagramValueLabels[i]);
    std::vector<std::array<int32_t, 2>> tips;
    for (const DiagramValueLabel* l : labels) {
        int16_t side = 0;
        int32_t tip[2];
        computeDiagramLabelAnchor((int32_t)(l - diagramValueLabels), &side, tip);
        tips.push_back({tip[0], tip[1]});
    }
    for (size_t i = 0; i < tips.size(); ++i)
        for (size_t j = i + 1; j < tips.size(); ++j)
            EXPECT_FALSE(std::abs(tips[i][0] - tips[j][0]) < 20 && std::abs(tips[i][1] - tips[j][1]) < 8) << i << ", " << j;
    // One label at each end node (both envelopes end there at 0: one of the two is
    // thinned away), on the axis; any other where the envelope turns, at a step point
    // x = kL/100 with the peak value P x (L - x) / L of the load standing there.
    const DiagramValueLabel* peak = nullptr;
    size_t peakAt = 0;
    int32_t ends[2] = {0, 0};
    for (size_t k = 0; k < labels.size(); ++k) {
        const DiagramValueLabel* l = labels[k];
        if (l->position < 1e-9 || l->position > 1.0 - 1e-9) {
            const int end = l->position > 0.5 ? 1 : 0;
            ++ends[end];
            EXPECT_NEAR(l->value, 0.0, 1e-9);
            PixelPoint node = pixelOfModelPoint(end * L, 0.0);
            EXPECT_LE(std::abs(tips[k][0] - node.x), 1) << end;
            EXPECT_LE(std::abs(tips[k][1] - node.y), 1) << end;
            continue;
        }
        const double x = l->position * L;
        EXPECT_NEAR(std::fabs(l->value), P * x * (L - x) / L, 1e-9) << x;
        EXPECT_EQ(l->colourCode, (int32_t)std::lround(100 * l->position)) << x;
        if (std::fabs(l->position - 0.5) < 1e-12) peak = l, peakAt = k;
    }
    EXPECT_EQ(ends[0], 1);
    EXPECT_EQ(ends[1], 1);
    EXPECT_EQ(labels.size(), 3u) << "the ends and the peak: the dips between positions are no turns";
    ASSERT_NE(peak, nullptr) << "the peak PL/4 at mid-span is labelled";
    EXPECT_NEAR(std::fabs(peak->value), P * L / 4, 1e-9);
    const int32_t* peakTip = tips[peakAt].data();
    const ColorRef black = rgbColor(0, 0, 0);
    auto blackAround = [&](const Picture& picture) {
        int32_t n = 0;
        for (int32_t dy = -4; dy <= 4; ++dy)
            for (int32_t dx = -4; dx <= 4; ++dx) n += picture.at(peakTip[0] + dx, peakTip[1] + dy) == black;
        return n;
    };
    const int32_t unmarked = blackAround(labelled);

    static int32_t hovered;
    hovered = (int32_t)(peak - diagramValueLabels);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, peakTip[0], peakTip[1]));
    ASSERT_TRUE(pumpUntil([] { return travelingEnvelopes.hoveredLabel == hovered; }, 5000));
    clickInView(peakTip[0], peakTip[1]);
    pumpFor(200);
    ASSERT_EQ(travelingEnvelopes.clickedLabel, hovered);
    ASSERT_EQ(travelingLoadRun.positions.currentPosition, 50);
    Picture marked = capture("traveling-clicked-label-marker.png");
    EXPECT_GE(blackAround(marked), unmarked + 4) << "the marker's ring round the clicked label's tip";

    // Trace mode on at position 50, one step on and the trackbar moved to 79: the diagrams
    // of 51 to 79 in light grey, none of position 20, never passed.
    const double perValue = peak->ordinate[1] / peak->value * peak->scale, sign = peak->value > 0 ? 1.0 : -1.0;
    auto diagramPixel = [&](double x, double a) {
        double m = x <= a ? P * x * (L - a) / L : P * a * (L - x) / L;
        return pixelOfModelPoint(x, perValue * sign * m);
    };
    const ColorRef lightGrey = stockPenColor(penLightGrey1), grey = stockPenColor(penGrey1);
    ASSERT_TRUE(clickDialogItem(travelingDiagramPanel.window, travelTraceMode));
    pumpFor(200);
    ASSERT_EQ(travelingEnvelopes.traceMode, 1);
    ASSERT_TRUE(clickDialogItem(travelingDiagramPanel.window, travelNext));
    pumpFor(200);
    const int32_t count = (int32_t)travelingLoadRun.positions.value.size();
    moveTrackbarTo((79 * 12000 + count - 1) / count);
    ASSERT_EQ(travelingLoadRun.positions.currentPosition, 79);
    EXPECT_EQ(travelingEnvelopes.traceRange[0], 51) << "the first step with the trace on";
    EXPECT_EQ(travelingEnvelopes.traceRange[1], 79);
    Picture traced = capture("traveling-trace-mode.png");
    for (int32_t position : {51, 65, 79}) {
        const double a = travelingLoadRun.positions.value[(size_t)position];
        for (double x : {2.5, 0.5 * (a + L)}) {
            PixelPoint w = diagramPixel(x, a);
            // The current position's own diagram stands over its trace in grey.
            EXPECT_TRUE(traced.near(w.x, w.y, 1, position == 79 ? grey : lightGrey)) << "position " << position << " at x = " << x;
        }
    }
    PixelPoint before = diagramPixel(1.0, 2.0);
    EXPECT_FALSE(traced.near(before.x, before.y, 1, lightGrey)) << "position 20 was not passed";
    ASSERT_TRUE(clickDialogItem(travelingDiagramPanel.window, travelTraceMode));
    pumpFor(200);
    Picture untraced = capture("traveling-trace-off.png");
    PixelPoint passed = diagramPixel(2.5, travelingLoadRun.positions.value[65]);
    EXPECT_FALSE(untraced.near(passed.x, passed.y, 1, lightGrey)) << "trace off: the diagrams passed are gone";
    EXPECT_EQ(travelingEnvelopes.traceRange[1], -1);

    // Zoomed out until the beam spans less than 24 pixels, the tips of the end labels come
    // within 20 by 8 pixels of the peak's (its ordinate is 0.3 of the beam's length): only
    // the peak's label stays.
    for (int notch = 0; notch < 40 && pixelOfModelPoint(L, 0.0).x - pixelOfModelPoint(0.0, 0.0).x >= 24; ++notch) {
        zoomOutOneNotchAtViewCentre();
        pumpFor(50);
    }
    ASSERT_LT(pixelOfModelPoint(L, 0.0).x - pixelOfModelPoint(0.0, 0.0).x, 24);
    requestRedraw(viewRedrawModel);
    pumpFor(300);
    capture("traveling-labels-thinned.png");
    std::vector<const DiagramValueLabel*> left;
    for (int32_t i = 0; i < diagramValueLabelCount; ++i)
        if (diagramValueLabels[i].category == diagramMoment) left.push_back(&diagramValueLabels[i]);
    ASSERT_EQ(left.size(), 1u) << "the ends' labels thinned away";
    EXPECT_NEAR(std::fabs(left[0]->value), P * L / 4, 1e-9);
    EXPECT_NEAR(left[0]->position, 0.5, 1e-12);
}

// A click on the diagram of the current position under the one load P at a = 7 (position
// 70 of 100 segments): the probe reads the moment there, P x (L - a) / L left of the load,
// the load times the influence line of the moment at the clicked section; a second click
// on the same diagram writes the difference; hovering right of the load tips the value
// P a (L - x) / L beside the pointer.
TEST_F(TravelingDiagramWindow, AClickOnTheShownPositionsMomentReadsTheLoadTimesTheInfluenceLine) {
    makeTheTrain();
    chooseDiagram(2);   // "Bending Moment"
    ASSERT_NE(travelingDiagramPanel.window, nullptr);
    ASSERT_TRUE(travelingEnvelopes.envelopesValid);
    const int32_t count = (int32_t)travelingLoadRun.positions.value.size();
    moveTrackbarTo((70 * 12000 + count - 1) / count);
    ASSERT_EQ(travelingLoadRun.positions.currentPosition, 70);
    const double a = travelingLoadRun.positions.value[70];
    ASSERT_NEAR(a, 7.0, 1e-12);
    const DiagramValueLabel* peak = extremeLabel(diagramMoment, false);
    const DiagramValueLabel* high = extremeLabel(diagramMoment, true);
    ASSERT_NE(peak, nullptr);
    if (std::fabs(high->value) > std::fabs(peak->value)) peak = high;
    const double perValue = peak->ordinate[1] / peak->value * peak->scale;
    // Sagging positive: the influence line of the moment at x for a unit load at a.
    auto influence = [](double x, double at) { return x <= at ? x * (L - at) / L : at * (L - x) / L; };
    auto diagramPixel = [&](double x) { return pixelOfModelPoint(x, perValue * P * influence(x, a)); };
    const double metresPerPixel = L / (pixelOfModelPoint(L, 0.0).x - pixelOfModelPoint(0.0, 0.0).x);

    // Left of the load, where the envelope P x (L - x) / L stands well apart.
    const PixelPoint first = diagramPixel(3.0);
    ASSERT_GT(std::abs(pixelOfModelPoint(3.0, perValue * P * 3.0 * 7.0 / L).y - first.y), 20) << "off the envelope";
    clickInView(first.x, first.y);
    pumpFor(200);
    const DiagramProbe& probe = diagramProbe();
    ASSERT_EQ(probe.pickCount, 1);
    EXPECT_EQ(probe.pickedKind, 2) << "the moment diagram";
    EXPECT_EQ(probe.parentKind, 1) << "it derives from the shear";
    EXPECT_EQ(travelingLoadRun.positions.currentPosition, 70) << "the click chose no other position";
    const double x1 = probe.picks[0].position * L;
    EXPECT_NEAR(x1, 3.0, 1.5 * metresPerPixel);
    EXPECT_NEAR(probe.picks[0].value, P * influence(x1, a), 1e-9);
    ASSERT_EQ(probe.annotations.size(), 1u);
    ASSERT_EQ(probe.annotations[0].text.substr(0, 4), "M = ");
    EXPECT_NEAR(std::stod(probe.annotations[0].text.substr(4)), P * influence(x1, a), 1e-3) << "written to four digits";
    EXPECT_NEAR(probe.annotations[0].value, P * influence(x1, a), 1e-9);
    Picture picked = capture("traveling-probe-one-pick.png");
    EXPECT_TRUE(picked.near(first.x, first.y, 1, rgbColor(0, 0, 255))) << "the pick's blue mark";

    // Right of the load the hover tip writes P a (L - x) / L at the pointer's foot.
    const PixelPoint hover = diagramPixel(8.5);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, hover.x, hover.y));
    ASSERT_TRUE(pumpUntil([] { return diagramProbe().tipRect.left > -900; }, 5000));
    EXPECT_EQ(probe.hoveredKind, 2);
    const double xh = probe.hovered.position * L;
    EXPECT_NEAR(xh, 8.5, 1.5 * metresPerPixel);
    EXPECT_NEAR(probe.hovered.value, P * influence(xh, a), 1e-9);
    char want[64];
    formatContourNumber(P * influence(xh, a), want, sizeof want);
    EXPECT_EQ(probe.tipLines[1], std::string("M = ") + want);
    Picture tipped = windowPicture(currentViewWindow);
    EXPECT_GT(probe.tipRect.right - probe.tipRect.left, 40) << "the box holds its text";
    EXPECT_GT(probe.tipRect.bottom - probe.tipRect.top, 20) << "two lines";
    saveScreenshot(mainFrameWindow, "traveling-probe-hover-tip");
    EXPECT_TRUE(tipped.near(probe.tipRect.left, (probe.tipRect.top + probe.tipRect.bottom) / 2, 0, rgbColor(0, 0, 0)))
        << "the tip's frame " << probe.tipRect.left << "," << probe.tipRect.top << "," << probe.tipRect.right << ","
        << probe.tipRect.bottom << " pointer " << hover.x << "," << hover.y << " colour " << std::hex
        << tipped.at(probe.tipRect.left, (probe.tipRect.top + probe.tipRect.bottom) / 2) << " inside "
        << tipped.at(probe.tipRect.left + 2, probe.tipRect.top + 2);

    // A second pick on the same diagram: the difference of the two moments.
    const PixelPoint second = diagramPixel(5.0);
    clickInView(second.x, second.y);
    pumpFor(200);
    ASSERT_EQ(probe.pickCount, 2);
    const double x2 = probe.picks[1].position * L;
    EXPECT_NEAR(x2, 5.0, 1.5 * metresPerPixel);
    const double difference = P * (influence(x2, a) - influence(x1, a));
    ASSERT_EQ(probe.annotations.size(), 1u);
    EXPECT_NEAR(probe.annotations[0].value, difference, 1e-9);
    capture("traveling-probe-two-picks.png");
    // A third click on it starts again with one pick.
    clickInView(first.x, first.y);
    pumpFor(200);
    EXPECT_EQ(probe.pickCount, 1);
}

// The envelopes' pens and the current position's diagram on the simple beam with one load
// P: the maximum envelope in thin blue, the minimum in pink, the moment's maximum at
// P x (L - x) / L and the shear's P (L - x) / L and -P x / L; "Diagram for the clicked
// point" ticked when the panel opens, the diagram of the load at a in grey,
// P x (L - a) / L left of it and P a (L - x) / L right of it, gone once unticked.
TEST_F(TravelingDiagramWindow, EnvelopesTakeTheirPensAndTheCurrentPositionsDiagramStandsInGrey) {
    makeTheTrain();
    chooseDiagram(2);   // "Bending Moment"
    WindowRef panel = travelingDiagramPanel.window;
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(travelingEnvelopes.envelopesValid);
    EXPECT_TRUE(isCheckBoxChecked(panel, travelClickedDiagram)) << "on when the panel opens";
    const DiagramValueLabel* peak = extremeLabel(diagramMoment, false);
    const DiagramValueLabel* high = extremeLabel(diagramMoment, true);
    ASSERT_NE(peak, nullptr);
    if (std::fabs(high->value) > std::fabs(peak->value)) peak = high;
    ASSERT_NEAR(std::fabs(peak->value), P * L / 4, 1e-9);
    // Window height per unit of moment, signed so that P x (L - x) / L lands on the peak.
    const double perMoment = peak->ordinate[1] / peak->value * peak->scale, toward = peak->value > 0 ? 1.0 : -1.0;
    const ColorRef blue = stockPenColor(penBlue1), pink = stockPenColor(penPink1), red = stockPenColor(penRed1);
    const ColorRef grey = stockPenColor(penGrey1);
    ASSERT_NE(blue, red);
    Picture envelopes = capture("traveling-envelope-pens-moment.png");
    const ColorRef extremePen = peak->value > 0 ? blue : pink;
    for (double x : {2.5, 7.5}) {
        PixelPoint w = pixelOfModelPoint(x, toward * perMoment * P * x * (L - x) / L);
        EXPECT_TRUE(envelopes.near(w.x, w.y, 1, extremePen)) << "moment envelope at x = " << x;
        EXPECT_FALSE(envelopes.near(w.x, w.y, 1, red)) << "no red pen at x = " << x;
    }

    // Position 30, the load at a = 3: its diagram in grey over the envelopes.
    const int32_t count = (int32_t)travelingLoadRun.positions.value.size();
    moveTrackbarTo((30 * 12000 + count - 1) / count);
    ASSERT_EQ(travelingLoadRun.positions.currentPosition, 30);
    const double a = travelingLoadRun.positions.value[30];
    ASSERT_NEAR(a, 3.0, 1e-12);
    auto diagramPixel = [&](double x) {
        const double m = x <= a ? P * x * (L - a) / L : P * a * (L - x) / L;
        return pixelOfModelPoint(x, toward * perMoment * m);
    };
    const double places[] = {0.8, 1.5, 2.2, 5.0, 6.5, 8.5};
    Picture shown = capture("traveling-current-diagram.png");
    for (double x : places) {
        PixelPoint w = diagramPixel(x);
        EXPECT_TRUE(shown.near(w.x, w.y, 1, grey)) << "the current position's diagram at x = " << x;
    }
    ASSERT_TRUE(clickDialogItem(panel, travelClickedDiagram));
    pumpFor(200);
    EXPECT_EQ(travelingEnvelopes.showClickedDiagram, 0);
    Picture hidden = capture("traveling-current-diagram-off.png");
    for (double x : places) {
        PixelPoint w = diagramPixel(x);
        EXPECT_FALSE(hidden.near(w.x, w.y, 1, grey)) << "unticked, nothing at x = " << x;
    }

    // The shear envelopes: P (L - x) / L above in blue, -P x / L below in pink.
    chooseDiagram(1);   // "Shear Force"
    ASSERT_TRUE(travelingEnvelopes.envelopesValid);
    const DiagramValueLabel* down = nullptr;
    ASSERT_NO_FATAL_FAILURE(expectEndShears(&down));
    const double perForce = down->ordinate[1] / down->value * down->scale;
    Picture shear = capture("traveling-envelope-pens-shear.png");
    for (double x : {2.5, 7.5}) {
        PixelPoint up = pixelOfModelPoint(x, perForce * P * (L - x) / L);
        PixelPoint low = pixelOfModelPoint(x, -perForce * P * x / L);
        EXPECT_TRUE(shear.near(up.x, up.y, 1, blue)) << "maximum at x = " << x;
        EXPECT_TRUE(shear.near(low.x, low.y, 1, pink)) << "minimum at x = " << x;
        EXPECT_FALSE(shear.near(up.x, up.y, 1, pink)) << "maximum at x = " << x;
        EXPECT_FALSE(shear.near(low.x, low.y, 1, blue)) << "minimum at x = " << x;
    }
}

// The shear envelopes of one load P on the simple beam, P (L - x) / L above and -P x / L
// below, offer a label at each end of each: P and 0 above, 0 and -P below, the zeros on
// the axis at the beam's two ends (equal ordinates at the two ends of the element are two
// labels). With every label hidden and the view drawn again keeping the edits, the
// largest and the smallest value, +P and -P, are written again; the zeros stay hidden.
TEST_F(TravelingDiagramWindow, ShearEnvelopesKeepTheirZeroEndLabelsAndTheirExtremesStayShown) {
    makeTheTrain();
    chooseDiagram(1);   // "Shear Force"
    ASSERT_NE(travelingDiagramPanel.window, nullptr);
    ASSERT_TRUE(travelingEnvelopes.envelopesValid);
    capture("traveling-shear-end-labels.png");
    std::vector<int32_t> labels;
    for (int32_t i = 0; i < diagramValueLabelCount; ++i)
        if (diagramValueLabels[i].category == diagramForce) labels.push_back(i);
    ASSERT_EQ(labels.size(), 4u) << "two ends of two envelopes";
    int32_t zeros[2] = {0, 0}, plus = -1, minus = -1;
    for (int32_t i : labels) {
        const DiagramValueLabel& l = diagramValueLabels[i];
        ASSERT_TRUE(l.position < 1e-9 || l.position > 1.0 - 1e-9) << l.position;
        const int end = l.position > 0.5 ? 1 : 0;
        if (std::fabs(l.value) < 1e-9) {
            ++zeros[end];
            int16_t side = 0;
            int32_t tip[2];
            computeDiagramLabelAnchor(i, &side, tip);
            PixelPoint node = pixelOfModelPoint(end * L, 0.0);
            EXPECT_LE(std::abs(tip[0] - node.x), 1) << end;
            EXPECT_LE(std::abs(tip[1] - node.y), 1) << end;
        } else if (std::fabs(l.value - P) < 1e-9) {
            EXPECT_EQ(end, 0) << "+P where the load enters";
            plus = i;
        } else {
            EXPECT_NEAR(l.value, -P, 1e-9);
            EXPECT_EQ(end, 1) << "-P where it leaves";
            minus = i;
        }
    }
    EXPECT_EQ(zeros[0], 1) << "the lower envelope's 0 at the first end";
    EXPECT_EQ(zeros[1], 1) << "the upper envelope's 0 at the second end";
    ASSERT_GE(plus, 0);
    ASSERT_GE(minus, 0);

    for (int32_t i : labels) diagramValueLabels[i].shown = 0;
    diagramLabelsFresh = 0;
    refreshDiagramView();
    pumpFor(200);
    diagramLabelsFresh = 1;
    capture("traveling-shear-extremes-shown.png");
    std::vector<int32_t> again;
    for (int32_t i = 0; i < diagramValueLabelCount; ++i)
        if (diagramValueLabels[i].category == diagramForce) again.push_back(i);
    ASSERT_EQ(again, labels) << "the same labels offered again";
    for (int32_t i : labels) {
        const bool extreme = i == plus || i == minus;
        EXPECT_EQ(diagramValueLabels[i].shown, extreme ? 1 : 0) << diagramValueLabels[i].value;
        EXPECT_EQ(diagramValueLabels[i].shownLastTime, extreme ? 1 : 0) << "as drawn, " << diagramValueLabels[i].value;
    }
}

// The hover preview on the moment envelope of one load P: over the peak's label the load
// at mid-span stands in green over the background, over the second end's label the load
// of the position that label leads to instead (the peak's taken off), and with the
// pointer off every label the view is pixel for pixel what it was before the first hover.
TEST_F(TravelingDiagramWindow, TheHoverPreviewComesOffLeavingThePixelsAsTheyWere) {
    makeTheTrain();
    chooseDiagram(2);   // "Bending Moment"
    ASSERT_NE(travelingDiagramPanel.window, nullptr);
    ASSERT_TRUE(travelingEnvelopes.envelopesValid);
    int32_t peak = -1, end = -1;
    for (int32_t i = 0; i < diagramValueLabelCount; ++i) {
        const DiagramValueLabel& l = diagramValueLabels[i];
        if (l.category != diagramMoment) continue;
        if (std::fabs(l.position - 0.5) < 1e-12) peak = i;
        if (l.position > 1.0 - 1e-9) end = i;
    }
    ASSERT_GE(peak, 0);
    ASSERT_GE(end, 0);
    // The end's value, 0, is every position's there: the label leads to one of them.
    const int32_t endPosition = diagramValueLabels[end].colourCode;
    ASSERT_GE(endPosition, 0);
    ASSERT_LT(endPosition, (int32_t)travelingLoadRun.positions.value.size());
    const double endLoad = travelingLoadRun.positions.value[(size_t)endPosition];
    ASSERT_GT(std::fabs(endLoad - L / 2), 1.0) << "its load stands away from mid-span";
    auto tipOf = [](int32_t label) {
        int16_t side = 0;
        int32_t tip[2];
        computeDiagramLabelAnchor(label, &side, tip);
        return PixelPoint{tip[0], tip[1]};
    };
    const PixelPoint peakTip = tipOf(peak), endTip = tipOf(end);
    const PixelPoint middle = pixelOfModelPoint(L / 2, 0.0);
    const Picture before = capture("traveling-hover-before.png");
    const ColorRef green = travelingPreviewColour();
    ASSERT_FALSE(before.near(middle.x, middle.y - 20, 1, green));

    static int32_t want;
    auto hoverAt = [](PixelPoint at, int32_t label) {
        want = label;
        EXPECT_TRUE(simulateMouseMove(currentViewWindow, at.x, at.y));
        EXPECT_TRUE(pumpUntil([] { return travelingEnvelopes.hoveredLabel == want; }, 5000)) << label;
        pumpFor(100);
    };
    hoverAt(peakTip, peak);
    const Picture overPeak = capture("traveling-hover-peak.png");
    EXPECT_TRUE(overPeak.near(middle.x, middle.y - 20, 1, green)) << "the load at mid-span previewed";
    hoverAt(endTip, end);
    const Picture overEnd = capture("traveling-hover-end.png");
    EXPECT_FALSE(overEnd.near(middle.x, middle.y - 20, 1, green)) << "the mid-span preview taken off";
    // That position's load: its arrow rises from the beam where it stands.
    const PixelPoint load = pixelOfModelPoint(endLoad, 0.0);
    int32_t lit = 0;
    for (int32_t dy = 5; dy <= 20; ++dy) lit += overEnd.near(load.x, load.y - dy, 1, green);
    EXPECT_GE(lit, 10) << "the load at x = " << endLoad << " previewed";

    const PixelPoint away = pixelOfModelPoint(L / 4, -0.1 * L);
    hoverAt(away, -1);
    const Picture after = capture("traveling-hover-after.png");
    ASSERT_EQ(after.width(), before.width());
    ASSERT_EQ(after.height(), before.height());
    int32_t changed = 0;
    for (int32_t y = 0; y < before.height(); ++y)
        for (int32_t x = 0; x < before.width(); ++x) changed += before.at(x, y) != after.at(x, y);
    EXPECT_EQ(changed, 0) << "pixels left by the previews";
    EXPECT_EQ(travelingLoadRun.positions.currentPosition, 0) << "hovering chooses nothing";
}

// A beam of two collinear curves, 0 to L/2 and L/2 to L, simply supported at its ends:
// the moment envelope peaks PL/4 at the joint, both curves' ends there; the joint offers
// one label, at the joint's node, and each free end one.
TEST_F(TravelingDiagramWindow, TwoCollinearCurvesShareOneLabelAtTheirJointsPeak) {
    leaveCurrentCommand(commandNone);
    PropertySet* set = startMemberModel(elementFrame2d, E, 0.3, A, I);
    double at[3][3] = {{0, 0, 0}, {L / 2, 0, 0}, {L, 0, 0}};
    Node* a = addNodeAt(at[0]);
    Node* joint = addNodeAt(at[1]);
    Node* b = addNodeAt(at[2]);
    addMember(a, joint, set);
    addMember(joint, b, set);
    pinAndRoller(a, b);
    std::snprintf(modelFileName, sizeof modelFileName, "%s", "traveling-two-curves.mtr");
    const std::string file = testSettingsFolder() + "/traveling-two-curves.mtr";
    ASSERT_TRUE(saveModelToPath(file.c_str()));
    ASSERT_TRUE(openModelFile(file.c_str()));
    pumpFor(300);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Traveling Load"));
    pumpFor(200);
    WindowRef panel = travelingLoadPanel.window;
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickDialogItem(panel, travelDelete));
    pumpFor(100);
    ASSERT_TRUE(clickListViewRow(panel, travelList, 0));
    pumpFor(100);
    ASSERT_TRUE(typeIntoDialogItem(panel, travelRowMagnitude, "-3"));
    pumpFor(100);
    PixelPoint first = pixelOfModelPoint(L / 4, 0.0), second = pixelOfModelPoint(3 * L / 4, 0.0);
    clickInView(first.x, first.y);
    pumpFor(200);
    clickInView(second.x, second.y, simulatedShift);
    pumpFor(200);
    ASSERT_TRUE(clickDialogItem(panel, travelAssign));
    pumpFor(200);
    ASSERT_EQ(travelingLoad.path.elementCount, 2) << "both curves on the path";
    leaveCurrentCommand(commandNone);
    pumpFor(100);

    chooseDiagram(2);   // "Bending Moment"
    ASSERT_NE(travelingDiagramPanel.window, nullptr);
    ASSERT_TRUE(travelingEnvelopes.envelopesValid);
    capture("traveling-two-curve-joint.png");
    std::vector<const DiagramValueLabel*> labels;
    for (int32_t i = 0; i < diagramValueLabelCount; ++i)
        if (diagramValueLabels[i].category == diagramMoment) labels.push_back(&diagramValueLabels[i]);
    ASSERT_EQ(labels.size(), 3u) << "the two free ends and the joint";
    int32_t atJoint = 0;
    for (const DiagramValueLabel* l : labels) {
        int16_t side = 0;
        int32_t tip[2];
        computeDiagramLabelAnchor((int32_t)(l - diagramValueLabels), &side, tip);
        const double* p = numberedLineElements[l->element]->nodes[l->position > 0.5 ? 1 : 0]->coordinates;
        EXPECT_TRUE(l->position < 1e-9 || l->position > 1.0 - 1e-9) << "labels at the members' ends only";
        const double x = p[0];
        EXPECT_NEAR(std::fabs(l->value), P * x * (L - x) / L, 1e-9) << x;
        const double tipAt[3] = {x + l->ordinate[0] * l->scale, l->ordinate[1] * l->scale, 0.0};
        int32_t want[2];
        projectPointToWindow(tipAt, want);
        EXPECT_LE(std::abs(tip[0] - want[0]), 1) << x;
        EXPECT_LE(std::abs(tip[1] - want[1]), 1) << x;
        PixelPoint node = pixelOfModelPoint(x, 0.0);
        EXPECT_LE(std::abs(tip[0] - node.x), 1) << "at the node's place along the beam, " << x;
        if (std::fabs(x - L / 2) < 1e-12) ++atJoint;
    }
    EXPECT_EQ(atJoint, 1) << "one label at the joint";
}

// The trackbar's places and the positions, 0 to 12000 over the count.
TEST(TravelingPositionTrackbar, PlacesSelectPositionsAndPositionsSitOnTheirPlaces) {
    struct Case {
        int32_t place, count, position, placeBack;
    } cases[] = {{12000, 200, 199, 11940}, {0, 200, 0, 0}, {59, 200, 0, 0}, {60, 200, 1, 60}, {6000, 7, 3, 5142},
                 {12000, 1, 0, 0}, {5000, 0, 0, 0}, {12000, 35007, 35006, 11999}};
    for (const Case& c : cases) {
        int32_t p = travelingPositionOfTrackbar(c.place, c.count);
        EXPECT_EQ(p, c.position) << c.place << " of " << c.count;
        EXPECT_EQ(travelingTrackbarOfPosition(p, c.count), c.placeBack) << c.place << " of " << c.count;
    }
}

}  // namespace

namespace {

// A drag of o model lengths from position 3 of eleven evenly 0.1 apart: the farthest
// position not beyond it, never the last, never before the first.
TEST(TravelingTrainDrag, ADragReachesTheFarthestPositionNotBeyondIt) {
    std::vector<double> values;
    for (int k = 0; k <= 10; ++k) values.push_back(0.1 * k);
    struct Case {
        double o;
        int32_t position;
    } cases[] = {{0.0, 3}, {0.05, 3}, {0.1, 4}, {0.25, 5}, {0.5, 8}, {0.6, 9}, {100.0, 9}, {-0.05, 3}, {-0.1, 2}, {-0.29, 1}, {-100.0, 0}};
    for (const Case& c : cases) EXPECT_EQ(travelingDragPosition(values, 3, c.o), c.position) << c.o;
    EXPECT_EQ(travelingDragPosition({}, 0, 1.0), 0) << "no positions";
}

}  // namespace

namespace {

// Label tips closer than 20 pixels across and 8 up or down: the larger magnitude stays,
// the earlier on a tie; a label gone takes none with it.
TEST(TravelingEnvelopeLabels, ThinningKeepsTheLargerOfTipsCloserThanTwentyByEight) {
    struct Case {
        const char* what;
        std::vector<EnvelopeLabelTip> tips;
        std::vector<uint8_t> gone;
    } cases[] = {
        {"apart across", {{0, 0, 1.0}, {20, 0, 2.0}}, {0, 0}},
        {"apart up", {{0, 0, 1.0}, {0, 8, 2.0}}, {0, 0}},
        {"close: the smaller goes", {{0, 0, 1.0}, {19, 7, -2.0}}, {1, 0}},
        {"close: the later goes on a tie", {{0, 0, -3.0}, {-5, -3, 3.0}}, {0, 1}},
        {"a chain: the middle one goes, its neighbours stay", {{0, 0, 5.0}, {15, 0, 1.0}, {30, 0, 4.0}}, {0, 1, 0}},
        {"one gone takes none with it", {{0, 0, 1.0}, {15, 0, 2.0}, {30, 0, 3.0}}, {1, 1, 0}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(thinEnvelopeLabelTips(c.tips), c.gone) << c.what;
}

// The end labels a joint offers: members given by direction, the slope leaving the joint
// and the value there.
TEST(TravelingEnvelopeLabels, AJointOffersOneAtAPeakAndTwoWhereMembersTurn) {
    int curveA = 0, curveB = 0;
    auto end = [](double dx, double dy, double slope, double value, const void* curve) {
        return EnvelopeJointEnd{{dx, dy, 0.0}, slope, value, curve};
    };
    struct Case {
        const char* what;
        std::vector<EnvelopeJointEnd> ends;
        int16_t labels;
    } cases[] = {
        {"a free end", {end(1, 0, 2.0, 0.0, &curveA)}, 1},
        {"one curve, a peak", {end(1, 0, -1.0, 5.0, &curveA), end(-1, 0, -2.0, 5.0, &curveA)}, 1},
        {"one curve, running on", {end(1, 0, -1.0, 5.0, &curveA), end(-1, 0, 1.0, 5.0, &curveA)}, 0},
        {"one curve, flat", {end(1, 0, 0.0, 5.0, &curveA), end(-1, 0, 0.0, 5.0, &curveA)}, 0},
        {"two curves at a right angle", {end(1, 0, 1.0, 5.0, &curveA), end(0, 1, -1.0, 2.0, &curveB)}, 2},
        {"two curves at 30 degrees: |cos| 0.866", {end(1, 0, 1.0, 5.0, &curveA), end(0.866, 0.5, -1.0, 5.0, &curveB)}, 2},
        {"two collinear curves, a peak of one value", {end(1, 0, -1.0, 5.0, &curveA), end(-1, 0, -1.0, 5.00005, &curveB)}, 1},
        {"two collinear curves, a peak of two values", {end(1, 0, -1.0, 5.0, &curveA), end(-1, 0, -1.0, 5.0002, &curveB)}, 2},
        {"two collinear curves running on", {end(1, 0, 1.0, 5.0, &curveA), end(-1, 0, -1.0, 6.0, &curveB)}, 0},
        {"three curves, one turning", {end(1, 0, 1.0, 5.0, &curveA), end(-1, 0, -1.0, 5.0, &curveB), end(0, 1, 1.0, 0.0, &curveB)}, 2},
        {"no member", {}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(envelopeJointLabelCount(c.ends), c.labels) << c.what;
}

// Interior points where the course turns, a plateau at its end, rounding noise of the
// diagrams' magnitude flat.
TEST(TravelingEnvelopeLabels, TurningPointsAreWhereTheSlopeChangesSignStrictly) {
    struct Case {
        std::vector<double> values;
        std::vector<int32_t> at;
        double magnitude = 0.0;
    } cases[] = {
        {{0.0, 1.0, 2.0, 1.0, 0.0}, {2}},
        {{0.0, 1.0, 1.0, 0.0}, {2}},
        {{0.0, 1.0, 1.0, 2.0}, {}},
        {{3.0, 1.0, 2.0, 0.5, 4.0}, {1, 2, 3}},
        {{0.0, 1e-17, -1e-17, 2e-17}, {}, 7.5},
        {{0.0, 1e-17, -1e-17, 2e-17}, {1, 2}},
        {{0.0, 7.5, 7.5 - 1e-12, 7.5, 0.0}, {3}},
        {{1.0, 2.0}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(envelopeTurningPoints(c.values, c.magnitude), c.at) << c.values.size();
}

}  // namespace
