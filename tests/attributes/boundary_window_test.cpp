// The boundary-condition window in the running program on two-surfaces.mtr: restraint
// boxes, assignment to curves and nodes in Replace and Add mode, removal of one of two
// curves that meet, the support symbols read back from the view, and a strip given its
// property and supports through the windows solved through the Solve menu.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/element_library.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/windows/boundary_window.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "platform/dialog_item_tips.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/interface_language.h"
#include "platform/menus.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/main_loop.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/views.h"
#include "platform/modeless_dialogs.h"
#include "platform/product_variants.h"
#include "graphics/rendering/stock_pens.h"
#include "model/analysis_kind.h"
#include "platform/memory_blocks.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/frame_window.h"
#include "shell/preferences.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/dialog_layout_check.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"
#include "tests/support/x11_windows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const ColorRef purple = attributePurple;

class BoundaryWindow : public QuietSolvesInFrame {
protected:

    static bool shown(int16_t item) { return isWindowVisible(getDialogItem(boundaryConditionPanel, item)); }
    static void pressAssign() { press(boundaryConditionPanel, attributeAssign); }
    // Support symbols in the view, left among the artifacts.
    static void menuMode3AndScreenshot() {
        choose("Assign", "Mark by Symbol");
        redrawModelView();
        pumpFor(100);
        capture("boundary-local-directions.png");
    }
};

TEST_F(BoundaryWindow, RestraintBoxesCurvesNodesAndAddMode) {
    choose("Assign", "Boundary Condition (Structure)");
    WindowRef window = boundaryConditionPanel;
    ASSERT_NE(window, nullptr);
    char title[64] = "";
    getWindowTitle(window, title, sizeof title);
    EXPECT_STREQ(title, "Boundary");
    EXPECT_EQ(getDialogTemplateNumber(window), 510);
    BoundarySet* b1 = currentBoundarySet;
    ASSERT_NE(b1, nullptr);

    // An unchecked box restrains its DOF with the value 0 and shows the value box.
    restrainOnly(0);
    EXPECT_EQ(b1->dofFree[0], 1);
    EXPECT_FALSE(shown(19));
    ASSERT_TRUE(clickDialogItem(window, 13));
    pumpFor(50);
    EXPECT_EQ(b1->dofFree[0], 0);
    EXPECT_EQ(b1->dofValue[0], 0.0);
    EXPECT_TRUE(shown(19));

    // The left edge: every node of the curve, and no other.
    useTool(toolSelectCurve);
    clickAt(0.0, 0.5);
    pressAssign();
    for (double y : {0.0, 1.0, 2.0}) EXPECT_EQ(nodeAt(0, y)->boundarySet, b1) << y;
    EXPECT_EQ(nodeAt(1, 0)->boundarySet, nullptr);

    // Add mode on a node: x 0.01, then y 0.02 gives one set with both, made once and found after.
    useTool(toolSelectNode);
    ASSERT_TRUE(clickDialogItem(window, attributeNew));
    pumpFor(150);
    BoundarySet* x = currentBoundarySet;
    typeInto(window, 19, "0.01");
    EXPECT_DOUBLE_EQ(x->dofValue[0], 0.01);
    clickAt(3, 1);
    pressAssign();
    ASSERT_TRUE(clickDialogItem(window, attributeNew));
    pumpFor(150);
    BoundarySet* y = currentBoundarySet;
    restrainOnly(2);
    typeInto(window, 20, "0.02");
    ASSERT_TRUE(clickDialogItem(window, 9));
    pumpFor(150);
    int16_t before = attributeSetTables.boundarySetCount;
    clickAt(3, 1);
    pressAssign();
    BoundarySet* both = nodeAt(3, 1)->boundarySet;
    ASSERT_NE(both, nullptr);
    EXPECT_TRUE(both != x && both != y);
    EXPECT_EQ(both->dofFree[0], 0);
    EXPECT_EQ(both->dofFree[1], 0);
    EXPECT_DOUBLE_EQ(both->dofValue[0], 0.01);
    EXPECT_DOUBLE_EQ(both->dofValue[1], 0.02);
    EXPECT_EQ(attributeSetTables.boundarySetCount, before + 1);
    // A second node with x 0.01 finds the merged set.
    selectBoundarySet(indexOfBoundarySet(x));
    clickAt(1, 1);
    ASSERT_TRUE(clickDialogItem(window, 8));
    pumpFor(150);
    pressAssign();
    selectBoundarySet(indexOfBoundarySet(y));
    ASSERT_TRUE(clickDialogItem(window, 9));
    pumpFor(150);
    clickAt(1, 1);
    pressAssign();
    EXPECT_EQ(nodeAt(1, 1)->boundarySet, both);
    EXPECT_EQ(attributeSetTables.boundarySetCount, before + 1);

    // Clearing the left curve keeps the corner it shares with the bottom curve restrained.
    selectBoundarySet(indexOfBoundarySet(b1));
    useTool(toolSelectCurve);
    clickAt(2.5, 0.0);
    pressAssign();
    clickAt(0.0, 0.5);
    choose("Assign", "Clear");
    EXPECT_EQ(nodeAt(0, 1)->boundarySet, nullptr);
    EXPECT_EQ(nodeAt(0, 2)->boundarySet, nullptr);
    EXPECT_EQ(nodeAt(0, 0)->boundarySet, b1);
    choose("Edit", "Undo");
    EXPECT_EQ(nodeAt(0, 2)->boundarySet, b1);
}

// A local set held along the left curve takes that curve as its tangent; given to the
// bottom curve as well it is copied with the bottom curve as tangent, and the copy becomes
// current. Edit > Undo takes the copy out again and leaves a live set current. A name
// longer than the field is cut to 63 characters.
TEST_F(BoundaryWindow, AnUndoThatDropsTheCurrentSetLeavesALiveOneCurrent) {
    choose("Assign", "Boundary Condition (Structure)");
    WindowRef window = boundaryConditionPanel;
    ASSERT_NE(window, nullptr);
    press(window, 10);
    BoundarySet* along = currentBoundarySet;
    ASSERT_EQ(along->localDirections, 1);
    restrainOnly(2);
    useTool(toolSelectCurve);
    clickAt(0.0, 0.5);
    pressAssign();
    ASSERT_EQ(nodeAt(0, 1)->boundarySet, along);
    const int16_t before = attributeSetTables.boundarySetCount;
    clickAt(2.5, 0.0);
    pressAssign();
    BoundarySet* copy = currentBoundarySet;
    ASSERT_EQ(attributeSetTables.boundarySetCount, before + 1);
    ASSERT_NE(copy, along);
    EXPECT_EQ(nodeAt(2, 0)->boundarySet, copy);
    choose("Edit", "Undo");
    EXPECT_EQ(attributeSetTables.boundarySetCount, before);
    EXPECT_EQ(nodeAt(2, 0)->boundarySet, nullptr);
    EXPECT_EQ(nodeAt(0, 1)->boundarySet, along);
    ASSERT_GE(indexOfBoundarySet(currentBoundarySet), 0) << "the current set is one of the table";
    char shown[dialogTextCapacity] = "";
    getDialogItemText(window, 5, shown);
    EXPECT_STREQ(shown, currentBoundarySet->name);

    const std::string longName(100, 'n');
    typeInto(window, 5, longName.c_str());
    EXPECT_EQ(std::string(currentBoundarySet->name), longName.substr(0, 63));
    leaveCurrentCommand(commandNone);
}

