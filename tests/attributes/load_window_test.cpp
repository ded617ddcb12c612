// The load-condition window in the running program on two-surfaces.mtr: the first set
// and the offered kinds, loads defined and assigned through the window against their
// consistent nodal forces, a strip pulled through the window and solved from the Solve
// menu, the refusals and questions of the window, removal, deletion, condensation and
// Check with Undo, the load arrows and moment arcs read back from the view, the loads
// each stage of a staged model shows, the generated sets of the greenhouse edition, and
// the step table of a transient set edited in the "Load Time Series" dialog.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/load_combinations.h"
#include "attributes/windows/load_corner_points.h"
#include "attributes/windows/load_display_selection.h"
#include "attributes/windows/load_help_dialogs.h"
#include "attributes/windows/load_window.h"
#include "attributes/records/loads.h"
#include "attributes/records/nodal_loads.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "attributes/windows/series_dialogs.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/views.h"
#include "greenhouse/greenhouse_members.h"
#include "greenhouse/greenhouse_model.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "model/stage_window.h"
#include "platform/dialog_item_tips.h"
#include "platform/dialog_default_button.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/interface_language.h"
#include "platform/memory_blocks.h"
#include "platform/modeless_dialogs.h"
#include "platform/product_variants.h"
#include "results/unit_system.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/main_loop.h"
#include "shell/preferences.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/picture_check.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"
#include "tests/support/x11_windows.h"

#include "graphics/views/hover_feedback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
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
        ASSERT_TRUE(offers(item, text)) << text;
        ASSERT_TRUE(chooseComboEntryByKeys(loadConditionPanel, item, text)) << text;
    }
    static void pressAssign() { press(loadConditionPanel, attributeAssign); }
    static void pressNew() { press(loadConditionPanel, attributeNew); }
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
    ASSERT_EQ(attributeSetTables.loadSetCount, 1);
    LoadSet* first = attributeSetTables.currentLoadSet;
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
    EXPECT_EQ(attributeSetTables.loadSetCount, 1);

    // A frame set offers them all.
    addFrameSet();
    reopen();
    for (const char* present : {"Point Force", "Nodal Moment", "Point Moment", "Uniform Moment",
                                "Uniformly Distributed (part)", "Linearly Distributed (part)"})
        EXPECT_TRUE(offers(loadKindList, present)) << present;
    EXPECT_EQ(attributeSetTables.currentLoadSet, first);

    // Another command closes the window; a pick tool does not.
    useTool(toolSelectCurve);
    EXPECT_NE(loadConditionPanel, nullptr);
    leaveCurrentCommand(commandNone);
    EXPECT_EQ(loadConditionPanel, nullptr);
    EXPECT_EQ(toolState[wordLastAction], commandLoadWindow);
}

// The three "?" buttons: the pictures of all the load kinds, whatever the window offers,
// opening on the current set's kind and following the list; the projected-area and
// arrow-direction pictures under their headlines. The window stands aside meanwhile.
TEST_F(LoadWindow, QuestionMarksShowTheKindPicturesAndTheOptionHelpWhileTheWindowStandsAside) {
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    struct Seen {
        uint16_t number = 0;
        bool windowHidden = false, firstPicture = false, chosenPicture = false;
        int32_t entries = 0, selected = -1, dark = 0;
        std::string headline, firstEntry, pointForce;
    };
    static Seen seen;
    static const char* choose;
    static uint16_t chosenPicture;
    auto ask = [](int16_t button, const char* chooseEntry = nullptr, uint16_t picture = 0) {
        seen = Seen();
        choose = chooseEntry;
        chosenPicture = picture;
        setModalDialogObserver([](WindowRef dialog, uint16_t number) {
            seen.number = number;
            seen.windowHidden = !isWindowVisible(loadConditionPanel);
            seen.dark = darkPicturePixels(dialog, loadHelpPicture);
            char text[128] = "";
            if (number == loadKindPicturesDialog) {
                WindowRef list = getDialogItem(dialog, loadHelpKindList);
                seen.entries = getControlStringCount(list);
                seen.selected = getControlSelection(list);
                getControlString(list, 0, text, sizeof text);
                seen.firstEntry = text;
                getControlString(list, 1, text, sizeof text);
                seen.pointForce = text;
                int16_t kind = loadKindOfPictureEntry((int16_t)(seen.selected + 1));
                seen.firstPicture = showsPicture(dialog, loadHelpPicture, drawLoadHelpPicture(loadKindPictureNumber(kind)));
                if (choose && chooseComboEntryByKeys(dialog, loadHelpKindList, choose))
                    seen.chosenPicture = showsPicture(dialog, loadHelpPicture, drawLoadHelpPicture(chosenPicture));
            } else {
                getItemWindowText(getDialogItem(dialog, itemHeadline), text, sizeof text);
                seen.headline = text;
                seen.firstPicture = showsPicture(dialog, loadHelpPicture, drawLoadHelpPicture(chosenPicture));
            }
            saveScreenshot(dialog, number == loadKindPicturesDialog ? "load-kind-pictures" : "load-option-help");
            clickDialogButton(getDialogItem(dialog, itemOk));
        });
        press(loadConditionPanel, button);
        setModalDialogObserver(pressModalButton);
    };

    // A nodal force current on a plane model: the list still offers point forces.
    ask(loadKindHelp, "Bilinearly Distributed", 3006);
    EXPECT_EQ(seen.number, loadKindPicturesDialog);
    EXPECT_TRUE(seen.windowHidden);
    EXPECT_EQ(seen.entries, 18);
    EXPECT_EQ(seen.selected, 0);
    EXPECT_EQ(seen.firstEntry, "Nodal Force");
    EXPECT_EQ(seen.pointForce, "Point Force");
    EXPECT_FALSE(offers(loadKindList, "Point Force"));
    EXPECT_TRUE(seen.firstPicture);
    EXPECT_TRUE(seen.chosenPicture) << "the body-force picture after the list's choice";
    EXPECT_GT(seen.dark, 200);
    EXPECT_TRUE(isWindowVisible(window));
    EXPECT_EQ(attributeSetTables.currentLoadSet->loadKind, loadNodalForce) << "the list only chooses the picture";

    // A part load opens on entry 4 and its own picture.
    addFrameSet();
    reopen();
    chooseEntry(loadKindList, "Uniformly Distributed (part)");
    ASSERT_EQ(attributeSetTables.currentLoadSet->loadKind, loadUniformPart);
    ask(loadKindHelp);
    EXPECT_EQ(seen.selected, 3);
    EXPECT_EQ(loadKindPictureNumber(loadUniformPart), 3022);
    EXPECT_TRUE(seen.firstPicture);

    ask(loadProjectedAreaHelp, nullptr, projectedAreaPicture);
    EXPECT_EQ(seen.number, projectedAreaHelpDialog);
    EXPECT_TRUE(seen.windowHidden);
    EXPECT_EQ(seen.headline, "Concept of Applying Projected Area to Load");
    EXPECT_TRUE(seen.firstPicture);
    EXPECT_GT(seen.dark, 200);
    ask(loadArrowDirectionHelp, nullptr, arrowDirectionPicture);
    EXPECT_EQ(seen.number, arrowDirectionHelpDialog);
    EXPECT_EQ(seen.headline, "Load Arrow Direction");
    EXPECT_TRUE(seen.firstPicture);
    EXPECT_TRUE(isWindowVisible(loadConditionPanel));
}

// Every entry of the kind list has a picture of its own.
TEST(LoadHelpPictures, EveryKindHasADrawnPictureOfItsOwn) {
    std::vector<uint16_t> numbers;
    for (int16_t entry = 1; entry <= loadHelpEntryCount; ++entry) {
        int16_t kind = loadKindOfPictureEntry(entry);
        ASSERT_GE(kind, 0) << entry;
        EXPECT_EQ(pictureEntryOfLoadKind(kind), entry);
        numbers.push_back(loadKindPictureNumber(kind));
    }
    numbers.push_back(projectedAreaPicture);
    numbers.push_back(arrowDirectionPicture);
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(std::unique(numbers.begin(), numbers.end()), numbers.end());
    EXPECT_EQ(loadKindOfPictureEntry(0), -1);
    EXPECT_EQ(loadKindOfPictureEntry(19), -1);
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
    LoadSet* edge = attributeSetTables.currentLoadSet;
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

    // The same load built straight in the table gives the same forces at every node.
    std::vector<double> fromWindow;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        for (int k = 0; k < 2; ++k) fromWindow.push_back(modelTables.nodeTable[i]->loadSlots[k]);
    LoadSet* built = appendLoadSet();
    built->loadKind = loadUniform, built->direction = loadDirectionY, built->values[0] = q;
    built->objectKind = loadObjectCurves;
    appendLoadSetObject(built, right);
    edge->objectCount = 0;
    computeLoads();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        for (int k = 0; k < 2; ++k)
            EXPECT_NEAR(modelTables.nodeTable[i]->loadSlots[k], fromWindow[(size_t)i * 2 + k], 1e-12) << i;
    built->objectCount = 0;
    --attributeSetTables.loadSetCount;
    edge->objectCount = 1;
    attributeSetTables.currentLoadSet = edge;

    // A nodal force of 5 in X on the picked top-right node.
    pressNew();
    LoadSet* force = attributeSetTables.currentLoadSet;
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
    LoadSet* body = attributeSetTables.currentLoadSet;
    EXPECT_EQ(body->direction, analysisSettings.gravityDirection);
    EXPECT_DOUBLE_EQ(body->values[0], -modelFileState.gravityAcceleration);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);

    // Assigned to the clicked surface mesh of unit weight 2 and thickness 0.5, it weighs
    // unit weight x value x thickness x area, in Y only, as the same set built in the tables.
    PropertySet* plate = createPropertySet(elementPlaneStress, 0);
    ASSERT_NE(plate, nullptr);
    plate->parameters.unitWeight[0] = 2.0;
    plate->parameters.thickness[0] = 0.5;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
        for (int32_t e = 0; e < modelTables.surfaceMeshTable[m]->elementCount; ++e)
            modelTables.surfaceMeshTable[m]->elements[e]->propertySet = plate;
    attributeSetTables.currentLoadSet = body;
    clickAt(1.0, 1.0);
    pressAssign();
    ASSERT_EQ(body->objectCount, 1);
    ASSERT_EQ(body->objectKind, loadObjectSurfaces);
    ASSERT_EQ(body->direction, loadDirectionY);
    SurfaceMesh* mesh = static_cast<SurfaceMesh*>(body->objects[0]);
    double low[2] = {1e30, 1e30}, high[2] = {-1e30, -1e30};
    for (int32_t e = 0; e < mesh->elementCount; ++e)
        for (int16_t n = 0; n < mesh->elements[e]->nodeCount; ++n)
            for (int k = 0; k < 2; ++k) {
                low[k] = std::min(low[k], mesh->elements[e]->nodes[n]->coordinates[k]);
                high[k] = std::max(high[k], mesh->elements[e]->nodes[n]->coordinates[k]);
            }
    double area = (high[0] - low[0]) * (high[1] - low[1]);
    EXPECT_GT(area, 1.0);
    force->objectCount = 0;
    edge->objectCount = 0;
    computeLoads();
    double weightX = 0.0, weightY = 0.0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        weightX += modelTables.nodeTable[i]->loadSlots[0], weightY += modelTables.nodeTable[i]->loadSlots[1];
    EXPECT_NEAR(weightX, 0.0, 1e-12);
    EXPECT_NEAR(weightY, -modelFileState.gravityAcceleration * 2.0 * 0.5 * area, 1e-9);
    std::vector<double> bodyFromWindow;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) bodyFromWindow.push_back(modelTables.nodeTable[i]->loadSlots[1]);
    LoadSet* bodyBuilt = appendLoadSet();
    bodyBuilt->loadKind = loadBodyForce, bodyBuilt->direction = body->direction;
    bodyBuilt->values[0] = -modelFileState.gravityAcceleration;
    bodyBuilt->objectKind = loadObjectSurfaces;
    appendLoadSetObject(bodyBuilt, mesh);
    body->objectCount = 0;
    computeLoads();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        EXPECT_NEAR(modelTables.nodeTable[i]->loadSlots[1], bodyFromWindow[(size_t)i], 1e-12) << i;
}

