// Zoom, fit and pan of the real view, and the pictures OpenGL draws against the
// program's own projection: the program opens the drawing fixture, the zoom buttons
// are pressed through the frame's command path, the wheel and the right button act in
// the view, and the result is read from the view state and the view's pixels.
#include <gtest/gtest.h>

#include "geometry/drawing_tool_modes.h"
#include "geometry/geometry_kernel.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/input_simulation.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/menu_ids.h"
#include "shell/coordinate_input.h"
#include "shell/menu_table.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <array>
#include <vector>
#include <cmath>
#include <string>

namespace {

class ViewNavigation : public ViewFixture {
protected:
    const char* startedModel() const override { return "drawing.mtr"; }
    void SetUp() override {
        ViewFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openGlOn = 0;
        redrawGraphicView(0, true, true);
        pumpFor(30);
    }

    static void press(int16_t tool) {
        sendMessage(mainFrameWindow, msgCommand, (uintptr_t)tool, 0);
        pumpFor(30);
    }

    // The box of every node's screen position.
    static void projectedBox(double min[2], double max[2]) {
        min[0] = min[1] = 1e29;
        max[0] = max[1] = -1e29;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            double s[3];
            projectPointToScreen(modelTables.nodeTable[i]->coordinates, s, 2);
            for (int k = 0; k < 2; ++k) {
                min[k] = std::min(min[k], s[k]);
                max[k] = std::max(max[k], s[k]);
            }
        }
    }

    static PixelRect content() {
        PixelRect r;
        getWindowContentRect(&r, currentViewWindow);
        return r;
    }

    static void originPixel(double out[2]) {
        double s[3];
        projectPointToScreen(ViewState.viewOrigin, s, 2);
        out[0] = s[0];
        out[1] = s[1];
    }

    // Foreground within a pixel of every line element and surface edge, sampled between
    // the screen positions of its ends.
    static void expectLinesAtTheirProjection(const Picture& picture, ColorRef background) {
        auto check = [&](const Node* a, const Node* b) {
            double sa[3], sb[3];
            projectPointToScreen(a->coordinates, sa, 3);
            projectPointToScreen(b->coordinates, sb, 3);
            for (double t = 0.2; t <= 0.81; t += 0.1) {
                int32_t x = (int32_t)(sa[0] + t * (sb[0] - sa[0])), y = (int32_t)(sa[1] + t * (sb[1] - sa[1]));
                bool drawn = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        ColorRef c = picture.at(x + dx, y + dy);
                        drawn = drawn || (c != background && c != invalidColor);
                    }
                EXPECT_TRUE(drawn) << "(" << sa[0] << "," << sa[1] << ")-(" << sb[0] << "," << sb[1] << ") at " << t;
            }
        };
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
        for (int32_t e = 0; e < surface->edgeCount; ++e) check(surface->edges[e]->nodes[0], surface->edges[e]->nodes[1]);
        const Curve* truss = modelTables.curveTable[2];
        for (int16_t e = 0; e < truss->lineElementCount; ++e)
            check(truss->lineElements[e]->nodes[0], truss->lineElements[e]->nodes[1]);
    }
};

