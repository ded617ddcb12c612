// What the user draws in the view of a new model: curves picked on the XY grid with the
// tool bar's drawing tools, their division from the Curve Division window and the Divide
// menu, the grid drawn under them and the pointer's coordinates read out in the bar.
#include <gtest/gtest.h>

#include "analysis/elements/line_elements.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_layer_table.h"
#include "geometry/curve_chain_points.h"
#include "geometry/curve_construction.h"
#include "geometry/curve_display_points.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/curve_drawing_tools.h"
#include "graphics/views/picking.h"
#include "geometry/curve_tool_windows.h"
#include "geometry/divide_menu.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/division_settings.h"
#include "geometry/geometry_kinds.h"
#include "geometry/relative_lines.h"
#include "geometry/surface_primitives.h"
#include "geometry/vector_math.h"
#include "graphics/views/aerial_view.h"
#include "graphics/views/view_slots.h"
#include "graphics/views/views.h"
#include "platform/window_wrappers.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/rendering/gl_grid.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/views/hover_feedback.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/project_setup.h"
#include "model/analysis_settings_change.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_window.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/input_simulation.h"
#include "platform/keys_and_time.h"
#include "platform/menus.h"
#include "platform/tool_bar_controls.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "shell/coordinate_input.h"
#include "shell/object_numbers.h"
#include "shell/frame_window.h"
#include "shell/view_menu.h"
#include "shell/tool_bars.h"
#include "shell/tool_button_states.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// A click a few pixels off the projected grid point.
void clickNear(double x, double y) {
    PixelPoint p = pixelOfModelPoint(x, y);
    clickInView(p.x + 2, p.y - 1);
}

// Replaces the text of a dialog's edit as a person types it.
void typeInto(WindowRef dialog, int16_t item, const char* text) {
    replaceDialogFieldText(dialog, item, text);
    pumpFor(30);
}

Curve* lastCurve() { return modelTables.curveCount ? modelTables.curveTable[modelTables.curveCount - 1] : nullptr; }

class CurveDrawing : public GridPicksView {
protected:
    void TearDown() override {
        threeDCursorShown = 0;
        GridPicksView::TearDown();
    }
    // A second click on the current tool's button opens its options: a tool kept from an
    // earlier test in the same process is left as it is.
    static void useTool(int16_t button) {
        if (toolState[wordCurrentTool] != button) clickToolBarButton(button);
    }
    // Picks the entry of the drawing tool's options popup (a second click on its button).
    static void chooseToolOption(int16_t button, const char* option) {
        ASSERT_TRUE(chooseToolOptionByClicks(button, option))
            << "the options of tool " << button << " did not open for " << option;
    }
    static void expectPoint(const double* p, double x, double y, double tolerance = 0) {
        EXPECT_NEAR(p[0], x, tolerance);
        EXPECT_NEAR(p[1], y, tolerance);
        EXPECT_NEAR(p[2], 0, tolerance);
    }
};

TEST_F(CurveDrawing, PicksNearGridPointsMakeExactLinesArcsCirclesAndSplines) {
    ASSERT_EQ(gridPlanes.gridShown, 1);
    ASSERT_EQ(gridPlanes.planeShown[0], 1);
    ASSERT_EQ(stickToGrid, 1);
    EXPECT_NE(menuItemState(mainFrameWindow, "Edit", "Stick To Grid") & menuEntryChecked, 0);

    clickToolBarButton(toolStraightLine);
    ASSERT_EQ(toolState[wordCurrentTool], toolStraightLine);
    clickNear(0, 0);
    clickNear(4, 0);
    ASSERT_EQ(modelTables.curveCount, 1);
    Curve* line = lastCurve();
    EXPECT_EQ(line->kind, curveStraightLine);
    expectPoint(line->endPoints[0]->coordinates, 0, 0);
    expectPoint(line->endPoints[1]->coordinates, 4, 0);

    chooseToolOption(toolCircle, "Three Point Arc");
    clickNear(0, 0);
    clickNear(1, 3);
    clickNear(4, 0);
    ASSERT_EQ(modelTables.curveCount, 2);
    Curve* arc = lastCurve();
    EXPECT_TRUE(isArcOrCircleKind(arc->kind));
    // The first pick reuses the line's point.
    EXPECT_EQ(arc->endPoints[0], line->endPoints[0]);
    expectPoint(arc->controlPoints[0], 2, 1, 1e-9);
    EXPECT_NEAR(arc->geometryValues[curveFirstRadius], std::sqrt(5.0), 1e-9);
    EXPECT_NEAR(std::fabs(arc->geometryValues[curveSweepAngle]), halfPi + std::acos(-0.8), 1e-9);
    expectPoint(arc->endPoints[1]->coordinates, 4, 0);

    chooseToolOption(toolCircle, "Center & Radius Circle");
    ASSERT_NE(circleRadiusWindow, nullptr);
    typeInto(circleRadiusWindow, 2, "2");
    EXPECT_EQ(centreRadiusCircleRadius, 2);
    clickNear(0, 0);
    ASSERT_TRUE(clickDialogItem(circleRadiusWindow, 1));
    pumpFor(50);
    ASSERT_EQ(modelTables.curveCount, 3);
    Curve* circle = lastCurve();
    EXPECT_EQ(circle->kind, curveCentreRadiusCircle);
    expectPoint(circle->controlPoints[0], 0, 0);
    expectPoint(circle->endPoints[0]->coordinates, 2, 0);
    EXPECT_EQ(circle->geometryValues[curveSweepAngle], 2 * piValue);
    EXPECT_EQ(circle->geometry[curvePlaneNormal][0], 0);
    EXPECT_EQ(circle->geometry[curvePlaneNormal][1], 0);
    EXPECT_EQ(circle->geometry[curvePlaneNormal][2], 1);

    chooseToolOption(toolCurve, "Cubic Spline");
    const double picks[4][2] = {{0, 6}, {2, 7}, {5, 5}, {7, 7}};
    for (const auto& p : picks) clickNear(p[0], p[1]);
    EXPECT_EQ(modelTables.curveCount, 3);
    clickNear(7, 7);   // the last pick again ends the spline
    ASSERT_EQ(modelTables.curveCount, 4);
    Curve* spline = lastCurve();
    EXPECT_EQ(spline->kind, curveCubicSpline);
    ASSERT_EQ(spline->controlPointCount, 4);
    for (int i = 0; i < 4; ++i) expectPoint(spline->controlPoints[i], picks[i][0], picks[i][1]);
    tessellateCurve(spline);
    ASSERT_GT(CurvePointBuffer.pointCount, 1);
    expectPoint(CurvePointBuffer.points[0], 0, 6, 1e-12);
    expectPoint(CurvePointBuffer.points[CurvePointBuffer.pointCount - 1], 7, 7, 1e-12);

    // The arc is drawn through its midpoint, over the grid.
    redrawGraphicView(0, false, true);
    pumpFor(50);
    Picture picture = capture("curve-drawing-grid-arc");
    // The midpoint of the arc through (1, 3): the top of the circle, (2, 1 + sqrt 5).
    PixelPoint top = pixelOfModelPoint(2, 1 + std::sqrt(5.0));
    ColorRef background = picture.at(2, picture.height() - 2);
    EXPECT_NE(picture.at(top.x, top.y), background);
    EXPECT_TRUE(picture.near(top.x, top.y, 1, picture.at(pixelOfModelPoint(4, 0).x - 10, pixelOfModelPoint(4, 0).y)));
}

// Project Setup answered with the 2-D frame subject.
void chooseTwoDimensionalFrame(WindowRef dialog, uint16_t number) {
    if (number != 160) return;
    EXPECT_TRUE(pressDialogItem(dialog, 11));
    EXPECT_TRUE(pressDialogItem(dialog, itemOk));
}

// A 2-D frame set of E, A and I.
PropertySet* frameSection(double E, double A, double I) {
    PropertySet* set = createPropertySet(elementFrame2d, 1);
    set->choiceFlag = 1;
    PropertyParameters& p = set->parameters;
    for (int s = 0; s < 2; ++s) {
        p.modulusX[s] = p.modulusY[s] = p.modulusZ[s] = E;
        p.poissonXY[s] = p.poissonYZ[s] = p.poissonZX[s] = 0.3;
        p.thickness[s] = 1;
        p.unloadingFactor[s] = 1;
        p.sectionArea[s] = A;
        p.inertiaZ[s] = I;
    }
    return set;
}

// In a frame model a line drawn with the line tool is a member at once: its end nodes
// (shared with a member already there) and its element, carrying the current set when
// that set is a member's. Drawn as a cantilever it solves from the Solve menu to the tip
// deflection PL^3/3EI.
// A curve drawn after another selection tool shows selected: the highlight turns to
// curves, whatever the last tool highlighted.
// The circle tool's options open beside its button, not where the pointer last pressed
// in the view (a right click far off in the view used to place them there).
TEST_F(CurveDrawing, TheCircleToolsOptionsOpenBesideItsButton) {
    clickToolBarButton(toolStraightLine);
    clickInView(700, 600);
    pumpFor(100);
    clickToolBarButton(toolCircle);
    clickToolBarButton(toolCircle);
    ASSERT_TRUE(pumpUntil([] { return getShownPopupMenu() != nullptr; }, 5000));
    PixelRect menu, button, bar;
    ASSERT_TRUE(getShownPopupMenuRect(&menu));
    WindowRef tools = toolBarWindowOfButton(toolCircle);
    ASSERT_TRUE(getToolBarButtonRect(tools, toolCircle, &button));
    getClientRectOnScreen(tools, &bar);
    saveScreenshot(mainFrameWindow, "circle-options-beside-their-button");
    EXPECT_NEAR(menu.left, bar.left + button.right, 8);
    EXPECT_NEAR(menu.top, bar.top + button.top, 8);
    simulateKey(vkEscape);
    pumpUntil([] { return getShownPopupMenu() == nullptr; }, 3000);
}

TEST_F(CurveDrawing, ADrawnCurveShowsSelectedAfterAnotherKindWasHighlighted) {
    useTool(toolSelectSurfaceMesh);
    ASSERT_EQ(pickState.highlightKind, highlightSurfaceMeshes);
    useTool(toolStraightLine);
    clickNear(0, 0);
    clickNear(3, 0);
    ASSERT_EQ(modelTables.curveCount, 1);
    EXPECT_EQ(lastCurve()->selected, 1);
    EXPECT_EQ(pickState.highlightKind, highlightCurves);
}

TEST_F(CurveDrawing, ALineDrawnInAFrameModelIsAMemberThatSolves) {
    setModalDialogObserver(chooseTwoDimensionalFrame);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Project Setup..."));
    pumpFor(100);
    setModalDialogObserver(nullptr);
    ASSERT_TRUE(isLineElementModel());

    const double E = 2.0e8, A = 0.01, I = 1.0e-4, L = 4, P = 10;
    currentPropertySet = frameSection(E, A, I);
    useTool(toolStraightLine);
    clickNear(0, 0);
    clickNear(L, 0);
    ASSERT_EQ(modelTables.curveCount, 1);
    Curve* beam = lastCurve();
    ASSERT_EQ(beam->nodeCount, 2);
    expectPoint(beam->nodes[0]->coordinates, 0, 0);
    expectPoint(beam->nodes[1]->coordinates, L, 0);
    ASSERT_EQ(beam->lineElementCount, 1);
    const Element* member = beam->lineElements[0];
    EXPECT_EQ(member->nodes[0], beam->nodes[0]);
    EXPECT_EQ(member->nodes[1], beam->nodes[1]);
    EXPECT_EQ(member->propertySet, currentPropertySet);

    // A post on the tip shares its node; unloaded, it leaves the tip deflection alone.
    clickNear(L, 0);
    clickNear(L, 3);
    ASSERT_EQ(modelTables.curveCount, 2);
    Curve* post = lastCurve();
    ASSERT_EQ(post->lineElementCount, 1);
    EXPECT_EQ(post->nodes[0], beam->nodes[1]);
    EXPECT_EQ(post->lineElements[0]->propertySet, currentPropertySet);
    saveScreenshot(mainFrameWindow, "frame-members-drawn");

    Node *fixedEnd = beam->nodes[0], *tip = beam->nodes[1];
    BoundarySet* clamp = appendBoundarySet();
    for (int k = 0; k < boundaryDofLimit; ++k) clamp->dofFree[k] = k < 3 ? 0 : 1, clamp->dofValue[k] = 0;
    fixedEnd->boundarySet = clamp;
    LoadSet* force = appendLoadSet();
    force->loadKind = loadNodalForce;
    force->direction = loadDirectionY;
    for (double& v : force->values) v = 0;
    force->values[0] = -P;
    force->objectKind = loadObjectNodes;
    force->dynamicState = loadStatic;
    appendLoadSetObject(force, tip);
    {
        // The run saves the model first, and asks for its file.
        FileDialogTyping typing(testSettingsFolder() + "/drawn-cantilever.mtr");
        ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    }
    EXPECT_NEAR(nodalDisplacementsOf(tip->numberedNodeIndex)[1], -P * L * L * L / (3 * E * I), 1e-9 * P * L * L * L / (3 * E * I));
    EXPECT_NEAR(std::fabs(nodalReactionsOf(fixedEnd->numberedNodeIndex)[2]), P * L, 1e-9 * P * L);

    // A set that is not a member's is not given to a drawn line.
    currentPropertySet = createPropertySet(elementPlaneStress, 1);
    clickNear(0, 2);
    clickNear(2, 2);
    ASSERT_EQ(modelTables.curveCount, 3);
    ASSERT_EQ(lastCurve()->lineElementCount, 1);
    EXPECT_EQ(lastCurve()->lineElements[0]->propertySet, nullptr);
}

// The nodal load rows of a model saved before it was ever solved: a drawn cantilever,
// pulled by P at its tip and carrying w down its length, is saved with File > Save As.
// Its element table stays empty (nothing collected it), yet each loaded node's row holds
// its three DOFs' loads: the tip (P, -wL/2, wL^2/12), the clamped end (0, -wL/2, -wL^2/12).
// Opened again and solved, the tip moves by PL/EA along and wL^4/8EI down.
TEST_F(CurveDrawing, AModelSavedBeforeItsFirstSolveKeepsItsNodalLoadValues) {
    setModalDialogObserver(chooseTwoDimensionalFrame);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Project Setup..."));
    pumpFor(100);
    setModalDialogObserver(nullptr);
    ASSERT_TRUE(isLineElementModel());

    const double E = 2.0e8, A = 0.01, I = 1.0e-4, L = 4, P = 10, w = 3;
    currentPropertySet = frameSection(E, A, I);
    useTool(toolStraightLine);
    clickNear(0, 0);
    clickNear(L, 0);
    ASSERT_EQ(modelTables.curveCount, 1);
    Curve* beam = lastCurve();
    ASSERT_EQ(beam->lineElementCount, 1);
    BoundarySet* clamp = appendBoundarySet();
    for (int k = 0; k < boundaryDofLimit; ++k) clamp->dofFree[k] = k < 3 ? 0 : 1, clamp->dofValue[k] = 0;
    beam->nodes[0]->boundarySet = clamp;
    auto addLoad = [](int16_t kind, int16_t direction, double value, int16_t objectKind, void* object) {
        LoadSet* set = appendLoadSet();
        set->loadKind = kind;
        set->direction = direction;
        for (double& v : set->values) v = 0;
        set->values[0] = value;
        set->objectKind = objectKind;
        set->dynamicState = loadStatic;
        appendLoadSetObject(set, object);
    };
    addLoad(loadNodalForce, loadDirectionX, P, loadObjectNodes, beam->nodes[1]);
    addLoad(loadUniform, loadDirectionY, -w, loadObjectCurves, beam);
    ASSERT_EQ(modelTables.elementCount, 0);

    const std::string path = testSettingsFolder() + "/unsolved-cantilever.mtr";
    std::filesystem::remove(path);
    {
        FileDialogTyping typing(path);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As..."));
        ASSERT_TRUE(pumpUntil([] { return std::strcmp(modelFileName, "unsolved-cantilever.mtr") == 0; }, 20000));
    }
    EXPECT_EQ(modelTables.elementCount, 0);
    const std::string bytes = readWholeFile(path);
    ASSERT_GT(bytes.size(), 200u);
    auto slot = [&](int i) {
        int64_t at = 0;
        std::memcpy(&at, bytes.data() + 120 + 8 * i, 8);
        return at;
    };
    int32_t loadedNodes = 0;
    std::memcpy(&loadedNodes, bytes.data() + slot(slotModelHeader) + 4 * 8, 4);
    EXPECT_EQ(loadedNodes, 2);
    int64_t at = slot(slotNodalLoads), end = slot(slotSeepageNodes);
    ASSERT_GT(at, 0);
    ASSERT_EQ(end - at, 2 * (4 + 8 * 3));
    std::map<int32_t, std::array<double, 3>> rows;
    for (int r = 0; r < 2; ++r, at += 28) {
        int32_t index = -1;
        std::array<double, 3> values{};
        std::memcpy(&index, bytes.data() + at, 4);
        std::memcpy(values.data(), bytes.data() + at + 4, 24);
        ASSERT_TRUE(index >= 0 && index < modelTables.nodeCount) << index;
        rows[index] = values;
    }
    auto indexOf = [](const Node* node) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i] == node) return i;
        return -1;
    };
    const std::array<double, 3> tipRow = rows[indexOf(beam->nodes[1])], baseRow = rows[indexOf(beam->nodes[0])];
    const double tight = 1e-12 * w * L * L;
    EXPECT_NEAR(tipRow[0], P, 1e-12 * P);
    EXPECT_NEAR(tipRow[1], -w * L / 2, tight);
    EXPECT_NEAR(tipRow[2], w * L * L / 12, tight);
    EXPECT_NEAR(baseRow[0], 0, tight);
    EXPECT_NEAR(baseRow[1], -w * L / 2, tight);
    EXPECT_NEAR(baseRow[2], -w * L * L / 12, tight);

    {
        FileDialogTyping typing(path);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        pumpFor(300);
        ASSERT_TRUE(typing.typed());
    }
    ASSERT_EQ(modelTables.curveCount, 1);
    ASSERT_EQ(attributeSetTables.loadSetCount, 2);
    saveScreenshot(mainFrameWindow, "unsolved-cantilever-reopened");
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    const Curve* reopened = modelTables.curveTable[0];
    const Node* tip = reopened->nodes[reopened->nodes[0]->coordinates[0] > 0 ? 0 : 1];
    const double* u = nodalDisplacementsOf(tip->numberedNodeIndex);
    EXPECT_NEAR(u[0], P * L / (E * A), 1e-9 * P * L / (E * A));
    EXPECT_NEAR(u[1], -w * L * L * L * L / (8 * E * I), 1e-9 * w * L * L * L * L / (8 * E * I));
}

