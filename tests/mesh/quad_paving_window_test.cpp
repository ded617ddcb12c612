// Paving in the running program: Mesh > Auto Mesh (Surface) over the plate with a round
// hole, "Advancing front (paving)" and "Quad 4" or "Quad 8" clicked, the plate's region
// clicked and Generate pressed: quadrilaterals only, closing on the outline, drawn along
// their sides; Undo takes the mesh away, and saving and reopening keep it.
#include <gtest/gtest.h>

#include "model/model_change_record.h"
#include "model/model_file_commands.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/input_simulation.h"
#include "platform/window_system.h"
#include "mesh/auto_meshing.h"
#include "mesh/curve_division.h"
#include "mesh/mesh_menus.h"
#include "mesh/mesh_regions.h"
#include "mesh/quad_paver.h"
#include "mesh/region_mesh_records.h"
#include "tests/graphics/view_fixture.h"
#include "tests/mesh/region_tool_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

constexpr double pi = 3.141592653589793;
constexpr int16_t itemGenerate = 1, itemQuad4 = 3, itemQuad8 = 5, itemPaving = 13, itemSubdivision = 14;

// The plate 10 x 6 less the 24-gon of radius 1 its hole is divided into.
const double plateArea = 60 - 12 * std::sin(2 * pi / 24);

// A pixel near the place that differs from the picture before.
bool changedNear(const Picture& before, const Picture& after, PixelPoint p) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (before.at(p.x + dx, p.y + dy) != after.at(p.x + dx, p.y + dy)) return true;
    return false;
}

// Every side of two elements at least 8 pixels long (the corners, every other node of a
// Quad 8) is drawn where its projected middle falls; returns how many were looked at.
int expectInnerSidesDrawn(const SurfaceMesh* surface, const Picture& before, const Picture& after) {
    std::map<std::pair<const Node*, const Node*>, int> uses;
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        const Element* element = surface->elements[e];
        const int step = element->nodeCount == 8 ? 2 : 1;
        for (int k = 0; k < element->nodeCount; k += step) {
            const Node* a = element->nodes[k];
            const Node* b = element->nodes[(k + step) % element->nodeCount];
            ++uses[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
        }
    }
    int sides = 0, drawn = 0;
    for (const auto& [side, count] : uses) {
        const Node* a = side.first;
        const Node* b = side.second;
        if (count != 2) continue;
        PixelPoint pa = pixelOf(a->coordinates[0], a->coordinates[1]), pb = pixelOf(b->coordinates[0], b->coordinates[1]);
        if (std::hypot(pa.x - pb.x, pa.y - pb.y) < 8) continue;
        ++sides;
        drawn += changedNear(before, after, PixelPoint{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2});
    }
    EXPECT_EQ(drawn, sides);
    return sides;
}

