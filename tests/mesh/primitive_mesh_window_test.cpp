// Mesh > "Auto Mesh Over" > "Surface Primitive" in the running window: a cylinder drawn
// with its tool, its two rim circles picked as the boundary, the cylinder picked, and
// Generate meshes the tube between them as one surface mesh on the radius.
#include <gtest/gtest.h>

#include "geometry/geometry_kinds.h"
#include "geometry/primitive_tools.h"
#include "mesh/mesh_menus.h"
#include "mesh/region_mesh_records.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "shell/frame_window.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/tool_state.h"
#include "tests/graphics/view_fixture.h"
#include "tests/mesh/mesh_panel_input.h"
#include "tests/support/report_recorder.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cmath>
#include <map>
#include <set>

namespace {

void clickNear(double x, double y) {
    PixelPoint p = pixelOfModelPoint(x, y);
    clickInView(p.x + 2, p.y - 1);
    pumpFor(30);
}

class PrimitiveMeshWindow : public GridPicksView {};

// A cylinder of radius 1 from (3, 2) up y to (3, 6): its rims are circles about the axis
// at y = 2 and y = 6, and every node of the tube's mesh lies 1 from the axis.
TEST_F(PrimitiveMeshWindow, TheTubeBetweenTheRimCirclesOfACylinderIsMeshedFromTheMenu) {
    ReportRecorder reports;
    clickToolBarButton(toolCylinder);
    ASSERT_NE(cylinderPanel, nullptr);
    ASSERT_TRUE(replaceDialogFieldText(cylinderPanel, 1, "1"));
    ASSERT_TRUE(replaceDialogFieldText(cylinderPanel, 2, "1"));
    pumpFor(30);
    clickNear(3, 2);
    clickNear(3, 6);
    clickToolBarButton(toolSelectNode);
    ASSERT_EQ(modelTables.surfacePrimitiveCount, 1);
    SurfacePrimitive* cylinder = modelTables.surfacePrimitiveTable[0];
    ASSERT_EQ(cylinder->kind, primitiveCylinder);
    ASSERT_EQ(cylinder->boundaryCurveCount, 2);

    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Mesh", "Auto Mesh Over", menuHandleById(menuAutoMeshOver),
                                          "Surface Primitive"));
    pumpFor(80);
    WindowRef panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], meshAutoPrimitive);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    EXPECT_EQ(itemText(panel, 1), "Set Boundary Curve");
    EXPECT_FALSE(isItemEnabled(panel, 1));
    EXPECT_EQ(itemText(panel, 27), "1. Select the boundary curve(s).");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    pumpFor(50);
    ASSERT_TRUE(isItemEnabled(panel, 1));
    ASSERT_TRUE(clickDialogItem(panel, 1));
    pumpFor(50);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurface);
    EXPECT_EQ(itemText(panel, 1), "Generate Mesh");
    EXPECT_FALSE(isItemEnabled(panel, 1));

    // The middle of the tube.
    PixelPoint middle = pixelOfModelPoint(3, 4);
    clickInView(middle.x, middle.y);
    static SurfacePrimitive* awaited;
    awaited = cylinder;
    pumpUntil([] { return awaited->selected != 0; }, 3000);
    ASSERT_EQ(cylinder->selected, 1);
    ASSERT_TRUE(isItemEnabled(panel, 1));
    ASSERT_TRUE(clickDialogItem(panel, 1));
    pumpUntil([] { return modelTables.surfaceMeshCount > 0; }, 5000);
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
    clickToolBarButton(toolZoomToFit);
    pumpFor(80);
    saveScreenshot(mainFrameWindow, "primitive-mesh-cylinder-tube");

    const SurfaceMesh* tube = modelTables.surfaceMeshTable[0];
    ASSERT_GT(tube->elementCount, 0);
    std::set<const Node*> nodes;
    std::map<std::pair<const Node*, const Node*>, int> sides;
    for (int32_t e = 0; e < tube->elementCount; ++e) {
        const Element* element = tube->elements[e];
        ASSERT_EQ(element->nodeCount, 3);
        for (int k = 0; k < 3; ++k) {
            const Node* a = element->nodes[k];
            const Node* b = element->nodes[(k + 1) % 3];
            nodes.insert(a);
            ++sides[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
        }
    }
    int rim = 0;
    for (const Node* n : nodes) {
        EXPECT_NEAR(std::hypot(n->coordinates[0] - 3, n->coordinates[2]), 1, 1e-9);
        rim += std::fabs(n->coordinates[1] - 2) < 1e-9 || std::fabs(n->coordinates[1] - 6) < 1e-9;
    }
    int once = 0;
    for (const auto& [side, count] : sides) {
        EXPECT_LE(count, 2);
        once += count == 1;
    }
    // Only the rims' sides are free, and the tube has V - E + F = 0.
    EXPECT_EQ(once, rim);
    const int64_t v = static_cast<int64_t>(nodes.size()), e = static_cast<int64_t>(sides.size());
    EXPECT_EQ(v - e + tube->elementCount, 0);
}

}  // namespace
