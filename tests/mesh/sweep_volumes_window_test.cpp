// The "Revolve Vol" and "Twist Vol" panels in the running program: a square face meshed
// from "4 Edges", picked in the view with the surface tool, turned about a picked axis
// into bricks at the closed-form positions and the faceted ring's volume; Reverse turns
// it the other way, Undo takes it back, "Last" sweeps at once; saved, opened again and
// solved as a column under uniform stress; the twist's layers rise and turn equal steps.
#include <gtest/gtest.h>

#include "analysis/solvers/solver_status.h"
#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "mesh/axis_touching_dialog.h"
#include "mesh/bound_extrusion.h"
#include "mesh/defining_line.h"
#include "geometry/geometry_menus.h"
#include "graphics/rendering/element_marks.h"
#include "mesh/mapped_meshing.h"
#include "mesh/marked_edge_chains.h"
#include "mesh/mesh_menus.h"
#include "mesh/surface_meshing.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/stage_table.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/drawing_primitives.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/mesh/mapped_fixture.h"
#include "tests/mesh/solid_measures.h"
#include "tests/support/dialog_layout_check.h"
#include "tests/support/report_recorder.h"
#include "tests/support/running_frame.h"
#include "tests/mesh/mesh_panel_input.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace solid_measures;

constexpr double E = 2.0e5, nu = 0.3;
constexpr int16_t setSurf = 1, hexahedronOrPrism = 3, selectRadio = 9, lastRadio = 10;

class SolidSquare : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        ElementOrder = 1;
        setDivisionDefaults();
        initMeshPanelSettings();
        identifyExistingNodes = 0;
        lineInputMode = lineInputDraw;
        useKind(elementSolid);
        currentPropertySet = material(elementSolid, E, nu);
        for (size_t k = 0; k < corners.size(); ++k) {
            const auto& a = corners[k];
            const auto& b = corners[(k + 1) % corners.size()];
            sides.push_back(mapped_test::divided(mapped_test::line({a[0], a[1]}, {b[0], b[1]}), divisions));
        }
        for (size_t k = 0; k + 1 < neighbourCorners.size(); ++k) {
            const auto& a = neighbourCorners[k];
            const auto& b = neighbourCorners[k + 1];
            neighbourSides.push_back(mapped_test::divided(mapped_test::line({a[0], a[1]}, {b[0], b[1]}), divisions));
        }
        // Along +y from (0, -1, 0): a positive angle t takes (r, y, 0) to (r cos t, y, r sin t).
        axis = mapped_test::divided(mapped_test::line({0, -1}, {0, 2}), 1);
    }
    void TearDown() override {
        ElementOrder = 1;
        SolvedModel::TearDown();
    }
    std::vector<std::array<double, 2>> corners = {{1, 0}, {2, 0}, {2, 1}, {1, 1}};
    int divisions = 2;
    std::vector<Curve*> sides;
    // The open run of sides of a second face beside the first, sharing one of its sides.
    std::vector<std::array<double, 2>> neighbourCorners;
    std::vector<Curve*> neighbourSides;
    Curve* axis = nullptr;
};

class SweepVolumes : public InRunningFrame<SolidSquare> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<SolidSquare>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
        if (HasFatalFailure()) return;
        redrawGraphicView(0, true, true);
        pumpFor(50);
    }
    void TearDown() override {
        if (mainFrameWindow) leaveCurrentCommand(commandQuit);
        InRunningFrame<SolidSquare>::TearDown();
        openGlOn = 1;
    }
    static void clickAt(double x, double y, double z = 0, bool add = false) {
        double p[3] = {x, y, z};
        int32_t w[2];
        projectPointToWindow(p, w);
        clickInView(w[0], w[1], add ? (uint32_t)simulatedShift : 0u);
        pumpFor(60);
    }
    static void clickCurve(const Curve* c, bool add = false) {
        const double* a = c->endPoints[0]->coordinates;
        const double* b = c->endPoints[1]->coordinates;
        clickAt(0.45 * a[0] + 0.55 * b[0], 0.45 * a[1] + 0.55 * b[1], 0.45 * a[2] + 0.55 * b[2], add);
    }
    // The square face from "4 Edges", Quad 4 (or the shape item given), its four sides clicked.
    void meshTheSquare(int16_t shapeItem = 4) {
        WindowRef panel = openPanel("4 Edges");
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(clickDialogItem(panel, shapeItem));
        for (size_t k = 0; k < sides.size(); ++k) clickCurve(sides[k], k > 0);
        ASSERT_TRUE(isItemEnabled(panel, 1));
        ASSERT_TRUE(clickDialogItem(panel, 1));
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
        pumpFor(50);
        // Tria 3 halves each cell; Quad 8 takes two divisions per element side.
        int cells = shapeItem == 5 ? (divisions / 2) * (divisions / 2) : divisions * divisions;
        ASSERT_EQ(modelTables.surfaceMeshTable[0]->elementCount, (shapeItem == 2 ? 2 : 1) * cells);
    }
    // Generate twice: the face's sources, then the axis picked with "Select".
    static void generateAboutThePickedAxis(WindowRef panel, const Curve* axisCurve, int32_t volumes = 1) {
        static int32_t expected;
        expected = volumes;
        ASSERT_TRUE(isItemEnabled(panel, setSurf));
        ASSERT_TRUE(clickDialogItem(panel, setSurf));
        pumpFor(50);
        EXPECT_EQ(itemText(panel, setSurf), "Set Axis");
        EXPECT_FALSE(isItemEnabled(panel, setSurf));
        ASSERT_TRUE(clickDialogItem(panel, selectRadio));
        pumpFor(30);
        clickCurve(axisCurve);
        ASSERT_TRUE(isItemEnabled(panel, setSurf));
        ASSERT_TRUE(clickDialogItem(panel, setSurf));
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == expected; }, 5000));
        pumpFor(100);
        EXPECT_EQ(itemText(panel, setSurf), "Set Surf");
    }
    // Every node of the 2 x 2 x 3 bricks at (r cos t, y, r sin t), t = sign 30 l degrees.
    static void checkQuarterRing(double sign) {
        ASSERT_EQ(modelTables.volumeMeshCount, 1);
        const VolumeMesh* v = modelTables.volumeMeshTable[0];
        ASSERT_EQ(v->elementCount, 12);
        ASSERT_EQ(v->nodeCount, 36);
        int found = 0;
        for (double r : {1.0, 1.5, 2.0})
            for (double y : {0.0, 0.5, 1.0})
                for (int l = 0; l <= 3; ++l) {
                    double t = sign * l * piValue / 6;
                    for (int32_t n = 0; n < v->nodeCount; ++n) {
                        const double* p = v->nodes[n]->coordinates;
                        if (std::fabs(p[0] - r * std::cos(t)) < 1e-12 && std::fabs(p[1] - y) < 1e-12 &&
                            std::fabs(p[2] - r * std::sin(t)) < 1e-12) {
                            ++found;
                            break;
                        }
                    }
                }
        EXPECT_EQ(found, 36);
        // Each layer the chord quadrilateral (r2² - r1²) sin(30°) / 2 times the height 1.
        double total = 0;
        for (int32_t e = 0; e < v->elementCount; ++e) total += volumeOf(v->elements[e]);
        EXPECT_NEAR(total, 3 * 0.5 * 3 * 0.5, 1e-12);
    }
    static Node* nodeAt(double x, double y, double z) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const double* p = modelTables.nodeTable[i]->coordinates;
            if (std::fabs(p[0] - x) < 1e-9 && std::fabs(p[1] - y) < 1e-9 && std::fabs(p[2] - z) < 1e-9)
                return modelTables.nodeTable[i];
        }
        return nullptr;
    }
};

TEST_F(SweepVolumes, ARevolvedFaceGivesBricksThatReverseUndoReopenAndSolve) {
    ReportRecorder reports;
    reports.answerQuestions(true);
    meshTheSquare();
    WindowRef panel = openPanel("Revolve (Volume)");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], meshRevolvedVolume);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);
    EXPECT_EQ(itemText(panel, setSurf), "Set Surf");
    EXPECT_FALSE(isItemEnabled(panel, setSurf));
    EXPECT_TRUE(isItemEnabled(panel, 2));
    EXPECT_TRUE(isCheckBoxChecked(panel, hexahedronOrPrism));
    typeInto(panel, 11, "90");
    typeInto(panel, 12, "3");
    clickAt(1.3, 0.3);
    ASSERT_EQ(modelTables.surfaceMeshTable[0]->selected, 1);
    generateAboutThePickedAxis(panel, axis);
    saveScreenshot(mainFrameWindow, "revolve-vol-quarter-ring");
    checkQuarterRing(1);
    EXPECT_EQ(modelTables.volumeMeshTable[0]->surfaceCount, 6);
    EXPECT_EQ(modelTables.surfaceMeshCount, 6);
    EXPECT_TRUE(isItemEnabled(panel, lastRadio));
    EXPECT_TRUE(isItemEnabled(panel, 15));

    ASSERT_TRUE(clickDialogItem(panel, 15));   // Reverse
    pumpFor(100);
    EXPECT_EQ(itemText(panel, 11), "-90");
    checkQuarterRing(-1);
    EXPECT_EQ(modelTables.surfaceMeshCount, 6);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 0; }, 3000));
    EXPECT_EQ(modelTables.surfaceMeshCount, 1);   // the seed stays
    EXPECT_EQ(modelTables.curveCount, 5);         // the curves the sweep made go

    // "Last": the stored axis, at once.
    typeInto(panel, 11, "90");
    ASSERT_TRUE(clickDialogItem(panel, lastRadio));
    pumpFor(30);
    clickAt(1.3, 0.3);
    ASSERT_TRUE(isItemEnabled(panel, setSurf));
    ASSERT_TRUE(clickDialogItem(panel, setSurf));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 1; }, 5000));
    pumpFor(100);
    checkQuarterRing(1);
    EXPECT_TRUE(reports.notices().empty());

    // Uniform stress s along the axis: the ring is a prism along y, held at y = 0 (and at two
    // nodes against sliding and turning), pulled over its top face y = 1.
    VolumeMesh* ring = modelTables.volumeMeshTable[0];
    SurfaceMesh* top = nullptr;
    for (int16_t f = 0; f < ring->surfaceCount; ++f) {
        SurfaceMesh* s = ring->surfaces[f];
        bool allTop = s->nodeCount > 0;
        for (int32_t n = 0; n < s->nodeCount; ++n) allTop = allTop && std::fabs(s->nodes[n]->coordinates[1] - 1) < 1e-12;
        if (allTop) top = s;
    }
    ASSERT_NE(top, nullptr);
    const double stress = 10;
    for (int32_t n = 0; n < ring->nodeCount; ++n)
        if (std::fabs(ring->nodes[n]->coordinates[1]) < 1e-12) ring->nodes[n]->boundarySet = support(2);
    ASSERT_NE(nodeAt(1, 0, 0), nullptr);
    ASSERT_NE(nodeAt(2, 0, 0), nullptr);
    nodeAt(1, 0, 0)->boundarySet = support(7);
    nodeAt(2, 0, 0)->boundarySet = support(6);
    // The consistent nodal forces of the uniform traction over the top face's bilinear quadrilaterals.
    std::map<Node*, double> forces;
    const double g = 1 / std::sqrt(3.0);
    for (int32_t e = 0; e < top->elementCount; ++e) {
        Element* el = top->elements[e];
        ASSERT_EQ(el->nodeCount, 4);
        const double xi[4] = {-1, 1, 1, -1}, eta[4] = {-1, -1, 1, 1};
        for (double a : {-g, g})
            for (double b : {-g, g}) {
                double J[2][2] = {};
                for (int k = 0; k < 4; ++k) {
                    double dA = xi[k] * (1 + eta[k] * b) / 4, dB = eta[k] * (1 + xi[k] * a) / 4;
                    const double* p = el->nodes[k]->coordinates;
                    J[0][0] += dA * p[0], J[0][1] += dA * p[2], J[1][0] += dB * p[0], J[1][1] += dB * p[2];
                }
                double det = std::fabs(J[0][0] * J[1][1] - J[0][1] * J[1][0]);
                for (int k = 0; k < 4; ++k) forces[el->nodes[k]] += stress * (1 + xi[k] * a) * (1 + eta[k] * b) / 4 * det;
            }
    }
    for (auto [node, force] : forces) load(loadNodalForce, loadDirectionY, force, loadObjectNodes, {node});
    leaveCurrentCommand(0);
    pumpFor(50);

    const std::string file = folder + "/ring.mtr";
    ASSERT_TRUE(saveAsAndReopenOneVolume(file, "ring.mtr"));
    checkQuarterRing(1);
    ASSERT_EQ(modelTables.volumeMeshTable[0]->surfaceCount, 6);
    EXPECT_EQ(modelTables.surfaceMeshCount, 6);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        for (int turn = 0; turn < 50 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
    }
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    // u = -nu s (x - 1) / E, v = s y / E, w = -nu s z / E: linear, so the bricks give it exactly
    // (to the single precision the results are stored in).
    for (double r : {1.0, 1.5, 2.0})
        for (int l = 0; l <= 3; ++l) {
            double t = l * piValue / 6, x = r * std::cos(t), z = r * std::sin(t);
            const Node* n = nodeAt(x, 1, z);
            ASSERT_NE(n, nullptr);
            std::vector<double> u = nodeValues(1, n, 3);
            EXPECT_NEAR(u[1], stress / E, 1e-6 * stress / E) << r << " " << l;
            EXPECT_NEAR(u[0], -nu * stress * (x - 1) / E, 1e-6 * stress / E) << r << " " << l;
            EXPECT_NEAR(u[2], -nu * stress * z / E, 1e-6 * stress / E) << r << " " << l;
        }
    saveScreenshot(mainFrameWindow, "revolve-vol-solved");
}

// Height 2, 90 degrees, 4 layers: every node of layer l at height y0 + 0.5 l, turned 22.5 l degrees.
// An axis kept for "Last" belongs to the model it was given in: after File > Open the revolve
// panels come up in Input with "Last" greyed, not sweeping about a line of the closed model.
TEST_F(SweepVolumes, TheLastAxisDoesNotOutliveItsModel) {
    constexpr int16_t inputRadio = 8, dupInput = 2, dupLast = 4;
    meshTheSquare();
    WindowRef panel = openPanel("Revolve (Volume)");
    ASSERT_NE(panel, nullptr);
    typeInto(panel, 11, "90");
    typeInto(panel, 12, "3");
    clickAt(1.3, 0.3);
    generateAboutThePickedAxis(panel, axis);
    ASSERT_TRUE(clickDialogItem(panel, lastRadio));
    pumpFor(30);
    ASSERT_TRUE(isCheckBoxChecked(panel, lastRadio));
    {
        MessageBoxClick discard("No");
        FileDialogTyping typing(path());
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 0 && modelTables.surfaceMeshCount == 0; },
                                     5000));
        EXPECT_TRUE(typing.typed());
    }
    pumpFor(50);
    panel = openPanel("Revolve (Volume)");
    ASSERT_NE(panel, nullptr);
    saveScreenshot(panel, "revolve-vol-after-open");
    EXPECT_TRUE(isCheckBoxChecked(panel, inputRadio));
    EXPECT_FALSE(isCheckBoxChecked(panel, lastRadio));
    EXPECT_FALSE(isItemEnabled(panel, lastRadio));
    EXPECT_EQ(itemText(panel, setSurf), "Set Surf");
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Duplicate and", menuHandleById(menuDuplicate), "Revolve"));
    pumpFor(80);
    ASSERT_NE(activeMeshPanel, nullptr);
    EXPECT_TRUE(isCheckBoxChecked(activeMeshPanel, dupInput));
    EXPECT_FALSE(isItemEnabled(activeMeshPanel, dupLast));
}

// "Dup & Revolve" shares its axis mode with the revolve and twist panels, not the line mode
// an extrusion panel left behind: after "Extrude (Volume)" (whose line mode is Select) it
// opens in Input; Select chosen there is what "Revolve (Volume)" opens with next.
TEST_F(SweepVolumes, DupAndRevolveOpensInTheAxisModeOfTheRevolvePanels) {
    constexpr int16_t dupInput = 2, dupSelect = 3, revolveInput = 8;
    ASSERT_NE(openPanel("Extrude (Volume)"), nullptr);
    auto openDupRevolve = [] {
        EXPECT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Duplicate and", menuHandleById(menuDuplicate), "Revolve"));
        pumpFor(80);
        return activeMeshPanel;
    };
    WindowRef panel = openDupRevolve();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(isCheckBoxChecked(panel, dupInput));
    EXPECT_FALSE(isCheckBoxChecked(panel, dupSelect));
    ASSERT_TRUE(clickDialogItem(panel, dupSelect));
    pumpFor(30);
    panel = openPanel("Revolve (Volume)");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(isCheckBoxChecked(panel, selectRadio));
    EXPECT_FALSE(isCheckBoxChecked(panel, revolveInput));
}