class QuadPavingWindow : public RegionTool {
protected:
    void TearDown() override {
        autoMeshChoice().algorithm = autoMeshByPaving;
        ElementOrder = 1;
        applyPresetSize = 0;
        averageElementSize = 1.0;
        pavingRun().frontSmoothing = 1;
        RegionTool::TearDown();
    }
    // The plate's region clicked and Generate pressed with the shape item given.
    static void paveThePlate(int16_t shapeItem) { paveTheRegionAt(shapeItem, 2, 1.5); }
    // The region holding the point clicked and paved with the shape item given.
    static void paveTheRegionAt(int16_t shapeItem, double x, double y) {
        WindowRef panel = activeMeshPanel;
        ASSERT_TRUE(clickDialogItem(panel, itemPaving));
        ASSERT_TRUE(clickDialogItem(panel, shapeItem));
        EXPECT_EQ(autoMeshChoice().algorithm, autoMeshByPaving);
        PixelPoint inside = pixelOf(x, y);
        clickInView(inside.x, inside.y);
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(clickDialogItem(panel, itemGenerate));
        bool meshed = pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000);
        for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
        ASSERT_TRUE(meshed);
    }
    // Quadrilaterals of the node count, counter-clockwise, convex, over the plate's area
    // (the corners and mid-side nodes in order for Quad 8), no corner further off square
    // than the degrees given.
    static void expectPavedPlate(const SurfaceMesh* surface, int32_t nodes, double offSquare) {
        expectConvexQuadrilateralsOver(surface, nodes, plateArea, offSquare);
    }
    static void plateRoundAHole(int k) {
        using regionmodel::line;
        line(-3, -3, 3, -3, 18 * k), line(3, -3, 3, 3, 18 * k), line(3, 3, -3, 3, 18 * k), line(-3, 3, -3, -3, 18 * k);
        regionmodel::circle(0, 0, 1, 16 * k);
    }
    static void paveThePlateRoundARoundHole(int16_t shape, const char* picture) {
        // Quad 8 paves on every other boundary node: twice the divisions, the same rows.
        void (*build)() = shape == itemQuad4 ? +[] { plateRoundAHole(1); } : +[] { plateRoundAHole(2); };
        openRegionToolOn(build, 2);
        if (HasFatalFailure()) return;
        pavingRun().frontSmoothing = 1;
        Picture before = windowPicture(currentViewWindow);
        paveTheRegionAt(shape, 2, 2);
        if (HasFatalFailure()) return;
        EXPECT_GT(pavingRun().wedgesMade, 0);
        // With the front smoothing switched on: the wedges' row ends were squared and the
        // front's other free nodes smoothed between the rows.
        EXPECT_GT(pavingRun().frontNodesSmoothed, 0);
        expectConvexQuadrilateralsOver(modelTables.surfaceMeshTable[0], shape == itemQuad4 ? 4 : 8,
                                       shape == itemQuad4 ? 36 - 8 * std::sin(pi / 8) : 36 - 16 * std::sin(pi / 16));
        redrawGraphicView(0, true, true);
        pumpFor(100);
        Picture after = capture(picture);
        EXPECT_GT(expectInnerSidesDrawn(modelTables.surfaceMeshTable[0], before, after), 20);
    }
    // A 4 x 4 square divided 8 along its foot and 4 along its other sides, paved from
    // the menu: convex quadrilaterals only over the area 16.
    static void paveTheSquareOfUnequalSides(int16_t shape, const char* picture) {
        // Quad 8 paves on every other boundary node: twice the divisions.
        void (*build)() = shape == itemQuad4 ? +[] {
            using regionmodel::line;
            line(0, 0, 4, 0, 8), line(4, 0, 4, 4, 4), line(4, 4, 0, 4, 4), line(0, 4, 0, 0, 4);
        } : +[] {
            using regionmodel::line;
            line(0, 0, 4, 0, 16), line(4, 0, 4, 4, 8), line(4, 4, 0, 4, 8), line(0, 4, 0, 0, 8);
        };
        openRegionToolOn(build, 1);
        if (HasFatalFailure()) return;
        paveTheRegionAt(shape, 2, 2);
        if (HasFatalFailure()) return;
        // Two rows grade the foot's eight edges to four: the template's sharpest corner is
        // acos(3/5) (sides 2 and 5/4 across 1 by 3/4 up), 36.87 degrees off square.
        EXPECT_EQ(pavingRun().transitionUnitsMade, 2);
        const double offSquare = 90 - std::acos(0.6) * 180 / pi;
        expectConvexQuadrilateralsOver(modelTables.surfaceMeshTable[0], shape == itemQuad4 ? 4 : 8, 16, offSquare + 1e-9);
        redrawGraphicView(0, true, true);
        pumpFor(100);
        capture(picture);
    }
    static void expectConvexQuadrilateralsOver(const SurfaceMesh* surface, int32_t nodes, double wantedArea,
                                               double offSquare = 90) {
        double area = 0, worst = 0;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            const Element* element = surface->elements[e];
            ASSERT_EQ(element->nodeCount, nodes);
            int step = nodes == 8 ? 2 : 1;
            for (int k = 0; k < nodes; k += step) {
                const double* p = element->nodes[(k + nodes - step) % nodes]->coordinates;
                const double* o = element->nodes[k]->coordinates;
                const double* q = element->nodes[(k + step) % nodes]->coordinates;
                EXPECT_GT((o[0] - p[0]) * (q[1] - o[1]) - (o[1] - p[1]) * (q[0] - o[0]), 0) << "element " << e;
                double u[2] = {p[0] - o[0], p[1] - o[1]}, v[2] = {q[0] - o[0], q[1] - o[1]};
                double corner = std::acos((u[0] * v[0] + u[1] * v[1]) / (std::hypot(u[0], u[1]) * std::hypot(v[0], v[1])));
                worst = std::max(worst, std::fabs(corner * 180 / pi - 90));
            }
            for (int k = 0; k < nodes; ++k) {
                const double* a = element->nodes[k]->coordinates;
                const double* b = element->nodes[(k + 1) % nodes]->coordinates;
                area += (a[0] * b[1] - b[0] * a[1]) / 2;
            }
        }
        EXPECT_NEAR(area, wantedArea, 1e-9 * wantedArea);
        EXPECT_LE(worst, offSquare + 1e-9);
    }
};


