// Interfaces and cut-offs along curves, made from the property window of the running
// program on two-surfaces.mtr (two 2 x 2 plane-stress meshes sharing the edge x = 2). A
// curve along the shared edge, bounding both meshes, is laid in the tables; assigning an
// interface set to it splits the mesh there, and the strip pulled across the interface
// stretches by the layer's share on top of its own: p (L / E + h / En).
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/solve_command.h"
#include "attributes/records/field_conditions.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "shell/analysis_menus.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/boundary_window.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "graphics/views/selection.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Stands in for the user at a modal dialog: installed with setModalDialogObserver, it clicks item
// 1 of the dialog it is handed. A dialog without an item 1 is left alone. The tests install it
// just around a press on Delete and take it out straight after, so that it doesn't answer dialogs
// opened later.
void pressOk(WindowRef dialog, uint16_t) {
    if (WindowRef button = getDialogItem(dialog, 1)) clickDialogButton(button);
}

// Shared ground for the tests below: SetUp leaves the two meshes joined along the curve shared,
// together with the node and curve counts of that state. A test then assigns a set through the
// property window and reads the effect as a difference from those counts: 3 nodes and 1 curve more
// once the shared edge is split, none once it is joined again.
class CurveInterfaceWindow : public TwoSurfacesInFrame {
protected:
    // The base class loads and shows the model first. A failed ASSERT inside the base SetUp
    // returns from that function alone, so the failure has to be asked for here before the tables
    // are touched.
    void SetUp() override {
        TwoSurfacesInFrame::SetUp();
        if (HasFatalFailure()) return;
        solverPreferences.progressMessages = 0;
        solverPreferences.noticeOfCompletion = 0;
        shared = layBoundaryCurvesWithSharedSide();
        // Counted after the boundary curves are laid, so that they are part of the starting state
        // and a later difference comes from the assignment alone. As a new curve goes to the end
        // of the table, curvesBefore is also the index at which the partner curve is found.
        nodesBefore = modelTables.nodeCount;
        curvesBefore = modelTables.curveCount;
        redrawModelView();
        pumpFor(100);
    }
    // The observer and the automatic acceptance of run options are global and outlive a test, also
    // one that stopped at a failed ASSERT, so both are switched off here. The coupled test, for
    // one, turns the acceptance on and leaves it to this method to turn it off. The command is
    // left before the base class takes the frame down.
    void TearDown() override {
        setModalDialogObserver(nullptr);
        acceptRunOptionsAsTheyOpen(false);
        leaveCurrentCommand(commandNone);
        TwoSurfacesInFrame::TearDown();
    }
    // A new interface set from the family list, its rows typed: En, Gs, gap, thickness.
    static PropertySet* newInterfaceSet(WindowRef property, const char* family, bool rows = true) {
        // New comes before the choice of family, so that the choice falls on the fresh set and not
        // on the one that was current, such as the plane-stress set of the strip. The caller gets
        // the result through currentPropertySet, which the window has moved to the new set by
        // then.
        press(property, attributeNew);
        chooseListEntry(property, 11, family);
        pumpFor(150);
        // With rows false the set is returned as the family choice left it; the cut-off and truss
        // tests use it so, as they check connections and links but no displacements.
        if (!rows) return currentPropertySet;
        // The tests that solve repeat 50 and 0.1 as normalModulus and gap in their closed-form
        // answers, so a change to these rows has to be carried over to them.
        typeInto(property, 31, "50");
        typeInto(property, 32, "20");
        typeInto(property, 33, "0.1");
        typeInto(property, 34, "1");
        return currentPropertySet;
    }
    // Finds nodes by position and not by identity, so a node and its copy at the same point are
    // both counted: 3 while the meshes are joined at heights 0, 1 and 2, and 6 once the edge is
    // split.
    static std::vector<Node*> nodesAtX2() {
        std::vector<Node*> found;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (std::fabs(modelTables.nodeTable[i]->coordinates[0] - 2.0) < 1e-9) found.push_back(modelTables.nodeTable[i]);
        return found;
    }
    // Adds up the selected fields, which gives a number of curves as long as a flag is 0 or 1.
    // Being static, it can be called from the captureless lambda that waits for a selection.
    static int selectedCurveCount() {
        int selected = 0;
        for (int32_t k = 0; k < modelTables.curveCount; ++k) selected += modelTables.curveTable[k]->selected;
        return selected;
    }
    // Compares addresses and not coordinates: a node and its copy lie at the same point, and which
    // of the two an element uses is just what the tests want to know.
    static bool elementHolds(const Element* e, const Node* n) {
        for (int32_t k = 0; k < e->nodeCount; ++k)
            if (e->nodes[k] == n) return true;
        return false;
    }

    // The curve along x = 2 that bounds both meshes. It belongs to the model tables, so the
    // pointer must not be used once another model has been read in.
    Curve* shared = nullptr;
    int32_t nodesBefore = 0, curvesBefore = 0;
};