TEST_F(CurveDrawing, TheCurveDivisionWindowGradesRevertsAndRefusesNoDivisions) {
    clickToolBarButton(toolStraightLine);
    clickNear(0, 0);
    clickNear(10, 0);
    ASSERT_EQ(modelTables.curveCount, 1);
    Curve* line = lastCurve();

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", "Divide"));
    pumpFor(50);
    ASSERT_NE(curveDivisionWindow, nullptr);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    clickNear(5, 0);
    ASSERT_EQ(line->selected, 1);
    typeInto(curveDivisionWindow, 9, "5");
    typeInto(curveDivisionWindow, 7, "1");
    typeInto(curveDivisionWindow, 8, "4");
    ASSERT_TRUE(clickDialogItem(curveDivisionWindow, 1));
    pumpFor(80);
    ASSERT_EQ(line->nodeCount, 6);
    double q = std::pow(4.0, 0.25);
    for (int k = 0; k <= 5; ++k)
        EXPECT_NEAR(line->nodes[k]->coordinates[0], 10 * (std::pow(q, k) - 1) / (std::pow(q, 5) - 1), 1e-12) << k;
    EXPECT_EQ(curveDivision.divisionCount, 5);
    EXPECT_EQ(curveDivision.weightRatio, 4);
    saveScreenshot(mainFrameWindow, "curve-division-window");

    ASSERT_TRUE(clickDialogItem(curveDivisionWindow, 3));   // Reverse
    pumpFor(80);
    ASSERT_EQ(line->nodeCount, 6);
    for (int k = 0; k <= 5; ++k)
        EXPECT_NEAR(line->nodes[k]->coordinates[0], 10 - 10 * (std::pow(q, 5 - k) - 1) / (std::pow(q, 5) - 1), 1e-12) << k;
    EXPECT_EQ(line->weights[0], 4);
    EXPECT_EQ(line->weights[1], 1);

    typeInto(curveDivisionWindow, 9, "0");
    {
        MessageBoxClick ok("OK");
        ASSERT_TRUE(clickDialogItem(curveDivisionWindow, 1));
        pumpProgramUntil([] { return false; }, 300);
        EXPECT_TRUE(ok.answered());
        EXPECT_EQ(ok.text(), "The number of divisions should be greater than 0.");
    }
    EXPECT_EQ(line->nodeCount, 6);

    // Divide None from the menu takes the division off again.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", " Divide None"));
    pumpFor(50);
    EXPECT_EQ(line->nodeCount, 0);
}

// Get: N sums the divisions of every selected curve; W1:W2 comes only from a lone curve.
TEST_F(CurveDrawing, GetInTheCurveDivisionWindowSumsTheSelectedDivisions) {
    clickToolBarButton(toolStraightLine);
    clickNear(0, 0);
    clickNear(10, 0);
    clickNear(0, 2);
    clickNear(10, 2);
    ASSERT_EQ(modelTables.curveCount, 2);
    Curve* lower = modelTables.curveTable[0];
    Curve* upper = modelTables.curveTable[1];
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", "Divide"));
    pumpFor(50);
    ASSERT_NE(curveDivisionWindow, nullptr);
    auto divideClicked = [](double y, const char* n, const char* w1, const char* w2) {
        clickNear(5, y);
        typeInto(curveDivisionWindow, 9, n);
        typeInto(curveDivisionWindow, 7, w1);
        typeInto(curveDivisionWindow, 8, w2);
        ASSERT_TRUE(clickDialogItem(curveDivisionWindow, 1));
        pumpFor(80);
    };
    divideClicked(0, "3", "1", "2");
    divideClicked(2, "4", "1", "1");
    ASSERT_EQ(lower->nodeCount, 4);
    ASSERT_EQ(upper->nodeCount, 5);
    auto windowCount = [] {
        int32_t n = -1;
        EXPECT_TRUE(getDialogItemInt(curveDivisionWindow, 9, &n));
        return n;
    };
    auto windowWeight = [](int16_t item) {
        double w = -1;
        EXPECT_TRUE(getDialogItemReal(curveDivisionWindow, item, &w));
        return w;
    };

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    pumpFor(50);
    ASSERT_TRUE(lower->selected && upper->selected);
    typeInto(curveDivisionWindow, 9, "9");
    typeInto(curveDivisionWindow, 7, "2");
    typeInto(curveDivisionWindow, 8, "3");
    ASSERT_TRUE(clickDialogItem(curveDivisionWindow, 4));   // Get
    pumpFor(50);
    EXPECT_EQ(windowCount(), 7);
    EXPECT_EQ(windowWeight(7), 2);
    EXPECT_EQ(windowWeight(8), 3);

    clickNear(5, 0);
    ASSERT_TRUE(lower->selected);
    ASSERT_FALSE(upper->selected);
    ASSERT_TRUE(clickDialogItem(curveDivisionWindow, 4));
    pumpFor(50);
    EXPECT_EQ(windowCount(), 3);
    EXPECT_EQ(windowWeight(7), 1);
    EXPECT_EQ(windowWeight(8), 2);
    closeCurveDivisionWindow();
}

// Dividing a drawn rectangle makes it four divided lines; a load on the rectangle stays
// on its whole outline, each side listed with the entry's stage state.
TEST_F(CurveDrawing, DividingALoadedRectangleLeavesTheLoadOnItsFourSides) {
    clickToolBarButton(toolRectangle);
    clickNear(0, 0);
    clickNear(4, 2);
    ASSERT_EQ(modelTables.curveCount, 1);
    Curve* rectangle = lastCurve();
    ASSERT_EQ(rectangle->kind, curveRectangle);
    LoadSet* pressure = appendLoadSet();
    pressure->objectKind = loadObjectCurves;
    pressure->loadKind = loadUniform;
    appendLoadSetObject(pressure, rectangle);
    pressure->objectStageStates[0] = -1;

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", "Divide"));
    pumpFor(50);
    ASSERT_NE(curveDivisionWindow, nullptr);
    clickNear(2, 0);
    ASSERT_EQ(rectangle->selected, 1);
    typeInto(curveDivisionWindow, 9, "2");
    typeInto(curveDivisionWindow, 7, "1");
    typeInto(curveDivisionWindow, 8, "1");
    ASSERT_TRUE(clickDialogItem(curveDivisionWindow, 1));
    pumpFor(80);
    ASSERT_EQ(modelTables.curveCount, 4);
    ASSERT_EQ(pressure->objectCount, 4);
    for (int k = 0; k < 4; ++k) {
        const Curve* side = modelTables.curveTable[k];
        EXPECT_EQ(pressure->objects[k], side) << k;
        EXPECT_EQ(pressure->objectStageStates[k], -1) << k;
        EXPECT_EQ(side->kind, curveStraightLine) << k;
        EXPECT_EQ(side->nodeCount, 3) << k;
    }
}

// A rectangle bounding a property layer that already has nine of its ten boundaries
// cannot become four sides without dropping one: Divide leaves it whole and undivided
// and says why; a line selected with it is divided as asked.
TEST_F(CurveDrawing, DividingARectangleOfAFullPropertyLayerLeavesItWholeWithANotice) {
    clickToolBarButton(toolRectangle);
    clickNear(0, 0);
    clickNear(4, 2);
    clickToolBarButton(toolStraightLine);
    clickNear(6, 0);
    clickNear(8, 0);
    ASSERT_EQ(modelTables.curveCount, 2);
    Curve* rectangle = modelTables.curveTable[0];
    Curve* line = modelTables.curveTable[1];
    ASSERT_EQ(rectangle->kind, curveRectangle);
    ensureLayerTableRoom();
    PropertyLayer* layer = appendPropertyLayer();
    for (int k = 0; k < 9; ++k) layer->boundaryCurves[layer->boundaryCount++] = k == 4 ? rectangle : line;
    const std::vector<Curve*> bounds(layer->boundaryCurves, layer->boundaryCurves + layer->boundaryCount);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", "Divide"));
    pumpFor(50);
    ASSERT_NE(curveDivisionWindow, nullptr);
    clickNear(2, 0);
    PixelPoint onLine = pixelOfModelPoint(7, 0);
    clickInView(onLine.x + 2, onLine.y - 1, simulatedShift);
    ASSERT_EQ(rectangle->selected, 1);
    ASSERT_EQ(line->selected, 1);
    typeInto(curveDivisionWindow, 9, "2");
    typeInto(curveDivisionWindow, 7, "1");
    typeInto(curveDivisionWindow, 8, "1");
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(clickDialogItem(curveDivisionWindow, 1));
    pumpFor(80);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "A rectangle named by a full property layer cannot be split into its four sides: "
                                     "it was left whole and was not divided.");
    ASSERT_EQ(modelTables.curveCount, 2);
    EXPECT_EQ(rectangle->kind, curveRectangle);
    EXPECT_EQ(rectangle->nodeCount, 0);
    EXPECT_EQ(line->nodeCount, 3);
    EXPECT_EQ(std::vector<Curve*>(layer->boundaryCurves, layer->boundaryCurves + layer->boundaryCount), bounds);
}

// Two rectangles on the same corners that name each other as partners (as a model file
// can pair them), divided as a whole or curve by curve: each rectangle becomes four sides,
// each side has as partner the other rectangle's side on its two points, which names it
// back; paired, the sides are in use and stay undivided with the notice.
const AnsweredMessageBoxes* shownBoxes = nullptr;

void drawTwoPartneredRectangles() {
    clickToolBarButton(toolRectangle);
    for (int k = 0; k < 2; ++k) {
        clickNear(0, 0);
        clickNear(4, 2);
    }
    ASSERT_EQ(modelTables.curveCount, 2);
    Curve* first = modelTables.curveTable[0];
    Curve* second = modelTables.curveTable[1];
    first->linkedCurve = second;
    second->linkedCurve = first;
}

void expectEightUndividedSidesPairedOnTheirPoints() {
    ASSERT_EQ(modelTables.curveCount, 8);
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* side = modelTables.curveTable[c];
        EXPECT_EQ(side->kind, curveStraightLine) << c;
        EXPECT_EQ(side->nodeCount, 0) << c;
        const Curve* mate = side->linkedCurve;
        ASSERT_NE(mate, nullptr) << c;
        EXPECT_NE(mate, side) << c;
        EXPECT_EQ(mate->linkedCurve, side) << c;
        EXPECT_TRUE((mate->endPoints[0] == side->endPoints[0] && mate->endPoints[1] == side->endPoints[1]) ||
                    (mate->endPoints[0] == side->endPoints[1] && mate->endPoints[1] == side->endPoints[0]))
            << c;
    }
}

TEST_F(CurveDrawing, DividingPartneredRectanglesAsAWholePairsTheirSidesSideBySide) {
    drawTwoPartneredRectangles();
    if (HasFatalFailure()) return;
    Curve* first = modelTables.curveTable[0];
    Curve* second = modelTables.curveTable[1];

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", "Divide"));
    ASSERT_TRUE(pumpProgramUntil([] { return curveDivisionWindow != nullptr; }, 5000));
    first->selected = second->selected = 1;
    typeInto(curveDivisionWindow, 9, "2");
    typeInto(curveDivisionWindow, 7, "1");
    typeInto(curveDivisionWindow, 8, "1");
    ASSERT_TRUE(clickDialogItem(curveDivisionWindow, 5));  // as a whole
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(clickDialogItem(curveDivisionWindow, 1));
    shownBoxes = &boxes;
    ASSERT_TRUE(pumpProgramUntil([] { return !shownBoxes->boxes().empty(); }, 5000));
    // Paired curves are in use: split, but not divided.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Meshed curve(s) could not be redivided.");
    expectEightUndividedSidesPairedOnTheirPoints();
    capture("divide-partnered-rectangles");
}

// Curve by curve, from the window's Divide with "as a whole" off.
TEST_F(CurveDrawing, DividingPartneredRectanglesCurveByCurvePairsTheirSidesSideBySide) {
    drawTwoPartneredRectangles();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", "Divide"));
    ASSERT_TRUE(pumpProgramUntil([] { return curveDivisionWindow != nullptr; }, 5000));
    modelTables.curveTable[0]->selected = modelTables.curveTable[1]->selected = 1;
    typeInto(curveDivisionWindow, 9, "2");
    typeInto(curveDivisionWindow, 7, "1");
    typeInto(curveDivisionWindow, 8, "1");
    if (isCheckBoxChecked(curveDivisionWindow, 5)) { ASSERT_TRUE(clickDialogItem(curveDivisionWindow, 5)); }
    ASSERT_FALSE(isCheckBoxChecked(curveDivisionWindow, 5));
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(clickDialogItem(curveDivisionWindow, 1));
    shownBoxes = &boxes;
    ASSERT_TRUE(pumpProgramUntil([] { return !shownBoxes->boxes().empty(); }, 5000));
    pumpFor(50);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Meshed curve(s) could not be redivided.");
    expectEightUndividedSidesPairedOnTheirPoints();
    EXPECT_EQ(modelTables.nodeCount, 0);
    capture("divide-partnered-rectangles-curve-by-curve");
}

// Divide Smart grades an undivided line between two divided uprights by the spacings
// found at its ends: 1 at the left foot and 2 at the right one.
Curve* watchedCurve = nullptr;
const MessageBoxClick* watchedBox = nullptr;

TEST_F(CurveDrawing, DivideSmartGradesALineByTheSpacingsAtItsEnds) {
    clickToolBarButton(toolStraightLine);
    clickNear(0, 0);
    clickNear(0, 3);
    clickNear(10, 0);
    clickNear(10, 6);
    clickNear(0, 0);
    clickNear(10, 0);
    ASSERT_EQ(modelTables.curveCount, 3);
    Curve* left = modelTables.curveTable[0];
    Curve* right = modelTables.curveTable[1];
    Curve* between = modelTables.curveTable[2];

    clickToolBarButton(toolSelectCurve);
    for (Curve* upright : {left, right}) {
        double x = upright->endPoints[0]->coordinates[0];
        PixelPoint on = pixelOfModelPoint(x, 1.5);
        watchedCurve = upright;
        clickInView(on.x, on.y);
        ASSERT_TRUE(pumpProgramUntil([] { return watchedCurve->selected != 0; }, 3000));
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", " Divide 3"));
        ASSERT_TRUE(pumpProgramUntil([] { return watchedCurve->nodeCount == 4; }, 3000));
    }
    PixelPoint on = pixelOfModelPoint(5, 0);
    watchedCurve = between;
    clickInView(on.x, on.y);
    ASSERT_TRUE(pumpProgramUntil([] { return watchedCurve->selected != 0; }, 3000));
    ASSERT_EQ(right->selected, 0);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", " Divide Smart"));
    ASSERT_TRUE(pumpProgramUntil([] { return watchedCurve->nodeCount > 0; }, 3000));
    // Sizes 1 and 2: N = round(10 / sqrt 2) = 7, the last interval twice the first.
    ASSERT_EQ(between->nodeCount, 8);
    double q = std::pow(2.0, 1.0 / 6);
    for (int k = 0; k <= 7; ++k)
        EXPECT_NEAR(between->nodes[k]->coordinates[0], 10 * (std::pow(q, k) - 1) / (std::pow(q, 7) - 1), 1e-12) << k;
    EXPECT_EQ(left->nodeCount, 4);
    EXPECT_EQ(right->nodeCount, 4);
    redrawGraphicView(0, false, true);
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "divide-smart");

    // With every curve divided there is nothing left to divide.
    {
        MessageBoxClick ok("OK");
        watchedBox = &ok;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", " Divide Smart"));
        pumpProgramUntil([] { return watchedBox->answered(); }, 3000);
        EXPECT_TRUE(ok.answered());
        EXPECT_EQ(ok.text(), "No curves to be divided.");
    }
    EXPECT_EQ(between->nodeCount, 8);
}

