// "Renumber Surface Joint Node" of the property window's Assign items in the running
// program: two unit bricks stacked, the upper one on its own nodes at z = 1, joined by an
// interface volume whose element lists the upper brick's bottom face, then the lower
// brick's top face. Listed counter-clockwise seen from above, the first face's normal
// points into the upper brick; the item turns both faces so that it points away from it
// (down), and a second run changes nothing.
#include <gtest/gtest.h>

#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/fresh_model.h"
#include "shell/program_entry.h"
#include "graphics/rendering/model_drawing.h"
#include "shell/menu_table.h"
#include "shell/menu_ids.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/view_navigation.h"
#include "tests/graphics/model_builders.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// The node of the volume at the point, or null.
Node* volumeNodeAt(const VolumeMesh* volume, double x, double y, double z) {
    // The search stays within one volume because the bricks have separate nodes at the same points
    // of z = 1, where a search of the whole model could return the other brick's node. The
    // distance is the sum of the three coordinate differences, and the first node within 1e-9 is
    // taken.
    for (int32_t k = 0; k < volume->nodeCount; ++k) {
        const double* c = volume->nodes[k]->coordinates;
        if (std::fabs(c[0] - x) + std::fabs(c[1] - y) + std::fabs(c[2] - z) < 1e-9) return volume->nodes[k];
    }
    return nullptr;
}

// SetUp builds the model in memory, saves it and starts the program on that file. The tests
// therefore look their records up in modelTables and keep no pointers from the building step.
class InterfaceOrientation : public ViewFixture {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        openGlOn = 0;
        startFreshModel();
        analysisSettings.structuralKind = elementSolid;
        analysisSettings.fieldKind = kindNone;
        resolveAnalysisKind();
        PropertySet* solid = createPropertySet(elementSolid, 1);
        PropertySet* layer = createPropertySet(elementVolumeInterface, 1);
        const double lowCorner[3] = {0, 0, 0}, highCorner[3] = {0, 0, 1};
        VolumeMesh* low = brickBlock(lowCorner, 1, solid, nullptr);
        VolumeMesh* high = brickBlock(highCorner, 1, solid, nullptr);
        const double square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        Element* element = createElementRecord(8, 3);
        // Nodes k and 4 + k lie at the same point but belong to different bricks; for k = 1 both
        // are at (1, 0, 1). The null checks matter because the nodes' coordinates are read later.
        for (int k = 0; k < 4; ++k) {
            element->nodes[k] = volumeNodeAt(high, square[k][0], square[k][1], 1.0);
            element->nodes[4 + k] = volumeNodeAt(low, square[k][0], square[k][1], 1.0);
            ASSERT_NE(element->nodes[k], nullptr);
            ASSERT_NE(element->nodes[4 + k], nullptr);
        }
        element->propertySet = layer;
        VolumeMesh* joint = createVolumeMeshRecord();
        joint->kindCode = 902;
        joint->elementCount = 1;
        joint->elements = allocateArray<Element*>(1);
        joint->elements[0] = element;
        joint->surfaceCount = 2;
        joint->surfaces = allocateArray<SurfaceMesh*>(2);
        // The joint points at the bricks' own surface records instead of copies. This sharing is
        // what ties it to both bricks, and the deletion test relies on it.
        joint->surfaces[0] = high->surfaces[0];   // the upper brick's bottom
        joint->surfaces[1] = low->surfaces[1];    // the lower brick's top
        joint->nodeCount = 8;
        joint->nodes = allocateArray<Node*>(8);
        // The interface brings no nodes of its own: its list repeats the element's eight, four
        // from each brick.
        for (int k = 0; k < 8; ++k) joint->nodes[k] = element->nodes[k];
        // Appended after the bricks, the joint comes third. The deletion test takes the lower
        // brick, the upper brick and the joint from entries 0, 1 and 2.
        appendVolumeMesh(joint);
        path = testSettingsFolder() + "/stacked-bricks-with-interface.mtr";
        snprintf(modelFileName, sizeof modelFileName, "%s", "stacked-bricks-with-interface.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
    }
    void TearDown() override {
        // The running command is left before the base fixture takes down what it may still be
        // using.
        leaveCurrentCommand(commandNone);
        ViewFixture::TearDown();
    }
    // The joint is known by its make-up, not by its kind code or property set. A unit brick may
    // also be a single eight-node element, so the two surfaces are the telling part. The element
    // count is tested before the first element is read.
    static const Element* interfaceElement() {
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            const VolumeMesh* volume = modelTables.volumeMeshTable[v];
            if (volume->elementCount == 1 && volume->elements[0]->nodeCount == 8 && volume->surfaceCount == 2)
                return volume->elements[0];
        }
        return nullptr;
    }
    // The (x, y) of the element's nodes, in order.
    static std::vector<std::pair<double, double>> corners(const Element* e) {
        // Heights are left out, since both faces lie at z = 1 and the turning test checks them
        // apart. The pairs are copies, so they do not follow a later change of the nodes.
        std::vector<std::pair<double, double>> out;
        for (int32_t k = 0; k < e->nodeCount; ++k) out.emplace_back(e->nodes[k]->coordinates[0], e->nodes[k]->coordinates[1]);
        return out;
    }
    std::string path;
};

