// The mapped-region panels in the running program: a cantilever's two long edges picked
// in the view, meshed from Mesh > "2 Edges" with Quad 8, undone and generated again, then
// solved from the Solve menu against the beam with shear; and the refusals of the panels.
#include <gtest/gtest.h>

#include "analysis/solvers/solver_status.h"
#include "attributes/records/embedded_bars.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/work_lists.h"
#include "platform/dialog_templates.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "model/model_file_commands.h"
#include "platform/dialog_items.h"
#include "platform/menus.h"
#include "session/command_codes.h"
#include "session/tool_state.h"
#include "platform/modeless_dialogs.h"
#include "shell/dialog_procedures.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "shell/view_menu.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/mesh/mapped_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/running_frame.h"
#include "tests/mesh/mesh_panel_input.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"
#include "tests/support/x11_windows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr double E = 2.0e5, nu = 0.3, L = 10.0, h = 1.0, P = 10.0;

class CantileverEdges : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        ElementOrder = 1;
        setDivisionDefaults();
        initMeshPanelSettings();
        identifyExistingNodes = 0;
        useKind(elementPlaneStress);
        set = material(0, E, nu, 1.0);
        currentPropertySet = set;
        lower = mapped_test::divided(mapped_test::line({0, -h / 2}, {L, -h / 2}), 20);
        upper = mapped_test::divided(mapped_test::line({0, h / 2}, {L, h / 2}), 20);
    }
    void TearDown() override {
        ElementOrder = 1;
        SolvedModel::TearDown();
    }
    PropertySet* set = nullptr;
    Curve* lower = nullptr;
    Curve* upper = nullptr;
};

class MeshPanels : public InRunningFrame<CantileverEdges> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<CantileverEdges>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
        if (HasFatalFailure()) return;
        redrawGraphicView(0, true, true);
        pumpFor(50);
    }
    void TearDown() override {
        InRunningFrame<CantileverEdges>::TearDown();
        openGlOn = 1;
    }
    static PixelPoint pixelOf(double x, double y) {
        double p[3] = {x, y, 0};
        int32_t w[2];
        projectPointToWindow(p, w);
        return PixelPoint{w[0], w[1]};
    }
    static void clickCurve(const Curve* c, bool add) {
        double x = (c->controlPoints[0][0] + c->controlPoints[1][0]) / 2 + 0.13;
        double y = (c->controlPoints[0][1] + c->controlPoints[1][1]) / 2;
        PixelPoint p = pixelOf(x, y);
        clickInView(p.x, p.y, add ? (uint32_t)simulatedShift : 0u);
        pumpFor(60);
    }
};

TEST_F(MeshPanels, TwoEdgeQuad8CantileverIsUndoneRegeneratedAndSolvedAsABeamWithShear) {
    ReportRecorder reports;
    reports.answerQuestions(true);
    WindowRef panel = openPanel("2 Edges");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], meshTwoEdgeSurface);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    EXPECT_FALSE(isItemEnabled(panel, 1));   // nothing picked yet

    clickCurve(lower, false);
    clickCurve(upper, true);
    ASSERT_EQ(lower->selected, 1);
    ASSERT_EQ(upper->selected, 1);
    EXPECT_TRUE(isItemEnabled(panel, 1));

    ASSERT_TRUE(clickDialogItem(panel, 5));   // Quad 8
    pumpFor(30);
    EXPECT_EQ(meshPanelSettings.twoEdgeShape, shapeQuad8);
    EXPECT_FALSE(isItemEnabled(panel, 6));    // no triangle arrangement for quadrilaterals
    typeInto(panel, 10, "5");
    ASSERT_TRUE(clickDialogItem(panel, 1));
    pumpFor(50);
    ASSERT_EQ(reports.notices().size(), 1u);
    EXPECT_EQ(reports.notices()[0], "Odd division is not allowed for this element type!");
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);

    // A count past the division table (65540 once became 4 through a 16-bit cast), none, or
    // letters after the digits: a notice names the field and nothing is made.
    const char* refused[][2] = {{"65540", "Division takes a whole number from 1 to 3999. The value is kept."},
                                {"0", "Division takes a whole number from 1 to 3999. The value is kept."},
                                {"-4", "Division takes a whole number from 1 to 3999. The value is kept."}};
    for (const auto& r : refused) {
        size_t before = reports.notices().size();
        typeInto(panel, 10, r[0]);
        ASSERT_TRUE(clickDialogItem(panel, 1));
        pumpFor(50);
        ASSERT_EQ(reports.notices().size(), before + 1) << r[0];
        EXPECT_EQ(reports.notices().back(), r[1]);
        EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    }
    saveScreenshot(mainFrameWindow, "mesh-panels-two-edge-division-refused");

    typeInto(panel, 10, "4");
    ASSERT_TRUE(clickDialogItem(panel, 1));
    pumpFor(80);
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(modelTables.surfaceMeshTable[0]->elementCount, 20);
    saveScreenshot(mainFrameWindow, "mesh-panels-two-edge-quad8");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    pumpFor(50);
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    EXPECT_EQ(modelTables.curveCount, 2);   // the drawn edges stay, the side curves go

    clickCurve(lower, false);
    clickCurve(upper, true);
    ASSERT_TRUE(clickDialogItem(panel, 1));
    pumpFor(80);
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    SurfaceMesh* beam = modelTables.surfaceMeshTable[0];
    ASSERT_EQ(beam->elementCount, 20);
    for (int e = 0; e < beam->elementCount; ++e) EXPECT_EQ(beam->elements[e]->propertySet, set);

    // Attributes through the records: the root section held along x, its centre also in y,
    // the tip loaded by a uniform shear over the side curve the generator made there.
    Curve* tip = nullptr;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (std::fabs(curve->controlPoints[0][0] - L) < 1e-9 && std::fabs(curve->controlPoints[1][0] - L) < 1e-9) tip = curve;
    }
    ASSERT_NE(tip, nullptr);
    BoundarySet* plane = support(1);
    Node* tipCentre = nullptr;
    for (int i = 0; i < beam->nodeCount; ++i) {
        Node* n = beam->nodes[i];
        if (std::fabs(n->coordinates[0]) < 1e-9) n->boundarySet = std::fabs(n->coordinates[1]) < 1e-9 ? support(3) : plane;
        if (std::fabs(n->coordinates[0] - L) < 1e-9 && std::fabs(n->coordinates[1]) < 1e-9) tipCentre = n;
    }
    ASSERT_NE(tipCentre, nullptr);
    load(loadUniform, loadDirectionY, -P / h, loadObjectCurves, {tip});

    saveModel();
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        for (int turn = 0; turn < 50 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
    }
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    double I = h * h * h / 12, G = E / (2 * (1 + nu)), A = h;
    double expected = P * L * L * L / (3 * E * I) + P * L / (5.0 / 6.0 * G * A);
    double deflection = -nodeValues(1, tipCentre, 2)[1];
    EXPECT_NEAR(deflection, expected, 0.01 * expected);
    saveScreenshot(mainFrameWindow, "mesh-panels-two-edge-solved");
}

