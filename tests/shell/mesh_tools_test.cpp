// "Move mesh", "Rotate mesh" and "Resize mesh" in the running program: the selected mesh
// cut loose from its neighbour, then moved, turned and scaled by values typed into the
// coordinate bar and by drags of the box's edges.
#include <gtest/gtest.h>

#include "attributes/records/boundary_sets.h"
#include "graphics/views/view_box.h"
#include "graphics/views/view_projection.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "session/tool_state.h"
#include "shell/coordinate_bar.h"
#include "shell/mesh_transform_tools.h"
#include "shell/tool_button_states.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/graphics/view_fixture.h"
#include "tests/results/member_models.h"
#include "tests/shell/two_bricks_in_frame.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cmath>
#include <vector>

namespace {

constexpr int16_t firstBarField = 61;

std::vector<std::array<double, 3>> coordinatesOf(Node* const* nodes, int32_t count) {
    std::vector<std::array<double, 3>> out;
    for (int32_t i = 0; i < count; ++i) out.push_back({nodes[i]->coordinates[0], nodes[i]->coordinates[1], nodes[i]->coordinates[2]});
    return out;
}

class MeshToolsOnTwoSurfaces : public TwoSurfacesInFrame {
protected:
    static SurfaceMesh* surface(int32_t i) { return modelTables.surfaceMeshTable[i]; }
    static bool usesNode(const SurfaceMesh* m, const Node* n) {
        for (int32_t i = 0; i < m->nodeCount; ++i)
            if (m->nodes[i] == n) return true;
        return false;
    }
    // The left mesh (x 0 to 2) picked with the surface tool of the tool bar.
    static void pickLeftMesh() {
        clickToolBarButton(toolSelectSurfaceMesh);
        static SurfaceMesh* left;
        left = surface(0);
        for (int attempt = 0; attempt < 3 && !left->selected; ++attempt) {
            clickAt(0.5, 0.5);
            pumpUntil([] { return left->selected != 0; }, 3000);
        }
        ASSERT_EQ(left->selected, 1);
    }
};

// Of the two meshes sharing the side x = 2, the selected left one takes new nodes there
// when "Move mesh" starts; the right one keeps its nodes and their support. The offset
// typed into the bar moves every node of the left mesh from where it stood; a drag of a
// box edge along x changes only the x offset, by the pointer's travel along the edge in
// model length.
TEST_F(MeshToolsOnTwoSurfaces, TheMovedMeshLeavesItsNeighbourAndFollowsTypedAndDraggedOffsets) {
    Node* shared = nodeAt(2, 1);
    ASSERT_NE(shared, nullptr);
    BoundarySet* support = appendBoundarySet();
    shared->boundarySet = support;
    ASSERT_TRUE(usesNode(surface(0), shared) && usesNode(surface(1), shared));
    const int32_t nodesBefore = modelTables.nodeCount;
    const auto rightBefore = coordinatesOf(surface(1)->nodes, surface(1)->nodeCount);
    ASSERT_NO_FATAL_FAILURE(pickLeftMesh());

    clickToolBarButton(toolMoveMesh);
    ASSERT_EQ(toolState[wordCurrentTool], toolMoveMesh);
    EXPECT_EQ(modelTables.nodeCount, nodesBefore + 3) << "the three nodes along x = 2";
    EXPECT_FALSE(usesNode(surface(0), shared));
    EXPECT_TRUE(usesNode(surface(1), shared));
    EXPECT_EQ(shared->boundarySet, support);
    for (int32_t i = 0; i < surface(0)->nodeCount; ++i) EXPECT_EQ(surface(0)->nodes[i]->boundarySet, nullptr);
    const auto leftBefore = coordinatesOf(surface(0)->nodes, surface(0)->nodeCount);

    ASSERT_TRUE(enterInCoordinateBarField(firstBarField, "-1"));
    ASSERT_TRUE(pumpUntil([] { return meshOffset[0] == -1.0; }, 3000));
    pumpFor(100);
    for (int32_t i = 0; i < surface(0)->nodeCount; ++i) {
        EXPECT_NEAR(surface(0)->nodes[i]->coordinates[0], leftBefore[i][0] - 1.0, 1e-12) << i;
        EXPECT_NEAR(surface(0)->nodes[i]->coordinates[1], leftBefore[i][1], 1e-12) << i;
    }
    EXPECT_EQ(coordinatesOf(surface(1)->nodes, surface(1)->nodeCount), rightBefore);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);