// With the right button held, Divide Smart takes every unselected curve as a reference and
// grades the selected ones again, divided or not: here a line divided in four between
// uprights divided in three.
TEST_F(CurveDrawing, DivideSmartWithTheRightButtonHeldRegradesTheSelectedCurvesByTheOthers) {
    clickToolBarButton(toolStraightLine);
    clickNear(0, 0);
    clickNear(0, 3);
    clickNear(10, 0);
    clickNear(10, 6);
    clickNear(0, 0);
    clickNear(10, 0);
    ASSERT_EQ(modelTables.curveCount, 3);
    Curve* between = modelTables.curveTable[2];

    clickToolBarButton(toolSelectCurve);
    for (int i = 0; i < 3; ++i) {
        Curve* c = modelTables.curveTable[i];
        const double* a = c->endPoints[0]->coordinates;
        const double* b = c->endPoints[1]->coordinates;
        PixelPoint on = pixelOfModelPoint(0.45 * a[0] + 0.55 * b[0], 0.45 * a[1] + 0.55 * b[1]);
        watchedCurve = c;
        clickInView(on.x, on.y);
        ASSERT_TRUE(pumpProgramUntil([] { return watchedCurve->selected != 0; }, 3000));
        const char* item = c == between ? " Divide 4" : " Divide 3";
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", item));
        ASSERT_TRUE(pumpProgramUntil([] { return watchedCurve->nodeCount > 0; }, 3000));
    }
    ASSERT_EQ(between->nodeCount, 5);
    ASSERT_EQ(between->selected, 1);
    ASSERT_EQ(modelTables.curveTable[0]->selected + modelTables.curveTable[1]->selected, 0);

    // Without the button the divided line is a reference itself: nothing is left to divide.
    {
        MessageBoxClick ok("OK");
        watchedBox = &ok;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", " Divide Smart"));
        pumpProgramUntil([] { return watchedBox->answered(); }, 3000);
        EXPECT_EQ(ok.text(), "No curves to be divided.");
    }
    ASSERT_EQ(between->nodeCount, 5);

    // The right button held on the tool palette's empty strip while the item is chosen; the
    // pointer belongs to the palette until the release, so the menu is opened by its keys.
    MenuRef divide = menuUnderBarEntry(mainFrameWindow, "Divide");
    int32_t smart = findMenuItem(divide, " Divide Smart");
    ASSERT_GE(smart, 0);
    int32_t steps = 0;
    for (int32_t i = 0; i < smart; ++i)
        if (!(getMenuEntryState(divide, i) & (menuEntrySeparator | menuEntryGrayed))) ++steps;
    PixelRect xy = toolButtonRect(31);
    WindowRef palette = toolBarWindowOfButton(31);
    PixelPoint strip{(xy.left + xy.right) / 2, xy.bottom + 180};
    ASSERT_TRUE(simulateMousePress(palette, strip.x, strip.y, simulatedRight));
    pumpFor(30);
    ASSERT_TRUE(isKeyDown(keyRightButton));
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    bool shown = false;
    {
        // A notice here would say the right button was not seen.
        AnsweredMessageBoxes stray;
        // The notice above may have left no window active for the keys.
        activateWindowForInput(mainFrameWindow);
        ASSERT_TRUE(simulateMenuAccess('D'));
        shown = waitForShownPopup(divide);
        for (int32_t i = 0; shown && i < steps; ++i) simulateKey(vkDown);
        if (shown) simulateKey(vkReturn);
        pumpProgramUntil([] { return watchedCurve->nodeCount != 5; }, 3000);
        simulateMouseRelease(palette, strip.x, strip.y, simulatedRight);
        pumpFor(30);
        EXPECT_TRUE(stray.boxes().empty()) << stray.boxes()[0].text;
    }
    ASSERT_TRUE(shown);
    // Sizes 1 and 2 at its ends: N = round(10 / sqrt 2) = 7, the last interval twice the first.
    ASSERT_EQ(between->nodeCount, 8);
    double q = std::pow(2.0, 1.0 / 6);
    for (int k = 0; k <= 7; ++k)
        EXPECT_NEAR(between->nodes[k]->coordinates[0], 10 * (std::pow(q, k) - 1) / (std::pow(q, 7) - 1), 1e-12) << k;
    EXPECT_EQ(modelTables.curveTable[0]->nodeCount, 4);
    EXPECT_EQ(modelTables.curveTable[1]->nodeCount, 4);
}

// A pick follows the pointer while the button is held and lands where it is released;
// held past the grid's range it takes the range along to the cell beyond, and the grid
// is as it was again after the release.
TEST_F(CurveDrawing, APickHeldPastTheGridRangeShowsTheGridThereUntilTheRelease) {
    gridBox[1][0] = gridBox[1][1] = 6;
    redrawGraphicView(0, false, true);
    pumpFor(50);
    PixelPoint thick = pixelOfModelPoint(10, 0.5);
    ColorRef beyond = capture("grid-before-the-held-pick").at(thick.x, thick.y);
    clickToolBarButton(toolStraightLine);
    clickNear(0, 0);
    ASSERT_EQ(DrawingTool.pickCount, 1);

    PixelPoint from = pixelOfModelPoint(3, 3), to = pixelOfModelPoint(9, 2);
    pressAndMoveInView({from, PixelPoint{from.x + 40, from.y}, PixelPoint{to.x + 2, to.y - 1}});
    static double heldMaximum[2];
    static ColorRef heldColour;
    static int32_t waited;
    heldMaximum[0] = heldMaximum[1] = 0;
    waited = 0;
    bool done = false;
    // The release comes once the grid has grown, or after 5 s without it.
    actWhenTrue([] { return gridBox[1][0] > 6 || (waited += 20) > 5000; },
                [thick, to] {
                    heldMaximum[0] = gridBox[1][0], heldMaximum[1] = gridBox[1][1];
                    heldColour = capture("grid-grown-under-the-held-pick").at(thick.x, thick.y);
                    releaseInView(to.x + 2, to.y - 1);
                },
                10000, &done);
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == 1; }, 10000));
    EXPECT_EQ(heldMaximum[0], 10);
    EXPECT_EQ(heldMaximum[1], 6);
    // The thick line x = 10 bounded the grid while the button was held.
    EXPECT_NE(heldColour, beyond);
    // The line ends where the button came up, not where it went down.
    expectPoint(lastCurve()->endPoints[0]->coordinates, 0, 0);
    expectPoint(lastCurve()->endPoints[1]->coordinates, 9, 2);
    EXPECT_EQ(gridBox[1][0], 6);
    EXPECT_EQ(gridBox[1][1], 6);
    pumpFor(50);
    EXPECT_EQ(capture("grid-back-after-the-release").at(thick.x, thick.y), beyond);
}

// With no tool, a press in the view over the grid shows the 3-D cursor and drags it in
// the plane of the face under the pointer: to grid points with "Stick To Grid", and to a
// model point near the pointer with "Stick To Curve End".
TEST_F(CurveDrawing, APressWithNoToolDragsTheThreeDCursorOverTheGrid) {
    double corner[3] = {7, 4, 0};
    findOrAddPoint(corner);
    if (toolState[wordCurrentTool] != toolNone) leaveCurrentTool();
    ASSERT_EQ(toolState[wordCurrentTool], toolNone);
    ASSERT_EQ(threeDCursorShown, 0);
    const double height = threeDCursorPosition[2];

    PixelPoint a = pixelOfModelPoint(2, 2), b = pixelOfModelPoint(5, 3);
    dragInView({a, PixelPoint{a.x + 20, a.y}, PixelPoint{b.x + 3, b.y - 2}});
    ASSERT_TRUE(pumpProgramUntil([] { return threeDCursorPosition[0] == 5; }, 3000));
    EXPECT_EQ(threeDCursorShown, 1);
    EXPECT_EQ(toolButtonBarState(30), barPressed);
    EXPECT_EQ(threeDCursorPosition[0], 5);
    EXPECT_EQ(threeDCursorPosition[1], 3);
    // The cursor moves in the XY plane: its height is kept.
    EXPECT_EQ(threeDCursorPosition[2], height);

    // "Stick To Curve End" takes the point (7, 4) 3 pixels off, nearer than the grid point.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Stick To Curve End"));
    ASSERT_TRUE(pumpProgramUntil([] { return stickToCurveEnd != 0; }, 3000));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Stick To Grid"));
    ASSERT_TRUE(pumpProgramUntil([] { return stickToGrid == 0; }, 3000));
    PixelPoint c = pixelOfModelPoint(7, 4);
    dragInView({b, PixelPoint{b.x + 10, b.y}, PixelPoint{c.x + 3, c.y + 1}});
    ASSERT_TRUE(pumpProgramUntil([] { return threeDCursorPosition[0] == 7; }, 3000));
    EXPECT_EQ(threeDCursorPosition[1], 4);
    EXPECT_EQ(threeDCursorPosition[2], height);
    stickToCurveEnd = 0;
    saveScreenshot(mainFrameWindow, "three-d-cursor-dragged");
}

// The pixels along a row (or a column) that are not the background, between two model
// coordinates of the other axis.
std::vector<int32_t> gridPixelsAcross(const Picture& picture, bool row, double at, double from, double to) {
    ColorRef background = rgbColor(255, 255, 255);
    PixelPoint a = row ? pixelOfModelPoint(from, at) : pixelOfModelPoint(at, from), b = row ? pixelOfModelPoint(to, at) : pixelOfModelPoint(at, to);
    std::vector<int32_t> found;
    int32_t lo = row ? std::min(a.x, b.x) : std::min(a.y, b.y), hi = row ? std::max(a.x, b.x) : std::max(a.y, b.y);
    for (int32_t i = lo; i <= hi; ++i)
        if ((row ? picture.at(i, a.y) : picture.at(a.x, i)) != background) found.push_back(i);
    return found;
}

// Every pixel of one set lies within a pixel of one of the other.
int32_t pixelsFartherThanOne(const std::vector<int32_t>& from, const std::vector<int32_t>& to) {
    int32_t far = 0;
    for (int32_t p : from) {
        bool near = false;
        for (int32_t q : to) near = near || std::abs(p - q) <= 1;
        if (!near) ++far;
    }
    return far;
}

// Graphic > Use OpenGL draws the XY grid in the frame itself: its lines and axes on the
// pixels of the window-system grid within one, every tenth line darker.
TEST_F(CurveDrawing, TheOpenGlGridRulesThePixelsOfTheSoftwareGrid) {
    // A line across a cell, in the grid's plane.
    clickToolBarButton(toolStraightLine);
    clickNear(11, 1);
    clickNear(15, 2);
    ASSERT_EQ(modelTables.curveCount, 1);
    redrawGraphicView(0, false, true);
    pumpFor(50);
    Picture software = capture("grid-software");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    if (!isOpenGlDrawing()) GTEST_SKIP() << "no OpenGL on this display";
    redrawGraphicView(0, false, true);
    pumpFor(50);
    Picture gl = capture("grid-opengl");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    // Across a row and a column in the middle of cells: the lines x = 0 .. 20 and y = 0 .. 12.
    for (bool row : {true, false}) {
        std::vector<int32_t> a = gridPixelsAcross(software, row, 2.5, -0.5, row ? 20.5 : 12.5);
        std::vector<int32_t> b = gridPixelsAcross(gl, row, 2.5, -0.5, row ? 20.5 : 12.5);
        SCOPED_TRACE(row ? "row" : "column");
        EXPECT_GE(b.size(), row ? 21u : 13u);
        EXPECT_EQ(pixelsFartherThanOne(a, b), 0);
        EXPECT_EQ(pixelsFartherThanOne(b, a), 0);
    }
    // The thick line x = 10 and the thin x = 9.
    PixelPoint thick = pixelOfModelPoint(10, 2.5), thin = pixelOfModelPoint(9, 2.5);
    auto darkest = [&gl](PixelPoint p) {
        int32_t red = 255;
        for (int dx = -1; dx <= 1; ++dx) red = std::min(red, (int32_t)(gl.at(p.x + dx, p.y) & 0xff));
        return red;
    };
    // Grey 0.8 and 0.5 at alpha 0.8 over the white face: 0.84 and 0.6 of full white, the
    // frame's own colours rather than the window-system pens'.
    EXPECT_NEAR(darkest(thin), 0.84 * 255, 2);
    EXPECT_NEAR(darkest(thick), 0.6 * 255, 2);
    // The line in the grid's plane shows over the frame's grid.
    PixelPoint middle = pixelOfModelPoint(13, 1.5);
    auto darkNear = [middle](const Picture& picture) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                uint16_t r, g, b;
                splitColorRef(picture.at(middle.x + dx, middle.y + dy), &r, &g, &b);
                if (r < 80 && g < 80 && b < 80) return true;
            }
        return false;
    };
    ASSERT_TRUE(darkNear(software));
    EXPECT_TRUE(darkNear(gl));
}

// Graphic > Shaded Image in the OpenGL view keeps the grid in the shaded frame: its lines on
// the pixels of the window-system grid within one, grey 0.8 and every tenth 0.5 at alpha 0.8
// over white (0.84 and 0.6 of full white), the frame's lines x = 10 and 20 thick.
TEST_F(CurveDrawing, TheShadedOpenGlFrameRulesThePixelsOfTheSoftwareGrid) {
    redrawGraphicView(0, false, true);
    pumpFor(50);
    Picture software = capture("grid-shaded-software");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    if (!isOpenGlDrawing()) GTEST_SKIP() << "no OpenGL on this display";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayShaded; }, 3000));
    pumpFor(50);
    ASSERT_FALSE(isViewTilted());
    Picture gl = capture("grid-shaded-opengl");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Wireframe"));
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayWireframe; }, 3000));
    for (bool row : {true, false}) {
        SCOPED_TRACE(row ? "row" : "column");
        std::vector<int32_t> a = gridPixelsAcross(software, row, 2.5, -0.5, row ? 20.5 : 12.5);
        std::vector<int32_t> b = gridPixelsAcross(gl, row, 2.5, -0.5, row ? 20.5 : 12.5);
        EXPECT_GE(b.size(), row ? 21u : 13u);
        EXPECT_EQ(pixelsFartherThanOne(a, b), 0);
        EXPECT_EQ(pixelsFartherThanOne(b, a), 0);
    }
    auto darkest = [&gl](PixelPoint p) {
        int32_t red = 255;
        for (int dx = -1; dx <= 1; ++dx) red = std::min(red, (int32_t)(gl.at(p.x + dx, p.y) & 0xff));
        return red;
    };
    EXPECT_NEAR(darkest(pixelOfModelPoint(9, 2.5)), 0.84 * 255, 2);
    EXPECT_NEAR(darkest(pixelOfModelPoint(10, 2.5)), 0.6 * 255, 2);
    EXPECT_NEAR(darkest(pixelOfModelPoint(20, 2.5)), 0.6 * 255, 2);
}

TEST_F(CurveDrawing, TheSpaceBarStartsAtTheLastPointAndReturnEndsASpline) {
    clickToolBarButton(toolStraightLine);
    clickNear(0, 0);
    clickNear(4, 0);
    ASSERT_EQ(modelTables.curveCount, 1);
    Curve* first = lastCurve();
    // Space picks (4, 0) again: the next line starts where the last one ended.
    ASSERT_TRUE(simulateKeyIn(mainFrameWindow, vkSpace));
    pumpFor(80);
    clickNear(4, 3);
    ASSERT_EQ(modelTables.curveCount, 2);
    EXPECT_EQ(lastCurve()->endPoints[0], first->endPoints[1]);
    expectPoint(lastCurve()->endPoints[1]->coordinates, 4, 3);

    // Return ends a spline with the points picked so far.
    chooseToolOption(toolCurve, "Cubic Spline");
    const double picks[3][2] = {{0, 6}, {2, 7}, {5, 5}};
    for (const auto& p : picks) clickNear(p[0], p[1]);
    EXPECT_EQ(modelTables.curveCount, 2);
    ASSERT_TRUE(simulateKeyIn(mainFrameWindow, vkReturn));
    pumpFor(80);
    ASSERT_EQ(modelTables.curveCount, 3);
    Curve* spline = lastCurve();
    ASSERT_EQ(spline->controlPointCount, 3);
    for (int i = 0; i < 3; ++i) expectPoint(spline->controlPoints[i], picks[i][0], picks[i][1]);
    // Space starts the next spline at the last one's end.
    ASSERT_TRUE(simulateKeyIn(mainFrameWindow, vkSpace));
    pumpFor(80);
    clickNear(7, 7);
    clickNear(7, 7);
    ASSERT_EQ(modelTables.curveCount, 4);
    expectPoint(lastCurve()->controlPoints[0], 5, 5);
}

TEST_F(CurveDrawing, TheFirstPointPickedAgainMakesAPointCurveAndASplineStopsAtAThousandPoints) {
    AnsweredMessageBoxes boxes;
    // In the line, rectangle and curve tools alike.
    const struct {
        int16_t tool;
        double x, y;
    } cases[] = {{toolStraightLine, 3, 3}, {toolRectangle, 5, 2}, {toolCurve, 1, 6}};
    for (const auto& c : cases) {
        useTool(c.tool);
        int32_t before = modelTables.curveCount;
        clickNear(c.x, c.y);
        clickNear(c.x, c.y);
        ASSERT_EQ(modelTables.curveCount, before + 1) << c.tool;
        Curve* point = lastCurve();
        EXPECT_EQ(point->kind, curvePoint) << c.tool;
        EXPECT_EQ(point->endPoints[0], point->endPoints[1]);
        ASSERT_EQ(point->controlPointCount, 2);
        expectPoint(point->controlPoints[0], c.x, c.y);
        expectPoint(point->controlPoints[1], c.x, c.y);
    }
    EXPECT_TRUE(boxes.boxes().empty());

    // Typed points: the thousandth completes the spline with a notice, and the curve of the
    // limit says so once in a run.
    for (int round = 0; round < 2; ++round) {
        int32_t before = modelTables.curveCount;
        for (int i = 0; i < 1000; ++i) {
            double p[3] = {0.01 * i, (i % 2) ? 1.0 + round : 0.0, 0};
            pressCurveDrawingToolAt(toolCurve, p);
        }
        ASSERT_EQ(modelTables.curveCount, before + 1);
        EXPECT_EQ(lastCurve()->controlPointCount, 1000);
        EXPECT_EQ(DrawingTool.pickCount, 0);
    }
    ASSERT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(boxes.boxes()[0].text, "No more control points are acceptable.");
    EXPECT_EQ(boxes.boxes()[1].text, "The number of control points exceeds the limit 1000");
    EXPECT_EQ(boxes.boxes()[2].text, "No more control points are acceptable.");
}