TEST_F(SweepVolumes, ATwistedFaceRisesAndTurnsEqualStepsAndNeedsAHeight) {
    ReportRecorder reports;
    reports.answerQuestions(true);
    meshTheSquare();
    WindowRef panel = openPanel("Twist (Volume)");
    ASSERT_NE(panel, nullptr);
    typeInto(panel, 11, "0");
    clickAt(1.3, 0.3);
    ASSERT_TRUE(clickDialogItem(panel, setSurf));
    pumpFor(50);
    EXPECT_EQ(reports.notices(), std::vector<std::string>{"Wrong extrusion height"});
    typeInto(panel, 11, "2");
    typeInto(panel, 12, "90");
    typeInto(panel, 13, "4");
    generateAboutThePickedAxis(panel, axis);
    saveScreenshot(mainFrameWindow, "twist-vol-layers");
    const VolumeMesh* v = modelTables.volumeMeshTable[0];
    ASSERT_EQ(v->elementCount, 4 * 4);
    ASSERT_EQ(v->nodeCount, 9 * 5);
    for (int32_t n = 0; n < v->nodeCount; ++n) {
        const double* p = v->nodes[n]->coordinates;
        double t = std::atan2(p[2], p[0]), l = std::round(t / (piValue / 8));
        EXPECT_NEAR(t, l * piValue / 8, 1e-12) << n;
        double y = p[1] - 0.5 * l, r = std::hypot(p[0], p[2]);
        EXPECT_NEAR(2 * y, std::round(2 * y), 1e-12) << n;
        EXPECT_NEAR(2 * r, std::round(2 * r), 1e-12) << n;
    }
    int positive = 0, negative = 0;
    for (int32_t e = 0; e < v->elementCount; ++e)
        for (const Point& p : integrationPoints(8)) (jacobianAt(v->elements[e], p) > 0 ? positive : negative)++;
    EXPECT_TRUE(positive == 0 || negative == 0);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 0; }, 3000));
    EXPECT_EQ(modelTables.surfaceMeshCount, 1);

    // Tetrahedra are cut from prisms: the quadrilaterals are refused, with the last axis at once.
    ASSERT_TRUE(clickDialogItem(panel, 2));
    ASSERT_TRUE(clickDialogItem(panel, lastRadio));
    pumpFor(30);
    clickAt(1.3, 0.3);
    ASSERT_TRUE(isItemEnabled(panel, setSurf));
    ASSERT_TRUE(clickDialogItem(panel, setSurf));
    pumpFor(100);
    EXPECT_EQ(reports.notices().back(), "The shape of seed surface elements is not triangle.");
    EXPECT_EQ(modelTables.volumeMeshCount, 0);
    EXPECT_EQ(modelTables.surfaceMeshCount, 1);
    ASSERT_TRUE(clickDialogItem(panel, hexahedronOrPrism));
}

// "Extr Vol" along Z: 2 x 2 x 4 bricks filling the box of area 1 and height 2; Reverse
// extrudes the other way, Undo takes it back.
TEST_F(SweepVolumes, AnExtrudedFaceFillsItsBoxAndReverseTurnsItOver) {
    ReportRecorder reports;
    reports.answerQuestions(true);
    meshTheSquare();
    WindowRef panel = openPanel("Extrude (Volume)");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], meshExtrudedVolume);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);
    ASSERT_TRUE(clickDialogItem(panel, 10));   // Z
    typeInto(panel, 15, "2");
    typeInto(panel, 16, "4");
    clickAt(1.3, 0.3);
    ASSERT_TRUE(isItemEnabled(panel, 1));
    ASSERT_TRUE(clickDialogItem(panel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 1; }, 5000));
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "extrude-vol-box");
    auto check = [](double sign) {
        ASSERT_EQ(modelTables.volumeMeshCount, 1);
        const VolumeMesh* v = modelTables.volumeMeshTable[0];
        ASSERT_EQ(v->elementCount, 16);
        ASSERT_EQ(v->nodeCount, 45);
        double total = 0;
        for (int32_t e = 0; e < v->elementCount; ++e) total += volumeOf(v->elements[e]);
        EXPECT_NEAR(total, 2, 1e-12);
        for (int32_t n = 0; n < v->nodeCount; ++n) {
            double z = sign * v->nodes[n]->coordinates[2];
            EXPECT_NEAR(2 * z, std::round(2 * z), 1e-12);
            EXPECT_GE(z, -1e-12);
        }
        EXPECT_EQ(v->surfaceCount, 6);
    };
    check(1);
    EXPECT_TRUE(isItemEnabled(panel, 19));
    ASSERT_TRUE(clickDialogItem(panel, 19));   // Reverse
    pumpFor(100);
    EXPECT_EQ(itemText(panel, 15), "-2");
    check(-1);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 0; }, 3000));
    EXPECT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(modelTables.curveCount, 5);
    EXPECT_TRUE(reports.notices().empty());
    // A height left negative by Reverse starts again at 1 when the panel opens.
    ASSERT_NE(openPanel("Revolve (Volume)"), nullptr);
    panel = openPanel("Extrude (Volume)");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(itemText(panel, 15), "1");
}

// "Extr Surf" along a picked line: the first Generate asks for the direction, the picked
// axis gives +y; a zero height is refused.
TEST_F(SweepVolumes, AnExtrudedCurveFollowsThePickedLine) {
    ReportRecorder reports;
    WindowRef panel = openPanel("Extrude (Surface)");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    ASSERT_TRUE(clickDialogItem(panel, 4));    // Quad 4
    ASSERT_TRUE(clickDialogItem(panel, 15));   // Select
    typeInto(panel, 17, "0");
    typeInto(panel, 18, "2");
    clickCurve(sides[0]);
    ASSERT_TRUE(clickDialogItem(panel, 1));
    pumpFor(50);
    EXPECT_EQ(reports.notices(), std::vector<std::string>{"Wrong extrusion height"});
    typeInto(panel, 17, "1.5");
    ASSERT_TRUE(clickDialogItem(panel, 1));
    pumpFor(50);
    EXPECT_EQ(itemText(panel, 1), "Set Extrusion Dir");
    EXPECT_FALSE(isItemEnabled(panel, 1));
    clickCurve(axis);
    ASSERT_TRUE(isItemEnabled(panel, 1));
    ASSERT_TRUE(clickDialogItem(panel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    pumpFor(100);
    EXPECT_EQ(itemText(panel, 1), "Set Curve");
    EXPECT_TRUE(isItemEnabled(panel, 16));   // Last
    const SurfaceMesh* s = modelTables.surfaceMeshTable[0];
    EXPECT_EQ(s->elementCount, 2 * 2);
    for (int32_t n = 0; n < s->nodeCount; ++n) {
        const double* p = s->nodes[n]->coordinates;
        EXPECT_NEAR(2 * p[0], std::round(2 * p[0]), 1e-12);
        EXPECT_NEAR(p[1] / 0.75, std::round(p[1] / 0.75), 1e-12);
        EXPECT_GE(p[1], -1e-12);
        EXPECT_LE(p[1], 1.5 + 1e-12);
        EXPECT_NEAR(p[2], 0, 1e-12);
    }
    // The far edge is the picked curve's chain moved by 1.5 (0, 1, 0), point for point, on
    // nodes of the mesh.
    const Curve* source = sides[0];
    const Curve* far = nullptr;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        if (curve->seedPointCount == source->seedPointCount && curve->seedPointCount > 0 &&
            std::fabs(curve->seedPoints[0]->coordinates[1] - 1.5) < 1e-9)
            far = curve;
    }
    ASSERT_NE(far, nullptr);
    std::set<const Node*> meshNodes(s->nodes, s->nodes + s->nodeCount);
    for (int16_t j = 0; j < far->seedPointCount; ++j) {
        const double* from = source->seedPoints[j]->coordinates;
        const double* to = far->seedPoints[j]->coordinates;
        EXPECT_NEAR(to[0], from[0], 1e-12) << j;
        EXPECT_NEAR(to[1], from[1] + 1.5, 1e-12) << j;
        EXPECT_NEAR(to[2], from[2], 1e-12) << j;
        EXPECT_EQ(far->seedPoints[j]->node != nullptr, source->seedPoints[j]->node != nullptr) << j;
        if (far->seedPoints[j]->node) { EXPECT_TRUE(meshNodes.count(far->seedPoints[j]->node)) << j; }
    }
    EXPECT_EQ(reports.notices().size(), 1u);
}

// "Translate Vol": the face, then a path from its corner (2, 1, 0) to (3, 2, 2) picked with
// "Select", divided in two: the layers lie at the path's nodes, every node of the face moved
// by k (0.5, 0.5, 1); the sheared bricks fill the face's area times the rise, 2. Undo
// takes the volume back and leaves the path; "Last" sweeps the next pick along it at once.
TEST_F(SweepVolumes, ATranslatedFaceFollowsThePickedPathLayerByLayer) {
    constexpr int16_t pathSelect = 9, pathLast = 10, division = 11;
    ReportRecorder reports;
    reports.answerQuestions(true);
    meshTheSquare();
    Curve* path = mapped_test::divided(mapped_test::line({2, 1, 0}, {3, 2, 2}), 2);
    redrawGraphicView(0, true, true);
    pumpFor(50);
    WindowRef panel = openPanel("Translate (Volume)");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], meshTranslatedVolume);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);
    EXPECT_EQ(itemText(panel, setSurf), "Set Surf");
    EXPECT_FALSE(isItemEnabled(panel, pathLast));
    clickAt(1.3, 0.3);
    ASSERT_TRUE(isItemEnabled(panel, setSurf));
    ASSERT_TRUE(clickDialogItem(panel, setSurf));
    pumpFor(50);
    EXPECT_EQ(itemText(panel, setSurf), "Set Path");
    ASSERT_TRUE(clickDialogItem(panel, pathSelect));
    pumpFor(30);
    clickCurve(path);
    ASSERT_TRUE(isItemEnabled(panel, setSurf));
    EXPECT_EQ(itemText(panel, division), "2");
    ASSERT_TRUE(clickDialogItem(panel, setSurf));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 1; }, 5000));
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "translate-vol-sheared-bricks");
    auto check = [] {
        ASSERT_EQ(modelTables.volumeMeshCount, 1);
        const VolumeMesh* v = modelTables.volumeMeshTable[0];
        ASSERT_EQ(v->elementCount, 8);
        ASSERT_EQ(v->nodeCount, 27);
        EXPECT_EQ(v->surfaceCount, 6);
        double total = 0;
        int positive = 0, negative = 0;
        for (int32_t e = 0; e < v->elementCount; ++e) {
            const Element* el = v->elements[e];
            for (const Point& p : integrationPoints(el->nodeCount)) (jacobianAt(el, p) > 0 ? positive : negative)++;
            total += volumeOf(el);
        }
        EXPECT_NEAR(total, 2, 1e-12);
        EXPECT_TRUE(positive == 0 || negative == 0);
        int found = 0;
        for (double x : {1.0, 1.5, 2.0})
            for (double y : {0.0, 0.5, 1.0})
                for (int k = 0; k <= 2; ++k)
                    for (int32_t n = 0; n < v->nodeCount; ++n) {
                        const double* p = v->nodes[n]->coordinates;
                        if (std::fabs(p[0] - x - 0.5 * k) < 1e-12 && std::fabs(p[1] - y - 0.5 * k) < 1e-12 &&
                            std::fabs(p[2] - k) < 1e-12) {
                            ++found;
                            break;
                        }
                    }
        EXPECT_EQ(found, 27);
    };
    check();
    EXPECT_EQ(itemText(panel, setSurf), "Set Surf");
    EXPECT_TRUE(isItemEnabled(panel, pathLast));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 0; }, 3000));
    EXPECT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(modelTables.curveCount, 6);   // the square's sides, the axis and the path
    EXPECT_EQ(path->nodeCount, 3);

    ASSERT_TRUE(clickDialogItem(panel, pathLast));
    pumpFor(30);
    clickAt(1.3, 0.3);
    ASSERT_TRUE(isItemEnabled(panel, setSurf));
    ASSERT_TRUE(clickDialogItem(panel, setSurf));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 1; }, 5000));
    pumpFor(100);
    check();
    EXPECT_TRUE(reports.notices().empty());
}

// "Extrude to" > "XYZ Plane": the face carried along Z down to the plane z = -1.5 typed as
// the elevation, in two layers; "YZ" turns the direction to X and the label to "X
// Elevation". Undo takes it back. "Extrude to" > "Surface Mesh": the face carried along the
// picked line (0.75, 0, 1) to a one-element square mesh at z = 2 that lies 1.5 further along
// x: every node of the face moved by t (1.5, 0, 2), the sheared bricks fill the area times
// the rise, 2, and the bounding mesh is deleted (so Undo is not offered).
TEST_F(SweepVolumes, AFaceExtrudedToAPlaneOrABoundingMeshStopsThere) {
    constexpr int16_t zRadio = 10, selectLine = 13, xyPlane = 18, yzPlane = 19, elevationLabel = 21, elevation = 22,
                      division = 15, deleteBounding = 18;
    ReportRecorder reports;
    reports.answerQuestions(true);
    meshTheSquare();
    auto extrudeTo = [](const char* item) {
        EXPECT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Mesh", "Extrude to", menuHandleById(menuExtrudeTo), item));
        pumpFor(80);
        return activeMeshPanel;
    };
    auto volumeOfAll = [](const VolumeMesh* v) {
        double total = 0;
        int positive = 0, negative = 0;
        for (int32_t e = 0; e < v->elementCount; ++e) {
            const Element* el = v->elements[e];
            for (const Point& p : integrationPoints(el->nodeCount)) (jacobianAt(el, p) > 0 ? positive : negative)++;
            total += volumeOf(el);
        }
        EXPECT_TRUE(positive == 0 || negative == 0);
        return total;
    };
    // Every node of the face's 3 x 3 grid moved by t (dx, 0, dz), t = 0, 1/2, 1.
    auto expectSheared = [](const VolumeMesh* v, double dx, double dz) {
        int found = 0;
        for (double x : {1.0, 1.5, 2.0})
            for (double y : {0.0, 0.5, 1.0})
                for (double t : {0.0, 0.5, 1.0})
                    for (int32_t n = 0; n < v->nodeCount; ++n) {
                        const double* p = v->nodes[n]->coordinates;
                        if (std::fabs(p[0] - x - t * dx) < 1e-12 && std::fabs(p[1] - y) < 1e-12 && std::fabs(p[2] - t * dz) < 1e-12) {
                            ++found;
                            break;
                        }
                    }
        EXPECT_EQ(found, 27);
    };

    WindowRef panel = extrudeTo("XYZ Plane");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], -2401);
    EXPECT_EQ(itemText(panel, setSurf), "Set Source Surface");
    ASSERT_TRUE(clickDialogItem(panel, yzPlane));
    pumpFor(30);
    EXPECT_EQ(itemText(panel, elevationLabel), "X Elevation");
    EXPECT_TRUE(isCheckBoxChecked(panel, 8));   // the direction follows: X
    ASSERT_TRUE(clickDialogItem(panel, zRadio));
    pumpFor(30);
    EXPECT_EQ(itemText(panel, elevationLabel), "Z Elevation");
    EXPECT_TRUE(isCheckBoxChecked(panel, xyPlane));
    typeInto(panel, elevation, "-1.5");
    typeInto(panel, division, "2");
    clickAt(1.3, 0.3);
    ASSERT_TRUE(isItemEnabled(panel, setSurf));
    ASSERT_TRUE(clickDialogItem(panel, setSurf));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 1; }, 5000));
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "extrude-to-plane");
    {
        const VolumeMesh* v = modelTables.volumeMeshTable[0];
        ASSERT_EQ(v->elementCount, 8);
        ASSERT_EQ(v->nodeCount, 27);
        EXPECT_NEAR(volumeOfAll(v), 1.5, 1e-12);
        expectSheared(v, 0, -1.5);
        EXPECT_EQ(v->surfaceCount, 6);
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 0; }, 3000));
    EXPECT_EQ(modelTables.surfaceMeshCount, 1);

    // The bounding square at z = 2 over [3, 4] x [0, 1], and the line giving the direction.
    std::vector<Curve*> far;
    const double c[4][2] = {{2.5, 0}, {3.5, 0}, {3.5, 1}, {2.5, 1}};
    for (int k = 0; k < 4; ++k)
        far.push_back(mapped_test::divided(mapped_test::line({c[k][0], c[k][1], 2}, {c[(k + 1) % 4][0], c[(k + 1) % 4][1], 2}), 1));
    Curve* direction = mapped_test::divided(mapped_test::line({0, 0, 0}, {0.75, 0, 1}), 1);
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(50);
    {
        WindowRef fourEdges = openPanel("4 Edges");
        ASSERT_NE(fourEdges, nullptr);
        ASSERT_TRUE(clickDialogItem(fourEdges, 4));   // Quad 4
        // The right side is clicked near its top: the panel stands over its middle.
        clickCurve(far[0]);
        clickAt(3.5, 0.9, 2, true);
        clickCurve(far[2], true);
        clickCurve(far[3], true);
        ASSERT_TRUE(clickDialogItem(fourEdges, 1));
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 2; }, 5000));
        pumpFor(50);
    }
    SurfaceMesh* bound = modelTables.surfaceMeshTable[1];

    panel = extrudeTo("Surface Mesh");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], -240);
    EXPECT_TRUE(isCheckBoxChecked(panel, deleteBounding));
    typeInto(panel, division, "2");
    clickAt(1.3, 0.3);
    ASSERT_TRUE(clickDialogItem(panel, setSurf));
    pumpFor(50);
    EXPECT_EQ(itemText(panel, setSurf), "Set Bounding Surface");
    EXPECT_FALSE(isItemEnabled(panel, setSurf));
    clickAt(2.7, 0.5);
    ASSERT_EQ(bound->selected, 1);
    ASSERT_TRUE(isItemEnabled(panel, setSurf));
    ASSERT_TRUE(clickDialogItem(panel, selectLine));
    pumpFor(30);
    EXPECT_EQ(itemText(panel, setSurf), "Set Target Surface");
    ASSERT_TRUE(clickDialogItem(panel, setSurf));
    pumpFor(50);
    EXPECT_EQ(itemText(panel, setSurf), "Set Extrusion Dir");
    clickCurve(direction);
    ASSERT_TRUE(isItemEnabled(panel, setSurf));
    ASSERT_TRUE(clickDialogItem(panel, setSurf));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 1; }, 5000));
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "extrude-to-mesh");
    const VolumeMesh* v = modelTables.volumeMeshTable[0];
    ASSERT_EQ(v->elementCount, 8);
    ASSERT_EQ(v->nodeCount, 27);
    EXPECT_NEAR(volumeOfAll(v), 2, 1e-12);
    expectSheared(v, 1.5, 2);
    // The seed, the cap and four sides; the bounding square is gone.
    EXPECT_EQ(modelTables.surfaceMeshCount, 6);
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) EXPECT_NE(modelTables.surfaceMeshTable[i], bound);
    EXPECT_EQ(itemText(panel, setSurf), "Set Source Surface");
    EXPECT_TRUE(isItemEnabled(panel, 14));   // Last
    EXPECT_EQ(meshUndoStep, MeshUndoStep::none);
    EXPECT_TRUE(reports.notices().empty());
}

