// The surface plot: the lifted copy of the plane's faces, its hit test and value under a
// pixel, and the plot of the solved cantilever shown from Postpro > "Surface Plot...",
// its lifted stresses seen where the hand-lifted points project and read by a click.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/solvers/solver_status.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/load_combinations.h"
#include "attributes/windows/multi_load_view.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/views/data_info_window.h"
#include "graphics/views/element_picking.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/preferences_sheet.h"
#include "platform/property_sheets.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/views/orientation_cube.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/shading_options.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "attributes/records/loads.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_targets.h"
#include "platform/input_simulation.h"
#include "platform/memory_blocks.h"
#include "platform/menus.h"
#include "platform/tool_bar_controls.h"
#include "results/contour_probe.h"
#include "results/contours_animation.h"
#include "results/member_diagrams.h"
#include "results/member_section_results.h"
#include "results/result_windows.h"
#include "results/surface_plot.h"
#include "shell/coordinate_bar.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/view_menu.h"
#include "shell/menu_table.h"
#include "shell/tool_bars.h"
#include "shell/tool_button_states.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/results/solved_cantilever.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// ---- The lifted faces -------------------------------------------------------------

// One source triangle (0,0), (4,0), (0,2) in the plane z = 0: its extent is 4.
struct LiftCase {
    const char* name;
    double values[3];
    double scale, datum;
    int16_t sign;
    double m;            // extent / span x scale x 0.5, worked by hand
    double heights[3];   // the lifted third coordinates
};

TEST(PlottedSurfaceFaces, EachVertexRisesByItsValueTimesTheHeightFactorPlusTheDatum) {
    const LiftCase cases[] = {
        // span 8: m = 4 / 8 x 0.5
        {"scale 1", {-2, 0, 6}, 1.0, 0.0, 1, 0.25, {-0.5, 0.0, 1.5}},
        {"scale 2 and a negative datum lowers the whole", {-2, 0, 6}, 2.0, -1.0, 1, 0.5, {-2.0, -1.0, 2.0}},
        {"lifted to the other side", {-2, 0, 6}, 1.0, 0.5, -1, 0.25, {0.0, -0.5, -2.0}},
        // No span: m is 1 and only the datum lifts.
        {"a constant", {3, 3, 3}, 1.0, 0.2, 1, 1.0, {0.2, 0.2, 0.2}},
    };
    const SurfacePlotSettingsRecord kept = SurfacePlotSettings;
    const int16_t keptSign = plotLiftSign;
    for (const LiftCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node source[3] = {};
        const double xy[3][2] = {{0, 0}, {4, 0}, {0, 2}};
        Node* vertices[3];
        for (int j = 0; j < 3; ++j) {
            source[j].coordinates[0] = xy[j][0];
            source[j].coordinates[1] = xy[j][1];
            source[j].workValue = c.values[j];
            vertices[j] = &source[j];
        }
        RenderFace face = {};
        for (int j = 0; j < 3; ++j) face.vertices[j] = &source[j];
        RenderFace* faces[1] = {&face};
        SurfacePlotSettings.heightScale = c.scale;
        SurfacePlotSettings.datum = c.datum;
        plotLiftSign = c.sign;
        RenderFace plotted[1];
        Node lifted[3];
        EXPECT_DOUBLE_EQ(buildPlottedSurfaceFaces(faces, vertices, 1, 3, plotted, lifted), c.m);
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(plotted[0].vertices[j], &lifted[j]) << j;
            EXPECT_DOUBLE_EQ(lifted[j].coordinates[0], xy[j][0]);
            EXPECT_DOUBLE_EQ(lifted[j].coordinates[1], xy[j][1]);
            EXPECT_NEAR(lifted[j].coordinates[2], c.heights[j], 1e-12) << j;
            EXPECT_EQ(lifted[j].workValue, c.values[j]);
        }
        // The source stays where it was.
        for (int j = 0; j < 3; ++j) EXPECT_EQ(source[j].coordinates[2], 0.0);
    }
    SurfacePlotSettings = kept;
    plotLiftSign = keptSign;
}

// ---- The face under a pixel ---------------------------------------------------------

// Three faces in window pixels: A far (depth 1) with values 0, 10, 20 over (0,0), (10,0),
// (0,10); B near (depth 5) and constant 100 over the corner (0,0), (4,0), (0,4); C nearer
// still (depth 10) but degenerate, its corners on the line x = y.
class PlotFacesUnderPixels : public testing::Test {
protected:
    void SetUp() override {
        const double a[3][3] = {{0, 0, 1}, {10, 0, 1}, {0, 10, 1}}, b[3][3] = {{0, 0, 5}, {4, 0, 5}, {0, 4, 5}},
                     c[3][3] = {{0, 0, 10}, {5, 5, 10}, {10, 10, 10}};
        const double values[3][3] = {{0, 10, 20}, {100, 100, 100}, {1000, 1000, 1000}};
        const double (*corners[3])[3] = {a, b, c};
        for (int f = 0; f < 3; ++f) {
            faces[f] = RenderFace{};
            for (int j = 0; j < 3; ++j) {
                nodes[f][j] = Node{};
                for (int k = 0; k < 3; ++k) nodes[f][j].screenCoordinates[k] = corners[f][j][k];
                faces[f].vertices[j] = &nodes[f][j];
                faces[f].vertexValues[j] = values[f][j];
            }
            list[f] = &faces[f];
        }
        kept = surfacePlotFaceList;
        surfacePlotFaceList = {list, 3};
    }
    void TearDown() override {
        surfacePlotFaceList = kept;
        memberSectionMode = 0;
    }
    Node nodes[3][3];
    RenderFace faces[3];
    RenderFace* list[3];
    SurfacePlotFaceList kept;
};

TEST_F(PlotFacesUnderPixels, TheNearestFaceGivesTheValueInterpolatedByTheAreaCoordinates) {
    struct Probe {
        int16_t x, y;
        bool hit;
        double value;
    } probes[] = {
        {1, 1, true, 100.0},     // in A and B: B is nearer
        {2, 3, true, 8.0},       // A alone: 0.5 x 0 + 0.2 x 10 + 0.3 x 20
        {5, 5, true, 15.0},      // on A's long edge and on C's line: C contains nothing
        {20, 20, false, 0.0},    // off every face
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
        const int16_t at[2] = {p.x, p.y};
        double value = -1;
        ASSERT_EQ(evaluatePlotValueAtPoint(at, &value), p.hit);
        if (p.hit) {
            EXPECT_NEAR(value, p.value, 1e-12);
        }
    }
    double w[3];
    const int16_t at[2] = {2, 3};
    EXPECT_EQ(findFrontSurfacePlotFaceAtPoint(at, w), &faces[0]);
    EXPECT_NEAR(w[0], 0.5, 1e-12);
    EXPECT_NEAR(w[1], 0.2, 1e-12);
    EXPECT_NEAR(w[2], 0.3, 1e-12);
    // In member-section mode a face of no member gives nothing.
    memberSectionMode = 1;
    double value;
    EXPECT_FALSE(evaluatePlotValueAtPoint(at, &value));
}

// ---- The plot of the solved cantilever ---------------------------------------------

using namespace cantilever;
constexpr double inertia = h * h * h / 12, bending = P * L * (h / 2) / inertia;
double stressX(double x, double y) { return P * (L - x) * y / inertia; }

// The dialog's answer: the item, the height scale typed, then its button.
struct PlotAnswer {
    const char* item = "Normal Stress X";
    const char* scale = "1";
    const char* datum = nullptr;
    std::vector<int16_t> radios;     // rendering radios clicked first
    int16_t button = itemOk;
    bool refusedFirst = false;       // O.K. with the scale 0 first
    std::vector<std::string> boxes;  // the notices shown while it was open
    bool opened = false;
};
PlotAnswer answer;

