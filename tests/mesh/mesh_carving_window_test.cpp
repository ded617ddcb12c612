// Mesh > "Carve Mesh" in the running program: the panel lists its four modes, starts with
// volume meshes carved by surface meshes when the model has a volume and with surface
// meshes carved by curves when not; "Carve" stays grey until the targets and the tools are
// taken with their buttons from the selection; a 4 x 4 plate carved by a line at x = 1.3
// parts into strips of 1.3 x 4 and 2.7 x 4, a cube carved by a sphere into two pieces adding
// up to it, and by a cylinder into its core and the rest; a cube carved by a plane mesh
// picked by a click into two halves; a 101st object is refused with the notice.
#include <gtest/gtest.h>

#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "mesh/mesh_carving.h"
#include "mesh/mesh_refinement.h"
#include "mesh/surface_mesh_intersection.h"
#include "mesh/volume_meshing.h"
#include "geometry/curve_intersection.h"
#include "geometry/geometry_kinds.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/progress_panel.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "tests/graphics/view_fixture.h"
#include "tests/mesh/mesh_panel_input.h"
#include "tests/mesh/region_model_fixture.h"
#include "tests/mesh/tetra_cube.h"
#include "tests/support/report_recorder.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// These numbers address the panel's controls in calls such as getDialogItem, isItemEnabled and
// clickDialogItem, so they have to agree with the item numbering of the Carve Mesh panel itself.
constexpr int16_t itemCarve = 1, itemPickTargets = 2, itemPickTools = 3, itemMode = 4, itemToggle = 5, itemDeleteTool = 11;

