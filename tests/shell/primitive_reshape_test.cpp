// The Reshape tool's handles of a surface primitive, from the tool bar: a primitive drawn
// by clicks is picked, its end points and control points are dragged onto grid points or
// moved to points typed into the coordinate bar, the Input box or the patch panel, Edit >
// Undo and Redo take the last move back and forth, Shift drags move the whole primitive
// and Alt drags resize it, and with Caps Lock on the primitive as it was picked stays
// beside the changed one. Edit > Copy of primitives copies nothing; after Undo another Edit
// item ends what Redo could give back.
#include <gtest/gtest.h>

#include "geometry/curve_drawing_feedback.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/geometry_kinds.h"
#include "geometry/primitive_reshape.h"
#include "geometry/primitive_tools.h"
#include "geometry/surface_primitives.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/views.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/keys_and_time.h"
#include "platform/menus.h"
#include "platform/tool_bar_controls.h"
#include "platform/window_system.h"
#include "session/command_codes.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "shell/coordinate_input.h"
#include "shell/frame_window.h"
#include "shell/tool_bars.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"
#include "tests/support/x11_windows.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

void clickNear(double x, double y) {
    PixelPoint p = pixelOfModelPoint(x, y);
    clickInView(p.x + 2, p.y - 1);
    pumpFor(30);
}

// The loaded display may deliver late: each step waits for what it changes.
std::function<bool()> awaited;
bool awaitedHolds() { return awaited(); }
bool waitFor(std::function<bool()> condition, int milliseconds = 3000) {
    awaited = std::move(condition);
    return pumpUntil(awaitedHolds, milliseconds);
}

bool chooseEditItem(const char* item) {
    bool chosen = chooseMenuItemByClicks(mainFrameWindow, "Edit", item);
    pumpFor(50);
    return chosen;
}

bool at(const double* p, double x, double y, double z = 0) {
    return std::fabs(p[0] - x) < 1e-9 && std::fabs(p[1] - y) < 1e-9 && std::fabs(p[2] - z) < 1e-9;
}

#define EXPECT_POINT(p, x, y) \
    EXPECT_TRUE(at(p, x, y)) << #p " is (" << (p)[0] << ", " << (p)[1] << ", " << (p)[2] << "), not (" << (x) << ", " << (y) << ")"

// A press on the model point, a few steps across the view, and the release on the other.
void dragBetween(double fromX, double fromY, double toX, double toY, uint32_t modifiers = 0) {
    const PixelPoint a = pixelOfModelPoint(fromX, fromY), b = pixelOfModelPoint(toX, toY);
    std::vector<PixelPoint> path;
    for (int i = 0; i <= 6; ++i) path.push_back(PixelPoint{a.x + (b.x - a.x) * i / 6, a.y + (b.y - a.y) * i / 6});
    dragInView(path, simulatedLeft, modifiers);
}

bool pointIsInTable(const ModelPoint* point) {
    for (int32_t i = 0; i < modelTables.pointCount; ++i)
        if (modelTables.pointTable[i] == point) return true;
    return false;
}

class PrimitiveReshape : public GridPicksView {
protected:
    void SetUp() override {
        surfaceKind = primitiveBezierPatch;
        primitiveSettings.netSizeU = primitiveSettings.netSizeV = 4;
        primitiveSettings.degreeU = primitiveSettings.degreeV = 3;
        GridPicksView::SetUp();
    }
    void TearDown() override {
        // The lock is the X server's: pressed there, as a user's keyboard does.
        if (isCapsLockOn()) pressKeys("Caps_Lock"), waitFor([] { return !isCapsLockOn(); });
        coordinateBar.coordinateModeRelative = 0;
        sphereMode = sphereByRadius;
        surfaceKind = primitiveBezierPatch;
        GridPicksView::TearDown();
    }
    // Picks the primitive under the model point with the Reshape tool.
    void pickTarget(double x, double y, const SurfacePrimitive* expected) {
        const PixelPoint p = pixelOfModelPoint(x, y);
        clickInView(p.x, p.y);
        ASSERT_TRUE(waitFor([=] { return primitiveReshape.target == expected && primitiveUnderEdit == expected; }));
        pumpFor(30);
    }
};

