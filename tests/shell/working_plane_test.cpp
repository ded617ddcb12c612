// Working planes as the user makes them: View > Define Planes opens the "Construct Plane"
// panel, three picked points register a plane, and then the grid, the clicks and the typed
// points of the drawing tools lie in it until View > Get Plane > "Grid XYZ".
#include <gtest/gtest.h>

#include "geometry/curve_drawing_feedback.h"
#include "geometry/geometry_kinds.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/working_planes.h"
#include "model/analysis_settings_change.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_queries.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/device_contexts.h"
#include "graphics/rendering/stock_pens.h"
#include "platform/input_simulation.h"
#include "platform/menus.h"
#include "platform/tool_bar_controls.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "shell/frame_window.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/tool_bars.h"
#include "shell/tool_button_states.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

PixelPoint pixelOfModel(const double p[3]) {
    int32_t w[2];
    projectPointToWindow(p, w);
    return PixelPoint{w[0], w[1]};
}

// A click a few pixels off the model point's pixel.
void clickNearModel(const double p[3]) {
    PixelPoint at = pixelOfModel(p);
    clickInView(at.x + 2, at.y - 1);
}

// The bar's value field, typed as a person types it, read back before going on.
void typeIntoBarField(int16_t index, const char* text) {
    PixelRect field;
    int16_t id = (int16_t)(firstValueField + index);
    ASSERT_TRUE(getBarItemRect(coordinateBarWindow(), id, &field));
    for (int attempt = 0; attempt < 3; ++attempt) {
        simulateClick(coordinateBarWindow(), (field.left + field.right) / 2, (field.top + field.bottom) / 2);
        pumpFor(30);
        for (int i = 0; i < 12; ++i) simulateKey(vkBackspace), simulateKey(vkDelete);
        simulateTypedText(text);
        pumpFor(30);
        char shown[64] = "";
        getBarItemText(coordinateBarWindow(), id, shown, sizeof shown);
        if (std::string(shown) == text) return;
    }
    FAIL() << "the bar's field " << index << " did not keep " << text;
}

// A point typed into the bar, Return in its last field; waits for the pick it makes.
void typePointIntoBar(const char* x, const char* y, const char* z) {
    int16_t before = DrawingTool.pickCount;
    int32_t curves = modelTables.curveCount;
    typeIntoBarField(0, x);
    typeIntoBarField(1, y);
    typeIntoBarField(2, z);
    simulateKey(vkReturn);
    static int16_t picks;
    static int32_t count;
    picks = before, count = curves;
    pumpProgramUntil([] { return DrawingTool.pickCount != picks || modelTables.curveCount != count; }, 3000);
}

bool itemEnabled(WindowRef dialog, int16_t item) { return isWindowEnabled(getDialogItem(dialog, item)); }

std::string itemText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity + 1] = "";
    getDialogItemText(dialog, item, text);
    return text;
}

std::string planeMenuText(int32_t index) {
    char text[64] = "";
    getMenuEntryText(menuHandleById(menuGetPlane), index, text, sizeof text);
    return text;
}

bool planeMenuChecked(int32_t index) {
    return (getMenuEntryState(menuHandleById(menuGetPlane), index) & menuEntryChecked) != 0;
}

Curve* lastCurve() { return modelTables.curveCount ? modelTables.curveTable[modelTables.curveCount - 1] : nullptr; }

void expectModelPoint(const double* p, const double (&q)[3]) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], q[k], 1e-12) << "component " << k;
}

// The plane through O = (1, 2, 0), (4, 2, 4) and (1, 5, 0): x along (0.6, 0, 0.8), y along
// the model's y, normal (-0.8, 0, 0.6). Plane point (u, v) is O + u x + v y.
constexpr double origin[3] = {1, 2, 0};
void planePoint(double u, double v, double out[3]) {
    const double x[3] = {0.6, 0, 0.8}, y[3] = {0, 1, 0};
    for (int k = 0; k < 3; ++k) out[k] = origin[k] + u * x[k] + v * y[k];
}

