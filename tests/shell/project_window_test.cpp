// Edit > Project in the running program: a circle in a tilted plane picked in the view,
// flattened onto the XY grid plane from the window with the original kept, taken back by
// Edit > Undo and made again by Redo; with "Delete the original" on the source goes and
// Undo has nothing to take; the construction plane refused with its notice.
#include <gtest/gtest.h>

#include "analysis/elements/shape_functions.h"
#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "geometry/geometry_editing.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "shell/frame_window.h"
#include "shell/project_window.h"
#include "tests/analysis/options_dialog_script.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include "geometry/point_cloud_drape.h"
#include "platform/memory_blocks.h"
#include "tests/model/model_fixture.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

const Curve* watchedCircle = nullptr;
const SurfaceMesh* watchedMesh = nullptr;

// A 3 x 3 grid of quadrilaterals over [0, 3]^2 on the tilted plane z = 0.5 x, its inner
// nodes pushed off the grid lines; a surface mesh of the model, not selected.
SurfaceMesh* tiltedGrid(std::vector<Node*>* nodes) {
    std::vector<std::vector<Node*>> at(4, std::vector<Node*>(4));
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 3; ++j) {
            double p[3] = {(double)i, (double)j, 0};
            if (i > 0 && i < 3 && j > 0 && j < 3) p[0] += 0.13 * ((i + 2 * j) % 3 - 1), p[1] += 0.11 * ((2 * i + j) % 3 - 1);
            p[2] = 0.5 * p[0];
            at[i][j] = addNodeAt(p);
            nodes->push_back(at[i][j]);
        }
    SurfaceMesh* mesh = createSurfaceMeshRecord();
    mesh->elementCount = 9;
    mesh->elements = allocateArray<Element*>(9);
    for (int i = 0, e = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j, ++e) {
            Element* q = createElementRecord(4, 2);
            q->nodes[0] = at[i][j], q->nodes[1] = at[i + 1][j], q->nodes[2] = at[i + 1][j + 1], q->nodes[3] = at[i][j + 1];
            mesh->elements[e] = q;
        }
    mesh->nodeCount = (int32_t)nodes->size();
    mesh->nodes = allocateArray<Node*>(mesh->nodeCount);
    for (size_t k = 0; k < nodes->size(); ++k) mesh->nodes[k] = (*nodes)[k];
    mesh->shown = mesh->visible = 1;
    appendSurfaceMesh(mesh);
    return mesh;
}

// The file of points on z = 0.1 x + 0.2 y + 1 at the nodes and at the middles of the cells.
std::string planePointFile(const std::vector<Node*>& nodes) {
    auto plane = [](double x, double y) { return 0.1 * x + 0.2 * y + 1; };
    std::string text = std::to_string(nodes.size() + 9) + "\n";
    char line[200];
    for (const Node* n : nodes) {
        std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n", n->coordinates[0], n->coordinates[1],
                      plane(n->coordinates[0], n->coordinates[1]));
        text += line;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n", i + 0.5, j + 0.5, plane(i + 0.5, j + 0.5));
            text += line;
        }
    const std::string path = testSettingsFolder() + "/plane-points.txt";
    std::ofstream(path) << text;
    return path;
}
const AnsweredMessageBoxes* watchedBoxes = nullptr;

class ProjectInFrame : public GridPicksView {
protected:
    // Radius 2 about (1, 2, 3), its plane turned 30 degrees about x.
    static Curve* tiltedCircle() {
        const double t = M_PI / 6;
        Curve* circle = createCurveRecord();
        circle->kind = curveCounterClockwiseCircle;
        resizeCurveControlPoints(circle, 1);
        circle->controlPoints[0][0] = 1, circle->controlPoints[0][1] = 2, circle->controlPoints[0][2] = 3;
        const double start[3] = {3, 2, 3};
        circle->endPoints[0] = circle->endPoints[1] = findOrAddPoint(start);
        circle->geometry[curvePlaneNormal][0] = 0, circle->geometry[curvePlaneNormal][1] = -std::sin(t);
        circle->geometry[curvePlaneNormal][2] = std::cos(t);
        circle->geometryValues[curveFirstRadius] = 2;
        circle->geometryValues[curveSweepAngle] = 2 * M_PI;
        for (int k = 0; k < 6; ++k) circle->displayFlags[k] = 1;
        appendCurve(circle);
        return circle;
    }
    static std::vector<std::array<double, 3>> displayPoints(const Curve* c) {
        CurvePointBuffer.pointCount = 0;
        tessellateCurve(c);
        std::vector<std::array<double, 3>> out;
        for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i)
            out.push_back({CurvePointBuffer.points[i][0], CurvePointBuffer.points[i][1], CurvePointBuffer.points[i][2]});
        return out;
    }
    // A click on a point of the curve as the view shows it.
    static void clickOnModelPoint(const std::array<double, 3>& p, uint32_t modifiers = 0) {
        double q[3] = {p[0], p[1], p[2]};
        int32_t w[2];
        projectPointToWindow(q, w);
        clickInView(w[0], w[1], modifiers);
    }
};