TEST_F(PrimitiveReshape, APlanesCornersFollowDraggedAndTypedHandlesAndUndoRedoTakesTheLastMove) {
    // A line whose end the plane's first corner snaps to: moving the corner must not move it.
    clickToolBarButton(toolStraightLine);
    clickNear(0, 3);
    clickNear(2, 1);
    ASSERT_EQ(modelTables.curveCount, 1);
    const Curve* line = modelTables.curveTable[0];
    clickToolBarButton(toolSurface);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Surface", "Flat Plane"));
    pumpFor(30);
    clickNear(2, 1);
    clickNear(7, 1);
    clickNear(9, 4);
    ASSERT_EQ(modelTables.surfacePrimitiveCount, 1);
    SurfacePrimitive* plane = modelTables.surfacePrimitiveTable[0];
    ASSERT_EQ(plane->kind, primitiveFlatPlane);
    ASSERT_EQ(plane->boundaryCurveCount, 4);
    ASSERT_EQ(plane->firstPoint, line->endPoints[1]) << "the corner is the line's end point";

    clickToolBarButton(toolReshapeSurface);
    ASSERT_EQ(toolState[wordCurrentTool], toolReshapeSurface);
    pickTarget(5.5, 2.5, plane);

    // The middle corner dragged from (7, 1) onto the grid point (8, 0): the fourth corner
    // P0 + P2 - P1 becomes (2 + 9 - 8, 1 + 4 - 0) = (3, 5), and the edges follow.
    dragBetween(7, 1, 8, 0);
    ASSERT_TRUE(waitFor([=] { return at(plane->controlPoints[1], 8, 0); }));
    EXPECT_POINT(plane->controlPoints[0], 2, 1);
    EXPECT_POINT(plane->controlPoints[2], 9, 4);
    EXPECT_POINT(plane->boundaryCurves[0]->controlPoints[1], 8, 0);
    EXPECT_POINT(plane->boundaryCurves[1]->controlPoints[1], 3, 5);
    EXPECT_POINT(plane->boundaryCurves[3]->controlPoints[0], 3, 5);
    EXPECT_POINT(plane->boundaryCurves[2]->endPoints[0]->coordinates, 8, 0);
    EXPECT_EQ(selectionState.undoAvailable, 1);
    // The target stands out in the highlight pen along its new side, also after a repaint.
    redrawGraphicView(0, false, true);
    pumpFor(80);
    const Picture shown = windowPicture(currentViewWindow);
    const ColorRef highlight[] = {rgbColor(127, 127, 255), rgbColor(0, 0, 255)};
    auto highlighted = [&](double x, double y) {
        const PixelPoint p = pixelOfModelPoint(x, y);
        return shown.near(p.x, p.y, 1, highlight[0]) || shown.near(p.x, p.y, 1, highlight[1]);
    };
    EXPECT_TRUE(highlighted(5, 0.5)) << "the side from (2, 1) to (8, 0)";
    EXPECT_TRUE(highlighted(2.5, 3)) << "the side from (2, 1) to (3, 5)";
    EXPECT_FALSE(highlighted(4.5, 1)) << "the old side from (2, 1) to (7, 1)";
    saveScreenshot(mainFrameWindow, "primitive-reshape-dragged-corner");

    ASSERT_TRUE(chooseEditItem("Undo"));
    ASSERT_TRUE(waitFor([=] { return at(plane->controlPoints[1], 7, 1); }));
    EXPECT_POINT(plane->boundaryCurves[1]->controlPoints[1], 4, 4);
    ASSERT_TRUE(chooseEditItem("Redo"));
    ASSERT_TRUE(waitFor([=] { return at(plane->controlPoints[1], 8, 0); }));
    EXPECT_POINT(plane->boundaryCurves[1]->controlPoints[1], 3, 5);

    // A click on a handle without moving changes nothing, but picks it for typing.
    const PixelPoint end = pixelOfModelPoint(9, 4);
    clickInView(end.x, end.y);
    ASSERT_TRUE(waitFor([] { return primitiveReshape.endIndex == 1 || primitiveReshape.controlIndex == 2; }));
    EXPECT_POINT(plane->controlPoints[2], 9, 4);
    EXPECT_POINT(plane->controlPoints[1], 8, 0);

    ASSERT_TRUE(typeIntoCoordinateBarFields({"10", "5"}));
    ASSERT_TRUE(waitFor([=] { return at(plane->controlPoints[2], 10, 5); }));
    EXPECT_POINT(plane->secondPoint->coordinates, 10, 5);
    EXPECT_POINT(plane->boundaryCurves[3]->controlPoints[1], 10, 5);

    // In relative mode the typed values are offsets from the point typed before.
    PixelRect label;
    ASSERT_TRUE(getBarItemRect(coordinateBarWindow(), labelControl, &label));
    simulateClick(coordinateBarWindow(), (label.left + label.right) / 2, (label.top + label.bottom) / 2);
    ASSERT_TRUE(waitFor([] { return coordinateBar.coordinateModeRelative == 1; }));
    ASSERT_TRUE(typeIntoCoordinateBarFields({"1", "-1.5"}));
    ASSERT_TRUE(waitFor([=] { return at(plane->controlPoints[2], 11, 3.5); }));
    simulateClick(coordinateBarWindow(), (label.left + label.right) / 2, (label.top + label.bottom) / 2);
    ASSERT_TRUE(waitFor([] { return coordinateBar.coordinateModeRelative == 0; }));

    // Undo goes back to where the handle was picked.
    ASSERT_TRUE(chooseEditItem("Undo"));
    ASSERT_TRUE(waitFor([=] { return at(plane->controlPoints[2], 9, 4); }));
    EXPECT_POINT(plane->secondPoint->coordinates, 9, 4);

    // Shift moves the whole plane by the drag: (1, 2).
    dragBetween(2, 1, 3, 3, simulatedShift);
    ASSERT_TRUE(waitFor([=] { return at(plane->controlPoints[0], 3, 3); }));
    EXPECT_POINT(plane->controlPoints[1], 9, 2);
    EXPECT_POINT(plane->controlPoints[2], 10, 6);
    EXPECT_POINT(plane->firstPoint->coordinates, 3, 3);
    EXPECT_POINT(plane->secondPoint->coordinates, 10, 6);

    EXPECT_POINT(line->endPoints[1]->coordinates, 2, 1);
    EXPECT_POINT(line->controlPoints[1], 2, 1);

    // Let go on empty space: the ends are points of the model's table again.
    const PixelPoint empty = pixelOfModelPoint(16, 9);
    clickInView(empty.x, empty.y);
    ASSERT_TRUE(waitFor([] { return primitiveReshape.target == nullptr; }));
    EXPECT_TRUE(pointIsInTable(plane->firstPoint));
    EXPECT_TRUE(pointIsInTable(plane->secondPoint));
    EXPECT_EQ(modelTables.surfacePrimitiveCount, 1);
    EXPECT_TRUE(pointIsInTable(line->endPoints[1]));
    EXPECT_POINT(line->endPoints[1]->coordinates, 2, 1);
    for (int e = 0; e < 4; ++e) {
        EXPECT_TRUE(pointIsInTable(plane->boundaryCurves[e]->endPoints[0])) << e;
        EXPECT_TRUE(pointIsInTable(plane->boundaryCurves[e]->endPoints[1])) << e;
    }
    clickToolBarButton(toolSelectNode);
}