class WorkingPlanes : public NewModelView {
protected:
    void SetUp() override {
        NewModelView::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // A solid model, so that a plane can tilt out of the XY plane.
        transformModelTo3dSolid();
        pumpFor(50);
        stickToGrid = 0;
        redrawGraphicView(0, true, true);
        pumpFor(50);
        clickToolBarButton(31);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Stick To Grid"));
        pumpFor(50);
    }
    void TearDown() override {
        if (constructPlanePanel) leaveCurrentCommand(commandNone);
        initWorkingPlanes();
        stickToGrid = 0;
        gridPlanes.gridShown = 0;
        for (int k = 0; k < 3; ++k) gridPlanes.planeShown[k] = 0, gridBox[2][k] = 0;
        setGridSettingDefaults();
        NewModelView::TearDown();
    }
    // View > Define Planes, three points typed, then "Register".
    void registerTheTiltedPlane() {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Define Planes"));
        ASSERT_TRUE(pumpProgramUntil([] { return constructPlanePanel != nullptr; }, 3000));
        ASSERT_EQ(toolState[wordCurrentTool], toolPlanePointPick);
        typePointIntoBar("1", "2", "0");
        typePointIntoBar("4", "2", "4");
        ASSERT_FALSE(itemEnabled(constructPlanePanel, planeRegisterButton));
        typePointIntoBar("1", "5", "0");
        ASSERT_EQ(DrawingTool.pickCount, 3);
        ASSERT_TRUE(itemEnabled(constructPlanePanel, planeRegisterButton));
        static int16_t before;
        before = workingPlanes.workingPlaneCount;
        clickDialogItem(constructPlanePanel, planeRegisterButton);
        ASSERT_TRUE(pumpProgramUntil([] { return workingPlanes.workingPlaneCount == before + 1; }, 3000));
    }
};