    // The box now spans x -1 to 1; an x edge is dragged 40 pixels along itself.
    const ViewBoxEdge* edge = nullptr;
    for (const ViewBoxEdge& e : ViewBox.edges)
        if (e.visible && e.group == 0 && std::fabs(e.b->screen[0] - e.a->screen[0]) > 20) edge = &e;
    ASSERT_NE(edge, nullptr);
    redrawModelView();
    const double pixelsPerUnit = (nodeAt(4, 0)->screenCoordinates[0] - nodeAt(0, 0)->screenCoordinates[0]) / 4.0;
    const PixelPoint start{(int32_t)std::lround(0.5 * (edge->a->screen[0] + edge->b->screen[0])),
                           (int32_t)std::lround(0.5 * (edge->a->screen[1] + edge->b->screen[1]))};
    std::vector<PixelPoint> path = {start};
    for (int k = 1; k <= 4; ++k) path.push_back(PixelPoint{start.x + 10 * k, start.y + (k % 2)});
    path.push_back(PixelPoint{start.x + 40, start.y});
    dragInView(path);
    static double expected;
    expected = -1.0 + 40.0 / pixelsPerUnit;
    ASSERT_TRUE(pumpUntil([] { return std::fabs(meshOffset[0] - expected) < 1e-9; }, 3000)) << meshOffset[0];
    EXPECT_EQ(meshOffset[1], 0.0);
    pumpFor(100);
    for (int32_t i = 0; i < surface(0)->nodeCount; ++i) {
        EXPECT_NEAR(surface(0)->nodes[i]->coordinates[0], leftBefore[i][0] + expected, 1e-9) << i;
        EXPECT_NEAR(surface(0)->nodes[i]->coordinates[1], leftBefore[i][1], 1e-12) << i;
    }
    saveScreenshot(mainFrameWindow, "move-mesh-dragged");
    clickToolBarButton(toolSelectSurfaceMesh);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);
    EXPECT_EQ(movingNodeCount(), 0);
}

// Without a selected mesh the tool refuses with its notice and the surface tool comes back.
TEST_F(MeshToolsOnTwoSurfaces, NoSelectedMeshGivesTheNoticeAndThePickTool) {
    clickToolBarButton(toolSelectSurfaceMesh);
    const int32_t nodesBefore = modelTables.nodeCount;
    AnsweredMessageBoxes boxes(answerOk);
    clickToolBarButton(toolResizeMesh);
    pumpFor(100);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "No objects are selected!");
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);
    EXPECT_EQ(modelTables.nodeCount, nodesBefore);
}