void answerPlotDialog(WindowRef dialog, uint16_t number) {
    if (number != 654) {
        clickDialogButton(getDialogItem(dialog, itemOk));
        return;
    }
    answer.opened = true;
    WindowRef items = getDialogItem(dialog, 4);
    for (int32_t i = 0; i < getControlStringCount(items); ++i) {
        char text[128];
        getControlString(items, i, text, sizeof text);
        if (std::string(text) != answer.item) continue;
        setControlSelection(items, i);
        sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)items);
    }
    for (int16_t radio : answer.radios) clickDialogButton(getDialogItem(dialog, radio));
    AnsweredMessageBoxes boxes(answerOk);
    if (answer.refusedFirst) {
        replaceDialogFieldText(dialog, 14, "0");
        clickDialogButton(getDialogItem(dialog, itemOk));
        pumpFor(20);
        EXPECT_TRUE(isWindowVisible(dialog)) << "O.K. with the scale 0 closed the dialog";
    }
    replaceDialogFieldText(dialog, 14, answer.scale);
    if (answer.datum) replaceDialogFieldText(dialog, 15, answer.datum);
    clickDialogButton(getDialogItem(dialog, answer.button));
    for (const RecordedBox& box : boxes.boxes()) answer.boxes.push_back(box.title + ": " + box.text);
}


// The plot of a model of the cantilever's outline (0 <= x <= L, |y| <= h/2), shown in the
// running frame with the software renderer.
template <class Model>
class SurfacePlotOf : public InRunningFrame<Model> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<Model>::SetUp();
        if (this->HasFatalFailure() || this->IsSkipped()) return;
        this->openSavedModelInView();
        answer = PlotAnswer{};
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        InRunningFrame<Model>::TearDown();
        openGlOn = 1;
    }
    void solveFromMenu() {
        this->saveModel();
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        acceptRunOptionsAsTheyOpen(false);
        setModalDialogObserver(answerPlotDialog);
    }
    // "Mark contour" chosen with the item: the contour shown and the probe current.
    void markContourOfStressX() {
        PixelRect button = toolButtonRect(toolMarkContour);
        ASSERT_TRUE(simulateClick(toolBarWindowOfButton(toolMarkContour), (button.left + button.right) / 2,
                                  (button.top + button.bottom) / 2));
        ASSERT_TRUE(pumpUntil([] { return getShownPopupMenu() != nullptr; }, 5000));
        ASSERT_TRUE(clickMenuItem(getShownPopupMenu(), "Normal Stress X"));
        pumpFor(150);
        ASSERT_EQ(DisplayMode, displayContours);
        ASSERT_EQ(toolState[wordCurrentTool], toolMarkContour);
    }
    // Tilted back about x: the plane's normal leans toward the viewer, up the window.
    static void tiltView() {
        const double angles[3] = {-60, 0, 0};
        for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
        makeRotationFromAngles(angles, ViewState.orientation);
        updateScaledViewMatrix();
        keepModelCentreFixedOnScreen();
        fitViewToModel();
        updateScaledViewMatrix();
    }
    static void choosePlot() {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Surface Plot..."));
        pumpFor(60);
    }
    static ColorRef bandColour(int16_t band, int16_t n) {
        uint8_t rgb[3];
        contourBandColour(band, n, rgb);
        return (ColorRef)(rgb[0] | (uint32_t)rgb[1] << 8 | (uint32_t)rgb[2] << 16);
    }
    // The band of a value among 100 even bands of the item's range.
    static int16_t hundredthBand(double value) {
        const double lo = ContourLevels.valueMin, hi = ContourLevels.valueMax;
        return (int16_t)std::clamp((int)std::floor((value - lo) / (hi - lo) * 100), 0, 99);
    }
    // Every step-th pixel over the beam from x = 1 (clear of the scale) to its tip that lies
    // well inside a lifted face and away from the band boundaries: visit(px, py, face, w,
    // value) with the pixel's area coordinates w and the value there.
    template <class Visit>
    static void forEachClearPlotPixel(int32_t step, Visit visit) {
        const double lo = ContourLevels.valueMin, hi = ContourLevels.valueMax;
        const double from[3] = {1.0, 0.0, 0.0}, to[3] = {L, 0.0, 0.0};
        int32_t left[2], right[2];
        projectPointToWindow(from, left);
        projectPointToWindow(to, right);
        // The plot's caption stands over its first rows.
        for (int32_t py = ViewState.windowRect.top + 24; py < ViewState.windowRect.bottom; py += step)
            for (int32_t px = left[0]; px <= right[0]; px += step) {
                const int16_t at[2] = {(int16_t)px, (int16_t)py};
                double w[3];
                const RenderFace* face = findFrontSurfacePlotFaceAtPoint(at, w);
                if (!face || std::min({w[0], w[1], w[2]}) < 0.05) continue;
                const double value = w[0] * face->vertexValues[0] + w[1] * face->vertexValues[1] + w[2] * face->vertexValues[2];
                const double position = (value - lo) / (hi - lo) * 100;
                if (std::fabs(position - std::round(position)) < 0.05) continue;
                visit(px, py, face, w, value);
            }
    }
};
using CantileverSurfacePlot = SurfacePlotOf<SolvedCantilever>;

// Nodes inside the beam by grid position (x = i / 4, y = j / 8 - 1/2), each lifted by
// the value the contour gives it: these points are the plotted surface's own vertices.
struct LiftedNode {
    int i, j;
};
constexpr LiftedNode liftedNodes[] = {{4, 6}, {4, 2}, {12, 6}, {20, 1}};