// The fixture opens the real panel and drives it with simulated menu, key and mouse input. The
// helpers are static because they keep nothing in the fixture: they work on the global model
// tables, the tool state and meshCarvingState(). The tests wait with lambdas that capture nothing,
// so what a lambda reads is either such global state or a static variable.
class MeshCarvingWindow : public NewModelView, protected TetraBox {
protected:
    void SetUp() override {
        NewModelView::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be asked for here before the model settings are touched.
        if (HasFatalFailure() || IsSkipped()) return;
        analysisSettings.modelClass = modelVolume;
    }
    void TearDown() override {
        // The running command is left first, while its carving state still exists. Only then is
        // that state reset, and the base class takes its part down last, in the reverse of SetUp.
        leaveCurrentCommand(commandNone);
        resetMeshCarving();
        // Goes through all maxRemeshRegions slots, not just those a carving has filled, because
        // the remeshing run is shared state that would otherwise be carried into the next test.
        for (int i = 0; i < maxRemeshRegions; ++i) releaseRemeshRegion(&remeshingRun().remeshRegions[i]);
        NewModelView::TearDown();
    }
    // The square [x0, x0 + side]^2 at z = 0 of n x n quadrilaterals.
    static SurfaceMesh* plate(double x0, double side, int n) {
        // Nodes are stored row by row, so node (i, j) has index j * (n + 1) + i. Only x is shifted
        // by x0; y runs from 0 to side whatever x0 is, which lets several plates stand in a row
        // along x.
        std::vector<Node*> grid;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const double at[3] = {x0 + side * i / n, side * j / n, 0};
                grid.push_back(addNodeAt(at));
            }
        std::vector<Node*> nodes;
        std::vector<int8_t> sizes;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const int a = j * (n + 1) + i;
                // The corners go round the cell: lower left, lower right, upper right, upper left.
                // With n = 4 the first cell takes nodes 0, 1, 6 and 5. Neighbouring cells reuse
                // the same Node pointers, so the plate is connected.
                nodes.insert(nodes.end(), {grid[(size_t)a], grid[(size_t)a + 1], grid[(size_t)(a + n + 2)], grid[(size_t)(a + n + 1)]});
                // The node list is flat, and the sizes tell makeSurfaceMeshOfElements how many of
                // its entries belong to each element.
                sizes.push_back(4);
            }
        return makeSurfaceMeshOfElements(nodes.data(), sizes.data(), (int32_t)sizes.size(), nullptr, nullptr, 0);
    }
    static bool openPanel() {
        // Call this after the model is built: the view is fitted to what exists now, and tests
        // that click on a mesh project their points with this view.
        zoomToFitCommand();
        redrawGraphicView(0, true, true);
        pumpFor(50);
        // Succeeds only if the menu entry was clicked and the panel then appeared within 5
        // seconds; without the click the wait is not begun.
        return chooseMenuItemByClicks(mainFrameWindow, "Mesh", "Carve Mesh") &&
               pumpProgramUntil([] { return meshCarvingState().panel != nullptr; }, 5000);
    }
    static std::vector<std::string> modeTexts() {
        WindowRef combo = getDialogItem(meshCarvingState().panel, itemMode);
        std::vector<std::string> texts;
        for (int32_t i = 0; i < getControlStringCount(combo); ++i) {
            // The longest entry the tests expect, "Carve Surface Mesh by Surface Primitive", has
            // 39 characters, so 80 bytes hold each of them with its terminator.
            char buffer[80];
            getControlString(combo, i, buffer, sizeof buffer);
            texts.push_back(buffer);
        }
        return texts;
    }
    // The square [-0.5, 1.5]^2 at z = 0.5 of 3 x 3 squares, each in two triangles.
    static SurfaceMesh* planeAcross() {
        std::vector<Node*> grid;
        for (int j = 0; j <= 3; ++j)
            for (int i = 0; i <= 3; ++i) {
                // The grid lines fall at -0.5, 1/6, 5/6 and 1.5 in x and y. None lies on a side
                // face of the unit cube, so those faces cut through the tool's triangles, and the
                // sheet reaches 0.5 past the cube on each side.
                const double at[3] = {-0.5 + 2.0 * i / 3, -0.5 + 2.0 * j / 3, 0.5};
                grid.push_back(addNodeAt(at));
            }
        std::vector<Node*> nodes;
        std::vector<int8_t> sizes;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                const size_t a = (size_t)(j * 4 + i);
                // A row has 4 nodes, so a + 4 lies above a and a + 5 diagonally across. Both
                // triangles share the diagonal from a to a + 5 and turn the same way round.
                nodes.insert(nodes.end(), {grid[a], grid[a + 1], grid[a + 5], grid[a], grid[a + 5], grid[a + 4]});
                sizes.insert(sizes.end(), {3, 3});
            }
        return makeSurfaceMeshOfElements(nodes.data(), sizes.data(), (int32_t)sizes.size(), nullptr, nullptr, 0);
    }
    // The combo counts its entries from 0 and the carving modes from 1: the first entry, "Carve
    // Surface Mesh by Curve", gives 0 + 1, which the tests compare with carveSurfaceByCurve.
    static int32_t chosenMode() { return getControlSelection(getDialogItem(meshCarvingState().panel, itemMode)) + 1; }
    // Mode 4 by keys, the cube and then a cylinder of radius 0.3 along z through its middle,
    // reaching past both faces, taken by Select All, "Carve"; the carving's own progress
    // panel shown and closed again; two volumes after it.
    static void carveByACylinderFromThePanel(const char* screenshot) {
        // The caller must have built the cube already and must have no other surface primitive in
        // the model, because Select All takes whatever is there and the waits below expect exactly
        // one target and one tool.
        SurfacePrimitive* cylinder = createSurfacePrimitiveRecord();
        cylinder->kind = primitiveCylinder;
        cylinder->firstPoint = createModelPointRecord();
        cylinder->firstPoint->coordinates[0] = cylinder->firstPoint->coordinates[1] = 0.5;
        // From z = -0.5 with height 2 the cylinder ends at z = 1.5, so it passes the cube's faces
        // at 0 and 1 by 0.5 each and its end caps take no part in the cut.
        cylinder->firstPoint->coordinates[2] = -0.5;
        cylinder->axis[2] = 1;
        cylinder->radius1 = cylinder->radius2 = 0.3;
        cylinder->height = 2;
        appendSurfacePrimitive(cylinder);
        // An ASSERT that fails in here returns from this helper alone, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop their own test as well.
        ASSERT_TRUE(openPanel());
        WindowRef panel = meshCarvingState().panel;
        ASSERT_TRUE(chooseComboEntryByKeys(panel, itemMode, "Carve Volume Mesh by Surface Primitive"));
        // The mode decides which selection tool is current, so the change has to be handled by the
        // program before Select All is chosen.
        ASSERT_TRUE(pumpProgramUntil([] { return meshCarvingState().carvingMode == carveVolumeByPrimitive; }, 5000));
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
        ASSERT_TRUE(pumpProgramUntil([] { return isItemEnabled(meshCarvingState().panel, itemPickTargets); }, 5000));
        ASSERT_TRUE(clickDialogItem(panel, itemPickTargets));
        ASSERT_TRUE(pumpProgramUntil([] { return meshCarvingState().targetCount == 1; }, 5000));
        // The same command now picks the cylinder instead of the cube, because taking the targets
        // has switched the selection to the kind of the tools.
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
        ASSERT_TRUE(pumpProgramUntil([] { return isItemEnabled(meshCarvingState().panel, itemPickTools); }, 5000));
        ASSERT_TRUE(clickDialogItem(panel, itemPickTools));
        ASSERT_TRUE(pumpProgramUntil([] { return meshCarvingState().toolCount == 1; }, 5000));
        // Static because the observer captures nothing and must still reach the list. It therefore
        // outlives the call and has to be emptied, or a second test would start with the texts of
        // the first.
        static std::vector<std::string> panelTexts;
        panelTexts.clear();
        setProgressPanelObserver([](const ProgressPanel&, const char* text) {
            // A text repeated in succession is stored once, so the list holds the sequence of
            // messages and its front is the first one shown.
            if (text && (panelTexts.empty() || panelTexts.back() != text)) panelTexts.push_back(text);
        });
        ASSERT_TRUE(clickDialogItem(panel, itemCarve));
        // The result is kept and asserted only after the observer is removed; an ASSERT at this
        // point could return with the observer still installed for later tests.
        const bool two = pumpProgramUntil([] { return modelTables.volumeMeshCount == 2; }, 30000);
        setProgressPanelObserver(nullptr);
        ASSERT_TRUE(two);
        ASSERT_FALSE(panelTexts.empty());
        EXPECT_EQ(panelTexts.front(), "Processing mesh carving...");
        EXPECT_FALSE(isProgressPanelOpen());
        pumpFor(50);
        saveScreenshot(mainFrameWindow, screenshot);
    }
};