TEST_F(ViewNavigation, FitSpansNinetyPercentOfTheLimitingSideCentred) {
    // Zoomed far out and panned away first, so that the fit has work to do.
    ViewState.zoom *= 0.3;
    applyZoomFactor();
    ViewState.panOffset[0] += 123;
    redrawAfterViewChange(-1, false);
    press(toolZoomToFit);
    double min[2], max[2];
    projectedBox(min, max);
    PixelRect r = content();
    double w = r.right - r.left, h = r.bottom - r.top;
    double ratio = std::max((max[0] - min[0]) / w, (max[1] - min[1]) / h);
    bool widthLimits = (max[0] - min[0]) / w > (max[1] - min[1]) / h;
    EXPECT_NEAR(widthLimits ? max[0] - min[0] : max[1] - min[1], 0.9 * (widthLimits ? w : h), 1.0) << ratio;
    EXPECT_NEAR((min[0] + max[0]) / 2, (r.left + r.right) / 2.0, 1.0);
    EXPECT_NEAR((min[1] + max[1]) / 2, (r.top + r.bottom) / 2.0, 1.0);
    capture("navigation-fitted.png");
    // Centre after a pan puts the picture back in the middle without a zoom.
    double zoom = ViewState.zoom;
    ViewState.panOffset[1] -= 77;
    press(toolCentreModel);
    projectedBox(min, max);
    EXPECT_NEAR((min[1] + max[1]) / 2, (r.top + r.bottom) / 2.0, 1.0);
    EXPECT_EQ(ViewState.zoom, zoom);
}

TEST_F(ViewNavigation, ZoomStepsAreReciprocalAndAFivePercentWindowZoomsTenfold) {
    double start = ViewState.zoom;
    for (int i = 0; i < 8; ++i) zoomInOneStep();
    EXPECT_NEAR(ViewState.zoom, start * 16, 1e-9 * start);
    for (int i = 0; i < 8; ++i) zoomOutOneStep();
    EXPECT_NEAR(ViewState.zoom, start, 1e-10 * start);
    EXPECT_DOUBLE_EQ(ViewState.mainScale, ViewState.zoom * ViewState.baseScale);

    // A window 5 % of the view's width: tenfold, not twentyfold; its centre fills the view.
    PixelRect r = content();
    ViewState.windowRect = r;
    int32_t w = r.right - r.left;
    int32_t width = w / 20;
    PixelRect rect{200, 150, 200 + width, 170};
    double model[3];
    int32_t centre[2] = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    windowPointToModel(centre, model);
    double zoom = ViewState.zoom;
    zoomToWindowRectangle(rect, 1);
    EXPECT_NEAR(ViewState.zoom, zoom * 10, 1e-9 * zoom);
    double s[3];
    projectPointToScreen(model, s, 2);
    EXPECT_NEAR(s[0], (r.left + r.right) / 2, 1.0);
    EXPECT_NEAR(s[1], (r.top + r.bottom) / 2, 1.0);
    // With Ctrl the same window zooms out tenfold; narrower than 1 % does nothing.
    zoomToWindowRectangle(rect, -1);
    EXPECT_NEAR(ViewState.zoom, zoom, 1e-9 * zoom);
    PixelRect thin{200, 150, 200 + w / 200, 170};
    zoomToWindowRectangle(thin, 1);
    EXPECT_NEAR(ViewState.zoom, zoom, 1e-9 * zoom);
}

TEST_F(ViewNavigation, TheWheelZoomsAboutTheViewOriginAndTheRightButtonPans) {
    double before[2], after[2];
    originPixel(before);
    double zoom = ViewState.zoom;
    // Delta 0 zooms out one wheel step; the view origin keeps its pixel.
    zoomWithWheel(0);
    EXPECT_NEAR(ViewState.zoom, zoom / 1.1, 1e-12 * zoom);
    originPixel(after);
    EXPECT_DOUBLE_EQ(after[0], before[0]);
    EXPECT_DOUBLE_EQ(after[1], before[1]);
    // A wheel notch in the view zooms in.
    turnWheelInView(300, 300, 120);
    EXPECT_NEAR(ViewState.zoom, zoom, 1e-12 * zoom);

    // A right drag of (40, -25) moves the picture by the drag.
    const Curve* truss = modelTables.curveTable[2];
    double quarter[3] = {0, 0, 0};
    for (int k = 0; k < 2; ++k)
        quarter[k] = 0.75 * truss->nodes[0]->coordinates[k] + 0.25 * truss->nodes[1]->coordinates[k];
    double s0[3], s1[3];
    projectPointToScreen(quarter, s0, 2);
    dragInView({{300, 300}, {310, 290}, {330, 280}, {340, 275}}, simulatedRight);
    projectPointToScreen(quarter, s1, 2);
    EXPECT_NEAR(s1[0] - s0[0], 40, 1.0);
    EXPECT_NEAR(s1[1] - s0[1], -25, 1.0);
    // The picture shows the truss where the view state now projects it.
    Picture picture = capture("navigation-panned.png");
    EXPECT_TRUE(picture.near((int32_t)s1[0], (int32_t)s1[1], 1, rgbColor(0, 0, 0)));
    // A right press that does not move leaves the view alone.
    double pan[2] = {ViewState.panOffset[0], ViewState.panOffset[1]};
    dragInView({{300, 300}}, simulatedRight);
    EXPECT_EQ(ViewState.panOffset[0], pan[0]);
    EXPECT_EQ(ViewState.panOffset[1], pan[1]);
}