// "Surf & Edge": the face, then four edges from its corners to a square half its size 2 above
// it: Generate stays grey until an edge is picked; the volume is the frustum's trilinear
// lattice, node (1 - t) s + t (c + (s - c) / 2) over every face node s with c its centre,
// and fills h / 3 (A1 + A2 + sqrt(A1 A2)) = 7 / 6. Undo takes it back.
TEST_F(SweepVolumes, AFaceSweptAlongFourEdgesFillsTheFrustumTheyBound) {
    ReportRecorder reports;
    reports.answerQuestions(true);
    meshTheSquare();
    std::vector<Curve*> edges;
    for (const auto& c : corners)
        edges.push_back(mapped_test::divided(
            mapped_test::line({c[0], c[1], 0}, {1.5 + (c[0] - 1.5) / 2, 0.5 + (c[1] - 0.5) / 2, 2}), 2));
    redrawGraphicView(0, true, true);
    pumpFor(50);
    WindowRef panel = openPanel("Surf and Edges (Volume)");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], meshSurfaceAndEdges);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);
    EXPECT_EQ(itemText(panel, setSurf), "Set Surf");
    EXPECT_FALSE(isItemEnabled(panel, setSurf));
    // Each step's prompt stands alone in the place the two share.
    EXPECT_EQ(dialogLayoutFaults(panel), "") << "the seed step";
    clickAt(1.5, 0.5);
    ASSERT_TRUE(isItemEnabled(panel, setSurf));
    ASSERT_TRUE(clickDialogItem(panel, setSurf));
    pumpFor(50);
    EXPECT_EQ(itemText(panel, setSurf), "Set Edges");
    EXPECT_EQ(dialogLayoutFaults(panel), "") << "the edges step";
    saveScreenshot(panel, "surf-and-edges-edges-step");
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    EXPECT_FALSE(isItemEnabled(panel, setSurf));
    for (size_t k = 0; k < edges.size(); ++k) clickCurve(edges[k], k > 0);
    ASSERT_TRUE(isItemEnabled(panel, setSurf));
    ASSERT_TRUE(clickDialogItem(panel, setSurf));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 1; }, 5000));
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "surf-and-edges-frustum");
    EXPECT_EQ(itemText(panel, setSurf), "Set Surf");
    const VolumeMesh* v = modelTables.volumeMeshTable[0];
    ASSERT_EQ(v->elementCount, 8);
    ASSERT_EQ(v->nodeCount, 27);
    EXPECT_EQ(v->surfaceCount, 6);
    int found = 0;
    for (double x : {1.0, 1.5, 2.0})
        for (double y : {0.0, 0.5, 1.0})
            for (double t : {0.0, 0.5, 1.0}) {
                double want[3] = {(1 - t) * x + t * (1.5 + (x - 1.5) / 2), (1 - t) * y + t * (0.5 + (y - 0.5) / 2), 2 * t};
                for (int32_t n = 0; n < v->nodeCount; ++n) {
                    const double* p = v->nodes[n]->coordinates;
                    if (std::fabs(p[0] - want[0]) < 1e-12 && std::fabs(p[1] - want[1]) < 1e-12 &&
                        std::fabs(p[2] - want[2]) < 1e-12) {
                        ++found;
                        break;
                    }
                }
            }
    EXPECT_EQ(found, 27);
    double total = 0;
    for (int32_t e = 0; e < v->elementCount; ++e) total += volumeOf(v->elements[e]);
    EXPECT_NEAR(total, 7.0 / 6, 1e-12);
    EXPECT_TRUE(reports.notices().empty());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 0; }, 3000));
    EXPECT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(modelTables.curveCount, 9);   // the square's sides, the axis and the four edges
}

// Edit > "Duplicate and" > "Move": two steps of (1, 0, 0) copy the face to x + 1 and x + 2,
// each copy sharing the nodes it meets; Undo takes both copies back. With "Delete the
// original." the face goes and only the copy stays, and Undo is not offered.
TEST_F(SweepVolumes, DuplicateAndMoveCopiesTheFaceStepByStep) {
    constexpr int16_t duplicate = 1, offsetX = 2, steps = 5, deleteOriginal = 6;
    meshTheSquare();
    auto openMove = [] {
        EXPECT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Duplicate and", menuHandleById(menuDuplicate), "Move"));
        pumpFor(80);
        return activeMeshPanel;
    };
    WindowRef panel = openMove();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], -236);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);
    EXPECT_FALSE(isItemEnabled(panel, duplicate));
    typeInto(panel, offsetX, "1");
    typeInto(panel, steps, "2");
    clickAt(1.3, 0.3);
    ASSERT_TRUE(isItemEnabled(panel, duplicate));
    ASSERT_TRUE(clickDialogItem(panel, duplicate));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 3; }, 5000));
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "duplicate-and-move");
    const SurfaceMesh* face = modelTables.surfaceMeshTable[0];
    for (int k = 1; k <= 2; ++k) {
        const SurfaceMesh* copy = modelTables.surfaceMeshTable[k];
        ASSERT_EQ(copy->nodeCount, face->nodeCount);
        ASSERT_EQ(copy->elementCount, face->elementCount);
        for (int32_t n = 0; n < face->nodeCount; ++n) {
            const double* p = face->nodes[n]->coordinates;
            const double* q = copy->nodes[n]->coordinates;
            EXPECT_NEAR(q[0], p[0] + k, 1e-12);
            EXPECT_NEAR(q[1], p[1], 1e-12);
            EXPECT_NEAR(q[2], p[2], 1e-12);
        }
    }
    // Three nodes on each line where two squares meet are shared: 27 - 2 x 3.
    std::set<const Node*> nodes;
    for (int k = 0; k < 3; ++k)
        for (int32_t n = 0; n < modelTables.surfaceMeshTable[k]->nodeCount; ++n) nodes.insert(modelTables.surfaceMeshTable[k]->nodes[n]);
    EXPECT_EQ(nodes.size(), 21u);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 3000));
    EXPECT_EQ(modelTables.surfaceMeshTable[0], face);

    typeInto(panel, steps, "1");
    ASSERT_TRUE(clickDialogItem(panel, deleteOriginal));
    clickAt(1.3, 0.3);
    ASSERT_TRUE(clickDialogItem(panel, duplicate));
    static const SurfaceMesh* original;
    original = face;
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1 && modelTables.surfaceMeshTable[0] != original; }, 5000));
    pumpFor(50);
    const SurfaceMesh* moved = modelTables.surfaceMeshTable[0];
    for (int32_t n = 0; n < moved->nodeCount; ++n) {
        EXPECT_GE(moved->nodes[n]->coordinates[0], 2 - 1e-12);
        EXPECT_LE(moved->nodes[n]->coordinates[0], 3 + 1e-12);
    }
    EXPECT_EQ(meshUndoStep, MeshUndoStep::none);
}

// "Duplicate and" > "Move Normal": two sets at distance 0.5 along the face's normal lie at
// z = 0.5 and 1 on one side; Reverse makes them again on the other side and shows -0.5.
TEST_F(SweepVolumes, DuplicateAndMoveNormalCopiesAlongTheNormalAndReverseTurnsThemOver) {
    constexpr int16_t duplicate = 1, distance = 2, sets = 3, reverse = 4;
    meshTheSquare();
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Duplicate and", menuHandleById(menuDuplicate), "Move Normal"));
    pumpFor(80);
    WindowRef panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], -238);
    EXPECT_FALSE(isItemEnabled(panel, reverse));
    typeInto(panel, distance, "0.5");
    typeInto(panel, sets, "2");
    // The panels keep "Delete the original." from their last use.
    if (isCheckBoxChecked(panel, 5)) {
        ASSERT_TRUE(clickDialogItem(panel, 5));
    }
    clickAt(1.3, 0.3);
    ASSERT_TRUE(clickDialogItem(panel, duplicate));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 3; }, 5000));
    pumpFor(50);
    // The heights of the copies' nodes: one sign, 0.5 and 1.
    auto heights = [](double* sign) {
        std::set<double> zs;
        for (int k = 1; k <= 2; ++k) {
            const SurfaceMesh* copy = modelTables.surfaceMeshTable[k];
            for (int32_t n = 0; n < copy->nodeCount; ++n) zs.insert(std::round(copy->nodes[n]->coordinates[2] * 1e9) / 1e9);
        }
        *sign = zs.empty() ? 0 : (*zs.begin() < 0 ? -1 : 1);
        return zs;
    };
    double first = 0, second = 0;
    std::set<double> zs = heights(&first);
    EXPECT_EQ(zs, (std::set<double>{0.5 * first, 1.0 * first}));
    EXPECT_TRUE(isItemEnabled(panel, reverse));
    ASSERT_TRUE(clickDialogItem(panel, reverse));
    pumpFor(100);
    ASSERT_EQ(modelTables.surfaceMeshCount, 3);
    EXPECT_EQ(itemText(panel, distance), "-0.5");
    zs = heights(&second);
    EXPECT_EQ(second, -first);
    EXPECT_EQ(zs, (std::set<double>{0.5 * second, 1.0 * second}));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 3000));
}

// "Duplicate and" > "Revolve": two steps of 90 degrees about the picked axis along +y from
// (0, -1, 0) turn the face's node (x, y, 0) to (0, y, x) and (-x, y, 0); Reverse turns the
// first copy the other way, to (0, y, -x), and shows -90.
TEST_F(SweepVolumes, DuplicateAndRevolveTurnsCopiesAboutThePickedAxis) {
    constexpr int16_t setObject = 1, select = 3, stepAngle = 5, steps = 6, reverse = 7, deleteOriginal = 8;
    meshTheSquare();
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Duplicate and", menuHandleById(menuDuplicate), "Revolve"));
    pumpFor(80);
    WindowRef panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], -237);
    EXPECT_EQ(itemText(panel, setObject), "Set Object");
    EXPECT_FALSE(isItemEnabled(panel, reverse));
    if (isCheckBoxChecked(panel, deleteOriginal)) {
        ASSERT_TRUE(clickDialogItem(panel, deleteOriginal));
    }
    typeInto(panel, stepAngle, "90");
    typeInto(panel, steps, "2");
    clickAt(1.3, 0.3);
    ASSERT_TRUE(isItemEnabled(panel, setObject));
    ASSERT_TRUE(clickDialogItem(panel, setObject));
    pumpFor(50);
    EXPECT_EQ(itemText(panel, setObject), "Set Axis");
    ASSERT_TRUE(clickDialogItem(panel, select));
    pumpFor(30);
    clickCurve(axis);
    ASSERT_TRUE(isItemEnabled(panel, setObject));
    ASSERT_TRUE(clickDialogItem(panel, setObject));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 3; }, 5000));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "duplicate-and-revolve");
    EXPECT_EQ(itemText(panel, setObject), "Set Object");
    auto check = [](double sign) {
        const SurfaceMesh* face = modelTables.surfaceMeshTable[0];
        for (int k = 1; k <= 2; ++k) {
            const SurfaceMesh* copy = modelTables.surfaceMeshTable[k];
            ASSERT_EQ(copy->nodeCount, face->nodeCount);
            for (int32_t n = 0; n < face->nodeCount; ++n) {
                const double* p = face->nodes[n]->coordinates;
                const double* q = copy->nodes[n]->coordinates;
                double want[3] = {k == 1 ? 0 : -p[0], p[1], k == 1 ? sign * p[0] : 0};
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(q[c], want[c], 1e-12) << k << " " << n << " " << c;
            }
        }
    };
    check(1);
    EXPECT_TRUE(isItemEnabled(panel, reverse));
    ASSERT_TRUE(clickDialogItem(panel, reverse));
    pumpFor(100);
    ASSERT_EQ(modelTables.surfaceMeshCount, 3);
    EXPECT_EQ(itemText(panel, stepAngle), "-90");
    check(-1);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 3000));
}

// "Duplicate and" > "Mirror": the picked line x = 0 along y with "XY plane" mirrors the face
// in the plane x = 0: node (x, y, 0) to (-x, y, 0), every element still turning the way the
// face's do; with "ZX plane" the same line is refused, as it is not parallel to that plane.
TEST_F(SweepVolumes, DuplicateAndMirrorReflectsTheFaceInThePlaneThroughTheLine) {
    constexpr int16_t setObject = 1, select = 3, last = 4, xyPlane = 5, zxPlane = 7, deleteOriginal = 8;
    meshTheSquare();
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Duplicate and", menuHandleById(menuDuplicate), "Mirror"));
    pumpFor(80);
    WindowRef panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], -241);
    if (isCheckBoxChecked(panel, deleteOriginal)) {
        ASSERT_TRUE(clickDialogItem(panel, deleteOriginal));
    }
    ASSERT_TRUE(clickDialogItem(panel, xyPlane));
    clickAt(1.3, 0.3);
    ASSERT_TRUE(clickDialogItem(panel, setObject));
    pumpFor(50);
    EXPECT_EQ(itemText(panel, setObject), "Set Mirror");
    ASSERT_TRUE(clickDialogItem(panel, select));
    pumpFor(30);
    clickCurve(axis);
    ASSERT_TRUE(isItemEnabled(panel, setObject));
    ASSERT_TRUE(clickDialogItem(panel, setObject));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 2; }, 5000));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "duplicate-and-mirror");
    const SurfaceMesh* face = modelTables.surfaceMeshTable[0];
    const SurfaceMesh* copy = modelTables.surfaceMeshTable[1];
    ASSERT_EQ(copy->nodeCount, face->nodeCount);
    for (int32_t n = 0; n < face->nodeCount; ++n) {
        EXPECT_NEAR(copy->nodes[n]->coordinates[0], -face->nodes[n]->coordinates[0], 1e-12);
        EXPECT_NEAR(copy->nodes[n]->coordinates[1], face->nodes[n]->coordinates[1], 1e-12);
        EXPECT_NEAR(copy->nodes[n]->coordinates[2], 0, 1e-12);
    }
    auto signedArea = [](const Element* el) {
        double a = 0;
        for (int32_t k = 0; k < el->nodeCount; ++k) {
            const double* p = el->nodes[k]->coordinates;
            const double* q = el->nodes[(k + 1) % el->nodeCount]->coordinates;
            a += p[0] * q[1] - q[0] * p[1];
        }
        return a / 2;
    };
    for (int32_t e = 0; e < copy->elementCount; ++e) {
        EXPECT_NEAR(signedArea(copy->elements[e]), signedArea(face->elements[e]), 1e-12);
    }
    EXPECT_TRUE(isItemEnabled(panel, last));

    ASSERT_TRUE(clickDialogItem(panel, last));
    ASSERT_TRUE(clickDialogItem(panel, zxPlane));
    clickAt(1.3, 0.3);
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(clickDialogItem(panel, setObject));
        pumpFor(100);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Mirror normal to ZX plane is not defined.");
    }
    EXPECT_EQ(modelTables.surfaceMeshCount, 2);
}

