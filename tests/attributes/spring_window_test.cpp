// Springs made from the property window of the running program on two-surfaces.mtr
// (plane stress, 4 by 2, curves along the left, bottom and right edges): a spring set
// assigned to the left edge with its constant per length, solved from the Solve menu
// against the closed form of a strip on an elastic bed, after the springs were turned;
// deleting the set takes its springs along. Hertz springs of a dynamic model come from
// the same window and turn with its direction radios.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/elements/spring_elements.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/boundary_window.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "attributes/records/spring_generation.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "model/model_tables.h"
#include "attributes/records/attribute_set_tables.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/main_loop.h"
#include "shell/preferences.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/test_support.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void pressOk(WindowRef dialog, uint16_t) {
    if (WindowRef button = getDialogItem(dialog, 1)) clickDialogButton(button);
}

class SpringWindow : public QuietSolvesInFrame {
protected:
    // A boundary set restraining Y only, assigned by the node tool to the node at the
    // origin, so that the strip cannot slide along the springs' edge.
    void holdTheOriginNodeAcross() {
        choose("Assign", "Boundary Condition (Structure)");
        ASSERT_NE(boundaryConditionPanel, nullptr);
        restrainOnly(2);
        useTool(toolSelectNode);
        ASSERT_TRUE(clickDialogItem(boundaryConditionPanel, 9));
        pumpFor(150);
        clickAt(0.0, 0.0);
        press(boundaryConditionPanel, attributeAssign);
        ASSERT_NE(nodeAt(0, 0)->boundarySet, nullptr);
        leaveCurrentCommand(commandNone);
    }
    static bool checkedIn(WindowRef dialog, int16_t item) {
        return getButtonCheckState(getDialogItem(dialog, item)) == 1;
    }
};