// The two picked edges bound the mesh "2 Edges" makes from them: every node of their node
// lists and line elements is a node of the mesh, so the edges' line elements and the quads
// are joined, and each line element runs along the edge of one quad.
TEST_F(MeshPanels, TheTwoPickedEdgesShareTheNodesOfTheirMesh) {
    ReportRecorder reports;
    reports.answerQuestions(true);
    WindowRef panel = openPanel("2 Edges");
    ASSERT_NE(panel, nullptr);
    clickCurve(lower, false);
    clickCurve(upper, true);
    ASSERT_TRUE(clickDialogItem(panel, 4));   // Quad 4
    typeInto(panel, 10, "2");
    ASSERT_TRUE(clickDialogItem(panel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "mesh-panels-two-edge-curves-on-mesh");
    const SurfaceMesh* beam = modelTables.surfaceMeshTable[0];
    ASSERT_EQ(beam->elementCount, 40);
    const std::set<const Node*> own(beam->nodes, beam->nodes + beam->nodeCount);
    for (const Curve* edge : {lower, upper}) {
        SCOPED_TRACE(edge == lower ? "lower" : "upper");
        ASSERT_EQ(edge->nodeCount, 21);
        for (int32_t i = 0; i < edge->nodeCount; ++i) EXPECT_TRUE(own.count(edge->nodes[i])) << i;
        ASSERT_EQ(edge->lineElementCount, 20);
        for (int32_t e = 0; e < edge->lineElementCount; ++e) {
            const Element* line = edge->lineElements[e];
            bool alongAnEdge = false;
            for (int32_t q = 0; q < beam->elementCount && !alongAnEdge; ++q)
                for (int32_t k = 0; k < 4 && !alongAnEdge; ++k) {
                    const Node* a = beam->elements[q]->nodes[k];
                    const Node* b = beam->elements[q]->nodes[(k + 1) % 4];
                    alongAnEdge = (a == line->nodes[0] && b == line->nodes[1]) || (b == line->nodes[0] && a == line->nodes[1]);
                }
            EXPECT_TRUE(alongAnEdge) << "line element " << e;
        }
    }
}

// Past 100000 surface and volume elements the cursor aids of the View menu go off with
// their check marks, and Undo of the generation that crossed the line brings them back.
TEST_F(MeshPanels, AGenerationPastTheLargeModelLineSwitchesTheCursorAidsOffUntilUndo) {
    ReportRecorder reports;
    reports.answerQuestions(true);
    auto checked = [](const char* item) { return (menuItemState(mainFrameWindow, "View", item) & menuEntryChecked) != 0; };
    if (!markObjectUnderCursor) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Mark Object Under Cursor"));
    }
    if (!showObjectTip) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Show Object Tip"));
    }
    pumpFor(50);
    ASSERT_EQ(markObjectUnderCursor, 1);
    ASSERT_EQ(showObjectTip, 1);
    ASSERT_TRUE(checked("Mark Object Under Cursor"));
    ASSERT_TRUE(checked("Show Object Tip"));
    WindowRef panel = openPanel("2 Edges");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickDialogItem(panel, 4));   // Quad 4
    typeInto(panel, 10, "2600");
    // 20 x 2600 = 52000 elements each time: the second generation passes 100000.
    for (int32_t round = 1; round <= 2; ++round) {
        static int32_t expected;
        expected = round;
        clickCurve(lower, false);
        clickCurve(upper, true);
        ASSERT_TRUE(clickDialogItem(panel, 1));
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == expected; }, 60000)) << round;
        pumpFor(50);
        ASSERT_EQ(modelTables.surfaceMeshTable[round - 1]->elementCount, 52000);
        EXPECT_EQ(markObjectUnderCursor != 0, round == 1) << round;
        EXPECT_EQ(showObjectTip != 0, round == 1) << round;
        EXPECT_EQ(checked("Mark Object Under Cursor"), round == 1) << round;
        EXPECT_EQ(checked("Show Object Tip"), round == 1) << round;
    }
    saveScreenshot(mainFrameWindow, "mesh-panels-large-model");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 10000));
    pumpFor(50);
    EXPECT_EQ(markObjectUnderCursor, 1);
    EXPECT_EQ(showObjectTip, 1);
    EXPECT_TRUE(checked("Mark Object Under Cursor"));
    EXPECT_TRUE(checked("Show Object Tip"));
    EXPECT_TRUE(reports.notices().empty());
}