TEST_F(MeshCarvingWindow, APlateTakenWithItsLineIsCarvedIntoTwoStrips) {
    plate(0, 4, 4);
    // The line runs from y = -1 to 5, one unit past both edges of the plate, so it divides it
    // completely. At x = 1.3 it passes through the cells between 1 and 2 and not along a grid
    // line.
    regionmodel::line(1.3, -1, 1.3, 5, 1);
    ReportRecorder reports;
    ASSERT_TRUE(openPanel());
    WindowRef panel = meshCarvingState().panel;
    EXPECT_EQ(modeTexts(), (std::vector<std::string>{"Carve Surface Mesh by Curve", "Carve Surface Mesh by Surface Primitive",
                                                     "Carve Volume Mesh by Surface Mesh", "Carve Volume Mesh by Surface Primitive"}));
    EXPECT_EQ(chosenMode(), carveSurfaceByCurve);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);
    // Nothing is selected and nothing has been taken, so neither the two pick buttons nor "Carve"
    // may be usable yet.
    for (int16_t item : {itemCarve, itemPickTargets, itemPickTools}) EXPECT_FALSE(isItemEnabled(panel, item)) << item;
    // The plate selected, taken as the target: the curve tool follows.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    // The selection reaches the panel through the event loop, so the button is waited for; a click
    // on it while still grey would do nothing.
    ASSERT_TRUE(pumpProgramUntil([] { return isItemEnabled(meshCarvingState().panel, itemPickTargets); }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, itemPickTargets));
    ASSERT_TRUE(pumpProgramUntil([] { return meshCarvingState().targetCount == 1; }, 5000));
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    // Targets alone are not enough: "Carve" needs at least one tool too.
    EXPECT_FALSE(isItemEnabled(panel, itemCarve));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    ASSERT_TRUE(pumpProgramUntil([] { return isItemEnabled(meshCarvingState().panel, itemPickTools); }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, itemPickTools));
    ASSERT_TRUE(pumpProgramUntil([] { return meshCarvingState().toolCount == 1; }, 5000));
    ASSERT_TRUE(isItemEnabled(panel, itemCarve));
    ASSERT_TRUE(clickDialogItem(panel, itemCarve));
    // A count of exactly 2 means the two strips and no third mesh, so the uncarved plate has left
    // the table.
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 2; }, 20000));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "carve-plate-by-line");
    // The streamed text is evaluated only when the expectation fails, which is when the list has a
    // front to read.
    EXPECT_TRUE(reports.notices().empty()) << reports.notices().front();
    std::vector<double> areas;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        double area = 0;
        const SurfaceMesh* s = modelTables.surfaceMeshTable[m];
        for (int32_t e = 0; e < s->elementCount; ++e) {
            const Element* t = s->elements[e];
            // Shoelace sum over the element's corners, giving twice its signed area; a unit square
            // gives 2, hence 1 after halving. It serves triangles and quadrilaterals alike,
            // whichever the carving leaves, and the absolute value removes the effect of the
            // winding. Reading only x and y is exact because the plate lies at z = 0.
            double twice = 0;
            for (int k = 0; k < t->nodeCount; ++k) {
                const double* p = t->nodes[k]->coordinates;
                const double* q = t->nodes[(k + 1) % t->nodeCount]->coordinates;
                twice += p[0] * q[1] - q[0] * p[1];
            }
            area += std::fabs(twice) / 2;
        }
        areas.push_back(area);
    }
    // Sorted so that the test does not depend on the order in which the strips enter the table:
    // 5.2 comes first, then 10.8.
    std::sort(areas.begin(), areas.end());
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_NEAR(areas[0], 1.3 * 4, 1e-12);
    EXPECT_NEAR(areas[1], 2.7 * 4, 1e-12);
    // The targets left the model with the carving: both lists are empty, "Carve" grey.
    EXPECT_EQ(meshCarvingState().targetCount, 0);
    EXPECT_EQ(meshCarvingState().toolCount, 0);
    EXPECT_FALSE(isItemEnabled(panel, itemCarve));
}

TEST_F(MeshCarvingWindow, WithAVolumeThePanelStartsCarvingVolumesBySurfaceMeshes) {
    build({0, 0, 0}, 1, 2);
    ASSERT_TRUE(openPanel());
    EXPECT_EQ(modeTexts().size(), 4u);
    // The cube made by build is enough for the panel to start in the third mode, with volume
    // meshes as the targets.
    EXPECT_EQ(chosenMode(), carveVolumeBySurface);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectVolumeMesh);
    saveScreenshot(mainFrameWindow, "carve-panel-volume-mode");
    // Changed by keys to the surface modes: the surface selection tool comes.
    ASSERT_TRUE(chooseComboEntryByKeys(meshCarvingState().panel, itemMode, "Carve Surface Mesh by Surface Primitive"));
    ASSERT_TRUE(pumpProgramUntil([] { return meshCarvingState().carvingMode == carveSurfaceByPrimitive; }, 5000));
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);
}

