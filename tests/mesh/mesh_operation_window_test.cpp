// Mesh > "Operate Volume Mesh" in the running program: "Operate" stays grey until A and B
// are picked by clicks in the view and taken with their buttons, A then showing in pink and B
// in light green; "More Options" edits the
// cut's options, Cancel putting them back; "A and B" of two unit cubes offset by (0.5, 0.25, 0.25) leaves one
// volume of 0.5 x 0.75 x 0.75; with faces in common (offset (0.5, 0, 0)) each operation gives
// one closed volume of 1.5, 0.5 and 0.5.
#include <gtest/gtest.h>

#include "geometry/curve_intersection.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "mesh/mesh_operation.h"
#include "mesh/mesh_refinement.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "bench/icosphere.h"
#include "session/selection_state.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "graphics/views/views.h"
#include "tests/graphics/view_fixture.h"
#include "tests/mesh/mesh_panel_input.h"
#include "tests/mesh/tetra_cube.h"
#include "tests/support/report_recorder.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <array>
#include <set>
#include <map>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Drives the volume mesh operation panel as a user would: each test builds two operands, redraws
// the view, opens the panel from the menu, picks A and then B by clicks, chooses an operation
// where needed and starts it. The fixture supplies the model view, the clicks at model points and
// the clean-up. Every step waits by pumping the program until shared state such as
// meshOperationState() or modelTables shows the effect, since a click is only handled while events
// are pumped. The meshes must be drawn before the first pick, and the result is read from the
// first entry of the volume mesh table.
class MeshOperationWindow : public NewModelView, protected TetraBox {
protected:
    void SetUp() override {
        NewModelView::SetUp();
        // A fatal failure or skip in the base set-up does not stop this function by itself, so it
        // returns before touching settings that presume a ready model.
        if (HasFatalFailure() || IsSkipped()) return;
        analysisSettings.modelClass = modelVolume;
    }
    // The running command is left first, while the view still exists; the remeshing regions are
    // released next, every slot whether or not the test used it, and the base class goes last.
    void TearDown() override {
        leaveCurrentCommand(commandNone);
        for (int i = 0; i < maxRemeshRegions; ++i) releaseRemeshRegion(&remeshingRun().remeshRegions[i]);
        NewModelView::TearDown();
    }
    // The view's pixels of the colour.
    static int32_t pixelsOf(uint32_t colour, const char* name) {
        const std::vector<uint32_t> pixels = windowColours(currentViewWindow, name);
        // Counts exact matches only, so a pixel blended with a neighbouring colour does not count.
        // The tests therefore compare with a modest threshold or with zero, not with an expected
        // area.
        return (int32_t)std::count(pixels.begin(), pixels.end(), colour);
    }
    // The model point is projected with the current view, so the view must be fitted before this
    // is called. The click lands on whatever is drawn at that pixel, so callers choose points that
    // the other operand does not cover.
    static void clickAt(double x, double y, double z) {
        double p[3] = {x, y, z};
        int32_t w[2];
        projectPointToWindow(p, w);
        clickInView(w[0], w[1]);
        pumpFor(60);
    }
};

