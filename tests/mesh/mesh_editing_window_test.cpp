// The mesh-editing commands of Mesh > "Special Treatment" in the running program: Smooth
// on a picked surface mesh, Crack Tip on a picked node with its red marks, Undo and Redo,
// and the "Mesh Reshaping" panel pulling a mesh onto a sphere.
#include <gtest/gtest.h>

#include "attributes/records/boundary_sets.h"
#include "attributes/records/loads.h"
#include "geometry/element_facing.h"
#include "geometry/geometry_kinds.h"
#include "graphics/rendering/stock_pens.h"
#include "mesh/mapped_meshing.h"
#include "mesh/element_remeshing.h"
#include "mesh/element_removal.h"
#include "mesh/mesh_deformation.h"
#include "mesh/mesh_editing.h"
#include "model/analysis_kind.h"
#include "model/element_shapes.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/progress_panel.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "graphics/views/view_navigation.h"
#include "tests/graphics/view_fixture.h"
#include "tests/mesh/mesh_panel_input.h"
#include "tests/mesh/mapped_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

class MeshEditingWindow : public NewModelView {
protected:
    void SetUp() override {
        NewModelView::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        setDivisionDefaults();
        initMeshPanelSettings();
        identifyExistingNodes = 0;
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        elementRemovalState().deletionNoticeSuppressed = 0;
        elementRemeshingState().remeshNoticeSuppressed = 0;
        setProgressPanelObserver(nullptr);
        ElementOrder = 1;
        selectionState.pickedCurveCount = 0;
        NewModelView::TearDown();
    }
    // The rectangle (x0, y0)-(x1, y1) in n x n elements of the shape, as "4 Edges" makes it.
    static SurfaceMesh* meshRectangle(double x0, double y0, double x1, double y1, int n, int8_t shape) {
        const std::vector<Curve*> sides = {mapped_test::divided(mapped_test::line({x0, y0}, {x1, y0}), n),
                                           mapped_test::divided(mapped_test::line({x1, y0}, {x1, y1}), n),
                                           mapped_test::divided(mapped_test::line({x1, y1}, {x0, y1}), n),
                                           mapped_test::divided(mapped_test::line({x0, y1}, {x0, y0}), n)};
        mapped_test::pick(sides);
        meshWorkLists.elementShapeCode = shape;
        firstNewSurfaceIndex = modelTables.surfaceMeshCount;
        if (!mapFourEdgeRegion(true)) return nullptr;
        zoomToFitCommand();
        redrawGraphicView(0, true, true);
        pumpFor(50);
        return modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1];
    }
    static Node* nodeAt(double x, double y) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* n = modelTables.nodeTable[i];
            if (std::hypot(n->coordinates[0] - x, n->coordinates[1] - y) < 1e-9) return n;
        }
        return nullptr;
    }
    static std::vector<std::array<double, 3>> allPositions() {
        std::vector<std::array<double, 3>> p;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const double* x = modelTables.nodeTable[i]->coordinates;
            p.push_back({x[0], x[1], x[2]});
        }
        return p;
    }
    static void clickModelPoint(double x, double y, bool add = false) {
        const PixelPoint p = pixelOfModelPoint(x, y);
        clickInView(p.x, p.y, add ? (uint32_t)simulatedShift : 0u);
        pumpFor(60);
    }
    static bool chooseSpecialTreatment(const char* item) {
        return chooseSubmenuItemByClicks(mainFrameWindow, "Mesh", "Special Treatment",
                                         menuHandleById(menuSpecialTreatment), item);
    }
};

// Facet points lifted off the plane, as on a curved surface: z = 0.1 xy at every point
// between nodes; nodes and the points on them stay at z = 0.
void liftFacetPoints(SurfaceMesh* mesh) {
    for (int32_t i = 0; i < mesh->facetPointCount; ++i) {
        SeedPoint* p = mesh->facetPoints[i];
        if (p && !p->node) p->coordinates[2] = 0.1 * p->coordinates[0] * p->coordinates[1];
    }
}

// Every point of the curve at the height of the lifted facet points (0.1 xy): points
// evenly spaced between its nodes would lie at z = 0 instead.
void expectPointsOnTheLiftedFacets(const Curve* curve, int32_t points) {
    ASSERT_EQ(curve->seedPointCount, points);
    for (int32_t k = 0; k < curve->seedPointCount; ++k) {
        const double* p = curve->seedPoints[k]->coordinates;
        EXPECT_NEAR(p[2], k % 2 ? 0.1 * p[0] * p[1] : 0.0, 1e-12) << k;
    }
}

// A 2 x 2 patch with its middle node dragged off: Smooth puts it back on the mean of the
// eight boundary nodes, (2, 1), and leaves those as they were.
TEST_F(MeshEditingWindow, SmoothPutsTheFreeNodeOfAPickedMeshOnTheMeanOfItsNeighbours) {
    SurfaceMesh* mesh = meshRectangle(0, 0, 4, 2, 2, shapeQuad4);
    ASSERT_NE(mesh, nullptr);
    static Node* middle;
    middle = nodeAt(2, 1);
    ASSERT_NE(middle, nullptr);
    middle->coordinates[0] = 3.1, middle->coordinates[1] = 1.7;
    redrawGraphicView(0, false, true);
    pumpFor(50);
    const auto before = allPositions();

    ASSERT_TRUE(chooseToolByClick(toolSelectSurfaceMesh));
    clickModelPoint(0.4, 0.3);
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshTable[0]->selected == 1; }, 5000));
    ASSERT_TRUE(chooseSpecialTreatment("Smooth"));
    ASSERT_TRUE(pumpProgramUntil([] { return std::fabs(middle->coordinates[0] - 2) < 1e-12; }, 5000));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "mesh-edit-smooth");
    EXPECT_NEAR(middle->coordinates[1], 1, 1e-12);
    const auto after = allPositions();
    for (size_t i = 0; i < before.size(); ++i)
        if (modelTables.nodeTable[i] != middle) EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof after[i]), 0) << i;
}

// Four 8-node quadrilaterals round the picked node: "Crack Tip" moves the four mid-side
// nodes of the spokes to the quarter points and marks them and the tip in red; Edit >
// Undo puts them back, Redo moves them again.
TEST_F(MeshEditingWindow, CrackTipMovesTheSpokesMidNodesAndMarksThemInRed) {
    analysisSettings.activeAnalysisKind = elementPlaneStress;
    ElementOrder = 2;
    SurfaceMesh* mesh = meshRectangle(-1, -1, 1, 1, 4, shapeQuad8);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->elementCount, 4);
    static Node* tip;
    tip = nodeAt(0, 0);
    ASSERT_NE(tip, nullptr);
    const auto before = allPositions();
    const ColorRef red = stockPenColor(penRed1);
    const std::array<std::array<double, 2>, 4> quarters = {{{0.25, 0}, {-0.25, 0}, {0, 0.25}, {0, -0.25}}};
    const Picture plain = windowPicture(currentViewWindow);
    for (const auto& q : quarters) {
        const PixelPoint p = pixelOfModelPoint(q[0], q[1]);
        EXPECT_FALSE(plain.near(p.x, p.y, 1, red)) << q[0] << " " << q[1];
    }

    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    clickModelPoint(0, 0);
    ASSERT_TRUE(pumpProgramUntil([] { return tip->selected == 1; }, 5000));
    ASSERT_TRUE(chooseSpecialTreatment("Crack Tip"));
    ASSERT_TRUE(pumpProgramUntil([] { return isCrackTipLastStep(); }, 5000));
    pumpFor(80);
    int32_t moved = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) moved += modelTables.nodeTable[i]->crackTipRole == -1;
    EXPECT_EQ(moved, 4);
    for (const auto& q : quarters) EXPECT_NE(nodeAt(q[0], q[1]), nullptr) << q[0] << " " << q[1];
    saveScreenshot(mainFrameWindow, "mesh-edit-crack-tip-marks");
    const Picture marked = windowPicture(currentViewWindow);
    for (const auto& q : quarters) {
        const PixelPoint p = pixelOfModelPoint(q[0], q[1]);
        EXPECT_TRUE(marked.near(p.x, p.y, 4, red)) << q[0] << " " << q[1];
    }
    const PixelPoint t = pixelOfModelPoint(0, 0);
    EXPECT_TRUE(marked.near(t.x, t.y, 6, red));

    EXPECT_EQ(menuItemState(mainFrameWindow, "Edit", "Undo") & 1, 0);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return meshEditingState().crackTipMarksShown == 0; }, 5000));
    EXPECT_EQ(allPositions(), before);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpProgramUntil([] { return meshEditingState().crackTipMarksShown == 1; }, 5000));
    for (const auto& q : quarters) EXPECT_NE(nodeAt(q[0], q[1]), nullptr);
    saveScreenshot(mainFrameWindow, "mesh-edit-crack-tip-redo");
}

