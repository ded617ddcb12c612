#include <fstream>
#include <map>
// The nodal tables of the results text report name the rotations a model's nodes carry:
// frame members in a plane model, axisymmetric shells, 3-D frames and shells in a
// solid. Reached as the user reaches it: a plane stress model holding a frame
// cantilever, solved from the Solve menu and saved from Save As Text; the rows are read
// against the cantilever's closed form (reaction P and P L, tip deflection
// P L^3 / 3EI and rotation P L^2 / 2EI).
#include <gtest/gtest.h>

#include "exchange/outside_solvers.h"
#include "tests/support/running_frame.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/line_elements.h"
#include "analysis/solvers/solver_status.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "platform/product_variants.h"
#include "analysis/drivers/analysis_element_list.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "results/result_reports.h"
#include "attributes/windows/load_window.h"
#include "results/unit_system.h"
#include "session/tool_state.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/analysis/frame_models.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"
#include "graphics/views/view_projection.h"
#include "shell/frame_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double E = 2.0e5, A = 0.01, I = 1.0e-4, L = 4.0, P = 3.0;

std::string padded(const std::string& unit) { return unit + std::string(14 - unit.size(), ' '); }

// The rows of numbers of a section, from its title to the next title.
std::vector<std::vector<double>> rowsOf(const std::string& text, const std::string& title) {
    std::vector<std::vector<double>> rows;
    size_t at = text.find(title);
    if (at == std::string::npos) return rows;
    std::istringstream lines(text.substr(at + title.size()));
    for (std::string line; std::getline(lines, line);) {
        if (line.find(':') != std::string::npos) break;
        std::istringstream words(line);
        std::vector<double> numbers;
        for (double v; words >> v;) numbers.push_back(v);
        if (!numbers.empty() && words.eof()) rows.push_back(numbers);
    }
    return rows;
}

// The values of the row that starts with the node number.
std::vector<double> rowOf(const std::string& text, const std::string& title, int node) {
    for (const std::vector<double>& row : rowsOf(text, title))
        if (row[0] == node) return {row.begin() + 1, row.end()};
    return {};
}

// Reactions, Displacements, Normal stresses; Member forces.
constexpr int16_t reactionsBox = 4, displacementsBox = 5, normalStressesBox = 8, memberForcesBox = 27;
constexpr int16_t principalStressesBox = 10, equivalentStressesBox = 14, porePressureBox = 25;
constexpr int16_t selectedObjectsBox = 19;

// The result boxes a report of these tests ticks in "Text Output Items", the others cleared.
// A frame model asks with the line-element dialog, whose boxes of the same names are
// numbered apart, and which has no stress boxes.
std::vector<int16_t> reportBoxes;
void acceptItems(WindowRef dialog, uint16_t number) {
    if (number == 142) answerTextOutputItems(dialog, reportBoxes, continuumResultItemBoxes);
    if (number != 141) return;
    const std::map<int16_t, int16_t> lineBoxOf = {
        {reactionsBox, 17}, {displacementsBox, 18}, {memberForcesBox, 19}, {selectedObjectsBox, 15}};
    std::vector<int16_t> ticked;
    for (int16_t box : reportBoxes)
        if (lineBoxOf.count(box)) ticked.push_back(lineBoxOf.at(box));
    answerTextOutputItems(dialog, ticked, lineResultItemBoxes);
}

class PlaneModelWithFrame : public InRunningFrame<FrameModel> {
protected:
    void SetUp() override {
        InRunningFrame<FrameModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        kept = currentUnitSystem;
        currentUnitSystem = {1, 1, 0, 0, 0};   // kN, m
        initResultUnits(false);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        currentUnitSystem = kept;
        initResultUnits(false);
        InRunningFrame<FrameModel>::TearDown();
    }
    // A plane stress block held on its left side, and apart from it a frame cantilever
    // from (10, 0) to (10 + L, 0) in two members, loaded by P downward at its tip.
    // Without the block the model is a plane frame of its own.
    // A pull adds that force along the cantilever at its tip, and on each node of the
    // block's free side. Without solve the model is only opened.
    void solveFromMenu(bool withBlock = true, double pull = 0.0, bool solve = true) {
        useKind(withBlock ? elementPlaneStress : elementFrame2d);
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
        modelFileState.analysisOptionFlags[outputNormalStress] = 1;
        if (withBlock) {
            block = quadraticMesh(material(elementPlaneStress, E, 0.3, 1.0), 0.0, 2.0, 0.0, 1.0, 2, 1);
            BoundarySet* held = support(3);
            for (Node* n : block.column(0)) n->boundarySet = held;
        }
        base = node(10, 0);
        Node* middle = node(10 + L / 2, 0);
        tip = node(10 + L, 0);
        members({base, middle, tip}, section(E, A, I));
        base->boundarySet = support(7);
        tipLoad = load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {tip});
        if (pull != 0.0) {
            load(loadNodalForce, loadDirectionX, pull, loadObjectNodes, {tip});
            if (withBlock) {
                std::vector<void*> side;
                for (Node* n : block.column(4)) side.push_back(n);
                load(loadNodalForce, loadDirectionX, pull, loadObjectNodes, side);
            }
        }
        openSavedModelInView();
        if (HasFatalFailure() || !solve) return;
        AnsweredMessageBoxes boxes(answerOk);
        // A line model solves itself while "Auto Solve" is ticked; Solve is offered once it is not.
        ASSERT_TRUE(setMenuItemCheckByClicks(mainFrameWindow, "Solve", "Auto Solve", false));
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    // Switches keep their state while the program runs: the dialog shows them ticked.
    std::string saveAsText(const char* name, bool selectedOnly = false, bool memberForces = false) {
        ReportOptions = ReportOptionsRecord{};
        reportBoxes = {reactionsBox, displacementsBox, normalStressesBox};
        if (memberForces) reportBoxes.push_back(memberForcesBox);
        if (selectedOnly) reportBoxes.push_back(selectedObjectsBox);
        ReportOptions.reportStepSelection.interval = 1;
        std::string target = testSettingsFolder() + "/" + name;
        std::vector<std::string> shown;
        std::string text = saveAsTextFromMenu(target, acceptItems, &shown);
        for (const std::string& box : shown) ADD_FAILURE() << "unexpected box: " << box;
        return text;
    }
    static int numberOf(const Node* n) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i] == n) return i + 1;
        return 0;
    }
    void expectCantileverForces(const std::string& text);
    QuadraticMesh block{};
    Node *base = nullptr, *tip = nullptr;
    LoadSet* tipLoad = nullptr;
    UnitSystem kept{};
};