// Mode 4 chosen by keys, the cube and then the sphere round its corner taken from the
// selection: the cube parts into the piece in the ball and the rest, adding up to 1.
TEST_F(MeshCarvingWindow, ACubeTakenWithASphereIsCarvedIntoTwoPiecesAddingUpToIt) {
    build({0, 0, 0}, 1, 4);
    SurfacePrimitive* sphere = createSurfacePrimitiveRecord();
    sphere->kind = primitiveSphere;
    sphere->firstPoint = createModelPointRecord();
    // The centre is the cube's corner (1, 1, 1). With radius 0.7 the sphere stops short of the
    // three opposite faces, so one eighth of the ball lies in the cube.
    for (int k = 0; k < 3; ++k) sphere->firstPoint->coordinates[k] = 1;
    sphere->axis[2] = 1;
    sphere->radius1 = 0.7;
    appendSurfacePrimitive(sphere);
    ReportRecorder reports;
    ASSERT_TRUE(openPanel());
    WindowRef panel = meshCarvingState().panel;
    ASSERT_TRUE(chooseComboEntryByKeys(panel, itemMode, "Carve Volume Mesh by Surface Primitive"));
    ASSERT_TRUE(pumpProgramUntil([] { return meshCarvingState().carvingMode == carveVolumeByPrimitive; }, 5000));
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectVolumeMesh);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    ASSERT_TRUE(pumpProgramUntil([] { return isItemEnabled(meshCarvingState().panel, itemPickTargets); }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, itemPickTargets));
    ASSERT_TRUE(pumpProgramUntil([] { return meshCarvingState().targetCount == 1; }, 5000));
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurface);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    ASSERT_TRUE(pumpProgramUntil([] { return isItemEnabled(meshCarvingState().panel, itemPickTools); }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, itemPickTools));
    ASSERT_TRUE(pumpProgramUntil([] { return meshCarvingState().toolCount == 1; }, 5000));
    ASSERT_TRUE(isItemEnabled(panel, itemCarve));
    ASSERT_TRUE(clickDialogItem(panel, itemCarve));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 2; }, 30000));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "carve-cube-by-sphere");
    EXPECT_TRUE(reports.notices().empty()) << reports.notices().front();
    const double a = tetrahedraVolume(modelTables.volumeMeshTable[0]), b = tetrahedraVolume(modelTables.volumeMeshTable[1]);
    // Whatever shape the facets give the cut, nothing may be lost or counted twice, so the sum is
    // held to a far tighter bound than either piece could be.
    EXPECT_NEAR(a + b, 1, 1e-10);
    // An eighth of the ball is pi r^3 / 6, about 0.18. Flat facets with their corners on the
    // sphere stay within the ball, so the smaller piece can only fall short of this, never exceed
    // it.
    EXPECT_LE(std::fmin(a, b), M_PI * 0.7 * 0.7 * 0.7 / 6);
    EXPECT_FALSE(isItemEnabled(panel, itemCarve));
}