// The panel from "Stick Mesh To Primitive": the mesh picked and taken with "Select Surface
// Mesh", the sphere with "Select Target Primitive", then "Stick Surface Mesh to Primitive":
// the inner nodes end on the sphere, the outline stays.
TEST_F(MeshEditingWindow, TheReshapingPanelPullsAPickedMeshOntoAPickedSphere) {
    SurfaceMesh* mesh = meshRectangle(0, 0, 2, 2, 4, shapeQuad4);
    ASSERT_NE(mesh, nullptr);
    SurfacePrimitive* sphere = createSurfacePrimitiveRecord();
    sphere->kind = primitiveSphere;
    sphere->firstPoint = createModelPointRecord();
    sphere->firstPoint->coordinates[0] = sphere->firstPoint->coordinates[1] = 1;
    sphere->firstPoint->coordinates[2] = -0.5;
    sphere->axis[2] = 1;
    sphere->radius1 = 1.6;
    appendSurfacePrimitive(sphere);
    redrawGraphicView(0, true, true);
    pumpFor(50);
    const auto before = allPositions();

    ASSERT_TRUE(chooseSpecialTreatment("Stick Mesh To Primitive"));
    ASSERT_TRUE(pumpProgramUntil([] { return meshEditingState().reshapingPanel != nullptr; }, 5000));
    WindowRef panel = meshEditingState().reshapingPanel;
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);
    EXPECT_FALSE(isItemEnabled(panel, 1));
    EXPECT_FALSE(isItemEnabled(panel, 3));
    char text[dialogTextCapacity] = {};
    getDialogItemText(panel, 4, text);
    EXPECT_STREQ(text, "100");
    saveScreenshot(panel, "mesh-reshaping-panel");

    clickModelPoint(0.3, 0.3);
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshTable[0]->selected == 1; }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, 2));
    ASSERT_TRUE(pumpProgramUntil([] { return meshEditingState().reshapingSurface != nullptr; }, 5000));
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurface);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfacePrimitiveTable[0]->selected == 1; }, 5000));
    pumpFor(50);
    ASSERT_TRUE(isItemEnabled(panel, 3));
    ASSERT_TRUE(clickDialogItem(panel, 3));
    ASSERT_TRUE(pumpProgramUntil([] { return meshEditingState().reshapingPrimitive != nullptr; }, 5000));
    ASSERT_TRUE(isItemEnabled(panel, 1));
    ASSERT_TRUE(clickDialogItem(panel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return meshEditingState().reshapingPrimitive == nullptr; }, 5000));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "mesh-reshaping-onto-sphere");

    const auto after = allPositions();
    int32_t onSphere = 0;
    for (int32_t i = 0; i < mesh->nodeCount; ++i) {
        const Node* n = mesh->nodes[i];
        const size_t at = (size_t)n->index;
        const double* was = before[at].data();
        const bool outline = was[0] == 0 || was[1] == 0 || was[0] == 2 || was[1] == 2;
        if (outline) {
            EXPECT_EQ(std::memcmp(&after[at], &before[at], sizeof after[at]), 0);
        } else {
            ++onSphere;
            EXPECT_NEAR(std::hypot(n->coordinates[0] - 1, n->coordinates[1] - 1, n->coordinates[2] + 0.5), 1.6, 1e-12);
        }
    }
    EXPECT_EQ(onSphere, 9);
    leaveCurrentCommand(commandNone);
    pumpFor(30);
    EXPECT_EQ(meshEditingState().reshapingPanel, nullptr);
}

// "Mesh Refinement": No to the questions of "Subdivide" and "Make Quadratic" leaves the
// model as it was ("Make Quadratic" has picked every node with the node tool first); on a
// quadratic mesh "Make Quadratic" and on quadrilaterals "Tetra to Hexa" are refused.
TEST_F(MeshEditingWindow, RefinementQuestionsAnsweredNoAndRefusalsChangeNothing) {
    SurfaceMesh* mesh = meshRectangle(0, 0, 2, 2, 2, shapeQuad4);
    ASSERT_NE(mesh, nullptr);
    const auto before = allPositions();
    const int32_t nodes = modelTables.nodeCount, elements = mesh->elementCount;
    auto choose = [](const char* item) {
        return chooseSubmenuItemByClicks(mainFrameWindow, "Mesh", "Mesh Refinement", menuHandleById(menuMeshRefinement),
                                         item);
    };
    {
        MessageBoxClick no("No");
        ASSERT_TRUE(choose("Subdivide"));
        ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordLastCommand] == commandMeshRefinement; }, 5000));
        pumpFor(50);
        EXPECT_TRUE(no.answered());
        EXPECT_EQ(no.text(), "All the elements will be subdivided.  This action cannot be undone.");
    }
    EXPECT_EQ(allPositions(), before);
    EXPECT_EQ(modelTables.nodeCount, nodes);
    EXPECT_EQ(mesh->elementCount, elements);
    toolState[wordLastCommand] = commandNone;
    {
        MessageBoxClick no("No");
        ASSERT_TRUE(choose("Make Quadratic"));
        ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordLastCommand] == commandMeshRefinement; }, 5000));
        pumpFor(50);
        EXPECT_TRUE(no.answered());
        EXPECT_EQ(no.text(), "All the elements will be enhanced to quadratic order.  This action cannot be undone.");
    }
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectNode);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) EXPECT_EQ(modelTables.nodeTable[i]->selected, 1);
    EXPECT_EQ(allPositions(), before);
    EXPECT_EQ(mesh->elementCount, elements);
    saveScreenshot(mainFrameWindow, "mesh-refinement-make-quadratic-no");
    {
        MessageBoxClick ok("OK");
        ASSERT_TRUE(choose("Tetra to Hexa"));
        ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordLastCommand] == commandMeshRefinement; }, 5000));
        pumpFor(50);
        EXPECT_TRUE(ok.answered());
        EXPECT_EQ(ok.text(), "There are non-triangular surface elements!");
    }
    EXPECT_EQ(mesh->elementCount, elements);
}

struct ProgressSeen {
    std::string text;
    int32_t position, maximum;
};
std::vector<ProgressSeen> progressSeen;
void watchProgress(const ProgressPanel& panel, const char* text) {
    progressSeen.push_back({text, panel.barPosition, panel.maximum});
    if (panel.barPosition == 1) saveScreenshot(panel.window, "mesh-refinement-progress");
}

