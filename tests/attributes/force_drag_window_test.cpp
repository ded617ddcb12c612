// A point force dragged along its member in the view, as the user moves it with the load
// window open: a simply supported plane frame beam of span L drawn about 150 pixels long,
// the force pressed on its arrow and moved along the beam. On release it sits at a whole
// step of the carrier's screen length; with Auto Solve the reactions follow it.
#include <gtest/gtest.h>

#include "tests/graphics/view_fixture.h"
#include "tests/results/member_models.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/line_elements.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/loads.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/load_window.h"
#include "graphics/views/pick_candidates.h"
#include "geometry/screen_picking.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr double E = 2.0e5, I = 3.0e-5, A = 1.0e3, L = 6.0, P = 12.0;

class ForceDrag : public ViewFixture {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setBackground(true);
        openGlOn = 0;
    }
    // A beam from 0 to L in `pieces` curves, pinned at 0 and on a roller at L, the force
    // -P (down) at mid-span on the first curve, or on every curve as one set.
    void openBeam(int pieces, bool setOnEveryPiece) {
        path = testSettingsFolder() + "/dragged-force.mtr";
        PropertySet* set = startMemberModel(elementFrame2d, E, 0.3, A, I);
        std::vector<Node*> nodes;
        for (int k = 0; k <= pieces; ++k) {
            double at[3] = {L * k / pieces, 0, 0};
            nodes.push_back(addNodeAt(at));
        }
        std::vector<Curve*> curves;
        for (int k = 0; k < pieces; ++k) curves.push_back(addMember(nodes[k], nodes[k + 1], set));
        pinAndRoller(nodes.front(), nodes.back());
        LoadSet* load = appendLoadSet();
        load->loadKind = loadPointForce;
        load->direction = loadDirectionY;
        for (double& v : load->values) v = 0.0;
        load->values[0] = -P;
        load->values[1] = 0.5;
        load->locationMode = 1;
        load->objectKind = loadObjectCurves;
        load->dynamicState = loadStatic;
        load->arrowTowardObject = 1;
        for (int k = 0; k < (setOnEveryPiece ? pieces : 1); ++k) appendLoadSetObject(load, curves[(size_t)k]);
        snprintf(modelFileName, sizeof modelFileName, "%s", "dragged-force.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Load Condition"));
        ASSERT_TRUE(pumpProgramUntil([] { return loadConditionPanel != nullptr; }, 5000));
        ASSERT_EQ(attributeSetTables.loadSetCount, 1);
        force = attributeSetTables.loadSetTable[0];
    }
    // The carrier's screen length, brought between 100 and 200 pixels by the wheel.
    double fitCarrierBetween100And200() {
        for (int turn = 0; turn < 40; ++turn) {
            double s = carrierPixels();
            if (s > 100 && s <= 200) return s;
            turnWheelInView(300, 400, s > 200 ? -120 : 120);
            pumpFor(50);
        }
        return carrierPixels();
    }
    double carrierPixels() const {
        PixelPoint h0, h1, tail;
        EXPECT_TRUE(computeLoadArrowOnScreen(force, 0.0, &h0, &tail));
        EXPECT_TRUE(computeLoadArrowOnScreen(force, 1.0, &h1, &tail));
        return std::hypot((double)(h1.x - h0.x), (double)(h1.y - h0.y));
    }
    // A point on the arrow's shaft at its present position.
    PixelPoint onArrow() const {
        PixelPoint head, tail;
        EXPECT_TRUE(computeLoadArrowOnScreen(force, force->values[1], &head, &tail));
        return PixelPoint{head.x + (tail.x - head.x) * 2 / 5, head.y + (tail.y - head.y) * 2 / 5};
    }
    std::string path;
    LoadSet* force = nullptr;
};