TEST_F(MeshOperationWindow, AAndBOfTwoPickedCubesLeavesTheirOverlap) {
    // Static, so that the captureless lambdas given to pumpProgramUntil can read them. They are
    // assigned in separate statements because a static initialiser would run only once per
    // process.
    static VolumeMesh* a;
    static VolumeMesh* b;
    a = build({0, 0, 0}, 1, 5);
    // B spans 0.5 to 1.5 in x and 0.25 to 1.25 in y and z, so it shares 0.5 x 0.75 x 0.75 =
    // 0.28125 with A and no face of one lies in a face of the other.
    b = build({0.5, 0.25, 0.25}, 1, 3);
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(50);
    ReportRecorder reports;

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", "Operate Volume Mesh"));
    ASSERT_TRUE(pumpProgramUntil([] { return meshOperationState().panel != nullptr; }, 5000));
    WindowRef panel = meshOperationState().panel;
    // Opening the panel must also switch the view's tool to picking volume meshes; the clicks in
    // the view further down select nothing useful without it.
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectVolumeMesh);
    EXPECT_FALSE(isItemEnabled(panel, 1));
    EXPECT_FALSE(isItemEnabled(panel, 2));
    // Item 5 is the "A or B" choice, the one set when the panel opens.
    EXPECT_TRUE(isCheckBoxChecked(panel, 5));
    EXPECT_TRUE(isCheckBoxChecked(panel, 8));
    saveScreenshot(panel, "mesh-operation-panel");
    // The pictures: the parts the three operations keep, the union 7, the overlap 1 and A
    // without B 3 of the unit squares; the splitting choices draw more boundary inside the
    // union from "None" to "A" and from "B" to "A and B".
    {
        int32_t width = 0;
        const std::vector<uint32_t> operations = dialogItemColours(panel, 12, "mesh-operation-picture-operations", &width);
        // The width is the divisor in the column arithmetic below, so an empty picture has to end
        // the test here.
        ASSERT_GT(width, 0);
        // Pixels of the fill colour, counted per third of the picture. The pixels run row by row,
        // so i % width is the column: in a picture 300 wide, column 250 falls in third 250 * 3 /
        // 300 = 2.
        int32_t filled[3] = {0, 0, 0};
        for (size_t i = 0; i < operations.size(); ++i)
            if (operations[i] == 0xB4B4FF) ++filled[std::min<int32_t>(2, (int32_t)(i % (size_t)width) * 3 / width)];
        // The union's count divides the two others.
        ASSERT_GT(filled[0], 0);
        // Two 2 x 2 squares sharing one unit square cover 4 + 4 - 1 = 7. Ratios are compared, not
        // pixel counts, so the check holds at any picture size; the 0.05 leaves room for outlines
        // drawn over the fill.
        EXPECT_NEAR((double)filled[1] / filled[0], 1.0 / 7, 0.05) << filled[0] << " " << filled[1] << " " << filled[2];
        EXPECT_NEAR((double)filled[2] / filled[0], 3.0 / 7, 0.05) << filled[0] << " " << filled[1] << " " << filled[2];
        for (auto [item, name] : {std::pair<int16_t, const char*>{13, "mesh-operation-picture-none-a"}, {14, "mesh-operation-picture-b-both"}}) {
            const std::vector<uint32_t> pixels = dialogItemColours(panel, item, name, &width);
            ASSERT_GT(width, 0);
            // Black pixels in the left and right half, each half showing one splitting choice.
            // With a width of 200, column 150 goes to half 150 * 2 / 200 = 1.
            int32_t dark[2] = {0, 0};
            for (size_t i = 0; i < pixels.size(); ++i)
                if (pixels[i] == 0) ++dark[(int32_t)(i % (size_t)width) * 2 / width];
            EXPECT_GT(dark[1], dark[0]) << name;
        }
    }

    // A where B does not cover it in the top view, then B likewise.
    clickAt(0.2, 0.1, 1);
    // The click at (0.2, 0.1) is left of x = 0.5, where B begins, so only A can be hit.
    ASSERT_TRUE(pumpProgramUntil([] { return a->selected == 1; }, 5000));
    // The button is enabled by the program some time after the selection changes, so the test
    // waits for it; a click on a grey button would be lost. The lambda asks the state for the
    // panel because it cannot capture the local variable.
    ASSERT_TRUE(pumpProgramUntil([] { return isItemEnabled(meshOperationState().panel, 2); }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, 2));
    ASSERT_TRUE(pumpProgramUntil([] { return meshOperationState().operandA == a; }, 5000));
    // One operand is not enough to operate.
    EXPECT_FALSE(isItemEnabled(panel, 1));
    // A shows in pink, nothing yet in light green.
    pumpFor(50);
    EXPECT_GT(pixelsOf(stockPenColor(penPink1), "mesh-operation-a-picked"), 100);
    EXPECT_EQ(pixelsOf(stockPenColor(penLightGreen1), "mesh-operation-a-picked"), 0);
    // Beyond x = 1 and y = 1, where A ends, and on B's top at z = 0.25 + 1.
    clickAt(1.4, 1.2, 1.25);
    ASSERT_TRUE(pumpProgramUntil([] { return b->selected == 1; }, 5000));
    ASSERT_TRUE(pumpProgramUntil([] { return isItemEnabled(meshOperationState().panel, 3); }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, 3));
    ASSERT_TRUE(pumpProgramUntil([] { return meshOperationState().operandB == b; }, 5000));
    EXPECT_TRUE(isItemEnabled(panel, 1));
    pumpFor(50);
    EXPECT_GT(pixelsOf(stockPenColor(penPink1), "mesh-operation-b-picked"), 100);
    EXPECT_GT(pixelsOf(stockPenColor(penLightGreen1), "mesh-operation-b-picked"), 100);

    // "More Options" answered by the test: a density typed and the bend box ticked, then
    // Cancel puts both back; typed again and O.K. keeps the density.
    static int16_t button;
    static int32_t opened;
    // The counter is static for the observer's sake and keeps its value between runs in one
    // process, so it is reset here.
    opened = 0;
    // Dialogs with other numbers are left alone. The click on the check box toggles it, and the
    // last click ends the dialog with whichever button the test has set: 2 for Cancel, 1 for O.K.
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 556) return;
        ++opened;
        typeIntoDialogItem(dialog, 4, "3.5");
        clickDialogItem(dialog, 5);
        clickDialogItem(dialog, button);
    });
    // Kept for two uses: to compare with after Cancel, and to put back after O.K.
    const double density = IntersectionSettings.meshDensityFactor;
    const uint8_t bends = IntersectionSettings.sharpBendAware;
    button = 2;
    ASSERT_TRUE(clickDialogItem(panel, 4));
    ASSERT_TRUE(pumpProgramUntil([] { return opened == 1; }, 5000));
    // The counter rises before the observer types and clicks, so the dialog may still be open when
    // the wait ends; this gives it time to close and the settings time to settle.
    pumpFor(50);
    EXPECT_EQ(IntersectionSettings.meshDensityFactor, density);
    EXPECT_EQ(IntersectionSettings.sharpBendAware, bends);
    button = 1;
    ASSERT_TRUE(clickDialogItem(panel, 4));
    ASSERT_TRUE(pumpProgramUntil([] { return opened == 2; }, 5000));
    pumpFor(50);
    setModalDialogObserver(nullptr);
    // An exact comparison is sound here because 3.5 has an exact binary form.
    EXPECT_EQ(IntersectionSettings.meshDensityFactor, 3.5);
    EXPECT_NE(IntersectionSettings.sharpBendAware, bends);
    // These settings are global: left changed, they would govern the cut made below and any test
    // that runs later in the same process.
    IntersectionSettings.meshDensityFactor = density;
    IntersectionSettings.sharpBendAware = bends;
    ASSERT_TRUE(clickDialogItem(panel, 6));
    ASSERT_TRUE(pumpProgramUntil([] { return meshOperationState().booleanOperation == operationAAndB; }, 5000));
    saveScreenshot(mainFrameWindow, "mesh-operation-picked");
    ASSERT_TRUE(clickDialogItem(panel, 1));
    // The operation is over when both hold: the panel has let go of A, and the two operands have
    // given way to a single mesh. The count is 2 until then.
    ASSERT_TRUE(pumpProgramUntil([] { return meshOperationState().operandA == nullptr && modelTables.volumeMeshCount == 1; },
                                 20000));
    pumpFor(80);
    saveScreenshot(mainFrameWindow, "mesh-operation-a-and-b");
    // The message is evaluated only when the expectation fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(reports.notices().empty()) << reports.notices().front();
    const VolumeMesh* result = modelTables.volumeMeshTable[0];
    expectClosedVolume(result, 0.5 * 0.75 * 0.75, 1e-10);
    // With the operands used up, the panel is back to the state in which it opened.
    EXPECT_FALSE(isItemEnabled(panel, 1));
}