TEST_F(CantileverSurfacePlot, TheLiftedStressStandsWhereItsPointsProjectAndAClickReadsIt) {
    ASSERT_NO_FATAL_FAILURE(solveFromMenu());
    ASSERT_NO_FATAL_FAILURE(markContourOfStressX());
    tiltView();
    drawContourView(true);
    presentMainViewImage();
    pumpFor(30);
    const Picture flat = Picture::of(ViewCanvas.dc);
    const ColorRef background = flat.at(5, ViewState.windowRect.bottom - 5);

    // The lifted surface in its plain bands ("Contour"), so a pixel's colour is its value's.
    answer.radios = {8};
    ASSERT_NO_FATAL_FAILURE(choosePlot());
    ASSERT_TRUE(answer.opened);
    EXPECT_TRUE(answer.boxes.empty());
    ASSERT_EQ(DisplayMode, displaySurfacePlot);
    EXPECT_EQ(SurfacePlotSettings.plottedRendering, 4);
    EXPECT_EQ(ContourSettings.surfacePlotItem, 1);
    // The normal z leans toward the viewer: cos 60 in the view's depth column (k = 0.01745329).
    EXPECT_NEAR(ViewState.orientation[2][2], 0.5, 1e-6);
    EXPECT_EQ(plotLiftSign, 1);
    // 80 eight-node elements cut into 8 triangles each, once flat and once lifted.
    EXPECT_EQ(surfacePlotFaceList.faceCount, 2 * 80 * 8);
    // The item's range is the stored nodal stresses': about +-P L (h/2) / I at the root.
    const double lo = ContourLevels.valueMin, hi = ContourLevels.valueMax;
    EXPECT_NEAR(hi, bending, 0.03 * bending);
    EXPECT_NEAR(lo, -bending, 0.03 * bending);
    // Height factor: extent 10 over the span, times scale 1 and one half.
    const double m = L / (hi - lo) * 0.5;
    std::string shot = saveScreenshot(mainFrameWindow, "surface-plot-stress-x");
    const Picture lifted = Picture::of(ViewCanvas.dc);
    DcRef windowDc = getWindowDc(currentViewWindow);
    const Picture shown = Picture::of(windowDc);
    releaseDc(windowDc);

    for (const LiftedNode& at : liftedNodes) {
        const Node* node = beam.at(at.i, at.j);
        const double x = node->coordinates[0], y = node->coordinates[1];
        SCOPED_TRACE(testing::Message() << "node at (" << x << ", " << y << ") " << shot);
        double nodeValues[4];
        ASSERT_GE(contourValuesAtNode(node, nodeValues, 4), 1);
        const double v = nodeValues[0];
        EXPECT_NEAR(v, stressX(x, y), 0.02 * bending);
        const double top[3] = {x, y, m * v}, base[3] = {x, y, 0.0};
        int32_t p[2], q[2];
        projectPointToWindow(top, p);
        projectPointToWindow(base, q);
        // Lifted toward the viewer, i.e. up the window for a positive value.
        if (std::fabs(v) > 0.2 * bending) {
            EXPECT_EQ(p[1] < q[1], v > 0) << "lifted " << p[1] << " base " << q[1];
            EXPECT_GT(std::abs(p[1] - q[1]), 20);
        }
        // The plot's colour of the value there, within a band for the pixel's truncation,
        // where the flat picture shows no beam when the point rises far from it.
        const int16_t band = hundredthBand(v);
        bool banded = false;
        for (int16_t k = (int16_t)std::max(0, band - 1); k <= std::min(99, band + 1); ++k)
            banded = banded || lifted.near(p[0], p[1], 1, bandColour(k, 100));
        EXPECT_TRUE(banded) << "pixel (" << p[0] << ", " << p[1] << ") band " << band;
        EXPECT_EQ(shown.at(p[0], p[1]), lifted.at(p[0], p[1]));
        if (std::abs(p[1] - q[1]) > 40) {
            EXPECT_EQ(flat.at(p[0], p[1]), background);
        }
        // A click of the probe there reads the lifted surface's value.
        const double before = contourLevelValue;
        clickInView(p[0], p[1]);
        pumpFor(60);
        EXPECT_NE(contourLevelValue, before);
        EXPECT_NEAR(contourLevelValue, v, 0.01 * bending);
        EXPECT_NEAR(contourLevelValue, stressX(x, y), 0.03 * bending);
        EXPECT_EQ(probeValue, contourLevelValue);
        char text[64] = "";
        ASSERT_GE(getBarItemText(coordinateBarWindow(), firstValueField, text, sizeof text), 0);
        EXPECT_NEAR(std::atof(text), contourLevelValue, 1e-3 * bending) << text;
    }
    saveScreenshot(mainFrameWindow, "surface-plot-probe");
    {
        // A double click opens "Data Info" with the point on the model's plane and its value.
        const Node* node = beam.at(12, 6);
        double nodeValues[4];
        ASSERT_GE(contourValuesAtNode(node, nodeValues, 4), 1);
        const double top[3] = {node->coordinates[0], node->coordinates[1], m * nodeValues[0]};
        int32_t p[2];
        projectPointToWindow(top, p);
        ASSERT_TRUE(simulateDoubleClick(currentViewWindow, p[0], p[1]));
        ASSERT_TRUE(pumpUntil([] { return dataInfoWindow != nullptr; }, 5000)) << "Data Info opens";
        pumpFor(100);
        saveWindowImage(dataInfoWindow, testArtifactPath("surface-plot-data-info.png").c_str());
        char text[dialogTextCapacity] = "", expected[64];
        getDialogItemText(dataInfoWindow, 6, text);
        snprintf(expected, sizeof expected, "Value = %f", contourLevelValue);
        EXPECT_STREQ(text, expected);
        EXPECT_NEAR(contourLevelValue, stressX(node->coordinates[0], node->coordinates[1]), 0.03 * bending);
        for (int k = 0; k < 2; ++k) {
            getDialogItemText(dataInfoWindow, (int16_t)(2 + k), text);
            EXPECT_NEAR(std::atof(text), node->coordinates[k], 0.02 * L) << "field " << 2 + k << ": " << text;
        }
        getDialogItemText(dataInfoWindow, 4, text);
        EXPECT_NEAR(std::atof(text), 0.0, 1e-9) << "the point lies on the plane: " << text;
    }
    // Off the plot the value stays.
    const double last = contourLevelValue;
    clickInView(ViewState.windowRect.left + 3, ViewState.windowRect.bottom - 3);
    pumpFor(60);
    EXPECT_EQ(contourLevelValue, last);

    // A wheel zoom draws the plot again at the new scale: a lifted node keeps its colour
    // at its new pixel.
    const Node* node = beam.at(4, 6);
    double nodeValues[4];
    ASSERT_GE(contourValuesAtNode(node, nodeValues, 4), 1);
    const double top[3] = {node->coordinates[0], node->coordinates[1], m * nodeValues[0]};
    int32_t before[2], after[2];
    projectPointToWindow(top, before);
    turnWheelInView(before[0], before[1] + 40, 120);
    pumpFor(60);
    ASSERT_EQ(DisplayMode, displaySurfacePlot);
    projectPointToWindow(top, after);
    ASSERT_GT(std::abs(after[0] - before[0]) + std::abs(after[1] - before[1]), 5) << "the zoom moved nothing";
    const Picture zoomed = Picture::of(ViewCanvas.dc);
    const int16_t band = hundredthBand(nodeValues[0]);
    bool banded = false;
    for (int16_t k = (int16_t)std::max(0, band - 1); k <= std::min(99, band + 1); ++k)
        banded = banded || zoomed.near(after[0], after[1], 1, bandColour(k, 100));
    EXPECT_TRUE(banded) << saveScreenshot(mainFrameWindow, "surface-plot-zoomed");
}

// One light along the view's axis at the level given: a face whose unit view normal has
// depth component c gets the intensity c x level (linear reflection).
struct LightCase {
    int16_t level;          // tenths
    double intensity;       // by hand: cos 60 x level / 10
};
constexpr LightCase lightCases[] = {{10, 0.5}, {5, 0.25}};

TEST_F(CantileverSurfacePlot, TheSourcePlaneIsLitByItsNormalAndTheWireframeShowsTheLiftedEdgesInBands) {
    ASSERT_NO_FATAL_FAILURE(solveFromMenu());
    ASSERT_NO_FATAL_FAILURE(markContourOfStressX());
    tiltView();
    const LightSourceTableRecord keptLights = LightSourceTable;
    const int16_t keptFormula = lightReflectionFormula;
    lightReflectionFormula = 0;
    for (const LightCase& light : lightCases) {
        SCOPED_TRACE(testing::Message() << "light level " << light.level);
        LightSourceTable = LightSourceTableRecord{};
        LightSourceTable.on[0] = 1;
        LightSourceTable.relativeToView = 1;
        LightSourceTable.intensity[0] = light.level;
        LightSourceTable.direction[0][2] = 1.0;
        // Lifted surface "Wireframe", source plane "Opaque shading".
        answer = PlotAnswer{};
        answer.radios = {5, 10};
        ASSERT_NO_FATAL_FAILURE(choosePlot());
        ASSERT_EQ(DisplayMode, displaySurfacePlot);
        ASSERT_EQ(SurfacePlotSettings.plottedRendering, 1);
        ASSERT_EQ(SurfacePlotSettings.sourceRendering, 2);
        // The plane's normal z seen from the view tilted by 60 degrees: depth cos 60.
        ASSERT_NEAR(ViewState.orientation[2][2], 0.5, 1e-6);
        const double factor = 0.3 + 0.7 * light.intensity;
        const double lo = ContourLevels.valueMin, hi = ContourLevels.valueMax;
        const double m = L / (hi - lo) * 0.5;
        const Picture shown = Picture::of(ViewCanvas.dc);
        std::string shot = saveScreenshot(mainFrameWindow, ("surface-plot-lit-level-" + std::to_string(light.level)).c_str());
        for (const LiftedNode& at : liftedNodes) {
            const Node* node = beam.at(at.i, at.j);
            const double x = node->coordinates[0], y = node->coordinates[1];
            SCOPED_TRACE(testing::Message() << "node at (" << x << ", " << y << ") " << shot);
            double nodeValues[4];
            ASSERT_GE(contourValuesAtNode(node, nodeValues, 4), 1);
            const double v = nodeValues[0];
            if (std::fabs(v) < 0.2 * bending) continue;   // the lifted edges would cover the plane
            const double top[3] = {x, y, m * v}, base[3] = {x, y, 0.0};
            int32_t p[2], q[2];
            projectPointToWindow(top, p);
            projectPointToWindow(base, q);
            const int16_t band = hundredthBand(v);
            bool lit = false, wired = false;
            for (int16_t k = (int16_t)std::max(0, band - 1); k <= std::min(99, band + 1); ++k) {
                uint8_t rgb[3];
                contourBandColour(k, 100, rgb);
                const ColorRef shaded = (ColorRef)(std::lround(rgb[0] * factor) | std::lround(rgb[1] * factor) << 8 |
                                                   std::lround(rgb[2] * factor) << 16);
                lit = lit || shown.near(q[0], q[1], 1, shaded);
                wired = wired || shown.near(p[0], p[1], 1, bandColour(k, 100));
            }
            EXPECT_TRUE(lit) << "the plane at (" << q[0] << ", " << q[1] << ") is not lit by " << factor;
            EXPECT_TRUE(wired) << "no lifted edge in its band at (" << p[0] << ", " << p[1] << ")";
        }
    }
    LightSourceTable = keptLights;
    lightReflectionFormula = keptFormula;
}