// Traction p pulls the right edge; the left edge rests on springs of k per length
// along its outward normal. The uniform state is exact for the bilinear mesh, the
// springs' tributary lengths being the lumped edge traction: the left edge moves p / k,
// the right edge p / k + p L / E. Without "per area" each spring would carry k alone.
TEST_F(SpringWindow, SpringsAlongAnEdgeWithAConstantPerLengthBedTheStrip) {
    const double p = 10.0, length = 4.0, modulus = 1000.0, k = 200.0, springLength = 0.5;
    ASSERT_NO_FATAL_FAILURE(assignStripMaterial());
    WindowRef property = elementPropertyWindow;
    PropertySet* plane = currentPropertySet;

    useTool(toolSelectCurve);
    press(property, attributeNew);
    chooseListEntry(property, 11, "Spring");
    pumpFor(150);
    PropertySet* spring = currentPropertySet;
    ASSERT_NE(spring, plane);
    ASSERT_EQ(spring->elementType, elementSpring);
    // The direction radios stand where the isotropic pair stands for other sets.
    EXPECT_TRUE(isWindowVisible(getDialogItem(property, 101)));
    EXPECT_FALSE(isWindowVisible(getDialogItem(property, 13)));
    char caption[64] = {};
    ASSERT_TRUE(getDialogItemText(property, 18, caption));
    EXPECT_STREQ(caption, "Spring const. per area");
    typeInto(property, 31, "200");
    typeInto(property, 32, "0.5");
    // The radios' and the box's clicks reach the window late on a loaded display.
    static PropertySet* pressed;
    pressed = spring;
    press(property, 103);   // X first: the Normal radio is then a real choice
    pumpUntil([] { return pressed->directionCode == 2; }, 3000);
    press(property, 101);
    pumpUntil([] { return pressed->directionCode == 0; }, 3000);
    EXPECT_EQ(spring->directionCode, 0);
    press(property, 18);
    pumpUntil([] { return pressed->drainageFlag == 1; }, 3000);
    EXPECT_TRUE(checkedIn(property, 18));
    EXPECT_EQ(spring->drainageFlag, 1);
    int32_t curvesBefore = modelTables.curveCount;
    clickAt(0.0, 0.5);
    press(property, attributeAssign);
    ASSERT_EQ(modelTables.curveCount, curvesBefore + 3);
    for (int32_t c = curvesBefore; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        const Element* e = curve->lineElements[0];
        EXPECT_EQ(e->propertySet, spring);
        const double y = e->nodes[0]->coordinates[1];
        EXPECT_DOUBLE_EQ(e->nodes[0]->coordinates[0], 0.0);
        EXPECT_NEAR(e->nodes[1]->coordinates[0], -springLength, 1e-12) << y;
        EXPECT_NEAR(e->nodes[1]->coordinates[1], y, 1e-12);
        EXPECT_NEAR(getSpringTributaryMeasure(curve), y == 1.0 ? 1.0 : 0.5, 1e-12) << y;
    }
    redrawModelView();
    pumpFor(100);
    capture("springs-along-left-edge.png");
    // "X" turns the springs: their far nodes now lie along +X, and they act along X,
    // as they did along the normal -X, so the solution below is the same.
    press(property, 103);
    for (int32_t c = curvesBefore; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        EXPECT_NEAR(curve->lineElements[0]->nodes[1]->coordinates[0], springLength, 1e-12);
        EXPECT_DOUBLE_EQ(curve->geometry[0][0], 1.0);
    }

    ASSERT_NO_FATAL_FAILURE(holdTheOriginNodeAcross());

    // The traction is built in the tables.
    ASSERT_NO_FATAL_FAILURE(pullRightEdge(p, curvesBefore));

    std::vector<double> displacements = solveSavedModelFromMenu("strip-on-springs");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const double bed = p / k, stretched = p / k + p * length / modulus;
    for (double y : {0.0, 1.0, 2.0}) {
        for (double x : {0.0, 4.0}) {
            Node* n = nodeAt(x, y);
            ASSERT_NE(n, nullptr);
            ASSERT_LT((size_t)n->firstDof, displacements.size());
            double expected = x == 0.0 ? bed : stretched;
            EXPECT_NEAR(displacements[n->firstDof], expected, 1e-9 * expected) << x << ", " << y;
        }
    }

    // Delete takes the set's springs along, far nodes and all, once the user says yes.
    int32_t nodesWithSprings = modelTables.nodeCount;
    choose("Assign", "Element Property (Structure)");
    property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    ASSERT_EQ(currentPropertySet, spring);
    {
        // The question about the results the change discards is answered O.K.
        setModalDialogObserver(pressOk);
        AnsweredMessageBoxes boxes(answerYes);
        press(property, attributeDelete);
        setModalDialogObserver(nullptr);
        bool asked = false;
        for (const RecordedBox& box : boxes.boxes())
            asked = asked || box.text == "All the spring elements with the same property will be deleted.  This action cannot be undone.";
        EXPECT_TRUE(asked);
    }
    EXPECT_EQ(modelTables.curveCount, curvesBefore);
    EXPECT_EQ(modelTables.nodeCount, nodesWithSprings - 3);
    EXPECT_NE(currentPropertySet, spring);
}

