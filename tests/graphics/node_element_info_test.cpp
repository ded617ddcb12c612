// The Node, Element and Primitive Info windows as a user reaches them: a double click
// with the selection tool on the one picked object opens its window, whose fields are
// read against the model, and a typed number renumbers the object and shows in the bar.
#include <gtest/gtest.h>

#include "attributes/records/local_axis_sets.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "geometry/curve_display_points.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/curve_lifecycle.h"
#include "geometry/division_settings.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/geometry_kinds.h"
#include "geometry/primitive_maps.h"
#include "geometry/surface_primitives.h"
#include "geometry/vector_math.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/views/view_aids.h"
#include "graphics/rendering/element_marks.h"
#include "analysis/drivers/analysis_control.h"
#include "analysis/options/results_discard.h"
#include "graphics/views/object_info_windows.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "mesh/curve_division.h"
#include "mesh/extrusion_generators.h"
#include "mesh/sweep_generators.h"
#include "mesh/mapped_meshing.h"
#include "mesh/mesh_menus.h"
#include "mesh/surface_meshing.h"
#include "mesh/auto_meshing.h"
#include "mesh/region_mesh_records.h"
#include "mesh/volume_meshing.h"
#include "model/element_shapes.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/work_lists.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "model/analysis_kind.h"
#include "platform/input_simulation.h"
#include "platform/window_system.h"
#include "session/command_codes.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "shell/preference_file.h"
#include "shell/tool_bars.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include "model/element_type_codes.h"
#include "platform/drawing_primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

PixelPoint pixelOf(double x, double y) {
    double p[3] = {x, y, 0};
    int32_t w[2];
    projectPointToWindow(p, w);
    return PixelPoint{w[0], w[1]};
}

std::string textOf(WindowRef window, int16_t item) {
    char text[256] = "";
    getDialogItemText(window, item, text);
    return text;
}

bool enabled(WindowRef window, int16_t item) { return isWindowEnabled(getDialogItem(window, item)); }

// What the waits of the move tests watch.
Node* watchedNode = nullptr;
AnsweredMessageBoxes* watchedBoxes = nullptr;

Node* nodeAt(double x, double y) {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        if (n->coordinates[0] == x && n->coordinates[1] == y) return n;
    }
    return nullptr;
}

// The drawing fixture: plate set 1 on two quadrilaterals (0..8 x 0..3) and a triangle
// (8, 0), (10, 0), (8, 3); a curve of two unassigned line elements at y = 5; a spring
// and a two-bar truss.
class InfoWindows : public ViewFixture {
protected:
    const char* startedModel() const override { return "drawing.mtr"; }
    void SetUp() override {
        ViewFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openGlOn = 0;
        redrawGraphicView(0, true, true);
        pumpFor(50);
    }
    void TearDown() override {
        openGlOn = 1;
        ViewFixture::TearDown();
    }
    static void doubleClickAt(double x, double y) {
        PixelPoint p = pixelOf(x, y);
        ASSERT_TRUE(simulateDoubleClick(currentViewWindow, p.x, p.y));
    }
};

}  // namespace

TEST_F(InfoWindows, ADoubleClickedNodeShowsItsNumberAndCoordinatesAndIsRenumbered) {
    clickToolBarButton(toolSelectNode);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectNode);
    Node* middle = nodeAt(3, 5);
    Node* corner = nodeAt(4, 3);
    ASSERT_TRUE(middle && corner);
    const int16_t wordBefore = toolState[wordCurrentCommand];
    // A single click selects without opening the window.
    PixelPoint at = pixelOf(3, 5);
    clickInView(at.x, at.y);
    ASSERT_EQ(middle->selected, 1);
    EXPECT_EQ(nodeInfoWindow, nullptr);
    doubleClickAt(3, 5);
    ASSERT_TRUE(pumpUntil([] { return nodeInfoWindow != nullptr; }, 3000));
    EXPECT_EQ(toolState[wordCurrentCommand], nodeInfoCommand);
    EXPECT_EQ(infoWindowState.currentNode, middle);
    EXPECT_EQ(textOf(nodeInfoWindow, 1), std::to_string(middle->index + 1));
    EXPECT_EQ(textOf(nodeInfoWindow, 2), "3");
    EXPECT_EQ(textOf(nodeInfoWindow, 3), "5");
    EXPECT_EQ(textOf(nodeInfoWindow, 4), "0");
    EXPECT_TRUE(enabled(nodeInfoWindow, 1));
    saveWindowImage(nodeInfoWindow, testArtifactPath("node-info.png").c_str());

    // Number 1 puts the node first, the others keep their order behind it, and the bar
    // shows the new number.
    std::vector<Node*> before(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount);
    const int32_t from = middle->index;
    static Node* moved;
    moved = middle;
    ASSERT_TRUE(replaceDialogFieldText(nodeInfoWindow, 1, "1"));
    ASSERT_TRUE(pumpUntil([] { return modelTables.nodeTable[0] == moved; }, 3000));
    for (int32_t i = 0; i < from; ++i) EXPECT_EQ(modelTables.nodeTable[i + 1], before[i]) << i;
    for (int32_t i = from + 1; i < modelTables.nodeCount; ++i) EXPECT_EQ(modelTables.nodeTable[i], before[i]) << i;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) EXPECT_EQ(modelTables.nodeTable[i]->index, i);
    EXPECT_EQ(currentObjectNumber[0], 1.0);
    EXPECT_EQ(infoWindowState.infoChanged, 1);
    // Back to its old number: the first order again.
    static int32_t home;
    home = from;
    ASSERT_TRUE(replaceDialogFieldText(nodeInfoWindow, 1, std::to_string(from + 1).c_str()));
    ASSERT_TRUE(pumpUntil([] { return modelTables.nodeTable[home] == moved; }, 3000));
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) EXPECT_EQ(modelTables.nodeTable[i], before[i]) << i;
    {
        AnsweredMessageBoxes boxes;
        static AnsweredMessageBoxes* shown;
        shown = &boxes;
        ASSERT_TRUE(replaceDialogFieldText(nodeInfoWindow, 1, std::to_string(modelTables.nodeCount + 1).c_str()));
        EXPECT_TRUE(pumpUntil([] { return !shown->boxes().empty(); }, 3000));
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes().back().text, "Invalid node number!");
    }
    EXPECT_EQ(textOf(nodeInfoWindow, 1), std::to_string(from + 1));
    EXPECT_EQ(modelTables.nodeTable[from], middle);

    // While it is open a pick shows the picked node (the corner of the two quadrilaterals).
    at = pixelOf(4, 3);
    // Inside the element at the corner, within the pick distance of the node.
    static Node* expected;
    expected = corner;
    // A late tooltip or window under the pointer can take a click on a loaded display.
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        clickInView(at.x + 3, at.y + 2);
        shown = pumpUntil([] { return infoWindowState.currentNode == expected; }, 1500);
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(textOf(nodeInfoWindow, 1), std::to_string(corner->index + 1));
    EXPECT_EQ(textOf(nodeInfoWindow, 2), "4");
    EXPECT_EQ(textOf(nodeInfoWindow, 3), "3");

    // A number typed in the coordinate bar selects that node and the window shows it.
    // Typing the same number again is harmless if the first keys came late or went elsewhere.
    expected = middle;
    shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        ASSERT_TRUE(enterInCoordinateBarField(firstValueField, std::to_string(middle->index + 1).c_str()));
        shown = pumpUntil([] { return infoWindowState.currentNode == expected; }, 1500);
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(textOf(nodeInfoWindow, 2), "3");
    EXPECT_EQ(textOf(nodeInfoWindow, 3), "5");

    // Another tool closes it and gives back the command word it took.
    clickToolBarButton(toolSelectCurve);
    EXPECT_EQ(nodeInfoWindow, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], wordBefore);
}

// Typed coordinates move a node that ends no curve; a node inside a curve's node list
// is refused and keeps its place.
TEST_F(InfoWindows, TypedCoordinatesMoveANodeOnNoCurveAndAreRefusedInsideACurve) {
    clickToolBarButton(toolSelectNode);
    Node* corner = nodeAt(4, 3);
    Node* middle = nodeAt(3, 5);
    Node* curveEnd = nodeAt(0, 5);
    ASSERT_TRUE(corner && middle && curveEnd);
    PixelPoint at = pixelOf(4, 3);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, at.x + 3, at.y + 2));
    ASSERT_TRUE(pumpUntil([] { return nodeInfoWindow != nullptr; }, 3000));
    ASSERT_EQ(infoWindowState.currentNode, corner);
    ASSERT_TRUE(enabled(nodeInfoWindow, 2));
    modelFileState.modelModifiedFlag = 0;
    ASSERT_TRUE(replaceDialogFieldText(nodeInfoWindow, 2, "4.5"));
    ASSERT_TRUE(replaceDialogFieldText(nodeInfoWindow, 3, "2.25"));
    pumpFor(50);
    EXPECT_EQ(corner->coordinates[0], 4.5);
    EXPECT_EQ(corner->coordinates[1], 2.25);
    EXPECT_EQ(corner->coordinates[2], 0.0);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    // The view draws the elements' edges to the node's new place, none through the old one.
    pumpFor(50);
    const Picture view = windowPicture(currentViewWindow);
    const ColorRef background = view.at(2, 2);
    PixelPoint moved = pixelOf(4.5, 2.25), old = pixelOf(4, 3), between = pixelOf(2.25, 2.625);
    EXPECT_NE(view.at(moved.x, moved.y), background);
    EXPECT_NE(view.at(between.x, between.y), background);
    EXPECT_EQ(view.at(old.x, old.y), background);
    saveScreenshot(mainFrameWindow, "node-info-moved-corner");

    // Edit > Undo takes the node back to the number and place it had when the window took
    // it, Redo forward again.
    const int32_t number = corner->index;
    ASSERT_TRUE(replaceDialogFieldText(nodeInfoWindow, 1, "1"));
    pumpFor(50);
    ASSERT_EQ(modelTables.nodeTable[0], corner);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpUntil([] { return infoWindowState.currentNode->coordinates[0] == 4.0; }, 3000));
    EXPECT_EQ(corner->coordinates[1], 3.0);
    EXPECT_EQ(corner->index, number);
    EXPECT_EQ(modelTables.nodeTable[number], corner);
    EXPECT_EQ(textOf(nodeInfoWindow, 2), "4");
    EXPECT_EQ(textOf(nodeInfoWindow, 1), std::to_string(number + 1));
    EXPECT_EQ(currentObjectNumber[0], number + 1.0);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpUntil([] { return infoWindowState.currentNode->coordinates[0] == 4.5; }, 3000));
    EXPECT_EQ(corner->coordinates[1], 2.25);
    EXPECT_EQ(modelTables.nodeTable[0], corner);
    EXPECT_EQ(textOf(nodeInfoWindow, 3), "2.25");

    {
        openNodeInfoWindow(middle);
        AnsweredMessageBoxes boxes;
        watchedBoxes = &boxes;
        ASSERT_TRUE(replaceDialogFieldText(nodeInfoWindow, 2, "1.5"));
        ASSERT_TRUE(pumpUntil([] { return !watchedBoxes->boxes().empty(); }, 3000));
        EXPECT_EQ(boxes.boxes().back().text, "Node in the middle of a curve cannot be moved!");
        EXPECT_EQ(middle->coordinates[0], 3.0);
    }
    // The end of the curve at y = 5 moves and the curve with it: its middle node goes to
    // the middle of (1.5, 5) and (6, 5); the stored results are for the old place.
    openNodeInfoWindow(curveEnd);
    analysisSetup.solutionState = 2;
    ASSERT_TRUE(replaceDialogFieldText(nodeInfoWindow, 2, "1.5"));
    watchedNode = curveEnd;
    ASSERT_TRUE(pumpUntil([] { return watchedNode->coordinates[0] == 1.5; }, 3000));
    EXPECT_DOUBLE_EQ(middle->coordinates[0], 3.75);
    EXPECT_DOUBLE_EQ(middle->coordinates[1], 5.0);
    EXPECT_EQ(analysisSetup.solutionState, 1);
}