// Four steps of 90 degrees about the axis along +y with "Identify Existing Nodes" on: the
// fourth copy falls on the face and takes its nodes, the third turns (x, y, 0) to (0, y, -x).
// Undo parks the copies behind the live count; Redo brings back the same records, node for
// node at the same coordinates.
TEST_F(SweepVolumes, FourQuarterTurnsEndOnTheFaceAndUndoRedoKeepsTheCopies) {
    constexpr int16_t setObject = 1, select = 3, stepAngle = 5, steps = 6, deleteOriginal = 8;
    meshTheSquare();
    identifyExistingNodes = 1;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Duplicate and", menuHandleById(menuDuplicate), "Revolve"));
    pumpFor(80);
    WindowRef panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    if (isCheckBoxChecked(panel, deleteOriginal)) {
        ASSERT_TRUE(clickDialogItem(panel, deleteOriginal));
    }
    typeInto(panel, stepAngle, "90");
    typeInto(panel, steps, "4");
    clickAt(1.3, 0.3);
    ASSERT_TRUE(clickDialogItem(panel, setObject));
    pumpFor(50);
    ASSERT_TRUE(clickDialogItem(panel, select));
    pumpFor(30);
    clickCurve(axis);
    ASSERT_TRUE(isItemEnabled(panel, setObject));
    ASSERT_TRUE(clickDialogItem(panel, setObject));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 5; }, 5000));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "duplicate-four-quarter-turns");
    const SurfaceMesh* face = modelTables.surfaceMeshTable[0];
    const SurfaceMesh* fourth = modelTables.surfaceMeshTable[4];
    ASSERT_EQ(fourth->nodeCount, face->nodeCount);
    for (int32_t n = 0; n < face->nodeCount; ++n) EXPECT_EQ(fourth->nodes[n], face->nodes[n]) << n;
    const SurfaceMesh* third = modelTables.surfaceMeshTable[3];
    for (int32_t n = 0; n < face->nodeCount; ++n) {
        const double* p = face->nodes[n]->coordinates;
        EXPECT_NEAR(third->nodes[n]->coordinates[0], 0, 1e-12);
        EXPECT_NEAR(third->nodes[n]->coordinates[1], p[1], 1e-12);
        EXPECT_NEAR(third->nodes[n]->coordinates[2], -p[0], 1e-12);
    }
    std::vector<const SurfaceMesh*> copies(modelTables.surfaceMeshTable + 1, modelTables.surfaceMeshTable + 5);
    std::vector<std::vector<const Node*>> nodesOf;
    std::vector<std::vector<std::array<double, 3>>> placesOf;
    for (const SurfaceMesh* copy : copies) {
        nodesOf.emplace_back(copy->nodes, copy->nodes + copy->nodeCount);
        placesOf.emplace_back();
        for (int32_t n = 0; n < copy->nodeCount; ++n) {
            const double* p = copy->nodes[n]->coordinates;
            placesOf.back().push_back({p[0], p[1], p[2]});
        }
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 3000));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 5; }, 3000));
    for (size_t k = 0; k < copies.size(); ++k) {
        const SurfaceMesh* copy = modelTables.surfaceMeshTable[k + 1];
        ASSERT_EQ(copy, copies[k]);
        ASSERT_EQ(copy->nodeCount, (int32_t)nodesOf[k].size());
        EXPECT_EQ(copy->elementCount, face->elementCount);
        for (int32_t n = 0; n < copy->nodeCount; ++n) {
            EXPECT_EQ(copy->nodes[n], nodesOf[k][(size_t)n]);
            for (int c = 0; c < 3; ++c) EXPECT_EQ(copy->nodes[n]->coordinates[c], placesOf[k][(size_t)n][c]);
        }
    }
    identifyExistingNodes = 0;
}

// A mirror line that rises out of the XY plane defines no mirror plane square to it: the
// notice, no copy, and the face stays although "Delete the original." is on.
TEST_F(SweepVolumes, AMirrorLineRisingOutOfThePlaneIsRefusedAndChangesNothing) {
    constexpr int16_t setObject = 1, select = 3, xyPlane = 5, deleteOriginal = 8;
    meshTheSquare();
    Curve* rising = mapped_test::line({-0.5, -1, 0}, {-0.5, 2, 1});
    redrawGraphicView(0, true, true);
    pumpFor(50);
    const SurfaceMesh* face = modelTables.surfaceMeshTable[0];
    const int32_t curves = modelTables.curveCount, nodes = modelTables.nodeCount;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Duplicate and", menuHandleById(menuDuplicate), "Mirror"));
    pumpFor(80);
    WindowRef panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    if (!isCheckBoxChecked(panel, deleteOriginal)) {
        ASSERT_TRUE(clickDialogItem(panel, deleteOriginal));
    }
    ASSERT_TRUE(clickDialogItem(panel, xyPlane));
    clickAt(1.3, 0.3);
    ASSERT_TRUE(clickDialogItem(panel, setObject));
    pumpFor(50);
    ASSERT_TRUE(clickDialogItem(panel, select));
    pumpFor(30);
    clickCurve(rising);
    ASSERT_TRUE(isItemEnabled(panel, setObject));
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(clickDialogItem(panel, setObject));
        pumpFor(100);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Mirror normal to XY plane is not defined.");
    }
    saveScreenshot(mainFrameWindow, "duplicate-mirror-rising-line");
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(modelTables.surfaceMeshTable[0], face);
    EXPECT_EQ(modelTables.curveCount, curves);
    EXPECT_EQ(modelTables.nodeCount, nodes);
    ASSERT_TRUE(clickDialogItem(panel, deleteOriginal));
}

// Edit > "Element Orientation" > "Conform Normal" on the face whose second element was read
// the other way round: that element turns back, the first keeps its order, and every inner
// edge runs both ways; a second Conform finds nothing to do and says so. "Reverse Normal"
// turns every element: 1, 4, 3, 2.
TEST_F(SweepVolumes, ConformNormalTurnsTheOddElementAndReverseNormalTurnsThemAll) {
    meshTheSquare();
    SurfaceMesh* face = modelTables.surfaceMeshTable[0];
    ASSERT_EQ(face->elementCount, 4);
    std::reverse(face->elements[1]->nodes + 1, face->elements[1]->nodes + 4);
    const std::vector<Node*> first(face->elements[0]->nodes, face->elements[0]->nodes + 4);
    ASSERT_TRUE(chooseToolByClick(toolSelectSurfaceMesh));
    clickAt(1.3, 0.3);
    ASSERT_EQ(face->selected, 1);
    ReportRecorder reports;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Element Orientation",
                                          menuHandleById(menuElementOrientation), "Conform Normal"));
    pumpFor(80);
    saveScreenshot(mainFrameWindow, "conform-normal");
    EXPECT_TRUE(reports.notices().empty());
    EXPECT_EQ(std::vector<Node*>(face->elements[0]->nodes, face->elements[0]->nodes + 4), first);
    std::map<std::pair<const Node*, const Node*>, int> runs;
    for (int32_t e = 0; e < face->elementCount; ++e)
        for (int k = 0; k < 4; ++k) ++runs[{face->elements[e]->nodes[k], face->elements[e]->nodes[(k + 1) % 4]}];
    int inner = 0;
    for (const auto& [edge, count] : runs) {
        EXPECT_EQ(count, 1);
        inner += runs.count({edge.second, edge.first});
    }
    EXPECT_EQ(inner, 8);   // four inner edges, each run both ways
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Element Orientation",
                                          menuHandleById(menuElementOrientation), "Conform Normal"));
    pumpFor(80);
    ASSERT_EQ(reports.notices().size(), 1u);
    EXPECT_EQ(reports.notices()[0], "No inconsistent surface normals.  No action is taken.");

    std::vector<std::vector<Node*>> before;
    for (int32_t e = 0; e < face->elementCount; ++e) before.emplace_back(face->elements[e]->nodes, face->elements[e]->nodes + 4);
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Element Orientation",
                                          menuHandleById(menuElementOrientation), "Reverse Normal"));
    pumpFor(80);
    for (int32_t e = 0; e < face->elementCount; ++e) {
        const std::vector<Node*>& b = before[(size_t)e];
        EXPECT_EQ(std::vector<Node*>(face->elements[e]->nodes, face->elements[e]->nodes + 4),
                  (std::vector<Node*>{b[0], b[3], b[2], b[1]}));
    }
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    // The normals, the direction shown last (as the program starts), are shown again.
    EXPECT_EQ(elementOrientationDisplay, overlaySurfaceNormals);
    EXPECT_TRUE(pumpProgramUntil([] { return surfaceOrientationShown().arrowsDrawn == 4; }, 3000));
}

// Edit > "Element Orientation" > "Surface Normal" with no surface picked says so; with the
// face picked "Tangent: Local x" and "Surface Normal" put one arrow on each of its four
// elements and remember the direction shown.
TEST_F(SweepVolumes, SurfaceNormalAndTangentArrowsStandOnEveryElementOfThePickedFace) {
    meshTheSquare();
    SurfaceMesh* face = modelTables.surfaceMeshTable[0];
    ASSERT_TRUE(chooseToolByClick(toolSelectSurfaceMesh));
    ReportRecorder reports;
    auto choose = [](const char* item) {
        return chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Element Orientation",
                                         menuHandleById(menuElementOrientation), item);
    };
    ASSERT_TRUE(choose("Surface Normal"));
    pumpFor(80);
    EXPECT_EQ(reports.notices(), std::vector<std::string>{"Select the surfaces to show their normal directions."});
    EXPECT_EQ(surfaceOrientationShown().arrowsDrawn, 0);

    clickAt(1.3, 0.3);
    ASSERT_EQ(face->selected, 1);
    // Red pixels halfway along each element's x arrow, which ends at its centre: the
    // arrow's shaft runs 30 pixels back along the screen image of the model's x axis.
    auto redOnShafts = [face]() {
        int32_t inked = 0;
        DcRef dc = getWindowDc(currentViewWindow);
        for (int32_t e = 0; e < face->elementCount; ++e) {
            double centre[2] = {0, 0};
            for (int k = 0; k < 4; ++k) {
                double screen[3];
                projectPointToScreen(face->elements[e]->nodes[k]->coordinates, screen, 2);
                centre[0] += screen[0] / 4, centre[1] += screen[1] / 4;
            }
            double o[3] = {1.5, 0.5, 0}, x[3] = {2.5, 0.5, 0}, so[3], sx[3];
            projectPointToScreen(o, so, 2);
            projectPointToScreen(x, sx, 2);
            const double length = std::hypot(sx[0] - so[0], sx[1] - so[1]);
            const double px = centre[0] - 15 * (sx[0] - so[0]) / length, py = centre[1] - 15 * (sx[1] - so[1]) / length;
            bool red = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    uint16_t r, g, b;
                    splitColorRef(getPixelColor(dc, (int32_t)std::lround(px) + dx, (int32_t)std::lround(py) + dy), &r, &g, &b);
                    red = red || (r > 200 && g < 60 && b < 60);
                }
            inked += red ? 1 : 0;
        }
        releaseDc(dc);
        return inked;
    };
    EXPECT_EQ(redOnShafts(), 0);
    ASSERT_TRUE(choose("Tangent: Local x"));
    pumpFor(80);
    EXPECT_EQ(surfaceOrientationShown().arrowsDrawn, 4);
    EXPECT_EQ(redOnShafts(), 4);
    EXPECT_EQ(surfaceOrientationShown().lastSurfaceDirection, 0);
    EXPECT_EQ(surfaceOrientationShown().lastTangent, 1);
    EXPECT_EQ(elementOrientationDisplay, overlaySurfaceTangentX);
    saveScreenshot(mainFrameWindow, "surface-tangent-x-arrows");
    ASSERT_TRUE(choose("Surface Normal"));
    pumpFor(80);
    EXPECT_EQ(surfaceOrientationShown().arrowsDrawn, 4);
    EXPECT_EQ(surfaceOrientationShown().lastSurfaceDirection, 2);
    EXPECT_EQ(surfaceOrientationShown().lastTangent, 1);
    EXPECT_EQ(elementOrientationDisplay, overlaySurfaceNormals);
    saveScreenshot(mainFrameWindow, "surface-normal-arrows");
    EXPECT_EQ(reports.notices().size(), 1u);
}

// pumpProgramUntil with a condition that captures.
bool pumpUntilHolds(std::function<bool()> condition, int milliseconds) {
    static std::function<bool()> held;
    held = std::move(condition);
    const bool ok = pumpProgramUntil([] { return held(); }, milliseconds);
    held = nullptr;
    return ok;
}

// Whether a red pixel lies within a pixel of the screen point (x, y).
bool redNear(double x, double y) {
    DcRef dc = getWindowDc(currentViewWindow);
    bool red = false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            uint16_t r, g, b;
            splitColorRef(getPixelColor(dc, (int32_t)std::lround(x) + dx, (int32_t)std::lround(y) + dy), &r, &g, &b);
            red = red || (r > 200 && g < 60 && b < 60);
        }
    releaseDc(dc);
    return red;
}

// The unit screen direction of the model direction d.
std::array<double, 2> screenDirection(const double d[3]) {
    double o[3] = {1.5, 0.5, 0}, t[3] = {1.5 + d[0], 0.5 + d[1], d[2]}, so[3], st[3];
    projectPointToScreen(o, so, 2);
    projectPointToScreen(t, st, 2);
    const double length = std::hypot(st[0] - so[0], st[1] - so[1]);
    return {(st[0] - so[0]) / length, (st[1] - so[1]) / length};
}

bool chooseOrientationItem(const char* item) {
    return chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Element Orientation",
                                     menuHandleById(menuElementOrientation), item);
}