// A 4 x 2 strip, E 1000, nu 0.25, thickness 1, pulled by the traction p = 10 on its
// right edge defined in the load window, held in x along the left edge and in y at
// the bottom-left node: the right edge moves pL/E.
TEST_F(LoadWindow, AStripPulledThroughTheWindowSolvesToPLOverE) {
    ASSERT_NO_FATAL_FAILURE(assignStripMaterial());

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
    ASSERT_EQ(attributeSetTables.currentLoadSet->objectCount, 1);
    leaveCurrentCommand(commandNone);

    std::vector<double> displacements = solveSavedModelFromMenu("strip-through-load-window");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const double p = 10.0, length = 4.0, modulus = 1000.0;
    for (double y : {0.0, 1.0, 2.0}) {
        Node* end = nodeAt(4, y);
        ASSERT_LT((size_t)end->firstDof, displacements.size());
        EXPECT_NEAR(displacements[end->firstDof], p * length / modulus, 1e-10 * p * length / modulus) << y;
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
    LoadSet* edge = attributeSetTables.currentLoadSet;
    ASSERT_EQ(edge->objectCount, 1);
    // The same definition on the same curve again.
    clickAt(4.0, 0.5);
    pressAssign();
    EXPECT_EQ(lastBox(), "The identical load set has already been assigned to the selected object(s).");
    EXPECT_EQ(attributeSetTables.loadSetCount, 1);
    EXPECT_EQ(edge->objectCount, 1);

    // A nodal force on a curve.
    pressNew();
    chooseEntry(loadKindList, "Nodal Force");
    LoadSet* nodal = attributeSetTables.currentLoadSet;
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
    modelFileState.modelModifiedFlag = 0;
    typeInto(window, loadFirstValue, "-3.0000000001");
    EXPECT_EQ(modelFileState.modelModifiedFlag, 0);
    EXPECT_EQ(nodal->values[0], -3.0);

    // Editing the assigned set asks: Cancel keeps it, New edits a copy, Modify edits it.
    selectLoadSetByIndex(0);
    ASSERT_EQ(attributeSetTables.currentLoadSet, edge);
    modalButton = 3;
    typeInto(window, loadFirstValue, "7");
    EXPECT_EQ(modalTemplate, 391);
    EXPECT_EQ(edge->values[0], 1.0);
    modalButton = 2;
    int16_t before = attributeSetTables.loadSetCount;
    typeInto(window, loadFirstValue, "8");
    EXPECT_EQ(attributeSetTables.loadSetCount, before + 1);
    EXPECT_EQ(edge->values[0], 1.0);
    EXPECT_EQ(attributeSetTables.currentLoadSet->values[0], 8.0);
    EXPECT_EQ(attributeSetTables.currentLoadSet->objectCount, 0);
    selectLoadSetByIndex(0);
    modalButton = 1;
    typeInto(window, loadFirstValue, "9");
    EXPECT_EQ(edge->values[0], 9.0);
}

// What the user does in the next "Load Time Series" dialog; other modal dialogs get
// the fixture's button.
std::function<void(WindowRef)> seriesScript;
void answerSeriesDialog(WindowRef dialog, uint16_t number) {
    if (number == loadTimeSeriesDialog && seriesScript) {
        modalTemplate = number;
        pumpFor(20);
        seriesScript(dialog);
        return;
    }
    pressModalButton(dialog, number);
}

std::string itemText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity] = {};
    getDialogItemText(dialog, item, text);
    return text;
}
std::string cellText(WindowRef dialog, int32_t row, int32_t column) {
    char text[64] = {};
    getListViewCell(getDialogItem(dialog, seriesList), row, column, text, sizeof text);
    return text;
}
// A row of the table clicked as a person does; the row's fields then show it.
void clickSeriesRow(WindowRef dialog, int32_t row) {
    ASSERT_TRUE(clickListViewRow(dialog, seriesList, row));
    std::string wanted = std::to_string(row + 1);
    for (int waited = 0; waited < 3000 && itemText(dialog, seriesRowLabel) != wanted; waited += 50) pumpFor(50);
    ASSERT_EQ(itemText(dialog, seriesRowLabel), wanted);
}