TEST_F(ProjectInFrame, ATiltedCircleIsFlattenedOntoTheGridPlaneUndoneAndRedone) {
    gridBox[2][2] = 0.75;   // the XY grid plane lies at z = 0.75
    Curve* circle = tiltedCircle();
    watchedCircle = circle;
    const std::vector<std::array<double, 3>> shape = displayPoints(circle);
    ASSERT_GT(shape.size(), 10u);
    redrawGraphicView(0, true, true);
    pumpFor(50);

    clickToolBarButton(toolSelectCurve);
    clickOnModelPoint(shape[shape.size() / 4]);
    ASSERT_TRUE(pumpUntil([] { return watchedCircle->selected != 0; }, 3000));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Project"));
    ASSERT_TRUE(pumpUntil([] { return projectWindow().window != nullptr; }, 3000));
    WindowRef panel = projectWindow().window;
    EXPECT_EQ(ProjectionSettings.sourceKind, 1);
    EXPECT_TRUE(isEnabled(panel, projectButton));
    EXPECT_FALSE(isEnabled(panel, projectDataPointsRadio)) << "no data points for curves";
    EXPECT_FALSE(isEnabled(panel, projectReadButton));

    // The original kept: the copy is the one projected.
    click(panel, projectDeleteOriginalBox);
    ASSERT_TRUE(pumpUntil([] { return ProjectionSettings.deleteOriginal == 0; }, 3000));
    click(panel, projectXyRadio);
    pumpFor(30);
    saveScreenshot(panel, "project-window");
    click(panel, projectButton);
    ASSERT_TRUE(pumpUntil([] { return modelTables.curveCount == 2; }, 3000));
    const Curve* copy = modelTables.curveTable[1];
    EXPECT_EQ(copy->kind, curveSegmented);
    ASSERT_EQ(copy->controlPointCount, (int32_t)shape.size());
    for (size_t i = 0; i < shape.size(); ++i) {
        EXPECT_NEAR(copy->controlPoints[i][0], shape[i][0], 1e-12) << i;
        EXPECT_NEAR(copy->controlPoints[i][1], shape[i][1], 1e-12) << i;
        EXPECT_NEAR(copy->controlPoints[i][2], 0.75, 1e-12) << i;
    }
    EXPECT_NE(copy->endPoints[0], circle->endPoints[0]) << "the copy has points of its own";
    EXPECT_EQ(circle->endPoints[0]->coordinates[2], 3.0) << "the original stays where it was";
    EXPECT_EQ(circle->kind, curveCounterClockwiseCircle);
    EXPECT_EQ(circle->selected, 0);
    EXPECT_EQ(copy->selected, 1);
    const int32_t points = modelTables.pointCount;
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "project-flattened-copy");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpUntil([] { return modelTables.curveCount == 1; }, 3000));
    EXPECT_EQ(modelTables.curveTable[0], circle);
    EXPECT_EQ(circle->selected, 1);
    EXPECT_EQ(modelTables.pointCount, points - 1) << "the copy's end point went with it";

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpUntil([] { return modelTables.curveCount == 2; }, 3000));
    EXPECT_NEAR(modelTables.curveTable[1]->controlPoints[3][2], 0.75, 1e-12);

    // Deleting the original: the source goes, and Undo has nothing to take back.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpUntil([] { return modelTables.curveCount == 1; }, 3000));
    click(panel, projectDeleteOriginalBox);
    ASSERT_TRUE(pumpUntil([] { return ProjectionSettings.deleteOriginal == 1; }, 3000));
    click(panel, projectButton);
    ASSERT_TRUE(pumpUntil([] { return modelTables.curveCount == 1 && modelTables.curveTable[0] != watchedCircle; }, 3000));
    EXPECT_EQ(modelTables.curveTable[0]->kind, curveSegmented);
    EXPECT_FALSE(canUndoProjection());
    EXPECT_EQ(selectionState.undoAvailable, 0);

    // No construction plane is current: refused with its notice, nothing made.
    modelTables.curveTable[0]->selected = 1;
    click(panel, projectPlaneRadio);
    pumpFor(30);
    AnsweredMessageBoxes boxes;
    watchedBoxes = &boxes;
    click(panel, projectButton);
    ASSERT_TRUE(pumpUntil([] { return !watchedBoxes->boxes().empty(); }, 3000));
    EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{"No defined plane is on."});
    EXPECT_EQ(modelTables.curveCount, 1);

    // Another tool ends the command: the window goes and that tool is current.
    clickToolBarButton(toolStraightLine);
    ASSERT_TRUE(pumpUntil([] { return projectWindow().window == nullptr; }, 3000));
    EXPECT_EQ(toolState[wordCurrentTool], toolStraightLine);
}

