// Mesh > "Auto Mesh Over" > "Surface Primitive" in the running window: a cylinder drawn
// with its tool, its two rim circles picked as the boundary, the cylinder picked, and
// Generate meshes the tube between them as one surface mesh on the radius, "Inside" or
// "Outside"; curves off the picked primitive are refused and picked again.
#include <gtest/gtest.h>

#include "geometry/geometry_kinds.h"
#include "geometry/primitive_maps.h"
#include "geometry/primitive_tools.h"
#include "geometry/curve_construction.h"
#include "geometry/curve_drawing_feedback.h"
#include "mesh/auto_meshing.h"
#include "mesh/primitive_region_mesher.h"
#include "geometry/surface_primitives.h"
#include "graphics/views/hover_feedback.h"
#include "mesh/mesh_menus.h"
#include "mesh/region_mesh_records.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/cursors.h"
#include "session/command_codes.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/frame_window.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/graphics/view_fixture.h"
#include "tests/mesh/mesh_panel_input.h"
#include "tests/mesh/sphere_cover.h"
#include "tests/support/picture_check.h"
#include "tests/support/report_recorder.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>
#include <functional>
#include <map>
#include <set>

namespace {

void clickNear(double x, double y) {
    PixelPoint p = pixelOfModelPoint(x, y);
    clickInView(p.x + 2, p.y - 1);
    pumpFor(30);
}

constexpr double pi = 3.141592653589793;

// What surface meshes on the cylinder of radius 1 and height 4 (y from 2 to 6) cover
// together: the area unrolled about each element's first node, V - E + F of their union,
// the sides only one element has and the nodes on the rims. Every node lies 1 from the
// axis, no side has more than two elements and all elements face one way.
struct TubeCover {
    double area = 0;
    int64_t euler = 0;
    int meshes = 0;
    int freeSides = 0, rimNodes = 0;
};

TubeCover coverOf(const SurfacePrimitive* cylinder, const std::vector<const SurfaceMesh*>& meshes) {
    TubeCover cover;
    std::set<const Node*> nodes;
    std::map<std::pair<const Node*, const Node*>, int> sides;
    int64_t faces = 0;
    SurfacePrimitive* kept = currentSurfacePrimitive;
    setCurrentSurfacePrimitive(const_cast<SurfacePrimitive*>(cylinder));
    for (const SurfaceMesh* mesh : meshes) {
        ++cover.meshes;
        for (int32_t e = 0; e < mesh->elementCount; ++e) {
            const Element* element = mesh->elements[e];
            const int n = element->nodeCount;
            double uv0[2];
            findSurfacePrimitiveParameters(cylinder, element->nodes[0]->coordinates, uv0);
            std::vector<std::array<double, 2>> xy;
            for (int k = 0; k < n; ++k) {
                const Node* a = element->nodes[k];
                const Node* b = element->nodes[(k + 1) % n];
                nodes.insert(a);
                ++sides[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
                double uv[2];
                findSurfacePrimitiveParameters(cylinder, a->coordinates, uv);
                double u = uv[0] - uv0[0];
                u -= std::round(u);
                xy.push_back({2 * pi * u, 4 * uv[1]});
            }
            double twice = 0;
            for (int k = 0; k < n; ++k)
                twice += xy[k][0] * xy[(k + 1) % n][1] - xy[(k + 1) % n][0] * xy[k][1];
            EXPECT_GT(twice, -1e-12) << "all elements of the meshes face one way";
            cover.area += std::fabs(twice) / 2;
            ++faces;
        }
    }
    setCurrentSurfacePrimitive(kept);
    for (const Node* n : nodes) {
        EXPECT_NEAR(std::hypot(n->coordinates[0] - 3, n->coordinates[2]), 1, 1e-9);
        cover.rimNodes += std::fabs(n->coordinates[1] - 2) < 1e-9 || std::fabs(n->coordinates[1] - 6) < 1e-9;
    }
    for (const auto& [side, count] : sides) {
        EXPECT_LE(count, 2);
        cover.freeSides += count == 1;
    }
    cover.euler = static_cast<int64_t>(nodes.size()) - static_cast<int64_t>(sides.size()) + faces;
    return cover;
}

TubeCover coverOfMeshes(const SurfacePrimitive* cylinder) {
    std::vector<const SurfaceMesh*> meshes(modelTables.surfaceMeshTable,
                                           modelTables.surfaceMeshTable + modelTables.surfaceMeshCount);
    return coverOf(cylinder, meshes);
}

// The whole tube in one mesh of triangles: unrolled it covers 2 pi R H = 8 pi, only the
// rims' sides are free and V - E + F = 0.
void expectWholeTube(const SurfacePrimitive* cylinder, const SurfaceMesh* tube) {
    ASSERT_GT(tube->elementCount, 0);
    for (int32_t e = 0; e < tube->elementCount; ++e) ASSERT_EQ(tube->elements[e]->nodeCount, 3);
    const TubeCover cover = coverOf(cylinder, {tube});
    EXPECT_NEAR(cover.area, 8 * pi, 1e-9);
    EXPECT_EQ(cover.freeSides, cover.rimNodes);
    EXPECT_EQ(cover.euler, 0);
}

class PrimitiveMeshWindow : public GridPicksView {
protected:
    // The click on a primitive has been taken when the primitive is selected.
    static void awaitPick(SurfacePrimitive* primitive) {
        static SurfacePrimitive* awaited;
        awaited = primitive;
        pumpUntil([] { return awaited->selected != 0; }, 3000);
        pumpFor(30);
    }
    // "Generate Mesh" for the region clicked: one more surface mesh than before.
    static void generateRegionMesh(WindowRef panel, int32_t before) {
        ASSERT_TRUE(isItemEnabled(panel, 1));
        ASSERT_TRUE(clickDialogItem(panel, 1));
        static int32_t awaitedCount;
        awaitedCount = before + 1;
        pumpUntil([] { return modelTables.surfaceMeshCount >= awaitedCount; }, 5000);
        pumpFor(30);
    }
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
    // The panel opens with the preset element size applied; the tests of the division by
    // the curves' end sizes untick it.
    bool presetSizeWanted = false;
    WindowRef openPanel() {
        EXPECT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Mesh", "Auto Mesh Over", menuHandleById(menuAutoMeshOver),
                                              "Surface Primitive"));
        pumpFor(80);
        WindowRef panel = activeMeshPanel;
        // A panel open already is brought forward as the user left it.
        if (panel && !presetSizeWanted && isCheckBoxChecked(panel, 24)) {
            EXPECT_TRUE(clickDialogItem(panel, 24));
            pumpUntil([] { return applyPresetSize == 0; }, 2000);
        }
        return panel;
    }
    // The panel in its "Primitive surface + boundary curves" form, chosen by its radio.
    WindowRef openPanelForCurves() {
        WindowRef panel = openPanel();
        if (panel) {
            EXPECT_TRUE(clickDialogItem(panel, 22));
            pumpFor(30);
        }
        return panel;
    }
    // The picked curves set by the panel's button, then a click on the tube's middle.
    void setCurvesAndPickTube(WindowRef panel, SurfacePrimitive* cylinder) {
        ASSERT_TRUE(isItemEnabled(panel, 1));
        ASSERT_TRUE(clickDialogItem(panel, 1));
        pumpFor(50);
        PixelPoint middle = pixelOfModelPoint(3, 4);
        clickInView(middle.x, middle.y);
        awaitPick(cylinder);
    }
    void meshTubeBetweenRims(int16_t partItem, const char* screenshot) {
        ReportRecorder reports;
        SurfacePrimitive* cylinder = drawCylinder();
        ASSERT_NE(cylinder, nullptr);
        WindowRef panel = openPanelForCurves();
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

// The panel opens with the automatic division and the preset size on; without the
// division the size is greyed. A size of 0 is refused at Generate; 0.5 divides each
// undivided rim of length 2 pi in round(4 pi) = 13 steps, chords 2 sin(pi / 13).
TEST_F(PrimitiveMeshWindow, ThePresetSizeDividesTheUndividedRimsAndTooSmallASizeIsRefused) {
    ReportRecorder reports;
    SurfacePrimitive* cylinder = drawCylinder();
    ASSERT_NE(cylinder, nullptr);
    presetSizeWanted = true;
    WindowRef panel = openPanelForCurves();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(isCheckBoxChecked(panel, 23));
    EXPECT_TRUE(isCheckBoxChecked(panel, 24));
    EXPECT_TRUE(isItemEnabled(panel, 26));
    ASSERT_TRUE(clickDialogItem(panel, 23));
    pumpUntil([] { return autoCurveDivisionOff != 0; }, 2000);
    EXPECT_FALSE(isCheckBoxChecked(panel, 24));
    EXPECT_FALSE(isItemEnabled(panel, 24));
    EXPECT_FALSE(isItemEnabled(panel, 26));
    ASSERT_TRUE(clickDialogItem(panel, 23));
    pumpUntil([] { return autoCurveDivisionOff == 0; }, 2000);
    EXPECT_TRUE(isItemEnabled(panel, 24));
    EXPECT_FALSE(isItemEnabled(panel, 26));
    ASSERT_TRUE(clickDialogItem(panel, 24));
    pumpUntil([] { return applyPresetSize != 0; }, 2000);
    EXPECT_TRUE(isItemEnabled(panel, 26));

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    pumpFor(50);
    ASSERT_TRUE(replaceDialogFieldText(panel, 26, "0"));
    ASSERT_TRUE(clickDialogItem(panel, 1));
    static ReportRecorder* awaited;
    awaited = &reports;
    pumpUntil([] { return !awaited->notices().empty(); }, 2000);
    EXPECT_EQ(reports.notices(), std::vector<std::string>{"The preset element size is too small."});
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);

    ASSERT_TRUE(replaceDialogFieldText(panel, 26, "0.5"));
    setCurvesAndPickTube(panel, cylinder);
    ASSERT_TRUE(clickDialogItem(panel, 1));
    pumpUntil([] { return modelTables.surfaceMeshCount > 0; }, 5000);
    pumpFor(30);
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(reports.notices().size(), 1u);
    clickToolBarButton(toolZoomToFit);
    pumpFor(80);
    saveScreenshot(mainFrameWindow, "primitive-mesh-preset-size");
    const SurfaceMesh* tube = modelTables.surfaceMeshTable[0];
    expectWholeTube(cylinder, tube);
    EXPECT_EQ(coverOf(cylinder, {tube}).rimNodes, 26);
    for (int16_t c = 0; c < cylinder->boundaryCurveCount; ++c) {
        const Curve* rim = cylinder->boundaryCurves[c];
        ASSERT_EQ(rim->nodeCount, 14) << "13 steps, the first node again at the end";
        for (int32_t i = 0; i + 1 < rim->nodeCount; ++i) {
            const double* a = rim->nodes[i]->coordinates;
            const double* b = rim->nodes[i + 1]->coordinates;
            // Steps measured along the curve's drawn points: equal to within their chords' shortfall.
            EXPECT_NEAR(std::hypot(std::hypot(b[0] - a[0], b[1] - a[1]), b[2] - a[2]), 2 * std::sin(pi / 13), 1e-3);
        }
    }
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
    WindowRef panel = openPanelForCurves();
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

ModelPoint* pointAt(double x, double y, double z) {
    const double p[3] = {x, y, z};
    return findOrAddPoint(p);
}

Curve* addThreePointArc(ModelPoint* a, ModelPoint* through, ModelPoint* b) {
    Curve* arc = createCurveRecord();
    arc->kind = curveThreePointArc;
    ensurePickCapacity(3);
    DrawingTool.pickedPoints[0] = a, DrawingTool.pickedPoints[1] = through, DrawingTool.pickedPoints[2] = b;
    evaluateCurveByKind(arc, 3);
    arc->standalone = 1;
    appendCurve(arc);
    return arc;
}

Curve* addLine(ModelPoint* a, ModelPoint* b) {
    Curve* line = createCurveRecord();
    line->kind = curveStraightLine;
    ensurePickCapacity(2);
    DrawingTool.pickedPoints[0] = a, DrawingTool.pickedPoints[1] = b;
    evaluateCurveByKind(line, 2);
    line->standalone = 1;
    appendCurve(line);
    return line;
}

// A counter-clockwise circle about the centre from the start point, which is its end too.
Curve* addCircle(const double centre[2], ModelPoint* start) {
    Curve* circle = createCurveRecord();
    circle->kind = curveCounterClockwiseCircle;
    ensurePickCapacity(2);
    DrawingTool.pickedPoints[0] = pointAt(centre[0], centre[1], 0), DrawingTool.pickedPoints[1] = start;
    evaluateCurveByKind(circle, 2);
    circle->standalone = 1;
    appendCurve(circle);
    return circle;
}

class PrimitiveRegionWindow : public PrimitiveMeshWindow {
protected:
    // The front half of the tube from y = 3 to 5 (z >= 0): two lines along the tube and
    // two half circles, unrolled a rectangle of pi by 2.
    void drawFrontPatch() {
        ModelPoint* a = pointAt(4, 3, 0);
        ModelPoint* b = pointAt(2, 3, 0);
        ModelPoint* c = pointAt(2, 5, 0);
        ModelPoint* d = pointAt(4, 5, 0);
        addThreePointArc(a, pointAt(3, 3, 1), b);
        addLine(b, c);
        addThreePointArc(c, pointAt(3, 5, 1), d);
        addLine(d, a);
    }
    // A circle round the tube at y = 4 in two halves.
    void drawRing() {
        ModelPoint* a = pointAt(4, 4, 0);
        ModelPoint* b = pointAt(2, 4, 0);
        addThreePointArc(a, pointAt(3, 4, 1), b);
        addThreePointArc(b, pointAt(3, 4, -1), a);
    }
    // The panel opened from the menu, the region form chosen by its radio (after the other
    // one, so that the tool follows), the part by its radio, and a click on the tube.
    WindowRef openAndClickRegion(SurfacePrimitive* cylinder, int16_t partItem, double clickY, double clickX = 3) {
        WindowRef panel = openPanel();
        EXPECT_NE(panel, nullptr);
        if (!panel) return nullptr;
        EXPECT_TRUE(clickDialogItem(panel, 22));
        pumpFor(30);
        EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
        EXPECT_TRUE(clickDialogItem(panel, 21));
        pumpFor(30);
        EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurface);
        EXPECT_EQ(itemText(panel, 1), "Generate Mesh");
        EXPECT_EQ(itemText(panel, 27), "1. Click a region on the primitive.");
        EXPECT_EQ(itemText(panel, 28), "2. Click \"Generate Mesh\" button.");
        EXPECT_FALSE(isItemEnabled(panel, 1));
        EXPECT_TRUE(clickDialogItem(panel, partItem));
        pumpFor(30);
        PixelPoint p = pixelOfModelPoint(clickX, clickY);
        clickInView(p.x, p.y);
        awaitPick(cylinder);
        EXPECT_EQ(cylinder->selected, 1);
        return panel;
    }
    void generate(WindowRef panel, const char* screenshot) {
        ASSERT_TRUE(isItemEnabled(panel, 1));
        ASSERT_TRUE(clickDialogItem(panel, 1));
        pumpUntil([] { return modelTables.surfaceMeshCount > 0; }, 5000);
        pumpFor(30);
        clickToolBarButton(toolZoomToFit);
        pumpFor(80);
        saveScreenshot(mainFrameWindow, screenshot);
    }
};

// A click on the front patch picks the loop round it: "Inside" meshes the patch alone,
// "Outside" the tube less the patch (one band with a hole), "All" both, the whole tube.
struct PatchCase {
    const char* name;
    int16_t item;
    double area;
    int64_t euler;
    int meshes;
};

void PrintTo(const PatchCase& c, std::ostream* out) { *out << c.name; }

class ClickedPatchWindow : public PrimitiveRegionWindow, public ::testing::WithParamInterface<PatchCase> {};

TEST_P(ClickedPatchWindow, MeshesThePartChosenAboutTheClickedRegion) {
    const PatchCase& c = GetParam();
    ReportRecorder reports;
    SurfacePrimitive* cylinder = drawCylinder();
    ASSERT_NE(cylinder, nullptr);
    drawFrontPatch();
    WindowRef panel = openAndClickRegion(cylinder, c.item, 4);
    ASSERT_NE(panel, nullptr);
    // The click stands on the front of the tube, inside the patch.
    double clicked[3];
    SurfacePrimitive* kept = currentSurfacePrimitive;
    setCurrentSurfacePrimitive(cylinder);
    mapCurrentPrimitivePoint(pickedPrimitiveParameter, clicked);
    setCurrentSurfacePrimitive(kept);
    EXPECT_GT(clicked[2], 0.9);
    generate(panel, (std::string("primitive-region-cylinder-") + c.name).c_str());
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
    TubeCover cover = coverOfMeshes(cylinder);
    EXPECT_EQ(cover.meshes, c.meshes);
    EXPECT_NEAR(cover.area, c.area, 1e-9);
    EXPECT_EQ(cover.euler, c.euler);
    // The pick is forgotten: the next region is clicked afresh.
    EXPECT_FALSE(isItemEnabled(panel, 1));
    EXPECT_EQ(cylinder->selected, 0);
}

INSTANTIATE_TEST_SUITE_P(Parts, ClickedPatchWindow,
                         ::testing::Values(PatchCase{"inside", 15, 2 * pi, 1, 1}, PatchCase{"outside", 16, 6 * pi, -1, 1},
                                           PatchCase{"all", 17, 8 * pi, 0, 2}),
                         [](const ::testing::TestParamInfo<PatchCase>& info) { return std::string(info.param.name); });

// A ring round the tube wraps it: a click above it picks the band up to the top rim.
// "Inside" meshes that band, "Outside" the band below the ring, "All" both, each band a
// mesh of its own over 2 pi R h = 4 pi unrolled; together they close the tube.
struct RingCase {
    const char* name;
    int16_t item;
    double from, to;   // y of the nodes
    int meshes;
};

void PrintTo(const RingCase& c, std::ostream* out) { *out << c.name; }

// Generate on the panel: the meshes made cover the case's bands of the tube, unrolled,
// as one sheet each, and nothing was said.
void generateAndCoverTheBands(WindowRef panel, const RingCase& c, SurfacePrimitive* cylinder,
                              const ReportRecorder& reports, const char* picture) {
    ASSERT_TRUE(clickDialogItem(panel, 1));
    static int awaited;
    awaited = c.meshes;
    pumpUntil([] { return modelTables.surfaceMeshCount >= awaited; }, 5000);
    pumpFor(30);
    clickToolBarButton(toolZoomToFit);
    pumpFor(80);
    saveScreenshot(mainFrameWindow, (std::string(picture) + c.name).c_str());
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
    TubeCover cover = coverOfMeshes(cylinder);
    EXPECT_EQ(cover.meshes, c.meshes);
    EXPECT_NEAR(cover.area, 2 * pi * (c.to - c.from), 1e-9);
    EXPECT_EQ(cover.euler, 0);
}

class RingBandWindow : public PrimitiveRegionWindow, public ::testing::WithParamInterface<RingCase> {};

TEST_P(RingBandWindow, AClickAboveARingMeshesTheBandsThePartChooses) {
    const RingCase& c = GetParam();
    ReportRecorder reports;
    SurfacePrimitive* cylinder = drawCylinder();
    ASSERT_NE(cylinder, nullptr);
    drawRing();
    WindowRef panel = openAndClickRegion(cylinder, c.item, 5);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(isItemEnabled(panel, 1));
    generateAndCoverTheBands(panel, c, cylinder, reports, "primitive-region-cylinder-band-");
    // Every node stands on its band: between the ring at y = 4 and a rim.
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
        double low = 1e9, high = -1e9;
        for (int32_t e = 0; e < mesh->elementCount; ++e)
            for (int32_t k = 0; k < mesh->elements[e]->nodeCount; ++k) {
                const double y = mesh->elements[e]->nodes[k]->coordinates[1];
                low = std::min(low, y), high = std::max(high, y);
            }
        EXPECT_GT(low, c.from - 1e-9);
        EXPECT_LT(high, c.to + 1e-9);
        EXPECT_NEAR(high - low, 2, 1e-9) << "one band, rim to ring";
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, RingBandWindow,
                         ::testing::Values(RingCase{"inside", 15, 4, 6, 1}, RingCase{"outside", 16, 2, 4, 1},
                                           RingCase{"all", 17, 2, 6, 2}),
                         [](const ::testing::TestParamInfo<RingCase>& info) { return std::string(info.param.name); });

// "Primitive surface + boundary curves": the ring's two halves taken by a window dragged
// round them, set as the boundary, and the tube clicked above the ring. "Inside" meshes
// the band the ring bounds about the click, "Outside" the band below it, "All" both.
class RingCurveWindow : public PrimitiveRegionWindow, public ::testing::WithParamInterface<RingCase> {};

TEST_P(RingCurveWindow, TheRingSetAsTheBoundaryMeshesTheBandsThePartChooses) {
    const RingCase& c = GetParam();
    ReportRecorder reports;
    SurfacePrimitive* cylinder = drawCylinder();
    ASSERT_NE(cylinder, nullptr);
    drawRing();
    static Curve* halves[2];
    halves[0] = modelTables.curveTable[modelTables.curveCount - 2];
    halves[1] = modelTables.curveTable[modelTables.curveCount - 1];
    WindowRef panel = openPanelForCurves();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    ASSERT_TRUE(clickDialogItem(panel, c.item));
    pumpFor(30);
    const PixelPoint topLeft = pixelOfModelPoint(1.5, 4.5), bottomRight = pixelOfModelPoint(4.5, 3.5);
    dragInView({topLeft, PixelPoint{(topLeft.x + bottomRight.x) / 2, (topLeft.y + bottomRight.y) / 2}, bottomRight});
    ASSERT_TRUE(pumpUntil([] { return halves[0]->selected && halves[1]->selected; }, 3000));
    for (int16_t b = 0; b < cylinder->boundaryCurveCount; ++b) EXPECT_FALSE(cylinder->boundaryCurves[b]->selected);
    ASSERT_TRUE(isItemEnabled(panel, 1));
    ASSERT_TRUE(clickDialogItem(panel, 1));
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolSelectSurface; }, 3000));
    const PixelPoint above = pixelOfModelPoint(3, 5);
    clickInView(above.x, above.y);
    awaitPick(cylinder);
    ASSERT_EQ(itemText(panel, 1), "Generate Mesh");
    ASSERT_TRUE(isItemEnabled(panel, 1));
    generateAndCoverTheBands(panel, c, cylinder, reports, "primitive-curves-cylinder-band-");
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
        for (int32_t e = 0; e < mesh->elementCount; ++e)
            for (int32_t k = 0; k < mesh->elements[e]->nodeCount; ++k) {
                const double y = mesh->elements[e]->nodes[k]->coordinates[1];
                EXPECT_GT(y, c.from - 1e-9);
                EXPECT_LT(y, c.to + 1e-9);
            }
    }
    // The boundary is picked afresh for the next mesh.
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
}

