// The box that follows the pointer along a member while the line elements are picked:
// its corners against the member's screen line, and in the running program a horizontal
// member under a moving pointer, the box drawn by XOR and gone when the pointer leaves.
#include <gtest/gtest.h>

#include "graphics/views/hover_feedback.h"
#include "graphics/views/view_projection.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "platform/device_contexts.h"
#include "platform/input_simulation.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/program_entry.h"
#include "tests/graphics/view_fixture.h"
#include "tests/results/member_models.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <string>

namespace {

// From (100, 200) to (300, 200) the pointer at (150, 210) stands a quarter along; the box
// runs 40 either side of (150, 200) and 20 above and below. Turned to run down the
// screen, the box turns with it.
TEST(MemberPointerBox, TheBoxStandsAboutThePointersFootOnTheMember) {
    Node a{}, b{};
    Node* nodes[2] = {&a, &b};
    Element member{};
    member.nodeCount = 2;
    member.nodes = nodes;
    const struct {
        double p0[2], p1[2];
        int32_t x, y;
        double position, corners[4][2];
    } cases[] = {
        {{100, 200}, {300, 200}, 150, 210, 0.25, {{110, 220}, {110, 180}, {190, 180}, {190, 220}}},
        {{100, 200}, {300, 200}, 50, 190, -0.25, {{10, 220}, {10, 180}, {90, 180}, {90, 220}}},
        {{100, 100}, {100, 300}, 130, 200, 0.5, {{80, 160}, {120, 160}, {120, 240}, {80, 240}}},
    };
    for (const auto& c : cases) {
        for (int k = 0; k < 2; ++k) a.screenCoordinates[k] = c.p0[k], b.screenCoordinates[k] = c.p1[k];
        MemberHoverMarker m;
        ASSERT_TRUE(computeMemberHoverMarker(c.x, c.y, &member, &m));
        EXPECT_NEAR(m.position, c.position, 1e-15);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(m.corners[k][0], c.corners[k][0], 1e-12) << k;
            EXPECT_NEAR(m.corners[k][1], c.corners[k][1], 1e-12) << k;
        }
    }
    // Both ends on one pixel: no direction, no box.
    b.screenCoordinates[0] = a.screenCoordinates[0], b.screenCoordinates[1] = a.screenCoordinates[1];
    MemberHoverMarker m;
    EXPECT_FALSE(computeMemberHoverMarker(10, 10, &member, &m));
}

class MemberPointerBoxView : public ViewFixture {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        openGlOn = 0;
        path = testSettingsFolder() + "/member-pointer-box.mtr";
        PropertySet* set = startMemberModel(elementFrame2d, 2e8, 0.3, 0.01, 1e-4);
        double pa[3] = {0, 0, 0}, pb[3] = {6, 0, 0};
        addMember(addNodeAt(pa), addNodeAt(pb), set);
        snprintf(modelFileName, sizeof modelFileName, "%s", "member-pointer-box.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(200);
    }
    void TearDown() override {
        leaveCurrentCommand(commandNone);
        ViewFixture::TearDown();
    }
    static ColorRef pixel(int32_t x, int32_t y) {
        DcRef dc = getWindowDc(currentViewWindow);
        const ColorRef c = getPixelColor(dc, x, y);
        releaseDc(dc);
        return c;
    }
    std::string path;
};