// "Subdivide" answered Yes on a 2 x 2 mesh of the square of side 2: 16 elements on a 5 x 5
// grid of nodes at steps of 0.5, each side curve 5 nodes, the area still 4, the model modified.
TEST_F(MeshEditingWindow, SubdivideAnsweredYesRefinesTheMeshAndItsCurves) {
    SurfaceMesh* mesh = meshRectangle(0, 0, 2, 2, 2, shapeQuad4);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(modelTables.nodeCount, 9);
    modelFileState.modelModifiedFlag = 0;
    // The colour of the middle line x = 1; the new line x = 0.5 is not drawn yet.
    const Picture before = windowPicture(currentViewWindow);
    const PixelPoint oldLine = pixelOfModelPoint(1, 0.25);
    static PixelPoint newLine;
    static ColorRef line;
    newLine = pixelOfModelPoint(0.5, 0.25);
    line = before.at(oldLine.x, oldLine.y);
    EXPECT_FALSE(before.near(newLine.x, newLine.y, 1, line));
    progressSeen.clear();
    setProgressPanelObserver(watchProgress);
    {
        MessageBoxClick yes("Yes");
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Mesh", "Mesh Refinement",
                                              menuHandleById(menuMeshRefinement), "Subdivide"));
        ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordLastCommand] == commandMeshRefinement; }, 5000));
        pumpFor(50);
        EXPECT_TRUE(yes.answered());
        EXPECT_EQ(yes.text(), "All the elements will be subdivided.  This action cannot be undone.");
    }
    setProgressPanelObserver(nullptr);
    EXPECT_TRUE(progressSeen.empty()) << "no progress panel at 9 nodes";
    ASSERT_EQ(mesh->elementCount, 16);
    EXPECT_EQ(mesh->nodeCount, 25);
    EXPECT_EQ(modelTables.nodeCount, 25);
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) EXPECT_NE(nodeAt(0.5 * i, 0.5 * j), nullptr) << i << " " << j;
    for (int16_t c = 0; c < mesh->curveCount; ++c) EXPECT_EQ(mesh->curves[c]->nodeCount, 5);
    double area = 0;
    for (int32_t e = 0; e < mesh->elementCount; ++e) {
        const Element* q = mesh->elements[e];
        for (int k = 0; k < 4; ++k) {
            const double* p = q->nodes[k]->coordinates;
            const double* r = q->nodes[(k + 1) % 4]->coordinates;
            area += 0.5 * (p[0] * r[1] - r[0] * p[1]);
        }
    }
    EXPECT_NEAR(std::fabs(area), 4.0, 1e-12);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    EXPECT_TRUE(pumpProgramUntil([] { return windowPicture(currentViewWindow).near(newLine.x, newLine.y, 1, line); }, 5000));
    saveScreenshot(mainFrameWindow, "mesh-refinement-subdivide-yes");
}

// "Subdivide" answered Yes on a 2 x 2 mesh of 3-node triangles at element order 2, each of
// four sub-triangles, the side middles inside lifted to z = 0.1 xy: every new node stands on
// its point, and each of the 32 children is exactly one sub-triangle, vertex k the point
// on its node k.
TEST_F(MeshEditingWindow, SubdividedTrianglesOfFourSubTrianglesAreEachOneOfThem) {
    ElementOrder = 2;
    SurfaceMesh* mesh = meshRectangle(0, 0, 2, 2, 2, shapeTriangle3);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->elementCount, 8);
    for (int32_t e = 0; e < mesh->elementCount; ++e) ASSERT_EQ(mesh->elements[e]->triangleCount, 4);
    // Only inside: the boundary's new nodes come from its curves' own points, at z = 0.
    for (int32_t i = 0; i < mesh->facetPointCount; ++i) {
        SeedPoint* p = mesh->facetPoints[i];
        if (p && !p->node && p->coordinates[0] > 0 && p->coordinates[0] < 2 && p->coordinates[1] > 0 && p->coordinates[1] < 2)
            p->coordinates[2] = 0.1 * p->coordinates[0] * p->coordinates[1];
    }
    ReportRecorder recorder;
    recorder.answerQuestions(true);
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Mesh", "Mesh Refinement",
                                          menuHandleById(menuMeshRefinement), "Subdivide"));
    ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordLastCommand] == commandMeshRefinement; }, 5000));
    pumpFor(50);
    EXPECT_EQ(recorder.texts(RecordedReport::question),
              (std::vector<std::string>{"All the elements will be subdivided.  This action cannot be undone."}));
    saveScreenshot(mainFrameWindow, "mesh-refinement-subdivide-four-sub-triangles");
    for (const std::string& n : recorder.notices()) ADD_FAILURE() << n;
    ASSERT_EQ(mesh->elementCount, 32);
    EXPECT_EQ(modelTables.nodeCount, 25);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const double* x = modelTables.nodeTable[i]->coordinates;
        const bool lifted = (x[0] != std::floor(x[0]) || x[1] != std::floor(x[1])) && x[0] > 0 && x[0] < 2 && x[1] > 0 && x[1] < 2;
        EXPECT_NEAR(x[2], lifted ? 0.1 * x[0] * x[1] : 0.0, 1e-12) << x[0] << " " << x[1];
    }
    for (int32_t e = 0; e < mesh->elementCount; ++e) {
        const Element* child = mesh->elements[e];
        ASSERT_EQ(child->triangleCount, 1) << e;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(child->triangles[k]->node, child->nodes[k]) << e;
            for (int d = 0; d < 3; ++d) EXPECT_EQ(child->triangles[k]->coordinates[d], child->nodes[k]->coordinates[d]) << e;
        }
    }
}

// "Subdivide" shows its progress above 1000 nodes only: on a 32 x 32 mesh (1089 nodes) the
// panel runs over the one surface mesh plus one, a step after the mesh, and closes (the
// 2 x 2 mesh of the test before shows none).
TEST_F(MeshEditingWindow, SubdivideShowsItsProgressAboveAThousandNodes) {
    SurfaceMesh* mesh = meshRectangle(0, 0, 2, 2, 32, shapeQuad4);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(modelTables.nodeCount, 33 * 33);
    progressSeen.clear();
    setProgressPanelObserver(watchProgress);
    {
        MessageBoxClick yes("Yes");
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Mesh", "Mesh Refinement",
                                              menuHandleById(menuMeshRefinement), "Subdivide"));
        ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordLastCommand] == commandMeshRefinement; }, 10000));
    }
    setProgressPanelObserver(nullptr);
    EXPECT_EQ(mesh->elementCount, 4 * 32 * 32);
    EXPECT_EQ(modelTables.nodeCount, 65 * 65);
    EXPECT_FALSE(isProgressPanelOpen());
    ASSERT_FALSE(progressSeen.empty());
    for (const ProgressSeen& seen : progressSeen) {
        EXPECT_EQ(seen.text, "Processing mesh transformation...");
        EXPECT_EQ(seen.maximum, 2);
    }
    EXPECT_EQ(progressSeen.front().position, 0);
    EXPECT_EQ(progressSeen.back().position, 1);
}

// "Make Quadratic" answered Yes on the 2 x 2 mesh: 4 eight-node elements with a node in the
// middle of each of the 12 sides (21 nodes), every node picked; "Split into Linear" then
// cuts each into 4 about a new centre: 16 four-node elements on the 5 x 5 grid.
TEST_F(MeshEditingWindow, MakeQuadraticThenSplitIntoLinearAnsweredYes) {
    SurfaceMesh* mesh = meshRectangle(0, 0, 2, 2, 2, shapeQuad4);
    ASSERT_NE(mesh, nullptr);
    auto choose = [](const char* item, const char* question) {
        MessageBoxClick yes("Yes");
        toolState[wordLastCommand] = commandNone;
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Mesh", "Mesh Refinement",
                                              menuHandleById(menuMeshRefinement), item));
        ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordLastCommand] == commandMeshRefinement; }, 5000));
        pumpFor(50);
        EXPECT_TRUE(yes.answered());
        EXPECT_EQ(yes.text(), question);
    };
    choose("Make Quadratic", "All the elements will be enhanced to quadratic order.  This action cannot be undone.");
    ASSERT_EQ(mesh->elementCount, 4);
    for (int32_t e = 0; e < 4; ++e) EXPECT_EQ(mesh->elements[e]->nodeCount, 8);
    EXPECT_EQ(modelTables.nodeCount, 21);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) EXPECT_EQ(modelTables.nodeTable[i]->selected, 1);
    for (int16_t c = 0; c < mesh->curveCount; ++c) EXPECT_EQ(mesh->curves[c]->nodeCount, 5);
    saveScreenshot(mainFrameWindow, "mesh-refinement-make-quadratic-yes");
    choose("Split into Linear", "All the elements will be split into linear pieces.  This action cannot be undone.");
    ASSERT_EQ(mesh->elementCount, 16);
    for (int32_t e = 0; e < 16; ++e) EXPECT_EQ(mesh->elements[e]->nodeCount, 4);
    EXPECT_EQ(modelTables.nodeCount, 25);
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) EXPECT_NE(nodeAt(0.5 * i, 0.5 * j), nullptr) << i << " " << j;
    saveScreenshot(mainFrameWindow, "mesh-refinement-split-into-linear-yes");
}