// A tilted mesh picked in the view, the window switched to "Surface Mesh" and "Data
// points", the file chosen with "Read": with the original kept its copy is draped onto
// z = 0.1 x + 0.2 y + 1 and the source stays; projecting again asks for the file again.
TEST_F(ProjectInFrame, ADrapedCopyOfAPickedMeshTakesTheHeightsOfTheFilesPoints) {
    std::vector<Node*> nodes;
    SurfaceMesh* mesh = tiltedGrid(&nodes);
    watchedMesh = mesh;
    std::vector<std::array<double, 3>> before;
    for (const Node* n : nodes) before.push_back({n->coordinates[0], n->coordinates[1], n->coordinates[2]});
    const std::string path = planePointFile(nodes);
    redrawGraphicView(0, true, true);
    pumpFor(50);

    clickToolBarButton(toolSelectSurfaceMesh);
    pumpFor(30);
    clickOnModelPoint({1.5, 1.5, 0.75});
    ASSERT_TRUE(pumpUntil([] { return watchedMesh->selected != 0; }, 3000));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Project"));
    ASSERT_TRUE(pumpUntil([] { return projectWindow().window != nullptr; }, 3000));
    WindowRef panel = projectWindow().window;
    EXPECT_EQ(ProjectionSettings.sourceKind, 2);
    EXPECT_TRUE(isEnabled(panel, projectDataPointsRadio));
    click(panel, projectDataPointsRadio);
    ASSERT_TRUE(pumpUntil([] { return ProjectionSettings.target == 5; }, 3000));
    EXPECT_TRUE(isEnabled(panel, projectReadButton));
    click(panel, projectDeleteOriginalBox);
    ASSERT_TRUE(pumpUntil([] { return ProjectionSettings.deleteOriginal == 0; }, 3000));
    {
        FileDialogTyping typing(path);
        click(panel, projectReadButton);
        ASSERT_TRUE(pumpUntil([] { return ProjectionSettings.dataPointsRead != 0; }, 10000));
    }
    saveScreenshot(panel, "project-window-data-points");
    click(panel, projectButton);
    ASSERT_TRUE(pumpUntil([] { return modelTables.surfaceMeshCount == 2; }, 3000));
    const SurfaceMesh* draped = modelTables.surfaceMeshTable[1];
    ASSERT_EQ(draped->nodeCount, (int32_t)nodes.size());
    for (int32_t k = 0; k < draped->nodeCount; ++k) {
        const double* p = draped->nodes[k]->coordinates;
        EXPECT_EQ(p[0], before[(size_t)k][0]);
        EXPECT_EQ(p[1], before[(size_t)k][1]);
        EXPECT_NEAR(p[2], 0.1 * p[0] + 0.2 * p[1] + 1, 1e-12) << k;
        EXPECT_EQ(mesh->nodes[k]->coordinates[2], before[(size_t)k][2]) << "the source stays";
    }
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "project-draped-copy");

    // The points served that projection: the file must be read again.
    AnsweredMessageBoxes boxes;
    watchedBoxes = &boxes;
    click(panel, projectButton);
    ASSERT_TRUE(pumpUntil([] { return !watchedBoxes->boxes().empty(); }, 3000));
    EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{"Data points are not defined.  Read a data point file."});
    EXPECT_EQ(modelTables.surfaceMeshCount, 2);

    // Curves cannot go onto data points: choosing "Curve" falls back to the XY grid plane.
    click(panel, projectCurveRadio);
    ASSERT_TRUE(pumpUntil([] { return ProjectionSettings.sourceKind == 1; }, 3000));
    EXPECT_EQ(ProjectionSettings.target, 1);
    EXPECT_TRUE(isChecked(panel, projectXyRadio));
    EXPECT_FALSE(isEnabled(panel, projectDataPointsRadio));
    EXPECT_FALSE(isEnabled(panel, projectReadButton));
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    EXPECT_NE(projectWindow().window, nullptr) << "the curve tool keeps the window";
}

