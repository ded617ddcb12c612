// Mesh > "4 Edges" and "3 Edges" in a plane model pick regions with the region tool: a
// region bounded by one chain of divided curves is mapped on a click and Generate or a
// double click; a region with a hole, too few sides or undivided curves is refused with
// its notice, and a region a mesh fills already is refused again. In a 3-D model
// "Auto Mesh (Surface)" picks curves instead and meshes the region they enclose in its
// own plane.
#include <gtest/gtest.h>

#include "graphics/views/drawing_grid.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_projection.h"

#include "geometry/curve_construction.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "mesh/curve_division.h"
#include "mesh/mesh_menus.h"
#include "model/analysis_kind.h"
#include "model/analysis_settings_change.h"
#include "mesh/mesh_regions.h"
#include "model/element_shapes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/window_system.h"
#include "session/command_codes.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "tests/mesh/mesh_panel_input.h"
#include "tests/mesh/region_tool_fixture.h"
#include "tests/mesh/solid_measures.h"
#include "tests/support/report_recorder.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using regionmodel::line;

// The plate with a hole; beside it a 4 x 2 rectangle divided 4, 2, 4, 2, above that a
// right triangle of legs 4 and 3 with every side divided 4, and an undivided 2 x 2 square.
void plateRectangleTriangleAndSquare() {
    regionmodel::plateWithHole();
    line(12, 0, 16, 0, 4), line(16, 0, 16, 2, 2), line(16, 2, 12, 2, 4), line(12, 2, 12, 0, 2);
    line(12, 3, 16, 3, 4), line(16, 3, 12, 6, 4), line(12, 6, 12, 3, 4);
    line(18, 0, 20, 0, 0), line(20, 0, 20, 2, 0), line(20, 2, 18, 2, 0), line(18, 2, 18, 0, 0);
}

std::vector<std::string> boxTexts(const AnsweredMessageBoxes& boxes) {
    std::vector<std::string> texts;
    for (const auto& box : boxes.boxes()) texts.push_back(box.text);
    return texts;
}

int32_t surfaceCount() { return modelTables.surfaceMeshCount; }

// Generate pressed in the region command's panel: true once the surface stands, with the
// notices it gave meanwhile.
bool generateTheSurface(WindowRef panel, std::vector<std::string>& notices) {
    AnsweredMessageBoxes boxes;
    if (!clickDialogItem(panel, 1) || !pumpProgramUntil([] { return surfaceCount() == 1; }, 5000)) return false;
    pumpFor(100);
    notices = boxTexts(boxes);
    return true;
}

TEST_F(RegionTool, FourEdgesInAPlaneModelMapsTheClickedRegionAndRefusesTheOthers) {
    openRegionToolOn(plateRectangleTriangleAndSquare, 5, "4 Edges");
    if (HasFatalFailure()) return;
    WindowRef panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], meshFourEdgeSurface);
    ASSERT_TRUE(clickDialogItem(panel, 4));   // Quad 4
    pumpFor(30);
    ASSERT_EQ(meshPanelSettings.fourEdgeShape, shapeQuad4);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(panel, 1)));

    const std::string fourEdges = "This region boundary is not compatible for 4 edge mapping.";
    struct Refusal {
        double x, y;
        std::string text;
    };
    int32_t nodes = modelTables.nodeCount;
    const Refusal refusals[] = {
        {2, 1.5, fourEdges},                                              // the plate: outline and hole
        {5, 3, fourEdges},                                                // the hole: one closed curve
        {13, 4, fourEdges},                                               // the triangle: three sides
        {19, 1, "This region boundary consists of undivided curve(s)."},  // undivided sides
    };
    for (const Refusal& r : refusals) {
        AnsweredMessageBoxes boxes;
        PixelPoint at = pixelOf(r.x, r.y);
        clickInView(at.x, at.y);
        pumpFor(50);
        EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{r.text}) << r.x << ", " << r.y;
        {
            AnsweredMessageBoxes again;
            ASSERT_TRUE(clickDialogItem(panel, 1));
            pumpFor(80);
        }
        EXPECT_EQ(surfaceCount(), 0) << r.x << ", " << r.y;
    }
    EXPECT_EQ(modelTables.nodeCount, nodes);

    // A double click maps the rectangle: 4 x 2 unit squares on the curves' nodes.
    PixelPoint rectangle = pixelOf(14, 1);
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(simulateDoubleClick(currentViewWindow, rectangle.x, rectangle.y));
        ASSERT_TRUE(pumpProgramUntil([] { return surfaceCount() == 1; }, 5000));
        pumpFor(100);
        EXPECT_TRUE(boxTexts(boxes).empty());
    }
    const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    EXPECT_EQ(surface->curveCount, 4);
    ASSERT_EQ(surface->elementCount, 8);
    for (int32_t e = 0; e < surface->elementCount; ++e) EXPECT_EQ(surface->elements[e]->nodeCount, 4);
    EXPECT_NEAR(meshArea(surface), 8.0, 1e-12);
    EXPECT_EQ(surface->nodeCount, 15);
    for (int32_t n = 0; n < surface->nodeCount; ++n) {
        const double* p = surface->nodes[n]->coordinates;
        EXPECT_NEAR(p[0], std::round(p[0]), 1e-12);
        EXPECT_NEAR(p[1], std::round(p[1]), 1e-12);
    }
    EXPECT_EQ(modelTables.nodeCount, nodes + 3);   // the three inner grid nodes
    capture("region-tool-four-edge-mapped.png");

    // Undo takes the mesh away and the regions are found again; the rectangle is mapped
    // again the same way, and a further double click is refused.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return surfaceCount() == 0; }, 3000));
    EXPECT_EQ(meshRegionList.size(), 5u);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, rectangle.x, rectangle.y));
    ASSERT_TRUE(pumpProgramUntil([] { return surfaceCount() == 1; }, 5000));
    EXPECT_EQ(modelTables.surfaceMeshTable[0]->elementCount, 8);
    nodes = modelTables.nodeCount;
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(simulateDoubleClick(currentViewWindow, rectangle.x, rectangle.y));
        pumpFor(300);
        EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{"The region is already meshed."});
    }
    EXPECT_EQ(surfaceCount(), 1);
    EXPECT_EQ(modelTables.nodeCount, nodes);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectRegionBoundary);
}

