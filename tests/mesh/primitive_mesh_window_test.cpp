// Mesh > "Auto Mesh Over" > "Surface Primitive" in the running window: a cylinder drawn
// with its tool, its two rim circles picked as the boundary, the cylinder picked, and
// Generate meshes the tube between them as one surface mesh on the radius, "Inside" or
// "Outside"; curves off the picked primitive are refused and picked again.
#include <gtest/gtest.h>

#include "geometry/geometry_kinds.h"
#include "geometry/primitive_maps.h"
#include "geometry/primitive_tools.h"
#include "geometry/surface_primitives.h"
#include "graphics/hover_feedback.h"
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

constexpr double pi = 3.141592653589793;

// Every node 1 from the axis, only the rims' sides free, V - E + F = 0, and unrolled about
// each element's first node the tube covers 2 pi R H = 8 pi.
void expectWholeTube(const SurfacePrimitive* cylinder, const SurfaceMesh* tube) {
    ASSERT_GT(tube->elementCount, 0);
    std::set<const Node*> nodes;
    std::map<std::pair<const Node*, const Node*>, int> sides;
    SurfacePrimitive* kept = currentSurfacePrimitive;
    setCurrentSurfacePrimitive(const_cast<SurfacePrimitive*>(cylinder));
    double area = 0;
    for (int32_t e = 0; e < tube->elementCount; ++e) {
        const Element* element = tube->elements[e];
        ASSERT_EQ(element->nodeCount, 3);
        double uv0[2], xy[3][2];
        findSurfacePrimitiveParameters(cylinder, element->nodes[0]->coordinates, uv0);
        for (int k = 0; k < 3; ++k) {
            const Node* a = element->nodes[k];
            const Node* b = element->nodes[(k + 1) % 3];
            nodes.insert(a);
            ++sides[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
            double uv[2];
            findSurfacePrimitiveParameters(cylinder, a->coordinates, uv);
            double u = uv[0] - uv0[0];
            u -= std::round(u);
            xy[k][0] = 2 * pi * u, xy[k][1] = 4 * uv[1];
        }
        area += std::fabs((xy[1][0] - xy[0][0]) * (xy[2][1] - xy[0][1]) - (xy[2][0] - xy[0][0]) * (xy[1][1] - xy[0][1])) / 2;
    }
    setCurrentSurfacePrimitive(kept);
    EXPECT_NEAR(area, 8 * pi, 1e-9);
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
    EXPECT_EQ(once, rim);
    const int64_t v = static_cast<int64_t>(nodes.size()), e = static_cast<int64_t>(sides.size());
    EXPECT_EQ(v - e + tube->elementCount, 0);
}

class PrimitiveMeshWindow : public GridPicksView {
protected:
    // A cylinder of radius 1 from (3, 2) up y to (3, 6), drawn with its tool.
    SurfacePrimitive* drawCylinder() {
        clickToolBarButton(toolCylinder);
        EXPECT_NE(cylinderPanel, nullptr);
        if (!cylinderPanel) return nullptr;
        EXPECT_TRUE(replaceDialogFieldText(cylinderPanel, 1, "1"));
        EXPECT_TRUE(replaceDialogFieldText(cylinderPanel, 2, "1"));
        pumpFor(30);
        clickNear(3, 2);
        clickNear(3, 6);
        clickToolBarButton(toolSelectNode);
        EXPECT_EQ(modelTables.surfacePrimitiveCount, 1);
        if (modelTables.surfacePrimitiveCount != 1) return nullptr;
        SurfacePrimitive* cylinder = modelTables.surfacePrimitiveTable[0];
        EXPECT_EQ(cylinder->kind, primitiveCylinder);
        EXPECT_EQ(cylinder->boundaryCurveCount, 2);
        return cylinder;
    }
    WindowRef openPanel() {
        EXPECT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Mesh", "Auto Mesh Over", menuHandleById(menuAutoMeshOver),
                                              "Surface Primitive"));
        pumpFor(80);
        return activeMeshPanel;
    }
    // The picked curves set by the panel's button, then a click on the tube's middle.
    void setCurvesAndPickTube(WindowRef panel, SurfacePrimitive* cylinder) {
        ASSERT_TRUE(isItemEnabled(panel, 1));
        ASSERT_TRUE(clickDialogItem(panel, 1));
        pumpFor(50);
        PixelPoint middle = pixelOfModelPoint(3, 4);
        clickInView(middle.x, middle.y);
        static SurfacePrimitive* awaited;
        awaited = cylinder;
        pumpUntil([] { return awaited->selected != 0; }, 3000);
        pumpFor(30);
    }
    void meshTubeBetweenRims(int16_t partItem, const char* screenshot) {
        ReportRecorder reports;
        SurfacePrimitive* cylinder = drawCylinder();
        ASSERT_NE(cylinder, nullptr);
        WindowRef panel = openPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(toolState[wordCurrentCommand], meshAutoPrimitive);
        EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
        EXPECT_EQ(itemText(panel, 1), "Set Boundary Curve");
        EXPECT_FALSE(isItemEnabled(panel, 1));
        EXPECT_EQ(itemText(panel, 27), "1. Select the boundary curve(s).");
        ASSERT_TRUE(clickDialogItem(panel, partItem));
        pumpFor(30);

        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
        pumpFor(50);
        setCurvesAndPickTube(panel, cylinder);
        ASSERT_EQ(cylinder->selected, 1);
        EXPECT_EQ(itemText(panel, 1), "Generate Mesh");
        ASSERT_TRUE(isItemEnabled(panel, 1));
        ASSERT_TRUE(clickDialogItem(panel, 1));
        pumpUntil([] { return modelTables.surfaceMeshCount > 0; }, 5000);
        pumpFor(30);
        ASSERT_EQ(modelTables.surfaceMeshCount, 1);
        EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
        EXPECT_EQ(reports.notices(), std::vector<std::string>{});
        clickToolBarButton(toolZoomToFit);
        pumpFor(80);
        saveScreenshot(mainFrameWindow, screenshot);
        expectWholeTube(cylinder, modelTables.surfaceMeshTable[0]);
    }
};