// With the source plane "None" and the surface lifted 2 above it, the plane at x = 5 lies
// in the open, below the lifted surface in the window (the view tilted 60 degrees): a
// click there finds nothing and leaves the probe's value, while a click on a lifted
// vertex reads that vertex's stress.
TEST_F(CantileverSurfacePlot, WithTheSourcePlaneNoneTheProbeReadsTheLiftedSurfaceAlone) {
    ASSERT_NO_FATAL_FAILURE(solveFromMenu());
    ASSERT_NO_FATAL_FAILURE(markContourOfStressX());
    tiltView();
    answer.radios = {8, 13};
    answer.datum = "2";
    ASSERT_NO_FATAL_FAILURE(choosePlot());
    ASSERT_EQ(DisplayMode, displaySurfacePlot);
    ASSERT_EQ(SurfacePlotSettings.sourceRendering, 0);
    ASSERT_EQ(SurfacePlotSettings.datum, 2.0);
    const double lo = ContourLevels.valueMin, hi = ContourLevels.valueMax;
    const double m = L / (hi - lo) * 0.5;
    const Picture shown = Picture::of(ViewCanvas.dc);
    const ColorRef background = shown.at(ViewState.windowRect.left + 3, ViewState.windowRect.bottom - 3);
    std::string shot = saveScreenshot(mainFrameWindow, "surface-plot-source-none");

    // Lifted to the plane's side first: a value was read.
    const Node* lifted = beam.at(12, 6);
    double nodeValues[4];
    ASSERT_GE(contourValuesAtNode(lifted, nodeValues, 4), 1);
    const double x = lifted->coordinates[0], y = lifted->coordinates[1], v = nodeValues[0];
    const double top[3] = {x, y, m * v + 2.0};
    int32_t p[2];
    projectPointToWindow(top, p);
    clickInView(p[0], p[1]);
    pumpFor(60);
    EXPECT_NEAR(contourLevelValue, v, 0.01 * bending) << shot;
    EXPECT_NEAR(contourLevelValue, stressX(x, y), 0.03 * bending);
    const double read = contourLevelValue;

    // The hidden plane under the middle of the beam, a quarter below its axis.
    for (const LiftedNode& at : {LiftedNode{20, 2}, LiftedNode{20, 4}}) {
        const Node* node = beam.at(at.i, at.j);
        int32_t q[2];
        projectPointToWindow(node->coordinates, q);
        SCOPED_TRACE(testing::Message() << "plane at (" << node->coordinates[0] << ", " << node->coordinates[1]
                                        << "), pixel (" << q[0] << ", " << q[1] << ") " << shot);
        ASSERT_EQ(shown.at(q[0], q[1]), background) << "the plane's place is not open";
        double value = 0.0;
        EXPECT_FALSE(findProbeValueAt(q[0], q[1], &value)) << value;
        clickInView(q[0], q[1]);
        pumpFor(60);
        EXPECT_EQ(contourLevelValue, read);
    }
}

// The unit model normal of a plotted face, on the lifted side (+z).
void plotFaceNormal(const RenderFace* f, double n[3]) {
    const double* a = f->vertices[0]->coordinates;
    const double* b = f->vertices[1]->coordinates;
    const double* c = f->vertices[2]->coordinates;
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    n[0] = u[1] * w[2] - u[2] * w[1], n[1] = u[2] * w[0] - u[0] * w[2], n[2] = u[0] * w[1] - u[1] * w[0];
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) * (n[2] < 0 ? -1 : 1);
    for (int k = 0; k < 3; ++k) n[k] /= length;
}
// A model direction in the view's axes, turned toward the viewer.
std::array<double, 3> inViewTowardViewer(const double n[3]) {
    std::array<double, 3> v{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) v[(size_t)i] += n[k] * ViewState.orientation[k][i];
    if (v[2] < 0)
        for (double& c : v) c = -c;
    return v;
}
// Each vertex of the plot's faces: the normalised sum of the unit normals of the faces
// around it, in the view's axes toward the viewer.
std::map<const Node*, std::array<double, 3>> plotVertexViewNormals() {
    std::map<const Node*, std::array<double, 3>> sums;
    for (int32_t f = 0; f < surfacePlotFaceList.faceCount; ++f) {
        double n[3];
        plotFaceNormal(surfacePlotFaceList.faces[f], n);
        for (const Node* v : surfacePlotFaceList.faces[f]->vertices)
            for (int k = 0; k < 3; ++k) sums[v][(size_t)k] += n[k];
    }
    for (auto& [vertex, n] : sums) {
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (double& c : n) c /= length;
        n = inViewTowardViewer(n.data());
    }
    return sums;
}
// One light of level 10 relative to the view, along the unit direction (x, y, z) of the
// view's axes, with the linear reflection; the lights as they were come back at the end.
// A light's table holds the square of its depth component.
struct OneLinearLight {
    OneLinearLight(double x, double y, double z) {
        lightReflectionFormula = 0;
        LightSourceTable = LightSourceTableRecord{};
        LightSourceTable.on[0] = 1;
        LightSourceTable.relativeToView = 1;
        LightSourceTable.intensity[0] = 10;
        LightSourceTable.direction[0][0] = x, LightSourceTable.direction[0][1] = y, LightSourceTable.direction[0][2] = z * z;
    }
    ~OneLinearLight() {
        LightSourceTable = keptLights;
        lightReflectionFormula = keptFormula;
    }
    const LightSourceTableRecord keptLights = LightSourceTable;
    const int16_t keptFormula = lightReflectionFormula;
};