// The node tool drags the Node Info window's node over the grid: it lands on the model
// point under the pixel it is dropped at, the curve ending at it follows, and Edit > Undo
// gives both back; a press that does not move changes nothing.
TEST_F(InfoWindows, ADraggedNodeLandsUnderThePointerAndItsCurveFollows) {
    const int16_t faceKept = defaultGridFace;
    gridPlanes.gridShown = 1;
    gridPlanes.planeShown[0] = 1;   // the XY plane at z = 0
    defaultGridFace = 0;
    stickToGrid = 1;
    clickToolBarButton(toolSelectNode);
    Node* end = nodeAt(0, 5);
    Node* middle = nodeAt(3, 5);
    Node* far = nodeAt(6, 5);
    ASSERT_TRUE(end && middle && far);
    doubleClickAt(0, 5);
    ASSERT_TRUE(pumpUntil([] { return nodeInfoWindow != nullptr; }, 3000));
    ASSERT_EQ(infoWindowState.currentNode, end);

    // A press on the node without a move keeps it and the results.
    analysisSetup.solutionState = 2;
    modelFileState.modelModifiedFlag = 0;
    PixelPoint from = pixelOf(0, 5);
    dragInView({from});
    pumpFor(30);
    EXPECT_EQ(end->coordinates[0], 0.0);
    EXPECT_EQ(end->coordinates[1], 5.0);
    EXPECT_EQ(analysisSetup.solutionState, 2);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 0);

    // The curve's colour along y = 5 off the grid's points, before the drag.
    PixelPoint onOld = pixelOf(1.5, 5);
    const ColorRef curveColour = windowPicture(currentViewWindow).at(onOld.x, onOld.y);

    // Dropped at the pixel of (1, 7): the model point there, within half a pixel.
    const double pixel = 1.0 / std::abs(pixelOf(1, 0).x - pixelOf(0, 0).x);
    PixelPoint to = pixelOf(1, 7);
    dragInView({from, pixelOf(0.5, 6), to});
    watchedNode = end;
    ASSERT_TRUE(pumpUntil([] { return watchedNode->coordinates[1] > 6; }, 3000));
    pumpFor(30);
    EXPECT_NEAR(end->coordinates[0], 1, pixel / 2 + 1e-12);
    EXPECT_NEAR(end->coordinates[1], 7, pixel / 2 + 1e-12);
    EXPECT_EQ(end->coordinates[2], 0.0);
    // The line's middle node halfway between its moved end and (6, 5).
    EXPECT_NEAR(middle->coordinates[0], (end->coordinates[0] + 6) / 2, 1e-12);
    EXPECT_NEAR(middle->coordinates[1], (end->coordinates[1] + 5) / 2, 1e-12);
    EXPECT_EQ(far->coordinates[0], 6.0);
    char x[32];
    snprintf(x, sizeof x, "%g", end->coordinates[0]);
    EXPECT_EQ(textOf(nodeInfoWindow, 2), x);
    EXPECT_EQ(analysisSetup.solutionState, 1);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    EXPECT_EQ(stickToGrid, 1);   // set aside for the drag only
    // The view draws the curve along its new line, (2.5, 6.4) three tenths of the way from
    // (1, 7) to (6, 5), and no longer along y = 5.
    pumpFor(50);
    const Picture view = windowPicture(currentViewWindow);
    PixelPoint through = pixelOf(2.5, 6.4);
    bool drawn = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) drawn = drawn || view.at(through.x + dx, through.y + dy) == curveColour;
    EXPECT_TRUE(drawn);
    EXPECT_NE(view.at(onOld.x, onOld.y), curveColour);
    saveScreenshot(mainFrameWindow, "node-info-dragged-curve-end");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpUntil([] { return watchedNode->coordinates[1] == 5.0; }, 3000));
    EXPECT_EQ(end->coordinates[0], 0.0);
    EXPECT_NEAR(middle->coordinates[0], 3, 1e-12);
    EXPECT_NEAR(middle->coordinates[1], 5, 1e-12);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpUntil([] { return watchedNode->coordinates[1] > 6; }, 3000));
    EXPECT_NEAR(middle->coordinates[0], (end->coordinates[0] + 6) / 2, 1e-12);
    EXPECT_NEAR(middle->coordinates[1], (end->coordinates[1] + 5) / 2, 1e-12);
    stickToGrid = 0;
    gridPlanes.gridShown = 0;
    defaultGridFace = faceKept;
}

// A stored rectangle divided whole and a third-of-a-turn arc, set above the drawing's
// mesh and truss; typed coordinates in Node Info move their end nodes.
class CurvesBesideTheMesh : public InfoWindows {
protected:
    void SetUp() override {
        InfoWindows::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        const double corners[5][3] = {{0, 10, 0}, {4, 10, 0}, {4, 12, 0}, {0, 12, 0}, {0, 10, 0}};
        rectangle = createCurveRecord();
        rectangle->kind = curveRectangle;
        rectangle->endPoints[0] = rectangle->endPoints[1] = findOrAddPoint(corners[0]);
        resizeCurveControlPoints(rectangle, 5);
        for (int i = 0; i < 5; ++i)
            for (int k = 0; k < 3; ++k) rectangle->controlPoints[i][k] = corners[i][k];
        appendCurve(rectangle);
        ASSERT_TRUE(divideCurveChain(rectangle, 6, 1));
        // About (8, 10) from (9, 10), sweeping 120° counter-clockwise.
        const double centre[3] = {8, 10, 0}, start[3] = {9, 10, 0};
        const double end[3] = {8 + std::cos(sweep), 10 + std::sin(sweep), 0};
        arc = createCurveRecord();
        arc->kind = curveCounterClockwiseArc;
        resizeCurveControlPoints(arc, 1);
        for (int k = 0; k < 3; ++k) arc->controlPoints[0][k] = centre[k];
        arc->endPoints[0] = findOrAddPoint(start);
        arc->endPoints[1] = findOrAddPoint(end);
        arc->geometry[curvePlaneNormal][2] = 1;
        arc->geometryValues[curveFirstRadius] = 1;
        arc->geometryValues[curveSweepAngle] = sweep;
        appendCurve(arc);
        ASSERT_TRUE(divideCurveChain(arc, 2, 1));
        zoomToFitCommand();
        redrawGraphicView(0, true, true);
        pumpFor(50);
    }
    static constexpr double sweep = 2 * piValue / 3;
    Curve* rectangle = nullptr;
    Curve* arc = nullptr;
};