// Springs at picked nodes: k at the two left corners and 2k at the left middle node, all
// along X, so that the three share the lumped traction 1 : 2 : 1 and the strip stays in
// its uniform state: the left edge moves P / 4k (P = p H), the right edge P / 4k + p L / E.
// Each assignment makes one spring per picked node, from that node along +X, with no
// tributary measure, and takes "Spring const. per area" off the set.
TEST_F(SpringWindow, SpringsAtPickedNodesShareTheTractionByTheirConstants) {
    const double p = 10.0, height = 2.0, length = 4.0, modulus = 1000.0, k = 200.0, springLength = 0.5;
    ASSERT_NO_FATAL_FAILURE(assignStripMaterial());
    WindowRef property = elementPropertyWindow;
    const int32_t curvesBefore = modelTables.curveCount;
    const struct {
        const char* constant;
        std::vector<double> ys;
    } sets[] = {{"200", {0.0, 2.0}}, {"400", {1.0}}};
    for (const auto& c : sets) {
        SCOPED_TRACE(c.constant);
        press(property, attributeNew);
        chooseListEntry(property, 11, "Spring");
        pumpFor(150);
        PropertySet* spring = currentPropertySet;
        ASSERT_EQ(spring->elementType, elementSpring);
        typeInto(property, 31, c.constant);
        typeInto(property, 32, "0.5");
        static PropertySet* pressed;   // waited for, as in the test above
        pressed = spring;
        press(property, 103);
        pumpUntil([] { return pressed->directionCode == 2; }, 3000);
        ASSERT_EQ(spring->directionCode, 2);
        if (!checkedIn(property, 18)) press(property, 18);
        pumpUntil([] { return pressed->drainageFlag == 1; }, 3000);
        ASSERT_EQ(spring->drainageFlag, 1);
        useTool(toolSelectNode);
        for (size_t i = 0; i < c.ys.size(); ++i)
            ASSERT_NO_FATAL_FAILURE(clickUntilPicked(0.0, c.ys[i], i ? (uint32_t)simulatedShift : 0u, countSelectedNodes, (int32_t)i + 1));
        const int32_t curves = modelTables.curveCount, nodes = modelTables.nodeCount;
        press(property, attributeAssign);
        ASSERT_EQ(modelTables.curveCount, curves + (int32_t)c.ys.size());
        EXPECT_EQ(modelTables.nodeCount, nodes + (int32_t)c.ys.size());
        for (size_t i = 0; i < c.ys.size(); ++i) {
            const Curve* curve = modelTables.curveTable[curves + (int32_t)i];
            ASSERT_EQ(curve->lineElementCount, 1);
            const Element* e = curve->lineElements[0];
            EXPECT_EQ(e->propertySet, spring);
            EXPECT_EQ(e->nodes[0], nodeAt(0.0, c.ys[i]));
            EXPECT_NEAR(e->nodes[1]->coordinates[0], springLength, 1e-12);
            EXPECT_NEAR(e->nodes[1]->coordinates[1], c.ys[i], 1e-12);
            EXPECT_EQ(getSpringTributaryMeasure(curve), 0.0);
        }
        EXPECT_EQ(spring->drainageFlag, 0);
    }

    ASSERT_NO_FATAL_FAILURE(holdTheOriginNodeAcross());
    ASSERT_NO_FATAL_FAILURE(pullRightEdge(p, curvesBefore));

    std::vector<double> displacements = solveSavedModelFromMenu("strip-on-node-springs");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const double bed = p * height / (4 * k), stretched = bed + p * length / modulus;
    for (double y : {0.0, 1.0, 2.0})
        for (double x : {0.0, 4.0}) {
            Node* n = nodeAt(x, y);
            ASSERT_NE(n, nullptr);
            ASSERT_LT((size_t)n->firstDof, displacements.size());
            const double expected = x == 0.0 ? bed : stretched;
            EXPECT_NEAR(displacements[n->firstDof], expected, 1e-9 * expected) << x << ", " << y;
        }
}

// "Hertz Spring" is offered only to dynamic structural models. Its set is made from the
// family list and turned by the direction radios as a spring set is; box 18 stays off (a
// Hertz constant is not spread over lengths), and the spring acts with k d d' along the
// chosen axis.
TEST_F(SpringWindow, AHertzSpringOfADynamicModelPointsAlongTheChosenRadio) {
    const double k = 300.0, springLength = 0.25;
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    EXPECT_FALSE(chooseComboEntryByKeys(property, 11, "Hertz Spring"));

    // The family list is filled again for the new set.
    analysisSettings.dynamic = 1;
    press(property, attributeNew);
    chooseListEntry(property, 11, "Hertz Spring");
    pumpFor(150);
    // The family brings the curve tool; this spring goes on a node.
    useTool(toolSelectNode);
    PropertySet* hertz = currentPropertySet;
    ASSERT_EQ(hertz->elementType, elementHertzSpring);
    EXPECT_TRUE(isWindowVisible(getDialogItem(property, 101)));
    EXPECT_FALSE(isWindowVisible(getDialogItem(property, 13)));
    EXPECT_FALSE(isWindowEnabled(getDialogItem(property, 18)));
    typeInto(property, 31, "300");
    typeInto(property, 32, "0.25");
    press(property, 104);   // Y
    // The radio's click reaches the window late on a loaded display.
    static PropertySet* pressed;
    pressed = hertz;
    pumpUntil([] { return pressed->directionCode == 3; }, 3000);
    EXPECT_EQ(hertz->directionCode, 3);
    int32_t curvesBefore = modelTables.curveCount;
    clickAt(3.0, 1.0);
    press(property, attributeAssign);
    ASSERT_EQ(modelTables.curveCount, curvesBefore + 1);
    Curve* curve = modelTables.curveTable[curvesBefore];
    const Element* e = curve->lineElements[0];
    EXPECT_EQ(e->propertySet, hertz);
    EXPECT_EQ(e->nodes[0], nodeAt(3, 1));
    EXPECT_NEAR(e->nodes[1]->coordinates[0], 3.0, 1e-12);
    EXPECT_NEAR(e->nodes[1]->coordinates[1], 1.0 + springLength, 1e-12);
    redrawModelView();
    pumpFor(100);
    capture("hertz-spring-along-y.png");

    struct Turn {
        int16_t radio;
        double far[2];
        double d[2];
    };
    const Turn turns[] = {{103, {3.0 + springLength, 1.0}, {1, 0}}, {104, {3.0, 1.0 + springLength}, {0, 1}}};
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.radio);
        press(property, t.radio);
        EXPECT_NEAR(e->nodes[1]->coordinates[0], t.far[0], 1e-12);
        EXPECT_NEAR(e->nodes[1]->coordinates[1], t.far[1], 1e-12);
        double S[3][3] = {};
        ASSERT_TRUE(computeSpringCurveStiffness(curve, S, true, nullptr));
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) EXPECT_NEAR(S[i][j], k * t.d[i] * t.d[j], 1e-9) << i << j;
    }
    analysisSettings.dynamic = 0;
}

