// The region tool in the running program: Mesh > Auto Mesh (Surface) over a plate with a
// hole; a click fills the region under the pointer by XOR (not its hole), a click in the
// hole picks the hole's own region, a double click meshes the plate; the hover fill
// follows the pointer, a dragged window picks the regions inside or touching it, and a
// number typed in the coordinate bar picks that region. A region a mesh fills already is
// refused, and Delete takes the mesh of the picked region away.
#include <gtest/gtest.h>

#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_navigation.h"
#include "mesh/mesh_regions.h"
#include "model/model_file_layout.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/tool_bar_controls.h"
#include "platform/window_system.h"
#include "mesh/curve_division.h"
#include "mesh/mesh_menus.h"
#include "platform/dialog_items.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/tool_bars.h"
#include "tests/graphics/view_fixture.h"
#include "tests/mesh/region_tool_fixture.h"
#include "model/model_file_commands.h"
#include "tests/support/test_support.h"
#include "geometry/geometry_kinds.h"
#include "model/model_tables.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cmath>
#include <set>

namespace {

TEST_F(RegionTool, AClickFillsTheRegionNotItsHoleAndADoubleClickMeshesIt) {
    openRegionToolOnPlateWithHole();
    if (HasFatalFailure()) return;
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

TEST_F(RegionTool, TheHoverFillFollowsThePointerAndADraggedWindowPicks) {
    openRegionToolOnPlateWithHole();
    if (HasFatalFailure()) return;
    static MeshRegion* plateRegion;
    static MeshRegion* holeRegion;
    plateRegion = meshRegionList[0]->innerRegions.empty() ? meshRegionList[1] : meshRegionList[0];
    holeRegion = plateRegion == meshRegionList[0] ? meshRegionList[1] : meshRegionList[0];

    // Outside: a few pixels right of the plate's right edge, still in the view.
    PixelPoint plate = pixelOf(2, 1.5), hole = pixelOf(5, 3), outside = pixelOf(10, 3);
    outside.x += 8;
    ColorRef plateBefore = windowPixel(plate), holeBefore = windowPixel(hole), outsideBefore = windowPixel(outside);
    const ColorRef hover = rgbColor(63, 0, 63), fill = rgbColor(95, 95, 0);

    // The fill moves with the pointer: the plate, then the hole's region, then none.
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, plate.x, plate.y));
    EXPECT_TRUE(pumpProgramUntil([] { return regionUnderHover() == plateRegion; }, 3000));
    EXPECT_EQ(windowPixel(plate), plateBefore ^ hover);
    EXPECT_EQ(windowPixel(hole), holeBefore);
    saveScreenshot(mainFrameWindow, "region-tool-hover");
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, hole.x, hole.y));
    EXPECT_TRUE(pumpProgramUntil([] { return regionUnderHover() == holeRegion; }, 3000));
    EXPECT_EQ(windowPixel(plate), plateBefore);
    EXPECT_EQ(windowPixel(hole), holeBefore ^ hover);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, outside.x, outside.y));
    EXPECT_TRUE(pumpProgramUntil([] { return regionUnderHover() == nullptr; }, 3000));
    EXPECT_EQ(windowPixel(plate), plateBefore);
    EXPECT_EQ(windowPixel(hole), holeBefore);
    EXPECT_EQ(windowPixel(outside), outsideBefore);

    // A window round the hole dragged down takes the regions wholly inside it: the hole's
    // own; dragged up it takes those it touches: the plate, whose hole lies in it, too.
    PixelPoint topLeft = pixelOf(3.5, 4.5), bottomRight = pixelOf(6.5, 1.5);
    PixelPoint middle{(topLeft.x + bottomRight.x) / 2, (topLeft.y + bottomRight.y) / 2};
    dragInView({topLeft, middle, bottomRight});
    EXPECT_TRUE(holeRegion->selected);
    EXPECT_FALSE(plateRegion->selected);
    dragInView({bottomRight, middle, topLeft});
    EXPECT_TRUE(holeRegion->selected);
    EXPECT_TRUE(plateRegion->selected);
    pumpFor(100);
    EXPECT_EQ(windowPixel(plate), plateBefore ^ fill);
    EXPECT_EQ(windowPixel(hole), holeBefore ^ fill);
    saveScreenshot(mainFrameWindow, "region-tool-window-picked");
}