TEST_F(BoundaryWindow, SupportSymbolsMarksAndSizes) {
    choose("Assign", "Boundary Condition (Structure)");
    WindowRef window = boundaryConditionPanel;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(markingMode, 3);
    // The bottom edge fixed in y only: a roller under every bottom node, corners included.
    restrainOnly(2);
    useTool(toolSelectCurve);
    clickAt(2.5, 0.0);
    pressAssign();
    redrawModelView();
    pumpFor(100);
    Picture p = capture("boundary-rollers.png");
    for (double x : {0.0, 1.0, 2.0, 3.0, 4.0}) {
        SCOPED_TRACE(x);
        PixelPoint n = pixelOf(x, 0.0);
        EXPECT_TRUE(p.near(n.x + 4, n.y + 4, 1, purple));   // right of the circle centred 4 below
        EXPECT_TRUE(p.near(n.x - 4, n.y + 4, 1, purple));
        EXPECT_TRUE(p.near(n.x, n.y + 8, 0, purple));        // the base line 8 below
        EXPECT_FALSE(p.near(n.x, n.y - 6, 1, purple));
    }

    // A node of the bottom edge fixed in x and y: a pin with its apex on the node, base below;
    // reversed, above.
    ASSERT_TRUE(clickDialogItem(window, attributeNew));
    pumpFor(150);
    restrainOnly(3);
    useTool(toolSelectNode);
    clickAt(2.0, 0.0);
    pressAssign();
    PixelPoint n = pixelOf(2.0, 0.0);
    p = Picture::of(ViewCanvas.dc);
    EXPECT_TRUE(p.near(n.x, n.y + 8, 0, purple));
    EXPECT_TRUE(p.near(n.x + 4, n.y + 8, 0, purple));
    EXPECT_FALSE(p.near(n.x, n.y - 8, 1, purple));
    // The right click on the node opens the popup; its one item turns the pin over.
    dragInView({n}, simulatedRight);
    pumpUntil([] { return getShownPopupMenu() != nullptr; }, 5000);
    MenuRef popup = getShownPopupMenu();
    ASSERT_NE(popup, nullptr);
    saveScreenshot(mainFrameWindow, "boundary-reverse-popup");
    ASSERT_TRUE(clickMenuItem(popup, "Reverse symbol direction"));
    pumpFor(150);
    p = capture("boundary-pin-reversed.png");
    EXPECT_TRUE(p.near(n.x, n.y - 8, 0, purple));
    // The rollers of the other set are pink.
    PixelPoint m = pixelOf(1.0, 0.0);
    EXPECT_TRUE(p.near(m.x, m.y + 8, 0, stockPenColor(penPink1)));

    // Mode 1: a line of +-6 pixels along each restrained translation.
    choose("Assign", "Mark by Constrained DOF");
    EXPECT_EQ(markingMode, 1);
    p = Picture::of(ViewCanvas.dc);
    EXPECT_TRUE(p.near(n.x + 6, n.y, 0, purple));
    EXPECT_TRUE(p.near(n.x, n.y - 6, 0, purple));
    // Mode 2: the set number beside the node.
    choose("Assign", "Mark by Number");
    EXPECT_EQ(markingMode, 2);
    capture("boundary-numbers.png");
    choose("Assign", "Mark by Symbol");

    choose("Assign", "Enlarge");
    EXPECT_EQ(std::vector<int16_t>(symbolSizes, symbolSizes + 3), (std::vector<int16_t>{5, 10, 15}));
    EXPECT_EQ(markLength, 9);
    choose("Assign", "Reduce");
    choose("Assign", "Reduce");
    EXPECT_EQ(std::vector<int16_t>(symbolSizes, symbolSizes + 3), (std::vector<int16_t>{3, 6, 9}));
    EXPECT_EQ(markLength, 6);
    choose("Assign", "Enlarge");

    // A spring constant of 5 in y on a bottom node: a zigzag of L points hangs below it
    // where the roller stood, with no roller base line.
    ASSERT_TRUE(clickDialogItem(window, attributeNew));
    pumpFor(150);
    restrainOnly(0);
    press(window, 25);
    EXPECT_EQ(currentBoundarySet->inputMode, 1);
    ASSERT_TRUE(shown(20));
    typeInto(window, 20, "5");
    // Under load the typed keys may still be on their way.
    ASSERT_TRUE(pumpUntil([] { return currentBoundarySet->dofValue[1] == 5.0; }, 3000));
    // Replace, not Add: the spring set takes the node's roller set's place.
    useTool(toolSelectNode);
    clickAt(3.0, 0.0);
    press(window, 8);
    ASSERT_EQ(addModeSwitch, 0);
    pressAssign();
    ASSERT_EQ(nodeAt(3.0, 0.0)->boundarySet, currentBoundarySet);
    PixelPoint s = pixelOf(3.0, 0.0);
    p = capture("boundary-spring.png");
    int32_t last = 2 * (std::min<int32_t>(markLength, 24) - 1);
    EXPECT_TRUE(p.near(s.x + 4, s.y + 3, 0, purple));
    EXPECT_TRUE(p.near(s.x - 4, s.y + 5, 0, purple));
    EXPECT_TRUE(p.near(s.x, s.y + last, 1, purple));
    EXPECT_FALSE(p.near(s.x + symbolSizes[0] + 1, s.y + 2 * symbolSizes[0], 0, purple));
}