// Two Hertz spring sets of a dynamic model, one turned to "Tangent" and one to "Z" by
// their radios, saved by File > Save As, closed and opened again by File > Open: walked
// through with "<" in the property window, each shows its radio checked as it was left.
TEST_F(SpringWindow, HertzSpringSetsKeepTheirRadiosThroughSaveAndOpen) {
    analysisSettings.dynamic = 1;
    choose("Assign", "Element Property (Structure)");
    ASSERT_NE(elementPropertyWindow, nullptr);
    const struct {
        int16_t radio;
        uint16_t direction;
    } turns[] = {{102, springAlongTangent}, {105, springAlongZ}};
    static PropertySet* pressed;
    static uint16_t wanted;
    for (const auto& t : turns) {
        press(elementPropertyWindow, attributeNew);
        chooseListEntry(elementPropertyWindow, 11, "Hertz Spring");
        pumpFor(150);
        pressed = currentPropertySet;
        ASSERT_EQ(pressed->elementType, elementHertzSpring);
        press(elementPropertyWindow, t.radio);
        wanted = t.direction;
        pumpUntil([] { return pressed->directionCode == wanted; }, 3000);
        ASSERT_EQ(pressed->directionCode, t.direction);
    }
    const int32_t count = attributeSetTables.propertySetCount;
    leaveCurrentCommand(commandNone);

    static std::string target;
    target = testArtifactPath("hertz-radios.mtr");
    std::remove(target.c_str());
    {
        FileDialogTyping typed(target);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As..."));
        pumpUntil([] { return std::filesystem::exists(target); }, 20000);
        ASSERT_TRUE(typed.typed());
    }
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
        pumpUntil([] { return currentViewWindow == nullptr; }, 5000);
    }
    ASSERT_EQ(currentViewWindow, nullptr);
    {
        AnsweredMessageBoxes boxes(answerNo);
        FileDialogTyping typed(target);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        pumpUntil([] { return currentViewWindow != nullptr; }, 20000);
        EXPECT_TRUE(typed.typed());
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_NE(currentViewWindow, nullptr);
    ASSERT_EQ(attributeSetTables.propertySetCount, count);
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    selectPropertySet(count - 1);
    pumpFor(100);
    for (int k = 1; k >= 0; --k) {
        SCOPED_TRACE(k);
        const PropertySet* shown = currentPropertySet;
        ASSERT_EQ(shown, attributeSetTables.propertySetTable[count - 2 + k]);
        EXPECT_EQ(shown->directionCode, turns[k].direction);
        for (int16_t radio = 101; radio <= 105; ++radio)
            EXPECT_EQ(checkedIn(property, radio), radio == turns[k].radio) << radio;
        capture(k ? "hertz-z-reopened.png" : "hertz-tangent-reopened.png");
        if (k) {
            press(property, attributePrevious);
            pumpFor(100);
        }
    }
    analysisSettings.dynamic = 0;
}

}  // namespace