// A Bezier patch of 4 x 4 intervals over (2, 1) to (6, 5): net point (i, j) at (2 + i, 1 + j),
// index 5i + j. The patch panel shows the picked handle and "Apply Coordinates" moves it.
TEST_F(PrimitiveReshape, APatchsNetPointMovesToTheCoordinatesAppliedInItsPanelAndItsCornerByDrag) {
    clickToolBarButton(toolSurface);
    ASSERT_EQ(surfaceKind, primitiveBezierPatch);
    clickNear(2, 1);
    clickNear(6, 1);
    clickNear(6, 5);
    ASSERT_EQ(modelTables.surfacePrimitiveCount, 1);
    SurfacePrimitive* patch = modelTables.surfacePrimitiveTable[0];
    ASSERT_EQ(patch->controlPointCount, 25);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) ASSERT_TRUE(at(patch->controlPoints[5 * i + j], 2 + i, 1 + j)) << i << "," << j;

    clickToolBarButton(toolReshapeSurface);
    pickTarget(4.5, 3.5, patch);
    ASSERT_NE(patchPanel, nullptr);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(patchPanel, 5))) << "no handle is picked yet";

    const PixelPoint handle = pixelOfModelPoint(3, 2);
    clickInView(handle.x, handle.y);
    ASSERT_TRUE(waitFor([] { return primitiveReshape.controlIndex == 6; }));
    ASSERT_TRUE(waitFor([] { return isWindowEnabled(getDialogItem(patchPanel, 5)); }));
    double shown = -1;
    ASSERT_TRUE(getDialogItemReal(patchPanel, 5, &shown));
    EXPECT_EQ(shown, 3);
    ASSERT_TRUE(getDialogItemReal(patchPanel, 6, &shown));
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(patchPanel, 8))) << "nothing typed yet";
    ASSERT_TRUE(replaceDialogFieldText(patchPanel, 5, "3.5"));
    ASSERT_TRUE(replaceDialogFieldText(patchPanel, 6, "2.25"));
    ASSERT_TRUE(waitFor([] { return isWindowEnabled(getDialogItem(patchPanel, 8)); }));
    ASSERT_TRUE(clickDialogItem(patchPanel, 8));
    ASSERT_TRUE(waitFor([=] { return at(patch->controlPoints[6], 3.5, 2.25); }));
    for (int k : {0, 5, 7, 24}) EXPECT_TRUE(at(patch->controlPoints[k], 2 + k / 5, 1 + k % 5)) << k;

    // The far corner dragged from (6, 5) to (7, 6): the end point and both edges through it follow.
    dragBetween(6, 5, 7, 6);
    ASSERT_TRUE(waitFor([=] { return at(patch->controlPoints[24], 7, 6); }));
    EXPECT_POINT(patch->secondPoint->coordinates, 7, 6);
    EXPECT_POINT(patch->boundaryCurves[1]->endPoints[1]->coordinates, 7, 6);
    EXPECT_POINT(patch->boundaryCurves[2]->endPoints[0]->coordinates, 7, 6);
    ASSERT_TRUE(getDialogItemReal(patchPanel, 5, &shown));
    EXPECT_EQ(shown, 7) << "the panel shows where the handle landed";
    ASSERT_TRUE(chooseEditItem("Undo"));
    ASSERT_TRUE(waitFor([=] { return at(patch->controlPoints[24], 6, 5); }));
    EXPECT_POINT(patch->secondPoint->coordinates, 6, 5);
    EXPECT_POINT(patch->controlPoints[6], 3.5, 2.25);
    const int32_t pending = selectionState.redoStepCount;
    ASSERT_GT(pending, 0);
    clickToolBarButton(toolSelectNode);
    EXPECT_EQ(patchPanel, nullptr);
    EXPECT_EQ(selectionState.redoStepCount, pending - 1) << "the undone move is not redone once the patch is let go";
}