// Mode 3, first with a volume in the model: the cube taken by Select All, the plane mesh
// through its middle picked by a click where it reaches past the cube; "Carve" parts the
// cube into two closed halves of 1/2 each (1e-10) that share the tool's unit square inside
// it. "Delete Carving Surface" as the panel opens drops the tool's pieces outside the cube;
// unticked on the panel's options first, they stay, 3 of the tool's 4 in area (1e-12).
TEST_F(MeshCarvingWindow, ACubeTakenWithAPlaneMeshPickedByAClickIsCarvedIntoTwoHalves) {
    for (bool keepOutside : {false, true}) {
        SCOPED_TRACE(keepOutside ? "keeping the tool outside" : "dropping the tool outside");
        if (keepOutside) {
            // The framework sets up and takes down once around the whole test, so the second round
            // does it by hand to begin with an empty model and a fresh panel.
            TearDown();
            SetUp();
            if (HasFatalFailure() || IsSkipped()) return;
        }
        build({0, 0, 0}, 1, 3);
        // Static so that the waiting lambda can read it without a capture. It is assigned anew in
        // each round, since the mesh of the first round goes with its model.
        static SurfaceMesh* tool;
        tool = planeAcross();
        ASSERT_NE(tool, nullptr);
        ReportRecorder reports;
        ASSERT_TRUE(openPanel());
        WindowRef panel = meshCarvingState().panel;
        EXPECT_EQ(chosenMode(), carveVolumeBySurface);
        if (keepOutside) {
            // The button toggles, so it is pressed only while the options are hidden; pressed when
            // they are shown, it would hide the box that is needed next.
            if (!IntersectionSettings.meshToolOptionsShown) ASSERT_TRUE(clickDialogItem(panel, itemToggle));
            // The panel grows to show its options before the box can be clicked.
            pumpFor(50);
            // Makes sure the box starts ticked in the new round, as the click that follows would
            // otherwise turn the option on instead of off.
            ASSERT_TRUE(isCheckBoxChecked(panel, itemDeleteTool));
            ASSERT_TRUE(clickDialogItem(panel, itemDeleteTool));
            ASSERT_TRUE(pumpProgramUntil([] { return meshCarvingState().deleteCarvingSurface == 0; }, 5000));
        }
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
        ASSERT_TRUE(pumpProgramUntil([] { return isItemEnabled(meshCarvingState().panel, itemPickTargets); }, 5000));
        ASSERT_TRUE(clickDialogItem(panel, itemPickTargets));
        ASSERT_TRUE(pumpProgramUntil([] { return meshCarvingState().targetCount == 1; }, 5000));
        EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);
        EXPECT_FALSE(isItemEnabled(panel, itemCarve));
        // A point of the tool beyond x = 1 and y = 1 but within its edge at 1.5, so it belongs to
        // the tool and not to the cube. Select All is not used here because the tool has to be
        // picked on its own.
        double corner[3] = {1.35, 1.35, 0.5};
        int32_t at[2];
        projectPointToWindow(corner, at);
        clickInView(at[0], at[1], 0);
        ASSERT_TRUE(pumpProgramUntil([] { return tool->selected == 1; }, 5000));
        ASSERT_TRUE(pumpProgramUntil([] { return isItemEnabled(meshCarvingState().panel, itemPickTools); }, 5000));
        ASSERT_TRUE(clickDialogItem(panel, itemPickTools));
        ASSERT_TRUE(pumpProgramUntil([] { return meshCarvingState().toolCount == 1; }, 5000));
        // The list holds the very mesh that was clicked, compared by pointer, and not one of the
        // cube's own surfaces.
        EXPECT_EQ(meshCarvingState().carvingSurfaces[0], tool);
        ASSERT_TRUE(isItemEnabled(panel, itemCarve));
        ASSERT_TRUE(clickDialogItem(panel, itemCarve));
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 2; }, 30000));
        pumpFor(50);
        saveScreenshot(mainFrameWindow, keepOutside ? "carve-cube-by-plane-keeping-tool" : "carve-cube-by-plane");
        EXPECT_TRUE(reports.notices().empty()) << reports.notices().front();
        // Counts how many halves each surface mesh bounds: 1 for the outer skin of a half, 2 for
        // the cut both halves share, and no entry for a piece of the tool that bounds neither.
        std::map<const SurfaceMesh*, int> uses;
        for (int32_t v = 0; v < 2; ++v) {
            const VolumeMesh* half = modelTables.volumeMeshTable[v];
            expectClosedVolume(half, 0.5, 1e-10);
            for (int16_t k = 0; k < half->surfaceCount; ++k) ++uses[half->surfaces[k]];
        }
        double shared = 0, loose = 0;
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
            const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
            const int count = uses.count(surface) ? uses[surface] : 0;
            // The skin is passed over, which leaves only pieces of the tool in the plane z = 0.5.
            // For those the area taken from x and y alone is the true one.
            if (count == 1) continue;
            double area = 0;
            for (int32_t e = 0; e < surface->elementCount; ++e) {
                const double* p = surface->elements[e]->nodes[0]->coordinates;
                const double* q = surface->elements[e]->nodes[1]->coordinates;
                const double* r = surface->elements[e]->nodes[2]->coordinates;
                area += std::fabs((q[0] - p[0]) * (r[1] - p[1]) - (r[0] - p[0]) * (q[1] - p[1])) / 2;
            }
            (count == 2 ? shared : loose) += area;
        }
        EXPECT_NEAR(shared, 1, 1e-12);
        // The tool measures 2 x 2 = 4 and the cube takes the unit square out of it, so 3 remain
        // when the outer pieces are kept and 0 when they are dropped.
        EXPECT_NEAR(loose, keepOutside ? 3 : 0, 1e-12);
        EXPECT_EQ(meshCarvingState().targetCount, 0);
        EXPECT_FALSE(isItemEnabled(panel, itemCarve));
    }
}