TEST_F(WorkingPlanes, ThreePointsMakeAPlaneInWhichTheGridClicksAndTypedPointsLie) {
    ASSERT_EQ(getModelDimension(), 3);
    registerTheTiltedPlane();
    if (HasFatalFailure()) return;
    ASSERT_EQ(workingPlanes.currentWorkingPlane, workingPlanes.WorkingPlaneTable[0]);
    const WorkingPlane& plane = *workingPlanes.WorkingPlaneTable[0];
    EXPECT_STREQ(plane.name, "1");
    const double axes[3][3] = {{0.6, 0, 0.8}, {0, 1, 0}, {-0.8, 0, 0.6}};
    for (int r = 0; r < 3; ++r) expectModelPoint(plane.axes[r], axes[r]);
    expectModelPoint(plane.points[0], origin);
    EXPECT_EQ(modelTables.curveCount, 0);
    // The picks are gone; the panel offers the next plane's name; the menu lists the plane.
    EXPECT_EQ(DrawingTool.pickCount, 0);
    EXPECT_FALSE(itemEnabled(constructPlanePanel, planeRegisterButton));
    EXPECT_EQ(planeMenuText(0), "Grid XYZ");
    EXPECT_EQ(planeMenuText(1), "1");
    EXPECT_TRUE(planeMenuChecked(1));
    EXPECT_FALSE(planeMenuChecked(0));

    sendMessage(constructPlanePanel, msgClose, 0, 0);
    ASSERT_TRUE(pumpProgramUntil([] { return constructPlanePanel == nullptr; }, 3000));
    EXPECT_EQ(toolState[wordCurrentCommand], commandNone);
    ASSERT_EQ(workingPlanes.currentWorkingPlane, workingPlanes.WorkingPlaneTable[0]);

    // The subdivisions drawn around a point of the plane stand around its pixel.
    {
        subdivisionOn = 1, subdivisionCount = 4;
        double p[3];
        planePoint(2.5, 1.5, p);
        PixelRect around{100000, 100000, -100000, -100000};
        EXPECT_TRUE(boundSubdivisionAroundPoint(p, 2, &around));
        PixelPoint at = pixelOfModel(p);
        EXPECT_TRUE(at.x > around.left && at.x < around.right && at.y > around.top && at.y < around.bottom)
            << at.x << "," << at.y << " in " << around.left << "," << around.top << "-" << around.right << ","
            << around.bottom;
        subdivisionOn = 0, subdivisionCount = 1;
    }

    // The grid-plane buttons leave the grid alone while a plane is set.
    clickToolBarButton(32);
    clickToolBarButton(31);
    EXPECT_EQ(gridPlanes.planeShown[0], 1);
    EXPECT_EQ(gridPlanes.planeShown[1], 0);

    // Typed points of the Straight Line tool are plane coordinates.
    clickToolBarButton(toolStraightLine);
    ASSERT_EQ(toolState[wordCurrentTool], toolStraightLine);
    EXPECT_EQ(coordinateBar.coordinateLabel % horizontalLabelOffset, labelUvw % horizontalLabelOffset);
    typePointIntoBar("2", "1", "0");
    typePointIntoBar("2", "3", "0");
    ASSERT_EQ(modelTables.curveCount, 1);
    double a[3], b[3];
    planePoint(2, 1, a);
    planePoint(2, 3, b);
    expectModelPoint(lastCurve()->endPoints[0]->coordinates, {a[0], a[1], a[2]});
    expectModelPoint(lastCurve()->endPoints[1]->coordinates, {b[0], b[1], b[2]});

    // Clicks a few pixels off the plane's grid points land on them.
    planePoint(1, 1, a);
    planePoint(4, 3, b);
    clickNearModel(a);
    clickNearModel(b);
    ASSERT_EQ(modelTables.curveCount, 2);
    expectModelPoint(lastCurve()->endPoints[0]->coordinates, {a[0], a[1], a[2]});
    expectModelPoint(lastCurve()->endPoints[1]->coordinates, {b[0], b[1], b[2]});
    // The bar reads the pointer's point out in the plane's coordinates (set here, since a
    // queued move of the pointer may have moved it on since the click).
    for (int k = 0; k < 3; ++k) DrawingTool.cursorCoordinates[k] = b[k];
    refreshCoordinateValues();
    char shown[3][64] = {};
    for (int16_t i = 0; i < 3; ++i)
        getBarItemText(coordinateBarWindow(), (int16_t)(firstValueField + i), shown[i], sizeof shown[i]);
    EXPECT_STREQ(shown[0], "4");
    EXPECT_STREQ(shown[1], "3");
    EXPECT_STREQ(shown[2], "0");

    // Relative values count from the last pick in the plane's axes too.
    PixelRect label;
    ASSERT_TRUE(getBarItemRect(coordinateBarWindow(), labelControl, &label));
    simulateClick(coordinateBarWindow(), (label.left + label.right) / 2, (label.top + label.bottom) / 2);
    pumpFor(80);
    ASSERT_EQ(coordinateBar.coordinateModeRelative, 1);
    typePointIntoBar("1", "1", "0");
    typePointIntoBar("0", "2", "0");
    simulateClick(coordinateBarWindow(), (label.left + label.right) / 2, (label.top + label.bottom) / 2);
    pumpFor(80);
    EXPECT_EQ(coordinateBar.coordinateModeRelative, 0);
    ASSERT_EQ(modelTables.curveCount, 3);
    planePoint(5, 4, a);
    planePoint(5, 6, b);
    expectModelPoint(lastCurve()->endPoints[0]->coordinates, {a[0], a[1], a[2]});
    expectModelPoint(lastCurve()->endPoints[1]->coordinates, {b[0], b[1], b[2]});

    // The grid's lines run through the plane: the line u = 3 crosses v = 2.5 at a pixel that
    // lies between two lines of the model's XY grid.
    redrawGraphicView(0, false, true);
    pumpFor(50);
    double onLine[3], betweenLines[3];
    planePoint(3, 2.5, onLine);
    planePoint(3.5, 2.5, betweenLines);
    PixelPoint line = pixelOfModel(onLine), between = pixelOfModel(betweenLines);
    Picture inPlane = capture("working-plane-grid");
    ColorRef lineColor = inPlane.at(line.x, line.y);
    EXPECT_NE(lineColor, inPlane.at(between.x, between.y));
    saveScreenshot(mainFrameWindow, "working-plane-lines-drawn-on-the-plane");

    // The OpenGL frame lays its grid in the plane too: the line is darker than the cell.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    if (isOpenGlDrawing()) {
        redrawGraphicView(0, false, true);
        pumpFor(50);
        Picture gl = capture("working-plane-grid-opengl");
        auto darkest = [&gl](PixelPoint p) {
            int32_t red = 255;
            for (int dx = -1; dx <= 1; ++dx) red = std::min(red, (int32_t)(gl.at(p.x + dx, p.y) & 0xff));
            return red;
        };
        EXPECT_LT(darkest(line) + 20, (int32_t)(gl.at(between.x, between.y) & 0xff));
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);

    // Back in the model's axes the grid and the typed points are the model's own.
    MenuRef planes = menuHandleById(menuGetPlane);
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Get Plane", planes, "Grid XYZ"));
    ASSERT_TRUE(pumpProgramUntil([] { return workingPlanes.currentWorkingPlane == nullptr; }, 3000));
    EXPECT_TRUE(planeMenuChecked(0));
    EXPECT_EQ(coordinateBar.coordinateLabel % horizontalLabelOffset, labelXyz % horizontalLabelOffset);
    Picture inModel = capture("working-plane-grid-xyz");
    EXPECT_NE(inModel.at(line.x, line.y), lineColor);
    typePointIntoBar("2", "1", "0");
    typePointIntoBar("2", "3", "0");
    ASSERT_EQ(modelTables.curveCount, 4);
    expectModelPoint(lastCurve()->endPoints[0]->coordinates, {2, 1, 0});
    expectModelPoint(lastCurve()->endPoints[1]->coordinates, {2, 3, 0});

    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Get Plane", planes, "1"));
    ASSERT_TRUE(
        pumpProgramUntil([] { return workingPlanes.currentWorkingPlane == workingPlanes.WorkingPlaneTable[0]; }, 3000));
}

}  // namespace