// A sphere by two points, its point on the sphere dragged from (c + 1, 4) to (c + 2, 5):
// reshaping keeps the centre, radius sqrt(2² + 1²); resizing about the centre scales by
// (c + 2 - c)/(c + 1 - c) = 2 along x and shifts by the rest, (0, 1); moving shifts it all by (1, 1).
TEST_F(PrimitiveReshape, ASphereIsReshapedResizedOrMovedByTheKeysHeldAtTheDrag) {
    struct Row {
        const char* name;
        uint32_t modifiers;
        double centreX, centreY, radius;
    };
    const Row rows[] = {
        {"reshape", 0, 0, 4, std::sqrt(5.0)},
        {"resize (Alt)", simulatedAlt, 0, 5, 2},
        {"move (Shift)", simulatedShift, 1, 5, 1},
    };
    clickToolBarButton(toolSphere);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Sphere", "Sphere by 2 Points"));
    pumpFor(30);
    ASSERT_EQ(sphereMode, sphereByTwoPoints);
    std::vector<SurfacePrimitive*> spheres;
    for (int i = 0; i < 3; ++i) {
        const double c = 3 + 6 * i;
        clickNear(c, 4);
        clickNear(c + 1, 4);
        ASSERT_EQ(modelTables.surfacePrimitiveCount, i + 1);
        spheres.push_back(modelTables.surfacePrimitiveTable[i]);
        ASSERT_EQ(spheres.back()->radius1, 1);
    }
    clickToolBarButton(toolReshapeSurface);
    for (int i = 0; i < 3; ++i) {
        const Row& row = rows[i];
        const double c = 3 + 6 * i;
        SurfacePrimitive* s = spheres[i];
        pickTarget(c - 0.5, 4, s);
        dragBetween(c + 1, 4, c + 2, 5, row.modifiers);
        ASSERT_TRUE(waitFor([=] { return at(s->secondPoint->coordinates, c + 2, 5); })) << row.name;
        EXPECT_POINT(s->firstPoint->coordinates, c + row.centreX, row.centreY) << row.name;
        EXPECT_NEAR(s->radius1, row.radius, 1e-12) << row.name;
    }
    saveScreenshot(mainFrameWindow, "primitive-reshape-spheres");
    clickToolBarButton(toolSelectNode);
    EXPECT_EQ(modelTables.surfacePrimitiveCount, 3);
}