// Centre (10, 5), start (12, 5), third pick (10, 8): the plane's normal is +Z, which the plan
// view shows pointing at the viewer; the arc kinds differ in the sense they take.
TEST_F(CurveDrawing, ArcsByTheirCentreAndEllipsesTakeTheSweepOfTheirKind) {
    ASSERT_NEAR(ViewState.orientation[2][2], 1.0, 1e-12);
    struct Case {
        const char* option;
        double sweep;
        double end[2];
    } cases[] = {
        {"Arc", halfPi, {10, 7}},
        {"Clockwise Arc", halfPi - 2 * piValue, {10, 7}},
        {"Counter-CW Arc", halfPi, {10, 7}},
    };
    int32_t count = 0;
    for (const Case& c : cases) {
        chooseToolOption(toolCircle, c.option);
        clickNear(10, 5);
        clickNear(12, 5);
        clickNear(10, 8);
        ASSERT_EQ(modelTables.curveCount, ++count) << c.option;
        Curve* arc = lastCurve();
        expectPoint(arc->controlPoints[0], 10, 5);
        expectPoint(arc->endPoints[0]->coordinates, 12, 5);
        EXPECT_NEAR(arc->geometryValues[curveFirstRadius], 2, 1e-12) << c.option;
        EXPECT_NEAR(arc->geometryValues[curveSweepAngle], c.sweep, 1e-12) << c.option;
        EXPECT_NEAR(arc->geometry[curvePlaneNormal][2], 1, 1e-12) << c.option;
        expectPoint(arc->endPoints[1]->coordinates, c.end[0], c.end[1], 1e-12);
    }
    // A 90 degree Center & Angle Arc turns clockwise as seen: to (10, 3).
    chooseToolOption(toolCircle, "Center & Angle Arc");
    ASSERT_NE(arcAngleWindow, nullptr);
    clickNear(10, 5);
    clickNear(12, 5);
    ASSERT_EQ(modelTables.curveCount, ++count);
    // The plane comes from a point off the picks' line: whichever normal it gets, the turn
    // about the viewer's axis is a quarter clockwise.
    EXPECT_NEAR(lastCurve()->geometryValues[curveSweepAngle] * lastCurve()->geometry[curvePlaneNormal][2], -halfPi,
                1e-12);
    expectPoint(lastCurve()->endPoints[1]->coordinates, 10, 3, 1e-12);

    // A half ellipse with semi-axes 3 and 2 ends opposite its start.
    chooseToolOption(toolEllipse, "Half");
    clickNear(10, 5);
    clickNear(13, 5);
    clickNear(10, 7);
    ASSERT_EQ(modelTables.curveCount, ++count);
    Curve* ellipse = lastCurve();
    EXPECT_EQ(ellipse->kind, curveHalfEllipse);
    EXPECT_NEAR(ellipse->geometryValues[curveFirstRadius], 3, 1e-12);
    EXPECT_NEAR(ellipse->geometryValues[curveSecondRadius], 2, 1e-12);
    EXPECT_NEAR(ellipse->geometryValues[curveSweepAngle], piValue, 1e-12);
    expectPoint(ellipse->controlPoints[2], 10, 7, 1e-12);
    expectPoint(ellipse->endPoints[1]->coordinates, 7, 5, 1e-12);
    tessellateCurve(ellipse);
    ASSERT_EQ(CurvePointBuffer.pointCount, 81);
    // The display point a quarter of the way round lies on the ellipse: centre + (3 cos t, 2 sin t).
    double t = piValue / 4;
    expectPoint(CurvePointBuffer.points[20], 10 + 3 * std::cos(t), 5 + 2 * std::sin(t), 1e-12);
    redrawGraphicView(0, false, true);
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "curve-drawing-arcs-by-centre");
}

TEST_F(CurveDrawing, ANewModelClosesTheCurveDivisionWindowAndHidesTheThreeDCursor) {
    clickToolBarButton(30);
    ASSERT_EQ(threeDCursorShown, 1);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", "Divide"));
    pumpFor(50);
    ASSERT_NE(curveDivisionWindow, nullptr);
    setModalDialogObserver(acceptProjectSetup);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "New..."));
    pumpProgramUntil([] { return curveDivisionWindow == nullptr; }, 5000);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(curveDivisionWindow, nullptr);
    ASSERT_NE(currentViewWindow, nullptr);
    EXPECT_EQ(threeDCursorShown, 0);
    EXPECT_EQ(toolButtonBarState(30), barEnabled);
}

// The stage window takes the grid away; the next drawing tool gives it back, with its
// snapping, unless the grid is held unavailable.
TEST_F(CurveDrawing, ADrawingToolShowsTheGridTheStageWindowHid) {
    analysisSettings.staged = 1;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Sequential Stage"));
    pumpFor(80);
    ASSERT_NE(stageWindow, nullptr);
    ASSERT_EQ(gridPlanes.gridShown, 0);
    redrawGraphicView(0, false, true);
    pumpFor(50);
    PixelPoint thick = pixelOfModelPoint(10, 0.5);
    ColorRef withoutGrid = capture("stage-window-grid-hidden").at(thick.x, thick.y);

    clickToolBarButton(toolStraightLine);
    ASSERT_EQ(toolState[wordCurrentTool], toolStraightLine);
    EXPECT_EQ(gridPlanes.gridShown, 1);
    pumpFor(50);
    EXPECT_NE(capture("drawing-tool-grid-shown").at(thick.x, thick.y), withoutGrid);
    clickNear(0, 0);
    clickNear(4, 0);
    ASSERT_EQ(modelTables.curveCount, 1);
    expectPoint(lastCurve()->endPoints[0]->coordinates, 0, 0);
    expectPoint(lastCurve()->endPoints[1]->coordinates, 4, 0);

    gridAvailable = 0;
    EXPECT_FALSE(setGridHiddenAndRedraw(1));
    EXPECT_EQ(gridPlanes.gridShown, 1);
    gridAvailable = 1;
    EXPECT_TRUE(setGridHiddenAndRedraw(1));
    EXPECT_EQ(gridPlanes.gridShown, 0);
    clickToolBarButton(toolCurve);
    EXPECT_EQ(gridPlanes.gridShown, 1);

    if (stageWindow) closeStageWindowUnlessKept(0);
    analysisSettings.staged = 0;
}

TEST_F(CurveDrawing, TheXyGridDrawsEveryTenthLineThick) {
    redrawGraphicView(0, false, true);
    pumpFor(50);
    Picture picture = capture("drawing-grid-xy");
    // Lines x = 10 (thick) and x = 3 (thin), sampled between two horizontal lines.
    PixelPoint thick = pixelOfModelPoint(10, 0.5), thin = pixelOfModelPoint(3, 0.5);
    ColorRef thickColor = picture.at(thick.x, thick.y), thinColor = picture.at(thin.x, thin.y);
    EXPECT_NE(thickColor, thinColor);
    EXPECT_EQ(picture.at(pixelOfModelPoint(20, 0.5).x, thick.y), thickColor);
    EXPECT_EQ(picture.at(pixelOfModelPoint(7, 0.5).x, thin.y), thinColor);
    ColorRef background = picture.at(pixelOfModelPoint(3.5, 0.5).x, thin.y);
    EXPECT_NE(thinColor, background);
}

}  // namespace

namespace {

// The modal editors are driven from inside their own loop, as a person works in them.
void (*editorSteps)(WindowRef dialog) = nullptr;
void runEditorSteps(WindowRef dialog, uint16_t) {
    if (editorSteps) editorSteps(dialog);
}

void clickItem(WindowRef dialog, int16_t item) {
    clickDialogItem(dialog, item);
    pumpFor(30);
}

// View > Grid Setting... with the steps taken in the dialog; false when the menu did not open.
bool editGridSettings(void (*steps)(WindowRef dialog)) {
    editorSteps = steps;
    setModalDialogObserver(runEditorSteps);
    bool chosen = chooseMenuItemByClicks(mainFrameWindow, "View", "Grid Setting...");
    pumpFor(80);
    editorSteps = nullptr;
    setModalDialogObserver(nullptr);
    return chosen;
}

std::vector<int16_t> divisionPresets() {
    return std::vector<int16_t>(curveDivision.divisionItems, curveDivision.divisionItems + curveDivision.divisionItemCount);
}

std::string divideMenuText(int32_t index) {
    char text[64] = "";
    getMenuEntryText(menuUnderBarEntry(mainFrameWindow, "Divide"), index, text, sizeof text);
    return text;
}

TEST_F(CurveDrawing, ToolWindowsAndPresetEditorsRefuseWhatTheyCannotTake) {
    AnsweredMessageBoxes boxes;
    setModalDialogObserver(runEditorSteps);

    // Division presets 5, 3, 5 become 3 and 5.
    editorSteps = [](WindowRef dialog) {
        for (int i = 0; i < 8; ++i) clickItem(dialog, 4);   // Remove
        for (const char* value : {"5", "3", "5"}) {
            clickItem(dialog, 3);   // New
            typeInto(dialog, 12, value);
        }
        clickItem(dialog, 1);
    };
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", " Division Items..."));
    pumpFor(80);
    EXPECT_EQ(divisionPresets(), (std::vector<int16_t>{3, 5}));
    EXPECT_EQ(curveDivision.divisionCount, 5);
    EXPECT_EQ(divideMenuText(3), " Divide &3");
    EXPECT_EQ(divideMenuText(4), " Divide &5");
    EXPECT_EQ(divideMenuText(5), " Divide Smart");
    EXPECT_TRUE(boxes.boxes().empty());

    // A new preset left at 0, or one of 1000, is refused and the editor stays open.
    editorSteps = [](WindowRef dialog) {
        clickItem(dialog, 3);
        clickItem(dialog, 1);
        ASSERT_TRUE(isWindowVisible(dialog));
        typeInto(dialog, 12, "1000");
        clickItem(dialog, 1);
        ASSERT_TRUE(isWindowVisible(dialog));
        clickItem(dialog, 2);
    };
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", " Division Items..."));
    pumpFor(80);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    for (const RecordedBox& box : boxes.boxes()) EXPECT_EQ(box.text, "Invalid division menu settings.");
    EXPECT_EQ(divisionPresets(), (std::vector<int16_t>{3, 5}));

    // Other Weight: a zero weight is refused; 1:3 becomes the current weight with its mark.
    editorSteps = [](WindowRef dialog) {
        typeInto(dialog, 3, "0");
        clickItem(dialog, 1);
        ASSERT_TRUE(isWindowVisible(dialog));
        typeInto(dialog, 3, "1");
        typeInto(dialog, 4, "3");
        clickItem(dialog, 1);
    };
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", " Other Weight..."));
    pumpFor(80);
    ASSERT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(boxes.boxes()[2].text, "Invalid division weight.");
    EXPECT_EQ(curveDivision.weightFirst, 1);
    EXPECT_EQ(curveDivision.weightSecond, 3);
    EXPECT_EQ(curveDivision.currentWeightItem, otherWeightMarker);
    EXPECT_NE(menuItemState(mainFrameWindow, "Divide", " Other Weight...") & menuEntryChecked, 0);
    EXPECT_EQ(menuItemState(mainFrameWindow, "Divide", " W= 1:3") & menuEntryChecked, 0);
    editorSteps = nullptr;
    setModalDialogObserver(nullptr);

    // The angle of a centre and angle arc: 360 degrees is out of range, once.
    chooseToolOption(toolCircle, "Center & Angle Arc");
    ASSERT_NE(arcAngleWindow, nullptr);
    typeInto(arcAngleWindow, 2, "45");
    EXPECT_EQ(arcAngleDegrees, 45);
    typeInto(arcAngleWindow, 2, "360");
    ASSERT_EQ(boxes.boxes().size(), 4u);
    EXPECT_EQ(boxes.boxes()[3].text, "Invalid angle. Out of allowable range.");
    EXPECT_EQ(arcAngleDegrees, 45);
    saveScreenshot(mainFrameWindow, "curve-tool-arc-angle-window");
    // The radius window takes no radius that is not positive.
    chooseToolOption(toolCircle, "Center & Radius Circle");
    EXPECT_EQ(arcAngleWindow, nullptr);
    ASSERT_NE(circleRadiusWindow, nullptr);
    typeInto(circleRadiusWindow, 2, "3");
    typeInto(circleRadiusWindow, 2, "-2");
    EXPECT_EQ(centreRadiusCircleRadius, 3);
}

}  // namespace

namespace {

bool itemEnabled(int16_t item) { return isWindowEnabled(getDialogItem(relativeLineDialog, item)); }

double itemValue(int16_t item) {
    double value = -1;
    EXPECT_TRUE(getDialogItemReal(relativeLineDialog, item, &value)) << item;
    return value;
}

// A list of 20 presets is full: New takes no 21st, for divisions and for weights.
TEST_F(CurveDrawing, FullPresetListsTakeNoNewEntry) {
    AnsweredMessageBoxes boxes;
    setModalDialogObserver(runEditorSteps);
    editorSteps = [](WindowRef dialog) {
        for (int i = 0; i < 25 && curveDivision.divisionItemCount > 0; ++i) clickItem(dialog, 4);   // Remove
        for (int i = 1; i <= 25; ++i) {
            clickItem(dialog, 3);   // New
            typeInto(dialog, 12, std::to_string(i).c_str());
        }
        clickItem(dialog, 1);
    };
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", " Division Items..."));
    pumpFor(80);
    // The refused News add nothing; what is typed after them edits the last entry.
    std::vector<int16_t> kept;
    for (int16_t i = 1; i <= 19; ++i) kept.push_back(i);
    kept.push_back(25);
    EXPECT_EQ(divisionPresets(), kept);

    // One weight 1:1 kept, then 1:2, 1:3, ... each from New: the list stops at 20 entries.
    editorSteps = [](WindowRef dialog) {
        for (int i = 0; i < 25 && curveDivision.weightItemCount > 1; ++i) clickItem(dialog, 4);   // Remove
        typeInto(dialog, 12, "1");
        typeInto(dialog, 13, "1");
        for (int i = 2; i <= 26; ++i) {
            clickItem(dialog, 3);   // New
            typeInto(dialog, 13, std::to_string(i).c_str());
        }
        clickItem(dialog, 1);
    };
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", " Weight Items..."));
    pumpFor(80);
    setModalDialogObserver(nullptr);
    ASSERT_EQ(curveDivision.weightItemCount, divisionPresetCapacity);
    for (int16_t i = 0; i < divisionPresetCapacity; ++i) {
        EXPECT_EQ(curveDivision.weightItems[i][0], 1) << i;
        EXPECT_EQ(curveDivision.weightItems[i][1], i + 1 < divisionPresetCapacity ? i + 1 : 26) << i;
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(CurveDrawing, TheAxisAnglePanelCouplesItsAnglesAndFlipsTheLineToItsOtherEnd) {
    AnsweredMessageBoxes boxes;
    chooseToolOption(toolStraightLine, "Angle to Coordinate Axis");
    ASSERT_EQ(lineConstraintKind, 1);
    ASSERT_NE(relativeLineDialog, nullptr);
    EXPECT_EQ(toolState[wordCurrentTool], toolStraightLine);   // no base curve is needed
    EXPECT_FALSE(itemEnabled(2));

    // 60 degrees with X and 90 with Z leave 30 with Y; the length is typed.
    typeInto(relativeLineDialog, 7, "60");
    EXPECT_NEAR(itemValue(8), 30, 1e-6);
    typeInto(relativeLineDialog, 6, "2");
    clickNear(2, 2);
    ASSERT_EQ(modelTables.curveCount, 1);
    Curve* line = lastCurve();
    expectPoint(line->endPoints[0]->coordinates, 2, 2, 1e-9);
    expectPoint(line->endPoints[1]->coordinates, 3, 2 + std::sqrt(3.0), 1e-6);

    // The flip puts the end at the other candidate, and back.
    ASSERT_TRUE(itemEnabled(2));
    clickItem(relativeLineDialog, 2);
    expectPoint(line->endPoints[1]->coordinates, 1, 2 - std::sqrt(3.0), 1e-6);
    EXPECT_NEAR(line->controlPoints[1][1], 2 - std::sqrt(3.0), 1e-6);
    clickItem(relativeLineDialog, 2);
    expectPoint(line->endPoints[1]->coordinates, 3, 2 + std::sqrt(3.0), 1e-6);
    EXPECT_EQ(modelTables.pointCount, 2);   // the end left behind is purged

    // 30 with Y and with Z are more than a direction can have: X becomes 90.
    typeInto(relativeLineDialog, 9, "30");
    EXPECT_NEAR(itemValue(7), 90, 1e-9);
    EXPECT_TRUE(boxes.boxes().empty());
    saveScreenshot(relativeLineDialog, "relative-line-axis-angle-panel");

    // The Line menu stands in the bar while the tool is current.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Line", "No Contraint"));
    pumpFor(50);
    EXPECT_EQ(lineConstraintKind, 0);
    EXPECT_EQ(relativeLineDialog, nullptr);
}

TEST_F(CurveDrawing, AParallelLineTakesTheBaseCurvePickedInItsPanel) {
    AnsweredMessageBoxes boxes;
    useTool(toolStraightLine);
    clickNear(0, 0);
    clickNear(4, 0);
    ASSERT_EQ(modelTables.curveCount, 1);
    Curve* base = lastCurve();

    chooseToolOption(toolStraightLine, "Parallel to Base Line");
    ASSERT_NE(relativeLineDialog, nullptr);
    EXPECT_EQ(toolState[wordCurrentTool], toolBaseCurvePick);
    EXPECT_FALSE(itemEnabled(4));   // a parallel line never meets its base
    EXPECT_FALSE(itemEnabled(1));
    PixelPoint onBase = pixelOfModelPoint(2, 0);
    clickInView(onBase.x, onBase.y);
    ASSERT_TRUE(itemEnabled(1));
    // The lines against the base are picked on the grid again.
    setGridHiddenAndRedraw(1);
    clickItem(relativeLineDialog, 1);
    EXPECT_EQ(relativeLine.baseCurve, base);
    EXPECT_EQ(toolState[wordCurrentTool], toolStraightLine);
    EXPECT_EQ(gridPlanes.gridShown, 1);
    // The base curve is drawn in pink while the Line tool draws with it.
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "relative-line-base-curve");
    PixelPoint onBaseEnd = pixelOfModelPoint(3, 0);
    EXPECT_TRUE(windowPicture(currentViewWindow).near(onBaseEnd.x, onBaseEnd.y, 1, stockPenColor(penPink1)));

    typeInto(relativeLineDialog, 6, "3");
    clickNear(1, 3);
    ASSERT_EQ(modelTables.curveCount, 2);
    Curve* line = lastCurve();
    expectPoint(line->endPoints[0]->coordinates, 1, 3, 1e-9);
    expectPoint(line->endPoints[1]->coordinates, 4, 3, 1e-9);
    clickItem(relativeLineDialog, 2);
    expectPoint(line->endPoints[1]->coordinates, -2, 3, 1e-9);
    EXPECT_TRUE(boxes.boxes().empty());

    // "Cancel Base Curve" waits for another; a tangent cannot run along a straight line.
    clickItem(relativeLineDialog, 1);
    EXPECT_EQ(relativeLine.baseCurve, nullptr);
    EXPECT_EQ(toolState[wordCurrentTool], toolBaseCurvePick);
    chooseToolOption(toolStraightLine, "Tanget to Base Curve");
    ASSERT_EQ(lineConstraintKind, 4);
    ASSERT_NE(relativeLineDialog, nullptr);
    EXPECT_FALSE(itemEnabled(5));
    clickInView(onBase.x, onBase.y);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "A straight line cannot be set as the tangent base curve.");
    EXPECT_FALSE(itemEnabled(1));

    // Leaving the Line tool closes the panel and ends the constraint.
    clickToolBarButton(toolSelectCurve);
    EXPECT_EQ(relativeLineDialog, nullptr);
    EXPECT_EQ(lineConstraintKind, 0);
    EXPECT_LT(findMenuBarEntry(mainFrameWindow, "Line"), 0);
    EXPECT_EQ(modelTables.curveCount, 2);
}

// Sticking to the base at 180 degrees runs the line along it: the pick is refused with a
// notice instead of ending the line where the rounded angle's crossing lies (some 2e7 away).
TEST_F(CurveDrawing, ALineAngledAlongItsBaseAndStuckToItIsRefused) {
    AnsweredMessageBoxes boxes;
    useTool(toolStraightLine);
    clickNear(0, 0);
    clickNear(4, 0);
    ASSERT_EQ(modelTables.curveCount, 1);

    chooseToolOption(toolStraightLine, "Angle to Base Curve");
    ASSERT_NE(relativeLineDialog, nullptr);
    PixelPoint onBase = pixelOfModelPoint(2, 0);
    clickInView(onBase.x, onBase.y);
    ASSERT_TRUE(itemEnabled(1));
    clickItem(relativeLineDialog, 1);
    ASSERT_NE(relativeLine.baseCurve, nullptr);
    clickItem(relativeLineDialog, 4);   // Stick to the base curve
    ASSERT_EQ(relativeLine.lengthMethod, lengthToBase);

    typeInto(relativeLineDialog, 7, "180");
    ASSERT_EQ(relativeLine.angles[0], 180);
    clickNear(1, 3);
    pumpFor(50);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Line direction is parallel to the base curve.");
    EXPECT_EQ(modelTables.curveCount, 1);

    // Square to the base the line drops onto it (the angle's rounded degree leaves 1e-7).
    typeInto(relativeLineDialog, 7, "90");
    clickNear(1, 3);
    pumpFor(50);
    ASSERT_EQ(modelTables.curveCount, 2);
    Curve* line = lastCurve();
    expectPoint(line->endPoints[0]->coordinates, 1, 3, 1e-9);
    expectPoint(line->endPoints[1]->coordinates, 1, 0, 1e-6);
    EXPECT_EQ(boxes.boxes().size(), 1u);
    clickToolBarButton(toolSelectCurve);
}

TEST_F(CurveDrawing, ATangentFromAPointTouchesTheBaseArcAndTwoCurvesAreNoBase) {
    AnsweredMessageBoxes boxes;
    // The arc through (0, 0), (1, 3) and (4, 0): centre (2, 1), radius sqrt 5.
    chooseToolOption(toolCircle, "Three Point Arc");
    clickNear(0, 0);
    clickNear(1, 3);
    clickNear(4, 0);
    useTool(toolStraightLine);
    clickNear(8, 6);
    clickNear(10, 6);
    ASSERT_EQ(modelTables.curveCount, 2);
    Curve* arc = modelTables.curveTable[0];

    chooseToolOption(toolStraightLine, "Tanget to Base Curve");
    ASSERT_EQ(toolState[wordCurrentTool], toolBaseCurvePick);
    // Two curves picked at once are no base.
    PixelPoint onArc = pixelOfModelPoint(2, 1 + std::sqrt(5.0)), onLine = pixelOfModelPoint(9, 6);
    clickInView(onArc.x, onArc.y);
    ASSERT_TRUE(itemEnabled(1));
    clickInView(onLine.x, onLine.y, simulatedShift);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Select only one curve.");
    EXPECT_FALSE(itemEnabled(1));
    clickInView(onArc.x, onArc.y);
    ASSERT_TRUE(itemEnabled(1));
    clickItem(relativeLineDialog, 1);
    ASSERT_EQ(relativeLine.baseCurve, arc);

    // From (8, 1), 6 from the centre, the tangent is sqrt(36 - 5) long and square to the radius.
    clickNear(8, 1);
    ASSERT_EQ(modelTables.curveCount, 3);
    const double* start = lastCurve()->endPoints[0]->coordinates;
    const double* foot = lastCurve()->endPoints[1]->coordinates;
    expectPoint(start, 8, 1, 1e-9);
    double toCentre[3] = {foot[0] - 2, foot[1] - 1, foot[2]}, along[3] = {foot[0] - 8, foot[1] - 1, foot[2]};
    EXPECT_NEAR(std::hypot(toCentre[0], toCentre[1]), std::sqrt(5.0), 1e-9);
    EXPECT_NEAR(std::hypot(along[0], along[1]), std::sqrt(31.0), 1e-9);
    EXPECT_NEAR(toCentre[0] * along[0] + toCentre[1] * along[1], 0, 1e-9);
    EXPECT_NEAR(foot[2], 0, 1e-12);
    EXPECT_EQ(boxes.boxes().size(), 1u);
    chooseToolOption(toolStraightLine, "No Contraint");
}

}  // namespace