// Follows one interface through its whole life: assignment, connectivity, drawing, solution and
// deletion. The later parts lean on the earlier ones, so checks whose failure would make the rest
// meaningless are ASSERTs and the others are EXPECTs.
TEST_F(CurveInterfaceWindow, AnInterfaceOnTheSharedEdgeSplitsTheMeshAndStretchesTheStrip) {
    const double p = 10.0, length = 4.0, modulus = 1000.0, normalModulus = 50.0, gap = 0.1;
    ASSERT_NO_FATAL_FAILURE(assignStripMaterial());
    WindowRef property = elementPropertyWindow;
    // Kept to show that New made a set of its own: had the window gone on with the current set,
    // the rows typed for the interface would have overwritten the strip's material.
    PropertySet* plane = currentPropertySet;
    useTool(toolSelectCurve);
    PropertySet* layer = newInterfaceSet(property, "Surface Interface");
    ASSERT_NE(layer, plane);
    ASSERT_EQ(layer->elementType, elementSurfaceInterface);
    EXPECT_DOUBLE_EQ(layer->parameters.gapWidth[0], gap);

    clickAt(2.0, 0.5);
    ASSERT_TRUE(shared->selected);
    press(property, attributeAssign);

    // The shared column is duplicated; the left mesh moved onto the copies, the right kept.
    ASSERT_EQ(modelTables.nodeCount, nodesBefore + 3);
    // One copy for each of the three nodes of the shared edge and one new curve to carry them.
    // Both counts are ASSERTs because the next line reads the table at index curvesBefore, which
    // exists only if a curve was added.
    ASSERT_EQ(modelTables.curveCount, curvesBefore + 1);
    Curve* partner = modelTables.curveTable[curvesBefore];
    ASSERT_EQ(shared->linkedCurve, partner);
    ASSERT_EQ(partner->linkedCurve, shared);
    ASSERT_EQ(partner->lineElementCount, 2);
    SurfaceMesh* left = modelTables.surfaceMeshTable[0];
    SurfaceMesh* right = modelTables.surfaceMeshTable[1];
    // An interface element runs around its two sides: nodes 0 and 1 are the copies in the
    // direction of the curve, nodes 2 and 3 the source element's second and first on the way back.
    // With source nodes A, B and copies A', B' it reads A', B', B, A.
    for (int16_t e = 0; e < 2; ++e) {
        const Element* interface = partner->lineElements[e];
        const Element* source = shared->lineElements[e];
        ASSERT_EQ(interface->nodeCount, 4);
        EXPECT_EQ(interface->propertySet, layer);
        EXPECT_EQ(interface->nodes[2], source->nodes[1]);
        EXPECT_EQ(interface->nodes[3], source->nodes[0]);
        for (int k = 0; k < 2; ++k) {
            EXPECT_NE(interface->nodes[k], source->nodes[k]);
            // Copies stand at the height of their sources, so the element has no width of its own
            // in the mesh; the 0.1 used in the solution comes from the set's gapWidth and not from
            // the distance between the nodes.
            EXPECT_DOUBLE_EQ(interface->nodes[k]->coordinates[1], source->nodes[k]->coordinates[1]);
        }
    }
    for (int16_t k = 0; k < 3; ++k) {
        Node* kept = shared->nodes[k];
        Node* copy = partner->nodes[k];
        for (int32_t e = 0; e < left->elementCount; ++e) EXPECT_FALSE(elementHolds(left->elements[e], kept));
        // An element of a 2 x 2 mesh holds at most two of the three edge nodes, so the use of a
        // node is gathered over the whole mesh with "or". That a kept node is gone from the left
        // mesh, on the other hand, must hold for each of its elements and is checked one by one
        // above.
        bool leftUsesCopy = false, rightUsesKept = false;
        for (int32_t e = 0; e < left->elementCount; ++e) leftUsesCopy = leftUsesCopy || elementHolds(left->elements[e], copy);
        for (int32_t e = 0; e < right->elementCount; ++e) rightUsesKept = rightUsesKept || elementHolds(right->elements[e], kept);
        EXPECT_TRUE(leftUsesCopy) << k;
        EXPECT_TRUE(rightUsesKept) << k;
    }
    // The shared side is the first entry in both meshes' curve lists. After the split the left
    // mesh must name the partner there, or its boundary would still be described by nodes that it
    // no longer uses.
    EXPECT_EQ(left->curves[0], partner);
    EXPECT_EQ(right->curves[0], shared);
    // An Undo would give the links back but not the split: the assignment offers none.
    EXPECT_EQ(selectionState.undoAvailable, 0);

    // The interface is drawn in the current set's purple along the shared edge.
    Picture picture = capture("curve-interface-assigned.png");
    // The edge is cut at heights 0, 1 and 2, so 0.5 and 1.5 are the middles of its two line
    // elements and both interface elements are looked at once.
    for (double y : {0.5, 1.5}) {
        PixelPoint at = pixelOf(2.0, y);
        EXPECT_TRUE(picture.near(at.x, at.y, 1, attributePurple)) << y;
    }

    choose("Assign", "Boundary Condition (Structure)");
    ASSERT_NE(boundaryConditionPanel, nullptr);
    // The edge x = 0 is held in the first direction and a single corner in the second. That stops
    // rigid motion but leaves the strip free to contract sideways, which the uniform stress behind
    // the closed-form answer needs.
    restrainOnly(1);
    useTool(toolSelectCurve);
    clickAt(0.0, 0.5);
    press(boundaryConditionPanel, attributeAssign);
    // A second set is made before the restraint is changed; otherwise restrainOnly(2) would alter
    // the set already given to the edge.
    press(boundaryConditionPanel, attributeNew);
    restrainOnly(2);
    useTool(toolSelectNode);
    press(boundaryConditionPanel, 9);
    clickAt(0.0, 0.0);
    press(boundaryConditionPanel, attributeAssign);
    ASSERT_NE(nodeAt(0, 0)->boundarySet, nullptr);
    leaveCurrentCommand(commandNone);
    ASSERT_NO_FATAL_FAILURE(pullRightEdge(p, curvesBefore));

    std::vector<double> displacements = solveSavedModelFromMenu("strip-across-interface");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    // With p = 10 the left half stretches by 10 * 4 / 2 / 1000 = 0.02 and the layer opens by 10 *
    // 0.1 / 50 = 0.02. The copies therefore move by 0.02, the source nodes by 0.04, and the loaded
    // end by 0.04 + 0.02 = 0.06.
    const double leftHalf = p * length / 2 / modulus, opening = p * gap / normalModulus;
    for (int16_t k = 0; k < 3; ++k) {
        double y = shared->nodes[k]->coordinates[1];
        ASSERT_LT((size_t)shared->nodes[k]->firstDof, displacements.size());
        // The partner's nodes belong to the left mesh and the source nodes to the right one, so
        // the opening shows as the difference between two nodes at the same point. firstDof is the
        // index of a node's first displacement in the solution.
        EXPECT_NEAR(displacements[partner->nodes[k]->firstDof], leftHalf, 1e-10) << y;
        EXPECT_NEAR(displacements[shared->nodes[k]->firstDof], leftHalf + opening, 1e-10) << y;
        Node* end = nodeAt(4, y);
        EXPECT_NEAR(displacements[end->firstDof], p * length / modulus + opening, 1e-10) << y;
    }

    // Deleting the set joins the copies back: both meshes use the source nodes again.
    choose("Assign", "Element Property (Structure)");
    property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    // The deletion below acts on the current set. If the reopened window stood on the strip's
    // material instead, the wrong set would go, so this is settled before anything is pressed.
    ASSERT_EQ(currentPropertySet, layer);
    {
        // Delete can bring up two kinds of window, which are answered by different means: modal
        // dialogs by the observer and message boxes by the AnsweredMessageBoxes object. The inner
        // block ends that object's life together with this step.
        setModalDialogObserver(pressOk);
        AnsweredMessageBoxes boxes(answerYes);
        press(property, attributeDelete);
        setModalDialogObserver(nullptr);
        bool asked = false;
        for (const RecordedBox& box : boxes.boxes())
            asked = asked || box.text == "All the interface elements with the same property will be deleted.  This action cannot be undone.";
        EXPECT_TRUE(asked);
    }
    // The counts show that the copies and the partner curve are gone, and the lines after them
    // that the left mesh is tied to the source nodes again. From here on partner is no longer
    // looked into, as its curve has left the table.
    EXPECT_EQ(modelTables.curveCount, curvesBefore);
    EXPECT_EQ(modelTables.nodeCount, nodesBefore);
    EXPECT_EQ(shared->linkedCurve, nullptr);
    EXPECT_EQ(nodesAtX2().size(), 3u);
    EXPECT_EQ(left->curves[0], shared);
    for (int16_t k = 0; k < 3; ++k) {
        bool leftUses = false;
        for (int32_t e = 0; e < left->elementCount; ++e) leftUses = leftUses || elementHolds(left->elements[e], shared->nodes[k]);
        EXPECT_TRUE(leftUses) << k;
    }
}