// The rectangle's corner typed to (2, 11), halfway to its opposite corner (4, 12): it
// is squared again at half size about (4, 12), every node at half its old offset from that
// corner. The arc's end typed in line with its start and centre (y = 10, at x = 7.5)
// keeps the 120° sweep: radius chord / (2 sin 60°) = √3 / 2, the centre 0.75 / tan 60°
// below the chord's middle (8.25, 10), and its middle node at the top of the new circle.
TEST_F(CurvesBesideTheMesh, TypedCoordinatesSquareARectangleAtItsCornerAndKeepAnArcsSweep) {
    ASSERT_EQ(rectangle->nodeCount, 6);
    std::vector<std::array<double, 2>> before;
    for (int16_t k = 0; k < 6; ++k)
        before.push_back({rectangle->nodes[k]->coordinates[0], rectangle->nodes[k]->coordinates[1]});
    PixelPoint onOldSide = pixelOf(0, 11);
    const ColorRef curveColour = windowPicture(currentViewWindow).at(onOldSide.x, onOldSide.y);

    clickToolBarButton(toolSelectNode);
    doubleClickAt(0, 10);
    ASSERT_TRUE(pumpUntil([] { return nodeInfoWindow != nullptr; }, 3000));
    ASSERT_EQ(infoWindowState.currentNode, rectangle->nodes[0]);
    watchedNode = rectangle->nodes[0];
    ASSERT_TRUE(replaceDialogFieldText(nodeInfoWindow, 2, "2"));
    ASSERT_TRUE(pumpUntil([] { return watchedNode->coordinates[0] == 2; }, 3000));
    ASSERT_TRUE(replaceDialogFieldText(nodeInfoWindow, 3, "11"));
    ASSERT_TRUE(pumpUntil([] { return watchedNode->coordinates[1] == 11; }, 3000));
    const double squared[5][2] = {{2, 11}, {4, 11}, {4, 12}, {2, 12}, {2, 11}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rectangle->controlPoints[i][0], squared[i][0]) << "corner " << i;
        EXPECT_EQ(rectangle->controlPoints[i][1], squared[i][1]) << "corner " << i;
    }
    for (int16_t k = 1; k < 6; ++k) {
        EXPECT_NEAR(rectangle->nodes[k]->coordinates[0], 4 + 0.5 * (before[(size_t)k][0] - 4), 1e-9) << k;
        EXPECT_NEAR(rectangle->nodes[k]->coordinates[1], 12 + 0.5 * (before[(size_t)k][1] - 12), 1e-9) << k;
    }
    // Drawn along its new left side and no longer along the old one.
    pumpFor(50);
    Picture view = windowPicture(currentViewWindow);
    PixelPoint onNewSide = pixelOf(2, 11.5);
    EXPECT_TRUE(view.near(onNewSide.x, onNewSide.y, 1, curveColour));
    EXPECT_NE(view.at(onOldSide.x, onOldSide.y), curveColour);

    Node* end = arc->nodes[arc->nodeCount - 1];
    Node* middle = arc->nodes[1];
    const double fraction = std::atan2(middle->coordinates[1] - 10, middle->coordinates[0] - 8) / sweep;
    EXPECT_NEAR(fraction, 0.5, 1e-3);
    doubleClickAt(end->coordinates[0], end->coordinates[1]);
    watchedNode = end;
    ASSERT_TRUE(pumpUntil([] { return infoWindowState.currentNode == watchedNode; }, 3000));
    // Shown in "%g", its place is kept to the last digit until something is typed.
    pumpFor(50);
    EXPECT_EQ(end->coordinates[0], 8 + std::cos(sweep));
    EXPECT_EQ(end->coordinates[1], 10 + std::sin(sweep));
    EXPECT_EQ(textOf(nodeInfoWindow, 3), "10.866");
    ASSERT_TRUE(replaceDialogFieldText(nodeInfoWindow, 3, "10"));
    ASSERT_TRUE(pumpUntil([] { return watchedNode->coordinates[1] == 10; }, 3000));
    EXPECT_NEAR(end->coordinates[0], 7.5, 1e-12);
    const double cx = 8.25, cy = 10 - 0.75 / std::sqrt(3.0), radius = std::sqrt(3.0) / 2;
    EXPECT_NEAR(arc->controlPoints[0][0], cx, 1e-12);
    EXPECT_NEAR(arc->controlPoints[0][1], cy, 1e-12);
    EXPECT_NEAR(arc->geometryValues[curveFirstRadius], radius, 1e-12);
    EXPECT_NEAR(arc->geometry[curvePlaneNormal][2], 1, 1e-12);
    // The start at 30° from the new centre; the middle node a fraction of 120° on.
    const double angle = piValue / 6 + fraction * sweep;
    EXPECT_NEAR(middle->coordinates[0], cx + radius * std::cos(angle), 1e-9);
    EXPECT_NEAR(middle->coordinates[1], cy + radius * std::sin(angle), 1e-9);
    pumpFor(50);
    view = windowPicture(currentViewWindow);
    // Drawn along the new circle halfway between its start and its middle node.
    PixelPoint along = pixelOf(cx + radius * std::cos(piValue / 3), cy + radius * std::sin(piValue / 3));
    EXPECT_TRUE(view.near(along.x, along.y, 1, curveColour));
    saveScreenshot(mainFrameWindow, "node-info-squared-rectangle-and-arc");
}

TEST_F(InfoWindows, ADoubleClickedElementListsItsShapePropertyAndNodes) {
    clickToolBarButton(toolSelectSurfaceElement);
    ASSERT_TRUE(isElementSelectionTool(toolState[wordCurrentTool]));
    SurfaceMesh* plate = modelTables.surfaceMeshTable[0];
    ASSERT_EQ(plate->elementCount, 3);
    Element* quad = plate->elements[1];
    Element* triangle = plate->elements[2];
    doubleClickAt(6, 1.5);
    ASSERT_TRUE(pumpUntil([] { return elementInfoWindow != nullptr; }, 3000));
    EXPECT_EQ(toolState[wordCurrentCommand], elementInfoCommand);
    ASSERT_EQ(infoWindowState.currentElement, quad);
    // The analysis list holds the three plates first, as the meshes come before the curves.
    ASSERT_GE(modelTables.elementCount, 3);
    for (int32_t e = 0; e < 3; ++e) EXPECT_EQ(modelTables.elementTable[e], plate->elements[e]) << e;
    EXPECT_EQ(textOf(elementInfoWindow, 1), std::to_string(quad->index + 1));
    EXPECT_EQ(modelTables.elementTable[quad->index], quad);
    EXPECT_EQ(textOf(elementInfoWindow, 2), "Shape = Quadrangle");
    EXPECT_EQ(textOf(elementInfoWindow, 3), "Number of Nodes = 4");
    ASSERT_NE(getPropertySetInCurrentStage(quad), nullptr);
    EXPECT_EQ(indexOfPropertySet(getPropertySetInCurrentStage(quad)), 0);
    EXPECT_EQ(textOf(elementInfoWindow, 4), "Property Set No. = 1");
    // Corners (4, 0), (8, 0), (8, 3), (4, 3) in the element's order.
    const double corners[4][2] = {{4, 0}, {8, 0}, {8, 3}, {4, 3}};
    for (int16_t k = 0; k < 4; ++k) {
        char line[32];
        snprintf(line, sizeof line, "Node %2d: %d", k + 1, nodeAt(corners[k][0], corners[k][1])->index + 1);
        EXPECT_EQ(textOf(elementInfoWindow, (int16_t)(6 + k)), line) << k;
        EXPECT_TRUE(isWindowVisible(getDialogItem(elementInfoWindow, (int16_t)(6 + k)))) << k;
    }
    for (int16_t item = 10; item <= 25; ++item)
        EXPECT_FALSE(isWindowVisible(getDialogItem(elementInfoWindow, item))) << item;
    // The window ends 40 pixels below its last node line.
    PixelRect last, client;
    getDialogItemClientRect(elementInfoWindow, 9, &last);
    getClientRect(elementInfoWindow, &client);
    EXPECT_EQ(client.bottom - client.top, last.bottom + 40);
    saveWindowImage(elementInfoWindow, testArtifactPath("element-info.png").c_str());

    // Number 1 moves the element to the head of the list.
    ASSERT_TRUE(replaceDialogFieldText(elementInfoWindow, 1, "1"));
    pumpFor(50);
    ASSERT_EQ(modelTables.elementTable[0], quad);
    EXPECT_EQ(quad->index, 0);
    EXPECT_EQ(plate->elements[0]->index, 1);
    EXPECT_EQ(currentObjectNumber[0], 1.0);
    // A number out of range is refused once with the notice, then ignored silently.
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(
            replaceDialogFieldText(elementInfoWindow, 1, std::to_string(modelTables.elementCount + 1).c_str()));
        pumpFor(50);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes().back().text, "Invalid element number!");
        EXPECT_EQ(textOf(elementInfoWindow, 1), "1");
        ASSERT_TRUE(replaceDialogFieldText(elementInfoWindow, 1, "0"));
        pumpFor(50);
        EXPECT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(textOf(elementInfoWindow, 1), "0");
    }
    EXPECT_EQ(modelTables.elementTable[0], quad);

    // The triangle: three node lines, the rest hidden.
    PixelPoint at = pixelOf(8.6, 0.8);
    clickInView(at.x, at.y);
    static Element* expected;
    expected = triangle;
    ASSERT_TRUE(pumpUntil([] { return infoWindowState.currentElement == expected; }, 3000));
    EXPECT_EQ(textOf(elementInfoWindow, 2), "Shape = Triangle");
    EXPECT_EQ(textOf(elementInfoWindow, 3), "Number of Nodes = 3");
    EXPECT_TRUE(isWindowVisible(getDialogItem(elementInfoWindow, 8)));
    for (int16_t item = 9; item <= 25; ++item)
        EXPECT_FALSE(isWindowVisible(getDialogItem(elementInfoWindow, item))) << item;

    clickToolBarButton(toolSelectNode);
    EXPECT_EQ(elementInfoWindow, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], 0);
}

namespace {

class PrimitiveInfo : public NewModelView {
protected:
    static SurfacePrimitive* make(int16_t kind, const std::vector<std::array<double, 3>>& picks) {
        ensurePickCapacity((int32_t)picks.size());
        for (size_t i = 0; i < picks.size(); ++i) DrawingTool.pickedPoints[i] = findOrAddPoint(picks[i].data());
        DrawingTool.pickCount = (int16_t)picks.size();
        primitiveShapeKind = kind;
        createSurfacePrimitiveFromPicks();
        DrawingTool.pickCount = 0;
        return modelTables.surfacePrimitiveTable[modelTables.surfacePrimitiveCount - 1];
    }
};

}  // namespace

TEST_F(PrimitiveInfo, ADoubleClickedPrimitiveShowsItsTypeAndIsRenumbered) {
    SurfacePrimitive* plane = make(primitiveFlatPlane, {{5, -3, 0}, {9, -3, 0}, {11, 3, 0}});
    sphereMode = sphereByRadius;
    primitiveSettings.sphereRadius = 3;
    SurfacePrimitive* ball = make(primitiveSphere, {{0, 0, 0}});
    sendMessage(mainFrameWindow, msgCommand, (uintptr_t)toolZoomToFit, 0);
    pumpFor(50);
    redrawGraphicView(-1, true, true);
    pumpFor(50);
    clickToolBarButton(toolSelectSurface);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectSurface);
    PixelPoint at = pixelOf(0, 0);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return primitiveInfoWindow != nullptr; }, 3000));
    ASSERT_EQ(infoWindowState.currentPrimitive, ball);
    EXPECT_EQ(toolState[wordCurrentCommand], primitiveInfoCommand);
    EXPECT_EQ(textOf(primitiveInfoWindow, 1), "2");
    EXPECT_EQ(textOf(primitiveInfoWindow, 2), "Type = Sphere");
    EXPECT_EQ(textOf(primitiveInfoWindow, 3), "");
    EXPECT_EQ(textOf(primitiveInfoWindow, 4), "Number of Boundary Curves = None");
    EXPECT_TRUE(enabled(primitiveInfoWindow, 1));
    saveWindowImage(primitiveInfoWindow, testArtifactPath("primitive-info.png").c_str());

    ASSERT_TRUE(replaceDialogFieldText(primitiveInfoWindow, 1, "1"));
    pumpFor(50);
    ASSERT_EQ(modelTables.surfacePrimitiveTable[0], ball);
    EXPECT_EQ(modelTables.surfacePrimitiveTable[1], plane);
    EXPECT_EQ(currentObjectNumber[0], 1.0);
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(replaceDialogFieldText(primitiveInfoWindow, 1, "3"));
        pumpFor(50);
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes().back().text, "Invalid primitive number!");
    }
    EXPECT_EQ(textOf(primitiveInfoWindow, 1), "1");
    EXPECT_EQ(modelTables.surfacePrimitiveTable[0], ball);

    // The plane, picked while the window is open, shows read as the plane.
    at = pixelOf(8, 0);
    clickInView(at.x, at.y);
    static SurfacePrimitive* expected;
    expected = plane;
    ASSERT_TRUE(pumpUntil([] { return infoWindowState.currentPrimitive == expected; }, 3000));
    EXPECT_EQ(textOf(primitiveInfoWindow, 1), "2");
    EXPECT_EQ(textOf(primitiveInfoWindow, 2), "Type = Flat Plane");

    clickToolBarButton(toolSelectNode);
    EXPECT_EQ(primitiveInfoWindow, nullptr);
}

