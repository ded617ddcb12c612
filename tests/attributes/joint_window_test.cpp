// Joints made from the property window of the running program on two-surfaces.mtr (plane
// stress, 4 by 2). A frame bar pinned at a held node one unit left of the strip reaches the
// strip's left middle node; a joint there leaves the bar on a new coincident node, so
// the strip pulled by the traction p on its right edge (P = 2 p, its only hold along x)
// hangs on the bar and the joint in series (bending plays no part along the bar): the strip's node moves P L / (E A) + P / kx,
// the bar's new end P L / (E A). Deleting the joint set joins the bar back.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/boundary_window.h"
#include "attributes/records/joint_generation.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "graphics/views/selection.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_purge.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/user_input.h"

#include <string>
#include <vector>

namespace {

class JointWindow : public QuietSolvesInFrame {
protected:
    // Clicks the line element with the element tool and waits for it to be picked.
    static void pickElement(const Element* element, double x, double y) {
        static const Element* wanted;
        wanted = element;
        useTool(toolSelectLineElement);
        clickAt(x, y);
        ASSERT_TRUE(pumpUntil([] { return wanted->selected != 0; }, 3000));
    }
    // Presses Assign and gives the texts of the boxes it showed.
    static std::vector<std::string> assign(WindowRef property) {
        AnsweredMessageBoxes boxes(answerOk);
        press(property, attributeAssign);
        std::vector<std::string> texts;
        for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
        return texts;
    }
    static PropertySet* newSet(WindowRef property, const char* family, const std::vector<const char*>& rows) {
        press(property, attributeNew);
        chooseListEntry(property, 11, family);
        pumpFor(150);
        for (size_t i = 0; i < rows.size(); ++i) typeInto(property, (int16_t)(31 + i), rows[i]);
        return currentPropertySet;
    }
    // The held end, the strip's x hold through the bar, and y holds at two bottom corners.
    void holdBarAndStrip(Node* held) {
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
        clickAt(4.0, 0.0, simulatedShift);
        press(boundaryConditionPanel, attributeAssign);
        ASSERT_NE(nodeAt(0, 0)->boundarySet, nullptr);
        ASSERT_EQ(nodeAt(4, 0)->boundarySet, nodeAt(0, 0)->boundarySet);
        leaveCurrentCommand(commandNone);
    }
};

TEST_F(JointWindow, AJointAtTheBarsEndAddsItsSpringInSeriesAndDeletingItJoinsTheBarBack) {
    const double p = 10.0, E = 2000.0, area = 0.5, L = 1.0, kx = 400.0, P = 2.0 * p;
    Node* held = node(-1, 1);
    Node* strip = nodeAt(0, 1);
    Curve* bar = createLineCurveBetween(held, strip);
    appendCurve(bar);
    ASSERT_NO_FATAL_FAILURE(assignStripMaterial());
    WindowRef property = elementPropertyWindow;
    useTool(toolSelectCurve);
    PropertySet* frame = newSet(property, "Frame", {"2000", "0.5", "0.1"});
    ASSERT_EQ(frame->elementType, elementFrame2d);
    ASSERT_NO_FATAL_FAILURE(pick(bar, -0.5, 1.0));
    press(property, attributeAssign);
    ASSERT_EQ(bar->lineElements[0]->propertySet, frame);

    PropertySet* joint = newSet(property, "Joint Interface", {"400", "300", "50"});
    ASSERT_EQ(joint->elementType, elementJoint);
    const int32_t curves = modelTables.curveCount, nodes = modelTables.nodeCount;
    // First step: the bar is marked and the nodes are picked next; nothing is made yet.
    useTool(toolSelectCurve);
    ASSERT_NO_FATAL_FAILURE(pick(bar, -0.5, 1.0));
    EXPECT_TRUE(assign(property).empty());
    EXPECT_EQ(bar->marked, 1);
    EXPECT_EQ(bar->selected, 0);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectNode);
    EXPECT_EQ(modelTables.curveCount, curves);

