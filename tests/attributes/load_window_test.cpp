// The load-condition window in the running program on two-surfaces.mtr: the first set
// and the offered kinds, loads defined and assigned through the window against their
// consistent nodal forces, a strip pulled through the window and solved from the Solve
// menu, the refusals and questions of the window, removal, deletion, condensation and
// Check with Undo, and the load arrows and moment arcs read back from the view.
#include <gtest/gtest.h>

#include "analysis/analysis_control.h"
#include "analysis/solution_storage.h"
#include "analysis/solver_status.h"
#include "attributes/assignment_panels.h"
#include "attributes/attribute_windows.h"
#include "attributes/boundary_conditions.h"
#include "attributes/load_combinations.h"
#include "attributes/load_window.h"
#include "attributes/loads.h"
#include "attributes/nodal_loads.h"
#include "attributes/property_set_records.h"
#include "attributes/property_window.h"
#include "graphics/model_drawing.h"
#include "graphics/stock_pens.h"
#include "graphics/views.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/modeless_dialogs.h"
#include "shell/command_dispatch.h"
#include "shell/document_commands.h"
#include "shell/main_loop.h"
#include "shell/preferences.h"
#include "shell/tool_state.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int16_t modalButton = 1;
uint16_t modalTemplate = 0;
void pressModalButton(WindowRef dialog, uint16_t number) {
    modalTemplate = number;
    pumpFor(20);
    clickDialogButton(getDialogItem(dialog, modalButton));
}

class LoadWindow : public TwoSurfacesInFrame {
protected:
    void SetUp() override {
        TwoSurfacesInFrame::SetUp();
        if (HasFatalFailure()) return;
        // The right edge clear of the window.
        for (int turn = 0; turn < 3; ++turn) turnWheelInView(150, 500, -120);
        redrawModelView();
        pumpFor(100);
        solverPreferences.progressMessages = 0;
        solverPreferences.noticeOfCompletion = 0;
        setModalDialogObserver(pressModalButton);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        acceptRunOptionsAsTheyOpen(false);
        TwoSurfacesInFrame::TearDown();
    }

    static WindowRef open() {
        choose("Assign", "Load Condition");
        return loadConditionPanel;
    }
    static std::vector<std::string> entries(int16_t item, std::string* selected = nullptr) {
        WindowRef combo = getDialogItem(loadConditionPanel, item);
        std::vector<std::string> all;
        char text[128];
        for (int32_t i = 0; i < getControlStringCount(combo); ++i) {
            getControlString(combo, i, text, sizeof text);
            all.push_back(text);
        }
        if (selected) {
            int32_t at = getControlSelection(combo);
            *selected = at >= 0 && at < (int32_t)all.size() ? all[at] : "";
        }
        return all;
    }
    static bool offers(int16_t item, const char* text) {
        std::vector<std::string> all = entries(item);
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    // Chooses a list entry from the keyboard: Home, then Down to it.
    static void chooseEntry(int16_t item, const char* text) {
        std::vector<std::string> all = entries(item);
        auto at = std::find(all.begin(), all.end(), text);
        ASSERT_NE(at, all.end()) << text;
        activateWindowForInput(loadConditionPanel);
        focusDialogItem(loadConditionPanel, item);
        pumpFor(50);
        simulateKey(vkHome);
        pumpFor(80);
        for (long i = 0; i < at - all.begin(); ++i) {
            simulateKey(vkDown);
            pumpFor(80);
        }
        std::string selected;
        entries(item, &selected);
        ASSERT_EQ(selected, text);
    }
    static void pressAssign() { press(loadConditionPanel, attributeAssign); }
    static void pressNew() { press(loadConditionPanel, attributeNew); }
    static void useTool(int16_t tool) {
        selectTool(tool);
        pumpFor(50);
    }
    static Curve* curveFrom(double x0, double y0, double x1, double y1) {
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            Curve* curve = modelTables.curveTable[c];
            Curve* last = curve;
            while (last->next) last = last->next;
            const Node* a = curve->nodes[0];
            const Node* b = last->nodes[last->nodeCount - 1];
            auto at = [](const Node* n, double x, double y) {
                return std::fabs(n->coordinates[0] - x) < 1e-9 && std::fabs(n->coordinates[1] - y) < 1e-9;
            };
            if ((at(a, x0, y0) && at(b, x1, y1)) || (at(a, x1, y1) && at(b, x0, y0))) return curve;
        }
        return nullptr;
    }
    static void computeLoads() {
        clearNodalLoads();
        computeNodalLoads(0);
    }
    static void addFrameSet() {
        PropertySet* frame = createPropertySet(elementFrame2d, 0);
        ASSERT_NE(frame, nullptr);
    }
    static void reopen() {
        leaveCurrentCommand(commandNone);
        pumpFor(100);
        open();
    }
};

