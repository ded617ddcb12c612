// The influence-line panel as the user reaches it: a simple beam opened in the program
// (OpenGL off), "Influence Line" chosen from the plane-frame result menu, the section
// clicked on the member, the moment triangle drawn over it at its peak r(1 - r)L, the
// segment field refusing 201, and the reaction line of a clicked support node.
#include <gtest/gtest.h>

#include "tests/graphics/view_fixture.h"
#include "tests/results/member_models.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include "analysis/drivers/unit_load_cases.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/boundary_sets.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "platform/dialog_items.h"
#include "platform/menus.h"
#include "results/influence_lines.h"
#include "shell/fresh_model.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double E = 2.0e5, I = 3.0e-5, A = 0.01, L = 6.0;

class InfluenceLineWindow : public ViewFixture {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setBackground(true);
        openGlOn = 0;
    }
    void openSimpleBeam() {
        path = saveSimpleBeamFile("influence-beam.mtr", E, A, I, L);
        ASSERT_FALSE(path.empty());
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
        // The program's own nodes after opening.
        left = right = nullptr;
        for (int32_t n = 0; n < modelTables.nodeCount; ++n) {
            Node* node = modelTables.nodeTable[n];
            (node->coordinates[0] < L / 2 ? left : right) = node;
        }
    }
    static void chooseFromResultMenu(int16_t menuId, int32_t index) {
        MenuRef diagram = getMenuById(menuId);
        ASSERT_NE(diagram, nullptr);
        int32_t bar = findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram);
        ASSERT_GE(bar, 0);
        ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, bar));
        pumpFor(150);
        ASSERT_TRUE(chooseMenuEntry(diagram, index));
        pumpFor(200);
    }
    static std::string itemText(int16_t item) {
        char text[256] = "";
        getDialogItemText(influenceLineSettings.panel, item, text);
        return text;
    }
    std::string path;
    Node *left = nullptr, *right = nullptr;
};

TEST_F(InfluenceLineWindow, ThePanelDrawsTheMomentLineOfTheClickedSectionAndTheReactionOfTheClickedNode) {
    openSimpleBeam();
    chooseFromResultMenu(614, 10);
    ASSERT_NE(influenceLineSettings.panel, nullptr) << "the panel opens";
    EXPECT_EQ(itemText(10), "Click a point on element.");
    EXPECT_TRUE(influenceLineSettings.lines.empty()) << "nothing is drawn before a section is clicked";

    // The section a third of the way along, clicked on the member.
    PixelPoint at = pixelOfModelPoint(L / 3, 0.0);
    clickInView(at.x, at.y);
    pumpFor(200);
    ASSERT_EQ(influenceLineSettings.lines.size(), 1u);
    double r = influenceLineSettings.sectionRatio;
    int32_t ends[2][2];
    projectPointToWindow(left->coordinates, ends[0]);
    projectPointToWindow(right->coordinates, ends[1]);
    EXPECT_NEAR(r, 1.0 / 3, 1.5 / std::abs(ends[1][0] - ends[0][0])) << "within a pixel of the click";
    EXPECT_NE(itemText(12), "") << "the position is shown";
    double peak = 0.0;
    for (const InfluencePoint& p : influenceLineSettings.lines[0].points) peak = std::max(peak, p.value);
    EXPECT_NEAR(peak, r * (1 - r) * L, 1e-9);
    Picture picture = capture("influence-moment-line.png");
    double tip[3] = {r * L, peak * influenceDrawingScale(), 0.0};
    int32_t want[2];
    projectPointToWindow(tip, want);
    EXPECT_TRUE(picture.near(want[0], want[1], 1, stockPenColor(penBlue1))) << want[0] << ", " << want[1];

    // 201 segments are refused with the notice; the count stays.
    {
        MessageBoxClick ok("OK");
        ASSERT_TRUE(typeIntoDialogItem(influenceLineSettings.panel, 5, "201"));
        pumpProgramUntil([] { return false; }, 300);
        EXPECT_TRUE(ok.answered());
        EXPECT_EQ(ok.text(), "The number of segments should be less than or equal to 200.");
    }
    EXPECT_EQ(influenceLineSettings.segmentCount, 10);

    // "Reaction Ry": a node is asked for, then the clicked left support's line falls from 1.
    ASSERT_TRUE(chooseComboEntryByKeys(influenceLineSettings.panel, 1, "Reaction Ry"));
    pumpFor(200);
    EXPECT_EQ(itemText(10), "Click a node.");
    EXPECT_TRUE(influenceLineSettings.lines.empty());
    projectPointToWindow(left->coordinates, want);
    clickInView(want[0], want[1]);
    pumpFor(200);
    ASSERT_EQ(influenceLineSettings.lines.size(), 1u);
    for (const InfluencePoint& p : influenceLineSettings.lines[0].points) EXPECT_NEAR(p.value, 1 - p.ratio, 1e-9);
    EXPECT_NEAR(influenceLineSettings.lines[0].area, L / 2, 1e-9);
    const Picture shown = capture("influence-reaction-line.png");

    // "Show diagram area", on from the start: "A=" and the area in teal, centred on the
    // line's middle.
    ASSERT_EQ(influenceLineSettings.showArea, 1);
    const double middle[3] = {L / 2, 0.5 * 0.5 * influenceDrawingScale(), 0.0};
    projectPointToWindow(middle, want);
    const ColorRef teal = rgbColor(47, 191, 191);
    int32_t inked = 0, leftmost = 1 << 30, rightmost = -(1 << 30);
    for (int32_t y = want[1] - 4; y <= want[1] + 20; ++y)
        for (int32_t x = want[0] - 60; x <= want[0] + 60; ++x)
            if (shown.at(x, y) == teal) ++inked, leftmost = std::min(leftmost, x), rightmost = std::max(rightmost, x);
    EXPECT_GT(inked, 10);
    EXPECT_LT(leftmost, want[0] - 5) << "the text stands across the point";
    EXPECT_GT(rightmost, want[0] + 5);
}