INSTANTIATE_TEST_SUITE_P(Parts, RingCurveWindow,
                         ::testing::Values(RingCase{"inside", 15, 4, 6, 1}, RingCase{"outside", 16, 2, 4, 1},
                                           RingCase{"all", 17, 2, 6, 2}),
                         [](const ::testing::TestParamInfo<RingCase>& info) { return std::string(info.param.name); });

// The front patch of the tube split by a half circle at y = 4, whose ends join three curve
// ends each: a click below it meshes the lower half alone, unrolled pi by 1.
TEST_F(PrimitiveRegionWindow, AHalfCircleAcrossThePatchSplitsItIntoTwoRegions) {
    ReportRecorder reports;
    SurfacePrimitive* cylinder = drawCylinder();
    ASSERT_NE(cylinder, nullptr);
    ModelPoint* a = pointAt(4, 3, 0);
    ModelPoint* b = pointAt(2, 3, 0);
    ModelPoint* c = pointAt(2, 5, 0);
    ModelPoint* d = pointAt(4, 5, 0);
    ModelPoint* e = pointAt(2, 4, 0);
    ModelPoint* f = pointAt(4, 4, 0);
    addThreePointArc(a, pointAt(3, 3, 1), b);
    addLine(b, e);
    addLine(e, c);
    addThreePointArc(c, pointAt(3, 5, 1), d);
    addLine(d, f);
    addLine(f, a);
    addThreePointArc(f, pointAt(3, 4, 1), e);
    WindowRef panel = openAndClickRegion(cylinder, 15, 3.5);
    ASSERT_NE(panel, nullptr);
    generate(panel, "primitive-region-cylinder-split-patch");
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
    TubeCover cover = coverOfMeshes(cylinder);
    EXPECT_EQ(cover.meshes, 1);
    EXPECT_NEAR(cover.area, pi, 1e-9);
    EXPECT_EQ(cover.euler, 1);
    for (int32_t k = 0; k < modelTables.surfaceMeshTable[0]->elementCount; ++k)
        for (int32_t n = 0; n < modelTables.surfaceMeshTable[0]->elements[k]->nodeCount; ++n) {
            const double* at = modelTables.surfaceMeshTable[0]->elements[k]->nodes[n]->coordinates;
            EXPECT_GT(at[1], 3 - 1e-9);
            EXPECT_LT(at[1], 4 + 1e-9);
            EXPECT_GT(at[2], -1e-9);
        }
}

// While the panel is open a click on the tube shows the part Generate would mesh light
// blue over the drawing: the front patch alone for "Inside", the tube less the patch for
// "Outside" (the patch white), all of it for "All". Seen along z the patch covers x from
// 2 to 4 and y from 3 to 5.
struct PreviewCase {
    const char* name;
    int16_t item;
    bool patchBlue, restBlue;
};

void PrintTo(const PreviewCase& c, std::ostream* out) { *out << c.name; }

class RegionPreviewWindow : public PrimitiveRegionWindow, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(RegionPreviewWindow, PaintsThePartToMeshLightBlueAboutTheClickedRegion) {
    const PreviewCase& c = GetParam();
    ReportRecorder reports;
    SurfacePrimitive* cylinder = drawCylinder();
    ASSERT_NE(cylinder, nullptr);
    drawFrontPatch();
    WindowRef panel = openAndClickRegion(cylinder, c.item, 4);
    ASSERT_NE(panel, nullptr);
    pumpFor(50);
    saveScreenshot(mainFrameWindow, (std::string("primitive-region-preview-") + c.name).c_str());
    const Picture window = windowPicture(currentViewWindow);
    const ColorRef lightBlue = rgbColor(159, 159, 255), white = rgbColor(255, 255, 255);
    // The share of the 9 by 9 pixels about a model point's pixel in the colour.
    auto share = [&](double x, double y, ColorRef colour) {
        const PixelPoint p = pixelOfModelPoint(x, y);
        int n = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) n += window.at(p.x + dx, p.y + dy) == colour;
        return n / 81.0;
    };
    for (auto [x, y] : {std::pair{3.5, 4.0}, std::pair{2.5, 4.4}}) {
        EXPECT_EQ(share(x, y, lightBlue) > 0.6, c.patchBlue) << x << ", " << y;
        EXPECT_EQ(share(x, y, lightBlue) == 0, !c.patchBlue) << x << ", " << y;
        if (c.item == 16) {
            EXPECT_GT(share(x, y, white), 0.6) << x << ", " << y;
        }
    }
    for (auto [x, y] : {std::pair{3.5, 2.5}, std::pair{2.5, 5.5}}) {
        EXPECT_EQ(share(x, y, lightBlue) > 0.6, c.restBlue) << x << ", " << y;
        EXPECT_EQ(share(x, y, lightBlue) == 0, !c.restBlue) << x << ", " << y;
    }
    // Beside the tube nothing is painted.
    EXPECT_EQ(share(5, 4, lightBlue), 0);
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Parts, RegionPreviewWindow,
                         ::testing::Values(PreviewCase{"inside", 15, true, false}, PreviewCase{"outside", 16, false, true},
                                           PreviewCase{"all", 17, true, true}),
                         [](const ::testing::TestParamInfo<PreviewCase>& info) { return std::string(info.param.name); });