TEST_F(LoadWindow, OpensWithAFirstSetAndOffersKindsByTheElements) {
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    char title[64] = "";
    getWindowTitle(window, title, sizeof title);
    EXPECT_STREQ(title, "Load Condition");
    EXPECT_EQ(getDialogTemplateNumber(window), 531);
    EXPECT_EQ(activeAttributeWindow, window);
    EXPECT_EQ(toolState[wordCurrentCommand], commandLoadWindow);
    ASSERT_EQ(loadSetCount, 1);
    LoadSet* first = currentLoadSet;
    EXPECT_STREQ(first->name, "L1");
    EXPECT_EQ(first->loadKind, loadNodalForce);
    EXPECT_EQ(first->direction, loadDirectionX);
    EXPECT_EQ(first->values[0], 1.0);
    std::string kind, direction;
    entries(loadKindList, &kind);
    entries(loadDirectionList, &direction);
    EXPECT_EQ(kind, "Nodal Force");
    EXPECT_EQ(direction, "X Direction");
    EXPECT_FALSE(offers(loadDirectionList, "Z Direction"));
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectNode);
    // Plane stress without line elements: no point loads, moments or part loads.
    for (const char* absent : {"Point Force", "Nodal Moment", "Point Moment", "Uniform Moment",
                               "Uniformly Distributed (part)", "Linearly Distributed (part)"})
        EXPECT_FALSE(offers(loadKindList, absent)) << absent;
    EXPECT_TRUE(offers(loadKindList, "Uniformly Distributed"));
    EXPECT_TRUE(offers(loadKindList, "Body Force"));
    // Opening again only raises it.
    open();
    EXPECT_EQ(loadConditionPanel, window);
    EXPECT_EQ(loadSetCount, 1);

    // A frame set offers them all.
    addFrameSet();
    reopen();
    for (const char* present : {"Point Force", "Nodal Moment", "Point Moment", "Uniform Moment",
                                "Uniformly Distributed (part)", "Linearly Distributed (part)"})
        EXPECT_TRUE(offers(loadKindList, present)) << present;
    EXPECT_EQ(currentLoadSet, first);

    // Another command closes the window; a pick tool does not.
    useTool(toolSelectCurve);
    EXPECT_NE(loadConditionPanel, nullptr);
    leaveCurrentCommand(commandNone);
    EXPECT_EQ(loadConditionPanel, nullptr);
    EXPECT_EQ(toolState[wordLastAction], commandLoadWindow);
}