// The cylinder's top end dragged from (2, 6) to (5, 6): axis (3, 4)/5, height 5.
TEST_F(PrimitiveReshape, WithCapsLockOnTheCylinderAsPickedStaysBesideTheReshapedOne) {
    clickToolBarButton(toolCylinder);
    ASSERT_NE(cylinderPanel, nullptr);
    ASSERT_TRUE(replaceDialogFieldText(cylinderPanel, 1, "0.5"));
    ASSERT_TRUE(replaceDialogFieldText(cylinderPanel, 2, "0.5"));
    pumpFor(30);
    clickNear(2, 2);
    clickNear(2, 6);
    ASSERT_EQ(modelTables.surfacePrimitiveCount, 1);
    SurfacePrimitive* cylinder = modelTables.surfacePrimitiveTable[0];
    ASSERT_NEAR(cylinder->height, 4, 1e-12);

    clickToolBarButton(toolReshapeSurface);
    pickTarget(2, 4, cylinder);
    ASSERT_TRUE(pressKeys("Caps_Lock"));
    ASSERT_TRUE(waitFor([] { return isKeyDown(keyCapsLockOn); }));
    dragBetween(2, 6, 5, 6);
    ASSERT_TRUE(waitFor([=] { return at(cylinder->secondPoint->coordinates, 5, 6); }));
    EXPECT_NEAR(cylinder->height, 5, 1e-12);
    EXPECT_NEAR(cylinder->axis[0], 0.6, 1e-12);
    EXPECT_NEAR(cylinder->axis[1], 0.8, 1e-12);
    EXPECT_EQ(modelTables.surfacePrimitiveCount, 1) << "the original comes back only when let go";
    saveScreenshot(mainFrameWindow, "primitive-reshape-caps-lock-note");

    const PixelPoint empty = pixelOfModelPoint(12, 9);
    clickInView(empty.x, empty.y);
    ASSERT_TRUE(waitFor([] { return modelTables.surfacePrimitiveCount == 2; }));
    const SurfacePrimitive* original = modelTables.surfacePrimitiveTable[1];
    EXPECT_EQ(original->kind, primitiveCylinder);
    EXPECT_POINT(original->firstPoint->coordinates, 2, 2);
    EXPECT_POINT(original->secondPoint->coordinates, 2, 6);
    EXPECT_NEAR(original->height, 4, 1e-12);
    EXPECT_NEAR(original->axis[1], 1, 1e-12);
    EXPECT_EQ(original->radius1, 0.5);
    EXPECT_EQ(original->boundaryCurveCount, 2);
    EXPECT_POINT(cylinder->secondPoint->coordinates, 5, 6);

    // With Caps Lock off again a reshape leaves only the changed cylinder.
    ASSERT_TRUE(pressKeys("Caps_Lock"));
    ASSERT_TRUE(waitFor([] { return !isKeyDown(keyCapsLockOn); }));
    pickTarget(4, 5, cylinder);
    dragBetween(5, 6, 2, 6);
    ASSERT_TRUE(waitFor([=] { return at(cylinder->secondPoint->coordinates, 2, 6); }));
    // The same handle to a point typed into the Input box of a right click: (2, 7.5).
    dragInView({empty}, simulatedRight);
    ASSERT_TRUE(waitFor([] { return coordinateInputBox != nullptr; }));
    ASSERT_TRUE(replaceDialogFieldText(coordinateInputBox, firstInputField, "2"));
    ASSERT_TRUE(replaceDialogFieldText(coordinateInputBox, firstInputField + 1, "7.5"));
    activateWindowForInput(coordinateInputBox);
    focusDialogItem(coordinateInputBox, firstInputField + 1);
    simulateKey(vkReturn);
    ASSERT_TRUE(waitFor([=] { return at(cylinder->secondPoint->coordinates, 2, 7.5); }));
    EXPECT_NEAR(cylinder->height, 5.5, 1e-12);
    EXPECT_NEAR(cylinder->axis[1], 1, 1e-12);
    closeCoordinateInputBox();
    clickInView(empty.x, empty.y);
    ASSERT_TRUE(waitFor([] { return primitiveReshape.target == nullptr; }));
    EXPECT_EQ(modelTables.surfacePrimitiveCount, 2);
    EXPECT_NEAR(cylinder->height, 5.5, 1e-12);
    clickToolBarButton(toolSelectNode);
}