TEST_F(PlaneModelWithFrame, ReportListsRotationsWithTheirUnitsAndTheCantileverValues) {
    REQUIRE_WINDOW_SYSTEM();
    solveFromMenu();
    if (HasFatalFailure()) return;
    std::string text = saveAsText("frame-in-plane.txt");
    ASSERT_FALSE(text.empty());
    saveScreenshot(mainFrameWindow, "plane-model-frame-report");

    const std::string units = std::string(17, ' ') + padded("(kN)") + padded("(kN)") + padded("(kN-m)") + "\n";
    const std::string dashes = " --------     ---------     ---------     ---------";
    EXPECT_NE(text.find(" NODAL REACTIONS:\n\n Node No.        Rx            Ry            RM\n" + units + dashes + "\n"),
              std::string::npos);
    const std::string lengths = std::string(17, ' ') + padded("(m)") + padded("(m)") + padded("(radian)") + "\n";
    EXPECT_NE(text.find(" NODAL DISPLACEMENTS:\n\n Node No.        U             V           theta \n" + lengths + dashes),
              std::string::npos);

    // Reactions at the frame's base: no horizontal force, P up and the moment P L.
    std::vector<double> r = rowOf(text, " NODAL REACTIONS:", numberOf(base));
    ASSERT_EQ(r.size(), 3u);
    EXPECT_NEAR(r[0], 0.0, 1e-9);
    EXPECT_NEAR(r[1], P, 5e-4 * P);
    EXPECT_NEAR(r[2], P * L, 5e-4 * P * L);

    // The tip: v = -P L^3 / 3EI, theta = -P L^2 / 2EI; the block's nodes carry two values.
    std::vector<double> u = rowOf(text, " NODAL DISPLACEMENTS:", numberOf(tip));
    ASSERT_EQ(u.size(), 3u);
    const double v = P * L * L * L / (3 * E * I), theta = P * L * L / (2 * E * I);
    EXPECT_NEAR(u[0], 0.0, 1e-9);
    EXPECT_NEAR(u[1], -v, 5e-4 * v);
    EXPECT_NEAR(u[2], -theta, 5e-4 * theta);
    EXPECT_EQ(rowOf(text, " NODAL DISPLACEMENTS:", 1).size(), 2u);
}

// After a static solve, "Text Output Items" opens on every result the run stored, whatever
// the switches held before: accelerations and velocities off and greyed, the input data on,
// selected objects only off. Cancel writes no file.
struct OpeningBoxes {
    bool seen = false;
    std::map<int16_t, std::pair<bool, bool>> boxes;   // ticked, enabled
};
OpeningBoxes opening;
void recordOpeningAndCancel(WindowRef dialog, uint16_t number) {
    if (number != 142) return;
    opening.seen = true;
    for (int16_t box : {3, 4, 5, 6, 7, 8, 15, 19, 25, 28})
        opening.boxes[box] = {isCheckBoxChecked(dialog, box), isWindowEnabled(getDialogItem(dialog, box))};
    saveScreenshot(dialog, "text-output-items-142-opening");
    clickDialogButton(getDialogItem(dialog, itemCancel));
}

TEST_F(PlaneModelWithFrame, TheContinuumItemsOpenOnTheStoredResultsAndCancelWritesNothing) {
    REQUIRE_WINDOW_SYSTEM();
    solveFromMenu();
    if (HasFatalFailure()) return;
    ReportOptions = ReportOptionsRecord{};
    ReportOptions.reportAccelerations = ReportOptions.reportVelocities = ReportOptions.reportSelectedObjectsOnly = 1;
    opening = {};
    const std::string target = testSettingsFolder() + "/cancelled-report.txt";
    std::vector<std::string> shown;
    const std::string text = saveAsTextFromMenu(target, recordOpeningAndCancel, &shown);
    ASSERT_TRUE(opening.seen);
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(std::ifstream(target).good());
    struct Case {
        int16_t box;
        bool ticked, enabled;
        const char* name;
    } const cases[] = {
        {3, true, true, "Input data"},        {4, true, true, "Reactions"},
        {5, true, true, "Displacements"},     {6, false, false, "Velocities"},
        {7, false, false, "Accelerations"},   {8, true, true, "Normal stresses"},
        {15, false, false, "Yield factor"},   {19, false, true, "Selected objects only"},
        {25, false, false, "Pore pressure"},  {28, false, false, "Embedded member force"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(opening.boxes[c.box].first, c.ticked) << c.name;
        EXPECT_EQ(opening.boxes[c.box].second, c.enabled) << c.name;
    }
}

// "Member forces": one frame table after the block's stresses, of the two members alone,
// each with two lines (its end nodes) of the forces the nodes put on the member ends in
// its axes: at the base the shear P and the moment P L, at the middle node P and P L / 2
// turned by the other member, at the tip P and 0.
TEST_F(PlaneModelWithFrame, MemberForcesListTheCantileversShearAndMomentAtEachEnd) {
    REQUIRE_WINDOW_SYSTEM();
    solveFromMenu();
    if (HasFatalFailure()) return;
    std::string text = saveAsText("frame-member-forces.txt", false, true);
    ASSERT_FALSE(text.empty());
    ASSERT_GT(text.find(" FRAME MEMBER FORCE"), text.find(" NORMAL & SHEAR STRESS:"));
    expectCantileverForces(text);
}

// The same cantilever as a plane frame model of its own, whose Solve keeps the solution in
// memory and writes no results into the model file.
TEST_F(PlaneModelWithFrame, AFrameModelListsItsMemberForcesAfterItsNodalTables) {
    REQUIRE_WINDOW_SYSTEM();
    solveFromMenu(false);
    if (HasFatalFailure()) return;
    ASSERT_EQ(analysisSettings.activeAnalysisKind, elementFrame2d);
    std::string text = saveAsText("frame-model-member-forces.txt", false, true);
    ASSERT_FALSE(text.empty());
    saveScreenshot(mainFrameWindow, "frame-model-member-forces");
    EXPECT_NE(text.find(" ANALYSIS TYPE: Structural Analysis (2-dimensional Frame)\n"), std::string::npos);
    EXPECT_EQ(text.find(" NORMAL & SHEAR STRESS:"), std::string::npos);
    ASSERT_GT(text.find(" FRAME MEMBER FORCE"), text.find(" NODAL DISPLACEMENTS:"));
    // The run kept in memory gives the nodal tables too: P and P L at the base, and the
    // tip's v = -P L^3 / 3EI.
    std::vector<double> r = rowOf(text, " NODAL REACTIONS:", numberOf(base));
    ASSERT_EQ(r.size(), 3u) << text;
    EXPECT_NEAR(r[1], P, 5e-4 * P);
    EXPECT_NEAR(r[2], P * L, 5e-4 * P * L);
    std::vector<double> u = rowOf(text, " NODAL DISPLACEMENTS:", numberOf(tip));
    ASSERT_EQ(u.size(), 3u);
    const double v = P * L * L * L / (3 * E * I);
    EXPECT_NEAR(u[1], -v, 5e-4 * v);
    expectCantileverForces(text);
}

// A frame model never solved gives the notice alone. Solved from the menu and then its tip
// load doubled (as the Load window notes a change), the report solves it again: the base
// holds 2P and 2P L, the tip moves by 2P L^3 / 3EI.
TEST_F(PlaneModelWithFrame, AFrameModelChangedSinceItsSolutionIsSolvedAgainForTheReport) {
    REQUIRE_WINDOW_SYSTEM();
    solveFromMenu(false, 0.0, false);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(isSolutionAvailable());
    ReportOptions = ReportOptionsRecord{};
    reportBoxes = {reactionsBox, displacementsBox, memberForcesBox};
    ReportOptions.reportStepSelection.interval = 1;
    std::vector<std::string> shown;
    std::string text = saveAsTextFromMenu(testSettingsFolder() + "/unsolved-frame.txt", acceptItems, &shown);
    EXPECT_EQ(shown, std::vector<std::string>{"The problem has not been solved. No output!"});
    EXPECT_EQ(text.find("NODAL"), std::string::npos);
    EXPECT_EQ(text.find("MEMBER FORCE"), std::string::npos);

    AnsweredMessageBoxes boxes(answerOk);
    // With "Auto Solve" ticked Solve is greyed: the solution kept in memory is the one a
    // diagram chosen then makes.
    solveLineElementModel();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    tipLoad->values[0] = -2.0 * P;
    noteLoadChange();
    ASSERT_FALSE(isSolutionAvailable());
    ASSERT_TRUE(isKeptLineSolutionStale());
    text = saveAsText("changed-frame.txt", false, true);
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(isSolutionAvailable());
    std::vector<double> r = rowOf(text, " NODAL REACTIONS:", numberOf(base));
    ASSERT_EQ(r.size(), 3u) << text;
    EXPECT_NEAR(r[1], 2 * P, 5e-4 * P);
    EXPECT_NEAR(r[2], 2 * P * L, 5e-4 * P * L);
    std::vector<double> u = rowOf(text, " NODAL DISPLACEMENTS:", numberOf(tip));
    ASSERT_EQ(u.size(), 3u);
    const double v = 2 * P * L * L * L / (3 * E * I);
    EXPECT_NEAR(u[1], -v, 5e-4 * v);
    EXPECT_NE(text.find(" FRAME MEMBER FORCE"), std::string::npos);
}

// The member rows under a title: element, first node and three values, then the second
// node and three values.
std::vector<std::vector<double>> memberRowsAfter(const std::string& text, const std::string& title) {
    std::istringstream lines(text.substr(text.find(title)));
    std::vector<std::vector<double>> rows;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<double> numbers;
        for (double v; words >> v;) numbers.push_back(v);
        if ((numbers.size() == 5 || numbers.size() == 4) && words.eof()) rows.push_back(numbers);
    }
    return rows;
}

