// The region tool over curves that meet at branch points: Mesh > Auto Mesh (Surface)
// over two rectangles sharing a side finds the two rectangles and not their outline; a
// click fills the one under the pointer, a double click meshes it alone. While the mesh
// diagnostics are on, the region list rebuilt by Edit > Undo is listed in the log file
// and each loop's ray test is drawn in the view.
// A curve hidden from the view bounds no region.
#include <gtest/gtest.h>

#include "graphics/views/display_filters.h"
#include "mesh/mesh_regions.h"
#include "mesh/volume_meshing.h"
#include "model/model_tables.h"
#include "platform/input_simulation.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/program_entry.h"
#include "platform/settings_folder.h"
#include "tests/mesh/region_tool_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using regionmodel::line;

// A 1 × 1 and a 2 × 1 rectangle sharing the side x = 1, divided for meshing.
void twoAdjacentRectangles() {
    line(0, 0, 1, 0, 4), line(1, 0, 3, 0, 8), line(3, 0, 3, 1, 4), line(3, 1, 1, 1, 8), line(1, 1, 0, 1, 4),
        line(0, 1, 0, 0, 4), line(1, 0, 1, 1, 4);
}

// A square in a square with a circle in the middle, divided for meshing.
void nestedSquaresAndCircle() {
    for (double a : {0.0, 2.0}) {
        double b = 10 - a;
        line(a, a, b, a, 8), line(b, a, b, b, 8), line(b, b, a, b, 8), line(a, b, a, a, 8);
    }
    regionmodel::circle(5, 5, 1, 16);
}

std::string logText() {
    if (logFile) std::fflush(logFile);
    std::ifstream in(settingsFilePath("LogFile.txt"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(RegionTool, TwoRectanglesSharingASideAreTwoRegionsAndADoubleClickMeshesOne) {
    openRegionToolOn(twoAdjacentRectangles, 2);
    if (HasFatalFailure()) return;
    PixelPoint left = pixelOf(0.5, 0.5), right = pixelOf(2, 0.5), outside = pixelOf(1.5, 1.5);
    ColorRef leftBefore = windowPixel(left), rightBefore = windowPixel(right), outsideBefore = windowPixel(outside);
    const ColorRef fill = rgbColor(95, 95, 0);

    clickInView(right.x, right.y);
    EXPECT_EQ(windowPixel(right), rightBefore ^ fill);
    EXPECT_EQ(windowPixel(left), leftBefore);
    clickInView(left.x, left.y);
    EXPECT_EQ(windowPixel(left), leftBefore ^ fill);
    EXPECT_EQ(windowPixel(right), rightBefore);
    clickInView(outside.x, outside.y);
    EXPECT_EQ(windowPixel(outside), outsideBefore);
    saveScreenshot(mainFrameWindow, "region-graph-left-rectangle-picked");

    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, right.x, right.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    EXPECT_NEAR(meshArea(surface), 2.0, 2e-9);
    for (int32_t e = 0; e < surface->elementCount; ++e)
        for (int32_t k = 0; k < surface->elements[e]->nodeCount; ++k)
            EXPECT_GE(surface->elements[e]->nodes[k]->coordinates[0], 1 - 1e-12);
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "region-graph-right-rectangle-meshed");
}

// The middle band is the middle square's region with the circle as its hole; the outer
// band does not take the circle as a second hole.
TEST_F(RegionTool, ARegionInsideTwoNestedRegionsIsTheHoleOfTheInnerOneOnly) {
    openRegionToolOn(nestedSquaresAndCircle, 3);
    if (HasFatalFailure()) return;
    PixelPoint outer = pixelOf(1, 5), band = pixelOf(3, 5), centre = pixelOf(5, 5);
    ColorRef outerBefore = windowPixel(outer), bandBefore = windowPixel(band), centreBefore = windowPixel(centre);
    const ColorRef fill = rgbColor(95, 95, 0);
    clickInView(band.x, band.y);
    EXPECT_EQ(windowPixel(band), bandBefore ^ fill);
    EXPECT_EQ(windowPixel(centre), centreBefore);
    EXPECT_EQ(windowPixel(outer), outerBefore);
    clickInView(outer.x, outer.y);
    EXPECT_EQ(windowPixel(outer), outerBefore ^ fill);
    EXPECT_EQ(windowPixel(band), bandBefore);
    EXPECT_EQ(windowPixel(centre), centreBefore);
    saveScreenshot(mainFrameWindow, "region-graph-outer-band-picked");

    // Meshed, the outer band is the square less the inner square: 100 - 36.
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, outer.x, outer.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    EXPECT_NEAR(meshArea(modelTables.surfaceMeshTable[0]), 64, 64e-9);
    EXPECT_EQ(modelTables.surfaceMeshTable[0]->curveCount, 8);
}

// The tool offers the regions the view shows: a hole hidden by View > Hide Objects >
// Selected Objects bounds nothing, and the click at its place picks the whole plate.
TEST_F(RegionTool, AHiddenHoleBoundsNoRegion) {
    std::vector<Curve*> curves = regionmodel::plateWithHole();
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(100);
    // The circle picked for hiding, as the curve tool and Enable Hiding leave it.
    static Curve* hole;
    hole = curves.back();
    hole->hideable = 1;
    hole->selected = 1;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Hide Objects", getBoundSubmenu(menuHideObjects),
                                          "Selected Objects"));
    ASSERT_TRUE(pumpProgramUntil([] { return !passesCurveDisplayFilter(hole); }, 3000));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", "Auto Mesh (Surface)"));
    ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordCurrentTool] == toolSelectRegionBoundary; }, 3000));
    ASSERT_EQ(meshRegionList.size(), 1u);
    EXPECT_NEAR(meshRegionList[0]->area, 60, 1e-12);
    EXPECT_TRUE(meshRegionList[0]->innerRegions.empty());
    EXPECT_TRUE(meshRegionList[0]->innerCurves.empty());
    PixelPoint centre = pixelOf(5, 3);
    ColorRef before = windowPixel(centre);
    clickInView(centre.x, centre.y);
    EXPECT_EQ(windowPixel(centre), before ^ rgbColor(95, 95, 0));
    EXPECT_EQ(meshRegionList[0]->selected, 1);
    saveScreenshot(mainFrameWindow, "region-graph-hidden-hole");
}