// A quadratic element on z = 0.5 x whose lower side bows out (mid-side node at (1, -0.2)),
// with points of its groups that have no node and two boundary chains, picked and draped
// from the window with "Delete the original" on: the nodeless points keep their natural
// place (x, y kept, z on the points' plane), the seeds between the lower side's nodes lie
// on the bowed side (x = 0.5 and 1.5, y = -0.15), and the left chain, ending between two
// nodes, keeps its definition with the notice the test answers.
TEST_F(ProjectInFrame, ADrapedQuadraticMeshCarriesItsNodelessPointsAndMidSideSeeds) {
    auto plane = [](double x, double y) { return 0.1 * x + 0.2 * y + 1; };
    const double places[8][2] = {{0, 0}, {1, -0.2}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    std::vector<Node*> nodes;
    for (const auto& p : places) {
        const double at[3] = {p[0], p[1], 0.5 * p[0]};
        nodes.push_back(addNodeAt(at));
    }
    SurfaceMesh* mesh = createSurfaceMeshRecord();
    Element* quad = createElementRecord(8, 2);
    for (int i = 0; i < 8; ++i) quad->nodes[i] = nodes[(size_t)i];
    mesh->elementCount = 1;
    mesh->elements = allocateArray<Element*>(1);
    mesh->elements[0] = quad;
    mesh->nodeCount = 8;
    mesh->nodes = allocateArray<Node*>(8);
    for (int i = 0; i < 8; ++i) mesh->nodes[i] = nodes[(size_t)i];
    const double naturals[3][2] = {{0.3, -0.4}, {-0.6, 0.5}, {0.8, 0.8}};
    quad->triangleCount = 1;
    quad->triangles = allocateArray<SeedPoint*>(3);
    mesh->facetPointCount = 3;
    mesh->facetPoints = allocateArray<SeedPoint*>(3);
    double expected[3][2];
    for (int k = 0; k < 3; ++k) {
        SeedPoint* p = createPointRecord();
        double n[8];
        ASSERT_TRUE(planeShapeValues(8, naturals[k][0], naturals[k][1], n));
        for (int i = 0; i < 8; ++i)
            for (int a = 0; a < 3; ++a) p->coordinates[a] += n[i] * nodes[(size_t)i]->coordinates[a];
        expected[k][0] = p->coordinates[0], expected[k][1] = p->coordinates[1];
        quad->triangles[k] = mesh->facetPoints[k] = p;
    }
    auto chain = [](Node* from, Node* to, std::initializer_list<std::pair<Node*, std::array<double, 2>>> seeds) {
        Curve* c = createCurveRecord();
        c->kind = curveStraightLine;
        c->endPoints[0] = findOrAddPoint(from->coordinates);
        c->endPoints[1] = findOrAddPoint(to->coordinates);
        resizeCurveControlPoints(c, 2);
        std::copy(from->coordinates, from->coordinates + 3, c->controlPoints[0]);
        std::copy(to->coordinates, to->coordinates + 3, c->controlPoints[1]);
        c->seedPointCount = (int16_t)seeds.size();
        c->seedPoints = allocateArray<SeedPoint*>((int32_t)seeds.size());
        int k = 0;
        for (const auto& [n, at] : seeds) {
            SeedPoint* p = c->seedPoints[k++] = createPointRecord();
            p->node = n;
            p->coordinates[0] = at[0], p->coordinates[1] = at[1], p->coordinates[2] = 0.5 * at[0];
        }
        for (int f = 0; f < 6; ++f) c->displayFlags[f] = 1;
        appendCurve(c);
        return c;
    };
    Curve* lower = chain(nodes[0], nodes[2],
                         {{nodes[0], {0, 0}}, {nullptr, {0.5, -0.1}}, {nodes[1], {1, -0.2}}, {nullptr, {1.5, -0.1}}, {nodes[2], {2, 0}}});
    Curve* left = chain(nodes[0], nodes[6], {{nodes[0], {0, 0}}, {nullptr, {0, 0.5}}, {nodes[7], {0, 1}}, {nullptr, {0, 1.5}}});
    mesh->curveCount = 2;
    mesh->curves = allocateArray<Curve*>(2);
    mesh->curves[0] = lower, mesh->curves[1] = left;
    mesh->shown = mesh->visible = 1;
    appendSurfaceMesh(mesh);
    watchedMesh = mesh;
    const double leftEnd[3] = {left->controlPoints[1][0], left->controlPoints[1][1], left->controlPoints[1][2]};

    std::string text = "8\n";
    char line[200];
    for (const auto& p : places) {
        std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n", p[0], p[1], plane(p[0], p[1]));
        text += line;
    }
    const std::string path = testSettingsFolder() + "/quadratic-points.txt";
    std::ofstream(path) << text;
    redrawGraphicView(0, true, true);
    pumpFor(50);

    clickToolBarButton(toolSelectSurfaceMesh);
    pumpFor(30);
    clickOnModelPoint({1.2, 1.1, 0.6});
    ASSERT_TRUE(pumpUntil([] { return watchedMesh->selected != 0; }, 3000));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Project"));
    ASSERT_TRUE(pumpUntil([] { return projectWindow().window != nullptr; }, 3000));
    WindowRef panel = projectWindow().window;
    click(panel, projectDataPointsRadio);
    ASSERT_TRUE(pumpUntil([] { return ProjectionSettings.target == 5; }, 3000));
    if (!ProjectionSettings.deleteOriginal) {
        click(panel, projectDeleteOriginalBox);
        ASSERT_TRUE(pumpUntil([] { return ProjectionSettings.deleteOriginal == 1; }, 3000));
    }
    {
        FileDialogTyping typing(path);
        click(panel, projectReadButton);
        ASSERT_TRUE(pumpUntil([] { return ProjectionSettings.dataPointsRead != 0; }, 10000));
    }
    AnsweredMessageBoxes boxes;
    watchedBoxes = &boxes;
    click(panel, projectButton);
    ASSERT_TRUE(pumpUntil([] { return !watchedBoxes->boxes().empty() && std::fabs(watchedMesh->nodes[4]->coordinates[2] - 1.6) < 1e-9; }, 5000));
    EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{"Proper curve edge snd cannot be determined."});
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    ASSERT_EQ(modelTables.surfaceMeshTable[0], mesh);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(nodes[(size_t)i]->coordinates[0], places[i][0]);
        EXPECT_NEAR(nodes[(size_t)i]->coordinates[2], plane(places[i][0], places[i][1]), 1e-12) << i;
    }
    for (int k = 0; k < 3; ++k) {
        const double* p = mesh->facetPoints[k]->coordinates;
        EXPECT_NEAR(p[0], expected[k][0], 1e-12) << k;
        EXPECT_NEAR(p[1], expected[k][1], 1e-12) << k;
        EXPECT_NEAR(p[2], plane(expected[k][0], expected[k][1]), 1e-12) << k;
    }
    EXPECT_EQ(lower->kind, curveSegmented);
    ASSERT_EQ(lower->controlPointCount, 5);
    const double bowed[2][2] = {{0.5, -0.15}, {1.5, -0.15}};
    for (int k = 0; k < 2; ++k) {
        const double* p = lower->controlPoints[2 * k + 1];
        EXPECT_NEAR(p[0], bowed[k][0], 1e-12) << k;
        EXPECT_NEAR(p[1], bowed[k][1], 1e-12) << k;
        EXPECT_NEAR(p[2], plane(bowed[k][0], bowed[k][1]), 1e-12) << k;
    }
    EXPECT_EQ(left->kind, curveStraightLine);
    EXPECT_EQ(left->controlPointCount, 2);
    for (int a = 0; a < 3; ++a) EXPECT_EQ(left->controlPoints[1][a], leftEnd[a]);
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "project-draped-quadratic");
}