// "Subdivide" after the interface was made: the pair's curves get 5 nodes each and the
// partner's 4 line elements take four nodes again (their own, then the source element's
// second and first), so the strip still opens by p h / En across it.
TEST_F(CurveInterfaceWindow, SubdivideKeepsTheInterfaceElementsOnBothCurves) {
    const double p = 10.0, length = 4.0, modulus = 1000.0, normalModulus = 50.0, gap = 0.1;
    ASSERT_NO_FATAL_FAILURE(assignStripMaterial());
    WindowRef property = elementPropertyWindow;
    useTool(toolSelectCurve);
    PropertySet* layer = newInterfaceSet(property, "Surface Interface");
    clickAt(2.0, 0.5);
    ASSERT_TRUE(shared->selected);
    press(property, attributeAssign);
    ASSERT_EQ(modelTables.curveCount, curvesBefore + 1);
    Curve* partner = modelTables.curveTable[curvesBefore];
    ASSERT_EQ(partner->linkedCurve, shared);
    leaveCurrentCommand(commandNone);
    {
        // Set up before the menu is clicked, so that it is in place when the question comes up.
        // The command runs from the message loop, hence the wait for it to be recorded as the last
        // command before the curves are read.
        MessageBoxClick yes("Yes");
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Mesh", "Mesh Refinement",
                                              menuHandleById(menuMeshRefinement), "Subdivide"));
        ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordLastCommand] == commandMeshRefinement; }, 5000));
        EXPECT_TRUE(yes.answered());
    }
    // Halving two line elements puts one node into each: 3 nodes become 5 and 2 elements become 4.
    // The two curves must be refined alike, since an interface element needs a node of the partner
    // opposite each of its source nodes.
    ASSERT_EQ(shared->nodeCount, 5);
    ASSERT_EQ(partner->nodeCount, 5);
    ASSERT_EQ(partner->lineElementCount, 4);
    ASSERT_EQ(shared->lineElementCount, 4);
    for (int16_t e = 0; e < 4; ++e) {
        const Element* interface = partner->lineElements[e];
        const Element* source = shared->lineElements[e];
        ASSERT_EQ(interface->nodeCount, 4) << e;
        EXPECT_EQ(interface->propertySet, layer);
        // Element e spans nodes e and e + 1 of its curve, so the last one, e = 3, ends on node 4.
        // Checking against the partner's own node list shows that the new middle nodes were used
        // and not the old ends of the halved elements.
        EXPECT_EQ(interface->nodes[0], partner->nodes[e]);
        EXPECT_EQ(interface->nodes[1], partner->nodes[e + 1]);
        EXPECT_EQ(interface->nodes[2], source->nodes[1]);
        EXPECT_EQ(interface->nodes[3], source->nodes[0]);
        // The four-node form belongs to the partner's elements alone; those of the source curve
        // stay plain two-node pieces.
        EXPECT_EQ(source->nodeCount, 2) << e;
    }

    choose("Assign", "Boundary Condition (Structure)");
    ASSERT_NE(boundaryConditionPanel, nullptr);
    restrainOnly(1);
    useTool(toolSelectCurve);
    // After the refinement the edge has nodes at 0, 0.5, 1 and so on, so the 0.5 clicked in the
    // unrefined model is now a node. 0.25 is the middle of the first piece.
    clickAt(0.0, 0.25);
    press(boundaryConditionPanel, attributeAssign);
    press(boundaryConditionPanel, attributeNew);
    restrainOnly(2);
    useTool(toolSelectNode);
    press(boundaryConditionPanel, 9);
    clickAt(0.0, 0.0);
    press(boundaryConditionPanel, attributeAssign);
    ASSERT_NE(nodeAt(0, 0)->boundarySet, nullptr);
    leaveCurrentCommand(commandNone);
    ASSERT_NO_FATAL_FAILURE(pullRightEdge(p, curvesBefore));

    std::vector<double> displacements = solveSavedModelFromMenu("strip-across-subdivided-interface");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    // The expected values are those of the coarse mesh, 0.02 for the copies, 0.04 for the source
    // nodes and 0.06 at the end: the stress is uniform, so the size of the elements must not
    // change the answer. An interface element lost in the refinement would show here.
    const double leftHalf = p * length / 2 / modulus, opening = p * gap / normalModulus;
    for (int16_t k = 0; k < 5; ++k) {
        double y = shared->nodes[k]->coordinates[1];
        ASSERT_LT((size_t)shared->nodes[k]->firstDof, displacements.size());
        EXPECT_NEAR(displacements[partner->nodes[k]->firstDof], leftHalf, 1e-10) << y;
        EXPECT_NEAR(displacements[shared->nodes[k]->firstDof], leftHalf + opening, 1e-10) << y;
        Node* end = nodeAt(4, y);
        // At heights 0.5 and 1.5 the node on the loaded edge exists only because the right mesh
        // was subdivided as well, so it is checked before it is read.
        ASSERT_NE(end, nullptr) << y;
        EXPECT_NEAR(displacements[end->firstDof], p * length / modulus + opening, 1e-10) << y;
    }
}

