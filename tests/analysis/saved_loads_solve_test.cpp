// A solved model keeps its load sets and combinations through the solve, the save that
// follows and a reopening: the reopened bar solves to P L / (E A) again. A model with
// data the writer cannot store yet is neither saved nor solved over its file. File >
// Update File Status takes the results another run stored in the file.
#include "model/element_type_codes.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/running_frame.h"

#include "analysis/line_elements.h"
#include "results/deformed_shape.h"
#include "analysis/solver_status.h"
#include "model/model_file_writer.h"
#include "platform/memory_blocks.h"
#include "platform/menus.h"
#include "results/result_menus.h"
#include "shell/menu_table.h"

#include <fstream>
#include <iterator>

namespace {

class SavedLoads : public SolvedModel {
protected:
    // A bar of two anchors in a row along X, held at its start, loaded at its end by two
    // load sets of P1 and P2 with a combination of both.
    Node* buildBar() {
        useKind(elementPlaneStress);
        PropertySet* set = material(elementAnchor, E, 0.0);
        set->parameters.sectionArea[0] = A;
        Node *start = node(0, 0), *middle = node(L / 2, 0), *end = node(L, 0);
        for (Curve* curve : {edge({start, middle}), edge({middle, end})}) curve->lineElements[0]->propertySet = set;
        start->boundarySet = support(3);
        middle->boundarySet = end->boundarySet = support(2);
        load(loadNodalForce, loadDirectionX, P1, loadObjectNodes, {end});
        load(loadNodalForce, loadDirectionX, P2, loadObjectNodes, {end});
        addLoadCombination();
        return end;
    }
    static std::string bytesOf(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    const double E = 2.0e5, A = 0.01, L = 3.0, P1 = 40.0, P2 = 20.0;
};

TEST_F(SavedLoads, ASolveASaveAndAReopeningKeepEverySet) {
    Node* end = buildBar();
    solve();
    ASSERT_EQ(solutionState, statusSolved);
    const double u = (P1 + P2) * L / (E * A);
    EXPECT_NEAR(nodeValues(resultNodalValues, end, 1)[0], u, 1e-12 * u);

    clearModelTables();
    clearLoadCombinations();
    ASSERT_TRUE(readModelFile(path().c_str()));
    ASSERT_EQ(loadSetCount, 2);
    ASSERT_EQ(loadCombinationCount, 1);
    EXPECT_EQ(loadSetTable[0]->values[0], P1);
    EXPECT_EQ(loadSetTable[1]->values[0], P2);
    ASSERT_EQ(loadSetTable[1]->objectCount, 1);
    Node* reopenedEnd = static_cast<Node*>(loadSetTable[1]->objects[0]);
    EXPECT_EQ(reopenedEnd->coordinates[0], L);

    modelModifiedFlag = 1;
    solve();
    ASSERT_EQ(solutionState, statusSolved);
    EXPECT_NEAR(nodeValues(resultNodalValues, reopenedEnd, 1)[0], u, 1e-12 * u);
}

TEST_F(SavedLoads, DataTheWriterCannotStoreKeepsTheFileAsItWas) {
    buildBar();
    saveModel();
    const std::string before = bytesOf(path());
    movingLoadPathElements = allocateArray<Element*>(1);
    movingLoadPathCount = 1;
    modelModifiedFlag = 1;
    const std::string message =
        "The model holds moving loads, which this version of the program cannot save yet. The model file is left as "
        "it was.";
    {
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(saveModelToPath(path().c_str()));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, message);
    }
    EXPECT_EQ(modelModifiedFlag, 1);
    EXPECT_EQ(bytesOf(path()), before);
    // The solve command saves first: it stops there and the file stays.
    AnsweredMessageBoxes boxes;
    runSolveCommand();
    EXPECT_NE(solutionState, statusSolved);
    EXPECT_EQ(bytesOf(path()), before);
    EXPECT_EQ(modelModifiedFlag, 1);
    movingLoadPathElements = static_cast<Element**>(releaseBlock(movingLoadPathElements));
    movingLoadPathCount = 0;
}

class ResultsOfAnotherRun : public InRunningFrame<SavedLoads> {
protected:
    static void writeFile(const std::string& file, const std::string& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static bool isGreyed(int32_t state) { return state >= 0 && (state & menuEntryGrayed); }
    static int32_t updateItemState() {
        if (!openMenuByClick(mainFrameWindow, "File")) return -1;
        int32_t state = menuItemState(mainFrameWindow, "File", "Update File Status");
        closeMenusWithEscape();
        return state;
    }
    static void updateFileStatusByMenu() {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Update File Status"));
        pumpProgramFor(100);
    }
    void openByMenu(bool (*opened)()) {
        FileDialogTyping typing(path());
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        pumpProgramUntil(opened, 20000);
        ASSERT_TRUE(typing.typed());
    }
    static int32_t indexAt(double x) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i]->coordinates[0] == x) return i;
        return -1;
    }
};