// A 4 x 2 strip of eight elements, E 1000, nu 0.25, thickness 1, pulled by the traction
// p = 10 on its right edge, held in x along the left edge and in y at the bottom-left
// node: every element carries sigma_x = p and the right edge moves pL/E.
TEST_F(BoundaryWindow, AStripDefinedThroughTheWindowsSolves) {
    ASSERT_NO_FATAL_FAILURE(assignStripMaterial());
    PropertySet* set = currentPropertySet;
    ASSERT_NE(set, nullptr);
    EXPECT_DOUBLE_EQ(set->parameters.thickness[0], 1.0);

    choose("Assign", "Boundary Condition (Structure)");
    ASSERT_NE(boundaryConditionPanel, nullptr);
    restrainOnly(1);
    useTool(toolSelectCurve);
    clickAt(0.0, 0.5);
    pressAssign();
    ASSERT_TRUE(clickDialogItem(boundaryConditionPanel, attributeNew));
    pumpFor(150);
    restrainOnly(2);
    useTool(toolSelectNode);
    ASSERT_TRUE(clickDialogItem(boundaryConditionPanel, 9));
    pumpFor(150);
    clickAt(0.0, 0.0);
    pressAssign();
    BoundarySet* corner = nodeAt(0, 0)->boundarySet;
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->dofFree[0] + corner->dofFree[1], 0);
    leaveCurrentCommand(commandNone);

    // The traction is built in the tables.
    const double p = 10.0, length = 4.0, modulus = 1000.0;
    ASSERT_NO_FATAL_FAILURE(pullRightEdge(p, modelTables.curveCount));

    std::vector<double> displacements = solveSavedModelFromMenu("strip-through-windows");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    int32_t count = 0;
    for (double y : {0.0, 1.0, 2.0}) {
        Node* end = nodeAt(4, y);
        ASSERT_LT((size_t)end->firstDof, displacements.size());
        EXPECT_NEAR(displacements[end->firstDof], p * length / modulus, 1e-10 * p * length / modulus) << y;
    }
    ASSERT_TRUE(loadResultComponent(resultStresses, 0, 1, evaluateStoredComponent, &count));
    ASSERT_GT(count, 0);
    for (int32_t i = 0; i < count; ++i) EXPECT_NEAR(getResultValue(i), p, 1e-10 * p);
}

// Local directions: the left edge held across its own line (the second local DOF) and the
// corner, shared by two curves, held after the tangent step picks the bottom curve; the
// strip pulled along x then stretches by pL/E and narrows by nu p y / E, as the strip held
// in the global axes does. A set given to nodes off its tangent is not turned local.
TEST_F(BoundaryWindow, LocalDirectionsFollowTheTangentCurveAndReachTheRun) {
    ASSERT_NO_FATAL_FAILURE(assignStripMaterial());

    choose("Assign", "Boundary Condition (Structure)");
    WindowRef window = boundaryConditionPanel;
    ASSERT_NE(window, nullptr);
    press(window, 10);
    ASSERT_EQ(currentBoundarySet->localDirections, 1);
    char label[dialogTextCapacity] = "";
    ASSERT_TRUE(getDialogItemText(window, 42, label));
    EXPECT_STREQ(label, "\u0394\u22a5");
    EXPECT_FALSE(isWindowEnabled(getDialogItem(window, 9)));
    restrainOnly(2);
    useTool(toolSelectCurve);
    clickAt(0.0, 0.5);
    pressAssign();
    BoundarySet* across = nodeAt(0, 1)->boundarySet;
    ASSERT_NE(across, nullptr);
    EXPECT_EQ(across->localDirections, 1);
    ASSERT_NE(across->tangentCurve, nullptr);
    EXPECT_EQ(nodeAt(0, 2)->boundarySet, across);

    // The corner lies on the left and the bottom curve: the tangent step asks for one.
    press(window, attributeNew);
    restrainOnly(3);
    useTool(toolSelectNode);
    clickAt(0.0, 0.0);
    pressAssign();
    ASSERT_EQ(tangentStepState, 1);
    EXPECT_TRUE(shown(31));
    EXPECT_TRUE(shown(30));
    EXPECT_FALSE(shown(8));
    EXPECT_FALSE(isWindowEnabled(getDialogItem(window, attributeAssign)));
    EXPECT_FALSE(isWindowEnabled(getDialogItem(window, 30)));
    {
        // The corner waiting for its tangent stands out in a wide purple square.
        PixelPoint c = pixelOf(0.0, 0.0);
        Picture waiting = capture("boundary-tangent-step.png");
        EXPECT_TRUE(waiting.near(c.x + 6, c.y, 1, purple));
        EXPECT_TRUE(waiting.near(c.x, c.y - 6, 1, purple));
    }
    clickAt(1.0, 0.0);
    ASSERT_EQ(tangentStepState, 2);
    EXPECT_TRUE(isWindowEnabled(getDialogItem(window, 30)));
    press(window, 30);
    EXPECT_EQ(tangentStepState, 0);
    EXPECT_TRUE(shown(8));
    BoundarySet* corner = nodeAt(0, 0)->boundarySet;
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->localDirections, 1);
    ASSERT_NE(corner->tangentCurve, nullptr);
    EXPECT_NE(corner->tangentCurve, across->tangentCurve);
    EXPECT_EQ(corner->tangentCurve->nodes[0]->coordinates[1], 0.0);
    EXPECT_EQ(corner->tangentCurve->nodes[corner->tangentCurve->nodeCount - 1]->coordinates[1], 0.0);
    EXPECT_EQ(corner->dofFree[0] + corner->dofFree[1], 0);
    menuMode3AndScreenshot();
    leaveCurrentCommand(commandNone);

    const double p = 10.0, length = 4.0, modulus = 1000.0, poisson = 0.25;
    ASSERT_NO_FATAL_FAILURE(pullRightEdge(p, modelTables.curveCount));
    std::vector<double> displacements = solveSavedModelFromMenu("strip-in-local-directions");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (double y : {0.0, 1.0, 2.0}) {
        Node* end = nodeAt(4, y);
        ASSERT_LT((size_t)end->firstDof + 1, displacements.size());
        EXPECT_NEAR(displacements[end->firstDof], p * length / modulus, 1e-10 * p * length / modulus) << y;
        EXPECT_NEAR(displacements[end->firstDof + 1], -poisson * p * y / modulus, 1e-10 * p * length / modulus) << y;
    }

    // A global set on the right corner cannot be turned local: its node lies on no tangent.
    choose("Assign", "Boundary Condition (Structure)");
    window = boundaryConditionPanel;
    ASSERT_NE(window, nullptr);
    press(window, attributeNew);
    if (currentBoundarySet->localDirections) press(window, 10);
    ASSERT_EQ(currentBoundarySet->localDirections, 0);
    restrainOnly(1);
    useTool(toolSelectNode);
    clickAt(4.0, 2.0);
    pressAssign();
    {
        AnsweredMessageBoxes boxes(answerOk);
        press(window, 10);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Assigned boundary condition cannot be converted into local direction mode.");
    }
    EXPECT_EQ(currentBoundarySet->localDirections, 0);
    leaveCurrentCommand(commandNone);
}