// A quarter annulus (radii 1 and 2) in 8-node quadrilaterals with ElementOrder 2, its facets
// on the true arcs: "Split into Linear" answered Yes keeps ElementOrder, and every piece with
// a side on the outer arc holds a facet point on that arc (radius 2) between the side's
// nodes, and every facet point of a piece is one of its parent's (inside, on the parent's
// curved map, where a piece's own straight sides would put its points elsewhere).
TEST_F(MeshEditingWindow, SplitPiecesOfCurvedQuadraticElementsKeepTheArcsFacets) {
    ElementOrder = 2;
    const double centre[3] = {0, 0, 0}, outerStart[3] = {2, 0, 0}, innerStart[3] = {0, 1, 0};
    const std::vector<Curve*> sides = {mapped_test::divided(mapped_test::line({1, 0}, {2, 0}), 2),
                                       mapped_test::divided(mapped_test::arc(centre, outerStart, M_PI / 2), 4),
                                       mapped_test::divided(mapped_test::line({0, 2}, {0, 1}), 2),
                                       mapped_test::divided(mapped_test::arc(centre, innerStart, -M_PI / 2), 4)};
    mapped_test::pick(sides);
    meshWorkLists.elementShapeCode = shapeQuad8;
    firstNewSurfaceIndex = modelTables.surfaceMeshCount;
    ASSERT_TRUE(mapFourEdgeRegion(true));
    SurfaceMesh* mesh = modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1];
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(50);
    const int32_t parents = mesh->elementCount;
    ASSERT_EQ(parents, 2);
    for (int32_t e = 0; e < parents; ++e) ASSERT_EQ(mesh->elements[e]->nodeCount, 8);
    // The parents' facet points: on the arcs and, inside, on their curved quadratic maps.
    std::vector<std::array<double, 3>> before;
    for (int32_t i = 0; i < mesh->facetPointCount; ++i) {
        const double* p = mesh->facetPoints[i]->coordinates;
        before.push_back({p[0], p[1], p[2]});
    }
    {
        MessageBoxClick yes("Yes");
        toolState[wordLastCommand] = commandNone;
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Mesh", "Mesh Refinement",
                                              menuHandleById(menuMeshRefinement), "Split into Linear"));
        ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordLastCommand] == commandMeshRefinement; }, 5000));
        pumpFor(50);
        EXPECT_TRUE(yes.answered());
    }
    EXPECT_EQ(ElementOrder, 2);
    ASSERT_EQ(mesh->elementCount, 4 * parents);
    auto radius = [](const double* x) { return std::hypot(x[0], x[1]); };
    int outerPieces = 0;
    for (int32_t e = 0; e < mesh->elementCount; ++e) {
        const Element* piece = mesh->elements[e];
        ASSERT_EQ(piece->nodeCount, 4);
        for (int k = 0; k < 4; ++k) {
            const double* a = piece->nodes[k]->coordinates;
            const double* b = piece->nodes[(k + 1) % 4]->coordinates;
            if (std::fabs(radius(a) - 2) > 1e-9 || std::fabs(radius(b) - 2) > 1e-9) continue;
            ++outerPieces;
            const double lo = std::min(std::atan2(a[1], a[0]), std::atan2(b[1], b[0]));
            const double hi = std::max(std::atan2(a[1], a[0]), std::atan2(b[1], b[0]));
            bool onArc = false;
            for (int32_t i = 0; i < 3 * piece->triangleCount; ++i) {
                const double* p = piece->triangles[i]->coordinates;
                const double angle = std::atan2(p[1], p[0]);
                onArc = onArc || (angle > lo + 1e-9 && angle < hi - 1e-9 && std::fabs(radius(p) - 2) < 1e-9);
            }
            EXPECT_TRUE(onArc) << e;
        }
        // Every facet point of a piece is one of its parent's.
        for (int32_t i = 0; i < 3 * piece->triangleCount; ++i) {
            const double* p = piece->triangles[i]->coordinates;
            double least = 1e300;
            for (const auto& q : before) least = std::min(least, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
            EXPECT_LT(least, 1e-12) << e << " " << i;
        }
    }
    // Two elements along the arcs, one across: two pieces of each on the outer arc.
    EXPECT_EQ(outerPieces, 4);
    saveScreenshot(mainFrameWindow, "mesh-refinement-split-curved-quadratic");
    ElementOrder = 1;
}

// "Tetra to Hexa" through the menu on 6-node triangles of a quarter annulus (radii 1 and 2)
// with ElementOrder 2: every quadrilateral gets a grid of 8 facets, one with a side on the
// outer arc holds a facet point on the arc (radius 2) strictly between its two nodes, and
// every facet point along a parent's side, inner sides too, is one of the pieces' points.
TEST_F(MeshEditingWindow, TetraToHexaQuadrilateralsOfCurvedTrianglesKeepTheArcsFacets) {
    ElementOrder = 2;
    const double centre[3] = {0, 0, 0}, outerStart[3] = {2, 0, 0}, innerStart[3] = {0, 1, 0};
    const std::vector<Curve*> sides = {mapped_test::divided(mapped_test::line({1, 0}, {2, 0}), 2),
                                       mapped_test::divided(mapped_test::arc(centre, outerStart, M_PI / 2), 4),
                                       mapped_test::divided(mapped_test::line({0, 2}, {0, 1}), 2),
                                       mapped_test::divided(mapped_test::arc(centre, innerStart, -M_PI / 2), 4)};
    mapped_test::pick(sides);
    meshWorkLists.elementShapeCode = shapeTriangle6;
    firstNewSurfaceIndex = modelTables.surfaceMeshCount;
    ASSERT_TRUE(mapFourEdgeRegion(true));
    SurfaceMesh* mesh = modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1];
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(50);
    const int32_t parents = mesh->elementCount;
    ASSERT_GT(parents, 0);
    // The facet points along the parents' sides (on sides of one facet only), curved inside too.
    std::vector<std::array<double, 3>> sidePoints;
    for (int32_t e = 0; e < parents; ++e) {
        const Element* parent = mesh->elements[e];
        std::map<std::pair<const SeedPoint*, const SeedPoint*>, int> uses;
        for (int32_t t = 0; t < parent->triangleCount; ++t)
            for (int j = 0; j < 3; ++j) {
                const SeedPoint* a = parent->triangles[3 * t + j];
                const SeedPoint* b = parent->triangles[3 * t + (j + 1) % 3];
                ++uses[{std::min(a, b), std::max(a, b)}];
            }
        for (const auto& [side, count] : uses)
            if (count == 1)
                for (const SeedPoint* p : {side.first, side.second})
                    sidePoints.push_back({p->coordinates[0], p->coordinates[1], p->coordinates[2]});
    }
    ASSERT_FALSE(sidePoints.empty());
    for (int32_t e = 0; e < parents; ++e) ASSERT_EQ(mesh->elements[e]->nodeCount, 6);
    toolState[wordLastCommand] = commandNone;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Mesh", "Mesh Refinement", menuHandleById(menuMeshRefinement),
                                          "Tetra to Hexa"));
    ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordLastCommand] == commandMeshRefinement; }, 5000));
    pumpFor(50);
    EXPECT_EQ(ElementOrder, 2);
    ASSERT_EQ(mesh->elementCount, 3 * parents);
    auto radius = [](const double* x) { return std::hypot(x[0], x[1]); };
    int outerSides = 0;
    for (int32_t e = 0; e < mesh->elementCount; ++e) {
        const Element* quad = mesh->elements[e];
        ASSERT_EQ(quad->nodeCount, 4);
        EXPECT_EQ(quad->triangleCount, 8) << e;
        for (int k = 0; k < 4; ++k) {
            const double* a = quad->nodes[k]->coordinates;
            const double* b = quad->nodes[(k + 1) % 4]->coordinates;
            if (std::fabs(radius(a) - 2) > 1e-9 || std::fabs(radius(b) - 2) > 1e-9) continue;
            ++outerSides;
            const double lo = std::min(std::atan2(a[1], a[0]), std::atan2(b[1], b[0]));
            const double hi = std::max(std::atan2(a[1], a[0]), std::atan2(b[1], b[0]));
            bool onArc = false;
            for (int32_t i = 0; i < 3 * quad->triangleCount; ++i) {
                const double* p = quad->triangles[i]->coordinates;
                const double angle = std::atan2(p[1], p[0]);
                onArc = onArc || (angle > lo + 1e-9 && angle < hi - 1e-9 && std::fabs(radius(p) - 2) < 1e-9);
            }
            EXPECT_TRUE(onArc) << e;
        }
    }
    EXPECT_GT(outerSides, 0);
    // Every point along a parent's side, the inner curved ones too, is a point of the pieces.
    for (const auto& q : sidePoints) {
        double least = 1e300;
        for (int32_t e = 0; e < mesh->elementCount; ++e)
            for (int32_t i = 0; i < 3 * mesh->elements[e]->triangleCount; ++i) {
                const double* p = mesh->elements[e]->triangles[i]->coordinates;
                least = std::min(least, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
            }
        EXPECT_LT(least, 1e-12) << q[0] << ", " << q[1];
    }
    saveScreenshot(mainFrameWindow, "mesh-tetra-to-hexa-curved-quadratic");
    ElementOrder = 1;
}

