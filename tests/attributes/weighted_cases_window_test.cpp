// The "Load Combination" window as the user reaches it: a plane frame cantilever of
// length L with two load sets, A (a tip force P) and B (a uniform w along the member),
// opened in the program; cases made, named and weighted in the window, solved in one run.
// Each case's tip deflection is the weighted sum of PL^3/3EI and wL^4/8EI.
#include <gtest/gtest.h>

#include "tests/graphics/view_fixture.h"
#include "tests/results/member_models.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include "analysis/elements/line_elements.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/load_combinations.h"
#include "attributes/records/loads.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/weighted_cases_window.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "attributes/windows/multi_load_view.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "results/member_diagrams.h"
#include "session/running_command.h"
#include "shell/menu_table.h"
#include "shell/menu_states.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/analysis_control.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr double E = 2.0e5, I = 3.0e-5, A = 1.0e6, L = 4.0, P = 12.0, w = 3.0;
constexpr int16_t newButton = 1, caseName = 5, firstFactorBox = 11, firstRowLabel = 31, firstRowCheck = 51, offBox = 91;

class CombinationWindow : public ViewFixture {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setBackground(true);
        openGlOn = 0;
        path = testSettingsFolder() + "/combined-cantilever.mtr";
        PropertySet* set = startMemberModel(elementFrame2d, E, 0.3, A, I);
        double at[2][3] = {{0, 0, 0}, {L, 0, 0}};
        Node* root = addNodeAt(at[0]);
        Node* tip = addNodeAt(at[1]);
        Curve* member = addMember(root, tip, set);
        BoundarySet* fixed = appendBoundarySet();
        for (int k = 0; k < boundaryDofLimit; ++k) fixed->dofFree[k] = 0, fixed->dofValue[k] = 0.0;
        root->boundarySet = fixed;
        addLoad(loadNodalForce, -P, loadObjectNodes, tip);
        addLoad(loadUniform, -w, loadObjectCurves, member);
        snprintf(modelFileName, sizeof modelFileName, "%s", "combined-cantilever.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
    }
    static void addLoad(int16_t kind, double value, int16_t objectKind, void* object) {
        LoadSet* load = appendLoadSet();
        load->loadKind = kind;
        load->direction = loadDirectionY;
        for (double& v : load->values) v = 0.0;
        load->values[0] = value;
        load->objectKind = objectKind;
        load->dynamicState = loadStatic;
        appendLoadSetObject(load, object);
    }
    static WindowRef openByMenu() {
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Load Combination"));
        pumpProgramUntil([] { return loadCombinationWindowRef() != nullptr; }, 5000);
        return loadCombinationWindowRef();
    }
    static void closeByEscape(WindowRef window) {
        ASSERT_TRUE(simulateKeyIn(window, vkEscape));
        ASSERT_TRUE(pumpProgramUntil([] { return loadCombinationWindowRef() == nullptr; }, 5000));
    }
    static LoadCombination* current() {
        return attributeSetTables.loadCombinations[attributeSetTables.currentLoadCombinationIndex];
    }
    static std::string itemText(WindowRef window, int16_t item) {
        char text[dialogTextCapacity] = {};
        getDialogItemText(window, item, text);
        return text;
    }
    // A click on New, waited for until the case count has grown.
    static void pressNew(WindowRef window) {
        static int16_t wanted;
        wanted = (int16_t)(attributeSetTables.loadCombinationCount + 1);
        ASSERT_TRUE(clickDialogItem(window, newButton));
        ASSERT_TRUE(pumpProgramUntil([] { return attributeSetTables.loadCombinationCount == wanted; }, 5000));
    }
    // A click on "<" or ">", waited for until the current case moved by one.
    static void step(WindowRef window, int16_t button, int16_t by) {
        static int16_t wanted;
        wanted = (int16_t)(attributeSetTables.currentLoadCombinationIndex + by);
        ASSERT_TRUE(clickDialogItem(window, button));
        ASSERT_TRUE(pumpProgramUntil([] { return attributeSetTables.currentLoadCombinationIndex == wanted; }, 5000))
            << attributeSetTables.currentLoadCombinationIndex << " " << wanted;
    }
    static void rename(WindowRef window, const char* name) {
        ASSERT_TRUE(typeIntoDialogItem(window, caseName, name));
        static const char* wanted;
        wanted = name;
        ASSERT_TRUE(pumpProgramUntil([] { return std::string(current()->name) == wanted; }, 5000));
    }
    static void typeFactor(WindowRef window, int16_t row, const char* text, double value) {
        ASSERT_TRUE(typeIntoDialogItem(window, (int16_t)(firstFactorBox + row), text));
        static double wanted;
        static int16_t set;
        wanted = value, set = row;
        ASSERT_TRUE(pumpProgramUntil([] { return current()->loadSetFactors[set] == wanted; }, 5000));
    }
    std::string path;
};