void PlaneModelWithFrame::expectCantileverForces(const std::string& text) {
    const std::string title = " FRAME MEMBER FORCE (IN LOCAL COORDINATES)\n\n";
    const std::string units = std::string(17, ' ') + "(kN)        " + "(kN)      " + "(kN-m)      " + "\n";
    EXPECT_NE(text.find(title + " Elem   Node   *------- Internal Forces --------*\n"
                                "                   Nx          Sxy          Mz\n" +
                        units + " ----   ----   ----------  ----------  ----------\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find(" TRUSS MEMBER FORCE"), std::string::npos);

    std::vector<const Element*> frames;
    for (int32_t i = 0; i < modelTables.elementCount; ++i)
        if (modelTables.elementTable[i]->nodeCount == 2) frames.push_back(modelTables.elementTable[i]);
    ASSERT_EQ(frames.size(), 2u);
    auto numberOfElement = [](const Element* e) {
        for (int32_t i = 0; i < modelTables.elementCount; ++i)
            if (modelTables.elementTable[i] == e) return i + 1;
        return 0;
    };
    const std::vector<std::vector<double>> rows = memberRowsAfter(text, title);
    ASSERT_EQ(rows.size(), 4u) << text;
    struct End {
        double N, S, M;
    };
    // Member 1 from the base: the base holds it up and turns it back; member 2 to the tip.
    const End expected[2][2] = {{{0, P, P * L}, {0, -P, -P * L / 2}}, {{0, P, P * L / 2}, {0, -P, 0}}};
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(m);
        const Element* e = frames[(size_t)m];
        const bool fromBase = e->nodes[0] == base || e->nodes[1] == base;
        const int k = fromBase ? 0 : 1;
        const std::vector<double>& first = rows[(size_t)(2 * m)];
        const std::vector<double>& second = rows[(size_t)(2 * m + 1)];
        ASSERT_EQ(first.size(), 5u);
        ASSERT_EQ(second.size(), 4u);
        EXPECT_EQ(first[0], numberOfElement(e));
        EXPECT_EQ(first[1], numberOf(e->nodes[0]));
        EXPECT_EQ(second[0], numberOf(e->nodes[e->nodeCount - 1]));
        // Members drawn from the tip toward the base would swap the ends.
        const bool forward = e->nodes[0]->coordinates[0] < e->nodes[e->nodeCount - 1]->coordinates[0];
        ASSERT_TRUE(forward);
        const End& a = expected[k][0];
        const End& b = expected[k][1];
        EXPECT_NEAR(first[2], a.N, 1e-9);
        EXPECT_NEAR(first[3], a.S, 5e-4 * P);
        EXPECT_NEAR(first[4], a.M, 5e-4 * P * L);
        EXPECT_NEAR(second[1], b.N, 1e-9);
        EXPECT_NEAR(second[2], b.S, 5e-4 * P);
        EXPECT_NEAR(second[3], b.M, 5e-4 * P * L);
    }
}

// "Text Output Items" with the given boxes ticked (again should a tick not show),
// then O.K.
std::vector<int16_t> boxesToTick;
void tickBoxes(WindowRef dialog, uint16_t number) {
    if (number != 142) return;
    answerTextOutputItems(dialog, boxesToTick, continuumResultItemBoxes);
}

// A plane stress run stores no temperature, gradient, flux or flux direction: each box of
// them ticked gives the loader's one notice, no table of its own and otherwise the very
// report of the same run without it.
TEST_F(PlaneModelWithFrame, FieldItemsOfAContinuumRunGiveTheLoadersNoticeAndNoTable) {
    REQUIRE_WINDOW_SYSTEM();
    solveFromMenu();
    if (HasFatalFailure()) return;
    const std::string whole = saveAsText("continuum-without-field-items.txt");
    ASSERT_NE(whole.find(" NODAL DISPLACEMENTS:"), std::string::npos);
    ASSERT_NE(whole.find(" NORMAL & SHEAR STRESS:"), std::string::npos);
    struct Case {
        const char* name;
        std::vector<int16_t> boxes;
        uint8_t ReportOptionsRecord::*first;
    } const cases[] = {
        {"Temperature", {17}, &ReportOptionsRecord::reportTemperatureOrHead},
        {"Gradient", {23}, &ReportOptionsRecord::reportGradient},
        {"Gradient Norm", {24}, &ReportOptionsRecord::reportGradientNorm},
        {"Gradient with its norm", {23, 24}, &ReportOptionsRecord::reportGradient},
        {"Flux", {20}, &ReportOptionsRecord::reportFluxOrVelocity},
        {"Flux norm", {21}, &ReportOptionsRecord::reportFluxNorm},
        {"Flux with its norm", {20, 21}, &ReportOptionsRecord::reportFluxNorm},
        {"Flux dir.", {22}, &ReportOptionsRecord::reportFluxDirection},
        {"all of them", {17, 20, 21, 22, 23, 24}, &ReportOptionsRecord::reportFluxDirection},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyItemNoticeShown = 0;
        ReportOptions = ReportOptionsRecord{};
        ReportOptions.reportStepSelection.interval = 1;
        boxesToTick = {reactionsBox, displacementsBox, normalStressesBox};
        boxesToTick.insert(boxesToTick.end(), c.boxes.begin(), c.boxes.end());
        std::vector<std::string> shown;
        const std::string text =
            saveAsTextFromMenu(testSettingsFolder() + "/continuum-field-items-" + std::to_string(++serial) + ".txt",
                               tickBoxes, &shown);
        EXPECT_EQ(ReportOptions.*c.first, 1);
        EXPECT_EQ(shown, std::vector<std::string>{"64 bit version data or invalid data pointer in output."});
        EXPECT_EQ(text, whole);
    }
    saveScreenshot(mainFrameWindow, "continuum-field-items-report");
}

TEST_F(PlaneModelWithFrame, SelectedObjectsOnlyListsThePickedElementAndItsNodes) {
    REQUIRE_WINDOW_SYSTEM();
    solveFromMenu();
    if (HasFatalFailure()) return;
    // The element tool, one click inside the block's second element.
    sendMessage(mainFrameWindow, msgCommand, (uintptr_t)toolSelectSurfaceElement, 0);
    pumpFor(30);
    double inside[3] = {1.5, 0.5, 0.0};
    int32_t w[2];
    projectPointToWindow(inside, w);
    clickInView(w[0], w[1]);
    const Element* picked = block.elements[1];
    ASSERT_EQ(picked->selected, 1);
    ASSERT_EQ(block.elements[0]->selected, 0);
    saveScreenshot(mainFrameWindow, "report-selected-element");

    std::string text = saveAsText("selected-element.txt", true);
    ASSERT_FALSE(text.empty());
    std::vector<int> own;
    for (int32_t k = 0; k < picked->nodeCount; ++k) own.push_back(numberOf(picked->nodes[k]));
    std::sort(own.begin(), own.end());

    std::vector<int> listed;
    for (const std::vector<double>& row : rowsOf(text, " NODAL DISPLACEMENTS:")) listed.push_back((int)row[0]);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, own);
    EXPECT_TRUE(rowsOf(text, " NODAL REACTIONS:").empty()) << "the picked element is not held";

    // The stress table: one element opening with its number, then its eight nodes.
    int elementNumber = 0;
    for (int32_t i = 0; i < modelTables.elementCount; ++i)
        if (modelTables.elementTable[i] == picked) elementNumber = i + 1;
    std::vector<int> stressNodes;
    int openings = 0;
    for (const std::vector<double>& row : rowsOf(text, " NORMAL & SHEAR STRESS:")) {
        if (row.size() == 5) {
            ++openings;
            EXPECT_EQ((int)row[0], elementNumber);
        }
        stressNodes.push_back((int)row[row.size() - 4]);
    }
    EXPECT_EQ(openings, 1);
    std::sort(stressNodes.begin(), stressNodes.end());
    EXPECT_EQ(stressNodes, own);
    EXPECT_EQ(picked->selected, 1) << "the user's selection stays";

    // Without the switch every node is listed again.
    text = saveAsText("all-objects.txt");
    EXPECT_EQ((int)rowsOf(text, " NODAL DISPLACEMENTS:").size(), modelTables.nodeCount);
}