// Clear on the interface's curve asks, and Yes takes every element of its set away and
// joins the split back; No leaves the pair as it was.
TEST_F(CurveInterfaceWindow, ClearingTheInterfaceCurveDissolvesThePairOnceConfirmed) {
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    useTool(toolSelectCurve);
    PropertySet* layer = newInterfaceSet(property, "Surface Interface");
    // The lambda handed to pumpUntil captures nothing, and a static local can be named in it
    // without a capture. The value is set by a separate statement because the initializer of a
    // static runs only once in the program.
    static Curve* wanted;
    wanted = shared;
    clickAt(2.0, 0.5);
    ASSERT_TRUE(pumpUntil([] { return wanted->selected != 0; }, 3000));
    press(property, attributeAssign);
    ASSERT_EQ(modelTables.nodeCount, nodesBefore + 3);
    Curve* partner = shared->linkedCurve;
    ASSERT_NE(partner, nullptr);
    const char* question = "All the interface elements with this property will be deleted.  This action cannot be undone.";
    // No has to come first: it leaves the pair in place for the second round, while Yes dissolves
    // it.
    for (MessageBoxAnswer answer : {answerNo, answerYes}) {
        // The source curve picked stands for its partner.
        clickAt(2.0, 1.5);
        // Source and partner lie on the same line, so the click may mark either one; the wait
        // accepts both, and the link is tested first because it may be null.
        ASSERT_TRUE(pumpUntil([] { return wanted->selected != 0 || (wanted->linkedCurve && wanted->linkedCurve->selected); }, 3000));
        bool asked = false;
        {
            AnsweredMessageBoxes boxes(answer);
            press(property, 28);   // Clear
            // The wording is compared in full. It differs slightly from the question asked by
            // Delete, which says "with the same property" where this one says "with this
            // property".
            for (const RecordedBox& box : boxes.boxes()) asked = asked || box.text == question;
        }
        EXPECT_TRUE(asked);
        if (answer == answerNo) {
            EXPECT_EQ(shared->linkedCurve, partner);
            EXPECT_EQ(partner->lineElements[0]->propertySet, layer);
            EXPECT_EQ(modelTables.nodeCount, nodesBefore + 3);
            // Without this a flag left from the first round would end the wait of the second at
            // once, before its own click had been handled.
            clearAllSelectionFlags();
        }
    }
    EXPECT_EQ(shared->linkedCurve, nullptr);
    EXPECT_EQ(modelTables.curveCount, curvesBefore);
    EXPECT_EQ(modelTables.nodeCount, nodesBefore);
    EXPECT_EQ(nodesAtX2().size(), 3u);
}

// Deleting a mesh the interface runs along releases the interface: its elements and
// partner curve go, the mesh left and the deleted one (back by Undo) meet on the source
// curve's nodes again, and after the deleted mesh is purged nothing points at a freed node.
TEST_F(CurveInterfaceWindow, DeletingAMeshOnTheInterfaceReleasesItsInterfaceElements) {
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    useTool(toolSelectCurve);
    newInterfaceSet(property, "Surface Interface");
    static Curve* wanted;
    wanted = shared;
    clickAt(2.0, 0.5);
    ASSERT_TRUE(pumpUntil([] { return wanted->selected != 0; }, 3000));
    press(property, attributeAssign);
    Curve* partner = shared->linkedCurve;
    ASSERT_NE(partner, nullptr);
    ASSERT_EQ(modelTables.nodeCount, nodesBefore + 3);
    // Escape in the property window closes it, so that Clear deletes meshes.
    ASSERT_TRUE(simulateClick(property, 2, 2));
    ASSERT_TRUE(simulateKey(vkEscape));
    ASSERT_TRUE(pumpUntil([] { return activeAttributeWindow == nullptr; }, 3000));

    static SurfaceMesh* left;
    // Both meshes are held by address because the table closes up when one is deleted: right moves
    // from index 1 to index 0. The test also counts on Undo returning the same left object, which
    // it reads again afterwards.
    left = modelTables.surfaceMeshTable[0];
    SurfaceMesh* right = modelTables.surfaceMeshTable[1];
    ASSERT_TRUE(chooseToolByClick(toolSelectSurfaceMesh));
    clickAt(0.5, 1.0);
    ASSERT_TRUE(pumpUntil([] { return left->selected != 0; }, 3000));
    {
        AnsweredMessageBoxes boxes(answerYes);
        choose("Edit", "Clear");
    }
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(modelTables.surfaceMeshTable[0], right);
    EXPECT_EQ(shared->linkedCurve, nullptr);
    // Searches by address alone. partner may already be destroyed, so it must not be dereferenced
    // here.
    EXPECT_EQ(std::find(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount, partner),
              modelTables.curveTable + modelTables.curveCount);
    // All curves are gone through, not just the shared one: a link left over, or a line element
    // still with four nodes, would go on pointing to the partner or its copies.
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        EXPECT_EQ(curve->linkedCurve, nullptr);
        for (int16_t e = 0; e < curve->lineElementCount; ++e) EXPECT_EQ(curve->lineElements[e]->nodeCount, 2);
    }
    EXPECT_EQ(nodesAtX2().size(), 3u);
    // Compares addresses without reading the node, so it can also be asked about a pointer whose
    // node has been freed.
    auto inTable = [](const Node* n) {
        return std::find(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount, n) !=
               modelTables.nodeTable + modelTables.nodeCount;
    };
    // Stops at the first node that isn't in the table. A mesh without elements would pass, so the
    // mesh counts are checked separately.
    auto everyNodeIsLive = [&](const SurfaceMesh* surface) {
        for (int32_t e = 0; e < surface->elementCount; ++e)
            for (int32_t k = 0; k < surface->elements[e]->nodeCount; ++k)
                if (!inTable(surface->elements[e]->nodes[k])) return false;
        return true;
    };
    EXPECT_TRUE(everyNodeIsLive(right));

    // Undo brings the mesh back joined to the other on the source curve's nodes.
    choose("Edit", "Undo");
    ASSERT_EQ(modelTables.surfaceMeshCount, 2);
    EXPECT_TRUE(everyNodeIsLive(left));
    // It isn't enough that the restored mesh has nodes of the table: it must hold the source
    // curve's own nodes. Otherwise the two meshes would touch at x = 2 without being connected.
    for (int16_t i = 0; i < shared->nodeCount; ++i) {
        Node* n = shared->nodes[i];
        bool inLeft = false;
        for (int32_t e = 0; e < left->elementCount; ++e) inLeft = inLeft || elementHolds(left->elements[e], n);
        EXPECT_TRUE(inLeft) << n->coordinates[1];
    }

    // Deleted again and purged by the next deletion: the curves and the mesh left keep
    // only nodes of the table.
    clickAt(0.5, 1.0);
    ASSERT_TRUE(pumpUntil([] { return left->selected != 0; }, 3000));
    {
        AnsweredMessageBoxes boxes(answerYes);
        choose("Edit", "Clear");
    }
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    // Deleting the second mesh takes the place of the first deletion as the one Undo could bring
    // back, and with that the first mesh is purged. left is not read after this step; the wait
    // looks at the mesh now at index 0.
    clickAt(3.5, 1.0);
    ASSERT_TRUE(pumpUntil([] { return modelTables.surfaceMeshTable[0]->selected != 0; }, 3000));
    {
        AnsweredMessageBoxes boxes(answerYes);
        choose("Edit", "Clear");
    }
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    // The curves outlive both meshes, so their node lists and their elements' node lists are the
    // places where a pointer to a freed node could remain.
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        for (int16_t k = 0; k < curve->nodeCount; ++k) EXPECT_TRUE(inTable(curve->nodes[k]));
        for (int16_t e = 0; e < curve->lineElementCount; ++e)
            for (int32_t k = 0; k < curve->lineElements[e]->nodeCount; ++k)
                EXPECT_TRUE(inTable(curve->lineElements[e]->nodes[k]));
    }
    saveScreenshot(mainFrameWindow, "curve-interface-mesh-deleted");
}