TEST_F(CombinationWindow, CasesAreMadeNamedWeightedAndSolvedInOneRun) {
    WindowRef window = openByMenu();
    ASSERT_NE(window, nullptr);
    // The first case takes both sets at 1.0; the combinations start switched off.
    ASSERT_EQ(attributeSetTables.loadCombinationCount, 1);
    EXPECT_STREQ(current()->name, "General");
    EXPECT_EQ(itemText(window, caseName), "General");
    for (int16_t row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(current()->loadSetUsed[row], 1);
        EXPECT_EQ(current()->loadSetFactors[row], 1.0);
        EXPECT_EQ(itemText(window, (int16_t)(firstFactorBox + row)), "1");
        EXPECT_EQ(itemText(window, (int16_t)(firstRowLabel + row)),
                  std::to_string(row + 1) + ". " + attributeSetTables.loadSetTable[row]->name);
        EXPECT_TRUE(getButtonCheckState(getDialogItem(window, (int16_t)(firstRowCheck + row))));
    }
    EXPECT_FALSE(isWindowVisible(getDialogItem(window, (int16_t)(firstRowCheck + 2)))) << "two sets, two rows";
    EXPECT_TRUE(getButtonCheckState(getDialogItem(window, offBox)));
    saveScreenshot(window, "load-combination-general");

    // Names derived from the current case's name.
    pressNew(window);
    EXPECT_STREQ(current()->name, "No name");
    rename(window, "Dead");
    struct Step {
        const char* renameTo;   // null: keep the name
        const char* derived;
    };
    for (Step step : {Step{nullptr, "Dead-A"}, Step{nullptr, "Dead-B"}, Step{"Dead-Z", "Dead-Z-A"}}) {
        SCOPED_TRACE(step.derived);
        if (step.renameTo) rename(window, step.renameTo);
        pressNew(window);
        EXPECT_STREQ(current()->name, step.derived);
        EXPECT_EQ(itemText(window, caseName), step.derived);
    }
    // General, Dead, Dead-A, Dead-Z, Dead-Z-A; the last weighted 2.5 A - 0.75 B.
    ASSERT_EQ(attributeSetTables.loadCombinationCount, 5);
    typeFactor(window, 0, "2.5", 2.5);
    typeFactor(window, 1, "-0.75", -0.75);
    // "Dead" takes A alone: B's mark cleared hides its factor.
    for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(step(window, 6, -1));
    ASSERT_EQ(attributeSetTables.currentLoadCombinationIndex, 1);
    EXPECT_EQ(itemText(window, caseName), "Dead");
    ASSERT_TRUE(clickDialogItem(window, (int16_t)(firstRowCheck + 1)));
    ASSERT_TRUE(pumpProgramUntil([] { return current()->loadSetUsed[1] == 0; }, 5000));
    EXPECT_FALSE(isWindowVisible(getDialogItem(window, (int16_t)(firstFactorBox + 1))));
    // The combinations switched on by the "Off" box.
    ASSERT_TRUE(clickDialogItem(window, offBox));
    ASSERT_TRUE(pumpProgramUntil([] { return attributeSetTables.loadCombinationsOn != 0; }, 5000));

    // Up to 50 cases; the 51st is refused with the count.
    for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(step(window, 7, 1));
    ASSERT_EQ(attributeSetTables.currentLoadCombinationIndex, 4);
    while (attributeSetTables.loadCombinationCount < maxLoadCombinations) ASSERT_NO_FATAL_FAILURE(pressNew(window));
    {
        MessageBoxClick ok("OK");
        ASSERT_TRUE(clickDialogItem(window, newButton));
        for (int turn = 0; turn < 200 && !ok.answered(); ++turn) pumpFor(20);
        ASSERT_TRUE(ok.answered());
        EXPECT_EQ(ok.text(), "The number of load combination cases cannot exceed 50");
    }
    EXPECT_EQ(attributeSetTables.loadCombinationCount, maxLoadCombinations);
    saveScreenshot(window, "load-combination-fifty");
    closeByEscape(window);
    EXPECT_EQ(attributeSetTables.loadCombinationCount, maxLoadCombinations) << "the cases outlive the window";

    // One Solve: each case's tip deflection.
    ASSERT_TRUE(saveModelToPath(path.c_str()));
    modelFileState.modelModifiedFlag = 0;
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(lineElementResults.caseCount, maxLoadCombinations);
    const double EI = E * I, uA = P * L * L * L / (3 * EI), uB = w * L * L * L * L / (8 * EI);
    int32_t tip = -1;
    for (int32_t n = 0; n < numberedNodeCount; ++n)
        if (numberedNodes[n]->coordinates[0] == L) tip = numberedNodes[n]->numberedNodeIndex;
    ASSERT_GE(tip, 0);
    for (int16_t c = 0; c < maxLoadCombinations; ++c) {
        const LoadCombination* combination = attributeSetTables.loadCombinations[c];
        SCOPED_TRACE(std::string(combination->name) + " " + std::to_string(c));
        double want = 0.0;
        for (int s = 0; s < 2; ++s)
            if (combination->loadSetUsed[s]) want += combination->loadSetFactors[s] * (s == 0 ? uA : uB);
        double got = -lineElementResults.caseNodalDisplacements[c][tip * 6 + 1];
        EXPECT_NEAR(got, want, 1e-10 * (uA + uB));
    }
    // The checks above cover both kinds of case: the sum of both sets and A alone.
    EXPECT_STREQ(attributeSetTables.loadCombinations[0]->name, "General");
    EXPECT_EQ(attributeSetTables.loadCombinations[1]->loadSetUsed[1], 0);
    EXPECT_EQ(attributeSetTables.loadCombinations[5]->loadSetFactors[0], 2.5);
}