// The lit surface is shaded smoothly: the light at a pixel is the vertices' light
// interpolated by the pixel's area coordinates, each vertex's from the normalised sum of
// the unit normals of the lifted faces around it (worked here from the faces' corners).
// One light along the view axis, linear reflection, level 10: a unit normal of view depth
// c gets I = c. The cantilever's stress x grows as (L - x) y, so the lifted surface is a
// saddle and its faces' own normals give other shades.
TEST_F(CantileverSurfacePlot, TheLitSurfaceTakesTheLightOfItsVertexNormalsInterpolated) {
    ASSERT_NO_FATAL_FAILURE(solveFromMenu());
    ASSERT_NO_FATAL_FAILURE(markContourOfStressX());
    tiltView();
    const OneLinearLight light(0.0, 0.0, 1.0);
    // Lifted surface "Opaque shading" three times as high, no source plane.
    answer.radios = {6, 13};
    answer.scale = "3";
    ASSERT_NO_FATAL_FAILURE(choosePlot());
    ASSERT_EQ(DisplayMode, displaySurfacePlot);
    ASSERT_EQ(SurfacePlotSettings.plottedRendering, 2);
    ASSERT_EQ(SurfacePlotSettings.sourceRendering, 0);
    const Picture shown = Picture::of(ViewCanvas.dc);
    std::string shot = saveScreenshot(mainFrameWindow, "surface-plot-smooth-shading");

    const int32_t faceCount = surfacePlotFaceList.faceCount;
    ASSERT_EQ(faceCount, 80 * 8) << "the lifted faces alone";
    const std::map<const Node*, std::array<double, 3>> normals = plotVertexViewNormals();
    auto vertexLight = [&](const Node* v) { return normals.at(v)[2]; };

    // Pixels well inside a face over the beam from x = 1 (clear of the scale) to its tip,
    // away from the band boundaries: each the band colour times 0.3 + 0.7 I.
    int32_t checked = 0, wrong = 0;
    double largestFlatGap = 0.0;
    forEachClearPlotPixel(4, [&](int32_t px, int32_t py, const RenderFace* face, const double* w, double value) {
            double smooth = 0.0, n[3];
            for (int j = 0; j < 3; ++j) smooth += w[j] * vertexLight(face->vertices[j]);
            plotFaceNormal(face, n);
            const double flat = inViewTowardViewer(n)[2];
            uint8_t band[3];
            contourBandColour(hundredthBand(value), 100, band);
            const ColorRef c = shown.at(px, py);
            const int rgb[3] = {(int)(c & 0xff), (int)((c >> 8) & 0xff), (int)((c >> 16) & 0xff)};
            bool match = true;
            for (int k = 0; k < 3; ++k) {
                match = match && std::abs(rgb[k] - (int)std::lround(band[k] * (0.3 + 0.7 * smooth))) <= 1;
                largestFlatGap = std::max(largestFlatGap, band[k] * 0.7 * std::fabs(smooth - flat));
            }
            ++checked;
            if (!match && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << px << ", " << py << "): (" << rgb[0] << ", " << rgb[1] << ", " << rgb[2]
                              << ") for the light " << smooth << " (flat " << flat << ") " << shot;
    });
    EXPECT_GT(checked, 200);
    EXPECT_EQ(wrong, 0);
    // The faces' own normals would give shades that differ measurably somewhere.
    EXPECT_GT(largestFlatGap, 20.0) << checked;
}

// "Interpolation" of the Rendering preferences: with "Surface normal", the stored choice
// the program starts with, a pixel takes the light of the normal interpolated by its area
// coordinates, I = max(sum w_j (n_j . d), 0); after "Grey level" is chosen in
// Edit > Preferences... and the plot drawn again, the vertices' lights interpolated,
// sum w_j max(n_j . d, 0). The one light grazes the saddle from the side (d at 80 degrees
// from the view axis), so that vertices of one face may stand on both sides of it and the
// two rules part.
TEST_F(CantileverSurfacePlot, TheRenderingPreferenceChoosesBetweenTheNormalAndTheLightInterpolated) {
    ASSERT_NO_FATAL_FAILURE(solveFromMenu());
    ASSERT_NO_FATAL_FAILURE(markContourOfStressX());
    tiltView();
    constexpr double tilt = 80 * 3.14159265358979 / 180;
    const double d[3] = {std::sin(tilt), 0.0, std::cos(tilt)};
    const OneLinearLight light(d[0], d[1], d[2]);
    ASSERT_EQ(interpolateBySurfaceNormal, 1) << "the stored choice is live from the start";
    answer.radios = {6, 13};
    answer.scale = "3";
    // The sampled pixels of the shown plot against the rule; the largest gap to the other.
    auto check = [&](bool byNormal, const char* name) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(choosePlot());
        ASSERT_EQ(DisplayMode, displaySurfacePlot);
        ASSERT_EQ(interpolateBySurfaceNormal, byNormal ? 1 : 0);
        const Picture shown = Picture::of(ViewCanvas.dc);
        const std::string shot = saveScreenshot(mainFrameWindow, name);
        const std::map<const Node*, std::array<double, 3>> normals = plotVertexViewNormals();
        auto lit = [&](const Node* v) {
            const std::array<double, 3>& n = normals.at(v);
            return n[0] * d[0] + n[1] * d[1] + n[2] * d[2];
        };
        int32_t checked = 0, wrong = 0;
        double largestGap = 0.0;
        forEachClearPlotPixel(3, [&](int32_t px, int32_t py, const RenderFace* face, const double* w, double value) {
                double ofNormal = 0.0, ofLights = 0.0;
                for (int j = 0; j < 3; ++j) {
                    ofNormal += w[j] * lit(face->vertices[j]);
                    ofLights += w[j] * std::max(lit(face->vertices[j]), 0.0);
                }
                ofNormal = std::max(ofNormal, 0.0);
                const double expected = byNormal ? ofNormal : ofLights, other = byNormal ? ofLights : ofNormal;
                uint8_t band[3];
                contourBandColour(hundredthBand(value), 100, band);
                const ColorRef c = shown.at(px, py);
                const int rgb[3] = {(int)(c & 0xff), (int)((c >> 8) & 0xff), (int)((c >> 16) & 0xff)};
                bool match = true;
                for (int k = 0; k < 3; ++k) {
                    match = match && std::abs(rgb[k] - (int)std::lround(band[k] * (0.3 + 0.7 * std::min(expected, 1.0)))) <= 1;
                    largestGap = std::max(largestGap, band[k] * 0.7 * std::fabs(std::min(expected, 1.0) - std::min(other, 1.0)));
                }
                ++checked;
                if (!match && ++wrong <= 5)
                    ADD_FAILURE() << "pixel (" << px << ", " << py << "): (" << rgb[0] << ", " << rgb[1] << ", " << rgb[2]
                                  << ") for the light " << expected << " (the other rule " << other << ") " << shot;
        });
        EXPECT_GT(checked, 200);
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(largestGap, 5.0) << "the two rules part somewhere";
    };
    check(true, "surface-plot-normal-interpolated");

    static bool sheetSeen;
    sheetSeen = false;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != propertySheetTemplate) return answerPlotDialog(dialog, number);
        sheetSeen = true;
        WindowRef page = choosePropertySheetPage(dialog, 2);
        EXPECT_NE(page, nullptr) << "the Rendering page";
        // The page's O.K. makes its reflection live too: the linear one is kept.
        if (page) {
            EXPECT_TRUE(pressDialogItem(page, renderGreyLevelItem) && pressDialogItem(page, renderLinearItem));
        }
        clickDialogItem(dialog, itemOk);
    });
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Preferences..."));
    ASSERT_TRUE(pumpUntil([] { return sheetSeen && interpolateBySurfaceNormal == 0; }, 10000));
    pumpFor(50);
    setModalDialogObserver(answerPlotDialog);
    ASSERT_EQ(lightReflectionFormula, 0);
    check(false, "surface-plot-light-interpolated");
}

// The highlight pen: light blue, or blue with the wide option.
bool isHighlightBlue(ColorRef c) { return c == rgbColor(127, 127, 255) || c == rgbColor(0, 0, 255); }
// The 16 pixels of the 5 x 5 square's outline around a point, all in the highlight pen.
// The picture the view window shows.
Picture shownPicture() {
    DcRef dc = getWindowDc(currentViewWindow);
    Picture picture = Picture::of(dc);
    releaseDc(dc);
    return picture;
}
bool highlightSquareAt(const Picture& picture, const int32_t p[2]) {
    for (int32_t d = -2; d <= 2; ++d)
        for (auto [x, y] : {std::pair{p[0] + d, p[1] - 2}, std::pair{p[0] + d, p[1] + 2}, std::pair{p[0] - 2, p[1] + d},
                            std::pair{p[0] + 2, p[1] + d}})
            if (!isHighlightBlue(picture.at(x, y))) return false;
    return true;
}

// What the tools draw over the view is drawn over the plot again when it is redrawn: the
// selected node's square on the window, and the orientation cube left floating in the view
// (drawn in black where it was dropped) in the view's image.
TEST_F(CantileverSurfacePlot, TheToolOverlaysStandOverThePlotWhenItIsDrawnAgain) {
    ASSERT_NO_FATAL_FAILURE(solveFromMenu());
    ASSERT_NO_FATAL_FAILURE(markContourOfStressX());
    tiltView();
    ASSERT_NO_FATAL_FAILURE(choosePlot());
    ASSERT_EQ(DisplayMode, displaySurfacePlot);
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    ASSERT_EQ(DisplayMode, displaySurfacePlot);
    // A node in the tension half, where the plot shows warm colours, not the pen's blue.
    Node* node = beam.at(12, 6);
    int32_t p[2];
    projectPointToWindow(node->coordinates, p);
    ASSERT_FALSE(highlightSquareAt(shownPicture(), p));
    clickInView(p[0], p[1]);
    pumpFor(60);
    ASSERT_TRUE(node->selected);
    EXPECT_TRUE(highlightSquareAt(shownPicture(), p));

    PixelRect pad;
    getClientRect(trackballPad, &pad);
    const int32_t cx = (pad.left + pad.right) / 2, cy = (pad.top + pad.bottom) / 2;
    const int32_t drop[2] = {600, 150};
    // The cube's black lines within 40 px of where it is dropped (the plot has no black).
    auto cubePixels = [&drop] {
        const Picture picture = Picture::of(ViewCanvas.dc);
        int32_t count = 0;
        for (int32_t y = drop[1] - 40; y <= drop[1] + 40; ++y)
            for (int32_t x = drop[0] - 40; x <= drop[0] + 40; ++x) count += picture.at(x, y) == rgbColor(0, 0, 0);
        return count;
    };
    ASSERT_EQ(cubePixels(), 0);
    simulateMousePress(trackballPad, cx, cy, simulatedRight);
    simulateMouseMove(currentViewWindow, drop[0] - 20, drop[1] - 20, simulatedRight);
    simulateMouseMove(currentViewWindow, drop[0], drop[1], simulatedRight);
    simulateMouseRelease(currentViewWindow, drop[0], drop[1], simulatedRight);
    ASSERT_TRUE(pumpUntil([] { return floatingCubeShown != 0; }, 3000));
    pumpFor(50);
    const int32_t dropped = cubePixels();
    ASSERT_GT(dropped, 40) << saveScreenshot(mainFrameWindow, "surface-plot-cube-dropped");

    // A wheel zoom draws the plot again.
    turnWheelInView(p[0], p[1] + 40, 120);
    pumpFor(60);
    ASSERT_EQ(DisplayMode, displaySurfacePlot);
    int32_t q[2];
    projectPointToWindow(node->coordinates, q);
    ASSERT_GT(std::abs(q[0] - p[0]) + std::abs(q[1] - p[1]), 5) << "the zoom moved nothing";
    std::string shot = saveScreenshot(mainFrameWindow, "surface-plot-tool-overlays");
    EXPECT_TRUE(highlightSquareAt(shownPicture(), q)) << shot;
    EXPECT_EQ(cubePixels(), dropped) << "the cube after the redraw " << shot;
    floatingCubeShown = 0;
}