// The coordinate bar shows the number of the one region picked, and a number typed in
// it picks that region; one out of range is refused and leaves none picked.
TEST_F(RegionTool, TheCoordinateBarShowsAndTakesTheRegionNumber) {
    openRegionToolOnPlateWithHole();
    if (HasFatalFailure()) return;
    PixelPoint hole = pixelOf(5, 3);
    clickInView(hole.x, hole.y);
    int32_t holeNumber = meshRegionList[0]->selected ? 1 : 2;
    ASSERT_TRUE(meshRegionList[holeNumber - 1]->innerRegions.empty());
    EXPECT_EQ(coordinateBar.coordinateSingleValue[0], holeNumber);
    EXPECT_EQ(coordinateBar.coordinateSingleValue[1], 0);

    struct Case {
        const char* typed;
        int32_t selected;   // 0: none
        const char* notice;
    } cases[] = {{holeNumber == 1 ? "2" : "1", 3 - holeNumber, ""}, {"9", 0, "Invalid curve boundary number!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        activateWindowForInput(mainFrameWindow);
        PixelRect field;
        ASSERT_TRUE(getBarItemRect(toolBarWindow, firstValueField, &field));
        simulateClick(toolBarWindow, (field.left + field.right) / 2, (field.top + field.bottom) / 2);
        pumpFor(30);
        simulateKey(vkEnd);
        for (int k = 0; k < 4; ++k) simulateKey(vkBackspace);
        simulateTypedText(c.typed);
        AnsweredMessageBoxes boxes;
        simulateKey(vkReturn);
        pumpFor(80);
        for (size_t r = 0; r < meshRegionList.size(); ++r)
            EXPECT_EQ(meshRegionList[r]->selected, static_cast<int32_t>(r + 1) == c.selected) << r;
        EXPECT_EQ(coordinateBar.coordinateSingleValue[0], c.selected);
        ASSERT_EQ(boxes.boxes().size(), c.notice[0] ? 1u : 0u);
        if (c.notice[0]) {
            EXPECT_EQ(boxes.boxes()[0].text, c.notice);
        }
    }
}

// Generate is offered only while a region is picked; an undone generation can be meshed
// again; a region a mesh fills already is refused with its notice and the model kept;
// Delete takes the mesh of the picked region away, with the curves nothing else uses,
// and Undo brings both back.
TEST_F(RegionTool, AMeshedRegionIsRefusedAndDeleteTakesItsMeshAway) {
    openRegionToolOnPlateWithHole();
    if (HasFatalFailure()) return;
    WindowRef generate = getDialogItem(activeMeshPanel, 1);
    EXPECT_FALSE(isWindowEnabled(generate));
    PixelPoint plate = pixelOf(2, 1.5);
    clickInView(plate.x, plate.y);
    EXPECT_TRUE(isWindowEnabled(generate));

    static int32_t (*surfaces)() = [] { return modelTables.surfaceMeshCount; };
    auto meshByDoubleClick = [&] {
        AnsweredMessageBoxes boxes;
        EXPECT_TRUE(simulateDoubleClick(currentViewWindow, plate.x, plate.y));
        pumpFor(300);
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes()) texts.push_back(box.text);
        return texts;
    };
    EXPECT_TRUE(meshByDoubleClick().empty());
    ASSERT_TRUE(pumpProgramUntil([] { return surfaces() == 1; }, 5000));
    int32_t elements = modelTables.surfaceMeshTable[0]->elementCount;
    EXPECT_FALSE(isWindowEnabled(generate));   // the meshed region is no longer picked

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return surfaces() == 0; }, 3000));
    EXPECT_EQ(meshRegionList.size(), 2u);
    EXPECT_TRUE(meshByDoubleClick().empty());
    ASSERT_TRUE(pumpProgramUntil([] { return surfaces() == 1; }, 5000));
    EXPECT_EQ(modelTables.surfaceMeshTable[0]->elementCount, elements);

    // Again on the meshed plate: refused, the model as it was.
    int32_t nodes = modelTables.nodeCount, allElements = modelTables.elementCount;
    EXPECT_EQ(meshByDoubleClick(), std::vector<std::string>{"The region is already meshed."});
    EXPECT_EQ(surfaces(), 1);
    EXPECT_EQ(modelTables.nodeCount, nodes);
    EXPECT_EQ(modelTables.elementCount, allElements);

    // Delete with the plate picked takes its mesh; Undo brings it back.
    clickInView(plate.x, plate.y);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Clear"));
    EXPECT_TRUE(pumpProgramUntil([] { return surfaces() == 0; }, 3000));
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectRegionBoundary);
    EXPECT_TRUE(meshRegionList.empty());
    saveScreenshot(mainFrameWindow, "region-tool-mesh-deleted");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    EXPECT_TRUE(pumpProgramUntil([] { return surfaces() == 1; }, 3000));
    EXPECT_EQ(meshRegionList.size(), 2u);
    EXPECT_EQ(modelTables.surfaceMeshTable[0]->elementCount, elements);
    EXPECT_EQ(meshByDoubleClick(), std::vector<std::string>{"The region is already meshed."});
    EXPECT_EQ(surfaces(), 1);
}