// Under the Cylinder tool the cylinder just made keeps its handles: one picked by a click
// takes the point typed into the Input box of a right click, absolute (2, 7.5) and then
// relative (3, -1.5) from there, so the axis from the base (2, 2) is (0, 5.5) and then
// (3, 4): height 5, direction (0.6, 0.8). Undo goes back to where the handle was picked.
TEST_F(PrimitiveReshape, TheCylinderJustMadeTakesPointsTypedIntoTheInputBoxAtItsPickedHandle) {
    AnsweredMessageBoxes boxes;
    clickToolBarButton(toolCylinder);
    ASSERT_NE(cylinderPanel, nullptr);
    ASSERT_TRUE(replaceDialogFieldText(cylinderPanel, 1, "0.5"));
    ASSERT_TRUE(replaceDialogFieldText(cylinderPanel, 2, "0.5"));
    pumpFor(30);
    clickNear(2, 2);
    clickNear(2, 6);
    ASSERT_EQ(modelTables.surfacePrimitiveCount, 1);
    SurfacePrimitive* cylinder = modelTables.surfacePrimitiveTable[0];
    ASSERT_EQ(primitiveReshape.panelDriven, 1);
    const PixelPoint top = pixelOfModelPoint(2, 6);
    clickInView(top.x, top.y);
    ASSERT_TRUE(waitFor([] { return primitiveReshape.endIndex == 1; }));
    ASSERT_EQ(toolState[wordCurrentTool], toolCylinder);

    const PixelPoint empty = pixelOfModelPoint(12, 9);
    dragInView({empty}, simulatedRight);
    ASSERT_TRUE(waitFor([] { return coordinateInputBox != nullptr; }));
    auto typeAndReturn = [](const char* x, const char* y) {
        ASSERT_TRUE(replaceDialogFieldText(coordinateInputBox, firstInputField, x));
        ASSERT_TRUE(replaceDialogFieldText(coordinateInputBox, firstInputField + 1, y));
        activateWindowForInput(coordinateInputBox);
        focusDialogItem(coordinateInputBox, firstInputField + 1);
        simulateKey(vkReturn);
    };
    typeAndReturn("2", "7.5");
    ASSERT_TRUE(waitFor([=] { return at(cylinder->secondPoint->coordinates, 2, 7.5); }));
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text;
    EXPECT_POINT(cylinder->firstPoint->coordinates, 2, 2);
    EXPECT_NEAR(cylinder->height, 5.5, 1e-12);
    EXPECT_NEAR(cylinder->axis[0], 0, 1e-12);
    EXPECT_NEAR(cylinder->axis[1], 1, 1e-12);
    EXPECT_EQ(selectionState.undoAvailable, 1);

    clickDialogButton(getDialogItem(coordinateInputBox, inputLabelItem));
    ASSERT_TRUE(waitFor([] { return coordinateBar.coordinateModeRelative == 1; }));
    typeAndReturn("3", "-1.5");
    ASSERT_TRUE(waitFor([=] { return at(cylinder->secondPoint->coordinates, 5, 6); }));
    EXPECT_NEAR(cylinder->height, 5, 1e-12);
    EXPECT_NEAR(cylinder->axis[0], 0.6, 1e-12);
    EXPECT_NEAR(cylinder->axis[1], 0.8, 1e-12);
    EXPECT_EQ(modelTables.surfacePrimitiveCount, 1);
    EXPECT_EQ(toolState[wordCurrentTool], toolCylinder);
    saveScreenshot(mainFrameWindow, "primitive-panel-reshape-typed");
    closeCoordinateInputBox();
    EXPECT_EQ(coordinateBar.coordinateModeRelative, 0) << "the mode set when the box opened";

    ASSERT_TRUE(chooseEditItem("Undo"));
    ASSERT_TRUE(waitFor([=] { return at(cylinder->secondPoint->coordinates, 2, 6); }));
    EXPECT_NEAR(cylinder->height, 4, 1e-12);
    EXPECT_EQ(modelTables.surfacePrimitiveCount, 1);
    clickInView(empty.x, empty.y);
    ASSERT_TRUE(waitFor([] { return primitiveReshape.target == nullptr; }));
    EXPECT_EQ(modelTables.surfacePrimitiveCount, 1);
    clickToolBarButton(toolSelectNode);
}