namespace {

TEST_F(CurveDrawing, TheGridSettingDialogRefusesABadScaleAndKeepsTheOriginAtAWiderPitch) {
    AnsweredMessageBoxes boxes;
    ASSERT_EQ(GridSettings.gridPitch, 16);
    PixelRect content;
    getWindowContentRect(&content, currentViewWindow);
    int32_t cells[3];
    computeGridCells(content.right - content.left, content.bottom - content.top, cells);
    EXPECT_EQ(gridBox[1][0], cells[0]);
    EXPECT_EQ(gridBox[1][1], cells[1]);
    computeGridCells(800, 600, cells);
    EXPECT_EQ(cells[0], 50);
    EXPECT_EQ(cells[1], 37);

    // A scale of 0 keeps the dialog open with its notice; Cancel leaves the grid as it was.
    ASSERT_TRUE(editGridSettings([](WindowRef dialog) {
        typeInto(dialog, 7, "0");
        clickItem(dialog, 1);
        ASSERT_TRUE(isWindowVisible(dialog));
        clickItem(dialog, 2);
    }));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Invalid grid scale.");
    EXPECT_EQ(GridSettings.gridScale, 1);

    // A pitch of 32 halves the cells of the range and keeps the origin where it was.
    PixelPoint origin = pixelOfModelPoint(0, 0);
    double maximum = gridBox[1][0];
    ASSERT_TRUE(editGridSettings([](WindowRef dialog) {
        typeInto(dialog, 8, "32");
        clickItem(dialog, 1);
    }));
    EXPECT_EQ(GridSettings.gridPitch, 32);
    // The range keeps its size in pixels: half as many cells of twice the pitch, a half
    // cell over when their count was odd.
    EXPECT_EQ(gridBox[1][0], maximum * 16 / 32);
    PixelPoint after = pixelOfModelPoint(0, 0);
    EXPECT_EQ(after.x, origin.x);
    EXPECT_EQ(after.y, origin.y);
    EXPECT_EQ(pixelOfModelPoint(1, 0).x - after.x, 32);
}

// A pitch outside 1 to 128 keeps the dialog open with its notice; the subdivision count
// takes effect as it is typed (1 clears "SubDivision", 0 is passed over, 200 is refused with
// one notice each time it is entered) and stays after Cancel, which puts back the pitch and
// the colours.
TEST_F(CurveDrawing, TheGridSettingDialogRefusesABadPitchAndTakesTheSubdivisionAtOnce) {
    AnsweredMessageBoxes boxes;
    ASSERT_EQ(GridSettings.gridPitch, 16);
    const GridSettingsRecord before = GridSettings;
    for (const char* pitch : {"0", "129"}) {
        static const char* typed;
        typed = pitch;
        ASSERT_TRUE(editGridSettings([](WindowRef dialog) {
            typeInto(dialog, 8, typed);
            clickItem(dialog, 1);
            EXPECT_TRUE(isWindowVisible(dialog)) << typed;
            clickItem(dialog, 2);
        }));
        ASSERT_EQ(boxes.boxes().size(), pitch[0] == '0' ? 1u : 2u) << pitch;
        EXPECT_EQ(boxes.boxes().back().text, "Invalid grid pitch.") << pitch;
        EXPECT_EQ(GridSettings.gridPitch, 16) << pitch;
    }

    struct Step {
        const char* count;
        int16_t subdivisions;
        bool on, notice;
    };
    static const Step steps[] = {{"4", 4, true, false},  {"1", 1, false, false},  {"5", 5, true, false},
                                 {"0", 5, true, false},  {"200", 5, true, true},  {"20", 20, true, false},
                                 {"200", 20, true, true}};
    static std::vector<std::string> failures;
    static const AnsweredMessageBoxes* shown;
    failures.clear();
    shown = &boxes;
    ASSERT_TRUE(editGridSettings([](WindowRef dialog) {
        typeInto(dialog, 8, "24");
        clickItem(dialog, 16);   // X axis "Gray"
        clickItem(dialog, 26);   // Z axis "Green"
        if (GridSettings.gridPitch != 24 || GridSettings.xAxisColor != 3 || GridSettings.zAxisColor != 4)
            failures.push_back("the pitch and colours were not taken as entered");
        for (const Step& step : steps) {
            size_t before = shown->boxes().size();
            typeInto(dialog, 30, step.count);
            pumpFor(30);
            if (subdivisionCount != step.subdivisions || (subdivisionOn != 0) != step.on ||
                isCheckBoxChecked(dialog, 29) != step.on)
                failures.push_back(std::string(step.count) + ": " + std::to_string(subdivisionCount) + " " +
                                   std::to_string(subdivisionOn));
            size_t notices = shown->boxes().size() - before;
            if (notices != (step.notice ? 1u : 0u))
                failures.push_back(std::string(step.count) + ": " + std::to_string(notices) + " notices");
        }
        clickItem(dialog, 2);
    }));
    for (const std::string& f : failures) ADD_FAILURE() << f;
    ASSERT_EQ(boxes.boxes().size(), 4u);
    for (size_t i = 2; i < 4; ++i) EXPECT_EQ(boxes.boxes()[i].text, "Wrong number of grid subdivision");
    EXPECT_EQ(subdivisionCount, 20);
    EXPECT_EQ(subdivisionOn, 1);
    EXPECT_EQ(GridSettings.gridPitch, before.gridPitch);
    EXPECT_EQ(GridSettings.xAxisColor, before.xAxisColor);
    EXPECT_EQ(GridSettings.zAxisColor, before.zAxisColor);
    EXPECT_EQ(GridSettings.gridScale, before.gridScale);
}

// The window pixel of a point of the plane x = 0.
PixelPoint pixelOfYz(double y, double z) {
    double p[3] = {0, y, z};
    int32_t w[2];
    projectPointToWindow(p, w);
    return PixelPoint{w[0], w[1]};
}

TEST_F(CurveDrawing, ATypedGridOriginWidensTheRangeAndCarriesTheAxesAndTheDrawingPlane) {
    AnsweredMessageBoxes boxes;
    // Axis settings changed and then cancelled are put back.
    ASSERT_TRUE(editGridSettings([](WindowRef dialog) {
        clickItem(dialog, 16);     // X axis "Gray"
        clickItem(dialog, 13);     // "Show Coordinate Axis" off
        clickItem(dialog, 2);
    }));
    EXPECT_EQ(GridSettings.xAxisColor, 2);
    EXPECT_EQ(GridSettings.showAxes, 1);

    // The origin moved to (5, 5, -2): Z's minimum of 0 is lowered to it, with one notice.
    ASSERT_TRUE(editGridSettings([](WindowRef dialog) {
        typeInto(dialog, 32, "5");
        typeInto(dialog, 35, "5");
        typeInto(dialog, 38, "-2");
        clickItem(dialog, 19);     // X axis "Blue"
        clickItem(dialog, 1);
    }));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Grid origin is out of min-max range.  The range is adjusted.");
    EXPECT_EQ(gridBox[2][0], 5);
    EXPECT_EQ(gridBox[2][1], 5);
    EXPECT_EQ(gridBox[2][2], -2);
    EXPECT_EQ(gridBox[0][2], -2);
    EXPECT_EQ(gridBox[0][0], 0);
    EXPECT_EQ(GridSettings.xAxisColor, 1);

    redrawGraphicView(0, false, true);
    pumpFor(50);
    Picture picture = capture("drawing-grid-origin-axes");
    // Both halves of each axis through the origin: X blue, Y green; lines still counted
    // from the model origin, so x = 10 stays thick.
    const ColorRef blue = rgbColor(0, 0, 255), green = rgbColor(0, 160, 0);
    for (double x : {2.5, 7.5}) EXPECT_EQ(picture.at(pixelOfModelPoint(x, 5).x, pixelOfModelPoint(x, 5).y), blue) << x;
    for (double y : {2.5, 7.5}) EXPECT_EQ(picture.at(pixelOfModelPoint(5, y).x, pixelOfModelPoint(5, y).y), green) << y;
    EXPECT_NE(picture.at(pixelOfModelPoint(10, 0.5).x, pixelOfModelPoint(10, 0.5).y), picture.at(pixelOfModelPoint(3, 0.5).x, pixelOfModelPoint(3, 0.5).y));

    // As shaded bars the axes are ten pixels thick: blue three pixels off the X axis, the
    // grid's own colours eight pixels off.
    ASSERT_TRUE(editGridSettings([](WindowRef dialog) {
        clickItem(dialog, 15);
        clickItem(dialog, 1);
    }));
    EXPECT_EQ(GridSettings.axisShape, 1);
    redrawGraphicView(0, false, true);
    pumpFor(50);
    Picture bars = capture("drawing-grid-axis-bars");
    PixelPoint onAxis = pixelOfModelPoint(7.5, 5);
    uint16_t redLevel, greenLevel, blueLevel;
    splitColorRef(bars.at(onAxis.x, onAxis.y + 3), &redLevel, &greenLevel, &blueLevel);
    EXPECT_GT(blueLevel, redLevel);
    EXPECT_GT(blueLevel, greenLevel);
    EXPECT_EQ(bars.at(onAxis.x, onAxis.y + 8), picture.at(onAxis.x, onAxis.y + 8));

    // A line drawn now lies in the XY plane through the origin.
    useTool(toolStraightLine);
    clickNear(6, 6);
    clickNear(8, 7);
    ASSERT_EQ(modelTables.curveCount, 1);
    const double* a = lastCurve()->endPoints[0]->coordinates;
    const double* b = lastCurve()->endPoints[1]->coordinates;
    EXPECT_EQ(a[0], 6);
    EXPECT_EQ(a[1], 6);
    EXPECT_EQ(a[2], -2);
    EXPECT_EQ(b[0], 8);
    EXPECT_EQ(b[1], 7);
    EXPECT_EQ(b[2], -2);
}

// Grid Setting's "None" interval and axis colours in the OpenGL frame: every line light
// grey (0.8 at alpha 0.8 over white, 0.84 of full white), the tenth too; the X half-axes
// through the origin (5, 5) red, the Y ones green, as the frame's own pen colours.
TEST_F(CurveDrawing, TheOpenGlGridDrawsNoThickLinesForNoneAndTheAxesInTheirChosenColours) {
    AnsweredMessageBoxes boxes;
    const GridSettingsRecord before = GridSettings;
    ASSERT_TRUE(editGridSettings([](WindowRef dialog) {
        clickItem(dialog, 12);     // interval "None"
        typeInto(dialog, 32, "5");
        typeInto(dialog, 35, "5");
        clickItem(dialog, 17);     // X axis "Red"
        clickItem(dialog, 22);     // Y axis "Green"
        clickItem(dialog, 1);
    }));
    ASSERT_EQ(GridSettings.thickLineInterval, 0);
    ASSERT_EQ(GridSettings.showAxes, 1);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    if (!isOpenGlDrawing()) GTEST_SKIP() << "no OpenGL on this display";
    redrawGraphicView(0, false, true);
    pumpFor(50);
    Picture gl = capture("grid-opengl-none-and-axis-colours");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    auto darkest = [&gl](PixelPoint p) {
        int32_t red = 255;
        for (int dx = -1; dx <= 1; ++dx) red = std::min(red, (int32_t)(gl.at(p.x + dx, p.y) & 0xff));
        return red;
    };
    for (double x : {9.0, 10.0, 20.0}) EXPECT_NEAR(darkest(pixelOfModelPoint(x, 2.5)), 0.84 * 255, 2) << x;
    // The strongest channel within a pixel of the axis, the others at most half of it.
    auto tintNear = [&gl](PixelPoint p, int channel) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                uint16_t rgb[3];
                splitColorRef(gl.at(p.x + dx, p.y + dy), &rgb[0], &rgb[1], &rgb[2]);
                bool others = true;
                for (int k = 0; k < 3; ++k) others = others && (k == channel || rgb[k] * 2 < rgb[channel]);
                if (rgb[channel] > 200 && others) return true;
            }
        return false;
    };
    for (double x : {2.5, 7.5, 15.5}) EXPECT_TRUE(tintNear(pixelOfModelPoint(x, 5), 0)) << "X axis at " << x;
    for (double y : {2.5, 7.5, 11.5}) EXPECT_TRUE(tintNear(pixelOfModelPoint(5, y), 1)) << "Y axis at " << y;
    EXPECT_TRUE(boxes.boxes().empty());
    GridSettings = before;
}