// With the load window beside it, a set added there gets its row in the window and a
// column in every case, and a deleted set takes its column away: the factors that stay
// belong to their own sets.
TEST_F(CombinationWindow, LoadSetsAddedAndDeletedBesideItKeepEveryCaseInStep) {
    WindowRef window = openByMenu();
    ASSERT_NE(window, nullptr);
    pressNew(window);
    typeFactor(window, 0, "2", 2.0);
    typeFactor(window, 1, "3", 3.0);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Load Condition"));
    ASSERT_TRUE(pumpProgramUntil([] { return loadConditionPanel != nullptr; }, 5000));
    ASSERT_EQ(loadCombinationWindowRef(), window) << "it stays open beside the load window";
    ASSERT_TRUE(clickDialogItem(loadConditionPanel, 1));   // New
    ASSERT_TRUE(pumpProgramUntil([] { return attributeSetTables.loadSetCount == 3; }, 5000));
    pumpFor(50);
    EXPECT_TRUE(isWindowVisible(getDialogItem(window, (int16_t)(firstRowLabel + 2))));
    for (int16_t c = 0; c < attributeSetTables.loadCombinationCount; ++c) {
        const LoadCombination* combination = attributeSetTables.loadCombinations[c];
        ASSERT_GE(combination->columnCount, 3);
        EXPECT_EQ(combination->loadSetUsed[2], 0) << "a new set takes part in no case";
    }
    // The unassigned set's row is greyed.
    EXPECT_FALSE(isWindowEnabled(getDialogItem(window, (int16_t)(firstRowCheck + 2))));
    saveScreenshot(window, "load-combination-beside-load-window");

    // The first set (the tip force) deleted: the second case keeps B's factor 3.
    ASSERT_TRUE(chooseComboEntryByKeys(loadConditionPanel, 4, "1"));
    ASSERT_TRUE(pumpProgramUntil([] { return attributeSetTables.currentLoadSet == attributeSetTables.loadSetTable[0]; }, 5000));
    {
        AnsweredMessageBoxes boxes(answerYes);
        ASSERT_TRUE(clickDialogItem(loadConditionPanel, 2));   // Delete
        ASSERT_TRUE(pumpProgramUntil([] { return attributeSetTables.loadSetCount == 2; }, 5000));
    }
    pumpFor(50);
    EXPECT_EQ(attributeSetTables.loadCombinations[1]->loadSetFactors[0], 3.0);
    EXPECT_EQ(itemText(window, firstRowLabel), std::string("1. ") + attributeSetTables.loadSetTable[0]->name);
    EXPECT_FALSE(isWindowVisible(getDialogItem(window, (int16_t)(firstRowLabel + 2))));
    leaveCurrentCommand(commandNone);
    closeByEscape(window);
}