// Resize: the factors typed scale the mesh about the centre of its box, x 0 to 2 and
// y 0 to 2, so (1, 1); a drag of a box edge with Shift held scales all three factors alike.
TEST_F(MeshToolsOnTwoSurfaces, TypedFactorsScaleAboutTheBoxCentreAndShiftDragsScaleEveryAxis) {
    ASSERT_NO_FATAL_FAILURE(pickLeftMesh());
    clickToolBarButton(toolResizeMesh);
    ASSERT_EQ(toolState[wordCurrentTool], toolResizeMesh);
    const auto before = coordinatesOf(surface(0)->nodes, surface(0)->nodeCount);
    ASSERT_TRUE(enterInCoordinateBarField(firstBarField, "2"));
    ASSERT_TRUE(pumpUntil([] { return meshScaleFactors[0] == 2.0; }, 3000));
    pumpFor(100);
    for (int32_t i = 0; i < surface(0)->nodeCount; ++i) {
        EXPECT_NEAR(surface(0)->nodes[i]->coordinates[0], 1.0 + 2.0 * (before[i][0] - 1.0), 1e-12) << i;
        EXPECT_NEAR(surface(0)->nodes[i]->coordinates[1], before[i][1], 1e-12) << i;
    }

    const ViewBoxEdge* edge = nullptr;
    for (const ViewBoxEdge& e : ViewBox.edges)
        if (e.visible && e.group == 1 && std::fabs(e.b->screen[1] - e.a->screen[1]) > 20) edge = &e;
    ASSERT_NE(edge, nullptr);
    const PixelPoint start{(int32_t)std::lround(0.5 * (edge->a->screen[0] + edge->b->screen[0])),
                           (int32_t)std::lround(0.5 * (edge->a->screen[1] + edge->b->screen[1]) + 5)};
    dragInView({PixelPoint{start.x, start.y + 10}, PixelPoint{start.x, start.y + 20}}, simulatedLeft, simulatedShift);
    ASSERT_TRUE(pumpUntil([] { return meshScaleFactors[1] != 1.0; }, 3000));
    pumpFor(100);
    const double common = meshScaleFactors[1];
    EXPECT_NEAR(meshScaleFactors[0], 2.0 * common, 1e-12);
    EXPECT_NEAR(meshScaleFactors[2], common, 1e-12);
    saveScreenshot(mainFrameWindow, "resize-mesh-shift-dragged");
}

class MeshToolsOnTwoBricks : public TwoBricksInFrame {
protected:
    void TearDown() override {
        analysisSettings.staged = 0;
        clearStageTable();
        TwoBricksInFrame::TearDown();
    }
    // A staged model whose one stage holds the second brick with its faces.
    static Stage* stageOfSecondBrick() {
        clearStageTable();
        analysisSettings.staged = 1;
        Stage* stage = allocateStage();
        stageTables.stageTable[0] = stage;
        stageTables.stageCount = 1;
        modelTables.volumeMeshTable[1]->selected = 1;
        includeSelectedVolumeMeshes(stage, true);
        includeCurvesOfStageSurfaceMeshes(stage);
        return stage;
    }
    // A curve along the shared face's edge x = 1, y = 0 that bounds that face only.
    static Curve* edgeOfSharedFace() {
        Curve* edge = createCurveRecord();
        appendCurve(edge);
        SurfaceMesh* face = modelTables.volumeMeshTable[1]->surfaces[0];
        face->curves = allocateArray<Curve*>(1);
        face->curves[0] = edge;
        face->curveCount = 1;
        return edge;
    }
    // The second brick picked for the tool: no click tells it apart from the face it
    // shares, so the pick is made here while the volume tool is current.
    static void pickSecondBrick() {
        clickToolBarButton(toolSelectVolumeMesh);
        ASSERT_EQ(toolState[wordCurrentTool], toolSelectVolumeMesh);
        modelTables.volumeMeshTable[1]->selected = 1;
    }
};

// In a staged model "Move mesh" hands the stage holding the moved brick its copy of the
// shared face, and the old face, now the first brick's alone, leaves that stage with the
// curve that bounds it, as the copy has none.
TEST_F(MeshToolsOnTwoBricks, MoveMeshGivesTheStageTheCopyOfTheSharedFace) {
    Curve* edge = edgeOfSharedFace();
    Stage* stage = stageOfSecondBrick();
    SurfaceMesh* face = modelTables.volumeMeshTable[1]->surfaces[0];
    ASSERT_TRUE(stageHoldsSurfaceMesh(stage, face));
    ASSERT_TRUE(stageHoldsCurve(stage, edge));
    ASSERT_NO_FATAL_FAILURE(pickSecondBrick());
    clickToolBarButton(toolMoveMesh);
    ASSERT_EQ(toolState[wordCurrentTool], toolMoveMesh);
    SurfaceMesh* copy = modelTables.volumeMeshTable[1]->surfaces[0];
    ASSERT_NE(copy, face);
    EXPECT_TRUE(stageHoldsSurfaceMesh(stage, copy));
    EXPECT_FALSE(stageHoldsSurfaceMesh(stage, face));
    EXPECT_EQ(stage->surfaceMeshCount, 6);
    EXPECT_FALSE(stageHoldsCurve(stage, edge));
    EXPECT_EQ(stage->curveCount, 0);
    saveScreenshot(mainFrameWindow, "move-mesh-staged-brick");
}