// Between its rims the tube is the inside of the two circles and, with no other curve on
// it, all the outside leaves too: one band either way, not bands of no height at the rims.
TEST_F(PrimitiveMeshWindow, TheTubeBetweenTheRimCirclesIsMeshedInsideFromTheMenu) {
    meshTubeBetweenRims(15, "primitive-mesh-cylinder-tube");
}

TEST_F(PrimitiveMeshWindow, TheOutsideOfACylinderWithOnlyItsRimsIsTheWholeTube) {
    meshTubeBetweenRims(16, "primitive-mesh-cylinder-outside");
}

// A line beside the cylinder among the boundary: picking the cylinder refuses the curves
// in the panel's own words, with Generate greyed and no mesh, and the curve tool back to
// pick them again; one curve is named singly.
TEST_F(PrimitiveMeshWindow, CurvesOffThePickedPrimitiveAreRefusedAndPickedAgain) {
    ReportRecorder reports;
    SurfacePrimitive* cylinder = drawCylinder();
    ASSERT_NE(cylinder, nullptr);
    clickToolBarButton(toolStraightLine);
    clickNear(6, 2);
    clickNear(8, 2);
    clickToolBarButton(toolSelectNode);
    ASSERT_EQ(modelTables.curveCount, 3);
    const int32_t nodes = modelTables.nodeCount;
    WindowRef panel = openPanel();
    ASSERT_NE(panel, nullptr);

    struct Case {
        const char* name;
        bool all;
        const char* first;
    } cases[] = {
        {"the rims and the line", true, "The selected curves are not"},
        {"the line alone", false, "The selected curve is not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(toolState[wordCurrentTool], toolSelectCurve);
        if (c.all) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
        } else {
            PixelPoint p = pixelOfModelPoint(7, 2);
            clickInView(p.x, p.y);
        }
        pumpFor(50);
        setCurvesAndPickTube(panel, cylinder);
        EXPECT_EQ(itemText(panel, 27), c.first);
        EXPECT_EQ(itemText(panel, 28), "on the primitive.");
        EXPECT_EQ(itemText(panel, 29), "Select the boundary curve again.");
        EXPECT_EQ(itemText(panel, 1), "Set Boundary Curve");
        EXPECT_FALSE(isItemEnabled(panel, 1));
        EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
        EXPECT_EQ(cylinder->selected, 0);
        saveScreenshot(mainFrameWindow, c.all ? "primitive-mesh-curves-off" : "primitive-mesh-curve-off");
    }
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    EXPECT_EQ(modelTables.nodeCount, nodes);
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
}