// The rows an element-node table prints from values stored with storedComponents a slot:
// the elements that list, each with its nodes, the first printedComponents values times sign.
std::string printedRows(const std::vector<double>& values, int storedComponents, int printedComponents, double sign,
                        bool (*lists)(const Element*)) {
    std::string rows;
    char text[64];
    const size_t slots = values.size() / (size_t)storedComponents;
    size_t slot = 0;
    int listed = 0;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        const Element* e = modelTables.elementTable[i];
        if (!lists(e)) {
            slot += (size_t)e->nodeCount;
            continue;
        }
        if (listed++ % 10 == 0) rows += "\n";
        std::snprintf(text, sizeof text, " %6d    ", i + 1);
        rows += text;
        for (int32_t k = 0; k < e->nodeCount; ++k, ++slot) {
            if (k > 0) rows += std::string(11, ' ');
            std::snprintf(text, sizeof text, " %6d  ", (int)e->nodes[k]->index + 1);
            rows += text;
            for (int c = 0; c < printedComponents; ++c) {
                std::snprintf(text, sizeof text, "%14.3e", sign * values[(size_t)c * slots + slot]);
                rows += text;
            }
            rows += "\n";
        }
        rows += "\n";
    }
    return rows;
}

// The stored values of an element-node item, component after component.
std::vector<double> storedValues(int16_t item, int32_t components) {
    int32_t count = 0;
    std::vector<double> values;
    if (!loadResultComponent(item, 0, components, evaluateStoredComponent, &count)) return values;
    for (int32_t i = 0; i < count; ++i) values.push_back(getResultValue(i));
    return values;
}