// Two wheel notches out, then two in: after each the model stands drawn where the view
// projects it, with and without OpenGL (two notches out once left the view blank).
TEST_F(ViewNavigation, TheWheelOutAndInKeepsTheModelDrawn) {
    for (uint8_t gl : {0, 1}) {
        SCOPED_TRACE(gl ? "OpenGL" : "software");
        openGlOn = gl;
        fitViewToModel();
        redrawGraphicView(0, true, true);
        pumpFor(50);
        const double zoom = ViewState.zoom;
        for (int16_t notch : {-120, -120, 120, 120}) {
            turnWheelInView(300, 300, notch);
            pumpFor(50);
            Picture picture = capture(gl ? "wheel-out-and-in-gl.png" : "wheel-out-and-in.png");
            int32_t width = 0, height = 0;
            getDcSize(ViewCanvas.dc, &width, &height);
            expectLinesAtTheirProjection(picture, picture.at(width - 3, height - 3));
        }
        EXPECT_NEAR(ViewState.zoom, zoom, 1e-12 * zoom);
    }
    openGlOn = 0;
}

TEST_F(ViewNavigation, TheViewOriginMovesWithoutMovingThePicture) {
    const double angles[3] = {20, 30, 0};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    // Move the origin off the model's centre, keeping the picture, then back.
    double old[3] = {ViewState.viewOrigin[0], ViewState.viewOrigin[1], ViewState.viewOrigin[2]};
    int32_t p0[2];
    ViewState.viewOrigin[0] += 2.5;
    ViewState.viewOrigin[1] -= 1.0;
    double moved[3] = {ViewState.viewOrigin[0], ViewState.viewOrigin[1], ViewState.viewOrigin[2]};
    projectPointToWindow(moved, p0);
    keepModelCentreFixedOnScreen();
    int32_t p1[2];
    projectPointToWindow(moved, p1);
    EXPECT_EQ(p1[0], p0[0]);
    EXPECT_EQ(p1[1], p0[1]);
    for (int k = 0; k < 2; ++k) EXPECT_DOUBLE_EQ(ViewState.viewOrigin[k], old[k]);
}

