// Line interfaces between a truss member and the continuum, made from the property window
// of the running program on two-surfaces.mtr (two 2 x 2 plane-stress meshes sharing the
// edge x = 2). A truss member laid along the shared edge, given a line-interface set
// (shear modulus Gs, layer h, width w, so ks = Gs w / h per length), slides through the
// held block: a stiff member pulled by P at its top end slips by P / (n ks L), n being the
// number of interface sides.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/boundary_window.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "graphics/views/selection.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Observer for modal dialogs that open while a press is still being handled: it clicks item 1 if
// the dialog has one and otherwise leaves the dialog alone. The tests install it just around the
// press on Delete.
void pressOk(WindowRef dialog, uint16_t) {
    if (WindowRef button = getDialogItem(dialog, 1)) clickDialogButton(button);
}

// Shared ground for the tests below: the two meshes with a curve laid on their common edge, plus
// helpers that drive the property window and check how nodes are shared. Sharing is judged by node
// pointers, because that is what joins or separates a mesh and a member.
class LineInterfaceWindow : public TwoSurfacesInFrame {
protected:
    void SetUp() override {
        TwoSurfacesInFrame::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so without this
        // check the lines below would go on with a half-built model.
        if (HasFatalFailure()) return;
        solverPreferences.progressMessages = 0;
        solverPreferences.noticeOfCompletion = 0;
        member = layBoundaryCurvesWithSharedSide();
        // The baselines are taken after the boundary curves are laid, so they already include the
        // member. Later checks expect exact growth over them, and a return to them once the
        // interface set is deleted.
        nodesBefore = modelTables.nodeCount;
        curvesBefore = modelTables.curveCount;
        redrawModelView();
        pumpFor(100);
    }
    void TearDown() override {
        // The delete steps clear the observer themselves; clearing it here too keeps a test that
        // ends early from leaving pressOk installed for the next one.
        setModalDialogObserver(nullptr);
        acceptRunOptionsAsTheyOpen(false);
        leaveCurrentCommand(commandNone);
        TwoSurfacesInFrame::TearDown();
    }
    // Makes a property set as a user would: New, then the family from list item 11, then one value
    // per edit field, counting up from item 31. The order of the strings must therefore follow the
    // order of the family's fields. The result is whatever set is current after the typing, and
    // that set stays current for the next press on Assign.
    static PropertySet* newSet(WindowRef property, const char* family, const std::vector<const char*>& rows) {
        press(property, attributeNew);
        chooseListEntry(property, 11, family);
        pumpFor(150);
        for (size_t i = 0; i < rows.size(); ++i) typeInto(property, (int16_t)(31 + i), rows[i]);
        return currentPropertySet;
    }
    // Clicks the shared edge halfway between its nodes at y = 0 and y = 1, so the hit falls on the
    // curve and not on a node. The ASSERT leaves just this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void pickMember() {
        static Curve* wanted;
        // Assigned apart from the declaration, since a static initializer would run on the first
        // call alone and keep a curve from an earlier test. Being static, it can be read by the
        // lambda without a capture.
        wanted = member;
        clickAt(2.0, 0.5);
        ASSERT_TRUE(pumpUntil([] { return wanted->selected != 0; }, 3000));
    }
    // Compares addresses, not coordinates: two nodes at the same place count as different, which
    // is the distinction an interface creates.
    static bool holds(const Element* e, const Node* n) {
        return std::find(e->nodes, e->nodes + e->nodeCount, n) != e->nodes + e->nodeCount;
    }
    static bool meshUses(const SurfaceMesh* surface, const Node* n) {
        for (int32_t e = 0; e < surface->elementCount; ++e)
            if (holds(surface->elements[e], n)) return true;
        return false;
    }
    // The side's elements join it to the member: their own two nodes, then the member
    // element's second and first.
    void expectSideOnMember(const Curve* side, const PropertySet* set) {
        // With member nodes m0, m1, m2 and side nodes s0, s1, s2, element 0 should run s0, s1, m1,
        // m0 and element 1 s1, s2, m2, m1. Going back along the member closes the loop around the
        // four nodes.
        ASSERT_EQ(side->lineElementCount, 2);
        for (int16_t e = 0; e < 2; ++e) {
            const Element* interface = side->lineElements[e];
            ASSERT_EQ(interface->nodeCount, 4);
            EXPECT_EQ(interface->propertySet, set);
            EXPECT_EQ(interface->nodes[2], member->lineElements[e]->nodes[1]);
            EXPECT_EQ(interface->nodes[3], member->lineElements[e]->nodes[0]);
            // A side that reused the member's node here would tie the two together and leave
            // nothing to slip.
            EXPECT_NE(interface->nodes[0], member->lineElements[e]->nodes[0]);
        }
    }

    // The curve on x = 2, with three nodes and two line elements; nodes[2] is the top end, where
    // the load is put.
    Curve* member = nullptr;
    int32_t nodesBefore = 0, curvesBefore = 0;
};