namespace {

// The pixels, relative to a label's anchor, that the grid's label font draws fully in the
// text colour for one letter, drawn on the view's background as the grid draws it.
struct Letter {
    std::vector<PixelPoint> pixels;
    ColorRef ink = invalidColor;   // the background the letter was drawn on
};

bool isInked(ColorRef c, ColorRef background) {
    if (c == invalidColor) return false;
    int32_t d = 0;
    for (int shift : {0, 8, 16}) d = std::max(d, std::abs((int32_t)((c >> shift) & 0xff) - (int32_t)((background >> shift) & 0xff)));
    return d >= 128;
}

Letter letterPixels(const char* text) {
    Letter letter;
    OffscreenImage image = {nullptr, nullptr, nullptr};
    if (!createOffscreenImage(&image, nullptr, 0, 0, 59, 59)) return letter;
    DcRef kept = nullptr;
    getCurrentDrawingDc(&kept);
    PixelRect keptBounds = drawingBounds;
    setCurrentDrawingDc(image.dc);
    drawingBounds = PixelRect{0, 0, 59, 59};
    fillRectWithBackground(0, 0, 59, 59);
    FontRef font = createFontObject("arial", 18, 400, false);
    FontRef keptFont = selectFont(font);
    setForegroundTextColor();
    const int32_t ax = 20, ay = 20;
    drawTextAt(ax - 6, ay + 6, text);
    Picture drawn = Picture::of(image.dc);
    selectFont(keptFont);
    deleteGdiObject(font);
    setCurrentDrawingDc(kept);
    drawingBounds = keptBounds;
    deleteOffscreenImage(&image);
    // The pixels more than half way from the background to the text colour: the edges
    // blend with what lies beneath.
    letter.ink = drawn.at(0, 0);
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 60; ++x)
            if (isInked(drawn.at(x, y), letter.ink)) letter.pixels.push_back(PixelPoint{x - ax, y - ay});
    return letter;
}