// Quadratic cubes, B offset by (0.5, 0.25, 0.25), picked by clicks: "A and not B" gives one
// volume of 1 - 0.5 x 0.75 x 0.75 by its corners, every tetrahedron of ten nodes with each
// mid-side node at the middle of its edge.
TEST_F(MeshOperationWindow, ANotBOfTwoQuadraticCubesStaysQuadratic) {
    static VolumeMesh* a;
    static VolumeMesh* b;
    a = build({0, 0, 0}, 1, 5);
    b = build({0.5, 0.25, 0.25}, 1, 3);
    // Converted after both cubes exist, so that both operands are quadratic, and before the redraw
    // and the picks.
    makeAllElementsQuadratic();
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(50);
    ReportRecorder reports;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", "Operate Volume Mesh"));
    ASSERT_TRUE(pumpProgramUntil([] { return meshOperationState().panel != nullptr; }, 5000));
    WindowRef panel = meshOperationState().panel;
    clickAt(0.2, 0.1, 1);
    ASSERT_TRUE(pumpProgramUntil([] { return a->selected == 1 && isItemEnabled(meshOperationState().panel, 2); }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, 2));
    ASSERT_TRUE(pumpProgramUntil([] { return meshOperationState().operandA == a; }, 5000));
    // x = 1.1 is past A's end at 1, so the click can only meet B, whose top lies a little higher
    // at 1.25.
    clickAt(1.1, 0.5, 1);
    ASSERT_TRUE(pumpProgramUntil([] { return b->selected == 1 && isItemEnabled(meshOperationState().panel, 3); }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, 3));
    ASSERT_TRUE(pumpProgramUntil([] { return meshOperationState().operandB == b; }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, 7));
    ASSERT_TRUE(pumpProgramUntil([] { return meshOperationState().booleanOperation == operationANotB; }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return meshOperationState().operandA == nullptr && modelTables.volumeMeshCount == 1; },
                                 20000));
    pumpFor(80);
    saveScreenshot(mainFrameWindow, "mesh-operation-quadratic-a-not-b");
    EXPECT_TRUE(reports.notices().empty()) << reports.notices().front();
    const VolumeMesh* v = modelTables.volumeMeshTable[0];
    // Each row is a mid-side node followed by the two corners of its edge. The corners of a
    // ten-node tetrahedron are nodes 0, 2, 4 and 9 here.
    static const int mids[6][3] = {{1, 0, 2}, {3, 2, 4}, {5, 4, 0}, {6, 0, 9}, {7, 2, 9}, {8, 4, 9}};
    double sum = 0, worst = 0;
    for (int32_t e = 0; e < v->elementCount; ++e) {
        const Element* t = v->elements[e];
        ASSERT_EQ(t->nodeCount, 10);
        const double *p = t->nodes[0]->coordinates, *q = t->nodes[2]->coordinates, *r = t->nodes[4]->coordinates, *s = t->nodes[9]->coordinates;
        double u[3], w[3], x[3];
        for (int i = 0; i < 3; ++i) u[i] = q[i] - p[i], w[i] = r[i] - p[i], x[i] = s[i] - p[i];
        // A sixth of the determinant of the three edges leaving corner 0. For edges of length 1
        // along the axes it is 1 / 6. The absolute value makes the sum independent of the corner
        // order, so an inverted element adds to the volume and cannot cancel another.
        sum += std::fabs(u[0] * (w[1] * x[2] - w[2] * x[1]) - u[1] * (w[0] * x[2] - w[2] * x[0]) + u[2] * (w[0] * x[1] - w[1] * x[0])) / 6;
        for (const auto& m : mids)
            for (int i = 0; i < 3; ++i)
                worst = std::fmax(worst, std::fabs(t->nodes[m[0]]->coordinates[i] -
                                                   0.5 * (t->nodes[m[1]]->coordinates[i] + t->nodes[m[2]]->coordinates[i])));
    }
    // 1 - 0.28125 = 0.71875. Corners alone give the true volume only while all edges are straight,
    // which the next check confirms.
    EXPECT_NEAR(sum, 1 - 0.5 * 0.75 * 0.75, 1e-10);
    EXPECT_LE(worst, 1e-12);
}