// "Tetra to Hexa" on 8 triangles of the square: 24 quadrilaterals, one new node on each of
// the 16 sides and one in each triangle (9 + 16 + 8 nodes), the area still 4.
TEST_F(MeshEditingWindow, TetraToHexaTurnsTrianglesIntoQuadrilaterals) {
    SurfaceMesh* mesh = meshRectangle(0, 0, 2, 2, 2, shapeTriangle3);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->elementCount, 8);
    toolState[wordLastCommand] = commandNone;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Mesh", "Mesh Refinement", menuHandleById(menuMeshRefinement),
                                          "Tetra to Hexa"));
    ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordLastCommand] == commandMeshRefinement; }, 5000));
    pumpFor(50);
    ASSERT_EQ(mesh->elementCount, 24);
    EXPECT_EQ(modelTables.nodeCount, 9 + 16 + 8);
    double area = 0;
    for (int32_t e = 0; e < mesh->elementCount; ++e) {
        const Element* q = mesh->elements[e];
        ASSERT_EQ(q->nodeCount, 4);
        for (int k = 0; k < 4; ++k) {
            const double* p = q->nodes[k]->coordinates;
            const double* r = q->nodes[(k + 1) % 4]->coordinates;
            area += 0.5 * (p[0] * r[1] - r[0] * p[1]);
        }
    }
    EXPECT_NEAR(std::fabs(area), 4.0, 1e-12);
    saveScreenshot(mainFrameWindow, "mesh-refinement-tetra-to-hexa");
}

TEST_F(MeshEditingWindow, MakeQuadraticRefusesAQuadraticMesh) {
    ElementOrder = 2;
    SurfaceMesh* mesh = meshRectangle(0, 0, 2, 2, 4, shapeQuad8);
    ASSERT_NE(mesh, nullptr);
    const auto before = allPositions();
    MessageBoxClick ok("OK");
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Mesh", "Mesh Refinement", menuHandleById(menuMeshRefinement),
                                          "Make Quadratic"));
    ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordLastCommand] == commandMeshRefinement; }, 5000));
    pumpFor(50);
    EXPECT_TRUE(ok.answered());
    EXPECT_EQ(ok.text(), "All the elements are not linear!");
    EXPECT_EQ(allPositions(), before);
    EXPECT_EQ(mesh->elementCount, 4);
}

}  // namespace

namespace {

int deletionAsked = 0;
int16_t deletionButton = 2;

// The middle 2 x 2 elements of a 4 x 4 mesh of the square of side 4 picked with the surface
// element tool, then Edit > Clear: Cancel in dialog 607 keeps them; O.K. takes them out,
// the four sides stay and one closed curve of 8 sides rings the hole of area 4.
TEST_F(MeshEditingWindow, ClearOfPickedElementsAsksThenCutsAHole) {
    SurfaceMesh* mesh = meshRectangle(0, 0, 4, 4, 4, shapeQuad4);
    ASSERT_NE(mesh, nullptr);
    static SurfaceMesh* target;
    target = mesh;
    ASSERT_TRUE(chooseToolByClick(toolSelectSurfaceElement));
    clickModelPoint(1.5, 1.5);
    clickModelPoint(2.5, 1.5, true);
    clickModelPoint(1.5, 2.5, true);
    clickModelPoint(2.5, 2.5, true);
    int32_t picked = 0;
    for (int32_t e = 0; e < mesh->elementCount; ++e) picked += mesh->elements[e]->selected;
    ASSERT_EQ(picked, 4);
    deletionAsked = 0;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != deletionNoticeDialog) return;
        ++deletionAsked;
        saveScreenshot(dialog, deletionButton == 1 ? "element-deletion-notice-ok" : "element-deletion-notice-cancel");
        clickDialogItem(dialog, deletionButton);
    });
    deletionButton = 2;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Clear"));
    ASSERT_TRUE(pumpProgramUntil([] { return deletionAsked == 1; }, 5000));
    pumpFor(50);
    EXPECT_EQ(mesh->elementCount, 16);
    EXPECT_EQ(mesh->curveCount, 4);

    deletionButton = 1;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Clear"));
    ASSERT_TRUE(pumpProgramUntil([] { return target->elementCount == 12; }, 5000));
    pumpFor(80);
    saveScreenshot(mainFrameWindow, "element-removal-hole");
    EXPECT_EQ(deletionAsked, 2);
    ASSERT_EQ(mesh->curveCount, 5);
    const Curve* ring = mesh->curves[4];
    ASSERT_EQ(ring->nodeCount, 9);
    EXPECT_EQ(ring->nodes[0], ring->nodes[8]);
    for (int32_t i = 0; i < ring->nodeCount; ++i) {
        const double* p = ring->nodes[i]->coordinates;
        EXPECT_TRUE(std::fabs(p[0] - 1) < 1e-12 || std::fabs(p[0] - 3) < 1e-12 || std::fabs(p[1] - 1) < 1e-12 ||
                    std::fabs(p[1] - 3) < 1e-12)
            << i;
    }
    EXPECT_EQ(nodeAt(2, 2), nullptr);
    EXPECT_EQ(modelTables.nodeCount, 25 - 1);
}