namespace {

class MovableNodes : public NewModelView {
protected:
    static Node* node(double x, double y) {
        double p[3] = {x, y, 0};
        return addNodeAt(p);
    }
    static Curve* line(Node* a, Node* b) {
        Curve* c = createLineCurveBetween(a, b);
        appendCurve(c);
        return c;
    }
};

}  // namespace

// Which nodes may move: the curves ending at one are listed in table order; thirty meet
// at most; a node inside a curve's node list, or any merged curve met in the scan, refuse.
TEST_F(MovableNodes, TheCurvesEndingAtANodeAreListedAndTheRefusalsNamed) {
    Node* hub = node(0, 0);
    std::vector<Curve*> spokes;
    for (int k = 0; k < curveEndListRoom; ++k) spokes.push_back(line(k % 2 ? hub : node(k + 1, 1), k % 2 ? node(k + 1, 2) : hub));
    Curve* list[curveEndListRoom];
    int32_t count = -1;
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(collectCurvesAtMovableNode(hub, list, &count));
        EXPECT_TRUE(boxes.boxes().empty());
    }
    ASSERT_EQ(count, curveEndListRoom);
    for (int k = 0; k < count; ++k) EXPECT_EQ(list[k], spokes[k]) << k;
    Node* free = node(50, 50);
    ASSERT_TRUE(collectCurvesAtMovableNode(free, list, &count));
    EXPECT_EQ(count, 0);

    // A 31st curve at the hub.
    line(hub, node(-1, -1));
    {
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(collectCurvesAtMovableNode(hub, list, &count));
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes().back().text, "Too many curves are meeting at a node!");
    }
    // A node of a curve's list that is not an end.
    Curve* bent = line(node(0, 10), node(4, 10));
    ASSERT_GE(bent->nodeCount, 2);
    Node* inner = node(2, 10);
    std::vector<Node*> three = {bent->nodes[0], inner, bent->nodes[bent->nodeCount - 1]};
    Node** kept = bent->nodes;
    int16_t keptCount = bent->nodeCount;
    bent->nodes = three.data();
    bent->nodeCount = 3;
    {
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(collectCurvesAtMovableNode(inner, list, &count));
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes().back().text, "Node in the middle of a curve cannot be moved!");
        EXPECT_TRUE(collectCurvesAtMovableNode(three[0], list, &count));
        EXPECT_EQ(count, 1);
    }
    bent->nodes = kept;
    bent->nodeCount = keptCount;
    // A merged curve anywhere refuses, also for a node that lies on none.
    Curve* first = line(node(0, 20), node(1, 20));
    Curve* segment = createLineCurveBetween(first->nodes[first->nodeCount - 1], node(2, 20));
    first->next = segment;
    {
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(collectCurvesAtMovableNode(free, list, &count));
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes().back().text, "Merged curve cannot be modified!");
    }
    first->next = nullptr;
    destroyCurveRecord(segment);
}

TEST(InfoWindowTexts, PrimitiveTypesDegreesAndElementShapesAreNamed) {
    struct Case {
        const char* (*format)(int16_t);
        int16_t code;
        const char* text;
    } cases[] = {{formatPrimitiveTypeText, 81, "Type = NURBS Surface"},
                 {formatPrimitiveTypeText, 84, "Type = Torus"},
                 {formatPrimitiveTypeText, 87, "Type = Lagrangian Surface"},
                 {formatPrimitiveTypeText, 90, "Type = Flat Plane"},
                 {formatPrimitiveTypeText, 88, ""},
                 {formatDegreeName, 0, "1st (Linear)"},
                 {formatDegreeName, 1, "1st (Linear)"},
                 {formatDegreeName, 3, "3rd (Cubic)"},
                 {formatDegreeName, 5, "5th (Quintic)"},
                 {formatDegreeName, 6, ""},
                 {formatElementShapeText, 2, "Shape = Line"},
                 {formatElementShapeText, 4, "Shape = Triangle"},
                 {formatElementShapeText, 8, "Shape = Tetrahedron"},
                 {formatElementShapeText, 9, "Shape = Prism"},
                 {formatElementShapeText, 12, "Shape = Hexahedron"},
                 {formatElementShapeText, 0, ""},
                 {formatElementShapeText, 13, ""}};
    for (const Case& c : cases) EXPECT_STREQ(c.format(c.code), c.text) << c.code;
}

namespace {

bool isPureBlue(ColorRef c) {
    uint16_t r, g, b;
    splitColorRef(c, &r, &g, &b);
    return b > 200 && r < 40 && g < 40;
}

bool isRed(ColorRef c) {
    uint16_t r, g, b;
    splitColorRef(c, &r, &g, &b);
    return r > 200 && g < 60 && b < 60;
}

bool isHighlightBlue(ColorRef c) {
    uint16_t r, g, b;
    splitColorRef(c, &r, &g, &b);
    return b > 180 && r < 120 && g < 120;
}

// Pixels of the kind in the box around a point.
int32_t countNear(const Picture& picture, double x, double y, int32_t left, int32_t top, int32_t right,
                  int32_t bottom, bool (*kind)(ColorRef)) {
    int32_t count = 0;
    for (int32_t dy = top; dy <= bottom; ++dy)
        for (int32_t dx = left; dx <= right; ++dx)
            if (kind(picture.at((int32_t)std::lround(x) + dx, (int32_t)std::lround(y) + dy))) ++count;
    return count;
}

}  // namespace

TEST_F(InfoWindows, ElementInfoWritesTheNodeNumbersAtTheNodesAndAShellsTangentArrows) {
    SurfaceMesh* plate = modelTables.surfaceMeshTable[0];
    Element* quad = plate->elements[1];
    PropertySet* set = getPropertySetInCurrentStage(quad);
    ASSERT_NE(set, nullptr);
    clickToolBarButton(toolSelectSurfaceElement);
    const double corners[4][2] = {{4, 0}, {8, 0}, {8, 3}, {4, 3}};

    // Rows: a plate with no local axes gets its numbers only, a shell also the arrows of
    // its tangents at the centre, which for the rectangle are the model's x and y.
    struct Case {
        int16_t type;
        bool arrows;
    } cases[] = {{set->elementType, false}, {elementShell, true}};
    for (const Case& c : cases) {
        set->elementType = c.type;
        PixelPoint away = pixelOf(-3, 8);
        clickInView(away.x, away.y);  // nothing picked: the window stays, the picture is clean
        closeElementInfoWindow();
        redrawGraphicView(0, true, true);
        pumpFor(50);
        const Picture before = windowPicture(currentViewWindow);
        doubleClickAt(6, 1.5);
        ASSERT_TRUE(pumpUntil([] { return elementInfoWindow != nullptr; }, 3000)) << c.type;
        ASSERT_EQ(infoWindowState.currentElement, quad);
        pumpFor(50);
        const Picture after = windowPicture(currentViewWindow);
        // Each node's number in blue just below and around its projected point, none before.
        for (const auto& corner : corners) {
            double p[3] = {corner[0], corner[1], 0}, screen[3];
            projectPointToScreen(p, screen, 2);
            EXPECT_EQ(countNear(before, screen[0], screen[1], -14, -2, 14, 12, isPureBlue), 0) << corner[0];
            EXPECT_GT(countNear(after, screen[0], screen[1], -14, -2, 14, 12, isPureBlue), 2) << corner[0];
        }
        // The arrows stand at the mean of the corners' screen points along the screen
        // images of the model's x and y axes.
        double centre[2] = {0, 0};
        for (const auto& corner : corners) {
            double p[3] = {corner[0], corner[1], 0}, screen[3];
            projectPointToScreen(p, screen, 2);
            centre[0] += screen[0] / 4;
            centre[1] += screen[1] / 4;
        }
        double o[3] = {6, 1.5, 0}, ex[3] = {7, 1.5, 0}, ey[3] = {6, 2.5, 0}, so[3], sx[3], sy[3];
        projectPointToScreen(o, so, 2);
        projectPointToScreen(ex, sx, 2);
        projectPointToScreen(ey, sy, 2);
        const double axes[2][2] = {{sx[0] - so[0], sx[1] - so[1]}, {sy[0] - so[0], sy[1] - so[1]}};
        for (int a = 0; a < 2; ++a) {
            double length = std::hypot(axes[a][0], axes[a][1]);
            double ux = axes[a][0] / length, uy = axes[a][1] / length;
            int32_t inked = 0;
            for (double t : {8.0, 16.0, 24.0, 32.0, 38.0})
                if (countNear(after, centre[0] + t * ux, centre[1] + t * uy, -1, -1, 1, 1, isRed)) ++inked;
            EXPECT_EQ(inked, c.arrows ? 5 : 0) << c.type << " axis " << a;
            // Beyond the tip the letter in blue, 46 pixels from the centre.
            int32_t letter =
                countNear(after, centre[0] + 46 * ux, centre[1] + 46 * uy, -6, -7, 6, 7, isPureBlue);
            if (c.arrows) {
                EXPECT_GT(letter, 2) << a;
            }
            else EXPECT_EQ(letter, 0) << a;
        }
        if (c.arrows) saveScreenshot(mainFrameWindow, "element-info-node-numbers-and-axes");
    }
    double centre[2], directions[2][2];
    ASSERT_TRUE(computeElementAxisArrows(quad, 2, centre, directions));
    double o[3] = {6, 1.5, 0}, so[3];
    projectPointToScreen(o, so, 2);
    EXPECT_NEAR(centre[0], so[0], 1e-9);
    EXPECT_NEAR(centre[1], so[1], 1e-9);
}

