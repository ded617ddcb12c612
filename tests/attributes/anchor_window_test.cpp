// Anchors made from the property window of the running program on two-surfaces.mtr
// (plane stress, 4 by 2, E 1000). An anchor curve from the left edge's middle node to a
// held node one unit further left is the strip's only hold along x; the strip pulled by
// the traction p on its right edge loads the anchor with P = 2 p, which stretches it by
// P L / (Ea A), the move of the node it holds. Curves the Part refuses say why.
#include <gtest/gtest.h>

#include "analysis/analysis_control.h"
#include "analysis/embedded_members.h"
#include "analysis/solver_status.h"
#include "attributes/attribute_windows.h"
#include "attributes/boundary_window.h"
#include "attributes/property_set_records.h"
#include "attributes/property_window.h"
#include "graphics/selection.h"
#include "model/element_type_codes.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "shell/command_dispatch.h"
#include "shell/tool_state.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/user_input.h"

#include <string>
#include <vector>

namespace {

class AnchorWindow : public TwoSurfacesInFrame {
protected:
    void SetUp() override {
        TwoSurfacesInFrame::SetUp();
        if (HasFatalFailure()) return;
        solverPreferences.progressMessages = 0;
        solverPreferences.noticeOfCompletion = 0;
    }
    void TearDown() override {
        acceptRunOptionsAsTheyOpen(false);
        leaveCurrentCommand(commandNone);
        TwoSurfacesInFrame::TearDown();
    }
    static Node* node(double x, double y) {
        double at[3] = {x, y, 0};
        return addNodeAt(at);
    }
    // A straight curve through the nodes, one two-node element between neighbours.
    static Curve* layCurve(const std::vector<Node*>& nodes) {
        Curve* curve = createLineCurveBetween(nodes.front(), nodes.back());
        freeBlock(curve->nodes);
        curve->nodeCount = (int16_t)nodes.size();
        curve->nodes = allocateArray<Node*>(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i) curve->nodes[i] = nodes[i];
        for (int16_t i = 0; i < curve->lineElementCount; ++i) destroyElementRecord(curve->lineElements[i]);
        freeBlock(curve->lineElements);
        curve->lineElementCount = (int16_t)(nodes.size() - 1);
        curve->lineElements = allocateArray<Element*>(nodes.size() - 1);
        for (size_t i = 0; i + 1 < nodes.size(); ++i) {
            Element* e = createElementRecord(2, 1);
            e->nodes[0] = nodes[i], e->nodes[1] = nodes[i + 1];
            curve->lineElements[i] = e;
        }
        appendCurve(curve);
        return curve;
    }
    static void useTool(int16_t tool) {
        selectTool(tool);
        pumpFor(50);
    }
    static void pick(const Curve* curve, double x, double y) {
        static const Curve* wanted;
        wanted = curve;
        clickAt(x, y);
        ASSERT_TRUE(pumpUntil([] { return wanted->selected != 0; }, 3000));
    }
    static PropertySet* newAnchorSet(WindowRef property) {
        press(property, attributeNew);
        chooseListEntry(property, 11, "Anchor Rod");
        pumpFor(150);
        typeInto(property, 31, "2000");
        typeInto(property, 32, "0.5");
        return currentPropertySet;
    }
};

TEST_F(AnchorWindow, AnAnchorHoldingTheStripCarriesThePullAndStretchesByItsClosedForm) {
    const double p = 10.0, anchorModulus = 2000.0, area = 0.5, anchorLength = 1.0;
    Node* held = node(-1, 1);
    Curve* anchor = layCurve({nodeAt(0, 1), held});
    const int32_t curves = modelTables.curveCount;
    ASSERT_NO_FATAL_FAILURE(assignStripMaterial());
    WindowRef property = elementPropertyWindow;
    useTool(toolSelectCurve);
    PropertySet* rod = newAnchorSet(property);
    ASSERT_EQ(rod->elementType, elementAnchor);
    EXPECT_DOUBLE_EQ(rod->parameters.sectionArea[0], area);
    ASSERT_NO_FATAL_FAILURE(pick(anchor, -0.5, 1.0));
    press(property, attributeAssign);

    Element* element = anchor->lineElements[0];
    ASSERT_EQ(element->propertySet, rod);
    ASSERT_EQ(element->nodeCount, 2);
    ASSERT_NE(element->anchorAttachment, nullptr);
    EXPECT_EQ(element->anchorAttachment->curve, anchor);
    // Both ends are nodes of the mesh or free: no host.
    EXPECT_EQ(element->anchorAttachment->hosts[0], nullptr);
    EXPECT_EQ(element->anchorAttachment->hosts[1], nullptr);
    EXPECT_EQ(anchorsPresent, 1);
    EXPECT_EQ(modelTables.curveCount, curves);
    capture("anchor-assigned.png");

    choose("Assign", "Boundary Condition (Structure)");
    ASSERT_NE(boundaryConditionPanel, nullptr);
    useTool(toolSelectNode);
    press(boundaryConditionPanel, 9);
    restrainOnly(3);
    clickAt(-1.0, 1.0);
    press(boundaryConditionPanel, attributeAssign);
    ASSERT_NE(held->boundarySet, nullptr);
    press(boundaryConditionPanel, attributeNew);
    restrainOnly(2);
    clickAt(0.0, 0.0);
    press(boundaryConditionPanel, attributeAssign);
    ASSERT_NE(nodeAt(0, 0)->boundarySet, nullptr);
    ASSERT_NE(nodeAt(0, 0)->boundarySet, held->boundarySet);
    leaveCurrentCommand(commandNone);
    ASSERT_NO_FATAL_FAILURE(pullRightEdge(p, 3));

    std::vector<double> displacements = solveSavedModelFromMenu("strip-on-anchor");
    ASSERT_EQ(solutionState, statusSolved);
    const double pull = 2.0 * p, stretch = pull * anchorLength / (anchorModulus * area);
    Node* hold = nodeAt(0, 1);
    ASSERT_LT((size_t)hold->firstDof, displacements.size());
    EXPECT_NEAR(displacements[hold->firstDof], stretch, 1e-10);
    ASSERT_EQ(anchorForceCount, 1);
    EXPECT_NEAR(anchorForces[0], pull, 1e-9);

    // Taking the set off the anchor lets its record go.
    choose("Assign", "Element Property (Structure)");
    property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    ASSERT_EQ(currentPropertySet, rod);
    useTool(toolSelectCurve);
    ASSERT_NO_FATAL_FAILURE(pick(anchor, -0.5, 1.0));
    {
        AnsweredMessageBoxes boxes(answerOk);
        press(property, 28);   // Clear
    }
    EXPECT_EQ(element->propertySet, nullptr);
    EXPECT_EQ(element->connectivitySet, nullptr);
}

// Curves an anchor cannot be made on: each notice, and no set given.
TEST_F(AnchorWindow, CurvesThatCannotBeAnchorsSayWhy) {
    struct Case {
        std::vector<std::vector<double>> nodes;
        double click[2];
        const char* notice;
    };
    const Case cases[] = {
        {{{-0.5, 1.5}, {-1, 1.5}, {-1.5, 1.5}}, {-0.75, 1.5}, "A multiply divided curve cannot be used as an anchor."},
        {{{0.5, 0.5}, {-1, 0.5}}, {-0.5, 0.5},
         "Anchors with an end inside an element are not available in this version of the program yet."},
    };
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    useTool(toolSelectCurve);
    PropertySet* rod = newAnchorSet(property);
    for (const Case& c : cases) {
        std::vector<Node*> nodes;
        for (const auto& at : c.nodes) nodes.push_back(node(at[0], at[1]));
        Curve* curve = layCurve(nodes);
        redrawModelView();
        ASSERT_NO_FATAL_FAILURE(pick(curve, c.click[0], c.click[1]));
        AnsweredMessageBoxes boxes(answerOk);
        press(property, attributeAssign);
        bool told = false;
        for (const RecordedBox& box : boxes.boxes()) told = told || box.text == c.notice;
        EXPECT_TRUE(told) << c.notice;
        for (int16_t e = 0; e < curve->lineElementCount; ++e) EXPECT_NE(curve->lineElements[e]->propertySet, rod) << c.notice;
        clearAllSelectionFlags();
    }
}

}  // namespace