// At element order 2, the facet points lifted: Edit > Clear of the middle 2 x 2 of a 4 x 4
// mesh rings the hole with a curve whose 17 points are the removed sides' own facet points.
TEST_F(MeshEditingWindow, TheHolesCurveFollowsTheRemovedSidesFacetPoints) {
    ElementOrder = 2;
    SurfaceMesh* mesh = meshRectangle(0, 0, 4, 4, 4, shapeQuad4);
    ASSERT_NE(mesh, nullptr);
    liftFacetPoints(mesh);
    static SurfaceMesh* target;
    target = mesh;
    ASSERT_TRUE(chooseToolByClick(toolSelectSurfaceElement));
    clickModelPoint(1.5, 1.5);
    clickModelPoint(2.5, 1.5, true);
    clickModelPoint(1.5, 2.5, true);
    clickModelPoint(2.5, 2.5, true);
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number == deletionNoticeDialog) clickDialogItem(dialog, 1);
    });
    ReportRecorder recorder;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Clear"));
    ASSERT_TRUE(pumpProgramUntil([] { return target->elementCount == 12; }, 5000));
    pumpFor(80);
    saveScreenshot(mainFrameWindow, "element-removal-hole-on-facets");
    EXPECT_TRUE(recorder.notices().empty());
    ASSERT_EQ(mesh->curveCount, 5);
    const Curve* ring = mesh->curves[4];
    ASSERT_EQ(ring->nodeCount, 9);
    EXPECT_EQ(ring->nodes[0], ring->nodes[8]);
    expectPointsOnTheLiftedFacets(ring, 17);
}

// The same lifted mesh of 4 x 2 with its bottom strip separated by "Separate": the cut
// along y = 0.5 is one curve of both meshes, through the strip's facet points.
TEST_F(MeshEditingWindow, TheSeparatedStripsCutFollowsItsFacetPoints) {
    ElementOrder = 2;
    SurfaceMesh* mesh = meshRectangle(0, 0, 4, 2, 4, shapeQuad4);
    ASSERT_NE(mesh, nullptr);
    liftFacetPoints(mesh);
    ASSERT_TRUE(chooseToolByClick(toolSelectSurfaceElement));
    clickModelPoint(0.5, 0.25);
    for (double x : {1.5, 2.5, 3.5}) clickModelPoint(x, 0.25, true);
    ReportRecorder recorder;
    ASSERT_TRUE(chooseSpecialTreatment("Separate"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 2; }, 5000));
    pumpFor(80);
    saveScreenshot(mainFrameWindow, "element-separation-cut-on-facets");
    EXPECT_TRUE(recorder.notices().empty());
    const SurfaceMesh* strip = modelTables.surfaceMeshTable[1];
    const Curve* cut = nullptr;
    for (int16_t c = 0; c < strip->curveCount; ++c)
        for (int16_t d = 0; d < mesh->curveCount; ++d)
            if (strip->curves[c] == mesh->curves[d]) cut = strip->curves[c];
    ASSERT_NE(cut, nullptr);
    ASSERT_EQ(cut->nodeCount, 5);
    for (int32_t i = 0; i < cut->nodeCount; ++i) EXPECT_NEAR(cut->nodes[i]->coordinates[1], 0.5, 1e-12);
    expectPointsOnTheLiftedFacets(cut, 9);
}

// A strip of the mesh picked and "Separate" of Mesh > "Special Treatment": a surface mesh
// of its own that shares the cut nodes with the rest.
TEST_F(MeshEditingWindow, SeparateOfTheMeshEditingMenuMakesTheStripAMesh) {
    SurfaceMesh* mesh = meshRectangle(0, 0, 4, 2, 4, shapeQuad4);
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(chooseToolByClick(toolSelectSurfaceElement));
    clickModelPoint(0.5, 0.25);
    for (double x : {1.5, 2.5, 3.5}) clickModelPoint(x, 0.25, true);
    ASSERT_TRUE(chooseSpecialTreatment("Separate"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 2; }, 5000));
    pumpFor(80);
    saveScreenshot(mainFrameWindow, "element-separation-strip");
    const SurfaceMesh* strip = modelTables.surfaceMeshTable[1];
    EXPECT_EQ(mesh->elementCount, 12);
    EXPECT_EQ(strip->elementCount, 4);
    int32_t shared = 0;
    for (int32_t i = 0; i < strip->nodeCount; ++i)
        for (int32_t j = 0; j < mesh->nodeCount; ++j) shared += strip->nodes[i] == mesh->nodes[j] ? 1 : 0;
    EXPECT_EQ(shared, 5);
    EXPECT_EQ(strip->curveCount, 4);
    EXPECT_EQ(mesh->curveCount, 4);
}

// The middle 2 x 2 of the 4 x 4 mesh picked and "Remesh" of Mesh > "Special Treatment":
// dialog 606 answered O.K., the picked elements replaced by new ones on the same outline,
// the area still 16 and the twelve others kept.
TEST_F(MeshEditingWindow, RemeshReplacesThePickedElementsOnTheirOutline) {
    SurfaceMesh* mesh = meshRectangle(0, 0, 4, 4, 4, shapeQuad4);
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(chooseToolByClick(toolSelectSurfaceElement));
    clickModelPoint(1.5, 1.5);
    clickModelPoint(2.5, 1.5, true);
    clickModelPoint(1.5, 2.5, true);
    clickModelPoint(2.5, 2.5, true);
    static std::vector<const Element*> picked;
    picked.clear();
    for (int32_t e = 0; e < mesh->elementCount; ++e)
        if (mesh->elements[e]->selected) picked.push_back(mesh->elements[e]);
    ASSERT_EQ(picked.size(), 4u);
    static SurfaceMesh* target;
    target = mesh;
    static int asked;
    asked = 0;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != remeshNoticeDialog) return;
        ++asked;
        saveScreenshot(dialog, "remesh-notice");
        clickDialogItem(dialog, 1);
    });
    ASSERT_TRUE(chooseSpecialTreatment("Remesh"));
    ASSERT_TRUE(pumpProgramUntil(
        [] {
            for (int32_t e = 0; e < target->elementCount; ++e)
                if (std::find(picked.begin(), picked.end(), target->elements[e]) != picked.end()) return false;
            return true;
        },
        5000));
    pumpFor(80);
    saveScreenshot(mainFrameWindow, "remesh-middle");
    EXPECT_EQ(asked, 1);
    double area = 0;
    for (int32_t e = 0; e < mesh->elementCount; ++e) {
        const Element* element = mesh->elements[e];
        double a = 0;
        for (int k = 0; k < element->nodeCount; ++k) {
            const double* p = element->nodes[k]->coordinates;
            const double* q = element->nodes[(k + 1) % element->nodeCount]->coordinates;
            a += p[0] * q[1] - q[0] * p[1];
        }
        area += std::fabs(a) / 2;
    }
    EXPECT_NEAR(area, 16, 1e-12);
    EXPECT_GE(mesh->elementCount, 13);
    EXPECT_EQ(mesh->curveCount, 4);
}

// The same by clicks with the picked 2 x 2 turned against the ring around it: the new
// elements run as the ring, not as the patch they replace.
TEST_F(MeshEditingWindow, RemeshedElementsRunAsTheRingAroundThem) {
    SurfaceMesh* mesh = meshRectangle(0, 0, 4, 4, 4, shapeQuad4);
    ASSERT_NE(mesh, nullptr);
    auto signedArea = [](const Element* element) {
        double a = 0;
        for (int k = 0; k < element->nodeCount; ++k) {
            const double* p = element->nodes[k]->coordinates;
            const double* q = element->nodes[(k + 1) % element->nodeCount]->coordinates;
            a += p[0] * q[1] - q[0] * p[1];
        }
        return a / 2;
    };
    const double sense = signedArea(mesh->elements[0]) > 0 ? 1 : -1;
    ASSERT_TRUE(chooseToolByClick(toolSelectSurfaceElement));
    clickModelPoint(1.5, 1.5);
    clickModelPoint(2.5, 1.5, true);
    clickModelPoint(1.5, 2.5, true);
    clickModelPoint(2.5, 2.5, true);
    static std::vector<const Element*> picked;
    picked.clear();
    for (int32_t e = 0; e < mesh->elementCount; ++e)
        if (mesh->elements[e]->selected) {
            picked.push_back(mesh->elements[e]);
            reverseElementNodeOrder(mesh->elements[e]);
        }
    ASSERT_EQ(picked.size(), 4u);
    static SurfaceMesh* target;
    target = mesh;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number == remeshNoticeDialog) clickDialogItem(dialog, 1);
    });
    ASSERT_TRUE(chooseSpecialTreatment("Remesh"));
    ASSERT_TRUE(pumpProgramUntil(
        [] {
            for (int32_t e = 0; e < target->elementCount; ++e)
                if (std::find(picked.begin(), picked.end(), target->elements[e]) != picked.end()) return false;
            return true;
        },
        5000));
    pumpFor(80);
    saveScreenshot(mainFrameWindow, "remesh-runs-as-the-ring");
    EXPECT_GE(mesh->elementCount, 13);
    for (int32_t e = 0; e < mesh->elementCount; ++e) EXPECT_GT(signedArea(mesh->elements[e]) * sense, 0) << e;
}

}  // namespace