// Deleting a mesh a slip bar runs along releases the slip bar as well: the curve's pieces
// are two-node and without a set again, the bar curve and its duplicated nodes go, and
// Undo brings the mesh back on nodes of the table.
TEST_F(CurveInterfaceWindow, DeletingAMeshOnASlipBarReleasesTheSlipBar) {
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    useTool(toolSelectCurve);
    press(property, attributeNew);
    chooseListEntry(property, 11, "Slip Bar");
    pumpFor(150);
    ASSERT_EQ(currentPropertySet->elementType, elementSlipBar);
    static Curve* wanted;
    wanted = shared;
    clickAt(2.0, 0.5);
    ASSERT_TRUE(pumpUntil([] { return wanted->selected != 0; }, 3000));
    press(property, attributeAssign);
    Curve* bar = shared->linkedCurve;
    ASSERT_NE(bar, nullptr);
    // Unlike an interface, whose four-node elements sit on the partner curve, a slip bar turns the
    // source curve's own pieces into four-node elements. Releasing it therefore has to change
    // shared itself back.
    ASSERT_EQ(shared->lineElements[0]->nodeCount, 4);
    ASSERT_EQ(nodesAtX2().size(), 6u);
    ASSERT_TRUE(simulateClick(property, 2, 2));
    ASSERT_TRUE(simulateKey(vkEscape));
    ASSERT_TRUE(pumpUntil([] { return activeAttributeWindow == nullptr; }, 3000));

    static SurfaceMesh* left;
    left = modelTables.surfaceMeshTable[0];
    SurfaceMesh* right = modelTables.surfaceMeshTable[1];
    ASSERT_TRUE(chooseToolByClick(toolSelectSurfaceMesh));
    clickAt(0.5, 1.0);
    ASSERT_TRUE(pumpUntil([] { return left->selected != 0; }, 3000));
    {
        AnsweredMessageBoxes boxes(answerYes);
        choose("Edit", "Clear");
    }
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(shared->linkedCurve, nullptr);
    EXPECT_EQ(std::find(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount, bar),
              modelTables.curveTable + modelTables.curveCount);
    // The curve stays in the model without its bar, so its pieces must give up both the extra
    // nodes and the set. A piece with four nodes would still name two of the bar's nodes, which
    // are gone.
    for (int16_t e = 0; e < shared->lineElementCount; ++e) {
        EXPECT_EQ(shared->lineElements[e]->nodeCount, 2);
        EXPECT_EQ(shared->lineElements[e]->propertySet, nullptr);
    }
    EXPECT_EQ(nodesAtX2().size(), 3u) << "the bar's duplicated nodes go";
    auto inTable = [](const Node* n) {
        return std::find(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount, n) !=
               modelTables.nodeTable + modelTables.nodeCount;
    };
    auto everyNodeIsLive = [&](const SurfaceMesh* surface) {
        for (int32_t e = 0; e < surface->elementCount; ++e)
            for (int32_t k = 0; k < surface->elements[e]->nodeCount; ++k)
                if (!inTable(surface->elements[e]->nodes[k])) return false;
        return true;
    };
    EXPECT_TRUE(everyNodeIsLive(right));

    choose("Edit", "Undo");
    ASSERT_EQ(modelTables.surfaceMeshCount, 2);
    EXPECT_TRUE(everyNodeIsLive(left));
    // Undo restores the mesh but must not bring back elements that name the deleted bar nodes, so
    // the pieces of all curves are checked against the table as it is now.
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (int16_t e = 0; e < modelTables.curveTable[c]->lineElementCount; ++e)
            for (int32_t k = 0; k < modelTables.curveTable[c]->lineElements[e]->nodeCount; ++k)
                EXPECT_TRUE(inTable(modelTables.curveTable[c]->lineElements[e]->nodes[k]));
    saveScreenshot(mainFrameWindow, "slip-bar-mesh-deleted");
}

// The pair goes through the model file: read back, the two curves are partners again,
// the interface elements have their four nodes and set, and the split stays.
TEST_F(CurveInterfaceWindow, ThePairComesBackFromTheModelFile) {
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    useTool(toolSelectCurve);
    newInterfaceSet(property, "Surface Interface");
    static Curve* wanted;
    wanted = shared;
    clickAt(2.0, 0.5);
    ASSERT_TRUE(pumpUntil([] { return wanted->selected != 0; }, 3000));
    press(property, attributeAssign);
    ASSERT_NE(shared->linkedCurve, nullptr);
    leaveCurrentCommand(commandNone);
    // Taken after the split, so that equal counts after reading mean that the copies and the
    // partner came back as well. The file is read into the same tables, and no pointer from before
    // is used after that.
    const int32_t nodes = modelTables.nodeCount, curves = modelTables.curveCount;
    std::string path = testArtifactPath("curve-interface.mtr");
    ASSERT_TRUE(saveModelToPath(path.c_str()));
    ASSERT_TRUE(readModelFile(path.c_str()));
    ASSERT_EQ(modelTables.nodeCount, nodes);
    ASSERT_EQ(modelTables.curveCount, curves);
    int pairs = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        // The loop meets both curves of the pair, and the check of the link back is made from
        // either side. Only the one whose elements have four nodes goes on to be counted, which is
        // why a single pair gives pairs = 1.
        if (!curve->linkedCurve) continue;
        EXPECT_EQ(curve->linkedCurve->linkedCurve, curve);
        const Element* e = curve->lineElements[0];
        if (e->nodeCount != 4) continue;
        ++pairs;
        ASSERT_NE(e->propertySet, nullptr);
        EXPECT_EQ(e->propertySet->elementType, elementSurfaceInterface);
        EXPECT_EQ(e->nodes[2], curve->linkedCurve->lineElements[0]->nodes[1]);
        EXPECT_EQ(e->nodes[3], curve->linkedCurve->lineElements[0]->nodes[0]);
        // Nodes 1 and 2 lie at the same point on opposite sides of the interface. Were coincident
        // nodes merged on reading, they would be one node and the split would be lost.
        EXPECT_NE(e->nodes[1], e->nodes[2]);
    }
    EXPECT_EQ(pairs, 1);
    EXPECT_EQ(nodesAtX2().size(), 6u);
}