// Generate with both regions picked by a window dragged up round the hole, while the
// hole's region is meshed already: told once, the plate meshed, both regions let go.
TEST_F(RegionTool, GenerateOverSeveralRegionsMeshesTheFreeOnesAndTellsOnceOfTheOthers) {
    openRegionToolOnPlateWithHole();
    if (HasFatalFailure()) return;
    PixelPoint hole = pixelOf(5, 3);
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(simulateDoubleClick(currentViewWindow, hole.x, hole.y));
        bool meshed = pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000);
        for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
        ASSERT_TRUE(meshed);
    }
    PixelPoint topLeft = pixelOf(3.5, 4.5), bottomRight = pixelOf(6.5, 1.5);
    dragInView({bottomRight, PixelPoint{(topLeft.x + bottomRight.x) / 2, (topLeft.y + bottomRight.y) / 2}, topLeft});
    for (MeshRegion* r : meshRegionList) EXPECT_TRUE(r->selected);
    ASSERT_TRUE(isWindowEnabled(getDialogItem(activeMeshPanel, 1)));
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(clickDialogItem(activeMeshPanel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 2; }, 5000));
    pumpFor(100);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "One or more regions are already meshed.");
    EXPECT_EQ(modelTables.surfaceMeshTable[1]->curveCount, 5);
    for (MeshRegion* r : meshRegionList) EXPECT_FALSE(r->selected);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(activeMeshPanel, 1)));
}

// Two plates with a round hole each, 12 apart, none of their curves divided.
void twoUndividedPlates() {
    for (double x : {0.0, 12.0}) {
        regionmodel::line(x, 0, x + 10, 0, 0), regionmodel::line(x + 10, 0, x + 10, 6, 0);
        regionmodel::line(x + 10, 6, x, 6, 0), regionmodel::line(x, 6, x, 0, 0);
        regionmodel::circle(x + 5, 3, 1, 0);
    }
}