// Right edge x = 4 from y 0 to 2: the consistent forces of a uniform traction q over
// each element edge, for the element order of the mesh.
TEST_F(LoadWindow, LoadsAssignedInTheWindowGiveTheirConsistentNodalForces) {
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    const double q = -10.0;
    chooseEntry(loadKindList, "Uniformly Distributed");
    chooseEntry(loadDirectionList, "Y Direction");
    typeInto(window, loadFirstValue, "-10");
    LoadSet* edge = currentLoadSet;
    EXPECT_EQ(edge->loadKind, loadUniform);
    EXPECT_EQ(edge->direction, loadDirectionY);
    EXPECT_EQ(edge->values[0], q);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    Curve* right = curveFrom(4, 0, 4, 2);
    ASSERT_NE(right, nullptr);
    clickAt(4.0, 0.5);
    ASSERT_EQ(right->selected, 1);
    pressAssign();
    ASSERT_EQ(edge->objectCount, 1);
    EXPECT_EQ(edge->objects[0], right);
    EXPECT_EQ(edge->objectKind, loadObjectCurves);

    computeLoads();
    // Nodes of the edge by height; quadratic edges carry a mid-side node.
    std::vector<Node*> nodes;
    for (Curve* s = right; s; s = s->next)
        for (int16_t n = 0; n < s->nodeCount; ++n)
            if (std::find(nodes.begin(), nodes.end(), s->nodes[n]) == nodes.end()) nodes.push_back(s->nodes[n]);
    std::sort(nodes.begin(), nodes.end(), [](Node* a, Node* b) { return a->coordinates[1] < b->coordinates[1]; });
    int16_t elementNodes = modelTables.surfaceMeshTable[0]->elements[0]->nodeCount;
    bool quadratic = elementNodes == 8 || elementNodes == 9;
    std::vector<double> expected(nodes.size(), 0.0);
    int step = quadratic ? 2 : 1;
    for (size_t i = 0; i + step < nodes.size() + 0; i += step) {
        double length = nodes[i + step]->coordinates[1] - nodes[i]->coordinates[1];
        if (quadratic) {
            expected[i] += q * length / 6, expected[i + 1] += 2 * q * length / 3, expected[i + 2] += q * length / 6;
        } else {
            expected[i] += q * length / 2, expected[i + 1] += q * length / 2;
        }
    }
    double total = 0.0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_NEAR(nodes[i]->loadSlots[1], expected[i], 1e-12) << nodes[i]->coordinates[1];
        EXPECT_NEAR(nodes[i]->loadSlots[0], 0.0, 1e-12);
        total += nodes[i]->loadSlots[1];
    }
    EXPECT_NEAR(total, q * 2.0, 1e-12);

    // A nodal force of 5 in X on the picked top-right node.
    pressNew();
    LoadSet* force = currentLoadSet;
    EXPECT_NE(force, edge);
    chooseEntry(loadKindList, "Nodal Force");
    chooseEntry(loadDirectionList, "X Direction");
    typeInto(window, loadFirstValue, "5");
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectNode);
    clickAt(4.0, 2.0);
    pressAssign();
    ASSERT_EQ(force->objectCount, 1);
    EXPECT_EQ(force->objects[0], nodeAt(4, 2));
    computeLoads();
    EXPECT_NEAR(nodeAt(4, 2)->loadSlots[0], 5.0, 1e-12);
    EXPECT_NEAR(nodeAt(4, 2)->loadSlots[1], expected.back(), 1e-12);

    // A body force takes the gravity direction and minus the acceleration of gravity.
    pressNew();
    chooseEntry(loadKindList, "Body Force");
    LoadSet* body = currentLoadSet;
    EXPECT_EQ(body->direction, analysisSettings.gravityDirection);
    EXPECT_DOUBLE_EQ(body->values[0], -modelFileState.gravityAcceleration);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);
}