// With the highlight and the tip off only the box changes the picture: its top and
// bottom sides 20 pixels off the member, its ends 40 off the pointer; moved 30 pixels
// along, the old left end is the picture again; off the member the box goes.
TEST_F(MemberPointerBoxView, TheBoxFollowsThePointerAlongTheMemberAndGoesOffIt) {
    ASSERT_TRUE(setMenuItemCheckByClicks(mainFrameWindow, "View", "Mark Object Under Cursor", false));
    ASSERT_TRUE(setMenuItemCheckByClicks(mainFrameWindow, "View", "Show Object Tip", false));
    selectTool(toolSelectLineElement);
    pumpFor(100);
    redrawModelView();
    static const Element* member;
    member = modelTables.curveTable[0]->lineElements[0];
    const double* a = member->nodes[0]->screenCoordinates;
    const double* b = member->nodes[1]->screenCoordinates;
    ASSERT_NEAR(a[1], b[1], 0.5) << "a horizontal member";
    const int32_t y = (int32_t)std::lround(a[1]);
    const int32_t x = (int32_t)std::lround(a[0] + 0.4 * (b[0] - a[0]));
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, x, y - 60));
    // The view settles first: a redraw shows its image again and forgets the box.
    pumpFor(600);
    const ColorRef top = pixel(x, y - 20), bottom = pixel(x, y + 20), left = pixel(x - 40, y - 10),
                   right = pixel(x + 40, y - 10), outside = pixel(x, y - 25);

    ASSERT_TRUE(simulateMouseMove(currentViewWindow, x, y));
    ASSERT_TRUE(pumpProgramUntil([] { return memberUnderHoverMarker() == member; }, 3000));
    pumpFor(60);
    EXPECT_NE(pixel(x, y - 20), top);
    EXPECT_NE(pixel(x, y + 20), bottom);
    EXPECT_NE(pixel(x - 40, y - 10), left);
    EXPECT_NE(pixel(x + 40, y - 10), right);
    EXPECT_EQ(pixel(x, y - 25), outside) << "40 pixels high, no more";
    EXPECT_EQ(pixel(x - 45, y - 10), pixel(x - 45, y - 30)) << "80 pixels long, no more";
    saveScreenshot(mainFrameWindow, "member-pointer-box");

    // The same member and pointer again draw nothing.
    const int32_t draws = memberHoverMarkerDrawCount();
    trackMemberHoverMarker(x, y, member);
    EXPECT_EQ(memberHoverMarkerDrawCount(), draws);

    static int32_t movedDraws;
    movedDraws = draws;
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, x + 30, y));
    ASSERT_TRUE(pumpProgramUntil([] { return memberHoverMarkerDrawCount() >= movedDraws + 2; }, 3000));
    pumpFor(60);
    EXPECT_EQ(pixel(x - 40, y - 10), left) << "the old left end is off";
    EXPECT_NE(pixel(x + 70, y - 10), pixel(x + 70, y - 30)) << "the new right end";

    ASSERT_TRUE(simulateMouseMove(currentViewWindow, x, y - 100));
    ASSERT_TRUE(pumpProgramUntil([] { return memberUnderHoverMarker() == nullptr; }, 3000));
    pumpFor(60);
    EXPECT_EQ(pixel(x, y - 20), top);
    EXPECT_EQ(pixel(x + 30, y + 20), pixel(x + 30, y + 25));
}

// A model opened while the box is on frees the member under it: the redraw of the new
// model must not draw the old member's box again.
TEST_F(MemberPointerBoxView, AModelOpenedUnderTheBoxForgetsTheOldMember) {
    selectTool(toolSelectLineElement);
    pumpFor(100);
    redrawModelView();
    static const Element* member;
    member = modelTables.curveTable[0]->lineElements[0];
    const double* a = member->nodes[0]->screenCoordinates;
    const double* b = member->nodes[1]->screenCoordinates;
    const int32_t y = (int32_t)std::lround(a[1]), x = (int32_t)std::lround(0.5 * (a[0] + b[0]));
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, x, y - 60));
    pumpFor(600);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, x, y));
    ASSERT_TRUE(pumpProgramUntil([] { return memberUnderHoverMarker() == member; }, 3000));

    const std::string other = testSettingsFolder() + "/member-pointer-box-other.mtr";
    snprintf(modelFileName, sizeof modelFileName, "%s", "member-pointer-box-other.mtr");
    ASSERT_TRUE(saveModelToPath(other.c_str()));
    ASSERT_TRUE(openModelFileFromMenu(other, "member-pointer-box-other.mtr"));
    pumpFor(300);
    redrawModelView();
    pumpFor(100);
    EXPECT_EQ(memberUnderHoverMarker(), nullptr);
}

}  // namespace