// The second brick selected and turned, first by a drag of a box edge, then by the typed
// angles (0, 0, 90): it gets its own copy of the shared face and of its four nodes, and
// every node ends at the saved place turned a quarter about z round the box centre
// (1.5, 0.5, 0.5); the first brick stays, and so do the stage's lists.
TEST_F(MeshToolsOnTwoBricks, DraggedThenTypedAnglesTurnTheSelectedBrickAboutItsBoxCentre) {
    VolumeMesh* first = modelTables.volumeMeshTable[0];
    VolumeMesh* second = modelTables.volumeMeshTable[1];
    SurfaceMesh* face = second->surfaces[0];
    const auto firstBefore = coordinatesOf(first->nodes, first->nodeCount);
    const auto secondBefore = coordinatesOf(second->nodes, second->nodeCount);
    Curve* faceEdge = edgeOfSharedFace();
    Stage* stage = stageOfSecondBrick();
    ASSERT_NO_FATAL_FAILURE(pickSecondBrick());
    clickToolBarButton(toolRotateMesh);
    ASSERT_EQ(toolState[wordCurrentTool], toolRotateMesh);
    EXPECT_EQ(modelTables.nodeCount, 16);
    EXPECT_EQ(modelTables.surfaceMeshCount, 12);
    EXPECT_NE(second->surfaces[0], face);
    EXPECT_EQ(first->surfaces[1], face);
    EXPECT_TRUE(stageHoldsSurfaceMesh(stage, face)) << "the turn leaves the stage lists";
    EXPECT_FALSE(stageHoldsSurfaceMesh(stage, second->surfaces[0]));
    EXPECT_TRUE(stageHoldsCurve(stage, faceEdge));

    const double c[3] = {1.5, 0.5, 0.5};
    auto distanceToCentre = [&](const double* p) {
        return std::sqrt((p[0] - c[0]) * (p[0] - c[0]) + (p[1] - c[1]) * (p[1] - c[1]) + (p[2] - c[2]) * (p[2] - c[2]));
    };

    // A drag across a visible box edge turns the brick about that edge's axis: the bar
    // shows the angles, and every node keeps its distance from the centre.
    const ViewBoxEdge* edge = nullptr;
    for (const ViewBoxEdge& e : ViewBox.edges)
        if (e.visible && !edge) edge = &e;
    ASSERT_NE(edge, nullptr);
    const double dx = edge->b->screen[0] - edge->a->screen[0], dy = edge->b->screen[1] - edge->a->screen[1];
    const double length = std::sqrt(dx * dx + dy * dy), nx = -dy / length, ny = dx / length;
    const PixelPoint start{(int32_t)std::lround(0.5 * (edge->a->screen[0] + edge->b->screen[0])),
                           (int32_t)std::lround(0.5 * (edge->a->screen[1] + edge->b->screen[1]))};
    std::vector<PixelPoint> path = {start};
    for (int k = 1; k <= 6; ++k)
        path.push_back(PixelPoint{start.x + (int32_t)std::lround(2 * k * nx), start.y + (int32_t)std::lround(2 * k * ny)});
    dragInView(path);
    ASSERT_TRUE(pumpUntil([] { return meshRotationAngles[0] + meshRotationAngles[1] + meshRotationAngles[2] != 0.0; }, 3000));
    pumpFor(100);
    bool moved = false;
    for (int32_t i = 0; i < second->nodeCount; ++i) {
        EXPECT_NEAR(distanceToCentre(second->nodes[i]->coordinates), distanceToCentre(secondBefore[i].data()), 1e-12) << i;
        for (int k = 0; k < 3; ++k) moved = moved || std::fabs(second->nodes[i]->coordinates[k] - secondBefore[i][k]) > 1e-3;
    }
    EXPECT_TRUE(moved);
    saveScreenshot(mainFrameWindow, "rotate-mesh-dragged");

    // The typed angles replace the dragged turn.
    ASSERT_TRUE(enterInCoordinateBarField(firstBarField, "0"));
    ASSERT_TRUE(enterInCoordinateBarField(firstBarField + 1, "0"));
    ASSERT_TRUE(enterInCoordinateBarField(firstBarField + 2, "90"));
    ASSERT_TRUE(pumpUntil([] { return meshRotationAngles[2] == 90.0 && meshRotationAngles[0] == 0.0 && meshRotationAngles[1] == 0.0; }, 3000));
    pumpFor(100);
    for (int32_t i = 0; i < second->nodeCount; ++i) {
        const auto& p = secondBefore[i];
        // A quarter turn about z: (x, y) about the centre goes to (-y, x).
        EXPECT_NEAR(second->nodes[i]->coordinates[0], c[0] - (p[1] - c[1]), 1e-12) << i;
        EXPECT_NEAR(second->nodes[i]->coordinates[1], c[1] + (p[0] - c[0]), 1e-12) << i;
        EXPECT_NEAR(second->nodes[i]->coordinates[2], p[2], 1e-12) << i;
    }
    EXPECT_EQ(coordinatesOf(first->nodes, first->nodeCount), firstBefore);
    for (int32_t i = 0; i < face->nodeCount; ++i) EXPECT_NEAR(face->nodes[i]->coordinates[0], 1.0, 1e-12);
    saveScreenshot(mainFrameWindow, "rotate-mesh-typed-angles");
}