// A window dragged up picks the plate and the triangle: the plate is let go with its
// notice, and Generate maps the triangle into three patches of 2 x 2 quadrilaterals.
TEST_F(RegionTool, ThreeEdgesGenerateMapsTheTriangleOfAWindowPickAndLetsThePlateGo) {
    openRegionToolOn(plateRectangleTriangleAndSquare, 5, "3 Edges");
    if (HasFatalFailure()) return;
    WindowRef panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], meshThreeEdgeSurface);
    ASSERT_TRUE(clickDialogItem(panel, 4));   // Quad 4
    pumpFor(30);
    ASSERT_EQ(meshPanelSettings.threeEdgeShape, shapeQuad4);
    {
        AnsweredMessageBoxes boxes;
        PixelPoint topLeft = pixelOf(8, 6.5), bottomRight = pixelOf(16.5, 2.5);
        dragInView({bottomRight, PixelPoint{(topLeft.x + bottomRight.x) / 2, (topLeft.y + bottomRight.y) / 2}, topLeft});
        pumpFor(50);
        EXPECT_EQ(boxTexts(boxes),
                  std::vector<std::string>{"One of the selected region bounds is not compatible for  3 edge mapping."});
    }
    int selected = 0;
    for (MeshRegion* r : meshRegionList) selected += r->selected;
    EXPECT_EQ(selected, 1);
    ASSERT_TRUE(isWindowEnabled(getDialogItem(panel, 1)));
    std::vector<std::string> notices;
    ASSERT_TRUE(generateTheSurface(panel, notices));
    EXPECT_TRUE(notices.empty());
    const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    EXPECT_EQ(surface->curveCount, 3);
    ASSERT_EQ(surface->elementCount, 12);
    for (int32_t e = 0; e < surface->elementCount; ++e) EXPECT_EQ(surface->elements[e]->nodeCount, 4);
    EXPECT_NEAR(meshArea(surface), 0.5 * 4 * 3, 1e-9);
    for (MeshRegion* r : meshRegionList) EXPECT_FALSE(r->selected);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(panel, 1)));
    capture("region-tool-three-edge-mapped.png");
}

// A 4 x 4 square of lines divided 4 each whose last side ends on a point record of its
// own, coincident with the first side's start.
void squareWithACoincidentCorner() {
    line(0, 0, 4, 0, 4), line(4, 0, 4, 4, 4), line(4, 4, 0, 4, 4);
    Curve* last = line(0, 4, 0, 0, 0);
    ensurePointTableCapacity(modelTables.pointCount);
    ModelPoint* twin = createModelPointRecord();
    modelTables.pointTable[modelTables.pointCount++] = twin;
    last->endPoints[1] = twin;
    divideCurveChain(last, 4, 1);
}

