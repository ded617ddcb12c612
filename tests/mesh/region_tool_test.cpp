// The region tool in the running program: Mesh > Auto Mesh (Surface) over a plate with a
// hole; a click fills the region under the pointer by XOR (not its hole), a click in the
// hole picks the hole's own region, a double click meshes the plate.
#include <gtest/gtest.h>

#include "graphics/model_drawing.h"
#include "graphics/view_navigation.h"
#include "mesh/mesh_regions.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "mesh/mesh_menus.h"
#include "shell/tool_state.h"
#include "tests/graphics/view_fixture.h"
#include "tests/mesh/region_model_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

namespace {

PixelPoint pixelOf(double x, double y) {
    double p[3] = {x, y, 0};
    int32_t w[2];
    projectPointToWindow(p, w);
    return PixelPoint{w[0], w[1]};
}

class RegionTool : public NewModelView {
protected:
    static ColorRef windowPixel(PixelPoint p) { return windowPicture(currentViewWindow).at(p.x, p.y); }
};

TEST_F(RegionTool, AClickFillsTheRegionNotItsHoleAndADoubleClickMeshesIt) {
    regionmodel::plateWithHole();
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(100);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", "Auto Mesh (Surface)"));
    pumpFor(100);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectRegionBoundary);
    ASSERT_EQ(meshRegionList.size(), 2u);
    // The panel's shape choices and its check box show their whole labels.
    WindowRef panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    char title[64] = "";
    getWindowTitle(panel, title, sizeof title);
    ASSERT_STREQ(title, "Auto Mesh(Surface)");
    for (int16_t item : {2, 3, 4, 5, 8}) EXPECT_TRUE(controlHoldsItsLabel(getDialogItem(panel, item))) << item;

    PixelPoint plate = pixelOf(2, 1.5), hole = pixelOf(5, 3);
    ColorRef plateBefore = windowPixel(plate), holeBefore = windowPixel(hole);
    const ColorRef fill = rgbColor(95, 95, 0);

    clickInView(plate.x, plate.y);
    EXPECT_EQ(windowPixel(plate), plateBefore ^ fill);
    EXPECT_EQ(windowPixel(hole), holeBefore);
    saveScreenshot(mainFrameWindow, "region-tool-plate-picked");

    clickInView(hole.x, hole.y);
    EXPECT_EQ(windowPixel(hole), holeBefore ^ fill);
    EXPECT_EQ(windowPixel(plate), plateBefore);
    int selected = 0;
    for (MeshRegion* r : meshRegionList) selected += r->selected;
    EXPECT_EQ(selected, 1);

    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, plate.x, plate.y));
    pumpProgramUntil([] { return modelTables.surfaceMeshCount > 0; }, 5000);
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(modelTables.surfaceMeshTable[0]->curveCount, 5);
    EXPECT_GT(modelTables.surfaceMeshTable[0]->elementCount, 50);
    pumpFor(100);
    capture("region-tool-plate-meshed.png");
}

}  // namespace