TEST_F(RegionTool, WhileMeshDiagnosticsAreOnTheRebuiltRegionListIsLogged) {
    openRegionToolOn(twoAdjacentRectangles, 2);
    if (HasFatalFailure()) return;
    // The tool's start clears the diagnostics, so its own build lists nothing.
    EXPECT_EQ(logText().find("curve join"), std::string::npos);
    PixelPoint left = pixelOf(0.5, 0.5);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, left.x, left.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));

    // Nothing in the menus turns the diagnostics on; the volume meshers leave them on.
    meshDiagnosticMode = 1;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 0; }, 3000));
    meshDiagnosticMode = 0;
    EXPECT_EQ(meshRegionList.size(), 2u);
    std::string log = logText();
    // The chains run between the branch points 2 (1, 0) and 5 (1, 1): along the right
    // rectangle (curves 2, 3, 4), round the left one (5, 6, 1) and the shared side (7);
    // each meets the other two at both ends. The right rectangle is found first.
    const char* expected =
        "curve join 1: 2  3  4  :dot  2  5\n"
        "curve join 2: 5  6  1  :dot  5  2\n"
        "curve join 3: 7  :dot  2  5\n"
        "curve join 1: 2 2:  left=2  3  : right=  2  3  \n"
        "curve join 2: 2 2:  left=1  3  : right=  1  3  \n"
        "curve join 3: 2 2:  left=1  2  : right=  1  2  \n";
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    EXPECT_NE(log.find("Region bound 1: insideRegion 0, insideCurve 0 : 1  3  insideJoin \n"
                       "Region bound 2: insideRegion 0, insideCurve 0 : 2  3  insideJoin \n"),
              std::string::npos)
        << log;
}

}  // namespace

namespace {

// While the mesh diagnostics are on, each loop's ray test shows its ray in the view: blue
// from the start joint two model units along its bisector, the start chain's number in
// red beside its end. Over two rectangles sharing a side every loop starts at one of the
// side's ends, so every blue pixel the build adds lies within two units of one of them.
TEST_F(RegionTool, WhileMeshDiagnosticsAreOnEachLoopsRayIsDrawnFromItsStartJoint) {
    openRegionToolOn(twoAdjacentRectangles, 2);
    if (HasFatalFailure()) return;
    const Picture before = windowPicture(currentViewWindow);
    // Nothing in the menus turns the diagnostics on, and every rebuild from the menus
    // redraws the view over the rays at once: the build is called as they call it.
    meshDiagnosticMode = 1;
    buildMeshRegions(false);
    meshDiagnosticMode = 0;
    const Picture after = windowPicture(currentViewWindow);
    saveScreenshot(mainFrameWindow, "region-graph-joint-rays");
    EXPECT_EQ(meshRegionList.size(), 2u);

    const PixelPoint joints[2] = {pixelOf(1, 0), pixelOf(1, 1)};
    const PixelPoint twoUnits = pixelOf(3, 0);
    const double reach = std::hypot(twoUnits.x - joints[0].x, twoUnits.y - joints[0].y) + 2;
    int32_t blue = 0, red = 0, far = 0;
    for (int32_t y = 0; y < after.height(); ++y)
        for (int32_t x = 0; x < after.width(); ++x) {
            ColorRef c = after.at(x, y);
            if (c == before.at(x, y)) continue;
            uint16_t r, g, b;
            splitColorRef(c, &r, &g, &b);
            if (r >= 200 && g < 60 && b < 60) ++red;
            if (b < 200 || r > 100 || g > 100) continue;
            ++blue;
            double nearest = 1e9;
            for (PixelPoint j : joints) nearest = std::min(nearest, std::hypot(x - j.x, y - j.y));
            if (nearest > reach) ++far;
        }
    EXPECT_GT(blue, 0);
    EXPECT_GT(red, 0);
    EXPECT_EQ(far, 0);
}

}  // namespace
