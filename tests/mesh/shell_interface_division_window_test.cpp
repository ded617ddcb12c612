// A curve divided from the Divide menu with an end on a surface interface between a solid's
// face and a shell lying on it: the seed there takes the shell side's node, so that a
// member meshed to the interface joins the shell, not the face under the layer.
#include <gtest/gtest.h>

#include "mesh/curve_division.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/geometry/curve_fixture.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cmath>
#include <vector>

namespace {

// The unit square of z = 0 twice, the solid's face on the nodes made first and the shell on
// its own nodes at the same places, joined by one surface-interface element (the face's
// nodes, then the shell's); the line from (1, 0) to (3, 0) starts on the shared corner.
class ShellOnAFaceModel : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementSolid);
        const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        std::vector<Node*> faceNodes, shellNodes;
        for (const auto& c : corners) faceNodes.push_back(node(c[0], c[1]));
        for (const auto& c : corners) shellNodes.push_back(node(c[0], c[1]));
        SurfaceMesh* face = surfaceOf({elementOf(faceNodes, nullptr, 2)});
        SurfaceMesh* shell = surfaceOf({elementOf(shellNodes, material(elementShell, 2.0e5, 0.3, 0.1), 2)});
        std::vector<Node*> both = faceNodes;
        both.insert(both.end(), shellNodes.begin(), shellNodes.end());
        VolumeMesh* layer = volumeWith({elementOf(both, material(elementSurfaceInterface3d, 50, 0), 3)});
        layer->surfaceCount = 2;
        layer->surfaces = allocateArray<SurfaceMesh*>(2);
        layer->surfaces[0] = face;
        layer->surfaces[1] = shell;
        for (SurfaceMesh* s : {face, shell}) s->isStandalone = 0;
        standaloneLine(separatePoint(1, 0), separatePoint(3, 0));
    }
};

class ShellInterfaceDivision : public InRunningFrame<ShellOnAFaceModel> {
protected:
    void SetUp() override {
        InRunningFrame<ShellOnAFaceModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
    }
    void TearDown() override {
        if (mainFrameWindow) leaveCurrentCommand(commandQuit);
        InRunningFrame<ShellOnAFaceModel>::TearDown();
    }
};

// Divide > " Divide 4" with the shell on the interface's second surface, on neither, and
// on the first: the line's first node is the shell's corner while the shell is the second
// surface, else the face's (the node first found there); the other nodes fall at 1.5, 2,
// 2.5 and 3 and no node is added at the corner.
TEST_F(ShellInterfaceDivision, ASeedOnTheFaceUnderAShellTakesTheShellsNode) {
    ASSERT_EQ(modelTables.nodeCount, 8);
    ASSERT_EQ(modelTables.surfaceMeshCount, 2);
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    ASSERT_EQ(modelTables.curveCount, 1);
    SurfaceMesh* face = modelTables.surfaceMeshTable[0];
    SurfaceMesh* shell = modelTables.surfaceMeshTable[1];
    ASSERT_EQ(modelTables.volumeMeshTable[0]->surfaces[0], face);
    ASSERT_EQ(modelTables.volumeMeshTable[0]->surfaces[1], shell);
    PropertySet* shellSet = shell->elements[0]->propertySet;
    ASSERT_NE(shellSet, nullptr);
    ASSERT_EQ(shellSet->elementType, elementShell);
    ASSERT_EQ(modelTables.volumeMeshTable[0]->elements[0]->propertySet->elementType, elementSurfaceInterface3d);
    Node* faceCorner = face->nodes[1];
    Node* shellCorner = shell->nodes[1];
    ASSERT_NE(faceCorner, shellCorner);
    // The corner the table finds first at (1, 0) is the face's.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const double* x = modelTables.nodeTable[i]->coordinates;
        if (x[0] == 1 && x[1] == 0) {
            ASSERT_EQ(modelTables.nodeTable[i], faceCorner);
            break;
        }
    }
    Curve* line = modelTables.curveTable[0];
    clickToolBarButton(toolSelectCurve);
    const PixelPoint onLine = pixelOfModelPoint(2.2, 0);
    clickInView(onLine.x, onLine.y);
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveTable[0]->selected == 1; }, 5000));

    struct Case {
        const char* name;
        PropertySet* onFace;
        PropertySet* onShell;
        Node* first;
    };
    for (const Case& k : {Case{"shell on the second surface", nullptr, shellSet, shellCorner},
                          Case{"no shell", nullptr, nullptr, faceCorner},
                          Case{"shell on the first surface", shellSet, nullptr, faceCorner}}) {
        face->elements[0]->propertySet = k.onFace;
        shell->elements[0]->propertySet = k.onShell;
        ASSERT_EQ(line->selected, 1) << k.name;
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", " Divide 4")) << k.name;
        pumpFor(50);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << k.name << ": unexpected box: " << box.text;
        ASSERT_EQ(line->nodeCount, 5) << k.name;
        EXPECT_EQ(line->nodes[0], k.first) << k.name;
        for (int32_t i = 0; i < 5; ++i) {
            EXPECT_NEAR(line->nodes[i]->coordinates[0], 1 + 0.5 * i, 1e-12) << k.name << " " << i;
            EXPECT_EQ(line->nodes[i]->coordinates[1], 0) << k.name << " " << i;
        }
        EXPECT_EQ(line->lineElementCount, 4) << k.name;
        EXPECT_EQ(modelTables.nodeCount, 8 + 4) << k.name;
    }
    saveScreenshot(mainFrameWindow, "shell-interface-line-divided");
}

}  // namespace