TEST_F(InterfaceOrientation, TheItemTurnsTheFacesSoTheFirstNormalLeavesItsBrick) {
    const Element* element = interfaceElement();
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(200);
    ASSERT_NE(elementPropertyWindow, nullptr);
    // Cleared just before the command, so that a 1 afterwards comes from the renumbering and not
    // from building the model or opening the window.
    modelFileState.modelModifiedFlag = 0;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Renumber Surface Joint Node"));
    pumpFor(150);
    // The first corner stays and the others run backwards: (0,0), (1,0), (1,1), (0,1) becomes
    // (0,0), (0,1), (1,1), (1,0). The edge (0,1) crossed with the next edge (1,0) has z = 0*0 -
    // 1*1 = -1, so the normal points down. Both faces turn alike, which keeps node k opposite node
    // 4 + k.
    const std::vector<std::pair<double, double>> turned = {{0, 0}, {0, 1}, {1, 1}, {1, 0},
                                                           {0, 0}, {0, 1}, {1, 1}, {1, 0}};
    EXPECT_EQ(corners(element), turned);
    for (int k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(element->nodes[k]->coordinates[2], 1.0);
        // The faces coincide, so coordinates cannot show whether they were merged; the node
        // pointers can.
        EXPECT_NE(element->nodes[k], element->nodes[4 + k]) << "the faces keep their own nodes";
    }
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);

    // With the flag cleared again, the second run must leave it at 0: faces that already point the
    // right way do not count as a change to the model.
    modelFileState.modelModifiedFlag = 0;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Renumber Surface Joint Node"));
    pumpFor(150);
    EXPECT_EQ(corners(element), turned);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 0);
}

}  // namespace

namespace {

// Deleting the lower brick takes the interface volume that joins it to the upper one
// along; Undo brings both back, joined as before.
TEST_F(InterfaceOrientation, DeletingABrickTakesItsInterfaceVolumeAlongAndUndoBringsItBack) {
    ASSERT_EQ(modelTables.volumeMeshCount, 3);
    // These pointers are kept across the deletion and Undo on purpose, because Undo has to return
    // the same records and not equal copies.
    VolumeMesh* low = modelTables.volumeMeshTable[0];
    VolumeMesh* high = modelTables.volumeMeshTable[1];
    VolumeMesh* joint = modelTables.volumeMeshTable[2];
    ASSERT_EQ(joint->elements[0], interfaceElement());
    SurfaceMesh* lowTop = joint->surfaces[1];
    const int32_t surfaces = modelTables.surfaceMeshCount;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Get Preset View", menuHandleById(menuPresetView),
                                          "(1,1,1)"));
    pumpFor(50);
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(50);
    ASSERT_TRUE(chooseToolByClick(toolSelectVolumeMesh));
    // This point is on a vertical edge of the lower brick, a quarter of the way up. It keeps clear
    // of z = 1, where the bricks meet and a click could pick either one.
    double onLowEdge[3] = {1, 0, 0.25};
    int32_t w[2];
    // The projection has to follow the preset view, the zoom and the redraw, since the window
    // position of the point depends on them.
    projectPointToWindow(onLowEdge, w);
    clickInView(w[0], w[1]);
    pumpFor(60);
    ASSERT_EQ(low->selected, 1);
    ASSERT_EQ(high->selected, 0);
    {
        // The scope limits the prepared Yes to the Clear command; Undo runs outside it.
        AnsweredMessageBoxes boxes(answerYes);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Clear"));
        pumpFor(50);
    }
    // Three volumes become one although just the lower brick was selected, so the joint went along
    // with it.
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    EXPECT_EQ(modelTables.volumeMeshTable[0], high);
    saveScreenshot(mainFrameWindow, "interface-volume-deleted-with-its-brick");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    pumpFor(50);
    ASSERT_EQ(modelTables.volumeMeshCount, 3);
    EXPECT_EQ(modelTables.surfaceMeshCount, surfaces);
    bool jointBack = false;
    // The whole table is searched, because the check is that the same joint record is back,
    // whatever its position.
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) jointBack = jointBack || modelTables.volumeMeshTable[v] == joint;
    EXPECT_TRUE(jointBack);
    // The joint must refer to the lower brick's original top surface again, not to a new one in
    // its place.
    EXPECT_EQ(joint->surfaces[1], lowTop);
    EXPECT_EQ(interfaceElement(), joint->elements[0]);
}

}  // namespace