// Typed angles (0, 0, 30) turn the second brick a twelfth about z round (1.5, 0.5, 0.5);
// the box of the start is drawn turned with it, so each corner of the brick lies on a
// corner of the box on the screen.
TEST_F(MeshToolsOnTwoBricks, TheTurnedBoxIsDrawnRoundTheTurnedBrick) {
    VolumeMesh* second = modelTables.volumeMeshTable[1];
    ASSERT_NO_FATAL_FAILURE(pickSecondBrick());
    clickToolBarButton(toolRotateMesh);
    ASSERT_EQ(toolState[wordCurrentTool], toolRotateMesh);
    ASSERT_TRUE(enterInCoordinateBarField(firstBarField + 2, "30"));
    ASSERT_TRUE(pumpUntil([] { return meshRotationAngles[2] == 30.0; }, 3000));
    pumpFor(100);
    for (int32_t i = 0; i < second->nodeCount; ++i) {
        const double* x = second->nodes[i]->coordinates;
        // Turned about z: the distance to the axis through the centre is one of the box's.
        EXPECT_NEAR(std::hypot(x[0] - 1.5, x[1] - 0.5), std::sqrt(0.5), 1e-12) << i;
        double screen[3];
        projectPointToScreen(x, screen, 3);
        double nearest = 1e300;
        for (const ViewBoxCorner& c : ViewBox.cornerRecords)
            nearest = std::min(nearest, std::hypot(c.screen[0] - screen[0], c.screen[1] - screen[1]));
        EXPECT_LT(nearest, 1e-6) << "node " << i << " off the box by " << nearest << " px";
    }
    // The box's own corners stay those of the start; only their drawing turns.
    double lo = 1e300, hi = -1e300;
    for (const ViewBoxCorner& c : ViewBox.cornerRecords) lo = std::min(lo, c.point[0]), hi = std::max(hi, c.point[0]);
    EXPECT_NEAR(lo, 1.0, 1e-12);
    EXPECT_NEAR(hi, 2.0, 1e-12);
    saveScreenshot(mainFrameWindow, "rotate-mesh-turned-box");
}