    // Second step: the bar's end and a strip node on no marked curve, which is refused.
    clickAt(0.0, 1.0);
    clickAt(1.0, 1.0, simulatedShift);
    ASSERT_EQ(strip->selected, 1);
    std::vector<std::string> told = assign(property);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "Joint cannot be created on nodes not on the selected curves");
    ASSERT_EQ(modelTables.curveCount, curves + 1);
    ASSERT_EQ(modelTables.nodeCount, nodes + 1);
    Curve* made = modelTables.curveTable[curves];
    ASSERT_EQ(made->lineElementCount, 1);
    Element* element = made->lineElements[0];
    EXPECT_EQ(element->propertySet, joint);
    Node* split = element->nodes[0];
    EXPECT_EQ(element->nodes[1], strip);
    EXPECT_NE(split, strip);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(split->coordinates[i], strip->coordinates[i]);
    // The bar now ends on the new node; the strip keeps its own.
    EXPECT_EQ(bar->lineElements[0]->nodes[1], split);
    EXPECT_EQ(bar->nodes[bar->nodeCount - 1], split);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    EXPECT_EQ(selectionState.undoAvailable, 0);
    capture("joint-made.png");

    // Another set makes no joint at a node of the marked bar.
    selectPropertySet(indexOfPropertySet(frame));
    pumpFor(100);
    useTool(toolSelectNode);
    clickAt(-1.0, 1.0);
    ASSERT_EQ(held->selected, 1);
    EXPECT_TRUE(assign(property).empty());
    EXPECT_EQ(modelTables.curveCount, curves + 1);
    EXPECT_EQ(bar->lineElements[0]->nodes[0], held);
    clearAllSelectionFlags();
    selectPropertySet(indexOfPropertySet(joint));
    pumpFor(100);

    // Picking the bar's end again takes the same joint, and makes no second one.
    useTool(toolSelectNode);
    bar->marked = 1;
    split->selected = 1;
    EXPECT_TRUE(assign(property).empty());
    EXPECT_EQ(modelTables.curveCount, curves + 1);
    EXPECT_EQ(modelTables.nodeCount, nodes + 1);

    ASSERT_NO_FATAL_FAILURE(holdBarAndStrip(held));
    ASSERT_NO_FATAL_FAILURE(pullRightEdge(p, 3));
    std::vector<double> u = solveSavedModelFromMenu("bar-joint-strip");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_LT((size_t)strip->firstDof, u.size());
    ASSERT_LT((size_t)split->firstDof, u.size());
    EXPECT_NEAR(u[split->firstDof], P * L / (E * area), 1e-10);
    EXPECT_NEAR(u[strip->firstDof], P * L / (E * area) + P / kx, 1e-10);

    // Deleting the joint set asks, joins the bar back onto the strip and offers no Undo.
    choose("Assign", "Element Property (Structure)");
    property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    selectPropertySet(indexOfPropertySet(joint));
    pumpFor(100);
    {
        AnsweredMessageBoxes boxes(answerYes);
        press(property, attributeDelete);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text,
                  "All the interface elements with the same property will be deleted.  This action cannot be undone.");
    }
    EXPECT_EQ(modelTables.curveCount, curves);
    EXPECT_EQ(bar->lineElements[0]->nodes[1], strip);
    EXPECT_EQ(bar->nodes[bar->nodeCount - 1], strip);
    EXPECT_EQ(selectionState.undoAvailable, 0);
    leaveCurrentCommand(commandNone);
    u = solveSavedModelFromMenu("bar-strip");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_LT((size_t)strip->firstDof, u.size());
    EXPECT_NEAR(u[strip->firstDof], P * L / (E * area), 1e-10);
}

