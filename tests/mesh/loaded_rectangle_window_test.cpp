// A drawn rectangle loaded along its outline, meshed through the region tool and solved
// from the Solve menu: the load acts on the whole outline, so the supports carry its
// full resultant.
#include <gtest/gtest.h>

#include "analysis/solver_status.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "graphics/model_drawing.h"
#include "graphics/view_navigation.h"
#include "graphics/view_projection.h"
#include "mesh/mesh_regions.h"
#include "model/element_type_codes.h"
#include "shell/command_dispatch.h"
#include "shell/tool_state.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cmath>
#include <vector>

namespace {

constexpr double E = 1000.0, nu = 0.25, a = 4.0, b = 2.0, q = -3.0;

class LoadedRectangleModel : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementPlaneStress);
        currentPropertySet = material(0, E, nu, 1.0);
        double corners[5][3] = {{0, 0, 0}, {0, b, 0}, {a, b, 0}, {a, 0, 0}, {0, 0, 0}};
        Curve* rectangle = createCurveRecord();
        rectangle->kind = curveRectangle;
        rectangle->endPoints[0] = rectangle->endPoints[1] = findOrAddPoint(corners[0]);
        resizeCurveControlPoints(rectangle, 5);
        for (int i = 0; i < 5; ++i)
            for (int k = 0; k < 3; ++k) rectangle->controlPoints[i][k] = corners[i][k];
        rectangle->weights[0] = rectangle->weights[1] = 1;
        appendCurve(rectangle);
        weight = load(loadUniform, loadDirectionY, q, loadObjectCurves, {rectangle});
    }
    LoadSet* weight = nullptr;
};

class LoadedRectangle : public InRunningFrame<LoadedRectangleModel> {
protected:
    void SetUp() override {
        InRunningFrame<LoadedRectangleModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
    }
    void TearDown() override {
        if (mainFrameWindow) leaveCurrentCommand(commandQuit);
        InRunningFrame<LoadedRectangleModel>::TearDown();
    }
};

TEST_F(LoadedRectangle, TheMeshedRectangleCarriesTheLoadOfItsWholeOutline) {
    if (HasFatalFailure()) return;
    ASSERT_EQ(modelTables.curveCount, 1);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", "Auto Mesh (Surface)"));
    ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordCurrentTool] == toolSelectRegionBoundary; }, 5000));
    ASSERT_EQ(modelTables.curveCount, 4);
    ASSERT_EQ(weight->objectCount, 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(weight->objects[k], modelTables.curveTable[k]);

    ASSERT_EQ(meshRegionList.size(), 1u);
    // The drawn rectangle holds a single point; its sides bring the corners to fit.
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(100);
    double centre[3] = {a / 3, b / 3, 0};
    int32_t w[2];
    projectPointToWindow(centre, w);
    AnsweredMessageBoxes meshing;
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, w[0], w[1]));
    bool meshed = pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000);
    for (const auto& box : meshing.boxes()) ADD_FAILURE() << box.text;
    ASSERT_TRUE(meshed) << w[0] << "," << w[1];
    saveScreenshot(mainFrameWindow, "loaded-rectangle-meshed");
    SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    // Held at (0, 0) in x and y and at (a, 0) in y: the supports alone balance the load.
    std::vector<Node*> held;
    for (int32_t i = 0; i < surface->nodeCount; ++i) {
        Node* n = surface->nodes[i];
        if (std::fabs(n->coordinates[1]) > 1e-12) continue;
        if (std::fabs(n->coordinates[0]) < 1e-12) n->boundarySet = support(3), held.push_back(n);
        if (std::fabs(n->coordinates[0] - a) < 1e-12) n->boundarySet = support(2), held.push_back(n);
    }
    ASSERT_EQ(held.size(), 2u);

    saveModel();
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        ASSERT_TRUE(pumpProgramUntil([] { return solutionState == statusSolved; }, 20000));
    }
    // The resultant of q over the perimeter 2 (a + b). Linear edges give each end node
    // q h / 2; what falls on a held node goes straight into its support, so each
    // support's reaction plus that share is half the resultant (the load is symmetric
    // about x = a / 2).
    double resultant = q * 2 * (a + b);
    auto share = [](const Node* corner) {
        double length = 0;
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            const Curve* side = modelTables.curveTable[c];
            int32_t n = side->nodeCount;
            if (n < 2) continue;
            if (side->nodes[0] == corner) length += computeDistance(corner->coordinates, side->nodes[1]->coordinates) / 2;
            if (side->nodes[n - 1] == corner)
                length += computeDistance(corner->coordinates, side->nodes[n - 2]->coordinates) / 2;
        }
        return q * length;
    };
    double x = 0;
    for (const Node* n : held) {
        std::vector<double> r = nodeValues(resultReactions, n, 2);
        if (!n->boundarySet->dofFree[0]) x += r[0];
        EXPECT_LT(share(n), 0.0) << "both sides end at the corner";
        EXPECT_NEAR(r[1] - share(n), -resultant / 2, 1e-9 * std::fabs(resultant)) << n->coordinates[0];
    }
    EXPECT_NEAR(x, 0.0, 1e-9 * std::fabs(resultant));
}

}  // namespace