// Closing after a change, a lone case that takes every set at 1.0 is dropped and the
// combinations are off; a lone case of another weight stays.
TEST_F(CombinationWindow, ClosingDropsALoneCaseOfUnitFactors) {
    struct Case {
        const char* factor;
        double value;
        int16_t casesLeft;
    };
    for (Case c : {Case{"1", 1.0, 0}, Case{"1.5", 1.5, 1}}) {
        SCOPED_TRACE(c.factor);
        WindowRef window = openByMenu();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(attributeSetTables.loadCombinationCount, 1);
        // The first set's mark cleared and set again: a change that leaves it as it was.
        for (int k = 0; k < 2; ++k) {
            ASSERT_TRUE(clickDialogItem(window, firstRowCheck));
            static int wanted;
            wanted = k == 0 ? 0 : 1;
            ASSERT_TRUE(pumpProgramUntil([] { return current()->loadSetUsed[0] == wanted; }, 5000));
        }
        EXPECT_EQ(attributeSetTables.loadCombinationsOn, 1) << "a mark set switches them on";
        if (c.value != 1.0) typeFactor(window, 1, c.factor, c.value);
        closeByEscape(window);
        EXPECT_EQ(attributeSetTables.loadCombinationCount, c.casesLeft);
        EXPECT_EQ(attributeSetTables.loadCombinationsOn, c.casesLeft ? 1 : 0);
    }
}

// Delete parks the current case; Edit > Undo puts it back at its place and makes the last
// case current.
TEST_F(CombinationWindow, UndoBringsADeletedCaseBackAtItsPlace) {
    constexpr int16_t deleteButton = 2, previousButton = 6;
    WindowRef window = openByMenu();
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressNew(window));
    ASSERT_NO_FATAL_FAILURE(pressNew(window));
    ASSERT_EQ(attributeSetTables.loadCombinationCount, 3);
    LoadCombination* cases[3];
    for (int k = 0; k < 3; ++k) cases[k] = attributeSetTables.loadCombinations[k];
    ASSERT_NO_FATAL_FAILURE(step(window, previousButton, -1));
    ASSERT_EQ(current(), cases[1]);

    // The Delete button shares the number of the cancel command: it deletes, the window stays.
    ASSERT_TRUE(clickDialogItem(window, deleteButton));
    ASSERT_TRUE(pumpProgramUntil([] { return attributeSetTables.loadCombinationCount == 2; }, 5000));
    EXPECT_EQ(loadCombinationWindowRef(), window);
    EXPECT_EQ(attributeSetTables.loadCombinations[0], cases[0]);
    EXPECT_EQ(attributeSetTables.loadCombinations[1], cases[2]);
    EXPECT_EQ(current(), cases[2]) << "the case after it takes its place";

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return attributeSetTables.loadCombinationCount == 3; }, 5000));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(attributeSetTables.loadCombinations[k], cases[k]) << k;
    EXPECT_EQ(attributeSetTables.currentLoadCombinationIndex, 2);
    EXPECT_EQ(itemText(window, caseName), cases[2]->name);
    saveScreenshot(window, "combination-case-undeleted");

    // Nothing is parked any more: a second Undo (greyed, its menu left open) leaves the
    // cases as they are.
    AnsweredMessageBoxes boxes(answerOk);
    chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo");
    pumpFor(200);
    closeMenusWithEscape();
    EXPECT_EQ(attributeSetTables.loadCombinationCount, 3);
    closeByEscape(window);
}