// Two load cases of the cantilever, the tip load P and 2P, the second shown. The plot opens
// the load-case chooser on the first case alone and is drawn with that case's values; the
// case chosen there draws the plot again with its values: the range doubles, so the height
// factor halves and each lifted point stays where it was, and a click there reads twice
// the bending stress P (L - x) y / I.
TEST_F(CantileverSurfacePlot, TheLoadCaseChosenInTheMultiLoadViewDrawsThePlotWithItsValues) {
    clearLoadCombinations();
    LoadCombination* once = addLoadCombination();
    LoadCombination* twice = addLoadCombination();
    once->loadSetUsed[0] = 1, once->loadSetFactors[0] = 1.0;
    twice->loadSetUsed[0] = 1, twice->loadSetFactors[0] = 2.0;
    once->shownInView = 0, twice->shownInView = 1;
    once->viewFactor = twice->viewFactor = 1.0;
    attributeSetTables.loadCombinationsOn = 1;
    ASSERT_NO_FATAL_FAILURE(solveFromMenu());
    ASSERT_NO_FATAL_FAILURE(markContourOfStressX());
    EXPECT_NEAR(ContourLevels.valueMax - ContourLevels.valueMin, 4 * bending, 0.06 * bending) << "the contour of 2P";
    tiltView();
    answer.radios = {8};
    ASSERT_NO_FATAL_FAILURE(choosePlot());
    ASSERT_EQ(DisplayMode, displaySurfacePlot);
    ASSERT_NE(multiLoadViewWindow, nullptr) << "the plot opens the load-case chooser";
    EXPECT_EQ(once->shownInView, 1);
    EXPECT_EQ(twice->shownInView, 0);
    EXPECT_NEAR(ContourLevels.valueMax - ContourLevels.valueMin, 2 * bending, 0.03 * bending)
        << "the plot drawn on opening is the first case's";

    const LiftedNode probed[] = {{12, 6}, {4, 2}};
    struct Reading {
        double node[2], clicked[2], range;
        int32_t pixel[2][2];
    };
    auto showCase = [&](int16_t c, Reading* read) {
        char text[96];
        std::snprintf(text, sizeof text, "%3d. %s", c + 1, attributeSetTables.loadCombinations[c]->name);
        ASSERT_TRUE(chooseComboEntryByKeys(multiLoadViewWindow, 65, text)) << text;
        pumpFor(100);
        if (!multiLoadView.instantUpdate) {
            ASSERT_TRUE(clickDialogItem(multiLoadViewWindow, 63));
        }
        pumpFor(100);
        ASSERT_EQ(DisplayMode, displaySurfacePlot);
        read->range = ContourLevels.valueMax - ContourLevels.valueMin;
        const double m = L / read->range * 0.5;
        for (int k = 0; k < 2; ++k) {
            const Node* node = beam.at(probed[k].i, probed[k].j);
            double values[4];
            ASSERT_GE(contourValuesAtNode(node, values, 4), 1);
            read->node[k] = values[0];
            const double top[3] = {node->coordinates[0], node->coordinates[1], m * values[0]};
            projectPointToWindow(top, read->pixel[k]);
            clickInView(read->pixel[k][0], read->pixel[k][1]);
            pumpFor(60);
            read->clicked[k] = contourLevelValue;
        }
    };
    Reading first{}, second{};
    ASSERT_NO_FATAL_FAILURE(showCase(0, &first));
    saveScreenshot(mainFrameWindow, "surface-plot-load-case-1");
    ASSERT_NO_FATAL_FAILURE(showCase(1, &second));
    std::string shot = saveScreenshot(mainFrameWindow, "surface-plot-load-case-2");
    EXPECT_NEAR(first.range, 2 * bending, 0.03 * bending);
    EXPECT_NEAR(second.range, 2 * first.range, 1e-9 * first.range) << shot;
    for (int k = 0; k < 2; ++k) {
        const Node* node = beam.at(probed[k].i, probed[k].j);
        const double exact = stressX(node->coordinates[0], node->coordinates[1]);
        SCOPED_TRACE(testing::Message() << "node at (" << node->coordinates[0] << ", " << node->coordinates[1] << ")");
        EXPECT_NEAR(first.node[k], exact, 0.02 * bending);
        EXPECT_NEAR(second.node[k], 2 * first.node[k], 1e-9 * bending);
        EXPECT_EQ(second.pixel[k][0], first.pixel[k][0]);
        EXPECT_EQ(second.pixel[k][1], first.pixel[k][1]);
        EXPECT_NEAR(first.clicked[k], exact, 0.03 * bending);
        EXPECT_NEAR(second.clicked[k], 2 * first.clicked[k], 1e-9 * bending) << shot;
    }
    closeMultiLoadView(0);
    attributeSetTables.loadCombinationsOn = 0;
    clearLoadCombinations();
}

TEST_F(CantileverSurfacePlot, CancelPutsTheSettingsBackAndAScaleOfZeroIsRefused) {
    ASSERT_NO_FATAL_FAILURE(solveFromMenu());
    // Cancel after every setting changed.
    answer.radios = {13};
    answer.scale = "3";
    answer.datum = "-2";
    answer.button = itemCancel;
    const SurfacePlotSettingsRecord before = SurfacePlotSettings;
    ASSERT_EQ(before.plottedRendering, 2);
    ASSERT_EQ(before.sourceRendering, 4);
    ASSERT_EQ(before.heightScale, 1.0);
    ASSERT_EQ(before.datum, 0.0);
    const int16_t displayBefore = DisplayMode;
    ASSERT_NO_FATAL_FAILURE(choosePlot());
    ASSERT_TRUE(answer.opened);
    EXPECT_EQ(SurfacePlotSettings.plottedRendering, before.plottedRendering);
    EXPECT_EQ(SurfacePlotSettings.sourceRendering, before.sourceRendering);
    EXPECT_EQ(SurfacePlotSettings.heightScale, before.heightScale);
    EXPECT_EQ(SurfacePlotSettings.datum, before.datum);
    EXPECT_EQ(DisplayMode, displayBefore);

    // O.K. with 0 is refused with the notice; 2 then goes through and the plot is shown.
    answer = PlotAnswer{};
    answer.refusedFirst = true;
    answer.scale = "2";
    ASSERT_NO_FATAL_FAILURE(choosePlot());
    ASSERT_EQ(answer.boxes.size(), 1u);
    EXPECT_EQ(answer.boxes[0],
              "Notice: Invalid Setting!                               The scale should be greater than zero.");
    EXPECT_EQ(SurfacePlotSettings.heightScale, 2.0);
    EXPECT_EQ(DisplayMode, displaySurfacePlot);
    saveScreenshot(mainFrameWindow, "surface-plot-scale-2");
}


// ---- A plane model with a frame member ----------------------------------------------