// The same model in the pre- and post-processor edition (started as that edition, solved
// from its Solve menu, the report saved from its File menu).
class PlaneModelWithFrameInProcessorEdition : public PlaneModelWithFrame {
protected:
    const char* edition() const override { return "6"; }
    void SetUp() override {
        PlaneModelWithFrame::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_EQ(productVariant, variantPreAndPostProcessing);
    }
    // This edition takes its analysis kind from the outside solvers' project setup: the
    // plane stress block is chosen as the standard edition would.
    void solveInEdition(double pull) {
        productVariant = variantStandard;
        useKind(elementPlaneStress);
        productVariant = variantPreAndPostProcessing;
        modelFileState.analysisOptionFlags[outputPrincipalStress] = 1;
        modelFileState.analysisOptionFlags[outputEquivalentStress] = 1;
        solveFromMenu(true, pull);
    }
    static std::string expectedRows(const std::vector<double>& values, int components, double sign,
                                    bool (*lists)(const Element*)) {
        return printedRows(values, components, components, sign, lists);
    }
};

bool isBlockElement(const Element* e) { return e->nodeCount == 8; }
bool isAnyElement(const Element*) { return true; }

void acceptItemsShowingPorePressure(WindowRef dialog, uint16_t number) {
    if (number != 142) return;
    char caption[64] = {};
    getItemWindowText(getDialogItem(dialog, 25), caption, sizeof caption);
    EXPECT_STREQ(caption, "Pore pressure");
    EXPECT_TRUE(isCheckBoxChecked(dialog, 25)) << "a 3-D consolidation solver offers the pore pressure ticked";
    answerTextOutputItems(dialog, {normalStressesBox, principalStressesBox, equivalentStressesBox, memberForcesBox, porePressureBox},
                          continuumResultItemBoxes);
}

// The edition's report: stresses, principal and equivalent stresses of every element node
// sign-reversed as many values as the run stored; the frame members' table titled BEAM with
// no unit line, the forces each member puts on its first node: the pull H in tension at
// both ends, and the cantilever's shear and moment as the standard table gives them. Its
// pore pressure is read after the six stress values, which a plane run does not store: the
// loader's notice, and no table.
TEST_F(PlaneModelWithFrameInProcessorEdition, TheReportReversesTheStressSignsAndListsBeamForcesOnTheFirstNode) {
    REQUIRE_WINDOW_SYSTEM();
    constexpr double H = 2.0;
    solveInEdition(H);
    if (HasFatalFailure()) return;
    ReportOptions = ReportOptionsRecord{};
    ReportOptions.reportStepSelection.interval = 1;
    // The edition offers the pore pressure for the 3-D consolidation solver alone.
    const int16_t keptSolver = outsideSolverKind;
    outsideSolverKind = outsideSolidConsolidation;
    std::vector<std::string> shown;
    const std::string text =
        saveAsTextFromMenu(testSettingsFolder() + "/edition-report.txt", acceptItemsShowingPorePressure, &shown);
    outsideSolverKind = keptSolver;
    ASSERT_FALSE(text.empty());
    saveScreenshot(mainFrameWindow, "processor-edition-report");
    EXPECT_NE(text.find("KORMAT Analysis Results\n"), std::string::npos);
    EXPECT_EQ(shown, std::vector<std::string>{"64 bit version data or invalid component specified."});
    EXPECT_EQ(text.find(" PORE PRESSURE:"), std::string::npos);

    struct Table {
        const char* title;
        int16_t item;
        int components;
        bool (*lists)(const Element*);
    } const tables[] = {{" NORMAL & SHEAR STRESS:", 2, 3, isBlockElement},
                        {" PRINCIPAL STRESS:", 4, 2, isBlockElement},
                        {" EQUIVALENT STRESS:", 8, 1, isAnyElement}};
    for (const Table& t : tables) {
        SCOPED_TRACE(t.title);
        const std::vector<double> values = storedValues(t.item, t.components);
        ASSERT_FALSE(values.empty());
        const size_t at = text.find(t.title);
        ASSERT_NE(at, std::string::npos);
        const std::string table = text.substr(at, text.find(":", at + std::strlen(t.title)) - at);
        EXPECT_NE(table.find(expectedRows(values, t.components, -1.0, t.lists)), std::string::npos) << table;
        EXPECT_EQ(table.find(expectedRows(values, t.components, 1.0, t.lists)), std::string::npos);
    }

    const std::string title = " BEAM MEMBER FORCE (IN LOCAL COORDINATES)\n\n";
    EXPECT_NE(text.find(title + " Elem   Node   *------- Internal Forces --------*\n"
                                "                   Nx          Sxy          Mz\n"
                                " ----   ----   ----------  ----------  ----------\n"),
              std::string::npos)
        << "no unit line in this edition";
    EXPECT_EQ(text.find(" FRAME MEMBER FORCE"), std::string::npos);
    ASSERT_NE(text.find(title), std::string::npos);
    const std::vector<std::vector<double>> rows = memberRowsAfter(text, title);
    ASSERT_EQ(rows.size(), 4u) << text;
    // Member 1 from the base, member 2 to the tip: N, S, M at the first and second ends.
    const double expected[2][2][3] = {{{H, P, P * L}, {H, -P, -P * L / 2}}, {{H, P, P * L / 2}, {H, -P, 0}}};
    for (int m = 0; m < 2; ++m) {
        const std::vector<double>& first = rows[(size_t)(2 * m)];
        const std::vector<double>& second = rows[(size_t)(2 * m + 1)];
        ASSERT_EQ(first.size(), 5u);
        ASSERT_EQ(second.size(), 4u);
        const Element* e = modelTables.elementTable[(int)first[0] - 1];
        const int k = e->nodes[0] == base ? 0 : 1;
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(first[2 + c], expected[k][0][c], 5e-4 * P * L) << "member " << k + 1 << " end 1, value " << c;
            EXPECT_NEAR(second[1 + c], expected[k][1][c], 5e-4 * P * L) << "member " << k + 1 << " end 2, value " << c;
        }
    }
}