// An embedded frame drawn inside the beam before it is meshed: "2 Edges" gives it a host
// in each of the 10 element columns it crosses (Quad 8 over two of the 20 divisions),
// and Edit > Undo takes them away.
TEST_F(MeshPanels, AnEmbeddedFrameDrawnFirstTakesItsHostsFromTheTwoEdgeMesh) {
    ReportRecorder reports;
    reports.answerQuestions(true);
    Curve* bar = mapped_test::divided(mapped_test::line({0.25, 0.1}, {L - 0.25, 0.1}), 1);
    ASSERT_GT(bar->lineElementCount, 0);
    bar->lineElements[0]->propertySet = material(elementEmbeddedFrame, E, nu);
    buildAllEmbeddedBars();
    ASSERT_EQ(embeddedBarCount, 0);
    WindowRef panel = openPanel("2 Edges");
    ASSERT_NE(panel, nullptr);
    clickCurve(lower, false);
    clickCurve(upper, true);
    ASSERT_TRUE(clickDialogItem(panel, 5));   // Quad 8
    pumpFor(30);
    typeInto(panel, 10, "4");
    ASSERT_TRUE(isItemEnabled(panel, 1));
    ASSERT_TRUE(clickDialogItem(panel, 1));
    pumpFor(80);
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    const SurfaceMesh* beam = modelTables.surfaceMeshTable[0];
    ASSERT_EQ(embeddedBarCount, 1);
    ASSERT_EQ(embeddedBars[0]->pieceCount, 10);
    for (int p = 0; p < 10; ++p)
        EXPECT_NE(std::find(beam->elements, beam->elements + beam->elementCount, embeddedBars[0]->hosts[p]),
                  beam->elements + beam->elementCount) << p;
    saveScreenshot(mainFrameWindow, "mesh-panels-embedded-frame-hosts");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    pumpFor(50);
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    EXPECT_EQ(embeddedBarCount, 0);
}

TEST_F(MeshPanels, BoxEdgesKeepsGenerateGreyUntilTheTwelveEdgesOfABoxArePicked) {
    ASSERT_NE(openPanel("2 Edges"), nullptr);
    // Choosing it again raises the open panel; another command closes it.
    WindowRef first = activeMeshPanel;
    EXPECT_EQ(openPanel("2 Edges"), first);
    WindowRef panel = openPanel("Box Edges (Volume)");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(findMeshCommandPanel(meshTwoEdgeSurface)->window, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], meshBoxEdges);
    saveScreenshot(mainFrameWindow, "mesh-panels-box-edges");
    // Eleven divided curves of a unit box picked: one edge is missing.
    std::vector<Curve*> edges;
    const double c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const int pairs[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (int e = 0; e < 12; ++e) {
        const double *a = c[pairs[e][0]], *b = c[pairs[e][1]];
        edges.push_back(mapped_test::divided(mapped_test::line({a[0], a[1], a[2]}, {b[0], b[1], b[2]}), 2));
    }
    for (int e = 0; e < 11; ++e) {
        edges[(size_t)e]->selected = 1;
        edges[(size_t)e]->selectionOrder = e;
    }
    routePickToMeshCommand();
    EXPECT_FALSE(isItemEnabled(panel, 1));
    // Twelve curves, the last a diagonal of the top face: the count is there, the box is not.
    Curve* diagonal = mapped_test::divided(mapped_test::line({0, 0, 1}, {1, 1, 1}), 2);
    diagonal->selected = 1;
    diagonal->selectionOrder = 11;
    routePickToMeshCommand();
    EXPECT_FALSE(isItemEnabled(panel, 1));
    diagonal->selected = 0;
    edges[11]->selected = 1;
    edges[11]->selectionOrder = 11;
    routePickToMeshCommand();
    ASSERT_TRUE(isItemEnabled(panel, 1));

    // The box's edges bound its faces: Edit > Clear refuses one of them and keeps its nodes.
    ReportRecorder reports;
    reports.answerQuestions(true);
    AnsweredMessageBoxes boxes(answerOk);   // the plane model turns solid with the first volume
    ASSERT_TRUE(clickDialogItem(panel, 1));
    pumpFor(80);
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    int32_t curves = modelTables.curveCount;
    Node* middle = edges[0]->nodes[1];
    selectTool(toolSelectCurve);
    edges[0]->selected = 1;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Clear"));
    pumpFor(50);
    EXPECT_EQ(modelTables.curveCount, curves);
    EXPECT_EQ(edges[0]->nodes[1], middle);
    ASSERT_FALSE(reports.notices().empty());
    EXPECT_EQ(reports.notices().back(), "Meshed curve(s) could not be deleted.");
}

// Divided straight curves between the corners, selected in the order given as a pick does.
std::vector<Curve*> pickEdges(const std::vector<std::array<double, 3>>& corners,
                              const std::vector<std::pair<int, int>>& pairs, int divisions) {
    std::vector<Curve*> edges;
    for (auto [a, b] : pairs) {
        const auto &p = corners[(size_t)a], &q = corners[(size_t)b];
        Curve* c = mapped_test::divided(mapped_test::line({p[0], p[1], p[2]}, {q[0], q[1], q[2]}), divisions);
        c->selected = 1;
        c->selectionOrder = (int32_t)edges.size();
        edges.push_back(c);
    }
    routePickToMeshCommand();
    return edges;
}

