// A cantilever member of a frame model divided from the Curve Division window, undivided
// with Divide > "Divide None" and divided again with a preset, then solved from the Solve
// menu: the undivided member keeps its end nodes with the support and the tip load, and
// leaves the load set that held the curve.
#include <gtest/gtest.h>

#include "analysis/solvers/solver_status.h"
#include "geometry/divide_menu.h"
#include "mesh/curve_division.h"
#include "model/element_type_codes.h"
#include "session/running_command.h"
#include "tests/analysis/frame_models.h"
#include "tests/geometry/curve_fixture.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cmath>

namespace {

// Steel-like member: E, A and I in consistent units; tip load P and a spread load w.
constexpr double E = 2.0e5, A = 0.01, I = 1.0e-4, L = 4.0, P = 3.0, w = 2.0;

class CantileverMemberModel : public FrameModel {
protected:
    void SetUp() override {
        FrameModel::SetUp();
        useKind(elementFrame2d);
        Curve* beam = standaloneLine(separatePoint(0, 0), separatePoint(L, 0));
        // Undivided, a straight member of a frame model is one element between its ends.
        createCurveLineElements(beam);
        ASSERT_EQ(beam->nodeCount, 2);
        beam->lineElements[0]->propertySet = section(E, A, I);
        beam->nodes[0]->boundarySet = support(7);
        load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {beam->nodes[1]});
        load(loadUniform, loadDirectionY, -w, loadObjectCurves, {beam});
    }
};

class UndividedMember : public InRunningFrame<CantileverMemberModel> {
protected:
    void SetUp() override {
        InRunningFrame<CantileverMemberModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
    }
    void TearDown() override {
        if (mainFrameWindow) leaveCurrentCommand(commandQuit);
        InRunningFrame<CantileverMemberModel>::TearDown();
    }
    static void clickNear(double x, double y) {
        PixelPoint p = pixelOfModelPoint(x, y);
        clickInView(p.x, p.y);
    }
    static Node* nodeAt(double x) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (std::fabs(modelTables.nodeTable[i]->coordinates[0] - x) < 1e-12) return modelTables.nodeTable[i];
        return nullptr;
    }
};

TEST_F(UndividedMember, DividedUndividedAndDividedAgainItBendsUnderItsTipLoadAlone) {
    ASSERT_EQ(modelTables.curveCount, 1);
    ASSERT_EQ(attributeSetTables.loadSetCount, 2);
    Curve* beam = modelTables.curveTable[0];
    LoadSet* tip = attributeSetTables.loadSetTable[0];
    LoadSet* spread = attributeSetTables.loadSetTable[1];
    ASSERT_EQ(spread->objectCount, 1);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", "Divide"));
    pumpFor(50);
    ASSERT_NE(curveDivisionWindow, nullptr);
    clickNear(L / 2, 0);
    ASSERT_EQ(beam->selected, 1);
    for (auto [item, text] : {std::pair<int16_t, const char*>{9, "4"}, {7, "1"}, {8, "1"}}) {
        replaceDialogFieldText(curveDivisionWindow, item, text);
        pumpFor(30);
    }
    ASSERT_TRUE(clickDialogItem(curveDivisionWindow, 1));
    pumpFor(80);
    ASSERT_EQ(beam->nodeCount, 5);
    ASSERT_EQ(beam->lineElementCount, 4);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", " Divide None"));
    pumpFor(50);
    // One member again, on the same end nodes: the support and the tip load stay.
    ASSERT_EQ(beam->nodeCount, 2);
    EXPECT_EQ(beam->lineElementCount, 1);
    Node* fixed = nodeAt(0);
    Node* free = nodeAt(L);
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(modelTables.nodeCount, 2);
    EXPECT_NE(fixed->boundarySet, nullptr);
    ASSERT_EQ(tip->objectCount, 1);
    EXPECT_EQ(tip->objects[0], free);
    EXPECT_NE(beam->lineElements[0]->propertySet, nullptr);
    // The curve is out of the spread load's set.
    EXPECT_EQ(spread->objectCount, 0);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", " Divide 4"));
    pumpFor(50);
    ASSERT_EQ(beam->nodeCount, 5);
    saveScreenshot(mainFrameWindow, "undivided-member-divided-again");

    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    // Cantilever under a tip load: w = P L^3 / 3EI, the spread load gone with the curve.
    const double deflection = -P * L * L * L / (3 * E * I);
    EXPECT_NEAR(nodeValues(resultNodalValues, nodeAt(L), 3)[1], deflection, 1e-9 * std::fabs(deflection));
    EXPECT_NEAR(nodeValues(resultNodalValues, nodeAt(L / 2), 3)[1], -P * (L / 2) * (L / 2) * (3 * L - L / 2) / (6 * E * I),
                1e-9 * std::fabs(deflection));
}

}  // namespace