TEST_F(QuadPavingWindow, ThePlateIsPavedInQuad4DrawnAlongItsSidesUndoneSavedAndReopened) {
    openRegionToolOnPlateWithHole();
    if (HasFatalFailure()) return;
    WindowRef panel = activeMeshPanel;
    // Every label shows whole, "Quad 8" and the algorithm choice too; paving is the default.
    for (int16_t item : {2, 3, 4, 5, 8, 13, 14}) EXPECT_TRUE(controlHoldsItsLabel(getDialogItem(panel, item))) << item;
    EXPECT_TRUE(isCheckBoxChecked(panel, itemPaving));
    EXPECT_FALSE(isCheckBoxChecked(panel, itemSubdivision));
    Picture before = windowPicture(currentViewWindow);

    paveThePlate(itemQuad4);
    if (HasFatalFailure()) return;
    SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    // Where rows met at obtuse corners, the corners were brought back within 45 degrees.
    expectPavedPlate(surface, 4, 45);
    int32_t elements = surface->elementCount;
    EXPECT_GT(elements, 50);
    redrawGraphicView(0, true, true);
    pumpFor(100);
    Picture after = capture("quad-paving-plate-quad4.png");
    saveScreenshot(mainFrameWindow, "quad-paving-plate-quad4-window");
    // The sides inside the plate (those of two elements; the outline was drawn before) are
    // drawn where their projected middles fall.
    EXPECT_GT(expectInnerSidesDrawn(surface, before, after), 50);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 0; }, 3000));
    paveThePlate(itemQuad4);
    if (HasFatalFailure()) return;
    EXPECT_EQ(modelTables.surfaceMeshTable[0]->elementCount, elements);

    std::string path = testSettingsFolder() + "/paved-plate.mtr";
    ASSERT_TRUE(saveModelToPath(path.c_str()));
    leaveCurrentCommand(commandQuit);
    forgetModelChange();
    ASSERT_TRUE(readModelFile(path.c_str()));
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(modelTables.surfaceMeshTable[0]->elementCount, elements);
    expectPavedPlate(modelTables.surfaceMeshTable[0], 4, 45);
}

TEST_F(QuadPavingWindow, ThePlateIsPavedInQuad8) {
    openRegionToolOnPlateWithHole();
    if (HasFatalFailure()) return;
    paveThePlate(itemQuad8);
    if (HasFatalFailure()) return;
    // Coarser, four quads stay up to 46 degrees off square, within the paver's 65.
    expectPavedPlate(modelTables.surfaceMeshTable[0], 8, 65);
    redrawGraphicView(0, true, true);
    pumpFor(100);
    capture("quad-paving-plate-quad8.png");
}

// A trapezoid widening at 20 degrees from a side of 2, clicked and paved in Quad 4: the
// sharp corner its second row meets is closed, and the quadrilaterals stay convex over
// its area, 6 (2 + 6 tan 10 degrees).
TEST_F(QuadPavingWindow, TheSharpCornerOfAWideningRowIsClosed) {
    openRegionToolOn([] {
        using regionmodel::line;
        const double h = 6 * std::tan(10 * pi / 180);
        line(0, -1, 6, -1 - h, 6), line(6, -1 - h, 6, 1 + h, 4), line(6, 1 + h, 0, 1, 6), line(0, 1, 0, -1, 2);
    }, 1);
    if (HasFatalFailure()) return;
    paveTheRegionAt(itemQuad4, 3, 0.2);
    if (HasFatalFailure()) return;
    EXPECT_GT(pavingRun().sharpCornersClosed, 0);
    expectConvexQuadrilateralsOver(modelTables.surfaceMeshTable[0], 4, 6 * (2 + 6 * std::tan(10 * pi / 180)));
    redrawGraphicView(0, true, true);
    pumpFor(100);
    capture("quad-paving-trapezoid-sharp-corner.png");
}