// The panel marks where the pick hit the primitive: a green cross over the view, on the
// window only; a click beside every primitive takes it off, and so does closing the panel.
// Without the panel a primitive pick draws no marker.
TEST_F(PrimitiveMeshWindow, APickOfThePrimitiveIsMarkedInTheViewWhileThePanelIsOpen) {
    SurfacePrimitive* cylinder = drawCylinder();
    ASSERT_NE(cylinder, nullptr);
    WindowRef panel = openPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    pumpFor(50);
    // Seen along z the front of the tube at (3, 4, 1) lies on the pixel of the axis point.
    const PixelPoint middle = pixelOfModelPoint(3, 4);
    setCurvesAndPickTube(panel, cylinder);
    ASSERT_EQ(cylinder->selected, 1);
    const PixelPoint at = primitivePickMarkerAt;
    EXPECT_LE(std::abs(at.x - middle.x), 2);
    EXPECT_LE(std::abs(at.y - middle.y), 2);

    // The cross's four arm ends, clear of the small circle at its centre: each differs from
    // its neighbour toward the middle row (which the cross misses) in green alone, as the
    // green pen's XOR leaves it.
    auto armsDrawn = [](PixelPoint c) {
        Picture window = windowPicture(currentViewWindow);
        int32_t n = 0;
        for (int32_t dx : {-3, 3})
            for (int32_t dy : {-3, 3}) {
                ColorRef beside = window.at(c.x + dx, c.y + (dy > 0 ? dy - 1 : dy + 1));
                const ColorRef change = window.at(c.x + dx, c.y + dy) ^ beside;
                n += change != 0 && (change & ~0x00FF00u) == 0;
            }
        return n;
    };
    saveScreenshot(mainFrameWindow, "primitive-mesh-pick-marker");
    EXPECT_EQ(armsDrawn(at), 4);

    // A repaint of the view keeps it.
    invalidateWindow(currentViewWindow, false);
    pumpFor(80);
    EXPECT_EQ(primitivePickMarkerAt.x, at.x);
    EXPECT_EQ(armsDrawn(at), 4);

    // Beside the tube: nothing picked, the marker gone.
    const PixelPoint beside = pixelOfModelPoint(5, 4);
    clickInView(beside.x, beside.y);
    pumpUntil([] { return primitivePickMarkerAt.x < -999; }, 3000);
    EXPECT_LT(primitivePickMarkerAt.x, -999);
    EXPECT_EQ(armsDrawn(at), 0);

    // Picked again, then the panel closed: the marker goes with it.
    clickInView(middle.x, middle.y);
    pumpUntil([] { return primitivePickMarkerAt.x > -999; }, 3000);
    ASSERT_GT(primitivePickMarkerAt.x, -999);
    const PixelPoint again = primitivePickMarkerAt;
    EXPECT_EQ(armsDrawn(again), 4);
    ASSERT_TRUE(simulateKeyIn(panel, vkEscape));
    pumpUntil([] { return activeMeshPanel == nullptr; }, 3000);
    pumpFor(50);
    ASSERT_EQ(activeMeshPanel, nullptr);
    EXPECT_LT(primitivePickMarkerAt.x, -999);
    EXPECT_EQ(armsDrawn(again), 0);

    clickToolBarButton(toolSelectSurface);
    clickInView(middle.x, middle.y);
    pumpFor(80);
    EXPECT_LT(primitivePickMarkerAt.x, -999);
    EXPECT_EQ(armsDrawn(again), 0);
}

}  // namespace