// The cube carved at once by the plane meshes x + z = 1 and x = z, square to each other and
// crossing inside it along x = z = 0.5, both picked by clicks (the second with Shift): four
// quarters of 1/4 each (1e-10), closed, sharing that line, of length 1 (1e-12).
TEST_F(MeshCarvingWindow, ACubeTakenWithTwoCrossingPlaneMeshesIsCarvedIntoFourQuarters) {
    build({0, 0, 0}, 1, 3);
    // The plane over x in [-0.5, 1.5] and y in [y0, y1], z = x (rising) or 1 - x, of 3 x 3
    // squares in two triangles each.
    auto slope = [](bool rising, double y0, double y1) {
        std::vector<Node*> grid;
        for (int j = 0; j <= 3; ++j)
            for (int i = 0; i <= 3; ++i) {
                // The node columns lie at x = -0.5, 1/6, 5/6 and 1.5, so neither sheet has nodes
                // on the common line x = 0.5; the carving has to create them there for both sheets
                // alike.
                const double x = -0.5 + 2.0 * i / 3;
                const double at[3] = {x, y0 + (y1 - y0) * j / 3, rising ? x : 1 - x};
                grid.push_back(addNodeAt(at));
            }
        std::vector<Node*> nodes;
        std::vector<int8_t> sizes;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                const size_t a = (size_t)(j * 4 + i);
                nodes.insert(nodes.end(), {grid[a], grid[a + 1], grid[a + 5], grid[a], grid[a + 5], grid[a + 4]});
                sizes.insert(sizes.end(), {3, 3});
            }
        return makeSurfaceMeshOfElements(nodes.data(), sizes.data(), (int32_t)sizes.size(), nullptr, nullptr, 0);
    };
    static SurfaceMesh* across;
    static SurfaceMesh* upright;
    // The sheets are given different ranges in y. Both pass the cube, but from -0.5 to -0.3 only
    // the first exists and from 1.3 to 1.5 only the second, which leaves each a strip that can be
    // clicked by itself.
    across = slope(false, -0.5, 1.3);
    upright = slope(true, -0.3, 1.5);
    ASSERT_TRUE(across && upright);
    ReportRecorder reports;
    ASSERT_TRUE(openPanel());
    WindowRef panel = meshCarvingState().panel;
    ASSERT_EQ(chosenMode(), carveVolumeBySurface);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    ASSERT_TRUE(pumpProgramUntil([] { return isItemEnabled(meshCarvingState().panel, itemPickTargets); }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, itemPickTargets));
    ASSERT_TRUE(pumpProgramUntil([] { return meshCarvingState().targetCount == 1; }, 5000));
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);
    // Each point lies on its own sheet and in its own strip: z = 1 - 1.2 = -0.2 at y = -0.4 for
    // the first, z = x = 1.2 at y = 1.4 for the second.
    const double onAcross[3] = {1.2, -0.4, -0.2}, onUpright[3] = {1.2, 1.4, 1.2};
    int32_t at[2];
    projectPointToWindow(onAcross, at);
    clickInView(at[0], at[1], 0);
    ASSERT_TRUE(pumpProgramUntil([] { return across->selected == 1; }, 5000));
    projectPointToWindow(onUpright, at);
    clickInView(at[0], at[1], simulatedShift);
    // Both flags are checked, because the second click has to add to the selection; had it
    // replaced the first, only one tool would be taken.
    ASSERT_TRUE(pumpProgramUntil([] { return upright->selected == 1 && across->selected == 1; }, 5000));
    ASSERT_TRUE(pumpProgramUntil([] { return isItemEnabled(meshCarvingState().panel, itemPickTools); }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, itemPickTools));
    ASSERT_TRUE(pumpProgramUntil([] { return meshCarvingState().toolCount == 2; }, 5000));
    ASSERT_TRUE(isItemEnabled(panel, itemCarve));
    ASSERT_TRUE(clickDialogItem(panel, itemCarve));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 4; }, 30000));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "carve-cube-by-two-crossing-planes");
    EXPECT_TRUE(reports.notices().empty()) << reports.notices().front();
    // For each triangle side, the number of quarters that have it on their surface. Pieces sharing
    // a cut share its nodes, so equal node pointers mean the same side.
    std::map<std::pair<const Node*, const Node*>, int> quartersOfSide;
    for (int32_t v = 0; v < 4; ++v) {
        const VolumeMesh* quarter = modelTables.volumeMeshTable[v];
        expectClosedVolume(quarter, 0.25, 1e-10);
        // Two triangles of one quarter meet at each side, so the sides are first gathered in a
        // set; each quarter then adds 1 to a side and not 2.
        std::set<std::pair<const Node*, const Node*>> sides;
        for (int16_t s = 0; s < quarter->surfaceCount; ++s)
            for (int32_t e = 0; e < quarter->surfaces[s]->elementCount; ++e)
                for (int k = 0; k < 3; ++k) {
                    const Node* a = quarter->surfaces[s]->elements[e]->nodes[k];
                    const Node* b = quarter->surfaces[s]->elements[e]->nodes[(k + 1) % 3];
                    // Neighbouring triangles may run along a side in opposite directions. Putting
                    // the smaller pointer first gives both the same key.
                    sides.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
                }
        for (const auto& side : sides) ++quartersOfSide[side];
    }
    double crossing = 0;
    for (const auto& [side, count] : quartersOfSide)
        if (count == 4) {
            EXPECT_NEAR(side.first->coordinates[0], 0.5, 1e-12);
            EXPECT_NEAR(side.first->coordinates[2], 0.5, 1e-12);
            // The line runs parallel to y, so the difference in y is the length of a side. Added
            // up from one face of the cube to the other, the sides must give 1, with no gap and no
            // overlap.
            crossing += std::fabs(side.second->coordinates[1] - side.first->coordinates[1]);
        }
    EXPECT_NEAR(crossing, 1, 1e-12);
    EXPECT_EQ(meshCarvingState().targetCount, 0);
}