// A wedge of 20 degrees, its long sides 6 divided into 6 and the short side into 2: the
// quad in the sharp corner has three boundary corners and neither neighbour may give it a
// node, so the patch round its inner node is filled again; the mesh still closes on the
// outline in convex quadrilaterals over the wedge's area 18 sin 20 degrees.
TEST_F(QuadPavingWindow, TheSharpBoundaryCornersPatchIsFilledAgain) {
    const double t = 20 * pi / 180;
    openRegionToolOn([] {
        using regionmodel::line;
        const double t = 20 * pi / 180;
        line(0, 0, 6, 0, 6), line(6, 0, 6 * std::cos(t), 6 * std::sin(t), 2), line(6 * std::cos(t), 6 * std::sin(t), 0, 0, 6);
    }, 1);
    if (HasFatalFailure()) return;
    paveTheRegionAt(itemQuad4, 4, 0.5);
    if (HasFatalFailure()) return;
    EXPECT_GT(pavingRun().cornerPatchesRemeshed, 0);
    expectConvexQuadrilateralsOver(modelTables.surfaceMeshTable[0], 4, 18 * std::sin(t));
    redrawGraphicView(0, true, true);
    pumpFor(100);
    capture("quad-paving-wedge-corner-patch.png");
}

// An L of arms 2 wide (area 20), its sides divided at 0.25: once the rows have narrowed
// the arms, each arm's end is a notch of two right corners that one quadrilateral closes,
// again and again along the arm; the mesh still closes on the outline in convex
// quadrilaterals.
TEST_F(QuadPavingWindow, TheNarrowedArmsOfAnLCloseNotchByNotch) {
    openRegionToolOn([] {
        using regionmodel::line;
        line(0, 0, 6, 0, 24), line(6, 0, 6, 2, 8), line(6, 2, 2, 2, 16), line(2, 2, 2, 6, 16), line(2, 6, 0, 6, 8), line(0, 6, 0, 0, 24);
    }, 1);
    if (HasFatalFailure()) return;
    paveTheRegionAt(itemQuad4, 1, 1);
    if (HasFatalFailure()) return;
    EXPECT_GT(pavingRun().localQuadCount, 0);
    expectConvexQuadrilateralsOver(modelTables.surfaceMeshTable[0], 4, 20);
    redrawGraphicView(0, true, true);
    pumpFor(100);
    capture("quad-paving-l-shape-notches.png");
}

// A 4 x 4 square divided 8 along its foot and 4 along its other sides, paved from the
// menu: two rows grade towards the fine side, no triangle in Quad 4 or Quad 8, only
// convex quadrilaterals over the area 16.
// The grading towards the square's fine side once left a node of two flat quads there,
// which the mesh's repair cut into four triangles.
TEST_F(QuadPavingWindow, ASquareOfUnequalOppositeSidesPavesInQuad4) {
    paveTheSquareOfUnequalSides(itemQuad4, "quad-paving-unequal-sides-quad4.png");
}

TEST_F(QuadPavingWindow, ASquareOfUnequalOppositeSidesPavesInQuad8) {
    paveTheSquareOfUnequalSides(itemQuad8, "quad-paving-unequal-sides-quad8.png");
}

// Between the rows, a T of stem 2 wide (area 12, sides divided at 0.5): its narrowing
// stem leaves pairs of sharp corners in a row and wedges of two corners about a flat one,
// each closed at once; the mesh closes on its outline in convex quadrilaterals.
TEST_F(QuadPavingWindow, CornerPairsAndWedgesOfANarrowingStemCloseBetweenRows) {
    openRegionToolOn([] {
        using regionmodel::line;
        line(0, 0, 6, 0, 12), line(6, 0, 6, 1, 2), line(6, 1, 4, 1, 4), line(4, 1, 4, 4, 6), line(4, 4, 2, 4, 4),
            line(2, 4, 2, 1, 6), line(2, 1, 0, 1, 4), line(0, 1, 0, 0, 2);
    }, 1);
    if (HasFatalFailure()) return;
    paveTheRegionAt(itemQuad4, 3, 0.5);
    if (HasFatalFailure()) return;
    EXPECT_GT(pavingRun().cornerPairsClosed, 0);
    EXPECT_GT(pavingRun().wedgesClosed, 0);
    expectConvexQuadrilateralsOver(modelTables.surfaceMeshTable[0], 4, 12);
    redrawGraphicView(0, true, true);
    pumpFor(100);
    capture("quad-paving-t-corner-pairs-and-wedges.png");
}