// A 3-D solid model holding a shell strip (5 x 1 in ten by two cells, t = 0.1, clamped at
// x = 0 under q = 1) and beside it a unit brick pulled up by F on its top, its base held
// along z: solved from the Solve menu and saved from Save As Text with stresses, strains
// and principal stresses.
class SolidWithShellsReport : public InRunningFrame<SolvedModel> {
protected:
    static constexpr double F = 8.0;
    void solveFromMenu() {
        productVariant = variantStandard;   // the analysis kind as the standard edition sets it
        useKind(elementSolid);
        productVariant = started;
        for (int16_t& flag : modelFileState.analysisOptionFlags) flag = 0;
        for (int16_t item : {outputDisplacement, outputNormalStress, outputNormalStrain, outputPrincipalStress})
            modelFileState.analysisOptionFlags[item] = 1;
        PropertySet* shell = material(elementShell, 1.0e6, 0.0, 0.1);
        constexpr int along = 10, across = 2;
        std::vector<Node*> grid;
        auto at = [&](int i, int j) { return grid[(size_t)j * (along + 1) + i]; };
        for (int j = 0; j <= across; ++j)
            for (int i = 0; i <= along; ++i) grid.push_back(node(5.0 * i / along, 1.0 * j / across));
        std::vector<Element*> strip;
        for (int j = 0; j < across; ++j)
            for (int i = 0; i < along; ++i)
                strip.push_back(elementOf({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, shell, 2));
        SurfaceMesh* mesh = surfaceOf(strip);
        BoundarySet* clamp = support(63);
        for (int j = 0; j <= across; ++j) at(0, j)->boundarySet = clamp;
        std::vector<Node*> corners;
        const double square[4][2] = {{2, 2}, {3, 2}, {3, 3}, {2, 3}};
        for (int k = 0; k <= 1; ++k)
            for (const auto& xy : square) corners.push_back(node(xy[0], xy[1], 1.0 + k));
        volumeWith({elementOf(corners, material(elementSolid, 1.0e4, 0.0), 3)});
        const int baseMasks[4] = {7, 6, 4, 5};
        for (int k = 0; k < 4; ++k) corners[(size_t)k]->boundarySet = support(baseMasks[k]);
        load(loadUniform, loadDirectionZ, 1.0, loadObjectSurfaces, {mesh});
        load(loadNodalForce, loadDirectionZ, F / 4.0, loadObjectNodes, {corners[4], corners[5], corners[6], corners[7]});
        openSavedModelInView();
        if (HasFatalFailure()) return;
        solveFromTheSolveMenu();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    }
    std::string saveAsText(const char* name) {
        ReportOptions = ReportOptionsRecord{};
        reportBoxes = {normalStressesBox, 9, principalStressesBox};   // and Normal strains
        ReportOptions.reportStepSelection.interval = 1;
        std::vector<std::string> shown;
        std::string text = saveAsTextFromMenu(testSettingsFolder() + "/" + name, acceptItems, &shown);
        for (const std::string& box : shown) ADD_FAILURE() << "unexpected box: " << box;
        return text;
    }
    // Each title's tables in the order written, each up to the next title.
    static std::vector<std::string> tablesTitled(const std::string& text, const std::string& title) {
        std::vector<std::string> tables;
        for (size_t at = text.find(title); at != std::string::npos; at = text.find(title, at + 1)) {
            const size_t end = text.find(":", at + title.size());
            tables.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        }
        return tables;
    }
    ProductVariant started = variantStandard;
    void SetUp() override {
        InRunningFrame<SolvedModel>::SetUp();
        started = productVariant;
    }
};

class SolidWithShellsReportInProcessorEdition : public SolidWithShellsReport {
protected:
    const char* edition() const override { return "6"; }
};

bool isBrick(const Element* e) { return e->nodeCount == 8; }
bool isShellCell(const Element* e) { return e->nodeCount == 4; }

// Every table first lists the brick (six stresses or strains, three principal values a
// node) under the solid's column line, then a second table lists the shells (eight and five
// values) under the shell's. The brick carries F on its unit area: sigma ZZ = F at every
// node; the strip's clamped end carries MXX = q L^2 / 2.
TEST_F(SolidWithShellsReport, EachTableOfTheSolidIsFollowedByOneOfItsShells) {
    solveFromMenu();
    if (HasFatalFailure()) return;
    const std::string text = saveAsText("solid-with-shells.txt");
    ASSERT_FALSE(text.empty());
    struct Table {
        const char* title;
        int16_t item;
        int stored, solid, shell;
        const char *solidColumns, *shellColumns;
    } const tables[] = {
        {" NORMAL & SHEAR STRESS:", 2, 8, 6, 8, "Sigma ZZ      Sigma XY      Sigma YZ      Sigma ZX\n", "Sigma ZX        MXX"},
        {" NORMAL & SHEAR STRAIN:", 3, 8, 6, 8, "Epsilon Z     Gamma XY", "Epsilon ZX     Theta XX"},
        {" PRINCIPAL STRESS:", 4, 5, 3, 5, "Sigma 3\n", "Sigma 3          M1"},
    };
    for (const Table& t : tables) {
        SCOPED_TRACE(t.title);
        const std::vector<std::string> written = tablesTitled(text, t.title);
        ASSERT_EQ(written.size(), 2u);
        EXPECT_NE(written[0].find(t.solidColumns), std::string::npos) << written[0];
        EXPECT_NE(written[1].find(t.shellColumns), std::string::npos) << written[1];
        const std::vector<double> values = storedValues(t.item, t.stored);
        ASSERT_FALSE(values.empty());
        EXPECT_NE(written[0].find(printedRows(values, t.stored, t.solid, 1.0, isBrick)), std::string::npos);
        EXPECT_NE(written[1].find(printedRows(values, t.stored, t.shell, 1.0, isShellCell)), std::string::npos);
    }
    // Sigma ZZ, the third value of each brick row.
    int brickRows = 0;
    std::istringstream lines(tablesTitled(text, " NORMAL & SHEAR STRESS:")[0]);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<double> numbers;
        for (double v; words >> v;) numbers.push_back(v);
        if (numbers.size() < 7 || !words.eof()) continue;
        EXPECT_NEAR(numbers[numbers.size() - 4], F, 5e-4 * F) << line;
        ++brickRows;
    }
    EXPECT_EQ(brickRows, 8);
    // MXX at the clamped end of the strip, the cantilever's q L^2 / 2 a unit width.
    int rootRows = 0;
    std::istringstream shellLines(tablesTitled(text, " NORMAL & SHEAR STRESS:")[1]);
    for (std::string line; std::getline(shellLines, line);) {
        std::istringstream words(line);
        std::vector<double> numbers;
        for (double v; words >> v;) numbers.push_back(v);
        if (numbers.size() < 9 || !words.eof()) continue;
        const Node* at = modelTables.nodeTable[(int)numbers[numbers.size() - 9] - 1];
        if (at->coordinates[0] > 1e-9) continue;
        EXPECT_NEAR(std::fabs(numbers[numbers.size() - 3]), 12.5, 0.01 * 12.5) << line;
        ++rootRows;
    }
    EXPECT_EQ(rootRows, 4);   // two cells, two clamped nodes each
}