// A cut-off along a curve that runs inside the left mesh from its bottom to its top side,
// both of its ends being inner nodes of the sides: the ends stay shared (the pair meets
// there) and only the middle node is split. The curve runs up; the elements on its right,
// whose own node order runs down along it, take the copy.
TEST_F(CurveInterfaceWindow, ACutoffInsideOneMeshSplitsItsMiddleAndSharesItsEnds) {
    Curve* inner = layCurve({nodeAt(1, 0), nodeAt(1, 1), nodeAt(1, 2)});
    SurfaceMesh* left = modelTables.surfaceMeshTable[0];
    // Lists the curve with the mesh it runs through, as the curves laid in SetUp follow the outer
    // sides only.
    listAsBoundary(left, inner);
    // Counted afresh, since the curve just laid makes curvesBefore one too small. The mesh's node
    // count is kept too, as it will be the index of the copy appended to its list.
    const int32_t curves = modelTables.curveCount, listed = left->nodeCount;
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    useTool(toolSelectCurve);
    PropertySet* cutoff = newInterfaceSet(property, "Cutoff", false);
    ASSERT_EQ(cutoff->elementType, elementCutoff);
    clickAt(1.0, 0.5);
    static Curve* picked;
    picked = inner;
    ASSERT_TRUE(pumpUntil([] { return picked->selected != 0; }, 3000));
    press(property, attributeAssign);

    ASSERT_EQ(modelTables.nodeCount, nodesBefore + 1);
    ASSERT_EQ(modelTables.curveCount, curves + 1);
    Curve* partner = inner->linkedCurve;
    ASSERT_NE(partner, nullptr);
    // After the split two nodes lie at (1, 1), so a search by position couldn't tell them apart;
    // middle and copy are taken from the two curves instead. The ends are single nodes and can be
    // looked up.
    Node *bottom = nodeAt(1, 0), *top = nodeAt(1, 2), *middle = inner->nodes[1], *copy = partner->nodes[1];
    ASSERT_NE(copy, middle);
    EXPECT_EQ(partner->nodes[0], bottom);
    EXPECT_EQ(partner->nodes[2], top);
    // The element at the bottom end: its second node is its third; at the top the first is the fourth.
    const Element* first = partner->lineElements[0];
    const Element* second = partner->lineElements[1];
    // The usual order of copy, copy, source, source still holds, but a shared end appears twice.
    // The first element reads bottom, copy, middle, bottom and the second copy, top, top, middle,
    // so each closes to a point at its end of the curve.
    EXPECT_EQ(first->nodes[0], bottom);
    EXPECT_EQ(first->nodes[3], bottom);
    EXPECT_EQ(first->nodes[1], copy);
    EXPECT_EQ(first->nodes[2], middle);
    EXPECT_EQ(second->nodes[1], top);
    EXPECT_EQ(second->nodes[2], top);
    EXPECT_EQ(first->propertySet, cutoff);
    for (int32_t e = 0; e < left->elementCount; ++e) {
        const Element* element = left->elements[e];
        double cx = 0.0;
        // The average of the x coordinates tells on which side of the curve an element lies: the
        // left mesh has centres at 0.5 and 1.5. Those at 1.5 must hold the copy and not the middle
        // node, those at 0.5 the reverse.
        for (int32_t k = 0; k < element->nodeCount; ++k) cx += element->nodes[k]->coordinates[0] / element->nodeCount;
        if (!elementHolds(element, middle) && !elementHolds(element, copy)) continue;
        EXPECT_EQ(elementHolds(element, copy), cx > 1.0) << cx;
        EXPECT_EQ(elementHolds(element, middle), cx < 1.0) << cx;
    }
    EXPECT_EQ(left->nodeCount, listed + 1);
    EXPECT_EQ(left->nodes[listed], copy);
    capture("cutoff-inside-mesh.png");
}

// What the window refuses, each with its notice and the model left as it was.
TEST_F(CurveInterfaceWindow, RefusedSelectionsSayWhyAndChangeNothing) {
    // An empty list of clicks means that Assign is pressed with nothing selected. The second case
    // picks the left edge, x = 0, and the top of the right mesh, from (2, 2) to (4, 2), which have
    // no end in common.
    struct Case {
        std::vector<std::pair<double, double>> clicks;
        const char* notice;
    };
    const Case cases[] = {
        {{}, "No curves are selected for property assignment."},
        {{{0.0, 0.5}, {3.0, 2.0}}, "Selected curves are not serially connected."},
    };
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    useTool(toolSelectCurve);
    newInterfaceSet(property, "Cutoff", false);
    ASSERT_EQ(currentPropertySet->elementType, elementCutoff);
    for (const Case& c : cases) {
        static int want;
        for (size_t k = 0; k < c.clicks.size(); ++k) {
            // The first click goes without Shift and starts a new selection; later ones hold Shift
            // to add to it. Waiting for the exact count after each keeps a click from being
            // overtaken by the next.
            clickAt(c.clicks[k].first, c.clicks[k].second, k ? (uint32_t)simulatedShift : 0u);
            want = (int)k + 1;
            EXPECT_TRUE(pumpUntil([] { return selectedCurveCount() == want; }, 3000)) << c.notice;
        }
        AnsweredMessageBoxes boxes(answerOk);
        press(property, attributeAssign);
        bool told = false;
        for (const RecordedBox& box : boxes.boxes()) {
            told = told || box.text == c.notice;
            // A box with any other text fails the test too, so a refusal must give its own reason
            // and nothing else.
            if (box.text != c.notice) ADD_FAILURE() << box.text;
        }
        EXPECT_TRUE(told) << c.notice;
        EXPECT_EQ(modelTables.nodeCount, nodesBefore) << c.notice;
        EXPECT_EQ(modelTables.curveCount, curvesBefore) << c.notice;
        // The next case expects its selection to count from one, so the marks of this one are
        // removed.
        clearAllSelectionFlags();
    }
}