// Solve with the right surface still without a property: the run is refused and the
// unassigned elements are outlined in pink in the view.
TEST_F(BoundaryWindow, UnassignedElementsAreOutlinedBeforeSolve) {
    choose("Assign", "Element Property (Structure)");
    ASSERT_NE(elementPropertyWindow, nullptr);
    typeInto(elementPropertyWindow, 31, "1000");
    clickAt(0.5, 0.5);
    ASSERT_TRUE(clickDialogItem(elementPropertyWindow, attributeAssign));
    pumpFor(150);
    // Solve waits for supports as well: the left edge is held.
    choose("Assign", "Boundary Condition (Structure)");
    ASSERT_NE(boundaryConditionPanel, nullptr);
    restrainOnly(3);
    useTool(toolSelectCurve);
    clickAt(0.0, 0.5);
    pressAssign();
    leaveCurrentCommand(commandNone);
    std::string folder = testArtifactPath("unassigned-before-solve");
    std::filesystem::create_directories(folder);
    snprintf(modelFileName, sizeof modelFileName, "%s", "half.mtr");
    ASSERT_TRUE(saveModelToPath((folder + "/half.mtr").c_str()));
    modelFileState.modelModifiedFlag = 0;
    redrawModelView();
    pumpFor(100);
    PixelPoint left = pixelOf(0.5, 0.0), right = pixelOf(3.5, 0.0);
    ColorRef pink = stockPenColor(penPink1);
    acceptRunOptionsAsTheyOpen(true);
    {
        AnsweredMessageBoxes boxes(answerOk);
        choose("Solve", "Solve");
        for (int turn = 0; turn < 40 && boxes.boxes().empty(); ++turn) pumpOneMessage();
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes().front().text, "The highlighted elements are not assigned!");
    }
    acceptRunOptionsAsTheyOpen(false);
    Picture p = capture("unassigned-outlined.png");
    EXPECT_TRUE(p.near(right.x, right.y, 1, pink));
    EXPECT_FALSE(p.near(left.x, left.y, 1, pink));
}


// The pointer over an object shows, on the window only, the marks the current set would
// give its nodes; Add mode merges them with a node's own set; off the object they go.
TEST_F(BoundaryWindow, TheObjectUnderThePointerPreviewsTheAssignment) {
    choose("Assign", "Boundary Condition (Structure)");
    WindowRef window = boundaryConditionPanel;
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(markingMode, 3);
    restrainOnly(2);
    useTool(toolSelectCurve);
    const PixelPoint empty{4, 4};
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, empty.x, empty.y));
    pumpFor(60);
    const Picture image = Picture::of(ViewCanvas.dc);

    // Over the bottom edge: a roller under each of its nodes, on the window, not in the image.
    PixelPoint edge = pixelOf(2.5, 0.0);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, edge.x, edge.y));
    ASSERT_TRUE(pumpProgramUntil([] { return boundaryPreviewObject() != nullptr; }, 3000));
    Picture shown = windowPicture(currentViewWindow);
    saveScreenshot(mainFrameWindow, "boundary-preview-rollers");
    for (double x : {0.0, 1.0, 2.0, 3.0, 4.0}) {
        SCOPED_TRACE(x);
        PixelPoint n = pixelOf(x, 0.0);
        EXPECT_TRUE(shown.near(n.x + 4, n.y + 4, 1, purple));
        EXPECT_TRUE(shown.near(n.x, n.y + 8, 0, purple));
        EXPECT_FALSE(image.near(n.x, n.y + 8, 1, purple));
    }
    EXPECT_EQ(nodeAt(1.0, 0.0)->boundarySet, nullptr);
    // Off every object the window shows the image again.
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, empty.x, empty.y));
    ASSERT_TRUE(pumpProgramUntil([] { return boundaryPreviewObject() == nullptr; }, 3000));
    PixelPoint n = pixelOf(2.0, 0.0);
    EXPECT_FALSE(windowPicture(currentViewWindow).near(n.x, n.y + 8, 1, purple));

    // The edge carries the roller set; a new set holds x only. Over a bottom node in Replace
    // mode the preview is the new set's alone; in Add mode the node's y joins it: a pin,
    // whose two sides pass 2 pixels left and right of the node 4 below it, where a roller
    // to one side reaches one of them at most and one below neither.
    clickAt(2.5, 0.0);
    pressAssign();
    ASSERT_TRUE(clickDialogItem(window, attributeNew));
    pumpFor(150);
    restrainOnly(1);
    useTool(toolSelectNode);
    struct Case {
        int16_t modeButton;
        bool pin;
    };
    for (const Case& c : {Case{8, false}, Case{9, true}}) {
        SCOPED_TRACE(c.modeButton);
        press(window, c.modeButton);
        ASSERT_TRUE(simulateMouseMove(currentViewWindow, empty.x, empty.y));
        ASSERT_TRUE(pumpProgramUntil([] { return boundaryPreviewObject() == nullptr; }, 3000));
        n = pixelOf(2.0, 0.0);
        ASSERT_TRUE(simulateMouseMove(currentViewWindow, n.x, n.y));
        ASSERT_TRUE(pumpProgramUntil([] { return boundaryPreviewObject() != nullptr; }, 3000));
        EXPECT_EQ(boundaryPreviewObject(), nodeAt(2.0, 0.0));
        shown = windowPicture(currentViewWindow);
        EXPECT_EQ(shown.at(n.x + 2, n.y + 4) == purple && shown.at(n.x - 2, n.y + 4) == purple, c.pin);
        EXPECT_FALSE(Picture::of(ViewCanvas.dc).near(n.x + 2, n.y + 4, 0, purple));
    }
    // A paint of the view draws the preview again over the image it presents.
    invalidateWindow(currentViewWindow, true);
    updateWindow(currentViewWindow);
    pumpFor(60);
    shown = windowPicture(currentViewWindow);
    EXPECT_TRUE(shown.at(n.x + 2, n.y + 4) == purple && shown.at(n.x - 2, n.y + 4) == purple);
    EXPECT_EQ(boundaryPreviewObject(), nodeAt(2.0, 0.0));
    saveScreenshot(mainFrameWindow, "boundary-preview-add-pin");
    EXPECT_NE(nodeAt(2.0, 0.0)->boundarySet, currentBoundarySet);
}