// Two members: the section pressed on the first follows the pointer onto the second.
TEST_F(InfluenceLineWindow, TheSectionDraggedOffAMemberGoesOntoTheNextOne) {
    path = testSettingsFolder() + "/influence-two.mtr";
    PropertySet* set = startMemberModel(elementFrame2d, E, 0.3, A, I);
    double at[3][3] = {{0, 0, 0}, {L / 2, 0, 0}, {L, 0, 0}};
    Node* n[3];
    for (int k = 0; k < 3; ++k) n[k] = addNodeAt(at[k]);
    addMember(n[0], n[1], set);
    addMember(n[1], n[2], set);
    pinAndRoller(n[0], n[2]);
    snprintf(modelFileName, sizeof modelFileName, "%s", "influence-two.mtr");
    ASSERT_TRUE(saveModelToPath(path.c_str()));
    ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
    pumpFor(100);
    chooseFromResultMenu(614, 10);
    ASSERT_NE(influenceLineSettings.panel, nullptr);
    PixelPoint from = pixelOfModelPoint(L / 4, 0.0), to = pixelOfModelPoint(0.8 * L, 0.0);
    PixelPoint middle = pixelOfModelPoint(0.6 * L, 0.0);
    dragInView({from, middle, to});
    pumpFor(300);
    ASSERT_NE(influenceLineSettings.pickedElement, nullptr);
    EXPECT_GT(influenceLineSettings.pickedElement->nodes[0]->coordinates[0], L / 4) << "the second member holds it";
    EXPECT_NEAR(influenceLineSettings.sectionPosition, 0.6, 0.02) << "0.8 L is 0.6 of the second member";
    capture("influence-dragged-section.png");
}

// A typed section: refused before a click and when negative or past the element; the
// "Distance" measure shows the position times the element length, and back. Another tool
// closes the panel and leaves the model to be solved for its own loads.
TEST_F(InfluenceLineWindow, TypedPositionsAreCheckedAndTheMeasureConvertsThem) {
    openSimpleBeam();
    chooseFromResultMenu(614, 10);
    ASSERT_NE(influenceLineSettings.panel, nullptr);
    struct Refusal {
        const char* typed;
        const char* notice;
    };
    auto refuse = [&](const Refusal& r) {
        MessageBoxClick ok("OK");
        typeIntoDialogItem(influenceLineSettings.panel, 12, r.typed);
        pumpProgramUntil([] { return false; }, 200);
        EXPECT_TRUE(ok.answered()) << r.typed;
        EXPECT_EQ(ok.text(), r.notice) << r.typed;
    };
    refuse({"0.5", "Element should be clicked first."});
    EXPECT_TRUE(influenceLineSettings.lines.empty());
    PixelPoint at = pixelOfModelPoint(L / 2, 0.0);
    clickInView(at.x, at.y);
    pumpFor(200);
    ASSERT_FALSE(influenceLineSettings.lines.empty());
    refuse({"-1", "Negative value is not acceptable."});
    refuse({"1.5", "The value should be less than 1.0"});
    // A quarter of the way typed: the moment line peaks there at r(1 - r)L.
    ASSERT_TRUE(replaceDialogFieldText(influenceLineSettings.panel, 12, "0.25"));
    pumpFor(200);
    EXPECT_DOUBLE_EQ(influenceLineSettings.sectionPosition, 0.25);
    double peak = 0.0;
    for (const InfluencePoint& p : influenceLineSettings.lines[0].points) peak = std::max(peak, p.value);
    EXPECT_NEAR(peak, 0.25 * 0.75 * L, 1e-9);
    ASSERT_TRUE(clickDialogItem(influenceLineSettings.panel, 15));
    pumpFor(200);
    EXPECT_EQ(itemText(12), "1.5") << "a quarter of 6";
    refuse({"7", "The value should be less than the element length 6.000000."});
    ASSERT_TRUE(clickDialogItem(influenceLineSettings.panel, 14));
    pumpFor(200);
    EXPECT_EQ(itemText(12), "0.25");
    capture("influence-typed-section.png");

    // The curve tool is one of those that keep the panel; the view's zoom is not.
    ASSERT_TRUE(selectTool(toolSelectCurve));
    pumpFor(100);
    EXPECT_NE(influenceLineSettings.panel, nullptr);
    leaveCurrentCommand(commandNone);
    pumpFor(100);
    EXPECT_EQ(influenceLineSettings.panel, nullptr);
    EXPECT_NE(analysisSetup.solutionState, statusSolved) << "the unit load's results are no solution of the model";
}

}  // namespace