// In a plane model the four- and three-edge panels pick regions: a click inside the
// square of divided edges, then Generate.
TEST_F(MeshPanels, FourAndThreeEdgesInAFrameModelMakeLineMembersThatUndoTakesBack) {
    ReportRecorder reports;
    reports.answerQuestions(true);
    useKind(elementFrame2d);
    analysisSettings.modelClass = modelLineElements;
    for (auto [a, b] : std::vector<std::pair<std::array<double, 2>, std::array<double, 2>>>{
             {{0, 3}, {4, 3}}, {{4, 3}, {4, 5}}, {{4, 5}, {0, 5}}, {{0, 5}, {0, 3}}})
        mapped_test::divided(mapped_test::line({a[0], a[1]}, {b[0], b[1]}), 2);
    for (auto [a, b] : std::vector<std::pair<std::array<double, 2>, std::array<double, 2>>>{
             {{6, 0}, {10, 0}}, {{10, 0}, {6, 4}}, {{6, 4}, {6, 0}}})
        mapped_test::divided(mapped_test::line({a[0], a[1]}, {b[0], b[1]}), 4);
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(50);
    int32_t before = modelTables.curveCount;
    WindowRef panel = openPanel("4 Edges");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectRegionBoundary);
    ASSERT_TRUE(clickDialogItem(panel, 4));   // Quad 4
    pumpFor(30);
    PixelPoint square = pixelOf(2, 4);
    clickInView(square.x, square.y);
    pumpFor(50);
    ASSERT_TRUE(isItemEnabled(panel, 1));
    ASSERT_TRUE(clickDialogItem(panel, 1));
    pumpFor(80);
    // The two interior grid lines of a 3 x 3 grid, two members each; no surface mesh.
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    ASSERT_EQ(modelTables.curveCount, before + 4);
    for (int32_t k = before; k < modelTables.curveCount; ++k) EXPECT_EQ(modelTables.curveTable[k]->nodeCount, 2);
    saveScreenshot(mainFrameWindow, "mesh-panels-frame-members");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    pumpFor(50);
    EXPECT_EQ(modelTables.curveCount, before);

    // The triangle of three sides of 4 by "3 Edges", Quad 4: three patches of 2 x 2 cells
    // joined by the inner lines, 30 edges less the 12 of the boundary.
    panel = openPanel("3 Edges");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickDialogItem(panel, 4));   // Quad 4
    pumpFor(30);
    PixelPoint triangle = pixelOf(7, 1);
    clickInView(triangle.x, triangle.y);
    pumpFor(50);
    ASSERT_TRUE(isItemEnabled(panel, 1));
    ASSERT_TRUE(clickDialogItem(panel, 1));
    pumpFor(80);
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    EXPECT_EQ(modelTables.curveCount, before + 18);
    saveScreenshot(mainFrameWindow, "mesh-panels-frame-trimmap-members");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    pumpFor(50);
    EXPECT_EQ(modelTables.curveCount, before);
}

// "3 Edges" with Tria 6 on the triangle (12,0), (16,0), (12,4) of sides divided 4 under
// ElementOrder 2: each of the 4 elements carries the 16 lattice triangles of step 0.5 that
// fill it, turning as it does; what an earlier intersection left in its lists is gone.
TEST_F(MeshPanels, ThreeEdgesTria6FacetsAreLatticeTrianglesAndTheGenerationDropsTheCutLists) {
    ReportRecorder reports;
    reports.answerQuestions(true);
    ElementOrder = 2;
    mapped_test::divided(mapped_test::line({12, 0}, {16, 0}), 4);
    mapped_test::divided(mapped_test::line({16, 0}, {12, 4}), 4);
    mapped_test::divided(mapped_test::line({12, 4}, {12, 0}), 4);
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(50);
    ensureCutPointListCapacity(0);
    ensureReferenceListCapacity(0);
    for (int i = 0; i < 3; ++i) cutReferenceList[cutReferenceCount++] = createCutPointRecord();
    createCutSegmentRecord();
    createCutLoopRecord();

    WindowRef panel = openPanel("3 Edges");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickDialogItem(panel, 3));   // Tria 6
    ASSERT_TRUE(pumpProgramUntil([] { return meshPanelSettings.threeEdgeShape == shapeTriangle6; }, 3000));
    PixelPoint inside = pixelOf(13, 1);
    clickInView(inside.x, inside.y);
    static WindowRef shown;
    shown = panel;
    ASSERT_TRUE(pumpProgramUntil([] { return isItemEnabled(shown, 1); }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 10000));
    saveScreenshot(mainFrameWindow, "mesh-panels-three-edge-tria6-facets");

    const SurfaceMesh* mesh = modelTables.surfaceMeshTable[0];
    ASSERT_EQ(mesh->elementCount, 4);
    const double origin[3] = {12, 0, 0};
    for (int32_t e = 0; e < mesh->elementCount; ++e) {
        SCOPED_TRACE(e);
        const Element* el = mesh->elements[e];
        ASSERT_EQ(el->nodeCount, 6);
        mapped_test::expectLatticeFacets(el, el->nodes[0]->coordinates, el->nodes[2]->coordinates,
                                         el->nodes[4]->coordinates, 4, 0.5, origin);
    }
    EXPECT_EQ(cutPointList, nullptr);
    EXPECT_EQ(cutSegmentList, nullptr);
    EXPECT_EQ(cutReferenceList, nullptr);
    EXPECT_EQ(cutLoopList, nullptr);
    EXPECT_EQ(cutPointCount + cutSegmentCount + cutReferenceCount + cutLoopCount, 0);
    EXPECT_EQ(cutPointCapacity + cutSegmentCapacity + cutReferenceCapacity + cutLoopCapacity, 0);
    EXPECT_TRUE(reports.notices().empty());

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 0; }, 5000));
}

// In a frame model "Duplicate and" > "Move" comes up with the curve pick tool: the column
// (0, 2)-(0, 5) of three members copied twice by (4, 0, 0) gives two columns of three members
// each at x = 4 and 8, on nodes of their own; Undo takes them back.
TEST_F(MeshPanels, DuplicateAndMoveInAFrameModelCopiesMembersWithTheirLineElements) {
    constexpr int16_t duplicate = 1, offsetX = 2, offsetY = 3, offsetZ = 4, steps = 5, deleteOriginal = 6;
    ReportRecorder reports;
    reports.answerQuestions(true);
    useKind(elementFrame2d);
    analysisSettings.modelClass = modelLineElements;
    Curve* column = mapped_test::divided(mapped_test::line({0, 2}, {0, 5}), 3);
    ASSERT_EQ(column->lineElementCount, 3);
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(50);
    const int32_t before = modelTables.curveCount;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Duplicate and", menuHandleById(menuDuplicate), "Move"));
    pumpFor(80);
    WindowRef panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    if (isCheckBoxChecked(panel, deleteOriginal)) {
        ASSERT_TRUE(clickDialogItem(panel, deleteOriginal));
    }
    typeInto(panel, offsetX, "4");
    typeInto(panel, offsetY, "0");
    typeInto(panel, offsetZ, "0");
    typeInto(panel, steps, "2");
    PixelPoint p = pixelOf(0, 3.6);
    clickInView(p.x, p.y);
    pumpFor(60);
    ASSERT_EQ(column->selected, 1);
    ASSERT_TRUE(isItemEnabled(panel, duplicate));
    ASSERT_TRUE(clickDialogItem(panel, duplicate));
    static int32_t expected;
    expected = before + 2;
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == expected; }, 5000));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "duplicate-and-move-frame-members");
    std::set<const Node*> columnNodes;
    for (int16_t e = 0; e < column->lineElementCount; ++e)
        columnNodes.insert(column->lineElements[e]->nodes, column->lineElements[e]->nodes + 2);
    for (int k = 1; k <= 2; ++k) {
        const Curve* copy = modelTables.curveTable[before + k - 1];
        ASSERT_EQ(copy->lineElementCount, 3) << k;
        std::set<double> heights;
        for (int16_t e = 0; e < copy->lineElementCount; ++e)
            for (int j = 0; j < 2; ++j) {
                const Node* n = copy->lineElements[e]->nodes[j];
                EXPECT_EQ(columnNodes.count(n), 0u);
                EXPECT_NEAR(n->coordinates[0], 4.0 * k, 1e-12);
                heights.insert(std::round(n->coordinates[1] * 1e9) / 1e9);
            }
        EXPECT_EQ(heights, (std::set<double>{2, 3, 4, 5}));
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    static int32_t original;
    original = before;
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == original; }, 3000));
    EXPECT_TRUE(reports.notices().empty());
}