// The cantilever plate with a frame member of its own above it: a plane model whose
// member is held fully at (0, 2) and pushed down by Pm at (L, 2), so that its moment
// is M = -Pm (L - x) whatever the plate does.
namespace beside {
constexpr double y = 2.0, Pm = 4.0, Am = 0.01, Im = 1.0e-4;
}
class PlateWithAFrameMember : public SolvedCantilever {
protected:
    void SetUp() override {
        SolvedCantilever::SetUp();
        if (HasFatalFailure()) return;
        PropertySet* set = createPropertySet(elementFrame2d, 1);
        set->choiceFlag = 1;
        for (int s = 0; s < 2; ++s) {
            PropertyParameters& p = set->parameters;
            p.modulusX[s] = E, p.poissonXY[s] = nu, p.sectionArea[s] = beside::Am, p.inertiaZ[s] = beside::Im;
        }
        Node* root = node(0.0, beside::y);
        Node* tip = node(L, beside::y);
        member = createLineCurveBetween(root, tip);
        for (int16_t k = 0; k < member->lineElementCount; ++k) member->lineElements[k]->propertySet = set;
        appendCurve(member);
        root->boundarySet = support(7);
        load(loadNodalForce, loadDirectionY, -beside::Pm, loadObjectNodes, {tip});
    }
    Curve* member = nullptr;
};

using PlaneFrameSurfacePlot = SurfacePlotOf<PlateWithAFrameMember>;

// Diagram > "Bending Moment" from the diagram menu the solution put in the bar.
void showBendingMomentDiagram() {
    MenuRef diagram = getMenuById(currentFrameResultMenuId());
    ASSERT_NE(diagram, nullptr);
    const int32_t bar = findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram);
    ASSERT_GE(bar, 0) << "the solution puts the diagram menu in the bar";
    int32_t moment = -1;
    for (int32_t k = 0; k < getMenuEntryCount(diagram) && moment < 0; ++k) {
        char text[64] = "";
        getMenuEntryText(diagram, k, text, sizeof text);
        if (std::string(text) == "Bending Moment") moment = k;
    }
    ASSERT_GE(moment, 0);
    ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, bar));
    pumpFor(150);
    ASSERT_TRUE(chooseMenuEntry(diagram, moment));
    pumpFor(150);
    ASSERT_GE(findLatestDiagramKind(), 0);
}

// Solve > "Solve", Diagram > "Bending Moment", then Postpro > "Surface Plot...": the plot
// paints the plate's faces alone, so the member and its diagram come over it. The
// diagram's ordinates stand in proportion to M = -Pm (L - x) from the member's axis, the
// root's label reads -Pm L, and the member itself is drawn along its axis beyond the plate.
TEST_F(PlaneFrameSurfacePlot, TheFrameMemberAndItsMomentDiagramStandOverThePlatesPlot) {
    using namespace beside;
    saveModel();
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(50);
    ASSERT_TRUE(modelHasMemberElements());
    ASSERT_FALSE(isLineElementModel());
    ASSERT_NO_FATAL_FAILURE(showBendingMomentDiagram());

    setModalDialogObserver(answerPlotDialog);
    answer.radios = {8};   // plain bands
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Surface Plot..."));
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displaySurfacePlot; }, 5000));
    pumpFor(100);
    ASSERT_TRUE(answer.opened);
    const std::string shot = saveScreenshot(mainFrameWindow, "surface-plot-plane-model-frame-member");
    DcRef dc = getWindowDc(currentViewWindow);
    const Picture shown = Picture::of(dc);
    releaseDc(dc);
    ASSERT_EQ(surfacePlotFaceList.faceCount, 2 * 80 * 8) << "the plate's faces, flat and lifted";

    // The root's ordinate: its length in the model gives the scale of the moment.
    const int16_t kind = findLatestDiagramKind();
    const int32_t end[2] = {lastDiagramEndPixel(0, kind, 0, 0), lastDiagramEndPixel(0, kind, 0, 1)};
    ASSERT_GE(end[0], 0) << "the diagram is drawn over the plot " << shot;
    const double rootAxis[3] = {0.0, y, 0.0};
    int32_t r[2];
    projectPointToWindow(rootAxis, r);
    EXPECT_NEAR(end[0], r[0], 1);
    const double pixelsPerLength = ViewState.mainScale;
    ASSERT_GT(pixelsPerLength, 10.0);
    const double rootOrdinate = std::fabs(end[1] - r[1]) / pixelsPerLength;
    ASSERT_GT(rootOrdinate, 0.2) << "the ordinate of -Pm L";
    const double side = end[1] < r[1] ? 1.0 : -1.0;   // up the window: +y
    const ColorRef red = rgbColor(255, 0, 0), background = shown.at(5, ViewState.windowRect.bottom - 5);
    for (double x : {0.25 * L, 0.5 * L, 0.7 * L}) {
        SCOPED_TRACE(testing::Message() << "x = " << x << " " << shot);
        const double on[3] = {x, y + side * rootOrdinate * (L - x) / L, 0.0};
        int32_t p[2];
        projectPointToWindow(on, p);
        EXPECT_TRUE(shown.near(p[0], p[1], 1, red)) << "the ordinate of M = -Pm (L - x)";
    }
    bool rootLabel = false;
    for (int32_t k = 0; k < diagramValueLabelCount; ++k)
        rootLabel = rootLabel || std::fabs(diagramValueLabels[k].value + Pm * L) <= 1e-6 * Pm * L;
    EXPECT_TRUE(rootLabel) << "a label of -Pm L";
    // At 0.9 L, under the diagram's line and off the plate, the member's own line is drawn;
    // between the plate and the member the background stays.
    const double axis[3] = {0.9 * L, y, 0.0}, between[3] = {0.5 * L, 0.5 * (y + 0.5 * h), 0.0};
    int32_t a[2], b[2];
    projectPointToWindow(axis, a);
    projectPointToWindow(between, b);
    bool drawn = false;
    for (int32_t dy = -1; dy <= 1; ++dy) drawn = drawn || (shown.at(a[0], a[1] + dy) != background && shown.at(a[0], a[1] + dy) != red);
    EXPECT_TRUE(drawn) << "the member's line at (" << a[0] << ", " << a[1] << ") " << shot;
    EXPECT_EQ(shown.at(b[0], b[1]), background);
}


// The plate's contour drawn again at a new view (a wheel zoom) with View > "Show Nodes On
// Curve" on: while no member diagram is shown the loaded tip's nodes carry no mark over the
// bands; once Diagram > "Bending Moment" shows the member's diagram, the contour's overlays
// bring the curves in with it and each tip node has its hollow square (its own pixel left
// in the background, the square about it in black).
TEST_F(PlaneFrameSurfacePlot, TheContourDrawnAtANewViewMarksTheCurvesNodesOnlyWhileADiagramIsShown) {
    saveModel();
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(50);
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Curve Display Option",
                                          getBoundSubmenu(menuCurveDisplay), "Show Nodes On Curve"));
    ASSERT_TRUE(pumpUntil([] { return showNodesOnCurves != 0; }, 3000));
    struct Back {
        ~Back() { showNodesOnCurves = 0; }
    } back;
    const ColorRef black = rgbColor(0, 0, 0);
    for (bool diagram : {false, true}) {
        SCOPED_TRACE(diagram ? "with the moment diagram" : "no diagram");
        if (diagram) { ASSERT_NO_FATAL_FAILURE(showBendingMomentDiagram()); }
        ASSERT_EQ(findLatestDiagramKind() >= 0, diagram);
        ASSERT_NO_FATAL_FAILURE(markContourOfStressX());
        const double scale = zoomOutOneNotchAtViewCentre();
        ASSERT_NE(scale, 0.0);
        ASSERT_EQ(DisplayMode, displayContours);
        const std::string shot = saveScreenshot(mainFrameWindow, diagram ? "contour-zoomed-curve-marks-diagram"
                                                                         : "contour-zoomed-curve-marks-none");
        const Picture zoomed = Picture::of(ViewCanvas.dc);
        const ColorRef background = zoomed.at(5, ViewState.windowRect.bottom - 5);
        for (double y : {-h / 4, 0.0, h / 4}) {
            const double tip[3] = {L, y, 0};
            int32_t n[2];
            projectPointToWindow(tip, n);
            int32_t ring = 0;
            for (int32_t dy = -2; dy <= 2; ++dy)
                for (int32_t dx = -2; dx <= 2; ++dx) ring += zoomed.at(n[0] + dx, n[1] + dy) == black;
            if (diagram) {
                EXPECT_GE(ring, 8) << "the square about the node at y = " << y << " " << shot;
                EXPECT_EQ(zoomed.at(n[0], n[1]), background) << "the node's own pixel, y = " << y;
            } else {
                EXPECT_EQ(ring, 0) << "no mark at y = " << y << " " << shot;
            }
        }
    }
}


