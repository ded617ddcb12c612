// The Sphere, Cylinder and Torus tools from the tool bar: the radii typed into their
// panels and the picks on the grid (the centre, then a point on the axis or the sphere)
// make the primitive with exactly those values; Edit > Undo and Redo step it back and
// forward; leaving a tool closes its panel, and an unfinished pick makes nothing.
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

double fieldValue(int16_t item, WindowRef panel = torusPanel) {
    double value = -1;
    EXPECT_TRUE(getDialogItemReal(panel, item, &value)) << item;
    return value;
}

std::string titleOf(WindowRef window) {
    char title[32] = {};
    getWindowTitle(window, title, (int32_t)sizeof title);
    return title;
}

bool chooseEditItem(const char* item) {
    bool chosen = chooseMenuItemByClicks(mainFrameWindow, "Edit", item);
    pumpFor(50);
    return chosen;
}

class PrimitiveTools : public GridPicksView {
protected:
    void TearDown() override {
        sphereMode = sphereByRadius;
        GridPicksView::TearDown();
    }
};

TEST_F(PrimitiveTools, TorusHasTheTypedRadiiAboutTheAxisFromItsCentre) {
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

TEST_F(PrimitiveTools, SphereByRadiusIsMadeByOnePickWithTheTypedRadiusAndByTwoPointsWithTheirDistance) {
    clickToolBarButton(toolSphere);
    ASSERT_EQ(toolState[wordCurrentTool], toolSphere);
    ASSERT_NE(spherePanel, nullptr);
    EXPECT_EQ(titleOf(spherePanel), "Sphere");
    EXPECT_EQ(fieldValue(1, spherePanel), primitiveSettings.sphereRadius);
    ASSERT_TRUE(replaceDialogFieldText(spherePanel, 1, "1.5"));
    pumpFor(30);
    EXPECT_EQ(primitiveSettings.sphereRadius, 1.5);

    const int32_t before = modelTables.surfacePrimitiveCount;
    clickNear(5, 4);
    ASSERT_EQ(modelTables.surfacePrimitiveCount, before + 1) << "one pick makes a sphere by its radius";
    const SurfacePrimitive* s = modelTables.surfacePrimitiveTable[before];
    ASSERT_EQ(s->kind, primitiveSphere);
    EXPECT_EQ(s->firstPoint, s->secondPoint);
    EXPECT_EQ(s->firstPoint->coordinates[0], 5);
    EXPECT_EQ(s->firstPoint->coordinates[1], 4);
    EXPECT_EQ(s->firstPoint->coordinates[2], 0);
    EXPECT_EQ(s->radius1, 1.5);
    capture("sphere-tool.png");

    // Undo takes the sphere away with no pick left; Redo picks the centre again.
    ASSERT_TRUE(chooseEditItem("Undo"));
    EXPECT_EQ(modelTables.surfacePrimitiveCount, before);
    EXPECT_EQ(DrawingTool.pickCount, 0);
    ASSERT_TRUE(chooseEditItem("Redo"));
    ASSERT_EQ(modelTables.surfacePrimitiveCount, before + 1);
    EXPECT_EQ(modelTables.surfacePrimitiveTable[before]->firstPoint->coordinates[1], 4);
    EXPECT_EQ(modelTables.surfacePrimitiveTable[before]->radius1, 1.5);

    // By two points: no panel, the centre and a point on the sphere, radius |(3, 4)| = 5.
    ASSERT_TRUE(chooseToolOptionByClicks(toolSphere, "Sphere by 2 Points"));
    pumpFor(30);
    EXPECT_EQ(sphereMode, sphereByTwoPoints);
    EXPECT_EQ(spherePanel, nullptr);
    clickNear(12, 4);
    EXPECT_EQ(modelTables.surfacePrimitiveCount, before + 1) << "the centre alone is not a sphere yet";
    clickNear(12, 4);
    EXPECT_EQ(modelTables.surfacePrimitiveCount, before + 1) << "the centre again gives no radius";
    clickNear(15, 8);
    ASSERT_EQ(modelTables.surfacePrimitiveCount, before + 2);
    const SurfacePrimitive* two = modelTables.surfacePrimitiveTable[before + 1];
    EXPECT_EQ(two->kind, primitiveSphere);
    EXPECT_EQ(two->firstPoint->coordinates[0], 12);
    EXPECT_EQ(two->secondPoint->coordinates[0], 15);
    EXPECT_NEAR(two->radius1, 5, 1e-12);

    ASSERT_TRUE(chooseToolOptionByClicks(toolSphere, "Sphere by Redius"));
    pumpFor(30);
    ASSERT_NE(spherePanel, nullptr) << "the mode by radius brings the panel back";
    EXPECT_NEAR(fieldValue(1, spherePanel), 5, 1e-9) << "the last radius drawn";
    clickToolBarButton(toolSelectNode);
    EXPECT_EQ(spherePanel, nullptr);
}

TEST_F(PrimitiveTools, CylinderHasTheTypedRadiiAndTheAxisAndHeightOfItsTwoPicks) {
    clickToolBarButton(toolCylinder);
    ASSERT_EQ(toolState[wordCurrentTool], toolCylinder);
    ASSERT_NE(cylinderPanel, nullptr);
    EXPECT_EQ(titleOf(cylinderPanel), "Cylinder");
    ASSERT_TRUE(replaceDialogFieldText(cylinderPanel, 1, "0.75"));
    ASSERT_TRUE(replaceDialogFieldText(cylinderPanel, 2, "1.25"));
    pumpFor(30);
    EXPECT_EQ(primitiveSettings.cylinderRadius1, 0.75);
    EXPECT_EQ(primitiveSettings.cylinderRadius2, 1.25);

    // From (3, 2) to (6, 6): axis (0.6, 0.8, 0), height 5.
    const int32_t before = modelTables.surfacePrimitiveCount;
    clickNear(3, 2);
    EXPECT_EQ(modelTables.surfacePrimitiveCount, before);
    clickNear(3, 2);
    EXPECT_EQ(modelTables.surfacePrimitiveCount, before) << "the base centre again gives no axis";
    clickNear(6, 6);
    ASSERT_EQ(modelTables.surfacePrimitiveCount, before + 1);
    const SurfacePrimitive* c = modelTables.surfacePrimitiveTable[before];
    ASSERT_EQ(c->kind, primitiveCylinder);
    const double base[3] = {3, 2, 0}, axis[3] = {0.6, 0.8, 0};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(c->firstPoint->coordinates[k], base[k]) << k;
        EXPECT_NEAR(c->axis[k], axis[k], 1e-15) << k;
    }
    EXPECT_NEAR(c->height, 5, 1e-12);
    EXPECT_EQ(c->radius1, 0.75);
    EXPECT_EQ(c->radius2, 1.25);
    capture("cylinder-tool.png");

    // Undo back to the base pick, Redo makes the same cylinder again.
    ASSERT_TRUE(chooseEditItem("Undo"));
    EXPECT_EQ(modelTables.surfacePrimitiveCount, before);
    ASSERT_EQ(DrawingTool.pickCount, 1);
    EXPECT_EQ(DrawingTool.pickedPoints[0]->coordinates[0], 3);
    ASSERT_TRUE(chooseEditItem("Redo"));
    ASSERT_EQ(modelTables.surfacePrimitiveCount, before + 1);
    const SurfacePrimitive* again = modelTables.surfacePrimitiveTable[before];
    EXPECT_EQ(again->kind, primitiveCylinder);
    EXPECT_NEAR(again->height, 5, 1e-12);
    EXPECT_EQ(again->radius2, 1.25);

    // A lone base pick is dropped when the tool is left.
    clickNear(12, 10);
    clickToolBarButton(toolSelectNode);
    EXPECT_EQ(modelTables.surfacePrimitiveCount, before + 1);
    EXPECT_EQ(cylinderPanel, nullptr);
}

}  // namespace