// "Local x to y" turns the local x of every element of the picked face a quarter toward
// its y: the tangent x arrows shown last stand along the model y axis afterwards, and
// "Local y to x" turns them back and on; with no face picked only the notice comes; the
// turns are saved and opened again.
TEST_F(SweepVolumes, LocalXToYTurnsTheTangentArrowsOfThePickedFaceAndLocalYToXTurnsThemBack) {
    meshTheSquare();
    SurfaceMesh* face = modelTables.surfaceMeshTable[0];
    ReportRecorder reports;
    ASSERT_TRUE(chooseToolByClick(toolSelectSurfaceMesh));
    ASSERT_TRUE(chooseOrientationItem("Local x to y"));
    ASSERT_TRUE(pumpUntilHolds([&] { return !reports.notices().empty(); }, 3000));
    EXPECT_EQ(reports.notices(), std::vector<std::string>{"Select the surfaces to revert their normal directions."});
    auto codes = [&face] {
        std::string out;
        for (int32_t e = 0; e < face->elementCount; ++e) out += std::to_string(face->elements[e]->inPlaneAxisCode) + " ";
        return out;
    };
    EXPECT_EQ(codes(), "0 0 0 0 ");

    clickAt(1.3, 0.3);
    ASSERT_EQ(face->selected, 1);
    // The arrows end at each element's centre: their shafts' middles lie 15 pixels back.
    auto shaftsAlong = [face](const double d[3]) {
        const std::array<double, 2> u = screenDirection(d);
        int32_t inked = 0;
        for (int32_t e = 0; e < face->elementCount; ++e) {
            double centre[2] = {0, 0};
            for (int k = 0; k < 4; ++k) {
                double screen[3];
                projectPointToScreen(face->elements[e]->nodes[k]->coordinates, screen, 2);
                centre[0] += screen[0] / 4, centre[1] += screen[1] / 4;
            }
            inked += redNear(centre[0] - 15 * u[0], centre[1] - 15 * u[1]) ? 1 : 0;
        }
        return inked;
    };
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, minusY[3] = {0, -1, 0};
    ASSERT_TRUE(chooseOrientationItem("Tangent: Local x"));
    ASSERT_TRUE(pumpUntilHolds([&] { return shaftsAlong(x) == 4; }, 3000));
    modelFileState.modelModifiedFlag = 0;

    ASSERT_TRUE(chooseOrientationItem("Local x to y"));
    ASSERT_TRUE(pumpUntilHolds([&] { return shaftsAlong(y) == 4; }, 3000));
    EXPECT_EQ(codes(), "1 1 1 1 ");
    EXPECT_EQ(shaftsAlong(x), 0);
    EXPECT_EQ(elementOrientationDisplay, overlaySurfaceTangentX);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    saveScreenshot(mainFrameWindow, "local-x-turned-to-y");

    ASSERT_TRUE(chooseOrientationItem("Local y to x"));
    ASSERT_TRUE(pumpUntilHolds([&] { return shaftsAlong(x) == 4; }, 3000));
    EXPECT_EQ(codes(), "0 0 0 0 ");
    ASSERT_TRUE(chooseOrientationItem("Local y to x"));
    // A quarter turn back from x: x along -y.
    ASSERT_TRUE(pumpUntilHolds([&] { return shaftsAlong(minusY) == 4; }, 3000));
    EXPECT_EQ(codes(), "-1 -1 -1 -1 ");
    EXPECT_EQ(reports.notices().size(), 1u);

    // The turned axes are kept by File > Save As and come back with File > Open.
    const std::string file = folder + "/turned-axes.mtr";
    {
        FileDialogTyping typing(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As..."));
        ASSERT_TRUE(pumpProgramUntil(
            [] { return modelFileState.modelModifiedFlag == 0 && std::string(currentModelName) == "turned-axes.mtr"; },
            5000));
        ASSERT_TRUE(typing.typed());
    }
    // The open is over when the model has its name again: the new face may well stand
    // where the freed one stood, so its address tells nothing.
    currentModelName[0] = 0;
    {
        FileDialogTyping typing(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        ASSERT_TRUE(pumpProgramUntil(
            [] { return modelTables.surfaceMeshCount == 1 && std::string(currentModelName) == "turned-axes.mtr"; }, 5000));
        ASSERT_TRUE(typing.typed());
    }
    face = modelTables.surfaceMeshTable[0];
    EXPECT_EQ(codes(), "-1 -1 -1 -1 ");
}

// "Left Hand Volume" reads the first face of every brick of the extruded box backwards,
// so each corner volume turns negative; "Right Hand Volume" makes every one positive again,
// whichever tool is current.
TEST_F(SweepVolumes, RightAndLeftHandVolumeOrderTheNodesOfEveryBrick) {
    ReportRecorder reports;
    reports.answerQuestions(true);
    meshTheSquare();
    WindowRef panel = openPanel("Extrude (Volume)");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickDialogItem(panel, 10));   // Z
    typeInto(panel, 15, "2");
    typeInto(panel, 16, "4");
    clickAt(1.3, 0.3);
    ASSERT_TRUE(clickDialogItem(panel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 1; }, 5000));
    leaveCurrentCommand(0);
    const VolumeMesh* box = modelTables.volumeMeshTable[0];
    ASSERT_EQ(box->elementCount, 16);
    // The triple product of the edges from node 1 to nodes 2, 4 and 5, each brick 1/2 x 1/2 x 1/2.
    auto signs = [box] {
        int32_t positive = 0, negative = 0;
        for (int32_t e = 0; e < box->elementCount; ++e) {
            Node* const* n = box->elements[e]->nodes;
            double a[3], b[3], c[3];
            for (int j = 0; j < 3; ++j) {
                a[j] = n[1]->coordinates[j] - n[0]->coordinates[j];
                b[j] = n[3]->coordinates[j] - n[0]->coordinates[j];
                c[j] = n[4]->coordinates[j] - n[0]->coordinates[j];
            }
            const double v = (a[1] * b[2] - a[2] * b[1]) * c[0] + (a[2] * b[0] - a[0] * b[2]) * c[1] +
                             (a[0] * b[1] - a[1] * b[0]) * c[2];
            if (std::fabs(std::fabs(v) - 0.125) < 1e-12) (v > 0 ? positive : negative)++;
        }
        return std::make_pair(positive, negative);
    };
    ASSERT_TRUE(chooseToolByClick(toolSelectVolumeMesh));
    ASSERT_TRUE(chooseOrientationItem("Left Hand Volume"));
    ASSERT_TRUE(pumpUntilHolds([&] { return signs() == std::make_pair(0, 16); }, 3000));
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    ASSERT_TRUE(chooseToolByClick(toolSelectSurfaceMesh));
    ASSERT_TRUE(chooseOrientationItem("Right Hand Volume"));
    ASSERT_TRUE(pumpUntilHolds([&] { return signs() == std::make_pair(16, 0); }, 3000));
    double total = 0;
    for (int32_t e = 0; e < box->elementCount; ++e) total += volumeOf(box->elements[e]);
    EXPECT_NEAR(total, 2, 1e-12);
    saveScreenshot(mainFrameWindow, "right-hand-volume");
    EXPECT_TRUE(reports.notices().empty());
}

// "Local x", "Local y" and "Local z" of the curve tools: one arrow on each line element of
// the curves (all of them while none is picked, else the picked one's), standing at the
// element's middle along it for x; with the volume tool one arrow on every brick, at the
// middle of its first two nodes along the model x axis of a solid.
TEST_F(SweepVolumes, LocalAxisArrowsStandOnTheCurvesAndOnEveryBrick) {
    ReportRecorder reports;
    reports.answerQuestions(true);
    ASSERT_TRUE(chooseToolByClick(toolSelectCurve));
    // One arrow on each line element, one on a curve without elements.
    int32_t expected = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            expected += s->lineElementCount > 0 ? s->lineElementCount : 1;
    ASSERT_EQ(sides[0]->lineElementCount, 2);
    static int32_t wanted;
    wanted = expected;
    ASSERT_TRUE(chooseOrientationItem("Local x"));
    ASSERT_TRUE(pumpProgramUntil([] { return surfaceOrientationShown().arrowsDrawn == wanted; }, 3000))
        << surfaceOrientationShown().arrowsDrawn << " of " << expected;
    EXPECT_EQ(elementOrientationDisplay, overlayLineAxisX);
    // The bottom side runs from (1, 0) to (2, 0): its first element's arrow starts at
    // (1.25, 0) along +x.
    const double x[3] = {1, 0, 0};
    const std::array<double, 2> u = screenDirection(x);
    const Element* first = sides[0]->lineElements[0];
    double middle[3], screen[3];
    for (int j = 0; j < 3; ++j) middle[j] = (first->nodes[0]->coordinates[j] + first->nodes[1]->coordinates[j]) / 2;
    EXPECT_NEAR(middle[0], 1.25, 1e-12);
    projectPointToScreen(middle, screen, 2);
    EXPECT_TRUE(pumpUntilHolds([&] { return redNear(screen[0] + 20 * u[0], screen[1] + 20 * u[1]); }, 3000));
    saveScreenshot(mainFrameWindow, "curve-local-x-arrows");
    clickCurve(sides[1]);
    ASSERT_EQ(sides[1]->selected, 1);
    ASSERT_TRUE(chooseOrientationItem("Local y"));
    ASSERT_TRUE(pumpProgramUntil([] { return surfaceOrientationShown().arrowsDrawn == 2; }, 3000));
    EXPECT_EQ(elementOrientationDisplay, overlayLineAxisX + 1);

    meshTheSquare();
    WindowRef panel = openPanel("Extrude (Volume)");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickDialogItem(panel, 10));   // Z
    typeInto(panel, 15, "2");
    typeInto(panel, 16, "4");
    clickAt(1.3, 0.3);
    ASSERT_TRUE(clickDialogItem(panel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 1; }, 5000));
    leaveCurrentCommand(0);
    ASSERT_TRUE(chooseToolByClick(toolSelectVolumeMesh));
    ASSERT_TRUE(chooseOrientationItem("Local x"));
    ASSERT_TRUE(pumpProgramUntil([] { return surfaceOrientationShown().arrowsDrawn == 16; }, 3000));
    EXPECT_EQ(elementOrientationDisplay, overlayVolumeAxisX);
    // Every brick's arrow starts between its first two nodes and runs along model x.
    const VolumeMesh* box = modelTables.volumeMeshTable[0];
    // The arrows are drawn over the picture, so those of hidden bricks show too.
    int32_t inked = 0;
    for (int32_t e = 0; e < box->elementCount; ++e) {
        const double* a = box->elements[e]->nodes[0]->coordinates;
        const double* b = box->elements[e]->nodes[1]->coordinates;
        double at[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}, s[3];
        projectPointToScreen(at, s, 2);
        inked += redNear(s[0] + 20 * u[0], s[1] + 20 * u[1]) ? 1 : 0;
    }
    EXPECT_EQ(inked, 16);
    saveScreenshot(mainFrameWindow, "volume-local-x-arrows");
    ASSERT_TRUE(chooseOrientationItem("Local z"));
    ASSERT_TRUE(pumpProgramUntil([] { return elementOrientationDisplay == overlayVolumeAxisZ; }, 3000));
    EXPECT_EQ(surfaceOrientationShown().arrowsDrawn, 16);
    EXPECT_TRUE(reports.notices().empty());
}

// Edit > "Element Edge to Curve": three element edges clicked in the view, the first
// alone and the others with Shift, make one polyline through their four nodes when the
// panel's button is clicked; Undo takes it back and Redo gives the same curve again.
TEST_F(SweepVolumes, ThreeClickedElementEdgesBecomeOnePolylineThatUndoAndRedoTakeAndGive) {
    meshTheSquare();
    const int32_t curves = modelTables.curveCount;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Element Edge to Curve"));
    ASSERT_TRUE(pumpProgramUntil([] { return edgeToCurvePanel() != nullptr; }, 3000));
    WindowRef panel = edgeToCurvePanel();
    EXPECT_EQ(itemText(panel, 1), "Convert Element Edges to Curve");
    EXPECT_FALSE(isItemEnabled(panel, 1));
    clickAt(1.25, 0);
    clickAt(1.75, 0, 0, true);
    clickAt(2, 0.25, 0, true);
    ASSERT_TRUE(pumpProgramUntil([] { return countMarkedElementEdges() == 3; }, 3000));
    ASSERT_TRUE(isItemEnabled(panel, 1));
    saveScreenshot(mainFrameWindow, "edge-to-curve-marked");
    ASSERT_TRUE(clickDialogItem(panel, 1));
    static int32_t expected;
    expected = curves + 1;
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == expected; }, 3000));
    const Curve* made = modelTables.curveTable[curves];
    EXPECT_EQ(made->kind, curveSegmented);
    ASSERT_EQ(made->nodeCount, 4);
    EXPECT_EQ(made->lineElementCount, 3);
    const std::array<std::array<double, 2>, 4> along = {{{1, 0}, {1.5, 0}, {2, 0}, {2, 0.5}}};
    const bool forwards = made->nodes[0]->coordinates[0] == 1.0;
    for (int i = 0; i < 4; ++i) {
        const auto& p = along[(size_t)(forwards ? i : 3 - i)];
        EXPECT_EQ(made->nodes[i]->coordinates[0], p[0]) << i;
        EXPECT_EQ(made->nodes[i]->coordinates[1], p[1]) << i;
    }
    EXPECT_FALSE(isItemEnabled(panel, 1));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "edge-to-curve-made");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == expected - 1; }, 3000));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == expected; }, 3000));
    EXPECT_EQ(modelTables.curveTable[curves], made);
}

// A rectangle dragged down the view round the lower left element marks its four sides,
// which become one closed polyline; dragged up (crossing) with Shift round the same place
// it turns those marks off and marks the four sides leaving the rectangle.
TEST_F(SweepVolumes, ARectangleDraggedRoundAnElementMarksItsSidesForOneClosedPolyline) {
    meshTheSquare();
    const int32_t curves = modelTables.curveCount;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Element Edge to Curve"));
    ASSERT_TRUE(pumpProgramUntil([] { return edgeToCurvePanel() != nullptr; }, 3000));
    WindowRef panel = edgeToCurvePanel();
    auto pixel = [](double x, double y) {
        double p[3] = {x, y, 0};
        int32_t w[2];
        projectPointToWindow(p, w);
        return PixelPoint{w[0], w[1]};
    };
    const PixelPoint topLeft = pixel(0.9, 0.6), bottomRight = pixel(1.6, -0.1);
    ASSERT_LT(topLeft.y, bottomRight.y);
    const PixelPoint middle{(topLeft.x + bottomRight.x) / 2, (topLeft.y + bottomRight.y) / 2};
    dragInView({topLeft, middle, bottomRight});
    ASSERT_TRUE(pumpProgramUntil([] { return countMarkedElementEdges() == 4; }, 3000));
    ASSERT_TRUE(isItemEnabled(panel, 1));
    saveScreenshot(mainFrameWindow, "edge-to-curve-rectangle");

    dragInView({bottomRight, middle, topLeft}, simulatedLeft, simulatedShift);
    // The sides leaving the element rightward and upward, each with one node outside.
    auto leaving = [] {
        int32_t n = 0;
        const SurfaceMesh* face = modelTables.surfaceMeshTable[0];
        for (int32_t e = 0; e < face->edgeCount; ++e) {
            const SurfaceEdge* edge = face->edges[e];
            auto in = [](const Node* v) { return v->coordinates[0] <= 1.5 && v->coordinates[1] <= 0.5; };
            n += edge->pickMark && in(edge->nodes[0]) != in(edge->nodes[1]) ? 1 : 0;
        }
        return n;
    };
    ASSERT_TRUE(pumpUntilHolds([&] { return leaving() == 4; }, 3000));
    EXPECT_EQ(countMarkedElementEdges(), 4);
    dragInView({topLeft, middle, bottomRight});
    ASSERT_TRUE(pumpProgramUntil([] { return countMarkedElementEdges() == 4; }, 3000));

    ASSERT_TRUE(clickDialogItem(panel, 1));
    static int32_t expected;
    expected = curves + 1;
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == expected; }, 3000));
    const Curve* loop = modelTables.curveTable[curves];
    ASSERT_EQ(loop->nodeCount, 5);
    EXPECT_EQ(loop->nodes[0], loop->nodes[4]);
    EXPECT_EQ(loop->lineElementCount, 4);
    // Round the square from (1, 0) to (1.5, 0.5).
    for (int32_t i = 0; i < 5; ++i) {
        const double* p = loop->nodes[i]->coordinates;
        EXPECT_TRUE((p[0] == 1.0 || p[0] == 1.5) && (p[1] == 0.0 || p[1] == 0.5)) << i;
    }
}

// Edit > "Separate" by the kind of the selection: a meshed curve, no element picked and an
// element selection over the whole face are refused and change nothing; one element of the
// face becomes a surface mesh of its own.
TEST_F(SweepVolumes, SeparateRefusesWhatItCannotSeparateAndSeparatesAPart) {
    meshTheSquare();
    const SurfaceMesh* face = modelTables.surfaceMeshTable[0];
    const int32_t curves = modelTables.curveCount, surfaces = modelTables.surfaceMeshCount;
    ReportRecorder reports;
    auto separate = [&reports](int16_t tool, const std::function<void()>& pick) {
        if (!chooseToolByClick(tool)) return std::string("tool not chosen");
        pick();
        const size_t before = reports.notices().size();
        if (!chooseMenuItemByClicks(mainFrameWindow, "Edit", "Separate")) return std::string("not chosen");
        static size_t waited;
        static ReportRecorder* recorder;
        waited = before, recorder = &reports;
        if (!pumpProgramUntil([] { return recorder->notices().size() > waited; }, 3000)) return std::string("no notice");
        return reports.notices().back();
    };
    EXPECT_EQ(separate(toolSelectCurve, [this] { clickCurve(sides[0]); }), "Meshed curves cannot be separated!");
    EXPECT_EQ(separate(toolSelectSurfaceElement, [] {}), "Select surface elements to separate.");
    EXPECT_EQ(separate(toolSelectSurfaceElement,
                       [] {
                           clickAt(1.25, 0.25);
                           clickAt(1.75, 0.25, 0, true);
                           clickAt(1.25, 0.75, 0, true);
                           clickAt(1.75, 0.75, 0, true);
                       }),
              "Select a part of the surface elements to separate.");
    EXPECT_EQ(modelTables.curveCount, curves);
    EXPECT_EQ(modelTables.surfaceMeshCount, surfaces);
    EXPECT_EQ(face->elementCount, 4);

    const size_t noticesBefore = reports.notices().size();
    ASSERT_TRUE(chooseToolByClick(toolSelectSurfaceElement));
    clickAt(1.25, 0.25);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Separate"));
    static int32_t expected;
    expected = surfaces + 1;
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == expected; }, 3000));
    EXPECT_EQ(reports.notices().size(), noticesBefore);
    EXPECT_EQ(face->elementCount, 3);
    EXPECT_EQ(modelTables.surfaceMeshTable[surfaces]->elementCount, 1);
}