// The grid range, origin and scale typed into Grid Setting are saved with the model
// (File > Save As) and come back when it is opened in a later session (File > Open),
// in place of the grid fitted to the model's one line; the grid is drawn over them.
TEST_F(CurveDrawing, TheGridSavedWithTheModelComesBackWhenItIsOpened) {
    useTool(toolStraightLine);
    clickNear(2, 3);
    clickNear(6, 3);
    ASSERT_EQ(modelTables.curveCount, 1);
    ASSERT_TRUE(editGridSettings([](WindowRef dialog) {
        typeInto(dialog, 7, "0.5");
        typeInto(dialog, 31, "1");
        typeInto(dialog, 32, "3");
        typeInto(dialog, 33, "9");
        typeInto(dialog, 34, "1");
        typeInto(dialog, 35, "2");
        typeInto(dialog, 36, "7");
        clickItem(dialog, 1);
    }));
    ASSERT_EQ(GridSettings.gridScale, 0.5);
    const double saved[3][3] = {{1, 1, gridBox[0][2]}, {9, 7, gridBox[1][2]}, {3, 2, gridBox[2][2]}};
    ASSERT_EQ(std::memcmp(gridBox, saved, sizeof saved), 0);
    const PixelPoint origin = pixelOfModelPoint(3, 2), corner = pixelOfModelPoint(9, 7);

    static std::string file;
    file = testSettingsFolder() + "/saved-grid.mtr";
    std::remove(file.c_str());
    {
        FileDialogTyping typing(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As..."));
        pumpProgramUntil([] { return std::filesystem::exists(file); }, 20000);
        ASSERT_TRUE(typing.typed());
    }
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
        pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000);
    }
    ASSERT_EQ(currentViewWindow, nullptr);
    // A later session starts with the preferences' grid.
    setGridSettingDefaults();
    {
        FileDialogTyping typing(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        pumpProgramUntil([] { return currentViewWindow != nullptr && modelTables.curveCount == 1; }, 20000);
        ASSERT_TRUE(typing.typed());
    }
    ASSERT_NE(currentViewWindow, nullptr);
    EXPECT_EQ(GridSettings.gridScale, 0.5);
    for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(gridBox[row][k], saved[row][k]) << row << "," << k;
    // The picture it was saved with: the grid's origin and far corner on the same pixels.
    EXPECT_EQ(pixelOfModelPoint(3, 2).x, origin.x);
    EXPECT_EQ(pixelOfModelPoint(3, 2).y, origin.y);
    EXPECT_EQ(pixelOfModelPoint(9, 7).x, corner.x);
    EXPECT_EQ(pixelOfModelPoint(9, 7).y, corner.y);

    redrawGraphicView(0, false, true);
    pumpFor(50);
    Picture picture = capture("drawing-grid-saved-and-opened");
    // A grid line at x = 1.5 (a multiple of the scale) inside the range, the background
    // beside the range at x = 0.5, and the Y axis through the origin x = 3 in green.
    PixelPoint line = pixelOfModelPoint(1.5, 6.25), outside = pixelOfModelPoint(0.5, 6.25), axis = pixelOfModelPoint(3, 5.25);
    EXPECT_NE(picture.at(line.x, line.y), picture.at(outside.x, outside.y));
    EXPECT_EQ(picture.at(pixelOfModelPoint(9.5, 6.25).x, line.y), picture.at(outside.x, outside.y));
    EXPECT_EQ(picture.at(axis.x, axis.y), rgbColor(0, 160, 0));
}

TEST_F(CurveDrawing, WithOnlyTheYzPlaneShownPicksLandOnItInAViewAlongX) {
    clickToolBarButton(31);
    clickToolBarButton(32);
    ASSERT_EQ(gridPlanes.planeShown[0], 0);
    ASSERT_EQ(gridPlanes.planeShown[1], 1);
    // Looking along -X: Y to the right, Z up.
    const double alongX[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ViewState.orientation[i][j] = alongX[i][j];
    updateScaledViewMatrix();
    redrawGraphicView(0, false, true);
    pumpFor(50);
    Picture picture = capture("drawing-grid-yz");
    // The Y axis (green) and the Z axis (blue) along the edges of the plane's face.
    EXPECT_EQ(picture.at(pixelOfYz(4.5, 0).x, pixelOfYz(4.5, 0).y), rgbColor(0, 160, 0));
    EXPECT_EQ(picture.at(pixelOfYz(0, 4.5).x, pixelOfYz(0, 4.5).y), rgbColor(0, 0, 255));

    useTool(toolStraightLine);
    for (PixelPoint p : {pixelOfYz(2, 3), pixelOfYz(6, 1)}) clickInView(p.x + 2, p.y - 1);
    ASSERT_EQ(modelTables.curveCount, 1);
    const double* a = lastCurve()->endPoints[0]->coordinates;
    const double* b = lastCurve()->endPoints[1]->coordinates;
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[1], 2);
    EXPECT_EQ(a[2], 3);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[1], 6);
    EXPECT_EQ(b[2], 1);
}

TEST_F(CurveDrawing, SubdividedCellsPutRulersAlongThePlanViewOnly) {
    redrawGraphicView(0, false, true);
    pumpFor(50);
    EXPECT_EQ(rulersShown, 0);
    ASSERT_TRUE(editGridSettings([](WindowRef dialog) {
        typeInto(dialog, 30, "4");
        clickItem(dialog, 1);
    }));
    ASSERT_EQ(subdivisionCount, 4);
    ASSERT_EQ(subdivisionOn, 1);
    redrawGraphicView(0, false, true);
    pumpFor(50);
    EXPECT_EQ(rulersShown, 1);
    Picture picture = capture("drawing-grid-rulers");
    // In the top strip a whole cell's tick runs 10 pixels down, a quarter's 4; in the left
    // strip likewise across.
    const ColorRef black = rgbColor(0, 0, 0);
    const int32_t top = ViewState.windowRect.top, left = ViewState.windowRect.left;
    int32_t whole = pixelOfModelPoint(10, 0).x, quarter = pixelOfModelPoint(10.25, 0).x;
    EXPECT_TRUE(picture.near(whole, top + 8, 1, black));
    EXPECT_TRUE(picture.near(quarter, top + 2, 1, black));
    EXPECT_FALSE(picture.near(quarter, top + 7, 1, black));
    int32_t wholeY = pixelOfModelPoint(0, 10).y, quarterY = pixelOfModelPoint(0, 10.25).y;
    EXPECT_TRUE(picture.near(left + 8, wholeY, 1, black));
    EXPECT_FALSE(picture.near(left + 7, quarterY, 1, black));

    // A turned view has none.
    ViewState.viewAngles[0] = 30;
    makeRotationFromAngles(ViewState.viewAngles, ViewState.orientation);
    updateScaledViewMatrix();
    redrawGraphicView(0, false, true);
    pumpFor(50);
    EXPECT_EQ(rulersShown, 0);
}

// The highest display point of the last curve.
double highestDisplayPoint() {
    tessellateCurve(lastCurve());
    double top = -1e300;
    for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i) top = std::max(top, CurvePointBuffer.points[i][1]);
    return top;
}

TEST_F(CurveDrawing, TheBSplineWindowsDegreeShapesTheSplinesDrawnNext) {
    // Control points (0,0), (2,4), (6,4), (8,0). Cubic: one Bezier span, highest at
    // u = 1/2, (P0 + 3 P1 + 3 P2 + P3) / 8 = (4, 3). Quadratic on the clamped uniform
    // knots 0 0 0 1 2 2 2: at the inner knot (P1 + P2) / 2 = (4, 4), the highest point.
    const double picks[4][2] = {{0, 0}, {2, 4}, {6, 4}, {8, 0}};
    auto drawSpline = [&] {
        for (const auto& p : picks) clickNear(p[0], p[1]);
        clickNear(8, 0);
    };
    chooseToolOption(toolCurve, "B-Spline");
    ASSERT_NE(bSplineWindow, nullptr);
    char title[64] = "";
    getWindowTitle(bSplineWindow, title, sizeof title);
    EXPECT_STREQ(title, "B-Spline Curve");
    char entry[32] = "";
    WindowRef combo = getDialogItem(bSplineWindow, splineDegreeItem);
    getControlString(combo, getControlSelection(combo), entry, sizeof entry);
    EXPECT_STREQ(entry, "3rd (Cubic)");
    drawSpline();
    ASSERT_EQ(modelTables.curveCount, 1);
    EXPECT_EQ(lastCurve()->kind, curveBSpline);
    EXPECT_EQ(lastCurve()->degree, 3);
    EXPECT_NEAR(highestDisplayPoint(), 3, 1e-3);

    ASSERT_TRUE(chooseComboEntryByKeys(bSplineWindow, splineDegreeItem, "2nd (Quadratic)"));
    pumpFor(50);
    drawSpline();
    ASSERT_EQ(modelTables.curveCount, 2);
    EXPECT_EQ(lastCurve()->degree, 2);
    EXPECT_NEAR(highestDisplayPoint(), 4, 1e-3);

    // The NURBS kind has its own window; another kind closes it.
    chooseToolOption(toolCurve, "NURBS");
    EXPECT_EQ(bSplineWindow, nullptr);
    ASSERT_NE(nurbsWindow, nullptr);
    combo = getDialogItem(nurbsWindow, splineDegreeItem);
    getControlString(combo, getControlSelection(combo), entry, sizeof entry);
    EXPECT_STREQ(entry, "2nd (Quadratic)");
    // A NURBS curve is drawn through the same picks and ended the same way; with unit
    // weights and four control points it is the cubic Bezier span, peak (4, 3), at any
    // chosen degree.
    drawSpline();
    ASSERT_EQ(modelTables.curveCount, 3);
    Curve* nurbs = lastCurve();
    EXPECT_EQ(nurbs->kind, curveNurbs);
    EXPECT_EQ(nurbs->degree, 2);
    ASSERT_EQ(nurbs->controlPointCount, 4);
    for (int i = 0; i < 4; ++i) expectPoint(nurbs->controlPoints[i], picks[i][0], picks[i][1]);
    EXPECT_EQ(nurbs->endPoints[0]->coordinates[0], 0);
    EXPECT_EQ(nurbs->endPoints[1]->coordinates[0], 8);
    tessellateCurve(nurbs);
    ASSERT_EQ(CurvePointBuffer.pointCount % 2, 1);
    expectPoint(CurvePointBuffer.points[CurvePointBuffer.pointCount / 2], 4, 3, 1e-12);
    expectPoint(CurvePointBuffer.points[CurvePointBuffer.pointCount - 1], 8, 0, 1e-12);
    chooseToolOption(toolCurve, "Cubic Spline");
    EXPECT_EQ(nurbsWindow, nullptr);
}

}  // namespace

namespace {

std::string barField(int16_t index) {
    char text[64] = "";
    getBarItemText(coordinateBarWindow(), (int16_t)(firstValueField + index), text, sizeof text);
    return text;
}

// The pointer moved over the view until the bar's first field reads the text.
std::string awaitedFirstField;
bool moveUntilFirstFieldReads(int32_t x, int32_t y, const char* text) {
    awaitedFirstField = text;
    if (!simulateMouseMove(currentViewWindow, x, y)) return false;
    return pumpUntil([] { return barField(0) == awaitedFirstField; }, 3000);
}

}  // namespace

TEST_F(CurveDrawing, TheCoordinateBarReadsOutThePointerAndRelativeValuesCountFromTheLastPick) {
    clickToolBarButton(toolStraightLine);
    ASSERT_EQ(coordinateBar.coordinateCaption, captionCoordinates);
    ASSERT_EQ(coordinateBar.coordinateModeRelative, 0);
    const int16_t dims = coordinateBar.coordinateFieldCount;
    ASSERT_GE(dims, 2);
    auto expectFields = [dims](const char* x, const char* y) {
        EXPECT_EQ(barField(0), x);
        EXPECT_EQ(barField(1), y);
        if (dims == 3) {
            EXPECT_EQ(barField(2), "0");
        }
    };

    // Sticking to the grid, the bar reads the grid point a click there would take.
    PixelPoint p = pixelOfModelPoint(2, 1);
    ASSERT_TRUE(moveUntilFirstFieldReads(p.x + 2, p.y - 1, "2"));
    expectFields("2", "1");
    EXPECT_EQ(DrawingTool.cursorSnapped, 0);
    saveScreenshot(mainFrameWindow, "coordinate-readout-on-hover");

    // Over an existing point the bar reads that point, snapped.
    clickNear(0, 0);
    clickNear(4, 0);
    ASSERT_EQ(modelTables.curveCount, 1);
    // The click put (4, 0) in the bar already: the move is awaited by the snapped flag.
    p = pixelOfModelPoint(4, 0);
    ASSERT_EQ(DrawingTool.cursorSnapped, 0);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, p.x + 1, p.y + 1));
    ASSERT_TRUE(pumpUntil([] { return DrawingTool.cursorSnapped == 1; }, 3000));
    expectFields("4", "0");

    // In relative mode (a click on the bar's labels) the values count from the last pick, (4, 0).
    PixelRect label;
    ASSERT_TRUE(getBarItemRect(coordinateBarWindow(), labelControl, &label));
    simulateClick(coordinateBarWindow(), (label.left + label.right) / 2, (label.top + label.bottom) / 2);
    pumpFor(80);
    ASSERT_EQ(coordinateBar.coordinateModeRelative, 1);
    p = pixelOfModelPoint(6, 3);
    ASSERT_TRUE(moveUntilFirstFieldReads(p.x - 1, p.y + 2, "2"));
    expectFields("2", "3");
    simulateClick(coordinateBarWindow(), (label.left + label.right) / 2, (label.top + label.bottom) / 2);
    pumpFor(80);
    ASSERT_EQ(coordinateBar.coordinateModeRelative, 0);

    // Without sticking, the point of the XY plane under the pixel: the plane's map to the
    // window is affine in a plan view, so three projected points give it back.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Stick To Grid"));
    ASSERT_TRUE(pumpUntil([] { return stickToGrid == 0; }, 3000));
    double origin[3] = {0, 0, 0}, unitX[3] = {1, 0, 0}, unitY[3] = {0, 1, 0}, o[3], ax[3], ay[3];
    projectPointToScreen(origin, o, 2);
    projectPointToScreen(unitX, ax, 2);
    projectPointToScreen(unitY, ay, 2);
    const double a[2] = {ax[0] - o[0], ax[1] - o[1]}, b[2] = {ay[0] - o[0], ay[1] - o[1]};
    const PixelPoint q{pixelOfModelPoint(2.5, 1.5).x + 3, pixelOfModelPoint(2.5, 1.5).y + 2};
    const double det = a[0] * b[1] - a[1] * b[0], dx = q.x - o[0], dy = q.y - o[1];
    const double x = (dx * b[1] - dy * b[0]) / det, y = (a[0] * dy - a[1] * dx) / det;
    const double pixel = 1 / std::hypot(a[0], a[1]);
    static std::string before;
    before = barField(0);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, q.x, q.y));
    ASSERT_TRUE(pumpUntil([] { return barField(0) != before; }, 3000));
    EXPECT_NEAR(std::stod(barField(0)), x, pixel);
    EXPECT_NEAR(std::stod(barField(1)), y, pixel);

    // A value being typed in the bar is left alone by the pointer.
    PixelRect field;
    ASSERT_TRUE(getBarItemRect(coordinateBarWindow(), firstValueField, &field));
    simulateClick(coordinateBarWindow(), (field.left + field.right) / 2, (field.top + field.bottom) / 2);
    pumpFor(30);
    for (int i = 0; i < 12; ++i) simulateKey(vkBackspace), simulateKey(vkDelete);
    simulateTypedText("7");
    pumpFor(50);
    ASSERT_EQ(barField(0), "7");
    p = pixelOfModelPoint(1, 1);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, p.x + 1, p.y + 1));
    pumpFor(150);
    EXPECT_EQ(barField(0), "7");
}

namespace {

// Replaces the text of one of the bar's value fields as a person types it.
void typeIntoBarField(int16_t index, const char* text) {
    PixelRect field;
    int16_t id = (int16_t)(firstValueField + index);
    ASSERT_TRUE(getBarItemRect(coordinateBarWindow(), id, &field));
    // On a loaded display the pointer's read-out of an earlier click can still land in the
    // field over the typed text: the user sees it and types again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        simulateClick(coordinateBarWindow(), (field.left + field.right) / 2, (field.top + field.bottom) / 2);
        pumpFor(30);
        for (int i = 0; i < 12; ++i) simulateKey(vkBackspace), simulateKey(vkDelete);
        simulateTypedText(text);
        pumpFor(30);
        char shown[64] = "";
        getBarItemText(coordinateBarWindow(), id, shown, sizeof shown);
        if (std::string(shown) == text) return;
        pumpFor(200);
    }
}

// The point typed into the bar's first two fields, then Return in the second.
void typePointIntoBar(const char* x, const char* y) {
    typeIntoBarField(0, x);
    typeIntoBarField(1, y);
    simulateKey(vkReturn);
    pumpFor(80);
}

}  // namespace

// The Input box (a right click in the view) refuses letters by the field's name: nothing
// is picked, and the next two good points still make one line.
TEST_F(CurveDrawing, LettersInTheInputBoxAreRefusedAndPickNothing) {
    clickToolBarButton(toolStraightLine);
    ASSERT_EQ(coordinateBar.coordinateModeRelative, 0);
    dragInView({{400, 300}}, simulatedRight);
    ASSERT_TRUE(pumpUntil([] { return coordinateInputBox != nullptr; }, 3000));
    ReportRecorder reports;
    auto typePoint = [](const char* x, const char* y) {
        typeIntoDialogItem(coordinateInputBox, firstInputField, x);
        typeIntoDialogItem(coordinateInputBox, firstInputField + 1, y);
        simulateKey(vkReturn);   // Return in the box takes its point
        pumpFor(100);
    };
    typePoint("1x", "0");
    ASSERT_EQ(reports.notices().size(), 1u);
    EXPECT_EQ(reports.notices()[0], "X: \"1x\" is not a number. The value is kept.");
    EXPECT_EQ(DrawingTool.pickCount, 0);
    saveScreenshot(mainFrameWindow, "letters-refused-in-the-input-box");
    typePoint("2", "0");
    typePoint("5", "0");
    ASSERT_EQ(modelTables.curveCount, 1);
    expectPoint(lastCurve()->endPoints[0]->coordinates, 2, 0);
    expectPoint(lastCurve()->endPoints[1]->coordinates, 5, 0);
}