// The share of the letter's pixels that the picture has inked at the anchor.
double letterCover(const Picture& picture, PixelPoint anchor, const Letter& letter) {
    if (letter.pixels.empty()) return 0;
    int32_t hits = 0;
    for (const PixelPoint& q : letter.pixels)
        hits += isInked(picture.at(anchor.x + q.x, anchor.y + q.y), letter.ink) ? 1 : 0;
    return (double)hits / (double)letter.pixels.size();
}

// In the plane the grid's axes are "U" and "V", and a click on the grid stores the plane's
// point in the plane's own coordinates while the curve gets the model point.
TEST_F(WorkingPlanes, InAPlaneTheAxesReadUAndVAndAGridClickIsThePlanesCurrentPoint) {
    registerTheTiltedPlane();
    if (HasFatalFailure()) return;
    sendMessage(constructPlanePanel, msgClose, 0, 0);
    ASSERT_TRUE(pumpProgramUntil([] { return constructPlanePanel == nullptr; }, 3000));
    ASSERT_TRUE(isUserPlaneCurrent());
    GridSettings.showAxes = 1;
    GridSettings.axisShape = 0;
    // A box of five cells, so that the ends of its axes stand inside the view.
    double keptBox[3][3];
    std::memcpy(keptBox, gridBox, sizeof keptBox);
    for (int k = 0; k < 3; ++k) gridBox[0][k] = gridBox[2][k] = 0, gridBox[1][k] = 5;
    redrawGraphicView(0, true, true);
    pumpFor(50);
    Picture picture = capture("working-plane-axis-labels");

    // The label of each plane axis stands 10 pixels past the grid's end along it.
    auto anchorOf = [](int axis) {
        double local[3] = {gridBox[2][0], gridBox[2][1], gridBox[2][2]}, model[3];
        local[axis] = gridBox[1][axis] + 10 / ViewState.mainScale;
        planeToModelCoordinates(workingPlanes.currentWorkingPlane, local, model);
        return pixelOfModel(model);
    };
    Letter u = letterPixels("U"), v = letterPixels("V"), x = letterPixels("X"), y = letterPixels("Y");
    ASSERT_GT(u.pixels.size(), 10u);
    PixelPoint atU = anchorOf(0), atV = anchorOf(1);
    EXPECT_GT(letterCover(picture, atU, u), 0.95);
    EXPECT_LT(letterCover(picture, atU, x), 0.9);
    EXPECT_GT(letterCover(picture, atV, v), 0.95);
    EXPECT_LT(letterCover(picture, atV, y), 0.9);

    // Back in the model's frame the grid's own y axis is labelled "Y".
    MenuRef planes = menuHandleById(menuGetPlane);
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Get Plane", planes, "Grid XYZ"));
    ASSERT_TRUE(pumpProgramUntil([] { return workingPlanes.currentWorkingPlane == nullptr; }, 3000));
    // Moved off the window's edge, where a label would start left of the window.
    gridBox[0][0] = gridBox[2][0] = 2, gridBox[1][0] = 7;
    redrawGraphicView(0, false, true);
    pumpFor(50);
    Picture model = capture("working-plane-axis-labels-xyz");
    double end[3] = {gridBox[2][0], gridBox[1][1] + 10 / ViewState.mainScale, gridBox[2][2]};
    EXPECT_GT(letterCover(model, pixelOfModel(end), y), 0.95);
    EXPECT_LT(letterCover(model, pixelOfModel(end), v), 0.9);
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Get Plane", planes, "1"));
    ASSERT_TRUE(
        pumpProgramUntil([] { return workingPlanes.currentWorkingPlane == workingPlanes.WorkingPlaneTable[0]; }, 3000));

    // Stick To Grid is on: a click a few pixels off the plane's grid point (3, 1) lands on
    // it; the plane keeps (3, 1, 0), the line starts at O + 3x + y = (2.8, 3, 2.4).
    clickToolBarButton(toolStraightLine);
    ASSERT_EQ(toolState[wordCurrentTool], toolStraightLine);
    double a[3], b[3];
    planePoint(3, 1, a);
    planePoint(5, 2, b);
    clickNearModel(a);
    const double local[3] = {3, 1, 0};
    expectModelPoint(workingPlanes.currentWorkingPlane->currentPoint, local);
    clickNearModel(b);
    ASSERT_EQ(modelTables.curveCount, 1);
    expectModelPoint(lastCurve()->endPoints[0]->coordinates, {2.8, 3, 2.4});
    expectModelPoint(lastCurve()->endPoints[1]->coordinates, {4, 4, 4});
    const double second[3] = {5, 2, 0};
    expectModelPoint(workingPlanes.currentWorkingPlane->currentPoint, second);
    std::memcpy(gridBox, keptBox, sizeof keptBox);
}