// With "Automatic curve division" off, a region of undivided curves is refused and the
// model kept; on, its curves are divided and it is meshed in the shape chosen.
TEST_F(RegionTool, UndividedCurvesAreDividedWhenAutomaticDivisionIsOn) {
    openRegionToolOn(twoUndividedPlates, 4);
    if (HasFatalFailure()) return;
    WindowRef panel = activeMeshPanel;
    ASSERT_TRUE(isCheckBoxChecked(panel, 8));
    int32_t nodes = modelTables.nodeCount;
    {
        ASSERT_TRUE(clickDialogItem(panel, 8));
        pumpFor(50);
        ASSERT_FALSE(isCheckBoxChecked(panel, 8));
        AnsweredMessageBoxes boxes;
        PixelPoint plate = pixelOf(2, 1.5);
        ASSERT_TRUE(simulateDoubleClick(currentViewWindow, plate.x, plate.y));
        pumpFor(300);
        ASSERT_FALSE(boxes.boxes().empty());
        for (const auto& box : boxes.boxes()) EXPECT_EQ(box.text, "This region boundary consists of undivided curve(s).");
        EXPECT_EQ(modelTables.surfaceMeshCount, 0);
        EXPECT_EQ(modelTables.nodeCount, nodes);
        ASSERT_TRUE(clickDialogItem(panel, 8));
        pumpFor(50);
        ASSERT_TRUE(isCheckBoxChecked(panel, 8));
    }
    struct Case {
        const char* shape;
        int16_t item;
        double x;
        int32_t corners;   // 0: any
    } cases[] = {{"Tria 3", 2, 0, 3}, {"Quad 4", 3, 12, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        ASSERT_TRUE(clickDialogItem(panel, c.item));
        pumpFor(50);
        int32_t before = modelTables.surfaceMeshCount;
        AnsweredMessageBoxes boxes;
        PixelPoint plate = pixelOf(c.x + 2, 1.5);
        ASSERT_TRUE(simulateDoubleClick(currentViewWindow, plate.x, plate.y));
        static int32_t wanted;
        wanted = before + 1;
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == wanted; }, 5000));
        for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
        SurfaceMesh* surface = modelTables.surfaceMeshTable[before];
        ASSERT_EQ(surface->curveCount, 5);
        Curve* hole = nullptr;
        int32_t intervals = 0;
        for (int16_t k = 0; k < surface->curveCount; ++k) {
            Curve* curve = surface->curves[k];
            ASSERT_GT(curve->nodeCount, 1);
            if (curve->kind == curveCentreRadiusCircle) hole = curve;
            intervals += countCurveChainNodes(curve) - (curve->kind == curveCentreRadiusCircle ? 0 : 1);
        }
        ASSERT_NE(hole, nullptr);
        int32_t n = countCurveChainNodes(hole);
        EXPECT_GE(n, 8);
        if (c.item == 3) {
            EXPECT_EQ(intervals % 2, 0);
        }
        bool quads = false;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            if (c.corners) {
                EXPECT_EQ(surface->elements[e]->nodeCount, c.corners);
            }
            quads = quads || surface->elements[e]->nodeCount == 4;
        }
        if (c.item == 3) {
            EXPECT_TRUE(quads);
        }
        // The plate less the regular polygon of the hole's nodes on the unit circle.
        EXPECT_NEAR(meshArea(surface), 60 - 0.5 * n * std::sin(2 * piValue / n), 1e-9 * 60);
    }
    saveScreenshot(mainFrameWindow, "region-tool-automatic-division");
}

// A 10 x 6 rectangle curve with an undivided round hole of radius 1 at its middle.
void rectangleWithHole() {
    double a[3] = {0, 0, 0}, corners[5][3] = {{0, 0, 0}, {10, 0, 0}, {10, 6, 0}, {0, 6, 0}, {0, 0, 0}};
    Curve* c = createCurveRecord();
    c->kind = curveRectangle;
    c->endPoints[0] = c->endPoints[1] = findOrAddPoint(a);
    resizeCurveControlPoints(c, 5);
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 3; ++k) c->controlPoints[i][k] = corners[i][k];
    c->weights[0] = c->weights[1] = 1;
    appendCurve(c);
    regionmodel::circle(5, 3, 1, 0);
}

// The region tool takes a drawn rectangle as its four sides, so that its corners are
// corners of the mesh: the mesh fills the rectangle less the hole's polygon exactly.
TEST_F(RegionTool, ARectangleBecomesItsFourSidesAndIsMeshedToItsCorners) {
    modelFileState.modelModifiedFlag = 0;
    openRegionToolOn(rectangleWithHole, 2);
    if (HasFatalFailure()) return;
    ASSERT_EQ(modelTables.curveCount, 5);
    for (int32_t c = 0; c < modelTables.curveCount; ++c) EXPECT_NE(modelTables.curveTable[c]->kind, curveRectangle);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    AnsweredMessageBoxes boxes;
    PixelPoint plate = pixelOf(2, 1.5);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, plate.x, plate.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
    SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    EXPECT_EQ(surface->curveCount, 5);
    int32_t n = 0;
    for (int16_t k = 0; k < surface->curveCount; ++k)
        if (surface->curves[k]->kind == curveCentreRadiusCircle) n = countCurveChainNodes(surface->curves[k]);
    ASSERT_GE(n, 8);
    EXPECT_NEAR(meshArea(surface), 60 - 0.5 * n * std::sin(2 * piValue / n), 1e-9 * 60);
}