// The two "?" buttons open their help pictures (the parts to mesh, and the ways of choosing
// what is meshed) while the panel steps aside; "Close" brings the panel back.
struct SeenPrimitiveHelp {
    uint16_t number;
    int32_t dark;
    bool panelVisible;
};
std::vector<SeenPrimitiveHelp> seenPrimitiveHelp;

void readPrimitiveHelp(WindowRef dialog, uint16_t number) {
    seenPrimitiveHelp.push_back({number, darkPicturePixels(dialog, 2), isWindowVisible(activeMeshPanel)});
    EXPECT_EQ(itemText(dialog, 1), "Close");
    saveScreenshot(dialog, ("primitive-mesh-help-" + std::to_string(number)).c_str());
    clickDialogItem(dialog, 1);
}

TEST_F(PrimitiveMeshWindow, TheQuestionButtonsShowTheirHelpPicturesAndTheClosedHelpBringsThePanelBack) {
    WindowRef panel = openPanel();
    ASSERT_NE(panel, nullptr);
    seenPrimitiveHelp.clear();
    setModalDialogObserver(readPrimitiveHelp);
    for (int16_t item : {14, 20}) {
        EXPECT_EQ(itemText(panel, item), "?");
        EXPECT_TRUE(clickDialogItem(panel, item));
        pumpFor(50);
    }
    setModalDialogObserver(nullptr);
    ASSERT_EQ(seenPrimitiveHelp.size(), 2u);
    EXPECT_EQ(seenPrimitiveHelp[0].number, 292);
    EXPECT_EQ(seenPrimitiveHelp[1].number, 291);
    for (const SeenPrimitiveHelp& seen : seenPrimitiveHelp) {
        EXPECT_GT(seen.dark, 200) << seen.number;
        EXPECT_FALSE(seen.panelVisible) << seen.number;
    }
    EXPECT_TRUE(isWindowVisible(panel));
    EXPECT_EQ(activeMeshPanel, panel);
}

// The panel marks where the pick hit the primitive: a green cross over the view, on the
// window only; a click beside every primitive takes it off, and so does closing the panel.
// Without the panel a primitive pick draws no marker.
TEST_F(PrimitiveMeshWindow, APickOfThePrimitiveIsMarkedInTheViewWhileThePanelIsOpen) {
    SurfacePrimitive* cylinder = drawCylinder();
    ASSERT_NE(cylinder, nullptr);
    WindowRef panel = openPanelForCurves();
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

// A sphere of radius 2 about (5, 5, 0), drawn with its tool, and the circle of latitude
// 45 degrees from its north pole (z = sqrt 2) in two half circles. A click on the pole,
// seen along z the middle of the circle: "Inside" meshes the cap, "Outside" the rest,
// "All" both, the whole sphere. The cap's mesh stands on the spherical polygon of its
// boundary nodes, whose area is worked out side by side (sphere_cover.h); the facets of
// every mesh lie within their chord's reach of that area.
struct SphereCase {
    const char* name;
    int16_t item;
    int meshes;
    long long euler;
    bool cap, rest;
};

void PrintTo(const SphereCase& c, std::ostream* out) { *out << c.name; }

class SphereWindow : public PrimitiveRegionWindow {
protected:
    SurfacePrimitive* drawSphere() {
        clickToolBarButton(toolSphere);
        EXPECT_NE(spherePanel, nullptr);
        if (!spherePanel) return nullptr;
        EXPECT_TRUE(replaceDialogFieldText(spherePanel, 1, "2"));
        pumpFor(30);
        clickNear(5, 5);
        clickToolBarButton(toolSelectNode);
        EXPECT_EQ(modelTables.surfacePrimitiveCount, 1);
        if (modelTables.surfacePrimitiveCount != 1) return nullptr;
        SurfacePrimitive* sphere = modelTables.surfacePrimitiveTable[0];
        EXPECT_EQ(sphere->kind, primitiveSphere);
        EXPECT_EQ(sphere->radius1, 2);
        return sphere;
    }
    void drawLatitudeCircle() {
        const double r = std::sqrt(2.0), z = std::sqrt(2.0);
        ModelPoint* a = pointAt(5 + r, 5, z);
        ModelPoint* b = pointAt(5 - r, 5, z);
        addThreePointArc(a, pointAt(5, 5 + r, z), b);
        addThreePointArc(b, pointAt(5, 5 - r, z), a);
    }
    std::vector<Facet> facetsOfMeshes(int32_t from) const {
        std::vector<Facet> facets;
        for (int32_t m = from; m < modelTables.surfaceMeshCount; ++m) {
            const SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
            for (int32_t e = 0; e < mesh->elementCount; ++e) {
                const Element* element = mesh->elements[e];
                Facet f;
                for (int k = 0; k < element->nodeCount; ++k) f.push_back({element->nodes[k], element->nodes[k]->coordinates});
                facets.push_back(f);
            }
        }
        return facets;
    }
};

class SphereRegionWindow : public SphereWindow, public ::testing::WithParamInterface<SphereCase> {};

TEST_P(SphereRegionWindow, MeshesTheCapTheRestOrTheWholeSphereFromThePanel) {
    const SphereCase& c = GetParam();
    ReportRecorder reports;
    SurfacePrimitive* sphere = drawSphere();
    ASSERT_NE(sphere, nullptr);
    drawLatitudeCircle();
    WindowRef panel = openAndClickRegion(sphere, c.item, 5, 5);
    ASSERT_NE(panel, nullptr);
    generate(panel, (std::string("primitive-region-sphere-") + c.name).c_str());
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
    ASSERT_EQ(modelTables.surfaceMeshCount, c.meshes);
    const std::vector<Facet> facets = facetsOfMeshes(0);
    const double centre[3] = {5, 5, 0};
    const Cover cover = coverOfFacets(facets, centre, 2);
    EXPECT_EQ(cover.offSphere, 0) << "every node at the radius";
    EXPECT_EQ(cover.inward, 0) << "every facet faces out";
    EXPECT_EQ(cover.crowdedSides, 0);
    EXPECT_EQ(cover.euler, c.euler);
    // The free sides run round the circle: each a step of longitude about the axis.
    std::vector<double> steps;
    for (const auto& [a, b] : cover.free) {
        EXPECT_NEAR(a[2], std::sqrt(2.0), 1e-9);
        double step = std::atan2(b[1] - 5, b[0] - 5) - std::atan2(a[1] - 5, a[0] - 5);
        step -= 2 * pi * std::round(step / (2 * pi));
        steps.push_back(std::fabs(step));
    }
    const double whole = 4 * pi * 4;
    const double capPolygon = 4 * sphericalPolygonExcess(pi / 4, steps);
    const double expected = c.cap && c.rest ? whole : c.cap ? capPolygon : whole - capPolygon;
    EXPECT_LE(cover.area, expected * (1 + 1e-12));
    EXPECT_GE(cover.area, expected * cover.planeRatio * (1 - 1e-12));
    EXPECT_GT(cover.planeRatio, 0.99);
    // The polygon falls short of the cap of the circle itself, 2 pi R^2 (1 - cos theta),
    // by the sides' lunes only.
    const double cap = 2 * pi * 4 * (1 - std::cos(pi / 4));
    if (c.cap && !c.rest) {
        EXPECT_LT(capPolygon, cap);
        EXPECT_GT(capPolygon, 0.99 * cap);
    }
    for (const Facet& f : facets)
        for (const FacetCorner& corner : f) {
            if (!c.rest) {
                EXPECT_GT(corner.at[2], std::sqrt(2.0) - 1e-9);
            }
            if (!c.cap) {
                EXPECT_LT(corner.at[2], std::sqrt(2.0) + 1e-9);
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Parts, SphereRegionWindow,
                         ::testing::Values(SphereCase{"cap", 15, 1, 1, true, false},
                                           SphereCase{"rest", 16, 1, 1, false, true},
                                           SphereCase{"whole", 17, 2, 2, true, true}),
                         [](const ::testing::TestParamInfo<SphereCase>& info) { return std::string(info.param.name); });

// The whole sphere meshed twice from the panel, first at smoothing level 1 (no
// smoothing, no node removal) and then at level 4: the passes keep every node on the
// sphere, turn no facet inwards, leave a closed surface (V - E + F = 2) and, in Tria 3,
// raise the smallest corner angle of the facets, measured in space (in Quad 4 the
// smallest stands in a gap's element on the circle). The arrow cursor is back after each
// run. Quad 4 at level 1 once laid the gaps' elements over the kept mesh.
struct SmoothingCase {
    const char* name;
    int16_t shapeItem;
    bool angleRises;
};

void PrintTo(const SmoothingCase& c, std::ostream* out) { *out << c.name; }

class SphereSmoothingWindow : public SphereWindow, public ::testing::WithParamInterface<SmoothingCase> {
protected:
    int16_t savedLevel = meshSmoothingLevel;
    void TearDown() override {
        meshSmoothingLevel = savedLevel;
        SphereWindow::TearDown();
    }
};

double smallestCornerAngle(const std::vector<Facet>& facets) {
    double smallest = pi;
    for (const Facet& f : facets) {
        const size_t n = f.size();
        for (size_t k = 0; k < n; ++k) {
            const double* o = f[k].at;
            const double* a = f[(k + 1) % n].at;
            const double* b = f[(k + n - 1) % n].at;
            double u[3], v[3];
            for (int c = 0; c < 3; ++c) u[c] = a[c] - o[c], v[c] = b[c] - o[c];
            const double cosine = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) /
                                  (std::hypot(u[0], u[1], u[2]) * std::hypot(v[0], v[1], v[2]));
            smallest = std::min(smallest, std::acos(std::max(-1.0, std::min(1.0, cosine))));
        }
    }
    return smallest;
}

// The longest side of a facet against its shortest, the largest over the facets.
double largestSideRatio(const std::vector<Facet>& facets) {
    double largest = 1;
    for (const Facet& f : facets) {
        double longest = 0, shortest = 1e300;
        for (size_t k = 0; k < f.size(); ++k) {
            const double* a = f[k].at;
            const double* b = f[(k + 1) % f.size()].at;
            const double side = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
            longest = std::max(longest, side), shortest = std::min(shortest, side);
        }
        largest = std::max(largest, longest / shortest);
    }
    return largest;
}

TEST_P(SphereSmoothingWindow, ThePassesKeepTheNodesOnTheSphereAndRaiseTheSmallestAngle) {
    ReportRecorder reports;
    SurfacePrimitive* sphere = drawSphere();
    ASSERT_NE(sphere, nullptr);
    drawLatitudeCircle();
    const double centre[3] = {5, 5, 0};
    double angle[2] = {0, 0}, aspect[2] = {0, 0};
    const int16_t levels[2] = {1, 4};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run ? "level 4" : "level 1");
        meshSmoothingLevel = levels[run];
        const int32_t before = modelTables.surfaceMeshCount;
        WindowRef panel = openAndClickRegion(sphere, 17, 5, 5);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(clickDialogItem(panel, GetParam().shapeItem));
        pumpFor(30);
        showHandCursor();
        ASSERT_TRUE(isItemEnabled(panel, 1));
        ASSERT_TRUE(clickDialogItem(panel, 1));
        static int32_t awaited;
        awaited = before + 2;
        pumpUntil([] { return modelTables.surfaceMeshCount >= awaited; }, 5000);
        pumpFor(30);
        EXPECT_EQ(getShownCursor(), CursorSet[cursorArrow]);
        clickToolBarButton(toolZoomToFit);
        pumpFor(80);
        saveScreenshot(mainFrameWindow,
                       (std::string("primitive-region-sphere-smoothing-") + GetParam().name + (run ? "-level4" : "-level1")).c_str());
        ASSERT_EQ(modelTables.surfaceMeshCount, before + 2);
        const std::vector<Facet> facets = facetsOfMeshes(before);
        const Cover cover = coverOfFacets(facets, centre, 2);
        EXPECT_EQ(cover.offSphere, 0) << "every node within 1e-9 of the radius";
        EXPECT_EQ(cover.inward, 0) << "every facet faces out";
        EXPECT_EQ(cover.crowdedSides, 0);
        EXPECT_EQ(cover.euler, 2);
        EXPECT_LE(cover.area, 16 * pi * (1 + 1e-12));
        EXPECT_GE(cover.area, 16 * pi * cover.planeRatio * (1 - 1e-12));
        angle[run] = smallestCornerAngle(facets);
        aspect[run] = largestSideRatio(facets);
    }
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
    if (GetParam().angleRises) {
        EXPECT_GT(angle[1], angle[0]) << "level 1: " << angle[0] << ", level 4: " << angle[1];
    }
    // The worst facet stands on the circle, which the passes do not move.
    EXPECT_LE(aspect[1], aspect[0] * (1 + 1e-12)) << "level 1: " << aspect[0] << ", level 4: " << aspect[1];
}

INSTANTIATE_TEST_SUITE_P(Shapes, SphereSmoothingWindow,
                         ::testing::Values(SmoothingCase{"tria3", 2, true}, SmoothingCase{"quad4", 3, false}),
                         [](const ::testing::TestParamInfo<SmoothingCase>& info) { return std::string(info.param.name); });

// A square on a flat plane split by a "T": the bar across at y = 4 and the stem down
// from its middle, so four points join three curves each. Each of the three regions
// clicked with "Inside" meshes alone to its own area, and the meshes share the nodes of
// the curves between them.
struct TeeRegion {
    const char* name;
    double clickX, clickY;
    double low[2], high[2];
};