TEST_F(MeshPanels, TetraEdgesMakeHexahedraAndPrismEdgesFifteenNodePrismsWithUndo) {
    ReportRecorder reports;
    reports.answerQuestions(true);
    AnsweredMessageBoxes boxes(answerOk);   // the plane model turns solid with the first volume
    WindowRef panel = openPanel("Tetra Edges (Volume)");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickDialogItem(panel, 6));   // Hexa 8
    pumpFor(30);
    EXPECT_EQ(meshPanelSettings.tetraShape, shapeHexa8);
    pickEdges({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 4}}, {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {1, 3}, {3, 2}}, 2);
    ASSERT_TRUE(isItemEnabled(panel, 1));
    ASSERT_TRUE(clickDialogItem(panel, 1));
    pumpFor(80);
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    VolumeMesh* tetra = modelTables.volumeMeshTable[0];
    ASSERT_EQ(tetra->elementCount, 4);   // one hexahedron at each corner
    for (int e = 0; e < 4; ++e) EXPECT_EQ(tetra->elements[e]->nodeCount, 8);
    EXPECT_EQ(tetra->nodeCount, 15);
    EXPECT_EQ(tetra->surfaceCount, 4);
    saveScreenshot(mainFrameWindow, "mesh-panels-tetra-hexa8");
    EXPECT_EQ(meshUndoStep, MeshUndoStep::volumeGeneration);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    pumpFor(50);
    EXPECT_EQ(modelTables.volumeMeshCount, 0);

    panel = openPanel("Prism Edges (Volume)");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickDialogItem(panel, 5));   // Pris 15
    pumpFor(30);
    EXPECT_EQ(meshPanelSettings.prismShape, shapeWedge15);
    pickEdges({{20, 0, 0}, {23, 0, 0}, {20, 2, 0}, {20, 0, 4}, {23, 0, 4}, {20, 2, 4}},
              {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}}, 2);
    ASSERT_TRUE(isItemEnabled(panel, 1));
    ASSERT_TRUE(clickDialogItem(panel, 1));
    pumpFor(80);
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    VolumeMesh* prism = modelTables.volumeMeshTable[0];
    ASSERT_EQ(prism->elementCount, 1);
    EXPECT_EQ(prism->elements[0]->nodeCount, 15);
    EXPECT_EQ(prism->surfaceCount, 5);
    saveScreenshot(mainFrameWindow, "mesh-panels-prism-pris15");
}

