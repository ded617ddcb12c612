// Anchors made from the property window of the running program on two-surfaces.mtr
// (plane stress, 4 by 2, E 1000). An anchor curve from the left edge's middle node to a
// held node one unit further left is the strip's only hold along x; the strip pulled by
// the traction p on its right edge loads the anchor with P = 2 p, which stretches it by
// P L / (Ea A), the move of the node it holds. An anchor may also end inside an element:
// that end then moves with the element's nodes. Curves that cannot be anchors say why.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/bar_anchor_elements.h"
#include "analysis/elements/embedded_members.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/windows/boundary_window.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/selection.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "results/diagram_scale.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class AnchorWindow : public QuietSolvesInFrame {
protected:
    // Holds the nodes with the restraint mask (1 x, 2 y) from the boundary panel.
    static void restrainFromPanel(const std::vector<Node*>& nodes, int mask) {
        if (!boundaryConditionPanel) choose("Assign", "Boundary Condition (Structure)");
        ASSERT_NE(boundaryConditionPanel, nullptr);
        useTool(toolSelectNode);
        press(boundaryConditionPanel, attributeNew);
        restrainOnly(mask);
        static const Node* wanted;
        for (size_t i = 0; i < nodes.size(); ++i) {
            // Under load a click may still be on its way when the next one comes.
            wanted = nodes[i];
            clickAt(nodes[i]->coordinates[0], nodes[i]->coordinates[1], i ? (uint32_t)simulatedShift : 0u);
            ASSERT_TRUE(pumpUntil([] { return wanted->selected != 0; }, 3000)) << i;
        }
        press(boundaryConditionPanel, attributeAssign);
        for (Node* n : nodes) ASSERT_NE(n->boundarySet, nullptr) << n->coordinates[0] << ", " << n->coordinates[1];
    }
    static void pullNode(Node* node, double fx) {
        LoadSet* force = appendLoadSet();
        force->loadKind = loadNodalForce;
        force->direction = loadDirectionX;
        for (double& v : force->values) v = 0.0;
        force->values[0] = fx;
        force->objectKind = loadObjectNodes;
        force->dynamicState = loadStatic;
        appendLoadSetObject(force, node);
    }
    // The anchor element of the model (the first line element with the anchor set).
    static Element* findAnchorElement() {
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (int16_t e = 0; e < modelTables.curveTable[c]->lineElementCount; ++e)
                if (isAnchorElement(modelTables.curveTable[c]->lineElements[e])) return modelTables.curveTable[c]->lineElements[e];
        return nullptr;
    }
    // The serendipity functions of a rectangular 4- or 8-node element at a point.
    static std::vector<double> rectangleShapeFunctions(const Element* host, double x, double y) {
        double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
        for (int32_t k = 0; k < host->nodeCount; ++k)
            for (int i = 0; i < 2; ++i)
                lo[i] = std::min(lo[i], host->nodes[k]->coordinates[i]), hi[i] = std::max(hi[i], host->nodes[k]->coordinates[i]);
        auto natural = [&](double v, int i) { return (2.0 * v - lo[i] - hi[i]) / (hi[i] - lo[i]); };
        double s = natural(x, 0), t = natural(y, 1);
        std::vector<double> N;
        for (int32_t k = 0; k < host->nodeCount; ++k) {
            double si = natural(host->nodes[k]->coordinates[0], 0), ti = natural(host->nodes[k]->coordinates[1], 1);
            if (host->nodeCount == 4) N.push_back((1 + s * si) * (1 + t * ti) / 4);
            else if (si != 0 && ti != 0) N.push_back((1 + s * si) * (1 + t * ti) * (s * si + t * ti - 1) / 4);
            else if (si == 0) N.push_back((1 - s * s) * (1 + t * ti) / 2);
            else N.push_back((1 + s * si) * (1 - t * t) / 2);
        }
        return N;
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
    EXPECT_EQ(analysisSetup.anchorsPresent, 1);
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
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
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

// The block held along its base; an anchor from a point inside its left element to a
// node outside, held across the anchor and pulled along it by P. The anchor carries P,
// its inner end moves as the host's nodes interpolated there, and the free end moves
// from it by the stretch P L / (E A). Saved, opened again and solved, the same numbers.
TEST_F(AnchorWindow, AnAnchorEndingInsideAnElementPullsOnItsHost) {
    const double P = 5.0, anchorModulus = 2000.0, area = 0.5, inner[2] = {0.3, 0.6}, outer[2] = {-1.0, 0.6};
    const double L = inner[0] - outer[0], stretch = P * L / (anchorModulus * area);
    Node* inside = node(inner[0], inner[1]);
    Node* free = node(outer[0], outer[1]);
    Curve* anchor = layCurve({inside, free});
    const int32_t curves = modelTables.curveCount;
    ASSERT_NO_FATAL_FAILURE(assignStripMaterial());
    WindowRef property = elementPropertyWindow;
    useTool(toolSelectCurve);
    PropertySet* rod = newAnchorSet(property);
    ASSERT_NO_FATAL_FAILURE(pick(anchor, -0.5, inner[1]));
    {
        AnsweredMessageBoxes boxes(answerOk);
        press(property, attributeAssign);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }

    // The inner end is tied to the element holding it, the outer end keeps its node.
    Element* element = anchor->lineElements[0];
    ASSERT_EQ(element->propertySet, rod);
    ASSERT_NE(element->anchorAttachment, nullptr);
    Element* host = element->anchorAttachment->hosts[0];
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(element->anchorAttachment->hosts[1], nullptr);
    ASSERT_EQ(element->nodeCount, host->nodeCount + 1);
    for (int32_t k = 0; k < host->nodeCount; ++k) EXPECT_EQ(element->nodes[k], host->nodes[k]);
    EXPECT_EQ(element->nodes[host->nodeCount], free);
    EXPECT_EQ(anchor->nodes[0], inside);
    EXPECT_EQ(modelTables.curveCount, curves);
    capture("hosted-anchor-assigned.png");

    std::vector<Node*> base;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (std::fabs(modelTables.nodeTable[i]->coordinates[1]) < 1e-9 && modelTables.nodeTable[i]->coordinates[0] > -1e-9)
            base.push_back(modelTables.nodeTable[i]);
    ASSERT_GE(base.size(), 2u);
    ASSERT_NO_FATAL_FAILURE(restrainFromPanel(base, 3));
    ASSERT_NO_FATAL_FAILURE(restrainFromPanel({free}, 2));
    leaveCurrentCommand(commandNone);
    pullNode(free, -P);

    std::vector<double> first = solveSavedModelFromMenu("hosted-anchor");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(anchorForceCount, 1);
    EXPECT_NEAR(anchorForces[0], P, 1e-10 * P);
    const double firstForce = anchorForces[0];
    auto ux = [&](const std::vector<double>& u, const Node* n) {
        return n->firstDof >= 0 && (size_t)n->firstDof < u.size() ? u[n->firstDof] : NAN;
    };
    std::vector<double> N = rectangleShapeFunctions(host, inner[0], inner[1]);
    double end = 0.0;
    for (int32_t k = 0; k < host->nodeCount; ++k) end += N[k] * ux(first, host->nodes[k]);
    EXPECT_LT(ux(first, free), -stretch);   // the block gives too
    EXPECT_NEAR(ux(first, free) - end, -stretch, 1e-10 * stretch);
    capture("hosted-anchor-solved.png");

    // In the deformed shape the inner end moves with its host.
    DisplayScaleFactors.deformedFineFactor = DisplayScaleFactors.deformedStepFactor = 1.0;
    setModalDialogObserver([](WindowRef dialog, uint16_t) {
        if (WindowRef button = getDialogItem(dialog, 1)) clickDialogButton(button);
    });
    bool chosen = chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Deformed Shape",
                                            menuHandleById(menuDeformedShape), "Display");
    setModalDialogObserver(nullptr);
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayDeformedShape; }, 5000));
    const double R = DisplayScaleFactors.automaticDeformationScale;
    EXPECT_GT(R, 0.0);
    EXPECT_NEAR(inside->coordinates[0], inner[0] + R * end, 1e-12);
    EXPECT_NEAR(free->coordinates[0], outer[0] + R * ux(first, free), 1e-12);
    capture("hosted-anchor-deformed.png");
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Deformed Shape",
                                          menuHandleById(menuDeformedShape), "Restore"));
    ASSERT_TRUE(pumpUntil([] { return DisplayMode != displayDeformedShape; }, 5000));
    EXPECT_EQ(inside->coordinates[0], inner[0]);

    // The anchor's links come back from the file and give the same run.
    std::string folder = testArtifactPath("hosted-anchor"), file = folder + "/hosted-anchor-copy.mtr";
    std::filesystem::copy_file(folder + "/hosted-anchor.mtr", file, std::filesystem::copy_options::overwrite_existing);
    {
        AnsweredMessageBoxes boxes(answerNo);
        FileDialogTyping typing(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        ASSERT_TRUE(pumpProgramUntil([] { return std::string(currentModelName) == "hosted-anchor-copy.mtr"; }, 10000));
        EXPECT_TRUE(typing.typed());
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    element = findAnchorElement();
    ASSERT_NE(element, nullptr);
    host = element->anchorAttachment->hosts[0];
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(element->anchorAttachment->hosts[1], nullptr);
    ASSERT_EQ(element->nodeCount, host->nodeCount + 1);
    for (int32_t k = 0; k < host->nodeCount; ++k) EXPECT_EQ(element->nodes[k], host->nodes[k]);
    std::vector<double> again = solveSavedModelFromMenu("hosted-anchor-reopened");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_NEAR(again[i], first[i], 1e-12 * stretch) << i;
    ASSERT_EQ(anchorForceCount, 1);
    EXPECT_NEAR(anchorForces[0], firstForce, 1e-12 * P);

    // Taking the set off gives the element back its curve's own two nodes.
    Curve* reopened = element->anchorAttachment->curve;
    ASSERT_NE(reopened, nullptr);
    choose("Assign", "Element Property (Structure)");
    property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    useTool(toolSelectCurve);
    ASSERT_NO_FATAL_FAILURE(pick(reopened, -0.5, inner[1]));
    {
        AnsweredMessageBoxes boxes(answerOk);
        press(property, 28);   // Clear
    }
    EXPECT_EQ(element->propertySet, nullptr);
    EXPECT_EQ(element->connectivitySet, nullptr);
    ASSERT_EQ(element->nodeCount, 2);
    EXPECT_EQ(element->nodes[0], reopened->nodes[0]);
    EXPECT_EQ(element->nodes[1], reopened->nodes[1]);
}

// A tie with both ends inside elements: from a point of the strip's lower-left element to
// one of its lower-right element. The hosts' other nodes are held (the rest of the strip
// hangs on them unloaded), their outer lower corners only across, and the left corner is
// pulled by P. Each corner moves its tie end
// by its shape value there (a, b) and is held back by its own element alone, a rectangle
// of diagonal stiffness Kc = t (E/(1 - nu^2) h/(3w) + G w/(3h)) (w, h its sides). So the
// tie (k = EA/L, c its x cosine) stands in series between the springs Kc/a^2 and Kc/b^2:
//   (Kc + k c^2 a^2) u0 - k c^2 a b u1 = -P,  -k c^2 a b u0 + (Kc + k c^2 b^2) u1 = 0,
//   F = k c (b u1 - a u0).
TEST_F(AnchorWindow, ATieWithBothEndsInsideElementsIsASpringBetweenItsHostsNodes) {
    const double P = 5.0, anchorModulus = 2000.0, area = 0.5, E = 1000.0, nu = 0.25;
    const double left[2] = {0.3, 0.6}, right[2] = {3.8, 0.5};
    Node* start = node(left[0], left[1]);
    Node* end = node(right[0], right[1]);
    Curve* anchor = layCurve({start, end});
    ASSERT_NO_FATAL_FAILURE(assignStripMaterial());
    WindowRef property = elementPropertyWindow;
    useTool(toolSelectCurve);
    newAnchorSet(property);
    ASSERT_NO_FATAL_FAILURE(pick(anchor, 2.0, 0.56));
    {
        AnsweredMessageBoxes boxes(answerOk);
        press(property, attributeAssign);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    Element* element = anchor->lineElements[0];
    ASSERT_NE(element->anchorAttachment, nullptr);
    Element* hosts[2] = {element->anchorAttachment->hosts[0], element->anchorAttachment->hosts[1]};
    ASSERT_NE(hosts[0], nullptr);
    ASSERT_NE(hosts[1], nullptr);
    ASSERT_NE(hosts[0], hosts[1]);
    // Both ends list their host's nodes, end 0's first.
    ASSERT_EQ(element->nodeCount, hosts[0]->nodeCount + hosts[1]->nodeCount);
    for (int32_t k = 0; k < hosts[0]->nodeCount; ++k) EXPECT_EQ(element->nodes[k], hosts[0]->nodes[k]);
    for (int32_t k = 0; k < hosts[1]->nodeCount; ++k)
        EXPECT_EQ(element->nodes[hosts[0]->nodeCount + k], hosts[1]->nodes[k]);
    ASSERT_EQ(hosts[0]->nodeCount, 4) << "the strip's elements are bilinear rectangles";
    ASSERT_EQ(hosts[1]->nodeCount, 4);

    // The hosts' other nodes held; the rest of the strip hangs on them unloaded.
    Node* corners[2] = {nodeAt(0, 0), nodeAt(4, 0)};
    std::vector<Node*> held = {nodeAt(1, 0), nodeAt(4, 1), nodeAt(0, 1), nodeAt(3, 0), nodeAt(1, 1), nodeAt(3, 1)};
    capture("tie-between-hosts-assigned.png");
    BoundarySet* fixed = appendBoundarySet();
    for (int k = 0; k < boundaryDofLimit; ++k) fixed->dofFree[k] = k < 2 ? 0 : 1;
    for (Node* n : held) n->boundarySet = fixed;
    ASSERT_NO_FATAL_FAILURE(restrainFromPanel({corners[0], corners[1]}, 2));
    leaveCurrentCommand(commandNone);
    pullNode(corners[0], -P);

    std::vector<double> u = solveSavedModelFromMenu("tie-between-hosts");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(anchorForceCount, 1);
    // Each corner's element, its sides, and the shape value of the corner at the tie end.
    double Kc[2], weight[2];
    for (int i = 0; i < 2; ++i) {
        double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
        for (int32_t k = 0; k < 4; ++k)
            for (int j = 0; j < 2; ++j)
                lo[j] = std::min(lo[j], hosts[i]->nodes[k]->coordinates[j]),
                hi[j] = std::max(hi[j], hosts[i]->nodes[k]->coordinates[j]);
        double w = hi[0] - lo[0], h = hi[1] - lo[1];
        Kc[i] = E / (1 - nu * nu) * h / (3 * w) + E / (2 * (1 + nu)) * w / (3 * h);
        const double* at = i == 0 ? left : right;
        double sx = std::fabs(at[0] - corners[i]->coordinates[0]) / w, sy = std::fabs(at[1] - corners[i]->coordinates[1]) / h;
        weight[i] = (1 - sx) * (1 - sy);
    }
    // The tie leans a little: along x it is the spring k c^2, c its x cosine.
    const double L = std::hypot(right[0] - left[0], right[1] - left[1]), c = (right[0] - left[0]) / L;
    const double k = anchorModulus * area / L, kx = k * c * c, a = weight[0], b = weight[1];
    const double m00 = Kc[0] + kx * a * a, m01 = -kx * a * b, m11 = Kc[1] + kx * b * b, det = m00 * m11 - m01 * m01;
    const double u0 = -P * m11 / det, u1 = P * m01 / det, F = k * c * (b * u1 - a * u0);
    ASSERT_LT((size_t)std::max(corners[0]->firstDof, corners[1]->firstDof), u.size());
    // The stored results keep single precision.
    EXPECT_NEAR(u[corners[0]->firstDof], u0, 3e-7 * std::fabs(u0));
    EXPECT_NEAR(u[corners[1]->firstDof], u1, 3e-7 * std::fabs(u1));
    EXPECT_NEAR(anchorForces[0], F, 3e-7 * std::fabs(F));
    EXPECT_GT(std::fabs(F), 0.1 * P) << "the tie takes a real share";
    capture("tie-between-hosts-solved.png");
}

// An end that lies in no element keeps its own node: left free across the anchor, the
// run finds the model unstable, says so and keeps no results.
TEST_F(AnchorWindow, AnEndOutsideEveryElementKeepsItsNodeAndAFreeOneStopsTheRun) {
    Node* inside = node(0.3, 0.6);
    Node* free = node(-1.0, 0.6);
    Curve* anchor = layCurve({inside, free});
    ASSERT_NO_FATAL_FAILURE(assignStripMaterial());
    WindowRef property = elementPropertyWindow;
    useTool(toolSelectCurve);
    newAnchorSet(property);
    ASSERT_NO_FATAL_FAILURE(pick(anchor, -0.5, 0.6));
    press(property, attributeAssign);
    Element* element = anchor->lineElements[0];
    ASSERT_NE(element->anchorAttachment, nullptr);
    EXPECT_EQ(element->anchorAttachment->hosts[1], nullptr);
    EXPECT_EQ(element->nodes[element->nodeCount - 1], free);
    {
        ReportRecorder recorder;
        double values[20];
        EXPECT_FALSE(evaluateAnchorHostShapeFunctions(element->anchorAttachment, 1, values));
        EXPECT_EQ(recorder.notices(), std::vector<std::string>{"Invalid shape function for null anchor element."});
    }
    std::vector<Node*> base;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (std::fabs(modelTables.nodeTable[i]->coordinates[1]) < 1e-9 && modelTables.nodeTable[i]->coordinates[0] > -1e-9)
            base.push_back(modelTables.nodeTable[i]);
    ASSERT_NO_FATAL_FAILURE(restrainFromPanel(base, 3));
    leaveCurrentCommand(commandNone);
    pullNode(free, -5.0);

    std::string folder = testArtifactPath("free-anchor-end");
    std::filesystem::create_directories(folder);
    snprintf(modelFileName, sizeof modelFileName, "%s", "free-anchor-end.mtr");
    ASSERT_TRUE(saveModelToPath((folder + "/free-anchor-end.mtr").c_str()));
    modelFileState.modelModifiedFlag = 0;
    acceptRunOptionsAsTheyOpen(true);
    AnsweredMessageBoxes boxes(answerOk);
    static const AnsweredMessageBoxes* answered;
    answered = &boxes;
    choose("Solve", "Solve");
    ASSERT_TRUE(pumpUntil([] { return !answered->boxes().empty(); }, 10000));
    pumpFor(300);
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(boxes.boxes()[0].text.rfind("Processing failed due to equation ill-conditioning.", 0), 0u)
        << boxes.boxes()[0].text;
    EXPECT_NE(analysisSetup.solutionState, statusSolved);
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