// A square whose bottom side is two lines with a slit standing up from where they meet,
// and a free line inside touching nothing.
void squareWithSlitAndFreeLine() {
    using regionmodel::line;
    line(0, 0, 2, 0, 4), line(2, 0, 4, 0, 4), line(4, 0, 4, 4, 8), line(4, 4, 0, 4, 8), line(0, 4, 0, 0, 8);
    line(2, 0, 2, 2.5, 5);
    line(0.8, 3.2, 3.2, 3.2, 6);
}

// The nodes of a divided curve in order.
std::vector<Node*> curveNodes(const Curve* curve) { return std::vector<Node*>(curve->nodes, curve->nodes + curve->nodeCount); }

// Each side of the curve is a side of two elements of the mesh, one on either side of it.
void expectElementsOnBothSides(const SurfaceMesh* surface, const Curve* curve) {
    std::vector<Node*> nodes = curveNodes(curve);
    for (size_t i = 1; i < nodes.size(); ++i) {
        const double* a = nodes[i - 1]->coordinates;
        const double* b = nodes[i]->coordinates;
        std::vector<double> sides;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            const Element* element = surface->elements[e];
            bool has = false;
            double centre[2] = {0, 0};
            for (int32_t k = 0; k < element->nodeCount; ++k) {
                Node* p = element->nodes[k];
                Node* q = element->nodes[(k + 1) % element->nodeCount];
                has = has || (p == nodes[i - 1] && q == nodes[i]) || (p == nodes[i] && q == nodes[i - 1]);
                for (int d = 0; d < 2; ++d) centre[d] += p->coordinates[d] / element->nodeCount;
            }
            if (has) sides.push_back((b[0] - a[0]) * (centre[1] - a[1]) - (b[1] - a[1]) * (centre[0] - a[0]));
        }
        ASSERT_EQ(sides.size(), 2u) << "side " << i;
        EXPECT_LT(sides[0] * sides[1], 0) << "side " << i;
    }
}

// The slit and the free line bound no region: the square is one region on both sides of
// the slit, and its mesh runs along both curves with elements on either side of them.
TEST_F(RegionTool, ASlitAndAFreeLineInARegionAreMeshedAlongBothSides) {
    openRegionToolOn(squareWithSlitAndFreeLine, 1);
    if (HasFatalFailure()) return;
    ASSERT_EQ(meshRegionList[0]->innerCurves.size(), 2u);
    PixelPoint left = pixelOf(1, 1), right = pixelOf(3, 1);
    ColorRef leftBefore = windowPixel(left), rightBefore = windowPixel(right);
    const ColorRef fill = rgbColor(95, 95, 0);
    clickInView(left.x, left.y);
    EXPECT_EQ(windowPixel(left), leftBefore ^ fill);
    EXPECT_EQ(windowPixel(right), rightBefore ^ fill);

    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, right.x, right.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
    SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    EXPECT_EQ(surface->curveCount, 7);
    EXPECT_EQ(surface->facetPointCount, 0);   // plane elements carry no facet triangles
    EXPECT_NEAR(meshArea(surface), 16, 1e-9 * 16);
    for (int32_t c : {5, 6}) expectElementsOnBothSides(surface, modelTables.curveTable[c]);
    pumpFor(100);
    capture("region-tool-slit-meshed.png");
}

// A slit drawn from the middle of the bottom side, which is one line: its end node is its
// own, where the side has a node of its division. Meshing links the two, so the mesh runs
// out along the slit and back from the side's node, and the slit now ends on that node.
// Division merges a node with the one already there, so the slit is given its own end
// node afterwards, as a model read from a file may hold it.
void squareWithSlitFromInsideASide() {
    using regionmodel::line;
    line(0, 0, 4, 0, 4), line(4, 0, 4, 4, 4), line(4, 4, 0, 4, 4), line(0, 4, 0, 0, 4);
    Curve* slit = line(2, 0, 2, 2.5, 5);
    slit->nodes[0] = addNodeAt(slit->nodes[0]->coordinates);
}