// Two quadratic unit spheres crossing (B's centre at (0.5, 0.4, 0.3)), their boundary
// mid-side nodes put on the spheres, picked by clicks: "A or B" gives one closed volume
// of ten-node tetrahedra whose boundary sides each bound two triangles, once each way. Its
// boundary's mid-side nodes on edges of one sphere (a corner on it) lie on that sphere to
// 1e-9, the operand's own and those made anew (the sphere is the one quadric through the
// operand's boundary nodes), where their straight middles miss it.
TEST_F(MeshOperationWindow, AOrBOfTwoQuadraticSpheresKeepsItsMidSideNodesOnTheSpheres) {
    // The centres are sqrt(0.25 + 0.16 + 0.09), about 0.707, apart, less than the sum of the
    // radii, so the spheres cross.
    static const std::array<double, 3> centres[2] = {{0, 0, 0}, {0.5, 0.4, 0.3}};
    static VolumeMesh* operands[2];
    // Boundary mid-side nodes of the operands, by address. After the operation, a node of the
    // result found in this set was carried over and any other was created by the cut.
    std::set<const Node*> own;
    for (int o = 0; o < 2; ++o) {
        const SphereFacets unit = unitIcosphere(2);
        std::vector<Node*> nodes;
        for (const auto& x : unit.points) nodes.push_back(point(x[0] + centres[o][0], x[1] + centres[o][1], x[2] + centres[o][2]));
        std::vector<Element*> triangles;
        for (const auto& t : unit.triangles) triangles.push_back(triangle(nodes[(size_t)t[0]], nodes[(size_t)t[1]], nodes[(size_t)t[2]]));
        SurfaceMesh* surface = triangulatedSurface(triangles);
        ensurePickedSurfaceListCapacity(0);
        selectionState.pickedSurfaceList[0] = surface;
        selectionState.pickedSurfaceCount = 1;
        sizeVariation = mediumElementSize;
        // The new mesh is appended, so the old count is its index; the assertions make sure
        // exactly one was added before it is read.
        const int32_t before = modelTables.volumeMeshCount;
        ASSERT_EQ(meshVolumeWithGenerator(), 1);
        ASSERT_EQ(modelTables.volumeMeshCount, before + 1);
        operands[o] = modelTables.volumeMeshTable[before];
    }
    // The last sphere's surface would otherwise stay in the pick list while the meshes are
    // operated on.
    selectionState.pickedSurfaceCount = 0;
    makeAllElementsQuadratic();
    // Distance of a point from the unit sphere o, inside or outside. The middle of (1, 0, 0) and
    // (0, 1, 0) is 0.7071 from the first centre, so it gives about 0.293.
    auto offSphere = [](const double* x, int o) {
        double r = 0;
        for (int i = 0; i < 3; ++i) r += (x[i] - centres[o][i]) * (x[i] - centres[o][i]);
        return std::fabs(std::sqrt(r) - 1);
    };
    // Conversion to quadratic is followed by moving each boundary mid-side node along its radius
    // onto its sphere, which makes the operands' boundaries curved.
    for (int o = 0; o < 2; ++o)
        for (int16_t s = 0; s < operands[o]->surfaceCount; ++s)
            for (int32_t e = 0; e < operands[o]->surfaces[s]->elementCount; ++e) {
                Element* t = operands[o]->surfaces[s]->elements[e];
                ASSERT_EQ(t->nodeCount, 6);
                for (int k : {1, 3, 5}) {
                    Node* mid = t->nodes[k];
                    // Neighbouring triangles share the node of their common edge; the set lets it
                    // be moved once only, and records it as an operand's own.
                    if (!own.insert(mid).second) continue;
                    double r = 0;
                    for (int i = 0; i < 3; ++i) r += (mid->coordinates[i] - centres[o][i]) * (mid->coordinates[i] - centres[o][i]);
                    // r is the squared distance taken before the node moves. An offset of (0.5,
                    // 0.5, 0) has r = 0.5 and becomes (0.7071, 0.7071, 0).
                    for (int i = 0; i < 3; ++i) mid->coordinates[i] = centres[o][i] + (mid->coordinates[i] - centres[o][i]) / std::sqrt(r);
                }
            }
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(50);
    ReportRecorder reports;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", "Operate Volume Mesh"));
    ASSERT_TRUE(pumpProgramUntil([] { return meshOperationState().panel != nullptr; }, 5000));
    WindowRef panel = meshOperationState().panel;
    EXPECT_FALSE(isItemEnabled(panel, 1));
    // Points of each sphere's top that the other does not cover in the view.
    clickAt(-0.9, -0.2, std::sqrt(1 - 0.81 - 0.04));
    // Seen from above, the point clicked on A is about 1.52 from B's centre, outside B's outline
    // of radius 1.
    ASSERT_TRUE(pumpProgramUntil([] { return operands[0]->selected == 1 && isItemEnabled(meshOperationState().panel, 2); }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, 2));
    ASSERT_TRUE(pumpProgramUntil([] { return meshOperationState().operandA == operands[0]; }, 5000));
    EXPECT_FALSE(isItemEnabled(panel, 1));
    // Offset (0.1, 0.9) from B's centre, with the height solved from the sphere's equation. In
    // plan it is about 1.43 from A's centre, clear of A.
    clickAt(0.6, 1.3, 0.3 + std::sqrt(1 - 0.01 - 0.81));
    ASSERT_TRUE(pumpProgramUntil([] { return operands[1]->selected == 1 && isItemEnabled(meshOperationState().panel, 3); }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, 3));
    ASSERT_TRUE(pumpProgramUntil([] { return meshOperationState().operandB == operands[1]; }, 5000));
    ASSERT_TRUE(isItemEnabled(panel, 1));
    // No radio button is clicked in this test, so it relies on the panel's opening choice.
    ASSERT_EQ(meshOperationState().booleanOperation, operationAOrB);
    ASSERT_TRUE(clickDialogItem(panel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return meshOperationState().operandA == nullptr && modelTables.volumeMeshCount == 1; },
                                 20000));
    pumpFor(80);
    saveScreenshot(mainFrameWindow, "mesh-operation-quadratic-spheres-a-or-b");
    EXPECT_TRUE(reports.notices().empty()) << reports.notices().front();
    const VolumeMesh* v = modelTables.volumeMeshTable[0];
    for (int32_t e = 0; e < v->elementCount; ++e) ASSERT_EQ(v->elements[e]->nodeCount, 10);
    // How often each directed corner-to-corner side occurs over all surfaces of the result.
    std::map<std::pair<const Node*, const Node*>, int> sides;
    int ownOn = 0, madeAnew = 0;
    double worstOwn = 0, worstNew = 0, worstMiddle = 0;
    std::set<const Node*> seen;
    static const int mids[3][3] = {{1, 0, 2}, {3, 2, 4}, {5, 4, 0}};
    for (int16_t s = 0; s < v->surfaceCount; ++s)
        for (int32_t e = 0; e < v->surfaces[s]->elementCount; ++e) {
            const Element* t = v->surfaces[s]->elements[e];
            ASSERT_EQ(t->nodeCount, 6);
            // Corners sit at the even places, so k = 0, 1, 2 gives sides 0 to 2, 2 to 4 and 4 back
            // to 0.
            for (int k = 0; k < 3; ++k) ++sides[{t->nodes[2 * k], t->nodes[(2 * k + 2) % 6]}];
            for (const auto& m : mids) {
                const Node* mid = t->nodes[m[0]];
                // The sphere both corners lie on (the first, for an edge along the cut line).
                int o = -1;
                // Counting down lets sphere 0 overwrite sphere 1 when both fit; o stays -1 when
                // the two corners share no sphere.
                for (int c = 1; c >= 0; --c)
                    if (offSphere(t->nodes[m[1]]->coordinates, c) <= 1e-9 && offSphere(t->nodes[m[2]]->coordinates, c) <= 1e-9) o = c;
                // The edge is met from both its triangles but judged once. A node is marked as
                // seen only if a sphere was found for it.
                if (o < 0 || !seen.insert(mid).second) continue;
                if (own.count(mid)) {
                    ++ownOn, worstOwn = std::fmax(worstOwn, offSphere(mid->coordinates, o));
                    continue;
                }
                // Where a straight-sided cut would have put the node, kept to show how far that is
                // from the sphere.
                double middle[3];
                for (int i = 0; i < 3; ++i) middle[i] = 0.5 * (t->nodes[m[1]]->coordinates[i] + t->nodes[m[2]]->coordinates[i]);
                ++madeAnew, worstNew = std::fmax(worstNew, offSphere(mid->coordinates, o));
                worstMiddle = std::fmax(worstMiddle, offSphere(middle, o));
            }
        }
    int unpaired = 0;
    // A side is good when it occurs once and its reverse occurs once, which is what a closed,
    // consistently turned boundary requires. The test for the reverse comes before at(), which
    // would throw on a missing key.
    for (const auto& [side, count] : sides) unpaired += count != 1 || !sides.count({side.second, side.first}) || sides.at({side.second, side.first}) != 1;
    EXPECT_EQ(unpaired, 0);
    // Both groups must have members; with none, the worst distance would stay 0 and pass without
    // testing anything.
    EXPECT_GT(ownOn, 0);
    EXPECT_GT(madeAnew, 0);
    EXPECT_LE(worstOwn, 1e-9);
    EXPECT_LE(worstNew, 1e-9);
    // Shows that the 1e-9 limit means something: at least one new node would miss its sphere by
    // more than 1e-4 if left at the straight middle.
    EXPECT_GT(worstMiddle, 1e-4);
}