TEST_F(LoadWindow, TransientStepsAreEditedInTheLoadTimeSeriesDialog) {
    // A dynamic structural analysis: the window with the dynamic controls, new sets transient.
    analysisSettings.dynamic = 1;
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(getDialogTemplateNumber(window), 532);
    AnsweredMessageBoxes boxes(answerOk);
    setModalDialogObserver(answerSeriesDialog);
    LoadSet* set = attributeSetTables.currentLoadSet;
    ASSERT_EQ(set->dynamicState, loadTransient);
    ASSERT_TRUE(isWindowVisible(getDialogItem(window, loadEditSteps)));
    chooseEntry(loadKindList, "Linearly Distributed");
    typeInto(window, loadFirstValue, "2");
    typeInto(window, (int16_t)(loadFirstValue + 1), "3");

    // Rows added as copies of the current one, one typed out of order and refused at
    // O.K., put right, the middle row clicked and deleted, the scale factor typed.
    seriesScript = [&boxes](WindowRef dialog) {
        EXPECT_EQ(itemText(dialog, itemHeadline), "Load Time Series");
        EXPECT_EQ(cellText(dialog, 0, 0), "1");
        EXPECT_EQ(cellText(dialog, 0, 1), "0");
        EXPECT_EQ(cellText(dialog, 0, 2), "2");
        EXPECT_EQ(cellText(dialog, 0, 3), "3");
        EXPECT_TRUE(isWindowVisible(getDialogItem(dialog, seriesFirstField + 2)));
        EXPECT_FALSE(isWindowVisible(getDialogItem(dialog, seriesFirstField + 3)));
        pressDialogItem(dialog, seriesAdd);
        EXPECT_EQ(itemText(dialog, seriesRowLabel), "2");
        EXPECT_EQ(cellText(dialog, 1, 2), "2");
        typeInto(dialog, seriesFirstField, "2");
        pressDialogItem(dialog, seriesAdd);
        typeInto(dialog, seriesFirstField, "1");
        typeInto(dialog, seriesFirstField + 1, "-5");
        EXPECT_EQ(cellText(dialog, 2, 1), "1.000000");
        size_t before = boxes.boxes().size();
        clickDialogButton(getDialogItem(dialog, itemOk));
        pumpFor(50);
        ASSERT_EQ(boxes.boxes().size(), before + 1);
        EXPECT_EQ(boxes.boxes().back().text, "Improperly ordered data.");
        ASSERT_EQ(seriesDialog, dialog);
        typeInto(dialog, seriesFirstField, "4");
        clickSeriesRow(dialog, 1);
        EXPECT_EQ(itemText(dialog, seriesFirstField), "2");
        pressDialogItem(dialog, seriesDelete);
        EXPECT_EQ(itemText(dialog, seriesRowLabel), "2");
        EXPECT_EQ(itemText(dialog, seriesFirstField), "4");
        EXPECT_EQ(cellText(dialog, 1, 2), "-5");
        typeInto(dialog, seriesScaleFactor, "0.5");
        saveScreenshot(dialog, "load-time-series-dialog");
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    press(window, loadEditSteps);
    ASSERT_EQ(modalTemplate, loadTimeSeriesDialog);
    ASSERT_NE(set->stepTable, nullptr);
    ASSERT_EQ(set->stepTable->stepCount, 2);
    EXPECT_EQ(set->stepTable->times[0], 0.0);
    EXPECT_EQ(set->stepTable->times[1], 4.0);
    EXPECT_EQ(set->stepTable->rows[0][0], 2.0);
    EXPECT_EQ(set->stepTable->rows[0][1], 3.0);
    EXPECT_EQ(set->stepTable->rows[1][0], -5.0);
    EXPECT_EQ(set->stepTable->rows[1][1], 3.0);
    EXPECT_EQ(set->timeSeriesScale, 0.5);
    // The window shows the current row again.
    EXPECT_TRUE(isWindowVisible(window));
    EXPECT_EQ(itemText(window, loadStepNumber), "2");
    EXPECT_EQ(itemText(window, loadFirstValue), "-5");

    // "+/-" negates both intensities of every row, never the times.
    press(window, loadNegate);
    EXPECT_EQ(set->stepTable->rows[0][0], -2.0);
    EXPECT_EQ(set->stepTable->rows[0][1], -3.0);
    EXPECT_EQ(set->stepTable->rows[1][0], 5.0);
    EXPECT_EQ(set->stepTable->rows[1][1], -3.0);
    EXPECT_EQ(set->stepTable->times[1], 4.0);

    // The arrows beside the step field, clicked: the upper goes to the previous step and
    // the lower to the next, stopping at the ends; the fields show each step's row.
    ASSERT_NE(loadStepSpin, nullptr);
    EXPECT_TRUE(isWindowVisible(loadStepSpin));
    EXPECT_EQ(getSpinBuddy(loadStepSpin), getDialogItem(window, loadStepNumber));
    const struct ArrowStep {
        bool up;
        const char* step;
        const char* value;
    } arrowSteps[] = {{true, "1", "-2"}, {true, "1", "-2"}, {false, "2", "5"}, {false, "2", "5"}};
    for (const ArrowStep& s : arrowSteps) {
        PixelRect arrow;
        getWindowRect(loadStepSpin, &arrow);
        int32_t middle = (arrow.top + arrow.bottom) / 2;
        if (s.up) arrow.bottom = middle;
        else arrow.top = middle;
        ASSERT_TRUE(simulateClickAtCentreOf(arrow));
        pumpFor(150);
        EXPECT_EQ(itemText(window, loadStepNumber), s.step) << (s.up ? "up" : "down");
        EXPECT_EQ(itemText(window, loadFirstValue), s.value) << (s.up ? "up" : "down");
        EXPECT_EQ(set->stepTable->currentStep, s.step[0] - '1');
    }
    saveScreenshot(window, "load-step-spin");

    // Clear All keeps the first time and zeroes the values; Cancel then keeps the table.
    seriesScript = [](WindowRef dialog) {
        clickSeriesRow(dialog, 0);
        typeInto(dialog, seriesFirstField, "0.5");
        pressDialogItem(dialog, seriesClearAll);
        EXPECT_EQ(getListViewRowCount(getDialogItem(dialog, seriesList)), 1);
        EXPECT_EQ(cellText(dialog, 0, 1), "0.5");
        EXPECT_EQ(cellText(dialog, 0, 2), "0");
        clickDialogButton(getDialogItem(dialog, itemCancel));
    };
    press(window, loadEditSteps);
    ASSERT_EQ(set->stepTable->stepCount, 2);
    EXPECT_EQ(set->stepTable->times[0], 0.0);
    EXPECT_EQ(set->stepTable->rows[1][0], 5.0);

    // Every row deleted hides the fields; Add on the empty table starts a zero row, and
    // an emptied table keeps one zero step.
    seriesScript = [](WindowRef dialog) {
        pressDialogItem(dialog, seriesDelete);
        pressDialogItem(dialog, seriesDelete);
        EXPECT_EQ(getListViewRowCount(getDialogItem(dialog, seriesList)), 0);
        EXPECT_FALSE(isWindowVisible(getDialogItem(dialog, seriesFirstField)));
        pressDialogItem(dialog, seriesAdd);
        EXPECT_TRUE(isWindowVisible(getDialogItem(dialog, seriesFirstField)));
        EXPECT_EQ(cellText(dialog, 0, 2), "0");
        pressDialogItem(dialog, seriesDelete);
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    press(window, loadEditSteps);
    ASSERT_EQ(set->stepTable->stepCount, 1);
    EXPECT_EQ(set->stepTable->times[0], 0.0);
    EXPECT_EQ(set->stepTable->rows[0][0], 0.0);
    EXPECT_EQ(set->stepTable->rows[0][1], 0.0);
    seriesScript = nullptr;

    // An assigned set keeps its dynamic state: No leaves it, Yes makes a harmonic copy.
    clickAt(4.0, 0.5);
    pressAssign();
    ASSERT_EQ(set->objectCount, 1);
    modalButton = 2;
    press(window, loadHarmonicRadio);
    EXPECT_EQ(modalTemplate, 392);
    EXPECT_EQ(attributeSetTables.currentLoadSet, set);
    EXPECT_EQ(set->dynamicState, loadTransient);
    modalButton = 1;
    press(window, loadHarmonicRadio);
    EXPECT_EQ(set->dynamicState, loadTransient);
    ASSERT_NE(attributeSetTables.currentLoadSet, set);
    EXPECT_EQ(attributeSetTables.currentLoadSet->dynamicState, loadHarmonic);
    EXPECT_EQ(attributeSetTables.currentLoadSet->objectCount, 0);
    EXPECT_FALSE(isWindowVisible(getDialogItem(window, loadEditSteps)));
    EXPECT_FALSE(isWindowVisible(loadStepSpin));
    analysisSettings.dynamic = 0;
}

TEST_F(LoadWindow, PointForcesOnCurvesOfAFrameSetAndTheirPosition) {
    addFrameSet();
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    chooseEntry(loadKindList, "Point Force");
    LoadSet* point = attributeSetTables.currentLoadSet;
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
    int16_t before = attributeSetTables.loadSetCount;
    pressAssign();
    ASSERT_EQ(attributeSetTables.loadSetCount, before + 2);
    for (int16_t i = (int16_t)(before - 1); i < attributeSetTables.loadSetCount; ++i) {
        EXPECT_EQ(attributeSetTables.loadSetTable[i]->objectCount, 1) << i;
        EXPECT_EQ(attributeSetTables.loadSetTable[i]->loadKind, loadPointForce);
        EXPECT_EQ(attributeSetTables.loadSetTable[i]->values[1], 0.25);
    }
    choose("Edit", "Undo");
    EXPECT_EQ(attributeSetTables.loadSetCount, before);
    EXPECT_EQ(point->objectCount, 0);
    choose("Edit", "Redo");
    EXPECT_EQ(attributeSetTables.loadSetCount, before + 2);
    EXPECT_EQ(point->objectCount, 1);

    // One curve of length 2: a click on the position's label gives distance 0.5, and back.
    selectLoadSetByIndex(before - 1);
    ASSERT_EQ(attributeSetTables.currentLoadSet->objectCount, 1);
    attributeSetTables.currentLoadSet->editWithoutAsking = 1;
    press(window, (int16_t)(loadFirstValueLabel + 1));
    EXPECT_EQ(attributeSetTables.currentLoadSet->locationMode, 0);
    EXPECT_DOUBLE_EQ(attributeSetTables.currentLoadSet->values[1], 0.5);
    press(window, (int16_t)(loadFirstValueLabel + 1));
    EXPECT_EQ(attributeSetTables.currentLoadSet->locationMode, 1);
    EXPECT_DOUBLE_EQ(attributeSetTables.currentLoadSet->values[1], 0.25);
}

TEST_F(LoadWindow, ClearDeleteCondenseAndCheckWithUndo) {
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    LoadSet* five = attributeSetTables.currentLoadSet;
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
    LoadSet* second = attributeSetTables.currentLoadSet;
    typeInto(window, loadFirstValue, "2");
    clickAt(1, 1);
    pressAssign();
    ASSERT_EQ(second->objectCount, 1);
    pressNew();
    LoadSet* third = attributeSetTables.currentLoadSet;
    ASSERT_EQ(attributeSetTables.loadSetCount, 3);
    // A combination holds a column per set.
    attributeSetTables.loadCombinationsOn = 1;
    LoadCombination* combination = addLoadCombination();
    ASSERT_NE(combination, nullptr);
    combination->loadSetFactors[0] = 1.0, combination->loadSetFactors[1] = 2.0, combination->loadSetFactors[2] = 3.0;
    selectLoadSetByIndex(1);
    {
        AnsweredMessageBoxes boxes(answerYes);
        press(window, attributeDelete);
    }
    EXPECT_EQ(attributeSetTables.loadSetCount, 2);
    EXPECT_EQ(attributeSetTables.currentLoadSet, third);
    EXPECT_EQ(combination->loadSetFactors[1], 3.0);
    choose("Edit", "Undo");
    ASSERT_EQ(attributeSetTables.loadSetCount, 3);
    EXPECT_EQ(attributeSetTables.loadSetTable[1], second);
    EXPECT_EQ(second->objectCount, 1);
    EXPECT_EQ(combination->loadSetFactors[1], 2.0);
    EXPECT_EQ(combination->loadSetFactors[2], 3.0);

    // Condense drops the empty third set and its column; Undo restores them.
    selectLoadSetByIndex(0);
    choose("Assign", "Condense Set");
    EXPECT_EQ(attributeSetTables.loadSetCount, 2);
    EXPECT_EQ(attributeSetTables.loadSetTable[2], third);
    choose("Edit", "Undo");
    EXPECT_EQ(attributeSetTables.loadSetCount, 3);
    EXPECT_EQ(attributeSetTables.loadSetTable[2], third);
    EXPECT_EQ(combination->loadSetFactors[2], 3.0);

    // Check cycles through the sets on the selection.
    useTool(toolSelectNode);
    clickAt(1, 1);
    choose("Assign", "Check");
    LoadSet* found = attributeSetTables.currentLoadSet;
    EXPECT_TRUE(found == five || found == second);
    choose("Assign", "Check");
    EXPECT_TRUE(attributeSetTables.currentLoadSet == five || attributeSetTables.currentLoadSet == second);
    EXPECT_NE(attributeSetTables.currentLoadSet, found);
    attributeSetTables.loadCombinationsOn = 0;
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
    EXPECT_EQ(getArrowGroupReference(attributeSetTables.currentLoadSet), 2.0 / 1.5);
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
    EXPECT_DOUBLE_EQ(getArrowGroupFactor(attributeSetTables.currentLoadSet), 2.0);
    p = Picture::of(ViewCanvas.dc);
    EXPECT_TRUE(p.near(n.x - 88, n.y, 0, purple));
    EXPECT_FALSE(p.near(n.x - 95, n.y, 0, purple));
    slide(5000);
    p = Picture::of(ViewCanvas.dc);
    EXPECT_TRUE(p.near(n.x - 21, n.y, 0, purple));
    EXPECT_FALSE(p.near(n.x - 30, n.y, 0, purple));
    press(window, loadResetFactor);
    EXPECT_EQ(getArrowGroupFactor(attributeSetTables.currentLoadSet), 1.0);
    redrawModelView();
    p = Picture::of(ViewCanvas.dc);
    EXPECT_TRUE(p.near(n.x - 21, n.y, 0, purple));
    EXPECT_FALSE(p.near(n.x - 30, n.y, 0, purple));
    choose("Assign", "Reset Arrow Size");

    // -F on the far side, head still on the node; the other set turns pink.
    attributeSetTables.currentLoadSet->editWithoutAsking = 1;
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
    attributeSetTables.currentLoadSet->editWithoutAsking = 1;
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

// With "Mark Object Under Cursor" on, the load symbol on the node under the pointer is
// drawn again by XOR: in the white pen for the current set, the dimmed pen for another;
// off the nodes the view is as it was, to the byte.
TEST_F(LoadWindow, TheLoadSymbolUnderThePointerIsWhiteForTheCurrentSetAndDimmedForAnother) {
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    typeInto(window, loadFirstValue, "2");
    clickAt(2.0, 1.0);
    pressAssign();
    static LoadSet *first, *second;
    first = attributeSetTables.currentLoadSet;
    pressNew();
    typeInto(window, loadFirstValue, "2");
    clickAt(3.0, 1.0);
    pressAssign();
    second = attributeSetTables.currentLoadSet;
    ASSERT_NE(first, second);
    ASSERT_EQ(second->objectCount, 1);
    choose("Assign", "Reset Arrow Size");
    clickAt(0.5, 0.5);
    redrawModelView();
    pumpFor(100);
    ASSERT_TRUE(setMenuItemCheckByClicks(mainFrameWindow, "View", "Mark Object Under Cursor", true));
    const PixelPoint own = pixelOf(3.0, 1.0), other = pixelOf(2.0, 1.0), empty = pixelOf(2.5, 1.5);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, empty.x, empty.y));
    pumpFor(80);
    ASSERT_EQ(hoveredLoadSymbol().set, nullptr);
    const Picture before = windowPicture(currentViewWindow);
    const ColorRef white = rgbColor(255, 255, 255), dimmed = stockPenColor(penSilver1);
    // Along the shafts, clear of the node marks.
    const int32_t along = 14;

    ASSERT_TRUE(simulateMouseMove(currentViewWindow, own.x, own.y));
    ASSERT_TRUE(pumpProgramUntil([] { return hoveredLoadSymbol().set == second; }, 3000));
    Picture lit = windowPicture(currentViewWindow);
    saveWindowImage(currentViewWindow, testArtifactPath("load-symbol-hover-current.png").c_str());
    EXPECT_EQ(lit.at(own.x - along, own.y), before.at(own.x - along, own.y) ^ white);
    EXPECT_EQ(lit.at(other.x - along, other.y), before.at(other.x - along, other.y));

    ASSERT_TRUE(simulateMouseMove(currentViewWindow, other.x, other.y));
    ASSERT_TRUE(pumpProgramUntil([] { return hoveredLoadSymbol().set == first; }, 3000));
    lit = windowPicture(currentViewWindow);
    saveWindowImage(currentViewWindow, testArtifactPath("load-symbol-hover-other.png").c_str());
    EXPECT_EQ(lit.at(other.x - along, other.y), before.at(other.x - along, other.y) ^ dimmed);
    EXPECT_EQ(lit.at(own.x - along, own.y), before.at(own.x - along, own.y));

    ASSERT_TRUE(simulateMouseMove(currentViewWindow, empty.x, empty.y));
    ASSERT_TRUE(pumpProgramUntil([] { return hoveredLoadSymbol().set == nullptr; }, 3000));
    EXPECT_EQ(windowPicture(currentViewWindow).pixels(), before.pixels());
    ASSERT_TRUE(setMenuItemCheckByClicks(mainFrameWindow, "View", "Mark Object Under Cursor", false));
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
    ASSERT_EQ(attributeSetTables.currentLoadSet->objectCount, 1);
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
    ASSERT_EQ(attributeSetTables.currentLoadSet->objectKind, loadObjectSurfaces);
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

// Return with the focus in the view presses the open load-point panel's default
// button, O.K., once a point makes it pressable; before, the key does nothing.
TEST_F(LoadWindow, ReturnInTheViewPressesTheLoadPointPanelsOkOnceItIsEnabled) {
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    chooseEntry(loadKindList, "Bilinearly Distributed");
    LoadSet* set = attributeSetTables.currentLoadSet;
    press(window, loadFirstCorner);
    ASSERT_NE(cornerDialog, nullptr);
    EXPECT_EQ(activePanel, cornerDialog);
    EXPECT_EQ(sendMessage(cornerDialog, msgGetDefaultButton, 0, 0), (intptr_t)defaultButtonTag << 16 | itemOk);
    auto returnInView = [] {
        activateWindowForInput(currentViewWindow);
        setFocusWindow(currentViewWindow);
        pumpFor(40);
        simulateKey(vkReturn);
        pumpFor(80);
    };
    returnInView();
    ASSERT_NE(cornerDialog, nullptr);
    EXPECT_TRUE(isWindowVisible(cornerDialog));
    clickAt(0, 0);
    ASSERT_TRUE(isWindowEnabled(getDialogItem(cornerDialog, itemOk)));
    saveScreenshot(cornerDialog, "load-point-before-return");
    returnInView();
    EXPECT_EQ(cornerDialog, nullptr);
    ASSERT_NE(set->cornerPoints, nullptr);
    EXPECT_EQ(set->cornerPoints->defined[0], 1);
    EXPECT_TRUE(isWindowVisible(window));
}

// Corners of a bilinear load from clicked and typed points; q = x over the 4 x 2 model
// (corners (0,0), (4,0), (4,2) with 0, 4, 4) has the resultant 16.
TEST_F(LoadWindow, BilinearCornersFromNodesTheirOrderAndTheirResultant) {
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    AnsweredMessageBoxes boxes(answerOk);
    auto notices = [&boxes](const char* text) {
        return std::count_if(boxes.boxes().begin(), boxes.boxes().end(), [text](const auto& b) { return b.text == text; });
    };
    chooseEntry(loadKindList, "Bilinearly Distributed");
    LoadSet* set = attributeSetTables.currentLoadSet;
    const char* values[4] = {"0", "4", "4", "0"};
    for (int16_t i = 0; i < 4; ++i) typeInto(window, (int16_t)(loadFirstValue + i), values[i]);
    EXPECT_EQ(set->values[1], 4.0);
    int16_t toolBefore = toolState[wordCurrentTool];
    auto openCorner = [window](int16_t corner) {
        press(window, (int16_t)(loadFirstCorner + corner));
        ASSERT_NE(cornerDialog, nullptr);
        char title[64] = "";
        getWindowTitle(cornerDialog, title, sizeof title);
        EXPECT_EQ(std::string(title), "Load Point " + std::to_string(corner + 1));
        EXPECT_EQ(getDialogTemplateNumber(cornerDialog), cornerPointTemplate);
        EXPECT_FALSE(isWindowVisible(window));
        EXPECT_EQ(toolState[wordCurrentTool], toolSelectNode);
        EXPECT_FALSE(isWindowEnabled(getDialogItem(cornerDialog, itemOk)));
    };
    auto takeNode = [&openCorner](int16_t corner, double x, double y) {
        openCorner(corner);
        clickAt(x, y);
        ASSERT_TRUE(isWindowEnabled(getDialogItem(cornerDialog, itemOk)));
        press(cornerDialog, itemOk);
        ASSERT_EQ(cornerDialog, nullptr);
    };
    takeNode(0, 0, 0);
    EXPECT_TRUE(isWindowVisible(window));
    EXPECT_EQ(toolState[wordCurrentTool], toolBefore);
    EXPECT_EQ(set->cornerPoints->defined[0], 1);
    EXPECT_EQ(set->cornerPoints->points[0][0], 0.0);
    // Cancel leaves the corner and the tool as they were.
    openCorner(1);
    clickAt(4, 0);
    press(cornerDialog, itemCancel);
    EXPECT_EQ(cornerDialog, nullptr);
    EXPECT_EQ(set->cornerPoints->defined[1], 0);
    EXPECT_EQ(toolState[wordCurrentTool], toolBefore);
    // Two corners are refused.
    takeNode(1, 4, 0);
    clickAt(1, 1);
    pressAssign();
    EXPECT_EQ(boxes.boxes().back().text, "The points of load intensity are insufficiently defined!");
    EXPECT_EQ(set->objectCount, 0);
    // The third typed: O.K. waits for X and Y.
    openCorner(2);
    typeInto(cornerDialog, cornerX, "4");
    EXPECT_FALSE(isWindowEnabled(getDialogItem(cornerDialog, itemOk)));
    typeInto(cornerDialog, cornerY, "2");
    EXPECT_TRUE(isWindowEnabled(getDialogItem(cornerDialog, itemOk)));
    press(cornerDialog, itemOk);
    EXPECT_EQ(set->cornerPoints->points[2][1], 2.0);
    EXPECT_EQ(set->cornerPoints->points[2][2], 0.0);
    EXPECT_EQ(notices("Load points will be renumbered."), 0);

    // The corner numbers in red just above their points, none at the fourth corner.
    redrawModelView();
    pumpFor(100);
    Picture p = capture("load-bilinear-corners.png");
    auto redNear = [&p](PixelPoint c) {
        for (int32_t dy = -12; dy <= 0; ++dy)
            for (int32_t dx = -2; dx <= 10; ++dx) {
                ColorRef colour = p.at(c.x + dx, c.y + dy);
                int r = colour & 255, g = (colour >> 8) & 255, b = (colour >> 16) & 255;
                if (colour != invalidColor && r > 180 && g < 120 && b < 120) return true;
            }
        return false;
    };
    for (PixelPoint c : {pixelOf(0, 0), pixelOf(4, 0), pixelOf(4, 2)}) EXPECT_TRUE(redNear(c));
    EXPECT_FALSE(redNear(pixelOf(0, 2)));

    clickAt(1, 1);
    clickAt(3, 1, simulatedShift);
    pressAssign();
    ASSERT_EQ(set->objectCount, 2);
    computeLoads();
    double total = 0, momentX = 0, momentY = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        total += n->loadSlots[0];
        momentX += n->loadSlots[0] * n->coordinates[0];
        momentY += n->loadSlots[0] * n->coordinates[1];
        EXPECT_NEAR(n->loadSlots[1], 0.0, 1e-12);
    }
    // Four-node faces take their area loads at the centre: each element's q(centre) A is
    // shared equally by its nodes, so sum F x = sum of xc^2 A = 2 (0.25 + 2.25 + 6.25 + 12.25).
    EXPECT_NEAR(total, 16.0, 1e-12);
    EXPECT_NEAR(momentX, 42.0, 1e-12);
    EXPECT_NEAR(momentY, 16.0, 1e-12);
    EXPECT_NEAR(nodeAt(0, 0)->loadSlots[0], 0.5 / 4, 1e-12);
    EXPECT_NEAR(nodeAt(2, 1)->loadSlots[0], (1.5 + 1.5 + 2.5 + 2.5) / 4, 1e-12);
    EXPECT_NEAR(nodeAt(4, 1)->loadSlots[0], (3.5 + 3.5) / 4, 1e-12);

    // A crossed order (corners 1, 3, 2, 4 around the rectangle) is renumbered once;
    // a corner put on another's point drops that one.
    pressNew();
    chooseEntry(loadKindList, "Bilinearly Distributed");
    LoadSet* crossed = attributeSetTables.currentLoadSet;
    ASSERT_NE(crossed, set);
    takeNode(0, 0, 0);
    takeNode(1, 0, 0);
    EXPECT_EQ(crossed->cornerPoints->defined[0], 0);
    EXPECT_FALSE(isCheckBoxChecked(window, loadFirstCorner));
    takeNode(0, 0, 0);
    takeNode(1, 4, 2);
    takeNode(2, 4, 0);
    takeNode(3, 0, 2);
    EXPECT_EQ(notices("Load points will be renumbered."), 1);
    // Every turn of the quadrilateral has the same sense.
    const auto& q = crossed->cornerPoints->points;
    for (int b = 0; b < 4; ++b) {
        const double* a = q[b];
        const double* m = q[(b + 1) % 4];
        const double* c = q[(b + 2) % 4];
        double turn = (m[0] - a[0]) * (c[1] - m[1]) - (m[1] - a[1]) * (c[0] - m[0]);
        EXPECT_GT(std::fabs(turn), 1.0) << b;
        EXPECT_EQ(turn > 0, ((q[1][0] - q[0][0]) * (q[2][1] - q[1][1]) - (q[1][1] - q[0][1]) * (q[2][0] - q[1][0])) > 0) << b;
    }
}

// The radio button of a member filter in the Display Selection window.
static int16_t filterButton(LoadDisplayFilter filter) { return (int16_t)(displayFirstFilter + (int)filter); }

// Greenhouse loads by class on the members of a house of 7 rafters: the right edge a
// middle rafter (row 3), the left edge the front-end rafter (row 0), the bottom edge a
// purlin, which also carries a load of no class pointing the other way.
TEST_F(LoadWindow, GreenhouseDisplaySelectionFiltersClassesAndRafterRows) {
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    struct EdgeLoad {
        double at[2];
        const char* direction;
        const char* value;
        int16_t loadClass, memberType, row;
        int outward[2];   // where the arrows stand, away from the model (model axes)
    };
    const EdgeLoad loads[] = {
        {{4.0, 0.5}, "X Direction", "-10", 2, 0, 3, {1, 0}},
        {{0.0, 0.5}, "X Direction", "10", 1, 13, 0, {-1, 0}},
        {{1.0, 0.0}, "Y Direction", "10", 2, 5, 3, {0, -1}},
        {{1.0, 0.0}, "Y Direction", "-10", 0, 5, 3, {0, 1}},
    };
    std::vector<LoadSet*> sets;
    for (const EdgeLoad& l : loads) {
        if (!sets.empty()) pressNew();
        chooseEntry(loadKindList, "Uniformly Distributed");
        chooseEntry(loadDirectionList, l.direction);
        typeInto(window, loadFirstValue, l.value);
        useTool(toolSelectCurve);
        clickAt(l.at[0], l.at[1]);
        pressAssign();
        ASSERT_EQ(attributeSetTables.currentLoadSet->objectCount, 1);
        sets.push_back(attributeSetTables.currentLoadSet);
    }
    // What the greenhouse generator gives its loads and members.
    setGreenhouseRafterCount(7);
    for (size_t i = 0; i < sets.size(); ++i) {
        sets[i]->loadClass = loads[i].loadClass;
        setGreenhouseMember(static_cast<Curve*>(sets[i]->objects[0]), loads[i].memberType, loads[i].row);
    }
    leaveCurrentCommand(commandNone);
    pumpFor(100);
    struct Restore {
        ProductVariant variant = productVariant;
        uint8_t korean = greenhouseKoreanTexts;
        ~Restore() {
            productVariant = variant;
            greenhouseKoreanTexts = korean;
            clearGreenhouseMembers();
            setGreenhouseRafterCount(0);
            loadDisplayMemberFilter = showAllMembers;
        }
    } restore;
    productVariant = variantGreenhouse;
    open();
    ASSERT_NE(loadConditionPanel, nullptr);
    ASSERT_NE(loadDisplaySelection, nullptr);
    char title[64] = "";
    getWindowTitle(loadDisplaySelection, title, sizeof title);
    EXPECT_STREQ(title, "Display Selection");
    EXPECT_EQ(getDialogTemplateNumber(loadDisplaySelection), loadDisplaySelectionTemplate);
    // Wind and dead present and ticked; the others unticked and greyed.
    const bool present[5] = {true, false, true, false, false};
    for (int16_t i = 0; i < 5; ++i) {
        EXPECT_EQ(isCheckBoxChecked(loadDisplaySelection, displayFirstClass + i), present[i]) << i;
        EXPECT_EQ(isWindowEnabled(getDialogItem(loadDisplaySelection, displayFirstClass + i)), present[i]) << i;
    }
    EXPECT_FALSE(isWindowEnabled(getDialogItem(loadDisplaySelection, displayRowField)));

    ColorRef pink = stockPenColor(penPink1);
    auto drawn = [&](const char* shot) {
        redrawModelView();
        pumpFor(100);
        Picture p = capture(shot);
        std::vector<bool> seen;
        for (const EdgeLoad& l : loads) {
            PixelPoint c = pixelOf(l.at[0], l.at[1]);
            bool any = false;
            for (int32_t d = 8; d <= 80 && !any; ++d) {
                int32_t x = c.x + l.outward[0] * d, y = c.y - l.outward[1] * d;
                any = p.near(x, y, 3, pink) || p.near(x, y, 3, attributePurple);
            }
            seen.push_back(any);
        }
        return seen;
    };
    // Every member; the load of no class is never drawn.
    EXPECT_EQ(drawn("greenhouse-loads-all.png"), (std::vector<bool>{true, true, true, false}));
    // Middle rafters of 7: row 3 only, so neither the front rafter nor the purlin.
    press(loadDisplaySelection, filterButton(showMiddleRafters));
    EXPECT_EQ(loadDisplayMemberFilter, showMiddleRafters);
    EXPECT_EQ(drawn("greenhouse-loads-middle.png"), (std::vector<bool>{true, false, false, false}));
    press(loadDisplaySelection, filterButton(showFrontRafters));
    EXPECT_EQ(drawn("greenhouse-loads-front.png"), (std::vector<bool>{false, true, false, false}));
    // A given row: typed 4 is row 3; the arrows step it within 1 to 7.
    press(loadDisplaySelection, filterButton(showRafterRow));
    EXPECT_TRUE(isWindowEnabled(getDialogItem(loadDisplaySelection, displayRowField)));
    typeInto(loadDisplaySelection, displayRowField, "4");
    EXPECT_EQ(loadDisplayRafterRow, 3);
    EXPECT_EQ(drawn("greenhouse-loads-row-4.png"), (std::vector<bool>{true, false, false, false}));
    WindowRef spin = getDialogItem(loadDisplaySelection, displayRowSpin);
    for (int i = 0; i < 10; ++i) stepSpinControl(spin, 1);
    pumpFor(50);
    EXPECT_EQ(loadDisplayRafterRow, 6);
    int32_t row = 0;
    ASSERT_TRUE(getDialogItemInt(loadDisplaySelection, displayRowField, &row));
    EXPECT_EQ(row, 7);
    for (int i = 0; i < 10; ++i) stepSpinControl(spin, -1);
    pumpFor(50);
    EXPECT_EQ(loadDisplayRafterRow, 0);
    EXPECT_EQ(drawn("greenhouse-loads-row-1.png"), (std::vector<bool>{false, true, false, false}));
    // Wind off: with all members only the dead load stays.
    press(loadDisplaySelection, filterButton(showAllMembers));
    press(loadDisplaySelection, displayFirstClass);
    EXPECT_FALSE(isCheckBoxChecked(loadDisplaySelection, displayFirstClass));
    EXPECT_EQ(drawn("greenhouse-loads-no-wind.png"), (std::vector<bool>{false, true, false, false}));

    // The filter is kept; the window goes with the load window and comes back in Korean.
    leaveCurrentCommand(commandNone);
    pumpFor(100);
    EXPECT_EQ(loadDisplaySelection, nullptr);
    greenhouseKoreanTexts = 1;
    open();
    ASSERT_NE(loadDisplaySelection, nullptr);
    getWindowTitle(loadDisplaySelection, title, sizeof title);
    EXPECT_STREQ(title, "표시 선택");
    char text[dialogTextCapacity] = "";
    getDialogItemText(loadDisplaySelection, filterButton(showMiddleRafters), text);
    EXPECT_STREQ(text, "중간 서까래");
    EXPECT_TRUE(isCheckBoxChecked(loadDisplaySelection, displayFirstClass));
    saveScreenshot(loadDisplaySelection, "greenhouse-display-selection-korean");
    // The load window itself and its kinds in Korean too.
    getWindowTitle(loadConditionPanel, title, sizeof title);
    EXPECT_STREQ(title, "하중 조건");
    getDialogItemText(loadConditionPanel, attributeAssign, text);
    EXPECT_STREQ(text, "지정");
    EXPECT_TRUE(offers(loadKindList, "등분포"));
    EXPECT_FALSE(offers(loadKindList, "Uniformly Distributed"));
    saveScreenshot(loadConditionPanel, "load-window-korean");
    leaveCurrentCommand(commandNone);
    pumpFor(100);
}

// The outlines and element symbols of a frame set's loads on the edge curves, whose line
// elements are one long: a parabola 0, 10, 0 over the left edge bends its outline through
// three quarters of the middle arrow halfway between the nodes (a chord would give one
// half); a partial load over the middle half of the bottom edge stands from x = 1 to 3;
// self-straining arrows lie inside the right edge's elements when stretching and beyond
// their ends when shortening; a thermal gradient of none stands across the element.
TEST_F(LoadWindow, OutlinesOfPartialAndParabolicLoadsAndElementSymbols) {
    addFrameSet();
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    auto shot = [](const char* name) {
        redrawModelView();
        pumpFor(100);
        return capture(name);
    };
    // Purple along a screen ray from a point, between two distances.
    auto purpleAlong = [](const Picture& p, PixelPoint from, int dx, int dy, int nearest, int farthest) {
        for (int d = nearest; d <= farthest; ++d)
            if (p.near(from.x + dx * d, from.y + dy * d, 1, attributePurple)) return true;
        return false;
    };

    // A new set of the kind, direction and values on the curve through the point.
    auto assignOnCurve = [window](const char* kind, const char* direction, std::vector<const char*> values, double x,
                                  double y) {
        if (attributeSetTables.currentLoadSet->objectCount > 0) pressNew();
        chooseEntry(loadKindList, kind);
        if (direction) chooseEntry(loadDirectionList, direction);
        for (size_t i = 0; i < values.size(); ++i) typeInto(window, (int16_t)(loadFirstValue + i), values[i]);
        useTool(toolSelectCurve);
        clickAt(x, y);
        pressAssign();
        ASSERT_EQ(attributeSetTables.currentLoadSet->objectCount, 1) << kind;
    };

    assignOnCurve("Parabolically Distributed", "X Direction", {"0", "10", "0"}, 0.0, 0.5);
    choose("Assign", "Reset Arrow Size");
    Picture p = shot("load-parabolic-outline.png");
    PixelPoint middleNode = pixelOf(0.0, 1.0), between = pixelOf(0.0, 0.5);
    int arrow = 0;
    for (int d = 1; d <= 200; ++d)
        if (p.at(middleNode.x - d, middleNode.y) == attributePurple) arrow = d;
    ASSERT_GT(arrow, 20);
    EXPECT_TRUE(p.near(between.x - (int)std::lround(0.75 * arrow), between.y, 1, attributePurple));
    EXPECT_FALSE(p.near(between.x - (int)std::lround(0.5 * arrow), between.y, 1, attributePurple));

    assignOnCurve("Uniformly Distributed (part)", "Y Direction", {"10", "0.25", "0.25"}, 0.5, 0.0);
    p = shot("load-partial-uniform.png");
    for (double x : {1.5, 2.5}) EXPECT_TRUE(purpleAlong(p, pixelOf(x, 0.0), 0, 1, 4, 120)) << x;
    for (double x : {0.5, 3.5}) EXPECT_FALSE(purpleAlong(p, pixelOf(x, 0.0), 0, 1, 4, 120)) << x;

    assignOnCurve("Self-straining", nullptr, {"-2"}, 4.0, 0.5);
    p = shot("load-self-straining-shortening.png");
    EXPECT_TRUE(purpleAlong(p, pixelOf(4.0, 0.0), 0, 1, 3, 60));
    EXPECT_TRUE(purpleAlong(p, pixelOf(4.0, 2.0), 0, -1, 3, 60));
    attributeSetTables.currentLoadSet->editWithoutAsking = 1;
    typeInto(window, loadFirstValue, "2");
    p = shot("load-self-straining-stretching.png");
    EXPECT_FALSE(purpleAlong(p, pixelOf(4.0, 0.0), 0, 1, 3, 60));
    EXPECT_FALSE(purpleAlong(p, pixelOf(4.0, 2.0), 0, -1, 3, 60));
    EXPECT_TRUE(purpleAlong(p, pixelOf(4.0, 0.0), 0, -1, 3, 20));

    assignOnCurve("Thermal Load", nullptr, {"5"}, 4.0, 0.5);
    p = shot("load-thermal-gradient.png");
    // Centred on the element's middle, across it.
    PixelPoint mid = pixelOf(4.0, 0.5);
    EXPECT_TRUE(purpleAlong(p, mid, 1, 0, 3, 60));
    EXPECT_TRUE(purpleAlong(p, mid, -1, 0, 3, 60));
    EXPECT_FALSE(purpleAlong(p, pixelOf(4.0, 2.0), 0, -1, 3, 60));
}

// The value labels carry their label and unit as a tip, by kind and selection.
TEST_F(LoadWindow, ValueLabelsShowTheirLabelAndUnitAsTips) {
    UnitSystem kept = currentUnitSystem;
    currentUnitSystem.unitsOn = 1, currentUnitSystem.forceUnit = 1, currentUnitSystem.lengthUnit = 0;
    currentUnitSystem.timeUnit = 0;
    addFrameSet();
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    // Each kind with the pick tool the window chooses for it.
    struct Case {
        const char* kind;
        int16_t field;
        const char* tip;
    };
    const Case cases[] = {
        {"Nodal Force", 0, "Force magnitude (kN)"},
        {"Uniformly Distributed", 0, "Force intensity (per length) (kN/m)"},
        {"Point Force", 1, "Ratio of distance to load point"},
        {"Nodal Moment", 0, "Magnitude of moment (kN-m)"},
        {"Hydrostatic in Y", 0, "Pressure at point 1 (kN/m)"},
        {"Hydrostatic in Y", 3, "Y coordinate at point 2 (m)"},
        {"Body Force", 0, "Acceleration of body motion (m/sec^2)"},
    };
    char tip[160];
    for (const Case& c : cases) {
        chooseEntry(loadKindList, c.kind);
        ASSERT_TRUE(getDialogItemTip(window, (int16_t)(loadFirstValueLabel + c.field), tip, sizeof tip));
        EXPECT_STREQ(tip, c.tip) << c.kind;
    }
    currentUnitSystem.unitsOn = 0;
    refreshLoadConditionWindow();
    getDialogItemTip(window, loadFirstValueLabel, tip, sizeof tip);
    EXPECT_STREQ(tip, "Acceleration of body motion");
    currentUnitSystem = kept;
}

// A double click assigns the current set to the object under it alone; slip partners take the loads of their pair; the geotechnical edition
// loads only curves that bound a surface.
TEST_F(LoadWindow, DoubleClickSlipPartnersAndSurfaceEdges) {
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    AnsweredMessageBoxes boxes(answerOk);
    chooseEntry(loadKindList, "Uniformly Distributed");
    LoadSet* set = attributeSetTables.currentLoadSet;
    Curve* left = curveFrom(0, 0, 0, 2);
    Curve* right = curveFrom(4, 0, 4, 2);
    Curve* bottom = curveFrom(0, 0, 4, 0);
    ASSERT_TRUE(left && right && bottom);
    clickAt(0.0, 0.5);
    PixelPoint at = pixelOf(4.0, 0.5);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, at.x, at.y));
    pumpFor(200);
    ASSERT_EQ(set->objectCount, 1);
    EXPECT_EQ(set->objects[0], right);
    EXPECT_EQ(right->selected, 0);
    EXPECT_EQ(left->selected, 0);

    // Left and right edges a slip pair: a load picked on one goes to the other.
    PropertySet* slip = createPropertySet(elementSlipBar, 0);
    ASSERT_NE(slip, nullptr);
    for (Curve* c : {left, right}) {
        for (int16_t e = 0; e < c->lineElementCount; ++e) c->lineElements[e]->propertySet = slip;
    }
    left->linkedCurve = right, right->linkedCurve = left;
    pressNew();
    chooseEntry(loadKindList, "Uniformly Distributed");
    LoadSet* partnered = attributeSetTables.currentLoadSet;
    typeInto(window, loadFirstValue, "3");
    clickAt(0.0, 0.5);
    pressAssign();
    ASSERT_EQ(partnered->objectCount, 1);
    EXPECT_EQ(partnered->objects[0], right);
    // Both of a pair selected: neither is loaded.
    pressNew();
    typeInto(window, loadFirstValue, "4");
    LoadSet* both = attributeSetTables.currentLoadSet;
    clickAt(0.0, 0.5);
    clickAt(4.0, 0.5, simulatedShift);
    pressAssign();
    EXPECT_EQ(both->objectCount, 0);
    left->linkedCurve = right->linkedCurve = nullptr;

    // The geotechnical edition: the bottom edge bounds no surface until the left surface lists it.
    struct Restore {
        ProductVariant variant = productVariant;
        ~Restore() { productVariant = variant; }
    } restore;
    productVariant = variantGeotechnical;
    clickAt(2.0, 0.0);
    ASSERT_EQ(bottom->selected, 1);
    pressAssign();
    EXPECT_EQ(boxes.boxes().back().text, "Distributed forces can be applied only to surface edges.");
    EXPECT_EQ(both->objectCount, 0);
    SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    Curve** curves = reallocateArray(surface->curves, surface->curveCount + 1);
    ASSERT_NE(curves, nullptr);
    surface->curves = curves;
    surface->curves[surface->curveCount++] = bottom;
    clickAt(2.0, 0.0);
    pressAssign();
    ASSERT_EQ(both->objectCount, 1);
    EXPECT_EQ(both->objects[0], bottom);
}