// Beam interfaces where a second member starts at a node inside the first: the second
// member moves onto a new coincident node, joined to the first by the interface, whose
// curve lists the two elements of the first member beside the node and the one of the
// second. Deleting the set, or Clear on the interface element, puts the second member
// back on the shared node; a member that goes leaves the interface's list.
class BeamInterfaceWindow : public JointWindow {
protected:
    static inline Curve* firstMember = nullptr;
    void SetUp() override {
        JointWindow::SetUp();
        if (HasFatalFailure()) return;
        shared = node(-0.75, 1.0);
        first = firstMember = layCurve({node(-0.75, 0.5), shared, node(-0.75, 1.5)});
        second = createLineCurveBetween(shared, node(-0.25, 1.0));
        appendCurve(second);
        curves = modelTables.curveCount;
        nodes = modelTables.nodeCount;
    }
    // Both steps by clicks: the first member marked, then the second picked.
    void makeByClicks(const std::vector<const char*>& rows = {}) {
        choose("Assign", "Element Property (Structure)");
        property = elementPropertyWindow;
        ASSERT_NE(property, nullptr);
        set = newSet(property, "Beam Interface", rows);
        ASSERT_EQ(set->elementType, elementBeamInterface);
        useTool(toolSelectCurve);
        ASSERT_NO_FATAL_FAILURE(pick(first, -0.75, 0.7));
        EXPECT_TRUE(assign(property).empty());
        EXPECT_EQ(first->marked, 1);
        EXPECT_EQ(first->selected, 0);
        EXPECT_EQ(beamInterfacePending, 1);
        EXPECT_EQ(modelTables.curveCount, curves);
        ASSERT_NO_FATAL_FAILURE(pick(second, -0.45, 1.0));
        EXPECT_TRUE(assign(property).empty());
        ASSERT_EQ(modelTables.curveCount, curves + 1);
        ASSERT_EQ(modelTables.nodeCount, nodes + 1);
        link = modelTables.curveTable[curves];
        ASSERT_EQ(link->lineElementCount, 1);
    }
    void expectJoinedBack() {
        EXPECT_EQ(modelTables.curveCount, curves);
        EXPECT_EQ(second->lineElements[0]->nodes[0], shared);
        EXPECT_EQ(second->nodes[0], shared);
        EXPECT_EQ(selectionState.undoAvailable, 0);
    }
    Node* shared = nullptr;
    Curve *first = nullptr, *second = nullptr, *link = nullptr;
    int32_t curves = 0, nodes = 0;
    WindowRef property = nullptr;
    PropertySet* set = nullptr;
};

TEST_F(BeamInterfaceWindow, TheSecondMemberMovesOffTheSharedNodeAndDeletingTheSetJoinsItBack) {
    ASSERT_NO_FATAL_FAILURE(makeByClicks());
    EXPECT_EQ(beamInterfacePending, 0);
    EXPECT_EQ(first->marked, 0);
    EXPECT_EQ(selectionState.undoAvailable, 0);
    Element* element = link->lineElements[0];
    EXPECT_EQ(element->propertySet, set);
    EXPECT_EQ(element->nodes[0], shared);
    Node* split = element->nodes[1];
    EXPECT_NE(split, shared);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(split->coordinates[i], shared->coordinates[i]);
    EXPECT_EQ(second->lineElements[0]->nodes[0], split);
    EXPECT_EQ(second->nodes[0], split);
    EXPECT_EQ(first->lineElements[0]->nodes[1], shared);
    EXPECT_EQ(first->lineElements[1]->nodes[0], shared);
    ASSERT_EQ(link->attachedElementCount, 3);
    EXPECT_EQ(link->attachedElements[0], first->lineElements[0]);
    EXPECT_EQ(link->attachedElements[1], first->lineElements[1]);
    EXPECT_EQ(link->attachedElements[2], second->lineElements[0]);
    capture("beam-interface-made.png");
    {
        AnsweredMessageBoxes boxes(answerYes);
        press(property, attributeDelete);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text,
                  "All the interface elements with the same property will be deleted.  This action cannot be undone.");
    }
    expectJoinedBack();
}

TEST_F(BeamInterfaceWindow, ClearOnThePickedInterfaceElementJoinsTheMembersBack) {
    ASSERT_NO_FATAL_FAILURE(makeByClicks());
    // The interface has no length to click: it is picked in the tables under the element tool.
    useTool(toolSelectLineElement);
    link->lineElements[0]->selected = 1;
    {
        AnsweredMessageBoxes boxes(answerOk);
        press(property, 28);   // Clear
        EXPECT_TRUE(boxes.boxes().empty());
    }
    expectJoinedBack();
    EXPECT_EQ(first->lineElements[0]->nodes[1], shared);
}

TEST_F(BeamInterfaceWindow, AMemberThatGoesLeavesTheInterfacesListOfElements) {
    ASSERT_NO_FATAL_FAILURE(makeByClicks());
    ASSERT_EQ(link->attachedElementCount, 3);
    removeCurvesFromTable(&first, 1);
    destroyCurve(first);
    first = nullptr;
    ASSERT_EQ(link->attachedElementCount, 1);
    EXPECT_EQ(link->attachedElements[0], second->lineElements[0]);
}