// The region tool starts with the model clean-up: the corner's two points become one,
// it says so, the model is marked modified, and the square is found and meshed.
TEST_F(RegionTool, CurvesMeetingAtTwoCoincidentPointsBoundARegionAfterTheCleanUp) {
    AnsweredMessageBoxes boxes;
    openRegionToolOn(
        [] {
            squareWithACoincidentCorner();
            ASSERT_EQ(modelTables.pointCount, 5);
            modelFileState.modelModifiedFlag = 0;
        },
        1);
    if (HasFatalFailure()) return;
    EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{"1 mismatching end point(s) were removed."});
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    ASSERT_EQ(modelTables.curveCount, 4);   // the drawing is kept, unmeshed as it is
    ASSERT_EQ(modelTables.pointCount, 4);
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (ModelPoint* end : modelTables.curveTable[c]->endPoints)
            EXPECT_NE(std::find(modelTables.pointTable, modelTables.pointTable + 4, end), modelTables.pointTable + 4);
    PixelPoint inside = pixelOf(1.5, 2.5);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, inside.x, inside.y));
    ASSERT_TRUE(pumpProgramUntil([] { return surfaceCount() == 1; }, 5000));
    pumpFor(100);
    EXPECT_EQ(boxTexts(boxes).size(), 1u);   // nothing more than the clean-up's notice
    EXPECT_NEAR(meshArea(modelTables.surfaceMeshTable[0]), 16.0, 1e-12);
}

// A side drawn twice would bound a region of no area beside the square: the clean-up at
// the tool's start removes the second line and says so, and the square meshes alone.
TEST_F(RegionTool, TheToolsStartRemovesALineDrawnTwiceAndSaysSo) {
    AnsweredMessageBoxes boxes;
    openRegionToolOn(
        [] {
            line(0, 0, 4, 0, 4), line(4, 0, 4, 4, 4), line(4, 4, 0, 4, 4), line(0, 4, 0, 0, 4);
            line(4, 0, 0, 0, 4);
            modelFileState.modelModifiedFlag = 0;
        },
        1);
    if (HasFatalFailure()) return;
    EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{"1 overlapping curve(s) were removed."});
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    EXPECT_EQ(modelTables.curveCount, 4);
    PixelPoint inside = pixelOf(1.5, 2.5);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, inside.x, inside.y));
    ASSERT_TRUE(pumpProgramUntil([] { return surfaceCount() == 1; }, 5000));
    pumpFor(100);
    EXPECT_EQ(boxTexts(boxes).size(), 1u);   // nothing more than the clean-up's notice
    EXPECT_EQ(modelTables.surfaceMeshTable[0]->curveCount, 4);
    EXPECT_NEAR(meshArea(modelTables.surfaceMeshTable[0]), 16.0, 1e-12);
    capture("region-tool-start-removes-a-line-drawn-twice.png");
}

// The tool picks regions only: a curve picked before it is no longer lit, and the grid
// under the fills is hidden.
TEST_F(RegionTool, TheToolsStartClearsOtherPicksAndHidesTheGrid) {
    openRegionToolOn(
        [] {
            line(0, 0, 4, 0, 4), line(4, 0, 4, 4, 4), line(4, 4, 0, 4, 4), line(0, 4, 0, 0, 4);
            modelTables.curveTable[1]->selected = 1;
            gridPlanes.gridShown = 1;
        },
        1);
    if (HasFatalFailure()) return;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) EXPECT_FALSE(modelTables.curveTable[c]->selected) << c;
    EXPECT_EQ(gridPlanes.gridShown, 0);
}

// Edit > "Check Line Compatibility" merges the corner and keeps every curve of the drawing.
TEST_F(RegionTool, CheckLineCompatibilityKeepsTheUnmeshedCurves) {
    squareWithACoincidentCorner();
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(100);
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Check Line Compatibility"));
    pumpFor(100);
    EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{"1 mismatching end point(s) were removed."});
    EXPECT_EQ(modelTables.curveCount, 4);
    EXPECT_EQ(modelTables.pointCount, 4);
    EXPECT_EQ(modelTables.nodeCount, 16);
}

