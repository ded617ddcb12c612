// A drawn rectangle loaded along its outline, meshed through the region tool and solved
// from the Solve menu: the load acts on the whole outline, so the supports carry its
// full resultant; renumbered from the Solve menu and solved again, each node moves as
// it did.
#include <gtest/gtest.h>

#include "analysis/options/analysis_options.h"
#include "analysis/solvers/solver_status.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "mesh/mesh_menus.h"
#include "mesh/mesh_regions.h"
#include "mesh/renumbering_dialogs.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "model/element_type_codes.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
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
        setModalDialogObserver(nullptr);
        if (mainFrameWindow) leaveCurrentCommand(commandQuit);
        InRunningFrame<LoadedRectangleModel>::TearDown();
    }
    std::vector<Node*> meshAndHold(int16_t shapeItem);
};

// From the Solve menu, as the user solves; the model is saved first.
void solveFromTheMenu() {
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    ASSERT_TRUE(pumpProgramUntil([] { return analysisSetup.solutionState == statusSolved; }, 20000));
}

// Mesh > "Auto Mesh (Surface)" and a double click in the rectangle, in the shape of the
// panel's radio item; then held at (0, 0) in x and y and at (a, 0) in y, so that the
// supports alone balance the load. The held nodes.
std::vector<Node*> LoadedRectangle::meshAndHold(int16_t shapeItem) {
    std::vector<Node*> held;
    EXPECT_EQ(modelTables.curveCount, 1);
    EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", "Auto Mesh (Surface)"));
    EXPECT_TRUE(pumpProgramUntil([] { return toolState[wordCurrentTool] == toolSelectRegionBoundary; }, 5000));
    EXPECT_EQ(modelTables.curveCount, 4);
    EXPECT_EQ(weight->objectCount, 4);
    for (int k = 0; k < 4 && k < weight->objectCount; ++k) EXPECT_EQ(weight->objects[k], modelTables.curveTable[k]);
    EXPECT_EQ(meshRegionList.size(), 1u);
    if (!activeMeshPanel || !clickDialogItem(activeMeshPanel, shapeItem)) {
        ADD_FAILURE() << "no shape " << shapeItem << " in the panel";
        return held;
    }
    // The drawn rectangle holds a single point; its sides bring the corners to fit.
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(100);
    double centre[3] = {a / 3, b / 3, 0};
    int32_t w[2];
    projectPointToWindow(centre, w);
    AnsweredMessageBoxes meshing;
    EXPECT_TRUE(simulateDoubleClick(currentViewWindow, w[0], w[1]));
    bool meshed = pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000);
    for (const auto& box : meshing.boxes()) ADD_FAILURE() << box.text;
    if (!meshed) {
        ADD_FAILURE() << "no mesh from a double click at " << w[0] << "," << w[1];
        return held;
    }
    SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    for (int32_t i = 0; i < surface->nodeCount; ++i) {
        Node* n = surface->nodes[i];
        if (std::fabs(n->coordinates[1]) > 1e-12) continue;
        if (std::fabs(n->coordinates[0]) < 1e-12) n->boundarySet = support(3), held.push_back(n);
        if (std::fabs(n->coordinates[0] - a) < 1e-12) n->boundarySet = support(2), held.push_back(n);
    }
    return held;
}

TEST_F(LoadedRectangle, TheMeshedRectangleCarriesTheLoadOfItsWholeOutline) {
    if (HasFatalFailure()) return;
    std::vector<Node*> held = meshAndHold(2);
    ASSERT_EQ(held.size(), 2u);
    saveScreenshot(mainFrameWindow, "loaded-rectangle-meshed");
    saveModel();
    ASSERT_NO_FATAL_FAILURE(solveFromTheMenu());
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


// Accept to the renumbering's result; O.K. to the others (discarding the results, the
// analysis options of each solve). The dialogs shown, in order.
uint16_t renumberingShown = 0;
std::vector<uint16_t> dialogsShown;
void acceptRenumbering(WindowRef dialog, uint16_t number) {
    dialogsShown.push_back(number);
    if (number < nodeRenumberingProgressDialog || number > elementRenumberingPreparingDialog) {
        pressDialogItem(dialog, itemOk);
        return;
    }
    renumberingShown = number;
    pressDialogItem(dialog, renumberingAcceptItem);
}

// Solved, renumbered from Solve > "Optimize Node No." and solved again: the node table is
// a permutation of the old one, the elements keep their nodes, and each node moves as it
// did, to 1e-9 of the largest displacement. A plane model keeps no solution between
// runs, so each Solve asks for the analysis options once, before and after the
// renumbering alike.
TEST_F(LoadedRectangle, RenumberedNodesMoveAsBeforeWhenSolvedAgain) {
    if (HasFatalFailure()) return;
    std::vector<Node*> held = meshAndHold(3);
    ASSERT_EQ(held.size(), 2u);
    saveModel();
    setModalDialogObserver(acceptRenumbering);
    dialogsShown.clear();
    ASSERT_NO_FATAL_FAILURE(solveFromTheMenu());
    EXPECT_EQ(dialogsShown, std::vector<uint16_t>{staticOptions}) << "the first Solve";
    const std::vector<Node*> before(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount);
    std::map<const Node*, std::vector<double>> moved;
    double largest = 0;
    for (const Node* n : before) {
        moved[n] = nodeValues(resultNodalValues, n, 2);
        largest = std::max({largest, std::fabs(moved[n][0]), std::fabs(moved[n][1])});
    }
    ASSERT_GT(largest, 0);
    std::vector<std::vector<Node*>> connectivity;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        connectivity.emplace_back(element->nodes, element->nodes + element->nodeCount);
    }
    // The region mesher numbers in its own order; shuffled, the order has room to improve.
    std::mt19937 random(3);
    std::shuffle(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount, random);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    const std::vector<Node*> shuffled(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount);
    renumberingShown = 0;
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Optimize Node No."));
        ASSERT_TRUE(pumpProgramUntil([] { return renumberingShown == nodeRenumberingCompletedDialog; }, 20000));
        pumpFor(100);
    }
    const std::vector<Node*> after(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount);
    EXPECT_NE(after, shuffled);
    EXPECT_EQ(std::multiset<Node*>(after.begin(), after.end()), std::multiset<Node*>(before.begin(), before.end()));
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        EXPECT_EQ(std::vector<Node*>(element->nodes, element->nodes + element->nodeCount), connectivity[(size_t)e]);
    }
    EXPECT_NE(analysisSetup.solutionState, statusSolved);
    saveModel();
    dialogsShown.clear();
    ASSERT_NO_FATAL_FAILURE(solveFromTheMenu());
    setModalDialogObserver(nullptr);
    EXPECT_EQ(dialogsShown, std::vector<uint16_t>{staticOptions}) << "the Solve after the renumbering";
    for (const Node* n : after) {
        const std::vector<double> u = nodeValues(resultNodalValues, n, 2);
        EXPECT_NEAR(u[0], moved[n][0], 1e-9 * largest);
        EXPECT_NEAR(u[1], moved[n][1], 1e-9 * largest);
    }
}

}  // namespace