class TeeRegionWindow : public PrimitiveRegionWindow {
protected:
    SurfacePrimitive* drawPlane() {
        clickToolBarButton(toolSurface);
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Surface", "Flat Plane"));
        pumpFor(50);
        clickNear(1, 1);
        clickNear(9, 1);
        clickNear(9, 9);
        clickToolBarButton(toolSelectNode);
        EXPECT_EQ(modelTables.surfacePrimitiveCount, 1);
        if (modelTables.surfacePrimitiveCount != 1) return nullptr;
        SurfacePrimitive* plane = modelTables.surfacePrimitiveTable[0];
        EXPECT_EQ(plane->kind, primitiveFlatPlane);
        return plane;
    }
    void drawTeeInSquare() {
        const double path[][2][2] = {{{2, 2}, {4, 2}}, {{4, 2}, {6, 2}}, {{6, 2}, {6, 4}}, {{6, 4}, {6, 6}},
                                     {{6, 6}, {2, 6}}, {{2, 6}, {2, 4}}, {{2, 4}, {2, 2}}, {{2, 4}, {4, 4}},
                                     {{4, 4}, {6, 4}}, {{4, 4}, {4, 2}}};
        for (const auto& line : path) addLine(pointAt(line[0][0], line[0][1], 0), pointAt(line[1][0], line[1][1], 0));
    }
};

TEST_F(TeeRegionWindow, EachRegionOfATeeInASquareMeshesAloneAndSharesTheNodesOfItsSides) {
    ReportRecorder reports;
    SurfacePrimitive* plane = drawPlane();
    ASSERT_NE(plane, nullptr);
    drawTeeInSquare();
    const TeeRegion regions[] = {{"top", 3, 5, {2, 4}, {6, 6}},
                                 {"lower-left", 3, 3, {2, 2}, {4, 4}},
                                 {"lower-right", 5, 3, {4, 2}, {6, 4}}};
    WindowRef panel = nullptr;
    for (const TeeRegion& region : regions) {
        SCOPED_TRACE(region.name);
        const int32_t before = modelTables.surfaceMeshCount;
        if (!panel) {
            panel = openAndClickRegion(plane, 15, region.clickY, region.clickX);
            ASSERT_NE(panel, nullptr);
        } else {
            PixelPoint p = pixelOfModelPoint(region.clickX, region.clickY);
            clickInView(p.x, p.y);
            awaitPick(plane);
        }
        ASSERT_NO_FATAL_FAILURE(generateRegionMesh(panel, before));
        ASSERT_EQ(modelTables.surfaceMeshCount, before + 1);
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[before];
        double area = 0;
        int outside = 0;
        for (int32_t e = 0; e < mesh->elementCount; ++e) {
            const Element* element = mesh->elements[e];
            double twice = 0;
            for (int k = 0; k < element->nodeCount; ++k) {
                const double* a = element->nodes[k]->coordinates;
                const double* b = element->nodes[(k + 1) % element->nodeCount]->coordinates;
                twice += a[0] * b[1] - b[0] * a[1];
                if (a[0] < region.low[0] - 1e-9 || a[0] > region.high[0] + 1e-9 || a[1] < region.low[1] - 1e-9 ||
                    a[1] > region.high[1] + 1e-9 || std::fabs(a[2]) > 1e-9)
                    ++outside;
            }
            area += 0.5 * std::fabs(twice);
        }
        EXPECT_GT(mesh->elementCount, 0);
        EXPECT_NEAR(area, (region.high[0] - region.low[0]) * (region.high[1] - region.low[1]), 1e-9);
        EXPECT_EQ(outside, 0) << "every node within the region's rectangle";
    }
    clickToolBarButton(toolZoomToFit);
    pumpFor(80);
    saveScreenshot(mainFrameWindow, "primitive-region-plane-tee");
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
    ASSERT_EQ(modelTables.surfaceMeshCount, 3);
    // The nodes each mesh has on a line, between the given ends.
    auto nodesOn = [](int32_t m, int axis, double at, double from, double to) {
        std::set<const Node*> nodes;
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
        for (int32_t e = 0; e < mesh->elementCount; ++e)
            for (int k = 0; k < mesh->elements[e]->nodeCount; ++k) {
                const Node* n = mesh->elements[e]->nodes[k];
                const double along = n->coordinates[1 - axis];
                if (std::fabs(n->coordinates[axis] - at) < 1e-9 && along > from - 1e-9 && along < to + 1e-9) nodes.insert(n);
            }
        return nodes;
    };
    // The bar under the top region is the lower regions' top side; the stem their common side.
    std::set<const Node*> lower = nodesOn(1, 1, 4, 2, 4);
    const std::set<const Node*> right = nodesOn(2, 1, 4, 4, 6);
    lower.insert(right.begin(), right.end());
    EXPECT_GE(lower.size(), 3u);
    EXPECT_EQ(nodesOn(0, 1, 4, 2, 6), lower);
    EXPECT_GE(nodesOn(1, 0, 4, 2, 4).size(), 2u);
    EXPECT_EQ(nodesOn(1, 0, 4, 2, 4), nodesOn(2, 0, 4, 2, 4));
}

// "Outside" of the clicked top region meshes the plane less it (the square as a hole and
// the two lower regions), "All" the whole plane; no element covers what is left out. With
// a circle drawn from the tee's middle into the top region the circle is meshed on its
// own, "Outside" too, and the top region is the rectangle less the circle's polygon; a
// circle hanging below the square from the stem's foot is a second hole of the plane.
struct TeePartCase {
    const char* name;
    int16_t item;
    int circle;   // 0 none, 1 in the top region, 2 below the square
    int meshes;
    double area;   // the plane's, less the top rectangle when it is left out (the circle then meshed alone)
    bool topMeshed;
};

void PrintTo(const TeePartCase& c, std::ostream* out) { *out << c.name; }

class TeePartWindow : public TeeRegionWindow, public ::testing::WithParamInterface<TeePartCase> {};

TEST_P(TeePartWindow, MeshesThePartChosenAboutTheClickedRegion) {
    const TeePartCase& c = GetParam();
    ReportRecorder reports;
    SurfacePrimitive* plane = drawPlane();
    ASSERT_NE(plane, nullptr);
    drawTeeInSquare();
    // Into the top region from the tee's middle, or out of the square below from the stem's foot.
    const bool below = c.circle == 2;
    const double centre[2] = {4, below ? 1.6 : 4.8}, radius = below ? 0.4 : 0.8;
    Curve* circle = c.circle ? addCircle(centre, pointAt(4, below ? 2 : 4, 0)) : nullptr;
    WindowRef panel = openAndClickRegion(plane, c.item, 5, 3);
    ASSERT_NE(panel, nullptr);
    generate(panel, (std::string("primitive-region-plane-tee-") + c.name).c_str());
    pumpUntil([] { return modelTables.surfaceMeshCount >= GetParam().meshes; }, 5000);
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
    EXPECT_EQ(modelTables.surfaceMeshCount, c.meshes);
    // The circle's inscribed polygon, from its nodes, and its apothem.
    double polygon = 0, apothem = 0;
    if (circle) {
        ASSERT_GE(circle->nodeCount, 8);
        for (int16_t k = 0; k < circle->nodeCount; ++k) {
            const double* a = circle->nodes[k]->coordinates;
            const double* b = circle->nodes[(k + 1) % circle->nodeCount]->coordinates;
            polygon += 0.5 * (a[0] * b[1] - b[0] * a[1]);
        }
        polygon = std::fabs(polygon);
        const std::set<const Node*> distinct(circle->nodes, circle->nodes + circle->nodeCount);
        apothem = radius * std::cos(pi / static_cast<double>(distinct.size()));
    }
    double area = 0;
    int inTop = 0;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
        for (int32_t e = 0; e < mesh->elementCount; ++e) {
            const Element* element = mesh->elements[e];
            double twice = 0, middle[2] = {0, 0};
            for (int k = 0; k < element->nodeCount; ++k) {
                const double* a = element->nodes[k]->coordinates;
                const double* b = element->nodes[(k + 1) % element->nodeCount]->coordinates;
                twice += a[0] * b[1] - b[0] * a[1];
                middle[0] += a[0] / element->nodeCount, middle[1] += a[1] / element->nodeCount;
            }
            area += 0.5 * std::fabs(twice);
            const bool inDisc = circle && !below && std::hypot(middle[0] - centre[0], middle[1] - centre[1]) < apothem;
            if (middle[0] > 2 && middle[0] < 6 && middle[1] > 4 && middle[1] < 6 && !inDisc) ++inTop;
        }
    }
    EXPECT_NEAR(area, c.area + (c.circle == 1 && !c.topMeshed ? polygon : 0), 1e-9);
    if (c.topMeshed) {
        EXPECT_GT(inTop, 0);
    }
    else EXPECT_EQ(inTop, 0) << "no element in the clicked region";
}

INSTANTIATE_TEST_SUITE_P(Parts, TeePartWindow,
                         ::testing::Values(TeePartCase{"outside", 16, 0, 3, 64 - 8, false},
                                           TeePartCase{"all", 17, 0, 4, 64, true},
                                           TeePartCase{"outside_circle", 16, 1, 4, 64 - 8, false},
                                           TeePartCase{"all_circle", 17, 1, 5, 64, true},
                                           TeePartCase{"outside_circle_below", 16, 2, 4, 64 - 8, false},
                                           TeePartCase{"all_circle_below", 17, 2, 5, 64, true}),
                         [](const ::testing::TestParamInfo<TeePartCase>& info) { return std::string(info.param.name); });

// A spur from the square's left side ends in open space: the point it leaves joins three
// curve ends, yet the square still bounds one region, which "Inside" meshes whole.
TEST_F(TeeRegionWindow, ASpurEndingInsideLeavesTheSquareOneRegion) {
    ReportRecorder reports;
    SurfacePrimitive* plane = drawPlane();
    ASSERT_NE(plane, nullptr);
    const double path[][2][2] = {{{2, 2}, {6, 2}}, {{6, 2}, {6, 6}}, {{6, 6}, {2, 6}},
                                 {{2, 6}, {2, 4}}, {{2, 4}, {2, 2}}, {{2, 4}, {3, 4}}};
    for (const auto& line : path) addLine(pointAt(line[0][0], line[0][1], 0), pointAt(line[1][0], line[1][1], 0));
    WindowRef panel = openAndClickRegion(plane, 15, 3, 4);
    ASSERT_NE(panel, nullptr);
    generate(panel, "primitive-region-plane-spur");
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    const SurfaceMesh* mesh = modelTables.surfaceMeshTable[0];
    double area = 0;
    for (int32_t e = 0; e < mesh->elementCount; ++e) {
        const Element* element = mesh->elements[e];
        double twice = 0;
        for (int k = 0; k < element->nodeCount; ++k) {
            const double* a = element->nodes[k]->coordinates;
            const double* b = element->nodes[(k + 1) % element->nodeCount]->coordinates;
            twice += a[0] * b[1] - b[0] * a[1];
        }
        area += 0.5 * std::fabs(twice);
    }
    EXPECT_NEAR(area, 16, 1e-9);
}



// A circle drawn into a region from a point of its outline, its start and end on that
// point: the circle bounds a region of its own and is a hole of the region it lies in.
// Each region clicked and meshed "Inside" gives one mesh of its own area, the circle's
// inscribed polygon taken out of the region round it, and the two share the circle's nodes.
struct RoundRegion {
    const char* name;
    double clickX, clickY;
    double low[2], high[2];
    int disc;   // 1 the circle's inside only, -1 the rectangle less it, 0 the rectangle
};

class RoundRegionWindow : public TeeRegionWindow {
protected:
    // One mesh per region, in order, from clicks in the open panel.
    void meshEachRegion(SurfacePrimitive* plane, const Curve* circle, const double centre[2], double radius,
                        const std::vector<RoundRegion>& regions) {
        WindowRef panel = nullptr;
        for (const RoundRegion& region : regions) {
            SCOPED_TRACE(region.name);
            const int32_t before = modelTables.surfaceMeshCount;
            if (!panel) {
                panel = openAndClickRegion(plane, 15, region.clickY, region.clickX);
                ASSERT_NE(panel, nullptr);
            } else {
                PixelPoint p = pixelOfModelPoint(region.clickX, region.clickY);
                clickInView(p.x, p.y);
                awaitPick(plane);
            }
            ASSERT_NO_FATAL_FAILURE(generateRegionMesh(panel, before));
            ASSERT_EQ(modelTables.surfaceMeshCount, before + 1);
            // The circle's polygon: its nodes in curve order, inscribed in the circle.
            ASSERT_GE(circle->nodeCount, 8);
            double polygon = 0;
            for (int16_t k = 0; k < circle->nodeCount; ++k) {
                const double* a = circle->nodes[k]->coordinates;
                const double* b = circle->nodes[(k + 1) % circle->nodeCount]->coordinates;
                polygon += 0.5 * (a[0] * b[1] - b[0] * a[1]);
                EXPECT_NEAR(std::hypot(a[0] - centre[0], a[1] - centre[1]), radius, 1e-9);
            }
            polygon = std::fabs(polygon);
            const std::set<const Node*> distinct(circle->nodes, circle->nodes + circle->nodeCount);
            const double apothem = radius * std::cos(pi / static_cast<double>(distinct.size()));
            const SurfaceMesh* mesh = modelTables.surfaceMeshTable[before];
            double area = 0;
            int outside = 0;
            for (int32_t e = 0; e < mesh->elementCount; ++e) {
                const Element* element = mesh->elements[e];
                double twice = 0, middle[2] = {0, 0};
                for (int k = 0; k < element->nodeCount; ++k) {
                    const double* a = element->nodes[k]->coordinates;
                    const double* b = element->nodes[(k + 1) % element->nodeCount]->coordinates;
                    twice += a[0] * b[1] - b[0] * a[1];
                    middle[0] += a[0] / element->nodeCount, middle[1] += a[1] / element->nodeCount;
                    if (a[0] < region.low[0] - 1e-9 || a[0] > region.high[0] + 1e-9 || a[1] < region.low[1] - 1e-9 ||
                        a[1] > region.high[1] + 1e-9 || std::fabs(a[2]) > 1e-9)
                        ++outside;
                    if (region.disc == 1 && std::hypot(a[0] - centre[0], a[1] - centre[1]) > radius + 1e-9) ++outside;
                }
                // Outside the inscribed polygon a point is farther from the centre than its apothem.
                if (region.disc == -1 && std::hypot(middle[0] - centre[0], middle[1] - centre[1]) < apothem) ++outside;
                area += 0.5 * std::fabs(twice);
            }
            const double box = (region.high[0] - region.low[0]) * (region.high[1] - region.low[1]);
            EXPECT_GT(mesh->elementCount, 0);
            EXPECT_NEAR(area, region.disc == 1 ? polygon : region.disc == -1 ? box - polygon : box, 1e-9);
            EXPECT_EQ(outside, 0) << "every element within its region";
        }
    }
    static std::set<const Node*> nodesOf(int32_t m, const std::function<bool(const double*)>& on) {
        std::set<const Node*> nodes;
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
        for (int32_t e = 0; e < mesh->elementCount; ++e)
            for (int k = 0; k < mesh->elements[e]->nodeCount; ++k)
                if (on(mesh->elements[e]->nodes[k]->coordinates)) nodes.insert(mesh->elements[e]->nodes[k]);
        return nodes;
    }
};