std::string nameShown() { return itemText(constructPlanePanel, planeNameField); }

TEST_F(WorkingPlanes, ThePanelNamesStepsDeletesAndRestoresItsPlanes) {
    registerTheTiltedPlane();
    if (HasFatalFailure()) return;
    // The current plane's name, with New and Delete offered.
    EXPECT_EQ(nameShown(), "1");
    EXPECT_TRUE(itemEnabled(constructPlanePanel, planeNewButton));
    EXPECT_TRUE(itemEnabled(constructPlanePanel, planeDeleteButton));

    // New: the next free number, no plane current, nothing to delete.
    clickDialogItem(constructPlanePanel, planeNewButton);
    pumpFor(50);
    EXPECT_EQ(workingPlanes.currentWorkingPlane, nullptr);
    EXPECT_EQ(nameShown(), "2");
    EXPECT_FALSE(itemEnabled(constructPlanePanel, planeDeleteButton));
    EXPECT_FALSE(itemEnabled(constructPlanePanel, planeNewButton));

    // A name typed into the field goes with the plane registered next.
    replaceDialogFieldText(constructPlanePanel, planeNameField, "roof");
    pumpFor(50);
    typePointIntoBar("0", "0", "0");
    typePointIntoBar("1", "0", "0");
    typePointIntoBar("0", "1", "0");
    ASSERT_TRUE(itemEnabled(constructPlanePanel, planeRegisterButton));
    clickDialogItem(constructPlanePanel, planeRegisterButton);
    ASSERT_TRUE(pumpProgramUntil([] { return workingPlanes.workingPlaneCount == 2; }, 3000));
    EXPECT_STREQ(workingPlanes.WorkingPlaneTable[1]->name, "roof");
    EXPECT_EQ(workingPlanes.currentWorkingPlane, workingPlanes.WorkingPlaneTable[1]);
    EXPECT_EQ(planeMenuText(2), "roof");
    EXPECT_TRUE(planeMenuChecked(2));

    // The spin's arrows step through the registered planes.
    stepSpinControl(constructPlaneSpin, -1);
    pumpFor(50);
    EXPECT_EQ(workingPlanes.currentWorkingPlane, workingPlanes.WorkingPlaneTable[0]);
    EXPECT_EQ(nameShown(), "1");
    EXPECT_TRUE(planeMenuChecked(1));
    EXPECT_FALSE(planeMenuChecked(2));
    stepSpinControl(constructPlaneSpin, -1);
    pumpFor(50);
    EXPECT_EQ(workingPlanes.currentWorkingPlane, workingPlanes.WorkingPlaneTable[0]);

    // Delete takes plane "1" out; the plane now in its place becomes current.
    WorkingPlane* first = workingPlanes.WorkingPlaneTable[0];
    clickDialogItem(constructPlanePanel, planeDeleteButton);
    ASSERT_TRUE(pumpProgramUntil([] { return workingPlanes.workingPlaneCount == 1; }, 3000));
    EXPECT_STREQ(workingPlanes.currentWorkingPlane->name, "roof");
    EXPECT_EQ(planeMenuText(1), "roof");
    EXPECT_EQ(getMenuEntryCount(menuHandleById(menuGetPlane)), 2);

    // Edit > Undo puts it back at its former place in the list and the menu.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return workingPlanes.workingPlaneCount == 2; }, 3000));
    EXPECT_EQ(workingPlanes.WorkingPlaneTable[0], first);
    EXPECT_EQ(workingPlanes.currentWorkingPlane, first);
    EXPECT_EQ(planeMenuText(1), "1");
    EXPECT_EQ(planeMenuText(2), "roof");

    // Deleting every plane leaves "Grid XYZ" current and Delete greyed.
    clickDialogItem(constructPlanePanel, planeDeleteButton);
    pumpFor(50);
    clickDialogItem(constructPlanePanel, planeDeleteButton);
    ASSERT_TRUE(pumpProgramUntil([] { return workingPlanes.workingPlaneCount == 0; }, 3000));
    EXPECT_EQ(workingPlanes.currentWorkingPlane, &gridXyzPlane);
    EXPECT_FALSE(isUserPlaneCurrent());
    EXPECT_FALSE(itemEnabled(constructPlanePanel, planeDeleteButton));
    EXPECT_EQ(getMenuEntryCount(menuHandleById(menuGetPlane)), 1);
}