// Cubes with faces in common, B offset by (0.5, 0, 0): each operation picked by its radio
// button gives one closed volume of 1.5, 0.5 and 0.5.
struct FacesInCommonCase {
    // Ends up in the test's name and in the screenshot's, so it must be unique and made of
    // letters, digits or underscores.
    const char* name;
    // The panel item to click, and the operation the panel must then report.
    int16_t radio, operation;
    double volume;
};
// GoogleTest finds this by argument-dependent lookup and shows the case's name instead of its raw
// bytes.
void PrintTo(const FacesInCommonCase& c, std::ostream* out) { *out << c.name; }
// Adding the parameter interface to the existing fixture lets plain and parameterised tests share
// the same set-up and helpers.
class MeshOperationOnFacesInCommon : public MeshOperationWindow, public testing::WithParamInterface<FacesInCommonCase> {};

TEST_P(MeshOperationOnFacesInCommon, GivesOneClosedVolume) {
    static VolumeMesh* a;
    static VolumeMesh* b;
    a = build({0, 0, 0}, 1, 5);
    // Shifted in x only, so the sides at y = 0, y = 1, z = 0 and z = 1 of both cubes lie in the
    // same planes and overlap for x from 0.5 to 1.
    b = build({0.5, 0, 0}, 1, 3);
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(50);
    ReportRecorder reports;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", "Operate Volume Mesh"));
    ASSERT_TRUE(pumpProgramUntil([] { return meshOperationState().panel != nullptr; }, 5000));
    WindowRef panel = meshOperationState().panel;
    clickAt(0.2, 0.1, 1);
    ASSERT_TRUE(pumpProgramUntil([] { return a->selected == 1 && isItemEnabled(meshOperationState().panel, 2); }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, 2));
    ASSERT_TRUE(pumpProgramUntil([] { return meshOperationState().operandA == a; }, 5000));
    // B where A does not cover it, clear of the panel at the view's right.
    clickAt(1.1, 0.5, 1);
    ASSERT_TRUE(pumpProgramUntil([] { return b->selected == 1 && isItemEnabled(meshOperationState().panel, 3); }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, 3));
    ASSERT_TRUE(pumpProgramUntil([] { return meshOperationState().operandB == b; }, 5000));
    static int16_t wanted;
    // Assigned apart from the declaration: as an initialiser it would keep the first case's
    // operation for the cases that follow.
    wanted = GetParam().operation;
    ASSERT_TRUE(clickDialogItem(panel, GetParam().radio));
    ASSERT_TRUE(pumpProgramUntil([] { return meshOperationState().booleanOperation == wanted; }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return meshOperationState().operandA == nullptr && modelTables.volumeMeshCount == 1; },
                                 20000));
    pumpFor(80);
    // The joined string lives until the end of the full expression, so the pointer stays valid
    // during the call.
    saveScreenshot(mainFrameWindow, (std::string("mesh-operation-faces-in-common-") + GetParam().name).c_str());
    EXPECT_TRUE(reports.notices().empty()) << reports.notices().front();
    expectClosedVolume(modelTables.volumeMeshTable[0], GetParam().volume, 1e-10);
}

// The cubes cover x from 0 to 1.5, share 0.5 to 1 and leave A 0 to 0.5, each with a unit
// cross-section, hence 1.5, 0.5 and 0.5. The last two volumes are equal, so the wait on the chosen
// operation is what tells those cases apart.
INSTANTIATE_TEST_SUITE_P(MeshOperationWindow, MeshOperationOnFacesInCommon,
                         testing::Values(FacesInCommonCase{"AOrB", 5, operationAOrB, 1.5},
                                         FacesInCommonCase{"AAndB", 6, operationAAndB, 0.5},
                                         FacesInCommonCase{"ANotB", 7, operationANotB, 0.5}),
                         [](const testing::TestParamInfo<FacesInCommonCase>& info) { return std::string(info.param.name); });

}  // namespace