// From the tee's middle point, where three curves end, into the top region: four meshes
// that share the nodes of the circle, the bar and the stem; after the fit the plane's
// square spans nine tenths of the view's height, centred.
TEST_F(RoundRegionWindow, ACircleFromTheTeesMiddleIsARegionOfItsOwnAndAHoleOfTheTopRegion) {
    ReportRecorder reports;
    SurfacePrimitive* plane = drawPlane();
    ASSERT_NE(plane, nullptr);
    drawTeeInSquare();
    const double centre[2] = {4, 4.8}, radius = 0.8;
    Curve* circle = addCircle(centre, pointAt(4, 4, 0));
    ASSERT_EQ(circle->endPoints[0], circle->endPoints[1]);
    meshEachRegion(plane, circle, centre, radius,
                   {{"disc", 4, 4.9, {3.2, 4}, {4.8, 5.6}, 1},
                    {"top less the disc", 2.6, 5.4, {2, 4}, {6, 6}, -1},
                    {"lower-left", 3, 3, {2, 2}, {4, 4}, 0},
                    {"lower-right", 5, 3, {4, 2}, {6, 4}, 0}});
    if (HasFatalFailure()) return;
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
    ASSERT_EQ(modelTables.surfaceMeshCount, 4);
    auto onCircle = [&](const double* p) { return std::fabs(std::hypot(p[0] - centre[0], p[1] - centre[1]) - radius) < 1e-9; };
    const std::set<const Node*> circleNodes(circle->nodes, circle->nodes + circle->nodeCount);
    EXPECT_EQ(nodesOf(0, onCircle), circleNodes);
    EXPECT_EQ(nodesOf(1, onCircle), circleNodes) << "the top region meshes round the circle on its nodes";
    auto onBar = [](const double* p) { return std::fabs(p[1] - 4) < 1e-9 && p[0] > 2 - 1e-9 && p[0] < 6 + 1e-9; };
    std::set<const Node*> lower = nodesOf(2, onBar);
    const std::set<const Node*> right = nodesOf(3, onBar);
    lower.insert(right.begin(), right.end());
    EXPECT_EQ(nodesOf(1, onBar), lower);
    auto onStem = [](const double* p) { return std::fabs(p[0] - 4) < 1e-9 && p[1] > 2 - 1e-9 && p[1] < 4 + 1e-9; };
    EXPECT_GE(nodesOf(2, onStem).size(), 2u);
    EXPECT_EQ(nodesOf(2, onStem), nodesOf(3, onStem));

    // Fit to window with the grid plane off: the model's box, the plane's square from
    // (1, 1) to (9, 9), takes nine tenths of the limiting side and stands in the middle.
    if (gridPlanes.planeShown[0]) clickToolBarButton(31);
    ASSERT_EQ(gridPlanes.planeShown[0], 0);
    clickToolBarButton(toolZoomToFit);
    pumpFor(80);
    const Picture picture = capture("primitive-region-plane-tee-circle.png");
    PixelRect r;
    getWindowContentRect(&r, currentViewWindow);
    const double w = r.right - r.left, h = r.bottom - r.top;
    const PixelPoint low = pixelOfModelPoint(1, 1), high = pixelOfModelPoint(9, 9);
    const double side = std::min(w, h) * 0.9;
    EXPECT_NEAR(high.x - low.x, side, 1.5);
    EXPECT_NEAR(low.y - high.y, side, 1.5);
    EXPECT_NEAR((low.x + high.x) / 2.0, (r.left + r.right) / 2.0, 1.5);
    EXPECT_NEAR((low.y + high.y) / 2.0, (r.top + r.bottom) / 2.0, 1.5);
    // The plane's outline is drawn there: along each of its sides the pixels beside the
    // expected line are not all the background.
    const ColorRef background = picture.at(r.left + 3, r.top + 3);
    int missing = 0;
    for (double t = 0.1; t < 0.95; t += 0.1) {
        const int32_t x = static_cast<int32_t>(low.x + t * (high.x - low.x));
        const int32_t y = static_cast<int32_t>(high.y + t * (low.y - high.y));
        const PixelPoint marks[] = {{x, low.y}, {x, high.y}, {low.x, y}, {high.x, y}};
        for (const PixelPoint& m : marks) {
            bool drawn = false;
            for (int d = -2; d <= 2; ++d)
                drawn = drawn || (m.x == low.x || m.x == high.x ? picture.at(m.x + d, m.y) : picture.at(m.x, m.y + d)) != background;
            missing += !drawn;
        }
    }
    EXPECT_EQ(missing, 0);
}

// From a point of a plain square's top side, where two lines meet: the square less the
// circle and the circle, two meshes sharing the circle's nodes.
TEST_F(RoundRegionWindow, ACircleFromAPointOfASquaresSideIsAHoleOfTheSquare) {
    ReportRecorder reports;
    SurfacePrimitive* plane = drawPlane();
    ASSERT_NE(plane, nullptr);
    const double path[][2][2] = {{{2, 2}, {6, 2}}, {{6, 2}, {6, 6}}, {{6, 6}, {4, 6}}, {{4, 6}, {2, 6}}, {{2, 6}, {2, 2}}};
    for (const auto& line : path) addLine(pointAt(line[0][0], line[0][1], 0), pointAt(line[1][0], line[1][1], 0));
    const double centre[2] = {4, 5.2}, radius = 0.8;
    Curve* circle = addCircle(centre, pointAt(4, 6, 0));
    meshEachRegion(plane, circle, centre, radius,
                   {{"square less the disc", 3, 3, {2, 2}, {6, 6}, -1}, {"disc", 4, 5.1, {3.2, 4.4}, {4.8, 6}, 1}});
    if (HasFatalFailure()) return;
    clickToolBarButton(toolZoomToFit);
    pumpFor(80);
    saveScreenshot(mainFrameWindow, "primitive-region-plane-square-circle");
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
    ASSERT_EQ(modelTables.surfaceMeshCount, 2);
    auto onCircle = [&](const double* p) { return std::fabs(std::hypot(p[0] - centre[0], p[1] - centre[1]) - radius) < 1e-9; };
    const std::set<const Node*> circleNodes(circle->nodes, circle->nodes + circle->nodeCount);
    EXPECT_EQ(nodesOf(0, onCircle), circleNodes);
    EXPECT_EQ(nodesOf(1, onCircle), circleNodes);
}

// Two circles from one point, side by side, are two regions of their own: each clicked
// meshes its own disc, to the polygon of its nodes, and both meshes hold the node of the
// point they share; "Outside" of the left one meshes the plane less it, the right disc
// alone and the plane about both.
TEST_F(RoundRegionWindow, TwoCirclesTouchingOnlyEachOtherAreTwoRegions) {
    ReportRecorder reports;
    SurfacePrimitive* plane = drawPlane();
    ASSERT_NE(plane, nullptr);
    ModelPoint* touch = pointAt(5, 5, 0);
    const double left[2] = {4, 5}, right[2] = {6, 5}, radius = 1;
    Curve* a = addCircle(left, touch);
    Curve* b = addCircle(right, touch);
    meshEachRegion(plane, a, left, radius, {{"left disc", 4, 5.1, {3, 4}, {5, 6}, 1}});
    if (HasFatalFailure()) return;
    meshEachRegion(plane, b, right, radius, {{"right disc", 6, 5.1, {5, 4}, {7, 6}, 1}});
    if (HasFatalFailure()) return;
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
    ASSERT_EQ(modelTables.surfaceMeshCount, 2);
    auto atTouch = [](const double* p) { return std::hypot(p[0] - 5, p[1] - 5) < 1e-9; };
    const std::set<const Node*> shared = nodesOf(0, atTouch);
    EXPECT_EQ(shared.size(), 1u);
    EXPECT_EQ(nodesOf(1, atTouch), shared);

    // "Outside" of the left disc: no element of the new meshes inside it, and together
    // they cover the plane's 64 less the left disc's polygon.
    auto polygonOf = [](const Curve* c) {
        double twice = 0;
        for (int16_t k = 0; k < c->nodeCount; ++k) {
            const double* p = c->nodes[k]->coordinates;
            const double* q = c->nodes[(k + 1) % c->nodeCount]->coordinates;
            twice += p[0] * q[1] - q[0] * p[1];
        }
        return std::fabs(twice) / 2;
    };
    WindowRef panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickDialogItem(panel, 16));
    pumpFor(30);
    clickNear(4, 5.1);
    awaitPick(plane);
    generate(panel, "primitive-region-plane-touching-circles");
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
    ASSERT_EQ(modelTables.surfaceMeshCount, 4);
    double area = 0;
    int inLeft = 0;
    for (int32_t m = 2; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
        for (int32_t e = 0; e < mesh->elementCount; ++e) {
            const Element* element = mesh->elements[e];
            double twice = 0, middle[2] = {0, 0};
            for (int k = 0; k < element->nodeCount; ++k) {
                const double* p = element->nodes[k]->coordinates;
                const double* q = element->nodes[(k + 1) % element->nodeCount]->coordinates;
                twice += p[0] * q[1] - q[0] * p[1];
                middle[0] += p[0] / element->nodeCount, middle[1] += p[1] / element->nodeCount;
            }
            area += std::fabs(twice) / 2;
            inLeft += std::hypot(middle[0] - left[0], middle[1] - left[1]) < radius * std::cos(pi / 8);
        }
    }
    EXPECT_NEAR(area, 64 - polygonOf(a), 1e-9);
    EXPECT_EQ(inLeft, 0);
}

// A sphere of radius 2 about (5, 5, 0) cut by the equator and by the meridians of
// longitude 0 and 90 degrees from pole to pole, every curve a quarter circle: where the
// meridians cross the equator four curves end. Each of the four regions, clicked where
// the view shows it ("Front" from above, "Back" from below), meshes alone: every node on
// the sphere and within its region, and, the region's sides being great circles, its
// facets cover the exact area (the octant pi R^2 / 2, the rest 3 pi R^2 / 2) less no more
// than the chord's shortfall. Meshes on either side of a curve share its nodes.
struct GlobeRegion {
    const char* name;
    const char* view;
    double longitude, latitude;   // of the click, degrees
    bool octant, north;
    double area;
};