// A plate element with a complete local axis set of the line kind (1) or the volume kind
// (3) gets the arrows of rows X and Y of its triad. Kind 1, rectangular, reference
// direction -z: X along the first side (4, 0)-(8, 0), Y = -z × X = -y. Kind 3, rectangular:
// X along its first axis (1, 1, 0)/√2, Y the part of its second axis (0, 1, 0) across X,
// (-1, 1, 0)/√2.
TEST_F(InfoWindows, ElementInfoDrawsTheArrowsOfALineOrVolumeLocalAxisSet) {
    SurfaceMesh* plate = modelTables.surfaceMeshTable[0];
    Element* quad = plate->elements[1];
    ASSERT_FALSE(isShellProperty(quad, 1));
    clickToolBarButton(toolSelectSurfaceElement);
    const double h = std::sqrt(0.5);
    struct Case {
        int16_t kind;
        double axisA[3], axisB[3];
        double x[3], y[3];
    } cases[] = {{localAxisLine, {0, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
                 {localAxisVolume, {1, 1, 0}, {0, 1, 0}, {h, h, 0}, {-h, h, 0}}};
    for (const Case& c : cases) {
        LocalAxisSet set = {};
        set.kind = c.kind;
        set.arrangement = localAxisRectangular;
        set.complete = 1;
        for (int k = 0; k < 3; ++k) set.axisA[1][k] = c.axisA[k], set.axisB[1][k] = c.axisB[k];
        quad->localAxisSet = &set;
        PixelPoint away = pixelOf(-3, 8);
        clickInView(away.x, away.y);
        closeElementInfoWindow();
        redrawGraphicView(0, true, true);
        pumpFor(50);
        doubleClickAt(6, 1.5);
        ASSERT_TRUE(pumpUntil([] { return elementInfoWindow != nullptr; }, 3000)) << c.kind;
        ASSERT_EQ(infoWindowState.currentElement, quad);
        pumpFor(50);
        const Picture after = windowPicture(currentViewWindow);
        // The screen images of the closed-form axes from the element's centre (6, 1.5).
        double o[3] = {6, 1.5, 0}, so[3];
        projectPointToScreen(o, so, 2);
        double centre[2], directions[2][2];
        ASSERT_TRUE(computeElementAxisArrows(quad, c.kind, centre, directions)) << c.kind;
        const double* rows[2] = {c.x, c.y};
        for (int a = 0; a < 2; ++a) {
            double tip[3] = {o[0] + rows[a][0], o[1] + rows[a][1], o[2] + rows[a][2]}, st[3];
            projectPointToScreen(tip, st, 2);
            double length = std::hypot(st[0] - so[0], st[1] - so[1]);
            double ux = (st[0] - so[0]) / length, uy = (st[1] - so[1]) / length;
            EXPECT_NEAR(directions[a][0], ux, 1e-9) << c.kind << " axis " << a;
            EXPECT_NEAR(directions[a][1], uy, 1e-9) << c.kind << " axis " << a;
            int32_t inked = 0;
            for (double t : {8.0, 16.0, 24.0, 32.0, 38.0})
                if (countNear(after, so[0] + t * ux, so[1] + t * uy, -1, -1, 1, 1, isRed)) ++inked;
            EXPECT_EQ(inked, 5) << c.kind << " axis " << a;
            EXPECT_GT(countNear(after, so[0] + 46 * ux, so[1] + 46 * uy, -6, -7, 6, 7, isPureBlue), 2)
                << c.kind << " axis " << a;
        }
        saveScreenshot(mainFrameWindow, c.kind == localAxisLine ? "element-info-line-set-axes" : "element-info-volume-set-axes");
        closeElementInfoWindow();
        quad->localAxisSet = nullptr;
    }
}

TEST_F(InfoWindows, NodeInfoMarksTheElementsAroundItsNodeInTheHighlightPen) {
    DisplayOptions.highlightLineOption = 1;
    SurfaceMesh* plate = modelTables.surfaceMeshTable[0];
    clickToolBarButton(toolSelectNode);
    const Picture before = windowPicture(currentViewWindow);
    // Edge points of the left quadrilateral only, the right one only, and the triangle only.
    // The nodes clicked lie left of the window, which stands over the view's right side.
    const double edges[3][2] = {{2, 0}, {6, 0}, {9, 0}};
    for (const auto& e : edges) {
        PixelPoint p = pixelOf(e[0], e[1]);
        ASSERT_EQ(countNear(before, p.x, p.y, -1, -1, 1, 1, isHighlightBlue), 0) << e[0];
    }
    struct Case {
        double x, y;
        bool marked[3];
    } cases[] = {{4, 3, {true, true, false}}, {0, 3, {true, false, false}}};
    bool first = true;
    for (const Case& c : cases) {
        // A few pixels off the node, as a hand would press.
        PixelPoint at = pixelOf(c.x, c.y);
        if (first) {
            ASSERT_TRUE(simulateDoubleClick(currentViewWindow, at.x + 3, at.y + 2));
        }
        else clickInView(at.x + 3, at.y + 2);
        first = false;
        static double x, y;
        x = c.x, y = c.y;
        ASSERT_TRUE(pumpUntil(
            [] {
                const Node* n = nodeInfoWindow ? infoWindowState.currentNode : nullptr;
                return n && n->coordinates[0] == x && n->coordinates[1] == y;
            },
            3000))
            << c.x << "," << c.y;
        pumpFor(50);
        const Picture view = windowPicture(currentViewWindow);
        for (int e = 0; e < 3; ++e) {
            EXPECT_EQ(plate->elements[e]->selected, c.marked[e] ? 1 : 0) << c.x << "," << c.y << " element " << e;
            PixelPoint p = pixelOf(edges[e][0], edges[e][1]);
            EXPECT_EQ(countNear(view, p.x, p.y, -1, -1, 1, 1, isHighlightBlue) > 0, c.marked[e])
                << c.x << "," << c.y << " element " << e;
        }
    }
    saveScreenshot(mainFrameWindow, "node-info-element-marks");
    // Leaving the tool closes the window and takes the marks away.
    clickToolBarButton(toolSelectCurve);
    EXPECT_EQ(nodeInfoWindow, nullptr);
    for (int e = 0; e < 3; ++e) EXPECT_EQ(plate->elements[e]->selected, 0) << e;
}

namespace {

// A square (12, 0)-(16, 4) of four lines divided in two, meshed by "4 Edges" into four
// quadrilaterals beside the drawing; its one inner node starts at (14, 2).
class MeshedSquareBesideTheDrawing : public InfoWindows {
protected:
    void SetUp() override {
        InfoWindows::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        const double corners[4][2] = {{12, 0}, {16, 0}, {16, 4}, {12, 4}};
        ElementOrder = facetOrder;
        selectionState.pickedCurveCount = 0;
        for (int s = 0; s < 4; ++s) {
            const double a[3] = {corners[s][0], corners[s][1], 0};
            const double b[3] = {corners[(s + 1) % 4][0], corners[(s + 1) % 4][1], 0};
            Curve* side = createCurveRecord();
            side->kind = curveStraightLine;
            side->endPoints[0] = findOrAddPoint(a);
            side->endPoints[1] = findOrAddPoint(b);
            resizeCurveControlPoints(side, 2);
            for (int k = 0; k < 3; ++k) side->controlPoints[0][k] = a[k], side->controlPoints[1][k] = b[k];
            appendCurve(side);
            ASSERT_TRUE(divideCurveChain(side, 2, 1));
            ensurePickedCurveListCapacity(selectionState.pickedCurveCount);
            selectionState.pickedCurveList[selectionState.pickedCurveCount++] = side;
        }
        const int16_t command = toolState[wordCurrentCommand];
        toolState[wordCurrentCommand] = meshFourEdgeSurface;
        meshWorkLists.elementShapeCode = squareShape;
        firstNewSurfaceIndex = modelTables.surfaceMeshCount;
        ASSERT_TRUE(mapFourEdgeRegion(true));
        toolState[wordCurrentCommand] = command;
        square = modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1];
        ASSERT_EQ(square->elementCount, squareShape == shapeQuad4 ? 4 : 8);
        for (int32_t i = 0; i < square->nodeCount; ++i)
            if (square->nodes[i]->coordinates[0] == 14 && square->nodes[i]->coordinates[1] == 2) inner = square->nodes[i];
        ASSERT_NE(inner, nullptr);
        corner = nodeAt(16, 4);
        ASSERT_NE(corner, nullptr);
        zoomToFitCommand();
        redrawGraphicView(0, true, true);
        pumpFor(50);
    }
    // The inner node at the mean of the square's four corners, whatever they are now.
    void expectInnerAtCornerMean() const {
        double mean[2] = {0, 0};
        for (const Node* c : {nodeAt(12, 0), nodeAt(16, 0), corner, nodeAt(12, 4)}) {
            ASSERT_NE(c, nullptr);
            for (int k = 0; k < 2; ++k) mean[k] += c->coordinates[k] / 4;
        }
        EXPECT_NEAR(inner->coordinates[0], mean[0], 1e-9);
        EXPECT_NEAR(inner->coordinates[1], mean[1], 1e-9);
        EXPECT_EQ(square->elementCount, 4);
        EXPECT_EQ(square->nodeCount, 9);
        // The same node record, still in the table and in every element around it.
        EXPECT_NE(std::find(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount, inner),
                  modelTables.nodeTable + modelTables.nodeCount);
        for (int32_t e = 0; e < square->elementCount; ++e)
            EXPECT_NE(std::find(square->elements[e]->nodes, square->elements[e]->nodes + 4, inner),
                      square->elements[e]->nodes + 4);
    }
    void TearDown() override {
        ElementOrder = 1;
        InfoWindows::TearDown();
    }
    int16_t facetOrder = 1;   // facet intervals per element side
    int8_t squareShape = shapeQuad4;
    SurfaceMesh* square = nullptr;
    Node* inner = nullptr;
    Node* corner = nullptr;
};

// The same square with three facet points along each element side.
class FacetedSquareBesideTheDrawing : public MeshedSquareBesideTheDrawing {
protected:
    FacetedSquareBesideTheDrawing() { facetOrder = 2; }
};

// The same square in eight triangles, its record as no generator made it (as element
// removal or an import leaves a mesh): nothing can mesh it again over a moved outline.
class TriangulatedSquareBesideTheDrawing : public MeshedSquareBesideTheDrawing {
protected:
    TriangulatedSquareBesideTheDrawing() { squareShape = shapeTriangle3; }
    void SetUp() override {
        MeshedSquareBesideTheDrawing::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        square->commandCode = 0;
    }
};

}  // namespace

// The square's corner dragged with the node tool to (15, 3): on release the square is
// meshed again, its inner node at the mean of the new corners (the four-edge map of
// straight sides), the four elements kept; Edit > Undo takes the mesh back with the
// corner, and a typed x of 18 meshes it over that shape.
TEST_F(MeshedSquareBesideTheDrawing, ADraggedOrTypedCornerMeshesTheSquareAgainOverItsNewShape) {
    const int16_t faceKept = defaultGridFace;
    gridPlanes.gridShown = 1;
    gridPlanes.planeShown[0] = 1;
    defaultGridFace = 0;
    clickToolBarButton(toolSelectNode);
    doubleClickAt(16, 4);
    ASSERT_TRUE(pumpUntil([] { return nodeInfoWindow != nullptr; }, 3000));
    ASSERT_EQ(infoWindowState.currentNode, corner);

    dragInView({pixelOf(16, 4), pixelOf(15.5, 3.5), pixelOf(15, 3)});
    watchedNode = inner;
    ASSERT_TRUE(pumpUntil([] { return watchedNode->coordinates[0] < 13.9; }, 3000));
    pumpFor(30);
    EXPECT_NEAR(corner->coordinates[0], 15, 0.1);
    EXPECT_NEAR(corner->coordinates[1], 3, 0.1);
    expectInnerAtCornerMean();
    saveScreenshot(mainFrameWindow, "node-info-dragged-mesh-corner");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpUntil([] { return watchedNode->coordinates[0] == 14; }, 3000));
    EXPECT_EQ(corner->coordinates[0], 16.0);
    EXPECT_EQ(corner->coordinates[1], 4.0);
    expectInnerAtCornerMean();

    ASSERT_TRUE(replaceDialogFieldText(nodeInfoWindow, 2, "18"));
    ASSERT_TRUE(pumpUntil([] { return watchedNode->coordinates[0] > 14.4; }, 3000));
    EXPECT_EQ(corner->coordinates[0], 18.0);
    expectInnerAtCornerMean();
    EXPECT_NEAR(inner->coordinates[0], 14.5, 1e-9);
    EXPECT_NEAR(inner->coordinates[1], 2, 1e-9);
    gridPlanes.gridShown = 0;
    defaultGridFace = faceKept;
}