namespace {

// Mesh > "Deform Mesh" on a 2 x 2 patch: the four sides picked with the curve tool the panel
// chooses, X and Y "Move by (distance)" 0.5 and -0.25 typed in, Assign, then Deform: every
// node moves by exactly that (the middle one as the mean of its eight held neighbours).
// While the panel is open and after it closes a save writes the model as it was.
TEST_F(MeshEditingWindow, TheDeformationPanelMovesThePickedOutlineAndTheMeshWithIt) {
    SurfaceMesh* mesh = meshRectangle(0, 0, 4, 2, 2, shapeQuad4);
    ASSERT_NE(mesh, nullptr);
    // The file as saved, its save time blanked.
    static const std::string file = freshFolder("deformation") + "/patch.qvl";
    auto savedBytes = [] {
        EXPECT_TRUE(saveModelToPath(file.c_str()));
        std::string bytes = readWholeFile(file);
        // The header's creation and save times come one after the other.
        const std::string stamp((const char*)&modelFileState.modelCreationTime, sizeof(int64_t));
        if (size_t at = bytes.find(stamp); at != std::string::npos) bytes.replace(at, 2 * sizeof(int64_t), 2 * sizeof(int64_t), '\0');
        return bytes;
    };
    // A solver other than the one the deformation uses: the model keeps it.
    static int32_t solverKindBefore;
    solverKindBefore = analysisSetup.solverKind = solverSparse;
    const std::string saved = savedBytes();
    ASSERT_FALSE(saved.empty());
    const auto before = allPositions();

    auto openPanel = [] {
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", "Deform Mesh"));
        EXPECT_TRUE(pumpProgramUntil([] { return meshDeformationState().panel != nullptr; }, 5000));
        return meshDeformationState().panel;
    };
    auto assignOutlineMotion = [this](WindowRef panel) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveTable[3]->selected == 1; }, 5000));
        // The menu and the radio buttons leave the frame active: the panel takes the keys again.
        ASSERT_TRUE(clickDialogItem(panel, 8));
        activateWindowForInput(panel);
        pumpFor(100);
        ASSERT_TRUE(typeIntoDialogItem(panel, 10, "0.5"));
        ASSERT_TRUE(clickDialogItem(panel, 14));
        activateWindowForInput(panel);
        pumpFor(100);
        ASSERT_TRUE(typeIntoDialogItem(panel, 16, "-0.25"));
        saveScreenshot(panel, "mesh-deformation-panel");
        ASSERT_TRUE(clickDialogItem(panel, 2));
        ASSERT_TRUE(pumpProgramUntil([] { return isItemEnabled(meshDeformationState().panel, 1); }, 5000));
    };

    WindowRef panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    EXPECT_FALSE(isItemEnabled(panel, 1));
    EXPECT_EQ(itemText(panel, 26), "100");
    assignOutlineMotion(panel);
    EXPECT_EQ(meshDeformationState().settings.values[0], 0.5);
    EXPECT_EQ(meshDeformationState().settings.values[1], -0.25);
    EXPECT_TRUE(savedBytes() == saved);
    ASSERT_TRUE(clickDialogItem(panel, 5));
    ASSERT_TRUE(pumpProgramUntil([] { return !isItemEnabled(meshDeformationState().panel, 1); }, 5000));
    leaveCurrentCommand(commandNone);
    ASSERT_TRUE(pumpProgramUntil([] { return meshDeformationState().panel == nullptr; }, 5000));
    EXPECT_TRUE(savedBytes() == saved);
    EXPECT_EQ(allPositions(), before);

    // The held nodes' motions are drawn as purple arrows while they are assigned.
    auto purplePixels = [](const char* name) {
        const std::vector<uint32_t> pixels = windowColours(currentViewWindow, name);
        return std::count(pixels.begin(), pixels.end(), stockPenColor(penPurple1));
    };
    panel = openPanel();
    ASSERT_NE(panel, nullptr);
    pumpFor(50);
    EXPECT_EQ(purplePixels("mesh-deformation-open"), 0);
    assignOutlineMotion(panel);
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "mesh-deformation-conditions");
    EXPECT_GT(purplePixels("mesh-deformation-arrows"), 100);
    static Node* middle;
    middle = nodeAt(2, 1);
    ASSERT_NE(middle, nullptr);
    auto putBack = [&before] {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            std::copy(before[(size_t)i].begin(), before[(size_t)i].end(), modelTables.nodeTable[i]->coordinates);
    };
    {
        // "By FE analysis": the solve moves every node by the outline's rigid motion.
        ReportRecorder recorder;
        ASSERT_TRUE(clickDialogItem(panel, 25));
        ASSERT_TRUE(pumpProgramUntil([] { return meshDeformationState().settings.method == 1; }, 5000));
        ASSERT_TRUE(clickDialogItem(panel, 1));
        ASSERT_TRUE(pumpProgramUntil([] { return std::fabs(middle->coordinates[0] - 2.5) < 1e-10; }, 5000));
        pumpFor(50);
        saveScreenshot(mainFrameWindow, "mesh-deformation-by-analysis");
        EXPECT_TRUE(recorder.notices().empty());
        EXPECT_FALSE(isItemEnabled(panel, 1));
        EXPECT_EQ(analysisSetup.solverKind, solverKindBefore);
        const auto moved = allPositions();
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_NEAR(moved[i][0], before[i][0] + 0.5, 1e-10) << i;
            EXPECT_NEAR(moved[i][1], before[i][1] - 0.25, 1e-10) << i;
            EXPECT_EQ(moved[i][2], before[i][2]) << i;
        }
        // Nothing but the coordinates changed: put back, the model saves as it was.
        putBack();
        EXPECT_TRUE(savedBytes() == saved);
        ASSERT_TRUE(clickDialogItem(panel, 24));
        ASSERT_TRUE(pumpProgramUntil([] { return meshDeformationState().settings.method == 0; }, 5000));
        assignOutlineMotion(panel);
    }
    ASSERT_TRUE(clickDialogItem(panel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return middle->coordinates[0] == 2.5; }, 5000));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "mesh-deformation-deformed");
    EXPECT_FALSE(isItemEnabled(panel, 1));
    EXPECT_EQ(purplePixels("mesh-deformation-cleared"), 0);
    const auto after = allPositions();
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i][0], before[i][0] + 0.5) << i;
        EXPECT_EQ(after[i][1], before[i][1] - 0.25) << i;
    }
    leaveCurrentCommand(commandNone);
    ASSERT_TRUE(pumpProgramUntil([] { return meshDeformationState().panel == nullptr; }, 5000));
    putBack();
    EXPECT_TRUE(savedBytes() == saved);
}

}  // namespace