// A diamond 6 x 3 (area 9, sides of 6 divisions) whose corners of 2 atan 0.5 are too
// sharp for a first row: the local operations cut off its sharp corners of fixed nodes,
// and the mesh closes on its outline in convex quadrilaterals.
TEST_F(QuadPavingWindow, TheSharpFixedCornersOfADiamondAreCutOff) {
    openRegionToolOn([] {
        using regionmodel::line;
        line(0, 0, 3, -1.5, 6), line(3, -1.5, 6, 0, 6), line(6, 0, 3, 1.5, 6), line(3, 1.5, 0, 0, 6);
    }, 1);
    if (HasFatalFailure()) return;
    paveTheRegionAt(itemQuad4, 3, 0);
    if (HasFatalFailure()) return;
    EXPECT_GT(pavingRun().fixedCornersCut, 0);
    expectConvexQuadrilateralsOver(modelTables.surfaceMeshTable[0], 4, 9);
    redrawGraphicView(0, true, true);
    pumpFor(100);
    capture("quad-paving-diamond-fixed-corners.png");
}

// A pentagon through (0, 0), (4, 0), (5, 3), (2, 5), (-1, 3) (area 21, sides of 8 and 6
// divisions): where the rows meet, free nodes of three elements are left in pairs, and
// the clean-up mends them (side by side: four quadrilaterals to two; opposite: merged);
// the mesh closes on its outline in convex quadrilaterals.
TEST_F(QuadPavingWindow, PairsOfThreeElementNodesAreMendedByTheCleanUp) {
    openRegionToolOn([] {
        using regionmodel::line;
        line(0, 0, 4, 0, 8), line(4, 0, 5, 3, 6), line(5, 3, 2, 5, 6), line(2, 5, -1, 3, 6), line(-1, 3, 0, 0, 6);
    }, 1);
    if (HasFatalFailure()) return;
    // The pairs are left by unsmoothed rows: the front smoothing squares them away.
    pavingRun().frontSmoothing = 0;
    paveTheRegionAt(itemQuad4, 2, 2);
    if (HasFatalFailure()) return;
    EXPECT_GT(pavingRun().valencePairsRepaired, 0);
    expectConvexQuadrilateralsOver(modelTables.surfaceMeshTable[0], 4, 21);
    redrawGraphicView(0, true, true);
    pumpFor(100);
    capture("quad-paving-pentagon-valence-pairs.png");
}

// A 4 x 4 square of undivided sides, "Apply preset element size" ticked and 0.5 typed in
// the size box: the sides are divided into 8 and the paver lays the 64 squares of side
// 0.5, one row a ring and the last ring closed at once by its template.
TEST_F(QuadPavingWindow, ThePresetSizePavesAnUndividedSquareInSquaresOfThatSide) {
    openRegionToolOn([] {
        using regionmodel::line;
        line(0, 0, 4, 0, 0), line(4, 0, 4, 4, 0), line(4, 4, 0, 4, 0), line(0, 4, 0, 0, 0);
    }, 1);
    if (HasFatalFailure()) return;
    WindowRef panel = activeMeshPanel;
    constexpr int16_t itemPresetSize = 9, itemSize = 11;
    ASSERT_TRUE(clickDialogItem(panel, itemPresetSize));
    ASSERT_TRUE(pumpProgramUntil([] { return isWindowEnabled(getDialogItem(activeMeshPanel, 11)); }, 2000));
    setDialogItemText(panel, itemSize, "0.5");
    ASSERT_TRUE(clickDialogItem(panel, itemPaving));
    ASSERT_TRUE(clickDialogItem(panel, itemQuad4));
    PixelPoint inside = pixelOf(1.3, 2.2);
    clickInView(inside.x, inside.y);
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(clickDialogItem(panel, itemGenerate));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
    const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    ASSERT_EQ(surface->elementCount, 64);
    // Three rows; the unit square of eight nodes they leave is closed at once by its template.
    EXPECT_EQ(pavingRun().rowCount, 3);
    EXPECT_EQ(pavingRun().loopsClosed, 1);
    for (int32_t e = 0; e < surface->elementCount; ++e)
        for (int k = 0; k < 4; ++k) {
            const double* a = surface->elements[e]->nodes[k]->coordinates;
            const double* b = surface->elements[e]->nodes[(k + 1) % 4]->coordinates;
            EXPECT_NEAR(std::hypot(b[0] - a[0], b[1] - a[1]), 0.5, 1e-9) << "element " << e;
        }
    redrawGraphicView(0, true, true);
    pumpFor(100);
    capture("quad-paving-preset-size.png");
}