// The 10 x 6 plate with a hole of radius 1 stood up in the plane y = 0: x across, z up.
void plateWithHoleInXZ() {
    auto side = [](double x0, double z0, double x1, double z1, int n) {
        double a[3] = {x0, 0, z0}, b[3] = {x1, 0, z1};
        regionmodel::lineBetween(a, b, n);
    };
    side(0, 0, 10, 0, 10), side(10, 0, 10, 6, 6), side(10, 6, 0, 6, 10), side(0, 6, 0, 0, 6);
    double start[3] = {6, 0, 3}, centre[3] = {5, 0, 3};
    double frame[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    regionmodel::circleThrough(start, centre, frame, 1, 24);
}

TEST_F(RegionTool, InA3dModelAutoMeshMeshesThePickedOutlineInItsOwnPlane) {
    transformModelTo3dSolid();
    pumpFor(50);
    ASSERT_EQ(analysisSettings.analysisDimension, 3);
    plateWithHoleInXZ();
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(100);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", "Auto Mesh (Surface)"));
    pumpFor(100);
    WindowRef panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(panel, 1)));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    pumpFor(50);
    ASSERT_TRUE(isWindowEnabled(getDialogItem(panel, 1)));
    std::vector<std::string> notices;
    ASSERT_TRUE(generateTheSurface(panel, notices));
    EXPECT_TRUE(notices.empty());
    const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    EXPECT_EQ(surface->curveCount, 5);
    ASSERT_GT(surface->elementCount, 50);
    // Every node in the plane; the areas in (x, z), all of one sign, make the plate less
    // the 24-gon of the hole's nodes.
    for (int32_t n = 0; n < surface->nodeCount; ++n) EXPECT_NEAR(surface->nodes[n]->coordinates[1], 0.0, 1e-12);
    double area = 0;
    int positive = 0;
    for (double twice : twiceElementAreas(surface, 0, 2)) {
        positive += twice > 0;
        area += twice / 2;
    }
    EXPECT_TRUE(positive == 0 || positive == surface->elementCount) << positive << " of " << surface->elementCount;
    const double expected = 60 - 0.5 * 24 * std::sin(2 * piValue / 24);
    EXPECT_NEAR(std::fabs(area) / expected, 1.0, 1e-9);
    capture("auto-mesh-3d-picked-outline.png");
}

// Edges of "Surf & Edge" from the plate's four corners and from the start of its hole's
// circle, each by d = (1, 1, 2) (so that they show in the view along z).
const double plateCorners[5][3] = {{0, 0, 0}, {10, 0, 0}, {10, 6, 0}, {0, 6, 0}, {6, 3, 0}};
ReportRecorder* sweepReports;