// Edit > "Cut" of a picked surface mesh is refused with a notice and deletes nothing; the
// clipboard takes curves only.
TEST_F(SweepVolumes, CutOfAPickedSurfaceMeshIsRefusedAndTheMeshStays) {
    meshTheSquare();
    SurfaceMesh* face = modelTables.surfaceMeshTable[0];
    ASSERT_TRUE(chooseToolByClick(toolSelectSurfaceMesh));
    clickAt(1.3, 0.3);
    ASSERT_EQ(face->selected, 1);
    ReportRecorder reports;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Cut"));
    pumpFor(80);
    EXPECT_EQ(reports.notices(),
              std::vector<std::string>{"Meshes cannot be cut or copied to the clipboard. Use Clear to delete them."});
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(modelTables.surfaceMeshTable[0], face);
    EXPECT_EQ(face->elementCount, 4);
}

// The curve pick tool makes the panels copy curves: "Dup & Move" with the offset
// (0.5, 2, 0) and two steps puts copies of the side (1, 0)-(2, 0) at k (0.5, 2, 0), each
// divided in two as the side is; Undo takes them back.
TEST_F(SweepVolumes, DuplicateAndMoveCopiesPickedCurvesDividedAlike) {
    constexpr int16_t duplicate = 1, offsetX = 2, offsetY = 3, offsetZ = 4, steps = 5, deleteOriginal = 6;
    const int32_t before = modelTables.curveCount;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Duplicate and", menuHandleById(menuDuplicate), "Move"));
    pumpFor(80);
    WindowRef panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    if (isCheckBoxChecked(panel, deleteOriginal)) {
        ASSERT_TRUE(clickDialogItem(panel, deleteOriginal));
    }
    typeInto(panel, offsetX, "0.5");
    typeInto(panel, offsetY, "2");
    typeInto(panel, offsetZ, "0");
    typeInto(panel, steps, "2");
    ASSERT_TRUE(chooseToolByClick(toolSelectCurve));
    EXPECT_EQ(toolState[wordCurrentCommand], -236);
    clickCurve(sides[0]);
    ASSERT_TRUE(isItemEnabled(panel, duplicate));
    ASSERT_TRUE(clickDialogItem(panel, duplicate));
    static int32_t expected;
    expected = before + 2;
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == expected; }, 5000));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "duplicate-and-move-curves");
    const Curve* side = sides[0];
    ASSERT_EQ(side->nodeCount, 3);
    for (int k = 1; k <= 2; ++k) {
        const Curve* copy = modelTables.curveTable[before + k - 1];
        ASSERT_EQ(copy->kind, curveStraightLine);
        ASSERT_NE(copy->endPoints[0], side->endPoints[0]);
        for (int e = 0; e < 2; ++e) {
            const double* p = side->endPoints[e]->coordinates;
            const double* q = copy->endPoints[e]->coordinates;
            EXPECT_NEAR(q[0], p[0] + 0.5 * k, 1e-12);
            EXPECT_NEAR(q[1], p[1] + 2 * k, 1e-12);
            EXPECT_NEAR(q[2], p[2], 1e-12);
        }
        ASSERT_EQ(copy->nodeCount, 3);
        for (int n = 0; n < 3; ++n) {
            EXPECT_NEAR(copy->nodes[n]->coordinates[0], side->nodes[n]->coordinates[0] + 0.5 * k, 1e-12);
            EXPECT_NEAR(copy->nodes[n]->coordinates[1], side->nodes[n]->coordinates[1] + 2 * k, 1e-12);
        }
    }
    EXPECT_EQ(side->selected, 0);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    static int32_t original;
    original = before;
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == original; }, 3000));
    EXPECT_EQ(modelTables.curveTable[0], sides[0]);
}

// "Dup & Revolve" of a curve: 90 degrees about the axis along +y from (0, -1, 0) take the side
// (1, 0, 0)-(2, 0, 0) to (0, 0, 1)-(0, 0, 2); Reverse makes it again at -90, (0, 0, -1)-(0, 0, -2).
TEST_F(SweepVolumes, DuplicateAndRevolveTurnsPickedCurvesAboutTheAxis) {
    constexpr int16_t setObject = 1, select = 3, stepAngle = 5, steps = 6, reverse = 7, deleteOriginal = 8;
    const int32_t before = modelTables.curveCount;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Duplicate and", menuHandleById(menuDuplicate), "Revolve"));
    pumpFor(80);
    WindowRef panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    if (isCheckBoxChecked(panel, deleteOriginal)) {
        ASSERT_TRUE(clickDialogItem(panel, deleteOriginal));
    }
    typeInto(panel, stepAngle, "90");
    typeInto(panel, steps, "1");
    ASSERT_TRUE(chooseToolByClick(toolSelectCurve));
    clickCurve(sides[0]);
    ASSERT_TRUE(isItemEnabled(panel, setObject));
    ASSERT_TRUE(clickDialogItem(panel, setObject));
    pumpFor(50);
    EXPECT_EQ(itemText(panel, setObject), "Set Axis");
    ASSERT_TRUE(clickDialogItem(panel, select));
    pumpFor(30);
    clickCurve(axis);
    ASSERT_TRUE(isItemEnabled(panel, setObject));
    ASSERT_TRUE(clickDialogItem(panel, setObject));
    static int32_t expected;
    expected = before + 1;
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == expected; }, 5000));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "duplicate-and-revolve-curves");
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    auto check = [before](double sign) {
        const Curve* copy = modelTables.curveTable[before];
        for (int e = 0; e < 2; ++e) {
            const double* q = copy->endPoints[e]->coordinates;
            EXPECT_NEAR(q[0], 0, 1e-12);
            EXPECT_NEAR(q[1], 0, 1e-12);
            EXPECT_NEAR(q[2], sign * (1 + e), 1e-12);
        }
        ASSERT_EQ(copy->nodeCount, 3);
        EXPECT_NEAR(copy->nodes[1]->coordinates[2], sign * 1.5, 1e-12);
    };
    check(1);
    ASSERT_TRUE(isItemEnabled(panel, reverse));
    ASSERT_TRUE(clickDialogItem(panel, reverse));
    pumpFor(100);
    ASSERT_EQ(modelTables.curveCount, before + 1);
    EXPECT_EQ(itemText(panel, stepAngle), "-90");
    check(-1);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    static int32_t original;
    original = before;
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == original; }, 3000));
}

// "Dup & Mirror" of an arc about (1.2, 1.2) from (1.8, 1.2) through 90 degrees in the plane
// x = 1 (the line x = 1 with "XY plane"): every display point of the copy is the reflection
// (2 - x, y, z) of the arc's, in the same order, so the copy runs from (0.2, 1.2) to (0.8, 1.8).
TEST_F(SweepVolumes, DuplicateAndMirrorReflectsAnArcPointForPoint) {
    constexpr int16_t setObject = 1, select = 3, xyPlane = 5, deleteOriginal = 8;
    const double centre[3] = {1.2, 1.2, 0}, start[3] = {1.8, 1.2, 0};
    Curve* arc = mapped_test::arc(centre, start, piValue / 2);
    Curve* line = mapped_test::line({1, 1.3}, {1, 2});
    redrawGraphicView(0, true, true);
    pumpFor(50);
    const int32_t before = modelTables.curveCount;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Duplicate and", menuHandleById(menuDuplicate), "Mirror"));
    pumpFor(80);
    WindowRef panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    if (isCheckBoxChecked(panel, deleteOriginal)) {
        ASSERT_TRUE(clickDialogItem(panel, deleteOriginal));
    }
    ASSERT_TRUE(clickDialogItem(panel, xyPlane));
    ASSERT_TRUE(chooseToolByClick(toolSelectCurve));
    const double h = 0.6 * std::sqrt(0.5);
    clickAt(1.2 + h, 1.2 + h);
    ASSERT_EQ(arc->selected, 1);
    ASSERT_TRUE(clickDialogItem(panel, setObject));
    pumpFor(50);
    EXPECT_EQ(itemText(panel, setObject), "Set Mirror");
    ASSERT_TRUE(clickDialogItem(panel, select));
    pumpFor(30);
    clickCurve(line);
    ASSERT_TRUE(isItemEnabled(panel, setObject));
    ASSERT_TRUE(clickDialogItem(panel, setObject));
    static int32_t expected;
    expected = before + 1;
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == expected; }, 5000));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "duplicate-and-mirror-arc");
    const Curve* copy = modelTables.curveTable[before];
    tessellateCurve(arc);
    std::vector<std::array<double, 3>> original;
    for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i)
        original.push_back({CurvePointBuffer.points[i][0], CurvePointBuffer.points[i][1], CurvePointBuffer.points[i][2]});
    tessellateCurve(copy);
    ASSERT_EQ(CurvePointBuffer.pointCount, (int32_t)original.size());
    ASSERT_GE(original.size(), 6u);
    for (size_t i = 0; i < original.size(); ++i) {
        EXPECT_NEAR(CurvePointBuffer.points[i][0], 2 - original[i][0], 1e-12) << i;
        EXPECT_NEAR(CurvePointBuffer.points[i][1], original[i][1], 1e-12) << i;
        EXPECT_NEAR(CurvePointBuffer.points[i][2], original[i][2], 1e-12) << i;
    }
    EXPECT_NEAR(copy->endPoints[0]->coordinates[0], 0.2, 1e-12);
    EXPECT_NEAR(copy->endPoints[1]->coordinates[0], 0.8, 1e-12);
    EXPECT_NEAR(copy->endPoints[1]->coordinates[1], 1.8, 1e-12);
}

// The volume pick tool makes the panels copy volume meshes with their faces. The box
// [1, 2] x [0, 1] x [0, 1] of 2 x 2 x 2 bricks moved by (1, 0, 0) shares its nine nodes at
// x = 2 with the original and fills [2, 3] x [0, 1] x [0, 1]; Undo takes the copy and its faces
// back. Mirrored in the plane x = 0 ("XY plane", the line along y), its nodes lie at (-x, y, z)
// and every brick keeps the original's volume and sign at every integration point.
TEST_F(SweepVolumes, DuplicateCopiesAPickedVolumeWithItsFaces) {
    ReportRecorder reports;
    reports.answerQuestions(true);
    meshTheSquare();
    WindowRef panel = openPanel("Extrude (Volume)");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickDialogItem(panel, 10));   // Z
    typeInto(panel, 15, "1");
    typeInto(panel, 16, "2");
    clickAt(1.3, 0.3);
    ASSERT_TRUE(clickDialogItem(panel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 1; }, 5000));
    pumpFor(50);
    const VolumeMesh* box = modelTables.volumeMeshTable[0];
    ASSERT_EQ(box->elementCount, 8);
    ASSERT_EQ(box->nodeCount, 27);
    const int32_t surfaces = modelTables.surfaceMeshCount;

    constexpr int16_t duplicate = 1, offsetX = 2, offsetY = 3, offsetZ = 4, steps = 5, deleteOriginal = 6;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Duplicate and", menuHandleById(menuDuplicate), "Move"));
    pumpFor(80);
    panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    if (isCheckBoxChecked(panel, deleteOriginal)) {
        ASSERT_TRUE(clickDialogItem(panel, deleteOriginal));
    }
    typeInto(panel, offsetX, "1");
    typeInto(panel, offsetY, "0");
    typeInto(panel, offsetZ, "0");
    typeInto(panel, steps, "1");
    ASSERT_TRUE(chooseToolByClick(toolSelectVolumeMesh));
    clickAt(1.5, 0.5, 1);
    ASSERT_EQ(box->selected, 1);
    ASSERT_TRUE(isItemEnabled(panel, duplicate));
    ASSERT_TRUE(clickDialogItem(panel, duplicate));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 2; }, 5000));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "duplicate-and-move-volume");
    const VolumeMesh* moved = modelTables.volumeMeshTable[1];
    ASSERT_EQ(moved->elementCount, 8);
    ASSERT_EQ(moved->nodeCount, 27);
    EXPECT_EQ(moved->surfaceCount, box->surfaceCount);
    EXPECT_EQ(modelTables.surfaceMeshCount, surfaces + box->surfaceCount);
    std::set<const Node*> nodes(box->nodes, box->nodes + box->nodeCount);
    nodes.insert(moved->nodes, moved->nodes + moved->nodeCount);
    EXPECT_EQ(nodes.size(), 45u);
    for (int32_t n = 0; n < moved->nodeCount; ++n) {
        const double* p = box->nodes[n]->coordinates;
        const double* q = moved->nodes[n]->coordinates;
        EXPECT_NEAR(q[0], p[0] + 1, 1e-12);
        EXPECT_NEAR(q[1], p[1], 1e-12);
        EXPECT_NEAR(q[2], p[2], 1e-12);
    }
    double total = 0;
    for (int32_t e = 0; e < moved->elementCount; ++e) total += volumeOf(moved->elements[e]);
    EXPECT_NEAR(total, 1, 1e-12);
    // Each face of the copy is the original face moved.
    for (int16_t f = 0; f < moved->surfaceCount; ++f) {
        const SurfaceMesh* a = box->surfaces[f];
        const SurfaceMesh* b = moved->surfaces[f];
        ASSERT_EQ(b->nodeCount, a->nodeCount);
        for (int32_t n = 0; n < a->nodeCount; ++n) EXPECT_NEAR(b->nodes[n]->coordinates[0], a->nodes[n]->coordinates[0] + 1, 1e-12);
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    static int32_t faces;
    faces = surfaces;
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 1 && modelTables.surfaceMeshCount == faces; }, 3000));

    constexpr int16_t setObject = 1, select = 3, xyPlane = 5, mirrorDeleteOriginal = 8;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Duplicate and", menuHandleById(menuDuplicate), "Mirror"));
    pumpFor(80);
    panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    if (isCheckBoxChecked(panel, mirrorDeleteOriginal)) {
        ASSERT_TRUE(clickDialogItem(panel, mirrorDeleteOriginal));
    }
    ASSERT_TRUE(clickDialogItem(panel, xyPlane));
    ASSERT_TRUE(chooseToolByClick(toolSelectVolumeMesh));
    clickAt(1.5, 0.5, 1);
    ASSERT_EQ(box->selected, 1);
    ASSERT_TRUE(clickDialogItem(panel, setObject));
    pumpFor(50);
    ASSERT_TRUE(clickDialogItem(panel, select));
    pumpFor(30);
    clickCurve(axis);
    ASSERT_TRUE(isItemEnabled(panel, setObject));
    ASSERT_TRUE(clickDialogItem(panel, setObject));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 2; }, 5000));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "duplicate-and-mirror-volume");
    const VolumeMesh* mirrored = modelTables.volumeMeshTable[1];
    ASSERT_EQ(mirrored->elementCount, 8);
    ASSERT_EQ(mirrored->nodeCount, 27);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectVolumeMesh);
    for (int32_t n = 0; n < mirrored->nodeCount; ++n) {
        EXPECT_NEAR(mirrored->nodes[n]->coordinates[0], -box->nodes[n]->coordinates[0], 1e-12);
        EXPECT_NEAR(mirrored->nodes[n]->coordinates[1], box->nodes[n]->coordinates[1], 1e-12);
        EXPECT_NEAR(mirrored->nodes[n]->coordinates[2], box->nodes[n]->coordinates[2], 1e-12);
    }
    for (int32_t e = 0; e < mirrored->elementCount; ++e) {
        EXPECT_NEAR(volumeOf(mirrored->elements[e]), volumeOf(box->elements[e]), 1e-12) << e;
        for (const Point& p : integrationPoints(8)) EXPECT_GT(jacobianAt(mirrored->elements[e], p) * jacobianAt(box->elements[e], p), 0);
    }
    EXPECT_TRUE(reports.notices().empty());
}