// The strip coupled with plane seepage (k = 0.5, gamma_w = 10) between heads 2 at x = 0
// and 1 at x = 4, with nu = 0 and no load but the seepage force. The interface on the
// shared edge passes the water through a seepage interface that ties each of the two node
// pairs of its elements by 1000 k times the element's length: 2000 k per unit height in
// series with the two halves, so the flux is q = 1 / (4 / k + 1 / (2000 k)). The seepage force
// b = gamma_w q / k pushes the strip held at x = 0: u = b / E (4x - x^2 / 2) on the left
// half and, past the interface, the opening 2b h / En more.
class CoupledCurveInterfaceWindow : public CurveInterfaceWindow {
protected:
    static constexpr double k = 0.5, gammaW = 10.0;
    void SetUp() override {
        CurveInterfaceWindow::SetUp();
        if (HasFatalFailure()) return;
        // Field and pass are set before resolveAnalysisKind, which works out from them whether the
        // analysis is coupled; the ASSERT after it makes sure that it did.
        analysisSettings.fieldKind = elementPlaneSeepage;
        analysisSettings.coupledPass = structuralPass;
        resolveAnalysisKind();
        ASSERT_EQ(analysisSettings.coupled, 1);
        // The unit weight is held in two globals and both get the value used in the formula.
        // TearDown sets them to two different numbers, 9.8 and 9.81, so one can't stand for the
        // other.
        unitWeightOfFluid = fluidUnitWeight = gammaW;
        PropertySet* flow = createSecondFieldPropertySet(elementPlaneSeepage, 1);
        flow->choiceFlag = 1;
        for (int v = 0; v < 2; ++v) {
            flow->parameters.conductivityX[v] = flow->parameters.conductivityY[v] = flow->parameters.conductivityZ[v] = k;
            flow->parameters.thickness[v] = 1.0;
        }
        // The seepage set is put on the surface elements directly, without the window. The
        // interface elements don't exist yet; their seepage part has to come from the assignment
        // in the test.
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
            for (int32_t e = 0; e < modelTables.surfaceMeshTable[m]->elementCount; ++e)
                modelTables.surfaceMeshTable[m]->elements[e]->secondFieldPropertySet = flow;
        FieldConditionSet* in = appendFieldConditionSet(0, seepageConfinedHead, 2.0);
        FieldConditionSet* out = appendFieldConditionSet(0, seepageConfinedHead, 1.0);
        Curve* left = curveThrough(0, 0, 0, 2);
        Curve* right = curveThrough(4, 0, 4, 2);
        ASSERT_TRUE(left && right);
        // An edge may be made up of several curves chained by next, so the head is given to the
        // whole chain and not just to its first piece.
        for (Curve* c = left; c; c = c->next) c->fieldSetA = in;
        for (Curve* c = right; c; c = c->next) c->fieldSetA = out;
        coupledRun = 1;
        updateSolveMenuState();
    }
    // These settings are global, and without this the next test in the same program would start
    // with a coupled model and a different fluid weight.
    void TearDown() override {
        analysisSettings.coupled = 0;
        analysisSettings.fieldKind = kindNone;
        coupledRun = 0;
        unitWeightOfFluid = 9.8;
        fluidUnitWeight = 9.81;
        clearFieldConditionTables();
        CurveInterfaceWindow::TearDown();
    }
};

// A truss set given to the shared curve's line elements takes away their seepage link
// (members have no seepage part); Edit > Undo gives back both links.
TEST_F(CoupledCurveInterfaceWindow, UndoOfAMemberAssignmentGivesTheLineElementsTheirSeepageLinkBack) {
    // With no line elements the loops below would check nothing and the test would pass without
    // meaning, so this is ruled out first.
    ASSERT_GT(shared->lineElementCount, 0);
    ASSERT_GT(attributeSetTables.secondFieldPropertySetCount, 0);
    PropertySet* flow = attributeSetTables.secondFieldPropertySetTable[0];
    // SetUp links the seepage set to the surface elements only. The line elements get it here by
    // hand, so that there is a link for the truss to take away.
    for (int16_t i = 0; i < shared->lineElementCount; ++i) shared->lineElements[i]->secondFieldPropertySet = flow;
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    useTool(toolSelectCurve);
    PropertySet* truss = newInterfaceSet(property, "Truss", false);
    ASSERT_TRUE(isTrussType(truss->elementType));
    clickAt(2.0, 0.5);
    ASSERT_TRUE(shared->selected);
    press(property, attributeAssign);
    for (int16_t i = 0; i < shared->lineElementCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shared->lineElements[i]->propertySet, truss);
        EXPECT_EQ(shared->lineElements[i]->secondFieldPropertySet, nullptr);
    }
    choose("Edit", "Undo");
    // The pieces had no structural set before the assignment, so a full Undo means null for that
    // link and the seepage set for the other. Restoring just the first would leave the pieces
    // without their seepage part.
    for (int16_t i = 0; i < shared->lineElementCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shared->lineElements[i]->propertySet, nullptr);
        EXPECT_EQ(shared->lineElements[i]->secondFieldPropertySet, flow);
    }
}