// The plate with a hole of the region model, auto-meshed in a 3-D solid model from the Mesh
// menu; its five edges laid, and, when asked, the hole's circle moved by d.
SurfaceMesh* autoMeshedPlateWithEdges(std::vector<Curve*>& edges, bool farCircle) {
    transformModelTo3dSolid();
    pumpFor(50);
    regionmodel::plateWithHole();
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(100);
    EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", "Auto Mesh (Surface)"));
    pumpFor(100);
    if (!activeMeshPanel) return nullptr;
    EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    pumpFor(50);
    std::vector<std::string> notices;
    if (!generateTheSurface(activeMeshPanel, notices)) return nullptr;
    for (const auto& c : plateCorners) {
        double far[3] = {c[0] + 1, c[1] + 1, c[2] + 2};
        edges.push_back(regionmodel::lineBetween(c, far, 2));
    }
    if (farCircle) {
        double start[3] = {7, 4, 2}, centre[3] = {6, 4, 2};
        double frame[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        regionmodel::circleThrough(start, centre, frame, 1, 24);
    }
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(50);
    return modelTables.surfaceMeshTable[0];
}

void clickModelPoint(double x, double y, double z, bool add) {
    double p[3] = {x, y, z};
    int32_t w[2];
    projectPointToWindow(p, w);
    clickInView(w[0], w[1], add ? (uint32_t)simulatedShift : 0u);
    pumpFor(60);
}

// "Surf and Edges (Volume)" from the Mesh menu in prism mode: the plate clicked, "Set Surf",
// the five edges clicked, Generate; true once a notice or a volume came.
bool sweepThePlateAlongItsEdges(SurfaceMesh* plate, const std::vector<Curve*>& edges) {
    WindowRef panel = openPanel("Surf and Edges (Volume)");
    if (!panel) return false;
    EXPECT_EQ(toolState[wordCurrentCommand], meshSurfaceAndEdges);
    EXPECT_TRUE(clickDialogItem(panel, 3));   // "Hexahedron or prism": prisms on the triangles
    pumpFor(30);
    clickModelPoint(2, 1.5, 0, false);
    EXPECT_TRUE(plate->selected);
    EXPECT_TRUE(clickDialogItem(panel, 1));
    pumpFor(50);
    for (size_t k = 0; k < edges.size(); ++k) {
        const auto& c = plateCorners[k];
        clickModelPoint(c[0] + 0.55, c[1] + 0.55, c[2] + 1.1, k > 0);
        EXPECT_TRUE(edges[k]->selected) << k;
    }
    if (!isWindowEnabled(getDialogItem(panel, 1)) || !clickDialogItem(panel, 1)) return false;
    bool done = pumpProgramUntil([] { return !sweepReports->notices().empty() || modelTables.volumeMeshCount > 0; }, 5000);
    pumpFor(100);
    EXPECT_EQ(itemText(panel, 1), "Set Surf");
    return done;
}

// With no far curve round the hole, its side would be mapped between the circle and a
// curve from the edge's far end back to itself, which no four-edge mapping fills: the sweep
// is refused with the mapper's notice and the model stays as it was.
TEST_F(RegionTool, SurfAndEdgeOnAPlateWithAHoleAndNoFarCircleIsRefusedAndChangesNothing) {
    std::vector<Curve*> edges;
    SurfaceMesh* plate = autoMeshedPlateWithEdges(edges, false);
    ASSERT_NE(plate, nullptr);
    ASSERT_EQ(plate->curveCount, 5);
    const int32_t nodes = modelTables.nodeCount, curves = modelTables.curveCount, elements = plate->elementCount;
    std::vector<std::array<double, 3>> places;
    for (int32_t n = 0; n < nodes; ++n)
        places.push_back({modelTables.nodeTable[n]->coordinates[0], modelTables.nodeTable[n]->coordinates[1],
                          modelTables.nodeTable[n]->coordinates[2]});
    ReportRecorder reports;
    sweepReports = &reports;
    reports.answerQuestions(true);
    ASSERT_TRUE(sweepThePlateAlongItsEdges(plate, edges));
    capture("surf-and-edge-plate-with-hole-refused.png");
    EXPECT_EQ(reports.notices(), std::vector<std::string>{"Incompatible curve selection for transfinite mapping!"});
    EXPECT_EQ(modelTables.volumeMeshCount, 0);
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(modelTables.surfaceMeshTable[0], plate);
    EXPECT_EQ(plate->elementCount, elements);
    EXPECT_EQ(modelTables.curveCount, curves);
    ASSERT_EQ(modelTables.nodeCount, nodes);
    for (int32_t n = 0; n < nodes; ++n)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(modelTables.nodeTable[n]->coordinates[k], places[(size_t)n][k]) << n;
}

// With the hole's circle drawn at the far side, the hole's side is mapped between the two
// circles with the edge as its seam: the prisms fill the plate's area times the height 2
// (the sheared prism keeps its volume), all of one sense; Undo takes the volume back.
TEST_F(RegionTool, SurfAndEdgeOnAPlateWithAHoleSweepsToAFarCircle) {
    std::vector<Curve*> edges;
    SurfaceMesh* plate = autoMeshedPlateWithEdges(edges, true);
    ASSERT_NE(plate, nullptr);
    const int32_t curves = modelTables.curveCount, elements = plate->elementCount;
    ReportRecorder reports;
    sweepReports = &reports;
    reports.answerQuestions(true);
    ASSERT_TRUE(sweepThePlateAlongItsEdges(plate, edges));
    capture("surf-and-edge-plate-with-hole-swept.png");
    EXPECT_TRUE(reports.notices().empty());
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    const VolumeMesh* v = modelTables.volumeMeshTable[0];
    EXPECT_EQ(v->surfaceCount, 7);   // the plate, its far copy, four sides and the hole's side
    ASSERT_EQ(v->elementCount, 2 * elements);
    double total = 0;
    int negative = 0;
    for (int32_t e = 0; e < v->elementCount; ++e) {
        double w = solid_measures::volumeOf(v->elements[e]);
        total += w;
        negative += w < 0;
    }
    EXPECT_EQ(negative, 0);
    // The plate less the 24-gon of the hole's nodes, times the height.
    const double area = 60 - 0.5 * 24 * std::sin(2 * piValue / 24);
    EXPECT_NEAR(total / (2 * area), 1.0, 1e-9);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 0; }, 3000));
    EXPECT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(modelTables.curveCount, curves);
}

}  // namespace