TEST_F(ViewNavigation, OpenGlDrawsWhereTheProjectionPutsTheNodes) {
    ColorRef white = rgbColor(255, 255, 255);
    openGlOn = 1;
    struct Case {
        const char* name;
        double angles[3];
        uint8_t perspective;
    } cases[] = {{"parallel", {0, 0, 0}, 0}, {"turned", {25, 35, 10}, 0}, {"perspective", {25, 35, 10}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = c.angles[k];
        makeRotationFromAngles(c.angles, ViewState.orientation);
        ViewState.perspectiveOn = c.perspective;
        updateScaledViewMatrix();
        keepModelCentreFixedOnScreen();
        fitViewToModel();
        updateScaledViewMatrix();
        redrawGraphicView(0, true, true);
        EXPECT_EQ(isOpenGlProjectionActive(), c.perspective == 1);
        Picture picture = capture(std::string("navigation-opengl-") + c.name + ".png");
        expectLinesAtTheirProjection(picture, white);
    }
    ViewState.perspectiveOn = 0;
    updateScaledViewMatrix();
}

TEST_F(ViewNavigation, PerspectiveKeepsTheNearestPointOnItsParallelPixel) {
    openGlOn = 1;
    const double angles[3] = {25, 35, 10};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    fitViewToModel();
    updateScaledViewMatrix();
    // The nearest node, and every node's pixel in the parallel picture.
    const Node* nearest = nullptr;
    double parallel[3] = {0, 0, -1e29};
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        double s[3];
        projectPointToScreen(modelTables.nodeTable[i]->coordinates, s, 3);
        if (s[2] > parallel[2]) {
            nearest = modelTables.nodeTable[i];
            std::copy(s, s + 3, parallel);
        }
    }
    ASSERT_NE(nearest, nullptr);
    ViewState.perspectiveOn = 1;
    updateScaledViewMatrix();
    ASSERT_TRUE(isOpenGlProjectionActive());
    double s[3];
    projectPointToScreen(nearest->coordinates, s, 3);
    EXPECT_NEAR(s[0], parallel[0], 1.0);
    EXPECT_NEAR(s[1], parallel[1], 1.0);
    ViewState.perspectiveOn = 0;
    updateScaledViewMatrix();
}

// The line tool current in an opened model, the view zoomed by the wheel and panned by the
// right button, a right click opening the Input box, then File > New: the new model has no
// current tool, so the Straight Line button starts the tool (and does not pop its options
// menu up under the pointer) and a line drawn from the end point of another is made.
class NewModelAfterNavigation : public ViewNavigation {
protected:
    void TearDown() override {
        stickToGrid = 0;
        gridPlanes.gridShown = 0;
        for (int k = 0; k < 3; ++k) gridPlanes.planeShown[k] = 0, gridBox[2][k] = 0;
        setGridSettingDefaults();
        ViewNavigation::TearDown();
    }
    static void clickModelPoint(double x, double y) {
        PixelPoint p = pixelOfModelPoint(x, y);
        clickInView(p.x, p.y);
        pumpFor(30);
    }
};

TEST_F(NewModelAfterNavigation, TheLineToolStartsAfreshAndDrawsFromAnEndPoint) {
    ASSERT_EQ(toolState[wordCurrentTool], toolStraightLine);
    turnWheelInView(300, 300, 120);
    dragInView({{300, 300}, {320, 310}, {340, 320}}, simulatedRight);
    dragInView({{300, 300}}, simulatedRight);
    ASSERT_NE(coordinateInputBox, nullptr);

    ASSERT_GT(modelTables.curveCount, 0);
    setModalDialogObserver(acceptProjectSetup);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "New..."));
    bool renewed = pumpProgramUntil([] { return currentViewWindow != nullptr && modelTables.curveCount == 0; }, 5000);
    setModalDialogObserver(nullptr);
    ASSERT_TRUE(renewed);
    ASSERT_NE(currentViewWindow, nullptr);
    openGlOn = 0;
    EXPECT_EQ(toolState[wordCurrentTool], toolNone);
    EXPECT_EQ(toolState[wordCurrentCommand], 0);
    // The box went with the old view.
    EXPECT_EQ(coordinateInputBox, nullptr);
    ASSERT_EQ(modelTables.pointCount + modelTables.curveCount, 0);

    stickToGrid = 0;
    redrawGraphicView(0, true, true);
    pumpFor(50);
    clickToolBarButton(31);  // the XY plane of the grid
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Stick To Grid"));
    pumpFor(50);

    clickToolBarButton(toolStraightLine);
    EXPECT_EQ(getShownPopupMenu(), nullptr);
    EXPECT_EQ(toolState[wordCurrentTool], toolStraightLine);
    clickModelPoint(2, 3);
    clickModelPoint(8, 5);
    ASSERT_EQ(modelTables.curveCount, 1);
    // The second line begins on the first one's end point.
    clickModelPoint(8, 5);
    clickModelPoint(14, 11);
    saveScreenshot(mainFrameWindow, "line-from-end-point-after-new-model");
    ASSERT_EQ(modelTables.curveCount, 2);
    EXPECT_EQ(modelTables.pointCount, 3);
    EXPECT_EQ(lineConstraintKind, lineConstraintNone);
    const ModelPoint* shared = modelTables.pointTable[1];
    EXPECT_DOUBLE_EQ(shared->coordinates[0], 8);
    EXPECT_DOUBLE_EQ(shared->coordinates[1], 5);
    clickToolBarButton(toolSelectNode);
    pumpFor(30);
}