// The preview over a surface mesh and over an element: marks at every node of the object
// under the pointer, on the window only, none at the nodes of the other surface.
TEST_F(BoundaryWindow, TheSurfaceOrElementUnderThePointerPreviewsItsNodes) {
    choose("Assign", "Boundary Condition (Structure)");
    ASSERT_NE(boundaryConditionPanel, nullptr);
    ASSERT_EQ(markingMode, 3);
    restrainOnly(3);
    const PixelPoint empty{4, 4};
    struct Case {
        int16_t tool;
        double x, y;                                   // the point hovered
        std::vector<std::pair<double, double>> marked;  // nodes with a preview mark
        std::vector<std::pair<double, double>> unmarked;
    } cases[] = {
        {toolSelectSurfaceMesh, 0.5, 0.5, {{0, 0}, {1, 0}, {2, 0}, {0, 2}, {1, 2}, {2, 2}}, {{4, 0}, {4, 2}, {3, 2}}},
        {toolSelectSurfaceElement, 3.5, 1.5, {{3, 1}, {4, 1}, {3, 2}, {4, 2}}, {{0, 0}, {1, 1}, {2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        useTool(c.tool);
        ASSERT_TRUE(simulateMouseMove(currentViewWindow, empty.x, empty.y));
        ASSERT_TRUE(pumpProgramUntil([] { return boundaryPreviewObject() == nullptr; }, 3000));
        PixelPoint at = pixelOf(c.x, c.y);
        ASSERT_TRUE(simulateMouseMove(currentViewWindow, at.x, at.y));
        ASSERT_TRUE(pumpProgramUntil([] { return boundaryPreviewObject() != nullptr; }, 3000));
        EXPECT_EQ(boundaryPreviewTool(), c.tool);
        Picture shown = windowPicture(currentViewWindow);
        Picture image = Picture::of(ViewCanvas.dc);
        for (auto [x, y] : c.marked) {
            PixelPoint n = pixelOf(x, y);
            EXPECT_TRUE(shown.near(n.x, n.y, 9, purple)) << x << " " << y;
            EXPECT_FALSE(image.near(n.x, n.y, 9, purple)) << x << " " << y;
        }
        for (auto [x, y] : c.unmarked) {
            PixelPoint n = pixelOf(x, y);
            EXPECT_FALSE(shown.near(n.x, n.y, 9, purple)) << x << " " << y;
        }
        saveScreenshot(mainFrameWindow, c.tool == toolSelectSurfaceMesh ? "boundary-preview-surface"
                                                                       : "boundary-preview-element");
    }
    EXPECT_EQ(nodeAt(0, 0)->boundarySet, nullptr);
}

// A double click gives a bare node the current set; on a node that has one it only makes
// that set current and turns bucket mode on.
TEST_F(BoundaryWindow, ADoubleClickAssignsOrPicksUpTheSet) {
    choose("Assign", "Boundary Condition (Structure)");
    WindowRef window = boundaryConditionPanel;
    ASSERT_NE(window, nullptr);
    AnsweredMessageBoxes boxes(answerOk);
    BoundarySet* first = currentBoundarySet;
    useTool(toolSelectNode);
    auto doubleClickAt = [](double x, double y) {
        PixelPoint at = pixelOf(x, y);
        doubleClickInView(at.x, at.y);
        pumpFor(200);
    };
    doubleClickAt(3, 1);
    EXPECT_EQ(nodeAt(3, 1)->boundarySet, first);
    EXPECT_EQ(nodeAt(3, 1)->selected, 0);
    EXPECT_EQ(bucketMode, 0);

    press(window, attributeNew);
    BoundarySet* second = currentBoundarySet;
    ASSERT_NE(second, first);
    doubleClickAt(3, 1);
    EXPECT_EQ(nodeAt(3, 1)->boundarySet, first);
    EXPECT_EQ(currentBoundarySet, first);
    EXPECT_EQ(bucketMode, 1);
    EXPECT_EQ(nodeAt(3, 1)->selected, 0);
    leaveCurrentCommand(commandNone);
}

// The tips of the value boxes follow the input mode and the restraint of each row.
TEST_F(BoundaryWindow, TheValueTipsNameWhatEachBoxTakes) {
    choose("Assign", "Boundary Condition (Structure)");
    WindowRef window = boundaryConditionPanel;
    ASSERT_NE(window, nullptr);
    restrainOnly(1);
    auto tip = [window](int16_t item) {
        char text[160] = "?";
        EXPECT_TRUE(getDialogItemTip(window, item, text, sizeof text)) << item;
        return std::string(text);
    };
    EXPECT_EQ(tip(25), "Click to change the input mode");
    EXPECT_EQ(tip(26), "Click to change the input mode");
    // No value yet: the caption steps prescribed, spring, mixed and back.
    struct Case {
        const char* caption;
        const char* x;   // restrained row
        const char* y;   // free row
    };
    for (const Case& c : {Case{"Prescribed", "Prescribed displacement in X", ""},
                          Case{"Spring", "", "Spring constant in Y"},
                          Case{"Mixed", "Prescribed displacement in X", "Spring constant in Y"},
                          Case{"Prescribed", "Prescribed displacement in X", ""}}) {
        char caption[32] = "";
        getDialogItemText(window, 25, caption);
        ASSERT_STREQ(caption, c.caption);
        EXPECT_EQ(tip(19), c.x) << c.caption;
        EXPECT_EQ(tip(20), c.y) << c.caption;
        press(window, 25);
    }
    // Spring options only in a spring mode, the directional one only in a nonlinear static run.
    struct Nonlinear {
        uint8_t kept = analysisSettings.materialNonlinear;
        ~Nonlinear() { analysisSettings.materialNonlinear = kept; }
    } nonlinear;
    auto enabled = [window](int16_t item) { return isWindowEnabled(getDialogItem(window, item)); };
    EXPECT_TRUE(enabled(27));
    EXPECT_FALSE(enabled(11));
    analysisSettings.materialNonlinear = 1;
    refreshBoundaryConditionWindow();
    EXPECT_TRUE(enabled(11));
    press(window, 27);
    EXPECT_EQ(currentBoundarySet->springPerUnitArea, 1);
    // Back to prescribed: restraining y gives its box a tip, and the spring boxes go grey.
    ASSERT_EQ(currentBoundarySet->inputMode, 1);
    press(window, 25);
    press(window, 25);
    press(window, 14);
    pumpFor(300);
    EXPECT_EQ(tip(20), "Prescribed displacement in Y");
    EXPECT_FALSE(enabled(11));
    EXPECT_FALSE(enabled(27));
    EXPECT_FALSE(checked(27));
    leaveCurrentCommand(commandNone);

    // Three rows: the frame's third is the rotation about Z, the plate's rows Z and the
    // two rotations, the solid's the three displacements.
    struct Kept {
        int16_t kind = analysisSettings.activeAnalysisKind;
        int16_t dofs = analysisSetup.dofLayout.dofPerNode;
        ~Kept() {
            analysisSettings.activeAnalysisKind = kind;
            analysisSetup.dofLayout.dofPerNode = dofs;
        }
    } kept;
    analysisSetup.dofLayout.dofPerNode = 3;
    struct Rows {
        int16_t kind;
        uint16_t number;
        const char* tips[3];
    };
    for (const Rows& r : {Rows{8, 511, {"Prescribed displacement in X", "Prescribed displacement in Y", "Prescribed rotation in Z"}},
                          Rows{3, 512, {"Prescribed displacement in Z", "Prescribed rotation in X", "Prescribed rotation in Y"}},
                          Rows{5, 514, {"Prescribed displacement in X", "Prescribed displacement in Y",
                                        "Prescribed displacement in Z"}}}) {
        analysisSettings.activeAnalysisKind = r.kind;
        choose("Assign", "Boundary Condition (Structure)");
        WindowRef rows = boundaryConditionPanel;
        ASSERT_NE(rows, nullptr) << r.kind;
        ASSERT_EQ(getDialogTemplateNumber(rows), r.number);
        for (int16_t i = 0; i < 3; ++i) {
            if (!checked((int16_t)(13 + i))) press(rows, (int16_t)(13 + i));
            char text[160] = "";
            getDialogItemTip(rows, (int16_t)(19 + i), text, sizeof text);
            EXPECT_STREQ(text, r.tips[i]) << r.kind << " row " << i;
        }
        leaveCurrentCommand(commandNone);
    }
}

// Each value box's tip shows the picture of what the box takes: a prescribed translation
// or rotation on a restrained row, a spring or rotational spring on a free one (the
// per-area pictures with "Spring constant per unit area"), none where the box takes
// nothing. The tip window draws the picture before the text. Interface languages 2 and 3
// have no texts of their own and read the English ones.
TEST_F(BoundaryWindow, EachValueTipShowsThePictureOfWhatItsBoxTakes) {
    struct Kept {
        int16_t kind = analysisSettings.activeAnalysisKind;
        int16_t dofs = analysisSetup.dofLayout.dofPerNode;
        int16_t language = interfaceLanguage;
        ~Kept() {
            analysisSettings.activeAnalysisKind = kind;
            analysisSetup.dofLayout.dofPerNode = dofs;
            interfaceLanguage = language;
        }
    } kept;
    // The ink of a tip drawn as its window draws it: the pixels of the pictures' blue.
    auto inkOf = [](int16_t item, const char* name) {
        std::vector<int32_t> ink;
        BitmapRef drawn = renderDialogItemTip(boundaryConditionPanel, item);
        if (!drawn) return ink;
        int32_t width = getBitmapWidth(drawn), height = getBitmapHeight(drawn), stride = getBitmapStride(drawn);
        std::vector<uint8_t> pixels((size_t)stride * height);
        readBitmapPixels(drawn, pixels.data(), (int32_t)pixels.size());
        std::vector<uint8_t> rgb((size_t)width * height * 3);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* px = &pixels[(size_t)y * stride + (size_t)x * 4];
                uint8_t* out = &rgb[((size_t)y * width + x) * 3];
                out[0] = px[2], out[1] = px[1], out[2] = px[0];
                if (px[2] == 0 && px[1] == 0 && px[0] == boundaryTipInkBlue) ink.push_back(y * width + x);
            }
        saveRgbImageAsPng(rgb.data(), width, height, testArtifactPath((std::string(name) + ".png").c_str()).c_str());
        deleteGdiObject(drawn);
        return ink;
    };
    auto tip = [](int16_t item) {
        char text[160] = "";
        getDialogItemTip(boundaryConditionPanel, item, text, sizeof text);
        return std::string(text);
    };
    struct Row {
        int16_t picture;
        const char* text;
    };
    auto expectRows = [&](std::initializer_list<Row> rows, const char* what) {
        int16_t i = 0;
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << what << " row " << i);
            EXPECT_EQ(boundaryTipPictureOfRow(i), r.picture);
            EXPECT_EQ(tip((int16_t)(19 + i)), r.text);
            EXPECT_EQ(dialogItemTipHasPicture(boundaryConditionPanel, 19 + i), r.picture != boundaryTipNone);
            ++i;
        }
    };

    choose("Assign", "Boundary Condition (Structure)");
    ASSERT_NE(boundaryConditionPanel, nullptr);
    restrainOnly(1);
    expectRows({{boundaryTipTranslation, "Prescribed displacement in X"}, {boundaryTipNone, ""}}, "prescribed");
    std::vector<int32_t> translation = inkOf(19, "boundary-tip-translation");
    EXPECT_GE(translation.size(), 20u) << "the picture is drawn in the tip";
    press(boundaryConditionPanel, 25);
    expectRows({{boundaryTipNone, ""}, {boundaryTipSpring, "Spring constant in Y"}}, "spring");
    std::vector<int32_t> spring = inkOf(20, "boundary-tip-spring");
    EXPECT_GE(spring.size(), 20u);
    EXPECT_NE(spring, translation);
    press(boundaryConditionPanel, 27);
    ASSERT_EQ(currentBoundarySet->springPerUnitArea, 1);
    expectRows({{boundaryTipNone, ""}, {boundaryTipSpringPerArea, "Spring constant in Y"}}, "per area");
    std::vector<int32_t> perArea = inkOf(20, "boundary-tip-spring-per-area");
    EXPECT_GT(perArea.size(), spring.size()) << "the area strip under the spring";
    press(boundaryConditionPanel, 25);
    expectRows({{boundaryTipTranslation, "Prescribed displacement in X"},
                {boundaryTipSpringPerArea, "Spring constant in Y"}},
               "mixed");
    for (int16_t language : {2, 3}) {
        SCOPED_TRACE(language);
        interfaceLanguage = language;
        refreshBoundaryConditionWindow();
        EXPECT_EQ(tip(25), "Click to change the input mode");
        expectRows({{boundaryTipTranslation, "Prescribed displacement in X"},
                    {boundaryTipSpringPerArea, "Spring constant in Y"}},
                   "language");
    }
    interfaceLanguage = kept.language;
    leaveCurrentCommand(commandNone);

    // The 2-D frame's third row is the rotation about Z: a turning arrow restrained, a
    // rotational spring free, with its strip per unit area.
    analysisSettings.activeAnalysisKind = 8;
    analysisSetup.dofLayout.dofPerNode = 3;
    choose("Assign", "Boundary Condition (Structure)");
    ASSERT_NE(boundaryConditionPanel, nullptr);
    ASSERT_EQ(getDialogTemplateNumber(boundaryConditionPanel), 511);
    if (!checked(15)) press(boundaryConditionPanel, 15);
    EXPECT_EQ(boundaryTipPictureOfRow(2), boundaryTipRotation);
    EXPECT_EQ(tip(21), "Prescribed rotation in Z");
    std::vector<int32_t> rotation = inkOf(21, "boundary-tip-rotation");
    EXPECT_GE(rotation.size(), 20u);
    press(boundaryConditionPanel, 15);
    for (int turn = 0; turn < 3 && currentBoundarySet->inputMode != 1; ++turn) press(boundaryConditionPanel, 25);
    ASSERT_EQ(currentBoundarySet->inputMode, 1);
    if (currentBoundarySet->springPerUnitArea) press(boundaryConditionPanel, 27);
    EXPECT_EQ(boundaryTipPictureOfRow(2), boundaryTipRotationalSpring);
    EXPECT_EQ(tip(21), "Spring moment about Z");
    std::vector<int32_t> turning = inkOf(21, "boundary-tip-rotational-spring");
    EXPECT_GE(turning.size(), 20u);
    EXPECT_NE(turning, rotation);
    press(boundaryConditionPanel, 27);
    EXPECT_EQ(boundaryTipPictureOfRow(2), boundaryTipRotationalSpringPerArea);
    EXPECT_GT(inkOf(21, "boundary-tip-rotational-spring-per-area").size(), turning.size());
    leaveCurrentCommand(commandNone);
}