TEST_F(RegionTool, ASlitEndingAtItsOwnNodeInsideASideIsLinkedToTheSide) {
    openRegionToolOn(squareWithSlitFromInsideASide, 1);
    if (HasFatalFailure()) return;
    Curve* bottom = modelTables.curveTable[0];
    Curve* slit = modelTables.curveTable[4];
    Node* sideNode = bottom->nodes[2];
    ASSERT_NE(slit->nodes[0], sideNode);
    ASSERT_NEAR(computeDistance(slit->nodes[0]->coordinates, sideNode->coordinates), 0, 1e-12);
    ASSERT_EQ(meshRegionList[0]->innerCurves.size(), 1u);
    PixelPoint left = pixelOf(1, 1);
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, left.x, left.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
    SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    EXPECT_NEAR(meshArea(surface), 16, 1e-9 * 16);
    EXPECT_EQ(slit->nodes[0], sideNode);
    EXPECT_EQ(bottom->nodes[2], sideNode);
    expectElementsOnBothSides(surface, slit);
    pumpFor(100);
    capture("region-tool-slit-linked-to-a-side.png");
}

// The plate with a hole of the other tests on a plane turned 0.5 about the x axis and
// lifted by 2: the view from above shows it foreshortened, and its mesh lies in its plane,
// every element turning about the plane's normal as the flat plate's turn about z.
const double tiltCos = std::cos(0.5), tiltSin = std::sin(0.5);
void tiltedPoint(double x, double y, double* p) { p[0] = x, p[1] = y * tiltCos, p[2] = 2 + y * tiltSin; }
void tiltedPlateWithHole() {
    double corners[4][3], centre[3], start[3];
    const double plane[4][2] = {{0, 0}, {10, 0}, {10, 6}, {0, 6}};
    for (int i = 0; i < 4; ++i) tiltedPoint(plane[i][0], plane[i][1], corners[i]);
    for (int i = 0; i < 4; ++i) regionmodel::lineBetween(corners[i], corners[(i + 1) % 4], i % 2 ? 6 : 10);
    tiltedPoint(5, 3, centre), tiltedPoint(6, 3, start);
    double frame[3][3] = {{1, 0, 0}, {0, tiltCos, tiltSin}, {0, -tiltSin, tiltCos}};
    regionmodel::circleThrough(start, centre, frame, 1, 24);
}

TEST_F(RegionTool, ARegionOnATiltedPlaneIsMeshedInItsPlane) {
    openRegionToolOn(tiltedPlateWithHole, 2);
    if (HasFatalFailure()) return;
    double onPlate[3];
    tiltedPoint(2, 1.5, onPlate);
    int32_t w[2];
    projectPointToWindow(onPlate, w);
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, w[0], w[1]));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
    SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    const double normal[3] = {0, -tiltSin, tiltCos};
    double origin[3];
    tiltedPoint(0, 0, origin);
    double area = 0;
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        const Element* element = surface->elements[e];
        double twice[3] = {0, 0, 0};
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            const double* p = element->nodes[k]->coordinates;
            const double* q = element->nodes[(k + 1) % element->nodeCount]->coordinates;
            double c[3];
            computeCrossProduct(p, q, c);
            for (int d = 0; d < 3; ++d) twice[d] += c[d];
            double off[3] = {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
            EXPECT_NEAR(computeDotProduct(off, normal), 0, 1e-9) << "element " << e;
        }
        double turning = computeDotProduct(twice, normal);
        EXPECT_GT(turning, 0) << "element " << e << " turns against the plane";
        area += turning / 2;
    }
    EXPECT_NEAR(area, 60 - 0.5 * 24 * std::sin(2 * piValue / 24), 1e-9 * 60);
    pumpFor(100);
    capture("region-tool-tilted-plate-meshed.png");
}

// A plate whose hole is reached by a line from the right side: the line bounds no region,
// so the plate less the hole is one region and its mesh runs out along the line and back.
void plateWithHoleReachedByALine() {
    using regionmodel::line;
    line(0, 0, 10, 0, 10), line(10, 0, 10, 5, 5), line(10, 5, 10, 10, 5), line(10, 10, 0, 10, 10), line(0, 10, 0, 0, 10);
    regionmodel::circle(5, 5, 1.5, 24);
    line(10, 5, 6.5, 5, 4);
}