// Under Auto Solve, closing the window after a change while a member diagram is shown
// solves the cases again: the tip deflections of both cases, not a discarded solution.
TEST_F(CombinationWindow, ClosingUnderAutoSolveSolvesTheShownDiagramsAgain) {
    ASSERT_TRUE(saveModelToPath(path.c_str()));
    modelFileState.modelModifiedFlag = 0;
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    // Diagram > "Bending Moment" from the menu the solution put in the bar.
    MenuRef diagram = getMenuById(currentFrameResultMenuId());
    ASSERT_NE(diagram, nullptr);
    const int32_t bar = findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram);
    ASSERT_GE(bar, 0);
    int32_t moment = -1;
    for (int32_t k = 0; k < getMenuEntryCount(diagram) && moment < 0; ++k) {
        char text[64] = "";
        getMenuEntryText(diagram, k, text, sizeof text);
        if (std::string(text) == "Bending Moment") moment = k;
    }
    ASSERT_GE(moment, 0);
    ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, bar));
    pumpFor(150);
    ASSERT_TRUE(chooseMenuEntry(diagram, moment));
    ASSERT_TRUE(pumpProgramUntil([] {
        for (int16_t k = 0; k < diagramKindCount; ++k)
            if (diagramDisplayOrder.order[k] >= 0) return true;
        return false;
    }, 5000));
    ASSERT_TRUE(setMenuItemCheckByClicks(mainFrameWindow, "Solve", "Auto Solve", true));
    ASSERT_EQ(solveState.autoSolveSwitch, 1);

    WindowRef window = openByMenu();
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressNew(window));
    ASSERT_NO_FATAL_FAILURE(typeFactor(window, 1, "2", 2.0));
    // The first set's mark cleared and set again switches the cases on.
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(clickDialogItem(window, firstRowCheck));
        static int wanted;
        wanted = k == 0 ? 0 : 1;
        ASSERT_TRUE(pumpProgramUntil([] { return current()->loadSetUsed[0] == wanted; }, 5000));
    }
    ASSERT_EQ(attributeSetTables.loadCombinationsOn, 1);
    saveScreenshot(window, "combination-before-auto-solve");
    {
        AnsweredMessageBoxes boxes(answerOk);
        closeByEscape(window);
    }
    ASSERT_TRUE(pumpProgramUntil([] { return isSolutionAvailable() && lineElementResults.allocated; }, 10000))
        << analysisSetup.solutionState << " " << (int)lineElementResults.allocated;
    ASSERT_EQ(lineElementResults.caseCount, 2);
    const double EI = E * I, uA = P * L * L * L / (3 * EI), uB = w * L * L * L * L / (8 * EI);
    int32_t tip = -1;
    for (int32_t n = 0; n < numberedNodeCount; ++n)
        if (numberedNodes[n]->coordinates[0] == L) tip = numberedNodes[n]->numberedNodeIndex;
    ASSERT_GE(tip, 0);
    const double wanted[2] = {uA + uB, uA + 2.0 * uB};
    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR(-lineElementResults.caseNodalDisplacements[c][tip * 6 + 1], wanted[c], 1e-10 * (uA + uB)) << c;
    // Two cases: the viewer of the cases opens on the first alone.
    ASSERT_TRUE(pumpProgramUntil([] { return multiLoadViewWindow != nullptr; }, 5000));
    EXPECT_EQ(multiLoadView.entry, 2);
    EXPECT_EQ(attributeSetTables.loadCombinations[0]->shownInView, 1);
    EXPECT_EQ(attributeSetTables.loadCombinations[1]->shownInView, 0);
    saveScreenshot(multiLoadViewWindow, "combination-auto-solve-case-viewer");
    closeMultiLoadView(commandNone);
}

// The arrows at the right end of the name box step the cases as "<" and ">" do, stop at
// the ends, and the box keeps the case's name.
TEST_F(CombinationWindow, TheNameArrowsStepTheCases) {
    WindowRef window = openByMenu();
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressNew(window));
    ASSERT_NO_FATAL_FAILURE(pressNew(window));
    ASSERT_EQ(attributeSetTables.currentLoadCombinationIndex, 2);
    PixelRect field;
    getDialogItemScreenRect(window, caseName, &field);
    auto clickArrow = [&](bool up) {
        PixelRect arrow{field.right, field.top, field.right + 18, field.bottom};
        const int32_t middle = (arrow.top + arrow.bottom) / 2;
        if (up) arrow.bottom = middle;
        else arrow.top = middle;
        return simulateClickAtCentreOf(arrow);
    };
    struct Step {
        bool up;
        int16_t wanted;
    } steps[] = {{true, 1}, {true, 0}, {true, 0}, {false, 1}, {false, 2}, {false, 2}};
    for (const Step& step : steps) {
        static int16_t wanted;
        wanted = step.wanted;
        ASSERT_TRUE(clickArrow(step.up));
        pumpFor(150);
        ASSERT_TRUE(pumpProgramUntil([] { return attributeSetTables.currentLoadCombinationIndex == wanted; }, 3000))
            << attributeSetTables.currentLoadCombinationIndex << " " << wanted;
        EXPECT_EQ(itemText(window, caseName), current()->name);
    }
    saveScreenshot(window, "combination-name-arrows");
    closeByEscape(window);
}

}  // namespace