TEST_F(CurveDrawing, APointTypedIntoTheCoordinateBarIsPickedOnReturn) {
    clickToolBarButton(toolStraightLine);
    ASSERT_EQ(coordinateBar.coordinateModeRelative, 0);
    typePointIntoBar("1", "2");
    typePointIntoBar("5.5", "2");
    ASSERT_EQ(modelTables.curveCount, 1);
    expectPoint(lastCurve()->endPoints[0]->coordinates, 1, 2);
    expectPoint(lastCurve()->endPoints[1]->coordinates, 5.5, 2);

    // In relative mode each point is an offset from the one picked before it.
    PixelRect label;
    ASSERT_TRUE(getBarItemRect(coordinateBarWindow(), labelControl, &label));
    simulateClick(coordinateBarWindow(), (label.left + label.right) / 2, (label.top + label.bottom) / 2);
    pumpFor(80);
    ASSERT_EQ(coordinateBar.coordinateModeRelative, 1);
    typePointIntoBar("0", "3");
    typePointIntoBar("-2", "0.5");
    ASSERT_EQ(modelTables.curveCount, 2);
    expectPoint(lastCurve()->endPoints[0]->coordinates, 5.5, 5);
    expectPoint(lastCurve()->endPoints[1]->coordinates, 3.5, 5.5);
    saveScreenshot(mainFrameWindow, "typed-points-in-the-coordinate-bar");

    // An empty field picks nothing: the next point alone starts a line.
    typePointIntoBar("", "1");
    typePointIntoBar("1", "1");
    EXPECT_EQ(modelTables.curveCount, 2);

    // Letters are no number: a notice names the field, nothing is picked, and the next
    // good point still ends the line begun at (1, 1).
    {
        ReportRecorder reports;
        typePointIntoBar("abc", "1");
        typePointIntoBar("1x", "2");
        typePointIntoBar("2", "2e5abc");
        EXPECT_EQ(reports.notices(), (std::vector<std::string>{"\xce\x94X: \"abc\" is not a number. The value is kept.",
                                                               "\xce\x94X: \"1x\" is not a number. The value is kept.",
                                                               "\xce\x94Y: \"2e5abc\" is not a number. The value is kept."}));
        EXPECT_EQ(modelTables.curveCount, 2);
        saveScreenshot(mainFrameWindow, "letters-refused-in-the-coordinate-bar");
        typePointIntoBar("2", "0");
        ASSERT_EQ(modelTables.curveCount, 3);
        const double* a = lastCurve()->endPoints[0]->coordinates;
        const double* b = lastCurve()->endPoints[1]->coordinates;
        EXPECT_NEAR(b[0] - a[0], 2, 1e-12);
        EXPECT_NEAR(b[1] - a[1], 0, 1e-12);
    }
    simulateClick(coordinateBarWindow(), (label.left + label.right) / 2, (label.top + label.bottom) / 2);
    pumpFor(80);
}

// A Bezier surface over (0, 0)-(4, 3), as a model file brings it (the Surface tool does
// not draw yet): its inner net point (1, 0.75) lies off every whole grid point, and a line
// clicked on it starts there.
TEST_F(CurveDrawing, ALineStartsOnTheNetPointOfASurfacePrimitive) {
    const double corners[3][3] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}};
    ensurePickCapacity(3);
    for (int i = 0; i < 3; ++i) DrawingTool.pickedPoints[i] = findOrAddPoint(corners[i]);
    DrawingTool.pickCount = 3;
    primitiveSettings.netSizeU = primitiveSettings.netSizeV = 4;
    primitiveShapeKind = primitiveBezierPatch;
    int16_t primitives = modelTables.surfacePrimitiveCount;
    createSurfacePrimitiveFromPicks();
    DrawingTool.pickCount = 0;
    ASSERT_EQ(modelTables.surfacePrimitiveCount, primitives + 1);
    const SurfacePrimitive* patch = modelTables.surfacePrimitiveTable[primitives];
    bool inner = false;
    for (int32_t k = 0; k < patch->controlPointCount; ++k)
        inner = inner || (patch->controlPoints[k][0] == 1 && patch->controlPoints[k][1] == 0.75);
    ASSERT_TRUE(inner) << "the net has no point at (1, 0.75)";
    redrawGraphicView(0, true, true);
    pumpFor(50);

    useTool(toolStraightLine);
    PixelPoint at = pixelOfModelPoint(1, 0.75);
    clickInView(at.x, at.y);
    clickNear(2, 5);
    Curve* line = lastCurve();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->kind, curveStraightLine);
    expectPoint(line->endPoints[0]->coordinates, 1, 0.75);
    expectPoint(line->endPoints[1]->coordinates, 2, 5);
    saveScreenshot(mainFrameWindow, "line-from-surface-net-point");
}

namespace {

// A point typed into the bar's three fields, then Return.
void typePoint3IntoBar(const char* x, const char* y, const char* z) {
    typeIntoBarField(0, x);
    typeIntoBarField(1, y);
    typeIntoBarField(2, z);
    simulateKey(vkReturn);
    pumpFor(80);
}

PixelPoint pixelOf3(const double* p) {
    int32_t w[2];
    projectPointToWindow(p, w);
    return PixelPoint{w[0], w[1]};
}

}  // namespace

// In the plan view (+Z toward the viewer) a point below the XY plane lies under it: a click
// on its pixel takes the grid point, while a point above the plane is taken. The 3-D
// cursor of tool button 30 is drawn with its guide lines and is a target before the grid.
TEST_F(CurveDrawing, PointsBehindTheGridPlaneAreNoTargetsAndTheThreeDCursorIs) {
    transformModelTo3dSolid();
    redrawGraphicView(0, true, true);
    pumpFor(50);
    clickToolBarButton(toolStraightLine);
    ASSERT_EQ(coordinateBar.coordinateFieldCount, 3);
    typePoint3IntoBar("2", "2", "-3");
    typePoint3IntoBar("5", "2", "3");
    ASSERT_EQ(modelTables.curveCount, 1);
    Curve* typed = lastCurve();
    ASSERT_EQ(typed->endPoints[0]->coordinates[2], -3);
    ASSERT_EQ(typed->endPoints[1]->coordinates[2], 3);
    redrawGraphicView(0, false, true);
    pumpFor(50);

    clickNear(2, 2);
    const double above[3] = {5, 2, 3};
    PixelPoint p = pixelOf3(above);
    clickInView(p.x + 2, p.y - 1);
    ASSERT_EQ(modelTables.curveCount, 2);
    Curve* line = lastCurve();
    const double* start = line->endPoints[0]->coordinates;
    EXPECT_NE(line->endPoints[0], typed->endPoints[0]);
    EXPECT_EQ(start[0], 2);
    EXPECT_EQ(start[1], 2);
    EXPECT_EQ(start[2], 0);
    EXPECT_EQ(line->endPoints[1], typed->endPoints[1]);

    // The 3-D cursor, at (10, 10, 10) after the grid's layout.
    PixelRect client;
    getClientRect(currentViewWindow, &client);
    const double cursor[3] = {10, 10, 10};
    PixelPoint c = pixelOf3(cursor);
    ASSERT_TRUE(c.x > 10 && c.y > 10 && c.x < client.right - 10 && c.y < client.bottom - 10);
    const ColorRef red = rgbColor(255, 0, 0), green = rgbColor(0, 160, 0);
    PixelPoint onX = pixelOfModelPoint(7.5, 10), onY = pixelOfModelPoint(10, 7.5);
    Picture before = capture("three-d-cursor-off.png");
    EXPECT_NE(before.at(onX.x, onX.y), red);
    EXPECT_NE(before.at(onY.x, onY.y), green);
    clickToolBarButton(30);
    ASSERT_EQ(threeDCursorShown, 1);
    EXPECT_EQ(toolButtonBarState(30), barPressed);
    redrawGraphicView(0, false, true);
    pumpFor(50);
    Picture shown = capture("three-d-cursor-on.png");
    EXPECT_EQ(shown.at(onX.x, onX.y), red);
    EXPECT_EQ(shown.at(onY.x, onY.y), green);
    // The guides run to the planes through the grid origin, not beyond the cursor.
    PixelPoint pastX = pixelOfModelPoint(12.5, 10), pastY = pixelOfModelPoint(10, 12.5);
    EXPECT_NE(shown.at(pastX.x, pastX.y), red);
    EXPECT_NE(shown.at(pastY.x, pastY.y), green);

    // Three pixels off, equally far from the cursor and the grid point under it: the cursor.
    clickInView(c.x + 3, c.y - 1);
    clickNear(6, 8);
    ASSERT_EQ(modelTables.curveCount, 3);
    const double* a = lastCurve()->endPoints[0]->coordinates;
    EXPECT_EQ(a[0], 10);
    EXPECT_EQ(a[1], 10);
    EXPECT_EQ(a[2], 10);
    expectPoint(lastCurve()->endPoints[1]->coordinates, 6, 8);

    clickToolBarButton(30);
    EXPECT_EQ(threeDCursorShown, 0);
    EXPECT_EQ(toolButtonBarState(30), barEnabled);
}

// With the View menu's cursor aids the drawing tools show where a click would land: the
// green cursor marker, or the coordinate tip, on the window only.
TEST_F(CurveDrawing, TheHoverMarksThePointAClickWouldPickOnTheWindowOnly) {
    clickToolBarButton(toolStraightLine);
    clickNear(0, 0);
    clickNear(4, 0);
    ASSERT_EQ(modelTables.curveCount, 1);
    ASSERT_TRUE(setMenuItemCheckByClicks(mainFrameWindow, "View", "Mark Object Under Cursor", true));
    ASSERT_TRUE(setMenuItemCheckByClicks(mainFrameWindow, "View", "Show Object Tip", false));
    pumpFor(50);
    ASSERT_EQ(markObjectUnderCursor, 1);
    ASSERT_EQ(showObjectTip, 0);

    static PixelPoint awaited;
    auto moveTo = [](PixelPoint pointer, PixelPoint target) {
        awaited = target;
        EXPECT_TRUE(simulateMouseMove(currentViewWindow, pointer.x, pointer.y));
        return pumpUntil([] { return cursorMarkerAt.x == awaited.x && cursorMarkerAt.y == awaited.y; }, 3000);
    };
    auto differing = [](const Picture& window, const Picture& image, PixelPoint at) {
        int32_t n = 0;
        for (int32_t dy = -4; dy <= 4; ++dy)
            for (int32_t dx = -4; dx <= 4; ++dx) n += window.at(at.x + dx, at.y + dy) != image.at(at.x + dx, at.y + dy);
        return n;
    };
    // Near the line's end the marker sits on the point itself, not under the pointer.
    PixelPoint end = pixelOfModelPoint(4, 0);
    ASSERT_TRUE(moveTo(PixelPoint{end.x + 2, end.y + 1}, end));
    Picture window = windowPicture(currentViewWindow), image = capture("hover-marker.png");
    EXPECT_GT(differing(window, image, end), 0);
    // Elsewhere it moves to the grid point there and leaves the end as the image has it.
    PixelPoint grid = pixelOfModelPoint(2, 3);
    ASSERT_TRUE(moveTo(PixelPoint{grid.x - 2, grid.y + 1}, grid));
    window = windowPicture(currentViewWindow);
    EXPECT_EQ(differing(window, image, end), 0);
    EXPECT_GT(differing(window, image, grid), 0);

    // The coordinate tip instead: its box starts three pixels up and left of the target.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Mark Object Under Cursor"));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Show Object Tip"));
    pumpFor(50);
    ASSERT_EQ(showObjectTip, 1);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, end.x + 1, end.y + 2));
    ASSERT_TRUE(pumpUntil([] { return objectTipRect.left > -900; }, 3000));
    EXPECT_EQ(objectTipRect.left, end.x - 3);
    EXPECT_EQ(objectTipRect.top, end.y - 3);
    EXPECT_LT(cursorMarkerAt.x, -999) << "the marker gives way to the tip";
    // A plane model seen square on: two coordinates, "4,0", as wide as its text.
    int32_t width = 0, height = 0;
    beginWindowDrawing(currentViewWindow, 0);
    FontRef kept = selectFontArial14();
    measureTextExtent("4,0", &width, &height);
    if (kept) selectFont(kept);
    endWindowDrawing();
    EXPECT_EQ(objectTipRect.right - objectTipRect.left, width + 13);
    window = windowPicture(currentViewWindow);
    saveScreenshot(mainFrameWindow, "hover-coordinate-tip");
    int32_t blue = 0;
    for (int32_t y = objectTipRect.top; y <= objectTipRect.bottom; ++y)
        for (int32_t x = objectTipRect.left; x <= objectTipRect.right; ++x) {
            uint16_t r, g, b;
            splitColorRef(window.at(x, y), &r, &g, &b);
            blue += b > 150 && r + 60 < b && g + 60 < b && image.at(x, y) != window.at(x, y);
        }
    EXPECT_GT(blue, 5);

    // With the cells in quarters the tip draws the quarter lines of the cell around the
    // point, (2, 3)-(3, 4) for (2.25, 3.5), which the view's image does not hold.
    ASSERT_TRUE(editGridSettings([](WindowRef dialog) {
        typeInto(dialog, 30, "4");
        clickItem(dialog, 1);
    }));
    ASSERT_EQ(subdivisionCount, 4);
    redrawGraphicView(0, false, true);
    pumpFor(50);
    image = capture("hover-subdivision-image.png");
    PixelPoint quarter = pixelOfModelPoint(2.25, 3.5);
    static PixelRect firstTip;
    firstTip = objectTipRect;
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, quarter.x + 1, quarter.y + 1));
    ASSERT_TRUE(pumpUntil([] { return objectTipRect.left > -900 && objectTipRect.left != firstTip.left; }, 3000));
    window = windowPicture(currentViewWindow);
    saveScreenshot(mainFrameWindow, "hover-tip-subdivisions");
    firstTip = objectTipRect;
    const PixelPoint onLines[] = {pixelOfModelPoint(2.75, 3.7), pixelOfModelPoint(2.1, 3.25), pixelOfModelPoint(2.5, 3.8)};
    for (PixelPoint q : onLines) EXPECT_NE(window.at(q.x, q.y), image.at(q.x, q.y)) << q.x << "," << q.y;
    // Off the cell, nothing changed.
    PixelPoint outside = pixelOfModelPoint(3.5, 3.5);
    EXPECT_EQ(window.at(outside.x, outside.y), image.at(outside.x, outside.y));
    // Moved on, the lines go with the tip.
    PixelPoint elsewhere = pixelOfModelPoint(6, 6);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, elsewhere.x + 1, elsewhere.y + 1));
    ASSERT_TRUE(pumpUntil([] { return objectTipRect.left > firstTip.left + 20; }, 3000));
    window = windowPicture(currentViewWindow);
    for (PixelPoint q : onLines) EXPECT_EQ(window.at(q.x, q.y), image.at(q.x, q.y)) << q.x << "," << q.y;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Show Object Tip"));
}

// With the rulers along a plan view, the coordinate tip marks its point on both rulers,
// and the marks move on with it and leave the rulers as the view's image has them.
TEST_F(CurveDrawing, TheCoordinateTipMarksItsPointOnTheRulers) {
    ASSERT_TRUE(editGridSettings([](WindowRef dialog) {
        typeInto(dialog, 30, "4");
        clickItem(dialog, 1);
    }));
    ASSERT_EQ(subdivisionCount, 4);
    useTool(toolStraightLine);
    redrawGraphicView(0, false, true);
    pumpFor(50);
    ASSERT_EQ(rulersShown, 1);
    Picture image = capture("ruler-marks-image");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Show Object Tip"));
    pumpFor(50);
    ASSERT_EQ(showObjectTip, 1);
    const int32_t top = ViewState.windowRect.top + 5, left = ViewState.windowRect.left + 5;
    static PixelRect lastTip;
    auto tipMovesTo = [](PixelPoint target) {
        lastTip = objectTipRect;
        EXPECT_TRUE(simulateMouseMove(currentViewWindow, target.x + 1, target.y + 1));
        return pumpUntil([] { return objectTipRect.left > -900 && objectTipRect.left != lastTip.left; }, 3000);
    };
    // The marks stand on the point's column and row, three pixels wide.
    auto marked = [&](const Picture& window, PixelPoint at) {
        int32_t n = 0;
        for (int32_t d = -1; d <= 1; ++d)
            n += (window.at(at.x + d, top) != image.at(at.x + d, top)) + (window.at(left, at.y + d) != image.at(left, at.y + d));
        return n;
    };
    PixelPoint first = pixelOfModelPoint(2.25, 3.5), second = pixelOfModelPoint(6.5, 5.75);
    ASSERT_TRUE(tipMovesTo(first));
    Picture window = windowPicture(currentViewWindow);
    saveScreenshot(mainFrameWindow, "ruler-marks");
    EXPECT_EQ(marked(window, first), 6);
    EXPECT_EQ(window.at(first.x + 3, top), image.at(first.x + 3, top));
    ASSERT_TRUE(tipMovesTo(second));
    window = windowPicture(currentViewWindow);
    EXPECT_EQ(marked(window, first), 0);
    EXPECT_EQ(marked(window, second), 6);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Show Object Tip"));
}