// The block of E 1000 is held (the mesh the interface leaves on the member on rollers in x
// only); the member (EA 1e9, so rigid to 1e-6 of the slip) is pulled along itself by P at
// (2, 2).
struct SlipCase {
    const char* name;
    // Whether the right mesh is visible while the interface set is assigned; this decides how many
    // sides are made.
    bool rightShown;
    int sides;
};

// Runs one scenario for both side counts: assign a truss and then an interface, check the new
// topology, solve, compare the slip, then delete the set and check that the model is joined up
// again.
class LineInterfaceSlip : public LineInterfaceWindow {
protected:
    void runSlipCase(const SlipCase& c) {
        // The shear, layer and width values must agree with the strings "20", "0.1" and "1" typed
        // into the interface set below, since the expected slip is computed from these constants.
        // They give ks = 20 * 1 / 0.1 = 200.
        const double P = 8.0, L = 2.0, shear = 20.0, layer = 0.1, width = 1.0;
        const double ks = shear * width / layer;
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(assignStripMaterial());
        WindowRef property = elementPropertyWindow;
        selectTool(toolSelectCurve);
        pumpFor(50);
        // The truss set has to be on the member before the interface is assigned; the last test
        // shows a curve without one being refused.
        PropertySet* truss = newSet(property, "Truss", {"1e9", "1"});
        ASSERT_TRUE(isTrussOrFrameType((ElementTypeCode)truss->elementType));
        ASSERT_NO_FATAL_FAILURE(pickMember());
        press(property, attributeAssign);
        ASSERT_EQ(member->lineElements[0]->propertySet, truss);
        // Without this the member would still be flagged from the truss pick, and the next
        // pickMember would pass at once without proving that its own click worked.
        clearAllSelectionFlags();

        SurfaceMesh* left = modelTables.surfaceMeshTable[0];
        SurfaceMesh* right = modelTables.surfaceMeshTable[1];
        // Must come before the interface is assigned, because the sides are made for the meshes
        // shown at that moment.
        right->shown = c.rightShown ? 1 : 0;
        PropertySet* slip = newSet(property, "Line Interface", {"50", "20", "0.1", "1"});
        ASSERT_EQ(slip->elementType, elementLineInterface);
        ASSERT_NO_FATAL_FAILURE(pickMember());
        press(property, attributeAssign);

        // Each side is a curve of three new nodes; the member keeps its own nodes, used by
        // no mesh on an interface side.
        ASSERT_EQ(modelTables.nodeCount, nodesBefore + 3 * c.sides);
        // New curves go to the end of the table, so the first side is found at index curvesBefore
        // and a second one right after it.
        ASSERT_EQ(modelTables.curveCount, curvesBefore + c.sides);
        Curve* first = modelTables.curveTable[curvesBefore];
        // With one side, the side and the member point at each other. With two, the first side
        // points at the member, while the member and the second side point at each other, so
        // following links from the first side reaches all three curves.
        EXPECT_EQ(first->linkedCurve, member);
        ASSERT_NO_FATAL_FAILURE(expectSideOnMember(first, slip));
        for (int16_t k = 0; k < 3; ++k) {
            EXPECT_FALSE(meshUses(left, member->nodes[k])) << k;
            EXPECT_TRUE(meshUses(left, first->nodes[k])) << k;
            // The mesh without a side keeps the member's own nodes and so moves with it. With two
            // sides both meshes have been moved onto side nodes.
            EXPECT_EQ(meshUses(right, member->nodes[k]), c.sides == 1) << k;
        }
        // The side also takes the member's place in the mesh's boundary list, at the same
        // position.
        EXPECT_EQ(left->curves[0], first);
        if (c.sides == 2) {
            Curve* second = modelTables.curveTable[curvesBefore + 1];
            EXPECT_EQ(member->linkedCurve, second);
            EXPECT_EQ(second->linkedCurve, member);
            ASSERT_NO_FATAL_FAILURE(expectSideOnMember(second, slip));
            EXPECT_EQ(right->curves[0], second);
            for (int16_t k = 0; k < 3; ++k) {
                EXPECT_TRUE(meshUses(right, second->nodes[k])) << k;
                EXPECT_NE(second->nodes[k], first->nodes[k]) << k;
            }
        } else {
            EXPECT_EQ(member->linkedCurve, first);
            EXPECT_EQ(right->curves[0], member);
        }
        // Shown again for the picture and for the later click on the right mesh's corner at (4,
        // 0).
        right->shown = 1;
        capture(c.sides == 2 ? "line-interface-two-sides.png" : "line-interface-one-side.png");

        // Supports: a set made in the boundary panel; the tables give it to the block's nodes.
        choose("Assign", "Boundary Condition (Structure)");
        ASSERT_NE(boundaryConditionPanel, nullptr);
        selectTool(toolSelectNode);
        pumpFor(50);
        restrainOnly(3);
        // The clicks use outer corners, away from x = 2, where the interface has added nodes. They
        // serve to create the two sets; the loops below then hand those sets to the remaining
        // nodes.
        clickAt(0.0, 0.0);
        press(boundaryConditionPanel, attributeAssign);
        BoundarySet* held = nodeAt(0, 0)->boundarySet;
        ASSERT_NE(held, nullptr);
        // New is pressed so that the second restraint goes into a set of its own. Editing the
        // current one would turn the held node into a roller as well, which the ASSERT_NE on the
        // two sets guards against.
        press(boundaryConditionPanel, attributeNew);
        restrainOnly(1);
        clickAt(4.0, 0.0);
        press(boundaryConditionPanel, attributeAssign);
        BoundarySet* roller = nodeAt(4, 0)->boundarySet;
        ASSERT_NE(roller, held);
        leaveCurrentCommand(commandNone);
        for (int32_t e = 0; e < left->elementCount; ++e)
            for (int32_t k = 0; k < left->elements[e]->nodeCount; ++k) left->elements[e]->nodes[k]->boundarySet = held;
        for (int32_t e = 0; e < right->elementCount; ++e)
            for (int32_t k = 0; k < right->elements[e]->nodeCount; ++k)
                right->elements[e]->nodes[k]->boundarySet = c.sides == 2 ? held : roller;
        // The one-point interface rule leaves a truss member's sideways zigzag free: the
        // member runs on rollers.
        for (int16_t k = 0; k < 3; ++k) {
            // With two sides no mesh uses the member's nodes, so the loops above cannot have
            // reached them. A set found here would mean that a mesh is still attached.
            if (c.sides == 2) { ASSERT_EQ(member->nodes[k]->boundarySet, nullptr) << k; }
            member->nodes[k]->boundarySet = roller;
        }
        LoadSet* pull = appendLoadSet();
        pull->loadKind = loadNodalForce;
        pull->direction = loadDirectionY;
        // Cleared first so that the load is P in the first value and nothing else.
        for (double& v : pull->values) v = 0.0;
        pull->values[0] = P;
        pull->objectKind = loadObjectNodes;
        pull->dynamicState = loadStatic;
        appendLoadSetObject(pull, member->nodes[2]);

        // The stored displacements, two per node from its first degree of freedom.
        std::vector<double> u = solveSavedModelFromMenu(c.sides == 2 ? "line-interface-two" : "line-interface-one");
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        auto uy = [&u](const Node* n) { return u.at((size_t)n->firstDof + 1); };
        // Two sides give 8 / (2 * 200 * 2) = 0.01 and one side gives 8 / (200 * 2) = 0.02.
        const double slipped = P / (c.sides * ks * L);
        for (int16_t k = 0; k < 3; ++k) {
            // The three nodes should move alike because the member is nearly rigid. The relative
            // tolerance of 1e-5 leaves room for its stretch, about 1e-6 of the slip, while the
            // restrained values, expected to be zero, need an absolute tolerance.
            EXPECT_NEAR(uy(member->nodes[k]), slipped, 1e-5 * slipped) << k;
            EXPECT_NEAR(u.at((size_t)member->nodes[k]->firstDof), 0.0, 1e-12) << k;
            EXPECT_NEAR(uy(first->nodes[k]), 0.0, 1e-12) << k;
        }
        // The right mesh is on rollers and still attached to the member, so it is carried along as
        // a whole: even its far edge moves by the full slip.
        if (c.sides == 1) { EXPECT_NEAR(uy(nodeAt(4, 1)), slipped, 1e-5 * slipped); }

        // Deleting the set joins the sides back onto the member's nodes.
        choose("Assign", "Element Property (Structure)");
        property = elementPropertyWindow;
        ASSERT_NE(property, nullptr);
        // Delete is about to act on the set the reopened window shows, so this makes sure it is
        // the interface set and not the truss.
        ASSERT_EQ(currentPropertySet, slip);
        {
            setModalDialogObserver(pressOk);
            // The deletion is answered on two routes: message boxes get Yes from this object for
            // as long as the block lasts, and modal dialogs get their first button from pressOk.
            AnsweredMessageBoxes boxes(answerYes);
            press(property, attributeDelete);
            setModalDialogObserver(nullptr);
        }
        // These checks hold for both side counts: the side curves and their nodes are gone, and
        // both meshes are back on the member's nodes, whichever of them had been split off.
        EXPECT_EQ(modelTables.curveCount, curvesBefore);
        EXPECT_EQ(modelTables.nodeCount, nodesBefore);
        EXPECT_EQ(member->linkedCurve, nullptr);
        EXPECT_EQ(left->curves[0], member);
        EXPECT_EQ(right->curves[0], member);
        for (int16_t k = 0; k < 3; ++k) {
            EXPECT_TRUE(meshUses(left, member->nodes[k])) << k;
            EXPECT_TRUE(meshUses(right, member->nodes[k])) << k;
        }
        // Deleting the interface set must not take the member's own properties with it.
        EXPECT_EQ(member->lineElements[0]->propertySet, truss);
    }
};