// F4 in the curve tool divides the picked member again: its old elements are freed, so
// they leave the interface's list, which keeps the other member's element.
TEST_F(BeamInterfaceWindow, ARedividedMemberLeavesTheInterfacesListOfElements) {
    ASSERT_NO_FATAL_FAILURE(makeByClicks());
    ASSERT_EQ(link->attachedElementCount, 3);
    Element* kept = second->lineElements[0];
    useTool(toolSelectCurve);
    ASSERT_NO_FATAL_FAILURE(pick(first, -0.75, 0.7));
    activateWindowForInput(currentViewWindow);
    ASSERT_TRUE(simulateKey(vkF4));
    ASSERT_TRUE(pumpUntil([] { return firstMember->lineElementCount == 4; }, 3000));
    ASSERT_EQ(link->attachedElementCount, 1);
    EXPECT_EQ(link->attachedElements[0], kept);
    EXPECT_EQ(second->lineElements[0], kept);
}

// The two members as frames (E 2000, A 0.5, I 0.1), the first pinned at both ends, the
// second a cantilever of b = 0.5 from the interface, whose springs are 300 sliding along
// the first (y), 400 along the second (x) and 50 twisting. A tip force Px bends the
// first as a simple beam of L = 1 under its middle, stretches the x spring and the
// cantilever: Px L^3/(48 EI) + Px/400 + Px b/(EA). A tip force Py shortens and lengthens
// the halves of the first, stretches the y spring, turns the middle of the first by
// Py b L/(12 EI) and the twisting spring by Py b/50, and bends the cantilever:
// Py L/(4 EA) + Py/300 + (Py b L/(12 EI) + Py b/50) b + Py b^3/(3 EI).
TEST_F(BeamInterfaceWindow, TheInterfacesSpringsStandInSeriesWithTheMembersUnderATipForce) {
    const double E = 2000.0, A = 0.5, I = 0.1, L = 1.0, b = 0.5, k1 = 300.0, k2 = 400.0, k3 = 50.0;
    const double Px = 2.0, Py = 1.0;
    ASSERT_NO_FATAL_FAILURE(assignStripMaterial());
    WindowRef window = elementPropertyWindow;
    PropertySet* frame = newSet(window, "Frame", {"2000", "0.5", "0.1"});
    ASSERT_EQ(frame->elementType, elementFrame2d);
    useTool(toolSelectCurve);
    ASSERT_NO_FATAL_FAILURE(pick(first, -0.75, 0.7));
    clickAt(-0.45, 1.0, simulatedShift);
    ASSERT_TRUE(pumpUntil([] { return firstMember->selected && modelTables.curveTable[modelTables.curveCount - 1]->selected; }, 3000));
    press(window, attributeAssign);
    ASSERT_EQ(first->lineElements[1]->propertySet, frame);
    ASSERT_EQ(second->lineElements[0]->propertySet, frame);
    leaveCurrentCommand(commandNone);
    ASSERT_NO_FATAL_FAILURE(makeByClicks({"300", "400", "50"}));
    EXPECT_EQ(set->parameters.springValues[0], k1);
    EXPECT_EQ(set->parameters.springValues[1], k2);
    EXPECT_EQ(set->parameters.springValues[5], k3);
    leaveCurrentCommand(commandNone);

    Node* tip = second->lineElements[0]->nodes[1];
    ASSERT_EQ(tip->coordinates[0], -0.25);
    choose("Assign", "Boundary Condition (Structure)");
    ASSERT_NE(boundaryConditionPanel, nullptr);
    useTool(toolSelectNode);
    press(boundaryConditionPanel, 9);
    restrainOnly(3);
    clickAt(-0.75, 0.5);
    clickAt(-0.75, 1.5, simulatedShift);
    clickAt(0.0, 0.0, simulatedShift);
    clickAt(4.0, 0.0, simulatedShift);
    press(boundaryConditionPanel, attributeAssign);
    for (Node* held : {nodeAt(-0.75, 0.5), nodeAt(-0.75, 1.5), nodeAt(0, 0), nodeAt(4, 0)})
        ASSERT_NE(held->boundarySet, nullptr) << held->coordinates[0] << ", " << held->coordinates[1];
    leaveCurrentCommand(commandNone);
    for (int direction : {loadDirectionX, loadDirectionY}) {
        LoadSet* force = appendLoadSet();
        force->loadKind = loadNodalForce;
        force->direction = (int16_t)direction;
        for (double& v : force->values) v = 0.0;
        force->values[0] = direction == loadDirectionX ? Px : Py;
        force->objectKind = loadObjectNodes;
        force->dynamicState = loadStatic;
        appendLoadSetObject(force, tip);
    }

    // The stored values run node by node, DOF by DOF: the tip's x, then its y.
    std::vector<double> u = solveSavedModelFromMenu("beam-interface-tip");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_LT((size_t)tip->firstDof + 1, u.size());
    EXPECT_NEAR(u[tip->firstDof], Px * L * L * L / (48 * E * I) + Px / k2 + Px * b / (E * A), 1e-10);
    EXPECT_NEAR(u[tip->firstDof + 1],
                Py * L / (4 * E * A) + Py / k1 + (Py * b * L / (12 * E * I) + Py * b / k3) * b +
                    Py * b * b * b / (3 * E * I),
                1e-10);
}