namespace {

// A staged model of a 2 x 2 patch with a free curve beside it, (4, 2)-(6, 2) in two
// members: the patch's sides picked by clicks, "Move by (distance)" 0.5, -0.25 assigned,
// "By FE analysis", Deform. One solve of the patch and the members: the curve, pinned at
// the patch's corner and held nowhere else, goes along with it, every node moved by
// exactly the outline's motion (1e-10).
TEST_F(MeshEditingWindow, DeformationByAnalysisCarriesAFreeCurveInAStagedModel) {
    analysisSettings.staged = 1;
    ASSERT_TRUE(createStage());
    ASSERT_TRUE(createStage());
    SurfaceMesh* mesh = meshRectangle(0, 0, 4, 2, 2, shapeQuad4);
    ASSERT_NE(mesh, nullptr);
    Curve* member = mapped_test::divided(mapped_test::line({4, 2}, {6, 2}), 2);
    ASSERT_EQ(member->lineElementCount, 2);
    ASSERT_EQ(member->nodes[0], nodeAt(4, 2));
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(50);
    static Node* tip;
    tip = member->nodes[member->nodeCount - 1];
    const auto before = allPositions();

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", "Deform Mesh"));
    ASSERT_TRUE(pumpProgramUntil([] { return meshDeformationState().panel != nullptr; }, 5000));
    WindowRef panel = meshDeformationState().panel;
    // The patch's four sides picked by clicks, the free curve not.
    clickModelPoint(2, 0);
    for (auto [x, y] : {std::pair{4.0, 1.0}, {2.0, 2.0}, {0.0, 1.0}}) clickModelPoint(x, y, true);
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveTable[3]->selected == 1; }, 5000));
    for (int c = 0; c < 4; ++c) EXPECT_EQ(modelTables.curveTable[c]->selected, 1) << c;
    EXPECT_EQ(member->selected, 0);
    ASSERT_TRUE(clickDialogItem(panel, 8));
    activateWindowForInput(panel);
    pumpFor(100);
    ASSERT_TRUE(typeIntoDialogItem(panel, 10, "0.5"));
    ASSERT_TRUE(clickDialogItem(panel, 14));
    activateWindowForInput(panel);
    pumpFor(100);
    ASSERT_TRUE(typeIntoDialogItem(panel, 16, "-0.25"));
    ASSERT_TRUE(clickDialogItem(panel, 2));
    ASSERT_TRUE(pumpProgramUntil([] { return isItemEnabled(meshDeformationState().panel, 1); }, 5000));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "mesh-deformation-outline-held");
    ReportRecorder recorder;
    ASSERT_TRUE(clickDialogItem(panel, 25));
    ASSERT_TRUE(pumpProgramUntil([] { return meshDeformationState().settings.method == 1; }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return std::fabs(tip->coordinates[0] - 6.5) < 1e-10; }, 5000));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "mesh-deformation-free-curve-carried");
    EXPECT_TRUE(recorder.notices().empty());
    EXPECT_EQ(analysisSettings.staged, 1);
    const auto moved = allPositions();
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(moved[i][0], before[i][0] + 0.5, 1e-10) << i;
        EXPECT_NEAR(moved[i][1], before[i][1] - 0.25, 1e-10) << i;
    }
    leaveCurrentCommand(commandNone);
    ASSERT_TRUE(pumpProgramUntil([] { return meshDeformationState().panel == nullptr; }, 5000));
}

}  // namespace

namespace {

// An L of free members in space, its two ends picked with the node tool and moved by
// (0.5, -0.25, 0.3) through the panel, "By FE analysis": the run goes along as one body,
// its corner too, rather than turning about the line of its two pins.
TEST_F(MeshEditingWindow, DeformationByAnalysisCarriesABentRunPinnedAtItsEnds) {
    analysisSettings.modelClass = modelVolume;
    Curve* first = mapped_test::divided(mapped_test::line({0, 0, 0}, {2, 0, 0}), 4);
    Curve* second = mapped_test::divided(mapped_test::line({2, 0, 0}, {2, 2, 0}), 4);
    ASSERT_EQ(first->nodes[first->nodeCount - 1], second->nodes[0]);
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(50);
    static Node* corner;
    corner = second->nodes[0];
    const auto before = allPositions();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", "Deform Mesh"));
    ASSERT_TRUE(pumpProgramUntil([] { return meshDeformationState().panel != nullptr; }, 5000));
    WindowRef panel = meshDeformationState().panel;
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->selected = 0;
    first->nodes[0]->selected = second->nodes[second->nodeCount - 1]->selected = 1;
    // "Move by (distance)" in each direction, then the distance typed.
    const char* distances[3] = {"0.5", "-0.25", "0.3"};
    for (int d = 0; d < 3; ++d) {
        ASSERT_TRUE(clickDialogItem(panel, (int16_t)(8 + 6 * d)));
        activateWindowForInput(panel);
        pumpFor(100);
        ASSERT_TRUE(typeIntoDialogItem(panel, (int16_t)(10 + 6 * d), distances[d]));
    }
    ASSERT_TRUE(clickDialogItem(panel, 2));
    ASSERT_TRUE(pumpProgramUntil([] { return isItemEnabled(meshDeformationState().panel, 1); }, 5000));
    ReportRecorder recorder;
    ASSERT_TRUE(clickDialogItem(panel, 25));
    ASSERT_TRUE(pumpProgramUntil([] { return meshDeformationState().settings.method == 1; }, 5000));
    ASSERT_TRUE(clickDialogItem(panel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return std::fabs(corner->coordinates[0] - 2.5) < 1e-6; }, 5000));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "mesh-deformation-bent-run-carried");
    EXPECT_TRUE(recorder.notices().empty());
    const auto moved = allPositions();
    const double by[3] = {0.5, -0.25, 0.3};
    for (size_t i = 0; i < before.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(moved[i][(size_t)k], before[i][(size_t)k] + by[k], 1e-10) << i << " " << k;
    leaveCurrentCommand(commandNone);
    ASSERT_TRUE(pumpProgramUntil([] { return meshDeformationState().panel == nullptr; }, 5000));
}

// The left side of the 4 x 2 patch carries a load of 2 per unit length and a support; the
// bottom row picked by clicks and separated cuts it at y = 0.5: both pieces carry the
// support and the load, which still totals 2 x 2 = 4.
TEST_F(MeshEditingWindow, SeparatingAStripKeepsTheLoadOnBothPiecesOfTheCutSide) {
    SurfaceMesh* mesh = meshRectangle(0, 0, 4, 2, 4, shapeQuad4);
    ASSERT_NE(mesh, nullptr);
    Curve* left = modelTables.curveTable[3];
    ASSERT_EQ(left->nodes[0]->coordinates[0], 0);
    ASSERT_EQ(left->nodes[left->nodeCount - 1]->coordinates[0], 0);
    static BoundarySet support;
    std::memset(&support, 0, sizeof support);
    left->boundarySet = &support;
    LoadSet* load = appendLoadSet();
    ASSERT_NE(load, nullptr);
    load->objectKind = loadObjectCurves;
    load->values[0] = 2;
    appendLoadSetObject(load, left);
    ASSERT_TRUE(chooseToolByClick(toolSelectSurfaceElement));
    clickModelPoint(0.5, 0.25);
    for (double x : {1.5, 2.5, 3.5}) clickModelPoint(x, 0.25, true);
    ASSERT_TRUE(chooseSpecialTreatment("Separate"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 2; }, 5000));
    pumpFor(80);
    saveScreenshot(mainFrameWindow, "separation-keeps-the-side-load");
    ASSERT_EQ(load->objectCount, 2);
    double total = 0;
    for (int32_t k = 0; k < load->objectCount; ++k) {
        const Curve* piece = static_cast<const Curve*>(load->objects[k]);
        EXPECT_EQ(piece->boundarySet, &support) << k;
        for (int n = 0; n + 1 < piece->nodeCount; ++n) {
            EXPECT_EQ(piece->nodes[n]->coordinates[0], 0) << k;
            total += load->values[0] * std::fabs(piece->nodes[n + 1]->coordinates[1] - piece->nodes[n]->coordinates[1]);
        }
    }
    EXPECT_NEAR(total, 4, 1e-12);
    for (int32_t k = 0; k < load->objectCount; ++k) static_cast<Curve*>(load->objects[k])->boundarySet = nullptr;
}

}  // namespace