// A new model drawn by clicks on the XY grid: the view turns about the centre of the model's
// box, taken again by the view commands (here View > Get Preset View), which keep the old
// centre on its pixel; drawing, the zoom and fit buttons, the wheel and a pan leave it
// where it is.
class ViewOriginOfDrawnModel : public GridPicksView {
protected:
    static void expectOrigin(double x, double y, double z) {
        const double expected[3] = {x, y, z};
        for (int k = 0; k < analysisSetup.CoordinateCount; ++k)
            EXPECT_NEAR(ViewState.viewOrigin[k], expected[k], 1e-12) << k;
    }
    // The window pixel of a model point, whether the stored coordinates are centred or not.
    static void pixelOf(const double point[3], int32_t out[2]) {
        double stored[3];
        for (int k = 0; k < 3; ++k) stored[k] = point[k] - (coordinatesCentred ? ViewState.viewOrigin[k] : 0.0);
        projectPointToWindow(stored, out);
    }
    // The Straight Line tool from the tool bar, two clicks, then the node tool, which ends it.
    static void drawLine(double x0, double y0, double x1, double y1) {
        clickToolBarButton(toolStraightLine);
        for (const PixelPoint p : {pixelOfModelPoint(x0, y0), pixelOfModelPoint(x1, y1)}) {
            clickInView(p.x, p.y);
            pumpFor(30);
        }
        clickToolBarButton(toolSelectNode);
        pumpFor(30);
    }
    // "Front" looks along z onto the XY grid. The view turns about the old centre, so its
    // pixel can be read before the command and after.
    static void choosePresetFront(const double oldOrigin[3]) {
        int32_t before[2], after[2];
        pixelOf(oldOrigin, before);
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Get Preset View",
                                              menuHandleById(menuPresetView), "Front"));
        pumpFor(50);
        pixelOf(oldOrigin, after);
        EXPECT_EQ(after[0], before[0]);
        EXPECT_EQ(after[1], before[1]);
    }
};

TEST_F(ViewOriginOfDrawnModel, ViewCommandsTakeTheNewModelCentreAndOtherStepsKeepTheOrigin) {
    ASSERT_EQ(modelTables.nodeCount + modelTables.pointCount, 0);
    // The empty model's box is the grid box.
    const double gridCentre[3] = {(gridBox[0][0] + gridBox[1][0]) / 2, (gridBox[0][1] + gridBox[1][1]) / 2,
                                  (gridBox[0][2] + gridBox[1][2]) / 2};
    expectOrigin(gridCentre[0], gridCentre[1], gridCentre[2]);

    drawLine(2, 3, 8, 5);
    ASSERT_EQ(modelTables.pointCount, 2);
    expectOrigin(gridCentre[0], gridCentre[1], gridCentre[2]);
    // Points (2, 3, 0) and (8, 5, 0): the centre (5, 4, 0).
    choosePresetFront(gridCentre);
    expectOrigin(5, 4, 0);

    drawLine(14, 11, 10, 9);
    ASSERT_EQ(modelTables.curveCount, 2);
    ASSERT_EQ(modelTables.pointCount, 4);
    expectOrigin(5, 4, 0);
    clickToolBarButton(35);
    pumpFor(30);
    PixelRect r;
    getWindowContentRect(&r, currentViewWindow);
    turnWheelInView((r.left + r.right) / 2, (r.top + r.bottom) / 2, 120);
    pumpFor(30);
    dragInView({{300, 300}, {320, 310}, {340, 320}}, simulatedRight);
    pumpFor(30);
    clickToolBarButton(36);
    pumpFor(30);
    expectOrigin(5, 4, 0);
    // The box of (2, 3, 0), (8, 5, 0), (14, 11, 0) and (10, 9, 0): the centre (8, 7, 0).
    const double previous[3] = {5, 4, 0};
    choosePresetFront(previous);
    expectOrigin(8, 7, 0);
    saveScreenshot(mainFrameWindow, "view-origin-after-preset-view");
}