// At ElementOrder 4 each element carries its facet grid: (n + 1)^2 points and 2n^2
// triangles for Quad 4 (n = 4) and Quad 8 (n = 8), (n + 1)(n + 2)/2 and n^2 for Tria 6
// (n = 8); the points on a side two elements share are one record, and the Quad 4 facets
// cover the plate exactly.
TEST_F(QuadPavingWindow, EachShapeCarriesItsFacetGridAtTheElementOrder) {
    openRegionToolOnPlateWithHole();
    if (HasFatalFailure()) return;
    ElementOrder = 4;
    struct FacetCase {
        int16_t item;
        int32_t nodes, points, facets;
    };
    const FacetCase cases[] = {{itemQuad4, 4, 25, 32}, {4, 6, 45, 64}, {itemQuad8, 8, 81, 128}};
    for (const FacetCase& c : cases) {
        paveThePlate(c.item);
        if (HasFatalFailure()) return;
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
        std::map<const SeedPoint*, int> holders;
        double facetArea = 0;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            const Element* element = surface->elements[e];
            ASSERT_EQ(element->nodeCount, c.nodes);
            ASSERT_EQ(element->triangleCount, c.facets) << c.nodes;
            std::set<const SeedPoint*> own(element->triangles, element->triangles + 3 * element->triangleCount);
            EXPECT_EQ(static_cast<int32_t>(own.size()), c.points) << c.nodes;
            for (const SeedPoint* p : own) ++holders[p];
            for (int32_t t = 0; t < element->triangleCount; ++t) {
                const double* a = element->triangles[3 * t]->coordinates;
                const double* b = element->triangles[3 * t + 1]->coordinates;
                const double* d = element->triangles[3 * t + 2]->coordinates;
                double twice = (b[0] - a[0]) * (d[1] - a[1]) - (b[1] - a[1]) * (d[0] - a[0]);
                EXPECT_GT(twice, 0) << c.nodes << ": a facet turned over";
                facetArea += twice / 2;
            }
            // The corners' points are the nodes'.
            for (int32_t k = 0; k < element->nodeCount; ++k) {
                bool found = false;
                for (const SeedPoint* p : own) found = found || p->node == element->nodes[k];
                EXPECT_TRUE(found) << c.nodes << ": node " << k << " has no facet point";
            }
        }
        int shared = 0;
        for (const auto& [point, count] : holders) shared += count > 1;
        EXPECT_GT(shared, surface->elementCount) << c.nodes;
        EXPECT_EQ(surface->facetPointCount, static_cast<int32_t>(holders.size())) << c.nodes;
        if (c.nodes == 4) EXPECT_NEAR(facetArea, plateArea, 1e-9 * plateArea);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 0; }, 3000));
    }
}


// A strip 10.5 long, 13 divisions along its slanting foot against 25 along its head, drawn
// as four lines, clicked and paved in Quad 4: it once reported success with two triangles
// among its quadrilaterals. Now no notice, and only convex quadrilaterals over the
// trapezoid's area 10.5 (2.3 + 1.3) / 2.
TEST_F(QuadPavingWindow, ASteeplyGradedStripPavesInQuadrilateralsOnly) {
    openRegionToolOn([] {
        using regionmodel::line;
        line(0, 0, 10.5, 1, 13), line(10.5, 1, 10.5, 2.3, 2), line(10.5, 2.3, 0, 2.3, 25), line(0, 2.3, 0, 0, 2);
    }, 1);
    if (HasFatalFailure()) return;
    paveTheRegionAt(itemQuad4, 5, 1.5);
    if (HasFatalFailure()) return;
    expectConvexQuadrilateralsOver(modelTables.surfaceMeshTable[0], 4, 10.5 * (2.3 + 1.3) / 2);
    redrawGraphicView(0, true, true);
    pumpFor(100);
    capture("quad-paving-graded-strip.png");
}