// With the Sequential Stage window open the load window opens flush right under it,
// 2 pixels down, and both stay; an assignment carries the current stage.
TEST_F(LoadWindow, OpensUnderTheStageWindowAndStampsTheStage) {
    clearStageTable();
    analysisSettings.staged = 1;
    stageTables.currentStageIndex = -1;
    choose("Assign", "Sequential Stage");
    ASSERT_NE(stageWindow, nullptr);
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(stageWindow, nullptr);
    PixelRect stage{}, load{};
    readWindowRect(&stage, stageWindow);
    readWindowRect(&load, window);
    EXPECT_EQ(load.right, stage.right);
    EXPECT_EQ(load.top, stage.bottom + 2);
    saveScreenshot(mainFrameWindow, "load-window-under-stage-window");
    chooseEntry(loadKindList, "Uniformly Distributed");
    clickAt(0.0, 0.5);
    pressAssign();
    ASSERT_EQ(attributeSetTables.currentLoadSet->objectCount, 1);
    EXPECT_EQ(attributeSetTables.currentLoadSet->stageIndex, stageTables.currentStageIndex);
    leaveCurrentCommand(commandNone);
    pumpFor(100);
    if (stageWindow) closeStageWindowUnlessKept(0);
}

namespace {

// A staged model of three stages, each first holding both surfaces: a nodal force on a
// node of the right surface and a load on the left edge assigned in stage 1, one on the
// right edge in stage 2, then the right surface taken out of stage 1. Each load shows in
// the stage whose objects first carry it and in no later one, so the nodal force moves to
// stage 2; a set assigned in stage 2 is not drawn in stage 1; a click on a hidden set's
// place picks nothing; with the stage window closed everything shows.
TEST_F(LoadWindow, StagedViewShowsEachLoadInTheStageThatFirstCarriesIt) {
    // A stage chosen in the stage window's drop-down list.
    auto goToStageFromSelector = [](int16_t index) {
        WindowRef selector = getDialogItem(stageWindow, 4);
        ASSERT_LT(index, getControlStringCount(selector));
        char name[96] = {};
        getControlString(selector, index, name, sizeof name);
        chooseListEntry(stageWindow, 4, name);
        pumpFor(100);
        ASSERT_EQ(stageTables.currentStageIndex, index);
    };
    // Smaller, so that the two windows stacked at the right leave the model clear.
    for (int turn = 0; turn < 6; ++turn) turnWheelInView(150, 500, -120);
    redrawModelView();
    pumpFor(100);
    clearStageTable();
    analysisSettings.staged = 1;
    stageTables.currentStageIndex = -1;
    choose("Assign", "Sequential Stage");
    ASSERT_NE(stageWindow, nullptr);
    press(stageWindow, 1);    // New, twice: stages 2 and 3 like stage 1
    press(stageWindow, 1);
    ASSERT_EQ(stageTables.stageCount, 3);
    press(stageWindow, 14);   // every object drawn, so only the load rule hides symbols
    goToStageFromSelector(0);

    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(nodeAt(3.0, 0.0), nullptr);
    clickAt(3.0, 0.0);
    pressAssign();
    LoadSet* nodal = attributeSetTables.currentLoadSet;
    ASSERT_EQ(nodal->objectCount, 1);
    pressNew();
    chooseEntry(loadKindList, "Uniformly Distributed");
    clickAt(0.0, 0.5);
    pressAssign();
    LoadSet* left = attributeSetTables.currentLoadSet;
    ASSERT_EQ(left->objectCount, 1);
    goToStageFromSelector(1);
    activateWindowForInput(window);
    pressNew();
    chooseEntry(loadKindList, "Uniformly Distributed");
    useTool(toolSelectCurve);
    clickAt(4.0, 0.5);
    pressAssign();
    LoadSet* rightEdge = attributeSetTables.currentLoadSet;
    ASSERT_EQ(rightEdge->objectCount, 1);
    EXPECT_EQ(nodal->stageIndex, 0);
    EXPECT_EQ(left->stageIndex, 0);
    EXPECT_EQ(rightEdge->stageIndex, 1);
    choose("Assign", "Reset Arrow Size");

    goToStageFromSelector(0);
    SurfaceMesh* right = modelTables.surfaceMeshTable[1];
    useTool(toolSelectSurfaceMesh);
    clickAt(3.0, 1.0);
    pumpFor(200);
    ASSERT_EQ(right->selected, 1);
    press(stageWindow, 11);   // Exclude
    ASSERT_FALSE(stageHoldsSurfaceMesh(stageTables.stageTable[0], right));
    ASSERT_TRUE(stageHoldsSurfaceMesh(stageTables.stageTable[1], right));
    ASSERT_NE(loadConditionPanel, nullptr);

    ColorRef purple = attributePurple, pink = stockPenColor(penPink1);
    // Arrows of +1 in X arrive from the left: 45 pixels at the node, 30 at each edge node.
    auto drawn = [&](const Picture& p, double x, double y, int32_t back) {
        PixelPoint at = pixelOf(x, y);
        return p.near(at.x - back, at.y, 1, purple) || p.near(at.x - back, at.y, 1, pink);
    };
    struct Case {
        int16_t stage;
        bool nodalShown, leftShown, rightShown;
        const char* picture;
    };
    const Case cases[] = {
        {0, false, true, false, "load-staged-stage-1.png"},
        {1, true, false, true, "load-staged-stage-2.png"},
        {2, false, false, false, "load-staged-stage-3.png"},
    };
    // With picking on, a click on the nodal force's arrow picks it only where it is shown.
    choose("Assign", "Don't Select Loads");
    ASSERT_EQ(dontSelectLoads, 0);
    static LoadSet* pickedNodal;
    pickedNodal = nodal;
    for (const Case& c : cases) {
        goToStageFromSelector(c.stage);
        redrawModelView();
        pumpFor(100);
        ASSERT_EQ(stageTables.currentStageIndex, c.stage);
        Picture p = capture(c.picture);
        EXPECT_EQ(drawn(p, 3.0, 0.0, 25), c.nodalShown) << c.picture;
        for (double y : {0.0, 1.0, 2.0}) {
            EXPECT_EQ(drawn(p, 0.0, y, 15), c.leftShown) << c.picture << " y " << y;
            EXPECT_EQ(drawn(p, 4.0, y, 15), c.rightShown) << c.picture << " y " << y;
        }
        const PixelPoint shaft{pixelOf(3.0, 0.0).x - 25, pixelOf(3.0, 0.0).y};
        EXPECT_EQ(pickLoadSetAtPoint(shaft), c.nodalShown ? nodal : nullptr) << c.picture;
        clickInView(shaft.x, shaft.y);
        if (c.nodalShown)
            EXPECT_TRUE(pumpUntil([] { return pickedNodal->picked != 0; }, 3000)) << c.picture;
        else
            pumpFor(300);
        EXPECT_EQ(nodal->picked != 0, c.nodalShown) << c.picture;
        EXPECT_EQ(left->picked + rightEdge->picked, 0) << c.picture;
    }

    // Closed by its close box, the stage window leaves no current stage: every load shows.
    X11TopWindow top = findTopWindowByTitle("Sequential Stage", getpid());
    ASSERT_NE(top.id, 0ul);
    ASSERT_TRUE(requestWindowClose(top.id));
    ASSERT_TRUE(pumpUntil([] { return stageWindow == nullptr; }, 3000));
    ASSERT_EQ(stageTables.currentStage, nullptr);
    if (!loadConditionPanel) open();
    redrawModelView();
    pumpFor(100);
    Picture p = capture("load-staged-all.png");
    EXPECT_TRUE(drawn(p, 3.0, 0.0, 25));
    EXPECT_TRUE(drawn(p, 0.0, 1.0, 15));
    EXPECT_TRUE(drawn(p, 4.0, 1.0, 15));
}

}  // namespace