class SphereGraphWindow : public SphereWindow {
protected:
    static constexpr double R = 2;
    static void pointOnGlobe(double longitude, double latitude, double* out) {
        const double a = longitude * pi / 180, b = latitude * pi / 180;
        out[0] = 5 + R * std::cos(b) * std::cos(a), out[1] = 5 + R * std::cos(b) * std::sin(a), out[2] = R * std::sin(b);
    }
    static ModelPoint* globePoint(double longitude, double latitude) {
        double p[3];
        pointOnGlobe(longitude, latitude, p);
        return pointAt(p[0], p[1], p[2]);
    }
    static void quarter(double lon0, double lat0, double lon1, double lat1, double lonMid, double latMid) {
        addThreePointArc(globePoint(lon0, lat0), globePoint(lonMid, latMid), globePoint(lon1, lat1));
    }
    static void drawMeridiansAndEquator() {
        for (int k = 0; k < 4; ++k) quarter(90.0 * k, 0, 90.0 * (k + 1), 0, 90.0 * k + 45, 0);
        for (double longitude : {0.0, 90.0}) {
            quarter(longitude, 90, longitude, 0, longitude, 45);
            quarter(longitude, 0, longitude, -90, longitude, -45);
        }
    }
    // The panel opened from the menu, its region form chosen after the other one (so that
    // the tool follows), and part radio 15.
    void openRegionModePanel(WindowRef* panel) {
        *panel = openPanel();
        ASSERT_NE(*panel, nullptr);
        for (int16_t item : {22, 21, 15}) {
            ASSERT_TRUE(clickDialogItem(*panel, item));
            pumpFor(30);
        }
    }
    // Two meridians from the north pole ending at longitudes `from` and `to` (under half a
    // turn apart) on a circle of the latitude that `drawCircle` draws: each of the south cap,
    // the northern wedge and the northern rest, clicked where the view shows it, meshes
    // alone under a watchdog: triangles only, every node on the sphere and in its region,
    // and the facets within their chord's reach of the spherical polygon of the boundary
    // nodes, which on the circle is worked out from the north pole side by side (the
    // meridians add no area to it) and for the cap is the sphere less that. The meshes
    // share the circle's nodes.
    void meshFacesOfCircleAndMeridians(const std::string& shot, double latitude, double from, double to,
                                       const std::function<void()>& drawCircle) {
        ReportRecorder reports;
        SurfacePrimitive* sphere = drawSphere();
        ASSERT_NE(sphere, nullptr);
        const double z = R * std::sin(latitude * pi / 180);
        drawCircle();
        if (HasFatalFailure()) return;
        for (double longitude : {from, to}) quarter(longitude, 90, longitude, latitude, longitude, (90 + latitude) / 2);
        struct Face {
            const char* name;
            const char* view;
            double longitude, latitude;   // of the click, degrees
            bool south, quarterOnly;
        };
        const double middle = (from + to) / 2, wedge = (to - from) * pi / 180;
        const Face faces[] = {{"south cap", "Back", 225, -45, true, false},
                              {"north quarter", "Front", middle, 45, false, true},
                              {"north rest", "Front", middle + 180, 45, false, false}};
        const double centre[3] = {5, 5, 0};
        // Within the wedge of the meridians (under half a turn wide): on the inner side of both.
        const double a0 = from * pi / 180, a1 = to * pi / 180;
        auto sides = [=](const double* p, double* s) {
            const double x = p[0] - 5, y = p[1] - 5;
            s[0] = std::cos(a0) * y - std::sin(a0) * x, s[1] = x * std::sin(a1) - y * std::cos(a1);
        };
        auto inQuarter = [&](const double* p) {
            double s[2];
            sides(p, s);
            return s[0] > -1e-9 && s[1] > -1e-9;
        };
        auto outOfQuarter = [&](const double* p) {
            double s[2];
            sides(p, s);
            return !(s[0] > 1e-9 && s[1] > 1e-9);
        };
        if (gridPlanes.planeShown[0]) clickToolBarButton(31);
        WindowRef panel = nullptr;
        for (const Face& face : faces) {
            SCOPED_TRACE(face.name);
            const int32_t before = modelTables.surfaceMeshCount;
            ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Get Preset View", menuHandleById(menuPresetView), face.view));
            pumpFor(50);
            clickToolBarButton(toolZoomToFit);
            pumpFor(80);
            if (!panel) {
                ASSERT_NO_FATAL_FAILURE(openRegionModePanel(&panel));
            }
            clickGlobe(face.longitude, face.latitude);
            awaitPick(sphere);
            {
                Watchdog watchdog(60, std::string("meshing the ") + face.name);
                ASSERT_NO_FATAL_FAILURE(generateRegionMesh(panel, before));
            }
            ASSERT_EQ(modelTables.surfaceMeshCount, before + 1);
            saveScreenshot(mainFrameWindow, ("primitive-region-sphere-" + shot + "-" + (face.south ? "south" : face.quarterOnly ? "quarter" : "north")).c_str());
            const std::vector<Facet> facets = facetsOfMeshes(before);
            const Cover cover = coverOfFacets(facets, centre, R);
            int notTriangles = 0, outside = 0;
            for (const Facet& f : facets) {
                notTriangles += f.size() != 3;
                for (const FacetCorner& corner : f) {
                    const double* p = corner.at;
                    outside += face.south ? p[2] > z + 1e-9 : p[2] < z - 1e-9 || !(face.quarterOnly ? inQuarter(p) : outOfQuarter(p));
                }
            }
            ASSERT_EQ(notTriangles, 0) << "Tria 3 gives triangles only";
            EXPECT_GT(cover.elements, 0);
            EXPECT_EQ(cover.offSphere, 0) << "every node within 1e-9 of the radius";
            EXPECT_EQ(cover.inward, 0) << "every facet faces out";
            EXPECT_EQ(cover.crowdedSides, 0);
            EXPECT_EQ(cover.euler, 1);
            EXPECT_EQ(outside, 0) << "every node within its region";
            std::vector<double> steps;
            for (const auto& [a, b] : cover.free) {
                if (std::fabs(a[2] - z) > 1e-9 || std::fabs(b[2] - z) > 1e-9) continue;
                double step = std::atan2(b[1] - 5, b[0] - 5) - std::atan2(a[1] - 5, a[0] - 5);
                step -= 2 * pi * std::round(step / (2 * pi));
                steps.push_back(std::fabs(step));
            }
            double turn = 0;
            for (double step : steps) turn += step;
            EXPECT_NEAR(turn, face.south ? 2 * pi : face.quarterOnly ? wedge : 2 * pi - wedge, 1e-9) << "the free sides on the circle";
            const double north = R * R * sphericalPolygonExcess((90 - latitude) * pi / 180, steps);
            const double area = face.south ? 4 * pi * R * R - north : north;
            EXPECT_LE(cover.area, area * (1 + 1e-12));
            EXPECT_GE(cover.area, area * cover.planeRatio * (1 - 1e-12));
            EXPECT_GT(cover.planeRatio, 0.98);
            // Against the closed form: the zone north of the circle over the wedge, wedge R^2
            // (1 - sin phi), and the cap south of it, 2 pi R^2 (1 + sin phi). Each step's chord
            // (a great circle) runs poleward of the circle up to latitude phi_m, tan phi_m =
            // tan phi / cos(step / 2), so the polygon falls short of the zone by at most the
            // band from phi to phi_m over the step, step R^2 (sin phi_m - sin phi).
            const double phi = latitude * pi / 180;
            double sliver = 0;
            for (double step : steps) sliver += step * R * R * (std::sin(std::atan(std::tan(phi) / std::cos(step / 2))) - std::sin(phi));
            EXPECT_LT(sliver, 0.01 * R * R);
            if (face.south) {
                const double cap = 2 * pi * R * R * (1 + std::sin(phi));
                EXPECT_GE(cover.area, cap * cover.planeRatio * (1 - 1e-12));
                EXPECT_LE(cover.area, (cap + sliver) * (1 + 1e-12));
            } else {
                const double zone = (face.quarterOnly ? wedge : 2 * pi - wedge) * R * R * (1 - std::sin(phi));
                EXPECT_LE(cover.area, zone * (1 + 1e-12));
                EXPECT_GE(cover.area, (zone - sliver) * cover.planeRatio * (1 - 1e-12));
            }
        }
        EXPECT_EQ(reports.notices(), std::vector<std::string>{});
        ASSERT_EQ(modelTables.surfaceMeshCount, 3);
        auto circleNodes = [&](int32_t m) {
            std::set<const Node*> nodes;
            const SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
            for (int32_t e = 0; e < mesh->elementCount; ++e)
                for (int k = 0; k < mesh->elements[e]->nodeCount; ++k)
                    if (std::fabs(mesh->elements[e]->nodes[k]->coordinates[2] - z) < 1e-9) nodes.insert(mesh->elements[e]->nodes[k]);
            return nodes;
        };
        std::set<const Node*> north = circleNodes(1);
        const std::set<const Node*> rest = circleNodes(2);
        north.insert(rest.begin(), rest.end());
        EXPECT_GE(north.size(), 8u);
        EXPECT_EQ(circleNodes(0), north);
    }
    // One closed circle of the latitude through longitudes 0, 120 and 240, from 0.
    static void addClosedLatitudeCircle(double latitude) {
        Curve* circle = createCurveRecord();
        circle->kind = curveThreePointCircle;
        ensurePickCapacity(3);
        for (int k = 0; k < 3; ++k) DrawingTool.pickedPoints[k] = globePoint(120.0 * k, latitude);
        evaluateCurveByKind(circle, 3);
        circle->standalone = 1;
        appendCurve(circle);
        ASSERT_EQ(circle->endPoints[0], circle->endPoints[1]) << "a closed circle";
        ASSERT_EQ(circle->endPoints[0], globePoint(0, latitude));
    }
    static void clickGlobe(double longitude, double latitude) {
        double p[3];
        pointOnGlobe(longitude, latitude, p);
        int32_t w[2];
        projectPointToWindow(p, w);
        clickInView(w[0], w[1]);
    }
};

TEST_F(SphereGraphWindow, EachRegionOfTwoMeridiansAndTheEquatorMeshesToItsArea) {
    ReportRecorder reports;
    SurfacePrimitive* sphere = drawSphere();
    ASSERT_NE(sphere, nullptr);
    drawMeridiansAndEquator();
    const GlobeRegion regions[] = {{"north octant", "Front", 45, 45, true, true, pi * R * R / 2},
                                   {"north rest", "Front", 225, 45, false, true, 3 * pi * R * R / 2},
                                   {"south octant", "Back", 45, -45, true, false, pi * R * R / 2},
                                   {"south rest", "Back", 225, -45, false, false, 3 * pi * R * R / 2}};
    const double centre[3] = {5, 5, 0};
    // Within the region: on its side of the equator, and within longitudes 0 to 90 or out of them.
    auto within = [](const GlobeRegion& g, const double* p) {
        if (g.north ? p[2] < -1e-9 : p[2] > 1e-9) return false;
        const bool inOctant = p[0] > 5 - 1e-9 && p[1] > 5 - 1e-9;
        const bool outOfOctant = !(p[0] > 5 + 1e-9 && p[1] > 5 + 1e-9);
        return g.octant ? inOctant : outOfOctant;
    };
    WindowRef panel = nullptr;
    std::string shownView = "Front";
    // The grid plane off, so that the fit takes the sphere alone.
    if (gridPlanes.planeShown[0]) clickToolBarButton(31);
    ASSERT_EQ(gridPlanes.planeShown[0], 0);
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Get Preset View", menuHandleById(menuPresetView), "Front"));
    pumpFor(50);
    clickToolBarButton(toolZoomToFit);
    pumpFor(80);
    for (const GlobeRegion& g : regions) {
        SCOPED_TRACE(g.name);
        const int32_t before = modelTables.surfaceMeshCount;
        if (shownView != g.view) {
            ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Get Preset View", menuHandleById(menuPresetView), g.view));
            pumpFor(50);
            clickToolBarButton(toolZoomToFit);
            pumpFor(80);
            shownView = g.view;
        }
        if (!panel) {
            ASSERT_NO_FATAL_FAILURE(openRegionModePanel(&panel));
        }
        clickGlobe(g.longitude, g.latitude);
        awaitPick(sphere);
        // The click stands on the region seen, not on the far side of the sphere.
        double clicked[3], aimed[3];
        SurfacePrimitive* kept = currentSurfacePrimitive;
        setCurrentSurfacePrimitive(sphere);
        mapCurrentPrimitivePoint(pickedPrimitiveParameter, clicked);
        setCurrentSurfacePrimitive(kept);
        pointOnGlobe(g.longitude, g.latitude, aimed);
        EXPECT_LT(std::hypot(clicked[0] - aimed[0], clicked[1] - aimed[1], clicked[2] - aimed[2]), 0.05);
        ASSERT_NO_FATAL_FAILURE(generateRegionMesh(panel, before));
        ASSERT_EQ(modelTables.surfaceMeshCount, before + 1);
        const std::vector<Facet> facets = facetsOfMeshes(before);
        const Cover cover = coverOfFacets(facets, centre, R);
        EXPECT_GT(cover.elements, 0);
        EXPECT_EQ(cover.offSphere, 0) << "every node within 1e-9 of the radius";
        EXPECT_EQ(cover.inward, 0) << "every facet faces out";
        EXPECT_EQ(cover.crowdedSides, 0);
        EXPECT_EQ(cover.euler, 1);
        EXPECT_LE(cover.area, g.area * (1 + 1e-12));
        EXPECT_GE(cover.area, g.area * cover.planeRatio * (1 - 1e-12));
        EXPECT_GT(cover.planeRatio, 0.98);
        int outside = 0;
        for (const Facet& f : facets)
            for (const FacetCorner& corner : f) outside += !within(g, corner.at);
        EXPECT_EQ(outside, 0) << "every node within its region";
    }
    saveScreenshot(mainFrameWindow, "primitive-region-sphere-meridians-equator");
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
    ASSERT_EQ(modelTables.surfaceMeshCount, 4);
    auto nodesOf = [](int32_t m, const std::function<bool(const double*)>& on) {
        std::set<const Node*> nodes;
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
        for (int32_t e = 0; e < mesh->elementCount; ++e)
            for (int k = 0; k < mesh->elements[e]->nodeCount; ++k)
                if (on(mesh->elements[e]->nodes[k]->coordinates)) nodes.insert(mesh->elements[e]->nodes[k]);
        return nodes;
    };
    auto onEquator = [](const double* p) { return std::fabs(p[2]) < 1e-9; };
    auto onOctantEquator = [](const double* p) { return std::fabs(p[2]) < 1e-9 && p[0] > 5 - 1e-9 && p[1] > 5 - 1e-9; };
    auto onMeridians = [](const double* p) {
        return (std::fabs(p[1] - 5) < 1e-9 && p[0] > 5 - 1e-9) || (std::fabs(p[0] - 5) < 1e-9 && p[1] > 5 - 1e-9);
    };
    // Meshes: 0 north octant, 1 north rest, 2 south octant, 3 south rest.
    EXPECT_GE(nodesOf(0, onOctantEquator).size(), 3u);
    EXPECT_EQ(nodesOf(0, onOctantEquator), nodesOf(2, onOctantEquator));
    EXPECT_GE(nodesOf(1, onEquator).size(), 5u);
    EXPECT_EQ(nodesOf(1, onEquator), nodesOf(3, onEquator));
    EXPECT_EQ(nodesOf(0, onMeridians), nodesOf(1, onMeridians));
    EXPECT_EQ(nodesOf(2, onMeridians), nodesOf(3, onMeridians));
}