// The rubber band of the three picks is the plane's rectangle: along the first two picks,
// as high as the second and third lie apart; a fourth pick is refused, Return registers.
TEST_F(WorkingPlanes, ThePicksOfAPlaneShowItsRectangleAFourthIsRefusedAndReturnRegistersIt) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Define Planes"));
    ASSERT_TRUE(pumpProgramUntil([] { return constructPlanePanel != nullptr; }, 3000));
    typePointIntoBar("1", "2", "0");
    typePointIntoBar("4", "2", "4");
    typePointIntoBar("1", "5", "0");
    ASSERT_EQ(DrawingTool.pickCount, 3);
    // The plane's point picking puts the Line menu in the bar; its current choice keeps
    // the tool and the picks.
    ASSERT_GE(findMenuBarEntry(mainFrameWindow, "Line"), 0);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Line", "No Contraint"));
    pumpFor(50);
    EXPECT_EQ(toolState[wordCurrentTool], toolPlanePointPick);
    ASSERT_EQ(DrawingTool.pickCount, 3);
    const Curve* band = DrawingTool.scratchCurve;
    ASSERT_EQ(band->kind, curveConstructionPlane);
    ASSERT_EQ(band->controlPointCount, 5);
    const double h = std::sqrt(34.0);
    const double corners[5][3] = {{1, 2, 0}, {4, 2, 4}, {4, 2 + h, 4}, {1, 2 + h, 0}, {1, 2, 0}};
    for (int i = 0; i < 5; ++i) expectModelPoint(band->controlPoints[i], corners[i]);
    saveScreenshot(mainFrameWindow, "working-plane-picks");
    typePointIntoBar("7", "7", "7");
    EXPECT_EQ(DrawingTool.pickCount, 3);
    const double pick[3] = {5, 5, 0};
    clickNearModel(pick);
    EXPECT_EQ(DrawingTool.pickCount, 3);
    EXPECT_EQ(modelTables.curveCount, 0);

    // Return in the view registers the plane, as "Register" does.
    ASSERT_TRUE(simulateKeyIn(mainFrameWindow, vkReturn));
    ASSERT_TRUE(pumpProgramUntil([] { return workingPlanes.workingPlaneCount == 1; }, 3000));
    EXPECT_EQ(DrawingTool.pickCount, 0);
    const double normal[3] = {-0.8, 0, 0.6};
    expectModelPoint(workingPlanes.WorkingPlaneTable[0]->axes[2], normal);

    // Closing the panel keeps the registered plane and draws no curve.
    sendMessage(constructPlanePanel, msgClose, 0, 0);
    ASSERT_TRUE(pumpProgramUntil([] { return constructPlanePanel == nullptr; }, 3000));
    EXPECT_EQ(workingPlanes.workingPlaneCount, 1);
    EXPECT_EQ(workingPlanes.WorkingPlaneTable[1], nullptr);
    EXPECT_EQ(modelTables.curveCount, 0);
    EXPECT_NE(toolState[wordCurrentTool], toolPlanePointPick);
    EXPECT_LT(findMenuBarEntry(mainFrameWindow, "Line"), 0);
}

}  // namespace