// ---- Smoothing between adjacent surfaces ---------------------------------------------

// The cantilever's outline in two surface meshes, x < L/2 of modulus E and the rest of
// E / 4, without Poisson's contraction, held along x at x = 0 and pulled along x by P at
// x = L: u = P x / (E h) in the stiff half, four times as steep in the soft one. Lifted
// at height scale s (span u(L) = 2.5 P L / (E h), extent L), "Displacement X" is two
// planes of slopes s / 5 and 4 s / 5 meeting along x = L/2.
class TwoMaterialBar : public SolvedModel {
protected:
    void SetUp() override {
        using namespace cantilever;
        SolvedModel::SetUp();
        useKind(elementPlaneStress);
        PropertySet* stiff = material(0, E, 0.0, 1.0);
        PropertySet* soft = material(0, E / 4, 0.0, 1.0);
        beam = quadraticMesh(stiff, 0.0, L, -h / 2, h / 2, 20, 4);
        std::vector<Element*> left, right;
        for (size_t k = 0; k < beam.elements.size(); ++k) (k % 20 < 10 ? left : right).push_back(beam.elements[k]);
        for (Element* e : right) e->propertySet = soft;
        SurfaceMesh* first = modelTables.surfaceMeshTable[0];
        freeBlock(first->elements);
        freeBlock(first->nodes);
        fillMesh(first, left);
        surfaceOf(right);
        for (Node* n : beam.column(0)) n->boundarySet = support(1);
        beam.at(0, 4)->boundarySet = support(3);
        load(loadUniform, loadDirectionX, P / h, loadObjectCurves, {edge(beam.column(40), 3)});
        for (int16_t& flag : modelFileState.analysisOptionFlags) flag = 0;
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
    }
    QuadraticMesh beam;
};
using SmoothedSurfacePlot = SurfacePlotOf<TwoMaterialBar>;

// Graphic > "Shaded Image Options..." answered: the smoothing box as asked, the angle
// radio (17, 18, 19 for 10, 15, 20 degrees), O.K.; then the plot's dialog is answered again.
void chooseSmoothing(bool on, int16_t angleRadio) {
    static bool wanted;
    static int16_t radio;
    wanted = on, radio = angleRadio;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != shadingOptionsDialog) return;
        if (isCheckBoxChecked(dialog, 15) != wanted) clickDialogButton(getDialogItem(dialog, 15));
        clickDialogButton(getDialogItem(dialog, radio));
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image Options..."));
    pumpFor(50);
    setModalDialogObserver(answerPlotDialog);
}

struct CreaseCase {
    const char* name;
    bool smoothing;
    int16_t angleRadio;
    const char* scale;
    double slope;       // of the stiff half: s / 5
    bool merged;        // the crease between the halves, atan(4 s / 5) - atan(s / 5), within the angle
};
// s = 1: a crease of 38.66 - 11.31 = 27.35 degrees, over the 20 allowed; s = 0.25:
// 11.31 - 2.86 = 8.45 degrees, under 10.
constexpr CreaseCase creaseCases[] = {
    {"a crease steeper than 20 degrees keeps its edge", true, 19, "1", 0.2, false},
    {"a crease under 10 degrees is smoothed over", true, 17, "0.25", 0.05, true},
    {"with the smoothing off the surfaces keep their own", false, 19, "1", 0.2, false},
};

// The lit lifted surface: a pixel's light is the vertices' light interpolated by its area
// coordinates, each vertex taking its own half's plane normal, and on the crease, where
// the halves are smoothed together, the normalised sum of the two planes' normals. One
// light along the view axis (I = the normal's view depth), "Opaque shading", no source.
TEST_F(SmoothedSurfacePlot, TheOptionsChooseWhetherTheHalvesShareTheirNormalsAlongTheCrease) {
    ASSERT_NO_FATAL_FAILURE(solveFromMenu());
    ASSERT_EQ(modelTables.surfaceMeshCount, 2);
    tiltView();
    const OneLinearLight light(0.0, 0.0, 1.0);
    const uint8_t keptSmoothing = smoothAcrossSurfaces;
    const int16_t keptAngle = smoothingAngleChoice;
    for (const CreaseCase& c : creaseCases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(chooseSmoothing(c.smoothing, c.angleRadio));
        EXPECT_EQ(smoothAcrossSurfaces, c.smoothing ? 1 : 0);
        EXPECT_EQ(smoothingAngleChoice, c.angleRadio - 17);
        answer = PlotAnswer{};
        answer.item = "Displacement X";
        answer.radios = {6, 13};
        answer.scale = c.scale;
        ASSERT_NO_FATAL_FAILURE(choosePlot());
        ASSERT_EQ(DisplayMode, displaySurfacePlot);
        ASSERT_EQ(surfacePlotFaceList.faceCount, 80 * 8) << "the lifted faces alone";
        // The plot regroups the halves from the options just chosen: they lie in one plane,
        // so with the smoothing on they share group 0 whatever the angle; off, each its own.
        for (int32_t m = 0; m < 2; ++m)
            for (int32_t e = 0; e < modelTables.surfaceMeshTable[m]->elementCount; ++e)
                ASSERT_EQ(modelTables.surfaceMeshTable[m]->elements[e]->smoothingGroup, c.smoothing ? 0 : m)
                    << "surface " << m << " element " << e;
        const Picture shown = Picture::of(ViewCanvas.dc);
        const std::string shot = saveScreenshot(mainFrameWindow, (std::string("surface-plot-crease-") + c.scale +
                                                                  (c.smoothing ? "-smoothed" : "-apart")).c_str());
        auto unit = [](double x, double z) {
            const double n[3] = {x / std::hypot(x, z), 0.0, z / std::hypot(x, z)};
            return inViewTowardViewer(n);
        };
        const std::array<double, 3> stiff = unit(-c.slope, 1.0), soft = unit(-4 * c.slope, 1.0);
        const std::array<double, 3> both = unit(-c.slope / std::hypot(c.slope, 1.0) - 4 * c.slope / std::hypot(4 * c.slope, 1.0),
                                                1.0 / std::hypot(c.slope, 1.0) + 1.0 / std::hypot(4 * c.slope, 1.0));
        int32_t checked = 0, onCrease = 0, wrong = 0;
        forEachClearPlotPixel(3, [&](int32_t px, int32_t py, const RenderFace* face, const double* w, double value) {
            double light = 0.0, middle = 0.0;
            bool touches = false;
            for (const Node* v : face->vertices) middle += v->coordinates[0] / 3;
            for (int j = 0; j < 3; ++j) {
                const bool crease = std::fabs(face->vertices[j]->coordinates[0] - L / 2) < 1e-9;
                touches = touches || crease;
                const std::array<double, 3>& n = crease && c.merged ? both : middle < L / 2 ? stiff : soft;
                light += w[j] * n[2];
            }
            uint8_t band[3];
            contourBandColour(hundredthBand(value), 100, band);
            const ColorRef colour = shown.at(px, py);
            const int rgb[3] = {(int)(colour & 0xff), (int)((colour >> 8) & 0xff), (int)((colour >> 16) & 0xff)};
            bool match = true;
            for (int k = 0; k < 3; ++k) match = match && std::abs(rgb[k] - (int)std::lround(band[k] * (0.3 + 0.7 * light))) <= 1;
            ++checked;
            onCrease += touches ? 1 : 0;
            if (!match && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << px << ", " << py << "): (" << rgb[0] << ", " << rgb[1] << ", " << rgb[2]
                              << ") for the light " << light << (touches ? " by the crease " : " ") << shot;
        });
        EXPECT_GT(onCrease, 20);
        EXPECT_GT(checked, 200);
        EXPECT_EQ(wrong, 0);
    }
    smoothAcrossSurfaces = keptSmoothing;
    smoothingAngleChoice = keptAngle;
}

}  // namespace