TEST_F(RegionTool, AHoleReachedByALineIsMeshedRoundWithTheLineInside) {
    openRegionToolOn(plateWithHoleReachedByALine, 2);
    if (HasFatalFailure()) return;
    PixelPoint plate = pixelOf(2, 2), hole = pixelOf(5, 5);
    ColorRef holeBefore = windowPixel(hole);
    clickInView(plate.x, plate.y);
    EXPECT_EQ(windowPixel(hole), holeBefore);   // the hole is no part of the plate's region
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, plate.x, plate.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
    SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    EXPECT_EQ(surface->curveCount, 7);
    EXPECT_NEAR(meshArea(surface), 100 - 0.5 * 24 * 1.5 * 1.5 * std::sin(2 * piValue / 24), 1e-9 * 100);
    std::vector<Node*> reach = curveNodes(modelTables.curveTable[6]);
    std::set<Node*> used;
    for (int32_t e = 0; e < surface->elementCount; ++e)
        used.insert(surface->elements[e]->nodes, surface->elements[e]->nodes + surface->elements[e]->nodeCount);
    for (Node* n : reach) EXPECT_TRUE(used.count(n));
    pumpFor(100);
    capture("region-tool-hole-reached-by-a-line.png");
}

}  // namespace

namespace {

// Plates on vertical planes y = const: 10 wide in x, 6 high in z, a hole of radius 1 at
// (5, 3) when asked.
void verticalPlate(double y, bool hole) {
    const double corners[4][3] = {{0, y, 0}, {10, y, 0}, {10, y, 6}, {0, y, 6}};
    for (int i = 0; i < 4; ++i) regionmodel::lineBetween(corners[i], corners[(i + 1) % 4], i % 2 ? 6 : 10);
    if (!hole) return;
    double centre[3] = {5, y, 3}, start[3] = {6, y, 3};
    double frame[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    regionmodel::circleThrough(start, centre, frame, 1, 24);
}

void verticalPlateWithHole() { verticalPlate(0, true); }
// The plate behind is drawn first, so it is first in the region list too.
void twoVerticalPlatesOneBehindTheOther() {
    verticalPlate(-5, true);
    verticalPlate(0, false);
}

PixelPoint pixelOfPoint(double x, double y, double z) {
    double p[3] = {x, y, z};
    int32_t w[2];
    projectPointToWindow(p, w);
    return PixelPoint{w[0], w[1]};
}

class VerticalRegionTool : public RegionTool {
protected:
    // The view turned by View > Get Preset View > (1,1,1), so vertical planes face it.
    static void openRegionToolOnVertical(void (*build)(), size_t regions) {
        build();
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Get Preset View", menuHandleById(menuPresetView),
                                              "(1,1,1)"));
        pumpFor(50);
        zoomToFitCommand();
        redrawGraphicView(0, true, true);
        pumpFor(100);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", "Auto Mesh (Surface)"));
        pumpFor(100);
        ASSERT_EQ(toolState[wordCurrentTool], toolSelectRegionBoundary);
        ASSERT_EQ(meshRegionList.size(), regions);
    }
};

// A plate with a hole standing on the XZ plane is found in its own plane: a click fills
// it and not its hole, a double click meshes it there.
TEST_F(VerticalRegionTool, ARegionOnAVerticalPlaneIsPickedAndMeshedInItsPlane) {
    openRegionToolOnVertical(verticalPlateWithHole, 2);
    if (HasFatalFailure()) return;
    PixelPoint plate = pixelOfPoint(2, 0, 1.5), hole = pixelOfPoint(5, 0, 3);
    ColorRef plateBefore = windowPixel(plate), holeBefore = windowPixel(hole);
    clickInView(plate.x, plate.y);
    EXPECT_EQ(windowPixel(plate), plateBefore ^ rgbColor(95, 95, 0));
    EXPECT_EQ(windowPixel(hole), holeBefore);
    saveScreenshot(mainFrameWindow, "region-tool-vertical-plate-picked");

    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, plate.x, plate.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
    SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    EXPECT_EQ(surface->curveCount, 5);
    // Every node on y = 0; every element turning the same way about the plane's normal
    // (the shoelace formula in x and z), and the areas summing to the plate less the
    // hole's 24-sided polygon.
    double area = 0;
    int positive = 0;
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        const Element* element = surface->elements[e];
        for (int32_t k = 0; k < element->nodeCount; ++k) EXPECT_NEAR(element->nodes[k]->coordinates[1], 0, 1e-9);
    }
    std::vector<double> twice = twiceElementAreas(surface, 2, 0);
    for (double t : twice) area += t / 2, positive += t > 0;
    EXPECT_TRUE(positive == 0 || positive == surface->elementCount) << positive << " of " << surface->elementCount;
    EXPECT_NEAR(std::fabs(area), 60 - 0.5 * 24 * std::sin(2 * piValue / 24), 1e-9 * 60);
    pumpFor(100);
    capture("region-tool-vertical-plate-meshed.png");
}