// A brick solved with the output items a new solid model gets: Save As Text with
// Reactions ticked ended with "64 bit version data or invalid data pointer in output."
// and no table, as a solid stored no reactions. Now they are stored, and the restrained
// base carries the load on the top face: the vertical reactions sum to -F.
class BrickReactionsReport : public InRunningFrame<SolvedModel> {};

TEST_F(BrickReactionsReport, ReactionsOfASolvedBrickSumToTheAppliedLoad) {
    constexpr double F = 8.0;
    useKind(elementSolid);
    for (int16_t& flag : modelFileState.analysisOptionFlags) flag = 0;
    resetAnalysisOptions();   // the output items of a new model of the kind
    std::vector<Node*> corners;
    const double square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k <= 1; ++k)
        for (const auto& xy : square) corners.push_back(node(xy[0], xy[1], (double)k));
    volumeWith({elementOf(corners, material(elementSolid, 1.0e4, 0.0), 3)});
    const int baseMasks[4] = {7, 6, 4, 5};
    for (int k = 0; k < 4; ++k) corners[(size_t)k]->boundarySet = support(baseMasks[k]);
    load(loadNodalForce, loadDirectionZ, F / 4.0, loadObjectNodes, {corners[4], corners[5], corners[6], corners[7]});
    openSavedModelInView();
    if (HasFatalFailure()) return;
    solveFromTheSolveMenu();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);

    ReportOptions = ReportOptionsRecord{};
    reportBoxes = {reactionsBox, displacementsBox};
    ReportOptions.reportStepSelection.interval = 1;
    std::vector<std::string> shown;
    const std::string text = saveAsTextFromMenu(testSettingsFolder() + "/brick-reactions.txt", acceptItems, &shown);
    for (const std::string& box : shown) ADD_FAILURE() << "unexpected box: " << box;
    const std::vector<std::vector<double>> rows = rowsOf(text, " NODAL REACTIONS:");
    ASSERT_EQ(rows.size(), 4u) << text;
    double sum[3] = {0, 0, 0};
    for (const std::vector<double>& row : rows) {
        ASSERT_EQ(row.size(), 4u);
        for (int k = 0; k < 3; ++k) sum[k] += row[(size_t)k + 1];
    }
    EXPECT_NEAR(sum[2], -F, 1e-9 * F);
    EXPECT_NEAR(sum[0], 0.0, 1e-9 * F);
    EXPECT_NEAR(sum[1], 0.0, 1e-9 * F);
    saveScreenshot(mainFrameWindow, "brick-reactions-report");
}

// In the pre- and post-processor edition only the stresses get the shells' table: headed
// by the shells' forces and moments, written as stored, while the brick's rows above are
// sign-reversed; strains and principal stresses list the brick alone, sign-reversed.
TEST_F(SolidWithShellsReportInProcessorEdition, OnlyTheStressesGetTheShellsTable) {
    ASSERT_EQ(productVariant, variantPreAndPostProcessing);
    solveFromMenu();
    if (HasFatalFailure()) return;
    const std::string text = saveAsText("solid-with-shells-edition.txt");
    ASSERT_FALSE(text.empty());
    saveScreenshot(mainFrameWindow, "solid-with-shells-edition-report");
    const std::vector<double> stresses = storedValues(2, 8);
    ASSERT_FALSE(stresses.empty());
    const std::vector<std::string> stressTables = tablesTitled(text, " NORMAL & SHEAR STRESS:");
    ASSERT_EQ(stressTables.size(), 2u);
    EXPECT_NE(stressTables[0].find(printedRows(stresses, 8, 6, -1.0, isBrick)), std::string::npos) << stressTables[0];
    EXPECT_NE(stressTables[1].find(" Elem No.   Node No.        FX            FY            FXY           MX            MY"
                                   "           MXY            QX             QY\n"),
              std::string::npos)
        << stressTables[1];
    EXPECT_NE(stressTables[1].find(printedRows(stresses, 8, 8, 1.0, isShellCell)), std::string::npos) << stressTables[1];
    struct Table {
        const char* title;
        int16_t item;
        int stored, solid;
    } const tables[] = {{" NORMAL & SHEAR STRAIN:", 3, 8, 6}, {" PRINCIPAL STRESS:", 4, 5, 3}};
    for (const Table& t : tables) {
        SCOPED_TRACE(t.title);
        const std::vector<std::string> written = tablesTitled(text, t.title);
        ASSERT_EQ(written.size(), 1u);
        const std::vector<double> values = storedValues(t.item, t.stored);
        EXPECT_NE(written[0].find(printedRows(values, t.stored, t.solid, -1.0, isBrick)), std::string::npos) << written[0];
    }
}

// The heading of each nodal table by analysis kind, line members and shells.
class NodalHeadings : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        kept = analysisSettings;
        keptUnits = currentUnitSystem;
        keptMembers = lineMemberType;
        keptShells = shellsInSolidModel;
        keptDofs = analysisSetup.maxNodeDofCount;
        currentUnitSystem = {1, 1, 0, 0, 0};
        initResultUnits(false);
        ReportOptions = ReportOptionsRecord{};
    }
    void TearDown() override {
        analysisSettings = kept;
        currentUnitSystem = keptUnits;
        initResultUnits(false);
        lineMemberType = keptMembers;
        shellsInSolidModel = keptShells;
        analysisSetup.maxNodeDofCount = keptDofs;
        ReportOptions = ReportOptionsRecord{};
        EmptyModel::TearDown();
    }
    static std::string written(void (*table)()) {
        std::string path = testSettingsFolder() + "/nodal-heading.txt";
        reportStream = std::fopen(path.c_str(), "w");
        table();
        std::fclose(reportStream);
        reportStream = nullptr;
        return readWholeFile(path);
    }
    AnalysisSettings kept{};
    UnitSystem keptUnits{};
    int16_t keptMembers = 0, keptShells = 0, keptDofs = 0;
};