// A hovered value box shows its tip with the corner 25 px below the box's top-left corner,
// a mode caption 50 px left of and 20 px below its own, wherever on the control the pointer
// rests, and a tip that would leave the screen is pushed back onto it.
TEST_F(BoundaryWindow, TheTipsShowAtTheirAnchorsNotByThePointer) {
    choose("Assign", "Boundary Condition (Structure)");
    WindowRef window = boundaryConditionPanel;
    ASSERT_NE(window, nullptr);
    restrainOnly(1);
    // Dragged clear of the screen's edges, so that no tip has to be pushed back onto it.
    // The window system places a moved window when it gets to it: wait until it stands.
    static WindowRef moved;
    static int32_t wantedLeft;
    moved = window;
    auto placeAt = [](int32_t left) {
        wantedLeft = left;
        setWindowPosition(moved, left, 200);
        return pumpUntil([] {
            PixelRect r{};
            getWindowRect(moved, &r);
            return r.left == wantedLeft && r.top == 200;
        }, 3000);
    };
    ASSERT_TRUE(placeAt(300));
    pumpFor(50);
    ASSERT_TRUE(activateWindowForInput(window));
    auto hover = [](WindowRef control, int32_t x, int32_t y) {
        // Tips show only in the active window, and other programs on a shared display can
        // take the focus meanwhile: the hover is tried again with the panel made active.
        for (int attempt = 0; attempt < 3; ++attempt) {
            activateWindowForInput(moved);
            // Qt takes the old tip down after a short delay; the new one must not be taken for it.
            updateToolTipForWindow(control, -1);
            if (!pumpUntil([] { return !isToolTipShown(); }, 2000)) continue;
            simulateMouseMove(control, x - 1, y);
            simulateMouseMove(control, x, y);
            if (pumpUntil([] { return isToolTipShown(); }, 3000)) return true;
        }
        return false;
    };
    struct Case {
        int16_t item;
        int32_t dx, dy;     // anchor from the control's top-left corner
        int32_t px, py;     // pointer from the same corner
        const char* shot;
    };
    for (const Case& c : {Case{19, 0, 25, 6, 4, "boundary-tip-anchor-box"},
                          Case{19, 0, 25, 60, 9, "boundary-tip-anchor-box-right"},
                          Case{25, -50, 20, 30, 5, "boundary-tip-anchor-caption"}}) {
        WindowRef control = getDialogItem(window, c.item);
        ASSERT_TRUE(isWindowVisible(control)) << c.item;
        PixelRect box{};
        getWindowRect(control, &box);
        ASSERT_GT(box.right - box.left, c.px) << c.item;
        ASSERT_TRUE(hover(control, c.px, c.py)) << c.item;
        pumpFor(100);
        PixelRect tip{};
        ASSERT_TRUE(getShownToolTipRect(&tip)) << c.item;
        EXPECT_EQ(tip.left, box.left + c.dx) << c.shot;
        EXPECT_EQ(tip.top, box.top + c.dy) << c.shot;
        saveWindowScreenshot(rootWindow(), c.shot);
    }
    // At the screen's right edge the box's tip keeps its height and stays on the screen.
    int sx = 0, sy = 0, sw = 0, sh = 0;
    ASSERT_TRUE(windowScreenRect(rootWindow(), &sx, &sy, &sw, &sh));
    PixelRect outer{};
    getWindowRect(window, &outer);
    ASSERT_TRUE(placeAt(sw - (outer.right - outer.left)));
    pumpFor(50);
    PixelRect box{}, tip{};
    getWindowRect(getDialogItem(window, 19), &box);
    ASSERT_TRUE(hover(getDialogItem(window, 19), 6, 4));
    pumpFor(100);
    ASSERT_TRUE(getShownToolTipRect(&tip));
    ASSERT_GT(box.left + (tip.right - tip.left), sw);
    EXPECT_EQ(tip.right, sw);
    EXPECT_EQ(tip.top, box.top + 25);
    updateToolTipForWindow(window, -1);
    leaveCurrentCommand(commandNone);
}