TEST_F(PrimitiveReshape, CopyOfPrimitivesCopiesNothingAndAnotherEditItemEndsTheRedoOfDroppedPicks) {
    clickToolBarButton(toolSphere);
    clickNear(4, 4);
    ASSERT_EQ(modelTables.surfacePrimitiveCount, 1);
    ASSERT_TRUE(chooseEditItem("Undo"));
    ASSERT_EQ(modelTables.surfacePrimitiveCount, 0);
    ASSERT_GT(selectionState.redoStepCount, 0);
    // Toggling a snap switch is another Edit item: the sphere Undo set aside is gone.
    ASSERT_TRUE(chooseEditItem("Stick To Control Point"));
    ASSERT_TRUE(chooseEditItem("Stick To Control Point"));
    EXPECT_EQ(selectionState.redoStepCount, 0);
    EXPECT_EQ(modelTables.surfacePrimitiveTable[0], nullptr) << "the set-aside sphere is freed";
    EXPECT_TRUE(menuItemState(mainFrameWindow, "Edit", "Redo") & menuEntryGrayed) << "Redo has nothing left";
    EXPECT_EQ(modelTables.surfacePrimitiveCount, 0);

    clickNear(4, 4);
    ASSERT_EQ(modelTables.surfacePrimitiveCount, 1);
    ASSERT_TRUE(chooseToolByClick(toolSelectSurface));
    SurfacePrimitive* sphere = modelTables.surfacePrimitiveTable[0];
    ASSERT_TRUE(chooseEditItem("Select All"));
    ASSERT_TRUE(waitFor([=] { return sphere->selected != 0; }));
    modelFileState.modelModifiedFlag = 0;
    selectionState.undoAvailable = 0;
    ASSERT_TRUE(chooseEditItem("Copy"));
    EXPECT_EQ(modelTables.surfacePrimitiveCount, 1);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 0) << "nothing was copied";
    EXPECT_EQ(selectionState.undoAvailable, 0);
    EXPECT_NE(toolState[wordLastCommand], commandCopyObjects);
}

}  // namespace

namespace {

// The primitives made after the creation mark are set aside; a mark beyond the primitives
// that outlive the purge leaves the count alone rather than name freed slots.
TEST_F(PrimitiveReshape, CancellingNewPrimitivesSetsAsideThoseAfterTheMarkAndNeverCountsFreedSlots) {
    clickToolBarButton(toolSphere);
    clickNear(3, 3);
    clickNear(8, 3);
    ASSERT_EQ(modelTables.surfacePrimitiveCount, 2);
    SurfacePrimitive* second = modelTables.surfacePrimitiveTable[1];
    primitiveCreationMark = 1;
    cancelNewSurfacePrimitives();
    EXPECT_EQ(modelTables.surfacePrimitiveCount, 1);
    EXPECT_EQ(modelTables.surfacePrimitiveTable[1], second) << "set aside, not freed";

    // The purge frees the set-aside sphere: a mark of 2 would count its freed slot.
    primitiveCreationMark = 2;
    cancelNewSurfacePrimitives();
    EXPECT_EQ(modelTables.surfacePrimitiveCount, 1);
    EXPECT_EQ(modelTables.surfacePrimitiveTable[1], nullptr);
    pumpFor(50);
    clickToolBarButton(toolSelectNode);
}

}  // namespace