// Fit to window on the XY grid: the shown grid is fitted with the model (the empty model's
// grid box, then the grid box with a line on it); with the grid plane switched off from
// the tool bar the line alone is fitted, its 6 by 2 box taking nine tenths of the view's
// width, centred.
TEST_F(ViewOriginOfDrawnModel, FitTakesTheShownGridBoxAndTheModelAloneWithoutIt) {
    ASSERT_EQ(modelTables.nodeCount + modelTables.pointCount, 0);
    PixelRect r;
    getWindowContentRect(&r, currentViewWindow);
    const double w = r.right - r.left, h = r.bottom - r.top;
    // The span of the projected points against nine tenths of the side that limits.
    auto expectFitted = [&](const std::vector<std::array<double, 3>>& points) {
        double min[2] = {1e29, 1e29}, max[2] = {-1e29, -1e29};
        for (const auto& p : points) {
            int32_t at[2];
            pixelOf(p.data(), at);
            for (int k = 0; k < 2; ++k) min[k] = std::min(min[k], double(at[k])), max[k] = std::max(max[k], double(at[k]));
        }
        const bool widthLimits = (max[0] - min[0]) / w > (max[1] - min[1]) / h;
        EXPECT_NEAR(widthLimits ? max[0] - min[0] : max[1] - min[1], 0.9 * (widthLimits ? w : h), 1.5);
        EXPECT_NEAR((min[0] + max[0]) / 2, (r.left + r.right) / 2.0, 1.5);
        EXPECT_NEAR((min[1] + max[1]) / 2, (r.top + r.bottom) / 2.0, 1.5);
        return widthLimits;
    };
    ViewState.zoom *= 0.5;
    applyZoomFactor();
    redrawAfterViewChange(-1, false);
    clickToolBarButton(toolZoomToFit);
    pumpFor(30);
    std::vector<std::array<double, 3>> grid;
    for (int corner = 0; corner < 4; ++corner) grid.push_back({gridBox[corner & 1][0], gridBox[corner >> 1][1], 0});
    {
        SCOPED_TRACE("empty model");
        expectFitted(grid);
    }
    drawLine(2, 3, 8, 5);
    clickToolBarButton(toolZoomToFit);
    pumpFor(30);
    {
        SCOPED_TRACE("drawn line on the shown grid");
        auto withLine = grid;
        withLine.push_back({2, 3, 0});
        withLine.push_back({8, 5, 0});
        expectFitted(withLine);
    }
    clickToolBarButton(31);   // the XY grid plane off
    ASSERT_EQ(gridPlanes.planeShown[0], 0);
    clickToolBarButton(toolZoomToFit);
    pumpFor(30);
    saveScreenshot(mainFrameWindow, "view-fit-drawn-line");
    SCOPED_TRACE("drawn line without the grid");
    EXPECT_TRUE(expectFitted({{2, 3, 0}, {8, 5, 0}})) << "the line's width limits";
}

}  // namespace