// The triangulated square's corner dragged with the node tool from (16, 4) to (15, 3): the
// moved sides' middles go to (15.5, 1.5) and (13.5, 3.5), and the inner node, the one free
// node, lands on the mean of the nodes it shares a triangle with; the outline nodes stay on
// their curves and the eight triangles stay.
TEST_F(TriangulatedSquareBesideTheDrawing, ADraggedCornerSmoothsTheMeshNoGeneratorCanRemake) {
    const int16_t faceKept = defaultGridFace;
    gridPlanes.gridShown = 1;
    gridPlanes.planeShown[0] = 1;
    defaultGridFace = 0;
    std::vector<Element*> elements(square->elements, square->elements + square->elementCount);
    clickToolBarButton(toolSelectNode);
    doubleClickAt(16, 4);
    ASSERT_TRUE(pumpUntil([] { return nodeInfoWindow != nullptr; }, 3000));
    ASSERT_EQ(infoWindowState.currentNode, corner);

    dragInView({pixelOf(16, 4), pixelOf(15.5, 3.5), pixelOf(15, 3)});
    watchedNode = inner;
    ASSERT_TRUE(pumpUntil([] { return watchedNode->coordinates[0] != 14; }, 3000));
    pumpFor(30);
    EXPECT_EQ(corner->coordinates[0], 15.0);
    EXPECT_EQ(corner->coordinates[1], 3.0);
    // The moved sides' middles, where the curves put their middle nodes.
    for (const auto& at : {std::array<double, 2>{15.5, 1.5}, std::array<double, 2>{13.5, 3.5}}) {
        double least = 1e300;
        for (int32_t i = 0; i < square->nodeCount; ++i)
            least = std::min(least, std::hypot(square->nodes[i]->coordinates[0] - at[0], square->nodes[i]->coordinates[1] - at[1]));
        EXPECT_LT(least, 1e-12) << at[0] << " " << at[1];
    }
    std::vector<const Node*> around;
    for (const Element* e : elements)
        if (std::find(e->nodes, e->nodes + 3, inner) != e->nodes + 3)
            for (int k = 0; k < 3; ++k)
                if (e->nodes[k] != inner && std::find(around.begin(), around.end(), e->nodes[k]) == around.end())
                    around.push_back(e->nodes[k]);
    ASSERT_GE(around.size(), 4u);
    double mean[2] = {0, 0};
    for (const Node* n : around)
        for (int k = 0; k < 2; ++k) mean[k] += n->coordinates[k] / (double)around.size();
    EXPECT_NEAR(inner->coordinates[0], mean[0], 1e-12);
    EXPECT_NEAR(inner->coordinates[1], mean[1], 1e-12);
    EXPECT_NE(inner->coordinates[0], 14.0);
    ASSERT_EQ(square->elementCount, 8);
    for (size_t e = 0; e < elements.size(); ++e) EXPECT_EQ(square->elements[e], elements[e]);
    saveScreenshot(mainFrameWindow, "node-info-dragged-corner-smooths-triangles");
    gridPlanes.gridShown = 0;
    defaultGridFace = faceKept;
}

// With the 3-D cursor shown (tool button 30) at (15.2345, 3.1729, 0), off every grid step,
// the square's corner dragged to a pixel beside it lands exactly on the cursor's point,
// and the square is meshed again over that corner.
TEST_F(MeshedSquareBesideTheDrawing, ACornerDraggedBesideTheShownCursorPointTakesThatPoint) {
    const int16_t faceKept = defaultGridFace;
    gridPlanes.gridShown = 1;
    gridPlanes.planeShown[0] = 1;
    defaultGridFace = 0;
    clickToolBarButton(30);
    ASSERT_EQ(threeDCursorShown, 1);
    const double cursor[3] = {15.2345, 3.1729, 0};
    for (int k = 0; k < 3; ++k) threeDCursorPosition[k] = cursor[k];
    redrawGraphicView(0, true, true);
    clickToolBarButton(toolSelectNode);
    doubleClickAt(16, 4);
    ASSERT_TRUE(pumpUntil([] { return nodeInfoWindow != nullptr; }, 3000));
    ASSERT_EQ(infoWindowState.currentNode, corner);

    PixelPoint beside = pixelOf(cursor[0], cursor[1]);
    beside.x += 1;
    dragInView({pixelOf(16, 4), pixelOf(15.6, 3.6), beside});
    watchedNode = corner;
    ASSERT_TRUE(pumpUntil([] { return watchedNode->coordinates[0] < 15.5; }, 3000));
    pumpFor(30);
    EXPECT_EQ(corner->coordinates[0], cursor[0]);
    EXPECT_EQ(corner->coordinates[1], cursor[1]);
    EXPECT_EQ(corner->coordinates[2], 0.0);
    expectInnerAtCornerMean();
    saveScreenshot(mainFrameWindow, "node-info-dragged-onto-3d-cursor");
    clickToolBarButton(30);
    EXPECT_EQ(threeDCursorShown, 0);
    gridPlanes.gridShown = 0;
    defaultGridFace = faceKept;
}

// The inner node, on no curve, typed to x = 15: no surface is meshed again, the node's
// facet point goes with it, the square's outline stays (the rim of the four elements at
// the node), and the free facet points between them are drawn toward the node's new
// place and stay inside the square.
TEST_F(FacetedSquareBesideTheDrawing, ATypedInnerNodeRelaxesTheFacetPointsOfItsElements) {
    std::map<SeedPoint*, std::array<double, 2>> before;
    for (int32_t i = 0; i < square->facetPointCount; ++i)
        before[square->facetPoints[i]] = {square->facetPoints[i]->coordinates[0], square->facetPoints[i]->coordinates[1]};
    ASSERT_EQ(before.size(), 25u);
    clickToolBarButton(toolSelectNode);
    doubleClickAt(14, 2);
    ASSERT_TRUE(pumpUntil([] { return nodeInfoWindow != nullptr; }, 3000));
    ASSERT_EQ(infoWindowState.currentNode, inner);
    watchedNode = inner;
    ASSERT_TRUE(replaceDialogFieldText(nodeInfoWindow, 2, "15"));
    ASSERT_TRUE(pumpUntil([] { return watchedNode->coordinates[0] == 15; }, 3000));
    pumpFor(30);
    EXPECT_EQ(corner->coordinates[0], 16.0);
    auto onOutline = [](const std::array<double, 2>& at) {
        return at[0] == 12 || at[0] == 16 || at[1] == 0 || at[1] == 4;
    };
    int32_t drawn = 0;
    for (auto& [p, at] : before) {
        const double x = p->coordinates[0], y = p->coordinates[1];
        if (p->node == inner) {
            EXPECT_EQ(x, 15.0);
            EXPECT_EQ(y, 2.0);
        } else if (p->node || onOutline(at)) {
            EXPECT_EQ(x, at[0]) << at[0] << " " << at[1];
            EXPECT_EQ(y, at[1]) << at[0] << " " << at[1];
        } else {
            EXPECT_GE(x, at[0]) << at[0] << " " << at[1];
            EXPECT_TRUE(x > 12 && x < 16 && y > 0 && y < 4) << at[0] << " " << at[1];
            if (x > at[0] + 1e-9) ++drawn;
        }
    }
    EXPECT_GT(drawn, 0);
    // The midpoint facet of the element side from the node up to (14, 4) leaves x = 14.
    for (auto& [p, at] : before)
        if (at[0] == 14 && at[1] == 3) { EXPECT_GT(p->coordinates[0], 14.0); }
}