// Delete as a user reaches it: the surface tool's Edit > Clear refuses a face of the box,
// the volume tool's takes the volume with its faces, and Edit > Undo brings both back.
TEST_F(MeshPanels, AVolumeKeepsItsFacesFromDeleteAndUndoBringsBothBack) {
    ReportRecorder reports;
    reports.answerQuestions(true);
    // Each step waits for its effect: on a loaded display clicks and menu commands come late.
    static const ReportRecorder* heard;
    heard = &reports;
    AnsweredMessageBoxes boxes(answerOk);   // the plane model turns solid with the first volume
    WindowRef panel = openPanel("Box Edges (Volume)");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickDialogItem(panel, 6));   // Hexa 8
    pumpFor(30);
    pickEdges({{3, -0.5, 0}, {5, -0.5, 0}, {5, 0.5, 0}, {3, 0.5, 0}, {3, -0.5, 1}, {5, -0.5, 1}, {5, 0.5, 1}, {3, 0.5, 1}},
              {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}, 2);
    ASSERT_TRUE(isItemEnabled(panel, 1));
    // The first volume turns the plane model solid and clears its attributes: asked first, No keeps it plane.
    reports.answerQuestions(false);
    ASSERT_TRUE(clickDialogItem(panel, 1));
    pumpUntil([] { return !heard->texts(RecordedReport::question).empty(); }, 5000);
    pumpFor(80);
    const std::vector<std::string> questions = reports.texts(RecordedReport::question);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Model is to be transformed to 3D solid.  All attribute assignments will be cleared!!");
    EXPECT_EQ(modelTables.volumeMeshCount, 0);
    EXPECT_EQ(analysisSettings.modelClass, modelPlane);
    reports.answerQuestions(true);
    ASSERT_TRUE(clickDialogItem(panel, 1));
    pumpUntil([] { return modelTables.volumeMeshCount == 1; }, 5000);
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    VolumeMesh* box = modelTables.volumeMeshTable[0];
    ASSERT_EQ(box->surfaceCount, 6);
    ASSERT_EQ(modelTables.surfaceMeshCount, 6);
    const int32_t curves = modelTables.curveCount, elements = modelTables.elementCount;
    const std::vector<SurfaceMesh*> faces(box->surfaces, box->surfaces + 6);
    auto clickAt = [](double x, double y, double z) {
        double p[3] = {x, y, z};
        int32_t w[2];
        projectPointToWindow(p, w);
        clickInView(w[0], w[1]);
        pumpFor(60);
    };

    ASSERT_TRUE(chooseToolByClick(toolSelectSurfaceMesh));
    clickAt(4, 0, 1);
    static const std::vector<SurfaceMesh*>* boxFaces;
    boxFaces = &faces;
    pumpUntil([] {
        for (SurfaceMesh* face : *boxFaces)
            if (face->selected) return true;
        return false;
    }, 3000);
    int32_t picked = 0;
    for (SurfaceMesh* face : faces) picked += face->selected;
    ASSERT_EQ(picked, 1);
    saveScreenshot(mainFrameWindow, "mesh-panels-box-face-picked");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Clear"));
    pumpUntil([] { return !heard->notices().empty(); }, 5000);
    ASSERT_FALSE(reports.notices().empty());
    EXPECT_EQ(reports.notices().back(), "Surface(s) in volume could not be deleted.");
    EXPECT_EQ(modelTables.surfaceMeshCount, 6);
    EXPECT_EQ(modelTables.volumeMeshCount, 1);

    ASSERT_TRUE(chooseToolByClick(toolSelectVolumeMesh));
    clickAt(4, 0, 0.5);
    static const VolumeMesh* pickedBox;
    pickedBox = box;
    pumpUntil([] { return pickedBox->selected == 1; }, 3000);
    ASSERT_EQ(box->selected, 1);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Clear"));
    pumpUntil([] { return modelTables.volumeMeshCount == 0; }, 5000);
    EXPECT_EQ(modelTables.volumeMeshCount, 0);
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);   // the faces go with the volume
    EXPECT_EQ(modelTables.curveCount, curves);    // the drawn edges stay
    saveScreenshot(mainFrameWindow, "mesh-panels-box-deleted");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    pumpUntil([] { return modelTables.volumeMeshCount == 1; }, 5000);
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    EXPECT_EQ(modelTables.volumeMeshTable[0], box);
    ASSERT_EQ(modelTables.surfaceMeshCount, 6);
    for (SurfaceMesh* face : faces)
        EXPECT_NE(std::find(modelTables.surfaceMeshTable, modelTables.surfaceMeshTable + 6, face),
                  modelTables.surfaceMeshTable + 6);
    EXPECT_EQ(box->elementCount, 8);
    EXPECT_EQ(modelTables.elementCount, elements);
    EXPECT_EQ(modelTables.curveCount, curves);
    saveScreenshot(mainFrameWindow, "mesh-panels-box-restored");

    // Saved and opened again from the File menu, the volume still lists its six faces.
    const std::string file = folder + "/box.mtr";
    ASSERT_TRUE(saveAsAndReopenOneVolume(file, "box.mtr"));
    const VolumeMesh* reopened = modelTables.volumeMeshTable[0];
    EXPECT_EQ(reopened->elementCount, 8);
    ASSERT_EQ(reopened->surfaceCount, 6);
    EXPECT_EQ(modelTables.surfaceMeshCount, 6);
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(reopened->surfaces[s]->isStandalone, 0) << s;
        EXPECT_EQ(reopened->surfaces[s]->elementCount, 4) << s;
    }
    EXPECT_EQ(modelTables.curveCount, curves);
}

// The total length of the element sides that join the inner ring (within 1 of the centre
// in x and y) to the outer ring, each side once.
double radialSideLength(const SurfaceMesh* band, double cx, double cy) {
    auto inner = [&](const Node* n) {
        return std::fabs(n->coordinates[0] - cx) < 1 + 1e-9 && std::fabs(n->coordinates[1] - cy) < 1 + 1e-9;
    };
    std::vector<std::pair<const Node*, const Node*>> sides;
    for (int32_t e = 0; e < band->elementCount; ++e) {
        const Element* el = band->elements[e];
        for (int32_t k = 0; k < el->nodeCount; ++k) {
            const Node *a = el->nodes[k], *b = el->nodes[(k + 1) % el->nodeCount];
            if (inner(a) == inner(b)) continue;
            if (!inner(a)) std::swap(a, b);
            if (std::find(sides.begin(), sides.end(), std::make_pair(a, b)) == sides.end()) sides.emplace_back(a, b);
        }
    }
    double total = 0;
    for (auto [a, b] : sides) total += std::hypot(a->coordinates[0] - b->coordinates[0], a->coordinates[1] - b->coordinates[1]);
    return total;
}

// Two closed square rings meshed from "2 Edges" give a band; ">>" moves the seam of the
// first ring one node on, "<<" brings it back. Corners paired with corners and midpoints
// with midpoints: 4√2 + 4; one node on, each corner meets a midpoint: 4√2 + 4√5.
TEST_F(MeshPanels, TheShiftButtonsMoveTheSeamOfAClosedBandOneNodeAndBack) {
    ReportRecorder reports;
    WindowRef panel = openPanel("2 Edges");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickDialogItem(panel, 4));   // Quad 4
    pumpFor(30);
    typeInto(panel, 10, "1");
    const double cx = 5, cy = 0;
    pickEdges({{cx - 1, cy - 1, 0}, {cx + 1, cy - 1, 0}, {cx + 1, cy + 1, 0}, {cx - 1, cy + 1, 0},
               {cx - 2, cy - 2, 0}, {cx + 2, cy - 2, 0}, {cx + 2, cy + 2, 0}, {cx - 2, cy + 2, 0}},
              {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}}, 2);
    EXPECT_FALSE(isItemEnabled(panel, 14));
    ASSERT_TRUE(isItemEnabled(panel, 1));
    const int32_t curves = modelTables.curveCount;
    ASSERT_TRUE(clickDialogItem(panel, 1));
    pumpFor(80);
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(modelTables.curveCount, curves);   // a closed band gets no side curves
    ASSERT_EQ(modelTables.surfaceMeshTable[0]->elementCount, 8);
    const double aligned = 4 * std::sqrt(2.0) + 4, shifted = 4 * std::sqrt(2.0) + 4 * std::sqrt(5.0);
    EXPECT_NEAR(radialSideLength(modelTables.surfaceMeshTable[0], cx, cy), aligned, 1e-12);
    ASSERT_TRUE(isItemEnabled(panel, 14));
    ASSERT_TRUE(isItemEnabled(panel, 13));

    ASSERT_TRUE(clickDialogItem(panel, 14));   // >>
    pumpFor(80);
    EXPECT_TRUE(reports.notices().empty()) << reports.notices().front();
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    ASSERT_EQ(modelTables.surfaceMeshTable[0]->elementCount, 8);
    EXPECT_NEAR(radialSideLength(modelTables.surfaceMeshTable[0], cx, cy), shifted, 1e-12);
    saveScreenshot(mainFrameWindow, "mesh-panels-two-edge-band-shifted");

    ASSERT_TRUE(clickDialogItem(panel, 13));   // <<
    pumpFor(80);
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_NEAR(radialSideLength(modelTables.surfaceMeshTable[0], cx, cy), aligned, 1e-12);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    pumpFor(50);
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    EXPECT_EQ(modelTables.curveCount, curves);
}