// Mode 4 with a cylinder of radius 0.3 along z through the cube's middle, reaching past both
// faces, taken by Select All: the core and the rest, closed and adding up to 1 (1e-10), the
// core within pi 0.3^2.
TEST_F(MeshCarvingWindow, ACubeTakenWithACylinderIsCarvedIntoItsCoreAndTheRest) {
    build({0, 0, 0}, 1, 4);
    ReportRecorder reports;
    ASSERT_NO_FATAL_FAILURE(carveByACylinderFromThePanel("carve-cube-by-cylinder"));
    EXPECT_TRUE(reports.notices().empty()) << reports.notices().front();
    const double a = tetrahedraVolume(modelTables.volumeMeshTable[0]), b = tetrahedraVolume(modelTables.volumeMeshTable[1]);
    // The exact volumes are not known beforehand, since the cylinder is cut as flat facets. Each
    // piece is therefore checked against the volume of its own tetrahedra, and the sum is compared
    // with the cube separately.
    for (int32_t v = 0; v < 2; ++v) expectClosedVolume(modelTables.volumeMeshTable[v], v == 0 ? a : b, 1e-10);
    EXPECT_NEAR(a + b, 1, 1e-10);
    // A core with its corners on the cylinder lies inside it, so its volume stays below pi 0.3^2 *
    // 1, about 0.283; the 1e-12 only allows for rounding.
    EXPECT_LE(std::fmin(a, b), M_PI * 0.09 + 1e-12);
    EXPECT_FALSE(isItemEnabled(meshCarvingState().panel, itemCarve));
}

// The same cube made quadratic: both pieces quadratic, their corner volumes adding up to 1
// (1e-10), every mid-side node at the middle of its edge (1e-12).
TEST_F(MeshCarvingWindow, AQuadraticCubeTakenWithACylinderStaysQuadratic) {
    build({0, 0, 0}, 1, 4);
    // Has to come after build, as it converts the elements that exist at that moment, and before
    // the carving, which is to receive quadratic tetrahedra.
    makeAllElementsQuadratic();
    ReportRecorder reports;
    ASSERT_NO_FATAL_FAILURE(carveByACylinderFromThePanel("carve-quadratic-cube-by-cylinder"));
    EXPECT_TRUE(reports.notices().empty()) << reports.notices().front();
    // Each row names a mid-side node and the two corners it lies between. The corners of the
    // ten-node tetrahedron are nodes 0, 2, 4 and 9, so {7, 2, 9} says that node 7 halves the edge
    // from 2 to 9.
    static const int tetraMids[6][3] = {{1, 0, 2}, {3, 2, 4}, {5, 4, 0}, {6, 0, 9}, {7, 2, 9}, {8, 4, 9}};
    double total = 0, worst = 0;
    for (int32_t v = 0; v < 2; ++v) {
        const VolumeMesh* piece = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; e < piece->elementCount; ++e) {
            const Element* t = piece->elements[e];
            // Checked before the reads below, which go up to node 9 and would run past the nodes
            // of a linear tetrahedron.
            ASSERT_EQ(t->nodeCount, 10);
            const double *p = t->nodes[0]->coordinates, *q = t->nodes[2]->coordinates, *r = t->nodes[4]->coordinates,
                         *w = t->nodes[9]->coordinates;
            double u[3], x[3], y[3];
            for (int i = 0; i < 3; ++i) u[i] = q[i] - p[i], x[i] = r[i] - p[i], y[i] = w[i] - p[i];
            // One sixth of the triple product of the three edges leaving the first corner; edges
            // of length 1 along the axes give 1/6. The absolute value makes the orientation of the
            // tetrahedron irrelevant.
            total += std::fabs(u[0] * (x[1] * y[2] - x[2] * y[1]) - u[1] * (x[0] * y[2] - x[2] * y[0]) + u[2] * (x[0] * y[1] - x[1] * y[0])) / 6;
            for (const auto& m : tetraMids)
                for (int i = 0; i < 3; ++i)
                    worst = std::fmax(worst, std::fabs(t->nodes[m[0]]->coordinates[i] -
                                                       0.5 * (t->nodes[m[1]]->coordinates[i] + t->nodes[m[2]]->coordinates[i])));
        }
    }
    EXPECT_NEAR(total, 1, 1e-10);
    EXPECT_LE(worst, 1e-12);
}