// In a staged model the interface joins every stage that holds its members, with the set
// in the current stage's slot; deleting the set leaves no stage naming its curve.
TEST_F(BeamInterfaceWindow, TheInterfaceJoinsTheStagesAndLeavesThemWhenItsSetIsDeleted) {
    struct Kept {
        ~Kept() {
            clearStageTable();
            analysisSettings.staged = 0;
        }
    } kept;
    analysisSettings.staged = 1;
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(createStage());
        first->selected = second->selected = 1;
        includeSelectedCurves(stageTables.currentStage, true);
    }
    ASSERT_EQ(stageTables.stageCount, 2);
    ASSERT_NO_FATAL_FAILURE(makeByClicks());
    for (int16_t k = 0; k < stageTables.stageCount; ++k)
        EXPECT_TRUE(stageHoldsCurve(stageTables.stageTable[k], link)) << "stage " << k;
    ASSERT_NE(link->lineElements[0]->stagePropertySets, nullptr);
    EXPECT_EQ(link->lineElements[0]->stagePropertySets[stageTables.currentStageIndex], set);
    {
        AnsweredMessageBoxes boxes(answerYes);
        press(property, attributeDelete);
    }
    expectJoinedBack();
    for (int16_t k = 0; k < stageTables.stageCount; ++k) {
        const Stage* stage = stageTables.stageTable[k];
        for (int32_t i = 0; i < stage->curveCount; ++i) {
            bool live = false;
            for (int32_t c = 0; c < modelTables.curveCount; ++c) live = live || modelTables.curveTable[c] == stage->curves[i];
            EXPECT_TRUE(live) << "stage " << k << " entry " << i;
        }
    }
}

// Picked line elements take a generated kind's set only when they carry that kind.
TEST_F(JointWindow, LineElementsPickedOneByOneTakeASpecialSetOnlyWhenTheyCarryItsKind) {
    Node* held = node(-1, 1);
    Curve* bar = createLineCurveBetween(held, nodeAt(0, 1));
    appendCurve(bar);
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    PropertySet* truss = newSet(property, "Truss", {"2000", "0.5"});
    Element* element = bar->lineElements[0];
    element->propertySet = truss;
    struct Case {
        const char* family;
        const char* notice;   // null: nothing said
    };
    const Case cases[] = {
        {"Line Interface", "Non-interface elements are selected."},
        {"Slip Bar", "Non-slip-bars are selected."},
        {"Anchor Rod", "Non-anchor elements are selected."},
        {"Joint Interface", nullptr},
    };
    for (const Case& c : cases) {
        PropertySet* set = newSet(property, c.family, {});
        ASSERT_NO_FATAL_FAILURE(pickElement(element, -0.5, 1.0)) << c.family;
        std::vector<std::string> told = assign(property);
        if (c.notice) {
            ASSERT_EQ(told.size(), 1u) << c.family;
            EXPECT_EQ(told[0], c.notice);
        } else {
            EXPECT_TRUE(told.empty()) << c.family;
        }
        EXPECT_EQ(element->propertySet, truss) << c.family;
        EXPECT_NE(element->propertySet, set);
        clearAllSelectionFlags();
    }
    // An anchor element takes another anchor set.
    PropertySet* first = newSet(property, "Anchor Rod", {});
    element->propertySet = first;
    PropertySet* second = newSet(property, "Anchor Rod", {});
    ASSERT_NO_FATAL_FAILURE(pickElement(element, -0.5, 1.0));
    EXPECT_TRUE(assign(property).empty());
    EXPECT_EQ(element->propertySet, second);
}