namespace {

void chooseFileItemWithPath(const char* item, const std::string& path) {
    FileDialogTyping typing(path);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", item));
    pumpProgramUntil([] { return false; }, 300);
    EXPECT_TRUE(typing.typed());
}

// Saved with the model, the plane comes back with it, listed under View > Get Plane.
TEST_F(WorkingPlanes, ARegisteredPlaneIsKeptWithTheModel) {
    registerTheTiltedPlane();
    if (HasFatalFailure()) return;
    sendMessage(constructPlanePanel, msgClose, 0, 0);
    ASSERT_TRUE(pumpProgramUntil([] { return constructPlanePanel == nullptr; }, 3000));
    const std::string copy = testSettingsFolder() + "/working-plane-kept.mtr";
    std::remove(copy.c_str());
    {
        MessageBoxClick none("OK", 500);
        chooseFileItemWithPath("Save As...", copy);
        EXPECT_FALSE(none.answered()) << none.text();
    }
    {
        MessageBoxClick discard("No", 1000);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
        pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000);
    }
    ASSERT_EQ(currentViewWindow, nullptr);
    EXPECT_EQ(workingPlanes.workingPlaneCount, 0);
    {
        MessageBoxClick none("OK", 500);
        chooseFileItemWithPath("Open...", copy);
        EXPECT_FALSE(none.answered()) << none.text();
    }
    ASSERT_NE(currentViewWindow, nullptr);
    ASSERT_EQ(workingPlanes.workingPlaneCount, 1);
    EXPECT_STREQ(workingPlanes.WorkingPlaneTable[0]->name, "1");
    const double axes[3][3] = {{0.6, 0, 0.8}, {0, 1, 0}, {-0.8, 0, 0.6}};
    for (int r = 0; r < 3; ++r) expectModelPoint(workingPlanes.WorkingPlaneTable[0]->axes[r], axes[r]);
    expectModelPoint(workingPlanes.WorkingPlaneTable[0]->points[0], origin);
    EXPECT_EQ(planeMenuText(1), "1");
    MenuRef planes = menuHandleById(menuGetPlane);
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Get Plane", planes, "1"));
    ASSERT_TRUE(
        pumpProgramUntil([] { return workingPlanes.currentWorkingPlane == workingPlanes.WorkingPlaneTable[0]; }, 3000));
    EXPECT_TRUE(planeMenuChecked(1));
}

}  // namespace

namespace {

// The table holds twenty planes: the twentieth registered, three more points leave
// "Register" greyed and a click on it registers nothing.
TEST_F(WorkingPlanes, RegisteringStopsAtTheTablesTwentyPlanes) {
    const double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int16_t i = 0; i < workingPlaneCapacity - 1; ++i) {
        WorkingPlane* p = (WorkingPlane*)std::calloc(1, sizeof(WorkingPlane));
        std::snprintf(p->name, sizeof p->name, "level %d", i + 1);
        std::memcpy(p->axes, axes, sizeof axes);
        p->points[0][2] = i;
        workingPlanes.WorkingPlaneTable[workingPlanes.workingPlaneCount++] = p;
    }
    registerTheTiltedPlane();
    if (HasFatalFailure()) return;
    ASSERT_EQ(workingPlanes.workingPlaneCount, workingPlaneCapacity);
    EXPECT_EQ(getMenuEntryCount(menuHandleById(menuGetPlane)), workingPlaneCapacity + 1);
    typePointIntoBar("0", "0", "0");
    typePointIntoBar("1", "0", "0");
    typePointIntoBar("0", "1", "0");
    EXPECT_EQ(DrawingTool.pickCount, 3);
    EXPECT_FALSE(itemEnabled(constructPlanePanel, planeRegisterButton));
    handleConstructPlaneCommand(planeRegisterButton);
    pumpFor(50);
    EXPECT_EQ(workingPlanes.workingPlaneCount, workingPlaneCapacity);
    EXPECT_EQ(workingPlanes.currentWorkingPlane, workingPlanes.WorkingPlaneTable[workingPlaneCapacity - 1]);
}

}  // namespace