// Two spheres of radius 1 about (3, 4) and (9, 4). A window dragged down and right over
// the whole second one picks it; one dragged up and left from (4.5, 2.5) to (3.5, 3.5)
// only crosses the first, whose outline passes within 0.71 of (3, 4) there, and picks it;
// the same rectangle dragged down and right holds no sphere wholly and picks nothing.
TEST_F(PrimitiveReshape, ARubberBandPicksTheSphereItHoldsOrCrossesByItsDirection) {
    clickToolBarButton(toolSphere);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Sphere", "Sphere by 2 Points"));
    pumpFor(30);
    for (double c : {3.0, 9.0}) {
        clickNear(c, 4);
        clickNear(c + 1, 4);
    }
    ASSERT_EQ(modelTables.surfacePrimitiveCount, 2);
    SurfacePrimitive* first = modelTables.surfacePrimitiveTable[0];
    SurfacePrimitive* second = modelTables.surfacePrimitiveTable[1];
    clickToolBarButton(toolReshapeSurface);
    dragBetween(7.5, 5.5, 10.5, 2.5);
    ASSERT_TRUE(waitFor([=] { return primitiveReshape.target == second && primitiveUnderEdit == second; }));
    dragBetween(3.5, 3.5, 4.5, 2.5);
    ASSERT_TRUE(waitFor([] { return primitiveReshape.target == nullptr; })) << "nothing wholly inside";
    dragBetween(4.5, 2.5, 3.5, 3.5);
    ASSERT_TRUE(waitFor([=] { return primitiveReshape.target == first && primitiveUnderEdit == first; }));
    EXPECT_EQ(first->radius1, 1);
    clickToolBarButton(toolSelectNode);
}

// The cylinder a Cylinder tool just made shows its handles: dragging one reshapes it with
// that tool still current, Edit > Undo and Redo take the drag, Caps Lock keeps no copy
// (it was made, not picked), and a press off the handles lets it go.
TEST_F(PrimitiveReshape, TheCylinderJustMadeIsReshapedByItsHandlesUnderTheCylinderTool) {
    clickToolBarButton(toolCylinder);
    ASSERT_NE(cylinderPanel, nullptr);
    ASSERT_TRUE(replaceDialogFieldText(cylinderPanel, 1, "0.5"));
    ASSERT_TRUE(replaceDialogFieldText(cylinderPanel, 2, "0.5"));
    pumpFor(30);
    clickNear(2, 2);
    clickNear(2, 6);
    ASSERT_EQ(modelTables.surfacePrimitiveCount, 1);
    SurfacePrimitive* cylinder = modelTables.surfacePrimitiveTable[0];
    ASSERT_EQ(primitiveReshape.target, cylinder);
    ASSERT_EQ(primitiveReshape.panelDriven, 1);

    ASSERT_TRUE(pressKeys("Caps_Lock"));
    ASSERT_TRUE(waitFor([] { return isKeyDown(keyCapsLockOn); }));
    dragBetween(2, 6, 5, 6);
    ASSERT_TRUE(waitFor([=] { return at(cylinder->secondPoint->coordinates, 5, 6); }));
    ASSERT_EQ(toolState[wordCurrentTool], toolCylinder);
    // Axis (3, 4)/5 from the kept base (2, 2).
    EXPECT_POINT(cylinder->firstPoint->coordinates, 2, 2);
    EXPECT_NEAR(cylinder->height, 5, 1e-12);
    EXPECT_NEAR(cylinder->axis[0], 0.6, 1e-12);
    EXPECT_NEAR(cylinder->axis[1], 0.8, 1e-12);
    EXPECT_EQ(modelTables.surfacePrimitiveCount, 1);
    capture("primitive-panel-reshape-dragged");

    ASSERT_TRUE(chooseEditItem("Undo"));
    ASSERT_TRUE(waitFor([=] { return at(cylinder->secondPoint->coordinates, 2, 6); }));
    EXPECT_NEAR(cylinder->height, 4, 1e-12);
    EXPECT_NEAR(cylinder->axis[1], 1, 1e-12);
    ASSERT_EQ(modelTables.surfacePrimitiveCount, 1) << "Undo takes the drag before the cylinder";
    ASSERT_TRUE(chooseEditItem("Redo"));
    ASSERT_TRUE(waitFor([=] { return at(cylinder->secondPoint->coordinates, 5, 6); }));
    EXPECT_NEAR(cylinder->height, 5, 1e-12);

    const PixelPoint empty = pixelOfModelPoint(12, 9);
    clickInView(empty.x, empty.y);
    ASSERT_TRUE(waitFor([] { return primitiveReshape.target == nullptr; }));
    EXPECT_EQ(primitiveReshape.panelDriven, 0);
    EXPECT_EQ(modelTables.surfacePrimitiveCount, 1) << "no copy of the cylinder as it was made";
    EXPECT_POINT(cylinder->secondPoint->coordinates, 5, 6);
    EXPECT_EQ(cylinder->boundaryCurveCount, 2);
}