// Needs both fields to pass the interface: were the water stopped there, the flux would not match
// q, and were the layer not to open, the right half would lack its jump.
TEST_F(CoupledCurveInterfaceWindow, AnInterfaceOnTheSharedEdgePassesTheWaterAndTheSeepageForcePushesTheStrip) {
    const double modulus = 1000.0, normalModulus = 50.0, gap = 0.1;
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    // Modulus 1000 and Poisson's ratio 0. The zero makes the strip behave as a row of independent
    // fibres, so the one-dimensional formula for u holds exactly at every height.
    typeInto(property, 31, "1000");
    typeInto(property, 32, "0");
    clickAt(0.5, 0.5);
    clickAt(3.5, 0.5, simulatedShift);
    press(property, attributeAssign);
    useTool(toolSelectCurve);
    PropertySet* layer = newInterfaceSet(property, "Surface Interface");
    ASSERT_EQ(layer->elementType, elementSurfaceInterface);
    clickAt(2.0, 0.5);
    ASSERT_TRUE(shared->selected);
    press(property, attributeAssign);
    Curve* partner = shared->linkedCurve;
    ASSERT_NE(partner, nullptr);
    for (int16_t e = 0; e < partner->lineElementCount; ++e) {
        const Element* interface = partner->lineElements[e];
        EXPECT_EQ(interface->propertySet, layer);
        // Nobody assigned a seepage set to these elements; the program has to supply one when the
        // interface is made in a coupled model.
        ASSERT_NE(interface->secondFieldPropertySet, nullptr);
        EXPECT_EQ(interface->secondFieldPropertySet->elementType, elementSeepageInterface);
    }

    choose("Assign", "Boundary Condition (Structure)");
    ASSERT_NE(boundaryConditionPanel, nullptr);
    restrainOnly(1);
    useTool(toolSelectCurve);
    clickAt(0.0, 0.5);
    press(boundaryConditionPanel, attributeAssign);
    press(boundaryConditionPanel, attributeNew);
    restrainOnly(2);
    useTool(toolSelectNode);
    press(boundaryConditionPanel, 9);
    clickAt(0.0, 0.0);
    press(boundaryConditionPanel, attributeAssign);
    leaveCurrentCommand(commandNone);

    std::string folder = testArtifactPath("coupled-strip-across-interface");
    std::filesystem::create_directories(folder);
    snprintf(modelFileName, sizeof modelFileName, "coupled-strip-across-interface.mtr");
    ASSERT_TRUE(saveModelToPath((folder + "/coupled-strip-across-interface.mtr").c_str()));
    modelFileState.modelModifiedFlag = 0;
    acceptRunOptionsAsTheyOpen(true);
    {
        AnsweredMessageBoxes boxes(answerOk);
        // 1 serves as the mark of a run that has not finished: the wait ends when the value
        // changes or after 20 seconds. A run that never finishes leaves the 1 and is caught by the
        // check for statusSolved.
        analysisSetup.solutionState = 1;
        MenuRef solve = openMenuByClick(mainFrameWindow, "Solve");
        ASSERT_NE(solve, nullptr);
        ASSERT_TRUE(clickMenuItem(solve, "Coupled Solve"));
        pumpProgramUntil([] { return analysisSetup.solutionState != 1; }, 20000);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    int32_t count = 0;
    ASSERT_TRUE(loadResultComponent(1, 0, 1, evaluateStoredComponent, &count));
    std::vector<double> u;
    for (int32_t i = 0; i < count; ++i) u.push_back(getResultValue(i));
    // With k = 0.5 the flux is q = 1 / (8 + 0.001) = 0.12498, which gives b = 10 q / 0.5 = 2.4997.
    // The interface carries the force on the right half, 2b, and opens by 2b * 0.1 / 50, close to
    // 0.01.
    const double q = 1.0 / (4.0 / k + 1.0 / (2000.0 * k)), b = gammaW * q / k;
    const double opening = 2.0 * b * gap / normalModulus;
    // At x = 2 the position alone doesn't settle the answer: the copy there moves by 6b / E, about
    // 0.015, and the source node by the opening more, about 0.025. So the side is a separate
    // argument.
    auto expected = [&](double x, bool pastInterface) {
        return b / modulus * (4.0 * x - x * x / 2.0) + (pastInterface ? opening : 0.0);
    };
    for (int16_t n = 0; n < 3; ++n) {
        const double y = shared->nodes[n]->coordinates[1];
        SCOPED_TRACE(y);
        ASSERT_LT((size_t)shared->nodes[n]->firstDof + 1, u.size());
        // The tolerance is scaled by b / E, about 0.0025, the size of the displacements, and not
        // given as a fixed length.
        EXPECT_NEAR(u[partner->nodes[n]->firstDof], expected(2.0, false), 1e-9 * b / modulus);
        EXPECT_NEAR(u[shared->nodes[n]->firstDof], expected(2.0, true), 1e-9 * b / modulus);
        // x = 2 is missing on purpose: two nodes lie there, and they have been checked above
        // through the curves.
        for (double x : {0.0, 1.0, 3.0, 4.0}) {
            Node* node = nodeAt(x, y);
            ASSERT_NE(node, nullptr);
            EXPECT_NEAR(u[node->firstDof], expected(x, x > 2.0), 1e-9 * b / modulus) << x;
        }
    }
    saveScreenshot(mainFrameWindow, "coupled-curve-interface");
}

// The same model with four construction stages: the partner joins every stage's curve
// list and its elements carry the set in every stage; deleting the set leaves no stage
// naming the destroyed curve.
class StagedCurveInterfaceWindow : public CurveInterfaceWindow {
protected:
    // Only the model file differs; the curves, the counts and the cleaning up are those of the
    // base fixture.
    const char* startedModel() const override { return "two-surfaces-staged.mtr"; }
};

// Looks for the curve by address in the list of one stage, without reading it.
bool stageListsCurve(const Stage* stage, const Curve* curve) {
    for (int32_t k = 0; k < stage->curveCount; ++k)
        if (stage->curves[k] == curve) return true;
    return false;
}

TEST_F(StagedCurveInterfaceWindow, ThePartnerJoinsEveryStageAndLeavesThemWithItsSet) {
    ASSERT_EQ(stageTables.stageCount, 4);
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    useTool(toolSelectCurve);
    PropertySet* layer = newInterfaceSet(property, "Surface Interface");
    static Curve* wanted;
    wanted = shared;
    clickAt(2.0, 0.5);
    ASSERT_TRUE(pumpUntil([] { return wanted->selected != 0; }, 3000));
    press(property, attributeAssign);
    Curve* partner = shared->linkedCurve;
    ASSERT_NE(partner, nullptr);
    for (int16_t k = 0; k < stageTables.stageCount; ++k) {
        EXPECT_TRUE(stageListsCurve(stageTables.stageTable[k], partner)) << "stage " << k;
        // The per-stage sets are an array of their own, so its presence is an ASSERT before the
        // entry for stage k is read.
        ASSERT_NE(partner->lineElements[0]->stagePropertySets, nullptr);
        EXPECT_EQ(partner->lineElements[0]->stagePropertySets[k], layer) << "stage " << k;
    }
    {
        AnsweredMessageBoxes boxes(answerYes);
        setModalDialogObserver(pressOk);
        press(property, attributeDelete);
        setModalDialogObserver(nullptr);
    }
    ASSERT_EQ(shared->linkedCurve, nullptr);
    EXPECT_EQ(modelTables.curveCount, curvesBefore);
    // Rather than look for the partner alone, this checks that each curve named by a stage is
    // still in the model's table. Addresses are compared without reading the curve, so an entry
    // for a destroyed one is reported and not followed.
    for (int16_t k = 0; k < stageTables.stageCount; ++k)
        for (int32_t c = 0; c < stageTables.stageTable[k]->curveCount; ++c) {
            bool live = false;
            for (int32_t t = 0; t < modelTables.curveCount; ++t)
                live = live || modelTables.curveTable[t] == stageTables.stageTable[k]->curves[c];
            EXPECT_TRUE(live) << "stage " << k << " entry " << c;
        }
    // Draws the model once more with the partner gone, so that the view works from the lists as
    // the deletion left them.
    redrawModelView();
    pumpFor(100);
}

}  // namespace