// The session read the file before another run solved it: Update File Status takes the
// stored results (the bar's end moves by (P1 + P2) L / (E A)), and takes them away
// again when the file holds none. An edited model takes none.
TEST_F(ResultsOfAnotherRun, UpdateFileStatusTakesTheResultsStoredInTheFile) {
    buildBar();
    saveModel();
    const std::string unsolved = bytesOf(path());
    solve();
    ASSERT_EQ(solutionState, statusSolved);
    const std::string solved = bytesOf(path());
    ASSERT_GT(solved.size(), unsolved.size());
    writeFile(path(), unsolved);
    EXPECT_TRUE(isGreyed(updateItemState()));

    openByMenu([] { return currentViewWindow != nullptr; });
    ASSERT_NE(currentViewWindow, nullptr);
    EXPECT_FALSE(isSolutionAvailable());
    EXPECT_FALSE(isGreyed(updateItemState()));

    writeFile(path(), solved);
    updateFileStatusByMenu();
    ASSERT_TRUE(isSolutionAvailable());
    // Two DOFs a node, in node order, as the run numbered them.
    const std::vector<double> values = component(resultNodalValues, 0);
    ASSERT_EQ(values.size(), 2u * modelTables.nodeCount);
    int32_t end = indexAt(L);
    ASSERT_GE(end, 0);
    const double u = (P1 + P2) * L / (E * A);
    EXPECT_NEAR(values[2 * end], u, 1e-12 * u);
    // The model read unsolved held no analysis elements: the views find the end's value
    // through its DOF numbers, which the taken results must bring.
    const Node* endNode = modelTables.nodeTable[end];
    EXPECT_NEAR(nodeValues(resultNodalValues, endNode, 1)[0], u, 1e-12 * u);
    ASSERT_TRUE(computeNodalDisplacements(6000));
    double moved[3];
    getNodeDisplacement(end, moved);
    EXPECT_NEAR(moved[0], u, 1e-12 * u);
    ASSERT_NE(openMenuByClick(mainFrameWindow, "File"), nullptr);
    saveScreenshot(mainFrameWindow, "update-file-status");
    closeMenusWithEscape();

    writeFile(path(), unsolved);
    updateFileStatusByMenu();
    EXPECT_FALSE(isSolutionAvailable());

    writeFile(path(), solved);
    modelModifiedFlag = 1;
    MessageBoxClick ok("OK");
    updateFileStatusByMenu();
    pumpProgramUntil([] { return false; }, 300);
    EXPECT_EQ(ok.text(), "The model has changed since it was saved: the results in its file are not this model's.");
    EXPECT_FALSE(isSolutionAvailable());
    modelModifiedFlag = 0;

    // The solved file opened from the menu shows the same displaced end.
    openByMenu([] { return isSolutionAvailable(); });
    ASSERT_TRUE(isSolutionAvailable());
    end = indexAt(L);
    ASSERT_GE(end, 0);
    ASSERT_TRUE(computeNodalDisplacements(6000));
    getNodeDisplacement(end, moved);
    EXPECT_NEAR(moved[0], u, 1e-12 * u);
}

}  // namespace