namespace {

// Greenhouse: the sets in the table before the window opens are the generated wind and
// snow sets. They keep their place and their loads: their set operations and values are
// greyed, Clear leaves their objects with the program's notice while a user set on the
// same edge loses its own, and closing hands the user's sets back to the greenhouse model.
TEST_F(LoadWindow, GreenhouseGeneratedSetsCannotBeClearedDeletedOrEdited) {
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    chooseEntry(loadKindList, "Uniformly Distributed");
    clickAt(4.0, 0.5);
    pressAssign();
    LoadSet* wind = attributeSetTables.currentLoadSet;
    pressNew();
    chooseEntry(loadKindList, "Uniformly Distributed");
    chooseEntry(loadDirectionList, "Y Direction");
    clickAt(3.0, 0.0);
    pressAssign();
    LoadSet* snow = attributeSetTables.currentLoadSet;
    ASSERT_EQ(wind->objectCount, 1);
    ASSERT_EQ(snow->objectCount, 1);
    wind->loadClass = 2, snow->loadClass = 3;
    leaveCurrentCommand(commandNone);
    pumpFor(100);
    struct Restore {
        ProductVariant variant = productVariant;
        ~Restore() {
            productVariant = variant;
            clearUserLoadSets();
        }
    } restore;
    productVariant = variantGreenhouse;
    window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(fixedLoadSetCount, 2);

    const int16_t locked[] = {attributeDelete, attributeAssign, loadFirstValue, loadNegate, loadSwap, loadProjectedArea};
    auto lockedEnabled = [window, &locked]() {
        std::vector<bool> on;
        for (int16_t item : locked) on.push_back(isWindowEnabled(getDialogItem(window, item)));
        return on;
    };
    ASSERT_EQ(attributeSetTables.currentLoadSet, snow);
    EXPECT_EQ(lockedEnabled(), std::vector<bool>(6, false));
    // A user set behind them gets the controls back; stepping back greys them again.
    pressNew();
    LoadSet* user = attributeSetTables.currentLoadSet;
    EXPECT_EQ(findLoadSetIndex(user), 2);
    std::vector<bool> on = lockedEnabled();
    for (size_t i = 0; i + 1 < on.size(); ++i) EXPECT_TRUE(on[i]) << locked[i];
    chooseEntry(loadKindList, "Uniformly Distributed");
    typeInto(window, loadFirstValue, "5");
    clickAt(4.0, 0.5);
    pressAssign();
    ASSERT_EQ(user->objectCount, 1);
    press(window, attributePrevious);
    ASSERT_EQ(attributeSetTables.currentLoadSet, snow);
    EXPECT_EQ(lockedEnabled(), std::vector<bool>(6, false));
    saveScreenshot(window, "greenhouse-generated-set-locked");

    // Clear on the right edge: the user load goes, the wind load stays.
    {
        AnsweredMessageBoxes boxes(answerOk);
        useTool(toolSelectCurve);
        clickAt(4.0, 0.5);
        choose("Assign", "Clear");
        bool told = std::any_of(boxes.boxes().begin(), boxes.boxes().end(),
                                [](const auto& b) { return b.text == "Wind or snow load cannot be deleted."; });
        EXPECT_TRUE(told);
    }
    EXPECT_EQ(user->objectCount, 0);
    EXPECT_EQ(wind->objectCount, 1);
    // Condense drops the emptied user set, never a generated one.
    choose("Assign", "Condense Set");
    EXPECT_EQ(attributeSetTables.loadSetCount, 2);
    choose("Edit", "Undo");
    ASSERT_EQ(attributeSetTables.loadSetCount, 3);

    // Closed, the window hands back the user's set; opened again, the split holds.
    leaveCurrentCommand(commandNone);
    pumpFor(100);
    ASSERT_EQ(userLoadSetCount, 1);
    EXPECT_EQ(userLoadSets[0], user);
    open();
    EXPECT_EQ(fixedLoadSetCount, 2);
    leaveCurrentCommand(commandNone);
    pumpFor(100);
}

}  // namespace