// "Local directions" relabels the rows of the plate, shell, 3-D solid and 3-D frame windows:
// along the tangent, across it and the other local axes; unchecking it brings the global
// labels back.
TEST_F(BoundaryWindow, LocalDirectionsRelabelTheRowsOfEveryWindow) {
    struct Kept {
        int16_t kind = analysisSettings.activeAnalysisKind;
        int16_t dofs = analysisSetup.dofLayout.dofPerNode;
        ~Kept() {
            analysisSettings.activeAnalysisKind = kind;
            analysisSetup.dofLayout.dofPerNode = dofs;
        }
    } kept;
    struct Case {
        int16_t kind, dofs;
        uint16_t number;
        std::vector<std::string> global, local;
    };
    const std::string dx = "\u0394x", dy = "\u0394y", dz = "\u0394z", rx = "\u03b8x", ry = "\u03b8y", rz = "\u03b8z";
    const std::string along = "\u0394\u2225", across = "\u0394\u22a5";
    const std::vector<std::string> solid6 = {dx, dy, dz, rx, ry, rz};
    const std::vector<std::string> local6 = {along, "\u0394y'", "\u0394z'", "\u03b8\u2225", "\u03b8y'", "\u03b8z'"};
    const std::vector<std::string> shell5 = {"\u0394x'", "\u0394y'", across, "\u03b8x'", "\u03b8y'"};
    for (const Case& c : {Case{3, 3, 512, {dz, rx, ry}, {dz, rx, ry}},
                          Case{5, 3, 514, {dx, dy, dz}, {along, "\u0394y'", "\u0394z'"}},
                          Case{5, 4, 515, {dx, dy, dz, rx}, {along, "\u0394y'", "\u0394z'", "\u03b8\u2225"}},
                          Case{5, 5, 513, {dx, dy, dz, rx, ry}, shell5},
                          Case{4, 5, 513, {dx, dy, dz, rx, ry}, shell5},
                          Case{7, 6, 515, solid6, local6},
                          Case{9, 6, 515, solid6, local6},
                          Case{8, 3, 511, {dx, dy, rz}, {along, across, "\u03b8"}},
                          // Fluids restrain velocities.
                          Case{51, 2, 510, {"Vx", "Vy"}, {"V\u2225", "V\u22a5"}},
                          Case{52, 3, 514, {"Vx", "Vy", "Vz"}, {"V\u22a5", "Vy'", "Vz'"}}}) {
        analysisSettings.activeAnalysisKind = c.kind;
        analysisSetup.dofLayout.dofPerNode = c.dofs;
        choose("Assign", "Boundary Condition (Structure)");
        WindowRef window = boundaryConditionPanel;
        ASSERT_NE(window, nullptr) << c.kind;
        ASSERT_EQ(getDialogTemplateNumber(window), c.number) << c.kind;
        auto labels = [window, &c]() {
            std::vector<std::string> texts;
            for (int16_t i = 0; i < c.dofs; ++i) {
                char text[dialogTextCapacity] = "";
                getDialogItemText(window, (int16_t)(41 + i), text);
                texts.push_back(text);
            }
            return texts;
        };
        if (currentBoundarySet->localDirections) press(window, 10);
        ASSERT_EQ(currentBoundarySet->localDirections, 0) << c.kind;
        EXPECT_EQ(labels(), c.global) << c.kind << "/" << c.dofs;
        press(window, 10);
        ASSERT_EQ(currentBoundarySet->localDirections, 1) << c.kind;
        EXPECT_TRUE(checked(10));
        EXPECT_EQ(labels(), c.local) << c.kind << "/" << c.dofs;
        EXPECT_EQ(dialogLayoutFaults(window), "") << c.kind << "/" << c.dofs;
        if (c.kind == 5 && c.dofs == 3) saveScreenshot(window, "boundary-solid-local-directions");
        if (c.kind == 3) saveScreenshot(window, "boundary-plate-local-directions");
        if (c.kind == 52) saveScreenshot(window, "boundary-fluid-local-directions");
        press(window, 10);
        EXPECT_EQ(labels(), c.global) << c.kind << "/" << c.dofs;
        leaveCurrentCommand(commandNone);
    }
}