// Three meridians from pole to pole, at longitudes 0, 160 and 175 degrees, meet at both
// poles, where every way out is a longitude: the lunes between them are the regions, each
// clicked from above meshing to its area 2 a R^2 for its angle a, every node on the sphere
// and between its meridians, and the meshes of neighbouring lunes share the meridian's
// nodes. The meridian of 160 degrees is in two, a short arc from the pole to latitude 80
// first, so that its first display point stands nearer the pole than the others'.
TEST_F(SphereGraphWindow, TheLunesOfThreeMeridiansMeetingAtThePolesMeshToTheirAreas) {
    ReportRecorder reports;
    SurfacePrimitive* sphere = drawSphere();
    ASSERT_NE(sphere, nullptr);
    quarter(0, 90, 0, -90, 0, 0);
    quarter(160, 90, 160, 80, 160, 85);
    quarter(160, 80, 160, -90, 160, -5);
    quarter(175, 90, 175, -90, 175, 0);
    struct Lune {
        const char* name;
        double click, from, to;   // longitudes, degrees
    };
    const Lune lunes[] = {{"0 to 160", 80, 0, 160}, {"160 to 175", 167.5, 160, 175}, {"175 to 360", 267, 175, 360}};
    const double centre[3] = {5, 5, 0};
    if (gridPlanes.planeShown[0]) clickToolBarButton(31);
    clickToolBarButton(toolZoomToFit);
    pumpFor(80);
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openRegionModePanel(&panel));
    for (const Lune& lune : lunes) {
        SCOPED_TRACE(lune.name);
        const int32_t before = modelTables.surfaceMeshCount;
        clickGlobe(lune.click, 45);
        awaitPick(sphere);
        ASSERT_NO_FATAL_FAILURE(generateRegionMesh(panel, before));
        ASSERT_EQ(modelTables.surfaceMeshCount, before + 1);
        const std::vector<Facet> facets = facetsOfMeshes(before);
        const Cover cover = coverOfFacets(facets, centre, R);
        const double area = 2 * (lune.to - lune.from) * pi / 180 * R * R;
        EXPECT_GT(cover.elements, 0);
        EXPECT_EQ(cover.offSphere, 0);
        EXPECT_EQ(cover.inward, 0);
        EXPECT_EQ(cover.crowdedSides, 0);
        EXPECT_EQ(cover.euler, 1);
        EXPECT_LE(cover.area, area * (1 + 1e-12));
        EXPECT_GE(cover.area, area * cover.planeRatio * (1 - 1e-12));
        EXPECT_GT(cover.planeRatio, 0.98);
        int outside = 0;
        for (const Facet& f : facets)
            for (const FacetCorner& corner : f) {
                const double x = corner.at[0] - 5, y = corner.at[1] - 5;
                if (std::hypot(x, y) < 1e-9) continue;
                double longitude = std::atan2(y, x) * 180 / pi;
                if (longitude < -1e-6) longitude += 360;
                if (lune.to == 360 && longitude < 1e-6) longitude = 360;
                outside += longitude < lune.from - 1e-6 || longitude > lune.to + 1e-6;
            }
        EXPECT_EQ(outside, 0) << "every node between its meridians";
    }
    saveScreenshot(mainFrameWindow, "primitive-region-sphere-three-meridians");
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
    ASSERT_EQ(modelTables.surfaceMeshCount, 3);
    auto meridianNodes = [](int32_t m, double longitude) {
        std::set<const Node*> nodes;
        const double a = longitude * pi / 180;
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
        for (int32_t e = 0; e < mesh->elementCount; ++e)
            for (int k = 0; k < mesh->elements[e]->nodeCount; ++k) {
                const double* p = mesh->elements[e]->nodes[k]->coordinates;
                // On the meridian's half plane: no distance off it, not behind the axis.
                if (std::fabs(-(p[0] - 5) * std::sin(a) + (p[1] - 5) * std::cos(a)) < 1e-9 &&
                    (p[0] - 5) * std::cos(a) + (p[1] - 5) * std::sin(a) > -1e-9)
                    nodes.insert(mesh->elements[e]->nodes[k]);
            }
        return nodes;
    };
    EXPECT_GE(meridianNodes(0, 160).size(), 5u);
    EXPECT_EQ(meridianNodes(0, 160), meridianNodes(1, 160));
    EXPECT_EQ(meridianNodes(1, 175), meridianNodes(2, 175));
    EXPECT_EQ(meridianNodes(2, 0), meridianNodes(0, 0));
}

// A circle of latitude 10 degrees in four quarters and two meridians from the north pole
// ending on it at longitudes 0 and 90: the south cap, whose boundary runs once round the
// axis clear of both poles, is a region of its own beside the two northern ones.
TEST_F(SphereGraphWindow, TheCapSouthOfACircleWithMeridiansEndingOnItIsARegion) {
    const double latitude = 10;
    meshFacesOfCircleAndMeridians("latitude-10", latitude, 0, 90, [&] {
        for (int k = 0; k < 4; ++k) quarter(90.0 * k, latitude, 90.0 * (k + 1), latitude, 90.0 * k + 45, latitude);
    });
}

// The meridians end on the circle away from its curves' ends: the circle is cut where they
// touch it as the region is clicked, so that the three regions close as before.
struct TouchedCircle {
    const char* name;
    int pieces;   // 0 one closed circle from longitude 0, else arcs of equal sweep from 0
    double from, to;
};

void PrintTo(const TouchedCircle& c, std::ostream* out) { *out << c.name; }

class TouchedCircleWindow : public SphereGraphWindow, public ::testing::WithParamInterface<TouchedCircle> {};

TEST_P(TouchedCircleWindow, TheMeridiansCutTheCircleWhereTheyTouchItAndEachRegionMeshesToItsArea) {
    const TouchedCircle& c = GetParam();
    const double latitude = 10;
    meshFacesOfCircleAndMeridians(std::string("touched-") + c.name, latitude, c.from, c.to, [&] {
        if (c.pieces == 0) {
            addClosedLatitudeCircle(latitude);
            return;
        }
        const double sweep = 360.0 / c.pieces;
        for (int k = 0; k < c.pieces; ++k)
            quarter(sweep * k, latitude, sweep * (k + 1), latitude, sweep * (k + 0.5), latitude);
    });
}

INSTANTIATE_TEST_SUITE_P(Circles, TouchedCircleWindow,
                         ::testing::Values(TouchedCircle{"closed_circle", 0, 45, 135},
                                           TouchedCircle{"halves_both_inside_one", 2, 45, 135},
                                           TouchedCircle{"quarters_one_at_an_end", 4, 0, 135}),
                         [](const ::testing::TestParamInfo<TouchedCircle>& info) { return std::string(info.param.name); });

// The cut made as the region is clicked is one change that Edit > Undo takes back: the
// circle is whole again, and the panel lets go of the region found among the cut pieces,
// so that Generate waits for a new click; that click cuts the circle again.
TEST_F(SphereGraphWindow, UndoAfterTheClickMakesTheTouchedCircleWholeAndTheRegionIsClickedAgain) {
    ReportRecorder reports;
    SurfacePrimitive* sphere = drawSphere();
    ASSERT_NE(sphere, nullptr);
    const double latitude = 10;
    ASSERT_NO_FATAL_FAILURE(addClosedLatitudeCircle(latitude));
    for (double longitude : {45.0, 135.0}) quarter(longitude, 90, longitude, latitude, longitude, 50);
    ASSERT_EQ(modelTables.curveCount, 3);
    if (gridPlanes.planeShown[0]) clickToolBarButton(31);
    clickToolBarButton(toolZoomToFit);
    pumpFor(80);
    WindowRef panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openRegionModePanel(&panel));
    auto closedCurves = [] {
        int closed = 0;
        for (int32_t i = 0; i < modelTables.curveCount; ++i)
            closed += modelTables.curveTable[i]->endPoints[0] == modelTables.curveTable[i]->endPoints[1];
        return closed;
    };
    clickGlobe(90, 45);
    awaitPick(sphere);
    EXPECT_EQ(modelTables.curveCount, 4) << "the circle in two arcs between the meridians' ends";
    EXPECT_EQ(closedCurves(), 0);
    EXPECT_TRUE(isItemEnabled(panel, 1));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    pumpFor(50);
    EXPECT_EQ(modelTables.curveCount, 3);
    EXPECT_EQ(closedCurves(), 1) << "the circle whole again";
    EXPECT_FALSE(isItemEnabled(panel, 1)) << "no region while none is clicked";
    clickGlobe(90, 45);
    awaitPick(sphere);
    EXPECT_EQ(modelTables.curveCount, 4);
    ASSERT_NO_FATAL_FAILURE(generateRegionMesh(panel, 0));
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    const Cover cover = coverOfFacets(facetsOfMeshes(0), std::array<double, 3>{5, 5, 0}.data(), R);
    // The wedge north of the circle, (pi / 2) R^2 (1 - sin 10 deg), less the chords' shortfall.
    const double zone = pi / 2 * R * R * (1 - std::sin(latitude * pi / 180));
    EXPECT_LE(cover.area, zone * (1 + 1e-12));
    EXPECT_GT(cover.area, 0.98 * zone);
    saveScreenshot(mainFrameWindow, "primitive-region-sphere-touched-circle-after-undo");
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
}

// The equator and a circle of angular radius a tangent to it from the south at longitude
// 45 degrees, in the middle of an equator quarter: two loops alone that touch, the
// equator round the axis, and for a > 45 the circle round the south pole too (at 45
// through it). Each of the three regions, clicked where the view shows it, meshes alone:
// every node on the sphere and in its region, the free sides running once round each
// loop that bounds it. The northern half covers 2 pi R^2 (the equator's nodes lie on its
// great circle); the cap and the crescent cover the spherical polygon of their boundary
// nodes, the cap polygon worked out about the circle's axis side by side, each within
// the facets' chord reach. The cap polygon is inscribed in the cap 2 pi R^2 (1 - cos a),
// short of it by less than a plane polygon of the same steps falls short of its circle.
// Where the crescent is narrower than the band the template loses along both its loops
// (at a = 80 it is 20 degrees wide at most, the band twice the 9 degree division on each
// side), the click on it is refused with the notice and leaves the model as it was.
// With the preset size 0.1 (about 2.9 degrees on the circle) the band leaves a few
// islands of template elements along the crescent's middle, some of them meeting at a
// node; the crescent meshes round every island as the other regions do.
// In Quad 4 every element is a quadrilateral, none with a corner within 0.05 of 0 or of
// pi, and every facet plane stands within the close reach, except in the cusps at the
// tangent point, where the crescent is too narrow for a quadrilateral to span it: the tip
// of each cusp is a triangle with no corner nearly straight.
enum class CrescentClick { none, meshed, refused };
struct CrescentCase {
    const char* name;
    double alpha;      // degrees
    int16_t shapeItem;
    CrescentClick crescent;
    double presetSize;   // 0: the automatic division
};

void PrintTo(const CrescentCase& c, std::ostream* out) { *out << c.name; }

class SphereCrescentWindow : public SphereGraphWindow, public ::testing::WithParamInterface<CrescentCase> {};