namespace {

// The square extruded down along Z to z = -4 in two layers of bricks (8 elements); the
// place of every brick node in the box's (u, v, w) = ((x - 12) / 4, y / 4, -z / 4).
class ExtrudedBoxBesideTheDrawing : public MeshedSquareBesideTheDrawing {
protected:
    void SetUp() override {
        MeshedSquareBesideTheDrawing::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        selectionState.pickedSurfaceCount = 0;
        ensurePickedSurfaceListCapacity(1);
        selectionState.pickedSurfaceList[selectionState.pickedSurfaceCount++] = square;
        extrusionDirectionKind = extrudeAlongZ;
        sweepSettings.extrusionHeight = -4;
        curveDivision.divisionCount = 2;
        setDivisionWeights(1, 1);
        curveDivision.weightRatio = 1;
        firstNewSurfaceIndex = modelTables.surfaceMeshCount;
        firstNewVolumeIndex = modelTables.volumeMeshCount;
        firstNewCurveIndex = modelTables.curveCount;
        const int16_t command = toolState[wordCurrentCommand];
        toolState[wordCurrentCommand] = meshExtrudedVolume;
        ASSERT_TRUE(extrudeSurfacesIntoVolumes());
        toolState[wordCurrentCommand] = command;
        box = modelTables.volumeMeshTable[modelTables.volumeMeshCount - 1];
        ASSERT_EQ(box->elementCount, 8);
        for (int32_t i = 0; i < box->nodeCount; ++i) {
            const double* x = box->nodes[i]->coordinates;
            place[box->nodes[i]] = {(x[0] - 12) / 4, x[1] / 4, -x[2] / 4};
        }
        ASSERT_EQ(place.size(), 27u);
        ASSERT_EQ(place[corner], (std::array<double, 3>{1, 1, 0}));
        redrawGraphicView(0, true, true);
        pumpFor(50);
    }
    // Every brick node at the trilinear image of its place under the box's corners, of
    // which only the base corner at (u, v, w) = (1, 1, 0) may have moved, to `at`.
    void expectTrilinearPlaces(const double at[2]) {
        const double shift[2] = {at[0] - 16, at[1] - 4};
        for (auto& [node, uvw] : place) {
            const double lift = uvw[0] * uvw[1] * (1 - uvw[2]);
            EXPECT_NEAR(node->coordinates[0], 12 + 4 * uvw[0] + shift[0] * lift, 1e-9) << uvw[0] << uvw[1] << uvw[2];
            EXPECT_NEAR(node->coordinates[1], 4 * uvw[1] + shift[1] * lift, 1e-9) << uvw[0] << uvw[1] << uvw[2];
            EXPECT_NEAR(node->coordinates[2], -4 * uvw[2], 1e-9) << uvw[0] << uvw[1] << uvw[2];
        }
        EXPECT_EQ(box->elementCount, 8);
        EXPECT_EQ(box->nodeCount, 27);
    }
    VolumeMesh* box = nullptr;
    std::map<Node*, std::array<double, 3>> place;
};

}  // namespace

// The box's base corner dragged with the node tool from (16, 4) toward (15, 3), the pick
// radius narrowed beforehand: the drag starts from the preferences' radius again; on release
// the base, the side faces and the middle of the box take the trilinear image of the
// corner's move, the bricks kept; Edit > Undo puts every node back.
TEST_F(ExtrudedBoxBesideTheDrawing, ADraggedBaseCornerMovesTheFacesAndTheInsideOfTheBox) {
    const int16_t faceKept = defaultGridFace;
    gridPlanes.gridShown = 1;
    gridPlanes.planeShown[0] = 1;
    defaultGridFace = 0;
    clickToolBarButton(toolSelectNode);
    doubleClickAt(16, 4);
    ASSERT_TRUE(pumpUntil([] { return nodeInfoWindow != nullptr; }, 3000));
    ASSERT_EQ(infoWindowState.currentNode, corner);
    pickState.pickTolerance = 2;
    preferenceBlocks.tolerance.searchRange = 7;

    dragInView({pixelOf(16, 4), pixelOf(15.5, 3.5), pixelOf(15, 3)});
    watchedNode = inner;
    ASSERT_TRUE(pumpUntil([] { return watchedNode->coordinates[0] < 13.9; }, 3000));
    pumpFor(30);
    EXPECT_EQ(pickState.pickTolerance, 7);
    preferenceBlocks.tolerance.searchRange = defaultPickTolerance;
    pickState.pickTolerance = defaultPickTolerance;
    EXPECT_NEAR(corner->coordinates[0], 15, 0.1);
    EXPECT_NEAR(corner->coordinates[1], 3, 0.1);
    EXPECT_EQ(corner->coordinates[2], 0.0);
    const double dropped[2] = {corner->coordinates[0], corner->coordinates[1]};
    expectTrilinearPlaces(dropped);
    saveScreenshot(mainFrameWindow, "node-info-dragged-box-corner");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpUntil([] { return watchedNode->coordinates[0] == 14; }, 3000));
    const double back[2] = {16, 4};
    expectTrilinearPlaces(back);
    gridPlanes.gridShown = 0;
    defaultGridFace = faceKept;
}

namespace {

// The box [12, 16] x [0, 4] x [-4, 0]: its twelve edges straight lines of two divisions,
// each face meshed in triangles by the automatic mesher, the box filled with tetrahedra
// by the volume generator; the corner (16, 4, 0) is the Node Info window's.
class TetrahedralBoxBesideTheDrawing : public InfoWindows {
protected:
    void SetUp() override {
        InfoWindows::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        auto corner3 = [](int i) { return std::array<double, 3>{i & 1 ? 16.0 : 12.0, i & 2 ? 4.0 : 0.0, i & 4 ? -4.0 : 0.0}; };
        std::map<std::pair<int, int>, Curve*> edges;
        auto edge = [&](int a, int b) {
            Curve*& side = edges[{std::min(a, b), std::max(a, b)}];
            if (side) return side;
            const std::array<double, 3> p = corner3(a), q = corner3(b);
            side = createCurveRecord();
            side->kind = curveStraightLine;
            side->endPoints[0] = findOrAddPoint(p.data());
            side->endPoints[1] = findOrAddPoint(q.data());
            resizeCurveControlPoints(side, 2);
            for (int k = 0; k < 3; ++k) side->controlPoints[0][k] = p[(size_t)k], side->controlPoints[1][k] = q[(size_t)k];
            appendCurve(side);
            EXPECT_TRUE(divideCurveChain(side, 2, 1));
            return side;
        };
        // Each face by its corners round the outline.
        const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        const int16_t command = toolState[wordCurrentCommand];
        toolState[wordCurrentCommand] = meshAutoSurface;
        autoMeshElementShape = autoShapeTriangles;
        std::vector<SurfaceMesh*> made;
        for (const auto& f : faces) {
            std::vector<Curve*> loop;
            for (int k = 0; k < 4; ++k) loop.push_back(edge(f[k], f[(k + 1) % 4]));
            selectionState.pickedCurveCount = 0;
            for (Curve* c : loop) {
                ensurePickedCurveListCapacity(selectionState.pickedCurveCount);
                selectionState.pickedCurveList[selectionState.pickedCurveCount++] = c;
            }
            firstNewSurfaceIndex = modelTables.surfaceMeshCount;
            ASSERT_TRUE(autoMeshCurves(loop.data(), 4, true));
            made.push_back(modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1]);
        }
        selectionState.pickedSurfaceCount = 0;
        for (SurfaceMesh* s : made) {
            ensurePickedSurfaceListCapacity(selectionState.pickedSurfaceCount);
            selectionState.pickedSurfaceList[selectionState.pickedSurfaceCount++] = s;
        }
        toolState[wordCurrentCommand] = meshAutoVolume;
        firstNewVolumeIndex = modelTables.volumeMeshCount;
        ASSERT_EQ(meshVolumeWithGenerator(), 1);
        toolState[wordCurrentCommand] = command;
        ASSERT_GT(modelTables.volumeMeshCount, 0);
        box = modelTables.volumeMeshTable[modelTables.volumeMeshCount - 1];
        ASSERT_EQ(box->commandCode, meshAutoVolume);
        ASSERT_EQ(box->surfaceCount, 6);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const double* x = modelTables.nodeTable[i]->coordinates;
            if (x[0] == 16 && x[1] == 4 && x[2] == 0) corner = modelTables.nodeTable[i];
        }
        ASSERT_NE(corner, nullptr);
        zoomToFitCommand();
        redrawGraphicView(0, true, true);
        pumpFor(50);
    }
    VolumeMesh* box = nullptr;
    Node* corner = nullptr;
};

// Signed volume of the tetrahedron over its four corner nodes.
double tetrahedronVolume(const Element* e) {
    const double* a = e->nodes[0]->coordinates;
    double u[3], v[3], w[3];
    for (int k = 0; k < 3; ++k)
        u[k] = e->nodes[1]->coordinates[k] - a[k], v[k] = e->nodes[2]->coordinates[k] - a[k], w[k] = e->nodes[3]->coordinates[k] - a[k];
    return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0])) / 6;
}

// The volume the faces' triangles enclose: the cones over each face from a point that
// sees every face from inside, each face's cone taken positive (the automatic mesher
// orients each face its own way).
double volumeInsideFaces(const VolumeMesh* volume, const double apex[3]) {
    double sum = 0;
    for (int16_t f = 0; f < volume->surfaceCount; ++f) {
        double cone = 0;
        for (int32_t e = 0; e < volume->surfaces[f]->elementCount; ++e) {
            const Element* t = volume->surfaces[f]->elements[e];
            double a[3], b[3], c[3];
            for (int k = 0; k < 3; ++k)
                a[k] = t->nodes[0]->coordinates[k] - apex[k], b[k] = t->nodes[1]->coordinates[k] - apex[k],
                c[k] = t->nodes[2]->coordinates[k] - apex[k];
            cone += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0])) / 6;
        }
        sum += std::fabs(cone);
    }
    return sum;
}