// A trapezoid divided six along its foot against one and two along its long far sides,
// which the paver's repairs cannot fill with quadrilaterals alone: Generate says
// "Automatic triangulation failed!" and makes no mesh, where it once reported a mesh with
// triangles in it.
TEST_F(QuadPavingWindow, ARegionQuadrilateralsCannotFillFailsWithItsNotice) {
    static constexpr double a = 2.1400355920069347, b = -0.56477780616512518, c = 2.6497595169091652, d = 0.68981442416256589;
    openRegionToolOn([] {
        using regionmodel::line;
        line(0, 0, a, b, 6), line(a, b, a, c, 1), line(a, c, 0, d, 2), line(0, d, 0, 0, 3);
    }, 1);
    if (HasFatalFailure()) return;
    WindowRef panel = activeMeshPanel;
    ASSERT_TRUE(clickDialogItem(panel, itemPaving));
    ASSERT_TRUE(clickDialogItem(panel, itemQuad4));
    PixelPoint inside = pixelOf(1, 0.5);
    clickInView(inside.x, inside.y);
    static AnsweredMessageBoxes* boxes = nullptr;
    AnsweredMessageBoxes answered;
    boxes = &answered;
    ASSERT_TRUE(clickDialogItem(panel, itemGenerate));
    ASSERT_TRUE(pumpProgramUntil([] { return !boxes->boxes().empty(); }, 5000));
    EXPECT_EQ(answered.boxes()[0].text, "Automatic triangulation failed!");
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    redrawGraphicView(0, true, true);
    pumpFor(100);
    capture("quad-paving-unfillable-region-refused.png");
}

}  // namespace

// A 6 x 6 plate, sides in 18, round a hole of radius 1 in 16 (twice those for Quad 8):
// the rows round the hole grow with every step out, and the fitting puts wedges into them;
// the mesh closes on the outline in convex quadrilaterals over 36 less the hole's polygon,
// 8 sin(pi / 8) (16 sin(pi / 16) for Quad 8, its mid-side nodes on the circle too).
TEST_F(QuadPavingWindow, RowsGrowingRoundAHoleTakeWedgesInQuad4) {
    paveThePlateRoundARoundHole(itemQuad4, "quad-paving-hole-wedges-quad4.png");
}

TEST_F(QuadPavingWindow, RowsGrowingRoundAHoleTakeWedgesInQuad8) {
    paveThePlateRoundARoundHole(itemQuad8, "quad-paving-hole-wedges-quad8.png");
}

// From the menu: two 6 x 6 squares joined by a neck 2 long and 1 wide are cut at the neck
// between rows; the mesh closes on its outline in convex quadrilaterals over the area 74.
TEST_F(QuadPavingWindow, ADumbbellIsCutAtItsNeck) {
    openRegionToolOn([] {
        using regionmodel::line;
        line(0, 0, 6, 0, 12), line(6, 0, 6, 2.5, 5), line(6, 2.5, 8, 2.5, 4), line(8, 2.5, 8, 0, 5), line(8, 0, 14, 0, 12),
            line(14, 0, 14, 6, 12), line(14, 6, 8, 6, 12), line(8, 6, 8, 3.5, 5), line(8, 3.5, 6, 3.5, 4), line(6, 3.5, 6, 6, 5),
            line(6, 6, 0, 6, 12), line(0, 6, 0, 0, 12);
    }, 1);
    if (HasFatalFailure()) return;
    paveTheRegionAt(itemQuad4, 3, 3);
    if (HasFatalFailure()) return;
    EXPECT_GT(pavingRun().necksSplit, 0);
    expectConvexQuadrilateralsOver(modelTables.surfaceMeshTable[0], 4, 74);
    redrawGraphicView(0, true, true);
    pumpFor(100);
    capture("quad-paving-dumbbell-neck.png");
}

// A 34 degree wedge (area 32 sin 0.6) loses a corner under 45 degrees between cycles.
TEST_F(QuadPavingWindow, AWedgesCornerUnder45DegreesIsClosedBetweenCycles) {
    openRegionToolOn([] {
        using regionmodel::line;
        const double x = 8 * std::cos(0.6), y = 8 * std::sin(0.6);
        line(0, 0, 8, 0, 16), line(8, 0, x, y, 6), line(x, y, 0, 0, 16);
    }, 1);
    if (HasFatalFailure()) return;
    paveTheRegionAt(itemQuad4, 5, 1.5);
    if (HasFatalFailure()) return;
    EXPECT_GT(pavingRun().strictCornersClosed, 0);
    expectConvexQuadrilateralsOver(modelTables.surfaceMeshTable[0], 4, 32 * std::sin(0.6));
    redrawGraphicView(0, true, true);
    pumpFor(100);
    capture("quad-paving-wedge-strict-corner.png");
}