namespace {

// Load sets picked by their arrows: off in a plane model until "Don't Select Loads" is
// unchecked; then of two equal arrows the earlier set wins, a symbol at the pick tolerance
// (5 pixels) is not picked, and a click on an arrow makes its set current, draws it in the
// highlight pen and clears the object selection; the next click without Shift keeps what
// was picked as the previous pick, and Shift on the only picked set leaves the click to
// the tool.
TEST_F(LoadWindow, AClickOnAnArrowPicksItsSet) {
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(dontSelectLoads, 1) << "a plane model starts with load picking off";
    typeInto(window, loadFirstValue, "2");
    ASSERT_NE(loadConditionPanel, nullptr);
    clickAt(2.0, 1.0);
    pumpFor(100);
    ASSERT_NE(loadConditionPanel, nullptr);
    pressAssign();
    LoadSet* first = attributeSetTables.currentLoadSet;
    ASSERT_EQ(first->objectCount, 1);
    // A second set with the same arrow on the same node, behind it in the table.
    LoadSet* second = appendLoadSet();
    second->loadKind = first->loadKind, second->direction = first->direction, second->objectKind = first->objectKind;
    second->dynamicState = first->dynamicState;
    for (int k = 0; k < 4; ++k) second->values[k] = first->values[k];
    appendLoadSetObject(second, first->objects[0]);
    choose("Assign", "Reset Arrow Size");
    redrawModelView();
    pumpFor(100);
    const PixelPoint n = pixelOf(2.0, 1.0);
    useTool(toolSelectNode);
    clickAt(3.0, 1.0);
    ASSERT_TRUE(pumpUntil([] { return nodeAt(3.0, 1.0)->selected != 0; }, 3000));
    // Picking off: the click on the shaft picks nothing of the loads.
    EXPECT_FALSE(pickLoadSetAtClick(false, PixelPoint{n.x - 20, n.y}));
    EXPECT_EQ(first->picked + second->picked, 0);

    choose("Assign", "Don't Select Loads");
    ASSERT_EQ(dontSelectLoads, 0);
    redrawModelView();
    pumpFor(100);
    const struct {
        int32_t dy;
        LoadSet* expected;
    } cases[] = {{0, first}, {2, first}, {4, first}, {5, nullptr}, {-5, nullptr}, {9, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dy);
        EXPECT_EQ(pickLoadSetAtPoint(PixelPoint{n.x - 20, n.y + c.dy}), c.expected);
    }
    // The current set does not win a tie either.
    attributeSetTables.currentLoadSet = second;
    EXPECT_EQ(pickLoadSetAtPoint(PixelPoint{n.x - 20, n.y + 1}), first);
    attributeSetTables.currentLoadSet = first;
    redrawModelView();
    pumpFor(100);

    // The click: the node (3, 1) was picked; the arrow's set takes over.
    attributeSetTables.currentLoadSet = second;
    refreshLoadConditionWindow();
    clickInView(n.x - 20, n.y + 1);
    static LoadSet* wanted;
    wanted = first;
    ASSERT_TRUE(pumpUntil([] { return wanted->picked != 0; }, 3000));
    EXPECT_EQ(attributeSetTables.currentLoadSet, first);
    EXPECT_EQ(second->picked, 0);
    EXPECT_EQ(nodeAt(3.0, 1.0)->selected, 0);
    EXPECT_EQ(nodeAt(2.0, 1.0)->selected, 0);
    redrawModelView();
    pumpFor(100);
    Picture p = capture("load-set-picked-by-arrow.png");
    EXPECT_TRUE(p.near(n.x - 20, n.y, 0, stockPenColor(penBlue1)));
    // A click away from every symbol takes the pick off and picks the node there.
    clickAt(3.0, 1.0);
    ASSERT_TRUE(pumpUntil([] { return nodeAt(3.0, 1.0)->selected != 0; }, 3000));
    EXPECT_EQ(first->picked, 0);
    EXPECT_EQ(first->pickedBefore, 1) << "the pick the click cleared";
    EXPECT_EQ(second->pickedBefore, 0);
    // Held (the system equations window open): the arrow is left to the tool.
    holdLoadPicking(true);
    EXPECT_FALSE(pickLoadSetAtClick(false, PixelPoint{n.x - 20, n.y + 1}));
    EXPECT_EQ(first->picked, 0);
    holdLoadPicking(false);
    // Shift on the only picked set takes it off, and the click is left to the tool.
    EXPECT_TRUE(pickLoadSetAtClick(false, PixelPoint{n.x - 20, n.y + 1}));
    EXPECT_FALSE(pickLoadSetAtClick(true, PixelPoint{n.x - 20, n.y + 1}));
    EXPECT_EQ(first->picked, 0);
    // A line model starts with picking on.
    const int16_t modelClass = analysisSettings.modelClass;
    analysisSettings.modelClass = modelLineElements;
    initLoadWindowState();
    EXPECT_EQ(dontSelectLoads, 0);
    analysisSettings.modelClass = modelClass;
    initLoadWindowState();
    EXPECT_EQ(dontSelectLoads, 1);
}

// With "Mark Object Under Cursor" on and the current set on curves, the set is previewed
// on the curve under the pointer before it is assigned, without its value texts; over a
// surface with the surface tool nothing is previewed.
TEST_F(LoadWindow, TheCurrentSetIsPreviewedOnlyOnObjectsOfItsKind) {
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    static LoadSet* current;
    static Curve* bottom;
    bottom = curveFrom(0, 0, 4, 0);
    ASSERT_NE(bottom, nullptr);
    Curve* left = curveFrom(0, 0, 0, 2);
    ASSERT_NE(left, nullptr);
    // A uniform load on the left edge makes the current set one on curves.
    ASSERT_NO_FATAL_FAILURE(chooseListEntry(window, loadKindList, loadKindDisplayName(loadUniform)));
    typeInto(window, loadFirstValue, "3");
    useTool(toolSelectCurve);
    pick(left, 0.0, 1.0);
    pressAssign();
    current = attributeSetTables.currentLoadSet;
    ASSERT_EQ(current->objectKind, loadObjectCurves);
    ASSERT_EQ(current->objectCount, 1);
    redrawModelView();
    pumpFor(100);
    ASSERT_TRUE(setMenuItemCheckByClicks(mainFrameWindow, "View", "Mark Object Under Cursor", true));
    const uint8_t values = showValueText;
    const PixelPoint onBottom = pixelOf(2.5, 0.0), onSurface = pixelOf(1.5, 1.5), empty = pixelOf(2.5, 3.0);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, empty.x, empty.y));
    pumpFor(80);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, onBottom.x, onBottom.y));
    ASSERT_TRUE(pumpProgramUntil([] { return hoveredLoadSymbol().set == current; }, 3000));
    EXPECT_EQ(hoveredLoadSymbol().object, (void*)bottom);
    EXPECT_EQ(showValueText, values);
    saveWindowImage(currentViewWindow, testArtifactPath("load-preview-on-curve.png").c_str());
    EXPECT_EQ(current->objectCount, 1) << "a preview assigns nothing";
    // "Show Value Text" on or off, the preview over the bottom edge is the same: it has no texts.
    const PixelPoint from = pixelOf(1.0, 0.0), to = pixelOf(4.0, 0.0);
    auto previewWith = [&](uint8_t texts) {
        showValueText = texts;
        redrawModelView();
        pumpFor(100);
        EXPECT_TRUE(simulateMouseMove(currentViewWindow, empty.x, empty.y));
        EXPECT_TRUE(pumpProgramUntil([] { return hoveredLoadSymbol().set == nullptr; }, 3000));
        EXPECT_TRUE(simulateMouseMove(currentViewWindow, onBottom.x, onBottom.y));
        EXPECT_TRUE(pumpProgramUntil([] { return hoveredLoadSymbol().set == current; }, 3000));
        pumpFor(100);
        std::vector<ColorRef> pixels;
        DcRef dc = getWindowDc(currentViewWindow);
        for (int32_t y = from.y - 60; y <= from.y + 60; ++y)
            for (int32_t x = from.x; x <= to.x; ++x) pixels.push_back(getPixelColor(dc, x, y));
        releaseDc(dc);
        return pixels;
    };
    const std::vector<ColorRef> withTexts = previewWith(1);
    saveWindowImage(currentViewWindow, testArtifactPath("load-preview-on-curve-texts-on.png").c_str());
    const std::vector<ColorRef> withoutTexts = previewWith(0);
    showValueText = values;
    EXPECT_TRUE(withTexts == withoutTexts);

    useTool(toolSelectSurfaceMesh);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, onSurface.x, onSurface.y));
    ASSERT_TRUE(pumpProgramUntil([] { return hoveredLoadSymbol().set == nullptr; }, 3000));
    pumpFor(200);
    EXPECT_EQ(hoveredLoadSymbol().set, nullptr);
    ASSERT_TRUE(setMenuItemCheckByClicks(mainFrameWindow, "View", "Mark Object Under Cursor", false));
}

}  // namespace