// The geotechnical edition: the window of each analysis kind has only the head and the
// DOF rows, and a support typed into it reaches the nodes of the picked edge.
TEST_F(BoundaryWindow, TheGeotechnicalWindowFollowsTheAnalysisKind) {
    struct Kept {
        ProductVariant variant = productVariant;
        int16_t kind = analysisSettings.activeAnalysisKind;
        ~Kept() {
            productVariant = variant;
            analysisSettings.activeAnalysisKind = kind;
        }
    } kept;
    productVariant = variantGeotechnical;

    // The model's nodes carry two DOFs; the 3-D solid kind takes its last template then.
    struct Case {
        int16_t kind;
        uint16_t number;
    };
    for (const Case& c : {Case{1, 1205}, Case{2, 1205}, Case{5, 1208}, Case{3, 0}, Case{4, 0}}) {
        analysisSettings.activeAnalysisKind = c.kind;
        AnsweredMessageBoxes boxes(answerOk);
        choose("Assign", "Boundary Condition (Structure)");
        if (c.number == 0) {
            EXPECT_EQ(boundaryConditionPanel, nullptr) << c.kind;
            EXPECT_EQ(boxes.boxes().size(), 1u) << c.kind;
            continue;
        }
        ASSERT_NE(boundaryConditionPanel, nullptr) << c.kind;
        EXPECT_EQ(getDialogTemplateNumber(boundaryConditionPanel), c.number) << c.kind;
        EXPECT_TRUE(boxes.boxes().empty()) << c.kind;
        leaveCurrentCommand(commandNone);
    }

    analysisSettings.activeAnalysisKind = 1;
    choose("Assign", "Boundary Condition (Structure)");
    WindowRef window = boundaryConditionPanel;
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(getDialogTemplateNumber(window), 1205);
    // Only the head and the two rows: no Replace/Add, local direction, spring or tangent controls.
    for (int16_t item : {8, 9, 10, 11, 27, 30, 31, 32, 15, 21})
        EXPECT_EQ(getDialogItem(window, item), nullptr) << item;
    for (int16_t item : {1, 2, 3, 4, 5, 13, 14, 19, 20, 25, 26}) EXPECT_NE(getDialogItem(window, item), nullptr) << item;
    char label[16] = "";
    getDialogItemText(window, 42, label);
    EXPECT_STREQ(label, "\u0394y");

    BoundarySet* set = currentBoundarySet;
    ASSERT_NE(set, nullptr);
    restrainOnly(1);
    EXPECT_EQ(set->dofFree[0], 0);
    EXPECT_EQ(set->dofFree[1], 1);
    useTool(toolSelectCurve);
    clickAt(0.0, 0.5);
    pressAssign();
    for (double y : {0.0, 1.0, 2.0}) EXPECT_EQ(nodeAt(0, y)->boundarySet, set) << y;
    EXPECT_EQ(nodeAt(1, 0)->boundarySet, nullptr);
    capture("boundary-geotechnical-1205.png");
    saveScreenshot(window, "boundary-geotechnical-window-1205");
    leaveCurrentCommand(commandNone);
}

}  // namespace