// In a turned OpenGL view the grid's transparent faces still hide, by depth, a line that
// lies behind them; seen square on they hide nothing.
TEST_F(CurveDrawing, TheTransparentOpenGlGridHidesWhatLiesBehindItInATurnedView) {
    double a[3] = {8, 8, -2}, b[3] = {14, 8, -2};
    Curve* line = createCurveRecord();
    line->kind = curveStraightLine;
    line->endPoints[0] = findOrAddPoint(a);
    line->endPoints[1] = findOrAddPoint(b);
    resizeCurveControlPoints(line, 2);
    for (int k = 0; k < 3; ++k) line->controlPoints[0][k] = a[k], line->controlPoints[1][k] = b[k];
    appendCurve(line);
    GridSettings.planeTransparency = 2;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    if (!isOpenGlDrawing()) GTEST_SKIP() << "no OpenGL on this display";
    // Dark pixels within two of the line's projected points, over its middle.
    auto darkAlongLine = [&](const char* name) {
        redrawGraphicView(0, false, true);
        pumpFor(50);
        Picture picture = capture(name);
        int32_t n = 0;
        for (int i = 1; i < 10; ++i) {
            double p[3] = {a[0] + (b[0] - a[0]) * i / 10, a[1], a[2]};
            int32_t w[2];
            projectPointToWindow(p, w);
            for (int dy = -2; dy <= 2; ++dy) {
                uint16_t r, g, bl;
                splitColorRef(picture.at(w[0], w[1] + dy), &r, &g, &bl);
                n += r < 80 && g < 80 && bl < 80;
            }
        }
        return n;
    };
    ViewState.viewAngles[0] = 30;
    makeRotationFromAngles(ViewState.viewAngles, ViewState.orientation);
    updateScaledViewMatrix();
    gridPlanes.gridShown = 0;
    EXPECT_GE(darkAlongLine("gl-turned-without-grid"), 9);
    gridPlanes.gridShown = 1;
    EXPECT_EQ(darkAlongLine("gl-turned-behind-grid"), 0);
    ViewState.viewAngles[0] = 0;
    makeRotationFromAngles(ViewState.viewAngles, ViewState.orientation);
    updateScaledViewMatrix();
    EXPECT_GE(darkAlongLine("gl-square-on-under-grid"), 9);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    GridSettings.planeTransparency = 0;
}

// Points typed into the bar with Return do not end a spline: the field keeps its Return.
// One Return in the view ends it.
TEST_F(CurveDrawing, TypedPointsWithReturnKeepASplineOpenUntilReturnInTheView) {
    chooseToolOption(toolCurve, "Cubic Spline");
    // Each pick is waited for: on a loaded display the events reach the tool late, and the
    // next input must not overtake them.
    static int32_t awaited;
    auto picked = [](int32_t count) {
        awaited = count;
        return pumpUntil([] { return DrawingTool.pickCount >= awaited; }, 3000);
    };
    typePointIntoBar("0", "6");
    ASSERT_TRUE(picked(1));
    typePointIntoBar("2", "7");
    ASSERT_TRUE(picked(2));
    clickNear(5, 5);
    ASSERT_TRUE(picked(3));
    clickNear(7, 7);
    ASSERT_TRUE(picked(4));
    ASSERT_EQ(DrawingTool.pickCount, 4);
    clickNear(9, 6);
    ASSERT_TRUE(picked(5));
    ASSERT_EQ(DrawingTool.pickCount, 5);
    // The click in the view took the keys from the bar's field (late on a loaded machine).
    ASSERT_TRUE(pumpUntil([] { return !isTypingCoordinates(); }, 3000));
    static int32_t before;
    before = modelTables.curveCount;
    ASSERT_TRUE(simulateKeyIn(mainFrameWindow, vkReturn));
    // The key reaches the view late on a loaded machine.
    pumpUntil([] { return modelTables.curveCount == before + 1; }, 3000);
    ASSERT_EQ(modelTables.curveCount, before + 1);
    const double picks[5][2] = {{0, 6}, {2, 7}, {5, 5}, {7, 7}, {9, 6}};
    ASSERT_EQ(lastCurve()->controlPointCount, 5);
    for (int i = 0; i < 5; ++i) expectPoint(lastCurve()->controlPoints[i], picks[i][0], picks[i][1]);
}

// A curve's number stands halfway along it: on the top of a half ellipse, not between
// its two ends, where the label stood before.
TEST_F(CurveDrawing, CurveNumbersStandHalfwayAlongTheCurve) {
    chooseToolOption(toolEllipse, "Half");
    clickNear(10, 5);
    clickNear(13, 5);
    clickNear(10, 7);
    ASSERT_EQ(modelTables.curveCount, 1);
    ASSERT_EQ(lastCurve()->kind, curveHalfEllipse);
    double m[3];
    ASSERT_TRUE(computeCurveChainMidpoint(lastCurve(), m));
    expectPoint(m, 10, 7, 1e-9);

    clickToolBarButton(toolSelectCurve);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    Picture before = windowPicture(currentViewWindow);
    char text[64] = "";
    getMenuEntryText(menuUnderBarEntry(mainFrameWindow, "View"), 11, text, sizeof text);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", readableMenuText(text).c_str())) << text;
    pumpFor(50);
    ASSERT_EQ(numbersShown, 1);
    Picture after = windowPicture(currentViewWindow);
    saveScreenshot(mainFrameWindow, "curve-number-halfway");
    // Red label pixels that were not red before, in the label's box below its point.
    auto newRed = [&](PixelPoint at) {
        auto red = [](ColorRef c) {
            uint16_t r, g, b;
            splitColorRef(c, &r, &g, &b);
            return r > 150 && g + 60 < r && b + 60 < r;
        };
        int32_t n = 0;
        for (int32_t y = at.y - 2; y <= at.y + 14; ++y)
            for (int32_t x = at.x - 12; x <= at.x + 12; ++x) n += red(after.at(x, y)) && !red(before.at(x, y));
        return n;
    };
    EXPECT_GT(newRed(pixelOfModelPoint(10, 7)), 3);
    EXPECT_EQ(newRed(pixelOfModelPoint(10, 5)), 0);
}

// Another tool chosen with the picks of a whole curve makes that curve; picks that make
// none are dropped.
TEST_F(CurveDrawing, LeavingAToolWithThePicksOfAWholeCurveMakesIt) {
    // Three picks of a cubic spline: the polynomial curve through them.
    chooseToolOption(toolCurve, "Cubic Spline");
    const double picks[3][2] = {{0, 0}, {2, 3}, {4, 1}};
    for (const auto& p : picks) clickNear(p[0], p[1]);
    ASSERT_EQ(modelTables.curveCount, 0);
    clickToolBarButton(toolStraightLine);
    ASSERT_EQ(toolState[wordCurrentTool], toolStraightLine);
    ASSERT_EQ(modelTables.curveCount, 1);
    Curve* curve = lastCurve();
    EXPECT_EQ(curve->kind, curveParabola);
    ASSERT_EQ(curve->controlPointCount, 3);
    for (int i = 0; i < 3; ++i) expectPoint(curve->controlPoints[i], picks[i][0], picks[i][1]);
    // Its point at t = 1/4 on y = 11x/4 - 5x^2/8, x = 4t.
    double at[3];
    evaluateLagrangeCurvePoint(curve, 0.25, at);
    expectPoint(at, 1, 11.0 / 4 - 5.0 / 8, 1e-12);

    // Two picks of an "Arc" in a model of three coordinates make nothing.
    chooseToolOption(toolCircle, "Arc");
    clickNear(10, 5);
    clickNear(12, 5);
    clickToolBarButton(toolRectangle);
    EXPECT_EQ(modelTables.curveCount, 1);

    // The centre of a "Center & Radius Circle" makes the circle of the window's radius.
    chooseToolOption(toolCircle, "Center & Radius Circle");
    ASSERT_NE(circleRadiusWindow, nullptr);
    clickNear(6, 6);
    clickToolBarButton(toolRectangle);
    ASSERT_EQ(modelTables.curveCount, 2);
    Curve* circle = lastCurve();
    EXPECT_EQ(circle->kind, curveCentreRadiusCircle);
    expectPoint(circle->controlPoints[0], 6, 6);
    expectPoint(circle->endPoints[0]->coordinates, 6 + centreRadiusCircleRadius, 6);
}

namespace {

int functionKeyRedraws = 0;
void countFunctionKeyRedraw(int16_t, bool, bool) { ++functionKeyRedraws; }

// Releases the function key in the view, with Alt held around it when asked.
void releaseFunctionKey(int n, bool alt = false) {
    uint16_t key = (uint16_t)(vkF1 + n - 1);
    activateWindowForInput(currentViewWindow);
    if (alt) simulateKeyPress(vkAlt, simulatedAlt);
    ASSERT_TRUE(simulateKey(key, alt ? (uint32_t)simulatedAlt : 0u)) << "F" << n;
    if (alt) simulateKeyRelease(vkAlt);
}

}  // namespace

// While drawing, F1 to F11 set the grid subdivisions (F1 none), redrawing only when the
// count changes and the grid is shown; in the curve tool they divide the selected curves,
// each by the count, or with Alt held the selection as a whole.
TEST_F(CurveDrawing, FunctionKeysSetTheGridSubdivisionsAndDivideTheSelectedCurves) {
    useTool(toolStraightLine);
    ASSERT_EQ(gridPlanes.gridShown, 1);
    ASSERT_EQ(subdivisionCount, 1);
    functionKeyRedraws = 0;
    redrawWrapper = countFunctionKeyRedraw;
    releaseFunctionKey(4);
    EXPECT_TRUE(pumpUntil([] { return subdivisionCount == 4; }, 5000));
    EXPECT_EQ(subdivisionOn, 1);
    EXPECT_EQ(functionKeyRedraws, 1);
    // The same count again redraws nothing.
    subdivisionOn = 0;
    releaseFunctionKey(4);
    EXPECT_TRUE(pumpUntil([] { return subdivisionOn == 1; }, 5000));
    EXPECT_EQ(functionKeyRedraws, 1);
    // With the grid hidden the count changes without a redraw.
    gridPlanes.gridShown = 0;
    releaseFunctionKey(9);
    EXPECT_TRUE(pumpUntil([] { return subdivisionCount == 9; }, 5000));
    EXPECT_EQ(functionKeyRedraws, 1);
    gridPlanes.gridShown = 1;
    releaseFunctionKey(1);
    EXPECT_TRUE(pumpUntil([] { return subdivisionCount == 1 && subdivisionOn == 0; }, 5000));
    EXPECT_EQ(functionKeyRedraws, 2);
    redrawWrapper = nullptr;

    // With F2 the picks land on the half points of the cells.
    releaseFunctionKey(2);
    ASSERT_TRUE(pumpUntil([] { return subdivisionCount == 2; }, 5000));
    ASSERT_GE(pixelOfModelPoint(0.5, 0).x - pixelOfModelPoint(0, 0).x, 7) << "the view is too small for half cells";
    clickNear(0.5, 1.5);
    clickNear(2.5, 0.5);
    ASSERT_EQ(modelTables.curveCount, 1);
    expectPoint(lastCurve()->endPoints[0]->coordinates, 0.5, 1.5);
    expectPoint(lastCurve()->endPoints[1]->coordinates, 2.5, 0.5);
    releaseFunctionKey(1);
    ASSERT_TRUE(pumpUntil([] { return subdivisionCount == 1; }, 5000));
    modelTables.curveTable[0]->selected = 0;

    clickNear(0, 0);
    clickNear(10, 0);
    clickNear(10, 0);
    clickNear(15, 0);
    ASSERT_EQ(modelTables.curveCount, 3);
    Curve* first = modelTables.curveTable[1];
    Curve* second = modelTables.curveTable[2];
    setDivisionWeights(1, 1);
    clickToolBarButton(toolSelectCurve);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    clickNear(5, 0);
    PixelPoint p = pixelOfModelPoint(12.5, 0);
    clickInView(p.x + 2, p.y - 1, simulatedShift);
    ASSERT_EQ(first->selected, 1);
    ASSERT_EQ(second->selected, 1);
    ASSERT_EQ(modelTables.curveTable[0]->selected, 0);

    releaseFunctionKey(7);
    ASSERT_TRUE(pumpUntil([] { return modelTables.curveTable[1]->nodeCount == 8; }, 5000));
    EXPECT_EQ(curveDivision.divisionCount, 7);
    ASSERT_EQ(second->nodeCount, 8);
    for (int k = 0; k <= 7; ++k) {
        EXPECT_NEAR(first->nodes[k]->coordinates[0], 10.0 * k / 7, 1e-12) << k;
        EXPECT_NEAR(second->nodes[k]->coordinates[0], 10 + 5.0 * k / 7, 1e-12) << k;
    }
    EXPECT_EQ(modelTables.curveTable[0]->nodeCount, 0);

    // As a whole six divisions of 2.5: four on the line of 10, two on the line of 5.
    releaseFunctionKey(6, true);
    ASSERT_TRUE(pumpUntil([] { return modelTables.curveTable[1]->nodeCount == 5; }, 5000));
    ASSERT_EQ(second->nodeCount, 3);
    for (int k = 0; k <= 4; ++k) EXPECT_NEAR(first->nodes[k]->coordinates[0], 2.5 * k, 1e-12) << k;
    for (int k = 0; k <= 2; ++k) EXPECT_NEAR(second->nodes[k]->coordinates[0], 10 + 2.5 * k, 1e-12) << k;
    saveScreenshot(mainFrameWindow, "function-key-divisions");
}

// View > Aerial View: refused without objects; else a window of its own that fits the
// displayed curves to nine tenths of its width and maps the main view's window into it
// by the ratio of the two scales; a new model closes it.
TEST_F(CurveDrawing, TheAerialViewFitsTheCurvesAndMapsTheMainViewIntoIt) {
    {
        MessageBoxClick ok("OK");
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Aerial View"));
        pumpProgramUntil([] { return false; }, 300);
        EXPECT_TRUE(ok.answered());
        EXPECT_EQ(ok.text(), "No objects for aerial view!");
    }
    EXPECT_EQ(aerialWindow, nullptr);

    clickToolBarButton(toolStraightLine);
    clickNear(0, 0);
    clickNear(10, 0);
    ASSERT_EQ(modelTables.curveCount, 1);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Aerial View"));
    ASSERT_TRUE(pumpUntil([] { return aerialWindow != nullptr; }, 5000));
    WindowRef first = aerialWindow;
    EXPECT_EQ(aerialViewOpen, 1);
    ASSERT_GT(aerialSize, 100);
    // The line of length 10 spans nine tenths of the window, about its centre.
    EXPECT_NEAR(aerialViewState.scale, aerialSize / 10.0 * 0.9, 1e-9);
    const double ends[2][3] = {{0, 0, 0}, {10, 0, 0}};
    int32_t a[2], b[2];
    projectPointToAerialWindow(ends[0], a);
    projectPointToAerialWindow(ends[1], b);
    EXPECT_NEAR(a[0], aerialSize / 2 - 0.45 * aerialSize, 1.5);
    EXPECT_NEAR(b[0], aerialSize / 2 + 0.45 * aerialSize, 1.5);
    EXPECT_NEAR(a[1], aerialSize / 2, 1);
    pumpProgramUntil([] { return false; }, 200);
    redrawGraphicView(0, false, true);
    refreshAerialView(false);
    // The kept model picture: the box drawn over it in the window runs along a flat model.
    Picture picture = Picture::of(aerialImage.dc);
    saveScreenshot(aerialWindow, "aerial-view-line");
    const ColorRef black = rgbColor(0, 0, 0);
    EXPECT_TRUE(picture.near(aerialSize / 2, a[1], 1, black));
    EXPECT_TRUE(picture.near(a[0] + 3, a[1], 1, black));
    EXPECT_FALSE(picture.near(b[0] + 6, b[1], 1, black));
    // The red rectangle is the main view's window scaled by the ratio of the scales.
    EXPECT_NEAR(aerialToMainRatio, aerialViewState.scale / ViewState.mainScale, 1e-12);
    PixelRect view;
    getWindowSizeRect(&view, currentViewWindow);
    EXPECT_NEAR(aerialViewRect.right - aerialViewRect.left, (view.right - view.left) * aerialToMainRatio, 1.5);
    int32_t mainEnd[2];
    projectPointToWindow(ends[0], mainEnd);
    EXPECT_NEAR(a[0] - aerialViewRect.left, mainEnd[0] * aerialToMainRatio, 1.5);

    // A second request brings the same window up.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Aerial View"));
    pumpProgramUntil([] { return false; }, 100);
    EXPECT_EQ(aerialWindow, first);
    setModalDialogObserver(acceptProjectSetup);
    {
        MessageBoxClick no("No");
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "New..."));
        pumpProgramUntil([] { return aerialWindow == nullptr && currentViewWindow != nullptr; }, 5000);
    }
    setModalDialogObserver(nullptr);
    EXPECT_EQ(aerialWindow, nullptr);
    EXPECT_EQ(aerialViewOpen, 0);
}

// Edit > Undo and Ctrl+Z take back the curves just drawn, the newest first, and Redo
// brings them back. The items were greyed while a drawing tool was current, so a click
// on Undo did nothing.
TEST_F(CurveDrawing, EditUndoAndControlZTakeBackDrawnCurves) {
    useTool(toolStraightLine);
    static int32_t before;
    before = modelTables.curveCount;
    clickNear(0, 0);
    clickNear(4, 0);
    clickNear(4, 4);
    clickNear(8, 4);
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == before + 2; }, 3000));
    saveScreenshot(mainFrameWindow, "two-lines-drawn-before-undo");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    // The second line reopens with its first pick; one more Undo drops that pick.
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == before + 1; }, 3000));
    activateWindowForInput(mainFrameWindow);
    simulateKey('Z', simulatedControl);
    ASSERT_TRUE(pumpProgramUntil([] { return DrawingTool.pickCount == 0; }, 3000));
    EXPECT_EQ(modelTables.curveCount, before + 1);
    simulateKey('Z', simulatedControl);
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == before; }, 3000));
    saveScreenshot(mainFrameWindow, "drawn-lines-taken-back-by-undo");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == before + 1; }, 3000));
    expectPoint(lastCurve()->endPoints[0]->coordinates, 0, 0);
    expectPoint(lastCurve()->endPoints[1]->coordinates, 4, 0);
}