// Leaving a mesh tool in a solid model shows exactly the faces of the visible volumes:
// with the first brick hidden, its own faces and the shared face it keeps go, and the
// second brick's faces, its copy of the shared face among them, stay.
TEST_F(MeshToolsOnTwoBricks, LeavingTheToolShowsTheFacesOfTheVisibleVolumesOnly) {
    VolumeMesh* first = modelTables.volumeMeshTable[0];
    VolumeMesh* second = modelTables.volumeMeshTable[1];
    first->visible = 0;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) modelTables.surfaceMeshTable[s]->visible = 1;
    ASSERT_NO_FATAL_FAILURE(pickSecondBrick());
    clickToolBarButton(toolMoveMesh);
    ASSERT_EQ(toolState[wordCurrentTool], toolMoveMesh);
    ASSERT_EQ(modelTables.surfaceMeshCount, 12);
    clickToolBarButton(toolSelectVolumeMesh);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectVolumeMesh);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        bool ofSecond = false;
        for (int16_t k = 0; k < second->surfaceCount; ++k) ofSecond = ofSecond || second->surfaces[k] == surface;
        EXPECT_EQ(surface->visible, ofSecond ? 1 : 0) << "surface " << s;
    }
    saveScreenshot(mainFrameWindow, "mesh-tool-left-with-a-hidden-brick");
}

// A plane frame of two members meeting at (10, 0): A from (0, 0), B up to (10, 5), a
// support at the joint. The mesh tools of a line model move the selected curves; their
// buttons are greyed in a line model, so the tools are started as a button starts them.
class MeshToolsOnTwoMembers : public ViewFixture {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setBackground(true);
        openGlOn = 0;
        PropertySet* set = startMemberModel(elementFrame2d, 2.0e5, 0.3, 0.01, 3.0e-5);
        double at[3][3] = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}};
        Node* a = addNodeAt(at[0]);
        Node* joint = addNodeAt(at[1]);
        Node* c = addNodeAt(at[2]);
        addMember(a, joint, set);
        addMember(joint, c, set);
        pinAndRoller(a, joint);
        std::snprintf(modelFileName, sizeof modelFileName, "%s", "two-members.mtr");
        const std::string path = testSettingsFolder() + "/two-members.mtr";
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
        ASSERT_EQ(analysisSettings.modelClass, modelLineElements);
        ASSERT_EQ(modelTables.curveCount, 2);
    }
    static Curve* member(int32_t i) { return modelTables.curveTable[i]; }
    static Node* nodeAt(double x, double y) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* n = modelTables.nodeTable[i];
            if (std::fabs(n->coordinates[0] - x) < 1e-9 && std::fabs(n->coordinates[1] - y) < 1e-9) return n;
        }
        return nullptr;
    }
    static bool usesNode(const Curve* c, const Node* n) {
        for (int16_t i = 0; i < c->nodeCount; ++i)
            if (c->nodes[i] == n) return true;
        for (int16_t e = 0; e < c->lineElementCount; ++e)
            for (int8_t k = 0; k < c->lineElements[e]->nodeCount; ++k)
                if (c->lineElements[e]->nodes[k] == n) return true;
        return false;
    }
    // Member A marked selected with no tool current: leaving the curve tool clears its
    // marks, so no click can hand a curve selection to these tools.
    static void markMemberA() {
        selectTool(toolNone);
        pumpFor(50);
        member(0)->selected = 1;
        member(1)->selected = 0;
    }
    static void startTool(int16_t tool) {
        EXPECT_EQ(toolButtonBarState(tool), barDisabled);
        selectTool(tool);
        pumpFor(100);
    }
    // The x of every node of member A's curve and elements, in slot order.
    static std::vector<double> xOfMemberA() {
        std::vector<double> x;
        for (int16_t i = 0; i < member(0)->nodeCount; ++i) x.push_back(member(0)->nodes[i]->coordinates[0]);
        for (int16_t e = 0; e < member(0)->lineElementCount; ++e)
            for (int8_t k = 0; k < member(0)->lineElements[e]->nodeCount; ++k)
                x.push_back(member(0)->lineElements[e]->nodes[k]->coordinates[0]);
        return x;
    }
};