TEST_F(LineInterfaceSlip, AMemberBetweenTwoShownMeshesGetsBothSidesAndSlipsByPOverTwoKsL) {
    runSlipCase({"both meshes shown", true, 2});
}

TEST_F(LineInterfaceSlip, AMemberBesideOneShownMeshGetsOneSideAndSlipsByPOverKsL) {
    runSlipCase({"right mesh hidden", false, 1});
}

// A member on the block's outer edge (x = 0, bounding the left mesh only): the mesh keeps
// the edge's nodes, the member moves onto new ones, and the edge curve's elements become
// the interface. Held block, member on rollers pulled by P at (0, 2): slip P / (ks L).
TEST_F(LineInterfaceWindow, AMemberOnTheMeshEdgeMovesOntoNewNodesAndSlipsByPOverKsL) {
    // ks is again 200, so the expected slip is 8 / (200 * 2) = 0.02. The factors must match the
    // values typed into the interface set below.
    const double P = 8.0, L = 2.0, ks = 20.0 * 1.0 / 0.1;
    SurfaceMesh* left = modelTables.surfaceMeshTable[0];
    Curve* edge = nullptr;
    for (int32_t c = 0; c < modelTables.curveCount && !edge; ++c) {
        Curve* curve = modelTables.curveTable[c];
        // Starts false for a curve without nodes or line elements, which would otherwise pass the
        // node loop untested. The search stops at the first curve lying wholly on x = 0.
        bool atX0 = curve->nodeCount > 0 && curve->lineElementCount > 0;
        for (int16_t k = 0; k < curve->nodeCount && atX0; ++k) atX0 = std::fabs(curve->nodes[k]->coordinates[0]) < 1e-9;
        if (atX0) edge = curve;
    }
    // The model's own left edge curve, listed as the left mesh's boundary, as a mesher leaves it.
    if (!edge) {
        edge = layCurve({nodeAt(0, 0), nodeAt(0, 1), nodeAt(0, 2)});
        // The curve just laid belongs to the starting state, so the curve baseline is taken again.
        // The node baseline stays, as the curve is built on nodes the mesh already has.
        curvesBefore = modelTables.curveCount;
    }
    // Listed only if absent: the ASSERT below wants the edge in the boundary list exactly once.
    if (std::count(left->curves, left->curves + left->curveCount, edge) == 0) listAsBoundary(left, edge);
    ASSERT_EQ(std::count(left->curves, left->curves + left->curveCount, edge), 1);
    ASSERT_EQ(edge->nodeCount, 3);
    // Copied before the assignment, so that the checks afterwards compare against the original
    // pointers and not against whatever the curve holds by then.
    std::vector<Node*> edgeNodes(edge->nodes, edge->nodes + 3);

    ASSERT_NO_FATAL_FAILURE(assignStripMaterial());
    WindowRef property = elementPropertyWindow;
    selectTool(toolSelectCurve);
    pumpFor(50);
    static Curve* wanted;
    wanted = edge;
    auto pickEdge = [] {
        clickAt(0.0, 0.5);
        ASSERT_TRUE(pumpUntil([] { return wanted->selected != 0; }, 3000));
    };
    PropertySet* truss = newSet(property, "Truss", {"1e9", "1"});
    ASSERT_NO_FATAL_FAILURE(pickEdge());
    press(property, attributeAssign);
    ASSERT_EQ(edge->lineElements[0]->propertySet, truss);
    // As in the slip test, the old flag has to go before pickEdge can prove a second pick.
    clearAllSelectionFlags();
    PropertySet* slip = newSet(property, "Line Interface", {"50", "20", "0.1", "1"});
    ASSERT_NO_FATAL_FAILURE(pickEdge());
    press(property, attributeAssign);

    ASSERT_EQ(modelTables.nodeCount, nodesBefore + 3);
    ASSERT_EQ(modelTables.curveCount, curvesBefore + 1);
    // The roles are the reverse of the shared-edge case: the curve added at the end of the table
    // is the member on its new nodes, and the picked curve stays with the mesh as the interface.
    Curve* moved = modelTables.curveTable[curvesBefore];
    EXPECT_EQ(edge->linkedCurve, moved);
    EXPECT_EQ(moved->linkedCurve, edge);
    ASSERT_EQ(moved->lineElementCount, 2);
    for (int16_t e = 0; e < 2; ++e) {
        const Element* interface = edge->lineElements[e];
        ASSERT_EQ(interface->nodeCount, 4);
        EXPECT_EQ(interface->propertySet, slip);
        // The truss set has to travel with the member: its two-node elements now sit on the new
        // curve, while the picked curve's elements carry the interface set and have four nodes.
        EXPECT_EQ(moved->lineElements[e]->propertySet, truss);
        EXPECT_EQ(moved->lineElements[e]->nodeCount, 2);
        EXPECT_EQ(interface->nodes[2], moved->lineElements[e]->nodes[1]);
        EXPECT_EQ(interface->nodes[3], moved->lineElements[e]->nodes[0]);
    }
    for (int16_t k = 0; k < 3; ++k) {
        EXPECT_EQ(edge->nodes[k], edgeNodes[k]) << k;
        EXPECT_TRUE(meshUses(left, edgeNodes[k])) << k;
        EXPECT_FALSE(meshUses(left, moved->nodes[k])) << k;
        EXPECT_NE(moved->nodes[k], edgeNodes[k]) << k;
    }
    capture("line-interface-mesh-edge.png");

    choose("Assign", "Boundary Condition (Structure)");
    ASSERT_NE(boundaryConditionPanel, nullptr);
    selectTool(toolSelectNode);
    pumpFor(50);
    restrainOnly(3);
    // Both clicks fall on the right mesh, clear of the doubled nodes at x = 0. The corner at (4,
    // 2) gets the roller only so that the set exists; the loop over both meshes gives it the held
    // set afterwards.
    clickAt(4.0, 0.0);
    press(boundaryConditionPanel, attributeAssign);
    BoundarySet* held = nodeAt(4, 0)->boundarySet;
    ASSERT_NE(held, nullptr);
    press(boundaryConditionPanel, attributeNew);
    restrainOnly(1);
    clickAt(4.0, 2.0);
    press(boundaryConditionPanel, attributeAssign);
    BoundarySet* roller = nodeAt(4, 2)->boundarySet;
    ASSERT_NE(roller, held);
    leaveCurrentCommand(commandNone);
    for (int32_t s = 0; s < 2; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; e < surface->elementCount; ++e)
            for (int32_t k = 0; k < surface->elements[e]->nodeCount; ++k) surface->elements[e]->nodes[k]->boundarySet = held;
    }
    // The member's nodes belong to no mesh, so the loop above has not held them. They are free
    // along y, where the pull acts.
    for (int16_t k = 0; k < 3; ++k) moved->nodes[k]->boundarySet = roller;
    LoadSet* pull = appendLoadSet();
    pull->loadKind = loadNodalForce;
    pull->direction = loadDirectionY;
    for (double& v : pull->values) v = 0.0;
    pull->values[0] = P;
    pull->objectKind = loadObjectNodes;
    pull->dynamicState = loadStatic;
    appendLoadSetObject(pull, moved->nodes[2]);
    std::vector<double> u = solveSavedModelFromMenu("line-interface-edge");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (int16_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(u.at((size_t)moved->nodes[k]->firstDof + 1), P / (ks * L), 1e-5 * P / (ks * L)) << k;
        EXPECT_NEAR(u.at((size_t)edgeNodes[k]->firstDof + 1), 0.0, 1e-12) << k;
    }

    // Deleting the set leaves the member on the mesh's nodes again.
    choose("Assign", "Element Property (Structure)");
    property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    ASSERT_EQ(currentPropertySet, slip);
    {
        setModalDialogObserver(pressOk);
        AnsweredMessageBoxes boxes(answerYes);
        press(property, attributeDelete);
        setModalDialogObserver(nullptr);
    }
    EXPECT_EQ(modelTables.nodeCount, nodesBefore);
    EXPECT_EQ(modelTables.curveCount, curvesBefore);
    // The test does not assume which curve record survives as the member, so it looks for one at x
    // = 0 whose first element has a truss or frame set. The value -1 stands for curves without
    // elements or without a set.
    Curve* member = nullptr;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (isTrussOrFrameType((ElementTypeCode)(modelTables.curveTable[c]->lineElementCount && modelTables.curveTable[c]->lineElements[0]->propertySet
                                                       ? modelTables.curveTable[c]->lineElements[0]->propertySet->elementType
                                                       : -1)) &&
            std::fabs(modelTables.curveTable[c]->nodes[0]->coordinates[0]) < 1e-9)
            member = modelTables.curveTable[c];
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->linkedCurve, nullptr);
    // Pointer checks again: the member counts as rejoined only if the left mesh uses the very same
    // nodes.
    for (int16_t k = 0; k < 3; ++k) EXPECT_TRUE(meshUses(left, member->nodes[k])) << k;
}

// Picks the generator refuses leave the model as it was, with the notice that says why.
TEST_F(LineInterfaceWindow, PicksThatCannotTakeALineInterfaceSayWhyAndChangeNothing) {
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    selectTool(toolSelectCurve);
    pumpFor(50);
    // No material and no truss set are assigned in this test, so the interface set meets a curve
    // that lacks what the other tests prepare first.
    newSet(property, "Line Interface", {"50", "20", "0.1", "1"});
    ASSERT_NO_FATAL_FAILURE(pickMember());
    {
        AnsweredMessageBoxes boxes(answerOk);
        press(property, attributeAssign);
        bool told = false;
        // Looks through the recorded boxes for the exact wording, so another message before or
        // after it does not matter.
        for (const RecordedBox& box : boxes.boxes())
            told = told || box.text == "Compatible interface cannot be created for the selected curve(s).";
        EXPECT_TRUE(told);
    }
    // The refusal has to come without leftovers: no added nodes, no added curve and no link on the
    // member.
    EXPECT_EQ(modelTables.nodeCount, nodesBefore);
    EXPECT_EQ(modelTables.curveCount, curvesBefore);
    EXPECT_EQ(member->linkedCurve, nullptr);
}

}  // namespace