// A 4 x 2 strip, E 1000, nu 0.25, thickness 1, pulled by the traction p = 10 on its
// right edge defined in the load window, held in x along the left edge and in y at
// the bottom-left node: the right edge moves pL/E.
TEST_F(LoadWindow, AStripPulledThroughTheWindowSolvesToPLOverE) {
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    typeInto(property, 31, "1000");
    typeInto(property, 32, "0.25");
    clickAt(0.5, 0.5);
    clickAt(3.5, 0.5, simulatedShift);
    ASSERT_TRUE(clickDialogItem(property, attributeAssign));
    pumpFor(100);

    choose("Assign", "Boundary Condition (Structure)");
    ASSERT_NE(boundaryConditionPanel, nullptr);
    auto checked = [](int16_t item) { return getButtonCheckState(getDialogItem(boundaryConditionPanel, item)) == 1; };
    auto restrainOnly = [&](int mask) {
        for (int16_t i = 0; i < 2; ++i)
            if (checked((int16_t)(13 + i)) != (((mask >> i) & 1) != 0)) {
                press(boundaryConditionPanel, (int16_t)(13 + i));
                pumpFor(450);
            }
    };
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

    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    chooseEntry(loadKindList, "Uniformly Distributed");
    chooseEntry(loadDirectionList, "X Direction");
    typeInto(window, loadFirstValue, "10");
    clickAt(4.0, 0.5);
    pressAssign();
    ASSERT_EQ(currentLoadSet->objectCount, 1);
    leaveCurrentCommand(commandNone);

    std::string folder = testArtifactPath("strip-through-load-window");
    std::filesystem::create_directories(folder);
    std::string path = folder + "/strip.mtr";
    snprintf(modelFileName, sizeof modelFileName, "%s", "strip.mtr");
    ASSERT_TRUE(saveModelToPath(path.c_str()));
    modelModifiedFlag = 0;
    acceptRunOptionsAsTheyOpen(true);
    {
        AnsweredMessageBoxes boxes(answerOk);
        choose("Solve", "Solve");
        for (int turn = 0; turn < 40 && solutionState != statusSolved; ++turn) pumpOneMessage();
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_EQ(solutionState, statusSolved);
    int32_t count = 0;
    ASSERT_TRUE(loadResultComponent(1, 0, 1, evaluateStoredComponent, &count));
    const double p = 10.0, length = 4.0, modulus = 1000.0;
    for (double y : {0.0, 1.0, 2.0}) {
        Node* end = nodeAt(4, y);
        ASSERT_LT(end->firstDof, count);
        EXPECT_NEAR(getResultValue(end->firstDof), p * length / modulus, 1e-10 * p * length / modulus) << y;
    }
}

TEST_F(LoadWindow, RefusalsQuestionsAndValueEdits) {
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    AnsweredMessageBoxes boxes(answerOk);
    auto lastBox = [&boxes]() { return boxes.boxes().empty() ? std::string() : boxes.boxes().back().text; };

    chooseEntry(loadKindList, "Uniformly Distributed");
    clickAt(4.0, 0.5);
    pressAssign();
    LoadSet* edge = currentLoadSet;
    ASSERT_EQ(edge->objectCount, 1);
    // The same definition on the same curve again.
    clickAt(4.0, 0.5);
    pressAssign();
    EXPECT_EQ(lastBox(), "The identical load set has already been assigned to the selected object(s).");
    EXPECT_EQ(loadSetCount, 1);
    EXPECT_EQ(edge->objectCount, 1);

    // A nodal force on a curve.
    pressNew();
    chooseEntry(loadKindList, "Nodal Force");
    LoadSet* nodal = currentLoadSet;
    useTool(toolSelectCurve);
    clickAt(1.0, 2.0);
    pressAssign();
    EXPECT_EQ(lastBox(), "Incompatible load assignment!");
    EXPECT_EQ(nodal->objectCount, 0);

    // Normal to a curve on a surface.
    chooseEntry(loadKindList, "Uniformly Distributed");
    chooseEntry(loadDirectionList, "Normal to Curve");
    useTool(toolSelectSurfaceMesh);
    clickAt(1.0, 1.0);
    pressAssign();
    EXPECT_EQ(lastBox(), "Set the direction to 'Surface Normal'");
    EXPECT_EQ(nodal->objectCount, 0);

    // A bilinear load without its corners.
    chooseEntry(loadDirectionList, "X Direction");
    chooseEntry(loadKindList, "Bilinearly Distributed");
    useTool(toolSelectSurfaceMesh);
    clickAt(1.0, 1.0);
    pressAssign();
    EXPECT_EQ(lastBox(), "The points of load intensity are insufficiently defined!");
    EXPECT_EQ(nodal->objectCount, 0);

    // A nodal force of 5 becomes linear with 5 and the remembered 1.0, and back 5.
    chooseEntry(loadKindList, "Nodal Force");
    typeInto(window, loadFirstValue, "5");
    chooseEntry(loadKindList, "Linearly Distributed");
    EXPECT_EQ(nodal->values[0], 5.0);
    EXPECT_EQ(nodal->values[1], 1.0);
    typeInto(window, (int16_t)(loadFirstValue + 1), "3");
    press(window, loadNegate);
    EXPECT_EQ(nodal->values[0], -5.0);
    EXPECT_EQ(nodal->values[1], -3.0);
    press(window, loadSwap);
    EXPECT_EQ(nodal->values[0], -3.0);
    EXPECT_EQ(nodal->values[1], -5.0);
    chooseEntry(loadKindList, "Nodal Force");
    EXPECT_EQ(nodal->values[0], -3.0);

    // The same value again changes nothing.
    modelModifiedFlag = 0;
    typeInto(window, loadFirstValue, "-3.0000000001");
    EXPECT_EQ(modelModifiedFlag, 0);
    EXPECT_EQ(nodal->values[0], -3.0);

    // Editing the assigned set asks: Cancel keeps it, New edits a copy, Modify edits it.
    selectLoadSetByIndex(0);
    ASSERT_EQ(currentLoadSet, edge);
    modalButton = 3;
    typeInto(window, loadFirstValue, "7");
    EXPECT_EQ(modalTemplate, 391);
    EXPECT_EQ(edge->values[0], 1.0);
    modalButton = 2;
    int16_t before = loadSetCount;
    typeInto(window, loadFirstValue, "8");
    EXPECT_EQ(loadSetCount, before + 1);
    EXPECT_EQ(edge->values[0], 1.0);
    EXPECT_EQ(currentLoadSet->values[0], 8.0);
    EXPECT_EQ(currentLoadSet->objectCount, 0);
    selectLoadSetByIndex(0);
    modalButton = 1;
    typeInto(window, loadFirstValue, "9");
    EXPECT_EQ(edge->values[0], 9.0);
}

TEST_F(LoadWindow, PointForcesOnCurvesOfAFrameSetAndTheirPosition) {
    addFrameSet();
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    chooseEntry(loadKindList, "Point Force");
    LoadSet* point = currentLoadSet;
    EXPECT_EQ(point->locationMode, 1);
    EXPECT_EQ(point->values[1], 0.5);
    typeInto(window, (int16_t)(loadFirstValue + 1), "1.5");
    EXPECT_EQ(point->values[1], 1.0);
    typeInto(window, (int16_t)(loadFirstValue + 1), "-0.2");
    EXPECT_EQ(point->values[1], 0.0);
    typeInto(window, (int16_t)(loadFirstValue + 1), "0.25");
    useTool(toolSelectCurve);
    clickAt(4.0, 0.5);
    clickAt(0.0, 0.5, simulatedShift);
    clickAt(1.0, 0.0, simulatedShift);
    int16_t before = loadSetCount;
    pressAssign();
    ASSERT_EQ(loadSetCount, before + 2);
    for (int16_t i = (int16_t)(before - 1); i < loadSetCount; ++i) {
        EXPECT_EQ(loadSetTable[i]->objectCount, 1) << i;
        EXPECT_EQ(loadSetTable[i]->loadKind, loadPointForce);
        EXPECT_EQ(loadSetTable[i]->values[1], 0.25);
    }
    choose("Edit", "Undo");
    EXPECT_EQ(loadSetCount, before);
    EXPECT_EQ(point->objectCount, 0);
    choose("Edit", "Redo");
    EXPECT_EQ(loadSetCount, before + 2);
    EXPECT_EQ(point->objectCount, 1);

    // One curve of length 2: a click on the position's label gives distance 0.5, and back.
    selectLoadSetByIndex(before - 1);
    ASSERT_EQ(currentLoadSet->objectCount, 1);
    currentLoadSet->editWithoutAsking = 1;
    press(window, (int16_t)(loadFirstValueLabel + 1));
    EXPECT_EQ(currentLoadSet->locationMode, 0);
    EXPECT_DOUBLE_EQ(currentLoadSet->values[1], 0.5);
    press(window, (int16_t)(loadFirstValueLabel + 1));
    EXPECT_EQ(currentLoadSet->locationMode, 1);
    EXPECT_DOUBLE_EQ(currentLoadSet->values[1], 0.25);
}

TEST_F(LoadWindow, ClearDeleteCondenseAndCheckWithUndo) {
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    LoadSet* five = currentLoadSet;
    const double spots[5][2] = {{1, 1}, {2, 1}, {3, 1}, {1, 0}, {2, 0}};
    for (int i = 0; i < 5; ++i) clickAt(spots[i][0], spots[i][1], i ? (uint32_t)simulatedShift : 0u);
    pressAssign();
    ASSERT_EQ(five->objectCount, 5);

    // Clear with two of the five selected leaves three; Undo brings all five, those two last.
    Node* cleared[2] = {nodeAt(2, 1), nodeAt(1, 0)};
    clickAt(2, 1);
    clickAt(1, 0, simulatedShift);
    choose("Assign", "Clear");
    EXPECT_EQ(five->objectCount, 3);
    for (int32_t i = 0; i < five->objectCount; ++i) {
        EXPECT_NE(five->objects[i], cleared[0]);
        EXPECT_NE(five->objects[i], cleared[1]);
    }
    choose("Edit", "Undo");
    ASSERT_EQ(five->objectCount, 5);
    EXPECT_TRUE((five->objects[3] == cleared[0] && five->objects[4] == cleared[1]) ||
                (five->objects[3] == cleared[1] && five->objects[4] == cleared[0]));

    // Three sets: deleting the second makes the former third current; Undo puts it back.
    pressNew();
    LoadSet* second = currentLoadSet;
    typeInto(window, loadFirstValue, "2");
    clickAt(1, 1);
    pressAssign();
    ASSERT_EQ(second->objectCount, 1);
    pressNew();
    LoadSet* third = currentLoadSet;
    ASSERT_EQ(loadSetCount, 3);
    // A combination holds a column per set.
    loadCombinationsOn = 1;
    LoadCombination* combination = addLoadCombination();
    ASSERT_NE(combination, nullptr);
    combination->loadSetFactors[0] = 1.0, combination->loadSetFactors[1] = 2.0, combination->loadSetFactors[2] = 3.0;
    selectLoadSetByIndex(1);
    {
        AnsweredMessageBoxes boxes(answerYes);
        press(window, attributeDelete);
    }
    EXPECT_EQ(loadSetCount, 2);
    EXPECT_EQ(currentLoadSet, third);
    EXPECT_EQ(combination->loadSetFactors[1], 3.0);
    choose("Edit", "Undo");
    ASSERT_EQ(loadSetCount, 3);
    EXPECT_EQ(loadSetTable[1], second);
    EXPECT_EQ(second->objectCount, 1);
    EXPECT_EQ(combination->loadSetFactors[1], 2.0);
    EXPECT_EQ(combination->loadSetFactors[2], 3.0);

    // Condense drops the empty third set and its column; Undo restores them.
    selectLoadSetByIndex(0);
    choose("Assign", "Condense Set");
    EXPECT_EQ(loadSetCount, 2);
    EXPECT_EQ(loadSetTable[2], third);
    choose("Edit", "Undo");
    EXPECT_EQ(loadSetCount, 3);
    EXPECT_EQ(loadSetTable[2], third);
    EXPECT_EQ(combination->loadSetFactors[2], 3.0);

    // Check cycles through the sets on the selection.
    useTool(toolSelectNode);
    clickAt(1, 1);
    choose("Assign", "Check");
    LoadSet* found = currentLoadSet;
    EXPECT_TRUE(found == five || found == second);
    choose("Assign", "Check");
    EXPECT_TRUE(currentLoadSet == five || currentLoadSet == second);
    EXPECT_NE(currentLoadSet, found);
    loadCombinationsOn = 0;
}

TEST_F(LoadWindow, ArrowsArcsAndTheirSizesInTheView) {
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    ColorRef purple = attributePurple, pink = stockPenColor(penPink1);
    // F = 2 in X on the middle node: after Reset Arrow Size a 45 pixel shaft arrives at the node.
    typeInto(window, loadFirstValue, "2");
    clickAt(2.0, 1.0);
    pressAssign();
    choose("Assign", "Reset Arrow Size");
    EXPECT_EQ(getArrowGroupReference(currentLoadSet), 2.0 / 1.5);
    redrawModelView();
    pumpFor(100);
    PixelPoint n = pixelOf(2.0, 1.0);
    Picture p = capture("load-nodal-force.png");
    EXPECT_TRUE(p.near(n.x - 20, n.y, 0, purple));
    EXPECT_TRUE(p.near(n.x - 44, n.y, 0, purple));
    EXPECT_FALSE(p.near(n.x - 50, n.y, 0, purple));
    EXPECT_FALSE(p.near(n.x + 20, n.y, 0, purple));
    // The barbs at +-25 degrees, 7 pixels back from the node.
    EXPECT_TRUE(p.near(n.x - 6, n.y - 3, 1, purple));
    EXPECT_TRUE(p.near(n.x - 6, n.y + 3, 1, purple));
    // The value "2" in black just below the line (the mesh line runs through the node),
    // 5 pixels past the tail.
    ColorRef black = rgbColor(0, 0, 0);
    EXPECT_TRUE(p.near(n.x - 49, n.y + 4, 2, black));
    EXPECT_FALSE(p.near(n.x + 40, n.y + 4, 2, black));
    // The same arrow without OpenGL.
    openGlOn = 0;
    redrawModelView();
    pumpFor(100);
    p = capture("load-nodal-force-window-system.png");
    EXPECT_TRUE(p.near(n.x - 20, n.y, 0, purple));
    EXPECT_TRUE(p.near(n.x - 44, n.y, 0, purple));
    EXPECT_FALSE(p.near(n.x - 50, n.y, 0, purple));
    EXPECT_TRUE(p.near(n.x - 6, n.y - 3, 1, purple));
    openGlOn = 1;
    redrawModelView();

    // Slider 7000 doubles it, 5000 halves it; "1" keeps the length.
    auto slide = [window](int32_t position) {
        WindowRef slider = getDialogItem(window, loadArrowSlider);
        setTrackbarPosition(slider, position);
        postMessage(window, msgHorizontalScroll, scrollEndTrack | ((uintptr_t)position << 16), (intptr_t)slider);
        pumpFor(150);
    };
    slide(7000);
    EXPECT_DOUBLE_EQ(getArrowGroupFactor(currentLoadSet), 2.0);
    p = Picture::of(ViewCanvas.dc);
    EXPECT_TRUE(p.near(n.x - 88, n.y, 0, purple));
    EXPECT_FALSE(p.near(n.x - 95, n.y, 0, purple));
    slide(5000);
    p = Picture::of(ViewCanvas.dc);
    EXPECT_TRUE(p.near(n.x - 21, n.y, 0, purple));
    EXPECT_FALSE(p.near(n.x - 30, n.y, 0, purple));
    press(window, loadResetFactor);
    EXPECT_EQ(getArrowGroupFactor(currentLoadSet), 1.0);
    redrawModelView();
    p = Picture::of(ViewCanvas.dc);
    EXPECT_TRUE(p.near(n.x - 21, n.y, 0, purple));
    EXPECT_FALSE(p.near(n.x - 30, n.y, 0, purple));
    choose("Assign", "Reset Arrow Size");

    // -F on the far side, head still on the node; the other set turns pink.
    currentLoadSet->editWithoutAsking = 1;
    typeInto(window, loadFirstValue, "-2");
    pressNew();
    redrawModelView();
    pumpFor(100);
    p = capture("load-negative-force.png");
    EXPECT_TRUE(p.near(n.x + 20, n.y, 0, pink));
    EXPECT_TRUE(p.near(n.x + 44, n.y, 0, pink));
    EXPECT_FALSE(p.near(n.x - 20, n.y, 0, pink));
    EXPECT_TRUE(p.near(n.x + 6, n.y - 3, 1, pink));

    // Limit Arrow Size: a 3 pixel arrow becomes 6.
    selectLoadSetByIndex(0);
    currentLoadSet->editWithoutAsking = 1;
    typeInto(window, loadFirstValue, "-0.1");
    choose("Assign", "Limit Arrow Size");
    EXPECT_EQ(limitArrowSize, 1);
    redrawModelView();
    p = Picture::of(ViewCanvas.dc);
    EXPECT_TRUE(p.near(n.x + 4, n.y, 0, purple));
    EXPECT_FALSE(p.near(n.x + 9, n.y, 0, purple));
    choose("Assign", "Limit Arrow Size");

    // A uniform load: an arrow at every node of the edge, the line through the tails.
    pressNew();
    chooseEntry(loadKindList, "Uniformly Distributed");
    typeInto(window, loadFirstValue, "3");
    clickAt(4.0, 0.5);
    pressAssign();
    choose("Assign", "Reset Arrow Size");
    redrawModelView();
    pumpFor(100);
    p = capture("load-uniform-edge.png");
    for (double y : {0.0, 1.0, 2.0}) {
        PixelPoint e = pixelOf(4.0, y);
        EXPECT_TRUE(p.near(e.x - 15, e.y, 0, purple)) << y;
        EXPECT_TRUE(p.near(e.x - 30, e.y, 1, purple)) << y;
    }
    PixelPoint mid = pixelOf(4.0, 0.5);
    EXPECT_TRUE(p.near(mid.x - 30, mid.y, 1, purple));
}

}  // namespace