TEST_P(SphereCrescentWindow, EachRegionOfTheEquatorAndATangentCircleMeshesToItsArea) {
    const CrescentCase& c = GetParam();
    ReportRecorder reports;
    struct PresetSize {
        uint8_t applied = applyPresetSize;
        double size = averageElementSize;
        explicit PresetSize(double wanted) {
            if (wanted > 0) applyPresetSize = 1, averageElementSize = wanted;
        }
        ~PresetSize() { applyPresetSize = applied, averageElementSize = size; }
    } presetSize(c.presetSize);
    presetSizeWanted = c.presetSize > 0;
    SurfacePrimitive* sphere = drawSphere();
    ASSERT_NE(sphere, nullptr);
    for (int k = 0; k < 4; ++k) quarter(90.0 * k, 0, 90.0 * (k + 1), 0, 90.0 * k + 45, 0);
    // The circle about its centre direction, from the tangent point round and back.
    const double a = c.alpha * pi / 180, tangentLongitude = pi / 4;
    const double axis[3] = {std::cos(a) * std::cos(tangentLongitude), std::cos(a) * std::sin(tangentLongitude), -std::sin(a)};
    const double e1[3] = {std::sin(a) * std::cos(tangentLongitude), std::sin(a) * std::sin(tangentLongitude), std::cos(a)};
    const double e2[3] = {axis[1] * e1[2] - axis[2] * e1[1], axis[2] * e1[0] - axis[0] * e1[2], axis[0] * e1[1] - axis[1] * e1[0]};
    auto onCircle = [&](double turn) {
        double p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = (k < 2 ? 5 : 0) + R * (std::cos(a) * axis[k] + std::sin(a) * (std::cos(turn) * e1[k] + std::sin(turn) * e2[k]));
        return pointAt(p[0], p[1], p[2]);
    };
    addThreePointArc(onCircle(0), onCircle(pi / 2), onCircle(pi));
    addThreePointArc(onCircle(pi), onCircle(3 * pi / 2), onCircle(0));
    const double centre[3] = {5, 5, 0};
    // The cosine of a point's angle from the circle's centre, and its turn about it.
    auto fromAxis = [&](const double* p) { return ((p[0] - 5) * axis[0] + (p[1] - 5) * axis[1] + p[2] * axis[2]) / R; };
    auto turnAbout = [&](const double* p) {
        double along1 = 0, along2 = 0;
        for (int k = 0; k < 3; ++k) along1 += (p[k] - centre[k]) * e1[k], along2 += (p[k] - centre[k]) * e2[k];
        return std::atan2(along2, along1);
    };
    enum Kind { cap, north, crescent };
    struct Region {
        const char* name;
        Kind kind;
        const char* view;
        double longitude, latitude;   // of the click, degrees
    };
    // Across the meridian opposite the tangent point the crescent runs from the equator
    // to the circle's far point, at latitude 2a - 180 once the circle passes the pole.
    std::vector<Region> regions = {{"cap", cap, "Back", 45, -c.alpha}, {"north", north, "Front", 225, 45}};
    if (c.crescent != CrescentClick::none)
        regions.push_back({"crescent", crescent, "Back", 225, (std::max(2 * c.alpha, 90.0) - 180) / 2});
    if (gridPlanes.planeShown[0]) clickToolBarButton(31);
    WindowRef panel = nullptr;
    for (const Region& region : regions) {
        SCOPED_TRACE(region.name);
        const int32_t before = modelTables.surfaceMeshCount;
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Get Preset View", menuHandleById(menuPresetView), region.view));
        pumpFor(50);
        clickToolBarButton(toolZoomToFit);
        pumpFor(80);
        if (!panel) {
            ASSERT_NO_FATAL_FAILURE(openRegionModePanel(&panel));
            ASSERT_TRUE(clickDialogItem(panel, c.shapeItem));
            pumpFor(30);
        }
        clickGlobe(region.longitude, region.latitude);
        awaitPick(sphere);
        if (region.kind == crescent && c.crescent == CrescentClick::refused) {
            const int32_t nodes = modelTables.nodeCount, curves = modelTables.curveCount;
            std::vector<int32_t> divisions;
            for (int32_t k = 0; k < curves; ++k) divisions.push_back(modelTables.curveTable[k]->nodeCount);
            static ReportRecorder* noticed;
            noticed = &reports;
            ASSERT_TRUE(clickDialogItem(panel, 1));
            EXPECT_TRUE(pumpUntil([] { return !noticed->notices().empty(); }, 20000));
            pumpFor(30);
            EXPECT_EQ(reports.notices(), std::vector<std::string>{"Curve division is too coarse for mesh generation.  "
                                                                  "Increase the number of division on the curve and try again."});
            EXPECT_EQ(modelTables.surfaceMeshCount, before);
            EXPECT_EQ(modelTables.nodeCount, nodes);
            ASSERT_EQ(modelTables.curveCount, curves);
            for (int32_t k = 0; k < curves; ++k) EXPECT_EQ(modelTables.curveTable[k]->nodeCount, divisions[(size_t)k]) << k;
            saveScreenshot(mainFrameWindow, (std::string("primitive-region-sphere-tangent-") + c.name + "-refused").c_str());
            return;
        }
        {
            Watchdog watchdog(60, std::string("meshing the ") + region.name);
            ASSERT_NO_FATAL_FAILURE(generateRegionMesh(panel, before));
        }
        saveScreenshot(mainFrameWindow, (std::string("primitive-region-sphere-tangent-") + c.name + "-" + region.name).c_str());
        ASSERT_EQ(modelTables.surfaceMeshCount, before + 1);
        const std::vector<Facet> facets = facetsOfMeshes(before);
        const Cover cover = coverOfFacets(facets, centre, R);
        EXPECT_GT(cover.elements, 0);
        EXPECT_EQ(cover.offSphere, 0) << "every node within 1e-9 of the radius";
        EXPECT_EQ(cover.inward, 0) << "every facet faces out";
        EXPECT_EQ(cover.crowdedSides, 0);
        int outside = 0;
        for (const Facet& f : facets)
            for (const FacetCorner& corner : f) {
                const double* p = corner.at;
                const bool inCircle = fromAxis(p) > std::cos(a) - 1e-9, outOfCircle = fromAxis(p) < std::cos(a) + 1e-9;
                outside += region.kind == cap ? !inCircle : region.kind == north ? p[2] < -1e-9 : p[2] > 1e-9 || !outOfCircle;
            }
        EXPECT_EQ(outside, 0) << "every node in its region";
        // The free sides: on the equator, steps of longitude; on the circle, steps about its axis.
        double equatorTurn = 0, circleTurn = 0;
        std::vector<double> steps;
        for (const auto& [p, q] : cover.free) {
            if (std::fabs(p[2]) < 1e-9 && std::fabs(q[2]) < 1e-9) {
                double step = std::atan2(q[1] - 5, q[0] - 5) - std::atan2(p[1] - 5, p[0] - 5);
                step -= 2 * pi * std::round(step / (2 * pi));
                equatorTurn += std::fabs(step);
            } else if (std::fabs(fromAxis(p) - std::cos(a)) < 1e-9 && std::fabs(fromAxis(q) - std::cos(a)) < 1e-9) {
                double step = turnAbout(q) - turnAbout(p);
                step -= 2 * pi * std::round(step / (2 * pi));
                steps.push_back(std::fabs(step));
                circleTurn += std::fabs(step);
            }
        }
        EXPECT_NEAR(equatorTurn, region.kind == cap ? 0 : 2 * pi, 1e-9) << "the free sides on the equator";
        EXPECT_NEAR(circleTurn, region.kind == north ? 0 : 2 * pi, 1e-9) << "the free sides on the circle";
        const double inscribed = R * R * sphericalPolygonExcess(a, steps);
        const double area = region.kind == north ? 2 * pi * R * R : region.kind == cap ? inscribed : 2 * pi * R * R - inscribed;
        EXPECT_LE(cover.area, area * (1 + 1e-12));
        EXPECT_GE(cover.area, area * cover.planeRatio * (1 - 1e-12));
        if (c.shapeItem == 3) {
            // The zone about the tangent point where the crescent is narrower than a third of
            // the circle's step: the width at an angle d from the point is d^2 / (2 tan a) to
            // the first order.
            const double tangent[3] = {5 + R * std::cos(tangentLongitude), 5 + R * std::sin(tangentLongitude), 0};
            const double step = steps.empty() ? 0 : *std::max_element(steps.begin(), steps.end());
            const double cusp = std::sqrt(2 * std::tan(a) * step / 3);
            auto nearCusp = [&](const Facet& f) {
                for (const FacetCorner& k : f) {
                    double cosine = 0;
                    for (int d = 0; d < 3; ++d) cosine += (k.at[d] - centre[d]) * (tangent[d] - centre[d]) / (R * R);
                    if (std::acos(std::clamp(cosine, -1.0, 1.0)) < cusp) return true;
                }
                return false;
            };
            std::vector<Facet> away, atCusp;
            for (const Facet& f : facets) (region.kind == crescent && nearCusp(f) ? atCusp : away).push_back(f);
            // Each horn of the crescent is rungs of quadrilaterals across it from a triangle at
            // the tip, of the tangent point and its next node on either loop; where the rungs
            // meet the rest of the mesh an odd gap may close with one more triangle.
            auto isTangent = [&](const FacetCorner& k) {
                return std::hypot(k.at[0] - tangent[0], k.at[1] - tangent[1], k.at[2] - tangent[2]) < 1e-9;
            };
            std::vector<const Facet*> tipTriangles, otherTriangles;
            for (const Facet& f : region.kind == crescent ? facets : std::vector<Facet>{}) {
                const bool atTangent = std::any_of(f.begin(), f.end(), isTangent);
                if (f.size() == 4) {
                    EXPECT_FALSE(atTangent) << "a quadrilateral at the tip";
                    continue;
                }
                ASSERT_EQ(f.size(), 3u);
                for (int k = 0; k < 3; ++k)
                    EXPECT_LT(cornerAngleBetween(f[k].at, f[(k + 1) % 3].at, f[(k + 2) % 3].at), pi - 0.05);
                (atTangent ? tipTriangles : otherTriangles).push_back(&f);
            }
            EXPECT_EQ(tipTriangles.size(), region.kind == crescent ? 2u : 0u) << "a cusp on either side of the tangent point";
            EXPECT_LE(otherTriangles.size(), tipTriangles.size());
            for (const Facet* tip : tipTriangles) {
                int onEquator = 0, onCircle = 0;
                for (const FacetCorner& k : *tip) {
                    onEquator += std::fabs(k.at[2]) < 1e-9;
                    onCircle += std::fabs(fromAxis(k.at) - std::cos(a)) < 1e-9;
                }
                EXPECT_EQ(onEquator, 2) << "the tip and the next equator node";
                EXPECT_EQ(onCircle, 2) << "the tip and the next circle node";
            }
            const QuadFigures q = quadFiguresOf(away), z = quadFiguresOf(atCusp);
            EXPECT_EQ(z.unacceptable, 0) << "where the crescent is narrow, corners from " << z.smallestCorner << " to " << z.largestCorner;
            EXPECT_EQ(q.unacceptable, 0) << "corners from " << q.smallestCorner << " to " << q.largestCorner;
        }
        EXPECT_GT(cover.planeRatio, 0.98);
        if (region.kind != north) {
            const double closedCap = 2 * pi * R * R * (1 - std::cos(a));
            const double widest = steps.empty() ? 0 : *std::max_element(steps.begin(), steps.end());
            EXPECT_LT(inscribed, closedCap);
            EXPECT_GT(inscribed, closedCap * (1 - widest * widest / 6));
        }
    }
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Angles, SphereCrescentWindow,
                         ::testing::Values(CrescentCase{"alpha_30", 30, 2, CrescentClick::meshed, 0},
                                           CrescentCase{"alpha_45_quad4", 45, 3, CrescentClick::meshed, 0},
                                           CrescentCase{"alpha_60", 60, 2, CrescentClick::meshed, 0},
                                           CrescentCase{"alpha_80", 80, 2, CrescentClick::refused, 0},
                                           CrescentCase{"alpha_80_fine", 80, 2, CrescentClick::meshed, 0.1},
                                           CrescentCase{"alpha_80_fine_quad4", 80, 3, CrescentClick::meshed, 0.1}),
                         [](const ::testing::TestParamInfo<CrescentCase>& info) { return std::string(info.param.name); });

// The front half of the tube from y = 3 to 5 with a "T" in it: the bar a half circle at
// y = 4 across it, the stem along the tube's top (z = 1) from the bar's middle up to the
// top side. Unrolled the patch is pi by 2: the region below the bar pi R by 1, the two
// above it pi R / 2 by 1 each. Each clicked meshes alone within it, and the meshes share
// the nodes of the bar and the stem.
struct TubeRegion {
    const char* name;
    double clickX, clickY;
    double xLow, xHigh, yLow, yHigh;
    double area;
};

TEST_F(PrimitiveRegionWindow, EachRegionOfATeeOnATubePatchMeshesToItsUnrolledArea) {
    ReportRecorder reports;
    SurfacePrimitive* cylinder = drawCylinder();
    ASSERT_NE(cylinder, nullptr);
    const double s = std::sqrt(0.5);
    ModelPoint* a = pointAt(4, 3, 0);
    ModelPoint* b = pointAt(2, 3, 0);
    ModelPoint* c = pointAt(2, 5, 0);
    ModelPoint* d = pointAt(4, 5, 0);
    ModelPoint* e = pointAt(2, 4, 0);
    ModelPoint* f = pointAt(4, 4, 0);
    ModelPoint* barTop = pointAt(3, 4, 1);
    ModelPoint* sideTop = pointAt(3, 5, 1);
    addThreePointArc(a, pointAt(3, 3, 1), b);
    addLine(b, e);
    addLine(e, c);
    addThreePointArc(c, pointAt(3 - s, 5, s), sideTop);
    addThreePointArc(sideTop, pointAt(3 + s, 5, s), d);
    addLine(d, f);
    addLine(f, a);
    addThreePointArc(f, pointAt(3 + s, 4, s), barTop);
    addThreePointArc(barTop, pointAt(3 - s, 4, s), e);
    addLine(barTop, sideTop);
    const TubeRegion regions[] = {{"below the bar", 3, 3.5, 2, 4, 3, 4, pi},
                                  {"right of the stem", 3.5, 4.5, 3, 4, 4, 5, pi / 2},
                                  {"left of the stem", 2.5, 4.5, 2, 3, 4, 5, pi / 2}};
    WindowRef panel = nullptr;
    for (const TubeRegion& r : regions) {
        SCOPED_TRACE(r.name);
        const int32_t before = modelTables.surfaceMeshCount;
        if (!panel) {
            panel = openAndClickRegion(cylinder, 15, r.clickY, r.clickX);
            ASSERT_NE(panel, nullptr);
        } else {
            clickNear(r.clickX, r.clickY);
            awaitPick(cylinder);
        }
        ASSERT_NO_FATAL_FAILURE(generateRegionMesh(panel, before));
        ASSERT_EQ(modelTables.surfaceMeshCount, before + 1);
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[before];
        const TubeCover cover = coverOf(cylinder, {mesh});
        EXPECT_NEAR(cover.area, r.area, 1e-9);
        EXPECT_EQ(cover.euler, 1);
        int outside = 0;
        for (int32_t k = 0; k < mesh->elementCount; ++k)
            for (int32_t n = 0; n < mesh->elements[k]->nodeCount; ++n) {
                const double* p = mesh->elements[k]->nodes[n]->coordinates;
                outside += p[0] < r.xLow - 1e-9 || p[0] > r.xHigh + 1e-9 || p[1] < r.yLow - 1e-9 || p[1] > r.yHigh + 1e-9 ||
                           p[2] < -1e-9;
            }
        EXPECT_EQ(outside, 0) << "every node within its region";
    }
    clickToolBarButton(toolZoomToFit);
    pumpFor(80);
    saveScreenshot(mainFrameWindow, "primitive-region-cylinder-tee");
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
    ASSERT_EQ(modelTables.surfaceMeshCount, 3);
    auto nodesOf = [](int32_t m, const std::function<bool(const double*)>& on) {
        std::set<const Node*> nodes;
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
        for (int32_t k = 0; k < mesh->elementCount; ++k)
            for (int n = 0; n < mesh->elements[k]->nodeCount; ++n)
                if (on(mesh->elements[k]->nodes[n]->coordinates)) nodes.insert(mesh->elements[k]->nodes[n]);
        return nodes;
    };
    auto onBar = [](const double* p) { return std::fabs(p[1] - 4) < 1e-9; };
    auto onStem = [](const double* p) { return std::fabs(p[0] - 3) < 1e-9 && std::fabs(p[2] - 1) < 1e-9; };
    std::set<const Node*> above = nodesOf(1, onBar);
    const std::set<const Node*> left = nodesOf(2, onBar);
    above.insert(left.begin(), left.end());
    EXPECT_GE(above.size(), 3u);
    EXPECT_EQ(nodesOf(0, onBar), above);
    EXPECT_GE(nodesOf(1, onStem).size(), 2u);
    EXPECT_EQ(nodesOf(1, onStem), nodesOf(2, onStem));
}

}  // namespace