TEST_F(ForceDrag, TheForceSnapsToTheCarriersScreenStepAndTheReactionsFollowIt) {
    ASSERT_NO_FATAL_FAILURE(openBeam(1, false));
    ASSERT_TRUE(setMenuItemCheckByClicks(mainFrameWindow, "Solve", "Auto Solve", true));
    ASSERT_EQ(solveState.autoSolveSwitch, 1);
    double s = fitCarrierBetween100And200();
    ASSERT_GT(s, 100);
    ASSERT_LE(s, 200);
    PixelPoint h0, h1, tail;
    computeLoadArrowOnScreen(force, 0.0, &h0, &tail);
    computeLoadArrowOnScreen(force, 1.0, &h1, &tail);
    capture("dragged-force-before.png");

    // Pressed on the arrow and moved 37 pixels toward the beam's end: the ratio moves by
    // the projection of the way on the beam's screen segment, then snaps to 1/200.
    PixelPoint from = onArrow();
    const double dx = h1.x - h0.x, dy = h1.y - h0.y;
    const int32_t way = 37;
    std::vector<PixelPoint> drag{from};
    for (int k = 1; k <= 4; ++k)
        drag.push_back(PixelPoint{from.x + (int32_t)std::lround(way * k / 4.0 * dx / s),
                                  from.y + (int32_t)std::lround(way * k / 4.0 * dy / s)});
    const PixelPoint to = drag.back();
    const double unsnapped = 0.5 + (dx * (to.x - from.x) + dy * (to.y - from.y)) / (dx * dx + dy * dy);
    const double wanted = std::trunc(unsnapped * 200) / 200;
    dragInView(drag);
    ASSERT_TRUE(pumpProgramUntil([] { return attributeSetTables.loadSetTable[0]->values[1] != 0.5 && isSolutionAvailable(); }, 5000));
    capture("dragged-force-after.png");
    EXPECT_NEAR(force->values[1], wanted, 1e-12);
    EXPECT_NEAR(force->values[1] * 200, std::round(force->values[1] * 200), 1e-9) << "a whole step of 1/200";
    EXPECT_GT(force->values[1], 0.5);
    EXPECT_EQ(force->locationMode, 1) << "a ratio stays a ratio";

    // The quick run of Auto Solve: the reactions of a force P at a from the pin.
    const double a = force->values[1] * L;
    ASSERT_TRUE(lineElementResults.allocated);
    for (int32_t n = 0; n < numberedNodeCount; ++n) {
        const Node* node = numberedNodes[n];
        double reaction = nodalReactionsOf(node->numberedNodeIndex)[1];
        double want = node->coordinates[0] == 0.0 ? P * (1 - a / L) : P * a / L;
        EXPECT_NEAR(reaction, want, 1e-10 * P) << node->coordinates[0];
    }

    // Dragged past the beam's end the ratio stops at 1.
    // A second press this soon would be a double click, which assigns instead.
    pumpFor(getDoubleClickTime() + 100);
    from = onArrow();
    ASSERT_EQ(pickPointForceAt(from), force) << from.x << " " << from.y;
    dragInView({from, PixelPoint{from.x + (int32_t)(0.5 * dx), from.y + (int32_t)(0.5 * dy)}});
    ASSERT_TRUE(pumpProgramUntil([] { return attributeSetTables.loadSetTable[0]->values[1] == 1.0; }, 5000))
        << force->values[1] << " from " << from.x << "," << from.y << " by " << dx << "," << dy << " tool " << toolState[wordCurrentTool];
    EXPECT_EQ(force->values[1], 1.0);
}

TEST_F(ForceDrag, AForceCarriedByTwoCurvesStaysWhereItIs) {
    ASSERT_NO_FATAL_FAILURE(openBeam(2, true));
    ASSERT_EQ(force->objectCount, 2);
    PixelPoint from = onArrow();
    MessageBoxClick ok("OK");
    dragInView({from, PixelPoint{from.x + 10, from.y}, PixelPoint{from.x + 20, from.y}});
    for (int turn = 0; turn < 200 && !ok.answered(); ++turn) pumpFor(20);
    ASSERT_TRUE(ok.answered());
    EXPECT_EQ(ok.text(), "Loads with multiple assignment should be ungrouped before moving!");
    EXPECT_EQ(force->values[1], 0.5);
}

// With the load window closed and the loads shown, a press of the curve tool on the arrow
// picks its set by the symbol, and the force then follows the pointer along the beam as
// the button stays down, snapping to a step of 1/200 on release.
TEST_F(ForceDrag, AForcePickedByItsArrowWithoutTheWindowIsDraggedToo) {
    ASSERT_NO_FATAL_FAILURE(openBeam(1, false));
    closeLoadConditionWindow(commandNone);
    ASSERT_TRUE(pumpProgramUntil([] { return loadConditionPanel == nullptr; }, 3000));
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Show Assignment", getBoundSubmenu(menuShowAssignment),
                                          "Load Condition"));
    pumpFor(200);
    ASSERT_EQ(dontSelectLoads, 0) << "a line model picks loads by their symbols";
    double s = fitCarrierBetween100And200();
    ASSERT_GT(s, 100);
    ASSERT_LE(s, 200);
    clickToolBarButton(toolSelectCurve);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    pumpFor(100);
    PixelPoint h0, h1, tail;
    computeLoadArrowOnScreen(force, 0.0, &h0, &tail);
    computeLoadArrowOnScreen(force, 1.0, &h1, &tail);
    const PixelPoint from = onArrow();
    ASSERT_EQ(pickLoadSetAtPoint(from), force);
    const double dx = h1.x - h0.x, dy = h1.y - h0.y;
    const int32_t way = -29;   // toward the pin
    std::vector<PixelPoint> drag{from};
    for (int k = 1; k <= 4; ++k)
        drag.push_back(PixelPoint{from.x + (int32_t)std::lround(way * k / 4.0 * dx / s),
                                  from.y + (int32_t)std::lround(way * k / 4.0 * dy / s)});
    const PixelPoint to = drag.back();
    const double unsnapped = 0.5 + (dx * (to.x - from.x) + dy * (to.y - from.y)) / (dx * dx + dy * dy);
    const double wanted = std::trunc(unsnapped * 200) / 200;
    dragInView(drag);
    ASSERT_TRUE(pumpProgramUntil([] { return attributeSetTables.loadSetTable[0]->values[1] != 0.5; }, 5000));
    capture("picked-force-dragged.png");
    EXPECT_EQ(force->picked, 1);
    EXPECT_EQ(attributeSetTables.currentLoadSet, force);
    EXPECT_NEAR(force->values[1], wanted, 1e-12);
    EXPECT_LT(force->values[1], 0.5);
    EXPECT_EQ(force->locationMode, 1);
}

}  // namespace