// What the generator gives over the volume's faces as they stand: its points in order.
std::vector<std::array<double, 3>> generatorPointsOverFaces(const VolumeMesh* volume, int32_t* tetrahedra) {
    std::vector<Element*> made;
    std::vector<Node*> points;
    EXPECT_TRUE(generateTetrahedraOverFaces(volume->surfaces, volume->surfaceCount, &made, &points));
    *tetrahedra = (int32_t)made.size();
    std::vector<std::array<double, 3>> places;
    for (const Node* n : points) places.push_back({n->coordinates[0], n->coordinates[1], n->coordinates[2]});
    for (Element* e : made) destroyElementRecord(e);
    compactNodeTable();
    return places;
}

std::vector<std::array<double, 3>> sortedNodePlaces(const VolumeMesh* volume) {
    std::vector<std::array<double, 3>> places;
    for (int32_t i = 0; i < volume->nodeCount; ++i)
        places.push_back({volume->nodes[i]->coordinates[0], volume->nodes[i]->coordinates[1], volume->nodes[i]->coordinates[2]});
    std::sort(places.begin(), places.end());
    return places;
}

}  // namespace

// The box's corner dragged with the node tool from (16, 4, 0) toward (15, 3, 0): on release
// the three faces at the corner are meshed again and the box is filled again by the volume
// generator over them, its tetrahedra, each of positive volume, filling exactly what the
// faces enclose, its nodes those the generator gives on the moved faces; Edit > Undo
// takes the corner back and the box is the generator's over the box's faces again.
TEST_F(TetrahedralBoxBesideTheDrawing, ADraggedCornerMeshesTheFacesAndTheBoxAgainByTheGenerator) {
    const int16_t faceKept = defaultGridFace;
    gridPlanes.gridShown = 1;
    gridPlanes.planeShown[0] = 1;
    defaultGridFace = 0;
    const std::vector<std::array<double, 3>> original = sortedNodePlaces(box);
    clickToolBarButton(toolSelectNode);
    doubleClickAt(16, 4);
    ASSERT_TRUE(pumpUntil([] { return nodeInfoWindow != nullptr; }, 3000));
    ASSERT_EQ(infoWindowState.currentNode, corner);
    const std::vector<Element*> before(box->elements, box->elements + box->elementCount);
    const double middle[3] = {14, 2, -2};

    dragInView({pixelOf(16, 4), pixelOf(15.5, 3.5), pixelOf(15, 3)});
    watchedNode = corner;
    ASSERT_TRUE(pumpUntil([] { return watchedNode->coordinates[0] < 15.5; }, 3000));
    pumpFor(100);
    EXPECT_NEAR(corner->coordinates[0], 15, 0.1);
    EXPECT_NEAR(corner->coordinates[1], 3, 0.1);
    EXPECT_EQ(corner->coordinates[2], 0.0);
    auto expectGeneratorsBox = [&](const char* when) {
        SCOPED_TRACE(when);
        double sum = 0;
        for (int32_t e = 0; e < box->elementCount; ++e) {
            const double v = tetrahedronVolume(box->elements[e]);
            EXPECT_GT(std::fabs(v), 1e-9) << e;
            sum += std::fabs(v);
        }
        EXPECT_NEAR(sum, volumeInsideFaces(box, middle), 1e-9);
        int32_t tetrahedra = 0;
        std::vector<std::array<double, 3>> expected = generatorPointsOverFaces(box, &tetrahedra);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(box->elementCount, tetrahedra);
        EXPECT_EQ(sortedNodePlaces(box), expected);
    };
    expectGeneratorsBox("dragged");
    // The corner moved inward: the faces enclose less than the box's 64.
    EXPECT_LT(volumeInsideFaces(box, middle), 64.0);
    EXPECT_NE(std::vector<Element*>(box->elements, box->elements + box->elementCount), before);
    saveScreenshot(mainFrameWindow, "node-info-dragged-tetrahedral-box-corner");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpUntil([] { return watchedNode->coordinates[0] == 16; }, 3000));
    pumpFor(50);
    EXPECT_NEAR(volumeInsideFaces(box, middle), 64.0, 1e-9);
    expectGeneratorsBox("undone");
    EXPECT_EQ(sortedNodePlaces(box), original);
    gridPlanes.gridShown = 0;
    defaultGridFace = faceKept;
}

// Element Info open on a face triangle or a tetrahedron of the box; the node tool closes
// it and it lets go of its element, the corner's drag then meshes the box again (freeing
// the old tetrahedra), and the element tool shows a live element of the new mesh.
TEST_F(TetrahedralBoxBesideTheDrawing, ElementInfoLetsGoOfItsElementBeforeANodeMoveMeshesTheBoxAgain) {
    const int16_t faceKept = defaultGridFace;
    gridPlanes.gridShown = 1;
    gridPlanes.planeShown[0] = 1;
    defaultGridFace = 0;
    auto inBoxMeshes = [this](const Element* e) {
        if (std::find(box->elements, box->elements + box->elementCount, e) != box->elements + box->elementCount)
            return true;
        for (int16_t f = 0; f < box->surfaceCount; ++f) {
            const SurfaceMesh* s = box->surfaces[f];
            if (std::find(s->elements, s->elements + s->elementCount, e) != s->elements + s->elementCount) return true;
        }
        return false;
    };
    struct Case {
        int16_t tool;
        double to[2];
    } cases[] = {{toolSelectSurfaceElement, {15, 3}}, {toolSelectVolumeElement, {16, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        clickToolBarButton(c.tool);
        doubleClickAt(13, 1);
        ASSERT_TRUE(pumpUntil([] { return elementInfoWindow != nullptr; }, 3000));
        ASSERT_TRUE(inBoxMeshes(infoWindowState.currentElement));
        const std::vector<Element*> before(box->elements, box->elements + box->elementCount);

        clickToolBarButton(toolSelectNode);
        EXPECT_EQ(elementInfoWindow, nullptr);
        EXPECT_EQ(infoWindowState.currentElement, nullptr);
        doubleClickAt(corner->coordinates[0], corner->coordinates[1]);
        ASSERT_TRUE(pumpUntil([] { return nodeInfoWindow != nullptr; }, 3000));
        ASSERT_EQ(infoWindowState.currentNode, corner);
        dragInView({pixelOf(corner->coordinates[0], corner->coordinates[1]),
                    pixelOf((corner->coordinates[0] + c.to[0]) / 2, (corner->coordinates[1] + c.to[1]) / 2),
                    pixelOf(c.to[0], c.to[1])});
        static double target;
        target = c.to[0];
        watchedNode = corner;
        ASSERT_TRUE(pumpUntil([] { return std::fabs(watchedNode->coordinates[0] - target) < 0.1; }, 3000));
        pumpFor(100);
        EXPECT_NE(std::vector<Element*>(box->elements, box->elements + box->elementCount), before);
        // Repaints, the Element Info marks among them, touch nothing freed.
        redrawGraphicView(0, true, true);
        pumpFor(50);

        clickToolBarButton(c.tool);
        EXPECT_EQ(nodeInfoWindow, nullptr);
        doubleClickAt(13, 1);
        ASSERT_TRUE(pumpUntil([] { return elementInfoWindow != nullptr; }, 3000));
        const Element* shown = infoWindowState.currentElement;
        ASSERT_TRUE(inBoxMeshes(shown));
        EXPECT_EQ(textOf(elementInfoWindow, 1), std::to_string(shown->index + 1));
        EXPECT_EQ(textOf(elementInfoWindow, 2),
                  c.tool == toolSelectVolumeElement ? "Shape = Tetrahedron" : "Shape = Triangle");
        saveScreenshot(mainFrameWindow, c.tool == toolSelectVolumeElement ? "element-info-after-volume-remesh"
                                                                          : "element-info-after-face-remesh");
        closeElementInfoWindow();
    }
    gridPlanes.gridShown = 0;
    defaultGridFace = faceKept;
}

// Results are stored in the order of the node table: a typed number on a solved model
// asks first; No keeps the node where it was, Yes moves it and discards the results, and
// the coordinate bar shows the new number.
TEST_F(InfoWindows, RenumberingANodeOfASolvedModelAsksAndDiscardsTheResults) {
    clickToolBarButton(toolSelectNode);
    // A one-digit number, so that clearing the field types no other number on the way.
    ASSERT_GT(modelTables.nodeCount, 4);
    Node* middle = modelTables.nodeTable[3];
    const int32_t from = 3;
    doubleClickAt(middle->coordinates[0], middle->coordinates[1]);
    ASSERT_TRUE(pumpUntil([] { return nodeInfoWindow != nullptr; }, 3000));
    ASSERT_EQ(infoWindowState.currentNode, middle);
    const uint8_t confirm = confirmResultDiscardOnGeometry;
    confirmResultDiscardOnGeometry = 1;
    static int16_t answer;
    static int asked;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 397) return;
        ++asked;
        saveWindowImage(dialog, testArtifactPath("renumber-node-asks.png").c_str());
        clickDialogButton(getDialogItem(dialog, answer));
    });
    struct Case {
        int16_t button;
        bool moved;
    };
    for (const Case& c : {Case{2, false}, Case{1, true}}) {
        SCOPED_TRACE(c.button);
        answer = c.button;
        asked = 0;
        analysisSetup.solutionState = 3;
        ASSERT_TRUE(replaceDialogFieldText(nodeInfoWindow, 1, "1"));
        ASSERT_TRUE(pumpUntil([] { return asked > 0; }, 3000));
        pumpFor(100);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(modelTables.nodeTable[c.moved ? 0 : from], middle);
        EXPECT_EQ(analysisSetup.solutionState, c.moved ? 1 : 3);
        if (c.moved) {
            EXPECT_EQ(currentObjectNumber[0], 1.0);
        } else {
            EXPECT_EQ(textOf(nodeInfoWindow, 1), std::to_string(from + 1));
        }
    }
    setModalDialogObserver(nullptr);
    confirmResultDiscardOnGeometry = confirm;
}