// Another command closes the two-edge panel: the Divide tool's division and the tool chosen
// before the panels come back; the panel's own division comes back when it reopens.
TEST_F(MeshPanels, ClosingTheTwoEdgePanelForAnotherCommandRestoresTheDivisionAndTheTool) {
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    curveDivision.divisionCount = 7;
    WindowRef panel = openPanel("2 Edges");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    int32_t shown = 0;
    ASSERT_TRUE(getDialogItemInt(panel, 10, &shown));
    EXPECT_EQ(shown, 7);   // first opening: the panel starts from the tool's division
    typeInto(panel, 10, "4");
    EXPECT_EQ(curveDivision.divisionCount, 4);
    ASSERT_NE(openPanel("4 Edges"), nullptr);
    EXPECT_EQ(findMeshCommandPanel(meshTwoEdgeSurface)->window, nullptr);
    EXPECT_EQ(curveDivision.divisionCount, 7);
    panel = openPanel("2 Edges");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(getDialogItemInt(panel, 10, &shown));
    EXPECT_EQ(shown, 4);
    ASSERT_NE(openPanel("4 Edges"), nullptr);
    EXPECT_EQ(curveDivision.divisionCount, 7);
    // The panel closed from its title bar: the node tool of the start is current again.
    X11TopWindow top = findTopWindowByTitle("4 Edge Surf", getpid());
    ASSERT_TRUE(requestWindowClose(top.id));
    ASSERT_TRUE(pumpUntil([] { return activeMeshPanel == nullptr; }, 3000));
    EXPECT_EQ(toolState[wordCurrentCommand], 0);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectNode);
}

TEST_F(MeshPanels, IdentifyExistingNodesTogglesWithItsCheckMark) {
    for (uint8_t expected : {1, 0}) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", "Identify Existing Nodes"));
        pumpFor(40);
        EXPECT_EQ(identifyExistingNodes, expected);
        EXPECT_EQ((menuItemState(mainFrameWindow, "Mesh", "Identify Existing Nodes") & menuEntryChecked) != 0, expected == 1);
    }
}

// A square of eight one-interval curves picked from the middle of a side: "4 Edges" puts the
// corners at right angles (2 × 2 elements) unless "Observe the 1st curve selection" is
// checked; then the first pick starts side 0 and the first split that fits is taken:
// sides of 1, 3, 1 and 3 intervals, 1 × 3 elements.
TEST_F(MeshPanels, ObservingTheFirstPickStartsTheFourSidesThere) {
    ReportRecorder reports;
    WindowRef panel = openPanel("4 Edges");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(chooseToolByClick(toolSelectCurve));   // a plane model opens it with the region tool
    ASSERT_TRUE(clickDialogItem(panel, 4));   // Quad 4
    pumpFor(30);
    const std::vector<std::array<double, 3>> ring = {{5, -1, 0}, {6, -1, 0}, {6, 0, 0}, {6, 1, 0},
                                                     {5, 1, 0},  {4, 1, 0},  {4, 0, 0}, {4, -1, 0}};
    const std::vector<std::pair<int, int>> pairs = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 0}};
    std::vector<Curve*> edges = pickEdges(ring, pairs, 1);
    for (bool observe : {true, false}) {
        SCOPED_TRACE(observe);
        ASSERT_TRUE(clickDialogItem(panel, 10));
        pumpFor(30);
        ASSERT_EQ(observeFirstCurveSelection, observe ? 1 : 0);
        for (size_t i = 0; i < edges.size(); ++i) {
            edges[i]->selected = 1;
            edges[i]->selectionOrder = (int32_t)i;
        }
        routePickToMeshCommand();
        ASSERT_TRUE(isItemEnabled(panel, 1));
        ASSERT_TRUE(clickDialogItem(panel, 1));
        pumpFor(80);
        ASSERT_EQ(modelTables.surfaceMeshCount, 1);
        const SurfaceMesh* square = modelTables.surfaceMeshTable[0];
        EXPECT_EQ(square->elementCount, observe ? 3 : 4);
        EXPECT_EQ(square->nodeCount, observe ? 8 : 9);
        double area = 0;
        for (int32_t e = 0; e < square->elementCount; ++e) {
            Node** n = square->elements[e]->nodes;
            for (int k = 0; k < 4; ++k) {
                const double *a = n[k]->coordinates, *b = n[(k + 1) % 4]->coordinates;
                area += (a[0] * b[1] - b[0] * a[1]) / 2;
            }
        }
        EXPECT_NEAR(std::fabs(area), 4.0, 1e-12);
        if (observe) saveScreenshot(mainFrameWindow, "mesh-panels-four-edge-observed");
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
        pumpFor(50);
        ASSERT_EQ(modelTables.surfaceMeshCount, 0);
    }
    EXPECT_TRUE(reports.notices().empty());
}