// With "Identify Existing Nodes" on, the box of 2 x 2 x 2 bricks moved by half its width
// puts the node of its side x = 1 at (1.5, 0.5, 0.5), the box's inner node: the copy gets a
// node of its own there, while at (1.5, 0, 0), a node of the box's faces, it takes the box's.
TEST_F(SweepVolumes, AVolumeCopyNeverTakesTheInnerNodesOfAVolume) {
    ReportRecorder reports;
    reports.answerQuestions(true);
    meshTheSquare();
    WindowRef panel = openPanel("Extrude (Volume)");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickDialogItem(panel, 10));   // Z
    typeInto(panel, 15, "1");
    typeInto(panel, 16, "2");
    clickAt(1.3, 0.3);
    ASSERT_TRUE(clickDialogItem(panel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 1; }, 5000));
    pumpFor(50);
    const VolumeMesh* box = modelTables.volumeMeshTable[0];
    ASSERT_EQ(box->nodeCount, 27);
    Node* inner = nodeAt(1.5, 0.5, 0.5);
    Node* edge = nodeAt(1.5, 0, 0);
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(edge, nullptr);
    identifyExistingNodes = 1;
    constexpr int16_t duplicate = 1, offsetX = 2, offsetY = 3, offsetZ = 4, steps = 5, deleteOriginal = 6;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Duplicate and", menuHandleById(menuDuplicate), "Move"));
    pumpFor(80);
    panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    if (isCheckBoxChecked(panel, deleteOriginal)) {
        ASSERT_TRUE(clickDialogItem(panel, deleteOriginal));
    }
    typeInto(panel, offsetX, "0.5");
    typeInto(panel, offsetY, "0");
    typeInto(panel, offsetZ, "0");
    typeInto(panel, steps, "1");
    ASSERT_TRUE(chooseToolByClick(toolSelectVolumeMesh));
    clickAt(1.5, 0.5, 1);
    ASSERT_EQ(box->selected, 1);
    ASSERT_TRUE(clickDialogItem(panel, duplicate));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 2; }, 5000));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "duplicate-volume-beside-inner-node");
    identifyExistingNodes = 0;
    const VolumeMesh* copy = modelTables.volumeMeshTable[1];
    ASSERT_EQ(copy->nodeCount, 27);
    const Node* atInner = nullptr;
    const Node* atEdge = nullptr;
    for (int32_t n = 0; n < copy->nodeCount; ++n) {
        const double* p = copy->nodes[n]->coordinates;
        if (std::fabs(p[0] - 1.5) < 1e-12 && std::fabs(p[1] - 0.5) < 1e-12 && std::fabs(p[2] - 0.5) < 1e-12) atInner = copy->nodes[n];
        if (std::fabs(p[0] - 1.5) < 1e-12 && std::fabs(p[1]) < 1e-12 && std::fabs(p[2]) < 1e-12) atEdge = copy->nodes[n];
    }
    ASSERT_NE(atInner, nullptr);
    EXPECT_NE(atInner, inner);
    EXPECT_EQ(atEdge, edge);
    EXPECT_TRUE(reports.notices().empty());
}

// "Dup & Revolve" of a volume: 90 degrees about the axis along +y from (0, -1, 0) take every
// node (x, y, z) of the box to (-z, y, x); Reverse makes the copy again at -90, at (z, y, -x),
// leaving one copy and its faces; Undo takes it back.
TEST_F(SweepVolumes, DuplicateAndRevolveTurnsAVolumeAndReverseTurnsItBack) {
    ReportRecorder reports;
    reports.answerQuestions(true);
    meshTheSquare();
    WindowRef panel = openPanel("Extrude (Volume)");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickDialogItem(panel, 10));   // Z
    typeInto(panel, 15, "1");
    typeInto(panel, 16, "2");
    clickAt(1.3, 0.3);
    ASSERT_TRUE(clickDialogItem(panel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 1; }, 5000));
    pumpFor(50);
    const VolumeMesh* box = modelTables.volumeMeshTable[0];
    const int32_t surfaces = modelTables.surfaceMeshCount;
    constexpr int16_t setObject = 1, select = 3, stepAngle = 5, steps = 6, reverse = 7, deleteOriginal = 8;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Duplicate and", menuHandleById(menuDuplicate), "Revolve"));
    pumpFor(80);
    panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    if (isCheckBoxChecked(panel, deleteOriginal)) {
        ASSERT_TRUE(clickDialogItem(panel, deleteOriginal));
    }
    typeInto(panel, stepAngle, "90");
    typeInto(panel, steps, "1");
    ASSERT_TRUE(chooseToolByClick(toolSelectVolumeMesh));
    clickAt(1.5, 0.5, 1);
    ASSERT_EQ(box->selected, 1);
    ASSERT_TRUE(clickDialogItem(panel, setObject));
    pumpFor(50);
    ASSERT_TRUE(clickDialogItem(panel, select));
    pumpFor(30);
    clickCurve(axis);
    ASSERT_TRUE(isItemEnabled(panel, setObject));
    ASSERT_TRUE(clickDialogItem(panel, setObject));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 2; }, 5000));
    pumpFor(50);
    auto check = [box, surfaces](double sign) {
        ASSERT_EQ(modelTables.volumeMeshCount, 2);
        EXPECT_EQ(modelTables.surfaceMeshCount, surfaces + box->surfaceCount);
        const VolumeMesh* turned = modelTables.volumeMeshTable[1];
        ASSERT_EQ(turned->nodeCount, box->nodeCount);
        for (int32_t n = 0; n < box->nodeCount; ++n) {
            const double* p = box->nodes[n]->coordinates;
            const double* q = turned->nodes[n]->coordinates;
            EXPECT_NEAR(q[0], -sign * p[2], 1e-12);
            EXPECT_NEAR(q[1], p[1], 1e-12);
            EXPECT_NEAR(q[2], sign * p[0], 1e-12);
        }
        for (int32_t e = 0; e < turned->elementCount; ++e)
            EXPECT_NEAR(volumeOf(turned->elements[e]), volumeOf(box->elements[e]), 1e-12);
    };
    check(1);
    ASSERT_TRUE(isItemEnabled(panel, reverse));
    ASSERT_TRUE(clickDialogItem(panel, reverse));
    pumpFor(100);
    EXPECT_EQ(itemText(panel, stepAngle), "-90");
    check(-1);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    static int32_t faces;
    faces = surfaces;
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 1 && modelTables.surfaceMeshCount == faces; }, 3000));
    EXPECT_TRUE(reports.notices().empty());
}

// Mirrored quadratic bricks keep their sense too: a Quad 8 face extruded into Hexa 20 and
// mirrored in the plane x = 0 gives bricks whose signed volume and Jacobian sign at every
// integration point are the originals'.
TEST_F(SweepVolumes, DuplicateAndMirrorKeepsTheSenseOfQuadraticBricks) {
    ReportRecorder reports;
    reports.answerQuestions(true);
    meshTheSquare(5);   // Quad 8
    WindowRef panel = openPanel("Extrude (Volume)");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickDialogItem(panel, 3));    // Hexahedron or prism
    ASSERT_TRUE(clickDialogItem(panel, 10));   // Z
    typeInto(panel, 15, "1");
    typeInto(panel, 16, "2");
    clickAt(1.3, 0.3);
    ASSERT_TRUE(clickDialogItem(panel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 1; }, 5000));
    pumpFor(50);
    const VolumeMesh* box = modelTables.volumeMeshTable[0];
    ASSERT_GT(box->elementCount, 0);
    ASSERT_EQ(box->elements[0]->nodeCount, 20);
    constexpr int16_t setObject = 1, select = 3, xyPlane = 5, deleteOriginal = 8;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Duplicate and", menuHandleById(menuDuplicate), "Mirror"));
    pumpFor(80);
    panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    if (isCheckBoxChecked(panel, deleteOriginal)) {
        ASSERT_TRUE(clickDialogItem(panel, deleteOriginal));
    }
    ASSERT_TRUE(clickDialogItem(panel, xyPlane));
    ASSERT_TRUE(chooseToolByClick(toolSelectVolumeMesh));
    clickAt(1.5, 0.5, 1);
    ASSERT_EQ(box->selected, 1);
    ASSERT_TRUE(clickDialogItem(panel, setObject));
    pumpFor(50);
    ASSERT_TRUE(clickDialogItem(panel, select));
    pumpFor(30);
    clickCurve(axis);
    ASSERT_TRUE(clickDialogItem(panel, setObject));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 2; }, 5000));
    pumpFor(50);
    const VolumeMesh* mirrored = modelTables.volumeMeshTable[1];
    ASSERT_EQ(mirrored->elementCount, box->elementCount);
    for (int32_t e = 0; e < mirrored->elementCount; ++e) {
        EXPECT_NEAR(volumeOf(mirrored->elements[e]), volumeOf(box->elements[e]), 1e-12) << e;
        for (const Point& p : integrationPoints(20))
            EXPECT_GT(jacobianAt(mirrored->elements[e], p) * jacobianAt(box->elements[e], p), 0) << e;
    }
    EXPECT_TRUE(reports.notices().empty());
}

// Tetrahedron mode of "Extr To XYZ Plane" and "Surf & Edges": the square of 8 Tria 3 swept
// in two layers gives three tetrahedra per prism, 48 Tetr 4 on the 27 lattice nodes, one
// Jacobian sign, the closed-form volume (the box 1.5, the frustum 7/6), and a conforming
// mesh: every face held by two tetrahedra but the 48 triangles on the solid's boundary.
void expectConformingTetrahedra(double volume) {
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    const VolumeMesh* v = modelTables.volumeMeshTable[0];
    ASSERT_EQ(v->elementCount, 48);
    EXPECT_EQ(v->nodeCount, 27);
    double total = 0;
    int positive = 0, negative = 0;
    std::map<std::array<const Node*, 3>, int> faces;
    for (int32_t e = 0; e < v->elementCount; ++e) {
        const Element* el = v->elements[e];
        ASSERT_EQ(el->nodeCount, 4);
        for (const Point& p : integrationPoints(4)) (jacobianAt(el, p) > 0 ? positive : negative)++;
        total += volumeOf(el);
        for (int skip = 0; skip < 4; ++skip) {
            std::array<const Node*, 3> f;
            int k = 0;
            for (int j = 0; j < 4; ++j)
                if (j != skip) f[(size_t)k++] = el->nodes[j];
            std::sort(f.begin(), f.end());
            faces[f]++;
        }
    }
    EXPECT_TRUE(positive == 0 || negative == 0);
    EXPECT_NEAR(std::fabs(total), volume, 1e-12);
    int once = 0, twice = 0, more = 0;
    for (const auto& [f, count] : faces) (count == 1 ? once : count == 2 ? twice : more)++;
    EXPECT_EQ(once, 48);
    EXPECT_EQ(twice, 72);
    EXPECT_EQ(more, 0);
}

constexpr int16_t tetrahedronRadio = 2;

TEST_F(SweepVolumes, InTetrahedronModeExtrudeToPlaneCutsEachPrismIntoThreeTetrahedra) {
    ReportRecorder reports;
    reports.answerQuestions(true);
    meshTheSquare(2);   // Tria 3
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Mesh", "Extrude to", menuHandleById(menuExtrudeTo), "XYZ Plane"));
    pumpFor(80);
    WindowRef panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickDialogItem(panel, tetrahedronRadio));
    ASSERT_TRUE(clickDialogItem(panel, 10));   // Z
    typeInto(panel, 22, "-1.5");
    typeInto(panel, 15, "2");
    clickAt(1.3, 0.3);
    ASSERT_TRUE(clickDialogItem(panel, setSurf));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 1; }, 5000));
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "tetrahedra-extrude-to-plane");
    expectConformingTetrahedra(1.5);
    EXPECT_TRUE(reports.notices().empty());
}

TEST_F(SweepVolumes, InTetrahedronModeTranslateVolCutsEachPrismIntoThreeTetrahedra) {
    constexpr int16_t pathSelect = 9;
    ReportRecorder reports;
    reports.answerQuestions(true);
    meshTheSquare(2);   // Tria 3
    // The straight path (1, 1, 2) long shears the square into a prism of volume 1 x 2.
    Curve* path = mapped_test::divided(mapped_test::line({2, 1, 0}, {3, 2, 2}), 2);
    redrawGraphicView(0, true, true);
    pumpFor(50);
    WindowRef panel = openPanel("Translate (Volume)");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickDialogItem(panel, tetrahedronRadio));
    clickAt(1.3, 0.3);
    ASSERT_TRUE(clickDialogItem(panel, setSurf));
    pumpFor(50);
    ASSERT_TRUE(clickDialogItem(panel, pathSelect));
    pumpFor(30);
    clickCurve(path);
    ASSERT_TRUE(isItemEnabled(panel, setSurf));
    ASSERT_TRUE(clickDialogItem(panel, setSurf));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 1; }, 5000));
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "tetrahedra-translate-vol");
    expectConformingTetrahedra(2);
    EXPECT_TRUE(reports.notices().empty());
}

TEST_F(SweepVolumes, InTetrahedronModeSurfAndEdgesCutsEachPrismIntoThreeTetrahedra) {
    ReportRecorder reports;
    reports.answerQuestions(true);
    meshTheSquare(2);   // Tria 3
    std::vector<Curve*> edges;
    for (const auto& c : corners)
        edges.push_back(mapped_test::divided(
            mapped_test::line({c[0], c[1], 0}, {1.5 + (c[0] - 1.5) / 2, 0.5 + (c[1] - 0.5) / 2, 2}), 2));
    redrawGraphicView(0, true, true);
    pumpFor(50);
    WindowRef panel = openPanel("Surf and Edges (Volume)");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickDialogItem(panel, tetrahedronRadio));
    clickAt(1.5, 0.5);
    ASSERT_TRUE(clickDialogItem(panel, setSurf));
    pumpFor(50);
    for (size_t k = 0; k < edges.size(); ++k) clickCurve(edges[k], k > 0);
    ASSERT_TRUE(clickDialogItem(panel, setSurf));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 1; }, 5000));
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "tetrahedra-surf-and-edges");
    expectConformingTetrahedra(7.0 / 6);
    EXPECT_TRUE(reports.notices().empty());
}

// "Extr To Primitive" along Z up to the sphere of radius 2 about (1.5, 0.5, 3), picked with
// the primitive tool and Edit > Select All: with "Near" every node of the face's far cap lies
// on the lower side, z = 3 - sqrt(4 - (x - 1.5)² - (y - 0.5)²), with "Far" on the upper side,
// within the sag of the facets the hit is found on (0.01); the middle layer halves each
// column exactly, and every brick has one sign of its Jacobian.
TEST_F(SweepVolumes, ExtrudeToPrimitiveCarriesTheFaceToTheNearOrFarSideOfASphere) {
    constexpr int16_t zRadio = 10, division = 15, nearRadio = 18, farRadio = 19;
    ReportRecorder reports;
    reports.answerQuestions(true);
    meshTheSquare();
    SurfacePrimitive* sphere = createSurfacePrimitiveRecord();
    sphere->kind = primitiveSphere;
    const double centre[3] = {1.5, 0.5, 3};
    sphere->firstPoint = findOrAddPoint(centre);
    sphere->radius1 = 2;
    appendSurfacePrimitive(sphere);
    for (bool far : {false, true}) {
        SCOPED_TRACE(far ? "Far" : "Near");
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Mesh", "Extrude to", menuHandleById(menuExtrudeTo),
                                              "Surface Primitive"));
        pumpFor(80);
        WindowRef panel = activeMeshPanel;
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(toolState[wordCurrentCommand], -242);
        EXPECT_EQ(itemText(panel, setSurf), "Set Source Surface");
        ASSERT_TRUE(clickDialogItem(panel, 3));   // Hexahedron or prism
        ASSERT_TRUE(clickDialogItem(panel, zRadio));
        ASSERT_TRUE(clickDialogItem(panel, far ? farRadio : nearRadio));
        typeInto(panel, division, "2");
        clickAt(1.3, 0.3);
        ASSERT_TRUE(isItemEnabled(panel, setSurf));
        ASSERT_TRUE(clickDialogItem(panel, setSurf));
        pumpFor(50);
        EXPECT_EQ(itemText(panel, setSurf), "Set Bounding Primitive");
        EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurface);
        EXPECT_FALSE(isItemEnabled(panel, setSurf));
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
        pumpFor(50);
        ASSERT_EQ(sphere->selected, 1);
        ASSERT_TRUE(isItemEnabled(panel, setSurf));
        ASSERT_TRUE(clickDialogItem(panel, setSurf));
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 1; }, 10000));
        pumpFor(100);
        saveScreenshot(mainFrameWindow, far ? "extrude-to-primitive-far" : "extrude-to-primitive-near");
        const VolumeMesh* v = modelTables.volumeMeshTable[0];
        ASSERT_EQ(v->elementCount, 8);
        ASSERT_EQ(v->nodeCount, 27);
        int positive = 0, negative = 0;
        for (int32_t e = 0; e < v->elementCount; ++e)
            for (const Point& p : integrationPoints(8)) (jacobianAt(v->elements[e], p) > 0 ? positive : negative)++;
        EXPECT_TRUE(positive == 0 || negative == 0);
        int onCap = 0, halved = 0;
        for (double x : {1.0, 1.5, 2.0})
            for (double y : {0.0, 0.5, 1.0}) {
                double rise = std::sqrt(4 - (x - 1.5) * (x - 1.5) - (y - 0.5) * (y - 0.5));
                double top = far ? 3 + rise : 3 - rise;
                const Node* cap = nullptr;
                for (int32_t n = 0; n < v->nodeCount; ++n) {
                    const double* p = v->nodes[n]->coordinates;
                    if (std::fabs(p[0] - x) < 1e-9 && std::fabs(p[1] - y) < 1e-9 && p[2] > 0.75) cap = v->nodes[n];
                }
                ASSERT_NE(cap, nullptr) << x << ", " << y;
                if (std::fabs(cap->coordinates[2] - top) < 0.01) ++onCap;
                for (int32_t n = 0; n < v->nodeCount; ++n) {
                    const double* p = v->nodes[n]->coordinates;
                    if (std::fabs(p[0] - x) < 1e-9 && std::fabs(p[1] - y) < 1e-9 &&
                        std::fabs(p[2] - cap->coordinates[2] / 2) < 1e-12)
                        ++halved;
                }
            }
        EXPECT_EQ(onCap, 9);
        EXPECT_EQ(halved, 9);
        EXPECT_EQ(itemText(panel, setSurf), "Set Source Surface");
        EXPECT_TRUE(reports.notices().empty());
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 0; }, 3000));
        EXPECT_EQ(modelTables.surfaceMeshCount, 1);
    }
    boundingSideFar = 0;
}