namespace {

// A moment of 2 about Z on a node after Reset Arrow Size: an arc of radius 30 around
// it over 284 degrees clockwise from 0.1 radian, open above right. A body force on a
// surface draws a 20 pixel arrow down from each element centre while arrows are limited.
TEST_F(LoadWindow, MomentArcsAndBodyForceSymbols) {
    addFrameSet();
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    chooseEntry(loadKindList, "Nodal Moment");
    chooseEntry(loadDirectionList, "Z Axis");
    typeInto(window, loadFirstValue, "2");
    clickAt(2.0, 1.0);
    pressAssign();
    ASSERT_EQ(currentLoadSet->objectCount, 1);
    choose("Assign", "Reset Arrow Size");
    redrawModelView();
    pumpFor(100);
    ColorRef purple = attributePurple;
    PixelPoint n = pixelOf(2.0, 1.0);
    Picture p = capture("load-moment-arc.png");
    const double pi = 3.14159265358979323846;
    for (double angle : {0.0, -pi / 2, -pi, -3 * pi / 2 + 0.2}) {
        int32_t x = n.x + (int32_t)std::lround(30 * std::cos(angle));
        int32_t y = n.y - (int32_t)std::lround(30 * std::sin(angle));
        EXPECT_TRUE(p.near(x, y, 1, purple)) << angle;
    }
    EXPECT_FALSE(p.near(n.x + 21, n.y - 21, 2, purple));
    EXPECT_FALSE(p.near(n.x + 40, n.y, 2, purple));

    pressNew();
    chooseEntry(loadKindList, "Body Force");
    clickAt(0.5, 0.5);
    pressAssign();
    ASSERT_EQ(currentLoadSet->objectKind, loadObjectSurfaces);
    choose("Assign", "Limit Arrow Size");
    redrawModelView();
    pumpFor(100);
    p = capture("load-body-force.png");
    for (double x : {0.5, 1.5}) {
        PixelPoint c = pixelOf(x, 0.5);
        EXPECT_TRUE(p.near(c.x, c.y + 12, 1, purple)) << x;
        EXPECT_FALSE(p.near(c.x, c.y + 26, 1, purple)) << x;
        EXPECT_FALSE(p.near(c.x, c.y - 12, 1, purple)) << x;
    }
    choose("Assign", "Limit Arrow Size");
}

}  // namespace