// The triangle arrangement of "4 Edges" on a parallelogram of 2 × 2 cells, each cell with a
// long diagonal (1.25, 1) and a short one (0.75, -1): Optimal takes the short one in every
// cell, Left and Right one kind each (the other's), Union Jack alternates, two of each.
TEST_F(MeshPanels, TheTriangleArrangementsChooseTheDiagonalsOfTheCells) {
    WindowRef panel = openPanel("4 Edges");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(chooseToolByClick(toolSelectCurve));   // a plane model opens it with the region tool
    ASSERT_TRUE(clickDialogItem(panel, 2));   // Tria 3
    pumpFor(30);
    std::vector<Curve*> edges = pickEdges({{4, -1, 0}, {6, -1, 0}, {6.5, 1, 0}, {4.5, 1, 0}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, 2);
    const double longDiagonal = std::sqrt(2.5625), shortDiagonal = 1.25;
    int longOf[4] = {};
    for (int16_t item = 6; item <= 9; ++item) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(clickDialogItem(panel, item));
        pumpFor(30);
        ASSERT_EQ(meshPanelSettings.triangleArrangement, item - 6);
        for (size_t i = 0; i < edges.size(); ++i) {
            edges[i]->selected = 1;
            edges[i]->selectionOrder = (int32_t)i;
        }
        routePickToMeshCommand();
        ASSERT_TRUE(clickDialogItem(panel, 1));
        pumpFor(80);
        ASSERT_EQ(modelTables.surfaceMeshCount, 1);
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[0];
        ASSERT_EQ(mesh->elementCount, 8);
        std::set<std::pair<const Node*, const Node*>> diagonals;
        int longCount = 0, shortCount = 0, throughCentre = 0;
        for (int32_t e = 0; e < mesh->elementCount; ++e) {
            Node** n = mesh->elements[e]->nodes;
            for (int k = 0; k < 3; ++k) {
                const Node *a = n[k], *b = n[(k + 1) % 3];
                double d = std::hypot(a->coordinates[0] - b->coordinates[0], a->coordinates[1] - b->coordinates[1]);
                bool isLong = std::fabs(d - longDiagonal) < 1e-12, isShort = std::fabs(d - shortDiagonal) < 1e-12;
                if (!(isLong || isShort) || !diagonals.insert({std::min(a, b), std::max(a, b)}).second) continue;
                (isLong ? longCount : shortCount)++;
                auto centre = [](const Node* x) { return std::hypot(x->coordinates[0] - 5.25, x->coordinates[1]) < 1e-12; };
                throughCentre += centre(a) || centre(b);
            }
        }
        EXPECT_EQ(longCount + shortCount, 4);
        if (item == 7) { EXPECT_EQ(throughCentre, 4); }   // the Union Jack: every diagonal meets the centre
        longOf[item - 6] = longCount;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
        pumpFor(50);
        ASSERT_EQ(modelTables.surfaceMeshCount, 0);
    }
    EXPECT_EQ(longOf[0], 0);                 // Optimal
    EXPECT_EQ(longOf[1], 2);                 // Union Jack
    EXPECT_EQ(longOf[2] + longOf[3], 4);     // Left and Right
    EXPECT_TRUE(longOf[2] == 0 || longOf[2] == 4);
}

// Edges picked first, then Mesh > "2 Edges": the panel opens beside the picked edges, not
// over them, and below the frame's title bar. With no picks to keep in sight it stands
// right of the view as before, over the beam's free end.
TEST_F(MeshPanels, ThePanelOpensBesideThePickedEdgesNotOverThem) {
    auto overlaps = [](const PixelRect& a, const PixelRect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    selectTool(toolSelectCurve);
    pumpFor(50);
    clickCurve(lower, false);
    clickCurve(upper, true);
    ASSERT_EQ(lower->selected, 1);
    ASSERT_EQ(upper->selected, 1);
    PixelRect edges;
    ASSERT_TRUE(selectedCurvesOnScreen(&edges));
    // The edges' rectangle reaches from the fixed end to the free end of the beam.
    PixelRect view;
    getClientRectOnScreen(currentViewWindow, &view);
    PixelPoint freeEnd = pixelOf(L, h / 2), fixedEnd = pixelOf(0, -h / 2);
    EXPECT_NEAR(edges.right - 1, view.left + freeEnd.x, 1);
    EXPECT_NEAR(edges.left, view.left + fixedEnd.x, 1);
    EXPECT_NEAR(edges.top, view.top + freeEnd.y, 1);

    auto keep = dialogPlacementPoint.pickedObjectsOnScreen;
    dialogPlacementPoint.pickedObjectsOnScreen = nullptr;
    WindowRef panel = openPanel("2 Edges");
    ASSERT_NE(panel, nullptr);
    PixelRect placed;
    getWindowRect(panel, &placed);
    dialogPlacementPoint.pickedObjectsOnScreen = keep;
    // The panel closed from its title bar; the edges are picked again.
    X11TopWindow top = findTopWindowByTitle("2 Edge Surf", getpid());
    ASSERT_TRUE(requestWindowClose(top.id));
    ASSERT_TRUE(pumpUntil([] { return activeMeshPanel == nullptr; }, 3000));
    selectTool(toolSelectCurve);
    pumpFor(50);
    clickCurve(lower, false);
    clickCurve(upper, true);
    ASSERT_EQ(upper->selected, 1);
    ASSERT_TRUE(selectedCurvesOnScreen(&edges));
    panel = openPanel("2 Edges");
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(lower->selected, 1);
    PixelRect beside, frameClient;
    getWindowRect(panel, &beside);
    getClientRectOnScreen(mainFrameWindow, &frameClient);
    pumpFor(100);
    saveWindowScreenshot(rootWindow(), "two-edge-panel-beside-the-picked-edges");
    EXPECT_TRUE(overlaps(placed, edges)) << "the rule alone no longer covers the edges";
    EXPECT_FALSE(overlaps(beside, edges));
    EXPECT_GE(beside.top, frameClient.top);
    EXPECT_EQ(beside.right - beside.left, placed.right - placed.left);
}

}  // namespace