// The trapezoid of the widening row drawn with its Quad 4 divisions (6, 4, 6, 2) and paved
// in Quad 8: 9 element sides round it cannot close in quadrilaterals, so the panel offers
// a compatible division; made, the trapezoid paves in convex eight-node quadrilaterals over
// its area 6 (2 + 6 tan 10 degrees), every inner side's middle node at its midpoint.
TEST_F(QuadPavingWindow, Quad8OffersACompatibleDivisionAndPavesTheTrapezoid) {
    const double h = 6 * std::tan(10 * pi / 180);
    openRegionToolOn([] {
        using regionmodel::line;
        const double h = 6 * std::tan(10 * pi / 180);
        line(0, -1, 6, -1 - h, 6), line(6, -1 - h, 6, 1 + h, 4), line(6, 1 + h, 0, 1, 6), line(0, 1, 0, -1, 2);
    }, 1);
    if (HasFatalFailure()) return;
    WindowRef panel = activeMeshPanel;
    ASSERT_TRUE(clickDialogItem(panel, itemPaving));
    ASSERT_TRUE(clickDialogItem(panel, itemQuad8));
    PixelPoint inside = pixelOf(3, 0.2);
    clickInView(inside.x, inside.y);
    AnsweredMessageBoxes boxes;
    {
        ModalDialogAnswer makeCompatible(1);
        ASSERT_TRUE(clickDialogItem(panel, itemGenerate));
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
        ASSERT_EQ(makeCompatible.numbers(), std::vector<uint16_t>{423});
        EXPECT_NE(makeCompatible.texts().find("multiple of 4"), std::string::npos) << makeCompatible.texts();
    }
    for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
    const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    expectConvexQuadrilateralsOver(surface, 8, 6 * (2 + h));
    std::map<std::pair<const Node*, const Node*>, int> uses;
    for (int32_t e = 0; e < surface->elementCount; ++e)
        for (int k = 0; k < 8; k += 2) {
            const Node* a = surface->elements[e]->nodes[k];
            const Node* b = surface->elements[e]->nodes[(k + 2) % 8];
            ++uses[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
        }
    int inner = 0;
    for (int32_t e = 0; e < surface->elementCount; ++e)
        for (int k = 0; k < 8; k += 2) {
            const Node* a = surface->elements[e]->nodes[k];
            const Node* m = surface->elements[e]->nodes[k + 1];
            const Node* b = surface->elements[e]->nodes[(k + 2) % 8];
            if (uses[a < b ? std::make_pair(a, b) : std::make_pair(b, a)] != 2) continue;
            ++inner;
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(m->coordinates[c], 0.5 * (a->coordinates[c] + b->coordinates[c]), 1e-12);
        }
    EXPECT_GT(inner, 0);
    redrawGraphicView(0, true, true);
    pumpFor(100);
    capture("quad-paving-trapezoid-quad8.png");
}

// A thin tapering strip, 15 divisions along its foot against 4 along its head, clicked and
// paved in Quad 4: the rows from the long sides run into quadrilaterals laid before them,
// which are taken back and the gap paved again. The mesh closes on the outline in convex
// quadrilaterals over the trapezoid's area a (c - b + d) / 2, and as every quadrilateral
// has four sides and each of the 22 boundary segments is one of them, V - E + F = 1 gives
// F = V - 22 / 2 - 1.
TEST_F(QuadPavingWindow, RowsThatRunIntoEarlierQuadrilateralsTakeThemBack) {
    static constexpr double a = 5.5801371129501165, b = -0.43360722768959559, c = 0.13678487749902357, d = 0.56710184399380281;
    openRegionToolOn([] {
        using regionmodel::line;
        line(0, 0, a, b, 15), line(a, b, a, c, 1), line(a, c, 0, d, 4), line(0, d, 0, 0, 2);
    }, 1);
    if (HasFatalFailure()) return;
    paveTheRegionAt(itemQuad4, 1, 0.25);
    if (HasFatalFailure()) return;
    EXPECT_GT(pavingRun().overlapsRepaired, 0);
    const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    expectConvexQuadrilateralsOver(surface, 4, a * (c - b + d) / 2);
    std::set<const Node*> nodes;
    for (int32_t e = 0; e < surface->elementCount; ++e)
        for (int32_t k = 0; k < 4; ++k) nodes.insert(surface->elements[e]->nodes[k]);
    EXPECT_EQ(surface->elementCount, static_cast<int32_t>(nodes.size()) - 22 / 2 - 1);
    redrawGraphicView(0, true, true);
    pumpFor(100);
    capture("quad-paving-overlap-taken-back.png");
}