// Between the two steps the marked bar is drawn green in the view while the node tool
// waits, and a save in between keeps its mark, so the node step still makes the joint.
TEST_F(JointWindow, TheMarkedBarIsDrawnGreenAndKeepsItsMarkThroughASave) {
    Node* held = node(-1, 1);
    Node* strip = nodeAt(0, 1);
    Curve* bar = createLineCurveBetween(held, strip);
    appendCurve(bar);
    ASSERT_NO_FATAL_FAILURE(assignStripMaterial());
    WindowRef property = elementPropertyWindow;
    useTool(toolSelectCurve);
    PropertySet* frame = newSet(property, "Frame", {"2000", "0.5", "0.1"});
    ASSERT_NO_FATAL_FAILURE(pick(bar, -0.5, 1.0));
    press(property, attributeAssign);
    ASSERT_EQ(bar->lineElements[0]->propertySet, frame);
    newSet(property, "Joint Interface", {"400", "300", "50"});
    useTool(toolSelectCurve);
    Picture unmarked = capture("joint-bar-before-marking.png");
    ASSERT_NO_FATAL_FAILURE(pick(bar, -0.5, 1.0));
    EXPECT_TRUE(assign(property).empty());
    ASSERT_EQ(bar->marked, 1);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectNode);
    Picture marked = capture("joint-bar-marked-green.png");
    // The bar, about 200 pixels long, is green now and was not before.
    PixelPoint left = pixelOf(-1.0, 1.0), right = pixelOf(0.0, 1.0);
    EXPECT_LT(unmarked.countOfHue(1), 20);
    EXPECT_GT(marked.countOfHue(1), (right.x - left.x) * 3 / 4);

    std::string folder = testArtifactPath("joint-marks");
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(saveModelToPath((folder + "/marked.mtr").c_str()));
    EXPECT_EQ(bar->marked, 1);
    const int32_t curves = modelTables.curveCount;
    clickAt(0.0, 1.0);
    EXPECT_TRUE(assign(property).empty());
    EXPECT_EQ(modelTables.curveCount, curves + 1) << "the joint curve";
}

// Sets that the picked kind of object cannot take: the joint, anchor, interface and
// layer sets of a plane model are refused on a surface mesh with the surface notice, and
// a plane set on a node goes to the node generator, which makes joints only at nodes of
// marked curves. Nothing is made, no element takes the set.
TEST_F(JointWindow, SetsThatThePickedObjectsCannotTakeAreRefusedAndNothingIsMade) {
    ASSERT_NO_FATAL_FAILURE(assignStripMaterial());
    WindowRef property = elementPropertyWindow;
    PropertySet* strip = currentPropertySet;
    ASSERT_NE(strip, nullptr);
    const struct {
        const char* family;
        int16_t tool;
        double x, y;
        const char* notice;
    } cases[] = {
        {"Joint Interface", toolSelectSurfaceMesh, 0.5, 0.5,
         "This type of element property cannot be assigned to surface meshes."},
        {"Anchor Rod", toolSelectSurfaceMesh, 3.5, 0.5,
         "This type of element property cannot be assigned to surface meshes."},
        {"Surface Interface", toolSelectSurfaceMesh, 0.5, 1.5,
         "This type of element property cannot be assigned to surface meshes."},
        {"Property Layer", toolSelectSurfaceMesh, 3.5, 1.5,
         "This type of element property cannot be assigned to surface meshes."},
        {"Plane / Surface", toolSelectNode, 1.0, 1.0, "Joint cannot be created on nodes not on the selected curves"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        PropertySet* set = newSet(property, c.family, {});
        ASSERT_NE(set, strip);
        const int32_t curves = modelTables.curveCount, nodes = modelTables.nodeCount;
        useTool(c.tool);
        clickAt(c.x, c.y);
        std::vector<std::string> told = assign(property);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], c.notice);
        EXPECT_EQ(modelTables.curveCount, curves);
        EXPECT_EQ(modelTables.nodeCount, nodes);
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
            for (int32_t e = 0; e < modelTables.surfaceMeshTable[s]->elementCount; ++e)
                EXPECT_EQ(modelTables.surfaceMeshTable[s]->elements[e]->propertySet, strip);
        clearAllSelectionFlags();
    }
}

}  // namespace