// Surface meshes from the settings, as the window's button runs them: the copy of a tilted
// mesh lies on the grid plane with x and y kept and the source untouched; Undo takes the
// copy and its nodes away. Draped with the original kept, a copy with nodes of its own is
// moved onto the points' plane and the source stays.
class ProjectedSurfaceCopies : public EmptyModel {
protected:
    void TearDown() override {
        scatteredPoints().points.clear();
        ProjectionSettings = {1, 1, 1, 0, 0};
        EmptyModel::TearDown();
    }
};

TEST_F(ProjectedSurfaceCopies, OntoAGridPlaneAndOntoDataPointsTheSourceStays) {
    std::vector<Node*> nodes;
    SurfaceMesh* mesh = tiltedGrid(&nodes);
    std::vector<std::array<double, 3>> before;
    for (const Node* n : nodes) before.push_back({n->coordinates[0], n->coordinates[1], n->coordinates[2]});
    const int32_t nodeCount = modelTables.nodeCount;
    mesh->selected = 1;
    gridBox[2][2] = -1;
    ProjectionSettings = {2, 1, 0, 0, 0};
    ASSERT_TRUE(projectSelection(1));
    gridBox[2][2] = 0;
    ASSERT_EQ(modelTables.surfaceMeshCount, 2);
    const SurfaceMesh* copy = modelTables.surfaceMeshTable[1];
    ASSERT_EQ(copy->nodeCount, mesh->nodeCount);
    ASSERT_EQ(copy->elementCount, 9);
    for (int32_t k = 0; k < copy->nodeCount; ++k) {
        EXPECT_NE(copy->nodes[k], mesh->nodes[k]);
        EXPECT_EQ(copy->nodes[k]->coordinates[0], before[(size_t)k][0]);
        EXPECT_EQ(copy->nodes[k]->coordinates[1], before[(size_t)k][1]);
        EXPECT_EQ(copy->nodes[k]->coordinates[2], -1.0);
        EXPECT_EQ(mesh->nodes[k]->coordinates[2], before[(size_t)k][2]);
    }
    EXPECT_EQ(copy->selected, 1);
    EXPECT_EQ(mesh->selected, 0);
    ASSERT_TRUE(canUndoProjection());
    ASSERT_TRUE(undoProjection());
    EXPECT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(modelTables.nodeCount, nodeCount) << "the copy's nodes went with it";
    EXPECT_EQ(mesh->selected, 1);

    // The drape of a copy: the points lie on z = 0.1 x + 0.2 y + 1.
    std::string refusal;
    ASSERT_TRUE(readScatteredPointFile(planePointFile(nodes).c_str(), 3, &refusal)) << refusal;
    ProjectionSettings = {2, 5, 0, 1, 0};
    const int32_t nodesBeforeDrape = modelTables.nodeCount;
    ASSERT_TRUE(projectSelection(5));
    ASSERT_EQ(modelTables.surfaceMeshCount, 2);
    const SurfaceMesh* draped = modelTables.surfaceMeshTable[1];
    EXPECT_EQ(modelTables.nodeCount, nodesBeforeDrape + (int32_t)nodes.size()) << "one new node for each";
    for (int32_t k = 0; k < draped->nodeCount; ++k) {
        const double* p = draped->nodes[k]->coordinates;
        EXPECT_EQ(p[0], before[(size_t)k][0]);
        EXPECT_EQ(p[1], before[(size_t)k][1]);
        EXPECT_NEAR(p[2], 0.1 * p[0] + 0.2 * p[1] + 1, 1e-12) << k;
        EXPECT_EQ(mesh->nodes[k]->coordinates[2], before[(size_t)k][2]) << "the source stays";
    }
    EXPECT_EQ(draped->selected, 1);
    EXPECT_EQ(mesh->selected, 0);
    EXPECT_EQ(ProjectionSettings.dataPointsRead, 0) << "the points serve one draping";
    EXPECT_FALSE(canUndoProjection());
}

}  // namespace