// Where two plates on parallel planes overlap on the screen, the click picks the one
// nearer the viewer, though the one behind comes first in the region list.
TEST_F(VerticalRegionTool, OfTwoRegionsUnderThePointerTheNearerIsPicked) {
    openRegionToolOnVertical(twoVerticalPlatesOneBehindTheOther, 3);
    if (HasFatalFailure()) return;
    // (6, 0, 5.5) on the front plate hides (1, -5, 0.5) on the plate behind.
    PixelPoint both = pixelOfPoint(6, 0, 5.5), behindOnly = pixelOfPoint(9, -5, 5);
    auto selectedCurves = [] {
        std::vector<Curve*> curves;
        for (MeshRegion* r : meshRegionList)
            if (r->selected) curves = r->boundaryCurves;
        return curves;
    };
    auto onPlane = [](const std::vector<Curve*>& curves, double y) {
        for (Curve* c : curves)
            if (std::fabs(c->endPoints[0]->coordinates[1] - y) > 1e-12) return false;
        return !curves.empty();
    };
    auto selectedCount = [] {
        int count = 0;
        for (MeshRegion* r : meshRegionList) count += r->selected;
        return count;
    };
    clickInView(both.x, both.y);
    EXPECT_EQ(selectedCount(), 1);
    EXPECT_TRUE(onPlane(selectedCurves(), 0));
    clickInView(behindOnly.x, behindOnly.y);
    EXPECT_EQ(selectedCount(), 1);
    EXPECT_TRUE(onPlane(selectedCurves(), -5));
    saveScreenshot(mainFrameWindow, "region-tool-plate-behind-picked");
}

}  // namespace

// A closed polyline whose three points lie on one spot cannot be drawn with the tools (a
// pick made twice ends the line), but a model file may hold one. Opened from File > Open,
// it passes the tool's clean-up (it has its three points) and Mesh > "Auto Mesh (Surface)"
// says it has no direction; the square beside it is still the one region offered.
TEST_F(RegionTool, AFileWithAPolylineOfNoExtentSaysSoWhenTheRegionToolStarts) {
    using regionmodel::line;
    line(0, 0, 4, 0, 4), line(4, 0, 4, 4, 4), line(4, 4, 0, 4, 4), line(0, 4, 0, 0, 4);
    const double spot[3] = {6, 2, 0};
    Curve* null = createCurveRecord();
    null->kind = curvePolyline;
    null->endPoints[0] = null->endPoints[1] = findOrAddPoint(spot);
    resizeCurveControlPoints(null, 3);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) null->controlPoints[i][k] = spot[k];
    null->weights[0] = null->weights[1] = 1;
    appendCurve(null);
    const std::string name = "square-and-null-polyline.mtr";
    const std::string file = testSettingsFolder() + "/" + name;
    ASSERT_TRUE(saveModelToPath(file.c_str()));
    modelFileState.modelModifiedFlag = 0;
    ASSERT_TRUE(openModelFileFromMenu(file, name));
    ASSERT_EQ(modelTables.curveCount, 5);
    ASSERT_EQ(modelTables.curveTable[4]->kind, curvePolyline);

    AnsweredMessageBoxes boxes;
    openRegionToolOn([] {}, 1);
    if (HasFatalFailure()) return;
    std::vector<std::string> texts;
    for (const auto& box : boxes.boxes()) texts.push_back(box.text);
    EXPECT_EQ(texts, std::vector<std::string>{"Null curve exist!"});
    EXPECT_EQ(modelTables.curveCount, 5);
    EXPECT_NEAR(meshRegionList[0]->area, 16, 1e-9);
    capture("region-tool-null-polyline.png");
    PixelPoint inside = pixelOf(1.5, 2.5);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, inside.x, inside.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    EXPECT_NEAR(meshArea(modelTables.surfaceMeshTable[0]), 16.0, 1e-9);
}
