// The Torus tool from the tool bar: the radii typed into its panel and two picks on the
// grid (the centre, then a point on the axis) make a torus with exactly those values,
// drawn at once; leaving the tool closes the panel, and a lone pick makes nothing.
#include <gtest/gtest.h>

#include "geometry/curve_drawing_feedback.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/geometry_kinds.h"
#include "geometry/primitive_tools.h"
#include "geometry/surface_primitives.h"
#include "graphics/drawing_grid.h"
#include "graphics/model_drawing.h"
#include "graphics/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/tool_bar_controls.h"
#include "platform/window_system.h"
#include "shell/tool_bars.h"
#include "shell/tool_button_states.h"
#include "shell/tool_state.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <array>
#include <cmath>
#include <string>

namespace {

// A click a few pixels off the grid point: the pick snaps to it.
void clickNear(double x, double y) {
    PixelPoint p = pixelOfModelPoint(x, y);
    clickInView(p.x + 2, p.y - 1);
    pumpFor(30);
}

double fieldValue(int16_t item) {
    double value = -1;
    EXPECT_TRUE(getDialogItemReal(torusPanel, item, &value)) << item;
    return value;
}

class TorusTool : public NewModelView {
protected:
    void SetUp() override {
        NewModelView::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        stickToGrid = 0;
        redrawGraphicView(0, true, true);
        pumpFor(50);
        clickToolBarButton(31);  // the XY plane of the grid
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Stick To Grid"));
        pumpFor(50);
    }
    void TearDown() override {
        stickToGrid = 0;
        gridPlanes.gridShown = 0;
        for (int k = 0; k < 3; ++k) gridPlanes.planeShown[k] = 0;
        setGridSettingDefaults();
        NewModelView::TearDown();
    }
};

TEST_F(TorusTool, TypedRadiiAndTwoPicksMakeATorusAboutTheAxisFromItsCentre) {
    clickToolBarButton(toolTorus);
    ASSERT_EQ(toolState[wordCurrentTool], toolTorus);
    ASSERT_NE(torusPanel, nullptr);
    char title[32] = {};
    getWindowTitle(torusPanel, title, (int32_t)sizeof title);
    EXPECT_STREQ(title, "Torus");
    EXPECT_EQ(fieldValue(1), primitiveSettings.torusRadius1);
    EXPECT_EQ(fieldValue(2), primitiveSettings.torusRadius2);

    ASSERT_TRUE(replaceDialogFieldText(torusPanel, 1, "0.5"));
    ASSERT_TRUE(replaceDialogFieldText(torusPanel, 2, "2.5"));
    pumpFor(30);
    EXPECT_EQ(primitiveSettings.torusRadius1, 0.5);
    EXPECT_EQ(primitiveSettings.torusRadius2, 2.5);

    const int32_t before = modelTables.surfacePrimitiveCount;
    clickNear(5, 4);
    EXPECT_EQ(modelTables.surfacePrimitiveCount, before) << "one pick is not a torus yet";
    clickNear(5, 4);
    EXPECT_EQ(modelTables.surfacePrimitiveCount, before) << "the centre again gives no axis";
    clickNear(5, 7);
    ASSERT_EQ(modelTables.surfacePrimitiveCount, before + 1);
    const SurfacePrimitive* t = modelTables.surfacePrimitiveTable[before];
    ASSERT_EQ(t->kind, primitiveTorus);
    const double centre[3] = {5, 4, 0}, axis[3] = {0, 1, 0};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(t->firstPoint->coordinates[k], centre[k]) << k;
        EXPECT_NEAR(t->axis[k], axis[k], 1e-15) << k;
    }
    EXPECT_EQ(t->radius1, 0.5);
    EXPECT_EQ(t->radius2, 2.5);

    // Seen along z the axis lies in the view plane: the tube's half sections about
    // (5 +- 2.5, 4) and the lines y = 4 +- 0.5 between them, in black over the grey grid.
    pumpFor(50);
    const Picture picture = capture("torus-tool.png");
    const ColorRef black = rgbColor(0, 0, 0);
    auto inked = [&](double x, double y) {
        PixelPoint p = pixelOfModelPoint(x, y);
        return picture.near(p.x, p.y, 1, black);
    };
    const double outline[][2] = {{5, 4.5}, {5, 3.5}, {3.3, 4.5}, {8, 4}, {2, 4}, {7.5 + 0.5 * std::cos(1.0), 4 + 0.5 * std::sin(1.0)},
                                 {2.5 - 0.5 * std::cos(0.5), 4 - 0.5 * std::sin(0.5)}};
    for (const auto& p : outline) EXPECT_TRUE(inked(p[0], p[1])) << p[0] << "," << p[1];
    for (const auto& p : {std::array<double, 2>{5.3, 4.2}, std::array<double, 2>{8.6, 4}, std::array<double, 2>{5, 5.1}})
        EXPECT_FALSE(inked(p[0], p[1])) << "off the outline " << p[0] << "," << p[1];

    // Edit > Undo takes the torus back to its centre pick; Redo picks the axis point again.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    pumpFor(50);
    EXPECT_EQ(modelTables.surfacePrimitiveCount, before);
    ASSERT_EQ(DrawingTool.pickCount, 1);
    EXPECT_EQ(DrawingTool.pickedPoints[0]->coordinates[0], 5);
    EXPECT_EQ(DrawingTool.pickedPoints[0]->coordinates[1], 4);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    pumpFor(50);
    ASSERT_EQ(modelTables.surfacePrimitiveCount, before + 1);
    const SurfacePrimitive* again = modelTables.surfacePrimitiveTable[before];
    EXPECT_EQ(again->kind, primitiveTorus);
    EXPECT_EQ(again->firstPoint->coordinates[1], 4);
    EXPECT_NEAR(again->axis[1], 1, 1e-15);
    EXPECT_EQ(again->radius2, 2.5);

    // Leaving the tool closes the panel; a lone pick made next time is dropped on leaving.
    clickToolBarButton(toolSelectNode);
    EXPECT_EQ(torusPanel, nullptr);
    clickToolBarButton(toolTorus);
    ASSERT_NE(torusPanel, nullptr);
    EXPECT_EQ(fieldValue(1), 0.5) << "the panel opens with the last radii";
    clickNear(12, 10);
    clickToolBarButton(toolSelectNode);
    EXPECT_EQ(modelTables.surfacePrimitiveCount, before + 1);
    EXPECT_EQ(torusPanel, nullptr);
}

}  // namespace
