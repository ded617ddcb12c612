// The end faces of members of a freeform section in the shaded view: a square box
// section drawn with its hole, seen end-on through View > Get Preset View and Graphic >
// Shaded Image, in the software renderer and in OpenGL.
#include <gtest/gtest.h>

#include "tests/graphics/view_fixture.h"
#include "tests/results/member_models.h"
#include "tests/support/user_input.h"

#include "attributes/records/boundary_sets.h"
#include "attributes/records/freeform_sections.h"
#include "attributes/records/property_set_records.h"
#include "graphics/views/view_projection.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "session/view_requests.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"

#include <string>

namespace {

constexpr double L = 3.0, outer = 0.4, hole = 0.2;

class FreeformMemberEnds : public ViewFixture {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setBackground(true);
    }
    // A space frame member along X, fixed at the origin, of a square box section: the
    // outer square anticlockwise, the hole clockwise.
    void openBoxMember() {
        path = testSettingsFolder() + "/box-member.mtr";
        PropertySet* set = startMemberModel(elementFrame3d, 2.0e8, 0.3, 0.12, 0.002);
        const double a = (outer - hole) / 2, b = a + hole;
        const double points[16] = {0, 0, outer, 0, outer, outer, 0, outer, a, a, a, b, b, b, b, a};
        const int16_t sizes[2] = {4, 4};
        const uint8_t depths[2] = {0, 1};
        set->sectionMode = sectionModeFreeform;
        set->sectionShape = 0;
        setFreeformSectionLoops(set, 2, sizes, points, depths);
        double at[2][3] = {{0, 0, 0}, {L, 0, 0}};
        Node* root = addNodeAt(at[0]);
        Node* tip = addNodeAt(at[1]);
        addMember(root, tip, set);
        BoundarySet* fixed = appendBoundarySet();
        for (int k = 0; k < boundaryDofLimit; ++k) fixed->dofFree[k] = 0, fixed->dofValue[k] = 0.0;
        root->boundarySet = fixed;
        snprintf(modelFileName, sizeof modelFileName, "%s", "box-member.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
    }
    std::string path;
};

// Looking along the member from beyond its tip, the tip's face fills the ring between the
// two squares in one colour; the hole and the ground beyond the outer square stay
// background. Without the face the tube's walls are seen edge-on and the ring is
// background too.
TEST_F(FreeformMemberEnds, TheTipFaceOfABoxSectionFillsItsRingAndLeavesItsHoleOpen) {
    openBoxMember();
    for (uint8_t gl : {0, 1}) {
        SCOPED_TRACE(gl ? "OpenGL" : "software");
        openGlOn = gl;
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Get Preset View", menuHandleById(menuPresetView),
                                              "Right"));
        pumpFor(100);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
        pumpFor(300);
        Picture picture = capture(gl ? "freeform-end-face-gl.png" : "freeform-end-face.png");
        auto pixel = [&](double y, double z) {
            const double point[3] = {L, y, z};
            int32_t window[2];
            projectPointToWindow(point, window);
            return picture.at(window[0], window[1]);
        };
        // The section's centre is the member's axis; the ring lies 0.1 to 0.2 from it.
        const ColorRef background = pixel(0.0, 0.0);
        int32_t side[2], centre[2];
        const double edge[3] = {L, outer / 2, 0}, axis[3] = {L, 0, 0};
        projectPointToWindow(edge, side);
        projectPointToWindow(axis, centre);
        ASSERT_GT(std::abs(side[0] - centre[0]) + std::abs(side[1] - centre[1]), 20) << "the section is drawn large";
        EXPECT_EQ(pixel(0.35, 0.0), background) << "beyond the outer square";
        EXPECT_EQ(pixel(0.0, -0.35), background);
        const double ring = (outer + hole) / 4;
        for (auto [y, z] : {std::pair{ring, 0.0}, std::pair{-ring, 0.0}, std::pair{0.0, ring}, std::pair{0.0, -ring},
                            std::pair{ring, ring}, std::pair{-ring, -ring}}) {
            SCOPED_TRACE(testing::Message() << "y " << y << " z " << z);
            EXPECT_NE(pixel(y, z), background) << "the ring of the tip's face";
        }
        // One face, one colour: no outline crosses the ring where the face is pieced
        // together (level with the hole's sides).
        const ColorRef face = pixel(ring, ring);
        for (auto [y, z] : {std::pair{ring, hole / 2}, std::pair{ring, -hole / 2}, std::pair{-ring, hole / 2},
                            std::pair{hole / 2, ring}, std::pair{-hole / 2, -ring}}) {
            SCOPED_TRACE(testing::Message() << "y " << y << " z " << z);
            const double point[3] = {L, y, z};
            int32_t window[2];
            projectPointToWindow(point, window);
            for (int32_t dy = -2; dy <= 2; ++dy)
                for (int32_t dx = -2; dx <= 2; ++dx) EXPECT_EQ(picture.at(window[0] + dx, window[1] + dy), face);
        }
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Wireframe"));
        pumpFor(100);
    }
}

}  // namespace