// A quadratic cube carved by a quadratic plane mesh z = 0.5 (open), picked by a click:
// two quadratic halves of corner volume 1/2 each (1e-10), every mid-side node of theirs and
// of the tool's pieces at the middle of its edge (1e-12), the tool's pieces quadratic.
TEST_F(MeshCarvingWindow, AQuadraticCubeTakenWithAQuadraticPlaneMeshIsCarvedIntoQuadraticHalves) {
    build({0, 0, 0}, 1, 3);
    static SurfaceMesh* tool;
    tool = planeAcross();
    ASSERT_NE(tool, nullptr);
    // Run after both meshes exist, so that the cube and the tool are converted together; the next
    // line confirms it on the tool, whose triangles now have 6 nodes.
    makeAllElementsQuadratic();
    ASSERT_EQ(tool->elements[0]->nodeCount, 6);
    ReportRecorder reports;
    ASSERT_TRUE(openPanel());
    WindowRef panel = meshCarvingState().panel;
    EXPECT_EQ(chosenMode(), carveVolumeBySurface);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    ASSERT_TRUE(pumpProgramUntil([] { return isItemEnabled(meshCarvingState().panel, itemPickTargets); }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, itemPickTargets));
    ASSERT_TRUE(pumpProgramUntil([] { return meshCarvingState().targetCount == 1; }, 5000));
    double corner[3] = {1.35, 1.35, 0.5};
    int32_t at[2];
    projectPointToWindow(corner, at);
    clickInView(at[0], at[1], 0);
    ASSERT_TRUE(pumpProgramUntil([] { return tool->selected == 1; }, 5000));
    ASSERT_TRUE(pumpProgramUntil([] { return isItemEnabled(meshCarvingState().panel, itemPickTools); }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, itemPickTools));
    ASSERT_TRUE(pumpProgramUntil([] { return meshCarvingState().toolCount == 1; }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, itemCarve));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 2; }, 30000));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "carve-quadratic-cube-by-quadratic-plane");
    EXPECT_TRUE(reports.notices().empty()) << reports.notices().front();
    static const int tetraMids[6][3] = {{1, 0, 2}, {3, 2, 4}, {5, 4, 0}, {6, 0, 9}, {7, 2, 9}, {8, 4, 9}};
    static const int triangleMids[3][3] = {{1, 0, 2}, {3, 2, 4}, {5, 4, 0}};
    double worst = 0;
    // Takes the table and its number of rows as arguments, so the same check serves the six edges
    // of a tetrahedron and the three of a triangle, all feeding one worst value.
    auto atMiddle = [&worst](const Element* t, const int (*mids)[3], int count) {
        for (int m = 0; m < count; ++m)
            for (int i = 0; i < 3; ++i)
                worst = std::fmax(worst, std::fabs(t->nodes[mids[m][0]]->coordinates[i] -
                                                   0.5 * (t->nodes[mids[m][1]]->coordinates[i] + t->nodes[mids[m][2]]->coordinates[i])));
    };
    for (int32_t v = 0; v < 2; ++v) {
        const VolumeMesh* piece = modelTables.volumeMeshTable[v];
        double volume = 0;
        for (int32_t e = 0; e < piece->elementCount; ++e) {
            const Element* t = piece->elements[e];
            ASSERT_EQ(t->nodeCount, 10);
            const double *p = t->nodes[0]->coordinates, *q = t->nodes[2]->coordinates, *r = t->nodes[4]->coordinates,
                         *w = t->nodes[9]->coordinates;
            double u[3], x[3], y[3];
            for (int i = 0; i < 3; ++i) u[i] = q[i] - p[i], x[i] = r[i] - p[i], y[i] = w[i] - p[i];
            volume += std::fabs(u[0] * (x[1] * y[2] - x[2] * y[1]) - u[1] * (x[0] * y[2] - x[2] * y[0]) + u[2] * (x[0] * y[1] - x[1] * y[0])) / 6;
            atMiddle(t, tetraMids, 6);
        }
        // Checked for each half by itself, unlike a sum over both, which would also be right for a
        // cut at the wrong height.
        EXPECT_NEAR(volume, 0.5, 1e-10);
    }
    // Covers every surface mesh left in the model: the skins of the halves, the cut between them
    // and any piece of the tool. The node count is asserted first because the check reads up to
    // node 5.
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
        for (int32_t e = 0; e < modelTables.surfaceMeshTable[m]->elementCount; ++e) {
            const Element* t = modelTables.surfaceMeshTable[m]->elements[e];
            ASSERT_EQ(t->nodeCount, 6);
            atMiddle(t, triangleMids, 3);
        }
    EXPECT_LE(worst, 1e-12);
}

TEST_F(MeshCarvingWindow, AHundredAndFirstTargetIsRefusedWithTheNotice) {
    // Unit squares starting at x = 0, 2, 4 and so on up to 200, each with a gap of 1 to the next,
    // so they stay 101 separate meshes: one more than the limit.
    for (int k = 0; k < 101; ++k) plate(2.0 * k, 1, 1);
    ReportRecorder reports;
    ASSERT_TRUE(openPanel());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    ASSERT_TRUE(pumpProgramUntil([] { return isItemEnabled(meshCarvingState().panel, itemPickTargets); }, 5000));
    ASSERT_TRUE(clickDialogItem(meshCarvingState().panel, itemPickTargets));
    // The waiting lambda captures nothing, so it reaches the local recorder through this static
    // pointer. The pointer is valid only while this test's recorder lives and is set again on each
    // run.
    static ReportRecorder* seen;
    seen = &reports;
    ASSERT_TRUE(pumpProgramUntil([] { return !seen->notices().empty(); }, 5000));
    EXPECT_EQ(reports.notices().front(), "The number of carving objects exceeds the allowable limit 100.");
    // The selection is refused as a whole: the first 100 plates are not taken either.
    EXPECT_EQ(meshCarvingState().targetCount, 0);
    // With no target taken, the panel keeps asking for surface meshes and does not move on to the
    // curves.
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);
}

}  // namespace