// "Move mesh" on member A: A takes a copy of the joint, in its curve and its elements, the
// copy without the joint's support; B keeps the joint. An x offset of 3 typed into the bar
// moves A's nodes by 3 and leaves B's where they were.
TEST_F(MeshToolsOnTwoMembers, TheMovedMemberLeavesTheJointToItsNeighbourAndFollowsTheTypedOffset) {
    Node* joint = nodeAt(10, 0);
    ASSERT_NE(joint, nullptr);
    BoundarySet* support = joint->boundarySet;
    ASSERT_NE(support, nullptr);
    ASSERT_TRUE(usesNode(member(0), joint) && usesNode(member(1), joint));
    const int32_t nodesBefore = modelTables.nodeCount;
    markMemberA();
    startTool(toolMoveMesh);
    ASSERT_EQ(toolState[wordCurrentTool], toolMoveMesh);
    EXPECT_EQ(modelTables.nodeCount, nodesBefore + 1) << "one copy, of the joint";
    EXPECT_FALSE(usesNode(member(0), joint));
    EXPECT_TRUE(usesNode(member(1), joint));
    EXPECT_EQ(joint->boundarySet, support);
    const std::vector<double> before = xOfMemberA();
    ASSERT_FALSE(before.empty());
    for (int16_t i = 0; i < member(0)->nodeCount; ++i)
        if (member(0)->nodes[i]->coordinates[0] == 10.0) EXPECT_EQ(member(0)->nodes[i]->boundarySet, nullptr);

    ASSERT_TRUE(enterInCoordinateBarField(firstBarField, "3"));
    ASSERT_TRUE(pumpUntil([] { return meshOffset[0] == 3.0; }, 3000));
    pumpFor(100);
    const std::vector<double> after = xOfMemberA();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], before[i] + 3.0, 1e-12) << i;
    for (int16_t i = 0; i < member(1)->nodeCount; ++i) EXPECT_EQ(member(1)->nodes[i]->coordinates[0], 10.0) << i;
    EXPECT_EQ(joint->coordinates[0], 10.0);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    saveScreenshot(mainFrameWindow, "move-mesh-member");
    clickToolBarButton(toolSelectCurve);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    EXPECT_EQ(movingNodeCount(), 0);
}

// "Resize mesh" on member A, its box x 0 to 10: a factor 2 typed for x puts its ends at
// 5 -+ 10; without a selected curve the tool gives its notice and the curve tool comes back.
TEST_F(MeshToolsOnTwoMembers, TypedFactorScalesTheMemberAboutItsBoxCentreAndNoCurveGivesTheCurveTool) {
    clickToolBarButton(toolSelectCurve);
    {
        AnsweredMessageBoxes boxes(answerOk);
        startTool(toolResizeMesh);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "No objects are selected!");
        EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    }
    markMemberA();
    startTool(toolResizeMesh);
    ASSERT_EQ(toolState[wordCurrentTool], toolResizeMesh);
    const std::vector<double> before = xOfMemberA();
    ASSERT_TRUE(enterInCoordinateBarField(firstBarField, "2"));
    ASSERT_TRUE(pumpUntil([] { return meshScaleFactors[0] == 2.0; }, 3000));
    pumpFor(100);
    const std::vector<double> after = xOfMemberA();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], 5.0 + 2.0 * (before[i] - 5.0), 1e-12) << i;
    EXPECT_NE(nodeAt(10, 0), nullptr) << "member B's end stays at the joint";
    EXPECT_NE(nodeAt(10, 5), nullptr);
    saveScreenshot(mainFrameWindow, "resize-mesh-member");
}

}  // namespace