TEST_F(NodalHeadings, ColumnsAndUnitsFollowTheRotationsOfTheModel) {
    struct Case {
        int16_t kind, members, shells;
        void (*table)();
        const char* columns;
        const char* units;   // the unit columns, in order
    };
    const Case cases[] = {
        {elementPlaneStrain, 0, 0, writeNodalReactionTable, "        Rx            Ry\n", "(kN)|(kN)"},
        {elementPlaneStrain, elementFrame2d, 0, writeNodalReactionTable, "        Rx            Ry            RM\n",
         "(kN)|(kN)|(kN-m)"},
        {elementPlaneStress, elementTruss2d, 0, writeNodalReactionTable, "        Rx            Ry\n", "(kN)|(kN)"},
        {elementPlaneStress, elementFrame2d, 0, writeNodalVelocityTable, "        Vx            Vy           Vr \n",
         "(m/sec)|(m/sec)|(radian/sec)"},
        {elementAxisymmetric, elementAxisymmetricShell, 0, writeNodalAccelerationTable,
         "        ax            ay           ar \n", "(m/sec2)|(m/sec2)|(radian/sec2)"},
        {elementAxisymmetric, 0, 0, writeNodalDisplacementTable, "        U             V\n", "(m)|(m)"},
        {elementSolid, 0, 0, writeNodalDisplacementTable, "        U             V             W\n", "(m)|(m)|(m)"},
        {elementSolid, elementFrame3d, 0, writeNodalVelocityTable,
         "        Vx            Vy            Vz            Vrx          Vry            Vrz \n",
         "(m/sec)|(m/sec)|(m/sec)|(radian/sec)|(radian/sec)|(radian/sec)"},
        // Five labels over six unit columns, as the table has always been written.
        {elementSolid, 0, 1, writeNodalVelocityTable, "        Vx            Vy            Vz            Vrx          Vry  \n",
         "(m/sec)|(m/sec)|(m/sec)|(radian/sec)|(radian/sec)|(radian/sec)"},
        {elementSolid, 0, 1, writeNodalReactionTable,
         "        Rx            Ry            Rz           RMx           RMy           RMz\n",
         "(kN)|(kN)|(kN)|(kN-m)|(kN-m)|(kN-m)"},
        {elementSolid, 0, 1, writeNodalDisplacementTable,
         "        U             V             W          theta x       theta y        theta z\n",
         "(m)|(m)|(m)|(radian)|(radian)|(radian)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.columns));
        analysisSettings.activeAnalysisKind = c.kind;
        lineMemberType = c.members;
        shellsInSolidModel = c.shells;
        std::string units = std::string(17, ' ');
        std::istringstream parts(c.units);
        for (std::string part; std::getline(parts, part, '|');) units += padded(part);
        std::string text = written(c.table);
        size_t at = text.find(" Node No.");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(text.substr(at, std::string(" Node No.").size() + std::strlen(c.columns) + units.size() + 1),
                  " Node No." + std::string(c.columns) + units + "\n");
    }
}

TEST_F(NodalHeadings, PrincipalDirectionsOfShellsNameMembraneAndBendingDirections) {
    struct Case {
        int16_t kind, shells;
        const char* first;   // the first heading line, empty for none
    };
    const Case cases[] = {
        {elementShell, 0, "             \t\t\t  *---- Membrane 1 ----*    *---- Membrane 2 ----*    *---- Membrane 3 ----*    "
                          "*---- Bending  1 ----*    *---- Bending  2 ----*\n"},
        {elementSolid, 1, "           \t\t\t  *--- Principal  1 ---*    *--- Principal  2 ---*    *--- Principal  3 ---*    "
                          "*---- Bending  1 ----*    *---- Bending  2 ----*\n"},
        {elementSolid, 0, "          \t\t\t *--- Principal  1 ---*    *--- Principal  2 ---*    *--- Principal  3 ---*\n"},
        {elementTruss3d, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        analysisSettings.activeAnalysisKind = c.kind;
        shellsInSolidModel = c.shells;
        std::string text = written([] { writePrincipalDirectionTable(" PRINCIPAL STRESS DIRECTION:", 3); });
        std::string title = "\n\n\n\n\n PRINCIPAL STRESS DIRECTION:\n\n";
        ASSERT_EQ(text.substr(0, title.size()), title);
        std::string rest = text.substr(title.size());
        if (!*c.first) {
            EXPECT_EQ(rest, "");
            continue;
        }
        EXPECT_EQ(rest.substr(0, std::strlen(c.first)), c.first);
        bool bending = std::string(c.first).find("Bending") != std::string::npos;
        EXPECT_EQ(rest.find(" Elem No.   Node No.      Ux      Uy      Uz        Ux      Uy      Uz        Ux      Uy      Uz" +
                            std::string(bending ? "        Ux      Uy      Uz        Ux      Uy      Uz\n" : "\n")),
                  std::strlen(c.first));
    }
}

TEST_F(NodalHeadings, ANodeWithoutDegreesOfFreedomGetsItsNumberAlone) {
    analysisSettings.activeAnalysisKind = elementPlaneStress;
    lineMemberType = 0;
    node(1.0, 2.0)->dofCount = 0;
    ReportOptions.reportNoHeading = 1;
    EXPECT_EQ(written(writeNodalDisplacementTable), "\n      1  \n");
}

// The report's short type names: by the set's element type and the element's node count,
// none for a pair outside the table, "None" without a set.
TEST(ReportElementTypeNames, TypeAndNodeCountGiveTheShortName) {
    struct Case {
        int16_t type, nodes;
        const char* name;
    } const cases[] = {
        {elementSolid, 10, "SLD-T10"},          {elementPlaneStress, 5, ""},        {elementTruss3d, 7, "TRUSS3D"},
        {elementPlaneStrain, 8, "PLN-Q8 "},     {elementAxisymmetric, 3, "AXI-T3 "}, {elementPlate, 6, "PBD-T6 "},
        {elementShell, 4, "SHK-Q4 "},           {elementSolid, 6, "SLD-P6 "},       {elementFrame2d, 2, "FRAME2D"},
        {elementPlaneSeepage, 4, "PLH-Q4 "},    {elementAxisymmetricSeepage, 6, "AXIH-T6"},
        {elementVolumeHeat, 15, "SOH-P15"},     {elementLineHeat, 2, "LHEAT"},      {elementAxisymmetricShell, 3, "AXI-SHELL"},
        {elementSeepageLineInterface, 6, "INTR-Q6"}, {elementSeepageInterface, 8, ""},
        {elementSeepage3dInterface, 6, "INTR-V6"}, {elementSeepageSurfaceInterface, 16, "INTR-16"},
        {elementSlipBar, 2, ""},                {elementVolumeInterface, 16, ""},   {elementShell, 9, ""},
    };
    for (const Case& c : cases) {
        Element e{};
        e.nodeCount = c.nodes;
        PropertySet set{};
        set.elementType = c.type;
        EXPECT_STREQ(getElementTypeName(&e, &set), c.name) << c.type << " with " << c.nodes << " nodes";
    }
    Element e{};
    e.nodeCount = 4;
    EXPECT_STREQ(getElementTypeName(&e, nullptr), "None");
}

}  // namespace