// The primitive pick tool makes the panels copy surface primitives: a sphere of radius 0.4
// about (1.5, 1.7, 0), taken by Edit > Select All, moved by (1, 0, 0) twice lies about
// (2.5, 1.7, 0) and (3.5, 1.7, 0) with its radius; mirrored in the plane x = 0 it lies about
// (-1.5, 1.7, 0). Edit > Undo parks the two moved copies with their edge curves, Redo brings
// the same records back.
TEST_F(SweepVolumes, DuplicateCopiesSurfacePrimitivesPickedWithThePrimitiveTool) {
    constexpr int16_t duplicate = 1, offsetX = 2, offsetY = 3, offsetZ = 4, steps = 5, deleteOriginal = 6;
    SurfacePrimitive* sphere = createSurfacePrimitiveRecord();
    sphere->kind = primitiveSphere;
    const double centre[3] = {1.5, 1.7, 0};
    sphere->firstPoint = findOrAddPoint(centre);
    sphere->radius1 = 0.4;
    appendSurfacePrimitive(sphere);
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Duplicate and", menuHandleById(menuDuplicate), "Move"));
    pumpFor(80);
    WindowRef panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    if (isCheckBoxChecked(panel, deleteOriginal)) {
        ASSERT_TRUE(clickDialogItem(panel, deleteOriginal));
    }
    typeInto(panel, offsetX, "1");
    typeInto(panel, offsetY, "0");
    typeInto(panel, offsetZ, "0");
    typeInto(panel, steps, "2");
    ASSERT_TRUE(chooseToolByClick(toolSelectSurface));
    EXPECT_FALSE(isItemEnabled(panel, duplicate));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    pumpFor(50);
    ASSERT_EQ(sphere->selected, 1);
    ASSERT_TRUE(isItemEnabled(panel, duplicate));
    ASSERT_TRUE(clickDialogItem(panel, duplicate));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfacePrimitiveCount == 3; }, 5000));
    pumpFor(50);
    for (int k = 1; k <= 2; ++k) {
        const SurfacePrimitive* copy = modelTables.surfacePrimitiveTable[k];
        EXPECT_EQ(copy->kind, primitiveSphere);
        EXPECT_EQ(copy->radius1, 0.4);
        ASSERT_NE(copy->firstPoint, nullptr);
        EXPECT_NEAR(copy->firstPoint->coordinates[0], 1.5 + k, 1e-12);
        EXPECT_NEAR(copy->firstPoint->coordinates[1], 1.7, 1e-12);
        EXPECT_NEAR(copy->firstPoint->coordinates[2], 0, 1e-12);
    }
    EXPECT_EQ(meshUndoStep, MeshUndoStep::none);
    EXPECT_EQ(sphere->selected, 0);
    {
        const SurfacePrimitive* copies[2] = {modelTables.surfacePrimitiveTable[1], modelTables.surfacePrimitiveTable[2]};
        static int32_t curves;
        curves = modelTables.curveCount;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfacePrimitiveCount == 1; }, 3000));
        EXPECT_EQ(modelTables.surfacePrimitiveTable[0], sphere);
        EXPECT_LE(modelTables.curveCount, curves);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfacePrimitiveCount == 3; }, 3000));
        EXPECT_EQ(modelTables.surfacePrimitiveTable[1], copies[0]);
        EXPECT_EQ(modelTables.surfacePrimitiveTable[2], copies[1]);
        EXPECT_EQ(modelTables.curveCount, curves);
        EXPECT_NEAR(modelTables.surfacePrimitiveTable[2]->firstPoint->coordinates[0], 3.5, 1e-12);
    }

    constexpr int16_t setObject = 1, select = 3, xyPlane = 5;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Duplicate and", menuHandleById(menuDuplicate), "Mirror"));
    pumpFor(80);
    panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickDialogItem(panel, xyPlane));
    ASSERT_TRUE(chooseToolByClick(toolSelectSurface));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    pumpFor(50);
    ASSERT_TRUE(isItemEnabled(panel, setObject));
    ASSERT_TRUE(clickDialogItem(panel, setObject));
    pumpFor(50);
    ASSERT_TRUE(clickDialogItem(panel, select));
    pumpFor(30);
    clickCurve(axis);
    ASSERT_TRUE(isItemEnabled(panel, setObject));
    ASSERT_TRUE(clickDialogItem(panel, setObject));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfacePrimitiveCount == 6; }, 5000));
    pumpFor(50);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurface);
    for (int k = 0; k < 3; ++k) {
        const SurfacePrimitive* copy = modelTables.surfacePrimitiveTable[3 + k];
        EXPECT_NEAR(copy->firstPoint->coordinates[0], -(1.5 + k), 1e-12);
        EXPECT_NEAR(copy->firstPoint->coordinates[1], 1.7, 1e-12);
    }
}

// A face with one corner on the axis, turned a full revolution: dialog 609 asks before the
// bricks there are split; Cancel makes nothing, O.K. with "Don't show this message again."
// makes the volume, and the next run asks no more.
class SweepNeighbourVolumes : public SweepVolumes {
protected:
    SweepNeighbourVolumes() { neighbourCorners = {{2, 1}, {2, 2}, {1, 2}, {1, 1}}; }
    // Every stage lists only live meshes, each once, and every live one.
    static void expectStagesListTheLiveMeshes(const char* when) {
        ASSERT_GE(stageTables.stageCount, 2) << when;
        std::set<const SurfaceMesh*> surfaces(modelTables.surfaceMeshTable,
                                              modelTables.surfaceMeshTable + modelTables.surfaceMeshCount);
        std::set<const VolumeMesh*> volumes(modelTables.volumeMeshTable,
                                            modelTables.volumeMeshTable + modelTables.volumeMeshCount);
        for (int16_t s = 0; s < stageTables.stageCount; ++s) {
            const Stage* stage = stageTables.stageTable[s];
            std::set<const SurfaceMesh*> listed(stage->surfaceMeshes, stage->surfaceMeshes + stage->surfaceMeshCount);
            EXPECT_EQ(listed, surfaces) << when << ", stage " << s;
            EXPECT_EQ(stage->surfaceMeshCount, modelTables.surfaceMeshCount) << when << ", stage " << s;
            std::set<const VolumeMesh*> listedVolumes(stage->volumeMeshes, stage->volumeMeshes + stage->volumeMeshCount);
            EXPECT_EQ(listedVolumes, volumes) << when << ", stage " << s;
        }
    }
};

// Two faces one above the other turned together in a staged model: the side they share is one
// surface, which the stages list in place of the duplicate the merge freed; the stages
// survive Save As and Open.
// Two volumes that share a side, copied together by "Dup & Move" (0, 3, 0): the copies
// share one copy of that side, as the originals share theirs, so 11 surfaces become 22.
TEST_F(SweepNeighbourVolumes, DuplicatedNeighboursShareOneCopyOfTheirSide) {
    constexpr int16_t duplicate = 1, offsetX = 2, offsetY = 3, offsetZ = 4, steps = 5, deleteOriginal = 6;
    ReportRecorder reports;
    reports.answerQuestions(true);
    meshTheSquare();
    WindowRef faces = openPanel("4 Edges");
    ASSERT_NE(faces, nullptr);
    ASSERT_TRUE(clickDialogItem(faces, 4));   // Quad 4
    for (size_t k = 0; k < neighbourSides.size(); ++k) clickCurve(neighbourSides[k], k > 0);
    clickCurve(sides[2], true);
    ASSERT_TRUE(clickDialogItem(faces, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 2; }, 5000));
    pumpFor(50);
    WindowRef panel = openPanel("Revolve (Volume)");
    ASSERT_NE(panel, nullptr);
    typeInto(panel, 11, "90");
    typeInto(panel, 12, "3");
    clickAt(1.3, 0.3);
    clickAt(1.3, 1.3, 0, true);
    generateAboutThePickedAxis(panel, axis, 2);
    ASSERT_EQ(modelTables.surfaceMeshCount, 11);

    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Duplicate and", menuHandleById(menuDuplicate), "Move"));
    pumpFor(80);
    panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    if (isCheckBoxChecked(panel, deleteOriginal)) {
        ASSERT_TRUE(clickDialogItem(panel, deleteOriginal));
    }
    typeInto(panel, offsetX, "0");
    typeInto(panel, offsetY, "3");
    typeInto(panel, offsetZ, "0");
    typeInto(panel, steps, "1");
    ASSERT_TRUE(chooseToolByClick(toolSelectVolumeMesh));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    pumpFor(50);
    ASSERT_TRUE(isItemEnabled(panel, duplicate));
    ASSERT_TRUE(clickDialogItem(panel, duplicate));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 4; }, 5000));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "duplicate-and-move-neighbour-volumes");
    EXPECT_EQ(modelTables.surfaceMeshCount, 22);
    const VolumeMesh* a = modelTables.volumeMeshTable[2];
    const VolumeMesh* b = modelTables.volumeMeshTable[3];
    int common = 0;
    for (int16_t i = 0; i < a->surfaceCount; ++i)
        for (int16_t j = 0; j < b->surfaceCount; ++j) common += a->surfaces[i] == b->surfaces[j];
    EXPECT_EQ(common, 1);
    std::set<const Node*> nodes;
    for (const VolumeMesh* v : {a, b}) nodes.insert(v->nodes, v->nodes + v->nodeCount);
    const VolumeMesh* first = modelTables.volumeMeshTable[0];
    const VolumeMesh* second = modelTables.volumeMeshTable[1];
    std::set<const Node*> originalNodes(first->nodes, first->nodes + first->nodeCount);
    originalNodes.insert(second->nodes, second->nodes + second->nodeCount);
    EXPECT_EQ(nodes.size(), originalNodes.size());
    EXPECT_TRUE(reports.notices().empty());
}

TEST_F(SweepNeighbourVolumes, TheSharedSideStandsOnceInEveryStageAndIsSavedSo) {
    ReportRecorder reports;
    reports.answerQuestions(true);
    analysisSettings.staged = 1;
    ASSERT_TRUE(createStage());
    ASSERT_TRUE(createStage());
    meshTheSquare();
    WindowRef faces = openPanel("4 Edges");
    ASSERT_NE(faces, nullptr);
    ASSERT_TRUE(clickDialogItem(faces, 4));   // Quad 4
    for (size_t k = 0; k < neighbourSides.size(); ++k) clickCurve(neighbourSides[k], k > 0);
    clickCurve(sides[2], true);
    ASSERT_TRUE(isItemEnabled(faces, 1));
    ASSERT_TRUE(clickDialogItem(faces, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 2; }, 5000));
    pumpFor(50);

    WindowRef panel = openPanel("Revolve (Volume)");
    ASSERT_NE(panel, nullptr);
    typeInto(panel, 11, "90");
    typeInto(panel, 12, "3");
    clickAt(1.3, 0.3);
    clickAt(1.3, 1.3, 0, true);
    ASSERT_EQ(modelTables.surfaceMeshTable[0]->selected, 1);
    ASSERT_EQ(modelTables.surfaceMeshTable[1]->selected, 1);
    generateAboutThePickedAxis(panel, axis, 2);
    saveScreenshot(mainFrameWindow, "revolve-vol-neighbours-staged");
    // The two seeds, their two end caps and 4 + 4 - 1 sides.
    ASSERT_EQ(modelTables.surfaceMeshCount, 2 + 2 + 7);
    const VolumeMesh* a = modelTables.volumeMeshTable[0];
    const VolumeMesh* b = modelTables.volumeMeshTable[1];
    int common = 0;
    for (int16_t i = 0; i < a->surfaceCount; ++i)
        for (int16_t j = 0; j < b->surfaceCount; ++j) common += a->surfaces[i] == b->surfaces[j];
    EXPECT_EQ(common, 1);
    expectStagesListTheLiveMeshes("after the revolve");
    leaveCurrentCommand(0);
    pumpFor(50);

    const std::string file = folder + "/neighbours.mtr";
    {
        FileDialogTyping typing(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As..."));
        ASSERT_TRUE(pumpProgramUntil(
            [] { return modelFileState.modelModifiedFlag == 0 && std::string(currentModelName) == "neighbours.mtr"; },
            5000));
        ASSERT_TRUE(typing.typed());
    }
    // The open is over when the model has its name again, whatever addresses its meshes take.
    currentModelName[0] = 0;
    {
        FileDialogTyping typing(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        ASSERT_TRUE(pumpProgramUntil(
            [] { return modelTables.volumeMeshCount == 2 && std::string(currentModelName) == "neighbours.mtr"; }, 5000));
        ASSERT_TRUE(typing.typed());
    }
    EXPECT_EQ(modelTables.surfaceMeshCount, 2 + 2 + 7);
    EXPECT_EQ(analysisSettings.staged, 1);
    expectStagesListTheLiveMeshes("after Open");
    EXPECT_TRUE(reports.notices().empty());
}

class SweepVolumesAtTheAxis : public SweepVolumes {
protected:
    SweepVolumesAtTheAxis() {
        corners = {{0, 0}, {1, 0}, {1.5, 1}, {0.5, 1}};
        divisions = 1;
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        suppressAxisTouchingPrompt = 0;
        SweepVolumes::TearDown();
    }
    static inline int asked = 0;
    static inline bool cancel = true;
};

TEST_F(SweepVolumesAtTheAxis, TheSplitAtTheAxisIsAskedOnceAndCancelMakesNothing) {
    ReportRecorder reports;
    reports.answerQuestions(true);
    meshTheSquare();
    WindowRef panel = openPanel("Revolve (Volume)");
    ASSERT_NE(panel, nullptr);
    typeInto(panel, 11, "360");
    typeInto(panel, 12, "4");
    asked = 0;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != axisTouchingDialog) return;
        ++asked;
        saveScreenshot(dialog, "axis-touching-dialog");
        if (cancel) {
            clickDialogItem(dialog, 2);
            return;
        }
        clickDialogItem(dialog, 3);
        pumpFor(30);
        clickDialogItem(dialog, 1);
    });
    clickAt(0.8, 0.4);
    ASSERT_TRUE(isItemEnabled(panel, setSurf));
    ASSERT_TRUE(clickDialogItem(panel, setSurf));
    pumpFor(50);
    ASSERT_TRUE(clickDialogItem(panel, selectRadio));
    pumpFor(30);
    clickCurve(axis);
    ASSERT_TRUE(clickDialogItem(panel, setSurf));
    pumpFor(200);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(modelTables.volumeMeshCount, 0);
    EXPECT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(modelTables.curveCount, 5);

    cancel = false;
    ASSERT_TRUE(clickDialogItem(panel, lastRadio));
    pumpFor(30);
    clickAt(0.8, 0.4);
    ASSERT_TRUE(clickDialogItem(panel, setSurf));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 1; }, 5000));
    pumpFor(100);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(suppressAxisTouchingPrompt, 1);
    const VolumeMesh* v = modelTables.volumeMeshTable[0];
    std::map<int, int> kinds;
    for (int32_t e = 0; e < v->elementCount; ++e) kinds[v->elements[e]->nodeCount]++;
    EXPECT_EQ(kinds, (std::map<int, int>{{4, 8}, {6, 4}}));

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 0; }, 3000));
    clickAt(0.8, 0.4);
    ASSERT_TRUE(clickDialogItem(panel, setSurf));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.volumeMeshCount == 1; }, 5000));
    EXPECT_EQ(asked, 2);
}

}  // namespace
